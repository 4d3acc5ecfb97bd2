// The bulk e-mail window over a real database, the real definitions and a real
// SMTP server: how it loads from form 18, what it shows before, during and
// after a run, that it cannot be closed or started twice during one, the
// hand-off that opens it, and the password asked for where no secret service
// keeps it.
#include "AppDbSql.h"
#include "DefsSql.h"
#include "Prompter.h"
#include "SecretStore.h"
#include "Session.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"
#include "Twips.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "frmBulkEmail.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Gives each test its own copy of blank.db, a fresh session pointing at it and a prompter that
// records messages instead of showing them. A test then calls OpenDefinitions, starts an SMTP
// server if it sends, and builds the screen last, because the screen reads the session and the
// definitions while it is constructed. The default locale, the session and the prompter are shared
// by the whole process, so TearDown resets them.
class BulkEmailWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log list and its expected dates, such as 3/1/2024, depend on this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        path = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
        ASSERT_FALSE(path.isEmpty());
        letterId = Exec(path, QStringLiteral("INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) "
                                             "VALUES (5, 'Spring Offer', 'For <<Pet Name>>', 'Dear <<First Name>>')"));
        // Only the first row belongs to user 1 and has log type 1, so it is the one earlier line
        // that the screen's list shows. The other two differ in the user or in the type and must
        // stay out.
        Exec(path, QStringLiteral(
                       "INSERT INTO SystemLog (logDate, logEmpId, logTypeId, logMessage) VALUES "
                       "('2024-03-01 10:15:00', 1, 1, 'Letter \"Old\" sent to old@example.com'), "
                       "('2024-03-01 10:16:00', 2, 1, 'another user'), "
                       "('2024-03-01 10:17:00', 1, 2, 'an export')"));
        // Clears what an earlier test left before the new values go in. The definitions stay unset
        // here, so that a test can choose or omit them.
        basMain::ResetSession();
        basMain::SessionState& session = basMain::Session();
        session.objAppDbSql = std::make_unique<AppDbSql>();
        session.objAppDbSql->DSNName(path);
        session.iUserId = 1;
        session.optEmailName = QStringLiteral("Happy Paws");
        session.optEmailAddress = QStringLiteral("shop@example.com");
        session.optEmailSMTP = QStringLiteral("127.0.0.1");
        session.sopCompanyName = QStringLiteral("Happy Paws Grooming");
        // The test keeps its own reference, so that it can read the recorded questions after the
        // screen has asked them.
        prompter = std::make_shared<zx::ScriptedPrompter>();
        oldPrompter = zx::SetPrompter(prompter);
    }

    void TearDown() override
    {
        // The prompter in use before the test goes back first; the session reset then drops the
        // database object.
        zx::SetPrompter(oldPrompter);
        basMain::ResetSession();
        QLocale::setDefault(QLocale::c());
    }

    // Runs one statement; the key of the row it inserted, if any.
    static qint64 Exec(const QString& file, const QString& sql)
    {
        qint64 key = 0;
        // Connection names are global to the process, so a fresh UUID keeps this one from
        // replacing another that is open.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            key = q.lastInsertId().toLongLong();
        }
        // Reached only after the block has destroyed the query and the handle, as Qt requires
        // before a connection is removed.
        QSqlDatabase::removeDatabase(name);
        return key;
    }

    // The log lines written during the test, oldest first, read over a connection of its own.
    QStringList LogMessages() const
    {
        QStringList out;
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            // Dates are compared as text. '2024-03-01 10:15:00' sorts before '2025', so the seeded
            // rows drop out, while a line stamped with the present day sorts after it.
            q.exec(QStringLiteral("SELECT logMessage FROM SystemLog WHERE logDate > '2025' ORDER BY logId"));
            while (q.next())
                out << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }

    // The definitions the screens read: a fresh copy of the real Defs.db,
    // changed first when asked.
    void OpenDefinitions(const QString& change = QString())
    {
        const QString defsPath = QDir(testsupport::NewTempDir()).filePath(QStringLiteral("Defs.db"));
        ASSERT_TRUE(QFile::copy(QDir(testsupport::BinDir()).filePath(QStringLiteral("Defs.db")), defsPath));
        // The copy inherits the permissions of the built file, which may be read-only, and the
        // change below has to write to it.
        QFile::setPermissions(defsPath, QFile::ReadOwner | QFile::WriteOwner);
        // Made before DefsSql is given the file, so the screen can meet only the changed rows.
        if (!change.isEmpty())
            Exec(defsPath, change);
        auto defs = std::make_unique<DefsSql>();
        defs->DSNName(defsPath);
        defs->pEdition(QStringLiteral("USA"));
        defs->pMultiUserType(QStringLiteral("S"));
        // Replaces definitions from an earlier call, whose object is freed here.
        basMain::Session().objDefsSql = std::move(defs);
    }

    // One row per address, numbered from 1: the third is customer 3, Cust3 Lee, with pet 30, Pet3.
    // Log lines can be traced back to a row by these names. A null address is passed on as null.
    static zx::Recordset Recipients(const QList<QVariant>& emails)
    {
        QList<QVariantList> rows;
        qint64 id = 0;
        for (const QVariant& e : emails) {
            ++id;
            rows.append({id, e, QStringLiteral("Mrs"), QStringLiteral("Lee"), QStringLiteral("Cust%1").arg(id),
                         id * 10, QStringLiteral("Pet%1").arg(id)});
        }
        return zx::Recordset({QStringLiteral("cstId"), QStringLiteral("cstEmail"), QStringLiteral("cstTitle"),
                              QStringLiteral("cstLName"), QStringLiteral("cstFName"), QStringLiteral("petId"),
                              QStringLiteral("petName")},
                             rows);
    }

    // Runs step on the modal window the program waits in, once it is up.
    static void WhenModal(const char* objectName, std::function<void(QWidget*)> step)
    {
        // Must be called before the code that opens the window, since that call does not return
        // until the window closes. The timer then fires inside the window's own event loop. It is
        // on the heap because it outlives this function, and the lambda holds its own copy of step
        // for the same reason.
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, objectName, step] {
            QWidget* w = QApplication::activeModalWidget();
            // Another modal window, or one not yet visible, is left alone and looked at again 20
            // ms later.
            if (!w || w->objectName() != QLatin1String(objectName) || !w->isVisible())
                return;
            // Stopped before step runs, because a step that starts a mail run lets events through,
            // and the timer would call it again. deleteLater is used since the timer is still
            // delivering its signal.
            poll->stop();
            poll->deleteLater();
            step(w);
        });
        poll->start();
    }

    QString path;
    // Key of the "Spring Offer" letter, type 5, which the tests pass to the screen.
    qint64 letterId = 0;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    // What SetPrompter returned in SetUp, kept so that TearDown can put it back.
    std::shared_ptr<zx::Prompter> oldPrompter;
};

