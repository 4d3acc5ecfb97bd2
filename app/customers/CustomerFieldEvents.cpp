// The customers screen's field events: the events every record screen shares
// (DefinitionScreen::WireFieldEvents) with this screen's rules at their fixed
// points: the city that fills and learns the address, the breeds of the pet
// type, the groom alert's label, the appointment's status and recurrence
// fields, its costs after the discount, and the pet's age.
#include "frmMasterChildren.h"

#include "CityLearning.h"
#include "Common.h"
#include "CustomerFormRules.h"
#include "EngineServices.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "basApptService.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace {

// The customer's address fields in the edition's layout.
basMain::AddressFields customerAddress(qint64* newCityId)
{
    if (basMain::UsesStateCombo(formengine::Session().sEdition))
        return {custfld::City, custfld::State, custfld::ZipOrRegion, newCityId};
    return {custfld::City, custfld::Postcode, custfld::ZipOrRegion, newCityId};
}

}  // namespace

void frmMasterChildren::wireFieldRules()
{
    connect(this, &DefinitionScreen::FieldEdited, this, [this](int i) { fieldEdited(i); });
    wireFieldControls(0);
}

void frmMasterChildren::wireFieldControls(int from)
{
    WireFieldEvents(from);
    WireFieldButtons(from);
    for (auto it = std::as_const(cboData).lowerBound(from); it != cboData.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &QComboBox::currentIndexChanged, this, [this, i] { cboDataClick(i); });
    }
    // The age follows the birth date the user gives once it is taken, not
    // each key typed.
    for (auto it = std::as_const(dteData).lowerBound(from); it != dteData.cend(); ++it) {
        const int i = it.key();
        if (Fields[i].FieldId == custfld::PetBorn)
            connect(it.value(), &NullableDateTimeEdit::valueTaken, this, [this] {
                if (!basFormSetup::bLoadingControls())
                    CalculatePetAge();
            });
    }
    for (auto it = std::as_const(chkData).lowerBound(from); it != chkData.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &QCheckBox::stateChanged, this, [this, i] { chkDataClick(i); });
    }
    // A record that carries a tax shows it, whatever the taxes in use: its
    // figures must add up to its total.
    for (int id : {custfld::ApptServicesTax1, custfld::ApptTax1, custfld::InvoiceTax1, custfld::ApptServicesTax2,
                   custfld::ApptTax2, custfld::InvoiceTax2}) {
        const int i = basFormActions::LocateByFieldId(*this, id);
        if (i < from)
            continue;
        if (QLineEdit* box = txtData.made(i))
            connect(box, &QLineEdit::textChanged, this, [this, id] {
                const int kind = id == custfld::InvoiceTax1 || id == custfld::InvoiceTax2 ? KindInvoice : KindAppt;
                if (!m_built || CurrentKind() != kind)
                    return;
                showCarriedTax(kind, id == custfld::ApptServicesTax1 || id == custfld::ApptTax1 || id == custfld::InvoiceTax1 ? 1 : 2);
            });
    }
}

bool frmMasterChildren::KeyTyped(int i)
{
    if (i < 0 || i >= Fields.size())
        return true;
    if (!Fields[i].IsReadOnly && pEditMode() == EditView) {
        setPEditMode(EditEdit);
        // Refused (an inactive customer, a deceased pet): the key is dropped.
        if (pEditMode() != EditEdit)
            return false;
    }
    Fields[i].DataChanged = true;
    return true;
}

bool frmMasterChildren::CboLostFocusRule(int i, bool bAdded)
{
    if (i >= 0 && i < Fields.size() && Fields[i].FieldId == custfld::City)
        return basMain::CityCombo_LostFocus(*this, i, bAdded, customerAddress(&ChosenCityId),
                                            QStringLiteral("cboData LostFocus"));
    // A value added to another list ends the learning of a new city.
    if (bAdded)
        ChosenCityId = -1;
    return true;
}

