/*
 * Exercises the choice and first-time setup of the database folder, and the save-changes question,
 * against real files in temporary folders. The fixture points the settings and data folders at new
 * directories through environment variables, puts a small blank.db in a program folder and
 * installs a scripted prompter. A test then stores a "Database Location" or leaves it out, calls
 * folder(), and compares the returned path with what is on disk, in the settings, in LastError()
 * and in the prompter's list of questions. The marker text inside each SQLite file tells a copy of
 * blank.db from a database that was there before.
 */
#include "AppsCommon.h"

#include "Prompter.h"
#include "RegistrySettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kKey = QStringLiteral("Software\\Zentorix\\Quorvel");

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as an empty array, just like an empty file, so equal
    // bytes alone do not prove that a file exists; the first test checks the marker as well.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tiny SQLite file standing in for the shipped empty database.
void makeSqlite(const QString& path, const QString& marker)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        // A failed ASSERT returns from this helper only, which is why the helper is void; the test
        // that called it goes on.
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Marker (mrkText TEXT)")));
        q.prepare(QStringLiteral("INSERT INTO Marker VALUES (?)"));
        q.addBindValue(marker);
        ASSERT_TRUE(q.exec());
    }
    // The inner block has ended by now, so no QSqlDatabase or QSqlQuery still uses the connection;
    // Qt requires that before a connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

QString markerOf(const QString& path)
{
    QString marker;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(path);
        // SQLite would otherwise create a missing file on opening, and looking for a marker would
        // change the folder under test. A missing file, table or row gives an empty marker.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT mrkText FROM Marker"), db);
            if (q.next())
                marker = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
    return marker;
}

QString setting(const QString& name)
{
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, kKey);
    return reg.GetValue(name, QString()).toString();
}

void setSetting(const QString& name, const QString& value)
{
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, kKey);
    reg.SetValue(name, value, RegistrySettings::TextValue);
}

// Each test on a fresh machine: its own settings and data folders, a program
// folder holding a stand-in blank.db, and a prompter that answers.
class AppsCommonTest : public ::testing::Test {
protected:
    // The environment and the prompter belong to the whole process, so the old values are kept
    // first and TearDown puts them back for the next test.
    void SetUp() override
    {
        m_oldConfig = qgetenv("QUORVEL_CONFIG_DIR");
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("QUORVEL_CONFIG_DIR", testsupport::NewTempDir(QStringLiteral("config")).toUtf8());
        m_dataHome = testsupport::NewTempDir(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", m_dataHome.toUtf8());
        m_program = testsupport::NewTempDir(QStringLiteral("program"));
        makeSqlite(m_program + "/blank.db", QStringLiteral("blank"));
        m_prompter = std::make_shared<zx::ScriptedPrompter>();
        m_oldPrompter = zx::SetPrompter(m_prompter);
        m_apps.SetApplicationName(QStringLiteral("Quorvel"));
    }
    void TearDown() override
    {
        zx::SetPrompter(m_oldPrompter);
        qputenv("QUORVEL_CONFIG_DIR", m_oldConfig);
        qputenv("XDG_DATA_HOME", m_oldData);
    }

    QString folder(bool multiUser = false)
    {
        // Only multiUser varies between calls. The tests expect Quorvel.db to be made from
        // blank.db; the folder listings hold that name alone, so Defs.db must not appear.
        return m_apps.GetDatabaseFolder(multiUser, m_program, QStringLiteral("Quorvel.db"), QStringLiteral("Defs.db"));
    }

    AppsCommon m_apps;
    QString m_dataHome;
    QString m_program;
    // Shared with the code under test: the fixture keeps its own pointer to script the answers and
    // to read the questions afterwards.
    std::shared_ptr<zx::ScriptedPrompter> m_prompter;

private:
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    std::shared_ptr<zx::Prompter> m_oldPrompter;
};

}  // namespace

