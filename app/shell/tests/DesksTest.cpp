// Several workstations on one database: the start's compaction and the automatic
// backup while another program of ours, a process of its own, has the file open.
#include "AutoBackup.h"
#include "DbPresence.h"
#include "DeskRule.h"
#include "DeskAccount.h"
#include "Clock.h"
#include "QuorvelStrings.h"
#include "ShellTestSupport.h"
#include "Startup.h"
#include "ZipArchive.h"
#include "frmSplash.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QTimer>
#include <QProcess>
#include <QScopeGuard>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace shelltest;

class Desks : public ShellTest {
protected:
    static QByteArray hash(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    static QStringList copies(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("Compact*")}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    static void stop(QProcess& desk)
    {
        desk.write("\n");
        desk.closeWriteChannel();
        desk.waitForFinished(30000);
    }

    // Stopped as stop() does; a desk that does not end fails the test and is killed.
    static void stopOrKill(QProcess& desk)
    {
        stop(desk);
        if (desk.state() != QProcess::NotRunning) {
            ADD_FAILURE() << "the desk did not end";
            desk.kill();
            desk.waitForFinished(30000);
        }
    }

    // A new database folder whose hourly backup is due and that was compacted
    // today, so a start compacts nothing; last is the backup recorded before.
    static QString folderWithBackupDue(QString* lastBackup = nullptr)
    {
        const QString folder = NewDatabaseFolder();
        const QString path = folder + QStringLiteral("/Quorvel.db");
        const QDateTime now = QDateTime::currentDateTime();
        const QString last = now.addSecs(-2 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopUseAutoBackup = -1, sopAutoBackupNbr = 1, "
                                   "sopAutoBackupPeriod = 1, sopLastAutoBackup = '%1'").arg(last)});
        EXPECT_TRUE(QFile::copy(path, folder + QLatin1Char('/') + basMain::CompactCopyName(now)));
        if (lastBackup)
            *lastBackup = last;
        return folder;
    }
};

}  // namespace

// A start while another program has the database open, idle or not, skips the
// compaction (in use elsewhere) and keeps the last compaction copy, so the next
// start still knows when the database was compacted; once that program is gone
// (here killed: its lock goes with it) the start compacts and keeps only the new copy.
TEST_F(Desks, AnotherProgramOnTheDatabaseSkipsTheCompactionAndKeepsTheLastCopy)
{
    const QString folder = NewDatabaseFolder();
    const QString path = folder + QStringLiteral("/Quorvel.db");
    QProcess desk;
    ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"), {QStringLiteral("open"), testsupport::BinDir()}),
              QStringLiteral("open"));
    // The other program compacted at its start; its copy is made five days old.
    const QDateTime now(QDate::currentDate(), QTime(10, 30, 0));
    const QString old = basMain::CompactCopyName(now.addDays(-5));
    ASSERT_EQ(copies(folder).size(), 1);
    ASSERT_TRUE(QFile::rename(folder + QLatin1Char('/') + copies(folder).first(), folder + QLatin1Char('/') + old));
    const QByteArray before = hash(path);

    zx::Clock::SetFixed(now);
    ASSERT_TRUE(basMain::InitialiseVariables());
    basMain::Session().sDatabaseFolder = folder + QLatin1Char('/');
    EXPECT_TRUE(basMain::CheckCompactDatabase());
    EXPECT_EQ(copies(folder), QStringList{old});
    EXPECT_EQ(hash(path), before);

    desk.kill();
    ASSERT_TRUE(desk.waitForFinished(30000));
    EXPECT_TRUE(basMain::CheckCompactDatabase());
    EXPECT_EQ(copies(folder), QStringList{basMain::CompactCopyName(now)});
    zx::Clock::Release();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

