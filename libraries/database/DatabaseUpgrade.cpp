// The schema upgrade of an older application database.
#include "Database.h"

#include "DatabaseInternal.h"
#include "SchemaTools.h"
#include "Clock.h"
#include "DbValue.h"
#include "ZXDatabaseHooks.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "zxdatabase/basMain.h"
#include "basQuorvel.h"
#include "frmProgress.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace zxschema;
using zxdatabase::internal::RaiseString;
using zxdatabase::internal::RequireNoPassword;

const QString kUpgrade = QStringLiteral("ZXDatabase - UpdateDatabaseVersion");
const QString kDataType = QStringLiteral("ZXDatabase - GetDatabaseDataType");

const char* const kDateCheck =
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'";

[[noreturn]] void notFound(const QString& what)
{
    zx::Raise(3265, QStringLiteral("Item not found in this collection: %1.").arg(what), kUpgrade);
}

// A default value of the definitions as an SQL literal.
QString defaultLiteral(const QString& value)
{
    QString v = value.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    else if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (number.match(v).hasMatch())
        return v;
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("-1");
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The column definition of a field addition that the template does not have,
// in the forms the schema uses for each field type.
QString definitionFromCode(const QString& name, const QString& code, qint16 type, qint64 length,
                           const QVariant& defaultValue)
{
    const QString n = SqlName(name);
    const QString def = defaultValue.isNull() ? QString() : defaultLiteral(defaultValue.toString());
    const QString withDefault = def.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + def;
    switch (type) {
    case 10:
        return length > 0 ? QStringLiteral("%1 TEXT(%2) COLLATE NOCASE%3").arg(n).arg(length).arg(withDefault)
                          : QStringLiteral("%1 TEXT COLLATE NOCASE%2").arg(n, withDefault);
    case 4:
        if (code == QLatin1String("A"))
            return QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(n);
        return QStringLiteral("%1 INTEGER%2").arg(n, withDefault);
    case 8:
        return QStringLiteral("%1 TEXT%2 CHECK (%1 IS NULL OR %1 GLOB %3)").arg(n, withDefault, QLatin1String(kDateCheck));
    case 5:
        return QStringLiteral("%1 REAL%2").arg(n, withDefault);
    case 1:
        return QStringLiteral("%1 INTEGER NOT NULL DEFAULT %2 CHECK (%1 IN (0, -1))")
            .arg(n, def.isEmpty() ? QStringLiteral("0") : def);
    default:  // 12
        return QStringLiteral("%1 TEXT COLLATE NOCASE%2").arg(n, withDefault);
    }
}

QString key(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('\n') + column.toLower();
}

// The version the file itself says it has counts as well, so a second run over
// an upgraded database converts nothing again.
QString EffectiveVersion(QSqlDatabase& db, const QString& oldVersion)
{
    QString version = oldVersion;
    if (HasTable(db, QStringLiteral("SystemOptions")) && HasColumn(db, QStringLiteral("SystemOptions"), QStringLiteral("sopDbVersion"))) {
        const QString stored = Scalar(db, QStringLiteral("SELECT sopDbVersion FROM SystemOptions")).toString();
        if (stored > version)
            version = stored;
    }
    return version;
}

// One of the four live address views (vwBusinessAddress, ...).
bool isLiveAddressView(const QString& name)
{
    for (const QString& base : basQuorvel::AddressViewBases())
        if (name.compare(QStringLiteral("vw") + base, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The SELECT of the live address view vw<base> as the edition stored in db
// writes it: the template "vw" + edition + base of templates (db itself, or the
// template database). Empty when db names no known edition or the template
// is missing.
QString editionViewBody(QSqlDatabase& db, QSqlDatabase& templates, const QString& base)
{
    if (!HasColumn(db, QStringLiteral("SystemOptions"), QStringLiteral("sopEdition")))
        return QString();
    const QString edition =
        basQuorvel::TemplateEdition(Scalar(db, QStringLiteral("SELECT sopEdition FROM SystemOptions")).toString());
    if (edition.isEmpty())
        return QString();
    return ViewBody(ObjectSql(templates, QStringLiteral("view"), QStringLiteral("vw") + edition + base)).trimmed();
}

class Upgrade {
public:
    Upgrade(QSqlDatabase& db, QSqlDatabase& tpl, frmProgress& frm) : m_db(db), m_tpl(tpl), m_frm(frm)
    {
    }

    // Everything inside the caller's transaction. False: roll back.
    bool run(zx::Recordset& fields, zx::Recordset& tables, const QString& oldVersion,
             const std::function<qint16(const QString&)>& typeOf,
             const std::function<bool(const QString&, QString&)>& format)
    {
        const QString version = EffectiveVersion(m_db, oldVersion);

        // Views go first: SQLite checks every view when a table changes shape.
        m_savedViews = Views(m_db);
        for (const SchemaObject& v : m_savedViews)
            Exec(m_db, QStringLiteral("DROP VIEW %1").arg(Ident(v.name)));

        m_newTables = tableNames(tables);
        if (!addFields(fields, typeOf, format))
            return false;
        alignKeys();
        zxdatabase::ReportStep(QStringLiteral("Upgrade:FieldsAdded"));
        m_frm.SetStep(1);

        addTables(tables);
        zxdatabase::ReportStep(QStringLiteral("Upgrade:TablesAdded"));
        m_frm.SetStep(2);

        replaceViews();
        zxdatabase::ReportStep(QStringLiteral("Upgrade:QueriesReplaced"));
        m_frm.SetStep(3);

        if (!basQuorvel::DoCustomUpdates(m_tpl, m_db, version))
            return false;
        basQuorvel::RemoveConvertedObjects(m_db);
        alignIndexes();
        checkViews();
        storeVersion(version);
        zxdatabase::ReportStep(QStringLiteral("Upgrade:ConversionsDone"));
        return true;
    }

private:
    bool addFields(zx::Recordset& rs, const std::function<qint16(const QString&)>& typeOf,
                   const std::function<bool(const QString&, QString&)>& format)
    {
        for (; !rs.eof(); rs.moveNext()) {
            const QString table = rs.value(QStringLiteral("tblTableName")).toString();
            const QString name = rs.value(QStringLiteral("fldName")).toString();
            const QString code = rs.value(QStringLiteral("fldDataType")).toString();
            const qint16 type = typeOf(code);
            // A column of a table that arrives whole from the template later on.
            if (!HasTable(m_db, table) && m_newTables.contains(table.toLower()) && HasTable(m_tpl, table))
                continue;
            if (!HasTable(m_db, table))
                notFound(QStringLiteral("the table '%1' that receives the column '%2'").arg(table, name));
            if (!HasColumn(m_db, table, name)) {
                QString def = ColumnDefinition(ObjectSql(m_tpl, QStringLiteral("table"), table), name);
                if (def.isEmpty())
                    def = definitionFromCode(name, code, type, rs.value(QStringLiteral("fldLength")).toLongLong(),
                                             rs.value(QStringLiteral("fldDefaultValue")));
                if (AddableColumn(def)) {
                    Exec(m_db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Ident(table), def));
                    m_created.insert(key(table, name));
                } else {
                    rebuild(table, def);
                }
            }
            const QVariant initial = rs.value(QStringLiteral("dbaInitialValue"));
            // Only a column this run made gets its first value; on a second run the
            // users' values stay.
            if (!initial.isNull() && m_created.contains(key(table, name))) {
                QString value = initial.toString();
                const bool now = value == QLatin1String("CurrentTime");
                // A date goes straight into the database's own date form: read back
                // from the text of the user's locale it could fail or change day.
                const QDateTime at = code != QLatin1String("D") ? QDateTime()
                                     : now                     ? zx::Clock::Now()
                                                               : zx::DbValue::ToDateTime(value);
                if (at.isValid()) {
                    Exec(m_db, QStringLiteral("UPDATE %1 SET %2 = ?").arg(Ident(table), Ident(name)),
                         {zx::DbValue::FromDate(at.date())});
                    continue;
                }
                if (now)
                    value = Scalar(m_db, QStringLiteral("SELECT format(now(), 'General Date')")).toString();
                if (!format(code, value))
                    return false;
                Exec(m_db, QStringLiteral("UPDATE %1 SET %2 = %3").arg(Ident(table), Ident(name), value));
            }
        }
        return true;
    }

    // The new tables' names, read without moving the recordset.
    static QSet<QString> tableNames(const zx::Recordset& rs)
    {
        QSet<QString> names;
        for (qint64 r = rs.currentRow(); r >= 0 && r < rs.recordCount(); ++r)
            names.insert(rs.valueAt(r, QStringLiteral("tblTableName")).toString().toLower());
        return names;
    }

    // A column that ALTER TABLE cannot add (a key or an auto-number): the table is
    // built again, on the template's definition when the template has the table,
    // keeping the columns only this database has.
    void rebuild(const QString& table, const QString& newColumn)
    {
        QStringList items;
        const QString current = ObjectSql(m_db, QStringLiteral("table"), table);
        const QString templateSql = ObjectSql(m_tpl, QStringLiteral("table"), table);
        if (!templateSql.isEmpty()) {
            items = DefinitionItems(templateSql);
            const QStringList templateColumns = Columns(m_tpl, table);
            for (const QString& c : Columns(m_db, table))
                if (!templateColumns.contains(c, Qt::CaseInsensitive))
                    items << ColumnDefinition(current, c);
            if (!newColumn.isEmpty() && !templateColumns.contains(ItemColumn(newColumn), Qt::CaseInsensitive))
                items << newColumn;
        } else {
            items = DefinitionItems(current);
            if (!PrimaryKey(m_db, table).isEmpty() && newColumn.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
                zx::Raise(3191, QStringLiteral("The table '%1' has a key already; the column cannot be added as its key: %2")
                                    .arg(table, newColumn),
                          kUpgrade);
            if (!newColumn.isEmpty())
                items.prepend(newColumn);
        }
        QString sql = CreateTableSql(table, items);
        if (!templateSql.isEmpty() && items == DefinitionItems(templateSql))
            sql = templateSql;  // the template's own text
        for (const QString& c : RebuildTable(m_db, table, sql))
            m_created.insert(key(table, c));
    }

    // A table whose key differs from the template's takes the template's key.
    void alignKeys()
    {
        for (const SchemaObject& t : Tables(m_db)) {
            if (!HasTable(m_tpl, t.name))
                continue;
            const QStringList templateKey = PrimaryKey(m_tpl, t.name);
            if (PrimaryKey(m_db, t.name) != templateKey)
                rebuild(t.name, QString());
        }
    }

    void addTables(zx::Recordset& rs)
    {
        for (; !rs.eof(); rs.moveNext()) {
            const QString table = rs.value(QStringLiteral("tblTableName")).toString();
            const QString sql = ObjectSql(m_tpl, QStringLiteral("table"), table);
            if (sql.isEmpty())
                notFound(QStringLiteral("the new table '%1' in the template database").arg(table));
            // A table this database has already is complete (the upgrade commits
            // whole or not at all), so its rows stay.
            if (HasTable(m_db, table))
                continue;
            Exec(m_db, sql);
            for (const QString& c : Columns(m_db, table))
                m_created.insert(key(table, c));
            for (const SchemaObject& ix : Indexes(m_tpl))
                if (ix.table.compare(table, Qt::CaseInsensitive) == 0)
                    Exec(m_db, ix.sql);
            if (!zxdatabase::basMain::CopyDataBetweenTables(table, m_tpl, m_db, QString()))
                zx::Raise(3265, QStringLiteral("The rows of table '%1' could not be copied.").arg(table), kUpgrade);
        }
    }

    // The template's views replace the database's, except the four live address
    // views, which belong to the database's edition: each is made again from its
    // edition's template (the template's own now), so that it takes the
    // template's new form; without a known edition the database's own stays.
    void replaceViews()
    {
        QSet<QString> created;
        for (const SchemaObject& v : Views(m_tpl)) {
            if (isLiveAddressView(v.name))
                continue;
            Exec(m_db, v.sql);
            created.insert(v.name.toLower());
        }
        for (const SchemaObject& v : m_savedViews)
            if (!created.contains(v.name.toLower()))
                Exec(m_db, v.sql);
        for (const QString& base : basQuorvel::AddressViewBases())
            if (!HasView(m_db, QStringLiteral("vw") + base) || !editionViewBody(m_db, m_db, base).isEmpty())
                createLiveView(base);
    }

    // A live address view from the template of the database's edition, or the
    // template database's own when the edition is not known.
    void createLiveView(const QString& base)
    {
        const QString live = QStringLiteral("vw") + base;
        QString body = editionViewBody(m_db, m_db, base);
        if (body.trimmed().isEmpty())
            body = ViewBody(ObjectSql(m_tpl, QStringLiteral("view"), live));
        if (body.trimmed().isEmpty())
            notFound(QStringLiteral("the view '%1' in the template database").arg(live));
        Exec(m_db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(live));
        Exec(m_db, QStringLiteral("CREATE VIEW %1 AS %2").arg(live, body));
    }

    // Every view must run on the new schema. A live address view that no longer
    // does (it named columns of the old schema) takes its edition's template.
    void checkViews()
    {
        for (const SchemaObject& v : Views(m_db)) {
            try {
                Rows(m_db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(Ident(v.name)));
            } catch (const zx::ZXError&) {
                if (!isLiveAddressView(v.name))
                    throw;
                createLiveView(v.name.mid(2));
                Rows(m_db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(Ident(v.name)));
            }
        }
    }

    // The template's indexes, on every table that has them.
    void alignIndexes()
    {
        for (const SchemaObject& ix : Indexes(m_tpl)) {
            if (!HasTable(m_db, ix.table))
                continue;
            const QString existing = ObjectSql(m_db, QStringLiteral("index"), ix.name);
            if (!existing.isEmpty() && Normalised(existing) == Normalised(ix.sql))
                continue;
            if (!existing.isEmpty())
                Exec(m_db, QStringLiteral("DROP INDEX %1").arg(Ident(ix.name)));
            Exec(m_db, ix.sql);
        }
    }

    void storeVersion(const QString& version)
    {
        if (!HasColumn(m_db, QStringLiteral("SystemOptions"), QStringLiteral("sopDbVersion")))
            return;
        const QString current = Scalar(m_tpl, QStringLiteral("SELECT sopDbVersion FROM SystemOptions")).toString();
        if (!current.isEmpty() && current > version)
            Exec(m_db, QStringLiteral("UPDATE SystemOptions SET sopDbVersion = ?"), {current});
    }

    QSqlDatabase& m_db;
    QSqlDatabase& m_tpl;
    frmProgress& m_frm;
    QList<SchemaObject> m_savedViews;
    QSet<QString> m_created;  // columns this run made, "table\ncolumn"
    QSet<QString> m_newTables;  // lower case
};

}  // namespace

qint16 Database::GetDatabaseDataType(const QString& sDataType)
{
    return zx::Guard(kDataType, [&]() -> qint16 {
        const QString& c = sDataType;
        if (c == QLatin1String("S") || c == QLatin1String("L") || c == QLatin1String("T"))
            return 10;
        if (c == QLatin1String("N") || c == QLatin1String("A") || c == QLatin1String("K") || c == QLatin1String("U"))
            return 4;
        if (c == QLatin1String("D"))
            return 8;
        if (c == QLatin1String("C"))
            return 5;
        if (c == QLatin1String("B"))
            return 1;
        if (c == QLatin1String("M"))
            return 12;
        RaiseString(10201, {c}, kDataType);
    });
}

bool Database::UpdateDatabaseVersion(const QString& sDatabasePath, const QString& sPassword,
                                     const QString& sSourceDatabasePath, zx::Recordset& rsFieldChanges,
                                     zx::Recordset& rsNewTables, const QString& sOldVersion)
{
    return zx::Guard(kUpgrade, [&] {
        RequireNoPassword(sPassword, kUpgrade);
        frmProgress frm;
        struct Unload {
            frmProgress& f;
            ~Unload() { f.Unload(); }
        } unload{frm};
        frm.ShowProgress();

        bool done = false;
        basQuorvel::DiscardAfterCommit();
        try {
            Connection target(sDatabasePath);
            Connection source(sSourceDatabasePath, true);
            QSqlDatabase& db = target.db();
            // The question of the 2.00 conversion is asked before the write lock is
            // taken; closing the dialog leaves the file as it was.
            if (EffectiveVersion(db, sOldVersion) < QLatin1String("2.00")
                && !basQuorvel::AskContactMethodAndCountry(source.db(), db)) {
                basQuorvel::DiscardAfterCommit();
                for (zx::Recordset* rs : {&rsFieldChanges, &rsNewTables})
                    while (!rs->eof())
                        rs->moveNext();  // left at their end, as after a run
                return false;
            }
            Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
            try {
                Upgrade upgrade(db, source.db(), frm);
                done = upgrade.run(
                    rsFieldChanges, rsNewTables, sOldVersion, [&](const QString& c) { return GetDatabaseDataType(c); },
                    [&](const QString& c, QString& v) { return FormatValueForDb(c, v); });
                if (done) {
                    zxdatabase::ReportStep(QStringLiteral("Upgrade:BeforeCommit"));
                    Exec(db, QStringLiteral("COMMIT"));
                } else {
                    RollbackQuietly(db);
                }
            } catch (...) {
                RollbackQuietly(db);
                throw;
            }
        } catch (...) {
            basQuorvel::DiscardAfterCommit();
            throw;
        }
        if (!done) {
            basQuorvel::DiscardAfterCommit();
            return false;
        }
        // The conversions' pauses and messages, now that nobody waits on the lock.
        basQuorvel::RunAfterCommit();
        frm.SetStep(4);
        frm.lblMsg->setText(zxdatabase::GetResourceString(3));
        frm.cmdOK->setEnabled(true);
        frm.WaitForOK();
        return true;
    });
}

namespace {

// Runs f as one write unit of db: committed whole, or rolled back and raised again.
template <class F>
void InWriteUnit(QSqlDatabase& db, F&& f)
{
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        f();
        Exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        RollbackQuietly(db);
        throw;
    }
}

// The schema's objects of a type in db, by name folded as the schema compares
// names (without case); each one's statement. Read once, so that a check of a
// current database asks the file one question per kind, not one per object.
QHash<QString, QString> SchemaByName(QSqlDatabase& db, const QString& type)
{
    QHash<QString, QString> out;
    for (const QVariantList& r :
         Rows(db, QStringLiteral("SELECT lower(name), sql FROM sqlite_master WHERE type = ?"), {type}))
        out.insert(r[0].toString(), r[1].toString());
    return out;
}

}  // namespace

namespace {

// The template's (source's) indexes that db lacks by name, added in one write unit.
int AddMissingIndexesTo(QSqlDatabase& db, QSqlDatabase& source)
{
    const QHash<QString, QString> tables = SchemaByName(db, QStringLiteral("table"));
    const QHash<QString, QString> indexes = SchemaByName(db, QStringLiteral("index"));
    QList<SchemaObject> missing;
    for (const SchemaObject& ix : Indexes(source))
        if (tables.contains(ix.table.toLower()) && indexes.value(ix.name.toLower()).isEmpty())
            missing << ix;
    if (missing.isEmpty())
        return 0;
    InWriteUnit(db, [&] {
        for (const SchemaObject& ix : missing)
            Exec(db, ix.sql);
    });
    return int(missing.size());
}

// The template's views that db has in another form or not at all, and the live
// address views that differ from their edition's template, made again in one
// write unit.
int ReplaceChangedViewsIn(QSqlDatabase& db, QSqlDatabase& source)
{
    const QHash<QString, QString> views = SchemaByName(db, QStringLiteral("view"));
    QList<SchemaObject> changed;
    for (const SchemaObject& v : Views(source))
        if (!isLiveAddressView(v.name) && Normalised(views.value(v.name.toLower())) != Normalised(v.sql))
            changed << v;
    // Each live view as its edition's template (the new one) writes it.
    QList<QPair<QString, QString>> live;
    for (const QString& base : basQuorvel::AddressViewBases()) {
        const QString name = QStringLiteral("vw") + base;
        const QString body = editionViewBody(db, source, base);
        if (!body.isEmpty() && Normalised(ViewBody(views.value(name.toLower()))) != Normalised(body))
            live.append({name, body});
    }
    if (changed.isEmpty() && live.isEmpty())
        return 0;
    InWriteUnit(db, [&] {
        for (const SchemaObject& v : changed) {
            Exec(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(Ident(v.name)));
            Exec(db, v.sql);
        }
        for (const auto& [name, body] : live) {
            Exec(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(name));
            Exec(db, QStringLiteral("CREATE VIEW %1 AS %2").arg(name, body));
        }
    });
    return int(changed.size() + live.size());
}

// Every table's columns in db, by the table's folded name, in order: one read.
QHash<QString, QStringList> ColumnsOfTables(QSqlDatabase& db)
{
    QHash<QString, QStringList> out;
    for (const QVariantList& r :
         Rows(db, QStringLiteral("SELECT lower(m.name), c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
                                 "WHERE m.type = 'table' ORDER BY m.name, c.cid")))
        out[r[0].toString()] << r[1].toString();
    return out;
}

// The template's columns that a table of db lacks and ALTER TABLE can add,
// added in one write unit; the columns added, as "Table.column".
QStringList AddMissingColumnsTo(QSqlDatabase& db, QSqlDatabase& source)
{
    struct Missing {
        QString table;
        QString column;
        QString definition;
    };
    QList<Missing> missing;
    const QHash<QString, QStringList> has = ColumnsOfTables(db);
    const QHash<QString, QStringList> wanted = ColumnsOfTables(source);
    for (const SchemaObject& t : Tables(source)) {
        const auto it = has.constFind(t.name.toLower());
        if (it == has.constEnd())
            continue;  // a whole table is the upgrade's to bring
        for (const QString& c : wanted.value(t.name.toLower())) {
            if (it->contains(c, Qt::CaseInsensitive))
                continue;
            const QString def = ColumnDefinition(t.sql, c);
            if (!def.isEmpty() && AddableColumn(def))
                missing.append({t.name, c, def});
        }
    }
    if (missing.isEmpty())
        return {};
    QStringList added;
    InWriteUnit(db, [&] {
        for (const Missing& m : missing) {
            Exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Ident(m.table), m.definition));
            added << m.table + QLatin1Char('.') + m.column;
        }
    });
    return added;
}

// f on the database and its template, each on a connection of its own; none
// when either cannot be opened or f cannot write.
template <typename R, typename F>
R OnConnections(const QString& sDatabasePath, const QString& sSourceDatabasePath, R none, F&& f)
{
    try {
        Connection source(sSourceDatabasePath, true);
        Connection target(sDatabasePath);
        return f(target.db(), source.db());
    } catch (const zx::ZXError&) {
        return none;
    }
}

}  // namespace

