#pragma once
// Opens a web page or a new e-mail message with the user's own programs, and
// starts and ends a dial-up connection.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

class Internet : public QObject {
    Q_OBJECT
public:
    explicit Internet(QObject* parent = nullptr);
    // Hangs up a connection this object still holds when DisconnectOnTerminate is set.
    ~Internet() override;

    // Opens sAddress (a web address; http and https only, "www.x.com" reads as
    // http) or, with bIsEmailAddress, a new message to sAddress with sSubject and
    // sBody. Problems are shown to the user titled sAppName; the call succeeds.
    // lHandle, the calling window, is accepted for callers' sake.
    void LaunchWebPageOrEmail(const QString& sAppName, QWidget* lHandle, bool bIsEmailAddress,
                              const QString& sAddress = QString(), const QString& sSubject = QString(),
                              const QString& sBody = QString());
    bool Connected();
    bool DisconnectOnTerminate() const;
    void DisconnectOnTerminate(bool value);
    // -1 when this object holds no connection; else the hang-up's code (0 success).
    qint32 HangUp();
    // The names of the dial-up entries.
    void ListDUNs(QStringList& sDunList);
    // Dials sDUN: 0 on success, -1 when this object already holds an active
    // connection, else the dial's failure code.
    qint32 StartDUN(QWidget* hWnd, const QString& sDUN);

    // The "mailto:" link of a message; address, subject and body percent-encoded so
    // that none of them can add a header or a parameter.
    static QUrl MailtoUrl(const QString& sAddress, const QString& sSubject, const QString& sBody);
    // A web address as it is opened: http or https with a host, else an empty URL.
    static QUrl WebUrl(const QString& sAddress);

    // How addresses are opened: by default QDesktopServices::openUrl. Tests set their
    // own so no program starts. An empty function puts the default back. Each returns
    // the one it replaces.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);
    // Whether a program to show web pages is installed: by default a desktop opener
    // (xdg-open) or a BROWSER setting.
    using BrowserCheck = std::function<bool()>;
    static BrowserCheck SetBrowserCheck(BrowserCheck check);

signals:
    void ConnectionMade();
    void ConnectionClosed();

private:
    bool ActiveConnection();

    qint64 m_connection = 0;
    bool m_disconnectOnTerminate = false;
};
