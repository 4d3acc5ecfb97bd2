/*
 * Tests the splash, About and Technical Support dialogs through their labels, buttons and methods.
 * The fixture replaces the URL opener and the browser check with functions of its own, so web and
 * e-mail addresses land in a list instead of starting a program, and message boxes are read back
 * through the shared test support. Tests put their values into the session and the PATH before
 * building a dialog, then compare what it shows, opens or asks. Tear-down puts the opener, the
 * check and the PATH back, because they outlive a single test.
 */
#include "ShellTestSupport.h"
#include "QuorvelStrings.h"

#include "GenericDbSql.h"
#include "Internet.h"
#include "frmAbout.h"
#include "frmSplash.h"
#include "frmSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

using namespace shelltest;

namespace {

class DialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The lambda captures the fixture, so it must be taken out again before the fixture is
        // destroyed. Returning true reports the address as opened.
        previousOpener = Internet::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        previousBrowserCheck = Internet::SetBrowserCheck([] { return true; });
        previousPath = qEnvironmentVariable("PATH");
    }
    void TearDown() override
    {
        Internet::SetUrlOpener(previousOpener);
        Internet::SetBrowserCheck(previousBrowserCheck);
        // PATH belongs to the whole process: left as a test set it, later tests would search a
        // temporary folder.
        qputenv("PATH", previousPath.toUtf8());
        ShellTest::TearDown();
    }

    // Addresses in the order they were asked for; tests tell the callers apart by index.
    QList<QUrl> opened;
    Internet::UrlOpener previousOpener;
    Internet::BrowserCheck previousBrowserCheck;
    QString previousPath;
};

// A system monitor of the test's own in a folder that alone makes up the PATH.
QString FakeSystemMonitor(const QString& name)
{
    // The script leaves a file named started in its own folder as proof that it ran. It calls
    // touch by its full path, since a bare touch would not be found once this folder is the whole
    // PATH.
    const QString folder = testsupport::NewTempDir(QStringLiteral("bin"));
    const QString program = folder + QLatin1Char('/') + name;
    QFile f(program);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/touch '%1/started'\n").arg(folder).toUtf8());
    f.close();
    // Without the execute bit the script could not be started as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", folder.toUtf8());
    return folder;
}

}  // namespace

TEST_F(DialogsTest, SplashShowsEditionAndVersion)
{
    basMain::Session().sVersion = QStringLiteral("2.71");
    basMain::Session().bMultiUser = true;
    frmSplash multi;
    EXPECT_EQ(multi.lblEdition->text(), "Multi-User Edition");
    EXPECT_EQ(multi.lblVersion->text(), "Version 2.71");
    EXPECT_EQ(multi.lblProductName->text(), "Quorvel");
    // The splash is never shown here, so isVisible would be false for every label; isVisibleTo
    // asks whether this label would appear along with its form.
    EXPECT_FALSE(multi.lblProductName->isVisibleTo(&multi));
    EXPECT_EQ(multi.size(), QSize(633, 362));
    basMain::Session().bMultiUser = false;
    // A second form is built after the flag changes, so the edition is checked from a fresh start.
    frmSplash single;
    EXPECT_EQ(single.lblEdition->text(), "Single-User Edition");
}