// Finds a control by its object name. A missing one is recorded as a failure under that name, and
// null is returned.
template <class T>
T* Child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

}  // namespace

// The size and allowed actions must follow the FormMaster row, which the second case changes to
// prove that they are read and not fixed in code. Without definitions the screen reports the
// failure once and stays hidden.
TEST_F(BulkEmailWindowTest, LoadsFromFormEighteensDefinitions)
{
    struct Case {
        const char* name;
        QString change;           // to the definitions; "-" leaves them out altogether
        bool loads;
        qint64 widthTwips, heightTwips;
        QString allowedActions;
    };
    const QList<Case> cases{
        {"as shipped", QString(), true, 8400, 6000, QString()},
        {"a changed row", QStringLiteral("UPDATE FormMaster SET frmWidth = 9000, frmHeight = 7200, "
                                         "frmAllowedActions = 'S' WHERE frmId = 18"),
         true, 9000, 7200, QStringLiteral("S")},
        {"no definitions", QStringLiteral("-"), false, 0, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change != QLatin1String("-"))
            OpenDefinitions(c.change);
        else
            basMain::Session().objDefsSql.reset();
        // Cleared first, so that the later check proves this screen registered itself.
        basFormSetup::CurrentForm = nullptr;
        prompter->asked.clear();
        {
            // The screen lives in a block of its own, because the check after it expects its
            // destructor to clear CurrentForm.
            frmBulkEmail screen;
            screen.setPLetterId(letterId);
            screen.setPLetterType(5);
            screen.setPEmailRecordset(Recipients({QStringLiteral("a1@example.com")}));
            EXPECT_EQ(screen.IsLoaded(), c.loads);
            if (!c.loads) {
                // Said why, and the screen does not show.
                ASSERT_EQ(prompter->asked.size(), 1);
                EXPECT_TRUE(prompter->asked[0].text.contains(QStringLiteral("SetupForm")));
                // Has to return at once for a screen that did not load; a modal wait here would
                // never end, as nothing would close it.
                screen.ShowModal();
                EXPECT_FALSE(screen.isVisible());
                // Leaves the block and goes to the next case, so the check on CurrentForm below is
                // made for loaded screens only.
                continue;
            }
            EXPECT_TRUE(prompter->asked.isEmpty());
            EXPECT_EQ(basFormSetup::CurrentForm, &screen);
            EXPECT_EQ(screen.pFormId(), 18);
            EXPECT_EQ(screen.pObjectName(), QStringLiteral("frmBulkEmail"));
            EXPECT_EQ(screen.pAllowedActions(), c.allowedActions);
            // A twip is 1/1440 inch, so at 96 dots per inch 8400 twips are 560 pixels and 9000 are
            // 600.
            EXPECT_EQ(screen.width(), twips::ToPixels(c.widthTwips, &screen));
            EXPECT_EQ(screen.height(), twips::ToPixels(c.heightTwips, &screen));
            // The texts come from the string table.
            EXPECT_EQ(screen.windowTitle(), QStringLiteral("Send Email Letters"));
            EXPECT_EQ(Child<QPushButton>(screen, "cmdSendEmails")->text(), QStringLiteral("&Send Emails"));
            EXPECT_EQ(Child<QPushButton>(screen, "cmdClose")->text(), QStringLiteral("&Close"));
            EXPECT_EQ(Child<QLabel>(screen, "lblProcessedCaption")->text(), QStringLiteral("Processed:"));
            EXPECT_EQ(Child<QCheckBox>(screen, "chkDisconnect")->text(),
                      QStringLiteral("Disconnect from internet on completion"));
        }
        EXPECT_EQ(basFormSetup::CurrentForm, nullptr);
    }
}

