/*
 * Runs SQL expressions through a real database connection and compares each result, turned into
 * text, with the text a table or a single check expects. A test calls check() with pairs of
 * expression and answer; check() goes through text() to eval(), which wraps the expression in a
 * SELECT and reads the first column of the first row. The later tests fill tables of their own and
 * query them directly, to cover many rows and sorting. The tests share two pieces of process-wide
 * state, Qt's default locale and the program's clock, so the fixture sets the locale before each
 * test and puts both back afterwards.
 */
#include "Clock.h"
#include "TestSupport.h"
#include "ZXError.h"
#include "cmnDbExecute.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Names the connection in Qt's registry. The fixture keeps no handle of its own: each helper looks
// the connection up by this name, so that no copy outlives the test.
const QString kConn = QStringLiteral("JetFunctionsTest");

// Both sides are plain text, so a row can't tell the integer 2 from the real 2.0, nor a null from
// a result that is the word NULL.
struct Case {
    const char* expr;
    const char* expected;  // as text; "NULL" for null, "#error" for a failing statement
};

// Evaluates SQL expressions on a real connection with the functions registered,
// in the United States locale so that the regional forms are known.
class JetFunctions : public ::testing::Test {
protected:
    // Two tests create tables without dropping them first, so the file opened here must not hold
    // those tables yet.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        cmnDbExecute::OpenDatabase(kConn, testsupport::NewTempDir() + QStringLiteral("/f.db"), false, true);
    }
    // Runs after the test body has returned, when its local queries and handles are gone. The
    // order matters: Qt wants no handle in use when removeDatabase is called, and the temporary
    // one used to close the connection dies at the end of its statement. Releasing the clock here
    // keeps a fixed time from reaching the next test, even when an assertion ended this one early.
    void TearDown() override
    {
        QSqlDatabase::database(kConn, false).close();
        QSqlDatabase::removeDatabase(kConn);
        QLocale::setDefault(QLocale::system());
        zx::Clock::Release();
    }
    // The value of one expression; "#error" when the statement fails.
    QVariant eval(const QString& expr)
    {
        // The false argument stops Qt from opening the connection again if it is closed, so such a
        // lookup can't hide a lost connection.
        QSqlQuery q(QSqlDatabase::database(kConn, false));
        // The query starts before its first row, so next() must succeed before a value can be
        // read. A statement that runs but yields no row also counts as "#error".
        if (!q.exec(QStringLiteral("SELECT ") + expr) || !q.next())
            return QStringLiteral("#error");
        const QVariant v = q.value(0);
        // A driver may report SQL NULL as a null that still carries a type; it is turned into a
        // plain empty QVariant here.
        return v.isNull() ? QVariant() : v;
    }
    // A whole-numbered real loses its fraction in toString(), which is why round_even(1.005, 2) is
    // expected as "1" and not "1.00".
    QString text(const QString& expr)
    {
        const QVariant v = eval(expr);
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    // Uses EXPECT, not ASSERT, so that one wrong row doesn't hide those after it. Failures are
    // reported at the line inside this loop, so the expression is added to the message to show
    // which row it was. Both texts are decoded as UTF-8 because the tables hold accented letters.
    void check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(text(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
    }
};

}  // namespace

TEST_F(JetFunctions, NowAndTodayFollowTheClock)
{
    // The 250 milliseconds must not appear in the text: now() has whole seconds, and today() is
    // the same day at midnight.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250)));
    EXPECT_EQ(text(QStringLiteral("now()")), "2024-02-29 13:05:07");
    EXPECT_EQ(text(QStringLiteral("today()")), "2024-02-29 00:00:00");
    EXPECT_EQ(text(QStringLiteral("Now() > Date('2000-01-01')")), "1");  // names without case
    // The text now() keeps for its second follows every setting and move of
    // the clock, however soon after, and the system's clock once released.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 8)));
    EXPECT_EQ(text(QStringLiteral("now()")), "2024-02-29 13:05:08");
    // Moves the clock back by a fraction of a second. The answer must be 07: 08 would mean that
    // the previous text was kept, or that 7.9 seconds was rounded up instead of cut.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 900)));
    EXPECT_EQ(text(QStringLiteral("now()")), "2024-02-29 13:05:07");
    // The step is in seconds, so 3600 moves 13:05:07 to 14:05:07.
    zx::Clock::Advance(3600);
    EXPECT_EQ(text(QStringLiteral("now()")), "2024-02-29 14:05:07");
    zx::Clock::Release();
    // The real time can't be known beforehand, so it is read on both sides of the call and now()
    // must lie between, ends included. Comparing the texts works because the format is zero-padded
    // and runs from year to second, so text order is time order.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString now = text(QStringLiteral("now()"));
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(before <= now && now <= after) << qPrintable(now);
}

