#include "CustomerFormRules.h"

#include "Prompter.h"
#include "QuorvelStrings.h"
#include "basFormActions.h"
#include "frmMasterChildren.h"

namespace basMain {

namespace {

void refuse(qint32 id)
{
    zx::MsgBox(quorvel::GetResourceString(id), zx::mb::Information, quorvel::ProductName);
}

}  // namespace

bool MasterChildrenForm_EditModeRules(frmMasterChildren& screen, int iEditMode, int iKind)
{
    using K = frmMasterChildren;
    // The flags are those of the record's own customer and pet, as read with
    // it: a tab's box may show another pet, or none.
    if (iEditMode == EditEdit)
        return screen.askBeforeChange(iKind, true, iKind == K::KindPet || iKind == K::KindAppt);
    if (iEditMode != EditNew || (iKind != K::KindPet && iKind != K::KindAppt && iKind != K::KindInvoice))
        return true;
    const K::OwnerRead owner = screen.newRecordOwner(iKind);
    if (owner.inactive) {
        refuse(5032);
        return false;
    }
    if (owner.deceased && iKind == K::KindAppt) {
        refuse(5030);
        return false;
    }
    return true;
}

}  // namespace basMain
