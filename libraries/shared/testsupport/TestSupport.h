#pragma once
// Helpers for tests: the temporary folder of this test program and where the
// built program files are.
#include "ZXError.h"

#include <QString>
#include <QStringList>

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QProcess;

namespace testsupport {

// A folder private to this test process, removed when it ends.
QString TempRoot();
// A new empty folder under TempRoot().
QString NewTempDir(const QString& prefix = QStringLiteral("t"));
// The folder with the built programs, libraries and databases.
QString BinDir();
// The source tree (for golden files and fixtures).
QString SourceDir();
// A writable copy of a built file of BinDir() (blank.db, Defs.db) named `as`
// in `folder`, a new temporary folder when empty. Empty when it cannot be made.
QString CopyOfBuiltFile(const QString& name, const QString& as = QStringLiteral("Quorvel.db"),
                        const QString& folder = QString());

// Starts program (a helper built beside the tests) as another workstation of
// this machine: the same settings, a runtime folder of its own (so its
// single-instance lock is its own). Returns the first line it says, trimmed
// ("" when it says nothing within 30 s). extra adds to or overrides its
// environment (a display to show on, say).
QString StartDesk(QProcess& process, const QString& program, const QStringList& args,
                  const QProcessEnvironment& extra = {});
// The next line process says, trimmed ("" when none within 30 s).
QString NextLine(QProcess& process);

// Runs act on the first modal dialog of type D that comes up within a few seconds.
template <class D>
void WhenShown(std::function<void(D*)> act)
{
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(8000);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The error that f raises (a failed test when it raises none).
template <class F>
zx::ZXError Raised(F&& f)
{
    try {
        f();
    } catch (const zx::ZXError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return zx::ZXError(0, QString());
}

// Another process (DbLockHolder, built beside the tests) holding the write lock
// of a database file: "exclusive" keeps readers out too, "reserved" only other
// writers. Released by release() or when the holder object ends.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const QString& dbPath, bool exclusive = true);
    ~WriteLockHolder();
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;
    bool held() const { return m_held; }
    void release();

protected:
    WriteLockHolder(const QString& dbPath, const QString& mode);

private:
    QProcess* m_process;
    bool m_held = false;
};

// Another process inside a read transaction of a database file (BEGIN; SELECT)
// for as long as this lives: others may read and take the write lock, but no
// write can be committed (SQLITE_BUSY once the wait for locks is over).
class ReadLockHolder : public WriteLockHolder {
public:
    explicit ReadLockHolder(const QString& dbPath) : WriteLockHolder(dbPath, QStringLiteral("shared")) {}
};

// Whether another desk, waiting for no lock, reads the database (read) and
// takes its write lock just now; given a change, it also commits that.
bool AnotherDeskAtOnce(const QString& dbPath, const QString& read, const QString& change = QString());

// The process runs in the time zone given (TZ) while this lives, and in the
// one it had before afterwards.
class InZone {
public:
    explicit InZone(const char* zone) : m_saved(qgetenv("TZ")), m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        Set(zone);
    }
    ~InZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;
    void Set(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

}  // namespace testsupport
