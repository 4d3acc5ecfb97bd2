// Another workstation for the tests of several programs on one database: the
// program's own start-up (offscreen, questions answered by a script) on the
// database of the machine settings, then
//   open <bin>        says "open" and keeps the database open until it reads a line;
//   autobackup <bin>  says "open", waits for a line, runs the automatic backup's
//                     check once and says "done" with every message it showed.
// A start that ends says "ended" with its exit code and messages.
#include "AutoBackup.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "Startup.h"
#include "frmMain.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

void say(const QString& line)
{
    std::puts(line.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString shown(const zx::ScriptedPrompter& prompter)
{
    QStringList texts;
    for (const auto& a : prompter.asked)
        texts << a.text;
    return texts.join(QLatin1Char('|'));
}

bool waitForLine()
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    zx::ThrowOnEndProgram();
    auto prompter = std::make_shared<zx::ScriptedPrompter>();
    zx::SetPrompter(prompter);
    frmMain* main = nullptr;
    try {
        main = basMain::Main({args[2]});
    } catch (const zx::ProgramExited& e) {
        say(QStringLiteral("ended %1 %2").arg(e.code).arg(shown(*prompter)));
        return 1;
    }
    say(QStringLiteral("open"));
    if (!waitForLine())
        return 0;
    if (args[1] == QLatin1String("autobackup")) {
        main->autoBackup().Tick();
        main->autoBackup().WaitForBackup();
        say(QStringLiteral("done %1").arg(shown(*prompter)));
    }
    return 0;
}
