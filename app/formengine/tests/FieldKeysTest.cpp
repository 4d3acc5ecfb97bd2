// The keyboard through a screen: Tab across grids, memos and date boxes, a date
// typed after a click, and the focus colour once the focus has gone elsewhere.
#include "EngineTestSupport.h"

#include "DateClicks.h"
#include "NullableDateTimeEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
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
    void add(QWidget* w)
    {
        w->setParent(this);
        w->move(10, 10 + m_next);
        w->resize(260, w->sizeHint().height() + (qobject_cast<FlexGrid*>(w) ? 60 : 0));
        m_next += w->height() + 8;
    }
    bool showActive()
    {
        resize(300, m_next + 20);
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }

private:
    int m_next = 0;
};

// Presses key on whatever has the focus until `target` has it; the presses it
// took, or -1 past ten.
int pressesTo(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    for (int n = 1; n <= 10; ++n) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        if (QApplication::focusWidget() == target)
            return n;
    }
    return -1;
}

// Restores the default locale a test changed.
struct LocaleScope {
    explicit LocaleScope(const QLocale& l) : before(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(before); }
    QLocale before;
};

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
        for (int r = 1; r < rows; ++r)
            grid->SetTextMatrix(r, 0, QStringLiteral("Row %1").arg(r));
        row.add(before);
        row.add(grid);
        row.add(after);
        ASSERT_TRUE(row.showActive());
        before->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(pressesTo(after, Qt::Key_Tab), 2);
        EXPECT_EQ(pressesTo(before, Qt::Key_Backtab, Qt::ShiftModifier), 2);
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
        EXPECT_GE(forward, 1);
        EXPECT_LE(forward, 3);
        const int back = pressesTo(before, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_GE(back, 1);
        EXPECT_LE(back, 3);

        // Its parts are reached by the separator keys once inside.
        before->setFocus(Qt::OtherFocusReason);
        pressesTo(box->editor(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box->editor());
        QTest::keyClicks(box->editor(), time ? QStringLiteral("14:05") : QStringLiteral("03/07/2019"));
        if (time)
            EXPECT_EQ(box->value().time(), QTime(14, 5));
        else
            EXPECT_EQ(box->value().date(), QDate(2019, 7, 3));
    }
}

TEST(FieldKeys, ADateTypedWholeAfterAClickIsTheDateKept)
{
    // The click lands inside the first part and inside the last.
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QLocale(QLocale::German, QLocale::Switzerland)}) {
        for (const bool lastPart : {false, true}) {
            SCOPED_TRACE(l.name().toStdString() + (lastPart ? " last part" : " first part"));
            const LocaleScope locale(l);
            Row row;
            auto* before = new QLineEdit;
            auto* box = new NullableDateTimeEdit;
            row.add(before);
            row.add(box);
            ASSERT_TRUE(row.showActive());
            box->setDateTime(QDateTime(QDate(2020, 5, 16), QTime(0, 0)));
            before->setFocus(Qt::OtherFocusReason);
            auto* text = box->editor()->findChild<QLineEdit*>();
            ASSERT_TRUE(text);
            const QString shown = text->text();
            // Between two digits of the part clicked.
            ClickDateText(box, lastPart ? int(shown.size()) - 1 : 1);
            ASSERT_EQ(QApplication::focusWidget(), box->editor());
            if (lastPart) {
                // The year alone, as the locale writes it.
                const QString format = box->editor()->displayFormat();
                const QString year = format.contains(QLatin1String("yyyy")) ? QStringLiteral("2019") : QStringLiteral("19");
                QTest::keyClicks(box->editor(), year);
                EXPECT_EQ(box->value().date(), QDate(2019, 5, 16)) << shown.toStdString();
            } else {
                const QString typed = QDate(2019, 5, 3).toString(box->editor()->displayFormat());
                QTest::keyClicks(box->editor(), typed);
                EXPECT_EQ(box->value().date(), QDate(2019, 5, 3))
                    << shown.toStdString() << " typed " << typed.toStdString() << " shows "
                    << text->text().toStdString();
            }
        }
    }
}

TEST_F(EngineTest, TabLeavesAMemoAndTypesNoTab)
{
    ASSERT_NO_FATAL_FAILURE(ShowWiredFixture());
    FixtureScreen& s = *screen;
    QPlainTextEdit* memo = s.memData.value(s.Index(6));
    ASSERT_TRUE(memo);
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(memo, QStringLiteral("Nervous"));
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), memo);
    EXPECT_EQ(pressesTo(memo, Qt::Key_Backtab, Qt::ShiftModifier), 1);
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "Nervous");
    // Ctrl and Enter still breaks its line.
    memo->setFocus(Qt::OtherFocusReason);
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
    const QColor plain = memo->style()->standardPalette().color(QPalette::Base);
    const auto colour = [memo] { return memo->palette().color(QPalette::Base); };

    // A message box takes the focus from the memo; meanwhile the focus is put
    // elsewhere on the screen, or nowhere (it comes back to the memo).
    struct Case {
        const char* name;
        std::function<QWidget*(FixtureScreen&)> moveTo;
        bool keeps;
    };
    const Case cases[] = {
        {"box answered, focus back", [](FixtureScreen&) { return nullptr; }, true},
        {"box answered, focus to the grid", [](FixtureScreen& f) { return static_cast<QWidget*>(f.grid); }, false},
        {"box answered, focus to the list", [](FixtureScreen& f) { return static_cast<QWidget*>(f.list); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_NE(colour(), plain);
        {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvel"), QStringLiteral("Please select."),
                            QMessageBox::Ok);
            box.show();
            box.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            if (QWidget* w = c.moveTo(s))
                w->setFocus(Qt::OtherFocusReason);
        }
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget() == memo, c.keeps);
        EXPECT_EQ(colour() != plain, c.keeps);
    }
}
