/*
 * Tests appointment times against a groomer's other bookings and the working hours, steps through
 * recurring dates, and prices a service line. Overlap questions query through overlapQuery, which
 * also stores each query and its bookings in one shared ClashRecord while that is active.
 * SaveBookingAsAsked ties this together: it begins the record, lets the caller ask, then opens the
 * transaction and has ClashesAsShown repeat the stored queries before the write. Bookings are
 * compared as texts of type, start and end, without a key.
 */
#include "ApptTimeRules.h"

#include "AppDbSql.h"
#include "CalendarModel.h"
#include "DbTransaction.h"
#include "Prompter.h"
#include "Common.h"
#include "Recordset.h"
#include "Regional.h"
#include "ZXError.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>

namespace basMain {

namespace {

const QString Title = QStringLiteral("Quorvel");

// The text with s1 already in it is searched for "~2", so the order counts; called with s1 alone,
// it turns "~2" into nothing.
QString fill(QString text, const QString& s1, const QString& s2 = QString())
{
    // "~1" and "~2" once each; a time text never holds "~".
    text.replace(QLatin1String("~1"), s1);
    text.replace(QLatin1String("~2"), s2);
    return text;
}

QString shownTime(const QVariant& v, int iTimeFormatSid)
{
    // Negative seconds mean an unreadable time; the stored text is then shown as it is, so the
    // clash still gets its line.
    const int secs = calendar::ReadCalendarTime(v.toString());
    return secs < 0 ? v.toString() : calendar::FormatCalendarTime(secs, iTimeFormatSid);
}

// One clash line of the overlap lists (5043 or 5044).
QString clashLine(const zx::Recordset& rs, int iTimeFormatSid)
{
    const bool appointment = rs.value(QStringLiteral("aptType")).toString() == QLatin1String("A");
    return fill(calendar::CalendarText(appointment ? 5043 : 5044),
                shownTime(rs.value(QStringLiteral("aptStartTime")), iTimeFormatSid),
                shownTime(rs.value(QStringLiteral("aptEndTime")), iTimeFormatSid));
}

// The hourglass while a series is scanned, the normal pointer on every way out.
struct BusyCursor {
    BusyCursor()
    {
        // Override cursors need a GUI application; under a plain QCoreApplication the cast gives
        // null and the cursor is left alone.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        // Override cursors stack, so this takes back one level, the one the constructor added.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

// The overlap queries of the questions since BeginClashRecord and what each found.
struct ClashQuery {
    QDate date;
    qint64 groomerId;
    QString start, end, exclude;
    QStringList found;
};
struct ClashRecord {
    bool active = false;
    QList<ClashQuery> queries;
};
ClashRecord& clashRecord()
{
    // One record for the whole process: beginning a second one drops what the first had gathered.
    static ClashRecord record;
    return record;
}

// Every booking of an overlap answer, read whole, each as one text.
QStringList bookingsOf(zx::Recordset& rs)
{
    // Leaves the recordset past its last row, so a caller that reads on must call moveFirst again.
    // Bookings of equal type and times give equal texts, and each keeps its own entry.
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(QStringLiteral("aptType")).toString() + QLatin1Char('|')
                   + rs.value(QStringLiteral("aptStartTime")).toString() + QLatin1Char('|')
                   + rs.value(QStringLiteral("aptEndTime")).toString();
    return out;
}

// The overlap answer for one date, recorded while a record runs.
zx::Recordset overlapQuery(AppDbSql& db, const QDate& day, qint64 lGroomerId, const QString& sStartTime,
                           const QString& sEndTime, const QString& sExcludeId)
{
    zx::Recordset rs = db.CheckTimeNotOverlapping(day, lGroomerId, sStartTime, sEndTime, sExcludeId);
    ClashRecord& record = clashRecord();
    if (record.active) {
        record.queries.append({day, lGroomerId, sStartTime, sEndTime, sExcludeId, bookingsOf(rs)});
        // bookingsOf has run to the end; without going back, the caller's eof test would take a
        // day with clashes for a free one.
        rs.moveFirst();
    }
    return rs;
}

}  // namespace

void BeginClashRecord()
{
    clashRecord() = ClashRecord{true, {}};
}

bool ClashesAsShown(AppDbSql& db)
{
    // Copied and reset before the queries run, so recording is off even when one of them raises.
    ClashRecord record = clashRecord();
    clashRecord() = ClashRecord();
    for (const ClashQuery& q : record.queries) {
        zx::Recordset rs = db.CheckTimeNotOverlapping(q.date, q.groomerId, q.start, q.end, q.exclude);
        QStringList known = q.found;
        const QStringList now = bookingsOf(rs);
        rs.close();
        // A match uses up one known text: a text known once but found twice fails on the second. A
        // known booking that has gone since does not matter, and a record without queries gives
        // true.
        for (const QString& booking : now)
            if (!known.removeOne(booking))
                return false;
    }
    return true;
}

bool SaveBookingAsAsked(AppDbSql& db, const std::function<bool()>& ask, const std::function<bool()>& write,
                        const std::function<void()>& undo)
{
    for (;;) {
        BeginClashRecord();
        if (!ask())
            return false;
        // What the write has to say (a refused insert's error box and its log
        // row) waits until the write lock is let go.
        zx::MessageHold hold;
        // Declared after hold and therefore destroyed before it, so when write raises, the
        // transaction object goes while messages are still held.
        DbTransaction tx;
        // Another desk may have booked the time since: asked again.
        if (!ClashesAsShown(db)) {
            tx.Rollback();
            continue;
        }
        if (!write()) {
            tx.Rollback();
            if (undo)
                undo();
            // Comes after the rollback and undo, so the caller's state is back before the held
            // messages are let out.
            hold.Release();
            return false;
        }
        tx.Commit();
        hold.Release();
        return true;
    }
}

bool CheckTimeNotOverlapping(AppDbSql& db, const QDate& dteTheDate, qint64 lGroomerId, const QString& sStartTime,
                             const QString& sEndTime, const QString& sExcludeId, int iTimeFormatSid,
                             AcceptedOverlap* accepted)
{
    zx::Recordset rs = overlapQuery(db, dteTheDate, lGroomerId, sStartTime, sEndTime, sExcludeId);
    if (rs.eof()) {
        rs.close();
        return true;
    }
    // Read only when there is somewhere to keep it; the cursor ends past the last row, which the
    // moveFirst of the listing below makes good.
    const QStringList bookings = accepted ? bookingsOf(rs) : QStringList();
    const bool sameSlot = accepted && accepted->valid && accepted->date == dteTheDate
                          && accepted->groomerId == lGroomerId && accepted->start == sStartTime
                          && accepted->end == sEndTime;
    if (sameSlot) {
        // Asked already: only a booking made since asks again.
        QStringList known = accepted->bookings;
        // With x and y accepted, finding x alone passes silently, while x and z ask again and list
        // both.
        if (std::all_of(bookings.begin(), bookings.end(), [&](const QString& b) { return known.removeOne(b); })) {
            rs.close();
            return true;
        }
    }
    QString lines;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        lines += clashLine(rs, iTimeFormatSid) + QLatin1Char('\n');
    }
    rs.close();
    const int answer = zx::prompter().Message(fill(calendar::CalendarText(5042), lines),
                                              zx::mb::YesNo | zx::mb::Question, Title);
    if (answer != zx::mb::Yes)
        return false;
    // Replaces the earlier acceptance as a whole; a No returns above and leaves that one standing.
    if (accepted)
        *accepted = AcceptedOverlap{true, dteTheDate, lGroomerId, sStartTime, sEndTime, bookings};
    return true;
}

SlotEnd EndOfSlot(const QTime& start, qint64 lSeconds)
{
    constexpr qint64 Day = 24 * 3600;
    // 23:30 plus 3600 seconds is 84600 + 3600 = 88200, which leaves 1800: 00:30 on the next day.
    // An end at exactly 86400 gives 00:00 and nextDay too.
    const qint64 end = start.msecsSinceStartOfDay() / 1000 + lSeconds;
    // The second modulo keeps the result at 0 or above when lSeconds is negative enough to reach
    // back before midnight.
    const qint64 within = ((end % Day) + Day) % Day;
    return {QTime::fromMSecsSinceStartOfDay(int(within * 1000)), end >= Day};
}

bool StartsOutsideWorkingHours(const QString& sStartTime, const QString& sWorkStartTime,
                               const QString& sWorkEndTime)
{
    const int start = calendar::ReadCalendarTime(sStartTime);
    if (start < 0)
        return false;
    const int workStart = calendar::ReadCalendarTime(sWorkStartTime);
    const int workEnd = calendar::ReadCalendarTime(sWorkEndTime);
    // Both comparisons are strict, so a start equal to either working time counts as inside.
    return (workStart >= 0 && start < workStart) || (workEnd >= 0 && start > workEnd);
}

QDate RecurrenceHorizon(const QDate& from, int iNbr, int iPeriod)
{
    switch (iPeriod) {
    case 1: return from.addDays(iNbr);
    // Widened before the multiplication, so a large count of weeks does not overflow int.
    case 2: return from.addDays(qint64(iNbr) * 7);
    case 3: return from.addMonths(iNbr);
    case 4: return from.addYears(iNbr);
    default:
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), Title);
    }
}

