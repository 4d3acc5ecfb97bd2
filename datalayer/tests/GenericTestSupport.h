/*
 * Gives each data-layer test a known starting state and two separate routes to its database. SetUp
 * copies the file, fixes the clock, loads the command catalogue and swaps the prompter, then hands
 * the path to the library; TearDown commits and puts the prompter and clock back. Exec writes
 * through the library's connection, while Rows and Value read through a second one and so see only
 * committed changes.
 */
#pragma once
// A fresh copy of blank.db for each test, the library pointed at it, and small
// helpers to pack field records and to look at the file from outside.
#include "AppDbSql.h"
#include "StoredRules.h"
#include "DbField.h"
#include "DbTransaction.h"
#include "Clock.h"
#include "DataEnv.h"
#include "DbTransaction.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "TestSupport.h"
#include "ZXError.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace gentest {

using testsupport::Raised;

// Count commands of the tests, beside the shipped catalogue.
inline const char* kTestCommands = R"(
-- @command t_CountAppointmentsOfCustomer
-- @param key int
SELECT count(*) FROM Appointment INNER JOIN Pet ON aptPetId = petId WHERE petCustId = ?

-- @command t_NullCount
-- @param key int
SELECT NULL WHERE ? IS NOT NULL

-- @command t_CountPetsOfCustomer
-- @param key int
SELECT count(*) FROM Pet WHERE petCustId = ?
)";

inline DbField F(const QString& table, const QString& field, const QString& type, const QString& value = {})
{
    return DbField{1, table, field, type, value};
}

// A derived class that overrides SetUp must call this one first, since path stays empty until
// then.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
        ASSERT_FALSE(path.isEmpty());
        // Code that reads zx::Clock gets 09:30 on 15 March 2024, so expected dates do not depend
        // on the day of the run.
        zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));

        QFile shipped(QStringLiteral(":/commands/QuorvelDbSql.sql"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // kTestCommands begins with a newline, so its first marker starts a line even if the
        // shipped text does not end with one.
        quorveldbsql::DataEnv::instance().setCatalogueText(QString::fromUtf8(shipped.readAll())
                                                           + QString::fromUtf8(kTestCommands));
        prompter = std::make_shared<zx::ScriptedPrompter>();
        previousPrompter = zx::SetPrompter(prompter);
        app.DSNName(path);
    }

    void TearDown() override
    {
        app.CommitTransOnRequest();
        zx::SetPrompter(previousPrompter);
        zx::Clock::Release();
    }

    // Rows of a query on a connection of its own: what another workstation sees.
    QList<QVariantList> Rows(const QString& sql, const QVariantList& values = {})
    {
        QList<QVariantList> rows;
        const QString name = QStringLiteral("outside");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            // ASSERT macros need a void function, so failures here are only recorded; a query that
            // fails yields an empty list.
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
            while (q.next()) {
                QVariantList row;
                for (int c = 0; c < q.record().count(); ++c)
                    row << q.value(c);
                rows << row;
            }
            q.finish();
            db.close();
        }
        // The block above has destroyed db and q by now; Qt warns about a connection still in use
        // if either outlives this call.
        QSqlDatabase::removeDatabase(name);
        return rows;
    }
    // No row gives an invalid QVariant, while a count(*) that matches nothing still gives a row
    // holding 0.
    QVariant Value(const QString& sql, const QVariantList& values = {})
    {
        const auto rows = Rows(sql, values);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }
    // Runs a change through the library's own connection.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        // Needs a name: an unnamed temporary would be destroyed before ExecuteSqlAction runs.
        const quorveldbsql::storedrules::FixtureWrites fixture;
        quorveldbsql::DataEnv::instance().commands().ExecuteSqlAction(sql, values);
    }

    QString path;
    AppDbSql app;
    GenericDbSql generic;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    std::shared_ptr<zx::Prompter> previousPrompter;
};

}  // namespace gentest
