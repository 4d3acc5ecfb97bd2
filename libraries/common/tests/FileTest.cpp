/*
 * Checks File against real files in temporary folders. Exact bytes are compared where the layout
 * matters, and Python's csv module reads the file back where an independent parser has to agree
 * with the quoting. Tests whose expected text depends on regional forms set the default locale
 * first, because the writer looks it up during the call.
 */
#include "Currency.h"
#include "File.h"
#include "CommonTestSupport.h"
#include "TestSupport.h"
#include "ZXError.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>



namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // The marker keeps a missing file distinct from an empty one, which one of the tests expects
    // as a correct result.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The rows of a CSV file as Python's csv module reads them.
QList<QStringList> ReadWithPython(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        // A missing interpreter counts as a failure and not as a skipped test; the empty list only
        // lets the helper return.
        ADD_FAILURE() << "python3 is needed to read the CSV back";
        return {};
    }
    QProcess p;
    // newline='' keeps line breaks inside fields as they were written, and strict=True turns
    // malformed quoting into an error and so a non-zero exit code. JSON carries the fields back
    // with their commas and breaks intact. The path travels as an argument of its own, so it needs
    // no escaping.
    p.start(python, {"-c",
                     "import csv, json, sys\n"
                     "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                     "    print(json.dumps(list(csv.reader(f, strict=True))))\n",
                     path});
    // A process that cannot start also makes the wait return false, so it is reported here like a
    // timeout.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> rows;
    for (const auto& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const auto& v : row.toArray())
            fields << v.toString();
        rows << fields;
    }
    return rows;
}

}  // namespace

TEST(WriteRecordsetToCSV, WritesOneLinePerRecordWithoutHeader)
{
    LocaleScope scope(EnUs());
    const QString path = testsupport::NewTempDir() + "/out.csv";
    // A null with a type and one without must both end as an empty last field, its comma still
    // present. The two records give identical lines, and both must be written.
    zx::Recordset rs({"id", "name", "note"},
                     {{1, "Smith", QVariant(QMetaType::fromType<QString>())}, {1, "Smith", QVariant()}});
    File file;
    EXPECT_TRUE(file.WriteRecordsetToCSV(path, rs));
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(ReadAll(path), QByteArray("1,Smith,\r\n1,Smith,\r\n"));
}

TEST(WriteRecordsetToCSV, QuotesValuesThatWouldBreakTheFile)
{
    LocaleScope scope(EnUs());
    const QString path = testsupport::NewTempDir() + "/tricky.csv";
    // The rows cover separators, quotes and line breaks, then blank and padded text, then numbers
    // and booleans, dates and times, and finally a large integer and a non-ASCII letter that
    // depends on the UTF-8 encoding.
    zx::Recordset rs({"a", "b", "c", "d"},
                     {
                         {"Smith, John", "He said \"hi\"", "line one\nline two", "cr\r\nlf"},
                         {"  ", " padded ", "\"", ","},
                         {12.5, QVariant::fromValue(zx::Currency::fromRaw(125000)), true, false},
                         {QDate(2024, 3, 14), QDateTime(QDate(2024, 3, 14), QTime(13, 5)),
                          QDateTime(QDate(2024, 3, 14), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 30))},
                         {qint64(5000000000LL), 0, -3.25, "Zoë"},
                     });
    File file;
    ASSERT_TRUE(file.WriteRecordsetToCSV(path, rs));
    // Text of blanks alone comes back empty, while " padded " keeps its spaces. The date-time at
    // midnight loses its time, and the one on 1899-12-30 loses its date.
    const QList<QStringList> expected = {
        {"Smith, John", "He said \"hi\"", "line one\nline two", "cr\r\nlf"},
        {"", " padded ", "\"", ","},
        {"12.5", "12.5", "True", "False"},
        {"3/14/2024", "3/14/2024 1:05:00 PM", "3/14/2024", "9:30:00 AM"},
        {"5000000000", "0", "-3.25", "Zoë"},
    };
    EXPECT_EQ(ReadWithPython(path), expected);
    // Values without anything to quote stay as they are.
    EXPECT_TRUE(ReadAll(path).contains("\r\n12.5,12.5,True,False\r\n"));
}

TEST(WriteRecordsetToCSV, KeepsTheRegionalDecimalSymbolInOneField)
{
    LocaleScope scope(DeDe());
    const QString path = testsupport::NewTempDir() + "/de.csv";
    // In German 1.5 is written 1,5, which contains the separator. Unless quoted, the record would
    // read back as three fields instead of two.
    zx::Recordset rs({"a", "b"}, {{1.5, QDate(2024, 3, 14)}});
    File file;
    ASSERT_TRUE(file.WriteRecordsetToCSV(path, rs));
    EXPECT_EQ(ReadWithPython(path), (QList<QStringList>{{"1,5", "14.03.2024"}}));
}

TEST(WriteRecordsetToCSV, StartsAtTheCurrentRecordAndReplacesTheFile)
{
    const QString path = testsupport::NewTempDir() + "/part.csv";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new, so bytes left over from a missing truncation
        // would show in the comparison.
        old.write("an older and much longer file\r\n");
    }
    zx::Recordset rs({"n"}, {{1}, {2}, {3}});
    // Moving past the first record shows that the writer does not rewind: the output starts at 2.
    rs.moveNext();
    File file;
    EXPECT_TRUE(file.WriteRecordsetToCSV(path, rs));
    EXPECT_EQ(ReadAll(path), QByteArray("2\r\n3\r\n"));

    // With no records left the call still succeeds, and opening the file has already emptied it.
    EXPECT_TRUE(file.WriteRecordsetToCSV(path, rs));  // already at its end
    EXPECT_EQ(ReadAll(path), QByteArray());
}

TEST(WriteRecordsetToCSV, FailsBeforeWritingWhenTheFileCannotBeMade)
{
    // The parent folder does not exist, so the call fails before the file is opened or a record is
    // read; that is why rs is expected not to be at its end. The source text comes from the Guard
    // around the member.
    const QString path = testsupport::NewTempDir() + "/missing/out.csv";
    zx::Recordset rs({"n"}, {{1}});
    File file;
    try {
        file.WriteRecordsetToCSV(path, rs);
        FAIL();
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), 76);
        EXPECT_EQ(e.source(), "ZXCommon - WriteRecordsetToCSV");
        EXPECT_TRUE(e.description().contains(path));
    }
    EXPECT_FALSE(rs.eof());

    // Here the parent exists, so the folder check passes and the failure comes from opening a
    // directory for writing.
    const QString folder = testsupport::NewTempDir();  // a folder in the file's place
    EXPECT_THROW(file.WriteRecordsetToCSV(folder, rs), zx::ZXError);
}

TEST(CompleteFolderPath, EndsThePathInASeparator)
{
    File file;
    struct Case { QString in, out; };
    // A slash already there is not doubled, and an empty path becomes "/".
    const Case cases[] = {
        {"/home/shop/Data", "/home/shop/Data/"}, {"/home/shop/Data/", "/home/shop/Data/"}, {"", "/"}, {"/", "/"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(file.CompleteFolderPath(t.in), t.out) << t.in.toStdString();
}
