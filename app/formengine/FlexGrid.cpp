#include "FlexGrid.h"

#include "Twips.h"
#include "WholeGlyphs.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>

namespace {

constexpr int PictureRole = Qt::UserRole + 1;
constexpr int PixmapRole = Qt::UserRole + 2;

Qt::Alignment qtAlignment(int code)
{
    switch (code) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignLeft | Qt::AlignVCenter;  // general
    }
}

quint64 cellKey(int dataRow, int col)
{
    return (quint64(quint32(dataRow)) << 32) | quint32(col);
}

QPixmap& tickPicture()
{
    static QPixmap p;
    return p;
}

QPixmap drawnTick()
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 0, 0));
    pen.setWidthF(2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    path.moveTo(2.5, 7.5);
    path.lineTo(5.5, 11);
    path.lineTo(11.5, 3);
    painter.drawPath(path);
    return p;
}

// How a cell's text is laid out: wrapped when the cell wraps, in its direction
// and alignment.
QTextOption cellTextOption(const QStyleOptionViewItem& opt, Qt::Alignment align)
{
    QTextOption option;
    option.setWrapMode((opt.features & QStyleOptionViewItem::WrapText) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(opt.direction);
    option.setAlignment(align & Qt::AlignHorizontal_Mask);
    return option;
}

// Where the cell's text stands from top to bottom (FlexGrid::TextArea).
QRect textArea(const QStyleOptionViewItem& opt)
{
    const auto* grid = qobject_cast<const FlexGrid*>(opt.widget);
    return grid ? grid->TextArea(opt.rect, opt.font) : opt.rect;
}

// The same for a text laid out from the top, by the lines it shows
// (FlexGrid::LinesArea).
QRect linesArea(const QStyleOptionViewItem& opt)
{
    const auto* grid = qobject_cast<const FlexGrid*>(opt.widget);
    return grid ? grid->LinesArea(opt.rect, opt.font, opt.text, opt.features & QStyleOptionViewItem::WrapText)
                : opt.rect;
}

// Saves the painter and draws the cell's panel (background and selection) as
// the style draws it; the painter then clips to the cell and writes in the
// cell's font and text colour, until it is restored.
void beginCellText(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style)
{
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
}

// Lays a text out as far as the first line that does not fit the height
// whole; the lines that do (every line for a height of INT_MAX).
int layOutWholeLines(QTextLayout& layout, int width, int height)
{
    int fit = 0;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > height)
            break;
        ++fit;
    }
    layout.endLayout();
    return fit;
}

// A cell's text laid out once and drawn as the style draws it (the style lays
// it out three times over, which a busy calendar pays for in every cell):
// from the top, the lines that show, a line cut with an ellipsis when less
// than half of the next one would show; centred or at the bottom, a text of
// one line that fits its width; first the cell's panel (background and
// selection) as the style draws it. False, with nothing drawn, for any other
// text.
bool drawPlainCell(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style)
{
    const QString& text = opt.text;
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const bool fromTop = align & Qt::AlignTop;
    if (opt.direction != Qt::LeftToRight || (fromTop && !(align & Qt::AlignLeft))
        || (opt.textElideMode != Qt::ElideRight && opt.textElideMode != Qt::ElideNone))
        return false;
    if (text.isEmpty()) {
        painter->save();
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
        painter->restore();
        return true;
    }
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const auto* grid = qobject_cast<const FlexGrid*>(opt.widget);
    const bool byLines = fromTop && grid;
    QTextLayout layout(text, opt.font);
    const QTextOption option = cellTextOption(opt, align);
    layout.setTextOption(option);
    // Kept after the layout, or drawing shapes every line again.
    layout.setCacheEnabled(true);
    const int width = opt.rect.width() - 2 * margin;
    // Lines as far as the first that starts below the cell, which only tells
    // whether the line above it is the last.
    const int limit = byLines ? grid->LinesRoom(opt.rect, opt.font) : textArea(opt).height();
    qreal y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        if (y >= limit)
            break;
        y += line.height();
    }
    layout.endLayout();
    const int count = layout.lineCount();
    // Lines from the top stand where their height lets them (a cell that
    // shows whole lines has been cut to those that fit); a line begun below
    // the room makes them taller than the cell.
    const bool over = count > 0 && layout.lineAt(count - 1).y() >= limit;
    const QRect area =
        (byLines ? grid->LinesArea(opt.rect, opt.font, over ? qreal(limit + 1) : y) : textArea(opt)).adjusted(margin, 0, -margin, 0);
    QPoint at = area.topLeft();
    if (!fromTop) {
        // A line taller than its place (a letter taken from a taller font)
        // stands centred on it all the same, its ink whole within the cell.
        if (count != 1 || layout.lineAt(0).naturalTextWidth() > width)
            return false;
        const int height = qRound(layout.lineAt(0).height());
        at.ry() += (align & Qt::AlignBottom) ? area.height() - height : (area.height() - height) / 2;
    }

    beginCellText(painter, opt, style);
    // From the first line cut or too wide on, the rest is the style's text:
    // those lines cut with an ellipsis (which may wrap again) and the lines
    // after them, laid out anew below the lines drawn as they are.
    QString rest;
    qreal restAt = -1;
    qreal bottom = 0;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() >= area.height())
            break;
        bottom += line.height();
        const bool wide = line.naturalTextWidth() > width;
        const bool cut = !wide && i + 1 < count && int(bottom + layout.lineAt(i + 1).height() / 2) > area.height();
        if (wide || cut) {
            if (restAt < 0)
                restAt = line.y();
            QString part = text.mid(line.textStart(), line.textLength());
            if (cut) {
                if (part.endsWith(QChar::LineSeparator))
                    part.chop(1);
                part += QChar(0x2026);
            }
            rest += QFontMetrics(opt.font).elidedText(part, opt.textElideMode, width);
            if (i + 1 < count && !rest.endsWith(QChar::LineSeparator))
                rest += QChar::LineSeparator;
        } else if (restAt >= 0) {
            rest += text.mid(line.textStart(), line.textLength());
        } else {
            line.draw(painter, at);
        }
        if (bottom >= area.height() - 1)
            break;
    }
    if (restAt >= 0) {
        // A cell of whole lines shows the rest's whole lines too, the last
        // ending with "…" when the rest wrapped to more than fit.
        if (byLines && grid->WholeLines())
            rest = FlexGrid::WholeLinesThatFit(rest, opt.font, width, area.height() - int(restAt),
                                               opt.features & QStyleOptionViewItem::WrapText);
        QTextLayout tail(rest, opt.font);
        tail.setTextOption(option);
        tail.setCacheEnabled(true);
        layOutWholeLines(tail, width, std::numeric_limits<int>::max());
        tail.draw(painter, QPointF(at.x(), at.y() + restAt));
    }
    painter->restore();
    return true;
}

