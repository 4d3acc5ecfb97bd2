#pragma once
// The rules of the record kinds the list-and-detail screen shows: employees (3),
// products (5), letters (9), services (10) and alert types (16). The screen
// knows none of them; at fixed points it calls one of these hooks with its form
// id, and the hook enables, hides, captions or locks other fields, fills a list
// or refuses the action. A hook returns true for every form id and field it does
// not concern; it reports its own errors (module "basMain", may continue) and
// then returns false, which stops the screen's action.
#include <QString>

#include "DbField.h"

class DefinitionScreen;

namespace basMain {

// The field id of the letters screen's text box or memo that last had the
// focus: where the insert-parameter button puts its "<<parameter>>".
int& giFocusFieldId();

bool BasicForm_FormLoad(DefinitionScreen& screen, int iFormId);
// The configuration saved while the screen is open: the charge-tax boxes of
// products and services follow the taxes now in use.
bool BasicForm_SystemConfigChanged(DefinitionScreen& screen, int iFormId);
bool BasicForm_chkDataClick(DefinitionScreen& screen, int iFormId, int iIndex);
// The rule's own fills run under the filling guard (LoadingControlsGuard).
bool BasicForm_cboDataClick(DefinitionScreen& screen, int iFormId, int iIndex);
bool BasicForm_cboDataGotFocus(DefinitionScreen& screen, int iFormId, int iIndex);
bool BasicForm_cboDataLostFocus(DefinitionScreen& screen, int iFormId, int iIndex, bool bAdded);
bool BasicForm_txtDataChange(DefinitionScreen& screen, int iFormId, int iIndex);
bool BasicForm_txtDataGotFocus(DefinitionScreen& screen, int iFormId, int iIndex);
bool BasicForm_memDataGotFocus(DefinitionScreen& screen, int iFormId, int iIndex);
// Before the key filter of the field's data type; bHandled set means the key
// is dealt with (iKeyAscii 0 drops it).
bool BasicForm_txtDataKeyPress(DefinitionScreen& screen, int iFormId, int iFieldId, int& iKeyAscii, bool& bHandled);
// After a record was read into the controls; true lets the screen go to VIEW.
bool BasicForm_View(DefinitionScreen& screen, int iFormId, const QString& sKeyValue, const QString& sTableName);
// Before a record is deleted; false cancels the delete.
bool BasicForm_Delete(DefinitionScreen& screen, int iFormId, const QString& sKeyValue);
// After the screen packed its search criteria, before the search runs; false
// cancels the search.
bool BasicForm_PreSearch(DefinitionScreen& screen, int iFormId, const QString& sTableName, DbFields& colSearch,
                         bool bListFilter);

}  // namespace basMain
