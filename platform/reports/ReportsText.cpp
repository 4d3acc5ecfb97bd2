/*
 * Fills a numbered resource text with arguments, either to return it or to raise it as an error.
 */
#include "ReportsText.h"

#include "Common.h"
#include "ZXError.h"
#include "cmnResource.h"

namespace reports::detail {

QString Text(qint32 id, const QStringList& args)
{
    // Missing arguments are passed as empty strings; a fourth or later one is ignored.
    Common common;
    return common.ParseMessageParameters(cmnResource::GetResourceString(QStringLiteral("PlatformReports"), id),
                                         args.value(0), args.value(1), args.value(2));
}

void Fail(qint32 id, const QStringList& args)
{
    zx::Raise(id, Text(id, args), QString());
}

}  // namespace reports::detail
