/*
 * Holds the entries of a flat list in parallel arrays: texts as pointers into large shared blocks,
 * ids as plain numbers for as long as each id is a 64-bit number or absent. The first other id
 * moves all of them into QVariants, and m_valued tells which form is in use. The Append methods
 * and Reserve send no model signals, so they suit a model no view is watching yet; TakeEntries
 * then hands its content over in one reset.
 */
#include "ComboListModel.h"

#include <algorithm>

namespace {

// Only this exact type fits the number form. An int id counts as other, so that it comes back with
// the type it was given.
bool isNumberId(const QVariant& id)
{
    return id.typeId() == QMetaType::LongLong;
}

// A block holds the texts of many entries: fresh memory costs a page fault
// per page, an allocation per entry more than its text.
constexpr qsizetype BlockChars = 16 * 1024;

// Where an empty text (not a null one) points: QString tells the two apart.
constexpr char16_t EmptyText[1] = {u'\0'};

}  // namespace

// Where the next text of `size` units goes.
char16_t* ComboListModel::room(qsizetype size)
{
    // The size must be above zero: with no block yet, zero would skip this branch and reach back()
    // on an empty list. What is left of the old block stays unused.
    if (size > m_room) {
        if (size >= BlockChars) {
            // A text as long as a block has one of its own; the next text a new one.
            m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(size)));
            // The last block is now full, and the offset below holds only for blocks of
            // BlockChars, so the next text has to open a new one.
            m_room = 0;
            return m_blocks.back().get();
        }
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(BlockChars)));
        m_room = BlockChars;
    }
    // After 100 units in a new block m_room is 16284, so the next text starts at 16384 - 16284 =
    // 100.
    char16_t* at = m_blocks.back().get() + (BlockChars - m_room);
    m_room -= size;
    return at;
}

// The copy makes the entry independent of the caller's string. Empty texts take no room and point
// to static memory or null, so they do not depend on a block.
ComboListModel::Text ComboListModel::keep(QStringView text)
{
    if (text.isEmpty())
        return {text.isNull() ? nullptr : EmptyText, 0};
    char16_t* at = room(text.size());
    std::copy_n(text.utf16(), text.size(), at);
    return {at, text.size()};
}

// Texts and blocks go together, since the texts point into the blocks.
void ComboListModel::dropTexts()
{
    m_texts.clear();
    m_blocks.clear();
    m_room = 0;
}

QStringView ComboListModel::TextAt(int row) const
{
    return QStringView(m_texts[row].at, m_texts[row].size);
}

QVariant ComboListModel::idAt(int row) const
{
    if (m_valued)
        return m_ids[row];
    return m_hasNumber[row] ? QVariant(qlonglong(m_numbers[row])) : QVariant();
}

// Ids are built in a local list while m_valued is still false, because idAt reads the old arrays
// until then. Emptying the list later does not switch back to numbers.
void ComboListModel::toValues()
{
    if (m_valued)
        return;
    QVector<QVariant> ids(m_hasNumber.size());
    for (int r = 0; r < ids.size(); ++r)
        ids[r] = idAt(r);
    m_ids = std::move(ids);
    m_numbers = {};
    m_hasNumber = {};
    m_valued = true;
}

void ComboListModel::setId(int row, const QVariant& id)
{
    if (!m_valued && (!id.isValid() || isNumberId(id))) {
        // The flag tells a missing id from the number 0, which is also stored for a missing one.
        m_hasNumber[row] = id.isValid();
        m_numbers[row] = id.isValid() ? id.toLongLong() : 0;
        return;
    }
    toValues();
    m_ids[row] = id;
}

void ComboListModel::insertIds(int row, int count)
{
    if (m_valued) {
        m_ids.insert(row, count, QVariant());
        return;
    }
    m_numbers.insert(row, count, 0);
    m_hasNumber.insert(row, count, false);
}

void ComboListModel::Append(const QString& text, const QVariant& id)
{
    m_texts.append(keep(text));
    // The text is already in, so its row is size - 1; the id arrays get their place before setId
    // writes to it.
    insertIds(int(m_texts.size()) - 1, 1);
    setId(int(m_texts.size()) - 1, id);
}

void ComboListModel::Append(const QString& text, qint64 id)
{
    if (m_valued) {
        Append(text, QVariant(qlonglong(id)));
        return;
    }
    m_texts.append(keep(text));
    m_numbers.append(id);
    m_hasNumber.append(true);
}

void ComboListModel::AppendUtf8(QByteArrayView text, qint64 id)
{
    // Most names are ASCII: widened where they are kept, with no string made
    // on the way.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
    if (m_valued || !ascii) {
        Append(QString::fromUtf8(text), id);
        return;
    }
    Text kept{text.isNull() ? nullptr : EmptyText, 0};
    if (!text.isEmpty()) {
        char16_t* at = room(text.size());
        std::transform(text.begin(), text.end(), at, [](char c) { return char16_t(uchar(c)); });
        kept = {at, text.size()};
    }
    m_texts.append(kept);
    m_numbers.append(id);
    m_hasNumber.append(true);
}

void ComboListModel::Reserve(qsizetype n)
{
    m_texts.reserve(n);
    if (m_valued) {
        m_ids.reserve(n);
    } else {
        m_numbers.reserve(n);
        m_hasNumber.reserve(n);
    }
}

void ComboListModel::TakeEntries(ComboListModel&& filled)
{
    beginResetModel();
    m_texts = std::move(filled.m_texts);
    m_blocks = std::move(filled.m_blocks);
    // m_room describes the last block and has to move with it. Moving the blocks leaves their
    // memory in place, so the texts still point to the right spot.
    m_room = filled.m_room;
    filled.dropTexts();
    m_numbers = std::move(filled.m_numbers);
    m_hasNumber = std::move(filled.m_hasNumber);
    m_ids = std::move(filled.m_ids);
    m_valued = filled.m_valued;
    m_other = std::move(filled.m_other);
    endResetModel();
}

void ComboListModel::AppendTexts(const QStringList& texts)
{
    // An empty list would give a last row before the first. With 3 rows and 2 texts the new rows
    // are 3 to 4.
    if (texts.isEmpty())
        return;
    const int first = int(m_texts.size());
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    m_texts.reserve(m_texts.size() + texts.size());
    for (const QString& t : texts)
        m_texts.append(keep(t));
    insertIds(first, int(texts.size()));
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
    case Qt::EditRole: return TextAt(r).toString();
    case Qt::UserRole: return idAt(r);
    // m_other may be shorter than the list; rows past its end have no values for other roles.
    default: return m_other.size() > r ? m_other[r].value(role) : QVariant();
    }
}

bool ComboListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_texts.size() || index.column() != 0)
        return false;
    const int r = index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The old text stays in its block until dropTexts, so repeated changes add memory.
        m_texts[r] = keep(value.toString());
    } else if (role == Qt::UserRole) {
        setId(r, value);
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
    m_texts.insert(row, count, Text());
    insertIds(row, count);
    // Rows past the end of m_other need no exact place, as they hold nothing yet.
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
    // Blocks are freed only when the last rows go; a partial removal leaves their texts in memory.
    if (count == m_texts.size())
        dropTexts();
    else
        m_texts.remove(row, count);
    if (m_valued) {
        m_ids.remove(row, count);
    } else {
        m_numbers.remove(row, count);
        m_hasNumber.remove(row, count);
    }
    // With 4 rows in m_other, removing 3 rows from row 3 takes just 1 from it.
    if (row < m_other.size())
        m_other.remove(row, qMin(count, int(m_other.size()) - row));
    endRemoveRows();
    return true;
}
