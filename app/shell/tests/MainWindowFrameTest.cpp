// The main window's frame and commands: captions and pictures, rights, the
// launcher, screen counting, placement, unload, and the hand-off to the backup
// program.
#include "RegistrySettings.h"
#include "ScreenForm.h"
#include "MainWindowTestSupport.h"
#include "ReportPrinting.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "ProgramExit.h"
#include "ZXError.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QCloseEvent>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using shelltest::Harness;
using shelltest::RecordingScreen;

namespace {

// Reads the string each entry keeps under Qt::UserRole, in list order. Comparing the result with a
// list therefore checks which screens are offered and also their sequence.
QStringList launcherKeys(const frmMain& main)
{
    QStringList keys;
    for (int i = 0; i < main.Launcher()->count(); ++i)
        keys << main.Launcher()->item(i)->data(Qt::UserRole).toString();
    return keys;
}

// Asks the action for its own flag, so the answer does not depend on the window being shown. An
// unknown name fails the test through EXPECT_NE and then returns false, so a misspelt item cannot
// slip through a check that expects it hidden.
bool visible(const frmMain& main, const char* item)
{
    QAction* a = main.MenuItem(QLatin1String(item));
    EXPECT_NE(a, nullptr) << item;
    return a && a->isVisible();
}

}  // namespace

