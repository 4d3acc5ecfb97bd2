-- The tables of the definitions database (Defs.db). Positions and sizes are in
-- twips; yes/no columns hold -1 and 0.

CREATE TABLE FormMaster (
  frmId INTEGER PRIMARY KEY,
  frmHeight INTEGER NOT NULL,
  frmWidth INTEGER NOT NULL,
  frmAllowedActions TEXT COLLATE NOCASE,
  frmDefaultFieldId INTEGER
);

CREATE TABLE TableMaster (
  tblId INTEGER PRIMARY KEY,
  tblTableName TEXT NOT NULL COLLATE NOCASE,
  tblMasterTableId INTEGER,
  tblType INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE FieldMaster (
  fldTableId INTEGER NOT NULL,
  fldId INTEGER NOT NULL,
  fldName TEXT NOT NULL COLLATE NOCASE,
  fldDataType TEXT NOT NULL,
  fldLength INTEGER NOT NULL DEFAULT 0,
  fldDefaultValue TEXT,
  PRIMARY KEY (fldTableId, fldId)
);

CREATE TABLE FormObjects (
  fobFormId INTEGER NOT NULL,
  fobObjectIndex INTEGER NOT NULL,
  fobViewTableId INTEGER,
  fobUpdateTableId INTEGER,
  fobJoiningField INTEGER,
  fobChildOf INTEGER,
  fobResourceOffset INTEGER NOT NULL DEFAULT 0,
  fobDefaultTabIndex INTEGER,
  fobCaptionText TEXT,
  -- Count commands joined by "~"; a refusal is string 1205 + offset + position,
  -- or the string a command names after "=" ("CountX=1213") where that numbering
  -- would reach a string of another use.
  fobDeleteCheckCommand TEXT,
  PRIMARY KEY (fobFormId, fobObjectIndex)
);

CREATE TABLE ScreenButtons (
  btnId TEXT PRIMARY KEY,
  btnWidth INTEGER,
  btnCaption TEXT,
  btnFunction TEXT,
  btnImageKey TEXT,
  btnTooltip TEXT
);

CREATE TABLE SqlCommands (
  scdId INTEGER PRIMARY KEY,
  scdName TEXT NOT NULL,
  scdIsGeneric INTEGER NOT NULL DEFAULT 0,
  scdNewFormId INTEGER
);

CREATE TABLE ComboList (
  cblId INTEGER PRIMARY KEY,
  cblSqlCommandId INTEGER,
  cblParameter TEXT,
  cblExtraInfoReqd INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ScreenFieldControls (
  ctlFormId INTEGER NOT NULL,
  ctlObjectId INTEGER NOT NULL,
  ctlFieldId INTEGER NOT NULL,
  ctlUpdateTableId INTEGER,
  ctlDbField INTEGER,
  ctlKeyField INTEGER NOT NULL DEFAULT 0,
  ctlDataType TEXT NOT NULL,
  ctlType TEXT NOT NULL,
  ctlLabel TEXT,
  ctlLabelLeft INTEGER,
  ctlLabelTop INTEGER,
  ctlFieldLeft INTEGER,
  ctlFieldTop INTEGER,
  ctlFieldWidth INTEGER,
  ctlFieldHeight INTEGER,
  ctlMaxChars INTEGER,
  ctlAlignment INTEGER,
  ctlReadOnly INTEGER NOT NULL DEFAULT 0,
  ctlRequired INTEGER NOT NULL DEFAULT 0,
  ctlVisible INTEGER NOT NULL DEFAULT -1,
  ctlFormat TEXT,
  ctlDefaultValue TEXT,
  ctlTab INTEGER NOT NULL DEFAULT 0,
  ctlComboLookupId INTEGER,
  ctlButtonId TEXT,
  ctlEditionId TEXT,
  ctlMultiUserType TEXT
);
CREATE INDEX ixScreenFieldControlsObject ON ScreenFieldControls (ctlFormId, ctlObjectId);

CREATE TABLE ScreenMiscControls (
  mscFormId INTEGER NOT NULL,
  mscControlName TEXT NOT NULL,
  mscIndex INTEGER,
  mscLeft INTEGER,
  mscTop INTEGER,
  mscHeight INTEGER,
  mscWidth INTEGER,
  mscCaption TEXT,
  mscVisible INTEGER NOT NULL DEFAULT -1,
  mscTabNbr INTEGER,
  mscType TEXT
);
CREATE INDEX ixScreenMiscControlsForm ON ScreenMiscControls (mscFormId);

CREATE TABLE ScreenTabs (
  tabFormId INTEGER NOT NULL,
  tabTabIndex INTEGER NOT NULL,
  tabName TEXT,
  tabObjectId INTEGER,
  tabFocusFieldId INTEGER,
  PRIMARY KEY (tabFormId, tabTabIndex)
);

CREATE TABLE ScreenGrids (
  grdFormId INTEGER NOT NULL,
  grdId INTEGER NOT NULL,
  grdColumnNbr INTEGER NOT NULL,
  grdCaption TEXT,
  grdWidth INTEGER,
  grdTableId INTEGER,
  grdDbField INTEGER,
  grdFieldId INTEGER,
  grdAlignment INTEGER,
  grdSortOrder INTEGER,
  grdSortType TEXT,
  PRIMARY KEY (grdFormId, grdId, grdColumnNbr)
);

CREATE TABLE ScreenLists (
  lstFormId INTEGER NOT NULL,
  lstId INTEGER NOT NULL,
  lstTableId INTEGER,
  lstIdDbField INTEGER,
  lstDescrDbField INTEGER,
  lstDescrFieldId INTEGER,
  PRIMARY KEY (lstFormId, lstId)
);

CREATE TABLE ScreenOptionButtons (
  obtFormId INTEGER NOT NULL,
  obtFieldId INTEGER NOT NULL,
  obtIndex INTEGER NOT NULL,
  obtCaption TEXT,
  obtLeft INTEGER,
  obtTop INTEGER,
  obtWidth INTEGER,
  PRIMARY KEY (obtFormId, obtFieldId, obtIndex)
);

CREATE TABLE ReportMaster (
  rptId INTEGER PRIMARY KEY,
  rptName TEXT NOT NULL,
  rptInternalName TEXT,
  rptTypeId INTEGER,
  rptIsCustomReport INTEGER NOT NULL DEFAULT 0,
  rptBuildCriteria INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ScreenReports (
  srpFormId INTEGER NOT NULL,
  srpReportId INTEGER NOT NULL,
  srpObjectId INTEGER NOT NULL DEFAULT 0,
  srpParameters TEXT,
  srpDisplayInToolbar INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (srpFormId, srpReportId, srpObjectId)
);

CREATE TABLE DefVariables (
  varDefsVersion TEXT NOT NULL
);

CREATE TABLE Editions (
  ediCode TEXT PRIMARY KEY,
  ediDescr TEXT NOT NULL
);

CREATE TABLE DatabaseFieldAdditions (
  dbaTableId INTEGER NOT NULL,
  dbaFieldId INTEGER NOT NULL,
  dbaVersion TEXT NOT NULL,
  dbaInitialValue TEXT,
  PRIMARY KEY (dbaTableId, dbaFieldId)
);

CREATE TABLE DatabaseTableAdditions (
  dbtTableId INTEGER PRIMARY KEY,
  dbtVersion TEXT NOT NULL
);
