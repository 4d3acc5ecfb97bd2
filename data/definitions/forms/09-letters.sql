-- Letters (form 9): the list-and-detail screen of the Letters table. The
-- parameter combo offers the merge parameters of the chosen letter type; its
-- button puts the chosen one into the subject or the text, whichever had the
-- focus last (screen rules). The sample letter report prints the letter with
-- every parameter's sample value.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (9, 7200, 10050, 'NSD', 10);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (9, 0, 21, 21, NULL, NULL, 170, NULL, '~10~', NULL);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (9, 0, 1, 21, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (9, 0, 10, 21, 3, 0, 'S', 'T', 'Letter Name', 120, 285, 1500, 240, 3600, NULL, 50, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (9, 0, 30, 21, 2, 0, 'N', 'C', 'Letter Type', 120, 685, 1500, 640, 2800, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, 19, NULL),
  (9, 0, 35, NULL, NULL, 0, 'S', 'C', 'Parameter', 120, 1085, 1500, 1040, 2800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, 'I'),
  (9, 0, 40, 21, 4, 0, 'S', 'T', 'E-mail Subject', 120, 1485, 1500, 1440, 4200, NULL, 255, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (9, 0, 50, 21, 5, 0, 'M', 'M', 'Letter Text', 120, 1885, 1500, 1840, 4200, 3600, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (9, 1, 21, 1, 3, 10);

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (21, 'Sample Letter', 'SampleLetter', 1, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (9, 21, 0, '{LetterPrint.lprUserId} = ~-99~', -1);
