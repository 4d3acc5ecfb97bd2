// The automatic backup on a real database built from the schema, with the clock
// set by the test: the tick schedule, the archive (name, comment, a database
// that opens and passes its integrity check), the record of the backup, pruning,
// and what a failure and a pending transaction do.
#include "AppDbSql.h"
#include "AutoBackup.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "basMain.h"
#include "Clock.h"
#include "DataEnv.h"
#include "StoredRules.h"
#include "QtPrinters.h"
#include "ShellServices.h"
#include "TestSupport.h"
#include "ZXError.h"
#include "ZipArchive.h"
#include "DbPresence.h"
#include "DeskAccount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include "cmnDbExecute.h"
#include <sqlite3.h>
#include <thread>
#include <atomic>
#include <QScopeGuard>
#include <functional>
#include <utility>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Desk;
using testsupport::WriteArchiveTellingAtATenth;
using testsupport::WriteRandomMiB;

class AutoBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::ResetServices();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        folder = testsupport::NewTempDir() + QLatin1Char('/');
        ASSERT_FALSE(testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"), QStringLiteral("Quorvel.db"), folder).isEmpty());
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("AutoBackup")));
        app.DSNName(folder + QStringLiteral("Quorvel.db"));
        exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (1, 'Committed row')"));

        zx::Clock::SetFixed(QDateTime(QDate(2007, 12, 15), QTime(14, 30, 5)));
        settings.databaseFolder = folder;
        settings.backupNbr = 1;
        settings.backupPeriod = 2;
        settings.nextDue = QDateTime(QDate(2007, 12, 1), QTime(9, 0));
        settings.keepFrom = QDateTime(QDate(2007, 12, 1), QTime(0, 0));
    }

    void TearDown() override
    {
        zx::Clock::Release();
        QLocale::setDefault(QLocale::c());
    }

    // The backup wired as the main window wires it, on the data layer's connection.
    AutoBackup make()
    {
        AutoBackup::Hooks hooks;
        hooks.settings = [this] { return settings; };
        hooks.setNextDue = [this](const QDateTime& due) { settings.nextDue = due; };
        hooks.commitTransOnRequest = [this] {
            ++commits;
            shell::services().CommitTransOnRequest();
            if (afterCommit)
                std::exchange(afterCommit, {})();
        };
        hooks.setAutoBackupCompleted = [](const QDateTime& moment) { shell::services().SetAutoBackupCompleted(moment); };
        hooks.transactionOpen = [] { return shell::services().TransactionOpen(); };
        hooks.reportError = [this](const zx::ZXError& e) { reports << e.number(); };
        return AutoBackup(std::move(hooks));
    }

    // One tick of the timer and, when it started a backup, its end as the event
    // loop would deliver it.
    static void tick(AutoBackup& backup)
    {
        backup.Tick();
        backup.WaitForBackup();
    }

    void exec(const QString& sql)
    {
        const quorveldbsql::storedrules::FixtureWrites fixture;
        quorveldbsql::DataEnv::instance().commands().ExecuteSqlAction(sql);
    }

    QString lastAutoBackup()
    {
        return quorveldbsql::DataEnv::instance()
            .commands()
            .ExecuteSqlRecordset(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions"))
            .value(0)
            .toString();
    }

    // Whether another desk, waiting for no lock, reads the database and takes
    // its write lock just now; with save, also commits a change.
    bool anotherDeskAtOnce(bool save)
    {
        return testsupport::AnotherDeskAtOnce(
            folder + QStringLiteral("Quorvel.db"), QStringLiteral("SELECT count(*) FROM ListValues"),
            save ? QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (1, 'Saved')") : QString());
    }

    QStringList backupFolder() const
    {
        return QDir(folder + QStringLiteral("AutoBackup")).entryList(QDir::Files, QDir::Name);
    }

    QString folder;
    AppDbSql app;
    AutoBackup::Settings settings;
    int commits = 0;
    QList<qint32> reports;
    std::function<void()> afterCommit;  // once, right after the next commit
};

TEST_F(AutoBackupTest, ChecksOnTheFirstTickAndThenEverySixtieth)
{
    settings.nextDue = QDateTime(QDate(2030, 1, 1), QTime(0, 0));  // nothing due
    AutoBackup backup = make();
    QList<int> checkedAt;
    for (int tick = 1; tick <= 125; ++tick) {
        const int before = commits;
        backup.Tick();
        if (commits != before)
            checkedAt << tick;
    }
    EXPECT_EQ(checkedAt, (QList<int>{1, 61, 121}));
    EXPECT_TRUE(backupFolder().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(AutoBackupTest, WritesAVerifiedArchiveOfACommittedSnapshot)
{
    AutoBackup backup = make();
    tick(backup);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(backup.TickCount(), 1);

    // Only the archive is left: the uncompressed copy is gone.
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
    ZipArchive zip;
    zip.OpenArchive(folder + QStringLiteral("AutoBackup/Quorvel_071215_1430.zip"));
    EXPECT_EQ(zip.GetComment(), "Saturday, 15 December 2007 14:30");
    ASSERT_EQ(zip.Entries().size(), 1);
    EXPECT_EQ(zip.Entries().first().name, "Quorvel_071215_1430.db");
    const QString out = testsupport::NewTempDir();
    zip.SetExtractFolder(out);
    const QStringList files = zip.ExtractFiles(QStringLiteral("Quorvel*.db"));
    zip.CloseArchive();
    ASSERT_EQ(files.size(), 1);
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        copy.setDatabaseName(files.first());
        ASSERT_TRUE(copy.open());
        QSqlQuery q(copy);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), "ok");
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM ListValues WHERE lstValue = 'Committed row'")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        copy.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));

    // Recorded in the database, and the next one due a day after the backup.
    EXPECT_EQ(lastAutoBackup(), "2007-12-15 14:30:05");
    EXPECT_EQ(settings.nextDue, QDateTime(QDate(2007, 12, 16), QTime(14, 30, 5)));

    // Not due again within the hour.
    zx::Clock::Advance(3600);
    for (int i = 0; i < 60; ++i)
        backup.Tick();
    EXPECT_EQ(backupFolder().size(), 1);
}

TEST_F(AutoBackupTest, TheSnapshotLeavesOutWorkNotYetCommitted)
{
    // Another workstation is halfway through a change while the copy is taken.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(folder + QStringLiteral("Quorvel.db"));
        ASSERT_TRUE(other.open());
        QSqlQuery writer(other);
        ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (1, 'Half done')")));
        const QString archive = AutoBackup::WriteArchive(folder + QStringLiteral("Quorvel.db"),
                                                         folder + QStringLiteral("AutoBackup"), zx::Clock::Now());
        writer.exec(QStringLiteral("ROLLBACK"));
        other.close();

        ZipArchive zip;
        zip.OpenArchive(archive);
        const QString out = testsupport::NewTempDir();
        zip.SetExtractFolder(out);
        const QStringList files = zip.ExtractFiles();
        zip.CloseArchive();
        ASSERT_EQ(files.size(), 1);
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        copy.setDatabaseName(files.first());
        ASSERT_TRUE(copy.open());
        QSqlQuery q(copy);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT lstValue FROM ListValues WHERE lstValue IN ('Committed row', "
                                          "'Half done')")));
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        EXPECT_EQ(values, (QStringList{"Committed row"}));
        copy.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
}

