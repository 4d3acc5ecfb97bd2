-- The named commands of the definitions database.

-- @command GetForm
-- @param FormId int
SELECT frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId FROM FormMaster WHERE frmId = ?

-- @command GetFormObjects
-- @param form int
SELECT TableMaster.tblTableName, TableMaster1.tblTableName AS tblMasterTableName, FormObjects.fobResourceOffset,
       FormObjects.fobChildOf, FieldMaster.fldName AS JoiningField, FormObjects.fobDefaultTabIndex,
       FormObjects.fobCaptionText, FormObjects.fobDeleteCheckCommand
  FROM (((FormObjects LEFT OUTER JOIN FieldMaster ON FormObjects.fobUpdateTableId = FieldMaster.fldTableId AND FormObjects.fobJoiningField = FieldMaster.fldId)
        LEFT OUTER JOIN TableMaster ON FormObjects.fobViewTableId = TableMaster.tblId)
        LEFT OUTER JOIN TableMaster TableMaster1 ON TableMaster.tblMasterTableId = TableMaster1.tblId)
 WHERE FormObjects.fobFormId = ?
 ORDER BY FormObjects.fobObjectIndex

-- The field rows of one object of a form, joined left to right so that the
-- form's own rows come by their index (written with right joins, every form's
-- fields were read for each call).
-- @command GetFormFields
-- @param frm int
-- @param obj int
-- @param ed text(3)
-- @param mul text(1)
SELECT ScreenFieldControls.ctlFieldId, FieldMaster.fldName, ScreenFieldControls.ctlKeyField, ScreenFieldControls.ctlDataType,
       ScreenFieldControls.ctlLabel, ScreenFieldControls.ctlLabelLeft, ScreenFieldControls.ctlLabelTop,
       ScreenFieldControls.ctlFieldLeft, ScreenFieldControls.ctlFieldTop, ScreenFieldControls.ctlFieldWidth,
       ScreenFieldControls.ctlFieldHeight, ScreenFieldControls.ctlMaxChars, ScreenFieldControls.ctlReadOnly,
       ScreenFieldControls.ctlRequired, ScreenFieldControls.ctlVisible, ScreenFieldControls.ctlType,
       ScreenFieldControls.ctlDefaultValue, ScreenFieldControls.ctlAlignment, ScreenFieldControls.ctlFormat,
       ScreenFieldControls.ctlTab, ScreenFieldControls.ctlComboLookupId, SqlCommands.scdName, SqlCommands.scdIsGeneric,
       ComboList.cblParameter, ScreenFieldControls.ctlButtonId, ScreenButtons.btnWidth, ScreenButtons.btnCaption,
       ScreenButtons.btnFunction, btnImageKey, btnTooltip, TableMaster.tblTableName AS ViewTableName,
       FormObjects.fobObjectIndex, TableMaster1.tblTableName AS UpdateTableName, FieldMaster.fldLength,
       FieldMaster.fldDataType
  FROM ScreenFieldControls
        LEFT JOIN ComboList ON ScreenFieldControls.ctlComboLookupId = ComboList.cblId
        LEFT JOIN ScreenButtons ON ScreenFieldControls.ctlButtonId = ScreenButtons.btnId
        INNER JOIN FormObjects ON (ScreenFieldControls.ctlFormId = FormObjects.fobFormId) AND (ScreenFieldControls.ctlObjectId = FormObjects.fobObjectIndex)
        LEFT JOIN SqlCommands ON ComboList.cblSqlCommandId = SqlCommands.scdId
        LEFT JOIN TableMaster ON TableMaster.tblId = FormObjects.fobViewTableId
        LEFT JOIN TableMaster AS TableMaster1 ON TableMaster1.tblId = ScreenFieldControls.ctlUpdateTableId
        LEFT JOIN FieldMaster ON (ScreenFieldControls.ctlUpdateTableId = FieldMaster.fldTableId) AND (ScreenFieldControls.ctlDbField = FieldMaster.fldId)
 WHERE (((ScreenFieldControls.ctlFormId) = ?) AND ((FormObjects.fobObjectIndex) = ?)
        AND ((ScreenFieldControls.ctlEditionId) = ? OR (ScreenFieldControls.ctlEditionId) IS NULL)
        AND ((ScreenFieldControls.ctlMultiUserType) = ? OR (ScreenFieldControls.ctlMultiUserType) IS NULL))
 ORDER BY ScreenFieldControls.ctlTab, ctlKeyField, ScreenFieldControls.ctlFieldTop, ScreenFieldControls.ctlFieldLeft, ScreenFieldControls.ctlFieldId

-- @command GetFormTabs
-- @param FormId int
SELECT ScreenTabs.tabTabIndex, ScreenTabs.tabName, ScreenTabs.tabObjectId, ScreenTabs.tabFocusFieldId
  FROM ScreenTabs WHERE ScreenTabs.tabFormId = ? ORDER BY ScreenTabs.tabTabIndex