// Two desks whose hourly backup falls due in the same minute: one claims it and
// writes it, the other finds it taken; one complete archive, no error, nothing
// of either run left behind.
TEST_F(Desks, TwoDesksWhoseBackupFallsDueTogetherLeaveOneArchiveAndNoError)
{
    // Compacted today: neither start compacts.
    QString last;
    const QString folder = folderWithBackupDue(&last);
    ASSERT_FALSE(HasFailure());
    const QString path = folder + QStringLiteral("/Quorvel.db");

    QProcess desks[2];
    for (QProcess& desk : desks)
        ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"), {QStringLiteral("autobackup"), testsupport::BinDir()}),
                  QStringLiteral("open"));
    for (QProcess& desk : desks) {
        desk.write("go\n");
        desk.waitForBytesWritten(10000);
    }
    for (QProcess& desk : desks) {
        EXPECT_EQ(testsupport::NextLine(desk), QStringLiteral("done"));
        stop(desk);
    }

    const QString autoBackup = folder + QStringLiteral("/AutoBackup");
    QStringList archives = QDir(autoBackup).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    archives.removeOne(AutoBackup::ClaimFileName());  // the claim's lock file stays for the next backup
    ASSERT_EQ(archives.size(), 1) << archives.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(AutoBackup::IsOwnArchiveName(archives.first()));
    ZipArchive zip;
    zip.OpenArchive(autoBackup + QLatin1Char('/') + archives.first());
    EXPECT_EQ(zip.Entries().size(), 1);
    EXPECT_NO_THROW(zip.TestArchive());
    zip.CloseArchive();
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".Quorvel*")}, QDir::AllEntries | QDir::Hidden).isEmpty());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Desks"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions"), db);
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toString(), last);
    q.finish();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("Desks"));
}

// A desk killed while it writes the automatic backup: while it lived, another
// desk's check left the backup to it; after, the backup was never recorded, and
// the next check of another desk takes it and clears the working folder a
// killed run left.
TEST_F(Desks, ABackupADeskWasKilledWritingIsTakenAtAnotherDesksNextCheck)
{
    QString last;
    const QString folder = folderWithBackupDue(&last);
    ASSERT_FALSE(HasFailure());
    const QString path = folder + QStringLiteral("/Quorvel.db");
    const QString autoBackup = folder + QStringLiteral("/AutoBackup");
    const auto lastAutoBackup = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Desks"));
        db.setDatabaseName(path);
        QString value;
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions"), db);
            if (q.next())
                value = q.value(0).toString();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("Desks"));
        return value;
    };
    const auto archives = [&] {
        return QDir(autoBackup).entryList({QStringLiteral("Quorvel_*.zip")}, QDir::Files, QDir::Name);
    };

    QProcess killed;
    ASSERT_EQ(testsupport::StartDesk(killed, QStringLiteral("QuorvelDesk"), {QStringLiteral("backupkilled"), testsupport::BinDir()}),
              QStringLiteral("open"));
    killed.write("go\n");
    killed.waitForBytesWritten(10000);
    ASSERT_EQ(testsupport::NextLine(killed), QStringLiteral("writing"));

    // Another desk's check meanwhile leaves the backup being written alone.
    {
        QProcess other;
        ASSERT_EQ(testsupport::StartDesk(other, QStringLiteral("QuorvelDesk"), {QStringLiteral("autobackup"), testsupport::BinDir()}),
                  QStringLiteral("open"));
        other.write("go\n");
        other.waitForBytesWritten(10000);
        EXPECT_EQ(testsupport::NextLine(other), QStringLiteral("done"));
        stop(other);
    }
    EXPECT_LE(archives().size(), 1);

    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_EQ(lastAutoBackup(), last) << "a backup that was never recorded";
    // The archive above may have got written before the kill: it goes, as if the
    // kill had come before it was whole.
    for (const QString& name : archives())
        QFile::remove(autoBackup + QLatin1Char('/') + name);
    const QString killedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    // Another desk checks next.
    QProcess next;
    ASSERT_EQ(testsupport::StartDesk(next, QStringLiteral("QuorvelDesk"), {QStringLiteral("autobackup"), testsupport::BinDir()}),
              QStringLiteral("open"));
    // What a run killed part-way leaves: its working folder, marked, with a copy in it.
    const QString leftBehind = folder + QStringLiteral("/.QuorvelBackup-K1lL3d");
    ASSERT_TRUE(QDir().mkpath(leftBehind));
    for (const char* name : {".inuse", "Quorvel_250101_0800.db"}) {
        QFile f(leftBehind + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    next.write("go\n");
    next.waitForBytesWritten(10000);
    EXPECT_EQ(testsupport::NextLine(next), QStringLiteral("done"));
    stop(next);

    ASSERT_EQ(archives().size(), 1);
    ZipArchive zip;
    zip.OpenArchive(autoBackup + QLatin1Char('/') + archives().first());
    EXPECT_NO_THROW(zip.TestArchive());
    zip.CloseArchive();
    EXPECT_GE(lastAutoBackup(), killedAt);
    EXPECT_FALSE(QFileInfo::exists(leftBehind));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".Quorvel*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The shared folder as the accounts may enter and write it but not list it
// (2730): the desks' starts of two accounts, a day apart, compact once in
// three days as where the folder can be listed, and each compaction leaves
// the one new copy, whichever account made the one before.
TEST_F(Desks, StartsInAFolderTheyMayNotListCompactOnceInThreeDaysAndKeepOneCopy)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t accounts[] = {47011, 47012};
    ASSERT_EQ(::geteuid(), 0u) << "the two accounts are taken by the tests' root";
    const QString shared = testsupport::NewGroupFolder(group);
    ASSERT_FALSE(shared.isEmpty());
    const auto cleanUp = qScopeGuard([&] { QDir(shared).removeRecursively(); });
    const QString database = shared + QStringLiteral("/Quorvel.db");
    ASSERT_TRUE(QFile::copy(NewDatabaseFolder() + QStringLiteral("/Quorvel.db"), database));
    ASSERT_EQ(::chown(QFile::encodeName(database).constData(), 0, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0664), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02730), 0);

    const QDateTime first(QDate(2026, 3, 2), QTime(9, 0, 0));
    // Day by day, alternating accounts: the copy expected after each start.
    const int compactedOn[] = {0, 0, 0, 3, 3, 3, 6};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        const QDateTime at = first.addDays(day);
        testsupport::Desk start(
            [&](const testsupport::Desk::Line& line) {
                zx::Clock::SetFixed(at);
                if (!basMain::InitialiseVariables()) {
                    line.say('i');
                    return;
                }
                basMain::Session().sDatabaseFolder = shared + QLatin1Char('/');
                line.say(basMain::CheckCompactDatabase() ? 'u' : 'n');
            },
            accounts[day % 2], group, 002);
        ASSERT_EQ(start.answer(), 'u');
        start.end();
        EXPECT_EQ(copies(shared), QStringList{basMain::CompactCopyName(first.addDays(compactedOn[day]))});
    }
}

