// Compaction, edition change, password and the row copier.
#include "DatabaseInternal.h"
#include "DbPresence.h"
#include "UpgradeTestSupport.h"
#include "zxdatabase/basMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <sched.h>
#include <sys/stat.h>
#include <vector>

using namespace upgradetest;

namespace {

class Maintenance : public UpgradeTest {
protected:
    QString copyOfBlank(const QString& name = QStringLiteral("Quorvel.db"))
    {
        const QString path = dir + QLatin1Char('/') + name;
        QFile::remove(path);
        QFile::copy(BlankDb(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // A database with free pages to give back: rows written and half deleted.
    QString bloated()
    {
        const QString path = copyOfBlank();
        Db db(path);
        db.exec("BEGIN");
        const QString text(2000, QLatin1Char('x'));
        for (int i = 0; i < 600; ++i)
            db.exec("INSERT INTO ErrorLog (errDescr) VALUES (?)", {text + QString::number(i)});
        db.exec("DELETE FROM ErrorLog WHERE errId % 2 = 0");
        db.exec("COMMIT");
        return path;
    }

    bool compact(const QString& file, const QString& copy, bool deleteCopy, const QString& password = QString())
    {
        return Database().CompactDatabase(dir + QLatin1Char('/'), file, copy, password, deleteCopy);
    }

    QString viewBody(Db& db, const QString& name)
    {
        return zxschema::Normalised(zxschema::ViewBody(zxschema::ObjectSql(db.db(), "view", name)));
    }

    // The window of the compaction as it showed.
    void watchCompactWindow()
    {
        zxdatabase::SetWindowHook([this](QWidget* w, const QString& event) {
            if (auto* frm = qobject_cast<frmProgress*>(w); frm && event == QLatin1String("Shown")) {
                progressCaption = frm->windowTitle();
                finalMessage = frm->lblMsg->text();
                bar << frm->pbrProgress->maximum() << frm->pbrProgress->value();
                okEnabled = frm->cmdOK->isVisible();
            }
        });
    }
};

const QString kCopy = QStringLiteral("Compact240315103000.db");

}  // namespace

// The compacted copy replaces the database's pages: the file shrinks, its rows
// stay, and the copy stays beside it unless asked to go.
TEST_F(Maintenance, CompactionShrinksTheFileAndKeepsItsRows)
{
    for (const bool deleteCopy : {false, true}) {
        SCOPED_TRACE(deleteCopy);
        const QString path = bloated();
        const qint64 before = QFileInfo(path).size();
        const qint64 rows = Db(path).scalar("SELECT count(*) FROM ErrorLog").toLongLong();
        watchCompactWindow();
        bar.clear();
        ASSERT_TRUE(compact("Quorvel.db", kCopy, deleteCopy));
        EXPECT_LT(QFileInfo(path).size(), before);
        EXPECT_EQ(Db(path).scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(Db(path).scalar("SELECT count(*) FROM ErrorLog").toLongLong(), rows);
        EXPECT_TRUE(fixtures::Differences(fixtures::ReadSchema(BlankDb()), fixtures::ReadSchema(path)).isEmpty());
        EXPECT_EQ(QFileInfo::exists(dir + "/" + kCopy), !deleteCopy);
        if (!deleteCopy) {
            EXPECT_EQ(Db(dir + "/" + kCopy).scalar("SELECT count(*) FROM ErrorLog").toLongLong(), rows);
        }
        EXPECT_EQ(progressCaption, "Compact Database");
        EXPECT_EQ(finalMessage, "Your database is being compacted, please wait...");
        EXPECT_EQ(bar, (QList<int>{2, 1}));
        EXPECT_FALSE(okEnabled);
        EXPECT_FALSE(progressWindowShown());
        QFile::remove(dir + "/" + kCopy);
    }
}

// A compaction broken off while it checks or writes back leaves the database
// openable and unchanged to the byte, and no copy behind; so does a copy name
// that exists already (that file is kept).
TEST_F(Maintenance, FailedCompactionLeavesTheDatabaseAsItWas)
{
    const QString path = bloated();
    const QByteArray hash = FileHash(path);
    for (const char* point : {"Compact:Copied", "Compact:CopyStep"}) {
        SCOPED_TRACE(point);
        failAt = QLatin1String(point);
        const zx::ZXError e = Raised([&] { compact("Quorvel.db", kCopy, false); });
        EXPECT_EQ(e.number(), 9999);
        EXPECT_EQ(e.source(), "ZXDatabase - CompactDatabase");
        EXPECT_EQ(FileHash(path), hash);
        EXPECT_EQ(Db(path).scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_FALSE(QFileInfo::exists(dir + "/" + kCopy));
        EXPECT_FALSE(progressWindowShown());
    }
    EXPECT_TRUE(steps.contains("Compact:CopyStep"));
    failAt.clear();

    QFile existing(dir + "/" + kCopy);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    Raised([&] { compact("Quorvel.db", kCopy, true); });
    EXPECT_EQ(FileHash(path), hash);
    EXPECT_EQ(QFileInfo(dir + "/" + kCopy).size(), 7);

    EXPECT_EQ(Raised([&] { compact("Quorvel.db", "Other.db", true, "pw"); }).number(), 10207);
}

// Desks share the folder through a group whose umask lets it write: the copy a
// compaction writes there (whole or part-way) takes the umask's mode, as every
// file the program makes there does, not the engine's own 0644.
TEST_F(Maintenance, TheCompactionCopyTakesTheUmasksMode)
{
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : mode_t(0);
    };
    for (const mode_t mask : {mode_t(002), mode_t(022)}) {
        SCOPED_TRACE(mask);
        bloated();
        QFile::remove(dir + "/" + kCopy);
        mode_t partial = 0;
        const auto previous = zxdatabase::SetStepHook([&](const QString& step) {
            if (step == QLatin1String("Compact:Copied"))
                partial = modeOf(dir + "/" + kCopy + ".partial");
        });
        const mode_t old = ::umask(mask);
        const bool done = compact("Quorvel.db", kCopy, false);
        ::umask(old);
        zxdatabase::SetStepHook(previous);
        ASSERT_TRUE(done);
        EXPECT_EQ(partial, 0666 & ~mask);
        EXPECT_EQ(modeOf(dir + "/" + kCopy), 0666 & ~mask);
    }
}

// A copy that fails its check (checked while it is written back) never reaches
// the database: the error is raised, the file is unchanged to the byte, no copy
// is left.
TEST_F(Maintenance, CopyFailingItsCheckNeverReachesTheDatabase)
{
    const QString path = bloated();
    const QByteArray hash = FileHash(path);
    const QString partial = dir + "/" + kCopy + ".partial";
    zxdatabase::SetStepHook([&](const QString& step) {
        steps << step;
        if (step != QLatin1String("Compact:Copied"))
            return;
        // Every page past the first two overwritten: no tree of the copy holds.
        QFile f(partial);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        f.seek(8192);
        f.write(QByteArray(int(size - 8192), '\x5a'));
    });
    const zx::ZXError e = Raised([&] { compact("Quorvel.db", kCopy, false); });
    EXPECT_EQ(e.number(), 10208);
    EXPECT_EQ(e.source(), "ZXDatabase - CompactDatabase");
    EXPECT_FALSE(steps.contains("Compact:Checked"));
    EXPECT_EQ(FileHash(path), hash);
    EXPECT_EQ(Db(path).scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_FALSE(QFileInfo::exists(dir + "/" + kCopy));
    EXPECT_FALSE(QFileInfo::exists(partial));
}

// Another connection, idle until then, commits a row at each step of the
// compaction: a commit that went through is never lost. Before the copy and
// while the copy is checked and written back the compaction holds a lock, so
// the commit waits (here it gives up at once); between the two the compaction
// notices the commit and leaves the file alone.
TEST_F(Maintenance, CompactionNeverLosesACommittedRow)
{
    struct Case {
        const char* step;
        bool commits;    // whether the other connection gets its commit in
        bool compacted;  // whether the file is compacted all the same
    };
    const Case cases[] = {{"Compact:Start", false, true},   {"Compact:Copied", true, false},
                          {"Compact:Checked", false, true}, {"Compact:Locked", false, true},
                          {"Compact:CopyStep", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const QString path = bloated();
        const qint64 before = QFileInfo(path).size();
        bool tried = false;
        bool committed = false;
        zxdatabase::SetStepHook([&](const QString& step) {
            steps << step;
            if (tried || step != QLatin1String(c.step))
                return;
            tried = true;
            try {
                zxschema::Connection other(path, false, 20);
                zxschema::Exec(other.db(), QStringLiteral("INSERT INTO ErrorLog (errDescr) VALUES ('written meanwhile')"));
                committed = true;
            } catch (const zx::ZXError& e) {
                EXPECT_EQ(e.number() & 0xff, 5) << "busy, not " << e.description().toStdString();
            }
        });
        ASSERT_TRUE(compact("Quorvel.db", kCopy, true));
        ASSERT_TRUE(tried);
        EXPECT_EQ(committed, c.commits);
        Db db(path);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM ErrorLog WHERE errDescr = 'written meanwhile'").toLongLong(),
                  committed ? 1 : 0);
        EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(QFileInfo(path).size() < before, c.compacted);
        EXPECT_FALSE(QFileInfo::exists(dir + "/" + kCopy));
    }
}

// While another connection holds the database locked the compaction is skipped:
// true, the file untouched, no copy, no window left.
TEST_F(Maintenance, DatabaseInUseIsLeftAlone)
{
    const QString path = bloated();
    for (const char* lock : {"writing", "exclusive"}) {
        SCOPED_TRACE(lock);
        const QByteArray hash = FileHash(path);
        {
            Db other(path);
            if (QLatin1String(lock) == QLatin1String("exclusive")) {
                other.exec("PRAGMA locking_mode = EXCLUSIVE");
                other.exec("BEGIN EXCLUSIVE");
            } else {
                other.exec("BEGIN IMMEDIATE");
                other.exec("INSERT INTO ErrorLog (errDescr) VALUES ('pending')");
            }
            EXPECT_TRUE(compact("Quorvel.db", kCopy, false));
            EXPECT_FALSE(QFileInfo::exists(dir + "/" + kCopy));
            EXPECT_FALSE(progressWindowShown());
            other.exec("ROLLBACK");
        }
        EXPECT_EQ(FileHash(path), hash);
    }
}

// The country decides the edition and the address views; NZL keeps the INT
// views.
TEST_F(Maintenance, EditionByCountry)
{
    struct Case {
        qint32 country;
        const char* edition;
        const char* views;
    };
    const Case cases[] = {{9, "AUS", "AUS"}, {36, "CAN", "CAN"}, {141, "NZL", "INT"}, {209, "UKG", "UKG"},
                          {210, "USA", "USA"}, {0, "INT", "INT"}, {95, "INT", "INT"}};
    const QString path = copyOfBlank();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        EXPECT_EQ(Database().ChangeDatabaseEdition(path, QString(), c.country), QLatin1String(c.edition));
        Db db(path);
        EXPECT_EQ(db.rows("SELECT sopCountrySid, sopEdition FROM SystemOptions"),
                  (QList<QVariantList>{{c.country, QLatin1String(c.edition)}}));
        for (const QString& base : basQuorvel::AddressViewBases())
            EXPECT_EQ(viewBody(db, "vw" + base), viewBody(db, QStringLiteral("vw%1%2").arg(QLatin1String(c.views), base)));
        // The views still run, the report queries over them included.
        db.rows("SELECT * FROM qApptList");
        db.rows("SELECT * FROM vwEmployeeAddress");
    }
}

// A database without the employee address view gains it; one without the
// template of the chosen edition, or broken off before the commit, keeps its
// options and views and the error reaches the caller.
TEST_F(Maintenance, EditionChangeIsAllOrNothing)
{
    const QString path = copyOfBlank();
    Db(path).exec("DROP VIEW vwEmployeeAddress");
    EXPECT_EQ(Database().ChangeDatabaseEdition(path, QString(), 9), "AUS");
    EXPECT_TRUE(zxschema::HasView(Db(path).db(), "vwEmployeeAddress"));

    Db(path).exec("DROP VIEW vwUKGCustAddress");
    const QByteArray hash = FileHash(path);
    const zx::ZXError missing = Raised([&] { Database().ChangeDatabaseEdition(path, QString(), 209); });
    EXPECT_EQ(missing.number(), 3265);
    EXPECT_EQ(missing.source(), "ZXDatabase - ChangeDatabaseEdition");
    EXPECT_EQ(FileHash(path), hash);

    failAt = "Edition:BeforeCommit";
    EXPECT_EQ(Raised([&] { Database().ChangeDatabaseEdition(path, QString(), 36); }).number(), 9999);
    EXPECT_EQ(FileHash(path), hash);
    failAt.clear();

    EXPECT_EQ(Raised([&] { Database().ChangeDatabaseEdition(path, "pw", 36); }).number(), 10207);
    EXPECT_EQ(FileHash(path), hash);
}

// SQLite files carry no password: empty passwords pass for a readable database,
// any other is refused with a clear message.
TEST_F(Maintenance, PasswordsAreEmptyOnly)
{
    const QString path = copyOfBlank();
    EXPECT_TRUE(Database().ChangeDbPassword(path, QString(), QString()));
    for (const auto& [oldPw, newPw] : {std::pair<const char*, const char*>{"fixed", ""}, {"", "new"}}) {
        const zx::ZXError e = Raised([&] { Database().ChangeDbPassword(path, oldPw, newPw); });
        EXPECT_EQ(e.number(), 10207);
        EXPECT_EQ(e.description(), "SQLite database files carry no password, so only an empty password can be given here.");
        EXPECT_EQ(e.source(), "ZXDatabase - ChangeDbPassword");
    }
    EXPECT_EQ(Raised([&] { Database().ChangeDbPassword(dir + "/missing.db", QString(), QString()); }).number(), 53);
    QFile junk(dir + "/junk.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_EQ(Raised([&] { Database().ChangeDbPassword(dir + "/junk.db", QString(), QString()); }).number() & 0xff, 26);
}

// The row copier: the whole table only when the counts differ, filtered rows
// always; auto-numbers are the target's own.
TEST_F(Maintenance, RowCopier)
{
    const QString path = copyOfBlank();
    zxschema::Connection target(path);
    zxschema::Connection source(BlankDb(), true);
    QSqlDatabase& t = target.db();
    zxschema::Exec(t, "BEGIN");
    auto count = [&](const QString& sql) { return zxschema::Scalar(t, sql).toLongLong(); };

    // An empty source table empties the target.
    zxschema::Exec(t, "INSERT INTO Run (runNbr) VALUES (1), (2)");
    EXPECT_TRUE(zxdatabase::basMain::CopyDataBetweenTables("Run", source.db(), t));
    EXPECT_EQ(count("SELECT count(*) FROM Run"), 0);

    // A filter that selects no source row deletes the target's matching rows.
    zxschema::Exec(t, "INSERT INTO ListValues (lstTypeId, lstValue) VALUES (99, 'a'), (99, 'b')");
    const qint64 others = count("SELECT count(*) FROM ListValues WHERE lstTypeId <> 99");
    EXPECT_TRUE(zxdatabase::basMain::CopyDataBetweenTables("ListValues", source.db(), t, "lstTypeId = 99"));
    EXPECT_EQ(count("SELECT count(*) FROM ListValues WHERE lstTypeId = 99"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ListValues WHERE lstTypeId <> 99"), others);

    // Equal counts leave the target as it is, even with other rows.
    zxschema::Exec(t, "UPDATE RunTypes SET rtpDescr = 'mine'");
    EXPECT_TRUE(zxdatabase::basMain::CopyDataBetweenTables("RunTypes", source.db(), t));
    EXPECT_EQ(count("SELECT count(*) FROM RunTypes WHERE rtpDescr = 'mine'"), 3);

    // Other counts: the rows are replaced, with new auto-numbers.
    zxschema::Exec(t, "INSERT INTO RunTypes (rtpId, rtpDescr) VALUES (10, 'extra')");
    EXPECT_TRUE(zxdatabase::basMain::CopyDataBetweenTables("RunTypes", source.db(), t));
    EXPECT_EQ(zxschema::Rows(t, "SELECT rtpId, rtpDescr FROM RunTypes ORDER BY rtpId"),
              (QList<QVariantList>{{11, "Small Run"}, {12, "Medium Run"}, {13, "Large Run"}}));

    // Keys that are not auto-numbers travel with their rows.
    zxschema::Exec(t, "DELETE FROM SystemValues WHERE svlTypeId = 12");
    EXPECT_TRUE(zxdatabase::basMain::CopyDataBetweenTables("SystemValues", source.db(), t));
    EXPECT_EQ(count("SELECT count(*) FROM SystemValues WHERE svlTypeId = 12 AND svlId BETWEEN 1 AND 4"), 4);

    // A source field the target lacks, or a missing table, is an error.
    zxschema::WithoutViews(t, [&] { zxschema::Exec(t, "ALTER TABLE Params DROP COLUMN lprSampleValue"); });
    zxschema::Exec(t, "DELETE FROM Params");
    const zx::ZXError e = Raised([&] { zxdatabase::basMain::CopyDataBetweenTables("Params", source.db(), t); });
    EXPECT_EQ(e.number(), 3265);
    EXPECT_EQ(e.source(), "ZXDatabase - CopyDataBetweenTables");
    EXPECT_EQ(Raised([&] { zxdatabase::basMain::CopyDataBetweenTables("NoSuchTable", source.db(), t); }).source(),
              "ZXDatabase - CopyDataBetweenTables");
    zxschema::RollbackQuietly(t);
}

// The compaction's check of its copy, split over several connections, finds
// what one integrity_check finds: a sound file is "ok"; an index that no longer
// matches its table, and a NOT NULL column holding a NULL, are reported.
TEST_F(Maintenance, TheSplitCheckFindsWhatTheWholeCheckFinds)
{
    const QString sound = copyOfBlank();
    EXPECT_EQ(zxdatabase::internal::CheckDatabaseFile(sound), "ok");

    const auto broken = [&](const QString& name, const QStringList& setup, const QString& schemaChange) {
        const QString path = copyOfBlank(name);
        {
            Db db(path);
            for (const QString& sql : setup)
                db.exec(sql);
            db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
            db.exec(schemaChange);
        }
        return path;
    };
    const QString index = broken(QStringLiteral("Index.db"),
                                 {QStringLiteral("CREATE TABLE \"Odd \"\"Name\" (a, b)"),
                                  QStringLiteral("CREATE INDEX ixOdd ON \"Odd \"\"Name\" (b)"),
                                  QStringLiteral("INSERT INTO \"Odd \"\"Name\" VALUES (1, 'x'), (2, 'y')")},
                                 QStringLiteral("UPDATE sqlite_schema SET sql = 'CREATE INDEX ixOdd ON \"Odd \"\"Name\" (a)' "
                                                "WHERE name = 'ixOdd'"));
    const QString notNull = broken(QStringLiteral("NotNull.db"),
                                   {QStringLiteral("CREATE TABLE Loose (a, b)"),
                                    QStringLiteral("INSERT INTO Loose VALUES (1, NULL)")},
                                   QStringLiteral("UPDATE sqlite_schema SET sql = 'CREATE TABLE Loose (a, b NOT NULL)' "
                                                  "WHERE name = 'Loose'"));
    for (const QString& path : {index, notNull}) {
        const QString whole = Db(path).scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        ASSERT_NE(whole, "ok") << path.toStdString();
        EXPECT_NE(zxdatabase::internal::CheckDatabaseFile(path), "ok") << path.toStdString();
    }
}

// The check's threads follow the cores the process may run on (taskset, a
// cpuset), not the machine's count: pinned to one core or two, the check runs
// that many, and still finds a sound file sound.
TEST_F(Maintenance, TheCheckUsesTheCoresTheProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all))
            allowed.push_back(c);
    const QString sound = copyOfBlank();
    for (size_t n : {size_t(1), size_t(2)}) {
        if (allowed.size() < n)
            continue;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (size_t i = 0; i < n; ++i)
            CPU_SET(allowed[i], &pinned);
        ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0);
        EXPECT_EQ(zxdatabase::internal::UsableCores(), n);
        EXPECT_EQ(zxdatabase::internal::CheckDatabaseFile(sound), "ok");
        sched_setaffinity(0, sizeof all, &all);
    }
    EXPECT_EQ(zxdatabase::internal::UsableCores(), allowed.size());
}

// Taking the database alone waits until a lock file made just now has stood for
// three check intervals (by then every holder of a removed one has locked it),
// but not when the lock file has stood there that long already, as it does from
// the first start on.
TEST(ExclusiveUse, WaitsOnlyForALockFileMadeJustNow)
{
    const QByteArray interval = qgetenv("QUORVEL_PRESENCE_CHECK_MS");
    qputenv("QUORVEL_PRESENCE_CHECK_MS", "500");  // stood long enough after 1.5 s
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Quorvel.db"));
    {
        QFile file(db);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QElapsedTimer taken;
    taken.start();
    {
        const zx::DbExclusiveUse alone(db);
        EXPECT_TRUE(alone.IsHeld());
    }
    EXPECT_GE(taken.elapsed(), 1500);  // no lock file: made now, so given the time
    ASSERT_TRUE(QFile::exists(zx::PresenceLockPath(db)));
    QThread::msleep(300);
    taken.restart();
    {
        const zx::DbExclusiveUse alone(db);
        EXPECT_TRUE(alone.IsHeld());
    }
    EXPECT_LT(taken.elapsed(), 1500);  // it has stood there long enough
    qputenv("QUORVEL_PRESENCE_CHECK_MS", interval);
}
