#include "CalendarModel.h"

#include "DbValue.h"
#include "cmnResource.h"

#include <QHash>
#include <QPalette>
#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

namespace calendar {

namespace {

constexpr int SecsPerDay = 24 * 3600;
const QString CrLf = QStringLiteral("\r\n");

// The slot rows between a working start and end read from the settings (-1: unreadable).
TimeSlots SlotsBetween(int start, int end, const CalendarSettings& settings);

// The texts of one drawing, looked up once.
struct Texts {
    QString calendar = CalendarText(1310);
    QString to = CalendarText(926);
    QString unavailable = CalendarText(1316);
};

// Jet's "ddd, d mmm" and its kin, with the locale's names.
QString DayHeading(const QDate& d, const QLocale& loc)
{
    return loc.dayName(d.dayOfWeek(), QLocale::ShortFormat) + QStringLiteral(", ") + QString::number(d.day())
           + QLatin1Char(' ') + loc.monthName(d.month(), QLocale::ShortFormat);
}

QString LongDayMonth(const QDate& d, const QLocale& loc)
{
    return loc.dayName(d.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ") + QString::number(d.day())
           + QLatin1Char(' ') + loc.monthName(d.month(), QLocale::ShortFormat);
}

// A text that trims to nothing.
bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

quint32 ApptBackColour(const CalendarApptRow& a)
{
    if (a.aptStatusSid == StatusBooked)
        return a.petTypeLid == 8 ? colour::Dog : a.petTypeLid == 9 ? colour::Cat : colour::OtherPet;
    if (a.aptStatusSid == StatusNoShow)
        return colour::NoShow;
    return colour::WindowBackground;
}

quint32 ApptForeColour(const CalendarApptRow& a)
{
    return a.aptStatusSid == StatusBooked && a.petGroomAlert ? colour::GroomAlert : colour::ButtonText;
}

// A cell takes another appointment; the first booked one keeps the status.
void TakeAppt(CalendarCell& c, const CalendarApptRow& a)
{
    if (c.Kind == QLatin1String("A") && c.ItemId != 0)
        c.HasSeveral = true;
    c.ItemId = a.aptId;
    c.Kind = QStringLiteral("A");
    c.CustomerId = a.cstId;
    c.PetId = a.petId;
    c.GroomStyleId = a.aptGroomStyleId;
    if (c.Status != StatusBooked)
        c.Status = a.aptStatusSid;
}

CalendarApptEntry Entry(const CalendarApptRow& a, const QDate& date, qint64 position)
{
    CalendarApptEntry e;
    e.ApptId = a.aptId;
    e.ApptDate = date;
    e.CustomerId = a.cstId;
    e.CustomerName = a.CustName;
    e.PetId = a.petId;
    e.PetName = a.petName;
    e.Status = a.aptStatusSid;
    if (a.startSecs >= 0) {
        e.StartTime = QTime(0, 0).addSecs(a.startSecs);
        e.EndTime = QTime(0, 0).addSecs(int((a.startSecs + a.durationSecs) % SecsPerDay));
    }
    e.GroomerName = a.empName;
    e.GroomStyleId = a.aptGroomStyleId;
    e.GridPosition = position;
    return e;
}

CalendarCell ListCell(const CalendarApptRow& a)
{
    CalendarCell c;
    c.ItemId = a.aptId;
    c.Kind = QStringLiteral("A");
    c.CustomerId = a.cstId;
    c.PetId = a.petId;
    c.Status = a.aptStatusSid;
    c.GroomStyleId = a.aptGroomStyleId;
    return c;
}

// Where a record falls among the slot rows.
struct SlotMatch {
    int startRow = 0;  // 0: no row
    int endRow = 0;
    bool aligned = false;
};

class Builder {
public:
    Builder(const CalendarRequest& req, const CalendarSettings& settings, const CalendarData& data, CalendarGrid& grid)
        : m_req(req), m_settings(settings), m_data(data), m_loc(settings.Locale), m_grid(grid)
    {
    }

    void build()
    {
        m_grid.View = m_req.View;
        switch (m_req.View) {
        case ViewMonth:
            month();
            break;
        case ViewWeek:
        case ViewWorkWeek:
            week();
            break;
        case ViewDay:
            day();
            break;
        default:
            shape(1, 2);
            break;
        }
    }

private:
    static std::array<qint16, 24 * 60> MinuteIndex()
    {
        std::array<qint16, 24 * 60> index;
        index.fill(-1);
        return index;
    }

    // Times repeat from row to row: each minute of the day is written once.
    const QString& time(qint64 secs)
    {
        if (secs < 0)
            return m_noTime;
        qint16& index = m_timeIndex[size_t((secs % SecsPerDay) / 60)];
        if (index < 0) {
            index = qint16(m_times.size());
            m_times.push_back(FormatCalendarTime(secs, m_settings.TimeFormatSid));
        }
        return m_times[size_t(index)];
    }

    void shape(int rows, int cols)
    {
        m_grid.Rows = rows;
        m_grid.Cols = cols;
        m_grid.Cells.assign(size_t(rows) * size_t(cols), GridCellView());
        m_grid.GridCells.assign(size_t(rows - 1) * size_t(cols - 1), CalendarCell());
    }

    // Slot rows: column 0 labels, and the working times as seconds.
    void slotShape(int cols)
    {
        m_workStart = ReadCalendarTime(m_settings.WorkStartTime);
        m_workEnd = ReadCalendarTime(m_settings.WorkEndTime);
        m_slots = SlotsBetween(m_workStart, m_workEnd, m_settings);
        m_grid.Message = m_slots.Message;
        shape(1 + int(m_slots.StartSecs.size()), cols);
        for (int r = 1; r < m_grid.Rows; ++r) {
            m_grid.cell(r, 0).Text = m_slots.Labels[r - 1];
            // The labels are the times of their minutes: written once.
            qint16& index = m_timeIndex[size_t(Minute(slot(r)))];
            if (index < 0) {
                index = qint16(m_times.size());
                m_times.push_back(m_slots.Labels[r - 1]);
            }
        }
    }

    int slot(int row) const { return m_slots.StartSecs[size_t(row - 1)]; }

    int startRow(int start) const
    {
        // The row whose slot equals the start, else the row above the first later
        // slot; 0 before the first slot and after the last one.
        const std::vector<int>& starts = m_slots.StartSecs;
        const auto later = std::upper_bound(starts.begin(), starts.end(), start);
        const int row = int(later - starts.begin());
        if (later == starts.end())
            return row > 0 && starts.back() == start ? row : 0;
        return row;
    }

    // The covered rows from a start row; at least the start row itself, so that a
    // record that ends at or before its start row's slot (no duration, past
    // midnight) is still shown. Aligned: the start and the end written in the time
    // format are the start row's label and the end label; the format writes every
    // minute of the day apart, so the minutes are compared.
    SlotMatch match(int row, qint64 start, qint64 end) const
    {
        SlotMatch m;
        m.startRow = row;
        m.endRow = row;
        for (int r = row + 1; r < m_grid.Rows && slot(r) < end; ++r)
            m.endRow = r;
        const int endLabel = m.endRow == m_grid.Rows - 1 ? m_workEnd : slot(m.endRow + 1);
        m.aligned = start >= 0 && end >= 0 && endLabel >= 0 && Minute(start) == Minute(slot(row))
                    && Minute(end) == Minute(endLabel);
        return m;
    }

    static int Minute(qint64 secs) { return int((secs % SecsPerDay) / 60); }

    // An unavailable time covers its rows with its text; each covered cell's record
    // gains the line the grid events show for it.
    void placeUnavailable(const SlotMatch& m, int col, const QString& text, const QString& line, qint64 eutId)
    {
        for (int r = m.startRow; r <= m.endRow; ++r) {
            m_grid.cell(r, col).Text = text;
            CalendarCell& rec = m_grid.gridCell(r, col);
            rec.ItemId = eutId;
            rec.Kind = QStringLiteral("U");
            if (!rec.Text.isEmpty())
                rec.Text += CrLf;
            rec.Text += line;
        }
        m_grid.cell(m.startRow, col).BackColour = colour::Unavailable;
    }

    // An appointment after the last slot's start but by the working end goes to
    // the last row.
    int lastRowRule(int row, int start) const
    {
        if (row == 0 && start >= 0 && m_workStart >= 0 && start > m_workStart && start <= m_workEnd)
            return m_grid.Rows - 1;
        return row;
    }

    void fillBackground(quint32 back)
    {
        for (int r = 1; r < m_grid.Rows; ++r)
            for (int c = 1; c < m_grid.Cols; ++c)
                m_grid.cell(r, c).BackColour = back;
    }

    void paintAppt(GridCellView& cell, quint32 back, quint32 fore, std::initializer_list<quint32> replaceable)
    {
        if (std::find(replaceable.begin(), replaceable.end(), cell.BackColour) != replaceable.end())
            cell.BackColour = back;
        cell.ForeColour = fore;
        cell.Bold = fore == colour::GroomAlert;
    }

    void listAppt(const CalendarApptRow& a, const QString& lineText, const QString& datePrefix)
    {
        QString line = datePrefix + time(a.startSecs) + QStringLiteral(" - ") + time(endSecs(a)) + QLatin1Char(' ')
                       + lineText + QStringLiteral(" (");
        if (!a.empName.isEmpty())
            line += a.empName + QStringLiteral(" - ");
        line += StatusWord(a.aptStatusSid) + QLatin1Char(')');
        m_grid.OutsideHoursLines.append(line);
        m_grid.OutsideHoursCells.push_back(ListCell(a));
        m_grid.ApptEntries.push_back(Entry(a, a.aptDate, -1));
    }

    static qint64 endSecs(const CalendarApptRow& a)
    {
        return a.startSecs < 0 ? -1 : a.startSecs + a.durationSecs;
    }

    std::pair<bool, QString> calendarDay(const QDate& d)
    {
        // Rows come by date: walk them once.
        while (m_dayRow < m_data.Days.size() && m_data.Days[m_dayRow].Date < d)
            ++m_dayRow;
        if (m_dayRow < m_data.Days.size() && m_data.Days[m_dayRow].Date == d)
            return {m_data.Days[m_dayRow].IsHoliday, m_data.Days[m_dayRow].Notes};
        // Not in order (a caller's own rows): search.
        for (const CalendarDayRow& row : m_data.Days)
            if (row.Date == d)
                return {row.IsHoliday, row.Notes};
        return {false, QString()};
    }

    void month();
    void week();
    void day();
    template <class ColumnOf>
    void drawAppts(ColumnOf columnOf, bool week, std::initializer_list<quint32> replaceable);

    const CalendarRequest& m_req;
    const CalendarSettings& m_settings;
    const CalendarData& m_data;
    const QLocale& m_loc;
    Texts m_texts;
    CalendarGrid& m_grid;
    TimeSlots m_slots;
    int m_workStart = -1;
    int m_workEnd = -1;
    size_t m_dayRow = 0;
    // The times written so far, by minute of the day (-1: not yet).
    std::deque<QString> m_times;  // stays in place as it grows
    const QString m_noTime;
    std::array<qint16, 24 * 60> m_timeIndex = MinuteIndex();
};

void Builder::month()
{
    shape(7, 8);
    m_grid.Col0WidthTwips = 270;
    m_grid.RowHeightTwips = 780;
    for (int k = 1; k <= 7; ++k)
        m_grid.cell(0, k).Text = CalendarText(1330 + k);
    m_grid.OutsideHoursVisible = false;

    const CalendarPeriod period = PeriodOf(ViewMonth, m_req.Date);
    const int display = m_req.Display;
    m_grid.DayEntries.assign(42, CalendarDayEntry());
    for (int i = 0; i < 42; ++i) {
        const int r = i / 7 + 1;
        const int c = i % 7 + 1;
        const QDate d = period.First.addDays(i);
        GridCellView& cell = m_grid.cell(r, c);
        cell.Text = QString::number(d.day());
        CalendarDayEntry& e = m_grid.DayEntries[size_t(i)];
        e.DayDate = d;
        e.IsNonWorking = !m_settings.WorkDays[size_t(c - 1)];
        const auto [holiday, notes] = calendarDay(d);
        e.IsHoliday = holiday;
        e.Notes = notes;
        if (e.IsNonWorking || e.IsHoliday)
            cell.BackColour = colour::HolidayGrey;
        if (display == DisplayDayNotes) {
            cell.Text += CrLf + e.Notes;
            m_grid.gridCell(r, c).Text = e.Notes;
        }
    }
    m_grid.Caption = m_texts.calendar + QStringLiteral(" - ") + m_loc.standaloneMonthName(period.Start.month())
                     + QLatin1Char(' ') + QString::number(period.Start.year());

    m_grid.ApptEntries.reserve(m_data.Appts.size());
    for (const CalendarApptRow& a : m_data.Appts) {
        const qint64 i = period.First.daysTo(a.aptDate);
        if (i < 0 || i > 41)
            continue;  // not one of the shown days
        const int r = int(i / 7) + 1;
        const int c = int(i % 7) + 1;
        const QString& start = time(a.startSecs);
        const QString& end = time(endSecs(a));
        const QString text = ApptLineText(a, display);
        GridCellView& cell = m_grid.cell(r, c);
        CalendarCell& rec = m_grid.gridCell(r, c);
        TakeAppt(rec, a);
        if (display != DisplayDayNotes) {
            // Piece by piece: a cell gathers every appointment of its day, and
            // appending grows the text in steps, where a built text of the
            // exact size would copy it again for each appointment.
            cell.Text.append(CrLf).append(start).append(QLatin1Char(' ')).append(text);
            if (!rec.Text.isEmpty())
                rec.Text.append(QLatin1Char(' ')).append(CrLf);
            rec.Text.append(start).append(QLatin1String(" - ")).append(end).append(QLatin1Char(' ')).append(text);
            if (!a.empName.isEmpty())
                rec.Text.append(QLatin1String(" (")).append(a.empName).append(QLatin1Char(')'));
        }
        m_grid.ApptEntries.push_back(Entry(a, a.aptDate, i));
        paintAppt(cell, ApptBackColour(a), ApptForeColour(a),
                  {colour::WindowBackground, colour::HolidayGrey, colour::Unavailable, colour::NoShow});
    }
    SelectDateCell(m_grid, m_req.Date, m_req.CurrentRow);
}

// The appointments of the day and week views: each covered slot row takes the
// appointment's grid text, its description line and an entry of its own. Where
// each appointment goes is found first, so that the entries are counted before
// they are written; the texts of a row that several appointments share are
// joined once all are known, so that a busy row is written once and not copied
// again for each appointment it gains. The week views name the groomer in the
// texts and join a text only onto another appointment's; the day view joins onto
// an unavailable time's text too.
template <class ColumnOf>
void Builder::drawAppts(ColumnOf columnOf, bool week, std::initializer_list<quint32> replaceable)
{
    const std::vector<CalendarApptRow>& appts = m_data.Appts;
    struct Place {
        int col = 0;
        SlotMatch m;  // startRow 0: the outside-hours list
    };
    std::vector<Place> places(appts.size());
    size_t entries = 0;
    for (size_t i = 0; i < appts.size(); ++i) {
        const CalendarApptRow& a = appts[i];
        Place& p = places[i];
        p.col = columnOf(a);
        int row = p.col == 0 || m_grid.Rows < 2 ? 0 : startRow(a.startSecs);
        if (p.col != 0)
            row = lastRowRule(row, a.startSecs);
        if (row != 0)
            p.m = match(row, a.startSecs, endSecs(a));
        entries += row == 0 ? 1 : size_t(p.m.endRow - p.m.startRow + 1);
    }
    m_grid.ApptEntries.reserve(m_grid.ApptEntries.size() + entries);

    // Per data cell, the appointments drawn into it in drawing order: a list
    // through Op::next.
    const int dataCols = m_grid.Cols - 1;
    const size_t cells = m_grid.GridCells.size();
    std::vector<int> firstOp(cells, -1), lastOp(cells, -1);
    struct Op {
        int appt;
        int next;
    };
    std::vector<Op> ops;
    ops.reserve(entries);
    struct Texts {
        QString grid;  // shown in the cell
        QString line;  // the cell's description
    };
    std::vector<Texts> texts(appts.size());

    for (size_t i = 0; i < appts.size(); ++i) {
        const CalendarApptRow& a = appts[i];
        const Place& p = places[i];
        const QString lineText = ApptLineText(a, m_req.Display);
        if (p.m.startRow == 0) {
            listAppt(a, lineText, week ? DayHeading(a.aptDate, m_loc) + QStringLiteral(": ") : QString());
            continue;
        }
        const QString& start = time(a.startSecs);
        const QString& end = time(endSecs(a));
        const bool named = week && !a.empName.isEmpty();
        Texts& t = texts[i];
        t.line = named ? QString(start % QLatin1String(" - ") % end % QLatin1Char(' ') % lineText % QLatin1String(" (")
                                 % a.empName % QLatin1Char(')'))
                       : QString(start % QLatin1String(" - ") % end % QLatin1Char(' ') % lineText);
        if (!p.m.aligned)
            t.grid = t.line;
        else if (named)
            t.grid = lineText % QLatin1String(" (") % a.empName % QLatin1Char(')');
        else
            t.grid = lineText;

        const quint32 back = ApptBackColour(a);
        const quint32 fore = ApptForeColour(a);
        // The first row's entry is built; the rows below copy it (reserved above,
        // so the copied element stays where it is).
        m_grid.ApptEntries.push_back(Entry(a, week ? a.aptDate : m_req.Date, p.m.startRow));
        for (int r = p.m.startRow; r <= p.m.endRow; ++r) {
            const size_t cell = size_t(r - 1) * size_t(dataCols) + size_t(p.col - 1);
            const int op = int(ops.size());
            ops.push_back({int(i), -1});
            if (lastOp[cell] < 0)
                firstOp[cell] = op;
            else
                ops[size_t(lastOp[cell])].next = op;
            lastOp[cell] = op;
            TakeAppt(m_grid.GridCells[cell], a);
            if (r > p.m.startRow) {
                m_grid.ApptEntries.push_back(m_grid.ApptEntries.back());
                m_grid.ApptEntries.back().GridPosition = r;
            }
            paintAppt(m_grid.cell(r, p.col), back, fore, replaceable);
        }
    }

    for (size_t cell = 0; cell < cells; ++cell) {
        if (firstOp[cell] < 0)
            continue;
        auto grid = [&](int op) -> const QString& { return texts[size_t(ops[size_t(op)].appt)].grid; };
        auto line = [&](int op) -> const QString& { return texts[size_t(ops[size_t(op)].appt)].line; };
        auto next = [&](int op) { return ops[size_t(op)].next; };

        // The shown text: an appointment's text is joined with "; " onto a text
        // that is not blank (in the week views only onto an appointment's), and
        // replaces any other. Found first: the text before the last replacement
        // is not kept.
        QString& shown = m_grid.cell(int(cell) / dataCols + 1, int(cell) % dataCols + 1).Text;
        bool keepsShown = true;
        bool blank = IsBlank(shown);
        bool overAppt = false;
        int from = firstOp[cell];
        qsizetype size = shown.size();
        for (int op = firstOp[cell]; op >= 0; op = next(op)) {
            if (blank || (week && !overAppt)) {
                keepsShown = false;
                from = op;
                blank = IsBlank(grid(op));
                size = grid(op).size();
            } else {
                blank = false;
                size += 2 + grid(op).size();
            }
            overAppt = true;
        }
        if (!keepsShown && next(from) < 0) {
            shown = grid(from);
        } else {
            QString joined(size, Qt::Uninitialized);
            QChar* out = joined.data();
            auto put = [&out](QStringView chunk) {
                if (chunk.isEmpty())
                    return; // an empty view may have no storage at all
                std::memcpy(static_cast<void*>(out), chunk.data(), size_t(chunk.size()) * sizeof(QChar));
                out += chunk.size();
            };
            if (keepsShown)
                put(shown);
            for (int op = from; op >= 0; op = next(op)) {
                if (op != from || keepsShown)
                    put(u"; ");
                put(grid(op));
            }
            shown = std::move(joined);
        }

        // The description: the lines one under another, each after " " and CR LF.
        QString& desc = m_grid.GridCells[cell].Text;
        if (desc.isEmpty() && next(firstOp[cell]) < 0) {
            desc = line(firstOp[cell]);
            continue;
        }
        size = desc.size();
        for (int op = firstOp[cell]; op >= 0; op = next(op))
            size += (size > 0 ? 3 : 0) + line(op).size();
        QString lines(size, Qt::Uninitialized);
        QChar* out = lines.data();
        qsizetype written = 0;
        auto put = [&](QStringView chunk) {
            if (chunk.isEmpty())
                return;
            std::memcpy(static_cast<void*>(out + written), chunk.data(), size_t(chunk.size()) * sizeof(QChar));
            written += chunk.size();
        };
        put(desc);
        for (int op = firstOp[cell]; op >= 0; op = next(op)) {
            if (written > 0)
                put(u" \r\n");
            put(line(op));
        }
        desc = std::move(lines);
    }
}

void Builder::week()
{
    const bool workWeek = m_req.View == ViewWorkWeek;
    const QDate monday = PeriodOf(ViewWeek, m_req.Date).First;
    int working = 0;
    for (bool w : m_settings.WorkDays)
        working += w ? 1 : 0;
    slotShape(workWeek ? 1 + std::max(1, working) : 8);
    m_grid.OutsideHoursLabel = CalendarText(1319);
    m_grid.OutsideHoursVisible = true;

    // Days and headings; the working-day week shows the working days only.
    m_grid.DayEntries.assign(7, CalendarDayEntry());
    int dayCol[7] = {};  // weekday -> column, 0 when not shown
    QDate lastShown;
    int n = 0;
    for (int i = 0; i < 7; ++i) {
        const bool workDay = m_settings.WorkDays[size_t(i)];
        if (workWeek && !workDay)
            continue;
        const QDate d = monday.addDays(i);
        CalendarDayEntry& e = m_grid.DayEntries[size_t(n)];
        e.DayDate = d;
        e.IsNonWorking = !workDay;
        const auto [holiday, notes] = calendarDay(d);
        e.Notes = notes;
        e.IsHoliday = workDay && holiday;
        ++n;
        dayCol[i] = n;
        m_grid.cell(0, n).Text = DayHeading(d, m_loc);
        lastShown = d;
    }
    if (n == 0) {
        // No working day: one blank column, and the week named to its Sunday.
        m_grid.cell(0, 1).Text = QStringLiteral(" ");
        lastShown = monday.addDays(6);
    }
    m_grid.Caption = m_texts.calendar + QStringLiteral(" - ") + LongDayMonth(monday, m_loc) + QLatin1Char(' ')
                     + m_texts.to + QLatin1Char(' ') + LongDayMonth(lastShown, m_loc) + QLatin1Char(' ')
                     + QString::number(lastShown.year());

    for (int c = 1; c < m_grid.Cols; ++c) {
        const CalendarDayEntry& e = m_grid.DayEntries[size_t(c - 1)];
        if (e.IsNonWorking || e.IsHoliday)
            for (int r = 1; r < m_grid.Rows; ++r)
                m_grid.cell(r, c).BackColour = colour::HolidayGrey;
    }

    auto columnOf = [&](const QDate& d) {
        const qint64 i = monday.daysTo(d);
        return i < 0 || i > 6 ? 0 : dayCol[i];
    };

    // Unavailable times; appointments are drawn over them.
    for (const CalendarUnavailRow& u : m_data.Unavail) {
        const int col = columnOf(u.eutDate);
        const int row = col == 0 || m_grid.Rows < 2 ? 0 : startRow(u.startSecs);
        if (row == 0)
            continue;
        const QString start = time(u.startSecs);
        const QString end = time(u.endSecs);
        const SlotMatch m = match(row, u.startSecs, u.endSecs);
        QString text;
        if (!m.aligned)
            text = start + QLatin1Char('-') + end + QLatin1Char(' ');
        text += u.empName + QStringLiteral(" - ") + u.eutNotes;
        QString line = start + QStringLiteral(" - ") + end + QLatin1Char(' ') + m_texts.unavailable;
        if (!u.empName.isEmpty())
            line += QStringLiteral(" (") + u.empName + QLatin1Char(')');
        placeUnavailable(m, col, text, line, u.eutId);
    }

    drawAppts([&](const CalendarApptRow& a) { return columnOf(a.aptDate); }, true,
              {colour::WindowBackground, colour::HolidayGrey, colour::Unavailable});
    SelectDateCell(m_grid, m_req.Date, m_req.CurrentRow);
}

void Builder::day()
{
    const QDate date = m_req.Date;
    const std::vector<CalendarGroomer>& groomers = m_data.Groomers;
    slotShape(int(groomers.size()) + 2);
    QHash<qint64, int> columnOfGroomer;
    for (size_t k = 0; k < groomers.size(); ++k) {
        m_grid.cell(0, int(k) + 2).Text = groomers[k].empName;
        m_grid.GroomerIds.push_back(groomers[k].empId);
        columnOfGroomer.insert(groomers[k].empId, int(k) + 2);
    }
    m_grid.cell(0, 1).Text = groomers.empty() ? QString() : CalendarText(1311);
    m_grid.OutsideHoursLabel = CalendarText(1318);
    m_grid.OutsideHoursVisible = true;
    m_grid.Caption = m_texts.calendar + QStringLiteral(" - ") + m_loc.toString(date, QLocale::LongFormat);

    CalendarDayEntry e;
    e.DayDate = date;
    const auto [holiday, notes] = calendarDay(date);
    e.IsHoliday = holiday;
    e.Notes = notes;
    e.IsNonWorking = !m_settings.WorkDays[size_t(date.dayOfWeek() - 1)];
    m_grid.DayEntries.assign(1, e);
    fillBackground(e.IsNonWorking || e.IsHoliday ? colour::HolidayGrey : colour::WindowBackground);
    m_grid.SetsDayNotes = true;
    m_grid.DayNotes = e.Notes;

    // The holiday button and items, for today or later.
    HolidayControls& h = m_grid.Holiday;
    m_grid.SetsHolidayControls = true;
    if (date >= m_req.Today) {
        if (e.IsHoliday) {
            h.ButtonEnabled = true;
            h.CaptionSet = true;
            h.ButtonCaption = CalendarText(919);
            h.ButtonTip = CalendarText(923);
            h.WorkingDayItemVisible = true;
        } else if (!e.IsNonWorking) {
            h.ButtonEnabled = true;
            h.CaptionSet = true;
            h.ButtonCaption = CalendarText(918);
            h.ButtonTip = CalendarText(922);
            h.HolidayItemVisible = true;
        }
    }

    // Bookings go to their groomer's column by id: no groomer, the unassigned
    // column; a groomer without a column (an ex-employee), none.
    auto columnOf = [&](qint64 groomerId) {
        if (groomerId == 0)
            return 1;
        return columnOfGroomer.value(groomerId, 0);
    };

    for (const CalendarUnavailRow& u : m_data.Unavail) {
        const int col = columnOf(u.eutEmployeeId);
        const int row = col == 0 || m_grid.Rows < 2 ? 0 : startRow(u.startSecs);
        if (row == 0)
            continue;
        const QString start = time(u.startSecs);
        const QString end = time(u.endSecs);
        const SlotMatch m = match(row, u.startSecs, u.endSecs);
        QString text = m.aligned ? u.eutNotes.trimmed()
                                 : (start + QLatin1Char('-') + end + QStringLiteral("  ") + u.eutNotes).trimmed();
        if (text.isEmpty())
            text = QStringLiteral(" ");
        const QString line = start + QStringLiteral(" - ") + end + QLatin1Char(' ') + m_texts.unavailable;
        placeUnavailable(m, col, text, line, u.eutId);
    }

    drawAppts([&](const CalendarApptRow& a) { return columnOf(a.aptGroomerId); }, false,
              {colour::WindowBackground, colour::HolidayGrey});

    m_grid.SelectedRow = m_grid.Rows > 1 ? std::clamp(m_req.CurrentRow, 1, m_grid.Rows - 1) : 0;
    m_grid.SelectedCol = std::clamp(m_req.CurrentCol, 1, m_grid.Cols - 1);
}

}  // namespace

QColor ToQColor(quint32 n, const QPalette& palette)
{
    if (n == colour::WindowBackground)
        return palette.color(QPalette::Active, QPalette::Base);
    if (n == colour::ButtonText)
        return palette.color(QPalette::Active, QPalette::ButtonText);
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QColor ToQColor(quint32 n)
{
    return ToQColor(n, QPalette());
}

QString CalendarText(qint32 id)
{
    return cmnResource::GetResourceString(QStringLiteral("Quorvel"), id);
}

QString FormatCalendarTime(qint64 secondsOfDay, int timeFormatSid)
{
    const int s = int(((secondsOfDay % SecsPerDay) + SecsPerDay) % SecsPerDay);
    const int h = s / 3600;
    const int m = (s / 60) % 60;
    // Written into a buffer of its own: one text a time, however often it is called.
    const int hh = timeFormatSid == 1 ? (h % 12 == 0 ? 12 : h % 12) : h;
    char text[8] = {char('0' + hh / 10), char('0' + hh % 10), ':', char('0' + m / 10), char('0' + m % 10),
                    ' ', h >= 12 ? 'P' : 'A', 'M'};
    return QString::fromLatin1(text, timeFormatSid == 1 ? 8 : 5);
}

int ReadCalendarTime(const QString& text)
{
    const QTime t = zx::DbValue::ReadUserTime(text.trimmed());
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

TimeSlots SetupTimeSlots(const CalendarSettings& settings)
{
    return SlotsBetween(ReadCalendarTime(settings.WorkStartTime), ReadCalendarTime(settings.WorkEndTime), settings);
}

namespace {

TimeSlots SlotsBetween(int start, int end, const CalendarSettings& settings)
{
    TimeSlots result;
    if (settings.SlotMinutes < 1 || start < 0 || end < 0 || end <= start) {
        result.Message = CalendarText(5150);
        return result;
    }
    // Counted in seconds of the day, never wrapping past midnight.
    const qint64 step = qint64(settings.SlotMinutes) * 60;
    const qint64 count = (qint64(end) - start + step - 1) / step;
    result.StartSecs.reserve(size_t(count));
    result.Labels.reserve(count);
    for (qint64 t = start; t < end; t += step) {
        result.StartSecs.push_back(int(t));
        result.Labels.append(FormatCalendarTime(t, settings.TimeFormatSid));
    }
    return result;
}

}  // namespace

QString ApptLineText(const CalendarApptRow& a, int display)
{
    switch (display) {
    case DisplayCustomerCity:
        return a.CustName % QLatin1String(", ") % a.CityName;
    case DisplayCustomerPet:
        return a.CustName % QLatin1String(", ") % a.petName;
    case DisplayMapRefCity:
        return QString(a.cstMapRef % QLatin1Char(' ') % a.CityName).trimmed();
    case DisplayPetCustomer:
        return a.petName % QLatin1String(", ") % a.CustName;
    default:
        return QString();
    }
}

QString StatusWord(int status)
{
    return CalendarText(status == StatusBooked ? 1322 : status == StatusNoShow ? 1325 : 1321);
}

CalendarPeriod PeriodOf(int view, const QDate& date)
{
    CalendarPeriod p;
    if (view == ViewMonth) {
        p.Start = QDate(date.year(), date.month(), 1);
        p.First = p.Start.addDays(1 - p.Start.dayOfWeek());
        p.Last = p.First.addDays(41);
    } else if (view == ViewWeek || view == ViewWorkWeek) {
        p.Start = date.addDays(1 - date.dayOfWeek());
        p.First = p.Start;
        p.Last = p.Start.addDays(6);
    } else {
        p.Start = p.First = p.Last = date;
    }
    return p;
}

int CalendarGrid::dayIndex(int row, int col) const
{
    if (View == ViewMonth)
        return (row - 1) * 7 + (col - 1) % 7;
    if (View == ViewWeek || View == ViewWorkWeek)
        return col - 1;
    return 0;
}

QString CalendarGrid::toolTip(int row, int col) const
{
    if (!isDataCell(row, col))
        return QString();
    const QString& text = gridCell(row, col).Text;
    return text.size() >= 255 ? text.left(252) + QStringLiteral("...") : text;
}

std::vector<MergedBlock> CalendarGrid::mergedBlocks() const
{
    std::vector<MergedBlock> blocks;
    for (int c = 1; c < Cols; ++c) {
        int r = 1;
        while (r < Rows) {
            int last = r;
            const QString& text = cell(r, c).Text;
            if (!text.isEmpty())
                while (last + 1 < Rows && cell(last + 1, c).Text == text)
                    ++last;
            if (last > r)
                blocks.push_back({c, r, last});
            r = last + 1;
        }
    }
    return blocks;
}

CalendarGrid BuildCalendarGrid(const CalendarRequest& request, const CalendarSettings& settings,
                               const CalendarData& data)
{
    CalendarGrid grid;
    Builder(request, settings, data, grid).build();
    return grid;
}

void BuildCalendarGrid(const CalendarRequest& request, const CalendarSettings& settings, const CalendarData& data,
                       CalendarGrid& into)
{
    // Everything from new but the room of the three large arrays.
    std::vector<GridCellView> cells = std::move(into.Cells);
    std::vector<CalendarCell> gridCells = std::move(into.GridCells);
    std::vector<CalendarApptEntry> entries = std::move(into.ApptEntries);
    cells.clear();
    gridCells.clear();
    entries.clear();
    into = CalendarGrid();
    into.Cells = std::move(cells);
    into.GridCells = std::move(gridCells);
    into.ApptEntries = std::move(entries);
    Builder(request, settings, data, into).build();
}

void SelectDateCell(CalendarGrid& grid, const QDate& date, int currentRow)
{
    int index = -1;
    for (size_t i = 0; i < grid.DayEntries.size(); ++i)
        if (grid.DayEntries[i].DayDate == date) {
            index = int(i);
            break;
        }
    if (grid.View == ViewMonth) {
        if (index < 0)
            index = 0;
        grid.SelectedRow = index / 7 + 1;
        grid.SelectedCol = index % 7 + 1;
        return;
    }
    // A day the working-day week does not show selects column 5, or the last
    // column when there are fewer.
    grid.SelectedCol = index >= 0 ? index + 1 : std::min(5, grid.Cols - 1);
    grid.SelectedRow = grid.Rows > 1 ? std::clamp(currentRow, 1, grid.Rows - 1) : 0;
}

}  // namespace calendar
