#include "CalendarScreenBench.h"

#include "AppDbSql.h"
#include "AppsCommon.h"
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

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

using namespace calendar;

namespace {

constexpr double Limit = 2.0;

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

    struct Result {
        const char* name;
        double screen, bare, rows;
    };
    std::vector<Result> results;
    const int reps = int(dates.size());
    for (const auto& [name, view] : {std::pair{"month view (42 days)", int(ViewMonth)},
                                     std::pair{"week view (7 days)", int(ViewWeek)},
                                     std::pair{"day view", int(ViewDay)}}) {
        for (int i = 0; i < screen->cboView->count(); ++i)
            if (screen->cboView->itemData(i).toInt() == view)
                screen->cboView->setCurrentIndex(i);
        screen->cboView_Click();
        // A drawing as the Refresh button asks for it, painted onto the screen.
        auto viaScreen = [&](int i) {
            const QSignalBlocker quiet(screen->mthAppt);
            screen->mthAppt->setSelectedDate(dates[size_t(i)]);
            screen->Drawing.RebuildPending = screen->Drawing.RefreshPending = true;
            screen->mthAppt_SelChange(dates[size_t(i)]);
            screen->grdAppt->viewport()->repaint();
        };
        viaScreen(0);
        BareReads(bare, view, dates[0]);
        std::vector<double> a, b;
        double rows = 0;
        for (int i = 0; i < reps; ++i) {
            BareReads(bare, view, dates[size_t(i)]);
            if (i % 2) {
                a.push_back(bench::TimeMs([&] { viaScreen(i); }));
                b.push_back(bench::TimeMs([&] { rows += double(BareReads(bare, view, dates[size_t(i)])); }));
            } else {
                b.push_back(bench::TimeMs([&] { rows += double(BareReads(bare, view, dates[size_t(i)])); }));
                a.push_back(bench::TimeMs([&] { viaScreen(i); }));
            }
        }
        results.push_back({name, bench::Median(a), bench::Median(b), rows / reps});
    }

    std::printf("%-24s %8s %22s %15s %7s\n", "median of each (ms)", "rows", "through the screen", "bare reads",
                "ratio");
    bool ok = true;
    for (const Result& r : results) {
        const double ratio = r.bare > 0 ? r.screen / r.bare : 0.0;
        ok = ok && ratio <= Limit;
        std::printf("%-24s %8.0f %22.3f %15.3f %7.2f\n", r.name, r.rows, r.screen, r.bare, ratio);
    }
    std::printf("\nThe screen's side reads, builds the grid's content and paints it into the grid offscreen, "
                "%d drawings of each view.\n%s\n",
                reps, ok ? "Every drawing through the screen within 2 times its bare reads."
                         : "Some drawing through the screen takes more than 2 times its bare reads.");
    screen.reset();
    formengine::ResetServices();
    basFormSetup::CurrentForm = nullptr;
    zx::Clock::Release();
    return ok;
}
