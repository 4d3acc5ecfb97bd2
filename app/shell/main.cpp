#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    frmMain w;
    w.FormLoad();
    w.ShowPlaced();
    return app.exec();
}
