#pragma once
// The string table of QuorvelDbSql.
#include <QString>

class QWidget;

namespace quorveldbsql {
QString GetResourceString(qint32 id);
void LoadLocalizedResources(QWidget* window);
}
