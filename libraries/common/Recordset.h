#pragma once
// What this library needs of a recordset: a client-side cursor over fetched rows,
// read from its current row to its end, fields by position in field order. The
// data layer's recordset implements it (or wraps itself in it); RowsRecordset is
// a ready in-memory one.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zxcommon {

class Recordset {
public:
    virtual ~Recordset() = default;
    // True when the cursor stands behind the last row (or there are no rows).
    virtual bool IsEOF() const = 0;
    virtual void MoveNext() = 0;
    virtual int FieldCount() const = 0;
    // The value of a field of the current row; a null QVariant for a database null.
    virtual QVariant Value(int field) const = 0;
};

// Rows held in memory under column names; the cursor starts on the first row.
class RowsRecordset : public Recordset {
public:
    RowsRecordset(QStringList columns, QList<QVariantList> rows);

    bool IsEOF() const override;
    void MoveNext() override;
    int FieldCount() const override;
    QVariant Value(int field) const override;

    QVariant Value(const QString& column) const;
    qint64 RecordCount() const { return m_rows.size(); }
    void MoveFirst() { m_pos = 0; }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qint64 m_pos = 0;
};

}  // namespace zxcommon
