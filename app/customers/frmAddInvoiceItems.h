#pragma once
// The add-invoice-items dialog (form 19): lists every appointment of one
// customer's pets that is on no invoice yet, lets the user tick any of them
// (double click or Space on the current row, Select All, Unselect All) and on OK puts each ticked one on
// the invoice through the data layer, which stores the invoice's totals with
// each. It hands back only whether the invoice refused them as printed: its
// opener reads the invoice again afterwards.
// Each opening is a new dialog, so nothing of an earlier one is left over.
#include "RecordDialog.h"
#include "ZXError.h"

#include <optional>

class FlexGrid;
class QLabel;
class QPushButton;

class frmAddInvoiceItems : public RecordDialog {
    Q_OBJECT
public:
    explicit frmAddInvoiceItems(QWidget* owner = nullptr);

    // Opens the dialog for the customer's unpaid appointments and the invoice and
    // waits until it has closed; message 5023 and no dialog when there is nothing
    // to list (a customer key of 0 or less lists nothing). bPrintedConfirmed:
    // the user agreed to change the invoice as a printed one. The refusal of
    // the invoice's stored-state rules (printed as stored without that
    // agreement) that closed the dialog, if any: its opener says it through
    // formengine::ShowStoredRefusal and shows the invoice as stored.
    static std::optional<zx::ZXError> AddUnpaidAppts(qint64 lCustomerId, qint64 lInvoiceId, QWidget* owner = nullptr,
                                                     bool bPrintedConfirmed = false);

    void setPCustomerId(qint64 id) { m_customerId = id; }
    void setPInvoiceId(qint64 id) { m_invoiceId = id; }
    void setPPrintedConfirmed(bool confirmed) { m_printedConfirmed = confirmed; }
    // The invoice's stored-state rules refused the appointments (see AddUnpaidAppts).
    const std::optional<zx::ZXError>& StoredRefusal() const { return m_storedRefusal; }
    // The appointments listed at load; -1 when the list could not be filled.
    qint64 ListedCount() const { return m_listed; }

    // Puts the ticked appointments on the invoice, in the order of the list; the
    // first failure is reported and stops it (those added stay added). True when
    // every ticked one was added.
    bool Save();
    // Whether data row `row` is ticked.
    bool Ticked(int row) const;

    void grdInvoiceItems_DblClick();
    void cmdSelectAll_Click();
    void cmdUnselectAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click() override;
    // Reloads the user's options as the dialog closes; a failure is reported and
    // the program goes on.
    void Form_Unload();

    QLabel* Label1;
    FlexGrid* grdInvoiceItems;
    QPushButton* cmdSelectAll;
    QPushButton* cmdUnselectAll;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool BuildScreen() override;
    bool RememberWindowSize() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTick(int row, bool on);
    void fitInstruction();

    qint64 m_customerId = 0;
    qint64 m_invoiceId = 0;
    qint64 m_listed = 0;
    bool m_printedConfirmed = false;
    std::optional<zx::ZXError> m_storedRefusal;
};