// A cell of a grid that shows whole lines (a calendar's), drawn from one
// layout: the lines that fit whole as they are and, when more text follows,
// the last of them cut with an ellipsis; what FlexGrid::WholeLinesThatFit
// leaves of the text, drawn as drawPlainCell draws it, without laying the
// lines out twice; a line wider than the cell (a long name in a narrow
// column) cut to it, as drawPlainCell cuts it. False, with nothing drawn,
// where drawPlainCell would not draw the text itself or no line fits whole.
bool drawWholeLinesCell(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style)
{
    const QString& text = opt.text;
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    if (text.isEmpty() || opt.direction != Qt::LeftToRight || !(align & Qt::AlignTop) || !(align & Qt::AlignLeft)
        || (opt.textElideMode != Qt::ElideRight && opt.textElideMode != Qt::ElideNone))
        return false;
    const auto* grid = qobject_cast<const FlexGrid*>(opt.widget);
    if (!grid)
        return false;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const int width = opt.rect.width() - 2 * margin;
    QTextLayout layout(text, opt.font);
    const QTextOption option = cellTextOption(opt, align);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const int fit = layOutWholeLines(layout, width, grid->LinesRoom(opt.rect, opt.font));
    if (fit == 0)
        return false;
    const QTextLine last = layout.lineAt(fit - 1);
    const QRect area = grid->LinesArea(opt.rect, opt.font, last.y() + last.height()).adjusted(margin, 0, -margin, 0);
    const qsizetype start = last.textStart();
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar::LineSeparator; };
    const QStringView after = QStringView(text).mid(start + last.textLength());
    const bool whole = std::all_of(after.begin(), after.end(), blank);

    // A line's text cut to the cell's width, drawn where the line stands.
    const auto drawCut = [&](const QTextLine& at, QString part, Qt::TextElideMode mode) {
        while (!part.isEmpty() && blank(part.back()))
            part.chop(1);
        QTextLayout cut(QFontMetrics(opt.font).elidedText(part, mode, width), opt.font);
        cut.setTextOption(option);
        cut.setCacheEnabled(true);
        cut.beginLayout();
        QTextLine line = cut.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        cut.endLayout();
        cut.draw(painter, QPointF(area.left(), area.top() + at.y()));
    };

    beginCellText(painter, opt, style);
    for (int i = 0; i < (whole ? fit : fit - 1); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.naturalTextWidth() > width)
            drawCut(line, text.mid(line.textStart(), line.textLength()), opt.textElideMode);
        else
            line.draw(painter, area.topLeft());
    }
    if (!whole) {
        QString part = text.mid(start, last.textLength());
        while (!part.isEmpty() && blank(part.back()))
            part.chop(1);
        drawCut(last, part + QChar(0x2026), Qt::ElideRight);
    }
    painter->restore();
    return true;
}

// Draws a cell's text as usual and its tick centred over it.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option a cell is drawn with, its text cut to what the cell shows.
    // The option a cell is drawn with; its text cut to the whole lines the
    // cell shows unless cut is false (wholeLines then says whether it would be).
    QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option, const QModelIndex& index, bool cut = true,
                                    bool* wholeLines = nullptr) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (wholeLines)
            *wholeLines = false;
        // A cell of many lines (a calendar's day or appointment) is laid out
        // only as far as it can show, and only once.
        if ((opt.displayAlignment & Qt::AlignTop) && (opt.displayAlignment & Qt::AlignLeft)) {
            opt.text = FlexGrid::LinesThatShow(opt.text, opt.rect.height(), QFontMetricsF(opt.font).height());
            const auto* grid = qobject_cast<const FlexGrid*>(opt.widget);
            if (grid && grid->WholeLines()) {
                if (wholeLines)
                    *wholeLines = true;
                if (cut)
                    cutToWholeLines(opt, grid);
            }
        }
        return opt;
    }
    static void cutToWholeLines(QStyleOptionViewItem& opt, const QWidget* grid)
    {
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        opt.text = FlexGrid::WholeLinesThatFit(opt.text, opt.font, opt.rect.width() - 2 * margin,
                                               static_cast<const FlexGrid*>(grid)->LinesRoom(opt.rect, opt.font),
                                               opt.features & QStyleOptionViewItem::WrapText);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        bool wholeLines = false;
        QStyleOptionViewItem opt = cellOption(option, index, false, &wholeLines);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The grid frames its current row or cell itself: that cell is drawn
        // as the others, its text where theirs stands.
        opt.state &= ~QStyle::State_HasFocus;
        // A cell without picture is drawn here when its text allows, as the
        // style would draw it.
        const bool plain = !(opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator))
                           && !(opt.state & QStyle::State_Editing);
        const bool drawn = plain && wholeLines && drawWholeLinesCell(painter, opt, style);
        if (!drawn && wholeLines)
            cutToWholeLines(opt, widget);
        if (!drawn && (!plain || !drawPlainCell(painter, opt, style))) {
            // The style's drawing: the panel over the whole cell, the text
            // where every cell's text stands.
            painter->save();
            painter->setClipRect(opt.rect);
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
            opt.rect = (opt.displayAlignment & Qt::AlignTop) ? linesArea(opt) : textArea(opt);
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            painter->restore();
        }
        const QVariant own = index.data(PixmapRole);
        if (!own.isValid() && !index.data(PictureRole).toBool())
            return;
        const QPixmap tick = own.isValid() ? own.value<QPixmap>() : FlexGrid::TickPicture();
        const QSize size = tick.deviceIndependentSize().toSize();
        const QPoint at(option.rect.x() + (option.rect.width() - size.width()) / 2,
                        option.rect.y() + (option.rect.height() - size.height()) / 2);
        painter->drawPixmap(at, tick);
    }
    // A text of one line cut to its column (a description that gave way to
    // the amounts) shows whole as the cell's tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event && event->type() == QEvent::ToolTip && view && index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QWidget* widget = option.widget ? option.widget : view;
            const int margin = 2 * (widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
            QFont font = option.font;
            if (const QVariant own = index.data(Qt::FontRole); own.isValid())
                font = own.value<QFont>().resolve(option.font);
            if (!text.isEmpty() && !text.contains(QLatin1Char('\n'))
                && QFontMetrics(font).horizontalAdvance(text) + margin > option.rect.width()) {
                QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

}  // namespace

// --- Model ---------------------------------------------------------------------------

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_heading.size());
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(index.row() + 1, index.column());
    case Qt::TextAlignmentRole: return int(qtAlignment(alignment(index.column())));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
    case PixmapRole: {
        if (m_style.isEmpty())
            return {};
        const auto it = m_style.constFind(cellKey(index.row(), index.column()));
        if (it == m_style.cend())
            return {};
        if (role == Qt::BackgroundRole)
            return it->back.isValid() ? QVariant(it->back) : QVariant();
        if (role == Qt::ForegroundRole)
            return it->fore.isValid() ? QVariant(it->fore) : QVariant();
        if (role == PixmapRole)
            return it->picture.isNull() ? QVariant() : QVariant(it->picture);
        if (!it->bold)
            return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    case PictureRole: return picture(index.row() + 1, index.column());
    default: return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return text(0, section);
    // A heading too long for its column may take more lines (FitHeadingsToText).
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(qtAlignment(alignment(section)) | Qt::TextWordWrap);
    return QAbstractTableModel::headerData(section, orientation, role);
}

