#pragma once
// Clicks into a date box as the user's pointer does.
#include "NullableDateTimeEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace enginetest {

// A real click on a date box's text just after its character `pos`: inside a
// part, where the user's pointer lands between two digits.
inline void ClickDateText(NullableDateTimeEdit* box, int pos)
{
    QLineEdit* text = box->editor();
    const int x = 2 + text->textMargins().left() + QFontMetrics(text->font()).horizontalAdvance(text->text().left(pos)) + 1;
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
}

// A real click inside part `part` (0 the first) of a date box's text: between
// its first two characters, or just after the one of a part of one.
inline void ClickDatePart(NullableDateTimeEdit* box, int part)
{
    const QString shown = box->editor()->text();
    for (int i = 0, n = 0; i < shown.size(); ++i) {
        if (shown.at(i).isLetterOrNumber() && (i == 0 || !shown.at(i - 1).isLetterOrNumber()) && n++ == part) {
            ClickDateText(box, i + 1);
            return;
        }
    }
    ADD_FAILURE() << "no part " << part << " in " << shown.toStdString();
}

}  // namespace enginetest
