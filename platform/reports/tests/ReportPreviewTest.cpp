// The preview window and printing without a dialog, with a dialog, and without a printer.
#include "ReportsTestSupport.h"
#include "frmReportPreview.h"

#include <QApplication>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QTest>

using namespace reports;
using namespace reportstest;

namespace {

class Preview : public SeededDb {
protected:
    std::shared_ptr<ReportDocument> products() { return report(QStringLiteral("ProductList")); }
    std::shared_ptr<ReportDocument> report(const QString& stem)
    {
        const ReportDefinition def = Shipped(stem);
        return std::make_shared<ReportDocument>(def, FetchReportData(def, dbPath, SelectionFormula()));
    }
};

}  // namespace

TEST_F(Preview, OneTopLevelMaximisedWindowThatClearsItsFlag)
{
    EXPECT_FALSE(bReportPreviewOpen());
    QPointer<frmReportPreview> w = new frmReportPreview(products(), 9);
    EXPECT_TRUE(bReportPreviewOpen());
    EXPECT_EQ(frmReportPreview::Instance(), w.data());
    w->setWindowTitle(QStringLiteral("Print Preview - Product List"));
    w->Show();
    QApplication::processEvents();
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->pageCount(), 1);
    const QString keep = qEnvironmentVariable("REPORTS_TEST_PDF_DIR");
    if (!keep.isEmpty())
        w->grab().save(QDir(keep).filePath(QStringLiteral("preview.png")));
    // The viewer takes the whole window below its toolbar, also after a resize.
    w->showNormal();
    w->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(w->CRViewer()->width(), w->width());
    EXPECT_GT(w->CRViewer()->height(), w->height() - 80);

    w->close();  // deletes itself
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(bReportPreviewOpen());
}

TEST_F(Preview, TheReportIsRenderedOnceWhenTheWindowOpens)
{
    QPointer<frmReportPreview> w = new frmReportPreview(products(), 9);
    int renders = 0;
    QObject::connect(w->CRViewer(), &QPrintPreviewWidget::paintRequested, w, [&] { ++renders; });
    w->Show();
    QApplication::processEvents();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(w->pageCount(), 1);
    // Zooming shows the pages already rendered.
    w->CRViewer()->zoomIn();
    QApplication::processEvents();
    EXPECT_EQ(renders, 1);
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
}

namespace {

// Where the top of a page stands in the viewer as it shows, in pixels from the
// viewer's top: the first line of white paper down the middle of the viewer,
// below what the pages lie on; -1 when the viewer's top shows a page (its top
// out of view).
int PageTopInView(QPrintPreviewWidget* viewer)
{
    const QImage shot = viewer->grab().toImage();
    const int x = shot.width() / 2;
    for (int y = 0; y < shot.height(); ++y)
        if (shot.pixelColor(x, y) == QColor(Qt::white))
            return y > 3 ? y : -1;  // the paper begins below the viewer's frame
    return -1;
}

}  // namespace

