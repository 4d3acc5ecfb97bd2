// Timings of the calendar's drawings on a large database: the grid model of a
// busy month, week and day, its reads included, beside the same reads run bare
// through the sqlite3 C API on the same connection and a plain model of the
// grid's cell texts made from them (BareDrawing).
//
// On the calendar screen (CalendarScreenBench.cpp), the month, week and day
// view drawings stand for a Refresh: the date is picked beforehand, untimed,
// and the drawing is timed until the grid is painted. "switch to month view"
// stands for the user changing the view list, and "move a month" for the user
// clicking a day of the next month: the date pick, the grid's drawing and
// paint, and the month calendar's repaint are all timed.
//
//   CalendarBench [--db FILE] [--reps N]
//
// Without an existing FILE, ApptBench (built beside this program) generates the
// database of 50,000 customers and 500,000 appointments first, at FILE or in a
// temporary folder.
#include "AppDbSql.h"
#include "BareCommands.h"
#include "BenchSupport.h"
#include "CalendarDrawing.h"
#include "CalendarScreenBench.h"
#include "DataEnv.h"
#include "JetSqlFunctions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace calendar;

// The day the database was generated for: ApptBench books four weeks past its
// real date, so the last booked day less four weeks (read from the database, so
// an older --db file keeps its own "today"). Series copies, which ApptBench's
// timing adds a year ahead, are left out.
QDate TodayOf(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    QDate last;
    if (sqlite3_prepare_v2(db, "SELECT max(aptDate) FROM Appointment WHERE aptRecurringAppt IS NULL", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        last = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).left(10),
                                 QStringLiteral("yyyy-MM-dd"));
    sqlite3_finalize(s);
    if (!last.isValid())
        throw std::runtime_error("the database holds no appointment");
    return last.addDays(-28);
}

using bench::Median;
using bench::TimeMs;

std::string DayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

using Bare = bench::BareCommands;

}  // namespace

// The reads of one drawing, run bare: the rows read.
long BareReads(bench::BareCommands& bare, int view, const QDate& date)
{
    const CalendarPeriod p = PeriodOf(view, date);
    long rows = 0;
    if (view == ViewMonth) {
        rows += bare.read(QStringLiteral("SelectCalendarDays"), {DayText(p.First), DayText(p.Last)});
        rows += bare.read(QStringLiteral("SelectWeeksAppts"), {DayText(p.First), DayText(p.Last)});
    } else if (view == ViewWeek) {
        rows += bare.read(QStringLiteral("SelectCalendarDays"), {DayText(p.First), DayText(p.Last)});
        rows += bare.read(QStringLiteral("SelectWeeksUnavailTimes"), {DayText(p.First), DayText(p.Last)});
        rows += bare.read(QStringLiteral("SelectWeeksAppts"), {DayText(p.First), DayText(p.Last)});
    } else {
        rows += bare.read(QStringLiteral("ListGroomers"));
        rows += bare.read(QStringLiteral("GetCalendarDay"), {DayText(p.First)});
        rows += bare.read(QStringLiteral("SelectDaysUnavailTimes"), {DayText(p.First)});
        rows += bare.read(QStringLiteral("SelectDaysAppts"), {DayText(p.First)});
    }
    return rows;
}

// The model a drawing builds, made bare by plain code from the rows read bare
// (BareReads' statements): one text per cell of the grid (the month view's 42
// days; the week view's slotRows by day; the day view's slotRows by groomer), each
// appointment's line ("hh:mm AP customer, pet") put in the cells of its time
// and length, and the cells of a day off marked. The cells, kept for the next
// drawing.
struct BareModel {
    std::vector<QString> cells;
    std::vector<QString> groomers;
};

namespace {

int Column(sqlite3_stmt* s, const char* name)
{
    for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
        if (std::strcmp(sqlite3_column_name(s, c), name) == 0)
            return c;
    throw std::runtime_error(std::string("no column ") + name);
}

QString Text(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}

// Seconds of the day of a stored "1899-12-30 hh:mm:ss".
int SecondsOf(sqlite3_stmt* s, int c)
{
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    if (!t || std::strlen(t) < 19)
        return 0;
    return std::atoi(t + 11) * 3600 + std::atoi(t + 14) * 60 + std::atoi(t + 17);
}

}  // namespace

