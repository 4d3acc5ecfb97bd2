// The appointment book: appointments and unavailable times of a day or a range,
// deleting an appointment (and on request the rest of its series), statuses,
// no-shows, the overlap check, calendar days and each user's calendar defaults.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "StoredRules.h"
#include "DbValue.h"
#include "ZXError.h"

#include <optional>

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

namespace {

// Runs stored commands by name for the appointment book and turns their outcome into recordsets,
// flags or counts. Every member does its work inside zx::Guard under its own source name, and
// dates pass through Day on their way to a command. Deleting an appointment checks and asks first,
// then opens a transaction and reads the appointment again before it changes a row. The writes to
// a calendar day replace its row by a delete and an insert, so whatever must survive is read
// beforehand.
QVariant Day(const QDate& date)
{
    return zx::DbValue::DateToDb(date);
}

}  // namespace

qint64 AppDbSql::CountGroomersApptsForDay(qint64 iGroomerId, const QDate& dteAppt)
{
    return zx::Guard(Source("CountGroomersApptsForDay"), [&]() -> qint64 {
        const QVariant count =
            Commands().ExecuteScalar(QStringLiteral("CountGroomersApptsForDay"), {iGroomerId, Day(dteAppt)});
        // A null count comes back as -1, which keeps "no answer" apart from 0, a groomer with an
        // empty day.
        return count.isNull() ? -1 : count.toLongLong();
    });
}

zx::Recordset AppDbSql::SelectDaysAppts(const QDate& dteAppt)
{
    return zx::Guard(Source("SelectDaysAppts"),
                     [&] { return Commands().ExecuteRecordset(QStringLiteral("SelectDaysAppts"), {Day(dteAppt)}); });
}

// True comes back only after the commit. False means the appointment was gone, printed or exported
// invoices refused the deletion, or the deletion of the series reported false. Declining the
// series question is no refusal: this one appointment is still deleted.
bool AppDbSql::DeleteAppt(qint64 lApptId, bool bBookedOnly)
{
    return zx::Guard(Source("DeleteAppt"), [&] {
        // What decides the question; the checks are read again inside the
        // transaction, as another desk may change them while it is open.
        struct Details {
            QDateTime date;
            // 0 stands for a null rapId, an appointment without a series; the series question is
            // put only for an id above 0.
            qint64 rapId = 0;
            bool rapActive = false;
            QVariant invoiceId;
            bool booked = false;
        };
        // Called once before the question and once inside the transaction, so both decisions rest
        // on the same columns. An empty result means the row no longer exists.
        const auto read = [&]() -> std::optional<Details> {
            zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetApptDetails"), {lApptId});
            if (rs.eof()) {
                rs.close();
                return std::nullopt;
            }
            Details d;
            d.date = zx::DbValue::ToDateTime(rs.value(QStringLiteral("aptDate")));
            const QVariant rapIdValue = rs.value(QStringLiteral("rapId"));
            d.rapId = rapIdValue.isNull() ? 0 : rapIdValue.toLongLong();
            d.rapActive = zx::DbValue::ToBool(rs.value(QStringLiteral("rapActive")));
            d.invoiceId = rs.value(QStringLiteral("aptInvoiceId"));
            d.booked = rs.value(QStringLiteral("aptStatusSid")).toInt() == 1;
            rs.close();
            return d;
        };
        const std::optional<Details> asked = read();
        if (!asked) {
            quorveldbsql::Warn(quorveldbsql::Message(11002));
            return false;
        }
        // Its rules as stored now, before the question; the delete asks them again.
        storedrules::Write w = storedrules::WriteOf(QStringLiteral("Appointment"), storedrules::WriteKind::Delete,
                                                    lApptId, {});
        // Status 1 travels with the write as the value the caller saw. The same w goes to the
        // check before the question and to the one inside the transaction, so both judge by it.
        if (bBookedOnly)
            w.seen.insert(QStringLiteral("aptStatusSid"), 1);
        storedrules::CheckStoredRulesBefore(w, Source("DeleteAppt"));
        // Refused here, the user is not troubled with the series question for an appointment that
        // cannot go.
        if (RefusedForPrintedOrExportedInvoices("CountApptsPrintedOrExportedInvoices", {lApptId}))
            return false;

        // Asked before the transaction takes the write lock, so that no other
        // workstation waits on the database while the question is open.
        const bool wholeSeries =
            asked->rapActive && asked->rapId > 0 && quorveldbsql::Ask(quorveldbsql::Message(5000));

        DbTransaction tx;
        // Deleted, completed or invoiced meanwhile on another workstation: the
        // appointment as it stands now decides.
        const std::optional<Details> now = read();
        if (!now) {
            // Rolled back before the warning, so the transaction is not held while the message is
            // shown.
            tx.Rollback();
            quorveldbsql::Warn(quorveldbsql::Message(11002));
            return false;
        }
        storedrules::CheckStoredRules(w, Source("DeleteAppt"));
        if (RefusedForPrintedOrExportedInvoices("CountApptsPrintedOrExportedInvoices", {lApptId}, &tx))
            return false;
        // Taken from the second read: an appointment put on an invoice while the question was open
        // still gets that invoice's total updated.
        const QVariant invoiceId = now->invoiceId;
        // The order matters: the services go first, then the appointment, and the invoice is
        // totalled only once both are gone. The number of service rows is not checked, while the
        // appointment itself must be one row.
        const auto deleteThisOne = [&] {
            Commands().ExecuteAction(QStringLiteral("DeleteApptAllServices"), {lApptId});
            ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeleteAppt"), {lApptId}), 11002);
            // An invoice the appointment was on keeps totals that equal its lines.
            if (!invoiceId.isNull())
                UpdateInvoiceTotal(invoiceId.toLongLong());
        };
        if (wholeSeries) {
            // From this appointment's day on: everything dated after the day before.
            if (!DeleteFutureRecurringAppts(asked->rapId, asked->date.addDays(-1)))
                return false;
            // The series is addressed by the id read before the question, the same one its future
            // appointments were just deleted by.
            ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SetRecurringApptInactive"), {asked->rapId}), 11007);
            // The series' deletion leaves invoiced appointments alone; this one the
            // user asked to delete goes all the same.
            if (!invoiceId.isNull())
                deleteThisOne();
        } else {
            deleteThisOne();
        }
        // The deletions, the change to the series and the new invoice total become final together.
        tx.Commit();
        return true;
    });
}

