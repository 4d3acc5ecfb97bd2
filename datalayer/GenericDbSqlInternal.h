#pragma once
// What the record and the system members of GenericDbSql share inside the
// library: name checks, value typing, and the two password columns that never
// hold what is typed.
#include <QString>
#include <QVariant>
#include <functional>

class Database;
class frmChooseCountry;

namespace quorveldbsql {

// Fails with 11020 unless name is a plain identifier ([A-Za-z_][A-Za-z0-9_]*).
void CheckIdentifier(const QString& name, const QString& source);

// A record's value as it is bound for its data type code: texts as text, whole
// numbers, money, -1/0 for booleans, dates as database text; empty gives null.
// A number or date that is not one fails as Database.FormatValueForDb fails,
// an unknown code with 10200.
QVariant SaveValue(Database& db, const QString& code, const QString& value);
// The same for a key or a search value: checked by FormatValueForDb, then typed.
QVariant CriterionValue(Database& db, const QString& code, const QString& value);

// Employee.empPassword: written only as a hash, never read back.
bool IsLoginPasswordColumn(const QString& table, const QString& column);
// An Argon2id hash of the password (libsodium's string form).
// Refuses (error 5) a password holding a NUL or half of a UTF-16 pair: UTF-8
// would turn the half into "?", so two different passwords would log in.
QString HashPassword(const QString& password, const QString& source = QStringLiteral("QuorvelDbSql - HashPassword"));

// UserOptions.optEmailPassword: kept in the secret store under the user's key.
bool IsEmailPasswordColumn(const QString& table, const QString& column);
QString ReadEmailPassword(const QString& userId, const QVariant& columnValue);
void WriteEmailPassword(const QString& userId, const QString& password);

// The country chosen in frmChooseCountry in this process; 0 until one is.
qint64 ChosenCountry();
void SetChosenCountry(qint64 countryId);

// How GetDatabaseVersion shows the country dialog, already filled and with its
// entry preselected. By default it runs modally; tests answer it in place.
// Returns the runner it replaces; an empty runner puts the default back.
using CountryDialogRunner = std::function<void(frmChooseCountry& dialog)>;
CountryDialogRunner SetCountryDialogRunner(CountryDialogRunner runner);

}  // namespace quorveldbsql
