// The mail layer against a real SMTP server on 127.0.0.1: what arrives, the
// address rule, header safety, and that a login never travels unencrypted.
#include "SmtpMailer.h"
#include "SmtpTestServer.h"

#include <QSet>
#include <gtest/gtest.h>

using mail::SmtpMailer;

namespace {

// The tests compare this set for equality with the names in a message, so a missing field fails
// and so does an extra one, such as a Bcc slipped in through a subject. The names are in lower
// case because HeaderNames lowers what it finds.
const QSet<QByteArray> kHeaders{"date",         "from",         "to",
                                "subject",      "message-id",   "x-mailer",
                                "mime-version", "content-type", "content-transfer-encoding"};

QSet<QByteArray> HeaderNames(const QByteArray& data)
{
    QSet<QByteArray> names;
    for (const auto& f : smtptest::HeaderFields(data))
        names << f.first.toLower();
    return names;
}

// Reset comes first so that a mailer used for several cases drops the settings and recipients of
// the case before. The server must be started by now, since Start is what fills in the port. No
// login, CA file or recipient is set here; a test adds those afterwards.
void Configure(SmtpMailer& m, const smtptest::Server& server)
{
    m.Reset();
    m.SetServer(QStringLiteral("127.0.0.1"));
    m.SetPort(server.Port());
    m.SetMailerName(QStringLiteral("Quorvel"));
    m.SetSenderName(QStringLiteral("Happy Paws"));
    m.SetSenderAddress(QStringLiteral("shop@example.com"));
    m.SetTimeout(10);
}

// This is a macro because ASSERT_TRUE leaves the function it stands in: in a helper function it
// would end just the helper, and the test would go on without a server. The do/while makes it one
// statement.
#define START(server)                                   \
    do {                                                \
        QString why;                                    \
        ASSERT_TRUE((server).Start(&why)) << why.toStdString(); \
    } while (0)

}  // namespace

TEST(MailAddress, StrictRule)
{
    // Each row breaks the rule in one main way, and the valid rows show characters that must stay
    // allowed: plus, apostrophe, dots and a non-ASCII letter in the local part.
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"a@b.com", true},
        {"first.last+tag@mail.example.org", true},
        {"o'brien@example.ie", true},
        {"jürgen@beispiel.de", true},
        {"", false},
        {"a@b", false},                       // no dot in the domain
        {"a.b@c", false},                     // a dot, but not in the domain
        {"@.", false},                        // only the two characters
        {"a@@b.com", false},
        {"a@b@c.com", false},
        {"a b@c.com", false},
        {"a@b.com,c@d.com", false},
        {"<a@b.com>", false},
        {"a@b.com>", false},
        {"a@b.com\r\nBcc: x@y.com", false},
        {"a@b.com\n", false},
        {"a\t@b.com", false},
        {"\"a\"@b.com", false},
        {"a@.com", false},
        {"a@b..com", false},
        {"a@b.com.", false},
        {"@b.com", false},
        {"a@b.com;c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mail::IsValidAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
    EXPECT_FALSE(mail::IsValidAddress(QStringLiteral("a@b.com") + QChar(0)));
    // This has 300 + 6 = 306 characters, each of them allowed, so just the length can make it
    // fail.
    EXPECT_FALSE(mail::IsValidAddress(QString(300, QLatin1Char('a')) + QStringLiteral("@b.com")));
}

