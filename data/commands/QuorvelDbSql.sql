-- The named commands of QuorvelDbSql over the application database.
--
-- Format: see cmnDbExecute.h. Values bind by position: the first value to the
-- first "?" (or to "?1" where a command numbers its markers), and so on.
-- Dates bind as database date text 'YYYY-MM-DD HH:MM:SS' and compare as text;
-- yes/no values bind as -1 and 0. now(), today(), format(), timevalue(),
-- dateadd(), datediff(), cint() and round_even() are the SQL functions that
-- every connection of the program registers.
--
-- Texts join with "||", so a NULL part makes the whole text NULL; where NULL
-- parts must count as empty text they are wrapped in ifnull().

-- System tables and generic operations ------------------------------------

-- @command g_GetLoginPassword
-- @param emp text(30)
SELECT Employee.empId, Employee.empName, Employee.empPassword, Employee.empSecuritySid, Employee.empIsUser,
    SystemValues.svlValue, empIsExEmployee
FROM Employee, SystemValues
WHERE Employee.empSecuritySid = SystemValues.svlId AND (Employee.empLogin = ?) AND svlTypeId = 2;

-- @command g_CheckUserOptionExists
-- @param UserId int
SELECT optUserId FROM UserOptions WHERE optUserId = ?;

-- @command g_CreateDefaultUserOptions
-- @param UserId int
INSERT INTO UserOptions (optUserId) VALUES (?);

-- @command g_SelectUserOptions
-- @param UserId int
SELECT UserOptions.* FROM UserOptions WHERE optUserId = ?;

-- @command g_SelectSystemConfig
SELECT SystemOptions.* FROM SystemOptions;

-- @command g_CheckSystemOptions
SELECT sopHasDisplayed FROM SystemOptions;

-- The list values the program relies on by id: the pet types Dog and Cat,
-- which the calendar colours. Run once on a database that gains the flag.
-- @command g_SetSystemListValues
UPDATE ListValues SET lstIsSystem = -1 WHERE lstTypeId = 2 AND lstId IN (8, 9);

-- @command g_InsertDataList
-- @param TypeId int
-- @param Value text(100)
INSERT INTO ListValues (lstTypeId, lstValue) VALUES (?, ?);

-- The time of insertion is always the row's date; no caller value reaches it.
-- @command g_InsertErrorLog
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
INSERT INTO ErrorLog (errDate, errUserId, errVersion, errCode, errDescr, errSource, errModule, errFunction)
VALUES (now(), ?, ?, ?, ?, ?, ?, ?);

-- @command g_SelectErrorLog
SELECT ErrorLog.errId, ErrorLog.errDate, ifnull(errUserId, '') || ' - ' || ifnull(Employee.empLogin, '') AS UserName,
    errVersion, errCode, errDescr, errSource, errModule, errFunction
FROM ErrorLog LEFT OUTER JOIN Employee ON ErrorLog.errUserId = Employee.empId
ORDER BY errId;

-- @command g_DeleteOldErrorLogs
-- @param ErrDate timestamp
DELETE FROM ErrorLog WHERE errDate < ?;

-- @command g_GetDatabaseVersion
SELECT * FROM SystemOptions;

-- @command g_UpdateDatabaseVersionNumber
-- @param dbversion text(10)
UPDATE SystemOptions SET sopDbVersion = ?;

-- @command SetTaxDefaults
-- @param 1 text(50)
-- @param 2 money
-- @param 3 money
-- @param 4 bool
-- @param 5 text(50)
-- @param 6 money
-- @param 7 money
-- @param 8 int
UPDATE SystemOptions SET sopTax1Name = ?, sopTax1ProductsRate = ?, sopTax1ServicesRate = ?, sopUseTax2 = ?,
    sopTax2Name = ?, sopTax2ProductsRate = ?, sopTax2ServicesRate = ?, sopTaxRuleTypeSid = ?;

-- List commands: the key first, the text second ---------------------------

-- @command g_SelectListValues
-- @param typ int
SELECT lstId, lstValue, lstText2, lstText3, lstText4 FROM ListValues WHERE lstTypeId = ? ORDER BY lstValue COLLATE DESK;

-- @command g_SelectListValuesBySubset
-- @param TypeId int
-- @param Subset int
SELECT lstId, lstValue FROM ListValues WHERE lstTypeId = ? AND lstSubsetOf = ? ORDER BY lstValue COLLATE DESK;

-- @command g_SelectSystemValues
-- @param TypeId int
SELECT svlId, svlValue FROM SystemValues WHERE svlTypeId = ? ORDER BY svlValue COLLATE DESK;

-- The contact methods a customer is reminded by, and the default one: e-mail,
-- phone and post; method 4 is the backup reminder's own.
-- @command g_SelectCustomerContactMethods
SELECT svlId, svlValue FROM SystemValues WHERE svlTypeId = 10 AND svlId BETWEEN 1 AND 3
ORDER BY svlValue COLLATE DESK;

-- @command g_SelectSystemUsers
SELECT empId, empName FROM Employee WHERE empIsUser = -1 ORDER BY empName COLLATE DESK;

-- A city without state or zip gives a NULL text.
-- @command ListSuburbs
-- @param TypeId int
SELECT lstId, lstValue || ' - ' || lstText2 || ' (' || lstText3 || ')' AS TheSuburb
FROM ListValues WHERE lstTypeId = ? ORDER BY lstValue COLLATE DESK, lstText2 COLLATE DESK;

-- @command ListGroomers
SELECT empId, empName FROM Employee WHERE empIsGroomer = -1 AND empIsExEmployee = 0 ORDER BY empName COLLATE DESK;

-- @command ListContactsWithPhone
-- @param TypeId int
SELECT cntId,
    cntCompany || CASE WHEN cntPhone IS NOT NULL AND length(cntPhone) > 0 THEN '   (Ph. ' || cntPhone || ')' ELSE '' END AS NameAndPhone
FROM Contact WHERE cntTypeSid = ? ORDER BY cntCompany COLLATE DESK;

-- The second column has no alias; callers read it by position. The names come
-- again as the last columns, the order's keys: a read kept by the catalogue is
-- sorted by it from them, without the engine's sort.
-- @command ListCustomers
SELECT cstId, cstLName || CASE WHEN cstFName IS NULL THEN '' ELSE ', ' || cstFName END, cstLName, cstFName
FROM Customer ORDER BY cstLName COLLATE DESK, cstFName COLLATE DESK;

-- @command ListCustomersActive
SELECT cstId, cstLName || CASE WHEN cstFName IS NULL THEN '' ELSE ', ' || cstFName END, cstLName, cstFName
FROM Customer WHERE cstIsInactive = 0 ORDER BY cstLName COLLATE DESK, cstFName COLLATE DESK;

-- @command ListCustomersCurrentPets
-- @param id int
SELECT Pet.petId, Pet.petName FROM Customer, Pet
WHERE Customer.cstId = Pet.petCustId AND petDeceased = 0 AND cstId = ?;

-- @command SelectPetsGroomTypes
-- @param pet int
SELECT pgrId, pgrName FROM PetGroom WHERE pgrPetId = ? ORDER BY pgrName COLLATE DESK;

-- @command ListProducts
SELECT prdId, prdDescr FROM Product WHERE prdObsolete = 0 ORDER BY prdDescr COLLATE DESK;

-- @command ListServices
SELECT srvId, srvDescr FROM Service WHERE srvObsolete = 0 ORDER BY srvDescr COLLATE DESK;

-- @command SelectLettersByType
-- @param typ int
SELECT letId, letName FROM Letters WHERE letTypeId = ?;

-- @command ListLettersByType
-- @param typ int
SELECT letId, letName FROM Letters WHERE letTypeId = ? ORDER BY letName COLLATE DESK;

-- @command b_SelectRunTypes
SELECT rtpId, rtpDescr FROM RunTypes ORDER BY rtpDescr COLLATE DESK;

-- @command b_SelectRuns
-- @param ID1 int
-- @param id2 int
SELECT runId, runNbr FROM Run WHERE runTypeId BETWEEN ? AND ? AND runUnavailable <> -1 ORDER BY runNbr;

-- Delete checks: the number of records that still depend on the given key ----

-- @command CountCustomersPrintedInvoices
-- @param CustId int
SELECT COUNT(invId) FROM Invoice WHERE invCustId = ? AND invHasPrinted = -1;

-- @command CountCustomersCompletedAppts
-- @param CustId int
SELECT COUNT(aptId) FROM Appointment, Pet
WHERE Appointment.aptPetId = Pet.petId AND Pet.petCustId = ? AND Appointment.aptStatusSid = 2;

-- @command CountPetsCompletedAppts
-- @param PetId int
SELECT COUNT(aptId) FROM Appointment WHERE Appointment.aptPetId = ? AND Appointment.aptStatusSid = 2;

-- The printed or exported invoices that hold the pet's appointments: a delete
-- would change what they say.
-- @command CountPetsPrintedOrExportedInvoices
-- @param PetId int
SELECT COUNT(invId) FROM Invoice
WHERE invId IN (SELECT aptInvoiceId FROM Appointment WHERE aptPetId = ?)
    AND (invHasPrinted = -1 OR invFinExported IS NOT NULL);

