#pragma once
// The appointment dialog (form 13): one appointment booked, or looked at and
// changed, modally over the calendar. It is the single-record dialog with the
// services panel, a grid of the appointment's service lines and the pet's
// breed beside the pet. OK saves and closes; Cancel, Esc and the close box
// close at once without asking. Adding or removing a service saves the
// appointment too (a new one first of all). An appointment on an invoice is
// refused all three (5050), as the customer screen refuses it.
#include "ApptTimeRules.h"
#include "Currency.h"
#include "frmOneRecord.h"

class FlexGrid;
class QGroupBox;
class QLabel;
class QPushButton;

class frmAppt : public frmOneRecord {
    Q_OBJECT
public:
    explicit frmAppt(QWidget* owner = nullptr);
    ~frmAppt() override;

    // Opens a new dialog modally and returns when it has closed: in NEW (2)
    // with sDefaultValues preset ("~30~2026-03-02~40~09:30~20~4"), or in VIEW
    // (1) on the appointment lKeyId (sDefaultValues then names its customer,
    // "~50~17"). False when it could not open (the cause was reported). The
    // caller makes itself the current form again and redraws afterwards.
    static bool Open(const QString& sDefaultValues, qint64 lKeyId, int iEditMode, QWidget* owner = nullptr);
    // What Open gives the dialog before it loads.
    void SetOpening(const QString& sDefaultValues, qint64 lKeyId, int iEditMode);

    bool View(const QString& sKeyValue) override;
    bool Save() override;
    bool NewRecord() override;
    void EnableAppointmentRecurringFields();

    // The services panel's buttons and the grid's row change, as they run.
    void cmdAddService_Click();
    void cmdDeleteService_Click();
    void grdItems_RowColChange(int index);

    QGroupBox* fraAddService;
    FlexGrid* grdItems0;
    QPushButton* cmdDeleteService;
    QLabel* lblPetBreed;

protected:
    void FillPlan(RecordScreenPlan& plan) override;
    QSize DefaultSize() const override { return {10680, 7260}; }
    bool SetUp() override;
    bool OpenRecord() override;
    bool FieldEvent(int i) override;
    void Activated() override;

private:
    // The customer's pets, or the pet's groom styles and breed, for what the
    // combo holds now.
    bool customerChosen();
    bool petChosen();
    void showBreed(const QString& breed);
    // The taxes in use (and a second tax the appointment carries) in the grid
    // and the totals, the rest fitted to their texts; once the record is shown.
    void placeTaxes();
    // The services grid and the dialog wide enough for every column's amounts.
    void widenForAmounts();
    // The pixels the dialog may still grow by to the right.
    int spareWidth() const;
    bool calculateTotals();
    // Writes the services' sums into fields 230, 240 and 245, then the totals.
    void writeServiceSums(zx::Currency total, zx::Currency tax1, zx::Currency tax2);
    int indexOf(int iFieldId) const;
    qint64 apptId() const;
    // The appointment as stored again, after the database refused a change:
    // nothing of the change left, in VIEW.
    void showStored();

    QString m_defaults;
    qint64 m_keyId = 0;
    // Set once the load has looked up the fields the panel computes with.
    bool m_setUp = false;
    // Set at the dialog's first activation, the one that gives the focus.
    bool m_activatedOnce = false;
    // The overlap the user accepted last: a later save of the same slot does
    // not ask again.
    basMain::AcceptedOverlap m_acceptedOverlap;
    int m_breedRoom = 0;
    int m_key = -1, m_total = -1, m_tax1 = -1, m_tax2 = -1, m_discount = -1, m_subTotal = -1, m_afterTax1 = -1,
        m_afterTax2 = -1, m_totalCost = -1, m_invoice = -1;
};
