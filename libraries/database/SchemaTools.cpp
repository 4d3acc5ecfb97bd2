#include "SchemaTools.h"

#include "JetSqlFunctions.h"
#include "ZXError.h"
#include "cmnDbExecute.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace zxschema {
namespace {

const QString kSource = QStringLiteral("ZXDatabase - SchemaTools");

// Marked noreturn because run() relies on it: after a failed prepare nothing may be bound or
// executed.
[[noreturn]] void raiseEngine(const QSqlDatabase& db, const QSqlError& e)
{
    cmnDbExecute::RaiseEngineError(db, e, kSource);
}

void run(QSqlDatabase& db, QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    // Has to be set before the statement executes. Rows are then read once in order and Qt keeps
    // no cache of them.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raiseEngine(db, q.lastError());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        // The error is copied first because finish() resets the query, and finish() comes before
        // the raise so that the failed statement holds no lock while the error travels up.
        const QSqlError e = q.lastError();
        q.finish();
        raiseEngine(db, e);
    }
}

bool isSimpleName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The condition is spliced into the SQL as it stands, so callers pass fixed text. Ordering by
// rowid gives the order in which the objects were created.
QList<SchemaObject> objects(QSqlDatabase& db, const QString& where)
{
    QList<SchemaObject> out;
    const auto rows = Rows(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE ") + where
                                   + QStringLiteral(" ORDER BY rowid"));
    for (const QVariantList& r : rows)
        out.append({r[0].toString(), r[1].toString(), r[2].toString()});
    return out;
}

// The text between the first "(" and its matching ")", split at the commas of
// its own level. Quotes and comments are skipped over.
QStringList splitTopLevel(const QString& sql)
{
    QStringList items;
    const qsizetype n = sql.size();
    qsizetype i = sql.indexOf(QLatin1Char('('));
    // Text without a parenthesis, such as CREATE TABLE ... AS SELECT, has no items and gives an
    // empty list.
    if (i < 0)
        return items;
    // Depth is 1 among the items and higher inside nested parentheses. "T (a INTEGER, b
    // DECIMAL(10,2), PRIMARY KEY (a))" gives three items, since the comma in (10,2) is met at
    // depth 2.
    int depth = 0;
    QString current;
    for (; i < n; ++i) {
        const QChar c = sql[i];
        // Quoted text is copied whole, so commas, parentheses and dashes inside it do not count. A
        // bracketed name ends at the first "]", as SQLite has no doubling for it.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        j += 2;  // a doubled quote inside
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unclosed quote j equals n, and mid() stops at the end of the text.
            if (depth >= 1)
                current += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        // A comment becomes one blank so that the words on both sides stay apart. The index is
        // left on its last character and the loop steps past it.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol;
            if (depth >= 1)
                current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            if (depth >= 1)
                current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (depth >= 1)
                current += c;
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            // The outer parenthesis is closed. What follows it, such as WITHOUT ROWID, belongs to
            // no item.
            if (depth == 0)
                break;
            current += c;
            continue;
        }
        if (c == QLatin1Char(',') && depth == 1) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        if (depth >= 1)
            current += c;
    }
    // The last item has no comma behind it and is added here.
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    return items;
}

// Takes off one enclosing pair when both ends match; any other token comes back unchanged.
QString unquote(QString token)
{
    if (token.size() >= 2) {
        const QChar f = token.front(), l = token.back();
        if ((f == QLatin1Char('"') && l == QLatin1Char('"')) || (f == QLatin1Char('`') && l == QLatin1Char('`'))
            || (f == QLatin1Char('[') && l == QLatin1Char(']')))
            token = token.mid(1, token.size() - 2);
    }
    return token;
}

}  // namespace

// ---- connection ----

Connection::Connection(const QString& path, bool readOnly, int busyTimeoutMs) : m_path(path)
{
    // Qt registers connections by name for the whole process, and a second one of the same name
    // would replace the first. The atomic counter keeps names distinct across threads, starting at
    // ZXDatabase_1.
    static QAtomicInteger<quint64> counter;
    m_name = QStringLiteral("ZXDatabase_%1").arg(++counter);
    try {
        m_db = cmnDbExecute::OpenDatabase(m_name, path, readOnly, false, busyTimeoutMs);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the registered name is removed
        // here.
        close();
        throw;
    }
}

Connection::~Connection()
{
    close();
}

