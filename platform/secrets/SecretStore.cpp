#include "SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace secrets {
namespace {

const QString kService = QStringLiteral("Quorvel");
// Longer than the session bus waits for a service that does not answer, and
// long enough for a user to unlock the keyring when asked.
constexpr int kTimeoutMs = 30000;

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

struct Result {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Runs a keychain job to its end on a local event loop. The job deletes itself
// when it finishes, so one that outlasts the wait does no harm.
Outcome run(QKeychain::Job* job, QString* text = nullptr)
{
    if (state().serviceDown || !QCoreApplication::instance()) {
        delete job;
        return Outcome::Unavailable;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a plain-text file
    auto result = std::make_shared<Result>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, &loop](QKeychain::Job* done) {
        result->finished = true;
        result->error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            result->text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!result->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!result->finished) {
        state().serviceDown = true;
        return Outcome::Unavailable;
    }
    switch (result->error) {
    case QKeychain::NoError:
        if (text)
            *text = result->text;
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
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(value);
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
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    QString text;
    if (run(job, &text) == Outcome::Done)
        return text;
    return QString();
}

void Remove(const QString& key)
{
    state().session.remove(key);
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    run(job);
}

bool SessionOnly()
{
    return state().serviceDown;
}

}  // namespace secrets
