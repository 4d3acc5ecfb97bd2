-- Form 15, the pet photo window: a fixed window with no records, so only its
-- design size (twips) comes from here, the smallest size it takes when it fits
-- itself to a picture; it allows no record actions.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (15, 5415, 5550, NULL, NULL);
