/*
 * Runs the program's start-up, basMain::Main, against real database files and checks how it ends,
 * what it shows and what it leaves on disk. A test prepares the folder, the machine settings and
 * the clock, arms handlers for the modal dialogs it expects, and then calls Start, which blocks
 * until the main window is up or the program ends. The end of the program arrives as an exception
 * that Start turns into an exit code. Loops that start more than once must delete the main window
 * and reset the session between rounds. Hooks and probes often capture locals, so they are put
 * back before those locals go away.
 */
#include "ShellTestSupport.h"

#include "Clock.h"
#include "GenericDbSql.h"
#include "GenericDbSqlInternal.h"
#include "cmnDbExecute.h"
#include "frmChooseCountry.h"
#include "frmDataExport.h"
#include "frmLogin.h"
#include "frmOptions.h"
#include "basFormActions.h"
#include "frmSplash.h"
#include "ZXDatabaseHooks.h"
#include "frmProgress.h"
#include "frmUpgradeContactMeth.h"
#include "OldDatabase.h"
#include "SchemaTools.h"

#include <QDirIterator>
#include <QSemaphore>
#include <QThread>
#include <thread>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace shelltest;
using basMain::StartupStep;

namespace {

// Thrown by the probe and expected again in the box text, so both sides use this one constant.
const QString Injected = QStringLiteral("Injected failure");

// How a failure injected at a step shows and ends.
struct StepCase {
    // The step at which the probe throws; the steps before it run for real.
    StartupStep step;
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    bool ends;             // the program ends
    bool fatalBox;         // "FATAL ERROR" box (else "Error" box)
    // With an empty module the test expects no message at all, and the procedure is not looked at.
    const char* module;    // "" when no box shows
    const char* procedure;
};

// Rows with an "Error" box name the function that handles the failure itself; the fatal ones are
// handled in Main, apart from the first, which names InitialiseVariables. RemovePassword and
// Alerts let the start go on without a word. A step added to the start-up is covered only once it
// has a row here.
const StepCase StepCases[] = {
    {StartupStep::InitialiseVariables, "InitialiseVariables", true, true, "basMain", "InitialiseVariables - ZXCommon"},
    {StartupStep::SingleInstance, "SingleInstance", true, true, "basMain", "Main"},
    {StartupStep::HelpFile, "HelpFile", true, true, "basMain", "Main"},
    {StartupStep::MultiUser, "MultiUser", true, true, "basMain", "Main"},
    {StartupStep::DatabaseFolder, "DatabaseFolder", true, true, "basMain", "Main"},
    {StartupStep::CompactDatabase, "CompactDatabase", true, false, "basMain", "CheckCompactDatabase"},
    {StartupStep::RemovePassword, "RemovePassword", false, false, "", ""},
    {StartupStep::OpenDatabase, "OpenDatabase", true, true, "basMain", "Main"},
    {StartupStep::OpenDefinitions, "OpenDefinitions", true, true, "basMain", "Main"},
    {StartupStep::DatabaseVersion, "DatabaseVersion", true, true, "basMain", "Main"},
    {StartupStep::DefinitionsVersion, "DefinitionsVersion", true, true, "basMain", "Main"},
    {StartupStep::VersionCheck, "VersionCheck", true, true, "basMain", "Main"},
    {StartupStep::Splash, "Splash", true, true, "basMain", "Main"},
    {StartupStep::UpgradeDatabase, "UpgradeDatabase", true, false, "basFunctions", "CheckUpdateDatabaseVersion"},
    {StartupStep::TidyUp, "TidyUp", true, true, "basMain", "Main"},
    {StartupStep::Login, "Login", true, true, "basMain", "Main"},
    {StartupStep::ComboLists, "ComboLists", true, false, "basFormSetup", "SetupComboLists"},
    {StartupStep::InitialiseUserOptions, "InitialiseUserOptions", true, true, "basMain", "Main"},
    {StartupStep::UserOptions, "UserOptions", true, false, "basMain", "GetUserOptions"},
    {StartupStep::SystemConfig, "SystemConfig", true, false, "basMain", "GetSystemConfig"},
    {StartupStep::Purges, "Purges", true, true, "basMain", "Main"},
    {StartupStep::WorkingFolders, "WorkingFolders", true, true, "basMain", "Main"},
    {StartupStep::PastAppointments, "PastAppointments", true, true, "basMain", "Main"},
    {StartupStep::RecurringAppointments, "RecurringAppointments", true, false, "basMain", "CreateRecurringAppointments"},
    {StartupStep::MainWindow, "MainWindow", true, true, "basMain", "Main"},
    {StartupStep::Alerts, "Alerts", false, false, "", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

// Opens no session in SetUp, unlike a test that calls OpenSession: the start-up under test has to
// build the session itself.
class StartupTest : public ShellTest {
protected:
    // Runs the start-up; the exit code when the program ended, -1 when it went on.
    int Start(const QString& programFolder = testsupport::BinDir())
    {
        try {
            // Assigned only when Main returns. When the program ends, the exception skips the
            // assignment and mainWindow stays null, which the tests check.
            mainWindow = basMain::Main({programFolder});
            return -1;
        } catch (const zx::ProgramExited& e) {
            // The codes seen in these tests are 0 for a refusal, such as a second instance, and 1
            // for a failure or a cancelled login.
            return e.code;
        }
    }
};

class StartupStepFailure : public StartupTest, public ::testing::WithParamInterface<StepCase> {};

}  // namespace

// A failure at each step: whether the program ends, and the box it shows first.
TEST_P(StartupStepFailure, EndsWithItsMessage)
{
    const StepCase c = GetParam();
    const QString folder = NewDatabaseFolder();
    // The probe captures the local case by reference. ShellTest::TearDown clears it before it does
    // anything else, so it is not called after the case is gone.
    basMain::SetStartupProbe([&](StartupStep step) {
        if (step == c.step)
            throw zx::ZXError(9999, Injected, QStringLiteral("Test"));
    });

    const int code = Start();

    // Start gives -1 only when the start went on, so any other code means that the program ended.
    EXPECT_EQ(code != -1, c.ends) << c.name;
    if (c.ends) {
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(mainWindow.isNull());
    } else {
        ASSERT_FALSE(mainWindow.isNull());
        EXPECT_TRUE(mainWindow->isVisible());
    }
    // A silent step must leave no message, and the checks of the box below would have nothing to
    // look at.
    if (QString::fromLatin1(c.module).isEmpty()) {
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        return;
    }
    ASSERT_FALSE(Messages().isEmpty());
    // Only the first box is compared. The last argument picks the "Error" form of the text, so it
    // is the reverse of fatalBox.
    EXPECT_EQ(Messages().first(),
              basFormSetup::ErrorBoxText(9999, Injected, QStringLiteral("Test"), QString::fromLatin1(c.module),
                                         QString::fromLatin1(c.procedure), !c.fatalBox));
    EXPECT_EQ(prompter->asked.first().title, "Quorvel - Error");
    // No splash is left over.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmSplash*>(w) && w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StartupStepFailure, ::testing::ValuesIn(StepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// A fresh machine: no settings, no data folder. The default folder gets a new
// database from blank.db (its country asked once) and the program starts.
TEST_F(StartupTest, FreshMachineStartsIntoTheMainWindow)
{
    // The compaction copy is named after the current time, so the clock is fixed to make the name
    // checked below predictable: 10 March 2026 09:30:15 gives 260310093015.
    zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)));
    bool splashSeen = false;
    // The splash has gone by the time Start returns, so it is looked for during the start, at a
    // step that comes after the Splash step.
    basMain::SetStartupProbe([&](StartupStep step) {
        if (step == StartupStep::UpgradeDatabase)
            for (QWidget* w : QApplication::topLevelWidgets())
                splashSeen = splashSeen || (qobject_cast<frmSplash*>(w) && w->isVisible());
    });
    // Armed before Start because the dialog is modal: Start does not return until somebody answers
    // it. The country offered is accepted as it stands.
    WhenShown<frmChooseCountry>([](frmChooseCountry* d) { d->cmdOK->click(); });

