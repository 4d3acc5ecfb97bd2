/*
 * Carries the recurrence rule of an appointment through a save.
 * UpdateRecurringAppointments_PreSave checks the rule and records what changed, SaveSeriesRow
 * stores the rule and puts the series id into the screen, and UpdateRecurringAppointments_PostSave
 * offers to carry the change to the later appointments. These steps share the flags below, so they
 * have to run in that order and for one screen at a time. KeepSeriesField and RestoreSeriesField
 * let a caller take back what SaveSeriesRow did to the screen and the flag. The remaining
 * functions show a stored rule, switch its boxes on or off, and create appointments up to the
 * horizon.
 */
#include "ApptRecurrenceRules.h"

#include "AppDbSql.h"
#include "ApptTimeRules.h"
#include "Clock.h"
#include "Common.h"
#include "DbValue.h"
#include "UserDates.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "StoredRefusal.h"
#include "Session.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "LoadingControls.h"
#include "basFormSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace basMain {

bool bApptDateChanged = false;
bool bApptDetailsChanged = false;
bool bRecurDetailsChanged = false;
// PreSave sets this only while the series field is empty; for an appointment already in a series
// it keeps its earlier value.
bool bNewRecurringAppt = false;
// True from the moment a rule has passed all checks in PreSave until SaveSeriesRow has stored it.
bool bSeriesRowDue = false;

namespace {

const QString Module = QStringLiteral("basMain");

constexpr int ApptDialogForm = 13;

// Turns an unknown field id into error 91, so callers can use the result as an index without
// testing it.
int locate(DefinitionScreen& screen, int iFieldId)
{
    const int i = basFormActions::LocateByFieldId(screen, iFieldId);
    if (i < 0)
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
    return i;
}

QString text(DefinitionScreen& screen, int iFieldId)
{
    return ControlAt(screen.txtData, locate(screen, iFieldId))->text().trimmed();
}

bool ticked(DefinitionScreen& screen, int iFieldId)
{
    return ControlAt(screen.chkData, locate(screen, iFieldId))->checkState() == Qt::Checked;
}

qint64 chosenId(DefinitionScreen& screen, int iFieldId)
{
    QComboBox* c = ControlAt(screen.cboData, locate(screen, iFieldId));
    // No selection gives 0, which PreSave refuses as an interval unit because units start at 1.
    return c->currentIndex() < 0 ? 0 : basCombo::ItemId(c, c->currentIndex());
}

QDate apptDate(DefinitionScreen& screen, int iFieldId)
{
    return ControlAt(screen.dteData, locate(screen, iFieldId))->value().date();
}

// The interval count as a whole number; 0 when it is none.
int intervalNbr(DefinitionScreen& screen, const ApptFieldIds& ids)
{
    // Text such as "abc", "0", "-2" or "40000" ends as 0, and "12" as 12. Callers therefore need
    // only one test, below 1, for every bad count.
    bool ok = false;
    const qint64 n = text(screen, ids.intervalNbr).toLongLong(&ok);
    return ok && n > 0 && n <= 32767 ? int(n) : 0;
}

// Both ends of the range count, and it is clipped to the field list. The arguments are positions
// in Fields, not field ids, so the result depends on the order in which the screen holds its
// fields.
bool anyChanged(const DefinitionScreen& screen, int iFirst, int iLast)
{
    for (int i = qMax(0, iFirst); i <= iLast && i < screen.Fields.size(); ++i)
        if (screen.Fields[i].DataChanged)
            return true;
    return false;
}

}  // namespace

// The dialog form has its own field ids and every other form gets the second set. The values are
// matched to the members of ApptFieldIds by position, so a new member needs its value at the same
// place in both lists.
ApptFieldIds ApptFields(int iFormId)
{
    if (iFormId == ApptDialogForm)
        return {10, 20, 30, 40, 130, 160, 170, 180, 190, 230, 290};
    return {1500, 1520, 1530, 1540, 1582, 1585, 1587, 1588, 1589, 1620, 1755};
}