TEST_F(AppsCommonTest, FreshMachineGetsAFolderWithAnEmptyDatabase)
{
    const QString expected = m_dataHome + "/Quorvel";
    // Without this check, the test could pass on a folder that was there already and prove nothing
    // about creating it.
    ASSERT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(folder(), expected);
    EXPECT_EQ(readFile(expected + "/Quorvel.db"), readFile(m_program + "/blank.db"));
    EXPECT_EQ(markerOf(expected + "/Quorvel.db"), "blank");
    EXPECT_TRUE(QFileInfo(expected + "/Quorvel.db").isWritable());
    // Hidden files are listed too, so a leftover temporary copy with a leading dot would also show
    // up.
    EXPECT_EQ(QDir(expected).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorvel.db"}) << "no temporary copy left";
    EXPECT_EQ(setting("Database Location"), expected) << "recorded for the backup program";
    EXPECT_TRUE(m_prompter->asked.isEmpty());

    // The next start finds the database in use and leaves it alone.
    QFile::remove(expected + "/Quorvel.db");
    // A different marker makes the second call telling: if it copied blank.db again, the marker
    // would read "blank".
    makeSqlite(expected + "/Quorvel.db", QStringLiteral("in use"));
    EXPECT_EQ(folder(), expected);
    EXPECT_EQ(markerOf(expected + "/Quorvel.db"), "in use");
}

TEST_F(AppsCommonTest, HonoursDatabaseLocation)
{
    const QString shared = testsupport::NewTempDir(QStringLiteral("shared"));
    makeSqlite(shared + "/Quorvel.db", QStringLiteral("shop"));
    // A trailing slash, a trailing backslash and blanks around the path must all lead to the same
    // plain path, while the stored text keeps its spelling.
    for (const QString& stored : {shared, shared + "/", shared + "\\", "  " + shared + "  "}) {
        SCOPED_TRACE(stored.toStdString());
        setSetting("Database Location", stored);
        EXPECT_EQ(folder(true), shared);
        EXPECT_EQ(markerOf(shared + "/Quorvel.db"), "shop");
        EXPECT_EQ(setting("Database Location"), stored) << "the user's setting is not rewritten";
    }
    // Has to come before the last case below, which does create this default folder.
    EXPECT_FALSE(QFileInfo::exists(m_dataHome + "/Quorvel"));

    // A configured folder without a database yet is set up like a first run.
    const QString empty = testsupport::NewTempDir(QStringLiteral("empty"));
    setSetting("Database Location", empty);
    EXPECT_EQ(folder(true), empty);
    EXPECT_EQ(markerOf(empty + "/Quorvel.db"), "blank");

    // Single user: a configured folder that is missing is made.
    const QString fresh = testsupport::NewTempDir(QStringLiteral("single")) + "/My Data/Quorvel";
    // Two levels are missing here, "My Data" and "Quorvel" under it, so creating just the last one
    // would not be enough.
    setSetting("Database Location", fresh);
    EXPECT_EQ(folder(false), fresh);
    EXPECT_EQ(markerOf(fresh + "/Quorvel.db"), "blank");

    // A setting that is only a separator counts as none.
    setSetting("Database Location", "\\");
    EXPECT_EQ(folder(), m_dataHome + "/Quorvel");
    EXPECT_TRUE(m_prompter->asked.isEmpty());
}

TEST_F(AppsCommonTest, NewDatabaseTakesTheUsersFilePermissions)
{
    // Desks sharing a folder through a group run with a umask that lets the group
    // write; the database the first of them makes must let the others write too,
    // whatever the installed empty database allows.
    ASSERT_TRUE(QFile::setPermissions(m_program + "/blank.db", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // New files start from 0666 and lose the umask's bits: 0666 without 002 is 0664, without 022
    // it is 0644, without 077 it is 0600. Keeping the read-only mode of blank.db, 0444, would fail
    // all three cases.
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{002, 0664}, {022, 0644}, {077, 0600}};
    for (const auto& c : cases) {
        // The trace prints the umask in decimal: 022 shows as 18 and 077 as 63.
        SCOPED_TRACE(c.umask);
        const QString shared = testsupport::NewTempDir(QStringLiteral("shared"));
        setSetting("Database Location", shared);
        // The umask holds for the whole process, so it is put back straight after the call, before
        // the ASSERT below can leave the test.
        const mode_t old = ::umask(c.umask);
        const QString got = folder(true);
        ::umask(old);
        ASSERT_EQ(got, shared);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(shared + "/Quorvel.db").constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(st.st_mode & 0777, c.expected);
        EXPECT_EQ(markerOf(shared + "/Quorvel.db"), "blank");
        EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorvel.db"}) << "no temporary copy left";
    }
}

TEST_F(AppsCommonTest, SharedFolderOutOfReachIsNotCreated)
{
    // Stands for a mount point with nothing mounted: the temporary folder exists, "share/Quorvel"
    // below it does not. Creating it would start a new empty database on the local disk, so
    // multi-user mode must report the path instead, where single-user mode makes the folder.
    const QString unmounted = testsupport::NewTempDir(QStringLiteral("mnt")) + "/share/Quorvel";
    setSetting("Database Location", unmounted);
    EXPECT_TRUE(folder(true).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(unmounted));
    EXPECT_TRUE(m_apps.LastError().contains(unmounted)) << m_apps.LastError().toStdString();
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(m_prompter->asked.size(), 1);
    EXPECT_EQ(m_prompter->asked[0].text, m_apps.LastError());
}

TEST_F(AppsCommonTest, MissingBlankDatabaseGivesNoFolderAndSaysWhy)
{
    QFile::remove(m_program + "/blank.db");
    EXPECT_TRUE(folder().isEmpty());
    const QString reason = m_apps.LastError();
    EXPECT_TRUE(reason.contains(m_program + "/blank.db")) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dataHome + "/Quorvel/Quorvel.db"));
    EXPECT_TRUE(setting("Database Location").isEmpty()) << "nothing recorded for a folder without a database";
    ASSERT_EQ(m_prompter->asked.size(), 1);
    EXPECT_EQ(m_prompter->asked[0].text, reason);
    EXPECT_EQ(m_prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Critical);
    EXPECT_EQ(m_prompter->asked[0].title, "Quorvel");

    // Once the program is whole again, the next start works and the reason is gone.
    makeSqlite(m_program + "/blank.db", QStringLiteral("blank"));
    // The same m_apps object is used again, so this also shows that an earlier failure does not
    // stick: a successful call empties LastError().
    EXPECT_EQ(folder(), m_dataHome + "/Quorvel");
    EXPECT_TRUE(m_apps.LastError().isEmpty());
}