TEST(MainWindowFrame, LoadGivesMenusTheirCaptionsShortcutsAndPictures)
{
    // The harness is declared before the window in these tests, so it is destroyed after it. The
    // window works from the harness's session and adds to its call and report lists, which must
    // outlive it.
    Harness h;
    frmMain main;
    main.FormLoad();
    EXPECT_EQ(main.windowTitle(), "Quorvel");
    QStringList titles;
    for (QAction* a : main.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Window", "&Help"}));
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuViewCustomers"))->text(), "&Customers and Pets");
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuViewCustomers"))->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuFilePrint"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuHelpTutorial"))->text(), "Open Tutorial (PDF format)");
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuExportQB"))->text(), "QuickBooks");
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuCalRightViewCP"))->text(), "View &in Customers and Pets");
    for (const char* item : {"mnuFileNew", "mnuFileBackup", "mnuEditCopy", "mnuViewCalendar", "mnuHelpTutorial",
                             "mnuHelpWeb", "mnuCalRightEdit"})
        EXPECT_FALSE(main.MenuItem(QLatin1String(item))->icon().isNull()) << item;
    EXPECT_TRUE(main.MenuItem(QStringLiteral("mnuViewButtonBar"))->isChecked());
    EXPECT_TRUE(main.MenuItem(QStringLiteral("mnuViewStatusBar"))->isChecked());
    // Record actions start hidden; the pop-ups are not in the menu bar.
    for (const char* item : {"mnuFileNew", "mnuFileDelete", "mnuFileSave", "mnuFilePrintScreen", "mnuExportMYOB"})
        EXPECT_FALSE(visible(main, item)) << item;
    ASSERT_NE(main.PopupMenu(QStringLiteral("mnuCalRight")), nullptr);
    EXPECT_FALSE(main.menuBar()->actions().contains(main.PopupMenu(QStringLiteral("mnuRight"))->menuAction()));

    // The template toolbar: fourteen buttons, tooltips as texts, hidden "View".
    const QList<QAction*> buttons = main.TemplateToolBar()->actions();
    // This has to be an ASSERT: the checks below index the list as far as 13, and a shorter
    // toolbar would be read past its end.
    ASSERT_EQ(buttons.size(), 14);
    EXPECT_EQ(buttons[0]->data().toString(), "New");
    EXPECT_EQ(buttons[0]->toolTip(), "New");
    EXPECT_EQ(buttons[3]->toolTip(), "Create Search");
    EXPECT_EQ(buttons[9]->data().toString(), "ReportCombo");
    // An action has no built-in property of this name. If the window did not set one, property()
    // would give an invalid value and toInt() 0, so a missing style fails here too.
    EXPECT_EQ(buttons[9]->property("Style").toInt(), 4);
    EXPECT_EQ(buttons[9]->property("ButtonWidth").toInt(), 3500);
    EXPECT_FALSE(buttons[13]->isVisible());
    EXPECT_FALSE(main.TemplateToolBar()->isVisible());
    EXPECT_FALSE(main.ToolbarIcon(QStringLiteral("Acrobat")).isNull());
    // Every picture a field button names exists (the buttons show no caption beside it).
    const QList<QVariantList> pictures = shelltest::Rows(QDir(testsupport::BinDir()).filePath(QStringLiteral("Defs.db")),
                                              QStringLiteral("SELECT btnImageKey FROM ScreenButtons "
                                                             "WHERE btnImageKey IS NOT NULL"));
    // Without a row the loop below would check nothing and still pass, so an empty result ends the
    // test here.
    ASSERT_FALSE(pictures.isEmpty());
    for (const QVariantList& row : pictures)
        EXPECT_FALSE(main.ToolbarIcon(row.at(0).toString()).isNull()) << row.at(0).toString().toStdString();
    // Icon 11 has a picture and 12 has none. For a number without a picture the window must hand
    // back a null icon.
    EXPECT_FALSE(main.FormIcon(11).isNull());
    EXPECT_TRUE(main.FormIcon(12).isNull());
    EXPECT_FALSE(main.TickPicture().isNull());
}

// One kind of session and what the window must show for it. The field launcher lists the keys in
// their expected order, and employees stands for both the Employees and the System Options menu
// items, which are shown or hidden together.
struct RightsCase {
    const char* name;
    bool multiUser;
    int level;
    bool alerts;
    QStringList launcher;
    bool employees;
    bool logOff;
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter. A
// failing case is then reported by its name and not as raw bytes.
void PrintTo(const RightsCase& c, std::ostream* os)
{
    *os << c.name;
}

class Rights : public ::testing::TestWithParam<RightsCase> {};

// The session is filled in before FormLoad, which is where the window reads rights and names. A
// level 2 case gives the login name "jsmith" and the security name "Level 2"; a single-user case
// leaves both empty, and panels 2 and 3 must then be empty as well.
TEST_P(Rights, MenusLauncherAndPanelsFollowTheUser)
{
    const RightsCase& c = GetParam();
    Harness h;
    h.session.bMultiUser = c.multiUser;
    h.session.iSecurityLevel = c.level;
    h.session.sLoginName = c.multiUser ? QStringLiteral("jsmith") : QString();
    h.session.sSecurityName = c.multiUser ? QStringLiteral("Level %1").arg(c.level) : QString();
    h.session.sopUseAlerts = c.alerts;
    frmMain main;
    main.FormLoad();

    EXPECT_EQ(launcherKeys(main), c.launcher);
    EXPECT_EQ(visible(main, "mnuViewEmployees"), c.employees);
    EXPECT_EQ(visible(main, "mnuViewSystemOptions"), c.employees);
    EXPECT_EQ(visible(main, "mnuViewAlerts"), c.alerts);
    EXPECT_EQ(visible(main, "mnuViewConfigureAlerts"), c.alerts);
    EXPECT_EQ(visible(main, "mnuFileLogOff"), c.logOff);
    // The caption is checked only where the item is offered, because a single-user session has no
    // login name to put into it.
    if (c.logOff) {
        EXPECT_EQ(main.MenuItem(QStringLiteral("mnuFileLogOff"))->text(), "&Log Off jsmith");
    }
    EXPECT_EQ(main.PanelText(2), h.session.sLoginName);
    EXPECT_EQ(main.PanelText(3), h.session.sSecurityName);
    // Names from the database are shown as written, never as markup.
    for (const char* panel : {"sbPanel2", "sbPanel3"})
        EXPECT_EQ(main.findChild<QLabel*>(QLatin1String(panel))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(h.reports.isEmpty());
}

// Key "~3" goes with the employees flag: it is there for single users and level 1, and gone for
// levels 2 and 3. Key "~8" goes with alerts, whatever the level. The function at the end turns
// each case's name into part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sessions, Rights,
    ::testing::Values(
        RightsCase{"SingleUser", false, 0, false, {"~1", "~7", "~10", "~5", "~6", "~4", "~2", "~3", "~9"}, true, false},
        RightsCase{"SingleUserWithAlerts", false, 0, true,
                   {"~1", "~7", "~10", "~5", "~6", "~4", "~2", "~3", "~8", "~9"}, true, false},
        RightsCase{"MultiUserLevel1", true, 1, false, {"~1", "~7", "~10", "~5", "~6", "~4", "~2", "~3", "~9"}, true, true},
        RightsCase{"MultiUserLevel2", true, 2, true, {"~1", "~7", "~10", "~5", "~6", "~4", "~2", "~8", "~9"}, false, true},
        RightsCase{"MultiUserLevel3", true, 3, false, {"~1", "~7", "~10", "~5", "~6", "~4", "~2", "~9"}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Logging off keeps the same window and runs the login again. The two variables captured by
// reference let the test decide, before each command, whether the login succeeds and which level
// it brings.
TEST(MainWindowFrame, LogOffChangesUserAndRightsInPlace)
{
    Harness h;
    h.session.bMultiUser = true;
    h.session.iSecurityLevel = 1;
    h.session.sLoginName = QStringLiteral("boss");
    bool cancel = false;
    int nextLevel = 2;
    shell::services().ShowLogin = [&] {
        h.calls << QStringLiteral("ShowLogin");
        if (cancel)
            return false;
        h.session.iSecurityLevel = nextLevel;
        // The first login gives 40002. That is above 32767, so an id squeezed into a signed 16-bit
        // integer would become -25534 and show up in the recorded InitialiseUserOptions call.
        h.session.iUserId = 40000 + nextLevel;  // ids past 16 bits stay whole
        h.session.sLoginName = QStringLiteral("user%1").arg(nextLevel);
        return true;
    };
    // Writes the id it receives into the call list, so the test can tell that the new user's id is
    // passed on and not the previous one.
    shell::services().InitialiseUserOptions = [&](qint64 id) {
        h.calls << QStringLiteral("InitialiseUserOptions %1").arg(id);
        return true;
    };
    frmMain main;
    main.FormLoad();
    // Establishes that Employees is offered at level 1. Its absence further down is then the work
    // of the log off and not of the load.
    ASSERT_TRUE(launcherKeys(main).contains("~3"));

    main.RunMenuCommand(QStringLiteral("mnuFileLogOff"));
    // The order matters: the login has to set the new id before the options for that id are
    // prepared, and they must be prepared before they are read.
    EXPECT_EQ(h.calls, (QStringList{"ShowLogin", "InitialiseUserOptions 40002", "GetUserOptions"}));
    EXPECT_FALSE(launcherKeys(main).contains("~3"));
    EXPECT_FALSE(visible(main, "mnuViewEmployees"));
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuFileLogOff"))->text(), "&Log Off user2");
    EXPECT_EQ(main.PanelText(2), "user2");

    // Back as level 1: Employees comes back at the end of the launcher.
    nextLevel = 1;
    main.RunMenuCommand(QStringLiteral("mnuFileLogOff"));
    // A fresh load at level 1 puts "~3" before "~9". Here the entry was removed for level 2 and is
    // appended again, so it comes last.
    EXPECT_EQ(launcherKeys(main).last(), "~3");
    EXPECT_TRUE(visible(main, "mnuViewSystemOptions"));

    // A cancelled login changes nothing.
    cancel = true;
    h.calls.clear();
    main.RunMenuCommand(QStringLiteral("mnuFileLogOff"));
    // With the login refused, the command stops before either options call. The session still
    // holds user1 from the login before, and so does the panel.
    EXPECT_EQ(h.calls, (QStringList{"ShowLogin"}));
    EXPECT_EQ(main.PanelText(2), "user1");
    EXPECT_TRUE(h.reports.isEmpty());

    // A name with an ampersand shows it.
    h.session.sLoginName = QStringLiteral("A&B");
    // Called directly, this brings captions and panels into line with the session without a login.
    // In a menu text a single ampersand marks the shortcut letter, so the name's own one must be
    // doubled to be seen; the status panel needs no doubling.
    ASSERT_TRUE(main.SetSecurityDisplayOptions());
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuFileLogOff"))->text(), "&Log Off A&&B");
    EXPECT_EQ(main.PanelText(2), "A&B");
}

// Two separate starts, each with its own harness and window, so that messages, calls and timer
// state from the first cannot reach the second.
TEST(MainWindowFrame, FirstRunAndStartupOptions)
{
    {
        Harness h;
        // Marks the configuration as not yet shown, which makes FormLoad ask for the company
        // details and open the options by itself. The start-up choices below must wait until that
        // is done.
        h.systemOptionsShown = false;
        h.session.optStartupLoadCustomer = true;
        h.session.optStartupLoadCalendar = true;
        h.session.optStartupBulkEntry = true;
        // The start mode must reach the screen: it becomes the second number in "LoadForm 1 4",
        // after the screen's number. The calendar has no such option here and is opened with 0.
        h.session.optCustomerFormStartMode = EditSearch;
        h.session.sopUseAutoBackup = true;
        frmMain main;
        main.FormLoad();
        ASSERT_EQ(h.prompter->asked.size(), 1);
        EXPECT_TRUE(h.prompter->asked.first().text.startsWith("Please enter your company's details"));
        EXPECT_EQ(h.prompter->asked.first().style, zx::mb::Information);
        // The configuration first, then the customers, then the calendar in front.
        EXPECT_EQ(h.calls, (QStringList{"ShowOptions 11", "GetSystemConfig", "SetCurrentForm 0", "LoadForm 1 4",
                                        "LoadForm 7 0"}));
        EXPECT_TRUE(main.MenuItem(QStringLiteral("mnuFileBulkDataEntry"))->isChecked());
        EXPECT_TRUE(main.AutoBackupTimer()->isActive());
        // QTimer counts in milliseconds, so the timer fires once a minute.
        EXPECT_EQ(main.AutoBackupTimer()->interval(), 60000);
    }
    {
        Harness h;
        // New options alone bring up the second message. Auto backup and bulk entry are not
        // switched on in this session, so the timer must stay idle and the menu item unchecked.
        h.session.bNewConfigOptions = true;
        frmMain main;
        main.FormLoad();
        ASSERT_EQ(h.prompter->asked.size(), 1);
        EXPECT_TRUE(h.prompter->asked.first().text.startsWith("There have been some new configuration options"));
        EXPECT_FALSE(main.AutoBackupTimer()->isActive());
        EXPECT_FALSE(main.MenuItem(QStringLiteral("mnuFileBulkDataEntry"))->isChecked());
    }
}

// Runs the View commands and compares the recorded calls, where the first number is the screen and
// the second its mode. The four start modes differ from one another, so a screen that took another
// screen's option would be noticed: contacts must give "LoadForm 6 2" and employees "LoadForm 3
// 1".
TEST(MainWindowFrame, ViewMenuOpensScreensInTheirModes)
{
    Harness h;
    h.session.optCustomerFormStartMode = 4;
    h.session.optProductFormStartMode = 3;
    h.session.optContactFormStartMode = 2;
    h.session.optEmployeeFormStartMode = 1;
    frmMain main;
    main.FormLoad();
    for (const char* item : {"mnuViewCustomers", "mnuViewCalendar", "mnuViewServices", "mnuViewProducts",
                             "mnuViewContacts", "mnuViewReports", "mnuViewDataLists", "mnuViewEmployees",
                             "mnuViewAlerts", "mnuViewLetters", "mnuViewConfigureAlerts"})
        main.RunMenuCommand(QLatin1String(item));
    EXPECT_EQ(h.calls, (QStringList{"LoadForm 1 4", "LoadForm 7 0", "LoadForm 10 3", "LoadForm 5 3", "LoadForm 6 2",
                                    "LoadForm 4 0", "LoadForm 2 1", "LoadForm 3 1", "LoadForm 8 0", "LoadForm 9 1",
                                    "LoadForm 16 1"}));

    // Options: the dialog, the reload, the timer, and the engine back on the active screen.
    h.calls.clear();
    // Set after the load, so the timer can only be started by the options command, which applies
    // the configuration once it has been read again.
    h.session.sopUseAutoBackup = true;
    main.RunMenuCommand(QStringLiteral("mnuViewSystemOptions"));
    EXPECT_TRUE(main.AutoBackupTimer()->isActive());
    // The personal options use dialog 12 and reload with GetUserOptions, where the system options
    // use dialog 11 and GetSystemConfig. Both end with SetCurrentForm.
    main.RunMenuCommand(QStringLiteral("mnuViewOptions"));
    EXPECT_EQ(h.calls, (QStringList{"ShowOptions 11", "GetSystemConfig", "SetCurrentForm 0", "ShowOptions 12",
                                    "GetUserOptions", "SetCurrentForm 0"}));
    // A failed reload leaves the timer as it was.
    shell::services().GetSystemConfig = [] { return false; };
    // Switching the option off is what gives the check its force: if the command applied the
    // session in spite of the failed read, the timer would stop.
    h.session.sopUseAutoBackup = false;
    main.RunMenuCommand(QStringLiteral("mnuViewSystemOptions"));
    EXPECT_TRUE(main.AutoBackupTimer()->isActive());
}

TEST(MainWindowFrame, LauncherOpensTheSelectedScreen)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.show();
    QListWidget* launcher = main.Launcher();

    // Enter with nothing selected does nothing; a double click on Calendar opens it.
    launcher->setCurrentItem(nullptr);
    // The event goes straight to the list, so the test does not depend on keyboard focus.
    // sendEvent does not take ownership, so the same object can be sent again further down.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(launcher, &enter);
    EXPECT_TRUE(h.calls.isEmpty());
    // Raising the signal directly avoids working out mouse positions. Row 1 holds key "~7", and
    // its digit is the screen number in "LoadForm 7 0".
    emit launcher->itemDoubleClicked(launcher->item(1));
    EXPECT_EQ(h.calls, (QStringList{"LoadForm 7 0"}));

    launcher->setCurrentRow(6);  // Data Lists
    QApplication::sendEvent(launcher, &enter);
    EXPECT_EQ(h.calls.last(), "LoadForm 2 1");

    // A single click must not open anything; it only puts the hint into the first status panel.
    emit launcher->itemClicked(launcher->item(0));
    EXPECT_EQ(main.PanelText(1), "Double-click or hit ENTER to open this screen.");
}

// Each launcher text within the room its entry gives it as the style lays the
// entry out, at the usual font and at a larger one, in a window of 1280 by 800:
// there the larger texts make the list scroll, and its scroll bar narrows it.
TEST(MainWindowFrame, LauncherTextsFitTheirEntries)
{
    // The application font is shared by the whole process. It is kept here and put back after the
    // loop, so that later tests measure with the usual size.
    const QFont usual = QApplication::font();
    for (const double larger : {0.0, 4.0}) {
        SCOPED_TRACE(larger);
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() + larger);
        // Set before the window is created, so the launcher is built and laid out with this size
        // from the start.
        QApplication::setFont(font);
        Harness h;
        h.session.sopUseAlerts = true;
        frmMain main;
        main.FormLoad();
        main.resize(1280, 800);
        main.show();
        QListWidget* launcher = main.Launcher();
        QStyle* style = launcher->style();
        // Item views leave this much room, the focus frame margin plus one pixel, on either side
        // of a text. The measured room must be narrowed by the same amount, or a text could pass
        // here and still be cut when painted.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, launcher) + 1;
        QStringList cut;
        // Measures the entries and keeps the texts that do not fit. It is called repeatedly while
        // the layout settles, so it empties the list first; afterwards the list holds the result
        // of the last attempt.
        const auto texts = [&] {
            cut.clear();
            for (int i = 0; i < launcher->count(); ++i) {
                const QListWidgetItem* item = launcher->item(i);
                // The option is filled in by hand with what the style needs to lay out an entry:
                // icon above, wrapped text below, in the launcher's own font. If the launcher's
                // view mode, icon size or alignment changes, these fields must still match it.
                QStyleOptionViewItem opt;
                opt.initFrom(launcher);
                opt.font = launcher->font();
                opt.fontMetrics = launcher->fontMetrics();
                opt.rect = launcher->visualItemRect(item);
                opt.decorationPosition = QStyleOptionViewItem::Top;
                opt.decorationSize = launcher->iconSize();
                opt.displayAlignment = Qt::Alignment(item->textAlignment());
                opt.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                               QStyleOptionViewItem::WrapText;
                opt.text = item->text();
                opt.icon = item->icon();
                // The style decides where the text goes once the icon has its place; the margin is
                // then taken off the left and right only.
                const QRect room =
                    style->subElementRect(QStyle::SE_ItemViewItemText, &opt, launcher).adjusted(margin, 0, -margin, 0);
                // The room is only a guide to boundingRect: it wraps at word breaks, and the
                // result grows beyond the room if there are too many lines or one word is too
                // wide. That overflow is what the next check looks for.
                const QRect need = launcher->fontMetrics().boundingRect(
                    room, Qt::TextWordWrap | Qt::Alignment(item->textAlignment()), item->text());
                // The second condition catches an entry that reaches past the visible area, as
                // under a scroll bar. right() is the last pixel inside the rectangle, so in a
                // viewport 200 wide 199 still fits and 200 does not.
                if (!room.contains(need) || opt.rect.right() >= launcher->viewport()->width())
                    cut << item->text();
            }
            return cut.isEmpty();
        };
        // The list lays its entries out once it is shown, and again once it scrolls.
        QTest::qWaitFor(texts, 3000);
        // The result of the wait is not used: if time runs out, the texts still cut are listed
        // here, together with the viewport width they had.
        EXPECT_EQ(cut, QStringList()) << launcher->viewport()->width();
        // Makes sure the larger font really brings up the scroll bar. Without it the narrowed
        // layout would not have been tested.
        if (larger > 0)
            EXPECT_TRUE(launcher->verticalScrollBar()->isVisible());
    }
    QApplication::setFont(usual);
}

// The window counts its open record screens. Only the step to zero resets the record menus;
// closing one of several must leave alone what the remaining screen has set.
TEST(MainWindowFrame, CountingScreensShowsAndHidesTheRecordMenus)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    EXPECT_TRUE(visible(main, "mnuFileBar3"));
    EXPECT_FALSE(visible(main, "mnuFilePrintScreen"));
    // Two screens are counted, so that the first decrement below leaves one and the second leaves
    // none.
    main.IncrementFormCount();
    main.IncrementFormCount();
    EXPECT_TRUE(visible(main, "mnuFilePrintScreen"));
    // What a record screen's edit mode shows.
    for (const char* item : {"mnuFileNew", "mnuFileSave", "mnuFileFilter", "mnuFilePrint"})
        main.MenuItem(QLatin1String(item))->setVisible(true);
    main.MenuItem(QStringLiteral("mnuFileFilter"))->setText(QStringLiteral("&Apply Search"));

    main.DecrementFormCount();
    // One screen is still open, so its items and its changed filter caption must survive.
    EXPECT_TRUE(visible(main, "mnuFileNew"));
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuFileFilter"))->text(), "&Apply Search");
    main.DecrementFormCount();
    EXPECT_EQ(main.FormCount(), 0);
    for (const char* item : {"mnuFileNew", "mnuFileSave", "mnuFileFilter", "mnuFilePrint", "mnuFilePrintScreen",
                             "mnuFileBar3"})
        EXPECT_FALSE(visible(main, item)) << item;
    // The caption set by the screen has to go back to its default, or the next screen would begin
    // with a text left over from this one.
    EXPECT_EQ(main.MenuItem(QStringLiteral("mnuFileFilter"))->text(), "Create Searc&h");
}

TEST(MainWindowFrame, RefreshDataListsReachesEveryScreen)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.show();
    auto* a = new RecordingScreen(1);
    auto* b = new RecordingScreen(2);
    main.AddScreen(a);
    main.AddScreen(b);
    // A text other than the expected one is put in first, so "Ready." afterwards can only come
    // from the refresh command.
    main.SetPanelText(1, QStringLiteral("Busy"));
    main.RunMenuCommand(QStringLiteral("mnuViewRefresh"));
    EXPECT_EQ(a->log, (QStringList{"RefreshDataLists"}));
    EXPECT_EQ(b->log, (QStringList{"RefreshDataLists"}));
    EXPECT_EQ(main.PanelText(1), "Ready.");
}

// The configuration saved and read again reaches every open screen (their tax
// captions and fields follow it); the personal options and a failed reload do not.
TEST(MainWindowFrame, TheSavedConfigurationReachesEveryOpenScreen)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.show();
    // Each recording screen logs the calls that reach it. Two with different numbers show that the
    // message goes to all open screens and not only to the active one.
    auto* a = new RecordingScreen(1);
    auto* b = new RecordingScreen(5);
    main.AddScreen(a);
    main.AddScreen(b);
    main.RunMenuCommand(QStringLiteral("mnuViewSystemOptions"));
    EXPECT_EQ(a->log, (QStringList{"SystemConfigChanged"}));
    EXPECT_EQ(b->log, (QStringList{"SystemConfigChanged"}));
    // This command and the failed reload after it must add nothing. The log is compared as a whole
    // at the end, so a second entry would be noticed.
    main.RunMenuCommand(QStringLiteral("mnuViewOptions"));
    shell::services().GetSystemConfig = [] { return false; };
    main.RunMenuCommand(QStringLiteral("mnuViewSystemOptions"));
    EXPECT_EQ(a->log, (QStringList{"SystemConfigChanged"}));
}

