#pragma once
// Field values as text, and the engine's lookups. Every field value crosses
// between controls, saves, views, searches, grids and reports as text:
//   text box        its text ("L" colour fields: the colour as a decimal number)
//   combo box       the selected entry's id ("" when none; the text on request;
//                   "T" time combos: "hh:nn")
//   check box       "True" or "False"
//   date/time       "yyyy-MM-dd" (with " hh:mm:ss" when it has a time); "T": "hh:nn";
//                   "" when empty
//   memo            its text
//   option group    "" (the screens read and write those themselves)
// Errors are reported with module "basFormActions".
#include "Currency.h"
#include "FormDefs.h"

#include <QString>
#include <optional>

class DefinitionScreen;
class QLineEdit;

namespace basFormActions {

// Control index of the first field with that id, -1 when none.
int LocateByFieldId(const DefinitionScreen& screen, int iFieldId);
// Row of basFormSetup::ComboLists with that list id, -1 when none.
int LocateByComboId(qint64 iComboListId);
void ResetDataChangedFlags(DefinitionScreen& screen);

// The field's value as text ("" after a reported error). Asked for ids (the
// save, the searches, the report selections), a date box's text typed and not
// yet taken is taken first (NullableDateTimeEdit::value): one that is no date
// is refused (5710) and the caller's procedure ends in its Trap. Asked for
// texts (lists, grids, the caption), the date is the one the box holds.
QString GetControlValue(DefinitionScreen& screen, CtlType type, DbType dataType, int iIndex, bool bComboText);
// Writes a value given as text; true when written (or when it is reported as
// not writable, false). A combo id that is not in the list clears the combo and
// still answers true.
bool SetControlValue(DefinitionScreen& screen, CtlType type, DbType dataType, int iIndex, const QString& sValue,
                     const QString& sFormat);
// Money and numbers travel in the database's form ("7.25"): SetControlValue
// shows such a value in the user's locale ("7,25" under German). This reads a
// money or number text as the user typed it, in the user's locale, into that
// form; other types and text that is no amount come back unchanged.
QString TypedTextToDb(DbType dataType, const QString& sText);
// The same by the field's row.
QString GetFieldValue(DefinitionScreen& screen, int iIndex, bool bComboText = false);
// Keeps beside the text a box shows the exact amount it stands for (an amount
// shows rounded to the cent, the value has four decimals); nothing lets it go,
// and so does typing or pasting in the box. SetControlValue holds every money
// and number value it writes.
void HoldAmount(QLineEdit* box, std::optional<zx::Currency> amount);
// The amount held for the box while it still shows the text it was held with:
// sums are worked from it, never from the shown text. Nothing when the box
// holds no amount or its text was changed since.
std::optional<zx::Currency> HeldAmount(const QLineEdit* box);
// The same for the text box at iIndex.
std::optional<zx::Currency> HeldAmount(DefinitionScreen& screen, int iIndex);
// A text box's value in the database's form: the amount it holds (HeldAmount)
// while it shows it, else its text read as TypedTextToDb reads it.
QString TextBoxDbValue(DefinitionScreen& screen, DbType dataType, int iIndex);
bool SetFieldValue(DefinitionScreen& screen, int iIndex, const QString& sValue);

// Empties the controls of the fields of one view table, except one field id
// ("" counts as field id 0).
void ClearFields(DefinitionScreen& screen, const QString& sViewTable, const QString& sExceptFieldId = QString());
// Enables or disables, locks or unlocks and colours the fields of one view table;
// read-only fields open only while a search is entered.
void EnableFields(DefinitionScreen& screen, const QString& sViewTable, bool bEnable, bool bSearchMode,
                  const QString& sExceptFieldId = QString());
// Gives the focus to the field's control when it is visible.
void SetControlFocus(DefinitionScreen& screen, int iIndex, CtlType type);
// Brings forward the tab that holds the field when it lies on a tab not shown.
void ShowFieldTab(DefinitionScreen& screen, int iIndex);
// Checks a typed time ("T") or money amount ("C") when its box is left; 0 when
// acceptable, else the message shown (5011, 5013), the box emptied.
int ValidateEnteredText(DefinitionScreen& screen, QLineEdit* box);
// True when every required field of the view table has a value; else says
// which (5007, or 5006 without a label), shows its tab and focuses it. The
// list fields' leaving checks run first (DefinitionScreen::CheckListFields), then
// a time combo holding what is no time is refused (CheckTypedTimes), and a date
// typed is read or refused (CheckTypedDates).
bool CheckRequiredFields(DefinitionScreen& screen, const QString& sViewTable, bool bCheckHidden);
// Reads the text typed in each date box of the view table as its date; false,
// with 5710 shown and the focus in the box, at the first that is no date.
bool CheckTypedDates(DefinitionScreen& screen, const QString& sViewTable);
// Saves the fields of one object (its view table) as a new record (mode 2) or
// an update: keys always, in NEW the values that are not empty, else the changed
// ones. On success only that object's changed flags are cleared; iAutoNumberFieldId
// names the auto-number field (-1 when none) and lNewKey receives the key made.
// A failure (reported) leaves the flags set. A write the stored-state rules
// refuse (a new pet, appointment or invoice of a customer stored inactive, a
// question the screen did not ask ...) is said through ShowStoredRefusal,
// arms the screen's StoredAsked and marks it refused; nothing stored.
bool DoSave(DefinitionScreen& screen, const QString& sViewTable, int iObjectIndex, int iEditMode, bool bCheckHidden,
            int& iAutoNumberFieldId, qint64& lNewKey);
// Loads the record of the key into the object's controls (its key field the
// object's first row); false when it is gone or a value could not be written.
bool DoView(DefinitionScreen& screen, const QString& sViewTable, int iObjectIndex, const QString& sFieldList,
            const QString& sKeyValue);
// The caption of the field's label without line breaks ("" when it has none).
QString FieldCaption(const DefinitionScreen& screen, int iIndex);
// True when every time combo of the view table holds a time or nothing; else
// says which field holds what is no time (5941, or 5942 without a label) and
// focuses it. Every save checks this first (through CheckRequiredFields), so a
// text that is no time is never saved as an empty time.
bool CheckTypedTimes(DefinitionScreen& screen, const QString& sViewTable);
// Brings an open screen of the form id to the front (with iEditMode not 0: one
// in that mode, which also becomes the current form).
bool CheckForOpenForm(int iFormId, int iEditMode);

}  // namespace basFormActions
