#pragma once
// The services panel of an appointment, shared by the screens that host it (the
// appointment dialog and the customer screen's appointment kind). It prices the
// service being chosen, lists the appointment's service lines and keeps the
// totals after the discount. No state of its own: it works on the host screen it
// is given, through the host's extra controls of these names:
//   cboService(0)        the service to add (item data: the service id)
//   txtService(0..3)     rate, time taken, line subtotal (locked), charge type (hidden)
//   lblTimeTaken, lblServiceSubtotal   captions of the time and subtotal boxes
//   cmdAddService, cmdDeleteService    the host's add and remove buttons
//   grdItems(k)          the host's grids of service lines
// CreatePanel makes the controls that stand inside the host's fraAddService and
// wires them to the handlers below; the host keeps its grid and remove button.
// Handlers report their own errors (module "basApptService", may continue).
#include "AppDbSql.h"
#include "Currency.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class DefinitionScreen;
class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace basApptService {

// The panel's controls inside the frame, registered on the host by name and
// wired to the handlers; the host's extra control "fraAddService" is the frame.
void CreatePanel(DefinitionScreen& host, QWidget* fraAddService);
// Widens the panel's rate and line-total boxes (and their captions) to show
// the desk's own currency text of 9,999,999.99 of either sign whole, in their
// font; the columns after a box move along, and the service list and the frame
// grow with them. Returns the pixels the frame grew by.
int FitPanelToAmounts(DefinitionScreen& host, QWidget* fraAddService);
// The width a money box of the panel needs to show those amounts whole.
int AmountBoxWidth(const QLineEdit* box);
// Wires a host that made and registered the panel's controls itself (laid out
// its own way) to the handlers: the combo's and boxes' events, key filters, the
// locked subtotal and the hidden charge type.
void WirePanel(DefinitionScreen& host);
// Takes the panel's event handling off the host's controls. A host calls it
// as it is destroyed, before its controls go: the control with the focus sends
// its leaving while it is deleted, and the handlers read the host.
void ReleasePanel(DefinitionScreen& host);

// The host's panel controls by name (raise 340 when the host has none).
QComboBox* cboService(DefinitionScreen& host);
QLineEdit* txtService(DefinitionScreen& host, int index);
QPushButton* cmdAddService(DefinitionScreen& host);
QPushButton* cmdDeleteService(DefinitionScreen& host);
FlexGrid* grdItems(DefinitionScreen& host, int index);

// A service was chosen (or the choice cleared) in cboService(index), by the
// user or by the host setting the selection (a host that sets it calls this).
void cboService_Click(DefinitionScreen& host, int index);
void cboService_GotFocus(DefinitionScreen& host, int index);
// Type-ahead; a key that chose an entry runs cboService_Click.
void cboService_KeyPress(DefinitionScreen& host, int index, int& keyAscii);
// A typed service that is not in the list: 5018 and the focus back.
void cboService_LostFocus(DefinitionScreen& host, int index);
void txtService_GotFocus(DefinitionScreen& host, int index);
// An invalid time taken of an hourly service: 5011 and the focus back; else
// the line's subtotal again.
void txtService_LostFocus(DefinitionScreen& host, int index);

// The lines of the appointment in the key field (control index) into
// grdItems(gridIndex), the first selected across the row; Remove off when none,
// Add on. An empty key: one blank row, both buttons off. The lines shown, -1
// after a reported error.
qint64 FillServiceGrid(DefinitionScreen& host, int keyIndex, int gridIndex);

// The totals after the discount from the services total and its two tax sums
// (the txtData boxes at the first three control indexes), written into the
// subtotal, taxes and total boxes in their display formats and marked changed.
// A discount above 100 is refused (5034, the focus on it, nothing written).
bool CalculateTotalCost(DefinitionScreen& host, int iServicesTotal, int iServicesTax1, int iServicesTax2,
                        int iDiscount, int iSubTotal, int iTax1, int iTax2, int iTotalCost);

// An appointment on an invoice is changed no more, neither its lines nor its
// record. The invoice as stored decides, never the host's invoice field: another
// desk may have invoiced the appointment, or taken it off its invoice, since
// the host read it. Before anything of the appointment lApptId is written (0:
// a new one, nothing to ask), and again inside the write's transaction: false,
// with 5050 said (inside a write once the write lock is let go) through
// formengine::ShowStoredRefusal and showStored run, when it is on an invoice
// as stored.
bool StoredApptOpenToChange(qint64 lApptId, const std::function<void()>& showStored = {});
// Inside that write, after the appointment's own fields are written: its
// totals worked again from its stored lines and discount under the session's
// tax rule, and stored. The figures for ShowStoredTotals once written;
// nothing, with 5034 said once the lock is let go, when the discount saved is
// above 100 and the stored lines (which the host may not have shown) have a
// total.
std::optional<AppDbSql::ApptTotals> StoreTotalsFromLines(qint64 lApptId);
// Those figures into the boxes at the eight control indexes, as stored (not
// marked changed).
void ShowStoredTotals(DefinitionScreen& host, const AppDbSql::ApptTotals& totals, int iServicesTotal,
                      int iServicesTax1, int iServicesTax2, int iDiscount, int iSubTotal, int iTax1, int iTax2,
                      int iTotalCost);

// Puts the service chosen in cboService(0) on the appointment (the line of that
// service replaced) with the panel's charge type, rate and time, its subtotal
// worked from them, and the session's service tax rates, in one transaction.
// The time is stored as hours:minutes. The services total; the two tax sums go
// into cTax1 and cTax2. An hourly line's time that does not read is refused
// (5011, the focus in the box) with nothing stored: nothing comes back, as for
// a service deleted meanwhile (formengine::ShowStoredRefusal said). A failure is raised.
std::optional<zx::Currency> AddChosenService(DefinitionScreen& host, qint64 lApptId, zx::Currency& cTax1,
                                             zx::Currency& cTax2);
// An amount the data layer refused as beyond money (error 6, naming the
// column: an invoice's or an appointment's sum, a product line's total): the
// plain message naming the amount, and true. False for any other error.
bool RefusedAmountBeyondMoney(const std::exception& error);
// The services total and its tax sums into the boxes at the three control
// indexes, each marked changed as a typed change would be (a viewed record
// moves to EDIT), and the host marked as holding input.
void WriteServiceSums(DefinitionScreen& host, int iServicesTotal, int iServicesTax1, int iServicesTax2,
                      zx::Currency total, zx::Currency tax1, zx::Currency tax2);
// The appointment's lines into grdItems(gridIndex) after an add, the service
// choice cleared; with lines the first is selected, rowChange shows it and the
// grid scrolls to the top, without them Remove is off. The lines shown.
qint64 ShowServiceLines(DefinitionScreen& host, qint64 lApptId, int gridIndex, const std::function<void()>& rowChange);
// The current line out of grdItems(gridIndex) after its removal (the only line
// blanked); then as ShowServiceLines for the lines left.
void DropServiceLine(DefinitionScreen& host, int gridIndex, const std::function<void()>& rowChange);

// A panel control's colour while it has the focus (the user's current-field
// colour) and after; a locked one keeps its own.
void PaintFocus(QWidget* w, bool bHasFocus);
bool Locked(QWidget* w);

// A money text as the user's locale writes it ("" and blanks are 0); raises 13
// when it is no amount.
zx::Currency MoneyFromText(const QString& sText);
// An amount in the "Currency" display format.
QString CurrencyText(zx::Currency amount);
// A panel box showing an amount in that format, with the exact amount held
// beside its text (basFormActions::HoldAmount).
void ShowAmount(QLineEdit* box, zx::Currency amount);
// The amount a panel box stands for: the one shown there by the program,
// exact, while it shows it; else its text (MoneyFromText).
zx::Currency AmountIn(const QLineEdit* box);
// Whether a record's tax (first or second) shows: always while it is in use,
// and for a record that carries an amount of it (in any of `amounts`) whatever the taxes
// in use, so that the figures shown add up to the record's total. A box whose
// text is no amount yet (being typed) carries nothing.
bool ShowsTax(bool bInUse, const QList<const QLineEdit*>& amounts);

}  // namespace basApptService