    const int code = Start();
    // Released before the first ASSERT, which would leave the test on failure and keep the clock
    // fixed for the tests that follow.
    zx::Clock::Release();

    // Start's result is checked before the window, and the messages are printed with it because
    // they name the step that stopped the start.
    ASSERT_EQ(code, -1) << Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(mainWindow.isNull());
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(splashSeen);
    // A new database: the main window asks for the business's details first.
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().first().startsWith("Please enter your company's details"));
    // With no database location in the settings, the data folder is worked out from XDG_DATA_HOME,
    // so the expected path is built from the same variable.
    const QString expectedFolder = QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quorvel"));
    EXPECT_EQ(basMain::Session().sDatabaseFolder, expectedFolder + QLatin1Char('/'));
    EXPECT_TRUE(QFile::exists(basMain::DatabasePath()));
    // Compacted on the first start; the copy dates the next check.
    EXPECT_TRUE(QFile::exists(basMain::Session().sDatabaseFolder + QStringLiteral("Compact260310093015.db")));
    for (const char* sub : {"Photos", "AutoBackup"})
        EXPECT_TRUE(QDir(basMain::Session().sDatabaseFolder + QLatin1String(sub)).exists()) << sub;
    EXPECT_FALSE(basMain::Session().sEdition.isEmpty());
    EXPECT_EQ(basMain::Session().sVersion, "2.71");
    EXPECT_FALSE(basMain::Session().bMultiUser);
    EXPECT_EQ(basMain::Session().iUserId, 1);
    // Single-user mode logs in nobody: the session gets user 1 with security level 0, while a
    // login as administrator gives level 1.
    EXPECT_EQ(basMain::Session().iSecurityLevel, 0);
    EXPECT_EQ(basMain::Session().sReadyText, "Ready.");
    EXPECT_EQ(basMain::Session().sEditModeNames[0], "");
    EXPECT_EQ(basMain::Session().sEditModeNames[4], "SEARCH");
    EXPECT_EQ(basMain::Session().sHelpFile, testsupport::BinDir() + QStringLiteral("/Quorvel.chm"));
    EXPECT_FALSE(basFormSetup::ComboLists.isEmpty());
    EXPECT_TRUE(basMain::Session().sopUseAlerts);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmSplash*>(w) && w->isVisible());
}

// Refusals and failures of the real parts.
TEST_F(StartupTest, DatabaseNewerThanTheProgramIsRefused)
{
    const QString folder = NewDatabaseFolder();
    // Any version above the program's 2.71 would do; 9.99 appears twice in the expected text, as
    // the database's version and as the one to install.
    Exec(folder + QStringLiteral("/Quorvel.db"), {QStringLiteral("UPDATE SystemOptions SET sopDbVersion = '9.99'")});

    // A refusal ends with code 0 and an information box, not with the 1 and the error box of a
    // failure.
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(),
              "The version of Quorvel you have started (version 2.71) is less than the version of the database "
              "(version 9.99) you are trying to connect to.  Please uninstall Quorvel then install version 9.99 or "
              "later to access this database.");
    EXPECT_EQ(prompter->asked.first().style, zx::mb::Information);
    EXPECT_EQ(prompter->asked.first().title, "Quorvel");
    EXPECT_TRUE(mainWindow.isNull());
}

