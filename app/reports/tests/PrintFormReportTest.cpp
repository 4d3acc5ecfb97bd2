// A screen's report run: the report row found by id and object, the tokens read
// from the screen's fields, the record kind in 5010 and the current form in 2033.
// The test form 900 (employees, with their time off) offers the groomer's
// worksheet, selected by the employee's name or by the time off's date.
#include "EngineTestSupport.h"
#include "ReportsTestSupport.h"

#include "Session.h"
#include "basMain.h"
#include "basReportRunner.h"
#include "frmReportPreview.h"

#include <QApplication>

using namespace enginetest;
using namespace reportstest;

namespace {

// Both ids are ReportMaster rows inserted by PrepareDefinitions and share one report file; what
// sets them apart for a run is their ScreenReports rows.
constexpr qint64 Worksheet = 901;
constexpr qint64 UnknownToken = 902;

class ScreenReport : public EngineTest {
protected:
    void PrepareDefinitions() override
    {
        // Report 901 has a row for object 0 and another for object 1, each reading a different
        // field, so the object index decides whether field 2 or field 22 selects. Report 902 has a
        // row for object 0 alone, and its token -5 is one the runner does not know.
        ASSERT_TRUE(ExecSql(defsPath, QStringLiteral(
            "INSERT INTO ReportMaster (rptId, rptName, rptInternalName, rptTypeId) VALUES "
            "  (901, 'Groomer''s Worksheet', 'GroomersWorksheet.rpt', 1),"
            "  (902, 'Broken Worksheet', 'GroomersWorksheet.rpt', 1);"
            "INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, srpParameters, srpDisplayInToolbar) VALUES "
            "  (900, 901, 0, '{qGroomersWorksheet.GroomerName} = \"~2~\"', -1),"
            "  (900, 901, 1, '{qGroomersWorksheet.aptDate} = #~22~#', 0),"
            "  (900, 902, 0, '{qGroomersWorksheet.aptId} = ~-5~', 0);")));
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        QStringList seed = SeedStatements();
        // A second groomer with an appointment of his own for the same pet. Without him, a
        // selection that let too much through would print the same names as a correct one.
        seed << "INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (8, 'Ben Brusher', -1)"
             << "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId) "
                "VALUES (3, 1, '2026-03-19 00:00:00', '1899-12-30 11:00:00', '1899-12-30 01:00:00', 8)";
        ASSERT_TRUE(ExecSql(dbPath, seed.join(QStringLiteral(";\n"))));

        // The session is global to the process, so it is cleared before being filled, and filled
        // before BuildFixture builds the screen. TearDown clears it again for the next test.
        basMain::ResetSession();
        basMain::SessionState& s = basMain::Session();
        s.sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        s.sDatabaseFolder = folder + QLatin1Char('/');
        s.iUserId = 1;
        s.sopPaperSize = 1;
        pdf = QDir(folder).filePath(QStringLiteral("printed.pdf"));
        printer = std::make_unique<PdfDefaultPrinter>(pdf);

        BuildFixture();
        ASSERT_TRUE(built) << Messages().join(QLatin1Char('|')).toStdString();
    }

    void TearDown() override
    {
        // A test may end with its preview still open. Where none was opened the pointer is null,
        // and deleting null does nothing.
        delete reports::frmReportPreview::Instance();
        printer.reset();
        basMain::ResetSession();
        EngineTest::TearDown();
    }

    // Takes the field's id and turns it into the screen's index first. A failed ASSERT here leaves
    // this helper but not the calling test, which goes on with the old value.
    void Set(int fieldId, const QString& value)
    {
        ASSERT_TRUE(basFormActions::SetFieldValue(*screen, screen->Index(fieldId), value)) << fieldId;
    }

