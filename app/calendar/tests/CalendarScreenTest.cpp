// The calendar screen on a seeded database: how it opens from the user's
// options, what it paints against what was drawn, the selection rules, the
// keys and clicks, the bold days, the layout numbers and what it stores when it
// closes.
#include "CalendarScreenTestSupport.h"

#include "AppsCommon.h"
#include "Common.h"
#include "Database.h"
#include "DefsSql.h"
#include "EngineTestSupport.h"
#include "QuorvelStrings.h"
#include "EngineServices.h"
#include "File.h"
#include "FlexGrid.h"
#include "Twips.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "Session.h"
#include "basFormSetup.h"
#include "frmCalendar.h"
#include "KeysInMainWindow.h"

#include <QAction>
#include <memory>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProxyStyle>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextCharFormat>
#include <QScrollBar>
#include <QTextLayout>
#include <QFontDatabase>
#include <QTableView>
#include <QKeySequence>
#include <QTest>

#include <cmath>

using namespace caltest;

namespace {

// The height of a text laid out in a cell of the grid the given width wide,
// as the cells lay it out.
qreal LaidOutHeight(const FlexGrid* grid, QString text, int width)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, grid->font());
    QTextOption option;
    option.setWrapMode(grid->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width - 2 * margin);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // The whole lines fit below the room for the marks above capitals.
    const QRect cell(0, 0, width, 1 << 16);
    return y + cell.height() - grid->LinesRoom(cell, grid->font());
}

// The screen with its actions recorded instead of carried out.
class RecordingCalendar : public frmCalendar {
public:
    QStringList done;
    bool NewAppointment() override
    {
        done << QStringLiteral("New");
        return true;
    }
    bool EditAppointment(bool b) override
    {
        done << (b ? QStringLiteral("Edit") : QStringLiteral("EditInCP"));
        return true;
    }
    bool DeleteAppointment() override
    {
        done << QStringLiteral("Delete");
        return true;
    }
};

const char* const ItemNames[] = {"New",       "Edit",      "Delete",    "Complete",    "Cancelled", "DidntShow",
                                 "ViewPet",   "ViewCP",    "Unavailable", "Available", "Holiday",   "WorkingDay"};

QStringList Visible(const frmCalendar::PopupItems& i)
{
    const bool on[] = {i.New,     i.Edit,   i.Delete,      i.Complete,  i.Cancelled, i.DidntShow,
                       i.ViewPet, i.ViewCP, i.Unavailable, i.Available, i.Holiday,   i.WorkingDay};
    QStringList out;
    for (size_t k = 0; k < std::size(on); ++k)
        if (on[k])
            out << QLatin1String(ItemNames[k]);
    return out;
}

class CalendarScreen : public CalendarScreenTest<RecordingCalendar> {
protected:
    // No text of the open screen is cut, and no two controls of a panel overlap.
    void everyTextFits();
};

