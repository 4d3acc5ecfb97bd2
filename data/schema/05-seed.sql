-- Seed rows of a new database: the code texts, the seeded lists, the
-- administrator, the one configuration row, the alert types and the letter
-- merge parameters with sample letters.

-- Code texts by list (svlTypeId); the countries (type 19) follow in their own file.
-- 1: appointment status (aptStatusSid)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (1, 1, 'Future Appointment'),
    (1, 2, 'Completed'),
    (1, 3, 'Customer Cancelled'),
    (1, 4, 'No Show');
-- 2: security level (empSecuritySid); level 1 has every right
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (2, 1, 'Administrator'),
    (2, 2, 'User');
-- 3: period of recurrences, alert windows and vaccine validity
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (3, 1, 'Days'),
    (3, 2, 'Weeks'),
    (3, 3, 'Months'),
    (3, 4, 'Years');
-- 4: list types (ListValues.lstTypeId)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (4, 1, 'Titles'),
    (4, 2, 'Pet Types'),
    (4, 9, 'Breeds'),
    (4, 16, 'Vaccinations and Treatments'),
    (4, 17, 'Cities'),
    (4, 19, 'States');
-- 5: period of the automatic backup
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (5, 1, 'Hours'),
    (5, 2, 'Days'),
    (5, 3, 'Weeks');
-- 6: charge type of a service (srvChargeTypeSid, apsRateTypeSid); 2 is by the hour
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (6, 1, 'Fixed Rate'),
    (6, 2, 'Hourly Rate');
-- 7: kind of business contact (cntTypeSid); 1 is a vendor
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (7, 1, 'Vendor'),
    (7, 2, 'Veterinarian'),
    (7, 3, 'Other');
-- 8: calendar view (optCalendarView)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (8, 1, 'Day'),
    (8, 2, 'Week (7 Days)'),
    (8, 3, 'Week (Working Days)'),
    (8, 4, 'Month');
-- 9: alert status (altStatusSid)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (9, 1, 'Awaiting Action'),
    (9, 2, 'Completed'),
    (9, 3, 'Cancelled');
-- 10: contact method (altMethodSid, cstRemindTypeSid)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (10, 1, 'Email'),
    (10, 2, 'Phone'),
    (10, 3, 'Post'),
    (10, 4, 'Backup');
-- 11: alert action (attDefaultAction)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (11, 1, 'Email Letter'),
    (11, 15, 'Print Letters (Plain Paper)'),
    (11, 16, 'Print Letters (Letterhead)'),
    (11, 17, 'Print Address Labels'),
    (11, 18, 'Print List');
-- 12: alert type (altTypeSid)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (12, 1, 'Vaccination Expiring'),
    (12, 2, 'Pet Birthday'),
    (12, 3, 'Appointment Reminder'),
    (12, 4, 'Backup Reminder');
-- 13: address-to choice of letters; 1 the customer, otherwise the pet
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (13, 1, 'Customer'),
    (13, 2, 'Pet');
-- 14: mail-out kinds of the reports screen
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (14, 1, 'Vaccinations Expiring'),
    (14, 2, 'Pet Birthdays'),
    (14, 3, 'Appointment Reminders'),
    (14, 4, 'Customer Letters'),
    (14, 5, 'Pet Letters');
-- 15: report categories; 1 is the mail-outs
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (15, 1, 'Mail-outs'),
    (15, 2, 'Customers and Pets'),
    (15, 3, 'Appointments'),
    (15, 4, 'Invoices and Sales'),
    (15, 5, 'Products and Services'),
    (15, 6, 'Employees and Contacts');
-- 16: tax rule (sopTaxRuleTypeSid)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (16, 1, 'Prices Exclusive of Tax'),
    (16, 2, 'Prices Inclusive of Tax');
-- 17: calendar time-slot minutes; the text is the number of minutes
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (17, 10, '10'),
    (17, 15, '15'),
    (17, 20, '20'),
    (17, 30, '30'),
    (17, 60, '60');
-- 18: time format (sopTimeFormatSid); 1 is twelve-hour with AM/PM
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (18, 1, '12 Hour (AM/PM)'),
    (18, 2, '24 Hour');
-- 20: report paper size (sopPaperSize); 1 is A4
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (20, 1, 'A4'),
    (20, 2, 'Letter');
-- 22: calendar display (optCalendarDisplay)
INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES
    (22, 1, 'Customer and City'),
    (22, 2, 'Customer and Pet'),
    (22, 3, 'Day''s Notes'),
    (22, 4, 'Map Reference and City'),
    (22, 5, 'Pet and Customer');

