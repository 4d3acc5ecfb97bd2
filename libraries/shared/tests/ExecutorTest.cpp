#include "Currency.h"
#include "TestSupport.h"
#include "ZXError.h"
#include "cmnDbExecute.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <limits>
#include <numeric>
#include <QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include "JetSqlFunctions.h"

namespace {

const QString kConn = QStringLiteral("ExecutorTest");

// A fresh database file with the table of the test catalogue, opened as kConn.
class Executor : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // dates typed as m/d/y
        path = testsupport::NewTempDir() + QStringLiteral("/exec.db");
        QSqlDatabase db = cmnDbExecute::OpenDatabase(kConn, path, false, true);
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE Items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE UNIQUE, "
            "kind INTEGER, price REAL, active INTEGER, added TEXT)")));
        cat = std::make_unique<cmnDbExecute::Catalogue>(QStringLiteral("TestLib"), kConn);
        cat->setCommands(cmnDbExecute::LoadCommandCatalogue(QStringLiteral("SharedTests")));
    }
    void TearDown() override
    {
        cat.reset();
        QSqlDatabase::database(kConn, false).close();
        QSqlDatabase::removeDatabase(kConn);
        QLocale::setDefault(QLocale::system());
    }
    void add(const QString& name, int kind, const QVariant& added = QVariant())
    {
        cat->ExecuteAction(QStringLiteral("AddItem"), {name, kind, 1.5, true, added});
    }
    QVariant one(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(kConn, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    QString path;
    std::unique_ptr<cmnDbExecute::Catalogue> cat;
};


}  // namespace

TEST_F(Executor, ConnectionSettings)
{
    EXPECT_EQ(one(QStringLiteral("PRAGMA journal_mode")).toString(), "delete");
    EXPECT_EQ(one(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_GE(cmnDbExecute::BusyTimeoutMs, 3000);
    EXPECT_EQ(one(QStringLiteral("SELECT dateadd('d', 1, '2024-02-28 00:00:00')")).toString(), "2024-02-29 00:00:00");

    // A missing file is not created unless asked for.
    const QString missing = testsupport::NewTempDir() + QStringLiteral("/none.db");
    const auto e = testsupport::Raised([&] { cmnDbExecute::OpenDatabase(QStringLiteral("ExecutorTest2"), missing); });
    EXPECT_EQ(e.number(), zx::err::FileNotFound);
    EXPECT_FALSE(QFile::exists(missing));
    QSqlDatabase::removeDatabase(QStringLiteral("ExecutorTest2"));
}

TEST_F(Executor, ParametersAreTypedByTheirDeclaration)
{
    cat->ExecuteAction(QStringLiteral("AddItem"),
                       {QStringLiteral("it's \"quoted\""), QStringLiteral("7"), QVariant::fromValue(zx::Currency::fromRaw(12345)), true,
                        QDate(2024, 2, 29)});
    cat->ExecuteAction(QStringLiteral("AddItem"),
                       {QStringLiteral("second"), 2.5, 1.23456, QStringLiteral("False"),
                        QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7))});
    cat->ExecuteAction(QStringLiteral("AddItem"), {QStringLiteral("third"), QVariant(), QStringLiteral(""),
                                                   QVariant(), QStringLiteral("2/3/2007")});
    QSqlQuery q(QSqlDatabase::database(kConn, false));
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT name, kind, typeof(kind), price, typeof(price), active, added FROM Items ORDER BY id")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "it's \"quoted\"");
    EXPECT_EQ(q.value(1).toLongLong(), 7);
    EXPECT_EQ(q.value(2).toString(), "integer");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1.2345);
    EXPECT_EQ(q.value(4).toString(), "real");
    EXPECT_EQ(q.value(5).toInt(), -1);
    EXPECT_EQ(q.value(6).toString(), "2024-02-29 00:00:00");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toLongLong(), 2);  // halves to even
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1.2346);
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toString(), "2024-03-01 13:05:07");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(3).isNull());  // a blank text is no amount
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_EQ(q.value(6).toString(), "2007-02-03 00:00:00");  // typed in the user's date order
}

TEST_F(Executor, ValuesThatAreNotOfTheTypeFail)
{
    const struct { QVariantList params; } cases[] = {
        {{QStringLiteral("x"), QStringLiteral("seven")}},
        {{QStringLiteral("x"), 1, QStringLiteral("lots")}},
        {{QStringLiteral("x"), 1, 1.0, QStringLiteral("maybe")}},
        {{QStringLiteral("x"), 1, 1.0, true, QStringLiteral("31/31/2024")}},
    };
    for (const auto& c : cases) {
        const auto e = testsupport::Raised([&] { cat->ExecuteAction(QStringLiteral("AddItem"), c.params); });
        EXPECT_EQ(e.number(), zx::err::TypeMismatch);
        EXPECT_EQ(e.source(), "TestLib - ExecuteAction");
    }
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 0);
}

