// The main window's commands: every menu item's handler, the action dispatcher
// DoFormAction, and the Edit menu's clipboard commands on the active control.
#include "frmMain.h"
#include "ReportPrinting.h"

#include "Common.h"
#include "Internet.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RegistrySettings.h"
#include "QuorvelStrings.h"
#include "RecordList.h"
#include "ScreenForm.h"
#include "ScreenRoles.h"
#include "Session.h"
#include "ShellServices.h"
#include "WidgetFactory.h"
#include "ZXError.h"
#include "cmnResource.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

namespace {

// Goes with every error report raised in this file, next to the name of the menu item or method
// that failed.
const QString Module = QStringLiteral("frmMain");
const QString Table = QStringLiteral("Quorvel");

QString Res(qint32 id)
{
    return cmnResource::GetResourceString(Table, id);
}

// Marked as never returning, so a caller can test a pointer, call this on null and use the pointer
// on the next line.
[[noreturn]] void RaiseNoObject()
{
    zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
}

// A Boolean written as text, as the runtime converts one: "True"/"False" in any
// case, or a number (0 is False). Anything else is a type mismatch.
bool TextToBool(const QString& text)
{
    // Surrounding blanks are dropped first, so " TRUE " counts as true. "0" gives false, while
    // "-1" and "0.5" give true because they are not zero. Empty text is no number and ends in the
    // type mismatch, which is why DoFormAction tests for empty parameters before calling this.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return d != 0.0;
}

// Yes and No, the question icon, the product name as title: false only for No.
bool Confirm(const QString& text)
{
    return zx::MsgBox(text, zx::mb::YesNo | zx::mb::Question, quorvel::ProductName) != zx::mb::No;
}

// The web addresses the Help menu opens, the same the about box shows.
QString WebAddress(bool maker)
{
    // False picks the product's address and true the maker's; openWebSite hands its own argument
    // straight through.
    return maker ? quorvel::MakerWebAddress : quorvel::ProductWebAddress;
}

}  // namespace

// ---------------------------------------------------------------------------
// Menu wiring

void frmMain::onCommand(const QString& name, const std::function<void()>& command)
{
    // A name that MenuItem does not find is passed over quietly: nothing is connected and nothing
    // is reported.
    QAction* a = MenuItem(name);
    if (!a)
        return;
    // The name and the command are captured by value because the click comes long after
    // connectCommands has returned. With this window as the context object, the connection ends
    // when the window is destroyed.
    connect(a, &QAction::triggered, this, [name, command] {
        try {
            command();
        } catch (const zx::ProgramExited&) {
            // The exit signal has its own handler ahead of the others so that it travels on to end
            // the program and is not shown as an error.
            throw;
        } catch (const zx::ZXError& e) {
            // The place reported is the item's name with " Click" added, for example "mnuFileSave
            // Click". Errors inside DoFormAction are reported there and do not get this far.
            shell::ReportError(e.number(), e.description(), e.source(), Module, name + QStringLiteral(" Click"), 1);
        } catch (const std::exception& e) {
            shell::ReportError(440, QString::fromLocal8Bit(e.what()), quorvel::ProductName, Module, name + QStringLiteral(" Click"), 1);
        }
    });
}