TEST_F(StartupTest, SecondInstanceIsRefused)
{
    NewDatabaseFolder();
    // The name is held by a separate process, as it would be by a second copy of the program. The
    // test's own process takes and releases the name itself.
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/InstanceLockHolder"),
                 {basMain::InstanceName});
    // The start must not begin before the holder has the name, or it would succeed; the line
    // "held" is the signal.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(),
              "There is already an instance of Quorvel running on your system, and you cannot open a second "
              "instance.");
    EXPECT_EQ(prompter->asked.first().style, zx::mb::Information);
    EXPECT_TRUE(mainWindow.isNull());

    // Sends the holder the input it waits for and gives it time to finish, so that the name is
    // free for the next test.
    holder.write("\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
}

TEST_F(StartupTest, RealFailuresEndTheProgram)
{
    struct Case {
        const char* name;
        std::function<QString()> arrange;  // returns the program folder
        // Left empty when the case only requires that some message is shown.
        QString firstMessageStart;
    };
    const QList<Case> cases = {
        {"definitions missing",
         [] {
             // The database is in order and the program folder has blank.db, so the definitions
             // file is the one thing the start cannot find.
             NewDatabaseFolder();
             const QString program = testsupport::NewTempDir(QStringLiteral("prog"));
             QFile::copy(testsupport::BinDir() + QStringLiteral("/blank.db"), program + QStringLiteral("/blank.db"));
             return program;
         },
         QStringLiteral("FATAL ERROR #10400: Cannot find the definitions database at location")},
        {"edition without definitions",
         [] {
             // The edition is read from the database at start, and no definitions exist for this
             // one.
             NewDatabaseFolder(QStringLiteral("XYZ"));
             return testsupport::BinDir();
         },
         QStringLiteral("FATAL ERROR #2030: No definition variables exist.")},
        {"configuration value out of range",
         [] {
             // The text is that of an ordinary "Error" box: the value is rejected while the
             // configuration loads, and that function reports its own failures.
             const QString folder = NewDatabaseFolder();
             Exec(folder + QStringLiteral("/Quorvel.db"),
                  {QStringLiteral("UPDATE SystemOptions SET sopAutoBackupPeriod = 9")});
             return testsupport::BinDir();
         },
         QStringLiteral("Error #5: Invalid procedure call or argument")},
        {"no blank database for a new machine",
         [] {
             // The recorded folder exists but is empty, and the program folder has no blank.db to
             // make a database from.
             SetMachineSetting(QStringLiteral("Database Location"), testsupport::NewTempDir(QStringLiteral("nodb")));
             return testsupport::NewTempDir(QStringLiteral("emptyprog"));
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran once for the whole test, so each case clears the session, the settings and the
        // messages itself. This comes before arrange, which writes the new settings.
        basMain::ResetSession();
        RemoveMachineSettings();
        prompter->asked.clear();
        const QString program = c.arrange();
        EXPECT_EQ(Start(program), 1);
        EXPECT_TRUE(mainWindow.isNull());
        ASSERT_FALSE(Messages().isEmpty());
        if (!c.firstMessageStart.isEmpty()) {
            EXPECT_TRUE(Messages().first().startsWith(c.firstMessageStart)) << Messages().first().toStdString();
        }
    }
}

// Start-up makes the one Export folder the accounting export's prompt opens in:
// in the program's folder, or in the user's data folder when the program's
// folder cannot hold one; never a second one beside the database.
TEST_F(StartupTest, MakesTheExportFolderThePromptOpensIn)
{
    struct Case {
        const char* name;
        // A plain file called Export takes the name, so no folder can be made there whatever
        // rights the user has.
        bool programExportIsAFile;
        QString expected;  // relative to the program folder, or absolute
    };
    const QString userExport = QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quorvel/Export"));
    const QList<Case> cases = {
        {"in the program folder", false, QStringLiteral("Export")},
        {"in the user's data folder", true, userExport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        basMain::ResetSession();
        // A folder left by an earlier case or run would pass the check below without the start
        // having made it.
        QDir(userExport).removeRecursively();
        const QString database = NewDatabaseFolder();
        const QString program = testsupport::NewTempDir(QStringLiteral("prog"));
        // The program runs from a folder of its own here, so the files it reads from there must be
        // copied in.
        for (const char* built : {"Defs.db", "blank.db"})
            ASSERT_FALSE(testsupport::CopyOfBuiltFile(QLatin1String(built), QLatin1String(built), program).isEmpty());
        if (c.programExportIsAFile) {
            QFile f(program + QStringLiteral("/Export"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(Start(program), -1) << Messages().join(QLatin1Char('|')).toStdString();
        // absoluteFilePath returns an absolute path unchanged, so one line serves both forms of
        // expected.
        const QString expected = QDir(program).absoluteFilePath(c.expected);
        EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
        // The prompt's own lookup must reach the folder the start has made, not merely one that
        // exists.
        EXPECT_EQ(frmDataExport::ExportFolder(basMain::Session().sProgramFolder), expected);
        EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("/Export")));
        // The next round starts the program again. TearDown would delete only the last window, and
        // the QPointer turns null by itself.
        delete mainWindow.data();
    }
}

TEST_F(StartupTest, OnlyExactlyMSelectsMultiUser)
{
    // A lower-case m, another letter, a word that begins with M and an empty value: each must
    // leave the program in single-user mode.
    for (const char* value : {"m", "S", "Multi", ""}) {
        basMain::ResetSession();
        NewDatabaseFolder();
        SetMachineSetting(QStringLiteral("Multi User"), QString::fromLatin1(value));
        ASSERT_EQ(Start(), -1) << value;
        EXPECT_FALSE(basMain::Session().bMultiUser) << value;
        EXPECT_EQ(basMain::Session().iUserId, 1);
        delete mainWindow.data();
    }
}

// Multi-user mode asks for the login; the administrator of a new database
// chooses a password first.
TEST_F(StartupTest, MultiUserStartsWithTheLogin)
{
    NewDatabaseFolder();
    SetMachineSetting(QStringLiteral("Multi User"), QStringLiteral("M"));
    bool loginShown = false;
    WhenShown<frmLogin>([&](frmLogin* d) {
        loginShown = true;
        EXPECT_EQ(d->windowTitle(), "Login to Quorvel");
        EXPECT_EQ(d->txtUserName->text(), "");
        d->txtUserName->setText(QStringLiteral("admin"));
        // Armed from inside the login's handler, before its OK is clicked: that click opens the
        // password dialog and does not return until it is closed.
        WhenShown<frmChoosePassword>([](frmChoosePassword* c) {
            c->txtNewPassword->setText(QStringLiteral("Groom3r!"));
            c->txtConfirmPassword->setText(QStringLiteral("Groom3r!"));
            c->cmdOK->click();
        });
        d->cmdOK->click();
    });

    ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
    // The expectations inside the handler prove nothing if the dialog never opens, so the flag is
    // checked as well.
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(basMain::Session().bMultiUser);
    EXPECT_EQ(basMain::Session().iUserId, 1);
    EXPECT_EQ(basMain::Session().sLoginName, "admin");
    EXPECT_EQ(basMain::Session().iSecurityLevel, 1);
    EXPECT_EQ(basMain::Session().sSecurityName, "Administrator");
    RegistrySettings reg;
    // Reads the settings through a new object, so the name must really have been stored and not
    // just kept in the session.
    reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
    EXPECT_EQ(reg.GetValue(QStringLiteral("Last Login")).toString(), "admin");
}

TEST_F(StartupTest, CancelledLoginEndsTheProgram)
{
    NewDatabaseFolder();
    SetMachineSetting(QStringLiteral("Multi User"), QStringLiteral("M"));
    WhenShown<frmLogin>([](frmLogin* d) { d->cmdCancel->click(); });
    // A cancelled login ends with 1, as a failure does, but without a box, and no user is left in
    // the session.
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(basMain::Session().iUserId, 0);
}
// The compaction copy dates the last compaction: two days is recent enough,
// three days is not, and with none the database is compacted.
TEST_F(StartupTest, CompactionByTheAgeOfTheLastCopy)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(14, 5, 0));
    struct Case {
        const char* name;
        QStringList copies;
        QStringList expected;
    };
    // Counted from 10 March, the copy of 8 March is two days old and stays the only one. The
    // newest of the second case is from 7 March, three days back, so a new copy named after 10
    // March 14:05:00 replaces both. A name without a date counts as no copy and is removed as
    // well.
    const QList<Case> cases = {
        {"two days old", {QStringLiteral("Compact260308235959.db")}, {QStringLiteral("Compact260308235959.db")}},
        {"three days old",
         {QStringLiteral("Compact260307000000.db"), QStringLiteral("Compact260301120000.db")},
         {QStringLiteral("Compact260310140500.db")}},
        {"none", {}, {QStringLiteral("Compact260310140500.db")}},
        {"no date in the name", {QStringLiteral("Compactxx.db")}, {QStringLiteral("Compact260310140500.db")}},
    };
    // Both the age of the copies and the name of a new one depend on the current time.
    zx::Clock::SetFixed(now);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        basMain::ResetSession();
        // CheckCompactDatabase is called directly, not through Start, so the session it works on
        // has to be prepared here after the reset.
        ASSERT_TRUE(basMain::InitialiseVariables());
        const QString folder = NewDatabaseFolder();
        for (const QString& name : c.copies)
            QFile::copy(folder + QStringLiteral("/Quorvel.db"), folder + QLatin1Char('/') + name);
        // The trailing slash is part of the value, because file names are appended to it directly.
        basMain::Session().sDatabaseFolder = folder + QLatin1Char('/');
        EXPECT_TRUE(basMain::CheckCompactDatabase());
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("Compact*.db")}, QDir::Files, QDir::Name), c.expected);
        // Whether or not it was compacted, the database must still be there under its own name.
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Quorvel.db")));
    }
    zx::Clock::Release();
    EXPECT_TRUE(Messages().isEmpty());
}