TEST_F(Executor, RecordsetReadsColumnsByNameInAnyCase)
{
    add(QStringLiteral("Rex"), 1);
    add(QStringLiteral("Tig"), 2);
    add(QStringLiteral("Bo"), 1);
    zx::Recordset rs = cat->ExecuteRecordset(QStringLiteral("ListItems"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.fieldName(2), "kind");
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(QStringLiteral("NAME")).toString() + rs.value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, QStringList({"RexRex", "TigTig", "BoBo"}));
    EXPECT_EQ(rs.valueAt(1, QStringLiteral("Kind")).toInt(), 2);
    EXPECT_EQ(rs.valueAt(2, 0).toLongLong(), 3);
    rs.moveFirst();
    EXPECT_EQ(rs[QStringLiteral("nAmE")].toString(), "Rex");

    EXPECT_EQ(testsupport::Raised([&] { rs.value(QStringLiteral("nope")); }).number(), 3265);
    rs.moveLast();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(testsupport::Raised([&] { rs.value(QStringLiteral("name")); }).number(), 3021);

    // Copies share the rows and keep their own cursor; closing one leaves the other.
    zx::Recordset copy = rs;
    copy.moveFirst();
    rs.close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(copy.value(QStringLiteral("name")).toString(), "Rex");

    const zx::Recordset none = cat->ExecuteRecordset(QStringLiteral("GetItemsOfKind"), {99});
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.hasField(QStringLiteral("NAME")));
}

TEST_F(Executor, BoundValuesStayUntilBoundAgain)
{
    add(QStringLiteral("a"), 1);
    add(QStringLiteral("b"), 2);
    add(QStringLiteral("c"), 2);
    EXPECT_EQ(cat->ExecuteRecordset(QStringLiteral("GetItemsOfKind"), {2}).recordCount(), 2);
    // No values: the command runs with the ones it last had.
    EXPECT_EQ(cat->ExecuteRecordset(QStringLiteral("GetItemsOfKind")).recordCount(), 2);
    // Fewer values than placeholders bind only their own positions.
    EXPECT_EQ(cat->ExecuteAction(QStringLiteral("SetKind"), {5, 2}), 2);
    EXPECT_EQ(cat->ExecuteAction(QStringLiteral("SetKind"), {6}), 0);  // still "WHERE kind = 2"
    EXPECT_EQ(cat->ExecuteAction(QStringLiteral("SetKind"), {7, 5}), 2);
    EXPECT_EQ(cat->ExecuteScalar(QStringLiteral("CountItems")).toInt(), 3);
    // Named placeholders bind by position too.
    const auto rs = cat->ExecuteRecordset(QStringLiteral("ItemsBySubset"), {7, 2});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("id")).toInt(), 3);
}

TEST_F(Executor, Failures)
{
    // An unknown name.
    auto e = testsupport::Raised([&] { cat->ExecuteRecordset(QStringLiteral("listitems")); });
    EXPECT_EQ(e.number(), 3265);
    EXPECT_EQ(e.source(), "TestLib - ExecuteRecordset");
    // More values than the command has placeholders.
    e = testsupport::Raised([&] { cat->ExecuteRecordset(QStringLiteral("GetItemsOfKind"), {1, 2}); });
    EXPECT_EQ(e.number(), 3265);
    // The engine's own error passes through with its number and text.
    add(QStringLiteral("dup"), 1);
    e = testsupport::Raised([&] { add(QStringLiteral("DUP"), 1); });
    EXPECT_EQ(e.number(), 2067);  // SQLITE_CONSTRAINT_UNIQUE; names compare without case
    EXPECT_TRUE(e.description().contains(QStringLiteral("UNIQUE constraint failed")));
    EXPECT_EQ(e.source(), "TestLib - ExecuteAction");
    // The statement is usable again after the failure.
    add(QStringLiteral("other"), 1);
    EXPECT_EQ(cat->ExecuteScalar(QStringLiteral("CountItems")).toInt(), 2);
    // A catalogue that is not compiled in.
    EXPECT_EQ(testsupport::Raised([] { cmnDbExecute::LoadCommandCatalogue(QStringLiteral("Nothing")); }).number(),
              zx::err::FileNotFound);
}

