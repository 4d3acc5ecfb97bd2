#include "FlexGrid.h"

#include "Twips.h"

#include <QHeaderView>

namespace {

Qt::Alignment qtAlignment(int code)
{
    switch (code) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignLeft | Qt::AlignVCenter;  // general
    }
}

}  // namespace

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_heading.size());
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row() + 1, index.column());
    if (role == Qt::TextAlignmentRole)
        return int(qtAlignment(alignment(index.column())));
    return {};
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return text(0, section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(qtAlignment(alignment(section)));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void FlexGridModel::setCols(int n)
{
    n = qMax(0, n);
    beginResetModel();
    m_heading.resize(n);
    m_align.resize(n);
    for (QStringList& r : m_rows)
        r.resize(n);
    endResetModel();
}

void FlexGridModel::setDataRows(int n)
{
    n = qMax(0, n);
    beginResetModel();
    m_rows.resize(n);
    for (QStringList& r : m_rows)
        r.resize(m_heading.size());
    endResetModel();
}

QString FlexGridModel::text(int row, int col) const
{
    if (col < 0 || col >= m_heading.size())
        return {};
    if (row == 0)
        return m_heading[col];
    if (row < 1 || row > m_rows.size())
        return {};
    return m_rows[row - 1].value(col);
}

void FlexGridModel::setText(int row, int col, const QString& t)
{
    if (col < 0 || col >= m_heading.size())
        return;
    if (row == 0) {
        m_heading[col] = t;
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else if (row >= 1 && row <= m_rows.size()) {
        m_rows[row - 1][col] = t;
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

void FlexGridModel::setAlignment(int col, int code)
{
    if (col < 0 || col >= m_align.size())
        return;
    m_align[col] = code;
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, col), index(int(m_rows.size()) - 1, col));
}

int FlexGridModel::alignment(int col) const
{
    return col >= 0 && col < m_align.size() ? m_align[col] : 0;
}

void FlexGridModel::setRows(QVector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    for (QStringList& r : m_rows)
        r.resize(m_heading.size());
    endResetModel();
}

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

void FlexGrid::SetCols(int n)
{
    m_model->setCols(n);
}

void FlexGrid::SetRows(int n)
{
    m_model->setDataRows(n - 1);
}

qint64 FlexGrid::ColWidth(int col) const
{
    return twips::FromPixels(columnWidth(col), this);
}

void FlexGrid::SetColWidth(int col, qint64 t)
{
    setColumnWidth(col, twips::ToPixels(t, this));
}
