#include "BasicFormRules.h"

#include "DefinitionScreen.h"

// The record kinds' rules come here; until a record kind has rules its screen
// runs with none.
namespace basMain {

int& giFocusFieldId()
{
    static int id = 0;
    return id;
}

bool BasicForm_FormLoad(DefinitionScreen&, int) { return true; }
bool BasicForm_chkDataClick(DefinitionScreen&, int, int) { return true; }
bool BasicForm_cboDataClick(DefinitionScreen&, int, int) { return true; }
bool BasicForm_cboDataGotFocus(DefinitionScreen&, int, int) { return true; }
bool BasicForm_cboDataLostFocus(DefinitionScreen&, int, int, bool) { return true; }
bool BasicForm_txtDataChange(DefinitionScreen&, int, int) { return true; }
bool BasicForm_txtDataGotFocus(DefinitionScreen&, int, int) { return true; }
bool BasicForm_memDataGotFocus(DefinitionScreen&, int, int) { return true; }
bool BasicForm_txtDataKeyPress(DefinitionScreen&, int, int, int&, bool&) { return true; }
bool BasicForm_View(DefinitionScreen&, int, const QString&, const QString&) { return true; }
bool BasicForm_Delete(DefinitionScreen&, int, const QString&) { return true; }
bool BasicForm_PreSearch(DefinitionScreen&, int, const QString&, DbFields&, bool) { return true; }

}  // namespace basMain
