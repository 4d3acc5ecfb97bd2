#pragma once
// Tool tips of several lines for the calendar and the alerts screen. While
// installed, every tool tip of the program is shown through Qt's own tooltip as
// lines wrapped at word boundaries to a maximum width, centred horizontally under
// the mouse pointer and kept inside the screen. A text may start with "<c>"
// (lines centred) or "<r>" (lines right-aligned), in any letter case; the marker
// is not shown. Line breaks start new lines, tabs are expanded. The text is shown
// as it is written: it is escaped before Qt lays it out, so a name or note from
// the database can never turn into markup.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace BubbleTips {

// Takes the program's tool tips over; False when they already are (the maximum
// width stays then). After it the maximum width is 2147483647 (no wrapping).
bool BubbleInstall();
// Gives the tool tips back. The maximum width stays.
void BubbleRemove();
void BubbleSetMaxWidth(qint32 width);
bool IsInstalled();
qint32 MaxWidth();

// The pieces, for the screens' own use and for tests.
enum class Align { Left, Centre, Right };
struct Layout {
    Align align = Align::Left;
    QStringList lines;  // wrapped, tabs expanded
    QSize size;         // of the text, in pixels
};
// Reads the marker, expands tabs and wraps at maxWidth with font's metrics.
Layout LayoutBubble(const QString& text, const QFont& font, qint32 maxWidth);
// The layout as Qt rich text, every line escaped.
QString BubbleRichText(const Layout& layout);
// Left edge of a tip width wide centred under pointerX, kept inside screen.
int BubbleLeft(int pointerX, int width, const QRect& screen);
// Shows text for widget at the pointer position as the installed tool tips do.
void ShowBubble(QWidget* widget, const QPoint& globalPos, const QString& text);

}  // namespace BubbleTips
