#include "ComboListModel.h"

void ComboListModel::Append(const QString& text, const QVariant& id)
{
    m_texts.append(text);
    m_ids.append(id);
}

void ComboListModel::Reserve(qsizetype n)
{
    m_texts.reserve(n);
    m_ids.reserve(n);
}

void ComboListModel::TakeEntries(ComboListModel&& filled)
{
    beginResetModel();
    m_texts = std::move(filled.m_texts);
    m_ids = std::move(filled.m_ids);
    m_other = std::move(filled.m_other);
    endResetModel();
}

void ComboListModel::AppendTexts(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    const int first = int(m_texts.size());
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    m_texts.append(texts);
    m_ids.resize(m_texts.size());
    endInsertRows();
}

int ComboListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

QVariant ComboListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_texts.size() || index.column() != 0)
        return QVariant();
    const int r = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return m_texts[r];
    case Qt::UserRole: return m_ids[r];
    default: return m_other.size() > r ? m_other[r].value(role) : QVariant();
    }
}

bool ComboListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_texts.size() || index.column() != 0)
        return false;
    const int r = index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        m_texts[r] = value.toString();
    } else if (role == Qt::UserRole) {
        m_ids[r] = value;
    } else {
        if (m_other.size() < m_texts.size())
            m_other.resize(m_texts.size());
        m_other[r].insert(role, value);
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags ComboListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool ComboListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_texts.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    m_texts.insert(row, count, QString());
    m_ids.insert(row, count, QVariant());
    if (!m_other.isEmpty())
        m_other.insert(qMin(row, int(m_other.size())), count, QMap<int, QVariant>());
    endInsertRows();
    return true;
}

bool ComboListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_texts.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_texts.remove(row, count);
    m_ids.remove(row, count);
    if (row < m_other.size())
        m_other.remove(row, qMin(count, int(m_other.size()) - row));
    endRemoveRows();
    return true;
}
