-- Data Lists (form 2): the user-maintained lists (ListValues), one list type at a
-- time, chosen in the list-type combo (field 20). The screen rules show only the
-- fields the chosen type uses: 40 the pet type of a breed (9), 50 the
-- abbreviation of a state (19), 80/90/95 the validity and reminders of a
-- vaccination (16), 130/140 the state and zip of a city (17; a region and a
-- postcode where the edition has no states). They start hidden, as the types
-- share their places. A value still in use is not deleted: the delete checks
-- say what uses it. Field 70 shows, read-only, that the program itself relies
-- on a value (a system value), which is never deleted.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (2, 6270, 10050, 'NSD', 30);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (2, 0, 17, 17, NULL, NULL, 30, NULL, '~30~',
   'CountListValueCustomers~CountListValuePets~CountListValueAddresses~CountListValueListValues');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId, ctlEditionId, ctlMultiUserType) VALUES
  (2, 0, 10, 17, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (2, 0, 20, 17, 2, 0, 'N', 'C', 'List Type', 120, 285, 1500, 240, 3600, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, 6, NULL, NULL, NULL),
  (2, 0, 30, 17, 3, 0, 'S', 'T', 'Value', 120, 685, 1500, 640, 3600, NULL, 100, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (2, 0, 40, 17, 7, 0, 'N', 'C', 'Pet Type', 120, 1085, 1500, 1040, 2400, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 2, NULL, NULL, NULL),
  (2, 0, 50, 17, 4, 0, 'S', 'T', 'Abbreviation', 120, 1085, 1500, 1040, 1200, NULL, 50, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (2, 0, 80, 17, 4, 0, 'N', 'T', 'Valid For', 120, 1085, 1500, 1040, 600, NULL, 4, 1, 0, 0, 0, NULL, '1', 0, NULL, NULL, NULL, NULL),
  (2, 0, 90, 17, 5, 0, 'N', 'C', NULL, NULL, NULL, 2160, 1040, 1500, NULL, NULL, NULL, 0, 0, 0, NULL, '4', 0, 9, NULL, NULL, NULL),
  (2, 0, 95, 17, 6, 0, 'S', 'X', 'Remind when due', 1800, 1505, 1500, 1480, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, 'True', 0, NULL, NULL, NULL, NULL),
  (2, 0, 70, 17, 8, 0, 'B', 'X', 'System value (cannot be deleted)', 1800, 2005, 1500, 1980, NULL, NULL, NULL, NULL, -1, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (2, 0, 130, 17, 4, 0, 'N', 'C', 'State', 120, 1085, 1500, 1040, 2400, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 5, NULL, 'AUS', NULL),
  (2, 0, 140, 17, 5, 0, 'S', 'T', 'Postcode', 120, 1485, 1500, 1440, 1200, NULL, 12, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'AUS', NULL),
  (2, 0, 130, 17, 4, 0, 'N', 'C', 'Province', 120, 1085, 1500, 1040, 2400, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 5, NULL, 'CAN', NULL),
  (2, 0, 140, 17, 5, 0, 'S', 'T', 'Postal Code', 120, 1485, 1500, 1440, 1200, NULL, 12, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'CAN', NULL),
  (2, 0, 130, 17, 4, 0, 'N', 'C', 'State', 120, 1085, 1500, 1040, 2400, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 5, NULL, 'USA', NULL),
  (2, 0, 140, 17, 5, 0, 'S', 'T', 'Zip', 120, 1485, 1500, 1440, 1200, NULL, 12, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'USA', NULL),
  (2, 0, 130, 17, 4, 0, 'S', 'T', 'Region', 120, 1085, 1500, 1040, 2800, NULL, 50, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'INT', NULL),
  (2, 0, 140, 17, 5, 0, 'S', 'T', 'Postcode', 120, 1485, 1500, 1440, 1200, NULL, 12, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'INT', NULL),
  (2, 0, 130, 17, 4, 0, 'S', 'T', 'Region', 120, 1085, 1500, 1040, 2800, NULL, 50, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'NZL', NULL),
  (2, 0, 140, 17, 5, 0, 'S', 'T', 'Postcode', 120, 1485, 1500, 1440, 1200, NULL, 12, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'NZL', NULL),
  (2, 0, 130, 17, 4, 0, 'S', 'T', 'Region', 120, 1085, 1500, 1040, 2800, NULL, 50, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'UKG', NULL),
  (2, 0, 140, 17, 5, 0, 'S', 'T', 'Postcode', 120, 1485, 1500, 1440, 1200, NULL, 12, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, 'UKG', NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (2, 1, 17, 1, 3, 30);