FlexGridModel::Cell FlexGridModel::cell(int dataRow, int col) const
{
    Cell c;
    const qint64 at = m_rows[dataRow];
    if (at < 0)
        return c;
    const int n = int(m_heading.size());
    const char* base = rowBase(at);
    quint32 end = 0, start = 0;
    std::memcpy(&end, base + sizeof(quint32) * col, sizeof end);
    if (col > 0)
        std::memcpy(&start, base + sizeof(quint32) * (col - 1), sizeof start);
    const char* texts = base + n * (sizeof(quint32) + 1);
    c.text = texts + start;
    c.size = int(end - start);
    c.picture = base[n * sizeof(quint32) + col] != 0;
    return c;
}

void FlexGridModel::readRow(int row, RowBuffer& buf) const
{
    const int n = int(m_heading.size());
    buf.text.resize(n);
    buf.picture.resize(n);
    const int r = row - 1;
    for (int col = 0; col < n; ++col) {
        if (r < 0 || r >= m_rows.size()) {
            buf.text[col].clear();
            buf.picture[col] = false;
            continue;
        }
        const Cell c = cell(r, col);
        buf.text[col] = QByteArray(c.text, c.size);
        buf.picture[col] = c.picture;
    }
}

void FlexGridModel::storeRow(int row, const RowBuffer& buf)
{
    textsChanged();
    const int r = row - 1;
    if (r < 0 || r >= m_rows.size())
        return;
    const int n = int(m_heading.size());
    bool blank = true;
    qint64 textSize = 0;
    for (int col = 0; col < n; ++col) {
        const qsizetype len = col < buf.text.size() ? buf.text[col].size() : 0;
        textSize += len;
        if (len > 0 || (col < buf.picture.size() && buf.picture[col]))
            blank = false;
        m_mayHavePictures = m_mayHavePictures || (col < buf.picture.size() && buf.picture[col]);
    }
    m_waste += storedSize(m_rows[r]);
    if (blank) {
        m_rows[r] = -1;
        return;
    }
    const qint64 at = m_arena.size();
    m_arena.resize(at + qint64(n) * (sizeof(quint32) + 1) + textSize);
    char* base = m_arena.data() + at;
    char* texts = base + n * (sizeof(quint32) + 1);
    quint32 end = 0;
    for (int col = 0; col < n; ++col) {
        const QByteArray& t = col < buf.text.size() ? buf.text[col] : QByteArray();
        if (!t.isEmpty())
            std::memcpy(texts + end, t.constData(), size_t(t.size()));
        end += quint32(t.size());
        std::memcpy(base + sizeof(quint32) * col, &end, sizeof end);
        base[n * sizeof(quint32) + col] = char(col < buf.picture.size() && buf.picture[col] ? 1 : 0);
    }
    m_rows[r] = at;
}

void FlexGridModel::Staged::append(const QByteArrayView* text, const bool* picture)
{
    const int n = m_cols;
    bool blank = true;
    qint64 textSize = 0;
    for (int col = 0; col < n; ++col) {
        textSize += text[col].size();
        blank = blank && !picture[col];
    }
    if (blank && textSize == 0) {
        m_rows.append(-1);
        return;
    }
    const qint64 rowBytes = qint64(n) * (sizeof(quint32) + 1) + textSize;
    if (!m_block || m_used + rowBytes > m_block->capacity())
        newBlock(rowBytes);
    // The block's room is written first and its size set when it is full or
    // handed over: a row costs no call into the byte array.
    const qint64 at = m_used;
    char* base = m_base + at;
    char* texts = base + n * (sizeof(quint32) + 1);
    quint32 end = 0;
    for (int col = 0; col < n; ++col) {
        const QByteArrayView t = text[col];
        if (!t.isEmpty())
            std::memcpy(texts + end, t.data(), size_t(t.size()));
        end += quint32(t.size());
        std::memcpy(base + sizeof(quint32) * col, &end, sizeof end);
        base[n * sizeof(quint32) + col] = char(picture[col] ? 1 : 0);
        m_pictures = m_pictures || picture[col];
    }
    m_used = at + rowBytes;
    m_rows.append((qint64(m_blocks.size()) << 32) | at);
}

void FlexGridModel::Staged::newBlock(qint64 rowBytes)
{
    seal();
    // A new block, twice the last up to a megabyte: a full block stays
    // where it is.
    const qint64 last = m_blocks.empty() ? 0 : m_blocks.back().capacity();
    while (!m_spare.empty() && m_spare.back().capacity() < rowBytes)
        m_spare.pop_back();
    if (!m_spare.empty()) {
        m_blocks.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
        m_blocks.back().resize(0);  // keeps its room
    } else {
        m_blocks.emplace_back();
        m_blocks.back().reserve(qMax(rowBytes, qBound(qint64(16384), 2 * last, qint64(1) << 20)));
    }
    m_block = &m_blocks.back();
    m_base = m_block->data();
    m_used = 0;
}

