// Timings of the whole program on the large generated database (ApptBench's),
// each as the user waits for it, beside its bare reference:
// - the start a user meets: a new process until its main window is painted,
//   beside a new process that runs the statements one start ran on its
//   database bare (each text prepared once, the pets' birthdays worked out in
//   C++) and paints a plain Qt main window;
// - the Services and Products lists beside their rows read bare and sorted in
//   C++ by keys made once (as the program sorts them, in C++);
// - the alerts screen (opening, and reloading after a change of filter) beside
//   its list's rows read bare, the dates as stored, written by plain code;
// - the customers screen opened from the main window's menu, with nothing
//   written between openings, with a booking saved at this desk and with a
//   customer changed by another program between them, beside the least work
//   that shows its rows with plain Qt and SQLite, and its first opening and
//   its medians against fixed aims;
// - the booking dialog opened by New on a calendar slot (also with a booking
//   saved, or another program's change, between openings), and its customers'
//   list dropped down, each until painted, against fixed aims;
// A screen's first opening after the start is the first thing its process
// times: in a full run, the customers screen and the booking dialog each run
// in a process of their own.
// - the automatic backup beside the sqlite3 tool's .backup and zip -6.
//
//   ProgramBench [--db FILE] [--reps N] [--only TEXT]
//
// --only runs the timings whose names hold TEXT ("start", "Customers", ...); a
// TEXT that no timing's name holds is refused. Without an existing FILE,
// ApptBench (built beside this program) generates the database first.
#include "AppDbSql.h"
#include "BareCommands.h"
#include "BenchSupport.h"
#include "Painted.h"
#include "PlainGrid.h"
#include "AutoBackup.h"
#include "Clock.h"
#include "DataEnv.h"
#include "DbSnapshot.h"
#include "cmnDbExecute.h"
#include "JetSqlFunctions.h"
#include "TextOrder.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RecordList.h"
#include "RegistrySettings.h"
#include "ReportRenderer.h"
#include "ShellServices.h"
#include "Screens.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "ZXError.h"
#include "basMain.h"
#include "FlexGrid.h"
#include "frmAlerts.h"
#include "frmAppt.h"
#include "frmCalendar.h"
#include "frmMasterChildren.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTableView>
#include <QHeaderView>
#include <QAbstractTableModel>
#include <QProcess>
#include <QRegularExpression>
#include <QLocale>
#include <QSqlDatabase>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::Today;
using bench::execSql;
using bench::dayText;
using bench::Insert;
using bench::Row;
using bench::Alternate;
using bench::AlternateAfter;
using bench::CopyFile;
using bench::RunTool;
using bench::ProgramModeConnection;
using Bare = bench::BareCommands;
using bench::Median;
using bench::TimeMs;

// A database folder as the program finds it at start: the database, a
// compaction copy of today (so that no compaction runs; a whole database, as a
// part-written one is removed at start), the folder recorded as the machine's
// database location.
QString StartupFolder(const QString& root, const QString& name, const QString& database, const QString& blank)
{
    const QString folder = QDir(root).filePath(name);
    QDir().mkpath(folder);
    CopyFile(database, QDir(folder).filePath(QStringLiteral("Quorvel.db")));
    CopyFile(blank, QDir(folder).filePath(basMain::CompactCopyName(QDateTime::currentDateTime())));
    const QString located = folder + QLatin1Char('/');
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
    reg.SetValue(QStringLiteral("Database Location"), located, RegistrySettings::TextValue);
    return located;
}

// The program's end after a start: the main window and everything shown go.
void EndProgram(frmMain* main)
{
    delete main;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible())
            w->close();
    shell::ResetServices();
    basMain::ResetSession();
    ReleaseSingleInstance(basMain::InstanceName);
    // The process's end closes the data layer's connection and frees its page
    // cache: done here, untimed, so that the next start opens its database as a
    // new process does, with no earlier start's connection to close first.
    quorveldbsql::DataEnv::instance().database().close();
}

// The program started on the database its folder records, every question
// answered No (nothing cancelled or completed by one), the screens it opened
// closed: the main window, for timing a screen opened in it.
frmMain* StartForScreens()
{
    auto prompter = std::make_shared<zx::ScriptedPrompter>();
    prompter->defaultAnswer = zx::mb::No;
    zx::SetPrompter(prompter);
    basMain::ResetSession();
    frmMain* main = nullptr;
    try {
        main = basMain::Main({QCoreApplication::applicationDirPath()});
    } catch (const zx::ProgramExited&) {
        throw std::runtime_error("the program ended at its start");
    }
    basMain::CloseAllScreens();
    QApplication::processEvents();
    return main;
}

// Where one database's starts run: each start in a folder of its own.
struct StartSite {
    QString root, name, database, blank;
    int runs = 0;
    QString folder;  // the last start's, ending in '/'
    QString file() const { return folder + QStringLiteral("Quorvel.db"); }
};

// One start-up of the program, from Main to the main window shown and painted,
// and its end.
// Every start has a new folder with a fresh copy of the database (untimed), so
// that it finds the past bookings and the due series the first one found and
// opens its database anew, as a new process does: the data layer keeps its
// connection to a path for the life of the process, so a copy put in under the
// last start's path would be read and written through the connection to the
// file it replaced.
double TimeStartup(StartSite& site, const std::function<void(basMain::StartupStep)>& watch = {})
{
    if (!site.folder.isEmpty())
        QDir(site.folder).removeRecursively();
    site.folder = StartupFolder(site.root, site.name + QString::number(++site.runs), site.database, site.blank);
    const QString& folder = site.folder;
    basMain::ResetSession();
    frmMain* main = nullptr;
    if (watch)
        basMain::SetStartupProbe(watch);
    static const bool steps = qEnvironmentVariableIsSet("APPTBENCH_STEPS");
    auto last = Clock::now();
    int lastStep = -1;
    if (steps)
        basMain::SetStartupProbe([&](basMain::StartupStep step) {
            if (watch)
                watch(step);
            const auto now = Clock::now();
            std::fprintf(stderr, "  step %d: %.2f ms\n", lastStep, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            lastStep = int(step);
        });
    // Until the main window is painted, as the user sees the start end.
    bench::PaintCounter painter;
    const double ms = TimeMs([&] {
        main = basMain::Main({QCoreApplication::applicationDirPath()});
        if (main)
            painter.painted(main);
    });
    if (steps) {
        std::fprintf(stderr, "  step %d: %.2f ms (%s)\n", lastStep,
                     std::chrono::duration<double, std::milli>(Clock::now() - last).count(), qPrintable(folder));
    }
    if (watch || steps)
        basMain::SetStartupProbe({});
    if (watch)
        watch(basMain::StartupStep(-1));  // the start is over
    EndProgram(main);
    return ms;
}

// One statement a start ran: its text as prepared (with its "?" or ":name"
// marks) and the values it ran with, read back from its text with the values
// written in; when they cannot be read back, that whole text with no values.
struct StartStatement {
    std::string sql;
    struct Value {
        std::string mark;  // ":name"; empty for "?"
        int type = SQLITE_NULL;
        sqlite3_int64 whole = 0;
        double real = 0;
        std::string bytes;
    };
    std::vector<Value> values;
};

// The values of sql's marks ("?" or ":name"), read from expanded (sql with
// each mark replaced by its value as SQLite writes it: NULL, a number, a quoted
// text or a blob x'..'); false when expanded does not follow sql so.
bool ValuesOfExpanded(const std::string& sql, const std::string& expanded, std::vector<StartStatement::Value>& values)
{
    size_t i = 0, j = 0;
    const auto quoted = [](const std::string& t, size_t at, size_t& end) {  // at a quote: end after its close
        const char q = t[at];
        for (size_t k = at + 1; k < t.size(); ++k)
            if (t[k] == q) {
                if (k + 1 < t.size() && t[k + 1] == q) {
                    ++k;
                    continue;
                }
                end = k + 1;
                return true;
            }
        return false;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            size_t end = 0;
            if (!quoted(sql, i, end) || expanded.compare(j, end - i, sql, i, end - i) != 0)
                return false;
            j += end - i;
            i = end;
        } else if (c == '?' || (c == ':' && i + 1 < sql.size()
                                && (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_'))) {
            StartStatement::Value v;
            ++i;
            if (c == '?' && i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i])))
                return false;  // numbered marks are not read back
            if (c == ':') {
                const size_t from = i - 1;
                while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
                    ++i;
                v.mark = sql.substr(from, i - from);
            }
            if (expanded.compare(j, 4, "NULL") == 0) {
                j += 4;
            } else if (j < expanded.size() && expanded[j] == '\'') {
                size_t end = 0;
                if (!quoted(expanded, j, end))
                    return false;
                v.type = SQLITE_TEXT;
                for (size_t k = j + 1; k + 1 < end; ++k) {
                    v.bytes += expanded[k];
                    if (expanded[k] == '\'')
                        ++k;
                }
                j = end;
            } else if (expanded.compare(j, 2, "x'") == 0) {
                return false;  // a blob: none at the start
            } else {
                size_t end = j;
                bool real = false;
                while (end < expanded.size()
                       && (std::isdigit(static_cast<unsigned char>(expanded[end])) || std::strchr("+-.eE", expanded[end]))) {
                    real = real || std::strchr(".eE", expanded[end]);
                    ++end;
                }
                if (end == j)
                    return false;
                const std::string number = expanded.substr(j, end - j);
                if (real) {
                    v.type = SQLITE_FLOAT;
                    v.real = std::strtod(number.c_str(), nullptr);
                } else {
                    v.type = SQLITE_INTEGER;
                    v.whole = std::strtoll(number.c_str(), nullptr, 10);
                }
                j = end;
            }
            values.push_back(std::move(v));
        } else {
            if (j >= expanded.size() || expanded[j] != c)
                return false;
            ++i;
            ++j;
        }
    }
    return j == expanded.size();
}