-- The customer's own printed or exported invoices and those that hold its pets'
-- appointments.
-- @command CountCustomersPrintedOrExportedInvoices
-- @param CustId int
-- @param CustIdAgain int
SELECT COUNT(invId) FROM Invoice
WHERE (invHasPrinted = -1 OR invFinExported IS NOT NULL)
    AND (invCustId = ? OR invId IN (SELECT aptInvoiceId FROM Appointment, Pet
                                    WHERE Appointment.aptPetId = Pet.petId AND Pet.petCustId = ?));

-- The appointment's invoice when it is printed or exported (0 or 1).
-- @command CountApptsPrintedOrExportedInvoices
-- @param ApptId int
SELECT COUNT(invId) FROM Invoice
WHERE invId = (SELECT aptInvoiceId FROM Appointment WHERE aptId = ?)
    AND (invHasPrinted = -1 OR invFinExported IS NOT NULL);

-- @command CountEmployeesAppts
-- @param emp int
SELECT COUNT(aptId) FROM Appointment WHERE Appointment.aptGroomerId = ?;

-- @command CountInvoicesAppts
-- @param inv int
SELECT COUNT(aptId) FROM Appointment WHERE aptInvoiceId = ?;

-- @command CountInvoicesProducts
-- @param inv int
SELECT COUNT(ipdInvId) FROM InvoiceProducts WHERE ipdInvId = ?;

-- @command CountProductsInvoices
-- @param ProdId int
SELECT COUNT(ipdInvId) FROM InvoiceProducts WHERE ipdProductId = ?;

-- What still uses a list value or a business contact, one kind per command, so
-- that a delete can name it. The key is read once and used in each count.
-- @command CountListValueCustomers
-- @param lstId int
WITH k(id) AS (SELECT ?)
SELECT COUNT(*) FROM Customer, k WHERE k.id IN (cstTitleLid, cstCityLid, cstStateLid);

-- @command CountListValuePets
-- @param lstId int
WITH k(id) AS (SELECT ?)
SELECT (SELECT COUNT(*) FROM Pet, k WHERE k.id IN (petTypeLid, petBreedLid))
     + (SELECT COUNT(*) FROM PetVaccinations, k WHERE pvcVaccLid = k.id);

-- @command CountListValueAddresses
-- @param lstId int
WITH k(id) AS (SELECT ?)
SELECT (SELECT COUNT(*) FROM Contact, k WHERE k.id IN (cntTitleLid, cntCityLid, cntStateLid))
     + (SELECT COUNT(*) FROM Employee, k WHERE k.id IN (empCityLid, empStateLid))
     + (SELECT COUNT(*) FROM SystemOptions, k WHERE k.id IN (sopCityLid, sopStateLid));

-- @command CountListValueListValues
-- @param lstId int
WITH k(id) AS (SELECT ?)
SELECT COUNT(*) FROM ListValues, k
WHERE lstSubsetOf = k.id OR (lstTypeId = 17 AND lstText2 = CAST(k.id AS TEXT));

-- @command CountContactProducts
-- @param cntId int
SELECT COUNT(*) FROM Product WHERE prdVendorCid = ?;

-- @command CountServicesAppts
-- @param svc int
SELECT COUNT(apsId) FROM AppointmentServices WHERE apsServiceLid = ?;

-- Appointments and calendar days ------------------------------------------

-- Statuses 1, 2 and 4; appointments without a groomer are kept (outer join). The
-- calendar places them by aptGroomerId: two groomers may share a name.
-- @command SelectDaysAppts
-- @param dt text(15)
SELECT Appointment.aptId, Customer.cstId, Pet.petId, Employee.empName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) AS CustName,
    Pet.petName, Pet.petTypeLid, Appointment.aptTime, Appointment.aptEstDuration, Appointment.aptStatusSid,
    Appointment.aptGroomStyleId, cstMapRef, ListValues.lstValue AS CityName, petGroomAlert, Appointment.aptGroomerId
FROM Customer
    INNER JOIN Pet ON Customer.cstId = Pet.petCustId
    INNER JOIN Appointment ON Pet.petId = Appointment.aptPetId
    LEFT JOIN Employee ON Appointment.aptGroomerId = Employee.empId
    LEFT JOIN ListValues ON ListValues.lstId = Customer.cstCityLid
WHERE Appointment.aptStatusSid IN (1, 2, 4) AND Appointment.aptDate = ?
ORDER BY Employee.empName COLLATE DESK, Appointment.aptTime;

-- @command SelectWeeksAppts
-- @param fr text(15)
-- @param to text(15)
SELECT aptId, aptDate, cstId, petId, empName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) AS CustName,
    Pet.petName, Pet.petTypeLid, Appointment.aptTime, aptEstDuration, Appointment.aptStatusSid, aptGroomStyleId,
    cstMapRef, ListValues.lstValue AS CityName, petGroomAlert
FROM Customer
    INNER JOIN Pet ON Customer.cstId = Pet.petCustId
    INNER JOIN Appointment ON Pet.petId = Appointment.aptPetId
    LEFT OUTER JOIN Employee ON Appointment.aptGroomerId = Employee.empId
    LEFT JOIN ListValues ON ListValues.lstId = Customer.cstCityLid
WHERE Appointment.aptDate BETWEEN ? AND ? AND aptStatusSid IN (1, 2, 4)
ORDER BY aptDate, aptTime;

-- The dates of a month (year, month) with booked or completed appointments. The
-- month is turned into a range of dates so that the date index serves it; each
-- value is bound once, by position.
-- @command SelectMonthsApptDays
-- @param yr int
-- @param mth int
SELECT DISTINCT aptDate FROM (SELECT printf('%04d-%02d-01', ?, ?) AS monthStart) AS m, Appointment
WHERE aptDate >= m.monthStart || ' 00:00:00' AND aptDate < date(m.monthStart, '+1 month')
    AND aptStatusSid IN (1, 2)
ORDER BY aptDate;

-- @command SelectDaysUnavailTimes
-- @param dt text(15)
SELECT EmployeeUnavailTimes.eutId, EmployeeUnavailTimes.eutDate, EmployeeUnavailTimes.eutEmployeeId, Employee.empName,
    EmployeeUnavailTimes.eutStartTime, EmployeeUnavailTimes.eutEndTime, eutNotes
FROM EmployeeUnavailTimes LEFT OUTER JOIN Employee ON EmployeeUnavailTimes.eutEmployeeId = Employee.empId
WHERE eutDate = ?
ORDER BY empName COLLATE DESK, eutStartTime;

-- @command SelectWeeksUnavailTimes
-- @param fr text(15)
-- @param to text(15)
SELECT EmployeeUnavailTimes.eutId, EmployeeUnavailTimes.eutDate, EmployeeUnavailTimes.eutEmployeeId, Employee.empName,
    EmployeeUnavailTimes.eutStartTime, EmployeeUnavailTimes.eutEndTime, eutNotes
FROM EmployeeUnavailTimes LEFT OUTER JOIN Employee ON EmployeeUnavailTimes.eutEmployeeId = Employee.empId
WHERE eutDate BETWEEN ? AND ?
ORDER BY eutDate, eutStartTime;

-- @command DeleteEmployeeUnavailTime
-- @param eutId int
DELETE FROM EmployeeUnavailTimes WHERE eutId = ?;

-- The rows of the groomer's day that clash with the new range: a start or an
-- end strictly inside it, or a row covering it. Ranges that only touch do not
-- clash. The last value ("A" or "U" and the key) leaves out the record being
-- edited. Times compare as full date-times: a range whose end is earlier than
-- its start runs past midnight into the next day, so the groomer's day before
-- is looked at as well. The groomer and the date are bound in the view's own
-- WHERE (the date given again for that), so the (date, groomer) indexes find
-- the two days' rows instead of the whole view being built. A moment is kept as
-- a whole number, the day (-1, 0 or 1 from the date asked) times a million plus
-- the seconds of its time, so no date is read or written per row. The wanted
-- range is worked out once (constant subqueries); OFFSET 0 keeps each row's
-- times read once, in their own step, instead of again at every comparison.
-- @command CheckTimeNotOverlapping
-- @param dte text(15)
-- @param s1 text(15)
-- @param e1 text(15)
-- @param grm int
-- @param dteAgain text(15)
-- @param dteOnceMore text(15)
-- @param key text(15)
WITH wanted AS NOT MATERIALIZED (
    SELECT ? AS theDate, timeseconds(?) AS s1, timeseconds(?) AS e1),
taken AS (
    SELECT aptId, aptType, aptDate, aptEmployeeId, aptStartTime, aptEndTime,
        CASE WHEN aptDate = (SELECT theDate FROM wanted) THEN 0 ELSE -1000000 END AS dayAt,
        timeseconds(aptStartTime) AS st, timeseconds(aptEndTime) AS et,
        (SELECT s1 FROM wanted) AS wantedStart,
        (SELECT CASE WHEN e1 < s1 THEN 1000000 + e1 ELSE e1 END FROM wanted) AS wantedEnd
    FROM vwApptTimes
    WHERE aptEmployeeId = ? AND aptDate IN (?, date(?, '-1 day') || ' 00:00:00')
    LIMIT -1 OFFSET 0),
