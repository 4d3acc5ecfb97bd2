#include "ShellWiring.h"

#include "ShellServices.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "frmAbout.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSupport.h"

namespace basMain {

void ConnectShellServices()
{
    shell::Services& s = shell::services();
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
    // The options dialogs and the export screen are not part of this version:
    // their menu items say so. Their screens replace these when they come.
    s.ShowOptions = [](int iFormId, QWidget*) { ScreenNotAvailable(iFormId); };
    s.ShowExport = [](const QString& sExportType) { ScreenNotAvailable(0, sExportType); };
    s.SetCurrentForm = &basFormSetup::SetCurrentForm;
    s.ReleaseSharedObjects = &ReleaseSharedObjects;
}

}  // namespace basMain
