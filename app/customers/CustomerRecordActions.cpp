// The customers screen's record actions (save, view, new, delete, undo, print)
// and the calendar's ways in (ApptIdSearch, PetIdSearch). The main window's
// actions and the grid cascade call these on the current record kind.
#include "frmMasterChildren.h"
#include "StoredRules.h"

#include "AppDbSql.h"
#include "ApptRecurrenceRules.h"
#include "ApptTimeRules.h"
#include "CustomerFormRules.h"
#include "DbTransaction.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "PetVaccinations.h"
#include "LoadingControls.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ZXError.h"
#include "DbValue.h"
#include "Recordset.h"
#include "basApptService.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basGrid.h"
#include "basRecordDelete.h"
#include "StoredRefusal.h"
#include "basListPrompt.h"
#include "basReportRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <optional>

namespace {

void showStatus(qint32 id)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(id));
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
    }
}

void exclaim(const QString& text)
{
    zx::MsgBox(text, zx::mb::Exclamation, quorvel::ProductName);
}

// The id of a grid row's record (column 0); 0 when the cell is empty.
qint64 rowKey(FlexGrid* grid, int row)
{
    return row >= 1 && row < grid->Rows() ? grid->TextMatrix(row, 0).toLongLong() : 0;
}

// The first row from `from` on whose record id is key; -1 when none.
int findRow(FlexGrid* grid, qint64 key, int from)
{
    for (int r = from; r < grid->Rows(); ++r)
        if (rowKey(grid, r) == key)
            return r;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Save

bool frmMasterChildren::saveAppointment(int mode, int& autoNumberFieldId, qint64& newKey)
{
    basMain::SeriesFieldState before;
    const qint64 key =
        mode == EditNew ? 0 : basFormActions::GetFieldValue(*this, Objects[KindAppt].KeyControl).trimmed().toLongLong();
    bool refused = false;
    std::optional<AppDbSql::ApptTotals> totals;
    const bool written = basMain::SaveBookingAsAsked(
        formengine::AppDb(),
        [&] {
            // Its questions come before the write, as every other.
            if (!CheckListFields(Objects[KindAppt].ViewTable) || !ValidateAppointment()
                || !basMain::UpdateRecurringAppointments_PreSave(*this, pFormId()))
                return false;
            before = basMain::KeepSeriesField(*this, pFormId());
            return true;
        },
        [&] {
            // Invoiced by another desk since the tab read it: nothing written.
            if (!basApptService::StoredApptOpenToChange(key)) {
                refused = true;
                return false;
            }
            if (!basMain::SaveSeriesRow(*this, pFormId())
                || !basFormActions::DoSave(*this, Objects[KindAppt].ViewTable, KindAppt, mode, true,
                                           autoNumberFieldId, newKey))
                return false;
            // The totals from the lines as stored, not from the tab's boxes:
            // another screen may have changed the lines since the tab read them.
            if (const qint64 id = mode == EditNew ? newKey : key; id > 0) {
                totals = basApptService::StoreTotalsFromLines(id);
                return totals.has_value();
            }
            return true;
        },
        [&] { basMain::RestoreSeriesField(*this, pFormId(), before); });
    if (refused)
        showStoredAppt();
    else if (!written && StoredAsked().TakeRefused())
        showStoredRecord();
    // The lines as stored beside the totals worked from them.
    if (written && totals && mode != EditNew)
        FillServiceGrid(Objects[KindAppt].KeyControl, 3);
    if (written && totals)
        basApptService::ShowStoredTotals(*this, *totals, Row(custfld::ApptServices), Row(custfld::ApptServicesTax1),
                                         Row(custfld::ApptServicesTax2), Row(custfld::ApptDiscount),
                                         Row(custfld::ApptSubTotal), Row(custfld::ApptTax1), Row(custfld::ApptTax2),
                                         Row(custfld::ApptTotal));
    return written;
}

namespace {

// The table of each record kind, whose row names the record's customer and pet.
const char* const KindTables[] = {"Customer", "Pet", "PetGroom", "Appointment", "Invoice"};

bool askYesNo(qint32 id)
{
    return zx::MsgBox(quorvel::GetResourceString(id), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
           == zx::mb::Yes;
}

}  // namespace

frmMasterChildren::OwnerRead frmMasterChildren::readOwner(int iKind, const QString& key)
{
    namespace sr = quorveldbsql::storedrules;
    OwnerRead o;
    o.key = key;
    bool ok = false;
    const qint64 id = key.trimmed().toLongLong(&ok);
    if (ok && id > 0 && iKind >= 0 && iKind < ListGridCount) {
        const sr::OwnerFlags f = sr::StoredOwnerFlagsOf(QLatin1String(KindTables[iKind]), id);
        o.customer = f.customerInactive ? f.customerId : 0;
        o.pet = f.petDeceased ? f.petId : 0;
        o.inactive = f.customerInactive.value_or(false);
        o.deceased = f.petDeceased.value_or(false);
    }
    return o;
}

frmMasterChildren::OwnerRead frmMasterChildren::shownOwner(int iKind)
{
    if (iKind < 0 || iKind >= ListGridCount || shownKey(iKind) == 0)
        return {};
    const QString& key = Objects[iKind].LoadedKey;
    if (m_owners[iKind].key != key)
        m_owners[iKind] = readOwner(iKind, key);
    return m_owners[iKind];
}

frmMasterChildren::OwnerRead frmMasterChildren::newRecordOwner(int iKind)
{
    if (iKind <= KindCustomer || iKind >= ListGridCount)
        return {};
    const int parent = Objects[iKind].ParentObject;
    if (parent < 0)
        return {};
    FlexGrid* g = grdData[parent];
    const qint64 key = rowKey(g, g->Row());
    if (key <= 0)
        return {};
    OwnerRead o = readOwner(parent, QString::number(key));
    o.key.clear();
    return o;
}

bool frmMasterChildren::askBeforeChange(int iKind, bool customer, bool pet)
{
    const OwnerRead o = shownOwner(iKind);
    if (m_askedAbout != std::make_pair(o.customer, o.pet)) {
        m_asked.clear();
        m_askedAbout = {o.customer, o.pet};
    }
    // The user changing the box itself sees what it says.
    const auto boxChanged = [this](int fieldId) {
        const int i = Row(fieldId);
        return i >= 0 && Fields.at(i).DataChanged;
    };
    namespace sr = quorveldbsql::storedrules;
    if (customer && o.inactive && !m_asked.contains(sr::AskCustomerInactive)
        && !boxChanged(custfld::CustomerInactive)) {
        if (!askYesNo(sr::AskCustomerInactive))
            return false;
        m_asked.insert(sr::AskCustomerInactive);
    }
    if (pet && o.deceased && !m_asked.contains(sr::AskPetDeceased) && !boxChanged(custfld::PetDeceased)) {
        if (!askYesNo(sr::AskPetDeceased))
            return false;
        m_asked.insert(sr::AskPetDeceased);
    }
    return true;
}

quorveldbsql::storedrules::AskedOfShown frmMasterChildren::flagsAsked()
{
    quorveldbsql::storedrules::AskedOfShown asked;
    const OwnerRead o = shownOwner(CurrentKind());
    if (std::make_pair(o.customer, o.pet) == m_askedAbout)
        asked.confirmed = m_asked;
    if (o.customer > 0) {
        asked.seen.insert(QStringLiteral("cstId"), o.customer);
        asked.seen.insert(QStringLiteral("cstIsInactive"), o.inactive);
    }
    if (o.pet > 0) {
        asked.seen.insert(QStringLiteral("petId"), o.pet);
        asked.seen.insert(QStringLiteral("petDeceased"), o.deceased);
    }
    return asked;
}

frmMasterChildren::LineChange::~LineChange()
{
    if (screen.pEditMode() != EditEdit)
        screen.m_asked.clear();
}

bool frmMasterChildren::showGoneRecord(int k)
{
    static const char* const Tables[] = {"Customer", "Pet", nullptr, "Appointment", "Invoice"};
    const QString key = Objects[k].LoadedKey;
    if (key.isEmpty() || k < 0 || k >= int(std::size(Tables)) || !Tables[k]
        || quorveldbsql::storedrules::StillStored(QLatin1String(Tables[k]), key.toLongLong()))
        return false;
    // Deleted at another desk: nothing of it is left to change or view, and
    // its row goes, as after a delete here.
    basFormActions::ResetDataChangedFlags(*this);
    setPDataEntered(false);
    if (pEditMode() != EditView)
        setPEditMode(EditView);
    FlexGrid* g = grdData[k];
    if (selectShownRow(k)) {
        ++m_movingRows;
        basGrid::DeleteGridRow(g);
        --m_movingRows;
    }
    Objects[k].LoadedKey.clear();
    Objects[k].SelectedRow = -1;
    grdData_RowColChange(k);
    setTitle(k, g->TextMatrix(1, 0).isEmpty() ? 0 : g->Rows() - 1, true);
    return true;
}

void frmMasterChildren::showStoredRecord()
{
    const int k = CurrentKind();
    if (showGoneRecord(k)) {
        // The flags below are those of the records still shown.
    } else if (k == KindAppt) {
        showStoredAppt();
    } else if (k == KindInvoice) {
        showStoredInvoice();
    } else {
        const QString key = Objects[k].LoadedKey;
        if (!key.isEmpty() && View(key)) {
            basFormActions::ResetDataChangedFlags(*this);
            setPDataEntered(false);
            if (selectShownRow(k)) {
                ++m_movingRows;
                basGrid::AddCurrentRecordToGrid(grdData[k], GridMap, *this, false);
                --m_movingRows;
            }
        }
    }
    // The boxes show the flags as stored too: the record a kind shows, or
    // the current row of its list when its tab has not shown it yet (its box
    // made now). The next try asks from the flags read with the record.
    const auto keyOf = [this](int kind) -> qint64 {
        bool ok = false;
        const qint64 key = Objects[kind].LoadedKey.toLongLong(&ok);
        if (ok && key > 0)
            return key;
        FlexGrid* g = grdData[kind];
        return g && g->Row() >= 1 && g->Row() < g->Rows() ? g->TextMatrix(g->Row(), 0).toLongLong() : 0;
    };
    const quorveldbsql::storedrules::OwnerFlags stored =
        quorveldbsql::storedrules::StoredOwnerFlags(keyOf(KindCustomer), keyOf(KindPet));
    const std::pair<int, std::optional<bool>> flags[] = {{custfld::CustomerInactive, stored.customerInactive},
                                                         {custfld::PetDeceased, stored.petDeceased}};
    for (const auto& [fieldId, value] : flags) {
        const int i = Row(fieldId);
        QCheckBox* box = i >= 0 ? chkData.value(i, nullptr) : nullptr;
        if (!box || !value)
            continue;
        basFormSetup::LoadingControlsGuard filling;
        box->setCheckState(*value ? Qt::Checked : Qt::Unchecked);
        Fields[i].DataChanged = false;
    }
}

void frmMasterChildren::showStoredAppt()
{
    const QString key = Objects[KindAppt].LoadedKey;
    if (key.isEmpty() || showGoneRecord(KindAppt) || !View(key))
        return;
    FillServiceGrid(Objects[KindAppt].KeyControl, 3);
    basFormActions::ResetDataChangedFlags(*this);
    setPDataEntered(false);
    if (!selectShownRow(KindAppt))
        return;
    ++m_movingRows;
    basGrid::AddCurrentRecordToGrid(grdData[KindAppt], GridMap, *this, false);
    --m_movingRows;
}

qint64 frmMasterChildren::shownKey(int iKind)
{
    const ObjectDef& object = Objects[iKind];
    const QString key = basFormActions::GetFieldValue(*this, object.KeyControl).trimmed();
    // Fields whose read failed, or emptied, show no record whole.
    if (key.isEmpty() || (!object.LoadedKey.isEmpty() && key != object.LoadedKey))
        return 0;
    return key.toLongLong();
}

bool frmMasterChildren::selectShownRow(int iKind)
{
    FlexGrid* g = grdData[iKind];
    const qint64 key = shownKey(iKind);
    if (key == 0)
        return false;
    const int row = rowKey(g, g->Row()) == key ? g->Row() : findRow(g, key, 1);
    if (row < 0)
        return false;
    if (row != g->Row())
        SetGridRow(g, row);
    // The row's record is the one shown: choosing it again shows nothing new.
    Objects[iKind].SelectedRow = row;
    return true;
}

bool frmMasterChildren::takeMissingInvoiceNumber()
{
    const int i = basFormActions::LocateByFieldId(*this, custfld::InvoiceNbr);
    QLineEdit* box = txtData.value(i);
    if (!box || !box->text().trimmed().isEmpty())
        return true;
    const qint64 number = formengine::AppDb().GetNextInvoiceNbr();
    if (number == -1)
        return false;
    basFormSetup::LoadingControlsGuard filling;
    box->setText(QString::number(number));
    SetDataChangedFlag(i, false);
    return true;
}

bool frmMasterChildren::Save()
{
    bool saved = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Save"), 1, [&] {
        const int k = CurrentKind();
        const int mode = pEditMode();
        // Whatever way the change came, nothing is written of a record of an
        // inactive customer or a deceased pet unasked (asked once).
        if (mode == EditEdit && !askBeforeChange(k, true, k == KindPet || k == KindAppt))
            return;
        // The save, and the series it starts, as the user's change: what was
        // asked, for the customer and pet read with the record.
        quorveldbsql::storedrules::UserChange change(flagsAsked());
        if (k == KindCustomer) {
            // Reminders by e-mail need the address.
            QComboBox* method = cboData.value(Row(custfld::ReminderMethod));
            QLineEdit* email = txtData.value(Row(custfld::Email));
            if (method && email && method->currentIndex() >= 0
                && basCombo::ItemId(method, method->currentIndex()) == 1 && email->text().trimmed().isEmpty()) {
                zx::MsgBox(quorvel::GetResourceString(5073), zx::mb::Information, quorvel::ProductName);
                basFormActions::SetControlFocus(*this, Row(custfld::Email), CtlType::Text);
                return;
            }
        }
        // A new invoice is never stored without its number: one whose number
        // could not be taken when it was started takes it now, and without
        // one nothing is stored.
        if (k == KindInvoice && mode == EditNew && !takeMissingInvoiceNumber())
            return;
        int autoNumberFieldId = -1;
        qint64 newKey = 0;
        if (k != KindAppt) {
            if (!basFormActions::DoSave(*this, Objects[k].ViewTable, k, mode, true, autoNumberFieldId, newKey)) {
                if (StoredAsked().TakeRefused())
                    showStoredRecord();
                return;
            }
        } else if (!saveAppointment(mode, autoNumberFieldId, newKey)) {
            return;
        }
        // The pet just entered keeps the vaccination entry made for it.
        if (k == KindPet && mode == EditNew)
            VaccEntryPet = newKey;
        if (mode == EditNew && autoNumberFieldId >= 0) {
            if (QLineEdit* box = txtData.value(basFormActions::LocateByFieldId(*this, autoNumberFieldId))) {
                basFormSetup::LoadingControlsGuard filling;
                box->setText(QString::number(newKey));
            }
        }
        FlexGrid* g = grdData[k];
        // An edited record's own row takes what was saved, whatever row is current.
        if (mode != EditNew)
            selectShownRow(k);
        ++m_movingRows;
        const bool listed = basGrid::AddCurrentRecordToGrid(g, GridMap, *this, mode == EditNew);
        --m_movingRows;
        // The record is stored: a failing step below must not leave the screen
        // in NEW, where the next Save would insert it a second time.
        if (mode == EditNew)
            DefinitionScreen::setPEditMode(EditEdit);
        if (!listed)
            return;
        if (k == KindAppt) {
            if (basMain::bNewRecurringAppt) {
                basMain::CreateNewSeriesAppointments();
                // The series exists now: a later save of this appointment is no new one.
                basMain::bNewRecurringAppt = false;
            }
            if (!basMain::UpdateRecurringAppointments_PostSave(*this, pFormId()))
                return;
            // The grid again, with the appointments the save created or changed.
            basFormSetup::LoadingControlsGuard filling;
            const int row = g->Row();
            FlexGrid* pets = grdData[KindPet];
            GridSearch(KindAppt, pets->TextMatrix(pets->Row(), 0));
            // The bookings a series adds may come above the one saved: the
            // current row is the saved one's, found by its key, not by number.
            if (!selectShownRow(KindAppt))
                SetGridRow(g, row < g->Rows() ? row : 1);
        }
        if (mode == EditNew) {
            int row = g->Rows() - 1;
            if (k == KindAppt) {
                const int found = findRow(g, newKey, 1);
                row = found >= 0 ? found : g->Row();
            }
            SetGridRow(g, row);
            Objects[k].SelectedRow = -1;
            grdData_RowColChange(k);
            setTitle(k, g->TextMatrix(1, 0).isEmpty() ? 0 : g->Rows() - 1, true);
        }
        m_dataEntered = false;
        saved = true;
    });
    return saved;
}

