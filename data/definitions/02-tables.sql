-- TableMaster: the tables and views of the application database.
-- Written by scripts/gen-fieldmaster.py from data/schema; run it again after a
-- schema change. Ids never change and are never given twice.
-- tblType, the order in which an upgrade creates new tables: 1 codes and
-- settings, 2 main records, 3 records that belong to a main record, 4 their
-- lines, 5 logs and work tables, 6 views (never created by an upgrade).
-- tblMasterTableId: for a view, the table whose rows it shows and through
-- which a screen saves and deletes; NULL for a table (its own master).

INSERT INTO TableMaster (tblId, tblTableName, tblMasterTableId, tblType) VALUES
  (1, 'Customer', NULL, 2),
  (2, 'Pet', NULL, 3),
  (3, 'PetGroom', NULL, 4),
  (4, 'PetPhotos', NULL, 4),
  (5, 'PetVaccinations', NULL, 4),
  (6, 'Contact', NULL, 2),
  (7, 'Employee', NULL, 2),
  (8, 'Appointment', NULL, 3),
  (9, 'AppointmentServices', NULL, 4),
  (10, 'RecurringAppointment', NULL, 2),
  (11, 'EmployeeUnavailTimes', NULL, 3),
  (12, 'CalendarDay', NULL, 2),
  (13, 'Invoice', NULL, 3),
  (14, 'InvoiceProducts', NULL, 4),
  (15, 'Product', NULL, 2),
  (16, 'Service', NULL, 2),
  (17, 'ListValues', NULL, 1),
  (18, 'SystemValues', NULL, 1),
  (19, 'AlertTypes', NULL, 1),
  (20, 'Alert', NULL, 3),
  (21, 'Letters', NULL, 2),
  (22, 'Params', NULL, 1),
  (23, 'LetterParams', NULL, 1),
  (24, 'LetterPrint', NULL, 4),
  (25, 'SystemLog', NULL, 5),
  (26, 'ErrorLog', NULL, 5),
  (27, 'SystemOptions', NULL, 1),
  (28, 'UserOptions', NULL, 1),
  (29, 'RunTypes', NULL, 1),
  (30, 'Run', NULL, 2),
  (31, 'PetBDaysTemp', NULL, 5),
  (32, 'vwBusinessAddress', 27, 6),
  (33, 'vwContactAddress', 6, 6),
  (34, 'vwCustAddress', 1, 6),
  (35, 'vwEmployeeAddress', 7, 6),
  (36, 'vwApptTimes', NULL, 6),
  (37, 'qGroomersWorksheet', 8, 6),
  (38, 'qApptList', 8, 6),
  (39, 'vwCustPet', 2, 6),
  (40, 'vwCustPetGroom', 3, 6),
  (41, 'vwCustAppt', 8, 6),
  (42, 'vwCustInvoice', 13, 6);