TEST_F(AutoBackupTest, PrunesOnlyOurOldArchives)
{
    const QString dir = folder + QStringLiteral("AutoBackup/");
    const QDateTime old(QDate(2007, 11, 1), QTime(12, 0));
    auto place = [&](const QString& name, const QDateTime& written) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
        f.close();
    };
    place(QStringLiteral("Quorvel_071101_1200.zip"), old);
    place(QStringLiteral("Quorvel_071101_1200_2.zip"), old);  // numbered where the name was taken
    place(QStringLiteral("Quorvel_071210_0900.zip"), QDateTime(QDate(2007, 12, 10), QTime(9, 0)));
    place(QStringLiteral("holiday photos.zip"), old);
    place(QStringLiteral("Quorvel_notes.zip"), old);
    place(QStringLiteral("Quorvel_071101_1200.db"), old);

    // Keep nothing older than the configuration's reading: still the new archive stays.
    settings.keepFrom = zx::Clock::Now().addSecs(3600);
    AutoBackup backup = make();
    tick(backup);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071101_1200.db", "Quorvel_071215_1430.zip", "Quorvel_notes.zip",
                                           "holiday photos.zip"}));
}

// Whatever is at the moment's archive name and the numbered ones after it (a
// folder, a link that leads nowhere, a pipe, as another account may put
// there): the backup takes the next free name before it copies, writes its
// archive whole there, holding the copy under that name, and records it;
// what stood at the names is left as it was.
TEST_F(AutoBackupTest, TakesTheNextFreeNameWhateverIsAtTheMomentsName)
{
    const QString dir = folder + QStringLiteral("AutoBackup/");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("Quorvel_071215_1430.zip/held")));
    ASSERT_EQ(::symlink(QFile::encodeName(folder + QStringLiteral("nowhere")).constData(),
                        QFile::encodeName(dir + QStringLiteral("Quorvel_071215_1430_2.zip")).constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("Quorvel_071215_1430_3.zip")).constData(), 0600), 0);
    AutoBackup backup = make();
    tick(backup);
    EXPECT_TRUE(reports.isEmpty()) << (reports.isEmpty() ? 0 : reports.first());
    EXPECT_EQ(lastAutoBackup(), "2007-12-15 14:30:05");

    ZipArchive zip;
    zip.OpenArchive(dir + QStringLiteral("Quorvel_071215_1430_4.zip"));
    EXPECT_EQ(zip.GetComment(), "Saturday, 15 December 2007 14:30");
    ASSERT_EQ(zip.Entries().size(), 1);
    EXPECT_EQ(zip.Entries().first().name, "Quorvel_071215_1430_4.db");
    zip.TestArchive();
    zip.CloseArchive();
    struct stat st = {};
    EXPECT_TRUE(::lstat(QFile::encodeName(dir + QStringLiteral("Quorvel_071215_1430.zip/held")).constData(), &st) == 0 &&
                S_ISDIR(st.st_mode));
    EXPECT_TRUE(::lstat(QFile::encodeName(dir + QStringLiteral("Quorvel_071215_1430_2.zip")).constData(), &st) == 0 &&
                S_ISLNK(st.st_mode));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("nowhere")));
    EXPECT_TRUE(::lstat(QFile::encodeName(dir + QStringLiteral("Quorvel_071215_1430_3.zip")).constData(), &st) == 0 &&
                S_ISFIFO(st.st_mode));
}

TEST_F(AutoBackupTest, AFailureIsReportedOnceAndRetriedEveryMinute)
{
    QDir(folder + QStringLiteral("AutoBackup")).removeRecursively();
    AutoBackup backup = make();
    tick(backup);
    tick(backup);
    tick(backup);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(commits, 3);  // every minute, until a check succeeds
    EXPECT_EQ(backup.TickCount(), 0);
    EXPECT_EQ(lastAutoBackup(), "2000-01-01 00:00:00");  // nothing recorded

    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("AutoBackup")));
    tick(backup);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(backup.TickCount(), 1);
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));

    // A new failure after a success is told again.
    QDir(folder + QStringLiteral("AutoBackup")).removeRecursively();
    zx::Clock::Advance(2 * 24 * 3600);
    for (int i = 0; i < 60; ++i)
        tick(backup);
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(AutoBackupTest, AnUnknownPeriodWritesNothing)
{
    settings.backupPeriod = 9;
    AutoBackup backup = make();
    backup.Tick();
    EXPECT_EQ(reports, (QList<qint32>{5}));
    EXPECT_TRUE(backupFolder().isEmpty());
}

TEST_F(AutoBackupTest, WaitsWhileAnOperationHoldsATransaction)
{
    auto& env = quorveldbsql::DataEnv::instance();
    env.BeginTrans();
    exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (1, 'In progress')"));
    AutoBackup backup = make();
    backup.Tick();
    // Nothing committed for it, nothing written, and the next minute checks again.
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(env.transLevel(), 1);
    EXPECT_TRUE(backupFolder().isEmpty());
    EXPECT_EQ(backup.TickCount(), 0);
    env.RollbackTrans();

    tick(backup);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(backupFolder().size(), 1);
}

// Another program reading in one transaction for longer than any wait for
// locks while the backup's check begins: the check keeps no lock, the archive
// is written, and its record, kept out by the reader, is tried again at the next
// tick with no message and no lock kept meanwhile. Once the reader has ended,
// another desk reads and writes at once and the backup is recorded.
TEST_F(AutoBackupTest, AnotherProgramsLongReadDelaysOnlyTheRecord)
{
    testsupport::ReadLockHolder reader(folder + QStringLiteral("Quorvel.db"));
    ASSERT_TRUE(reader.held());
    AutoBackup backup = make();
    tick(backup);
    EXPECT_TRUE(reports.isEmpty()) << reports.size();
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
    EXPECT_EQ(lastAutoBackup(), "2000-01-01 00:00:00");
    EXPECT_FALSE(shell::services().TransactionOpen());
    EXPECT_TRUE(anotherDeskAtOnce(false)) << "a lock is kept while the record waits";
    EXPECT_TRUE(backup.Running());

    reader.release();
    EXPECT_TRUE(anotherDeskAtOnce(true));
    backup.Tick();
    EXPECT_FALSE(backup.Running());
    EXPECT_EQ(lastAutoBackup(), "2007-12-15 14:30:05");
    EXPECT_EQ(settings.nextDue, QDateTime(QDate(2007, 12, 16), QTime(14, 30, 5)));
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(anotherDeskAtOnce(true));
}

// While the record waits for another program's long read, another desk opens
// a screen: its read (which waits for locks less long than a write) is not
// refused. The record's commit, which keeps new reads out while it waits,
// gives up before any desk's read would, and is taken again at the next tick.
TEST_F(AutoBackupTest, TheRecordWaitingForAnotherProgramsReadKeepsNoDeskFromReading)
{
    testsupport::ReadLockHolder reader(folder + QStringLiteral("Quorvel.db"));
    ASSERT_TRUE(reader.held());
    // Another desk's read, started once the record has been waiting a moment,
    // on a thread of its own with a desk's wait for locks.
    std::thread anotherDesk;
    std::atomic<int> read{-1};
    cmnDbExecute::SetLockWaitObserver([&] {
        if (anotherDesk.joinable())
            return;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("Quorvel.db"));
        anotherDesk = std::thread([&read, path] {
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_busy_timeout(db, cmnDbExecute::ReadBusyTimeoutMs);
                rc = sqlite3_exec(db, "SELECT count(*) FROM ListValues", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
            read = rc;
        });
    });
    const auto noObserver = qScopeGuard([] { cmnDbExecute::SetLockWaitObserver({}); });
    AutoBackup backup = make();
    tick(backup);
    if (anotherDesk.joinable())
        anotherDesk.join();
    ASSERT_NE(read.load(), -1) << "the record never waited";
    EXPECT_EQ(read.load(), SQLITE_OK) << sqlite3_errstr(read.load());
    EXPECT_TRUE(reports.isEmpty()) << reports.size();
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
    EXPECT_EQ(lastAutoBackup(), "2000-01-01 00:00:00");

    reader.release();
    backup.Tick();
    EXPECT_FALSE(backup.Running());
    EXPECT_EQ(lastAutoBackup(), "2007-12-15 14:30:05");
    EXPECT_TRUE(reports.isEmpty());
}

