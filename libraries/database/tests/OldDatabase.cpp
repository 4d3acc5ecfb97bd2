/*
 * Turns a copy of the blank template database into one as an older version had it, and compares
 * schemas, for use by tests. A History lists which version added which field or table; it is
 * either built in here or read from a definitions database. The same History serves two ends:
 * MakeOldDatabase takes out of the copy what is newer than the wanted version, and the two "After"
 * functions list those same additions as recordsets. ReadSchema then reduces a database to maps of
 * normalised SQL text, and Differences lists in words where two such schemas part. Versions are
 * compared as plain text throughout, which orders them rightly as long as they share the form
 * "2.50".
 */
#include "OldDatabase.h"

#include "SchemaTools.h"
#include "ZXError.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace fixtures {

using namespace zxschema;

namespace {

// Takes the initial value before the default, because many rows of the list below give an initial
// value and none a default. The struct holds the two the other way round, so the return swaps
// them; keep both orders in step when a parameter is added.
FieldAddition f(const char* version, const char* table, const char* field, const char* code, qint64 length = 0,
                QVariant initial = QVariant(), QVariant def = QVariant())
{
    return {QLatin1String(version), QLatin1String(table), QLatin1String(field), QLatin1String(code), length, def, initial};
}

TableAddition t(const char* version, const char* table)
{
    return {QLatin1String(version), QLatin1String(table)};
}

// What only older versions had: columns (until the version that converted them),
// the notes columns in their short form, and the holiday table.
struct OldColumn {
    // The first version without this definition: it applies while the wanted version sorts below
    // this text. For "2.40" the "2.50" row counts and the "2.00" rows do not.
    const char* before;
    const char* table;
    // A whole column definition as it stands in CREATE TABLE. ItemColumn reads the column's name
    // back out of it, so the name has to come first.
    const char* definition;
};
// These columns are not in the template's place for them but are appended to the table's
// definition, so each row needs a table that still exists at the versions it applies to.
const OldColumn kOldColumns[] = {
    {"2.00", "Appointment", "aptRateTypeSid INTEGER"},
    {"2.00", "Appointment", "aptRate REAL DEFAULT 0"},
    {"2.00", "Appointment", "aptTimeTaken TEXT(5) COLLATE NOCASE"},
    {"2.00", "Appointment", "aptPickupDeliveryCost REAL DEFAULT 0"},
    {"2.00", "Appointment", "aptSedationCost REAL DEFAULT 0"},
    {"2.00", "Appointment", "aptRefund REAL DEFAULT 0"},
    {"2.00", "Appointment", "aptTaxRate REAL DEFAULT 0"},
    {"2.00", "Customer", "cstSuburbLid INTEGER"},
    {"2.00", "Customer", "cstCity TEXT(50) COLLATE NOCASE"},
    {"2.00", "Customer", "cstZip TEXT(20) COLLATE NOCASE"},
    {"2.00", "Contact", "cntSuburbLid INTEGER"},
    {"2.00", "Contact", "cntCity TEXT(50) COLLATE NOCASE"},
    {"2.00", "Contact", "cntZip TEXT(20) COLLATE NOCASE"},
    {"2.00", "Product", "prdTaxRate REAL DEFAULT 0"},
    {"2.50", "SystemOptions", "sopTaxRate REAL DEFAULT 0"},
};
// Unlike the columns above, these replace the definition of a column the template already has, and
// it keeps its position in the table.
const OldColumn kShortNotes[] = {
    {"2.00", "Appointment", "aptNotes TEXT(255) COLLATE NOCASE"},
    {"2.00", "Contact", "cntNotes TEXT(255) COLLATE NOCASE"},
    {"2.00", "Customer", "cstNotes TEXT(255) COLLATE NOCASE"},
    {"2.00", "Pet", "petNotes TEXT(255) COLLATE NOCASE"},
    {"2.00", "PetGroom", "pgrNotes TEXT(255) COLLATE NOCASE"},
};


}  // namespace

