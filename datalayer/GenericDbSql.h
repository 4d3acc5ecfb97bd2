#pragma once
// The record SQL that the form engine builds from screen definitions, and the
// system tables. Works on the connection that AppDbSql.DSNName opened in the
// same process.
//
// Published members, in interface order (those not declared below arrive with
// the operations they belong to):
//   1 SelectComboValues      7 InsertErrorLog          13 ExportErrorLog
//   2 GenericSearch          8 InitialiseUserOptions   14 CheckDeleteSubObjectCount
//   3 GenericInsertUpdate    9 GetUserOptions          15 DeleteOldErrorLogs
//   4 GenericView           10 GenericAddDataList      16 GetDatabaseVersion
//   5 GenericDelete         11 GetSystemConfig         17 UpdateDatabaseVersionNumber
//   6 GetLoginPassword      12 CheckSystemOptions
//
// Every member relabels its errors with "QuorvelDbSql - <member>".
#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class Database;

class GenericDbSql {
public:
    GenericDbSql();   // "Class Initialize"
    ~GenericDbSql();  // "Class Terminate"
    GenericDbSql(const GenericDbSql&) = delete;
    GenericDbSql& operator=(const GenericDbSql&) = delete;

    // As AppDbSql::SelectComboValues.
    zx::Recordset SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter = std::nullopt,
                                    const std::optional<QVariant>& vParameter2 = std::nullopt);

private:
    std::unique_ptr<Database> m_database;  // SQL value formatting
};
