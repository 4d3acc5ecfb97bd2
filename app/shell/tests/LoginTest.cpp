#include "ShellTestSupport.h"

#include "AppsCommon.h"
#include "GenericDbSql.h"
#include "ScreenForm.h"
#include "frmLogin.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

namespace {

// A screen with unsaved changes asks whether to save them when it closes.
class ChangedScreen : public QWidget, public ScreenForm {
public:
    QWidget* Widget() override { return this; }
    int pFormId() const override { return 1; }
    void setPFormId(int) override {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        AppsCommon apps;
        if (apps.PromptSaveChanges(3, QStringLiteral("Customer")) == zx::mb::Cancel)
            e->ignore();
        else
            e->accept();
    }
};

class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        folder = NewDatabaseFolder();
        path = folder + QStringLiteral("/Quorvel.db");
        Exec(path, {QStringLiteral("INSERT INTO Employee (empId, empName, empLogin, empSecuritySid, empIsUser, "
                                   "empIsExEmployee) VALUES "
                                   "(2, 'Jo Bloggs', 'jo', 2, -1, 0), (3, 'Ex Employee', 'ex', 2, -1, -1), "
                                   "(4, 'Not User', 'nouser', 2, 0, 0), (5, 'Pat', 'pat', 1, -1, 0)")});
        OpenSession(folder, true);
        basMain::Session().objGenericDbSql->SetUserPassword(2, QStringLiteral("Secret1"));
        basMain::Session().objGenericDbSql->SetUserPassword(3, QStringLiteral("Secret1"));
        basMain::Session().objGenericDbSql->SetUserPassword(5, QStringLiteral("Pat-pw"));
        // The session of the user logged in now.
        basMain::Session().iUserId = 5;
        basMain::Session().sLoginName = QStringLiteral("pat");
        basMain::Session().iSecurityLevel = 1;
        basMain::Session().sSecurityName = QStringLiteral("Administrator");
    }

    void ExpectSessionUnchanged()
    {
        EXPECT_EQ(basMain::Session().iUserId, 5);
        EXPECT_EQ(basMain::Session().sLoginName, "pat");
        EXPECT_EQ(basMain::Session().iSecurityLevel, 1);
        EXPECT_EQ(basMain::Session().sSecurityName, "Administrator");
    }

    QString folder;
    QString path;
};

// Types text key by key, letters beyond ASCII included.
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

struct Attempt {
    const char* name;
    const char* user;
    const char* password;
    bool ok;
    const char* message;     // "" when none
    const char* focusField;  // the field to correct
};

}  // namespace

// Each attempt in turn; the session's user changes only once a login succeeds
// and the caller commits it.
TEST_F(LoginTest, Attempts)
{
    const Attempt attempts[] = {
        {"unknown user", "nobody", "Secret1", false, "Invalid User Name entered, please try again.", "txtUserName"},
        {"not a user", "nouser", "", false,
         "You have not been set up to be a user of Quorvel; please contact your system administrator.", "txtUserName"},
        {"ex-employee", "ex", "Secret1", false,
         "This user has been flagged as an ex-employee; please use a different user name.", "txtUserName"},
        {"wrong password", "jo", "Secret2", false, "Invalid Password entered, please try again.", "txtPassword"},
        {"letter case counts", "jo", "secret1", false, "Invalid Password entered, please try again.", "txtPassword"},
        {"empty password", "jo", "", false, "Invalid Password entered, please try again.", "txtPassword"},
        {"right", "jo", "Secret1", true, "", ""},
    };
    frmLogin dialog;
    EXPECT_EQ(dialog.windowTitle(), "Login to Quorvel");
    EXPECT_EQ(dialog.lblLabels[0]->text(), "&User Name");
    EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");
    EXPECT_EQ(dialog.txtUserName->text(), "");  // nobody has logged in on this machine
    dialog.show();
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        prompter->asked.clear();
        dialog.txtUserName->setText(QString::fromLatin1(a.user));
        dialog.txtPassword->setText(QString::fromLatin1(a.password));
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.OK(), a.ok);
        // A password never stays in the box.
        EXPECT_EQ(dialog.txtPassword->text(), "");
        ExpectSessionUnchanged();
        if (a.ok) {
            EXPECT_TRUE(Messages().isEmpty());
            continue;
        }
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_EQ(Messages()[0], a.message);
        EXPECT_EQ(prompter->asked[0].style, zx::mb::Exclamation);
        EXPECT_EQ(prompter->asked[0].title, "Quorvel");
        ASSERT_TRUE(dialog.focusWidget());
        EXPECT_EQ(dialog.focusWidget()->objectName(), a.focusField);
    }
    ASSERT_TRUE(dialog.OK());
    EXPECT_EQ(dialog.AcceptedUserId(), 2);
    dialog.CommitLogin();
    EXPECT_EQ(basMain::Session().iUserId, 2);
    EXPECT_EQ(basMain::Session().sLoginName, "jo");
    EXPECT_EQ(basMain::Session().iSecurityLevel, 2);
    EXPECT_EQ(basMain::Session().sSecurityName, "User");

    // The next dialog on this machine offers the last login.
    frmLogin next;
    EXPECT_EQ(next.txtUserName->text(), "jo");
}

