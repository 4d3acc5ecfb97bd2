#pragma once
// The class of ZXDatabase: SQL value formatting and the maintenance of the
// application database file.
//
// Published members, in interface order:
//   1 FormatValueForDb            4 CompactDatabase
//   2 BuildValueAsSearchCriteria  5 ChangeDatabaseEdition
//   3 UpdateDatabaseVersion       6 ChangeDbPassword
//
// Every member relabels the errors it raises with "ZXDatabase - <member>".
// The maintenance members (3 to 6) work on the database files through
// connections of their own, never through the data layer's. SQLite files carry
// no password: those members take only the empty password and raise 10207 for
// any other.
#include "Recordset.h"

#include <QString>

class Database {
public:
    Database();   // "Class Initialize"
    ~Database();  // "Class Terminate"
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Rewrites sValueToFormat as an SQL literal for a field of data type code
    // sDataType (compared exactly, case included):
    //   "S", "T", "M"            a single-quoted literal, every ' inside doubled, so
    //                            the value always stays one literal
    //   "N", "A", "K", "U", "C"  the value unchanged; it must be a plain number
    //   "B"                      "True" -> -1, "False" -> 0; otherwise a number
    //   "D"                      the date (read as the user types dates) as the
    //                            database's date text in single quotes
    //                            ('2007-02-03 00:00:00')
    // Any other code fails with 10200; a value that is not of its code's kind
    // fails with 10204 (number) or 10205 (date). Returns true.
    bool FormatValueForDb(const QString& sDataType, QString& sValueToFormat);

    // Rewrites a value already formatted by FormatValueForDb as a search criterion:
    // " = <value>" for numbers, booleans and dates; " LIKE <literal>" for texts,
    // with "%" added before the closing quote unless the text ends in "*" (a search
    // for the values that begin with the text). A text that is not a well-formed
    // literal fails with 10206; numbers and dates are checked as above. Any other
    // code fails with 10200. Returns true.
    bool BuildValueAsSearchCriteria(const QString& sDataType, QString& sValueToFormat);

    // Brings the database at sDatabasePath from version sOldVersion up to the
    // schema of the template database sSourceDatabasePath (blank.db) in one
    // transaction: the columns of rsFieldChanges (tblTableName, fldName,
    // fldDataType, fldLength, fldDefaultValue, dbaInitialValue) and the tables of
    // rsNewTables (tblTableName), the template's views, the data conversions of
    // every older version, and the version number of the template. True when all
    // of it was stored and the user pressed OK on the progress window; false, or
    // an error, leaves the file exactly as it was. A second run over an upgraded
    // database changes nothing. The recordsets are left at their end.
    bool UpdateDatabaseVersion(const QString& sDatabasePath, const QString& sPassword,
                               const QString& sSourceDatabasePath, zx::Recordset& rsFieldChanges,
                               zx::Recordset& rsNewTables, const QString& sOldVersion);
    // A database of the current version made before an index joined the schema:
    // the template's indexes that it lacks by name are added in one transaction.
    // An index only speeds reads, so a database that cannot take them now (held
    // by another workstation, read-only) is left as it is and nothing is reported;
    // the next start tries again. The number of indexes added.
    int AddMissingIndexes(const QString& sDatabasePath, const QString& sSourceDatabasePath);
    // Likewise for views: each view of the template whose SQL the database does
    // not have (missing, or an older form) replaces the database's, and each of
    // the four live address views that differs from its edition's template (in
    // the template database) is made again from it, all in one transaction.
    // Views hold no data, so a database that cannot take them now is left as it
    // is and the next start tries again. The number of views replaced.
    int ReplaceChangedViews(const QString& sDatabasePath, const QString& sSourceDatabasePath);
    // Likewise for the template's columns that a table of the database lacks:
    // each one ALTER TABLE can add is added, with the template's definition (its
    // default fills the existing rows), all in one transaction. A database that
    // cannot take them now is left as it is and the next start tries again.
    // Returns the columns added, as "Table.column".
    QStringList AddMissingColumns(const QString& sDatabasePath, const QString& sSourceDatabasePath);
    // The three above in their order, on one pair of connections, as a start on
    // a current database runs them; each part that cannot be written now is
    // left for the next start without holding the others back. The columns added.
    QStringList AddMissingSchema(const QString& sDatabasePath, const QString& sSourceDatabasePath);

    // Compacts sDatabasePath + sDatabaseFile into the new file sDatabasePath +
    // sCompactFile, checks the copy, and writes it back into the database file
    // in one transaction, so the database file is never missing and a failure
    // leaves it as it was. The copy is written as sCompactFile + ".partial" and
    // takes its name once complete; it stays unless bDeleteCompactedFile. While
    // another program has the database open (its presence, DbPresence.h: error
    // 3356, in use elsewhere) or another connection holds it locked nothing is
    // done, no copy is left and the result is still true. A copy of that name
    // that exists already is an error.
    bool CompactDatabase(const QString& sDatabasePath, const QString& sDatabaseFile, const QString& sCompactFile,
                         const QString& sPassword, bool bDeleteCompactedFile);

    // Switches the database to the edition of country iCountryId in one
    // transaction: the country and edition code in SystemOptions and the four
    // address views from the edition's templates. Returns the edition code
    // ("AUS", "CAN", "NZL", "UKG", "USA" or "INT"); on an error nothing changes.
    QString ChangeDatabaseEdition(const QString& sDatabasePath, const QString& sPassword, qint32 iCountryId);

    // SQLite files carry no password: with empty passwords this checks that the
    // file opens as a database and returns true; any other password raises 10207.
    bool ChangeDbPassword(const QString& sDbPath, const QString& sOldPassword, const QString& sNewPassword);

private:
    // The field type of a data type code (case-sensitive): "S", "L", "T" 10
    // text; "N", "A", "K", "U" 4 whole number; "D" 8 date; "C" 5 money; "B" 1
    // yes/no; "M" 12 long text. Any other code raises 10201.
    qint16 GetDatabaseDataType(const QString& sDataType);
};