void frmMain::connectCommands()
{
    // Ties an item to a DoFormAction key. The literals become QStrings here, so the stored command
    // owns its texts. mnuFilePrint, for instance, ends as DoFormAction("Print", "True"), while an
    // item without parameters passes an empty string.
    auto action = [this](const char* item, const char* key, const char* params = nullptr) {
        const QString sKey = QLatin1String(key);
        const QString sParams = params ? QLatin1String(params) : QString();
        onCommand(QLatin1String(item), [this, sKey, sParams] { DoFormAction(sKey, sParams); });
    };
    // One item serves both steps of a search, so the key is picked at click time from the active
    // screen's mode. DoFormAction handles both keys in one branch and reads the mode again itself.
    // With no active screen the error goes to onCommand's report.
    auto filter = [this] {
        ScreenForm* s = ActiveScreen();
        if (!s)
            RaiseNoObject();
        DoFormAction(s->pEditMode() == EditSearch ? QStringLiteral("ApplyFilter") : QStringLiteral("DefineFilter"));
    };

    // File menu.
    action("mnuFileNew", "New");
    action("mnuFileDelete", "Delete");
    onCommand(QStringLiteral("mnuFileFilter"), filter);
    action("mnuFileSave", "Save");
    action("mnuFileUndo", "Undo");
    action("mnuFilePrintPreview", "Preview");
    action("mnuFilePrint", "Print", "True");
    // Closes the active child window only; with none open the item does nothing.
    onCommand(QStringLiteral("mnuFileClose"), [this] {
        if (QMdiSubWindow* sub = m_mdi->activeSubWindow())
            sub->close();
    });
    onCommand(QStringLiteral("mnuFilePrintScreen"), [this] { printCurrentForm(); });
    onCommand(QStringLiteral("mnuFileBackup"), [this] { backupAndRestore(); });
    onCommand(QStringLiteral("mnuExportQB"), [] { shell::services().ShowExport(QStringLiteral("Q")); });
    onCommand(QStringLiteral("mnuExportMYOB"), [] { shell::services().ShowExport(QStringLiteral("M")); });
    onCommand(QStringLiteral("mnuFileLogOff"), [this] { logOff(); });
    // Goes through the window's ordinary close, the same call backupAndRestore ends with.
    onCommand(QStringLiteral("mnuFileExit"), [this] { close(); });
    // mnuFileBulkDataEntry: its check mark is the whole state; mnuFileSaveAll has no action.

    // Edit menu: every failure is skipped.
    onCommand(QStringLiteral("mnuEditCut"), [this] { editCut(); });
    onCommand(QStringLiteral("mnuEditCopy"), [this] { editCopy(); });
    onCommand(QStringLiteral("mnuEditPaste"), [this] { editPaste(); });

    // View menu.
    auto view = [this](const char* item, int formId, std::function<int()> mode) {
        // The mode is a function, called at the click and not while the menu is wired, so a
        // changed start mode option counts from the next click without connecting the items again.
        onCommand(QLatin1String(item), [this, formId, mode] { viewScreen(formId, mode()); });
    };
    view("mnuViewCustomers", 1, [] { return basMain::Session().optCustomerFormStartMode; });
    view("mnuViewCalendar", 7, [] { return 0; });
    view("mnuViewServices", 10, [] { return basMain::Session().optProductFormStartMode; });
    view("mnuViewProducts", 5, [] { return basMain::Session().optProductFormStartMode; });
    view("mnuViewContacts", 6, [] { return basMain::Session().optContactFormStartMode; });
    view("mnuViewReports", 4, [] { return 0; });
    view("mnuViewDataLists", 2, [] { return int(EditView); });
    view("mnuViewEmployees", 3, [] { return basMain::Session().optEmployeeFormStartMode; });
    view("mnuViewAlerts", 8, [] { return 0; });
    view("mnuViewLetters", 9, [] { return int(EditView); });
    view("mnuViewConfigureAlerts", 16, [] { return int(EditView); });
    // showOptions branches on these two numbers: 11 reads the system configuration again
    // afterwards, 12 the user's own options.
    onCommand(QStringLiteral("mnuViewSystemOptions"), [this] { showOptions(11); });
    onCommand(QStringLiteral("mnuViewOptions"), [this] { showOptions(12); });
    onCommand(QStringLiteral("mnuViewRefresh"), [this] { refreshDataLists(); });
    // The toggled signal also fires when code changes the check mark, so the panel follows the
    // mark however it was set. The status bar item below works the same way.
    connect(MenuItem(QStringLiteral("mnuViewButtonBar")), &QAction::toggled, this,
            [this](bool on) { m_launcherPanel->setVisible(on); });
    connect(MenuItem(QStringLiteral("mnuViewStatusBar")), &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });

    // Window menu.
    connect(MenuItem(QStringLiteral("mnuWindowCascade")), &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(MenuItem(QStringLiteral("mnuWindowArrangeIcons")), &QAction::triggered, this, &frmMain::arrangeIcons);

    // Help menu.
    onCommand(QStringLiteral("mnuHelpContents"), [this] { openHelp(); });
    onCommand(QStringLiteral("mnuHelpTutorial"), [this] { openTutorial(); });
    onCommand(QStringLiteral("mnuHelpQuorvelWeb"), [this] { openWebSite(false); });
    onCommand(QStringLiteral("mnuHelpWeb"), [this] { openWebSite(true); });
    onCommand(QStringLiteral("mnuHelpTechnical"), [] { shell::services().ShowSupport(); });
    // A failure to show the about box is dropped here, so onCommand has nothing to report for this
    // item.
    onCommand(QStringLiteral("mnuHelpAbout"), [this] {
        try {
            shell::services().ShowAbout(this);
        } catch (...) {
        }
    });

    // Record right-click menu.
    action("mnuRightNew", "New");
    action("mnuRightDelete", "Delete");
    onCommand(QStringLiteral("mnuRightFilter"), filter);
    action("mnuRightSave", "Save");
    action("mnuRightUndo", "Undo");

    // Calendar and alerts right-click menus: the active screen's calendar or
    // alert actions. Only those screens pop the menus up; another active screen
    // has none of the actions, and the item does nothing there.
    auto calendar = [this](const char* item, std::function<void(CalendarActions&)> act) {
        // The cast asks whether the active screen also implements the calendar interface. It gives
        // null for a screen without it and for no screen at all, and both cases end quietly,
        // unlike the filter command, which raises an error.
        onCommand(QLatin1String(item), [this, act] {
            if (auto* c = dynamic_cast<CalendarActions*>(ActiveScreen()))
                act(*c);
        });
    };
    calendar("mnuCalRightNew", [](CalendarActions& c) { c.NewAppointment(); });
    // True and false are the only difference between this item and mnuCalRightViewCP, as both call
    // EditAppointment.
    calendar("mnuCalRightEdit", [](CalendarActions& c) { c.EditAppointment(true); });
    calendar("mnuCalRightDelete", [](CalendarActions& c) { c.DeleteAppointment(); });
    calendar("mnuCalRightComplete", [](CalendarActions& c) { c.CompleteAppointment(); });
    calendar("mnuCalRightCancelled", [](CalendarActions& c) { c.CancelAppointment(); });
    calendar("mnuCalRightDidntShow", [](CalendarActions& c) { c.DidntShowAppointment(); });
    calendar("mnuCalRightViewPet", [](CalendarActions& c) { c.ViewPetDetails(); });
    calendar("mnuCalRightViewCP", [](CalendarActions& c) { c.EditAppointment(false); });
    calendar("mnuCalRightUnavailable", [](CalendarActions& c) { c.SetTimeUnavailable(true); });
    calendar("mnuCalRightAvailable", [](CalendarActions& c) { c.SetTimeUnavailable(false); });
    // The member toggles the day, so both items call it.
    calendar("mnuCalRightHoliday", [](CalendarActions& c) { c.MarkDayAsHoliday(); });
    calendar("mnuCalRightWorkingDay", [](CalendarActions& c) { c.MarkDayAsHoliday(); });
    auto alert = [this](const char* item, std::function<void(AlertActions&)> act) {
        // Same pattern as the calendar items, with the alert interface: the screen is looked up at
        // the click, and one without these actions is skipped.
        onCommand(QLatin1String(item), [this, act] {
            if (auto* a = dynamic_cast<AlertActions*>(ActiveScreen()))
                act(*a);
        });
    };
    alert("mnuAlertRightDoAction", [](AlertActions& a) { a.DoAction(); });
    alert("mnuAlertRightCancel", [](AlertActions& a) { a.CancelAlert(); });
    alert("mnuAlertRightComplete", [](AlertActions& a) { a.CompleteAlert(); });
    alert("mnuAlertRightAwaiting", [](AlertActions& a) { a.AwaitingActionAlert(); });
}

