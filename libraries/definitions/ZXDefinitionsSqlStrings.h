#pragma once
// The string table of ZXDefinitionsSql.
#include <QString>

class QWidget;

namespace zxdefinitionssql {
QString GetResourceString(qint32 id);
void LoadLocalizedResources(QWidget* window);
}