// An older database is brought up to the program's version.
TEST_F(StartupTest, OlderDatabaseIsUpgradedAndCurrentOneLeftAlone)
{
    const QString folder = NewDatabaseFolder();
    const QString path = folder + QStringLiteral("/Quorvel.db");
    // One version behind the program's 2.71, which is enough to make the start run an upgrade.
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopDbVersion = '2.70'")});
    bool progressShown = false;
    // The progress window waits for its OK at the end of the upgrade. The hook is told of that by
    // the WaitOK event and clicks the button; otherwise Start would not return.
    const auto previous = zxdatabase::SetWindowHook([&](QWidget* w, const QString& event) {
        if (auto* progress = qobject_cast<frmProgress*>(w)) {
            progressShown = true;
            if (event == QLatin1String("WaitOK"))
                progress->cmdOK->click();
        }
    });
    const int code = Start();
    // The hook writes to a local of this test, so the former one goes back before any ASSERT can
    // leave the function.
    zxdatabase::SetWindowHook(previous);
    ASSERT_EQ(code, -1) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(progressShown);
    // value(0) gives an empty result when there is no row, so a failed query shows as a mismatch
    // and does not crash the test.
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT sopDbVersion FROM SystemOptions")).value(0).value(0).toString(), "2.71");
    EXPECT_FALSE(basMain::Session().bNewConfigOptions);
}

