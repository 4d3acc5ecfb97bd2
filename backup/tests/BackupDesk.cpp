// The Backup program as a process of its own for the tests of several programs
// on one database: its start-up on the database of the machine settings, then
//   open                    says "open" and keeps it until it reads a line;
//   restore <archive> <step> <n> [on]
//                           restores archive (every question answered Yes) and
//                           says "stopped" at the n-th time the restore reaches
//                           step, where it waits to be killed (with "on", for a
//                           line, and goes on); at the end it says "done" with
//                           the messages it showed;
//   backup <folder> [step]  backs up into folder (every question answered Yes)
//                           and says "writing" a tenth of the way through its
//                           archive (or at step, a step the backup reports),
//                           where it waits for a line (or to be killed); at
//                           the end it says "done" with the messages it showed;
//   saves <db> <n> <ms>     opens db as the program does with a wait for locks of
//                           ms, says "open", waits for a line, then saves n times
//                           a fifth of a second apart and says "saved <n> <failed>".
// A start that ends says "ended" with its exit code and the messages it showed.
#include "DeskProcess.h"
#include "basBackup.h"
#include "cmnDbExecute.h"
#include "frmBackup.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    auto prompter = desk::Prepare();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    if (args[1] == QLatin1String("saves") && args.size() >= 5) {
        QSqlDatabase db = cmnDbExecute::OpenDatabase(QStringLiteral("Saves"), args[2], false, false, args[4].toInt());
        desk::Say(QStringLiteral("open"));
        desk::WaitForLine();
        const int n = args[3].toInt();
        int failed = 0;
        for (int i = 0; i < n; ++i) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("UPDATE SystemOptions SET sopBackupPath = '%1'").arg(i)))
                ++failed;
            QThread::msleep(200);
        }
        desk::Say(QStringLiteral("saved %1 %2").arg(n - failed).arg(failed));
        return 0;
    }
    try {
        frmBackup w;
        w.Form_Load();
        if (args[1] == QLatin1String("open")) {
            desk::Say(QStringLiteral("open"));
            desk::WaitForLine();
            return 0;
        }
        // Backs up (type 0) or restores (1) at path, every question answered Yes.
        const auto run = [&](int type, const QString& path) {
            w.optType[type]->click();
            w.optLocation[1]->click();
            prompter->paths = {path};
            w.cmdHarddriveChoose->click();
            prompter->answers = {zx::mb::Yes};
            w.cmdDo->click();
            desk::Say(QStringLiteral("done ") + desk::Shown(*prompter));
        };
        if (args[1] == QLatin1String("backup") && args.size() >= 3) {
            bool told = false;
            const auto tell = [&told] {
                told = true;
                desk::Say(QStringLiteral("writing"));
                char line[64];
                if (std::fgets(line, sizeof line, stdin) == nullptr)
                    return;  // the test has gone: the run ends as it would
            };
            if (args.size() >= 4) {
                basBackup::SetStepHook([&](const QString& reached) {
                    if (!told && reached == args[3])
                        tell();
                });
            } else {
                QObject::connect(w.pbStatus, &QProgressBar::valueChanged, [&](int percent) {
                    if (!told && percent >= 10)
                        tell();
                });
            }
            run(0, args[2]);
            return 0;
        }
        if (args[1] != QLatin1String("restore") || args.size() < 5)
            return 2;
        const QString step = args[3];
        int left = args[4].toInt();
        const bool goesOn = args.size() >= 6 && args[5] == QLatin1String("on");
        basBackup::SetStepHook([&](const QString& reached) {
            if (reached != step || --left != 0)
                return;
            desk::Say(QStringLiteral("stopped"));
            if (goesOn) {
                desk::WaitForLine();
                return;
            }
            for (;;)
                ::pause();
        });
        run(1, args[2]);
    } catch (const zx::ProgramExited& e) {
        desk::Say(QStringLiteral("ended %1 %2").arg(e.code).arg(desk::Shown(*prompter)).trimmed());
        return 1;
    }
    return 0;
}