// The copy and the zip run beside the window: the tick returns while the
// database is held by another workstation, later ticks start no second backup,
// and the archive is recorded once the worker is done. An operation that holds
// a transaction by then delays only the record.
TEST_F(AutoBackupTest, WritesTheArchiveOffTheWindowThread)
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(folder + QStringLiteral("Quorvel.db"));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery writer(other);
        // Once the tick has done its own work, no one may read until this ends.
        afterCommit = [&] { ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN EXCLUSIVE"))); };
        AutoBackup backup = make();
        QElapsedTimer t;
        t.start();
        backup.Tick();
        EXPECT_LT(t.elapsed(), 1000) << "the tick waited for the copy";
        EXPECT_TRUE(backup.Running());
        for (int i = 0; i < 120; ++i)
            backup.Tick();
        EXPECT_EQ(commits, 1);

        auto& env = quorveldbsql::DataEnv::instance();
        ASSERT_TRUE(writer.exec(QStringLiteral("ROLLBACK")));
        EXPECT_EQ(lastAutoBackup(), "2000-01-01 00:00:00");
        env.BeginTrans();
        backup.WaitForBackup();
        EXPECT_TRUE(reports.isEmpty());
        EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
        EXPECT_TRUE(backup.Running()) << "recorded inside another operation's transaction";
        env.RollbackTrans();
        backup.Tick();
        EXPECT_FALSE(backup.Running());
        EXPECT_EQ(lastAutoBackup(), "2007-12-15 14:30:05");
        // The ticks counted on while it was written, past the hour: the next tick checks.
        EXPECT_EQ(backup.TickCount(), 60);
        EXPECT_EQ(commits, 1);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// A backup's worker has wholly ended once the backup is recorded: the threads
// of the program are those it had before. A thread still ending when the
// program ends would race the libraries' own clean-up at exit for the state
// they keep for it (libzip's random names take libcrypto's generator of the
// thread, which then leaked now and then).
TEST_F(AutoBackupTest, NoThreadOfTheBackupOutlivesIt)
{
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(' ').toStdString();
    };
    AutoBackup backup = make();
    const std::string before = threads();
    tick(backup);
    ASSERT_FALSE(backup.Running());
    EXPECT_EQ(backupFolder(), (QStringList{"Quorvel_071215_1430.zip"}));
    EXPECT_EQ(threads(), before);
}

// The timer on the settable clock for hours and days, wired as the main window
// wires it (the session's configuration, the last backup read from the database),
// each backup taking a minute and a half while the timer goes on ticking: backups
// come at the interval set, a daily one keeps its time of day, and so after the
// configuration is read again between two backups.
TEST_F(AutoBackupTest, BacksUpAtTheIntervalSetWithoutDrifting)
{
    basMain::ResetSession();
    basMain::Session().objGenericDbSql = std::make_unique<GenericDbSql>();
    const auto prompter = std::make_shared<zx::ScriptedPrompter>();
    const auto previousPrompter = zx::SetPrompter(prompter);
    struct Case {
        const char* what;
        int nbr;
        int period;
        int minutes;           // of the timer's run
        int rereadEvery;       // the configuration read again every so many minutes (0 never)
        QStringList archives;  // the minutes they are taken at, "yyMMdd_hhmm"
    };
    const auto hourly = [](int from, int count, int step, const char* day = "071215") {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            const int m = from + i * step;
            out << QStringLiteral("%1_%2%3").arg(QLatin1String(day)).arg(m / 60, 2, 10, QLatin1Char('0'))
                       .arg(m % 60, 2, 10, QLatin1Char('0'));
        }
        return out;
    };
    const QStringList daily{"071215_0856", "071216_0856", "071217_0856", "071218_0856"};
    const Case cases[] = {
        {"every hour over 8 hours", 1, 1, 8 * 60, 0, hourly(8 * 60 + 56, 8, 60)},
        {"every 2 hours over 12 hours", 2, 1, 12 * 60, 0, hourly(8 * 60 + 56, 6, 120)},
        {"every day over 4 days", 1, 2, 4 * 24 * 60, 0, daily},
        {"every hour, configuration closed between backups", 1, 1, 8 * 60, 60, hourly(8 * 60 + 56, 8, 60)},
        {"every day, configuration closed between backups", 1, 2, 4 * 24 * 60, 24 * 60, daily},
    };
    constexpr int BackupSeconds = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder + QStringLiteral("AutoBackup")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("AutoBackup")));
        exec(QStringLiteral("UPDATE SystemOptions SET sopLastAutoBackup = '2007-12-01 09:00:00', sopAutoBackupNbr = %1, "
                            "sopAutoBackupPeriod = %2, sopAutoBackupKeepNbr = 1, sopAutoBackupKeepPeriod = 3")
                 .arg(c.nbr)
                 .arg(c.period));
        const QDateTime start(QDate(2007, 12, 15), QTime(8, 55));
        zx::Clock::SetFixed(start);
        ASSERT_TRUE(basMain::GetSystemConfig());

        AutoBackup::Hooks hooks;
        hooks.settings = [this] {
            const basMain::SessionState& s = basMain::Session();
            AutoBackup::Settings out;
            out.databaseFolder = folder;
            out.backupNbr = s.sopAutoBackupNbr;
            out.backupPeriod = s.sopAutoBackupPeriod;
            out.nextDue = s.dteNextAutoBackup;
            out.keepFrom = QDateTime(QDate(2007, 12, 1), QTime(0, 0));  // the archives are written today
            return out;
        };
        hooks.setNextDue = [](const QDateTime& due) { basMain::Session().dteNextAutoBackup = due; };
        hooks.commitTransOnRequest = [] { shell::services().CommitTransOnRequest(); };
        hooks.setAutoBackupCompleted = [](const QDateTime& moment) { shell::services().SetAutoBackupCompleted(moment); };
        hooks.transactionOpen = [] { return shell::services().TransactionOpen(); };
        hooks.lastBackup = [] { return shell::services().LastAutoBackup(); };
        hooks.reportError = [this](const zx::ZXError& e) { reports << e.number(); };
        AutoBackup backup(std::move(hooks));

        // A tick a minute from the start; a backup ends BackupSeconds after its
        // tick, the ticks in between going on.
        QDateTime backupEnds;
        for (int minute = 1; minute <= c.minutes; ++minute) {
            const QDateTime at = start.addSecs(60LL * minute);
            if (backupEnds.isValid() && backupEnds <= at) {
                zx::Clock::SetFixed(backupEnds);
                backup.WaitForBackup();
                backupEnds = QDateTime();
            }
            zx::Clock::SetFixed(at);
            if (c.rereadEvery != 0 && minute % c.rereadEvery == c.rereadEvery / 2)
                ASSERT_TRUE(basMain::GetSystemConfig()) << "System Configuration closed";
            const bool before = backup.Running();
            backup.Tick();
            if (!before && backup.Running())
                backupEnds = at.addSecs(BackupSeconds);
        }
        if (backupEnds.isValid())
            backup.WaitForBackup();
        QStringList expected;
        for (const QString& m : c.archives)
            expected << QStringLiteral("Quorvel_") + m + QStringLiteral(".zip");
        EXPECT_EQ(backupFolder().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        // The last backup is stamped with its moment, which the configuration's
        // next reading counts from.
        const QString last = c.archives.last();
        EXPECT_EQ(lastAutoBackup().toStdString(),
                  QStringLiteral("20%1-%2-%3 %4:%5:00")
                      .arg(last.mid(0, 2), last.mid(2, 2), last.mid(4, 2), last.mid(7, 2), last.mid(9, 2))
                      .toStdString());
        EXPECT_TRUE(reports.isEmpty());
    }
    EXPECT_TRUE(prompter->asked.isEmpty());
    zx::SetPrompter(previousPrompter);
    basMain::ResetSession();
}

