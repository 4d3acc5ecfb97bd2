/*
 * Sends plain text mail through an SMTP server with libcurl, one separate message and transfer for
 * each recipient. The setters only store values; Send() checks them all before the first
 * connection, then has SendOne() build the message, configure the curl handle and run the
 * transfer. During the transfer, curl pulls the message through Read() and hands its protocol
 * trace to Debug(), which keeps the server's last refusal for the error text. The helpers ahead of
 * BuildMessage() turn free text into header and body lines that keep to the length and character
 * limits of mail.
 */
#include "SmtpMailer.h"

#include "Common.h"
#include "cmnResource.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace mail {

namespace {

const QString kTable = QStringLiteral("PlatformMail");

// Ids of the error texts in kTable, used through Msg(). They are separate from the result codes,
// such as Sent or BadSettings, that Send() returns.
enum Text : qint32 {
    NoServer = 14001,
    BadServer = 14002,
    BadPort = 14003,
    BadSender = 14004,
    BadRecipient = 14005,
    ServerNotSecure = 14006,
    NoRecipient = 14007,
    SendFailed = 14008,
};

QString Msg(qint32 id, const QString& a1 = QString(), const QString& a2 = QString())
{
    Common common;
    return common.ParseMessageParameters(cmnResource::GetResourceString(kTable, id), a1, a2);
}

void GlobalInit()
{
    // curl_global_init has to run before the first handle is made and was not always thread-safe;
    // call_once makes mailers created at the same time on other threads wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every character that may not stand in an address outside quotes, besides
// blanks and control characters.
bool IsAddressSpecial(QChar c)
{
    // The at sign is not in this list because IsValidAddress counts it separately.
    static const QString specials = QStringLiteral(",<>\"()[]:;\\");
    return specials.contains(c);
}

// A header text on one line: every run of line breaks and every other control
// character becomes one blank.
QString OneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inBreak = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool isBreak = u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029 || u == 0x85;
        // A break left in a subject or name would end the header and turn the rest into a header
        // of its own. CR LF is one run, so "a", CR LF, "b" becomes "a b"; two tabs, however,
        // become two blanks.
        if (isBreak) {
            if (!inBreak)
                out += QLatin1Char(' ');
            inBreak = true;
            continue;
        }
        inBreak = false;
        out += (u < 0x20 || u == 0x7f) ? QChar(u' ') : c;
    }
    return out;
}

bool IsPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 encoded words (UTF-8, base64), never splitting a character, joined
// by folding white space so that no line passes 76 characters; the first word
// starts at firstColumn.
QByteArray EncodedWords(const QString& text, qsizetype firstColumn)
{
    // Bytes of text per word for the columns a line has left.
    const auto budget = [](qsizetype columns) { return qMax<qsizetype>(3, (columns - 12) / 4 * 3); };
    QList<QByteArray> words;
    QByteArray chunk;
    // The wrapper "=?UTF-8?B?" and "?=" takes 12 columns, and base64 makes 4 columns of 3 bytes.
    // After "Subject: " (9 columns) 67 are left: 55 / 4 gives 13 groups, so 39 bytes. Later words
    // get 75 columns, one being taken by the folding blank, and so 45 bytes.
    qsizetype limit = budget(76 - firstColumn);
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
        limit = budget(75);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, since half of it has no UTF-8 form; the
        // loop's own step covers the other unit.
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray ch = text.mid(i, len).toUtf8();
        i += len - 1;
        // An empty chunk takes a character even when it is over the limit, as a 4-byte one is with
        // a limit of 3, so the loop always moves on.
        if (!chunk.isEmpty() && chunk.size() + ch.size() > limit)
            flush();
        chunk += ch;
    }
    flush();
    // Readers drop the white space between neighbouring encoded words, so folding here adds no
    // blank to the text.
    return words.join("\r\n ");
}