void FlexGridModel::Staged::seal()
{
    if (m_block)
        m_block->resize(m_used);
}

QByteArrayView FlexGridModel::cellText(int row, int col) const
{
    if (col < 0 || col >= m_heading.size() || row < 1 || row > m_rows.size())
        return {};
    const Cell c = cell(row - 1, col);
    return QByteArrayView(c.text, c.size);
}

void FlexGridModel::rowCells(int row, QByteArrayView* text, bool* picture) const
{
    const int n = int(m_heading.size());
    const qint64 at = row < 1 || row > m_rows.size() ? -1 : m_rows[row - 1];
    if (at < 0) {
        std::fill_n(text, n, QByteArrayView());
        std::fill_n(picture, n, false);
        return;
    }
    const char* base = rowBase(at);
    const char* texts = base + n * (sizeof(quint32) + 1);
    quint32 start = 0;
    for (int col = 0; col < n; ++col) {
        quint32 end = 0;
        std::memcpy(&end, base + sizeof(quint32) * col, sizeof end);
        text[col] = QByteArrayView(texts + start, qsizetype(end - start));
        picture[col] = base[n * sizeof(quint32) + col] != 0;
        start = end;
    }
}

int FlexGridModel::findPrefix(int col, QStringView prefix, int fromRow) const
{
    const int n = int(m_heading.size());
    if (col < 0 || col >= n)
        return 0;
    const qsizetype chars = prefix.size();
    // The prefix folded once. An ASCII cell character folds to ASCII, so it can
    // only match an ASCII folded character; any other cell is compared whole.
    QVarLengthArray<char16_t, 64> folded(chars);
    for (qsizetype i = 0; i < chars; ++i)
        folded[i] = prefix[i].isSurrogate() ? prefix[i].unicode() : prefix[i].toCaseFolded().unicode();
    const auto asciiFold = [](char c) { return char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    const auto slowMatch = [&](QByteArrayView cell) {
        // The cell's first characters, counted as QString counts them (a pair
        // beyond the BMP is two), compared where they lie.
        qsizetype bytes = 0, taken = 0;
        while (bytes < cell.size() && taken < chars) {
            const quint8 lead = quint8(cell[bytes++]);
            while (bytes < cell.size() && (quint8(cell[bytes]) & 0xC0) == 0x80)
                ++bytes;
            taken += lead >= 0xF0 ? 2 : 1;
        }
        return taken >= chars
               && QAnyStringView::compare(QUtf8StringView(cell.first(bytes)), prefix, Qt::CaseInsensitive) == 0;
    };
    int start = qMax(1, fromRow) - 1;
    if (chars > 0 && folded[0] < 0x80) {
        const FirstRows& first = firstRows(col);
        const int a = first.ascii[folded[0]], b = first.beyond;
        const int from = a < 0 ? b : b < 0 ? a : qMin(a, b);
        if (from < 0)
            return 0;
        start = qMax(start, from);
    }
    for (int r = start; r < m_rows.size(); ++r) {
        const Cell stored = this->cell(r, col);
        const QByteArrayView cell(stored.text, stored.size);
        qsizetype i = 0;
        bool ascii = true;
        for (; i < chars; ++i) {
            if (i >= cell.size())
                break;
            const char c = cell[i];
            if (quint8(c) >= 0x80) {
                ascii = false;
                break;
            }
            if (asciiFold(c) != folded[i])
                break;
        }
        if (ascii ? i == chars : slowMatch(cell))
            return r + 1;
    }
    return 0;
}

const FlexGridModel::FirstRows& FlexGridModel::firstRows(int col) const
{
    if (m_firstRows.col == col)
        return m_firstRows;
    m_firstRows.ascii.fill(-1);
    m_firstRows.beyond = -1;
    int unset = int(m_firstRows.ascii.size()) + 1;
    for (int r = 0; r < m_rows.size() && unset > 0; ++r) {
        const Cell c = cell(r, col);
        if (c.size == 0)
            continue;
        const quint8 lead = quint8(c.text[0]);
        int& first = lead >= 0x80 ? m_firstRows.beyond
                                  : m_firstRows.ascii[lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead];
        if (first < 0) {
            first = r;
            --unset;
        }
    }
    m_firstRows.col = col;
    return m_firstRows;
}

void FlexGridModel::takeFill(Staged&& staged)
{
    textsChanged();
    if (staged.m_cols != m_heading.size())
        return;
    const int n = int(staged.m_rows.size());
    const int old = int(m_rows.size());
    if (n < old)
        beginRemoveRows({}, n, old - 1);
    else if (n > old)
        beginInsertRows({}, old, n - 1);
    m_rows = std::move(staged.m_rows);
    m_mayHavePictures = staged.m_pictures;
    m_arena = QByteArray();
    staged.seal();
    m_blocks = std::move(staged.m_blocks);
    if (!m_blocks.empty())
        m_blocks.back().squeeze();  // the last block's room left over
    m_rows.squeeze();
    m_waste = 0;
    if (n < old) {
        for (auto it = m_style.begin(); it != m_style.end();)
            it = int(it.key() >> 32) >= n ? m_style.erase(it) : std::next(it);
        endRemoveRows();
    } else if (n > old) {
        endInsertRows();
    }
    if (n > 0 && !m_heading.isEmpty())
        emit dataChanged(index(0, 0), index(n - 1, int(m_heading.size()) - 1));
}

void FlexGridModel::endFill()
{
    compactIfWasteful();
    m_arena.squeeze();
    if (!m_rows.isEmpty() && !m_heading.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_heading.size()) - 1));
}

void FlexGridModel::compactIfWasteful()
{
    const qint64 stored = storedBytes();
    if (m_waste == 0 || m_waste * 2 < stored)
        return;
    QByteArray fresh;
    fresh.reserve(stored - m_waste);
    for (qint64& at : m_rows) {
        if (at < 0)
            continue;
        const char* base = rowBase(at);
        const qint64 size = storedSize(at);
        const qint64 now = fresh.size();
        fresh.append(base, size);
        at = now;
    }
    m_arena = fresh;
    dropBlocks();
    m_waste = 0;
}

void FlexGridModel::dropBlocks()
{
    // A few dozen megabytes at most are kept for the next fill.
    for (QByteArray& block : m_blocks)
        if (m_spare.size() < 64)
            m_spare.push_back(std::move(block));
    m_blocks.clear();
}