TEST_F(Executor, AdHocStatementsBindEveryValue)
{
    const QString hostile = QStringLiteral("' OR 1=1 --");
    EXPECT_EQ(cat->ExecuteSqlAction(QStringLiteral("INSERT INTO Items (name, kind, added) VALUES (?, ?, ?)"),
                                    {hostile, 3, QDate(2024, 1, 2)}),
              1);
    EXPECT_EQ(cat->ExecuteSqlAction(QStringLiteral("INSERT INTO Items (name, kind, active) VALUES (?, ?, ?)"),
                                    {QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("True")},
                                    {{{}, QStringLiteral("text"), 50}, {{}, QStringLiteral("int"), 0},
                                     {{}, QStringLiteral("bool"), 0}}),
              1);
    const auto rs = cat->ExecuteSqlRecordset(QStringLiteral("SELECT name, added FROM Items WHERE name = ?"), {hostile});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("name")).toString(), hostile);
    EXPECT_EQ(rs.value(QStringLiteral("added")).toString(), "2024-01-02 00:00:00");
    EXPECT_EQ(one(QStringLiteral("SELECT kind || '/' || active FROM Items WHERE name = 'x'")).toString(), "4/-1");
    const auto e = testsupport::Raised([&] { cat->ExecuteSqlRecordset(QStringLiteral("SELECT ? , ?"), {1}); });
    EXPECT_EQ(e.number(), 3265);
    EXPECT_EQ(e.source(), "TestLib - ExecuteSql");
}

// A command prepared before its table changed reads the columns the table has now.
TEST_F(Executor, ColumnsFollowATableThatChanged)
{
    add(QStringLiteral("a"), 1);
    EXPECT_EQ(cat->ExecuteRecordset(QStringLiteral("AllItems")).fieldCount(), 6);
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(kConn, false)).exec(QStringLiteral("ALTER TABLE Items DROP COLUMN kind")));
    const zx::Recordset rs = cat->ExecuteRecordset(QStringLiteral("AllItems"));
    EXPECT_EQ(rs.fieldCount(), 5);
    EXPECT_FALSE(rs.hasField(QStringLiteral("kind")));
    EXPECT_EQ(rs.value(QStringLiteral("price")).toDouble(), 1.5);
}

// The row reader finds a column by name in any case, a quoted name without its
// quotes, and a name outside ASCII; an unknown name gives -1.
TEST_F(Executor, RowReaderFindsColumnsByNameInAnyCase)
{
    add(QStringLiteral("Rex"), 1);
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"id", 0}, {"NAME", 1}, {"Kind", 2}, {"quoted", 3}, {"\"QUOTED\"", -1}, {"\xc3\x89t\xc3\xa9", 4},
                 {"\xc3\xa9T\xc3\x89", 4}, {"nope", -1}, {"nam", -1}, {"names", -1}, {"", -1}};
    int rows = 0;
    const QString sql =
        QString::fromUtf8("SELECT id, name, kind, price AS \"\"\"quoted\"\"\", 1 AS \"\xc3\x89t\xc3\xa9\" FROM Items");
    cat->ExecuteSqlEach(sql, {}, [&](const cmnDbExecute::RowView& row) {
                            ++rows;
                            for (const Case& c : cases)
                                EXPECT_EQ(row.columnIndex(QString::fromUtf8(c.name)), c.index) << c.name;
                        });
    EXPECT_EQ(rows, 1);
}