// The window must be shown first, because a child widget of a hidden window reports itself as not
// visible whatever its own setting is.
TEST(MainWindowFrame, DisplayTogglesAndHelp)
{
    Harness h;
    h.session.sHelpFile = QStringLiteral("/opt/quorvel/Quorvel.chm");
    h.session.sProgramFolder = QStringLiteral("/opt/quorvel");
    frmMain main;
    main.FormLoad();
    main.show();
    main.RunMenuCommand(QStringLiteral("mnuViewButtonBar"));
    main.RunMenuCommand(QStringLiteral("mnuViewStatusBar"));
    EXPECT_FALSE(main.LauncherPanel()->isVisible());
    EXPECT_FALSE(main.statusBar()->isVisible());
    main.RunMenuCommand(QStringLiteral("mnuViewButtonBar"));
    EXPECT_TRUE(main.LauncherPanel()->isVisible());

    main.RunMenuCommand(QStringLiteral("mnuHelpContents"));
    // The help file is opened by the path in the session, while the tutorial's path is put
    // together from the program folder and "Tutorial.pdf".
    main.RunMenuCommand(QStringLiteral("mnuHelpTutorial"));
    EXPECT_EQ(h.calls, (QStringList{"Open /opt/quorvel/Quorvel.chm", "Open /opt/quorvel/Tutorial.pdf"}));
}

