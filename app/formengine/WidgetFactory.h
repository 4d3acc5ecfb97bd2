#pragma once
// The one place that makes the field controls of a definition-driven screen,
// with one switch on the control type:
//   T QLineEdit, C editable QComboBox (64-bit ids as item data), X tristate
//   QCheckBox, D NullableDateTimeEdit, M QPlainTextEdit, O QGroupBox with a
//   QButtonGroup.
// Each is made hidden, in the screen's field container, at its control index,
// with the family's fixed height, and reports user edits (never the program's
// writes) through DefinitionScreen::FieldEdited.
#include "FormDefs.h"

#include <QClipboard>

#include <functional>

class DefinitionScreen;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace WidgetFactory {

// Raises 360 ("Object already loaded") when index i is taken or past the last
// control index; raises 13 for CtlType::None.
QWidget* CreateFieldControl(DefinitionScreen& screen, CtlType type, int i);
QLabel* CreateLabel(DefinitionScreen& screen, int i);
QPushButton* CreateButton(DefinitionScreen& screen, int i);
QRadioButton* CreateOptionButton(DefinitionScreen& screen, int group, int obtIndex);

// Heights the families fix, in twips.
inline constexpr int TextHeight = 285;
inline constexpr int ComboHeight = 315;
inline constexpr int CheckWidth = 240;
inline constexpr int CheckHeight = 285;
inline constexpr int DateHeight = 330;
inline constexpr int ButtonHeight = 300;
inline constexpr int OptionButtonHeight = 255;

// Key filters: the shared key-press validators on a text box, as a validator,
// so typed and pasted text are checked alike.
enum class KeyFilter { WholeNumber, Currency, CurrencyNegative, Date, Time };
void InstallKeyFilter(QLineEdit* box, KeyFilter filter);
// The filter's rule for one character typed into sText (the text around it).
bool FilterKey(KeyFilter filter, int& keyAscii, const QString& sText);

// A rule for one character that reaches a text box: it may change keyAscii;
// false (or keyAscii 0) refuses it. sText is the box's text around it.
using KeyRule = std::function<bool(int& keyAscii, const QString& sText)>;
// Puts the rule on every edit of the box (keys, pastes, drops): only the
// characters an edit adds are ruled on, one by one, each against the text
// around it; one refused character refuses the edit. The box's pastes go
// through Paste. In a box that takes decimals the keypad's decimal key types
// the locale's decimal mark, and a pasted amount copied with its symbol
// ("$1,234.55") is read as the box's text is read when it is left, 5273 naming
// the box's "AmountCaption" property when it is none.
void InstallKeyRule(QLineEdit* box, KeyRule rule, bool bTakesDecimals = false);
// A box whose rule takes whole numbers only: a decimal mark typed (the keypad's
// decimal key too) or pasted that the rule refuses is refused with 5711, naming
// the box by caption (asked when said), and the box keeps its text; every other
// refused key stays refused without a word. Call after InstallKeyRule.
void SayWholeNumbersOnly(QLineEdit* box, std::function<QString()> caption);
// A box of times (durations): a paste with any character its rule refuses is
// refused whole with 5011, the invalid time message leaving the box gives, and
// the box keeps its text. InstallKeyFilter with KeyFilter::Time sets it itself.
// Call after InstallKeyRule.
void SayInvalidTimes(QLineEdit* box);

// Every paste into a text box ends in Paste: the paste keys (Ctrl+V,
// Shift+Insert), the box's own menu and a middle click, which the box's key
// rule sends here, and the main window's Edit menu, which calls it. What the
// box's rule refuses is said (5711, 5273, the box's own paste's messages) and
// the box keeps its text. mode: the clipboard, or the selection a middle click
// pastes. True when pasted.
bool Paste(QLineEdit* box, QClipboard::Mode mode = QClipboard::Clipboard);
// The paste of a box that checks more than its key rule (a field's length and
// storable text): Paste calls it, once the key rule's own check has passed, in
// place of a plain paste. Call after InstallKeyRule.
using PasteHandler = std::function<bool(QClipboard::Mode mode)>;
void SetPasteHandler(QLineEdit* box, PasteHandler handler);
// sClip put over the box's selection as the box's own paste puts it.
void InsertPasted(QLineEdit* box, const QString& sClip, QClipboard::Mode mode);
// The action of a standard edit menu that Qt names `name` ("edit-undo",
// "edit-paste"); Qt names them from 6.5 on, before, it is the one with the
// text Qt gives it (`text`, as "&Undo"). Null when there is none.
QAction* StandardMenuAction(QMenu* menu, const char* name, const char* text);
// Shows a control's standard context menu at a global position, its Paste
// doing paste instead; the menu goes when it closes.
void PopupEditMenu(QMenu* menu, const QPoint& at, const std::function<void()>& paste);

// The key code of the locale's decimal mark.
int DecimalMarkKey();

// A paste of sClip over the box's selection, in a box that takes amounts:
// AsTyped when the box's key rules take the text it makes as typed (pasted as
// it is); else Amount when that text reads as an amount as the box's text is
// read when it is left ("$1,234.55", "€ 1.499,95"), sWhole then the amount in
// the plain form typed keys give ("1234.55", "1499,95"), to replace the whole
// text; else NoAmount.
enum class PastedAmount { AsTyped, Amount, NoAmount };
PastedAmount ReadPastedAmount(QLineEdit* box, const QString& sClip, QString& sWhole);
// Says that a pasted text is no amount for the box named sCaption (5273).
void RefusePastedAmount(QWidget* box, const QString& sCaption);
// 5273 for the box named sCaption, its example amount written with the
// user's decimal mark ("12,50" where "." groups the digits).
QString NoAmountMessage(const QString& sCaption);
// The keys of a box of several lines, a memo field or not: Tab and Shift+Tab
// move on and back as from any field and type no tab.
void SetMemoKeys(QPlainTextEdit* memo);

}  // namespace WidgetFactory