// A user without a password chooses one, typed twice, before getting in.
TEST_F(LoginTest, FirstLoginChoosesAPassword)
{
    frmLogin dialog;
    dialog.show();
    dialog.txtUserName->setText(QStringLiteral("admin"));
    int round = 0;
    std::function<void(frmChoosePassword*)> answer = [&](frmChoosePassword* c) {
        ++round;
        if (round == 1) {
            c->txtNewPassword->setText(QStringLiteral("abc"));
            c->txtConfirmPassword->setText(QStringLiteral("abd"));
            c->cmdOK->click();  // refused: not the same
            EXPECT_TRUE(c->isVisible());
            c->txtNewPassword->setText(QStringLiteral("N3w-admin"));
            c->txtConfirmPassword->setText(QStringLiteral("N3w-admin"));
        }
        c->cmdOK->click();
    };
    WhenShown<frmChoosePassword>(answer);
    dialog.cmdOK->click();
    ASSERT_TRUE(dialog.OK());
    EXPECT_EQ(dialog.AcceptedUserId(), 1);
    EXPECT_EQ(Messages(), QStringList{"The two passwords you entered are not the same, please try again."});

    // From now on the password is asked for.
    frmLogin again;
    again.txtUserName->setText(QStringLiteral("admin"));
    again.txtPassword->setText(QString());
    again.cmdOK->click();
    EXPECT_FALSE(again.OK());
    again.txtPassword->setText(QStringLiteral("N3w-admin"));
    again.cmdOK->click();
    EXPECT_TRUE(again.OK());
    // Only the hash is stored.
    const QString stored = Rows(path, QStringLiteral("SELECT empPassword FROM Employee WHERE empId = 1"))[0][0].toString();
    EXPECT_FALSE(stored.contains("N3w-admin"));
    EXPECT_FALSE(stored.isEmpty());
}

