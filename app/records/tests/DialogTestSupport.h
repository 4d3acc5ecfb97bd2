#pragma once
// What the record screens' tests share: the form engine's fixture (copies of
// Defs.db and blank.db, the engine wired to them, scripted message boxes), the
// session's configuration, and small helpers to seed and read the database.
#include "EngineTestSupport.h"
#include "Session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

namespace dialogtest {

// The first column of the first row as text; "<none>" without a row, "<null>"
// for a null.
inline QString QueryOne(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    QString out = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_type(st, 0) == SQLITE_NULL
                  ? QStringLiteral("<null>")
                  : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Runs the deletes that closing a window posted.
inline void ProcessDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class DialogTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        session.sopTimeFormatSid = 2;
        session.sopApptTimeSlots = 15;
        basMain::SessionState& s = basMain::Session();
        savedWorkStart = s.sopWorkStartTime;
        savedWorkEnd = s.sopWorkEndTime;
        s.sopWorkStartTime = QStringLiteral("08:00");
        s.sopWorkEndTime = QStringLiteral("17:00");
    }
    void TearDown() override
    {
        basMain::Session().sopWorkStartTime = savedWorkStart;
        basMain::Session().sopWorkEndTime = savedWorkEnd;
        EngineTest::TearDown();
    }

    bool Exec(const QString& sql) { return enginetest::ExecSql(dbPath, sql); }
    QString One(const QString& sql) { return QueryOne(dbPath, sql); }
    qint64 Count(const QString& table) { return One(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }

    QString savedWorkStart, savedWorkEnd;
};

}  // namespace dialogtest
