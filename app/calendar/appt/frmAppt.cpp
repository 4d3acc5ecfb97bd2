#include "frmAppt.h"
#include "StoredRules.h"
#include "StoredRefusal.h"

#include "AppDbSql.h"
#include "ApptRecurrenceRules.h"
#include "ApptTimeRules.h"
#include "Common.h"
#include "DbField.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "OneRecordFormRules.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "Twips.h"
#include "ZXError.h"
#include "basApptService.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basGrid.h"
#include "basListPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <optional>
#include <utility>

namespace {

constexpr int ApptForm = 13;
constexpr int ServicesList = 29;

// Field ids the dialog works with.
constexpr int FldApptId = 10;
constexpr int FldCustomer = 50;
constexpr int FldPet = 60;
constexpr int FldGroomStyle = 120;
constexpr int FldDuration = 130;
constexpr int FldRecurring = 170;
constexpr int FldServicesTotal = 230;
constexpr int FldServicesTax1 = 240;
constexpr int FldServicesTax2 = 245;
constexpr int FldDiscount = 250;
constexpr int FldSubTotal = 260;
constexpr int FldTax1 = 270;
constexpr int FldTax2 = 275;
constexpr int FldTotalCost = 280;
constexpr int FldInvoiceId = 300;

// Grid columns of a service line.
enum Col { ColLineId = 0, ColServiceId = 1, ColName = 2, ColRate = 3, ColTotal = 4, ColTax1 = 5, ColSubTotal = 6, ColChargeType = 7,
           ColTax2 = 8, ColTimeTaken = 9 };

}  // namespace

frmAppt::frmAppt(QWidget* owner) : frmOneRecord(owner)
{
    setObjectName(QStringLiteral("frmAppt"));
    cmdSaveNew->hide();

    // The panel, the grid and the remove button stand where the definitions
    // place them; the panel's own controls are laid out inside its frame.
    fraAddService = new QGroupBox(fraOptions);
    fraAddService->setObjectName(QStringLiteral("fraAddService"));
    fraAddService->setTitle(quorvel::GetResourceString(1380));
    fraAddService->hide();
    AddExtraControl(QStringLiteral("fraAddService"), fraAddService);
    basApptService::CreatePanel(*this, fraAddService);

    grdItems0 = new FlexGrid(fraOptions);
    grdItems0->setObjectName(QStringLiteral("grdItems"));
    grdItems0->hide();
    AddExtraFamily(QStringLiteral("grdItems"), grdItems0, [](QWidget* p) { return new FlexGrid(p); });

    cmdDeleteService = new QPushButton(fraOptions);
    cmdDeleteService->setObjectName(QStringLiteral("cmdDeleteService"));
    cmdDeleteService->setText(quorvel::GetResourceString(1354));
    cmdDeleteService->setToolTip(quorvel::GetResourceString(1385));
    cmdDeleteService->setAutoDefault(false);
    cmdDeleteService->setEnabled(false);
    cmdDeleteService->hide();
    if (formengine::services().ToolbarIcon)
        cmdDeleteService->setIcon(formengine::services().ToolbarIcon(QStringLiteral("RemoveItem")));
    AddExtraControl(QStringLiteral("cmdDeleteService"), cmdDeleteService);

    lblPetBreed = new QLabel(fraOptions);
    lblPetBreed->setObjectName(QStringLiteral("lblPetBreed"));
    QPalette blue = lblPetBreed->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblPetBreed->setPalette(blue);
    lblPetBreed->hide();
    AddExtraControl(QStringLiteral("lblPetBreed"), lblPetBreed);

    connect(basApptService::cmdAddService(*this), &QPushButton::clicked, this, [this] { cmdAddService_Click(); });
    connect(cmdDeleteService, &QPushButton::clicked, this, [this] { cmdDeleteService_Click(); });
    connect(grdItems0->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row())
                    grdItems_RowColChange(0);
            });
}

frmAppt::~frmAppt()
{
    // The panel's controls go with the dialog; the one with the focus sends its
    // leaving while it is deleted, when this dialog is already half gone.
    basApptService::ReleasePanel(*this);
}