moments AS (
    SELECT aptId, aptType, aptDate, aptEmployeeId, aptStartTime, aptEndTime, wantedStart, wantedEnd,
        dayAt + st AS startAt, dayAt + et + CASE WHEN et < st THEN 1000000 ELSE 0 END AS endAt
    FROM taken)
SELECT aptId, aptType, aptDate, aptEmployeeId, aptStartTime, aptEndTime
FROM moments
WHERE ((startAt > wantedStart AND startAt < wantedEnd)
        OR (endAt > wantedStart AND endAt < wantedEnd)
        OR (startAt <= wantedStart AND endAt >= wantedEnd))
    AND aptType || CAST(aptId AS TEXT) <> ?
ORDER BY aptType, aptDate, startAt, aptId;

-- @command UpdateApptStatus
-- @param StatusSid int
-- @param AptId int
UPDATE Appointment SET aptStatusSid = ? WHERE aptId = ?;

-- @command DeleteAppt
-- @param AptId int
DELETE FROM Appointment WHERE aptId = ?;

-- @command GetApptDetails
-- @param id int
SELECT Appointment.aptDate, RecurringAppointment.rapId, RecurringAppointment.rapActive, Appointment.aptInvoiceId,
    Appointment.aptStatusSid
FROM Appointment LEFT OUTER JOIN RecurringAppointment ON Appointment.aptRecurringAppt = RecurringAppointment.rapId
WHERE aptId = ?;

-- @command SetRecurringApptInactive
-- @param id int
UPDATE RecurringAppointment SET rapActive = 0 WHERE rapId = ?;

-- @command DeleteApptAllServices
-- @param id int
DELETE FROM AppointmentServices WHERE apsApptId = ?;

-- @command CountGroomersApptsForDay
-- @param GroomId int
-- @param ApptDate atext(15)
SELECT COUNT(aptId) FROM Appointment WHERE aptGroomerId = ? AND aptStatusSid IN (1, 2) AND aptDate = ?;

-- @command CountPastFutureAppts
SELECT COUNT(aptId) FROM Appointment WHERE aptDate < today() AND aptStatusSid = 1;

-- @command SetPastFutureApptsNoShows
UPDATE Appointment SET aptStatusSid = 4 WHERE aptDate < today() AND aptStatusSid = 1;

-- @command GetCalendarDay
-- @param dy text(15)
SELECT dayIsHoliday, dayNotes FROM CalendarDay WHERE dayDate = ?;

-- The calendar days from the first to the last date, both included, by date: what
-- GetCalendarDay gives for each of them, in one read.
-- @command SelectCalendarDays
-- @param fr text(15)
-- @param to text(15)
SELECT dayDate, dayIsHoliday, dayNotes FROM CalendarDay WHERE dayDate BETWEEN ? AND ? ORDER BY dayDate;

-- @command AddCalendarDay
-- @param dy text(15)
-- @param hol bool
-- @param not atext(255)
INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES (?, ?, ?);

-- @command DeleteCalendarDay
-- @param dy text(15)
DELETE FROM CalendarDay WHERE dayDate = ?;

-- @command UpdateCalendarDefaults
-- @param v int
-- @param d int
-- @param t int
-- @param u int
UPDATE UserOptions SET optCalendarView = ?, optCalendarDisplay = ?, optCalendarTimeSlotMins = ? WHERE optUserId = ?;

-- @command GetServiceInfo
-- @param 1 int
SELECT srvUseTax1, srvUseTax2, srvChargeTypeSid, srvRate FROM Service WHERE srvId = ?;

-- Service lines of an appointment -----------------------------------------

-- @command DeleteApptService
-- @param apt int
-- @param svc int
DELETE FROM AppointmentServices WHERE (apsApptId = ?) AND (apsServiceLid = ?);

-- @command AddServiceToAppt
-- @param id int
-- @param sv int
-- @param ch int
-- @param rt money
-- @param tm text(5)
-- @param st money
-- @param tr1 money
-- @param t1 money
-- @param tr2 money
-- @param t2 money
-- @param ct bool
-- @param tt money
INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal,
    apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsCompoundTax2, apsTotal)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);

-- @command GetApptServiceTotal
-- @param id int
SELECT SUM(apsTotal) AS ApptTotal, SUM(apsTax) AS ApptTax1, SUM(apsTax2) AS ApptTax2
FROM AppointmentServices WHERE apsApptId = ?;

-- @command RemoveServiceFromAppt
-- @param id int
DELETE FROM AppointmentServices WHERE (apsId = ?);

-- @command SelectApptsServices
-- @param id int
SELECT AppointmentServices.apsId, AppointmentServices.apsServiceLid, srvDescr, format(apsRate, 'Currency') AS Rate,
    format(apsTotal, 'Currency') AS LineTotal, format(apsTax, 'Currency') AS Tax, apsSubTotal, apsRateTypeSid,
    format(apsTax2, 'Currency') AS Tax2, apsTimeTaken
FROM AppointmentServices, Service
WHERE AppointmentServices.apsServiceLid = srvId AND apsApptId = ?
ORDER BY srvDescr COLLATE DESK;

-- Recurring appointments --------------------------------------------------

-- UpdateRecurringAppt takes this text without its last character and appends
-- the series key: the text must end in its one marker, and rapId stay first.
-- @command GetRecurringAppt
-- @param id int
SELECT rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, rapNextDue FROM RecurringAppointment WHERE rapId = ?

-- Each active series due up to the date, with its latest appointment (one row
-- for each appointment on the series' greatest date). Driven from the due
-- series, so the appointments are reached through the series index.
-- @command SelectDueRecurringAppts
-- @param due text(15)
SELECT Appointment.aptId, Appointment.aptDate, Appointment.aptTime, Appointment.aptGroomerId,
    RecurringAppointment.rapId, RecurringAppointment.rapIntervalNbr, RecurringAppointment.rapIntervalPeriod,
    RecurringAppointment.rapNextDue
FROM RecurringAppointment INNER JOIN Appointment ON RecurringAppointment.rapId = Appointment.aptRecurringAppt
WHERE Appointment.aptDate = (SELECT max(a.aptDate) FROM Appointment a WHERE a.aptRecurringAppt = RecurringAppointment.rapId)
    AND RecurringAppointment.rapActive = -1 AND rapNextDue <= ?;

-- Read by position, Monday first.
-- @command SelectWorkDayStatus
SELECT sopWorkMonday, sopWorkTuesday, sopWorkWednesday, sopWorkThursday, sopWorkFriday, sopWorkSaturday, sopWorkSunday
FROM SystemOptions;

-- The copy carries both taxes of the pattern, so its totals match the service
-- lines copied with it.
-- @command CreateApptFromRecurring
-- @param dt text(15)
-- @param gr int
-- @param ap int
INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptGroomerId, aptEstDuration, aptPickupRequired, aptDeliveryRequired,
    aptReminder, aptStatusSid, aptDateAdded, aptUserAdded, aptNotesOnInvoice, aptGroomStyleId, aptRecurringAppt,
    aptDiscount, aptSubTotal, aptTax, aptTax2, aptTotalCost, aptServiceTotal, aptServiceTax, aptServiceTax2)
SELECT aptPetId, ?, aptTime, ?, aptEstDuration, aptPickupRequired, aptDeliveryRequired,
    aptReminder, 1, now(), 1, aptNotesOnInvoice, aptGroomStyleId, aptRecurringAppt,
    aptDiscount, aptSubTotal, aptTax, aptTax2, aptTotalCost, aptServiceTotal, aptServiceTax, aptServiceTax2
FROM Appointment WHERE aptId = ?;

-- @command GetNewRecurApptId
-- @param dte text(15)
-- @param rec int
SELECT MAX(aptId) FROM Appointment WHERE aptDate = ? AND aptRecurringAppt = ?;

-- @command CreateApptServicesFromRecurring
-- @param new int
-- @param old int
INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal,
    apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsCompoundTax2, apsTotal)
SELECT ?, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal,
    apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsCompoundTax2, apsTotal
FROM AppointmentServices WHERE apsApptId = ?;

-- @command SetRecurringApptNextDue
-- @param due text(15)
-- @param id int
UPDATE RecurringAppointment SET rapNextDue = ? WHERE rapId = ?;

-- The future of a series is its booked appointments after the date that are on
-- no invoice: completed, cancelled, no-show and invoiced ones are history, which
-- counting, deleting, re-dating and refreshing a series leave as they are.
-- @command CountFutureRecurringAppts
-- @param recur int
-- @param dte text(15)
SELECT COUNT(*) FROM Appointment
WHERE aptRecurringAppt = ? AND aptDate > ? AND aptStatusSid = 1 AND aptInvoiceId IS NULL;

-- @command DeleteFutureRecurringAppts
-- @param id int
-- @param dt text(15)
DELETE FROM Appointment WHERE aptRecurringAppt = ? AND aptDate > ? AND aptStatusSid = 1 AND aptInvoiceId IS NULL;

-- @command DeleteFutureRecurringApptServices
-- @param id int
-- @param dt text(15)
DELETE FROM AppointmentServices
WHERE apsApptId IN (SELECT aptId FROM Appointment
    WHERE aptRecurringAppt = ? AND aptDate > ? AND aptStatusSid = 1 AND aptInvoiceId IS NULL);

