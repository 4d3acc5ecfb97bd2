#include "CustomerFormRules.h"

#include "Prompter.h"
#include "QuorvelStrings.h"
#include "basFormActions.h"
#include "frmMasterChildren.h"

#include <QCheckBox>

namespace basMain {

namespace {

// A tick box of the screen that is ticked, and whether the user changed it.
struct Flag {
    bool ticked = false;
    bool changed = false;
};

Flag flagOf(const frmMasterChildren& screen, int iFieldId)
{
    const int i = screen.Row(iFieldId);
    // A box still to be made shows no record yet: nothing is ticked.
    QCheckBox* box = i >= 0 ? screen.chkData.made(i) : nullptr;
    if (!box)
        return {};
    return {box->checkState() == Qt::Checked, screen.Fields.at(i).DataChanged};
}

bool ask(qint32 id)
{
    return zx::MsgBox(quorvel::GetResourceString(id), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
           == zx::mb::Yes;
}

void refuse(qint32 id)
{
    zx::MsgBox(quorvel::GetResourceString(id), zx::mb::Information, quorvel::ProductName);
}

}  // namespace

bool MasterChildrenForm_EditModeRules(frmMasterChildren& screen, int iEditMode, int iKind)
{
    using K = frmMasterChildren;
    const Flag inactive = flagOf(screen, custfld::CustomerInactive);
    const Flag deceased = flagOf(screen, custfld::PetDeceased);
    if (iEditMode == EditEdit && inactive.ticked && !inactive.changed && !ask(5031))
        return false;
    if (iEditMode == EditNew && inactive.ticked
        && (iKind == K::KindPet || iKind == K::KindAppt || iKind == K::KindInvoice)) {
        refuse(5032);
        return false;
    }
    if (iEditMode == EditEdit && deceased.ticked && (iKind == K::KindPet || iKind == K::KindAppt)
        && !deceased.changed && !ask(5029))
        return false;
    if (iEditMode == EditNew && deceased.ticked && iKind == K::KindAppt) {
        refuse(5030);
        return false;
    }
    return true;
}

}  // namespace basMain
