#pragma once
// The application database's own maintenance routines: the edition switch of
// the address views and the data conversions of every older version.
#include <QSqlDatabase>
#include <QString>

namespace basQuorvel {

// The edition code of a country: 9 AUS, 36 CAN, 141 NZL, 209 UKG, 210 USA, any
// other INT. NZL uses the INT address templates.
QString EditionOfCountry(qint32 iCountryId);
// The edition whose address templates an edition code uses ("NZL" -> "INT";
// empty for an unknown code).
QString TemplateEdition(const QString& edition);
// The base names of the four live address views, in the order they are rebuilt.
const QStringList& AddressViewBases();

// Stores the country and its edition in SystemOptions and makes the four live
// address views (vwBusinessAddress, vwContactAddress, vwCustAddress,
// vwEmployeeAddress) copies of the edition's templates. Opens no transaction of
// its own. A missing live view other than vwEmployeeAddress, or a missing
// template, raises. Returns the edition code.
QString UpdateEditionQueries(QSqlDatabase& db, qint32 iCountryId);

// Converts the data of a database of version sOldVersion (compared as text)
// block by block, oldest first. Runs inside the caller's transaction and opens
// none of its own. Returns false when the contact method and country dialog is
// closed without OK or the edition switch of the 2.00 block yields no edition
// (the caller rolls back); errors are raised with the source
// "ZXDatabase - DoCustomUpdates (<step label>)". Its pauses and messages wait
// for the caller's commit (RunAfterCommit), so that nobody else waits on the
// write lock while they show.
bool DoCustomUpdates(QSqlDatabase& templateDb, QSqlDatabase& db, const QString& sOldVersion);

// Asks the contact method and country of the 2.00 conversion before its
// transaction begins; the conversion then uses the answer. False when the dialog
// was closed without OK: the upgrade does not go on. A country list too short
// for the preselected entry raises 380 with the source
// "ZXDatabase - DoCustomUpdates (13)".
bool AskContactMethodAndCountry(QSqlDatabase& templateDb, QSqlDatabase& db);

// After the caller's commit: the pauses and messages of the conversions, in
// order. After a rollback: dropped, with any answer given in advance.
void RunAfterCommit();
void DiscardAfterCommit();

// Drops the tables and columns that only older versions had, once the
// conversions have moved their data (those present; views are rebuilt around).
void RemoveConvertedObjects(QSqlDatabase& db);

// The choices of the contact method and country dialog, kept for the life of
// the process (0 until chosen).
qint32 ChosenContactMethod();
void SetChosenContactMethod(qint32 method);
qint32 ChosenCountryId();
void SetChosenCountryId(qint32 countryId);

}  // namespace basQuorvel
