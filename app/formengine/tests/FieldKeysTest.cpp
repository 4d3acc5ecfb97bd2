// The keyboard through a screen: Tab across grids, memos and date boxes, a date
// typed after a click, and the focus colour once the focus has gone elsewhere.
#include "EngineTestSupport.h"

#include "Clock.h"
#include "DateClicks.h"
#include "Regional.h"
#include "NullableDateTimeEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

using namespace enginetest;

namespace {

// A top-level window of the given controls in a column, shown and active.
class Row : public QWidget {
public:
    // The column takes ownership through setParent, so controls made with a bare new are deleted
    // with the Row. The order of the calls is also the Tab order. A control goes in before
    // showActive, because show() brings up only the children present at that moment. With a height
    // of 22 the first control sits at y 10, m_next becomes 30 and the second starts at y 40. A
    // grid gets 60 pixels more than its size hint.
    void add(QWidget* w)
    {
        w->setParent(this);
        w->move(10, 10 + m_next);
        w->resize(260, w->sizeHint().height() + (qobject_cast<FlexGrid*>(w) ? 60 : 0));
        m_next += w->height() + 8;
    }
    // Waits until the window system has really activated the window, since focus and key handling
    // depend on it. False means that it did not happen in time, so callers assert on the result.
    bool showActive()
    {
        resize(300, m_next + 20);
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

private:
    // Height used so far, gaps included; the next control goes 10 pixels below this offset.
    int m_next = 0;
};

// Presses key on whatever has the focus until `target` has it; the presses it
// took, or -1 past ten.
int pressesTo(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The focus widget is looked up again for each press, because the press before may have moved
    // it. The check comes after the press, so the result is at least 1 even when the target
    // already had the focus. The limit ends the loop when some control keeps the focus to itself.
    // Some widget must hold the focus when this is called.
    for (int n = 1; n <= 10; ++n) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        if (QApplication::focusWidget() == target)
            return n;
    }
    return -1;
}

// Restores the default locale a test changed.
struct LocaleScope {
    // The old default is read in the initialiser list, before the body replaces it. Tests declare
    // this ahead of their Row, so the controls are destroyed first and the default comes back
    // after them.
    explicit LocaleScope(const QLocale& l) : before(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(before); }
    QLocale before;
};

// Today is 16 December 2026 while it lives: two-digit years run from 1946 to 2045.
struct FixedToday {
    // The destructor ends the fixed time even when a failed ASSERT returns from the test early, so
    // later tests do not inherit it.
    FixedToday() { zx::Clock::SetFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0))); }
    ~FixedToday() { zx::Clock::Release(); }
};

// An invalid date gives an empty string, so two empty values compare equal. Comparing text also
// lets a failure print a readable date such as 2019-05-03.
std::string Iso(const QDate& date)
{
    return date.toString(Qt::ISODate).toStdString();
}

// A date as every date box and grid writes it: the year whole.
QString Written(const QDate& date)
{
    // Locale and format are fetched on each call, so the expected text follows whatever locale the
    // calling test has set up.
    const QLocale locale = zxcommon::regional::UserLocale();
    return locale.toString(date, zxcommon::regional::DateFormat(locale));
}

}  // namespace

TEST(FieldKeys, TabLeavesAGridWhateverItHolds)
{
    // The grid's rows, heading included: none, one and two data rows.
    for (const int rows : {1, 2, 3}) {
        SCOPED_TRACE(rows);
        Row row;
        auto* before = new QLineEdit;
        auto* grid = new FlexGrid;
        auto* after = new QLineEdit;
        grid->SetCols(2);
        grid->SetRows(rows);
        // Row 0 is the heading, so with one row this loop does nothing and the grid has no data at
        // all.
        for (int r = 1; r < rows; ++r)
            grid->SetTextMatrix(r, 0, QStringLiteral("Row %1").arg(r));
        row.add(before);
        row.add(grid);
        row.add(after);
        ASSERT_TRUE(row.showActive());
        before->setFocus(Qt::OtherFocusReason);
        // One press enters the grid and the second leaves it. A higher count would mean that Tab
        // stops inside the grid, and -1 that it does not get out.
        EXPECT_EQ(pressesTo(after, Qt::Key_Tab), 2);
        EXPECT_EQ(pressesTo(before, Qt::Key_Backtab, Qt::ShiftModifier), 2);
        // Only this size has two data rows, so Down has somewhere to go from row 1.
        if (rows == 3) {
            // The arrow keys still walk the rows.
            grid->setFocus(Qt::OtherFocusReason);
            grid->SetRow(1);
            QTest::keyClick(grid, Qt::Key_Down);
            EXPECT_EQ(grid->Row(), 2);
            EXPECT_EQ(QApplication::focusWidget(), grid);
        }
    }
}

