-- Form 7, the calendar: its controls are the screen's own, so only its size
-- (twips) comes from here; it has no records of its own and allows no record
-- actions. The size is the smallest the window takes.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (7, 9600, 14400, NULL, NULL);
