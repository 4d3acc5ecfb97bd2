// The bulk e-mail window over a real database and a real SMTP server: what it
// shows before, during and after a run, and that it cannot be closed or
// started twice during one.
#include "AppDbSql.h"
#include "Prompter.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"
#include "basMain.h"
#include "frmBulkEmail.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class BulkEmailWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        path = QDir(testsupport::NewTempDir()).filePath(QStringLiteral("Quorvel.db"));
        ASSERT_TRUE(QFile::copy(QDir(testsupport::BinDir()).filePath(QStringLiteral("blank.db")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            const QString name = QUuid::createUuid().toString();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES "
                "(5, 'Spring Offer', 'For <<Pet Name>>', 'Dear <<First Name>>')")));
            letterId = q.lastInsertId().toLongLong();
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO SystemLog (logDate, logEmpId, logTypeId, logMessage) VALUES "
                "('2024-03-01 10:15:00', 1, 1, 'Letter \"Old\" sent to old@example.com'), "
                "('2024-03-01 10:16:00', 2, 1, 'another user'), "
                "('2024-03-01 10:17:00', 1, 2, 'an export')")));
            db.close();
            QSqlDatabase::removeDatabase(name);
        }
        basMain::Session().objAppDbSql = std::make_unique<AppDbSql>();
        basMain::Session().objAppDbSql->DSNName(path);
        basMain::Session().iUserId = 1;
        basMain::Session().optEmailName = QStringLiteral("Happy Paws");
        basMain::Session().optEmailAddress = QStringLiteral("shop@example.com");
        basMain::Session().optEmailSMTP = QStringLiteral("127.0.0.1");
        basMain::Session().optEmailUserName.clear();
        basMain::Session().optEmailPassword.clear();
        basMain::Session().optConnectInternet = false;
        basMain::Session().sopCompanyName = QStringLiteral("Happy Paws Grooming");
        prompter = std::make_shared<zx::ScriptedPrompter>();
        oldPrompter = zx::SetPrompter(prompter);
    }

    void TearDown() override
    {
        zx::SetPrompter(oldPrompter);
        basMain::Session().objAppDbSql.reset();
        basMain::Session().optEmailSMTPPort.clear();
        QLocale::setDefault(QLocale::c());
    }

    static zx::Recordset Recipients(const QList<QVariant>& emails)
    {
        QList<QVariantList> rows;
        qint64 id = 0;
        for (const QVariant& e : emails) {
            ++id;
            rows.append({id, e, QStringLiteral("Mrs"), QStringLiteral("Lee"), QStringLiteral("Cust%1").arg(id),
                         id * 10, QStringLiteral("Pet%1").arg(id)});
        }
        return zx::Recordset({QStringLiteral("cstId"), QStringLiteral("cstEmail"), QStringLiteral("cstTitle"),
                              QStringLiteral("cstLName"), QStringLiteral("cstFName"), QStringLiteral("petId"),
                              QStringLiteral("petName")},
                             rows);
    }

    QString path;
    qint64 letterId = 0;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    std::shared_ptr<zx::Prompter> oldPrompter;
};

template <class T>
T* Child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

}  // namespace

TEST_F(BulkEmailWindowTest, RunShowsProgressAndLocksTheButtons)
{
    smtptest::Server server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    basMain::Session().optEmailSMTPPort = QString::number(server.Port());

    frmBulkEmail screen;
    screen.setPLetterId(letterId);
    screen.setPLetterType(5);
    screen.setPEmailRecordset(Recipients({QStringLiteral("a1@example.com"), QVariant(), QStringLiteral("x@y"),
                                          QStringLiteral("a4@example.com")}));
    screen.show();
    auto* status = Child<QLabel>(screen, "lblStatus");
    auto* send = Child<QPushButton>(screen, "cmdSendEmails");
    auto* close = Child<QPushButton>(screen, "cmdClose");
    auto* cancel = Child<QPushButton>(screen, "cmdCancel");
    auto* log = Child<QListWidget>(screen, "lstLog");
    auto* bar = Child<QProgressBar>(screen, "pbEmail");
    auto* processed = Child<QLabel>(screen, "lblProcessed");
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Send Email Letters"));
    EXPECT_EQ(status->text(), QStringLiteral("Ready to send 4 email(s) using letter \"Spring Offer\"."));
    EXPECT_FALSE(Child<QCheckBox>(screen, "chkDisconnect")->isVisible());
    EXPECT_EQ(bar->maximum(), 4);
    // The user's own e-mail lines only.
    ASSERT_EQ(log->count(), 1);
    EXPECT_EQ(log->item(0)->text(), QStringLiteral("3/1/2024 10:15 - Letter \"Old\" sent to old@example.com"));

    // During the run: Send and Close locked, Cancel offered, closing refused.
    QList<bool> sendEnabled, closeEnabled, cancelEnabled;
    bool stillOpen = true;
    const auto idle = screen.emailSender().onIdle;
    screen.emailSender().onIdle = [&] {
        sendEnabled << send->isEnabled();
        closeEnabled << close->isEnabled();
        cancelEnabled << cancel->isEnabled();
        screen.close();
        stillOpen = stillOpen && screen.isVisible();
        // A second click while running does nothing.
        screen.SendEmails();
        idle();
    };
    send->click();

    EXPECT_FALSE(sendEnabled.contains(true));
    EXPECT_FALSE(closeEnabled.contains(true));
    EXPECT_FALSE(cancelEnabled.contains(false));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(server.Messages().size(), 2);
    EXPECT_EQ(status->text(), QStringLiteral("2 email(s) sent successfully, 2 had no valid email address"));
    EXPECT_EQ(processed->text(), QStringLiteral("4"));
    EXPECT_EQ(bar->value(), 4);
    ASSERT_EQ(log->count(), 5);
    EXPECT_TRUE(log->item(0)->text().endsWith(QStringLiteral(" - Letter \"Spring Offer\" sent to a4@example.com")));
    EXPECT_TRUE(log->item(1)->text().endsWith(QStringLiteral(" - Error: Invalid email address for Cust3 Lee")));
    EXPECT_TRUE(gActionCompleted);
    // One complete run per opening; closing is free again.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    close->click();
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(BulkEmailWindowTest, HandOffNeedsTheSenderAddress)
{
    basMain::Session().optEmailAddress.clear();
    EXPECT_FALSE(SendEmailLetters(Recipients({QStringLiteral("a1@example.com")}), letterId, 5));
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_TRUE(prompter->asked[0].text.startsWith(QStringLiteral("You have not specified an email address")));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::Information);

    // With an address the screen opens; closing it unsent still gives true.
    basMain::Session().optEmailAddress = QStringLiteral("shop@example.com");
    QTimer::singleShot(50, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_TRUE(SendEmailLetters(Recipients({QStringLiteral("a1@example.com")}), letterId, 5));
}