-- @command GetFutureRecurringAppts
-- @param id int
-- @param dte text(15)
SELECT aptDate, aptId FROM Appointment
WHERE (aptRecurringAppt = ?) AND (aptDate > ?) AND aptStatusSid = 1 AND aptInvoiceId IS NULL
ORDER BY aptDate;

-- @command SetFutureRecurringApptDate
-- @param dte text(15)
-- @param id int
UPDATE Appointment SET aptDate = ? WHERE aptId = ?;

-- Every booked, uninvoiced appointment of the master's series dated after the
-- master takes its details, both taxes included.
-- @command UpdateFutureRecurringApptDetails
-- @param id int
UPDATE Appointment AS a SET aptPetId = b.aptPetId, aptTime = b.aptTime, aptGroomerId = b.aptGroomerId,
    aptEstDuration = b.aptEstDuration, aptPickupRequired = b.aptPickupRequired,
    aptDeliveryRequired = b.aptDeliveryRequired, aptReminder = b.aptReminder, aptDiscount = b.aptDiscount,
    aptSubTotal = b.aptSubTotal, aptTax = b.aptTax, aptTax2 = b.aptTax2, aptTotalCost = b.aptTotalCost,
    aptNotes = b.aptNotes, aptNotesOnInvoice = b.aptNotesOnInvoice, aptGroomStyleId = b.aptGroomStyleId,
    aptDateEdited = now(), aptUserEdited = 1, aptServiceTotal = b.aptServiceTotal, aptServiceTax = b.aptServiceTax,
    aptServiceTax2 = b.aptServiceTax2
FROM Appointment AS b
WHERE b.aptId = ? AND a.aptRecurringAppt = b.aptRecurringAppt AND a.aptDate > b.aptDate
    AND a.aptStatusSid = 1 AND a.aptInvoiceId IS NULL;

-- The first value is the appointment that receives the copies, the second the master.
-- @command AddServicesToFutureRecurAppt
-- @param old int
-- @param new int
INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal,
    apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsCompoundTax2, apsTotal)
SELECT ? AS Expr1, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal,
    apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsCompoundTax2, apsTotal
FROM AppointmentServices WHERE apsApptId = ?;

-- Invoices, invoice lines and products ------------------------------------

-- The first column is empty: the tick mark of the dialog.
-- @command SelectCustomersUnpaidAppts
-- @param cst int
SELECT '' AS Selected, Appointment.aptId, Appointment.aptDate, Pet.petName,
    format(Appointment.aptTotalCost, 'Currency') AS TotalCost
FROM Appointment, Pet
WHERE Appointment.aptPetId = Pet.petId AND aptInvoiceId IS NULL AND petCustId = ?
ORDER BY Appointment.aptDate, Pet.petName COLLATE DESK;

-- The invoice key comes as text; the integer column compares it as a number.
-- @command SelectInvoicesAppts
-- @param unnamed text(510)
SELECT Appointment.aptId, Appointment.aptDate, Pet.petName, format(Appointment.aptTotalCost, 'Currency') AS TotalCost
FROM Appointment, Pet
WHERE Appointment.aptPetId = Pet.petId AND aptInvoiceId = ?
ORDER BY Appointment.aptDate, Pet.petName COLLATE DESK;

-- @command AddApptToInvoice
-- @param InvId int
-- @param ApptId int
UPDATE Appointment SET aptInvoiceId = ? WHERE aptId = ?;

-- @command RemoveApptFromInvoice
-- @param ApptId int
UPDATE Appointment SET aptInvoiceId = NULL WHERE aptId = ?;

-- @command SumInvoicesAppts
-- @param id int
SELECT SUM(aptTotalCost) AS InvSum, SUM(aptSubTotal) AS InvSubSum, SUM(aptTax) AS InvTax1Sum, SUM(aptTax2) AS InvTax2Sum
FROM Appointment WHERE aptInvoiceId = ?;

-- @command SumInvoicesProducts
-- @param id int
SELECT SUM(ipdTotal) AS InvSum, SUM(ipdQuantity * ipdRetail) AS InvSubSum, SUM(ipdTax) AS InvTax1Sum, SUM(ipdTax2) AS InvTax2Sum
FROM InvoiceProducts WHERE ipdInvId = ?;

-- What an invoice's lines tell of the tax rule they were made under
-- (invoice_lines): its bookings (their amounts), their service lines (the
-- rule) and its product lines, each as it stores its total, its amount as
-- priced and its two taxes.
-- @command SelectInvoiceLines
-- @param id int
WITH inv(id) AS (SELECT ?)
SELECT invoice_lines(LineTotal, LineSubTotal, LineTax1, LineTax2, LinePart) AS InvLines FROM (
    SELECT aptTotalCost AS LineTotal, aptSubTotal AS LineSubTotal, aptTax AS LineTax1, aptTax2 AS LineTax2,
        'booking' AS LinePart
    FROM Appointment WHERE aptInvoiceId = (SELECT id FROM inv)
    UNION ALL
    SELECT apsTotal, apsSubTotal, apsTax, apsTax2, 'service'
    FROM Appointment INNER JOIN AppointmentServices ON apsApptId = aptId WHERE aptInvoiceId = (SELECT id FROM inv)
    UNION ALL
    SELECT ipdTotal, ipdQuantity * ipdRetail, ipdTax, ipdTax2, 'product'
    FROM InvoiceProducts WHERE ipdInvId = (SELECT id FROM inv));

-- @command UpdateInvoiceTotal
-- @param 1 money
-- @param 2 money
-- @param 3 money
-- @param 4 money
-- @param 5 int
UPDATE Invoice SET invTotal = ?, invSubTotal = ?, invTax = ?, invTax2 = ? WHERE invId = ?;

-- An invoice's figures as stored.
-- @command GetStoredInvoiceTotal
-- @param id int
SELECT invTotal, invSubTotal, invTax, invTax2 FROM Invoice WHERE invId = ?;

-- @command GetNextInvoiceNbr
SELECT sopNextInvoiceNbr FROM SystemOptions;

-- @command SetNextInvoiceNbr
UPDATE SystemOptions SET sopNextInvoiceNbr = sopNextInvoiceNbr + 1;

-- @command SelectInvoicesProducts
-- @param unnamed text(510)
SELECT ipdId, Product.prdId, Product.prdDescr, InvoiceProducts.ipdQuantity, ipdRetail,
    format(ipdTotal, 'Currency') AS TotalCost, ipdTaxRate, ipdTax
FROM Product, InvoiceProducts
WHERE Product.prdId = InvoiceProducts.ipdProductId AND ipdInvId = ?
ORDER BY prdDescr COLLATE DESK;

-- @command GetProductInfo
-- @param id int
SELECT prdRetail, prdUseInventory, prdUseTax1, prdUseTax2 FROM Product WHERE prdId = ?;

-- @command AddProductToInvoice
-- @param 1 int
-- @param 2 int
-- @param 3 int
-- @param 4 money
-- @param 5 money
-- @param 6 money
-- @param 7 money
-- @param 8 money
-- @param 9 money
-- @param 10 bool
INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal, ipdTaxRate, ipdTax,
    ipdTaxRate2, ipdTax2, ipdCompoundTax2)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);

-- @command UpdateProductInventory
-- @param Sold int
-- @param OnHand int
-- @param Prod int
UPDATE Product SET prdNbrSold = prdNbrSold + ?, prdOnHand = prdOnHand - ? WHERE prdId = ?;

-- @command RemoveProductFromInvoice
-- @param ipdId int
DELETE FROM InvoiceProducts WHERE ipdId = ?;

-- @command GetProductInfoFromSerial
-- @param ser text(50)
SELECT prdId, prdRetail, prdObsolete FROM Product WHERE prdSerialNbr = ?;

-- Accounting export: "New" reads and stamps the rows never exported, "All" every row.

-- @command ExportCustomersNew
SELECT Customer.cstId, Customer.cstInitials, vwCustAddress.cstLastFirstName, vwCustAddress.cstFirstLastName,
    vwCustAddress.cstAddressMultiLine, Customer.cstHphone, Customer.cstAphone, Customer.cstAltPerson,
    Customer.cstEmail, Customer.cstNotes, ListValues.lstValue AS Title, Customer.cstFName, Customer.cstLName,
    vwCustAddress.WorkPhone
FROM vwCustAddress
    INNER JOIN Customer ON vwCustAddress.cstId = Customer.cstId
    LEFT OUTER JOIN ListValues ON Customer.cstTitleLid = ListValues.lstId
WHERE cstFinExported IS NULL;

-- @command ExportCustomersAll
SELECT Customer.cstId, Customer.cstInitials, vwCustAddress.cstLastFirstName, vwCustAddress.cstFirstLastName,
    vwCustAddress.cstAddressMultiLine, Customer.cstHphone, Customer.cstAphone, Customer.cstAltPerson,
    Customer.cstEmail, Customer.cstNotes, ListValues.lstValue AS Title, Customer.cstFName, Customer.cstLName,
    vwCustAddress.WorkPhone
FROM vwCustAddress
    INNER JOIN Customer ON vwCustAddress.cstId = Customer.cstId
    LEFT OUTER JOIN ListValues ON Customer.cstTitleLid = ListValues.lstId;

