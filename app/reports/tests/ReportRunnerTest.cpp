// The report runner: the token rules, its messages and errors, preview and print,
// the paper of the configuration, and the status text and pointer after every run.
#include "ReportsTestSupport.h"
#include "Prompter.h"
#include "Session.h"
#include "basMain.h"
#include "basReportRunner.h"
#include "frmMain.h"
#include "frmReportPreview.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QDate>
#include <QMap>

using namespace basFormActions;
using namespace reportstest;

namespace {

// A screen's fields: id -> (value, data type).
TokenLookup Fields(QMap<qint32, TokenFieldValue> fields)
{
    // The map is copied into the lambda, so the lookup stays valid after the caller's map is gone.
    // An id that is absent gives nullopt, which the builder raises as an error, while an id with
    // an empty value goes through the rules for blanks.
    return [fields](qint32 id) -> std::optional<TokenFieldValue> {
        if (!fields.contains(id))
            return std::nullopt;
        return fields.value(id);
    };
}

// The letter beside the text is the data type, and it decides what an empty value turns into when
// blanks are allowed: an empty N becomes a number limit, while an empty D or S leaves its
// comparison open.
TokenFieldValue N(const char* v) { return {QString::fromUtf8(v), QStringLiteral("N")}; }
TokenFieldValue K(const char* v) { return {QString::fromUtf8(v), QStringLiteral("K")}; }
TokenFieldValue D(const char* v) { return {QString::fromUtf8(v), QStringLiteral("D")}; }
TokenFieldValue S(const QString& v) { return {v, QStringLiteral("S")}; }

// Marks an open value with its own word, so that it cannot be mistaken for a value that is an
// empty text.
QStringList Values(const SelectionBuild& b)
{
    QStringList out;
    for (const reports::FormulaValue& v : b.formula.values())
        out << (v.open ? QStringLiteral("(open)") : v.value.toString());
    return out;
}

}  // namespace

