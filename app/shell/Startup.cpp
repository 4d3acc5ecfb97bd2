#include "Startup.h"

#include "AppDbSql.h"
#include "AppsCommon.h"
#include "Clock.h"
#include "DbValue.h"
#include "Common.h"
#include "Database.h"
#include "DbPresence.h"
#include "DeskRule.h"
#include "DefsSql.h"
#include "File.h"
#include "GenericDbSql.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "RegistrySettings.h"
#include "ShellWiring.h"
#include "SingleInstance.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "cmnResource.h"
#include "frmDataExport.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QWindow>
#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace basMain {

namespace {

const QString Module = QStringLiteral("basMain");
// How long a start waits while another program has the database to itself (a
// restore or a compaction under way).
constexpr int PresenceWaitMs = 20000;

std::function<void(StartupStep)>& probe()
{
    static std::function<void(StartupStep)> p;
    return p;
}

// A refusal or failure on the road: the user has been told.
[[noreturn]] void EndStartup(int code = 1)
{
    zx::EndProgram(code);
}

[[noreturn]] void RaiseOwn(qint32 id, const QString& s1 = QString())
{
    zx::Raise(id, quorvel::Message(id, s1), quorvel::ProductName);
}

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The date of a compaction copy from its name: the six characters after
// "Compact" as yymmdd. Invalid when they are not a date.
QDate compactCopyDate(const QString& fileName)
{
    const QString digits = fileName.mid(7, 6);
    bool ok = digits.size() == 6;
    for (const QChar c : digits)
        ok = ok && c.isDigit();
    if (!ok)
        return QDate();
    return QDate(2000 + digits.left(2).toInt(), digits.mid(2, 2).toInt(), digits.mid(4, 2).toInt());
}

// Beside the database, the name of the last compaction's copy: a start whose
// account may not list the folder (mode 2730) finds that copy by it, to date
// the last compaction and to remove the copy once a newer one is made.
const QString CompactRecordName = QStringLiteral("Quorvel.db.compacted");

// How far past now a compaction copy's name may be stamped when the names
// before it are taken: the copy still dates the compaction to its day.
constexpr int MaxCompactNameSeconds = 3600;

// The copy the record names while it is there; unreadable when the record is
// there and this account may not read it; notPlain when something else is in
// its place (a link to a file elsewhere), which is never read nor written.
QString recordedCompactCopy(const QDir& folder, bool* unreadable, bool* notPlain)
{
    static const QRegularExpression copyName(QStringLiteral("^Compact\\d{12}\\.db$"));
    *unreadable = false;
    *notPlain = false;
    const int fd = zx::deskrule::OpenPlainFile(folder.filePath(CompactRecordName), O_RDONLY);
    if (fd < 0) {
        *notPlain = errno == zx::deskrule::NotPlainFile;
        *unreadable = !*notPlain && errno != ENOENT;
        return QString();
    }
    QFile record;
    if (!record.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *unreadable = true;
        return QString();
    }
    const QString name = QString::fromUtf8(record.readLine(256)).trimmed();
    return copyName.match(name).hasMatch() && zx::deskrule::IsTaken(folder.filePath(name)) ? name : QString();
}

// Opens the record for writing (made when missing, emptied with empty), the
// group's to read and write whatever the umask, as every account's start reads
// it and writes the next; only the folder's own plain file, never through a link.
bool openCompactRecord(const QDir& folder, QFile& record, bool empty)
{
    const int fd = zx::deskrule::OpenPlainFile(folder.filePath(CompactRecordName), O_WRONLY | O_CREAT);
    if (fd < 0)
        return false;
    if (!zx::deskrule::IsOwnPlainFile(fd) || (empty && ::ftruncate(fd, 0) != 0)
        || !record.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    zx::deskrule::MakeTheGroups(fd);
    return true;
}

// The copy's name stamped with the first second from now whose name, the
// name it is written under first, and their journals' names are free:
// anything at a name (another account's link or pipe included) takes it. A
// name that cannot be looked at ends the search, said with the folder's path
// and why.
QString freeCompactCopyName(const QDir& folder)
{
    const auto taken = [&](const QString& name) {
        bool seen = false;
        for (const QString& base : {name, name + QStringLiteral(".partial")})
            for (const QString& file : {base, base + QStringLiteral("-journal")}) {
                const int e = zx::deskrule::LookAt(folder.filePath(file));
                if (e != 0 && e != EEXIST)
                    zx::Raise(75, QStringLiteral("Path/File access error: '%1' (%2)")
                                      .arg(folder.absolutePath(), QString::fromLocal8Bit(std::strerror(e))),
                              quorvel::ProductName);
                seen = seen || e == EEXIST;
            }
        return seen;
    };
    const QDateTime now = zx::Clock::Now();
    QString name = CompactCopyName(now);
    for (int later = 1; later <= MaxCompactNameSeconds && taken(name); ++later)
        name = CompactCopyName(now.addSecs(later));
    return name;
}

// Creates a working folder when it is not there yet.
void makeFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path))
        zx::Raise(75, QStringLiteral("Path/File access error: '%1'").arg(path), quorvel::ProductName);
}

