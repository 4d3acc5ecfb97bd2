// What the shell and the backup program ask of the data layer outside the
// screens: the login, the error log, the user's options, the configuration row,
// and the database's version and country edition.
#include "GenericDbSql.h"

#include "DataEnv.h"
#include "Database.h"
#include "DbTransaction.h"
#include "StoredRules.h"
#include "DbValue.h"
#include "File.h"
#include "GenericDbSqlInternal.h"
#include "SchemaTools.h"
#include "ZXDatabaseHooks.h"
#include "SecretStore.h"
#include "ZXError.h"
#include "cmnDbExecute.h"
#include "frmChooseCountry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sodium.h>

using quorveldbsql::DataEnv;

namespace quorveldbsql {
namespace {

// sodium_init runs once, when the static is first reached, and its result is kept: after a failure
// each later call raises again. It gives 1 when the library was already started, so only a
// negative result is an error.
void initSodium()
{
    static const int rc = sodium_init();
    if (rc < 0)
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("The password library could not start."),
                  QStringLiteral("QuorvelDbSql - HashPassword"));
}

// A stored hash in libsodium's full form; a clear password of an older
// database may well begin "$argon2" too.
bool isHash(const QString& stored)
{
    // The whole text must fit, not just its beginning: version, memory, time and lane figures,
    // then at least 11 characters of salt and 16 of hash. "$argon2id$v=19$m=65536,t=2,p=1$"
    // followed by a long enough salt and hash passes; "$argon2rocks" does not and is compared as a
    // clear password.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\$argon2(?:id|i)\\$v=\\d+\\$m=\\d+,t=\\d+,p=\\d+\\$[A-Za-z0-9+/]{11,}\\$[A-Za-z0-9+/]{16,}")));
    return re.match(stored).hasMatch();
}

// Whether the typed password matches what is stored: a hash, or the clear text
// an older database still holds (compared exactly, case included).
bool matches(const QString& stored, const QString& typed)
{
    initSodium();
    QByteArray pw = typed.toUtf8();
    bool ok = false;
    if (isHash(stored)) {
        // Nothing is lost in Latin-1 here, as the pattern in isHash admits ASCII characters only.
        const QByteArray hash = stored.toLatin1();
        ok = crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
    } else {
        const QByteArray clear = stored.toUtf8();
        // The sizes are compared first because sodium_memcmp reads the same number of bytes from
        // both sides. It takes the same time wherever the first difference lies.
        ok = clear.size() == pw.size() && sodium_memcmp(clear.constData(), pw.constData(), size_t(pw.size())) == 0;
    }
    // Wipes only the UTF-8 copy made in this function; the typed QString still belongs to the
    // caller.
    sodium_memzero(pw.data(), size_t(pw.size()));
    return ok;
}

// Runs f with freed space overwritten by zeros, so a clear password that f
// replaces leaves no trace in the database file.
template <class F>
void zeroingFreedSpace(F&& f)
{
    // The setting belongs to the connection, so it is switched on before f opens its transaction
    // and off after f has ended it. It ends as OFF whatever it was before.
    cmnDbExecute::Catalogue& sql = DataEnv::instance().commands();
    sql.ExecuteSqlAction(QStringLiteral("PRAGMA secure_delete = ON"));
    try {
        f();
    } catch (...) {
        // A failure to switch the setting off is swallowed here, so that the caller gets f's own
        // exception and not this one.
        try {
            sql.ExecuteSqlAction(QStringLiteral("PRAGMA secure_delete = OFF"));
        } catch (...) {
        }
        throw;
    }
    sql.ExecuteSqlAction(QStringLiteral("PRAGMA secure_delete = OFF"));
}

// Hashes the password and writes it to one employee's row, with the rule check and the update in
// one transaction. HashPassword may raise, and then no update is run.
void storeHash(qint64 userId, const QString& password, const QString& source)
{
    DbTransaction tx;
    // The rule check is told which column changes but gets a null for its value, so neither the
    // password nor its hash is passed to it.
    storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("Employee"), storedrules::WriteKind::Update, userId,
                                   {{QStringLiteral("empPassword"), QVariant()}}),
                                  source);
    const qint64 n = DataEnv::instance().commands().ExecuteSqlAction(
        QStringLiteral("UPDATE Employee SET empPassword = ? WHERE empId = ?"), {HashPassword(password, source), userId});
    // An id that matches no row is an error, not a silent success; the raise leaves before Commit
    // is reached.
    if (n != 1)
        RaiseString(11007, {}, source);
    tx.Commit();
}