TEST_F(AppsCommonTest, PromptSaveChangesAsksAndAnswers)
{
    // Mode 2 asks about a new object and mode 3 about changes to an existing one; with an empty
    // object name the question names none. The three answers differ so that a fixed return value
    // could not pass.
    struct Case {
        int editMode;
        QString object;
        int answer;
        QString text;
    };
    const Case cases[] = {
        {2, "Customer", zx::mb::Yes, "Do you want to save the new Customer?"},
        {3, "Pet", zx::mb::No, "Do you want to save the changes to this Pet?"},
        {3, "", zx::mb::Cancel, "Do you want to save your changes?"},
    };
    m_apps.SetApplicationName(QStringLiteral("Quorvel"));
    for (const Case& c : cases) {
        // One prompter serves every turn of the loop, so its answers and its list of questions
        // start afresh; the size check below then counts this case alone.
        m_prompter->answers = {c.answer};
        m_prompter->asked.clear();
        EXPECT_EQ(m_apps.PromptSaveChanges(c.editMode, c.object), c.answer);
        ASSERT_EQ(m_prompter->asked.size(), 1);
        EXPECT_EQ(m_prompter->asked[0].text, c.text);
        EXPECT_EQ(m_prompter->asked[0].style, zx::mb::YesNoCancel | zx::mb::Question);
        EXPECT_EQ(m_prompter->asked[0].title, "Quorvel");
    }
}
