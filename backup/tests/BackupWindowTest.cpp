// The backup program's start-up, its choices of mode and location, and its error box.
#include "BackupTestSupport.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using backuptest::BackupFixture;

namespace {

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class BackupWindow : public BackupFixture {};

}  // namespace

// A location that is missing, empty, blank or just a slash counts as not set. Each one must give a
// single message and then end the program.
TEST_F(BackupWindow, WithoutADatabaseLocationSays5016AndEnds)
{
    for (const QVariant& value : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("  ")),
                                  QVariant(QStringLiteral("\\")), QVariant(QStringLiteral("/"))}) {
        SCOPED_TRACE(value.toString().toStdString());
        prompter->asked.clear();
        // A QVariant holding a null QString is not itself null, so the second value goes to
        // setLocation and is stored as empty text. The first value alone takes the stored settings
        // away, and the next setLocation writes them again.
        if (value.isNull()) {
            QFile::remove(RegistrySettings::FileForRoot(RegistrySettings::MachineRoot));
        } else {
            setLocation(value);
        }
        try {
            open();
            ADD_FAILURE() << "the program went on";
        } catch (const zx::ProgramExited&) {
        }
        // Fatal on purpose: the lines below index the first entry.
        ASSERT_EQ(prompter->asked.size(), 1);
        EXPECT_EQ(prompter->asked[0].text, res(5016));
        EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Information);
        EXPECT_EQ(prompter->asked[0].title, QStringLiteral("Quorvel Backup/Restore"));
        // open() stores the window before loading it, so it can still be asked after the
        // exception.
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(BackupWindow, AFailingStartShowsTheFatalBoxAndEnds)
{
    // No database in the folder.
    QFile::remove(live);
    EXPECT_THROW(open(), zx::ProgramExited);
    ASSERT_EQ(prompter->asked.size(), 1);
    // The box's text by line: 0 the error, 1 blank, 2 the heading, 3 the component, 4 the module,
    // 5 the function. value() gives an empty string for a line that is not there, so a shorter
    // text fails the comparison instead of crashing.
    const QStringList lines = prompter->asked[0].text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("FATAL ERROR #11006: Cannot find the database at location '%1'.").arg(live));
    EXPECT_EQ(lines.value(4), QStringLiteral("\tModule:  frmBackup"));
    EXPECT_EQ(lines.value(5), QStringLiteral("\tFunction:  Form Load"));
    EXPECT_EQ(prompter->asked[0].title, QStringLiteral("Quorvel Backup/Restore - Error"));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Critical);

    // A configuration without its row.
    ASSERT_TRUE(QFile::copy(testsupport::BinDir() + QStringLiteral("/blank.db"), live));
    // The first half removed the database, so this is a fresh copy and needs write permission
    // again before the DELETE. The file must exist this time, or the start would fail with 11006
    // before it reached the options row.
    QFile::setPermissions(live, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sql(QStringLiteral("DELETE FROM SystemOptions"));
    prompter->asked.clear();
    EXPECT_THROW(open(), zx::ProgramExited);
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_TRUE(prompter->asked[0].text.startsWith(QStringLiteral("FATAL ERROR #2103: Unable to get system configuration options.\n")))
        << prompter->asked[0].text.toStdString();
}

