// The accounting export dialog over a real database built from the schema: its
// texts and log by kind, the area boxes and their options, and each way an
// export click ends (no area, cancelled, an existing file, exported, nothing to
// export, the MYOB kind), with the file and the log read back.
#include "AppDbSql.h"
#include "Clock.h"
#include "Prompter.h"
#include "Session.h"
#include "TestSupport.h"
#include "basMain.h"
#include "frmDataExport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Each test gets a database of its own, a scripted prompter in place of real boxes, and a fixed
// clock. The dialog takes its database, user and program folder from the shared session that SetUp
// fills, so a frmDataExport must be made after SetUp, and before any change to the session that it
// should not see.
class DataExportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        path = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
        ASSERT_FALSE(path.isEmpty());
        // Only the first row is both of employee 1, who is the session's user, and of type 2. The
        // second differs by employee and the third by type, so a log that ignored either condition
        // would show more than one line.
        Exec(QStringLiteral("INSERT INTO SystemLog (logDate, logEmpId, logTypeId, logMessage) VALUES "
                            "('2024-03-01 10:15:00', 1, 2, 'Old QuickBooks export'), "
                            "('2024-03-01 10:16:00', 2, 2, 'Another user''s export'), "
                            "('2024-03-01 10:17:00', 1, 1, 'An e-mail')"));
        basMain::ResetSession();
        basMain::SessionState& session = basMain::Session();
        session.objAppDbSql = std::make_unique<AppDbSql>();
        session.objAppDbSql->DSNName(path);
        session.iUserId = 1;
        session.sopTaxRuleTypeSid = 1;
        session.sopCountrySid = 1;
        // The closing slash is needed: the tests build their expected paths by appending "Export"
        // directly to this value.
        session.sProgramFolder = testsupport::NewTempDir() + QLatin1Char('/');
        prompter = std::make_shared<zx::ScriptedPrompter>();
        // Yes is the answer when no other is queued. The second export in the overwrite case
        // depends on it to get past the question and reach the empty selection.
        prompter->defaultAnswer = zx::mb::Yes;
        // The replaced prompter is kept so that TearDown can put it back.
        oldPrompter = zx::SetPrompter(prompter);
        // The date gives the proposed name "QuickBooks 7-Mar-2025.iif" and the time gives the
        // "09:30 - " in the new log line.
        zx::Clock::SetFixed(QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
        folder = testsupport::NewTempDir();
    }

    // The clock, prompter, session and default locale are shared by the whole test process, so
    // whatever SetUp or a test changed there is undone here before the next test.
    void TearDown() override
    {
        zx::Clock::Release();
        zx::SetPrompter(oldPrompter);
        basMain::ResetSession();
        QLocale::setDefault(QLocale::c());
    }

    // Runs statements over a connection of its own, apart from the one the session uses. The text
    // is cut at every semicolon, so a literal inside the SQL must not contain one; the SQLite
    // driver takes one statement per call.
    void Exec(const QString& sql)
    {
        const QString name = QUuid::createUuid().toString();
        {
            // The inner block destroys the query and the database handle before removeDatabase
            // runs. Qt warns that the connection is still in use if either of them outlives it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!s.trimmed().isEmpty())
                    EXPECT_TRUE(q.exec(s)) << s.toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // One customer, contact, product and service, and no invoice. Tests that only look at the
    // dialog skip this and work on the bare schema.
    void Seed()
    {
        Exec(QStringLiteral(
            "INSERT INTO Customer (cstFName, cstLName, cstAddress1) VALUES ('John', 'Smith', '12 Elm Street');"
            "INSERT INTO Contact (cntTypeSid, cntCompany, cntPhone) VALUES (1, 'Groom Gear', '555-0300');"
            "INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Comb', 10, -1);"
            "INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Full Groom', 40, -1)"));
    }

    // Keeps the message boxes in the order they came and leaves out the file prompts, which are
    // recorded in the same list under the kind "save". Clearing prompter->asked therefore starts
    // this list afresh too.
    QStringList Messages() const
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            if (a.kind == QLatin1String("message"))
                out << a.text;
        return out;
    }

    static QStringList Lines(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // A file that cannot be opened gives a marker text, so a missing file is never taken for an
    // empty one. The MYOB test depends on that difference.
    static QByteArray Read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString path, folder;
    // Shared with the installed prompter, so a test can queue paths and answers before a click and
    // read what was asked after it.
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    std::shared_ptr<zx::Prompter> oldPrompter;
};

}  // namespace

