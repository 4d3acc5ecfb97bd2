-- Tables of the application database (Quorvel.db and its template blank.db).
--
-- Types: whole numbers INTEGER; auto-number keys INTEGER PRIMARY KEY AUTOINCREMENT,
-- so a key is never used twice; yes/no INTEGER holding -1 or 0; money REAL,
-- rounded to four places by the program; dates TEXT 'YYYY-MM-DD HH:MM:SS' (a date
-- alone at 00:00:00, a time alone on 1899-12-30) so that text order is time
-- order; texts COLLATE NOCASE, because the stored data was always compared without
-- regard to case. A width in TEXT(n) is the largest text the program writes there;
-- SQLite does not enforce it.
--
-- The checks on yes/no and date columns catch a value written in another form
-- (a bound C++ true is 1, QtSql writes 2024-02-29T13:05:00.000), which would
-- otherwise be stored and then silently never match a comparison.

-- Customers, pets and contacts ---------------------------------------------

CREATE TABLE Customer (
    cstId               INTEGER PRIMARY KEY AUTOINCREMENT,
    cstTitleLid         INTEGER,
    cstFName            TEXT(50) COLLATE NOCASE,
    cstLName            TEXT(50) COLLATE NOCASE,
    cstInitials         TEXT(10) COLLATE NOCASE,
    cstAddress1         TEXT(100) COLLATE NOCASE,
    cstAddress2         TEXT(100) COLLATE NOCASE,
    cstCityLid          INTEGER,
    cstRegion           TEXT(50) COLLATE NOCASE,
    cstStateLid         INTEGER,
    cstPostcode         TEXT(50) COLLATE NOCASE,
    cstHphone           TEXT(30) COLLATE NOCASE,
    cstWphone           TEXT(30) COLLATE NOCASE,
    cstAphone           TEXT(30) COLLATE NOCASE,
    cstAltPerson        TEXT(50) COLLATE NOCASE,
    cstEmail            TEXT(100) COLLATE NOCASE,
    cstMapRef           TEXT(20) COLLATE NOCASE,
    cstNotes            TEXT COLLATE NOCASE,
    cstReminders        INTEGER NOT NULL DEFAULT 0 CHECK (cstReminders IN (0, -1)),
    cstRemindTypeSid    INTEGER,
    cstIsInactive       INTEGER NOT NULL DEFAULT 0 CHECK (cstIsInactive IN (0, -1)),
    cstFinExported      TEXT CHECK (cstFinExported IS NULL OR cstFinExported GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

CREATE TABLE Pet (
    petId               INTEGER PRIMARY KEY AUTOINCREMENT,
    petCustId           INTEGER,
    petName             TEXT(50) COLLATE NOCASE,
    petTypeLid          INTEGER,
    petBreedLid         INTEGER,
    petDOB              TEXT CHECK (petDOB IS NULL OR petDOB GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    petDOBApprox        INTEGER NOT NULL DEFAULT 0 CHECK (petDOBApprox IN (0, -1)),
    petDeceased         INTEGER NOT NULL DEFAULT 0 CHECK (petDeceased IN (0, -1)),
    petGroomAlert       INTEGER NOT NULL DEFAULT 0 CHECK (petGroomAlert IN (0, -1)),
    petPhotoFilename    TEXT(150) COLLATE NOCASE,
    petNotes            TEXT COLLATE NOCASE
);

CREATE TABLE PetGroom (
    pgrId               INTEGER PRIMARY KEY AUTOINCREMENT,
    pgrPetId            INTEGER,
    pgrName             TEXT(50) COLLATE NOCASE,
    pgrNotes            TEXT COLLATE NOCASE
);

CREATE TABLE PetPhotos (
    pphId               INTEGER PRIMARY KEY AUTOINCREMENT,
    pphPetId            INTEGER,
    pphFilename         TEXT(255) COLLATE NOCASE,
    pphCaption          TEXT(255) COLLATE NOCASE
);

CREATE TABLE PetVaccinations (
    pvcId               INTEGER PRIMARY KEY AUTOINCREMENT,
    pvcPetId            INTEGER,
    pvcVaccLid          INTEGER,
    pvcDateVaccinated   TEXT CHECK (pvcDateVaccinated IS NULL OR pvcDateVaccinated GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    pvcDateExpires      TEXT CHECK (pvcDateExpires IS NULL OR pvcDateExpires GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

-- Business contacts; kind 1 is a vendor.
CREATE TABLE Contact (
    cntId               INTEGER PRIMARY KEY AUTOINCREMENT,
    cntTypeSid          INTEGER,
    cntCompany          TEXT(50) COLLATE NOCASE,
    cntTitleLid         INTEGER,
    cntFName            TEXT(50) COLLATE NOCASE,
    cntLName            TEXT(50) COLLATE NOCASE,
    cntAddress1         TEXT(100) COLLATE NOCASE,
    cntAddress2         TEXT(100) COLLATE NOCASE,
    cntCityLid          INTEGER,
    cntRegion           TEXT(50) COLLATE NOCASE,
    cntStateLid         INTEGER,
    cntPostcode         TEXT(50) COLLATE NOCASE,
    cntPhone            TEXT(30) COLLATE NOCASE,
    cntMphone           TEXT(30) COLLATE NOCASE,
    cntFax              TEXT(30) COLLATE NOCASE,
    cntEmail            TEXT(100) COLLATE NOCASE,
    cntWebsite          TEXT(100) COLLATE NOCASE,
    cntNotes            TEXT COLLATE NOCASE,
    cntFinExported      TEXT CHECK (cntFinExported IS NULL OR cntFinExported GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

-- Users of the program and groomers; employee 1 is the built-in administrator.
-- empPassword holds only an Argon2id hash string (crypto_pwhash_str, at most 127
-- characters), compared by libsodium and never by SQL, so it keeps its case.
CREATE TABLE Employee (
    empId               INTEGER PRIMARY KEY AUTOINCREMENT,
    empName             TEXT(50) COLLATE NOCASE,
    empLogin            TEXT(30) COLLATE NOCASE,
    empPassword         TEXT(128) COLLATE BINARY,
    empSecuritySid      INTEGER,
    empIsUser           INTEGER NOT NULL DEFAULT 0 CHECK (empIsUser IN (0, -1)),
    empIsGroomer        INTEGER NOT NULL DEFAULT 0 CHECK (empIsGroomer IN (0, -1)),
    empIsExEmployee     INTEGER NOT NULL DEFAULT 0 CHECK (empIsExEmployee IN (0, -1)),
    empAddress1         TEXT(100) COLLATE NOCASE,
    empAddress2         TEXT(100) COLLATE NOCASE,
    empCityLid          INTEGER,
    empRegion           TEXT(50) COLLATE NOCASE,
    empStateLid         INTEGER,
    empPostcode         TEXT(50) COLLATE NOCASE,
    empPhone            TEXT(30) COLLATE NOCASE,
    empMphone           TEXT(30) COLLATE NOCASE,
    empEmail            TEXT(100) COLLATE NOCASE,
    empNotes            TEXT COLLATE NOCASE
);

-- Appointments -------------------------------------------------------------

-- aptTime and aptEstDuration are times of day on 1899-12-30; the end of an
-- appointment is aptTime plus aptEstDuration.
CREATE TABLE Appointment (
    aptId               INTEGER PRIMARY KEY AUTOINCREMENT,
    aptPetId            INTEGER,
    aptDate             TEXT CHECK (aptDate IS NULL OR aptDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    aptTime             TEXT CHECK (aptTime IS NULL OR aptTime GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    aptEstDuration      TEXT CHECK (aptEstDuration IS NULL OR aptEstDuration GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    aptGroomerId        INTEGER,
    aptStatusSid        INTEGER DEFAULT 1,
    aptPickupRequired   INTEGER NOT NULL DEFAULT 0 CHECK (aptPickupRequired IN (0, -1)),
    aptDeliveryRequired INTEGER NOT NULL DEFAULT 0 CHECK (aptDeliveryRequired IN (0, -1)),
    aptReminder         INTEGER NOT NULL DEFAULT 0 CHECK (aptReminder IN (0, -1)),
    aptGroomStyleId     INTEGER,
    aptRecurringAppt    INTEGER,
    aptNotes            TEXT COLLATE NOCASE,
    aptNotesOnInvoice   TEXT(255) COLLATE NOCASE,
    aptCancelReason     TEXT(100) COLLATE NOCASE,
    aptServiceTotal     REAL DEFAULT 0,
    aptServiceTax       REAL DEFAULT 0,
    aptServiceTax2      REAL DEFAULT 0,
    aptDiscount         REAL DEFAULT 0,
    aptSubTotal         REAL DEFAULT 0,
    aptTax              REAL DEFAULT 0,
    aptTax2             REAL DEFAULT 0,
    aptTotalCost        REAL DEFAULT 0,
    aptInvoiceId        INTEGER,
    aptDateAdded        TEXT CHECK (aptDateAdded IS NULL OR aptDateAdded GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    aptUserAdded        INTEGER,
    aptDateEdited       TEXT CHECK (aptDateEdited IS NULL OR aptDateEdited GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    aptUserEdited       INTEGER
);

-- Service lines of an appointment; apsServiceLid holds a Service key.
CREATE TABLE AppointmentServices (
    apsId               INTEGER PRIMARY KEY AUTOINCREMENT,
    apsApptId           INTEGER,
    apsServiceLid       INTEGER,
    apsRateTypeSid      INTEGER,
    apsRate             REAL DEFAULT 0,
    apsTimeTaken        TEXT(5) COLLATE NOCASE,
    apsSubTotal         REAL DEFAULT 0,
    apsTaxRate          REAL DEFAULT 0,
    apsTax              REAL DEFAULT 0,
    apsTaxRate2         REAL DEFAULT 0,
    apsTax2             REAL DEFAULT 0,
    apsTotal            REAL DEFAULT 0,
    apsCompoundTax2     INTEGER NOT NULL DEFAULT 0 CHECK (apsCompoundTax2 IN (0, -1))
);

CREATE TABLE RecurringAppointment (
    rapId               INTEGER PRIMARY KEY AUTOINCREMENT,
    rapActive           INTEGER NOT NULL DEFAULT 0 CHECK (rapActive IN (0, -1)),
    rapIntervalNbr      INTEGER,
    rapIntervalPeriod   INTEGER,
    rapNextDue          TEXT CHECK (rapNextDue IS NULL OR rapNextDue GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

-- Start and end are "hh:nn" texts.
CREATE TABLE EmployeeUnavailTimes (
    eutId               INTEGER PRIMARY KEY AUTOINCREMENT,
    eutEmployeeId       INTEGER,
    eutDate             TEXT CHECK (eutDate IS NULL OR eutDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    eutStartTime        TEXT(5) COLLATE NOCASE,
    eutEndTime          TEXT(5) COLLATE NOCASE,
    eutNotes            TEXT(255) COLLATE NOCASE
);

CREATE TABLE CalendarDay (
    dayDate             TEXT NOT NULL PRIMARY KEY CHECK (dayDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    dayIsHoliday        INTEGER NOT NULL DEFAULT 0 CHECK (dayIsHoliday IN (0, -1)),
    dayNotes            TEXT(255) COLLATE NOCASE
);

-- Invoicing, products and services -----------------------------------------

CREATE TABLE Invoice (
    invId               INTEGER PRIMARY KEY AUTOINCREMENT,
    invNbr              INTEGER,
    invCustId           INTEGER,
    invDate             TEXT CHECK (invDate IS NULL OR invDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    invSubTotal         REAL DEFAULT 0,
    invTax              REAL DEFAULT 0,
    invTax2             REAL DEFAULT 0,
    invTotal            REAL DEFAULT 0,
    invHasPrinted       INTEGER NOT NULL DEFAULT 0 CHECK (invHasPrinted IN (0, -1)),
    invFinExported      TEXT CHECK (invFinExported IS NULL OR invFinExported GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

CREATE TABLE InvoiceProducts (
    ipdId               INTEGER PRIMARY KEY AUTOINCREMENT,
    ipdInvId            INTEGER,
    ipdProductId        INTEGER,
    ipdQuantity         INTEGER,
    ipdRetail           REAL DEFAULT 0,
    ipdTotal            REAL DEFAULT 0,
    ipdTaxRate          REAL DEFAULT 0,
    ipdTax              REAL DEFAULT 0,
    ipdTaxRate2         REAL DEFAULT 0,
    ipdTax2             REAL DEFAULT 0,
    ipdCompoundTax2     INTEGER NOT NULL DEFAULT 0 CHECK (ipdCompoundTax2 IN (0, -1))
);

-- The stock counters start at 0: the invoice lines add to and subtract from them.
CREATE TABLE Product (
    prdId               INTEGER PRIMARY KEY AUTOINCREMENT,
    prdDescr            TEXT(100) COLLATE NOCASE,
    prdSerialNbr        TEXT(50) COLLATE NOCASE,
    prdRetail           REAL,
    prdCost             REAL,
    prdOnHand           INTEGER DEFAULT 0,
    prdNbrSold          INTEGER DEFAULT 0,
    prdReorderLevel     INTEGER,
    prdUseInventory     INTEGER NOT NULL DEFAULT 0 CHECK (prdUseInventory IN (0, -1)),
    prdUseTax1          INTEGER NOT NULL DEFAULT 0 CHECK (prdUseTax1 IN (0, -1)),
    prdUseTax2          INTEGER NOT NULL DEFAULT 0 CHECK (prdUseTax2 IN (0, -1)),
    prdObsolete         INTEGER NOT NULL DEFAULT 0 CHECK (prdObsolete IN (0, -1)),
    prdVendorCid        INTEGER,
    prdFinExported      TEXT CHECK (prdFinExported IS NULL OR prdFinExported GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

-- srvChargeTypeSid 2 charges the rate by the hour.
CREATE TABLE Service (
    srvId               INTEGER PRIMARY KEY AUTOINCREMENT,
    srvDescr            TEXT(100) COLLATE NOCASE,
    srvChargeTypeSid    INTEGER,
    srvRate             REAL,
    srvUseTax1          INTEGER NOT NULL DEFAULT 0 CHECK (srvUseTax1 IN (0, -1)),
    srvUseTax2          INTEGER NOT NULL DEFAULT 0 CHECK (srvUseTax2 IN (0, -1)),
    srvObsolete         INTEGER NOT NULL DEFAULT 0 CHECK (srvObsolete IN (0, -1)),
    srvFinExported      TEXT CHECK (srvFinExported IS NULL OR srvFinExported GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
);

-- Lists and codes ----------------------------------------------------------

-- The user-maintained lists; lstTypeId is a SystemValues code of type 4.
-- lstIsSystem marks a value the program itself relies on: it is never deleted.
CREATE TABLE ListValues (
    lstId               INTEGER PRIMARY KEY AUTOINCREMENT,
    lstTypeId           INTEGER,
    lstValue            TEXT(100) COLLATE NOCASE,
    lstText2            TEXT(50) COLLATE NOCASE,
    lstText3            TEXT(50) COLLATE NOCASE,
    lstText4            TEXT(50) COLLATE NOCASE,
    lstSubsetOf         INTEGER,
    lstIsSystem         INTEGER NOT NULL DEFAULT 0 CHECK (lstIsSystem IN (0, -1))
);

-- The fixed code texts. A code is unique within its list only.
CREATE TABLE SystemValues (
    svlTypeId           INTEGER NOT NULL,
    svlId               INTEGER NOT NULL,
    svlValue            TEXT(100) COLLATE NOCASE,
    PRIMARY KEY (svlTypeId, svlId)
);

-- Alerts, letters and logs -------------------------------------------------

-- One row per alert type (attId) and contact method (attMethodId).
CREATE TABLE AlertTypes (
    attKey              INTEGER PRIMARY KEY AUTOINCREMENT,
    attId               INTEGER,
    attMethodId         INTEGER,
    attDescr            TEXT(100) COLLATE NOCASE,
    attActive           INTEGER NOT NULL DEFAULT 0 CHECK (attActive IN (0, -1)),
    attIntervalNbr      INTEGER,
    attIntervalPeriod   INTEGER,
    attCutoffNbr        INTEGER,
    attCutoffPeriod     INTEGER,
    attDateChecked      TEXT CHECK (attDateChecked IS NULL OR attDateChecked GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    attDateCheckedTo    TEXT CHECK (attDateCheckedTo IS NULL OR attDateCheckedTo GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    attDefaultAction    INTEGER
);

CREATE TABLE Alert (
    altId               INTEGER PRIMARY KEY AUTOINCREMENT,
    altTypeSid          INTEGER,
    altMethodSid        INTEGER,
    altDateRaised       TEXT CHECK (altDateRaised IS NULL OR altDateRaised GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    altNbrItems         INTEGER,
    altStartDate        TEXT CHECK (altStartDate IS NULL OR altStartDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    altEndDate          TEXT CHECK (altEndDate IS NULL OR altEndDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    altStatusSid        INTEGER,
    altStatusDate       TEXT CHECK (altStatusDate IS NULL OR altStatusDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    altStatusUser       INTEGER
);

-- letText holds "<<" parameter ">>" placeholders.
CREATE TABLE Letters (
    letId               INTEGER PRIMARY KEY AUTOINCREMENT,
    letTypeId           INTEGER,
    letName             TEXT(50) COLLATE NOCASE,
    letEmailSubject     TEXT(255) COLLATE NOCASE,
    letText             TEXT COLLATE NOCASE
);

-- Merge parameters: the placeholder name and the recipient column that fills it.
CREATE TABLE Params (
    lprId               INTEGER PRIMARY KEY AUTOINCREMENT,
    lprName             TEXT(50) COLLATE NOCASE,
    lprFieldName        TEXT(50) COLLATE NOCASE,
    lprSampleValue      TEXT(100) COLLATE NOCASE
);

CREATE TABLE LetterParams (
    ltpId               INTEGER PRIMARY KEY AUTOINCREMENT,
    ltpTypeId           INTEGER,
    ltpParamId          INTEGER
);

-- Merged letters awaiting the letter reports. Its prefix is that of Params;
-- the two tables share no column.
CREATE TABLE LetterPrint (
    lprId               INTEGER PRIMARY KEY AUTOINCREMENT,
    lprUserId           INTEGER,
    lprCustId           INTEGER,
    lprPetId            INTEGER,
    lprText             TEXT COLLATE NOCASE
);

CREATE TABLE SystemLog (
    logId               INTEGER PRIMARY KEY AUTOINCREMENT,
    logDate             TEXT CHECK (logDate IS NULL OR logDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    logEmpId            INTEGER,
    logTypeId           INTEGER,
    logMessage          TEXT(100) COLLATE NOCASE
);

CREATE TABLE ErrorLog (
    errId               INTEGER PRIMARY KEY AUTOINCREMENT,
    errDate             TEXT CHECK (errDate IS NULL OR errDate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    errUserId           INTEGER,
    errVersion          TEXT(50) COLLATE NOCASE,
    errCode             TEXT(20) COLLATE NOCASE,
    errDescr            TEXT COLLATE NOCASE,
    errSource           TEXT(255) COLLATE NOCASE,
    errModule           TEXT(255) COLLATE NOCASE,
    errFunction         TEXT(255) COLLATE NOCASE
);

-- System tables ------------------------------------------------------------

-- Exactly one row, key 1: the system configuration. The columns the program
-- reads without a null check carry defaults.
CREATE TABLE SystemOptions (
    sopId                       INTEGER PRIMARY KEY,
    sopDbVersion                TEXT(10) COLLATE NOCASE,
    sopEdition                  TEXT(3) COLLATE NOCASE,
    sopCountrySid               INTEGER DEFAULT 210,
    sopCompanyName              TEXT(50) COLLATE NOCASE,
    sopAddress1                 TEXT(100) COLLATE NOCASE,
    sopAddress2                 TEXT(100) COLLATE NOCASE,
    sopCityLid                  INTEGER,
    sopRegion                   TEXT(50) COLLATE NOCASE,
    sopStateLid                 INTEGER,
    sopPostcode                 TEXT(50) COLLATE NOCASE,
    sopPhone                    TEXT(30) COLLATE NOCASE,
    sopEmail                    TEXT(100) COLLATE NOCASE,
    sopHasDisplayed             INTEGER NOT NULL DEFAULT 0 CHECK (sopHasDisplayed IN (0, -1)),
    sopNextInvoiceNbr           INTEGER DEFAULT 1,
    sopWorkStartTime            TEXT(5) COLLATE NOCASE DEFAULT '08:00',
    sopWorkEndTime              TEXT(5) COLLATE NOCASE DEFAULT '18:00',
    sopWorkMonday               INTEGER NOT NULL DEFAULT -1 CHECK (sopWorkMonday IN (0, -1)),
    sopWorkTuesday              INTEGER NOT NULL DEFAULT -1 CHECK (sopWorkTuesday IN (0, -1)),
    sopWorkWednesday            INTEGER NOT NULL DEFAULT -1 CHECK (sopWorkWednesday IN (0, -1)),
    sopWorkThursday             INTEGER NOT NULL DEFAULT -1 CHECK (sopWorkThursday IN (0, -1)),
    sopWorkFriday               INTEGER NOT NULL DEFAULT -1 CHECK (sopWorkFriday IN (0, -1)),
    sopWorkSaturday             INTEGER NOT NULL DEFAULT -1 CHECK (sopWorkSaturday IN (0, -1)),
    sopWorkSunday               INTEGER NOT NULL DEFAULT 0 CHECK (sopWorkSunday IN (0, -1)),
    sopMaxAppts                 INTEGER DEFAULT 10,
    sopApptTimeSlots            INTEGER DEFAULT 15,
    sopDefaultApptDuration      TEXT(5) COLLATE NOCASE DEFAULT '01:00',
    sopDefaultEmpUnavailable    TEXT(5) COLLATE NOCASE DEFAULT '01:00',
    sopDefaultChargeTypeSid     INTEGER DEFAULT 1,
    sopDefaultContactMethodSid  INTEGER DEFAULT 2,
    sopUseAlerts                INTEGER NOT NULL DEFAULT -1 CHECK (sopUseAlerts IN (0, -1)),
    sopSetPastApptsNoShows      INTEGER NOT NULL DEFAULT -1 CHECK (sopSetPastApptsNoShows IN (0, -1)),
    sopRecurringFutureNbr       INTEGER DEFAULT 3,
    sopRecurringFuturePeriod    INTEGER DEFAULT 3,
    sopPaperSize                INTEGER DEFAULT 2,
    sopTimeFormatSid            INTEGER DEFAULT 1,
    sopLastBackup               TEXT CHECK (sopLastBackup IS NULL OR sopLastBackup GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    sopBackupPath               TEXT(100) COLLATE NOCASE,
    sopUseAutoBackup            INTEGER NOT NULL DEFAULT -1 CHECK (sopUseAutoBackup IN (0, -1)),
    sopLastAutoBackup           TEXT DEFAULT '2000-01-01 00:00:00' CHECK (sopLastAutoBackup IS NULL OR sopLastAutoBackup GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),
    sopAutoBackupNbr            INTEGER DEFAULT 1,
    sopAutoBackupPeriod         INTEGER DEFAULT 2,
    sopAutoBackupKeepNbr        INTEGER DEFAULT 2,
    sopAutoBackupKeepPeriod     INTEGER DEFAULT 3,
    sopTaxRuleTypeSid           INTEGER DEFAULT 1,
    sopUseTax1                  INTEGER NOT NULL DEFAULT -1 CHECK (sopUseTax1 IN (0, -1)),
    sopTax1Name                 TEXT(50) COLLATE NOCASE DEFAULT 'Sales Tax',
    sopTax1ServicesRate         REAL DEFAULT 0,
    sopTax1ProductsRate         REAL DEFAULT 0,
    sopUseTax2                  INTEGER NOT NULL DEFAULT 0 CHECK (sopUseTax2 IN (0, -1)),
    sopTax2Name                 TEXT(50) COLLATE NOCASE,
    sopTax2ServicesRate         REAL DEFAULT 0,
    sopTax2ProductsRate         REAL DEFAULT 0,
    sopTax2Compound             INTEGER NOT NULL DEFAULT 0 CHECK (sopTax2Compound IN (0, -1))
);

-- One row per employee who has used the program. A new row is made from the key
-- alone, so the defaults below are a new user's personal options. The mail
-- server password lives in the desktop's secret service; optEmailPassword is
-- kept only so that every option column the screens name exists, and stays empty.
CREATE TABLE UserOptions (
    optUserId                   INTEGER PRIMARY KEY,
    optConfirmNewToSearch       INTEGER NOT NULL DEFAULT -1 CHECK (optConfirmNewToSearch IN (0, -1)),
    optConfirmSearchToNew       INTEGER NOT NULL DEFAULT -1 CHECK (optConfirmSearchToNew IN (0, -1)),
    optConfirmDeletes           INTEGER NOT NULL DEFAULT -1 CHECK (optConfirmDeletes IN (0, -1)),
    optReadOnlyColour           INTEGER DEFAULT 14737632,
    optCurrentColour            INTEGER DEFAULT 12648447,
    optStartupLoadCustomer      INTEGER NOT NULL DEFAULT 0 CHECK (optStartupLoadCustomer IN (0, -1)),
    optStartupLoadCalendar      INTEGER NOT NULL DEFAULT 0 CHECK (optStartupLoadCalendar IN (0, -1)),
    optStartupBulkEntry         INTEGER NOT NULL DEFAULT 0 CHECK (optStartupBulkEntry IN (0, -1)),
    optCustomerFormStartMode    INTEGER DEFAULT 1,
    optProductFormStartMode     INTEGER DEFAULT 1,
    optContactFormStartMode     INTEGER DEFAULT 1,
    optEmployeeFormStartMode    INTEGER DEFAULT 1,
    optCalendarView             INTEGER DEFAULT 1,
    optCalendarDisplay          INTEGER DEFAULT 2,
    optCalendarTimeSlotMins     INTEGER DEFAULT 15,
    optAlertViewType            INTEGER DEFAULT 0,
    optAlertViewStatus          INTEGER DEFAULT 0,
    optAlertViewMethod          INTEGER DEFAULT 0,
    optConnectInternet          INTEGER NOT NULL DEFAULT 0 CHECK (optConnectInternet IN (0, -1)),
    optDisconnectInternet       INTEGER NOT NULL DEFAULT 0 CHECK (optDisconnectInternet IN (0, -1)),
    optInternetDSN              TEXT(50) COLLATE NOCASE,
    optEmailName                TEXT(100) COLLATE NOCASE DEFAULT 'YOUR NAME',
    optEmailAddress             TEXT(100) COLLATE NOCASE,
    optEmailSMTP                TEXT(100) COLLATE NOCASE,
    optEmailSMTPPort            TEXT(10) COLLATE NOCASE DEFAULT '25',
    optEmailUserName            TEXT(100) COLLATE NOCASE,
    optEmailPassword            TEXT(100) COLLATE NOCASE
);

-- Kennel runs of the boarding view of the calendar.
CREATE TABLE RunTypes (
    rtpId               INTEGER PRIMARY KEY AUTOINCREMENT,
    rtpDescr            TEXT(50) COLLATE NOCASE
);

CREATE TABLE Run (
    runId               INTEGER PRIMARY KEY AUTOINCREMENT,
    runNbr              INTEGER,
    runTypeId           INTEGER,
    runUnavailable      INTEGER NOT NULL DEFAULT 0 CHECK (runUnavailable IN (0, -1))
);

-- Work table: the next birthdays of the pets, rebuilt before each birthday check.
CREATE TABLE PetBDaysTemp (
    petId               INTEGER,
    petCustId           INTEGER,
    petName             TEXT(50) COLLATE NOCASE,
    petDOB              TEXT,
    BDay                INTEGER,
    BMonth              TEXT(3) COLLATE NOCASE,
    BMonthLong          TEXT(20) COLLATE NOCASE,
    BYear               INTEGER,
    PetAgeAtBD          INTEGER,
    BDThisYear          TEXT,
    BDNextYear          TEXT
);