// A value's text as the row reader gives it: whole numbers in decimal at their
// widest, negative and zero, texts, reals, a null and a blob's bytes, as
// toString gives them; the rows a kept read hands back give every value as
// the statement does.
TEST_F(Executor, RowReaderGivesEachValuesText)
{
    const char* const expected[] = {"0", "-1", "42", "9223372036854775807", "-9223372036854775808",
                                    "Rex", "1.5", "", "12345678901", "ABC", " a"};
    const QString sql = QStringLiteral(
        "SELECT 0, -1, 42, 9223372036854775807, -9223372036854775807 - 1, 'Rex', 1.5, NULL, 12345678901, "
        "X'414243', ' a', '12ab', 2.5e19, -3.75, X'', ''");
    // What the statement gives of every column, for the kept rows to match.
    struct Read {
        bool isNull = false, isInteger = false, isText = false;
        qint64 whole = 0;
        QVariant value;
        QByteArray utf8;
        bool utf8Null = false;
        QString string;
        QByteArray text;
    };
    QList<Read> direct;
    // Read from the statement, and from the rows a kept read hands back.
    for (const bool kept : {false, true}) {
        int rows = 0;
        const auto check = [&](const cmnDbExecute::RowView& row) {
            ++rows;
            ASSERT_EQ(row.columnCount(), int(std::size(expected)) + 5);
            // The types and values first: a column read as text is text after.
            QList<Read> read(row.columnCount());
            for (int i = 0; i < row.columnCount(); ++i)
                read[i] = {row.isNull(i), row.isInteger(i), row.isText(i), row.toLongLong(i), row.value(i)};
            EXPECT_EQ(row.toLongLong(11), 12);
            EXPECT_EQ(row.toLongLong(12), std::numeric_limits<qint64>::max());
            EXPECT_EQ(row.toLongLong(13), -3);
            EXPECT_TRUE(row.isInteger(2));
            EXPECT_TRUE(row.isText(5));
            EXPECT_TRUE(row.isNull(7));
            EXPECT_EQ(row.toLongLong(4), std::numeric_limits<qint64>::min());
            EXPECT_EQ(row.value(6), QVariant(1.5));
            EXPECT_EQ(row.value(9), QVariant(QByteArray("ABC")));
            EXPECT_EQ(row.utf8(5), QByteArrayView("Rex"));
            EXPECT_TRUE(row.utf8(7).isNull());
            QByteArray scratch;
            for (int i = 0; i < int(std::size(expected)); ++i) {
                EXPECT_EQ(row.text(i, scratch).toByteArray(), QByteArray(expected[i])) << i << " kept " << kept;
                EXPECT_EQ(row.toString(i), QString::fromLatin1(expected[i])) << i << " kept " << kept;
            }
            EXPECT_EQ(row.utf8(2), QByteArrayView("42"));
            for (int i = 0; i < row.columnCount(); ++i) {
                QByteArray scratch;
                Read& r = read[i];
                const QByteArrayView u = row.utf8(i);
                r.utf8 = u.toByteArray();
                r.utf8Null = u.isNull();
                r.string = row.toString(i);
                r.text = row.text(i, scratch).toByteArray();
                if (!kept)
                    continue;
                const Read& d = direct.at(i);
                EXPECT_EQ(r.isNull, d.isNull) << i;
                EXPECT_EQ(r.isInteger, d.isInteger) << i;
                EXPECT_EQ(r.isText, d.isText) << i;
                EXPECT_EQ(r.whole, d.whole) << i;
                EXPECT_EQ(r.value, d.value) << i;
                EXPECT_EQ(r.value.typeId(), d.value.typeId()) << i;
                EXPECT_EQ(r.utf8, d.utf8) << i;
                EXPECT_EQ(r.utf8Null, d.utf8Null) << i;
                EXPECT_EQ(r.string, d.string) << i;
                EXPECT_EQ(r.text, d.text) << i;
            }
            if (!kept)
                direct = read;
        };
        if (kept)
            cat->ExecuteSqlEachKept(sql, {}, check);
        else
            cat->ExecuteSqlEach(sql, {}, check);
        EXPECT_EQ(rows, 1);
    }
}

