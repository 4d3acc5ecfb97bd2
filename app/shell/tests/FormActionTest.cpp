// DoFormAction against a recording screen, the menu items that lead to it, the
// pop-up items that call the active screen's actions, and the Edit menu's clipboard.
#include "MainWindowTestSupport.h"
#include "RecordList.h"
#include "cmnResource.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using shelltest::Harness;
using shelltest::RecordingAlerts;
using shelltest::RecordingCalendar;
using shelltest::RecordingScreen;

namespace {

// One row of the table: the state before the action, the key and parameter passed to DoFormAction,
// and what must follow from them. The fields are filled by position, so a new field or a changed
// order affects every row.
struct ActionCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char* name;
    int mode;
    bool dataEntered;
    // The three confirmation options go into the session; bulk is the check mark of the bulk data
    // entry menu item.
    bool confirmSearchToNew, confirmNewToSearch, confirmDeletes, bulk;
    // With false the screen refuses, and the steps that depend on success must be missing from the
    // log. FilterRefusedKeepsDataEntered, for example, logs PrepareForSearch but no
    // pDataEntered=0.
    bool result;        // what the screen's record actions answer
    // Rows that expect no question often carry No here, so a question asked by mistake would also
    // stop the action and show up in the log.
    int answer;         // message box answer (when asked)
    const char* key;
    const char* params;
    // Compared as a whole: an extra, missing or reordered call fails the row. An empty list means
    // the screen must not be touched.
    QStringList log;    // what the screen saw, in order
    int asked;          // the message asked, 0 for none
    int reported;       // the error number reported, 0 for none
};

const int Yes = zx::mb::Yes, No = zx::mb::No;