-- Titles (type 1) and pet types (type 2); the calendar colours pet types 8 and 9.
INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES
    (1, 1, 'Mr'),
    (2, 1, 'Mrs'),
    (3, 1, 'Ms'),
    (4, 1, 'Miss'),
    (5, 1, 'Dr'),
    (6, 1, 'Mr & Mrs'),
    (7, 1, 'Rev'),
    (8, 2, 'Dog'),
    (9, 2, 'Cat'),
    (10, 2, 'Rabbit'),
    (11, 2, 'Guinea Pig'),
    (12, 2, 'Ferret'),
    (13, 2, 'Bird'),
    (14, 2, 'Other');
-- Dog and Cat are system values: the calendar colours appointments by these two
-- ids (command g_SetSystemListValues marks them in a database made before the flag).
UPDATE ListValues SET lstIsSystem = -1 WHERE lstTypeId = 2 AND lstId IN (8, 9);

-- Breeds (type 9), each a subset of its pet type.
INSERT INTO ListValues (lstTypeId, lstValue, lstSubsetOf) VALUES
    (9, 'Beagle', 8),
    (9, 'Bichon Frise', 8),
    (9, 'Border Collie', 8),
    (9, 'Boxer', 8),
    (9, 'Cavalier King Charles Spaniel', 8),
    (9, 'Chihuahua', 8),
    (9, 'Cocker Spaniel', 8),
    (9, 'Dachshund', 8),
    (9, 'German Shepherd', 8),
    (9, 'Golden Retriever', 8),
    (9, 'Labrador Retriever', 8),
    (9, 'Lhasa Apso', 8),
    (9, 'Maltese', 8),
    (9, 'Miniature Schnauzer', 8),
    (9, 'Poodle (Miniature)', 8),
    (9, 'Poodle (Standard)', 8),
    (9, 'Poodle (Toy)', 8),
    (9, 'Pomeranian', 8),
    (9, 'Shih Tzu', 8),
    (9, 'West Highland White Terrier', 8),
    (9, 'Yorkshire Terrier', 8),
    (9, 'Cross Breed', 8),
    (9, 'Domestic Shorthair', 9),
    (9, 'Domestic Longhair', 9),
    (9, 'Maine Coon', 9),
    (9, 'Persian', 9),
    (9, 'Ragdoll', 9),
    (9, 'Siamese', 9);

-- Vaccinations and treatments (type 16): lstText2 the number and lstText3 the
-- period code of its validity, lstText4 'True' when it takes part in expiry reminders.
INSERT INTO ListValues (lstTypeId, lstValue, lstText2, lstText3, lstText4) VALUES
    (16, 'Rabies', '1', '4', 'True'),
    (16, 'Distemper/Parvovirus (DHPP)', '1', '4', 'True'),
    (16, 'Bordetella (Kennel Cough)', '6', '3', 'True'),
    (16, 'Leptospirosis', '1', '4', 'True'),
    (16, 'Canine Influenza', '1', '4', 'True'),
    (16, 'Feline Distemper (FVRCP)', '1', '4', 'True'),
    (16, 'Feline Leukemia (FeLV)', '1', '4', 'True'),
    (16, 'Flea Treatment', '1', '3', 'False'),
    (16, 'Worming', '3', '3', 'False');

