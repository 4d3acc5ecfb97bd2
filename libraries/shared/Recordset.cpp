/*
 * Holds a fetched result as one flat list of values, row after row, so a cell is found by
 * arithmetic: row times column count plus column. Constructors bring the list to exactly that size
 * and then share it read-only among copies, while each copy has its own cursor. Reads by name
 * first turn the name into a position, then check the row, and a failed check raises an error
 * before the list is touched.
 */
#include "Recordset.h"

#include "ZXError.h"

namespace zx {

namespace {
const QString kSource = QStringLiteral("Recordset");
}

Recordset::Recordset() = default;

Recordset::Recordset(QStringList columns, QList<QVariantList> rows)
{
    const qsizetype width = columns.size();
    QVariantList values;
    values.reserve(width * rows.size());
    for (QVariantList& row : rows) {
        // Short rows are filled with invalid variants and long ones cut, because one row of
        // another width would shift the position of every later value.
        row.resize(width);
        for (QVariant& v : row)
            values.append(std::move(v));
    }
    init(std::move(columns), std::move(values), rows.size());
}

Recordset::Recordset(QStringList columns, QVariantList values, qint64 rowCount)
{
    values.resize(columns.size() * rowCount);
    init(std::move(columns), std::move(values), rowCount);
}

void Recordset::init(QStringList columns, QVariantList values, qint64 rowCount)
{
    // Filled through a writable pointer, then kept as const: after this only the name index, which
    // is mutable, can still change.
    auto d = QSharedPointer<Data>::create();
    d->columns = std::move(columns);
    d->values = std::move(values);
    d->rows = rowCount;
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
    return m_data ? m_data->rows : 0;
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
    // A few columns are found faster by looking along them than through a
    // table built for the result.
    if (m_data->columns.size() <= LinearColumns) {
        for (int i = 0; i < m_data->columns.size(); ++i)
            if (m_data->columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The table is built on the first look-up by name.
    const Data& d = *m_data;
    // Copies share this data, so the flag lets one look-up build the table while others wait for
    // it.
    std::call_once(d.indexed, [&d] {
        for (int i = 0; i < d.columns.size(); ++i) {
            const NameKey key{d.columns[i]};
            // insert() would overwrite an equal name, so the check is what keeps the first
            // position, as the linear search does.
            if (!d.index.contains(key))
                d.index.insert(key, i);
        }
    });
    return d.index.value(NameKey{name}, -1);
}

int Recordset::fieldIndex(const QString& name, int hint) const
{
    if (m_data && hint >= 0 && hint < m_data->columns.size()) {
        const QString& there = m_data->columns[hint];
        // Mostly spelt the same: the byte compare settles it before the one without case.
        if (there == name || there.compare(name, Qt::CaseInsensitive) == 0)
            return hint;
    }
    return fieldIndex(name);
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
    // Stops one past the last row, the position where eof() turns true.
    if (m_row < recordCount())
        ++m_row;
}

void Recordset::movePrevious()
{
    // Stops at -1, so a single moveNext() from there reaches the first row.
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

// Returns an offset into the flat list, not a row number: with 3 columns, row 2 starts at 6, and
// its column 1 is value 7.
qint64 Recordset::checkedRow(qint64 row) const
{
    if (!m_data || row < 0 || row >= m_data->rows)
        Raise(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), kSource);
    return row * m_data->columns.size();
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
    // The column is checked before the row, so an unknown name gives 3265 even when the result is
    // empty.
    const int c = checkedColumn(column);
    return m_data->values.at(checkedRow(row) + c);
}

QVariant Recordset::valueAt(qint64 row, int column) const
{
    if (column < 0 || column >= fieldCount())
        Raise(3265, QStringLiteral("There is no column %1 in the result.").arg(column), kSource);
    return m_data->values.at(checkedRow(row) + column);
}

}  // namespace zx