// Builds the secret store's key for one user. The id is trimmed so that "12 " and "12" lead to the
// same entry, "UserOptions/12/optEmailPassword". Reading, writing and removing must all go through
// this function, or they would miss each other's entries.
QString emailPasswordKey(const QString& userId)
{
    return QStringLiteral("UserOptions/%1/optEmailPassword").arg(userId.trimmed());
}

// Carries the user's choice to GetDatabaseVersion, which reads it once the country dialog has
// ended. It stays 0 until SetChosenCountry is called, and no row of kTaxDefaults has country 0.
qint64 g_chosenCountry = 0;

CountryDialogRunner& countryDialogRunner()
{
    // An empty runner, the state at the start, means that GetDatabaseVersion shows the dialog
    // itself.
    static CountryDialogRunner runner;
    return runner;
}

// The tax options written when a database gets its country. The country is compared with
// ChosenCountry; the other fields go to the SetTaxDefaults statement in the order they stand here.
struct TaxDefaults {
    qint64 country;
    const char* tax1Name;
    double tax1Products;
    double tax1Services;
    bool useTax2;
    const char* tax2Name;
    double tax2Products;
    double tax2Services;
    int taxRule;  // 1 prices exclusive of tax, 2 inclusive
};

// A country without a row here gets no tax write at all, so its tax options stay as they are.
// Country 36 shows both taxes in use: GST of 7 on products and services, PST of 8 on products and
// 0 on services, with prices exclusive of tax.
constexpr TaxDefaults kTaxDefaults[] = {
    {9, "GST", 10, 10, false, "", 0, 0, 2},
    {36, "GST", 7, 7, true, "PST", 8, 0, 1},
    {95, "VAT", 21, 21, false, "", 0, 0, 2},
    {141, "GST", 12.5, 12.5, false, "", 0, 0, 2},
    {209, "VAT", 17.5, 17.5, false, "", 0, 0, 2},
};

}  // namespace

// Gives a text that holds the algorithm, its costs, a random salt and the hash, so matches needs
// nothing else to verify a password. Because of the salt, hashing the same password twice gives
// two different texts: hashes can't be compared with each other to see whether passwords are
// equal.
QString HashPassword(const QString& password, const QString& source)
{
    // VerifyLogin turns down typed text that fails this same test, so a hash of such text could
    // never be matched at login.
    if (!cmnDbExecute::StorableText(password))
        zx::Raise(zx::err::InvalidProcedureCall, cmnDbExecute::UnstorableTextMessage(), source);
    initSodium();
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                         crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is looked at, so the copy is cleared when hashing fails too.
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (rc != 0)
        zx::Raise(zx::err::OutOfMemory, QStringLiteral("Out of memory"), QStringLiteral("QuorvelDbSql - HashPassword"));
    return QString::fromLatin1(out);
}

// Case is ignored because SQLite ignores it in table and column names.
bool IsLoginPasswordColumn(const QString& table, const QString& column)
{
    return table.compare(QLatin1String("Employee"), Qt::CaseInsensitive) == 0
           && column.compare(QLatin1String("empPassword"), Qt::CaseInsensitive) == 0;
}

bool IsEmailPasswordColumn(const QString& table, const QString& column)
{
    return table.compare(QLatin1String("UserOptions"), Qt::CaseInsensitive) == 0
           && column.compare(QLatin1String("optEmailPassword"), Qt::CaseInsensitive) == 0;
}

// Text found in the row wins over the secret store and is moved there, so a read can also write to
// the database. Once the column is empty, later reads come from the store.
QString ReadEmailPassword(const QString& userId, const QVariant& columnValue)
{
    const QString inColumn = columnValue.toString();
    if (!inColumn.isEmpty()) {
        // An older database kept it in the row: move it to the secret store.
        secrets::Write(emailPasswordKey(userId), inColumn);
        // The column is cleared only after the store has been written: an exception from that
        // write leaves the password in the row, and the next read tries the move again.
        zeroingFreedSpace([&] {
            DataEnv::instance().commands().ExecuteSqlAction(
                QStringLiteral("UPDATE UserOptions SET optEmailPassword = NULL WHERE optUserId = ?"),
                {cmnDbExecute::ToParamValue(userId, {QString(), QStringLiteral("int"), 0})});
        });
        return inColumn;
    }
    return secrets::Read(emailPasswordKey(userId));
}

