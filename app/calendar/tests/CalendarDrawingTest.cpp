// The drawing entry on a real database: the range read of calendar days, the
// reads of each view, redrawing only when asked, and a failed read that leaves
// the period to be read again.
#include "CalendarTestSupport.h"

#include <QHash>
#include <iterator>

using namespace caltest;

namespace {

// A fixed present day, a Friday, goes into each Draw call, so the day on which the tests run plays
// no part in what they pass.
const QDate Today(2024, 3, 15);

// The row numbers expected below rest on these hours: with 30-minute slots from 08:00, row 1 is
// 08:00 and 09:00 is row 3. A change of the start time here moves them.
CalendarSettings DbSettings()
{
    CalendarSettings s = Settings();
    s.WorkStartTime = QStringLiteral("08:00");
    s.WorkEndTime = QStringLiteral("18:00");
    return s;
}

}  // namespace

// One read of the 42 days gives what 42 single reads give.
TEST_F(CalendarDb, RangeOfCalendarDaysMatchesSingleReads)
{
    // 26 February 2024 is the Monday that opens the month view of March, and 41 days later is
    // Sunday 7 April. The reads below must therefore agree with what the month drawing loads.
    const QDate first(2024, 2, 26);
    calendarDay(first, true, QStringLiteral("First"));                  // holiday with notes
    calendarDay(QDate(2024, 3, 1), false, QStringLiteral("Busy"));      // notes only
    calendarDay(QDate(2024, 3, 8), true, QVariant());                   // holiday without notes
    calendarDay(QDate(2024, 3, 9), false, QString());                   // empty row
    calendarDay(first.addDays(41), true, QStringLiteral("Last"));
    calendarDay(first.addDays(-1), true, QStringLiteral("Before"));     // outside the range
    calendarDay(first.addDays(42), true, QStringLiteral("After"));

    const std::vector<CalendarDayRow> rows = DayRows(app.SelectCalendarDays(first, first.addDays(41)));
    // Seven rows were stored and five lie in the range, whose two end days both count. The empty
    // row of 9 March is returned like the others.
    EXPECT_EQ(rows.size(), 5u);
    // Walks through the rows in step with the dates, so it needs them in ascending order and one
    // to a date. A row out of place would not be met again and k would stop there.
    size_t k = 0;
    for (int i = 0; i < 42; ++i) {
        const QDate d = first.addDays(i);
        // The preset text shows whether GetCalendarDay wrote to it: for a day without a row it has
        // to come back as it was.
        QString notes = QStringLiteral("unchanged");
        const bool holiday = app.GetCalendarDay(d, notes);
        if (k < rows.size() && rows[k].Date == d) {
            EXPECT_EQ(rows[k].IsHoliday, holiday) << d.toString().toStdString();
            EXPECT_EQ(rows[k].Notes, notes) << d.toString().toStdString();
            ++k;
        } else {
            EXPECT_FALSE(holiday);
            EXPECT_EQ(notes, QStringLiteral("unchanged"));
        }
    }
    // Catches rows that no day matched, such as a second row of one date, which would hold k back
    // until the end of the loop.
    EXPECT_EQ(k, rows.size());

    // The drawings read the same rows: the month its 42 days, the day view its one.
    const std::vector<CalendarDayRow> month = ReadCalendarData(app, ViewMonth, QDate(2024, 3, 20), DbSettings()).Days;
    // The loop below indexes month by the size of rows, so unequal sizes have to end the test
    // here.
    ASSERT_EQ(month.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(month[i].Date, rows[i].Date);
        EXPECT_EQ(month[i].IsHoliday, rows[i].IsHoliday);
        EXPECT_EQ(month[i].Notes, rows[i].Notes);
    }
    // Three days with a row and one, 2 March, without. The day view gives one entry for that day
    // too, dated, no holiday and with empty notes.
    for (const QDate& d : {first, QDate(2024, 3, 1), QDate(2024, 3, 8), QDate(2024, 3, 2)}) {
        QString notes;
        const bool holiday = app.GetCalendarDay(d, notes);
        const std::vector<CalendarDayRow> day = ReadCalendarData(app, ViewDay, d, DbSettings()).Days;
        ASSERT_EQ(day.size(), 1u);
        EXPECT_EQ(day[0].Date, d);
        EXPECT_EQ(day[0].IsHoliday, holiday) << d.toString().toStdString();
        EXPECT_EQ(day[0].Notes, notes) << d.toString().toStdString();
    }
}

