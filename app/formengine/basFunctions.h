#pragma once
// The small button beside a field, and the definitions' default values.
//
// Button codes (the button's Tag):
//   C  colour: the field's colour through the colour dialog
//   E  e-mail: a new message to the address in the field
//   W  web: the web address in the field
//   I  the letter parameter chosen in the field's combo, into the letter text
//   N  new list value: the screen that keeps the field's combo list, in NEW
//
// Default values: a text not starting with "~" is written as it stands when a
// record starts; "~Code" or "~Code~argument" is worked out:
//   AddDate, AddUser         on the save of a NEW record
//   UpdateDate, UpdateUser   on the save of an EDITed record
//   CurrentDate[~days]       today (days ahead, or back when negative)
//   CurrentTime              now; on a time combo the first slot not before now
//   CurrentMonthStart        the first of this month
//   TaxDefault1, TaxDefault2 "True" while that tax is in use
//   ChargeTypeDefault        the configured charge type
// and any other code is the record screens' (SetAppSpecificDefaultValue).
// Errors are reported with module "basFunctions"; the routines answer false.
#include <QString>
#include <functional>

class DefinitionScreen;

namespace basFunctions {

// The field id of the letters screen's text box (40) or memo (50) that last had
// the focus; the letters screen writes it, "I" inserts there.
extern int iLastLetterFieldId;

bool DoButtonFunction(DefinitionScreen& screen, const QString& sButtonCode, int iIndex, const QString& sInitialValue);

// bOnSave: true from the record save, false when a record or criteria form starts.
bool SetDefaultValues(DefinitionScreen& screen, int iObjectIndex, int iEditMode, bool bOnSave);

// The record screens' defaults: the code (without "~" and argument), the screen,
// the control index, the edit mode and the on-save flag; true when handled. The
// record screens set it; until then every such code is reported as unknown (2029).
using AppSpecificDefault =
    std::function<bool(const QString& sCode, DefinitionScreen& screen, int iIndex, int iEditMode, bool bOnSave)>;
void SetAppSpecificDefaultValueHook(AppSpecificDefault hook);
// Reports error 2029 for the field's default (module "basMain", as the record
// screens' hook does for a code it does not know); always false.
bool ReportUnknownDefaultCode(DefinitionScreen& screen, int iIndex);

}  // namespace basFunctions
