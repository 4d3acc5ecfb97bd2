-- FieldMaster: every column of the tables and views of TableMaster.
-- Written by scripts/gen-fieldmaster.py from data/schema; run it again after a
-- schema change. Ids never change and are never given twice.
-- fldDataType: A autonumber, N whole number, S text of fldLength characters,
-- T time of day as "hh:nn" text, M long text, C money, B yes/no (-1/0),
-- D date and time, L colour number. fldDefaultValue is the column's DEFAULT
-- as SQL (text defaults keep their quotes).

-- Customer
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (1, 1, 'cstId', 'A', 0, NULL),
  (1, 2, 'cstTitleLid', 'N', 0, NULL),
  (1, 3, 'cstFName', 'S', 50, NULL),
  (1, 4, 'cstLName', 'S', 50, NULL),
  (1, 5, 'cstInitials', 'S', 10, NULL),
  (1, 6, 'cstAddress1', 'S', 100, NULL),
  (1, 7, 'cstAddress2', 'S', 100, NULL),
  (1, 8, 'cstCityLid', 'N', 0, NULL),
  (1, 9, 'cstRegion', 'S', 50, NULL),
  (1, 10, 'cstStateLid', 'N', 0, NULL),
  (1, 11, 'cstPostcode', 'S', 50, NULL),
  (1, 12, 'cstHphone', 'S', 30, NULL),
  (1, 13, 'cstWphone', 'S', 30, NULL),
  (1, 14, 'cstAphone', 'S', 30, NULL),
  (1, 15, 'cstAltPerson', 'S', 50, NULL),
  (1, 16, 'cstEmail', 'S', 100, NULL),
  (1, 17, 'cstMapRef', 'S', 20, NULL),
  (1, 18, 'cstNotes', 'M', 0, NULL),
  (1, 19, 'cstReminders', 'B', 0, '0'),
  (1, 20, 'cstRemindTypeSid', 'N', 0, NULL),
  (1, 21, 'cstIsInactive', 'B', 0, '0'),
  (1, 22, 'cstFinExported', 'D', 0, NULL);

-- Pet
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (2, 1, 'petId', 'A', 0, NULL),
  (2, 2, 'petCustId', 'N', 0, NULL),
  (2, 3, 'petName', 'S', 50, NULL),
  (2, 4, 'petTypeLid', 'N', 0, NULL),
  (2, 5, 'petBreedLid', 'N', 0, NULL),
  (2, 6, 'petDOB', 'D', 0, NULL),
  (2, 7, 'petDOBApprox', 'B', 0, '0'),
  (2, 8, 'petDeceased', 'B', 0, '0'),
  (2, 9, 'petGroomAlert', 'B', 0, '0'),
  (2, 10, 'petPhotoFilename', 'S', 150, NULL),
  (2, 11, 'petNotes', 'M', 0, NULL);

-- PetGroom
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (3, 1, 'pgrId', 'A', 0, NULL),
  (3, 2, 'pgrPetId', 'N', 0, NULL),
  (3, 3, 'pgrName', 'S', 50, NULL),
  (3, 4, 'pgrNotes', 'M', 0, NULL);

-- PetPhotos
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (4, 1, 'pphId', 'A', 0, NULL),
  (4, 2, 'pphPetId', 'N', 0, NULL),
  (4, 3, 'pphFilename', 'S', 255, NULL),
  (4, 4, 'pphCaption', 'S', 255, NULL);

-- PetVaccinations
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (5, 1, 'pvcId', 'A', 0, NULL),
  (5, 2, 'pvcPetId', 'N', 0, NULL),
  (5, 3, 'pvcVaccLid', 'N', 0, NULL),
  (5, 4, 'pvcDateVaccinated', 'D', 0, NULL),
  (5, 5, 'pvcDateExpires', 'D', 0, NULL);

-- Contact
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (6, 1, 'cntId', 'A', 0, NULL),
  (6, 2, 'cntTypeSid', 'N', 0, NULL),
  (6, 3, 'cntCompany', 'S', 50, NULL),
  (6, 4, 'cntTitleLid', 'N', 0, NULL),
  (6, 5, 'cntFName', 'S', 50, NULL),
  (6, 6, 'cntLName', 'S', 50, NULL),
  (6, 7, 'cntAddress1', 'S', 100, NULL),
  (6, 8, 'cntAddress2', 'S', 100, NULL),
  (6, 9, 'cntCityLid', 'N', 0, NULL),
  (6, 10, 'cntRegion', 'S', 50, NULL),
  (6, 11, 'cntStateLid', 'N', 0, NULL),
  (6, 12, 'cntPostcode', 'S', 50, NULL),
  (6, 13, 'cntPhone', 'S', 30, NULL),
  (6, 14, 'cntMphone', 'S', 30, NULL),
  (6, 15, 'cntFax', 'S', 30, NULL),
  (6, 16, 'cntEmail', 'S', 100, NULL),
  (6, 17, 'cntWebsite', 'S', 100, NULL),
  (6, 18, 'cntNotes', 'M', 0, NULL),
  (6, 19, 'cntFinExported', 'D', 0, NULL);