// Returns true when the save may go on. The result starts as false, so each plain return after a
// message refuses the save.
bool UpdateRecurringAppointments_PreSave(DefinitionScreen& screen, int iFormId)
{
    bool goOn = false;
    basFormSetup::Trap(Module, QStringLiteral("UpdateRecurringAppointments_PreSave"), 1, [&] {
        const ApptFieldIds ids = ApptFields(iFormId);
        const int seriesIndex = locate(screen, ids.seriesId);
        const int unitIndex = locate(screen, ids.intervalUnit);
        const QString seriesId = text(screen, ids.seriesId);

        bApptDateChanged = false;
        bApptDetailsChanged = false;
        bRecurDetailsChanged = false;
        if (!seriesId.isEmpty()) {
            bApptDateChanged = screen.Fields[locate(screen, ids.date)].DataChanged;
            // This has to be read before the loop below, which clears the changed flags up to the
            // same interval unit field. The second range covers detail fields that lie apart from
            // the first.
            bApptDetailsChanged = anyChanged(screen, locate(screen, ids.groomer), unitIndex)
                                  || anyChanged(screen, locate(screen, ids.secondRunFirst),
                                                locate(screen, ids.secondRunLast));
        }
        const bool recurring = ticked(screen, ids.recurring);
        bSeriesRowDue = false;
        // Without a series the box as it is now decides: a rule refused before
        // and then unticked saves a single appointment.
        if (seriesId.isEmpty())
            bNewRecurringAppt = recurring;
        for (int i = seriesIndex; i <= unitIndex; ++i) {
            if (!screen.Fields[i].DataChanged)
                continue;
            // Without a series, edits in these boxes are not counted as a rule change; the tick
            // alone decides through bNewRecurringAppt.
            if (!seriesId.isEmpty())
                bRecurDetailsChanged = true;
            // The rule lives in the series row, not in the appointment.
            screen.Fields[i].DataChanged = false;
        }
        // A single appointment, or a series whose rule was not touched, needs no check.
        // bSeriesRowDue stays false, so SaveSeriesRow will write nothing.
        if (!bRecurDetailsChanged && !bNewRecurringAppt) {
            goOn = true;
            return;
        }

        const int nbr = intervalNbr(screen, ids);
        const qint64 unit = chosenId(screen, ids.intervalUnit);
        if (nbr < 1 || unit < 1 || unit > 4) {
            zx::prompter().Message(quorvel::GetResourceString(5094), zx::mb::Exclamation, quorvel::ProductName);
            return;
        }

        const QDate date = apptDate(screen, ids.date);
        const QTime start = zx::DbValue::ReadUserTime(
            ControlAt(screen.cboData, locate(screen, ids.startTime))->currentText().trimmed());
        // An unreadable duration becomes an invalid time, so the next test catches it together
        // with a bad start time.
        const QTime duration = zx::UserDates::ReadDuration(text(screen, ids.duration)).value_or(QTime());
        if (!start.isValid() || !duration.isValid())
            zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
        // The duration is held as a time of day: 01:15 is 4,500,000 ms, or 4500 seconds, and a
        // start of 09:30 gives an end of 10:45.
        const QTime end = start.addSecs(duration.msecsSinceStartOfDay() / 1000);
        const SessionState& session = Session();
        if (!CheckRecurringApptsNotOverlapping(formengine::AppDb(), date, chosenId(screen, ids.groomer),
                                               start.toString(QStringLiteral("HH:mm")),
                                               end.toString(QStringLiteral("HH:mm")),
                                               QStringLiteral("A") + text(screen, ids.apptId), nbr, int(unit),
                                               session.sopRecurringFutureNbr, session.sopRecurringFuturePeriod,
                                               formengine::Session().sopTimeFormatSid))
            return;

        // Set only here, after the last check, so a refused rule can never reach the series row.
        bSeriesRowDue = true;
        goOn = true;
    });
    return goOn;
}

