// Backups and restores on real archives and a real database.
#include "AppDbSql.h"
#include "BackupTestSupport.h"
#include "DbPresence.h"
#include "DeskRule.h"
#include "DbSnapshot.h"
#include "cmnDbExecute.h"
#include "ZipArchive.h"
#include "DeskAccount.h"
#include "basBackup.h"
#include "Database.h"
#include "OldDatabase.h"
#include "SchemaTools.h"
#include "ZXDatabaseHooks.h"
#include "frmProgress.h"
#include "frmUpgradeContactMeth.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <zip.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <chrono>
#include <functional>
#include <thread>
#include <grp.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

using backuptest::BackupFixture;
using backuptest::fileHash;

namespace {

const QString Comment = QStringLiteral("Friday, March 14, 2025 9:30 AM");

class BackupRun : public BackupFixture {
protected:
    // Backs up into folder with the folder location; returns the archive.
    QString backUpTo(frmBackup& w, const QString& folder)
    {
        QDir().mkpath(folder);
        w.optType[0]->click();
        w.optLocation[1]->click();
        prompter->paths = {folder};
        w.cmdHarddriveChoose->click();
        prompter->asked.clear();
        prompter->statusAtMessage.clear();
        w.cmdDo->click();
        return folder;
    }

    // Restores from archive with the folder location, answering the questions with answers.
    void restoreFrom(frmBackup& w, const QString& archive, QList<int> answers = {zx::mb::Yes}, int location = 1)
    {
        w.optType[1]->click();
        w.optLocation[location]->click();
        prompter->paths = {archive};
        w.cmdHarddriveChoose->click();
        prompter->asked.clear();
        prompter->statusAtMessage.clear();
        prompter->answers = answers;
        w.cmdDo->click();
    }

    // Once desk has ended (killed, or told to quit), the open window restores
    // archive; the safety copy that restore keeps is removed for the next case.
    void restoresOnceDeskHasEnded(QProcess& desk, const QString& archive, bool killed = false)
    {
        if (killed) {
            desk.kill();
        } else {
            desk.write("\n");
            desk.closeWriteChannel();
        }
        ASSERT_TRUE(desk.waitForFinished(30000));
        restoreFrom(*window, archive);
        EXPECT_EQ(prompter->messages().value(1), res(5005));
        window.reset();
        for (const QString& name : QDir(dbFolder).entryList({QStringLiteral("Quorvel_B4Restored_*")}))
            QFile::remove(dbFolder + name);
    }

    // A database copy with the given change, as a backup would hold it.
    QString snapshot(const QString& change = QString())
    {
        const QString copy = root + QStringLiteral("/work/Quorvel_250101_0800.db");
        QDir().mkpath(root + QStringLiteral("/work"));
        QFile::remove(copy);
        cmnDbExecute::SnapshotDatabase(live, copy, QStringLiteral("test"));
        if (!change.isEmpty())
            sql(change, {}, copy);
        return copy;
    }

    // An archive written with libzip itself, so that it may hold what ours never writes.
    QString rawArchive(const QString& name, const QList<QPair<QString, QByteArray>>& members, const QString& comment)
    {
        const QString path = root + QStringLiteral("/archives/") + name;
        QDir().mkpath(root + QStringLiteral("/archives"));
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(za, nullptr);
        QList<QByteArray> keep;
        for (const auto& m : members) {
            keep << m.second;
            zip_source_t* src = zip_source_buffer(za, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
            EXPECT_GE(zip_file_add(za, m.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
        }
        if (!comment.isEmpty())
            zip_set_archive_comment(za, comment.toUtf8().constData(), zip_uint16_t(comment.toUtf8().size()));
        EXPECT_EQ(zip_close(za), 0);
        return path;
    }

    // Whether another desk, waiting for no lock, reads the database and takes
    // its write lock just now; with save, also commits a change.
    bool anotherDeskAtOnce(bool save)
    {
        return testsupport::AnotherDeskAtOnce(
            live, QStringLiteral("SELECT COUNT(*) FROM Customer"),
            save ? QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Saved', 'AtOnce')") : QString());
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

}  // namespace

TEST_F(BackupRun, ABackupIsAVerifiedDatedArchiveAndIsRecorded)
{
    sql(QStringLiteral("INSERT INTO Alert (altTypeSid, altMethodSid, altStatusSid) VALUES (4, 4, 1)"));
    sql(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Ann', 'O''Hara')"));
    frmBackup& w = open();
    const QString usb = backUpTo(w, root + QStringLiteral("/usb"));

    EXPECT_EQ(prompter->messages(), QStringList{res(5001)});
    EXPECT_EQ(prompter->statusAtMessage, QStringList{QStringLiteral("Complete!")});
    EXPECT_FALSE(w.lblStatus->isVisibleTo(&w));
    EXPECT_FALSE(w.pbStatus->isVisibleTo(&w));
    ASSERT_EQ(files(usb), QStringList{QStringLiteral("Quorvel_250314_0930.zip")});
    // Nothing of the run stays beside the database.
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));

    ZipArchive zip;
    zip.OpenArchive(usb + QStringLiteral("/Quorvel_250314_0930.zip"));
    EXPECT_EQ(zip.GetComment(), Comment);
    const auto entries = zip.Entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("Quorvel_250314_0930.db"));
    zip.SetExtractFolder(root + QStringLiteral("/out"));
    zip.ExtractFiles();
    zip.CloseArchive();
    EXPECT_EQ(customers(root + QStringLiteral("/out/Quorvel_250314_0930.db")), 1);

    EXPECT_EQ(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).toString(), QStringLiteral("2025-03-14 09:30:05"));
    EXPECT_EQ(sql(QStringLiteral("SELECT sopBackupPath FROM SystemOptions")).toString(), usb + QLatin1Char('/'));
    EXPECT_EQ(sql(QStringLiteral("SELECT altStatusSid FROM Alert WHERE altTypeSid = 4")).toInt(), 2);

    // A second backup in the same minute keeps the first.
    const QByteArray first = fileHash(usb + QStringLiteral("/Quorvel_250314_0930.zip"));
    backUpTo(w, usb);
    EXPECT_EQ(prompter->messages(), QStringList{res(5001)});
    EXPECT_EQ(files(usb), (QStringList{QStringLiteral("Quorvel_250314_0930.zip"), QStringLiteral("Quorvel_250314_0930_2.zip")}));
    EXPECT_EQ(fileHash(usb + QStringLiteral("/Quorvel_250314_0930.zip")), first);
    ZipArchive second;
    second.OpenArchive(usb + QStringLiteral("/Quorvel_250314_0930_2.zip"));
    EXPECT_EQ(second.Entries().value(0).name, QStringLiteral("Quorvel_250314_0930_2.db"));
}

TEST_F(BackupRun, ABackupWithoutAFolderOrToAMissingOneWritesNothing)
{
    frmBackup& w = open();
    w.optLocation[1]->click();
    w.cmdDo->click();
    EXPECT_EQ(prompter->messages(), QStringList{res(5003)});

    w.lblHarddrive->setText(root + QStringLiteral("/gone"));
    prompter->asked.clear();
    w.cmdDo->click();
    EXPECT_EQ(prompter->messages(), QStringList{res(5009)});
    EXPECT_TRUE(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).isNull());
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));
}

// A backup to a disk that fills on the way says so plainly, leaves nothing on
// that disk, stamps no backup and leaves the database as it was.
TEST_F(BackupRun, ABackupToAFullDiskSaysSoAndLeavesNothingBehind)
{
    const QString disk = root + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(disk));
    // A disk of 8 KiB, which the archive of even an empty database outgrows.
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(disk)};

    frmBackup& w = open();
    const QByteArray before = fileHash(live);
    backUpTo(w, disk);
    EXPECT_EQ(prompter->messages(), QStringList{res(5009) + QStringLiteral("\n\n") + res(5011)});
    EXPECT_EQ(prompter->asked.value(0).style, zx::mb::OKOnly | zx::mb::Exclamation);
    EXPECT_EQ(prompter->asked.value(0).title, QStringLiteral("Quorvel Backup/Restore"));
    EXPECT_TRUE(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));
    EXPECT_TRUE(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).isNull());
    EXPECT_EQ(fileHash(live), before);
}

TEST_F(BackupRun, ABackupWhileAWriterHoldsTheDatabaseSays5013)
{
    frmBackup& w = open();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Holder"));
        other.setDatabaseName(live);
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        backUpTo(w, root + QStringLiteral("/usb"));
        other.rollback();
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Holder"));
    EXPECT_EQ(prompter->messages(), QStringList{res(5013)});
    EXPECT_TRUE(files(root + QStringLiteral("/usb")).isEmpty());
    EXPECT_TRUE(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).isNull());
}

// Another program (another account's desk, a script) reading in one
// transaction for longer than any wait for locks while the program starts and
// backs up: the window waiting for a choice holds no lock, the backup whose
// record cannot be committed says 5013 and keeps none either, and once the
// reader has ended every desk reads and writes at once and the next backup is
// recorded.
TEST_F(BackupRun, AStartAndABackupWhileAnotherProgramReadsKeepNoLock)
{
    testsupport::ReadLockHolder reader(live);
    ASSERT_TRUE(reader.held());
    frmBackup& w = open();
    EXPECT_TRUE(prompter->messages().isEmpty()) << prompter->messages().join('|').toStdString();
    EXPECT_TRUE(anotherDeskAtOnce(false)) << "the window waiting for a choice holds a lock";

    const QString usb = backUpTo(w, root + QStringLiteral("/usb"));
    EXPECT_EQ(prompter->messages(), QStringList{res(5013)});
    EXPECT_TRUE(anotherDeskAtOnce(false)) << "the failed record holds a lock";
    reader.release();
    EXPECT_TRUE(anotherDeskAtOnce(true));
    EXPECT_TRUE(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).isNull());

    backUpTo(w, usb);
    EXPECT_EQ(prompter->messages(), QStringList{res(5001)});
    EXPECT_EQ(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).toString(), QStringLiteral("2025-03-14 09:30:05"));
    EXPECT_TRUE(anotherDeskAtOnce(true));
    EXPECT_EQ(customers(), 2);
}

