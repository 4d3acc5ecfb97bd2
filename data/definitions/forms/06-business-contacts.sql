-- Business Contacts (form 6): vendors, veterinarians and other contacts, one
-- kind at a time, chosen in the kind combo (field 20). The address takes the
-- layout of the edition: a state chosen from the list and a zip where the
-- edition has states (AUS, USA, CAN), else a postcode and a region; the city
-- (60) remembers them (fields 62 and 64, screen rules). A contact that is the
-- vendor of a product is not deleted.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (6, 7200, 10050, 'NSD', 30);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (6, 0, 6, 6, NULL, NULL, 100, NULL, '~30~', 'CountContactProducts');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId, ctlEditionId, ctlMultiUserType) VALUES
  (6, 0, 10, 6, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 20, 6, 2, 0, 'N', 'C', 'Kind', 120, 285, 1500, 240, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, 12, NULL, NULL, NULL),
  (6, 0, 30, 6, 3, 0, 'S', 'T', 'Company', 120, 685, 1500, 640, 3600, NULL, 50, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 35, 6, 4, 0, 'N', 'C', 'Title', 120, 1085, 1500, 1040, 1200, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 1, NULL, NULL, NULL),
  (6, 0, 40, 6, 5, 0, 'S', 'T', 'First Name', 120, 1485, 1500, 1440, 2400, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 45, 6, 6, 0, 'S', 'T', 'Last Name', 120, 1885, 1500, 1840, 2400, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 50, 6, 7, 0, 'S', 'T', 'Address', 120, 2285, 1500, 2240, 3600, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 55, 6, 8, 0, 'S', 'T', NULL, NULL, NULL, 1500, 2640, 3600, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 60, 6, 9, 0, 'N', 'C', 'City', 120, 3085, 1500, 3040, 2800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 42, 'N', NULL, NULL),
  (6, 0, 62, 6, 11, 0, 'N', 'C', 'State', 120, 3485, 1500, 3440, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 5, NULL, 'AUS', NULL),
  (6, 0, 64, 6, 12, 0, 'S', 'T', 'Postcode', 120, 3885, 1500, 3840, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'AUS', NULL),
  (6, 0, 62, 6, 11, 0, 'N', 'C', 'Province', 120, 3485, 1500, 3440, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 5, NULL, 'CAN', NULL),
  (6, 0, 64, 6, 12, 0, 'S', 'T', 'Postal Code', 120, 3885, 1500, 3840, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'CAN', NULL),
  (6, 0, 62, 6, 11, 0, 'N', 'C', 'State', 120, 3485, 1500, 3440, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 5, NULL, 'USA', NULL),
  (6, 0, 64, 6, 12, 0, 'S', 'T', 'Zip', 120, 3885, 1500, 3840, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'USA', NULL),
  (6, 0, 62, 6, 12, 0, 'S', 'T', 'Postcode', 120, 3485, 1500, 3440, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'INT', NULL),
  (6, 0, 64, 6, 10, 0, 'S', 'T', 'Region', 120, 3885, 1500, 3840, 2800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'INT', NULL),
  (6, 0, 62, 6, 12, 0, 'S', 'T', 'Postcode', 120, 3485, 1500, 3440, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'NZL', NULL),
  (6, 0, 64, 6, 10, 0, 'S', 'T', 'Region', 120, 3885, 1500, 3840, 2800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'NZL', NULL),
  (6, 0, 62, 6, 12, 0, 'S', 'T', 'Postcode', 120, 3485, 1500, 3440, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'UKG', NULL),
  (6, 0, 64, 6, 10, 0, 'S', 'T', 'Region', 120, 3885, 1500, 3840, 2800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'UKG', NULL),
  (6, 0, 70, 6, 13, 0, 'S', 'T', 'Phone', 120, 4285, 1500, 4240, 2000, NULL, 30, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 75, 6, 14, 0, 'S', 'T', 'Mobile', 120, 4685, 1500, 4640, 2000, NULL, 30, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 80, 6, 15, 0, 'S', 'T', 'Fax', 120, 5085, 1500, 5040, 2000, NULL, 30, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (6, 0, 85, 6, 16, 0, 'S', 'T', 'E-mail', 120, 5485, 1500, 5440, 3600, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, 'E', NULL, NULL),
  (6, 0, 90, 6, 17, 0, 'S', 'T', 'Web Site', 120, 5885, 1500, 5840, 3600, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, 'W', NULL, NULL),
  (6, 0, 95, 6, 18, 0, 'M', 'M', 'Notes', 120, 6285, 1500, 6240, 3600, 600, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (6, 1, 6, 1, 3, 30);
