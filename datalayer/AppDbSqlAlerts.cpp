// Alerts: the check that raises, refreshes and cancels them, listing them, what
// lies behind one, and their status and item count.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "Clock.h"
#include "DataEnv.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "StoredRules.h"
#include "ZXError.h"

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

namespace {

enum AlertType { VaccExpiring = 1, PetBirthday = 2, ApptRemind = 3, BackupRemind = 4 };
constexpr int AwaitingActionStatus = 1;
constexpr int StatusCancelled = 3;
constexpr qint64 SystemUser = 1;  // changes the data layer makes on its own account

// The alert table's stored-state rules for a write of the alert (0: every
// alert the statement picks) with the values written.
void AskAlertRules(storedrules::WriteKind kind, qint64 alertId, const QVariantHash& values, const QString& source,
                   const QVariantHash& seen = {}, const QSet<qint32>& confirmed = {})
{
    storedrules::CheckStoredRules(QStringLiteral("Alert"), kind, alertId, source, QString(), confirmed, values, seen);
}

// n units of a period (1 days, 2 weeks, 3 calendar months, 4 calendar years)
// from d. Months and years keep the day of the month or clamp it to the month's
// end, so 29 February becomes 28 February in a year without it.
QDate StepDate(const QDate& d, qint64 n, int period)
{
    switch (period) {
    case 1: return d.addDays(n);
    case 2: return d.addDays(7 * n);
    case 3: return d.addMonths(int(n));
    case 4: return d.addYears(int(n));
    default:
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), QString());
    }
}

void RebuildPetBirthdays()
{
    Commands().ExecuteAction(QStringLiteral("ClearPetBDaysTemp"));
    Commands().ExecuteAction(QStringLiteral("PopulatePetBDaysTemp"));
}

// The first column of a count command's first row; no row counts as none.
qint64 Count(const QString& command, const QVariantList& params)
{
    return Commands().ExecuteScalar(command, params).toLongLong();
}

struct AlertTypeRow {
    int type = 0;
    int method = 0;
    qint64 intervalNbr = 0;
    int intervalPeriod = 0;
    qint64 cutoffNbr = 0;
    int cutoffPeriod = 0;
};

// The upper bound of a code range where 0 stands for every code.
int RangeTo(int code, int every)
{
    return code == 0 ? every : code;
}

}  // namespace

