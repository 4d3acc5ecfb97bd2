// The record lists of the list screens: filled from a search, and kept in step
// after a save.
#include "basCombo.h"

#include "DefinitionScreen.h"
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

namespace basCombo {

namespace {

const QString Module = QStringLiteral("basCombo");

void requireList(const QListWidget* lst)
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

bool AddCurrentRecordToList(QListWidget* lst, int iFieldId, DefinitionScreen& screen)
{
    return basFormSetup::Trap(Module, QStringLiteral("AddCurrentRecordToList"), 1, [&] {
        requireList(lst);
        auto* item = new QListWidgetItem(shownText(screen, iFieldId), lst);
        QLineEdit* key = screen.txtData.value(0);
        if (!key)
            zx::Raise(340, QStringLiteral("Control array element '0' doesn't exist"), quorvel::ProductName);
        item->setData(Qt::UserRole, QVariant(qlonglong(keyOf(key->text()))));
    });
}

bool UpdateListRecord(QListWidget* lst, int iFieldId, DefinitionScreen& screen)
{
    return basFormSetup::Trap(Module, QStringLiteral("UpdateListRecord"), 1, [&] {
        requireList(lst);
        const QString text = shownText(screen, iFieldId);
        QListWidgetItem* item = lst->currentItem();
        if (!item)
            zx::Raise(381, QStringLiteral("Invalid property array index"), quorvel::ProductName);
        item->setText(text);
    });
}

bool ListTextBefore(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

namespace {

struct Entry {
    QString text;
    QVariant key;  // null when the list keeps no keys
};

void sortEntries(QList<Entry>& entries)
{
    // The rows mostly come in order already (the search orders them too): one
    // pass tells, and only rows out of order pay for the sort.
    const auto before = [](const Entry& a, const Entry& b) { return ListTextBefore(a.text, b.text); };
    if (!std::is_sorted(entries.begin(), entries.end(), before))
        std::stable_sort(entries.begin(), entries.end(), before);
}

// Replaces the list's entries: the texts go into the model in one insertion
// (one at a time, each insertion has the view catch up), then the keys. The
// view shows no key, so it need not hear of them one by one.
void setEntries(QListWidget* lst, const QList<Entry>& entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const Entry& e : entries)
        texts << e.text;
    lst->clear();
    lst->addItems(texts);
    const QSignalBlocker quiet(lst->model());
    for (int r = 0; r < entries.size(); ++r)
        if (!entries[r].key.isNull())
            lst->item(r)->setData(Qt::UserRole, entries[r].key);
}

}  // namespace

qint64 FillListFromRecordset(QListWidget* lst, zx::Recordset& rs, bool bWithIds, bool bSortByText)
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
            setEntries(lst, entries);
        };
        try {
            for (qint64 r = 0; r < count; ++r) {
                const QVariant text = rs.valueAt(r, bWithIds ? 1 : 0);
                if (text.isNull())
                    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
                entries.append({text.toString(), bWithIds ? QVariant(qlonglong(keyOf(rs.valueAt(r, 0)))) : QVariant()});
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

qint64 FillListFromRows(QListWidget* lst, const RowReader& read, bool bSortByText)
{
    qint64 listed = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillListFromRows"), 1, [&] {
        requireList(lst);
        lst->clear();
        QList<Entry> entries;
        const auto show = [&] {
            if (bSortByText)
                sortEntries(entries);
            setEntries(lst, entries);
        };
        try {
            read([&](const cmnDbExecute::RowView& row) {
                if (row.isNull(1))
                    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
                entries.append({row.toString(1), QVariant(qlonglong(row.isInteger(0) ? row.toLongLong(0)
                                                                                     : keyOf(row.value(0))))});
            });
        } catch (...) {
            show();
            throw;
        }
        show();
        lst->setEnabled(true);
        listed = entries.size();
    });
    return listed;
}

void SortListByText(QListWidget* lst)
{
    requireList(lst);
    const QSignalBlocker quiet(lst);
    QList<Entry> entries;
    entries.reserve(lst->count());
    bool inOrder = true;
    for (int r = 0; r < lst->count(); ++r) {
        const QListWidgetItem* item = lst->item(r);
        entries.append({item->text(), item->data(Qt::UserRole)});
        if (r > 0 && ListTextBefore(entries[r].text, entries[r - 1].text))
            inOrder = false;
    }
    if (!inOrder) {
        sortEntries(entries);
        setEntries(lst, entries);
    }
    lst->setCurrentRow(-1);
}

}  // namespace basCombo
