#pragma once
// Recurring appointments on the two screens that save an appointment: the
// appointment dialog (form 13) and the customer screen's appointment kind
// (form 1, read with its own field ids). Before the save a new or changed rule
// is checked and its series row saved (its id going into the appointment);
// after it the series' later booked appointments may be deleted, re-dated or
// given the saved one's details. Each reports its own errors (module
// "basMain", may continue) and answers false.
#include <QString>

class DefinitionScreen;

namespace basMain {

// What the check before the save found, for the step after it and the screens.
// bNewRecurringAppt: without a series, the recurring box as the last check
// found it; a screen clears it once a save has created the series, and when it
// views or starts another record. bSeriesRowDue: the last check found a new or
// changed rule whose series row SaveSeriesRow has not written yet.
extern bool bApptDateChanged;
extern bool bApptDetailsChanged;
extern bool bRecurDetailsChanged;
extern bool bNewRecurringAppt;
extern bool bSeriesRowDue;

// The appointment's field ids on a screen: form 13's for iFormId 13, the
// customer screen's for any other.
struct ApptFieldIds {
    int apptId, groomer, date, startTime, duration, seriesId, recurring, intervalNbr, intervalUnit;
    int secondRunFirst, secondRunLast;
};
ApptFieldIds ApptFields(int iFormId);

// True goes on with the save. Checks a rule that is new or was changed (5094
// for a rule without a count of at least 1 and a unit; the series' dates
// checked for clashes) and marks its series row due. Writes nothing: the
// questions come before the save takes its write lock.
bool UpdateRecurringAppointments_PreSave(DefinitionScreen& screen, int iFormId);
// Inside the save's transaction, before the appointment is written: saves the
// series row found due, its id into the series id field marked changed. True
// when saved or none was due; a failure is reported and answers false.
bool SaveSeriesRow(DefinitionScreen& screen, int iFormId);
// The series id field as it is before a save's transaction, put back when the
// transaction is rolled back (the series row it names is then gone) with the
// series row due again.
struct SeriesFieldState {
    QString text;
    bool changed = false;
    bool rowDue = false;
};
SeriesFieldState KeepSeriesField(DefinitionScreen& screen, int iFormId);
void RestoreSeriesField(DefinitionScreen& screen, int iFormId, const SeriesFieldState& state);
// After the appointment was saved: 5059 (delete the later ones) when the
// recurrence was switched off, else 5056, 5057 or 5058 (re-date and/or copy).
// False leaves the saved appointment as it is.
bool UpdateRecurringAppointments_PostSave(DefinitionScreen& screen, int iFormId);

// Shows the recurrence of the appointment's series (from the series id field)
// in the recurring box, interval count and unit, without marking them changed;
// an appointment in no series shows them cleared. Errors are raised.
void ShowSeriesRecurrence(DefinitionScreen& screen, int iFormId);

// The interval count and unit open exactly while the recurring box is ticked,
// with the enabled or disabled colours. Errors are raised.
void EnableRecurrenceFields(DefinitionScreen& screen, int iFormId);

// The creation of the series' appointments up to the configured horizon that
// start-up runs, for a screen whose save started a series.
bool CreateNewSeriesAppointments();

}  // namespace basMain