// The built-in history. Each name here has to exist in the template, or MakeOldDatabase raises
// 3265. The order within one version and table matters, since FieldAdditionsAfter keeps it.
History WiderHistory()
{
    History h;
    h.fields = {
        // 2.00: appointment service lines, alerts, contact methods, editions
        f("2.00", "Appointment", "aptServiceTotal", "C"),
        f("2.00", "Appointment", "aptServiceTax", "C"),
        f("2.00", "Appointment", "aptTax", "C"),
        f("2.00", "Appointment", "aptGroomStyleId", "N"),
        f("2.00", "Appointment", "aptReminder", "B", 0, QStringLiteral("False")),
        f("2.00", "Appointment", "aptNotesOnInvoice", "S", 255),
        f("2.00", "Contact", "cntCityLid", "N"),
        f("2.00", "Customer", "cstRemindTypeSid", "N"),
        f("2.00", "Customer", "cstCityLid", "N"),
        f("2.00", "Customer", "cstReminders", "B", 0, QStringLiteral("True")),
        f("2.00", "Customer", "cstEmail", "S", 100),
        f("2.00", "Invoice", "invSubTotal", "C"),
        f("2.00", "Invoice", "invTax", "C"),
        f("2.00", "InvoiceProducts", "ipdTaxRate", "C"),
        f("2.00", "InvoiceProducts", "ipdTax", "C"),
        f("2.00", "PetGroom", "pgrId", "A"),
        f("2.00", "SystemOptions", "sopDbVersion", "S", 10),
        f("2.00", "SystemOptions", "sopEdition", "S", 3),
        f("2.00", "SystemOptions", "sopCountrySid", "N"),
        f("2.00", "SystemOptions", "sopDefaultContactMethodSid", "N", 0, QStringLiteral("2")),
        f("2.00", "SystemOptions", "sopUseAlerts", "B", 0, QStringLiteral("True")),
        f("2.00", "UserOptions", "optAlertViewType", "N", 0, QStringLiteral("0")),
        f("2.00", "UserOptions", "optAlertViewStatus", "N", 0, QStringLiteral("0")),
        f("2.00", "UserOptions", "optAlertViewMethod", "N", 0, QStringLiteral("0")),
        // 2.10: states and provinces
        f("2.10", "Contact", "cntStateLid", "N"),
        f("2.10", "Customer", "cstStateLid", "N"),
        f("2.10", "Employee", "empStateLid", "N"),
        f("2.10", "SystemOptions", "sopStateLid", "N"),
        f("2.10", "SystemOptions", "sopTimeFormatSid", "N", 0, QStringLiteral("1")),
        // 2.20
        f("2.20", "Employee", "empIsExEmployee", "B", 0, QStringLiteral("False")),
        f("2.20", "UserOptions", "optCalendarDisplay", "N", 0, QStringLiteral("2")),
        // 2.30: backups
        f("2.30", "SystemOptions", "sopLastBackup", "D"),
        f("2.30", "SystemOptions", "sopBackupPath", "S", 100),
        // 2.50: two taxes
        f("2.50", "Appointment", "aptServiceTax2", "C"),
        f("2.50", "Appointment", "aptTax2", "C"),
        f("2.50", "AppointmentServices", "apsTaxRate2", "C"),
        f("2.50", "AppointmentServices", "apsTax2", "C"),
        f("2.50", "Invoice", "invTax2", "C"),
        f("2.50", "InvoiceProducts", "ipdTaxRate2", "C"),
        f("2.50", "InvoiceProducts", "ipdTax2", "C"),
        f("2.50", "Product", "prdUseTax1", "B", 0, QStringLiteral("True")),
        f("2.50", "Product", "prdUseTax2", "B"),
        f("2.50", "SystemOptions", "sopTaxRuleTypeSid", "N", 0, QStringLiteral("1")),
        f("2.50", "SystemOptions", "sopUseTax1", "B", 0, QStringLiteral("True")),
        f("2.50", "SystemOptions", "sopTax1Name", "S", 50),
        f("2.50", "SystemOptions", "sopTax1ServicesRate", "C"),
        f("2.50", "SystemOptions", "sopTax1ProductsRate", "C"),
        f("2.50", "SystemOptions", "sopUseTax2", "B"),
        f("2.50", "SystemOptions", "sopTax2Name", "S", 50),
        f("2.50", "SystemOptions", "sopTax2ServicesRate", "C"),
        f("2.50", "SystemOptions", "sopTax2ProductsRate", "C"),
        // 2.51: compound second tax
        f("2.51", "AppointmentServices", "apsCompoundTax2", "B"),
        f("2.51", "InvoiceProducts", "ipdCompoundTax2", "B"),
        f("2.51", "SystemOptions", "sopTax2Compound", "B"),
        // 2.60: recurring appointments
        f("2.60", "Appointment", "aptRecurringAppt", "N"),
        f("2.60", "SystemOptions", "sopRecurringFutureNbr", "N", 0, QStringLiteral("3")),
        f("2.60", "SystemOptions", "sopRecurringFuturePeriod", "N", 0, QStringLiteral("3")),
        // 2.71: accounting export and automatic backups
        f("2.71", "Contact", "cntFinExported", "D"),
        f("2.71", "Customer", "cstFinExported", "D"),
        f("2.71", "Invoice", "invFinExported", "D"),
        f("2.71", "Product", "prdFinExported", "D"),
        f("2.71", "Service", "srvFinExported", "D"),
        f("2.71", "SystemOptions", "sopUseAutoBackup", "B", 0, QStringLiteral("True")),
        f("2.71", "SystemOptions", "sopLastAutoBackup", "D", 0, QStringLiteral("CurrentTime")),
        f("2.71", "SystemOptions", "sopAutoBackupNbr", "N", 0, QStringLiteral("1")),
        f("2.71", "SystemOptions", "sopAutoBackupPeriod", "N", 0, QStringLiteral("2")),
        f("2.71", "SystemOptions", "sopAutoBackupKeepNbr", "N", 0, QStringLiteral("2")),
        f("2.71", "SystemOptions", "sopAutoBackupKeepPeriod", "N", 0, QStringLiteral("3")),
    };
    h.tables = {
        t("2.00", "Alert"),        t("2.00", "AlertTypes"),  t("2.00", "AppointmentServices"),
        t("2.00", "LetterParams"), t("2.00", "LetterPrint"), t("2.00", "Letters"),
        t("2.00", "Params"),       t("2.10", "PetBDaysTemp"), t("2.20", "SystemLog"),
        t("2.40", "PetPhotos"),    t("2.50", "Service"),     t("2.60", "CalendarDay"),
        t("2.60", "EmployeeUnavailTimes"), t("2.60", "RecurringAppointment"), t("2.71", "Run"),
        t("2.71", "RunTypes"),
    };
    return h;
}

