// Login, error log, options, configuration and database version on a copy of blank.db.
#include "GenericDbSqlInternal.h"
#include "GenericTestSupport.h"
#include "frmChooseCountry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace gentest;
using LoginResult = GenericDbSql::LoginResult;

namespace {

// Tests drive the data layer through `generic` and read the tables back directly with Value and
// Rows, so what a method reports and what it stored are checked apart. Logins go through Verify
// into a Login, whose start values reveal whether a call wrote anything, and FileBytes looks at
// the raw database file for passwords in clear. The country dialog is answered by a runner held
// outside the fixture, which a test installs before calling GetDatabaseVersion and TearDown takes
// away again.
class System : public Fixture {
protected:
    void SetUp() override
    {
        // No session bus: no secret service answers, as on the test machines.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + testsupport::NewTempDir() + "/no-bus").toUtf8());
        // The bus address is set before the base set-up, so whatever runs there already sees it.
        // The socket path lies in a fresh directory where nothing listens.
        Fixture::SetUp();
    }
    void TearDown() override
    {
        // The runner outlives the test body, and some runners hold references or pointers to the
        // test's local variables. Clearing it keeps a later test from calling one whose variables
        // are gone.
        quorveldbsql::SetCountryDialogRunner({});
        Fixture::TearDown();
    }

    // Out parameters of a login, preset to values that a successful login of an ordinary user
    // would change. Both flags start opposite to that result: isUser false, isExEmployee true.
    struct Login {
        QVariant userId = QStringLiteral("unset");
        qint16 level = -5;
        QString levelName = QStringLiteral("unset");
        bool isUser = false;
        bool isExEmployee = true;
        bool untouched() const
        {
            // A flag alone proves little, since a refused non-user has isUser false anyway. Id,
            // level and name start at values no employee row holds, so they show up a call that
            // filled in the row before refusing it.
            return userId == QStringLiteral("unset") && level == -5 && levelName == "unset" && !isUser && isExEmployee;
        }
    };
    LoginResult Verify(const QString& user, const QString& password, Login& out)
    {
        return generic.VerifyLogin(user, password, out.userId, out.level, out.levelName, out.isUser, out.isExEmployee);
    }

