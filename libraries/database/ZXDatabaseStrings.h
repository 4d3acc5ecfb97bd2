#pragma once
// The string table of ZXDatabase.
#include <QString>

class QWidget;

namespace zxdatabase {
QString GetResourceString(qint32 id);
void LoadLocalizedResources(QWidget* window);
}
