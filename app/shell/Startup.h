#pragma once
// The start-up of the program: from the process start to the main window.
#include <QDateTime>
#include <QString>
#include <functional>

class frmMain;

namespace basMain {

// The steps of the start-up, in their order.
enum class StartupStep {
    InitialiseVariables,
    SingleInstance,
    HelpFile,
    MultiUser,
    DatabaseFolder,
    CompactDatabase,
    RemovePassword,
    OpenDatabase,
    OpenDefinitions,
    DatabaseVersion,
    DefinitionsVersion,
    VersionCheck,
    Splash,
    UpgradeDatabase,
    TidyUp,
    Login,
    ComboLists,
    InitialiseUserOptions,
    UserOptions,
    SystemConfig,
    Purges,
    WorkingFolders,
    PastAppointments,
    RecurringAppointments,
    MainWindow,
    Alerts,
};

struct StartupOptions {
    // The folder of Defs.db and blank.db; the program's own folder when empty.
    QString programFolder;
};

// Runs the start-up and returns the main window, shown. Every refusal or failure
// on the way has told the user and ends the program (zx::EndProgram): code 0 for
// a second instance and a database newer than the program, 1 otherwise.
frmMain* Main(const StartupOptions& options = {});

// The program's version text: major, ".", minor and revision ("2.71").
QString ProgramVersionText();
// The name under which one running instance holds its lock.
inline const QString InstanceName = QStringLiteral("Quorvel");

// Creates the shared objects and the fixed texts; false (reported) when it cannot.
bool InitialiseVariables();
// Compacts the application database when its last compaction copy is three or
// more days old (or there is none); true when the database may be used.
bool CheckCompactDatabase();
// The name of the compaction copy made at a moment: "Compact" yymmddhhnnss ".db".
QString CompactCopyName(const QDateTime& at);

// For tests: called as each step begins, inside that step's own error handling,
// so that what it raises is that step's failure. Empty to remove.
void SetStartupProbe(std::function<void(StartupStep)> probe);
// Called by each step as it begins.
void ProbeStartupStep(StartupStep step);

}  // namespace basMain

namespace basFunctions {
// Upgrades an application database older than sVersion; true when the database
// is current afterwards (errors are reported).
bool CheckUpdateDatabaseVersion(const QString& sDbVersion);
}
