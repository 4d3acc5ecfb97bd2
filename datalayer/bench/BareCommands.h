#pragma once
// What the benchmarks share: timing a step, the median of a run, and the
// catalogue's named commands run bare through the sqlite3 C API on the same
// connection (prepared once from the catalogue's own SQL text, values bound as
// the data layer binds them, every column of every row read).
#include "DataEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace bench {

inline double TimeMs(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The large generated database at path: made by ApptBench (built beside the
// program) when the file is not there yet.
inline void EnsureGeneratedDatabase(const QString& path)
{
    if (QFile::exists(path))
        return;
    const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ApptBench"));
    std::printf("Generating the database with ApptBench...\n");
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(generator, {QStringLiteral("--db"), path, QStringLiteral("--reps"), QStringLiteral("1")});
    if (!p.waitForFinished(-1) || !QFile::exists(path))
        throw std::runtime_error("cannot generate the database with " + generator.toStdString());
    std::printf("\n");
}

// The database a benchmark runs on: path, or one in tmp when path is empty,
// made by generate (by default EnsureGeneratedDatabase) when it is missing.
inline QString GeneratedDatabase(QString path, const QString& tmp,
                                 const std::function<void(const QString&)>& generate = {})
{
    if (path.isEmpty())
        path = QDir(tmp).filePath(QStringLiteral("Quorvel.db"));
    if (!generate)
        EnsureGeneratedDatabase(path);
    else if (!QFile::exists(path))
        generate(path);
    return path;
}

// A benchmark's arguments: --db FILE, --reps N and --step NAME, and any
// further options it adds.
struct Args {
    QString dbPath;
    int reps = 21;
    QString only;                  // one step alone (for a profiler)
    const char* stepFlag = "--step";  // null when the benchmark has no steps

    // A further option with a value: --flag TEXT, or --flag N (at least 1).
    void option(const char* flag, QString* to)
    {
        m_more.emplace_back(flag, [to](const QString& v) { *to = v; });
    }
    void option(const char* flag, int* to)
    {
        m_more.emplace_back(flag, [to](const QString& v) { *to = std::max(1, v.toInt()); });
    }

    // False (after printing the usage) on an argument not understood.
    bool read(const QStringList& args, const char* usage)
    {
        for (int i = 1; i < args.size(); ++i) {
            const auto more = std::find_if(m_more.begin(), m_more.end(),
                                           [&](const auto& m) { return args[i] == QLatin1String(m.first); });
            if (args[i] == QLatin1String("--db") && i + 1 < args.size())
                dbPath = args[++i];
            else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
                reps = std::max(1, args[++i].toInt());
            else if (stepFlag && args[i] == QLatin1String(stepFlag) && i + 1 < args.size())
                only = args[++i];
            else if (more != m_more.end() && i + 1 < args.size())
                more->second(args[++i]);
            else {
                std::fprintf(stderr, "usage: %s\n", usage);
                return false;
            }
        }
        return true;
    }
    bool wanted(const char* step) const { return only.isEmpty() || only == QLatin1String(step); }

private:
    std::vector<std::pair<const char*, std::function<void(const QString&)>>> m_more;
};

inline void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

class BareCommands {
public:
    explicit BareCommands(sqlite3* db) : m_db(db) {}
    ~BareCommands()
    {
        for (auto& [name, stmt] : m_stmts)
            sqlite3_finalize(stmt);
    }
    BareCommands(const BareCommands&) = delete;
    BareCommands& operator=(const BareCommands&) = delete;

    sqlite3_stmt* get(const QString& name)
    {
        for (auto& [n, s] : m_stmts)
            if (n == name)
                return s;
        const QByteArray sql = quorveldbsql::DataEnv::instance().commands().command(name).sql.toUtf8();
        sqlite3_stmt* s = nullptr;
        Check(m_db, sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr), sql.constData());
        m_stmts.emplace_back(name, s);
        return s;
    }

    // Binds texts and whole numbers in order.
    sqlite3_stmt* bind(const QString& name, std::initializer_list<std::variant<std::string, sqlite3_int64>> values)
    {
        sqlite3_stmt* s = get(name);
        int i = 1;
        for (const auto& v : values) {
            if (const auto* t = std::get_if<std::string>(&v))
                sqlite3_bind_text(s, i, t->c_str(), int(t->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, i, std::get<sqlite3_int64>(v));
            ++i;
        }
        return s;
    }

    // Steps through every row reading every column; returns the row count.
    // perRow, when given, sees each row too.
    long readAll(sqlite3_stmt* s, const std::function<void(sqlite3_stmt*)>& perRow = {})
    {
        long rows = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (perRow)
                perRow(s);
            const int n = sqlite3_column_count(s);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    m_sink += double(sqlite3_column_int64(s, i));
                    break;
                case SQLITE_FLOAT:
                    m_sink += sqlite3_column_double(s, i);
                    break;
                case SQLITE_TEXT:
                    sqlite3_column_text(s, i);
                    m_sink += sqlite3_column_bytes(s, i);
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        Check(m_db, rc, "step");
        sqlite3_reset(s);
        return rows;
    }

    // A named command with text values, every row read.
    long read(const QString& name, std::initializer_list<std::variant<std::string, sqlite3_int64>> values = {})
    {
        return readAll(bind(name, values));
    }

    long run(sqlite3_stmt* s)
    {
        Check(m_db, sqlite3_step(s), "step");
        sqlite3_reset(s);
        return sqlite3_changes(m_db);
    }

    double sink() const { return m_sink; }

private:
    sqlite3* m_db;
    std::vector<std::pair<QString, sqlite3_stmt*>> m_stmts;
    double m_sink = 0;
};

}  // namespace bench