// The order matters: Qt wants every QSqlDatabase handle gone before removeDatabase(), so m_db is
// emptied first, and copies taken from db() must be gone too. An empty m_name marks the work as
// done, which makes a second call do nothing.
void Connection::close()
{
    if (m_name.isEmpty())
        return;
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

// ---- statements ----

QString Ident(const QString& name)
{
    QString n = name;
    // An inner quote is doubled: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqlName(const QString& name)
{
    return isSimpleName(name) ? name : Ident(name);
}

qint64 Exec(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    run(db, q, sql, values);
    // Read before finish(), after which the query is inactive and reports -1. The count has a
    // meaning for INSERT, UPDATE and DELETE; other statements leave SQLite's counter alone.
    const qint64 n = q.numRowsAffected();
    q.finish();
    return n;
}

// Reads the whole result into memory and finishes the statement before returning. Callers can
// therefore drop or alter tables while looping over the list, which an open SELECT would block.
// The column names are filled in even when there are no rows.
QList<QVariantList> Rows(QSqlDatabase& db, const QString& sql, const QVariantList& values, QStringList* columns)
{
    QSqlQuery q(db);
    run(db, q, sql, values);
    const QSqlRecord rec = q.record();
    if (columns) {
        columns->clear();
        for (int i = 0; i < rec.count(); ++i)
            *columns << rec.fieldName(i);
    }
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            // The driver may return NULL as a typed null value; it is replaced by the empty
            // QVariant so that every NULL looks the same.
            row.append(v.isNull() ? QVariant() : v);
        }
        rows.append(std::move(row));
    }
    q.finish();
    return rows;
}

// A NULL in the first column and a missing row look alike here. All rows are fetched, so the query
// should return few.
QVariant Scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    const auto rows = Rows(db, sql, values);
    if (rows.isEmpty() || rows.first().isEmpty())
        return QVariant();
    return rows.first().first();
}

bool InTransaction(QSqlDatabase& db)
{
    sqlite3* h = zx::SqliteHandle(db);
    // SQLite switches autocommit off while a BEGIN or SAVEPOINT is in force, and on again when it
    // has rolled back by itself after an error. A connection without a handle counts as having no
    // transaction.
    return h && sqlite3_get_autocommit(h) == 0;
}

void RollbackQuietly(QSqlDatabase& db) noexcept
{
    try {
        if (InTransaction(db)) {
            QSqlQuery q(db);
            // The result is ignored on purpose, and whatever is thrown ends in the catch, since an
            // exception leaving a noexcept function would end the program.
            q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
        }
    } catch (...) {
    }
}

// ---- schema ----

QList<SchemaObject> Tables(QSqlDatabase& db)
{
    // In LIKE an underscore matches any character, so it is escaped to hide just the names that
    // begin with "sqlite_".
    return objects(db, QStringLiteral("type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
}

QList<SchemaObject> Views(QSqlDatabase& db)
{
    return objects(db, QStringLiteral("type = 'view'"));
}

QList<SchemaObject> Indexes(QSqlDatabase& db)
{
    return objects(db, QStringLiteral("type = 'index' AND sql IS NOT NULL"));
}

QString ObjectSql(QSqlDatabase& db, const QString& type, const QString& name)
{
    // The type is compared exactly and must be written in lower case, as in 'table' or 'view'.
    return Scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE"),
                  {type, name})
        .toString();
}

// Unlike Tables, this also finds SQLite's own tables, and RebuildTable uses it to look for
// sqlite_sequence.
bool HasTable(QSqlDatabase& db, const QString& table)
{
    return Scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table})
               .toLongLong()
           > 0;
}

bool HasView(QSqlDatabase& db, const QString& view)
{
    return Scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"),
                  {view})
               .toLongLong()
           > 0;
}