TEST_F(DialogsTest, AboutShowsTheProductAndItsPlace)
{
    const QString folder = NewDatabaseFolder();
    basMain::Session().sVersion = QStringLiteral("2.71");
    basMain::Session().bMultiUser = true;
    // An empty folder as PATH, set before the dialog is built, keeps programs installed on the
    // test machine from enabling the button.
    qputenv("PATH", testsupport::NewTempDir(QStringLiteral("nobin")).toUtf8());
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "About Quorvel");
    EXPECT_EQ(about.lblVersion->text(), "Version 2.71");
    EXPECT_EQ(about.lblEdition->text(), "Multi-User Edition");
    EXPECT_EQ(about.lblDbLocationCaption->text(), "Database Location:");
    EXPECT_EQ(about.lblDbLocation->text(), folder);
    EXPECT_EQ(about.cmdOK->text(), "&Close");
    EXPECT_EQ(about.cmdSysInfo->text(), "&System Info...");
    // No system information program on this PATH: nothing to start.
    EXPECT_FALSE(about.cmdSysInfo->isEnabled());

    about.lblWebLink_Click(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(quorvel::ProductWebAddress));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DialogsTest, HelpMenuAndAboutOpenTheSameWebAddresses)
{
    NewDatabaseFolder();
    frmAbout about;
    about.lblWebLink_Click(0);
    about.lblWebLink_Click(1);
    frmMain main;
    main.RunMenuCommand(QStringLiteral("mnuHelpWeb"));
    main.RunMenuCommand(QStringLiteral("mnuHelpQuorvelWeb"));
    // Entries 0 and 1 come from the About links, 2 and 3 from the Help menu, so 2 must match 0 and
    // 3 must match 1.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0], QUrl(quorvel::MakerWebAddress));
    EXPECT_EQ(opened[2], opened[0]);
    EXPECT_EQ(opened[1], QUrl(quorvel::ProductWebAddress));
    EXPECT_EQ(opened[3], opened[1]);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DialogsTest, SystemInfoStartsTheDesktopProgram)
{
    const QString folder = FakeSystemMonitor(QStringLiteral("xfce4-taskmanager"));
    EXPECT_EQ(frmAbout::SystemInfoProgram(), folder + QStringLiteral("/xfce4-taskmanager"));
    frmAbout about;
    ASSERT_TRUE(about.cmdSysInfo->isEnabled());
    about.cmdSysInfo->click();
    // The program runs in a process of its own, so its marker file is polled for: 100 rounds of 50
    // ms, about five seconds at most.
    for (int i = 0; i < 100 && !QFile::exists(folder + QStringLiteral("/started")); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/started")));
    EXPECT_TRUE(Messages().isEmpty());

    // Gone by the time it is asked for: the user is told.
    QFile::remove(folder + QStringLiteral("/xfce4-taskmanager"));
    // The dialog was built while the program still existed, so this covers a program that vanishes
    // between opening the dialog and using the button.
    about.StartSysInfo();
    EXPECT_EQ(Messages(), QStringList{"System Information is not available at present."});
    EXPECT_EQ(prompter->asked[0].style, zx::mb::Information);
}

// The support request writes the error log where the user can reach it, says
// where, and prepares the e-mail.
TEST_F(DialogsTest, SupportRequestExportsTheErrorLog)
{
    const QString folder = NewDatabaseFolder();
    OpenSession(folder);
    basMain::Session().iUserId = 1;
    // The form text given here is searched for in the exported file further down.
    basMain::Session().objGenericDbSql->InsertErrorLog(1, QStringLiteral("2.71-USA-S"), 2102, QStringLiteral("An unknown Form"),
                                             QStringLiteral("Quorvel"), QStringLiteral("basMain"),
                                             QStringLiteral("LoadForm"));
    const QString logFile = frmSupport::ErrorLogPath();
    EXPECT_EQ(logFile, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quorvel/error.log"));
    QDir().mkpath(frmSupport::ErrorLogFolder());
    {
        // An older log proves that the export replaces the file instead of appending to it. The
        // inner block closes the file, so its text is on disk before the export runs.
        QFile old(logFile);
        old.open(QIODevice::WriteOnly);
        old.write("stale\n");
    }

    frmSupport support;
    EXPECT_EQ(support.windowTitle(), "Technical Support");
    EXPECT_TRUE(support.lblSupportBlurb->text().contains("version 2.71"));
    EXPECT_TRUE(support.lblSupportBlurb->text().contains(logFile));
    EXPECT_EQ(support.cmdCreateRequest->text(), "Create &Support Request");

    support.cmdCreateRequest->click();

    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(content.contains("stale"));
    EXPECT_TRUE(content.contains("An unknown Form"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], QStringLiteral("The error log has been written to %1.  Please attach this file to the "
                                            "support e-mail.").arg(logFile));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[0].path(), quorvel::SupportEmailAddress);
    const QUrlQuery query(opened[0]);
    // Subject and body are percent-encoded in the address; full decoding gives back the plain text
    // to compare.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded), "Quorvel Support Request");
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded)
                    .contains(frmSupport::ErrorLogFolder() + QStringLiteral("/error.log")));
}