// A desk closed while its automatic backup's record waits for an operation's
// transaction, or while its archive is still being written: the backup is
// recorded before the desk ends, so no later check writes it again.
TEST_F(Desks, ABackupWrittenAsTheDeskClosesIsRecorded)
{
    for (const char* mode : {"closerecordwaiting", "closewriting"}) {
        SCOPED_TRACE(mode);
        const QString folder = folderWithBackupDue();
        ASSERT_FALSE(HasFailure());
        const QString path = folder + QStringLiteral("/Quorvel.db");
        QProcess desk;
        ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"), {QLatin1String(mode), testsupport::BinDir()}),
                  QStringLiteral("open"));
        const QString before = QDateTime::currentDateTime().addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        desk.write("go\n");
        desk.waitForBytesWritten(10000);
        EXPECT_EQ(testsupport::NextLine(desk), QStringLiteral("closed"));
        stop(desk);

        const QStringList archives =
            QDir(folder + QStringLiteral("/AutoBackup")).entryList({QStringLiteral("Quorvel_*.zip")}, QDir::Files);
        ASSERT_EQ(archives.size(), 1);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Desks"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        {
            QSqlQuery q(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions"), db);
            ASSERT_TRUE(q.next());
            EXPECT_GE(q.value(0).toString(), before) << "the written backup was not recorded";
            // The archive recorded is the one written.
            EXPECT_EQ(AutoBackup::BaseName(QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                          + QStringLiteral(".zip"),
                      archives.first());
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("Desks"));
    }
}