TEST(FieldKeys, TabCrossesADateOrTimeBoxAsOneField)
{
    // Day comes before month here, so 03/07/2019 typed below means 3 July.
    const LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const bool time : {false, true}) {
        SCOPED_TRACE(time ? "time" : "date");
        Row row;
        auto* before = new QLineEdit;
        auto* box = new NullableDateTimeEdit;
        auto* after = new QLineEdit;
        box->setTimeMode(time);
        box->setDateTime(QDateTime(QDate(2020, 5, 16), QTime(9, 30)));
        row.add(before);
        row.add(box);
        row.add(after);
        ASSERT_TRUE(row.showActive());
        before->setFocus(Qt::OtherFocusReason);
        const int forward = pressesTo(after, Qt::Key_Tab);
        // A range, because the box may hold more than one Tab stop. The lower bound also catches
        // the -1 of pressesTo, which the upper bound alone would let through.
        EXPECT_GE(forward, 1);
        EXPECT_LE(forward, 3);
        const int back = pressesTo(before, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_GE(back, 1);
        EXPECT_LE(back, 3);

        // Its parts are reached by the separator keys once inside.
        before->setFocus(Qt::OtherFocusReason);
        // The count does not matter here; the assertion that follows checks that the editor was
        // reached.
        pressesTo(box->editor(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box->editor());
        // The typed separator moves on to the next part, so no Tab is needed between hours and
        // minutes or between day, month and year.
        QTest::keyClicks(box->editor(), time ? QStringLiteral("14:05") : QStringLiteral("03/07/2019"));
        if (time)
            EXPECT_EQ(box->value().time(), QTime(14, 5));
        else
            EXPECT_EQ(box->value().date(), QDate(2019, 7, 3));
    }
}

TEST(FieldKeys, ADateTypedWholeAfterAClickIsTheDateKept)
{
    // A click inside the first, the middle or the last part, then the whole
    // date as the locale writes it (its year whole or in two digits), or the
    // part clicked alone, which changes only that part.
    const FixedToday today;
    enum Typed { Whole, TwoDigitYear, PartAlone };
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QLocale(QLocale::German, QLocale::Switzerland)}) {
        for (const int part : {0, 1, 2}) {
            for (const Typed typing : {Whole, TwoDigitYear, PartAlone}) {
                SCOPED_TRACE(l.name().toStdString() + " part " + std::to_string(part) + " typing "
                             + std::to_string(typing));
                const LocaleScope locale(l);
                Row row;
                auto* before = new QLineEdit;
                auto* box = new NullableDateTimeEdit;
                row.add(before);
                row.add(box);
                ASSERT_TRUE(row.showActive());
                box->setDateTime(QDateTime(QDate(2020, 5, 16), QTime(0, 0)));
                // Puts the focus outside the box, so that it is the click that brings it in.
                before->setFocus(Qt::OtherFocusReason);
                QLineEdit* text = box->editor();
                // Kept from before the click and the typing, for the failure message only.
                const QString shown = text->text();
                ClickDatePart(box, part);
                ASSERT_EQ(QApplication::focusWidget(), box->editor());
                const QString format = box->editor()->displayFormat();
                QString typed;
                // Differs from the starting 16 May 2020 in day, month and year, so a part left
                // unchanged shows up. As 24 cannot be a month, swapped parts show up too.
                QDate date(2019, 12, 24);
                if (typing == Whole) {
                    typed = date.toString(format);
                } else if (typing == TwoDigitYear) {
                    // Works on a copy, since replace changes the string in place. With dd.MM.yyyy
                    // the keys become 24.12.19.
                    typed = date.toString(QString(format).replace(QLatin1String("yyyy"), QLatin1String("yy")));
                } else {
                    // The part's letter in the format: d, M or y.
                    QString letters;
                    // Reduces each run of a letter to one and drops the separators: dd.MM.yyyy
                    // gives dMy, so part 1 is M. The index below relies on the format having three
                    // such runs.
                    for (const QChar ch : format)
                        if (ch.isLetter() && (letters.isEmpty() || letters.back() != ch))
                            letters += ch;
                    switch (letters.at(part).unicode()) {
                    case 'd':
                        typed = QStringLiteral("24");
                        // The expected date keeps the two parts that were not typed: day 24 with
                        // May 2020 here, and likewise for month and year below.
                        date = QDate(2020, 5, 24);
                        break;
                    case 'M':
                        typed = QStringLiteral("12");
                        date = QDate(2020, 12, 16);
                        break;
                    default:
                        typed = QStringLiteral("2019");
                        date = QDate(2019, 5, 16);
                        break;
                    }
                }
                QTest::keyClicks(box->editor(), typed);
                // Read while the editor still has the focus, so the value has to be right without
                // leaving the box.
                EXPECT_EQ(Iso(box->value().date()), Iso(date))
                    << shown.toStdString() << " typed " << typed.toStdString() << " shows "
                    << text->text().toStdString();
                // Leaving the box must not reinterpret the text and change the value, so the same
                // date is expected again.
                QTest::keyClick(box->editor(), Qt::Key_Tab);
                EXPECT_EQ(Iso(box->value().date()), Iso(date)) << "shows " << text->text().toStdString();
            }
        }
    }
}