// Follows one stored placement through several runs: saved from a normal window, kept through a
// maximised and a minimised close, then replaced by values that do not fit the screen. The blocks
// depend on each other's stored values and must stay in this order.
TEST(MainWindowFrame, PlacementKeptAcrossRunsAndPulledBackOnScreen)
{
    Harness h;
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    int outerWidth = 0;
    {
        // First start: the whole screen, not maximised.
        frmMain main;
        main.FormLoad();
        main.ShowPlaced();
        EXPECT_EQ(main.frameGeometry(), avail);
        EXPECT_FALSE(main.isMaximized());
        main.move(100, 80);
        main.resize(500, 400);
        // Read while the window is open and includes the frame. move() places the outer frame but
        // resize() sets the inner size, so the stored width is 500 plus the frame.
        outerWidth = main.frameGeometry().width();
        main.close();
    }
    RegistrySettings reg;
    reg.OpenKey(1, frmMain::PlacementKey());
    // The registry values are in twips, 15 to a pixel: 100 * 15 = 1500.
    EXPECT_EQ(reg.GetValue(QStringLiteral("Left")).toInt(), 1500);  // twips, the outer edges
    EXPECT_EQ(reg.GetValue(QStringLiteral("Width")).toInt(), outerWidth * 15);
    EXPECT_EQ(reg.GetValue(QStringLiteral("Maximised")).toInt(), 0);
    {
        frmMain main;
        main.FormLoad();
        main.ShowPlaced();
        EXPECT_EQ(main.pos(), QPoint(100, 80));
        // The inner size must come back as 500 by 400. If the frame were not taken off the stored
        // outer size, the window would grow with every run.
        EXPECT_EQ(main.size(), QSize(500, 400));
        // Closed maximised: only "Maximised" is written.
        main.showMaximized();
        main.close();
    }
    {
        frmMain main;
        main.FormLoad();
        // The normal position is already in place after FormLoad, before the window is shown
        // maximised. It can only have survived because the maximised close did not overwrite it.
        EXPECT_EQ(main.pos(), QPoint(100, 80));
        main.ShowPlaced();
        EXPECT_TRUE(main.isMaximized());
        main.showNormal();
        main.showMinimized();
        main.close();  // minimised: nothing written
    }
    reg.OpenKey(1, frmMain::PlacementKey());
    // True is stored as -1. The last window had been returned to normal before it was minimised,
    // so a write at that close would have left 0 here.
    EXPECT_EQ(reg.GetValue(QStringLiteral("Maximised")).toInt(), -1);

    // A placement from a larger display, far off to the right and above.
    reg.SetValue(QStringLiteral("Left"), 40000, RegistrySettings::NumberValue);
    // At 15 twips to a pixel the window would start 600 pixels above the screen and about 2667 to
    // the right, 2000 wide and 300 high.
    reg.SetValue(QStringLiteral("Top"), -9000, RegistrySettings::NumberValue);
    reg.SetValue(QStringLiteral("Width"), 30000, RegistrySettings::NumberValue);
    reg.SetValue(QStringLiteral("Height"), 4500, RegistrySettings::NumberValue);
    // Clears the -1 left by the runs above; otherwise the window would come up maximised and its
    // normal size would not be tested.
    reg.SetValue(QStringLiteral("Maximised"), false, RegistrySettings::NumberValue);
    reg.OpenKey(1, frmMain::PlacementKey());  // writes the values out
    {
        frmMain main;
        main.FormLoad();
        main.ShowPlaced();
        EXPECT_TRUE(avail.contains(main.frameGeometry()));
        // The width is cut down to the screen while the height of 4500 / 15 = 300 is kept. This
        // expects a test screen no wider than 2000 pixels and at least 300 high.
        EXPECT_EQ(main.frameGeometry().width(), avail.width());
        EXPECT_EQ(main.frameGeometry().height(), 300);
    }
}

