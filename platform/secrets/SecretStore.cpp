#include "SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace secrets {
namespace {

const QString kService = QStringLiteral("Quorvel");
// A secret service that answers at all answers well within this.
constexpr int kTimeoutMs = 5000;

struct State {
    QHash<QString, QString> session;  // secrets kept in memory when the service fails
    bool serviceDown = false;         // once it failed, later calls skip it
};

State& state()
{
    static State s;
    return s;
}

enum class Outcome { Done, NotFound, Unavailable };

// Runs a keychain job to its end on a local event loop.
Outcome run(QKeychain::Job& job)
{
    if (state().serviceDown || !QCoreApplication::instance())
        return Outcome::Unavailable;
    job.setAutoDelete(false);
    job.setInsecureFallback(false);  // never a plain-text file
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        state().serviceDown = true;
        return Outcome::Unavailable;
    }
    switch (job.error()) {
    case QKeychain::NoError:
        return Outcome::Done;
    case QKeychain::EntryNotFound:
        return Outcome::NotFound;
    default:
        state().serviceDown = true;
        return Outcome::Unavailable;
    }
}

}  // namespace

bool Write(const QString& key, const QString& value)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(value);
    if (run(job) == Outcome::Done) {
        state().session.remove(key);
        return true;
    }
    state().session.insert(key, value);
    return false;
}

QString Read(const QString& key)
{
    if (auto it = state().session.constFind(key); it != state().session.constEnd())
        return *it;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (run(job) == Outcome::Done)
        return job.textData();
    return QString();
}

void Remove(const QString& key)
{
    state().session.remove(key);
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    run(job);
}

bool SessionOnly()
{
    return state().serviceDown;
}

}  // namespace secrets
