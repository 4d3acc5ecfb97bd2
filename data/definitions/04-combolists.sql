-- The list commands of the data layer that fill combo boxes, and the global
-- combo lists built on them. A field names its list by cblId (ctlComboLookupId);
-- the screens also load lists 22 (products), 29 (services) and 31
-- (vaccinations) by these ids, so ids never change.
--
-- scdIsGeneric: the "g_" commands run through GenericDbSql, the others through
-- AppDbSql. scdNewFormId: the screen that makes a new entry (2, the data lists
-- screen, adds a typed value directly with cblParameter as its list type, unless
-- cblExtraInfoReqd says the entry needs more than its text). cblParameter is the
-- command's first parameter: a ListValues list type, a SystemValues code list or
-- a kind of contact; lists without one get their parameters from the screen.

INSERT INTO SqlCommands (scdId, scdName, scdIsGeneric, scdNewFormId) VALUES
  (1, 'g_SelectListValues', -1, 2),
  (2, 'g_SelectListValuesBySubset', -1, 2),
  (3, 'g_SelectSystemValues', -1, NULL),
  (4, 'g_SelectSystemUsers', -1, 3),
  (5, 'ListSuburbs', 0, 2),
  (6, 'ListGroomers', 0, 3),
  (7, 'ListContactsWithPhone', 0, 6),
  (8, 'ListCustomers', 0, 1),
  (9, 'ListCustomersActive', 0, 1),
  (10, 'ListCustomersCurrentPets', 0, NULL),
  (11, 'SelectPetsGroomTypes', 0, NULL),
  (12, 'ListProducts', 0, 5),
  (13, 'ListServices', 0, 10),
  (14, 'SelectLettersByType', 0, 9),
  (15, 'ListLettersByType', 0, 9),
  (16, 'b_SelectRunTypes', 0, NULL),
  (17, 'b_SelectRuns', 0, NULL),
  (18, 'g_SelectCustomerContactMethods', -1, NULL);

INSERT INTO ComboList (cblId, cblSqlCommandId, cblParameter, cblExtraInfoReqd) VALUES
  -- user-maintained lists (ListValues by list type)
  (1, 1, '1', 0),       -- titles
  (2, 1, '2', 0),       -- pet types
  (3, 1, '9', -1),      -- breeds: a breed belongs to a pet type
  (4, 5, '17', -1),     -- cities, with state and zip
  (5, 1, '19', -1),     -- states, with abbreviation
  -- code lists (SystemValues by code list)
  (6, 3, '4', 0),       -- list types
  (7, 3, '1', 0),       -- appointment status
  (8, 3, '2', 0),       -- security level
  (9, 3, '3', 0),       -- periods: days, weeks, months, years
  (10, 3, '5', 0),      -- automatic backup periods: hours, days, weeks
  (11, 3, '6', 0),      -- charge types
  (12, 3, '7', 0),      -- kinds of business contact
  (13, 3, '8', 0),      -- calendar views
  (14, 3, '9', 0),      -- alert status
  (15, 3, '10', 0),     -- contact methods
  (16, 3, '11', 0),     -- alert actions
  (17, 3, '12', 0),     -- alert types
  (18, 3, '13', 0),     -- address-to of letters
  (19, 3, '14', 0),     -- mail-out kinds
  (20, 3, '15', 0),     -- report categories
  (21, 3, '16', 0),     -- tax rules
  (22, 12, NULL, -1),   -- products
  (23, 3, '17', 0),     -- calendar time-slot minutes
  (24, 3, '18', 0),     -- time formats
  (25, 3, '19', 0),     -- countries
  (26, 3, '20', 0),     -- report paper sizes
  (27, 3, '22', 0),     -- calendar displays
  (28, 6, NULL, -1),    -- groomers
  (29, 13, NULL, -1),   -- services
  (30, 4, NULL, -1),    -- users of the program
  (31, 1, '16', -1),    -- vaccinations and treatments, with their validity
  (32, 7, '1', -1),     -- vendors, with phone
  (33, 8, NULL, -1),    -- customers
  (34, 9, NULL, -1),    -- active customers
  (35, 10, NULL, 0),    -- current pets of a customer
  (36, 11, NULL, 0),    -- groom styles of a pet
  (37, 2, '9', -1),     -- breeds of a pet type
  (38, 14, NULL, -1),   -- letters of a letter type
  (39, 15, NULL, -1),   -- letters of a letter type, by name
  (40, 16, NULL, 0),    -- run types
  (41, 17, NULL, 0),    -- available runs of a range of run types
  (42, 1, '17', 0),     -- cities by name, a typed one added at once (its state and
                        -- postcode are learned from the address it is typed into)
  (43, 18, NULL, 0);    -- contact methods of a customer: e-mail, phone, post