// A long list read and kept is handed again without reading while nothing it
// reads changed, and read again at the next call after any change to it: one
// committed by another connection, one made on this connection (named command
// or statement), a change rolled back; inside a write transaction it reads
// what the transaction sees. Changes made here to another table keep it.
TEST_F(Executor, KeptListIsReadAgainAfterAnyChange)
{
    QSqlQuery fill(QSqlDatabase::database(kConn, false));
    ASSERT_TRUE(fill.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
        "INSERT INTO Items (name, kind) SELECT printf('m%04d', i), 1 FROM n")));
    sqlite3* handle = zx::SqliteHandle(QSqlDatabase::database(kConn, false));
    // The list's statement runs, counted as the engine starts it.
    const QString sql = QStringLiteral("SELECT id, name FROM Items WHERE kind = ? ORDER BY name");
    struct Runs {
        QByteArray sql;
        int count = 0;
    } runs{QByteArrayLiteral("SELECT id, name FROM Items WHERE kind = ")};
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, [](unsigned, void* ctx, void* stmt, void*) {
        auto* r = static_cast<Runs*>(ctx);
        // Qt's driver writes the "?" as a name of its own.
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).startsWith(r->sql))
            ++r->count;
        return 0;
    }, &runs);
    const auto list = [&] {
        QStringList names;
        cat->ExecuteSqlEachKept(sql, {1}, [&](const cmnDbExecute::RowView& row) { names << row.toString(1); });
        return names;
    };
    QSqlDatabase other = cmnDbExecute::OpenDatabase(QStringLiteral("ExecutorTestOther"), path);
    cmnDbExecute::Catalogue otherDesk(QStringLiteral("TestLib"), QStringLiteral("ExecutorTestOther"));
    otherDesk.setCommands(cmnDbExecute::LoadCommandCatalogue(QStringLiteral("SharedTests")));

    QStringList shown = list();
    ASSERT_EQ(shown.size(), 1200);
    EXPECT_EQ(runs.count, 1);
    EXPECT_EQ(list(), shown);
    EXPECT_EQ(runs.count, 1) << "an unchanged file is not read again";

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* first;  // the list's first name after it
        int size;
    } changes[] = {
        {"added by another connection",
         [&] { otherDesk.ExecuteAction(QStringLiteral("AddItem"), {QStringLiteral("a-other"), 1, 1, true, QVariant()}); },
         "a-other", 1201},
        {"renamed by another connection",
         [&] { otherDesk.ExecuteSqlAction(QStringLiteral("UPDATE Items SET name = 'a-renamed' WHERE name = 'a-other'")); },
         "a-renamed", 1201},
        {"added on this connection",
         [&] { cat->ExecuteAction(QStringLiteral("AddItem"), {QStringLiteral("a-here"), 1, 1, true, QVariant()}); },
         "a-here", 1202},
        {"removed on this connection",
         [&] { cat->ExecuteSqlAction(QStringLiteral("DELETE FROM Items WHERE name LIKE 'a-%'")); }, "m0001", 1200},
        {"removed by another connection",
         [&] { otherDesk.ExecuteSqlAction(QStringLiteral("DELETE FROM Items WHERE name = 'm0001'")); }, "m0002", 1199},
    };
    for (const Change& c : changes) {
        const int before = runs.count;
        c.make();
        shown = list();
        EXPECT_EQ(runs.count, before + 1) << c.what;
        ASSERT_EQ(shown.size(), c.size) << c.what;
        EXPECT_EQ(shown.first(), QString::fromLatin1(c.first)) << c.what;
        EXPECT_EQ(list(), shown) << c.what;
        EXPECT_EQ(runs.count, before + 1) << c.what << ": read again with nothing changed";
    }

    // A transaction's own rows are seen inside it, and gone once it is rolled back.
    QSqlQuery tx(QSqlDatabase::database(kConn, false));
    ASSERT_TRUE(tx.exec(QStringLiteral("BEGIN IMMEDIATE")));
    cat->ExecuteAction(QStringLiteral("AddItem"), {QStringLiteral("a-undone"), 1, 1, true, QVariant()});
    EXPECT_EQ(list().first(), QStringLiteral("a-undone"));
    ASSERT_TRUE(tx.exec(QStringLiteral("ROLLBACK")));
    shown = list();
    EXPECT_EQ(shown.first(), QStringLiteral("m0002"));
    EXPECT_EQ(shown.size(), 1199);

    // Other values are a list of their own.
    int otherKind = 0;
    cat->ExecuteSqlEachKept(sql, {2}, [&](const cmnDbExecute::RowView&) { ++otherKind; });
    EXPECT_EQ(otherKind, 0);
    EXPECT_EQ(list(), shown);

    // Rows of another table changed on this connection (a booking saved beside
    // the customers' list) leave the list kept; every row of its own table
    // deleted at once, with no WHERE, is seen.
    ASSERT_TRUE(tx.exec(QStringLiteral("CREATE TABLE Notes (id INTEGER PRIMARY KEY, note TEXT)")));
    const int kept = runs.count;
    cat->ExecuteSqlAction(QStringLiteral("INSERT INTO Notes (note) VALUES ('a'), ('b')"));
    cat->ExecuteSqlAction(QStringLiteral("UPDATE Notes SET note = 'c' WHERE note = 'a'"));
    cat->ExecuteSqlAction(QStringLiteral("DELETE FROM Notes WHERE note = 'b'"));
    EXPECT_EQ(list(), shown);
    EXPECT_EQ(runs.count, kept) << "read again for a change to a table it does not read";
    cat->ExecuteSqlAction(QStringLiteral("UPDATE Items SET name = 'a-here' WHERE name = 'm0500'"));
    EXPECT_EQ(list().first(), QStringLiteral("a-here"));
    cat->ExecuteSqlAction(QStringLiteral("DELETE FROM Items"));
    EXPECT_TRUE(list().isEmpty());

    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ExecutorTestOther"));
}

