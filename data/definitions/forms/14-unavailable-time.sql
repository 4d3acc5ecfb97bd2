-- Form 14: a groomer's unavailable time, shown in the single-record dialog that
-- the calendar opens on one of its cells. The key (eutId) is the first field, as
-- the time-slot check reads it from control index 0; the calendar presets the
-- groomer (30), date (20), start (40) and end (50) of a new one.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (14, 3015, 6120, NULL, 20);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (14, 0, 11, 11, NULL, NULL, 130, NULL, NULL, NULL);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (14, 0, 10, 11, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 0, 1200, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (14, 0, 20, 11, 3, 0, 'D', 'D', 'Date', 0, 270, 1500, 240, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (14, 0, 30, 11, 2, 0, 'N', 'C', 'Groomer', 0, 690, 1500, 660, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, 28, NULL),
  (14, 0, 40, 11, 4, 0, 'T', 'C', 'Start Time', 0, 1110, 1500, 1080, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (14, 0, 50, 11, 5, 0, 'T', 'C', 'End Time', 0, 1530, 1500, 1500, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (14, 0, 60, 11, 6, 0, 'S', 'T', 'Notes', 0, 1950, 1500, 1920, 4200, NULL, 255, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL);