TEST_F(DataExportDialog, OpensWithTheTextsLogoAndLogOfItsKind)
{
    frmDataExport q;
    // The kind is set before Load, which settles the title, the logo and the log. Tests that leave
    // this call out get the QuickBooks behaviour.
    q.setPExportType(QStringLiteral("Q"));
    q.Load();
    EXPECT_EQ(q.windowTitle(), QStringLiteral("Export to QuickBooks"));
    // isHidden is asked, not isVisible: the dialog is never shown here, so isVisible would be
    // false for both logos.
    EXPECT_FALSE(q.findChild<QLabel*>(QStringLiteral("picQB"))->isHidden());
    EXPECT_TRUE(q.findChild<QLabel*>(QStringLiteral("picMYOB"))->isHidden());
    // The order must match the area numbers, since the loop uses the same index for both.
    const QStringList texts{"Customers", "Products", "Services", "Vendors", "Invoices"};
    for (int a = 0; a < frmDataExport::AreaCount; ++a) {
        EXPECT_EQ(q.area(a).chk->text(), texts[a]);
        EXPECT_TRUE(q.area(a).chk->isChecked());
        EXPECT_TRUE(q.area(a).opt[0]->isChecked());
        EXPECT_EQ(q.area(a).opt[0]->text(), QStringLiteral("Export new records only"));
        EXPECT_EQ(q.area(a).opt[1]->text(), QStringLiteral("Export all"));
    }
    EXPECT_EQ(q.exportButton()->text(), QStringLiteral("&Export"));
    // The user's own QuickBooks exports only.
    ASSERT_EQ(q.logList()->count(), 1);
    EXPECT_TRUE(q.logList()->item(0)->text().endsWith(QStringLiteral(" - Old QuickBooks export")));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();

    frmDataExport m;
    m.setPExportType(QStringLiteral("M"));
    m.Load();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Export to MYOB"));
    EXPECT_TRUE(m.findChild<QLabel*>(QStringLiteral("picQB"))->isHidden());
    EXPECT_FALSE(m.findChild<QLabel*>(QStringLiteral("picMYOB"))->isHidden());
    // None of the seeded log rows belongs to this kind, so the list stays empty even for the same
    // user.
    EXPECT_EQ(m.logList()->count(), 0);
}

TEST_F(DataExportDialog, UntickingAnAreaDisablesItsOptionsAndKeepsTheChoice)
{
    frmDataExport q;
    q.Load();
    const frmDataExport::Area& products = q.area(frmDataExport::Products);
    // The second option is chosen before the area is unticked. After the area is ticked again that
    // choice must still stand, which shows that disabling the pair does not reset it.
    products.opt[1]->click();
    products.chk->click();
    EXPECT_FALSE(products.opt[0]->isEnabled());
    EXPECT_FALSE(products.opt[1]->isEnabled());
    EXPECT_TRUE(q.area(frmDataExport::Services).opt[0]->isEnabled());
    products.chk->click();
    EXPECT_TRUE(products.opt[0]->isEnabled());
    EXPECT_TRUE(products.opt[1]->isChecked());
    // Each pair is its own group: the other areas kept their first option.
    EXPECT_TRUE(q.area(frmDataExport::Customers).opt[0]->isChecked());
}

TEST_F(DataExportDialog, NoAreaTickedAsksForOneAndOpensNoFilePrompt)
{
    frmDataExport q;
    q.Load();
    // The areas start ticked, so one click on each leaves none.
    for (int a = 0; a < frmDataExport::AreaCount; ++a)
        q.area(a).chk->click();
    q.exportButton()->click();
    // A single entry proves that the message came alone: a save prompt would have been recorded as
    // a second one.
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].text, QStringLiteral("Please select at least one area of data to export."));
}