TEST(SelectionTokens, TheTokenTable)
{
    // Fields 11 to 14 are the empty ones: two numbers, a date and a text. Field 99 is left out on
    // purpose for the error cases further down.
    const TokenLookup screen = Fields({{10, K("57")}, {11, N("")}, {12, N("")}, {13, D("")}, {14, S(QString())},
                                       {15, D("2026-03-05")}, {16, S(QStringLiteral("True"))}});
    struct Case {
        const char* tmpl;
        bool allowBlanks;
        const char* text;
        QStringList values;
    };
    // An empty number becomes 0 in an odd place and 999999999 in an even one, which suits a "from"
    // and "to" pair. In the row with ~14~, ~11~ and ~12~, the empty text takes place one, so ~11~
    // in place two gives 999999999 and ~12~ in place three gives 0. Token -99 stands for the user
    // id passed in, 42 here, and a lone tilde without its partner stays plain text.
    const QList<Case> cases = {
        {"A~10~B", false, "A57B", {"57"}},
        {"{prdId} = 5", false, "{prdId} = 5", {}},
        {"{x} >= ~11~ and {x} <= ~12~", true, "{x} >= 0 and {x} <= 999999999", {"0", "999999999"}},
        // The empty date counts as the first empty value.
        {"{d} >= #~13~# and {x} <= ~12~", true, "{d} >= ## and {x} <= 999999999", {"(open)", "999999999"}},
        {"{u} = ~-99~", false, "{u} = 42", {"42"}},
        {"{s} = \"~14~\" and {a} = ~11~ and {b} = ~12~", true, "{s} = \"\" and {a} = 999999999 and {b} = 0",
         {"(open)", "999999999", "0"}},
        {"{c} = ~16~", false, "{c} = True", {"True"}},
        // An empty number takes its value from its own place, filled tokens counted.
        {"{n} >= ~10~ and {n} <= ~11~ and {c} >= ~12~ and {c} <= ~12~", true,
         "{n} >= 57 and {n} <= 999999999 and {c} >= 0 and {c} <= 999999999", {"57", "999999999", "0", "999999999"}},
        {"{n} >= ~11~ and {n} <= ~10~ and {c} >= ~12~ and {c} <= ~12~", true,
         "{n} >= 0 and {n} <= 57 and {c} >= 0 and {c} <= 999999999", {"0", "57", "0", "999999999"}},
        {"{u} = ~-99~ and {n} <= ~11~", true, "{u} = 42 and {n} <= 999999999", {"42", "999999999"}},
        {"", false, "", {}},
        {"half ~10", false, "half ~10", {}},
    };
    for (const Case& c : cases) {
        const SelectionBuild b = BuildSelectionFormula(QString::fromUtf8(c.tmpl), screen, 42, c.allowBlanks,
                                                       QStringLiteral("frmBasic"));
        EXPECT_FALSE(b.bBlankNotAllowed) << c.tmpl;
        // The display text and the values are checked apart, because an open value leaves no trace
        // in the text: the empty date shows as "##" but must still be listed as open.
        EXPECT_EQ(b.formula.displayText(), QString::fromUtf8(c.text)) << c.tmpl;
        EXPECT_EQ(Values(b), c.values) << c.tmpl;
    }
    EXPECT_TRUE(BuildSelectionFormula(QString(), screen, 42, false, {}).formula.isEmpty());

    // A date travels as a date, not as two-digit-year text.
    const SelectionBuild date = BuildSelectionFormula(QStringLiteral("{d} = #~15~#"), screen, 42, false, {});
    ASSERT_EQ(date.formula.values().size(), 1);
    EXPECT_EQ(date.formula.values()[0].value, QVariant(QDate(2026, 3, 5)));

    // Blanks not allowed: an empty value stops the run.
    EXPECT_TRUE(BuildSelectionFormula(QStringLiteral("{c} = ~14~"), screen, 42, false, {}).bBlankNotAllowed);
    // With blanks refused, an empty number is not replaced by 0 or 999999999; it sets the flag
    // just as an empty text does.
    EXPECT_TRUE(BuildSelectionFormula(QStringLiteral("{c} = ~11~"), screen, 42, false, {}).bBlankNotAllowed);

    struct Bad {
        const char* tmpl;
        qint32 number;
    };
    // Each template fails at a different step: a negative code other than -99 gives 2033, a token
    // that is no number gives 13, 40000 is beyond a signed 16-bit integer and gives 6, and 99 is a
    // field the screen does not have and gives 9. Blanks are allowed, so none of these can be
    // taken for an empty value.
    for (const Bad& bad : {Bad{"~-5~", 2033}, Bad{"~x~", 13}, Bad{"~40000~", 6}, Bad{"~99~", 9}}) {
        const zx::ZXError e = testsupport::Raised(
            [&] { BuildSelectionFormula(QString::fromUtf8(bad.tmpl), screen, 42, true, QStringLiteral("frmBasic")); });
        EXPECT_EQ(e.number(), bad.number) << bad.tmpl;
        if (bad.number == 2033) {
            EXPECT_EQ(e.description(), QStringLiteral("An unknown report parameter code '-5' was passed from Form 'frmBasic'."));
        }
    }
    // Setting 1 maps to code 9, while 0 and the unlisted 2 both fall back to 1.
    // PaperFollowsTheConfiguration sees the result in the PDF: A4 for setting 1, letter for 0.
    EXPECT_EQ(PaperSizeCode(1), 9);
    EXPECT_EQ(PaperSizeCode(0), 1);
    EXPECT_EQ(PaperSizeCode(2), 1);
}

