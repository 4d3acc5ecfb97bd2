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
#include <QMdiSubWindow>

namespace basMain {

namespace {

shell::SessionView sessionView()
{
    shell::SessionView v;
    v.bMultiUser = bMultiUser;
    v.iUserId = iUserId;
    v.sLoginName = sLoginName;
    v.iSecurityLevel = iSecurityLevel;
    v.sSecurityName = sSecurityName;
    v.sProgramFolder = sProgramFolder;
    v.sDatabaseFolder = sDatabaseFolder;
    v.sHelpFile = sHelpFile;
    v.sReadyText = sReadyText;
    v.bNewConfigOptions = bNewConfigOptions;
    v.sopUseAlerts = sopUseAlerts;
    v.sopUseAutoBackup = sopUseAutoBackup;
    v.sopAutoBackupNbr = sopAutoBackupNbr;
    v.sopAutoBackupPeriod = sopAutoBackupPeriod;
    v.dteNextAutoBackup = dteNextAutoBackup;
    v.dteKeepBackupsFrom = dteKeepBackupsFrom;
    v.optConfirmNewToSearch = optConfirmNewToSearch;
    v.optConfirmSearchToNew = optConfirmSearchToNew;
    v.optConfirmDeletes = optConfirmDeletes;
    v.optStartupLoadCustomer = optStartupLoadCustomer;
    v.optStartupLoadCalendar = optStartupLoadCalendar;
    v.optStartupBulkEntry = optStartupBulkEntry;
    v.optCustomerFormStartMode = optCustomerFormStartMode;
    v.optProductFormStartMode = optProductFormStartMode;
    v.optContactFormStartMode = optContactFormStartMode;
    v.optEmployeeFormStartMode = optEmployeeFormStartMode;
    return v;
}

// What the form engine reads of the session: one place, so the session's
// home can change without the engine noticing.
formengine::SessionValues engineSession()
{
    formengine::SessionValues v;
    v.iUserId = iUserId;
    v.sVersion = sVersion;
    v.sEdition = sEdition;
    v.bMultiUser = bMultiUser;
    v.sReadyText = sReadyText;
    for (int i = 0; i < 5; ++i)
        v.sEditModeNames[i] = sEditModeNames[i];
    v.sopTimeFormatSid = sopTimeFormatSid;
    v.sopApptTimeSlots = sopApptTimeSlots;
    v.sopTax1Name = sopTax1Name;
    v.sopTax2Name = sopTax2Name;
    v.sRunName = sRunName;
    v.sRunsName = sRunsName;
    v.optReadOnlyColour = optReadOnlyColour;
    return v;
}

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

void ConnectEngineServices()
{
    formengine::Services& e = formengine::services();
    e.Session = &engineSession;
    e.Defs = [] { return objDefsSql.get(); };
    e.GenericDb = [] { return objGenericDbSql.get(); };
    e.AppDb = [] { return objAppDbSql.get(); };
    e.SetStatusBarText = [](int iPanel, const QString& sText) {
        frmMain* main = frmMain::instance();
        if (!main)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        main->SetPanelText(iPanel, sText);
    };
    e.OpenScreens = [] {
        frmMain* main = frmMain::instance();
        return main ? main->Screens() : QList<ScreenForm*>();
    };
    e.BringToFront = &bringToFront;
    e.ScreenActivated = [](ScreenForm* screen) {
        if (frmMain* main = frmMain::instance())
            main->setPCurrentObjectName(screen->pObjectName());
    };
    e.ToolbarIcon = [](const QString& key) {
        frmMain* main = frmMain::instance();
        return main ? main->ToolbarIcon(key) : QIcon();
    };
    e.BeforeSetupComboLists = [] { ProbeStartupStep(StartupStep::ComboLists); };
}

namespace {
// The engine is wired as soon as the program (or a test of the shell) loads.
const bool engineWired = (ConnectEngineServices(), true);
}  // namespace

void ConnectShellServices()
{
    ConnectEngineServices();
    shell::Services& s = shell::services();
    s.Session = &sessionView;
    s.SetNextAutoBackup = [](const QDateTime& due) { dteNextAutoBackup = due; };
    s.LoadForm = &LoadForm;
    s.GetSystemConfig = &GetSystemConfig;
    s.GetUserOptions = &GetUserOptions;
    s.ReportError = [](qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                       const QString& sProcedure, int byContinue) {
        basFormSetup::ReportError(lNumber, sDescription, sSource, sModule, sProcedure, byContinue);
    };
    // Log Off: the new user is the session's once the dialog says so.
    s.ShowLogin = [] { return frmLogin::LogOff(); };
    s.ShowAbout = [](QWidget* owner) { frmAbout::ShowAbout(owner); };
    s.ShowSupport = [] { frmSupport::ShowSupport(frmMain::instance()); };
    // The options dialogs open like any screen: while they are not part of this
    // version, LoadForm says so in its message rather than failing.
    s.ShowOptions = [](int iFormId, QWidget*) { LoadForm(iFormId, 0); };
    s.SetCurrentForm = &basFormSetup::SetCurrentForm;
    s.ReleaseSharedObjects = &ReleaseSharedObjects;
}

}  // namespace basMain