// Unavailable times are kept as typed text: each reads as the settings' times
// read, and a time that does not exist as unreadable.
TEST_F(CalendarDb, UnavailableTimesReadAsTyped)
{
    const QDate day(2024, 3, 12);
    // The expected value is in seconds after midnight, with -1 for a text that is no time.
    // "17:30:15" gives 63015, "8:15 PM" gives 72900, and a date in front of the time is ignored.
    const struct {
        const char* text;
        int secs;
    } cases[] = {
        {"09:00", Secs(9, 0)},      {"9:05", Secs(9, 5)},       {"17:30:15", Secs(17, 30) + 15},
        {"00:00", 0},               {"23:59", Secs(23, 59)},    {"24:00", -1},
        {"10:60", -1},              {"9:5", Secs(9, 5)},        {" 08:15", Secs(8, 15)},
        {"8:15 PM", Secs(20, 15)},  {"1899-12-30 11:45:00", Secs(11, 45)}, {"noon", -1},
        {"", -1},                   {"12:ab", -1},
    };
    // Maps the id of each stored row to its expected start, so the check does not depend on the
    // order in which the rows are read.
    QHash<qint64, int> expected;
    for (const auto& c : cases)
        expected.insert(away(day, QString::fromLatin1(c.text), QStringLiteral("10:00"), QVariant(), QString()), c.secs);
    const CalendarData data = ReadCalendarData(app, ViewDay, day, DbSettings());
    // A start that cannot be read does not drop its row: all fourteen come back, the bad ones with
    // -1.
    ASSERT_EQ(data.Unavail.size(), std::size(cases));
    for (const CalendarUnavailRow& u : data.Unavail) {
        // Must come before the lookup: QHash::value gives 0 for a missing key, which is also the
        // right answer for "00:00", so an unknown id could pass unseen.
        ASSERT_TRUE(expected.contains(u.eutId));
        EXPECT_EQ(u.startSecs, expected.value(u.eutId)) << u.eutId;
        // The end is read apart from the start, so it is good even in the rows whose start is -1.
        EXPECT_EQ(u.endSecs, Secs(10, 0));
    }
}