// ---------------------------------------------------------------------------
// View, new, undo

bool frmMasterChildren::View(const QString& sKeyValue)
{
    bool shown = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("View"), 1, [&] {
        const int k = CurrentKind();
        const ObjectDef& object = Objects[k];
        if (k == KindPet && BreedsOfOneType) {
            // Every breed again, so the pet's own is found whatever its type.
            const int breed = Row(custfld::Breed);
            basFormSetup::LoadingControlsGuard filling;
            basFormActions::RefreshCombo(ControlAt(cboData, breed), Fields[breed].ComboId, false);
            BreedsOfOneType = false;
        }
        // The record with its customer's and pet's flags, as one state of the file.
        DbReadSnapshot reads;
        if (!basFormActions::DoView(*this, object.ViewTable, k, object.FieldList, sKeyValue))
            return;
        m_owners[k] = readOwner(k, object.LoadedKey);
        shown = true;
        if (k == KindAppt)
            basMain::ShowSeriesRecurrence(*this, pFormId());
        setPEditMode(EditView);
        if (k == KindPet) {
            LoadPetTypeBreeds();
            CalculatePetAge();
        } else if (k == KindAppt) {
            basMain::bNewRecurringAppt = false;
            EnableAppointmentStatusFields();
            EnableAppointmentRecurringFields();
        }
    });
    return shown;
}

