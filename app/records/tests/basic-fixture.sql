-- A test form shaped like the list-and-detail screen's forms (form id 910, which
-- the program never opens): services, listed by description, with a number, a
-- money, a time, a date and a short text field for the key filters.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (910, 6270, 10050, 'NSD', 2);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (910, 0, 16, 16, NULL, NULL, 200, NULL, '~2~', 'CountServicesAppts');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (910, 0, 1, 16, 1, -1, 'A', 'T', 'Service Id', 120, 330, 1800, 300, 1200, NULL, 10, 1, -1, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 2, 16, 2, 0, 'S', 'T', 'Description', 120, 690, 1800, 660, 3600, NULL, 100, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 3, 16, 4, 0, 'C', 'T', 'Rate', 120, 1050, 1800, 1020, 1200, NULL, 12, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 4, 16, 3, 0, 'N', 'T', 'Charge Type', 120, 1410, 1800, 1380, 1200, NULL, 6, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 5, 16, 5, 0, 'B', 'X', 'Tax', 120, 1770, 1800, 1740, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 6, NULL, NULL, 0, 'T', 'T', 'Time', 120, 2130, 1800, 2100, 1200, NULL, 8, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 7, NULL, NULL, 0, 'D', 'T', 'Date', 120, 2490, 1800, 2460, 1200, NULL, 10, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 8, NULL, NULL, 0, 'S', 'T', 'Code', 120, 2850, 1800, 2820, 1200, NULL, 5, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (910, 0, 9, NULL, NULL, 0, 'M', 'M', 'Notes', 120, 3210, 1800, 3180, 3600, 600, NULL, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (910, 1, 16, 1, 2, 2);

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (910, 'Service Price List', NULL, 1, 0, -1),
  (911, 'Service Usage', NULL, 1, 0, -1);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (910, 910, 0, NULL, -1),
  (910, 911, 0, NULL, 0);
