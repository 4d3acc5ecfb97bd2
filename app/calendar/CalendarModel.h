#pragma once
// The content of the calendar grid as a function of what is asked (view, date,
// display code), the settings and the rows read: shape, heading texts, cell texts
// and colours, merged blocks, tooltips, the caption and the outside-hours list,
// and the records that the grid events and the calendar actions read. No widget
// is touched here; the calendar screen paints the result.
#include "CalendarRecords.h"

#include <QStringList>
#include <vector>

namespace calendar {

// The string table the calendar's texts come from.
QString CalendarText(qint32 id);

// A time of day as the calendar writes it: "02:30 PM" with the 12-hour format
// (TimeFormatSid 1), "14:30" otherwise. Seconds of the day; past midnight wraps.
QString FormatCalendarTime(qint64 secondsOfDay, int timeFormatSid);
// A time text of the settings ("08:00", "8:00 AM") as seconds of the day; -1 when
// it cannot be read.
int ReadCalendarTime(const QString& text);

// The slot rows of the day and week views: one per slot that starts before the
// working end, from the working start in steps of the slot length.
struct TimeSlots {
    std::vector<int> StartSecs;  // seconds of the day, increasing
    QStringList Labels;          // the same times as written in column 0
    // Why there are no rows: a slot length below one minute, a working start or
    // end that cannot be read, or an end not after the start. Empty otherwise.
    QString Message;
};
TimeSlots SetupTimeSlots(const CalendarSettings& settings);

// The text of an appointment line by display code (empty for the day's notes and
// unknown codes).
QString ApptLineText(const CalendarApptRow& row, int display);
// "Future Appt", "Customer No Show" or "Completed Appt".
QString StatusWord(int status);

// The days a drawing reads and the day that names the period (ShownPeriodStart):
// month: the 42 days from the Monday on or before the first of the month, named
// by the first; week views: Monday to Sunday, named by the Monday; day: the day.
struct CalendarPeriod {
    QDate First;
    QDate Last;
    QDate Start;
};
CalendarPeriod PeriodOf(int view, const QDate& date);

// What a drawing is asked for.
struct CalendarRequest {
    int View = ViewDay;
    QDate Date;  // the selected date
    int Display = DisplayCustomerPet;
    QDate Today;
    // The grid's current cell before the drawing; kept where the view does not
    // choose another (kept inside the new shape).
    int CurrentRow = 1;
    int CurrentCol = 1;
};

// The rows read for a drawing (see ReadCalendarData).
struct CalendarData {
    std::vector<CalendarDayRow> Days;  // the period's CalendarDay rows, by date
    std::vector<CalendarApptRow> Appts;  // by date and time (day view: by groomer name and time)
    std::vector<CalendarUnavailRow> Unavail;
    std::vector<CalendarGroomer> Groomers;  // the day view's columns, by name
};

// One cell as painted. Colours are kept as numbers, since which colour an
// appointment may paint over depends on the number the cell holds.
struct GridCellView {
    QString Text;  // lines separated by CR LF
    quint32 BackColour = colour::WindowBackground;
    quint32 ForeColour = colour::ButtonText;
    bool Bold = false;

    QColor backColor(const QPalette& palette) const { return ToQColor(BackColour, palette); }
    QColor foreColor(const QPalette& palette) const { return ToQColor(ForeColour, palette); }
};

// Consecutive rows of one column that hold the same non-empty text show as one cell.
struct MergedBlock {
    int Col = 0;
    int FirstRow = 0;
    int LastRow = 0;
};

// The day view's holiday button and the two holiday items of the popup menu.
struct HolidayControls {
    bool ButtonEnabled = false;
    bool CaptionSet = false;  // false: caption and tip stay as they were
    QString ButtonCaption;
    QString ButtonTip;
    bool HolidayItemVisible = false;
    bool WorkingDayItemVisible = false;
};

struct CalendarGrid {
    int View = 0;
    int Rows = 1;  // with the heading row
    int Cols = 2;  // with the label column
    std::vector<GridCellView> Cells;  // Rows x Cols, row by row
    int Col0WidthTwips = -1;  // -1: the grid's default
    int RowHeightTwips = -1;  // rows 1 on; -1: the grid's default

    QString Caption;
    QString Message;  // shown once when the grid cannot have slot rows
    QString OutsideHoursLabel;
    bool OutsideHoursVisible = false;
    QStringList OutsideHoursLines;
    // The cell to make current; SelectedRow 0 when the grid has no data row.
    int SelectedRow = 0;
    int SelectedCol = 0;
    // Day view: the day's notes and the holiday controls.
    bool SetsDayNotes = false;
    QString DayNotes;
    bool SetsHolidayControls = false;
    HolidayControls Holiday;

    // The records read by the grid events and the calendar actions.
    std::vector<CalendarDayEntry> DayEntries;
    std::vector<CalendarCell> GridCells;  // (Rows - 1) x (Cols - 1)
    std::vector<CalendarCell> OutsideHoursCells;  // one per outside-hours line
    std::vector<CalendarApptEntry> ApptEntries;
    std::vector<qint64> GroomerIds;  // day view: column k + 2 is groomer k

    GridCellView& cell(int row, int col) { return Cells[size_t(row) * size_t(Cols) + size_t(col)]; }
    const GridCellView& cell(int row, int col) const { return Cells[size_t(row) * size_t(Cols) + size_t(col)]; }
    // The record of data cell (row, col), both from 1.
    CalendarCell& gridCell(int row, int col)
    {
        return GridCells[size_t(row - 1) * size_t(Cols - 1) + size_t(col - 1)];
    }
    const CalendarCell& gridCell(int row, int col) const
    {
        return GridCells[size_t(row - 1) * size_t(Cols - 1) + size_t(col - 1)];
    }
    bool isDataCell(int row, int col) const { return row >= 1 && row < Rows && col >= 1 && col < Cols; }

    // The index into DayEntries of data cell (row, col).
    int dayIndex(int row, int col) const;
    // The tooltip of data cell (row, col): its record's Text, cut to 252
    // characters and "..." when it has 255 or more.
    QString toolTip(int row, int col) const;
    std::vector<MergedBlock> mergedBlocks() const;
};

// Draws the request's view from the rows.
CalendarGrid BuildCalendarGrid(const CalendarRequest& request, const CalendarSettings& settings,
                               const CalendarData& data);
// The same into a grid drawn before, whose content it replaces and whose room
// it reuses.
void BuildCalendarGrid(const CalendarRequest& request, const CalendarSettings& settings, const CalendarData& data,
                       CalendarGrid& into);

// The cell a drawing of an unchanged month or week selects: the one of the
// selected date, as the full drawing would.
void SelectDateCell(CalendarGrid& grid, const QDate& date, int currentRow);

}  // namespace calendar