// The statements one start runs on its database, with their values, in order,
// from the database opened to the main window painted: one start's, untimed,
// for the reference to run bare.
std::vector<StartStatement> StatementsOfStart(StartSite& site)
{
    struct Capture {
        std::vector<StartStatement> sql;
        sqlite3* db = nullptr;
    } capture;
    const auto trace = [](unsigned, void* ctx, void* p, void*) -> int {
        auto* c = static_cast<Capture*>(ctx);
        auto* st = static_cast<sqlite3_stmt*>(p);
        char* sql = sqlite3_expanded_sql(st);
        if (sql && std::strncmp(sql, "--", 2) != 0) {  // not a trigger's own statement
            StartStatement one;
            one.sql = sqlite3_sql(st);
            bool read = ValuesOfExpanded(one.sql, sql, one.values);
            int unnamed = 0;
            for (const StartStatement::Value& v : one.values)
                if (v.mark.empty())
                    ++unnamed;
                else
                    read = read && sqlite3_bind_parameter_index(st, v.mark.c_str()) > 0;
            if (!read || (unnamed > 0 && unnamed != int(one.values.size()))
                || (unnamed > 0 && unnamed != sqlite3_bind_parameter_count(st))) {
                one.sql = sql;
                one.values.clear();
            }
            c->sql.push_back(std::move(one));
        }
        sqlite3_free(sql);
        return 0;
    };
    TimeStartup(site, [&](basMain::StartupStep step) {
        if (step == basMain::StartupStep::OpenDefinitions && !capture.db) {
            capture.db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
            sqlite3_trace_v2(capture.db, SQLITE_TRACE_STMT, trace, &capture);
        } else if (int(step) == -1 && capture.db) {
            sqlite3_trace_v2(capture.db, 0, nullptr, nullptr);
            capture.db = nullptr;
        }
    });
    if (capture.sql.empty())
        throw std::runtime_error("the start ran nothing on its database");
    return capture.sql;
}

// The pets' birthdays of this year and the next, worked out in C++ from the
// pets read bare, and written into PetBDaysTemp: the start's birthday table
// without the program's SQL functions.
void BarePetBirthdays(sqlite3* db, const QDate& today)
{
    sqlite3_stmt* pets = nullptr;
    sqlite3_stmt* put = nullptr;
    bench::Check(db, sqlite3_prepare_v2(db, "SELECT petId, petCustId, petName, petDOB FROM Pet WHERE petDOB IS NOT NULL "
                                            "AND petDOBApprox = 0 AND petDeceased = 0", -1, &pets, nullptr), "pets");
    bench::Check(db, sqlite3_prepare_v2(db, "INSERT INTO PetBDaysTemp (petId, petCustId, petName, petDOB, BDay, BMonth, "
                                            "BMonthLong, BYear, PetAgeAtBD, BDThisYear, BDNextYear) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &put, nullptr), "birthdays");
    const QLocale locale;
    const auto inYear = [](const QDate& born, int year) {
        return QDate(year, born.month(), std::min(born.day(), QDate(year, born.month(), 1).daysInMonth()));
    };
    while (sqlite3_step(pets) == SQLITE_ROW) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(pets, 3));
        if (!t || std::strlen(t) < 10)
            continue;
        const QDate born(std::atoi(t), std::atoi(t + 5), std::atoi(t + 8));
        if (!born.isValid())
            continue;
        const int months = (today.year() - born.year()) * 12 + today.month() - born.month();
        const double age = std::nearbyint(months / 12.0);  // half to even, as the default rounding mode does
        for (int c = 1; c <= 4; ++c)
            sqlite3_bind_value(put, c, sqlite3_column_value(pets, c - 1));
        sqlite3_bind_int(put, 5, born.day());
        const std::string shortName = locale.monthName(born.month(), QLocale::ShortFormat).toStdString();
        const std::string longName = locale.monthName(born.month(), QLocale::LongFormat).toStdString();
        sqlite3_bind_text(put, 6, shortName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 7, longName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 8, born.year());
        sqlite3_bind_int(put, 9, int(age));
        sqlite3_bind_text(put, 10, dayText(inYear(born, today.year())).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 11, dayText(inYear(born, today.year() + 1)).c_str(), -1, SQLITE_TRANSIENT);
        bench::Check(db, sqlite3_step(put), "birthday");
        sqlite3_reset(put);
    }
    sqlite3_finalize(pets);
    sqlite3_finalize(put);
}

// A plain main window as the program's looks: a menu bar of its menus, a tool
// bar, a document area and a status bar, shown and painted.
class PlainMainWindow : public QMainWindow {
public:
    PlainMainWindow()
    {
        const char* const menus[] = {"File", "Edit", "View", "Tools", "Window", "Help"};
        for (const char* m : menus) {
            QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m));
            for (int i = 0; i < 12; ++i)
                menu->addAction(QStringLiteral("%1 %2").arg(QLatin1String(m)).arg(i + 1));
        }
        QToolBar* tools = addToolBar(QStringLiteral("Tools"));
        for (int i = 0; i < 16; ++i)
            tools->addAction(style()->standardIcon(QStyle::StandardPixmap(QStyle::SP_FileIcon + i % 20)),
                             QStringLiteral("Tool %1").arg(i + 1));
        setCentralWidget(new QMdiArea);
        statusBar()->showMessage(QStringLiteral("Ready"));
        resize(1024, 768);
    }
};

// Runs each statement to its end, reading every column of every row; each
// text prepared once and run again with its next values bound, as the
// program's named commands are.
void RunStatements(sqlite3* db, const std::vector<StartStatement>& statements)
{
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
    for (const StartStatement& one : statements) {
        const std::string& sql = one.sql;
        if (sql.rfind("INSERT INTO PetBDaysTemp", 0) == 0) {
            BarePetBirthdays(db, QDate::currentDate());
            continue;
        }
        sqlite3_stmt*& st = prepared[sql];
        if (!st)
            bench::Check(db, sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr), sql.c_str());
        for (size_t i = 0; i < one.values.size(); ++i) {
            const StartStatement::Value& v = one.values[i];
            const int at = v.mark.empty() ? int(i) + 1 : sqlite3_bind_parameter_index(st, v.mark.c_str());
            if (v.type == SQLITE_INTEGER)
                sqlite3_bind_int64(st, at, v.whole);
            else if (v.type == SQLITE_FLOAT)
                sqlite3_bind_double(st, at, v.real);
            else if (v.type == SQLITE_TEXT)
                sqlite3_bind_text(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(st, at);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    (void)sqlite3_column_text(st, c);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            for (auto& [text, statement] : prepared)
                sqlite3_finalize(statement);
            throw std::runtime_error("bare: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
        }
    }
    for (auto& [text, statement] : prepared)
        sqlite3_finalize(statement);
}

// Opening a list screen of many rows, timed from the menu's LoadForm to the
// filled list shown, beside the bare read of the same rows sorted in C++.
struct ListScreen {
    const char* name;
    int formId;
    const char* table;
    const char* read;  // its rows, unordered
};

// The list screens' reference sort, the one place it lives: each text's sort
// key made once (its case folding), then the entries ordered by key and id.
struct BareListEntry {
    QString text;
    sqlite3_int64 id;
};

// Sorted by the desk's sort keys, made once per entry, then by key.
void SortBareList(std::vector<BareListEntry>& entries)
{
    const QCollator& collator = zx::DeskCollator();
    std::vector<std::pair<QCollatorSortKey, size_t>> keyed;
    keyed.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keyed.emplace_back(collator.sortKey(entries[i].text), i);
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : entries[a.second].id < entries[b.second].id;
    });
    std::vector<BareListEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(entries[k.second]));
    entries.swap(sorted);
}

