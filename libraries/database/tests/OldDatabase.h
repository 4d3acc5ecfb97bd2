#pragma once
// Databases of older versions for the upgrade tests. No SQLite database of an
// old version exists outside these tests, so they are derived from the current
// template (blank.db): the tables and columns added after the version are
// removed, and the tables, columns and indexes that only older versions had are
// put back. What was added when comes from a history of additions, the same
// rows the definitions give the upgrade.
#include "Recordset.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace fixtures {

struct FieldAddition {
    QString version;
    QString table;
    QString field;
    QString code;  // data type code
    qint64 length = 0;
    QVariant defaultValue;
    QVariant initialValue;
};

struct TableAddition {
    QString version;
    QString table;
};

struct History {
    QList<FieldAddition> fields;
    QList<TableAddition> tables;
};

// The history the definitions database (Defs.db) carries.
History DefinitionsHistory(const QString& defsPath);
// A wider history written for these tests: more tables and columns added in
// more versions, a new auto-number key among them, to show the engine copes
// with whatever the definitions may add.
History WiderHistory();

// The additions after a version, as the definitions hand them to the upgrade
// (columns of GetDatabaseFieldAdditions and GetDatabaseTableAdditions), in their
// order (version, table; tables by name).
zx::Recordset FieldAdditionsAfter(const History& history, const QString& version);
zx::Recordset TableAdditionsAfter(const History& history, const QString& version);

// Builds at path a database of schema version `version` from the template at
// blankPath; its SystemOptions carry storedVersion (when the column exists at
// that version; empty: the version itself). Raises on failure.
void MakeOldDatabase(const QString& blankPath, const QString& path, const History& history, const QString& version,
                     const QString& storedVersion = QString());

// Inserts a row, leaving out the columns the table does not have at its version.
// Returns the new row's key.
qint64 Insert(QSqlDatabase& db, const QString& table, const QVariantMap& values);

// The schema of a database in a form that compares: per table its columns (name
// and definition) and constraints, views and indexes with their SQL, white space
// aside.
struct Schema {
    QMap<QString, QMap<QString, QString>> columns;  // table -> column -> definition
    QMap<QString, QStringList> constraints;           // table -> table constraints
    QMap<QString, QString> views;                     // name -> SQL
    QMap<QString, QString> indexes;                   // name -> SQL
};
Schema ReadSchema(QSqlDatabase& db);
Schema ReadSchema(const QString& path);
// The differences between two schemas, one line each; empty when equal.
QStringList Differences(const Schema& expected, const Schema& actual);

}  // namespace fixtures