bool frmMasterChildren::NewRecord()
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("NewRecord"), 1, [&] {
        const int k = CurrentKind();
        const ObjectDef& object = Objects[k];
        basFormActions::EnableFields(*this, object.ViewTable, true, false);
        {
            basFormSetup::LoadingControlsGuard filling;
            basFormActions::ClearFields(*this, object.ViewTable);
        }
        basFormActions::ResetDataChangedFlags(*this);
        if (k != KindCustomer && object.ParentObject >= 0) {
            FlexGrid* parent = grdData[object.ParentObject];
            if (QLineEdit* box = txtData.value(object.ParentKeyControl)) {
                basFormSetup::LoadingControlsGuard filling;
                box->setText(parent->TextMatrix(parent->Row(), 0));
            }
            SetDataChangedFlag(object.ParentKeyControl, false);
        }
        if (!basFunctions::SetDefaultValues(*this, k, EditNew, false))
            return;
        const int focus = basFormActions::LocateByFieldId(*this, Tabs[tabData->currentIndex()].FocusFieldId);
        if (focus >= 0)
            basFormActions::SetControlFocus(*this, focus, Fields[focus].ControlType);
        if (k == KindPet) {
            lblPetAge->clear();
            petvaccinations::ClearEntry(*this);
            VaccEntryPet = 0;
            LoadPetPhotoList();
            DisplayPetPhoto();
            basGrid::ResetGrid(grdItems[2]);
            cmdAddVacc->setEnabled(true);
            cmdDeleteVacc->setEnabled(false);
        } else if (k == KindAppt) {
            basMain::bNewRecurringAppt = false;
            QCheckBox* customerReminders = chkData.value(Row(custfld::Reminders));
            QCheckBox* apptReminder = chkData.value(Row(custfld::ApptReminder));
            if (customerReminders && apptReminder) {
                basFormSetup::LoadingControlsGuard filling;
                apptReminder->setCheckState(customerReminders->checkState());
            }
            SetDataChangedFlag(Row(custfld::ApptReminder), false);
            // The default status was set quietly: its fields follow it here.
            EnableAppointmentStatusFields();
            EnableAppointmentRecurringFields();
            basGrid::ResetGrid(grdItems[3]);
            cmdAddService->setEnabled(true);
            cmdDeleteService->setEnabled(false);
        } else if (k == KindInvoice) {
            const qint64 number = formengine::AppDb().GetNextInvoiceNbr();
            if (number == -1)
                return;
            // The number goes into the invoice-number field; the key is the
            // database's own.
            const int i = basFormActions::LocateByFieldId(*this, custfld::InvoiceNbr);
            if (QLineEdit* box = txtData.value(i)) {
                basFormSetup::LoadingControlsGuard filling;
                box->setText(QString::number(number));
                SetDataChangedFlag(i, false);
            }
            for (int n = 0; n < 2; ++n) {
                basGrid::ResetGrid(grdItems[n]);
                cmdAddInvoiceItem[n]->setEnabled(true);
                if (cmdDeleteInvoiceItem[n])
                    cmdDeleteInvoiceItem[n]->setEnabled(false);
            }
            cmdPrintInvoice->setEnabled(false);
            cmdPreviewInvoice->setEnabled(false);
            // Products are chosen as on a saved invoice; Add saves it first.
            EnableProductEntry(true);
        }
        done = true;
    });
    showStatus(8000);
    return done;
}