TEST(FieldKeys, ATimeTypedWholeAfterAClickIsTheTimeKept)
{
    // A click inside the hours or the minutes, then the whole time, or the
    // minutes alone.
    struct Case {
        int part;
        const char* typed;
        QTime time;
    };
    // The second case types the whole time from within the minutes, so 14 has to land in the
    // hours. The third types only 45 there, and the hour stays 9 from the starting 9:30.
    const Case cases[] = {{0, "14:05", {14, 5}}, {1, "14:05", {14, 5}}, {1, "45", {9, 45}}};
    for (const QLocale& l :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(l.name().toStdString() + " part " + std::to_string(c.part) + " typed " + c.typed);
            const LocaleScope locale(l);
            Row row;
            auto* box = new NullableDateTimeEdit;
            row.add(box);
            box->setTimeMode(true);
            box->setDateTime(QDateTime(QDate(2020, 5, 16), QTime(9, 30)));
            ASSERT_TRUE(row.showActive());
            const QString shown = box->editor()->text();
            ClickDatePart(box, c.part);
            QTest::keyClicks(box->editor(), QString::fromLatin1(c.typed));
            // Compared as text so that a failure prints both times.
            EXPECT_EQ(box->value().time().toString().toStdString(), c.time.toString().toStdString())
                << shown.toStdString();
        }
    }
}

