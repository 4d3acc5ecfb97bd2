// Links another account of the desks' group puts in the shared folder, in
// place of a file a program of this system locks, writes or re-modes there:
// an account's program never writes or re-modes, through them, the file of
// its own they lead to. Each case runs as a real account of the group.
#include "DbPresence.h"
#include "DeskAccount.h"
#include "DeskRule.h"
#include "TestSupport.h"
#include "cmnDbExecute.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <cstdlib>
#include <vector>

namespace {

constexpr gid_t Group = 47010;
constexpr uid_t Ben = 47012;
constexpr uid_t Carl = 47013;

struct Folders {
    QString shared;  // the desks' shared folder, mode 2770
    QString home;    // ben's own folder, out of the group's reach
};

Folders newFolders()
{
    Folders f{testsupport::NewGroupFolder(Group), testsupport::NewGroupFolder(Group)};
    EXPECT_FALSE(f.shared.isEmpty());
    EXPECT_FALSE(f.home.isEmpty());
    EXPECT_EQ(::chmod(QFile::encodeName(f.shared).constData(), 02770), 0);
    EXPECT_EQ(::chown(QFile::encodeName(f.home).constData(), Ben, Group), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(f.home).constData(), 0700), 0);
    return f;
}

// A database of the desks' group in path.
void makeDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(v INTEGER); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, Group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
}

}  // namespace

// A link in place of the presence's lock file, of a run's mark or claim, or of
// a backup's archive note: ben's presence fails and says why, nobody has the
// database alone, no run is held, no note written; his file keeps its bytes
// and its mode (0600 is never opened to the group).
TEST(SharedFolderLinks, NoLockFileMarkOrNoteIsOpenedThroughALink)
{
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    enum class Place { Presence, ExclusiveUse, RunClaim, ArchiveNote };
    const Place places[] = {Place::Presence, Place::ExclusiveUse, Place::RunClaim, Place::ArchiveNote};
    for (const mode_t mode : {mode_t(0600), mode_t(0644)}) {
        for (const Place place : places) {
            SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode << " place " << int(place));
            const Folders f = newFolders();
            const auto cleanUp = qScopeGuard([&] {
                QDir(f.shared).removeRecursively();
                QDir(f.home).removeRecursively();
            });
            const QString database = f.shared + QStringLiteral("/Quorvel.db");
            makeDatabase(database);
            const testsupport::AccountFile own =
                testsupport::MakeAccountFile(f.home + QStringLiteral("/notes.txt"), Ben, Group, mode);
            const QString claim = f.shared + QStringLiteral("/.QuorvelAutoBackup.lock");
            if (place == Place::Presence || place == Place::ExclusiveUse)
                testsupport::PlaceLink(zx::PresenceLockPath(database), own.path, Carl, Group);
            if (place == Place::RunClaim)
                testsupport::PlaceLink(claim, own.path, Carl, Group);
            testsupport::Desk ben(
                [&](const testsupport::Desk::Line& line) {
                    switch (place) {
                    case Place::Presence: {
                        zx::DbPresence presence;
                        const bool refused = presence.Acquire(database, 0) == zx::DbPresence::Outcome::Failed;
                        line.say(refused ? 'r' : 'h');
                        break;
                    }
                    case Place::ExclusiveUse: {
                        const zx::DbExclusiveUse alone(database, zx::DbExclusiveUse::Holders::Now);
                        line.say(alone.IsHeld() ? 'h' : 'r');
                        break;
                    }
                    case Place::RunClaim: {
                        zx::RunLock lock;
                        line.say(lock.TryAcquire(claim) == zx::RunLock::Outcome::Failed ? 'r' : 'h');
                        break;
                    }
                    case Place::ArchiveNote: {
                        zx::WorkFolder work(f.shared + QStringLiteral("/.QuorvelBackup-"));
                        if (!work.isValid()) {
                            line.say('x');
                            break;
                        }
                        // Carl's link where the run notes its archive.
                        line.say('w');
                        line.next();
                        work.NoteArchive(f.home + QStringLiteral("/archive.zip"));
                        line.say('r');
                        break;
                    }
                    }
                },
                Ben, Group, 002);
            if (place == Place::ArchiveNote) {
                ASSERT_EQ(ben.answer(), 'w');
                const QStringList made =
                    QDir(f.shared).entryList({QStringLiteral(".QuorvelBackup-*")}, QDir::Dirs | QDir::Hidden);
                ASSERT_EQ(made.size(), 1);
                testsupport::PlaceLink(f.shared + QLatin1Char('/') + made.first() + QStringLiteral(".archive"), own.path,
                                       Carl, Group);
                ben.tell('g');
            }
            EXPECT_EQ(ben.answer(), 'r');
            ben.end();
            EXPECT_TRUE(own.AsItWas());
        }
    }
}

