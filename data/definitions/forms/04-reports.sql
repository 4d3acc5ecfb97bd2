-- Form 4, the reports and mail-outs screen. No records: object 0 names the
-- screen; every other object is a set of criteria, shown in the criteria frame
-- when a report (srpObjectId) or a mail-out kind (kind k uses object k + 9)
-- needs it. Several reports may share one object and so its values.
--
-- Report criteria: field ids from 1000. An id or code chosen in a combo stands
-- twice in its selection (">= ~id~ and <= ~id~"): left empty, the report runner
-- gives 0 at the first and 999999999 at the second, so the whole range is taken.
-- Whole-number pairs come first in a selection, so that the empty ones are
-- counted in pairs.
--
-- Mail-out criteria, kind k: 100k+1900 and +1910 the first and last date (kinds
-- 1 to 3) or customer name (4, 5), +1920 the letter (filled by the screen with
-- the kind's letters), +1930 the action (1 e-mail, else the letter report to
-- print), +1940 who the letter is addressed to, +1950 only customers whose
-- contact method fits the action.

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (4, 6765, 5280, NULL, NULL);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (4, 0, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 1, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 2, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 3, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 4, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 5, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 6, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  -- 7 to 9 hold no criteria yet; the object table is indexed by object index.
  (4, 7, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 8, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 9, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 10, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 11, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 12, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 13, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL),
  (4, 14, NULL, NULL, NULL, NULL, 50, NULL, NULL, NULL);

-- Places inside the criteria frame (twips): labels at 120, fields at 1860, one
-- row every 390.
INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  -- Customer List
  (4, 1, 1000, NULL, NULL, 0, 'N', 'C', 'City', 120, 345, 1860, 300, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 42, NULL),
  (4, 1, 1010, NULL, NULL, 0, 'N', 'C', 'Contact Method', 120, 735, 1860, 690, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 15, NULL),
  -- Pet List
  (4, 2, 1050, NULL, NULL, 0, 'N', 'C', 'Pet Type', 120, 345, 1860, 300, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 2, NULL),
  -- Vaccinations Due
  (4, 3, 1100, NULL, NULL, 0, 'D', 'D', 'Expiring From', 120, 345, 1860, 300, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~', 0, NULL, NULL),
  (4, 3, 1110, NULL, NULL, 0, 'D', 'D', 'Expiring To', 120, 735, 1860, 690, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~30', 0, NULL, NULL),
  (4, 3, 1120, NULL, NULL, 0, 'N', 'C', 'Vaccination', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 31, NULL),
  -- Appointment History
  (4, 4, 1200, NULL, NULL, 0, 'D', 'D', 'From Date', 120, 345, 1860, 300, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentMonthStart~', 0, NULL, NULL),
  (4, 4, 1210, NULL, NULL, 0, 'D', 'D', 'To Date', 120, 735, 1860, 690, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~', 0, NULL, NULL),
  (4, 4, 1220, NULL, NULL, 0, 'N', 'C', 'Groomer', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 28, NULL),
  (4, 4, 1230, NULL, NULL, 0, 'N', 'C', 'Status', 120, 1515, 1860, 1470, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 7, NULL),
  -- Invoice List, Product Sales
  (4, 5, 1300, NULL, NULL, 0, 'D', 'D', 'From Date', 120, 345, 1860, 300, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 5, 1310, NULL, NULL, 0, 'D', 'D', 'To Date', 120, 735, 1860, 690, 1800, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 5, 1320, NULL, NULL, 0, 'N', 'T', 'Invoice No. From', 120, 1125, 1860, 1080, 1200, NULL, 9, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 5, 1330, NULL, NULL, 0, 'N', 'T', 'Invoice No. To', 120, 1515, 1860, 1470, 1200, NULL, 9, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 5, 1340, NULL, NULL, 0, 'N', 'C', 'Customer', 120, 1905, 1860, 1860, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 33, NULL),
  -- Business Contacts
  (4, 6, 1400, NULL, NULL, 0, 'N', 'C', 'Kind of Contact', 120, 345, 1860, 300, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 12, NULL),
  -- Mail-outs 1 to 3: vaccinations expiring, pet birthdays, appointment reminders
  (4, 10, 2000, NULL, NULL, 0, 'D', 'D', 'From Date', 120, 345, 1860, 300, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~', 0, NULL, NULL),
  (4, 10, 2010, NULL, NULL, 0, 'D', 'D', 'To Date', 120, 735, 1860, 690, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~30', 0, NULL, NULL),
  (4, 10, 2020, NULL, NULL, 0, 'N', 'C', 'Letter', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (4, 10, 2030, NULL, NULL, 0, 'N', 'C', 'Action', 120, 1515, 1860, 1470, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '15', 0, 16, NULL),
  (4, 10, 2040, NULL, NULL, 0, 'N', 'C', 'Address To', 120, 1905, 1860, 1860, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '1', 0, 18, NULL),
  (4, 10, 2050, NULL, NULL, 0, 'B', 'X', 'Matching contact method only', 2160, 2265, 1860, 2250, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 11, 2100, NULL, NULL, 0, 'D', 'D', 'From Date', 120, 345, 1860, 300, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~', 0, NULL, NULL),
  (4, 11, 2110, NULL, NULL, 0, 'D', 'D', 'To Date', 120, 735, 1860, 690, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~30', 0, NULL, NULL),
  (4, 11, 2120, NULL, NULL, 0, 'N', 'C', 'Letter', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (4, 11, 2130, NULL, NULL, 0, 'N', 'C', 'Action', 120, 1515, 1860, 1470, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '15', 0, 16, NULL),
  (4, 11, 2140, NULL, NULL, 0, 'N', 'C', 'Address To', 120, 1905, 1860, 1860, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '2', 0, 18, NULL),
  (4, 11, 2150, NULL, NULL, 0, 'B', 'X', 'Matching contact method only', 2160, 2265, 1860, 2250, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 12, 2200, NULL, NULL, 0, 'D', 'D', 'From Date', 120, 345, 1860, 300, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~', 0, NULL, NULL),
  (4, 12, 2210, NULL, NULL, 0, 'D', 'D', 'To Date', 120, 735, 1860, 690, 1800, NULL, NULL, NULL, 0, -1, -1, NULL, '~CurrentDate~7', 0, NULL, NULL),
  (4, 12, 2220, NULL, NULL, 0, 'N', 'C', 'Letter', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (4, 12, 2230, NULL, NULL, 0, 'N', 'C', 'Action', 120, 1515, 1860, 1470, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '15', 0, 16, NULL),
  (4, 12, 2240, NULL, NULL, 0, 'N', 'C', 'Address To', 120, 1905, 1860, 1860, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '1', 0, 18, NULL),
  (4, 12, 2250, NULL, NULL, 0, 'B', 'X', 'Matching contact method only', 2160, 2265, 1860, 2250, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  -- Mail-outs 4 and 5: customer letters, pet letters
  (4, 13, 2300, NULL, NULL, 0, 'S', 'C', 'From Customer', 120, 345, 1860, 300, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 34, NULL),
  (4, 13, 2310, NULL, NULL, 0, 'S', 'C', 'To Customer', 120, 735, 1860, 690, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 34, NULL),
  (4, 13, 2320, NULL, NULL, 0, 'N', 'C', 'Letter', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (4, 13, 2330, NULL, NULL, 0, 'N', 'C', 'Action', 120, 1515, 1860, 1470, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '15', 0, 16, NULL),
  (4, 13, 2340, NULL, NULL, 0, 'N', 'C', 'Address To', 120, 1905, 1860, 1860, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '1', 0, 18, NULL),
  (4, 13, 2350, NULL, NULL, 0, 'B', 'X', 'Matching contact method only', 2160, 2265, 1860, 2250, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (4, 14, 2400, NULL, NULL, 0, 'S', 'C', 'From Customer', 120, 345, 1860, 300, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 34, NULL),
  (4, 14, 2410, NULL, NULL, 0, 'S', 'C', 'To Customer', 120, 735, 1860, 690, 3000, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 34, NULL),
  (4, 14, 2420, NULL, NULL, 0, 'N', 'C', 'Letter', 120, 1125, 1860, 1080, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (4, 14, 2430, NULL, NULL, 0, 'N', 'C', 'Action', 120, 1515, 1860, 1470, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '15', 0, 16, NULL),
  (4, 14, 2440, NULL, NULL, 0, 'N', 'C', 'Address To', 120, 1905, 1860, 1860, 3000, NULL, NULL, NULL, 0, -1, -1, NULL, '2', 0, 18, NULL),
  (4, 14, 2450, NULL, NULL, 0, 'B', 'X', 'Matching contact method only', 2160, 2265, 1860, 2250, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL);

-- The reports by category (rptTypeId, system values of type 15). The product,
-- service and employee lists are those of their own screens.
INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (401, 'Customer List', 'CustomerList', 2, 0, 0),
  (402, 'Pet List', 'PetList', 2, 0, 0),
  (403, 'Vaccinations Due', 'VaccinationsDue', 2, 0, 0),
  (411, 'Appointment History', 'ApptHistory', 3, 0, 0),
  (421, 'Invoice List', 'InvoiceList', 4, 0, 0),
  (422, 'Product Sales', 'ProductSales', 4, 0, 0),
  (431, 'Business Contacts', 'ContactList', 6, 0, 0);

INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (4, 401, 1, '{CityLid} >= ~1000~ and {CityLid} <= ~1000~ and {RemindTypeSid} >= ~1010~ and {RemindTypeSid} <= ~1010~', 0),
  (4, 402, 2, '{PetTypeLid} >= ~1050~ and {PetTypeLid} <= ~1050~', 0),
  (4, 403, 3, '{VaccLid} >= ~1120~ and {VaccLid} <= ~1120~ and {pvcDateExpires} >= #~1100~# and {pvcDateExpires} <= #~1110~#', 0),
  (4, 411, 4, '{GroomerId} >= ~1220~ and {GroomerId} <= ~1220~ and {StatusSid} >= ~1230~ and {StatusSid} <= ~1230~ and {aptDate} >= #~1200~# and {aptDate} <= #~1210~#', 0),
  (4, 421, 5, '{InvNbr} >= ~1320~ and {InvNbr} <= ~1330~ and {CustId} >= ~1340~ and {CustId} <= ~1340~ and {invDate} >= #~1300~# and {invDate} <= #~1310~#', 0),
  (4, 422, 5, '{InvNbr} >= ~1320~ and {InvNbr} <= ~1330~ and {CustId} >= ~1340~ and {CustId} <= ~1340~ and {invDate} >= #~1300~# and {invDate} <= #~1310~#', 0),
  (4, 431, 6, '{TypeSid} >= ~1400~ and {TypeSid} <= ~1400~', 0),
  (4, 301, 0, '{Employee.empIsExEmployee} = false', 0),
  (4, 302, 0, '{Product.prdObsolete} = false', 0),
  (4, 303, 0, '{Product.prdObsolete} = false and {Product.prdUseInventory} = true', 0),
  (4, 304, 0, '{Service.srvObsolete} = false', 0),
  -- The letter reports of the printing actions: the current user's merged letters.
  (4, 15, 0, '{qLetterPrint.lprUserId} = ~-99~', 0),
  (4, 16, 0, '{qLetterPrint.lprUserId} = ~-99~', 0),
  (4, 17, 0, '{qLetterPrint.lprUserId} = ~-99~', 0);
