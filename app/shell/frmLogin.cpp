/*
 * Asks for a user name and password, has the database check them, and makes the accepted user the
 * user of the session. Checking and taking over are two steps: cmdOK_Click keeps what VerifyLogin
 * returned in the dialog's own members, and CommitLogin copies them to the session. StartupLogin
 * commits as soon as the dialog reports success, while LogOff first closes the old user's screens
 * and can still be stopped there. A user without a password passes through a second dialog, which
 * takes a new one typed twice, before being let in.
 */
#include "frmLogin.h"

#include "GenericDbSql.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "RegistrySettings.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "TaggedWidgets.h"
#include "cmnResource.h"
#include "frmMain.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("frmLogin");
constexpr int UserNameLength = 30;
// As long as the Employees screen lets one set a password: a shorter box would
// lock out whoever chose a longer one.
constexpr int PasswordLength = 64;

// A QPointer turns null when its dialog is destroyed, by LogOff or together with the main window
// that is its parent, so LogOff can read null as "make a new one".
QPointer<frmLogin> g_logOffDialog;

// The centre of rect() is relative to the widget, so the difference is the top left corner that
// brings both centres together: a free area centred on 959,519 and a 300 by 150 dialog (centre
// 149,74) give 810,445.
void centreOnScreen(QWidget* w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}



}  // namespace

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setProperty(cmnResource::TagProperty, 1051);
    setModal(true);

    lblLabels[0] = shellui::TaggedLabel(this, "lblLabels0", 1052);
    lblLabels[1] = shellui::TaggedLabel(this, "lblLabels1", 1053);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(UserNameLength);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(PasswordLength);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);

    cmdOK = shellui::TaggedButton(this, "cmdOK", 1054);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = shellui::TaggedButton(this, "cmdCancel", 1055);
    // Without auto default Cancel cannot become the default button by getting the focus, so Enter
    // still means OK.
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->setColumnMinimumWidth(1, 220);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Ties the dialog to its layout's size hint, so it follows the length of the texts put in
    // later and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    // Comes last because it writes into the user name box, which has to exist by then.
    Form_Load();
}

void frmLogin::Form_Load()
{
    basFormSetup::Trap(Module, QStringLiteral("Form Load"), 0, [this] {
        quorvel::LoadLocalizedResources(this);
        RegistrySettings reg;
        reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
        // With no name stored the box stays empty, and showEvent then puts the focus there instead
        // of in the password box.
        txtUserName->setText(reg.GetValue(QStringLiteral("Last Login"), QString()).toString());
        // Added to the title as it stands now; a title set after this would lose the product name.
        setWindowTitle(windowTitle() + QLatin1Char(' ') + quorvel::ProductName);
    });
}

void frmLogin::showEvent(QShowEvent* event)
{
    // A password never waits in a hidden dialog for the next user.
    txtPassword->clear();
    QDialog::showEvent(event);
    centreOnScreen(this);
    if (txtUserName->text().isEmpty())
        txtUserName->setFocus();
    else
        txtPassword->setFocus();
}

