-- Form 19, the add-invoice-items dialog: a fixed dialog listing a customer's
-- appointments that are on no invoice (SelectCustomersUnpaidAppts); only its size
-- (twips) and its grid's columns come from here. Column 0 shows the tick, column
-- 1 holds the appointment's key, read back on OK.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (19, 2535, 6090, NULL, NULL);

INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdCaption, grdWidth, grdTableId, grdDbField, grdFieldId,
                         grdAlignment, grdSortOrder, grdSortType) VALUES
  (19, 0, 0, '', 400, NULL, NULL, NULL, 4, NULL, NULL),
  (19, 0, 1, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (19, 0, 2, 'Date', 1300, NULL, NULL, NULL, 0, NULL, NULL),
  (19, 0, 3, 'Pet', 2400, NULL, NULL, NULL, 0, NULL, NULL),
  (19, 0, 4, 'Cost', 1300, NULL, NULL, NULL, 1, NULL, NULL);