// A question needs the mode, the entered data and the option together. New in search mode with
// criteria and the option on asks 5003: No leaves the log empty, Yes gives pEditMode=2 and then
// pDataEntered=0. With the option off, or from view mode, the same key asks nothing. Saving a new
// record leads to pEditMode=1, but in bulk entry to pEditMode=2, and there pDataEntered=0 is
// logged twice. Keys match by exact case, so "save" does nothing, and a print parameter of "maybe"
// reports error 13 before the screen is called.
const ActionCase kCases[] = {
    {"NewFromView", EditView, true, true, true, true, false, true, Yes, "New", "",
     {"pEditMode=2", "pDataEntered=0"}, 0, 0},
    {"NewFromSearchWithCriteriaAsksAndNoStops", EditSearch, true, true, false, false, false, true, No, "New", "",
     {}, 5003, 0},
    {"NewFromSearchWithCriteriaYes", EditSearch, true, true, false, false, false, true, Yes, "New", "",
     {"pEditMode=2", "pDataEntered=0"}, 5003, 0},
    {"NewFromSearchOptionOffAsksNothing", EditSearch, true, false, true, true, false, true, No, "New", "",
     {"pEditMode=2", "pDataEntered=0"}, 0, 0},
    {"NewFromNewAsksNothing", EditNew, true, true, true, true, false, true, No, "New", "",
     {"pEditMode=2", "pDataEntered=0"}, 0, 0},
    {"DeleteWithoutConfirmation", EditView, false, false, false, false, false, true, No, "Delete", "",
     {"Delete"}, 0, 0},
    {"DeleteConfirmedNo", EditView, false, false, false, true, false, true, No, "Delete", "", {}, 5008, 0},
    {"DeleteConfirmedYes", EditView, false, false, false, true, false, false, Yes, "Delete", "",
     {"Delete"}, 5008, 0},
    {"DefineFilterFromViewPrepares", EditView, true, false, false, false, false, true, Yes, "DefineFilter", "",
     {"PrepareForSearch", "pDataEntered=0"}, 0, 0},
    {"ApplyFilterFromViewPrepares", EditView, false, false, false, false, false, true, Yes, "ApplyFilter", "",
     {"PrepareForSearch", "pDataEntered=0"}, 0, 0},
    {"DefineFilterInSearchSearches", EditSearch, true, false, false, false, false, true, Yes, "DefineFilter", "",
     {"Search(0)", "pDataEntered=0"}, 0, 0},
    {"FilterFromNewWithDataNoStops", EditNew, true, false, true, false, false, true, No, "DefineFilter", "",
     {}, 5004, 0},
    {"FilterFromNewWithDataYes", EditNew, true, false, true, false, false, true, Yes, "ApplyFilter", "",
     {"PrepareForSearch", "pDataEntered=0"}, 5004, 0},
    {"FilterRefusedKeepsDataEntered", EditView, true, false, false, false, false, false, Yes, "DefineFilter", "",
     {"PrepareForSearch"}, 0, 0},
    {"SaveEditedGoesToView", EditEdit, true, false, false, false, true, true, Yes, "Save", "",
     {"Save", "pEditMode=1", "pDataEntered=0"}, 0, 0},
    {"SaveNewGoesToView", EditNew, true, false, false, false, false, true, Yes, "Save", "",
     {"Save", "pEditMode=1", "pDataEntered=0"}, 0, 0},
    {"SaveNewInBulkEntryOffersNewRecord", EditNew, true, true, false, false, true, true, Yes, "Save", "",
     {"Save", "pEditMode=2", "pDataEntered=0", "pDataEntered=0"}, 0, 0},
    {"SaveRefusedChangesNothing", EditNew, true, false, false, false, true, false, Yes, "Save", "", {"Save"}, 0, 0},
    {"Undo", EditEdit, true, false, false, false, false, true, Yes, "Undo", "", {"Undo", "pDataEntered=0"}, 0, 0},
    {"UndoRefused", EditEdit, true, false, false, false, false, false, Yes, "Undo", "", {"Undo"}, 0, 0},
    {"Preview", EditView, false, false, false, false, false, true, Yes, "Preview", "", {"PrintReport(1,0)"}, 0, 0},
    {"PrintFromToolbar", EditView, false, false, false, false, false, true, Yes, "Print", "",
     {"PrintReport(2,0)"}, 0, 0},
    {"PrintFromMenuShowsDialog", EditView, false, false, false, false, false, true, Yes, "Print", "True",
     {"PrintReport(2,1)"}, 0, 0},
    {"PrintWithTextThatIsNoBoolean", EditView, false, false, false, false, false, true, Yes, "Print", "maybe",
     {}, 0, 13},
    {"WrongCaseDoesNothing", EditEdit, true, true, true, true, false, true, Yes, "save", "", {}, 0, 0},
    {"UnknownKeyDoesNothing", EditEdit, true, true, true, true, false, true, Yes, "Refresh", "", {}, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ActionCase. Failures then print the row's name rather than the raw bytes of the struct.
void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DoFormActionTable : public ::testing::TestWithParam<ActionCase> {};

// Builds a fresh harness, main window and screen for each row, sends one key, and then checks
// three results separately: the calls on the screen, the question asked and the error reported.
TEST_P(DoFormActionTable, DrivesTheActiveScreen)
{
    const ActionCase& c = GetParam();
    Harness h;
    h.session.optConfirmSearchToNew = c.confirmSearchToNew;
    h.session.optConfirmNewToSearch = c.confirmNewToSearch;
    h.session.optConfirmDeletes = c.confirmDeletes;
    // Given for any question, so a row can't tell by the answer which question came; the message
    // text is checked for that below.
    h.prompter->defaultAnswer = c.answer;

    frmMain main;
    main.FormLoad();
    main.MenuItem(QStringLiteral("mnuFileBulkDataEntry"))->setChecked(c.bulk);
    main.show();
    auto* screen = new RecordingScreen(1);
    screen->mode = c.mode;
    screen->dataEntered = c.dataEntered;
    screen->result = c.result;
    main.AddScreen(screen);
    // Record actions go to the active screen, so the window is activated explicitly instead of
    // relying on the order of showing and adding.
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());
    // This name must turn up in the delete question.
    main.setPCurrentObjectName(QStringLiteral("Customer"));

    main.DoFormAction(QLatin1String(c.key), QLatin1String(c.params));

    EXPECT_EQ(screen->log, c.log);
    if (c.asked == 0) {
        EXPECT_TRUE(h.prompter->asked.isEmpty());
    } else {
        // Stops the test here on a wrong count, because first() on an empty list is invalid.
        ASSERT_EQ(h.prompter->asked.size(), 1);
        // The delete question is spelled out because it contains the object name set above; the
        // others are compared with their resource text as it stands.
        const QString expected = c.asked == 5008 ? QStringLiteral("Are you sure you wish to delete this Customer?")
                                                 : cmnResource::GetResourceString(QStringLiteral("Quorvel"), c.asked);
        EXPECT_EQ(h.prompter->asked.first().text, expected);
        EXPECT_EQ(h.prompter->asked.first().style, zx::mb::YesNo | zx::mb::Question);
        EXPECT_EQ(h.prompter->asked.first().title, "Quorvel");
    }
    if (c.reported == 0) {
        EXPECT_TRUE(h.reports.isEmpty());
    } else {
        ASSERT_EQ(h.reports.size(), 1);
        EXPECT_EQ(h.reports.first().number, c.reported);
        EXPECT_EQ(h.reports.first().module, "frmMain");
        EXPECT_EQ(h.reports.first().procedure, "DoFormAction");
        // The error must come with byContinue 1 and be reported under DoFormAction, not under a
        // procedure further down.
        EXPECT_EQ(h.reports.first().byContinue, 1);
    }
}

// The suffix is the row's name, so a single row can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Keys, DoFormActionTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no screen open, an unknown key and Paste pass without a report, while New needs a screen
// and reports error 91.
TEST(DoFormAction, WithoutScreenRecordActionsReportAndTheRestIsQuiet)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.DoFormAction(QStringLiteral("Unknown"));
    main.DoFormAction(QStringLiteral("Paste"));
    // Checked before New is sent, so the single report counted afterwards can only come from New.
    EXPECT_TRUE(h.reports.isEmpty());
    main.DoFormAction(QStringLiteral("New"));
    ASSERT_EQ(h.reports.size(), 1);
    EXPECT_EQ(h.reports.first().number, 91);
    EXPECT_EQ(h.reports.first().procedure, "DoFormAction");
}

