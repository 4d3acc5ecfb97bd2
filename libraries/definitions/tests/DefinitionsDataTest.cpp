// The shipped definitions rows against what they describe: the tables and
// columns of blank.db, the list commands of the application's catalogue, and the
// values the upgrade will write.
#include "Database.h"
#include "TestSupport.h"
#include "ZXError.h"
#include "cmnDbExecute.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// A null prints as bare NULL and an empty text as two quotes, so a failure message tells them
// apart.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("NULL") : '"' + v.toString().toStdString() + '"');
}

namespace {

// One column as the schema has it, gathered by AppObjects and judged by Disagreement. Type and
// definition are held in upper case because Disagreement compares them with upper case literals.
struct Column {
    QString name;
    QString type;  // declared type, upper case
    bool pk = false;
    // Stays empty for the columns of a view, and for a column whose line is not found in the
    // CREATE text.
    QString definition;  // the column's line of CREATE TABLE (tables only)
};

// Holds two named connections for each test: defs on the built Defs.db, opened read-only, and app
// on a copy of blank.db. The copy lets list commands run on the real schema without touching the
// built file.
class DefinitionsData : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString bin = testsupport::BinDir();
        defs_ = Open(QStringLiteral("defs"), QDir(bin).filePath(QStringLiteral("Defs.db")));
        const QString blank = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
        // A failure here skips the test body, but TearDown still runs; app_ is then an invalid
        // handle, which close() accepts.
        ASSERT_FALSE(blank.isEmpty());
        app_ = cmnDbExecute::OpenDatabase(QStringLiteral("app"), blank);
    }

    void TearDown() override
    {
        defs_.close();
        app_.close();
        // The handles must be let go before removeDatabase, since Qt warns and leaves a connection
        // unusable if it is removed while a QSqlDatabase still refers to it.
        defs_ = app_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("defs"));
        QSqlDatabase::removeDatabase(QStringLiteral("app"));
    }

    static QSqlDatabase Open(const QString& name, const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only also means that SQLite will not create an empty file when the path is wrong:
        // the open fails instead.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open()) << path.toStdString();
        return db;
    }

    // Copies the whole result into memory, so no query is still active on the connection when the
    // caller runs the next one inside its loop or when TearDown closes it. A statement that fails
    // is reported and gives an empty list.
    static QList<QVariantList> Rows(const QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    }

    // name -> (kind, columns) of every table and view of the application database.
    QHash<QString, QPair<QString, QList<Column>>> AppObjects() const
    {
        QHash<QString, QPair<QString, QList<Column>>> out;
        // The underscore is a wildcard in LIKE, so it is escaped with '!': just the names that
        // begin with "sqlite_", SQLite's own tables, are left out.
        for (const QVariantList& o : Rows(app_, QStringLiteral(
                 "SELECT name, type, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                 "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"))) {
            const QString name = o[0].toString();
            const QString create = o[2].toString();
            QList<Column> columns;
            for (const QVariantList& c : Rows(app_, QStringLiteral("PRAGMA table_info('%1')").arg(name))) {
                Column col{c[1].toString(), c[2].toString().toUpper(), c[5].toInt() > 0, QString()};
                if (o[1] == QLatin1String("table")) {
                    // Relies on the CREATE TABLE text having one column per line. From a line
                    // "cstId INTEGER PRIMARY KEY," the capture is all that follows the name,
                    // constraints included, which table_info does not report in full.
                    const QRegularExpression line(QStringLiteral("^\\s*%1\\s+(.*)$").arg(col.name),
                                                  QRegularExpression::MultilineOption);
                    col.definition = line.match(create).captured(1).toUpper();
                }
                columns << col;
            }
            out.insert(name, {o[1].toString(), columns});
        }
        return out;
    }

    QSqlDatabase defs_;
    QSqlDatabase app_;
};

// Whether a column's declared type agrees with the data type code of its row.
QString Disagreement(const Column& c, bool isTable, const QString& code, int length)
{
    // The types are compared in upper case, so TEXT(30) matches and captures 30.
    static const QRegularExpression textWidth(QStringLiteral("^TEXT\\((\\d+)\\)$"));
    const auto width = textWidth.match(c.type);
    bool ok = false;
    // The declared type limits the codes, and a type outside these branches is a disagreement.
    // TEXT(5) passes as S or T with length 5; TEXT(8) coded T fails, and so does TEXT(8) coded S
    // with length 5. A column without a type is accepted in views alone, where SQLite declares
    // none for an expression.
    if (c.type == QLatin1String("INTEGER"))
        ok = QStringList{"A", "N", "B", "L"}.contains(code);
    else if (c.type == QLatin1String("REAL"))
        ok = code == QLatin1String("C");
    else if (width.hasMatch())
        ok = (code == QLatin1String("S") || (code == QLatin1String("T") && width.captured(1) == QLatin1String("5")))
             && length == width.captured(1).toInt();
    else if (c.type == QLatin1String("TEXT"))
        ok = code == QLatin1String("M") || code == QLatin1String("D");
    else if (c.type.isEmpty() && !isTable)
        ok = code == QLatin1String("S") || code == QLatin1String("M");
    // Views are left out because their columns carry no definition to search.
    if (ok && isTable) {
        // Keys that number themselves, and yes/no columns, say so in the schema.
        const bool autonumber = c.pk && c.definition.contains(QLatin1String("AUTOINCREMENT"));
        // Yes is stored as -1 and no as 0, and the column's constraint must be spelt with exactly
        // this spacing to be recognised.
        const bool yesNo = c.definition.contains(QRegularExpression(QStringLiteral("IN \\(0, -1\\)")));
        // Both comparisons work in both directions. A self-numbering key must be coded A and
        // nothing else may be; likewise B and the yes/no constraint. An INTEGER column limited to
        // (0, -1) but coded N therefore fails.
        ok = (code == QLatin1String("A")) == autonumber && (code == QLatin1String("B")) == yesNo;
    }
    // An empty text means agreement; otherwise the text is the failure message the test prints.
    return ok ? QString() : QStringLiteral("%1 is declared '%2' but coded %3 (%4)").arg(c.name, c.type, code).arg(length);
}

TEST_F(DefinitionsData, FieldMasterDescribesEveryTableAndColumnOfBlankDb)
{
    const auto objects = AppObjects();
    QSet<QString> described;
    for (const QVariantList& t : Rows(defs_, QStringLiteral(
             "SELECT tblId, tblTableName, tblMasterTableId, tblType, "
             "(SELECT tblTableName FROM TableMaster m WHERE m.tblId = TableMaster.tblMasterTableId) "
             "FROM TableMaster"))) {
        const QString name = t[1].toString();
        // Must stop the test: looking up an unknown name below would give an empty object, and the
        // later checks would report nonsense.
        ASSERT_TRUE(objects.contains(name)) << "TableMaster names " << name.toStdString();
        EXPECT_FALSE(described.contains(name)) << name.toStdString() << " twice";
        described.insert(name);
        const bool isTable = objects[name].first == QLatin1String("table");
        // Compares two conditions, so it fails for a view of another type as well as for a table
        // of type 6.
        EXPECT_EQ(t[3].toInt() == 6, !isTable) << name.toStdString() << ": views, and only views, are of type 6";
        // The subquery gives null both for no master and for an unknown one, so the master id
        // itself is tested first.
        if (!t[2].isNull()) {
            EXPECT_FALSE(t[4].isNull()) << name.toStdString() << ": master table " << t[2].toInt() << " is unknown";
        }

        // Keyed in lower case so that a name differing just in case is still found, and is then
        // reported as a spelling error rather than as a missing column.
        QHash<QString, Column> columns;
        for (const Column& c : objects[name].second)
            columns.insert(c.name.toLower(), c);
        QSet<QString> coded;
        for (const QVariantList& f : Rows(defs_, QStringLiteral(
                 "SELECT fldName, fldDataType, fldLength FROM FieldMaster WHERE fldTableId = %1").arg(t[0].toInt()))) {
            const QString column = f[0].toString();
            ASSERT_TRUE(columns.contains(column.toLower())) << name.toStdString() << "." << column.toStdString();
            const Column& c = columns[column.toLower()];
            EXPECT_EQ(c.name, column) << "spelt as in the schema";
            const QString wrong = Disagreement(c, isTable, f[1].toString(), f[2].toInt());
            EXPECT_TRUE(wrong.isEmpty()) << name.toStdString() << ": " << wrong.toStdString();
            coded.insert(column.toLower());
        }
        // The opposite direction: columns of the schema that no FieldMaster row mentioned.
        for (const Column& c : objects[name].second)
            EXPECT_TRUE(coded.contains(c.name.toLower()))
                << name.toStdString() << "." << c.name.toStdString() << " has no FieldMaster row";
    }
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // A view may go without a TableMaster row; a table may not.
        if (it.value().first == QLatin1String("table")) {
            EXPECT_TRUE(described.contains(it.key())) << it.key().toStdString() << " has no TableMaster row";
        }
    }
}