// Reads the history from the definitions database instead. The inner joins leave out an addition
// whose table or field has no master row.
History DefinitionsHistory(const QString& defsPath)
{
    History h;
    Connection c(defsPath, true);
    // A field is found by table id and field id together, so fldId need not be unique across
    // tables. Ordering by dbaFieldId last fixes the order of the fields within a table, which the
    // later stable sort preserves.
    for (const QVariantList& r : Rows(c.db(), QStringLiteral(
             "SELECT a.dbaVersion, t.tblTableName, f.fldName, f.fldDataType, f.fldLength, f.fldDefaultValue, "
             "a.dbaInitialValue FROM DatabaseFieldAdditions a JOIN TableMaster t ON t.tblId = a.dbaTableId "
             "JOIN FieldMaster f ON f.fldTableId = a.dbaTableId AND f.fldId = a.dbaFieldId "
             "ORDER BY a.dbaVersion, t.tblTableName, a.dbaFieldId")))
        h.fields << FieldAddition{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                  r[4].toLongLong(), r[5], r[6]};
    for (const QVariantList& r : Rows(c.db(), QStringLiteral(
             "SELECT d.dbtVersion, t.tblTableName FROM DatabaseTableAdditions d "
             "JOIN TableMaster t ON t.tblId = d.dbtTableId ORDER BY t.tblType, t.tblTableName")))
        h.tables << TableAddition{r[0].toString(), r[1].toString()};
    return h;
}