// Tells why a login failed and leaves the dialog open, since the callers return without accept().
// Selecting the text lets the next typing replace it.
void frmLogin::Refuse(const QString& text, QLineEdit* field)
{
    zx::MsgBox(text, zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
    field->setFocus();
    field->selectAll();
}

void frmLogin::cmdOK_Click()
{
    // Reset first: the log-off dialog is used again after a login that was accepted but not
    // committed, and its old success must not count for this attempt.
    m_ok = false;
    basFormSetup::Trap(Module, QStringLiteral("cmdOK Click"), 0, [this] {
        const QString name = txtUserName->text();
        QString password = txtPassword->text();
        txtPassword->clear();

        QVariant vUserId;
        qint16 level = 0;
        QString securityName;
        bool isUser = false;
        bool isExEmployee = false;
        using R = GenericDbSql::LoginResult;
        // The four values behind the password are filled in by the call, but which way to go is
        // read from the result alone.
        const R result = basMain::Session().objGenericDbSql->VerifyLogin(name, password, vUserId, level, securityName, isUser,
                                                                 isExEmployee);
        password.clear();
        switch (result) {
        case R::UnknownUser:
            Refuse(quorvel::GetResourceString(5001), txtUserName);
            return;
        case R::NotAUser:
            Refuse(quorvel::Message(5014, quorvel::ProductName), txtUserName);
            return;
        case R::ExEmployee:
            Refuse(quorvel::GetResourceString(5070), txtUserName);
            return;
        case R::WrongPassword:
            Refuse(quorvel::GetResourceString(5002), txtPassword);
            return;
        case R::NoPasswordSet: {
            // A user without a password (the administrator of a new database)
            // chooses one before getting in.
            frmChoosePassword choose(name, this);
            // Cancelling the choice leaves the login dialog open with m_ok still false, so the
            // user may try again or cancel that too.
            if (choose.exec() != QDialog::Accepted) {
                txtPassword->setFocus();
                return;
            }
            // Stored before the members below are set: if storing throws, the login does not count
            // as accepted.
            basMain::Session().objGenericDbSql->SetUserPassword(vUserId.toLongLong(), choose.Password());
            break;
        }
        case R::Accepted:
            break;
        }
        // Reached only by an accepted login or a newly chosen password. m_ok is set before
        // accept() because the callers of exec() look at OK(), not at its result.
        m_userId = vUserId.toLongLong();
        m_loginName = name;
        m_securityLevel = level;
        m_securityName = securityName;
        m_ok = true;
        accept();
    });
}

void frmLogin::cmdCancel_Click()
{
    m_ok = false;
    txtPassword->clear();
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Escape arrives here rather than at the button, and so has the same effect as Cancel.
void frmLogin::reject()
{
    cmdCancel_Click();
}

// To be called only while OK() is true; otherwise the members hold their defaults or an earlier
// login. The stored name is what Form_Load proposes in the next dialog made.
void frmLogin::CommitLogin()
{
    basMain::Session().sLoginName = m_loginName;
    basMain::Session().iUserId = m_userId;
    basMain::Session().iSecurityLevel = m_securityLevel;
    basMain::Session().sSecurityName = m_securityName;
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
    reg.SetValue(QStringLiteral("Last Login"), m_loginName, RegistrySettings::TextValue);
}

bool frmLogin::StartupLogin()
{
    frmLogin dialog;
    dialog.exec();
    if (!dialog.OK())
        return false;
    dialog.CommitLogin();
    return true;
}

frmLogin* frmLogin::LogOffDialog()
{
    return g_logOffDialog.data();
}

// The order matters: the new login is checked first, the screens then close while the session
// still holds the old user, and only after that is the session changed.
bool frmLogin::LogOff()
{
    if (!g_logOffDialog)
        g_logOffDialog = new frmLogin(frmMain::instance());
    frmLogin* dialog = g_logOffDialog;
    dialog->exec();
    if (!dialog->OK())
        return false;  // kept, hidden, for the next Log Off
    // The screens belong to the user who opened them.
    if (!basMain::CloseAllScreens())
        return false;
    dialog->CommitLogin();
    // Also empties g_logOffDialog, so the next log off builds a new dialog that proposes the name
    // just stored.
    delete dialog;
    return true;
}

frmChoosePassword::frmChoosePassword(const QString& sLoginName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmChoosePassword"));
    setProperty(cmnResource::TagProperty, 5702);
    setModal(true);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    auto* lblNew = shellui::TaggedLabel(this, "lblLabels0", 5704);
    auto* lblConfirm = shellui::TaggedLabel(this, "lblLabels1", 5705);
    txtNewPassword = new QLineEdit(this);
    txtNewPassword->setObjectName(QStringLiteral("txtNewPassword"));
    txtConfirmPassword = new QLineEdit(this);
    txtConfirmPassword->setObjectName(QStringLiteral("txtConfirmPassword"));
    for (QLineEdit* e : {txtNewPassword, txtConfirmPassword}) {
        // The same limit as in the login box, so a password chosen here can be typed in full
        // there.
        e->setMaxLength(PasswordLength);
        e->setEchoMode(QLineEdit::Password);
    }
    lblNew->setBuddy(txtNewPassword);
    lblConfirm->setBuddy(txtConfirmPassword);
    cmdOK = shellui::TaggedButton(this, "cmdOK", 1054);
    cmdOK->setDefault(true);
    cmdCancel = shellui::TaggedButton(this, "cmdCancel", 1055);
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lblNew, 0, 0);
    grid->addWidget(txtNewPassword, 0, 1);
    grid->addWidget(lblConfirm, 1, 0);
    grid->addWidget(txtConfirmPassword, 1, 1);
    grid->setColumnMinimumWidth(1, 220);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // A label that wraps its words has no natural width; this keeps the prompt from becoming a
    // narrow column in a dialog fixed to its size hint.
    lblPrompt->setMinimumWidth(340);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmChoosePassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    quorvel::LoadLocalizedResources(this);
    lblPrompt->setText(quorvel::Message(5703, sLoginName));
}

QString frmChoosePassword::Password() const
{
    return txtNewPassword->text();
}

// Checks for an empty password first, because two empty boxes are equal and would pass the
// comparison that follows.
void frmChoosePassword::cmdOK_Click()
{
    if (txtNewPassword->text().isEmpty()) {
        zx::MsgBox(quorvel::GetResourceString(5706), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
        txtNewPassword->setFocus();
        return;
    }
    if (txtNewPassword->text() != txtConfirmPassword->text()) {
        zx::MsgBox(quorvel::GetResourceString(5707), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
        // Both boxes are masked, so the user cannot see which one is mistyped; both are typed
        // again.
        txtNewPassword->clear();
        txtConfirmPassword->clear();
        txtNewPassword->setFocus();
        return;
    }
    accept();
}