namespace {

// Runs RunFormReport on hand-made requests, without a screen. The main window supplies the status
// text, the scripted prompter collects the messages and the printer writes to a PDF that the tests
// read back.
class Runner : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        basMain::ResetSession();
        basMain::SessionState& session = basMain::Session();
        session.sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        session.sDatabaseFolder = dir + QLatin1Char('/');
        session.iUserId = 1;
        session.sopPaperSize = 1;
        // The prompter is global, so the former one is kept and put back in TearDown. The swap
        // comes before the main window is made, so messages from then on land in the script.
        previous = zx::SetPrompter(prompter);
        main = std::make_unique<frmMain>();
        pdf = QDir(dir).filePath(QStringLiteral("printed.pdf"));
        printer = std::make_unique<PdfDefaultPrinter>(pdf);
    }
    void TearDown() override
    {
        // Several tests end with a preview open. Left alive, it would make the next test's preview
        // fail with the "already open" message, as a second preview is refused from whatever
        // screen it comes.
        if (reports::frmReportPreview::Instance())
            delete reports::frmReportPreview::Instance();
        printer.reset();
        main.reset();
        zx::SetPrompter(previous);
        basMain::ResetSession();
    }

    // Builds a request for the product list; print type 1 previews and 2 prints. Blanks and the
    // print dialog keep the request's defaults, which the tests below show to be off.
    ReportRequest Products(int printType, const QString& tmpl = QString(), TokenLookup fields = {})
    {
        ReportRequest r;
        r.iReportId = 5;
        r.sReportName = QStringLiteral("Product List");
        r.sInternalName = QStringLiteral("ProductList.rpt");
        r.sParameters = tmpl;
        r.iPrintType = printType;
        r.sFormName = QStringLiteral("frmBasic");
        r.RecordKindName = [] { return QStringLiteral("Product"); };
        r.lookup = std::move(fields);
        return r;
    }

    ReportRequest Worksheet(int printType, TokenFieldValue apt)
    {
        // Starts from the product request and replaces the template, lookup, names and record
        // kind. The token reads field 200, so the caller decides through the value's type and text
        // whether the run succeeds, meets a blank or fails.
        ReportRequest r = Products(printType, QStringLiteral("{qGroomersWorksheet.aptId} = ~200~"),
                                   Fields({{200, apt}}));
        r.sReportName = QStringLiteral("Groomer's Worksheet");
        r.sInternalName = QStringLiteral("GroomersWorksheet.rpt");
        r.RecordKindName = [] { return QStringLiteral("Appointment"); };
        return r;
    }

    // Whatever happened, the run ends with "Ready." and the normal pointer.
    void ExpectReady()
    {
        EXPECT_EQ(main->PanelText(1), QStringLiteral("Ready."));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    QStringList Messages() const
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            out << a.text;
        return out;
    }

    // Shared with the global prompter slot, so the tests can read and clear the messages that the
    // runner causes.
    std::shared_ptr<zx::ScriptedPrompter> prompter = std::make_shared<zx::ScriptedPrompter>();
    std::shared_ptr<zx::Prompter> previous;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<PdfDefaultPrinter> printer;
    QString pdf;
};

}  // namespace

TEST_F(Runner, PreviewOpensOnceAndPrintingGoesOnMeanwhile)
{
    ASSERT_TRUE(RunFormReport(Products(1)));
    ExpectReady();
    reports::frmReportPreview* preview = reports::frmReportPreview::Instance();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview - Product List"));
    // The window state is a set of flags, hence the bit test and not a comparison.
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(prompter->asked.isEmpty());

    // A second preview is refused with 5078, from any screen.
    EXPECT_FALSE(RunFormReport(Worksheet(1, N("1"))));
    ExpectReady();
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].text, QStringLiteral("The Print Preview screen is already open; you must close it "
                                                      "first if you wish to preview another report."));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Exclamation);
    EXPECT_EQ(prompter->asked[0].title, QStringLiteral("Quorvel"));
    // The same pointer as before: the refused run neither closed the open window nor put another
    // in its place.
    EXPECT_EQ(reports::frmReportPreview::Instance(), preview);

    // Printing works while the preview is open: no dialog, the default printer.
    EXPECT_TRUE(RunFormReport(Worksheet(2, N("1"))));
    ExpectReady();
    // Previews do not count as uses, so the one print makes exactly one.
    EXPECT_EQ(printer->uses, 1);
    const QString text = PdfText(pdf);
    for (const char* expected : {"Biscuit", "Teddy Bear Cut", "Bath and Dry", "Nail Clip"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("(A4)")));

    // Once the user closes it, the next preview opens.
    preview->close();
    // Lets the events that follow the close be handled before asking whether a preview is open.
    QApplication::processEvents();
    EXPECT_FALSE(reports::bReportPreviewOpen());
    EXPECT_TRUE(RunFormReport(Worksheet(1, N("1"))));
    EXPECT_EQ(reports::frmReportPreview::Instance()->windowTitle(), QStringLiteral("Print Preview - Groomer's Worksheet"));
    ExpectReady();
}