// An empty password removes the entry instead of storing an empty one. Only the secret store is
// changed; the row's column is not touched here.
void WriteEmailPassword(const QString& userId, const QString& password)
{
    if (password.isEmpty())
        secrets::Remove(emailPasswordKey(userId));
    else
        secrets::Write(emailPasswordKey(userId), password);
}

qint64 ChosenCountry()
{
    return g_chosenCountry;
}

void SetChosenCountry(qint64 countryId)
{
    g_chosenCountry = countryId;
}

// Hands back the runner that was set before, so the caller can put it back later.
CountryDialogRunner SetCountryDialogRunner(CountryDialogRunner runner)
{
    return std::exchange(countryDialogRunner(), std::move(runner));
}

}  // namespace quorveldbsql

using namespace quorveldbsql;

// Looks the user up without checking a password and without returning one. When the name is
// unknown it returns false and leaves the output arguments as they were.
bool GenericDbSql::GetLoginPassword(const QString& sUserName, QVariant& vUserId, qint16& iSecurityLevel,
                                    QString& sSecurityName, bool& bIsUser, bool& bIsExEmployee)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - GetLoginPassword"), [&] {
        const zx::Recordset rs =
            DataEnv::instance().commands().ExecuteRecordset(QStringLiteral("g_GetLoginPassword"), {sUserName});
        if (rs.recordCount() == 0)
            return false;
        vUserId = rs.value(QStringLiteral("empId"));
        iSecurityLevel = qint16(rs.value(QStringLiteral("empSecuritySid")).toInt());
        sSecurityName = rs.value(QStringLiteral("svlValue")).toString();
        bIsUser = zx::DbValue::ToBool(rs.value(QStringLiteral("empIsUser")));
        bIsExEmployee = zx::DbValue::ToBool(rs.value(QStringLiteral("empIsExEmployee")));
        return true;
    });
}

// The checks run in a fixed order and the first that fails decides: unknown name, not a user,
// ex-employee, no password stored, wrong password. An ex-employee with a wrong password is
// therefore reported as ExEmployee. The output arguments are filled only for NoPasswordSet and
// Accepted; for the other results they keep what the caller had in them.
GenericDbSql::LoginResult GenericDbSql::VerifyLogin(const QString& sUserName, const QString& sPassword,
                                                    QVariant& vUserId, qint16& iSecurityLevel, QString& sSecurityName,
                                                    bool& bIsUser, bool& bIsExEmployee)
{
    const QString source = QStringLiteral("QuorvelDbSql - VerifyLogin");
    return zx::Guard(source, [&] {
        const zx::Recordset rs =
            DataEnv::instance().commands().ExecuteRecordset(QStringLiteral("g_GetLoginPassword"), {sUserName});
        if (rs.recordCount() == 0)
            return LoginResult::UnknownUser;
        const bool isUser = zx::DbValue::ToBool(rs.value(QStringLiteral("empIsUser")));
        const bool isExEmployee = zx::DbValue::ToBool(rs.value(QStringLiteral("empIsExEmployee")));
        // Called only on the two paths that let the caller know who the user is, so a refused
        // login gives away no id or security level.
        auto fill = [&] {
            vUserId = rs.value(QStringLiteral("empId"));
            iSecurityLevel = qint16(rs.value(QStringLiteral("empSecuritySid")).toInt());
            sSecurityName = rs.value(QStringLiteral("svlValue")).toString();
            bIsUser = isUser;
            bIsExEmployee = isExEmployee;
        };
        if (!isUser)
            return LoginResult::NotAUser;
        if (isExEmployee)
            return LoginResult::ExEmployee;
        const QString stored = rs.value(QStringLiteral("empPassword")).toString();
        if (stored.isEmpty()) {
            fill();
            return LoginResult::NoPasswordSet;
        }
        // The cheap tests come first, so an empty or unstorable text is refused without the cost
        // of a hash.
        if (sPassword.isEmpty() || !cmnDbExecute::StorableText(sPassword) || !matches(stored, sPassword))
            return LoginResult::WrongPassword;
        // The clear text has just been proved right, so this is the moment to replace it by its
        // hash. storeHash opens and commits its transaction inside the wrapper, while freed space
        // is still being overwritten.
        if (!isHash(stored))
            zeroingFreedSpace([&] { storeHash(rs.value(QStringLiteral("empId")).toLongLong(), sPassword, source); });
        fill();
        return LoginResult::Accepted;
    });
}