-- States, territories and provinces of the editions USA, AUS and CAN (type 19); lstText2 the abbreviation.
INSERT INTO ListValues (lstTypeId, lstValue, lstText2) VALUES
    (19, 'Alabama', 'AL'),
    (19, 'Alaska', 'AK'),
    (19, 'Arizona', 'AZ'),
    (19, 'Arkansas', 'AR'),
    (19, 'California', 'CA'),
    (19, 'Colorado', 'CO'),
    (19, 'Connecticut', 'CT'),
    (19, 'Delaware', 'DE'),
    (19, 'District of Columbia', 'DC'),
    (19, 'Florida', 'FL'),
    (19, 'Georgia', 'GA'),
    (19, 'Hawaii', 'HI'),
    (19, 'Idaho', 'ID'),
    (19, 'Illinois', 'IL'),
    (19, 'Indiana', 'IN'),
    (19, 'Iowa', 'IA'),
    (19, 'Kansas', 'KS'),
    (19, 'Kentucky', 'KY'),
    (19, 'Louisiana', 'LA'),
    (19, 'Maine', 'ME'),
    (19, 'Maryland', 'MD'),
    (19, 'Massachusetts', 'MA'),
    (19, 'Michigan', 'MI'),
    (19, 'Minnesota', 'MN'),
    (19, 'Mississippi', 'MS'),
    (19, 'Missouri', 'MO'),
    (19, 'Montana', 'MT'),
    (19, 'Nebraska', 'NE'),
    (19, 'Nevada', 'NV'),
    (19, 'New Hampshire', 'NH'),
    (19, 'New Jersey', 'NJ'),
    (19, 'New Mexico', 'NM'),
    (19, 'New York', 'NY'),
    (19, 'North Carolina', 'NC'),
    (19, 'North Dakota', 'ND'),
    (19, 'Ohio', 'OH'),
    (19, 'Oklahoma', 'OK'),
    (19, 'Oregon', 'OR'),
    (19, 'Pennsylvania', 'PA'),
    (19, 'Rhode Island', 'RI'),
    (19, 'South Carolina', 'SC'),
    (19, 'South Dakota', 'SD'),
    (19, 'Tennessee', 'TN'),
    (19, 'Texas', 'TX'),
    (19, 'Utah', 'UT'),
    (19, 'Vermont', 'VT'),
    (19, 'Virginia', 'VA'),
    (19, 'Washington', 'WA'),
    (19, 'West Virginia', 'WV'),
    (19, 'Wisconsin', 'WI'),
    (19, 'Wyoming', 'WY'),
    (19, 'Australian Capital Territory', 'ACT'),
    (19, 'New South Wales', 'NSW'),
    (19, 'Northern Territory', 'NT'),
    (19, 'Queensland', 'QLD'),
    (19, 'South Australia', 'SA'),
    (19, 'Tasmania', 'TAS'),
    (19, 'Victoria', 'VIC'),
    (19, 'Western Australia', 'WA'),
    (19, 'Alberta', 'AB'),
    (19, 'British Columbia', 'BC'),
    (19, 'Manitoba', 'MB'),
    (19, 'New Brunswick', 'NB'),
    (19, 'Newfoundland and Labrador', 'NL'),
    (19, 'Northwest Territories', 'NT'),
    (19, 'Nova Scotia', 'NS'),
    (19, 'Nunavut', 'NU'),
    (19, 'Ontario', 'ON'),
    (19, 'Prince Edward Island', 'PE'),
    (19, 'Quebec', 'QC'),
    (19, 'Saskatchewan', 'SK'),
    (19, 'Yukon', 'YT');

-- The services list of databases before 2.50 (list type 15, no longer a list
-- type): the upgrade of a database older than 2.00 takes its first service lines
-- from these four entries (lstText2 charge type, lstText3 rate).
INSERT INTO ListValues (lstTypeId, lstValue, lstText2, lstText3) VALUES
    (15, 'Pet Grooming', '1', '0'),
    (15, 'Pickup and Delivery', '1', '0'),
    (15, 'Sedation', '1', '0'),
    (15, 'Refund', '1', '0');

-- The built-in administrator. The first password is set by the login; until
-- then none is stored.
INSERT INTO Employee (empId, empName, empLogin, empPassword, empSecuritySid, empIsUser, empIsGroomer, empIsExEmployee)
    VALUES (1, 'Administrator', 'admin', NULL, 1, -1, 0, 0);
INSERT INTO UserOptions (optUserId) VALUES (1);

-- The configuration row. The edition stays empty: the first start asks for the
-- country, which sets edition, address views and tax defaults.
INSERT INTO SystemOptions (sopId, sopDbVersion, sopEdition, sopCountrySid) VALUES (1, '2.71', '', 210);

-- Alert types: types 1 to 3 for each contact method (1 e-mail, 2 phone, 3 post)
-- and the backup reminder. A never-checked type is stamped long ago, so the first
-- check takes it up.
INSERT INTO AlertTypes (attKey, attId, attMethodId, attDescr, attActive, attIntervalNbr, attIntervalPeriod, attCutoffNbr, attCutoffPeriod, attDateChecked, attDateCheckedTo, attDefaultAction) VALUES
    (1, 1, 1, 'Vaccinations Expiring - Email', -1, 1, 3, 0, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 1),
    (2, 1, 2, 'Vaccinations Expiring - Phone', -1, 1, 3, 0, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 18),
    (3, 1, 3, 'Vaccinations Expiring - Post', -1, 1, 3, 0, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 15),
    (4, 2, 1, 'Pet Birthdays - Email', -1, 1, 2, 0, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 1),
    (5, 2, 2, 'Pet Birthdays - Phone', -1, 1, 2, 0, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 18),
    (6, 2, 3, 'Pet Birthdays - Post', -1, 1, 2, 0, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 15),
    (7, 3, 1, 'Appointment Reminders - Email', -1, 2, 1, 1, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 1),
    (8, 3, 2, 'Appointment Reminders - Phone', -1, 2, 1, 1, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 18),
    (9, 3, 3, 'Appointment Reminders - Post', -1, 2, 1, 1, 1, '2000-01-01 00:00:00', '2000-01-01 00:00:00', 15),
    (10, 4, 0, 'Full Backup Reminder', -1, 7, 1, 0, 1, '2000-01-01 00:00:00', '1999-12-31 00:00:00', 0);