// An unstructured header's value: ASCII folded at blanks so lines stay short,
// anything else as encoded words.
QByteArray UnstructuredValue(const QString& text, qsizetype nameLength)
{
    const QString line = OneLine(text);
    if (!IsPrintableAscii(line))
        return EncodedWords(line, nameLength + 2);
    QByteArray out;
    // The 2 stands for the colon and blank after the header's name.
    qsizetype column = nameLength + 2;
    const QStringList words = line.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray word = words.at(i).toLatin1();
        // A mail line may hold 998 characters before its CR LF, and a word without blanks cannot
        // be folded, so the whole text goes as encoded words instead.
        if (word.size() > 990)
            return EncodedWords(line, nameLength + 2);
        if (i > 0) {
            // The blank after CR LF is the one that stood between the words, so unfolding restores
            // the text. The second condition prevents a fold before anything has been written
            // after the header's name, as with a text that begins with a blank.
            if (column + 1 + word.size() > 78 && column > nameLength + 2) {
                out += "\r\n ";
                column = 1;
            } else {
                out += ' ';
                ++column;
            }
        }
        out += word;
        column += word.size();
    }
    return out;
}

// A mailbox: the display name (quoted, or encoded when not ASCII) and the
// address; nameLength is the header name's.
QByteArray Mailbox(const QString& name, const QString& address, qsizetype nameLength)
{
    const QString shown = OneLine(name).trimmed();
    const QByteArray addr = address.toUtf8();
    if (shown.isEmpty())
        return addr;
    QByteArray quoted = shown.toLatin1();
    // Backslashes come first; the other way round, the ones added before quotes would be doubled
    // too.
    quoted.replace("\\", "\\\\").replace("\"", "\\\"");
    // A name that does not fit on the header's line goes as encoded words, which
    // fold anywhere: a server refuses a line past its limit.
    const qsizetype quotedEnd = nameLength + 2 + quoted.size() + 2;
    // quotedEnd is the column after the closing quote: in From, a name of 10 letters ends at 4 + 2
    // + 10 + 2 = 18. The Latin-1 copy in quoted is used only for printable ASCII, where nothing
    // can be lost.
    if (!IsPrintableAscii(shown) || quotedEnd > 78) {
        const QByteArray words = EncodedWords(shown, nameLength + 2);
        const qsizetype lastLine = words.size() - (words.lastIndexOf('\n') + 1);
        return words + (lastLine + addr.size() + 3 > 78 ? "\r\n <" : " <") + addr + ">";
    }
    // The 3 counts the blank and the angle brackets. With quotedEnd at 18, an address of 57 bytes
    // just fits in 78 columns and one of 58 moves to the next line.
    return "\"" + quoted + (quotedEnd + addr.size() + 3 > 78 ? "\"\r\n <" : "\" <") + addr + ">";
}

