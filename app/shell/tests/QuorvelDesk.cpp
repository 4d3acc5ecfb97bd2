// Another workstation for the tests of several programs on one database: the
// program's own start-up (offscreen, questions answered by a script) on the
// database of the machine settings, then
//   open <bin>        says "open" and keeps the database open until it reads a line;
//   autobackup <bin>  says "open", waits for a line, runs the automatic backup's
//                     check once and says "done" with every message it showed;
//   backupkilled <bin> says "open", waits for a line, starts the automatic
//                     backup's check, says "writing" while its archive is being
//                     written, and then blocks its main thread (the backup is
//                     never recorded) until the test kills it;
//   read <bin>        says "open", waits for a line, reads the alerts as the
//                     program does and says "done" with every message it
//                     showed and the error it met;
//   stall <bin>       says "open", waits for a line, says "stalled" and then
//                     blocks its main thread (no events, no timers, as while a
//                     long report prints) until it reads another line;
//   closerecordwaiting <bin> says "open", waits for a line, starts the automatic
//                     backup's check, opens a transaction (as an operation holds
//                     one) until its archive is written and its record waits for
//                     that transaction, then closes the window; says "closed";
//   closewriting <bin> says "open", waits for a line, starts the automatic
//                     backup's check and closes the window while its archive is
//                     being written; says "closed";
//   placement <bin>   (on a display with a window manager) says "open", waits
//                     for a line, then for the window's frame, and says where
//                     the window's outer edges are ("x y width height" and
//                     "maximised" when it is); at the next line it is restored
//                     from maximised and says so again; at the next it closes
//                     the window (which keeps its placement) and says "closed".
// A start that ends says "ended" with its exit code and messages.
#include "AutoBackup.h"
#include "DataEnv.h"
#include "DeskProcess.h"
#include "Session.h"
#include "AppDbSql.h"
#include "ZXError.h"
#include "Startup.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

// Lets the program's events and timers run for ms milliseconds.
void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Runs them until done says so (at most 10 s).
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        runFor(50);
}

QString outerEdges(const frmMain& w)
{
    const QRect r = w.OuterEdges();
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(w.isMaximized() ? QStringLiteral(" maximised") : QString());
}

}  // namespace

int main(int argc, char** argv)
{
    auto prompter = desk::Prepare();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    frmMain* main = nullptr;
    try {
        main = basMain::Main({args[2]});
    } catch (const zx::ProgramExited& e) {
        desk::Say(QStringLiteral("ended %1 %2").arg(e.code).arg(desk::Shown(*prompter)));
        return 1;
    }
    desk::Say(QStringLiteral("open"));
    if (!desk::WaitForLine())
        return 0;
    if (args[1] == QLatin1String("autobackup")) {
        main->autoBackup().Tick();
        main->autoBackup().WaitForBackup();
        desk::Say(QStringLiteral("done %1").arg(desk::Shown(*prompter)));
    } else if (args[1] == QLatin1String("backupkilled")) {
        main->autoBackup().Tick();
        desk::Say(main->autoBackup().Running() ? QStringLiteral("writing") : QStringLiteral("idle"));
        char line[64];
        if (std::fgets(line, sizeof line, stdin) == nullptr)
            return 0;
    } else if (args[1] == QLatin1String("closerecordwaiting") || args[1] == QLatin1String("closewriting")) {
        main->autoBackup().Tick();
        if (args[1] == QLatin1String("closerecordwaiting")) {
            quorveldbsql::DataEnv::instance().BeginTrans();
            main->autoBackup().WaitForBackup();
        }
        main->close();
        desk::Say(QStringLiteral("closed %1").arg(desk::Shown(*prompter)).trimmed());
    } else if (args[1] == QLatin1String("placement")) {
        // Framed once the window manager says so; the program looks at its
        // placement again up to three seconds after showing, before "open".
        QElapsedTimer shown;
        shown.start();
        runUntil([main] { return main->OuterEdges() != main->geometry(); });
        runFor(std::max<qint64>(500, 3500 - shown.elapsed()));
        desk::Say(outerEdges(*main));
        if (!desk::WaitForLine())
            return 0;
        main->showNormal();
        runUntil([main] { return !main->isMaximized(); });
        runFor(1000);
        desk::Say(outerEdges(*main));
        if (!desk::WaitForLine())
            return 0;
        main->close();
        desk::Say(QStringLiteral("closed"));
    } else if (args[1] == QLatin1String("read")) {
        QString failed;
        try {
            basMain::Session().objAppDbSql->CheckForNewAlerts(false);
        } catch (const zx::ZXError& e) {
            failed = e.description();
        }
        desk::Say(QStringLiteral("done %1 %2").arg(desk::Shown(*prompter), failed).trimmed());
    } else if (args[1] == QLatin1String("stall")) {
        desk::Say(QStringLiteral("stalled"));
        char line[64];
        if (std::fgets(line, sizeof line, stdin) == nullptr)
            return 0;
    }
    return 0;
}