// Alerts of every type in the database's own type and method pairs, most of
// them awaiting action, the rest completed, over the last year.
void AddAlerts(const QString& database, int rows)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open(database.toUtf8().constData(), &db), "open");
    std::vector<std::pair<int, int>> kinds;
    {
        sqlite3_stmt* s = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT attId, attMethodId FROM AlertTypes", -1, &s, nullptr), "types");
        while (sqlite3_step(s) == SQLITE_ROW)
            kinds.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int(s, 1));
        sqlite3_finalize(s);
    }
    if (kinds.empty())
        throw std::runtime_error("the database has no alert types");
    // Only what the database lacks of rows: a database given that holds them
    // already lists rows as its label says.
    {
        sqlite3_stmt* s = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT count(*) FROM Alert", -1, &s, nullptr), "alerts");
        sqlite3_step(s);
        rows -= int(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    execSql(db, "BEGIN");
    std::mt19937 rng(53);
    Insert alert(db, "INSERT INTO Alert (altTypeSid, altMethodSid, altDateRaised, altNbrItems, altStartDate, "
                     "altEndDate, altStatusSid) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        const auto& [type, method] = kinds[rng() % kinds.size()];
        const QDate raised = Today.addDays(-int(rng() % 365));
        // Awaiting or completed: the start-up removes old cancelled alerts.
        const int status = rng() % 10 < 6 ? 1 : 2;
        alert.whole(1, type).whole(2, method).text(3, dayText(raised)).whole(4, 1 + int(rng() % 40));
        alert.text(5, dayText(raised)).text(6, dayText(raised.addDays(int(rng() % 3) * 7))).whole(7, status).run();
    }
    execSql(db, "COMMIT");
    sqlite3_close(db);
}

// A date or time pattern of QLocale's (d dd ddd dddd, M MM MMM MMMM, yy yyyy,
// h hh (1 to 12 beside AP), H HH, m mm, s ss, z zzz, AP ap A a, text in quotes) read once into its
// fields, the locale's names with it; each value then written field by field
// from its numbers, as the plainest code writes it.
class PlainFormat {
public:
    PlainFormat(const QString& pattern, const QLocale& locale)
    {
        for (int m = 1; m <= 12; ++m) {
            m_months[0][m - 1] = locale.monthName(m, QLocale::ShortFormat);
            m_months[1][m - 1] = locale.monthName(m, QLocale::LongFormat);
        }
        for (int d = 1; d <= 7; ++d) {
            m_days[0][d - 1] = locale.dayName(d, QLocale::ShortFormat);
            m_days[1][d - 1] = locale.dayName(d, QLocale::LongFormat);
        }
        m_am = locale.amText();
        m_pm = locale.pmText();
        for (qsizetype i = 0; i < pattern.size();) {
            const QChar c = pattern[i];
            if (c == QLatin1Char('\'')) {
                QString text;
                qsizetype j = i + 1;
                for (; j < pattern.size(); ++j) {
                    if (pattern[j] == QLatin1Char('\'')) {
                        if (j + 1 < pattern.size() && pattern[j + 1] == QLatin1Char('\'')) {
                            text += QLatin1Char('\'');
                            ++j;
                            continue;
                        }
                        break;
                    }
                    text += pattern[j];
                }
                if (j == i + 1)
                    text = QStringLiteral("'");
                literal(text);
                i = j + 1;
                continue;
            }
            qsizetype n = 1;
            while (i + n < pattern.size() && pattern[i + n] == c)
                ++n;
            const char k = c.toLatin1();
            if ((k == 'A' || k == 'a') ) {
                const bool upper = k == 'A';
                const bool pair = i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char(upper ? 'P' : 'p');
                m_fields.push_back({upper ? AmPmUpper : AmPmLower, 0, {}});
                i += pair ? 2 : 1;
                continue;
            }
            Kind kind = Text;
            switch (k) {
            case 'd': kind = n == 1 ? Day : n == 2 ? Day2 : n == 3 ? DayName : DayLong; break;
            case 'M': kind = n == 1 ? Month : n == 2 ? Month2 : n == 3 ? MonthName : MonthLong; break;
            case 'y': kind = n >= 4 ? Year4 : Year2; break;
            case 'h': kind = n == 1 ? Hour12 : Hour12_2; break;
            case 'H': kind = n == 1 ? Hour : Hour2; break;
            case 'm': kind = n == 1 ? Minute : Minute2; break;
            case 's': kind = n == 1 ? Second : Second2; break;
            case 'z': kind = Millis; break;
            default: break;
            }
            if (kind == Text)
                literal(pattern.mid(i, n));
            else
                m_fields.push_back({kind, 0, {}});
            i += n;
        }
        for (const Field& f : m_fields)
            m_twelve = m_twelve || f.kind == AmPmUpper || f.kind == AmPmLower;
    }

    // Writes the date and time given by their numbers onto out.
    void append(QString& out, int y, int mo, int d, int h, int mi, int s) const
    {
        for (const Field& f : m_fields) {
            switch (f.kind) {
            case Text: out += f.text; break;
            case Day: number(out, d, 1); break;
            case Day2: number(out, d, 2); break;
            case DayName: out += m_days[0][QDate(y, mo, d).dayOfWeek() - 1]; break;
            case DayLong: out += m_days[1][QDate(y, mo, d).dayOfWeek() - 1]; break;
            case Month: number(out, mo, 1); break;
            case Month2: number(out, mo, 2); break;
            case MonthName: out += m_months[0][mo - 1]; break;
            case MonthLong: out += m_months[1][mo - 1]; break;
            case Year2: number(out, y % 100, 2); break;
            case Year4: number(out, y, 4); break;
            case Hour12: number(out, m_twelve ? (h + 11) % 12 + 1 : h, 1); break;
            case Hour12_2: number(out, m_twelve ? (h + 11) % 12 + 1 : h, 2); break;
            case Hour: number(out, h, 1); break;
            case Hour2: number(out, h, 2); break;
            case Minute: number(out, mi, 1); break;
            case Minute2: number(out, mi, 2); break;
            case Second: number(out, s, 1); break;
            case Second2: number(out, s, 2); break;
            case Millis: out += QLatin1Char('0'); break;
            case AmPmUpper: out += (h < 12 ? m_am : m_pm).toUpper(); break;
            case AmPmLower: out += (h < 12 ? m_am : m_pm).toLower(); break;
            }
        }
    }

private:
    enum Kind { Text, Day, Day2, DayName, DayLong, Month, Month2, MonthName, MonthLong, Year2, Year4, Hour12, Hour12_2,
                Hour, Hour2, Minute, Minute2, Second, Second2, Millis, AmPmUpper, AmPmLower };
    struct Field {
        Kind kind;
        int unused;
        QString text;
    };
    void literal(const QString& text)
    {
        if (!m_fields.empty() && m_fields.back().kind == Text)
            m_fields.back().text += text;
        else
            m_fields.push_back({Text, 0, text});
    }
    static void number(QString& out, int v, int width)
    {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0);
        for (int i = n; i < width; ++i)
            out += QLatin1Char('0');
        while (n > 0)
            out += QLatin1Char(digits[--n]);
    }

    std::vector<Field> m_fields;
    QString m_months[2][12], m_days[2][7], m_am, m_pm;
    bool m_twelve = false;
};