QByteArray Rfc5322Date(const QDateTime& when)
{
    // An invalid date stands for now.
    const QDateTime dt = when.isValid() ? when : QDateTime::currentDateTime();
    const qint32 offset = dt.offsetFromUtc() / 60;
    // The sign is written apart from the digits: an offset of -210 minutes gives "-", 03 and 30,
    // so "-0330".
    const qint32 abs = offset < 0 ? -offset : offset;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(abs / 60, 2, 10, QLatin1Char('0'))
                             .arg(abs % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, as the mail format demands, whatever
    // language the user has.
    return (QLocale::c().toString(dt, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

// The body's lines with CR LF ends.
QList<QByteArray> BodyLines(const QString& body)
{
    QString text = body;
    // CR LF has to be replaced first, or each pair would become two line ends. An empty body still
    // gives one empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<QByteArray> lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines << line.toUtf8();
    return lines;
}

bool Needs8Bit(const QList<QByteArray>& lines)
{
    // More than 8-bit text answers true: an ASCII line over 998 bytes or a control character other
    // than tab also rules out sending the body as it is.
    for (const QByteArray& line : lines) {
        if (line.size() > 998)
            return true;
        for (char c : line) {
            // char may be signed, and bytes above 0x7f would then compare as negative numbers.
            const auto u = static_cast<unsigned char>(c);
            if (u > 0x7e || (u < 0x20 && u != '\t'))
                return true;
        }
    }
    return false;
}

QByteArray QuotedPrintable(const QList<QByteArray>& lines)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        qsizetype column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto u = static_cast<unsigned char>(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray piece;
            // An equals sign becomes "=3D". A blank or tab at the end of a line is written as
            // "=20" or "=09", because mail servers may strip trailing white space.
            if ((u >= 33 && u <= 126 && u != '=') || ((u == ' ' || u == '\t') && !last))
                piece = QByteArray(1, char(u));
            else
                piece = QByteArray("=") + hex[u >> 4] + hex[u & 15];
            // Pieces are added whole, so an escape is never split, and stopping at 75 leaves the
            // 76th column for the "=" of the soft break.
            if (column + piece.size() > 75) {
                out += "=\r\n";
                column = 0;
            }
            out += piece;
            column += piece.size();
        }
        // The last line is left open here, as in the 7bit case; BuildMessage ends it.
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

QString DomainOf(const QString& address)
{
    // Send() has checked the sender by the time this is used for the message id, so "localhost" is
    // only a fallback.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QStringLiteral("localhost") : address.mid(at + 1);
}

// The host part of the server's URL; empty when the name is not a host name or
// an IP address.
QString UrlHost(const QString& server)
{
    const QString s = server.trimmed();
    // Checks the characters only, not the structure of the address; the colon asked for as well
    // tells IPv6 from dotted IPv4, which passes the host pattern below.
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')) && s.size() > 2
        && ipv6.match(s.mid(1, s.size() - 2)).hasMatch() && s.contains(QLatin1Char(':')))
        return s;
    // In a URL, a bare IPv6 address needs brackets, or its colons would be taken for the start of
    // the port.
    if (s.contains(QLatin1Char(':')) && ipv6.match(s).hasMatch())
        return QLatin1Char('[') + s + QLatin1Char(']');
    // International names become their ASCII form, and toAce gives an empty string for one it
    // cannot convert. A port cannot be part of the name: "mail:25" ends up as an empty result, and
    // Send() reports a bad server.
    const QString ace = QString::fromLatin1(QUrl::toAce(s));
    static const QRegularExpression host(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    if (ace.isEmpty() || ace.size() > 253 || !host.match(ace).hasMatch())
        return QString();
    return ace;
}

// The name this machine gives in its greeting.
QString HeloName()
{
    // The name becomes the path of the SMTP URL, which curl sends as its greeting, so one with
    // other characters, such as an underscore, gives way to "localhost".
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString name = QSysInfo::machineHostName();
    return host.match(name).hasMatch() ? name : QStringLiteral("localhost");
}

}  // namespace

bool IsValidAddress(const QString& text)
{
    if (text.count(QLatin1Char('@')) != 1 || text.size() > 254)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Characters that cannot be seen, such as zero-width ones, are refused too, since the
        // address would look right and be a different one. Letters outside ASCII are let through.
        if (u <= 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c.isSpace() || IsAddressSpecial(c)
            || c.category() == QChar::Other_Format || u == 0x2028 || u == 0x2029)
            return false;
    }
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.isEmpty() || local.size() > 64 || domain.isEmpty())
        return false;
    const QStringList labels = domain.split(QLatin1Char('.'));
    // At least two labels are required, so "ann@localhost" is refused; the loop below also refuses
    // "ann@a..b" and a domain ending in a dot.
    if (labels.size() < 2)
        return false;
    for (const QString& label : labels)
        if (label.isEmpty())
            return false;
    return true;
}

QByteArray BuildMessage(const MessageParts& p)
{
    // The numbers passed below are the lengths of the header names, 4 for From and 7 for Subject,
    // and must change with them, as the folding counts columns from there.
    QByteArray m;
    m += "Date: " + Rfc5322Date(p.date) + "\r\n";
    m += "From: " + Mailbox(p.senderName, p.senderAddress, 4) + "\r\n";
    m += "To: " + Mailbox(p.recipientName, p.recipientAddress, 2) + "\r\n";
    m += "Subject: " + UnstructuredValue(p.subject, 7) + "\r\n";
    m += "Message-ID: <" + p.messageId.toUtf8() + ">\r\n";
    // A mailer name that is blank after cleaning gives no header at all, rather than an empty one.
    if (!OneLine(p.mailerName).trimmed().isEmpty())
        m += "X-Mailer: " + UnstructuredValue(p.mailerName.trimmed(), 8) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    const QList<QByteArray> lines = BodyLines(p.body);
    // The encoding line ends with two CR LF pairs: the empty line closes the headers, and what
    // follows is the body.
    if (Needs8Bit(lines)) {
        m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        m += QuotedPrintable(lines);
    } else {
        m += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        m += lines.join("\r\n");
    }
    m += "\r\n";
    return m;
}

struct SmtpMailer::Impl {
    // Owned by SmtpMailer, which creates and frees it; Impl has no destructor for it, so that
    // Reset() can carry the handle over.
    CURL* curl = nullptr;
    QString server;
    // 0 means not set, and Send() then uses 25.
    qint32 port = 0;
    QString mailerName;
    QString senderName;
    QString senderAddress;
    QString user;
    QString password;
    QString caFile;
    qint32 timeout = 60;
    struct Recipient {
        QString name;
        QString address;
    };
    QList<Recipient> recipients;
    QString subject;
    QString body;
    QString lastError;

    // The message being uploaded and how much of it curl has taken.
    QByteArray upload;
    qsizetype uploaded = 0;
    // The server's last refusal (a 4xx or 5xx reply), for the error text.
    QString lastRefusal;

    static size_t Read(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const qsizetype room = qsizetype(size * count);
        // Copies what fits in curl's buffer and moves on by that much; once all is taken, the 0
        // returned tells curl that the message has ended. Doubling dots at line starts is left to
        // curl.
        const qsizetype n = qMin(room, self->upload.size() - self->uploaded);
        memcpy(buffer, self->upload.constData() + self->uploaded, size_t(n));
        self->uploaded += n;
        return size_t(n);
    }

    // Keeps the server's replies only (never what we send, which holds the login).
    static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto* self = static_cast<Impl*>(user);
        const QString reply = QString::fromUtf8(data, qsizetype(size)).trimmed();
        // Each later refusal replaces the one before, so the text shown is the last the server
        // gave.
        if (!reply.isEmpty() && (reply.at(0) == QLatin1Char('4') || reply.at(0) == QLatin1Char('5')))
            self->lastRefusal = OneLine(reply).left(300);
        return 0;
    }

    // A user name without a password, or the reverse, counts as no login and also lowers the
    // demand for TLS in SendOne().
    bool HasLogin() const { return !user.isEmpty() && !password.isEmpty(); }

    qint32 Fail(qint32 result, const QString& text)
    {
        lastError = text;
        return result;
    }

    qint32 SendOne(const Recipient& r, const QString& urlHost, qint32 realPort)
    {
        // Each recipient gets a message with a date and id of its own and only their own address
        // in To, so recipients do not see each other.
        MessageParts parts{mailerName, senderName, senderAddress, r.name, r.address, subject, body,
                           QDateTime::currentDateTime(),
                           QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@')
                               + DomainOf(senderAddress)};
        upload = BuildMessage(parts);
        uploaded = 0;
        lastRefusal.clear();

        // Clears the options of the previous message but keeps open connections, so the next
        // recipient can be served over the same one.
        curl_easy_reset(curl);
        // Port 465 speaks TLS from the first byte; on other ports the session starts in plain text
        // and is upgraded with STARTTLS.
        const bool implicitTls = realPort == 465;
        const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                                   .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), urlHost)
                                   .arg(realPort)
                                   .arg(HeloName())
                                   .toUtf8();
        const QByteArray from = "<" + senderAddress.toUtf8() + ">";
        // curl keeps only the pointer to this list, so it may be freed only after the transfer has
        // run.
        curl_slist* rcpt = curl_slist_append(nullptr, ("<" + r.address.toUtf8() + ">").constData());
        char errorBuffer[CURL_ERROR_SIZE] = {};
        const QByteArray userBytes = user.toUtf8();
        const QByteArray passwordBytes = password.toUtf8();
        const QByteArray caBytes = caFile.toLocal8Bit();

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // Keeps curl from using signals for its timeouts, which does not go well with threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Impl::Read);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        // curl calls the debug function only when verbose is on; with Debug() set, nothing is
        // printed to stderr.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::Debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        // The limit holds for connecting and for each wait for a reply, not for the whole
        // transfer, so a long message on a slow line is not cut off.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(timeout));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(timeout));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caBytes.constData());
        if (HasLogin()) {
            // The login never travels unencrypted: without TLS the transfer stops
            // before the first command that could carry it.
            curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(curl, CURLOPT_USERNAME, userBytes.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.constData());
        } else {
            // Without a login, TLS is used when the server offers it, and the mail goes
            // unencrypted when it does not.
            curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        }

        const CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(rcpt);
        upload.clear();
        if (rc == CURLE_OK)
            return Sent;
        // Kept apart from other failures so that the caller can tell a server without TLS from one
        // that refused the mail.
        if (rc == CURLE_USE_SSL_FAILED && HasLogin())
            return Fail(NotSecure, Msg(ServerNotSecure, server.trimmed()));
        // The most telling reason wins: the server's own reply, then curl's detail for this
        // transfer, then the general text for the code.
        QString why = lastRefusal;
        if (why.isEmpty())
            why = OneLine(QString::fromUtf8(errorBuffer)).trimmed();
        if (why.isEmpty())
            why = QString::fromUtf8(curl_easy_strerror(rc));
        return Fail(Failed, Msg(SendFailed, server.trimmed(), why));
    }
};

