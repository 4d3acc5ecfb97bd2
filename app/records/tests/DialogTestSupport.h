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

using enginetest::QueryOne;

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