TEST_F(BackupRun, ARoundTripBringsTheBackedUpDataBackAndKeepsASafetyCopy)
{
    frmBackup& w = open();
    const QString usb = backUpTo(w, root + QStringLiteral("/usb"));
    const QString archive = usb + QStringLiteral("/Quorvel_250314_0930.zip");
    sql(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Added', 'Later')"));
    ASSERT_EQ(customers(), 1);

    // No: nothing changes.
    const QByteArray before = fileHash(live);
    restoreFrom(w, archive, {zx::mb::No});
    EXPECT_EQ(fileHash(live), before);

    restoreFrom(w, archive);
    ASSERT_EQ(prompter->asked.size(), 2);
    EXPECT_EQ(prompter->asked[0].text,
              QStringLiteral("WARNING!  This will overwrite your current Quorvel database with a backup of the database from %1."
                             "  Please ensure all users have quit out of Quorvel first.\n\nAre you sure you wish to do this?")
                  .arg(Comment));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::YesNo | zx::mb::Exclamation);
    EXPECT_EQ(prompter->asked[1].text, res(5005));
    EXPECT_EQ(prompter->statusAtMessage.value(1), QStringLiteral("Complete!"));
    EXPECT_EQ(customers(), 0);
    const QString safety = dbFolder + QStringLiteral("Quorvel_B4Restored_250314_0930.db");
    EXPECT_EQ(customers(safety), 1);
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db"),
                                            QStringLiteral("Quorvel_B4Restored_250314_0930.db")}));

    // Every restore keeps its own safety copy; the archive with a numbered suffix restores too.
    const QByteArray firstSafety = fileHash(safety);
    sql(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Second', 'Change')"));
    backUpTo(w, usb);
    sql(QStringLiteral("DELETE FROM Customer"));
    restoreFrom(w, usb + QStringLiteral("/Quorvel_250314_0930_2.zip"));
    EXPECT_EQ(prompter->messages().value(1), res(5005));
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(fileHash(safety), firstSafety);
    EXPECT_EQ(customers(dbFolder + QStringLiteral("Quorvel_B4Restored_250314_0930_2.db")), 0);

    // The restored file is sound, and no journal is left behind.
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(QFile::exists(live + QStringLiteral("-journal")));
}

TEST_F(BackupRun, RefusedArchivesLeaveTheDatabaseAsItWas)
{
    const QByteArray good = bytes(snapshot());
    const QByteArray newer = bytes(snapshot(QStringLiteral("UPDATE SystemOptions SET sopDbVersion = '9.99'")));
    const QByteArray noConfig = bytes(snapshot(QStringLiteral("DELETE FROM SystemOptions")));
    QByteArray damaged = good;
    damaged.replace(4096, 4096, QByteArray(4096, '\x5a'));
    const QString member = QStringLiteral("Quorvel_250101_0800.db");
    struct Case {
        const char* what;
        QString archive;
        QStringList messages;
    };
    const QString truncated = rawArchive(QStringLiteral("truncated.zip"), {{member, good}}, Comment);
    {
        QByteArray b = bytes(truncated);
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b.left(b.size() / 2));
    }
    // Two members given one name, as no zip tool writes them.
    const QString duplicate = rawArchive(QStringLiteral("m.zip"), {{member, good}, {QStringLiteral("Quorvel_250101_0801.db"), good}}, Comment);
    {
        QByteArray b = bytes(duplicate);
        b.replace(QByteArrayLiteral("Quorvel_250101_0801.db"), member.toUtf8());
        QFile f(duplicate);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    const QString notValid = res(5006);
    const QString confirm = QStringLiteral("WARNING!");
    const QList<Case> cases = {
        {"no comment", rawArchive(QStringLiteral("a.zip"), {{member, good}}, QString()), {notValid}},
        {"a member outside the folder", rawArchive(QStringLiteral("b.zip"), {{QStringLiteral("../") + member, good}}, Comment), {confirm, notValid}},
        {"the live database's name", rawArchive(QStringLiteral("c.zip"), {{QStringLiteral("Quorvel.db"), good}}, Comment), {confirm, notValid}},
        {"a member in a folder", rawArchive(QStringLiteral("d.zip"), {{QStringLiteral("x/") + member, good}}, Comment), {confirm, notValid}},
        {"two members", rawArchive(QStringLiteral("e.zip"), {{member, good}, {QStringLiteral("Quorvel_250101_0801.db"), good}}, Comment), {confirm, notValid}},
        {"not a database", rawArchive(QStringLiteral("f.zip"), {{member, QByteArray("just text\n").repeated(500)}}, Comment), {confirm, notValid}},
        {"a damaged database", rawArchive(QStringLiteral("g.zip"), {{member, damaged}}, Comment), {confirm, notValid}},
        {"no configuration", rawArchive(QStringLiteral("h.zip"), {{member, noConfig}}, Comment), {confirm, notValid}},
        {"a newer version", rawArchive(QStringLiteral("i.zip"), {{member, newer}}, Comment),
         {confirm, QStringLiteral("This backup was made by a newer version of Quorvel (database version 9.99) and cannot be restored by this version (2.71).")}},
        {"a member named with a final line feed", rawArchive(QStringLiteral("k.zip"), {{member + QLatin1Char('\n'), good}}, Comment), {confirm, notValid}},
        {"a member larger than its header says", rawArchive(QStringLiteral("l.zip"), {{member, good + QByteArray(8 << 20, '\0')}}, Comment), {confirm, notValid}},
        {"two members of one name", duplicate, {notValid}},
        {"a truncated archive", truncated, {notValid}},
        {"not an archive", rawArchive(QStringLiteral("j.zip"), {}, QString()), {notValid}},
    };
    // The last one: a file that is no zip at all.
    {
        QFile f(cases.last().archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("PK but not really");
    }
    frmBackup& w = open();
    const QByteArray before = fileHash(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restoreFrom(w, c.archive);
        const QStringList shown = prompter->messages();
        ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.messages[i])) << shown[i].toStdString();
        EXPECT_EQ(prompter->asked.last().style, zx::mb::OKOnly | zx::mb::Exclamation);
        EXPECT_EQ(fileHash(live), before);
        EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/") + member));
    }
}

// A backup of a database from before the version column restores, and the
// program's upgrade then brings it up to date with every row kept.
TEST_F(BackupRun, ABackupFromBeforeTheVersionColumnRestoresAndThenUpgrades)
{
    const QString bin = testsupport::BinDir();
    const fixtures::History history = fixtures::DefinitionsHistory(bin + QStringLiteral("/Defs.db"));
    const QString member = QStringLiteral("Quorvel_250101_0800.db");
    const QString old = root + QStringLiteral("/work/") + member;
    QDir().mkpath(root + QStringLiteral("/work"));
    fixtures::MakeOldDatabase(bin + QStringLiteral("/blank.db"), old, history, QStringLiteral("1.00"));
    const QStringList names{QString::fromUtf8("\u00c5gren"), QStringLiteral("O'Brien"), QString::fromUtf8("M\u00fcller")};
    {
        zxschema::Connection c(old);
        ASSERT_FALSE(zxschema::HasColumn(c.db(), QStringLiteral("SystemOptions"), QStringLiteral("sopDbVersion")));
        for (const QString& name : names)
            fixtures::Insert(c.db(), QStringLiteral("Customer"), {{"cstFName", "Pat"}, {"cstLName", name}});
    }
    const QString archive = rawArchive(QStringLiteral("old.zip"), {{member, bytes(old)}}, Comment);

    frmBackup& w = open();
    restoreFrom(w, archive);
    EXPECT_EQ(prompter->messages().value(1), res(5005)) << prompter->messages().join(QLatin1Char('|')).toStdString();
    window.reset();
    prompter->status = nullptr;
    const auto lastNames = [&] {
        QStringList out;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Names"));
        db.setDatabaseName(live);
        db.open();
        QSqlQuery q(QStringLiteral("SELECT cstLName FROM Customer ORDER BY cstId"), db);
        while (q.next())
            out << q.value(0).toString();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("Names"));
        return out;
    };
    EXPECT_EQ(lastNames(), names);

    const auto previous = zxdatabase::SetWindowHook([](QWidget* w, const QString& event) {
        if (auto* progress = qobject_cast<frmProgress*>(w); progress && event == QLatin1String("WaitOK"))
            progress->cmdOK->click();
        if (auto* contact = qobject_cast<frmUpgradeContactMeth*>(w))
            contact->cmdOK->click();
    });
    const auto previousPause = zxdatabase::SetPauseHook([](qint32) {});
    zx::Recordset fields = fixtures::FieldAdditionsAfter(history, QStringLiteral("1.00"));
    zx::Recordset tables = fixtures::TableAdditionsAfter(history, QStringLiteral("1.00"));
    Database database;
    const bool upgraded =
        database.UpdateDatabaseVersion(live, QString(), bin + QStringLiteral("/blank.db"), fields, tables, QStringLiteral("1.00"));
    zxdatabase::SetPauseHook(previousPause);
    zxdatabase::SetWindowHook(previous);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(lastNames(), names);
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// The restore warning names the backup's moment with its date and its time in
// one locale: the locale's long date and its own time form (the bare C locale
// reads as American English, as everywhere in the program).
TEST_F(BackupRun, TheRestoreWarningNamesTheMomentInOneLocale)
{
    struct Case {
        QLocale locale;
        QString moment;
    };
    const QList<Case> cases = {
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Freitag, 14. März 2025 09:30")},
        {QLocale::c(), Comment},
        {QLocale(QLocale::English, QLocale::UnitedStates), Comment},
    };
    frmBackup& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const QString usb = backUpTo(w, root + QStringLiteral("/") + c.locale.name());
        restoreFrom(w, usb + QStringLiteral("/Quorvel_250314_0930.zip"), {zx::mb::No});
        EXPECT_EQ(prompter->messages().value(0).toStdString(),
                  frmBackup::Res(5007).replace(QStringLiteral("~1"), c.moment).toStdString());
    }
}