bool frmAppt::Open(const QString& sDefaultValues, qint64 lKeyId, int iEditMode, QWidget* owner)
{
    QPointer<frmAppt> dlg = new frmAppt(owner);
    dlg->SetOpening(sDefaultValues, lKeyId, iEditMode);
    if (!dlg->Load()) {
        delete dlg.data();
        return false;
    }
    dlg->Exec();
    delete dlg.data();
    return true;
}

void frmAppt::SetOpening(const QString& sDefaultValues, qint64 lKeyId, int iEditMode)
{
    setPFormId(ApptForm);
    m_keyId = lKeyId;
    m_defaults = sDefaultValues;
    setPDefaultValues(sDefaultValues);
    setPKeyId(lKeyId > 0 ? QString::number(lKeyId) : QString());
    setPEditMode(iEditMode);
}

int frmAppt::indexOf(int iFieldId) const
{
    return basFormActions::LocateByFieldId(*this, iFieldId);
}

qint64 frmAppt::apptId() const
{
    bool ok = false;
    const qint64 id = txtData.value(m_key) ? txtData.value(m_key)->text().trimmed().toLongLong(&ok) : 0;
    return ok ? id : 0;
}

void frmAppt::FillPlan(RecordScreenPlan& plan)
{
    frmOneRecord::FillPlan(plan);
    plan.miscControls = true;
    plan.grids = {{grdItems0, 0, 0}};
    GridMap.Dimension(1, 10);
}

bool frmAppt::SetUp()
{
    using namespace basFormSetup;
    // The services: without them the dialog opens with nothing more set up.
    const int list = basFormActions::LocateByComboId(ServicesList);
    if (list < 0)
        zx::Raise(2026, quorvel::Message(2026), quorvel::ProductName);
    const ComboListDef& services = ComboLists.at(list);
    if (!basCombo::LoadComboValues(basApptService::cboService(*this), services.CommandName, services.IsGeneric,
                                   services.Parameter.isEmpty() ? QVariant() : QVariant(services.Parameter))) {
        return false;
    }
    basApptService::cboService(*this)->setCurrentIndex(-1);
    // The breed's room: from its place to the next label on its line.
    m_breedRoom = lblPetBreed->width();
    if (const QLabel* next = lblData.value(indexOf(FldDuration)); next && next->x() > lblPetBreed->x())
        m_breedRoom = next->x() - lblPetBreed->x() - twips::ToPixels(60, this);
    showBreed(QString());

    m_key = indexOf(FldApptId);
    m_total = indexOf(FldServicesTotal);
    m_tax1 = indexOf(FldServicesTax1);
    m_tax2 = indexOf(FldServicesTax2);
    m_discount = indexOf(FldDiscount);
    m_subTotal = indexOf(FldSubTotal);
    m_afterTax1 = indexOf(FldTax1);
    m_afterTax2 = indexOf(FldTax2);
    m_totalCost = indexOf(FldTotalCost);
    m_invoice = indexOf(FldInvoiceId);
    for (int i : {m_key, m_total, m_tax1, m_tax2, m_discount, m_subTotal, m_afterTax1, m_afterTax2, m_totalCost,
                  m_invoice})
        if (!txtData.value(i))
            RaiseNoControl(i);
    m_setUp = true;
    return true;
}

