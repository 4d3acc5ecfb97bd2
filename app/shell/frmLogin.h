#pragma once
// The login of a multi-user session: at start-up and to change the user (Log Off).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // True after a successful login, false after Cancel.
    bool OK() const { return m_ok; }
    // The login accepted last; the session's user changes only through CommitLogin.
    qint64 AcceptedUserId() const { return m_userId; }
    QString AcceptedLoginName() const { return m_loginName; }
    int AcceptedSecurityLevel() const { return m_securityLevel; }
    QString AcceptedSecurityName() const { return m_securityName; }
    // Makes the accepted login the session's user and remembers its name as the
    // machine's last login.
    void CommitLogin();

    // The start-up's login: true when a user has logged in and is the session's user.
    static bool StartupLogin();
    // Log Off: shows the dialog again (as it was left when last cancelled, less the
    // password). After a successful login every open screen is closed, each asking
    // to save as usual, and then the new user becomes the session's user. False,
    // with the session unchanged, when the login is cancelled or a screen stays
    // open. The caller then reloads the new user's options and rights.
    static bool LogOff();
    // The dialog Log Off keeps between cancelled attempts, or nullptr.
    static frmLogin* LogOffDialog();

    QLabel* lblLabels[2] = {};
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Refuse(const QString& text, QLineEdit* field);

    bool m_ok = false;
    qint64 m_userId = 0;
    QString m_loginName;
    int m_securityLevel = 0;
    QString m_securityName;
};

// Asks a user who has no password yet to choose one (typed twice).
class frmChoosePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChoosePassword(const QString& sLoginName, QWidget* parent = nullptr);

    // The chosen password once accepted.
    QString Password() const;

    QLabel* lblPrompt = nullptr;
    QLineEdit* txtNewPassword = nullptr;
    QLineEdit* txtConfirmPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOK_Click();
};