bool frmMasterChildren::Undo()
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Undo"), 1, [&] {
        const int k = CurrentKind();
        ObjectDef& object = Objects[k];
        {
            basFormSetup::LoadingControlsGuard filling;
            basFormActions::ClearFields(*this, object.ViewTable);
        }
        basFormActions::ResetDataChangedFlags(*this);
        FlexGrid* g = grdData[k];
        g->setEnabled(true);
        const bool listed = g->Rows() >= 2 && object.SelectedRow >= 0 && !g->TextMatrix(1, 0).isEmpty();
        const qint64 key = listed ? rowKey(g, int(object.SelectedRow)) : 0;
        if (key > 0 && !basFormActions::RecordExists(*this, object, key)) {
            // Another desk deleted the record: there is nothing to go back to.
            object.SelectedRow = -1;
            m_dataEntered = false;
            done = PrepareForSearch();
            return;
        }
        if (listed) {
            SetGridRow(g, int(object.SelectedRow));
            object.SelectedRow = -1;
            grdData_RowColChange(k);
        } else {
            // No record is left: its panels are emptied with it.
            setPEditMode(EditSearch);
        }
        m_dataEntered = false;
        done = true;
    });
    showStatus(8000);
    return done;
}

void frmMasterChildren::dropDeclinedChange()
{
    m_declined = true;
    // Only what this action of the user does is dropped unasked.
    QTimer::singleShot(0, this, [this] { m_declined = false; });
    m_dataEntered = false;
    if (m_puttingBack)
        return;
    const QScopedValueRollback putting(m_puttingBack, true);
    // In VIEW the fields show the record as stored: shown again, every kind
    // of field is as before the key, click, paste or choice, and what else
    // the change set off follows it back.
    const QString key = Objects[CurrentKind()].LoadedKey;
    if (!key.isEmpty())
        View(key);
    basFormActions::ResetDataChangedFlags(*this);
    m_dataEntered = false;
}

