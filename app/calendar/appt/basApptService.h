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
#include "Currency.h"

#include <QString>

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

// The host's panel controls by name (raise 340 when the host has none).
QComboBox* cboService(DefinitionScreen& host);
QLineEdit* txtService(DefinitionScreen& host, int index);
QPushButton* cmdAddService(DefinitionScreen& host);
QPushButton* cmdDeleteService(DefinitionScreen& host);
FlexGrid* grdItems(DefinitionScreen& host, int index);

// A service was chosen (or the choice cleared) in cboService(index).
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

// A money text as the user's locale writes it ("" and blanks are 0); raises 13
// when it is no amount.
zx::Currency MoneyFromText(const QString& sText);
// An amount in the "Currency" display format.
QString CurrencyText(zx::Currency amount);

}  // namespace basApptService