// How the screen opens from the stored view and display, and what it stores at close.
TEST_F(CalendarScreen, OpensAsTheUserLeftItAndStoresItAtClose)
{
    struct Case {
        const char* name;
        int view, display;
        std::array<bool, 7> workDays;
        bool groomers;
        int cols, rows, shownView, shownDisplay, messages;
        const char* column1;
    };
    const std::array<bool, 7> monSat{true, true, true, true, true, true, false};
    const Case cases[] = {
        {"view 0 is the day view", 0, 2, monSat, true, 4, 17, 1, 2, 0, "Unassigned Groomer"},
        {"day view without groomers", 1, 2, monSat, false, 2, 17, 1, 2, 0, ""},
        {"day's notes outside the month", 2, 3, monSat, true, 8, 17, 2, 2, 1, nullptr},
        {"month with the day's notes", 4, 3, monSat, true, 8, 7, 4, 3, 0, "Monday"},
        {"working days Monday to Friday", 3, 2, {true, true, true, true, true, false, false}, true, 6, 17, 3, 2, 0,
         nullptr},
        {"no working day", 3, 2, {}, true, 2, 17, 3, 2, 0, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        basMain::SessionState& s = basMain::Session();
        s.optCalendarView = c.view;
        s.optCalendarDisplay = c.display;
        for (int i = 0; i < 7; ++i)
            s.sopWorkDays[i] = c.workDays[size_t(i)];
        exec(QStringLiteral("UPDATE Employee SET empIsGroomer = ? WHERE empName IN ('Al', 'Bea', 'Cy')"),
             {c.groomers ? -1 : 0});
        prompter->asked.clear();
        open();
        EXPECT_EQ(screen->Drawing.CurrentView, c.shownView);
        EXPECT_EQ(screen->Drawing.CurrentDisplay, c.shownDisplay);
        EXPECT_EQ(screen->grdAppt->Cols(), c.cols);
        EXPECT_EQ(screen->grdAppt->Rows(), c.rows);
        if (c.column1) {
            EXPECT_EQ(screen->grdAppt->TextMatrix(0, 1), QString::fromLatin1(c.column1));
        }
        EXPECT_EQ(messages().size(), c.messages) << messages().join('\n').toStdString();
        if (c.messages) {
            EXPECT_EQ(messages().first(), quorvel::Message(5114));
        }
        const bool month = c.shownView == ViewMonth;
        EXPECT_EQ(screen->cboTimeslots->isEnabled(), !month);
        EXPECT_EQ(screen->lstOutsideHours->isHidden(), month);
        if (month) {
            EXPECT_EQ(screen->grdAppt->TextMatrix(0, 7), QStringLiteral("Sunday"));
        }
        screen->close();
        EXPECT_EQ(stored("optCalendarView").toInt(), c.shownView);
        EXPECT_EQ(stored("optCalendarDisplay").toInt(), c.shownDisplay);
        EXPECT_EQ(basMain::Session().optCalendarView, c.shownView);
    }
}

// Switching from the month with the day's notes to a week refuses the notes first.
TEST_F(CalendarScreen, DayNotesAreRefusedBeforeAWeekIsDrawn)
{
    basMain::Session().optCalendarView = ViewMonth;
    basMain::Session().optCalendarDisplay = DisplayDayNotes;
    open();
    EXPECT_TRUE(messages().isEmpty());
    view(ViewWeek);
    EXPECT_EQ(messages(), QStringList(quorvel::Message(5114)));
    EXPECT_EQ(screen->Drawing.CurrentDisplay, DisplayCustomerPet);
    EXPECT_EQ(screen->Content().View, ViewWeek);
    EXPECT_EQ(screen->cboDisplay->currentData().toInt(), DisplayCustomerPet);
}

// Every view paints exactly what was drawn: texts, colours, bold and merged blocks.
TEST_F(CalendarScreen, PaintedCellsEqualTheDrawnOnes)
{
    exec(QStringLiteral("UPDATE Pet SET petGroomAlert = -1"));
    open();
    for (int v : {ViewDay, ViewWeek, ViewWorkWeek, ViewMonth}) {
        SCOPED_TRACE(v);
        view(v);
        const CalendarGrid& g = screen->Content();
        const FlexGrid* grid = screen->grdAppt;
        const FlexGridModel* m = grid->gridModel();
        ASSERT_EQ(grid->Rows(), g.Rows);
        ASSERT_EQ(grid->Cols(), g.Cols);
        int coloured = 0;
        for (int r = 0; r < g.Rows; ++r)
            for (int c = 0; c < g.Cols; ++c) {
                SCOPED_TRACE(testing::Message() << r << "," << c);
                const GridCellView& cell = g.cell(r, c);
                EXPECT_EQ(grid->TextMatrix(r, c), cell.Text);
                if (r == 0 || c == 0)
                    continue;
                EXPECT_EQ(m->backColour(r, c), frmCalendar::PaintedColour(cell.BackColour));
                EXPECT_EQ(m->foreColour(r, c), frmCalendar::PaintedColour(cell.ForeColour));
                EXPECT_EQ(m->bold(r, c), cell.Bold);
                coloured += m->backColour(r, c).isValid() ? 1 : 0;
            }
        EXPECT_GT(coloured, 0);
        std::vector<FlexGrid::MergedCell> drawn;
        for (const MergedBlock& b : g.mergedBlocks())
            drawn.push_back({b.Col, b.FirstRow, b.LastRow});
        EXPECT_EQ(grid->MergedCells(), drawn);
        if (v == ViewDay) {
            // The booked appointment covers two slot rows as one cell, red and bold.
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(grid->rowSpan(0, 3), 2);
            EXPECT_EQ(m->foreColour(1, 3), QColor(255, 0, 0));
        }
        EXPECT_EQ(screen->lstOutsideHours->count(), g.OutsideHoursLines.size());
        EXPECT_EQ(screen->Caption(), g.Caption);
    }
    // The status bar said what it was doing and then Ready.
    ASSERT_GE(status.size(), 2);
    EXPECT_EQ(status.last(), QStringLiteral("Ready."));
    EXPECT_TRUE(status.contains(QStringLiteral("Retrieving record details...")));
}

// The decision and holiday tables, cell by cell and line by line.
TEST_F(CalendarScreen, SelectionOffersWhatTheCellAllows)
{
    struct Case {
        const char* name;
        int view;
        QDate date;
        int row, col;  // row 0: the outside-hours line `col`
        QStringList visible;
        bool unavailableButton;
        const char* unavailableCaption;
        const char* holidayCaption;  // nullptr: not checked
        bool holidayButton;
    };
    const QDate today(2024, 3, 15), past(2024, 3, 14), monday(2024, 3, 18);
    const QStringList apptItems{"Edit", "ViewPet", "ViewCP"};
    const Case cases[] = {
        {"empty slot today", ViewDay, today, 5, 1, {"New", "Unavailable", "Holiday"}, true, "Time &Unavailable",
         "Day is &Holiday", true},
        {"booked today", ViewDay, today, 1, 3,
         {"New", "Edit", "Delete", "Complete", "Cancelled", "DidntShow", "ViewPet", "ViewCP", "Holiday"}, false,
         "Time &Unavailable", nullptr, true},
        {"unavailable time", ViewDay, today, 9, 2, {"Available", "Holiday"}, true, "Time &Available", nullptr, true},
        {"empty slot of a past day", ViewDay, past, 5, 1, {}, false, "Time &Unavailable", nullptr, false},
        {"completed", ViewDay, past, 5, 3, apptItems, false, "Time &Unavailable", nullptr, false},
        {"no-show in the week", ViewWeek, monday, 3, 1,
         {"New", "Edit", "Complete", "Cancelled", "ViewPet", "ViewCP", "Holiday"}, false, "Time &Unavailable",
         "Day is &Holiday", true},
        {"no-show in the list", ViewWeek, monday, 0, 0, apptItems, false, nullptr, nullptr, false},
        {"unavailable in the week", ViewWeek, today, 9, 5, {"New", "Available", "Holiday"}, true, "Time &Available",
         nullptr, true},
        {"future holiday in the month", ViewMonth, QDate(2024, 3, 20), 0, 0, {"New", "WorkingDay"}, false, nullptr,
         "Day is &Working", true},
        {"future Sunday in the month", ViewMonth, QDate(2024, 3, 17), 0, 0, {"New"}, false, nullptr, nullptr, false},
        {"past day in the month", ViewMonth, past, 0, 0, apptItems, false, nullptr, nullptr, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view(c.view);
        click(c.date);
        if (c.view == ViewMonth) {
            // The drawing selected the cell of the date.
        } else if (c.row == 0) {
            ASSERT_GT(screen->lstOutsideHours->count(), c.col);
            screen->lstOutsideHours->setCurrentRow(c.col);
            screen->lstOutsideHours_Click();
        } else {
            select(c.row, c.col);
        }
        EXPECT_EQ(Visible(screen->Items), c.visible);
        EXPECT_EQ(screen->ToolbarButton(QStringLiteral("New"))->isEnabled(), c.visible.contains("New"));
        EXPECT_EQ(screen->ToolbarButton(QStringLiteral("View"))->isEnabled(), c.visible.contains("Edit"));
        EXPECT_EQ(screen->ToolbarButton(QStringLiteral("Delete"))->isEnabled(), c.visible.contains("Delete"));
        EXPECT_EQ(screen->cmdComplete->isEnabled(), c.visible.contains("Complete"));
        EXPECT_EQ(screen->cmdDidntShow->isEnabled(), c.visible.contains("DidntShow"));
        EXPECT_EQ(screen->cmdViewCP->isEnabled(), c.visible.contains("ViewCP"));
        EXPECT_EQ(screen->cmdUnavailable->isEnabled(), c.unavailableButton);
        if (c.unavailableCaption) {
            EXPECT_EQ(screen->cmdUnavailable->text(), QString::fromLatin1(c.unavailableCaption));
        }
        if (c.holidayCaption) {
            EXPECT_EQ(screen->cmdHoliday->text(), QString::fromLatin1(c.holidayCaption));
        }
        EXPECT_EQ(screen->cmdHoliday->isEnabled(), c.holidayButton);
        // The main window's items follow.
        EXPECT_EQ(menus.value("mnuCalRightNew")->isVisible(), c.visible.contains("New"));
        EXPECT_EQ(menus.value("mnuCalRightBar4")->isVisible(),
                  c.visible.contains("Unavailable") || c.visible.contains("Available") || c.visible.contains("Holiday")
                      || c.visible.contains("WorkingDay"));
    }
    // The holiday's notes show with its cell.
    EXPECT_EQ(screen->txtDayNotes->toPlainText(), QString());
    click(QDate(2024, 3, 20));
    EXPECT_EQ(screen->txtDayNotes->toPlainText(), QStringLiteral("Closed"));
}

// A busy day of the month: the cell keeps every appointment in its text and its
// tooltip, and is painted exactly as the style paints the lines it shows,
// though only the lines a cell can show are laid out (its first line a little
// lower, for the marks above capitals).
TEST_F(CalendarScreen, ABusyMonthDayPaintsWhatShowsAndKeepsItsWholeText)
{
    const QDate busy(2024, 3, 12);
    for (int i = 0; i < 60; ++i)
        appt(busy, QTime(8, 0).addSecs(i * 600), 10, i % 2 ? bea : al);
    open();
    screen->resize(1100, 800);
    screen->show();
    view(ViewMonth);
    click(busy);
    const CalendarGrid& g = screen->Content();
    int row = 0, col = 0;
    for (int r = 1; r < g.Rows; ++r)
        for (int c = 1; c < g.Cols; ++c)
            if (g.DayEntries[size_t(g.dayIndex(r, c))].DayDate == busy)
                row = r, col = c;
    ASSERT_GT(row, 0);
    FlexGrid* grid = screen->grdAppt;
    const QString text = grid->TextMatrix(row, col);
    EXPECT_EQ(text, g.cell(row, col).Text);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 60);  // the day's number, then a line per appointment
    select(row, col);
    const QString whole = g.gridCell(row, col).Text;
    EXPECT_EQ(whole.count(QLatin1Char('\n')), 59);
    EXPECT_EQ(grid->toolTip(), whole.left(252) + QStringLiteral("..."));

    // What is laid out: a few lines of the sixty-one.
    const int height = grid->rowHeight(row - 1);
    const qreal lineHeight = QFontMetricsF(grid->font()).height();
    const QString shown = FlexGrid::LinesThatShow(text, height, lineHeight);
    EXPECT_TRUE(text.startsWith(shown));
    EXPECT_LT(shown.count(QLatin1Char('\n')), 10);
    EXPECT_GE(shown.count(QLatin1Char('\n')) + 1, int(height / lineHeight));

    // The busy cell is drawn by the grid itself: the style draws its panel, and
    // is handed a few of its lines at most, never the whole text.
    struct Recorder : QProxyStyle {
        QHash<QPair<int, int>, qsizetype> lines;
        QSet<QPair<int, int>> panels;
        void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
        {
            if (e == CE_ItemViewItem)
                if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(o))
                    const_cast<Recorder*>(this)->lines[{v->index.row() + 1, v->index.column()}] =
                        v->text.count(QChar::LineSeparator) + v->text.count(QLatin1Char('\n')) + 1;
            QProxyStyle::drawControl(e, o, p, w);
        }
        void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
        {
            if (e == PE_PanelItemViewItem)
                if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(o))
                    const_cast<Recorder*>(this)->panels.insert({v->index.row() + 1, v->index.column()});
            QProxyStyle::drawPrimitive(e, o, p, w);
        }
    };
    auto* recorder = new Recorder;
    grid->setStyle(recorder);
    grid->viewport()->grab();
    EXPECT_TRUE(recorder->panels.contains({row, col}));
    EXPECT_LE(recorder->lines.value({row, col}, 0), int(height / lineHeight) + 2);
    grid->setStyle(nullptr);
    delete recorder;

    // The grid painted as a plain delegate paints the texts its cells show.
    const QImage ours = grid->viewport()->grab().toImage();
    for (int r = 1; r < g.Rows; ++r)
        for (int c = 1; c < g.Cols; ++c)
            grid->SetTextMatrix(r, c, grid->ShownText(r, c).replace(QChar::LineSeparator, QLatin1Char('\n')));
    // The style's own drawing, a text standing where the grid's cells keep it
    // (lower by what the marks above capitals reach past the font, clear of
    // the focus frame's place as far as its lines leave room).
    struct Plain : QStyledItemDelegate {
        void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            QStyleOptionViewItem o = option;
            initStyleOption(&o, index);
            const QStyle* style = option.widget->style();
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, option.widget);
            o.rect = static_cast<const FlexGrid*>(option.widget)
                         ->LinesArea(o.rect, o.font, o.text, o.features & QStyleOptionViewItem::WrapText);
            style->drawControl(QStyle::CE_ItemViewItem, &o, p, option.widget);
        }
    };
    QAbstractItemDelegate* own = grid->itemDelegate();
    Plain plain;
    grid->setItemDelegate(&plain);
    const QImage asShown = grid->viewport()->grab().toImage();
    grid->setItemDelegate(own);
    EXPECT_EQ(ours, asShown);
}

