/*
 * Sends a report or a picture to a printer. Each print function makes a high-resolution QPrinter,
 * points it at the default printer, sets the page, and then hands it to the document or paints on
 * it directly. The steps that choose the printer and run the dialog are two functions held for the
 * whole process, so a replacement stays in force until it is set again. The dialog comes after the
 * page setup, so that it opens on the report's page.
 */
#include "ReportPrinting.h"

#include "ReportRenderer.h"
#include "ReportsText.h"
#include "ZXError.h"

#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace reports {

namespace {

bool realDefaultPrinter(QPrinter& printer)
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty())
            return false;
        info = all.first();
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return true;
}

bool realPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

DefaultPrinterSetup& defaultSetup()
{
    // Built on the first call, so it is ready whatever the order in which other files' statics are
    // set up.
    static DefaultPrinterSetup setup = realDefaultPrinter;
    return setup;
}

PrintDialogRunner& dialogRunner()
{
    static PrintDialogRunner runner = realPrintDialog;
    return runner;
}

}  // namespace

void SetDefaultPrinterSetup(DefaultPrinterSetup setup)
{
    defaultSetup() = setup ? std::move(setup) : DefaultPrinterSetup(realDefaultPrinter);
}

void SetPrintDialogRunner(PrintDialogRunner runner)
{
    dialogRunner() = runner ? std::move(runner) : PrintDialogRunner(realPrintDialog);
}

void UseDefaultPrinter(QPrinter& printer)
{
    if (!defaultSetup()(printer))
        detail::Fail(ErrNoPrinter);
}

int PrintWithoutDialog(const ReportDocument& document, int paperSizeCode)
{
    QPrinter printer(QPrinter::HighResolution);
    UseDefaultPrinter(printer);
    SetupPrinter(printer, document.report(), paperSizeCode);
    return document.print(&printer);
}

int PrintWithDialog(const ReportDocument& document, int paperSizeCode, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    defaultSetup()(printer);  // preselects the default printer where there is one
    SetupPrinter(printer, document.report(), paperSizeCode);
    if (!dialogRunner()(printer, parent))
        return 0;
    return document.print(&printer);
}

void PrintImage(const QPixmap& image, QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    UseDefaultPrinter(printer);
    printer.setPageOrientation(orientation);
    QPainter painter;
    if (!painter.begin(&printer))
        zx::Raise(482, QStringLiteral("Printer error"), QString());
    const QRect page = painter.viewport();
    // An image of 1000 by 700 on a page of 5000 by 7000 becomes 5000 by 3500. The viewport takes
    // that rectangle and the window maps the image's own pixels onto it, so the picture is drawn
    // at 0, 0 and keeps its proportions.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    painter.end();
}

}  // namespace reports