-- Employee
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (7, 1, 'empId', 'A', 0, NULL),
  (7, 2, 'empName', 'S', 50, NULL),
  (7, 3, 'empLogin', 'S', 30, NULL),
  (7, 4, 'empPassword', 'S', 128, NULL),
  (7, 5, 'empSecuritySid', 'N', 0, NULL),
  (7, 6, 'empIsUser', 'B', 0, '0'),
  (7, 7, 'empIsGroomer', 'B', 0, '0'),
  (7, 8, 'empIsExEmployee', 'B', 0, '0'),
  (7, 9, 'empAddress1', 'S', 100, NULL),
  (7, 10, 'empAddress2', 'S', 100, NULL),
  (7, 11, 'empCityLid', 'N', 0, NULL),
  (7, 12, 'empRegion', 'S', 50, NULL),
  (7, 13, 'empStateLid', 'N', 0, NULL),
  (7, 14, 'empPostcode', 'S', 50, NULL),
  (7, 15, 'empPhone', 'S', 30, NULL),
  (7, 16, 'empMphone', 'S', 30, NULL),
  (7, 17, 'empEmail', 'S', 100, NULL),
  (7, 18, 'empNotes', 'M', 0, NULL);

-- Appointment
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (8, 1, 'aptId', 'A', 0, NULL),
  (8, 2, 'aptPetId', 'N', 0, NULL),
  (8, 3, 'aptDate', 'D', 0, NULL),
  (8, 4, 'aptTime', 'D', 0, NULL),
  (8, 5, 'aptEstDuration', 'D', 0, NULL),
  (8, 6, 'aptGroomerId', 'N', 0, NULL),
  (8, 7, 'aptStatusSid', 'N', 0, '1'),
  (8, 8, 'aptPickupRequired', 'B', 0, '0'),
  (8, 9, 'aptDeliveryRequired', 'B', 0, '0'),
  (8, 10, 'aptReminder', 'B', 0, '0'),
  (8, 11, 'aptGroomStyleId', 'N', 0, NULL),
  (8, 12, 'aptRecurringAppt', 'N', 0, NULL),
  (8, 13, 'aptNotes', 'M', 0, NULL),
  (8, 14, 'aptNotesOnInvoice', 'S', 255, NULL),
  (8, 15, 'aptCancelReason', 'S', 100, NULL),
  (8, 16, 'aptServiceTotal', 'C', 0, '0'),
  (8, 17, 'aptServiceTax', 'C', 0, '0'),
  (8, 18, 'aptServiceTax2', 'C', 0, '0'),
  (8, 19, 'aptDiscount', 'C', 0, '0'),
  (8, 20, 'aptSubTotal', 'C', 0, '0'),
  (8, 21, 'aptTax', 'C', 0, '0'),
  (8, 22, 'aptTax2', 'C', 0, '0'),
  (8, 23, 'aptTotalCost', 'C', 0, '0'),
  (8, 24, 'aptInvoiceId', 'N', 0, NULL),
  (8, 25, 'aptDateAdded', 'D', 0, NULL),
  (8, 26, 'aptUserAdded', 'N', 0, NULL),
  (8, 27, 'aptDateEdited', 'D', 0, NULL),
  (8, 28, 'aptUserEdited', 'N', 0, NULL);

-- AppointmentServices
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (9, 1, 'apsId', 'A', 0, NULL),
  (9, 2, 'apsApptId', 'N', 0, NULL),
  (9, 3, 'apsServiceLid', 'N', 0, NULL),
  (9, 4, 'apsRateTypeSid', 'N', 0, NULL),
  (9, 5, 'apsRate', 'C', 0, '0'),
  (9, 6, 'apsTimeTaken', 'T', 5, NULL),
  (9, 7, 'apsSubTotal', 'C', 0, '0'),
  (9, 8, 'apsTaxRate', 'C', 0, '0'),
  (9, 9, 'apsTax', 'C', 0, '0'),
  (9, 10, 'apsTaxRate2', 'C', 0, '0'),
  (9, 11, 'apsTax2', 'C', 0, '0'),
  (9, 12, 'apsTotal', 'C', 0, '0'),
  (9, 13, 'apsCompoundTax2', 'B', 0, '0');

-- RecurringAppointment
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (10, 1, 'rapId', 'A', 0, NULL),
  (10, 2, 'rapActive', 'B', 0, '0'),
  (10, 3, 'rapIntervalNbr', 'N', 0, NULL),
  (10, 4, 'rapIntervalPeriod', 'N', 0, NULL),
  (10, 5, 'rapNextDue', 'D', 0, NULL);

-- EmployeeUnavailTimes
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (11, 1, 'eutId', 'A', 0, NULL),
  (11, 2, 'eutEmployeeId', 'N', 0, NULL),
  (11, 3, 'eutDate', 'D', 0, NULL),
  (11, 4, 'eutStartTime', 'T', 5, NULL),
  (11, 5, 'eutEndTime', 'T', 5, NULL),
  (11, 6, 'eutNotes', 'S', 255, NULL);

-- CalendarDay
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (12, 1, 'dayDate', 'D', 0, NULL),
  (12, 2, 'dayIsHoliday', 'B', 0, '0'),
  (12, 3, 'dayNotes', 'S', 255, NULL);

