#pragma once
// The record SQL that the form engine builds from screen definitions, and the
// system tables. Works on the connection that AppDbSql.DSNName opened in the
// same process.
//
// Published members, in interface order:
//   1 SelectComboValues      7 InsertErrorLog          13 ExportErrorLog
//   2 GenericSearch          8 InitialiseUserOptions   14 CheckDeleteSubObjectCount
//   3 GenericInsertUpdate    9 GetUserOptions          15 DeleteOldErrorLogs
//   4 GenericView           10 GenericAddDataList      16 GetDatabaseVersion
//   5 GenericDelete         11 GetSystemConfig         17 UpdateDatabaseVersionNumber
//   6 GetLoginPassword      12 CheckSystemOptions
// with SetSystemListValues beside GenericAddDataList, and VerifyLogin and SetUserPassword beside GetLoginPassword, since the
// password check and the password itself stay in the data layer.
//
// Every member relabels its errors with "QuorvelDbSql - <member>".
#include "DbField.h"
#include "Recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Database;
namespace cmnDbExecute {
class RowView;
}

class GenericDbSql {
public:
    GenericDbSql();   // "Class Initialize"
    ~GenericDbSql();  // "Class Terminate"
    GenericDbSql(const GenericDbSql&) = delete;
    GenericDbSql& operator=(const GenericDbSql&) = delete;

