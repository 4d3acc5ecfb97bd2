#include "DialUp.h"

#include <QMutex>
#include <QSet>

namespace dialup {
namespace {

constexpr qint32 InvalidHandle = 6;

struct State {
    QMutex mutex;
    QSet<qint64> open;
    qint64 next = 1;
};

State& state()
{
    static State s;
    return s;
}

}  // namespace

QStringList ListEntries()
{
    return {};
}

bool ConnectionActive()
{
    return true;
}

qint32 Dial(const QString& entry, qint64& handle)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // The network is already there: the "connection" is only a handle to give back.
    handle = s.next++;
    s.open.insert(handle);
    return 0;
}

qint32 HangUp(qint64 handle)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.open.remove(handle) ? 0 : InvalidHandle;
}

int OpenConnections()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return int(s.open.size());
}

}  // namespace dialup