// The Backup program started while another program reads in one transaction
// for longer than any wait for locks (another account's script, a desk held
// half-way through its backup's copy): its window, waiting for a choice, keeps
// no lock, so other desks go on reading and may take the write lock meanwhile;
// once the reader has ended they read and write at once, and a desk's
// automatic backup is written and recorded while the Backup program is still open.
TEST_F(Desks, TheBackupProgramStartedDuringAnotherProgramsLongReadLocksNoDeskOut)
{
    QString last;
    const QString folder = folderWithBackupDue(&last);
    ASSERT_FALSE(HasFailure());
    const QString path = folder + QStringLiteral("/Quorvel.db");
    // Another desk, waiting for no lock: reads, takes the write lock, and with
    // save commits a change.
    const auto anotherDeskAtOnce = [&](bool save) {
        return testsupport::AnotherDeskAtOnce(
            path, QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions"),
            save ? QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (1, 'Saved')") : QString());
    };

    testsupport::ReadLockHolder reader(path);
    ASSERT_TRUE(reader.held());
    QProcess backupProgram;
    ASSERT_EQ(testsupport::StartDesk(backupProgram, QStringLiteral("BackupDesk"), {QStringLiteral("open")}),
              QStringLiteral("open"));
    EXPECT_TRUE(anotherDeskAtOnce(false)) << "the Backup program's window keeps a lock";
    reader.release();
    EXPECT_TRUE(anotherDeskAtOnce(true));

    QProcess desk;
    ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"), {QStringLiteral("autobackup"), testsupport::BinDir()}),
              QStringLiteral("open"));
    desk.write("go\n");
    desk.waitForBytesWritten(10000);
    EXPECT_EQ(testsupport::NextLine(desk), QStringLiteral("done"));
    stop(desk);
    EXPECT_EQ(QDir(folder + QStringLiteral("/AutoBackup")).entryList({QStringLiteral("Quorvel_*.zip")}, QDir::Files).size(), 1);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Desks"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions"), db);
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toString(), last) << "the desk's backup was not recorded";
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Desks"));
    EXPECT_TRUE(anotherDeskAtOnce(true));
    stop(backupProgram);
}

// A start while another program has the database to itself (a restore under way
// on another desk) waits a while for it, then says so and ends.
TEST_F(Desks, AStartWhileARestoreIsUnderWayElsewhereSaysSoAndEnds)
{
    const QString folder = NewDatabaseFolder();
    const QString work = testsupport::NewTempDir(QStringLiteral("archive"));
    const QString member = work + QStringLiteral("/Quorvel_250101_0800.db");
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/Quorvel.db"), member));
    const QString archive = work + QStringLiteral("/Quorvel_250101_0800.zip");
    {
        ZipArchive zip;
        zip.CreateArchive(archive, QStringLiteral("Wednesday, January 1, 2025 8:00 AM"));
        zip.AddFile(member);
        zip.CloseArchive();
    }
    QProcess desk;
    ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("BackupDesk"),
                                     {QStringLiteral("restore"), archive, QStringLiteral("SafetyCopy:Written"), QStringLiteral("1")}),
              QStringLiteral("stopped"));
    // Meanwhile the splash says what the start waits for.
    QString status;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&status] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<frmSplash*>(w); splash && splash->isVisible() && splash->lblStatus->isVisible())
                status = splash->lblStatus->text();
    });
    look.start(100);
    try {
        mainWindow = basMain::Main({testsupport::BinDir()});
        ADD_FAILURE() << "the start went on";
    } catch (const zx::ProgramExited& e) {
        EXPECT_EQ(e.code, 1);
    }
    look.stop();
    EXPECT_EQ(status, quorvel::Message(5181));
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5180)});
    desk.kill();
    desk.waitForFinished(30000);
}

