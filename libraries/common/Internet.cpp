/*
 * Hands web addresses and mail links to the desktop, and holds at most one dial-up handle per
 * object. LaunchWebPageOrEmail builds the URL, asks whether a browser exists and then calls the
 * opener, warning the user when either step fails. StartDUN stores the handle that HangUp or the
 * destructor later releases, with zero meaning none is held. The opener and the browser check are
 * shared by the whole process, so replacing one affects every Internet object.
 */
#include "Internet.h"

#include "DialUp.h"
#include "Prompter.h"
#include "ZXCommonStrings.h"
#include "ZXError.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace {

const QString Lib = QStringLiteral("ZXCommon - ");

constexpr qint32 MsgNoBrowser = 200;
constexpr qint32 MsgCannotOpen = 201;

bool DefaultBrowserCheck()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()
        || !qEnvironmentVariableIsEmpty("BROWSER") || !qEnvironmentVariableIsEmpty("DEFAULT_BROWSER");
}

// The static is built on first use, so it is ready however early a caller sets it. It is returned
// by reference for SetUrlOpener to swap in place; an empty function selects the default.
Internet::UrlOpener& opener()
{
    static Internet::UrlOpener f;
    return f;
}

Internet::BrowserCheck& browserCheck()
{
    static Internet::BrowserCheck f;
    return f;
}

void ShowWarning(qint32 id, const QString& title)
{
    zx::MsgBox(zxcommon::GetResourceString(id), zx::mb::OKOnly | zx::mb::Exclamation, title);
}

}  // namespace

Internet::Internet(QObject* parent) : QObject(parent) {}

Internet::~Internet()
{
    // An exception leaving a destructor would end the program, hence the catch-all below. Unlike
    // HangUp, this path emits no ConnectionClosed.
    if (m_disconnectOnTerminate && m_connection != 0) {
        try {
            dialup::HangUp(m_connection);
        } catch (...) {
            // Nothing can be reported from here; the connection is let go either way.
        }
        m_connection = 0;
    }
}

QUrl Internet::MailtoUrl(const QString& sAddress, const QString& sSubject, const QString& sBody)
{
    // Only "@" is exempt from encoding beyond the unreserved characters. An address ending in
    // "?cc=x" ends in "%3Fcc%3Dx" and so stays part of the address.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(sAddress, "@");
    if (!sSubject.isEmpty())
        link += "?Subject=" + QUrl::toPercentEncoding(sSubject);
    if (!sBody.isEmpty()) {
        // Line breaks of a mail body travel as CR LF.
        QString body = sBody;
        // All breaks are first reduced to LF, then widened. Widening directly would turn an
        // existing CR LF into CR CR LF. For example, "a\r\nb\rc" becomes "a\nb\nc" and then
        // "a\r\nb\r\nc".
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // The body opens the query with "?" when there is no subject, and otherwise follows it
        // with "&".
        link += (sSubject.isEmpty() ? "?" : "&") + QByteArray("Body=") + QUrl::toPercentEncoding(body);
    }
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

QUrl Internet::WebUrl(const QString& sAddress)
{
    const QString text = sAddress.trimmed();
    if (text.isEmpty())
        return QUrl();
    // fromUserInput supplies a missing scheme, but it can also turn an absolute path into a file
    // URL. The scheme test after it is what rejects that.
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

Internet::UrlOpener Internet::SetUrlOpener(UrlOpener f)
{
    return std::exchange(opener(), std::move(f));
}

Internet::BrowserCheck Internet::SetBrowserCheck(BrowserCheck f)
{
    return std::exchange(browserCheck(), std::move(f));
}

void Internet::LaunchWebPageOrEmail(const QString& sAppName, QWidget* lHandle, bool bIsEmailAddress,
                                    const QString& sAddress, const QString& sSubject, const QString& sBody)
{
    zx::Guard(Lib + QStringLiteral("LaunchWebPage"), [&] {
        const QUrl url = bIsEmailAddress ? MailtoUrl(sAddress, sSubject, sBody) : WebUrl(sAddress);
        // The check applies to mail links as well as web pages. When there is no browser, this is
        // the only warning shown, even if the address was also unusable.
        const bool haveBrowser = browserCheck() ? browserCheck()() : DefaultBrowserCheck();
        if (!haveBrowser) {
            ShowWarning(MsgNoBrowser, sAppName);
            return;
        }
        // Only web pages and new messages are opened: any other kind of address
        // (a file, a program, another scheme) is refused as a page that cannot open.
        bool opened = false;
        if (!url.isEmpty())
            opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
        if (!opened)
            ShowWarning(MsgCannotOpen, sAppName);
    });
}

bool Internet::Connected()
{
    return ActiveConnection();
}

bool Internet::ActiveConnection()
{
    return zx::Guard(Lib + QStringLiteral("ActiveConnection"), [] { return dialup::ConnectionActive(); });
}

bool Internet::DisconnectOnTerminate() const
{
    return m_disconnectOnTerminate;
}

void Internet::DisconnectOnTerminate(bool value)
{
    m_disconnectOnTerminate = value;
}

qint32 Internet::HangUp()
{
    return zx::Guard(Lib + QStringLiteral("HangUp"), [&]() -> qint32 {
        if (m_connection == 0)
            return -1;
        const qint32 rc = dialup::HangUp(m_connection);
        // The handle is dropped whatever code came back, so a second call returns -1. It is
        // cleared before the signal so that a slot calling HangUp does not release the same handle
        // twice.
        m_connection = 0;
        emit ConnectionClosed();
        return rc;
    });
}

void Internet::ListDUNs(QStringList& sDunList)
{
    zx::Guard(Lib + QStringLiteral("ListDUNs"), [&] {
        sDunList.clear();
        sDunList = dialup::ListEntries();
    });
}

qint32 Internet::StartDUN(QWidget* hWnd, const QString& sDUN)
{
    return zx::Guard(Lib + QStringLiteral("StartDUN"), [&]() -> qint32 {
        // Both conditions are needed. A connection made elsewhere does not block dialling, and
        // neither does a stored handle when no connection is active any more.
        if (ActiveConnection() && m_connection != 0)
            return -1;
        qint64 handle = 0;
        const qint32 rc = dialup::Dial(sDUN, handle);
        if (rc == 0) {
            m_connection = handle;
            emit ConnectionMade();
            return 0;
        }
        m_connection = 0;
        return rc;
    });
}