-- Invoice
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (13, 1, 'invId', 'A', 0, NULL),
  (13, 2, 'invNbr', 'N', 0, NULL),
  (13, 3, 'invCustId', 'N', 0, NULL),
  (13, 4, 'invDate', 'D', 0, NULL),
  (13, 5, 'invSubTotal', 'C', 0, '0'),
  (13, 6, 'invTax', 'C', 0, '0'),
  (13, 7, 'invTax2', 'C', 0, '0'),
  (13, 8, 'invTotal', 'C', 0, '0'),
  (13, 9, 'invHasPrinted', 'B', 0, '0'),
  (13, 10, 'invFinExported', 'D', 0, NULL);

-- InvoiceProducts
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (14, 1, 'ipdId', 'A', 0, NULL),
  (14, 2, 'ipdInvId', 'N', 0, NULL),
  (14, 3, 'ipdProductId', 'N', 0, NULL),
  (14, 4, 'ipdQuantity', 'N', 0, NULL),
  (14, 5, 'ipdRetail', 'C', 0, '0'),
  (14, 6, 'ipdTotal', 'C', 0, '0'),
  (14, 7, 'ipdTaxRate', 'C', 0, '0'),
  (14, 8, 'ipdTax', 'C', 0, '0'),
  (14, 9, 'ipdTaxRate2', 'C', 0, '0'),
  (14, 10, 'ipdTax2', 'C', 0, '0'),
  (14, 11, 'ipdCompoundTax2', 'B', 0, '0');

-- Product
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (15, 1, 'prdId', 'A', 0, NULL),
  (15, 2, 'prdDescr', 'S', 100, NULL),
  (15, 3, 'prdSerialNbr', 'S', 50, NULL),
  (15, 4, 'prdRetail', 'C', 0, NULL),
  (15, 5, 'prdCost', 'C', 0, NULL),
  (15, 6, 'prdOnHand', 'N', 0, '0'),
  (15, 7, 'prdNbrSold', 'N', 0, '0'),
  (15, 8, 'prdReorderLevel', 'N', 0, NULL),
  (15, 9, 'prdUseInventory', 'B', 0, '0'),
  (15, 10, 'prdUseTax1', 'B', 0, '0'),
  (15, 11, 'prdUseTax2', 'B', 0, '0'),
  (15, 12, 'prdObsolete', 'B', 0, '0'),
  (15, 13, 'prdVendorCid', 'N', 0, NULL),
  (15, 14, 'prdFinExported', 'D', 0, NULL);

-- Service
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (16, 1, 'srvId', 'A', 0, NULL),
  (16, 2, 'srvDescr', 'S', 100, NULL),
  (16, 3, 'srvChargeTypeSid', 'N', 0, NULL),
  (16, 4, 'srvRate', 'C', 0, NULL),
  (16, 5, 'srvUseTax1', 'B', 0, '0'),
  (16, 6, 'srvUseTax2', 'B', 0, '0'),
  (16, 7, 'srvObsolete', 'B', 0, '0'),
  (16, 8, 'srvFinExported', 'D', 0, NULL);

-- ListValues
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (17, 1, 'lstId', 'A', 0, NULL),
  (17, 2, 'lstTypeId', 'N', 0, NULL),
  (17, 3, 'lstValue', 'S', 100, NULL),
  (17, 4, 'lstText2', 'S', 50, NULL),
  (17, 5, 'lstText3', 'S', 50, NULL),
  (17, 6, 'lstText4', 'S', 50, NULL),
  (17, 7, 'lstSubsetOf', 'N', 0, NULL),
  (17, 8, 'lstIsSystem', 'B', 0, '0');

-- SystemValues
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (18, 1, 'svlTypeId', 'N', 0, NULL),
  (18, 2, 'svlId', 'N', 0, NULL),
  (18, 3, 'svlValue', 'S', 100, NULL);

-- AlertTypes
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (19, 1, 'attKey', 'A', 0, NULL),
  (19, 2, 'attId', 'N', 0, NULL),
  (19, 3, 'attMethodId', 'N', 0, NULL),
  (19, 4, 'attDescr', 'S', 100, NULL),
  (19, 5, 'attActive', 'B', 0, '0'),
  (19, 6, 'attIntervalNbr', 'N', 0, NULL),
  (19, 7, 'attIntervalPeriod', 'N', 0, NULL),
  (19, 8, 'attCutoffNbr', 'N', 0, NULL),
  (19, 9, 'attCutoffPeriod', 'N', 0, NULL),
  (19, 10, 'attDateChecked', 'D', 0, NULL),
  (19, 11, 'attDateCheckedTo', 'D', 0, NULL),
  (19, 12, 'attDefaultAction', 'N', 0, NULL);

-- Alert
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (20, 1, 'altId', 'A', 0, NULL),
  (20, 2, 'altTypeSid', 'N', 0, NULL),
  (20, 3, 'altMethodSid', 'N', 0, NULL),
  (20, 4, 'altDateRaised', 'D', 0, NULL),
  (20, 5, 'altNbrItems', 'N', 0, NULL),
  (20, 6, 'altStartDate', 'D', 0, NULL),
  (20, 7, 'altEndDate', 'D', 0, NULL),
  (20, 8, 'altStatusSid', 'N', 0, NULL),
  (20, 9, 'altStatusDate', 'D', 0, NULL),
  (20, 10, 'altStatusUser', 'N', 0, NULL);