// The month at the screen's usual size: all six weeks in view whichever day is
// picked; each day shows as many whole lines as fit, the last ending with "…"
// when it holds more; the tooltip stays the cell's text.
TEST_F(CalendarScreen, TheMonthShowsWholeInWholeLines)
{
    const QDate busy(2024, 3, 27);
    for (int i = 0; i < 12; ++i)
        appt(busy, QTime(8, 0).addSecs(i * 1800), 30, i % 2 ? bea : al);
    open();
    screen->show();
    view(ViewMonth);
    FlexGrid* grid = screen->grdAppt;
    // As it opens on today, and on days of its first and last weeks.
    for (const QDate& d : {QDate(), QDate(2024, 3, 1), busy, QDate(2024, 3, 31)}) {
        if (d.isValid())
            click(d);
        QApplication::processEvents();
        EXPECT_EQ(grid->TopRow(), 1) << d.toString(Qt::ISODate).toStdString();
        for (int r = 1; r < grid->Rows(); ++r) {
            EXPECT_GE(grid->rowViewportPosition(r - 1), 0) << "row " << r;
            EXPECT_LE(grid->rowViewportPosition(r - 1) + grid->rowHeight(r - 1), grid->viewport()->height())
                << "row " << r;
        }
    }

    // The height of a text laid out as the cells lay it out.
    const auto laidOutHeight = [&](const QString& text, int col) { return LaidOutHeight(grid, text, grid->columnWidth(col)); };
    const CalendarGrid& g = screen->Content();
    for (int r = 1; r < g.Rows; ++r)
        for (int c = 1; c < g.Cols; ++c) {
            const QDate day = g.DayEntries[size_t(g.dayIndex(r, c))].DayDate;
            const QString whole = grid->TextMatrix(r, c);
            const QString shown = grid->ShownText(r, c).replace(QChar::LineSeparator, QLatin1Char('\n'));
            const std::string at = day.toString(Qt::ISODate).toStdString();
            const int height = grid->rowHeight(r - 1);
            EXPECT_LE(laidOutHeight(shown, c), height) << at;
            if (laidOutHeight(whole, c) <= height) {
                EXPECT_EQ(shown, whole) << at;
                continue;
            }
            // Cut: one line more would not fit, and the lines before the last are the text's own.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << at << ": " << shown.toStdString();
            EXPECT_GT(laidOutHeight(shown + QStringLiteral("\nX"), c), height) << at;
            const QString before = shown.left(qMax(0, shown.lastIndexOf(QLatin1Char('\n'))));
            EXPECT_TRUE(whole.startsWith(before)) << at;
        }
    // The day with two appointments shows both, the busy day a few lines.
    const auto cellOf = [&](const QDate& d) {
        for (int r = 1; r < g.Rows; ++r)
            for (int c = 1; c < g.Cols; ++c)
                if (g.DayEntries[size_t(g.dayIndex(r, c))].DayDate == d)
                    return std::pair(r, c);
        return std::pair(0, 0);
    };
    const auto [twoRow, twoCol] = cellOf(QDate(2024, 3, 18));
    EXPECT_EQ(grid->TextMatrix(twoRow, twoCol).count(QLatin1Char('\n')), 2);
    EXPECT_EQ(grid->ShownText(twoRow, twoCol).replace(QChar::LineSeparator, QLatin1Char('\n')),
              grid->TextMatrix(twoRow, twoCol));
    const auto [busyRow, busyCol] = cellOf(busy);
    EXPECT_TRUE(grid->ShownText(busyRow, busyCol).endsWith(QChar(0x2026)));
    select(busyRow, busyCol);
    const QString tip = g.gridCell(busyRow, busyCol).Text;
    EXPECT_EQ(grid->toolTip(), tip.size() > 254 ? tip.left(252) + QStringLiteral("...") : tip);
}

