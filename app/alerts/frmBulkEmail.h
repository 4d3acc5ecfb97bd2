#pragma once
// The bulk e-mail screen (form 18): sends one letter to every recipient row it
// is given, showing each result, the progress and a summary. The work itself
// is BulkEmailSender's; this window shows it, and keeps Send and Close disabled
// while a run is on (Cancel stops the run before its next recipient).
//
// It loads like every definition-built screen: current form, captions from the
// string table, then its size and allowed actions from form 18's row; a load
// that fails closes it. It opens modally, through basMain::SendEmailLetters.
#include "BulkEmailSender.h"
#include "DefinitionScreen.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QEventLoop;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmBulkEmail : public DefinitionScreen {
    Q_OBJECT
public:
    static constexpr int FormId = 18;

    explicit frmBulkEmail(QWidget* parent = nullptr);
    ~frmBulkEmail() override;

    // Set in this order before the screen is shown.
    void setPLetterId(qint64 letterId);
    void setPLetterType(qint32 letterType);
    // The screen owns the rows from here on and closes them when it closes.
    // Loads the screen when it is not loaded yet.
    void setPEmailRecordset(const zx::Recordset& recipients);

    // Shows the screen modally over its parent and returns once it has closed.
    void ShowModal();

    BulkEmailSender& emailSender() { return *m_sender; }
    bool running() const { return m_sender->Running(); }

    // The session's values a run takes; the window adds its own check box.
    static BulkEmailSettings SettingsFromSession();
    // The mail server's certificate authority when the system does not trust
    // it; empty: the system's.
    void SetMailCaFile(const QString& path) { m_caFile = path; }

public slots:
    // cmdSendEmails: one run.
    void SendEmails();

protected:
    bool BuildScreen() override;
    // The size comes from the definitions at every opening.
    bool RememberWindowSize() const override { return false; }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetRunning(bool running);
    // The mail server password for one run, asked for where no secret service
    // keeps it. False when the user cancels.
    bool AskPassword(const BulkEmailSettings& settings, QString& password);

    std::unique_ptr<BulkEmailSender> m_sender;
    bool m_finished = false;
    bool m_placed = false;
    QString m_caFile;
    QPointer<QEventLoop> m_modalLoop;

    QLabel* lblStatus = nullptr;
    QPushButton* cmdSendEmails = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkDisconnect = nullptr;
    QLabel* lblProcessed = nullptr;
    QProgressBar* pbEmail = nullptr;
    QListWidget* lstLog = nullptr;
};

namespace basMain {

// Hands a letter and its recipient rows to the bulk e-mail screen and shows it
// until the user closes it. Without the user's sender address it says so (5074)
// and gives false, leaving the rows to the caller; otherwise the rows are the
// screen's (the caller's copy is closed) and the result is true whether or not
// anything was sent: Session().gActionCompleted tells that.
bool SendEmailLetters(zx::Recordset& rsEmails, qint64 iLetterId, qint32 iLetterType);

}  // namespace basMain