// ---------------------------------------------------------------------------
// DoFormAction

void frmMain::DoFormAction(const QString& sOption, const QString& sParams)
{
    try {
        // Events already queued (a field's lost-focus handling) run first.
        QCoreApplication::processEvents();
        // Read after the queued events have run, since those can change which screen is active.
        // The rest of the call works on this one screen, even when a question is shown in between.
        ScreenForm* target = ActiveScreen();
        // The check for a screen is made only by the branches that ask for one. Cut, Copy, Paste
        // and an unknown key therefore run without an open screen and raise nothing.
        auto screen = [&]() -> ScreenForm& {
            if (!target)
                RaiseNoObject();
            return *target;
        };
        const basMain::SessionState& s = basMain::Session();

        if (sOption == QLatin1String("New")) {
            ScreenForm& t = screen();
            // The question comes up only when search criteria have been typed and the user's
            // option asks for it. Answering No leaves the mode and the criteria as they were.
            if (t.pEditMode() == EditSearch && t.pDataEntered() && s.optConfirmSearchToNew && !Confirm(Res(5003)))
                return;
            t.setPEditMode(EditNew);
            t.setPDataEntered(false);
        } else if (sOption == QLatin1String("Delete")) {
            ScreenForm& t = screen();
            // The name of the current object is put into the message, so the user sees what is
            // about to be deleted.
            if (s.optConfirmDeletes && !Confirm(Common().ParseMessageParameters(Res(5008), pCurrentObjectName())))
                return;
            t.Delete();
        } else if (sOption == QLatin1String("DefineFilter") || sOption == QLatin1String("ApplyFilter")) {
            ScreenForm& t = screen();
            // The reverse of the question under New: here a new record with typed data would be
            // given up for a search.
            if (t.pEditMode() == EditNew && t.pDataEntered() && s.optConfirmNewToSearch && !Confirm(Res(5004)))
                return;
            // In search mode the criteria are applied; in another mode the screen is first made
            // ready to take them. The entered flag is cleared only on success, so after a failure
            // the screen still counts as holding typed data.
            const bool done = t.pEditMode() == EditSearch ? t.Search(false) : t.PrepareForSearch();
            if (done)
                t.setPDataEntered(false);
        } else if (sOption == QLatin1String("Save")) {
            ScreenForm& t = screen();
            // Remembered before saving, so the test further down sees the mode the record was
            // entered in, whatever Save does to it.
            const int mode = t.pEditMode();
            // A refused save ends here, with the mode and the entered flag untouched, so the user
            // can correct the data and save again.
            if (!t.Save())
                return;
            // With bulk entry checked, saving a new record runs the New command at once and leaves
            // the screen ready for the next one. An edited record, or a new one with bulk entry
            // off, goes to view mode instead.
            if (mode == EditNew && MenuItem(QStringLiteral("mnuFileBulkDataEntry"))->isChecked())
                RunMenuCommand(QStringLiteral("mnuFileNew"));
            else
                t.setPEditMode(EditView);
            t.setPDataEntered(false);
        } else if (sOption == QLatin1String("Undo")) {
            ScreenForm& t = screen();
            // The flag stays set when Undo returns false, as the typed data then still counts as
            // present.
            if (t.Undo())
                t.setPDataEntered(false);
        } else if (sOption == QLatin1String("Preview")) {
            screen().PrintReport(1);
        } else if (sOption == QLatin1String("Print")) {
            ScreenForm& t = screen();
            // The second argument is passed only when the caller gave one; otherwise PrintReport
            // is called with its first argument alone. "True" from the File menu becomes
            // PrintReport(2, true). Text that is no Boolean raises a type mismatch, which is
            // reported below and prints nothing.
            if (!sParams.isEmpty())
                t.PrintReport(2, TextToBool(sParams));
            else
                t.PrintReport(2);
        } else if (sOption == QLatin1String("Cut")) {
            editCut();
        } else if (sOption == QLatin1String("Copy")) {
            editCopy();
        } else if (sOption == QLatin1String("Paste")) {
            editPaste();
        }
    } catch (const zx::ProgramExited&) {
        // Passed on unreported, and onCommand does the same, so a program exit started inside an
        // action gets out through both.
        throw;
    } catch (const zx::ZXError& e) {
        shell::ReportError(e.number(), e.description(), e.source(), Module, QStringLiteral("DoFormAction"), 1);
    } catch (const std::exception& e) {
        shell::ReportError(440, QString::fromLocal8Bit(e.what()), quorvel::ProductName, Module, QStringLiteral("DoFormAction"), 1);
    }
}

