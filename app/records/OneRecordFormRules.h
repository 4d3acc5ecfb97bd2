#pragma once
// The rules the single-record dialog calls: a field event hook that lets every
// event through, and the time-slot check of a groomer's unavailable time (form
// 14) before it is saved. The time rules themselves live with the appointment
// book (ApptTimeRules); this side reads the dialog's fields, which the
// appointment book's widget-free library cannot reach.
class DefinitionScreen;

namespace basMain {

struct AcceptedOverlap;

// Always true: the dialog goes on with its generic handling.
bool OneRecordForm_FieldEvent(int iFormId, int iIndex);

// Form 13 (an appointment, ending its duration after the start, so it may pass
// midnight): a duration above zero (5051), the day's clashes unless it recurs,
// the working hours, then the recurrence check before the save. Form 14: end
// after start (5052), the groomer's clashing bookings that day
// confirmed (5042), a start outside the working hours confirmed (5047). True
// lets the save go on; any other form id is true at once. Saves nothing and
// changes no field; errors are reported (module "basMain", may continue) and
// give false. accepted, when given, holds the overlap the dialog's user said
// Yes to before, which is then not asked about again.
bool OneRecordForm_PreSave(DefinitionScreen& screen, int iFormId, AcceptedOverlap* accepted = nullptr);

}  // namespace basMain