void frmAppt::placeTaxes()
{
    // Taxes not in use leave the grid and the totals; an appointment that
    // carries a tax shows it whatever the taxes in use, so that its figures
    // add up to its total.
    const basMain::SessionState& session = basMain::Session();
    const bool tax1 = basApptService::ShowsTax(session.sopUseTax1, {txtData.value(m_tax1), txtData.value(m_afterTax1)});
    const bool tax2 = basApptService::ShowsTax(session.sopUseTax2, {txtData.value(m_tax2), txtData.value(m_afterTax2)});
    auto hide = [this](int i) {
        txtData.value(i)->hide();
        if (QLabel* l = lblData.value(i))
            l->hide();
    };
    if (!tax1) {
        grdItems0->SetColWidth(ColTax1, 0);
        hide(m_afterTax1);
    }
    if (!tax2) {
        grdItems0->SetColWidth(ColTax2, 0);
        grdItems0->SetColWidth(ColName, 2700);
        hide(m_afterTax2);
        if (tax1) {
            QLineEdit* tax1 = txtData.value(m_afterTax1);
            tax1->move(txtData.value(m_afterTax2)->x(), tax1->y());
            if (QLabel* l = lblData.value(m_afterTax1); l && lblData.value(m_afterTax2))
                l->move(lblData.value(m_afterTax2)->x(), l->y());
        }
    }
    // A tax name longer than its place takes two lines in the services' heading
    // and a line of its own above its total; the dialog grows by as much.
    if (const int grown = basGrid::FitHeadingsAndLabelsToText(*this, 0, grdItems0, {ColTax1, ColTax2}); grown > 0)
        setFixedSize(width(), height() + grown);
    // The panel's rate and line total show whole the amounts the sums do; the
    // grid and its remove button make way on the right.
    if (const int grown = basApptService::FitPanelToAmounts(*this, fraAddService); grown > 0) {
        const int wider = std::max(0, std::min(grown, spareWidth()));
        setFixedSize(width() + wider, height());
        grdItems0->setGeometry(grdItems0->x() + grown, grdItems0->y(), grdItems0->width() - grown + wider,
                               grdItems0->height());
        cmdDeleteService->move(cmdDeleteService->x() + grown, cmdDeleteService->y());
    }
    widenForAmounts();
    // The sums show every amount up to 9,999,999.99 of either sign whole, in
    // the desk's own currency text (francs and kronor take more room than euros).
    basFormSetup::FitMoneyBoxesToText(*this, 0, {m_subTotal, m_afterTax1, m_afterTax2, m_totalCost},
                                      {zx::Currency::fromRaw(99'999'999'900), zx::Currency::fromRaw(-99'999'999'900)});
    // Amounts show whole, up to the largest money holds, as in the invoice grids.
    basGrid::FitColumnsToText(grdItems0, {ColRate, ColTotal, ColTax1, ColTax2}, ColName);
}

void frmAppt::widenForAmounts()
{
    // Every column of a line shows whole beside the description at its least:
    // amounts up to 99,999,999.99 and a refund of 9,999,999.99 in the desk's
    // own currency text, and the tax names' words. The grid and the dialog
    // grow to the right by what is missing, as far as the screen allows.
    QStringList widest;
    for (const qint64 raw : {qint64(999'999'999'900), qint64(-99'999'999'900)})
        widest << basApptService::CurrencyText(zx::Currency::fromRaw(raw));
    const int need = basGrid::WidthToShowWhole(grdItems0, {ColRate, ColTotal, ColTax1, ColTax2}, ColName, widest);
    const int extra = std::min(need - grdItems0->width(), spareWidth());
    if (extra <= 0)
        return;
    grdItems0->resize(grdItems0->width() + extra, grdItems0->height());
    setFixedSize(width() + extra, height());
}

int frmAppt::spareWidth() const
{
    // Within a screen of 1024 pixels or the wider one it opens on, beside the
    // window's frame.
    const int room = std::max(1024, screen() ? screen()->availableGeometry().width() : 0) - twips::ToPixels(600, this);
    return room - width();
}

bool frmAppt::OpenRecord()
{
    bool opened = true;
    switch (pEditMode()) {
    case EditView: {
        const QString key = QString::number(m_keyId);
        txtData.value(m_key)->setText(key);
        opened = View(key);
        break;
    }
    case EditNew:
        opened = NewRecord();
        if (opened)
            EnableAppointmentRecurringFields();
        break;
    default:
        break;
    }
    // Laid out for the record's taxes once it is in the boxes.
    if (opened && m_setUp)
        placeTaxes();
    return opened;
}

void frmAppt::Activated()
{
    frmOneRecord::Activated();
    // Only as the dialog first shows. Activated again after a message box (a
    // date refused, a field missing) or another window, it leaves the focus
    // where the message sent it or the user had it.
    if (std::exchange(m_activatedOnce, true))
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Activate"), 1, [&] {
        if (pEditMode() != EditNew)
            return;
        const int focus = indexOf(DefaultFieldId);
        if (focus >= 0 && basFormActions::GetFieldValue(*this, focus).isEmpty())
            basFormActions::SetControlFocus(*this, focus, Fields[focus].ControlType);
    });
}

bool frmAppt::customerChosen()
{
    const int customer = indexOf(FldCustomer);
    const int pet = indexOf(FldPet);
    QComboBox* c = ControlAt(cboData, customer);
    if (c->currentIndex() >= 0) {
        basFormSetup::LoadingControlsGuard filling;
        if (!basCombo::LoadComboValues(ControlAt(cboData, pet), QStringLiteral("ListCustomersCurrentPets"), false,
                                       basCombo::ItemId(c, c->currentIndex())))
            return false;
        ControlAt(cboData, pet)->setCurrentIndex(-1);
    }
    showBreed(QString());
    Fields[customer].DataChanged = false;
    return true;
}

