#pragma once
// Printing a report: to the default printer without a dialog (a screen's Print
// button), or after the print dialog (File -> Print). Where no printer is
// installed the first says so (error 13230) rather than doing nothing.
#include <QPageLayout>
#include <QString>
#include <functional>

class QPixmap;
class QPrinter;
class QWidget;

namespace reports {

class ReportDocument;

inline constexpr qint32 ErrNoPrinter = 13230;

// Points printer at the default printer (the first installed one when none is
// the default); false when no printer is installed.
using DefaultPrinterSetup = std::function<bool(QPrinter& printer)>;
// Asks the user with the print dialog; false when cancelled.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;

// Replace the two for tests (a PDF file as the default printer, a dialog that
// answers itself); an empty function puts the real one back.
void SetDefaultPrinterSetup(DefaultPrinterSetup setup);
void SetPrintDialogRunner(PrintDialogRunner runner);

// Points printer at the default printer (through the setup a test may have
// replaced); raises 13230 when no printer is installed. For whatever prints
// without a dialog: a report, the image of a screen.
void UseDefaultPrinter(QPrinter& printer);

// Prints on the default printer, no dialog; returns the pages printed. Raises
// 13230 when no printer is installed, 13231 when printing fails.
int PrintWithoutDialog(const ReportDocument& document, int paperSizeCode);
// Shows the print dialog on the report's page, then prints; 0 pages when the user
// cancels. Raises 13231 when printing fails.
int PrintWithDialog(const ReportDocument& document, int paperSizeCode, QWidget* parent);

// Prints a window's image on the default printer, scaled to fit the page of
// the orientation. Raises 13230 when no printer is installed, 482 when
// printing fails.
void PrintImage(const QPixmap& image, QPageLayout::Orientation orientation = QPageLayout::Portrait);

}  // namespace reports