namespace {

// Selects every password that is not empty, hashed ones included; the callers pick out the clear
// ones with isHash.
const QString kClearPasswords =
    QStringLiteral("SELECT empId, empPassword FROM Employee WHERE empPassword IS NOT NULL AND empPassword <> ''");
// A row takes its hash only while it still holds the clear text that was hashed
// (compared by its bytes: the column ignores case), so a password another desk
// set meanwhile is kept.
const QString kStoreHashOfClear =
    QStringLiteral("UPDATE Employee SET empPassword = ? WHERE empId = ? AND empPassword = ? COLLATE BINARY");

// One row to convert. The clear text is kept beside its hash because kStoreHashOfClear compares
// the row with it before writing.
struct ClearPassword {
    qint64 id;
    QString clear;
    QString hash;
};

}  // namespace

// Converts all clear passwords of the open database in one transaction and returns how many rows
// were changed. That can be fewer than were read: with three clear rows, one of them changed by
// another program in between, the result is 2.
int GenericDbSql::HashClearPasswords()
{
    const QString source = QStringLiteral("QuorvelDbSql - HashClearPasswords");
    return zx::Guard(source, [&] {
        cmnDbExecute::Catalogue& sql = DataEnv::instance().commands();
        const zx::Recordset rs = sql.ExecuteSqlRecordset(kClearPasswords);
        // Hashed before the write lock is taken: each hash takes a while.
        QList<ClearPassword> rows;
        for (qint64 r = 0; r < rs.recordCount(); ++r) {
            const QString stored = rs.valueAt(r, QStringLiteral("empPassword")).toString();
            if (!isHash(stored))
                rows.append({rs.valueAt(r, QStringLiteral("empId")).toLongLong(), stored, HashPassword(stored, source)});
        }
        // With nothing to convert, no lock is taken and no setting is changed, so a repeated run
        // costs just the one query.
        if (rows.isEmpty())
            return 0;
        zxdatabase::ReportStep(QStringLiteral("Passwords:Hashed"));
        int stored = 0;
        zeroingFreedSpace([&] {
            DbTransaction unit;
            for (const ClearPassword& row : rows) {
                storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("Employee"), storedrules::WriteKind::Update, row.id,
                                               {{QStringLiteral("empPassword"), QVariant()}}),
                                              source);
                // Adds 1 when the row still held the clear text and 0 when it didn't; a 0 is no
                // error.
                stored += int(sql.ExecuteSqlAction(kStoreHashOfClear, {row.hash, row.id, row.clear}));
            }
            // Committed inside the lambda, so that the changed pages are written while
            // secure_delete is still on.
            unit.Commit();
        });
        return stored;
    });
}

