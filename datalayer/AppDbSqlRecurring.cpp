// Recurring appointments: the rules, the series' appointments created ahead up
// to a horizon, the next date of a series, and counting, deleting, re-dating
// and refreshing the future of a series. The future of a series is its booked
// appointments that are on no invoice; the rest is history and stays as it is.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "Clock.h"
#include "DataEnv.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "StoredRules.h"
#include "ZXError.h"

#include <algorithm>
#include <array>

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

namespace {

QVariant NotNull(const QVariant& value)
{
    if (value.isNull())
        zx::Raise(94, QStringLiteral("Invalid use of Null"), QString());
    return value;
}

// The business's working weekdays, Monday first.
std::array<bool, 7> SelectWorkDayStatus()
{
    zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("SelectWorkDayStatus"));
    std::array<bool, 7> days{};
    if (!rs.eof())
        for (int i = 0; i < 7; ++i)
            days[i] = zx::DbValue::ToBool(rs.value(i));
    rs.close();
    return days;
}

// One step of a series: nbr days (1), weeks (2), months (3) or years (4). Months
// and years keep the day or take the month's last day. Steps run on calendar
// dates: a local midnight does not exist on every day (a clock that changes at
// midnight), and the book's dates have no zone.
QDate StepForward(int nbr, int period, const QDate& from)
{
    // A step of nothing (or backwards) would never pass the horizon.
    if (nbr < 1)
        quorveldbsql::RaiseString(11031, {}, QString());
    switch (period) {
    case 1:
        return from.addDays(nbr);
    case 2:
        return from.addDays(qint64(7) * nbr);
    case 3:
        return from.addMonths(nbr);
    case 4:
        return from.addYears(nbr);
    default:
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), QString());
    }
}

// Whether the day's calendar row marks it a holiday (what GetCalendarDay
// answers, without its notes).
bool IsHoliday(const QDate& day)
{
    return zx::DbValue::ToBool(
        Commands().ExecuteScalar(QStringLiteral("GetCalendarDay"), {zx::DbValue::FromDate(day)}));
}

// The next date of a series from a date: one step on, then on day by day to a
// working weekday that is no holiday. A day off is skipped without looking for
// a holiday on it. A week with no working day marked leaves the step where it
// falls, holiday or not: no day could be found, and the series still goes on.
QDate NextDate(const std::array<bool, 7>& workDays, int nbr, int period, const QDate& from)
{
    if (!from.isValid())
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), QString());
    QDate date = StepForward(nbr, period, from);
    if (std::none_of(workDays.begin(), workDays.end(), [](bool day) { return day; }))
        return date;
    while (!workDays[date.dayOfWeek() - 1] || IsHoliday(date))
        date = date.addDays(1);
    return date;
}

// The calendar day of a stored or given date and time, read as written: the
// day of a local time that does not exist is still that day.
QDate DayOf(const QVariant& value)
{
    QDate date;
    QTime time;
    if (zx::DbValue::ReadStoredForm(value.toString(), date, time))
        return date;
    return zx::DbValue::ToDateTime(value).date();
}

// The text of the last moment of a day, so "on or before the day" compares
// whatever time of day a stored date carries.
QString EndOfDayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

QList<qint64> Ids(zx::Recordset rs, const QString& column)
{
    QList<qint64> ids;
    for (; !rs.eof(); rs.moveNext())
        ids << rs.value(column).toLongLong();
    rs.close();
    return ids;
}

// The stored-state rules of the later bookings a series change rewrites:
// re-dated (the date), or given the first booking's details and service lines.
void AskFutureBookingsRules(const QList<qint64>& future, qint64 masterId, bool redate, bool details)
{
    const QString source = QStringLiteral("QuorvelDbSql - UpdateFutureRecurringAppts");
    const QString appointment = QStringLiteral("Appointment");
    QVariantHash copied;
    QList<QVariant> services;
    if (details) {
        const zx::Recordset master = Commands().ExecuteSqlRecordset(
            QStringLiteral("SELECT aptPetId, aptGroomerId, aptGroomStyleId FROM Appointment WHERE aptId = ?"), {masterId});
        if (master.recordCount() > 0)
            for (int c = 0; c < 3; ++c)
                copied.insert(master.fieldName(c), master.valueAt(0, c));
        zx::Recordset lines = Commands().ExecuteSqlRecordset(
            QStringLiteral("SELECT apsServiceLid FROM AppointmentServices WHERE apsApptId = ?"), {masterId});
        for (; !lines.eof(); lines.moveNext())
            services << lines.value(0);
    }
    for (const qint64 apptId : future) {
        QVariantHash written = copied;
        if (redate)
            written.insert(QStringLiteral("aptDate"), QVariant());  // the date moves; no rule reads its value
        storedrules::CheckStoredRules(storedrules::WriteOf(appointment, storedrules::WriteKind::Update, apptId, written),
                                      source);
        if (!details)
            continue;
        storedrules::CheckStoredRules(appointment, storedrules::WriteKind::LineRemove, apptId, source,
                                      QStringLiteral("AppointmentServices"));
        for (const QVariant& service : services)
            storedrules::CheckStoredRules(appointment, storedrules::WriteKind::LineAdd, apptId, source,
                                          QStringLiteral("AppointmentServices"), {},
                                          {{QStringLiteral("apsServiceLid"), service}});
    }
}

}  // namespace

