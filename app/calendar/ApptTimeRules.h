#pragma once
// The time rules of the appointment book that run before a booking or an
// unavailable time is saved: the groomer's clashing bookings on the day, listed
// for the user to accept or refuse, and the working-hours test. No widget is
// touched; questions go through the shared prompter.
#include "Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class AppDbSql;

namespace basMain {

// An overlap a dialog's user said Yes to: the groomer, date and times, and the
// bookings the question listed.
struct AcceptedOverlap {
    bool valid = false;
    QDate date;
    qint64 groomerId = 0;
    QString start, end;
    QStringList bookings;
};

// Lists the groomer's bookings on the date that overlap start..end ("hh:nn")
// and asks whether to go on (5042). True when there is none, or the user says
// Yes. sExcludeId ("A" or "U" and the key, or the letter alone for a new
// record) leaves out the record being saved. Times in the list follow
// iTimeFormatSid (1: 12-hour clock). With accepted, a Yes is kept there, and
// the same groomer, date and times finding none but the bookings accepted are
// not asked about again. Errors of the data layer are raised.
bool CheckTimeNotOverlapping(AppDbSql& db, const QDate& dteTheDate, qint64 lGroomerId, const QString& sStartTime,
                             const QString& sEndTime, const QString& sExcludeId, int iTimeFormatSid,
                             AcceptedOverlap* accepted = nullptr);

// Where a slot of lSeconds from the start ends: its time of day, and whether
// that falls on a later day (from midnight on). The book keeps no zone, so a
// day that changes the clock counts 24 hours like any other.
struct SlotEnd {
    QTime time;
    bool nextDay = false;
};
SlotEnd EndOfSlot(const QTime& start, qint64 lSeconds);

// A save asks its overlap questions before it takes the write lock, and looks
// again inside its write: BeginClashRecord starts a record of every overlap
// query the questions run and of the bookings each found (asked about, or
// none); ClashesAsShown ends it and runs those queries again, true when none
// finds a booking the user was not asked about. Errors are raised.
void BeginClashRecord();
bool ClashesAsShown(AppDbSql& db);

// One booking's save: ask (the checks and questions) runs with no lock held;
// then, in one write transaction, the look again and write. A booking that
// appeared meanwhile rolls back and asks again; a refused write rolls back and
// runs undo. True when written.
bool SaveBookingAsAsked(AppDbSql& db, const std::function<bool()>& ask, const std::function<bool()>& write,
                        const std::function<void()>& undo = {});

// Whether the start lies strictly before the working day's start or strictly
// after its end. A working time that cannot be read bounds nothing.
bool StartsOutsideWorkingHours(const QString& sStartTime, const QString& sWorkStartTime,
                               const QString& sWorkEndTime);

// from plus iNbr days (1), weeks (2), months (3) or years (4), by the calendar
// (one month from the 31st is the last day of the next month); another unit is
// error 5.
QDate RecurrenceHorizon(const QDate& from, int iNbr, int iPeriod);

// Has the data layer create every due appointment of the active series up to
// the horizon of iNbr units of iPeriod from today; the data layer's answer.
// Errors are raised.
bool CreateRecurringApptsToHorizon(AppDbSql& db, const QDate& today, int iNbr, int iPeriod);

// The same test as CheckTimeNotOverlapping for every date of a series, from
// dteFirst to the horizon of iHorizonNbr units of iHorizonPeriod counted from
// it, stepping by iRecurNbr units of iRecurPeriod through the data layer's next
// recurring date. One question (5102, 5103) lists the clashes, each line led by
// its date; after 300 characters a date's further lines give way to "...", and
// the list is cut at 400. True when none clash or the user says Yes. Errors are
// raised.
bool CheckRecurringApptsNotOverlapping(AppDbSql& db, const QDate& dteFirst, qint64 lGroomerId,
                                       const QString& sStartTime, const QString& sEndTime,
                                       const QString& sExcludeId, int iRecurNbr, int iRecurPeriod,
                                       int iHorizonNbr, int iHorizonPeriod, int iTimeFormatSid);

// The price of one service line: 0 for an empty rate; charge type 2 (hourly) the
// rate times the time taken ("h:mm", 0 while empty); any other type the rate.
// The rate is money as the user's locale writes it; a text that is no amount is
// error 13.
zx::Currency CalculateServiceSubTotal(int iChargeType, const QString& sRate, const QString& sTimeTaken);
// The same of a rate held as an amount.
zx::Currency CalculateServiceSubTotal(int iChargeType, zx::Currency rate, const QString& sTimeTaken);

}  // namespace basMain
