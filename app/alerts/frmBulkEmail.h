#pragma once
// The bulk e-mail screen (form 18): sends one letter to every recipient row it
// is given, showing each result, the progress and a summary. The work itself
// is BulkEmailSender's; this window shows it, and keeps Send and Close disabled
// while a run is on (Cancel stops the run before its next recipient).
#include "BulkEmailSender.h"
#include "ScreenForm.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmBulkEmail : public QDialog, public ScreenForm {
    Q_OBJECT
public:
    explicit frmBulkEmail(QWidget* parent = nullptr);
    ~frmBulkEmail() override;

    // Set in this order before the screen is shown.
    void setPLetterId(qint64 letterId);
    void setPLetterType(qint32 letterType);
    // The screen owns the rows from here on and closes them when it closes.
    void setPEmailRecordset(const zx::Recordset& recipients);

    QWidget* Widget() override { return this; }
    int pFormId() const override { return m_formId; }
    void setPFormId(int formId) override { m_formId = formId; }
    QString pObjectName() const override { return m_objectName; }
    void setPObjectName(const QString& name) override { m_objectName = name; }
    QString pAllowedActions() const override { return m_allowedActions; }

    BulkEmailSender& emailSender() { return *m_sender; }
    bool running() const { return m_sender->Running(); }

    // The session's values a run takes; the window adds its own check box.
    static BulkEmailSettings SettingsFromSession();

public slots:
    // cmdSendEmails: one run.
    void SendEmails();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LoadLog();
    void SetRunning(bool running);

    std::unique_ptr<BulkEmailSender> m_sender;
    int m_formId = 18;
    QString m_objectName = QStringLiteral("frmBulkEmail");
    QString m_allowedActions;
    bool m_finished = false;

    QLabel* lblStatus = nullptr;
    QPushButton* cmdSendEmails = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkDisconnect = nullptr;
    QLabel* lblProcessed = nullptr;
    QProgressBar* pbEmail = nullptr;
    QListWidget* lstLog = nullptr;
};

// Hands a letter and its recipient rows to the bulk e-mail screen and shows it
// until the user closes it. Without the user's sender address it says so (5074)
// and gives false, leaving the rows to the caller; otherwise the screen owns
// them and the result is true whether or not anything was sent.
bool SendEmailLetters(const zx::Recordset& rsEmails, qint64 iLetterId, qint32 iLetterType);
