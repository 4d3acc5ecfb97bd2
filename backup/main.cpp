#include "frmBackup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("Quorvel Backup"));
    frmBackup w;
    w.show();
    return app.exec();
}