// A desk that can take no presence on the database (its account may write and
// search the shared folder but not read it, and another account's desk of a
// build before made the lock file under umask 077) says so at its start, naming the file and the
// cause, and ends rather than run where no restore could see it. The desk is
// the program as a process of that account's own, as a shop runs it.
TEST_F(Desks, ADeskThatCannotTakeItsPresenceSaysWhyAndEnds)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t first = 47011;
    static constexpr uid_t second = 47012;
    ASSERT_EQ(::geteuid(), 0u) << "the two accounts are taken by the tests' root";
    const QString shared = testsupport::NewGroupFolder(group);
    ASSERT_FALSE(shared.isEmpty());
    const QString home = testsupport::NewGroupFolder(group);
    ASSERT_FALSE(home.isEmpty());
    const auto cleanUp = qScopeGuard([&] {
        QDir(shared).removeRecursively();
        QDir(home).removeRecursively();
    });
    const QString database = shared + QStringLiteral("/Quorvel.db");
    ASSERT_TRUE(QFile::copy(NewDatabaseFolder() + QStringLiteral("/Quorvel.db"), database));
    ASSERT_EQ(::chown(QFile::encodeName(database).constData(), 0, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0664), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02730), 0);
    {
        // As a desk of a build before made it.
        testsupport::Desk maker(
            [&](const testsupport::Desk::Line& line) {
                const int fd = ::open(QFile::encodeName(zx::PresenceLockPath(database)).constData(), O_RDWR | O_CREAT, 0666);
                line.say(fd >= 0 ? 'H' : 'N');
            },
            first, group, 077);
        ASSERT_EQ(maker.answer(), 'H');
    }
    // The second account's own settings and runtime folders, its machine.ini
    // naming the shared folder.
    for (const char* sub : {"config", "data", "cache", "runtime"})
        ASSERT_TRUE(QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub)));
    {
        QFile ini(home + QStringLiteral("/config/machine.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Software\\Zentorix\\Quorvel]\nDatabase Location=" + QFile::encodeName(shared) + "\n");
    }
    for (const QString& sub : QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        ASSERT_EQ(::chown(QFile::encodeName(home + QLatin1Char('/') + sub).constData(), second, group), 0);
        const QString ini = home + QLatin1Char('/') + sub + QStringLiteral("/machine.ini");
        if (QFileInfo::exists(ini))
            ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), second, group), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(home + QStringLiteral("/runtime")).constData(), 0700), 0);

    QProcess desk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    const std::pair<const char*, const char*> folders[] = {{"QUORVEL_CONFIG_DIR", "config"}, {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [name, sub] : folders)
        env.insert(QLatin1String(name), home + QLatin1Char('/') + QLatin1String(sub));
    desk.setProcessEnvironment(env);
    desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desk.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(second) != 0)
            ::_exit(3);
        ::umask(002);
    });
    desk.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QuorvelDesk")),
               {QStringLiteral("open"), testsupport::BinDir()});
    ASSERT_TRUE(desk.waitForStarted(30000));
    const QString said = testsupport::NextLine(desk);
    EXPECT_EQ(said, QStringLiteral("ended 1 ") + quorvel::Message(5182, zx::PresenceLockPath(database),
                                                                  QString::fromLocal8Bit(std::strerror(EACCES))));
    stop(desk);
}