-- @command UpdateCustomersExportedNew
UPDATE Customer SET cstFinExported = now() WHERE cstFinExported IS NULL;

-- @command UpdateCustomersExportedAll
UPDATE Customer SET cstFinExported = now();

-- @command ExportProductsNew
SELECT Product.prdDescr, Product.prdId, Product.prdOnHand, Product.prdRetail, Product.prdCost, Product.prdUseTax1,
    Contact.cntCompany
FROM Product LEFT OUTER JOIN Contact ON Product.prdVendorCid = Contact.cntId
WHERE prdFinExported IS NULL;

-- @command ExportProductsAll
SELECT Product.prdDescr, Product.prdId, Product.prdOnHand, Product.prdRetail, Product.prdCost, Product.prdUseTax1,
    Contact.cntCompany
FROM Product LEFT OUTER JOIN Contact ON Product.prdVendorCid = Contact.cntId;

-- @command UpdateProductsExportedNew
UPDATE Product SET prdFinExported = now() WHERE prdFinExported IS NULL;

-- @command UpdateProductsExportedAll
UPDATE Product SET prdFinExported = now();

-- @command ExportServicesNew
SELECT srvDescr, srvId, srvRate, srvUseTax1 FROM Service WHERE srvFinExported IS NULL;

-- @command ExportServicesAll
SELECT srvDescr, srvId, srvRate, srvUseTax1 FROM Service;

-- @command UpdateServicesExportedNew
UPDATE Service SET srvFinExported = now() WHERE srvFinExported IS NULL;

-- @command UpdateServicesExportedAll
UPDATE Service SET srvFinExported = now();

-- Vendors are the contacts of kind 1.
-- @command ExportVendorsNew
SELECT Contact.cntCompany, Contact.cntId, vwContactAddress.cntAddressMultiLine, ListValues.lstValue AS Title,
    Contact.cntFName, Contact.cntLName, Contact.cntPhone, Contact.cntMphone, Contact.cntFax, Contact.cntEmail
FROM Contact
    INNER JOIN vwContactAddress ON Contact.cntId = vwContactAddress.cntId
    LEFT OUTER JOIN ListValues ON ListValues.lstId = Contact.cntTitleLid
WHERE cntTypeSid = 1 AND cntFinExported IS NULL;

-- @command ExportVendorsAll
SELECT Contact.cntCompany, Contact.cntId, vwContactAddress.cntAddressMultiLine, ListValues.lstValue AS Title,
    Contact.cntFName, Contact.cntLName, Contact.cntPhone, Contact.cntMphone, Contact.cntFax, Contact.cntEmail
FROM Contact
    INNER JOIN vwContactAddress ON Contact.cntId = vwContactAddress.cntId
    LEFT OUTER JOIN ListValues ON ListValues.lstId = Contact.cntTitleLid
WHERE cntTypeSid = 1;

-- @command UpdateVendorsExportedNew
UPDATE Contact SET cntFinExported = now() WHERE cntFinExported IS NULL AND cntTypeSid = 1;

-- @command UpdateVendorsExportedAll
UPDATE Contact SET cntFinExported = now() WHERE cntTypeSid = 1;

-- Invoices with a zero total are never exported nor stamped. The one options row
-- joins every invoice. The sub-total, with the total and taxes, and what its
-- lines tell (ExportInvoiceLines) tell the tax rule the invoice was made under.
-- By invoice, as ExportInvoiceLines gives their lines.
-- @command ExportInvoicesNew
SELECT vwCustAddress.cstLastFirstName, Invoice.invDate, Invoice.invTotal, Invoice.invTax, Invoice.invTax2,
    vwCustAddress.cstAddressMultiLine, Invoice.invId, sopTax1Name, sopTax1ServicesRate, sopTax2Name,
    sopTax2ServicesRate, Invoice.invNbr, Invoice.invSubTotal
FROM Invoice, vwCustAddress, SystemOptions
WHERE Invoice.invCustId = vwCustAddress.cstId AND Invoice.invFinExported IS NULL AND invTotal <> 0
ORDER BY Invoice.invId;

-- @command ExportInvoicesAll
SELECT vwCustAddress.cstLastFirstName, Invoice.invDate, Invoice.invTotal, invTax, invTax2,
    vwCustAddress.cstAddressMultiLine, Invoice.invId, sopTax1Name, sopTax1ServicesRate, sopTax2Name,
    sopTax2ServicesRate, Invoice.invNbr, Invoice.invSubTotal
FROM Invoice, vwCustAddress, SystemOptions
WHERE Invoice.invCustId = vwCustAddress.cstId AND invTotal <> 0
ORDER BY Invoice.invId;

-- The lines of the invoices the export reads (onlyNew 1: those never
-- exported; 0: all), in one read ordered by invoice as those commands give the
-- invoices. First (LinePart 1) each booking's service lines, with the
-- booking's figures after its discount and the discount, which its lines each
-- take (a booking without lines once, LineId null), by booking and line; then
-- (LinePart 2) the product lines by product. Each line's total, amount as
-- priced and taxes tell the rule it was made under; LineItem is null where its
-- service or product is gone (the line is not written). The invoices lead each
-- part (CROSS JOIN keeps them first), so that each part comes in invoice order
-- by the indexes and the two are merged without sorting all the lines.
-- @command ExportInvoiceLines
-- @param onlyNew int
WITH chosen(onlyNew) AS (SELECT ?)
SELECT Invoice.invId AS LineInvId, 1 AS LinePart, NULL AS LineKey, Appointment.aptId AS LineOrder,
    AppointmentServices.apsId AS LineId, Service.srvId AS LineItem, Service.srvDescr AS LineDescr,
    1 AS LineQuantity, NULL AS LineRetail, AppointmentServices.apsSubTotal AS LineSubTotal,
    AppointmentServices.apsTax AS LineTax1, AppointmentServices.apsTax2 AS LineTax2,
    AppointmentServices.apsTotal AS LineTotal, AppointmentServices.apsTaxRate AS LineTaxRate,
    Appointment.aptId, Appointment.aptTotalCost, Appointment.aptSubTotal, Appointment.aptTax,
    Appointment.aptTax2, Appointment.aptDiscount
FROM Invoice CROSS JOIN Appointment ON Appointment.aptInvoiceId = Invoice.invId
    LEFT JOIN AppointmentServices ON AppointmentServices.apsApptId = Appointment.aptId
    LEFT JOIN Service ON Service.srvId = AppointmentServices.apsServiceLid
WHERE Invoice.invTotal <> 0 AND ((SELECT onlyNew FROM chosen) = 0 OR Invoice.invFinExported IS NULL)
UNION ALL
SELECT Invoice.invId, 2, Product.prdDescr, InvoiceProducts.ipdId, InvoiceProducts.ipdId, Product.prdId,
    Product.prdDescr, InvoiceProducts.ipdQuantity, InvoiceProducts.ipdRetail,
    InvoiceProducts.ipdQuantity * InvoiceProducts.ipdRetail, InvoiceProducts.ipdTax, InvoiceProducts.ipdTax2,
    InvoiceProducts.ipdTotal, InvoiceProducts.ipdTaxRate, NULL, NULL, NULL, NULL, NULL, NULL
FROM Invoice CROSS JOIN InvoiceProducts ON InvoiceProducts.ipdInvId = Invoice.invId
    LEFT JOIN Product ON Product.prdId = InvoiceProducts.ipdProductId
WHERE Invoice.invTotal <> 0 AND ((SELECT onlyNew FROM chosen) = 0 OR Invoice.invFinExported IS NULL)
ORDER BY LineInvId, LinePart, LineKey COLLATE DESK, LineOrder, LineId;

-- Only invoices the export commands return: one whose customer is gone is
-- neither written nor stamped.
-- @command UpdateInvoicesExportedNew
UPDATE Invoice SET invFinExported = now()
WHERE invFinExported IS NULL AND invTotal <> 0 AND invCustId IN (SELECT cstId FROM vwCustAddress);

-- @command UpdateInvoicesExportedAll
UPDATE Invoice SET invFinExported = now() WHERE invTotal <> 0 AND invCustId IN (SELECT cstId FROM vwCustAddress);

-- The stamp of an invoice the export leaves out, read before the area is
-- stamped and put back after it, as the database keeps it.
-- @command GetInvoiceExported
-- @param id int
SELECT invFinExported FROM Invoice WHERE invId = ?;

-- @command SetInvoiceExported
-- @param stamp text(19)
-- @param id int
UPDATE Invoice SET invFinExported = ? WHERE invId = ?;

-- Alert checks ------------------------------------------------------------

-- @command GetAlertsToCheck
-- @param dt text(15)
SELECT attId, attMethodId, attIntervalNbr, attIntervalPeriod, attCutoffNbr, attCutoffPeriod, attDateChecked, attDateCheckedTo
FROM AlertTypes WHERE attActive = -1 AND attDateChecked < ?;

-- @command ClearPetBDaysTemp
DELETE FROM PetBDaysTemp;