// Whatever the Employees screen lets one set as a password (its box takes 64
// characters) can be typed at the login and when choosing a password: 20 and
// 64 characters, beyond ASCII too.
TEST_F(LoginTest, EveryPasswordTheEmployeesScreenSetsCanBeTyped)
{
    const QString start = QString::fromUtf8("\u00c4rger-\u00fcber-\u00e9t\u00e9-");
    const QString longest = start + QString(64 - start.size(), QLatin1Char('x'));
    ASSERT_EQ(longest.size(), 64);
    const QStringList passwords{QString::fromUtf8("Pf\u00f6tchen-\u00dcber-2026!"), longest};
    // The box of the Employees screen takes these whole.
    const int setLimit =
        Rows(testsupport::BinDir() + QStringLiteral("/Defs.db"),
             QStringLiteral("SELECT ctlMaxChars FROM ScreenFieldControls WHERE ctlFormId = 3 AND ctlFieldId = 150"))
            .value(0)
            .value(0)
            .toInt();
    ASSERT_EQ(setLimit, 64);

    for (const QString& password : passwords) {
        SCOPED_TRACE(password.size());
        // Stored as the Employees screen's save stores it.
        basMain::Session().objGenericDbSql->SetUserPassword(2, password);

        // Typed whole at the login.
        frmLogin dialog;
        EXPECT_EQ(dialog.txtPassword->maxLength(), setLimit);
        dialog.show();
        dialog.txtUserName->setText(QStringLiteral("jo"));
        typeInto(dialog.txtPassword, password);
        dialog.cmdOK->click();
        EXPECT_TRUE(dialog.OK()) << Messages().join(QLatin1Char('|')).toStdString();
    }

    // Chosen at a first login, then logged in with.
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.size());
        Exec(path, {QStringLiteral("UPDATE Employee SET empPassword = NULL WHERE empId = 1")});
        frmLogin first;
        first.show();
        first.txtUserName->setText(QStringLiteral("admin"));
        WhenShown<frmChoosePassword>([&](frmChoosePassword* c) {
            EXPECT_EQ(c->txtNewPassword->maxLength(), setLimit);
            typeInto(c->txtNewPassword, password);
            typeInto(c->txtConfirmPassword, password);
            c->cmdOK->click();
        });
        first.cmdOK->click();
        ASSERT_TRUE(first.OK()) << Messages().join(QLatin1Char('|')).toStdString();
        frmLogin again;
        again.show();
        again.txtUserName->setText(QStringLiteral("admin"));
        typeInto(again.txtPassword, password);
        again.cmdOK->click();
        EXPECT_TRUE(again.OK()) << Messages().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

// Log Off cancelled: the previous user stays, the dialog keeps the name typed
// but no password, and shows again on the next Log Off.
TEST_F(LoginTest, CancelledLogOffLeavesNothingTyped)
{
    frmMain main;
    main.show();
    WhenShown<frmLogin>([](frmLogin* d) {
        d->txtUserName->setText(QStringLiteral("jo"));
        d->txtPassword->setText(QStringLiteral("Secret1"));
        d->cmdCancel->click();
    });
    EXPECT_FALSE(frmLogin::LogOff());
    ExpectSessionUnchanged();
    frmLogin* kept = frmLogin::LogOffDialog();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(kept->txtPassword->text(), "");

    QString shownName;
    QString shownPassword;
    WhenShown<frmLogin>([&](frmLogin* d) {
        shownName = d->txtUserName->text();
        shownPassword = d->txtPassword->text();
        d->reject();  // Esc
    });
    EXPECT_FALSE(frmLogin::LogOff());
    EXPECT_EQ(shownName, "jo");
    EXPECT_EQ(shownPassword, "");
    EXPECT_EQ(frmLogin::LogOffDialog(), kept);
    ExpectSessionUnchanged();
}

// A successful Log Off closes the previous user's screens first; a screen that
// keeps its unsaved changes keeps the previous user too.
TEST_F(LoginTest, LogOffClosesTheScreensFirst)
{
    frmMain main;
    main.show();
    main.AddScreen(new ChangedScreen);
    main.AddScreen(new ChangedScreen);
    auto login = [](frmLogin* d) {
        d->txtUserName->setText(QStringLiteral("jo"));
        d->txtPassword->setText(QStringLiteral("Secret1"));
        d->cmdOK->click();
    };

    prompter->answers = {zx::mb::Cancel};
    WhenShown<frmLogin>(login);
    EXPECT_FALSE(frmLogin::LogOff());
    ExpectSessionUnchanged();
    EXPECT_EQ(main.Screens().size(), 2);

    prompter->answers = {zx::mb::No, zx::mb::No};
    prompter->asked.clear();
    WhenShown<frmLogin>(login);
    EXPECT_TRUE(frmLogin::LogOff());
    EXPECT_EQ(Messages().size(), 2);  // each screen asked
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.Screens().isEmpty());
    EXPECT_EQ(basMain::Session().iUserId, 2);
    EXPECT_EQ(basMain::Session().sLoginName, "jo");
    EXPECT_EQ(basMain::Session().iSecurityLevel, 2);
    EXPECT_EQ(frmLogin::LogOffDialog(), nullptr);
}
