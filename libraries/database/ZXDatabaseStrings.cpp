/*
 * Forwards string and window lookups to cmnResource under the fixed table name ZXDatabase, so
 * callers pass just an id or a window.
 */
#include "ZXDatabaseStrings.h"

#include "cmnResource.h"

namespace zxdatabase {

QString GetResourceString(qint32 id)
{
    return cmnResource::GetResourceString(QStringLiteral("ZXDatabase"), id);
}

void LoadLocalizedResources(QWidget* window)
{
    cmnResource::LoadLocalizedResources(window, QStringLiteral("ZXDatabase"));
}

}  // namespace zxdatabase