-- @command GetFormMiscControls
-- @param FormId int
SELECT mscControlName, mscIndex, mscLeft, mscTop, mscHeight, mscWidth, mscCaption, mscVisible, mscTabNbr, mscType
  FROM ScreenMiscControls WHERE (mscFormId = ?)

-- @command GetFormGrid
-- @param frm int
-- @param grd int
SELECT ScreenGrids.grdCaption, ScreenGrids.grdWidth, FieldMaster.fldName, ScreenGrids.grdFieldId, grdAlignment, ScreenFieldControls.ctlFormat
  FROM ((ScreenGrids LEFT OUTER JOIN FieldMaster ON ScreenGrids.grdDbField = FieldMaster.fldId AND ScreenGrids.grdTableId = FieldMaster.fldTableId)
        LEFT OUTER JOIN ScreenFieldControls ON ScreenGrids.grdFormId = ScreenFieldControls.ctlFormId AND ScreenGrids.grdFieldId = ScreenFieldControls.ctlFieldId)
 WHERE ScreenGrids.grdFormId = ? AND ScreenGrids.grdId = ?
 ORDER BY ScreenGrids.grdColumnNbr

-- @command GetFormGridOrder
-- @param form int
-- @param grd int
SELECT FieldMaster.fldName, ScreenGrids.grdSortType, FieldMaster.fldDataType
  FROM (ScreenGrids LEFT OUTER JOIN FieldMaster ON ScreenGrids.grdDbField = FieldMaster.fldId AND ScreenGrids.grdTableId = FieldMaster.fldTableId)
 WHERE ScreenGrids.grdFormId = ? AND ScreenGrids.grdId = ? AND ScreenGrids.grdSortOrder IS NOT NULL
 ORDER BY ScreenGrids.grdSortOrder

-- @command GetFormList
-- @param frm int
-- @param lst int
SELECT FieldMaster.fldName AS IdField, FieldMaster1.fldName AS DescrField, ScreenLists.lstDescrFieldId
  FROM ScreenLists, FieldMaster, FieldMaster FieldMaster1
 WHERE ScreenLists.lstTableId = FieldMaster.fldTableId AND ScreenLists.lstIdDbField = FieldMaster.fldId
   AND ScreenLists.lstTableId = FieldMaster1.fldTableId AND ScreenLists.lstDescrDbField = FieldMaster1.fldId
   AND ScreenLists.lstFormId = ? AND ScreenLists.lstId = ?

-- @command GetOptionGroupButtons
-- @param FormId int
-- @param FieldId int
SELECT obtIndex, obtCaption, obtLeft, obtTop, obtWidth FROM ScreenOptionButtons WHERE (obtFormId = ?) AND (obtFieldId = ?)

-- @command GetComboLists
SELECT ComboList.cblId, SqlCommands.scdName, ComboList.cblParameter, SqlCommands.scdIsGeneric, SqlCommands.scdNewFormId, cblExtraInfoReqd
  FROM ComboList, SqlCommands WHERE ComboList.cblSqlCommandId = SqlCommands.scdId ORDER BY ComboList.cblId

-- @command GetFormReports
-- @param id int
SELECT ReportMaster.rptId, srpObjectId, ReportMaster.rptName, ReportMaster.rptInternalName, rptTypeId, ReportMaster.rptIsCustomReport,
       srpParameters, srpDisplayInToolbar, ReportMaster.rptBuildCriteria
  FROM ReportMaster, ScreenReports
 WHERE ReportMaster.rptId = ScreenReports.srpReportId AND srpFormId = ?
 ORDER BY srpObjectId, ReportMaster.rptName

-- @command GetDefVariables
-- @param edition text(3)
SELECT varDefsVersion, ediDescr FROM DefVariables, Editions WHERE ediCode = ?

-- @command GetDatabaseFieldAdditions
-- @param ver text(10)
SELECT TableMaster.tblTableName, FieldMaster.fldName, FieldMaster.fldDataType, FieldMaster.fldLength, FieldMaster.fldDefaultValue,
       DatabaseFieldAdditions.dbaInitialValue
  FROM DatabaseFieldAdditions, TableMaster, FieldMaster
 WHERE DatabaseFieldAdditions.dbaTableId = TableMaster.tblId AND DatabaseFieldAdditions.dbaTableId = FieldMaster.fldTableId
   AND DatabaseFieldAdditions.dbaFieldId = FieldMaster.fldId AND dbaVersion > ?
 ORDER BY dbaVersion, tblTableName, dbaFieldId

-- @command GetDatabaseTableAdditions
-- @param ver text(10)
SELECT TableMaster.tblTableName, TableMaster.tblType
  FROM DatabaseTableAdditions, TableMaster
 WHERE DatabaseTableAdditions.dbtTableId = TableMaster.tblId AND dbtVersion > ?
 ORDER BY tblType, tblTableName
