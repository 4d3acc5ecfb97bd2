/*
 * Checks what happens to an error once it reaches basFormSetup: the message box, the row in
 * ErrorLog, and whether the program ends. The main test runs a table of cases against a real
 * database file, clearing the box list and the log table before each one. The others cover
 * reporting with no database open, errors and program ends passing through Trap, and the status
 * bar text with and without a main window. The end of the program arrives as a ProgramExited
 * exception, which lets a test observe it and carry on.
 */
#include "ShellTestSupport.h"

#include "GenericDbSql.h"

using namespace shelltest;

namespace {

class ReportErrorTest : public ShellTest {};

// One call of ReportError with the session state it runs under, followed by the outcome expected
// of it.
struct ReportCase {
    const char* name;
    qint32 number;
    int byContinue;
    bool multiUser;
    qint64 userId;
    // True when the call must throw ProgramExited instead of returning.
    bool ends;
    QString box;  // empty: no box
    bool logged;
    QString version;
};

const QString Crlf = QStringLiteral("\r\n");

}  // namespace

// The reporter's cases, each with the box it shows, the log row it writes and
// whether the program goes on.
TEST_F(ReportErrorTest, BoxLogRowAndEnd)
{
    const QString folder = NewDatabaseFolder();
    OpenSession(folder);
    // Kept so that the loop can clear and read ErrorLog with Exec and Rows.
    const QString path = folder + QStringLiteral("/Quorvel.db");
    const QString outOfMemory = QStringLiteral(
        "Quorvel is encountering problems with running out of system memory.  Please close any windows in Quorvel "
        "that you are no longer using, and any other applications you are no longer using that are running on your "
        "computer.  If this problem persists, please restart Quorvel.");
    // The component, module and function lines carry the source, module and procedure passed to
    // ReportError. The comparison is exact, so tabs, double spaces and CRLF pairs all count.
    const QString loginBox = QStringLiteral("Error #5010: Too many attempts") + Crlf + Crlf
        + QStringLiteral("This error occured in -") + Crlf + QStringLiteral("\tComponent:  Quorvel") + Crlf
        + QStringLiteral("\tModule:  frmLogin") + Crlf + QStringLiteral("\tFunction:  cmdOK Click") + Crlf + Crlf
        + QStringLiteral("Please see the Help / Technical Support menu option for more information.");
    // The fatal box differs from the continuable one only in its heading; replace changes this
    // copy and leaves loginBox as it was.
    QString fatalBox = loginBox;
    fatalBox.replace(QStringLiteral("Error #5010"), QStringLiteral("FATAL ERROR #5010"));

    // The error number can outweigh byContinue: 35613 passes 0, yet returns with no box and no
    // row, while 364 with 0 shows no box but is logged and ends the program. In the last case 256
    // has its low 8 bits all zero, so it counts as 0 and the error is fatal.
    const QList<ReportCase> cases = {
        {"ignored leaves no trace", 35613, 0, false, 0, false, QString(), false, QString()},
        {"out of memory", 7, 1, false, 1, false, outOfMemory, true, QStringLiteral("2.71-USA-S")},
        {"silent yet logged and fatal", 364, 0, false, 1, true, QString(), true, QStringLiteral("2.71-USA-S")},
        {"continuable", 5010, 1, false, 0, false, loginBox, true, QStringLiteral("2.71-USA-S")},
        {"multi-user version text", 5010, 1, true, 7, false, loginBox, true, QStringLiteral("2.71-USA-M")},
        {"only the low 8 bits count", 5010, 256, false, 1, true, fatalBox, true, QStringLiteral("2.71-USA-S")},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes and rows would otherwise pile up from case to case, and the checks for exactly one
        // of each would fail from the second logged case on.
        prompter->asked.clear();
        Exec(path, {QStringLiteral("DELETE FROM ErrorLog")});
        // Set after the session is opened, for each case anew: the user id must turn up in
        // errUserId, and the multi-user flag decides whether the version ends in S or M.
        basMain::Session().bMultiUser = c.multiUser;
        basMain::Session().iUserId = c.userId;
        // Only 5010 shows its description in a box. "Whatever" must still reach the log, even for
        // error 7, whose box has a fixed text instead.
        const QString description = c.number == 5010 ? QStringLiteral("Too many attempts") : QStringLiteral("Whatever");

        bool ended = false;
        // Catching the end here lets the box and the log row be checked for fatal cases too, since
        // both must be done before the exception leaves ReportError.
        try {
            basFormSetup::ReportError(c.number, description, QStringLiteral("Quorvel"), QStringLiteral("frmLogin"),
                                      QStringLiteral("cmdOK Click"), c.byContinue);
        } catch (const zx::ProgramExited& e) {
            ended = true;
            EXPECT_EQ(e.code, 1);
        }
        EXPECT_EQ(ended, c.ends);

        if (c.box.isEmpty()) {
            EXPECT_TRUE(prompter->asked.isEmpty());
        } else {
            // An ASSERT leaves the whole test, so the element access below never runs on an empty
            // list; the remaining cases are then skipped.
            ASSERT_EQ(prompter->asked.size(), 1);
            EXPECT_EQ(prompter->asked[0].text, c.box);
            EXPECT_EQ(prompter->asked[0].title, "Quorvel - Error");
            EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Critical);
        }

        const auto rows = Rows(path, QStringLiteral("SELECT errUserId, errVersion, errCode, errDescr, errSource, "
                                                    "errModule, errFunction, errDate FROM ErrorLog"));
        if (!c.logged) {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toLongLong(), c.userId);
        EXPECT_EQ(rows[0][1].toString(), c.version);
        EXPECT_EQ(rows[0][2].toString(), QString::number(c.number));
        EXPECT_EQ(rows[0][3].toString(), description);
        EXPECT_EQ(rows[0][4].toString(), "Quorvel");
        EXPECT_EQ(rows[0][5].toString(), "frmLogin");
        EXPECT_EQ(rows[0][6].toString(), "cmdOK Click");
        // The time of writing varies from run to run, so only its presence is checked.
        EXPECT_FALSE(rows[0][7].isNull());
    }
}