long BareDrawing(bench::BareCommands& bare, BareModel& model, int view, const QDate& date,
                 const CalendarSettings& settings)
{
    const CalendarPeriod p = PeriodOf(view, date);
    const int start = ReadCalendarTime(settings.WorkStartTime), end = ReadCalendarTime(settings.WorkEndTime);
    const int slot = settings.SlotMinutes * 60;
    const int slotRows = view == ViewMonth ? 1 : std::max(1, (end - start + slot - 1) / slot);
    long rows = 0;
    const auto line = [&](sqlite3_stmt* s, int time, int cust, int pet) {
        const int secs = SecondsOf(s, time);
        const int h = secs / 3600, m = secs / 60 % 60;
        return QStringLiteral("%1:%2 %3 %4, %5")
            .arg(h % 12 == 0 ? 12 : h % 12, 2, 10, QLatin1Char('0'))
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"), Text(s, cust), Text(s, pet));
    };
    // Adds an appointment's line to the cells of column col from its start for its length.
    const auto place = [&](sqlite3_stmt* s, int col, int cols, int time, int length, const QString& text) {
        const int from = view == ViewMonth ? 0 : std::clamp((SecondsOf(s, time) - start) / slot, 0, slotRows - 1);
        const int span = view == ViewMonth ? 1 : std::max(1, SecondsOf(s, length) / slot);
        for (int r = from; r < std::min(slotRows, from + span); ++r) {
            QString& cell = model.cells[size_t(r) * size_t(cols) + size_t(col)];
            if (!cell.isEmpty())
                cell += QLatin1String("\r\n");
            cell += text;
        }
    };
    const auto dayIndex = [&](sqlite3_stmt* s, int c) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return t ? int(p.First.daysTo(QDate(std::atoi(t), std::atoi(t + 5), std::atoi(t + 8)))) : 0;
    };
    if (view == ViewMonth || view == ViewWeek) {
        const int cols = int(p.First.daysTo(p.Last)) + 1;
        model.cells.assign(size_t(slotRows) * size_t(cols), QString());
        sqlite3_stmt* days = bare.bind(QStringLiteral("SelectCalendarDays"), {DayText(p.First), DayText(p.Last)});
        rows += bare.readAll(days, [&](sqlite3_stmt* s) {
            const int d = std::clamp(dayIndex(s, 0), 0, cols - 1);
            for (int r = 0; r < slotRows; ++r)
                model.cells[size_t(r) * size_t(cols) + size_t(d)] = Text(s, 2);
        });
        if (view == ViewWeek)
            rows += bare.read(QStringLiteral("SelectWeeksUnavailTimes"), {DayText(p.First), DayText(p.Last)});
        sqlite3_stmt* appts = bare.bind(QStringLiteral("SelectWeeksAppts"), {DayText(p.First), DayText(p.Last)});
        const int dateC = Column(appts, "aptDate"), custC = Column(appts, "CustName"), petC = Column(appts, "petName"),
                  timeC = Column(appts, "aptTime"), lenC = Column(appts, "aptEstDuration");
        rows += bare.readAll(appts, [&](sqlite3_stmt* s) {
            place(s, std::clamp(dayIndex(s, dateC), 0, cols - 1), cols, timeC, lenC, line(s, timeC, custC, petC));
        });
    } else {
        model.groomers.clear();
        rows += bare.readAll(bare.bind(QStringLiteral("ListGroomers"), {}),
                             [&](sqlite3_stmt* s) { model.groomers.push_back(Text(s, 1)); });
        const int cols = int(model.groomers.size()) + 1;
        model.cells.assign(size_t(slotRows) * size_t(cols), QString());
        rows += bare.read(QStringLiteral("GetCalendarDay"), {DayText(p.First)});
        rows += bare.read(QStringLiteral("SelectDaysUnavailTimes"), {DayText(p.First)});
        sqlite3_stmt* appts = bare.bind(QStringLiteral("SelectDaysAppts"), {DayText(p.First)});
        const int empC = Column(appts, "empName"), custC = Column(appts, "CustName"), petC = Column(appts, "petName"),
                  timeC = Column(appts, "aptTime"), lenC = Column(appts, "aptEstDuration");
        rows += bare.readAll(appts, [&](sqlite3_stmt* s) {
            const QString groomer = Text(s, empC);
            int col = cols - 1;  // no groomer
            for (size_t g = 0; g < model.groomers.size(); ++g)
                if (model.groomers[g] == groomer) {
                    col = int(g);
                    break;
                }
            place(s, col, cols, timeC, lenC, line(s, timeC, custC, petC));
        });
    }
    return rows;
}