TEST(MainWindowFrame, WholeWindowStaysOnTheScreen)
{
    Harness h;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen->availableGeometry();
    QRect kept;
    {
        frmMain main;
        main.FormLoad();
        main.ShowPlaced();
        // Dragged up and left past the screen's edges, wider than the screen.
        main.move(avail.left() - 300, avail.top() - 200);
        main.resize(avail.width() + 100, 300);
        // Must both shrink and move: at 100 pixels wider than the screen, no position alone would
        // bring the whole window into view.
        main.KeepOnScreen();
        EXPECT_TRUE(avail.contains(main.frameGeometry()));
        EXPECT_EQ(main.frameGeometry().topLeft(), avail.topLeft());
        EXPECT_EQ(main.frameGeometry().width(), avail.width());
        // Moved half off to the right, then the screen's free area changes.
        main.move(avail.right() - 100, avail.top() + 40);
        // The signal is raised by hand with an unchanged area, so the test needs no real change of
        // display. The window has to listen to it and pull itself back without a call to
        // KeepOnScreen.
        emit screen->availableGeometryChanged(avail);
        EXPECT_TRUE(avail.contains(main.frameGeometry()));
        // Taken before the close, which stores the placement. The next window is compared by its
        // outer edges, so a frame counted twice or left out would show.
        kept = main.frameGeometry();
        main.close();
    }
    // The next start puts the outer edges back where they were.
    frmMain again;
    again.FormLoad();
    again.ShowPlaced();
    EXPECT_EQ(again.frameGeometry(), kept);
}