    void ExpectReady()
    {
        // Qt keeps override cursors on a stack, so a null pointer means that each wait cursor the
        // run set was also restored.
        EXPECT_EQ(status.value(1), QStringLiteral("Ready."));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    std::unique_ptr<PdfDefaultPrinter> printer;
    QString pdf;
};

}  // namespace

TEST_F(ScreenReport, TheScreensValuesSelectWhatIsPrinted)
{
    struct Case {
        int fieldId;
        const char* value;
        int objectIndex;
        QStringList shown;
        QStringList notShown;
    };
    // Values stay on the screen from one case to the next. In the third case field 2 still holds
    // "Ben Brusher", yet Grace Groomer's worksheet must come out, which shows that object 1's row
    // reads field 22 and ignores the name.
    const QList<Case> cases = {
        {2, "Grace Groomer", 0, {"Grace Groomer", "Biscuit", "Teddy Bear Cut", "Bath and Dry", "Nail Clip"}, {"Ben Brusher"}},
        {2, "Ben Brusher", 0, {"Ben Brusher", "Biscuit"}, {"Grace Groomer", "Bath and Dry"}},
        // Object 1's row of the same report: the time off's date.
        {22, "2026-03-12", 1, {"Grace Groomer", "No services are booked"}, {"Ben Brusher", "Bath and Dry"}},
    };
    for (const Case& c : cases) {
        Set(c.fieldId, QString::fromUtf8(c.value));
        // Without this, a run that wrote nothing could pass on the text left by the case before.
        QFile::remove(pdf);
        ASSERT_TRUE(basFormActions::PrintFormReport(*screen, Worksheet, 2, false, false, c.objectIndex)) << c.value;
        const QString text = PdfText(pdf);
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << c.value << ": " << s.toStdString();
        for (const QString& s : c.notShown)
            EXPECT_FALSE(text.contains(s)) << c.value << ": " << s.toStdString();
        ExpectReady();
    }
    // One use of the default printer for each case: three runs, three uses.
    EXPECT_EQ(printer->uses, cases.size());
    EXPECT_TRUE(prompter->asked.isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();

    // A preview carries the report's name.
    ASSERT_TRUE(basFormActions::PrintFormReport(*screen, Worksheet, 1, false, false, 0));
    ASSERT_NE(reports::frmReportPreview::Instance(), nullptr);
    EXPECT_EQ(reports::frmReportPreview::Instance()->windowTitle(), QStringLiteral("Print Preview - Groomer's Worksheet"));
    ExpectReady();
}

TEST_F(ScreenReport, AnEmptyFieldNamesTheReportsRecordKind)
{
    struct Case {
        int objectIndex;
        const char* message;
    };
    // No field has been set in this test, so both rows meet an empty value. The object index picks
    // the record kind in the message: 0 gives Employee, 1 gives Groomer Unavailable.
    for (const Case& c : {Case{0, "You must have a Employee selected before you can run this report."},
                          Case{1, "You must have a Groomer Unavailable selected before you can run this report."}}) {
        prompter->asked.clear();
        EXPECT_FALSE(basFormActions::PrintFormReport(*screen, Worksheet, 2, false, false, c.objectIndex));
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Exclamation);
        ExpectReady();
    }
    // Both refused runs asked for print type 2, so a count of zero shows they stopped before the
    // printer was taken.
    EXPECT_EQ(printer->uses, 0);

    // With blanks allowed the empty name leaves its comparison open: every worksheet.
    ASSERT_TRUE(basFormActions::PrintFormReport(*screen, Worksheet, 2, false, true, 0));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Grace Groomer")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ben Brusher")));
}

TEST_F(ScreenReport, ErrorsNameTheCurrentFormAndTheReport)
{
    struct Case {
        qint64 reportId;
        int objectIndex;
        const char* mentions;
        const char* procedure;
    };
    for (const Case& c : {
             Case{UnknownToken, 0, "An unknown report parameter code '-5' was passed from Form 'frmFixture'.",
                  "PrintFormReport - GroomersWorksheet.rpt"},
             // No row of that id for that object.
             Case{UnknownToken, 1, "Subscript out of range", "PrintFormReport - "},
             Case{4711, 0, "Subscript out of range", "PrintFormReport - "},
         }) {
        prompter->asked.clear();
        // Blanks are allowed here, so the message for an empty value cannot be what stops the run.
        EXPECT_FALSE(basFormActions::PrintFormReport(*screen, c.reportId, 1, false, true, c.objectIndex));
        ASSERT_EQ(prompter->asked.size(), 1) << c.mentions;
        const QString box = prompter->asked[0].text;
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.mentions))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("basFormActions")));
        // The first case expects the report's internal name after the dash. The other two find no
        // row to take a name from, and the test checks just the part up to the dash.
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.procedure))) << box.toStdString();
        EXPECT_FALSE(reports::bReportPreviewOpen());
        ExpectReady();
    }
    EXPECT_EQ(printer->uses, 0);
}