zx::Recordset FieldAdditionsAfter(const History& history, const QString& version)
{
    QList<FieldAddition> rows;
    for (const FieldAddition& a : history.fields)
        if (a.version > version)
            rows << a;
    // Sorts by version, then by table regardless of case. The sort must be stable, because fields
    // of the same version and table compare equal and have to stay in the order the history gives
    // them.
    std::stable_sort(rows.begin(), rows.end(), [](const FieldAddition& a, const FieldAddition& b) {
        if (a.version != b.version)
            return a.version < b.version;
        return a.table.compare(b.table, Qt::CaseInsensitive) < 0;
    });
    // The values of each row stand in the order of the column names passed to the Recordset below.
    // A length of 0 becomes a null value, not a zero.
    QList<QVariantList> out;
    for (const FieldAddition& a : rows)
        out << QVariantList{a.table, a.field, a.code, a.length > 0 ? QVariant(a.length) : QVariant(), a.defaultValue,
                            a.initialValue};
    return zx::Recordset({QStringLiteral("tblTableName"), QStringLiteral("fldName"), QStringLiteral("fldDataType"),
                          QStringLiteral("fldLength"), QStringLiteral("fldDefaultValue"),
                          QStringLiteral("dbaInitialValue")},
                         out);
}

// Unlike the field list, this one is ordered by table name alone, whatever the version. After
// "2.40" the built-in history gives CalendarDay, EmployeeUnavailTimes, RecurringAppointment, Run,
// RunTypes, Service, although Service is the oldest of them.
zx::Recordset TableAdditionsAfter(const History& history, const QString& version)
{
    QList<TableAddition> rows;
    for (const TableAddition& a : history.tables)
        if (a.version > version)
            rows << a;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TableAddition& a, const TableAddition& b) { return a.table < b.table; });
    QList<QVariantList> out;
    // The history keeps no table type, so each row reports 1.
    for (const TableAddition& a : rows)
        out << QVariantList{a.table, 1};
    return zx::Recordset({QStringLiteral("tblTableName"), QStringLiteral("tblType")}, out);
}

