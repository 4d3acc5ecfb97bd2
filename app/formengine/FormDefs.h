#pragma once
// The definitions of a screen, read once when it is built: its form row,
// objects, fields, tabs, extra controls, reports and grid column maps, and the
// program's one table of combo lists. After building, no engine code reads a
// definition column by name.
#include <QList>
#include <QString>
#include <QVector>

// Control type codes of a field (ctlType).
enum class CtlType : char {
    None = 0,
    Text = 'T',    // txtData
    Combo = 'C',   // cboData
    Check = 'X',   // chkData
    Date = 'D',    // dteData
    Memo = 'M',    // memData
    Option = 'O',  // ogpData
};

// Data type codes of a field (ctlDataType).
enum class DbType : char {
    None = 0,
    AutoNumber = 'A',
    Number = 'N',
    ParentKey = 'K',   // receives the parent record's key
    ForeignKey = 'U',  // receives the key created in the table written before
    Text = 'S',
    Time = 'T',
    Memo = 'M',
    Money = 'C',
    YesNo = 'B',
    Date = 'D',
    Colour = 'L',
};

// The code parsed; an unknown or empty code gives None.
CtlType ParseCtlType(const QString& code);
DbType ParseDataType(const QString& code);
// The one-letter code ("" for None).
QString CtlTypeCode(CtlType t);
QString DataTypeCode(DbType t);

// The form row.
struct FormDef {
    qint32 Height = -1;  // twips; below 0 keeps the designed size
    qint32 Width = -1;
    QString AllowedActions;  // letters N, S, D
    int DefaultFieldId = -1;
};

// One record kind of a screen.
struct ObjectDef {
    QString ViewTable;
    QString MasterTable;
    QString FieldList;      // column names joined by ", "
    QString SelectClause;   // of the object's grid or list
    QString OrderClause;    // of the object's grid
    qint64 SelectedRow = 0;
    // The auto-number key of the record the object's fields show whole, as
    // DoView read it or DoSave stored it; empty while none is. An update goes
    // only to this record.
    QString LoadedKey;
    int KeyControl = 0;
    int ParentKeyControl = 0;
    int ResourceOffset = 0;  // record-kind name: string 1200 + offset
    bool RefreshPending = false;
    int ParentObject = -1;
    QString JoiningField;
    int DefaultTab = -1;
    QString CaptionText;
    QString DeleteCheckCommand;  // count command names joined by "~"
    // Per count command, its refusal string when the definitions name one
    // ("Command=1213"); 0: string 1205 + offset + position.
    QList<qint32> DeleteCheckMessages;
};

// One field of a screen; row index = control index.
struct FieldDef {
    int FieldId = 0;
    int ObjectIndex = 0;
    QString ViewTable;
    QString UpdateTable;
    QString FieldName;
    bool IsKey = false;
    bool DataChanged = false;
    bool IsRequired = false;
    bool IsVisible = false;
    bool IsReadOnly = false;
    CtlType ControlType = CtlType::None;
    DbType DataType = DbType::None;
    QString DisplayFormat;
    QString DefaultValue;
    int ComboId = -1;
    bool ComboReloadDue = false;
    bool HasNewButton = false;
    int OptionCount = 0;
    // The column's width in characters when it has one (0: no limit).
    int MaxChars = 0;
    // A time of day kept in a date-and-time column (on the base day) rather
    // than as "hh:nn" text.
    bool TimeInDateColumn = false;
    int Tab = 0;
};

// One tab of a screen's tab strip; row index = tab index - 1.
struct TabDef {
    int FirstControl = 0;
    int LastControl = 0;
    bool FieldsBuilt = false;
    int FocusFieldId = 0;
};

// An extra control that belongs to a tab.
struct MiscControlDef {
    QString ControlName;
    QString ArrayIndex;  // "" when the control is not one of a family
    int TabNumber = 0;
};

// A report offered by a screen.
struct ReportDef {
    qint64 ReportId = 0;
    int ObjectId = 0;
    QString ReportName;
    QString InternalName;
    int TypeId = 0;
    bool IsCustomReport = false;
    QString Parameters;
    bool DisplayInToolbar = false;
    bool BuildCriteria = false;
};

// One row of the program's table of combo lists.
struct ComboListDef {
    qint64 ComboListId = 0;
    QString CommandName;
    QString Parameter;
    bool IsGeneric = false;
    int NewFormId = -1;
    bool ExtraInfoRequired = false;
};

// The field id shown in each column of each grid of a screen: (grid id, column).
// It only ever widens.
class GridColumnMap {
public:
    // Makes room for grids 0..grids-1 and columns 0..cols-1, keeping what is there.
    void Dimension(int grids, int cols);
    int GridCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_cols; }
    int At(int grid, int col) const;
    void Set(int grid, int col, int fieldId);

private:
    QVector<QVector<int>> m_rows;
    int m_cols = 0;
};
