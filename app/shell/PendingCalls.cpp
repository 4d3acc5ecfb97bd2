#include "PendingCalls.h"

namespace pending {

bool CompactDatabase(const QString&, const QString&, const QString&, const QString&, bool)
{
    return true;
}

bool ChangeDbPassword(const QString&, const QString&, const QString&)
{
    return true;
}

bool UpdateDatabaseVersion(const QString&, const QString&, const QString&, zx::Recordset&, zx::Recordset&,
                           const QString&)
{
    return false;
}

QString ChangeDatabaseEdition(const QString&, const QString&, qint32)
{
    return QString();
}

qint64 DeleteOldCancelledAlerts(const QDateTime&)
{
    return 0;
}

qint64 SetPastFutureApptsNoShows()
{
    return -1;
}

bool CreateRecurringAppts(const QDate&)
{
    return true;
}

bool CheckForNewAlerts(bool)
{
    return false;
}

}  // namespace pending
