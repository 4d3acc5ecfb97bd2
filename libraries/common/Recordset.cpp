/*
 * Steps through rows held in memory, with m_pos equal to the row count once no row is current.
 * Reading or advancing from there raises NoCurrentRecord, so callers test IsEOF first.
 */
#include "Recordset.h"

#include "RuntimeErrors.h"

namespace zxcommon {

RowsRecordset::RowsRecordset(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

bool RowsRecordset::IsEOF() const
{
    return m_pos >= m_rows.size();
}

void RowsRecordset::MoveNext()
{
    if (IsEOF())
        rt::Fail(rt::NoCurrentRecord);
    ++m_pos;
}

int RowsRecordset::FieldCount() const
{
    return int(m_columns.size());
}

QVariant RowsRecordset::Value(int field) const
{
    if (IsEOF())
        rt::Fail(rt::NoCurrentRecord);
    if (field < 0 || field >= m_columns.size())
        rt::Fail(rt::ItemNotFound);
    const QVariantList& row = m_rows.at(m_pos);
    // A row may be shorter than the column list: with three columns and two values, field 2 reads
    // as null.
    return field < row.size() ? row.at(field) : QVariant();
}

QVariant RowsRecordset::Value(const QString& column) const
{
    // An exact match wins over one differing in case: with columns "id" and "ID", asking for "ID"
    // gives the second.
    const qsizetype i = m_columns.indexOf(column, 0);
    if (i < 0) {
        for (qsizetype j = 0; j < m_columns.size(); ++j)
            if (m_columns[j].compare(column, Qt::CaseInsensitive) == 0)
                return Value(int(j));
        rt::Fail(rt::ItemNotFound, column);
    }
    return Value(int(i));
}

}  // namespace zxcommon
