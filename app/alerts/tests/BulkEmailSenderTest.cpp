// The bulk e-mail run against a real database and a real SMTP server on
// 127.0.0.1: what is sent, counted, logged and shown.
#include "AppDbSql.h"
#include "BulkEmailSender.h"
#include "Clock.h"
#include "Prompter.h"
#include "Session.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The order is the contract: Row() and the row written out by hand in the shipped letter test
// supply their seven values by position, so a column added or moved here must change in both.
const QStringList kColumns{QStringLiteral("cstId"),   QStringLiteral("cstEmail"), QStringLiteral("cstTitle"),
                           QStringLiteral("cstLName"), QStringLiteral("cstFName"), QStringLiteral("petId"),
                           QStringLiteral("petName")};

// Title and last name are fixed as "Mrs" and "Lee", and the pet id is derived from the customer
// id, so id 2 gives petId 20. The e-mail is a QVariant so that a test can pass a null address,
// which the run logs differently from a malformed one.
QVariantList Row(qint64 id, const QVariant& email, const QString& first, const QString& pet)
{
    return {id, email, QStringLiteral("Mrs"), QStringLiteral("Lee"), first, id * 10, pet};
}

// GoogleTest builds a new fixture for each test, so the collected lists start empty and changes to
// settings end with the test. The database file is reached in two ways: the sender works through
// db, while the checks read and write through the separate connection made by Query().
class BulkEmailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected list lines carry a date written as 3/15/2024, so the default locale is
        // pinned rather than taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        path = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body.
        ASSERT_FALSE(path.isEmpty());
        db.DSNName(path);
        // With the clock standing still, each entry of a run gets the same stamp, "3/15/2024
        // 09:30", and whole lines can be compared as text.
        zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        prompter = std::make_shared<zx::ScriptedPrompter>();
        // Message boxes go to the scripted prompter, whose asked list the tests inspect. The
        // previous prompter is kept so that TearDown can put it back.
        oldPrompter = zx::SetPrompter(prompter);
        // The text holds the awkward cases on purpose: a line with a lone dot, which would end the
        // message early in SMTP if it were sent unescaped, and a merge field in lower case,
        // <<first name>>, beside the capitalised ones.
        letterId = InsertLetter(QStringLiteral("Spring Offer"), QStringLiteral("A treat for <<Pet Name>>"),
                                QStringLiteral("Dear <<Title>> <<Last Name>>,\r\n\r\n<<Pet Name>> is welcome at "
                                               "<<Business Name>>.\r\n.\r\nBye, <<first name>>"));
        // The session outlives a single test, so the flag is cleared here; a later true then comes
        // from the run under test.
        basMain::Session().gActionCompleted = false;
        settings.userId = 1;
        settings.senderName = QStringLiteral("Happy Paws");
        settings.senderAddress = QStringLiteral("shop@example.com");
        settings.server = QStringLiteral("127.0.0.1");
        settings.companyName = QStringLiteral("Happy Paws Grooming");
        settings.timeoutSeconds = 10;
    }

    void TearDown() override
    {
        // Prompter, clock and default locale are process-wide; left as they are, they would carry
        // over into whichever test runs next.
        zx::SetPrompter(oldPrompter);
        zx::Clock::Release();
        QLocale::setDefault(QLocale::c());
    }

    // Adds a letter of type 5, the same type Prepare() gives the sender, and returns its new row
    // id. It uses EXPECT because a fatal ASSERT can only stand in a function returning void.
    qint64 InsertLetter(const QString& name, const QString& subject, const QString& text)
    {
        QSqlQuery q = Query();
        q.prepare(QStringLiteral("INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (5, ?, ?, ?)"));
        q.addBindValue(name);
        q.addBindValue(subject);
        q.addBindValue(text);
        EXPECT_TRUE(q.exec());
        return q.lastInsertId().toLongLong();
    }

    // The connection has a name of its own and stays registered for the whole process, while path
    // differs from test to test. It is therefore pointed at the current file and opened again at
    // each call. Finish with one query before asking for the next.
    QSqlQuery Query()
    {
        const QString name = QStringLiteral("bulk-test");
        QSqlDatabase c = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(path);
        c.open();
        return QSqlQuery(c);
    }

    // Returns the log texts in the order they were written. On the way it checks that each row
    // belongs to employee 1, which is settings.userId, and has log type 1.
    QStringList LogMessages()
    {
        QStringList out;
        QSqlQuery q = Query();
        q.exec(QStringLiteral("SELECT logEmpId, logTypeId, logMessage FROM SystemLog ORDER BY logId"));
        while (q.next()) {
            EXPECT_EQ(q.value(0).toLongLong(), 1);
            EXPECT_EQ(q.value(1).toLongLong(), 1);
            out << q.value(2).toString();
        }
        return out;
    }

    // Call this after letterId has its final value, since the id is copied into the sender here.
    // The callbacks capture the fixture, which outlives the senders because those are locals of
    // the test body.
    void Prepare(BulkEmailSender& sender, const QList<QVariantList>& rows)
    {
        sender.SetLetterId(letterId);
        sender.SetLetterType(5);
        sender.SetRecipients(zx::Recordset(kColumns, rows));
        sender.onStatus = [this](const QString& s) { statuses << s; };
        sender.onRecipientDone = [this](const QString& entry, qint64 processed) {
            // Newest first, so entries.last() is the line of the first recipient, while
            // processedCounts runs in processing order.
            entries.prepend(entry);
            processedCounts << processed;
        };
    }

    // The port is known only once the server is listening, so call this before Run(). Calling it
    // again with another server points the settings at that one. A failed ASSERT leaves only this
    // helper, not the calling test.
    void Start(smtptest::Server& server)
    {
        QString why;
        ASSERT_TRUE(server.Start(&why)) << why.toStdString();
        settings.port = QString::number(server.Port());
    }

    QString path;
    AppDbSql db;
    // Set by SetUp to the "Spring Offer" letter; a test may replace it before Prepare() to send
    // another one.
    qint64 letterId = 0;
    BulkEmailSettings settings;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    std::shared_ptr<zx::Prompter> oldPrompter;
    // Grows across all senders of one test, so a test that loops over cases has to clear it
    // itself.
    QStringList statuses;
    QStringList entries;
    QList<qint64> processedCounts;
};

