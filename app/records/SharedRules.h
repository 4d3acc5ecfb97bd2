#pragma once
// Small rule routines that the form engine and several screens share: the
// program's own default-value codes, a loader of id and text pairs, and the
// marker of a left-out optional argument. (The caption placeholders are
// replaced by the form engine's basMain::ReplaceCaptionPlaceholders.)
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class DefinitionScreen;

namespace basMain {

// The default-value codes of this program, handed over by the form engine for
// every code it does not know itself (without the tildes and the argument):
//   ApptDuration         the configured appointment length
//   ApptChargeType       the configured charge type
//   DefaultReminderType  the configured contact method
// They fill a field when a record starts, never at save time (true, nothing
// done). Any other code is reported as error 2029; the answer is then false.
bool SetAppSpecificDefaultValue(const QString& sCode, DefinitionScreen& screen, int iIndex, int iEditMode,
                                bool bSaving);

// One row of a loaded value list: column 0 the id, column 1 its text.
using ValueRow = std::array<QString, 2>;

// Runs the named list command (through GenericDbSql when bGeneric) and, when it
// gives rows, replaces values with their first two columns as text; an empty
// result leaves values as they were. False after a reported error (a failing
// command, or a column without a value), values then maybe partly filled.
bool LoadArrayValues(QList<ValueRow>& values, const QString& sCommand, bool bGeneric,
                     const std::optional<QVariant>& vParameter,
                     const std::optional<QVariant>& vParameter2 = std::nullopt);

// The value of an optional argument the caller leaves out: the list commands
// take it as no parameter at all.
std::optional<QVariant> GetMissingArgument();

}  // namespace basMain
