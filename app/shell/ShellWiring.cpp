#include "ShellWiring.h"

#include "ShellServices.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "frmAbout.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSupport.h"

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

}  // namespace

void ConnectShellServices()
{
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