-- Letters
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (21, 1, 'letId', 'A', 0, NULL),
  (21, 2, 'letTypeId', 'N', 0, NULL),
  (21, 3, 'letName', 'S', 50, NULL),
  (21, 4, 'letEmailSubject', 'S', 255, NULL),
  (21, 5, 'letText', 'M', 0, NULL);

-- Params
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (22, 1, 'lprId', 'A', 0, NULL),
  (22, 2, 'lprName', 'S', 50, NULL),
  (22, 3, 'lprFieldName', 'S', 50, NULL),
  (22, 4, 'lprSampleValue', 'S', 100, NULL);

-- LetterParams
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (23, 1, 'ltpId', 'A', 0, NULL),
  (23, 2, 'ltpTypeId', 'N', 0, NULL),
  (23, 3, 'ltpParamId', 'N', 0, NULL);

-- LetterPrint
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (24, 1, 'lprId', 'A', 0, NULL),
  (24, 2, 'lprUserId', 'N', 0, NULL),
  (24, 3, 'lprCustId', 'N', 0, NULL),
  (24, 4, 'lprPetId', 'N', 0, NULL),
  (24, 5, 'lprText', 'M', 0, NULL);

-- SystemLog
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (25, 1, 'logId', 'A', 0, NULL),
  (25, 2, 'logDate', 'D', 0, NULL),
  (25, 3, 'logEmpId', 'N', 0, NULL),
  (25, 4, 'logTypeId', 'N', 0, NULL),
  (25, 5, 'logMessage', 'S', 100, NULL);

-- ErrorLog
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (26, 1, 'errId', 'A', 0, NULL),
  (26, 2, 'errDate', 'D', 0, NULL),
  (26, 3, 'errUserId', 'N', 0, NULL),
  (26, 4, 'errVersion', 'S', 50, NULL),
  (26, 5, 'errCode', 'S', 20, NULL),
  (26, 6, 'errDescr', 'M', 0, NULL),
  (26, 7, 'errSource', 'S', 255, NULL),
  (26, 8, 'errModule', 'S', 255, NULL),
  (26, 9, 'errFunction', 'S', 255, NULL);

-- SystemOptions
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (27, 1, 'sopId', 'N', 0, NULL),
  (27, 2, 'sopDbVersion', 'S', 10, NULL),
  (27, 3, 'sopEdition', 'S', 3, NULL),
  (27, 4, 'sopCountrySid', 'N', 0, '210'),
  (27, 5, 'sopCompanyName', 'S', 50, NULL),
  (27, 6, 'sopAddress1', 'S', 100, NULL),
  (27, 7, 'sopAddress2', 'S', 100, NULL),
  (27, 8, 'sopCityLid', 'N', 0, NULL),
  (27, 9, 'sopRegion', 'S', 50, NULL),
  (27, 10, 'sopStateLid', 'N', 0, NULL),
  (27, 11, 'sopPostcode', 'S', 50, NULL),
  (27, 12, 'sopPhone', 'S', 30, NULL),
  (27, 13, 'sopEmail', 'S', 100, NULL),
  (27, 14, 'sopHasDisplayed', 'B', 0, '0'),
  (27, 15, 'sopNextInvoiceNbr', 'N', 0, '1'),
  (27, 16, 'sopWorkStartTime', 'T', 5, '''08:00'''),
  (27, 17, 'sopWorkEndTime', 'T', 5, '''18:00'''),
  (27, 18, 'sopWorkMonday', 'B', 0, '-1'),
  (27, 19, 'sopWorkTuesday', 'B', 0, '-1'),
  (27, 20, 'sopWorkWednesday', 'B', 0, '-1'),
  (27, 21, 'sopWorkThursday', 'B', 0, '-1'),
  (27, 22, 'sopWorkFriday', 'B', 0, '-1'),
  (27, 23, 'sopWorkSaturday', 'B', 0, '-1'),
  (27, 24, 'sopWorkSunday', 'B', 0, '0'),
  (27, 25, 'sopMaxAppts', 'N', 0, '10'),
  (27, 26, 'sopApptTimeSlots', 'N', 0, '15'),
  (27, 27, 'sopDefaultApptDuration', 'T', 5, '''01:00'''),
  (27, 28, 'sopDefaultEmpUnavailable', 'T', 5, '''01:00'''),
  (27, 29, 'sopDefaultChargeTypeSid', 'N', 0, '1'),
  (27, 30, 'sopDefaultContactMethodSid', 'N', 0, '2'),
  (27, 31, 'sopUseAlerts', 'B', 0, '-1'),
  (27, 32, 'sopSetPastApptsNoShows', 'B', 0, '-1'),
  (27, 33, 'sopRecurringFutureNbr', 'N', 0, '3'),
  (27, 34, 'sopRecurringFuturePeriod', 'N', 0, '3'),
  (27, 35, 'sopPaperSize', 'N', 0, '2'),
  (27, 36, 'sopTimeFormatSid', 'N', 0, '1'),
  (27, 37, 'sopLastBackup', 'D', 0, NULL),
  (27, 38, 'sopBackupPath', 'S', 100, NULL),
  (27, 39, 'sopUseAutoBackup', 'B', 0, '-1'),
  (27, 40, 'sopLastAutoBackup', 'D', 0, '''2000-01-01 00:00:00'''),
  (27, 41, 'sopAutoBackupNbr', 'N', 0, '1'),
  (27, 42, 'sopAutoBackupPeriod', 'N', 0, '2'),
  (27, 43, 'sopAutoBackupKeepNbr', 'N', 0, '2'),
  (27, 44, 'sopAutoBackupKeepPeriod', 'N', 0, '3'),
  (27, 45, 'sopTaxRuleTypeSid', 'N', 0, '1'),
  (27, 46, 'sopUseTax1', 'B', 0, '-1'),
  (27, 47, 'sopTax1Name', 'S', 50, '''Sales Tax'''),
  (27, 48, 'sopTax1ServicesRate', 'C', 0, '0'),
  (27, 49, 'sopTax1ProductsRate', 'C', 0, '0'),
  (27, 50, 'sopUseTax2', 'B', 0, '0'),
  (27, 51, 'sopTax2Name', 'S', 50, NULL),
  (27, 52, 'sopTax2ServicesRate', 'C', 0, '0'),
  (27, 53, 'sopTax2ProductsRate', 'C', 0, '0'),
  (27, 54, 'sopTax2Compound', 'B', 0, '0');