// Every letter, not only the ASCII ones that SQLite's own upper() changes.
TEST_F(JetFunctions, UpperTakesEveryLetter)
{
    check({{"upper('Münster')", "MÜNSTER"}, {"upper('évreux')", "ÉVREUX"}, {"upper('Łódź')", "ŁÓDŹ"},
           {"upper('st. ives')", "ST. IVES"}, {"upper(NULL)", "NULL"}, {"upper(12)", "12"}});
}

TEST_F(JetFunctions, RoundEvenAndCInt)
{
    // An exact half goes to the even neighbour: 0.125 gives 0.12 because 2 is even, 0.135 gives
    // 0.14 because 3 is odd. A carry may run through the digits, as when 0.99995 to four places
    // becomes 1. Text that reads as a number is accepted, other text is an error, and so is a
    // negative count of places. cint follows the same rule to whole numbers: 2.5 gives 2, while
    // 2.51 is past the half and gives 3. It also takes 40000, which is beyond a signed 16-bit
    // integer.
    check({
              {"round_even(0.125, 2)", "0.12"},
              {"round_even(0.135, 2)", "0.14"},
              {"round_even(2.675, 2)", "2.68"},  // the decimal 2.675, not the binary 2.67499...
              {"round_even(1.005, 2)", "1"},
              {"round_even(-0.125, 2)", "-0.12"},
              {"round_even(2.5)", "2"},
              {"round_even(3.5)", "4"},
              {"round_even(-2.5)", "-2"},
              {"round_even(0.99995, 4)", "1"},
              {"round_even(12, 2)", "12"},
              {"round_even('3.145', 2)", "3.14"},
              {"round_even(NULL, 2)", "NULL"},
              {"round_even(1.5, -1)", "#error"},
              {"round_even('abc', 2)", "#error"},
              {"cint(2.5)", "2"},
              {"cint(3.5)", "4"},
              {"cint(-2.5)", "-2"},
              {"cint(2.51)", "3"},
              {"cint('12.5')", "12"},
              {"cint(40000)", "40000"},
              {"cint(NULL)", "NULL"},
              {"cint('abc')", "#error"},
          });
}

TEST_F(JetFunctions, DateAdd)
{
    // Month, quarter and year steps keep the day of the month where it exists and otherwise fall
    // back to the month's last day: 30 November plus a quarter would be 30 February, so it gives
    // 28 February 2025. Here 'm' is months and 'n' minutes, while 'd', 'y' and 'w' each add single
    // days and 'ww' adds seven. A fractional count is cut, so 1.9 days adds one. A null count or
    // date gives null, but an unknown unit or an unreadable date is an error. The last row would
    // give 13:00 in a United States time zone if elapsed hours were added.
    check({
              {"dateadd('m', 1, '2024-01-31 00:00:00')", "2024-02-29 00:00:00"},
              {"dateadd('m', 1, '2023-01-31 08:30:00')", "2023-02-28 08:30:00"},
              {"dateadd('m', -1, '2024-03-31 00:00:00')", "2024-02-29 00:00:00"},
              {"dateadd('yyyy', 1, '2024-02-29 00:00:00')", "2025-02-28 00:00:00"},
              {"dateadd('q', 1, '2024-11-30 10:00:00')", "2025-02-28 10:00:00"},
              {"dateadd('d', -1, '2024-03-01 00:00:00')", "2024-02-29 00:00:00"},
              {"dateadd('y', 1, '2024-12-31 00:00:00')", "2025-01-01 00:00:00"},
              {"dateadd('w', 1, '2024-03-02 00:00:00')", "2024-03-03 00:00:00"},
              {"dateadd('ww', 2, '2024-02-20 00:00:00')", "2024-03-05 00:00:00"},
              {"dateadd('h', 25, '2024-02-29 23:30:00')", "2024-03-02 00:30:00"},
              {"dateadd('n', 90, '1899-12-30 09:00:00')", "1899-12-30 10:30:00"},
              {"dateadd('s', -1, '2024-01-01 00:00:00')", "2023-12-31 23:59:59"},
              {"dateadd('d', 1.9, '2024-01-01 00:00:00')", "2024-01-02 00:00:00"},
              {"dateadd('D', 1, '2024-01-01')", "2024-01-02 00:00:00"},
              {"dateadd('d', 1, NULL)", "NULL"},
              {"dateadd('d', NULL, '2024-01-01 00:00:00')", "NULL"},
              {"dateadd('x', 1, '2024-01-01 00:00:00')", "#error"},
              {"dateadd('d', 1, 'soon')", "#error"},
              // Across a daylight-saving change the wall clock moves by whole hours.
              {"dateadd('h', 24, '2024-03-09 12:00:00')", "2024-03-10 12:00:00"},
          });
}

