// Housekeeping: a city's state and zip, the system log, the backup stamps, the
// start-up tidy-up and the emptying of the main tables.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"
#include "StoredRules.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "ZXError.h"

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

namespace {

// Counted in UTF-16 code units, as QString counts, so a character outside the basic plane uses two
// of them.
constexpr qsizetype LogMessageLength = 100;

}  // namespace

// Runs each DELETE on its own, with no DbTransaction and no zx::Guard here, so one that fails does
// not undo those before it. The result is true even then: it says that the loop ended, not that
// the tables are empty.
bool AppDbSql::DeleteAll()
{
    static const char* const statements[] = {
        "DELETE FROM Contact",     "DELETE FROM Invoice", "DELETE FROM Employee", "DELETE FROM Appointment",
        "DELETE FROM PetGroom",    "DELETE FROM Pet",     "DELETE FROM Product",  "DELETE FROM Customer",
    };
    // A named object, so it lasts until the function returns and spans the whole loop; an unnamed
    // temporary would be gone before the first DELETE.
    const storedrules::ProgramsOwnWrite own("the main tables emptied at the user's request");
    for (const char* sql : statements) {
        try {
            Commands().ExecuteSqlAction(QLatin1String(sql));
        } catch (...) {
            // A table that cannot be emptied is left as it is; the rest still go.
        }
    }
    return true;
}

bool AppDbSql::SetCityState(qint64 lCityLid, const QString& sStateLid)
{
    return zx::Guard(Source("SetCityState"), [&] {
        // The state is a list value another desk may have deleted since the
        // screen listed it.
        DbTransaction tx;
        // The transaction already holds the write lock here (BEGIN IMMEDIATE), so no other desk
        // can delete the state between this check and the update.
        storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("ListValues"), storedrules::WriteKind::Update,
                                                           lCityLid, {{QStringLiteral("lstText2"), sStateLid}}),
                                      Source("SetCityState"));
        // The command takes the state first and the city second, the reverse of this method's own
        // parameters.
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SetCityState"), {sStateLid, lCityLid}), 11007);
        tx.Commit();
        return true;
    });
}

// A single statement with no separate check before it, so it opens no DbTransaction of its own.
bool AppDbSql::SetCityZip(qint64 lCityLid, const QString& sZip)
{
    return zx::Guard(Source("SetCityZip"), [&] {
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SetCityZip"), {sZip, lCityLid}), 11007);
    });
}

// Both outputs are set only after the row has been read, so when the city is missing the caller's
// strings keep their old values and 11008 is raised.
bool AppDbSql::GetCityStateZip(qint64 lCityLid, QString& sState, QString& sZip)
{
    return zx::Guard(Source("GetCityStateZip"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetListValuesExtraInfo"), {lCityLid});
        if (rs.eof())
            quorveldbsql::RaiseString(11008, {QString::number(lCityLid)}, QString());
        // The column that SetCityState's check pairs with sStateLid, so sState receives the
        // state's list id as text, not its name.
        const QVariant state = rs.value(QStringLiteral("lstText2"));
        const QVariant zip = rs.value(QStringLiteral("lstText3"));
        rs.close();
        sState = state.isNull() ? QString() : state.toString();
        sZip = zip.isNull() ? QString() : zip.toString();
        return true;
    });
}

zx::Recordset AppDbSql::SelectUsersLog(qint64 iUserId, int iType)
{
    return zx::Guard(Source("SelectUsersLog"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectUsersLog"), {iUserId, iType});
    });
}

// Finding nothing old enough is a normal outcome, so the statement's result goes straight to the
// caller without ExpectOneRow.
qint64 AppDbSql::DeleteOldSystemLogs(const QDateTime& dteOldDate)
{
    return zx::Guard(Source("DeleteOldSystemLogs"), [&] {
        return Commands().ExecuteAction(QStringLiteral("DeleteOldSystemLogs"), {dteOldDate});
    });
}

bool AppDbSql::AddSystemLog(qint64 iUserId, int iType, const QString& sMessage)
{
    return zx::Guard(Source("AddSystemLog"), [&] {
        // A longer message is shortened, not refused. If the 100th and 101st units of a 120-unit
        // message form one emoji, the cut leaves 100 units ending in half of it, and the step
        // below drops that half, so 99 are stored.
        QString message = sMessage.left(LogMessageLength);
        // Never keep half of a character that takes two code units.
        if (message.size() == LogMessageLength && message.back().isHighSurrogate())
            message.chop(1);
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddSystemLog"), {iUserId, iType, message}),
                            11005);
    });
}

bool AppDbSql::SetBackupCompleted(const QString& sBackupPath)
{
    return zx::Guard(Source("SetBackupCompleted"), [&] {
        // The time is never stamped while the backup reminders stay open, nor the other way round.
        DbTransaction tx;
        // sopLastBackup is named as a changed column but carries no value, because the statement
        // below is given only the path.
        const storedrules::Write options = storedrules::WriteOf(QStringLiteral("SystemOptions"), storedrules::WriteKind::Update, 1,
                                   {{QStringLiteral("sopLastBackup"), QVariant()},
                                    {QStringLiteral("sopBackupPath"), sBackupPath}});
        storedrules::CheckStoredRules(options, Source("SetBackupCompleted"));
        // If this raises, the guard rolls back on leaving the scope and the reminders are not
        // touched.
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SetBackupDatePath"), {sBackupPath}), 11007);
        // Every backup reminder, whatever its status: the program's own change.
        storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("Alert"), storedrules::WriteKind::StatusChange, 0,
                                       {{QStringLiteral("altStatusSid"), 2}}),
                                      Source("SetBackupCompleted"));
        // No row count is expected: there may be no reminder, or several.
        Commands().ExecuteAction(QStringLiteral("SetBackupAlertComplete"));
        tx.Commit();
        return true;
    });
}

bool AppDbSql::SetAutoBackupCompleted(const QDateTime& moment)
{
    return zx::Guard(Source("SetAutoBackupCompleted"), [&] {
        DbTransaction tx;
        storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("SystemOptions"), storedrules::WriteKind::Update, 1,
                                       {{QStringLiteral("sopLastAutoBackup"), moment}}),
                                      Source("SetAutoBackupCompleted"));
        // An invalid moment, such as a default-constructed QDateTime, selects the command that
        // takes no time from the caller.
        if (moment.isValid())
            Commands().ExecuteAction(QStringLiteral("SetAutoBackupMoment"), {moment});
        else
            Commands().ExecuteAction(QStringLiteral("SetAutoBackupDate"));
        tx.Commit();
        return true;
    });
}

QDateTime AppDbSql::LastAutoBackup()
{
    return zx::Guard(Source("LastAutoBackup"), [&] {
        return zx::DbValue::ToDateTime(Commands().ExecuteScalar(QStringLiteral("GetLastAutoBackup")));
    });
}

bool AppDbSql::SystemTidyUp()
{
    return zx::Guard(Source("SystemTidyUp"), [&] {
        DbTransaction tx;
        // The employees the statement picks (rowId 0): never an active
        // administrator, the statement says so itself.
        storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("Employee"), storedrules::WriteKind::Delete, 0, {}),
                                      Source("SystemTidyUp"));
        // Unlike DeleteAll, these stand or fall together: an error in the fourth also brings back
        // what the first three removed. Their row counts are ignored, since having nothing blank
        // to delete is fine.
        for (const char* command :
             {"DeleteBlankListValues", "DeleteBlankCustomers", "DeleteBlankPets", "DeleteBlankEmployees"})
            Commands().ExecuteAction(QLatin1String(command));
        tx.Commit();
        return true;
    });
}
