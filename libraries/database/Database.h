#pragma once
// The class of ZXDatabase: SQL value formatting and the maintenance of the
// application database file.
//
// Published members, in interface order:
//   1 FormatValueForDb            4 CompactDatabase
//   2 BuildValueAsSearchCriteria  5 ChangeDatabaseEdition
//   3 UpdateDatabaseVersion       6 ChangeDbPassword
// (3 to 6 arrive with the maintenance and upgrade code.)
//
// Every member relabels the errors it raises with "ZXDatabase - <member>".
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
};
