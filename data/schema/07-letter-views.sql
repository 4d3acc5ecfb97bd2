-- The merged letters and the alert lists: each reads the current user's
-- LetterPrint rows, which the alerts and reports screens fill just before they
-- print. A row with a pet key is addressed to the pet.

CREATE VIEW qLetterPrint AS
SELECT LetterPrint.lprId, LetterPrint.lprUserId, LetterPrint.lprCustId, LetterPrint.lprPetId, LetterPrint.lprText,
    CASE WHEN ifnull(LetterPrint.lprPetId, 0) <> 0
        THEN trim(ifnull(Pet.petName, '') || ' ' || ifnull(Customer.cstLName, ''))
        ELSE trim(ifnull(Title.lstValue || ' ', '') || ifnull(vwCustAddress.cstFirstLastName, '')) END AS Addressee,
    vwCustAddress.cstAddressMultiLine
FROM LetterPrint
    LEFT JOIN Customer ON Customer.cstId = LetterPrint.lprCustId
    LEFT JOIN vwCustAddress ON vwCustAddress.cstId = LetterPrint.lprCustId
    LEFT JOIN ListValues AS Title ON Title.lstId = Customer.cstTitleLid
    LEFT JOIN Pet ON Pet.petId = LetterPrint.lprPetId;

CREATE VIEW qAlertVaccinationList AS
SELECT DISTINCT LetterPrint.lprUserId, vwCustAddress.cstLastFirstName AS CustName, Customer.cstHphone,
    Customer.cstEmail, Pet.petName, Vacc.lstValue AS VaccName, PetVaccinations.pvcDateExpires
FROM LetterPrint
    INNER JOIN Pet ON Pet.petId = LetterPrint.lprPetId
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId
    INNER JOIN PetVaccinations ON PetVaccinations.pvcPetId = Pet.petId
    INNER JOIN ListValues AS Vacc ON Vacc.lstId = PetVaccinations.pvcVaccLid AND Vacc.lstText4 = 'True'
    LEFT JOIN vwCustAddress ON vwCustAddress.cstId = Customer.cstId;

CREATE VIEW qAlertBirthdayList AS
SELECT DISTINCT LetterPrint.lprUserId, vwCustAddress.cstLastFirstName AS CustName, Customer.cstHphone,
    Customer.cstEmail, PetBDaysTemp.petName, PetBDaysTemp.BDay || ' ' || PetBDaysTemp.BMonthLong AS PetBirthday,
    PetBDaysTemp.PetAgeAtBD, PetBDaysTemp.BDThisYear, PetBDaysTemp.BDNextYear
FROM LetterPrint
    INNER JOIN PetBDaysTemp ON PetBDaysTemp.petId = LetterPrint.lprPetId
    INNER JOIN Customer ON Customer.cstId = PetBDaysTemp.petCustId
    LEFT JOIN vwCustAddress ON vwCustAddress.cstId = Customer.cstId;

CREATE VIEW qAlertAppointmentList AS
SELECT DISTINCT LetterPrint.lprUserId, vwCustAddress.cstLastFirstName AS CustName, Customer.cstHphone,
    Customer.cstEmail, Pet.petName, Appointment.aptDate, Appointment.aptTime
FROM LetterPrint
    INNER JOIN Pet ON Pet.petId = LetterPrint.lprPetId
    INNER JOIN Customer ON Customer.cstId = Pet.petCustId
    INNER JOIN Appointment ON Appointment.aptPetId = Pet.petId AND Appointment.aptStatusSid = 1
        AND Appointment.aptReminder = -1
    LEFT JOIN vwCustAddress ON vwCustAddress.cstId = Customer.cstId;
