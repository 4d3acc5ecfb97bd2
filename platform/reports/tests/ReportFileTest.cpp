// Report files: the shipped ones load, a broken one says which file and what.
#include "ReportsTestSupport.h"

using namespace reports;
using namespace reportstest;

// These tests cover turning a report's name into the path of its JSON file and reading that file
// into a ReportDefinition. Two shipped reports stand for the two modes checked, a list and one
// record per page. The refusals are told apart by error number: 13209 for a name, 13201 for an
// absent file, 13202 for text that is not JSON, and 13203 for JSON whose content breaks a rule.
TEST(ReportFile, ShippedReportsLoad)
{
    const ReportDefinition products = Shipped(QStringLiteral("ProductList"));
    EXPECT_EQ(products.stem, QStringLiteral("ProductList"));
    EXPECT_EQ(products.mode, ReportMode::List);
    ASSERT_NE(products.column(QStringLiteral("PRDDESCR")), nullptr);  // names compare without case
    // Lookup here ignores case, unlike ReportData::value, which finds a column by its exact name
    // only.
    EXPECT_EQ(products.column(QStringLiteral("prdRetail"))->type, ColumnType::Money);

    const ReportDefinition sheet = Shipped(QStringLiteral("GroomersWorksheet"));
    EXPECT_EQ(sheet.mode, ReportMode::RecordPerPage);
    // Asserted rather than expected, because details[0] on the next line needs an element.
    ASSERT_EQ(sheet.details.size(), 1);
    EXPECT_EQ(sheet.details[0].parameters, QStringList{QStringLiteral("aptId")});
}

TEST(ReportFile, InternalNameMapsToAJsonFileInTheFolder)
{
    // The .rpt ending is swapped for .json; the second call below shows that a name without an
    // ending just gains .json, and that a folder's trailing slash is not doubled.
    EXPECT_EQ(ReportFilePath(QStringLiteral("/p/Reports"), QStringLiteral("ProductList.rpt")),
              QStringLiteral("/p/Reports/ProductList.json"));
    EXPECT_EQ(ReportFilePath(QStringLiteral("/p/Reports/"), QStringLiteral("Worksheet")),
              QStringLiteral("/p/Reports/Worksheet.json"));
    for (const char* bad : {"../Quorvel.db", "/etc/passwd", "sub\\x.rpt", "", ".hidden"})
        EXPECT_EQ(testsupport::Raised([&] { ReportFilePath(QStringLiteral("/p"), QString::fromUtf8(bad)); }).number(),
                  13209)
            << bad;
}

TEST(ReportFile, BrokenFilesAreRefusedWithWhatIsWrong)
{
    const QString dir = testsupport::NewTempDir(QStringLiteral("files"));
    // A valid definition with %1 as a slot before the closing brace: arg() fills it with one extra
    // faulty member, while the replace() cases damage the text itself and leave the slot in.
    const QString good = QStringLiteral(
        R"({"source": "SELECT prdId FROM Product", "columns": [{"name": "prdId", "type": "number"}],)"
        R"( "bands": {"detail": "<p>{{prdId}}</p>"} %1})");
    struct Case {
        const char* name;
        QString text;
        qint32 number;
        const char* mentions;
    };
    // Each case breaks one thing. "twostatements" begins with a SELECT and is still refused;
    // "addsuptonumber" names a real column, prdId, but of type number, so its message differs from
    // that for the unknown prdNope.
    const QList<Case> cases = {
        {"notjson", QStringLiteral("{ nope"), 13202, "notjson.json"},
        {"delete", QString(good).replace(QStringLiteral("SELECT prdId FROM Product"), QStringLiteral("DELETE FROM Product")),
         13203, "SELECT"},
        {"twostatements", QString(good).replace(QStringLiteral("FROM Product"), QStringLiteral("FROM Product; DROP TABLE Product")),
         13203, "SELECT"},
        {"sort", good.arg(QStringLiteral(R"(, "sort": ["prdNope"])")), 13203, "prdNope"},
        {"injectedname", good.arg(QStringLiteral(R"(, "sort": ["prdId; --"])")), 13203, "prdId; --"},
        {"mode", good.arg(QStringLiteral(R"(, "mode": "poster")")), 13203, "poster"},
        {"type", QString(good).replace(QStringLiteral(R"("type": "number")"), QStringLiteral(R"("type": "blob")")),
         13203, "blob"},
        {"nodetail", QString(good).replace(QStringLiteral("<p>{{prdId}}</p>"), QString()), 13203, "bands.detail"},
        // Lines add up only to a money column of the record, and only in money.
        {"addsuptonone", good.arg(QStringLiteral(R"(, "details": [{"name": "d", "source": "SELECT 1 AS x", "columns": )"
                                                 R"([{"name": "x", "type": "money", "addsUpTo": "prdNope"}], "row": "{{x}}"}])")),
         13203, "prdNope"},
        {"addsuptonumber", good.arg(QStringLiteral(R"(, "details": [{"name": "d", "source": "SELECT 1 AS x", "columns": )"
                                                   R"([{"name": "x", "type": "money", "addsUpTo": "prdId"}], "row": "{{x}}"}])")),
         13203, "money column"},
    };
    for (const Case& c : cases) {
        const QString path = QDir(dir).filePath(QString::fromUtf8(c.name) + QStringLiteral(".json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Drops the slot where arg() did not fill it; left in, it would make the file invalid JSON
        // and give 13202 instead of 13203.
        f.write(QString(c.text).replace(QStringLiteral("%1"), QString()).toUtf8());
        // Closing flushes the buffered text before LoadReportFile opens the same path.
        f.close();
        const zx::ZXError e = testsupport::Raised([&] { LoadReportFile(path); });
        EXPECT_EQ(e.number(), c.number) << c.name;
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.mentions))) << c.name << ": " << e.description().toStdString();
    }
    const zx::ZXError missing = testsupport::Raised([&] { LoadReportFile(QDir(dir).filePath(QStringLiteral("none.json"))); });
    EXPECT_EQ(missing.number(), 13201);
    EXPECT_TRUE(missing.description().contains(QStringLiteral("none.json")));
}