TEST_F(BackupRun, ARestoreWhileAnotherConnectionHoldsTheDatabaseSays5008)
{
    const QString archive = rawArchive(QStringLiteral("ok.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), bytes(snapshot())}}, Comment);
    frmBackup& w = open();
    const QByteArray before = fileHash(live);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("Reader"));
        other.setDatabaseName(live);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM Customer")));
        ASSERT_TRUE(q.next());
        restoreFrom(w, archive);
        q.exec(QStringLiteral("COMMIT"));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Reader"));
    EXPECT_EQ(prompter->messages().value(1), res(5008));
    EXPECT_EQ(fileHash(live), before);
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));

    // Once the other user has gone, the same archive restores.
    restoreFrom(w, archive);
    EXPECT_EQ(prompter->messages().value(1), res(5005));
}

TEST_F(BackupRun, ABackupToRemovableDisksIsWrittenAsVolumesAndRestores)
{
    frmBackup& w = open();
    const QString usb = root + QStringLiteral("/usb");
    QDir().mkpath(usb);
    // What the disk held already stays on it.
    QFile keep(usb + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    w.optLocation[0]->click();
    prompter->paths = {usb};
    w.cmdHarddriveChoose->click();

    // Cancelled at the first disk: nothing written, nothing recorded, nothing left behind.
    prompter->asked.clear();
    prompter->answers = {zx::mb::Cancel};
    w.cmdDo->click();
    EXPECT_EQ(prompter->messages(), (QStringList{QStringLiteral("Please insert disk number 1, then click OK."), res(5002)}));
    EXPECT_EQ(files(usb), QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));
    EXPECT_TRUE(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")).isNull());
    EXPECT_FALSE(w.pbStatus->isVisibleTo(&w));

    prompter->asked.clear();
    w.cmdDo->click();
    EXPECT_EQ(prompter->messages(), (QStringList{QStringLiteral("Please insert disk number 1, then click OK."), res(5001)}));
    EXPECT_EQ(files(usb), (QStringList{QStringLiteral("Quorvel_250314_0930.zip.001"), QStringLiteral("keep.txt")}));
    EXPECT_EQ(sql(QStringLiteral("SELECT sopBackupPath FROM SystemOptions")).toString(), usb + QLatin1Char('/'));

    sql(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Added', 'Later')"));
    restoreFrom(w, usb + QStringLiteral("/Quorvel_250314_0930.zip.001"), {zx::mb::OK, zx::mb::Yes}, 0);
    EXPECT_EQ(prompter->messages(), (QStringList{res(5015), prompter->messages().value(1), res(5005)}));
    EXPECT_TRUE(prompter->messages().value(1).startsWith(QStringLiteral("WARNING!")));
    EXPECT_EQ(customers(), 0);
}

// A backup to removable disks notes, before a volume is written, each folder a
// disk is put in under (here the disk turns up under another folder than the
// one chosen), so that a start after a kill finds a half-written volume
// wherever it is; the note goes with the run.
TEST_F(BackupRun, ABackupToRemovableDisksNotesEachFolderAVolumeGoesTo)
{
    // Some megabytes, so that the progress passes through the archive's writing.
    sql(QStringLiteral("CREATE TABLE Filler (x BLOB)"));
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16) "
                       "INSERT INTO Filler SELECT randomblob(250000) FROM n"));
    frmBackup& w = open();
    const QString chosen = root + QStringLiteral("/usb");
    const QString mounted = root + QStringLiteral("/media/disk");
    ASSERT_TRUE(QDir().mkpath(chosen) && QDir().mkpath(mounted));
    w.optLocation[0]->click();
    prompter->paths = {chosen};
    w.cmdHarddriveChoose->click();
    const auto notes = [&] {
        QStringList out;
        for (const QString& name : QDir(dbFolder).entryList({QStringLiteral(".QuorvelBackup-*.archive")}, QDir::Files | QDir::Hidden)) {
            QFile note(dbFolder + name);
            if (note.open(QIODevice::ReadOnly))
                for (const QByteArray& line : note.readAll().split('\n'))
                    if (!line.isEmpty())
                        out << QFile::decodeName(QByteArray::fromPercentEncoding(line));
        }
        return out;
    };
    // The disk taken out while the archive is put together; at the volume, what was noted.
    bool takenOut = false;
    QStringList noted;
    const auto watching = QObject::connect(w.pbStatus, &QProgressBar::valueChanged, [&](int percent) {
        if (!takenOut && percent >= 10 && percent < 50)
            takenOut = QDir().rename(chosen, root + QStringLiteral("/away"));
        if (percent > 50 && noted.isEmpty())
            noted = notes();
    });
    prompter->asked.clear();
    prompter->answers = {zx::mb::OK};
    prompter->paths = {mounted};
    w.cmdDo->click();
    QObject::disconnect(watching);
    EXPECT_TRUE(takenOut);
    EXPECT_EQ(prompter->messages(), (QStringList{QStringLiteral("Please insert disk number 1, then click OK."), res(5001)}));
    EXPECT_EQ(files(mounted), QStringList{QStringLiteral("Quorvel_250314_0930.zip.001")});
    noted.removeDuplicates();
    EXPECT_EQ(noted.join(QLatin1Char('|')).toStdString(),
              (chosen + QStringLiteral("/Quorvel_250314_0930.zip|") + mounted + QStringLiteral("/Quorvel_250314_0930.zip"))
                  .toStdString());
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(BackupRun, AnArchiveSpreadOverSeveralDisksRestores)
{
    sql(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('In', 'Backup')"));
    const QString copy = snapshot();
    sql(QStringLiteral("DELETE FROM Customer"));
    // Volume 1 on the first disk, the rest on the second, mounted elsewhere.
    const QString disk1 = root + QStringLiteral("/disk1");
    const QString disk2 = root + QStringLiteral("/disk2");
    QDir().mkpath(disk1);
    QDir().mkpath(disk2);
    {
        ZipArchive zip;
        zip.SetSpanDisks(true);
        zip.SetDiskRequestHandler([&](ZipArchive::DiskRequest& r) {
            r.folder = r.diskNumber == 1 ? disk1 : disk2;
            r.limit = 4000;
        });
        zip.CreateArchive(disk1 + QStringLiteral("/Quorvel_250101_0800.zip"), Comment);
        zip.AddFile(copy);
        zip.CloseArchive();
    }
    ASSERT_GE(files(disk2).size(), 1);

    frmBackup& w = open();
    // Cancel when asked for the second disk: nothing changes.
    const QByteArray before = fileHash(live);
    restoreFrom(w, disk1 + QStringLiteral("/Quorvel_250101_0800.zip.001"), {zx::mb::Cancel});
    EXPECT_EQ(prompter->messages(), (QStringList{QStringLiteral("Please insert disk number 2, then click OK."), res(5002)}));
    EXPECT_EQ(fileHash(live), before);

    // OK, and the second disk's folder is chosen.
    w.optLocation[1]->click();
    prompter->paths = {disk1 + QStringLiteral("/Quorvel_250101_0800.zip.001")};
    w.cmdHarddriveChoose->click();
    prompter->asked.clear();
    prompter->answers = {zx::mb::OK, zx::mb::Yes};
    prompter->paths = {disk2};
    w.cmdDo->click();
    const QStringList shown = prompter->messages();
    ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Please insert disk number 2, then click OK."));
    EXPECT_EQ(shown[2], res(5005));
    EXPECT_EQ(customers(), 1);
}

TEST(BackupNames, MembersARestoreAccepts)
{
    for (const char* ok : {"Quorvel_250314_0930.db", "Quorvel_250314_0930_2.db", "Quorvel_071215_1430_17.db"})
        EXPECT_TRUE(basBackup::IsBackupMemberName(QLatin1String(ok))) << ok;
    for (const char* bad : {"Quorvel.db", "Quorvel_250314_0930.db\n", "../Quorvel_250314_0930.db", "x/Quorvel_250314_0930.db", "Quorvel_250314_0930.mdb",
                            "Quorvel_250314_0930_0.db", "quorvel_250314_0930.db", "Quorvel_250314_0930.db/", "Quorvel_2503_0930.db"})
        EXPECT_FALSE(basBackup::IsBackupMemberName(QLatin1String(bad))) << bad;
}

// Where a name cannot be looked at (a folder ben may write but not search:
// another account's of mode 0722, or his group's given g+rw without x; a file, or a link that leads
// to itself, in the folder's place; a path longer than the system takes), the
// search for a free archive or safety copy name, run by ben (not root), ends
// at once with error 75 naming the folder and why.
TEST(BackupNames, ANameThatCannotBeLookedAtEndsTheSearchNamingTheFolder)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    const QString top = testsupport::NewGroupFolder(group);
    ASSERT_FALSE(top.isEmpty());
    const auto cleanUp = qScopeGuard([&] { QDir(top).removeRecursively(); });
    const auto folder = [&](const QString& name, uid_t owner, mode_t mode) {
        const QString path = top + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(path);
        EXPECT_EQ(::mkdir(native.constData(), 0700), 0);
        EXPECT_EQ(::chown(native.constData(), owner, group), 0);
        EXPECT_EQ(::chmod(native.constData(), mode), 0);
        return path;
    };
    const QString file = top + QStringLiteral("/file");
    testsupport::MakeAccountFile(file, ben, group, 0600);
    const QString loop = top + QStringLiteral("/loop");
    testsupport::PlaceLink(loop, loop, ben, group);
    // A folder whose own path the system takes, but no name in it.
    QString deep = top + QStringLiteral("/deep");
    while (deep.size() + 201 <= 4080)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    deep += QLatin1Char('/') + QString(4080 - deep.size() - 1, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    struct Case {
        const char* what;
        QString folder;
        int error;
    };
    const Case cases[] = {
        {"another account's folder of mode 0722", folder(QStringLiteral("mode0722"), 0, 0722), EACCES},
        {"the group's folder given g+rw without x", folder(QStringLiteral("group0760"), 0, 0760), EACCES},
        {"a file in the folder's place", file, ENOTDIR},
        {"a link that leads to itself", loop, ELOOP},
        {"a path too long for a name in it", deep, ENAMETOOLONG},
    };
    const QDateTime moment(QDate(2025, 3, 14), QTime(9, 30));
    for (const Case& c : cases) {
        for (const bool safetyCopy : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (safetyCopy ? ", safety copy" : ", archive"));
            testsupport::Desk search(
                [&](const testsupport::Desk::Line& line) {
                    // A search that does not end is told so, and stopped.
                    std::thread([line] {
                        std::this_thread::sleep_for(std::chrono::seconds(10));
                        line.say(QByteArrayLiteral("still searching"));
                        ::_exit(9);
                    }).detach();
                    QElapsedTimer took;
                    took.start();
                    QString found;
                    try {
                        found = QStringLiteral("found ") +
                                (safetyCopy ? basBackup::FreeSafetyCopyPath(c.folder + QLatin1Char('/'), moment)
                                            : basBackup::FreeStamp(c.folder + QLatin1Char('/'), moment));
                    } catch (const zx::ZXError& e) {
                        found = QString::number(e.number()) + QLatin1Char(' ') + e.description();
                    }
                    line.say(QByteArray::number(took.elapsed()) + ' ' + found.toUtf8());
                },
                ben, group, 002);
            const QString said = QString::fromUtf8(search.answerLine());
            if (said.isEmpty() || said == QLatin1String("still searching")) {
                ADD_FAILURE() << "the search did not end";
                continue;
            }
            const qsizetype blank = said.indexOf(QLatin1Char(' '));
            EXPECT_LT(said.left(blank).toLongLong(), 1000);
            EXPECT_EQ(said.mid(blank + 1), QStringLiteral("75 Path/File access error: %1 (%2)")
                                               .arg(c.folder, QString::fromLocal8Bit(std::strerror(c.error))));
        }
    }
    EXPECT_TRUE(QDir(top + QStringLiteral("/mode0722")).isEmpty());
}