// Lower-case names of the complete header. The comparison is for equality, so an additional field,
// such as a Bcc slipped in through merged data, fails the test just as a missing one does.
const QSet<QByteArray> kHeaders{"date",         "from",         "to",
                                "subject",      "message-id",   "x-mailer",
                                "mime-version", "content-type", "content-transfer-encoding"};

}  // namespace

// The four rows are a good address, a null one, a malformed one, and a good one whose pet name
// carries a line break, a header-like line and a merge field. Two are sent and two are counted as
// without address, which makes four processed and none failed.
TEST_F(BulkEmailTest, FourRecipientsTwoMessages)
{
    smtptest::Server server;
    Start(server);
    BulkEmailSender sender(db);
    Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex")),
                     Row(2, QVariant(), QStringLiteral("Bob"), QStringLiteral("Fido")),
                     Row(3, QStringLiteral("a@b"), QStringLiteral("Cy"), QStringLiteral("Tom")),
                     Row(4, QStringLiteral("dee@example.org"), QStringLiteral("Dee"),
                         QStringLiteral("Max\r\nBcc: evil@example.net <<Business Name>>"))});
    EXPECT_EQ(sender.LetterName(), QStringLiteral("Spring Offer"));
    // The announced number is the count of rows, 4, not the count of usable addresses, 2.
    EXPECT_EQ(sender.ReadyText(), QStringLiteral("Ready to send 4 email(s) using letter \"Spring Offer\"."));

    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Finished);

    const QList<smtptest::Message> got = server.Messages();
    // Fatal, because the checks below index got[0] and got[1].
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].rcptTos, QStringList{QStringLiteral("ann@example.com")});
    EXPECT_EQ(got[1].rcptTos, QStringList{QStringLiteral("dee@example.org")});
    for (const smtptest::Message& m : got) {
        QSet<QByteArray> names;
        for (const auto& f : smtptest::HeaderFields(m.data))
            names << f.first.toLower();
        EXPECT_EQ(names, kHeaders);
        EXPECT_EQ(m.mailFrom, QStringLiteral("shop@example.com"));
        EXPECT_EQ(smtptest::Header(m.data, "From"), "\"Happy Paws\" <shop@example.com>");
        EXPECT_EQ(smtptest::Header(m.data, "X-Mailer"), "Quorvel");
    }
    EXPECT_EQ(smtptest::Header(got[0].data, "Subject"), "A treat for Rex");
    EXPECT_EQ(smtptest::BodyText(got[0].data),
              QStringLiteral("Dear Mrs Lee,\r\n\r\nRex is welcome at Happy Paws Grooming.\r\n.\r\nBye, Ann\r\n"));
    // In the subject the line break of the pet name becomes one blank, so "Bcc:" stays plain
    // subject text. The <<Business Name>> that came in with the data is left alone: merged values
    // are not searched for fields again.
    EXPECT_EQ(smtptest::Header(got[1].data, "Subject"),
              "A treat for Max Bcc: evil@example.net <<Business Name>>");
    // The body, unlike the subject, keeps the line break inside the pet name. The lone dot arrives
    // as a single dot, and the text ends with a line break that the letter itself does not have.
    EXPECT_EQ(smtptest::BodyText(got[1].data),
              QStringLiteral("Dear Mrs Lee,\r\n\r\nMax\r\nBcc: evil@example.net <<Business Name>> is welcome at "
                             "Happy Paws Grooming.\r\n.\r\nBye, Dee\r\n"));

    EXPECT_EQ(sender.Summary(), QStringLiteral("2 email(s) sent successfully, 2 had no valid email address"));
    EXPECT_EQ(statuses.last(), sender.Summary());
    // ReadyText() is only returned, not reported through onStatus, so "Processing..." is the first
    // status collected.
    EXPECT_EQ(statuses.first(), QStringLiteral("Processing..."));
    EXPECT_EQ(sender.Processed(), 4);
    EXPECT_EQ(sender.Sent(), 2);
    EXPECT_EQ(sender.WithoutAddress(), 2);
    EXPECT_EQ(sender.Failed(), 0);
    EXPECT_TRUE(basMain::Session().gActionCompleted);
    // The callback fires for recipients without a usable address too, hence 1 to 4 and not 1 to 2.
    EXPECT_EQ(processedCounts, (QList<qint64>{1, 2, 3, 4}));

    const QStringList lines{QStringLiteral("Letter \"Spring Offer\" sent to ann@example.com"),
                            QStringLiteral("Error: No email address for Bob Lee"),
                            QStringLiteral("Error: Invalid email address for Cy Lee"),
                            QStringLiteral("Letter \"Spring Offer\" sent to dee@example.org")};
    EXPECT_EQ(LogMessages(), lines);
    // The list shows what the system log lists when the screen opens again.
    zx::Recordset log = db.SelectUsersLog(1, 1);
    QStringList logged;
    for (; !log.eof(); log.moveNext())
        logged << log.value(0).toString();
    // (Entries of one minute come back from the log in no set order.)
    QStringList sortedEntries = entries;
    // Sorted copies are compared with the log, so that entries itself keeps its order for the
    // check on newest-first below.
    sortedEntries.sort();
    logged.sort();
    EXPECT_EQ(sortedEntries.join(QLatin1Char('\n')).toStdString(), logged.join(QLatin1Char('\n')).toStdString());
    QStringList expectedEntries;
    // Prepending reverses the log order, to match how Prepare() collects the entries.
    for (const QString& line : lines)
        expectedEntries.prepend(QStringLiteral("3/15/2024 09:30 - ") + line);
    EXPECT_EQ(entries.join(QLatin1Char('\n')).toStdString(), expectedEntries.join(QLatin1Char('\n')).toStdString());
    // Missing and malformed addresses are logged without a message box.
    EXPECT_TRUE(prompter->asked.isEmpty());
}

