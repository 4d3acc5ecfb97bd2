// A second program for the lock-wait tests: opens the database named by its
// first argument as the program does, takes the write lock ("exclusive": no one
// may read either; "reserved": others may still read), says "held", and lets go
// (commits) when it reads a line or its input closes.
#include "cmnDbExecute.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool exclusive = argc < 3 || qstrcmp(argv[2], "reserved") != 0;
    try {
        QSqlDatabase db = cmnDbExecute::OpenDatabase(QStringLiteral("holder"), QString::fromLocal8Bit(argv[1]));
        QSqlQuery q(db);
        if (!q.exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"))) {
            std::puts("refused");
            return 1;
        }
        std::puts("held");
        std::fflush(stdout);
        char line[64];
        (void)std::fgets(line, sizeof line, stdin);
        q.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        std::puts("refused");
        return 1;
    }
    return 0;
}