bool AppDbSql::UpdateApptStatus(qint64 lApptId, int iStatus, const QList<int>& fromStatuses)
{
    return zx::Guard(Source("UpdateApptStatus"), [&] {
        DbTransaction tx;
        storedrules::Write w;
        w.table = QStringLiteral("Appointment");
        w.kind = storedrules::WriteKind::StatusChange;
        w.rowId = lApptId;
        w.values.insert(QStringLiteral("aptStatusSid"), iStatus);
        // Without fromStatuses nothing is entered as seen, so the write names no earlier status
        // for the check to hold against the row.
        if (!fromStatuses.isEmpty()) {
            // The seen value is a list here, as a caller may accept several earlier statuses: {1,
            // 3} goes in as both under the one column.
            QVariantList seen;
            for (const int s : fromStatuses)
                seen << s;
            w.seen.insert(QStringLiteral("aptStatusSid"), seen);
        }
        // Changed or deleted at another desk since the calendar was drawn:
        // raised, for the screen's one routine of refusals to say.
        storedrules::CheckStoredRules(w, Source("UpdateApptStatus"));
        // Exactly one changed row counts as success. With none, the transaction is rolled back
        // before the warning and the caller gets false.
        if (Commands().ExecuteAction(QStringLiteral("UpdateApptStatus"), {iStatus, lApptId}) == 1) {
            tx.Commit();
            return true;
        }
        tx.Rollback();
        quorveldbsql::Warn(quorveldbsql::Message(11007));
        return false;
    });
}

zx::Recordset AppDbSql::SelectDaysUnavailTimes(const QDate& dteTheDate)
{
    return zx::Guard(Source("SelectDaysUnavailTimes"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectDaysUnavailTimes"), {Day(dteTheDate)});
    });
}

bool AppDbSql::DeleteEmployeeUnavailTime(qint64 lTimeId)
{
    return zx::Guard(Source("DeleteEmployeeUnavailTime"), [&] {
        // A time that is already gone does not give the one row expected and is answered with
        // message 11002.
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeleteEmployeeUnavailTime"), {lTimeId}), 11002);
    });
}

zx::Recordset AppDbSql::CheckTimeNotOverlapping(const QDate& dteTheDate, qint64 lGroomerId, const QString& sStartTime,
                                                const QString& sEndTime, const QString& sExcludeId)
{
    return zx::Guard(Source("CheckTimeNotOverlapping"), [&] {
        const QVariant day = Day(dteTheDate);
        // The values are matched by position: the day stands first and again twice after the
        // groomer, so the order here must follow the command's parameters and not this method's.
        return Commands().ExecuteRecordset(QStringLiteral("CheckTimeNotOverlapping"),
                                           {day, sStartTime, sEndTime, lGroomerId, day, day, sExcludeId});
    });
}

// Returns the holiday flag, not whether the day was found: false means either an ordinary day or
// no row. Without a row sNotes keeps what the caller had in it.
bool AppDbSql::GetCalendarDay(const QDate& dtDate, QString& sNotes)
{
    return zx::Guard(Source("GetCalendarDay"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetCalendarDay"), {Day(dtDate)});
        if (rs.eof())
            return false;
        sNotes = rs.value(QStringLiteral("dayNotes")).toString();
        const bool holiday = zx::DbValue::ToBool(rs.value(QStringLiteral("dayIsHoliday")));
        rs.close();
        return holiday;
    });
}

