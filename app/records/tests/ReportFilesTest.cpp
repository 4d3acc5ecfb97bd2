// The reports of the employees, products, letters and services screens, read
// from a real database with the selections their screens give and printed to
// PDF.
#include "RecordsTestSupport.h"

#include "ReportFile.h"
#include "ReportRenderer.h"
#include "ReportSelection.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>

using namespace recordstest;

namespace {

// Each test runs a report through printed and searches the text recovered from its PDF, so
// loading, selection, layout and printing are checked together. RecordsTest::SetUp calls
// PrepareDatabase after copying the databases and before opening the session, so the rows are in
// place when a test body starts.
class ReportFiles : public RecordsTest {
protected:
    void PrepareDatabase() override
    {
        // Flags store true as -1. Among the products, Flea Shampoo has 2 on hand against a reorder
        // level of 5 and has a vendor; the others each miss the reorder list for a different
        // reason: Dog Brush has 9, Old Collar is obsolete, and Bows does not use inventory.
        ASSERT_TRUE(ExecSql(dbPath, R"sql(
            INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvObsolete) VALUES
              (1, 'Full Groom', 1, 55, 0), (2, 'Bath & Brush <small>', 2, 30.5, 0), (3, 'Old Clip', 1, 20, -1);
            INSERT INTO Contact (cntId, cntCompany, cntPhone) VALUES (1, 'Pet Supplies Ltd', '555-0100');
            INSERT INTO Product (prdId, prdDescr, prdOnHand, prdReorderLevel, prdUseInventory, prdVendorCid) VALUES
              (1, 'Flea Shampoo', 2, 5, -1, 1), (2, 'Dog Brush', 9, 5, -1, NULL), (3, 'Old Collar', 0, 5, -1, NULL),
              (4, 'Bows', 0, 5, 0, NULL);
            UPDATE Product SET prdObsolete = -1 WHERE prdId = 3;
            INSERT INTO Employee (empId, empName, empPhone, empAddress1, empIsExEmployee) VALUES
              (2, 'Grace Groomer', '555-0199', '12 Elm Street', 0), (3, 'Past Person', NULL, NULL, -1);
            INSERT INTO LetterPrint (lprUserId, lprCustId, lprPetId, lprText) VALUES
              (1, 0, 0, 'Dear Mrs Smith,' || char(13, 10) || 'Rover is due.'), (7, 0, 0, 'Another user''s letter');
        )sql"));
    }

    // The report's text as printed, with the screen's selection.
    QString printed(const QString& stem, const QString& selection)
    {
        const reports::ReportDefinition report = reports::LoadReportFile(
            reports::ReportFilePath(QDir(testsupport::BinDir()).filePath("Reports"), stem + ".rpt"));
        reports::ReportDocument doc(report, reports::FetchReportData(report, dbPath,
                                                                     reports::FormulaFromText(selection)));
        const QString pdf = QDir(folder).filePath(stem + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        reports::SetupPrinter(printer, report, 9);
        // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_GE(doc.print(&printer), 1);
        QProcess p;
        // The final "-" sends the text to standard output, where it is read below. Empty output
        // would satisfy every check for absent text, so pair those with checks for text that must
        // appear.
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(ReportFiles, ListsShowTheCurrentRecordsInOrder)
{
    const QString services = printed("ServiceList", "{Service.srvObsolete} = false");
    // Full Groom has the lower id, so this order cannot come from sorting by id. The angle
    // brackets must print literally, not as markup.
    EXPECT_LT(services.indexOf("Bath & Brush <small>"), services.indexOf("Full Groom"));
    EXPECT_TRUE(services.contains("Hourly Rate"));
    EXPECT_FALSE(services.contains("Old Clip"));
    EXPECT_TRUE(services.contains("Services: 2"));

    // The selection says nothing about stock levels, so the report itself must drop Dog Brush.
    const QString reorder = printed("ProductReorder", "{Product.prdObsolete} = false and {Product.prdUseInventory} = true");
    EXPECT_TRUE(reorder.contains("Flea Shampoo"));
    // The phone number belongs to the contact that Flea Shampoo names as its vendor.
    EXPECT_TRUE(reorder.contains("555-0100"));
    for (const char* absent : {"Dog Brush", "Old Collar", "Bows"})
        EXPECT_FALSE(reorder.contains(absent)) << absent;

    const QString employees = printed("EmployeeList", "{Employee.empIsExEmployee} = false");
    EXPECT_TRUE(employees.contains("Grace Groomer"));
    EXPECT_TRUE(employees.contains("12 Elm Street"));
    EXPECT_TRUE(employees.contains("Administrator"));
    EXPECT_FALSE(employees.contains("Past Person"));
}

TEST_F(ReportFiles, TheSampleLetterPrintsOnlyTheUsersLetter)
{
    const QString letter = printed("SampleLetter", "{LetterPrint.lprUserId} = 1");
    // The stored text has a line break after the greeting, so the two lines are looked for
    // separately.
    EXPECT_TRUE(letter.contains("Dear Mrs Smith,"));
    EXPECT_TRUE(letter.contains("Rover is due."));
    EXPECT_FALSE(letter.contains("Another user"));
}

}  // namespace