// The shipped letters greet a customer without a title with one blank, as the
// printed letter does.
TEST_F(BulkEmailTest, ShippedLetterToACustomerWithoutTitleHasNoDoubleBlank)
{
    smtptest::Server server;
    Start(server);
    QSqlQuery q = Query();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT letId FROM Letters WHERE letName = 'Pet Letter'")) && q.next());
    // Replaces the fixture's own letter, and so has to come before Prepare().
    letterId = q.value(0).toLongLong();
    q.finish();  // no read left open while the run writes its log
    BulkEmailSender sender(db);
    // Written out because Row() always supplies "Mrs"; the third value, the title, is null here.
    // Simply replacing the title with nothing would give "Dear", two blanks and the name. The
    // second row shows that a title is still printed.
    Prepare(sender, {{1, QStringLiteral("dubois@example.com"), QVariant(), QStringLiteral("Dubois-Fairweather"),
                      QStringLiteral("Claire"), 10, QStringLiteral("Rex")},
                     Row(2, QStringLiteral("lee@example.com"), QStringLiteral("Ann"), QStringLiteral("Fido"))});
    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Finished);
    const QList<smtptest::Message> got = server.Messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(smtptest::BodyText(got[0].data).startsWith(QStringLiteral("Dear Dubois-Fairweather,\r\n")))
        << smtptest::BodyText(got[0].data).toStdString();
    EXPECT_TRUE(smtptest::BodyText(got[1].data).startsWith(QStringLiteral("Dear Mrs Lee,\r\n")))
        << smtptest::BodyText(got[1].data).toStdString();
}

