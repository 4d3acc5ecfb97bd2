/*
 * Runs a Python SMTP server as a child process for the tests and reads back what it received.
 * Start prepares a temporary folder, a certificate for the TLS modes and the command line, then
 * waits until the child prints its port. The child leaves its results as files in that folder, and
 * Messages and AuthAttempts read them afresh on each call. Stop ends the child but keeps the
 * folder, so results can be read until the Server object is destroyed. The free functions at the
 * end take a raw message apart, undoing folding and transfer encodings.
 */
#include "SmtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace smtptest {

namespace {

// The Debian python3 carries aiosmtpd; another python3 first on PATH may not.
QString Python()
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

bool MakeCertificate(const QString& dir, QString* why)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"),
                   dir + QStringLiteral("/key.pem"), QStringLiteral("-out"), dir + QStringLiteral("/cert.pem")});
    // waitForFinished also gives false when openssl cannot be started; the exit code is looked at
    // just after a finished run.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        if (why)
            *why = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

}  // namespace

Server::Server(const Options& options) : m_options(options) {}

Server::~Server() { Stop(); }

// The path is known at any time, but the file exists only once Start has run with one of the TLS
// modes.
QString Server::CaFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }

bool Server::Start(QString* why)
{
    if (!m_dir.isValid()) {
        if (why)
            *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // The script's path is a macro set outside this code; it must be a string literal for
    // QStringLiteral to accept it.
    QStringList args{QStringLiteral(QUORVEL_SMTP_SERVER_SCRIPT), QStringLiteral("--out"), out};
    if (m_options.starttls || m_options.smtps) {
        if (!MakeCertificate(m_dir.path(), why))
            return false;
        // With both modes set, smtps wins. The option takes two values, the certificate and then
        // the key.
        args << (m_options.smtps ? QStringLiteral("--smtps") : QStringLiteral("--starttls")) << CaFile()
             << m_dir.filePath(QStringLiteral("key.pem"));
    }
    if (!m_options.login.isEmpty())
        args << QStringLiteral("--login") << m_options.login;
    if (m_options.authWithoutTls)
        args << QStringLiteral("--auth-without-tls");
    if (!m_options.rejectRcpt.isEmpty())
        args << QStringLiteral("--reject-rcpt") << m_options.rejectRcpt;
    if (m_options.port > 0)
        args << QStringLiteral("--port") << QString::number(m_options.port);
    if (m_options.delaySeconds > 0)
        args << QStringLiteral("--delay") << QString::number(m_options.delaySeconds);
    args << QStringLiteral("--lifetime") << QString::number(m_options.lifetimeSeconds);

    m_process = std::make_unique<QProcess>();
    // Standard error is kept apart so that the search for READY sees standard output alone, and
    // the error text is still there for the message below.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(Python(), args);
    if (!m_process->waitForStarted(10000)) {
        if (why)
            *why = QStringLiteral("cannot start ") + Python();
        m_process.reset();
        return false;
    }
    // Output can arrive in pieces, so it is collected and the whole of it searched on each round.
    QByteArray seen;
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // The short wait lets the loop look at the deadline and the child's state several times a
        // second instead of blocking on a silent child.
        m_process->waitForReadyRead(200);
        seen += m_process->readAllStandardOutput();
        static const QRegularExpression ready(QStringLiteral("READY (\\d+)"));
        const QRegularExpressionMatch m = ready.match(QString::fromLatin1(seen));
        if (m.hasMatch()) {
            m_port = m.captured(1).toInt();
            return true;
        }
        // This comes after the search, so output printed just before the child ended has still
        // been looked at.
        if (m_process->state() == QProcess::NotRunning)
            break;
    }
    // The error output has to be read before Stop, which destroys the process object.
    if (why)
        *why = QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(seen)
               + QString::fromLocal8Bit(m_process->readAllStandardError());
    Stop();
    return false;
}

