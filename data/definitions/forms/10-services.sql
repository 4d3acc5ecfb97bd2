-- Services (form 10): the list-and-detail screen of the Service table. The two
-- tax boxes and their heading go when the taxes are not in use (screen rules).

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (10, 5400, 10050, 'NSD', 10);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (10, 0, 16, 16, NULL, NULL, 200, NULL, '~10~', 'CountServicesAppts');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (10, 0, 1, 16, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (10, 0, 10, 16, 2, 0, 'S', 'T', 'Description', 120, 285, 1500, 240, 4200, NULL, 100, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (10, 0, 20, 16, 3, 0, 'N', 'C', 'Charge Type', 120, 685, 1500, 640, 2000, NULL, NULL, NULL, 0, -1, -1, NULL, '~ChargeTypeDefault~', 0, 11, NULL),
  (10, 0, 30, 16, 4, 0, 'C', 'T', 'Rate', 120, 1085, 1500, 1040, 2200, NULL, 15, 1, 0, -1, -1, 'Currency', NULL, 0, NULL, NULL),
  (10, 0, 40, 16, 7, 0, 'B', 'X', 'Obsolete (no longer offered)', 1800, 1460, 1500, 1440, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (10, 0, 55, 16, 5, 0, 'B', 'X', 'Charge ~TaxName1~', 1800, 2420, 1500, 2400, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, '~TaxDefault1~', 0, NULL, NULL),
  (10, 0, 60, 16, 6, 0, 'B', 'X', 'Charge ~TaxName2~', 1800, 2820, 1500, 2800, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, '~TaxDefault2~', 0, NULL, NULL);

-- The list on the left: description, by the key.
INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (10, 1, 16, 1, 2, 10);

-- Heading 0 and line 0 stand over the tax boxes.
INSERT INTO ScreenMiscControls (mscFormId, mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption,
                                mscVisible, mscTabNbr, mscType) VALUES
  (10, 'lblHeading', 0, 120, 1950, 255, 2000, 'Taxes', -1, NULL, 'A'),
  (10, 'linData', 0, 120, 2220, -1, 5580, NULL, -1, NULL, 'H');

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (304, 'Service List', 'ServiceList', 5, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (10, 304, 0, '{Service.srvObsolete} = false', -1);