namespace {

struct Row {
    const char* name;
    double app;
    double reads;  // the data layer's reads alone
    double bare;
    double rows;  // rows read by one drawing
    double load;  // the machine's load as the figure was taken
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    bench::Args args;
    args.reps = 41;
    args.stepFlag = nullptr;
    if (!args.read(qapp.arguments(), "CalendarBench [--db FILE] [--reps N]"))
        return 2;
    const int reps = args.reps;

    try {
        QTemporaryDir tmp;
        const QString dbPath = bench::GeneratedDatabase(args.dbPath, tmp.path());

        AppDbSql app;
        app.DSNName(dbPath);
        sqlite3* db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        Bare bare(db);
        const QDate Today = TodayOf(db);
        std::printf("Today, as the database was generated: %s\n\n", qPrintable(Today.toString(Qt::ISODate)));

        CalendarSettings settings;
        settings.WorkStartTime = QStringLiteral("08:00");
        settings.WorkEndTime = QStringLiteral("18:00");
        settings.SlotMinutes = 15;
        settings.TimeFormatSid = 1;
        settings.WorkDays = {true, true, true, true, true, true, false};
        settings.DefaultDisplay = DisplayCustomerPet;

        // Busy periods of the last two years, the same for both sides.
        std::mt19937 rng(11);
        std::vector<QDate> dates;
        for (int i = 0; i < reps; ++i) {
            QDate d = Today.addDays(-int(rng() % 700));
            if (d.dayOfWeek() == 7)
                d = d.addDays(1);
            dates.push_back(d);
        }

        std::vector<Row> results;
        auto measure = [&](const char* name, int view) {
            CalendarDrawing drawing;
            drawing.CurrentView = view;
            long appRows = 0;
            auto viaApp = [&](int i) {
                drawing.RefreshPending = drawing.RebuildPending = true;
                drawing.Draw(app, dates[size_t(i)], settings, true, Today, 1, 1);
                const CalendarGrid& g = drawing.Grid();
                appRows = long(g.ApptEntries.size());
            };
            BareModel model;
            auto viaBare = [&](int i) { return BareDrawing(bare, model, view, dates[size_t(i)], settings); };
            viaApp(0);  // prepares the statements on both sides
            viaBare(0);
            std::vector<double> a, b, d;
            double rowsRead = 0;
            for (int i = 0; i < reps; ++i) {
                // Both sides read the same pages from the same warm cache, in
                // turns, so neither pays for the other's first read.
                viaBare(i);
                if (i % 2) {
                    a.push_back(TimeMs([&] { viaApp(i); }));
                    b.push_back(TimeMs([&] { rowsRead += double(viaBare(i)); }));
                } else {
                    b.push_back(TimeMs([&] { rowsRead += double(viaBare(i)); }));
                    a.push_back(TimeMs([&] { viaApp(i); }));
                }
                d.push_back(TimeMs([&] { ReadCalendarData(app, view, dates[size_t(i)], settings); }));
            }
            (void)appRows;
            results.push_back({name, Median(a), Median(d), Median(b), rowsRead / reps, bench::LoadAverage()});
        };

        measure("month view (42 days)", ViewMonth);
        measure("week view (7 days)", ViewWeek);
        measure("day view", ViewDay);

        std::printf("%-24s %8s %16s %15s %15s %7s %7s %6s\n", "median of each (ms)", "rows", "model and reads",
                    "(reads alone)", "bare model", "ratio", "limit", "load");
        bool ok = true;
        for (const Row& r : results) {
            const double ratio = r.bare > 0 ? r.app / r.bare : 0.0;
            ok = ok && ratio <= 1.5;
            std::printf("%-24s %8.0f %16.3f %15.3f %15.3f %7.2f %7.1f %6.2f%s\n", r.name, r.rows, r.app, r.reads, r.bare,
                        ratio, 1.5, r.load, ratio <= 1.5 ? "" : "  OVER");
        }
        std::printf("\n%d drawings of each view on busy dates of the last two years; the bare side runs the same "
                    "named commands through the sqlite3 C API, reads every column of every row and makes a plain "
                    "model of the cells' texts from them; load: /proc/loadavg's last minute.\n",
                    reps);
        std::printf("%s\n", ok ? "Every drawing within 1.5 times its bare reads."
                               : "Some drawing takes more than 1.5 times its bare reads.");
        std::printf("\n");
        const bool screenOk = RunScreenBench(app, bare, settings, dates, Today);
        return ok && screenOk ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CalendarBench: %s\n", e.what());
        return 1;
    }
}