TEST(MailMessage, HeadersStayOneLineAndEncodeNonAscii)
{
    // BuildMessage is called directly, with no server. The date is left unset, yet the full header
    // set, Date included, is expected below.
    mail::MessageParts p;
    p.mailerName = QStringLiteral("Quorvel");
    p.senderName = QStringLiteral("Paws \"R\" Us\r\nBcc: evil@x.com");
    p.senderAddress = QStringLiteral("shop@example.com");
    p.recipientAddress = QStringLiteral("ann@example.com");
    p.subject = QStringLiteral("Rex\r\nBcc: evil@x.com is due");
    p.body = QStringLiteral("line1\nline2\r\n.\r\n");
    p.messageId = QStringLiteral("1@example.com");
    QByteArray m = mail::BuildMessage(p);
    EXPECT_EQ(HeaderNames(m), kHeaders);
    // The CR LF pair turns into one blank, so the injected text stays inside the subject's value
    // and does not become a field of its own.
    EXPECT_EQ(smtptest::Header(m, "Subject"), "Rex Bcc: evil@x.com is due");
    EXPECT_EQ(smtptest::Header(m, "From"), "\"Paws \\\"R\\\" Us Bcc: evil@x.com\" <shop@example.com>");
    // The lone LF after line1 becomes CR LF, the existing CR LF pairs are not doubled, and one
    // more CR LF closes the body. The lone dot is unchanged at this stage; doubling it belongs to
    // the SMTP transfer, not to the message.
    EXPECT_EQ(smtptest::RawBody(m), "line1\r\nline2\r\n.\r\n\r\n");
    EXPECT_EQ(smtptest::Header(m, "Content-Transfer-Encoding"), "7bit");

    // Non-ASCII subject and name: encoded words that read back as the text.
    const QString subject = QStringLiteral("Grüße für Bällchen – 予約のお知らせ 🐶 ") + QString(80, QChar(0x00e9));
    // The 80 letters at the end take two UTF-8 bytes each, 160 bytes in all. That is more than one
    // encoded word of at most 75 characters can hold, so the subject has to be split and joined
    // again.
    p.subject = subject;
    p.senderName = QStringLiteral("Hundesalon Größe");
    p.body = QStringLiteral("Liebe Frau Müller,\n\nBällchen ist fällig.");
    m = mail::BuildMessage(p);
    EXPECT_EQ(smtptest::DecodeHeader(smtptest::Header(m, "Subject")), subject);
    EXPECT_TRUE(smtptest::DecodeHeader(smtptest::Header(m, "From")).startsWith(QStringLiteral("Hundesalon Größe <")));
    EXPECT_EQ(smtptest::Header(m, "Content-Transfer-Encoding"), "quoted-printable");
    EXPECT_EQ(smtptest::BodyText(m), QStringLiteral("Liebe Frau Müller,\r\n\r\nBällchen ist fällig.\r\n"));
    // Splitting at LF leaves the CR on each line, so it counts towards the 78.
    for (const QByteArray& line : m.split('\n')) {
        EXPECT_LE(line.size(), 78) << line.constData();
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // pass the test for less than 0x80.
        for (char c : line)
            EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << line.constData();
    }

    // A long ASCII subject is folded, and reads back whole.
    QString longSubject;
    // Ten words of 6 characters and thirty of 7, blanks included, make 270; trimming the last
    // blank leaves 269, far more than one header line.
    for (int i = 0; i < 40; ++i)
        longSubject += QStringLiteral("word%1 ").arg(i);
    longSubject = longSubject.trimmed();
    p.subject = longSubject;
    m = mail::BuildMessage(p);
    // The value is compared without DecodeHeader, so an ASCII subject must be folded at its blanks
    // and not turned into encoded words.
    EXPECT_EQ(QString::fromLatin1(smtptest::Header(m, "Subject")), longSubject);
}