TEST_F(BulkEmailWindowTest, DisconnectBoxFollowsTheOptions)
{
    OpenDefinitions();
    struct Case {
        bool connect, disconnect, shown, ticked;
    };
    // The box is shown when the program makes the connection itself, and ticked only when it is
    // also set to disconnect. In the first case the disconnect option alone does neither.
    for (const Case& c : {Case{false, true, false, false}, Case{true, false, true, false}, Case{true, true, true, true}}) {
        // Both options are set before the screen is built, so each case needs a new screen.
        basMain::Session().optConnectInternet = c.connect;
        basMain::Session().optDisconnectInternet = c.disconnect;
        frmBulkEmail screen;
        screen.setPEmailRecordset(Recipients({}));
        screen.show();
        auto* box = Child<QCheckBox>(screen, "chkDisconnect");
        EXPECT_EQ(box->isVisible(), c.shown) << c.connect << c.disconnect;
        EXPECT_EQ(box->isChecked(), c.ticked) << c.connect << c.disconnect;
        screen.close();
    }
}

TEST_F(BulkEmailWindowTest, LogListShowsTheUsersEmailLinesNewestFirst)
{
    OpenDefinitions();
    // Together with the seeded line of 1 March, the rows are stored in the order 1 March, 28
    // February, 2 March. Newest first is therefore neither the order of insertion nor its reverse,
    // and the list must sort by date.
    Exec(path, QStringLiteral("INSERT INTO SystemLog (logDate, logEmpId, logTypeId, logMessage) VALUES "
                              "('2024-02-28 18:05:00', 1, 1, 'Error: No email address for Bo Lee'), "
                              "('2024-03-02 08:00:00', 1, 1, 'Letter \"New\" sent to new@example.com')"));
    frmBulkEmail screen;
    screen.setPEmailRecordset(Recipients({}));
    auto* log = Child<QListWidget>(screen, "lstLog");
    QStringList shown;
    for (int i = 0; i < log->count(); ++i)
        shown << log->item(i)->text();
    // The date follows the locale, but the time is in 24-hour form without seconds: 18:05, not
    // 6:05 PM.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("3/2/2024 08:00 - Letter \"New\" sent to new@example.com"),
                                  QStringLiteral("3/1/2024 10:15 - Letter \"Old\" sent to old@example.com"),
                                  QStringLiteral("2/28/2024 18:05 - Error: No email address for Bo Lee")}));
    EXPECT_TRUE(log->isEnabled());
    // A click shows the whole line as the list's tooltip.
    log->setCurrentRow(2);
    // Moving the current row does not count as a click, so the signal is emitted directly.
    emit log->itemClicked(log->item(2));
    EXPECT_EQ(log->toolTip(), shown[2]);
}

