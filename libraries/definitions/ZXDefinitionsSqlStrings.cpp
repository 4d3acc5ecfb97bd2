/*
 * Ties the shared resource helpers to the string table named ZXDefinitionsSql, so callers pass
 * just an id or a window.
 */
#include "ZXDefinitionsSqlStrings.h"

#include "cmnResource.h"

namespace zxdefinitionssql {

QString GetResourceString(qint32 id)
{
    return cmnResource::GetResourceString(QStringLiteral("ZXDefinitionsSql"), id);
}

void LoadLocalizedResources(QWidget* window)
{
    cmnResource::LoadLocalizedResources(window, QStringLiteral("ZXDefinitionsSql"));
}

}  // namespace zxdefinitionssql
