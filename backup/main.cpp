/*
 * Loads and centres the backup window before showing it, then runs Qt's event loop until the
 * program ends.
 */
#include "Clock.h"
#include "frmBackup.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    zx::Clock::KeepLocalZone();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("Quorvel Backup"));
    frmBackup w;
    w.Form_Load();
    // The centring below reads the window's size, so it must be settled first.
    w.adjustSize();
    if (const QScreen* screen = w.screen())
        w.move(screen->availableGeometry().center() - w.rect().center());
    w.show();
    return app.exec();
}