QStringList Columns(QSqlDatabase& db, const QString& table)
{
    QStringList out;
    for (const QVariantList& r : Rows(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
        out << r[0].toString();
    return out;
}

bool HasColumn(QSqlDatabase& db, const QString& table, const QString& column)
{
    return Columns(db, table).contains(column, Qt::CaseInsensitive);
}

QStringList PrimaryKey(QSqlDatabase& db, const QString& table)
{
    QStringList out;
    // pk is the column's place in the key counted from 1, and 0 outside it. Lower case lets the
    // keys of two databases be compared list against list.
    for (const QVariantList& r :
         Rows(db, QStringLiteral("SELECT lower(name) FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table}))
        out << r[0].toString();
    return out;
}

bool IsAutoNumber(QSqlDatabase& db, const QString& table, const QString& column)
{
    sqlite3* h = zx::SqliteHandle(db);
    if (!h)
        zx::Raise(3709, QStringLiteral("The connection is not open."), kSource);
    // The byte arrays are named so that the pointers passed below stay valid during the call.
    const QByteArray t = table.toUtf8(), c = column.toUtf8();
    const char* type = nullptr;
    const char* coll = nullptr;
    int notNull = 0, pk = 0, autoinc = 0;
    const int rc = sqlite3_table_column_metadata(h, "main", t.constData(), c.constData(), &type, &coll, &notNull, &pk,
                                                 &autoinc);
    // A missing table or column is an error here, not a false.
    if (rc != SQLITE_OK)
        zx::Raise(rc, QString::fromUtf8(sqlite3_errmsg(h)), kSource);
    return autoinc != 0;
}

QStringList DefinitionItems(const QString& createTableSql)
{
    return splitTopLevel(createTableSql);
}

QString ItemColumn(const QString& item)
{
    // The first token is a name in one of the three quoting styles, or a run up to a blank or "(".
    // "CHECK(x > 0)" therefore yields CHECK.
    static const QRegularExpression first(QStringLiteral("^\\s*(\"(?:[^\"]|\"\")*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)"));
    const auto m = first.match(item);
    if (!m.hasMatch())
        return QString();
    const QString token = m.captured(1);
    static const QStringList constraints = {QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                            QStringLiteral("FOREIGN"), QStringLiteral("CONSTRAINT")};
    // Tested before the quotes come off, so a column written as "Check" in quotes is still a
    // column.
    if (constraints.contains(token.toUpper()))
        return QString();
    return unquote(token);
}

QString ColumnDefinition(const QString& createTableSql, const QString& column)
{
    // The column name must not be empty, since a table constraint also reads as an empty name and
    // would match.
    for (const QString& item : DefinitionItems(createTableSql))
        if (ItemColumn(item).compare(column, Qt::CaseInsensitive) == 0)
            return item;
    return QString();
}

QString ViewBody(const QString& createViewSql)
{
    // Accepts TEMP and IF NOT EXISTS but no column list after the name. "CREATE VIEW v AS SELECT
    // 1" gives "SELECT 1"; text of another shape gives an empty string.
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\w*\\s+)?VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                       "(?:\"(?:[^\"]|\"\")*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)\\s+AS\\s+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(createViewSql);
    if (!m.hasMatch())
        return QString();
    return createViewSql.mid(m.capturedEnd());
}

QString Normalised(const QString& sql)
{
    // Blanks inside quoted text are shortened as well, so the result is fit for comparing but not
    // for running.
    return sql.simplified();
}

bool AddableColumn(const QString& definition)
{
    // Upper case and single blanks let a NOT NULL that is spread over two lines match. The tests
    // look at plain text, so a column named UniqueNo is refused too.
    const QString d = definition.toUpper().simplified();
    if (d.contains(QLatin1String("PRIMARY KEY")) || d.contains(QLatin1String("UNIQUE")))
        return false;
    if (d.contains(QLatin1String("NOT NULL")) && !d.contains(QLatin1String("DEFAULT")))
        return false;
    return true;
}

QString CreateTableSql(const QString& table, const QStringList& items)
{
    // Both values go into one arg() call, so a "%1" inside an item is not taken for a place
    // marker.
    return QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
        .arg(SqlName(table), items.join(QStringLiteral(",\n    ")));
}

QStringList RebuildTable(QSqlDatabase& db, const QString& table, const QString& createSql)
{
    // Several statements depend on each other here, and a failure after the rename leaves the
    // table under the aside name unless the caller's transaction is rolled back.
    const QString aside = table + QStringLiteral("__rebuild");
    if (HasTable(db, aside))
        zx::Raise(3010, QStringLiteral("Table '%1' already exists.").arg(aside), kSource);
    const QStringList oldColumns = Columns(db, table);
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table; until then a query on it
    // would fail.
    const bool hasSequence = HasTable(db, QStringLiteral("sqlite_sequence"));
    Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Ident(table), Ident(aside)));
    Exec(db, createSql);
    if (!HasTable(db, table))
        zx::Raise(3265, QStringLiteral("The new definition does not create table '%1'.").arg(table), kSource);
    const QStringList newColumns = Columns(db, table);
    QStringList shared, added;
    for (const QString& c : newColumns) {
        if (oldColumns.contains(c, Qt::CaseInsensitive))
            shared << Ident(c);
        else
            added << c;
    }
    // The same column list serves both sides, so values land under their own names whatever the
    // column order. Old columns missing from the new definition are lost, and new ones take their
    // defaults. The old table needs a rowid for the ordering.
    if (!shared.isEmpty())
        Exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                     .arg(Ident(table), shared.join(QStringLiteral(", ")), Ident(aside)));
    // An auto-number never hands out a key again, so the new table goes on
    // counting where the old one stopped.
    if (hasSequence || HasTable(db, QStringLiteral("sqlite_sequence"))) {
        // The rename took the counter along, so it is found under the aside name. With an old
        // counter of 120 and 95 as the highest key copied, max(95, 120) keeps 120 and the next key
        // is 121.
        const QVariant oldSeq =
            Scalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {aside});
        if (!oldSeq.isNull()) {
            const qint64 affected = Exec(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                                         {oldSeq, table});
            // The new table has no counter row yet, so one is added, but just when it still has an
            // auto-number column.
            if (affected == 0) {
                bool autoNumber = false;
                for (const QString& c : newColumns)
                    autoNumber = autoNumber || IsAutoNumber(db, table, c);
                if (autoNumber)
                    Exec(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, oldSeq});
            }
        }
    }
    // Comes last, because the copy and the counter are read from this table.
    Exec(db, QStringLiteral("DROP TABLE %1").arg(Ident(aside)));
    return added;
}

void WithoutViews(QSqlDatabase& db, const std::function<void()>& f)
{
    // Read before the drops, because sqlite_master is the one place that holds the views' SQL. A
    // nested call finds no views and leaves the restoring to the outer one.
    const QList<SchemaObject> views = Views(db);
    for (const SchemaObject& v : views)
        Exec(db, QStringLiteral("DROP VIEW %1").arg(Ident(v.name)));
    f();
    for (const SchemaObject& v : views)
        if (!HasView(db, v.name))
            Exec(db, v.sql);
}

}  // namespace zxschema