// Does the same for a database file given by its path, over a connection of its own. It doesn't
// use DataEnv, so DbTransaction and the stored-rule check used for the open database play no part,
// and the transaction is written out in SQL.
int GenericDbSql::HashClearPasswordsIn(const QString& sDatabaseFile)
{
    const QString source = QStringLiteral("QuorvelDbSql - HashClearPasswordsIn");
    return zx::Guard(source, [&] {
        zxschema::Connection file(sDatabaseFile);
        QSqlDatabase& db = file.db();
        // A file whose Employee table lacks the column has nothing to convert and is left
        // unchanged.
        if (!zxschema::HasColumn(db, QStringLiteral("Employee"), QStringLiteral("empPassword")))
            return 0;
        QList<ClearPassword> rows;
        {
            // The query lives in a block of its own, so its read has ended before the write
            // transaction begins.
            QSqlQuery q(db);
            if (!q.exec(kClearPasswords))
                zx::Raise(q.lastError().nativeErrorCode().toInt(), q.lastError().text(), source);
            while (q.next()) {
                const QString stored = q.value(1).toString();
                if (!isHash(stored))
                    rows.append({q.value(0).toLongLong(), stored, HashPassword(stored, source)});
            }
        }
        if (rows.isEmpty())
            return 0;
        // The clear texts' freed space overwritten, as in the database.
        zxschema::Exec(db, QStringLiteral("PRAGMA secure_delete = ON"));
        // Takes the write lock at once instead of at the first UPDATE, so a busy file fails here,
        // before any row is changed. The hashes are ready by now, which keeps the lock short.
        zxschema::Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        int stored = 0;
        try {
            for (const ClearPassword& row : rows)
                stored += int(zxschema::Exec(db, kStoreHashOfClear, {row.hash, row.id, row.clear}));
            zxschema::Exec(db, QStringLiteral("COMMIT"));
        } catch (...) {
            // Run through a plain query, which reports failure by its return value: a ROLLBACK
            // that fails can't take the place of the exception being passed on.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        return stored;
    });
}

void GenericDbSql::SetUserPassword(qint64 lUserId, const QString& sPassword)
{
    const QString source = QStringLiteral("QuorvelDbSql - SetUserPassword");
    zx::Guard(source, [&] {
        // VerifyLogin refuses an empty typed password, so the hash of an empty one would lock the
        // user out.
        if (sPassword.isEmpty())
            RaiseString(11021, {}, source);
        storeHash(lUserId, sPassword, source);
    });
}

namespace {

// Error-log rows that met another program's write lock, with the file they
// belong to: written once the database is free, never by waiting for it.
struct PendingLogRow {
    // Compared with the open database's path before writing, so that a row never ends up in
    // another database's log.
    QString file;
    QVariantList values;
};
// Oldest first; rows are added at the end and taken from the front. They live in memory only and
// are gone when the program ends.
QList<PendingLogRow>& pendingLogRows()
{
    static QList<PendingLogRow> rows;
    return rows;
}
// True while a timer is running, so that many failed rows share one retry.
bool g_logRetryScheduled = false;

// False only when another program's lock kept the row out.
bool writeLogRow(const QVariantList& values)
{
    // Holds for this function's scope: a locked database is reported at once, and logging an error
    // doesn't hold up the screen.
    cmnDbExecute::NoLockWait noWait;
    try {
        DataEnv::instance().commands().ExecuteAction(QStringLiteral("g_InsertErrorLog"), values);
        return true;
    } catch (const zx::ZXError& e) {
        return !cmnDbExecute::IsLockWait(e);  // any other failure: the row is lost, quietly
    } catch (...) {
        return true;
    }
}

void scheduleLogRetry();

// Works from the front and stops at the first row a lock keeps out, so the rows reach the log in
// the order they happened. A row of a database no longer open is dropped without a write. With
// rows for X, Y, Y while Y is open and locked, the first is dropped and the other two wait for the
// next try.
void writePendingLogRows()
{
    QList<PendingLogRow>& rows = pendingLogRows();
    const QString file = DataEnv::instance().path;
    while (!rows.isEmpty()) {
        if (rows.first().file == file && !writeLogRow(rows.first().values))
            break;
        rows.removeFirst();  // written, or its database is no longer the open one
    }
    if (!rows.isEmpty())
        scheduleLogRetry();
}

void scheduleLogRetry()
{
    // Without an application object there is no event loop to run the timer; the rows then wait
    // for the next InsertErrorLog.
    if (g_logRetryScheduled || !QCoreApplication::instance())
        return;
    g_logRetryScheduled = true;
    // The application is the timer's context, so the callback is not run once that object is gone.
    QTimer::singleShot(1000, QCoreApplication::instance(), [] {
        // Cleared before the rows are tried, because writePendingLogRows may need to schedule
        // again. Were it still true, scheduleLogRetry would return at once and the retries would
        // stop.
        g_logRetryScheduled = false;
        writePendingLogRows();
    });
}

}  // namespace

void GenericDbSql::InsertErrorLog(qint64 iUserId, const QString& sVersion, qint32 lCode, const QString& sDescr,
                                  const QString& sSource, const QString& sModule, const QString& sFunction)
{
    // A NUL or half a UTF-16 pair in a text would refuse the row: the error is
    // kept with those characters replaced.
    using cmnDbExecute::StorableCopy;
    const QVariantList values{iUserId,      StorableCopy(sVersion), lCode, StorableCopy(sDescr),
                              StorableCopy(sSource), StorableCopy(sModule), StorableCopy(sFunction)};
    // Rows already waiting go first. If some are still left afterwards, the new one is not tried
    // but joins the end of the queue, which keeps the order.
    writePendingLogRows();
    if (!pendingLogRows().isEmpty() || !writeLogRow(values)) {
        pendingLogRows().append({DataEnv::instance().path, values});
        scheduleLogRetry();
    }
}

int GenericDbSql::PendingErrorLogRows()
{
    return int(pendingLogRows().size());
}

// Creates the default options only when the user has none, so it can be called repeatedly. It
// reports failure by raising, not by returning false: an insert that doesn't add exactly one row
// is error 11004.
bool GenericDbSql::InitialiseUserOptions(qint64 iUserId)
{
    const QString source = QStringLiteral("QuorvelDbSql - InitialiseUserOptions");
    return zx::Guard(source, [&] {
        cmnDbExecute::Catalogue& sql = DataEnv::instance().commands();
        if (sql.ExecuteRecordset(QStringLiteral("g_CheckUserOptionExists"), {iUserId}).recordCount() == 0) {
            if (sql.ExecuteAction(QStringLiteral("g_CreateDefaultUserOptions"), {iUserId}) != 1)
                RaiseString(11004, {QString::number(iUserId)}, source);
        }
        return true;
    });
}

// Returns the options with the email password filled in from wherever it is kept. The rows are
// copied into a new recordset to put that value in place of the column's own.
zx::Recordset GenericDbSql::GetUserOptions(qint64 iUserId)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - GetUserOptions"), [&] {
        const zx::Recordset rs =
            DataEnv::instance().commands().ExecuteRecordset(QStringLiteral("g_SelectUserOptions"), {iUserId});
        const int column = rs.fieldIndex(QStringLiteral("optEmailPassword"));
        // Without the column or without a row there is no password to fill in, and the result is
        // passed on as it came.
        if (column < 0 || rs.recordCount() == 0)
            return rs;
        QStringList names;
        for (int c = 0; c < rs.fieldCount(); ++c)
            names << rs.fieldName(c);
        QList<QVariantList> rows;
        for (qint64 r = 0; r < rs.recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < rs.fieldCount(); ++c)
                row << rs.valueAt(r, c);
            const QString password = ReadEmailPassword(QString::number(iUserId), row[column]);
            // No password is given as null, the same value ReadEmailPassword leaves in the column
            // after a move.
            row[column] = password.isEmpty() ? QVariant() : QVariant(password);
            rows << row;
        }
        return zx::Recordset(names, rows);
    });
}