-- UserOptions
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (28, 1, 'optUserId', 'N', 0, NULL),
  (28, 2, 'optConfirmNewToSearch', 'B', 0, '-1'),
  (28, 3, 'optConfirmSearchToNew', 'B', 0, '-1'),
  (28, 4, 'optConfirmDeletes', 'B', 0, '-1'),
  (28, 5, 'optReadOnlyColour', 'L', 0, '14737632'),
  (28, 6, 'optCurrentColour', 'L', 0, '12648447'),
  (28, 7, 'optStartupLoadCustomer', 'B', 0, '0'),
  (28, 8, 'optStartupLoadCalendar', 'B', 0, '0'),
  (28, 9, 'optStartupBulkEntry', 'B', 0, '0'),
  (28, 10, 'optCustomerFormStartMode', 'N', 0, '1'),
  (28, 11, 'optProductFormStartMode', 'N', 0, '1'),
  (28, 12, 'optContactFormStartMode', 'N', 0, '1'),
  (28, 13, 'optEmployeeFormStartMode', 'N', 0, '1'),
  (28, 14, 'optCalendarView', 'N', 0, '1'),
  (28, 15, 'optCalendarDisplay', 'N', 0, '2'),
  (28, 16, 'optCalendarTimeSlotMins', 'N', 0, '15'),
  (28, 17, 'optAlertViewType', 'N', 0, '0'),
  (28, 18, 'optAlertViewStatus', 'N', 0, '0'),
  (28, 19, 'optAlertViewMethod', 'N', 0, '0'),
  (28, 20, 'optConnectInternet', 'B', 0, '0'),
  (28, 21, 'optDisconnectInternet', 'B', 0, '0'),
  (28, 22, 'optInternetDSN', 'S', 50, NULL),
  (28, 23, 'optEmailName', 'S', 100, '''YOUR NAME'''),
  (28, 24, 'optEmailAddress', 'S', 100, NULL),
  (28, 25, 'optEmailSMTP', 'S', 100, NULL),
  (28, 26, 'optEmailSMTPPort', 'S', 10, '''25'''),
  (28, 27, 'optEmailUserName', 'S', 100, NULL),
  (28, 28, 'optEmailPassword', 'S', 100, NULL);

-- RunTypes
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (29, 1, 'rtpId', 'A', 0, NULL),
  (29, 2, 'rtpDescr', 'S', 50, NULL);

-- Run
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (30, 1, 'runId', 'A', 0, NULL),
  (30, 2, 'runNbr', 'N', 0, NULL),
  (30, 3, 'runTypeId', 'N', 0, NULL),
  (30, 4, 'runUnavailable', 'B', 0, '0');

-- PetBDaysTemp
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (31, 1, 'petId', 'N', 0, NULL),
  (31, 2, 'petCustId', 'N', 0, NULL),
  (31, 3, 'petName', 'S', 50, NULL),
  (31, 4, 'petDOB', 'D', 0, NULL),
  (31, 5, 'BDay', 'N', 0, NULL),
  (31, 6, 'BMonth', 'S', 3, NULL),
  (31, 7, 'BMonthLong', 'S', 20, NULL),
  (31, 8, 'BYear', 'N', 0, NULL),
  (31, 9, 'PetAgeAtBD', 'N', 0, NULL),
  (31, 10, 'BDThisYear', 'D', 0, NULL),
  (31, 11, 'BDNextYear', 'D', 0, NULL);

-- vwBusinessAddress
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (32, 1, 'sopId', 'N', 0, NULL),
  (32, 2, 'sopCompanyName', 'S', 50, NULL),
  (32, 3, 'sopAddressMultiLine', 'S', 0, NULL),
  (32, 4, 'sopPhone', 'S', 30, NULL),
  (32, 5, 'sopEmail', 'S', 100, NULL);