// Draw is driven by two flags and by the period already shown. One drawing object goes through the
// whole test because the later outcomes depend on what the earlier calls left in it.
TEST_F(CalendarDb, MonthIsReadOnlyWhenItChangesOrIsRebuilt)
{
    const qint64 sam = groomer(QStringLiteral("Sam"));
    const qint64 first = appt(QDate(2024, 3, 12), QTime(9, 0), 60, sam);
    appt(QDate(2024, 3, 12), QTime(10, 0), 30, QVariant(), 3);  // cancelled: not drawn
    calendarDay(QDate(2024, 3, 5), true, QStringLiteral("Closed"));
    CalendarDrawing drawing;
    drawing.CurrentView = ViewMonth;

    // Neither flag has been set, so the call ends without drawing and the grid keeps its single
    // starting row.
    EXPECT_EQ(drawing.Draw(app, QDate(2024, 3, 12), DbSettings(), false, Today, 1, 1),
              CalendarDrawing::Outcome::NotPending);
    EXPECT_EQ(drawing.Grid().Rows, 1);

    drawing.RefreshPending = true;
    drawing.RebuildPending = true;
    ASSERT_EQ(drawing.Draw(app, QDate(2024, 3, 12), DbSettings(), false, Today, 1, 1),
              CalendarDrawing::Outcome::Drawn);
    // A drawing that succeeds clears both flags, so a caller has to set them again for the next
    // request.
    EXPECT_FALSE(drawing.RefreshPending);
    EXPECT_FALSE(drawing.RebuildPending);
    // The period of a month is kept as its first day, not as the first day shown, which is 26
    // February.
    EXPECT_EQ(drawing.ShownPeriodStart, QDate(2024, 3, 1));
    EXPECT_EQ(drawing.CurrentDisplay, DisplayCustomerPet);
    const CalendarGrid& g = drawing.Grid();
    EXPECT_EQ(g.Caption, QStringLiteral("Calendar - March 2024"));
    // 12 March is 15 days after 26 February: 15 / 7 + 1 gives row 3 and 15 % 7 + 1 gives column 2.
    EXPECT_EQ(g.gridCell(3, 2).ItemId, first);
    EXPECT_EQ(g.gridCell(3, 2).CustomerId, customer);
    // The shown text has the day number and the start time, while the description in gridCell has
    // the full time range and the groomer.
    EXPECT_EQ(g.cell(3, 2).Text, QStringLiteral("12\r\n09:00 Ann O'Hart, Rex"));
    EXPECT_EQ(g.gridCell(3, 2).Text, QStringLiteral("09:00 - 10:00 Ann O'Hart, Rex (Sam)"));
    EXPECT_EQ(g.cell(3, 2).BackColour, colour::Cat);
    EXPECT_EQ(g.ApptEntries.size(), 1u);
    // DayEntries counts from 26 February, so index 8 is 5 March, which stands in row 2, column 2.
    EXPECT_TRUE(g.DayEntries[8].IsHoliday);
    EXPECT_EQ(g.cell(2, 2).BackColour, colour::HolidayGrey);

    // Another date of the month: no read, only the selection moves.
    const qint64 later = appt(QDate(2024, 3, 20), QTime(11, 0), 30, sam);
    drawing.RefreshPending = true;
    // With RefreshPending alone and a date of the month already shown, Draw returns SelectionMoved
    // and leaves the loaded data as it is.
    EXPECT_EQ(drawing.Draw(app, QDate(2024, 3, 20), DbSettings(), false, Today, 3, 2),
              CalendarDrawing::Outcome::SelectionMoved);
    // 20 March has index 23, hence row 4 and column 3. The date decides the cell, not the row 3
    // and column 2 passed in.
    EXPECT_EQ(drawing.Grid().SelectedRow, 4);
    EXPECT_EQ(drawing.Grid().SelectedCol, 3);
    // Still one entry although a second booking is now stored, which proves that nothing was read.
    EXPECT_EQ(drawing.Grid().ApptEntries.size(), 1u);

    // Asked to rebuild, it reads again.
    drawing.RefreshPending = true;
    drawing.RebuildPending = true;
    EXPECT_EQ(drawing.Draw(app, QDate(2024, 3, 20), DbSettings(), true, Today, 3, 2),
              CalendarDrawing::Outcome::Drawn);
    ASSERT_EQ(drawing.Grid().ApptEntries.size(), 2u);
    // The entries follow the dates, so the booking of the 20th comes after that of the 12th.
    EXPECT_EQ(drawing.Grid().ApptEntries[1].ApptId, later);
}

// A read that fails part-way counts nothing as drawn: the next request reads
// the period again.
TEST_F(CalendarDb, FailedDrawingIsReadAgain)
{
    appt(QDate(2024, 3, 12), QTime(9, 0), 60, QVariant());
    CalendarDrawing drawing;
    drawing.CurrentView = ViewWeek;
    drawing.RefreshPending = drawing.RebuildPending = true;
    ASSERT_EQ(drawing.Draw(app, QDate(2024, 3, 12), DbSettings(), false, Today, 1, 1),
              CalendarDrawing::Outcome::Drawn);
    EXPECT_EQ(drawing.ShownPeriodStart, QDate(2024, 3, 11));

    // The appointments cannot be read: the week of the 18th fails after its days were read.
    exec(QStringLiteral("ALTER TABLE Appointment RENAME TO AppointmentAway"));
    // This flag alone is enough to cause a read here, because 19 March lies in another week than
    // the one shown.
    drawing.RefreshPending = true;
    const zx::ZXError e = testsupport::Raised(
        [&] { drawing.Draw(app, QDate(2024, 3, 19), DbSettings(), false, Today, 1, 1); });
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - SelectEachRow"));
    EXPECT_TRUE(e.description().contains(QStringLiteral("Appointment"))) << e.description().toStdString();
    // The refresh request is used up even by a failed drawing. What brings the next read is the
    // shown period, which still names the old week.
    EXPECT_FALSE(drawing.RefreshPending);
    EXPECT_EQ(drawing.ShownPeriodStart, QDate(2024, 3, 11));
    EXPECT_EQ(drawing.Grid().DayEntries[0].DayDate, QDate(2024, 3, 11));  // the drawn week stays whole

    // The same for a rebuild of the week shown: it stays pending.
    drawing.RefreshPending = drawing.RebuildPending = true;
    EXPECT_THROW(drawing.Draw(app, QDate(2024, 3, 12), DbSettings(), false, Today, 1, 1), zx::ZXError);
    // Needed because the week asked for is the one shown: without this flag the next refresh would
    // find no reason to read.
    EXPECT_TRUE(drawing.RebuildPending);

    exec(QStringLiteral("ALTER TABLE AppointmentAway RENAME TO Appointment"));
    appt(QDate(2024, 3, 13), QTime(10, 0), 30, QVariant());
    drawing.RefreshPending = true;
    // Only the refresh was asked for again. The rebuild flag left by the failed call is what makes
    // this a full drawing.
    ASSERT_EQ(drawing.Draw(app, QDate(2024, 3, 12), DbSettings(), false, Today, 1, 1),
              CalendarDrawing::Outcome::Drawn);
    // An entry is made for each slot row a booking covers: the 60-minute one gives two and the new
    // 30-minute one gives one.
    EXPECT_EQ(drawing.Grid().ApptEntries.size(), 3u);
    drawing.RefreshPending = true;
    ASSERT_EQ(drawing.Draw(app, QDate(2024, 3, 19), DbSettings(), false, Today, 1, 1),
              CalendarDrawing::Outcome::Drawn);
    EXPECT_EQ(drawing.ShownPeriodStart, QDate(2024, 3, 18));
}

