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
// bNewRecurringAppt stays set until the screen views or starts another record.
extern bool bApptDateChanged;
extern bool bApptDetailsChanged;
extern bool bRecurDetailsChanged;
extern bool bNewRecurringAppt;

// The appointment's field ids on a screen: form 13's for iFormId 13, the
// customer screen's for any other.
struct ApptFieldIds {
    int apptId, groomer, date, startTime, duration, seriesId, recurring, intervalNbr, intervalUnit;
    int secondRunFirst, secondRunLast;
};
ApptFieldIds ApptFields(int iFormId);

// True goes on with the save. Saves the series row when the rule is new or was
// changed (5094 for a rule without a count of at least 1 and a unit; the
// series' dates checked for clashes first) and marks its id changed in the
// series id field.
bool UpdateRecurringAppointments_PreSave(DefinitionScreen& screen, int iFormId);
// After the appointment was saved: 5059 (delete the later ones) when the
// recurrence was switched off, else 5056, 5057 or 5058 (re-date and/or copy).
// False leaves the saved appointment as it is.
bool UpdateRecurringAppointments_PostSave(DefinitionScreen& screen, int iFormId);

// Shows the recurrence of the appointment's series (from the series id field)
// in the recurring box, interval count and unit, without marking them changed;
// nothing for an appointment in no series. Errors are raised.
void ShowSeriesRecurrence(DefinitionScreen& screen, int iFormId);

// The interval count and unit open exactly while the recurring box is ticked,
// with the enabled or disabled colours. Errors are raised.
void EnableRecurrenceFields(DefinitionScreen& screen, int iFormId);

// The creation of the series' appointments up to the configured horizon that
// start-up runs, for a screen whose save started a series.
bool CreateNewSeriesAppointments();

}  // namespace basMain
