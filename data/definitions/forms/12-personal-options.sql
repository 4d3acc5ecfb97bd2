-- The personal options (form 12): the UserOptions row of the logged-in user,
-- shown by the options dialog on three tabs. The options rules know fields 200
-- (dial up first), 210 and 220 by id. The start-mode combos (300 to 330) are
-- filled by the dialog with the modes a screen can open in. The mail password
-- (450) is kept in the secret store, never in the row.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (12, 6600, 7800, NULL, 10);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (12, 0, 28, 28, NULL, NULL, 60, NULL, NULL, NULL);

INSERT INTO ScreenTabs (tabFormId, tabTabIndex, tabName, tabObjectId, tabFocusFieldId) VALUES
  (12, 1, 'General', 0, 10),
  (12, 2, 'Screens and Calendar', 0, 300),
  (12, 3, 'Email', 0, 400);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  -- General
  (12, 0, 1, 28, 1, -1, 'N', 'T', NULL, NULL, NULL, 120, 120, 600, NULL, 10, 0, -1, 0, 0, NULL, NULL, 1, NULL, NULL),
  (12, 0, 10, 28, 2, 0, 'B', 'X', 'Ask before leaving a new record to search', 420, 150, 120, 120, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (12, 0, 20, 28, 3, 0, 'B', 'X', 'Ask before leaving a search for a new record', 420, 510, 120, 480, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (12, 0, 30, 28, 4, 0, 'B', 'X', 'Ask before deleting a record', 420, 870, 120, 840, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (12, 0, 40, 28, 7, 0, 'B', 'X', 'Open Customers and Pets at start-up', 420, 1350, 120, 1320, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (12, 0, 50, 28, 8, 0, 'B', 'X', 'Open the Calendar at start-up', 420, 1710, 120, 1680, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (12, 0, 60, 28, 9, 0, 'B', 'X', 'Start in Bulk Data Entry Mode', 420, 2070, 120, 2040, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL),
  (12, 0, 70, 28, 5, 0, 'L', 'T', 'Read-only Field Colour', 120, 2580, 3000, 2550, 900, NULL, 10, 0, 0, 0, -1, NULL, NULL, 1, NULL, 'C'),
  (12, 0, 80, 28, 6, 0, 'L', 'T', 'Current Field Colour', 120, 2970, 3000, 2940, 900, NULL, 10, 0, 0, 0, -1, NULL, NULL, 1, NULL, 'C'),
  -- Screens and calendar
  (12, 0, 300, 28, 10, 0, 'N', 'C', 'Customers and Pets open in', 120, 150, 3300, 120, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, NULL, NULL),
  (12, 0, 310, 28, 11, 0, 'N', 'C', 'Products and Services open in', 120, 540, 3300, 510, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, NULL, NULL),
  (12, 0, 320, 28, 12, 0, 'N', 'C', 'Business Contacts open in', 120, 930, 3300, 900, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, NULL, NULL),
  (12, 0, 330, 28, 13, 0, 'N', 'C', 'Employees open in', 120, 1320, 3300, 1290, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, NULL, NULL),
  (12, 0, 340, 28, 14, 0, 'N', 'C', 'Calendar View', 120, 1830, 3300, 1800, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, 13, NULL),
  (12, 0, 350, 28, 15, 0, 'N', 'C', 'Calendar Shows', 120, 2220, 3300, 2190, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, 27, NULL),
  (12, 0, 360, 28, 16, 0, 'N', 'C', 'Calendar Time Slot (Minutes)', 120, 2610, 3300, 2580, 1200, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, 23, NULL),
  -- E-mail
  (12, 0, 400, 28, 23, 0, 'S', 'T', 'Your Name', 120, 150, 2400, 120, 4500, NULL, 100, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 410, 28, 24, 0, 'S', 'T', 'Your Email Address', 120, 540, 2400, 510, 4500, NULL, 100, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 420, 28, 25, 0, 'S', 'T', 'Mail Server (SMTP)', 120, 930, 2400, 900, 3000, NULL, 100, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 430, 28, 26, 0, 'S', 'T', 'Port', 5550, 930, 6150, 900, 750, NULL, 10, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 440, 28, 27, 0, 'S', 'T', 'Mail User Name', 120, 1320, 2400, 1290, 3000, NULL, 100, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 450, 28, 28, 0, 'S', 'T', 'Mail Password', 120, 1710, 2400, 1680, 3000, NULL, 100, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 200, 28, 20, 0, 'B', 'X', 'Dial up to the internet before sending', 420, 2250, 120, 2220, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 210, 28, 22, 0, 'S', 'T', 'Dial-up Connection', 120, 2640, 2400, 2610, 3000, NULL, 50, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL),
  (12, 0, 220, 28, 21, 0, 'B', 'X', 'Hang up again after sending', 420, 3030, 120, 3000, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 3, NULL, NULL);
