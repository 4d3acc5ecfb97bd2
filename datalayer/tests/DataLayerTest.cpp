#include "AppDbSql.h"
#include "DataEnv.h"
#include "StoredRules.h"
#include "DbTransaction.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "TestSupport.h"
#include "ZXError.h"
#include "cmnDbExecute.h"
#include "JetSqlFunctions.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using quorveldbsql::DataEnv;

namespace {

const char* kCatalogue = R"(
-- @command Echo
-- @param a int
-- @param b int
SELECT ? AS p1, ? AS p2

-- @command ListPets
SELECT petId, petName FROM Pet ORDER BY petId

-- @command AddPet
-- @param name text(50)
INSERT INTO Pet (petName) VALUES (?)
)";

// A fresh database file with one table, and the library pointed at it.
class DataLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testsupport::NewTempDir() + QStringLiteral("/Quorvel.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral(
                "CREATE TABLE Pet (petId INTEGER PRIMARY KEY AUTOINCREMENT, petName TEXT COLLATE NOCASE UNIQUE)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        DataEnv::instance().setCatalogueText(QString::fromUtf8(kCatalogue));
        app.DSNName(path);
    }

    // What another workstation sees: committed rows only.
    QStringList committedPets()
    {
        QStringList names;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT petName FROM Pet ORDER BY petId")));
            while (q.next())
                names << q.value(0).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return names;
    }

    // Whether another workstation can save a pet just now, without waiting.
    bool otherCanSave(const QString& name)
    {
        bool saved = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            saved = q.exec(QStringLiteral("BEGIN IMMEDIATE"))
                    && q.exec(QStringLiteral("INSERT INTO Pet (petName) VALUES ('%1')").arg(name))
                    && q.exec(QStringLiteral("COMMIT"));
            if (!saved)
                q.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        return saved;
    }

    static bool snapshotOpen()
    {
        return cmnDbExecute::ReadSnapshotOpen(zx::SqliteHandle(DataEnv::instance().database()));
    }

    void addPet(const QString& name)
    {
        // The test's own catalogue: no write of the program's.
        const quorveldbsql::storedrules::FixtureWrites fixture;
        DataEnv::instance().commands().ExecuteAction(QStringLiteral("AddPet"), {name});
    }

    QString path;
    AppDbSql app;
};


// A member of the kind that writes several statements as one unit.
void addPetsAsOne(AppDbSql& app, const QStringList& names)
{
    zx::Guard(QStringLiteral("QuorvelDbSql - AddPets"), [&] {
        DbTransaction tx;
        const quorveldbsql::storedrules::FixtureWrites fixture;
        for (const QString& n : names)
            DataEnv::instance().commands().ExecuteAction(QStringLiteral("AddPet"), {n});
        tx.Commit();
    });
}

}  // namespace

TEST(DataLayerPath, MissingFileFailsWith11006)
{
    // As in a process that has not opened the database yet.
    if (DataEnv::instance().isOpen()) {
        DataEnv::instance().commands().resetPrepared();
        DataEnv::instance().database().close();
    }
    AppDbSql app;
    const QString missing = testsupport::NewTempDir() + QStringLiteral("/nowhere/Quorvel.db");
    const auto e = testsupport::Raised([&] { app.DSNName(missing); });
    EXPECT_EQ(e.number(), 11006);
    EXPECT_EQ(e.description(), QStringLiteral("Cannot find the database at location '%1'.").arg(missing));
    EXPECT_EQ(e.source(), "QuorvelDbSql - DSNName Property Let");
    EXPECT_EQ(app.DSNName(), missing);
    EXPECT_EQ(AppDbSql().DSNName(), missing);  // the path is the library's, not the instance's
    EXPECT_FALSE(DataEnv::instance().isOpen());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DataLayer, SettingThePathAgainKeepsTheConnection)
{
    addPet(QStringLiteral("Rex"));
    DataEnv::instance().BeginTrans();
    addPet(QStringLiteral("Pending"));
    AppDbSql second;
    second.DSNName(path);  // as the backup program does before it stamps a backup
    EXPECT_EQ(DataEnv::instance().transLevel(), 1);
    GenericDbSql generic;  // works on the same connection
    EXPECT_EQ(generic.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 2);
    DataEnv::instance().CommitTrans();
    EXPECT_EQ(committedPets(), QStringList({"Rex", "Pending"}));
}

