// The preview window and printing without a dialog, with a dialog, and without a printer.
#include "ReportsTestSupport.h"
#include "frmReportPreview.h"

#include <QApplication>
#include <QPointer>
#include <QPrintPreviewWidget>

using namespace reports;
using namespace reportstest;

namespace {

class Preview : public SeededDb {
protected:
    std::shared_ptr<ReportDocument> products()
    {
        const ReportDefinition def = Shipped(QStringLiteral("ProductList"));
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