// The week views draw a merged cell in whole lines, "…" when it holds more;
// every view opens at the day's first slot, and Refresh leaves the grid
// scrolled where it was.
TEST_F(CalendarScreen, TheWeekViewsShowWholeLinesOpenAtTheFirstSlotAndRefreshKeepsTheScroll)
{
    // Three bookings at once on Tuesday: more than their merged cells hold.
    for (const qint64 g : {bea, al, bea})
        appt(QDate(2024, 3, 12), QTime(10, 0), 60, g);
    open();
    screen->resize(1024, 640);
    screen->show();
    FlexGrid* grid = screen->grdAppt;
    const auto laidOutHeight = [&](const QString& text, int width) { return LaidOutHeight(grid, text, width); };
    for (const int v : {int(ViewWeek), int(ViewWorkWeek)}) {
        SCOPED_TRACE(v);
        view(v);
        QApplication::processEvents();
        EXPECT_EQ(grid->TopRow(), 1);
        EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
        int cut = 0;
        for (int r = 1; r < grid->Rows(); ++r)
            for (int c = 1; c < grid->Cols(); ++c) {
                const QRect cell = grid->visualRect(grid->model()->index(r - 1, c));
                const QString whole = grid->TextMatrix(r, c);
                // Each merged cell once, from its first row.
                if (whole.isEmpty() || cell.top() != grid->rowViewportPosition(r - 1))
                    continue;
                const QString shown = grid->ShownText(r, c).replace(QChar::LineSeparator, QLatin1Char('\n'));
                const std::string at = QStringLiteral("%1,%2: ").arg(r).arg(c).toStdString() + shown.toStdString();
                EXPECT_LE(laidOutHeight(shown, cell.width()), cell.height()) << at;
                if (laidOutHeight(whole, cell.width()) <= cell.height()) {
                    EXPECT_EQ(shown, whole) << at;
                    continue;
                }
                ++cut;
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << at;
                EXPECT_GT(laidOutHeight(shown + QStringLiteral("\nX"), cell.width()), cell.height()) << at;
            }
        EXPECT_GT(cut, 0);
    }

    view(ViewDay);
    QApplication::processEvents();
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
    select(3, 1);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    const int kept = grid->verticalScrollBar()->value();
    const int top = grid->TopRow();
    screen->cmdRefresh_Click();
    QApplication::processEvents();
    EXPECT_EQ(grid->verticalScrollBar()->value(), kept);
    EXPECT_EQ(grid->TopRow(), top);
}

// The lines of a cell's text laid out for a cell of a given height.
TEST(GridCellLines, OnlyTheLinesThatCanShow)
{
    const struct {
        const char* text;
        int height;
        qreal spacing;
        const char* shown;
    } cases[] = {
        {"1\r\na\r\nb\r\nc\r\nd\r\ne", 30, 15, "1\r\na\r\nb\r\nc\r"},  // two lines fit, two more may show in part
        {"1\r\na\r\nb\r\nc\r\nd\r\ne", 44, 15, "1\r\na\r\nb\r\nc\r"},
        {"1\r\na\r\nb\r\nc\r\nd\r\ne", 45, 15, "1\r\na\r\nb\r\nc\r\nd\r"},
        {"1\r\na\r\nb\r\nc\r\nd\r\ne", 42, 14.5, "1\r\na\r\nb\r\nc\r"},  // lines of a fraction of a pixel
        {"1\r\na\r\nb", 30, 15, "1\r\na\r\nb"},                                   // fewer lines than fit
        {"1\r\na\r\nb\r\nc", 30, 15, "1\r\na\r\nb\r\nc"},                         // just as many
        {"one long line without a break", 10, 15, "one long line without a break"},
        {"1\na\nb\nc", 0, 15, "1\na"},
        {"1\na\nb\nc", -5, 15, "1\na"},
        {"1\na\nb\nc", 30, 0, "1\na\nb\nc"},  // no line height known: all of it
        {"", 30, 15, ""},
        {"1\u2028a\u2028b\u2028c\u2028d\u2028e", 30, 15, "1\u2028a\u2028b\u2028c"},  // as the delegate has them
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlexGrid::LinesThatShow(QString::fromUtf8(c.text), c.height, c.spacing), QString::fromUtf8(c.shown))
            << c.text << " " << c.height;
}

// The whole lines of a text that fit a cell's height, in the program's font.
TEST(GridCellLines, WholeLinesThatFit)
{
    const QFont font = QApplication::font();
    const qreal line = QFontMetricsF(font).height();
    const QChar sep = QChar::LineSeparator, more = QChar(0x2026);
    const struct {
        QString text;
        int room;  // lines
        QString shown;
    } cases[] = {
        {QString(), 2, QString()},
        {QStringLiteral("1") + sep + QStringLiteral("a"), 2, QStringLiteral("1") + sep + QStringLiteral("a")},
        {QStringLiteral("1") + sep + QStringLiteral("a") + sep + QStringLiteral("b"), 2,
         QStringLiteral("1") + sep + QStringLiteral("a") + more},
        {QStringLiteral("1\r") + sep + QStringLiteral("a\r") + sep + QStringLiteral("b"), 2,
         QStringLiteral("1\r") + sep + QStringLiteral("a") + more},
        {QStringLiteral("1") + sep + QStringLiteral("a") + sep, 2, QStringLiteral("1") + sep + QStringLiteral("a") + sep},
        {QStringLiteral("1") + sep + QStringLiteral("a"), 0, QStringLiteral("1") + more},  // the first line at least
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlexGrid::WholeLinesThatFit(c.text, font, 400, int(std::ceil(c.room * line)), false), c.shown)
            << c.text.toStdString() << " in " << c.room;
    // A line begun by wrapping: the cut line stands on its own line, cut to the width.
    const QString words = QStringLiteral("0900 Bernadette Villanueva-Schmidt with Fluffy and Rex");
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("0900 Bernadette"));
    const QString wrapped = FlexGrid::WholeLinesThatFit(words, font, width, int(std::ceil(2 * line)), true);
    const QStringList lines = wrapped.split(sep);
    ASSERT_EQ(lines.size(), 2) << wrapped.toStdString();
    EXPECT_TRUE(words.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(more));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(lines[1]), width);
}