TEST_F(DataLayer, SelectComboValuesBindsWhatIsPresent)
{
    const auto echo = [&](auto&&... args) {
        const zx::Recordset rs = app.SelectComboValues(QStringLiteral("Echo"), args...);
        return QStringList{rs.value(QStringLiteral("p1")).isNull() ? QStringLiteral("NULL") : rs.value(QStringLiteral("p1")).toString(),
                           rs.value(QStringLiteral("p2")).isNull() ? QStringLiteral("NULL") : rs.value(QStringLiteral("p2")).toString()};
    };
    EXPECT_EQ(echo(QVariant(7), QVariant(8)), QStringList({"7", "8"}));
    // No first value: nothing is bound and the command keeps its values.
    EXPECT_EQ(echo(), QStringList({"7", "8"}));
    EXPECT_EQ(echo(QVariant()), QStringList({"7", "8"}));
    EXPECT_EQ(echo(QVariant(QString())), QStringList({"7", "8"}));
    EXPECT_EQ(echo(QVariant(QStringLiteral("   ")), QVariant(99)), QStringList({"7", "8"}));
    // "0" and 0 are values: one parameter bound.
    EXPECT_EQ(echo(QVariant(QStringLiteral("0"))), QStringList({"0", "8"}));
    EXPECT_EQ(echo(QVariant(5)), QStringList({"5", "8"}));
    EXPECT_EQ(echo(QVariant(0)), QStringList({"0", "8"}));
    // A present second value is bound even when null.
    EXPECT_EQ(echo(QVariant(1), QVariant()), QStringList({"1", "NULL"}));

    GenericDbSql generic;
    EXPECT_EQ(generic.SelectComboValues(QStringLiteral("Echo"), QVariant(3), QVariant(4)).value(1).toInt(), 4);

    const auto e = testsupport::Raised([&] { generic.SelectComboValues(QStringLiteral("NoSuchList")); });
    EXPECT_EQ(e.number(), 3265);
    EXPECT_EQ(e.source(), "QuorvelDbSql - SelectComboValues");
}

TEST_F(DataLayer, GuardCommitsTheWholeUnit)
{
    addPetsAsOne(app, {QStringLiteral("Rex"), QStringLiteral("Tig")});
    EXPECT_EQ(committedPets(), QStringList({"Rex", "Tig"}));
    EXPECT_EQ(DataEnv::instance().transLevel(), 0);
}

TEST_F(DataLayer, FailureInsideTheGuardLeavesTheDatabaseAsItWas)
{
    addPet(QStringLiteral("Rex"));
    const auto e = testsupport::Raised([&] { addPetsAsOne(app, {QStringLiteral("Tig"), QStringLiteral("Bo"), QStringLiteral("REX")}); });
    EXPECT_EQ(e.number(), 2067);  // the engine's unique-key error, passed on
    EXPECT_EQ(e.source(), "QuorvelDbSql - AddPets");
    EXPECT_EQ(DataEnv::instance().transLevel(), 0);
    EXPECT_EQ(committedPets(), QStringList({"Rex"}));
    EXPECT_EQ(app.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 1);
    // The next unit starts clean.
    addPetsAsOne(app, {QStringLiteral("Tig")});
    EXPECT_EQ(committedPets(), QStringList({"Rex", "Tig"}));
}

TEST_F(DataLayer, UnitInsideAPendingOneBecomesPartOfIt)
{
    DbTransaction outer;
    addPet(QStringLiteral("Outer"));
    addPetsAsOne(app, {QStringLiteral("Inner")});  // a savepoint, released into the outer unit
    EXPECT_EQ(DataEnv::instance().transLevel(), 1);
    EXPECT_EQ(committedPets(), QStringList());
    // A failing unit inside takes back only its own work; the error goes on.
    EXPECT_EQ(testsupport::Raised([&] { addPetsAsOne(app, {QStringLiteral("Gone"), QStringLiteral("OUTER")}); }).number(),
              2067);
    EXPECT_EQ(DataEnv::instance().transLevel(), 1);
    outer.Commit();
    EXPECT_EQ(committedPets(), QStringList({"Outer", "Inner"}));
    EXPECT_EQ(testsupport::Raised([&] { outer.Commit(); }).number(), 3034);
}

