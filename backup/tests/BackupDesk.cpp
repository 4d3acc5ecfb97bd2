// The Backup program as a process of its own for the tests of several programs
// on one database: its start-up on the database of the machine settings, then
//   open                    says "open" and keeps it until it reads a line;
//   restore <archive> <step> <n>
//                           restores archive (every question answered Yes) and
//                           says "stopped" at the n-th time the restore reaches
//                           step, where it waits to be killed; at the end it
//                           says "done" with the messages it showed;
//   saves <db> <n> <ms>     opens db as the program does with a wait for locks of
//                           ms, says "open", waits for a line, then saves n times
//                           a fifth of a second apart and says "saved <n> <failed>".
#include "ProgramExit.h"
#include "cmnDbExecute.h"
#include "Prompter.h"
#include "basBackup.h"
#include "frmBackup.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::puts(line.toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    if (args[1] == QLatin1String("saves") && args.size() >= 5) {
        QSqlDatabase db = cmnDbExecute::OpenDatabase(QStringLiteral("Saves"), args[2], false, false, args[4].toInt());
        say(QStringLiteral("open"));
        char line[64];
        std::fgets(line, sizeof line, stdin);
        const int n = args[3].toInt();
        int failed = 0;
        for (int i = 0; i < n; ++i) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = '%1'").arg(i)))
                ++failed;
            QThread::msleep(200);
        }
        say(QStringLiteral("saved %1 %2").arg(n - failed).arg(failed));
        return 0;
    }
    zx::ThrowOnEndProgram();
    auto prompter = std::make_shared<zx::ScriptedPrompter>();
    zx::SetPrompter(prompter);
    try {
        frmBackup w;
        w.Form_Load();
        if (args[1] == QLatin1String("open")) {
            say(QStringLiteral("open"));
            char line[64];
            std::fgets(line, sizeof line, stdin);
            return 0;
        }
        if (args[1] != QLatin1String("restore") || args.size() < 5)
            return 2;
        const QString step = args[3];
        int left = args[4].toInt();
        basBackup::SetStepHook([&](const QString& reached) {
            if (reached != step || --left != 0)
                return;
            say(QStringLiteral("stopped"));
            for (;;)
                ::pause();
        });
        w.optType[1]->click();
        w.optLocation[1]->click();
        prompter->paths = {args[2]};
        w.cmdHarddriveChoose->click();
        prompter->answers = {zx::mb::Yes};
        w.cmdDo->click();
        QStringList texts;
        for (const auto& a : prompter->asked)
            texts << a.text;
        say(QStringLiteral("done ") + texts.join(QLatin1Char('|')));
    } catch (const zx::ProgramExited& e) {
        say(QStringLiteral("ended %1").arg(e.code));
        return 1;
    }
    return 0;
}
