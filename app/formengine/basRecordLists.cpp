// The record lists of the list screens: filled from a search, and kept in step
// after a save.
#include "basCombo.h"

#include "DefinitionScreen.h"
#include "RecordList.h"
#include "cmnDbExecute.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "TextOrder.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>
#include <vector>

namespace basCombo {

namespace {

const QString Module = QStringLiteral("basCombo");

void requireList(const QWidget* lst)
{
    if (!lst)
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
}

// A key as the list keeps it; a text that is no whole number is a type error.
qint64 keyOf(const QVariant& v)
{
    if (v.isNull())
        zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
    bool ok = false;
    const qint64 key = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return key;
}

// The text field iFieldId shows (a combo's visible text).
QString shownText(DefinitionScreen& screen, int iFieldId)
{
    const int row = basFormActions::LocateByFieldId(screen, iFieldId);
    if (row < 0 || row >= screen.Fields.size())
        zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
    const FieldDef& f = screen.Fields[row];
    return basFormActions::GetControlValue(screen, f.ControlType, f.DataType, row, true);
}

}  // namespace

bool AddCurrentRecordToList(RecordList* lst, int iFieldId, DefinitionScreen& screen)
{
    return basFormSetup::Trap(Module, QStringLiteral("AddCurrentRecordToList"), 1, [&] {
        requireList(lst);
        const QString text = shownText(screen, iFieldId);
        QLineEdit* key = screen.txtData.value(0);
        if (!key)
            zx::Raise(340, QStringLiteral("Control array element '0' doesn't exist"), quorvel::ProductName);
        lst->insertEntry(lst->count(), {text, keyOf(key->text()), true});
    });
}

bool UpdateListRecord(RecordList* lst, int iFieldId, DefinitionScreen& screen)
{
    return basFormSetup::Trap(Module, QStringLiteral("UpdateListRecord"), 1, [&] {
        requireList(lst);
        const QString text = shownText(screen, iFieldId);
        if (lst->currentRow() < 0)
            zx::Raise(381, QStringLiteral("Invalid property array index"), quorvel::ProductName);
        lst->setText(lst->currentRow(), text);
    });
}

namespace {

using Entry = RecordList::Entry;

// Sorts once on each entry's sort key in the desk's language, so that a
// comparison is of bytes; equal keys compare the exact texts, then keep the
// order the entries came in.
void sortEntries(QList<Entry>& entries)
{
    struct Key {
        QCollatorSortKey key;
        qint32 row;
    };
    if (entries.size() > std::numeric_limits<qint32>::max())
        zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
    const QCollator& collator = zx::DeskCollator();
    std::vector<Key> keys;
    keys.reserve(size_t(entries.size()));
    for (qsizetype r = 0; r < entries.size(); ++r)
        keys.push_back({collator.sortKey(entries[r].text), qint32(r)});
    const Entry* rows = entries.constData();
    const auto before = [rows](const Key& a, const Key& b) {
        if (const int c = a.key.compare(b.key))
            return c < 0;
        if (const int c = rows[a.row].text.compare(rows[b.row].text))
            return c < 0;
        return a.row < b.row;
    };
    if (std::is_sorted(keys.begin(), keys.end(), before))
        return;
    std::sort(keys.begin(), keys.end(), before);
    // Into the sorted order in place, cycle by cycle: position i takes the entry
    // that was at keys[i].row; a done position is marked by its own row.
    Entry* e = entries.data();
    for (qsizetype i = 0; i < qsizetype(keys.size()); ++i) {
        if (keys[size_t(i)].row == i)
            continue;
        Entry held = std::move(e[i]);
        qsizetype at = i;
        for (;;) {
            const qsizetype from = keys[size_t(at)].row;
            keys[size_t(at)].row = qint32(at);
            if (from == i) {
                e[at] = std::move(held);
                break;
            }
            e[at] = std::move(e[from]);
            at = from;
        }
    }
}

// Replaces a plain list's entries: the texts go in one insertion (one at a time,
// each insertion has the view catch up), then the keys. The view shows no key,
// so it need not hear of them one by one.
void setEntries(QListWidget* lst, QList<Entry> entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const Entry& e : entries)
        texts << e.text;
    lst->clear();
    lst->addItems(texts);
    const QSignalBlocker quiet(lst->model());
    for (int r = 0; r < entries.size(); ++r)
        if (entries[r].hasKey)
            lst->item(r)->setData(Qt::UserRole, QVariant(qlonglong(entries[r].key)));
}

void setEntries(RecordList* lst, QList<Entry> entries)
{
    lst->setEntries(std::move(entries));
}

template <class List>
qint64 fillFromRecordset(List* lst, zx::Recordset& rs, bool bWithIds, bool bSortByText)
{
    qint64 listed = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillListFromRecordset"), 1, [&] {
        requireList(lst);
        lst->clear();
        const qint64 count = rs.isOpen() ? rs.recordCount() : 0;
        QList<Entry> entries;
        entries.reserve(qsizetype(qMax<qint64>(count, 0)));
        // The rows read before a bad one are listed all the same.
        const auto show = [&] {
            if (bSortByText)
                sortEntries(entries);
            setEntries(lst, std::move(entries));
        };
        try {
            for (qint64 r = 0; r < count; ++r) {
                const QVariant text = rs.valueAt(r, bWithIds ? 1 : 0);
                if (text.isNull())
                    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
                entries.append({text.toString(), bWithIds ? keyOf(rs.valueAt(r, 0)) : 0, bWithIds});
            }
        } catch (...) {
            show();
            throw;
        }
        show();
        lst->setEnabled(true);
        listed = qMax<qint64>(count, 0);
    });
    rs.close();
    return listed;
}

}  // namespace

bool ListTextBefore(const QString& a, const QString& b)
{
    const int c = zx::CompareDeskText(a, b);
    return c != 0 ? c < 0 : a < b;
}

qint64 FillListFromRecordset(QListWidget* lst, zx::Recordset& rs, bool bWithIds, bool bSortByText)
{
    return fillFromRecordset(lst, rs, bWithIds, bSortByText);
}

qint64 FillListFromRecordset(RecordList* lst, zx::Recordset& rs, bool bWithIds, bool bSortByText)
{
    return fillFromRecordset(lst, rs, bWithIds, bSortByText);
}

qint64 FillListFromRows(RecordList* lst, const RowReader& read, bool bSortByText)
{
    qint64 listed = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillListFromRows"), 1, [&] {
        requireList(lst);
        lst->clear();
        QList<Entry> entries;
        const auto show = [&] {
            if (bSortByText)
                sortEntries(entries);
            const qsizetype n = entries.size();
            setEntries(lst, std::move(entries));
            listed = n;
        };
        try {
            read([&](const cmnDbExecute::RowView& row) {
                if (row.isNull(1))
                    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
                entries.append({row.toString(1), row.isInteger(0) ? row.toLongLong(0) : keyOf(row.value(0)), true});
            });
        } catch (...) {
            show();
            listed = -1;
            throw;
        }
        show();
        lst->setEnabled(true);
    });
    return listed;
}

void SortListByText(RecordList* lst)
{
    requireList(lst);
    const QSignalBlocker quiet(lst);
    QList<Entry> entries = lst->entries();
    sortEntries(entries);
    lst->setEntries(std::move(entries));
    lst->setCurrentRow(-1);
}

}  // namespace basCombo