// Runs menu items instead of calling DoFormAction, to check which key and parameter each one
// passes on. The File menu's Print must give PrintReport(2,1), the form with the dialog, which the
// table reaches only with the parameter "True".
TEST(DoFormAction, MenuItemsPassTheirKeys)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.show();
    auto* screen = new RecordingScreen(5);
    screen->mode = EditView;
    main.AddScreen(screen);
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());

    main.RunMenuCommand(QStringLiteral("mnuFilePrint"));
    main.RunMenuCommand(QStringLiteral("mnuFilePrintPreview"));
    main.RunMenuCommand(QStringLiteral("mnuRightFilter"));  // VIEW: prepares the search
    // The filter items do different things by mode: the first run in view mode prepares the
    // search, the second in search mode runs it. The mode is changed by hand because the test
    // expects no mode change from the screen's log.
    screen->mode = EditSearch;
    main.RunMenuCommand(QStringLiteral("mnuFileFilter"));   // SEARCH: runs it
    main.RunMenuCommand(QStringLiteral("mnuRightDelete"));
    EXPECT_EQ(screen->log, (QStringList{"PrintReport(2,1)", "PrintReport(1,0)", "PrepareForSearch", "pDataEntered=0",
                                        "Search(0)", "pDataEntered=0", "Delete"}));
    EXPECT_TRUE(h.reports.isEmpty());
}

