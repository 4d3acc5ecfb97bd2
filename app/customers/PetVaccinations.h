#pragma once
// The pet tab's vaccinations and treatments: a grid of those the pet has had
// (item grid 2) and a panel that adds one with the date it was given and the
// date it must be given again, or removes the one chosen in the grid. Choosing
// a vaccination proposes today and today plus its usual interval. Each change
// is written at once, apart from the pet's own record; the re-apply dates feed
// the vaccination alerts. The pet's age beside its birth date lives here too.
#include "CustomerFormRules.h"

#include <QDate>
#include <QString>

class frmMasterChildren;

namespace petvaccinations {

// Field ids the panel reads besides the screen's.
constexpr int PetKeyFieldId = 500;
constexpr int PetNameFieldId = 520;
constexpr int PetDeceasedFieldId = custfld::PetDeceased;
constexpr int PetBornFieldId = custfld::PetBorn;
// The vaccinations' item grid.
constexpr int VaccGrid = 2;

// from moved by n units: "d" days, "ww" weeks, "m" months, "yyyy" years;
// months and years keep the day of the month or clamp it to the end of a
// shorter month. An invalid date for any other unit.
QDate AddInterval(const QDate& from, int n, const QString& unit);
// Calendar months from one date to another, the days of the month not looked
// at (31 January to 1 February is 1); negative when to is earlier.
qint64 CalendarMonths(const QDate& from, const QDate& to);
// "~1 year(s),\n ~2 month(s)" for a pet born on born, on day today.
QString PetAgeText(const QDate& born, const QDate& today);

// The panel's texts, its editable combo and its events, once the screen is set up.
void Wire(frmMasterChildren& screen);
// Each vaccination's usual re-apply interval, from the vaccinations list.
void LoadVaccinationIntervals(frmMasterChildren& screen);
// The pet's vaccinations into the grid, dates as short dates: the number
// listed, -1 after a reported error.
qint64 FillGrid(frmMasterChildren& screen, qint64 petId);

// Empties the entry: no vaccination chosen, no dates.
void ClearEntry(frmMasterChildren& screen);

// The panel's events.
void cboVacc_Click(frmMasterChildren& screen);
void cboVacc_GotFocus(frmMasterChildren& screen);
void cboVacc_KeyPress(frmMasterChildren& screen, int& keyAscii);
void cboVacc_LostFocus(frmMasterChildren& screen);
void dteVacc_Change(frmMasterChildren& screen, int index);
void cmdAddVacc_Click(frmMasterChildren& screen);
void cmdDeleteVacc_Click(frmMasterChildren& screen);

}  // namespace petvaccinations
