// The calendar's grid model drawn from rows: slot rows, the month layout, the
// cell rules (texts, colours and their precedence, several appointments in one
// cell), the week and day views, and the cases that once lost or misplaced a
// booking.
#include "CalendarTestSupport.h"

using namespace caltest;

namespace {

// The week views of this date run from 3 to 9 March, so its weekday columns can be counted from
// Monday as column 1.
const QDate Mon3Mar2008(2008, 3, 3);

// Collects the slot labels from top to bottom. Row 0 is left out because it holds the headings.
QStringList Column0(const CalendarGrid& g)
{
    QStringList out;
    for (int r = 1; r < g.Rows; ++r)
        out << g.cell(r, 0).Text;
    return out;
}

// Collects the headings from left to right, without column 0, which belongs to the row labels.
QStringList Headings(const CalendarGrid& g)
{
    QStringList out;
    for (int c = 1; c < g.Cols; ++c)
        out << g.cell(0, c).Text;
    return out;
}

// The row of a slot label.
int RowOf(const CalendarGrid& g, const QString& label)
{
    for (int r = 1; r < g.Rows; ++r)
        if (g.cell(r, 0).Text == label)
            return r;
    // A label that is not in the grid gives -1, which is no valid row, so callers look up labels
    // they expect to exist.
    return -1;
}

}  // namespace

// The number of rows is the working time divided by the slot length, rounded up. 08:00 to 17:10 is
// 550 minutes, so 30-minute slots give 19 rows and the last one starts at 17:00.
TEST(CalendarSlots, RowsFromTheWorkingHours)
{
    struct Case {
        const char* start;
        const char* end;
        // The largest value here, 50,000,000 minutes, is 3,000,000,000 seconds, more than a signed
        // 32-bit number can hold.
        int minutes;
        // Format 1 writes the labels with AM or PM and format 2 on the 24-hour clock. It does not
        // limit how the settings' times may be typed: "8:00 AM" is read under format 2.
        int format;
        int rows;
        const char* first;
        const char* last;
    } cases[] = {
        {"08:00", "17:00", 30, 2, 18, "08:00", "16:30"},
        {"08:00", "17:00", 30, 1, 18, "08:00 AM", "04:30 PM"},
        {"08:00", "17:10", 30, 2, 19, "08:00", "17:00"},
        {"08:00", "16:45", 30, 2, 18, "08:00", "16:30"},
        {"8:00 AM", "5:00 PM", 60, 2, 9, "08:00", "16:00"},
        {"12:00", "13:00", 15, 1, 4, "12:00 PM", "12:45 PM"},
        // Ending near midnight: the slots stop at the end of the day.
        {"08:00", "23:50", 30, 2, 32, "08:00", "23:30"},
        // A slot longer than the day: the working start alone, no overflow.
        {"08:00", "17:00", 50'000'000, 2, 1, "08:00", "08:00"},
    };
    for (const Case& c : cases) {
        CalendarSettings s = Settings();
        s.WorkStartTime = QString::fromLatin1(c.start);
        s.WorkEndTime = QString::fromLatin1(c.end);
        s.SlotMinutes = c.minutes;
        s.TimeFormatSid = c.format;
        const TimeSlots ts = SetupTimeSlots(s);
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        EXPECT_TRUE(ts.Message.isEmpty());
        // An ASSERT, because first() and last() below must not be called on an empty list.
        ASSERT_EQ(ts.Labels.size(), c.rows);
        EXPECT_EQ(ts.Labels.first(), QLatin1String(c.first));
        EXPECT_EQ(ts.Labels.last(), QLatin1String(c.last));
    }
}

// No slot rows: a message and a grid of the heading row only, its bookings listed.
TEST(CalendarSlots, NoRowsGiveAMessageAndAnEmptyGrid)
{
    // Slots need an end after the start and a length above zero. Equal times, a reversed range, a
    // zero or negative length and an unreadable start each give no rows.
    struct Case {
        const char* start;
        const char* end;
        int minutes;
    } cases[] = {{"09:00", "09:00", 30}, {"17:00", "09:00", 30}, {"09:00", "17:00", 0},
                 {"09:00", "17:00", -15}, {"", "17:00", 30}, {"nine", "17:00", 30}};
    for (const Case& c : cases) {
        CalendarSettings s = Settings();
        s.WorkStartTime = QString::fromLatin1(c.start);
        s.WorkEndTime = QString::fromLatin1(c.end);
        s.SlotMinutes = c.minutes;
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " by " + std::to_string(c.minutes));
        EXPECT_TRUE(SetupTimeSlots(s).Labels.isEmpty());
        // The three views with slot rows. The month view is left out because its rows are weeks
        // and do not depend on the working hours.
        for (int view : {ViewDay, ViewWeek, ViewWorkWeek}) {
            CalendarData data;
            // At 10:00, which is outside some of these ranges and inside others. It has to be
            // listed in either case, since there is no row to hold it.
            data.Appts = {Appt(1, Mon3Mar2008, Secs(10, 0), 60)};
            const CalendarGrid g = Draw(view, Mon3Mar2008, data, s);
            EXPECT_EQ(g.Message, CalendarText(5150));
            EXPECT_EQ(g.Rows, 1);
            EXPECT_TRUE(g.GridCells.empty());
            // With no slot row to select, the selection falls back to the heading row.
            EXPECT_EQ(g.SelectedRow, 0);
            // Nothing is lost: the booking is listed.
            ASSERT_EQ(g.OutsideHoursLines.size(), 1);
            EXPECT_EQ(g.OutsideHoursCells.size(), 1u);
        }
    }
}

// The grid covers 42 days from the Monday on or before day 1, whatever the length of the month. A
// cell and its day index convert both ways: row = index / 7 + 1 and column = index % 7 + 1.
TEST(CalendarMonth, LayoutOfSixWeeksFromMonday)
{
    struct Case {
        QDate date;
        QDate firstShown;
        int firstRow, firstCol;  // where day 1 stands
        const char* caption;
    } cases[] = {
        // February 2021 starts on a Monday: rows 1 to 4, then 1 to 14 March.
        {QDate(2021, 2, 17), QDate(2021, 2, 1), 1, 1, "Calendar - February 2021"},
        // August 2021 starts on a Sunday: six days of July before it.
        {QDate(2021, 8, 31), QDate(2021, 7, 26), 1, 7, "Calendar - August 2021"},
        {QDate(2024, 3, 1), QDate(2024, 2, 26), 1, 5, "Calendar - March 2024"},
    };
    for (const Case& c : cases) {
        const CalendarGrid g = Draw(ViewMonth, c.date, {});
        SCOPED_TRACE(c.caption);
        // Six weeks and the heading row; the eight columns are the seven weekdays and column 0.
        EXPECT_EQ(g.Rows, 7);
        EXPECT_EQ(g.Cols, 8);
        EXPECT_EQ(g.Col0WidthTwips, 270);
        EXPECT_EQ(g.RowHeightTwips, 780);
        EXPECT_EQ(Headings(g).join(QLatin1Char(' ')),
                  QStringLiteral("Monday Tuesday Wednesday Thursday Friday Saturday Sunday"));
        EXPECT_EQ(g.Caption, QLatin1String(c.caption));
        EXPECT_FALSE(g.OutsideHoursVisible);
        ASSERT_EQ(g.DayEntries.size(), 42u);
        EXPECT_EQ(g.DayEntries[0].DayDate, c.firstShown);
        EXPECT_EQ(g.DayEntries[41].DayDate, c.firstShown.addDays(41));
        EXPECT_EQ(g.cell(c.firstRow, c.firstCol).Text, QStringLiteral("1"));
        // The selected date's cell is selected.
        const int i = int(c.firstShown.daysTo(c.date));
        EXPECT_EQ(g.SelectedRow, i / 7 + 1);
        EXPECT_EQ(g.SelectedCol, i % 7 + 1);
        EXPECT_EQ(g.dayIndex(g.SelectedRow, g.SelectedCol), i);
    }
    // A month of exactly four weeks that starts on a Monday: 28 February has index 27 and ends row
    // 4, and the two rows left over run on into March.
    const CalendarGrid feb = Draw(ViewMonth, QDate(2021, 2, 1), {});
    EXPECT_EQ(feb.cell(4, 7).Text, QStringLiteral("28"));
    EXPECT_EQ(feb.cell(5, 1).Text, QStringLiteral("1"));
    EXPECT_EQ(feb.cell(6, 7).Text, QStringLiteral("14"));
    EXPECT_EQ(feb.DayEntries[41].DayDate, QDate(2021, 3, 14));
}