TEST(FieldKeys, ADateTypedWithAFourOrTwoDigitYearIsThatDate)
{
    // The two-digit years in the table depend on this date.
    const FixedToday today;
    struct Case {
        const char* locale;
        const char* typed;
        QDate date;
    };
    // Years 46 and 45 are the two ends of the range, giving 1946 and 2045. The same keys 3/5/2019
    // mean 5 March in en_US but 3 May in en_AU, so the order of the parts must come from the
    // locale. Some entries leave out leading zeros.
    const Case cases[] = {
        {"en_US", "12/28/2027", {2027, 12, 28}}, {"en_US", "12/28/27", {2027, 12, 28}},
        {"en_US", "3/5/2019", {2019, 3, 5}},     {"en_US", "3/5/46", {1946, 3, 5}},
        {"en_US", "3/5/45", {2045, 3, 5}},       {"en_AU", "28/12/2027", {2027, 12, 28}},
        {"en_AU", "28/12/27", {2027, 12, 28}},   {"en_AU", "3/5/2019", {2019, 5, 3}},
        {"en_IN", "28/12/2027", {2027, 12, 28}}, {"en_IN", "03/05/19", {2019, 5, 3}},
        {"es_ES", "28/12/2027", {2027, 12, 28}}, {"es_ES", "3/5/19", {2019, 5, 3}},
        {"de_DE", "28.12.2027", {2027, 12, 28}}, {"de_DE", "24.12.20", {2020, 12, 24}},
        {"de_CH", "28.12.2027", {2027, 12, 28}}, {"de_CH", "03.05.19", {2019, 5, 3}},
        {"en_GB", "03/05/19", {2019, 5, 3}},     {"en_GB", "28/12/2027", {2027, 12, 28}},
        {"sv_SE", "2027-12-28", {2027, 12, 28}}, {"sv_SE", "19-05-03", {2019, 5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        Row row;
        auto* before = new QLineEdit;
        auto* box = new NullableDateTimeEdit;
        row.add(before);
        row.add(box);
        box->setDateTime(QDateTime(QDate(2020, 5, 16), QTime(0, 0)));
        ASSERT_TRUE(row.showActive());
        const QLineEdit* text = box->editor();
        // The year shows whole.
        EXPECT_EQ(text->text().toStdString(), Written(QDate(2020, 5, 16)).toStdString());
        before->setFocus(Qt::OtherFocusReason);
        // Enters by Tab, not by a click, and a result of -1 stops the test before keys go to the
        // wrong place.
        ASSERT_GE(pressesTo(box->editor(), Qt::Key_Tab), 1);
        QTest::keyClicks(box->editor(), QString::fromLatin1(c.typed));
        // The value from the last key on, as a save from the toolbar reads it,
        // and once the box is left.
        EXPECT_EQ(Iso(box->value().date()), Iso(c.date)) << text->text().toStdString();
        QTest::keyClick(box->editor(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), box->editor());
        EXPECT_EQ(Iso(box->value().date()), Iso(c.date));
        // A year typed in two digits must be shown in full after leaving: 3/5/46 ends as 1946.
        EXPECT_EQ(text->text().toStdString(), Written(c.date).toStdString());
    }
}

TEST(FieldKeys, ADateTypedIntoAnEmptyBoxTicksItAndIsItsValue)
{
    const LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The date the empty box displays while it has no value.
    const QDate greyed(2026, 12, 16);
    struct Case {
        const char* name;
        std::function<void(QWidget*)> keys;
        QDate date;  // invalid: the box stays empty
    };
    // Typing the very date already displayed leaves the text looking the same, yet it has to count
    // as an entry. The space is the opposite case: a key that gives no date must leave the box
    // empty.
    const Case cases[] = {
        {"a date", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("03/05/2019")); }, {2019, 5, 3}},
        {"the date shown", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("16/12/2026")); }, greyed},
        {"a short date, then Tab",
         [](QWidget* w) {
             QTest::keyClicks(w, QStringLiteral("3/12/26"));
             QTest::keyClick(w, Qt::Key_Tab);
         },
         {2026, 12, 3}},
        {"a space", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        auto* before = new QLineEdit;
        auto* box = new NullableDateTimeEdit;
        row.add(before);
        row.add(box);
        box->setNullShowing(QDateTime(greyed, QTime(0, 0)));
        int changes = 0;
        // Connected after the box is set up, so only what the keys cause is counted.
        QObject::connect(box, &NullableDateTimeEdit::userChanged, [&changes] { ++changes; });
        ASSERT_TRUE(row.showActive());
        // Tab from the field before passes the tick box.
        before->setFocus(Qt::OtherFocusReason);
        ASSERT_GE(pressesTo(box->editor(), Qt::Key_Tab), 1);
        // Reaching the editor must not tick the box by itself.
        ASSERT_TRUE(box->isNull());
        c.keys(box->editor());
        EXPECT_EQ(box->isNull(), !c.date.isValid());
        EXPECT_EQ(box->checkBox()->isChecked(), c.date.isValid());
        // For the space both sides are empty strings, so this also checks that an empty box
        // returns an invalid date.
        EXPECT_EQ(Iso(box->value().date()), Iso(c.date));
        // Checks only whether the signal came, since one entry takes several keys and may raise it
        // more than once.
        EXPECT_EQ(changes > 0, c.date.isValid());
        // The box shows it as a value, not greyed.
        EXPECT_EQ(box->editor()->styleSheet().isEmpty(), c.date.isValid());
    }
}