void FlexGridModel::lendSpare(Staged& staged)
{
    // The fill takes blocks from the back: the first block first.
    staged.m_spare.assign(std::make_move_iterator(m_spare.rbegin()), std::make_move_iterator(m_spare.rend()));
    m_spare.clear();
}

qint64 FlexGridModel::storedBytes() const
{
    qint64 bytes = m_arena.size();
    for (const QByteArray& block : m_blocks)
        bytes += block.size();
    return bytes;
}

qint64 FlexGridModel::storedSize(qint64 at) const
{
    const int n = int(m_heading.size());
    if (at < 0 || n == 0)
        return 0;
    quint32 end = 0;
    std::memcpy(&end, rowBase(at) + sizeof(quint32) * (n - 1), sizeof end);
    return qint64(n) * (sizeof(quint32) + 1) + end;
}

qint64 FlexGridModel::memoryUsed() const
{
    qint64 bytes = m_arena.capacity() + m_rows.capacity() * qint64(sizeof(qint64));
    for (const QByteArray& block : m_blocks)
        bytes += block.capacity();
    return bytes;
}

void FlexGridModel::setCols(int n)
{
    textsChanged();
    n = qMax(0, n);
    beginResetModel();
    // Rows are stored for one column count: carry the texts over.
    const int old = int(m_heading.size());
    QVector<RowBuffer> rows(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        readRow(r + 1, rows[r]);
    m_heading.resize(n);
    m_align.resize(n);
    m_arena.clear();
    dropBlocks();
    m_waste = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        m_rows[r] = -1;
        rows[r].text.resize(n);
        rows[r].picture.resize(n);
        storeRow(r + 1, rows[r]);
    }
    if (n < old) {
        for (auto it = m_style.begin(); it != m_style.end();)
            it = int(it.key() & 0xFFFFFFFFu) >= n ? m_style.erase(it) : std::next(it);
    }
    endResetModel();
}

void FlexGridModel::setDataRows(int n)
{
    textsChanged();
    n = qMax(0, n);
    const int old = int(m_rows.size());
    if (n == old)
        return;
    if (n < old) {
        beginRemoveRows({}, n, old - 1);
        for (int r = n; r < old; ++r)
            m_waste += storedSize(m_rows[r]);
        m_rows.resize(n);
        for (auto it = m_style.begin(); it != m_style.end();)
            it = int(it.key() >> 32) >= n ? m_style.erase(it) : std::next(it);
        if (n == 0) {
            m_arena.clear();
            dropBlocks();
            m_waste = 0;
        }
        endRemoveRows();
        compactIfWasteful();
    } else {
        beginInsertRows({}, old, n - 1);
        m_rows.resize(n, -1);
        endInsertRows();
    }
}

QString FlexGridModel::text(int row, int col) const
{
    if (col < 0 || col >= m_heading.size())
        return {};
    if (row == 0)
        return m_heading[col];
    if (row < 1 || row > m_rows.size())
        return {};
    const Cell c = cell(row - 1, col);
    return QString::fromUtf8(c.text, c.size);
}

void FlexGridModel::setText(int row, int col, const QString& t)
{
    if (col < 0 || col >= m_heading.size())
        return;
    if (row == 0) {
        m_heading[col] = t;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    if (row < 1 || row > m_rows.size())
        return;
    RowBuffer buf;
    readRow(row, buf);
    buf.text[col] = t.toUtf8();
    storeRow(row, buf);
    compactIfWasteful();
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

bool FlexGridModel::picture(int row, int col) const
{
    if (col < 0 || col >= m_heading.size() || row < 1 || row > m_rows.size())
        return false;
    return cell(row - 1, col).picture;
}

void FlexGridModel::setPicture(int row, int col, bool on)
{
    if (col < 0 || col >= m_heading.size() || row < 1 || row > m_rows.size() || picture(row, col) == on)
        return;
    RowBuffer buf;
    readRow(row, buf);
    buf.picture[col] = on;
    storeRow(row, buf);
    compactIfWasteful();
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

template <typename Change>
void FlexGridModel::changeStyle(int row, int col, Change change)
{
    if (col < 0 || col >= m_heading.size() || row < 1 || row > m_rows.size())
        return;
    const quint64 key = cellKey(row - 1, col);
    CellStyle style = m_style.value(key);
    change(style);
    if (style.isPlain())
        m_style.remove(key);
    else
        m_style.insert(key, style);
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

void FlexGridModel::setCellStyle(int row, int col, const QColor& back, const QColor& fore, bool bold)
{
    if (col < 0 || col >= m_heading.size() || row < 1 || row > m_rows.size())
        return;
    const quint64 key = cellKey(row - 1, col);
    CellStyle style = m_style.value(key);
    style.back = back;
    style.fore = fore;
    style.bold = bold;
    if (style.isPlain())
        m_style.remove(key);
    else
        m_style.insert(key, style);
}

void FlexGridModel::setCellPicture(int row, int col, const QPixmap& picture)
{
    if (col < 0 || col >= m_heading.size() || row < 1 || row > m_rows.size())
        return;
    const quint64 key = cellKey(row - 1, col);
    const auto it = m_style.find(key);
    if (it == m_style.end()) {
        if (!picture.isNull())
            m_style.insert(key, CellStyle{QColor(), QColor(), false, picture});
        return;
    }
    it->picture = picture;
    if (it->isPlain())
        m_style.erase(it);
}

void FlexGridModel::stylesChanged()
{
    if (!m_rows.isEmpty() && !m_heading.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_heading.size()) - 1));
}

QColor FlexGridModel::backColour(int row, int col) const
{
    return m_style.value(cellKey(row - 1, col)).back;
}

void FlexGridModel::setBackColour(int row, int col, const QColor& colour)
{
    changeStyle(row, col, [&](CellStyle& s) { s.back = colour; });
}

QColor FlexGridModel::foreColour(int row, int col) const
{
    return m_style.value(cellKey(row - 1, col)).fore;
}

void FlexGridModel::setForeColour(int row, int col, const QColor& colour)
{
    changeStyle(row, col, [&](CellStyle& s) { s.fore = colour; });
}

bool FlexGridModel::bold(int row, int col) const
{
    return m_style.value(cellKey(row - 1, col)).bold;
}

void FlexGridModel::setBold(int row, int col, bool on)
{
    changeStyle(row, col, [&](CellStyle& s) { s.bold = on; });
}

QPixmap FlexGridModel::cellPixmap(int row, int col) const
{
    return m_style.value(cellKey(row - 1, col)).picture;
}

void FlexGridModel::setCellPixmap(int row, int col, const QPixmap& picture)
{
    changeStyle(row, col, [&](CellStyle& s) { s.picture = picture; });
}

void FlexGridModel::setAlignment(int col, int code)
{
    if (col < 0 || col >= m_align.size())
        return;
    m_align[col] = code;
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, col), index(int(m_rows.size()) - 1, col));
}