bool AppDbSql::CheckForNewAlerts(bool bCheckOnlyUncheckedAlerts)
{
    return zx::Guard(Source("CheckForNewAlerts"), [&] {
        const QDate today = zx::Clock::Today();

        // With true only the types not stamped today; with false every active one.
        QList<AlertTypeRow> toCheck;
        {
            zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetAlertsToCheck"),
                                                           {bCheckOnlyUncheckedAlerts ? today : today.addDays(1)});
            for (; !rs.eof(); rs.moveNext()) {
                AlertTypeRow row;
                row.type = rs.value(QStringLiteral("attId")).toInt();
                row.method = rs.value(QStringLiteral("attMethodId")).toInt();
                row.intervalNbr = rs.value(QStringLiteral("attIntervalNbr")).toLongLong();
                row.intervalPeriod = rs.value(QStringLiteral("attIntervalPeriod")).toInt();
                row.cutoffNbr = rs.value(QStringLiteral("attCutoffNbr")).toLongLong();
                row.cutoffPeriod = rs.value(QStringLiteral("attCutoffPeriod")).toInt();
                toCheck.append(row);
            }
            rs.close();
        }

        DbTransaction tx;
        if (!toCheck.isEmpty())
            RebuildPetBirthdays();

        for (const AlertTypeRow& row : toCheck) {
            const int t = row.type;
            const int m = row.method;
            // The backup reminder looks back: a backup older than the interval is due.
            QDate to = StepDate(today, t == BackupRemind ? -row.intervalNbr : row.intervalNbr, row.intervalPeriod);
            QDate from = StepDate(today, row.cutoffNbr, row.cutoffPeriod);

            // What a completed or cancelled alert covered is not raised again.
            const QDate dealtWith = zx::DbValue::ToDate(
                Commands().ExecuteScalar(QStringLiteral("CheckExistingCompleteCancelledAlert"), {t, m, from}));
            if (dealtWith.isValid() && dealtWith > today)
                from = dealtWith.addDays(1);

            qint64 awaitingId = 0;
            {
                zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("CheckExistingAlert"), {t, m});
                if (!rs.eof()) {
                    awaitingId = rs.value(QStringLiteral("altId")).toLongLong();
                    // The window never ends before the awaiting alert's end.
                    const QDate end = zx::DbValue::ToDate(rs.value(QStringLiteral("altEndDate")));
                    if (end.isValid() && end > to)
                        to = end;
                }
                rs.close();
            }

            if (from > to && t != BackupRemind)
                continue;  // nothing new to look at; an awaiting alert stays as it is

            qint64 count = 0;
            switch (t) {
            case VaccExpiring: count = Count(QStringLiteral("CountAlertVaccExpiring"), {from, to, m}); break;
            case PetBirthday: count = Count(QStringLiteral("CountAlertPetBirthday"), {from, to, from, to, m}); break;
            case ApptRemind: count = Count(QStringLiteral("CountAlertApptRemind"), {from, to, m}); break;
            case BackupRemind: count = Count(QStringLiteral("CountAlertBackupRemind"), {to}); break;
            default: quorveldbsql::RaiseString(11202, {QString::number(t)}, QString());
            }

            if (count > 0) {
                const QDate end = t == BackupRemind ? from : to;
                const QVariantHash values{{QStringLiteral("altNbrItems"), count},
                                          {QStringLiteral("altStartDate"), from},
                                          {QStringLiteral("altEndDate"), end}};
                if (awaitingId == 0) {
                    AskAlertRules(storedrules::WriteKind::Insert, 0, values, Source("CheckForNewAlerts"));
                    ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddAlert"), {t, m, count, from, end}), 11005);
                } else {
                    AskAlertRules(storedrules::WriteKind::Update, awaitingId, values, Source("CheckForNewAlerts"));
                    ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateAlert"),
                                                          {today, count, from, end, awaitingId}),
                                 11007);
                }
                ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateAlertTypeStatus"), {to, t, m}), 11007);
            } else if (awaitingId != 0) {
                // Its cause is gone. The type stays unstamped, so the next start checks it again.
                UpdateAlertStatus(awaitingId, StatusCancelled, SystemUser, AwaitingActionStatus);
            }
        }
        tx.Commit();

        return Count(QStringLiteral("CountAlertsAwaitingAction"), {}) > 0;
    });
}

namespace {

// Each code and the end of its range: a code of 0 stands for every code.
QVariantList AlertRanges(int iType, int iStatus, int iMethod)
{
    return {iType, RangeTo(iType, 99), iStatus, RangeTo(iStatus, 9), iMethod, RangeTo(iMethod, 9)};
}

}  // namespace

zx::Recordset AppDbSql::SelectAlerts(int iType, int iStatus, int iMethod)
{
    return zx::Guard(Source("SelectAlerts"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectAlerts"), AlertRanges(iType, iStatus, iMethod));
    });
}

void AppDbSql::SelectAlerts(int iType, int iStatus, int iMethod,
                            const std::function<void(const cmnDbExecute::RowView&)>& onRow)
{
    zx::Guard(Source("SelectAlerts"), [&] {
        Commands().ExecuteEach(QStringLiteral("SelectAlerts"), AlertRanges(iType, iStatus, iMethod), onRow);
        return 0;
    });
}

