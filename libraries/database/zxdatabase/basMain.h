#pragma once
// The table row copier of the upgrade: the database library's own basMain,
// reached as zxdatabase::basMain through "zxdatabase/basMain.h", apart from the
// program's basMain of app/shell.
#include <QSqlDatabase>
#include <QString>

namespace zxdatabase::basMain {

// Makes the rows of table sTableName in target equal to those in source: with an
// empty filter the whole table, replaced only when the two row counts differ;
// with a filter (fixed SQL of the conversions, never typed input) the rows it
// selects, always replaced. Auto-numbers are not copied: the target numbers the
// rows itself. Every field of a source row must exist in the target. Returns true;
// any failure raises ("ZXDatabase - CopyDataBetweenTables"), rows already saved
// staying saved (callers run it inside their transaction).
bool CopyDataBetweenTables(const QString& sTableName, QSqlDatabase& source, QSqlDatabase& target,
                           const QString& sFilter = QString());

}  // namespace zxdatabase::basMain
