#pragma once
// The string table of ZXCommon.
#include <QString>

class QWidget;

namespace zxcommon {
QString GetResourceString(qint32 id);
void LoadLocalizedResources(QWidget* window);
}