// A destination ben may write but not search (another account's folder of
// mode 0722, his group's given g+rw without x) is no place for his backup, and
// one whose names are too long to look at ends the search for a free name: the
// run, by ben, says so, naming the folder and why, writes nothing there nor in
// the shared folder, and ends, holding nothing: another program may then have
// the database alone.
TEST_F(BackupRun, ADestinationWhoseNamesCannotBeLookedAtEndsTheRunSayingWhy)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    enum class Folder { NotSearchable0722, GroupWithoutX, NamesTooLong };
    const char* const folderText[] = {"another account's folder of mode 0722", "the group's folder given g+rw without x",
                                      "a folder whose names are too long"};
    for (const Folder kind : {Folder::NamesTooLong, Folder::NotSearchable0722, Folder::GroupWithoutX}) {
        SCOPED_TRACE(folderText[int(kind)]);
        testsupport::LinkTrial trial;
        ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, 0600, testsupport::LinkPlace::Claim, live));
        ASSERT_EQ(::chmod(QFile::encodeName(trial.shared).constData(), 02770), 0);
        QString destination = trial.home + QStringLiteral("/backups");
        // The folder's own path the system takes, but no name in it.
        if (kind == Folder::NamesTooLong) {
            while (destination.size() + 201 <= 4080)
                destination += QLatin1Char('/') + QString(200, QLatin1Char('d'));
            destination += QLatin1Char('/') + QString(4080 - destination.size() - 1, QLatin1Char('e'));
        }
        ASSERT_TRUE(QDir().mkpath(destination));
        const QByteArray native = QFile::encodeName(destination);
        ASSERT_EQ(::chown(native.constData(), kind == Folder::NotSearchable0722 ? carl : kind == Folder::NamesTooLong ? ben : 0,
                          group),
                  0);
        ASSERT_EQ(::chmod(native.constData(), kind == Folder::NotSearchable0722 ? 0722 : kind == Folder::GroupWithoutX ? 0760 : 0700),
                  0);
        const QStringList before = files(trial.shared);

        QProcess desk;
        QString said = testsupport::StartAsAccount(desk, QStringLiteral("BackupDesk"), {QStringLiteral("backup"), destination},
                                                   trial.env, ben, group, 002);
        if (!desk.waitForFinished(10000)) {
            ADD_FAILURE() << "the Backup program did not end";
            desk.kill();
            desk.waitForFinished(30000);
        }
        said = (said + QLatin1Char('\n') + QString::fromLocal8Bit(desk.readAll())).trimmed();
        // After the folder's choice, the one message.
        const QString message = kind == Folder::NamesTooLong
            ? QStringLiteral("Error #75: Path/File access error: %1 (%2)")
                  .arg(destination, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))
            : res(5009) + QStringLiteral("\n\n") +
                  res(5018)
                      .replace(QStringLiteral("~1"), destination)
                      .replace(QStringLiteral("~2"), QString::fromLocal8Bit(std::strerror(EACCES)));
        EXPECT_TRUE(said.startsWith(QStringLiteral("done ")) && said.count(QLatin1Char('|')) == 1 &&
                    said.section(QLatin1Char('|'), 1).startsWith(message))
            << said.toStdString();
        EXPECT_TRUE(QDir(destination).isEmpty());
        EXPECT_EQ(files(trial.shared), before);
        EXPECT_TRUE(sql(QStringLiteral("SELECT sopLastBackup FROM SystemOptions"), {}, trial.database).isNull());
        const zx::DbExclusiveUse alone(trial.database);
        EXPECT_TRUE(alone.IsHeld());
    }
}