// An older version stored passwords in clear. Whatever the database's version,
// the start leaves none of them in the file nor in the compaction copy it writes
// beside it (which still dates the compaction), those of ex-employees and of
// employees who never log in included, and the user still logs in with hers. A
// password another desk sets while they are being hashed is kept.
TEST_F(StartupTest, NoClearPasswordSurvivesTheStart)
{
    const QString bin = testsupport::BinDir();
    const fixtures::History history = fixtures::DefinitionsHistory(bin + QStringLiteral("/Defs.db"));
    // The order matches the logins inserted below: an ordinary user, an ex-employee and an
    // employee who is no user. The second has letters outside ASCII, so its stored form and the
    // bytes searched for are UTF-8.
    const QStringList passwords{QStringLiteral("Us3r-Clear-Pw"), QString::fromUtf8("Gr\u00fc\u00df-Ex-Employee"),
                                QStringLiteral("Never-Logs-In-7")};
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 30, 15));
    const QString otherDesksHash = quorveldbsql::HashPassword(QStringLiteral("Other-Desk-Pw"));
    // 1.00 and 2.50 go through the upgrade. 2.71 is the program's own version and needs none, yet
    // its clear passwords must go too.
    for (const char* version : {"1.00", "2.50", "2.71"}) {
        SCOPED_TRACE(version);
        basMain::ResetSession();
        zx::Clock::SetFixed(now);
        const QString folder = NewDatabaseFolder();
        const QString path = folder + QStringLiteral("/Quorvel.db");
        // Puts a database of the old version at the path NewDatabaseFolder has recorded, so the
        // edition and the already-configured flag set there have to be set again below.
        fixtures::MakeOldDatabase(bin + QStringLiteral("/blank.db"), path, history, QLatin1String(version));
        {
            zxschema::Connection c(path);
            // Older layouts may lack one of these columns, and an UPDATE naming a missing column
            // would fail, so each is looked for first.
            for (const char* column : {"sopEdition", "sopHasDisplayed"})
                if (zxschema::HasColumn(c.db(), QStringLiteral("SystemOptions"), QLatin1String(column)))
                    zxschema::Exec(c.db(), QStringLiteral("UPDATE SystemOptions SET %1 = ?").arg(QLatin1String(column)),
                                   {QLatin1String(column) == QLatin1String("sopEdition") ? QVariant("USA") : QVariant(-1)});
            const char* logins[] = {"user", "gone", "nouser"};
            // Row 1 is the ex-employee and row 2 is not a user; flags are stored as -1 for true
            // and 0 for false.
            for (int i = 0; i < 3; ++i)
                fixtures::Insert(c.db(), QStringLiteral("Employee"),
                                 {{"empName", QString::fromLatin1(logins[i])}, {"empLogin", QString::fromLatin1(logins[i])},
                                  {"empPassword", passwords[i]}, {"empSecuritySid", 2}, {"empIsUser", i == 2 ? 0 : -1},
                                  {"empIsExEmployee", i == 1 ? -1 : 0}});
        }
        // An upgrade from an old version can open two windows that wait for an answer: the
        // progress window, and the one about contact methods. Both are answered here, as nobody
        // else would.
        const auto previous = zxdatabase::SetWindowHook([&](QWidget* w, const QString& event) {
            if (auto* progress = qobject_cast<frmProgress*>(w); progress && event == QLatin1String("WaitOK"))
                progress->cmdOK->click();
            if (auto* contact = qobject_cast<frmUpgradeContactMeth*>(w))
                contact->cmdOK->click();
        });
        // Another desk sets the ex-employee's password once the clear ones are hashed.
        int otherDeskWrites = 0;
        const auto previousStep = zxdatabase::SetStepHook([&](const QString& step) {
            // The counter goes up only when the step is Passwords:Hashed, since the first test
            // short-circuits. The write is done on the first such event, and the count of 1
            // checked later means there was just one.
            if (step != QLatin1String("Passwords:Hashed") || otherDeskWrites++ != 0)
                return;
            zxschema::Connection other(path);
            // Makes SQLite overwrite the content it replaces with zeros. Without it this write
            // could itself leave the clear password in the file's unused space, where the byte
            // search below would find it.
            zxschema::Exec(other.db(), QStringLiteral("PRAGMA secure_delete = ON"));
            zxschema::Exec(other.db(), QStringLiteral("UPDATE Employee SET empPassword = ? WHERE empLogin = 'gone'"),
                           {otherDesksHash});
        });
        const int code = Start();
        // Both hooks refer to locals of this round, so they are put back straight after the start.
        zxdatabase::SetWindowHook(previous);
        zxdatabase::SetStepHook(previousStep);
        zx::Clock::Release();
        ASSERT_EQ(code, -1) << Messages().join(QLatin1Char('|')).toStdString();
        delete mainWindow.data();

        // The one compaction copy of this start, dated by it.
        const QStringList copies = QDir(folder).entryList({QStringLiteral("Compact*.db")}, QDir::Files);
        ASSERT_EQ(copies, QStringList{basMain::CompactCopyName(now)});
        const QString copy = folder + QLatin1Char('/') + copies.first();
        // No file of the folder holds one.
        QStringList files;
        // Goes through hidden files and subfolders as well, so that a journal or temporary file
        // left beside the database is searched too.
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
        // Makes sure that the two files that matter are in the list; the loop below would also
        // pass on an empty one.
        EXPECT_TRUE(files.contains(path) && files.contains(copy)) << files.join(QLatin1Char('|')).toStdString();
        for (const QString& file : files) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Searches the raw bytes and not the rows, because deleted or replaced values can stay
            // in unused parts of a database file where no query shows them.
            const QByteArray bytes = f.readAll();
            for (const QString& password : passwords)
                EXPECT_FALSE(bytes.contains(password.toUtf8())) << password.toStdString() << " in " << file.toStdString();
        }
        // A missing clear password could also mean a lost one, so both files must hold a hash for
        // each of the three employees.
        for (const QString& file : {path, copy}) {
            EXPECT_EQ(Rows(file, QStringLiteral("SELECT count(*) FROM Employee WHERE empPassword LIKE '$argon2id$%'"))
                          .value(0)
                          .value(0)
                          .toInt(),
                      3)
                << file.toStdString();
        }
        EXPECT_EQ(otherDeskWrites, 1);
        // The start had already hashed the ex-employee's old password when the other desk wrote.
        // Its result must not replace the newer one.
        EXPECT_EQ(Rows(path, QStringLiteral("SELECT empPassword FROM Employee WHERE empLogin = 'gone'")).value(0).value(0),
                  otherDesksHash);

        QVariant id;
        qint16 level = 0;
        QString levelName;
        bool isUser = false, isEx = false;
        // The database now holds only a hash, and the password the user had before must still be
        // accepted.
        EXPECT_EQ(basMain::Session().objGenericDbSql->VerifyLogin(QStringLiteral("user"), passwords[0], id, level,
                                                                   levelName, isUser, isEx),
                  GenericDbSql::LoginResult::Accepted);
        // The ex-employee's password does not open this user's account, so the login really
        // compares and does not accept whatever it is given.
        EXPECT_EQ(basMain::Session().objGenericDbSql->VerifyLogin(QStringLiteral("user"), passwords[1], id, level,
                                                                   levelName, isUser, isEx),
                  GenericDbSql::LoginResult::WrongPassword);
    }
}

