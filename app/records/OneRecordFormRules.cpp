/*
 * Decides whether the single-record dialog may save an appointment or an unavailable time. The
 * pre-save hook reads date, groomer, start and end from the dialog's controls, then runs its
 * checks in a fixed order, each of which can end the save: end after start, clashes, working
 * hours, recurrence. The reading helpers raise on a missing control or an unreadable text, and the
 * trap around the whole check turns that into a refusal.
 */
#include "OneRecordFormRules.h"

#include "AppDbSql.h"
#include "ApptRecurrenceRules.h"
#include "ApptTimeRules.h"
#include "DbValue.h"
#include "UserDates.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace basMain {

namespace {

constexpr int ApptDialogForm = 13;
constexpr int UnavailableTimeForm = 14;

// The field id is turned into a row, which is the key of the control maps. A field that is
// missing, or that is of another kind than the family asked for, gives no control and raises error
// 91.
template <class W>
W* fieldControl(const QMap<int, W*>& family, DefinitionScreen& screen, int iFieldId)
{
    W* w = family.value(basFormActions::LocateByFieldId(screen, iFieldId));
    if (!w)
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
    return w;
}

// A combo's text as a time of day; a text that is no time is an error.
QTime comboTime(DefinitionScreen& screen, int iFieldId)
{
    const QTime t = zx::DbValue::ReadUserTime(fieldControl(screen.cboData, screen, iFieldId)->currentText().trimmed());
    if (!t.isValid())
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return t;
}

// A duration text ("h:mm") in seconds; a text that is none is an error.
qint64 durationSeconds(DefinitionScreen& screen, int iFieldId)
{
    const std::optional<QTime> t = zx::UserDates::ReadDuration(fieldControl(screen.txtData, screen, iFieldId)->text());
    if (!t)
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    // A text of 1:30 gives 5400.
    return t->msecsSinceStartOfDay() / 1000;
}

}  // namespace

bool OneRecordForm_FieldEvent(int, int)
{
    return true;
}

bool OneRecordForm_PreSave(DefinitionScreen& screen, int iFormId, AcceptedOverlap* accepted)
{
    if (iFormId != UnavailableTimeForm && iFormId != ApptDialogForm)
        return true;
    const bool appointment = iFormId == ApptDialogForm;
    // Starts as a refusal, so each early return and each trapped error below stops the save; only
    // the last step turns it round.
    bool goOn = false;
    basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("OneRecordForm_PreSave"), 1, [&] {
        const QDate date = fieldControl(screen.dteData, screen, appointment ? 30 : 20)->value().date();
        QComboBox* groomer = fieldControl(screen.cboData, screen, appointment ? 20 : 30);
        // No groomer chosen counts as id 0 instead of failing.
        const qint64 groomerId = groomer->currentIndex() < 0 ? 0 : basCombo::ItemId(groomer, groomer->currentIndex());
        const QTime start = comboTime(screen, 40);
        // An appointment runs for its duration from its start, so one that
        // passes midnight ends on the next day.
        const SlotEnd endAt = appointment ? EndOfSlot(start, durationSeconds(screen, 130))
                                          : SlotEnd{comboTime(screen, 50), false};
        const bool recurring =
            appointment && fieldControl(screen.chkData, screen, 170)->checkState() == Qt::Checked;
        QLineEdit* key = screen.txtData.value(0);
        // Key 12 gives A12 for an appointment and U12 for an unavailable time. The clash check
        // gets it so that a booking being edited does not clash with itself.
        const QString excludeId =
            QLatin1String(appointment ? "A" : "U") + (key ? key->text().trimmed() : QString());

        // A start of 23:30 lasting 1:00 ends at 00:30 the next day, which would look like an end
        // before the start; the next-day mark exempts it.
        if (!endAt.nextDay && start >= endAt.time) {
            zx::prompter().Message(quorvel::GetResourceString(appointment ? 5051 : 5052), zx::mb::Information,
                                   quorvel::ProductName);
            return;
        }
        const QString startText = start.toString(QStringLiteral("HH:mm"));
        if (!recurring && start < endAt.time
            && !CheckTimeNotOverlapping(formengine::AppDb(), date, groomerId, startText,
                                        endAt.time.toString(QStringLiteral("HH:mm")), excludeId,
                                        formengine::Session().sopTimeFormatSid, accepted))
            return;
        const SessionState& session = Session();
        // Only the start is held against the working hours, and the question is put only when it
        // lies outside them. Any answer but Yes stops the save.
        if (StartsOutsideWorkingHours(startText, session.sopWorkStartTime, session.sopWorkEndTime)
            && zx::prompter().Message(quorvel::GetResourceString(5047), zx::mb::YesNo | zx::mb::Question,
                                      quorvel::ProductName)
                   != zx::mb::Yes)
            return;
        // Comes last, so it runs only for an appointment that passed the checks above.
        if (appointment && !UpdateRecurringAppointments_PreSave(screen, iFormId))
            return;
        goOn = true;
    });
    return goOn;
}

}  // namespace basMain
