/*
 * Checks how Database turns typed text into an SQL literal and then into the tail of a WHERE
 * condition. FormatValueForDb rewrites the caller's string in place according to a type code, and
 * BuildValueAsSearchCriteria takes that already formatted string and rewrites it again as an
 * operator with its operand, so the calls must come in that order. The tests go from accepted
 * values through unknown codes and refused values to a round trip in a real SQLite table, and end
 * with the date and money readers compared under several locales. The default QLocale is
 * process-wide state that the expected results depend on.
 */
#include "Common.h"
#include "Currency.h"
#include "Database.h"
#include "DbValue.h"
#include "Regional.h"
#include "cmnDbExecute.h"
#include "TestSupport.h"
#include "ZXError.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Dates are typed in the United States order in these tests.
class FormatValue : public ::testing::Test {
protected:
    // Without a fixed locale the result would depend on the machine: 2/3/2007 is 3 February here
    // but 2 March where the day comes first.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after a failed ASSERT too, so a locale set inside a test body does not leak into later
    // tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    Database db;
};


}  // namespace

TEST_F(FormatValue, TypeCodeTable)
{
    // The field formatted is the string expected after the first call, and criterion is what the
    // second call makes of that result.
    struct Case {
        const char* code;
        const char* value;
        const char* formatted;
        const char* criterion;
    };
    // Text is quoted with inner single quotes doubled, and its criterion puts a percent sign
    // before the closing quote: it's becomes 'it''s' and then LIKE 'it''s%'. A text ending in an
    // asterisk gets no percent sign, and an empty one gives LIKE '%'. Numbers stay unquoted and
    // compare with an equals sign; 4294967296 is 2 to the power 32, so a 32-bit integer could not
    // hold it. True becomes -1, and a date loses its time of day.
    const Case cases[] = {
        {"S", "abc", "'abc'", " LIKE 'abc%'"},
        {"S", "a\"b", "'a\"b'", " LIKE 'a\"b%'"},
        {"S", "it's", "'it''s'", " LIKE 'it''s%'"},
        {"S", "it'", "'it'''", " LIKE 'it''%'"},
        {"S", "ab*", "'ab*'", " LIKE 'ab*'"},
        {"S", "", "''", " LIKE '%'"},
        {"T", "09:30", "'09:30'", " LIKE '09:30%'"},
        {"M", "line\nline", "'line\nline'", " LIKE 'line\nline%'"},
        {"N", "12", "12", " = 12"},
        {"A", "7", "7", " = 7"},
        {"K", "4294967296", "4294967296", " = 4294967296"},
        {"U", "-3", "-3", " = -3"},
        {"C", "12.5", "12.5", " = 12.5"},
        {"C", ".25", ".25", " = .25"},
        {"B", "True", "-1", " = -1"},
        {"B", "False", "0", " = 0"},
        {"B", "-1", "-1", " = -1"},
        {"D", "2/3/2007", "'2007-02-03 00:00:00'", " = '2007-02-03 00:00:00'"},
        {"D", "02/03/07", "'2007-02-03 00:00:00'", " = '2007-02-03 00:00:00'"},
        {"D", "2007-02-03 13:05:00", "'2007-02-03 00:00:00'", " = '2007-02-03 00:00:00'"},
    };
    // The same v goes through both calls, so the second one is tested on real output of the first.
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        QString v = QString::fromUtf8(c.value);
        EXPECT_TRUE(db.FormatValueForDb(code, v));
        EXPECT_EQ(v, QString::fromUtf8(c.formatted)) << c.code << " " << c.value;
        EXPECT_TRUE(db.BuildValueAsSearchCriteria(code, v));
        EXPECT_EQ(v, QString::fromUtf8(c.criterion)) << c.code << " " << c.value;
    }
}

TEST_F(FormatValue, UnknownCodesFailWith10200)
{
    // The lower-case s and the doubled SS show that a code must match exactly, in case and in
    // length.
    for (const char* code : {"L", "s", "", "X", "SS"}) {
        QString v = QStringLiteral("abc");
        auto e = testsupport::Raised([&] { db.FormatValueForDb(QString::fromUtf8(code), v); });
        EXPECT_EQ(e.number(), 10200);
        EXPECT_EQ(e.description(),
                  QStringLiteral("An unknown datatype parameter, '%1', was passed to this function.").arg(code));
        EXPECT_EQ(e.source(), "ZXDatabase - FormatValueForDb");
        EXPECT_EQ(v, "abc");
        // The string is still the unquoted abc, which code S would refuse with 10206, so getting
        // 10200 shows that the code is judged before the value.
        e = testsupport::Raised([&] { db.BuildValueAsSearchCriteria(QString::fromUtf8(code), v); });
        EXPECT_EQ(e.number(), 10200);
        EXPECT_EQ(e.source(), "ZXDatabase - BuildValueAsSearchCriteria");
    }
}