// On a database of this version, clear passwords that another desk's write lock
// keeps from being hashed do not stop the start; the next start hashes them.
TEST_F(StartupTest, ClearPasswordsHeldBackByALockAreHashedAtTheNextStart)
{
    const QString folder = NewDatabaseFolder();
    const QString path = folder + QStringLiteral("/Quorvel.db");
    // Compacted today: the compaction leaves the file alone.
    ASSERT_TRUE(QFile::copy(path, folder + QLatin1Char('/') + basMain::CompactCopyName(QDateTime::currentDateTime())));
    // Inserted after the copy was made, so the clear password is only in the database itself.
    Exec(path, {QStringLiteral("INSERT INTO Employee (empName, empLogin, empPassword, empSecuritySid, empIsUser) "
                               "VALUES ('Old', 'old', 'Old-Clear-Pw', 2, -1)")});
    // Counts the rows that still hold the clear password: 1 after the start that was held back, 0
    // after the next.
    const auto clearOnes = [&] {
        return Rows(path, QStringLiteral("SELECT count(*) FROM Employee WHERE empPassword = 'Old-Clear-Pw'"))
            .value(0)
            .value(0)
            .toInt();
    };

    // Another desk takes the write lock once the password is hashed and keeps it
    // past the wait for it, then lets go.
    std::thread other;
    QSemaphore locked;
    const auto previousStep = zxdatabase::SetStepHook([&](const QString& step) {
        // A joinable thread means the lock has been taken once already, so later events of the
        // same step change nothing.
        if (step != QLatin1String("Passwords:Hashed") || other.joinable())
            return;
        other = std::thread([&] {
            // The connection is made inside the thread because Qt allows a database connection to
            // be used only by the thread that created it.
            zxschema::Connection desk(path);
            // IMMEDIATE takes the write lock at once; a plain BEGIN would wait until the first
            // write.
            zxschema::Exec(desk.db(), QStringLiteral("BEGIN IMMEDIATE"));
            locked.release();
            // Longer than the start is willing to wait for a lock by 1.5 seconds, so its write
            // gives up while the lock is still held.
            QThread::msleep(cmnDbExecute::BusyTimeoutMs + 1500);
            zxschema::Exec(desk.db(), QStringLiteral("ROLLBACK"));
        });
        // Holds the start at this step until the other desk has the lock; without it the hashes
        // could be written first.
        locked.acquire();
    });
    const int code = Start();
    zxdatabase::SetStepHook(previousStep);
    // The thread exists only if the hook ran. It must be joined before the next ASSERT, because
    // destroying a joinable std::thread terminates the whole test program.
    if (other.joinable())
        other.join();
    ASSERT_EQ(code, -1) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(clearOnes(), 1);
    delete mainWindow.data();
    // The failure is not the user's to see, but it is in the error log (a row
    // the lock keeps out is written once the database is free).
    const auto logged = [&] { return Rows(path, QStringLiteral("SELECT errModule || ' ' || errFunction FROM ErrorLog")); };
    // The row may be written some time after Start returns, so the event loop is kept running for
    // up to ten seconds until it appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logged().isEmpty(); }, 10000));
    ASSERT_EQ(logged().size(), 1);
    EXPECT_EQ(logged()[0].value(0).toString(), QStringLiteral("basFunctions CheckUpdateDatabaseVersion"));

    // No hook is set this time, so nothing holds the lock and the same password gets hashed.
    basMain::ResetSession();
    ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
    delete mainWindow.data();
    EXPECT_EQ(clearOnes(), 0);
    // The row is still there under its login and now holds a hash, so the clear password was
    // converted and not just removed.
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT count(*) FROM Employee WHERE empLogin = 'old' AND "
                                        "empPassword LIKE '$argon2id$%'"))
                  .value(0)
                  .value(0)
                  .toInt(),
              1);
}