TEST_F(DataLayer, NestedLevels)
{
    DataEnv& env = DataEnv::instance();
    EXPECT_EQ(env.BeginTrans(), 1);
    addPet(QStringLiteral("Outer"));
    EXPECT_EQ(env.BeginTrans(), 2);
    addPet(QStringLiteral("Inner"));
    env.RollbackTrans();  // drops the inner level only
    EXPECT_EQ(env.transLevel(), 1);
    EXPECT_EQ(committedPets(), QStringList());
    env.CommitTrans();
    EXPECT_EQ(committedPets(), QStringList({"Outer"}));
    EXPECT_EQ(testsupport::Raised([&] { env.CommitTrans(); }).number(), 3034);
}

TEST_F(DataLayer, ReadSnapshotHoldsOneLockAndGivesWayToWrites)
{
    addPet(QStringLiteral("Rex"));
    {
        DbReadSnapshot reads;
        EXPECT_EQ(app.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 1);
        EXPECT_TRUE(snapshotOpen());
        // The reads keep the file's shared lock between statements: another
        // desk cannot save in the middle of them.
        EXPECT_FALSE(otherCanSave(QStringLiteral("Other")));
        EXPECT_EQ(app.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 1);
        // A write ends the snapshot first and is kept at once.
        addPet(QStringLiteral("Tig"));
        EXPECT_FALSE(snapshotOpen());
        EXPECT_EQ(committedPets(), QStringList({"Rex", "Tig"}));
    }
    {
        // A unit of work begun inside it ends it first, and commits whole.
        DbReadSnapshot reads;
        EXPECT_EQ(app.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 2);
        addPetsAsOne(app, {QStringLiteral("Bo")});
        EXPECT_FALSE(snapshotOpen());
        EXPECT_EQ(DataEnv::instance().transLevel(), 0);
    }
    EXPECT_EQ(committedPets(), QStringList({"Rex", "Tig", "Bo"}));
    {
        // Inside a unit of work there is nothing to open.
        DbTransaction tx;
        DbReadSnapshot reads;
        EXPECT_FALSE(snapshotOpen());
        addPet(QStringLiteral("Kit"));
        tx.Commit();
    }
    EXPECT_EQ(committedPets(), QStringList({"Rex", "Tig", "Bo", "Kit"}));
    EXPECT_TRUE(otherCanSave(QStringLiteral("Other")));
}