TEST_F(CalendarDb, WeekReadsUnavailableTimesAndAppointments)
{
    const qint64 sam = groomer(QStringLiteral("Sam"));
    const QDate tue(2024, 3, 12);
    // The local variable hides the fixture's method of the same name even in its own initialiser,
    // so the call needs this->.
    const qint64 away = this->away(tue, QStringLiteral("09:00"), QStringLiteral("10:00"), sam, QStringLiteral("Vet"));
    this->away(QDate(2024, 3, 17), QStringLiteral("09:00"), QStringLiteral("10:00"), sam, QStringLiteral("Sunday"));
    const qint64 a = appt(tue, QTime(9, 30), 30, sam, 4);
    // Saturday is a working day here, but 19:00 is after the end at 18:00, so this booking goes to
    // the list below the grid.
    const qint64 late = appt(QDate(2024, 3, 16), QTime(19, 0), 30, sam);
    CalendarSettings s = DbSettings();
    s.WorkDays = {true, true, true, true, true, true, false};
    CalendarDrawing drawing;
    drawing.CurrentView = ViewWorkWeek;
    drawing.RefreshPending = drawing.RebuildPending = true;
    ASSERT_EQ(drawing.Draw(app, tue, s, false, Today, 1, 1), CalendarDrawing::Outcome::Drawn);
    const CalendarGrid& g = drawing.Grid();
    // Monday to Saturday make six day columns, and the column of slot labels is the seventh.
    EXPECT_EQ(g.Cols, 7);
    const int nine = 3;  // 08:00, 08:30, 09:00
    EXPECT_EQ(g.cell(nine, 0).Text, QStringLiteral("09:00"));
    EXPECT_EQ(g.gridCell(nine, 2).ItemId, away);
    EXPECT_EQ(g.cell(nine, 2).Text, QStringLiteral("Sam - Vet"));
    EXPECT_EQ(g.cell(nine, 2).BackColour, colour::Unavailable);
    EXPECT_EQ(g.gridCell(nine + 1, 2).ItemId, a);
    EXPECT_EQ(g.cell(nine + 1, 2).BackColour, colour::NoShow);
    EXPECT_EQ(g.SelectedCol, 2);
    ASSERT_EQ(g.OutsideHoursLines.size(), 1);
    EXPECT_EQ(g.OutsideHoursLines[0], QStringLiteral("Sat, 16 Mar: 19:00 - 19:30 Ann O'Hart, Rex (Sam - Future Appt)"));
    // The cells of the outside list run parallel to its lines, so index 0 of both is the late
    // booking.
    EXPECT_EQ(g.OutsideHoursCells[0].ItemId, late);
    // Sunday is not shown: its unavailable time is not read.
    for (const GridCellView& c : g.Cells)
        EXPECT_FALSE(c.Text.contains(QStringLiteral("Sunday")));
}

