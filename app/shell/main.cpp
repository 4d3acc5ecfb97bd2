#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    frmMain w;
    w.show();
    return app.exec();
}
