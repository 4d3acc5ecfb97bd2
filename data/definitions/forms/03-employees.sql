-- Employees (form 3): the list-and-detail screen of the Employee table. The
-- address takes the layout of the edition: a state chosen from the list and a
-- zip where the edition has states (AUS, USA, CAN), else a postcode and a
-- region; the city remembers them (screen rules). The login fields are there
-- only where several users share the database. The list filter box lists the
-- ex-employees instead of the current ones.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (3, 8400, 10050, 'NSD', 10);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (3, 0, 7, 7, NULL, NULL, 40, NULL, '~10~', 'CountEmployeesAppts');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId, ctlEditionId, ctlMultiUserType) VALUES
  (3, 0, 1, 7, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 10, 7, 2, 0, 'S', 'T', 'Name', 120, 285, 1500, 240, 3600, NULL, 50, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 20, 7, 7, 0, 'B', 'X', 'Groomer', 1800, 660, 1500, 640, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 40, 7, 8, 0, 'B', 'X', 'Ex-employee', 3600, 660, 3300, 640, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 50, 7, 9, 0, 'S', 'T', 'Address', 120, 1085, 1500, 1040, 4200, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 60, 7, 10, 0, 'S', 'T', NULL, NULL, NULL, 1500, 1440, 4200, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 70, 7, 11, 0, 'N', 'C', 'City', 120, 1885, 1500, 1840, 2800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 42, 'N', NULL, NULL),
  (3, 0, 72, 7, 13, 0, 'N', 'C', 'State', 120, 2285, 1500, 2240, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 5, NULL, 'AUS', NULL),
  (3, 0, 74, 7, 14, 0, 'S', 'T', 'Postcode', 120, 2685, 1500, 2640, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'AUS', NULL),
  (3, 0, 72, 7, 13, 0, 'N', 'C', 'Province', 120, 2285, 1500, 2240, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 5, NULL, 'CAN', NULL),
  (3, 0, 74, 7, 14, 0, 'S', 'T', 'Postal Code', 120, 2685, 1500, 2640, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'CAN', NULL),
  (3, 0, 72, 7, 13, 0, 'N', 'C', 'State', 120, 2285, 1500, 2240, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 5, NULL, 'USA', NULL),
  (3, 0, 74, 7, 14, 0, 'S', 'T', 'Zip', 120, 2685, 1500, 2640, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'USA', NULL),
  (3, 0, 72, 7, 14, 0, 'S', 'T', 'Postcode', 120, 2285, 1500, 2240, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'INT', NULL),
  (3, 0, 74, 7, 12, 0, 'S', 'T', 'Region', 120, 2685, 1500, 2640, 2800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'INT', NULL),
  (3, 0, 72, 7, 14, 0, 'S', 'T', 'Postcode', 120, 2285, 1500, 2240, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'NZL', NULL),
  (3, 0, 74, 7, 12, 0, 'S', 'T', 'Region', 120, 2685, 1500, 2640, 2800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'NZL', NULL),
  (3, 0, 72, 7, 14, 0, 'S', 'T', 'Postcode', 120, 2285, 1500, 2240, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'UKG', NULL),
  (3, 0, 74, 7, 12, 0, 'S', 'T', 'Region', 120, 2685, 1500, 2640, 2800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, 'UKG', NULL),
  (3, 0, 80, 7, 15, 0, 'S', 'T', 'Phone', 120, 3085, 1500, 3040, 2000, NULL, 30, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 90, 7, 16, 0, 'S', 'T', 'Mobile', 120, 3485, 1500, 3440, 2000, NULL, 30, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 100, 7, 17, 0, 'S', 'T', 'E-mail', 120, 3885, 1500, 3840, 3600, NULL, 100, 0, 0, 0, -1, NULL, NULL, 0, NULL, 'E', NULL, NULL),
  (3, 0, 110, 7, 18, 0, 'M', 'M', 'Notes', 120, 4285, 1500, 4240, 4200, 900, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, NULL),
  (3, 0, 130, 7, 6, 0, 'B', 'X', 'Can log in to Quorvel', 1800, 5470, 1500, 5450, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, 'M'),
  (3, 0, 140, 7, 3, 0, 'S', 'T', 'Login Name', 120, 5895, 1500, 5850, 2400, NULL, 30, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, 'M'),
  (3, 0, 150, 7, 4, 0, 'S', 'T', 'Password', 120, 6295, 1500, 6250, 2400, NULL, 64, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL, NULL, 'M'),
  (3, 0, 160, 7, 5, 0, 'N', 'C', 'Security Level', 120, 6695, 1500, 6650, 2400, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 8, NULL, NULL, 'M');

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (3, 1, 7, 1, 2, 10);

-- Line 0 stands over the login fields (hidden with them for a single user);
-- the list filter box sits on the list's title (placed by the screen).
INSERT INTO ScreenMiscControls (mscFormId, mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption,
                                mscVisible, mscTabNbr, mscType) VALUES
  (3, 'chkListFilter', NULL, -1, -1, -1, 1400, 'Ex-staff', -1, NULL, 'X'),
  (3, 'linData', 0, 120, 5280, -1, 5580, NULL, -1, NULL, 'H');

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (301, 'Employee List', 'EmployeeList', 6, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (3, 301, 0, '{Employee.empIsExEmployee} = false', -1);