// A database made before list values carried the system flag gains it at start,
// whether it is of this version or upgraded, with Dog and Cat flagged.
class SystemFlagAtStart : public StartupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SystemFlagAtStart, DatabaseWithoutTheFlagGainsIt)
{
    const QString path = NewDatabaseFolder() + QStringLiteral("/Quorvel.db");
    // Only the column and the version differ from a current database. With 2.71 no upgrade runs,
    // so the flag has to be added by a part of the start that does not depend on the version.
    Exec(path, {QStringLiteral("ALTER TABLE ListValues DROP COLUMN lstIsSystem"),
                QStringLiteral("UPDATE SystemOptions SET sopDbVersion = '%1'").arg(QLatin1String(GetParam()))});
    // Needed for the older version, whose upgrade ends in a progress window waiting for its OK.
    const auto previous = zxdatabase::SetWindowHook([&](QWidget* w, const QString& event) {
        if (auto* progress = qobject_cast<frmProgress*>(w); progress && event == QLatin1String("WaitOK"))
            progress->cmdOK->click();
    });
    const int code = Start();
    zxdatabase::SetWindowHook(previous);
    ASSERT_EQ(code, -1) << Messages().join(QLatin1Char('|')).toStdString();
    // Exactly two values may carry the flag: ids 8 and 9, the two species. True is stored as -1.
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT group_concat(lstId) FROM ListValues WHERE lstIsSystem = -1"))
                  .value(0)
                  .value(0)
                  .toString(),
              "8,9");
}

INSTANTIATE_TEST_SUITE_P(CurrentAndOlder, SystemFlagAtStart, ::testing::Values("2.71", "2.70"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain a dot, so 2.71 becomes Version271.
                             return "Version" + QString::fromLatin1(info.param).remove(QLatin1Char('.')).toStdString();
                         });

// Booked appointments dated before today are offered as no-shows at start, when
// the configuration says so.
TEST_F(StartupTest, PastAppointmentsOfferedAsNoShows)
{
    const QString folder = NewDatabaseFolder();
    const QString path = folder + QStringLiteral("/Quorvel.db");
    // Both are long past, but only the first has the booked status 1, so the question must speak
    // of one appointment.
    Exec(path, {QStringLiteral("INSERT INTO Appointment (aptDate, aptStatusSid) VALUES "
                               "('2000-01-05 00:00:00', 1), ('2000-01-06 00:00:00', 2)")});
    // The answer is queued before the start, because the question comes up while Start is running.
    prompter->answers = {zx::mb::Yes};
    ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("There are 1 uncompleted appointments dated in the past"));
    // Yes turns the booked appointment from status 1 into 4, the no-show, and leaves the one with
    // status 2 alone.
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT aptStatusSid FROM Appointment ORDER BY aptId")),
              (QList<QVariantList>{{4}, {2}}));
    delete mainWindow.data();

    // Switched off: not asked.
    basMain::ResetSession();
    prompter->asked.clear();
    // Both appointments are booked again and past, so only the switch keeps the question away.
    Exec(path, {QStringLiteral("UPDATE Appointment SET aptStatusSid = 1"),
                QStringLiteral("UPDATE SystemOptions SET sopSetPastApptsNoShows = 0")});
    ASSERT_EQ(Start(), -1);
    EXPECT_TRUE(Messages().isEmpty());
}

// The recurring appointments are made up to today plus the configured horizon.
TEST_F(StartupTest, RecurringHorizonUnits)
{
    const QString folder = NewDatabaseFolder();
    OpenSession(folder);
    // On 31 January a step of one month has no matching day in February, so the month unit is
    // tried at its awkward spot.
    zx::Clock::SetFixed(QDateTime(QDate(2026, 1, 31), QTime(10, 0)));
    basMain::Session().sopRecurringFutureNbr = 1;
    // Periods 1 to 4 are the valid units and 5 is the first beyond them. The codes are not those
    // of the backup settings: here 3 is a month, there a week.
    for (int period : {1, 2, 3, 4}) {
        basMain::Session().sopRecurringFuturePeriod = period;
        EXPECT_TRUE(basMain::CreateRecurringAppointments()) << period;
    }
    EXPECT_TRUE(Messages().isEmpty());
    // An unknown unit is reported by the function itself and returned as false; nothing is thrown
    // at the caller.
    basMain::Session().sopRecurringFuturePeriod = 5;
    EXPECT_FALSE(basMain::CreateRecurringAppointments());
    zx::Clock::Release();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Error #5: Invalid procedure call or argument"));
    EXPECT_TRUE(Messages()[0].contains("Function:  CreateRecurringAppointments"));
}

