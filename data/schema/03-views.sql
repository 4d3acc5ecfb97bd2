-- Saved queries of the appointment book and its reports.

-- Every appointment and every unavailable time as one row shape, for the overlap
-- test: the type letter ("A" appointment, "U" unavailable time) followed by the
-- key names a row across both kinds. Booked and completed appointments occupy
-- their time; cancelled ones and no-shows leave it free. Times are "hh:nn"
-- texts; an appointment ends at its start plus its estimated duration.
CREATE VIEW vwApptTimes AS
SELECT aptId,
    'A' AS aptType,
    aptDate,
    aptGroomerId AS aptEmployeeId,
    strftime('%H:%M', aptTime) AS aptStartTime,
    strftime('%H:%M', julianday(aptTime) + julianday(aptEstDuration) - julianday(date(aptEstDuration))) AS aptEndTime
FROM Appointment
WHERE aptStatusSid IN (1, 2)
UNION ALL
SELECT eutId,
    'U',
    eutDate,
    eutEmployeeId,
    eutStartTime,
    eutEndTime
FROM EmployeeUnavailTimes;

-- The groomer's worksheet: one row per service line of an appointment (one row
-- with empty service columns when it has none). The report filters by aptId.
-- The address view has one row per customer, so it is joined as an inner join:
-- SQLite would build a left-joined view whole under the report's DISTINCT.
CREATE VIEW qGroomersWorksheet AS
SELECT Appointment.aptId, Appointment.aptDate, Appointment.aptTime, Appointment.aptEstDuration,
    Appointment.aptStatusSid, Appointment.aptPickupRequired, Appointment.aptDeliveryRequired,
    Appointment.aptNotes, Employee.empName AS GroomerName,
    Customer.cstId, vwCustAddress.cstFirstLastName AS CustName, vwCustAddress.cstAddressMultiLine,
    Customer.cstHphone, Customer.cstWphone, Customer.cstAphone, Customer.cstMapRef,
    Pet.petId, Pet.petName, PetType.lstValue AS PetType, Breed.lstValue AS Breed, Pet.petDOB,
    Pet.petGroomAlert, Pet.petNotes, PetGroom.pgrName AS GroomStyle, PetGroom.pgrNotes AS GroomNotes,
    Service.srvDescr AS ServiceName, AppointmentServices.apsTimeTaken
FROM Appointment
    INNER JOIN Pet ON Pet.petId = Appointment.aptPetId
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId
    INNER JOIN vwCustAddress ON vwCustAddress.cstId = Customer.cstId
    LEFT JOIN Employee ON Employee.empId = Appointment.aptGroomerId
    LEFT JOIN ListValues AS PetType ON PetType.lstId = Pet.petTypeLid
    LEFT JOIN ListValues AS Breed ON Breed.lstId = Pet.petBreedLid
    LEFT JOIN PetGroom ON PetGroom.pgrId = Appointment.aptGroomStyleId
    LEFT JOIN AppointmentServices ON AppointmentServices.apsApptId = Appointment.aptId
    LEFT JOIN Service ON Service.srvId = AppointmentServices.apsServiceLid;

-- The appointment list. The report filters by aptDate and aptStatusSid.
CREATE VIEW qApptList AS
SELECT Appointment.aptId, Appointment.aptDate, Appointment.aptTime, Appointment.aptEstDuration,
    Appointment.aptStatusSid, Status.svlValue AS StatusName, Employee.empName AS GroomerName,
    Customer.cstId, vwCustAddress.cstLastFirstName AS CustName, Customer.cstHphone,
    Pet.petId, Pet.petName, PetType.lstValue AS PetType, Appointment.aptTotalCost, Appointment.aptNotes
FROM Appointment
    INNER JOIN Pet ON Pet.petId = Appointment.aptPetId
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId
    LEFT JOIN vwCustAddress ON vwCustAddress.cstId = Customer.cstId
    LEFT JOIN Employee ON Employee.empId = Appointment.aptGroomerId
    LEFT JOIN ListValues AS PetType ON PetType.lstId = Pet.petTypeLid
    LEFT JOIN SystemValues AS Status ON Status.svlTypeId = 1 AND Status.svlId = Appointment.aptStatusSid;

-- The record kinds of the customers screen below the customer, each with every
-- column of its customer, so that a search on any kind's fields can list the
-- customers it belongs to (the search reads the customers' columns from the
-- view of the last kind that holds a criterion).
CREATE VIEW vwCustPet AS
SELECT Customer.*, Pet.*
FROM Pet
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId;

CREATE VIEW vwCustPetGroom AS
SELECT Customer.*, Pet.*, PetGroom.*
FROM PetGroom
    INNER JOIN Pet ON Pet.petId = PetGroom.pgrPetId
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId;

CREATE VIEW vwCustAppt AS
SELECT Customer.*, Pet.*, Appointment.*
FROM Appointment
    INNER JOIN Pet ON Pet.petId = Appointment.aptPetId
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId;

CREATE VIEW vwCustInvoice AS
SELECT Customer.*, Invoice.*
FROM Invoice
    INNER JOIN Customer ON Customer.cstId = Invoice.invCustId;
