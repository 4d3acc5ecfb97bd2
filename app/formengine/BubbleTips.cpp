/*
 * Catches tool tip events at the application object and shows their text as a tip wrapped here
 * instead of by Qt. The filter finds the text; ShowBubble sends it through LayoutBubble and
 * BubbleRichText to QToolTip, then resizes and moves the label Qt has put up. The filter and the
 * maximum width share one State. BubbleInstall resets that width, so a caller sets its own after
 * installing.
 */
#include "BubbleTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <climits>

namespace BubbleTips {
namespace {

constexpr qint32 NoWrap = INT_MAX;

class TipFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct State {
    // A child of qApp: the pointer turns null when the filter is destroyed with it, and
    // IsInstalled then answers false.
    QPointer<TipFilter> filter;
    qint32 maxWidth = NoWrap;
};

State& state()
{
    static State s;
    return s;
}

// The text a tool tip event on w asks for: an item's own tip in a list or grid,
// else the tool tip of w or of the nearest parent that has one.
QString tipTextFor(QWidget* w, const QPoint& pos)
{
    // An item view gets its tool tip events on its viewport, in the coordinates indexAt expects.
    // Its other children, such as headers, fail the second test.
    if (auto* view = qobject_cast<QAbstractItemView*>(w ? w->parentWidget() : nullptr);
        view && view->viewport() == w) {
        const QModelIndex index = view->indexAt(pos);
        if (index.isValid()) {
            const QString itemTip = index.data(Qt::ToolTipRole).toString();
            if (!itemTip.isEmpty())
                return itemTip;
        }
    }
    // The walk ends at the window, so a dialog does not take on the tip of its owner.
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (!p->toolTip().isEmpty())
            return p->toolTip();
    return QString();
}

// True ends the event here, so the widget's own handling puts up no second tip; without a text the
// event goes on as usual.
bool TipFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tipTextFor(w, help->pos());
    if (text.isEmpty())
        return false;
    ShowBubble(w, help->globalPos(), text);
    return true;
}

QString expandTabs(const QString& line)
{
    QString out;
    for (QChar c : line) {
        // Stops lie every 8 characters from the start of the line: after "ab" a tab adds 6 blanks,
        // at a stop a full 8.
        if (c == QLatin1Char('\t'))
            out += QString(8 - out.size() % 8, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

// Greedy word wrap; a single word wider than the width keeps a line of its own.
QStringList wrap(const QString& line, const QFontMetrics& fm, qint32 maxWidth)
{
    if (maxWidth == NoWrap || fm.horizontalAdvance(line) <= maxWidth)
        return {line};
    QStringList out;
    QString current;
    qsizetype i = 0;
    while (i < line.size()) {
        // The next word with the blanks before it.
        qsizetype j = i;
        while (j < line.size() && line[j] == QLatin1Char(' '))
            ++j;
        while (j < line.size() && line[j] != QLatin1Char(' '))
            ++j;
        const QString piece = line.mid(i, j - i);
        // With room for five characters of equal width, "aa bb cc" comes as "aa", " bb", " cc":
        // the second still fits, the third starts a new line as "cc". The isEmpty test keeps an
        // overlong first word from leaving an empty line above it.
        if (!current.isEmpty() && fm.horizontalAdvance(current + piece) > maxWidth) {
            out << current;
            current = piece.trimmed();
        } else {
            current += piece;
        }
        i = j;
    }
    out << current;
    return out;
}

}  // namespace

bool BubbleInstall()
{
    State& s = state();
    if (s.filter)
        return false;
    s.filter = new TipFilter(qApp);
    qApp->installEventFilter(s.filter);
    s.maxWidth = NoWrap;
    return true;
}

void BubbleRemove()
{
    State& s = state();
    if (s.filter) {
        qApp->removeEventFilter(s.filter);
        delete s.filter;
    }
    s.filter = nullptr;
}

void BubbleSetMaxWidth(qint32 width)
{
    state().maxWidth = width;
}

bool IsInstalled()
{
    return !state().filter.isNull();
}

qint32 MaxWidth()
{
    return state().maxWidth;
}

Layout LayoutBubble(const QString& text, const QFont& font, qint32 maxWidth)
{
    Layout layout;
    QString body = text;
    const QString marker = body.left(3).toLower();
    if (marker == QLatin1String("<c>")) {
        layout.align = Align::Centre;
        body = body.mid(3);
    } else if (marker == QLatin1String("<r>")) {
        layout.align = Align::Right;
        body = body.mid(3);
    }
    // Pairs go first, or each "\r\n" would become two breaks.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetrics fm(font);
    // Zero and negative widths mean no wrapping.
    const qint32 width = maxWidth > 0 ? maxWidth : NoWrap;
    int widest = 0;
    for (const QString& raw : body.split(QLatin1Char('\n'))) {
        for (const QString& line : wrap(expandTabs(raw), fm, width)) {
            layout.lines << line;
            widest = qMax(widest, fm.horizontalAdvance(line));
        }
    }
    layout.size = QSize(widest, fm.lineSpacing() * int(layout.lines.size()));
    return layout;
}

QString BubbleRichText(const Layout& layout)
{
    const char* align = layout.align == Align::Centre ? "center" : layout.align == Align::Right ? "right" : "left";
    QStringList escaped;
    for (const QString& line : layout.lines)
        escaped << line.toHtmlEscaped();
    // One arg call fills both places, so a "%1" inside the tip's text stays as it is. The pre
    // style keeps the runs of blanks that expandTabs made.
    return QStringLiteral("<p align=\"%1\" style=\"white-space:pre; margin:0\">%2</p>")
        .arg(QLatin1String(align), escaped.join(QStringLiteral("<br>")));
}

// On a screen 1920 wide from 0, a tip 300 wide at pointer 100 would start at -50 and moves to 0;
// at pointer 1900 it would end at 2050, so it starts at 1620.
int BubbleLeft(int pointerX, int width, const QRect& screen)
{
    int x = pointerX - width / 2;
    if (x < screen.left())
        x = screen.left();
    if (x + width > screen.left() + screen.width())
        x = screen.left() + screen.width() - width;
    return x;
}

void ShowBubble(QWidget* widget, const QPoint& globalPos, const QString& text)
{
    const Layout layout = LayoutBubble(text, QToolTip::font(), state().maxWidth);
    QToolTip::showText(globalPos, BubbleRichText(layout), widget);
    // Qt's tip label wraps rich text on a guess of its own: the lines are already
    // wrapped, so it takes their size, and it goes centred under the pointer.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // QTipLabel is private to Qt, so it is found by class name, once showText has made it
        // visible.
        auto* label = qobject_cast<QLabel*>(top);
        if (!label || !label->inherits("QTipLabel") || !label->isVisible())
            continue;
        // Wrapping goes off first, since sizeHint depends on it.
        label->setWordWrap(false);
        label->resize(label->sizeHint());
        QScreen* screen = QGuiApplication::screenAt(globalPos);
        if (!screen)
            screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        label->move(BubbleLeft(globalPos.x(), label->width(), area), label->y());
        break;
    }
}

}  // namespace BubbleTips