void frmMasterChildren::setPDataEntered(bool entered)
{
    m_dataEntered = entered && !(m_declined && pEditMode() == EditView);
}

// ---------------------------------------------------------------------------
// Delete

bool frmMasterChildren::Delete()
{
    zx::BusyPointer busy;
    showStatus(8012);
    bool deleted = false;
    const int k = CurrentKind();
    FlexGrid* g = grdData[k];
    basFormSetup::Trap(pObjectName(), QStringLiteral("Delete"), 1, [&] {
        ObjectDef& object = Objects[k];
        // The record the tab shows is deleted, never another row the list
        // happens to have current.
        const qint64 key = shownKey(k);
        if (key == 0)
            return;
        const bool listed = selectShownRow(k);
        if (k == KindAppt) {
            // The combo answers at once; the stored status decides at the delete.
            QComboBox* status = cboData.value(Row(custfld::ApptStatus));
            if (!status || status->currentIndex() < 0 || basCombo::ItemId(status, status->currentIndex()) != 1) {
                exclaim(quorvel::GetResourceString(1225));
                return;
            }
        } else if (k == KindInvoice) {
            QCheckBox* printed = chkData.value(Row(custfld::InvoicePrinted));
            if (printed && printed->checkState() == Qt::Checked) {
                exclaim(quorvel::GetResourceString(1271));
                return;
            }
        }
        // An invoice's lines are counted by its delete, as stored then.
        if (k != KindInvoice && basFormActions::RefusedForDependentRecords(object, key))
            return;
        g->setCursor(Qt::WaitCursor);
        if (k == KindAppt) {
            bool gone = false;
            try {
                gone = formengine::AppDb().DeleteAppt(key, true);
            } catch (const std::exception& e) {
                // Completed, cancelled or missed at another desk meanwhile.
                if (!formengine::ShowStoredRefusal(e, [this] { showStoredAppt(); }))
                    throw;
                return;
            }
            if (!gone)
                return;
            Objects[KindPet].SelectedRow = -1;
            grdData_RowColChange(KindPet);
            deleted = true;
            return;
        }
        // A customer or a pet goes with what belongs to it, in one step: nothing
        // is left that the book cannot show but its overlap check still counts.
        bool gone = false;
        try {
            gone = k == KindCustomer ? formengine::AppDb().DeleteCustomer(key)
                   : k == KindPet    ? formengine::AppDb().DeletePet(key)
                                     : basFormActions::DeleteObjectRecord(*this, object, key);
        } catch (const std::exception& e) {
            // Printed at another desk since the tab read it: said as the tab
            // says it, and the invoice shown as stored.
            if (!formengine::ShowStoredRefusal(e, [this, k] {
                    if (k == KindInvoice)
                        showStoredInvoice();
                }))
                throw;
            return;
        }
        if (!gone)
            return;
        if (listed) {
            ++m_movingRows;
            basGrid::DeleteGridRow(g);
            --m_movingRows;
        }
        object.SelectedRow = -1;
        grdData_RowColChange(k);
        setTitle(k, g->TextMatrix(1, 0).isEmpty() ? 0 : g->Rows() - 1, true);
        deleted = true;
    });
    g->unsetCursor();
    showStatus(8000);
    return deleted;
}