TEST(CalendarMonth, HolidaysNonWorkingDaysAndNotes)
{
    CalendarData data;
    data.Days = {{QDate(2024, 3, 5), true, QStringLiteral("Closed")}, {QDate(2024, 3, 6), false, QStringLiteral("Busy")}};
    // The display code changes the texts and not the shading, so the colour checks stand outside
    // the branch below.
    for (int display : {DisplayCustomerPet, DisplayDayNotes}) {
        const CalendarGrid g = Draw(ViewMonth, QDate(2024, 3, 15), data, Settings(), display);
        // 26 February is a Monday: 5 March is index 8, 6 March 9, 3 March (Sunday) 6.
        EXPECT_TRUE(g.DayEntries[8].IsHoliday);
        EXPECT_EQ(g.DayEntries[8].Notes, QStringLiteral("Closed"));
        EXPECT_EQ(g.cell(2, 2).BackColour, colour::HolidayGrey);
        EXPECT_FALSE(g.DayEntries[9].IsHoliday);
        // Notes alone do not shade a day; that takes the holiday flag or a non-working weekday.
        EXPECT_EQ(g.cell(2, 3).BackColour, colour::WindowBackground);
        // Sunday is shaded by the working days in the settings: no row of data marks 3 March.
        EXPECT_TRUE(g.DayEntries[6].IsNonWorking);
        EXPECT_EQ(g.cell(1, 7).BackColour, colour::HolidayGrey);
        if (display == DisplayDayNotes) {
            // The day number comes first in the shown text, while the description in gridCell
            // holds the notes alone.
            EXPECT_EQ(g.cell(2, 3).Text, QStringLiteral("6\r\nBusy"));
            EXPECT_EQ(g.cell(2, 4).Text, QStringLiteral("7\r\n"));  // the line break stands without notes
            EXPECT_EQ(g.gridCell(2, 3).Text, QStringLiteral("Busy"));
        } else {
            EXPECT_EQ(g.cell(2, 3).Text, QStringLiteral("6"));
            EXPECT_TRUE(g.gridCell(2, 3).Text.isEmpty());
        }
    }
}

