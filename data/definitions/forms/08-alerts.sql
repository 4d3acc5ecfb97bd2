-- Form 8, the alerts screen: a fixed screen whose size, two hidden date fields,
-- grids and reports come from here. Fields 10 and 20 hold the selected alert's
-- start and end date for the list reports 18 to 20. Grid 0 is the alert list
-- (the columns of SelectAlerts, in order); grids 1 to 4 the details of each
-- alert type (the columns of its detail command, in order).

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (8, 7400, 10800, NULL, NULL);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (8, 0, 20, 20, NULL, NULL, 0, NULL, NULL, NULL);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (8, 0, 10, 20, 6, 0, 'D', 'T', NULL, NULL, NULL, 120, 5000, 1200, NULL, 20, 0, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (8, 0, 20, 20, 7, 0, 'D', 'T', NULL, NULL, NULL, 1440, 5000, 1200, NULL, 20, 0, -1, 0, 0, NULL, NULL, 0, NULL, NULL);

INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdCaption, grdWidth, grdTableId, grdDbField, grdFieldId,
                         grdAlignment, grdSortOrder, grdSortType) VALUES
  (8, 0, 0, 'Id', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 1, 'Raised', 1300, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 2, 'Type', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 3, 'Method', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 4, 'Alert', 3000, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 5, 'Contact', 800, NULL, NULL, NULL, 2, NULL, NULL),
  (8, 0, 6, 'Items', 600, NULL, NULL, NULL, 1, NULL, NULL),
  (8, 0, 7, 'Start', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 8, 'End', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 9, 'Dates', 2800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 10, 'Status Id', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 0, 11, 'Status', 1500, NULL, NULL, NULL, 2, NULL, NULL),
  (8, 0, 12, 'Action', 0, NULL, NULL, NULL, 0, NULL, NULL),
  -- 1: vaccinations expiring
  (8, 1, 0, 'Id', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 1, 1, 'Last Name', 2000, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 1, 2, 'First Name', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 1, 3, 'Pet', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 1, 4, 'Vaccination', 2000, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 1, 5, 'Expires', 1500, NULL, NULL, NULL, 0, NULL, NULL),
  -- 2: pet birthdays
  (8, 2, 0, 'Id', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 2, 1, 'Last Name', 2000, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 2, 2, 'First Name', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 2, 3, 'Pet', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 2, 4, 'Birthday', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 2, 5, 'Age', 900, NULL, NULL, NULL, 1, NULL, NULL),
  -- 3: appointment reminders
  (8, 3, 0, 'Id', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 3, 1, 'Last Name', 2000, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 3, 2, 'First Name', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 3, 3, 'Pet', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 3, 4, 'Date', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (8, 3, 5, 'Time', 1200, NULL, NULL, NULL, 0, NULL, NULL),
  -- 4: backup reminder
  (8, 4, 0, 'Last Backup', 9000, NULL, NULL, NULL, 0, NULL, NULL);

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (15, 'Letters (Plain Paper)', 'LettersPlain', 1, 0, 0),
  (16, 'Letters (Letterhead)', 'LettersLetterhead', 1, 0, 0),
  (17, 'Address Labels', 'AddressLabels', 1, 0, 0),
  (18, 'Vaccinations Expiring', 'AlertVaccinationList', 1, 0, 0),
  (19, 'Pet Birthdays', 'AlertBirthdayList', 1, 0, 0),
  (20, 'Appointment Reminders', 'AlertAppointmentList', 1, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (8, 15, 0, '{qLetterPrint.lprUserId} = ~-99~', 0),
  (8, 16, 0, '{qLetterPrint.lprUserId} = ~-99~', 0),
  (8, 17, 0, '{qLetterPrint.lprUserId} = ~-99~', 0),
  (8, 18, 0, '{qAlertVaccinationList.lprUserId} = ~-99~ and {qAlertVaccinationList.pvcDateExpires} >= #~10~# and {qAlertVaccinationList.pvcDateExpires} <= #~20~#', 0),
  (8, 19, 0, '{qAlertBirthdayList.lprUserId} = ~-99~ and (({qAlertBirthdayList.BDThisYear} >= #~10~# and {qAlertBirthdayList.BDThisYear} <= #~20~#) or ({qAlertBirthdayList.BDNextYear} >= #~10~# and {qAlertBirthdayList.BDNextYear} <= #~20~#))', 0),
  (8, 20, 0, '{qAlertAppointmentList.lprUserId} = ~-99~ and {qAlertAppointmentList.aptDate} >= #~10~# and {qAlertAppointmentList.aptDate} <= #~20~#', 0);
