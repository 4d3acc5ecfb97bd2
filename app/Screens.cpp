#include "Screens.h"

#include "PrintedLetters.h"
#include "SharedRules.h"
#include "basFunctions.h"
#include "basMain.h"
#include "frmAlerts.h"
#include "frmBasic.h"
#include "frmDataLists.h"
#include "frmMasterChildren.h"
#include "frmOptions.h"

// One place that shows which form ids the program has screens for. A form id
// not registered here answers "not part of this version" from LoadForm.
void RegisterScreens()
{
    basFunctions::SetAppSpecificDefaultValueHook(&basMain::SetAppSpecificDefaultValue);
    // Employees, products, letters, services and alert types: the list-and-detail screen.
    for (int formId : {3, 5, 9, 10, 16})
        basMain::RegisterScreen(formId, [] { return new frmBasic; });
    // Customers and pets: the master screen with its cascade of kinds.
    basMain::RegisterScreen(1, [] { return new frmMasterChildren; });
    // Data lists and business contacts: the typed-list screen.
    for (int formId : {2, 6})
        basMain::RegisterScreen(formId, [] { return new frmDataLists; });
    // The system configuration (11) and the personal options (12).
    basMain::RegisterOptionsDialog(&frmOptions::ShowOptionsDialog);
    // The alerts screen; the letters screen's sample letter prints merged.
    basMain::RegisterScreen(frmAlerts::FormId, [] { return new frmAlerts; });
    frmBasic::SetPrintReportRule(&basMain::BasicForm_PrintReport);
}