// The tests of the desks' accounts: a shared folder as the shop makes it
// (root's, the group's, set-group-ID, writable by the group) and two accounts
// of that group, taken by the tests' root.
class AutoBackupClaim : public ::testing::Test {
protected:
    static constexpr gid_t group = 47010;
    static constexpr uid_t first = 47011;
    static constexpr uid_t second = 47012;

    void SetUp() override
    {
        ASSERT_EQ(::geteuid(), 0u) << "the two accounts are taken by the tests' root";
        shared = testsupport::NewGroupFolder(group);
        ASSERT_FALSE(shared.isEmpty());
        autoBackup = shared + QStringLiteral("/AutoBackup");
        claim = autoBackup + QLatin1Char('/') + AutoBackup::ClaimFileName();
    }

    void TearDown() override
    {
        if (!shared.isEmpty())
            QDir(shared).removeRecursively();
    }

    // path made the group's, with mode.
    static void groupFolder(const QString& path, mode_t mode = 02775)
    {
        testsupport::GroupFolder(path, group, mode);
    }

    static char said(zx::RunLock::Outcome outcome)
    {
        return outcome == zx::RunLock::Outcome::Held ? 'H' : outcome == zx::RunLock::Outcome::Busy ? 'B' : 'F';
    }

    // A desk that claims at path: 'a' claims and says the outcome, 'e' says the
    // claim's error as a line, 'r' lets the claim go.
    static std::function<void(const Desk::Line&)> claimer(const QString& path)
    {
        return [path](const Desk::Line& line) {
            zx::RunLock lock;
            for (char asked; (asked = line.next()) != 0;) {
                if (asked == 'r') {
                    lock.Release();
                    line.say('r');
                } else if (asked == 'e') {
                    line.say(lock.errorString().toLocal8Bit());
                } else {
                    line.say(said(lock.TryAcquire(path)));
                }
            }
        };
    }

    // A desk whose next automatic run comes at each byte, as the program's
    // check and backup clear what killed runs left: the working folders whose
    // run is gone, then, with the claim, the half-written archives. Says the
    // claim's outcome.
    std::function<void(const Desk::Line&)> nextAutomaticRuns() const
    {
        return [shared = shared, autoBackup = autoBackup, claim = claim](const Desk::Line& line) {
            while (line.next() != 0) {
                zx::RemoveStaleWorkFolders(shared);
                zx::RunLock claimed;
                const zx::RunLock::Outcome outcome = claimed.TryAcquire(claim);
                if (outcome == zx::RunLock::Outcome::Held)
                    zx::RemoveHalfWrittenArchives(shared, autoBackup);
                line.say(said(outcome));
            }
        };
    }

    // What runs leave in the shared folder: the working folders, and the hidden
    // files of the AutoBackup folder but the claim's.
    QStringList runsFiles() const
    {
        QStringList out = QDir(shared).entryList({QStringLiteral(".Quorvel*")}, QDir::Dirs | QDir::Hidden, QDir::Name);
        for (const QString& name : QDir(autoBackup).entryList({QStringLiteral(".Quorvel_*")}, QDir::Files | QDir::Hidden, QDir::Name))
            out << QStringLiteral("AutoBackup/") + name;
        return out;
    }

    QString shared;
    QString autoBackup;
    QString claim;
};

// The backup's claim is a lock every desk's account of the shared group takes,
// whatever mode its file got from the umask of the desk that made it (0644
// under 022, 0600 under 077): the second account's claim is held once the first
// has let it go, and busy while the first holds it, never a failure.
TEST_F(AutoBackupClaim, EveryAccountOfTheDesksGroupTakesTheClaim)
{
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002), mode_t(077)}) {
        SCOPED_TRACE(mask);
        QDir(autoBackup).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup));
        Desk one(claimer(claim), first, group, mask);
        Desk two(claimer(claim), second, group, mask);
        ASSERT_TRUE(one.started() && two.started());

        EXPECT_EQ(one.ask('a'), 'H');
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(claim).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, first);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the file keeps the umask's mode";
        EXPECT_EQ(two.ask('a'), 'B') << "another account waits while the claim is held";
        EXPECT_EQ(one.ask('r'), 'r');
        if (two.ask('a') != 'H') {
            two.tell('e');
            ADD_FAILURE() << "another account takes the claim: " << two.answerLine().toStdString();
        }
        EXPECT_EQ(one.ask('a'), 'B');
        EXPECT_EQ(two.ask('r'), 'r');
        EXPECT_EQ(one.ask('a'), 'H');
    }
}

// A claim that cannot be made (an AutoBackup folder the account may read but
// not write, no claim file in it yet) fails with the cause the system gave.
TEST_F(AutoBackupClaim, AClaimThatCannotBeMadeSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup, 02755));
    Desk desk(claimer(claim), second, group, 002);
    EXPECT_EQ(desk.ask('a'), 'F');
    desk.tell('e');
    EXPECT_EQ(desk.answerLine().toStdString(), std::strerror(EACCES));
    EXPECT_FALSE(QFileInfo::exists(claim));
}