// Needs a preceding PreSave on the same screen. With no row due it succeeds without touching the
// database.
bool SaveSeriesRow(DefinitionScreen& screen, int iFormId)
{
    if (!bSeriesRowDue)
        return true;
    bool saved = false;
    basFormSetup::Trap(Module, QStringLiteral("UpdateRecurringAppointments_PreSave"), 1, [&] {
        const ApptFieldIds ids = ApptFields(iFormId);
        const int seriesIndex = locate(screen, ids.seriesId);
        const QString savedId = formengine::AppDb().UpdateRecurringAppt(
            text(screen, ids.seriesId), ticked(screen, ids.recurring), intervalNbr(screen, ids),
            int(chosenId(screen, ids.intervalUnit)));
        // The data layer's "-1" means no row was stored; the row stays due and the caller gets
        // false.
        if (savedId == QLatin1String("-1"))
            return;
        {
            basFormSetup::LoadingControlsGuard filling;
            ControlAt(screen.txtData, seriesIndex)->setText(savedId);
        }
        // PreSave cleared this flag and the id was set by code, not typed. A save sends changed
        // fields, so the flag is raised by hand to get the series id into the appointment row.
        screen.Fields[seriesIndex].DataChanged = true;
        // Cleared only after success, so a second call does not write the row again.
        bSeriesRowDue = false;
        saved = true;
    });
    return saved;
}

// Take this before SaveSeriesRow: it holds the three things that function changes, namely the id
// text, its changed flag and whether the row is still due.
SeriesFieldState KeepSeriesField(DefinitionScreen& screen, int iFormId)
{
    const int i = locate(screen, ApptFields(iFormId).seriesId);
    return {ControlAt(screen.txtData, i)->text(), screen.Fields[i].DataChanged, bSeriesRowDue};
}

// Putting back rowDue matters as much as the text: with it true again, the next SaveSeriesRow
// writes the row anew instead of skipping it.
void RestoreSeriesField(DefinitionScreen& screen, int iFormId, const SeriesFieldState& state)
{
    const int i = locate(screen, ApptFields(iFormId).seriesId);
    {
        basFormSetup::LoadingControlsGuard filling;
        ControlAt(screen.txtData, i)->setText(state.text);
    }
    screen.Fields[i].DataChanged = state.changed;
    bSeriesRowDue = state.rowDue;
}

