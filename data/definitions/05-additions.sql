-- The tables and columns each program version added to the application database.
-- The upgrade of an older database reads them (GetDatabaseTableAdditions,
-- GetDatabaseFieldAdditions) and adds what came after the database's version.
--
-- How the versions were found: each version that changed the data also runs a
-- conversion on databases older than itself, and that conversion first fills
-- (or first reads) what the version brought:
--   2.00  turned the old single charges of an appointment into service lines
--         (AppointmentServices) and computed the new totals and taxes of
--         appointments, invoices and invoice lines; asked for the preferred
--         contact method of the customers and the business and for the country,
--         which sets the edition; moved typed cities into the city list. A
--         database without sopDbVersion reads as version 1.00. (Its notes-to-memo
--         step uses working columns that it renames onto the notes columns; they
--         are not columns of the current schema, so they have no rows here.)
--   2.30  added the backup reminder, which compares the last backup stamp. A
--         database never backed up raises no reminder, so the stamp starts at
--         the upgrade.
--   2.40  moved each pet's one photo into PetPhotos.
--   2.50  moved the services out of the lists into Service and brought the
--         second tax: the tax settings, the products' tax flags and the
--         second-tax columns of every line and total.
--   2.60  turned the old holidays into CalendarDay rows.
--   2.10, 2.20, 2.51 and 2.71 changed data only. A column not named here is as
--   old as its table.
--
-- Versions are texts of the form digit, point, two digits: they compare as text.
-- dbaInitialValue is what every existing row gets when the column is added, as
-- typed into a field of the column's data type ("CurrentTime": the time of the
-- upgrade); NULL leaves the column to its default or to the version's conversion.

CREATE TEMP TABLE AddedTable (tableName TEXT NOT NULL, version TEXT NOT NULL);
INSERT INTO AddedTable (tableName, version) VALUES
  ('AppointmentServices', '2.00'),
  ('PetPhotos', '2.40'),
  ('Service', '2.50'),
  ('CalendarDay', '2.60');

CREATE TEMP TABLE AddedColumn (tableName TEXT NOT NULL, fieldName TEXT NOT NULL, version TEXT NOT NULL,
                               initialValue TEXT);
INSERT INTO AddedColumn (tableName, fieldName, version, initialValue) VALUES
  -- 2.00
  ('Appointment', 'aptServiceTotal', '2.00', '0'),
  ('Appointment', 'aptServiceTax', '2.00', '0'),
  ('Appointment', 'aptTax', '2.00', NULL),
  ('Contact', 'cntCityLid', '2.00', NULL),
  ('Customer', 'cstCityLid', '2.00', NULL),
  ('Customer', 'cstRemindTypeSid', '2.00', NULL),
  ('Invoice', 'invSubTotal', '2.00', '0'),
  ('Invoice', 'invTax', '2.00', '0'),
  ('InvoiceProducts', 'ipdTaxRate', '2.00', NULL),
  ('InvoiceProducts', 'ipdTax', '2.00', NULL),
  ('SystemOptions', 'sopDbVersion', '2.00', NULL),
  ('SystemOptions', 'sopEdition', '2.00', NULL),
  ('SystemOptions', 'sopCountrySid', '2.00', NULL),
  ('SystemOptions', 'sopDefaultContactMethodSid', '2.00', NULL),
  -- 2.30
  ('SystemOptions', 'sopLastBackup', '2.30', 'CurrentTime'),
  ('SystemOptions', 'sopBackupPath', '2.30', NULL),
  -- 2.50
  ('Appointment', 'aptServiceTax2', '2.50', '0'),
  ('Appointment', 'aptTax2', '2.50', '0'),
  ('AppointmentServices', 'apsTaxRate2', '2.50', '0'),
  ('AppointmentServices', 'apsTax2', '2.50', '0'),
  ('AppointmentServices', 'apsCompoundTax2', '2.50', '0'),
  ('Invoice', 'invTax2', '2.50', '0'),
  ('InvoiceProducts', 'ipdTaxRate2', '2.50', '0'),
  ('InvoiceProducts', 'ipdTax2', '2.50', '0'),
  ('InvoiceProducts', 'ipdCompoundTax2', '2.50', '0'),
  ('Product', 'prdUseTax1', '2.50', '-1'),
  ('Product', 'prdUseTax2', '2.50', '0'),
  ('SystemOptions', 'sopTaxRuleTypeSid', '2.50', '1'),
  ('SystemOptions', 'sopUseTax1', '2.50', '-1'),
  ('SystemOptions', 'sopTax1Name', '2.50', NULL),
  ('SystemOptions', 'sopTax1ServicesRate', '2.50', NULL),
  ('SystemOptions', 'sopTax1ProductsRate', '2.50', NULL),
  ('SystemOptions', 'sopUseTax2', '2.50', '0'),
  ('SystemOptions', 'sopTax2Name', '2.50', NULL),
  ('SystemOptions', 'sopTax2ServicesRate', '2.50', '0'),
  ('SystemOptions', 'sopTax2ProductsRate', '2.50', '0'),
  ('SystemOptions', 'sopTax2Compound', '2.50', '0');

-- A name that TableMaster or FieldMaster lacks stops the build here.
CREATE TEMP TABLE AllNamesKnown (ok INTEGER CHECK (ok = 1));
INSERT INTO AllNamesKnown (ok)
SELECT NOT EXISTS (SELECT 1 FROM AddedTable a
                    WHERE NOT EXISTS (SELECT 1 FROM TableMaster t WHERE t.tblTableName = a.tableName));
INSERT INTO AllNamesKnown (ok)
SELECT NOT EXISTS (SELECT 1 FROM AddedColumn a
                    WHERE NOT EXISTS (SELECT 1 FROM TableMaster t JOIN FieldMaster f ON f.fldTableId = t.tblId
                                       WHERE t.tblTableName = a.tableName AND f.fldName = a.fieldName));

INSERT INTO DatabaseTableAdditions (dbtTableId, dbtVersion)
SELECT t.tblId, a.version
  FROM AddedTable a JOIN TableMaster t ON t.tblTableName = a.tableName;

INSERT INTO DatabaseFieldAdditions (dbaTableId, dbaFieldId, dbaVersion, dbaInitialValue)
SELECT f.fldTableId, f.fldId, a.version, a.initialValue
  FROM AddedColumn a
  JOIN TableMaster t ON t.tblTableName = a.tableName
  JOIN FieldMaster f ON f.fldTableId = t.tblId AND f.fldName = a.fieldName;