bool AppDbSql::GetRecurringAppt(const QString& sId, bool& bActive, int& iNbr, int& iPeriod)
{
    return zx::Guard(Source("GetRecurringAppt"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetRecurringAppt"), {sId});
        if (rs.eof())
            quorveldbsql::RaiseString(11008, {sId}, QString());
        const bool active = zx::DbValue::ToBool(NotNull(rs.value(QStringLiteral("rapActive"))));
        const int nbr = NotNull(rs.value(QStringLiteral("rapIntervalNbr"))).toInt();
        const int period = NotNull(rs.value(QStringLiteral("rapIntervalPeriod"))).toInt();
        rs.close();
        bActive = active;
        iNbr = nbr;
        iPeriod = period;
        return true;
    });
}

QString AppDbSql::UpdateRecurringAppt(const QString& sId, bool bActive, int iNbr, int iPeriod)
{
    return zx::Guard(Source("UpdateRecurringAppt"), [&] {
        auto& commands = Commands();
        // Saving makes the rule due from today, so the next creation run takes it up.
        const QVariantList values{QVariant(bActive), iNbr, iPeriod, zx::Clock::Today()};
        const QString id = sId.trimmed();
        DbTransaction step;
        if (id.isEmpty()) {
            commands.ExecuteSqlAction(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                                     "rapIntervalPeriod, rapNextDue) VALUES (?, ?, ?, ?)"),
                                      values);
            const QString newId =
                commands.ExecuteSqlRecordset(QStringLiteral("SELECT last_insert_rowid()")).value(0).toString();
            step.Commit();
            return newId;
        }
        // The id is a key, bound as a value; anything else names no rule.
        bool isNumber = false;
        const qint64 key = id.toLongLong(&isNumber);
        if (!isNumber || commands.ExecuteRecordset(QStringLiteral("GetRecurringAppt"), {key}).eof())
            quorveldbsql::RaiseString(11008, {sId}, QString());
        ExpectOneRow(commands.ExecuteSqlAction(QStringLiteral("UPDATE RecurringAppointment SET rapActive = ?, "
                                                              "rapIntervalNbr = ?, rapIntervalPeriod = ?, "
                                                              "rapNextDue = ? WHERE rapId = ?"),
                                               values + QVariantList{key}),
                     11007);
        step.Commit();
        return QString::number(key);
    });
}

bool AppDbSql::CreateRecurringAppts(const QDateTime& dtUpToDate)
{
    // The horizon is a day; its time of day (a local midnight or not) is no part of it.
    return CreateRecurringAppts(dtUpToDate.date());
}

bool AppDbSql::CreateRecurringAppts(const QDate& dteUpTo)
{
    return zx::Guard(Source("CreateRecurringAppts"), [&] {
        auto& commands = Commands();
        // Every appointment of the run, or none of them.
        DbTransaction tx;
        zx::Recordset due =
            commands.ExecuteRecordset(QStringLiteral("SelectDueRecurringAppts"), {EndOfDayText(dteUpTo)});
        std::array<bool, 7> workDays{};
        if (!due.eof())
            workDays = SelectWorkDayStatus();
        for (; !due.eof(); due.moveNext()) {
            // Every copy of one run is made from the series' latest appointment as
            // it stood when the run began.
            const qint64 sourceId = due.value(QStringLiteral("aptId")).toLongLong();
            const QVariant groomer = due.value(QStringLiteral("aptGroomerId"));
            const QDate latest = DayOf(due.value(QStringLiteral("aptDate")));
            const qint64 rapId = due.value(QStringLiteral("rapId")).toLongLong();
            const int nbr = NotNull(due.value(QStringLiteral("rapIntervalNbr"))).toInt();
            const int period = NotNull(due.value(QStringLiteral("rapIntervalPeriod"))).toInt();
            // A series a user's save started in this change asks its rules as
            // stored now; the upkeep of the others copies as it always has.
            if (storedrules::UserChange* change = storedrules::UserChange::Current();
                change && change->StartedSeries(rapId))
                storedrules::CheckStoredRules(QStringLiteral("Appointment"), storedrules::WriteKind::SeriesStart,
                                              sourceId, Source("CreateRecurringAppts"));

            // An appointment's date is a day alone, as the day view and the
            // overlap check read it.
            QDate next = NextDate(workDays, nbr, period, latest);
            while (next <= dteUpTo) {
                const QString nextText = zx::DbValue::FromDate(next);
                ExpectOneRow(commands.ExecuteAction(QStringLiteral("CreateApptFromRecurring"),
                                                    {nextText, groomer, sourceId}),
                             11005);
                const qint64 newId =
                    commands.ExecuteScalar(QStringLiteral("GetNewRecurApptId"), {nextText, rapId}).toLongLong();
                commands.ExecuteAction(QStringLiteral("CreateApptServicesFromRecurring"), {newId, sourceId});
                next = NextDate(workDays, nbr, period, next);
            }
            ExpectOneRow(commands.ExecuteAction(QStringLiteral("SetRecurringApptNextDue"),
                                                {zx::DbValue::FromDate(next), rapId}),
                         11007);
        }
        due.close();
        tx.Commit();
        return true;
    });
}