// One address is refused by the server. The run must log the reply, count the failure and still
// deliver to the next recipient.
TEST_F(BulkEmailTest, RefusedRecipientIsCountedAndTheRunGoesOn)
{
    smtptest::Options o;
    o.rejectRcpt = QStringLiteral("gone");
    smtptest::Server server(o);
    Start(server);
    BulkEmailSender sender(db);
    Prepare(sender, {Row(1, QStringLiteral("gone@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex")),
                     Row(2, QStringLiteral("bob@example.com"), QStringLiteral("Bob"), QStringLiteral("Fido"))});
    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Finished);
    EXPECT_EQ(server.Messages().size(), 1);
    const QStringList log = LogMessages();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Error: 550"))) << log[0].toStdString();
    // The list line is whole; the log keeps the first 100 characters.
    EXPECT_TRUE(entries.last().endsWith(QStringLiteral(": gone@example.com"))) << entries.last().toStdString();
    // entries.last() belongs to the refused first recipient. It is tested with contains because
    // the log text may be cut short and the list line has a time stamp in front.
    EXPECT_TRUE(entries.last().contains(log[0]));
    EXPECT_EQ(sender.Summary(), QStringLiteral("1 email(s) sent successfully, 1 not sent due to error"));
    EXPECT_EQ(sender.Failed(), 1);
    // One message sent is enough to set the flag, even though another recipient failed.
    EXPECT_TRUE(basMain::Session().gActionCompleted);
}

