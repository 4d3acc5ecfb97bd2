#include "QuorvelStrings.h"

#include "Common.h"
#include "cmnResource.h"

namespace quorvel {

namespace {
const QString Table = QStringLiteral("Quorvel");
}

QString GetResourceString(qint32 id)
{
    return cmnResource::GetResourceString(Table, id);
}

QString ResourceStringOrEmpty(qint32 id)
{
    return cmnResource::HasResourceString(Table, id) ? cmnResource::GetResourceString(Table, id) : QString();
}

QString Message(qint32 id, const QString& s1, const QString& s2, const QString& s3)
{
    Common common;
    return common.ParseMessageParameters(GetResourceString(id), s1, s2, s3);
}

void LoadLocalizedResources(QWidget* window)
{
    cmnResource::LoadLocalizedResources(window, Table);
}

}  // namespace quorvel