// Works backwards from the template: views and indexes are taken off, newer tables dropped, the
// remaining tables rebuilt without newer columns and with the old ones, then indexes and views put
// back. For "2.40" with the built-in history, Service and the tables of 2.60 and 2.71 go, while
// PetPhotos, added in 2.40 itself, stays. An existing file at the path is replaced.
void MakeOldDatabase(const QString& blankPath, const QString& path, const History& history, const QString& version,
                     const QString& storedVersion)
{
    // QFile::copy does not overwrite, so a file left from an earlier call would make it fail.
    QFile::remove(path);
    if (!QFile::copy(blankPath, path))
        zx::Raise(53, QStringLiteral("Cannot copy %1 to %2").arg(blankPath, path), QStringLiteral("MakeOldDatabase"));
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // database that cannot be changed.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Connection c(path);
    QSqlDatabase& db = c.db();
    Exec(db, QStringLiteral("BEGIN"));

    // Read before anything is dropped: this list and the one of the indexes hold the SQL from
    // which both are created again further down.
    const QList<SchemaObject> views = Views(db);
    for (const SchemaObject& v : views)
        Exec(db, QStringLiteral("DROP VIEW %1").arg(Ident(v.name)));
    const QList<SchemaObject> indexes = Indexes(db);
    for (const SchemaObject& ix : indexes)
        Exec(db, QStringLiteral("DROP INDEX %1").arg(Ident(ix.name)));

    // Every addition must name something the template has.
    for (const TableAddition& a : history.tables)
        if (!HasTable(db, a.table))
            zx::Raise(3265, QStringLiteral("The history adds table %1, which blank.db lacks").arg(a.table),
                      QStringLiteral("MakeOldDatabase"));
    // The whole history is checked, not just the part newer than the version, so a wrong name
    // shows up whichever version is asked for. This has to come before the drops below, after
    // which newer tables would be missing rightly.
    for (const FieldAddition& a : history.fields)
        if (!HasTable(db, a.table) || !HasColumn(db, a.table, a.field))
            zx::Raise(3265, QStringLiteral("The history adds %1.%2, which blank.db lacks").arg(a.table, a.field),
                      QStringLiteral("MakeOldDatabase"));

    // Lower-case names of the dropped tables, so that their indexes can be passed over later.
    QSet<QString> dropped;
    for (const TableAddition& a : history.tables)
        if (a.version > version) {
            Exec(db, QStringLiteral("DROP TABLE %1").arg(Ident(a.table)));
            dropped.insert(a.table.toLower());
        }

    // The tables are listed after the drops, so field additions that belong to a dropped table
    // match nothing here and need no special case.
    for (const SchemaObject& table : Tables(db)) {
        QSet<QString> removed;
        for (const FieldAddition& a : history.fields)
            if (a.version > version && a.table.compare(table.name, Qt::CaseInsensitive) == 0)
                removed.insert(a.field.toLower());
        QStringList items;
        // Set when a column goes, is shortened or is added; a table with none of these is not
        // rebuilt.
        bool changed = !removed.isEmpty();
        for (const QString& item : DefinitionItems(table.sql)) {
            const QString column = ItemColumn(item);
            // An item without a column name is a table constraint and is kept as it is.
            if (!column.isEmpty() && removed.contains(column.toLower()))
                continue;
            QString def = item;
            // For a version before 2.00, aptNotes of Appointment becomes TEXT(255) here; from
            // "2.00" on the template's definition stands.
            for (const OldColumn& n : kShortNotes)
                if (version < QLatin1String(n.before) && table.name == QLatin1String(n.table)
                    && ItemColumn(QLatin1String(n.definition)).compare(column, Qt::CaseInsensitive) == 0) {
                    def = QLatin1String(n.definition);
                    changed = true;
                }
            items << def;
        }
        for (const OldColumn& o : kOldColumns)
            if (version < QLatin1String(o.before) && table.name == QLatin1String(o.table)) {
                items << QLatin1String(o.definition);
                changed = true;
            }
        if (changed)
            RebuildTable(db, table.name, CreateTableSql(table.name, items));
    }

    if (version < QLatin1String("2.60"))
        Exec(db, QStringLiteral("CREATE TABLE Holiday (\n    holId INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                "    holDate TEXT,\n    holDescr TEXT(50) COLLATE NOCASE\n)"));

    // The template's indexes where their table and columns are there, and the old
    // groom-style index.
    for (const SchemaObject& ix : indexes) {
        // An index of a dropped table has nothing to stand on, so it is not even tried.
        if (dropped.contains(ix.table.toLower()))
            continue;
        // An index may name a column this version lacks. The savepoint confines that failure to
        // the one index, so the transaction around it goes on and the index is simply left out.
        Exec(db, QStringLiteral("SAVEPOINT ix"));
        try {
            Exec(db, ix.sql);
        } catch (const zx::ZXError&) {
            Exec(db, QStringLiteral("ROLLBACK TO ix"));
        }
        // Needed on both paths: ROLLBACK TO undoes the work but leaves the savepoint open, and
        // only RELEASE removes it.
        Exec(db, QStringLiteral("RELEASE ix"));
    }
    if (version < QLatin1String("2.00"))
        Exec(db, QStringLiteral("CREATE INDEX ixPetGroomOld ON PetGroom (pgrPetId, pgrName)"));

    // Views as they were, even those that name what this version lacks: an old
    // database may well carry views the new schema no longer runs.
    for (const SchemaObject& v : views)
        Exec(db, v.sql);

    // Old list types.
    if (version < QLatin1String("2.00"))
        Exec(db, QStringLiteral("INSERT OR IGNORE INTO SystemValues (svlTypeId, svlId, svlValue) VALUES (4, 13, 'Suburbs')"));
    if (version < QLatin1String("2.50"))
        Exec(db, QStringLiteral("INSERT OR IGNORE INTO SystemValues (svlTypeId, svlId, svlValue) VALUES (4, 15, 'Services')"));

    // With the built-in history the column came in 2.00, so an older database has no place to
    // record its version. A non-empty storedVersion lets the file claim another version than the
    // one its structure follows.
    if (HasColumn(db, QStringLiteral("SystemOptions"), QStringLiteral("sopDbVersion")))
        Exec(db, QStringLiteral("UPDATE SystemOptions SET sopDbVersion = ?"),
             {storedVersion.isEmpty() ? version : storedVersion});
    Exec(db, QStringLiteral("COMMIT"));
}

// Inserts one row and returns its rowid, which is the key where the table has an INTEGER PRIMARY
// KEY. Values for columns the table lacks are left out, so one set of values can serve databases
// of several versions; a misspelt key is dropped just as silently. At least one key has to match,
// since SQLite accepts no empty column list.
qint64 Insert(QSqlDatabase& db, const QString& table, const QVariantMap& values)
{
    const QStringList columns = Columns(db, table);
    QStringList names, marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!columns.contains(it.key(), Qt::CaseInsensitive))
            continue;
        names << Ident(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    Exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Ident(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         bound);
    // SQLite keeps this value per connection, so it has to be read through the same one that did
    // the insert.
    return Scalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// Columns are kept in a map by lower-case name, so their order in the table does not count: a
// column appended by an upgrade equals one that the template has in the middle.
Schema ReadSchema(QSqlDatabase& db)
{
    Schema s;
    for (const SchemaObject& t : Tables(db)) {
        // Taking the reference creates the table's entry at once, so Differences can see the table
        // by its key alone.
        auto& cols = s.columns[t.name];
        for (const QString& item : DefinitionItems(t.sql)) {
            const QString column = ItemColumn(item);
            if (column.isEmpty()) {
                s.constraints[t.name] << Normalised(item);
                continue;
            }
            // The name as a plain word, the rest as written.
            QString rest = item.trimmed();
            // Cuts off everything up to the end of the name, then a closing quote if there is one.
            // Both "petNotes" TEXT(255) with the name quoted and the same without quotes end up as
            // petNotes TEXT(255), so quoting makes no difference.
            rest = rest.mid(rest.indexOf(column) + column.size());
            if (rest.startsWith(QLatin1Char('"')))
                rest = rest.mid(1);
            cols[column.toLower()] = Normalised(column + QLatin1Char(' ') + rest.trimmed());
        }
    }
    for (const SchemaObject& v : Views(db))
        s.views[v.name] = Normalised(ViewBody(v.sql));
    for (const SchemaObject& ix : Indexes(db))
        s.indexes[ix.name] = Normalised(ix.sql);
    return s;
}

Schema ReadSchema(const QString& path)
{
    Connection c(path, true);
    return ReadSchema(c.db());
}

// An empty list means the schemas match. Each entry is a readable line or block for a test's
// failure message, seen from the expected side: "missing" is absent from actual, "extra" is
// present only there.
QStringList Differences(const Schema& expected, const Schema& actual)
{
    QStringList out;
    // Compares in two passes: the first finds missing and differing entries, the second those that
    // only the actual map has. For a column the kind carries the table, giving for example "column
    // Pet. petnotes missing".
    auto compareMaps = [&out](const QString& kind, const QMap<QString, QString>& e, const QMap<QString, QString>& a) {
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            if (!a.contains(it.key()))
                out << QStringLiteral("%1 %2 missing").arg(kind, it.key());
            else if (a.value(it.key()) != it.value())
                out << QStringLiteral("%1 %2 differs:\n  expected %3\n  actual   %4")
                           .arg(kind, it.key(), it.value(), a.value(it.key()));
        }
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (!e.contains(it.key()))
                out << QStringLiteral("%1 %2 extra").arg(kind, it.key());
    };
    for (auto it = expected.columns.cbegin(); it != expected.columns.cend(); ++it) {
        if (!actual.columns.contains(it.key())) {
            out << QStringLiteral("table %1 missing").arg(it.key());
            // A missing table is reported once, without a line for each of its columns and
            // constraints.
            continue;
        }
        compareMaps(QStringLiteral("column ") + it.key() + QLatin1Char('.'), it.value(), actual.columns.value(it.key()));
        if (expected.constraints.value(it.key()) != actual.constraints.value(it.key()))
            out << QStringLiteral("constraints of %1 differ").arg(it.key());
    }
    for (auto it = actual.columns.cbegin(); it != actual.columns.cend(); ++it)
        if (!expected.columns.contains(it.key()))
            out << QStringLiteral("table %1 extra").arg(it.key());
    compareMaps(QStringLiteral("view"), expected.views, actual.views);
    compareMaps(QStringLiteral("index"), expected.indexes, actual.indexes);
    return out;
}

}  // namespace fixtures
