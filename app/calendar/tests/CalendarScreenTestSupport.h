/*
 * Runs a calendar screen in-process against throwaway databases and lets a test drive it as a user
 * would. SetUp fills the database, points the global form engine services, prompter and session at
 * members of the fixture, and leaves the screen unopened. A test then calls open() before view(),
 * click() or select(), which all dereference the screen. What the screen does is read back from
 * status, popups, messages() and stored(). TearDown puts the global state back.
 */
#pragma once
// The calendar screen opened on a seeded database with the form engine's
// services pointed at it: today is Friday 15 March 2024; groomers Bea and Al
// (and Cy, a former employee); a booked appointment of Bea today at 9:00, no-shows
// of Al on Monday 18 March, a completed one of Bea the day before, Al's lunch
// today from 13:00 to 14:00 and a holiday on 20 March. Screen is frmCalendar or
// a screen derived from it.
#include "CalendarTestSupport.h"

#include "AppsCommon.h"
#include "Common.h"
#include "Database.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "File.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "Session.h"
#include "basFormSetup.h"
#include "frmCalendar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QPointer>

namespace caltest {

// Screen needs a default constructor, Load() and the frmCalendar members used below, which must be
// accessible from here.
template <class Screen>
class CalendarScreenTest : public CalendarDb {
protected:
    void SetUp() override
    {
        CalendarDb::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked again here.
        if (HasFatalFailure())
            return;
        defsPath = testsupport::CopyOfBuiltFile(QStringLiteral("Defs.db"));
        ASSERT_FALSE(defsPath.isEmpty());
        defs = std::make_unique<DefsSql>();
        defs->DSNName(defsPath);
        defs->pEdition(QStringLiteral("USA"));
        defs->pMultiUserType(QStringLiteral("S"));
        generic = std::make_unique<GenericDbSql>();
        formengine::Services& s = formengine::services();
        // The lambdas capture this and look the objects up at call time, so they must not outlive
        // the fixture; TearDown resets them.
        s.Defs = [this] { return defs.get(); };
        s.GenericDb = [this] { return generic.get(); };
        s.AppDb = [this] { return &app; };
        s.SetStatusBarText = [this](int, const QString& text) { status << text; };
        s.ShowPopupMenu = [this](const QString& name, const QPoint&) { popups << name; };
        // Only these three names resolve to an action; value() gives null for others. The actions
        // are children of menuOwner, which frees them.
        for (const char* n : {"mnuCalRightNew", "mnuCalRightEdit", "mnuCalRightBar4"})
            menus.insert(QString::fromLatin1(n), new QAction(&menuOwner));
        s.MenuItem = [this](const QString& name) { return menus.value(name); };
        prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);

        basMain::SessionState& ss = basMain::Session();
        // Starts from a default state so that no option set by an earlier test carries over.
        ss = basMain::SessionState();
        ss.iUserId = 1;
        ss.sopWorkStartTime = QStringLiteral("09:00");
        ss.sopWorkEndTime = QStringLiteral("17:00");
        // Indexes 0 to 5 are working days and 6 is not, the same week as in Settings().
        for (int i = 0; i < 7; ++i)
            ss.sopWorkDays[i] = i < 6;
        ss.sopTimeFormatSid = 2;
        ss.optCalendarTimeSlotMins = 30;
        ss.optCalendarView = ViewDay;
        ss.optCalendarDisplay = DisplayCustomerPet;

        // Today is Friday 15 March 2024.
        bea = groomer(QStringLiteral("Bea"));
        al = groomer(QStringLiteral("Al"));
        groomer(QStringLiteral("Cy"), true);
        booked = appt(QDate(2024, 3, 15), QTime(9, 0), 60, bea);
        noShow = appt(QDate(2024, 3, 18), QTime(10, 0), 30, al, StatusNoShow);
        completed = appt(QDate(2024, 3, 14), QTime(11, 0), 30, bea, StatusCompleted);
        // Starts at 07:00, two hours before the working day set above begins.
        earlyNoShow = appt(QDate(2024, 3, 18), QTime(7, 0), 30, al, StatusNoShow);
        lunch = away(QDate(2024, 3, 15), QStringLiteral("13:00"), QStringLiteral("14:00"), al, QStringLiteral("Lunch"));
        calendarDay(QDate(2024, 3, 20), true, QStringLiteral("Closed"));
    }

    void TearDown() override
    {
        // The screen goes first, while the services and databases it was opened on still exist.
        // Deleting null is harmless if open() was never called.
        delete screen;
        formengine::ResetServices();
        basFormSetup::CurrentForm = nullptr;
        zx::SetPrompter(nullptr);
        basMain::Session() = basMain::SessionState();
        generic.reset();
        defs.reset();
        CalendarDb::TearDown();
    }

    // Replaces any screen opened earlier, so pointers to the old one become invalid. A failed
    // Load() is recorded but the screen is still returned.
    Screen* open()
    {
        delete screen;
        screen = new Screen;
        screen->setPFormId(7);
        screen->setPInstance(1);
        EXPECT_TRUE(screen->Load());
        return screen;
    }

    // Selects by item data, not by text or position. Without a match the selection stays as it
    // was; with several, the last one wins.
    static void choose(QComboBox* cbo, qint64 id)
    {
        for (int i = 0; i < cbo->count(); ++i)
            if (cbo->itemData(i).toLongLong() == id)
                cbo->setCurrentIndex(i);
    }
    void view(int code)
    {
        // The handler is called directly, so it runs even if the code was already selected.
        choose(screen->cboView, code);
        screen->cboView_Click();
    }
    // A date clicked in the month view.
    void click(const QDate& d)
    {
        // Setting the date from code does not emit clicked, so the signal is raised by hand.
        screen->mthAppt->setSelectedDate(d);
        emit screen->mthAppt->clicked(d);
    }
    void select(int row, int col)
    {
        screen->grdAppt->SetRow(row);
        screen->grdAppt->SetCol(col);
    }

    // A column name cannot be a bound parameter, so it is pasted into the SQL. User 1 is the
    // session's iUserId from SetUp.
    QVariant stored(const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM UserOptions WHERE optUserId = 1").arg(QLatin1String(column)));
    }

    QStringList messages() const
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            out << a.text;
        return out;
    }

    QString defsPath;
    std::unique_ptr<DefsSql> defs;
    std::unique_ptr<GenericDbSql> generic;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    QObject menuOwner;
    QHash<QString, QAction*> menus;
    QStringList status, popups;
    // QPointer turns null when the screen is destroyed, so a later delete in open() or TearDown
    // cannot free it twice.
    QPointer<Screen> screen;
    qint64 bea = 0, al = 0, booked = 0, noShow = 0, completed = 0, earlyNoShow = 0, lunch = 0;
};

}  // namespace caltest
