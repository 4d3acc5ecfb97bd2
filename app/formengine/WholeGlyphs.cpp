#include "WholeGlyphs.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <algorithm>

namespace wholeglyphs {

Overhang InkPastFont(const QFont& font)
{
    // Asked for every cell a calendar paints: the last font's answer is kept.
    static QFont known;
    static Overhang kept;
    static bool measured = false;
    if (measured && known == font)
        return kept;
    // Every capital with a mark of Latin-1 and Latin Extended-A: which of
    // them reaches highest differs from font to font (a dot in one, a ring in
    // another), and a font without one borrows it from a taller font.
    static const QString probe = [] {
        QString text;
        for (char16_t c = 0x00C0; c <= 0x017F; ++c)
            if (QChar(c).isUpper())
                text += QChar(c);
        return text + QStringLiteral("gjpqy|");
    }();
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(probe);
    kept = {std::max(0, -ink.top() - fm.ascent()), std::max(0, ink.bottom() + 1 - fm.descent())};
    known = font;
    measured = true;
    return kept;
}

namespace {

// Draws the rows as the list's own delegate does; a row takes on both sides
// what the ink reaches past the font, as its text stands centred.
class WholeGlyphRows : public QAbstractItemDelegate {
public:
    WholeGlyphRows(QAbstractItemDelegate* own, QObject* parent) : QAbstractItemDelegate(parent), m_own(own)
    {
        own->setParent(this);
        connect(own, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_own->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = m_own->sizeHint(option, index);
        if (m_font != option.font || m_extent < 0) {
            m_font = option.font;
            const Overhang past = InkPastFont(m_font);
            m_extent = QFontMetrics(m_font).height() + 2 * std::max(past.above, past.below);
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

void ShowRowsWhole(QAbstractItemView* list)
{
    if (!list || dynamic_cast<WholeGlyphRows*>(list->itemDelegate()))
        return;
    list->setItemDelegate(new WholeGlyphRows(list->itemDelegate(), list));
}

}  // namespace wholeglyphs