TEST(DoFormAction, PopupItemsCallTheActiveScreensActions)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.show();
    auto* calendar = new RecordingCalendar;
    main.AddScreen(calendar);
    // Windows are listed in order of creation, so last() is the screen just added, here and again
    // for the alerts.
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().last());

    // The order matters, as the log is compared entry by entry. Edit and ViewCP share one action
    // and differ only in its argument, 1 or 0, as do Unavailable and Available. Holiday and
    // WorkingDay both call MarkDayAsHoliday, so twelve items give twelve entries.
    const QStringList calendarItems{"mnuCalRightNew",       "mnuCalRightEdit",        "mnuCalRightDelete",
                                    "mnuCalRightComplete",  "mnuCalRightCancelled",   "mnuCalRightDidntShow",
                                    "mnuCalRightViewPet",   "mnuCalRightViewCP",      "mnuCalRightUnavailable",
                                    "mnuCalRightAvailable", "mnuCalRightHoliday",     "mnuCalRightWorkingDay"};
    for (const QString& item : calendarItems)
        main.RunMenuCommand(item);
    EXPECT_EQ(calendar->log, (QStringList{"NewAppointment", "EditAppointment(1)", "DeleteAppointment",
                                          "CompleteAppointment", "CancelAppointment", "DidntShowAppointment",
                                          "ViewPetDetails", "EditAppointment(0)", "SetTimeUnavailable(1)",
                                          "SetTimeUnavailable(0)", "MarkDayAsHoliday", "MarkDayAsHoliday"}));
    // The calendar has no alert actions: those items leave it alone, without an error.
    main.RunMenuCommand(QStringLiteral("mnuAlertRightDoAction"));
    // Still the twelve entries from before: the alert item added none.
    EXPECT_EQ(calendar->log.size(), 12);

    auto* alerts = new RecordingAlerts;
    main.AddScreen(alerts);
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().last());
    // Four alert items and one calendar item, but only four log entries: the calendar item must
    // reach neither the alerts screen nor the calendar that is still open behind it.
    for (const char* item : {"mnuAlertRightDoAction", "mnuAlertRightCancel", "mnuAlertRightComplete",
                             "mnuAlertRightAwaiting", "mnuCalRightNew"})
        main.RunMenuCommand(QLatin1String(item));
    EXPECT_EQ(alerts->log, (QStringList{"DoAction", "CancelAlert", "CompleteAlert", "AwaitingActionAlert"}));
    EXPECT_EQ(calendar->log.size(), 12);
    EXPECT_TRUE(h.reports.isEmpty());
}

// A screen holding one control of each kind the Edit menu tells apart.
class ClipboardTest : public ::testing::Test {
protected:
    // Each control starts with a known text or choice, so a test can name the exact clipboard text
    // it expects. The layout and the controls are children of the screen, which goes into the main
    // window only once it is complete.
    void SetUp() override
    {
        main.FormLoad();
        main.show();
        screen = new RecordingScreen(2);
        auto* layout = new QVBoxLayout(screen);
        edit = new QLineEdit(QStringLiteral("Hello"), screen);
        // Read-only: the clipboard may take its text, but Cut and Paste must not change it.
        locked = new QLineEdit(QStringLiteral("Key 42"), screen);
        locked->setReadOnly(true);
        combo = new QComboBox(screen);
        // Being editable is what sets this combo apart from the pick-only list below.
        combo->setEditable(true);
        combo->addItems({QStringLiteral("Poodle"), QStringLiteral("Beagle")});
        list = new QComboBox(screen);
        list->addItems({QStringLiteral("Cash"), QStringLiteral("Card")});
        list->setCurrentIndex(1);
        listBox = new QListWidget(screen);
        listBox->addItems({QStringLiteral("Red"), QStringLiteral("Blue")});
        listBox->setCurrentRow(1);
        records = new RecordList(screen);
        records->setEntries({{QStringLiteral("Bath"), 7, true}, {QStringLiteral("Clip"), 9, true}});
        records->setCurrentRow(0);
        check = new QCheckBox(screen);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, locked, combo, list, listBox, records, check})
            layout->addWidget(w);
        main.AddScreen(screen);
        main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());
        // A known old text shows whether a command really wrote to the clipboard or merely left it
        // alone.
        QApplication::clipboard()->setText(QStringLiteral("stale"));
    }

    // The Edit menu works on the focused control, so pending events are handled before a command
    // is run.
    void focus(QWidget* w)
    {
        w->setFocus();
        QApplication::processEvents();
    }

    QString clip() const { return QApplication::clipboard()->text(); }

    // Declared before main, so the harness exists when the window is built and is destroyed after
    // it.
    Harness h;
    frmMain main;
    // Plain pointers without ownership: the controls belong to the screen, and the screen is
    // handed to the main window.
    RecordingScreen* screen = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* locked = nullptr;
    QComboBox* combo = nullptr;
    QComboBox* list = nullptr;
    QListWidget* listBox = nullptr;
    RecordList* records = nullptr;
    QCheckBox* check = nullptr;
};