-- vwContactAddress
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (33, 1, 'cntId', 'N', 0, NULL),
  (33, 2, 'cntAddressMultiLine', 'S', 0, NULL);

-- vwCustAddress
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (34, 1, 'cstId', 'N', 0, NULL),
  (34, 2, 'cstLastFirstName', 'S', 0, NULL),
  (34, 3, 'cstFirstLastName', 'S', 0, NULL),
  (34, 4, 'cstAddressMultiLine', 'S', 0, NULL),
  (34, 5, 'WorkPhone', 'S', 30, NULL);

-- vwEmployeeAddress
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (35, 1, 'empId', 'N', 0, NULL),
  (35, 2, 'empName', 'S', 50, NULL),
  (35, 3, 'empAddressMultiLine', 'S', 0, NULL);

-- vwApptTimes
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (36, 1, 'aptId', 'N', 0, NULL),
  (36, 2, 'aptType', 'S', 0, NULL),
  (36, 3, 'aptDate', 'D', 0, NULL),
  (36, 4, 'aptEmployeeId', 'N', 0, NULL),
  (36, 5, 'aptStartTime', 'S', 0, NULL),
  (36, 6, 'aptEndTime', 'S', 0, NULL);

-- qGroomersWorksheet
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (37, 1, 'aptId', 'N', 0, NULL),
  (37, 2, 'aptDate', 'D', 0, NULL),
  (37, 3, 'aptTime', 'D', 0, NULL),
  (37, 4, 'aptEstDuration', 'D', 0, NULL),
  (37, 5, 'aptStatusSid', 'N', 0, NULL),
  (37, 6, 'aptPickupRequired', 'B', 0, NULL),
  (37, 7, 'aptDeliveryRequired', 'B', 0, NULL),
  (37, 8, 'aptNotes', 'M', 0, NULL),
  (37, 9, 'GroomerName', 'S', 50, NULL),
  (37, 10, 'cstId', 'N', 0, NULL),
  (37, 11, 'CustName', 'S', 0, NULL),
  (37, 12, 'cstAddressMultiLine', 'S', 0, NULL),
  (37, 13, 'cstHphone', 'S', 30, NULL),
  (37, 14, 'cstWphone', 'S', 30, NULL),
  (37, 15, 'cstAphone', 'S', 30, NULL),
  (37, 16, 'cstMapRef', 'S', 20, NULL),
  (37, 17, 'petId', 'N', 0, NULL),
  (37, 18, 'petName', 'S', 50, NULL),
  (37, 19, 'PetType', 'S', 100, NULL),
  (37, 20, 'Breed', 'S', 100, NULL),
  (37, 21, 'petDOB', 'D', 0, NULL),
  (37, 22, 'petGroomAlert', 'B', 0, NULL),
  (37, 23, 'petNotes', 'M', 0, NULL),
  (37, 24, 'GroomStyle', 'S', 50, NULL),
  (37, 25, 'GroomNotes', 'M', 0, NULL),
  (37, 26, 'ServiceName', 'S', 100, NULL),
  (37, 27, 'apsTimeTaken', 'T', 5, NULL);

-- qApptList
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (38, 1, 'aptId', 'N', 0, NULL),
  (38, 2, 'aptDate', 'D', 0, NULL),
  (38, 3, 'aptTime', 'D', 0, NULL),
  (38, 4, 'aptEstDuration', 'D', 0, NULL),
  (38, 5, 'aptStatusSid', 'N', 0, NULL),
  (38, 6, 'StatusName', 'S', 100, NULL),
  (38, 7, 'GroomerName', 'S', 50, NULL),
  (38, 8, 'cstId', 'N', 0, NULL),
  (38, 9, 'CustName', 'S', 0, NULL),
  (38, 10, 'cstHphone', 'S', 30, NULL),
  (38, 11, 'petId', 'N', 0, NULL),
  (38, 12, 'petName', 'S', 50, NULL),
  (38, 13, 'PetType', 'S', 100, NULL),
  (38, 14, 'aptTotalCost', 'C', 0, NULL),
  (38, 15, 'aptNotes', 'M', 0, NULL);