bool frmAppt::petChosen()
{
    const int pet = indexOf(FldPet);
    QComboBox* p = ControlAt(cboData, pet);
    if (p->currentIndex() < 0) {
        showBreed(QString());
    } else {
        const qint64 petId = basCombo::ItemId(p, p->currentIndex());
        {
            basFormSetup::LoadingControlsGuard filling;
            QComboBox* styles = ControlAt(cboData, indexOf(FldGroomStyle));
            if (!basCombo::LoadComboValues(styles, QStringLiteral("SelectPetsGroomTypes"), false, petId))
                return false;
            styles->setCurrentIndex(-1);
        }
        showBreed(formengine::AppDb().GetPetBreed(petId));
    }
    Fields[pet].DataChanged = false;
    return true;
}

void frmAppt::showBreed(const QString& breed)
{
    // Within its room: a longer breed is cut with "…" and is whole in the tip.
    const QFontMetrics fm = lblPetBreed->fontMetrics();
    const QString shown = fm.elidedText(breed, Qt::ElideRight, m_breedRoom);
    lblPetBreed->setText(shown);
    lblPetBreed->setToolTip(breed);
    lblPetBreed->resize(std::min(m_breedRoom, lblPetBreed->sizeHint().width()),
                        std::max(lblPetBreed->height(), lblPetBreed->sizeHint().height()));
}

bool frmAppt::FieldEvent(int i)
{
    bool goOn = true;
    const int fieldId = Fields[i].FieldId;
    switch (fieldId) {
    case FldCustomer:
    case FldPet:
        basFormSetup::Trap(pObjectName(), QStringLiteral("cboData Click"), 1,
                           [&] { goOn = fieldId == FldCustomer ? customerChosen() : petChosen(); });
        break;
    case FldRecurring:
        EnableAppointmentRecurringFields();
        break;
    case FldDiscount:
        if (m_setUp) {
            // Marked first, as its change event does, then the totals again.
            SetDataChangedFlag(i, true);
            setPDataEntered(true);
            calculateTotals();
        }
        break;
    default:
        break;
    }
    return goOn;
}

void frmAppt::EnableAppointmentRecurringFields()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("EnableAppointmentRecurringFields"), 1,
                       [&] { basMain::EnableRecurrenceFields(*this, pFormId()); });
}

bool frmAppt::View(const QString& sKeyValue)
{
    bool viewed = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("View"), 1, [&] {
        const QString table = Objects.at(0).ViewTable;
        if (!m_defaults.isEmpty()) {
            basFormActions::SetFieldsToParseString(*this, m_defaults);
            // A preset customer is chosen as a click would choose it.
            if (!customerChosen())
                return;
        }
        basFormActions::EnableFields(*this, table, true, false);
        if (!basFormActions::DoView(*this, table, 0, Objects.at(0).FieldList, sKeyValue))
            return;
        {
            basFormSetup::LoadingControlsGuard filling;
            // The pet's groom styles arrive after the pet: its value again.
            if (!petChosen())
                return;
            const int style = indexOf(FldGroomStyle);
            DbFields record{{-1, QString(), Fields[m_key].FieldName, QStringLiteral("N"), sKeyValue},
                            {style, QString(), Fields[style].FieldName, QStringLiteral("N"), QString()}};
            if (!formengine::GenericDb().GenericView(Fields[m_key].FieldName + QStringLiteral(", ")
                                                         + Fields[style].FieldName,
                                                     Objects.at(0).MasterTable.isEmpty() ? table
                                                                                         : Objects.at(0).MasterTable,
                                                     record))
                return;
            basFormActions::SetControlValue(*this, CtlType::Combo, DbType::Number, style, record[1].FieldValue,
                                            QString());
            basMain::ShowSeriesRecurrence(*this, pFormId());
        }
        basMain::bNewRecurringAppt = false;
        EnableAppointmentRecurringFields();
        basApptService::FillServiceGrid(*this, m_key, 0);
        grdItems_RowColChange(0);
        Fields[indexOf(FldCustomer)].DataChanged = false;
        viewed = true;
    });
    return viewed;
}

