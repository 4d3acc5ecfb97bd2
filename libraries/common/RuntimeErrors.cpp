/*
 * Pairs error numbers with their texts and raises them as errors. Fail builds the message from
 * Text and the optional detail, then hands it to zx::Raise.
 */
#include "RuntimeErrors.h"

namespace zxcommon::rt {

QString Text(qint32 number)
{
    // A number without a case gets the generic text, so a constant added to the header needs its
    // own case here.
    switch (number) {
    case InvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case DeviceIO: return QStringLiteral("Device I/O error");
    case FileAccess: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    case ObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case NotSupported: return QStringLiteral("Object doesn't support this property or method");
    case NoCurrentRecord: return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    case ItemNotFound: return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// PathNotFound with detail "/x/out.csv" reads "Path not found: /x/out.csv"; an empty detail leaves
// out the colon. Control does not come back, and callers rely on that by having no return after
// the call.
void Fail(qint32 number, const QString& detail)
{
    // The source is set by the member that catches it on the way out.
    zx::Raise(number, detail.isEmpty() ? Text(number) : Text(number) + QStringLiteral(": ") + detail, QString());
}

}  // namespace zxcommon::rt