int Database::AddMissingIndexes(const QString& sDatabasePath, const QString& sSourceDatabasePath)
{
    return OnConnections(sDatabasePath, sSourceDatabasePath, 0, AddMissingIndexesTo);
}

int Database::ReplaceChangedViews(const QString& sDatabasePath, const QString& sSourceDatabasePath)
{
    return OnConnections(sDatabasePath, sSourceDatabasePath, 0, ReplaceChangedViewsIn);
}

QStringList Database::AddMissingColumns(const QString& sDatabasePath, const QString& sSourceDatabasePath)
{
    return OnConnections(sDatabasePath, sSourceDatabasePath, QStringList(), AddMissingColumnsTo);
}

QStringList Database::AddMissingSchema(const QString& sDatabasePath, const QString& sSourceDatabasePath)
{
    return OnConnections(sDatabasePath, sSourceDatabasePath, QStringList(), [](QSqlDatabase& db, QSqlDatabase& source) {
        // Each part on its own: one that cannot be written now leaves the others.
        const auto part = [](auto&& f) {
            try {
                f();
            } catch (const zx::ZXError&) {
            }
        };
        part([&] { AddMissingIndexesTo(db, source); });
        part([&] { ReplaceChangedViewsIn(db, source); });
        return AddMissingColumnsTo(db, source);
    });
}
