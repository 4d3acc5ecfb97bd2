/*
 * Fills a field with one of the program's configured defaults, and loads id and text pairs from a
 * named list command. A default code is first turned into text from the session's settings, then
 * put into the control and its changed flag set. The list loader reads rows from either the
 * generic or the application database and copies them out as text. Failures inside the traps are
 * reported there and answered with false.
 */
#include "SharedRules.h"

#include "AppDbSql.h"
#include "DbValue.h"
#include "UserDates.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "Session.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"

namespace basMain {

namespace {
const QString Module = QStringLiteral("basMain");
}

bool SetAppSpecificDefaultValue(const QString& sCode, DefinitionScreen& screen, int iIndex, int iEditMode,
                                bool bSaving)
{
    std::optional<QString> value;
    const SessionState& s = Session();
    if (sCode == QLatin1String("ApptDuration")) {
        // In the form a saved booking shows its duration ("1:00", not "01:00"),
        // whatever separator a desk stored it with.
        const std::optional<QTime> t = zx::UserDates::ReadDuration(s.sopDefaultApptDuration);
        // A setting that cannot be read as a duration goes into the field as it stands.
        value = t ? zx::UserDates::DurationText(*t) : s.sopDefaultApptDuration;
    }
    else if (sCode == QLatin1String("ApptChargeType"))
        value = QString::number(s.sopDefaultChargeTypeSid);
    else if (sCode == QLatin1String("DefaultReminderType"))
        value = QString::number(s.sopDefaultContactMethodSid);
    else
        return basFunctions::ReportUnknownDefaultCode(screen, iIndex);
    // Tested only after the code was looked up, so an unknown code is reported during a save as
    // well.
    if (bSaving)
        return true;

    bool result = false;
    basFormSetup::Trap(Module, QStringLiteral("SetAppSpecificDefaultValue"), 1, [&] {
        if (iIndex < 0 || iIndex >= screen.Fields.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), QStringLiteral("Quorvel"));
        const FieldDef& f = screen.Fields[iIndex];
        // The flag below is set only once the control took the value, so a failed fill does not
        // mark the field as changed.
        if (!basFormActions::SetControlValue(screen, f.ControlType, f.DataType, iIndex, *value, f.DisplayFormat))
            return;
        screen.SetDataChangedFlag(iIndex, iEditMode != 0);
        result = true;
    });
    return result;
}

bool LoadArrayValues(QList<ValueRow>& values, const QString& sCommand, bool bGeneric,
                     const std::optional<QVariant>& vParameter, const std::optional<QVariant>& vParameter2)
{
    return basFormSetup::Trap(Module, QStringLiteral("LoadArrayValues"), 1, [&] {
        zx::Recordset rs = bGeneric ? formengine::GenericDb().SelectComboValues(sCommand, vParameter, vParameter2)
                                    : formengine::AppDb().SelectComboValues(sCommand, vParameter, vParameter2);
        if (rs.recordCount() > 0) {
            // Emptied only when there are rows to take its place.
            values.clear();
            values.reserve(rs.recordCount());
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                ValueRow row;
                for (int c = 0; c < 2; ++c) {
                    const QVariant v = rs.value(c);
                    if (v.isNull()) {
                        // Closed by hand because the raise skips the close at the end. Rows
                        // appended before this one stay in the list: a missing value in the third
                        // row leaves two.
                        rs.close();
                        zx::Raise(94, QStringLiteral("Invalid use of Null"), QStringLiteral("Quorvel"));
                    }
                    row[size_t(c)] = v.toString();
                }
                values.append(row);
            }
        }
        rs.close();
    });
}

std::optional<QVariant> GetMissingArgument()
{
    return std::nullopt;
}

}  // namespace basMain