// The preview by keys alone, as Qt's own preview dialogs take them: Page Down,
// Page Up, Home and End move through the pages, Ctrl++ and Ctrl+- zoom, Ctrl+P
// prints after the print dialog, and Esc closes it, so the next preview opens.
TEST_F(Runner, ThePreviewIsUsedByKeysAlone)
{
    // Adds 240 products, 10 to 249, to make the list long enough to page through.
    for (int i = 10; i < 250; ++i)
        Exec(QStringLiteral("INSERT INTO Product (prdId, prdDescr, prdRetail) VALUES (?, ?, 1)"),
             {i, QStringLiteral("Product %1").arg(i)});
    main->show();
    ASSERT_TRUE(RunFormReport(Products(1)));
    reports::frmReportPreview* preview = reports::frmReportPreview::Instance();
    ASSERT_NE(preview, nullptr);
    preview->activateWindow();
    // Key presses go to the focus widget, and there is none to rely on until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    // Sends the key to whatever has the focus, as a real key press would, and to the preview
    // itself when nothing has it. The events are processed at once, so page and zoom can be read
    // straight after.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : preview, Qt::Key(key), modifiers);
        QApplication::processEvents();
    };
    QPrintPreviewWidget* viewer = preview->CRViewer();
    const int pages = viewer->pageCount();
    // With just two pages, Page Up from the last would already reach page 1, and Home would then
    // prove nothing. With three, the walk is 1, 2, 3, 2, 1 and each key moves.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(viewer->currentPage(), 1);
    press(Qt::Key_PageDown);
    EXPECT_EQ(viewer->currentPage(), 2);
    press(Qt::Key_End);
    EXPECT_EQ(viewer->currentPage(), pages);
    press(Qt::Key_PageUp);
    EXPECT_EQ(viewer->currentPage(), pages - 1);
    press(Qt::Key_Home);
    EXPECT_EQ(viewer->currentPage(), 1);
    const qreal zoom = viewer->zoomFactor();
    press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(viewer->zoomFactor(), zoom);
    press(Qt::Key_Minus, Qt::ControlModifier);
    // The first press takes back the one Ctrl++ step; it needs the second to get below the
    // starting zoom.
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(viewer->zoomFactor(), zoom);

    int asked = 0;
    const QString keyed = QDir(dir).filePath(QStringLiteral("keyed.pdf"));
    // Plays the user who accepts the dialog after choosing a file. The output goes to its own PDF,
    // so the text found there can come from this print alone.
    reports::SetPrintDialogRunner([&](QPrinter& p, QWidget*) {
        ++asked;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(keyed);
        return true;
    });
    press(Qt::Key_P, Qt::ControlModifier);
    // The runner is global and holds references to this test's locals, so it must be removed
    // before they go out of scope.
    reports::SetPrintDialogRunner({});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(PdfText(keyed).contains(QStringLiteral("Product 249")));

    press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(reports::bReportPreviewOpen());
    EXPECT_TRUE(RunFormReport(Products(1)));
    EXPECT_TRUE(prompter->asked.isEmpty());
    ExpectReady();
}

TEST_F(Runner, PaperFollowsTheConfiguration)
{
    // The setting is read at each run: changing it between two prints is enough, and nothing has
    // to be opened again.
    basMain::Session().sopPaperSize = 0;
    ASSERT_TRUE(RunFormReport(Products(2)));
    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("(letter)")));
    basMain::Session().sopPaperSize = 1;
    ASSERT_TRUE(RunFormReport(Products(2)));
    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("(A4)")));
    ExpectReady();
}