    // As AppDbSql::SelectComboValues.
    zx::Recordset SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter = std::nullopt,
                                    const std::optional<QVariant>& vParameter2 = std::nullopt);

    // --- Records of definition-driven screens, and the system tables ---------
    // A record is a list of typed field records (DbField.h). Table and column
    // names come from the definitions; a name that is not a plain identifier
    // ([A-Za-z_][A-Za-z0-9_]*) fails with 11020. Every value is bound, typed by
    // its record's data type code, and travels whole: no value is cut or trimmed,
    // and a text longer than its column's declared width (TEXT(n) of the schema,
    // the definitions' field length) fails with 11022 naming the field, before
    // anything is written. The select, order and table texts of GenericSearch and
    // GenericView are definition SQL and taken as given.
    //
    // Two columns never hold what is typed: Employee.empPassword is stored as a
    // password hash (an empty value leaves the stored one alone) and reads back
    // empty; UserOptions.optEmailPassword lives in the secret store (the column
    // stays empty) and reads back from there.

    // "SELECT DISTINCT <select> FROM <table>", one criterion per record with a
    // value (texts: the values that begin with it, or exactly it when it ends in
    // "*"; a typed "%" matches any run of characters and "_" any one character;
    // numbers and money read in the user's locale; other codes: equal), joined
    // by AND, then " ORDER BY <order>" when given.
    zx::Recordset GenericSearch(const QString& sGridSelectClause, const QString& sGridOrderClause,
                                const QString& sSelectTable, const DbFields& colDbFields);
    // The same search, each row handed to onRow as it is read: a search of the
    // whole database fills a grid without a recordset in between. bKeep keeps
    // a long result for the next same search while the database is unchanged
    // (cmnDbExecute::Catalogue::ExecuteSqlEachKept).
    void GenericSearchEach(const QString& sGridSelectClause, const QString& sGridOrderClause,
                           const QString& sSelectTable, const DbFields& colDbFields,
                           const std::function<void(const cmnDbExecute::RowView&)>& onRow, bool bKeep = false);

    // Saves one record into the chain of tables colTables (the first table's key
    // first; a "U" record takes the key of the table before it): insert when
    // iEditMode is 2, else update (11003 when an auto-number keyed row is gone).
    // Each table's row asks the table's stored-state rules (StoredRules.h)
    // before it is written: a refusal or a question not asked raises, and
    // nothing of the record is stored.
    // A memo ("M") travels in its own record like any other field. All tables in
    // one unit (DbTransaction: inside a caller's unit, part of it). Returns the
    // auto-number key, 0 when none.
    qint64 GenericInsertUpdate(const QStringList& colTables, const DbFields& colDbFields, int iEditMode);

    // Loads the record whose key the first field record names into the
    // FieldValue of the others (a null column gives an empty text). A missing
    // record shows 11001 and returns false with the records unchanged.
    bool GenericView(const QString& sSelectClause, const QString& sTable, DbFields& colDbFields);

    // Deletes the one record the key field record names (its table, column and
    // value). When no single row matches it fails with 11002 and deletes nothing.
    bool GenericDelete(const DbField& key);

    // The login look-up. Finds the employee by login name (with a security level
    // that has its name); false with every output unchanged when there is none.
    // Never hands out the password: checking it is VerifyLogin's.
    bool GetLoginPassword(const QString& sUserName, QVariant& vUserId, qint16& iSecurityLevel,
                          QString& sSecurityName, bool& bIsUser, bool& bIsExEmployee);

    // What a login attempt comes to, in the order it is checked.
    enum class LoginResult {
        Accepted,       // right password: outputs set
        UnknownUser,    // no employee with that login (5001)
        NotAUser,       // not set up as a user (5014)
        ExEmployee,     // flagged as an ex-employee (5070)
        NoPasswordSet,  // no password stored yet (a new database's administrator):
                        // outputs set so the caller can have one chosen; not a login
        WrongPassword,  // the password does not match (5002)
    };
    // Checks a login against the stored password hash. The outputs are those of
    // GetLoginPassword, set only for Accepted and NoPasswordSet. An empty password
    // is never accepted. A password still stored in clear (an older database) is
    // compared and, when right, replaced by its hash.
    LoginResult VerifyLogin(const QString& sUserName, const QString& sPassword, QVariant& vUserId,
                            qint16& iSecurityLevel, QString& sSecurityName, bool& bIsUser, bool& bIsExEmployee);
    // Replaces every password still stored in clear (by an older version) with
    // its hash, in one unit, the freed space overwritten: users, ex-employees and
    // employees who never log in alike. The hashing is done before the write; a
    // row whose password another desk changed meanwhile keeps the new one.
    // Returns how many were replaced.
    int HashClearPasswords();
    // The same in another database file, on a connection of its own (a copy of
    // the database, such as the compaction's): its clear passwords hashed as the
    // database's are. A file without the password column holds none: 0.
    int HashClearPasswordsIn(const QString& sDatabaseFile);
    // Stores the hash of a new password for the employee; 11021 for an empty
    // password, 11007 when there is no such employee.
    void SetUserPassword(qint64 lUserId, const QString& sPassword);

    // Writes an error-log row stamped now. Never raises and never waits for a
    // lock: a row that another program's write lock keeps out is written once
    // the database is free (retried each second and before the next row); any
    // other failed write is lost. NUL characters and halves of UTF-16 pairs in
    // the texts are replaced, never a reason to lose the row.
    void InsertErrorLog(qint64 iUserId, const QString& sVersion, qint32 lCode, const QString& sDescr,
                        const QString& sSource, const QString& sModule, const QString& sFunction);
    // How many error-log rows wait for another program's lock to go.
    static int PendingErrorLogRows();

    // Creates the user's options row from the column defaults when missing
    // (11004 when that fails). True.
    bool InitialiseUserOptions(qint64 iUserId);
    // The user's options row, optEmailPassword read from the secret store.
    zx::Recordset GetUserOptions(qint64 iUserId);

    // Adds sValue to the data list iListType (11005 unless one row is added). True.
    bool GenericAddDataList(qint64 iListType, const QString& sValue);
    // Marks the list values the program relies on by id as system values, which
    // GenericDelete refuses (11023); for a database that has just gained the flag.
    void SetSystemListValues();

    // The configuration row, all columns.
    zx::Recordset GetSystemConfig();
    // Whether the configuration has been shown once (sopHasDisplayed).
    bool CheckSystemOptions();

    // Writes the error log to sFileName as CSV, one line a row ordered by id.
    bool ExportErrorLog(const QString& sFileName);

    // Runs the count commands of sCommand ("~"-separated) with iKey in turn and
    // returns the first count above 0 (0 when none); iSubObjectFound is the
    // position of the command last run (-1 before any).
    qint64 CheckDeleteSubObjectCount(const QString& sCommand, qint64 iKey, int& iSubObjectFound);

    // Deletes the error-log rows dated before dteOldDate; returns how many.
    qint64 DeleteOldErrorLogs(const QDateTime& dteOldDate);

    // The schema version ("1.00" when the database predates it) and, in
    // sEdition, the country edition ("USA" for such an old database). A database
    // without edition has its country chosen once (frmChooseCountry), its edition
    // changed and its tax defaults written.
    QString GetDatabaseVersion(QString& sEdition);
    // Stores the schema version; false when no row changed.
    bool UpdateDatabaseVersionNumber(const QString& sNewVersion);

private:
    // The SQL and bound values of a search.
    void searchSql(const QString& sGridSelectClause, const QString& sGridOrderClause, const QString& sSelectTable,
                   const DbFields& colDbFields, const QString& source, QString& sql, QVariantList& values);

    std::unique_ptr<Database> m_database;  // SQL value formatting
};
