// Multi-line tool tips: markers, wrapping, escaping, placement under the pointer,
// and the one installation shared by the screens that use them.
#include "BubbleTips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <climits>
#include <gtest/gtest.h>

using namespace BubbleTips;

TEST(BubbleTips, MarkersLinesAndTabs)
{
    // Layouts are measured in the font the tool tip uses, so the expected sizes below must come
    // from the same one.
    const QFont font = QToolTip::font();
    // INT_MAX sets no practical width limit, so only the line breaks in the text divide it. The
    // capital C here and the small r below show that case does not matter in a marker.
    Layout centred = LayoutBubble(QStringLiteral("<C>First line\nSecond line"), font, INT_MAX);
    EXPECT_EQ(centred.align, Align::Centre);
    EXPECT_EQ(centred.lines, (QStringList{"First line", "Second line"}));
    EXPECT_EQ(LayoutBubble(QStringLiteral("<r>x"), font, INT_MAX).align, Align::Right);

    // Any other three characters in angle brackets are text, shown whole.
    Layout other = LayoutBubble(QStringLiteral("<b>Bold?</b>"), font, INT_MAX);
    EXPECT_EQ(other.align, Align::Left);
    EXPECT_EQ(other.lines, (QStringList{"<b>Bold?</b>"}));

    // The tab after two characters becomes six spaces, which puts "c" at column 8 counted from 0.
    // "\r\n" makes one break, not two.
    EXPECT_EQ(LayoutBubble(QStringLiteral("ab\tc\r\nd"), font, INT_MAX).lines, (QStringList{"ab      c", "d"}));
    const QFontMetrics fm(font);
    // The size is the widest line by two line spacings, with no margin added.
    EXPECT_EQ(centred.size, QSize(fm.horizontalAdvance(QStringLiteral("Second line")), 2 * fm.lineSpacing()));
}

TEST(BubbleTips, WrapsAtWordsWithinTheMaximumWidth)
{
    const QFont font = QToolTip::font();
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("Max (Poodle) for a full groom with nails, ears and teeth; owner asks for a "
                                        "short summer clip and a blue bow, no perfume please");
    // Without a text wider than the limit, the checks below would prove nothing about wrapping.
    ASSERT_GT(fm.horizontalAdvance(text), 400);
    Layout l = LayoutBubble(text, font, 400);
    ASSERT_GT(l.lines.size(), 1);
    for (const QString& line : l.lines) {
        EXPECT_LE(fm.horizontalAdvance(line), 400) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QLatin1Char(' ')));
    }
    // Joining with single spaces gives the text back, so each break replaces exactly one space and
    // no word is cut or lost.
    EXPECT_EQ(l.lines.join(QLatin1Char(' ')), text);
    EXPECT_EQ(l.size.height(), int(l.lines.size()) * fm.lineSpacing());
    EXPECT_LE(l.size.width(), 400);
}

TEST(BubbleTips, TextFromTheDatabaseIsShownAsWritten)
{
    Layout l = LayoutBubble(QStringLiteral("<c>Smith & Sons <img src=x>\nNote: <b>VIP</b>"), QToolTip::font(), INT_MAX);
    const QString rich = BubbleRichText(l);
    // Qt decides by this test whether a tip is drawn as rich text; if it failed, the user would
    // see the tags and entities themselves.
    EXPECT_TRUE(Qt::mightBeRichText(rich));
    EXPECT_TRUE(rich.contains("Smith &amp; Sons &lt;img src=x&gt;<br>Note: &lt;b&gt;VIP&lt;/b&gt;"));
    EXPECT_TRUE(rich.contains("align=\"center\""));
    EXPECT_FALSE(rich.contains("<img"));
}

TEST(BubbleTips, CentredUnderThePointerAndKeptOnScreen)
{
    const QRect screen(0, 0, 1024, 768);
    // Centring gives 10 - 100 = -90, which is moved to the left edge.
    EXPECT_EQ(BubbleLeft(10, 200, screen), 0);
    // Centring gives 920 and a right end of 1120, past 1024, so the left becomes 1024 - 200.
    EXPECT_EQ(BubbleLeft(1020, 200, screen), 824);  // ends at the right edge
    EXPECT_EQ(BubbleLeft(500, 201, screen), 400);   // 201 halves to 100
    // The limit is the given screen's own left edge: 400 lies before a screen that starts at 1024.
    EXPECT_EQ(BubbleLeft(500, 200, QRect(1024, 0, 800, 600)), 1024);
}

TEST(BubbleTips, OneInstallationForEveryScreen)
{
    // The installation is shared state, so this needs earlier tests to have removed theirs, as
    // each test here does at its end.
    EXPECT_FALSE(IsInstalled());
    EXPECT_TRUE(BubbleInstall());
    EXPECT_EQ(MaxWidth(), INT_MAX);
    BubbleSetMaxWidth(400);
    // A second screen finds it installed; the width stays until it sets its own.
    EXPECT_FALSE(BubbleInstall());
    EXPECT_EQ(MaxWidth(), 400);
    BubbleRemove();
    EXPECT_FALSE(IsInstalled());
    // Removing leaves the width alone; it is the next real installation that sets it back to
    // INT_MAX.
    EXPECT_EQ(MaxWidth(), 400);
    BubbleRemove();  // in any state
    EXPECT_TRUE(BubbleInstall());
    EXPECT_EQ(MaxWidth(), INT_MAX);
    BubbleRemove();
}

TEST(BubbleTips, ShownThroughQtsToolTipWhileInstalled)
{
    QWidget window;
    window.resize(600, 400);
    auto* grid = new QWidget(&window);
    grid->setGeometry(0, 0, 600, 400);
    grid->setToolTip(QStringLiteral("<c>10:00 Max\nFull groom"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_TRUE(BubbleInstall());
    BubbleSetMaxWidth(400);
    const QPoint global = grid->mapToGlobal(QPoint(300, 100));
    QHelpEvent help(QEvent::ToolTip, QPoint(300, 100), global);
    // The event is sent directly, without waiting for the pointer to rest, and handled before
    // sendEvent returns, so the tip can be checked at once.
    QApplication::sendEvent(grid, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), BubbleRichText(LayoutBubble(grid->toolTip(), QToolTip::font(), 400)));

    QLabel* tip = nullptr;
    // Qt's tip window is a private class, so it is found by its class name and used through its
    // base QLabel.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = qobject_cast<QLabel*>(w);
    ASSERT_NE(tip, nullptr);
    const QRect area = QGuiApplication::screenAt(global)->geometry();
    // The position is worked out from the width of the tip as shown, which may differ from the
    // measured layout.
    EXPECT_EQ(tip->x(), BubbleLeft(global.x(), tip->width(), area));
    EXPECT_GE(tip->height(), 2 * QFontMetrics(tip->font()).lineSpacing());
    QToolTip::hideText();
    BubbleRemove();
}
