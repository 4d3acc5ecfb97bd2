// A second program for the single-instance tests: takes the lock named by its
// argument, says "held" (or "refused"), and lets go when it reads a line.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    if (!AcquireSingleInstance(name)) {
        std::puts("refused");
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char line[64];
    if (std::fgets(line, sizeof line, stdin))
        ReleaseSingleInstance(name);
    return 0;
}
