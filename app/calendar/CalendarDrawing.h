#pragma once
// The calendar's drawing entry and the screen state it keeps between drawings:
// reads the period's rows through the data layer and builds the grid model, or,
// for a month or week already drawn, only moves the selected cell.
#include "CalendarModel.h"
#include "Recordset.h"

class AppDbSql;

namespace calendar {

// The rows a view of the date needs: the calendar days of the period (one range
// read), its unavailable times and appointments, and for the day view the groomers.
CalendarData ReadCalendarData(AppDbSql& db, int view, const QDate& date, const CalendarSettings& settings);
// The same into rows read before, whose content it replaces and whose room it
// reuses.
void ReadCalendarData(AppDbSql& db, int view, const QDate& date, const CalendarSettings& settings,
                      CalendarData& into);

// The groomer columns of the day view (employees who are groomers and not
// ex-employees, by name).
std::vector<CalendarGroomer> ReadGroomers(AppDbSql& db);

// The rows of a calendar-day recordset (SelectCalendarDays).
std::vector<CalendarDayRow> DayRows(zx::Recordset rs);

class CalendarDrawing {
public:
    enum class Outcome {
        NotPending,      // RefreshPending was clear: nothing changed
        Drawn,           // the grid was built again
        SelectionMoved,  // the month or week was already drawn: only the selected cell moved
    };

    // The drawing entry. With RefreshPending clear nothing happens. The display
    // code is the user's default while none is chosen (displayChosen false). A
    // failed read raises its error and leaves the grid, the records and
    // ShownPeriodStart as they were and RebuildPending as set, so the period is
    // read again on the next request.
    Outcome Draw(AppDbSql& db, const QDate& selected, const CalendarSettings& settings, bool displayChosen,
                 const QDate& today, int currentRow, int currentCol);

    const CalendarGrid& Grid() const { return m_grid; }
    // The notes of drawn day i, once they are stored; an index outside the
    // drawn days changes nothing.
    void SetDayNotes(int i, const QString& notes)
    {
        if (i >= 0 && size_t(i) < m_grid.DayEntries.size())
            m_grid.DayEntries[size_t(i)].Notes = notes;
    }

    // The screen state of the drawing.
    int CurrentView = ViewDay;
    int CurrentDisplay = DisplayCustomerPet;
    bool RefreshPending = false;
    bool RebuildPending = false;
    QDate ShownPeriodStart;

private:
    CalendarGrid m_grid;
    CalendarGrid m_spare;  // the grid shown before, kept for its room
    CalendarData m_rows;   // the rows of the last drawing, kept for their room
};

}  // namespace calendar
