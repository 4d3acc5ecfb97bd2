-- Products (form 5): the list-and-detail screen of the Product table. The list
-- filter box lists the obsolete products instead of the current ones; the stock
-- box makes the stock counts available, and the tax boxes go when the taxes are
-- not in use (screen rules).

INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES
  (5, 7200, 10050, 'NSD', 10);

INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobJoiningField, fobChildOf,
                         fobResourceOffset, fobDefaultTabIndex, fobCaptionText, fobDeleteCheckCommand) VALUES
  (5, 0, 15, 15, NULL, NULL, 90, NULL, '~10~', 'CountProductsInvoices');

INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlAlignment, ctlReadOnly, ctlRequired, ctlVisible, ctlFormat, ctlDefaultValue,
    ctlTab, ctlComboLookupId, ctlButtonId) VALUES
  (5, 0, 1, 15, 1, -1, 'A', 'T', NULL, NULL, NULL, 1500, 240, 1000, NULL, 10, 1, -1, 0, 0, NULL, NULL, 0, NULL, NULL),
  (5, 0, 10, 15, 2, 0, 'S', 'T', 'Description', 120, 285, 1500, 240, 4200, NULL, 100, 0, 0, -1, -1, NULL, NULL, 0, NULL, NULL),
  (5, 0, 20, 15, 3, 0, 'S', 'T', 'Serial Number', 120, 685, 1500, 640, 2400, NULL, 50, 0, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (5, 0, 30, 15, 13, 0, 'N', 'C', 'Vendor', 120, 1085, 1500, 1040, 3600, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, 32, 'N'),
  (5, 0, 40, 15, 4, 0, 'C', 'T', 'Retail Price', 120, 1485, 1500, 1440, 2200, NULL, 15, 1, 0, -1, -1, 'Currency', NULL, 0, NULL, NULL),
  (5, 0, 50, 15, 5, 0, 'C', 'T', 'Cost', 120, 1885, 1500, 1840, 2200, NULL, 15, 1, 0, 0, -1, 'Currency', NULL, 0, NULL, NULL),
  (5, 0, 75, 15, 12, 0, 'B', 'X', 'Obsolete (no longer sold)', 1800, 2260, 1500, 2240, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (5, 0, 80, 15, 9, 0, 'B', 'X', 'Keep a count of the stock', 1800, 3170, 1500, 3150, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (5, 0, 90, 15, 6, 0, 'N', 'T', 'On Hand', 120, 3595, 1500, 3550, 1000, NULL, 9, 1, 0, 0, -1, NULL, '0', 0, NULL, NULL),
  (5, 0, 100, 15, 7, 0, 'N', 'T', 'Number Sold', 120, 3995, 1500, 3950, 1000, NULL, 9, 1, 0, 0, -1, NULL, '0', 0, NULL, NULL),
  (5, 0, 110, 15, 8, 0, 'N', 'T', 'Reorder Level', 120, 4395, 1500, 4350, 1000, NULL, 9, 1, 0, 0, -1, NULL, NULL, 0, NULL, NULL),
  (5, 0, 77, 15, 10, 0, 'B', 'X', 'Charge ~TaxName1~', 1800, 5270, 1500, 5250, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, '~TaxDefault1~', 0, NULL, NULL),
  (5, 0, 78, 15, 11, 0, 'B', 'X', 'Charge ~TaxName2~', 1800, 5670, 1500, 5650, NULL, NULL, NULL, NULL, 0, 0, -1, NULL, '~TaxDefault2~', 0, NULL, NULL);

INSERT INTO ScreenLists (lstFormId, lstId, lstTableId, lstIdDbField, lstDescrDbField, lstDescrFieldId) VALUES
  (5, 1, 15, 1, 2, 10);

-- Heading 0 and line 0 over the stock counts, heading 1 and line 1 over the tax
-- boxes; the list filter box sits on the list's title (placed by the screen).
INSERT INTO ScreenMiscControls (mscFormId, mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption,
                                mscVisible, mscTabNbr, mscType) VALUES
  (5, 'chkListFilter', NULL, -1, -1, -1, 1400, 'Obsolete', -1, NULL, 'X'),
  (5, 'lblHeading', 0, 120, 2700, 255, 2000, 'Stock', -1, NULL, 'A'),
  (5, 'linData', 0, 120, 2970, -1, 5580, NULL, -1, NULL, 'H'),
  (5, 'lblHeading', 1, 120, 4800, 255, 2000, 'Taxes', -1, NULL, 'A'),
  (5, 'linData', 1, 120, 5070, -1, 5580, NULL, -1, NULL, 'H');

INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId, rptIsCustomReport, rptBuildCriteria) VALUES
  (302, 'Product List', 'ProductList', 5, 0, 0),
  (303, 'Products to Reorder', 'ProductReorder', 5, 0, 0);
INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES
  (5, 302, 0, '{Product.prdObsolete} = false', -1),
  (5, 303, 0, '{Product.prdObsolete} = false and {Product.prdUseInventory} = true', -1);
