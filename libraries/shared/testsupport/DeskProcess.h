#pragma once
// What the helper programs have in common that the tests start as other
// workstations: they talk to the test a line at a time on their standard
// streams, run offscreen and answer every question from a script.
#include "ProgramExit.h"
#include "Prompter.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>
#include <memory>

namespace desk {

// One line to the test, at once.
inline void Say(const QString& line)
{
    std::puts(line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Waits for the test's next line; false when it closed the channel. Meanwhile
// the program's events and timers run, as they do in the program while it idles.
inline bool WaitForLine()
{
    if (!QCoreApplication::instance()) {
        char line[64];
        return std::fgets(line, sizeof line, stdin) != nullptr;
    }
    std::atomic<int> got{0};  // 1 a line, 2 the channel closed
    std::thread reader([&got] {
        char line[64];
        got = std::fgets(line, sizeof line, stdin) != nullptr ? 1 : 2;
    });
    while (got == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    reader.join();
    return got == 1;
}

// Before the application object: offscreen (unless a platform is set), the end
// of the program raised as an exception, and a scripted prompter.
inline std::shared_ptr<zx::ScriptedPrompter> Prepare()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zx::ThrowOnEndProgram();
    auto prompter = std::make_shared<zx::ScriptedPrompter>();
    zx::SetPrompter(prompter);
    return prompter;
}

// The texts the program showed, joined by "|".
inline QString Shown(const zx::ScriptedPrompter& prompter)
{
    QStringList texts;
    for (const auto& a : prompter.asked)
        texts << a.text;
    return texts.join(QLatin1Char('|'));
}

}  // namespace desk