// A desk killed while its archive is written leaves the working file and the
// one libzip writes beside it as it closes the archive; the next start clears
// both. A run still writing on a live desk keeps its own while it lives, and its
// archive is whole once it is done.
TEST_F(AutoBackupTest, AKilledRunsHalfWrittenArchiveGoesAtTheNextStart)
{
    const QString dir = folder + QStringLiteral("AutoBackup/");
    const QString database = folder + QStringLiteral("Quorvel.db");
    // Enough bytes that the archive takes a while to write.
    const QString copy = folder + QStringLiteral("copy.db");
    ASSERT_NO_FATAL_FAILURE(WriteRandomMiB(copy, 8));
    // A run on a desk of its own (present on the database as every desk is, in
    // a working folder of its own as every run is): says 'w' a tenth of the way
    // through the archive and goes on when told, then says 'd' once the archive
    // is written.
    const auto run = [&](const QString& name) {
        return [=, this](const Desk::Line& line) {
            zx::DbPresence present;
            present.Acquire(database, 0);
            const zx::WorkFolder work(folder + QStringLiteral(".QuorvelBackup-"));
            line.say(work.isValid() && WriteArchiveTellingAtATenth(line, dir + name, copy) ? 'd' : 'e');
        };
    };
    const auto hidden = [&] {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name).filter(QRegularExpression(QStringLiteral("^\\.")));
    };
    // Another program's file of a name like ours stays.
    {
        QFile theirs(dir + QStringLiteral(".Quorvel_notes.zip.aB3dE5"));
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    }

    Desk killed(run(QStringLiteral("Quorvel_071215_1200")));
    ASSERT_EQ(killed.answer(), 'w');
    QStringList left = hidden();
    left.removeOne(QStringLiteral(".Quorvel_notes.zip.aB3dE5"));
    ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.Quorvel_071215_1200\\.zip\\.[A-Za-z0-9]{6}$")).match(left[0]).hasMatch())
        << left[0].toStdString();
    EXPECT_EQ(left[1].left(left[0].size() + 1), left[0] + QLatin1Char('.')) << "libzip's own, beside the working file";
    EXPECT_GT(QFileInfo(dir + left[1]).size(), 0);
    killed.kill();

    Desk live(run(QStringLiteral("Quorvel_071215_1300")));
    ASSERT_EQ(live.answer(), 'w');
    const QStringList writing = hidden();
    zx::RemoveLeftovers(database, {dir});
    for (const QString& name : writing)
        EXPECT_TRUE(QFile::exists(dir + name)) << "a live desk may still be writing " << name.toStdString();
    live.tell('g');
    ASSERT_EQ(live.answer(), 'd');
    // Its presence on the database holds until the desk has gone.
    live.end();

    // The next start, with no other desk open.
    zx::RemoveLeftovers(database, {dir});
    EXPECT_EQ(hidden(), QStringList{QStringLiteral(".Quorvel_notes.zip.aB3dE5")});
    EXPECT_EQ(backupFolder(), QStringList{QStringLiteral("Quorvel_071215_1300.zip")});
    ZipArchive zip;
    zip.OpenArchive(dir + QStringLiteral("Quorvel_071215_1300.zip"));
    EXPECT_NO_THROW(zip.TestArchive());
    zip.CloseArchive();
}

// With the claim taken, an automatic run clears the half-written archives of
// the runs that were killed, while other desks have the database open; a run
// still writing keeps its files: an automatic one (the claim is its own) and
// one of the Backup program (its working folder in use, without the claim).
TEST_F(AutoBackupTest, TheClaimsHolderClearsAKilledRunsHalfWrittenArchive)
{
    const QString dir = folder + QStringLiteral("AutoBackup/");
    const QString database = folder + QStringLiteral("Quorvel.db");
    const QString copy = folder + QStringLiteral("copy.db");
    ASSERT_NO_FATAL_FAILURE(WriteRandomMiB(copy, 8));
    // A run on a desk of its own, in its working folder, with the claim when
    // claimed: says 'w' a tenth of the way through and goes on when told, then
    // 'd' once the archive is written.
    const auto run = [&](const QString& name, bool claimed) {
        return [=](const Desk::Line& line) {
            zx::DbPresence present;
            present.Acquire(database, 0);
            zx::RunLock claim;
            if (claimed && claim.TryAcquire(dir + AutoBackup::ClaimFileName()) != zx::RunLock::Outcome::Held) {
                line.say('e');
                return;
            }
            zx::WorkFolder work(folder + QStringLiteral(".QuorvelBackup-"));
            const bool written = WriteArchiveTellingAtATenth(line, dir + name, copy);
            line.say(written && work.isValid() ? 'd' : 'e');
        };
    };
    const auto halfWritten = [&] {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name)
            .filter(QRegularExpression(QStringLiteral("^\\.Quorvel_\\d")));
    };
    const auto nextAutomaticRun = [&] {
        settings.nextDue = QDateTime(QDate(2007, 12, 1), QTime(9, 0));
        QFile::remove(dir + QStringLiteral("Quorvel_071215_1430.zip"));
        AutoBackup backup = make();
        tick(backup);
    };
    // Another desk has the database open all along.
    Desk open([&](const Desk::Line& line) {
        zx::DbPresence present;
        present.Acquire(database, 0);
        line.say('o');
        line.next();
    });
    ASSERT_EQ(open.answer(), 'o');

    Desk killed(run(QStringLiteral("Quorvel_071215_1200"), true));
    ASSERT_EQ(killed.answer(), 'w');
    const QStringList left = halfWritten();
    ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char('|')).toStdString();
    killed.kill();

    const struct {
        const char* run;
        bool claimed;
    } lives[] = {{"an automatic run", true}, {"a run of the Backup program", false}};
    for (const auto& live : lives) {
        SCOPED_TRACE(live.run);
        Desk writing(run(QStringLiteral("Quorvel_071215_1300"), live.claimed));
        ASSERT_EQ(writing.answer(), 'w');
        const QStringList before = halfWritten();
        ASSERT_EQ(before.size(), 4) << before.join(QLatin1Char('|')).toStdString();
        nextAutomaticRun();
        EXPECT_EQ(halfWritten(), before) << "a live desk may still be writing";
        writing.tell('g');
        ASSERT_EQ(writing.answer(), 'd');
        EXPECT_EQ(halfWritten(), left);
        ASSERT_TRUE(QFile::remove(dir + QStringLiteral("Quorvel_071215_1300.zip")));
    }

    nextAutomaticRun();
    EXPECT_TRUE(halfWritten().isEmpty()) << halfWritten().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(backupFolder(), QStringList{QStringLiteral("Quorvel_071215_1430.zip")});
    EXPECT_TRUE(reports.isEmpty());
}

// A desk killed while it writes the automatic backup, under each umask: the
// next automatic run of another account's desk removes its working folder (a
// whole copy of the data) and its half-written archive; while the desk lives,
// they stay and its claim holds.
TEST_F(AutoBackupClaim, AKilledDesksBackupIsClearedByAnotherAccountWhateverTheUmask)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup));
    const QString copy = shared + QStringLiteral("/copy.db");
    ASSERT_NO_FATAL_FAILURE(WriteRandomMiB(copy, 8));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup));
    // The run: the claim, a working folder with its copy of the data, then the
    // archive, saying 'w' a tenth of the way through.
    const auto backingUp = [&](const Desk::Line& line) {
        zx::RunLock claimed;
        if (claimed.TryAcquire(claim) != zx::RunLock::Outcome::Held) {
            line.say('e');
            return;
        }
        zx::WorkFolder work(shared + QStringLiteral("/.QuorvelBackup-"));
        const QString mine = work.path() + QStringLiteral("/Quorvel_071215_1200.db");
        if (!work.isValid() || !QFile::copy(copy, mine)) {
            line.say('e');
            return;
        }
        line.say(WriteArchiveTellingAtATenth(line, autoBackup + QStringLiteral("/Quorvel_071215_1200"), mine) ? 'd' : 'e');
    };
    for (const mode_t mask : {mode_t(002), mode_t(022), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(mask);
        Desk killed(backingUp, first, group, mask);
        ASSERT_EQ(killed.answer(), 'w');
        const QStringList writing = runsFiles();
        ASSERT_EQ(writing.size(), 3) << writing.join(QLatin1Char('|')).toStdString();

        Desk other(nextAutomaticRuns(), second, group, mask);
        EXPECT_EQ(other.ask('c'), 'B');
        EXPECT_EQ(runsFiles(), writing) << "a live desk's run";
        killed.kill();
        EXPECT_EQ(other.ask('c'), 'H');
        EXPECT_TRUE(runsFiles().isEmpty()) << runsFiles().join(QLatin1Char('|')).toStdString();
    }
}