// The appointments of one day in the month view, in the order drawn, and what
// the day's cell shows afterwards.
TEST(CalendarMonth, ColoursAndPrecedenceOfADay)
{
    // Index 15 from 26 February, hence row 3 and column 2.
    const QDate day(2024, 3, 12);  // a Tuesday: row 3, column 2
    // Takes the row by value, so each case gets its own copy with the status, pet type and alert
    // set.
    auto with = [&](CalendarApptRow a, int status, qint64 petType, bool alert) {
        a.aptStatusSid = status;
        a.petTypeLid = petType;
        a.petGroomAlert = alert;
        return a;
    };
    // A booked appointment's colour stays when another follows, while a completed one replaces the
    // colour of a no-show or the grey of a holiday. The text colour and bold come from the last
    // appointment drawn, so an alert followed by a plain booking ends in normal text.
    struct Case {
        const char* name;
        std::vector<CalendarApptRow> appts;
        bool holiday;
        quint32 back, fore;
        bool bold;
    } cases[] = {
        {"dog", {with(Appt(1, day, Secs(9, 0), 30), 1, 8, false)}, false, colour::Dog, colour::ButtonText, false},
        {"cat", {with(Appt(1, day, Secs(9, 0), 30), 1, 9, false)}, false, colour::Cat, colour::ButtonText, false},
        {"other pet", {with(Appt(1, day, Secs(9, 0), 30), 1, 0, false)}, false, colour::OtherPet,
         colour::ButtonText, false},
        {"no-show", {with(Appt(1, day, Secs(9, 0), 30), 4, 8, false)}, false, colour::NoShow, colour::ButtonText,
         false},
        {"completed", {with(Appt(1, day, Secs(9, 0), 30), 2, 8, false)}, false, colour::WindowBackground,
         colour::ButtonText, false},
        {"groom alert", {with(Appt(1, day, Secs(9, 0), 30), 1, 8, true)}, false, colour::Dog, colour::GroomAlert,
         true},
        {"alert of a completed one is not red", {with(Appt(1, day, Secs(9, 0), 30), 2, 8, true)}, false,
         colour::WindowBackground, colour::ButtonText, false},
        {"dog then cat stays green",
         {with(Appt(1, day, Secs(9, 0), 30), 1, 8, false), with(Appt(2, day, Secs(10, 0), 30), 1, 9, false)}, false,
         colour::Dog, colour::ButtonText, false},
        {"no-show then completed ends white",
         {with(Appt(1, day, Secs(9, 0), 30), 4, 8, false), with(Appt(2, day, Secs(10, 0), 30), 2, 8, false)}, false,
         colour::WindowBackground, colour::ButtonText, false},
        {"holiday with a completed one loses its grey", {with(Appt(1, day, Secs(9, 0), 30), 2, 8, false)}, true,
         colour::WindowBackground, colour::ButtonText, false},
        {"alert then no alert: normal text",
         {with(Appt(1, day, Secs(9, 0), 30), 1, 8, true), with(Appt(2, day, Secs(10, 0), 30), 1, 8, false)}, false,
         colour::Dog, colour::ButtonText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarData data;
        // The order in this vector is the drawing order, on which the cases with two appointments
        // depend.
        data.Appts = c.appts;
        if (c.holiday)
            data.Days = {{day, true, QString()}};
        const CalendarGrid g = Draw(ViewMonth, day, data);
        const GridCellView& cell = g.cell(3, 2);
        EXPECT_EQ(cell.BackColour, c.back);
        EXPECT_EQ(cell.ForeColour, c.fore);
        EXPECT_EQ(cell.Bold, c.bold);
    }
}

// When two appointments fall in one day's cell, the ids come from the last one drawn, the status
// stays that of the booked one, and the descriptions are joined line by line.
TEST(CalendarMonth, SeveralAppointmentsInADay)
{
    const QDate day(2024, 3, 12);
    CalendarData data;
    CalendarApptRow first = Appt(1, day, Secs(9, 0), 60);
    first.empName = QStringLiteral("Sam");
    // Set on the first appointment alone, so the cell shows whether the second one's value of 0
    // replaces it.
    first.aptGroomStyleId = 7;
    CalendarApptRow second = Appt(2, day, Secs(13, 30), 30, StatusCompleted);
    second.CityName = QString();
    data.Appts = {first, second};
    const CalendarGrid g = Draw(ViewMonth, day, data, Settings(), DisplayCustomerCity);
    const CalendarCell& rec = g.gridCell(3, 2);
    EXPECT_TRUE(rec.HasSeveral);
    // The second appointment was drawn last, so its item, customer, pet and groom style ids are
    // the ones the cell keeps.
    EXPECT_EQ(rec.ItemId, 2);
    EXPECT_EQ(rec.CustomerId, 102);
    EXPECT_EQ(rec.PetId, 202);
    EXPECT_EQ(rec.GroomStyleId, 0);
    EXPECT_EQ(rec.Status, StatusBooked);  // the booked one's status stays
    EXPECT_EQ(rec.Kind, QStringLiteral("A"));
    // No city: the name, a comma and a blank; no groomer: no bracketed part.
    EXPECT_EQ(g.cell(3, 2).Text, QStringLiteral("12\r\n09:00 Cust1, \r\n13:30 Cust2, "));
    EXPECT_EQ(rec.Text, QStringLiteral("09:00 - 10:00 Cust1,  (Sam) \r\n13:30 - 14:00 Cust2, "));
    ASSERT_EQ(g.ApptEntries.size(), 2u);
    // In the month view the position is the index of the day counted from 0, here 15 for 12 March,
    // not a row number.
    EXPECT_EQ(g.ApptEntries[0].GridPosition, 15);
    EXPECT_EQ(g.ApptEntries[0].GroomerName, QStringLiteral("Sam"));
    EXPECT_EQ(g.ApptEntries[0].StartTime, QTime(9, 0));
    EXPECT_EQ(g.ApptEntries[0].EndTime, QTime(10, 0));
    EXPECT_EQ(g.ApptEntries[1].ApptDate, day);
    EXPECT_EQ(g.ApptEntries[1].Status, StatusCompleted);

    // The day's notes instead of the appointments: keys and entries, no text.
    data.Days = {{day, false, QStringLiteral("Van in service")}};
    // Under the day notes the appointments are still processed: the cell keeps its ids and its
    // colour and both entries are made, and the text alone gives way to the notes.
    const CalendarGrid notes = Draw(ViewMonth, day, data, Settings(), DisplayDayNotes);
    EXPECT_EQ(notes.cell(3, 2).Text, QStringLiteral("12\r\nVan in service"));
    EXPECT_EQ(notes.gridCell(3, 2).Text, QStringLiteral("Van in service"));
    EXPECT_EQ(notes.gridCell(3, 2).ItemId, 2);
    EXPECT_EQ(notes.ApptEntries.size(), 2u);
    // The completed second appointment does not take the colour from the booked first one.
    EXPECT_EQ(notes.cell(3, 2).BackColour, colour::Dog);
}

// The display code picks the parts of the line: 1 is customer and city, 2 customer and pet, 4 map
// reference and city, 5 pet and customer. Code 3 gives no text for an appointment.
TEST(CalendarTexts, LineTextByDisplayCode)
{
    CalendarApptRow a = Appt(1, Mon3Mar2008, 0, 30);
    a.CustName = QStringLiteral("Ann O'Hart");
    a.petName = QStringLiteral("Rex");
    a.CityName = QStringLiteral("Leeds");
    // The leading blanks test the trimming: the expected line under code 4 starts with "M12".
    a.cstMapRef = QStringLiteral("  M12");
    EXPECT_EQ(ApptLineText(a, 1), QStringLiteral("Ann O'Hart, Leeds"));
    EXPECT_EQ(ApptLineText(a, 2), QStringLiteral("Ann O'Hart, Rex"));
    EXPECT_EQ(ApptLineText(a, 3), QString());
    EXPECT_EQ(ApptLineText(a, 4), QStringLiteral("M12 Leeds"));
    EXPECT_EQ(ApptLineText(a, 5), QStringLiteral("Rex, Ann O'Hart"));
    a.cstMapRef.clear();
    a.CityName.clear();
    // With both parts empty, the blank that would stand between them is left out as well.
    EXPECT_EQ(ApptLineText(a, 4), QString());
    EXPECT_EQ(StatusWord(1), QStringLiteral("Future Appt"));
    EXPECT_EQ(StatusWord(4), QStringLiteral("Customer No Show"));
    EXPECT_EQ(StatusWord(2), QStringLiteral("Completed Appt"));
    EXPECT_EQ(FormatCalendarTime(Secs(14, 30), 1), QStringLiteral("02:30 PM"));
    // The first hour of the day is written as 12 on the 12-hour clock.
    EXPECT_EQ(FormatCalendarTime(Secs(0, 5), 1), QStringLiteral("12:05 AM"));
    EXPECT_EQ(FormatCalendarTime(Secs(14, 30), 2), QStringLiteral("14:30"));
    // Times past midnight wrap round: 25 hours are 90,000 seconds, and 86,400 less leaves 3,600,
    // which is 01:00. The end of a booking that runs over midnight relies on this.
    EXPECT_EQ(FormatCalendarTime(Secs(25, 0), 2), QStringLiteral("01:00"));
}

// Working hours 9:00 to 17:00 by 30 minutes: where each appointment of a
// Tuesday goes in the week of 7 days.
TEST(CalendarWeek, PlacementInTheSlotRows)
{
    const QDate tue(2008, 3, 4);
    struct Case {
        const char* name;
        // The start in seconds after midnight and the length in minutes, unlike the row itself,
        // which holds its duration in seconds.
        int start, minutes;
        const char* firstRow;  // nullptr: listed outside hours
        const char* lastRow;
        // A booking whose start and end both fit the slot limits shows no times. 09:10 to 09:50
        // covers the same two rows as 09:00 to 10:00, so its times are written out to tell them
        // apart.
        const char* gridText;
    } cases[] = {
        {"aligned hour", Secs(9, 0), 60, "09:00", "09:30", "Cust1, Pet1"},
        {"inside the same rows", Secs(9, 10), 40, "09:00", "09:30", "09:10 - 09:50 Cust1, Pet1"},
        {"over the working end", Secs(16, 45), 30, "16:30", "16:30", "16:45 - 17:15 Cust1, Pet1"},
        {"at the working end", Secs(17, 0), 30, "16:30", "16:30", "17:00 - 17:30 Cust1, Pet1"},
        {"ending at the working end", Secs(16, 0), 60, "16:00", "16:30", "Cust1, Pet1"},
        {"after the working end", Secs(17, 5), 30, nullptr, nullptr, nullptr},
        {"before the working start", Secs(8, 30), 60, nullptr, nullptr, nullptr},
        // Mended: no duration, and past midnight, still show in their start row.
        {"no duration", Secs(10, 0), 0, "10:00", "10:00", "10:00 - 10:00 Cust1, Pet1"},
        {"past midnight", Secs(16, 30), 8 * 60, "16:30", "16:30", "16:30 - 00:30 Cust1, Pet1"},
        {"running past midnight from the morning", Secs(9, 0), 16 * 60, "09:00", "16:30", "09:00 - 01:00 Cust1, Pet1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarData data;
        data.Appts = {Appt(1, tue, c.start, c.minutes)};
        const CalendarGrid g = Draw(ViewWeek, tue, data);
        // Eight working hours make 16 slots, and the heading row is the seventeenth.
        ASSERT_EQ(g.Rows, 17);
        // The start alone decides this: 08:30 to 09:30 is listed although it reaches into the
        // first slot, and 17:00 still goes to the last row, while 17:05 is listed.
        if (!c.firstRow) {
            ASSERT_EQ(g.OutsideHoursLines.size(), 1);
            EXPECT_TRUE(g.OutsideHoursLines[0].startsWith(QStringLiteral("Tue, 4 Mar: ")));
            EXPECT_EQ(g.ApptEntries.size(), 1u);
            // A listed booking has an entry too, with -1 for the row it does not have.
            EXPECT_EQ(g.ApptEntries[0].GridPosition, -1);
            continue;
        }
        EXPECT_TRUE(g.OutsideHoursLines.isEmpty());
        const int first = RowOf(g, QLatin1String(c.firstRow));
        const int last = RowOf(g, QLatin1String(c.lastRow));
        // Goes over the whole column, so a booking drawn into a row too many is found as well as
        // one that is missing.
        for (int r = 1; r < g.Rows; ++r) {
            const bool covered = r >= first && r <= last;
            EXPECT_EQ(g.cell(r, 2).Text, covered ? QString::fromUtf8(c.gridText) : QString()) << "row " << r;
            EXPECT_EQ(g.gridCell(r, 2).ItemId, covered ? 1 : 0) << "row " << r;
        }
        EXPECT_EQ(g.cell(first, 2).BackColour, colour::Dog);
        // One entry for each covered row: 09:00 to 10:00 covers two rows and has two entries.
        EXPECT_EQ(g.ApptEntries.size(), size_t(last - first + 1));
        EXPECT_EQ(g.ApptEntries.front().GridPosition, first);
    }
}

// Working days alone get a column, and bookings on the other days go to the list, so nothing of
// the week is dropped.
TEST(CalendarWeek, WorkingDayWeeks)
{
    struct Case {
        const char* name;
        // Index 0 is Monday and index 6 is Sunday.
        std::array<bool, 7> days;
        QDate selected;
        const char* headings;
        const char* caption;
        // A selected date without a column takes the fifth column or, if there are fewer, the last
        // one. With Monday to Friday, Saturday 8 March gives 5; with Monday and Wednesday, Sunday
        // gives 2.
        int selectedCol;
        // Seven less the days shown: two working days leave five bookings to be listed. A week
        // with no working day lists all seven.
        int listed;  // of one appointment on each day of the week
    } cases[] = {
        {"Monday to Friday",
         {true, true, true, true, true, false, false},
         QDate(2008, 3, 8),
         "Mon, 3 Mar|Tue, 4 Mar|Wed, 5 Mar|Thu, 6 Mar|Fri, 7 Mar",
         "Calendar - Monday, 3 Mar to Friday, 7 Mar 2008",
         5,
         2},
        {"Tuesday to Saturday",
         {false, true, true, true, true, true, false},
         QDate(2008, 3, 3),
         "Tue, 4 Mar|Wed, 5 Mar|Thu, 6 Mar|Fri, 7 Mar|Sat, 8 Mar",
         "Calendar - Monday, 3 Mar to Saturday, 8 Mar 2008",
         5,
         2},
        // Fewer than five working days: the last column that exists.
        {"Monday and Wednesday",
         {true, false, true, false, false, false, false},
         QDate(2008, 3, 9),
         "Mon, 3 Mar|Wed, 5 Mar",
         "Calendar - Monday, 3 Mar to Wednesday, 5 Mar 2008",
         2,
         5},
        {"no working day", {false, false, false, false, false, false, false}, QDate(2008, 3, 5), " ",
         "Calendar - Monday, 3 Mar to Sunday, 9 Mar 2008", 1, 7},
        {"Friday selected", {true, true, true, true, true, false, false}, QDate(2008, 3, 7),
         "Mon, 3 Mar|Tue, 4 Mar|Wed, 5 Mar|Thu, 6 Mar|Fri, 7 Mar", "Calendar - Monday, 3 Mar to Friday, 7 Mar 2008",
         5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarSettings s = Settings();
        s.WorkDays = c.days;
        CalendarData data;
        for (int i = 0; i < 7; ++i)
            data.Appts.push_back(Appt(i + 1, Mon3Mar2008.addDays(i), Secs(10, 0), 30));
        const CalendarGrid g = Draw(ViewWorkWeek, c.selected, data, s);
        EXPECT_EQ(Headings(g).join(QLatin1Char('|')), QString::fromUtf8(c.headings));
        // The caption runs from the Monday of the week, working or not, to the last working day.
        // With no working day it names the whole week up to Sunday.
        EXPECT_EQ(g.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(g.SelectedCol, c.selectedCol);
        EXPECT_EQ(g.OutsideHoursLines.size(), c.listed);
        EXPECT_EQ(g.OutsideHoursLabel, QStringLiteral("Appointments starting outside working hours:"));
        // There are seven entries whatever the number of columns, and they are filled from the
        // front, so index col - 1 belongs to column col.
        ASSERT_EQ(g.DayEntries.size(), 7u);
        // With no working day the grid still has one column with a blank heading, and no date
        // belongs to it; that is the case with seven listed.
        for (int col = 1; col < g.Cols; ++col)
            EXPECT_EQ(g.DayEntries[size_t(col - 1)].DayDate.isValid(), c.listed < 7);
    }
}

TEST(CalendarWeek, ShadedDaysAndTheirAppointments)
{
    CalendarData data;
    const QDate sun(2008, 3, 9), wed(2008, 3, 5);
    // Both days are marked as holidays, but Sunday is non-working in the settings as well, which
    // takes precedence over the mark. Its notes are kept all the same.
    data.Days = {{wed, true, QStringLiteral("Easter")}, {sun, true, QStringLiteral("Closed anyway")}};
    data.Appts = {Appt(1, sun, Secs(10, 0), 30, StatusNoShow)};
    const CalendarGrid g = Draw(ViewWeek, Mon3Mar2008, data);
    EXPECT_EQ(g.Caption, QStringLiteral("Calendar - Monday, 3 Mar to Sunday, 9 Mar 2008"));
    // A non-working Sunday is no holiday, even when marked one.
    EXPECT_TRUE(g.DayEntries[6].IsNonWorking);
    EXPECT_FALSE(g.DayEntries[6].IsHoliday);
    EXPECT_EQ(g.DayEntries[6].Notes, QStringLiteral("Closed anyway"));
    EXPECT_TRUE(g.DayEntries[2].IsHoliday);
    // The shading of a day covers each of its slot rows; Monday, in column 1, serves as the
    // unshaded one.
    for (int r = 1; r < g.Rows; ++r) {
        EXPECT_EQ(g.cell(r, 3).BackColour, colour::HolidayGrey);
        EXPECT_EQ(g.cell(r, 1).BackColour, colour::WindowBackground);
    }
    const int ten = RowOf(g, QStringLiteral("10:00"));
    // The booking colours its own row over the grey, and the next row keeps the shading of the
    // day.
    EXPECT_EQ(g.cell(ten, 7).BackColour, colour::NoShow);
    EXPECT_EQ(g.cell(ten + 1, 7).BackColour, colour::HolidayGrey);
}

// Two bookings overlap in the 09:30 row. The test fixes which values of a shared cell come from
// the first and which from the last one drawn.
TEST(CalendarWeek, OverlapsInOneCell)
{
    const QDate tue(2008, 3, 4);
    CalendarData data;
    CalendarApptRow first = Appt(1, tue, Secs(9, 0), 60);
    CalendarApptRow second = Appt(2, tue, Secs(9, 30), 60, StatusCompleted);
    second.petGroomAlert = true;  // no red for a completed one
    first.petGroomAlert = true;
    second.empName = QStringLiteral("Sam");
    data.Appts = {first, second};
    const CalendarGrid g = Draw(ViewWeek, tue, data);
    const int nine = RowOf(g, QStringLiteral("09:00"));
    const int half = nine + 1;
    EXPECT_EQ(g.cell(nine, 2).Text, QStringLiteral("Cust1, Pet1"));
    EXPECT_EQ(g.cell(half, 2).Text, QStringLiteral("Cust1, Pet1; Cust2, Pet2 (Sam)"));
    // The second booking runs from 09:30 to 10:30, so its last row is 10:00 and holds its text
    // alone.
    EXPECT_EQ(g.cell(half + 1, 2).Text, QStringLiteral("Cust2, Pet2 (Sam)"));
    const CalendarCell& shared = g.gridCell(half, 2);
    EXPECT_TRUE(shared.HasSeveral);
    // The later booking gives the ids, but the status stays booked although that booking is
    // completed.
    EXPECT_EQ(shared.ItemId, 2);
    EXPECT_EQ(shared.CustomerId, 102);
    EXPECT_EQ(shared.Status, StatusBooked);
    EXPECT_EQ(shared.Text, QStringLiteral("09:00 - 10:00 Cust1, Pet1 \r\n09:30 - 10:30 Cust2, Pet2 (Sam)"));
    EXPECT_FALSE(g.gridCell(nine, 2).HasSeveral);
    EXPECT_EQ(g.cell(half, 2).BackColour, colour::Dog);  // the first's booked colour stays
    EXPECT_EQ(g.cell(half, 2).ForeColour, colour::ButtonText);  // fore and bold are the second's
    EXPECT_FALSE(g.cell(half, 2).Bold);
    EXPECT_EQ(g.cell(nine, 2).ForeColour, colour::GroomAlert);
    EXPECT_TRUE(g.cell(nine, 2).Bold);
    // Each booking covers two rows, and the shared row counts once for each of them.
    EXPECT_EQ(g.ApptEntries.size(), 4u);
    // The merged blocks: the first's own row and the second's rows differ.
    for (const MergedBlock& b : g.mergedBlocks())
        EXPECT_NE(b.Col, 2);
}

// A row that several bookings share, in the week and the day view: the shown
// text joins the grid texts with "; " in drawing order (a blank one is replaced),
// the description holds every line, and each covered row has its entry.
TEST(CalendarGridModel, TextsOfASharedRow)
{
    const QDate tue(2008, 3, 4);
    CalendarApptRow a = Appt(1, tue, Secs(9, 0), 60);
    CalendarApptRow b = Appt(2, tue, Secs(9, 30), 60, StatusNoShow);
    b.empName = QStringLiteral("Sam");
    // A quarter of an hour in a half-hour slot: it fills one row and shows its times because it
    // does not end on a slot limit.
    CalendarApptRow c = Appt(3, tue, Secs(9, 30), 15);
    // By map reference and city: the first has neither, so its text is blank.
    CalendarApptRow blank = a;
    CalendarApptRow m1 = b;
    m1.cstMapRef = QStringLiteral("M1");
    m1.CityName = QStringLiteral("Town");
    CalendarApptRow m3 = c;
    m3.cstMapRef = QStringLiteral("M3");
    m3.CityName = QStringLiteral("Hill");
    // Seconds are not written: 09:00:30 to 10:00 is still aligned.
    CalendarApptRow late = Appt(4, tue, Secs(9, 0) + 30, 60);
    // Takes off the 30 seconds added to the start, so that the booking ends at exactly 10:00.
    late.durationSecs -= 30;
    const CalendarUnavailRow vet = Away(9, tue, Secs(9, 0), Secs(10, 0), 0, QString(), QStringLiteral("Vet"));
    // No groomer name follows in brackets because this time away belongs to no named groomer.
    const QString unavailLine = QStringLiteral("09:00 - 10:00 Groomer Unavailable");

    struct Case {
        const char* name;
        int view;
        int display;
        // The vector order is the drawing order, which sets both the order of the joined texts and
        // the booking whose id the cell keeps.
        std::vector<CalendarApptRow> appts;
        std::vector<CalendarUnavailRow> away;
        // The two views differ over an unavailable time: in the week the bookings replace its
        // text, and in the day view they are joined to it, as in "Vet; Cust1, Pet1".
        QString shown;  // of the 09:30 row
        QString desc;
        // Bookings come one after another, each with its rows in order. In {0, 1, 1, 2, 1} the
        // first covers 09:00 and 09:30, the second 09:30 and 10:00, and the third 09:30.
        std::vector<int> positions;  // of the entries, from the 09:00 row
    } cases[] = {
        {"week, three bookings", ViewWeek, DisplayCustomerPet, {a, b, c}, {},
         QStringLiteral("Cust1, Pet1; Cust2, Pet2 (Sam); 09:30 - 09:45 Cust3, Pet3"),
         QStringLiteral("09:00 - 10:00 Cust1, Pet1 \r\n09:30 - 10:30 Cust2, Pet2 (Sam) \r\n09:30 - 09:45 Cust3, Pet3"),
         {0, 1, 1, 2, 1}},
        {"day, three bookings", ViewDay, DisplayCustomerPet, {a, b, c}, {},
         QStringLiteral("Cust1, Pet1; Cust2, Pet2; 09:30 - 09:45 Cust3, Pet3"),
         QStringLiteral("09:00 - 10:00 Cust1, Pet1 \r\n09:30 - 10:30 Cust2, Pet2 \r\n09:30 - 09:45 Cust3, Pet3"),
         {0, 1, 1, 2, 1}},
        {"week, a blank text replaced", ViewWeek, DisplayMapRefCity, {blank, m1, m3}, {},
         QStringLiteral("M1 Town (Sam); 09:30 - 09:45 M3 Hill"),
         QStringLiteral("09:00 - 10:00  \r\n09:30 - 10:30 M1 Town (Sam) \r\n09:30 - 09:45 M3 Hill"), {0, 1, 1, 2, 1}},
        {"day, a blank text replaced", ViewDay, DisplayMapRefCity, {blank, m1}, {}, QStringLiteral("M1 Town"),
         QStringLiteral("09:00 - 10:00  \r\n09:30 - 10:30 M1 Town"), {0, 1, 1, 2}},
        {"week, over an unavailable time", ViewWeek, DisplayCustomerPet, {a, b}, {vet},
         QStringLiteral("Cust1, Pet1; Cust2, Pet2 (Sam)"),
         unavailLine + QStringLiteral(" \r\n09:00 - 10:00 Cust1, Pet1 \r\n09:30 - 10:30 Cust2, Pet2 (Sam)"), {0, 1, 1, 2}},
        {"day, over an unavailable time", ViewDay, DisplayCustomerPet, {a, b}, {vet},
         QStringLiteral("Vet; Cust1, Pet1; Cust2, Pet2"),
         unavailLine + QStringLiteral(" \r\n09:00 - 10:00 Cust1, Pet1 \r\n09:30 - 10:30 Cust2, Pet2"), {0, 1, 1, 2}},
        {"week, seconds not written", ViewWeek, DisplayCustomerPet, {late}, {}, QStringLiteral("Cust4, Pet4"),
         QStringLiteral("09:00 - 10:00 Cust4, Pet4"), {0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CalendarData data;
        data.Appts = k.appts;
        data.Unavail = k.away;
        const CalendarGrid g = Draw(k.view, tue, data, Settings(), k.display);
        // In the day view a booking without a groomer goes to column 1; in the week view Tuesday
        // is column 2.
        const int col = k.view == ViewDay ? 1 : 2;
        const int nine = RowOf(g, QStringLiteral("09:00"));
        EXPECT_EQ(g.cell(nine + 1, col).Text, k.shown);
        EXPECT_EQ(g.gridCell(nine + 1, col).Text, k.desc);
        // Bookings alone count as several, so a time away does not add to them.
        EXPECT_EQ(g.gridCell(nine + 1, col).HasSeveral, k.appts.size() > 1);
        EXPECT_EQ(g.gridCell(nine + 1, col).ItemId, k.appts.back().aptId);
        std::vector<int> positions;
        for (const CalendarApptEntry& e : g.ApptEntries)
            positions.push_back(int(e.GridPosition) - nine);
        EXPECT_EQ(positions, k.positions);
        // The entries of one booking are alike but for the row.
        for (const CalendarApptEntry& e : g.ApptEntries) {
            // The search cannot run to the end, as e itself matches, so the iterator may be
            // dereferenced.
            const CalendarApptEntry& first = *std::find_if(g.ApptEntries.begin(), g.ApptEntries.end(),
                                                           [&](const CalendarApptEntry& f) { return f.ApptId == e.ApptId; });
            EXPECT_EQ(e.CustomerName, first.CustomerName);
            EXPECT_EQ(e.GroomerName, first.GroomerName);
            EXPECT_EQ(e.StartTime, first.StartTime);
            EXPECT_EQ(e.EndTime, first.EndTime);
            EXPECT_EQ(e.ApptDate, tue);
        }
    }
}

// Times away are drawn before the appointments. They are not listed when they start outside the
// slots, unlike appointments, and a later one replaces the shown text of an earlier one in the
// same row.
TEST(CalendarWeek, UnavailableTimes)
{
    const QDate tue(2008, 3, 4);
    CalendarData data;
    // Numbers 4 and 5 mark the limits: 08:00 to 09:30 reaches into the first slot but starts too
    // early, and one that starts at 17:00 does not go to the last row as an appointment would.
    data.Unavail = {Away(1, tue, Secs(9, 0), Secs(10, 0), 5, QStringLiteral("Sam"), QStringLiteral("Vet")),
                    Away(2, tue, Secs(11, 10), Secs(11, 50), 0, QString(), QStringLiteral("Lunch")),
                    Away(3, tue, Secs(11, 30), Secs(12, 0), 6, QStringLiteral("Kim"), QString()),
                    Away(4, tue, Secs(8, 0), Secs(9, 30), 5, QStringLiteral("Sam"), QString()),
                    Away(5, tue, Secs(17, 0), Secs(18, 0), 5, QStringLiteral("Sam"), QString())};
    data.Appts = {Appt(9, tue, Secs(9, 30), 30)};
    const CalendarGrid g = Draw(ViewWeek, tue, data);
    const int nine = RowOf(g, QStringLiteral("09:00")), eleven = RowOf(g, QStringLiteral("11:00"));
    EXPECT_EQ(g.cell(nine, 2).Text, QStringLiteral("Sam - Vet"));
    EXPECT_EQ(g.cell(nine, 2).BackColour, colour::Unavailable);
    EXPECT_EQ(g.gridCell(nine, 2).Kind, QStringLiteral("U"));
    EXPECT_EQ(g.gridCell(nine, 2).Text, QStringLiteral("09:00 - 10:00 Groomer Unavailable (Sam)"));
    // The appointment replaces the block's text in its row and takes its colour.
    EXPECT_EQ(g.cell(nine + 1, 2).Text, QStringLiteral("Cust9, Pet9"));
    EXPECT_EQ(g.cell(nine + 1, 2).BackColour, colour::Dog);
    EXPECT_EQ(g.gridCell(nine + 1, 2).Kind, QStringLiteral("A"));
    // One appointment over a time away is still a single booking.
    EXPECT_FALSE(g.gridCell(nine + 1, 2).HasSeveral);
    EXPECT_EQ(g.gridCell(nine + 1, 2).Text,
              QStringLiteral("09:00 - 10:00 Groomer Unavailable (Sam) \r\n09:30 - 10:00 Cust9, Pet9"));
    // Two sharing a cell: the later one's text shows, both descriptions are kept.
    EXPECT_EQ(g.cell(eleven, 2).Text, QStringLiteral("11:10-11:50  - Lunch"));
    EXPECT_EQ(g.cell(eleven + 1, 2).Text, QStringLiteral("Kim - "));
    // The later of two times away gives the cell its id, as with appointments.
    EXPECT_EQ(g.gridCell(eleven + 1, 2).ItemId, 3);
    EXPECT_EQ(g.gridCell(eleven + 1, 2).Text,
              QStringLiteral("11:10 - 11:50 Groomer Unavailable\r\n11:30 - 12:00 Groomer Unavailable (Kim)"));
    // Before the first slot or after the last: not drawn at all.
    for (int r = 1; r < g.Rows; ++r)
        EXPECT_NE(g.gridCell(r, 2).ItemId, 4);
    EXPECT_NE(g.gridCell(g.Rows - 1, 2).ItemId, 5);
}

TEST(CalendarWeek, NoAppointments)
{
    const CalendarGrid g = Draw(ViewWeek, Mon3Mar2008, {});
    EXPECT_TRUE(g.OutsideHoursLines.isEmpty());
    EXPECT_TRUE(g.OutsideHoursCells.empty());
    EXPECT_TRUE(g.ApptEntries.empty());
    // The model cells cover the slots and days without headings or labels: 16 rows by 7 days.
    EXPECT_EQ(g.GridCells.size(), size_t(16 * 7));
    EXPECT_EQ(Column0(g).first(), QStringLiteral("09:00"));
}

// A booking goes to the column of its groomer's id, one without a groomer to column 1, and one
// whose groomer has no column to the list below the grid.
TEST(CalendarDay, GroomerColumnsAndPlacement)
{
    const QDate day(2008, 3, 4);
    CalendarData data;
    // Two groomers of one name and a third: bookings go by id.
    data.Groomers = {{11, QStringLiteral("Sam")}, {12, QStringLiteral("Sam")}, {13, QStringLiteral("Zoe")}};
    CalendarApptRow toSecondSam = Appt(1, day, Secs(9, 0), 30);
    toSecondSam.aptGroomerId = 12;
    toSecondSam.empName = QStringLiteral("Sam");
    CalendarApptRow unassigned = Appt(2, day, Secs(10, 0), 30);
    CalendarApptRow exGroomer = Appt(3, day, Secs(11, 0), 30, StatusNoShow);
    // No groomer in the data has this id, so the booking is listed although 11:00 is a slot of the
    // grid.
    exGroomer.aptGroomerId = 99;
    exGroomer.empName = QStringLiteral("Old Bob");
    CalendarApptRow early = Appt(4, day, Secs(7, 0), 30, StatusCompleted);
    data.Appts = {toSecondSam, unassigned, exGroomer, early};
    data.Unavail = {Away(5, day, Secs(13, 0), Secs(14, 0), 11, QStringLiteral("Sam"), QStringLiteral("Vet"))};
    const CalendarGrid g = Draw(ViewDay, day, data);
    EXPECT_EQ(g.Cols, 5);
    EXPECT_EQ(Headings(g).join(QLatin1Char('|')), QStringLiteral("Unassigned Groomer|Sam|Sam|Zoe"));
    // Index i belongs to column i + 2, after the slot labels and the unassigned column.
    EXPECT_EQ(g.GroomerIds, (std::vector<qint64>{11, 12, 13}));
    EXPECT_EQ(g.Caption, QStringLiteral("Calendar - Tuesday, 4 March 2008"));
    EXPECT_EQ(g.OutsideHoursLabel, QStringLiteral("Appointments starting outside working hours, or with ex-groomers:"));
    const int nine = RowOf(g, QStringLiteral("09:00")), ten = RowOf(g, QStringLiteral("10:00"));
    const int one = RowOf(g, QStringLiteral("13:00"));
    EXPECT_EQ(g.gridCell(nine, 3).ItemId, 1);  // the second Sam
    EXPECT_EQ(g.gridCell(nine, 2).ItemId, 0);
    EXPECT_EQ(g.cell(nine, 3).Text, QStringLiteral("Cust1, Pet1"));  // no groomer part in the day view
    EXPECT_EQ(g.gridCell(ten, 1).ItemId, 2);
    EXPECT_EQ(g.gridCell(one, 2).ItemId, 5);  // the first Sam's time away
    EXPECT_EQ(g.gridCell(one, 3).ItemId, 0);
    EXPECT_EQ(g.cell(one, 2).Text, QStringLiteral("Vet"));
    // The list keeps the order of the data and not of the times. The brackets hold the groomer and
    // the status, or the status alone for a booking without a groomer.
    EXPECT_EQ(g.OutsideHoursLines,
              QStringList({QStringLiteral("11:00 - 11:30 Cust3, Pet3 (Old Bob - Customer No Show)"),
                           QStringLiteral("07:00 - 07:30 Cust4, Pet4 (Completed Appt)")}));
    ASSERT_EQ(g.OutsideHoursCells.size(), 2u);
    EXPECT_EQ(g.OutsideHoursCells[0].ItemId, 3);
    EXPECT_EQ(g.OutsideHoursCells[0].Status, StatusNoShow);
    // The description stays empty for listed bookings, whose text is in the lines.
    EXPECT_TRUE(g.OutsideHoursCells[0].Text.isEmpty());
    // Two bookings placed in one row each and two listed ones make four entries.
    EXPECT_EQ(g.ApptEntries.size(), 4u);
    EXPECT_EQ(g.ApptEntries[0].ApptDate, day);

    // No groomer at all: two columns, column 1 without a heading.
    data.Groomers.clear();
    const CalendarGrid none = Draw(ViewDay, day, data);
    EXPECT_EQ(none.Cols, 2);
    EXPECT_EQ(none.cell(0, 1).Text, QString());
    EXPECT_EQ(none.gridCell(ten, 1).ItemId, 2);
    // The booking of the second Sam has lost its column and joins the two that were listed before.
    EXPECT_EQ(none.OutsideHoursLines.size(), 3);
}

// A block's text comes from its notes in the day view. What an appointment does to it depends on
// whether that text is blank, and the result decides which cells merge.
TEST(CalendarDay, AppointmentsOverUnavailableBlocks)
{
    const QDate day(2008, 3, 4);
    CalendarData data;
    data.Groomers = {{11, QStringLiteral("Sam")}};
    data.Unavail = {Away(1, day, Secs(9, 0), Secs(10, 0), 11, QStringLiteral("Sam"), QString()),
                    Away(2, day, Secs(11, 10), Secs(12, 0), 11, QStringLiteral("Sam"), QStringLiteral("Walk"))};
    CalendarApptRow a = Appt(3, day, Secs(9, 0), 60);
    a.aptGroomerId = 11;
    CalendarApptRow b = Appt(4, day, Secs(11, 30), 30, StatusCompleted);
    b.aptGroomerId = 11;
    data.Appts = {a, b};
    const CalendarGrid g = Draw(ViewDay, day, data);
    const int nine = RowOf(g, QStringLiteral("09:00")), eleven = RowOf(g, QStringLiteral("11:00"));
    // A block without notes holds a blank, which the appointment replaces.
    EXPECT_EQ(g.cell(nine, 2).Text, QStringLiteral("Cust3, Pet3"));
    EXPECT_EQ(g.cell(nine, 2).BackColour, colour::Unavailable);  // the first cell keeps its grey
    // The grey is kept in the first row alone; the second row of the same booking has the dog
    // colour.
    EXPECT_EQ(g.cell(nine + 1, 2).BackColour, colour::Dog);
    // Over text, it is joined.
    EXPECT_EQ(g.cell(eleven, 2).Text, QStringLiteral("11:10-12:00  Walk"));
    EXPECT_EQ(g.cell(eleven + 1, 2).Text, QStringLiteral("11:10-12:00  Walk; Cust4, Pet4"));
    EXPECT_FALSE(g.gridCell(eleven + 1, 2).HasSeveral);
    EXPECT_EQ(g.gridCell(eleven + 1, 2).Status, StatusCompleted);
    // The blocks show as one cell each.
    const std::vector<MergedBlock> blocks = g.mergedBlocks();
    // Neighbouring rows with the same text form a block, here the two with "Cust3, Pet3", whose
    // colours differ. The rows from 11:00 differ in text, and runs of empty cells make no block.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].Col, 2);
    EXPECT_EQ(blocks[0].FirstRow, nine);
    EXPECT_EQ(blocks[0].LastRow, nine + 1);
}

// The holiday state can be changed from today onwards. A past day disables the button, and so does
// a non-working day that is not marked as a holiday; a Sunday marked as one can still be set back
// to working.
TEST(CalendarDay, HolidayControls)
{
    const QDate today(2008, 3, 4);
    struct Case {
        const char* name;
        QDate day;
        bool holiday;
        bool enabled;
        // A null pointer stands for a caption that the drawing leaves unset, which goes with a
        // disabled button and both menu items hidden.
        const char* caption;
        bool holidayItem, workingItem;
        quint32 back;
    } cases[] = {
        {"working day today", today, false, true, "Day is &Holiday", true, false, colour::WindowBackground},
        {"holiday ahead", QDate(2008, 3, 6), true, true, "Day is &Working", false, true, colour::HolidayGrey},
        {"holiday on a Sunday", QDate(2008, 3, 9), true, true, "Day is &Working", false, true, colour::HolidayGrey},
        {"non-working Sunday", QDate(2008, 3, 9), false, false, nullptr, false, false, colour::HolidayGrey},
        {"past holiday", QDate(2008, 3, 3), true, false, nullptr, false, false, colour::HolidayGrey},
        {"past working day", QDate(2008, 3, 3), false, false, nullptr, false, false, colour::WindowBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarData data;
        if (c.holiday)
            data.Days = {{c.day, true, QStringLiteral("Note")}};
        // Passes its own present day, 4 March 2008, against which the cases count as past or
        // ahead.
        const CalendarGrid g = Draw(ViewDay, c.day, data, Settings(), DisplayCustomerPet, today);
        EXPECT_TRUE(g.SetsHolidayControls);
        EXPECT_EQ(g.Holiday.ButtonEnabled, c.enabled);
        EXPECT_EQ(g.Holiday.CaptionSet, c.caption != nullptr);
        // The text is compared only when there is one, as fromUtf8 on a null pointer would give an
        // empty string and prove nothing.
        if (c.caption) {
            EXPECT_EQ(g.Holiday.ButtonCaption, QString::fromUtf8(c.caption));
        }
        EXPECT_EQ(g.Holiday.HolidayItemVisible, c.holidayItem);
        EXPECT_EQ(g.Holiday.WorkingDayItemVisible, c.workingItem);
        EXPECT_EQ(g.cell(1, 1).BackColour, c.back);
        EXPECT_EQ(g.DayNotes, c.holiday ? QStringLiteral("Note") : QString());
    }
}

TEST(CalendarGridModel, ToolTipsAndSelection)
{
    const QDate tue(2008, 3, 4);
    CalendarData data;
    CalendarApptRow a = Appt(1, tue, Secs(9, 0), 30);
    data.Appts = {a};
    // Lengths on both sides of the limit. The fixed parts, "09:00 - 09:30 " with 14 characters and
    // ", " with 2, take 16, so a name of 238 makes a text of 254.
    for (int length : {254, 255, 300}) {
        // "09:00 - 09:30 " + name + ", "
        data.Appts[0].CustName = QString(length - 16, QLatin1Char('x'));
        const CalendarGrid g = Draw(ViewWeek, tue, data, Settings(), DisplayCustomerCity);
        const int row = RowOf(g, QStringLiteral("09:00"));
        const QString text = g.gridCell(row, 2).Text;
        ASSERT_EQ(text.size(), length);
        const QString tip = g.toolTip(row, 2);
        // A text of exactly 255 is shortened too: 252 characters of it are kept and three dots
        // bring the tip back to 255.
        if (length >= 255) {
            EXPECT_EQ(tip.size(), 255);
            EXPECT_TRUE(tip.endsWith(QStringLiteral("...")));
            EXPECT_EQ(tip.left(252), text.left(252));
        } else {
            EXPECT_EQ(tip, text);
        }
    }
    // The current cell is kept within the new shape.
    CalendarRequest req;
    req.View = ViewDay;
    req.Date = tue;
    // Far outside the grid on purpose: row 40 is brought back to the last slot row and column 9 to
    // column 1, the last one when there are no groomers.
    req.CurrentRow = 40;
    req.CurrentCol = 9;
    const CalendarGrid day = BuildCalendarGrid(req, Settings(), {});
    EXPECT_EQ(day.SelectedRow, day.Rows - 1);
    EXPECT_EQ(day.SelectedCol, 1);
}

// Ids past 32 bits and more than 32,767 entries in one drawing.
TEST(CalendarGridModel, LargeIdsAndManyEntries)
{
    const QDate day(2024, 3, 12);
    CalendarData data;
    // Above 4,294,967,295, so an id cut to 32 bits anywhere on the way would come out changed.
    const qint64 base = 5'000'000'000LL;
    for (int i = 0; i < 33'000; ++i) {
        // Each booking is half an hour long and starts on a slot limit, so it covers one row and
        // makes one entry. The 16 starts use the slots from 09:00 to 16:30 in turn.
        CalendarApptRow a = Appt(base + i, day, Secs(9, 0) + (i % 16) * 1800, 30);
        // Steps by two so that customer and appointment ids differ from the second booking on, and
        // a mix-up of them would show.
        a.cstId = base + 2 * i;
        data.Appts.push_back(a);
    }
    const CalendarGrid month = Draw(ViewMonth, day, data);
    ASSERT_EQ(month.ApptEntries.size(), 33'000u);
    EXPECT_EQ(month.ApptEntries.back().ApptId, base + 32'999);
    EXPECT_EQ(month.gridCell(3, 2).ItemId, base + 32'999);
    EXPECT_EQ(month.gridCell(3, 2).CustomerId, base + 2 * 32'999);

    const CalendarGrid week = Draw(ViewWeek, day, data);
    ASSERT_EQ(week.ApptEntries.size(), 33'000u);
    // 32,999 % 16 is 7, so the last booking stands in row 8, the slot of 12:30.
    EXPECT_EQ(week.ApptEntries.back().GridPosition, 1 + 32'999 % 16);
    EXPECT_TRUE(week.gridCell(1, 2).HasSeveral);
}

// Day and month names follow the locale in the settings, while the word "Calendar" and the AM in
// the slot labels stay English.
TEST(CalendarGridModel, LocaleNames)
{
    CalendarSettings s = Settings();
    s.Locale = QLocale(QLocale::German, QLocale::Germany);
    s.TimeFormatSid = 1;
    const CalendarGrid week = Draw(ViewWeek, Mon3Mar2008, {}, s);
    // Looks for the parts and not for the whole heading, so the test does not fix the order or
    // punctuation of the date.
    EXPECT_TRUE(Headings(week)[0].contains(QStringLiteral("3")));
    EXPECT_TRUE(Headings(week)[0].contains(s.Locale.monthName(3, QLocale::ShortFormat)));
    EXPECT_TRUE(week.Caption.contains(s.Locale.dayName(1, QLocale::LongFormat)));
    EXPECT_EQ(Column0(week).first(), QStringLiteral("09:00 AM"));
    const CalendarGrid month = Draw(ViewMonth, Mon3Mar2008, {}, s);
    // The standalone form of the month name is used, which in some languages differs from the form
    // inside a date.
    EXPECT_EQ(month.Caption, QStringLiteral("Calendar - ") + s.Locale.standaloneMonthName(3) + QStringLiteral(" 2008"));
}
