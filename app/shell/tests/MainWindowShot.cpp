// Shows the main window with a sample multi-user session and its View menu open,
// for a look at it on a real display (not a test; run it under Xvfb and take a
// screenshot).
#include "Session.h"
#include "ShellServices.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("QuorvelShot"));
    basMain::SessionState& session = basMain::Session();
    session.bMultiUser = true;
    session.iSecurityLevel = 1;
    session.sLoginName = QStringLiteral("admin");
    session.sSecurityName = QStringLiteral("Administrator");
    session.sopUseAlerts = true;
    auto& s = shell::services();
    s.CheckSystemOptions = [] { return true; };
    s.LoadForm = [](int, int, const QString&, const QString&) { return true; };

    frmMain w;
    w.FormLoad();
    w.ShowPlaced();
    QTimer::singleShot(800, [&] {
        QMenu* view = w.findChild<QMenu*>(QStringLiteral("mnuView"));
        if (view)
            w.menuBar()->setActiveAction(view->menuAction());
    });
    return app.exec();
}
