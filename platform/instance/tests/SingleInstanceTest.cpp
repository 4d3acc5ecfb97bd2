/*
 * Checks the single-instance lock between real processes, since a process that already holds a
 * name simply gets true again. InstanceLockHolder is started as the other program: it answers
 * "held" or "refused" on its output and keeps the lock until its input brings a line or ends.
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString holderProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/InstanceLockHolder");
}

// Starts a second process on the lock and returns once it has answered.
QString startHolder(QProcess& p, const QString& name)
{
    p.start(holderProgram(), {name});
    // Waiting for the answer means the helper has settled the lock before the test goes on. "no
    // answer" matches neither expected word, so a helper that fails to start fails the comparison.
    if (!p.waitForStarted(10000) || !p.waitForReadyRead(10000))
        return QStringLiteral("no answer");
    return QString::fromLocal8Bit(p.readLine()).trimmed();
}

}  // namespace

TEST(SingleInstance, SecondInstanceRefusedWhileFirstRuns)
{
    const QString name = QStringLiteral("Quorvel");
    QProcess first;
    ASSERT_EQ(startHolder(first, name), "held");
    EXPECT_FALSE(AcquireSingleInstance(name));
    // However old the lock, a living owner keeps it.
    {
        QFile lock(SingleInstanceLockPath(name));
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    }
    EXPECT_FALSE(AcquireSingleInstance(name));

    first.write("release\n");
    // The line just written makes the helper release the lock itself, so the file must be gone
    // once it has exited.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_FALSE(QFile::exists(SingleInstanceLockPath(name)));

    ASSERT_TRUE(AcquireSingleInstance(name));
    EXPECT_TRUE(AcquireSingleInstance(name)) << "asking again while holding it";
    QProcess second;
    EXPECT_EQ(startHolder(second, name), "refused");
    second.waitForFinished(10000);
    EXPECT_EQ(second.exitCode(), 1);

    ReleaseSingleInstance(name);
    QProcess third;
    EXPECT_EQ(startHolder(third, name), "held");
    // No line is sent this time: the helper reads end of input and exits without calling
    // ReleaseSingleInstance.
    third.closeWriteChannel();
    third.waitForFinished(10000);
}

TEST(SingleInstance, LockOfAProgramThatDiedIsTakenOver)
{
    const QString name = QStringLiteral("QuorvelCrashed");
    QProcess crashed;
    ASSERT_EQ(startHolder(crashed, name), "held");
    // On Unix this is SIGKILL, so no destructor runs in the helper and the lock file stays.
    crashed.kill();
    // Waiting also reaps the child; until then its process id would still exist and the lock would
    // look owned.
    ASSERT_TRUE(crashed.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(SingleInstanceLockPath(name))) << "the dead program left its lock behind";

    EXPECT_TRUE(AcquireSingleInstance(name));
    ReleaseSingleInstance(name);
}

TEST(SingleInstance, LockLivesInTheRuntimeFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLockPath(QStringLiteral("Quorvel")), runtime + "/Quorvel.lock");
    // The slash and the blank become underscores and the dots stay, giving ".._x_y"; because that
    // starts with a dot, "instance" goes in front.
    EXPECT_EQ(SingleInstanceLockPath(QStringLiteral("../x y")), runtime + "/instance.._x_y.lock");
}
