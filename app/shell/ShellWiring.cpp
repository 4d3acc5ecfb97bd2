/*
 * Fills two tables of callable hooks through which the form engine and the shell reach the main
 * window, the dialogs and the loaders without naming them. The hooks look the main window up at
 * each call instead of keeping a pointer, so they can be installed before it exists. The engine's
 * table is filled while the program loads, and again when the shell's is.
 */
#include "ShellWiring.h"

#include "AppDbSql.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "QuorvelStrings.h"
#include "ScreenForm.h"
#include "ShellServices.h"
#include "Startup.h"
#include "ZXError.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "frmAbout.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSupport.h"

#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>

namespace basMain {

namespace {

// A screen inside the main window sits in an MDI frame, and it is the frame that must be activated
// and raised; a screen without one is a window of its own and is raised itself.
void bringToFront(ScreenForm* screen)
{
    frmMain* main = frmMain::instance();
    QWidget* w = screen->Widget();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (main)
            main->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    } else {
        w->raise();
    }
}

}  // namespace

// Calling this again assigns the same hooks anew, so an engine hook replaced in between is lost.
void ConnectEngineServices()
{
    formengine::Services& e = formengine::services();
    basFormSetup::InstallLockWaitFeedback();
    e.SetStatusBarText = [](int iPanel, const QString& sText) {
        frmMain* main = frmMain::instance();
        // Unlike the hooks below, which do nothing or return something empty without a main
        // window, this one raises error 91.
        if (!main)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        main->SetPanelText(iPanel, sText);
    };
    e.OpenScreens = [] {
        frmMain* main = frmMain::instance();
        return main ? main->Screens() : QList<ScreenForm*>();
    };
    e.BringToFront = &bringToFront;
    // Before there is a main window, the screen is shown as a window of its own.
    e.ShowScreen = [](ScreenForm* screen) {
        if (frmMain* main = frmMain::instance())
            main->AddScreen(screen);
        else
            screen->Widget()->show();
    };
    e.ScreenActivated = [](ScreenForm* screen) {
        if (frmMain* main = frmMain::instance())
            main->setPCurrentObjectName(screen->pObjectName());
    };
    // Null without a main window, as with MenuItem below, so callers must test the result.
    e.TemplateToolBar = [] {
        frmMain* main = frmMain::instance();
        return main ? main->TemplateToolBar() : nullptr;
    };
    e.MenuItem = [](const QString& name) {
        frmMain* main = frmMain::instance();
        return main ? main->MenuItem(name) : nullptr;
    };
    e.ToolbarIcon = [](const QString& key) {
        frmMain* main = frmMain::instance();
        return main ? main->ToolbarIcon(key) : QIcon();
    };
    e.DoFormAction = [](const QString& sOption, const QString& sParams) {
        if (frmMain* main = frmMain::instance())
            main->DoFormAction(sOption, sParams);
    };
    e.ShowPopupMenu = [](const QString& menuName, const QPoint& globalPos) {
        frmMain* main = frmMain::instance();
        // An unknown menu name or a missing window shows nothing; otherwise exec returns only once
        // the menu has closed, and events are handled meanwhile.
        if (QMenu* menu = main ? main->PopupMenu(menuName) : nullptr)
            menu->exec(globalPos);
    };
    // Goes through the table when called, so a replaced ShowPopupMenu serves the right-click menu
    // too.
    e.ShowRightMenu = [](const QPoint& globalPos) { formengine::services().ShowPopupMenu(QStringLiteral("mnuRight"), globalPos); };
    // Calls made while there is no main window are not counted, here or in the decrement.
    e.IncrementFormCount = [] {
        if (frmMain* main = frmMain::instance())
            main->IncrementFormCount();
    };
    e.DecrementFormCount = [] {
        if (frmMain* main = frmMain::instance())
            main->DecrementFormCount();
    };
    e.SetCurrentObjectName = [](const QString& sObjectName) {
        if (frmMain* main = frmMain::instance())
            main->setPCurrentObjectName(sObjectName);
    };
    // Lets a start-up probe see the combo list step, which is reached inside the engine; without a
    // probe set it does nothing.
    e.BeforeSetupComboLists = [] { ProbeStartupStep(StartupStep::ComboLists); };
}

namespace {
// The engine is wired as soon as the program (or a test of the shell) loads.
const bool engineWired = (ConnectEngineServices(), true);
}  // namespace

// Main calls this before any other step, so the hooks are in place for whatever start-up shows or
// reports.
void ConnectShellServices()
{
    ConnectEngineServices();
    shell::Services& s = shell::services();
    s.LoadForm = &LoadForm;
    s.GetSystemConfig = &GetSystemConfig;
    s.GetUserOptions = &GetUserOptions;
    // ReportError also has a form that takes a caught error, as Main uses it; the lambda settles
    // on the one with number and texts apart.
    s.ReportError = [](qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                       const QString& sProcedure, int byContinue) {
        basFormSetup::ReportError(lNumber, sDescription, sSource, sModule, sProcedure, byContinue);
    };
    // Log Off: the new user is the session's once the dialog says so.
    s.ShowLogin = [] { return frmLogin::LogOff(); };
    s.ShowAbout = [](QWidget* owner) { frmAbout::ShowAbout(owner); };
    // The owner is looked up when the dialog opens, not when the hook is installed, as no main
    // window exists yet at that point of the start.
    s.ShowSupport = [] { frmSupport::ShowSupport(frmMain::instance()); };
    // The options dialogs and the export screen, once their screens registered.
    s.ShowOptions = &ShowOptions;
    s.ShowExport = &ShowExport;
    s.SetCurrentForm = &basFormSetup::SetCurrentForm;
    s.ReleaseSharedObjects = &ReleaseSharedObjects;
}

}  // namespace basMain