TEST_F(DataExportDialog, ExportsTheTickedAreasAndPutsTheNewLogLineOnTop)
{
    Seed();
    frmDataExport q;
    q.Load();
    // These two start ticked, so the clicks take them out and leave customers, products and
    // vendors.
    q.area(frmDataExport::Invoices).chk->click();
    q.area(frmDataExport::Services).chk->click();
    const QString file = QDir(folder).filePath(QStringLiteral("out.iif"));
    // Queues the answer to the next save prompt. Each export uses up one path; with none queued
    // the prompt counts as cancelled.
    prompter->paths << file;
    q.exportButton()->click();

    // The save prompt: the program's Export folder, today's name, one file type.
    ASSERT_FALSE(prompter->asked.isEmpty());
    EXPECT_EQ(prompter->asked[0].kind, QStringLiteral("save"));
    EXPECT_EQ(prompter->asked[0].text, QStringLiteral("Create Export File"));
    EXPECT_EQ(prompter->asked[0].path,
              basMain::Session().sProgramFolder + QStringLiteral("Export/QuickBooks 7-Mar-2025.iif"));
    EXPECT_EQ(prompter->asked[0].filter, QStringLiteral("QuickBooks (*.iif)"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Export completed successfully.\n\nTo import the file")));

    const QByteArray iif = Read(file);
    EXPECT_TRUE(iif.contains("!CUST")) << iif.constData();
    EXPECT_TRUE(iif.contains("Smith"));
    EXPECT_TRUE(iif.contains("!VEND"));
    EXPECT_TRUE(iif.contains("Comb"));
    // The service was seeded, so its absence comes from the unticked area and not from missing
    // data.
    EXPECT_FALSE(iif.contains("Full Groom"));
    EXPECT_FALSE(iif.contains("!TRNS"));
    const QStringList log = Lines(q.logList());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("09:30 - "))) << log[0].toStdString();
    EXPECT_TRUE(log[1].endsWith(QStringLiteral("Old QuickBooks export")));

    // Again, new records only: nothing left, no new log line, the file asked about first.
    prompter->asked.clear();
    // The path is queued again because the first export used up the earlier one. The overwrite
    // question gets the default Yes; the first run already took the seeded records, so "new
    // records only" now finds none.
    prompter->paths << file;
    q.exportButton()->click();
    EXPECT_EQ(Messages(), (QStringList{"File already exists, do you wish to overwrite it?",
                                       "There were no records to export based on your selection."}));
    // The whole list is compared, so neither an added line nor a changed order would pass.
    EXPECT_EQ(Lines(q.logList()), log);
}