-- Merge parameters: the placeholder name, the recipient column that fills it
-- and a sample. "Business Name" is filled from the configuration.
INSERT INTO Params (lprId, lprName, lprFieldName, lprSampleValue) VALUES
    (1, 'Title', 'cstTitle', 'Mrs'),
    (2, 'First Name', 'cstFName', 'Jane'),
    (3, 'Last Name', 'cstLName', 'Smith'),
    (4, 'Pet Name', 'petName', 'Rover'),
    (5, 'Vaccination', 'pvcVacc', 'Rabies'),
    (6, 'Expiry Date', 'pvcDateExpires', '31 March 2025'),
    (7, 'Birthday', 'PetBirthday', '14 March'),
    (8, 'Age', 'PetAgeAtBD', '5'),
    (9, 'Appointment Date', 'aptDate', '14 March 2025'),
    (10, 'Appointment Time', 'ApptTime', '10:30 AM'),
    (11, 'Business Name', 'sopCompanyName', 'Happy Paws Grooming');
-- Letter types: 1 to 3 the alert types, 4 letters to customers, 5 letters about each pet.
INSERT INTO LetterParams (ltpTypeId, ltpParamId) VALUES
    (1, 1),
    (1, 2),
    (1, 3),
    (1, 4),
    (1, 5),
    (1, 6),
    (1, 11),
    (2, 1),
    (2, 2),
    (2, 3),
    (2, 4),
    (2, 7),
    (2, 8),
    (2, 11),
    (3, 1),
    (3, 2),
    (3, 3),
    (3, 4),
    (3, 9),
    (3, 10),
    (3, 11),
    (4, 1),
    (4, 2),
    (4, 3),
    (4, 11),
    (5, 1),
    (5, 2),
    (5, 3),
    (5, 4),
    (5, 11);

-- Sample letters, one per letter type.
INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (1, 'Vaccination Reminder', 'Vaccination reminder for <<Pet Name>>',
    'Dear <<Title>> <<Last Name>>,' || char(13, 10) || '' || char(13, 10) || 'Our records show that <<Pet Name>>''s <<Vaccination>> is due to expire on <<Expiry Date>>. Please remember to book a visit with your vet.' || char(13, 10) || '' || char(13, 10) || 'Kind regards,' || char(13, 10) || '' || char(13, 10) || '<<Business Name>>');
INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (2, 'Birthday Greeting', 'Happy birthday, <<Pet Name>>!',
    'Dear <<Title>> <<Last Name>>,' || char(13, 10) || '' || char(13, 10) || 'Happy birthday to <<Pet Name>>, who turns <<Age>> on <<Birthday>>! We look forward to seeing you both again soon.' || char(13, 10) || '' || char(13, 10) || 'Best wishes,' || char(13, 10) || '' || char(13, 10) || '<<Business Name>>');
INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (3, 'Appointment Reminder', 'Appointment reminder for <<Pet Name>>',
    'Dear <<Title>> <<Last Name>>,' || char(13, 10) || '' || char(13, 10) || 'This is a reminder that <<Pet Name>> has a grooming appointment on <<Appointment Date>> at <<Appointment Time>>.' || char(13, 10) || '' || char(13, 10) || 'Kind regards,' || char(13, 10) || '' || char(13, 10) || '<<Business Name>>');
INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (4, 'Customer Letter', 'News from <<Business Name>>',
    'Dear <<Title>> <<Last Name>>,' || char(13, 10) || '' || char(13, 10) || '' || char(13, 10) || '' || char(13, 10) || 'Kind regards,' || char(13, 10) || '' || char(13, 10) || '<<Business Name>>');
INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (5, 'Pet Letter', 'News for <<Pet Name>>',
    'Dear <<Title>> <<Last Name>>,' || char(13, 10) || '' || char(13, 10) || '' || char(13, 10) || '' || char(13, 10) || 'Kind regards,' || char(13, 10) || '' || char(13, 10) || '<<Business Name>>');

-- Run types of the boarding view.
INSERT INTO RunTypes (rtpId, rtpDescr) VALUES (1, 'Small Run'), (2, 'Medium Run'), (3, 'Large Run');