qint64 AppDbSql::CountFutureRecurringAppts(qint64 iId, const QDateTime& dtPast)
{
    return zx::Guard(Source("CountFutureRecurringAppts"), [&] {
        return Commands()
            .ExecuteScalar(QStringLiteral("CountFutureRecurringAppts"), {iId, EndOfDayText(dtPast.date())})
            .toLongLong();
    });
}

bool AppDbSql::DeleteFutureRecurringAppts(qint64 iId, const QDateTime& dtPast)
{
    return zx::Guard(Source("DeleteFutureRecurringAppts"), [&] {
        // Lines and appointments go together, so no appointment is left without its lines.
        DbTransaction step;
        const QString after = EndOfDayText(dtPast.date());
        Commands().ExecuteAction(QStringLiteral("DeleteFutureRecurringApptServices"), {iId, after});
        Commands().ExecuteAction(QStringLiteral("DeleteFutureRecurringAppts"), {iId, after});
        step.Commit();
        return true;
    });
}

bool AppDbSql::UpdateFutureRecurringAppts(qint64 iRecurId, const QDateTime& dtPast, qint64 iMasterApptId,
                                          int iRecurNbr, int iRecurPeriod, bool bUpdateRecurDetails,
                                          bool bUpdateApptDetails)
{
    return zx::Guard(Source("UpdateFutureRecurringAppts"), [&] {
        auto& commands = Commands();
        DbTransaction tx;
        // Only the booked, uninvoiced appointments after the day, in date order.
        const QString after = EndOfDayText(dtPast.date());
        const QList<qint64> future =
            Ids(commands.ExecuteRecordset(QStringLiteral("GetFutureRecurringAppts"), {iRecurId, after}),
                QStringLiteral("aptId"));

        // Each later booking is written as the booking itself would be: as the
        // rows are stored now (another desk may have marked the pet, made the
        // customer inactive, or deleted the groomer, groom style or a service
        // since the question), and refused whole, nothing of the series changed.
        AskFutureBookingsRules(future, iMasterApptId, bUpdateRecurDetails, bUpdateApptDetails);

        if (bUpdateRecurDetails) {
            const std::array<bool, 7> workDays = SelectWorkDayStatus();
            QDate date = NextDate(workDays, iRecurNbr, iRecurPeriod, dtPast.date());
            for (qint64 apptId : future) {
                ExpectOneRow(commands.ExecuteAction(QStringLiteral("SetFutureRecurringApptDate"),
                                                    {zx::DbValue::FromDate(date), apptId}),
                             11007);
                date = NextDate(workDays, iRecurNbr, iRecurPeriod, date);
            }
            ExpectOneRow(commands.ExecuteAction(QStringLiteral("SetRecurringApptNextDue"),
                                                {zx::DbValue::FromDate(date), iRecurId}),
                         11007);
        }

        if (bUpdateApptDetails && !future.isEmpty()) {
            // Invoiced since the question was asked, the later bookings are left
            // as they are: no row to change is no failure then.
            if (commands.ExecuteAction(QStringLiteral("UpdateFutureRecurringApptDetails"), {iMasterApptId}) == 0
                && !future.isEmpty())
                quorveldbsql::RaiseString(11002, {QStringLiteral("0")}, QString());
            commands.ExecuteAction(QStringLiteral("DeleteFutureRecurringApptServices"), {iRecurId, after});
            for (qint64 apptId : future)
                commands.ExecuteAction(QStringLiteral("AddServicesToFutureRecurAppt"), {apptId, iMasterApptId});
        }
        tx.Commit();
        return true;
    });
}

QDateTime AppDbSql::CalculateNextRecurringDate(int iRecurNbr, int iRecurPeriod, const QDateTime& dteFrom)
{
    return zx::Guard(Source("CalculateNextRecurringDate"), [&] {
        return zx::DbValue::WallTime(NextDate(SelectWorkDayStatus(), iRecurNbr, iRecurPeriod, dteFrom.date()),
                                     dteFrom.time());
    });
}

QDate AppDbSql::CalculateNextRecurringDate(int iRecurNbr, int iRecurPeriod, const QDate& dteFrom)
{
    return zx::Guard(Source("CalculateNextRecurringDate"),
                     [&] { return NextDate(SelectWorkDayStatus(), iRecurNbr, iRecurPeriod, dteFrom); });
}