// How the build before took a run's lock on a file (the claim's, a working
// folder's mark): a record lock of the open file, which needs the file open for
// writing. The open file, or -1 when refused.
int LockAsTheBuildBefore(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// While a shop upgrades its desks one at a time: a backup under way on a desk
// still on the build before (its claim and its working folder's mark locked as
// that build locks them) counts as under way for this build's desks, of its
// own account and of another: the claim is busy, and its working folder and
// half-written archive stay until it is gone. And a desk of the build before
// finds this build's claim and mark held.
TEST_F(AutoBackupClaim, DesksOfTheBuildBeforeAndOfThisOneSeeEachOthersRuns)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup));
    const QString work = shared + QStringLiteral("/.QuorvelBackup-B4b4B4");
    const QString half = autoBackup + QStringLiteral("/.Quorvel_071215_1200.zip.aB3dE5");
    Desk before(
        [&](const Desk::Line& line) {
            const bool claimed = LockAsTheBuildBefore(claim) >= 0;
            const bool marked = ::mkdir(QFile::encodeName(work).constData(), 0777) == 0 &&
                                LockAsTheBuildBefore(work + QStringLiteral("/.inuse.new")) >= 0 &&
                                QFile::rename(work + QStringLiteral("/.inuse.new"), work + QStringLiteral("/.inuse"));
            QFile archive(half);
            line.say(claimed && marked && archive.open(QIODevice::WriteOnly) ? 'o' : 'e');
            line.next();
        },
        first, group, 022);
    ASSERT_EQ(before.answer(), 'o');
    const QStringList writing = runsFiles();
    ASSERT_EQ(writing.size(), 2) << writing.join(QLatin1Char('|')).toStdString();
    const struct {
        const char* what;
        uid_t uid;
    } accounts[] = {{"another account, which may only read the files", second}, {"its own account", first}};
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.what);
        Desk now(nextAutomaticRuns(), account.uid, group, 022);
        EXPECT_EQ(now.ask('c'), 'B');
        EXPECT_EQ(runsFiles(), writing);
    }
    before.end();
    {
        // Its working folder took that build's umask mode: its own account's to remove.
        Desk now(nextAutomaticRuns(), first, group, 022);
        EXPECT_EQ(now.ask('c'), 'H');
        EXPECT_TRUE(runsFiles().isEmpty()) << runsFiles().join(QLatin1Char('|')).toStdString();
    }

    Desk running(
        [&](const Desk::Line& line) {
            zx::RunLock claimed;
            const bool held = claimed.TryAcquire(claim) == zx::RunLock::Outcome::Held;
            const zx::WorkFolder folder(shared + QStringLiteral("/.QuorvelBackup-"));
            line.say(held && folder.isValid() ? 'h' : 'e');
            line.next();
        },
        first, group, 022);
    ASSERT_EQ(running.answer(), 'h');
    const QStringList folders = QDir(shared).entryList({QStringLiteral(".QuorvelBackup-*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(folders.size(), 1);
    const QString mark = shared + QLatin1Char('/') + folders.first() + QStringLiteral("/.inuse");
    Desk older(
        [&](const Desk::Line& line) {
            for (const QString& path : {claim, mark})
                line.say(LockAsTheBuildBefore(path) >= 0 ? 'H' : 'B');
        },
        first, group, 022);
    EXPECT_EQ(older.answer(), 'B') << "the claim";
    EXPECT_EQ(older.answer(), 'B') << "the working folder's mark";
}

// A desk of this build on another account's claim file that it may only read
// (made under umask 022) holds a read lock on its record: a desk still on the
// build before, whose claim is a write lock on that record, finds it taken and
// writes no second backup of the period; once let go, it takes it.
TEST_F(AutoBackupClaim, AReadOnlyClaimKeepsTheBuildBeforeFromTakingItToo)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup));
    {
        Desk maker(claimer(claim), first, group, 022);
        ASSERT_EQ(maker.ask('a'), 'H');
    }
    ASSERT_EQ(QFileInfo(claim).permissions() & (QFile::ReadGroup | QFile::WriteGroup), QFile::ReadGroup);
    Desk now(claimer(claim), second, group, 002);
    ASSERT_EQ(now.ask('a'), 'H');
    const auto claimedAsBefore = [&] {
        Desk before([&](const Desk::Line& line) { line.say(LockAsTheBuildBefore(claim) >= 0 ? 'H' : 'B'); }, first,
                    group, 022);
        return before.answer();
    };
    EXPECT_EQ(claimedAsBefore(), 'B') << "the claim is held by another account's desk";
    EXPECT_EQ(now.ask('r'), 'r');
    EXPECT_EQ(claimedAsBefore(), 'H');
}

// A desk that may take the claim but not write the AutoBackup folder (made by
// another account under umask 022) learns so before it copies the database:
// the archive's own error, and no copy written.
TEST_F(AutoBackupClaim, ADeskThatMayNotWriteTheAutoBackupFolderCopiesNothing)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup, 02755));
    {
        QFile made(claim);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const QString database = shared + QStringLiteral("/Quorvel.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Filler"));
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Filler (x BLOB)")));
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16) "
                                          "INSERT INTO Filler SELECT randomblob(250000) FROM n")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Filler"));
    ASSERT_EQ(::chown(QFile::encodeName(database).constData(), 0, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0664), 0);
    const qint64 size = QFileInfo(database).size();
    ASSERT_GT(size, 3 << 20);
    // The bytes this process has written so far.
    const auto written = [] {
        QFile io(QStringLiteral("/proc/self/io"));
        io.open(QIODevice::ReadOnly);
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("wchar: "))
                return line.mid(7).toLongLong();
        return qint64(-1);
    };
    Desk desk(
        [&](const Desk::Line& line) {
            // Its own counters readable again once the account was taken.
            ::prctl(PR_SET_DUMPABLE, 1);
            zx::RunLock claimed;
            line.say(said(claimed.TryAcquire(claim)));
            const qint64 before = written();
            QByteArray outcome = "written";
            try {
                AutoBackup::WriteArchive(database, autoBackup, QDateTime(QDate(2007, 12, 15), QTime(14, 30)));
            } catch (const zx::ZXError& e) {
                outcome = QByteArray::number(e.number());
            }
            const qint64 after = written();
            line.say(outcome);
            line.say(QByteArray::number(before < 0 || after < 0 ? -1 : after - before));
        },
        second, group, 002);
    EXPECT_EQ(desk.answer(), 'H') << "the claim";
    EXPECT_EQ(desk.answerLine().toStdString(), "70") << "the archive's error: permission denied";
    const qint64 copied = desk.answerLine().toLongLong();
    EXPECT_GE(copied, 0);
    EXPECT_LT(copied, size / 4) << "no copy of the database written";
    EXPECT_TRUE(runsFiles().isEmpty()) << runsFiles().join(QLatin1Char('|')).toStdString();
}

