#pragma once
// Library members the start-up calls that the libraries do not offer yet. Each
// does the least that lets the program start, until the member arrives.
#include "Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace pending {

// Database: nothing compacted, no password to remove, no upgrade done, the
// edition left as it is (empty: nothing changed).
bool CompactDatabase(const QString& sDatabasePath, const QString& sDatabaseFile, const QString& sCompactFile,
                     const QString& sPassword, bool bDeleteCompactedFile);
bool ChangeDbPassword(const QString& sDbPath, const QString& sOldPassword, const QString& sNewPassword);
bool UpdateDatabaseVersion(const QString& sDatabasePath, const QString& sPassword, const QString& sSourceDatabasePath,
                           zx::Recordset& rsFieldChanges, zx::Recordset& rsNewTables, const QString& sOldVersion);
QString ChangeDatabaseEdition(const QString& sDatabasePath, const QString& sPassword, qint32 iCountryId);

// AppDbSql: nothing purged, no past appointment changed (-1), no recurring
// appointment made, no alert raised.
qint64 DeleteOldCancelledAlerts(const QDateTime& dteOldDate);
qint64 SetPastFutureApptsNoShows();
bool CreateRecurringAppts(const QDate& dteCreateUntil);
bool CheckForNewAlerts(bool bCheckUncheckedOnly);

}  // namespace pending
