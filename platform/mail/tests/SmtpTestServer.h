#pragma once
// A real SMTP server for tests: aiosmtpd (smtp_server.py beside this file) on
// 127.0.0.1 and a free port, started by the test and stopped with it. The
// server also ends by itself when the test process goes away or after two
// minutes, so none is ever left running.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace smtptest {

struct Options {
    bool starttls = false;        // offers STARTTLS with a self-signed certificate
    bool smtps = false;           // implicit TLS on connect
    QString login;                // "user:password" it accepts; empty accepts none
    bool authWithoutTls = false;  // offers AUTH on an unencrypted connection too
    QString rejectRcpt;           // recipients containing this get 550
    qint32 port = 0;              // 0: a free port
    double delaySeconds = 0;      // waits this long before accepting each message
    double lifetimeSeconds = 120; // ends by itself after this long
};

struct Message {
    QString mailFrom;
    QStringList rcptTos;
    QByteArray data;  // as received: headers, blank line, body
    QString login;    // the user the session authenticated as, empty when none
    bool tls = false;
};

class Server {
public:
    explicit Server(const Options& options = Options());
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts it and waits until it listens; false (and why) when it cannot.
    bool Start(QString* why = nullptr);
    void Stop();
    qint32 Port() const { return m_port; }
    // The certificate the TLS modes use, to trust as a CA file.
    QString CaFile() const;

    QList<Message> Messages() const;
    // One line per AUTH attempt: mechanism, user and "tls=True" or "tls=False".
    QStringList AuthAttempts() const;

private:
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    qint32 m_port = 0;
};

// The header fields of a received message, unfolded, in order.
QList<QPair<QByteArray, QByteArray>> HeaderFields(const QByteArray& data);
// The first field's value of that name (case-insensitive); empty when none.
QByteArray Header(const QByteArray& data, const QByteArray& name);
// The body as received (after the blank line).
QByteArray RawBody(const QByteArray& data);
// The body decoded by its Content-Transfer-Encoding, as UTF-8 text.
QString BodyText(const QByteArray& data);
// A header value with its RFC 2047 encoded words decoded.
QString DecodeHeader(const QByteArray& value);

}  // namespace smtptest
