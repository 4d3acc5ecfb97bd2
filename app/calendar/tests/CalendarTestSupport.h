/*
 * Supplies calendar input at two levels. Settings(), Appt() and Away() build plain structs in
 * memory, which Draw() passes to BuildCalendarGrid without a database. CalendarDb instead inserts
 * rows into a copied database, and its helpers return the ids that later inserts refer to.
 * In-memory times are seconds since midnight, while the database helpers take times of day or
 * text.
 */
#pragma once
// Rows and settings for drawing the calendar in tests, and a fresh copy of
// blank.db for the drawings that read through the data layer.
#include "AppDbSql.h"
#include "BlankDbCopy.h"
#include "CalendarDrawing.h"
#include "CalendarModel.h"
#include "Clock.h"
#include "DataEnv.h"
#include "DbValue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace caltest {

using namespace calendar;

// Seconds since midnight, the unit of startSecs and endSecs: Secs(9, 30) is 32400 + 1800 = 34200.
inline int Secs(int h, int m)
{
    return h * 3600 + m * 60;
}

// Working hours 9:00 to 17:00 in 30-minute slots, 24-hour times, Monday to
// Saturday, English day and month names.
inline CalendarSettings Settings()
{
    CalendarSettings s;
    s.WorkStartTime = QStringLiteral("09:00");
    s.WorkEndTime = QStringLiteral("17:00");
    s.SlotMinutes = 30;
    s.TimeFormatSid = 2;
    s.WorkDays = {true, true, true, true, true, true, false};
    s.DefaultDisplay = DisplayCustomerPet;
    // A fixed locale keeps day and month names independent of the machine running the tests.
    s.Locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    return s;
}

// A booked appointment of a dog on a day, from a start for minutes.
inline CalendarApptRow Appt(qint64 id, const QDate& day, int startSecs, int minutes, int status = StatusBooked)
{
    CalendarApptRow a;
    // Names and keys derive from the id so that rows are easy to tell apart: id 5 gives customer
    // 105 "Cust5" and pet 205 "Pet5".
    a.aptId = id;
    a.aptDate = day;
    a.cstId = 100 + id;
    a.petId = 200 + id;
    a.CustName = QStringLiteral("Cust%1").arg(id);
    a.petName = QStringLiteral("Pet%1").arg(id);
    a.petTypeLid = 8;
    a.startSecs = startSecs;
    // Widened before multiplying, so the product is computed in 64 bits.
    a.durationSecs = qint64(minutes) * 60;
    a.aptStatusSid = status;
    return a;
}

// Times are seconds since midnight, as from Secs(). The groomer defaults to 0 with an empty name.
inline CalendarUnavailRow Away(qint64 id, const QDate& day, int startSecs, int endSecs, qint64 groomer = 0,
                               const QString& name = QString(), const QString& notes = QString())
{
    CalendarUnavailRow u;
    u.eutId = id;
    u.eutDate = day;
    u.eutEmployeeId = groomer;
    u.empName = name;
    u.startSecs = startSecs;
    u.endSecs = endSecs;
    u.eutNotes = notes;
    return u;
}

// The default for today is far from the usual test dates, so a test that cares about the current
// day must pass its own.
inline CalendarGrid Draw(int view, const QDate& date, const CalendarData& data,
                         const CalendarSettings& settings = Settings(), int display = DisplayCustomerPet,
                         const QDate& today = QDate(2000, 1, 1))
{
    CalendarRequest req;
    req.View = view;
    req.Date = date;
    req.Display = display;
    req.Today = today;
    return BuildCalendarGrid(req, settings, data);
}

// A fresh copy of blank.db opened through AppDbSql, with a customer and a pet.
class CalendarDb : public testsupport::BlankDbCopy {
protected:
    // The customer is inserted first because the pet row stores its id. The doubled quote is SQL
    // escaping, so the last name is O'Hart.
    void SetUp() override
    {
        BlankDbCopy::SetUp();
        if (HasFatalFailure())
            return;
        customer = exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Ann', 'O''Hart')"));
        pet = exec(QStringLiteral("INSERT INTO Pet (petCustId, petName, petTypeLid) VALUES (?, 'Rex', 9)"),
                   {customer});
    }

    qint64 groomer(const QString& name, bool ex = false)
    {
        // Flags are written as -1 for true and 0 for false.
        return exec(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer, empIsExEmployee) VALUES (?, -1, ?)"),
                    {name, ex ? -1 : 0});
    }

    // Books the one pet made in SetUp and returns the new row's id. The groomer is a QVariant, so
    // a null can be passed as well as an id.
    qint64 appt(const QDate& day, const QTime& start, int minutes, const QVariant& groomerId, int status = 1)
    {
        return exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                                   "aptStatusSid) VALUES (?, ?, ?, ?, ?, ?)"),
                    {pet, zx::DbValue::FromDate(day), zx::DbValue::FromTime(start),
                     zx::DbValue::FromTime(QTime(0, 0).addSecs(minutes * 60)), groomerId, status});
    }

    // Start and end are bound as the text given, such as "13:00", without the conversion that
    // appt() applies to its times.
    qint64 away(const QDate& day, const QString& start, const QString& end, const QVariant& groomerId,
                const QString& notes)
    {
        return exec(QStringLiteral("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, eutEndTime, "
                                   "eutNotes) VALUES (?, ?, ?, ?, ?)"),
                    {groomerId, zx::DbValue::FromDate(day), start, end, notes});
    }

    // Adds a day's note, marked as a holiday or not. Unlike the other helpers it returns no id.
    void calendarDay(const QDate& day, bool holiday, const QVariant& notes)
    {
        exec(QStringLiteral("INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES (?, ?, ?)"),
             {zx::DbValue::FromDate(day), holiday ? -1 : 0, notes});
    }

    // Ids of the rows made in SetUp; they stay 0 if the base set-up failed.
    qint64 customer = 0;
    qint64 pet = 0;
};

}  // namespace caltest
