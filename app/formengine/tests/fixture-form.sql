-- A test form, loaded only into the tests' copies of Defs.db (form id 900, which
-- the program never opens): two objects (an employee and a time off), three
-- tabs, every control type, a field button, an option group, two grids, a list,
-- a report and extra controls.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (900, 7200, 12600, 'NSD', 2);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (900, 0, 7, 7, NULL, NULL, 40, NULL, '~2~', NULL),
  (900, 1, 11, 11, 2, 0, 130, 3, NULL, 'CountNothing');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  -- General
  (900, 0, 1, 7, 1, -1, 'A', 'T', 'Employee Id', 120, 600, 1800, 570, 1200, NULL, 10, 1, -1, 0, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 2, 7, 2, 0, 'S', 'T', 'Name', 120, 960, 1800, 930, 3600, NULL, 50, 0, 0, -1, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 3, 7, 5, 0, 'N', 'C', 'Security Level', 120, 1320, 1800, 1290, 2400, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 8, NULL),
  (900, 0, 4, 7, 6, 0, 'B', 'X', 'User', 120, 1680, 1800, 1650, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 5, 7, 7, 0, 'B', 'X', 'Groomer', 2400, 1680, 3300, 1650, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 6, 7, 18, 0, 'M', 'M', 'Notes', 120, 2040, 1800, 2010, 3600, 900, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 7, NULL, NULL, 0, 'L', 'T', 'Colour', 120, 3060, 1800, 3030, 1200, NULL, 10, 0, 0, 0, -1, NULL, NULL, 1, NULL, 'C'),
  (900, 0, 8, NULL, NULL, 0, 'T', 'C', 'Start Time', 120, 3420, 1800, 3390, 1500, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 9, NULL, NULL, 0, 'N', 'O', 'Kind', NULL, NULL, 1800, 3780, 3600, 720, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (900, 0, 12, NULL, NULL, 0, 'C', 'T', 'Hourly Rate', 120, 4620, 1800, 4590, 1200, NULL, 12, 1, 0, 0, -1, 'Fixed', NULL, 1, NULL, NULL),
  (900, 0, 13, NULL, NULL, 0, 'T', 'T', 'Break', 3120, 4620, 4200, 4590, 1200, NULL, 8, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  -- Contact
  (900, 0, 10, 7, 17, 0, 'S', 'T', 'E-mail Address', 120, 600, 1800, 570, 3600, NULL, 100, 0, 0, -1, -1, NULL, NULL, 2, NULL, 'E'),
  (900, 0, 11, 7, 15, 0, 'S', 'T', 'Phone', 120, 960, 1800, 930, 2400, NULL, 30, 0, 0, 0, -1, NULL, NULL, 2, NULL, NULL),
  (900, 0, 14, 7, 16, 0, 'S', 'T', 'Mobile', 120, 1320, 1800, 1290, 2400, NULL, 30, 0, 0, 0, 0, NULL, NULL, 2, NULL, NULL),
  -- Time off (object 1)
  (900, 1, 20, 11, 1, -1, 'A', 'T', 'Time Off Id', 120, 600, 1800, 570, 1200, NULL, 10, 1, -1, 0, -1, NULL, NULL, 3, NULL, NULL),
  (900, 1, 21, 11, 2, 0, 'K', 'T', NULL, NULL, NULL, 4200, 570, 600, NULL, 10, 0, 0, 0, 0, NULL, NULL, 3, NULL, NULL),
  (900, 1, 22, 11, 3, 0, 'D', 'D', 'Date', 120, 960, 1800, 930, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 3, NULL, NULL),
  (900, 1, 23, 11, 4, 0, 'T', 'D', 'From', 120, 1320, 1800, 1290, 1500, NULL, NULL, NULL, 0, 0, -1, 'hh:mm tt', NULL, 3, NULL, NULL),
  (900, 1, 24, 11, 6, 0, 'S', 'T', 'Reason', 120, 1680, 1800, 1650, 3600, NULL, 255, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL);

INSERT INTO ScreenOptionButtons (obtFormId, obtFieldId, obtIndex, obtCaption, obtLeft, obtTop, obtWidth) VALUES
  (900, 9, 0, 'Full time', 120, 300, 1500),
  (900, 9, 1, 'Part time', 1800, 300, 1500);

INSERT INTO ScreenTabs (tabFormId, tabTabIndex, tabName, tabObjectId, tabFocusFieldId) VALUES
  (900, 1, 'General', 0, 2),
  (900, 2, 'Contact', 0, 10),
  (900, 3, 'Time Off', 1, 22);

INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdCaption, grdWidth, grdTableId, grdDbField, grdFieldId,
                         grdAlignment, grdSortOrder, grdSortType) VALUES
  (900, 0, 0, 'Name', 2400, 7, 2, 2, 0, 2, NULL),
  (900, 0, 1, '~RunName~ Notes', 1800, NULL, NULL, NULL, 3, NULL, NULL),
  (900, 0, 2, 'User', 900, 7, 6, 4, 2, 1, 'D'),
  (900, 1, 0, 'Date', 1500, 11, 3, 22, 1, 1, 'D'),
  (900, 1, 1, 'From', 1200, 11, 4, 23, 5, NULL, NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (900, 1, 7, 1, 2, 2);

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (900, 'Employee List', NULL, 1, 0, -1);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (900, 900, 0, '{Employee.empId} = ~1~', -1);

INSERT INTO ScreenMiscControls (mscFormId, mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption,
                                mscVisible, mscTabNbr, mscType) VALUES
  (900, 'linData', 1, 120, 2160, -1, 5400, NULL, -1, 2, 'H'),
  (900, 'lblNote', NULL, 120, 6600, -1, 5400, 'Built from the ~RunName~ definitions', -1, NULL, 'X'),
  (900, 'lblGridTitle', 0, 6300, 240, -1, 3000, 'Employees', -1, NULL, 'G');