// A database saved in WAL mode is restored in the live database's own journal mode.
TEST_F(BackupRun, ARestoredWalDatabaseKeepsTheLiveJournalMode)
{
    const QString copy = snapshot(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Wal', 'Mode')"));
    ASSERT_EQ(sql(QStringLiteral("PRAGMA journal_mode = WAL"), {}, copy).toString(), QStringLiteral("wal"));
    ASSERT_EQ(bytes(copy).at(18), char(2));
    const QString archive = rawArchive(QStringLiteral("wal.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), bytes(copy)}}, Comment);
    frmBackup& w = open();
    restoreFrom(w, archive);
    EXPECT_EQ(prompter->messages().value(1), res(5005));
    EXPECT_EQ(customers(), 1);
    const QByteArray header = bytes(live).left(20);
    EXPECT_EQ(header.at(18), char(1));
    EXPECT_EQ(header.at(19), char(1));
    EXPECT_EQ(sql(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(live + QStringLiteral("-wal")));
}

// Another program that has the database open, even idle, keeps a restore from
// writing under it: 5008, the file untouched. Once that program has quit, or
// has been killed (its lock goes with it), the restore goes ahead.
TEST_F(BackupRun, ARestoreWhileAnotherProgramHasTheDatabaseOpenSays5008UntilItIsGone)
{
    sql(QStringLiteral("UPDATE SystemOptions SET sopEdition = 'USA', sopHasDisplayed = -1"));
    const QString archive = rawArchive(QStringLiteral("ok.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), bytes(snapshot())}}, Comment);
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        QProcess desk;
        ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"), {QStringLiteral("open"), testsupport::BinDir()}),
                  QStringLiteral("open"));
        frmBackup& w = open();
        const QByteArray before = fileHash(live);
        const QStringList beside = files(dbFolder);
        restoreFrom(w, archive);
        EXPECT_EQ(prompter->messages().value(1), res(5008));
        EXPECT_EQ(fileHash(live), before);
        EXPECT_EQ(files(dbFolder), beside);

        restoresOnceDeskHasEnded(desk, archive, killed);
    }
}

// The lock file beside the database removed, or replaced by another file of its
// name, while another program has the database open (a user tidying the shared
// folder, a sync tool): the Backup program started after it makes a new one, but
// the other program locks that one too at its next check, so a restore still says
// 5008 and leaves the file alone. That holds as well while the other program's
// main thread runs no events (a long report printing, a stall). Once that program
// has quit the restore goes ahead.
TEST_F(BackupRun, ARestoreAfterTheLockFileWasRemovedUnderAnOpenDeskSays5008)
{
    sql(QStringLiteral("UPDATE SystemOptions SET sopEdition = 'USA', sopHasDisplayed = -1"));
    const QString archive = rawArchive(QStringLiteral("ok.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), bytes(snapshot())}}, Comment);
    const QString lock = live + QStringLiteral(".lock");
    for (const bool stalled : {false, true}) {
        for (const bool replaced : {false, true}) {
            SCOPED_TRACE(replaced ? "replaced" : "removed");
            SCOPED_TRACE(stalled ? "main thread stalled" : "idle");
            QProcess desk;
            ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("QuorvelDesk"),
                                             {stalled ? QStringLiteral("stall") : QStringLiteral("open"), testsupport::BinDir()}),
                      QStringLiteral("open"));
            if (stalled) {
                desk.write("\n");
                ASSERT_EQ(testsupport::NextLine(desk), QStringLiteral("stalled"));
            }
            ASSERT_TRUE(QFile::remove(lock));
            if (replaced) {
                QFile other(lock);
                ASSERT_TRUE(other.open(QIODevice::WriteOnly));
                other.write("tidied");
            }
            frmBackup& w = open();
            const QByteArray before = fileHash(live);
            restoreFrom(w, archive);
            EXPECT_EQ(prompter->messages().value(1), res(5008));
            EXPECT_EQ(fileHash(live), before);
            EXPECT_TRUE(QFile::exists(lock));

            restoresOnceDeskHasEnded(desk, archive);
        }
    }
}

// A start while another program has the database to itself (a restore under way
// on another desk) waits a while for it, then says 5180 and ends without opening
// the database.
TEST_F(BackupRun, AStartWhileARestoreIsUnderWayElsewhereSays5180AndEnds)
{
    const QString archive = rawArchive(QStringLiteral("ok.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), bytes(snapshot())}}, Comment);
    QProcess desk;
    ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("BackupDesk"),
                                     {QStringLiteral("restore"), archive, QStringLiteral("SafetyCopy:Written"), QStringLiteral("1")}),
              QStringLiteral("stopped"));
    try {
        open();
        ADD_FAILURE() << "the start went on";
    } catch (const zx::ProgramExited& e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(prompter->messages(), QStringList{res(5180)});
    desk.kill();
    desk.waitForFinished(30000);
}

// A restore killed at any moment leaves no safety copy under its final name that
// is not whole, and the database either as it was or fully restored; the next
// start of the program removes what the killed run left.
TEST_F(BackupRun, ARestoreKilledAtAnyMomentLeavesOnlyWholeFiles)
{
    // Some megabytes, so that the safety copy takes several steps.
    sql(QStringLiteral("CREATE TABLE Filler (x BLOB)"));
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                       "INSERT INTO Filler SELECT randomblob(250000) FROM n"));
    const QString archive = rawArchive(QStringLiteral("ok.zip"),
                                       {{QStringLiteral("Quorvel_250101_0800.db"), bytes(snapshot(QStringLiteral("DELETE FROM Filler")))}},
                                       Comment);
    const QByteArray before = bytes(live);
    struct Moment {
        const char* step;
        int nth;
        bool restored;
    };
    const Moment moments[] = {
        {"SafetyCopy:Step", 1, false},
        {"SafetyCopy:Step", 3, false},
        {"SafetyCopy:Written", 1, false},
        {"SafetyCopy:Placed", 1, false},
        {"Restore:Written", 1, true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(std::string(m.step) + " " + std::to_string(m.nth));
        {
            QFile f(live);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
        }
        QProcess desk;
        ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("BackupDesk"),
                                         {QStringLiteral("restore"), archive, QLatin1String(m.step), QString::number(m.nth)}),
                  QStringLiteral("stopped"));
        desk.kill();
        ASSERT_TRUE(desk.waitForFinished(30000));

        // A safety copy under its final name is the whole database as it was.
        for (const QString& name : QDir(dbFolder).entryList({QStringLiteral("Quorvel_B4Restored_*.db")})) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(QFileInfo(dbFolder + name).size(), before.size());
            EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check"), {}, dbFolder + name).toString(), QStringLiteral("ok"));
            EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM Filler"), {}, dbFolder + name).toInt(), 12);
        }
        EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM Filler")).toInt(), m.restored ? 0 : 12);
        if (!m.restored) {
            EXPECT_EQ(bytes(live), before);
        }

        // The next start removes the killed run's files; a safety copy that was
        // complete stays.
        open();
        window.reset();
        for (const QString& name : files(dbFolder))
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
        for (const QString& name : QDir(dbFolder).entryList({QStringLiteral("Quorvel_B4Restored_*")}))
            QFile::remove(dbFolder + name);
    }
}

// A start removes what interrupted runs of any desk left, and only that: while
// another program has the database open, what no live run can still be using (a
// working folder whose run's mark is free, what only a run that has the database
// to itself writes); once no other program has it open, a working folder that
// carries no mark; once no backup of any desk is under way, the half-written
// archives. A live run's working folder stays throughout.
TEST_F(BackupRun, LeftoversOfInterruptedRunsGoAtTheNextStart)
{
    const QString usb = root + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    sql(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = ?"), {usb});
    const QByteArray whole = bytes(live);
    const auto make = [](const QString& path, const QByteArray& content = QByteArray("x")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // Another program has the database open while the files appear.
    QProcess desk;
    ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("BackupDesk"), {QStringLiteral("open")}), QStringLiteral("open"));
    // Left by killed runs of other desks while that program stays open.
    const QStringList killed = {
        dbFolder + QStringLiteral(".QuorvelRestore-a1B2c3/.Quorvel_250101_0800.db.Xy12Zw"),
        dbFolder + QStringLiteral(".QuorvelRestore-a1B2c3/.inuse"),
        dbFolder + QStringLiteral(".QuorvelBackup-R5t6Y7/Quorvel_250101_0800.db"),
        dbFolder + QStringLiteral(".QuorvelBackup-R5t6Y7/.inuse"),
        dbFolder + QStringLiteral(".Quorvel_B4Restored_250314_0930.db.k3J4h5"),
        dbFolder + QStringLiteral("Compact250310120000.db.partial"),
    };
    // What a live run may still be writing: a working folder not yet marked
    // (gone once no other program has the database open), half-written archives
    // (gone once no backup of any desk is under way).
    const QString unmarked = dbFolder + QStringLiteral(".QuorvelBackup-Q9w8E7/Quorvel_250101_0800.db");
    const QStringList halfWritten = {
        dbFolder + QStringLiteral("AutoBackup/.Quorvel_250314_0900.zip.aB3dE5"),
        usb + QStringLiteral(".Quorvel_250314_0900_2.zip.001.Zz99Yy"),
    };
    const QStringList ours = QStringList{unmarked} + halfWritten;
    // A run under way beside the start (here in this process: its mark is locked all the same).
    auto running = std::make_unique<zx::WorkFolder>(dbFolder + QStringLiteral(".QuorvelBackup-"));
    ASSERT_TRUE(running->isValid()) << running->errorString().toStdString();
    const QString runningsCopy = running->path() + QStringLiteral("/Quorvel_250314_0930.db");
    make(runningsCopy);
    const QStringList users = {
        dbFolder + QStringLiteral("Quorvel_B4Restored_250101_0800.db"),
        dbFolder + QStringLiteral(".QuorvelRestore-mine/notes.txt"),
        dbFolder + QStringLiteral("AutoBackup/Quorvel_250314_0900.zip"),
        dbFolder + QStringLiteral("AutoBackup/.Quorvel_notes.zip.aB3dE5"),
        usb + QStringLiteral("Quorvel_250314_0900.zip"),
        usb + QStringLiteral("notes.txt"),
    };
    for (const QString& f : killed + ours + users)
        make(f);
    // A compaction copy cut short goes; a whole one dates the last compaction and stays.
    make(dbFolder + QStringLiteral("Compact250311120000.db"), whole.left(whole.size() / 2));
    make(dbFolder + QStringLiteral("Compact250312120000.db"), whole);

    open();
    window.reset();
    for (const QString& f : killed)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dbFolder + QStringLiteral(".QuorvelRestore-a1B2c3")));
    EXPECT_FALSE(QFileInfo::exists(dbFolder + QStringLiteral(".QuorvelBackup-R5t6Y7")));
    EXPECT_FALSE(QFile::exists(dbFolder + QStringLiteral("Compact250311120000.db")));
    for (const QString& f : ours)
        EXPECT_TRUE(QFile::exists(f)) << "in use elsewhere: " << f.toStdString();
    EXPECT_TRUE(QFile::exists(runningsCopy));
    desk.kill();
    ASSERT_TRUE(desk.waitForFinished(30000));

    open();
    window.reset();
    EXPECT_FALSE(QFileInfo::exists(dbFolder + QStringLiteral(".QuorvelBackup-Q9w8E7")));
    for (const QString& f : halfWritten)
        EXPECT_TRUE(QFile::exists(f)) << "a backup is under way: " << f.toStdString();
    EXPECT_TRUE(QFile::exists(runningsCopy));
    running.reset();

    open();
    for (const QString& f : halfWritten)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    for (const QString& f : users)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFile::exists(dbFolder + QStringLiteral("Compact250312120000.db")));
    EXPECT_TRUE(QFile::exists(live + QStringLiteral(".lock")));
}

