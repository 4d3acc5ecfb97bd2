-- Form 13: one appointment, in the modal appointment dialog the calendar opens.
-- The key (aptId) is the first field. The customer (50) is no column of the
-- appointment: the calendar presets it, and choosing it fills the pet list; the
-- recurrence box, count and unit (170 to 190) are read from the appointment's
-- series. Field order (top, then left) makes two runs of details, from the
-- groomer (20) to the interval unit (190) and from the services total (230) to
-- the notes on the invoice (290); the series id (160) opens the recurrence run.
-- The services panel, its grid and the breed label stand where the rows of
-- ScreenMiscControls put them.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (13, 7260, 10680, NULL, 50);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (13, 0, 8, 8, NULL, NULL, 20, NULL, NULL, NULL);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (13, 0, 10, 8, 1, -1, 'A', 'T', NULL, NULL, NULL, 1350, 0, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  -- first run of details
  (13, 0, 20, 8, 6, 0, 'N', 'C', 'Groomer', 0, 150, 1350, 120, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 28, NULL),
  (13, 0, 30, 8, 3, 0, 'D', 'D', 'Date', 5000, 150, 6300, 120, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~', 0, NULL, NULL),
  (13, 0, 50, NULL, NULL, 0, 'N', 'C', 'Customer', 0, 540, 1350, 510, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 33, NULL),
  (13, 0, 40, 8, 4, 0, 'T', 'C', 'Start Time', 5000, 540, 6300, 510, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentTime~', 0, NULL, NULL),
  (13, 0, 60, 8, 2, 0, 'N', 'C', 'Pet', 0, 930, 1350, 900, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 130, 8, 5, 0, 'T', 'T', 'Est. Duration', 5000, 930, 6300, 900, 900, NULL, 5, 1, 0, -1, -1, NULL, '~ApptDuration~', 0, NULL, NULL),
  (13, 0, 120, 8, 11, 0, 'N', 'C', 'Groom Style', 0, 1320, 1350, 1290, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 140, 8, 7, 0, 'N', 'C', 'Status', 5000, 1320, 6300, 1290, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, '1', 0, 7, NULL),
  (13, 0, 150, 8, 8, 0, 'B', 'X', 'Pick-up', 1650, 1710, 1350, 1680, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 155, 8, 9, 0, 'B', 'X', 'Delivery', 3150, 1710, 2850, 1680, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 145, 8, 10, 0, 'B', 'X', 'Send a reminder', 6600, 1710, 6300, 1680, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  -- the recurrence run
  (13, 0, 160, 8, 12, 0, 'N', 'T', NULL, NULL, NULL, 0, 2070, 600, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (13, 0, 170, NULL, NULL, 0, 'B', 'X', 'Recurring, every', 1650, 2100, 1350, 2070, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 180, NULL, NULL, 0, 'N', 'T', NULL, NULL, NULL, 3400, 2070, 600, NULL, 3, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 190, NULL, NULL, 0, 'N', 'C', NULL, NULL, NULL, 4100, 2070, 1500, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 9, NULL),
  (13, 0, 200, 8, 13, 0, 'M', 'M', 'Notes', 0, 2490, 1350, 2460, 7900, 660, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  -- second run of details: the services' sums (written by the services panel),
  -- the discount and the totals after it
  (13, 0, 230, 8, 16, 0, 'C', 'T', NULL, NULL, NULL, 0, 5520, 600, NULL, 15, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (13, 0, 240, 8, 17, 0, 'C', 'T', NULL, NULL, NULL, 10, 5520, 600, NULL, 15, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (13, 0, 245, 8, 18, 0, 'C', 'T', NULL, NULL, NULL, 20, 5520, 600, NULL, 15, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  -- the invoice the appointment is on (read only, never shown): one on an
  -- invoice can no longer be changed
  (13, 0, 300, 8, 24, 0, 'N', 'T', NULL, NULL, NULL, 30, 5520, 600, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (13, 0, 250, 8, 19, 0, 'C', 'T', 'Discount %', 0, 5280, 0, 5550, 1100, NULL, 6, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (13, 0, 260, 8, 20, 0, 'C', 'T', 'Sub Total', 1500, 5280, 1500, 5550, 1600, NULL, 15, 1, -1, 0, -1, 'Currency', NULL, 0, NULL, NULL),
  (13, 0, 270, 8, 21, 0, 'C', 'T', '~TaxName1~', 3200, 5280, 3200, 5550, 1600, NULL, 15, 1, -1, 0, -1, 'Currency', NULL, 0, NULL, NULL),
  (13, 0, 275, 8, 22, 0, 'C', 'T', '~TaxName2~', 4900, 5280, 4900, 5550, 1600, NULL, 15, 1, -1, 0, -1, 'Currency', NULL, 0, NULL, NULL),
  (13, 0, 280, 8, 23, 0, 'C', 'T', 'Total Cost', 6600, 5280, 6600, 5550, 1600, NULL, 15, 1, -1, 0, -1, 'Currency', NULL, 0, NULL, NULL),
  (13, 0, 290, 8, 14, 0, 'S', 'T', 'Invoice Notes', 0, 6000, 1350, 5970, 7900, NULL, 255, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL);

-- The services panel, the grid of service lines and the remove button below it,
-- and the pet's breed beside the pet.
INSERT INTO ScreenMiscControls (mscFormId, mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption,
                                mscVisible, mscTabNbr, mscType) VALUES
  (13, 'fraAddService', NULL, 0, 3240, 1980, 4560, NULL, -1, NULL, NULL),
  (13, 'grdItems', 0, 4680, 3300, 1440, 5760, NULL, -1, NULL, 'G'),
  (13, 'cmdDeleteService', NULL, 4680, 4800, 375, 1300, NULL, -1, NULL, NULL),
  (13, 'lblPetBreed', NULL, 3210, 930, 255, 1650, NULL, -1, NULL, NULL);

-- The service lines of the appointment, in the columns of SelectApptsServices.
INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdCaption, grdWidth, grdTableId, grdDbField, grdFieldId,
                         grdAlignment, grdSortOrder, grdSortType) VALUES
  (13, 0, 0, 'Id', 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (13, 0, 1, 'Service Id', 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (13, 0, 2, 'Service', 1700, NULL, NULL, NULL, 0, NULL, NULL),
  (13, 0, 3, 'Rate', 850, NULL, NULL, NULL, 1, NULL, NULL),
  (13, 0, 4, 'Total', 900, NULL, NULL, NULL, 1, NULL, NULL),
  (13, 0, 5, '~TaxName1~', 1000, NULL, NULL, NULL, 1, NULL, NULL),
  (13, 0, 6, 'Sub Total', 0, NULL, NULL, NULL, 1, NULL, NULL),
  (13, 0, 7, 'Charge Type', 0, NULL, NULL, NULL, 1, NULL, NULL),
  (13, 0, 8, '~TaxName2~', 1000, NULL, NULL, NULL, 1, NULL, NULL),
  (13, 0, 9, 'Time Taken', 0, NULL, NULL, NULL, 1, NULL, NULL);