// The alerts screen opens at start when alerts await action. Until that screen
// exists there is nothing to open, and no alerts are raised at start either.
void OpenAlertsWhenNew()
{
    if (!Session().sopUseAlerts || !IsScreenAvailable(8))
        return;
    if (Session().objAppDbSql->CheckForNewAlerts(true) && !LoadForm(8, 0))
        EndStartup();
}

}  // namespace

void SetStartupProbe(std::function<void(StartupStep)> p)
{
    probe() = std::move(p);
}

void ProbeStartupStep(StartupStep step)
{
    if (probe())
        probe()(step);
}

QString ProgramVersionText()
{
    constexpr int Major = 2;
    constexpr int Minor = 7;
    constexpr int Revision = 1;
    return QStringLiteral("%1.%2%3").arg(Major).arg(Minor).arg(Revision);
}

QString CompactCopyName(const QDateTime& at)
{
    return QStringLiteral("Compact") + at.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".db");
}

bool InitialiseVariables()
{
    if (!cmnResource::HasResourceString(QStringLiteral("Quorvel"), 8000)) {
        zx::MsgBox(QStringLiteral("Fatal Error #1: Unable to load Language DLL"), zx::mb::OKOnly, quorvel::ProductName);
        return false;
    }
    Session().sReadyText = quorvel::GetResourceString(8000);

    // A failure is reported under the label of the object being made.
    QString label = QStringLiteral("InitialiseVariables - ZXCommon");
    try {
        ProbeStartupStep(StartupStep::InitialiseVariables);
        Session().objCommon = std::make_unique<Common>();
        label = QStringLiteral("InitialiseVariables - ZXCommon(File)");
        Session().objFile = std::make_unique<File>();
        label = QStringLiteral("InitialiseVariables - ZXAppsCommon");
        Session().objAppsCommon = std::make_unique<AppsCommon>();
        Session().objAppsCommon->SetApplicationName(quorvel::ProductName);
        label = QStringLiteral("InitialiseVariables - ZXDatabase");
        Session().objDatabase = std::make_unique<Database>();
        label = QStringLiteral("InitialiseVariables - ZXDefinitionsSQL");
        Session().objDefsSql = std::make_unique<DefsSql>();
        label = QStringLiteral("InitialiseVariables - ZXGenericDbSQL");
        Session().objGenericDbSql = std::make_unique<GenericDbSql>();
        label = QStringLiteral("InitialiseVariables - QuorvelDbSql");
        Session().objAppDbSql = std::make_unique<AppDbSql>();
        Session().sEditModeNames[0].clear();
        for (int i = 1; i <= 4; ++i)
            Session().sEditModeNames[i] = quorvel::GetResourceString(1149 + i);
        return true;
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
        basFormSetup::ReportError(basFormSetup::CurrentError(), Module, label, 0);
        return false;
    }
}