    QByteArray FileBytes()
    {
        // SQLite can hold changed pages in memory until the commit, so reading earlier could miss
        // a password that is about to reach the file.
        app.CommitTransOnRequest();
        QFile f(path);
        // A failed open has to be reported here: the empty array returned then would satisfy the
        // callers' checks that a password is absent.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Answers the country dialog with the country of that id.
    void ChooseCountry(qint64 id, int* shown = nullptr)
    {
        // The lambda runs later, inside GetDatabaseVersion, so id and the pointer are captured by
        // value. The counter behind the pointer must live until then.
        quorveldbsql::SetCountryDialogRunner([id, shown](frmChooseCountry& dialog) {
            if (shown)
                ++*shown;
            // findData looks up the id stored with each entry and gives -1 for an unknown one,
            // which would leave nothing selected. The id must therefore be in the list.
            dialog.cboCountry->setCurrentIndex(dialog.cboCountry->findData(id));
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
    }
};

}  // namespace

TEST_F(System, LoginChecksTheHashedPassword)
{
    // Flags are -1 for true and 0 for false. Each row has one reason for refusal: Gone has left,
    // Groomer is no user, and Nolevel has security level 7, which has no name. Employee 1, the
    // administrator, is already in the database.
    Exec("INSERT INTO Employee (empId, empName, empLogin, empSecuritySid, empIsUser, empIsExEmployee) VALUES "
         "(2, 'Gone', 'gone', 2, -1, -1), (3, 'Groomer', 'groomer', 2, 0, 0), (4, 'Nolevel', 'nolevel', 7, -1, 0)");
    // Employee 4 gets no password, yet its login below is expected to give UnknownUser and not
    // NoPasswordSet: the missing level decides before the password does.
    generic.SetUserPassword(1, QStringLiteral("Corr3ct-horse"));
    generic.SetUserPassword(2, QStringLiteral("Gone-pass"));
    generic.SetUserPassword(3, QStringLiteral("Groom-pass"));
    // The encoded hash carries its own salt, so the test compares the prefix and not a whole
    // expected value.
    EXPECT_TRUE(Value("SELECT empPassword FROM Employee WHERE empId = 1").toString().startsWith("$argon2id$"));

    Login ok;
    EXPECT_EQ(Verify("admin", "Corr3ct-horse", ok), LoginResult::Accepted);
    EXPECT_EQ(ok.userId.toLongLong(), 1);
    EXPECT_EQ(ok.level, 1);
    EXPECT_EQ(ok.levelName, "Administrator");
    EXPECT_TRUE(ok.isUser);
    EXPECT_FALSE(ok.isExEmployee);
    Login ok2;
    EXPECT_EQ(Verify("ADMIN", "Corr3ct-horse", ok2), LoginResult::Accepted);  // logins compare without case

    // The last two entries use the right password, so their refusal can come from nothing but the
    // employee's status.
    const QList<std::tuple<QString, QString, LoginResult>> refused{
        {"admin", "corr3ct-horse", LoginResult::WrongPassword},  // passwords compare with case
        {"admin", "", LoginResult::WrongPassword},
        {"nobody", "Corr3ct-horse", LoginResult::UnknownUser},
        {"nolevel", "x", LoginResult::UnknownUser},  // a security level without its name
        {"gone", "Gone-pass", LoginResult::ExEmployee},
        {"groomer", "Groom-pass", LoginResult::NotAUser},
    };
    for (const auto& [user, password, expected] : refused) {
        // A new Login for each round, because untouched() compares with the start values.
        Login out;
        EXPECT_EQ(Verify(user, password, out), expected) << user.toStdString();
        EXPECT_TRUE(out.untouched()) << user.toStdString();
    }

    // The look-up alone hands out no password.
    Login looked;
    // The look-up succeeds for an employee who has left and reports it in the flag. Turning that
    // into a refusal is left to VerifyLogin.
    EXPECT_TRUE(generic.GetLoginPassword("gone", looked.userId, looked.level, looked.levelName, looked.isUser,
                                         looked.isExEmployee));
    EXPECT_EQ(looked.userId.toLongLong(), 2);
    EXPECT_EQ(looked.levelName, "User");
    EXPECT_TRUE(looked.isExEmployee);
    Login none;
    EXPECT_FALSE(generic.GetLoginPassword("nolevel", none.userId, none.level, none.levelName, none.isUser, none.isExEmployee));
    EXPECT_TRUE(none.untouched());

    // Searching the raw bytes, not the password column, also finds a copy left in another table or
    // in a page no longer in use.
    const QByteArray bytes = FileBytes();
    for (const char* clear : {"Corr3ct-horse", "Gone-pass", "Groom-pass"})
        EXPECT_FALSE(bytes.contains(clear)) << clear;
}

TEST_F(System, FirstLoginAndOlderClearPasswords)
{
    // A new database's administrator has no password: never a login, but told apart.
    for (const char* typed : {"", "anything"}) {
        Login out;
        // Both an empty and a filled-in password give this result, so an empty text does not count
        // as matching an empty column.
        EXPECT_EQ(Verify("admin", typed, out), LoginResult::NoPasswordSet);
        // Unlike the refusals in the test before, this one fills in the user id, so a caller knows
        // whose password is still to be set.
        EXPECT_EQ(out.userId.toLongLong(), 1);
    }

    // A password an older database kept in clear works once and is then a hash.
    Exec("UPDATE Employee SET empPassword = 'Legacy-Pw' WHERE empId = 1");
    Login wrong;
    // The failed attempt must leave the stored text as it is. Were it hashed from what was typed,
    // the correct login that follows would be refused.
    EXPECT_EQ(Verify("admin", "legacy-pw", wrong), LoginResult::WrongPassword);
    Login ok;
    EXPECT_EQ(Verify("admin", "Legacy-Pw", ok), LoginResult::Accepted);
    EXPECT_TRUE(Value("SELECT empPassword FROM Employee WHERE empId = 1").toString().startsWith("$argon2id$"));
    Login again;
    // The first success compared clear text and replaced it; this one has to pass against the new
    // hash.
    EXPECT_EQ(Verify("admin", "Legacy-Pw", again), LoginResult::Accepted);
    // An SQLite update may leave the old value's bytes in unused space of the page. This check
    // needs them wiped as well, not just replaced in the row.
    EXPECT_FALSE(FileBytes().contains("Legacy-Pw"));

    // An empty password and an employee id without a row raise different numbers, 11021 and 11007,
    // so callers can tell them apart.
    EXPECT_EQ(Raised([&] { generic.SetUserPassword(1, QString()); }).number(), 11021);
    const auto e = Raised([&] { generic.SetUserPassword(99, QStringLiteral("x")); });
    EXPECT_EQ(e.number(), 11007);
    EXPECT_EQ(e.source(), "QuorvelDbSql - SetUserPassword");
}

// A clear password of an older database that merely looks like a hash is still
// a clear password: its owner logs in with it, and afterwards it is a real hash.
TEST_F(System, ClearPasswordThatBeginsLikeAHashStillLogsIn)
{
    // The texts come ever closer to an encoded hash: a bare prefix, a prefix with one more part,
    // then all the parts but with a salt and hash far too short. Judging by the prefix alone would
    // lock their owners out.
    for (const char* clear : {"$argon2", "$argon2id$mine", "$argon2id$v=19$m=1,t=1,p=1$short$x"}) {
        SCOPED_TRACE(clear);
        // Written straight into the column, because SetUserPassword would store a hash of the
        // text.
        Exec(QStringLiteral("UPDATE Employee SET empPassword = ? WHERE empId = 1"), {QString::fromLatin1(clear)});
        Login wrong;
        EXPECT_EQ(Verify("admin", "other", wrong), LoginResult::WrongPassword);
        Login ok;
        EXPECT_EQ(Verify("admin", QString::fromLatin1(clear), ok), LoginResult::Accepted);
        const QString stored = Value("SELECT empPassword FROM Employee WHERE empId = 1").toString();
        EXPECT_TRUE(stored.startsWith("$argon2id$v=19$m=")) << stored.toStdString();
        Login again;
        EXPECT_EQ(Verify("admin", QString::fromLatin1(clear), again), LoginResult::Accepted);
    }
}

TEST_F(System, EmployeeScreenNeverStoresOrShowsTheClearPassword)
{
    const QStringList tables{"Employee"};
    // Mode 2 adds a row and returns its new id, so empId has no value here; mode 3 further down
    // changes the row whose id is given. The password travels as an ordinary text field and is
    // hashed on the way.
    const qint64 id = generic.GenericInsertUpdate(
        tables, DbFields{F("Employee", "empId", "A"), F("Employee", "empLogin", "S", "sam"), F("Employee", "empIsUser", "B", "True"),
                      F("Employee", "empSecuritySid", "N", "2"), F("Employee", "empPassword", "S", "Screen-Pw1")},
        2);
    Login ok;
    EXPECT_EQ(Verify("sam", "Screen-Pw1", ok), LoginResult::Accepted);
    // Saved again without a password: the stored one stays.
    generic.GenericInsertUpdate(tables, DbFields{F("Employee", "empId", "A", QString::number(id)), F("Employee", "empName", "S", "Sam"),
                                              F("Employee", "empPassword", "S", "")},
                                3);
    // GenericView hands the password back empty, as checked at the end, so saving a screen just as
    // it was loaded sends an empty one. Taking that as a new value would wipe the password on
    // every such save.
    Login still;
    EXPECT_EQ(Verify("sam", "Screen-Pw1", still), LoginResult::Accepted);

    // Blanks at a password's ends are part of it.
    generic.GenericInsertUpdate(tables, DbFields{F("Employee", "empId", "A", QString::number(id)),
                                                 F("Employee", "empPassword", "S", " Blank ends ")},
                                3);
    Login blanks;
    EXPECT_EQ(Verify("sam", " Blank ends ", blanks), LoginResult::Accepted);
    Login trimmed;
    // If saving and login both trimmed, the login before this would still pass. This refusal is
    // what shows that the blanks count.
    EXPECT_EQ(Verify("sam", "Blank ends", trimmed), LoginResult::WrongPassword);

    DbFields state = DbFields{F("Employee", "empId", "A", QString::number(id)), F("Employee", "empPassword", "S")};
    ASSERT_TRUE(generic.GenericView(QStringLiteral("empId, empPassword"), QStringLiteral("Employee"), state));
    // Fields keep the order in which they were given, so index 1 is the password. Not even the
    // hash is handed out.
    EXPECT_EQ(state[1].FieldValue, "");
    EXPECT_FALSE(FileBytes().contains("Screen-Pw1"));
}

TEST_F(System, ErrorLogRowExportAndPurge)
{
    generic.InsertErrorLog(1, QStringLiteral("2.71-USA-M"), 3265, QStringLiteral("Item not found, \"x\""),
                           QStringLiteral("QuorvelDbSql - GenericView"), QStringLiteral("basFormActions"), QStringLiteral("DoView"));
    // Moving the clock dates the second row 1 June, while the first has 15 March. The purge below
    // relies on that gap.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    generic.InsertErrorLog(42, QStringLiteral("2.71-USA-S"), 5, QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("m"),
                           QStringLiteral("f"));
    const auto rows = Rows("SELECT errId, errDate, errUserId, errVersion, errCode, errDescr, errSource, errModule, errFunction "
                           "FROM ErrorLog ORDER BY errId");
    ASSERT_EQ(rows.size(), 2);
    // The error code goes in as a number and comes back as text, hence "3265" in quotes.
    EXPECT_EQ(rows[0], (QVariantList{1, "2024-03-15 09:30:00", 1, "2.71-USA-M", "3265", "Item not found, \"x\"",
                                     "QuorvelDbSql - GenericView", "basFormActions", "DoView"}));

    const QString csv = QDir(testsupport::NewTempDir()).filePath(QStringLiteral("error.log"));
    EXPECT_TRUE(generic.ExportErrorLog(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A field with a comma or quote is enclosed in quotes and its inner quotes are doubled: Item
    // not found, "x" becomes "Item not found, ""x""". User 42 has no employee row, so the name
    // after the dash stays empty, but the entry is still exported.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              "1,2024-03-15 09:30:00,1 - admin,2.71-USA-M,3265,\"Item not found, \"\"x\"\"\",QuorvelDbSql - GenericView,"
              "basFormActions,DoView\r\n"
              "2,2024-06-01 08:00:00,42 - ,2.71-USA-S,5,d,s,m,f\r\n");

    // The purge removes rows older than the date given and returns their number: none before 1
    // January, then the March row before 1 May, which leaves the June row.
    EXPECT_EQ(generic.DeleteOldErrorLogs(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 0);
    EXPECT_EQ(generic.DeleteOldErrorLogs(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM ErrorLog"), 1);

    // With the database out of reach the row is lost, quietly.
    quorveldbsql::DataEnv::instance().commands().resetPrepared();
    // Prepared statements are released first, since SQLite does not fully close a connection that
    // still has some open.
    quorveldbsql::DataEnv::instance().database().close();
    generic.InsertErrorLog(1, "v", 1, "d", "s", "m", "f");
    app.DSNName(path);
    // Still one row after reopening: the entry was dropped, not kept back and written later.
    EXPECT_EQ(Value("SELECT count(*) FROM ErrorLog"), 1);
}

// Half of a UTF-16 pair would reach the hash as "?" (so "pw?" would log in for
// it): a new password holding one, or a NUL, is refused with error 5 on both
// ways in, and the stored password stays; such a text never logs in.
TEST_F(System, PasswordWithAHalfPairOrANulIsRefused)
{
    generic.SetUserPassword(1, QStringLiteral("pw?"));
    const QString stored = Value("SELECT empPassword FROM Employee WHERE empId = 1").toString();
    // A low half alone, a high half with nothing after it, and a NUL with text behind it.
    const QString bad[] = {QStringLiteral("pw") + QChar(0xDC00), QStringLiteral("pw") + QChar(0xD83D),
                           QStringLiteral("pw") + QChar(0) + QStringLiteral("x")};
    for (const QString& password : bad) {
        // The trace shows the bytes in hex, because these texts do not print readably.
        SCOPED_TRACE(password.toUtf8().toHex().toStdString());
        zx::ZXError e = Raised([&] { generic.SetUserPassword(1, password); });
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), cmnDbExecute::UnstorableTextMessage());
        // Both ways in raise the same number, but the source names the method that was called.
        EXPECT_EQ(e.source(), "QuorvelDbSql - SetUserPassword");
        e = Raised([&] {
            generic.GenericInsertUpdate({"Employee"}, DbFields{F("Employee", "empId", "A", "1"),
                                                               F("Employee", "empPassword", "S", password)},
                                        3);
        });
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");
        Login out;
        // Setting such a password raises an error, while logging in with it is merely a wrong
        // password: Verify must return normally here.
        EXPECT_EQ(Verify("admin", password, out), LoginResult::WrongPassword);
        EXPECT_TRUE(out.untouched());
    }
    // Equality with the earlier hash is a strict test, as hashing even the same password again
    // with a new salt would give another text.
    EXPECT_EQ(Value("SELECT empPassword FROM Employee WHERE empId = 1").toString(), stored);
    Login ok;
    EXPECT_EQ(Verify("admin", "pw?", ok), LoginResult::Accepted);
    // A whole pair is an ordinary character.
    const QString dog = QStringLiteral("pw") + QString::fromUtf8("\xF0\x9F\x90\x95");
    // This character is the pair D83D DC15. Its first half is the one refused above when it stood
    // alone, so the check has to look at pairs and not at single units.
    generic.SetUserPassword(1, dog);
    Login dogOk;
    EXPECT_EQ(Verify("admin", dog, dogOk), LoginResult::Accepted);
}

// An error whose texts hold a NUL or half of a UTF-16 pair is still logged,
// those characters replaced; nothing else of the texts changes.
TEST_F(System, ErrorLogKeepsAnEntryWithUnstorableCharacters)
{
    const QString descr = QStringLiteral("bad ") + QChar(0) + QStringLiteral(" and ") + QChar(0xD800) + QStringLiteral("!");
    const QString source = QStringLiteral("src") + QChar(0xDC01);
    const QString dog = QString::fromUtf8("\xF0\x9F\x90\x95");
    // Bad characters stand at the start, middle and end of the texts, and the module name holds a
    // whole pair that must come through unchanged.
    generic.InsertErrorLog(1, QStringLiteral("v") + QChar(0), 5, descr, source, QStringLiteral("mod") + dog,
                           QChar(0xDFFF) + QStringLiteral("fn"));
    const auto rows = Rows("SELECT errVersion, errCode, errDescr, errSource, errModule, errFunction FROM ErrorLog");
    ASSERT_EQ(rows.size(), 1);
    const QChar r = QChar::ReplacementCharacter;
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("v") + r, "5", QStringLiteral("bad ") + r + QStringLiteral(" and ") + r + "!",
                                     QStringLiteral("src") + r, QStringLiteral("mod") + dog, r + QStringLiteral("fn")}));
}

TEST_F(System, UserOptionsKeepTheMailPasswordInTheSecretStore)
{
    EXPECT_TRUE(generic.InitialiseUserOptions(7));
    // A repeated call succeeds as well and adds no second row, so it may be made without checking
    // first.
    EXPECT_TRUE(generic.InitialiseUserOptions(7));
    EXPECT_EQ(Value("SELECT count(*) FROM UserOptions WHERE optUserId = 7"), 1);
    zx::Recordset fresh = generic.GetUserOptions(7);
    EXPECT_EQ(fresh.value("optEmailName"), "YOUR NAME");
    EXPECT_EQ(fresh.value("optCalendarTimeSlotMins").toInt(), 15);
    EXPECT_TRUE(fresh.value("optEmailPassword").isNull());

    // The options screen saves the password: the column stays empty.
    generic.GenericInsertUpdate({"UserOptions"},
                                DbFields{F("UserOptions", "optUserId", "K", "7"), F("UserOptions", "optEmailSMTP", "S", "mail.example"),
                                      F("UserOptions", "optEmailPassword", "S", "Mail-Secret7")},
                                3);
    EXPECT_TRUE(Value("SELECT optEmailPassword FROM UserOptions WHERE optUserId = 7").isNull());
    // The column is empty, yet the recordset carries the password: GetUserOptions fills it in from
    // the store, so callers read it like any other column.
    EXPECT_EQ(generic.GetUserOptions(7).value("optEmailPassword"), "Mail-Secret7");
    EXPECT_EQ(generic.GetUserOptions(7).value("optEmailSMTP"), "mail.example");
    EXPECT_TRUE(generic.GetUserOptions(1).value("optEmailPassword").isNull());  // another user's is their own
    DbFields state = DbFields{F("UserOptions", "optUserId", "K", "7"), F("UserOptions", "optEmailPassword", "S")};
    // The generic view takes the password from the store too, even when all columns are asked for
    // with *.
    ASSERT_TRUE(generic.GenericView(QStringLiteral("*"), QStringLiteral("UserOptions"), state));
    EXPECT_EQ(state[1].FieldValue, "Mail-Secret7");

    // One an older database kept in the row moves to the store.
    Exec("UPDATE UserOptions SET optEmailPassword = 'Old-Mail-Pw' WHERE optUserId = 1");
    // This read has a side effect: it returns the old password, puts it into the store and sets
    // the column to null. The second read below can find it nowhere but in the store.
    EXPECT_EQ(generic.GetUserOptions(1).value("optEmailPassword"), "Old-Mail-Pw");
    EXPECT_TRUE(Value("SELECT optEmailPassword FROM UserOptions WHERE optUserId = 1").isNull());
    EXPECT_EQ(generic.GetUserOptions(1).value("optEmailPassword"), "Old-Mail-Pw");

    const QByteArray bytes = FileBytes();
    EXPECT_FALSE(bytes.contains("Mail-Secret7"));
    EXPECT_FALSE(bytes.contains("Old-Mail-Pw"));
}

TEST_F(System, ConfigurationRowAndVersionNumber)
{
    zx::Recordset config = generic.GetSystemConfig();
    EXPECT_EQ(config.value("sopDbVersion"), "2.71");
    EXPECT_EQ(config.value("sopTax1Name"), "Sales Tax");
    EXPECT_FALSE(generic.CheckSystemOptions());
    // With the edition set, GetDatabaseVersion below can answer without the country dialog, for
    // which this test installs no runner.
    Exec("UPDATE SystemOptions SET sopHasDisplayed = -1, sopEdition = 'USA'");
    EXPECT_TRUE(generic.CheckSystemOptions());

    EXPECT_TRUE(generic.UpdateDatabaseVersionNumber(QStringLiteral("2.72")));
    QString edition;
    EXPECT_EQ(generic.GetDatabaseVersion(edition), "2.72");
    EXPECT_EQ(edition, "USA");

    Exec("DELETE FROM SystemOptions");
    // Without the options row the two methods differ: the update returns false, while
    // CheckSystemOptions raises an error.
    EXPECT_FALSE(generic.UpdateDatabaseVersionNumber(QStringLiteral("2.73")));
    EXPECT_EQ(Raised([&] { generic.CheckSystemOptions(); }).source(), "QuorvelDbSql - CheckSystemOptions");
}

TEST_F(System, DatabaseWithoutCountryChoosesOneOnce)
{
    int shown = 0;
    quorveldbsql::SetCountryDialogRunner([&](frmChooseCountry& dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), "Quorvel - Choose your country");
        EXPECT_EQ(dialog.Label2->text(), "Welcome to Quorvel!");
        EXPECT_EQ(dialog.Label1->text(), "Please select your country, this dictates how certain areas of Quorvel "
                                         "(addresses for example) are configured:");
        EXPECT_EQ(dialog.cmdOK->text(), "&OK");
        // This is a position counted from 0, not a country id. In the tax cases below id 209 gives
        // edition UKG and 210 gives USA, so mixing the two picks a neighbouring country; findData
        // avoids that.
        EXPECT_EQ(dialog.cboCountry->currentIndex(), 209);
        EXPECT_EQ(dialog.cboCountry->currentText(), "United States");
        EXPECT_EQ(dialog.cboCountry->itemText(0), "Afghanistan");
        // The dialog must be visible first, or the check after Escape would prove nothing. By
        // default a QDialog closes on that key.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);  // no way out but OK
        EXPECT_TRUE(dialog.isVisible());
        dialog.cboCountry->setCurrentIndex(dialog.cboCountry->findData(36));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    QString edition;
    // The dialog runs inside this call, so the edition and version returned already reflect the
    // choice.
    EXPECT_EQ(generic.GetDatabaseVersion(edition), "2.71");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(edition, "CAN");
    EXPECT_EQ(quorveldbsql::ChosenCountry(), 36);
    EXPECT_EQ(Rows("SELECT sopCountrySid, sopEdition, sopTax1Name, sopTax1ProductsRate, sopTax1ServicesRate, sopUseTax2, "
                   "sopTax2Name, sopTax2ProductsRate, sopTax2ServicesRate, sopTaxRuleTypeSid FROM SystemOptions"),
              (QList<QVariantList>{{36, "CAN", "GST", 7.0, 7.0, -1, "PST", 8.0, 0.0, 1}}));
    // The live address views are the edition's.
    const QString body = QStringLiteral("SELECT substr(sql, instr(sql, 'SELECT')) FROM sqlite_master WHERE name = ?");
    // The query cuts off everything before SELECT, because the CREATE VIEW part holds the view's
    // name and would make any two views differ.
    EXPECT_EQ(Value(body, {"vwCustAddress"}), Value(body, {"vwCANCustAddress"}));
    EXPECT_NE(Value(body, {"vwCustAddress"}), Value(body, {"vwUSACustAddress"}));

    // The first call saved the choice, so the second answers from the row and the count stays at
    // 1.
    EXPECT_EQ(generic.GetDatabaseVersion(edition), "2.71");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(edition, "CAN");
}

TEST_F(System, TaxDefaultsByCountry)
{
    struct Case {
        qint64 country;
        QString edition;
        QVariantList taxes;  // tax 1 name, products, services, use tax 2, tax 2 name, products, services, rule
    };
    const QVariantList untouched{"Sales Tax", 0.0, 0.0, 0, QString(), 0.0, 0.0, 1};  // the column defaults
    // Taxes follow the country, not the edition: 95 and 1 are both INT, but only 95 brings a VAT
    // rate. Countries 210 and 1 leave the column defaults in place.
    const QList<Case> cases{
        {9, "AUS", {"GST", 10.0, 10.0, 0, "", 0.0, 0.0, 2}},
        {36, "CAN", {"GST", 7.0, 7.0, -1, "PST", 8.0, 0.0, 1}},
        {95, "INT", {"VAT", 21.0, 21.0, 0, "", 0.0, 0.0, 2}},
        {141, "NZL", {"GST", 12.5, 12.5, 0, "", 0.0, 0.0, 2}},
        {209, "UKG", {"VAT", 17.5, 17.5, 0, "", 0.0, 0.0, 2}},
        {210, "USA", untouched},
        {1, "INT", untouched},
    };
    for (const Case& c : cases) {
        // The first case uses the database the test started with. The others need a new one, since
        // a country once chosen is not asked for again. TearDown also removes the runner, so
        // ChooseCountry has to come after this.
        if (c.country != cases.first().country) {
            TearDown();
            SetUp();
        }
        ChooseCountry(c.country);
        QString edition;
        generic.GetDatabaseVersion(edition);
        EXPECT_EQ(edition, c.edition) << c.country;
        EXPECT_EQ(Rows("SELECT sopTax1Name, sopTax1ProductsRate, sopTax1ServicesRate, sopUseTax2, sopTax2Name, "
                       "sopTax2ProductsRate, sopTax2ServicesRate, sopTaxRuleTypeSid FROM SystemOptions"),
                  QList<QVariantList>{c.taxes})
            << c.country;
        EXPECT_EQ(Value("SELECT sopCountrySid FROM SystemOptions").toLongLong(), c.country);
    }
}

TEST_F(System, DatabaseFromBeforeTheEditionIsUSA)
{
    int shown = 0;
    // The dialog should not appear, but if it did, this runner would answer it instead of leaving
    // the test waiting. The count and the edition CAN would then give it away.
    ChooseCountry(36, &shown);
    Exec("ALTER TABLE SystemOptions DROP COLUMN sopEdition");
    QString edition;
    EXPECT_EQ(generic.GetDatabaseVersion(edition), "2.71");
    EXPECT_EQ(edition, "USA");
    Exec("ALTER TABLE SystemOptions DROP COLUMN sopDbVersion");
    // Without the version column the answer is "1.00", and the missing edition still reads as USA.
    EXPECT_EQ(generic.GetDatabaseVersion(edition), "1.00");
    EXPECT_EQ(edition, "USA");
    EXPECT_EQ(shown, 0);
}
