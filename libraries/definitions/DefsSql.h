#pragma once
// The class of ZXDefinitionsSql: reads the definitions database (Defs.db), from
// which the screens, their fields, grids, lists and reports are built and which
// lists the columns and tables each version added to the application database.
//
// Published members, in interface order:
//    1 DSNName (write)              10 SelectFormList
//    2 pEdition (write)             11 SelectFormOptionGroupButtons
//    3 pMultiUserType (write)       12 GetForm
//    4 SelectFormFields             13 SelectComboLists
//    5 SelectFormMiscControls       14 SelectFormReports
//    6 SelectFormObjects            15 SelectDefVariables
//    7 SelectFormTabs               16 SelectDatabaseFieldAdditions
//    8 SelectFormGrid               17 SelectDatabaseTableAdditions
//    9 SelectFormGridOrder
//
// Every DefsSql of a process reads through one connection, opened by DSNName.
// Each reading member runs one named command of the definitions catalogue and
// hands back its rows; an empty result is no error. Every member relabels its
// errors with "ZXDefinitionsSql - <member>".
#include "Common.h"
#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class DefsSql {
public:
    DefsSql();   // "Class Initialize"
    ~DefsSql();  // "Class Terminate"
    DefsSql(const DefsSql&) = delete;
    DefsSql& operator=(const DefsSql&) = delete;

    // Opens the shared connection on the definitions database at sDSN (a full
    // path), read-only. A missing file fails with 10400 and leaves the connection
    // as it was.
    void DSNName(const QString& sDSN);
    // The edition code (AUS, CAN, NZL, UKG, USA, INT) and the installation mode
    // ("M" or "S") whose fields SelectFormFields returns; empty until set.
    void pEdition(const QString& sEdition);
    void pMultiUserType(const QString& sMultiUserType);

    // The fields of one object of a form: those of every edition and of the
    // current one, of both modes and of the current one, in the order that gives
    // each its control index (tab, key flag, top, left, field id).
    zx::Recordset SelectFormFields(qint16 iFormId, qint16 iTableIndex);
    zx::Recordset SelectFormMiscControls(qint16 iFormId);
    zx::Recordset SelectFormObjects(qint16 iFormId);
    zx::Recordset SelectFormTabs(qint16 iFormId);
    zx::Recordset SelectFormGrid(qint16 iFormId, qint16 iGridId);
    // The sorted columns of a grid, in sort order.
    zx::Recordset SelectFormGridOrder(qint16 iFormId, qint16 iGridId);
    zx::Recordset SelectFormList(qint16 iFormId, qint16 iListId);
    zx::Recordset SelectFormOptionGroupButtons(qint16 iFormId, qint16 iFieldId);

    // The form's row: height, width, allowed actions (null when none) and, when
    // the row has one and the argument is given, the default field id. Without a
    // row it returns false and leaves every argument as it was. A null height or
    // width, or a value too wide for its argument, fails.
    bool GetForm(qint16 iFormId, qint32& lHeight, qint32& lWidth, QVariant& vActions,
                 qint16* iDefaultFieldId = nullptr);

    zx::Recordset SelectComboLists();
    zx::Recordset SelectFormReports(qint16 iFormId);
    // The definitions version and the edition's description; no row for an
    // unknown edition.
    zx::Recordset SelectDefVariables(const QString& sEdition);
    // What versions after sFromVersion (compared as text) added: columns in
    // version, table and field order; tables in kind and name order.
    zx::Recordset SelectDatabaseFieldAdditions(const QString& sFromVersion);
    zx::Recordset SelectDatabaseTableAdditions(const QString& sFromVersion);

private:
    zx::Recordset Select(const QString& command);

    QString m_edition;
    QString m_multiUserType;
    QVariantList m_params;  // the values of the next command, sized for it
    Common m_common;
};