zx::Recordset AppDbSql::GetAlertDetails(int iType, int iMethod, const QDateTime& dtStart, const QDateTime& dtEnd,
                                        int iAction)
{
    return zx::Guard(Source("GetAlertDetails"), [&] {
        const bool letters = iAction != 0;
        const QVariantList window = {dtStart, dtEnd, iMethod, RangeTo(iMethod, 99)};
        switch (iType) {
        case VaccExpiring:
            return Commands().ExecuteRecordset(
                letters ? QStringLiteral("SelectVaccExpiringLetterParams") : QStringLiteral("SelectVaccExpiringDetails"),
                window);
        case PetBirthday:
            if (letters)
                RebuildPetBirthdays();
            return Commands().ExecuteRecordset(
                letters ? QStringLiteral("SelectPetBirthdayLetterParams") : QStringLiteral("SelectPetBirthdayDetails"),
                {dtStart, dtEnd, dtStart, dtEnd, iMethod, RangeTo(iMethod, 99)});
        case ApptRemind:
            return Commands().ExecuteRecordset(
                letters ? QStringLiteral("SelectApptRemindLetterParams") : QStringLiteral("SelectApptRemindDetails"),
                window);
        case BackupRemind:
            return Commands().ExecuteRecordset(QStringLiteral("SelectLastBackupDetails"));
        default:
            quorveldbsql::RaiseString(11202, {QString::number(iType)}, QString());
        }
    });
}

bool AppDbSql::UpdateAlertStatus(qint64 iAlertId, int iStatusId, qint64 iUserId, int iSeenStatus)
{
    return zx::Guard(Source("UpdateAlertStatus"), [&] {
        DbTransaction tx;
        AskAlertRules(storedrules::WriteKind::StatusChange, iAlertId, {{QStringLiteral("altStatusSid"), iStatusId}},
                      Source("UpdateAlertStatus"),
                      iSeenStatus != 0 ? QVariantHash{{QStringLiteral("altStatusSid"), iSeenStatus}} : QVariantHash{});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateAlertStatus"), {iStatusId, iUserId, iAlertId}),
                     11007);
        tx.Commit();
        return true;
    });
}

void AppDbSql::CheckAlertAction(qint64 iAlertId, int iSeenStatus, bool bCompletedConfirmed)
{
    zx::Guard(Source("CheckAlertAction"), [&] {
        // Read under the write lock, as any write of the alert would be.
        DbTransaction tx;
        AskAlertRules(storedrules::WriteKind::Action, iAlertId, {}, Source("CheckAlertAction"),
                      {{QStringLiteral("altStatusSid"), iSeenStatus}},
                      bCompletedConfirmed ? QSet<qint32>{storedrules::AskCompletedAlert} : QSet<qint32>{});
        tx.Commit();
        return 0;
    });
}

bool AppDbSql::UpdateAlertNbrItems(qint64 iAlertId, qint64 iNbrItems)
{
    return zx::Guard(Source("UpdateAlertNbrItems"), [&] {
        DbTransaction tx;
        AskAlertRules(storedrules::WriteKind::Update, iAlertId, {{QStringLiteral("altNbrItems"), iNbrItems}},
                      Source("UpdateAlertNbrItems"));
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateAlertNbrItems"), {iNbrItems, iAlertId}), 11007);
        tx.Commit();
        return true;
    });
}

qint64 AppDbSql::DeleteOldCancelledAlerts(const QDateTime& dteOldDate)
{
    return zx::Guard(Source("DeleteOldCancelledAlerts"), [&] {
        // Only alerts stored as cancelled go: the statement picks them itself.
        DbTransaction tx;
        AskAlertRules(storedrules::WriteKind::Delete, 0, {{QStringLiteral("altStatusSid"), StatusCancelled}},
                      Source("DeleteOldCancelledAlerts"));
        const qint64 deleted = Commands().ExecuteAction(QStringLiteral("DeleteOldCancelledAlerts"), {dteOldDate});
        tx.Commit();
        return deleted;
    });
}
