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
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include "DbPresence.h"
#include "ZipArchive.h"

#include <functional>
#include <vector>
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

// A file of an account's own outside the shared folder, where a link another
// account puts in the folder may lead: what it held and its mode, to see it
// left as it was.
struct AccountFile {
    QString path;
    QByteArray bytes;
    mode_t mode = 0;

    ::testing::AssertionResult AsItWas() const
    {
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return ::testing::AssertionFailure() << path.toStdString() << " is gone";
        QFile f(path);
        const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
        if (now != bytes || (st.st_mode & 07777) != mode)
            return ::testing::AssertionFailure() << path.toStdString() << " changed: mode " << std::oct
                                                 << (st.st_mode & 07777) << " bytes \"" << now.left(80).toStdString() << '"';
        return ::testing::AssertionSuccess();
    }
};

// Whether a plain file of uid's own is at path itself.
inline bool IsPlainFileOf(const QString& path, uid_t uid)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == uid;
}

// Makes path as uid's file of group gid with mode, holding bytes.
inline AccountFile MakeAccountFile(const QString& path, uid_t uid, gid_t gid, mode_t mode,
                                   const QByteArray& bytes = QByteArrayLiteral("my own notes\n"))
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    f.close();
    const QByteArray native = QFile::encodeName(path);
    EXPECT_EQ(::chown(native.constData(), uid, gid), 0);
    EXPECT_EQ(::chmod(native.constData(), mode), 0);
    QFile back(path);
    back.open(QIODevice::ReadOnly);
    return AccountFile{path, back.readAll(), mode};
}

// A symbolic link at link to target, as another account of the desks' group
// puts it in the shared folder.
inline void PlaceLink(const QString& link, const QString& target, uid_t owner, gid_t group)
{
    const QByteArray native = QFile::encodeName(link);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), native.constData()), 0) << link.toStdString();
    ASSERT_EQ(::lchown(native.constData(), owner, group), 0);
}

// An account's own folders under home (settings naming shared as the database
// location, data, cache, runtime), its own; the environment a program of that
// account starts with.
inline QProcessEnvironment AccountEnvironment(const QString& home, const QString& shared, uid_t uid, gid_t gid)
{
    const std::pair<const char*, const char*> folders[] = {{"QUORVEL_CONFIG_DIR", "config"}, {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const auto& [name, sub] : folders) {
        const QString folder = home + QLatin1Char('/') + QLatin1String(sub);
        QDir().mkpath(folder);
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), uid, gid), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        env.insert(QLatin1String(name), folder);
    }
    EXPECT_EQ(::chown(QFile::encodeName(home).constData(), uid, gid), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
    const QString ini = home + QStringLiteral("/config/machine.ini");
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("[Software\\Zentorix\\Quorvel]\nDatabase Location=" + QFile::encodeName(shared) + "\n");
    f.close();
    EXPECT_EQ(::chown(QFile::encodeName(ini).constData(), uid, gid), 0);
    return env;
}

