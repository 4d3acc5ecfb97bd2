-- Customers and pets (form 1): five record kinds in one window, each with its
-- tab and its list grid on the left: 0 customers, 1 their pets, 2 the pets'
-- groom styles, 3 the pets' appointments, 4 the customers' invoices. Every kind
-- below the customer reads from a view that carries its customer's columns, so
-- a search on any kind's fields lists customers. Column 0 of every grid holds
-- the record's key, column 2 the text the quick-find box looks for. The screen
-- rules know the field ids 30, 99, 100, 102, 104, 170, 220, 230, 525 to 580,
-- 1500 to 1755 and 2040 to 2055.
-- Fields stand inside the tab strip's panel, 6270 x 5220 twips.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (1, 9000, 11400, 'NSD', 40);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (1, 0, 1, 1, NULL, NULL, 0, 1, '~20~ ~40~', 'CountCustomersPrintedInvoices~CountCustomersCompletedAppts'),
  (1, 1, 39, 2, 2, 0, 10, 2, '~520~', 'CountPetsCompletedAppts~CountPetsPrintedOrExportedInvoices=1213'),
  (1, 2, 40, 3, 2, 1, 140, 3, '~720~', NULL),
  (1, 3, 41, 8, 2, 1, 20, 4, '~1530~', NULL),
  (1, 4, 42, 13, 3, 0, 70, 5, '~2010~', 'CountInvoicesAppts~CountInvoicesProducts=1273');