TEST_F(JetFunctions, DateDiff)
{
    // Counts the unit boundaries crossed, not the full units elapsed: 23:00 to 01:00 is two hours
    // but one day. Months come from year and month alone, so June 2020 to February 2024 is 4 * 12
    // - 4 = 44. The result is negative when the second date is earlier. The two week units differ:
    // 'w' counts full spans of seven days, so six days give 0, while 'ww' counts the Sundays
    // reached, so a single day from Saturday to Sunday gives 1.
    check({
              {"datediff('d', '2024-02-28 23:00:00', '2024-02-29 01:00:00')", "1"},
              {"datediff('d', '2024-03-01 00:00:00', '2024-02-28 00:00:00')", "-2"},
              {"datediff('m', '2024-01-31 00:00:00', '2024-02-01 00:00:00')", "1"},
              {"datediff('m', '2020-06-15 00:00:00', '2024-02-29 00:00:00')", "44"},
              {"datediff('yyyy', '2023-12-31 00:00:00', '2024-01-01 00:00:00')", "1"},
              {"datediff('q', '2024-03-31 00:00:00', '2024-04-01 00:00:00')", "1"},
              {"datediff('h', '2024-01-01 10:59:00', '2024-01-01 11:00:00')", "1"},
              {"datediff('n', '2024-01-01 10:59:59', '2024-01-01 11:00:00')", "1"},
              {"datediff('s', '2024-01-01 00:00:00', '2024-01-01 00:01:30')", "90"},
              {"datediff('w', '2024-03-02 00:00:00', '2024-03-08 00:00:00')", "0"},
              {"datediff('w', '2024-03-02 00:00:00', '2024-03-09 00:00:00')", "1"},
              {"datediff('ww', '2024-03-02 00:00:00', '2024-03-03 00:00:00')", "1"},  // Saturday to Sunday
              {"datediff('ww', '2024-03-03 00:00:00', '2024-03-09 00:00:00')", "0"},
              {"datediff('d', NULL, '2024-01-01 00:00:00')", "NULL"},
              {"datediff('zz', '2024-01-01 00:00:00', '2024-01-01 00:00:00')", "#error"},
          });
}

TEST_F(JetFunctions, TimeValue)
{
    // The result is a full date and time text on 1899-12-30, the day that stands for "time only",
    // and a date in the input is dropped. Noon and midnight are the edge cases of the 12-hour
    // forms: 12:00 AM is hour 0, and 12:30 pm stays at 12. The zero-padded hour makes text
    // comparison work: '9:05' sorts after '10:00' because '9' is greater than '1', but 09:05 sorts
    // before 10:00.
    check({
              {"timevalue('9:05 PM')", "1899-12-30 21:05:00"},
              {"timevalue('21:05')", "1899-12-30 21:05:00"},
              {"timevalue('09:05:30')", "1899-12-30 09:05:30"},
              {"timevalue('12:00 AM')", "1899-12-30 00:00:00"},
              {"timevalue('12:30 pm')", "1899-12-30 12:30:00"},
              {"timevalue('9 am')", "1899-12-30 09:00:00"},
              {"timevalue('2024-02-29 09:05:00')", "1899-12-30 09:05:00"},
              {"timevalue('')", "NULL"},
              {"timevalue(NULL)", "NULL"},
              {"timevalue('25:00')", "#error"},
              {"timevalue('later')", "#error"},
              // Comparisons keep time order where the texts alone would not.
              {"timevalue('9:05 AM') < timevalue('10:00')", "1"},
              {"'9:05' < '10:00'", "0"},
              {"timevalue('13:00') = '1899-12-30 13:00:00'", "1"},
          });
}

