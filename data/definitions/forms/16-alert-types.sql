-- Alert Types (form 16): the list-and-detail screen of the AlertTypes table,
-- one row per alert type and contact method, which the alerts check reads;
-- rows are changed, never added or removed. The backup reminder (key 10) shows
-- how often it comes instead of the window of dates the others look at
-- (screen rules).

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (16, 5400, 11250, 'S', 20);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (16, 0, 19, 19, NULL, NULL, 160, NULL, '~20~', NULL);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (16, 0, 10, 19, 1, -1, 'A', 'T', NULL, NULL, NULL, 2900, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (16, 0, 20, 19, 4, 0, 'S', 'T', 'Description', 120, 285, 2900, 240, 3600, NULL, 100, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (16, 0, 25, 19, 2, 0, 'N', 'C', 'Alert Type', 120, 685, 2900, 640, 2800, NULL, NULL, NULL, -1, 0, -1, NULL, NULL, 0, 17, NULL),
  (16, 0, 27, 19, 3, 0, 'N', 'C', 'Contact Method', 120, 1085, 2900, 1040, 2800, NULL, NULL, NULL, -1, 0, -1, NULL, NULL, 0, 15, NULL),
  (16, 0, 30, 19, 5, 0, 'B', 'X', 'Active (look for these alerts)', 3200, 1460, 2900, 1440, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (16, 0, 60, 19, 6, 0, 'N', 'T', 'Check for new alerts up to', 120, 1945, 2900, 1900, 600, NULL, 4, 1, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (16, 0, 70, 19, 7, 0, 'N', 'C', 'ahead', 5040, 1945, 3600, 1900, 1300, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, 9, NULL),
  (16, 0, 80, 19, 8, 0, 'N', 'T', 'Starting from', 120, 2345, 2900, 2300, 600, NULL, 4, 1, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (16, 0, 90, 19, 9, 0, 'N', 'C', 'from today', 5040, 2345, 3600, 2300, 1300, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, 9, NULL),
  (16, 0, 100, 19, 12, 0, 'N', 'C', 'Default Action', 120, 2745, 2900, 2700, 2800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 16, NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (16, 1, 19, 1, 4, 20);