bool CreateRecurringApptsToHorizon(AppDbSql& db, const QDate& today, int iNbr, int iPeriod)
{
    return db.CreateRecurringAppts(RecurrenceHorizon(today, iNbr, iPeriod));
}

bool CheckRecurringApptsNotOverlapping(AppDbSql& db, const QDate& dteFirst, qint64 lGroomerId,
                                       const QString& sStartTime, const QString& sEndTime,
                                       const QString& sExcludeId, int iRecurNbr, int iRecurPeriod,
                                       int iHorizonNbr, int iHorizonPeriod, int iTimeFormatSid)
{
    const BusyCursor busy;
    const QDate horizon = RecurrenceHorizon(dteFirst, iHorizonNbr, iHorizonPeriod);
    const QLocale locale = zxcommon::regional::UserLocale();
    QString lines;
    // Each date up to the horizon is queried even once the list is full, so an active record holds
    // them all. An invalid first date runs no query and ends in true.
    for (QDate day = dteFirst; day.isValid() && day <= horizon;) {
        zx::Recordset rs = overlapQuery(db, day, lGroomerId, sStartTime, sEndTime, sExcludeId);
        const QString shownDay = locale.toString(day, QStringLiteral("dd-MMM-yy"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            lines += shownDay + QStringLiteral(", ") + clashLine(rs, iTimeFormatSid) + QLatin1Char('\n');
            // The break leaves this date only; a later clashing date still adds one line and its
            // own "...", until left(400) cuts the text.
            if (lines.size() > 300) {
                lines += QStringLiteral("...\n");
                break;
            }
        }
        rs.close();
        const QDate next = db.CalculateNextRecurringDate(iRecurNbr, iRecurPeriod, day);
        // A step that does not move on would never reach the horizon.
        if (!next.isValid() || next <= day)
            zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), Title);
        day = next;
    }
    if (lines.isEmpty())
        return true;
    const QString text = calendar::CalendarText(5102) + QStringLiteral("\n\n") + lines.left(400)
                         + QLatin1Char('\n') + calendar::CalendarText(5103);
    return zx::prompter().Message(text, zx::mb::YesNo | zx::mb::Question, Title) == zx::mb::Yes;
}

zx::Currency CalculateServiceSubTotal(int iChargeType, const QString& sRate, const QString& sTimeTaken)
{
    // Tested before the charge type, so an hourly line without a rate costs 0 whatever its time.
    if (sRate.trimmed().isEmpty())
        return zx::Currency();
    const std::optional<zx::Currency> rate = zx::Currency::parse(sRate.trimmed(), zxcommon::regional::UserLocale());
    if (!rate)
        zx::Raise(13, QStringLiteral("Type mismatch"), Title);
    return CalculateServiceSubTotal(iChargeType, *rate, sTimeTaken);
}

zx::Currency CalculateServiceSubTotal(int iChargeType, zx::Currency rate, const QString& sTimeTaken)
{
    // The time matters to the hourly type alone; for other types it is not even read.
    if (iChargeType != 2)
        return rate;
    if (sTimeTaken.trimmed().isEmpty())
        return zx::Currency();
    Common common;
    return common.CalculateHourlyRateMultipliedTime(rate, sTimeTaken.trimmed());
}

}  // namespace basMain
