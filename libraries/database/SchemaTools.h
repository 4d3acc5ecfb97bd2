#pragma once
// Small tools over one SQLite connection for the maintenance code of ZXDatabase:
// running statements, reading the schema (tables, columns, keys, views, indexes)
// and changing it where ALTER TABLE cannot (rebuilding a table). Table and column
// names passed here come from the definitions, the template database or the code,
// never from typed input; they are quoted as identifiers all the same.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zxschema {

// A connection of its own to one database file, closed and removed when it goes.
// The SQL functions of the system are registered on it (cmnDbExecute::OpenDatabase).
class Connection {
public:
    // busyTimeoutMs above 0 replaces the usual wait for a lock.
    explicit Connection(const QString& path, bool readOnly = false, int busyTimeoutMs = 0);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& db() { return m_db; }
    const QString& path() const { return m_path; }
    // Closes the connection now (the destructor does it otherwise).
    void close();

private:
    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
};

// "name" as a quoted identifier.
QString Ident(const QString& name);
// A name as it is best written into stored SQL: as it stands when it is a plain
// identifier, quoted otherwise.
QString SqlName(const QString& name);

// Runs one statement with its values bound by position; returns the rows it
// touched. Raises a ZXError with the engine's extended result code and message.
qint64 Exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The rows of a query (columns by position); columns, when given, gets their names.
QList<QVariantList> Rows(QSqlDatabase& db, const QString& sql, const QVariantList& values = {},
                         QStringList* columns = nullptr);
// The first column of the first row, null when there is no row.
QVariant Scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Whether a transaction is open on the connection.
bool InTransaction(QSqlDatabase& db);
// Rolls the open transaction back, if any, and reports nothing (on the way out
// of an error).
void RollbackQuietly(QSqlDatabase& db) noexcept;

// Schema objects.
struct SchemaObject {
    QString name;
    QString table;  // the table an index or table belongs to
    QString sql;
};
// Tables of the database (not SQLite's own), in creation order.
QList<SchemaObject> Tables(QSqlDatabase& db);
// Views in creation order.
QList<SchemaObject> Views(QSqlDatabase& db);
// Indexes written with CREATE INDEX (not those SQLite makes for keys), in creation order.
QList<SchemaObject> Indexes(QSqlDatabase& db);
// The stored SQL of a table, view or index, empty when there is none (names
// compare without regard to case).
QString ObjectSql(QSqlDatabase& db, const QString& type, const QString& name);
bool HasTable(QSqlDatabase& db, const QString& table);
bool HasView(QSqlDatabase& db, const QString& view);
// Column names of a table in their order.
QStringList Columns(QSqlDatabase& db, const QString& table);
bool HasColumn(QSqlDatabase& db, const QString& table, const QString& column);
// The key columns of a table, in key order, lower case.
QStringList PrimaryKey(QSqlDatabase& db, const QString& table);
// Whether a column is an auto-number (INTEGER PRIMARY KEY AUTOINCREMENT).
bool IsAutoNumber(QSqlDatabase& db, const QString& table, const QString& column);

// The parts of a CREATE TABLE statement: the items between its outer
// parentheses (column definitions and table constraints), trimmed.
QStringList DefinitionItems(const QString& createTableSql);
// The column an item defines, empty for a table constraint (PRIMARY KEY, UNIQUE,
// CHECK, FOREIGN KEY, CONSTRAINT).
QString ItemColumn(const QString& item);
// The definition of one column in a CREATE TABLE statement, empty when absent.
QString ColumnDefinition(const QString& createTableSql, const QString& column);
// The body of a CREATE VIEW statement (what follows "AS").
QString ViewBody(const QString& createViewSql);
// SQL text with its white space runs made one blank, for comparisons.
QString Normalised(const QString& sql);
// Whether a column definition can be added with ALTER TABLE ADD COLUMN (no key,
// no unique constraint, no NOT NULL without a default).
bool AddableColumn(const QString& definition);

// Rebuilds a table in place: renames it aside, creates it from createSql (which
// must create a table of the same name), copies the columns the two share, and
// drops the old one. Views must be out of the way (see WithoutViews); the old
// table's indexes go with it. Returns the columns the new table has and the old
// one lacked.
QStringList RebuildTable(QSqlDatabase& db, const QString& table, const QString& createSql);
// A CREATE TABLE statement for table from items.
QString CreateTableSql(const QString& table, const QStringList& items);

// Runs f with every view dropped, and creates the views again afterwards from
// their stored SQL, in their order (SQLite checks every view when a table is
// renamed or loses a column). A view that f created itself is kept as f made it.
// When f raises, the views stay dropped: the caller rolls its transaction back.
void WithoutViews(QSqlDatabase& db, const std::function<void()>& f);

}  // namespace zxschema