// A grid showing whole lines paints each cell as its text cut to those lines
// (FlexGrid::ShownText) paints in a grid that shows texts as they are: the
// day and week views wrapped, the month's lines cut at the right, each with
// texts that fit, texts cut after a line or two, a word wider than its cell.
TEST(GridCellLines, ACellCutToWholeLinesPaintsAsItsCutText)
{
    const QChar sep = QChar::LineSeparator;
    const QStringList texts = {
        QStringLiteral("0900 Rex"),
        QStringLiteral("0900 Bernadette Villanueva-Schmidt with Fluffy and Rex, a long groom with extras"),
        QStringLiteral("1") + sep + QStringLiteral("Ågren") + sep + QStringLiteral("Ćosić") + sep + QStringLiteral("Éclair"),
        QStringLiteral("Supercalifragilisticexpialidocious") + sep + QStringLiteral("b"),
        QStringLiteral("0915 Zimmer") + sep + sep + QStringLiteral("Notes follow") + sep + QStringLiteral("more"),
        QString(),
    };
    for (const bool wrap : {true, false}) {
        const auto make = [&](bool whole) {
            auto grid = std::make_unique<FlexGrid>();
            grid->SetCols(3);
            grid->SetRows(int(texts.size()) + 1);
            for (int c = 0; c < 3; ++c) {
                grid->SetColAlignment(c, 0);
                grid->SetColWidth(c, twips::FromPixels(c == 0 ? 60 : 140, grid.get()));
            }
            for (int r = 1; r <= texts.size(); ++r)
                grid->SetRowHeight(r, twips::FromPixels(r % 2 ? 34 : 50, grid.get()));
            grid->setWordWrap(wrap);
            grid->setTextElideMode(wrap ? Qt::ElideNone : Qt::ElideRight);
            grid->SetWholeLines(whole);
            grid->resize(400, 420);
            return grid;
        };
        auto whole = make(true);
        auto plain = make(false);
        for (int r = 1; r <= texts.size(); ++r)
            for (int c = 0; c < 3; ++c)
                whole->SetTextMatrix(r, c, texts[r - 1]);
        whole->show();
        QApplication::processEvents();
        for (int r = 1; r <= texts.size(); ++r)
            for (int c = 0; c < 3; ++c)
                plain->SetTextMatrix(r, c, whole->ShownText(r, c));
        plain->show();
        QApplication::processEvents();
        const QImage a = whole->viewport()->grab().toImage();
        const QImage b = plain->viewport()->grab().toImage();
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "wrapped " << wrap;
    }
}

// A calendar cell (whole lines, from the top) in DejaVu Sans, Lato and IPA
// Gothic, its lines wrapped as the day and week views wrap them and cut at the
// right as the month's are, each made current in turn in the grid with the
// focus, cells chosen one by one as the calendar's are and by rows: the first
// line shows its glyphs whole, the marks above its capitals too, on the same
// pixel lines within the focus frame as without the focus, and on as many as
// the same text drawn freely.
TEST(GridCellLines, TheFirstLineShowsTheMarksAboveItsCapitals)
{
    const QStringList texts = {QStringLiteral("\u00C5sa \u00C5gren 12, \u0178oda"),
                               QStringLiteral("\u0178orkshire \u00C9clat"), QStringLiteral("\u010Aosi\u0107")};
    for (const char* family : enginetest::GlyphFonts) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        for (const bool wrap : {true, false})
            for (const int mode : {FlexGrid::SelectionFree, FlexGrid::SelectionByRow}) {
                SCOPED_TRACE(testing::Message() << family << ", wrapped " << wrap << ", selection mode " << mode);
                FlexGrid grid;
                grid.SetCols(2);
                grid.SetRows(int(texts.size()) + 1);
                for (int c = 0; c < 2; ++c) {
                    grid.SetColAlignment(c, 0);
                    grid.SetColWidth(c, twips::FromPixels(200, &grid));
                }
                for (int r = 1; r <= texts.size(); ++r) {
                    grid.SetRowHeight(r, twips::FromPixels(2 * grid.fontMetrics().height() + 6, &grid));
                    grid.SetTextMatrix(r, 1, texts[r - 1]);
                }
                grid.setWordWrap(wrap);
                grid.setTextElideMode(wrap ? Qt::ElideNone : Qt::ElideRight);
                grid.SetWholeLines(true);
                grid.SetSelectionMode(mode);
                grid.resize(460, 300);
                grid.show();
                grid.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
                const QStringList cut = enginetest::RowsCuttingGlyphsWhenCurrent(&grid, 1);
                EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            }
    }
}

