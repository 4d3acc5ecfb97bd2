// A new user's first session: every visible menu item and launcher entry, pressed
// in turn, answers with a message of its own or opens what it names, and never
// with an error box.
#include "ShellTestSupport.h"

#include "Internet.h"
#include "frmChooseCountry.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>

using namespace shelltest;

namespace {

// Every item of a menu and its submenus that the user can reach now.
void collect(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        if (a->menu())
            collect(a->menu(), out);
        else
            out << a;
    }
}

bool isErrorBox(const zx::ScriptedPrompter::Asked& a)
{
    return a.kind == QLatin1String("message")
           && ((a.style & 0x70) == zx::mb::Critical || a.title.contains(QLatin1String("Error"))
               || a.text.startsWith(QLatin1String("Error")) || a.text.contains(QLatin1String("Error #")));
}

class MenuSweep : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Web pages and mail are not opened outside the test.
        previousOpener = Internet::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        previousBrowserCheck = Internet::SetBrowserCheck([] { return true; });
    }
    void TearDown() override
    {
        Internet::SetUrlOpener(previousOpener);
        Internet::SetBrowserCheck(previousBrowserCheck);
        ShellTest::TearDown();
    }

    QList<QUrl> opened;
    Internet::UrlOpener previousOpener;
    Internet::BrowserCheck previousBrowserCheck;
};

}  // namespace

TEST_F(MenuSweep, EveryVisibleItemOfAFreshSingleUserSessionAnswersWithoutAnErrorBox)
{
    WhenShown<frmChooseCountry>([](frmChooseCountry* d) { d->cmdOK->click(); });
    // Any dialog an item opens is closed again, as the user would.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            if (!qobject_cast<frmChooseCountry*>(modal))
                modal->close();
    });
    closer.start();
    prompter->defaultAnswer = zx::mb::No;  // questions (the backup's) are declined

    try {
        mainWindow = basMain::Main({testsupport::BinDir()});
    } catch (const zx::ProgramExited& e) {
        FAIL() << "the start-up ended with " << e.code;
    }
    ASSERT_FALSE(mainWindow.isNull());
    // Nothing is started or opened outside the test.
    QStringList started;
    shell::services().OpenDocument = [&](const QString& path) {
        started << path;
        return true;
    };
    shell::services().StartProgram = [&](const QString& program) {
        started << program;
        return true;
    };

    QList<QAction*> items;
    for (QAction* top : mainWindow->menuBar()->actions())
        if (top->isVisible() && top->menu())
            collect(top->menu(), items);
    ASSERT_GT(items.size(), 20);
    QStringList pressed;
    for (QAction* a : items) {
        const QString name = a->objectName();
        if (name == QLatin1String("mnuFileExit"))
            continue;  // ends the session; its own tests cover it
        const qsizetype before = prompter->asked.size();
        a->trigger();
        QApplication::processEvents();
        pressed << name;
        for (qsizetype i = before; i < prompter->asked.size(); ++i)
            EXPECT_FALSE(isErrorBox(prompter->asked[i]))
                << name.toStdString() << ": " << prompter->asked[i].text.toStdString();
        ASSERT_FALSE(mainWindow.isNull()) << name.toStdString();
    }
    for (const char* item : {"mnuViewCustomers", "mnuViewCalendar", "mnuViewSystemOptions", "mnuViewOptions",
                              "mnuExportQB", "mnuHelpAbout", "mnuFileBackup"})
        EXPECT_TRUE(pressed.contains(QLatin1String(item))) << item;

    QListWidget* launcher = mainWindow->Launcher();
    ASSERT_GT(launcher->count(), 5);
    for (int i = 0; i < launcher->count(); ++i) {
        const qsizetype before = prompter->asked.size();
        const qsizetype screens = mainWindow->Screens().size();
        emit launcher->itemDoubleClicked(launcher->item(i));
        QApplication::processEvents();
        // Either its screen opens or the message says it is not there.
        EXPECT_TRUE(prompter->asked.size() > before || mainWindow->Screens().size() > screens)
            << launcher->item(i)->text().toStdString();
        for (qsizetype j = before; j < prompter->asked.size(); ++j)
            EXPECT_FALSE(isErrorBox(prompter->asked[j])) << prompter->asked[j].text.toStdString();
    }

    // The start included.
    for (const auto& a : prompter->asked)
        EXPECT_FALSE(isErrorBox(a)) << a.text.toStdString();
}