bool frmAppt::NewRecord()
{
    basMain::bNewRecurringAppt = false;
    if (!frmOneRecord::NewRecord())
        return false;
    // A preset customer is chosen as a click would choose it.
    bool started = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("NewRecord"), 1, [&] {
        started = ControlAt(cboData, indexOf(FldCustomer))->currentIndex() < 0 || customerChosen();
    });
    return started;
}

bool frmAppt::Save()
{
    bool saved = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Save"), 1, [&] {
        if (!m_setUp)
            return;
        // An appointment on an invoice keeps what the invoice shows: nothing of
        // it is stored, whatever was changed. The invoice as stored decides,
        // which another desk may have changed since the dialog read it.
        if (!basApptService::StoredApptOpenToChange(apptId())) {
            showStored();
            return;
        }
        // The save, and the series it starts, carry the questions answered.
        quorveldbsql::storedrules::UserChange change(StoredAsked().Confirmed(), false);
        const QString table = Objects.at(0).ViewTable;
        // A new appointment that is in the database already (a later step of
        // its first save failed) is updated, never inserted again.
        const bool inserted = pEditMode() == EditNew && apptId() > 0;
        const int mode = inserted ? EditEdit : pEditMode();
        int autoField = -1;
        qint64 newKey = 0;
        basMain::SeriesFieldState before;
        bool refused = false;
        std::optional<AppDbSql::ApptTotals> totals;
        const bool written = basMain::SaveBookingAsAsked(
            formengine::AppDb(),
            [&] {
                if (!basFormActions::CheckRequiredFields(*this, table, false)
                    || !basMain::OneRecordForm_PreSave(*this, pFormId(), &m_acceptedOverlap))
                    return false;
                // A question the write found not asked (another desk marked the
                // pet deceased or the customer inactive as a series was started
                // here) is asked with the others, before the write.
                if (!StoredAsked().AskArmed())
                    return false;
                for (const qint32 q : StoredAsked().Confirmed())
                    change.Confirm(q);
                before = basMain::KeepSeriesField(*this, pFormId());
                return true;
            },
            [&] {
                // Invoiced by another desk since the dialog read it: nothing written.
                if (!basApptService::StoredApptOpenToChange(mode == EditNew ? 0 : apptId())) {
                    refused = true;
                    return false;
                }
                if (!basMain::SaveSeriesRow(*this, pFormId())
                    || !basFormActions::DoSave(*this, table, 0, mode, false, autoField, newKey))
                    return false;
                // The totals from the lines as stored, which another screen may
                // have changed since this one showed them.
                if (const qint64 id = mode == EditNew ? newKey : apptId(); id > 0) {
                    totals = basApptService::StoreTotalsFromLines(id);
                    return totals.has_value();
                }
                return true;
            },
            [&] { basMain::RestoreSeriesField(*this, pFormId(), before); });
        if (!written) {
            if (StoredAsked().TakeRefused() || refused)
                showStored();
            return;
        }
        StoredAsked().Clear();
        if (mode == EditNew && autoField >= 0) {
            basFormSetup::LoadingControlsGuard filling;
            ControlAt(txtData, m_key)->setText(QString::number(newKey));
        }
        if (totals)
            basApptService::ShowStoredTotals(*this, *totals, m_total, m_tax1, m_tax2, m_discount, m_subTotal,
                                             m_afterTax1, m_afterTax2, m_totalCost);
        if (basMain::bNewRecurringAppt) {
            basMain::CreateNewSeriesAppointments();
            // The series exists now: a later save of this appointment is no new one.
            basMain::bNewRecurringAppt = false;
        }
        if (!basMain::UpdateRecurringAppointments_PostSave(*this, pFormId()))
            return;
        setPEditMode(EditView);
        // Written: the caption says so, or Cancel would read as a discard.
        SetCaption(pObjectName());
        setPDataEntered(false);
        saved = true;
    });
    return saved;
}

