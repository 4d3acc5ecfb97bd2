/*
 * Copies one table's rows between two open databases: it reads the source rows into memory, checks
 * the fields against the target, deletes the rows to be replaced and inserts through one prepared
 * statement. The checks come before the delete, so a missing field raises while the target is
 * still untouched. No transaction is opened here; undoing a half-done copy is up to the caller.
 */
#include "zxdatabase/basMain.h"

#include "SchemaTools.h"
#include "ZXError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zxdatabase::basMain {

bool CopyDataBetweenTables(const QString& sTableName, QSqlDatabase& source, QSqlDatabase& target,
                           const QString& sFilter)
{
    return zx::Guard(QStringLiteral("ZXDatabase - CopyDataBetweenTables"), [&] {
        using namespace zxschema;
        const QString table = Ident(sTableName);
        const bool filtered = !sFilter.trimmed().isEmpty();
        QStringList columns;
        // Rowid order matters because auto-numbers are left behind: the target hands out its own
        // in the order the rows arrive.
        const QList<QVariantList> rows =
            Rows(source,
                 QStringLiteral("SELECT * FROM %1%2 ORDER BY rowid")
                     .arg(table, filtered ? QStringLiteral(" WHERE ") + sFilter : QString()),
                 {}, &columns);
        const qint64 targetCount = Scalar(target, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
        // Only the counts are compared: with 5 rows on each side the target stays as it is, even
        // if their contents differ.
        if (!filtered && targetCount == qint64(rows.size()))
            return true;

        // The fields that travel: every source field but its auto-number, each of
        // which the target must have.
        const QStringList targetColumns = Columns(target, sTableName);
        QList<int> positions;
        QStringList names;
        for (int i = 0; i < columns.size(); ++i) {
            if (IsAutoNumber(source, sTableName, columns[i]))
                continue;
            if (!targetColumns.contains(columns[i], Qt::CaseInsensitive))
                zx::Raise(3265, QStringLiteral("Item not found in this collection: the field '%1' is not in table '%2'.")
                                    .arg(columns[i], sTableName),
                          QStringLiteral("ZXDatabase - CopyDataBetweenTables"));
            // positions and names grow together. If the source has an auto-number followed by two
            // plain fields, positions is {1, 2}, and marker 0 takes row[1].
            positions << i;
            names << Ident(columns[i]);
        }

        if (targetCount > 0)
            Exec(target, QStringLiteral("DELETE FROM %1%2")
                             .arg(table, filtered ? QStringLiteral(" WHERE ") + sFilter : QString()));
        // Tested after the delete, so a source without matching rows still clears those of the
        // target.
        if (rows.isEmpty() || names.isEmpty())
            return true;

        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QSqlQuery q(target);
        if (!q.prepare(insert))
            Exec(target, insert);  // raises the engine's error
        for (const QVariantList& row : rows) {
            for (int i = 0; i < positions.size(); ++i)
                q.bindValue(i, row[positions[i]]);
            if (!q.exec()) {
                // Text and code are taken before finish(), which may reset the query's last error.
                const QString text = q.lastError().databaseText();
                const int code = q.lastError().nativeErrorCode().toInt();
                q.finish();
                zx::Raise(code ? code : zx::err::InvalidProcedureCall, text,
                          QStringLiteral("ZXDatabase - CopyDataBetweenTables"));
            }
        }
        q.finish();
        return true;
    });
}

}  // namespace zxdatabase::basMain