-- vwCustPet
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (39, 1, 'cstId', 'N', 0, NULL),
  (39, 2, 'cstTitleLid', 'N', 0, NULL),
  (39, 3, 'cstFName', 'S', 50, NULL),
  (39, 4, 'cstLName', 'S', 50, NULL),
  (39, 5, 'cstInitials', 'S', 10, NULL),
  (39, 6, 'cstAddress1', 'S', 100, NULL),
  (39, 7, 'cstAddress2', 'S', 100, NULL),
  (39, 8, 'cstCityLid', 'N', 0, NULL),
  (39, 9, 'cstRegion', 'S', 50, NULL),
  (39, 10, 'cstStateLid', 'N', 0, NULL),
  (39, 11, 'cstPostcode', 'S', 50, NULL),
  (39, 12, 'cstHphone', 'S', 30, NULL),
  (39, 13, 'cstWphone', 'S', 30, NULL),
  (39, 14, 'cstAphone', 'S', 30, NULL),
  (39, 15, 'cstAltPerson', 'S', 50, NULL),
  (39, 16, 'cstEmail', 'S', 100, NULL),
  (39, 17, 'cstMapRef', 'S', 20, NULL),
  (39, 18, 'cstNotes', 'M', 0, NULL),
  (39, 19, 'cstReminders', 'B', 0, NULL),
  (39, 20, 'cstRemindTypeSid', 'N', 0, NULL),
  (39, 21, 'cstIsInactive', 'B', 0, NULL),
  (39, 22, 'cstFinExported', 'D', 0, NULL),
  (39, 23, 'petId', 'N', 0, NULL),
  (39, 24, 'petCustId', 'N', 0, NULL),
  (39, 25, 'petName', 'S', 50, NULL),
  (39, 26, 'petTypeLid', 'N', 0, NULL),
  (39, 27, 'petBreedLid', 'N', 0, NULL),
  (39, 28, 'petDOB', 'D', 0, NULL),
  (39, 29, 'petDOBApprox', 'B', 0, NULL),
  (39, 30, 'petDeceased', 'B', 0, NULL),
  (39, 31, 'petGroomAlert', 'B', 0, NULL),
  (39, 32, 'petPhotoFilename', 'S', 150, NULL),
  (39, 33, 'petNotes', 'M', 0, NULL);

-- vwCustPetGroom
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (40, 1, 'cstId', 'N', 0, NULL),
  (40, 2, 'cstTitleLid', 'N', 0, NULL),
  (40, 3, 'cstFName', 'S', 50, NULL),
  (40, 4, 'cstLName', 'S', 50, NULL),
  (40, 5, 'cstInitials', 'S', 10, NULL),
  (40, 6, 'cstAddress1', 'S', 100, NULL),
  (40, 7, 'cstAddress2', 'S', 100, NULL),
  (40, 8, 'cstCityLid', 'N', 0, NULL),
  (40, 9, 'cstRegion', 'S', 50, NULL),
  (40, 10, 'cstStateLid', 'N', 0, NULL),
  (40, 11, 'cstPostcode', 'S', 50, NULL),
  (40, 12, 'cstHphone', 'S', 30, NULL),
  (40, 13, 'cstWphone', 'S', 30, NULL),
  (40, 14, 'cstAphone', 'S', 30, NULL),
  (40, 15, 'cstAltPerson', 'S', 50, NULL),
  (40, 16, 'cstEmail', 'S', 100, NULL),
  (40, 17, 'cstMapRef', 'S', 20, NULL),
  (40, 18, 'cstNotes', 'M', 0, NULL),
  (40, 19, 'cstReminders', 'B', 0, NULL),
  (40, 20, 'cstRemindTypeSid', 'N', 0, NULL),
  (40, 21, 'cstIsInactive', 'B', 0, NULL),
  (40, 22, 'cstFinExported', 'D', 0, NULL),
  (40, 23, 'petId', 'N', 0, NULL),
  (40, 24, 'petCustId', 'N', 0, NULL),
  (40, 25, 'petName', 'S', 50, NULL),
  (40, 26, 'petTypeLid', 'N', 0, NULL),
  (40, 27, 'petBreedLid', 'N', 0, NULL),
  (40, 28, 'petDOB', 'D', 0, NULL),
  (40, 29, 'petDOBApprox', 'B', 0, NULL),
  (40, 30, 'petDeceased', 'B', 0, NULL),
  (40, 31, 'petGroomAlert', 'B', 0, NULL),
  (40, 32, 'petPhotoFilename', 'S', 150, NULL),
  (40, 33, 'petNotes', 'M', 0, NULL),
  (40, 34, 'pgrId', 'N', 0, NULL),
  (40, 35, 'pgrPetId', 'N', 0, NULL),
  (40, 36, 'pgrName', 'S', 50, NULL),
  (40, 37, 'pgrNotes', 'M', 0, NULL);