TEST(SmtpMailer, SendsOneMessagePerRecipientWithTheDataIntact)
{
    smtptest::Server server;
    START(server);
    SmtpMailer m;
    Configure(m, server);
    ASSERT_TRUE(m.AddRecipient(QString(), QStringLiteral("ann@example.com")));
    ASSERT_TRUE(m.AddRecipient(QString(), QStringLiteral("bob@example.org")));
    // The domain has no dot, so the address is refused. The two recipients added before must
    // stand, which the count of two messages below confirms.
    EXPECT_FALSE(m.AddRecipient(QString(), QStringLiteral("carl@example")));
    m.SetSubject(QStringLiteral("Rex is due"));
    // Lines that begin with a dot, a lone dot and a line over 998 characters.
    const QString body = QStringLiteral(".leading dot\n.\n..two\nend ") + QString(1200, QLatin1Char('x'));
    // A line with just a dot ends the data in SMTP, so the client must double leading dots and the
    // server undo it. Lines over 998 characters are not allowed either, so the long one has to be
    // broken up in a way that decoding reverses.
    m.SetBody(body);
    ASSERT_EQ(m.Send(), SmtpMailer::Sent) << m.LastError().toStdString();

    // Messages come back sorted by file name; the indexes below count on that being the order of
    // the recipients.
    const QList<smtptest::Message> got = server.Messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].rcptTos, QStringList{QStringLiteral("ann@example.com")});
    EXPECT_EQ(got[1].rcptTos, QStringList{QStringLiteral("bob@example.org")});
    for (const smtptest::Message& msg : got) {
        EXPECT_EQ(msg.mailFrom, QStringLiteral("shop@example.com"));
        EXPECT_EQ(HeaderNames(msg.data), kHeaders);
        EXPECT_EQ(smtptest::Header(msg.data, "Subject"), "Rex is due");
        EXPECT_EQ(smtptest::Header(msg.data, "X-Mailer"), "Quorvel");
        EXPECT_EQ(smtptest::Header(msg.data, "From"), "\"Happy Paws\" <shop@example.com>");
        QString text = smtptest::BodyText(msg.data);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The body was set without a final line break, and the message adds one.
        EXPECT_EQ(text, body + QLatin1Char('\n'));
    }
    EXPECT_EQ(smtptest::Header(got[0].data, "To"), "ann@example.com");
}

// Display names longer than a header line, one of them holding a line break,
// are folded so the server takes the message, and read back whole.
TEST(SmtpMailer, LongDisplayNamesAreFoldedAndAccepted)
{
    smtptest::Server server;
    START(server);
    QString plain;
    for (int i = 0; plain.size() < 1200; ++i)
        plain += QStringLiteral("Name%1 ").arg(i);
    // The cut at 1200 can fall inside a word or just after one, so a blank left at the end is
    // trimmed to keep the comparison exact.
    plain = plain.left(1200).trimmed();
    // With no blank in it, this name offers no place to fold, so it has to be cut up by encoding.
    const QString solid(1200, QLatin1Char('n'));
    const QString broken = QString(600, QLatin1Char('b')) + QStringLiteral("\r\n") + QString(598, QLatin1Char('c'));
    // "To: " and the quoted name take 4 + 62 = 66 characters; the address with its blank and angle
    // brackets adds 18, which makes 84 and is past 78.
    const QString nearly = QString(60, QLatin1Char('q'));  // fits quoted, the address on a line of its own
    const struct {
        // The last two columns hold the names as they must read back: in the broken one, the two
        // characters at 600 and 601 become a single blank.
        QString sender, recipient, shownSender, shownRecipient;
    } cases[] = {
        {solid, broken, solid, broken.left(600) + QLatin1Char(' ') + broken.mid(602)},
        {plain, nearly, plain, nearly},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SmtpMailer m;
        Configure(m, server);
        m.SetSenderName(c.sender);
        ASSERT_TRUE(m.AddRecipient(c.recipient, QStringLiteral("ann@example.com")));
        m.SetSubject(QStringLiteral("Rex is due"));
        m.SetBody(QStringLiteral("Hello"));
        ASSERT_EQ(m.Send(), SmtpMailer::Sent) << m.LastError().toStdString();
        const QList<smtptest::Message> got = server.Messages();
        // Both cases share one server, and Messages returns everything received since it started,
        // so the expected count grows with each case and the newest message is the last.
        ASSERT_EQ(got.size(), ++sent);
        const QByteArray& data = got.back().data;
        QString from = smtptest::DecodeHeader(smtptest::Header(data, "From"));
        QString to = smtptest::DecodeHeader(smtptest::Header(data, "To"));
        // A name may arrive as a quoted string or as encoded words. Dropping the quotes lets one
        // expected text serve both forms.
        from.remove(QLatin1Char('"'));
        to.remove(QLatin1Char('"'));
        EXPECT_EQ(from, c.shownSender + QStringLiteral(" <shop@example.com>"));
        EXPECT_EQ(to, c.shownRecipient + QStringLiteral(" <ann@example.com>"));
        // Here 79 means 78 characters of text plus the CR that the split leaves behind.
        for (const QByteArray& line : data.split('\n'))
            EXPECT_LE(line.size(), 79) << line.constData();
    }
}