// Closing the window asks its screens to close first. One refusal keeps the program running and
// must also hold back the commit, since work goes on.
TEST(MainWindowFrame, UnloadClosesScreensCommitsAndStopsWhenAScreenStaysOpen)
{
    class StubbornScreen : public RecordingScreen {
    public:
        bool allowClose = false;

    protected:
        void closeEvent(QCloseEvent* e) override
        {
            log << QStringLiteral("closeEvent");
            if (allowClose)
                e->accept();
            else
                e->ignore();
        }
    };
    Harness h;
    h.session.sopUseAutoBackup = true;
    frmMain main;
    main.FormLoad();
    main.show();
    auto* first = new StubbornScreen;
    auto* second = new RecordingScreen(2);
    main.AddScreen(first);
    main.AddScreen(second);

    // The user keeps the first screen open: the program stays.
    EXPECT_FALSE(main.close());
    // Closed subwindows are deleted through a posted event, which would not be handled here
    // without an event loop. Delivering it now makes the count below reflect only the screen that
    // refused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(h.calls.contains("CommitTransOnRequest"));
    // One subwindow is left, not two: the second screen was closed even though the first had
    // refused.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);

    first->allowClose = true;
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(h.calls.contains("CommitTransOnRequest"));
    // The timer was started by the load because auto backup is on, so finding it stopped shows
    // that the successful close did it.
    EXPECT_FALSE(main.AutoBackupTimer()->isActive());
}