// The calendar's own cells as they show in the main window at 1024 x 768, read
// from their pixels: each shows as many whole lines as its height holds (as
// many as before the focus frame took its band), the last ending with "…" when
// the cell holds more, and no line cut at the bottom. A day of the month with
// two bookings shows the day and both, in DejaVu Sans, Lato and IPA Gothic; in
// DejaVu Sans, a booking of 45 minutes in the week shows its four lines whole,
// one of 60 minutes five of more and one of 30 minutes two of more.
TEST_F(CalendarScreen, TheCellsShowTheLinesTheirHeightHoldsAndSayWhenMoreFollows)
{
    basMain::Session().optCalendarTimeSlotMins = 15;
    const qint64 asa = groomer(QStringLiteral("\u00C5sa \u00C5ngstr\u00F6m"));
    const auto booking = [&](const QDate& day, const QTime& start, int minutes, const QString& first,
                             const QString& last, const QString& petName) {
        const qint64 owner = exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES (?, ?)"), {first, last});
        const qint64 own = exec(QStringLiteral("INSERT INTO Pet (petCustId, petName, petTypeLid) VALUES (?, ?, 9)"),
                                {owner, petName});
        exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                            "aptStatusSid) VALUES (?, ?, ?, ?, ?, 1)"),
             {own, zx::DbValue::FromDate(day), zx::DbValue::FromTime(start),
              zx::DbValue::FromTime(QTime(0, 0).addSecs(minutes * 60)), asa});
    };
    const QDate thursday(2024, 3, 28);
    booking(thursday, QTime(9, 0), 45, QStringLiteral("\u017Dofie"), QStringLiteral("\u00C4rmelberger"),
            QStringLiteral("\u017Diggy"));
    booking(thursday, QTime(13, 0), 60, QStringLiteral("Ygor"), QStringLiteral("\u00D6sterg\u00E5rd-\u00C9lys\u00E9e"),
            QStringLiteral("\u00C9clair Gr\u00F6\u00DFe von \u00C5by Jyll\u00E4nd aus \u00C6r\u00F8sk\u00F8bing"));
    booking(thursday.addDays(1), QTime(10, 0), 30, QStringLiteral("\u0178vonne"),
            QStringLiteral("\u00C5gren-Bj\u00F6rkqvist"), QStringLiteral("\u00C7apucine"));

    const struct {
        const char* family;
        int view;
        QDate day;
        const char* name;  // the booking's customer, in the week
        int lines;
        bool more;
    } cases[] = {
        {"DejaVu Sans", ViewMonth, thursday, "", 3, false},
        {"Lato", ViewMonth, thursday, "", 3, false},
        {"IPAGothic", ViewMonth, thursday, "", 3, false},
        {"DejaVu Sans", ViewWeek, thursday, "\u017Dofie", 4, false},
        {"DejaVu Sans", ViewWeek, thursday, "Ygor", 5, true},
        {"DejaVu Sans", ViewWeek, thursday.addDays(1), "\u0178vonne", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << ", view " << c.view << ", " << c.name);
        enginetest::UsingFont font(c.family);
        ASSERT_TRUE(font.installed) << c.family;
        open();
        keystest::InMainWindow shell(screen);
        view(c.view);
        click(c.day);
        QApplication::processEvents();
        FlexGrid* grid = screen->grdAppt;
        // The month's days 46 px high (their grid line below them), as the
        // screen opened at its own size in the program's main window shows
        // them at 1024 x 768.
        if (c.view == ViewMonth)
            for (int r = 1; r < grid->Rows(); ++r)
                grid->SetRowHeight(r, twips::FromPixels(47, grid));
        QApplication::processEvents();
        if (c.view == ViewMonth)
            ASSERT_EQ(grid->rowHeight(0), 47);
        const CalendarGrid& g = screen->Content();
        int row = 0, col = 0;
        for (int r = 1; r < g.Rows && !row; ++r)
            for (int k = 1; k < g.Cols && !row; ++k) {
                if (g.DayEntries[size_t(g.dayIndex(r, k))].DayDate != c.day)
                    continue;
                if (c.view == ViewMonth || grid->TextMatrix(r, k).contains(QString::fromUtf8(c.name)))
                    row = r, col = k;
            }
        ASSERT_GT(row, 0);
        const QModelIndex index = grid->model()->index(row - 1, col);
        grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
        // No frame shows on the cell: the focus is in the day's notes.
        screen->txtDayNotes->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QRect cell = grid->visualRect(index);
        QFont written = grid->font();
        if (const QVariant own = index.data(Qt::FontRole); own.isValid())
            written = own.value<QFont>().resolve(written);
        const QString text = grid->TextMatrix(row, col);
        const enginetest::ShownLines shown =
            enginetest::LinesShownInCell(grid->viewport()->grab().toImage(), cell, text, written);
        const std::string seen = QStringLiteral("a cell of %1 px shows \"%2\" of \"%3\"")
                                     .arg(cell.height())
                                     .arg(shown.lines.join(QStringLiteral(" / ")), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")))
                                     .toStdString();
        EXPECT_EQ(shown.lines.size(), c.lines) << seen;
        // A cell that holds more ends with "…" (a month's line may end so too,
        // cut at the right).
        if (c.more)
            EXPECT_TRUE(!shown.lines.isEmpty() && shown.lines.last().endsWith(QChar(0x2026))) << seen;
        EXPECT_EQ(shown.strayInk, 0) << seen;
    }
}

// The tooltip is the cell's text, cut at 255 characters; Enter prefers a new
// appointment, a double click the one in the cell; Delete deletes a booked one;
// a right click pops the calendar's menu.
TEST_F(CalendarScreen, TooltipKeysClicksAndMenu)
{
    open();
    select(1, 3);
    const QString text = screen->Content().gridCell(1, 3).Text;
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(screen->grdAppt->toolTip(), text);
    // Lengthen the customer's name to bring the text to 254 and then 300 characters.
    const QString name = scalar(QStringLiteral("SELECT cstFName FROM Customer WHERE cstId = ?"), {customer}).toString();
    for (int length : {254, 300}) {
        exec(QStringLiteral("UPDATE Customer SET cstFName = ? WHERE cstId = ?"),
             {name + QString(length - text.size(), QLatin1Char('x')), customer});
        screen->cmdRefresh_Click();
        select(1, 3);
        const QString now = screen->Content().gridCell(1, 3).Text;
        ASSERT_EQ(now.size(), length);
        const QString tip = screen->grdAppt->toolTip();
        if (length == 254) {
            EXPECT_EQ(tip, now);
        } else {
            EXPECT_EQ(tip.size(), 255);
            EXPECT_TRUE(tip.endsWith(QStringLiteral("...")));
            EXPECT_EQ(tip.left(252), now.left(252));
        }
    }

    screen->done.clear();
    screen->grdAppt_KeyDown(Qt::Key_Return);
    screen->grdAppt_DblClick();
    screen->grdAppt_KeyDown(Qt::Key_Delete);
    screen->grdAppt_KeyDown(Qt::Key_A);
    EXPECT_EQ(screen->done, QStringList({"New", "Edit", "Delete"}));

    // A right click below the last row keeps the row and pops the menu for the cell.
    FlexGrid* grid = screen->grdAppt;
    grid->resize(600, 2000);
    const int x = grid->columnViewportPosition(2) + 5;
    screen->grdAppt_MouseUp(Qt::RightButton, QPoint(x, grid->viewport()->height() - 2));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(popups, QStringList{"mnuCalRight"});
    EXPECT_EQ(Visible(screen->Items), QStringList({"New", "Unavailable", "Holiday"}));
}

