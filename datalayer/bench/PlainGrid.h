#pragma once
// A long list shown as the least plain Qt program shows it: its rows in a
// plain table view (no row headings) of a given size, shown and painted.
#include "BareSortedList.h"
#include "Painted.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

namespace bench {

class PlainRows : public QAbstractTableModel {
public:
    explicit PlainRows(const BareSortedList& rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.rows()); }
    int columnCount(const QModelIndex& = {}) const override { return m_rows.columns(); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows.text(i.row(), i.column())) : QVariant();
    }

private:
    const BareSortedList& m_rows;
};

inline void PaintPlainGrid(const BareSortedList& rows, QSize size, PaintCounter& counter)
{
    PlainRows model(rows);
    QTableView view;
    view.verticalHeader()->hide();
    view.setModel(&model);
    view.resize(size);
    view.show();
    counter.painted(&view);
}

}  // namespace bench
