#pragma once
// What ApptBench and ProgramBench share beside BareCommands.h: rows written by
// prepared inserts, the generated database's dates, sides run in turns, the
// figures printed with their rows, load and limit.
#include "BareCommands.h"
#include "JetSqlFunctions.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// As in a busy shop: ten years of history up to today, and the next four weeks
// booked. Today is the real date, so that the program opens the database as it
// would on the day.
inline const QDate Today = QDate::currentDate();

inline void execSql(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(std::string(sql) + ": " + msg);
    }
}

inline std::string dayText(const QDate& d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", d.year(), d.month(), d.day());
    return buf;
}

inline std::string timeText(int minutes)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "1899-12-30 %02d:%02d:00", minutes / 60, minutes % 60);
    return buf;
}

// A prepared insert run row after row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : m_db(db) { Check(db, sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), sql); }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert& text(int i, const std::string& v)
    {
        sqlite3_bind_text(m_stmt, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& whole(int i, sqlite3_int64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Insert& real(int i, double v)
    {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    Insert& null(int i)
    {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    sqlite3_int64 run()
    {
        Check(m_db, sqlite3_step(m_stmt), "insert");
        sqlite3_reset(m_stmt);
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The machine's load over the last minute, as /proc/loadavg gives it; -1 when
// it cannot be read.
inline double LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = f.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

// One figure: our side's median, the bare side's, the rows one run reads or
// shows, and the most our side may take as a multiple of the bare side; or,
// with aimMs set, the most it may take in milliseconds, whatever the bare side.
struct Row {
    const char* name;
    double app;
    double bare;
    long rows;
    double limit;
    double aimMs = 0;
    double load = LoadAverage();  // when the figure was taken
};

// Runs both sides reps times in turns, the order changing every turn, so that
// neither always finds the caches as the other left them; the medians. An
// untimed step before each turn (a save between openings) runs ahead of both
// sides, and one after ours (closing what it opened) before the other side.
inline void AlternateAfter(int reps, const std::function<void()>& before, const std::function<void()>& ours,
                           const std::function<void()>& bare, std::vector<double>& a, std::vector<double>& b,
                           const std::function<void()>& afterOurs = {})
{
    for (int i = 0; i < reps; ++i) {
        if (before)
            before();
        if (i % 2) {
            a.push_back(TimeMs(ours));
            if (afterOurs)
                afterOurs();
            b.push_back(TimeMs(bare));
        } else {
            b.push_back(TimeMs(bare));
            a.push_back(TimeMs(ours));
            if (afterOurs)
                afterOurs();
        }
    }
}

inline void Alternate(int reps, const std::function<void()>& ours, const std::function<void()>& bare,
                      std::vector<double>& a, std::vector<double>& b, const std::function<void()>& afterOurs = {})
{
    AlternateAfter(reps, {}, ours, bare, a, b, afterOurs);
}

inline bool PrintRows(const std::vector<Row>& results)
{
    std::printf("%-40s %7s %12s %15s %7s %9s %6s\n", "median of each (ms)", "rows", "Quorvel", "bare", "ratio",
                "limit", "load");
    bool ok = true;
    for (const Row& r : results) {
        const double ratio = r.bare > 0 ? r.app / r.bare : 0.0;
        const bool within = r.aimMs > 0 ? r.app <= r.aimMs : ratio <= r.limit;
        ok = ok && within;
        char limit[32];
        if (r.aimMs > 0)
            std::snprintf(limit, sizeof limit, "%.0f ms", r.aimMs);
        else
            std::snprintf(limit, sizeof limit, "%.1f", r.limit);
        std::printf("%-40s %7ld %12.3f %15.3f %7.2f %9s %6.2f%s\n", r.name, r.rows, r.app, r.bare, ratio, limit, r.load,
                    within ? "" : "  OVER");
    }
    return ok;
}

inline void CopyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

inline void RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + p.readAllStandardError().toStdString());
}

// A connection as the program opens its own (Qt's SQLite driver: no mutex,
// the data layer's page cache), with the program's SQL functions registered;
// the sqlite3 handle under it.
struct ProgramModeConnection {
    QString name;
    sqlite3* handle = nullptr;
    ProgramModeConnection(const QString& connection, const QString& path, bool readOnly) : name(connection)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw std::runtime_error("cannot open " + path.toStdString());
        zx::RegisterJetFunctions(db);
        handle = zx::SqliteHandle(db);
        // The page cache and key checks the data layer gives its connection.
        execSql(handle, "PRAGMA cache_size = -65536");
        execSql(handle, "PRAGMA foreign_keys = ON");
    }
    ~ProgramModeConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

}  // namespace bench