// Texts of any length are kept whole: rows whose texts run from 70,000 to
// 200,000 characters (each longer than the pieces the rows are kept in),
// between short texts, numbers and nulls, are handed back value for value,
// kept as read and kept sorted by the catalogue, at the first hand and again.
TEST_F(Executor, AKeptReadHoldsTextsOfAnyLength)
{
    QSqlDatabase db = QSqlDatabase::database(kConn, false);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Long (id INTEGER PRIMARY KEY, name TEXT, note TEXT, amount REAL)")));
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Long (id, name, note, amount) VALUES (?, ?, ?, ?)")));
    // Long notes of accented letters (two bytes each) and of plain ones, one
    // row after another among short ones.
    const QMap<int, int> longAt = {{3, 70000}, {4, 131072}, {5, 200000}, {400, 99999}, {401, 65537}, {1100, 150000}};
    struct Row {
        QString name;
        QVariant note;
        double amount;
    };
    QList<Row> rows;
    for (int i = 0; i < 1200; ++i) {
        QString note;
        if (longAt.contains(i)) {
            const QString piece = i % 2 ? QStringLiteral("Ärmel Öko café ") : QStringLiteral("plain words ");
            while (note.size() < longAt[i])
                note += piece;
            note.truncate(longAt[i]);
            note += QString::number(i);
        } else {
            note = QStringLiteral("Zoë's note %1").arg(i);
        }
        const Row r{QStringLiteral("n%1").arg((i * 7919) % 1200, 4, 10, QLatin1Char('0')),
                    i % 50 == 0 ? QVariant() : QVariant(note), i * 1.25};
        q.addBindValue(i + 1);
        q.addBindValue(r.name);
        q.addBindValue(r.note.isNull() ? QVariant(QMetaType::fromType<QString>()) : r.note);
        q.addBindValue(r.amount);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        rows << r;
    }
    ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
    QList<int> byName(rows.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&](int a, int b) { return rows[a].name < rows[b].name; });

    const QString sql = QStringLiteral("SELECT id, name, note, amount FROM Long");
    const struct {
        const char* what;
        cmnDbExecute::Catalogue::KeptOrder order;
        bool sorted;
    } reads[] = {
        {"as read", {}, false},
        {"sorted by the catalogue", cmnDbExecute::Catalogue::KeptOrder::Of({u"id", u"name", u"note", u"amount"},
                                                                           QStringLiteral("name COLLATE DESK")),
         true},
    };
    for (const auto& read : reads) {
        ASSERT_EQ(read.order.keys.isEmpty(), !read.sorted);
        for (const char* hand : {"first", "kept"}) {
            SCOPED_TRACE(std::string(read.what) + ", " + hand);
            int at = 0;
            quint64 serial = 0;
            cat->ExecuteSqlEachKept(sql, {}, [&](const cmnDbExecute::RowView& row) {
                serial = row.keptSerial();
                ASSERT_LT(at, rows.size());
                const int i = read.sorted ? byName[at] : at;
                const Row& r = rows[i];
                EXPECT_EQ(row.toLongLong(0), i + 1);
                EXPECT_EQ(row.toString(1), r.name);
                EXPECT_EQ(row.isNull(2), r.note.isNull()) << i;
                EXPECT_EQ(row.value(2), r.note) << i;
                EXPECT_EQ(row.utf8(2).toByteArray(), r.note.toString().toUtf8()) << i;
                EXPECT_EQ(row.value(3).toDouble(), r.amount) << i;
                ++at;
            }, {}, read.order);
            EXPECT_EQ(at, rows.size());
            EXPECT_NE(serial, 0u) << "the rows were kept";
        }
    }
}

// A kept read is read again after a statement failed on its connection, and
// whenever the changes counted and those reported differ: a statement that
// fails part-way (its rows reported, then undone, never counted) beside a
// change the update hook does not report (every row deleted at once) leaves
// the two counts alike, and the list must still not be handed as it was.
// Whoever runs the failing statement: the catalogue outside or inside a
// transaction, or a plain query. A change to another table keeps the list.
TEST_F(Executor, AKeptReadIsReadAgainAfterAFailedStatement)
{
    QSqlDatabase db = QSqlDatabase::database(kConn, false);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Notes (id INTEGER PRIMARY KEY, note TEXT)")));
    const QString sql = QStringLiteral("SELECT id, name FROM Items WHERE kind = ? ORDER BY name");
    const auto list = [&] {
        QStringList names;
        cat->ExecuteSqlEachKept(sql, {1}, [&](const cmnDbExecute::RowView& row) { names << row.toString(1); });
        return names;
    };
    const auto fill = [&] {
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Notes")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
            "INSERT INTO Items (name, kind) SELECT printf('k%04d', i), 1 FROM n")));
    };
    // As many rows as Items holds, then one more that is refused.
    const QString failing = QStringLiteral(
        "INSERT INTO Notes (id, note) SELECT id, name FROM Items UNION ALL SELECT min(id), 'again' FROM Items");
    const auto byCatalogue = [&] {
        EXPECT_NE(testsupport::Raised([&] { cat->ExecuteSqlAction(failing); }).number(), 0);
    };
    const auto byQuery = [&] { EXPECT_FALSE(QSqlQuery(db).exec(failing)); };
    const struct {
        const char* what;
        std::function<void()> fail;
        bool inTransaction;
    } cases[] = {
        {"the catalogue", byCatalogue, false},
        {"the catalogue in a transaction", byCatalogue, true},
        {"a plain query", byQuery, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        const QStringList shown = list();
        ASSERT_EQ(shown.size(), 1200);
        // A booking saved beside it keeps it.
        cat->ExecuteSqlAction(QStringLiteral("INSERT INTO Notes (note) VALUES ('booked')"));
        EXPECT_EQ(list(), shown);
        EXPECT_EQ(list().first(), QStringLiteral("k0001"));

        if (c.inTransaction)
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        c.fail();
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Notes")).toInt(), 1) << "the failed statement left nothing";
        cat->ExecuteSqlAction(QStringLiteral("DELETE FROM Items"));
        if (c.inTransaction)
            ASSERT_TRUE(q.exec(QStringLiteral("COMMIT")));
        EXPECT_TRUE(list().isEmpty()) << "handed stale";
    }
}

