-- Form 18, the bulk e-mail sender: a fixed dialog with no records, so only its
-- size (twips) comes from here; it allows no record actions.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (18, 6000, 8400, NULL, NULL);