TEST_F(Runner, TheMenuAsksWithThePrintDialogTheToolbarDoesNot)
{
    int asked = 0;
    // The toolbar request leaves bShowPrintDialog unset and must not reach this function, so the
    // count stays 0; the menu request sets it and brings the count to 1.
    reports::SetPrintDialogRunner([&](QPrinter&, QWidget*) { ++asked; return true; });
    EXPECT_TRUE(RunFormReport(Products(2)));
    EXPECT_EQ(asked, 0);
    ReportRequest menu = Products(2);
    menu.bShowPrintDialog = true;
    EXPECT_TRUE(RunFormReport(menu));
    EXPECT_EQ(asked, 1);
    // A cancelled dialog prints nothing and is no error.
    reports::SetPrintDialogRunner([&](QPrinter&, QWidget*) { return false; });
    // A cancelled run returns false just as a failed one does. The empty message list is what
    // tells the two apart.
    EXPECT_FALSE(RunFormReport(menu));
    EXPECT_TRUE(prompter->asked.isEmpty());
    reports::SetPrintDialogRunner({});
    ExpectReady();
}

TEST_F(Runner, AMissingValueStopsBeforeAnythingOpens)
{
    // The report file does not even exist: the selection stops the run first.
    ReportRequest r = Worksheet(1, K(""));
    r.sInternalName = QStringLiteral("NoSuchReport.rpt");
    EXPECT_FALSE(RunFormReport(r));
    // If the file were opened first, the message would name NoSuchReport.json, as in the test
    // below. The record kind in the text comes from the request's RecordKindName.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("You must have a Appointment selected before you can run this report.")});
    EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Exclamation);
    EXPECT_FALSE(reports::bReportPreviewOpen());
    ExpectReady();
}

TEST_F(Runner, ErrorsAreReportedUnderTheReportsName)
{
    struct Case {
        ReportRequest request;
        const char* mentions;
    };
    // Three failures at different points: a token the builder does not know, a definition that is
    // not there, and a number field holding text that is no number. The missing report is asked
    // for as .rpt but named as .json, since that is the file looked for.
    ReportRequest unknownToken = Products(1, QStringLiteral("{prdId} = ~-5~"));
    ReportRequest missingFile = Products(1);
    missingFile.sInternalName = QStringLiteral("NoSuchReport.rpt");
    ReportRequest hostileNumber = Worksheet(1, N("1 OR 1=1"));
    for (const Case& c : {Case{unknownToken, "#2033: An unknown report parameter code '-5' was passed from Form 'frmBasic'."},
                          Case{missingFile, "NoSuchReport.json"}, Case{hostileNumber, "1 OR 1=1"}}) {
        // Cleared for each case, so that a size of one means one box per failed run.
        prompter->asked.clear();
        EXPECT_FALSE(RunFormReport(c.request)) << c.mentions;
        ASSERT_EQ(prompter->asked.size(), 1) << c.mentions;
        const QString box = prompter->asked[0].text;
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.mentions))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("basFormActions")));
        // The runner adds the internal name to the procedure, so the user can see which report
        // failed.
        EXPECT_TRUE(box.contains(QStringLiteral("PrintFormReport - ") + c.request.sInternalName)) << box.toStdString();
        EXPECT_FALSE(reports::bReportPreviewOpen());
        ExpectReady();
    }
    EXPECT_EQ(printer->uses, 0);
}

TEST_F(Runner, AHostileTextSelectsNothingMore)
{
    const QString tmpl = QStringLiteral("{Product.prdDescr} = \"~30~\"");
    // Each text tries to end the quoted value and add a condition of its own. Taken as one value,
    // it is merely a description that no product has, so the report prints with a count of 0 and
    // not all products.
    for (const QString& hostile : {QStringLiteral("\" OR 1=1"), QStringLiteral("} OR {"),
                                   QStringLiteral("\" or {prdId} > 0 or \"")}) {
        ASSERT_TRUE(RunFormReport(Products(2, tmpl, Fields({{30, S(hostile)}}))));
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Products: 0"))) << hostile.toStdString();
    }
    // The counter-check: the same template finds one product by its real name, so the zeros above
    // do not come from a selection that can match nothing.
    ASSERT_TRUE(RunFormReport(Products(2, tmpl, Fields({{30, S(QStringLiteral("Dog Brush"))}}))));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Products: 1")));
    ExpectReady();
}

