#pragma once
// The rules of the two typed-list screens: the data lists (2), whose list-type
// combo (field 20) decides which fields a value shows and saves, and the
// business contacts (6), whose address learns a city's state and postcode. The
// screen calls these at fixed points with its form id. A hook returns true for
// every form id and field it does not concern; it reports its own errors
// (module "basMain", may continue) and then returns false.
#include <QtGlobal>

class DefinitionScreen;
class QComboBox;

namespace basMain {

// The starting list type when none was asked for: the cities on the data lists,
// the first type elsewhere; chosen as the user would choose it (the combo's
// activation runs the screen's search).
bool DataListsForm_FormLoad(DefinitionScreen& screen, int iFormId, QComboBox* cboListType);
// After the screen handled a combo click; lListType is the chosen type when the
// list-type combo itself was clicked, else 0. Data lists: the fields of that
// type show, the others hide. Business contacts: the city rules.
bool DataListsForm_cboDataClick(DefinitionScreen& screen, int iFormId, int iIndex, qint64 lListType);
// Last step of a new record on the data lists: the fields of other list types
// are not saved with it, whatever their defaults.
bool DataListsForm_NewRecord(DefinitionScreen& screen, int iFormId);
// Business contacts only: the city rules.
bool DataListsForm_cboDataLostFocus(DefinitionScreen& screen, int iFormId, int iIndex, bool bAdded);
bool DataListsForm_txtDataChange(DefinitionScreen& screen, int iFormId, int iIndex);

}  // namespace basMain