// The desks' presence on the database, each account's desk under its own
// umask: the lock file beside the database made by the first account's desk
// under 077, 027 and 022, the second account's under 002.
class DeskPresence : public AutoBackupClaim {
protected:
    void SetUp() override
    {
        AutoBackupClaim::SetUp();
        database = shared + QStringLiteral("/Quorvel.db");
        lock = zx::PresenceLockPath(database);
    }

    // A desk on the database: 'p' takes its presence and says 'H' held, 'B'
    // busy (another has the database alone) or 'F' failed; 'x' tries to have
    // the database alone as a restore or a compaction does, says 'H' or 'N' and
    // lets it go; 'r' lets the presence go; 'e' says its error as a line.
    std::function<void(const Desk::Line&)> desk() const
    {
        return [database = database](const Desk::Line& line) {
            zx::DbPresence present;
            for (char asked; (asked = line.next()) != 0;) {
                if (asked == 'p') {
                    const zx::DbPresence::Outcome o = present.Acquire(database, 0);
                    line.say(o == zx::DbPresence::Outcome::Held ? 'H' : o == zx::DbPresence::Outcome::Busy ? 'B' : 'F');
                } else if (asked == 'x') {
                    bool held = false;
                    {
                        const zx::DbExclusiveUse alone(database);
                        held = alone.IsHeld();
                    }
                    line.say(held ? 'H' : 'N');
                } else if (asked == 'r') {
                    present.Release();
                    line.say('r');
                } else if (asked == 'e') {
                    line.say(present.errorString().toLocal8Bit());
                }
            }
        };
    }

    // The lock file made anew by the first account's desk under mask, which
    // then closes: the group's to read and write whatever the mask.
    void lockFileMadeUnder(mode_t mask)
    {
        QFile::remove(lock);
        Desk maker(desk(), first, group, mask);
        ASSERT_EQ(maker.ask('p'), 'H');
        maker.end();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
        ASSERT_EQ(st.st_uid, first);
        ASSERT_EQ(st.st_mode & 0777, (0666 & ~mask) | 0060);
    }

    // The lock file as a build before left it: made by owner's desk with the
    // mode mask gives a new file.
    void lockFileOfABuildBefore(uid_t owner, mode_t mask)
    {
        QFile::remove(lock);
        Desk maker(
            [lock = lock](const Desk::Line& line) {
                const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0666);
                line.say(fd >= 0 ? 'm' : 'n');
                ::close(fd);
            },
            owner, group, mask);
        ASSERT_EQ(maker.answer(), 'm');
        maker.end();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
        ASSERT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }

    QString database;
    QString lock;
};

// Whatever umask made the lock file, each account's open desk keeps the
// other's restore and compaction off; with no desk open, either account has the
// database alone, also one that may only read the lock file or not open it.
TEST_F(DeskPresence, EachAccountsOpenDeskKeepsTheOthersRestoreOffWhateverUmaskMadeTheLockFile)
{
    for (const mode_t mask : {mode_t(077), mode_t(027), mode_t(022)}) {
        SCOPED_TRACE(mask);
        ASSERT_NO_FATAL_FAILURE(lockFileMadeUnder(mask));
        Desk one(desk(), first, group, mask);
        Desk two(desk(), second, group, 002);
        EXPECT_EQ(two.ask('x'), 'H') << "no desk open";
        EXPECT_EQ(one.ask('x'), 'H') << "no desk open";

        EXPECT_EQ(two.ask('p'), 'H');
        EXPECT_EQ(one.ask('x'), 'N') << "the other account's desk is open";
        EXPECT_EQ(two.ask('r'), 'r');
        EXPECT_EQ(one.ask('p'), 'H');
        EXPECT_EQ(two.ask('x'), 'N') << "the other account's desk is open";
        EXPECT_EQ(two.ask('p'), 'H') << "both desks open";
        EXPECT_EQ(one.ask('x'), 'N');
        EXPECT_EQ(one.ask('r'), 'r');
        EXPECT_EQ(one.ask('x'), 'N') << "the other account's desk is still open";
    }
}

// A desk that can take no presence at all (a folder its account may write but
// not read, another account's lock file that a build before made under 077 in
// it) says so, with
// the cause, rather than run unseen; once the file is the group's to read and
// write, as the message asks, it takes it.
TEST_F(DeskPresence, ADeskThatCannotTakeItsPresenceSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(shared, 02730));
    ASSERT_NO_FATAL_FAILURE(lockFileOfABuildBefore(first, 077));
    Desk two(desk(), second, group, 002);
    EXPECT_EQ(two.ask('p'), 'F');
    two.tell('e');
    EXPECT_EQ(two.answerLine().toStdString(), std::strerror(EACCES));
    EXPECT_EQ(two.ask('x'), 'N');

    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0660), 0);
    EXPECT_EQ(two.ask('p'), 'H');
}

// A desk's start clears what interrupted runs left, but a live run's
// half-written archive stays while its run's working folder is marked in use,
// whether or not that run's desk is seen on the database (here it is not: as a
// desk of a build before on a lock file its account may not open). The run's
// archive is whole once it is done.
TEST_F(DeskPresence, AStartKeepsALiveRunsHalfWrittenArchiveWhileItsDeskIsUnseen)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup));
    const QString copy = shared + QStringLiteral("/copy.db");
    ASSERT_NO_FATAL_FAILURE(WriteRandomMiB(copy, 8));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup));
    const QString archive = autoBackup + QStringLiteral("/Quorvel_071215_1200");
    const auto running = [&](const Desk::Line& line) {
        const zx::WorkFolder work(shared + QStringLiteral("/.QuorvelBackup-"));
        line.say(work.isValid() && WriteArchiveTellingAtATenth(line, archive, copy) ? 'd' : 'e');
    };
    for (const mode_t mask : {mode_t(077), mode_t(027), mode_t(022)}) {
        SCOPED_TRACE(mask);
        ASSERT_NO_FATAL_FAILURE(lockFileOfABuildBefore(first, mask));
        Desk run(running, second, group, 002);
        ASSERT_EQ(run.answer(), 'w');
        const QStringList writing = runsFiles();
        ASSERT_EQ(writing.size(), 3) << writing.join(QLatin1Char('|')).toStdString();

        // The first account's desk starts: what its start clears, as the start does.
        Desk start(
            [&](const Desk::Line& line) {
                zx::RemoveLeftovers(database, {autoBackup});
                line.say('s');
            },
            first, group, mask);
        ASSERT_EQ(start.answer(), 's');
        EXPECT_EQ(runsFiles(), writing) << "a live run's";
        run.tell('g');
        EXPECT_EQ(run.answer(), 'd');
        ZipArchive zip;
        EXPECT_NO_THROW(zip.OpenArchive(archive + QStringLiteral(".zip")));
        EXPECT_NO_THROW(zip.TestArchive());
        zip.CloseArchive();
        ASSERT_TRUE(QFile::remove(archive + QStringLiteral(".zip")));
    }
}

