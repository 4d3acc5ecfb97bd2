#include "basCombo.h"

#include "AppDbSql.h"
#include "ComboListModel.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "ZXError.h"
#include "basFormSetup.h"
#include "cmnDbExecute.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <memory>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace basCombo {

namespace {

const QString Module = QStringLiteral("basCombo");

// An entry's id: a whole number read as a 64-bit integer, never through a
// double (exact only to 2^53); a number with decimals is rounded.
bool readsAsNumber(const QVariant& v, qint64* out = nullptr)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        if (out)
            *out = v.toLongLong();
        return true;
    }
    bool ok = false;
    qint64 whole = 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt)
        whole = v.toLongLong(&ok);
    else
        whole = v.toString().trimmed().toLongLong(&ok);
    if (ok) {
        if (out)
            *out = whole;
        return true;
    }
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return false;
    if (out)
        *out = qint64(std::nearbyint(d));
    return true;
}

// The list model a combo was given to be filled in place; nullptr when it
// has another.
ComboListModel* ownListModel(QComboBox* cbo)
{
    auto* own = qobject_cast<ComboListModel*>(cbo->model());
    return own && own->parent() == cbo ? own : nullptr;
}

// Draws a drop-down list's rows as the combo's own delegate does, each row
// tall enough for the marks above capitals ("Å", "Ć", "É") and the tails
// below the line: a row of the font's height clips them.
class WholeGlyphRows : public QAbstractItemDelegate {
public:
    WholeGlyphRows(QAbstractItemDelegate* own, QObject* parent) : QAbstractItemDelegate(parent), m_own(own)
    {
        own->setParent(this);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_own->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = m_own->sizeHint(option, index);
        // The text stands centred in its row: the row takes what the ink
        // reaches past the font's ascent or descent on both sides.
        if (m_font != option.font || m_extent < 0) {
            m_font = option.font;
            const QFontMetrics fm(m_font);
            const QRect ink = fm.tightBoundingRect(QStringLiteral("\u00C5\u0106\u00C9\u00D1\u015A\u017B\u00C7gjpqy|"));
            const int over = std::max({0, -ink.top() - fm.ascent(), ink.bottom() + 1 - fm.descent()});
            m_extent = fm.height() + 2 * over;
        }
        size.setHeight(std::max(size.height(), m_extent));
        return size;
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return m_own->editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        return m_own->helpEvent(event, view, option, index);
    }

private:
    QAbstractItemDelegate* m_own;
    mutable QFont m_font;
    mutable int m_extent = -1;
};

}  // namespace

bool LoadComboValues(QComboBox* cbo, const QString& sCommandName, bool bGeneric, const QVariant& vParameter,
                     const std::optional<QVariant>& vParameter2, bool bAll)
{
    return basFormSetup::Trap(Module, QStringLiteral("LoadComboValues"), 1, [&] {
        if (!cbo)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        cbo->clear();
        // The entries go into a fresh model that is handed to the combo in one
        // step, so a list of thousands (every customer) costs no signal per entry.
        auto model = std::make_unique<ComboListModel>();
        auto add = [&model](const QString& text, const std::optional<qint64>& id) {
            model->Append(text, id ? QVariant(qlonglong(*id)) : QVariant());
        };
        if (bAll)
            add(quorvel::GetResourceString(101), qint64(0));
        int withIds = -1;  // decided by the first row
        auto onRow = [&](const QVariant& v0, const QVariant& v1) {
            if (withIds < 0)
                withIds = readsAsNumber(v0) ? 1 : 0;
            if (v1.isNull())
                zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
            if (!withIds) {
                add(v1.toString(), std::nullopt);
                return;
            }
            qint64 id = 0;
            if (!readsAsNumber(v0, &id))
                zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
            add(v1.toString(), id);
        };
        const std::optional<QVariant> p1 = vParameter.isValid() ? std::optional<QVariant>(vParameter) : std::nullopt;
        if (bGeneric) {
            zx::Recordset rs = formengine::GenericDb().SelectComboValues(sCommandName, p1, vParameter2);
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                onRow(rs.value(0), rs.value(1));
            rs.close();
        } else {
            // Read as the rows come, without a recordset in between; a long
            // list (every customer, in the desk's order) is read and sorted
            // once and kept while the database is unchanged.
            QVariantList params;
            if (p1 && !p1->isNull() && !p1->toString().trimmed().isEmpty()) {
                params << *p1;
                if (vParameter2)
                    params << *vParameter2;
            }
            formengine::AppDb().SelectEachRow(sCommandName, params, [&](const cmnDbExecute::RowView& row) {
                if (row.columnCount() < 2)
                    zx::Raise(3265, QStringLiteral("Item not found in this collection."), quorvel::ProductName);
                onRow(row.isInteger(0) ? QVariant(row.toLongLong(0)) : row.value(0),
                      row.isText(1) ? QVariant(row.toString(1)) : row.value(1));
            }, true);
        }
        // A list model of the combo's own takes the entries in place: handing
        // a combo a new model rewires its list and completer.
        if (ComboListModel* own = ownListModel(cbo)) {
            own->TakeEntries(std::move(*model));
            return;
        }
        // The combo deletes its previous model, which it owns.
        model->setParent(cbo);
        cbo->setModel(model.release());
    });
}