// The program's own selections run these rules too (a pet shown picks its
// type's breeds), except the city's, which fills the address only for the user.
void frmMasterChildren::cboDataClick(int i)
{
    if (!m_built || i >= Fields.size())
        return;
    const int fieldId = Fields[i].FieldId;
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboData Click - %1").arg(i), 1, [&] {
        QComboBox* cbo = cboData.value(i);
        if (cbo->currentIndex() < 0)
            return;
        switch (fieldId) {
        case custfld::State:
            // A new city learns the state only once the change is accepted:
            // in VIEW it is asked about (5031) before anything is written.
            if (!basFormSetup::bLoadingControls() && pEditMode() == EditView) {
                SetDataChangedFlag(i, true);
                if (pEditMode() == EditView)
                    return;
            }
            [[fallthrough]];
        case custfld::City:
            basMain::CityCombo_Click(*this, i, customerAddress(&ChosenCityId), QStringLiteral("cboData Click"));
            break;
        case custfld::PetType: LoadPetTypeBreeds(); break;
        case custfld::ApptStatus: EnableAppointmentStatusFields(); break;
        default: break;
        }
    });
}

void frmMasterChildren::LoadPetTypeBreeds()
{
    QComboBox* type = ControlAt(cboData, Row(custfld::PetType));
    if (type->currentIndex() < 0)
        return;
    QComboBox* breed = ControlAt(cboData, Row(custfld::Breed));
    const qint64 chosen = breed->currentIndex() < 0 ? 0 : basCombo::ItemId(breed, breed->currentIndex());
    basFormSetup::LoadingControlsGuard filling;
    BreedsOfOneType = true;
    if (basCombo::LoadComboValues(breed, QStringLiteral("g_SelectListValuesBySubset"), true, QVariant(9),
                                  QVariant(basCombo::ItemId(type, type->currentIndex())))) {
        breed->setCurrentIndex(-1);
        if (chosen > 0)
            Common().FindListItemFromId(breed, QString::number(chosen), false);
    }
}

void frmMasterChildren::chkDataClick(int i)
{
    if (!m_built || i >= Fields.size())
        return;
    const int fieldId = Fields[i].FieldId;
    basFormSetup::Trap(pObjectName(), QStringLiteral("chkData Click"), 1, [&] {
        if (fieldId == custfld::GroomAlert) {
            // A pet with a groom alert has it in large red letters.
            QLabel* label = lblData.value(i);
            if (!label)
                return;
            if (!label->property("PlainFont").isValid())
                label->setProperty("PlainFont", label->font());
            const bool on = ControlAt(chkData, i)->checkState() == Qt::Checked;
            QFont f = label->property("PlainFont").value<QFont>();
            if (on) {
                f.setPointSize(10);
                f.setBold(true);
            }
            label->setFont(f);
            label->adjustSize();
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, on ? QColor(255, 0, 0) : QColor(0, 0, 0));
            label->setPalette(p);
        } else if (fieldId == custfld::ApptRecurring) {
            EnableAppointmentRecurringFields();
        }
    });
}

void frmMasterChildren::fieldEdited(int i)
{
    if (basFormSetup::bLoadingControls() || i < 0 || i >= Fields.size())
        return;
    const CtlType type = Fields[i].ControlType;
    if (type == CtlType::Text) {
        txtDataChange(i);
        return;
    }
    basFormSetup::Trap(pObjectName(), QStringLiteral("Field Change"), 1, [&] {
        SetDataChangedFlag(i, true);
        if (pEditMode() != EditSearch)
            setPDataEntered(true);
    });
}

void frmMasterChildren::txtDataChange(int i)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("txtData Change"), 1, [&] {
        SetDataChangedFlag(i, true);
        // A new record's typed text counts as unsaved input, so closing asks.
        if (pEditMode() == EditNew)
            m_dataEntered = true;
        switch (Fields[i].FieldId) {
        case custfld::Postcode:
        case custfld::ZipOrRegion:
            // Still in VIEW, the change was declined and the box shows the
            // stored text again: the city learns nothing from it.
            if (pEditMode() != EditView)
                basMain::CityText_Change(*this, i, customerAddress(&ChosenCityId), QStringLiteral("txtData Change"));
            break;
        case custfld::ApptDiscount:
            basApptService::CalculateTotalCost(*this, Row(custfld::ApptServices), Row(custfld::ApptServicesTax1),
                                               Row(custfld::ApptServicesTax2), Row(custfld::ApptDiscount),
                                               Row(custfld::ApptSubTotal), Row(custfld::ApptTax1),
                                               Row(custfld::ApptTax2), Row(custfld::ApptTotal));
            break;
        default: break;
        }
    });
}