// In a folder the accounts may enter and write but not list (2730), a live
// run's working folder and half-written archive survive another account's
// desk start and Backup program start, which cannot see the run's mark there:
// nothing is removed where the runs' marks cannot be read. Once the run is
// done, nothing of it is left.
TEST_F(DeskPresence, ALiveRunSurvivesTheStartsOfAnotherAccountInAFolderItMayNotList)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(autoBackup));
    const QString copy = shared + QStringLiteral("/copy.db");
    ASSERT_NO_FATAL_FAILURE(WriteRandomMiB(copy, 8));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_NO_FATAL_FAILURE(groupFolder(shared, 02730));
    const QString archive = autoBackup + QStringLiteral("/Quorvel_071215_1200");
    const auto running = [&](const Desk::Line& line) {
        zx::WorkFolder work(shared + QStringLiteral("/.QuorvelBackup-"));
        work.NoteArchive(archive + QStringLiteral(".zip"));
        line.say(work.isValid() && WriteArchiveTellingAtATenth(line, archive, copy) ? 'd' : 'e');
    };
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"desk", [&] { zx::RemoveLeftovers(database, {autoBackup}); }},
        {"Backup program", [&] {
             zx::RemoveLeftovers(database, {autoBackup, shared});
             zx::RemoveArchivesOfKilledRuns(shared);
         }},
        {"automatic backup's check", [&] {
             zx::RemoveStaleWorkFolders(shared);
             zx::RemoveHalfWrittenArchives(shared, autoBackup);
         }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        Desk run(running, second, group, 002);
        ASSERT_EQ(run.answer(), 'w');
        const QStringList writing = runsFiles();
        ASSERT_EQ(writing.size(), 3) << writing.join(QLatin1Char('|')).toStdString();
        Desk other(
            [&](const Desk::Line& line) {
                start();
                line.say('s');
            },
            first, group, 002);
        ASSERT_EQ(other.answer(), 's');
        EXPECT_EQ(runsFiles(), writing) << "a live run's";
        run.tell('g');
        EXPECT_EQ(run.answer(), 'd');
        run.end();
        ZipArchive zip;
        EXPECT_NO_THROW(zip.OpenArchive(archive + QStringLiteral(".zip")));
        EXPECT_NO_THROW(zip.TestArchive());
        zip.CloseArchive();
        ASSERT_TRUE(QFile::remove(archive + QStringLiteral(".zip")));
        EXPECT_TRUE(runsFiles().isEmpty());
    }
}

// The shared folder is one account's own, mode 2730: that account may lock the
// folder, the other only the file beside the database. Whoever made the lock
// file and under whatever umask, neither account has the database alone while
// the other's desk is open; with no desk open, each has it. Where a lock file
// of a build before is one this account may not open, a desk may hold it
// unseen: the database is not this account's alone.
TEST_F(DeskPresence, NeitherAccountHasTheDatabaseAloneWhileTheOthersDeskIsOpenInAFolderOfOneOfThem)
{
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), first, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02730), 0);
    for (const uid_t maker : {first, second}) {
        SCOPED_TRACE(maker);
        ASSERT_NO_FATAL_FAILURE(lockFileOfABuildBefore(maker, 077));
        Desk one(desk(), first, group, 077);
        Desk two(desk(), second, group, 077);
        // The maker's desk of this build makes its file the group's.
        Desk& own = maker == first ? one : two;
        EXPECT_EQ(own.ask('p'), 'H');
        EXPECT_EQ(own.ask('r'), 'r');
        EXPECT_EQ(one.ask('x'), 'H') << "no desk open";
        EXPECT_EQ(two.ask('x'), 'H') << "no desk open";

        EXPECT_EQ(two.ask('p'), 'H');
        EXPECT_EQ(one.ask('x'), 'N') << "the second account's desk is open";
        EXPECT_EQ(two.ask('r'), 'r');
        EXPECT_EQ(one.ask('p'), 'H');
        EXPECT_EQ(two.ask('x'), 'N') << "the first account's desk is open";
        EXPECT_EQ(one.ask('r'), 'r');
    }

    // A desk of a build before holds its own lock file, made under 077, alone.
    for (const uid_t holder : {first, second}) {
        SCOPED_TRACE(holder);
        ASSERT_NO_FATAL_FAILURE(lockFileOfABuildBefore(holder, 077));
        Desk before(
            [lock = lock](const Desk::Line& line) {
                const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR);
                struct flock fl = {};
                fl.l_type = F_RDLCK;
                fl.l_whence = SEEK_SET;
                line.say(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'H' : 'N');
                line.next();
            },
            holder, group, 077);
        ASSERT_EQ(before.answer(), 'H');
        Desk other(desk(), holder == first ? second : first, group, 077);
        EXPECT_EQ(other.ask('x'), 'N') << "a desk it cannot see may be open";
    }
}

// The lock file that this build's desk makes under umask 077 is the group's to
// read and write: another account's desk in a folder it may not list (2730)
// opens and locks it, and each keeps the other's restore off.
TEST_F(DeskPresence, ALockFileMadeUnder077IsOpenedAndLockedByAnotherAccount)
{
    ASSERT_NO_FATAL_FAILURE(groupFolder(shared, 02730));
    QFile::remove(lock);
    Desk one(desk(), first, group, 077);
    ASSERT_EQ(one.ask('p'), 'H');
    Desk two(desk(), second, group, 077);
    EXPECT_EQ(two.ask('p'), 'H') << "the file made under 077 is opened and locked";
    two.tell('e');
    EXPECT_EQ(two.answerLine().toStdString(), "");
    EXPECT_EQ(one.ask('x'), 'N');
    EXPECT_EQ(one.ask('r'), 'r');
    EXPECT_EQ(one.ask('x'), 'N') << "the second account's desk is open";
    EXPECT_EQ(two.ask('r'), 'r');
    EXPECT_EQ(one.ask('x'), 'H');
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660);
}

TEST(AutoBackupNames, NamesCommentsAndPeriods)
{
    const QDateTime moment(QDate(2025, 3, 4), QTime(9, 5));
    EXPECT_EQ(AutoBackup::BaseName(moment), "Quorvel_250304_0905");
    // The date and the time in one locale; the bare C locale as American English.
    const std::pair<QLocale, QString> comments[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Tuesday, 4 March 2025 09:05"},
        {QLocale(QLocale::English, QLocale::Australia), "Tuesday, 4 March 2025 9:05 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "Dienstag, 4. März 2025 09:05"},
        {QLocale::c(), "Tuesday, March 4, 2025 9:05 AM"},
    };
    for (const auto& [locale, comment] : comments)
        EXPECT_EQ(AutoBackup::ArchiveComment(moment, locale).toStdString(), comment.toStdString()) << locale.name().toStdString();
    EXPECT_EQ(AutoBackup::AddPeriod(moment, 3, 1), moment.addSecs(3 * 3600));
    EXPECT_EQ(AutoBackup::AddPeriod(moment, 2, 2), moment.addDays(2));
    EXPECT_EQ(AutoBackup::AddPeriod(moment, 2, 3), moment.addDays(14));
    EXPECT_THROW(AutoBackup::AddPeriod(moment, 1, 0), zx::ZXError);
    for (const char* ours : {"Quorvel_250304_0905.zip", "quorvel_991231_2359.ZIP", "Quorvel_250304_0905_2.zip"})
        EXPECT_TRUE(AutoBackup::IsOwnArchiveName(QLatin1String(ours))) << ours;
    for (const char* theirs : {"Quorvel_250304_0905.zip.001", "Quorvel_250304.zip", "xQuorvel_250304_0905.zip",
                               "Quorvel_250304_0905.db", "Quorvel_NewRestore.zip", "Quorvel_250304_0905_0.zip",
                               "Quorvel_250304_0905_x.zip", "Quorvel_250304_0905_.zip"})
        EXPECT_FALSE(AutoBackup::IsOwnArchiveName(QLatin1String(theirs))) << theirs;
}

}  // namespace