TEST_F(DataLayer, ReadSnapshotEndsBeforeTheProgramWaits)
{
    // A message box shown in the middle of the reads must not keep the other
    // desks from saving while it waits for the user.
    DbReadSnapshot reads;
    EXPECT_EQ(app.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 0);
    EXPECT_TRUE(snapshotOpen());
    QEventLoop wait;
    QTimer::singleShot(20, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_FALSE(snapshotOpen());
    EXPECT_TRUE(otherCanSave(QStringLiteral("Other")));
    EXPECT_EQ(app.SelectComboValues(QStringLiteral("ListPets")).recordCount(), 1);
}

TEST_F(DataLayer, CommitTransOnRequest)
{
    // Nothing pending: nothing changes, nothing is raised.
    app.CommitTransOnRequest();
    EXPECT_EQ(DataEnv::instance().transLevel(), 0);
    EXPECT_EQ(committedPets(), QStringList());

    DataEnv::instance().BeginTrans();
    addPet(QStringLiteral("One"));
    DataEnv::instance().BeginTrans();
    addPet(QStringLiteral("Two"));
    app.CommitTransOnRequest();
    EXPECT_EQ(DataEnv::instance().transLevel(), 0);
    EXPECT_EQ(committedPets(), QStringList({"One", "Two"}));

    // Without a connection it still raises nothing.
    DataEnv::instance().commands().resetPrepared();
    DataEnv::instance().database().close();
    app.CommitTransOnRequest();
}

// A commit kept out by another connection's reads (SQLITE_BUSY once the wait is
// over) leaves the transaction open in the engine, with its write locks: it is
// rolled back at once, whoever committed, so the reader's end finds the file
// free for every desk. With nothing pending, no lock is taken at all.
TEST_F(DataLayer, ACommitThatFailsIsRolledBackAndKeepsNoLock)
{
    QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    reader.setDatabaseName(path);
    ASSERT_TRUE(reader.open());
    // Whether a third connection may take the write lock just now, without waiting.
    const auto otherCanReserve = [&] {
        bool reserved = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("third"));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            reserved = q.exec(QStringLiteral("SELECT count(*) FROM Pet")) && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            q.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("third"));
        return reserved;
    };
    DataEnv& env = DataEnv::instance();
    sqlite3* handle = zx::SqliteHandle(env.database());

    struct Case {
        const char* name;
        bool raises;
        std::function<void(const QString& pet, const std::function<void()>& whileInScope)> commit;
    };
    const Case cases[] = {
        {"a guard whose failed commit is caught while it is still in scope", true,
         [&](const QString& pet, const std::function<void()>& whileInScope) {
             DbTransaction tx;
             addPet(pet);
             try {
                 tx.Commit();
             } catch (const zx::ZXError& e) {
                 EXPECT_TRUE(cmnDbExecute::IsLockWait(e)) << e.description().toStdString();
                 whileInScope();
                 throw;
             }
         }},
        {"the connection's own commit", true,
         [&](const QString& pet, const std::function<void()>&) {
             env.BeginTrans();
             addPet(pet);
             env.CommitTrans();
         }},
        {"CommitTransOnRequest with two levels pending", false,
         [&](const QString& pet, const std::function<void()>&) {
             env.BeginTrans();
             addPet(pet);
             env.BeginTrans();
             addPet(pet + QStringLiteral("2"));
             app.CommitTransOnRequest();
         }},
        {"CommitTransOnRequest with nothing pending", false,
         [&](const QString&, const std::function<void()>&) { app.CommitTransOnRequest(); }},
    };
    QStringList kept;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pet = QStringLiteral("Pet%1").arg(++n);
        QSqlQuery read(reader);
        ASSERT_TRUE(read.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(read.exec(QStringLiteral("SELECT count(*) FROM Pet")) && read.next());
        read.finish();
        const auto nothingHeld = [&] {
            EXPECT_EQ(env.transLevel(), 0);
            EXPECT_NE(sqlite3_get_autocommit(handle), 0) << "a transaction is still open";
            EXPECT_TRUE(otherCanReserve()) << "a lock is still held";
        };
        bool raised = false;
        try {
            cmnDbExecute::NoLockWait noWait;  // the reader stays longer than any wait
            c.commit(pet, nothingHeld);
        } catch (const zx::ZXError& e) {
            raised = true;
            EXPECT_TRUE(cmnDbExecute::IsLockWait(e)) << e.description().toStdString();
        }
        EXPECT_EQ(raised, c.raises);
        nothingHeld();
        ASSERT_TRUE(read.exec(QStringLiteral("COMMIT")));
        // The reader gone, the other desks read and write at once, and nothing of
        // the failed unit was kept.
        EXPECT_TRUE(otherCanSave(QStringLiteral("After ") + pet));
        kept << QStringLiteral("After ") + pet;
        EXPECT_EQ(committedPets().join(','), kept.join(','));
    }
    // The next unit of this connection commits as ever.
    addPetsAsOne(app, {QStringLiteral("Next")});
    EXPECT_EQ(committedPets().join(','), (kept << QStringLiteral("Next")).join(','));
    reader.close();
    reader = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
}

TEST(DataLayerMessages, WarningsAndQuestions)
{
    auto script = std::make_shared<zx::ScriptedPrompter>();
    script->answers = {zx::mb::OK, zx::mb::Yes, zx::mb::No};
    const auto previous = zx::SetPrompter(script);
    quorveldbsql::Warn(QStringLiteral("careful"));
    EXPECT_TRUE(quorveldbsql::Ask(QStringLiteral("sure?")));
    EXPECT_FALSE(quorveldbsql::Ask(QStringLiteral("really?")));
    zx::SetPrompter(previous);
    ASSERT_EQ(script->asked.size(), 3);
    EXPECT_EQ(script->asked[0].title, "QuorvelDbSql");
    EXPECT_EQ(script->asked[0].style, zx::mb::Exclamation);
    EXPECT_EQ(script->asked[1].title, "Quorvel");
    EXPECT_EQ(script->asked[1].style, zx::mb::YesNo | zx::mb::Question);
}

TEST(DataLayerCatalogue, CompiledInCatalogueParses)
{
    if (!QFile::exists(QStringLiteral(":/commands/QuorvelDbSql.sql")))
        GTEST_SKIP() << "no command catalogue compiled in";
    EXPECT_FALSE(cmnDbExecute::LoadCommandCatalogue(QStringLiteral("QuorvelDbSql")).isEmpty());
}