TEST_F(EngineTest, TabLeavesAMemoAndTypesNoTab)
{
    // A fatal failure inside the helper returns only from the helper; this wrapper stops the test
    // too, before the screen is used.
    ASSERT_NO_FATAL_FAILURE(ShowWiredFixture());
    FixtureScreen& s = *screen;
    QPlainTextEdit* memo = s.memData.value(s.Index(6));
    ASSERT_TRUE(memo);
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QStringLiteral("Nervous"));
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), memo);
    // A single press back shows that Tab went to the direct neighbour. Shift and Tab must then
    // leave the memo as well, and the text is checked after both directions.
    EXPECT_EQ(pressesTo(memo, Qt::Key_Backtab, Qt::ShiftModifier), 1);
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "Nervous");
    // Ctrl and Enter still breaks its line.
    memo->setFocus(Qt::OtherFocusReason);
    // Puts the cursor at the end, so the break follows the word and does not split it.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), "Nervous\n");
}

TEST_F(EngineTest, OnlyTheFocusedFieldShowsTheFocusColour)
{
    ASSERT_NO_FATAL_FAILURE(ShowWiredFixture());
    FixtureScreen& s = *screen;
    QPlainTextEdit* memo = s.memData.value(s.Index(6));
    ASSERT_TRUE(memo);
    // Taken from the style and not from the memo, whose own palette may already carry the focus
    // colour.
    const QColor plain = memo->style()->standardPalette().color(QPalette::Base);
    // Reads the palette anew at each call, so the same expression serves before and after the
    // focus moves.
    const auto colour = [memo] { return memo->palette().color(QPalette::Base); };

    // A message box takes the focus from the memo; meanwhile the focus is put
    // elsewhere on the screen, or nowhere (it comes back to the memo).
    struct Case {
        const char* name;
        // Returns the widget to focus while the message box is up, or null to leave the focus
        // alone.
        std::function<QWidget*(FixtureScreen&)> moveTo;
        bool keeps;
    };
    const Case cases[] = {
        {"box answered, focus back", [](FixtureScreen&) { return nullptr; }, true},
        {"box answered, focus to the grid", [](FixtureScreen& f) { return static_cast<QWidget*>(f.grid); }, false},
        {"box answered, focus to the list", [](FixtureScreen& f) { return static_cast<QWidget*>(f.list); }, false},
    };
    // The cases share one screen, so each begins by giving the memo the focus again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // Without this check the cases that expect the plain colour would pass even if the memo
        // had not been coloured at all.
        ASSERT_NE(colour(), plain);
        {
            // The block destroys the message box before the screen is activated again.
            QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvel"), QStringLiteral("Please select."),
                            QMessageBox::Ok);
            // Shown without exec(), which would block in its own event loop and keep the test from
            // moving the focus.
            box.show();
            box.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            // The screen is not the active window now, so this only notes which widget gets the
            // focus when the screen becomes active again.
            if (QWidget* w = c.moveTo(s))
                w->setFocus(Qt::OtherFocusReason);
        }
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        // Lets pending events run before focus and colour are read.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget() == memo, c.keeps);
        // The colour must agree with the focus both ways: kept when the memo gets it back, gone
        // when the grid or the list has it.
        EXPECT_EQ(colour() != plain, c.keeps);
    }
}