TEST(SmtpMailer, RefusalGivesFailedWithTheServersReply)
{
    smtptest::Options o;
    // The server answers 550 to a recipient containing this text; other recipients are accepted,
    // which the second half of the test needs.
    o.rejectRcpt = QStringLiteral("nobody");
    smtptest::Server server(o);
    START(server);
    SmtpMailer m;
    Configure(m, server);
    m.AddRecipient(QString(), QStringLiteral("nobody@example.com"));
    m.SetSubject(QStringLiteral("s"));
    m.SetBody(QStringLiteral("b"));
    EXPECT_EQ(m.Send(), SmtpMailer::Failed);
    EXPECT_TRUE(m.LastError().contains(QStringLiteral("550"))) << m.LastError().toStdString();
    EXPECT_TRUE(server.Messages().isEmpty());

    // The same mailer goes on with the next recipient.
    m.ClearRecipients();
    m.AddRecipient(QString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(m.Send(), SmtpMailer::Sent) << m.LastError().toStdString();
    EXPECT_EQ(server.Messages().size(), 1);
}

TEST(SmtpMailer, LoginIsNeverSentWithoutEncryption)
{
    // The server offers AUTH on a plain connection and no STARTTLS.
    smtptest::Options o;
    o.login = QStringLiteral("groomer:s3cret");
    o.authWithoutTls = true;
    smtptest::Server server(o);
    START(server);
    SmtpMailer m;
    Configure(m, server);
    m.SetUserName(QStringLiteral("groomer"));
    m.SetPassword(QStringLiteral("s3cret"));
    m.AddRecipient(QString(), QStringLiteral("ann@example.com"));
    m.SetSubject(QStringLiteral("s"));
    m.SetBody(QStringLiteral("b"));
    // NotSecure must be told apart from Failed: the mailer itself stops here, although the server
    // would have taken the login.
    EXPECT_EQ(m.Send(), SmtpMailer::NotSecure);
    EXPECT_TRUE(m.LastError().contains(QStringLiteral("encrypted"))) << m.LastError().toStdString();
    EXPECT_TRUE(server.Messages().isEmpty());
    // An empty message list would not prove enough, since a login could be sent and the mail
    // dropped afterwards; the server's own log shows that no AUTH was tried.
    EXPECT_TRUE(server.AuthAttempts().isEmpty()) << server.AuthAttempts().join(QLatin1Char('|')).toStdString();

    // Without a login the same server takes the message unencrypted.
    m.SetUserName(QString());
    EXPECT_EQ(m.Send(), SmtpMailer::Sent) << m.LastError().toStdString();
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_FALSE(server.Messages()[0].tls);
}

TEST(SmtpMailer, LoginOverStartTls)
{
    smtptest::Options o;
    o.starttls = true;
    o.login = QStringLiteral("groomer:s3cret");
    smtptest::Server server(o);
    START(server);
    SmtpMailer m;
    Configure(m, server);
    // The test certificate names localhost, and being self-signed it is its own CA, so handing it
    // over as the CA file lets verification succeed.
    m.SetServer(QStringLiteral("localhost"));
    m.SetCaFile(server.CaFile());
    m.SetUserName(QStringLiteral("groomer"));
    // The wrong password goes first, to show that the 535 reply reaches LastError and that the
    // same mailer can send once the password is corrected.
    m.SetPassword(QStringLiteral("wrong"));
    m.AddRecipient(QString(), QStringLiteral("ann@example.com"));
    m.SetSubject(QStringLiteral("s"));
    m.SetBody(QStringLiteral("b"));
    EXPECT_EQ(m.Send(), SmtpMailer::Failed);
    EXPECT_TRUE(m.LastError().contains(QStringLiteral("535"))) << m.LastError().toStdString();

    m.SetPassword(QStringLiteral("s3cret"));
    ASSERT_EQ(m.Send(), SmtpMailer::Sent) << m.LastError().toStdString();
    const QList<smtptest::Message> got = server.Messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].tls);
    EXPECT_EQ(got[0].login, QStringLiteral("groomer"));
    for (const QString& attempt : server.AuthAttempts())
        EXPECT_TRUE(attempt.endsWith(QStringLiteral("tls=True"))) << attempt.toStdString();

    // An untrusted certificate is a failure, not a fallback to plain text.
    SmtpMailer untrusting;
    // No CA file is set this time, so the system's bundle decides, and it does not hold the
    // certificate made for this run.
    Configure(untrusting, server);
    untrusting.SetServer(QStringLiteral("localhost"));
    untrusting.SetUserName(QStringLiteral("groomer"));
    untrusting.SetPassword(QStringLiteral("s3cret"));
    untrusting.AddRecipient(QString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(untrusting.Send(), SmtpMailer::Failed);
    // The one message is the earlier success; the failed attempt added none.
    EXPECT_EQ(server.Messages().size(), 1);
}

