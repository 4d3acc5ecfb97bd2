#include "RecordList.h"

#include "WholeGlyphs.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const RecordList::Entry& e = rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return e.text;
        case Qt::UserRole:
            return e.hasKey ? QVariant(qlonglong(e.key)) : QVariant();
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void replace(QList<RecordList::Entry> entries)
    {
        beginResetModel();
        rows = std::move(entries);
        endResetModel();
    }

    void insert(int row, RecordList::Entry entry)
    {
        beginInsertRows({}, row, row);
        rows.insert(row, std::move(entry));
        endInsertRows();
    }

    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        endRemoveRows();
    }

    void rename(int row, const QString& text)
    {
        rows[row].text = text;
        const QModelIndex i = index(row);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }

    QList<RecordList::Entry> rows;
};

RecordList::RecordList(QWidget* parent) : QListView(parent), m_model(new RecordListModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of the font's height would clip the marks above capitals.
    wholeglyphs::ShowRowsWhole(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

int RecordList::count() const
{
    return int(m_model->rows.size());
}

RecordList::Entry RecordList::entry(int row) const
{
    return row >= 0 && row < count() ? m_model->rows.at(row) : Entry{};
}

QString RecordList::text(int row) const
{
    return row >= 0 && row < count() ? m_model->rows.at(row).text : QString();
}

QVariant RecordList::key(int row) const
{
    return m_model->data(m_model->index(row), Qt::UserRole);
}

int RecordList::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void RecordList::setCurrentRow(int row)
{
    const QModelIndex i = m_model->index(row);
    if (i.isValid())
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

void RecordList::setEntries(QList<Entry> entries)
{
    m_model->replace(std::move(entries));
}

QList<RecordList::Entry> RecordList::entries() const
{
    return m_model->rows;
}

void RecordList::clear()
{
    setEntries({});
}

void RecordList::insertEntry(int row, Entry entry)
{
    m_model->insert(qBound(0, row, count()), std::move(entry));
}

void RecordList::setText(int row, const QString& text)
{
    if (row >= 0 && row < count())
        m_model->rename(row, text);
}

void RecordList::removeEntry(int row)
{
    if (row >= 0 && row < count())
        m_model->remove(row);
}
