#pragma once
// A fresh copy of blank.db per test, opened through AppDbSql.DSNName on a fixed
// clock, with small helpers to seed rows and read them back on the same
// connection.
#include "AppDbSql.h"
#include "Clock.h"
#include "DataEnv.h"
#include "StoredRules.h"
#include "TestSupport.h"
#include "ZXError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

class BlankDbCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = CopyOfBuiltFile(QStringLiteral("blank.db"));
        ASSERT_FALSE(path.isEmpty());
        zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        app.DSNName(path);
    }

    void TearDown() override
    {
        app.CommitTransOnRequest();
        zx::Clock::Release();
    }

    // Runs a statement with bound values; returns the new row's key.
    qint64 exec(const QString& sql, const QVariantList& values = {})
    {
        auto& c = quorveldbsql::DataEnv::instance().commands();
        {
            const quorveldbsql::storedrules::FixtureWrites fixture;
            c.ExecuteSqlAction(sql, values);
        }
        return c.ExecuteSqlRecordset(QStringLiteral("SELECT last_insert_rowid()")).value(0).toLongLong();
    }

    zx::Recordset rows(const QString& sql, const QVariantList& values = {})
    {
        return quorveldbsql::DataEnv::instance().commands().ExecuteSqlRecordset(sql, values);
    }

    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        zx::Recordset rs = rows(sql, values);
        return rs.eof() ? QVariant() : rs.value(0);
    }

    QString path;
    AppDbSql app;
};


}  // namespace testsupport