// ---------------------------------------------------------------------------
// Print

bool frmMasterChildren::PrintReport(int iPrintType, bool bShowPrintDialog)
{
    bool ran = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PrintReport"), 1, [&] {
        if (cboReports->currentIndex() < 0)
            zx::Raise(381, QStringLiteral("Invalid property array index"), quorvel::ProductName);
        ran = basFormActions::PrintFormReport(*this, cboReports->currentData().toLongLong(), iPrintType,
                                              bShowPrintDialog, false, CurrentKind());
    });
    return ran;
}

// ---------------------------------------------------------------------------
// The calendar's ways in

void frmMasterChildren::searchByKey(int iKind, qint64 lKey)
{
    const int key = Objects[iKind].KeyControl;
    // The key alone finds the record: what was typed or shown before is no
    // criterion of this search.
    {
        basFormSetup::LoadingControlsGuard filling;
        for (int k = 0; k < Objects.size() && k < ListGridCount; ++k)
            basFormActions::ClearFields(*this, Objects[k].ViewTable);
    }
    basFormActions::ResetDataChangedFlags(*this);
    // A record asked for by its key is found whatever the Inactive and Deceased
    // boxes say: they are set to show its customer and its pet.
    {
        const int inactive = Row(custfld::CustomerInactive);
        const int deceased = Row(custfld::PetDeceased);
        DbField r;
        r.TableName = Objects[iKind].ViewTable;
        r.FieldName = Fields.at(key).FieldName;
        r.DataType = DataTypeCode(Fields.at(key).DataType);
        r.FieldValue = QString::number(lKey);
        QStringList columns{Fields.at(inactive).FieldName};
        if (iKind != KindCustomer)
            columns << Fields.at(deceased).FieldName;
        zx::Recordset rs = formengine::GenericDb().GenericSearch(columns.join(QStringLiteral(", ")), QString(),
                                                                 Objects[iKind].ViewTable, DbFields{r});
        if (!rs.eof()) {
            const auto tick = [](QCheckBox* box, const QVariant& flag) {
                if (box)
                    box->setChecked(zx::DbValue::ToBool(flag));
            };
            tick(chkGridFilter[KindCustomer], rs.value(0));
            if (iKind != KindCustomer)
                tick(chkGridFilter[KindPet], rs.value(1));
        }
        rs.close();
    }
    {
        basFormSetup::LoadingControlsGuard filling;
        ControlAt(txtData, key)->setText(QString::number(lKey));
    }
    SetDataChangedFlag(key, false);
    // A search by the key alone: what was typed before is no unsaved input.
    if (Search(false))
        m_dataEntered = false;
}

