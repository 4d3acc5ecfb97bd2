#pragma once
// Sends e-mail through an SMTP server (libcurl). The caller sets the server,
// the sender, the recipients, subject and body, then calls Send; each recipient
// gets a message of its own with one envelope recipient.
//
// Security: with a user name and a password set, the connection must be
// encrypted (STARTTLS on smtp://, implicit TLS on port 465); where the server
// offers no encryption nothing is sent and Send gives NotSecure. Without a
// login, STARTTLS is used when the server offers it. The server's certificate
// is always verified.
//
// The message is built here: RFC 5322 headers, the subject and names encoded
// (RFC 2047) when they hold non-ASCII text, a UTF-8 body. Line breaks and other
// control characters in a subject or a name never reach a header.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace mail {

// Whether text is an e-mail address this layer sends to: exactly one "@", a
// non-empty local part, a domain with a dot between non-empty labels, and no
// blank, control character, comma, angle bracket, quote, parenthesis, bracket,
// colon, semicolon or backslash.
bool IsValidAddress(const QString& text);

// One message as the server receives it (headers and body, CR LF line ends).
struct MessageParts {
    QString mailerName;
    QString senderName;
    QString senderAddress;
    QString recipientName;
    QString recipientAddress;
    QString subject;
    QString body;
    QDateTime date;      // the Date header (local time with its offset)
    QString messageId;   // without angle brackets
};
QByteArray BuildMessage(const MessageParts& parts);

class SmtpMailer {
public:
    enum Result : qint32 {
        Sent = 0,
        // The server refused or could not be reached; LastError says why.
        Failed = 1,
        // A login is set and the server offers no encryption: nothing was sent.
        NotSecure = 2,
        // The server, port, sender or recipient is not usable: nothing was sent.
        BadSettings = 3,
    };

    SmtpMailer();
    ~SmtpMailer();
    SmtpMailer(const SmtpMailer&) = delete;
    SmtpMailer& operator=(const SmtpMailer&) = delete;

    // Forgets every setting and recipient.
    void Reset();
    void SetServer(const QString& server);
    // 465 means implicit TLS (smtps); 0 the standard port 25.
    void SetPort(qint32 port);
    void SetMailerName(const QString& name);
    void SetSenderName(const QString& name);
    void SetSenderAddress(const QString& address);
    void SetUserName(const QString& user);
    void SetPassword(const QString& password);
    // A CA bundle that the server's certificate must chain to, in place of the
    // system's (a company's own mail server). Empty: the system's.
    void SetCaFile(const QString& path);
    // Seconds to wait for the server at each step (connect, each reply).
    void SetTimeout(qint32 seconds);

    void ClearRecipients();
    // Adds a recipient (kind 0: To). False for an address IsValidAddress refuses.
    bool AddRecipient(const QString& displayName, const QString& address, qint32 kind = 0);
    void SetSubject(const QString& subject);
    void SetBody(const QString& body);

    // Sends one message to each recipient; stops at the first failure.
    qint32 Send();
    // Why the last Send did not give Sent.
    QString LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace mail
