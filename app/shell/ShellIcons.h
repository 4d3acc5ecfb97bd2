#pragma once
// The pictures of the main window: menu and toolbar pictures by key (16 x 16),
// screen pictures by key or by index (32 x 32), and the tick of the result grids.
// Each comes from the desktop's icon theme when it has one of that name; else a
// picture drawn here stands in, so the program looks complete on a bare machine.
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace shellicons {

// Keys of the toolbar pictures, in list order.
const QStringList& ToolbarKeys();
// Keys of the screen pictures, in list order; index 1 to 10 equals the form id.
const QStringList& FormKeys();

// An unknown key gives a null icon.
QIcon ToolbarIcon(const QString& key);
QIcon FormIcon(const QString& key);
// Entry index (from 1) of the screen pictures; outside 1 to 11 a null icon.
QIcon FormIcon(int index);
QPixmap TickPicture();

}  // namespace shellicons
