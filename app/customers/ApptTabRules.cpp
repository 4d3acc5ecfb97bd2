// The customers screen's appointment tab: the checks before an appointment is
// saved, the fields that follow the status and the recurring box, and the
// pet's groom styles. The time rules are the appointment book's
// (ApptTimeRules), the totals the services panel's (basApptService).
#include "frmMasterChildren.h"

#include "AppDbSql.h"
#include "ApptRecurrenceRules.h"
#include "ApptTimeRules.h"
#include "Clock.h"
#include "Common.h"
#include "CustomerFormRules.h"
#include "DbValue.h"
#include "UserDates.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "ZXError.h"
#include "basApptService.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

void inform(qint32 id)
{
    zx::prompter().Message(quorvel::GetResourceString(id), zx::mb::Information, quorvel::ProductName);
}

// The chosen entry's id; 0 when none is chosen.
qint64 chosen(const QComboBox* cbo)
{
    // No choice has to be tested first, because there is no entry to take an id from at index -1.
    return cbo->currentIndex() < 0 ? 0 : basCombo::ItemId(cbo, cbo->currentIndex());
}

// Reads a typed start time. Text that is no time raises error 13 instead of handing back an
// invalid QTime, so the slot arithmetic in ValidateAppointment never works from one.
QTime userTime(const QString& text)
{
    const QTime t = zx::DbValue::ReadUserTime(text.trimmed());
    if (!t.isValid())
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return t;
}

// A length as the time box takes it.
QTime durationTime(const QString& text)
{
    const std::optional<QTime> t = zx::UserDates::ReadDuration(text);
    if (!t)
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return *t;
}

}  // namespace

bool frmMasterChildren::ValidateAppointment()
{
    // Starts as a refusal: a return inside the lambda leaves only the lambda, so each early exit
    // below refuses the save unless it has set this first.
    bool goOn = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("ValidateAppointment"), 1, [&] {
        using namespace custfld;
        // Looks a field up by its id on the spot, since several used here, such as ApptDate and
        // ApptDuration, are not in custfld::Cached. Row serves the cached ones further down.
        const auto at = [this](int id) { return basFormActions::LocateByFieldId(*this, id); };
        NullableDateTimeEdit* date = ControlAt(dteData, at(ApptDate));
        QLineEdit* duration = ControlAt(txtData, at(ApptDuration));
        QComboBox* status = ControlAt(cboData, at(ApptStatus));
        // A missing value, or a start that is no time, is refused naming its
        // field before anything below reads it.
        if (!basFormActions::CheckRequiredFields(*this, Objects[KindAppt].ViewTable, true))
            return;
        // A value still empty here was let through by the required-field check. Without all three
        // there is no slot to test, so the save may go on and the remaining checks are skipped.
        if (date->value().isNull() || duration->text().trimmed().isEmpty() || status->currentIndex() < 0) {
            goOn = true;
            return;
        }
        const qint64 statusId = chosen(status);
        // Has to come before durationTime, which raises an error on text it cannot read.
        if (basFormActions::ValidateEnteredText(*this, duration) != 0)
            return;
        // The end is the start plus the duration, so an appointment may pass midnight.
        const QTime startTime = userTime(ControlAt(cboData, at(ApptStart))->currentText());
        // The duration is passed in seconds: 1:30 is 5,400,000 ms since midnight, so 5400.
        const basMain::SlotEnd end =
            basMain::EndOfSlot(startTime, durationTime(duration->text()).msecsSinceStartOfDay() / 1000);
        const bool recurring = ControlAt(chkData, at(ApptRecurring))->checkState() != Qt::Unchecked;

        // On an invoice as stored (another desk may have billed it, or taken it
        // off its invoice, since the tab read it): refused, shown as stored.
        const qint64 key = pEditMode() == EditNew
                               ? 0
                               : ControlAt(txtData, Objects[KindAppt].KeyControl)->text().trimmed().toLongLong();
        // A new appointment has no stored row and passes key 0. On refusal showStoredAppt reloads
        // the record and clears the change flags, so the user's edits are dropped. saveAppointment
        // asks again in its write step, since the invoice can change while the questions below
        // wait for an answer.
        if (!basApptService::StoredApptOpenToChange(key)) {
            showStoredAppt();
            return;
        }
        // The day, working hours and overlap rules hold for status 1 only. An appointment with
        // status 2, say, goes straight on to the recurrence check.
        if (statusId == 1) {
            const bool isNew = pEditMode() == EditNew;
            const QDate day = date->value().date();
            // Today is still accepted. An existing appointment is not held to this, so one whose
            // day has passed can be saved again.
            if (isNew && day < zx::Clock::Today()) {
                inform(5039);
                basFormActions::SetControlFocus(*this, at(ApptDate), CtlType::Date);
                return;
            }
            // A length of 0:00 from 10:00 ends at 10:00 and is refused. The nextDay test spares a
            // slot such as 23:30 plus 1:00, whose end of 00:30 is earlier only by the clock.
            if (!end.nextDay && startTime >= end.time) {
                inform(5051);
                return;
            }
            const QString startText = startTime.toString(QStringLiteral("HH:mm"));
            const basMain::SessionState& session = basMain::Session();
            // The question appears only for a new appointment outside the session's working hours,
            // and an answer other than Yes stops the save.
            if (isNew && basMain::StartsOutsideWorkingHours(startText, session.sopWorkStartTime, session.sopWorkEndTime)
                && zx::prompter().Message(quorvel::GetResourceString(5047), zx::mb::YesNo | zx::mb::Question,
                                          quorvel::ProductName)
                       != zx::mb::Yes)
                return;
            if (!recurring && startTime < end.time) {
                QComboBox* groomer = ControlAt(cboData, at(ApptGroomer));
                // The appointment's own entry, "A42" for key 42, is named so that an edited
                // booking does not clash with itself.
                const QString exclude = QStringLiteral("A") + ControlAt(txtData, Objects[KindAppt].KeyControl)->text().trimmed();
                if (!basMain::CheckTimeNotOverlapping(formengine::AppDb(), day, chosen(groomer), startText,
                                                      end.time.toString(QStringLiteral("HH:mm")), exclude,
                                                      formengine::Session().sopTimeFormatSid))
                    return;
            }
        }
        // Outside the status block, so it applies whatever the status: a ticked recurring box
        // needs both an interval number and a unit.
        if (ControlAt(chkData, at(ApptRecurring))->checkState() == Qt::Checked
            && (ControlAt(txtData, at(ApptIntervalNbr))->text().trimmed().isEmpty()
                || ControlAt(cboData, at(ApptIntervalUnit))->currentIndex() < 0)) {
            inform(5055);
            return;
        }
        // Comes last, so a refusal above leaves the cost fields as they were. Its result decides
        // whether the save goes on.
        goOn = basApptService::CalculateTotalCost(*this, Row(ApptServices), Row(ApptServicesTax1),
                                                  Row(ApptServicesTax2), Row(ApptDiscount), Row(ApptSubTotal),
                                                  Row(ApptTax1), Row(ApptTax2), Row(ApptTotal));
    });
    return goOn;
}