SmtpMailer::SmtpMailer() : d(std::make_unique<Impl>())
{
    GlobalInit();
    // May be null; the constructor does not report that, Send() does.
    d->curl = curl_easy_init();
}

SmtpMailer::~SmtpMailer()
{
    if (d->curl)
        curl_easy_cleanup(d->curl);
}

void SmtpMailer::Reset()
{
    // The fresh Impl brings back the defaults, such as port 0 and 60 seconds, and drops
    // recipients, login and last error; only the handle is moved across.
    CURL* curl = d->curl;
    d = std::make_unique<Impl>();
    d->curl = curl;
}

void SmtpMailer::SetServer(const QString& server) { d->server = server; }
void SmtpMailer::SetPort(qint32 port) { d->port = port; }
void SmtpMailer::SetMailerName(const QString& name) { d->mailerName = name; }
void SmtpMailer::SetSenderName(const QString& name) { d->senderName = name; }
void SmtpMailer::SetSenderAddress(const QString& address) { d->senderAddress = address; }
void SmtpMailer::SetUserName(const QString& user) { d->user = user; }
void SmtpMailer::SetPassword(const QString& password) { d->password = password; }
void SmtpMailer::SetCaFile(const QString& path) { d->caFile = path; }
// At least one second, because curl reads a connect timeout of 0 as its own long default.
void SmtpMailer::SetTimeout(qint32 seconds) { d->timeout = qMax(1, seconds); }
void SmtpMailer::ClearRecipients() { d->recipients.clear(); }