// A Backup program killed while it writes to a folder that is not the last
// backup's: the next start of the program removes its half-written archive
// there once that folder can be reached (taken out meanwhile, as a disk: at a
// later start), never while a backup of any desk is being written; the stored
// backup folder stays the last finished backup's.
TEST_F(BackupRun, AKilledBackupsHalfWrittenArchiveGoesWhereverItWasWritten)
{
    // Some megabytes, so that the archive takes a while to write.
    sql(QStringLiteral("CREATE TABLE Filler (x BLOB)"));
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32) "
                       "INSERT INTO Filler SELECT randomblob(250000) FROM n"));
    const QString usb = root + QStringLiteral("/usb/");
    const QString elsewhere = root + QStringLiteral("/elsewhere/");
    const QString other = root + QStringLiteral("/other/");
    const QString away = root + QStringLiteral("/away");
    ASSERT_TRUE(QDir().mkpath(usb) && QDir().mkpath(elsewhere) && QDir().mkpath(other));
    sql(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = ?"), {usb});
    const auto halfWritten = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)
            .filter(QRegularExpression(QStringLiteral("^\\.Quorvel_\\d{6}_\\d{4}\\.zip\\.")));
    };
    const auto storedPath = [&] { return sql(QStringLiteral("SELECT sopBackupPath FROM SystemOptions")).toString(); };

    // Another desk's backup is being written all the while the killed one runs.
    QProcess live;
    ASSERT_EQ(testsupport::StartDesk(live, QStringLiteral("BackupDesk"), {QStringLiteral("backup"), other}),
              QStringLiteral("writing"));
    const QStringList writing = halfWritten(other);
    ASSERT_FALSE(writing.isEmpty());
    QProcess killed;
    ASSERT_EQ(testsupport::StartDesk(killed, QStringLiteral("BackupDesk"), {QStringLiteral("backup"), elsewhere}),
              QStringLiteral("writing"));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
    const QStringList left = halfWritten(elsewhere);
    ASSERT_FALSE(left.isEmpty());
    EXPECT_EQ(storedPath(), usb);

    open();
    window.reset();
    EXPECT_EQ(halfWritten(elsewhere), left) << "a backup is being written";
    EXPECT_EQ(halfWritten(other), writing);
    live.write("go\n");
    live.closeWriteChannel();
    EXPECT_TRUE(testsupport::NextLine(live).startsWith(QStringLiteral("done")));
    ASSERT_TRUE(live.waitForFinished(30000));
    EXPECT_TRUE(halfWritten(other).isEmpty());

    ASSERT_TRUE(QDir().rename(elsewhere, away));
    open();
    window.reset();
    ASSERT_TRUE(QDir().rename(away, elsewhere));
    EXPECT_EQ(halfWritten(elsewhere), left) << "out of reach at that start";

    open();
    window.reset();
    EXPECT_TRUE(halfWritten(elsewhere).isEmpty()) << halfWritten(elsewhere).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden).isEmpty());
    const QStringList archives = QDir(other).entryList({QStringLiteral("Quorvel_*.zip")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    ZipArchive zip;
    zip.OpenArchive(other + archives.first());
    EXPECT_NO_THROW(zip.TestArchive());
    zip.CloseArchive();
    for (const QString& name : files(dbFolder))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

// The Backup program's start clears what interrupted runs left, but a live
// automatic run's half-written archive stays while its working folder is marked
// in use, also when that run's desk is not seen on the database: another
// account's desk under umask 002 on a lock file made under 077, of a build
// before that took no presence it could not lock. The run's archive is whole
// once it is done.
TEST_F(BackupRun, AStartKeepsALiveRunsHalfWrittenArchiveWhileItsDeskIsUnseen)
{
    using testsupport::Desk;
    constexpr gid_t group = 47010;
    constexpr uid_t first = 47011;
    constexpr uid_t second = 47012;
    ASSERT_EQ(::geteuid(), 0u) << "the two accounts are taken by the tests' root";
    const QString shared = testsupport::NewGroupFolder(group);
    ASSERT_FALSE(shared.isEmpty());
    const auto cleanUp = qScopeGuard([&] { QDir(shared).removeRecursively(); });
    dbFolder = shared + QLatin1Char('/');
    live = dbFolder + QStringLiteral("Quorvel.db");
    ASSERT_TRUE(QFile::copy(testsupport::BinDir() + QStringLiteral("/blank.db"), live));
    ASSERT_EQ(::chown(QFile::encodeName(live).constData(), 0, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(live).constData(), 0664), 0);
    setLocation(dbFolder);
    const QString autoBackup = dbFolder + QStringLiteral("AutoBackup");
    ASSERT_NO_FATAL_FAILURE(testsupport::GroupFolder(autoBackup, group));
    {
        // As a desk of a build before made it.
        Desk maker(
            [&](const Desk::Line& line) {
                const int fd = ::open(QFile::encodeName(zx::PresenceLockPath(live)).constData(), O_RDWR | O_CREAT, 0666);
                line.say(fd >= 0 ? 'H' : 'N');
            },
            first, group, 077);
        ASSERT_EQ(maker.answer(), 'H');
    }
    ASSERT_EQ(QFileInfo(zx::PresenceLockPath(live)).permissions() & (QFile::ReadGroup | QFile::WriteGroup), 0);
    const QString copy = dbFolder + QStringLiteral("copy.db");
    ASSERT_NO_FATAL_FAILURE(testsupport::WriteRandomMiB(copy, 8));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup));
    const QString archive = autoBackup + QStringLiteral("/Quorvel_250314_0900");
    Desk run(
        [&](const Desk::Line& line) {
            const zx::WorkFolder work(dbFolder + QStringLiteral(".QuorvelBackup-"));
            line.say(work.isValid() && testsupport::WriteArchiveTellingAtATenth(line, archive, copy) ? 'd' : 'e');
        },
        second, group, 002);
    ASSERT_EQ(run.answer(), 'w');
    const auto halfWritten = [&] {
        return QDir(autoBackup).entryList({QStringLiteral(".Quorvel_*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    const QStringList writing = halfWritten();
    ASSERT_EQ(writing.size(), 2) << writing.join(QLatin1Char('|')).toStdString();

    open();
    window.reset();
    EXPECT_EQ(halfWritten(), writing) << "a live run's";
    run.tell('g');
    EXPECT_EQ(run.answer(), 'd');
    ZipArchive zip;
    EXPECT_NO_THROW(zip.OpenArchive(archive + QStringLiteral(".zip")));
    EXPECT_NO_THROW(zip.TestArchive());
    zip.CloseArchive();
}

// Desks share the folder through a group: the restore's working folder is
// writable by the group whatever the umask, so that another desk's account can
// clear what a killed run left; the backup's copy of the database takes the
// mode the umask gives (0666 less it).
TEST_F(BackupRun, TheRestoresWorkFolderIsTheGroupsAndTheBackupsCopyTakesTheUmasksMode)
{
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : mode_t(0);
    };
    const QString archive =
        rawArchive(QStringLiteral("ok.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), bytes(snapshot())}}, Comment);
    for (const mode_t mask : {mode_t(002), mode_t(022), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(mask);
        QStringList work;
        mode_t workMode = 0;
        basBackup::SetStepHook([&](const QString& step) {
            if (step != QLatin1String("SafetyCopy:Written"))
                return;
            for (const QFileInfo& fi : QDir(dbFolder).entryInfoList({QStringLiteral(".QuorvelRestore-*")},
                                                                     QDir::Dirs | QDir::Hidden)) {
                work << fi.fileName();
                workMode = modeOf(fi.absoluteFilePath());
            }
        });
        const QString copy = root + QStringLiteral("/work/copy.db");
        QDir().mkpath(root + QStringLiteral("/work"));
        const mode_t old = ::umask(mask);
        restoreFrom(open(), archive);
        cmnDbExecute::SnapshotDatabase(live, copy, QStringLiteral("test"));
        ::umask(old);
        basBackup::SetStepHook({});
        EXPECT_EQ(prompter->messages().value(1), res(5005));
        window.reset();
        EXPECT_EQ(work.size(), 1);
        EXPECT_EQ(workMode, (0777 & ~mask) | 0070);
        EXPECT_EQ(modeOf(copy), 0666 & ~mask);
        QFile::remove(copy);
        for (const QString& name : QDir(dbFolder).entryList({QStringLiteral("Quorvel_B4Restored_*")}))
            QFile::remove(dbFolder + name);
    }
}

// The backup copy of a large database goes in steps: another program's saves,
// each waiting for locks at most a twentieth of the usual wait, never fail while
// copies are taken one after another, and the copies come out whole.
TEST_F(BackupRun, ABackupCopyNeverHoldsUpAnotherProgramsSave)
{
    sql(QStringLiteral("CREATE TABLE Filler (x BLOB)"));
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 64) "
                       "INSERT INTO Filler SELECT randomblob(250000) FROM n"));
    const int limit = cmnDbExecute::BusyTimeoutMs / 20;
    QProcess desk;
    ASSERT_EQ(testsupport::StartDesk(desk, QStringLiteral("BackupDesk"),
                                     {QStringLiteral("saves"), live, QStringLiteral("15"), QString::number(limit)}),
              QStringLiteral("open"));
    desk.write("go\n");
    desk.waitForBytesWritten(10000);
    const QString copy = root + QStringLiteral("/copy.db");
    int copies = 0;
    while (!desk.canReadLine() && desk.state() == QProcess::Running) {
        EXPECT_NO_THROW(cmnDbExecute::SnapshotDatabase(live, copy, QStringLiteral("test")));
        ++copies;
        desk.waitForReadyRead(1);
    }
    EXPECT_EQ(testsupport::NextLine(desk), QStringLiteral("saved 15 0"));
    desk.waitForFinished(30000);
    EXPECT_GE(copies, 2);
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check"), {}, copy).toString(), QStringLiteral("ok"));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM Filler"), {}, copy).toInt(), 64);
}