// Starts a real program: a small shell script named Backup in a temporary program folder, whose
// marker file proves that it ran.
TEST(MainWindowFrame, BackupAndRestoreStartsTheBackupProgramAndCloses)
{
    Harness h;
    const QString folder = testsupport::NewTempDir();
    const QString marker = folder + QStringLiteral("/started");
    h.session.sProgramFolder = folder;
    {
        QFile script(folder + QStringLiteral("/Backup"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // "$#" is the number of arguments the script was given, so the marker shows whether
        // anything was passed to it.
        script.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
        script.close();
        // A newly written file is not executable, and the system would refuse to start it without
        // this permission.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    frmMain main;
    main.FormLoad();
    main.show();

    // The answer No must leave everything as it was; the same command is then repeated with Yes.
    h.prompter->answers = {zx::mb::No};
    main.RunMenuCommand(QStringLiteral("mnuFileBackup"));
    ASSERT_EQ(h.prompter->asked.size(), 1);
    EXPECT_TRUE(h.prompter->asked.first().text.startsWith("If you continue, Quorvel will be automatically closed"));
    EXPECT_EQ(h.prompter->asked.first().style, zx::mb::YesNo | zx::mb::Information);
    EXPECT_TRUE(main.isVisible());

    h.prompter->answers = {zx::mb::Yes};
    main.RunMenuCommand(QStringLiteral("mnuFileBackup"));
    EXPECT_FALSE(main.isVisible());
    QElapsedTimer t;
    t.start();
    // The script runs as a process of its own, so the marker may appear some time after the
    // command returns. The loop looks every 50 milliseconds and gives up after 10 seconds.
    while (!QFile::exists(marker) && t.elapsed() < 10000)
        QTest::qWait(50);
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), "0");  // no arguments
    EXPECT_TRUE(h.reports.isEmpty());
}

// File > Backup and Restore, Yes, while a screen holds a change: the screens
// close first, each asking about its change in front of this window, and only
// then the backup program starts. A close the user cancels cancels the command.
TEST(MainWindowFrame, BackupAndRestoreClosesTheScreensBeforeTheBackupProgramStarts)
{
    // Writes into a list that it shares with the replaced StartProgram. Both kinds of event end up
    // in one sequence, which shows what came first.
    class ChangedScreen : public RecordingScreen {
    public:
        QStringList* order = nullptr;
        bool keepOpen = false;

    protected:
        void closeEvent(QCloseEvent* e) override
        {
            *order << QStringLiteral("save question");
            if (keepOpen)
                e->ignore();
            else
                e->accept();
        }
    };
    Harness h;
    QStringList order;
    // Only the file name is recorded, so the program folder does not matter. Returning true
    // reports a successful start without running anything.
    shell::services().StartProgram = [&order](const QString& program) {
        order << QStringLiteral("start ") + QFileInfo(program).fileName();
        return true;
    };
    frmMain main;
    main.FormLoad();
    main.show();
    auto* screen = new ChangedScreen;
    // Has to be set before the screen can be closed, because closeEvent writes through this
    // pointer without testing it.
    screen->order = &order;
    main.AddScreen(screen);

    // Cancelled at the screen's question: nothing starts, all stays.
    screen->keepOpen = true;
    h.prompter->answers = {zx::mb::Yes};
    main.RunMenuCommand(QStringLiteral("mnuFileBackup"));
    // Only the question is in the list: the refusal ended the command before StartProgram was
    // reached.
    EXPECT_EQ(order, QStringList{"save question"});
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);

    order.clear();
    screen->keepOpen = false;
    h.prompter->answers = {zx::mb::Yes};
    main.RunMenuCommand(QStringLiteral("mnuFileBackup"));
    EXPECT_EQ(order, (QStringList{"save question", "start Backup"}));
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(h.reports.isEmpty());
}