TEST_F(DataExportDialog, ThePromptOpensInAnExportFolderMadeOnFirstUse)
{
    const QString program = basMain::Session().sProgramFolder;
    const QString userData = testsupport::NewTempDir();
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. Restore uses this to choose between unsetting the variable and writing the
    // old value back.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", userData.toUtf8());
    // A destructor does the restoring, so the variable is also put back when an ASSERT leaves the
    // test early.
    struct Restore {
        QByteArray value;
        ~Restore() { value.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", value); }
    } restore{oldXdg};

    // Program folder, where the prompt opens (relative to it, or to the user's data folder).
    struct Case {
        const char* what;
        bool exportIsAFile;  // the program's folder cannot hold an Export folder
        QString expected;
    };
    const QList<Case> cases = {
        {"beside the program", false, program + QStringLiteral("Export")},
        {"the user's data folder", true, userData + QStringLiteral("/Quorvel/Export")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the round before left under this name, whether folder or file. Either call
        // may find nothing to remove, so the results are not checked.
        QDir(program + QStringLiteral("Export")).removeRecursively();
        QFile::remove(program + QStringLiteral("Export"));
        if (c.exportIsAFile) {
            // A plain file with the folder's name makes it impossible to create the folder there,
            // which forces the move to the user's data folder.
            QFile f(program + QStringLiteral("Export"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        frmDataExport q;
        q.Load();
        prompter->asked.clear();
        q.exportButton()->click();  // cancelled at the prompt
        ASSERT_EQ(prompter->asked.size(), 1);
        EXPECT_EQ(prompter->asked[0].path, c.expected + QStringLiteral("/QuickBooks 7-Mar-2025.iif"));
        // The folder exists although the export was cancelled, so it is made before the prompt
        // opens.
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
    // The MYOB kind proposes no name: the prompt opens in the folder itself.
    QFile::remove(program + QStringLiteral("Export"));
    frmDataExport m;
    m.setPExportType(QStringLiteral("M"));
    m.Load();
    prompter->asked.clear();
    m.exportButton()->click();
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].path, program + QStringLiteral("Export"));
}

TEST_F(DataExportDialog, CancelOrNoToOverwriteExportsNothing)
{
    Seed();
    frmDataExport q;
    q.Load();
    q.exportButton()->click();  // the prompt cancelled: no path
    EXPECT_TRUE(Messages().isEmpty());

    const QString file = QDir(folder).filePath(QStringLiteral("kept.iif"));
    {
        // The block closes the file, so "earlier" is on disk before the dialog looks at it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    prompter->asked.clear();
    prompter->paths << file;
    // A queued answer goes before the default Yes.
    prompter->answers << zx::mb::No;
    q.exportButton()->click();
    EXPECT_EQ(Messages(), QStringList{"File already exists, do you wish to overwrite it?"});
    EXPECT_EQ(Read(file), QByteArray("earlier"));
    // Only the seeded line is there: a refused overwrite writes no log entry.
    EXPECT_EQ(q.logList()->count(), 1);
}

TEST_F(DataExportDialog, MyobLeavesTheChosenFileEmptyAndLogsNothing)
{
    Seed();
    frmDataExport m;
    m.setPExportType(QStringLiteral("M"));
    m.Load();
    const QString file = QDir(folder).filePath(QStringLiteral("myob.iif"));
    prompter->paths << file;
    m.exportButton()->click();
    ASSERT_FALSE(prompter->asked.isEmpty());
    // No name proposed: only the folder.
    EXPECT_EQ(prompter->asked[0].path, basMain::Session().sProgramFolder + QStringLiteral("Export"));
    EXPECT_EQ(Messages(), QStringList{"There were no records to export based on your selection."});
    // Empty and not the "<missing>" marker: the chosen file is created even though nothing goes
    // into it.
    EXPECT_EQ(Read(file), QByteArray());
    EXPECT_EQ(m.logList()->count(), 0);
}

// On a Polish desk the file is in code page 1250: names it cannot hold are
// written with "?", and the box says so by kind and name (the first five and the
// count) in place of the plain success; the export log has a line for each.
TEST_F(DataExportDialog, NamesTheCodePageCannotHoldAreReportedNotHidden)
{
    // Replaces the locale from SetUp before the dialog is made, because the code page follows the
    // computer's language. TearDown resets it.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    Exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Anna', 'Wi\u015bniewska')"));
    // Six such names, one more than the box lists, so the sixth must appear only as the ellipsis
    // and in the count.
    for (int i = 1; i <= 6; ++i)
        Exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Taro', '\u5c71\u7530 %1')").arg(i));
    frmDataExport q;
    q.Load();
    for (int a : {frmDataExport::Products, frmDataExport::Services, frmDataExport::Vendors, frmDataExport::Invoices})
        q.area(a).chk->click();
    const QString file = QDir(folder).filePath(QStringLiteral("pl.iif"));
    prompter->paths << file;
    q.exportButton()->click();

    ASSERT_EQ(Messages().size(), 1);
    QString listed;
    for (int i = 1; i <= 5; ++i)
        listed += QStringLiteral("\ncustomers: \u5c71\u7530 %1, Taro").arg(i);
    EXPECT_EQ(Messages()[0],
              QStringLiteral("Export completed, but 6 record(s) could not be written whole: code page 1250, the one of "
                             "this computer's language, lacks some of their characters, which were written as \"?\" "
                             "(each record is in the export log):\n") +
                  listed +
                  QStringLiteral("\n\u2026\n\nTo import the file, open Quickbooks and choose the \"File - Import - IIF "
                                 "Files\" menu option."));
    // Only the bits under the mask are compared, so the other parts of the style do not matter.
    EXPECT_EQ(prompter->asked.last().style & 0x70, zx::mb::Exclamation);
    const QByteArray iif = Read(file);
    // Code page 1250 has the letter ś as the single byte 9C. The escape ends there because "n" is
    // not a hexadecimal digit; a letter from a to f next would have been read as part of it.
    EXPECT_TRUE(iif.contains("Wi\x9cniewska, Anna"));
    EXPECT_TRUE(iif.contains("?? 6, Taro"));

    // Six lines for the records not written whole and the export's own, over the old export.
    const QStringList log = Lines(q.logList());
    // Six lines for the damaged names, one for the export itself and the old seeded one make
    // eight.
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log.filter(QStringLiteral(" - customers: \u5c71\u7530 ")).size(), 6);
    EXPECT_EQ(log.filter(QStringLiteral(", Taro - not written whole in code page 1250 (\"?\" written)")).size(), 6);
    // Seven customers are the six damaged names and Wiśniewska: a record that lost characters is
    // still exported and counted.
    EXPECT_TRUE(log.filter(QStringLiteral(" - Exported 7 customers")).size() == 1);
}
