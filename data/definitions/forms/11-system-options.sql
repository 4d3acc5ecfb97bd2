-- The system configuration (form 11): the one SystemOptions row, key 1, shown
-- by the options dialog on five tabs. The options rules know fields 100, 280,
-- 400, 410, 620 to 670 and 800 to 880 by id; the tax boxes stay on tab 3 and
-- the automatic backup box on tab 5. The tax name boxes reach the page's right
-- margin: a name of the 50 characters the configuration keeps shows whole.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (11, 7200, 8100, NULL, 10);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (11, 0, 27, 27, NULL, NULL, 80, NULL, NULL, NULL);

INSERT INTO ScreenTabs (tabFormId, tabTabIndex, tabName, tabObjectId, tabFocusFieldId) VALUES
  (11, 1, 'Business', 0, 10),
  (11, 2, 'Appointments', 0, 400),
  (11, 3, 'Invoices and Taxes', 0, 700),
  (11, 4, 'General', 0, 900),
  (11, 5, 'Backup', 0, 600);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId, ctlEditionId) VALUES
  -- Business: the details the first start asks for
  (11, 0, 1, 27, 1, -1, 'N', 'T', NULL, NULL, NULL, 120, 120, 600, NULL, 1, 0, -1, 0, 0, NULL, NULL, 1, NULL, NULL, NULL),
  (11, 0, 100, 27, 14, 0, 'B', 'X', NULL, NULL, NULL, 120, 120, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 1, NULL, NULL, NULL),
  (11, 0, 10, 27, 5, 0, 'S', 'T', 'Business Name', 120, 150, 2400, 120, 4800, NULL, 50, 0, 0, -1, -1, NULL, NULL, 1, NULL, NULL, NULL),
  (11, 0, 20, 27, 6, 0, 'S', 'T', 'Address', 120, 540, 2400, 510, 4800, NULL, 100, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL),
  (11, 0, 30, 27, 7, 0, 'S', 'T', NULL, NULL, NULL, 2400, 900, 4800, NULL, 100, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL),
  (11, 0, 40, 27, 8, 0, 'N', 'C', 'City', 120, 1320, 2400, 1290, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 42, 'N', NULL),
  (11, 0, 50, 27, 10, 0, 'N', 'C', 'State', 120, 1710, 2400, 1680, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 5, NULL, 'USA'),
  (11, 0, 50, 27, 10, 0, 'N', 'C', 'State', 120, 1710, 2400, 1680, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 5, NULL, 'AUS'),
  (11, 0, 50, 27, 10, 0, 'N', 'C', 'Province', 120, 1710, 2400, 1680, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 5, NULL, 'CAN'),
  (11, 0, 55, 27, 9, 0, 'S', 'T', 'Region', 120, 1710, 2400, 1680, 3000, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'NZL'),
  (11, 0, 55, 27, 9, 0, 'S', 'T', 'County', 120, 1710, 2400, 1680, 3000, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'UKG'),
  (11, 0, 55, 27, 9, 0, 'S', 'T', 'Region', 120, 1710, 2400, 1680, 3000, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'INT'),
  (11, 0, 60, 27, 11, 0, 'S', 'T', 'Zip Code', 120, 2100, 2400, 2070, 1500, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'USA'),
  (11, 0, 60, 27, 11, 0, 'S', 'T', 'Postal Code', 120, 2100, 2400, 2070, 1500, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'CAN'),
  (11, 0, 60, 27, 11, 0, 'S', 'T', 'Postcode', 120, 2100, 2400, 2070, 1500, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'AUS'),
  (11, 0, 60, 27, 11, 0, 'S', 'T', 'Postcode', 120, 2100, 2400, 2070, 1500, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'NZL'),
  (11, 0, 60, 27, 11, 0, 'S', 'T', 'Postcode', 120, 2100, 2400, 2070, 1500, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'UKG'),
  (11, 0, 60, 27, 11, 0, 'S', 'T', 'Postcode', 120, 2100, 2400, 2070, 1500, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'INT'),
  (11, 0, 90, 27, 4, 0, 'N', 'C', 'Country', 120, 2490, 2400, 2460, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 1, 25, NULL, NULL),
  (11, 0, 70, 27, 12, 0, 'S', 'T', 'Phone', 120, 2880, 2400, 2850, 2400, NULL, 30, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL),
  (11, 0, 80, 27, 13, 0, 'S', 'T', 'Email Address', 120, 3270, 2400, 3240, 4395, NULL, 100, 0, 0, 0, -1, NULL, NULL, 1, NULL, 'E', NULL),
  -- Appointments
  (11, 0, 400, 27, 16, 0, 'T', 'C', 'Work Start Time', 120, 150, 3000, 120, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 410, 27, 17, 0, 'T', 'C', 'Work End Time', 120, 540, 3000, 510, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 420, 27, 18, 0, 'B', 'X', 'Monday', 3300, 930, 3000, 900, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 430, 27, 19, 0, 'B', 'X', 'Tuesday', 5100, 930, 4800, 900, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 440, 27, 20, 0, 'B', 'X', 'Wednesday', 3300, 1230, 3000, 1200, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 450, 27, 21, 0, 'B', 'X', 'Thursday', 5100, 1230, 4800, 1200, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 460, 27, 22, 0, 'B', 'X', 'Friday', 3300, 1530, 3000, 1500, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 470, 27, 23, 0, 'B', 'X', 'Saturday', 5100, 1530, 4800, 1500, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 480, 27, 24, 0, 'B', 'X', 'Sunday', 3300, 1830, 3000, 1800, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 500, 27, 26, 0, 'N', 'C', 'Time Slot (Minutes)', 120, 2250, 3000, 2220, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, 23, NULL, NULL),
  (11, 0, 510, 27, 27, 0, 'T', 'T', 'Default Appointment Length', 120, 2640, 3000, 2610, 1050, NULL, 5, 0, 0, -1, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 520, 27, 28, 0, 'T', 'T', 'Default Unavailable Time', 120, 3030, 3000, 3000, 1050, NULL, 5, 0, 0, -1, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 490, 27, 25, 0, 'N', 'T', 'Most Appointments a Slot', 120, 3420, 3000, 3390, 1050, NULL, 4, 1, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 530, 27, 29, 0, 'N', 'C', 'Default Charge Type', 120, 3810, 3000, 3780, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, 11, NULL, NULL),
  (11, 0, 280, 27, 33, 0, 'N', 'T', 'Create Recurring Appts For', 120, 4200, 3000, 4170, 600, NULL, 3, 1, 0, -1, -1, NULL, NULL, 2, NULL, NULL, NULL),
  (11, 0, 290, 27, 34, 0, 'N', 'C', NULL, NULL, NULL, 3705, 4170, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 2, 9, NULL, NULL),
  (11, 0, 540, 27, 32, 0, 'B', 'X', 'Mark past booked appointments as no-shows at start-up', 420, 4620, 120, 4590, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL),
  -- Invoices and taxes
  (11, 0, 700, 27, 45, 0, 'N', 'C', 'Prices', 120, 150, 2400, 120, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 3, 21, NULL, NULL),
  (11, 0, 710, 27, 15, 0, 'N', 'T', 'Next Invoice Number', 120, 540, 2400, 510, 1200, NULL, 9, 1, 0, -1, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 800, 27, 46, 0, 'B', 'X', 'Use Tax 1', 420, 1020, 120, 990, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 810, 27, 47, 0, 'S', 'T', 'Tax 1 Name', 120, 1410, 2400, 1380, 5220, NULL, 50, 0, 0, -1, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 820, 27, 49, 0, 'C', 'T', 'Products Rate (%)', 120, 1800, 2400, 1770, 1050, NULL, 8, 1, 0, -1, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 830, 27, 48, 0, 'C', 'T', 'Services Rate (%)', 3750, 1800, 5850, 1770, 1050, NULL, 8, 1, 0, -1, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 840, 27, 50, 0, 'B', 'X', 'Use Tax 2', 420, 2310, 120, 2280, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 880, 27, 54, 0, 'B', 'X', 'Tax 2 is charged on top of Tax 1', 2700, 2310, 2400, 2280, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 850, 27, 51, 0, 'S', 'T', 'Tax 2 Name', 120, 2700, 2400, 2670, 5220, NULL, 50, 0, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 860, 27, 53, 0, 'C', 'T', 'Products Rate (%)', 120, 3090, 2400, 3060, 1050, NULL, 8, 1, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL),
  (11, 0, 870, 27, 52, 0, 'C', 'T', 'Services Rate (%)', 3750, 3090, 5850, 3060, 1050, NULL, 8, 1, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL),
  -- General
  (11, 0, 900, 27, 31, 0, 'B', 'X', 'Raise alerts (vaccinations, birthdays, reminders, backups)', 420, 150, 120, 120, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL),
  (11, 0, 910, 27, 30, 0, 'N', 'C', 'Default Contact Method', 120, 600, 2700, 570, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 4, 43, NULL, NULL),
  (11, 0, 920, 27, 35, 0, 'N', 'C', 'Report Paper Size', 120, 990, 2700, 960, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 4, 26, NULL, NULL),
  (11, 0, 930, 27, 36, 0, 'N', 'C', 'Time Format', 120, 1380, 2700, 1350, 2400, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 4, 24, NULL, NULL),
  -- Backup
  (11, 0, 600, 27, 38, 0, 'S', 'T', 'Backup Folder', 120, 150, 2700, 120, 4500, NULL, 100, 0, 0, 0, -1, NULL, NULL, 5, NULL, NULL, NULL),
  (11, 0, 610, 27, 37, 0, 'D', 'T', 'Last Backup', 120, 540, 2700, 510, 2400, NULL, 30, 0, -1, 0, -1, NULL, NULL, 5, NULL, NULL, NULL),
  (11, 0, 620, 27, 39, 0, 'B', 'X', 'Back the database up automatically', 420, 1020, 120, 990, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 5, NULL, NULL, NULL),
  (11, 0, 630, 27, 40, 0, 'D', 'T', 'Last Automatic Backup', 120, 1410, 2700, 1380, 2400, NULL, 30, 0, -1, -1, -1, NULL, NULL, 5, NULL, NULL, NULL),
  (11, 0, 640, 27, 41, 0, 'N', 'T', 'Back Up Every', 120, 1800, 2700, 1770, 600, NULL, 3, 1, 0, -1, -1, NULL, NULL, 5, NULL, NULL, NULL),
  (11, 0, 650, 27, 42, 0, 'N', 'C', NULL, NULL, NULL, 3405, 1770, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 5, 10, NULL, NULL),
  (11, 0, 660, 27, 43, 0, 'N', 'T', 'Keep Backups For', 120, 2190, 2700, 2160, 600, NULL, 3, 1, 0, -1, -1, NULL, NULL, 5, NULL, NULL, NULL),
  (11, 0, 670, 27, 44, 0, 'N', 'C', NULL, NULL, NULL, 3405, 2160, 1500, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 5, 10, NULL, NULL);