bool UpdateRecurringAppointments_PostSave(DefinitionScreen& screen, int iFormId)
{
    bool done = false;
    basFormSetup::Trap(Module, QStringLiteral("UpdateRecurringAppointments_PostSave"), 1, [&] {
        // A save that started without a series has neither flag set, so a newly made series ends
        // here without a question.
        if (!bApptDetailsChanged && !bRecurDetailsChanged) {
            done = true;
            return;
        }
        const ApptFieldIds ids = ApptFields(iFormId);
        const QString seriesText = text(screen, ids.seriesId);
        if (seriesText.isEmpty()) {
            done = true;
            return;
        }
        bool ok = false;
        const qint64 seriesId = seriesText.toLongLong(&ok);
        if (!ok)
            zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
        const QDateTime date = zx::DbValue::WallTime(apptDate(screen, ids.date));
        AppDbSql& db = formengine::AppDb();
        const qint64 count = db.CountFutureRecurringAppts(seriesId, date);
        if (count <= 0) {
            done = true;
            return;
        }
        const bool recurring = ticked(screen, ids.recurring);
        if (!recurring) {
            // The order of these conditions matters: the question comes only if the rule changed,
            // the delete only after Yes, and false is returned only if that delete fails.
            // Answering No keeps the later appointments.
            if (bRecurDetailsChanged
                && zx::prompter().Message(quorvel::Message(5059, QString::number(count)),
                                          zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
                       == zx::mb::Yes
                && !db.DeleteFutureRecurringAppts(seriesId, date))
                return;
            done = true;
            return;
        }
        // Rule and details both changed asks 5057, the rule alone 5056, the details alone 5058.
        const int question = bRecurDetailsChanged && bApptDetailsChanged ? 5057 : bRecurDetailsChanged ? 5056 : 5058;
        if (zx::prompter().Message(quorvel::GetResourceString(question), zx::mb::YesNo | zx::mb::Question,
                                   quorvel::ProductName)
            == zx::mb::Yes) {
            const qint64 apptId = text(screen, ids.apptId).toLongLong();
            try {
                // A changed rule counts like a changed date here, while changed details are passed
                // on separately.
                if (!db.UpdateFutureRecurringAppts(seriesId, date, apptId, intervalNbr(screen, ids),
                                                   int(chosenId(screen, ids.intervalUnit)),
                                                   bApptDateChanged || bRecurDetailsChanged, bApptDetailsChanged))
                    return;
            } catch (const std::exception& e) {
                // Refused as the later bookings are stored now (a pet marked
                // deceased or a groomer deleted at another desk while the
                // question was open): this booking is stored, its series as
                // it was, and the screen goes on to show what is stored.
                if (!formengine::ShowStoredRefusal(e, {}, nullptr, 5292))
                    throw;
            }
        }
        // Also reached after No and after a refusal that was shown, so both count as finished.
        done = true;
    });
    return done;
}

void ShowSeriesRecurrence(DefinitionScreen& screen, int iFormId)
{
    const ApptFieldIds ids = ApptFields(iFormId);
    const QString series = text(screen, ids.seriesId);
    QCheckBox* recurring = ControlAt(screen.chkData, locate(screen, ids.recurring));
    QLineEdit* nbrBox = ControlAt(screen.txtData, locate(screen, ids.intervalNbr));
    QComboBox* unit = ControlAt(screen.cboData, locate(screen, ids.intervalUnit));
    bool active = false;
    int nbr = 0, period = 0;
    // The database is asked only when there is a series id; an id that is not found is treated
    // like no series.
    const bool inSeries = !series.isEmpty() && formengine::AppDb().GetRecurringAppt(series, active, nbr, period);
    basFormSetup::LoadingControlsGuard filling;
    // These boxes have no column: a booking in no series shows them cleared,
    // or what the user or the booking shown before left in them would stay
    // and be saved as a series.
    recurring->setCheckState(inSeries && active ? Qt::Checked : Qt::Unchecked);
    if (!inSeries) {
        nbrBox->clear();
        const QSignalBlocker block(unit);
        unit->setCurrentIndex(-1);
        unit->setEditText(QString());
        return;
    }
    nbrBox->setText(QString::number(nbr));
    // A period missing from the list leaves no selection rather than the previous booking's unit.
    if (!Common().FindListItemFromId(unit, QString::number(period)))
        unit->setCurrentIndex(-1);
}

// Works from the tick as it stands, and ShowSeriesRecurrence does not call it, so it has to run
// after the tick has been set.
void EnableRecurrenceFields(DefinitionScreen& screen, int iFormId)
{
    const ApptFieldIds ids = ApptFields(iFormId);
    const bool on = ticked(screen, ids.recurring);
    QLineEdit* nbr = ControlAt(screen.txtData, locate(screen, ids.intervalNbr));
    QComboBox* unit = ControlAt(screen.cboData, locate(screen, ids.intervalUnit));
    nbr->setEnabled(on);
    basFormSetup::ControlEnableColours(nbr, CtlType::Text, on);
    unit->setEnabled(on);
    basFormSetup::ControlEnableColours(unit, CtlType::Combo, on);
}

// Uses the same two session settings for the horizon as the overlap check in PreSave, counted from
// today.
bool CreateNewSeriesAppointments()
{
    bool created = false;
    basFormSetup::Trap(Module, QStringLiteral("CreateRecurringAppointments"), 1, [&] {
        const SessionState& session = Session();
        created = CreateRecurringApptsToHorizon(formengine::AppDb(), zx::Clock::Today(),
                                                session.sopRecurringFutureNbr, session.sopRecurringFuturePeriod);
    });
    return created;
}

}  // namespace basMain