// Watches one run from the inside through the sender's idle hook, then checks the totals, the log
// and the buttons after it.
TEST_F(BulkEmailWindowTest, RunShowsProgressAndLocksTheButtons)
{
    OpenDefinitions();
    smtptest::Server server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    basMain::Session().optEmailSMTPPort = QString::number(server.Port());

    frmBulkEmail screen;
    screen.setPLetterId(letterId);
    screen.setPLetterType(5);
    // The first and last addresses can be sent to. The second is null and the third has no dot in
    // its domain, so two e-mails go out and two rows are logged as errors.
    screen.setPEmailRecordset(Recipients({QStringLiteral("a1@example.com"), QVariant(), QStringLiteral("x@y"),
                                          QStringLiteral("a4@example.com")}));
    screen.show();
    auto* status = Child<QLabel>(screen, "lblStatus");
    auto* send = Child<QPushButton>(screen, "cmdSendEmails");
    auto* close = Child<QPushButton>(screen, "cmdClose");
    auto* cancel = Child<QPushButton>(screen, "cmdCancel");
    auto* log = Child<QListWidget>(screen, "lstLog");
    auto* bar = Child<QProgressBar>(screen, "pbEmail");
    auto* processed = Child<QLabel>(screen, "lblProcessed");
    // The count before the run is of all rows, including those whose address will turn out
    // unusable.
    EXPECT_EQ(status->text(), QStringLiteral("Ready to send 4 email(s) using letter \"Spring Offer\"."));
    EXPECT_FALSE(Child<QCheckBox>(screen, "chkDisconnect")->isVisible());
    EXPECT_EQ(bar->maximum(), 4);
    // The one seeded line. The run adds a line per recipient, which makes the 5 expected at the
    // end.
    ASSERT_EQ(log->count(), 1);

    // During the run: Send and Close locked, Cancel offered, closing refused.
    QList<bool> sendEnabled, closeEnabled, cancelEnabled;
    bool stillOpen = true;
    // The screen's own hook is kept and called at the end of the new one, so the work it does
    // during a run still takes place.
    const auto idle = screen.emailSender().onIdle;
    screen.emailSender().onIdle = [&] {
        // The states are collected here and checked after the run.
        sendEnabled << send->isEnabled();
        closeEnabled << close->isEnabled();
        cancelEnabled << cancel->isEnabled();
        screen.close();
        stillOpen = stillOpen && screen.isVisible();
        // A second click while running does nothing.
        screen.SendEmails();
        idle();
    };
    // Returns when the run is over, so the checks below see its final state.
    send->click();

    EXPECT_FALSE(sendEnabled.contains(true));
    EXPECT_FALSE(closeEnabled.contains(true));
    EXPECT_FALSE(cancelEnabled.contains(false));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(server.Messages().size(), 2);
    EXPECT_EQ(status->text(), QStringLiteral("2 email(s) sent successfully, 2 had no valid email address"));
    EXPECT_EQ(processed->text(), QStringLiteral("4"));
    EXPECT_EQ(bar->value(), 4);
    ASSERT_EQ(log->count(), 5);
    // Newest first puts the last recipient on top and the third one, with the bad address, right
    // below it.
    EXPECT_TRUE(log->item(0)->text().endsWith(QStringLiteral(" - Letter \"Spring Offer\" sent to a4@example.com")));
    EXPECT_TRUE(log->item(1)->text().endsWith(QStringLiteral(" - Error: Invalid email address for Cust3 Lee")));
    EXPECT_TRUE(basMain::Session().gActionCompleted);
    // One complete run per opening; closing is free again.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    close->click();
    EXPECT_FALSE(screen.isVisible());
}