void frmMasterChildren::EnableAppointmentStatusFields()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("EnableAppointmentStatusFields"), 1, [&] {
        QComboBox* status = ControlAt(cboData, Row(custfld::ApptStatus));
        // With no status chosen both boxes keep the state they had.
        if (status->currentIndex() < 0)
            return;
        const qint64 s = chosen(status);
        const auto enable = [this](int fieldId, bool on) {
            QLineEdit* box = ControlAt(txtData, basFormActions::LocateByFieldId(*this, fieldId));
            box->setEnabled(on);
            basFormSetup::ControlEnableColours(box, CtlType::Text, on);
        };
        // Exactly one of the two boxes is open at a time: status 1 or 2 opens the discount, while
        // another id, such as 3, opens the cancel reason.
        enable(custfld::ApptDiscount, s == 1 || s == 2);
        enable(custfld::ApptCancelReason, s != 1 && s != 2);
    });
}

// Called when the recurring box changes, and by View and NewRecord once their fields are filled,
// so the interval fields match the record shown.
void frmMasterChildren::EnableAppointmentRecurringFields()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("EnableAppointmentRecurringFields"), 1,
                       [&] { basMain::EnableRecurrenceFields(*this, pFormId()); });
}

void frmMasterChildren::LoadApptGroomTypeCombo()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("LoadApptGroomTypeCombo"), 1, [&] {
        QComboBox* styles = ControlAt(cboData, Row(custfld::ApptGroomStyle));
        // Taken before the list is refilled, because afterwards the old index may point to another
        // style or to none.
        const qint64 was = chosen(styles);
        FlexGrid* pets = grdData[KindPet];
        // Held until the lambda ends, so that neither the refill nor the new selection is taken by
        // fieldEdited for a change by the user.
        basFormSetup::LoadingControlsGuard filling;
        // The styles are those of the pet in the current row of the pet list, whose id is in
        // column 0. If the load fails or brings no entries, nothing is selected again.
        if (basCombo::LoadComboValues(styles, QStringLiteral("SelectPetsGroomTypes"), false,
                                      QVariant(pets->TextMatrix(pets->Row(), 0).toLongLong()))
            && styles->count() > 0) {
            // Cleared first, so that an entry selected by the refill itself is not mistaken for
            // the earlier choice.
            styles->setCurrentIndex(-1);
            Common().FindListItemFromId(styles, QString::number(was), false);
        }
    });
}