int FlexGridModel::alignment(int col) const
{
    return col >= 0 && col < m_align.size() ? m_align[col] : 0;
}

void FlexGridModel::removeDataRow(int row)
{
    textsChanged();
    const int r = row - 1;
    if (r < 0 || r >= m_rows.size())
        return;
    beginRemoveRows({}, r, r);
    m_waste += storedSize(m_rows[r]);
    m_rows.remove(r);
    if (!m_style.isEmpty()) {
        QHash<quint64, CellStyle> moved;
        for (auto it = m_style.cbegin(); it != m_style.cend(); ++it) {
            const int kr = int(it.key() >> 32), kc = int(it.key() & 0xFFFFFFFFu);
            if (kr != r)
                moved.insert(cellKey(kr > r ? kr - 1 : kr, kc), it.value());
        }
        m_style = moved;
    }
    endRemoveRows();
    compactIfWasteful();
}

bool FlexGridModel::isBlankRow(int row) const
{
    const int r = row - 1;
    // A row of no text and no tick is stored as none.
    if (r < 0 || r >= m_rows.size() || m_rows[r] >= 0)
        return false;
    if (m_style.isEmpty())
        return true;
    for (int col = 0; col < m_heading.size(); ++col) {
        const auto it = m_style.constFind(cellKey(r, col));
        if (it != m_style.cend() && !it->picture.isNull())
            return false;
    }
    return true;
}

// --- Grid ------------------------------------------------------------------------------

QRect FlexGrid::FocusFrameRect() const
{
    const QRect area = viewport()->rect();
    const QModelIndex current = currentIndex();
    if (!current.isValid() || model()->columnCount() == 0)
        return area;
    // The frame runs over the cell's grid lines, at its right and bottom.
    const int line = showGrid() ? 1 : 0;
    if (selectionBehavior() != QAbstractItemView::SelectRows)
        return visualRect(current).adjusted(0, 0, line, line).intersected(area);
    const int last = model()->columnCount() - 1;
    const int left = columnViewportPosition(0);
    const int right = columnViewportPosition(last) + columnWidth(last);
    return QRect(left, rowViewportPosition(current.row()), right - left, rowHeight(current.row())).intersected(area);
}

QRect FlexGrid::TextArea(const QRect& cell, const QFont& font) const
{
    const wholeglyphs::Overhang past = wholeglyphs::InkPastFont(font);
    // The frame's bottom edge takes the grid line below the cell first.
    const int frameBelow = std::max(0, FocusFrameWidth - (showGrid() ? 1 : 0));
    return cell.adjusted(0, FocusFrameWidth + past.above, 0, -(frameBelow + past.below));
}

int FlexGrid::LinesRoom(const QRect& cell, const QFont& font) const
{
    return cell.height() - wholeglyphs::InkPastFont(font).above;
}

QRect FlexGrid::LinesArea(const QRect& cell, const QFont& font, qreal used) const
{
    const int above = wholeglyphs::InkPastFont(font).above;
    const qreal room = cell.height() - above;
    // Lines taller than the cell show in part whatever stands above them:
    // they keep the band.
    const int band = used > room ? FocusFrameWidth : std::clamp(int(std::floor(room - used)), 0, FocusFrameWidth);
    return cell.adjusted(0, above + band, 0, 0);
}

QRect FlexGrid::LinesArea(const QRect& cell, const QFont& font, const QString& text, bool wrap) const
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int room = LinesRoom(cell, font);
    const int fit = layOutWholeLines(layout, cell.width() - 2 * margin, room);
    if (fit < layout.lineCount() || fit == 0)
        return LinesArea(cell, font, qreal(room + 1));
    const QTextLine last = layout.lineAt(fit - 1);
    return LinesArea(cell, font, last.y() + last.height());
}

void FlexGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!hasFocus())
        return;
    // The style's own focus mark is lost on a selected row (or not drawn at
    // all): a frame in the text colour shows on a plain row and a selected one.
    const QRect frame = FocusFrameRect();
    if (frame.width() < 4 || frame.height() < 4)
        return;
    QPainter p(viewport());
    QPen pen(palette().color(QPalette::Text), FocusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal half = FocusFrameWidth / 2.0;
    p.drawRect(QRectF(frame).adjusted(half, half, -half, -half));
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update(FocusFrameRect());
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update(FocusFrameRect());
}

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new TickDelegate(this));
    verticalHeader()->hide();
    // A line of text with room for its ink and the focus frame above and below it.
    const wholeglyphs::Overhang past = wholeglyphs::InkPastFont(font());
    verticalHeader()->setDefaultSectionSize(
        fontMetrics().height() + std::max(6, 2 * FocusFrameWidth + past.above + past.below));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // The heading shows nothing of the selection: on a selection model of its
    // own it is not repainted whole at every row move.
    horizontalHeader()->setSelectionModel(new QItemSelectionModel(m_model, horizontalHeader()));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid as it leaves any field; the arrow keys move within it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
        if (!m_syncing)
            m_shownValid = false;
        // The focus frame follows the current row: both rows are drawn again.
        if (hasFocus()) {
            const QRect area = viewport()->rect();
            for (const QModelIndex& i : {before, now})
                if (i.isValid()) {
                    viewport()->update(QRect(0, rowViewportPosition(i.row()), area.width(), rowHeight(i.row())));
                    // A cell spanning rows is framed whole, over its grid lines.
                    viewport()->update(visualRect(i).adjusted(0, 0, 1, 1));
                }
            if (!before.isValid() || !now.isValid())
                viewport()->update();
        }
        syncFromView();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncing)
            m_shownValid = false;
        syncFromView();
        // A selection made straight on the view finds no record in an empty grid.
        if (!m_syncing && IsEmpty() && selectionModel()->hasSelection())
            contentChanged();
    });
    // Rows or columns coming and going can move the view's selection without a word.
    const auto reshaped = [this] { m_shownValid = false; };
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, reshaped);
    connect(m_model, &QAbstractItemModel::modelReset, this, reshaped);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, reshaped);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, reshaped);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, reshaped);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, reshaped);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, reshaped);
    connect(m_model, &QAbstractItemModel::columnsMoved, this, reshaped);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, reshaped);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_row = qMin(m_row, Rows() - 1);
        m_rowSel = qMin(m_rowSel, Rows() - 1);
    });
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, [this] { contentChanged(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { contentChanged(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { contentChanged(); });
    // Merged cells follow the texts; grids without a merge column pay nothing.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { scheduleMerges(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { scheduleMerges(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { scheduleMerges(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleMerges(); });
}

QPixmap FlexGrid::TickPicture()
{
    if (tickPicture().isNull())
        tickPicture() = drawnTick();
    return tickPicture();
}

void FlexGrid::SetTickPicture(const QPixmap& picture)
{
    tickPicture() = picture;
}

void FlexGrid::SetCols(int n)
{
    m_model->setCols(n);
    m_col = qMin(m_col, qMax(0, n - 1));
    m_colSel = qMin(m_colSel, qMax(0, n - 1));
}

void FlexGrid::SetRows(int n)
{
    m_model->setDataRows(n - 1);
    m_row = qMin(m_row, qMax(0, Rows() - 1));
    m_rowSel = qMin(m_rowSel, qMax(0, Rows() - 1));
}

qint64 FlexGrid::ColWidth(int col) const
{
    return twips::FromPixels(columnWidth(col), this);
}

QString FlexGrid::LinesThatShow(const QString& text, int height, qreal lineHeight)
{
    // Every line takes at least one line's height (more when it wraps); one
    // more than fit may show in part, and the one after tells whether it is
    // the last.
    const qsizetype keep = lineHeight > 0 ? qsizetype(std::floor(qMax(0, height) / lineHeight)) + 2 : 0;
    if (keep == 0)
        return text;
    // The delegate's text has its line feeds as line separators.
    qsizetype lines = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if ((c == QLatin1Char('\n') || c == QChar::LineSeparator) && ++lines == keep)
            return text.left(at);
    }
    return text;
}

QString FlexGrid::WholeLinesThatFit(const QString& text, const QFont& font, int width, int height, bool wrap)
{
    if (text.isEmpty())
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const int fit = layOutWholeLines(layout, width, height);
    const QTextLine last = layout.lineAt(qMax(1, fit) - 1);
    const qsizetype start = last.textStart();
    QString part = text.mid(start, last.textLength());
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar::LineSeparator; };
    const QStringView after = QStringView(text).mid(start + last.textLength());
    if (std::all_of(after.begin(), after.end(), blank))
        return text;
    while (!part.isEmpty() && blank(part.back()))
        part.chop(1);
    QString shown = text.left(start);
    // A line begun by wrapping begins on its own line once the cut line is shorter.
    if (start > 0 && text.at(start - 1) != QChar::LineSeparator && text.at(start - 1) != QLatin1Char('\n'))
        shown += QChar::LineSeparator;
    return shown + QFontMetrics(font).elidedText(part + QChar(0x2026), Qt::ElideRight, width);
}

void FlexGrid::SetWholeLines(bool on)
{
    if (on == m_wholeLines)
        return;
    m_wholeLines = on;
    viewport()->update();
}

QString FlexGrid::ShownText(int row, int col) const
{
    if (row < 1 || row >= Rows() || col < 0 || col >= Cols())
        return {};
    const QModelIndex index = m_model->index(row - 1, col);
    const auto* own = dynamic_cast<const TickDelegate*>(itemDelegateForIndex(index));
    if (!own)
        return m_model->text(row, col);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return own->cellOption(option, index).text;
}

void FlexGrid::SetColWidth(int col, qint64 t)
{
    setColumnWidth(col, twips::ToPixels(t, this));
}

void FlexGrid::SetRow(int row)
{
    const int oldRow = m_row, oldCol = m_col;
    m_row = m_rowSel = qBound(0, row, qMax(0, Rows() - 1));
    syncToView();
    currentMoved(oldRow, oldCol);
}

void FlexGrid::SetCol(int col)
{
    const int oldRow = m_row, oldCol = m_col;
    m_col = m_colSel = qBound(0, col, qMax(0, Cols() - 1));
    syncToView();
    currentMoved(oldRow, oldCol);
}

void FlexGrid::currentMoved(int oldRow, int oldCol)
{
    if (m_row != oldRow || m_col != oldCol)
        emit RowColChange();
}

qint64 FlexGrid::RowHeight(int row) const
{
    if (row == 0)
        return twips::FromPixels(horizontalHeader()->height(), this);
    return twips::FromPixels(rowHeight(row - 1), this);
}

void FlexGrid::SetRowHeight(int row, qint64 t)
{
    QHeaderView* rows = verticalHeader();
    const int px = t < 0 ? rows->defaultSectionSize() : twips::ToPixels(t, this);
    if (row < 0) {
        for (int r = 0; r < m_model->dataRows(); ++r)
            rows->resizeSection(r, px);
        return;
    }
    if (row == 0) {
        if (t < 0) {
            horizontalHeader()->setMinimumHeight(0);
            horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            horizontalHeader()->setFixedHeight(px);
        }
        return;
    }
    if (row <= m_model->dataRows())
        rows->resizeSection(row - 1, px);
}

int FlexGrid::TopRow() const
{
    return qMax(0, rowAt(0)) + 1;
}

void FlexGrid::SetMergeCol(int col, bool on)
{
    if (on == m_mergeCols.contains(col))
        return;
    if (on)
        m_mergeCols.insert(col);
    else
        m_mergeCols.remove(col);
    scheduleMerges();
}

void FlexGrid::SetMergeRow(int row, bool on)
{
    if (on == m_mergeRows.contains(row))
        return;
    if (on)
        m_mergeRows.insert(row);
    else
        m_mergeRows.remove(row);
    scheduleMerges();
}

