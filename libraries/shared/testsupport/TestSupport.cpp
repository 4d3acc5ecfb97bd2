/*
 * Gives tests a private temporary folder, the paths of built files, and other processes or
 * connections that compete for a database. One lazily made temporary root is shared by the folder
 * helpers, so copies and runtime folders vanish with it when the test program ends. Helper
 * processes are driven by lines on their standard streams: a started desk reports its first line,
 * and a lock holder reports whether it got its lock, then keeps it until released or destroyed.
 */
#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace testsupport {

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    return dir;
}

QString TempRoot()
{
    return tempDir().path();
}

QString NewTempDir(const QString& prefix)
{
    static QAtomicInt counter;
    // The counter is shared by all prefixes, so names never repeat within a run: a first call with
    // "t" gives t0, a second with "runtime" gives runtime1.
    const QString path = QStringLiteral("%1/%2%3").arg(TempRoot(), prefix).arg(counter.fetchAndAddRelaxed(1));
    QDir().mkpath(path);
    return path;
}

QString BinDir()
{
    // Set by ctest; a test program run by hand finds bin/ beside its own tests/ folder.
    const QString dir = qEnvironmentVariable("QUORVEL_BIN_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
}

QString SourceDir()
{
    return qEnvironmentVariable("QUORVEL_SOURCE_DIR");
}

QString CopyOfBuiltFile(const QString& name, const QString& as, const QString& folder)
{
    const QString path = QDir(folder.isEmpty() ? NewTempDir() : folder).filePath(as);
    // The copy fails if the target already exists, so asking twice for the same name in one folder
    // returns an empty string.
    if (!QFile::copy(QDir(BinDir()).filePath(name), path))  // the test's own folder: no other account's name
        return QString();
    // The build's files may be read-only; a test writes to its copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);  // the copy just made: the test's own
    return path;
}

QString NextLine(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(30000))
            return QString();
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

QString StartDesk(QProcess& process, const QString& program, const QStringList& args,
                  const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    const QString runtime = NewTempDir(QStringLiteral("runtime"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);  // just made: the test's own
    // Set after extra is merged, so a caller cannot override the runtime folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(program), args);
    if (!process.waitForStarted(30000))
        return QString();
    return NextLine(process);
}

WriteLockHolder::WriteLockHolder(const QString& dbPath, bool exclusive)
    : WriteLockHolder(dbPath, exclusive ? QStringLiteral("exclusive") : QStringLiteral("reserved"))
{
}

WriteLockHolder::WriteLockHolder(const QString& dbPath, const QString& mode) : m_process(new QProcess)
{
    m_process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/DbLockHolder"), {dbPath, mode});
    if (!m_process->waitForStarted(10000))
        return;
    // Other output is skipped; a refusal, a closed process or 10 s of silence leaves m_held false.
    while (m_process->canReadLine() || m_process->waitForReadyRead(10000)) {
        const QByteArray line = m_process->readLine().trimmed();
        if (line == "held") {
            m_held = true;
            break;
        }
        if (line == "refused")
            break;
    }
}

WriteLockHolder::~WriteLockHolder()
{
    release();
    delete m_process;
}

void WriteLockHolder::release()
{
    // Lets the destructor call this again after an explicit release.
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->write("go\n");
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

bool AnotherDeskAtOnce(const QString& dbPath, const QString& read, const QString& change)
{
    const QString name = QStringLiteral("AnotherDeskAtOnce");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // With no busy timeout, a lock held elsewhere fails the statement at once instead of
        // waiting.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery q(db);
            // A read that returns no row counts as failure. BEGIN IMMEDIATE takes the write lock
            // before any change is made, so an empty change still tests it.
            done = q.exec(read) && q.next() && q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                   (change.isEmpty() || (q.exec(change) && q.exec(QStringLiteral("COMMIT"))));
            if (!done || change.isEmpty())
                q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
            db.close();
        }
    }
    // The connection may be removed only once the database and query objects are gone, hence the
    // inner block.
    QSqlDatabase::removeDatabase(name);
    return done;
}

}  // namespace testsupport
