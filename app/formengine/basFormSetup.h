#pragma once
// The form engine's builders and the error reporter every part of the program
// uses. A screen builds itself from the definitions by calling, in order:
//   SetCurrentForm, LoadFormResourceStrings, SetupFormReports, SetupFormToolbar,
//   SetupFormObjects, SetupForm, SetupFormMiscControls, SetupFormTabs,
//   SetupFormFields (per object), SetupFormList or SetupFormGrid (per grid),
//   then its own steps (GetFormRegistrySettings last),
// and unloads at the first builder that answers false: each builder has
// reported its own error (module "basFormSetup", may continue).
// DefinitionScreen::Load and BuildRecordScreen run this order.
#include "Currency.h"
#include "FormDefs.h"
#include "ZXError.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QFontMetrics;
class QComboBox;
class QLabel;
class QToolBar;
class QWidget;

class DefinitionScreen;
class FlexGrid;
class QAction;
class QWidget;
class ScreenForm;

namespace basFormSetup {

// --- Error report and status text ----------------------------------------------

// Error numbers the reporter gives a meaning to.
namespace errnum {
constexpr qint32 OutOfMemory = 7;
constexpr qint32 Silent = 364;     // logged, never shown
constexpr qint32 Ignored = 35613;  // no trace at all
}

// Tells the user about an error in a message box, writes it to the error log
// and, when byContinue is 0 (only its low 8 bits count), ends the program.
// Nothing that fails inside it ever reaches the caller.
void ReportError(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                 const QString& sProcedure, int byContinue);
void ReportError(const zx::ZXError& error, const QString& sModule, const QString& sProcedure, int byContinue);

// While a screen loads: a step that fails on another program's lock is not
// reported on its own (8072 speaks of typed input, which a load has none of);
// the scope notes it, and the loading screen says once that the database is
// busy and closes. Scopes nest; the innermost notes the lock.
class ScreenLoadScope {
public:
    ScreenLoadScope();
    ~ScreenLoadScope();
    ScreenLoadScope(const ScreenLoadScope&) = delete;
    ScreenLoadScope& operator=(const ScreenLoadScope&) = delete;
    bool HitLock() const { return m_hitLock; }
    // Notes a lock on the innermost open scope; false when none is open.
    static bool NoteLock();

private:
    ScreenLoadScope* m_outer;
    bool m_hitLock = false;
};

// The error being handled, inside a catch block, as one of ours (an error of
// another kind gets its own number: 7 for lack of memory, else 5).
zx::ZXError CurrentError();

// Runs f; when it raises, the error is reported with sModule, sProcedure and
// byContinue, and false is returned. The end of the program is never caught.
bool Trap(const QString& sModule, const QString& sProcedure, int byContinue, const std::function<void()>& f);

// The box text of a reported error, as ReportError shows it.
QString ErrorBoxText(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                     const QString& sProcedure, bool bMayContinue);
// "Quorvel - Error".
QString ErrorBoxTitle();
// The version text of the error log: "2.71-USA-S".
QString ErrorLogVersionText();

// Sets the text of panel iPanel (1-based) of the main window's status bar. Raises
// when the panel, or the main window, does not exist.
void SetStatusBarText(int iPanel, const QString& sText);

// While a statement waits for another workstation's lock: the busy pointer and
// a status text, shown once the wait lasts a moment and taken away when the
// program is back in its event loop. InstallLockWaitFeedback() makes every
// wait of this thread's connections show it.
void InstallLockWaitFeedback();
void ShowLockWait();
void EndLockWait();
bool LockWaitShown();

// --- Program-wide state -----------------------------------------------------------

// The program's combo lists, loaded once at start-up, in list id order.
extern QList<ComboListDef> ComboLists;
// Loads ComboLists from the definitions; true on success (errors are reported;
// none at all is error 2026).
bool SetupComboLists();

// The screen the shell's menus and dispatch act on. Engine procedures take
// their screen as an argument.
extern ScreenForm* CurrentForm;
// Makes screen the current form; it stops being current when its window goes.
void SetCurrentForm(ScreenForm* screen);

// --- Builders: true on success, false after the error was reported --------------

// The form row: sizes the screen (a value below 0 keeps the designed size), sets
// its allowed actions and, when the row has one, iDefaultFieldId. A form without
// a row keeps everything and answers true.
bool SetupForm(DefinitionScreen& screen, int iFormId, int& iDefaultFieldId);
// The object table (2025 when the form has none).
bool SetupFormObjects(DefinitionScreen& screen, const QString& sFormName, int iFormId);
// The report table and HasReports; without reports the table stays as it was.
bool SetupFormReports(DefinitionScreen& screen, int iFormId);
// A grid's columns from the definitions (2024 when there are none); appends to
// the select and order clauses and widens the map.
bool SetupFormGrid(DefinitionScreen& screen, const QString& sFormName, int iFormId, FlexGrid* grid,
                   QString& sSelectClause, QString& sOrderClause, GridColumnMap& map, int iGridId);
// A list box's select clause (replaced) and description field id (2027 when the
// list has no definition).
bool SetupFormList(DefinitionScreen& screen, const QString& sFormName, int iFormId, QWidget* list,
                   QString& sSelectClause, int iListId, int& iDescrFieldId);
// Colours a control as editable or read-only and sets its tab stop (a check box
// keeps its colour).
bool ControlEnableColours(QWidget* control, CtlType type, bool bEnabled);
// A colour number of the options (0x00BBGGRR) as a colour.
QColor OptionColour(qint32 number);

// The fields of object iObjectIndex of the screen's form; iTab 0 for a screen
// without tabs, else the tab shown now. False without a message when the object
// has no fields.
bool SetupFormFields(DefinitionScreen& screen, int iObjectIndex, int iTab);
// The same in two steps, for a screen that makes the controls of a tab not
// shown when they are first needed: the field table (control indexes, the
// object's fields and key, the tabs' ranges) first, then the controls of the
// object whose fields start at control index iFirst.
bool SetupFormFieldTable(DefinitionScreen& screen, int iObjectIndex, int iTab);
bool SetupFormFieldControls(DefinitionScreen& screen, int iObjectIndex, int iTab, int iFirst);
// Whether object iObjectIndex of the screen's form has any fields (for the
// screens whose objects may have none); true when the definitions cannot be read.
bool FormObjectHasFields(DefinitionScreen& screen, int iObjectIndex);
// The extra controls the definitions place.
bool SetupFormMiscControls(DefinitionScreen& screen, int iFormId);
// The tabs of the screen's tab strip (2023 when there are none).
bool SetupFormTabs(DefinitionScreen& screen, const QString& sFormName, int iFormId);
// Show and hide rules of tabs and report objects; always true.
bool HideShowFieldsByTab(DefinitionScreen& screen, int iFirstControl, int iLastControl, bool bShow);
bool HideShowFieldsByObject(DefinitionScreen& screen, int iObjectIndex);
bool HideShowMiscControls(DefinitionScreen& screen, bool bShow, int iTab);
// A label before or above its field whose text runs into what stands beside it (a
// tax name from the configuration, longer than the design allows for) takes a line
// of its own above its field's row, reaching as far right as the tab's controls
// and wrapped where it must be (within a word too long for the line); whatever
// stands on the tab from that row down moves down by as much. Labels that fit
// stay where the definitions put them, and hidden fields are passed over. iTab 0
// takes every control of the field container. A check box's caption after its
// box that reaches past iRight (the tab's controls' reach when -1) wraps where it
// stands, and what stands below it moves down. Returns the pixels the tab grew by.
int FitLabelsToText(DefinitionScreen& screen, int iTab, int iRight = -1);
// Widens the money boxes of fields `indices` of tab iTab (0: the whole field
// container) to show each of `amounts` whole, as the user's locale writes it in
// the box's font. A box takes the free room on its right first (up to iRight,
// the container's width when -1), then moves the controls after it on its line
// along while they stay within iRight, and last takes the free room on its
// left. Hidden boxes are passed over.
void FitMoneyBoxesToText(DefinitionScreen& screen, int iTab, const QList<int>& indices,
                         const QList<zx::Currency>& amounts, int iRight = -1);
// Moves down by `shift` pixels every control of tab iTab (0: of the whole field
// container) whose top is at or below `top`, but `except`.
void MakeRoomBelow(DefinitionScreen& screen, int iTab, int top, int shift, const QWidget* except);
// The text with a break allowed between the letters of each word wider than
// `width` in `fm`, so that word wrapping keeps even such a word within the line.
QString BreakableText(const QString& text, const QFontMetrics& fm, int width);

// --- Edit modes, toolbar and the shared menus -------------------------------------
// Menu items are reached through the engine's services; an item the main window
// lacks (no main window) is left alone. A button key the toolbar lacks is error 35601.

// Copies the template toolbar's visible buttons into the screen's own toolbar
// (made here); without reports the report buttons are hidden.
bool SetupFormToolbar(DefinitionScreen& screen, bool bHasReports);
// Caption, toolbar buttons and menus of the mode (the optional flags narrow
// the delete and new permissions).
void SetFormEditMode(DefinitionScreen& screen, int iEditMode, const QString& sObjectName,
                     const QString& sAllowedActions, std::optional<bool> bDeleteAllowed = std::nullopt,
                     std::optional<bool> bNewAllowed = std::nullopt, const QString& sCaptionTemplate = QString());
// The File menu's Delete and the toolbar's Delete; the right-click Delete follows.
void EnableDisableDelete(DefinitionScreen& screen, bool bEnable);
void EnableReportMenuButtons(DefinitionScreen& screen, bool bEnable);
// The menus mirror the screen's toolbar as it is now.
void SetupMainMenuFromToolbar(DefinitionScreen& screen, const QString& sObjectName);
// A screen without records is current: only Close is offered.
void DisableMainMenuActions();
// The screen's toolbar button of that key; raises 35601 when there is none.
QAction* ToolbarButton(DefinitionScreen& screen, const QString& sKey);

// --- Captions and window sizes ----------------------------------------------------

// Replaces the string ids a screen and its controls hold with their texts,
// caption placeholders filled (not in the screen's own caption).
void LoadFormResourceStrings(QWidget& screen);
// The settings key of a form id's window size.
QString FormRegistryKey(int iFormId);
// Sizes the screen from its form id's stored size (the defaults when none) and
// maximises it when it was closed maximised.
void GetFormRegistrySettings(DefinitionScreen& screen, qint64 iDefaultWidth, qint64 iDefaultHeight);
// A screen just built: its window's present size becomes the smallest it
// takes, and it sits 150 twips lower and further right for each screen open
// beside it (the first at the corner).
void PlaceOpenedScreen(DefinitionScreen& screen);
// The hidden strip of a screen's report list (label and combo side by side)
// that the toolbar takes in; the caller owns it until the toolbar does.
QWidget* MakeReportsStrip(QLabel*& lblReports, QComboBox*& cboReports);
// Seats that strip in the toolbar's place for it ("ReportCombo") and shows it
// when the place is shown; false (strip hidden) when the screen has no reports.
bool SeatReportsStrip(DefinitionScreen& screen, QToolBar* toolbar, QWidget* picReports, QLabel* lblReports);
// Lists the reports of the screen's table marked for the toolbar in the
// strip's combo, in table order (of one object index; of all when below 0),
// the first chosen; the number listed.
int FillReportList(const DefinitionScreen& screen, QComboBox* cboReports, int iObjectId = -1);
// Stores the size of this screen (the one closing) under its form id.
void SetFormRegistrySettings(DefinitionScreen& screen);

}  // namespace basFormSetup

namespace basMain {
// "~TaxName1~", "~TaxName2~", "~RunName~" and "~RunsName~" replaced by the
// configured tax names and the run names.
QString ReplaceCaptionPlaceholders(const QString& sText);
// A label's, button's, frame's or grid heading's caption from the definitions:
// shown with its placeholders replaced, and kept with them when it has any,
// so RefreshCaptionPlaceholders shows it again with the configuration's names.
void SetPlaceholderCaption(QWidget* w, const QString& sCaption);
void SetPlaceholderHeading(FlexGrid* grid, int iCol, const QString& sCaption);
// Every caption of the screen kept with placeholders, shown anew with the
// names the configuration holds now (a tax named or renamed since it opened).
void RefreshCaptionPlaceholders(QWidget* screen);
}