std::vector<FlexGrid::MergedCell> FlexGrid::MergedCells() const
{
    std::vector<MergedCell> cells;
    if (m_mergeCols.isEmpty())
        return cells;
    const int rows = Rows();
    for (int c = 0; c < Cols(); ++c) {
        if (!m_mergeCols.contains(c))
            continue;
        int r = 1;
        while (r < rows) {
            int last = r;
            const QByteArrayView text = m_model->cellText(r, c);
            if (!text.isEmpty() && m_mergeRows.contains(r))
                while (last + 1 < rows && m_mergeRows.contains(last + 1) && m_model->cellText(last + 1, c) == text)
                    ++last;
            if (last > r)
                cells.push_back({c, r, last});
            r = last + 1;
        }
    }
    return cells;
}

void FlexGrid::scheduleMerges()
{
    if ((m_mergeCols.isEmpty() && m_applied.empty()) || m_mergesPending)
        return;
    m_mergesPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_mergesPending)
            applyMerges();
    });
}

void FlexGrid::applyMerges()
{
    m_mergesPending = false;
    std::vector<MergedCell> cells = MergedCells();
    if (cells == m_applied)
        return;
    clearSpans();
    for (const MergedCell& m : cells)
        setSpan(m.FirstRow - 1, m.Col, m.LastRow - m.FirstRow + 1, 1);
    m_applied = std::move(cells);
}

void FlexGrid::SetRedraw(bool on)
{
    if (on && m_mergesPending)
        applyMerges();
    // The cells alone: suspending the whole grid would repaint its frame,
    // header and scroll bars on resuming, changed or not.
    viewport()->setUpdatesEnabled(on);
}

void FlexGrid::SetSelectionMode(int mode)
{
    m_selectionMode = mode == SelectionFree ? SelectionFree : SelectionByRow;
    setSelectionBehavior(m_selectionMode == SelectionFree ? QAbstractItemView::SelectItems
                                                          : QAbstractItemView::SelectRows);
    syncToView();
}

void FlexGrid::SetRowSel(int row)
{
    m_rowSel = qBound(0, row, qMax(0, Rows() - 1));
    syncToView();
}

void FlexGrid::SetColSel(int col)
{
    m_colSel = qBound(0, col, qMax(0, Cols() - 1));
    if (m_selectionMode == SelectionFree)
        syncToView();
}

void FlexGrid::SetText(const QString& text)
{
    for (int r = qMin(m_row, m_rowSel); r <= qMax(m_row, m_rowSel); ++r)
        for (int c = qMin(m_col, m_colSel); c <= qMax(m_col, m_colSel); ++c)
            m_model->setText(r, c, text);
}

template <typename Set>
void FlexGrid::forEachSelectedCell(Set set)
{
    for (int r = qMax(1, qMin(m_row, m_rowSel)); r <= qMax(m_row, m_rowSel); ++r)
        for (int c = qMin(m_col, m_colSel); c <= qMax(m_col, m_colSel); ++c)
            set(r, c);
}

void FlexGrid::SetCellBackColor(const QColor& colour)
{
    forEachSelectedCell([&](int r, int c) { m_model->setBackColour(r, c, colour); });
}

void FlexGrid::SetCellForeColor(const QColor& colour)
{
    forEachSelectedCell([&](int r, int c) { m_model->setForeColour(r, c, colour); });
}

void FlexGrid::SetCellFontBold(bool on)
{
    forEachSelectedCell([&](int r, int c) { m_model->setBold(r, c, on); });
}

void FlexGrid::SetCellPicture(const QPixmap& picture)
{
    forEachSelectedCell([&](int r, int c) { m_model->setCellPixmap(r, c, picture); });
}

void FlexGrid::RemoveItem(int row)
{
    m_model->removeDataRow(row);
    m_row = qMin(m_row, qMax(0, Rows() - 1));
    m_rowSel = qMin(m_rowSel, qMax(0, Rows() - 1));
}

// The view follows the current cell and selection of the grid (data rows only).
void FlexGrid::syncToView()
{
    if (m_syncing || m_syncDeferred > 0 || !selectionModel())
        return;
    // The view shows this already: a row handled again costs nothing.
    const Shown wantedState{m_row, m_col, m_rowSel, m_colSel, m_selectionMode};
    if (m_shownValid && m_shown == wantedState)
        return;
    m_syncing = true;
    QItemSelectionModel* sel = selectionModel();
    const bool onRow = m_row >= 1 && m_row < Rows() && Cols() > 0;
    m_selectionHeld = onRow && IsEmpty();
    if (m_selectionHeld) {
        sel->setCurrentIndex(m_model->index(m_row - 1, qBound(0, m_col, Cols() - 1)), QItemSelectionModel::NoUpdate);
        sel->clearSelection();
    } else if (onRow) {
        const QModelIndex current = m_model->index(m_row - 1, qBound(0, m_col, Cols() - 1));
        sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        const int from = qMax(1, qMin(m_row, m_rowSel)), to = qMax(m_row, m_rowSel);
        const bool free = m_selectionMode == SelectionFree;
        const int left = free ? qBound(0, qMin(m_col, m_colSel), Cols() - 1) : 0;
        const int right = free ? qBound(0, qMax(m_col, m_colSel), Cols() - 1) : Cols() - 1;
        const QItemSelectionRange wanted(m_model->index(from - 1, left), m_model->index(to - 1, right));
        // Selected so already (a row handled again): selecting anew only merges the same range.
        const QItemSelection now = sel->selection();
        if (now.size() != 1 || now.first() != wanted)
            sel->select(QItemSelection(wanted.topLeft(), wanted.bottomRight()), QItemSelectionModel::ClearAndSelect);
    } else {
        sel->clearSelection();
    }
    m_syncing = false;
    m_shown = wantedState;
    m_shownValid = true;
}

void FlexGrid::contentChanged()
{
    if (m_syncing || !selectionModel())
        return;
    const bool empty = IsEmpty();
    if (empty ? selectionModel()->hasSelection() : m_selectionHeld) {
        m_shownValid = false;
        syncToView();
    }
}

QItemSelectionModel::SelectionFlags FlexGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A click or key on an empty grid's blank row moves to it without choosing it.
    if (IsEmpty())
        return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

// The user moved the current cell or dragged a selection.
void FlexGrid::syncFromView()
{
    if (m_syncing)
        return;
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    const int oldRow = m_row, oldCol = m_col;
    m_row = current.row() + 1;
    m_col = current.column();
    m_rowSel = m_row;
    m_colSel = m_col;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
        const int r = i.row() + 1;
        if (qAbs(r - m_row) > qAbs(m_rowSel - m_row))
            m_rowSel = r;
    }
    currentMoved(oldRow, oldCol);
}
