// The record lists of the list screens: filled from a search, and kept in step
// after a save.
#include "basCombo.h"

#include "DefinitionScreen.h"
#include "RecordList.h"
#include "cmnDbExecute.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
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

// Reads a text's UTF-16 units folded without regard to case, character by
// character: the first part of the list's order.
class FoldedUnits {
public:
    explicit FoldedUnits(const QString& text, qsizetype from = 0)
        : m_p(reinterpret_cast<const char16_t*>(text.utf16())), m_n(text.size()), m_i(from)
    {
    }
    bool atEnd() const { return m_pending == 0 && m_i >= m_n; }
    // Where the next character starts in the text; -1 inside a folded pair.
    qsizetype position() const { return m_pending ? -1 : m_i; }
    char16_t next()
    {
        if (m_pending) {
            const char16_t low = m_pending;
            m_pending = 0;
            return low;
        }
        const char16_t c = m_p[m_i++];
        if (c < 0x80)
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        char32_t ucs4 = c;
        if (QChar::isHighSurrogate(c) && m_i < m_n && QChar::isLowSurrogate(m_p[m_i]))
            ucs4 = QChar::surrogateToUcs4(c, m_p[m_i++]);
        ucs4 = QChar::toCaseFolded(ucs4);
        if (!QChar::requiresSurrogates(ucs4))
            return char16_t(ucs4);
        m_pending = QChar::lowSurrogate(ucs4);
        return QChar::highSurrogate(ucs4);
    }

private:
    const char16_t* m_p;
    qsizetype m_n;
    qsizetype m_i;
    char16_t m_pending = 0;  // the low half of a folded pair (never 0)
};

// Compares a from position fromA with b from fromB, folded.
int compareFolded(const QString& a, const QString& b, qsizetype fromA = 0, qsizetype fromB = 0)
{
    FoldedUnits fa(a, fromA), fb(b, fromB);
    while (!fa.atEnd() && !fb.atEnd()) {
        const int c = int(fa.next()) - int(fb.next());
        if (c != 0)
            return c;
    }
    return fa.atEnd() ? (fb.atEnd() ? 0 : -1) : 1;
}

// Sorts once on the first twenty folded units of each entry, held as numbers,
// so that most comparisons are of numbers; equal beginnings compare the rest.
// Nothing large is allocated but the keys: fresh memory costs a page fault per
// page.
void sortEntries(QList<Entry>& entries)
{
    struct Key {
        quint64 head[5];  // folded units 0-19, 0 past the end
        qint32 row;
        qint32 rest;  // where the text goes on after those units; -1: compare it whole
    };
    if (entries.size() > std::numeric_limits<qint32>::max())
        zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
    std::vector<Key> keys(size_t(entries.size()));
    for (qsizetype r = 0; r < entries.size(); ++r) {
        Key& k = keys[size_t(r)];
        FoldedUnits units(entries[r].text);
        for (quint64& quad : k.head) {
            quad = 0;
            for (int i = 0; i < 4; ++i)
                quad = (quad << 16) | (units.atEnd() ? 0 : units.next());
        }
        k.row = qint32(r);
        const qsizetype rest = units.position();
        k.rest = rest >= 0 && rest <= std::numeric_limits<qint32>::max() ? qint32(rest) : -1;
    }
    const Entry* rows = entries.constData();
    const auto before = [rows](const Key& a, const Key& b) {
        for (int i = 0; i < 5; ++i)
            if (a.head[i] != b.head[i])
                return a.head[i] < b.head[i];
        const QString& ta = rows[a.row].text;
        const QString& tb = rows[b.row].text;
        const bool split = a.rest < 0 || b.rest < 0;
        if (const int c = compareFolded(ta, tb, split ? 0 : a.rest, split ? 0 : b.rest))
            return c < 0;
        if (const int c = ta.compare(tb))
            return c < 0;
        return a.row < b.row;  // equal texts keep the order they came in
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
    const int c = compareFolded(a, b);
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