// SendEmailLetters returns false when the screen could not be opened and true once it was, whether
// or not mail was sent. The caller tells those two apart by gActionCompleted. The three parts
// below take the cases in turn.
TEST_F(BulkEmailWindowTest, HandOffOpensTheScreenModallyAndTellsWhetherAnythingWasSent)
{
    OpenDefinitions();
    smtptest::Server server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    basMain::Session().optEmailSMTPPort = QString::number(server.Port());

    // Without a sender address: told so, nothing opens, the rows stay the caller's.
    basMain::Session().optEmailAddress.clear();
    zx::Recordset rows = Recipients({QStringLiteral("a1@example.com")});
    EXPECT_FALSE(basMain::SendEmailLetters(rows, letterId, 5));
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_TRUE(prompter->asked[0].text.startsWith(QStringLiteral("You have not specified an email address")));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::Information);
    EXPECT_TRUE(rows.isOpen());

    // Closed unsent: true, and nothing was done.
    basMain::Session().optEmailAddress = QStringLiteral("shop@example.com");
    bool wasModal = false;
    // Set up before the hand-off, which blocks until the window is closed.
    WhenModal("frmBulkEmail", [&](QWidget* w) {
        wasModal = w->windowModality() == Qt::ApplicationModal;
        EXPECT_EQ(basFormSetup::CurrentForm, dynamic_cast<ScreenForm*>(w));
        w->close();
    });
    EXPECT_TRUE(basMain::SendEmailLetters(rows, letterId, 5));
    EXPECT_TRUE(wasModal);
    // Once the screen has opened, the caller's recordset is used up and closed, even if nothing
    // was sent. The next part therefore builds a new one.
    EXPECT_FALSE(rows.isOpen());
    EXPECT_FALSE(basMain::Session().gActionCompleted);
    EXPECT_TRUE(server.Messages().isEmpty());

    // Sent, then closed with Esc: true, and the flag says something went out.
    zx::Recordset more = Recipients({QStringLiteral("a1@example.com"), QStringLiteral("a2@example.com")});
    WhenModal("frmBulkEmail", [](QWidget* w) {
        // The click runs the whole mailing before it returns. Esc comes after it because the
        // window refuses to close during a run.
        w->findChild<QPushButton*>(QStringLiteral("cmdSendEmails"))->click();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    EXPECT_TRUE(basMain::SendEmailLetters(more, letterId, 5));
    EXPECT_FALSE(more.isOpen());
    EXPECT_TRUE(basMain::Session().gActionCompleted);
    EXPECT_EQ(server.Messages().size(), 2);
    EXPECT_EQ(basFormSetup::CurrentForm, nullptr);
}

// Goes through the password question twice, first cancelled and then answered, and afterwards
// looks for the password in the session, the secret store, the log and the database file.
TEST_F(BulkEmailWindowTest, PasswordIsAskedForWhereNoSecretServiceKeepsIt)
{
    // No session bus: the secret store keeps nothing beyond the session.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + testsupport::NewTempDir() + "/no-bus").toUtf8());
    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/1/optEmailPassword")), QString());
    // The rest of the test rests on this: with a working secret service the outcome would depend
    // on the machine.
    ASSERT_TRUE(secrets::SessionOnly());

    OpenDefinitions();
    smtptest::Options options;
    // The server asks for an encrypted connection and a login, so the run cannot succeed without
    // the right password.
    options.starttls = true;
    options.login = QStringLiteral("groomer:P4ss-w0rd!");
    smtptest::Server server(options);
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    basMain::SessionState& session = basMain::Session();
    session.optEmailSMTP = QStringLiteral("localhost");
    session.optEmailSMTPPort = QString::number(server.Port());
    // A user name with no password in the session is what makes the screen ask.
    session.optEmailUserName = QStringLiteral("groomer");

    frmBulkEmail screen;
    // The test server's certificate comes from its own authority, which the system does not know,
    // so the client is given that authority's file.
    screen.SetMailCaFile(server.CaFile());
    screen.setPLetterId(letterId);
    screen.setPLetterType(5);
    screen.setPEmailRecordset(Recipients({QStringLiteral("a1@example.com"), QStringLiteral("a2@example.com")}));
    screen.show();
    auto* status = Child<QLabel>(screen, "lblStatus");
    auto* send = Child<QPushButton>(screen, "cmdSendEmails");
    // Kept to show that a cancelled question brings back exactly the text from before the click.
    const QString ready = status->text();

    // Cancelled: nothing sent or logged, and Send is offered again.
    QString asked;
    WhenModal("dlgMailPassword", [&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        asked = dialog->labelText();
        dialog->reject();
    });
    send->click();
    EXPECT_TRUE(asked.contains(QStringLiteral("groomer"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("localhost"))) << asked.toStdString();
    EXPECT_TRUE(server.Messages().isEmpty());
    // Empty although the fixture seeded rows, since LogMessages skips those of 2024.
    EXPECT_TRUE(LogMessages().isEmpty());
    EXPECT_EQ(status->text(), ready);
    EXPECT_TRUE(send->isEnabled());

    // Typed in, masked: the run logs in with it, and it is kept nowhere.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // WhenModal serves one window only, so it is set up again for the second question.
    WhenModal("dlgMailPassword", [&](QWidget* w) {
        auto* field = w->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        echo = field->echoMode();
        field->setText(QStringLiteral("P4ss-w0rd!"));
        qobject_cast<QInputDialog*>(w)->accept();
    });
    send->click();
    EXPECT_EQ(echo, QLineEdit::Password);
    const QList<smtptest::Message> got = server.Messages();
    // The step answers a single dialog, so both e-mails have to go out on a password asked for
    // once.
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].tls);
    EXPECT_EQ(got[0].login, QStringLiteral("groomer"));
    EXPECT_EQ(status->text(), QStringLiteral("2 email(s) sent successfully"));
    EXPECT_TRUE(session.optEmailPassword.isEmpty());
    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/1/optEmailPassword")), QString());
    // Only the first characters are searched for, so a shortened password in a log line would be
    // found as well.
    for (const QString& line : LogMessages())
        EXPECT_FALSE(line.contains(QStringLiteral("P4ss"))) << line.toStdString();
    screen.close();
    // Releases the program's own database object before the file is read from disk.
    session.objAppDbSql.reset();
    QFile db(path);
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    // Searches the raw bytes, which covers every table and not just the ones the test knows about.
    EXPECT_FALSE(db.readAll().contains("P4ss-w0rd!"));
}
