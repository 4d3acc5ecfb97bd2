#include "Screens.h"

#include "SharedRules.h"
#include "basFunctions.h"
#include "basMain.h"

// One place that shows which form ids the program has screens for. A form id
// not registered here answers "not part of this version" from LoadForm.
void RegisterScreens()
{
    basFunctions::SetAppSpecificDefaultValueHook(&basMain::SetAppSpecificDefaultValue);
}