TEST_F(FormatValue, ValuesOfTheWrongKindFail)
{
    struct Case {
        const char* code;
        const char* value;
        qint32 error;
    };
    // Numbers, amounts and booleans fail with 10204, dates with 10205. A valid start is not
    // enough, as in 12 apples, and 2/30/2007 has the right shape but names no real day. Empty
    // input is refused for N and D, although S accepts it.
    const Case cases[] = {
        {"N", "12; DROP TABLE Customer", 10204},
        {"N", "\"12", 10204},
        {"K", "1 OR 1=1", 10204},
        {"N", "", 10204},
        {"A", "abc", 10204},
        {"C", "12.50.1", 10204},  // what the money validator refuses
        {"C", "12 apples", 10204},
        {"N", "$", 10204},
        {"U", "0x10", 10204},
        {"B", "Yes", 10204},
        {"B", "True OR 1=1", 10204},
        {"D", "not a date", 10205},
        {"D", "2/30/2007", 10205},
        {"D", "", 10205},
    };
    for (const Case& c : cases) {
        QString v = QString::fromUtf8(c.value);
        const auto e = testsupport::Raised([&] { db.FormatValueForDb(QString::fromUtf8(c.code), v); });
        EXPECT_EQ(e.number(), c.error) << c.code << " " << c.value;
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.value))) << e.description().toStdString();
        EXPECT_EQ(e.source(), "ZXDatabase - FormatValueForDb");
        EXPECT_EQ(v, QString::fromUtf8(c.value));  // left as it was
    }
    // A criterion checks what it is given as well: only a whole literal or a number.
    for (const char* v : {"abc", "'a'b'", "'abc", "''' OR 1=1 --"}) {
        QString s = QString::fromUtf8(v);
        EXPECT_EQ(testsupport::Raised([&] { db.BuildValueAsSearchCriteria(QStringLiteral("S"), s); }).number(), 10206) << v;
    }
    QString n = QStringLiteral("1; DELETE FROM t");
    EXPECT_EQ(testsupport::Raised([&] { db.BuildValueAsSearchCriteria(QStringLiteral("N"), n); }).number(), 10204);
    // Starts with a complete literal, so the check has to reach the end of the string to refuse
    // it.
    QString d = QStringLiteral("'x' OR 1=1");
    EXPECT_EQ(testsupport::Raised([&] { db.BuildValueAsSearchCriteria(QStringLiteral("D"), d); }).number(), 10205);
}

// Texts written and searched through these members on a real table: whatever the
// text holds, it is stored as it was and finds only the rows that begin with it.
TEST_F(FormatValue, HostileTextsStayLiterals)
{
    const QString conn = QStringLiteral("FormatValueTest");
    {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        sql.setDatabaseName(testsupport::NewTempDir() + QStringLiteral("/f.db"));
        ASSERT_TRUE(sql.open());
        QSqlQuery q(sql);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Customer (cstId INTEGER PRIMARY KEY, cstLName TEXT COLLATE NOCASE, cstDate TEXT)")));
        const QStringList texts = {QStringLiteral("' OR 1=1 --"), QStringLiteral("\""), QStringLiteral("Smith"),
                                   QStringLiteral("O'Brien"), QStringLiteral("\"quoted\" name"), QStringLiteral("'); DROP TABLE Customer; --")};
        for (const QString& t : texts) {
            QString v = t;
            db.FormatValueForDb(QStringLiteral("S"), v);
            QString d = QStringLiteral("2/3/2007");
            db.FormatValueForDb(QStringLiteral("D"), d);
            // The two-argument form of arg fills both places in one pass, so a %2 inside the
            // stored text would not be replaced by the date.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Customer (cstLName, cstDate) VALUES (%1, %2)").arg(v, d)))
                << v.toStdString();
        }
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT cstLName FROM Customer ORDER BY cstId")));
        // SQLite hands out rising cstId values here, so ordering by it returns the rows in the
        // order of the list.
        for (const QString& t : texts) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), t);
        }
        for (const QString& t : texts) {
            QString v = t;
            db.FormatValueForDb(QStringLiteral("S"), v);
            db.BuildValueAsSearchCriteria(QStringLiteral("S"), v);
            // No space is needed after the column name, since the criterion begins with one.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT cstLName FROM Customer WHERE cstLName") + v)) << v.toStdString();
            QStringList found;
            while (q.next())
                found << q.value(0).toString();
            QStringList expected;
            // Ignores case because SQLite's LIKE does so for ASCII letters. The lone double quote
            // should find two rows, itself and the quoted name.
            for (const QString& other : texts)
                if (other.startsWith(t, Qt::CaseInsensitive))
                    expected << other;
            EXPECT_EQ(found, expected) << v.toStdString();
        }
        QString d = QStringLiteral("2/3/2007");
        db.FormatValueForDb(QStringLiteral("D"), d);
        db.BuildValueAsSearchCriteria(QStringLiteral("D"), d);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE cstDate") + d));
        ASSERT_TRUE(q.next());
        // Each row was inserted with the same date, so the criterion must match them all.
        EXPECT_EQ(q.value(0).toInt(), texts.size());
    }
    QSqlDatabase::removeDatabase(conn);
}

