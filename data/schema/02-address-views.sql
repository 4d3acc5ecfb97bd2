-- Address views. vwBusinessAddress, vwContactAddress, vwCustAddress and
-- vwEmployeeAddress are the live views every screen and report uses; the
-- edition switch replaces each with the SELECT of the template "vw" + edition +
-- base name (NZL takes the INT templates). A new database carries the USA
-- layout. Multi-line addresses join their non-empty lines with CR LF.
--
-- Editions AUS, CAN and USA keep the state as a list value (its abbreviation is
-- shown); the others keep a region text and a postcode.
--
-- Each view reads its one table and looks its list values up by key in
-- subqueries: SQLite folds such a view into a query that joins it (a LEFT JOIN
-- included) and reads the one row it is joined on, where a view that joins
-- tables itself would be built whole, for every customer, on each read. The UK
-- templates write the town in capitals with upper(), which the program's
-- connections replace with one that takes every letter (JetSqlFunctions.h).

CREATE VIEW vwBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = SystemOptions.sopCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = SystemOptions.sopStateLid), ''), '') || ifnull('  ' || nullif(trim(SystemOptions.sopPostcode), ''), '')), ', ')), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions;

CREATE VIEW vwContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Contact.cntCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Contact.cntStateLid), ''), '') || ifnull('  ' || nullif(trim(Contact.cntPostcode), ''), '')), ', ')), ''), ''), 3) AS cntAddressMultiLine
FROM Contact;

CREATE VIEW vwCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Customer.cstCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Customer.cstStateLid), ''), '') || ifnull('  ' || nullif(trim(Customer.cstPostcode), ''), '')), ', ')), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer;

CREATE VIEW vwEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Employee.empCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Employee.empStateLid), ''), '') || ifnull('  ' || nullif(trim(Employee.empPostcode), ''), '')), ', ')), ''), ''), 3) AS empAddressMultiLine
FROM Employee;

-- AUS templates

CREATE VIEW vwAUSBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = SystemOptions.sopCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = SystemOptions.sopStateLid), ''), '') || ifnull(' ' || nullif(trim(SystemOptions.sopPostcode), ''), ''))), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions;

CREATE VIEW vwAUSContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Contact.cntCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Contact.cntStateLid), ''), '') || ifnull(' ' || nullif(trim(Contact.cntPostcode), ''), ''))), ''), ''), 3) AS cntAddressMultiLine
FROM Contact;

CREATE VIEW vwAUSCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Customer.cstCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Customer.cstStateLid), ''), '') || ifnull(' ' || nullif(trim(Customer.cstPostcode), ''), ''))), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer;

CREATE VIEW vwAUSEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Employee.empCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Employee.empStateLid), ''), '') || ifnull(' ' || nullif(trim(Employee.empPostcode), ''), ''))), ''), ''), 3) AS empAddressMultiLine
FROM Employee;

-- CAN templates

CREATE VIEW vwCANBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = SystemOptions.sopCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = SystemOptions.sopStateLid), ''), '') || ifnull('  ' || nullif(trim(SystemOptions.sopPostcode), ''), ''))), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions;

CREATE VIEW vwCANContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Contact.cntCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Contact.cntStateLid), ''), '') || ifnull('  ' || nullif(trim(Contact.cntPostcode), ''), ''))), ''), ''), 3) AS cntAddressMultiLine
FROM Contact;

CREATE VIEW vwCANCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Customer.cstCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Customer.cstStateLid), ''), '') || ifnull('  ' || nullif(trim(Customer.cstPostcode), ''), ''))), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer;

CREATE VIEW vwCANEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Employee.empCityLid), '') || ifnull(' ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Employee.empStateLid), ''), '') || ifnull('  ' || nullif(trim(Employee.empPostcode), ''), ''))), ''), ''), 3) AS empAddressMultiLine
FROM Employee;

-- INT templates

CREATE VIEW vwINTBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = SystemOptions.sopCityLid), '') || ifnull(' ' || nullif(trim(SystemOptions.sopPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopRegion), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions;

CREATE VIEW vwINTContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Contact.cntCityLid), '') || ifnull(' ' || nullif(trim(Contact.cntPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntRegion), ''), ''), 3) AS cntAddressMultiLine
FROM Contact;

CREATE VIEW vwINTCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Customer.cstCityLid), '') || ifnull(' ' || nullif(trim(Customer.cstPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstRegion), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer;

CREATE VIEW vwINTEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Employee.empCityLid), '') || ifnull(' ' || nullif(trim(Employee.empPostcode), ''), '')), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empRegion), ''), ''), 3) AS empAddressMultiLine
FROM Employee;

-- UKG templates

CREATE VIEW vwUKGBusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = SystemOptions.sopCityLid))), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopPostcode), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions;

CREATE VIEW vwUKGContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Contact.cntCityLid))), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntPostcode), ''), ''), 3) AS cntAddressMultiLine
FROM Contact;

CREATE VIEW vwUKGCustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Customer.cstCityLid))), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstPostcode), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer;

CREATE VIEW vwUKGEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(upper((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Employee.empCityLid))), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empRegion), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empPostcode), ''), ''), 3) AS empAddressMultiLine
FROM Employee;

-- USA templates

CREATE VIEW vwUSABusinessAddress AS
SELECT SystemOptions.sopId, SystemOptions.sopCompanyName,
    substr(
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(SystemOptions.sopAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = SystemOptions.sopCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = SystemOptions.sopStateLid), ''), '') || ifnull('  ' || nullif(trim(SystemOptions.sopPostcode), ''), '')), ', ')), ''), ''), 3) AS sopAddressMultiLine,
    SystemOptions.sopPhone, SystemOptions.sopEmail
FROM SystemOptions;

CREATE VIEW vwUSAContactAddress AS
SELECT Contact.cntId,
    substr(
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Contact.cntAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Contact.cntCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Contact.cntStateLid), ''), '') || ifnull('  ' || nullif(trim(Contact.cntPostcode), ''), '')), ', ')), ''), ''), 3) AS cntAddressMultiLine
FROM Contact;

CREATE VIEW vwUSACustAddress AS
SELECT Customer.cstId,
    (ifnull(Customer.cstLName, '') || CASE WHEN ifnull(Customer.cstFName, '') <> '' THEN ', ' || Customer.cstFName ELSE '' END) COLLATE NOCASE AS cstLastFirstName,
    trim(ifnull(Customer.cstFName, '') || ' ' || ifnull(Customer.cstLName, '')) COLLATE NOCASE AS cstFirstLastName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Customer.cstAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Customer.cstCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Customer.cstStateLid), ''), '') || ifnull('  ' || nullif(trim(Customer.cstPostcode), ''), '')), ', ')), ''), ''), 3) AS cstAddressMultiLine,
    Customer.cstWphone AS WorkPhone
FROM Customer;

CREATE VIEW vwUSAEmployeeAddress AS
SELECT Employee.empId, Employee.empName,
    substr(
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress1), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(Employee.empAddress2), ''), '') ||
        ifnull(char(13, 10) || nullif(trim(ltrim(trim(ifnull((SELECT city.lstValue FROM ListValues AS city WHERE city.lstId = Employee.empCityLid), '') || ifnull(', ' || nullif((SELECT coalesce(nullif(trim(state.lstText2), ''), state.lstValue) FROM ListValues AS state WHERE state.lstId = Employee.empStateLid), ''), '') || ifnull('  ' || nullif(trim(Employee.empPostcode), ''), '')), ', ')), ''), ''), 3) AS empAddressMultiLine
FROM Employee;
