// A look at the bulk e-mail screen on a display: not a test. Opens the screen
// on a scratch database with a dozen recipients and a slow SMTP server on
// 127.0.0.1, starts the run after a second and quits some seconds after it ends.
//   BulkEmailShot [seconds to stay open after the run] [letter name]
#include "AppDbSql.h"
#include "DefsSql.h"
#include "SmtpTestServer.h"
#include "basMain.h"
#include "frmBulkEmail.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

// Copies blank.db to a temporary folder, adds one letter and one earlier log line, and starts a
// local SMTP server. It then fills the session that the screen reads its services and mail options
// from, and hands the screen twelve recipients, three of them with addresses meant to fail. The
// server has to be running before its port goes into the session, and the session has to be filled
// before the screen is built. From there two timers drive everything: one clicks Send, the other
// ends the event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text that is no number gives 0, so the program then quits as soon as the run is over.
    const int stay = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvel.db"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/blank.db"), path);
    // QFile::copy takes the permissions over from the source, so a read-only blank.db would make
    // the inserts below fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    qint64 letterId = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shot"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Letters (letTypeId, letName, letEmailSubject, letText) VALUES (5, ?, "
                                 "'A treat for <<Pet Name>>', 'Dear <<First Name>>, <<Pet Name>> is welcome at "
                                 "<<Business Name>>.')"));
        q.addBindValue(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Spring Offer"));
        q.exec();
        // Read before the next exec, which would replace it with the key of the log row.
        letterId = q.lastInsertId().toLongLong();
        q.exec(QStringLiteral("INSERT INTO SystemLog (logDate, logEmpId, logTypeId, logMessage) VALUES "
                              "('2024-03-01 10:15:00', 1, 1, 'Letter \"Birthday Greeting\" sent to ann@example.com')"));
    }
    // The connection may only be removed once db and q are gone, hence the block around them.
    QSqlDatabase::removeDatabase(QStringLiteral("shot"));

    smtptest::Options options;
    options.delaySeconds = 0.6;
    options.rejectRcpt = QStringLiteral("gone");
    smtptest::Server server(options);
    QString why;
    if (!server.Start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }

    basMain::SessionState& session = basMain::Session();
    session.objAppDbSql = std::make_unique<AppDbSql>();
    session.objAppDbSql->DSNName(path);
    session.objDefsSql = std::make_unique<DefsSql>();
    session.objDefsSql->DSNName(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Defs.db"));
    session.iUserId = 1;
    session.optEmailName = QStringLiteral("Happy Paws");
    session.optEmailAddress = QStringLiteral("shop@example.com");
    session.optEmailSMTP = QStringLiteral("127.0.0.1");
    session.optEmailSMTPPort = QString::number(server.Port());
    session.sopCompanyName = QStringLiteral("Happy Paws Grooming");

    const QStringList names{QStringLiteral("Ann"), QStringLiteral("Bob"),  QStringLiteral("Cy"),
                            QStringLiteral("Dee"), QStringLiteral("Eve"),  QStringLiteral("Fay"),
                            QStringLiteral("Gus"), QStringLiteral("Hal"),  QStringLiteral("Ivy"),
                            QStringLiteral("Jo"),  QStringLiteral("Kim"),  QStringLiteral("Lou")};
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QVariant email = names[i].toLower() + QStringLiteral("@example.com");
        if (i == 2)
            email = QVariant();
        if (i == 5)
            email = QStringLiteral("fay@example");
        if (i == 7)
            email = QStringLiteral("gone@example.com");
        // The values follow the column order given to the recordset below. Index 2 becomes
        // customer 3 with pet 30, "Pet 3".
        rows.append({i + 1, email, QStringLiteral("Mrs"), QStringLiteral("Lee"), names[i], (i + 1) * 10,
                     QStringLiteral("Pet %1").arg(i + 1)});
    }

    frmBulkEmail screen;
    screen.setPLetterId(letterId);
    screen.setPLetterType(5);
    screen.setPEmailRecordset(zx::Recordset({QStringLiteral("cstId"), QStringLiteral("cstEmail"),
                                             QStringLiteral("cstTitle"), QStringLiteral("cstLName"),
                                             QStringLiteral("cstFName"), QStringLiteral("petId"),
                                             QStringLiteral("petName")},
                                            rows));
    screen.show();
    QTimer::singleShot(1500, &screen, [&] {
        screen.findChild<QPushButton*>(QStringLiteral("cmdSendEmails"))->click();
        // click() returns only when the run has ended, so the stay is counted from there: 5 gives
        // 5000 ms.
        QTimer::singleShot(stay * 1000, &app, &QApplication::quit);
    });
    const int rc = app.exec();
    server.Stop();
    basMain::ReleaseSharedObjects();
    return rc;
}