// Can be called more than once, and again by the destructor. The port is left as it was, so Port
// still gives the old number afterwards.
void Server::Stop()
{
    if (!m_process)
        return;
    // Closing its input is its signal to stop.
    m_process->closeWriteChannel();
    // After five seconds the child is killed, and the second wait lets it end before its QProcess
    // is destroyed.
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

QList<Message> Server::Messages() const
{
    QList<Message> out;
    QDir dir(m_dir.filePath(QStringLiteral("out")));
    // Sorting by name makes the order of the list repeatable.
    for (const QString& name : dir.entryList({QStringLiteral("msg*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Message m;
        m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& v : o.value(QStringLiteral("rcpt_tos")).toArray())
            m.rcptTos << v.toString();
        // The data travels as base64 because JSON strings hold text, and the tests need the exact
        // bytes, line ends included.
        m.data = QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1());
        m.login = o.value(QStringLiteral("login")).toString();
        m.tls = o.value(QStringLiteral("tls")).toBool();
        out << m;
    }
    return out;
}

QStringList Server::AuthAttempts() const
{
    QFile f(m_dir.filePath(QStringLiteral("out/auth.log")));
    // A log that cannot be opened counts as no attempts.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QPair<QByteArray, QByteArray>> HeaderFields(const QByteArray& data)
{
    QList<QPair<QByteArray, QByteArray>> fields;
    const qsizetype end = data.indexOf("\r\n\r\n");
    // Without a blank line the whole of the data is taken as headers.
    const QByteArray head = end < 0 ? data : data.left(end);
    for (const QByteArray& line : head.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        if ((l.startsWith(' ') || l.startsWith('\t')) && !fields.isEmpty()) {
            // Just the line break is removed; the leading blank stays, so "Subject: a" followed by
            // " b" gives "a b".
            fields.last().second += l;
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        // Lines with no colon, or with nothing before it, are skipped.
        if (colon > 0)
            fields.append({l.left(colon), l.mid(colon + 1).trimmed()});
    }
    return fields;
}

QByteArray Header(const QByteArray& data, const QByteArray& name)
{
    for (const auto& f : HeaderFields(data))
        if (f.first.compare(name, Qt::CaseInsensitive) == 0)
            return f.second;
    return {};
}

QByteArray RawBody(const QByteArray& data)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : data.mid(end + 4);
}

QString BodyText(const QByteArray& data)
{
    const QByteArray body = RawBody(data);
    if (Header(data, "Content-Transfer-Encoding").toLower() != "quoted-printable")
        return QString::fromUtf8(body);
    QByteArray out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body.at(i) != '=') {
            out += body.at(i);
        } else if (body.mid(i + 1, 2) == "\r\n") {
            // "=" before a line end is a soft break and yields nothing. The step of 2 and the
            // loop's own step pass all three characters.
            i += 2;
        } else {
            // Two hex digits give one byte: "=C3=BC" becomes the bytes C3 BC, which are turned
            // into "ü" when the whole text is decoded at the end.
            out += char(body.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return QString::fromUtf8(out);
}

QString DecodeHeader(const QByteArray& value)
{
    // Matches base64 words in UTF-8; a word in another form stays in the text as it is.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    // White space between two encoded words is not part of the text.
    static const QRegularExpression between(QStringLiteral("\\?=\\s+=\\?"));
    QString text = QString::fromLatin1(value);
    text.replace(between, QStringLiteral("?==?"));
    // Bytes are collected first and decoded once at the end, so a character whose bytes are spread
    // over two words still comes out whole.
    QByteArray out;
    qsizetype pos = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(pos, m.capturedStart() - pos).toUtf8();
        out += QByteArray::fromBase64(m.captured(1).toLatin1());
        pos = m.capturedEnd();
    }
    out += text.mid(pos).toUtf8();
    return QString::fromUtf8(out);
}

}  // namespace smtptest