bool SmtpMailer::AddRecipient(const QString& displayName, const QString& address, qint32 /*kind*/)
{
    // A refused address is not stored and sets no error text; the return value is the only sign.
    // The kind is ignored, and everyone is written to as To.
    if (!IsValidAddress(address))
        return false;
    d->recipients.append({displayName, address});
    return true;
}

void SmtpMailer::SetSubject(const QString& subject) { d->subject = subject; }
void SmtpMailer::SetBody(const QString& body) { d->body = body; }

qint32 SmtpMailer::Send()
{
    d->lastError.clear();
    if (!d->curl)
        return d->Fail(Failed, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
    // The first check that fails decides the message, and nothing has been sent by then.
    if (d->server.trimmed().isEmpty())
        return d->Fail(BadSettings, Msg(NoServer));
    const QString host = UrlHost(d->server);
    if (host.isEmpty())
        return d->Fail(BadSettings, Msg(BadServer, d->server));
    if (d->port < 0 || d->port > 65535)
        return d->Fail(BadSettings, Msg(BadPort, QString::number(d->port)));
    if (!IsValidAddress(d->senderAddress))
        return d->Fail(BadSettings, Msg(BadSender, d->senderAddress));
    if (d->recipients.isEmpty())
        return d->Fail(BadSettings, Msg(NoRecipient));
    for (const Impl::Recipient& r : std::as_const(d->recipients))
        if (!IsValidAddress(r.address))
            return d->Fail(BadSettings, Msg(BadRecipient, r.address));
    const qint32 port = d->port == 0 ? 25 : d->port;
    // Stops at the first failure. If the second of three fails, the first has already been sent
    // and the third is not tried, and calling Send() again starts over with the first.
    for (const Impl::Recipient& r : std::as_const(d->recipients)) {
        const qint32 result = d->SendOne(r, host, port);
        if (result != Sent)
            return result;
    }
    return Sent;
}

QString SmtpMailer::LastError() const { return d->lastError; }

}  // namespace mail