zx::Recordset GenericDbSql::GetSystemConfig()
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - GetSystemConfig"), [&] {
        return DataEnv::instance().commands().ExecuteRecordset(QStringLiteral("g_SelectSystemConfig"));
    });
}

bool GenericDbSql::CheckSystemOptions()
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - CheckSystemOptions"), [&] {
        const zx::Recordset rs = DataEnv::instance().commands().ExecuteRecordset(QStringLiteral("g_CheckSystemOptions"));
        return zx::DbValue::ToBool(rs.valueAt(0, 0));
    });
}

bool GenericDbSql::ExportErrorLog(const QString& sFileName)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - ExportErrorLog"), [&] {
        zx::Recordset rs = DataEnv::instance().commands().ExecuteRecordset(QStringLiteral("g_SelectErrorLog"));
        File file;
        const bool written = file.WriteRecordsetToCSV(sFileName, rs);
        rs.close();
        return written;
    });
}

qint64 GenericDbSql::DeleteOldErrorLogs(const QDateTime& dteOldDate)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - DeleteOldErrorLogs"), [&] {
        return DataEnv::instance().commands().ExecuteAction(QStringLiteral("g_DeleteOldErrorLogs"), {dteOldDate});
    });
}

// Returns the version and sets sEdition. When no edition is stored it also asks for the country,
// changes the edition and writes the tax defaults, so the call can open a dialog and change the
// database. The version returned is the one read before those changes.
QString GenericDbSql::GetDatabaseVersion(QString& sEdition)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - GetDatabaseVersion"), [&] {
        cmnDbExecute::Catalogue& sql = DataEnv::instance().commands();
        // Stays the answer when the stored version is null, or when its column can't be read.
        QString version = QStringLiteral("1.00");
        sEdition.clear();
        try {
            const zx::Recordset rs = sql.ExecuteRecordset(QStringLiteral("g_GetDatabaseVersion"));
            const QVariant stored = rs.value(QStringLiteral("sopDbVersion"));
            if (!stored.isNull())
                version = stored.toString();
            sEdition = rs.value(QStringLiteral("sopEdition")).toString().trimmed();
        } catch (const zx::ZXError& e) {
            // A database from before these columns.
            if (e.number() != 3265)
                throw;
            // Such a database counts as the USA edition and the country dialog is not shown. If
            // only the edition column is lacking, the version already read is still returned.
            sEdition = QStringLiteral("USA");
            return version;
        }
        if (!sEdition.isEmpty())
            return version;

        // No country yet: the user chooses one, which sets the edition and the taxes.
        frmChooseCountry dialog;
        const zx::Recordset countries = sql.ExecuteRecordset(QStringLiteral("g_SelectSystemValues"), {19});
        for (qint64 r = 0; r < countries.recordCount(); ++r)
            dialog.cboCountry->addItem(countries.valueAt(r, QStringLiteral("svlValue")).toString(),
                                       countries.valueAt(r, QStringLiteral("svlId")));
        // This 209 is a position counted from 0, so the list needs at least 210 entries. It is not
        // the country id 209 found in kTaxDefaults.
        if (dialog.cboCountry->count() > 209)
            dialog.cboCountry->setCurrentIndex(209);  // the United States in the shipped list
        // A runner that has been set takes the place of the modal dialog and must see to it that
        // the country gets chosen.
        if (const CountryDialogRunner& runner = countryDialogRunner())
            runner(dialog);
        else
            dialog.exec();

        // ChosenCountry is read only after the dialog has ended. If the edition comes back empty,
        // the taxes are left alone and the caller gets the empty edition.
        sEdition = m_database->ChangeDatabaseEdition(DataEnv::instance().path, QString(), qint32(ChosenCountry()));
        if (!sEdition.isEmpty()) {
            for (const TaxDefaults& t : kTaxDefaults) {
                if (t.country != ChosenCountry())
                    continue;
                // The rules are checked before the write, so a refusal raised here leaves the tax
                // options unchanged.
                storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("SystemOptions"), storedrules::WriteKind::Update, 1,
                     {{QStringLiteral("sopTax1Name"), QString::fromLatin1(t.tax1Name)},
                      {QStringLiteral("sopUseTax2"), t.useTax2},
                      {QStringLiteral("sopTax2Name"), QString::fromLatin1(t.tax2Name)}}),
                    QStringLiteral("QuorvelDbSql - GetDatabaseVersion"));
                sql.ExecuteAction(QStringLiteral("SetTaxDefaults"),
                                  {QString::fromLatin1(t.tax1Name), t.tax1Products, t.tax1Services, t.useTax2,
                                   QString::fromLatin1(t.tax2Name), t.tax2Products, t.tax2Services, t.taxRule});
            }
        }
        return version;
    });
}

// Returns whether a row was changed. The rule check and the update share one transaction, and an
// exception from either leaves before the commit.
bool GenericDbSql::UpdateDatabaseVersionNumber(const QString& sNewVersion)
{
    const QString source = QStringLiteral("QuorvelDbSql - UpdateDatabaseVersionNumber");
    return zx::Guard(source, [&] {
        DbTransaction tx;
        storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("SystemOptions"), storedrules::WriteKind::Update,
                                                           1, {{QStringLiteral("sopDbVersion"), sNewVersion}}),
                                      source);
        const bool written =
            DataEnv::instance().commands().ExecuteAction(QStringLiteral("g_UpdateDatabaseVersionNumber"), {sNewVersion})
            > 0;
        tx.Commit();
        return written;
    });
}