TEST_F(BackupWindow, TheLastBackupFolderIsPreset)
{
    struct Case {
        QVariant path;
        int location;
        QString label;
    };
    // Null, blank and the A: drive all select location 0 with no folder shown; a real folder
    // selects location 1 and is shown as stored.
    const QList<Case> cases = {
        {QVariant(), 0, QStringLiteral("Backup Location Not Set")},
        {QStringLiteral("   "), 0, QStringLiteral("Backup Location Not Set")},
        {QStringLiteral("A:\\"), 0, QStringLiteral("Backup Location Not Set")},
        {QStringLiteral("/srv/backups/"), 1, QStringLiteral("/srv/backups/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toString().toStdString());
        sql(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = ?"), {c.path});
        // A new window for each case, since the stored path is read in the load step.
        frmBackup& w = open();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvel Backup/Restore"));
        EXPECT_TRUE(w.IsBackupMode());
        EXPECT_EQ(w.Location(), c.location);
        EXPECT_EQ(w.lblHarddrive->text(), c.label);
        // The stored text is kept untrimmed and unchecked: "A:\" stays in mBackupPath although the
        // label says no location is set, and "/srv/backups/" keeps its slash. Blank text alone
        // becomes empty.
        EXPECT_EQ(w.mBackupPath, c.path.toString().trimmed().isEmpty() ? QString() : c.path.toString());
        EXPECT_EQ(w.cmdDo->text(), QStringLiteral("Begin Backup!"));
        EXPECT_FALSE(w.optLocation[2]->isVisibleTo(&w));
        EXPECT_TRUE(w.cmdHarddriveChoose->isVisibleTo(&w));
        EXPECT_FALSE(w.pbStatus->isVisibleTo(&w));
    }
}

TEST_F(BackupWindow, ModeAndLocationShowTheirTexts)
{
    frmBackup& w = open();
    EXPECT_EQ(w.optType[0]->text(), res(3));
    EXPECT_EQ(w.optLocation[0]->text(), res(11));
    EXPECT_EQ(w.cmdClose->text(), QStringLiteral("&Close"));
    EXPECT_EQ(w.lblDescr->text(), res(7));

    // A folder chosen for the backup; cancelling the browser keeps it.
    w.optLocation[1]->click();
    // One scripted answer for two clicks: the first takes it, the second finds none left, which
    // acts as a cancelled dialog.
    prompter->paths = {root + QStringLiteral("/usb")};
    w.cmdHarddriveChoose->click();
    EXPECT_EQ(w.lblHarddrive->text(), root + QStringLiteral("/usb"));
    w.cmdHarddriveChoose->click();
    EXPECT_EQ(w.lblHarddrive->text(), root + QStringLiteral("/usb"));
    // The last prompt is that of the second click, so the dialog did open again and the label was
    // kept in spite of it.
    EXPECT_EQ(prompter->asked.last().text, QStringLiteral("Please select the backup location:"));
    // Another location and back: the folder shows again.
    w.optLocation[0]->click();
    w.optLocation[1]->click();
    EXPECT_EQ(w.lblHarddrive->text(), root + QStringLiteral("/usb"));

    // Location 1 is still selected here, yet the folder chosen for the backup is not taken over as
    // a restore file.
    w.optType[1]->click();
    EXPECT_FALSE(w.IsBackupMode());
    EXPECT_EQ(w.cmdDo->text(), QStringLiteral("Begin Restore!"));
    EXPECT_EQ(w.lblDescr->text(), res(8));
    EXPECT_EQ(w.lblLocation->text(), QStringLiteral("Restore From:"));
    EXPECT_TRUE(w.optLocation[2]->isVisibleTo(&w));
    EXPECT_EQ(w.lblHarddrive->text(), QStringLiteral("Restore File Not Set"));
    EXPECT_EQ(w.cmdHarddriveChoose->text(), QStringLiteral("Choose Restore File..."));
    EXPECT_TRUE(w.lblHarddrive->isVisibleTo(&w));

    // The file dialog opens in the AutoBackup folder; a cancelled one keeps the choice.
    w.optLocation[2]->click();
    // The test never creates this file: choosing it just records the path.
    prompter->paths = {QStringLiteral("/x/Quorvel_250314_0930.zip")};
    w.cmdHarddriveChoose->click();
    EXPECT_EQ(prompter->folders.last(), dbFolder + QStringLiteral("AutoBackup"));
    EXPECT_EQ(prompter->asked.last().text, QStringLiteral("Choose Restore File"));
    EXPECT_EQ(w.lblHarddrive->text(), QStringLiteral("/x/Quorvel_250314_0930.zip"));
    w.cmdHarddriveChoose->click();
    EXPECT_EQ(w.lblHarddrive->text(), QStringLiteral("/x/Quorvel_250314_0930.zip"));
    // Every location click discards the chosen file.
    w.optLocation[2]->click();
    // Unlike the backup folder above, which survived a change of location, the restore file goes
    // even when the location already selected is clicked again.
    EXPECT_EQ(w.lblHarddrive->text(), QStringLiteral("Restore File Not Set"));

    // Back to backup with the AutoBackup folder still selected: hidden, no chooser,
    // and a backup asks for a location.
    w.optType[0]->click();
    // The "/usb" folder chosen earlier does not come back after the round trip through restore
    // mode.
    EXPECT_EQ(w.lblHarddrive->text(), QStringLiteral("Backup Location Not Set"));
    EXPECT_EQ(w.lblLocation->text(), QStringLiteral("Backup To:"));
    EXPECT_EQ(w.Location(), 2);
    EXPECT_FALSE(w.optLocation[2]->isVisibleTo(&w));
    EXPECT_FALSE(w.cmdHarddriveChoose->isVisibleTo(&w));
    // Cleared so that messages() holds what this one click shows.
    prompter->asked.clear();
    w.cmdDo->click();
    ASSERT_EQ(prompter->messages(), QStringList{res(5003)});
    // The refused backup left nothing behind: the list is the folder as SetUp made it.
    EXPECT_EQ(files(dbFolder), (QStringList{QStringLiteral("AutoBackup"), QStringLiteral("Quorvel.db")}));
}

TEST_F(BackupWindow, TheErrorBox)
{
    // Number 35613 is swallowed. Its last argument is 0, as in the fatal case below, yet there is
    // no box and no exception.
    frmBackup::ShowErrorMessage(35613, QStringLiteral("ignored"), QStringLiteral("x"), QStringLiteral("m"),
                                QStringLiteral("f"), 0);
    EXPECT_TRUE(prompter->asked.isEmpty());

    // With 1 as the last argument the box is an ordinary error and the call returns.
    frmBackup::ShowErrorMessage(-5, QStringLiteral("It broke"), QStringLiteral("ZipArchive - OpenArchive"),
                                QStringLiteral("frmMain"), QStringLiteral("cmdDo Click"), 1);
    ASSERT_EQ(prompter->asked.size(), 1);
    // Compared whole, tabs and blank lines included, so a change to the box's wording has to be
    // made here too.
    EXPECT_EQ(prompter->asked[0].text,
              QStringLiteral("Error #-5: It broke\n\nThis error occured in -\n\tComponent:  ZipArchive - OpenArchive\n"
                             "\tModule:  frmMain\n\tFunction:  cmdDo Click\n\n") + res(2006));
    EXPECT_EQ(prompter->asked[0].title, QStringLiteral("Quorvel Backup/Restore - Error"));

    // With 0 as the last argument the same box turns fatal: the heading changes and the program
    // ends.
    EXPECT_THROW(frmBackup::ShowErrorMessage(7, QStringLiteral("Out of memory"), QString(), QStringLiteral("frmMain"),
                                             QStringLiteral("Form Load"), 0),
                 zx::ProgramExited);
    // The prompt was recorded although the call threw, so the box comes before the end of the
    // program.
    EXPECT_TRUE(prompter->asked.last().text.startsWith(QStringLiteral("FATAL ERROR #7: Out of memory")));
}