// The customer list of 150 customers, several pages of A4 upright, in its
// preview window: it opens with the top of the first page in view; by real
// keys, Page Down and Page Up show the top of the page after and the page
// before, Home and Ctrl+Home the top of the first page, Ctrl+End the top of
// the last, also once the page shown has been scrolled down; Page Up on the
// first page shows its top, Page Down on the last leaves it where it is. The
// list of one customer, one page, opens at its top, and Home, Ctrl+Home and
// Page Up show its top.
TEST_F(Preview, OpensAtTheTopOfTheFirstPageAndThePageKeysShowAPagesTop)
{
    for (int i = 0; i < 150; ++i)
        Exec(QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES (?, ?, ?, 0)"),
             {100 + i, QStringLiteral("Ann"), QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0'))});
    QPointer<frmReportPreview> w;
    QPrintPreviewWidget* viewer = nullptr;
    const auto open = [&] {
        w = new frmReportPreview(report(QStringLiteral("CustomerList")), 9);
        w->Show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        viewer = w->CRViewer();
    };
    const auto topOf = [&](int page) -> testing::AssertionResult {
        QApplication::processEvents();
        const int top = PageTopInView(viewer);
        if (viewer->currentPage() == page && top > 0 && top < viewer->height() / 5)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "page " << viewer->currentPage() << " of " << viewer->pageCount()
                                           << ", paper from " << top << " px in a viewer of " << viewer->height();
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), key, modifiers);
    };
    // Down pressed until the top of the page shown is out of view.
    const auto scrollDown = [&] {
        const int page = viewer->currentPage();
        for (int i = 0; i < 10 && PageTopInView(viewer) >= 0; ++i) {
            press(Qt::Key_Down);
            QApplication::processEvents();
        }
        EXPECT_EQ(PageTopInView(viewer), -1);
        EXPECT_EQ(viewer->currentPage(), page);
    };

    open();
    ASSERT_GE(w->pageCount(), 4);
    const int last = w->pageCount();
    EXPECT_TRUE(topOf(1)) << "as it opens";
    // A window manager gives the window its size after it opened: shown at
    // its design size, then grown to the screen.
    const QSize whole = w->size();
    w->showNormal();
    w->resize(739, 527);
    QApplication::processEvents();
    w->resize(whole);
    EXPECT_TRUE(topOf(1)) << "grown as it opens";
    scrollDown();
    press(Qt::Key_PageUp);
    EXPECT_TRUE(topOf(1)) << "Page Up on the first page";
    press(Qt::Key_PageDown);
    EXPECT_TRUE(topOf(2)) << "Page Down";
    press(Qt::Key_PageDown);
    EXPECT_TRUE(topOf(3)) << "Page Down";
    scrollDown();
    press(Qt::Key_PageUp);
    EXPECT_TRUE(topOf(2)) << "Page Up";
    scrollDown();
    press(Qt::Key_Home);
    EXPECT_TRUE(topOf(1)) << "Home";
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(topOf(last)) << "Ctrl+End";
    scrollDown();
    press(Qt::Key_PageDown);
    EXPECT_EQ(PageTopInView(viewer), -1) << "Page Down on the last page";
    EXPECT_EQ(viewer->currentPage(), last);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(topOf(1)) << "Ctrl+Home";
    scrollDown();
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(topOf(1)) << "Ctrl+Home within the first page";
    w->close();
    QApplication::processEvents();

    Exec(QStringLiteral("DELETE FROM Customer WHERE cstId >= 100"));
    open();
    ASSERT_EQ(w->pageCount(), 1);
    EXPECT_TRUE(topOf(1)) << "one page, as it opens";
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_Home, Qt::NoModifier),
                                         std::pair(Qt::Key_Home, Qt::ControlModifier),
                                         std::pair(Qt::Key_PageUp, Qt::NoModifier)}) {
        scrollDown();
        press(key, modifiers);
        EXPECT_TRUE(topOf(1)) << "one page: " << QKeySequence(key | modifiers).toString().toStdString();
    }
    w->close();
    QApplication::processEvents();
}

TEST_F(Preview, PrintingWithoutADialogGoesToTheDefaultPrinter)
{
    const QString pdf = QDir(dir).filePath(QStringLiteral("printed.pdf"));
    PdfDefaultPrinter printer(pdf);
    bool asked = false;
    SetPrintDialogRunner([&](QPrinter&, QWidget*) { asked = true; return true; });
    EXPECT_EQ(PrintWithoutDialog(*products(), 1), 1);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("(letter)")));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Flea Shampoo")));

    // With the dialog: the user is asked, and a cancel prints nothing.
    SetPrintDialogRunner([&](QPrinter& p, QWidget*) {
        asked = true;
        p.setOutputFileName(QDir(dir).filePath(QStringLiteral("asked.pdf")));
        return true;
    });
    EXPECT_EQ(PrintWithDialog(*products(), 9, nullptr), 1);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(PdfInfo(QDir(dir).filePath(QStringLiteral("asked.pdf"))).contains(QStringLiteral("(A4)")));
    SetPrintDialogRunner([&](QPrinter&, QWidget*) { return false; });
    EXPECT_EQ(PrintWithDialog(*products(), 9, nullptr), 0);
    SetPrintDialogRunner({});
}

TEST_F(Preview, NoPrinterInstalledIsSaidNotIgnored)
{
    SetDefaultPrinterSetup([](QPrinter&) { return false; });
    const zx::ZXError e = testsupport::Raised([&] { PrintWithoutDialog(*products(), 9); });
    SetDefaultPrinterSetup({});
    EXPECT_EQ(e.number(), ErrNoPrinter);
    EXPECT_TRUE(e.description().contains(QStringLiteral("No printer is installed")));
}
