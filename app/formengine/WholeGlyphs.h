#pragma once
// Rows and lines that show whole glyphs. The ink of the marks above capitals
// ("Å", "Ć", "É") and of the letters below the line reaches past the font's
// ascent and descent in some fonts (Lato, the Japanese fonts): a row or a
// line that starts or ends at the font's height clips them.
#include <QFont>

class QAbstractItemView;

namespace wholeglyphs {

// How many pixels that ink reaches above the font's ascent and below its
// descent; none where the font keeps it within.
struct Overhang {
    int above = 0;
    int below = 0;
};
Overhang InkPastFont(const QFont& font);

// Makes each row of the list tall enough for that ink, the text centred in
// it; the rows are drawn as the list's own delegate draws them.
void ShowRowsWhole(QAbstractItemView* list);

}  // namespace wholeglyphs