// Another account of the desks' group puts a link to a file of ben's own (of
// mode 0600 or 0644) in the shared folder, in place of the presence's lock
// file, of the database, of the record of the last compaction or of the
// backups' folder: ben's Backup program start and a restore leave that file's
// bytes and mode as they were. A link in the lock file's or the database's
// place ends the start with a message naming it.
TEST_F(BackupRun, LinksInTheSharedFolderLeaveTheFilesTheyLeadToAsTheyWere)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    using Place = testsupport::LinkPlace;
    const QByteArray backup = bytes(snapshot(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = 'restored'")));
    for (const mode_t mode : {mode_t(0600), mode_t(0644)}) {
        for (const Place place : {Place::LockFile, Place::Database, Place::Record, Place::BackupsFolder, Place::Journal}) {
            SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode << " place " << int(place));
            testsupport::LinkTrial trial;
            ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, mode, place, live));
            ASSERT_EQ(::chmod(QFile::encodeName(trial.shared).constData(), 02770), 0);
            const QString& database = trial.database;
            const QString archive = trial.home + QStringLiteral("/Quorvel_250101_0800.zip");
            QFile::copy(rawArchive(QStringLiteral("links.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), backup}}, Comment),
                        archive);
            ASSERT_EQ(::chown(QFile::encodeName(archive).constData(), ben, group), 0);

            QProcess desk;
            QString said = testsupport::StartAsAccount(
                desk, QStringLiteral("BackupDesk"), {QStringLiteral("restore"), archive, QStringLiteral("None"), QStringLiteral("1")},
                trial.env, ben, group, 002);
            // Messages of several lines: the whole of what it said.
            desk.waitForFinished(30000);
            said = (said + QLatin1Char('\n') + QString::fromLocal8Bit(desk.readAll())).trimmed();
            switch (place) {
            case Place::LockFile:
                EXPECT_EQ(said, QStringLiteral("ended 1 ") + res(5183).replace(QStringLiteral("~1"), zx::PresenceLockPath(database)));
                break;
            case Place::Database:
                EXPECT_EQ(said, QStringLiteral("ended 1 ") + res(5184).replace(QStringLiteral("~1"), database));
                break;
            case Place::Journal:
                EXPECT_EQ(said, QStringLiteral("ended 1 ") +
                                    res(5187).replace(QStringLiteral("~1"), database + QStringLiteral("-journal")));
                break;
            case Place::Record:
            case Place::BackupsFolder:
                EXPECT_TRUE(said.startsWith(QStringLiteral("done ")) && said.contains(res(5005))) << said.toStdString();
                EXPECT_EQ(sql(QStringLiteral("SELECT sopBackupPath FROM SystemOptions"), {}, database).toString(), QStringLiteral("restored"));
                break;
            }
            desk.waitForFinished(30000);
            EXPECT_TRUE(trial.OwnAsItWas());
        }
    }
}