TEST_F(ClipboardTest, TextBoxCopyCutAndPasteWorkOnTheSelection)
{
    focus(edit);
    // Three characters from position 1 of "Hello" are "ell"; cutting them leaves "Ho", and pasting
    // at position 1 restores "Hello".
    edit->setSelection(1, 3);
    main.RunMenuCommand(QStringLiteral("mnuEditCopy"));
    EXPECT_EQ(clip(), "ell");
    EXPECT_EQ(edit->text(), "Hello");

    // Called by its key this time, so the menu items and DoFormAction are both covered.
    main.DoFormAction(QStringLiteral("Cut"));
    EXPECT_EQ(clip(), "ell");
    EXPECT_EQ(edit->text(), "Ho");

    edit->setCursorPosition(1);
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    EXPECT_EQ(edit->text(), "Hello");

    // A read-only field gives its text but takes none.
    focus(locked);
    locked->selectAll();
    main.RunMenuCommand(QStringLiteral("mnuEditCut"));
    EXPECT_EQ(clip(), "Key 42");
    EXPECT_EQ(locked->text(), "Key 42");
    // A text other than the field's own, since pasting "Key 42" over the full selection would look
    // like no change.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    EXPECT_EQ(locked->text(), "Key 42");
    EXPECT_TRUE(h.reports.isEmpty());
}

TEST_F(ClipboardTest, ComboCopyCutAndPasteWorkOnItsText)
{
    focus(combo);
    combo->setCurrentIndex(1);
    main.RunMenuCommand(QStringLiteral("mnuEditCopy"));
    EXPECT_EQ(clip(), "Beagle");
    // Nothing is selected first: the whole text is taken and the edit part is left empty, with the
    // text still on the clipboard.
    main.RunMenuCommand(QStringLiteral("mnuEditCut"));
    EXPECT_EQ(clip(), "Beagle");
    EXPECT_EQ(combo->currentText(), "");
    QApplication::clipboard()->setText(QStringLiteral("Terrier"));
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    EXPECT_EQ(combo->currentText(), "Terrier");

    // A pick-only list gives its text and keeps its choice.
    focus(list);
    main.RunMenuCommand(QStringLiteral("mnuEditCut"));
    EXPECT_EQ(clip(), "Card");
    EXPECT_EQ(list->currentText(), "Card");
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    EXPECT_EQ(list->currentText(), "Card");
    // Pasting must not add an entry either, unlike in the list boxes.
    EXPECT_EQ(list->count(), 2);
}