// A kept read the catalogue sorts itself hands its rows in the order the
// engine's ORDER BY ... COLLATE DESK gives, whatever the values' types and
// the desk's language: nulls first, numbers by value (a whole number and a
// float alike), texts in the language's order, blobs byte by byte, each key
// ascending or descending. Rows alike in every key keep the statement's order.
TEST_F(Executor, AKeptReadSortedByTheCatalogueIsInTheEnginesOrder)
{
    QSqlQuery q(QSqlDatabase::database(kConn, false));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Mixed (id INTEGER PRIMARY KEY, a, b)")));
    const QVariant null(QMetaType::fromType<QString>());
    const QVariantList as{null, 1, 1.0, -2, 2.5, -0.5, -7.25, 9223372036854775807LL, 9.3e18, -9.3e18, 0.1 + 0.2, 0.3,
                          "Müller", "Muller", "Mueller", "muller", "Zebra", "zebra", "Öl", "Ol", "Ärger", "Arg",
                          "é", "e", "", " a", "ß", "ss", "10", "9", "O'Neil", "Oakes",
                          QByteArray("\0", 1), QByteArray("\0\1", 2), QByteArray("\xff"), QByteArray()};
    const QVariantList bs{null, "b", "B", "ä", 3};
    // Every pair, eight times over, stored in a shuffled order.
    QList<QPair<QVariant, QVariant>> rows;
    for (int n = 0; n < 8; ++n)
        for (const QVariant& a : as)
            for (const QVariant& b : bs)
                rows.append({a, b});
    quint32 seed = 12345;
    for (qsizetype i = rows.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        rows.swapItemsAt(i, qsizetype(seed % quint32(i + 1)));
    }
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Mixed (a, b) VALUES (?, ?)")));
    for (const auto& [a, b] : rows) {
        q.bindValue(0, a);
        q.bindValue(1, b);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_GE(rows.size(), cmnDbExecute::Catalogue::KeptRowsAtLeast);

    // A value as it sorts: numbers alike by value; anything else as it is.
    const auto sortsAs = [](const cmnDbExecute::RowView& row, int column) {
        if (row.isNull(column))
            return QStringLiteral("null");
        const QVariant v = row.value(column);
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
            return QStringLiteral("number ") + QString::number(v.toDouble(), 'g', 17);
        if (v.typeId() == QMetaType::QByteArray)
            return QStringLiteral("blob ") + QString::fromLatin1(v.toByteArray().toHex());
        return QStringLiteral("text ") + v.toString();
    };
    using Order = cmnDbExecute::Catalogue::KeptOrder;
    const struct {
        const char* sql;
        QList<Order::Key> keys;
    } orders[] = {
        {"a COLLATE DESK ASC, b COLLATE DESK ASC", {{1, false}, {2, false}}},
        {"a COLLATE DESK DESC, b COLLATE DESK ASC", {{1, true}, {2, false}}},
        {"b COLLATE DESK DESC, a COLLATE DESK ASC", {{2, true}, {1, false}}},
        {"a COLLATE DESK ASC", {{1, false}}},
        // Three keys, the last telling every row apart.
        {"b COLLATE DESK ASC, a COLLATE DESK DESC, id COLLATE DESK DESC", {{2, false}, {1, true}, {0, true}}},
    };
    for (const char* locale : {"C", "de_DE", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& o : orders) {
            const QString sql = QString::fromLatin1(o.sql);
            QStringList engine;
            QList<qint64> engineIds;
            cat->ExecuteSqlEach(QStringLiteral("SELECT id, a, b FROM Mixed ORDER BY ") + sql, {},
                                [&](const cmnDbExecute::RowView& row) {
                                    engine << sortsAs(row, 1) + QLatin1Char('|') + sortsAs(row, 2);
                                    engineIds << row.toLongLong(0);
                                });
            const bool byId = o.keys.back().column == 0;
            QStringList ours;
            QList<qint64> ids;
            for (int pass = 0; pass < 2; ++pass) {  // read, then handed as kept
                ours.clear();
                ids.clear();
                cat->ExecuteSqlEachKept(QStringLiteral("SELECT id, a, b FROM Mixed"), {},
                                        [&](const cmnDbExecute::RowView& row) {
                                            ours << sortsAs(row, 1) + QLatin1Char('|') + sortsAs(row, 2);
                                            ids << row.toLongLong(0);
                                        },
                                        {}, Order{o.keys, sql});
                ASSERT_EQ(ours.size(), engine.size()) << locale << " " << o.sql;
                for (qsizetype i = 0; i < ours.size(); ++i) {
                    ASSERT_EQ(ours[i], engine[i]) << locale << " " << o.sql << " row " << i << " pass " << pass;
                    if (!byId && i > 0 && ours[i] == ours[i - 1])
                        EXPECT_LT(ids[i - 1], ids[i]) << locale << " " << o.sql << ": alike rows as stored";
                }
                if (byId)
                    EXPECT_EQ(ids, engineIds) << locale << " " << o.sql;
            }
        }
    }
    // Inside a write transaction the read is not kept: the engine sorts it.
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Mixed (a, b) VALUES ('AAA', 'b')")));
    const QString texts = QStringLiteral("SELECT id, a, b FROM Mixed WHERE typeof(a) = 'text'");
    QStringList engine, ours;
    cat->ExecuteSqlEach(texts + QStringLiteral(" ORDER BY a COLLATE DESK ASC"), {},
                        [&](const cmnDbExecute::RowView& row) { engine << row.toString(1); });
    cat->ExecuteSqlEachKept(texts, {}, [&](const cmnDbExecute::RowView& row) { ours << row.toString(1); }, {},
                            Order{{{1, false}}, QStringLiteral("a COLLATE DESK ASC")});
    EXPECT_TRUE(ours.contains(QStringLiteral("AAA")));
    EXPECT_EQ(ours, engine);
    ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
}

// While another program holds the write lock a statement waits, and the
// waiting thread is told once so the user sees it; the wait that gives up is
// told apart from the runtime's error 5; a statement under NoLockWait gives up
// at once; once the lock goes, reading and writing work again.
TEST_F(Executor, WaitsForAnotherProgramsLockAndSaysSo)
{
    add(QStringLiteral("a"), 1);
    int told = 0;
    cmnDbExecute::SetLockWaitObserver([&told] { ++told; });
    const QString shortWait = QStringLiteral("ExecutorTestShortWait");
    {
        QSqlDatabase writer = cmnDbExecute::OpenDatabase(shortWait, path, false, false, 1200);
        cmnDbExecute::Catalogue writes(QStringLiteral("TestLib"), shortWait);
        testsupport::WriteLockHolder holder(path);
        ASSERT_TRUE(holder.held());

        const zx::ZXError read = testsupport::Raised(
            [&] { cat->ExecuteSqlRecordset(QStringLiteral("SELECT count(*) FROM Items"), {}); });
        EXPECT_TRUE(cmnDbExecute::IsLockWait(read)) << read.number() << " " << read.description().toStdString();
        EXPECT_EQ(told, 1);

        const zx::ZXError write = testsupport::Raised(
            [&] { writes.ExecuteSqlAction(QStringLiteral("UPDATE Items SET kind = 2"), {}); });
        EXPECT_TRUE(cmnDbExecute::IsLockWait(write));
        EXPECT_EQ(told, 2);

        {
            cmnDbExecute::NoLockWait noWait;
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(cmnDbExecute::IsLockWait(testsupport::Raised(
                [&] { cat->ExecuteSqlRecordset(QStringLiteral("SELECT count(*) FROM Items"), {}); })));
            EXPECT_EQ(told, 2);
            EXPECT_LT(clock.elapsed(), 1000);
        }
        holder.release();
        EXPECT_EQ(writes.ExecuteSqlAction(QStringLiteral("UPDATE Items SET kind = 2"), {}), 1);
        writer.close();
    }
    QSqlDatabase::removeDatabase(shortWait);
    EXPECT_EQ(cat->ExecuteSqlRecordset(QStringLiteral("SELECT kind FROM Items"), {}).value(0).toInt(), 2);
    EXPECT_FALSE(cmnDbExecute::IsLockWait(zx::ZXError(zx::err::InvalidProcedureCall, cmnDbExecute::UnstorableTextMessage())));
    cmnDbExecute::SetLockWaitObserver({});
}
