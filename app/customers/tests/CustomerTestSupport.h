#pragma once
// What the customers screen's tests share.
#include "frmMasterChildren.h"

namespace customertest {

// A customers screen made as LoadForm makes it, 1000 x 700; the caller
// checks that it loaded, then shows it and sets its mode.
inline frmMasterChildren* MakeCustomerScreen(bool& loaded)
{
    auto* form = new frmMasterChildren;
    form->setPFormId(1);
    form->setPInstance(1);
    form->resize(1000, 700);
    loaded = form->Load();
    return form;
}

}  // namespace customertest
