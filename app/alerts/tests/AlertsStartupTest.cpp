// A start with alerts awaiting action opens the alerts screen, unless the
// business does not use alerts; in the running program the main window's
// pop-up acts on it and it opens the letters and alert-types screens.
#include "ShellTestSupport.h"

#include "BubbleTips.h"
#include "EngineServices.h"
#include "basFormSetup.h"
#include "Screens.h"
#include "basCombo.h"

#include "FlexGrid.h"
#include "RecordList.h"
#include "basMain.h"
#include "frmAlerts.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace shelltest;

namespace {

class AlertsAtStart : public ShellTest {
protected:
    int Start()
    {
        try {
            mainWindow = basMain::Main({testsupport::BinDir()});
            return -1;
        } catch (const zx::ProgramExited& e) {
            return e.code;
        }
    }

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
        ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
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

TEST_F(AlertsAtStart, ThePopupAndTheOtherScreensInTheRunningProgram)
{
    RegisterScreens();
    const QString folder = NewDatabaseFolder();
    const QString db = folder + QStringLiteral("/Quorvel.db");
    Exec(db, {QStringLiteral("UPDATE SystemOptions SET sopUseAlerts = -1, sopLastBackup = '2000-01-01 00:00:00'")});
    ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
    frmAlerts* alerts = OpenAlertsScreen();
    ASSERT_NE(alerts, nullptr);

    // The main window's pop-up item completes the backup reminder of the current row.
    QAction* complete = formengine::services().MenuItem(QStringLiteral("mnuAlertRightComplete"));
    ASSERT_NE(complete, nullptr);
    EXPECT_TRUE(complete->isVisible());
    complete->trigger();
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT altStatusSid FROM Alert WHERE altTypeSid = 4")),
              (QList<QVariantList>{{2}}));
    EXPECT_FALSE(complete->isVisible());

    // Edit Letter opens the letters screen on the chosen letter.
    Exec(db, {QStringLiteral("INSERT INTO Alert (altTypeSid, altMethodSid, altDateRaised, altNbrItems, altStartDate, "
                             "altEndDate, altStatusSid) VALUES (1, 3, '2026-01-01 00:00:00', 0, "
                             "'2026-01-01 00:00:00', '2026-02-01 00:00:00', 2)")});
    ASSERT_TRUE(alerts->GetAlerts());
    alerts->grdAlert->SetRow(alerts->grdAlert->TextMatrix(1, frmAlerts::ColType) == "1" ? 1 : 2);
    ASSERT_EQ(alerts->mAlertType, 1);
    ASSERT_TRUE(alerts->cboLetter->isEnabled());
    ASSERT_EQ(alerts->cboLetter->currentText(), "Vaccination Reminder");
    alerts->cmdEditLetter->click();
    RecordList* letters = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("lstData") && w->isVisible())
            letters = qobject_cast<RecordList*>(w);
    ASSERT_NE(letters, nullptr);
    ASSERT_GE(letters->currentRow(), 0);
    EXPECT_EQ(letters->text(letters->currentRow()), "Vaccination Reminder");

    // Configure Alerts opens the alert types.
    alerts->cmdConfigure->click();
    bool alertTypes = false;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = dynamic_cast<ScreenForm*>(w); s && s->pFormId() == 16 && w->isVisible())
            alertTypes = true;
    EXPECT_TRUE(alertTypes);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    delete mainWindow.data();
    ReleaseSingleInstance(basMain::InstanceName);
}

TEST_F(AlertsAtStart, OpenedAfterTheCustomersScreenItRunsItsLoadActivationAndCloseSteps)
{
    RegisterScreens();
    const QString folder = NewDatabaseFolder();
    Exec(folder + QStringLiteral("/Quorvel.db"), {QStringLiteral("UPDATE SystemOptions SET sopUseAlerts = 0")});
    ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
    frmMain* main = frmMain::instance();
    ASSERT_NE(main, nullptr);
    auto item = [&](const char* name) {
        QAction* a = main->MenuItem(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isVisible();
    };
    auto view = [&](const char* name) {
        QAction* a = main->MenuItem(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        QApplication::processEvents();
    };
    // Only this screen open: Print Current Form is offered.
    view("mnuViewAlerts");
    frmAlerts* alerts = OpenAlertsScreen();
    ASSERT_NE(alerts, nullptr);
    EXPECT_TRUE(item("mnuFilePrintScreen"));
    EXPECT_TRUE(BubbleTips::IsInstalled());
    EXPECT_EQ(BubbleTips::MaxWidth(), 400);
    // A size the user gives it is stored at close and comes back at the next opening.
    // Taller only: the offscreen work area is just the screen's smallest width
    // wide, and a window never grows past the work area.
    QWidget* window = alerts->ScreenWindow();
    const QSize stored = window->size() + QSize(0, 40);
    window->resize(stored);
    window->close();
    QApplication::processEvents();
    EXPECT_FALSE(BubbleTips::IsInstalled());
    EXPECT_FALSE(item("mnuFilePrintScreen"));

    // After the customers screen: its record menu goes, the alerts keep their name.
    view("mnuViewCustomers");
    ASSERT_TRUE(item("mnuFileNew"));
    ASSERT_TRUE(item("mnuFilePrintPreview"));
    view("mnuViewAlerts");
    alerts = OpenAlertsScreen();
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->pObjectName(), QStringLiteral("Alerts"));
    EXPECT_EQ(main->pCurrentObjectName(), QStringLiteral("Alerts"));
    EXPECT_EQ(basFormSetup::CurrentForm, alerts);
    for (const char* name : {"mnuFileNew", "mnuFileFilter", "mnuFilePrintPreview", "mnuFilePrint", "mnuFileSave"})
        EXPECT_FALSE(item(name)) << name;
    EXPECT_TRUE(item("mnuFileClose"));
    EXPECT_TRUE(item("mnuFilePrintScreen"));
    EXPECT_EQ(alerts->ScreenWindow()->size(), stored);
    // It stands lower than the screen opened before it; the narrow work area
    // keeps it from standing further right as well.
    const QList<QMdiSubWindow*> open = main->findChildren<QMdiSubWindow*>();
    for (QMdiSubWindow* other : open) {
        if (other != alerts->ScreenWindow() && other->isVisible()) {
            EXPECT_GT(alerts->ScreenWindow()->pos().y(), other->pos().y());
        }
    }
    // Back to the customers screen and again to this one: the menus follow each.
    QMdiSubWindow* customers = nullptr;
    for (QMdiSubWindow* other : open)
        if (other != alerts->ScreenWindow())
            customers = other;
    ASSERT_NE(customers, nullptr);
    customers->mdiArea()->setActiveSubWindow(customers);
    QApplication::processEvents();
    EXPECT_TRUE(item("mnuFileNew"));
    customers->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(alerts->ScreenWindow()));
    QApplication::processEvents();
    EXPECT_FALSE(item("mnuFileNew"));
    EXPECT_EQ(main->pCurrentObjectName(), QStringLiteral("Alerts"));
    alerts->ScreenWindow()->close();
    QApplication::processEvents();
    // The customers screen is still counted.
    EXPECT_TRUE(item("mnuFilePrintScreen"));

    // The calendar uses the same tool tips.
    view("mnuViewCalendar");
    EXPECT_TRUE(BubbleTips::IsInstalled());
    EXPECT_EQ(BubbleTips::MaxWidth(), 400);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    delete mainWindow.data();
    ReleaseSingleInstance(basMain::InstanceName);
}

}  // namespace