-- The pets' birthdays this year and next, for today. The age is the calendar
-- months since the birth month divided by 12, rounded half to even; 29 February
-- becomes 28 February in a year without it.
-- @command PopulatePetBDaysTemp
INSERT INTO PetBDaysTemp (petId, petCustId, petName, petDOB, BDay, BMonth, BMonthLong, BYear, PetAgeAtBD, BDThisYear, BDNextYear)
SELECT Pet.petId, Pet.petCustId, Pet.petName, Pet.petDOB, CAST(substr(petDOB, 9, 2) AS INTEGER),
    format(petDOB, 'mmm'), format(petDOB, 'mmmm'), CAST(substr(petDOB, 1, 4) AS INTEGER),
    cint(datediff('m', petDOB, today()) / 12.0),
    dateadd('yyyy', CAST(substr(today(), 1, 4) AS INTEGER) - CAST(substr(petDOB, 1, 4) AS INTEGER), petDOB),
    dateadd('yyyy', CAST(substr(today(), 1, 4) AS INTEGER) - CAST(substr(petDOB, 1, 4) AS INTEGER) + 1, petDOB)
FROM Pet
WHERE Pet.petDOB IS NOT NULL AND Pet.petDOBApprox = 0 AND Pet.petDeceased = 0;

-- @command CountAlertVaccExpiring
-- @param fr text(15)
-- @param to text(15)
-- @param mt int
SELECT COUNT(PetVaccinations.pvcId) AS AlertCount
FROM Pet, PetVaccinations, Customer, ListValues
WHERE Pet.petId = PetVaccinations.pvcPetId AND Pet.petCustId = Customer.cstId
    AND PetVaccinations.pvcVaccLid = ListValues.lstId AND (Pet.petDeceased = 0) AND (Customer.cstReminders = -1)
    AND (PetVaccinations.pvcDateExpires BETWEEN ? AND ?) AND (Customer.cstRemindTypeSid = ?)
    AND lstText4 = 'True' AND cstIsInactive = 0;

-- @command CountAlertPetBirthday
-- @param fr text(15)
-- @param to text(15)
-- @param fr2 text(15)
-- @param to2 text(15)
-- @param mt int
SELECT COUNT(petId) FROM Customer, PetBDaysTemp
WHERE Customer.cstId = PetBDaysTemp.petCustId AND Customer.cstReminders = -1
    AND (BDThisYear BETWEEN ? AND ? OR BDNextYear BETWEEN ? AND ?) AND Customer.cstRemindTypeSid = ?
    AND cstIsInactive = 0;

-- @command CountAlertApptRemind
-- @param fr text(15)
-- @param to text(15)
-- @param mt int
SELECT COUNT(aptPetId) AS Expr1 FROM Customer, Pet, Appointment
WHERE Customer.cstId = Pet.petCustId AND Pet.petId = Appointment.aptPetId AND Pet.petDeceased = 0
    AND Customer.cstReminders = -1 AND aptReminder = -1 AND (aptDate BETWEEN ? AND ?)
    AND Customer.cstRemindTypeSid = ? AND aptStatusSid = 1 AND cstIsInactive = 0;

-- 1 when the last full backup is dated before the date; 0 also when there was none.
-- @command CountAlertBackupRemind
-- @param dt text(15)
SELECT COUNT(sopLastBackup) FROM SystemOptions WHERE sopLastBackup < ?;

-- @command CheckExistingAlert
-- @param ty int
-- @param mt int
SELECT Alert.* FROM Alert WHERE altTypeSid = ? AND altMethodSid = ? AND altStatusSid = 1;

-- Type, method and date come as text; the integer columns compare them as numbers.
-- @command CheckExistingCompleteCancelledAlert
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
SELECT MAX(altEndDate) FROM Alert WHERE altTypeSid = ? AND altMethodSid = ? AND altEndDate >= ? AND altStatusSid <> 1;

-- @command AddAlert
-- @param typ int
-- @param meth int
-- @param nbr int
-- @param from text(15)
-- @param to text(15)
INSERT INTO Alert (altTypeSid, altMethodSid, altDateRaised, altNbrItems, altStartDate, altEndDate, altStatusSid)
VALUES (?, ?, now(), ?, ?, ?, 1);

-- @command UpdateAlert
-- @param rs text(15)
-- @param nb int
-- @param st text(15)
-- @param to text(15)
-- @param id int
UPDATE Alert SET altDateRaised = ?, altNbrItems = ?, altStartDate = ?, altEndDate = ? WHERE altId = ?;

-- @command UpdateAlertTypeStatus
-- @param to text(15)
-- @param id int
-- @param meth int
UPDATE AlertTypes SET attDateChecked = today(), attDateCheckedTo = ? WHERE attId = ? AND attMethodId = ?;

-- @command CountAlertsAwaitingAction
SELECT COUNT(altId) FROM Alert WHERE altStatusSid = 1;

-- Alerts, their details and letters ---------------------------------------

-- Ranges of type, status and method, each from and to, passed as text. DateRange
-- is the window "start - end", or the end alone when both read the same.
-- @command SelectAlerts
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
-- @param unnamed text(510)
SELECT Alert.altId, format(altDateRaised, 'Short Date') AS DateRaised, Alert.altTypeSid, altMethodSid,
    AlertTypes.attDescr, '' AS ContactPic, Alert.altNbrItems, Alert.altStartDate, Alert.altEndDate,
    CASE WHEN format(altStartDate, 'General Date') <> format(altEndDate, 'General Date')
        THEN format(altStartDate, 'General Date') || ' - ' || format(altEndDate, 'General Date')
        ELSE format(altEndDate, 'General Date') END AS DateRange,
    altStatusSid, svlValue AS StatusName, attDefaultAction
FROM Alert, AlertTypes, SystemValues
WHERE Alert.altTypeSid = AlertTypes.attId AND altMethodSid = attMethodId AND altStatusSid = svlId AND svlTypeId = 9
    AND altTypeSid BETWEEN ? AND ? AND altStatusSid BETWEEN ? AND ? AND altMethodSid BETWEEN ? AND ?
ORDER BY svlValue COLLATE DESK, attDescr COLLATE DESK, altStartDate DESC;

-- @command UpdateAlertStatus
-- @param st int
-- @param us int
-- @param id int
UPDATE Alert SET altStatusSid = ?, altStatusDate = now(), altStatusUser = ? WHERE altId = ?;

-- @command UpdateAlertNbrItems
-- @param items int
-- @param id int
UPDATE Alert SET altNbrItems = ? WHERE altId = ?;

-- @command DeleteOldCancelledAlerts
-- @param dt text(15)
DELETE FROM Alert WHERE altDateRaised < ? AND altStatusSid = 3;

-- @command SelectVaccExpiringDetails
-- @param fr text(15)
-- @param to text(15)
-- @param m1 int
-- @param m2 int
SELECT PetVaccinations.pvcId, Customer.cstLName, Customer.cstFName, Pet.petName, ListValues.lstValue AS VaccName,
    PetVaccinations.pvcDateExpires
FROM Pet, PetVaccinations, Customer, ListValues
WHERE Pet.petId = PetVaccinations.pvcPetId AND Pet.petCustId = Customer.cstId
    AND PetVaccinations.pvcVaccLid = ListValues.lstId AND (Pet.petDeceased = 0) AND (Customer.cstReminders = -1)
    AND (PetVaccinations.pvcDateExpires BETWEEN ? AND ?) AND (Customer.cstRemindTypeSid BETWEEN ? AND ?)
    AND lstText4 = 'True' AND cstIsInactive = 0
ORDER BY pvcDateExpires, cstLName COLLATE DESK;

-- @command SelectVaccExpiringLetterParams
-- @param fr text(15)
-- @param to text(15)
-- @param m1 int
-- @param m2 int
SELECT cstId, cstEmail, ListValues1.lstValue AS cstTitle, Customer.cstLName, Customer.cstFName, petId, Pet.petName,
    ListValues.lstValue AS pvcVacc, PetVaccinations.pvcDateExpires
FROM Pet
    INNER JOIN PetVaccinations ON Pet.petId = PetVaccinations.pvcPetId
    INNER JOIN ListValues ON PetVaccinations.pvcVaccLid = ListValues.lstId
    INNER JOIN Customer ON Pet.petCustId = Customer.cstId
    LEFT JOIN ListValues AS ListValues1 ON Customer.cstTitleLid = ListValues1.lstId
WHERE ((PetVaccinations.pvcDateExpires BETWEEN ? AND ?) AND (Pet.petDeceased = 0) AND (Customer.cstReminders = -1)
        AND (Customer.cstRemindTypeSid BETWEEN ? AND ?))
    AND ListValues.lstText4 = 'True' AND cstIsInactive = 0;

-- @command SelectPetBirthdayDetails
-- @param fr1 text(15)
-- @param to1 text(15)
-- @param fr2 text(15)
-- @param to2 text(15)
-- @param m1 int
-- @param m2 int
SELECT petId, Customer.cstLName, Customer.cstFName, petName, BDay || ' ' || BMonth AS PetBirthday, PetAgeAtBD
FROM PetBDaysTemp, Customer
WHERE petCustId = Customer.cstId AND Customer.cstReminders = -1
    AND (BDThisYear BETWEEN ? AND ? OR BDNextYear BETWEEN ? AND ?) AND (Customer.cstRemindTypeSid BETWEEN ? AND ?)
    AND cstIsInactive = 0
ORDER BY cstLName COLLATE DESK;