// Another account of the desks' group puts a link to a file of ben's own (of
// mode 0600 or 0644) in the shared folder, in place of the presence's lock
// file, of the record of the last compaction (the compaction due or not, in a
// folder ben may list or not), of the backups' folder or of the database:
// ben's desk start and its automatic backup leave that file's bytes and mode
// as they were. A link in the lock file's or the database's place ends the
// start with a message naming it; one in the record's place is neither read
// nor written and nothing is compacted; one in the backups' folder's place is
// not written to, and the backup says so.
TEST_F(Desks, LinksInTheSharedFolderLeaveTheFilesTheyLeadToAsTheyWere)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    using Place = testsupport::LinkPlace;
    struct Case {
        Place place;
        mode_t folderMode;
        bool compactedToday;  // else the compaction is due
    };
    const Case cases[] = {
        {Place::LockFile, 02770, true},       {Place::LockFile, 02730, false},
        {Place::Record, 02770, false},        {Place::Record, 02770, true},
        {Place::Record, 02730, true},         {Place::Record, 02730, false},
        {Place::BackupsFolder, 02770, true},  {Place::Database, 02770, true},
        {Place::Claim, 02770, true},          {Place::Claim, 02730, false},
        {Place::Journal, 02770, true},        {Place::Journal, 02730, false},
    };
    const QString source = folderWithBackupDue() + QStringLiteral("/Quorvel.db");
    for (const mode_t mode : {mode_t(0600), mode_t(0644)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode << " folder " << c.folderMode << " place "
                                            << int(c.place) << " compacted today " << c.compactedToday);
            testsupport::LinkTrial trial;
            ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, mode, c.place, source));
            const QString& shared = trial.shared;
            const QString& database = trial.database;
            const QString copy = basMain::CompactCopyName(QDateTime::currentDateTime());
            if (c.compactedToday) {
                ASSERT_TRUE(QFile::copy(source, shared + QLatin1Char('/') + copy));
                ASSERT_EQ(::chown(QFile::encodeName(shared + QLatin1Char('/') + copy).constData(), carl, group), 0);
            }
            // The claim file's name is the desk's own.
            if (c.place == Place::Claim) {
                testsupport::GroupFolder(shared + QStringLiteral("/AutoBackup"), group, 02770);
                testsupport::PlaceLink(shared + QStringLiteral("/AutoBackup/") + AutoBackup::ClaimFileName(),
                                       trial.notes.path, carl, group);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
            const QStringList copiesBefore = copies(shared);

            QProcess desk;
            const QString said = testsupport::StartAsAccount(desk, QStringLiteral("QuorvelDesk"),
                                                             {QStringLiteral("autobackup"), testsupport::BinDir()},
                                                             trial.env, ben, group, 002);
            switch (c.place) {
            case Place::LockFile:
                EXPECT_EQ(said, QStringLiteral("ended 1 ") + quorvel::Message(5183, zx::PresenceLockPath(database)));
                break;
            case Place::Database:
                EXPECT_EQ(said, QStringLiteral("ended 1 ") + quorvel::Message(5184, database));
                break;
            case Place::Journal:
                EXPECT_EQ(said, QStringLiteral("ended 1 ") + quorvel::Message(5187, database + QStringLiteral("-journal")));
                break;
            case Place::Record:
            case Place::BackupsFolder:
            case Place::Claim:
                EXPECT_EQ(said, QStringLiteral("open")) << said.toStdString();
                if (said != QLatin1String("open"))
                    break;
                desk.write("\n");
                const QString done = testsupport::NextLine(desk);
                if (c.place == Place::Record)
                    EXPECT_EQ(done, QStringLiteral("done"));
                else if (c.place == Place::Claim)
                    EXPECT_TRUE(done.contains(quorvel::Message(
                        5186, shared + QStringLiteral("/AutoBackup/") + AutoBackup::ClaimFileName())))
                        << done.toStdString();
                else
                    EXPECT_TRUE(done.contains(quorvel::Message(5185, shared + QStringLiteral("/AutoBackup"))))
                        << done.toStdString();
                break;
            }
            stop(desk);
            EXPECT_TRUE(trial.OwnAsItWas());
            if (c.place == Place::Record) {
                EXPECT_EQ(copies(shared), copiesBefore);
                // The backup itself was written.
                EXPECT_EQ(QDir(shared + QStringLiteral("/AutoBackup")).entryList({QStringLiteral("Quorvel_*.zip")}).size(), 1);
            }
        }
    }
}

