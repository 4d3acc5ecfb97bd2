#pragma once
// The work of the bulk e-mail screen without its window: the letter and its
// merge parameters, the recipient rows, and the run that checks, merges, sends
// and logs each recipient and ends with a summary. The window shows what the
// hooks report and keeps the user from starting a second run or closing
// during one.
#include "LetterMerge.h"
#include "Recordset.h"

#include <QDateTime>
#include <QString>
#include <functional>

class AppDbSql;

// What a run takes from the session: the user, the personal e-mail options
// (the password from the secret store) and the company name.
struct BulkEmailSettings {
    qint64 userId = 0;
    QString senderName;     // optEmailName
    QString senderAddress;  // optEmailAddress
    QString server;         // optEmailSMTP
    QString port;           // optEmailSMTPPort, as typed
    QString userName;       // optEmailUserName
    QString password;       // optEmailPassword
    QString companyName;    // sopCompanyName
    bool connectInternet = false;     // optConnectInternet
    QString internetEntry;            // optInternetDSN
    bool disconnectWhenDone = false;  // the screen's "Disconnect from internet on completion"
    // The mail server's certificate authority when it is not one the system
    // trusts; empty: the system's.
    QString caFile;
    qint32 timeoutSeconds = 60;
};

class BulkEmailSender {
public:
    enum class Outcome {
        Finished,   // every recipient row was done
        Stopped,    // stopped before the end (settings, dialling, the log); a new run goes on
        Cancelled,  // the user cancelled between two recipients; a new run goes on
    };

    explicit BulkEmailSender(AppDbSql& db);
    ~BulkEmailSender();

    // Reads the letter's name, e-mail subject and text. A failed read is not
    // reported: whatever was not read stays empty.
    void SetLetterId(qint64 letterId);
    // Reads the letter type's merge parameters (raises on failure).
    void SetLetterType(qint32 letterType);
    // Takes the recipient rows over; they are closed with the sender.
    void SetRecipients(const zx::Recordset& recipients);
    // Closes the parameter rows and the recipient rows.
    void Close();

    qint64 LetterId() const { return m_letterId; }
    qint32 LetterType() const { return m_letterType; }
    const QString& LetterName() const { return m_letterName; }
    qint64 RecipientCount() const;
    // "Ready to send ~1 email(s) using letter "~2"."
    QString ReadyText() const;

    // The status line changed.
    std::function<void(const QString& status)> onStatus;
    // A recipient is done: its list entry (date, time, " - ", result line) and
    // the run's processed count.
    std::function<void(const QString& entry, qint64 processed)> onRecipientDone;
    // Time for the window to repaint and take the user's input.
    std::function<void()> onIdle;
    // A run that would log in to the server has no password: may put one into
    // the argument, for this run only. False stops the run before anything is
    // sent; true goes on with the password as it is then (none: no login).
    std::function<bool(QString& password)> onPasswordNeeded;

    // Sends the letter to every recipient row from the current one on. Errors
    // are raised after the status line is put back as it was; the rows done so
    // far stay done and logged.
    Outcome Run(const BulkEmailSettings& settings);
    // Asks a run to stop before its next recipient.
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_running; }

    // Counts of the last run.
    qint64 Processed() const { return m_processed; }
    qint64 WithoutAddress() const { return m_withoutAddress; }
    qint64 Failed() const { return m_failed; }
    qint64 Sent() const { return m_processed - m_withoutAddress - m_failed; }
    // "n email(s) sent successfully", with the no-address and failed parts when
    // they are not 0.
    QString Summary() const;

    // A log list entry as the system log lists its lines.
    static QString ListEntry(const QDateTime& when, const QString& line);

private:
    Outcome DoRun(BulkEmailSettings settings, const QString& readyStatus);
    void Status(const QString& text);

    AppDbSql& m_db;
    qint64 m_letterId = 0;
    qint32 m_letterType = 0;
    QString m_letterName;
    QString m_subject;
    QString m_text;
    zx::Recordset m_paramRows;
    QList<LetterMerge::Param> m_params;
    zx::Recordset m_recipients;
    QString m_status;
    qint64 m_processed = 0;
    qint64 m_withoutAddress = 0;
    qint64 m_failed = 0;
    bool m_cancel = false;
    bool m_running = false;
};
