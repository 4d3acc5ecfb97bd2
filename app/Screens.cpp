#include "Screens.h"

#include "basMain.h"
#include "frmOptions.h"

// One place that shows which form ids the program has screens for. A form id
// not registered here answers "not part of this version" from LoadForm.
void RegisterScreens()
{
    // The system configuration (11) and the personal options (12).
    basMain::RegisterOptionsDialog(&frmOptions::ShowOptionsDialog);
}