// ---------------------------------------------------------------------------
// Edit menu

QWidget* frmMain::activeControl() const
{
    // Asks the screen's widget for its focus child and not the application for its focus, because
    // a widget remembers that child while the focus is elsewhere, as in an open menu. The result
    // is null without a screen, a widget or a focused child.
    ScreenForm* s = ActiveScreen();
    QWidget* w = s ? s->Widget() : nullptr;
    return w ? w->focusWidget() : nullptr;
}

namespace {

// Other stands for whatever the Edit menu does not work on, a null control included.
enum class ControlKind { TextBox, ComboBox, ListBox, Other };

// What the Edit menu takes a control for: a line edit inside a combo box or a
// spin box is that box.
ControlKind kindOf(QWidget* w, QWidget** resolved)
{
    *resolved = w;
    if (!w)
        return ControlKind::Other;
    // This test and the next must come before the general line edit test, or the inner editor of a
    // combo box would be taken for a plain text box. The caller gets the combo box back through
    // resolved, which makes its later static_cast valid.
    if (auto* parentCombo = qobject_cast<QComboBox*>(w->parentWidget()); parentCombo && qobject_cast<QLineEdit*>(w)) {
        *resolved = parentCombo;
        return ControlKind::ComboBox;
    }
    // A spin box counts as Other, so cut and paste leave its number alone.
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && qobject_cast<QLineEdit*>(w)) {
        *resolved = w->parentWidget();
        return ControlKind::Other;
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return ControlKind::TextBox;
    if (qobject_cast<QComboBox*>(w))
        return ControlKind::ComboBox;
    // QListWidget derives from QListView and is caught here too; editPaste tells the kinds of list
    // apart later.
    if (qobject_cast<QListView*>(w))
        return ControlKind::ListBox;
    return ControlKind::Other;
}

// Empty when nothing is selected, and also for a widget that is none of the three kinds of text
// box.
QString selectedText(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le->selectedText();
    // A text cursor marks the break between paragraphs with its own Unicode separator. It is
    // turned into a line feed, so two selected paragraphs reach the clipboard as "one\ntwo" and
    // paste properly into other programs.
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return te->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return pe->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return QString();
}

// Replaces the selection of a text box; a read-only one is left as it is.
void replaceSelection(QWidget* w, const QString& text)
{
    // Inserting removes the selection first, so an empty text deletes just the selected part,
    // which is how editCut uses this. With no selection the text goes in at the cursor.
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (!le->isReadOnly() && le->isEnabled())
            le->insert(text);
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        if (!te->isReadOnly() && te->isEnabled())
            te->textCursor().insertText(text);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        if (!pe->isReadOnly() && pe->isEnabled())
            pe->textCursor().insertText(text);
    }
}

