#include "CalendarScreenBench.h"

#include "AppDbSql.h"
#include "AppsCommon.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "Common.h"
#include "Database.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "File.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "Session.h"
#include "basFormSetup.h"
#include "frmCalendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QWindow>
#include <cstdio>
#include <memory>

using namespace calendar;

namespace {

constexpr double Limit = 2.0;

// Counts the paints of the widget it watches.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// What the grid shows of one drawing: each visible cell's rectangle in the
// viewport, its background (none when invalid) and its text.
struct ShownCell {
    QRect rect;
    QColor back;
    QString text;
};
struct Shown {
    QSize size;
    QFont font;
    std::vector<ShownCell> cells;
};

Shown ShownOf(FlexGrid& grid)
{
    Shown shown;
    shown.size = grid.viewport()->size();
    shown.font = grid.font();
    const QRect area(QPoint(0, 0), shown.size);
    QAbstractItemModel* model = grid.model();
    QSet<quint64> seen;  // a spanned cell once
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QRect rect = grid.visualRect(index);
            if (!rect.isValid() || !rect.intersects(area))
                continue;
            const quint64 key = (quint64(quint32(rect.x() + 0x8000)) << 48) ^ (quint64(quint32(rect.y() + 0x8000)) << 32)
                                ^ (quint64(quint32(rect.width())) << 16) ^ quint64(quint32(rect.height()));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const QVariant back = index.data(Qt::BackgroundRole);
            shown.cells.push_back({rect, back.isValid() ? back.value<QBrush>().color() : QColor(),
                                   index.data(Qt::DisplayRole).toString()});
        }
    return shown;
}

// The least code that paints what the grid shows: an image of the viewport's
// size, each cell's background and border filled, and its text drawn into the
// cell by QPainter::drawText, word-wrapped at the cell's width and clipped to it
// as the grid shows it. No style, no cached layout.
void PlainPaint(const Shown& shown, QImage& image)
{
    if (image.size() != shown.size)
        image = QImage(shown.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(shown.font);
    const QPen border(QColor(192, 192, 192)), ink(Qt::black);
    for (const ShownCell& c : shown.cells) {
        if (c.back.isValid())
            p.fillRect(c.rect, c.back);
        p.setPen(border);
        p.drawRect(c.rect.adjusted(0, 0, -1, -1));
        if (c.text.isEmpty())
            continue;
        p.setPen(ink);
        p.drawText(c.rect.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, c.text);
    }
}

}  // namespace

