#include "basCombo.h"

#include "AppDbSql.h"
#include "ComboListModel.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "WholeGlyphs.h"
#include "ZXError.h"
#include "basFormSetup.h"
#include "cmnDbExecute.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <memory>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// Puts an editable combo's cursor at the start of its text once the focus
// has left the box, after everything the leaving does (completion, checks
// that may take the focus back); the combo's own list or another window
// taking it is no leaving.
class StartShownOnLeaving : public QObject {
public:
    explicit StartShownOnLeaving(QLineEdit* edit) : QObject(edit), m_edit(edit) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                QTimer::singleShot(0, m_edit, [edit = m_edit] {
                    if (!edit->hasFocus() && edit->cursorPosition() != 0)
                        edit->setCursorPosition(0);
                });
        }
        return false;
    }

private:
    QLineEdit* m_edit;
};

template <class TextAt>
int widestOf(const QFontMetricsF& fm, qsizetype n, TextAt textAt);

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
                if (withIds < 0 && row.keptRows() > 0)
                    model->Reserve(model->rowCount() + row.keptRows());
                // A whole-number id and a text, once the list is known to
                // have ids: as the rows below would take them, without values
                // made on the way.
                if (withIds == 1 && row.isInteger(0) && row.isText(1)) {
                    model->AppendUtf8(row.utf8(1), row.toLongLong(0));
                    return;
                }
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
    wholeglyphs::ShowRowsWhole(view());
    QAbstractItemView* list = view();
    const int n = count();
    int widest = 0;
    if (const auto* own = qobject_cast<const ComboListModel*>(model())) {
        // Measured where the entries keep their texts, none copied.
        widest = widestOf(QFontMetricsF(list->font()), n, [own](qsizetype i) { return own->TextAt(int(i)); });
    } else {
        QStringList texts;
        texts.reserve(n);
        for (int i = 0; i < n; ++i)
            texts.append(itemText(i));
        widest = WidestText(QFontMetricsF(list->font()), texts);
    }
    // The entry's margins, the list's frame and its scroll bar.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 12
                        + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    const int most = screen() ? screen()->availableGeometry().width() : widest + margins;
    list->setMinimumWidth(qMin(widest + margins, most));
    // The entries are texts in one font, so every row is as tall as the first
    // (the delegate's size for it): a long list lays out without measuring
    // each of thousands of entries again.
    if (auto* rows = qobject_cast<QListView*>(list))
        rows->setUniformItemSizes(n > 256);
    QComboBox::showPopup();
}

void FieldComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The entry chosen (or the text kept) shows from its start, once the
    // choice has been written into the box.
    if (QLineEdit* edit = lineEdit())
        QTimer::singleShot(0, edit, [edit] {
            if (edit->cursorPosition() != 0)
                edit->setCursorPosition(0);
        });
}

namespace {

// The widest of n texts, textAt(i) giving each as a QStringView.
template <class TextAt>
int widestOf(const QFontMetricsF& fm, qsizetype n, TextAt textAt)
{
    // Shaping each of thousands of texts (every customer) would hold the
    // drop-down up for a third of a second. A text's width is first added up
    // from its characters' own advances, which kerning and ligatures change
    // by little; only the texts that could be the widest by that sum are
    // measured whole. A character of a script whose letters join or combine,
    // or one beyond the first 65,536, always has its text measured whole.
    constexpr float Whole = std::numeric_limits<float>::max() / 4;
    std::vector<float> advances(0x10000, -1.f);
    const auto advance = [&](QChar c) {
        float& known = advances[c.unicode()];
        if (known < 0) {
            switch (c.script()) {
            case QChar::Script_Common:
            case QChar::Script_Inherited:
            case QChar::Script_Latin:
            case QChar::Script_Greek:
            case QChar::Script_Cyrillic:
            case QChar::Script_Armenian:
            case QChar::Script_Han:
            case QChar::Script_Hiragana:
            case QChar::Script_Katakana:
            case QChar::Script_Hangul:
                known = c.isSurrogate() ? Whole : float(fm.horizontalAdvance(c));
                break;
            default:
                known = Whole;
            }
        }
        return known;
    };
    std::vector<float> summed(static_cast<size_t>(n));
    qsizetype first = -1;
    for (qsizetype i = 0; i < n; ++i) {
        float sum = 0;
        for (const QChar c : textAt(i))
            sum = std::min(Whole, sum + advance(c));
        summed[size_t(i)] = sum;
        if (first < 0 || sum > summed[size_t(first)])
            first = i;
    }
    if (first < 0)
        return 0;
    qreal widest = fm.horizontalAdvance(textAt(first).toString());
    for (qsizetype i = 0; i < n; ++i)
        if (i != first && summed[size_t(i)] * 1.05f + 2 > widest)
            widest = std::max(widest, fm.horizontalAdvance(textAt(i).toString()));
    return int(std::ceil(widest));
}

}  // namespace

int WidestText(const QFontMetricsF& fm, const QStringList& texts)
{
    return widestOf(fm, texts.size(), [&texts](qsizetype i) { return QStringView(texts.at(i)); });
}

void MakeEditable(QComboBox* cbo)
{
    if (cbo->isEditable())
        return;
    auto* edit = new QLineEdit(cbo);
    edit->setPalette(cbo->palette());
    cbo->setLineEdit(edit);
    // A long name shows its start whenever it is not being typed: set from
    // code (a record shown, a list refilled, a serial number scanned) and
    // once the focus has left the box (a field combo's list closing too).
    const auto toStart = [edit] {
        if (edit->cursorPosition() != 0)
            edit->setCursorPosition(0);
    };
    QObject::connect(cbo, &QComboBox::currentIndexChanged, edit, [edit, toStart] {
        if (!edit->hasFocus())
            toStart();
    });
    cbo->installEventFilter(new StartShownOnLeaving(edit));
    // The text field holds the ink of the marks above capitals and of the
    // letters below the line, which some fonts draw past their height; the
    // field clips its text one pixel inside its edges.
    const wholeglyphs::Overhang past = wholeglyphs::InkPastFont(cbo->font());
    const int text = QFontMetrics(cbo->font()).height() + 2 * std::max(past.above, past.below) + 2;
    QStyleOptionComboBox opt;
    opt.initFrom(cbo);
    opt.editable = true;
    opt.frame = cbo->hasFrame();
    opt.rect = QRect(0, 0, 200, 100);
    const QRect field = cbo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cbo);
    cbo->setMinimumHeight(std::max(cbo->minimumHeight(), text + opt.rect.height() - field.height()));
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