bool AppDbSql::AddCalendarDay(const QDate& dtDate, bool bIsHoliday, const QString& sNotes)
{
    return zx::Guard(Source("AddCalendarDay"), [&] {
        DbTransaction step;
        // The number of deleted rows is ignored, since a day that has no row yet is just as valid;
        // the insert then writes the day anew.
        Commands().ExecuteAction(QStringLiteral("DeleteCalendarDay"), {Day(dtDate)});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddCalendarDay"), {Day(dtDate), bIsHoliday, sNotes}),
                     11005);
        step.Commit();
        return true;
    });
}

bool AppDbSql::AddCalendarDayNotes(const QDate& dtDate, const QString& sNotes)
{
    return zx::Guard(Source("AddCalendarDayNotes"), [&] {
        DbTransaction step;
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetCalendarDay"), {Day(dtDate)});
        // Read before the delete, which would lose the flag. A day without a row counts as no
        // holiday.
        const bool holiday = !rs.eof() && zx::DbValue::ToBool(rs.value(QStringLiteral("dayIsHoliday")));
        rs.close();
        Commands().ExecuteAction(QStringLiteral("DeleteCalendarDay"), {Day(dtDate)});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddCalendarDay"), {Day(dtDate), holiday, sNotes}),
                     11005);
        step.Commit();
        return true;
    });
}

bool AppDbSql::SetCalendarDayHoliday(const QDate& dtDate, bool bIsHoliday)
{
    return zx::Guard(Source("SetCalendarDayHoliday"), [&] {
        DbTransaction step;
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetCalendarDay"), {Day(dtDate)});
        // The notes are carried over the delete; a day without a row has none.
        const QString notes = rs.eof() ? QString() : rs.value(QStringLiteral("dayNotes")).toString();
        rs.close();
        Commands().ExecuteAction(QStringLiteral("DeleteCalendarDay"), {Day(dtDate)});
        // A row is kept only while it says something. Clearing the holiday of a day with the notes
        // "Closed at 3" writes it back with those notes; clearing one without notes leaves no row.
        if (bIsHoliday || !notes.isEmpty())
            ExpectOneRow(
                Commands().ExecuteAction(QStringLiteral("AddCalendarDay"), {Day(dtDate), bIsHoliday, notes}), 11005);
        step.Commit();
        return true;
    });
}

bool AppDbSql::DeleteCalendarDay(const QDate& dtDate, const QString& sNotes)
{
    return zx::Guard(Source("DeleteCalendarDay"), [&] {
        DbTransaction step;
        // Unlike the other writes to a day, this one expects the row to exist and answers with
        // 11002 when it does not.
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeleteCalendarDay"), {Day(dtDate)}), 11002);
        // Notes passed in outlive the deletion: the day comes back as an ordinary one that holds
        // only them.
        if (!sNotes.isEmpty())
            ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddCalendarDay"), {Day(dtDate), false, sNotes}),
                         11005);
        step.Commit();
        return true;
    });
}

zx::Recordset AppDbSql::SelectCalendarDays(const QDate& dteStart, const QDate& dteEnd)
{
    return zx::Guard(Source("SelectCalendarDays"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectCalendarDays"), {Day(dteStart), Day(dteEnd)});
    });
}

zx::Recordset AppDbSql::SelectMonthsApptDays(int iYear, int iMonth)
{
    return zx::Guard(Source("SelectMonthsApptDays"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectMonthsApptDays"), {iYear, iMonth});
    });
}

zx::Recordset AppDbSql::SelectWeeksAppts(const QDate& dteStart, const QDate& dteEnd)
{
    return zx::Guard(Source("SelectWeeksAppts"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectWeeksAppts"), {Day(dteStart), Day(dteEnd)});
    });
}

zx::Recordset AppDbSql::SelectWeeksUnavailTimes(const QDate& dteStart, const QDate& dteEnd)
{
    return zx::Guard(Source("SelectWeeksUnavailTimes"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectWeeksUnavailTimes"), {Day(dteStart), Day(dteEnd)});
    });
}

bool AppDbSql::UpdateCalendarDefaults(int byView, int byDisplay, int iTimeslots, qint64 iUserId)
{
    return zx::Guard(Source("UpdateCalendarDefaults"), [&] {
        // The user id comes last, after the three values to store. A user without a matching row
        // gives 11007.
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateCalendarDefaults"),
                                                     {byView, byDisplay, iTimeslots, iUserId}),
                            11007);
    });
}

// Returns the number of appointments changed, or -1 when none were due or the user declined.
qint64 AppDbSql::SetPastFutureApptsNoShows()
{
    return zx::Guard(Source("SetPastFutureApptsNoShows"), [&]() -> qint64 {
        // Counted first so that the question can name the number. A null count turns into 0, and
        // then nothing is asked.
        const qint64 due = Commands().ExecuteScalar(QStringLiteral("CountPastFutureAppts")).toLongLong();
        // The update picks its own rows after the answer, so its result can differ from the number
        // asked about if appointments changed meanwhile.
        if (due > 0 && quorveldbsql::Ask(quorveldbsql::Message(5001, {QString::number(due)})))
            return Commands().ExecuteAction(QStringLiteral("SetPastFutureApptsNoShows"));
        return -1;
    });
}