// A week with every weekday unticked in System Configuration: the next start
// with a weekly series due makes its appointments on the series' own dates (a
// holiday among them too) and reaches the main window, at every start.
TEST_F(StartupTest, AWeekWithNoWorkingDayStillStartsAndFillsTheSeries)
{
    const QString folder = NewDatabaseFolder();
    const QString path = folder + QStringLiteral("/Quorvel.db");
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopCompanyName = 'Paws and Claws'")});
    // A Wednesday. One month ahead is 11 April, the last day for which the series below may be
    // filled.
    zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(mainWindow.isNull());

    // Appointments tab: every ticked weekday clicked off, then OK.
    const QList<int> weekdays = {420, 430, 440, 450, 460, 470, 480};
    int clicked = 0;
    WhenShown<frmOptions>([&](frmOptions* d) {
        // Boxes on a tab that is not in front are not visible, so the tab is chosen before the
        // check and the clicks.
        d->tabOptions->setCurrentIndex(1);
        for (int fieldId : weekdays) {
            QCheckBox* box = d->chkData.value(basFormActions::LocateByFieldId(*d, fieldId));
            if (!box || !box->isVisible()) {
                // Records the failure and goes on, because leaving the handler here would keep the
                // modal dialog open and the test waiting.
                ADD_FAILURE() << "no weekday box " << fieldId;
                continue;
            }
            if (box->isChecked()) {
                // Clicks half the box's height in from the left, where the tick mark is. The
                // middle of a wide box can lie beyond its text, where a click does nothing.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
                ++clicked;
            }
            EXPECT_FALSE(box->isChecked()) << fieldId;
        }
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        // If the configuration was not accepted, the dialog is cancelled so that trigger() can
        // return and the test can report it.
        if (d->isVisible()) {
            ADD_FAILURE() << "OK left the configuration open: "
                          << Messages().join(QLatin1Char('|')).toStdString();
            d->cmdCancel->click();
        }
    });
    // The configuration dialog as the program's own screens register it.
    basMain::RegisterOptionsDialog(&frmOptions::ShowOptionsDialog);
    QAction* systemConfiguration = mainWindow->findChild<QAction*>(QStringLiteral("mnuViewSystemOptions"));
    // The action is found by its object name, and using a null pointer below would crash the
    // program instead of failing the test.
    ASSERT_NE(systemConfiguration, nullptr);
    // Opens the dialog and returns only when it has closed, so the handler above has finished by
    // the next line.
    systemConfiguration->trigger();
    // The registration is shared by the whole program, so it is taken back before other tests run.
    basMain::RegisterOptionsDialog(nullptr);
    EXPECT_EQ(clicked, 6);  // Monday to Saturday; Sunday is off from the start
    // Reads the file itself to make sure that the empty week was saved before the next starts
    // depend on it.
    ASSERT_EQ(Rows(path, QStringLiteral("SELECT sopWorkMonday, sopWorkTuesday, sopWorkWednesday, sopWorkThursday, "
                                        "sopWorkFriday, sopWorkSaturday, sopWorkSunday FROM SystemOptions")),
              (QList<QVariantList>{{0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    delete mainWindow.data();
    // The next starts must read the saved configuration from the database, not find it in the old
    // session.
    basMain::ResetSession();

    // A weekly series whose last appointment was on Friday 6 March, due since;
    // made a month ahead. Friday 20 March is a holiday.
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopRecurringFutureNbr = 1, sopRecurringFuturePeriod = 3"),
                QStringLiteral("INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, "
                               "rapNextDue) VALUES (5, -1, 1, 2, '2026-03-13 00:00:00')"),
                QStringLiteral("INSERT INTO Appointment (aptDate, aptTime, aptEstDuration, aptStatusSid, "
                               "aptRecurringAppt) VALUES ('2026-03-06 00:00:00', '1899-12-30 10:00:00', "
                               "'1899-12-30 01:00:00', 2, 5)"),
                QStringLiteral("INSERT INTO CalendarDay (dayDate, dayIsHoliday) VALUES ('2026-03-20 00:00:00', -1)")});
    const QString seriesDates = QStringLiteral("SELECT substr(aptDate, 1, 10), aptStatusSid FROM Appointment "
                                               "WHERE aptRecurringAppt = 5 ORDER BY aptDate");
    QList<QVariantList> filled;
    // The appointment of 6 March stays as it was, with status 2. From the due date of 13 March a
    // new one with status 1 comes every seven days up to 10 April, the last Friday before the
    // horizon of 11 April. 20 March is kept although it is a holiday.
    for (const auto& [day, status] : {std::pair{"2026-03-06", 2}, {"2026-03-13", 1}, {"2026-03-20", 1},
                                      {"2026-03-27", 1}, {"2026-04-03", 1}, {"2026-04-10", 1}})
        filled << QVariantList{QString::fromLatin1(day), status};
    // The second start finds the series already filled and must leave the same six rows, without
    // duplicates.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        prompter->asked.clear();
        ASSERT_EQ(Start(), -1) << Messages().join(QLatin1Char('|')).toStdString();
        ASSERT_FALSE(mainWindow.isNull());
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Rows(path, seriesDates), filled);
        // The next due date moves to the first Friday beyond the horizon, 17 April, so the second
        // start on the same day has nothing to add.
        EXPECT_EQ(Rows(path, QStringLiteral("SELECT substr(rapNextDue, 1, 10) FROM RecurringAppointment")),
                  (QList<QVariantList>{{QStringLiteral("2026-04-17")}}));
        delete mainWindow.data();
        basMain::ResetSession();
    }
    zx::Clock::Release();
}