bool frmMasterChildren::ApptIdSearch(qint64 lPetId, qint64 lApptId)
{
    bool found = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("ApptIdSearch"), 1, [&] {
        searchByKey(KindAppt, lApptId);
        FlexGrid* pets = grdData[KindPet];
        if (pets->TextMatrix(1, 0).isEmpty()) {
            exclaim(quorvel::GetResourceString(5095));
            return;
        }
        if (rowKey(pets, 1) != lPetId) {
            const int r = findRow(pets, lPetId, 2);
            if (r >= 0) {
                SetGridRow(pets, r);
                Objects[KindPet].SelectedRow = 1;
                grdData_RowColChange(KindPet);
            }
        }
        FlexGrid* appts = grdData[KindAppt];
        const int r = findRow(appts, lApptId, 1);
        if (r >= 0) {
            SetGridRow(appts, r);
            Objects[KindAppt].SelectedRow = -1;
            SelectTab(Objects[KindAppt].DefaultTab);
            grdData_RowColChange(KindAppt);
        }
        Objects[KindCustomer].RefreshPending = true;
        found = true;
    });
    return found;
}

bool frmMasterChildren::PetIdSearch(qint64 lPetId)
{
    bool found = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PetIdSearch"), 1, [&] {
        searchByKey(KindPet, lPetId);
        FlexGrid* pets = grdData[KindPet];
        // The pet is gone: nothing to show.
        if (pets->TextMatrix(1, 0).isEmpty())
            return;
        if (rowKey(pets, 1) != lPetId) {
            const int r = findRow(pets, lPetId, 2);
            if (r >= 0)
                SetGridRow(pets, r);
        }
        Objects[KindPet].SelectedRow = -1;
        grdData_RowColChange(KindPet);
        FillPetVaccGrid();
        found = true;
    });
    return found;
}
