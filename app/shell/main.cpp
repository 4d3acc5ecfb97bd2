/*
 * Sets process-wide options, creates the application, screens and main window, then runs the event
 * loop.
 */
#include "Clock.h"
#include "Prompter.h"
#include "ReportRenderer.h"
#include "Screens.h"
#include "Startup.h"
#include "basMain.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    zx::Clock::KeepLocalZone();
    reports::KeepPrintBuffersAcrossPages();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // The start-up ends the program itself when it cannot go on.
    zx::ShowNormalPointerInDialogs();
    RegisterScreens();
    frmMain* main = basMain::Main();
    // Qt deletes the window once it closes, so main must not be used after exec().
    main->setAttribute(Qt::WA_DeleteOnClose);
    const int code = app.exec();
    // Runs before the return destroys app, so the QApplication still exists here.
    basMain::ReleaseSharedObjects();
    return code;
}