// The alerts list's reference: its rows read bare, the dates as stored, then
// formatted as the list shows them (the raised date as a short date, the window
// "start - end" in general dates, the end alone when both read the same) by
// plain code (PlainFormat) from the locale's patterns read once.
class BareAlerts {
public:
    explicit BareAlerts(sqlite3* db)
    {
        bench::Check(db, sqlite3_prepare_v2(db,
            "SELECT Alert.altId, altDateRaised, Alert.altTypeSid, altMethodSid, AlertTypes.attDescr, '' AS ContactPic, "
            "Alert.altNbrItems, Alert.altStartDate, Alert.altEndDate, altStatusSid, svlValue AS StatusName, "
            "attDefaultAction FROM Alert, AlertTypes, SystemValues "
            "WHERE Alert.altTypeSid = AlertTypes.attId AND altMethodSid = attMethodId AND altStatusSid = svlId "
            "AND svlTypeId = 9 AND altTypeSid BETWEEN 0 AND 99 AND altStatusSid BETWEEN 0 AND 9 "
            "AND altMethodSid BETWEEN 0 AND 9 ORDER BY svlValue COLLATE DESK, attDescr COLLATE DESK, altStartDate DESC",
            -1, &m_stmt, nullptr), "alerts");
    }
    ~BareAlerts() { sqlite3_finalize(m_stmt); }

    // Every row read and its three dates formatted; the rows.
    long read()
    {
        m_rows.clear();
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            const QString start = general(m_stmt, 7), end = general(m_stmt, 8);
            m_rows.push_back({sqlite3_column_int64(m_stmt, 0), date(m_stmt, 1),
                              start != end ? start + QStringLiteral(" - ") + end : end, text(m_stmt, 4),
                              text(m_stmt, 10), {}});
            Shown& row = m_rows.back();
            for (int c : {2, 3, 6, 9, 11})
                row.numbers.push_back(sqlite3_column_int64(m_stmt, c));
        }
        sqlite3_reset(m_stmt);
        return long(m_rows.size());
    }

private:
    static QString text(sqlite3_stmt* s, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    }
    // A stored date's numbers; false for no date.
    static bool stored(sqlite3_stmt* s, int column, int (&v)[6])
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        if (!t || std::strlen(t) < 19)
            return false;
        for (int i = 0, at = 0; i < 6; ++i, at += i == 1 ? 5 : 3)
            v[i] = std::atoi(t + at);
        return true;
    }
    QString date(sqlite3_stmt* s, int column) const
    {
        int v[6];
        QString out;
        if (stored(s, column, v))
            m_dateFormat.append(out, v[0], v[1], v[2], 0, 0, 0);
        return out;
    }
    QString general(sqlite3_stmt* s, int column) const
    {
        int v[6];
        QString out;
        if (!stored(s, column, v))
            return out;
        m_dateFormat.append(out, v[0], v[1], v[2], 0, 0, 0);
        if (v[3] != 0 || v[4] != 0 || v[5] != 0) {
            out += QLatin1Char(' ');
            m_timeFormat.append(out, v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        return out;
    }

    struct Shown {
        sqlite3_int64 id;
        QString raised, range, type, status;
        std::vector<sqlite3_int64> numbers;
    };
    static QString shortDate(const QLocale& locale)
    {
        QString pattern = locale.dateFormat(QLocale::ShortFormat);
        if (!pattern.contains(QLatin1String("yyyy")))
            pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return pattern;
    }
    static QString longTime(const QLocale& locale)
    {
        return locale.timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*t+"))).trimmed();
    }
    sqlite3_stmt* m_stmt = nullptr;
    QLocale m_locale;
    PlainFormat m_dateFormat{shortDate(m_locale), m_locale}, m_timeFormat{longTime(m_locale), m_locale};
    std::vector<Shown> m_rows;
};

// The opening of the customers screen is judged by its aim in ms, its ratio
// to the plain grid only shown: the screen is built from its definitions, its
// other grids and fields filled and its list handed to a grid of its own,
// where the plain grid only paints the rows it holds.
constexpr double CustomersAimMs = 100;

// A booking saved at this desk: an appointment written through the program's
// own connection, as the booking dialog's save writes one (no customer
// changes).
struct BookingSaver {
    qint64 pet = 0, groomer = 0;
    int saved = 0;
    explicit BookingSaver(sqlite3* db)
    {
        sqlite3_stmt* s = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT min(petId), (SELECT min(empId) FROM Employee WHERE "
                                                "empIsGroomer = -1) FROM Pet", -1, &s, nullptr), "booking");
        if (sqlite3_step(s) == SQLITE_ROW) {
            pet = sqlite3_column_int64(s, 0);
            groomer = sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
    }
    void operator()()
    {
        const QString day = QString::fromStdString(dayText(Today.addDays(1 + saved++ % 300)));
        quorveldbsql::DataEnv::instance().commands().ExecuteSqlAction(
            QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                           "aptStatusSid, aptDateAdded, aptUserAdded) VALUES (?, ?, '1899-12-30 10:00:00', "
                           "'1899-12-30 01:00:00', ?, 1, ?, 1)"),
            {pet, day, groomer, day});
    }
};

// Another program renames a customer (its first name, back and forth).
void RenameACustomer(sqlite3* other)
{
    execSql(other, "UPDATE Customer SET cstFName = CASE WHEN cstFName = '\u00c5sa' THEN 'Asa' ELSE '\u00c5sa' END "
                   "WHERE cstId = (SELECT min(cstId) FROM Customer WHERE cstIsInactive = 0)");
}

// Every timing's name, as --only picks them.
const char* const Timings[] = {
    "start-up to the main window (new process)",
    "opening Services (50,000 rows)",
    "opening Products (50,000 rows)",
    "opening Alerts (10,000 alerts)",
    "reloading Alerts (10,000 alerts)",
    "opening Customers from the menu",
    "booking dialog from a calendar slot",
    "customers' list dropped down",
    "automatic backup",
};

void AddListRows(const QString& database, int rows)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open(database.toUtf8().constData(), &db), "open");
    execSql(db, "BEGIN");
    std::mt19937 rng(99);
    static const char* const words[] = {"Bath", "clip", "Nails", "ears", "Teeth", "brush", "De-shed", "flea",
                                        "Style", "trim", "Paw", "coat"};
    Insert service(db, "INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate) VALUES (?, 1, ?)");
    Insert product(db, "INSERT INTO Product (prdDescr, prdRetail, prdCost, prdOnHand) VALUES (?, ?, 1, 5)");
    for (int i = 0; i < rows; ++i) {
        const std::string text = std::string(words[rng() % 12]) + " " + words[rng() % 12] + " " + std::to_string(rng() % 100000);
        service.text(1, text).real(2, 5 + int(rng() % 90)).run();
        product.text(1, text).real(2, 2 + int(rng() % 90)).run();
    }
    execSql(db, "COMMIT");
    sqlite3_close(db);
}


// The statements of a start written to a file for the bare start's process,
// and read back there.
void SaveStatements(const QString& path, const std::vector<StartStatement>& statements)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    QDataStream out(&f);
    out << quint32(statements.size());
    for (const StartStatement& s : statements) {
        out << QByteArray::fromStdString(s.sql) << quint32(s.values.size());
        for (const StartStatement::Value& v : s.values)
            out << QByteArray::fromStdString(v.mark) << qint32(v.type) << qint64(v.whole) << v.real
                << QByteArray::fromStdString(v.bytes);
    }
}

std::vector<StartStatement> LoadStatements(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QDataStream in(&f);
    quint32 n = 0;
    in >> n;
    std::vector<StartStatement> statements(n);
    for (StartStatement& s : statements) {
        QByteArray sql;
        quint32 values = 0;
        in >> sql >> values;
        s.sql = sql.toStdString();
        s.values.resize(values);
        for (StartStatement::Value& v : s.values) {
            QByteArray mark, bytes;
            qint32 type = 0;
            qint64 whole = 0;
            in >> mark >> type >> whole >> v.real >> bytes;
            v.mark = mark.toStdString();
            v.type = type;
            v.whole = whole;
            v.bytes = bytes.toStdString();
        }
    }
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("cannot read " + path.toStdString());
    return statements;
}