// The seconds of a time: what timevalue reads, whether the "hh:mm" shortcut
// takes the text or not.
TEST_F(JetFunctions, TimeSeconds)
{
    // Counts from midnight: 09:05 is 9 * 3600 + 5 * 60 = 32700. The leading blank and the added
    // seconds give texts that aren't plain "hh:mm", yet they must be read alike. '24:00' and
    // '09:65' do have that shape, so the ranges of hour and minute have to be checked as well as
    // the form.
    check({
              {"timeseconds('00:00')", "0"},
              {"timeseconds('09:05')", "32700"},
              {"timeseconds('23:59')", "86340"},
              {"timeseconds('9:05 PM')", "75900"},
              {"timeseconds(' 09:05')", "32700"},
              {"timeseconds('09:05:30')", "32730"},
              {"timeseconds('2024-02-29 09:05:00')", "32700"},
              {"timeseconds('')", "NULL"},
              {"timeseconds(NULL)", "NULL"},
              {"timeseconds('24:00')", "#error"},
              {"timeseconds('09:65')", "#error"},
              {"timeseconds('later')", "#error"},
          });
}

TEST_F(JetFunctions, Format)
{
    // In a pattern, "mm" is the month unless it follows the hour, where it means minutes:
    // 'yyyy-mm-dd hh:mm:ss' gives 02 first and 05 later. "nn" is minutes in either place. An AM/PM
    // or a/p mark switches the hour to the 12-hour form, so 21 becomes 09 or 9. Without a pattern,
    // midnight leaves out the time, the day 1899-12-30 leaves out the date, and a number stays as
    // it is. Text that can't be read as a date comes back unchanged instead of failing.
    check({
              {"format(1234.5, 'Currency')", "$1,234.50"},
              {"format(-3, 'Currency')", "($3.00)"},
              {"format(2.345, 'Currency')", "$2.34"},  // to the even cent, as every figure
              {"format('12.5', 'Currency')", "$12.50"},
              {"format('2024-02-03 21:05:00', 'Short Date')", "2/3/2024"},
              {"format('2024-02-03 21:05:00', 'Medium Time')", "09:05 PM"},
              {"format('1899-12-30 08:07:00', 'Medium Time')", "08:07 AM"},
              {"format('2024-02-03 21:05:00', 'Short Time')", "21:05"},
              {"format('2024-02-03 21:05:00', 'Long Time')", "9:05:00 PM"},
              {"format('2024-02-03 21:05:00', 'mmm')", "Feb"},
              {"format('2024-02-03 21:05:00', 'mmmm')", "February"},
              {"format('2024-02-03 21:05:00', ' hh:nn')", " 21:05"},
              {"format('2024-02-03 21:05:00', 'dd/mm/yyyy hh:nn AM/PM')", "03/02/2024 09:05 PM"},
              {"format('2024-02-03 21:05:09', 'yyyy-mm-dd hh:mm:ss')", "2024-02-03 21:05:09"},
              {"format('2024-02-03 21:05:00', 'ddd d mmm yy')", "Sat 3 Feb 24"},
              {"format('2024-02-03 21:05:00', 'dddd')", "Saturday"},
              {"format('2024-02-03 21:05:00', 'h:n:s a/p')", "9:5:0 p"},
              {"format('2024-02-03 00:00:00', 'yyyy\" year\"')", "2024 year"},
              {"format('2024-02-03 00:00:00')", "2/3/2024"},
              {"format('1899-12-30 21:05:00')", "9:05:00 PM"},
              {"format('2024-02-03 21:05:00')", "2/3/2024 9:05:00 PM"},
              {"format(42)", "42"},
              {"format(2.5)", "2.5"},
              {"'A' || format(17)", "A17"},
              {"format('abc', 'mmm')", "abc"},
              {"format(NULL, 'mmm')", "NULL"},
              {"FORMAT('2024-02-03', 'Short Date') || FORMAT('2024-02-03 09:30:00', ' hh:nn')", "2/3/2024 09:30"},
          });
}