// Two groomers of one name each get their own bookings; an ex-groomer's are listed.
TEST_F(CalendarDb, DayViewPlacesBookingsByGroomerId)
{
    const qint64 sam1 = groomer(QStringLiteral("Sam"));
    const qint64 sam2 = groomer(QStringLiteral("Sam"));
    // The flag makes this an ex-groomer, who gets no column in the day view.
    const qint64 old = groomer(QStringLiteral("Old"), true);
    const QDate day(2024, 3, 18);
    const qint64 a1 = appt(day, QTime(9, 0), 30, sam1);
    const qint64 a2 = appt(day, QTime(9, 0), 30, sam2);
    const qint64 a3 = appt(day, QTime(9, 0), 30, old);
    const qint64 u2 = away(day, QStringLiteral("11:00"), QStringLiteral("12:00"), sam2, QStringLiteral("Vet"));
    CalendarDrawing drawing;
    drawing.CurrentView = ViewDay;
    drawing.RefreshPending = true;
    ASSERT_EQ(drawing.Draw(app, day, DbSettings(), false, Today, 5, 3), CalendarDrawing::Outcome::Drawn);
    const CalendarGrid& g = drawing.Grid();
    // The slot labels, the unassigned column and one column for each Sam; the ex-groomer adds
    // none.
    ASSERT_EQ(g.Cols, 4);
    // The names do not settle which Sam comes first, so the order is taken from GroomerIds, whose
    // index 0 is column 2. The other Sam then has 5 minus that column.
    const int col1 = g.GroomerIds[0] == sam1 ? 2 : 3;
    const int col2 = 5 - col1;
    const int nine = 3;
    EXPECT_EQ(g.gridCell(nine, col1).ItemId, a1);
    EXPECT_FALSE(g.gridCell(nine, col1).HasSeveral);
    EXPECT_EQ(g.gridCell(nine, col2).ItemId, a2);
    EXPECT_EQ(g.gridCell(nine + 4, col2).ItemId, u2);
    EXPECT_EQ(g.gridCell(nine + 4, col1).ItemId, 0);
    ASSERT_EQ(g.OutsideHoursCells.size(), 1u);
    // 09:00 is within working hours; this booking is listed because its groomer has no column.
    EXPECT_EQ(g.OutsideHoursCells[0].ItemId, a3);
    EXPECT_EQ(g.OutsideHoursLines[0], QStringLiteral("09:00 - 09:30 Ann O'Hart, Rex (Old - Future Appt)"));
    EXPECT_EQ(g.SelectedRow, 5);
    EXPECT_EQ(g.SelectedCol, 3);

    // The day view reads at every drawing.
    const qint64 a4 = appt(day, QTime(10, 0), 30, QVariant());
    drawing.RefreshPending = true;
    ASSERT_EQ(drawing.Draw(app, day, DbSettings(), false, Today, 5, 3), CalendarDrawing::Outcome::Drawn);
    EXPECT_EQ(drawing.Grid().gridCell(nine + 2, 1).ItemId, a4);
}

namespace {

// The sizes are checked with ASSERT before the loops that index both sides. A failed ASSERT leaves
// this function only, and the calling test goes on.
void ExpectSameGrid(const CalendarGrid& a, const CalendarGrid& b)
{
    EXPECT_EQ(a.View, b.View);
    ASSERT_EQ(a.Rows, b.Rows);
    ASSERT_EQ(a.Cols, b.Cols);
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.SelectedRow, b.SelectedRow);
    EXPECT_EQ(a.SelectedCol, b.SelectedCol);
    EXPECT_EQ(a.DayNotes, b.DayNotes);
    EXPECT_EQ(a.OutsideHoursLines, b.OutsideHoursLines);
    EXPECT_EQ(a.GroomerIds, b.GroomerIds);
    ASSERT_EQ(a.Cells.size(), b.Cells.size());
    for (size_t i = 0; i < a.Cells.size(); ++i) {
        EXPECT_EQ(a.Cells[i].Text, b.Cells[i].Text) << i;
        EXPECT_EQ(a.Cells[i].BackColour, b.Cells[i].BackColour) << i;
        EXPECT_EQ(a.Cells[i].ForeColour, b.Cells[i].ForeColour) << i;
        EXPECT_EQ(a.Cells[i].Bold, b.Cells[i].Bold) << i;
    }
    // ASSERT needs a function that returns void, which this lambda is. When the sizes differ it
    // ends just the comparison of that pair of lists.
    auto sameCells = [](const std::vector<CalendarCell>& x, const std::vector<CalendarCell>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].ItemId, y[i].ItemId) << i;
            EXPECT_EQ(x[i].Kind, y[i].Kind) << i;
            EXPECT_EQ(x[i].Status, y[i].Status) << i;
            EXPECT_EQ(x[i].Text, y[i].Text) << i;
            EXPECT_EQ(x[i].HasSeveral, y[i].HasSeveral) << i;
        }
    };
    sameCells(a.GridCells, b.GridCells);
    sameCells(a.OutsideHoursCells, b.OutsideHoursCells);
    ASSERT_EQ(a.ApptEntries.size(), b.ApptEntries.size());
    for (size_t i = 0; i < a.ApptEntries.size(); ++i) {
        EXPECT_EQ(a.ApptEntries[i].ApptId, b.ApptEntries[i].ApptId) << i;
        EXPECT_EQ(a.ApptEntries[i].GridPosition, b.ApptEntries[i].GridPosition) << i;
        EXPECT_EQ(a.ApptEntries[i].CustomerName, b.ApptEntries[i].CustomerName) << i;
        EXPECT_EQ(a.ApptEntries[i].GroomerName, b.ApptEntries[i].GroomerName) << i;
    }
    ASSERT_EQ(a.DayEntries.size(), b.DayEntries.size());
    for (size_t i = 0; i < a.DayEntries.size(); ++i) {
        EXPECT_EQ(a.DayEntries[i].DayDate, b.DayEntries[i].DayDate) << i;
        EXPECT_EQ(a.DayEntries[i].Notes, b.DayEntries[i].Notes) << i;
    }
}

}  // namespace

