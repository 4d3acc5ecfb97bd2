#include "Recordset.h"

#include "ZXError.h"

namespace zx {

namespace {
const QString kSource = QStringLiteral("Recordset");
}

Recordset::Recordset() = default;

Recordset::Recordset(QStringList columns, QList<QVariantList> rows)
{
    auto d = QSharedPointer<Data>::create();
    d->columns = std::move(columns);
    for (int i = 0; i < d->columns.size(); ++i) {
        const QString key = d->columns[i].toLower();
        if (!d->index.contains(key))
            d->index.insert(key, i);
    }
    d->rows = std::move(rows);
    m_data = d;
    m_open = true;
}

void Recordset::close()
{
    m_data.reset();
    m_row = 0;
    m_open = false;
}

qint64 Recordset::recordCount() const
{
    return m_data ? m_data->rows.size() : 0;
}

int Recordset::fieldCount() const
{
    return m_data ? int(m_data->columns.size()) : 0;
}

QString Recordset::fieldName(int column) const
{
    if (!m_data || column < 0 || column >= m_data->columns.size())
        Raise(3265, QStringLiteral("There is no column %1 in the result.").arg(column), kSource);
    return m_data->columns[column];
}

int Recordset::fieldIndex(const QString& name) const
{
    if (!m_data)
        return -1;
    return m_data->index.value(name.toLower(), -1);
}

bool Recordset::eof() const
{
    return m_row >= recordCount();
}

bool Recordset::bof() const
{
    return m_row < 0 || recordCount() == 0;
}

void Recordset::moveFirst()
{
    m_row = 0;
}

void Recordset::moveNext()
{
    if (m_row < recordCount())
        ++m_row;
}

void Recordset::movePrevious()
{
    if (m_row >= 0)
        --m_row;
}

void Recordset::moveLast()
{
    m_row = recordCount() > 0 ? recordCount() - 1 : 0;
}

int Recordset::checkedColumn(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        Raise(3265, QStringLiteral("There is no column '%1' in the result.").arg(name), kSource);
    return i;
}

const QVariantList& Recordset::checkedRow(qint64 row) const
{
    if (!m_data || row < 0 || row >= m_data->rows.size())
        Raise(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), kSource);
    return m_data->rows[row];
}

QVariant Recordset::value(const QString& column) const
{
    return valueAt(m_row, column);
}

QVariant Recordset::value(int column) const
{
    return valueAt(m_row, column);
}

QVariant Recordset::valueAt(qint64 row, const QString& column) const
{
    const int c = checkedColumn(column);
    return checkedRow(row).value(c);
}

QVariant Recordset::valueAt(qint64 row, int column) const
{
    if (column < 0 || column >= fieldCount())
        Raise(3265, QStringLiteral("There is no column %1 in the result.").arg(column), kSource);
    return checkedRow(row).value(column);
}

}  // namespace zx