// Before the database is open (start-up's first steps) the box still shows.
TEST_F(ReportErrorTest, BeforeTheDatabaseIsOpen)
{
    // No session is opened in this test. With byContinue 1 the call returns after its box; the
    // same number with 0 ends the program further down.
    basFormSetup::ReportError(2032, QStringLiteral("Unable to identify database edition."), QStringLiteral("Quorvel"),
                              QStringLiteral("basMain"), QStringLiteral("Main"), 1);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Error #2032: Unable to identify database edition.\r\n"));
    EXPECT_THROW(basFormSetup::ReportError(2032, QString(), QString(), QString(), QString(), 0), zx::ProgramExited);
}

// A library error trapped by Trap keeps its number, description and source.
TEST_F(ReportErrorTest, TrapReportsWhatWasRaised)
{
    const bool ok = basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("LoadForm"), 1, [] {
        zx::Raise(11006, QStringLiteral("Cannot find the database at location 'x'."),
                  QStringLiteral("QuorvelDbSql - DSNName"));
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(Messages().size(), 1);
    // The expected text comes from ErrorBoxText itself, so this checks which values Trap passes
    // on; the wording is pinned down by the case table above.
    EXPECT_EQ(Messages()[0], basFormSetup::ErrorBoxText(11006, QStringLiteral("Cannot find the database at location 'x'."),
                                                        QStringLiteral("QuorvelDbSql - DSNName"),
                                                        QStringLiteral("basMain"), QStringLiteral("LoadForm"), true));
    // The end of the program passes through untouched.
    EXPECT_THROW(basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("Main"), 1, [] { zx::EndProgram(3); }),
                 zx::ProgramExited);
}

TEST_F(ReportErrorTest, StatusBarText)
{
    // Has to come before the main window is built: with no window to show the text, the call
    // raises an error. Once one exists the text reaches its panel, and a panel number out of
    // range, such as 6, still raises.
    EXPECT_THROW(basFormSetup::SetStatusBarText(1, QStringLiteral("Saving...")), zx::ZXError);
    frmMain main;
    basFormSetup::SetStatusBarText(1, QStringLiteral("Saving..."));
    EXPECT_EQ(main.PanelText(1), "Saving...");
    EXPECT_THROW(basFormSetup::SetStatusBarText(6, QStringLiteral("x")), zx::ZXError);
}
