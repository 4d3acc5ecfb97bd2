#pragma once
// The runtime errors that the members of this library raise for bad arguments,
// with the texts callers and the error log already know them by.
#include "ZXError.h"

namespace zxcommon::rt {

constexpr qint32 InvalidArgument = zx::err::InvalidProcedureCall;  // 5
constexpr qint32 Overflow = 6;
constexpr qint32 TypeMismatch = zx::err::TypeMismatch;  // 13
constexpr qint32 DeviceIO = 57;
constexpr qint32 FileAccess = 75;
constexpr qint32 PathNotFound = 76;
constexpr qint32 ObjectNotSet = 91;
constexpr qint32 NotSupported = 438;
constexpr qint32 NoCurrentRecord = 3021;
constexpr qint32 ItemNotFound = 3265;

// The runtime's own text for one of the numbers above.
QString Text(qint32 number);

// Raises number with its text (and an optional detail after a colon).
[[noreturn]] void Fail(qint32 number, const QString& detail = QString());

}  // namespace zxcommon::rt
