#pragma once
// Writes a recordset to a CSV file, and completes folder paths.
#include "Recordset.h"

#include <QString>
#include <memory>

class Common;

class File {
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Writes the records of rs from its current one to its end to sFileName (replaced
    // when it exists): one line per record, the fields in order separated by commas,
    // each line ended by CR LF, no header. Null and blank values are empty; a value
    // holding a comma, a double quote or a line break is quoted, its quotes doubled.
    // True when every record was written; rs is left at its end.
    bool WriteRecordsetToCSV(const QString& sFileName, zx::Recordset& rs);
    // sPath ending in "/", so a file name can be appended.
    QString CompleteFolderPath(const QString& sPath);

private:
    std::unique_ptr<Common> m_common;
};
