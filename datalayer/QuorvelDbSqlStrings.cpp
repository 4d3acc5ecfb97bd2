/*
 * Binds the shared resource lookups to the QuorvelDbSql string table, so callers pass only an id
 * or window.
 */
#include "QuorvelDbSqlStrings.h"

#include "cmnResource.h"

namespace quorveldbsql {

QString GetResourceString(qint32 id)
{
    return cmnResource::GetResourceString(QStringLiteral("QuorvelDbSql"), id);
}

void LoadLocalizedResources(QWidget* window)
{
    cmnResource::LoadLocalizedResources(window, QStringLiteral("QuorvelDbSql"));
}

}  // namespace quorveldbsql