// The drawing reuses the room of the grid and the rows it drew before: one view
// after another, a busy one before a quiet one and back, each drawing is what a
// fresh read and build give.
TEST_F(CalendarDb, DrawingsInTurnAreAsFreshOnes)
{
    const qint64 sam = groomer(QStringLiteral("Sam"));
    const qint64 kim = groomer(QStringLiteral("Kim"));
    const QDate busy(2024, 3, 12), quiet(2024, 4, 2);
    // Spreads twelve bookings over 12 to 14 March with mixed lengths, groomers and statuses. For i
    // = 11 that is the 14th at 10:30 for 75 minutes, with Sam and status 2.
    for (int i = 0; i < 12; ++i)
        appt(busy.addDays(i % 3), QTime(8 + i % 9, 30 * (i % 2)), 30 + 15 * (i % 4), i % 2 ? sam : kim, 1 + (i % 2));
    // After the working end at 18:00, so the day and week views list it, while the month view puts
    // it in its day's cell.
    appt(quiet, QTime(19, 0), 30, sam);
    away(busy, QStringLiteral("09:00"), QStringLiteral("10:00"), sam, QStringLiteral("Vet"));
    calendarDay(busy.addDays(1), true, QStringLiteral("Closed"));

    CalendarDrawing drawing;
    const struct {
        int view;
        QDate date;
    } turns[] = {{ViewMonth, busy}, {ViewDay, busy}, {ViewWeek, quiet}, {ViewDay, quiet}, {ViewWeek, busy},
                 {ViewWorkWeek, busy}, {ViewMonth, quiet}, {ViewDay, busy.addDays(1)}};
    for (const auto& t : turns) {
        SCOPED_TRACE(std::to_string(t.view) + " " + t.date.toString(Qt::ISODate).toStdString());
        drawing.CurrentView = t.view;
        // Both flags are set at each turn, or a turn within the period already shown might not be
        // read.
        drawing.RefreshPending = drawing.RebuildPending = true;
        ASSERT_EQ(drawing.Draw(app, t.date, DbSettings(), false, Today, 2, 2), CalendarDrawing::Outcome::Drawn);
        // The same inputs as the Draw call, given to the reading and building functions directly,
        // so the expected grid carries nothing over from earlier turns.
        CalendarRequest req;
        req.View = t.view;
        req.Date = t.date;
        req.Display = DisplayCustomerPet;
        req.Today = Today;
        req.CurrentRow = req.CurrentCol = 2;
        // Each turn has a booking to draw, so two empty grids cannot pass as equal.
        EXPECT_FALSE(drawing.Grid().ApptEntries.empty());
        ExpectSameGrid(drawing.Grid(),
                       BuildCalendarGrid(req, DbSettings(), ReadCalendarData(app, t.view, t.date, DbSettings())));
    }
}