// The whole text is replaced, not only the selected part, which matches editCopy taking the
// combo's whole text. A combo that only offers a list keeps its choice.
void setComboText(QComboBox* combo, const QString& text)
{
    // Only a combo that takes typing has a text of its own to set.
    if (combo->isEditable() && combo->isEnabled() && !(combo->lineEdit() && combo->lineEdit()->isReadOnly()))
        combo->setEditText(text);
}

// Runs one step and drops whatever it throws. Steps that must not stop one another each need a
// call of their own, since a failure skips the rest of the same step.
template <class F>
void skipFailure(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

void frmMain::editCopy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first and in a step of its own: a failure here does not prevent the copy, and when
    // the control has nothing to copy the clipboard ends up empty instead of keeping older text.
    skipFailure([&] { clipboard->clear(); });
    skipFailure([&] {
        QWidget* w = nullptr;
        switch (kindOf(activeControl(), &w)) {
        case ControlKind::TextBox:
            clipboard->setText(selectedText(w));
            break;
        case ControlKind::ComboBox:
            clipboard->setText(static_cast<QComboBox*>(w)->currentText());
            break;
        case ControlKind::ListBox:
            // With no current row the index is invalid and its data converts to an empty string,
            // so no check is needed.
            clipboard->setText(static_cast<QListView*>(w)->currentIndex().data().toString());
            break;
        case ControlKind::Other:
            break;
        }
    });
}