// Whatever another account of the desks' group puts at the names the Backup
// program makes, moves, reads or removes: the safety copies' names of the
// coming minutes (a restore), the archives' names of the coming minutes in the
// backup's destination (here the shared folder), folders named as a working
// folder and a note named as a backup's archive note (its start), and an entry
// in the live working folder of its own backup. Each of a dangling link to a
// name in ben's home, a link to his file (of mode 0400, 0600, 0644) or to his
// folder, a pipe, and a folder of carl's holding a link to ben's file: ben's
// start, backup and restore end as they would, each under a free name of its
// own; nothing is made where a link leads, ben's file keeps its bytes and mode,
// and the shop's data is whole. The database's copy in the live working
// folder, put in the place of the copy just made: the backup ends at once
// with a message and no archive, none holding a byte of what a link leads to.
// The journals' names, each put there once the run's copy is made: of the
// live database, and of the file a restore extracted (in its working folder,
// after Yes): the run ends within seconds with a message naming the entry, no
// archive written, nothing restored; of that copy (in the live working
// folder): the engine clears it as a new empty file's stale journal, without
// following it, and the backup goes on; a folder there, which it cannot
// clear, ends it with a message naming it.
TEST_F(BackupRun, WhatAnotherAccountPutsAtTheNamesItUsesLeavesItsFilesAsTheyWere)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    using testsupport::Entry;
    enum class Names {
        SafetyCopies,
        WorkFolders,
        ArchiveNote,
        Archives,
        InTheLiveWorkFolder,
        DatabaseCopy,
        LiveJournal,
        CopyJournal,
        ExtractedJournal
    };
    const char* const namesText[] = {"safety copies", "working folders", "archive note", "archives",
                                     "in the live working folder", "database copy", "live database's journal",
                                     "copy's journal", "extracted file's journal"};
    const QByteArray backup = bytes(snapshot(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = 'restored'")));
    for (const Names names : {Names::SafetyCopies, Names::WorkFolders, Names::ArchiveNote, Names::Archives,
                              Names::InTheLiveWorkFolder, Names::DatabaseCopy, Names::LiveJournal, Names::CopyJournal,
                              Names::ExtractedJournal}) {
        for (const auto& [entry, mode] : testsupport::EntryTrials()) {
            SCOPED_TRACE(testing::Message() << namesText[int(names)] << ", " << testsupport::EntryName(entry)
                                            << ", mode " << std::oct << mode);
            testsupport::LinkTrial trial;
            ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, mode, testsupport::LinkPlace::Claim, live));
            const QString& shared = trial.shared;
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
            const QString archive = trial.home + QStringLiteral("/Quorvel_250101_0800.zip");
            QFile::copy(rawArchive(QStringLiteral("names.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), backup}}, Comment),
                        archive);
            ASSERT_EQ(::chown(QFile::encodeName(archive).constData(), ben, group), 0);
            const QDateTime now = QDateTime::currentDateTime();
            switch (names) {
            case Names::SafetyCopies:
                for (int m = 0; m < 3; ++m)
                    ASSERT_NO_FATAL_FAILURE(trial.Put(
                        shared + QStringLiteral("/Quorvel_B4Restored_") +
                            now.addSecs(60 * m).toString(QStringLiteral("yyMMdd_HHmm")) + QStringLiteral(".db"),
                        entry));
                break;
            case Names::WorkFolders:
                ASSERT_NO_FATAL_FAILURE(trial.Put(shared + QStringLiteral("/.QuorvelBackup-AbC123"), entry));
                ASSERT_NO_FATAL_FAILURE(trial.Put(shared + QStringLiteral("/.QuorvelRestore-XyZ789"), entry));
                break;
            case Names::ArchiveNote:
                ASSERT_NO_FATAL_FAILURE(trial.Put(shared + QStringLiteral("/.QuorvelBackup-AbC123.archive"), entry));
                break;
            case Names::Archives:
                for (int m = 0; m < 3; ++m)
                    for (const char* suffix : {".zip", ".zip.001"})
                        ASSERT_NO_FATAL_FAILURE(trial.Put(shared + QLatin1Char('/') +
                                                              basBackup::Stamp(now.addSecs(60 * m)) +
                                                              QLatin1String(suffix),
                                                          entry));
                break;
            case Names::InTheLiveWorkFolder:
            case Names::DatabaseCopy:
            case Names::LiveJournal:
            case Names::CopyJournal:
            case Names::ExtractedJournal:
                break;
            }
            const bool restores =
                names == Names::SafetyCopies || names == Names::WorkFolders || names == Names::ExtractedJournal;
            const bool journal =
                names == Names::LiveJournal || names == Names::CopyJournal || names == Names::ExtractedJournal;

            QProcess desk;
            QString said = testsupport::StartAsAccount(
                desk, QStringLiteral("BackupDesk"),
                names == Names::ExtractedJournal
                    ? QStringList{QStringLiteral("restore"), archive, QStringLiteral("Restore:Extracted"),
                                  QStringLiteral("1"), QStringLiteral("on")}
                : restores ? QStringList{QStringLiteral("restore"), archive, QStringLiteral("None"), QStringLiteral("1")}
                : names == Names::DatabaseCopy
                    ? QStringList{QStringLiteral("backup"), shared, QStringLiteral("Backup:Copied")}
                : names == Names::LiveJournal || names == Names::CopyJournal
                    ? QStringList{QStringLiteral("backup"), shared, QStringLiteral("Backup:CopyMade")}
                    : QStringList{QStringLiteral("backup"), shared},
                trial.env, ben, group, 002);
            // The journal's name where carl's entry goes.
            QString journalName;
            if (journal) {
                EXPECT_EQ(said, names == Names::ExtractedJournal ? QStringLiteral("stopped") : QStringLiteral("writing"));
                const QStringList work = QDir(shared).entryList(
                    {names == Names::ExtractedJournal ? QStringLiteral(".QuorvelRestore-*") : QStringLiteral(".QuorvelBackup-*")},
                    QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
                EXPECT_EQ(work.size(), 1);
                const QDir folder(shared + QLatin1Char('/') + work.value(0));
                const QStringList made = folder.entryList(
                    {names == Names::ExtractedJournal ? QStringLiteral("Quorvel_*.db") : QStringLiteral("Quorvel_*.db.part")},
                    QDir::Files);
                EXPECT_EQ(made.size(), 1);
                journalName = names == Names::LiveJournal ? trial.database + QStringLiteral("-journal")
                                                          : folder.filePath(made.value(0)) + QStringLiteral("-journal");
                if (!work.isEmpty() && !made.isEmpty())
                    trial.Put(journalName, entry);
                desk.write("\n");
                said.clear();
            } else if (!restores) {
                EXPECT_EQ(said, QStringLiteral("writing"));
                const QStringList work = QDir(shared).entryList({QStringLiteral(".QuorvelBackup-*")},
                                                               QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
                if (names == Names::InTheLiveWorkFolder) {
                    EXPECT_EQ(work.size(), 1);
                    if (!work.isEmpty())
                        trial.Put(shared + QLatin1Char('/') + work.first() + QStringLiteral("/carl"), entry);
                }
                if (names == Names::DatabaseCopy) {
                    EXPECT_EQ(work.size(), 1);
                    const QDir folder(shared + QLatin1Char('/') + work.value(0));
                    const QStringList copies = folder.entryList({QStringLiteral("Quorvel_*.db")}, QDir::Files);
                    EXPECT_EQ(copies.size(), 1);
                    if (!work.isEmpty() && !copies.isEmpty()) {
                        EXPECT_TRUE(QFile::remove(folder.filePath(copies.first())));
                        trial.Put(folder.filePath(copies.first()), entry);
                    }
                }
                desk.write("\n");
                said.clear();
            }
            if (!desk.waitForFinished(30000)) {
                ADD_FAILURE() << "the Backup program did not end";
                desk.kill();
                desk.waitForFinished(30000);
            }
            said = (said + QLatin1Char('\n') + QString::fromLocal8Bit(desk.readAll())).trimmed();
            const bool refused = names == Names::DatabaseCopy ||
                                 (journal && (names != Names::CopyJournal || entry == Entry::FolderHoldingLink));
            EXPECT_TRUE(said.startsWith(QStringLiteral("done ")) && said.contains(res(restores ? 5005 : 5001)) != refused)
                << said.toStdString();
            if (journal) {
                if (refused)
                // Said, naming the entry; gone again before the data is looked at.
                    EXPECT_TRUE(said.contains(QFileInfo(journalName).fileName())) << said.toStdString();
                EXPECT_TRUE(zx::deskrule::RemoveTree(journalName));
            }
            // No archive there holds a byte of ben's notes.
            for (const QString& name : QDir(shared).entryList({QStringLiteral("*.zip*")}, QDir::Files | QDir::Hidden)) {
                zip_t* written = zip_open(QFile::encodeName(shared + QLatin1Char('/') + name).constData(), ZIP_RDONLY, nullptr);
                for (zip_int64_t i = 0; written && i < zip_get_num_entries(written, 0); ++i) {
                    zip_file_t* member = zip_fopen_index(written, zip_uint64_t(i), 0);
                    QByteArray read(1 << 16, Qt::Uninitialized);
                    const zip_int64_t n = member ? zip_fread(member, read.data(), zip_uint64_t(read.size())) : 0;
                    if (member)
                        zip_fclose(member);
                    EXPECT_FALSE(read.left(int(qMax<zip_int64_t>(n, 0))).contains(trial.notes.bytes)) << name.toStdString();
                }
                if (written)
                    zip_discard(written);
            }
            EXPECT_TRUE(trial.OwnAsItWas());
            EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check"), {}, trial.database).toString(), QStringLiteral("ok"));
            EXPECT_EQ(sql(QStringLiteral("SELECT sopBackupPath FROM SystemOptions"), {}, trial.database).toString() ==
                          QLatin1String("restored"),
                      restores && !refused);
            // What the run kept: a safety copy, or the archive, under a free name of its own.
            const QString kept = restores ? QStringLiteral("Quorvel_B4Restored_*.db") : QStringLiteral("Quorvel_*.zip");
            QStringList made;
            for (const QString& name : QDir(shared).entryList({kept}, QDir::AllEntries | QDir::System | QDir::Hidden))
                if (testsupport::IsPlainFileOf(shared + QLatin1Char('/') + name, ben))
                    made << name;
            EXPECT_EQ(made.size(), refused ? 0 : 1) << made.join(' ').toStdString();
        }
    }
}

// A working folder of the Backup program's run (of a backup, of a restore)
// that another account of the desks' group renames and replaces by a link to
// a folder of ben's the moment a file is made in it (the backup's copy under
// its working name; the file a restore extracted), where ben's folder holds a
// file of his own at that file's name: the run goes on in the folder it made
// and ends as it would; ben's folder keeps its listing and his file its bytes
// and mode; nothing of the run is left in the folder it made.
TEST_F(BackupRun, AWorkingFolderSwappedForALinkLeavesTheFolderItLeadsToAsItWas)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    const QByteArray backup = bytes(snapshot(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = 'restored'")));
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        testsupport::LinkTrial trial;
        ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, 0600, testsupport::LinkPlace::Claim, live));
        const QString& shared = trial.shared;
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
        const QString archive = trial.home + QStringLiteral("/Quorvel_250101_0800.zip");
        QFile::copy(rawArchive(QStringLiteral("swap.zip"), {{QStringLiteral("Quorvel_250101_0800.db"), backup}}, Comment),
                    archive);
        ASSERT_EQ(::chown(QFile::encodeName(archive).constData(), ben, group), 0);

        QProcess desk;
        QString said = testsupport::StartAsAccount(
            desk, QStringLiteral("BackupDesk"),
            restore ? QStringList{QStringLiteral("restore"), archive, QStringLiteral("Restore:Extracted"), QStringLiteral("1"),
                                  QStringLiteral("on")}
                    : QStringList{QStringLiteral("backup"), shared, QStringLiteral("Backup:CopyMade")},
            trial.env, ben, group, 002);
        ASSERT_EQ(said, restore ? QStringLiteral("stopped") : QStringLiteral("writing"));
        const QStringList work =
            QDir(shared).entryList({restore ? QStringLiteral(".QuorvelRestore-*") : QStringLiteral(".QuorvelBackup-*")},
                                   QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
        ASSERT_EQ(work.size(), 1);
        const QString folder = shared + QLatin1Char('/') + work.first();
        const QStringList made = QDir(folder).entryList(
            {restore ? QStringLiteral("Quorvel_*.db") : QStringLiteral("Quorvel_*.db.part")}, QDir::Files);
        ASSERT_EQ(made.size(), 1);
        // Ben's own file at that name: a database as the one extracted, or notes.
        const testsupport::AccountFile own = testsupport::MakeAccountFile(
            trial.own + QLatin1Char('/') + made.first(), ben, group, 0600,
            restore ? bytes(folder + QLatin1Char('/') + made.first()) : QByteArrayLiteral("my own notes\n"));
        const QStringList listing = QDir(trial.own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        // Carl's swap: the folder moved aside, a link to ben's folder in its place.
        const QString moved = shared + QStringLiteral("/.moved");
        ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()), 0);
        testsupport::PlaceLink(folder, trial.own, carl, group);
        desk.write("\n");
        if (!desk.waitForFinished(30000)) {
            ADD_FAILURE() << "the Backup program did not end";
            desk.kill();
            desk.waitForFinished(30000);
        }
        said = QString::fromLocal8Bit(desk.readAll()).trimmed();
        EXPECT_TRUE(said.startsWith(QStringLiteral("done ")) && said.contains(res(restore ? 5005 : 5001)))
            << said.toStdString();
        EXPECT_TRUE(own.AsItWas());
        EXPECT_TRUE(trial.notes.AsItWas());
        EXPECT_EQ(QDir(trial.own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                      .join(QLatin1Char(' '))
                      .toStdString(),
                  listing.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString(),
                  "");
        EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check"), {}, trial.database).toString(), QStringLiteral("ok"));
        EXPECT_EQ(sql(QStringLiteral("SELECT sopBackupPath FROM SystemOptions"), {}, trial.database).toString() ==
                      QLatin1String("restored"),
                  restore);
    }
}

// A note named as a backup's archive note that another account wrote, or wrote
// over a live run's own note (in it, or in its place where it may not write
// it) before that run was killed: ben's next start removes neither his file
// that the note names outside the folder his run wrote to (his own folder's
// file named as a half-written archive) nor one in the shared folder not named
// as a half-written archive (the database).
TEST_F(BackupRun, ANoteAnotherAccountWroteRemovesNoFileOfTheRunningAccount)
{
    static constexpr gid_t group = 47010;
    static constexpr uid_t ben = 47012;
    static constexpr uid_t carl = 47013;
    ASSERT_EQ(::geteuid(), 0u) << "the accounts are taken by the tests' root";
    // Runs what as carl in a process of his own; whether it did it.
    const auto asCarl = [](const std::function<bool()>& what) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(carl) != 0)
                ::_exit(2);
            ::_exit(what() ? 0 : 1);
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    for (const bool overALiveRun : {false, true}) {
        SCOPED_TRACE(overALiveRun ? "over a live run's note" : "a note of carl's");
        testsupport::LinkTrial trial;
        ASSERT_NO_FATAL_FAILURE(trial.Make(ben, carl, group, 0600, testsupport::LinkPlace::Claim, live));
        ASSERT_EQ(::chmod(QFile::encodeName(trial.shared).constData(), 02770), 0);
        const auto line = [](const QString& path) { return QFile::encodeName(path).toPercentEncoding("/") + '\n'; };
        const QByteArray lines = line(trial.own + QStringLiteral("/Quorvel_250101_0800.zip")) + line(trial.database);
        // carl's own note at path, holding before and then lines.
        const auto carlsNote = [&](const QString& path, const QByteArray& before) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const QByteArray all = before + lines;
            const bool wrote = fd >= 0 && ::write(fd, all.constData(), size_t(all.size())) == all.size();
            if (fd >= 0)
                ::close(fd);
            return wrote;
        };
        if (!overALiveRun) {
            ASSERT_TRUE(asCarl([&] { return carlsNote(trial.shared + QStringLiteral("/.QuorvelBackup-AbC123.archive"), {}); }));
        } else {
            QProcess run;
            EXPECT_EQ(testsupport::StartAsAccount(run, QStringLiteral("BackupDesk"), {QStringLiteral("backup"), trial.shared},
                                                  trial.env, ben, group, 002),
                      QStringLiteral("writing"));
            const QStringList notes = QDir(trial.shared).entryList({QStringLiteral(".QuorvelBackup-*.archive")},
                                                                   QDir::Files | QDir::Hidden);
            ASSERT_EQ(notes.size(), 1);
            const QString note = trial.shared + QLatin1Char('/') + notes.first();
            EXPECT_TRUE(asCarl([&] {
                // Added to ben's note where carl may write it, else put in its place.
                const int fd = ::open(QFile::encodeName(note).constData(), O_WRONLY | O_APPEND);
                if (fd >= 0) {
                    const bool wrote = ::write(fd, lines.constData(), size_t(lines.size())) == lines.size();
                    ::close(fd);
                    return wrote;
                }
                QFile his(note);
                const QByteArray before = his.open(QIODevice::ReadOnly) ? his.readAll() : QByteArray();
                his.close();
                return ::unlink(QFile::encodeName(note).constData()) == 0 && carlsNote(note, before);
            }));
            run.kill();
            run.waitForFinished(30000);
        }
        QProcess start;
        EXPECT_EQ(testsupport::StartAsAccount(start, QStringLiteral("BackupDesk"), {QStringLiteral("open")}, trial.env, ben,
                                              group, 002),
                  QStringLiteral("open"));
        start.write("\n");
        EXPECT_TRUE(start.waitForFinished(30000));
        EXPECT_TRUE(trial.OwnAsItWas());
        EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check"), {}, trial.database).toString(), QStringLiteral("ok"));
    }
}