TEST_F(ClipboardTest, ListBoxCutKeepsItemsAndPasteAdds)
{
    focus(listBox);
    // Cut acts as a copy here: the current row's text goes to the clipboard and both rows stay.
    main.RunMenuCommand(QStringLiteral("mnuEditCut"));
    EXPECT_EQ(clip(), "Blue");
    EXPECT_EQ(listBox->count(), 2);
    QApplication::clipboard()->setText(QStringLiteral("Green"));
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    // Pasting appends, so the new text is row 2; the count is asserted first because item(2) would
    // otherwise be null.
    ASSERT_EQ(listBox->count(), 3);
    EXPECT_EQ(listBox->item(2)->text(), "Green");

    // A screen's record list is a list box too.
    focus(records);
    main.RunMenuCommand(QStringLiteral("mnuEditCopy"));
    EXPECT_EQ(clip(), "Bath");
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    // The copied "Bath" comes back as a third entry, after "Bath" and "Clip".
    ASSERT_EQ(records->count(), 3);
    EXPECT_EQ(records->text(2), "Bath");
}

TEST_F(ClipboardTest, OtherControlsAndNoScreenEmptyTheClipboard)
{
    // A check box has no text to copy, and the "stale" text from the set-up must be gone
    // afterwards, not left for a later paste.
    focus(check);
    main.RunMenuCommand(QStringLiteral("mnuEditCopy"));
    EXPECT_EQ(clip(), "");

    main.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    // Paste without a screen leaves the clipboard as it is, while Cut empties it; a fresh text
    // makes the two distinguishable.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    main.RunMenuCommand(QStringLiteral("mnuEditPaste"));
    EXPECT_EQ(clip(), "kept");
    main.RunMenuCommand(QStringLiteral("mnuEditCut"));
    EXPECT_EQ(clip(), "");
    EXPECT_TRUE(h.reports.isEmpty());
}

// Checks that Ctrl+Z reaches the record's undo even from boxes that have an undo of their own, and
// that the box gets the key back once the menu item is hidden.
TEST_F(ClipboardTest, CtrlZUndoesTheRecordFromEveryControl)
{
    auto* memo = new QPlainTextEdit(QStringLiteral("Shy"), screen);
    screen->layout()->addWidget(memo);
    QAction* undo = main.MenuItem(QStringLiteral("mnuFileUndo"));
    // Set by hand because the shortcut depends on the item being available.
    undo->setVisible(true);
    undo->setEnabled(true);
    main.activateWindow();
    // Shortcuts and keyboard focus need an active window; without the wait the key presses could
    // go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    screen->mode = EditEdit;

    // Joins the texts of both boxes, so one comparison notices a change in either.
    const auto shown = [&] { return edit->text() + QLatin1Char('|') + memo->toPlainText(); };
    // Typed into first where it takes text: the box's own undo would take that away.
    for (QWidget* w : std::initializer_list<QWidget*>{edit, memo, check}) {
        SCOPED_TRACE(w->metaObject()->className());
        focus(w);
        // Without focus on the right control the key press would test something else, so the test
        // stops.
        ASSERT_EQ(QApplication::focusWidget(), w);
        if (w != check)
            QTest::keyClicks(w, QStringLiteral("xy"));
        const QString typed = shown();
        // Drops the entries of the previous round, so the log holds only what this key press
        // causes.
        screen->log.clear();
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(screen->log, (QStringList{"Undo", "pDataEntered=0"}));
        // Equal texts prove that the box did not also run its own undo on the "xy" just typed.
        EXPECT_EQ(shown(), typed);
    }

    // Without the menu item the box keeps the key for its own undo.
    undo->setVisible(false);
    focus(edit);
    screen->log.clear();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(screen->log.isEmpty());
    // The box still held "Helloxy" from the loop, so any other text shows that its own undo ran,
    // while the empty log shows that the record's did not.
    EXPECT_NE(edit->text(), "Helloxy");
    EXPECT_TRUE(h.reports.isEmpty());
}

}  // namespace
