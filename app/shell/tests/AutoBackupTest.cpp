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
#include "QtPrinters.h"
#include "ShellServices.h"
#include "TestSupport.h"
#include "ZXError.h"
#include "ZipArchive.h"
#include "DbPresence.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// Another desk for the tests of several desks on one folder: a child process
// of the test that talks to it a byte at a time, under an account of its own
// when uid is set (the tests run as root), in the desks' group and with its
// own umask.
class Desk {
public:
    struct Line {
        int in;
        int out;
        void say(char c) const
        {
            if (::write(out, &c, 1) != 1)
                ::_exit(4);
        }
        // The test's next byte; 0 once it closed the line.
        char next() const
        {
            char c = 0;
            return ::read(in, &c, 1) == 1 ? c : 0;
        }
    };
    explicit Desk(const std::function<void(const Line&)>& body, uid_t uid = 0, gid_t gid = 0, mode_t mask = 022)
    {
        if (::pipe(m_to) != 0 || ::pipe(m_from) != 0)
            return;
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        ::close(m_to[1]);
        ::close(m_from[0]);
        if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(3);
        ::umask(mask);
        body(Line{m_to[0], m_from[1]});
        ::_exit(0);
    }
    ~Desk() { end(); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    bool started() const { return m_pid > 0; }
    void tell(char c) { EXPECT_EQ(::write(m_to[1], &c, 1), 1); }
    // The desk's next byte; 0 when it is gone.
    char answer()
    {
        char c = 0;
        return ::read(m_from[0], &c, 1) == 1 ? c : 0;
    }
    char ask(char c)
    {
        tell(c);
        return answer();
    }
    void kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        end();
    }
    // Closes the line and waits until the desk has gone, its files let go.
    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_to[1]);
        ::close(m_from[0]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    int m_to[2] = {-1, -1};
    int m_from[2] = {-1, -1};
    pid_t m_pid = -1;
};

// The backup's claim is a lock every desk's account of the shared group takes,
// whatever mode its file got from the umask of the desk that made it (0644
// under 022): the second account's claim is held once the first has let it go,
// and busy while the first holds it, never a failure.
TEST(AutoBackupClaim, EveryAccountOfTheDesksGroupTakesTheClaim)
{
    ASSERT_EQ(::geteuid(), 0u) << "the two accounts are taken by the tests' root";
    const gid_t group = 47010;
    const uid_t first = 47011;
    const uid_t second = 47012;
    QByteArray shared = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quorvel-desks-XXXXXX"));
    ASSERT_NE(::mkdtemp(shared.data()), nullptr);
    ASSERT_EQ(::chown(shared.constData(), 0, group), 0);
    ASSERT_EQ(::chmod(shared.constData(), 02775), 0);
    // 'a' claims, 'r' lets the claim go; the answer is the outcome.
    const auto claimer = [](const QString& path) {
        return [path](const Desk::Line& line) {
            zx::RunLock lock;
            for (char asked; (asked = line.next()) != 0;) {
                if (asked == 'r') {
                    lock.Release();
                    line.say('r');
                    continue;
                }
                const auto outcome = lock.TryAcquire(path);
                line.say(outcome == zx::RunLock::Outcome::Held ? 'H' : outcome == zx::RunLock::Outcome::Busy ? 'B' : 'F');
            }
        };
    };
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const QString autoBackup =
            QFile::decodeName(shared) + QStringLiteral("/AutoBackup%1").arg(uint(mask), 3, 8, QLatin1Char('0'));
        ASSERT_TRUE(QDir().mkpath(autoBackup));
        ASSERT_EQ(::chown(QFile::encodeName(autoBackup).constData(), 0, group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(autoBackup).constData(), 02775), 0);
        const QString claim = autoBackup + QLatin1Char('/') + AutoBackup::ClaimFileName();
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
        EXPECT_EQ(two.ask('a'), 'H') << "another account takes the claim";
        EXPECT_EQ(one.ask('a'), 'B');
        EXPECT_EQ(two.ask('r'), 'r');
        EXPECT_EQ(one.ask('a'), 'H');
    }
    QDir(QFile::decodeName(shared)).removeRecursively();
}

// A file of random bytes, mib MiB long: a database copy that takes a while to
// compress.
void WriteRandomMiB(const QString& path, int mib)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray chunk(1 << 20, '\0');
    for (int i = 0; i < mib; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        ASSERT_EQ(f.write(chunk), chunk.size());
    }
}

// Writes copy into the archive stem.zip as stem's base name .db, saying 'w'
// on line a tenth of the way through and going on when told; whether it was
// written whole.
bool WriteArchiveTellingAtATenth(const Desk::Line& line, const QString& stem, const QString& copy)
{
    bool told = false;
    try {
        ZipArchive zip;
        zip.SetProgressHandler([&](const QString&, int percent) {
            if (told || percent < 10)
                return;
            told = true;
            line.say('w');
            line.next();
        });
        zip.CreateArchive(stem + QStringLiteral(".zip"), QStringLiteral("comment"));
        zip.AddFile(copy, QFileInfo(stem).fileName() + QStringLiteral(".db"));
        zip.CloseArchive();
        return true;
    } catch (...) {
        return false;
    }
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
    // A run on a desk of its own (present on the database as every desk is):
    // says 'w' a tenth of the way through the archive and goes on when told,
    // then says 'd' once the archive is written.
    const auto run = [&](const QString& name) {
        return [=](const Desk::Line& line) {
            zx::DbPresence present;
            present.Acquire(database, 0);
            line.say(WriteArchiveTellingAtATenth(line, dir + name, copy) ? 'd' : 'e');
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
    for (const char* ours : {"Quorvel_250304_0905.zip", "quorvel_991231_2359.ZIP"})
        EXPECT_TRUE(AutoBackup::IsOwnArchiveName(QLatin1String(ours))) << ours;
    for (const char* theirs : {"Quorvel_250304_0905.zip.001", "Quorvel_250304.zip", "xQuorvel_250304_0905.zip",
                               "Quorvel_250304_0905.db", "Quorvel_NewRestore.zip"})
        EXPECT_FALSE(AutoBackup::IsOwnArchiveName(QLatin1String(theirs))) << theirs;
}

}  // namespace