bool RunScreenBench(AppDbSql& app, bench::BareCommands& bare, const CalendarSettings& settings,
                    const std::vector<QDate>& dates, const QDate& today)
{
    // The screen reads the definitions beside the program and the session's settings.
    DefsSql defs;
    defs.DSNName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Defs.db")));
    defs.pEdition(QStringLiteral("USA"));
    defs.pMultiUserType(QStringLiteral("S"));
    GenericDbSql generic;
    formengine::Services& services = formengine::services();
    services.Defs = [&] { return &defs; };
    services.GenericDb = [&] { return &generic; };
    services.AppDb = [&] { return &app; };
    services.SetStatusBarText = [](int, const QString&) {};
    basMain::SessionState& s = basMain::Session();
    s.iUserId = 1;
    s.sopWorkStartTime = settings.WorkStartTime;
    s.sopWorkEndTime = settings.WorkEndTime;
    for (int i = 0; i < 7; ++i)
        s.sopWorkDays[i] = settings.WorkDays[size_t(i)];
    s.sopTimeFormatSid = settings.TimeFormatSid;
    s.optCalendarTimeSlotMins = settings.SlotMinutes;
    s.optCalendarDisplay = settings.DefaultDisplay;
    s.optCalendarView = ViewMonth;
    zx::Clock::SetFixed(QDateTime(today, QTime(9, 0)));

    auto screen = std::make_unique<frmCalendar>();
    screen->setPFormId(7);
    screen->setPInstance(1);
    screen->resize(1280, 800);
    screen->show();
    if (!screen->Load()) {
        std::fprintf(stderr, "CalendarBench: the calendar screen did not open\n");
        return false;
    }

    // The screen shown on the platform and exposed, so that what a drawing
    // changes is painted when its events are processed, as the user waits for it.
    for (QDeadlineTimer exposed(5000); !(screen->windowHandle() && screen->windowHandle()->isExposed())
                                        && !exposed.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    PaintCounter paints;
    screen->grdAppt->viewport()->installEventFilter(&paints);
    // Until painted: the events the drawing queued, the grid's paint among them.
    const auto settle = [&] {
        const int before = paints.count;
        QCoreApplication::processEvents();
        if (paints.count == before)
            screen->grdAppt->viewport()->repaint();
    };

    struct Result {
        const char* name;
        double screen, bare, rows;
        double aim;  // an absolute aim in ms beside the ratio, 0 for none
        double load = bench::LoadAverage();  // the machine's load as the figure was taken
    };
    std::vector<Result> results;
    const int reps = int(dates.size());
    const auto chooseView = [&](int view) {
        for (int i = 0; i < screen->cboView->count(); ++i)
            if (screen->cboView->itemData(i).toInt() == view)
                screen->cboView->setCurrentIndex(i);
        screen->cboView_Click();
        settle();
    };
    for (const auto& [name, view] : {std::pair{"month view (42 days)", int(ViewMonth)},
                                     std::pair{"week view (7 days)", int(ViewWeek)},
                                     std::pair{"day view", int(ViewDay)}}) {
        chooseView(view);
        // A drawing as the Refresh button asks for it, painted onto the screen.
        // The date to draw is chosen in the month calendar beforehand and the
        // calendar repainted for it, untimed: a drawing itself is what is timed
        // (the calendar's own repaint when the user picks a day is in the
        // month move below).
        auto pickDate = [&](int i) {
            {
                const QSignalBlocker quiet(screen->mthAppt);
                screen->mthAppt->setSelectedDate(dates[size_t(i)]);
            }
            QCoreApplication::processEvents();
        };
        auto viaScreen = [&](int i) {
            if (screen->mthAppt->selectedDate() != dates[size_t(i)])
                pickDate(i);
            screen->Drawing.RebuildPending = screen->Drawing.RefreshPending = true;
            screen->mthAppt_SelChange(dates[size_t(i)]);
            settle();
        };
        // What the screen shows of each date, taken beforehand, for the bare side to paint.
        std::vector<Shown> shown;
        for (int i = 0; i < reps; ++i) {
            viaScreen(i);
            shown.push_back(ShownOf(*screen->grdAppt));
        }
        QImage image;
        // The bare side: the reads, then the same texts painted plainly into cells of the same size.
        const auto viaBare = [&](int i) {
            const long n = BareReads(bare, view, dates[size_t(i)]);
            PlainPaint(shown[size_t(i)], image);
            return n;
        };
        viaScreen(0);
        viaBare(0);
        std::vector<double> a, b;
        double rows = 0;
        for (int i = 0; i < reps; ++i) {
            BareReads(bare, view, dates[size_t(i)]);
            pickDate(i);
            if (i % 2) {
                a.push_back(bench::TimeMs([&] { viaScreen(i); }));
                b.push_back(bench::TimeMs([&] { rows += double(viaBare(i)); }));
            } else {
                b.push_back(bench::TimeMs([&] { rows += double(viaBare(i)); }));
                a.push_back(bench::TimeMs([&] { viaScreen(i); }));
            }
        }
        results.push_back({name, bench::Median(a), bench::Median(b), rows / reps, 0});
    }

    // The user's own steps, each until painted: the view list switched from the
    // week to the month, and a day of the next month clicked in the month view
    // (its bold days read too), beside the same reads bare.
    {
        std::vector<double> a, b;
        double rows = 0;
        const auto bareMonth = [&](int i) { return BareReads(bare, ViewMonth, dates[size_t(i)]); };
        const auto switchToMonth = [&](int i) {
            chooseView(ViewWeek);
            {
                const QSignalBlocker quiet(screen->mthAppt);
                screen->mthAppt->setSelectedDate(dates[size_t(i)]);
            }
            screen->Drawing.RebuildPending = screen->Drawing.RefreshPending = true;
            screen->mthAppt_SelChange(dates[size_t(i)]);
            settle();
            bareMonth(i);
            return bench::TimeMs([&] { chooseView(ViewMonth); });
        };
        switchToMonth(0);
        for (int i = 0; i < reps; ++i) {
            if (i % 2) {
                a.push_back(switchToMonth(i));
                b.push_back(bench::TimeMs([&] { rows += double(bareMonth(i)); }));
            } else {
                bareMonth(i);
                b.push_back(bench::TimeMs([&] { rows += double(bareMonth(i)); }));
                a.push_back(switchToMonth(i));
            }
        }
        results.push_back({"switch to month view", bench::Median(a), bench::Median(b), rows / reps, 100});
    }
    {
        chooseView(ViewMonth);
        std::vector<double> a, b;
        double rows = 0;
        const auto bareMove = [&](const QDate& d) {
            long n = BareReads(bare, ViewMonth, d);
            n += bare.read(QStringLiteral("SelectMonthsApptDays"), {sqlite3_int64(d.year()), sqlite3_int64(d.month())});
            return n;
        };
        // A day clicked in the month view's calendar, as the user moves on: the
        // date picked, the grid drawn and painted, and the month calendar
        // repainted for its new month.
        QAbstractItemView* days = screen->mthAppt->findChild<QAbstractItemView*>();
        PaintCounter calendarPaints;
        const auto clickDay = [&](const QDate& d) {
            if (days)
                days->viewport()->installEventFilter(&calendarPaints);
            const int before = calendarPaints.count;
            screen->mthAppt->setSelectedDate(d);
            emit screen->mthAppt->clicked(d);
            settle();
            if (days) {
                if (calendarPaints.count == before)
                    days->viewport()->repaint();
                days->viewport()->removeEventFilter(&calendarPaints);
            }
        };
        // Each move starts from the month before the date, shown and painted.
        const auto moveMonth = [&](int i) {
            const QDate d = dates[size_t(i)];
            clickDay(d.addMonths(-1));
            bareMove(d);
            return bench::TimeMs([&] { clickDay(d); });
        };
        moveMonth(0);
        for (int i = 0; i < reps; ++i) {
            const QDate d = dates[size_t(i)];
            if (i % 2) {
                a.push_back(moveMonth(i));
                b.push_back(bench::TimeMs([&] { rows += double(bareMove(d)); }));
            } else {
                bareMove(d);
                b.push_back(bench::TimeMs([&] { rows += double(bareMove(d)); }));
                a.push_back(moveMonth(i));
            }
        }
        results.push_back({"move a month", bench::Median(a), bench::Median(b), rows / reps, 100});
    }
    screen->grdAppt->viewport()->removeEventFilter(&paints);

    std::printf("%-24s %8s %22s %22s %7s %-11s %6s\n", "median of each (ms)", "rows", "through the screen",
                "bare reads (+ paint)", "ratio", " limit", "load");
    bool ok = paints.count > 0;
    for (const Result& r : results) {
        const double ratio = r.bare > 0 ? r.screen / r.bare : 0.0;
        const bool within = r.aim > 0 ? r.screen <= r.aim : ratio <= Limit;
        ok = ok && within;
        std::printf("%-24s %8.0f %22.3f %22.3f %7.2f  %-10s %6.2f%s\n", r.name, r.rows, r.screen, r.bare, ratio,
                    r.aim > 0 ? "aim 100 ms" : "limit 2.0", r.load, within ? "" : "  OVER");
    }
    std::printf("\nThe screen's side reads, builds the grid's content and paints it on the exposed screen "
                "(offscreen platform), %d of each; the grid painted %d times in all.\n"
                "Each drawing's date is picked in the month calendar, and the calendar repainted, before its timing.\n"
                "The drawings' bare side runs the reads and then paints the same texts plainly into cells of the "
                "same size:\nan image of the grid's size, each cell filled and bordered and its text drawn by "
                "QPainter::drawText,\nword-wrapped and clipped to the cell. The switch and the move compare "
                "against the reads alone.\n"
                "The drawings are judged by their ratio, the switch and the move by the time the user waits.\n"
                "load: /proc/loadavg's last minute.\n%s\n",
                reps, paints.count,
                ok ? "Every figure through the screen within its limit."
                   : "Some figure through the screen is over its limit.");
    screen.reset();
    formengine::ResetServices();
    basFormSetup::CurrentForm = nullptr;
    zx::Clock::Release();
    return ok;
}