-- vwCustAppt
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (41, 1, 'cstId', 'N', 0, NULL),
  (41, 2, 'cstTitleLid', 'N', 0, NULL),
  (41, 3, 'cstFName', 'S', 50, NULL),
  (41, 4, 'cstLName', 'S', 50, NULL),
  (41, 5, 'cstInitials', 'S', 10, NULL),
  (41, 6, 'cstAddress1', 'S', 100, NULL),
  (41, 7, 'cstAddress2', 'S', 100, NULL),
  (41, 8, 'cstCityLid', 'N', 0, NULL),
  (41, 9, 'cstRegion', 'S', 50, NULL),
  (41, 10, 'cstStateLid', 'N', 0, NULL),
  (41, 11, 'cstPostcode', 'S', 50, NULL),
  (41, 12, 'cstHphone', 'S', 30, NULL),
  (41, 13, 'cstWphone', 'S', 30, NULL),
  (41, 14, 'cstAphone', 'S', 30, NULL),
  (41, 15, 'cstAltPerson', 'S', 50, NULL),
  (41, 16, 'cstEmail', 'S', 100, NULL),
  (41, 17, 'cstMapRef', 'S', 20, NULL),
  (41, 18, 'cstNotes', 'M', 0, NULL),
  (41, 19, 'cstReminders', 'B', 0, NULL),
  (41, 20, 'cstRemindTypeSid', 'N', 0, NULL),
  (41, 21, 'cstIsInactive', 'B', 0, NULL),
  (41, 22, 'cstFinExported', 'D', 0, NULL),
  (41, 23, 'petId', 'N', 0, NULL),
  (41, 24, 'petCustId', 'N', 0, NULL),
  (41, 25, 'petName', 'S', 50, NULL),
  (41, 26, 'petTypeLid', 'N', 0, NULL),
  (41, 27, 'petBreedLid', 'N', 0, NULL),
  (41, 28, 'petDOB', 'D', 0, NULL),
  (41, 29, 'petDOBApprox', 'B', 0, NULL),
  (41, 30, 'petDeceased', 'B', 0, NULL),
  (41, 31, 'petGroomAlert', 'B', 0, NULL),
  (41, 32, 'petPhotoFilename', 'S', 150, NULL),
  (41, 33, 'petNotes', 'M', 0, NULL),
  (41, 34, 'aptId', 'N', 0, NULL),
  (41, 35, 'aptPetId', 'N', 0, NULL),
  (41, 36, 'aptDate', 'D', 0, NULL),
  (41, 37, 'aptTime', 'D', 0, NULL),
  (41, 38, 'aptEstDuration', 'D', 0, NULL),
  (41, 39, 'aptGroomerId', 'N', 0, NULL),
  (41, 40, 'aptStatusSid', 'N', 0, NULL),
  (41, 41, 'aptPickupRequired', 'B', 0, NULL),
  (41, 42, 'aptDeliveryRequired', 'B', 0, NULL),
  (41, 43, 'aptReminder', 'B', 0, NULL),
  (41, 44, 'aptGroomStyleId', 'N', 0, NULL),
  (41, 45, 'aptRecurringAppt', 'N', 0, NULL),
  (41, 46, 'aptNotes', 'M', 0, NULL),
  (41, 47, 'aptNotesOnInvoice', 'S', 255, NULL),
  (41, 48, 'aptCancelReason', 'S', 100, NULL),
  (41, 49, 'aptServiceTotal', 'C', 0, NULL),
  (41, 50, 'aptServiceTax', 'C', 0, NULL),
  (41, 51, 'aptServiceTax2', 'C', 0, NULL),
  (41, 52, 'aptDiscount', 'C', 0, NULL),
  (41, 53, 'aptSubTotal', 'C', 0, NULL),
  (41, 54, 'aptTax', 'C', 0, NULL),
  (41, 55, 'aptTax2', 'C', 0, NULL),
  (41, 56, 'aptTotalCost', 'C', 0, NULL),
  (41, 57, 'aptInvoiceId', 'N', 0, NULL),
  (41, 58, 'aptDateAdded', 'D', 0, NULL),
  (41, 59, 'aptUserAdded', 'N', 0, NULL),
  (41, 60, 'aptDateEdited', 'D', 0, NULL),
  (41, 61, 'aptUserEdited', 'N', 0, NULL);

-- vwCustInvoice
INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES
  (42, 1, 'cstId', 'N', 0, NULL),
  (42, 2, 'cstTitleLid', 'N', 0, NULL),
  (42, 3, 'cstFName', 'S', 50, NULL),
  (42, 4, 'cstLName', 'S', 50, NULL),
  (42, 5, 'cstInitials', 'S', 10, NULL),
  (42, 6, 'cstAddress1', 'S', 100, NULL),
  (42, 7, 'cstAddress2', 'S', 100, NULL),
  (42, 8, 'cstCityLid', 'N', 0, NULL),
  (42, 9, 'cstRegion', 'S', 50, NULL),
  (42, 10, 'cstStateLid', 'N', 0, NULL),
  (42, 11, 'cstPostcode', 'S', 50, NULL),
  (42, 12, 'cstHphone', 'S', 30, NULL),
  (42, 13, 'cstWphone', 'S', 30, NULL),
  (42, 14, 'cstAphone', 'S', 30, NULL),
  (42, 15, 'cstAltPerson', 'S', 50, NULL),
  (42, 16, 'cstEmail', 'S', 100, NULL),
  (42, 17, 'cstMapRef', 'S', 20, NULL),
  (42, 18, 'cstNotes', 'M', 0, NULL),
  (42, 19, 'cstReminders', 'B', 0, NULL),
  (42, 20, 'cstRemindTypeSid', 'N', 0, NULL),
  (42, 21, 'cstIsInactive', 'B', 0, NULL),
  (42, 22, 'cstFinExported', 'D', 0, NULL),
  (42, 23, 'invId', 'N', 0, NULL),
  (42, 24, 'invNbr', 'N', 0, NULL),
  (42, 25, 'invCustId', 'N', 0, NULL),
  (42, 26, 'invDate', 'D', 0, NULL),
  (42, 27, 'invSubTotal', 'C', 0, NULL),
  (42, 28, 'invTax', 'C', 0, NULL),
  (42, 29, 'invTax2', 'C', 0, NULL),
  (42, 30, 'invTotal', 'C', 0, NULL),
  (42, 31, 'invHasPrinted', 'B', 0, NULL),
  (42, 32, 'invFinExported', 'D', 0, NULL);
