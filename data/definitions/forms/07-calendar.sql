-- Form 7, the calendar: its controls are the screen's own, so only its size
-- (twips) comes from here; it has no records of its own and allows no record
-- actions. The size is the smallest the window takes.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (7, 9600, 14400, NULL, NULL);

-- The calendar's reports: the selection of each is built from what is selected
-- in the calendar when it runs (the worksheets by appointment, the lists by the
-- selected day without cancelled appointments); the print-out of the calendar
-- window itself has no report file.
INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (31, 'Groomer''s Worksheet', 'GroomersWorksheet', 3, 0, 0),
  (32, 'Groomer''s Worksheets for the Day', 'GroomersWorksheet', 3, 0, 0),
  (33, 'Appointment List', 'ApptList', 3, 0, 0),
  (34, 'Calendar Print-out', '', 3, 0, 0),
  (36, 'Appointment List by Groomer', 'ApptListByGroomer', 3, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (7, 31, 0, '', -1),
  (7, 32, 0, '', -1),
  (7, 33, 0, '', -1),
  (7, 34, 0, '', -1),
  (7, 36, 0, '', -1);