// The general date in each locale, the locale changed between statements on one
// connection: every value reads the locale in force when it is formatted.
TEST_F(JetFunctions, GeneralDateFollowsTheLocale)
{
    // The initializer_list doesn't own its rows. They stay valid because the table below is
    // initialised directly with braces, which keeps the underlying arrays alive as long as the
    // table itself.
    struct LocaleCase {
        QLocale locale;
        std::initializer_list<Case> cases;
    };
    // The United States comes first and again last, so a format kept from an earlier locale would
    // show in either direction. The number 45326.5 is a day count from 1899-12-30: 45326 is 4
    // February 2024 and the half is noon.
    const LocaleCase table[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {{"format('2024-02-03 21:05:09', 'General Date')", "2/3/2024 9:05:09 PM"},
          {"format('2024-12-31 00:00:00', 'General Date')", "12/31/2024"},
          {"format('1899-12-30 08:07:00', 'general date')", "8:07:00 AM"},
          {"format(45326.5, 'General Date')", "2/4/2024 12:00:00 PM"},
          {"format('2024-02-03 21:05:09')", "2/3/2024 9:05:09 PM"}}},
        {QLocale(QLocale::German, QLocale::Germany),
         {{"format('2024-02-03 21:05:09', 'General Date')", "03.02.2024 21:05:09"},
          {"format('2024-12-31 00:00:00', 'General Date')", "31.12.2024"},
          {"format('1899-12-30 08:07:00', 'general date')", "08:07:00"},
          {"format(45326.5, 'General Date')", "04.02.2024 12:00:00"},
          {"format('2024-02-03 21:05:09', 'Short Date') || '|' || format('2024-02-03 21:05:09', 'Long Time')",
           "03.02.2024|21:05:09"}}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         {{"format('2024-02-03 21:05:09', 'General Date')", "03/02/2024 21:05:09"},
          {"format('2024-12-31 00:00:00', 'General Date')", "31/12/2024"}}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {{"format('2024-02-03 21:05:09', 'General Date')", "2/3/2024 9:05:09 PM"},
          {"format('2024-02-03 21:05:09', 'Long Time')", "9:05:09 PM"}}},
    };
    for (const LocaleCase& l : table) {
        QLocale::setDefault(l.locale);
        // The same expressions recur under several locales, so a failure needs the locale's name
        // to be traced to its row.
        SCOPED_TRACE(l.locale.name().toStdString());
        check(l.cases);
    }
}

// One statement formatting many rows gives each row what the value gives alone:
// days and times repeated and not, the stored forms and the other readings, in
// the C and German locales, the same prepared statement run again after the
// locale changed.
TEST_F(JetFunctions, FormatOverManyRowsInEachLocale)
{
    QSqlDatabase db = QSqlDatabase::database(kConn, false);
    QSqlQuery make(db);
    // The column v has no declared type, so SQLite stores each value as it was bound and 45326.5
    // stays a number among the texts. The key n is filled in by SQLite in rising order, which lets
    // ORDER BY n return the rows in the order of the array below.
    ASSERT_TRUE(make.exec(QStringLiteral("CREATE TABLE Dates (n INTEGER PRIMARY KEY, v)")));
    // The order is chosen to catch a result carried over from a neighbouring row: the same day
    // with a new time, the same time on a new day, and the first value again near the end. Between
    // them stand a date without a time, a time without a date, surrounding blanks, a day that
    // doesn't exist, a number and a plain word.
    const QVariant values[] = {
        QStringLiteral("2024-02-03 21:05:09"), QStringLiteral("2024-02-03 08:00:00"),
        QStringLiteral("2024-12-31 21:05:09"), QStringLiteral("2024-12-31"),
        QStringLiteral("1899-12-30 08:07:00"), QStringLiteral(" 2024-02-03 21:05:09 "),
        QStringLiteral("2024-02-30 00:00:00"), 45326.5,
        QStringLiteral("2024-02-03 21:05:09"), QStringLiteral("abc"),
    };
    for (const QVariant& v : values) {
        QSqlQuery add(db);
        add.prepare(QStringLiteral("INSERT INTO Dates (v) VALUES (?)"));
        add.addBindValue(v);
        ASSERT_TRUE(add.exec());
    }
    struct Expected {
        const char* shortDate;
        const char* general;
        const char* longTime;
    };
    struct LocaleCase {
        QLocale locale;
        std::vector<Expected> rows;
    };
    // The rows of each locale match the values array by position, so a value added there needs a
    // row at the same place in both lists. 30 February can't be read as a date and therefore keeps
    // its text in all three columns.
    const LocaleCase table[] = {
        {QLocale::c(),
         {{"3 Feb 2024", "3 Feb 2024 21:05:09", "21:05:09"},
          {"3 Feb 2024", "3 Feb 2024 08:00:00", "08:00:00"},
          {"31 Dec 2024", "31 Dec 2024 21:05:09", "21:05:09"},
          {"31 Dec 2024", "31 Dec 2024", "00:00:00"},
          {"30 Dec 1899", "08:07:00", "08:07:00"},
          {"3 Feb 2024", "3 Feb 2024 21:05:09", "21:05:09"},
          {"2024-02-30 00:00:00", "2024-02-30 00:00:00", "2024-02-30 00:00:00"},
          {"4 Feb 2024", "4 Feb 2024 12:00:00", "12:00:00"},
          {"3 Feb 2024", "3 Feb 2024 21:05:09", "21:05:09"},
          {"abc", "abc", "abc"}}},
        {QLocale(QLocale::German, QLocale::Germany),
         {{"03.02.2024", "03.02.2024 21:05:09", "21:05:09"},
          {"03.02.2024", "03.02.2024 08:00:00", "08:00:00"},
          {"31.12.2024", "31.12.2024 21:05:09", "21:05:09"},
          {"31.12.2024", "31.12.2024", "00:00:00"},
          {"30.12.1899", "08:07:00", "08:07:00"},
          {"03.02.2024", "03.02.2024 21:05:09", "21:05:09"},
          {"2024-02-30 00:00:00", "2024-02-30 00:00:00", "2024-02-30 00:00:00"},
          {"04.02.2024", "04.02.2024 12:00:00", "12:00:00"},
          {"03.02.2024", "03.02.2024 21:05:09", "21:05:09"},
          {"abc", "abc", "abc"}}},
    };
    // Prepared once, before the loop sets a locale, so a format fixed at preparation time would
    // fail the comparisons.
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT format(v, 'Short Date'), format(v, 'General Date'), "
                                         "format(v, 'Long Time'), format(v) FROM Dates ORDER BY n")));
    for (const LocaleCase& l : table) {
        QLocale::setDefault(l.locale);
        SCOPED_TRACE(l.locale.name().toStdString());
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        size_t row = 0;
        // The bound keeps the index inside the expected rows. The counter is declared outside the
        // loop so that the check after it can notice a result that ended too soon.
        for (; q.next() && row < l.rows.size(); ++row) {
            const Expected& e = l.rows[row];
            SCOPED_TRACE(values[row].toString().toStdString());
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(e.shortDate));
            EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(e.general));
            EXPECT_EQ(q.value(2).toString(), QString::fromUtf8(e.longTime));
            // Without a pattern: the general date, the text as it was, the number as a number.
            EXPECT_EQ(q.value(3).toString(), row == 7 ? QStringLiteral("45326.5") : QString::fromUtf8(e.general));
        }
        EXPECT_EQ(row, l.rows.size());
    }
}