void frmAppt::showStored()
{
    const qint64 id = apptId();
    if (id <= 0)
        return;
    // Deleted at another desk: there is nothing to show, and the dialog goes
    // once the refusal is said (the calendar reads its days again).
    const bool gone = !quorveldbsql::storedrules::StillStored(QStringLiteral("Appointment"), id);
    if (!gone)
        View(QString::number(id));
    basFormActions::ResetDataChangedFlags(*this);
    setPEditMode(EditView);
    SetCaption(pObjectName());
    setPDataEntered(false);
    if (gone)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool frmAppt::calculateTotals()
{
    return basApptService::CalculateTotalCost(*this, m_total, m_tax1, m_tax2, m_discount, m_subTotal, m_afterTax1,
                                              m_afterTax2, m_totalCost);
}

void frmAppt::writeServiceSums(zx::Currency total, zx::Currency tax1, zx::Currency tax2)
{
    basApptService::WriteServiceSums(*this, m_total, m_tax1, m_tax2, total, tax1, tax2);
    calculateTotals();
}

void frmAppt::grdItems_RowColChange(int index)
{
    if (index != 0)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdItems RowColChange"), 1, [&] {
        const int row = grdItems0->Row();
        if (row < 1 || grdItems0->TextMatrix(row, ColLineId).isEmpty())
            return;
        QComboBox* cbo = basApptService::cboService(*this);
        Common().FindListItemFromId(cbo, grdItems0->TextMatrix(row, ColServiceId));
        basApptService::cboService_Click(*this, 0);
        basApptService::txtService(*this, 3)->setText(grdItems0->TextMatrix(row, ColChargeType));
        basApptService::txtService(*this, 0)->setText(grdItems0->TextMatrix(row, ColRate));
        basApptService::txtService(*this, 1)->setText(grdItems0->TextMatrix(row, ColTimeTaken));
        basApptService::ShowAmount(basApptService::txtService(*this, 2),
                                   zx::Currency::fromVariant(grdItems0->TextMatrix(row, ColSubTotal)));
        cmdDeleteService->setEnabled(true);
    });
}

void frmAppt::cmdAddService_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdAddService Click"), 1, [&] {
        if (!m_setUp)
            return;
        if (pEditMode() == EditNew && !Save())
            return;
        if (!basApptService::StoredApptOpenToChange(apptId())) {
            showStored();
            return;
        }
        QComboBox* cbo = basApptService::cboService(*this);
        if (cbo->currentIndex() < 0) {
            zx::prompter().Message(quorvel::GetResourceString(5084), zx::mb::Information, quorvel::ProductName);
            cbo->setFocus();
            return;
        }
        zx::Currency tax1, tax2;
        // A failure of the data layer is raised, so any amount (-1.00 too) is the
        // services total. Sums beyond money are refused with nothing stored.
        std::optional<zx::Currency> total;
        try {
            total = basApptService::AddChosenService(*this, apptId(), tax1, tax2, [this] { showStored(); });
        } catch (const std::exception& e) {
            if (basApptService::RefusedAmountBeyondMoney(e))
                return;
            if (formengine::ShowStoredRefusal(e, [this] { showStored(); }))
                return;
            throw;
        }
        if (!total)
            return;
        writeServiceSums(*total, tax1, tax2);
        basApptService::ShowServiceLines(*this, apptId(), 0, [this] { grdItems_RowColChange(0); });
        Save();
    });
}

void frmAppt::cmdDeleteService_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdDeleteService Click"), 1, [&] {
        if (!m_setUp)
            return;
        if (!basApptService::StoredApptOpenToChange(apptId())) {
            showStored();
            return;
        }
        if (zx::prompter().Message(quorvel::GetResourceString(5086), zx::mb::YesNo | zx::mb::Question,
                                   quorvel::ProductName)
            != zx::mb::Yes)
            return;
        const int row = grdItems0->Row();
        zx::Currency tax1, tax2;
        zx::Currency total;
        try {
            total = formengine::AppDb().RemoveServiceFromAppt(grdItems0->TextMatrix(row, ColLineId).toLongLong(),
                                                              grdItems0->TextMatrix(row, ColServiceId).toLongLong(),
                                                              apptId(), tax1, tax2);
        } catch (const std::exception& e) {
            if (basApptService::RefusedAmountBeyondMoney(e))
                return;
            if (formengine::ShowStoredRefusal(e, [this] { showStored(); }))
                return;
            throw;
        }
        writeServiceSums(total, tax1, tax2);
        basApptService::DropServiceLine(*this, 0, [this] { grdItems_RowColChange(0); });
        Save();
    });
}