// The engine's own files in the shared folder: a link in place of the
// database, or of its journal put there between a transaction's read and its
// write. Ben's open (the database) or write (the journal) is refused and his
// file keeps its bytes and mode; his own database the link leads to is not
// written either.
TEST(SharedFolderLinks, TheEngineNeverWritesThroughALinkInTheSharedFolder)
{
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    enum class Place { Database, Journal };
    for (const mode_t mode : {mode_t(0600), mode_t(0644)}) {
        for (const Place place : {Place::Database, Place::Journal}) {
            SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode << " place " << int(place));
            const Folders f = newFolders();
            const auto cleanUp = qScopeGuard([&] {
                QDir(f.shared).removeRecursively();
                QDir(f.home).removeRecursively();
            });
            const QString database = f.shared + QStringLiteral("/Quorvel.db");
            // Ben's own file: a database of his own where the database's link leads.
            QString ownPath = f.home + QStringLiteral("/notes.txt");
            if (place == Place::Database) {
                ownPath = f.home + QStringLiteral("/own.db");
                makeDatabase(ownPath);
                testsupport::PlaceLink(database, ownPath, Carl, Group);
            } else {
                makeDatabase(database);
            }
            QFile existing(ownPath);
            const testsupport::AccountFile own = testsupport::MakeAccountFile(
                ownPath, Ben, Group, mode,
                existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArrayLiteral("my own notes\n"));
            testsupport::Desk ben(
                [&](const testsupport::Desk::Line& line) {
                    bool wrote = false;
                    try {
                        QSqlDatabase db = cmnDbExecute::OpenDatabase(QStringLiteral("Ben"), database, false, false, 500);
                        QSqlQuery q(db);
                        q.exec(QStringLiteral("BEGIN"));
                        q.exec(QStringLiteral("SELECT count(*) FROM t"));
                        q.next();
                        line.say('s');
                        line.next();
                        wrote = q.exec(QStringLiteral("UPDATE t SET v = v + 1")) && q.exec(QStringLiteral("COMMIT"));
                        if (!wrote)
                            q.exec(QStringLiteral("ROLLBACK"));
                    } catch (...) {
                    }
                    line.say(wrote ? 'w' : 'r');
                },
                Ben, Group, 002);
            const char first = ben.answer();
            if (place == Place::Database) {
                EXPECT_EQ(first, 'r');
            } else {
                ASSERT_EQ(first, 's');
                testsupport::PlaceLink(database + QStringLiteral("-journal"), own.path, Carl, Group);
                ben.tell('g');
                EXPECT_EQ(ben.answer(), 'r');
            }
            ben.end();
            EXPECT_TRUE(own.AsItWas());
        }
    }
}