// By keys alone in the main window: Tab and Shift+Tab leave the day's notes as
// they leave a memo, typing no tab, and the notes are stored as typed; on the
// grid the menu key and Shift+F10 open the current cell's menu as a right
// click does (Bea's booked appointment today, which it offers to open), and
// Enter still offers a new booking.
TEST_F(CalendarScreen, TheNotesTakeNoTabAndTheMenuKeysOpenTheCellsMenu)
{
    open();
    keystest::InMainWindow shell(screen);
    QPlainTextEdit* notes = screen->txtDayNotes;
    ASSERT_TRUE(notes->isVisible() && notes->isEnabled());
    notes->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(notes, QStringLiteral("AB"));
    keystest::Press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), notes);
    keystest::ShiftTab();
    EXPECT_EQ(QApplication::focusWidget(), notes);
    keystest::Press(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("C"));
    keystest::ShiftTab();
    EXPECT_NE(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("ABC"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT dayNotes FROM CalendarDay WHERE dayDate = ?"),
                     {zx::DbValue::FromDate(QDate(2024, 3, 15))})
                  .toString(),
              QStringLiteral("ABC"));

    FlexGrid* grid = screen->grdAppt;
    grid->setFocus(Qt::TabFocusReason);
    select(1, 3);
    QApplication::processEvents();
    ASSERT_TRUE(Visible(screen->Items).contains(QStringLiteral("Edit")));
    popups.clear();
    screen->done.clear();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int menus;
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier, 1}, {Qt::Key_F10, Qt::ShiftModifier, 2}, {Qt::Key_F10, Qt::NoModifier, 2},
                {Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier, 2}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        keystest::Press(k.key, k.modifiers);
        EXPECT_EQ(popups.size(), k.menus);
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_EQ(grid->Col(), 3);
        EXPECT_TRUE(screen->done.isEmpty());
    }
    EXPECT_EQ(popups.value(0), QStringLiteral("mnuCalRight"));
    keystest::Press(Qt::Key_Return);
    EXPECT_EQ(screen->done, QStringList{"New"});
}

// Tab round the calendar in the main window: every stop shows the focus, the
// day's notes (the fields' focus colour) and the grid (a frame on its current
// cell) among them.
TEST_F(CalendarScreen, EveryTabStopShowsTheFocus)
{
    open();
    keystest::InMainWindow shell(screen);
    screen->grdAppt->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QStringList unseen;
    const QList<QWidget*> passed = keystest::TabRound(60, unseen);
    EXPECT_EQ(passed.last(), screen->grdAppt);
    EXPECT_TRUE(passed.contains(screen->txtDayNotes));
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(QStringLiteral(", ")).toStdString();
}

// Bold are the days of the month on display with booked or completed appointments.
TEST_F(CalendarScreen, BoldDaysAreThoseWithBookedOrCompletedAppointments)
{
    appt(QDate(2024, 4, 3), QTime(9, 0), 30, bea, StatusBooked);
    appt(QDate(2024, 4, 10), QTime(9, 0), 30, bea, StatusCompleted);
    appt(QDate(2024, 4, 12), QTime(9, 0), 30, bea, StatusCancelled);
    appt(QDate(2024, 4, 17), QTime(9, 0), 30, bea, StatusNoShow);
    open();
    screen->mthAppt->setCurrentPage(2024, 4);
    QList<QDate> bold;
    const QMap<QDate, QTextCharFormat> formats = screen->mthAppt->dateTextFormat();
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        if (it.value().fontWeight() == QFont::Bold)
            bold << it.key();
    EXPECT_EQ(bold, QList<QDate>({QDate(2024, 4, 3), QDate(2024, 4, 10)}));
}

// The column and row sizes of the layout and the day index of the current cell.
TEST_F(CalendarScreen, LayoutSizesAndDayIndex)
{
    EXPECT_EQ(frmCalendar::ColumnWidthFor(9490, 270, 8, true), 1267);
    EXPECT_EQ(frmCalendar::ColumnWidthFor(9490, 998, 5, false), 1786);
    EXPECT_EQ(frmCalendar::RowHeightFor(3000, 240, 3, false), 240);
    EXPECT_EQ(frmCalendar::RowHeightFor(3000, 240, 3, true), 780);
    EXPECT_EQ(frmCalendar::RowHeightFor(4800, 600, 7, false), 800 - 150);
    EXPECT_EQ(frmCalendar::RowHeightFor(4800, 600, 7, true), 780);

    open();
    view(ViewMonth);
    select(3, 5);
    EXPECT_EQ(screen->CalendarDaysIndex(1), 18);
    for (int v : {ViewWeek, ViewWorkWeek}) {
        view(v);
        select(2, 4);
        EXPECT_EQ(screen->CalendarDaysIndex(1), 3);
    }
    view(ViewDay);
    select(2, 3);
    EXPECT_EQ(screen->CalendarDaysIndex(1), 0);
}

// A new slot length takes effect at once and is stored at close, even after the
// month view.
TEST_F(CalendarScreen, SlotLengthTakesEffectAndIsStored)
{
    open();
    choose(screen->cboTimeslots, 60);
    screen->cboTimeslots_Click();
    EXPECT_EQ(screen->grdAppt->Rows(), 9);
    EXPECT_EQ(screen->grdAppt->TextMatrix(8, 0), QStringLiteral("16:00"));
    view(ViewMonth);
    screen->close();
    EXPECT_EQ(stored("optCalendarTimeSlotMins").toInt(), 60);
    EXPECT_EQ(stored("optCalendarView").toInt(), ViewMonth);
}

// The rule reads a cell's record only for a data cell: equal working start and
// end leave the heading row alone, and selecting in it offers nothing to act on.
TEST_F(CalendarScreen, AGridOfTheHeadingRowOnlyHasNoRecordToRead)
{
    basMain::Session().sopWorkEndTime = QStringLiteral("09:00");
    open();
    EXPECT_EQ(screen->grdAppt->Rows(), 1);
    ASSERT_EQ(messages().size(), 1);  // the one message that there are no slots
    select(0, 2);
    screen->grdAppt_RowColChange();
    EXPECT_EQ(Visible(screen->Items), QStringList({"New", "Unavailable", "Holiday"}));
    EXPECT_EQ(messages().size(), 1);
}

// In the day view, today against the day drawn: a date moved by the keyboard
// draws nothing, and the offer follows the day the grid still shows.
TEST_F(CalendarScreen, DayViewComparesTodayWithTheDrawnDay)
{
    open();
    select(5, 1);
    ASSERT_TRUE(Visible(screen->Items).contains("New"));
    screen->mthAppt->setSelectedDate(QDate(2024, 3, 14));  // the keyboard: no drawing
    EXPECT_EQ(screen->Content().DayEntries.front().DayDate, QDate(2024, 3, 15));
    select(6, 1);
    EXPECT_EQ(Visible(screen->Items), QStringList({"New", "Unavailable", "Holiday"}));

    click(QDate(2024, 3, 14));
    screen->mthAppt->setSelectedDate(QDate(2024, 3, 16));
    select(5, 1);
    EXPECT_EQ(Visible(screen->Items), QStringList());
}

// The screen at its smallest size: every text fits and no two controls of a
// panel overlap.
TEST_F(CalendarScreen, EveryTextFitsAtTheSmallestSize)
{
    open();
    screen->show();
    everyTextFits();
}