// The folder is new and holds no Backup file, so the start fails after the screens have already
// closed. The window must then stay open, without its screens, and report the error once.
TEST(MainWindowFrame, BackupProgramMissingIsReportedAndTheProgramStays)
{
    Harness h;
    h.session.sProgramFolder = testsupport::NewTempDir();
    h.prompter->defaultAnswer = zx::mb::Yes;
    frmMain main;
    main.FormLoad();
    main.show();
    main.AddScreen(new RecordingScreen(2));
    main.RunMenuCommand(QStringLiteral("mnuFileBackup"));
    EXPECT_TRUE(main.isVisible());
    ASSERT_EQ(h.reports.size(), 1);
    EXPECT_EQ(h.reports.first().number, 53);
    EXPECT_EQ(h.reports.first().procedure, "mnuFileBackup Click");
    // Delivers the pending deletions, so that screens already closed no longer appear in the
    // subwindow list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty()) << "its screens closed before the start was tried";
}

// A settings folder the account cannot make or write (made by root; here a path
// through a regular file, which stops root too): the program says which file it
// cannot write and whose the folder must be, and only then ends.
TEST(MainWindowFrame, SettingsTheAccountCannotWriteAreNamedBeforeTheProgramEnds)
{
    Harness h;
    const QString dir = testsupport::NewTempDir();
    {
        QFile blocker(dir + QStringLiteral("/config"));
        // Opening for writing creates the file. It takes the name of the folder in which the
        // settings folder would have to be made, so making that one fails.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QByteArray previous = qgetenv("QUORVEL_CONFIG_DIR");
    qputenv("QUORVEL_CONFIG_DIR", QFile::encodeName(dir + QStringLiteral("/config/Quorvel")));
    // Ending the program becomes an exception that the test can catch, and the test process goes
    // on. The initial code of -1 would remain if FormLoad returned normally, so 1 shows that the
    // end was really requested.
    zx::ThrowOnEndProgram();
    int code = -1;
    {
        frmMain main;
        try {
            main.FormLoad();
        } catch (const zx::ProgramExited& e) {
            code = e.code;
        }
    }
    zx::SetEndProgramHandler({});
    qputenv("QUORVEL_CONFIG_DIR", previous);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(h.prompter->asked.size(), 1);
    // The message names the account the process acts as, so the expected name is looked up from
    // the effective user id.
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString account = QString::fromLocal8Bit(pw->pw_name);
    const QString folder = dir + QStringLiteral("/config/Quorvel");
    EXPECT_EQ(h.prompter->asked.first().text.toStdString(),
              QStringLiteral("Quorvel cannot write its settings file '%1/user.ini'. The folder '%1' and the files in it "
                             "must belong to this account (%2); for example, as root: chown -R %2 '%1'. Quorvel will now close.")
                  .arg(folder, account)
                  .toStdString());
    EXPECT_EQ(h.prompter->asked.first().style, zx::mb::OKOnly | zx::mb::Critical);

}

// Print Current Form on a machine without a printer says so plainly, as a
// screen's print button does (13230), through the error report.
TEST(MainWindowFrame, PrintCurrentFormWithoutAPrinterSaysSo)
{
    Harness h;
    frmMain main;
    main.FormLoad();
    main.show();
    QMdiSubWindow* sub = main.mdiArea()->addSubWindow(new QWidget);
    sub->show();
    // The command works on the active subwindow, so one has to be there and active; otherwise the
    // test would not get as far as the printer.
    main.mdiArea()->setActiveSubWindow(sub);
    reports::SetDefaultPrinterSetup([](QPrinter&) { return false; });
    main.RunMenuCommand(QStringLiteral("mnuFilePrintScreen"));
    // The printer setup is shared by the whole process. It is reset before the ASSERT, which
    // leaves the test at once when it fails and would otherwise let the setting reach later tests.
    reports::SetDefaultPrinterSetup({});
    ASSERT_EQ(h.reports.size(), 1);
    EXPECT_EQ(h.reports.first().number, 13230);
    EXPECT_TRUE(h.reports.first().description.contains("No printer is installed"))
        << h.reports.first().description.toStdString();
    EXPECT_EQ(h.reports.first().procedure, "mnuFilePrintScreen Click");
}
