// The record lists of the list screens: filled from a search, and kept in step
// after a save.
#include "basCombo.h"

#include "DefinitionScreen.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QLineEdit>
#include <QListWidget>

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

qint64 FillListFromRecordset(QListWidget* lst, zx::Recordset& rs, bool bWithIds)
{
    qint64 listed = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillListFromRecordset"), 1, [&] {
        requireList(lst);
        lst->clear();
        const qint64 count = rs.isOpen() ? rs.recordCount() : 0;
        if (count > 0) {
            for (qint64 r = 0; r < count; ++r) {
                const QVariant text = rs.valueAt(r, bWithIds ? 1 : 0);
                if (text.isNull())
                    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
                auto* item = new QListWidgetItem(text.toString(), lst);
                if (bWithIds)
                    item->setData(Qt::UserRole, QVariant(qlonglong(keyOf(rs.valueAt(r, 0)))));
            }
        }
        lst->setEnabled(true);
        listed = qMax<qint64>(count, 0);
    });
    rs.close();
    return listed;
}

}  // namespace basCombo