// Whatever another account of the desks' group puts at the names a desk's start,
// its compaction, its automatic backup and its close make, move or remove in the
// shared folder: the compaction copies' names of the coming minutes (and the
// names they are written under first), their journals' names alone, folders
// named as a backup's or restore's working folder, the archives' names of the
// coming minutes in AutoBackup, the database's own name while the database is
// missing, the database's journal's name (said, 5187). Each of a
// dangling link to a name in ben's home, a link to his file (of mode 0400, 0600,
// 0644) or to his folder, a pipe, and a folder of carl's holding a link to ben's
// file: ben's start and backup end as they would, the compaction taking the
// first free name after them, a missing database said (5184) with nothing made;
// nothing is made where a link leads, ben's file keeps its bytes and mode, and
// the shop's data is whole.
TEST_F(Desks, WhatAnotherAccountPutsAtTheNamesADeskUsesLeavesItsFilesAsTheyWere)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    using testsupport::Entry;
    enum class Names { CompactCopies, CompactJournals, WorkFolders, Archives, MissingDatabase, DatabaseJournal };
    const char* const namesText[] = {"compaction copies", "compaction journals", "working folders",
                                     "archives",          "missing database",    "database journal"};
    const QString source = folderWithBackupDue() + QStringLiteral("/Quorvel.db");
    Exec(source, {QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Whole', 'Shop')")});
    for (const Names names : {Names::CompactCopies, Names::CompactJournals, Names::WorkFolders, Names::Archives,
                              Names::MissingDatabase, Names::DatabaseJournal}) {
        for (const auto& [entry, mode] : testsupport::EntryTrials()) {
            SCOPED_TRACE(testing::Message() << namesText[int(names)] << ", " << testsupport::EntryName(entry)
                                            << ", mode " << std::oct << mode);
            testsupport::LinkTrial trial;
            ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, mode, testsupport::LinkPlace::Claim, source));
            const QString& shared = trial.shared;
            const QString backups = shared + QStringLiteral("/AutoBackup/");
            testsupport::GroupFolder(backups, group, 02770);
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
            const QDateTime now = QDateTime::currentDateTime();
            switch (names) {
            case Names::CompactCopies:
                // The names written under first, for a minute longer.
                for (int s = 0; s < 180; ++s) {
                    const QString copy = shared + QLatin1Char('/') + basMain::CompactCopyName(now.addSecs(s));
                    if (s < 120)
                        ASSERT_NO_FATAL_FAILURE(trial.Put(copy, entry));
                    ASSERT_NO_FATAL_FAILURE(trial.Put(copy + QStringLiteral(".partial"), entry));
                }
                break;
            case Names::CompactJournals:
                // The copies' names free, their journals' taken, for three minutes.
                for (int s = 0; s < 180; ++s) {
                    const QString copy = shared + QLatin1Char('/') + basMain::CompactCopyName(now.addSecs(s));
                    ASSERT_NO_FATAL_FAILURE(trial.Put(copy + QStringLiteral("-journal"), entry));
                    ASSERT_NO_FATAL_FAILURE(trial.Put(copy + QStringLiteral(".partial-journal"), entry));
                }
                break;
            case Names::DatabaseJournal:
                ASSERT_NO_FATAL_FAILURE(trial.Put(trial.database + QStringLiteral("-journal"), entry));
                break;
            case Names::WorkFolders:
                ASSERT_NO_FATAL_FAILURE(trial.Put(shared + QStringLiteral("/.QuorvelBackup-AbC123"), entry));
                ASSERT_NO_FATAL_FAILURE(trial.Put(shared + QStringLiteral("/.QuorvelRestore-XyZ789"), entry));
                break;
            case Names::Archives:
                for (int m = 0; m < 3; ++m)
                    ASSERT_NO_FATAL_FAILURE(
                        trial.Put(backups + AutoBackup::BaseName(now.addSecs(60 * m)) + QStringLiteral(".zip"), entry));
                break;
            case Names::MissingDatabase:
                ASSERT_TRUE(QFile::remove(trial.database));
                ASSERT_NO_FATAL_FAILURE(trial.Put(trial.database, entry));
                break;
            }

            QProcess desk;
            const QString said = testsupport::StartAsAccount(desk, QStringLiteral("QuorvelDesk"),
                                                             {QStringLiteral("autobackup"), testsupport::BinDir()},
                                                             trial.env, ben, group, 002);
            if (names == Names::MissingDatabase) {
                EXPECT_EQ(said, QStringLiteral("ended 1 ") + quorvel::Message(5184, trial.database));
            } else if (names == Names::DatabaseJournal) {
                EXPECT_EQ(said, QStringLiteral("ended 1 ") +
                                    quorvel::Message(5187, trial.database + QStringLiteral("-journal")));
            } else {
                EXPECT_EQ(said, QStringLiteral("open")) << said.toStdString();
                if (said == QLatin1String("open")) {
                    desk.write("\n");
                    const QString done = testsupport::NextLine(desk);
                    EXPECT_TRUE(done.startsWith(QStringLiteral("done")));
                    // The backup past the taken names, said nothing.
                    if (names == Names::Archives) {
                        EXPECT_EQ(done, QStringLiteral("done")) << done.toStdString();
                    }
                }
            }
            stopOrKill(desk);
            EXPECT_TRUE(trial.OwnAsItWas());
            if (names == Names::MissingDatabase || names == Names::DatabaseJournal)
                continue;
            EXPECT_EQ(Rows(trial.database, QStringLiteral("PRAGMA integrity_check")),
                      QList<QVariantList>{{QStringLiteral("ok")}});
            EXPECT_EQ(Rows(trial.database, QStringLiteral("SELECT COUNT(*) FROM Customer WHERE cstLName = 'Shop'")),
                      QList<QVariantList>{{1}});
            if (names == Names::CompactCopies || names == Names::CompactJournals) {
                // The compaction's copy, under a free name of its own; a link
                // to a file at a copy's name dates the last compaction as a
                // copy would, and nothing is compacted then.
                QStringList made;
                for (const QString& name : copies(shared))
                    if (testsupport::IsPlainFileOf(shared + QLatin1Char('/') + name, ben))
                        made << name;
                EXPECT_EQ(made.size(), names == Names::CompactCopies && entry == Entry::LinkToFile ? 0 : 1)
                    << made.join(' ').toStdString();
            }
            if (names == Names::Archives) {
                // The automatic backup's archive, under the next free name.
                QStringList made;
                for (const QString& name : QDir(backups).entryList({QStringLiteral("Quorvel_*.zip")},
                                                                   QDir::AllEntries | QDir::System | QDir::Hidden))
                    if (testsupport::IsPlainFileOf(backups + name, ben))
                        made << name;
                EXPECT_EQ(made.size(), 1) << made.join(' ').toStdString();
                EXPECT_TRUE(made.value(0).endsWith(QStringLiteral("_2.zip"))) << made.join(' ').toStdString();
            }
        }
    }
}

