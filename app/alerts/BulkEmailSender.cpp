/*
 * Sends one letter by e-mail to the rows of a recordset and keeps the counts, the status line and
 * the system log in step with it. The letter, its type's parameters and the recipients are set
 * first; Run then guards against a second run and hands over to DoRun, which checks the settings,
 * dials if asked, and merges and sends row by row. The position of the recipient recordset is the
 * run's only memory of how far it got, so a later run goes on from there. The window is reached
 * only through the hooks, which may be unset, except for warnings, which are message boxes.
 */
#include "BulkEmailSender.h"

#include "AppDbSql.h"
#include "Clock.h"
#include "Internet.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "Session.h"
#include "SmtpMailer.h"
#include "ZXError.h"

#include <QLocale>

namespace {

namespace txt {
constexpr qint32 Ready = 971;
constexpr qint32 LetterSent = 975;
constexpr qint32 NoAddress = 976;
constexpr qint32 SendError = 977;
constexpr qint32 SentCount = 978;
constexpr qint32 NoValidAddressCount = 979;
constexpr qint32 FailedCount = 980;
constexpr qint32 Processing = 981;
constexpr qint32 Connecting = 982;
constexpr qint32 InvalidAddress = 991;
constexpr qint32 DialFailed = 5075;
constexpr qint32 HangUpFailed = 5076;
constexpr qint32 NoEmailSettings = 5088;
}  // namespace txt

// System log entry type of e-mail.
constexpr qint32 LogTypeEmail = 1;

// A null column reads as empty text, so a customer with a null e-mail is counted as having no
// address, just like one with an empty field.
QString Text(const zx::Recordset& rs, const QString& column)
{
    const QVariant v = rs.value(column);
    return v.isNull() ? QString() : v.toString();
}

void Warn(const QString& text)
{
    zx::MsgBox(text, zx::mb::Exclamation, quorvel::ProductName);
}

// The port as typed; raises the runtime's conversion errors for anything else.
qint32 PortNumber(const QString& text)
{
    // Blanks around the number are accepted, but empty text does not convert and raises the type
    // mismatch.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    // The range is tested before rounding, so the cast below cannot overflow.
    if (value < -2147483648.0 || value > 2147483647.0)
        zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
    // A fraction is rounded, not refused: "25.6" gives port 26.
    return qint32(qRound64(value));
}

}  // namespace

BulkEmailSender::BulkEmailSender(AppDbSql& db) : m_db(db) {}

BulkEmailSender::~BulkEmailSender() { Close(); }

void BulkEmailSender::SetLetterId(qint64 letterId)
{
    m_letterId = letterId;
    try {
        // The name and subject are filled through the arguments, the text by the return value.
        m_text = m_db.GetLetterDetails(letterId, m_letterName, m_subject);
    } catch (const zx::ZXError&) {
        // Whatever was read before the failure stays; the rest stays empty.
    }
}

void BulkEmailSender::SetLetterType(qint32 letterType)
{
    m_letterType = letterType;
    m_paramRows = m_db.SelectLetterParams(letterType);
    // The merge works on this copied list; reading it leaves the parameter rows at their end.
    m_params = LetterMerge::ReadParams(m_paramRows);
}

void BulkEmailSender::SetRecipients(const zx::Recordset& recipients)
{
    m_recipients = recipients;
    // The ready text names the letter, so SetLetterId has to come before this call.
    Status(ReadyText());
}

void BulkEmailSender::Close()
{
    m_paramRows.close();
    m_recipients.close();
}

qint64 BulkEmailSender::RecipientCount() const
{
    return m_recipients.isOpen() ? m_recipients.recordCount() : 0;
}

QString BulkEmailSender::ReadyText() const
{
    return quorvel::Message(txt::Ready, QString::number(RecipientCount()), m_letterName);
}

QString BulkEmailSender::Summary() const
{
    // Sent() is derived from the other counts: 10 processed, 2 without address and 1 failed give 7
    // sent.
    QString s = quorvel::Message(txt::SentCount, QString::number(Sent()));
    if (m_withoutAddress > 0)
        s += quorvel::Message(txt::NoValidAddressCount, QString::number(m_withoutAddress));
    if (m_failed > 0)
        s += quorvel::Message(txt::FailedCount, QString::number(m_failed));
    return s;
}

QString BulkEmailSender::ListEntry(const QDateTime& when, const QString& line)
{
    // As the system log's own lines read: the short date, " hh:nn", " - ".
    const QLocale locale;
    return locale.toString(when.date(), zxcommon::regional::DateFormat(locale))
           + when.toString(QStringLiteral(" HH:mm")) + QStringLiteral(" - ") + line;
}

void BulkEmailSender::Status(const QString& text)
{
    // Kept even without a hook, because Run puts this text back when a run raises an error.
    m_status = text;
    if (onStatus)
        onStatus(text);
}

BulkEmailSender::Outcome BulkEmailSender::Run(const BulkEmailSettings& settings)
{
    // The hooks called during a run may lead back here; such a nested call leaves the running one
    // untouched.
    if (m_running)
        return Outcome::Stopped;
    const QString remembered = m_status;
    m_running = true;
    // A Cancel() made before the run starts is forgotten here.
    m_cancel = false;
    try {
        const Outcome outcome = DoRun(settings, remembered);
        m_running = false;
        return outcome;
    } catch (...) {
        m_running = false;
        Status(remembered);
        throw;
    }
}