// In a narrow window (a 1024 by 768 screen, less the launcher) with a font a
// quarter larger, the buttons take a second row rather than cut their texts.
TEST_F(CalendarScreen, TheButtonsShowWholeInASmallWindowWithALargerFont)
{
    const QFont usual = QApplication::font();
    QFont larger = usual;
    larger.setPointSizeF(usual.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    open();
    screen->resize(720, 600);
    screen->show();
    QApplication::processEvents();
    QWidget* frame = screen->findChild<QWidget*>(QStringLiteral("fraBtns_1"));
    ASSERT_NE(frame, nullptr);
    QList<QWidget*> shown;
    for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown << w;
    ASSERT_GT(shown.size(), 7);
    for (QWidget* w : shown) {
        QString text;
        const int room = enginetest::TextRoom(w, text);
        if (room >= 0 && !text.isEmpty())
            EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString(text).remove(QLatin1Char('&'))), room)
                << "clipped: " << enginetest::Describe(w).toStdString();
        EXPECT_TRUE(frame->contentsRect().contains(w->geometry())) << enginetest::Describe(w).toStdString();
    }
    for (int a = 0; a < shown.size(); ++a)
        for (int b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << enginetest::Describe(shown[a]).toStdString() << " overlaps "
                << enginetest::Describe(shown[b]).toStdString();
    EXPECT_GE(screen->grdAppt->y(), frame->geometry().bottom());
    QApplication::setFont(usual);
}

// With a font a quarter larger, in the window a 1024 by 768 screen gives it and
// in a narrower one, the legend, the combos and the panels show every text
// whole, and a groomer's name that takes two lines in its column heading shows
// both lines.
TEST_F(CalendarScreen, TheLegendCombosAndHeadingsShowWholeWithALargerFont)
{
    exec(QStringLiteral("UPDATE Employee SET empName = 'Marie-Françoise Delacroix-Beaumont' WHERE empName = 'Bea'"));
    const QFont usual = QApplication::font();
    QFont larger = usual;
    larger.setPointSizeF(usual.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    open();
    for (const QSize size : {QSize(905, 690), QSize(720, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        screen->resize(size);
        screen->show();
        for (int v : {ViewDay, ViewMonth, ViewDay}) {
            view(v);
            QApplication::processEvents();
            EXPECT_EQ(enginetest::ClippedTexts(screen).join(QLatin1Char('\n')).toStdString(), "") << "view " << v;
            for (const char* name : {"frmCalendar", "picTop_1", "fraLegend"}) {
                QWidget* panel =
                    name == QByteArray("frmCalendar") ? screen.data() : screen->findChild<QWidget*>(QLatin1String(name));
                ASSERT_NE(panel, nullptr) << name;
                EXPECT_EQ(enginetest::LayoutFaults(panel).join(QLatin1Char('\n')).toStdString(), "")
                    << "view " << v << ", " << name;
            }
            for (auto* c : screen->findChildren<QComboBox*>())
                if (c->isVisible())
                    EXPECT_EQ(enginetest::ClippedComboItems(c).join(QLatin1Char('\n')).toStdString(), "") << "view " << v;
        }
    }
    QApplication::setFont(usual);
}

// The month calendar in a font whose short day names run wide (Lato) shows
// them whole in every desk language: "Mo." and "lun.", never "M...".
TEST_F(CalendarScreen, TheMonthCalendarShowsTheDayNamesWholeInLato)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Lato")))
        GTEST_SKIP() << "the Lato font is not installed";
    const QFont usual = QApplication::font();
    const QLocale previous;
    QFont lato(QStringLiteral("Lato"));
    lato.setPointSizeF(usual.pointSizeF());
    QApplication::setFont(lato);
    for (const char* name : {"de_DE", "fr_FR", "en_GB", "C"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        open();
        screen->show();
        QApplication::processEvents();
        auto* days = screen->mthAppt->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        const int margin = 2 * (days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, days) + 1);
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            const QModelIndex heading = days->model()->index(0, c);
            const QString text = heading.data().toString();
            const QVariant font = heading.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : days->font());
            EXPECT_LE(fm.horizontalAdvance(text) + margin, days->columnWidth(c)) << text.toStdString();
        }
    }
    QLocale::setDefault(previous);
    QApplication::setFont(usual);
}

void CalendarScreen::everyTextFits()
{
    // The day view shows the Display list too.
    for (int v : {ViewDay, ViewMonth}) {
        view(v);
        QApplication::processEvents();
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString text;
            const int room = enginetest::TextRoom(w, text);
            if (room >= 0 && !text.isEmpty()) {
                // The mnemonic's "&" is not drawn.
                EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString(text).remove(QLatin1Char('&'))), room)
                    << "view " << v << ", clipped: " << enginetest::Describe(w).toStdString();
            }
            // Every entry of a list shows whole in its box, not only in the drop-down.
            if (auto* c = qobject_cast<const QComboBox*>(w))
                EXPECT_EQ(enginetest::ClippedComboItems(c).join(QLatin1Char('\n')).toStdString(), "") << "view " << v;
        }
    }
    for (const char* name : {"frmCalendar", "picTop_1", "fraBtns_1", "Picture1", "fraLegend"}) {
        QWidget* panel = name == QByteArray("frmCalendar") ? screen.data() : screen->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(panel, nullptr) << name;
        QList<QWidget*> shown;
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                shown << w;
        for (int a = 0; a < shown.size(); ++a)
            for (int b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                    << name << ": " << enginetest::Describe(shown[a]).toStdString() << " overlaps "
                    << enginetest::Describe(shown[b]).toStdString();
    }
}

}  // namespace

// Another program holds the database exclusively while the calendar opens: the
// load fails on the lock, the screen says once that the database is busy (not
// the message about typed input), builds nothing half-way and closes. Opened
// again once the lock is gone, it comes up whole.
TEST_F(CalendarScreen, OpeningWhileAnotherProgramHoldsTheDatabaseSaysSoAndCloses)
{
    {
        testsupport::WriteLockHolder holder(path);
        ASSERT_TRUE(holder.held());
        screen = new RecordingCalendar;
        screen->setPFormId(7);
        screen->setPInstance(1);
        screen->show();
        EXPECT_FALSE(screen->IsLoaded());
        EXPECT_EQ(messages(), QStringList{quorvel::Message(8073)});
        EXPECT_FALSE(messages().contains(quorvel::Message(8072)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(!screen || !screen->isVisible());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ErrorLog")).toInt(), 0);
    delete screen;
    prompter->asked.clear();
    open();
    EXPECT_TRUE(screen->IsLoaded());
    EXPECT_GT(screen->cboView->count(), 0);
    EXPECT_GT(screen->cboDisplay->count(), 0);
    EXPECT_GT(screen->cboTimeslots->count(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}
