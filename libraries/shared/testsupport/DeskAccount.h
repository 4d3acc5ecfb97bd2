#pragma once
// Another desk for the tests of several desks on one folder: a child process
// of the test that talks to it a byte at a time, under an account of its own
// when uid is set (the tests run as root), in the desks' group and with its
// own umask; the shared folder as the shop makes it; and what a run of another
// desk writes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include "ZipArchive.h"

#include <functional>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class Desk {
public:
    struct Line {
        int in;
        int out;
        void say(char c) const
        {
            if (::write(out, &c, 1) != 1)
                ::_exit(4);
        }
        // A line of text, ended by a line feed.
        void say(const QByteArray& text) const
        {
            const QByteArray line = text + '\n';
            if (::write(out, line.constData(), size_t(line.size())) != line.size())
                ::_exit(4);
        }
        // The test's next byte; 0 once it closed the line.
        char next() const
        {
            char c = 0;
            return ::read(in, &c, 1) == 1 ? c : 0;
        }
    };
    explicit Desk(const std::function<void(const Line&)>& body, uid_t uid = 0, gid_t gid = 0, mode_t mask = 022)
    {
        if (::pipe(m_to) != 0 || ::pipe(m_from) != 0)
            return;
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        ::close(m_to[1]);
        ::close(m_from[0]);
        if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(3);
        ::umask(mask);
        body(Line{m_to[0], m_from[1]});
        ::_exit(0);
    }
    ~Desk() { end(); }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    bool started() const { return m_pid > 0; }
    void tell(char c) { EXPECT_EQ(::write(m_to[1], &c, 1), 1); }
    // The desk's next byte; 0 when it is gone.
    char answer()
    {
        char c = 0;
        return ::read(m_from[0], &c, 1) == 1 ? c : 0;
    }
    char ask(char c)
    {
        tell(c);
        return answer();
    }
    // The desk's next line of text, without its line feed.
    QByteArray answerLine()
    {
        QByteArray line;
        for (char c; (c = answer()) != 0 && c != '\n';)
            line += c;
        return line;
    }
    void kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        end();
    }
    // Closes the line and waits until the desk has gone, its files let go.
    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_to[1]);
        ::close(m_from[0]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    int m_to[2] = {-1, -1};
    int m_from[2] = {-1, -1};
    pid_t m_pid = -1;
};

// path made as the shop makes the shared folder: root's, the desks' group's,
// with mode (set-group-ID, writable by the group, unless told otherwise).
inline void GroupFolder(const QString& path, gid_t group, mode_t mode = 02775)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A new shared folder under the system's temporary folder; empty when none
// could be made.
inline QString NewGroupFolder(gid_t group)
{
    QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quorvel-desks-XXXXXX"));
    if (::mkdtemp(path.data()) == nullptr)
        return QString();
    const QString folder = QFile::decodeName(path);
    GroupFolder(folder, group);
    return folder;
}

// A file of random bytes, mib MiB long: a database copy that takes a while to
// compress.
inline void WriteRandomMiB(const QString& path, int mib)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray chunk(1 << 20, '\0');
    for (int i = 0; i < mib; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        ASSERT_EQ(f.write(chunk), chunk.size());
    }
}

// Writes copy into the archive stem.zip as stem's base name .db, saying 'w'
// on line a tenth of the way through and going on when told; whether it was
// written whole.
inline bool WriteArchiveTellingAtATenth(const Desk::Line& line, const QString& stem, const QString& copy)
{
    bool told = false;
    try {
        ZipArchive zip;
        zip.SetProgressHandler([&](const QString&, int percent) {
            if (told || percent < 10)
                return;
            told = true;
            line.say('w');
            line.next();
        });
        zip.CreateArchive(stem + QStringLiteral(".zip"), QStringLiteral("comment"));
        zip.AddFile(copy, QFileInfo(stem).fileName() + QStringLiteral(".db"));
        zip.CloseArchive();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace testsupport
