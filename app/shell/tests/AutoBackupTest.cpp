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

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <utility>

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