TEST(SmtpMailer, ImplicitTlsOnPort465)
{
    smtptest::Options o;
    o.smtps = true;
    // The port has to be 465 itself, because the mailer chooses implicit TLS by that number.
    o.port = 465;
    o.login = QStringLiteral("groomer:s3cret");
    smtptest::Server server(o);
    QString why;
    // Ports below 1024 often need extra rights or are taken, so a failed start skips the test,
    // where START would fail it.
    if (!server.Start(&why))
        GTEST_SKIP() << "port 465 is not free here: " << why.toStdString();
    SmtpMailer m;
    Configure(m, server);
    m.SetServer(QStringLiteral("localhost"));
    m.SetCaFile(server.CaFile());
    m.SetUserName(QStringLiteral("groomer"));
    m.SetPassword(QStringLiteral("s3cret"));
    m.AddRecipient(QString(), QStringLiteral("ann@example.com"));
    ASSERT_EQ(m.Send(), SmtpMailer::Sent) << m.LastError().toStdString();
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_TRUE(server.Messages()[0].tls);
}

TEST(SmtpMailer, UnusableSettingsSendNothing)
{
    smtptest::Server server;
    START(server);
    SmtpMailer m;
    // A port of -2 keeps the running server's port, so that the sender is the one bad value; -1 is
    // itself a port under test. The last column is text that LastError must contain.
    const struct {
        const char* server;
        qint32 port;
        const char* sender;
        const char* expected;
    } cases[] = {
        {"", 0, "shop@example.com", "No mail server"},
        {"127.0.0.1/x?y", 0, "shop@example.com", "127.0.0.1/x?y"},
        {"mail.example.com\r\nRCPT TO:<x@y.com>", 0, "shop@example.com", "not valid"},
        {"127.0.0.1", 70000, "shop@example.com", "70000"},
        {"127.0.0.1", -1, "shop@example.com", "-1"},
        {"127.0.0.1", -2, "shop@example.com>\r\nRCPT TO:<x@y.com", "sender address"},
        {"127.0.0.1", -2, "", "sender address"},
    };
    for (const auto& c : cases) {
        // The mailer is shared by all rows, and the reset inside Configure keeps one row's bad
        // value or recipient out of the next.
        Configure(m, server);
        m.SetServer(QString::fromUtf8(c.server));
        if (c.port != -2)
            m.SetPort(c.port);
        m.SetSenderAddress(QString::fromUtf8(c.sender));
        m.AddRecipient(QString(), QStringLiteral("ann@example.com"));
        EXPECT_EQ(m.Send(), SmtpMailer::BadSettings) << c.server;
        EXPECT_TRUE(m.LastError().contains(QString::fromUtf8(c.expected))) << m.LastError().toStdString();
    }
    Configure(m, server);
    // Every other setting is good here; the reset has removed the recipient.
    EXPECT_EQ(m.Send(), SmtpMailer::BadSettings);  // no recipient
    EXPECT_TRUE(server.Messages().isEmpty());
}

TEST(SmtpMailer, UnreachableServerIsAFailure)
{
    smtptest::Server server;
    START(server);
    const qint32 port = server.Port();
    // Starting and stopping a server yields a port number on which nothing listens any more, so
    // the connection is refused.
    server.Stop();
    SmtpMailer m;
    Configure(m, server);
    m.SetPort(port);
    m.AddRecipient(QString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(m.Send(), SmtpMailer::Failed);
    EXPECT_FALSE(m.LastError().isEmpty());
}
