-- Form 17, the pick list: a fixed dialog the caller fills with lines, so only its
-- size (twips) comes from here; it allows no record actions.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (17, 1980, 6645, NULL, NULL);