// The server here takes a login without TLS, yet the run must stop before offering one: no login
// attempt, no message, no log entry, and one box for the whole run rather than one per recipient.
TEST_F(BulkEmailTest, LoginWithoutEncryptionSendsNothing)
{
    smtptest::Options o;
    o.login = QStringLiteral("groomer:s3cret");
    o.authWithoutTls = true;
    smtptest::Server server(o);
    Start(server);
    settings.userName = QStringLiteral("groomer");
    settings.password = QStringLiteral("s3cret");
    // Set beforehand so that the check after the run can tell "left alone" from "cleared".
    basMain::Session().gActionCompleted = true;
    BulkEmailSender sender(db);
    Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex")),
                     Row(2, QStringLiteral("bob@example.com"), QStringLiteral("Bob"), QStringLiteral("Fido"))});
    // Puts the ready text in the list as the screen would show it before the run; after the stop
    // it must be the last status again, not "Processing...".
    statuses << sender.ReadyText();

    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Stopped);
    EXPECT_TRUE(server.Messages().isEmpty());
    EXPECT_TRUE(server.AuthAttempts().isEmpty());
    EXPECT_TRUE(LogMessages().isEmpty());
    EXPECT_EQ(sender.Processed(), 0);
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_TRUE(prompter->asked[0].text.contains(QStringLiteral("encrypted")));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::Exclamation);
    EXPECT_EQ(statuses.last(), sender.ReadyText());
    EXPECT_TRUE(basMain::Session().gActionCompleted);  // a stopped run leaves it

    // With the server offering STARTTLS the same settings send, logged in.
    smtptest::Options tls;
    tls.starttls = true;
    tls.login = o.login;
    smtptest::Server secure(tls);
    // Also moves settings.port to the second server. The same sender can be run again and starts
    // with the first recipient, because the stopped run processed none.
    Start(secure);
    settings.server = QStringLiteral("localhost");
    settings.caFile = secure.CaFile();
    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Finished);
    const QList<smtptest::Message> got = secure.Messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].tls);
    EXPECT_EQ(got[0].login, QStringLiteral("groomer"));
}

TEST_F(BulkEmailTest, SenderNameMustBeSet)
{
    smtptest::Server server;
    Start(server);
    // An empty name and the text "your Name" both count as not configured. Each pass needs its own
    // sender and a cleared asked list, so that exactly one box is expected every time.
    for (const QString& name : {QString(), QStringLiteral("your Name")}) {
        settings.senderName = name;
        BulkEmailSender sender(db);
        Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex"))});
        prompter->asked.clear();
        EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Stopped);
        ASSERT_EQ(prompter->asked.size(), 1);
        EXPECT_TRUE(prompter->asked[0].text.startsWith(QStringLiteral("You haven't configured your email settings")));
    }
    EXPECT_TRUE(server.Messages().isEmpty());
    EXPECT_TRUE(LogMessages().isEmpty());
}

// A cancelled run keeps its place in the recipients: Ann is sent in the first run, Bob and Cy in
// the second, and nobody gets the letter twice.
TEST_F(BulkEmailTest, CancelStopsBetweenRecipientsAndANewRunGoesOn)
{
    smtptest::Server server;
    Start(server);
    BulkEmailSender sender(db);
    Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex")),
                     Row(2, QStringLiteral("bob@example.com"), QStringLiteral("Bob"), QStringLiteral("Fido")),
                     Row(3, QStringLiteral("cy@example.com"), QStringLiteral("Cy"), QStringLiteral("Tom"))});
    // Cancels from inside the run once one recipient is done; the sender finishes cleanly with a
    // summary of what was sent so far.
    sender.onIdle = [&] {
        if (sender.Processed() == 1)
            sender.Cancel();
    };
    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Cancelled);
    EXPECT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(LogMessages().size(), 1);
    EXPECT_EQ(statuses.last(), QStringLiteral("1 email(s) sent successfully"));
    EXPECT_TRUE(basMain::Session().gActionCompleted);

    // Without this the callback could cancel the second run as well, as soon as it saw Processed()
    // at 1.
    sender.onIdle = nullptr;
    EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Finished);
    const QList<smtptest::Message> got = server.Messages();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[1].rcptTos, QStringList{QStringLiteral("bob@example.com")});
    EXPECT_EQ(got[2].rcptTos, QStringList{QStringLiteral("cy@example.com")});
    // The summary covers the latest run only, so it says 2 although the server holds 3 messages by
    // now.
    EXPECT_EQ(sender.Summary(), QStringLiteral("2 email(s) sent successfully"));
}