-- @command SelectPetBirthdayLetterParams
-- @param fr1 text(15)
-- @param to1 text(15)
-- @param fr2 text(15)
-- @param to2 text(15)
-- @param m1 int
-- @param m2 int
SELECT Customer.cstId, Customer.cstEmail, ListValues.lstValue AS cstTitle, Customer.cstLName, Customer.cstFName,
    petId, petName, BDay || ' ' || BMonthLong AS PetBirthday, PetAgeAtBD
FROM PetBDaysTemp
    LEFT JOIN Customer ON PetBDaysTemp.petCustId = Customer.cstId
    LEFT OUTER JOIN ListValues ON Customer.cstTitleLid = ListValues.lstId
WHERE Customer.cstReminders = -1 AND (BDThisYear BETWEEN ? AND ? OR BDNextYear BETWEEN ? AND ?)
    AND (Customer.cstRemindTypeSid BETWEEN ? AND ?) AND cstIsInactive = 0;

-- The time in the configured format (1 twelve-hour). The one options row joins
-- last: the appointments of the window come by their date index, never through
-- an index built over every appointment.
-- @command SelectApptRemindDetails
-- @param 1 text(15)
-- @param 2 text(15)
-- @param 3 int
-- @param 4 int
SELECT Pet.petId, Customer.cstLName, Customer.cstFName, Pet.petName, aptDate,
    format(aptTime, CASE WHEN sopTimeFormatSid = 1 THEN 'Medium Time' ELSE 'Short Time' END) AS ApptTime
FROM Pet, Customer, Appointment CROSS JOIN SystemOptions
WHERE Pet.petCustId = Customer.cstId AND Pet.petId = Appointment.aptPetId AND (Pet.petDeceased = 0)
    AND (Customer.cstReminders = -1) AND (aptDate BETWEEN ? AND ?) AND (Customer.cstRemindTypeSid BETWEEN ? AND ?)
    AND aptReminder = -1 AND aptStatusSid = 1 AND cstIsInactive = 0
ORDER BY Customer.cstLName COLLATE DESK, aptDate;

-- The time in the configured format, as the details give it.
-- @command SelectApptRemindLetterParams
-- @param fr text(15)
-- @param to text(15)
-- @param m1 int
-- @param m2 int
SELECT Customer.cstId, Customer.cstEmail, ListValues.lstValue AS cstTitle, Customer.cstLName, Customer.cstFName,
    Pet.petId, Pet.petName, aptDate,
    format(aptTime, CASE WHEN sopTimeFormatSid = 1 THEN 'Medium Time' ELSE 'Short Time' END) AS ApptTime
FROM Appointment
    INNER JOIN Pet ON Appointment.aptPetId = Pet.petId
    INNER JOIN Customer ON Pet.petCustId = Customer.cstId
    LEFT OUTER JOIN ListValues ON Customer.cstTitleLid = ListValues.lstId
    CROSS JOIN SystemOptions
WHERE Pet.petDeceased = 0 AND Customer.cstReminders = -1 AND aptDate BETWEEN ? AND ?
    AND (Customer.cstRemindTypeSid BETWEEN ? AND ?) AND aptReminder = -1 AND aptStatusSid = 1 AND cstIsInactive = 0;

-- @command SelectLastBackupDetails
SELECT 'The last backup was done at ' || ifnull(format(sopLastBackup, 'General Date'), '') AS BackupText FROM SystemOptions;

-- @command GetLetterDetails
-- @param id int
SELECT letEmailSubject, letText, letName FROM Letters WHERE (letId = ?);

-- @command SelectLetterParams
-- @param typ int
SELECT lprId, Params.lprName, Params.lprFieldName FROM LetterParams, Params
WHERE LetterParams.ltpParamId = Params.lprId AND ltpTypeId = ?
ORDER BY lprName COLLATE DESK;

-- @command GetSampleLetter
SELECT lprName, lprSampleValue FROM Params;

-- Name range against the last-name-first name, and contact-method range.
-- The customer a list shows under a name ("last, first"), by last and first name.
-- @command SelectCustomerOfListName
-- @param name text(510)
SELECT ifnull(cstLName, '') AS cstLName, ifnull(cstFName, '') AS cstFName FROM Customer
WHERE ifnull(cstLName, '') || CASE WHEN cstFName IS NULL THEN '' ELSE ', ' || cstFName END = ? LIMIT 1;

-- A letter's recipients between two names in the order the lists show them
-- (last name, then first name, in the desk's language): each end is a last and
-- a first name, the last NULL for an open end.
-- @command SelectCustLetterParams
-- @param FRlast text(510)
-- @param FRfirst text(510)
-- @param TOlast text(510)
-- @param TOfirst text(510)
-- @param m1 int
-- @param m2 int
WITH r(fl, ff, tl, tf) AS (SELECT ?, ?, ?, ?)
SELECT Customer.cstId, Customer.cstEmail, ListValues.lstValue AS cstTitle, Customer.cstLName, Customer.cstFName
FROM r CROSS JOIN Customer
    INNER JOIN vwCustAddress ON Customer.cstId = vwCustAddress.cstId
    LEFT JOIN ListValues ON Customer.cstTitleLid = ListValues.lstId
WHERE (r.fl IS NULL OR ifnull(Customer.cstLName, '') COLLATE DESK > r.fl
       OR (ifnull(Customer.cstLName, '') COLLATE DESK = r.fl AND ifnull(Customer.cstFName, '') COLLATE DESK >= ifnull(r.ff, '')))
    AND (r.tl IS NULL OR ifnull(Customer.cstLName, '') COLLATE DESK < r.tl
       OR (ifnull(Customer.cstLName, '') COLLATE DESK = r.tl AND ifnull(Customer.cstFName, '') COLLATE DESK <= ifnull(r.tf, '')))
    AND (Customer.cstRemindTypeSid BETWEEN ? AND ?) AND Customer.cstIsInactive = 0;

-- @command SelectPetLetterParams
-- @param FRlast text(510)
-- @param FRfirst text(510)
-- @param TOlast text(510)
-- @param TOfirst text(510)
-- @param m1 int
-- @param m2 int
WITH r(fl, ff, tl, tf) AS (SELECT ?, ?, ?, ?)
SELECT Customer.cstId, Customer.cstEmail, ListValues.lstValue AS cstTitle, Customer.cstLName, Customer.cstFName,
    Pet.petId, Pet.petName
FROM r CROSS JOIN Customer
    INNER JOIN vwCustAddress ON Customer.cstId = vwCustAddress.cstId
    INNER JOIN Pet ON Customer.cstId = Pet.petCustId
    LEFT JOIN ListValues ON Customer.cstTitleLid = ListValues.lstId
WHERE (r.fl IS NULL OR ifnull(Customer.cstLName, '') COLLATE DESK > r.fl
       OR (ifnull(Customer.cstLName, '') COLLATE DESK = r.fl AND ifnull(Customer.cstFName, '') COLLATE DESK >= ifnull(r.ff, '')))
    AND (r.tl IS NULL OR ifnull(Customer.cstLName, '') COLLATE DESK < r.tl
       OR (ifnull(Customer.cstLName, '') COLLATE DESK = r.tl AND ifnull(Customer.cstFName, '') COLLATE DESK <= ifnull(r.tf, '')))
    AND (Customer.cstRemindTypeSid BETWEEN ? AND ?)
    AND Customer.cstIsInactive = 0 AND Pet.petDeceased = 0;

-- @command ClearLetterPrint
-- @param us int
DELETE FROM LetterPrint WHERE lprUserId = ?;

-- @command InsertLetterPrint
-- @param u int
-- @param c int
-- @param p int
-- @param tx text(5000)
INSERT INTO LetterPrint (lprUserId, lprCustId, lprPetId, lprText) VALUES (?, ?, ?, ?);

-- Pet records -------------------------------------------------------------

-- @command SavePetPhoto
-- @param filename text(150)
-- @param id int
UPDATE Pet SET petPhotoFilename = ? WHERE petId = ?;

-- @command AddPetPhoto
-- @param pet int
-- @param file text(255)
-- @param cap text(255)
INSERT INTO PetPhotos (pphPetId, pphFilename, pphCaption) VALUES (?, ?, ?);

-- @command DeletePetPhoto
-- @param id int
DELETE FROM PetPhotos WHERE pphId = ?;

-- @command SelectPetPhotos
-- @param pet int
SELECT pphId, pphFilename, pphCaption FROM PetPhotos WHERE pphPetId = ? ORDER BY pphId;

-- @command UpdatePhotoCaption
-- @param cap text(255)
-- @param id int
UPDATE PetPhotos SET pphCaption = ? WHERE pphId = ?;

-- @command DeletePetVaccination
-- @param pet int
-- @param vacc int
DELETE FROM PetVaccinations WHERE pvcPetId = ? AND pvcVaccLid = ?;

-- @command AddPetVaccination
-- @param pet int
-- @param vacc int
-- @param given text(15)
-- @param expire text(15)
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires) VALUES (?, ?, ?, ?);

-- @command SelectPetsVaccs
-- @param pet int
SELECT PetVaccinations.pvcId, PetVaccinations.pvcVaccLid, ListValues.lstValue, PetVaccinations.pvcDateVaccinated,
    PetVaccinations.pvcDateExpires
