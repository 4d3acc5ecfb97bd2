/*
 * Binds the shared resource functions to the "ZXCommon" table, so callers pass only a string's
 * number or a window.
 */
#include "ZXCommonStrings.h"

#include "cmnResource.h"

namespace zxcommon {

QString GetResourceString(qint32 id)
{
    return cmnResource::GetResourceString(QStringLiteral("ZXCommon"), id);
}

void LoadLocalizedResources(QWidget* window)
{
    cmnResource::LoadLocalizedResources(window, QStringLiteral("ZXCommon"));
}

}  // namespace zxcommon
