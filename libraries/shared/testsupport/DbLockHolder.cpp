// A second program for the lock-wait tests: opens the database named by its
// first argument as the program does, takes the write lock ("exclusive": no one
// may read either; "reserved": others may still read) or only reads in a
// transaction ("shared": others may read, and take the write lock, but no one
// may commit a write), says "held", and lets go (commits) when it reads a line
// or its input closes.
#include "cmnDbExecute.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QByteArray mode = argc < 3 ? QByteArray("exclusive") : QByteArray(argv[2]);
    try {
        QSqlDatabase db = cmnDbExecute::OpenDatabase(QStringLiteral("holder"), QString::fromLocal8Bit(argv[1]));
        QSqlQuery q(db);
        const bool held = mode == "shared"
                              ? q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
                                    && q.next()
                              : q.exec(mode == "reserved" ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN EXCLUSIVE"));
        if (!held) {
            std::puts("refused");
            return 1;
        }
        q.finish();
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