bool CheckCompactDatabase()
{
    bool usable = false;
    basFormSetup::Trap(Module, QStringLiteral("CheckCompactDatabase"), 1, [&] {
        ProbeStartupStep(StartupStep::CompactDatabase);
        const QDir folder(Session().sDatabaseFolder);
        // What interrupted backups, restores and compactions left behind.
        zx::RemoveLeftovers(DatabasePath(), {folder.filePath(QStringLiteral("AutoBackup"))});
        // The copies the folder lists, and the one the record names, which a
        // folder this account may not list shows only by it.
        bool listed = false;
        QStringList copies;
        for (const QFileInfo& fi : zx::deskrule::List(folder.absolutePath(), QDir::Files, &listed))
            if (QDir::match(QStringLiteral("Compact*.db"), fi.fileName()))
                copies << fi.fileName();
        bool unreadable = false;
        bool notPlain = false;
        const QString recorded = recordedCompactCopy(folder, &unreadable, &notPlain);
        // A record that is not the folder's own plain file cannot date the last
        // compaction, nor take the next: no compaction.
        if (notPlain) {
            usable = true;
            return;
        }
        if (!recorded.isEmpty() && !copies.contains(recorded))
            copies << recorded;
        copies.sort();
        // Unlisted and unrecorded, the last compaction cannot be dated: none now,
        // rather than one at every start.
        if (!listed && copies.isEmpty()) {
            QFile record;
            if (unreadable || !openCompactRecord(folder, record, false)) {
                usable = true;
                return;
            }
        }
        if (!copies.isEmpty()) {
            const QDate copied = compactCopyDate(copies.first());
            // A copy whose name holds no date cannot date the last compaction:
            // compacting again sets that right.
            if (copied.isValid() && copied.daysTo(zx::Clock::Today()) < 3) {
                usable = true;
                return;
            }
        }
        const QString name = freeCompactCopyName(folder);
        usable = Session().objDatabase->CompactDatabase(Session().sDatabaseFolder, DatabaseFileName, name,
                                                        DatabasePassword, false);
        // The old copies go once a new one is complete; a skipped compaction keeps
        // them, so the next start knows when the database was last compacted.
        if (!usable || !zx::deskrule::IsPlainFileAt(folder.filePath(name)))
            return;
        // The copy holds what the database held; an older version's clear
        // passwords are hashed in it as the upgrade hashes them in the database.
        // A copy that cannot be cleared of them goes: the next start compacts again.
        try {
            Session().objGenericDbSql->HashClearPasswordsIn(folder.filePath(name));
        } catch (const zx::ZXError&) {
            if (!QFile::remove(folder.filePath(name)))
                throw;
            return;
        }
        {
            QFile record;
            if (openCompactRecord(folder, record, true))
                record.write(name.toUtf8() + '\n');
        }
        for (const QString& old : copies)
            if (old != name && !QFile::remove(folder.filePath(old)))
                zx::Raise(75, QStringLiteral("Path/File access error: '%1'").arg(folder.filePath(old)),
                          quorvel::ProductName);
    });
    return usable;
}