TEST_F(BulkEmailTest, EmptyRunAndSettingErrors)
{
    smtptest::Server server;
    Start(server);
    {
        BulkEmailSender sender(db);
        Prepare(sender, {});
        // Starts as true to show that a finished run which sent nothing clears the flag, whereas a
        // stopped run leaves it as it was.
        basMain::Session().gActionCompleted = true;
        EXPECT_EQ(sender.ReadyText(), QStringLiteral("Ready to send 0 email(s) using letter \"Spring Offer\"."));
        EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Finished);
        EXPECT_EQ(statuses.last(), QStringLiteral("0 email(s) sent successfully"));
        EXPECT_FALSE(basMain::Session().gActionCompleted);
    }
    {
        // A port that is not a number is an error; the status goes back.
        BulkEmailSender sender(db);
        Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex"))});
        settings.port = QStringLiteral("25a");
        // The error leaves Run() as an exception, which Raised() catches. The checks after it make
        // sure that the sender is not left marked as running.
        EXPECT_EQ(testsupport::Raised([&] { sender.Run(settings); }).number(), 13);
        EXPECT_EQ(statuses.last(), sender.ReadyText());
        EXPECT_FALSE(sender.Running());
    }
    {
        // A sender address no server would take: told once, nothing sent.
        BulkEmailSender sender(db);
        Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex")),
                         Row(2, QStringLiteral("bob@example.com"), QStringLiteral("Bob"), QStringLiteral("Fido"))});
        // The block before left "25a" in the shared settings, so the real port is restored;
        // otherwise the port error would come before the address check.
        settings.port = QString::number(server.Port());
        // The line break would let the address add an SMTP command of its own. With two recipients
        // waiting, a single box shows that the run ends at once instead of failing for each of
        // them.
        settings.senderAddress = QStringLiteral("shop@example.com\r\nRCPT TO:<x@example.net>");
        prompter->asked.clear();
        EXPECT_EQ(sender.Run(settings), BulkEmailSender::Outcome::Stopped);
        ASSERT_EQ(prompter->asked.size(), 1);
        EXPECT_TRUE(prompter->asked[0].text.contains(QStringLiteral("sender address")));
    }
    {
        // A letter that cannot be read leaves the letter empty, unreported.
        BulkEmailSender sender(db);
        // Prepare() is left out on purpose, since it would set the valid letterId.
        sender.SetLetterId(987654);
        EXPECT_EQ(sender.LetterName(), QString());
    }
    // Stands outside the blocks so that it covers the empty run, the bad port and the bad sender
    // address together.
    EXPECT_TRUE(server.Messages().isEmpty());
}

// The password is asked for only when both server and user name are given and the password is
// empty. Of the four cases only the first meets that; the others each differ from it in password,
// user name or server.
TEST_F(BulkEmailTest, PasswordIsAskedForOnlyWhenALoginLacksIt)
{
    smtptest::Server server;
    Start(server);
    struct Case {
        const char* server;
        const char* user;
        const char* password;
        bool asked;
    };
    for (const Case& c : {Case{"127.0.0.1", "groomer", "", true}, Case{"127.0.0.1", "groomer", "pw", false},
                          Case{"127.0.0.1", "", "", false}, Case{"", "groomer", "", false}}) {
        SCOPED_TRACE(std::string(c.server) + "/" + c.user + "/" + c.password);
        settings.server = QString::fromLatin1(c.server);
        settings.userName = QString::fromLatin1(c.user);
        settings.password = QString::fromLatin1(c.password);
        BulkEmailSender sender(db);
        Prepare(sender, {Row(1, QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("Rex"))});
        bool asked = false;
        // The callback gets the password by reference to fill in; returning false means that the
        // user gave up, and the run stops.
        sender.onPasswordNeeded = [&](QString&) {
            asked = true;
            return false;  // the user cancels
        };
        prompter->asked.clear();
        const BulkEmailSender::Outcome outcome = sender.Run(settings);
        EXPECT_EQ(asked, c.asked);
        if (c.asked) {
            // Stopped before anything: no box, no status change, nothing logged.
            EXPECT_EQ(outcome, BulkEmailSender::Outcome::Stopped);
            EXPECT_TRUE(prompter->asked.isEmpty());
            EXPECT_FALSE(statuses.contains(QStringLiteral("Processing...")));
            EXPECT_EQ(sender.Processed(), 0);
        }
        // The list belongs to the fixture, so a "Processing..." from one case would otherwise
        // still be there in the next.
        statuses.clear();
    }
    // Only the run without a login reached the server.
    EXPECT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(LogMessages().size(), 1);
}
