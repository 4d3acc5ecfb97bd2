#pragma once
// Clicks into a date box as the user's pointer does, and keys typed into
// whatever has the focus, as a keyboard sends them.
#include "NullableDateTimeEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace enginetest {

// The box's text, found as the user sees it: the line of text inside it.
inline QLineEdit* DateText(const QWidget* box)
{
    return box->findChild<QLineEdit*>();
}

// The text the box shows.
inline QString DateShown(const QWidget* box)
{
    const QLineEdit* text = DateText(box);
    return text ? text->text() : QString();
}

// Whether the focus is in the box's text (not its tick box or button).
inline bool FocusInDate(const QWidget* box)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus)) && !qobject_cast<const QAbstractButton*>(focus);
}

// Whether the box's whole text is selected, so that a date typed replaces it.
inline bool WholeDateSelected(const QWidget* box)
{
    const QLineEdit* text = DateText(box);
    return text && !text->text().isEmpty() && text->selectedText() == text->text();
}

// A text that is no date, refused as the box refuses it: one message naming
// the text, the focus back in the box and the text kept, selected whole.
inline void ExpectRefusedDate(const QStringList& messages, const QWidget* box, const QString& typed)
{
    EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(!messages.isEmpty() && messages.first().startsWith(QStringLiteral("'%1' is not a date.").arg(typed)))
        << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(FocusInDate(box));
    EXPECT_EQ(DateShown(box), typed);
    EXPECT_TRUE(WholeDateSelected(box)) << DateText(box)->selectedText().toStdString();
}

// Text typed as the user types it: into the widget that has the focus.
inline void TypeOnFocus(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
    QApplication::processEvents();
}

// Shift+Tab as a keyboard sends it: Shift down, Backtab, Shift up to whichever
// widget then has the focus.
inline void ShiftTabOnFocus()
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyPress(focus, Qt::Key_Shift);
    QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyRelease(focus, Qt::Key_Shift);
    QApplication::processEvents();
}

// The first tab stop after the box, outside it.
inline QWidget* TabStopAfter(QWidget* box)
{
    QWidget* next = box;
    do
        next = next->nextInFocusChain();
    while (next != box && (box->isAncestorOf(next) ||
                           !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))));
    return next;
}

// A real click on a date box's text just after its character `pos`: inside a
// part, where the user's pointer lands between two digits.
inline void ClickDateText(NullableDateTimeEdit* box, int pos)
{
    QLineEdit* text = DateText(box);
    ASSERT_NE(text, nullptr);
    const int x = 2 + text->textMargins().left() + QFontMetrics(text->font()).horizontalAdvance(text->text().left(pos)) + 1;
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
}

// A real click inside part `part` (0 the first) of a date box's text: between
// its first two characters, or just after the one of a part of one.
inline void ClickDatePart(NullableDateTimeEdit* box, int part)
{
    const QString shown = DateShown(box);
    for (int i = 0, n = 0; i < shown.size(); ++i) {
        if (shown.at(i).isLetterOrNumber() && (i == 0 || !shown.at(i - 1).isLetterOrNumber()) && n++ == part) {
            ClickDateText(box, i + 1);
            return;
        }
    }
    ADD_FAILURE() << "no part " << part << " in " << shown.toStdString();
}

}  // namespace enginetest
