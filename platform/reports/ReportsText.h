#pragma once
// The texts of the report layer's own table, with ~1..~3 filled.
#include <QString>
#include <QStringList>

namespace reports::detail {

QString Text(qint32 id, const QStringList& args = {});
[[noreturn]] void Fail(qint32 id, const QStringList& args = {});

}  // namespace reports::detail