BulkEmailSender::Outcome BulkEmailSender::DoRun(BulkEmailSettings s, const QString& readyStatus)
{
    // The placeholder name counts as no name in whatever case it is written.
    if (s.senderName.isEmpty() || s.senderName.compare(QStringLiteral("YOUR NAME"), Qt::CaseInsensitive) == 0) {
        Warn(quorvel::GetResourceString(txt::NoEmailSettings));
        return Outcome::Stopped;
    }
    // The password asked for lives in this run's copy of the settings only.
    if (!s.server.isEmpty() && !s.userName.isEmpty() && s.password.isEmpty() && onPasswordNeeded
        && !onPasswordNeeded(s.password))
        return Outcome::Stopped;

    std::unique_ptr<Internet> internet;
    if (s.connectInternet) {
        internet = std::make_unique<Internet>();
        // An existing connection is used as it is, without dialling.
        if (!internet->Connected()) {
            Status(quorvel::GetResourceString(txt::Connecting));
            if (onIdle)
                onIdle();
            const qint32 rc = internet->StartDUN(nullptr, s.internetEntry);
            // Both 0 and -1 let the run go on; any other code ends it before a row is touched.
            if (rc != 0 && rc != -1) {
                Warn(quorvel::Message(txt::DialFailed, QString::number(rc), s.internetEntry));
                Status(readyStatus);
                return Outcome::Stopped;
            }
        }
    }

    Status(quorvel::GetResourceString(txt::Processing));
    if (onIdle)
        onIdle();

    mail::SmtpMailer mailer;
    mailer.Reset();
    mailer.SetServer(s.server);
    // The port is read only with a server set, so unusable port text raises nothing when the
    // server is empty.
    if (!s.server.isEmpty())
        mailer.SetPort(PortNumber(s.port));
    mailer.SetMailerName(quorvel::ProductName);
    mailer.SetSenderName(s.senderName);
    mailer.SetSenderAddress(s.senderAddress);
    // Name and password are handed over together or not at all; one missing part means no login.
    const bool login = !s.server.isEmpty() && !s.userName.isEmpty() && !s.password.isEmpty();
    mailer.SetUserName(login ? s.userName : QString());
    mailer.SetPassword(login ? s.password : QString());
    mailer.SetCaFile(s.caFile);
    mailer.SetTimeout(s.timeoutSeconds);

    // The counts restart while the row position does not: after a cancel at 4 of 10 rows, the next
    // run counts up to 6.
    m_processed = 0;
    m_withoutAddress = 0;
    m_failed = 0;
    bool cancelled = false;
    while (m_recipients.isOpen() && !m_recipients.eof()) {
        // Looked at only while rows are left, so a cancel during the last row still ends as
        // Finished.
        if (m_cancel) {
            cancelled = true;
            break;
        }
        const QString address = Text(m_recipients, QStringLiteral("cstEmail"));
        const QString name = Text(m_recipients, QStringLiteral("cstFName")) + QLatin1Char(' ')
                             + Text(m_recipients, QStringLiteral("cstLName"));
        QString line;
        bool noAddress = false;
        bool failed = false;
        if (address.isEmpty()) {
            line = quorvel::Message(txt::NoAddress, name);
            noAddress = true;
        } else if (!mail::IsValidAddress(address)) {
            line = quorvel::Message(txt::InvalidAddress, name);
            noAddress = true;
        } else {
            // The values come from the current row, so they must be read before moveNext.
            const QStringList values = LetterMerge::RecipientValues(m_params, m_recipients, s.companyName);
            // One mailer serves all rows, so the previous customer's address is dropped first.
            mailer.ClearRecipients();
            mailer.AddRecipient(QString(), address, 0);
            // With gap closing, "Dear <<Title>> <<Last Name>>" without a title becomes "Dear Lee",
            // with one blank.
            mailer.SetSubject(LetterMerge::Merge(m_subject, m_params, values, true));
            mailer.SetBody(LetterMerge::Merge(m_text, m_params, values, true));
            const qint32 result = mailer.Send();
            if (result == mail::SmtpMailer::NotSecure || result == mail::SmtpMailer::BadSettings) {
                // Nothing can go out with these settings: stop before the first
                // message rather than fail every recipient.
                Warn(mailer.LastError());
                Status(readyStatus);
                // Leaving before moveNext keeps this row current, uncounted and unlogged; a run
                // with corrected settings starts with it.
                return Outcome::Stopped;
            }
            if (result == mail::SmtpMailer::Sent) {
                line = quorvel::Message(txt::LetterSent, m_letterName, address);
            } else {
                line = quorvel::GetResourceString(txt::SendError) + mailer.LastError() + QStringLiteral(": ") + address;
                failed = true;
            }
        }
        // The row is done once it was tried: a run started again after a stop
        // goes on with the next one and never sends this one twice.
        m_recipients.moveNext();
        if (noAddress)
            ++m_withoutAddress;
        if (failed)
            ++m_failed;
        ++m_processed;
        // By now the row is passed and counted, so a failed log entry does not cause a second
        // sending.
        if (!m_db.AddSystemLog(s.userId, LogTypeEmail, line))
            return Outcome::Stopped;
        if (onRecipientDone)
            onRecipientDone(ListEntry(zx::Clock::Now(), line), m_processed);
        if (onIdle)
            onIdle();
    }

    // A cancelled run also gets its summary, and hangs up below if asked.
    Status(Summary());
    basMain::Session().gActionCompleted = Sent() > 0;
    // The object exists only when the options asked for a connection.
    if (internet && s.disconnectWhenDone) {
        const qint32 rc = internet->HangUp();
        if (rc != 0 && rc != -1)
            Warn(quorvel::Message(txt::HangUpFailed, QString::number(rc)));
    }
    return cancelled ? Outcome::Cancelled : Outcome::Finished;
}
