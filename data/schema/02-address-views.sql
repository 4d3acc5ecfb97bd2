-- Address views. vwBusinessAddress, vwContactAddress, vwCustAddress and
-- vwEmployeeAddress are the live views every screen and report uses; the
-- edition switch replaces each with the SELECT of the template "vw" + edition +
-- base name (NZL takes the INT templates). A new database carries the USA
-- layout. Multi-line addresses join their non-empty lines with CR LF.
--
-- Editions AUS, CAN and USA keep the state as a list value (its abbreviation is
-- shown); the others keep a region text and a postcode.

CREATE VIEW vwBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(SystemOptions.sopPostcode), ''), '')), ', ')), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions
    LEFT JOIN ListValues AS city ON city.lstId = SystemOptions.sopCityLid
    LEFT JOIN ListValues AS state ON state.lstId = SystemOptions.sopStateLid;

CREATE VIEW vwContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Contact.cntPostcode), ''), '')), ', ')), ''), ''), 3) AS cntAddressMultiLine
FROM Contact
    LEFT JOIN ListValues AS city ON city.lstId = Contact.cntCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Contact.cntStateLid;

CREATE VIEW vwCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Customer.cstPostcode), ''), '')), ', ')), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer
    LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Customer.cstStateLid;

CREATE VIEW vwEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Employee.empPostcode), ''), '')), ', ')), ''), ''), 3) AS empAddressMultiLine
FROM Employee
    LEFT JOIN ListValues AS city ON city.lstId = Employee.empCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Employee.empStateLid;

-- AUS templates

CREATE VIEW vwAUSBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull(' ' || nullif(trim(SystemOptions.sopPostcode), ''), ''))), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions
    LEFT JOIN ListValues AS city ON city.lstId = SystemOptions.sopCityLid
    LEFT JOIN ListValues AS state ON state.lstId = SystemOptions.sopStateLid;

CREATE VIEW vwAUSContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull(' ' || nullif(trim(Contact.cntPostcode), ''), ''))), ''), ''), 3) AS cntAddressMultiLine
FROM Contact
    LEFT JOIN ListValues AS city ON city.lstId = Contact.cntCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Contact.cntStateLid;

CREATE VIEW vwAUSCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull(' ' || nullif(trim(Customer.cstPostcode), ''), ''))), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer
    LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Customer.cstStateLid;

CREATE VIEW vwAUSEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull(' ' || nullif(trim(Employee.empPostcode), ''), ''))), ''), ''), 3) AS empAddressMultiLine
FROM Employee
    LEFT JOIN ListValues AS city ON city.lstId = Employee.empCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Employee.empStateLid;

-- CAN templates

CREATE VIEW vwCANBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(SystemOptions.sopPostcode), ''), ''))), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions
    LEFT JOIN ListValues AS city ON city.lstId = SystemOptions.sopCityLid
    LEFT JOIN ListValues AS state ON state.lstId = SystemOptions.sopStateLid;

CREATE VIEW vwCANContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Contact.cntPostcode), ''), ''))), ''), ''), 3) AS cntAddressMultiLine
FROM Contact
    LEFT JOIN ListValues AS city ON city.lstId = Contact.cntCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Contact.cntStateLid;

CREATE VIEW vwCANCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Customer.cstPostcode), ''), ''))), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer
    LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Customer.cstStateLid;

CREATE VIEW vwCANEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Employee.empPostcode), ''), ''))), ''), ''), 3) AS empAddressMultiLine
FROM Employee
    LEFT JOIN ListValues AS city ON city.lstId = Employee.empCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Employee.empStateLid;

-- INT templates

CREATE VIEW vwINTBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(trim(SystemOptions.sopPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopRegion), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions
    LEFT JOIN ListValues AS city ON city.lstId = SystemOptions.sopCityLid;

CREATE VIEW vwINTContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(trim(Contact.cntPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntRegion), ''), ''), 3) AS cntAddressMultiLine
FROM Contact
    LEFT JOIN ListValues AS city ON city.lstId = Contact.cntCityLid;

CREATE VIEW vwINTCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(trim(Customer.cstPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstRegion), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer
    LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid;

CREATE VIEW vwINTEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull(city.lstValue, '') || ifnull(' ' || nullif(trim(Employee.empPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empRegion), ''), ''), 3) AS empAddressMultiLine
FROM Employee
    LEFT JOIN ListValues AS city ON city.lstId = Employee.empCityLid;

-- UKG templates

CREATE VIEW vwUKGBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper(city.lstValue)), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopPostcode), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions
    LEFT JOIN ListValues AS city ON city.lstId = SystemOptions.sopCityLid;

CREATE VIEW vwUKGContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper(city.lstValue)), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntPostcode), ''), ''), 3) AS cntAddressMultiLine
FROM Contact
    LEFT JOIN ListValues AS city ON city.lstId = Contact.cntCityLid;

CREATE VIEW vwUKGCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper(city.lstValue)), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstPostcode), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer
    LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid;

CREATE VIEW vwUKGEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper(city.lstValue)), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empPostcode), ''), ''), 3) AS empAddressMultiLine
FROM Employee
    LEFT JOIN ListValues AS city ON city.lstId = Employee.empCityLid;

-- USA templates

CREATE VIEW vwUSABusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(SystemOptions.sopPostcode), ''), '')), ', ')), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions
    LEFT JOIN ListValues AS city ON city.lstId = SystemOptions.sopCityLid
    LEFT JOIN ListValues AS state ON state.lstId = SystemOptions.sopStateLid;

CREATE VIEW vwUSAContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Contact.cntPostcode), ''), '')), ', ')), ''), ''), 3) AS cntAddressMultiLine
FROM Contact
    LEFT JOIN ListValues AS city ON city.lstId = Contact.cntCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Contact.cntStateLid;

CREATE VIEW vwUSACustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Customer.cstPostcode), ''), '')), ', ')), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer
    LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Customer.cstStateLid;

CREATE VIEW vwUSAEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull(city.lstValue, '') || ifnull(', ' || nullif(coalesce(nullif(trim(state.lstText2), ''), state.lstValue), ''), '') || ifnull('  ' || nullif(trim(Employee.empPostcode), ''), '')), ', ')), ''), ''), 3) AS empAddressMultiLine
FROM Employee
    LEFT JOIN ListValues AS city ON city.lstId = Employee.empCityLid
    LEFT JOIN ListValues AS state ON state.lstId = Employee.empStateLid;