// Runs the command behind each combo list on the copy of blank.db, so a renamed table, column or
// command shows up here rather than when a screen fills its list.
TEST_F(DefinitionsData, ComboListsRunListCommandsOfTheCatalogue)
{
    QFile f(QStringLiteral(":/commands/QuorvelDbSql.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto commands = cmnDbExecute::ParseCommandCatalogue(QString::fromUtf8(f.readAll()));
    // The second argument is the name of the connection SetUp opened on the copy of blank.db.
    cmnDbExecute::Catalogue catalogue(QStringLiteral("QuorvelDbSql"), QStringLiteral("app"));
    catalogue.setCommands(commands);

    // The ids of the system values of type 4 are the list types that a list parameter may name.
    QSet<int> listTypes;
    for (const QVariantList& r : Rows(app_, QStringLiteral("SELECT svlId FROM SystemValues WHERE svlTypeId = 4")))
        listTypes.insert(r[0].toInt());

    // The LEFT JOIN keeps a list whose command id matches nothing, so that the null check below
    // can report it.
    const auto lists = Rows(defs_, QStringLiteral(
        "SELECT cblId, scdId, scdName, cblParameter, scdIsGeneric, scdNewFormId, cblExtraInfoReqd "
        "FROM ComboList LEFT JOIN SqlCommands ON scdId = cblSqlCommandId ORDER BY cblId"));
    ASSERT_FALSE(lists.isEmpty());
    for (const QVariantList& l : lists) {
        const int id = l[0].toInt();
        const QString name = l[2].toString();
        ASSERT_FALSE(l[1].isNull()) << "combo list " << id << " has no command row";
        ASSERT_TRUE(catalogue.contains(name)) << "combo list " << id << ": " << name.toStdString();
        // The generic flag must agree with the g_ prefix of the command name, as -1 for yes and 0
        // for no.
        EXPECT_EQ(l[4].toInt(), name.startsWith(QLatin1String("g_")) ? -1 : 0) << name.toStdString();
        EXPECT_TRUE(l[5].isNull() || (l[5].toInt() >= 1 && l[5].toInt() <= 19)) << name.toStdString();
        EXPECT_TRUE(l[6].toInt() == 0 || l[6].toInt() == -1);

        // A list: key first, text second, on the real schema with the list's parameter.
        const QVariantList params = l[3].isNull() ? QVariantList() : QVariantList{l[3]};
        zx::Recordset rs;
        try {
            // The parameter list is empty, not a single null, when the list has no parameter. A
            // command that fails is reported and the loop goes on to the next list, as there are
            // no rows to check.
            rs = catalogue.ExecuteRecordset(name, params);
        } catch (const zx::ZXError& e) {
            ADD_FAILURE() << "combo list " << id << ": " << e.description().toStdString();
            continue;
        }
        EXPECT_GE(rs.fieldCount(), 2) << name.toStdString();
        // An unknown code type would give no rows and no error, so the row count is what reveals a
        // wrong parameter.
        if (name == QLatin1String("g_SelectSystemValues")) {
            EXPECT_GT(rs.recordCount(), 0) << "combo list " << id << ": no code list " << l[3].toString().toStdString();
        }
        // These are checked by their list type, not by their row count.
        if (name == QLatin1String("g_SelectListValues") || name == QLatin1String("ListSuburbs")) {
            EXPECT_TRUE(listTypes.contains(l[3].toInt())) << "combo list " << id << ": no list type " << l[3].toInt();
        }
    }

    // The lists the screens load by id.
    struct Fixed {
        int id;
        const char* command;
        QVariant parameter;
    };
    // The ids are written out here, so renumbering these combo lists in the definitions data
    // breaks this check.
    const Fixed fixed[] = {{22, "ListProducts", QVariant()}, {29, "ListServices", QVariant()},
                           {31, "g_SelectListValues", QStringLiteral("16")}};
    for (const Fixed& x : fixed) {
        const auto row = Rows(defs_, QStringLiteral("SELECT scdName, cblParameter FROM ComboList JOIN SqlCommands "
                                                    "ON scdId = cblSqlCommandId WHERE cblId = %1").arg(x.id));
        // Must hold before row[0] is read below.
        ASSERT_EQ(row.size(), 1) << x.id;
        EXPECT_EQ(row[0][0].toString(), QString::fromLatin1(x.command));
        // Compared as text, so a stored 16 matches whether it comes back as number or text, and a
        // null column matches the empty QVariant.
        EXPECT_EQ(row[0][1].toString(), x.parameter.toString());
    }

    // Every command row serves a list.
    EXPECT_TRUE(Rows(defs_, QStringLiteral("SELECT scdName FROM SqlCommands WHERE scdId NOT IN "
                                           "(SELECT cblSqlCommandId FROM ComboList)")).isEmpty());
}

// Checks that each addition names a real table or column, carries a version no later than the
// current one, and, for columns, has a starting value the upgrade can format.
TEST_F(DefinitionsData, AdditionsNameColumnsAndTablesTheUpgradeCanAdd)
{
    const QString current = Rows(defs_, QStringLiteral("SELECT varDefsVersion FROM DefVariables"))[0][0].toString();
    // Versions are compared as text, which agrees with their numeric order only in this form of
    // one digit, a point and two digits. "10.00" would sort before "2.50", and "2.5" before
    // "2.50".
    const QRegularExpression versionForm(QStringLiteral("^\\d\\.\\d\\d$"));

    const auto tables = Rows(defs_, QStringLiteral(
        "SELECT dbtVersion, tblTableName, tblType FROM DatabaseTableAdditions "
        "LEFT JOIN TableMaster ON tblId = dbtTableId"));
    ASSERT_FALSE(tables.isEmpty());
    // The version that created each added table, needed for the column check further down.
    QHash<QString, QString> tableVersion;
    for (const QVariantList& t : tables) {
        ASSERT_FALSE(t[1].isNull()) << "table addition of " << t[0].toString().toStdString() << " names no table";
        EXPECT_TRUE(versionForm.match(t[0].toString()).hasMatch()) << t[0].toString().toStdString();
        EXPECT_LE(t[0].toString(), current);
        EXPECT_NE(t[2].toInt(), 6) << t[1].toString().toStdString() << " is a view";
        tableVersion.insert(t[1].toString(), t[0].toString());
    }

    // A field id is matched together with its table id, since FieldMaster rows are identified by
    // both.
    const auto fields = Rows(defs_, QStringLiteral(
        "SELECT dbaVersion, tblTableName, fldName, fldDataType, dbaInitialValue, tblType "
        "FROM DatabaseFieldAdditions LEFT JOIN TableMaster ON tblId = dbaTableId "
        "LEFT JOIN FieldMaster ON fldTableId = dbaTableId AND fldId = dbaFieldId"));
    ASSERT_FALSE(fields.isEmpty());
    Database database;
    for (const QVariantList& f : fields) {
        const std::string what = (f[1].toString() + QLatin1Char('.') + f[2].toString()).toStdString();
        ASSERT_FALSE(f[1].isNull() || f[2].isNull()) << "a field addition of " << f[0].toString().toStdString()
                                                     << " names no column";
        EXPECT_TRUE(versionForm.match(f[0].toString()).hasMatch()) << what;
        EXPECT_LE(f[0].toString(), current) << what;
        EXPECT_NE(f[5].toInt(), 6) << what << " is a column of a view";
        // A table created by a version comes whole from the template: only later
        // versions add columns to it.
        if (tableVersion.contains(f[1].toString())) {
            // Strictly later: a table added in 2.50 may gain a column in 2.51, but not in 2.50
            // itself.
            EXPECT_GT(f[0].toString(), tableVersion[f[1].toString()]) << what;
        }
        // The value written into existing rows must be one of the column's type.
        if (!f[4].isNull()) {
            // CurrentTime is a word in the data and not a value, so a sample date and time is
            // formatted in its place.
            QString value = f[4].toString() == QLatin1String("CurrentTime")
                                ? QStringLiteral("2024-03-15 09:30:00")
                                : f[4].toString();
            try {
                // Either a false result or an error counts as a value that does not fit the
                // column's type code.
                EXPECT_TRUE(database.FormatValueForDb(f[3].toString(), value)) << what;
            } catch (const zx::ZXError& e) {
                ADD_FAILURE() << what << ": " << e.description().toStdString();
            }
        }
    }
}

}  // namespace