namespace {

// Shows the splash and draws it at once, as the steps after it keep the program busy.
void showSplash(frmSplash& splash)
{
    splash.show();
    // The window system shows it once it is mapped; a short wait for that.
    QDeadlineTimer mapped(500);
    while (!mapped.hasExpired() && !(splash.windowHandle() && splash.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    splash.repaint();
    QCoreApplication::processEvents();
}

}  // namespace

frmMain* Main(const StartupOptions& options)
{
    ConnectShellServices();
    // 1: the shared objects; a failure has been reported as fatal.
    if (!InitialiseVariables())
        EndStartup();

    std::unique_ptr<frmSplash> splash;
    frmMain* main = nullptr;
    try {
        // 2: one running instance.
        ProbeStartupStep(StartupStep::SingleInstance);
        if (!AcquireSingleInstance(InstanceName)) {
            zx::MsgBox(quorvel::Message(5015, quorvel::ProductName), zx::mb::OKOnly | zx::mb::Information,
                       quorvel::ProductName);
            EndStartup(0);
        }

        // 3: the program folder and its help file.
        ProbeStartupStep(StartupStep::HelpFile);
        const QString programFolder = options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                      : options.programFolder;
        Session().sProgramFolder = Session().objFile->CompleteFolderPath(QDir::cleanPath(programFolder));
        Session().sHelpFile = Session().sProgramFolder + HelpFileName;

        // 4, 5: single or multi-user mode; only the exact text "M" is multi-user.
        ProbeStartupStep(StartupStep::MultiUser);
        {
            RegistrySettings reg;
            reg.OpenKey(RegistrySettings::MachineRoot, SettingsKey);
            Session().bMultiUser = reg.GetValue(QStringLiteral("Multi User"), QStringLiteral("S")).toString() == QLatin1String("M");
        }
        Session().objDefsSql->pMultiUserType(MultiUserType());
        Session().objAppDbSql->pMultiUserType(MultiUserType());

        // 6, 7: the database folder; without one the program ends, the reason shown.
        ProbeStartupStep(StartupStep::DatabaseFolder);
        const QString folder = Session().objAppsCommon->GetDatabaseFolder(Session().bMultiUser, withoutTrailingSlash(Session().sProgramFolder),
                                                                DatabaseFileName, DefsFileName);
        if (folder.isEmpty())
            EndStartup();
        Session().sDatabaseFolder = Session().objFile->CompleteFolderPath(folder);

        // The program's presence on the database for as long as it runs, so that
        // no other program restores or compacts it meanwhile.
        Session().objPresence = std::make_shared<zx::DbPresence>();
        zx::DbPresence::Outcome presence = Session().objPresence->Acquire(DatabasePath(), 0);
        if (presence == zx::DbPresence::Outcome::Busy) {
            // Another program has the database alone (a restore, a compaction): the
            // splash comes early and says what the start waits for.
            splash = std::make_unique<frmSplash>();
            splash->ShowStatus(quorvel::Message(5181));
            showSplash(*splash);
            const QDeadlineTimer wait(PresenceWaitMs);
            while ((presence = Session().objPresence->Acquire(DatabasePath(), 0)) == zx::DbPresence::Outcome::Busy &&
                   !wait.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(50);
            }
            if (presence == zx::DbPresence::Outcome::Busy) {
                zx::MsgBox(quorvel::Message(5180), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
                EndStartup();
            }
            splash->ShowStatus(QString());
            QCoreApplication::processEvents();
        }
        // A desk nobody could see would let a restore or a compaction run over it.
        if (presence == zx::DbPresence::Outcome::Failed && Session().objPresence->LockFileNotPlain()) {
            zx::MsgBox(quorvel::Message(5183, QDir::toNativeSeparators(zx::PresenceLockPath(DatabasePath()))),
                       zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
            EndStartup();
        }
        if (presence == zx::DbPresence::Outcome::Failed) {
            zx::MsgBox(quorvel::Message(5182, QDir::toNativeSeparators(zx::PresenceLockPath(DatabasePath())),
                                        Session().objPresence->errorString()),
                       zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
            EndStartup();
        }

        // Only the folder's own plain files are the database and its journal.
        if (QString file; const int message = zx::deskrule::NotPlainDatabaseFile(DatabasePath(), &file)) {
            zx::MsgBox(quorvel::Message(message, QDir::toNativeSeparators(file)), zx::mb::OKOnly | zx::mb::Exclamation,
                       quorvel::ProductName);
            EndStartup();
        }

        // 8: compaction when due.
        if (!CheckCompactDatabase())
            EndStartup();

        // 9: an old database's fixed password; whatever fails here is left alone.
        try {
            ProbeStartupStep(StartupStep::RemovePassword);
            Session().objDatabase->ChangeDbPassword(DatabasePath(), DatabasePassword, QString());
        } catch (const zx::ProgramExited&) {
            throw;
        } catch (...) {
        }

        // 10, 11: the two connections.
        ProbeStartupStep(StartupStep::OpenDatabase);
        Session().objAppDbSql->DSNName(DatabasePath());
        ProbeStartupStep(StartupStep::OpenDefinitions);
        Session().objDefsSql->DSNName(Session().sProgramFolder + DefsFileName);

        // 12, 13: the database's version and edition.
        ProbeStartupStep(StartupStep::DatabaseVersion);
        const QString sDbVersion = Session().objGenericDbSql->GetDatabaseVersion(Session().sEdition);
        if (Session().sEdition.isEmpty())
            RaiseOwn(2032);
        Session().objDefsSql->pEdition(Session().sEdition);

        // 14: the definitions' version.
        ProbeStartupStep(StartupStep::DefinitionsVersion);
        {
            zx::Recordset rs = Session().objDefsSql->SelectDefVariables(Session().sEdition);
            if (rs.eof())
                RaiseOwn(2030);
            Session().sDefsVersion = rs.value(QStringLiteral("varDefsVersion")).toString();
            rs.value(QStringLiteral("ediDescr"));
            rs.close();
        }

        // 15, 16: the system's version, compared as text; a newer database is refused.
        ProbeStartupStep(StartupStep::VersionCheck);
        const QString programVersion = ProgramVersionText();
        Session().sVersion = programVersion > Session().sDefsVersion ? programVersion : Session().sDefsVersion;
        if (Session().sVersion < sDbVersion) {
            zx::MsgBox(quorvel::Message(5098, quorvel::ProductName, Session().sVersion, sDbVersion),
                       zx::mb::OKOnly | zx::mb::Information, quorvel::ProductName);
            EndStartup(0);
        }

        // 17: the splash, drawn now, as the steps below keep the program busy.
        ProbeStartupStep(StartupStep::Splash);
        splash = std::make_unique<frmSplash>();
        showSplash(*splash);

        // 18: the upgrade of an older database.
        if (!basFunctions::CheckUpdateDatabaseVersion(sDbVersion))
            EndStartup();

        // 19: the tidy-up.
        ProbeStartupStep(StartupStep::TidyUp);
        if (!Session().objAppDbSql->SystemTidyUp())
            EndStartup();

        // 20: the login; a single user is user 1.
        ProbeStartupStep(StartupStep::Login);
        if (Session().bMultiUser) {
            if (!frmLogin::StartupLogin())
                EndStartup();
        } else {
            Session().iUserId = 1;
        }

        // 21 to 24: combo lists, the user's options and the configuration.
        if (!basFormSetup::SetupComboLists())
            EndStartup();
        ProbeStartupStep(StartupStep::InitialiseUserOptions);
        if (!Session().objGenericDbSql->InitialiseUserOptions(Session().iUserId))
            EndStartup();
        if (!GetUserOptions())
            EndStartup();
        if (!GetSystemConfig())
            EndStartup();

        // 25: old logs and cancelled alerts, by an administrator or a single user.
        ProbeStartupStep(StartupStep::Purges);
        if (Session().iSecurityLevel == 1 || !Session().bMultiUser) {
            // Counted in calendar days: a local midnight is missing on some days.
            const QDate today = zx::Clock::Today();
            Session().objGenericDbSql->DeleteOldErrorLogs(zx::DbValue::WallTime(today.addMonths(-3)));
            Session().objAppDbSql->DeleteOldSystemLogs(zx::DbValue::WallTime(today.addMonths(-1)));
            Session().objAppDbSql->DeleteOldCancelledAlerts(zx::DbValue::WallTime(today.addMonths(-1)));
        }

        // 26: the working folders. The program's folder is not the user's to
        // write, so photos live beside the database as well. The one Export
        // folder is the one the accounting export's prompt opens in; where none
        // can be made that prompt opens where the user last was, so start-up
        // goes on.
        ProbeStartupStep(StartupStep::WorkingFolders);
        makeFolder(Session().sDatabaseFolder + QStringLiteral("Photos"));
        makeFolder(Session().sDatabaseFolder + QStringLiteral("AutoBackup"));
        frmDataExport::ExportFolder(Session().sProgramFolder);

        // 27: past appointments still booked, offered as no-shows.
        ProbeStartupStep(StartupStep::PastAppointments);
        if (Session().sopSetPastApptsNoShows)
            Session().objAppDbSql->SetPastFutureApptsNoShows();

        // 28: recurring appointments up to the horizon.
        if (!CreateRecurringAppointments())
            EndStartup();

        // 29: the main window in place of the splash.
        ProbeStartupStep(StartupStep::MainWindow);
        main = new frmMain;
        main->FormLoad();
        splash.reset();
        main->ShowPlaced();
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
        basFormSetup::ReportError(basFormSetup::CurrentError(), Module, QStringLiteral("Main"), 0);
        EndStartup();
    }

    // 30, 31: from here on a failure leaves the main window running, silently.
    try {
        ProbeStartupStep(StartupStep::Alerts);
        OpenAlertsWhenNew();
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
    }
    return main;
}

}  // namespace basMain

namespace basFunctions {

namespace {

// List values that gain the system flag get it where the program relies on them.
void AfterColumnsAdded(const QStringList& added)
{
    if (added.contains(QStringLiteral("ListValues.lstIsSystem")))
        basMain::Session().objGenericDbSql->SetSystemListValues();
}

// Columns this version has and the database lacks (whatever its version says).
void AddMissingColumns()
{
    using namespace basMain;
    AfterColumnsAdded(Session().objDatabase->AddMissingColumns(DatabasePath(),
                                                               Session().sProgramFolder + TemplateFileName));
}

}  // namespace

bool CheckUpdateDatabaseVersion(const QString& sDbVersion)
{
    using namespace basMain;
    bool current = false;
    basFormSetup::Trap(QStringLiteral("basFunctions"), QStringLiteral("CheckUpdateDatabaseVersion"), 1, [&] {
        ProbeStartupStep(StartupStep::UpgradeDatabase);
        if (!(sDbVersion < Session().sVersion)) {
            // A database of this version made before an index or a column joined
            // the schema, or before a view took its present form: all three
            // checked on one pair of connections.
            AfterColumnsAdded(
                Session().objDatabase->AddMissingSchema(DatabasePath(), Session().sProgramFolder + TemplateFileName));
            // Upgraded before clear passwords were hashed with it. A database that
            // cannot be written now (busy past the wait, a read-only file) is
            // left as it is and the next start tries again; the failure goes to
            // the error log, not to the user.
            try {
                Session().objGenericDbSql->HashClearPasswords();
            } catch (const zx::ZXError& e) {
                try {
                    Session().objGenericDbSql->InsertErrorLog(
                        Session().iUserId, basFormSetup::ErrorLogVersionText(), e.number(), e.description(), e.source(),
                        QStringLiteral("basFunctions"), QStringLiteral("CheckUpdateDatabaseVersion"));
                } catch (...) {
                }
            }
            current = true;
            return;
        }
        zx::Recordset fields = Session().objDefsSql->SelectDatabaseFieldAdditions(sDbVersion);
        zx::Recordset tables = Session().objDefsSql->SelectDatabaseTableAdditions(sDbVersion);
        const bool upgraded = Session().objDatabase->UpdateDatabaseVersion(DatabasePath(), DatabasePassword,
                                                                 Session().sProgramFolder + TemplateFileName, fields, tables,
                                                                 sDbVersion);
        fields.close();
        tables.close();
        if (!upgraded)
            return;
        AddMissingColumns();
        // An older version kept passwords in clear, even those nobody logs in with.
        Session().objGenericDbSql->HashClearPasswords();
        if (!Session().objGenericDbSql->UpdateDatabaseVersionNumber(Session().sVersion))
            return;
        Session().objGenericDbSql->GetDatabaseVersion(Session().sEdition);
        Session().objDefsSql->pEdition(Session().sEdition);
        if (Session().sVersion == QLatin1String("2.00"))
            Session().bNewConfigOptions = true;
        current = true;
    });
    return current;
}

}  // namespace basFunctions