TEST_F(Runner, NoPrinterIsAMessageNotASuccess)
{
    // A setup that returns false tells the runner there is no printer. The run must then return
    // false with a message, and the setup is cleared afterwards because it is global.
    reports::SetDefaultPrinterSetup([](QPrinter&) { return false; });
    EXPECT_FALSE(RunFormReport(Products(2)));
    reports::SetDefaultPrinterSetup({});
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_TRUE(prompter->asked[0].text.startsWith(QStringLiteral("No printer is installed")));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Exclamation);
    ExpectReady();
}

// The worksheet prints the appointment's time on the business's clock, whatever
// the locale would show.
TEST_F(Runner, TheWorksheetsTimeFollowsTheBusinessClock)
{
    // An afternoon time is needed, since 14:05 and 02:05 PM differ while a morning hour could look
    // alike on both clocks. The day part is the same base date the other times carry.
    Exec(QStringLiteral("UPDATE Appointment SET aptTime = '1899-12-30 14:05:00' WHERE aptId = 1"));
    struct Case {
        int timeFormatSid;
        const char* locale;
        const char* shown;
    };
    // A default-made QLocale copies the current default, which is put back after the loop.
    const QLocale previous;
    // Setting 1 is the 12-hour clock and 2 the 24-hour one. The telling pairs are those where the
    // locale disagrees: de_DE would show 14:05 under setting 1, and en_US would show PM under
    // setting 2.
    for (const Case& c : {Case{1, "de_DE", "02:05 PM"}, Case{1, "C", "02:05 PM"}, Case{2, "de_DE", "14:05"},
                          Case{2, "C", "14:05"}, Case{2, "en_US", "14:05"}}) {
        SCOPED_TRACE(std::to_string(c.timeFormatSid) + " " + c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        basMain::Session().sopTimeFormatSid = c.timeFormatSid;
        ASSERT_TRUE(RunFormReport(Worksheet(2, N("1"))));
        const QString text = PdfText(pdf);
        // The spaces in the PDF text depend on the layout, so one or more are accepted. The
        // estimate is a duration and reads 01:30 on both clocks.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Time +%1 \\(estimated 01:30\\)").arg(QLatin1String(c.shown)))))
            << text.toStdString();
    }
    QLocale::setDefault(previous);
    ExpectReady();
}

TEST(SelectionTokens, DatesAndNumbersReadInTheUsersLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In German form, 05.03.2026 is 5 March and 2,5 is two and a half. The number is passed as
    // text type, so the column it is compared with has to make it a number.
    const TokenLookup screen = Fields({{1, D("05.03.2026")}, {2, S(QStringLiteral("2,5"))}});
    const SelectionBuild b = BuildSelectionFormula(QStringLiteral("{aptDate} = #~1~# and {prdRetail} >= ~2~"),
                                                   screen, 1, false, {});
    ASSERT_EQ(b.formula.values().size(), 2);
    EXPECT_EQ(b.formula.values()[0].value, QVariant(QDate(2026, 3, 5)));
    reports::ReportDefinition def;
    // The column types decide the form of the bindings: the Date column gives the full "2026-03-05
    // 00:00:00" text, the Money column the number 2.5.
    def.columns = {{QStringLiteral("aptDate"), reports::ColumnType::Date},
                   {QStringLiteral("prdRetail"), reports::ColumnType::Money}};
    const reports::TranslatedSelection t = reports::TranslateSelection(b.formula, def);
    // Put back after the translation and not before it, so that both building and translating run
    // under the German locale.
    QLocale::setDefault(previous);
    EXPECT_EQ(t.bindings, (QVariantList{QStringLiteral("2026-03-05 00:00:00"), 2.5}));
}