// One date reader and one money reader everywhere: in every locale, what the
// validators read is what the value formatting and the data layer's date
// parameters read. The bare C locale reads dates month first.
TEST_F(FormatValue, ReadersAgreeInEveryLocale)
{
    struct Case {
        const char* locale;
        const char* date;
        QDate expected;
        std::vector<const char*> amounts;
    };
    // The same text can mean different days: 2/3/2007 is 3 February for en_US and 2 March for
    // fr_FR. Amounts use each locale's own separators; the French one groups with a narrow
    // no-break space, which is why amounts are decoded as UTF-8.
    const Case cases[] = {
        {"en_US", "2/3/2007", QDate(2007, 2, 3), {"12.50", "1,234.50", "$7", "(3.00)", "-0.5"}},
        {"de_DE", "2.3.2007", QDate(2007, 3, 2), {"12,50", "1.234,50", "7", "-0,5"}},
        {"es_ES", "2/3/07", QDate(2007, 3, 2), {"12,50", "1.234,50", "7"}},
        {"ja_JP", "2007/2/3", QDate(2007, 2, 3), {"12.50", "1,234.50", "7"}},
        {"C", "2/3/2007", QDate(2007, 2, 3), {"12.50", "1,234.50", "$7"}},
        {"fr_FR", "2/3/2007", QDate(2007, 3, 2), {"12,50", "1\u202f234,50", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString typed = QString::fromLatin1(c.date);
        EXPECT_EQ(zxcommon::regional::ReadDate(typed, zxcommon::regional::UserLocale()), c.expected);
        // A time box takes no date: its check reads hours and minutes as the
        // hourly price does.
        EXPECT_FALSE(Common().ValidateTime(typed));
        QString v = typed;
        ASSERT_TRUE(db.FormatValueForDb(QStringLiteral("D"), v));
        // The literal is the stored form in quotes, while the parameter value checked below is the
        // same text without them.
        EXPECT_EQ(v, QLatin1Char('\'') + zx::DbValue::FromDate(c.expected) + QLatin1Char('\''));
        EXPECT_EQ(zx::DbValue::ReadUserDate(typed), QDateTime(c.expected, QTime(0, 0)));
        EXPECT_EQ(cmnDbExecute::ToParamValue(typed, cmnDbExecute::ParamDef{QString(), QStringLiteral("timestamp"), 0}),
                  QVariant(zx::DbValue::FromDate(c.expected)));
        // The locale's own short date reads back as the same day.
        const QDate day(2007, 11, 23);
        EXPECT_EQ(zx::DbValue::ReadUserDate(zxcommon::regional::UserLocale().toString(day, QLocale::ShortFormat)).date(),
                  day);

        for (const char* amount : c.amounts) {
            SCOPED_TRACE(amount);
            const QString text = QString::fromUtf8(amount);
            ASSERT_TRUE(Common().ValidateCurrency(text));
            const auto money = zx::Currency::parse(text, zxcommon::regional::UserLocale());
            // Must stop the test here, because money is dereferenced just below.
            ASSERT_TRUE(money.has_value());
            // The data layer's money parameter reads typed text as the validator does.
            EXPECT_EQ(cmnDbExecute::ToParamValue(text, cmnDbExecute::ParamDef{QString(), QStringLiteral("money"), 0}),
                      QVariant(money->toDouble()));
            for (const char* code : {"C", "N"}) {
                QString m = text;
                ASSERT_TRUE(db.FormatValueForDb(QString::fromLatin1(code), m));
                // Formatting has to leave the locale's spelling behind: 1.234,50 typed under de_DE
                // must read as the same amount in the C locale.
                EXPECT_EQ(zx::Currency::parse(m, QLocale::c()), money) << m.toStdString();
                ASSERT_TRUE(db.BuildValueAsSearchCriteria(QString::fromLatin1(code), m));
                EXPECT_TRUE(m.startsWith(QLatin1String(" = ")));
            }
        }
    }
}
