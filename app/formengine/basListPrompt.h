#pragma once
// Combos kept in step with their lists, a typed value that is not in a list,
// and preset values carried from one screen to another.
//
// A preset string (ParseString) is "~" field id "~" value, pair after pair:
// "~30~25/12/2003~40~9:30:00 AM" presets field 30 with a date and field 40 with
// a time. Values are never empty and never hold "~".
//
// Errors are reported with module "basFormActions".
#include <QString>

class DefinitionScreen;
class QComboBox;

namespace basFormActions {

// Reloads the combo from combo list iComboListId and selects again what was
// selected: by its id (bKeepById) or by the text shown. A list id that is not in
// the program's combo lists leaves the items as they are.
void RefreshCombo(QComboBox* cbo, qint64 iComboListId, bool bKeepById);
// RefreshCombo, keeping by id, for every combo field of the screen.
void RefreshFormCombos(DefinitionScreen& screen);
// The user left combo field iIndex with a text that matches no entry: refuses it
// (5071 fixed items, 5018 no way to add from here), or asks 5016 and adds it to a
// plain data list at once, or opens the screen that keeps the list with the text
// preset (iPendingIndex then names the field waiting for the new value). True
// when the text was added or handed over.
bool PromptAddDataList(DefinitionScreen& screen, int iIndex, int& iPendingIndex);
// Before PromptAddDataList, for a plain data list: another screen may have added
// the text left in combo field iIndex since the list was loaded. The list is
// reloaded and, when it names the text (without case, as the combo matches), that
// entry is selected: true. Otherwise the combo shows the text again: false.
bool TakeListedValue(DefinitionScreen& screen, int iIndex);
// Appends "~", the field id, "~" and the value.
void AddToParseString(QString& sParseString, const QString& sFieldId, const QString& sValue);
// Writes every pair of the preset string into the screen's fields and marks
// them changed (the edit mode stays). True when all were written.
bool SetFieldsToParseString(DefinitionScreen& screen, const QString& sParseString);

}  // namespace basFormActions