// ORDER BY ... COLLATE DESK sorts as the default locale's language: accented
// letters among their base letters, case and punctuation after the letters;
// a language with its own alphabet order keeps it. Equality keeps the column's
// own collation.
TEST_F(JetFunctions, DeskCollationSortsAsTheLanguage)
{
    QSqlDatabase db = QSqlDatabase::database(kConn, false);
    QSqlQuery q(db);
    // NOCASE on the column gives the last check its meaning: the sort names another collation, the
    // comparison does not.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Names (name TEXT COLLATE NOCASE)")));
    const QStringList names{"Zed", "Wiśniewska", "Ó Briain", "Ćosić", "O'Neil", "Ågren", "abbot", "Dubois", "Oakes",
                            "Abbot"};
    for (const QString& n : names) {
        q.prepare(QStringLiteral("INSERT INTO Names VALUES (?)"));
        q.addBindValue(n);
        ASSERT_TRUE(q.exec());
    }
    // A space or an apostrophe counts as a character ahead of the letters, hence Ó Briain, O'Neil,
    // Oakes; if they were skipped, Oakes would come first. The accent on Ó doesn't separate it
    // from O, and on a tie the lower-case form leads.
    const QStringList common{"abbot", "Abbot", "Ågren", "Ćosić", "Dubois", "Ó Briain", "O'Neil", "Oakes", "Wiśniewska",
                             "Zed"};
    // Swedish is the case that differs: Å is a letter of its own after Z, so Ågren moves from
    // third place to last.
    struct {
        const char* locale;
        QStringList expected;
    } const cases[] = {
        {"en_GB", common},
        {"de_DE", common},
        {"fr_FR", common},
        {"C", common},
        {"sv_SE", {"abbot", "Abbot", "Ćosić", "Dubois", "Ó Briain", "O'Neil", "Oakes", "Wiśniewska", "Zed", "Ågren"}},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QStringList sorted;
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM Names ORDER BY name COLLATE DESK"))) << q.lastError().text().toStdString();
        while (q.next())
            sorted << q.value(0).toString();
        EXPECT_EQ(sorted, c.expected) << c.locale;
    }
    // No collation is named here, so the column's NOCASE applies and both abbot and Abbot match.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Names WHERE name = 'ABBOT'")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}