void frmMain::editCut()
{
    // The copy must come first, as the text is gone from the control afterwards.
    editCopy();
    skipFailure([&] {
        QWidget* w = nullptr;
        switch (kindOf(activeControl(), &w)) {
        case ControlKind::TextBox:
            replaceSelection(w, QString());
            break;
        case ControlKind::ComboBox:
            setComboText(static_cast<QComboBox*>(w), QString());
            break;
        // A list box is only copied from: its entry reaches the clipboard but stays in the list.
        default:
            break;
        }
    });
}

void frmMain::editPaste()
{
    skipFailure([&] {
        // Fetched once for all kinds of control, though the line edit branch does not use it:
        // WidgetFactory::Paste is given only the box.
        const QString text = QGuiApplication::clipboard()->text();
        QWidget* w = nullptr;
        switch (kindOf(activeControl(), &w)) {
        case ControlKind::TextBox:
            // A text box's paste goes the one way its every paste goes, through
            // the box's own checks.
            if (auto* box = qobject_cast<QLineEdit*>(w))
                WidgetFactory::Paste(box);
            else
                replaceSelection(w, text);
            break;
        case ControlKind::ComboBox:
            setComboText(static_cast<QComboBox*>(w), text);
            break;
        case ControlKind::ListBox:
            // The text and combo helpers test for a disabled control themselves; for lists it has
            // to be done here.
            if (!w->isEnabled())
                break;
            // The text becomes a new entry. In a RecordList it goes in at position count(), which
            // is after the last one. A list view of another kind is left unchanged.
            if (auto* list = qobject_cast<QListWidget*>(w))
                list->addItem(text);
            else if (auto* records = qobject_cast<RecordList*>(w))
                records->insertEntry(records->count(), {text, 0, false});
            break;
        case ControlKind::Other:
            break;
        }
    });
}

// ---------------------------------------------------------------------------
// View menu, options, log off

void frmMain::viewScreen(int formId, int editMode)
{
    shell::services().LoadForm(formId, editMode, QString(), QString());
}

void frmMain::showOptions(int formId)
{
    // A guard object, declared before the dialog is shown so that its destructor runs on a normal
    // return and on an exception alike. The destructor swallows errors itself, because an
    // exception leaving it would end the program.
    struct Restore {
        frmMain* self;
        ~Restore()
        {
            // On every way out the form engine works on the active screen again.
            try {
                shell::services().SetCurrentForm(self->ActiveScreen());
            } catch (...) {
            }
        }
    } restore{this};
    shell::services().ShowOptions(formId, this);
    // Created once the options dialog has returned, so the busy pointer covers only the reading
    // and applying of settings below.
    zx::BusyPointer wait;
    if (formId == 11) {
        // If the configuration cannot be read, the timer and the open screens stay as they are.
        // Starting a timer that is already running begins its interval afresh.
        if (shell::services().GetSystemConfig()) {
            if (basMain::Session().sopUseAutoBackup)
                m_autoBackupTimer->start();
            else
                m_autoBackupTimer->stop();
            // The open screens show the taxes as now configured.
            for (ScreenForm* s : Screens())
                skipFailure([&] { s->SystemConfigChanged(); });
        }
    } else {
        shell::services().GetUserOptions();
    }
}

void frmMain::refreshDataLists()
{
    // Each screen is refreshed in its own guarded step, so one that fails does not keep the others
    // from getting new lists. The ready text is set afterwards in any case.
    for (ScreenForm* s : Screens())
        skipFailure([&] { s->RefreshDataLists(); });
    skipFailure([&] { SetPanelText(1, basMain::Session().sReadyText); });
}

