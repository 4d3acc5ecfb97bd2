#pragma once
// The rows of a query, fully fetched on the client: the row count is known,
// columns are read by name (without regard to case) or by position, and the
// caller moves through the rows with a current-row cursor or reads any row
// directly. A Recordset is a value: copies share the rows and keep their own
// cursor; Close() empties this copy.
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <mutex>

namespace zx {

class Recordset {
public:
    Recordset();
    Recordset(QStringList columns, QList<QVariantList> rows);
    // The rows one after the other in one list: rowCount rows of columns.size()
    // values each (one allocation for the whole result).
    Recordset(QStringList columns, QVariantList values, qint64 rowCount);

    // Whether the recordset holds a result (false after Close() or when default-built).
    bool isOpen() const { return m_open; }
    void close();

    qint64 recordCount() const;
    int fieldCount() const;
    QString fieldName(int column) const;
    // The position of a column, -1 when there is none. The first of equal names wins.
    int fieldIndex(const QString& name) const;
    // The same, looking first at position hint (where a caller that built the
    // SELECT expects the column): hint when that column has the name, even
    // where an earlier one has it too.
    int fieldIndex(const QString& name, int hint) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Cursor: starts on the first row; eof() is true past the last row (and at once
    // for an empty result), bof() before the first.
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    qint64 currentRow() const { return m_row; }
    void setCurrentRow(qint64 row) { m_row = row; }

    // Values of the current row. Raises error 3265 for an unknown column and 3021
    // when there is no current row.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    QVariant operator[](const QString& column) const { return value(column); }

    // Values of any row, without moving the cursor (same errors).
    QVariant valueAt(qint64 row, const QString& column) const;
    QVariant valueAt(qint64 row, int column) const;

private:
    static constexpr int LinearColumns = 8;
    // A column name compared and hashed without regard to case.
    struct NameKey {
        QString name;
        bool operator==(const NameKey& other) const { return name.compare(other.name, Qt::CaseInsensitive) == 0; }
        friend size_t qHash(const NameKey& key, size_t seed = 0)
        {
            size_t h = seed;
            for (const QChar c : key.name)
                h = h * 31 + c.toCaseFolded().unicode();
            return h;
        }
    };
    struct Data {
        QStringList columns;
        // name -> first position; more than LinearColumns only, built on the
        // first look-up by name (many results are only read by position)
        mutable QHash<NameKey, int> index;
        mutable std::once_flag indexed;
        QVariantList values;        // row after row
        qint64 rows = 0;
    };
    void init(QStringList columns, QVariantList values, qint64 rowCount);
    int checkedColumn(const QString& name) const;
    // The position of the row's first value.
    qint64 checkedRow(qint64 row) const;

    QSharedPointer<const Data> m_data;
    qint64 m_row = 0;
    bool m_open = false;
};

}  // namespace zx
