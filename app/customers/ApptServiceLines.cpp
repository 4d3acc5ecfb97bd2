// The appointment tab's service lines: the services panel's routines
// (basApptService, shared with the appointment dialog) with the customer
// screen's own rules before a change (inactive customer, deceased pet, an
// appointment already invoiced). Each add or remove stores the line at once,
// recomputes the appointment's costs and saves the appointment.
#include "frmMasterChildren.h"
#include "StoredRules.h"
#include "StoredRefusal.h"

#include "AppDbSql.h"
#include "CustomerFormRules.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "basApptService.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QPushButton>

namespace {

constexpr int ServicesGrid = 3;
enum ServiceCol { ColLineId = 0, ColServiceId = 1 };

bool confirm(qint32 id)
{
    return zx::prompter().Message(quorvel::GetResourceString(id), zx::mb::YesNo | zx::mb::Question,
                                  quorvel::ProductName)
           == zx::mb::Yes;
}

void inform(qint32 id)
{
    zx::prompter().Message(quorvel::GetResourceString(id), zx::mb::Information, quorvel::ProductName);
}

qint64 apptKey(frmMasterChildren& screen)
{
    bool ok = false;
    const qint64 key =
        basFormActions::GetFieldValue(screen, screen.Objects[frmMasterChildren::KindAppt].KeyControl).trimmed().toLongLong(&ok);
    if (!ok)
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return key;
}

}  // namespace

void frmMasterChildren::FillServiceGrid(int iKeyIndex, int iGridIndex)
{
    basApptService::FillServiceGrid(*this, iKeyIndex, iGridIndex);
}

void frmMasterChildren::cmdAddService_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdAddService Click"), 1, [&] {
        if (pEditMode() == EditNew) {
            formengine::services().DoFormAction(QStringLiteral("Save"), QString());
            if (pEditMode() == EditNew)
                return;
        }
        if (basFormActions::GetFieldValue(*this, Objects[KindAppt].KeyControl).trimmed().isEmpty()) {
            inform(5082);
            return;
        }
        // 5031 and 5029 for the booking's own customer and pet, asked once
        // for the line, the totals and the save that follow.
        const LineChange change(*this);
        if (!askBeforeChange(KindAppt, true, true) || !storedApptOpenToChange())
            return;
        if (cboService->currentIndex() < 0) {
            inform(5084);
            cboService->setFocus();
            return;
        }
        const qint64 apptId = apptKey(*this);
        zx::Currency tax1, tax2;
        // A failure is raised; any total (a credit of -1.00 too) is the services'.
        // Sums beyond money are refused with nothing stored, and said plainly.
        std::optional<zx::Currency> total;
        try {
            // What was asked, for the booking's customer and pet as read; the
            // rows as stored decide.
            quorveldbsql::storedrules::UserChange asked(flagsAsked());
            total = basApptService::AddChosenService(*this, apptId, tax1, tax2, [this] { showStoredRecord(); });
        } catch (const std::exception& e) {
            if (basApptService::RefusedAmountBeyondMoney(e))
                return;
            if (formengine::ShowStoredRefusal(e, [this] { showStoredRecord(); }))
                return;
            throw;
        }
        if (!total)
            return;
        writeServiceCosts(*total, tax1, tax2);
        basApptService::ShowServiceLines(*this, apptId, ServicesGrid, [this] { grdItems_RowColChange(ServicesGrid); });
        if (Save())
            setPEditMode(EditView);
    });
}

void frmMasterChildren::cmdDeleteService_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdDeleteService Click"), 1, [&] {
        // Criteria are no appointment: there is no line to remove.
        if (pEditMode() == EditSearch)
            return;
        const LineChange change(*this);
        if (!askBeforeChange(KindAppt, true, true) || !storedApptOpenToChange())
            return;
        if (!confirm(5086))
            return;
        FlexGrid* g = grdItems[ServicesGrid];
        const int row = g->Row();
        bool ok = false, okService = false;
        const qint64 lineId = g->TextMatrix(row, ColLineId).toLongLong(&ok);
        const qint64 serviceId = g->TextMatrix(row, ColServiceId).toLongLong(&okService);
        if (!ok || !okService)
            zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
        zx::Currency tax1, tax2;
        zx::Currency total;
        try {
            quorveldbsql::storedrules::UserChange asked(flagsAsked());
            total = formengine::AppDb().RemoveServiceFromAppt(lineId, serviceId, apptKey(*this), tax1, tax2);
        } catch (const std::exception& e) {
            if (basApptService::RefusedAmountBeyondMoney(e))
                return;
            if (formengine::ShowStoredRefusal(e, [this] { showStoredRecord(); }))
                return;
            throw;
        }
        writeServiceCosts(total, tax1, tax2);
        basApptService::DropServiceLine(*this, ServicesGrid, [this] { grdItems_RowColChange(ServicesGrid); });
        if (Save())
            setPEditMode(EditView);
    });
}

bool frmMasterChildren::storedApptOpenToChange()
{
    // Its invoice as stored, not as the tab read it: 5050, shown as stored.
    const qint64 key =
        basFormActions::GetFieldValue(*this, Objects[KindAppt].KeyControl).trimmed().toLongLong();
    if (basApptService::StoredApptOpenToChange(key))
        return true;
    showStoredAppt();
    return false;
}

void frmMasterChildren::writeServiceCosts(zx::Currency total, zx::Currency tax1, zx::Currency tax2)
{
    basApptService::WriteServiceSums(*this, Row(custfld::ApptServices), Row(custfld::ApptServicesTax1),
                                     Row(custfld::ApptServicesTax2), total, tax1, tax2);
    basApptService::CalculateTotalCost(*this, Row(custfld::ApptServices), Row(custfld::ApptServicesTax1),
                                       Row(custfld::ApptServicesTax2), Row(custfld::ApptDiscount),
                                       Row(custfld::ApptSubTotal), Row(custfld::ApptTax1), Row(custfld::ApptTax2),
                                       Row(custfld::ApptTotal));
}