void frmMain::logOff()
{
    // Each step depends on the one before, and a false result ends the chain. The user id is read
    // only after the login has succeeded, and the menus are adapted to the user's rights only once
    // the options have been loaded.
    if (!shell::services().ShowLogin())
        return;
    if (!shell::services().InitialiseUserOptions(basMain::Session().iUserId))
        return;
    if (shell::services().GetUserOptions())
        SetSecurityDisplayOptions();
}

// ---------------------------------------------------------------------------
// Backup, printing, help

void frmMain::backupAndRestore()
{
    // Only a clear Yes goes on, whereas Confirm stops only at No.
    if (zx::MsgBox(Res(5105), zx::mb::YesNo | zx::mb::Information, quorvel::ProductName) != zx::mb::Yes)
        return;
    // The screens close first, each asking about its changes in front of this
    // window; one kept open keeps the program, and the backup program starts only
    // once nothing of this program holds the database up.
    if (!unloadScreens())
        return;
    // The two parts are joined without a separator, so the folder text has to end with one.
    const QString program = shell::ProgramFolder() + QStringLiteral("Backup");
    // A failed start raises an error before close() is reached, so this window stays open,
    // although its screens are closed by then.
    if (!shell::services().StartProgram(program))
        zx::Raise(zx::err::FileNotFound, QStringLiteral("File not found: %1").arg(program), quorvel::ProductName);
    close();
}

void frmMain::printCurrentForm()
{
    try {
        // The status panel shows this text during printing. It is set before the window check, so
        // a missing window also passes through the handler that resets the panel.
        SetPanelText(1, Res(8016));
        QMdiSubWindow* sub = m_mdi->activeSubWindow();
        if (!sub)
            RaiseNoObject();
        // The window's image on the default printer, scaled to the page.
        reports::PrintImage(sub->grab());
        SetPanelText(1, Res(8000));
    } catch (...) {
        // Resetting the panel is guarded so that a failure in it cannot replace the printing
        // error, which is then thrown on to onCommand for its report.
        skipFailure([&] { SetPanelText(1, Res(8000)); });
        throw;
    }
}

void frmMain::openHelp()
{
    shell::services().OpenDocument(basMain::Session().sHelpFile);
}

void frmMain::openTutorial()
{
    shell::services().OpenDocument(shell::ProgramFolder() + QStringLiteral("Tutorial.pdf"));
}

void frmMain::openWebSite(bool maker)
{
    Internet internet;
    // The false asks for a web page; the support window passes true with an e-mail address.
    internet.LaunchWebPageOrEmail(quorvel::ProductName, this, false, WebAddress(maker));
}

// ---------------------------------------------------------------------------
// Window menu

void frmMain::arrangeIcons()
{
    // Minimised child windows in a row along the bottom of the document area.
    int x = 0;
    // Creation order gives each icon the same place in the row no matter which window was active
    // last.
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > m_mdi->viewport()->width())
            x = 0;
        // The window's own height is subtracted, so the bottom edges line up even when the heights
        // differ.
        sub->move(x, m_mdi->viewport()->height() - size.height());
        x += size.width();
    }
}

void frmMain::fillWindowMenu()
{
    // The fixed items, then the open child windows.
    const QList<QAction*> actions = m_windowMenu->actions();
    // Entries from the last fill are known by their windowEntry property, and deleting an action
    // also takes it out of the menu. The loop runs over a copy of the list, so the deletions do
    // not disturb it.
    for (QAction* a : actions)
        if (a->property("windowEntry").toBool())
            delete a;
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    QAction* separator = m_windowMenu->addSeparator();
    // Marked like the entries, so the next fill removes it with them and separators do not pile
    // up.
    separator->setProperty("windowEntry", true);
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // A second window titled "Cats & Dogs" becomes "&2 Cats && Dogs": the 2 is the access key
        // and the doubled sign shows as one ampersand. The title is filled in last, so a "%1"
        // within it stays as it is.
        QAction* a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QString(sub->windowTitle()).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        a->setProperty("windowEntry", true);
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        // The window may be gone by the time its entry is chosen. QPointer turns null in that
        // case, and the click does nothing.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_mdi->setActiveSubWindow(sub);
        });
    }
}