// Starts program (built beside the tests) as account uid of group gid with
// mask, in env; its first line ("" when it says nothing within 30 s).
inline QString StartAsAccount(QProcess& process, const QString& program, const QStringList& args,
                              const QProcessEnvironment& env, uid_t uid, gid_t gid, mode_t mask = 002)
{
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setChildProcessModifier([uid, gid, mask] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        ::umask(mask);
    });
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(program), args);
    if (!process.waitForStarted(30000))
        return QString();
    if (!process.canReadLine() && !process.waitForReadyRead(30000))
        return QString();
    while (!process.canReadLine() && process.waitForReadyRead(30000)) {
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// Where another account of the desks' group puts a link in the shared folder.
enum class LinkPlace { LockFile, Database, Record, BackupsFolder, Claim, Journal };

// What another account of the desks' group puts at a name a program makes,
// moves, reads or removes: a link to a name in the home of the account that
// then runs (where it may make a file), a link to that account's file, a link
// to its folder, a pipe, or a folder of its own (which the other may not
// empty) holding a link to that account's file.
enum class Entry { DanglingLink, LinkToFile, LinkToFolder, Pipe, FolderHoldingLink };

inline const char* EntryName(Entry entry)
{
    static const char* const names[] = {"dangling link", "link to a file", "link to a folder", "pipe",
                                        "folder holding a link"};
    return names[int(entry)];
}

// Each entry once, and those that lead to ben's notes once for each mode the
// notes may have (read-only, private, readable by all).
struct EntryTrial {
    Entry entry;
    mode_t mode;
};
inline std::vector<EntryTrial> EntryTrials()
{
    std::vector<EntryTrial> trials;
    for (const Entry entry : {Entry::DanglingLink, Entry::LinkToFile, Entry::LinkToFolder, Entry::Pipe,
                              Entry::FolderHoldingLink}) {
        const bool toFile = entry == Entry::LinkToFile || entry == Entry::FolderHoldingLink;
        for (const mode_t mode : toFile ? std::vector<mode_t>{0400, 0600, 0644} : std::vector<mode_t>{0600})
            trials.push_back({entry, mode});
    }
    return trials;
}

// One trial of such a link: a new shared folder and the home of the account
// that then runs (ben), whose own folder holds his notes (of mode) and a file
// named as a backup's half-written archive; the database copied in from
// source unless the link stands in its place; carl's link to ben's notes (to
// his own folder for the backups' folder; the automatic backup's claim file,
// whose name is the desk's, is left to the caller). Both folders go with the
// trial.
struct LinkTrial {
    static inline const QString HalfNamed = QStringLiteral(".Quorvel_250101_0800.zip.AbC123");
    QString shared, home, own, database;
    AccountFile notes;
    QProcessEnvironment env;

    void Make(uid_t ben, uid_t carl, gid_t group, mode_t mode, LinkPlace place, const QString& source)
    {
        m_carl = carl;
        m_group = group;
        shared = NewGroupFolder(group);
        home = NewGroupFolder(group);
        ASSERT_FALSE(shared.isEmpty());
        ASSERT_FALSE(home.isEmpty());
        env = AccountEnvironment(home, shared, ben, group);
        database = shared + QStringLiteral("/Quorvel.db");
        own = home + QStringLiteral("/own");
        ASSERT_TRUE(QDir().mkpath(own));
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), ben, group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
        notes = MakeAccountFile(own + QStringLiteral("/notes.txt"), ben, group, mode);
        // Not ours to remove there.
        MakeAccountFile(own + QLatin1Char('/') + HalfNamed, ben, group, mode);
        if (place != LinkPlace::Database) {
            ASSERT_TRUE(QFile::copy(source, database));
            ASSERT_EQ(::chown(QFile::encodeName(database).constData(), 0, group), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0664), 0);
        }
        switch (place) {
        case LinkPlace::LockFile:
            PlaceLink(zx::PresenceLockPath(database), notes.path, carl, group);
            break;
        case LinkPlace::Database:
            PlaceLink(database, notes.path, carl, group);
            break;
        case LinkPlace::Record:
            PlaceLink(shared + QStringLiteral("/Quorvel.db.compacted"), notes.path, carl, group);
            break;
        case LinkPlace::BackupsFolder:
            PlaceLink(shared + QStringLiteral("/AutoBackup"), own, carl, group);
            break;
        case LinkPlace::Journal:
            PlaceLink(database + QStringLiteral("-journal"), notes.path, carl, group);
            break;
        case LinkPlace::Claim:
            break;
        }
    }

    // Carl's entry at path (in the shared folder or a folder of it); a
    // dangling link leads to the name in ben's own folder.
    void Put(const QString& path, Entry entry) const
    {
        const QByteArray native = QFile::encodeName(path);
        switch (entry) {
        case Entry::DanglingLink:
            PlaceLink(path, own + QLatin1Char('/') + QFileInfo(path).fileName(), m_carl, m_group);
            break;
        case Entry::LinkToFile:
            PlaceLink(path, notes.path, m_carl, m_group);
            break;
        case Entry::LinkToFolder:
            PlaceLink(path, own, m_carl, m_group);
            break;
        case Entry::Pipe:
            ASSERT_EQ(::mkfifo(native.constData(), 0660), 0) << path.toStdString();
            ASSERT_EQ(::chown(native.constData(), m_carl, m_group), 0);
            break;
        case Entry::FolderHoldingLink:
            ASSERT_EQ(::mkdir(native.constData(), 0755), 0) << path.toStdString();
            PlaceLink(path + QStringLiteral("/held"), notes.path, m_carl, m_group);
            ASSERT_EQ(::chown(native.constData(), m_carl, m_group), 0);
            break;
        }
    }

    // Ben's notes and his own folder as they were.
    ::testing::AssertionResult OwnAsItWas() const
    {
        if (::testing::AssertionResult same = notes.AsItWas(); !same)
            return same;
        const QStringList files = QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        if (files != QStringList({HalfNamed, QStringLiteral("notes.txt")}))
            return ::testing::AssertionFailure() << own.toStdString() << " holds " << files.join(' ').toStdString();
        return ::testing::AssertionSuccess();
    }

    uid_t m_carl = 0;
    gid_t m_group = 0;

    ~LinkTrial()
    {
        if (!shared.isEmpty())
            QDir(shared).removeRecursively();
        if (!home.isEmpty())
            QDir(home).removeRecursively();
    }
};

}  // namespace testsupport
