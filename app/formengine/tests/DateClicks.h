#pragma once
// Clicks into a date box as the user's pointer does.
#include "NullableDateTimeEdit.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace enginetest {

// A real click on a date box's text just after its character `pos`: inside a
// part, where the user's pointer lands between two digits.
inline void ClickDateText(NullableDateTimeEdit* box, int pos)
{
    QLineEdit* text = box->editor()->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const int x = 2 + text->textMargins().left() + QFontMetrics(text->font()).horizontalAdvance(text->text().left(pos)) + 1;
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
}

}  // namespace enginetest