void UseListModel(QComboBox* cbo)
{
    // Only an empty combo: entries already there stay where they are.
    if (cbo->count() == 0 && !ownListModel(cbo))
        cbo->setModel(new ComboListModel(cbo));
}

void FieldComboBox::showPopup()
{
    if (!dynamic_cast<WholeGlyphRows*>(view()->itemDelegate()))
        view()->setItemDelegate(new WholeGlyphRows(view()->itemDelegate(), view()));
    QAbstractItemView* list = view();
    const QFontMetrics fm(list->font());
    // A long list (every customer) is measured by its longest texts only:
    // measuring each of thousands of entries would hold up the drop-down.
    const int n = count();
    constexpr int Measured = 64;
    QList<int> rows;
    if (n > 4 * Measured) {
        QList<std::pair<qsizetype, int>> lengths;
        lengths.reserve(n);
        for (int i = 0; i < n; ++i)
            lengths.append({itemText(i).size(), i});
        std::partial_sort(lengths.begin(), lengths.begin() + Measured, lengths.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int k = 0; k < Measured; ++k)
            rows.append(lengths[k].second);
    } else {
        for (int i = 0; i < n; ++i)
            rows.append(i);
    }
    int widest = 0;
    for (int i : std::as_const(rows))
        widest = qMax(widest, fm.horizontalAdvance(itemText(i)));
    // The entry's margins, the list's frame and its scroll bar.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 12
                        + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    const int most = screen() ? screen()->availableGeometry().width() : widest + margins;
    list->setMinimumWidth(qMin(widest + margins, most));
    // The entries are texts in one font, so every row is as tall as the first
    // (the delegate's size for it): the list lays out without measuring each
    // of thousands of entries again.
    if (auto* rows = qobject_cast<QListView*>(list))
        rows->setUniformItemSizes(n > 4 * Measured);
    QComboBox::showPopup();
}

void MakeEditable(QComboBox* cbo)
{
    if (cbo->isEditable())
        return;
    auto* edit = new QLineEdit(cbo);
    edit->setPalette(cbo->palette());
    cbo->setLineEdit(edit);
    // A long entry chosen from code (a record shown, a list refilled) shows
    // its start, as a text box does, not its end.
    QObject::connect(cbo, &QComboBox::currentIndexChanged, edit, [edit] {
        if (!edit->hasFocus() && edit->cursorPosition() != 0)
            edit->setCursorPosition(0);
    });
    if (!cbo->testAttribute(Qt::WA_Resized))
        cbo->adjustSize();
}

QString FormatConfiguredTime(const QTime& time)
{
    return formengine::Session().sopTimeFormatSid == 1 ? time.toString(QStringLiteral("hh:mm AP"))
                                                      : time.toString(QStringLiteral("HH:mm"));
}

bool LoadComboTimeIntervals(QComboBox* cbo)
{
    return basFormSetup::Trap(Module, QStringLiteral("LoadComboTimeIntervals"), 1, [&] {
        if (!cbo)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        const int step = formengine::Session().sopApptTimeSlots;
        if (step == 0)
            zx::Raise(11, QStringLiteral("Division by zero"), quorvel::ProductName);
        const double entries = std::nearbyint(1440.0 / step);  // halves to even
        if (entries - 1 > 32767 || entries - 1 < -32768)
            zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
        const int last = int(entries) - 1;
        QStringList items;
        int minutes = 0;
        for (int i = 0; i <= last; ++i, minutes += step)
            items << FormatConfiguredTime(QTime(0, 0).addSecs(qint64(minutes) * 60));
        // A list model of the combo's own is told once, not once per entry.
        if (ComboListModel* own = ownListModel(cbo))
            own->AppendTexts(items);
        else
            cbo->addItems(items);
    });
}

qint64 ItemId(const QComboBox* cbo, int i)
{
    return cbo && i >= 0 && i < cbo->count() ? cbo->itemData(i).toLongLong() : 0;
}

}  // namespace basCombo