INSERT INTO ScreenTabs (tabFormId, tabTabIndex, tabName, tabObjectId, tabFocusFieldId) VALUES
  (1, 1, 'Customer', 0, 20),
  (1, 2, 'Pet', 1, 520),
  (1, 3, 'Groom Style', 2, 720),
  (1, 4, 'Appointment', 3, 1520),
  (1, 5, 'Invoice', 4, 2030);

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId, ctlEditionId, ctlMultiUserType) VALUES
  -- Customer: the address takes the layout of the edition (a state combo and a
  -- zip where the edition has states, else a region and a postcode).
  (1, 0, 1, 1, 1, -1, 'A', 'T', NULL, NULL, NULL, 1250, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 10, 1, 2, 0, 'N', 'C', 'Title', 60, 105, 1250, 60, 1200, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 1, NULL, NULL, NULL),
  (1, 0, 30, 1, 21, 0, 'B', 'X', 'Inactive', 3520, 85, 3250, 60, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 20, 1, 3, 0, 'S', 'T', 'First Name', 60, 465, 1250, 420, 1800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 25, 1, 5, 0, 'S', 'T', 'Initials', 3250, 465, 4400, 420, 800, NULL, 10, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 40, 1, 4, 0, 'S', 'T', 'Last Name', 60, 825, 1250, 780, 1800, NULL, 50, 0, 0, -1, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 50, 1, 6, 0, 'S', 'T', 'Address', 60, 1185, 1250, 1140, 4950, NULL, 100, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 60, 1, 7, 0, 'S', 'T', NULL, NULL, NULL, 1250, 1500, 4950, NULL, 100, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 100, 1, 8, 0, 'N', 'C', 'City', 60, 1905, 1250, 1860, 2800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 42, 'N', NULL, NULL),
  (1, 0, 102, 1, 10, 0, 'N', 'C', 'State', 60, 2265, 1250, 2220, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 5, NULL, 'USA', NULL),
  (1, 0, 104, 1, 11, 0, 'S', 'T', 'Zip', 3250, 2265, 4400, 2220, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'USA', NULL),
  (1, 0, 102, 1, 10, 0, 'N', 'C', 'State', 60, 2265, 1250, 2220, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 5, NULL, 'AUS', NULL),
  (1, 0, 104, 1, 11, 0, 'S', 'T', 'Postcode', 3250, 2265, 4400, 2220, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'AUS', NULL),
  (1, 0, 102, 1, 10, 0, 'N', 'C', 'Province', 60, 2265, 1250, 2220, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, 5, NULL, 'CAN', NULL),
  (1, 0, 104, 1, 11, 0, 'S', 'T', 'Postal Code', 3250, 2265, 4400, 2220, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'CAN', NULL),
  (1, 0, 104, 1, 9, 0, 'S', 'T', 'Region', 60, 2265, 1250, 2220, 1800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'INT', NULL),
  (1, 0, 99, 1, 11, 0, 'S', 'T', 'Postcode', 3250, 2265, 4400, 2220, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'INT', NULL),
  (1, 0, 104, 1, 9, 0, 'S', 'T', 'Region', 60, 2265, 1250, 2220, 1800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'NZL', NULL),
  (1, 0, 99, 1, 11, 0, 'S', 'T', 'Postcode', 3250, 2265, 4400, 2220, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'NZL', NULL),
  (1, 0, 104, 1, 9, 0, 'S', 'T', 'County', 60, 2265, 1250, 2220, 1800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'UKG', NULL),
  (1, 0, 99, 1, 11, 0, 'S', 'T', 'Postcode', 3250, 2265, 4400, 2220, 1200, NULL, 12, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, 'UKG', NULL),
  (1, 0, 110, 1, 12, 0, 'S', 'T', 'Home Phone', 60, 2625, 1250, 2580, 1800, NULL, 30, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 120, 1, 13, 0, 'S', 'T', 'Work Phone', 3250, 2625, 4400, 2580, 1800, NULL, 30, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 130, 1, 14, 0, 'S', 'T', 'Mobile', 60, 2985, 1250, 2940, 1800, NULL, 30, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 140, 1, 15, 0, 'S', 'T', 'Contact', 3250, 2985, 4400, 2940, 1800, NULL, 50, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 170, 1, 16, 0, 'S', 'T', 'E-mail', 60, 3345, 1250, 3300, 4600, NULL, 100, 0, 0, 0, -1, NULL, NULL, 1, NULL, 'E', NULL, NULL),
  (1, 0, 150, 1, 17, 0, 'S', 'T', 'Map Ref.', 60, 3705, 1250, 3660, 1200, NULL, 20, 0, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 220, 1, 20, 0, 'N', 'C', 'Remind By', 3250, 3705, 4400, 3660, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, '~DefaultReminderType~', 1, 43, NULL, NULL, NULL),
  (1, 0, 230, 1, 19, 0, 'B', 'X', 'Send appointment reminders', 1520, 4045, 1250, 4020, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  (1, 0, 180, 1, 18, 0, 'M', 'M', 'Notes', 60, 4425, 1250, 4380, 4950, 780, NULL, NULL, 0, 0, -1, NULL, NULL, 1, NULL, NULL, NULL, NULL),
  -- Pet: the vaccinations on the left and the photo strip on the right below.
  (1, 1, 500, 2, 1, -1, 'A', 'T', NULL, NULL, NULL, 1250, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 510, 2, 2, 0, 'K', 'T', NULL, NULL, NULL, 2400, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 520, 2, 3, 0, 'S', 'T', 'Name', 60, 105, 1250, 60, 2400, NULL, 50, 0, 0, -1, -1, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 535, 2, 8, 0, 'B', 'X', 'Deceased', 4070, 85, 3800, 60, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 530, 2, 4, 0, 'N', 'C', 'Type', 60, 465, 1250, 420, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, 2, NULL, NULL, NULL),
  (1, 1, 540, 2, 5, 0, 'N', 'C', 'Breed', 3250, 465, 3950, 420, 2250, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, 3, NULL, NULL, NULL),
  (1, 1, 580, 2, 6, 0, 'D', 'D', 'Born', 60, 825, 1250, 780, 1950, NULL, NULL, NULL, 0, 0, -1, 'Short Date', NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 545, 2, 7, 0, 'B', 'X', 'Approx.', 3570, 805, 3300, 780, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 525, 2, 9, 0, 'B', 'X', 'Groom alert', 1520, 1165, 1250, 1140, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  (1, 1, 560, 2, 11, 0, 'M', 'M', 'Notes', 60, 1545, 1250, 1500, 4950, 600, NULL, NULL, 0, 0, -1, NULL, NULL, 2, NULL, NULL, NULL, NULL),
  -- Groom style
  (1, 2, 700, 3, 1, -1, 'A', 'T', NULL, NULL, NULL, 1250, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 3, NULL, NULL, NULL, NULL),
  (1, 2, 710, 3, 2, 0, 'K', 'T', NULL, NULL, NULL, 2400, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 3, NULL, NULL, NULL, NULL),
  (1, 2, 720, 3, 3, 0, 'S', 'T', 'Groom Style', 60, 105, 1250, 60, 3000, NULL, 50, 0, 0, -1, -1, NULL, NULL, 3, NULL, NULL, NULL, NULL),
  (1, 2, 730, 3, 4, 0, 'M', 'M', 'Notes', 60, 465, 1250, 420, 4950, 2400, NULL, NULL, 0, 0, -1, NULL, NULL, 3, NULL, NULL, NULL, NULL),
  -- Appointment: the booking, then the recurrence (the series id is the
  -- appointment's; whether it recurs and how often are the series row's, shown
  -- by the screen), the services panel, then the costs. The services' tax sums
  -- are read by the cost calculation only. Field order matters to the recurring
  -- rules: the details from the groomer to the interval unit, the recurrence
  -- from the series id to the interval unit, and the costs to the invoice notes.
  (1, 3, 1500, 8, 1, -1, 'A', 'T', NULL, NULL, NULL, 1250, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1510, 8, 2, 0, 'K', 'T', NULL, NULL, NULL, 0, 0, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1610, 8, 24, 0, 'N', 'T', NULL, NULL, NULL, 10, 0, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1520, 8, 6, 0, 'N', 'C', 'Groomer', 60, 105, 1250, 60, 1900, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, 28, NULL, NULL, NULL),
  (1, 3, 1590, 8, 7, 0, 'N', 'C', 'Status', 3250, 105, 3850, 60, 2350, NULL, NULL, NULL, 0, -1, -1, NULL, '1', 4, 7, NULL, NULL, NULL),
  (1, 3, 1530, 8, 3, 0, 'D', 'D', 'Date', 60, 465, 1250, 420, 1800, NULL, NULL, NULL, 0, -1, -1, 'Short Date', '~CurrentDate~', 4, NULL, NULL, NULL, NULL),
  (1, 3, 1540, 8, 4, 0, 'T', 'C', 'Time', 3080, 465, 3530, 420, 1350, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1582, 8, 5, 0, 'T', 'T', 'Length', 4950, 465, 5600, 420, 620, NULL, 5, 0, 0, -1, -1, NULL, '~ApptDuration~', 4, NULL, NULL, NULL, NULL),
  (1, 3, 1580, 8, 11, 0, 'N', 'C', 'Groom Style', 60, 825, 1250, 780, 2000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1550, 8, 10, 0, 'B', 'X', 'Send reminder', 3720, 805, 3450, 780, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1560, 8, 8, 0, 'B', 'X', 'Pick-up', 1520, 1165, 1250, 1140, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1570, 8, 9, 0, 'B', 'X', 'Delivery', 2620, 1165, 2350, 1140, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1600, 8, 15, 0, 'S', 'T', 'Reason', 3450, 1185, 4250, 1140, 1950, NULL, 100, 0, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1585, 8, 12, 0, 'N', 'T', NULL, NULL, NULL, 0, 1500, 600, NULL, 10, 1, -1, 0, 0, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1587, NULL, NULL, 0, 'B', 'X', 'Recurring, every', 1520, 1525, 1250, 1500, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1588, NULL, NULL, 0, 'N', 'T', NULL, NULL, NULL, 3300, 1500, 500, NULL, 3, 1, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1589, NULL, NULL, 0, 'N', 'C', NULL, NULL, NULL, 3900, 1500, 1200, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 4, 9, NULL, NULL, NULL),
  (1, 3, 1620, 8, 16, 0, 'C', 'T', 'Services', 60, 3845, 1250, 3800, 1700, NULL, 12, 1, -1, 0, -1, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1630, 8, 17, 0, 'C', 'T', NULL, NULL, NULL, 1250, 3800, 1000, NULL, 12, 1, -1, 0, 0, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1640, 8, 18, 0, 'C', 'T', NULL, NULL, NULL, 1250, 3800, 1000, NULL, 12, 1, -1, 0, 0, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1700, 8, 19, 0, 'C', 'T', 'Discount %', 3100, 3845, 4450, 3800, 600, NULL, 6, 1, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1710, 8, 20, 0, 'C', 'T', 'Sub-total', 3100, 4205, 4450, 4160, 1700, NULL, 12, 1, -1, 0, -1, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1735, 8, 21, 0, 'C', 'T', '~TaxName1~', 60, 4205, 1250, 4160, 1700, NULL, 12, 1, -1, 0, -1, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1737, 8, 22, 0, 'C', 'T', '~TaxName2~', 60, 4565, 1250, 4520, 1700, NULL, 12, 1, -1, 0, -1, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1740, 8, 23, 0, 'C', 'T', 'Total', 3100, 4565, 4450, 4520, 1700, NULL, 12, 1, -1, 0, -1, 'Currency', NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1650, 8, 13, 0, 'M', 'M', 'Notes', 60, 4925, 1250, 4880, 4950, 480, NULL, NULL, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  (1, 3, 1755, 8, 14, 0, 'S', 'T', 'On Invoice', 60, 5465, 1250, 5420, 4950, NULL, 255, 0, 0, 0, -1, NULL, NULL, 4, NULL, NULL, NULL, NULL),
  -- Invoice: its appointments, then its products with the product entry, then
  -- the totals on the right (the second tax's place takes the first tax when
  -- only one tax is used).
  (1, 4, 2000, 13, 1, -1, 'A', 'T', NULL, NULL, NULL, 1250, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2020, 13, 3, 0, 'K', 'T', NULL, NULL, NULL, 2400, 60, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2010, 13, 2, 0, 'N', 'T', 'Invoice No.', 60, 105, 1250, 60, 1000, NULL, 9, 1, -1, 0, -1, NULL, NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2030, 13, 4, 0, 'D', 'D', 'Date', 2350, 105, 2800, 60, 1950, NULL, NULL, NULL, 0, -1, -1, 'Short Date', '~CurrentDate~', 5, NULL, NULL, NULL, NULL),
  (1, 4, 2055, 13, 9, 0, 'B', 'X', 'Printed', 5120, 85, 4850, 60, NULL, NULL, NULL, NULL, -1, 0, -1, NULL, NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2040, 13, 5, 0, 'C', 'T', 'Sub-total', 2700, 4145, 3800, 4100, 2250, NULL, 24, 1, -1, 0, -1, 'Currency', NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2045, 13, 6, 0, 'C', 'T', '~TaxName1~', 2700, 4475, 3800, 4430, 2250, NULL, 24, 1, -1, 0, -1, 'Currency', NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2047, 13, 7, 0, 'C', 'T', '~TaxName2~', 2700, 4805, 3800, 4760, 2250, NULL, 24, 1, -1, 0, -1, 'Currency', NULL, 5, NULL, NULL, NULL, NULL),
  (1, 4, 2050, 13, 8, 0, 'C', 'T', 'Total', 2700, 5135, 3800, 5090, 2250, NULL, 24, 1, -1, 0, -1, 'Currency', NULL, 5, NULL, NULL, NULL, NULL);

-- The list grids (0 to 4, one per kind) and the item grids: 5 the invoice's
-- appointments, 6 its products, 7 the pet's vaccinations, 8 the appointment's
-- services (column 5 the first tax, column 8 the second).
INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdCaption, grdWidth, grdTableId, grdDbField, grdFieldId,
                         grdAlignment, grdSortOrder, grdSortType) VALUES
  (1, 0, 0, '', 0, 1, 1, 1, 0, NULL, NULL),
  (1, 0, 1, 'First Name', 1200, 1, 3, 20, 0, 2, 'A'),
  (1, 0, 2, 'Last Name', 1450, 1, 4, 40, 0, 1, 'A'),
  (1, 0, 3, 'Home Phone', 1650, 1, 12, 110, 0, NULL, NULL),
  (1, 1, 0, '', 0, 2, 1, 500, 0, NULL, NULL),
  (1, 1, 1, '', 0, 2, 2, 510, 0, NULL, NULL),
  (1, 1, 2, 'Pet', 1800, 2, 3, 520, 0, 1, 'A'),
  (1, 1, 3, 'Born', 1300, 2, 6, 580, 0, NULL, NULL),
  (1, 2, 0, '', 0, 3, 1, 700, 0, NULL, NULL),
  (1, 2, 1, '', 0, 3, 2, 710, 0, NULL, NULL),
  (1, 2, 2, 'Groom Style', 3000, 3, 3, 720, 0, 1, 'A'),
  (1, 3, 0, '', 0, 8, 1, 1500, 0, NULL, NULL),
  (1, 3, 1, '', 0, 8, 2, 1510, 0, NULL, NULL),
  (1, 3, 2, 'Date', 1300, 8, 3, 1530, 0, 1, 'D'),
  (1, 3, 3, 'Total', 1200, 8, 23, 1740, 1, NULL, NULL),
  (1, 4, 0, '', 0, 13, 1, 2000, 0, NULL, NULL),
  (1, 4, 1, '', 0, 13, 3, 2020, 0, NULL, NULL),
  (1, 4, 2, 'Invoice', 1000, 13, 2, 2010, 1, 1, 'D'),
  (1, 4, 3, 'Date', 1300, 13, 4, 2030, 0, NULL, NULL),
  (1, 4, 4, 'Total', 1200, 13, 8, 2050, 1, NULL, NULL),
  (1, 5, 0, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 5, 1, 'Date', 1300, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 5, 2, 'Pet', 2100, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 5, 3, 'Cost', 1300, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 6, 0, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 6, 1, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 6, 2, 'Product', 1900, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 6, 3, 'Qty', 600, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 6, 4, 'Price', 1000, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 6, 5, 'Total', 1100, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 6, 6, '', 0, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 6, 7, '', 0, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 7, 0, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 7, 1, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 7, 2, 'Vaccination', 1060, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 7, 3, 'Given', 1165, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 7, 4, 'Expires', 1165, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 8, 0, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 8, 1, '', 0, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 8, 2, 'Service', 1800, NULL, NULL, NULL, 0, NULL, NULL),
  (1, 8, 3, 'Rate', 900, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 8, 4, 'Total', 900, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 8, 5, '~TaxName1~', 1100, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 8, 6, '', 0, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 8, 7, '', 0, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 8, 8, '~TaxName2~', 1100, NULL, NULL, NULL, 1, NULL, NULL),
  (1, 8, 9, '', 0, NULL, NULL, NULL, 1, NULL, NULL);

-- The reports offered in the toolbar's list for the record shown, by kind.
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (1, 401, 0, '{cstId} = ~1~', -1),
  (1, 402, 1, '{petId} = ~500~', -1),
  (1, 411, 3, '{aptId} = ~1500~', -1),
  (1, 421, 4, '{invId} = ~2000~', -1);

-- The list grids of kinds 1 to 4 with their titles, the filter boxes (inactive
-- customers, deceased pets), a quick-find box over every list grid, the item
-- grids and the panels, each on its kind's tab. Places of the list grids and
-- their boxes follow the window; the rest are places in the tab's panel.
INSERT INTO ScreenMiscControls (mscFormId, mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption,
                                mscVisible, mscTabNbr, mscType) VALUES
  (1, 'grdData', 1, 120, -1, -1, -1, NULL, -1, NULL, 'G'),
  (1, 'grdData', 2, 120, -1, -1, -1, NULL, -1, NULL, 'G'),
  (1, 'grdData', 3, 120, -1, -1, -1, NULL, -1, NULL, 'G'),
  (1, 'grdData', 4, 120, -1, -1, -1, NULL, -1, NULL, 'G'),
  (1, 'chkGridFilter', 0, -1, -1, -1, 1300, 'Inactive', -1, NULL, 'X'),
  (1, 'chkGridFilter', 1, -1, -1, -1, 1300, 'Deceased', -1, NULL, 'X'),
  (1, 'txtGridSearch', 0, -1, -1, -1, -1, NULL, -1, NULL, 'X'),
  (1, 'txtGridSearch', 1, -1, -1, -1, -1, NULL, -1, NULL, 'X'),
  (1, 'txtGridSearch', 2, -1, -1, -1, -1, NULL, -1, NULL, 'X'),
  (1, 'txtGridSearch', 3, -1, -1, -1, -1, NULL, -1, NULL, 'X'),
  (1, 'txtGridSearch', 4, -1, -1, -1, -1, NULL, -1, NULL, 'X'),
  (1, 'lblPetAge', NULL, 4450, 740, 480, 1750, NULL, -1, 2, NULL),
  (1, 'grdItems', 2, 60, 2250, 900, 3660, NULL, -1, 2, 'G'),
  (1, 'cmdAddVacc', NULL, 1140, 3180, 330, 1500, NULL, -1, 2, NULL),
  (1, 'cmdDeleteVacc', NULL, 2700, 3180, 330, 1020, NULL, -1, 2, NULL),
  (1, 'fraAddVaccination', NULL, 60, 3530, 1690, 3660, NULL, -1, 2, NULL),
  (1, 'imgPhoto', NULL, 3750, 2250, 2450, 2450, NULL, -1, 2, NULL),
  (1, 'picPhotoBtns', NULL, 3750, 4800, 360, 2450, NULL, -1, 2, NULL),
  (1, 'lblDisplay', 2, 3750, 5220, 255, 2450, 'Click above to add a photo', -1, 2, 'A'),
  (1, 'lblDisplay', 3, 3750, 5500, 255, 2450, 'Click the photo to enlarge', -1, 2, 'A'),
  (1, 'grdItems', 3, 60, 1860, 800, 6150, NULL, -1, 4, 'G'),
  (1, 'fraAddService', NULL, 60, 2700, 1030, 6150, NULL, -1, 4, NULL),
  (1, 'cmdDeleteService', NULL, 5150, 1480, 330, 1050, NULL, -1, 4, NULL),
  (1, 'grdItems', 0, 60, 420, 1300, 5000, NULL, -1, 5, NULL),
  (1, 'cmdAddInvoiceItem', 0, 5150, 420, 330, 1050, NULL, -1, 5, NULL),
  (1, 'cmdDeleteInvoiceItem', 0, 5150, 810, 330, 1050, NULL, -1, 5, NULL),
  (1, 'grdItems', 1, 60, 1800, 1300, 5000, NULL, -1, 5, 'G'),
  (1, 'cmdDeleteInvoiceItem', 1, 5150, 1800, 330, 1050, NULL, -1, 5, 'A'),
  (1, 'fraAddProduct', NULL, 60, 3160, 900, 6150, NULL, -1, 5, NULL),
  (1, 'cmdPrintInvoice', NULL, 60, 4100, 330, 1200, NULL, -1, 5, NULL),
  (1, 'cmdPreviewInvoice', NULL, 1350, 4100, 330, 1200, NULL, -1, 5, NULL);

-- The invoice (report 5 of the invoice kind): the shown invoice, run by the
-- invoice tab's Preview and Print buttons.
INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (5, 'Invoice', 'Invoice', 4, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (1, 5, 4, '{invId} = ~2000~', 0);