// Starts this program again with args (a start of the program or of its bare
// reference) and times it from the process started until it writes "painted";
// its end is untimed.
double TimeChildStart(const QStringList& args)
{
    QProcess child;
    QByteArray said;
    const auto t0 = Clock::now();
    child.start(QCoreApplication::applicationFilePath(), args);
    while (!said.contains("painted\n")) {
        if (!child.waitForReadyRead(120000))
            throw std::runtime_error("a start (" + args.join(QLatin1Char(' ')).toStdString()
                                     + ") never painted its window: " + child.readAllStandardError().toStdString());
        said += child.readAllStandardOutput();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("a start (" + args.join(QLatin1Char(' ')).toStdString()
                                 + ") failed: " + child.readAllStandardError().toStdString());
    return ms;
}

// The program's own start as its main() makes it, on the database its folder
// records, the no-show question answered Yes as a shop would; "painted" once
// its main window is.
int ChildProgramStart(int argc, char** argv)
{
    zx::Clock::KeepLocalZone();
    reports::KeepPrintBuffersAcrossPages();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    zx::ShowNormalPointerInDialogs();
    RegisterScreens();
    auto prompter = std::make_shared<zx::ScriptedPrompter>();
    prompter->defaultAnswer = zx::mb::Yes;
    zx::SetPrompter(prompter);
    zx::ThrowOnEndProgram();
    frmMain* main = nullptr;
    try {
        main = basMain::Main({QCoreApplication::applicationDirPath()});
    } catch (const zx::ProgramExited& e) {
        std::fprintf(stderr, "the program ended at its start (%d)\n", e.code);
        return 1;
    }
    if (!main)
        return 1;
    bench::PaintCounter painter;
    painter.painted(main);
    std::printf("painted\n");
    std::fflush(stdout);
    for (const auto& asked : prompter->asked)
        if (!asked.text.contains(QStringLiteral("No Show"))) {
            std::fprintf(stderr, "the start-up asked: %s\n", qPrintable(asked.text));
            return 1;
        }
    EndProgram(main);
    return 0;
}

// The bare start: the statements run on the copy, then a plain main window.
int ChildBareStart(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString copy = args.value(3);
    const std::vector<StartStatement> statements = LoadStatements(args.value(4));
    sqlite3* d = nullptr;
    bench::Check(d, sqlite3_open_v2(copy.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                 "open");
    execSql(d, "PRAGMA cache_size = -65536");
    execSql(d, "PRAGMA foreign_keys = ON");
    // The statements name today() and now(): plain local-time texts here.
    const auto stamp = [](sqlite3_context* c, const QString& text) {
        const QByteArray t = text.toUtf8();
        sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    sqlite3_create_function(d, "today", 0, SQLITE_UTF8, (void*)+stamp,
        [](sqlite3_context* c, int, sqlite3_value**) {
            reinterpret_cast<void (*)(sqlite3_context*, const QString&)>(sqlite3_user_data(c))(
                c, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        }, nullptr, nullptr);
    sqlite3_create_function(d, "now", 0, SQLITE_UTF8, (void*)+stamp,
        [](sqlite3_context* c, int, sqlite3_value**) {
            reinterpret_cast<void (*)(sqlite3_context*, const QString&)>(sqlite3_user_data(c))(
                c, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }, nullptr, nullptr);
    RunStatements(d, statements);
    PlainMainWindow window;
    window.show();
    bench::PaintCounter painter;
    painter.painted(&window);
    std::printf("painted\n");
    std::fflush(stdout);
    sqlite3_close(d);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A start timed as a new process: this program again, as the program or as
    // its bare reference.
    if (argc >= 3 && std::strcmp(argv[1], "--start-child") == 0) {
        try {
            if (std::strcmp(argv[2], "program") == 0)
                return ChildProgramStart(argc, argv);
            if (std::strcmp(argv[2], "bare") == 0 && argc >= 5)
                return ChildBareStart(argc, argv);
        } catch (const zx::ZXError& e) {
            std::fprintf(stderr, "%d %s (%s)\n", e.number(), qPrintable(e.description()), qPrintable(e.source()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        return 1;
    }
    QTemporaryDir tmp;
    // The program's settings go to a folder of the run's own.
    qputenv("QUORVEL_CONFIG_DIR", QDir(tmp.path()).filePath(QStringLiteral("config")).toUtf8());
    // And its single-instance lock: a Quorvel running on the desktop meanwhile
    // would otherwise turn every start away.
    const QString runtime = QDir(tmp.path()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QApplication qapp(argc, argv);
    RegisterScreens();
    bench::Args args;
    args.reps = 101;
    args.stepFlag = "--only";
    int heavyReps = 5;
    args.option("--heavy-reps", &heavyReps);
    if (!args.read(qapp.arguments(), "ProgramBench [--db FILE] [--heavy-reps N] [--only TEXT]"))
        return 2;
    const QString& only = args.only;
    if (!only.isEmpty()
        && std::none_of(std::begin(Timings), std::end(Timings),
                        [&](const char* name) { return QString::fromUtf8(name).contains(only, Qt::CaseInsensitive); })) {
        std::fprintf(stderr, "ProgramBench: no timing's name holds \"%s\"; the timings are:\n", qPrintable(only));
        for (const char* name : Timings)
            std::fprintf(stderr, "  %s\n", name);
        return 2;
    }

    try {
        const QString blank = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("blank.db"));
        const QString dbPath = bench::GeneratedDatabase(args.dbPath, tmp.path());
        std::vector<Row> results;
        // A screen's first opening after the start is timed first in a
        // process of its own: in a full run, earlier timings would have
        // loaded what it loads.
        const char* const ownProcess[] = {"opening Customers from the menu", "booking dialog from a calendar slot"};
        const auto inOwnProcess = [&](const char* name) {
            return std::any_of(std::begin(ownProcess), std::end(ownProcess),
                               [&](const char* n) { return std::strcmp(n, name) == 0; });
        };
        const auto wanted = [&](const char* name) {
            if (only.isEmpty())
                return !inOwnProcess(name);
            return QString::fromUtf8(name).contains(only, Qt::CaseInsensitive);
        };
        bool childrenOk = true;
        if (only.isEmpty()) {
            for (const char* name : ownProcess) {
                std::printf("%s, in a process of its own:\n", name);
                std::fflush(stdout);
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--db"), dbPath, QStringLiteral("--heavy-reps"), QString::number(heavyReps),
                             QStringLiteral("--only"), QString::fromUtf8(name)});
                if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
                    throw std::runtime_error(std::string(name) + ": its process did not end");
                childrenOk = childrenOk && child.exitCode() == 0;
                std::printf("\n");
            }
        }
        double snapshotTotal = 0, snapshotHold = 0, snapshotHoldMax = 0;
        int snapshotSteps = 0;

        // Start-up to the main window on the large database, a copy of its own in
        // a folder of its own, against its work done bare (see below).
        zx::ThrowOnEndProgram();
        if (wanted("start-up to the main window")) {
            auto prompter = std::make_shared<zx::ScriptedPrompter>();
            zx::SetPrompter(prompter);
            StartSite large{tmp.path(), QStringLiteral("large"), dbPath, blank};
            sqlite3* probe = nullptr;
            bench::Check(probe, sqlite3_open_v2(dbPath.toUtf8().constData(), &probe, SQLITE_OPEN_READONLY, nullptr), "open");
            auto countIn = [](sqlite3* d, const std::string& sql) {
                sqlite3_stmt* st = nullptr;
                bench::Check(d, sqlite3_prepare_v2(d, sql.c_str(), -1, &st, nullptr), sql.c_str());
                sqlite3_step(st);
                const long n = long(sqlite3_column_int64(st, 0));
                sqlite3_finalize(st);
                return n;
            };
            const std::string pastBooked = "SELECT count(*) FROM Appointment WHERE aptStatusSid = 1 AND aptDate < '"
                                           + dayText(Today) + "'";
            const long noShows = countIn(probe, pastBooked);
            const long before = countIn(probe, "SELECT count(*) FROM Appointment");
            sqlite3_close(probe);
            // The no-show question is answered Yes, as a shop would.
            prompter->defaultAnswer = zx::mb::Yes;
            const auto checkLargeStart = [&] {
                sqlite3* d = nullptr;
                bench::Check(d, sqlite3_open_v2(large.file().toUtf8().constData(), &d, SQLITE_OPEN_READONLY, nullptr), "open");
                const long left = countIn(d, pastBooked);
                const long made = countIn(d, "SELECT count(*) FROM Appointment") - before;
                sqlite3_close(d);
                if (noShows > 0 && left != 0) {
                    std::string asked;
                    for (const auto& a : prompter->asked)
                        asked += " [" + a.text.toStdString() + "]";
                    throw std::runtime_error("the start-up left " + std::to_string(left) + " of " + std::to_string(noShows)
                                             + " past bookings open; it asked" + asked);
                }
                return made;
            };
            // The reference does the large start's work bare, with nothing of the
            // program's start-up code: a new process on a fresh copy of the large
            // database (copied untimed), opened by the sqlite3 C API, that runs
            // every statement one large start runs on its database (the reads,
            // the no-shows, the due series' appointments, the alerts check) as
            // it ran, the pets' birthdays worked out in C++ (BarePetBirthdays)
            // in place of the program's SQL functions; then a plain main window
            // (PlainMainWindow) shown and painted. Each side is timed from the
            // new process started until it says its window is painted.
            const std::vector<StartStatement> startSql = StatementsOfStart(large);
            const QString statementsFile = QDir(tmp.path()).filePath(QStringLiteral("start-statements.bin"));
            SaveStatements(statementsFile, startSql);
            const QString bareCopy = QDir(tmp.path()).filePath(QStringLiteral("bare-start.db"));
            long bareCreated = 0;
            const long bareBefore = before;
            const auto bareStart = [&] {
                CopyFile(dbPath, bareCopy);
                const double ms = TimeChildStart({QStringLiteral("--start-child"), QStringLiteral("bare"), bareCopy,
                                                  statementsFile});
                sqlite3* d = nullptr;
                bench::Check(d, sqlite3_open_v2(bareCopy.toUtf8().constData(), &d, SQLITE_OPEN_READONLY, nullptr), "open");
                bareCreated = countIn(d, "SELECT count(*) FROM Appointment") - bareBefore;
                sqlite3_close(d);
                QFile::remove(bareCopy);
                return ms;
            };
            const auto programStart = [&] {
                if (!large.folder.isEmpty())
                    QDir(large.folder).removeRecursively();
                large.folder =
                    StartupFolder(large.root, large.name + QString::number(++large.runs), large.database, large.blank);
                return TimeChildStart({QStringLiteral("--start-child"), QStringLiteral("program")});
            };
            long created = 0;
            // One start of each untimed first: the program's and the libraries'
            // files are read from the disk once, as on a machine in use.
            programStart();
            bareStart();
            std::vector<double> a, b;
            for (int i = 0; i < heavyReps; ++i) {
                if (i % 2) {
                    a.push_back(programStart());
                    created = checkLargeStart();
                    b.push_back(bareStart());
                } else {
                    b.push_back(bareStart());
                    a.push_back(programStart());
                    created = checkLargeStart();
                }
            }
            if (created != bareCreated)
                throw std::runtime_error("the start-up created " + std::to_string(created) + " appointments, its bare "
                                         "reference " + std::to_string(bareCreated));
            zx::SetPrompter(nullptr);
            std::printf("Each start-up on the large database set %ld past bookings as no-shows, created %ld "
                        "appointments of due series and ran %zu statements on its database.\n",
                        noShows, created, startSql.size());
            results.push_back({"start-up to the main window (new process)", Median(a), Median(b), long(startSql.size()), 1.3});
        }

        // The list screens with 50,000 services and 50,000 products, on a copy of
        // their own, the program started once; each opening beside the bare
        // read of the list's rows on a connection of its own, sorted in C++ by
        // their text without case as the program sorts them.
        if (wanted("opening Services") || wanted("opening Products")) {
            constexpr int ListRows = 50'000;
            const QString lists = StartupFolder(tmp.path(), QStringLiteral("lists"), dbPath, blank);
            const QString listsDb = lists + QStringLiteral("Quorvel.db");
            AddListRows(listsDb, ListRows);
            auto prompter = std::make_shared<zx::ScriptedPrompter>();
            prompter->defaultAnswer = zx::mb::Yes;
            zx::SetPrompter(prompter);
            basMain::ResetSession();
            frmMain* main = nullptr;
            try {
                main = basMain::Main({QCoreApplication::applicationDirPath()});
            } catch (const zx::ProgramExited&) {
                std::string asked;
                for (const auto& a : prompter->asked)
                    asked += " [" + a.text.toStdString() + "]";
                throw std::runtime_error("the program ended at its start; it asked" + asked);
            }
            sqlite3* listDb = nullptr;
            // The reference reads through a connection of the program's own mode (no mutex).
            bench::Check(listDb, sqlite3_open_v2(listsDb.toUtf8().constData(), &listDb,
                                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
                         "open");
            execSql(listDb, "PRAGMA cache_size = -65536");
            Bare reader(listDb);
            // The program reads these lists unordered and sorts them in C++ by
            // their text's sort key in the desk's language: so does the reference
            // (SortBareList).
            const ListScreen screens[] = {
                {"opening Services (50,000 rows)", 10, "Service", "SELECT srvId, srvDescr FROM Service"},
                {"opening Products (50,000 rows)", 5, "Product", "SELECT prdId, prdDescr FROM Product"},
            };
            for (const ListScreen& screen : screens) {
                if (!wanted(screen.name))
                    continue;
                sqlite3_stmt* ordered = nullptr;
                bench::Check(listDb, sqlite3_prepare_v2(listDb, screen.read, -1, &ordered, nullptr), screen.read);
                long shown = 0, read = 0;
                const auto ours = [&] {
                    if (!basMain::LoadForm(screen.formId, 1))  // VIEW, as the launcher opens it
                        throw std::runtime_error(std::string("cannot open ") + screen.name);
                    QApplication::processEvents();  // the list painted
                };
                const auto close = [&] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        for (RecordList* l : w->findChildren<RecordList*>(QStringLiteral("lstData")))
                            shown = std::max<long>(shown, l->count());
                    if (!basMain::CloseAllScreens())
                        throw std::runtime_error("a screen stayed open");
                    QApplication::processEvents();
                };
                std::vector<BareListEntry> entries;
                const auto theirs = [&] {
                    entries.clear();
                    read = reader.readAll(ordered, [&](sqlite3_stmt* row) {
                        entries.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                                                             sqlite3_column_bytes(row, 1)),
                                           sqlite3_column_int64(row, 0)});
                    });
                    SortBareList(entries);
                };
                ours();  // the first opening loads what every opening needs
                close();
                std::vector<double> a, b;
                Alternate(heavyReps * 2 + 1, ours, theirs, a, b, close);
                sqlite3_finalize(ordered);
                if (shown < ListRows || read < ListRows)
                    throw std::runtime_error(std::string(screen.name) + ": the list shows " + std::to_string(shown)
                                             + " of " + std::to_string(read) + " rows"
                                             + (prompter->asked.isEmpty() ? std::string()
                                                                          : "; asked: " + prompter->asked.last().text.toStdString()));
                results.push_back({screen.name, Median(a), Median(b), shown, 1.5});
            }
            sqlite3_close(listDb);
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }

        // The alerts screen with 10,000 alerts, on a copy of its own, the program
        // started once: opening it from the menu, and its reload after a change
        // of the view filter, each until painted, beside the list's rows read
        // bare (its dates as stored) on a connection of the program's mode and
        // their dates formatted by a plain C++ loop (BareAlerts).
        if (wanted("opening Alerts") || wanted("reloading Alerts")) {
            constexpr int AlertRows = 10'000;
            const QString folder = StartupFolder(tmp.path(), QStringLiteral("alerts"), dbPath, blank);
            const QString alertsDb = folder + QStringLiteral("Quorvel.db");
            AddAlerts(alertsDb, AlertRows);
            frmMain* main = StartForScreens();
            ProgramModeConnection reader(QStringLiteral("bare-alerts"), alertsDb, true);
            long read = 0, shown = 0;
            {
                BareAlerts bare(reader.handle);
                const auto theirs = [&] { read = bare.read(); };
                // A database given may hold alerts already, some of them old
                // cancelled ones the start-up removes: what is listed is timed.
                bool told = false;
                const auto tellAlertsFound = [&] {
                    if (read != AlertRows && !told)
                        std::printf("The alerts screen lists %ld alerts, not %d: the database held alerts already, "
                                    "and the start-up removed its old cancelled ones. Timed as found.\n",
                                    read, AlertRows);
                    told = true;
                };
                const auto screen = [&]() -> frmAlerts* {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* a = w->findChild<frmAlerts*>())
                            return a;
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* a = qobject_cast<frmAlerts*>(w))
                            return a;
                    return nullptr;
                };
                // Until painted: the screen's grid counts its paints.
                bench::PaintCounter counter;
                const auto painted = [&](frmAlerts* a) {
                    counter.painted(a->grdAlert);
                    shown = a->grdAlert->Rows() - 1;
                };
                const auto open = [&] {
                    if (!basMain::LoadForm(frmAlerts::FormId, 0))
                        throw std::runtime_error("cannot open the alerts screen");
                    frmAlerts* a = screen();
                    if (!a)
                        throw std::runtime_error("the alerts screen is not shown");
                    painted(a);
                };
                const auto close = [&] {
                    if (!basMain::CloseAllScreens())
                        throw std::runtime_error("a screen stayed open");
                    QApplication::processEvents();
                };
                if (wanted("opening Alerts")) {
                    open();  // the first opening loads what every opening needs
                    close();
                    theirs();
                    std::vector<double> a, b;
                    Alternate(heavyReps * 2 + 1, open, theirs, a, b, close);
                    if (shown != read || read == 0)
                        throw std::runtime_error("the alerts screen shows " + std::to_string(shown) + " of "
                                                 + std::to_string(read) + " alerts");
                    tellAlertsFound();
                    results.push_back({"opening Alerts (10,000 alerts)", Median(a), Median(b), shown, 1.5});
                }
                if (wanted("reloading Alerts")) {
                    open();
                    frmAlerts* s = screen();
                    // The type filter put back to "(All)", as the user picks it.
                    const auto reload = [&] {
                        s->cboViewType->setCurrentIndex(0);
                        emit s->cboViewType->activated(0);
                        painted(s);
                    };
                    reload();
                    theirs();
                    std::vector<double> a, b;
                    Alternate(heavyReps * 2 + 1, reload, theirs, a, b);
                    if (shown != read || read == 0)
                        throw std::runtime_error("the reloaded alerts screen shows " + std::to_string(shown) + " of "
                                                 + std::to_string(read) + " alerts");
                    tellAlertsFound();
                    results.push_back({"reloading Alerts (10,000 alerts)", Median(a), Median(b), shown, 2.0});
                    close();
                }
                if (counter.paints == 0)
                    throw std::runtime_error("the alerts screen's list was never painted");
            }
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }

        // The customers screen opened as a user opens it: the View menu's item
        // triggered in the started program's main window, the screen in its
        // document area, until its list is painted. The first opening after
        // the start; then openings with nothing written between them, with a
        // booking saved at this desk between them, and with a customer changed
        // by another program between them. Each beside the least work that
        // shows the same rows with plain Qt and SQLite (bench::BareSortedList,
        // PlainGrid): the rows it holds painted into a plain grid of the
        // screen's list's size where nothing it shows changed (a booking
        // changes no customer), and after another program's change the rows
        // read again bare, unsorted, ranked by their names' kept collation
        // keys, and painted so.
        if (wanted("opening Customers from the menu")) {
            const QString folder = StartupFolder(tmp.path(), QStringLiteral("customers"), dbPath, blank);
            frmMain* main = StartForScreens();
            QAction* item = main->findChild<QAction*>(QStringLiteral("mnuViewCustomers"));
            if (!item)
                throw std::runtime_error("the main window has no customers item");
            const QString file = folder + QStringLiteral("Quorvel.db");
            ProgramModeConnection reader(QStringLiteral("bare-customers"), file, true);
            ProgramModeConnection other(QStringLiteral("other-program"), file, false);
            {
                bench::BareSortedList bare(reader.handle,
                                           "SELECT DISTINCT cstId, cstFName, cstLName, cstHphone FROM Customer "
                                           "WHERE cstIsInactive = 0",
                                           {2, 1});
                long read = 0, shown = 0;
                QSize gridSize;
                bench::PaintCounter counter;
                const auto open = [&] {
                    item->trigger();
                    frmMasterChildren* screen = nullptr;
                    for (frmMasterChildren* f : main->findChildren<frmMasterChildren*>())
                        if (f->isVisible())
                            screen = f;
                    if (!screen)
                        throw std::runtime_error("the customers screen is not shown in the main window");
                    counter.painted(screen->grdData[0]);
                    shown = screen->grdData[0]->Rows() - 1;
                    gridSize = screen->grdData[0]->size();
                };
                const auto close = [&] {
                    if (!basMain::CloseAllScreens())
                        throw std::runtime_error("a screen stayed open");
                    QApplication::processEvents();
                };
                const auto painted = [&] { bench::PaintPlainGrid(bare, gridSize, counter); };
                const auto readAndPainted = [&] {
                    read = bare.read();
                    painted();
                };
                // The first opening after the start: it reads and sorts the list.
                const double first = TimeMs(open);
                close();
                readAndPainted();
                const int turns = heavyReps * 2 + 1;
                std::vector<double> a, b;
                Alternate(turns, open, painted, a, b, close);
                results.push_back({"opening Customers from the menu", Median(a), Median(b), shown, 0, CustomersAimMs});
                results.push_back({"  the first opening after the start", first, 0, shown, 0, 150});
                results.push_back({"  the median of five openings", Median({a.begin(), a.begin() + std::min<size_t>(a.size(), 5)}), 0, shown, 0, 100});
                // A booking saved at this desk before each turn: no customer changed.
                BookingSaver booking(reader.handle);
                std::vector<double> c, d;
                AlternateAfter(turns, booking, open, painted, c, d, close);
                results.push_back({"  a booking saved between openings", Median(c), Median(d), shown, 0, CustomersAimMs});
                // Another program renames a customer before each turn.
                std::vector<double> e, f;
                AlternateAfter(turns, [&] { RenameACustomer(other.handle); }, open, readAndPainted, e, f, close);
                results.push_back({"  a customer changed by another program", Median(e), Median(f), shown, 0, CustomersAimMs});
                if (shown != read || counter.paints == 0)
                    throw std::runtime_error("the customers screen shows " + std::to_string(shown) + " of "
                                             + std::to_string(read) + " customers");
            }
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }


        // The booking dialog as a user opens it: the calendar opened from the
        // View menu in the started program's main window, a slot of the day
        // view clicked, New pressed, until the dialog is painted; then its
        // customers' list (every customer) dropped down until painted. The
        // first opening after the start, and the median of five, against fixed
        // aims.
        if (wanted("booking dialog from a calendar slot") || wanted("customers' list dropped down")) {
            const QString folder = StartupFolder(tmp.path(), QStringLiteral("booking"), dbPath, blank);
            frmMain* main = StartForScreens();
            QAction* item = main->findChild<QAction*>(QStringLiteral("mnuViewCalendar"));
            if (!item)
                throw std::runtime_error("the main window has no calendar item");
            item->trigger();
            QApplication::processEvents();
            frmCalendar* calendar = nullptr;
            for (frmCalendar* f : main->findChildren<frmCalendar*>())
                if (f->isVisible())
                    calendar = f;
            if (!calendar)
                throw std::runtime_error("the calendar is not shown in the main window");
            for (int i = 0; i < calendar->cboView->count(); ++i)
                if (calendar->cboView->itemData(i).toInt() == calendar::ViewDay)
                    calendar->cboView->setCurrentIndex(i);
            calendar->cboView_Click();
            QApplication::processEvents();
            QAction* newAction = nullptr;
            for (QAction* a : calendar->tbAppt->actions())
                if (a->objectName() == QLatin1String("New"))
                    newAction = a;
            FlexGrid* grid = calendar->grdAppt;
            // A slot of today's day view where New is offered (not a groomer's time away).
            QModelIndex slot;
            for (int r = 1; r < grid->model()->rowCount() && !slot.isValid(); ++r)
                for (int c = 2; c < grid->model()->columnCount() && !slot.isValid(); ++c) {
                    const QModelIndex at = grid->model()->index(r, c);
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
                    QApplication::processEvents();
                    if (newAction && newAction->isEnabled())
                        slot = at;
                }
            if (!slot.isValid())
                throw std::runtime_error("New is offered on no slot of today's day view");
            long customers = 0;
            double dropped = -1;
            bool dropDown = false;
            bench::PaintCounter counter;
            // Watches for the dialog's first paint; then (untimed for the dialog)
            // drops its customers' list down when asked, and closes it.
            struct Watch : QObject {
                Clock::time_point painted{};
                QPointer<frmAppt> dialog;
                bool eventFilter(QObject* o, QEvent* e) override
                {
                    if (e->type() == QEvent::Paint && !dialog) {
                        if (auto* w = qobject_cast<QWidget*>(o))
                            if (auto* d = qobject_cast<frmAppt*>(w->window())) {
                                dialog = d;
                                QTimer::singleShot(0, this, [this] { done(); });
                            }
                    }
                    return false;
                }
                std::function<void()> onPainted;
                void done()
                {
                    painted = Clock::now();
                    if (onPainted)
                        onPainted();
                    if (dialog)
                        dialog->close();
                }
            } watch;
            watch.onPainted = [&] {
                if (!dropDown || !watch.dialog)
                    return;
                QComboBox* list = nullptr;
                for (QComboBox* c : watch.dialog->findChildren<QComboBox*>())
                    if (!list || c->count() > list->count())
                        list = c;
                if (!list)
                    return;
                customers = list->count();
                dropped = TimeMs([&] {
                    list->showPopup();
                    counter.painted(list->view());
                });
                list->hidePopup();
            };
            const auto book = [&] {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(slot).center());
                QApplication::processEvents();
                if (!newAction || !newAction->isEnabled())
                    throw std::runtime_error("New is not offered on the calendar's slot");
                watch.dialog = nullptr;
                qApp->installEventFilter(&watch);
                const auto t0 = Clock::now();
                newAction->trigger();  // returns once the dialog has closed
                qApp->removeEventFilter(&watch);
                if (!watch.dialog && watch.painted == Clock::time_point{})
                    throw std::runtime_error("the booking dialog was never painted");
                const double ms = std::chrono::duration<double, std::milli>(watch.painted - t0).count();
                watch.painted = {};
                QApplication::processEvents();
                return ms;
            };
            std::vector<double> opened, drops, afterSave, afterOther;
            const double first = book();
            for (int i = 0; i < 5; ++i)
                opened.push_back(book());
            // A booking saved at this desk before each opening, then another
            // program's change to a customer.
            BookingSaver booking(zx::SqliteHandle(quorveldbsql::DataEnv::instance().database()));
            for (int i = 0; i < 5; ++i) {
                booking();
                afterSave.push_back(book());
            }
            {
                ProgramModeConnection other(QStringLiteral("other-program"), folder + QStringLiteral("Quorvel.db"), false);
                for (int i = 0; i < 5; ++i) {
                    RenameACustomer(other.handle);
                    afterOther.push_back(book());
                }
            }
            dropDown = true;
            for (int i = 0; i < 5; ++i) {
                dropped = -1;
                book();
                if (dropped < 0)
                    throw std::runtime_error("the booking dialog has no list to drop down");
                drops.push_back(dropped);
            }
            if (wanted("booking dialog from a calendar slot")) {
                results.push_back({"booking dialog from a calendar slot", Median(opened), 0, customers, 0, 100});
                results.push_back({"  the first opening after the start", first, 0, customers, 0, 150});
                results.push_back({"  a booking saved between openings", Median(afterSave), 0, customers, 0, 100});
                results.push_back({"  a customer changed by another program", Median(afterOther), 0, customers, 0, 100});
            }
            if (wanted("customers' list dropped down"))
                results.push_back({"customers' list dropped down", Median(drops), 0, customers, 0, 100});
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }

        // The automatic backup (snapshot, zip, read back) against the sqlite3
        // tool's .backup and zip -6 of the same file.
        if (wanted("automatic backup")) {
            const QString folder = QDir(tmp.path()).filePath(QStringLiteral("backup"));
            QDir().mkpath(folder);
            const QString copy = QDir(folder).filePath(QStringLiteral("bare.db"));
            const QString zip = QDir(folder).filePath(QStringLiteral("bare.zip"));
            const QDateTime moment(Today, QTime(12, 0));
            const auto ours = [&] {
                QFile::remove(AutoBackup::WriteArchive(dbPath, folder, moment));
            };
            const auto theirs = [&] {
                RunTool(QStringLiteral("sqlite3"), {dbPath, QStringLiteral(".backup '%1'").arg(copy)});
                RunTool(QStringLiteral("zip"), {QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), zip, copy});
                QFile::remove(copy);
                QFile::remove(zip);
            };
            std::vector<double> a, b;
            Alternate(heavyReps, ours, theirs, a, b);
            results.push_back({"automatic backup", Median(a), Median(b), 0, 1.3});

            // The copy in steps: the longest time it held the read lock at once,
            // which is the longest another desk's save waits for it.
            std::vector<double> total, hold;
            int steps = 0;
            for (int i = 0; i < heavyReps; ++i) {
                cmnDbExecute::SnapshotTimes t;
                cmnDbExecute::SnapshotDatabase(dbPath, copy, QStringLiteral("ApptBench"), &t);
                QFile::remove(copy);
                total.push_back(t.totalMs);
                hold.push_back(t.longestHoldMs);
                steps = t.steps;
            }
            snapshotTotal = Median(total);
            snapshotHold = Median(hold);
            snapshotHoldMax = *std::max_element(hold.begin(), hold.end());
            snapshotSteps = steps;
        }


        bool ok = bench::PrintRows(results) && childrenOk;
        // A save of another desk waits for the copy at most one step: a small part
        // of its busy timeout.
        const double holdLimit = cmnDbExecute::BusyTimeoutMs / 20.0;
        const bool holdWithin = snapshotHold <= holdLimit;
        ok = ok && holdWithin;
        if (snapshotSteps > 0)
            std::printf("\nbackup copy: %.1f ms in all (median), %d steps of %d pages; longest single lock hold %.2f ms "
                    "(median of the runs' longest; %.2f ms the longest of all), limit %.0f ms (1/20 of the busy "
                    "timeout)%s\n",
                    snapshotTotal, snapshotSteps, cmnDbExecute::SnapshotPagesPerStep, snapshotHold, snapshotHoldMax,
                    holdLimit, holdWithin ? "" : "  OVER");
        std::printf("\nbare: for a list screen, its rows read on a connection of its own and sorted in C++ by the desk's\n"
                    "sort keys; for the alerts screen, its rows read with the dates as stored and written by plain code;\n"
                    "for the customers screen, its rows as a plain program keeps them (read again unsorted and\n"
                    "ranked by their names' kept collation keys only after another program's change) painted into\n"
                    "a plain grid of its list's size; for the start-up, a new process that runs its\n"
                    "statements bare (the birthdays in C++) and paints a plain main window; for the backup, sqlite3\n"
                    ".backup and zip -6. A limit in ms is an aim for the time itself. %d of each start-up and backup,\n"
                    "%d openings of each screen, the two sides in turns; load: /proc/loadavg's last minute.\n",
                    heavyReps, heavyReps * 2 + 1);
        std::printf("%s\n", ok ? "Every figure within its limit." : "Some figures are over their limit.");
        return ok ? 0 : 1;
    } catch (const zx::ZXError& e) {
        std::fprintf(stderr, "ProgramBench: %d %s (%s)\n", e.number(), qPrintable(e.description()), qPrintable(e.source()));
        return 1;
    } catch (const zx::ProgramExited& e) {
        std::fprintf(stderr, "ProgramBench: the program ended (%d)\n", e.code);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ProgramBench: %s\n", e.what());
        return 1;
    }
}