// Whatever another account of the desks' group puts at the database's journal's
// name while ben's desk is open (its start looked once): a pipe, a link (also
// one that leads nowhere), a folder. Ben's next read neither blocks nor reads
// through it: it says, within seconds, which entry is
// in the way; the desk ends, its presence let go, ben's file as it was.
TEST_F(Desks, AnEntryAtTheJournalsNamePutWhileADeskRunsIsSaidAtItsNextRead)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    const QString source = folderWithBackupDue() + QStringLiteral("/Quorvel.db");
    for (const auto& [entry, mode] : testsupport::EntryTrials()) {
        SCOPED_TRACE(testing::Message() << testsupport::EntryName(entry) << ", mode " << std::oct << mode);
        testsupport::LinkTrial trial;
        ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, mode, testsupport::LinkPlace::Claim, source));
        ASSERT_EQ(::chmod(QFile::encodeName(trial.shared).constData(), 02770), 0);
        // Compacted today: the start only opens the database.
        const QString copy = trial.shared + QLatin1Char('/') + basMain::CompactCopyName(QDateTime::currentDateTime());
        ASSERT_TRUE(QFile::copy(source, copy));
        const QString journal = trial.database + QStringLiteral("-journal");

        QProcess desk;
        const QString said = testsupport::StartAsAccount(desk, QStringLiteral("QuorvelDesk"),
                                                         {QStringLiteral("read"), testsupport::BinDir()}, trial.env,
                                                         ben, group, 002);
        ASSERT_EQ(said, QStringLiteral("open"));
        ASSERT_NO_FATAL_FAILURE(trial.Put(journal, entry));
        desk.write("\n");
        const QString read = testsupport::NextLine(desk);
        EXPECT_TRUE(read.startsWith(QStringLiteral("done")) && read.contains(journal)) << read.toStdString();
        stopOrKill(desk);
        EXPECT_TRUE(trial.OwnAsItWas());
        EXPECT_TRUE(zx::deskrule::RemoveTree(journal));
        {
            const zx::DbExclusiveUse alone(trial.database, zx::DbExclusiveUse::Holders::Now);
            EXPECT_TRUE(alone.IsHeld()) << "the desk's presence is still held";
        }
        EXPECT_EQ(Rows(trial.database, QStringLiteral("PRAGMA integrity_check")), QList<QVariantList>{{QStringLiteral("ok")}});
    }
}