FROM PetVaccinations, ListValues
WHERE PetVaccinations.pvcVaccLid = ListValues.lstId AND lstTypeId = 16 AND pvcPetId = ?
ORDER BY lstValue COLLATE DESK;

-- @command RemoveVaccFromPet
-- @param id int
DELETE FROM PetVaccinations WHERE pvcId = ?;

-- @command GetPetBreed
-- @param id int
SELECT ListValues.lstValue FROM Pet LEFT OUTER JOIN ListValues ON Pet.petBreedLid = ListValues.lstId WHERE petId = ?;

-- A customer or pet deleted with what belongs to it, in one transaction: the
-- schema has no cascade, and a booking left without its customer would still
-- count in the overlap check while the book could no longer show it.

-- The product lines of the customer's invoices not yet printed, for the stock.
-- @command SelectCustomersOpenInvoiceLines
-- @param CustId int
SELECT ipdProductId, ipdQuantity FROM InvoiceProducts, Invoice
WHERE InvoiceProducts.ipdInvId = Invoice.invId AND Invoice.invCustId = ? AND Invoice.invHasPrinted <> -1;

-- @command DeleteCustomersOpenInvoiceLines
-- @param CustId int
DELETE FROM InvoiceProducts
WHERE ipdInvId IN (SELECT invId FROM Invoice WHERE invCustId = ? AND invHasPrinted <> -1);

-- An appointment of someone else's pet on one of those invoices stays, unpaid.
-- @command FreeCustomersOpenInvoiceAppts
-- @param CustId int
UPDATE Appointment SET aptInvoiceId = NULL
WHERE aptInvoiceId IN (SELECT invId FROM Invoice WHERE invCustId = ? AND invHasPrinted <> -1);

-- @command DeleteCustomersOpenInvoices
-- @param CustId int
DELETE FROM Invoice WHERE invCustId = ? AND invHasPrinted <> -1;

-- @command SelectCustomersPets
-- @param CustId int
SELECT petId FROM Pet WHERE petCustId = ?;

-- The invoices that hold the pet's appointments, whose totals change with them.
-- @command SelectPetsApptInvoices
-- @param PetId int
SELECT DISTINCT aptInvoiceId FROM Appointment WHERE aptPetId = ? AND aptInvoiceId IS NOT NULL;

-- @command DeletePetsApptServices
-- @param PetId int
DELETE FROM AppointmentServices WHERE apsApptId IN (SELECT aptId FROM Appointment WHERE aptPetId = ?);

-- A series of the pet's appointments creates no more of them.
-- @command StopPetsRecurringAppts
-- @param PetId int
UPDATE RecurringAppointment SET rapActive = 0
WHERE rapId IN (SELECT aptRecurringAppt FROM Appointment WHERE aptPetId = ? AND aptRecurringAppt IS NOT NULL);

-- @command DeletePetsAppts
-- @param PetId int
DELETE FROM Appointment WHERE aptPetId = ?;

-- @command DeletePetsGroomStyles
-- @param PetId int
DELETE FROM PetGroom WHERE pgrPetId = ?;

-- @command DeletePetsVaccinations
-- @param PetId int
DELETE FROM PetVaccinations WHERE pvcPetId = ?;

-- @command DeletePetsPhotos
-- @param PetId int
DELETE FROM PetPhotos WHERE pphPetId = ?;

-- @command DeletePetRecord
-- @param PetId int
DELETE FROM Pet WHERE petId = ?;

-- @command DeleteCustomerRecord
-- @param CustId int
DELETE FROM Customer WHERE cstId = ?;

-- Lists, system log, backup stamps and tidy-up ----------------------------

-- @command SetCityState
-- @param state text(50)
-- @param id int
UPDATE ListValues SET lstText2 = ? WHERE lstId = ?;

-- @command SetCityZip
-- @param zip text(50)
-- @param id int
UPDATE ListValues SET lstText3 = ? WHERE lstId = ?;

-- @command GetListValuesExtraInfo
-- @param id int
SELECT lstText2, lstText3, lstText4 FROM ListValues WHERE lstId = ?;

-- @command AddSystemLog
-- @param usr int
-- @param typ int
-- @param msg text(100)
INSERT INTO SystemLog (logDate, logEmpId, logTypeId, logMessage) VALUES (now(), ?, ?, ?);

-- One text per entry: date, time and message, newest first.
-- @command SelectUsersLog
-- @param emp int
-- @param typ int
SELECT format(logDate, 'Short Date') || format(logDate, ' hh:nn') || ' - ' || logMessage
FROM SystemLog WHERE logEmpId = ? AND logTypeId = ?
ORDER BY logDate DESC, logId DESC;

-- @command DeleteOldSystemLogs
-- @param dt text(15)
DELETE FROM SystemLog WHERE logDate < ?;

-- @command SetBackupDatePath
-- @param pt text(100)
UPDATE SystemOptions SET sopLastBackup = now(), sopBackupPath = ?;

-- Every backup reminder, whatever its status, becomes completed by user 1.
-- @command SetBackupAlertComplete
UPDATE Alert SET altStatusSid = 2, altStatusDate = now(), altStatusUser = 1 WHERE altTypeSid = 4;

-- @command SetAutoBackupDate
UPDATE SystemOptions SET sopLastAutoBackup = now();

-- @command SetAutoBackupMoment
-- @param Moment timestamp
UPDATE SystemOptions SET sopLastAutoBackup = ?;

-- Read by the workstation that holds the automatic backup's claim: a backup
-- another desk wrote since this one read its configuration is not taken again.
-- @command GetLastAutoBackup
SELECT sopLastAutoBackup FROM SystemOptions;

-- A record is blank when its name is empty, only blanks, or NULL.
-- A blank list value that a record still names stays, so that no record is
-- left naming a value that is gone (a city's state is its id kept as text).
-- @command DeleteBlankListValues
DELETE FROM ListValues
WHERE (trim(lstValue) = '' OR trim(lstValue) IS NULL)
    AND NOT EXISTS (SELECT 1 FROM Customer WHERE ListValues.lstId IN (cstTitleLid, cstCityLid, cstStateLid))
    AND NOT EXISTS (SELECT 1 FROM Contact WHERE ListValues.lstId IN (cntTitleLid, cntCityLid, cntStateLid))
    AND NOT EXISTS (SELECT 1 FROM Employee WHERE ListValues.lstId IN (empCityLid, empStateLid))
    AND NOT EXISTS (SELECT 1 FROM Pet WHERE ListValues.lstId IN (petTypeLid, petBreedLid))
    AND NOT EXISTS (SELECT 1 FROM PetVaccinations WHERE PetVaccinations.pvcVaccLid = ListValues.lstId)
    AND NOT EXISTS (SELECT 1 FROM SystemOptions WHERE ListValues.lstId IN (sopCityLid, sopStateLid))
    AND NOT EXISTS (SELECT 1 FROM ListValues AS city
                    WHERE city.lstTypeId = 17 AND trim(city.lstText2) = CAST(ListValues.lstId AS TEXT));

-- A blank customer that still has pets (and through them appointments) or
-- invoices stays, so that none of them is left without its customer.
-- @command DeleteBlankCustomers
DELETE FROM Customer
WHERE (trim(cstLName) = '' OR trim(cstLName) IS NULL)
    AND NOT EXISTS (SELECT 1 FROM Pet WHERE Pet.petCustId = Customer.cstId)
    AND NOT EXISTS (SELECT 1 FROM Invoice WHERE Invoice.invCustId = Customer.cstId);

-- A blank pet that still has appointments, vaccinations, photos or groom styles
-- stays, so that none of them is left without its pet.
-- @command DeleteBlankPets
DELETE FROM Pet
WHERE (trim(petName) = '' OR trim(petName) IS NULL)
    AND NOT EXISTS (SELECT 1 FROM Appointment WHERE Appointment.aptPetId = Pet.petId)
    AND NOT EXISTS (SELECT 1 FROM PetVaccinations WHERE PetVaccinations.pvcPetId = Pet.petId)
    AND NOT EXISTS (SELECT 1 FROM PetPhotos WHERE PetPhotos.pphPetId = Pet.petId)
    AND NOT EXISTS (SELECT 1 FROM PetGroom WHERE PetGroom.pgrPetId = Pet.petId);

-- A blank employee whom a record still names stays, and the administrator
-- (employee 1) always stays.
-- @command DeleteBlankEmployees
DELETE FROM Employee
WHERE (trim(empName) = '' OR trim(empName) IS NULL)
    AND empId <> 1
    AND NOT (empSecuritySid = 1 AND ifnull(empIsUser, 0) <> 0 AND ifnull(empIsExEmployee, 0) = 0)
    AND NOT EXISTS (SELECT 1 FROM Appointment WHERE Employee.empId IN (aptGroomerId, aptUserAdded, aptUserEdited))
    AND NOT EXISTS (SELECT 1 FROM EmployeeUnavailTimes WHERE EmployeeUnavailTimes.eutEmployeeId = Employee.empId)
    AND NOT EXISTS (SELECT 1 FROM Alert WHERE Alert.altStatusUser = Employee.empId)
    AND NOT EXISTS (SELECT 1 FROM LetterPrint WHERE LetterPrint.lprUserId = Employee.empId)
    AND NOT EXISTS (SELECT 1 FROM UserOptions WHERE UserOptions.optUserId = Employee.empId);
