#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace {

QMutex& heldMutex()
{
    static QMutex m;
    return m;
}

std::map<QString, std::unique_ptr<QLockFile>>& held()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

}  // namespace

QString SingleInstanceLockPath(const QString& name)
{
    QString file;
    for (const QChar c : name)
        file += (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    if (file.isEmpty() || file.startsWith(QLatin1Char('.')))
        file.prepend(QLatin1String("instance"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + file + QStringLiteral(".lock");
}

bool AcquireSingleInstance(const QString& name)
{
    QMutexLocker guard(&heldMutex());
    if (held().count(name))
        return true;
    auto lock = std::make_unique<QLockFile>(SingleInstanceLockPath(name));
    // Only a dead owner makes a lock stale: a program may run for weeks, so the
    // age of the lock file must never count.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held()[name] = std::move(lock);
    return true;
}

void ReleaseSingleInstance(const QString& name)
{
    QMutexLocker guard(&heldMutex());
    held().erase(name);  // QLockFile unlocks and removes the file as it goes
}