namespace {

// The commands the README gives to mend the modes in the shared folder, word
// for word, with the shared folder's path in place of the README's.
QStringList readmeModeCommands(const QString& shared)
{
    QFile readme(testsupport::SourceDir() + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression command(QStringLiteral("(?:^\\s*|`)(find /srv/quorvel[^`\\n]*)"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = command.globalMatch(QString::fromUtf8(readme.readAll())); it.hasNext();)
        found << it.next().captured(1).trimmed().replace(QStringLiteral("/srv/quorvel"), shared);
    return found;
}

// The lock file's mend that message 5182 gives (in the program's string table
// and in the Backup program's), with ~1 in place, word for word.
QString message5182Command(const QString& table, const QString& lockFile)
{
    QFile file(testsupport::SourceDir() + QStringLiteral("/data/strings/") + table);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(QStringLiteral("^5182\t.*as root: (.*)$"), QRegularExpression::MultilineOption);
    QString command = line.match(QString::fromUtf8(file.readAll())).captured(1);
    // The command ends the text, or a remark in brackets follows it.
    if (const qsizetype remark = command.indexOf(QStringLiteral("  (")); remark >= 0)
        command.truncate(remark);
    else if (command.endsWith(QLatin1Char('.')))
        command.chop(1);
    return command.replace(QStringLiteral("~1"), lockFile);
}

}  // namespace

// The lock file's mend that the README and message 5182 give, run word for
// word by root and by ben, the file's owner, in a shared folder of mode 2770
// and 2730: where carl put a link to ben's file (of mode 0600) in the lock
// file's place, that file keeps its mode and bytes; ben's own lock file made
// under umask 077 becomes the group's to read and write.
TEST(SharedFolderLinks, TheLockFilesMendFollowsNoLink)
{
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    // The README's runs through the folder's listing: an account of the group
    // lists only a folder of mode 2770; root any.
    struct Mend {
        const char* source;
        bool lists;
    };
    const Mend mends[] = {{"README.md", true}, {"Quorvel.txt", false}, {"Backup.txt", false}};
    for (const Mend& mend : mends) {
        for (const auto& [runner, folderMode] : {std::pair<uid_t, mode_t>{Ben, 02770}, {Ben, 02730}, {0, 02730}, {0, 02770}}) {
            if (mend.lists && runner != 0 && folderMode == 02730)
                continue;
            for (const bool link : {true, false}) {
                SCOPED_TRACE(testing::Message() << mend.source << " run by uid " << runner << " in a folder of mode "
                                                << std::oct << folderMode << (link ? ", a link" : ", ben's own file"));
                const Folders f = newFolders();
                const auto cleanUp = qScopeGuard([&] {
                    QDir(f.shared).removeRecursively();
                    QDir(f.home).removeRecursively();
                });
                const QString lockFile = f.shared + QStringLiteral("/Quorvel.db.lock");
                QString command;
                if (mend.lists) {
                    for (const QString& c : readmeModeCommands(f.shared))
                        if (c.contains(QStringLiteral("Quorvel.db.lock")))
                            command = c;
                } else {
                    command = message5182Command(QLatin1String(mend.source), lockFile);
                }
                if (command.isEmpty()) {
                    ADD_FAILURE() << "no mend of the lock file";
                    continue;
                }
                SCOPED_TRACE(command.toStdString());
                const testsupport::AccountFile notes =
                    testsupport::MakeAccountFile(f.home + QStringLiteral("/notes.txt"), Ben, Group, 0600);
                if (link) {
                    testsupport::PlaceLink(lockFile, notes.path, Carl, Group);
                } else {
                    testsupport::MakeAccountFile(lockFile, Ben, Group, 0600);
                }
                ASSERT_EQ(::chmod(QFile::encodeName(f.shared).constData(), folderMode), 0);
                testsupport::Desk run(
                    [&](const testsupport::Desk::Line& line) {
                        const int status = std::system(QFile::encodeName(command).constData());
                        line.say(status == -1 ? 'x' : 'd');
                    },
                    runner, Group, 002);
                EXPECT_EQ(run.answer(), 'd');
                EXPECT_TRUE(notes.AsItWas());
                struct stat st = {};
                ASSERT_EQ(::lstat(QFile::encodeName(lockFile).constData(), &st), 0);
                if (link) {
                    EXPECT_TRUE(S_ISLNK(st.st_mode));
                } else {
                    EXPECT_EQ(st.st_mode & 07777, 0660u) << "ben's lock file";
                }
            }
        }
    }
}

// The README's mends of the modes, run word for word by an account of the
// group and by root in a shared folder (of mode 2770, and 2730 for root) that
// holds carl's links to ben's files (of mode 0400, 0600, 0644) and to his
// folder, a dangling link to a name in ben's home, a pipe, a folder of carl's
// holding a link to ben's file, and a link to ben's file in the lock file's
// place: the files and the folder the links lead to keep their bytes and
// modes, nothing is made where a link leads, and the shared folder keeps its
// own mode; ben's file of the folder made under umask 077 is the group's.
TEST(SharedFolderLinks, TheReadmesModeMendFollowsNoLinkAndLeavesTheFolderAsItWas)
{
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    // An account of the group lists only a folder of mode 2770; root any.
    const std::pair<uid_t, mode_t> runs[] = {{Ben, 02770}, {0, 02730}, {0, 02770}};
    for (const auto& [runner, folderMode] : runs) {
        SCOPED_TRACE(testing::Message() << "run by uid " << runner << " in a folder of mode " << std::oct << folderMode);
        const Folders f = newFolders();
        const auto cleanUp = qScopeGuard([&] {
            QDir(f.shared).removeRecursively();
            QDir(f.home).removeRecursively();
        });
        const QStringList commands = readmeModeCommands(f.shared);
        ASSERT_FALSE(commands.isEmpty()) << "no mend of the modes in README.md";
        std::vector<testsupport::AccountFile> own;
        for (const mode_t mode : {mode_t(0400), mode_t(0600), mode_t(0644)}) {
            own.push_back(testsupport::MakeAccountFile(f.home + QStringLiteral("/notes%1.txt").arg(mode, 0, 8), Ben,
                                                       Group, mode));
            testsupport::PlaceLink(f.shared + QStringLiteral("/link%1").arg(mode, 0, 8), own.back().path, Carl, Group);
        }
        testsupport::PlaceLink(f.shared + QStringLiteral("/home"), f.home, Carl, Group);
        testsupport::PlaceLink(f.shared + QStringLiteral("/dangling"), f.home + QStringLiteral("/made"), Carl, Group);
        own.push_back(testsupport::MakeAccountFile(f.home + QStringLiteral("/archive.zip"), Ben, Group, 0600));
        testsupport::PlaceLink(f.shared + QStringLiteral("/Quorvel.db.lock"), own.back().path, Carl, Group);
        const QByteArray pipe = QFile::encodeName(f.shared + QStringLiteral("/pipe"));
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        ASSERT_EQ(::chown(pipe.constData(), Carl, Group), 0);
        const QString carls = f.shared + QStringLiteral("/carls");
        ASSERT_EQ(::mkdir(QFile::encodeName(carls).constData(), 0755), 0);
        testsupport::PlaceLink(carls + QStringLiteral("/held"), own.front().path, Carl, Group);
        ASSERT_EQ(::chown(QFile::encodeName(carls).constData(), Carl, Group), 0);
        const testsupport::AccountFile database =
            testsupport::MakeAccountFile(f.shared + QStringLiteral("/Quorvel.db"), Ben, Group, 0600);
        ASSERT_EQ(::chmod(QFile::encodeName(f.shared).constData(), folderMode), 0);

        for (const QString& command : commands) {
            SCOPED_TRACE(command.toStdString());
            testsupport::Desk mend(
                [&](const testsupport::Desk::Line& line) {
                    const int status = std::system(QFile::encodeName(command).constData());
                    line.say(status == -1 ? 'x' : 'd');
                },
                runner, Group, 002);
            EXPECT_EQ(mend.answer(), 'd');
        }
        for (const testsupport::AccountFile& file : own)
            EXPECT_TRUE(file.AsItWas());
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(f.home).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "ben's folder";
        EXPECT_FALSE(QFileInfo::exists(f.home + QStringLiteral("/made")));
        ASSERT_EQ(::stat(QFile::encodeName(f.shared).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, folderMode) << "the shared folder";
        ASSERT_EQ(::stat(QFile::encodeName(database.path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u) << "ben's file of the folder";
    }
}

// A run's working folder goes with the run, also from a shared folder the
// account may enter and write but not list (2730): it is removed through the
// folder it holds open, the shared folder only looked up.
TEST(SharedFolderLinks, AWorkingFolderGoesWithItsRunAlsoWhereTheFolderCannotBeListed)
{
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    for (const mode_t mode : {mode_t(02770), mode_t(02730)}) {
        SCOPED_TRACE(testing::Message() << "folder mode " << std::oct << mode);
        const Folders f = newFolders();
        const auto cleanUp = qScopeGuard([&] {
            QDir(f.shared).removeRecursively();
            QDir(f.home).removeRecursively();
        });
        ASSERT_EQ(::chmod(QFile::encodeName(f.shared).constData(), mode), 0);
        testsupport::Desk ben(
            [&](const testsupport::Desk::Line& line) {
                {
                    const zx::WorkFolder work(f.shared + QStringLiteral("/.QuorvelBackup-"));
                    line.say(work.isValid() ? 'v' : 'i');
                }
                line.say('e');
            },
            Ben, Group, 002);
        EXPECT_EQ(ben.answer(), 'v');
        EXPECT_EQ(ben.answer(), 'e');
        ben.end();
        EXPECT_EQ(QDir(f.shared).entryList({QStringLiteral(".QuorvelBackup-*")}, QDir::AllEntries | QDir::Hidden).join(' ').toStdString(),
                  "");
    }
}
