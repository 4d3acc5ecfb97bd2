/*
 * Gives each test its own database folder and runs the real window against it with no user
 * present. SetUp swaps process-wide state (the handler for the program's end, the prompter, the
 * default locale and the clock) and TearDown puts it back, so neither leaks into the next test.
 * open() builds a window, hands its status label to the prompter and runs the load step. Tests
 * then click widgets, read the recorded prompts, and look at the data through sql(), which uses a
 * connection apart from the window's.
 */
#pragma once
// The backup program on a real database folder: a copy of blank.db as Quorvel.db,
// "Database Location" pointing at it, a fixed clock, and a prompter that answers
// from a script and notes what the status label showed at each message.
#include "Clock.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RegistrySettings.h"
#include "TestSupport.h"
#include "frmBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace backuptest {

class Prompter : public zx::ScriptedPrompter {
public:
    int Message(const QString& text, int style, const QString& title) override
    {
        // Noted before the scripted answer returns, one entry for each message. A hidden or
        // missing label gives an empty string. isVisibleTo is asked because it holds even while
        // the window itself is not on screen.
        statusAtMessage << (status && status->isVisibleTo(status->window()) ? status->text() : QString());
        return ScriptedPrompter::Message(text, style, title);
    }
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        folders << folder;
        return ScriptedPrompter::OpenFile(caption, folder, filter);
    }
    QString ChooseFolder(const QString& caption, const QString& folder) override
    {
        folders << folder;
        return ScriptedPrompter::ChooseFolder(caption, folder);
    }
    QStringList messages() const
    {
        QStringList out;
        // asked holds the file and folder dialogs too, so they are filtered out by kind.
        for (const Asked& a : asked)
            if (a.kind == QLatin1String("message"))
                out << a.text;
        return out;
    }

    // Borrowed from the window, not owned; open() sets it anew for each window.
    QLabel* status = nullptr;
    QStringList statusAtMessage;
    QStringList folders;
};

// A file that cannot be opened gives an empty array, which no real digest (32 bytes) equals.
inline QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class BackupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // From here the program's end arrives as a zx::ProgramExited exception instead of stopping
        // the test run.
        zx::ThrowOnEndProgram();
        prompter = std::make_shared<Prompter>();
        zx::SetPrompter(prompter);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        zx::Clock::SetFixed(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5)));
        root = testsupport::NewTempDir();
        dbFolder = root + QStringLiteral("/data/");
        ASSERT_TRUE(QDir().mkpath(dbFolder + QStringLiteral("AutoBackup")));
        live = dbFolder + QStringLiteral("Quorvel.db");
        ASSERT_TRUE(QFile::copy(testsupport::BinDir() + QStringLiteral("/blank.db"), live));
        // QFile::copy carries the source's permissions over, so a write-protected blank.db would
        // give a copy that tests cannot change.
        QFile::setPermissions(live, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        setLocation(dbFolder);
    }

    void TearDown() override
    {
        // The window goes first, while the prompter and clock it was built with are still in
        // place.
        window.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("BackupTest"));
        zx::Clock::Release();
        zx::SetPrompter(nullptr);
        zx::SetEndProgramHandler(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    // A null value is stored as empty text; it does not remove the entry.
    static void setLocation(const QVariant& value)
    {
        RegistrySettings reg;
        reg.OpenKey(RegistrySettings::MachineRoot, QStringLiteral("Software\\Zentorix\\Quorvel"));
        reg.SetValue(QStringLiteral("Database Location"), value.toString());
    }

    // The window after its load step.
    frmBackup& open()
    {
        window = std::make_unique<frmBackup>();
        // Set before the load step, so messages shown while loading are recorded with their status
        // as well. If loading throws, the window stays in place for the test to inspect.
        prompter->status = window->lblStatus;
        window->Form_Load();
        return *window;
    }

    // A statement on a connection of the test's own, closed again afterwards.
    QVariant sql(const QString& statement, const QVariantList& values = {}, const QString& file = QString())
    {
        QVariant result;
        {
            // The inner scope destroys the query and the handle before removeDatabase, which Qt
            // requires to drop a connection cleanly.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("BackupTest"));
            db.setDatabaseName(file.isEmpty() ? live : file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.prepare(statement));
            for (const QVariant& v : values)
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            // Just the first column of the first row comes back; a statement without rows gives an
            // invalid QVariant.
            if (q.next())
                result = q.value(0);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("BackupTest"));
        return result;
    }

    qint64 customers(const QString& file = QString())
    {
        return sql(QStringLiteral("SELECT COUNT(*) FROM Customer"), {}, file).toLongLong();
    }

    // What a folder holds, but the presence lock file that stays beside the
    // database by design (DbPresence.h).
    QStringList files(const QString& folder) const
    {
        // Hidden entries and subfolders count too, so leftovers show up; sorting by name lets
        // tests compare whole lists.
        QStringList out = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        out.removeAll(QStringLiteral("Quorvel.db.lock"));
        return out;
    }

    QString res(qint32 id) const { return frmBackup::Res(id); }

    std::shared_ptr<Prompter> prompter;
    std::unique_ptr<frmBackup> window;
    QString root;
    QString dbFolder;
    QString live;
};

}  // namespace backuptest
