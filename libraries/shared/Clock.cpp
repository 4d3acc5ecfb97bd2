/*
 * Gives the whole process one time, fixed or the system's, behind one mutex. Now, and Today
 * through it, answer with the fixed time while that is valid. SetFixed, Advance and Release change
 * the state and raise the setting count, so a key taken earlier from KeyOfNow no longer matches.
 */
#include "Clock.h"

#include <QMutex>

#include <ctime>

namespace zx::Clock {
namespace {
QMutex& mutex() { static QMutex m; return m; }
QDateTime& fixed() { static QDateTime d; return d; }
// Starts at 1 so that a default NowKey, whose setting is 0, does not match a key given out.
quint64& setting() { static quint64 n = 1; return n; }
}

QDateTime Now()
{
    QMutexLocker lock(&mutex());
    if (fixed().isValid())
        return fixed();
    const QDateTime now = QDateTime::currentDateTime();
    // Whole seconds: the database keeps no fractions.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

NowKey KeyOfNow()
{
    QMutexLocker lock(&mutex());
    if (fixed().isValid())
        return {setting(), 0};
    return {setting(), QDateTime::currentSecsSinceEpoch()};
}

QDate Today()
{
    return Now().date();
}

void SetFixed(const QDateTime& at)
{
    QMutexLocker lock(&mutex());
    fixed() = at;
    ++setting();
}

void Advance(qint64 seconds)
{
    QMutexLocker lock(&mutex());
    if (fixed().isValid())
        fixed() = fixed().addSecs(seconds);
    ++setting();
}

void Release()
{
    QMutexLocker lock(&mutex());
    fixed() = QDateTime();
    ++setting();
}

bool IsFixed()
{
    QMutexLocker lock(&mutex());
    return fixed().isValid();
}

void KeepLocalZone()
{
    // The same zone as with TZ unset: the system's zone file (UTC without one).
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

}  // namespace zx::Clock
