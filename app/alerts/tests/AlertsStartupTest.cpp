// A start with alerts awaiting action opens the alerts screen, unless the
// business does not use alerts.
#include "ShellTestSupport.h"

#include "FlexGrid.h"
#include "basMain.h"
#include "frmAlerts.h"
#include "frmMain.h"

#include <QApplication>

using namespace shelltest;

namespace {

class AlertsAtStart : public ShellTest {
protected:
    frmAlerts* OpenAlertsScreen() const
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* a = qobject_cast<frmAlerts*>(w); a && a->isVisible())
                return a;
        return nullptr;
    }
};

TEST_F(AlertsAtStart, AlertsAwaitingActionOpenTheScreen)
{
    basMain::RegisterScreen(frmAlerts::FormId, [] { return new frmAlerts; });
    for (const bool useAlerts : {true, false}) {
        const QString folder = NewDatabaseFolder();
        Exec(folder + QStringLiteral("/Quorvel.db"),
             {QStringLiteral("UPDATE SystemOptions SET sopUseAlerts = %1, sopLastBackup = '2000-01-01 00:00:00'")
                  .arg(useAlerts ? -1 : 0)});
        basMain::ResetSession();
        ASSERT_EQ([this] {
            try {
                mainWindow = basMain::Main({testsupport::BinDir()});
                return -1;
            } catch (const zx::ProgramExited& e) {
                return e.code;
            }
        }(), -1) << Messages().join(QLatin1Char('|')).toStdString();
        frmAlerts* alerts = OpenAlertsScreen();
        EXPECT_EQ(alerts != nullptr, useAlerts);
        if (alerts) {
            // The backup reminder raised at this start is listed.
            EXPECT_EQ(alerts->grdAlert->TextMatrix(1, frmAlerts::ColType), "4");
        }
        delete mainWindow.data();
        ReleaseSingleInstance(basMain::InstanceName);
    }
}

}  // namespace
