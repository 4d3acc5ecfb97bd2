/*
 * Reads the rows a calendar view needs and turns them into the grid on show. Draw is the way in:
 * it either moves the selection within the grid already shown, or has ReadCalendarData fill
 * m_rows, builds into m_spare and swaps that with m_grid. ReadCalendarData picks the commands by
 * view and passes each through ReadRows to a reader object that converts one row at a time. The
 * conversion helpers try fixed text layouts on the UTF-8 bytes first and fall back to general
 * conversions. The row lists and both grids are kept between drawings so that their memory is used
 * again.
 */
#include "CalendarDrawing.h"

#include "AppDbSql.h"
#include "DbValue.h"
#include "cmnDbExecute.h"

#include <QAnyStringView>
#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cstring>

namespace calendar {

namespace {

// "YYYY-MM-DD HH:MM:SS" as UTF-8, read in place.
bool SplitDbDate(QByteArrayView t, QDate& day, int& secs)
{
    // The length is tested first, which keeps every index below within the text.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    // Gives -1 when a character is not a digit, so one sign test per part is enough below.
    auto digits = [&](int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i) {
            const char c = t[i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    const int h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    // Month and day ranges are left to QDate: "2024-02-30 10:00:00" passes the tests above and
    // fails here. Both outputs are written by then, so a caller may use them only after true.
    day = QDate(y, mo, d);
    secs = h * 3600 + mi * 60 + s;
    return day.isValid();
}

// "h:nn", "hh:nn" or either with ":ss", the form that times kept as text have:
// seconds of the day, or -1 for a time that does not exist ("24:00"). NotClock
// when the text has another form.
constexpr int NotClock = -2;
int SplitClockTime(QByteArrayView t)
{
    const qsizetype colon = t.indexOf(':');
    // The place of the first colon fixes the allowed lengths: "9:05" has it at 1 and is 4 long,
    // "09:05:30" has it at 2 and is 8 long.
    if (colon < 1 || colon > 2 || (t.size() != colon + 3 && t.size() != colon + 6))
        return NotClock;
    if (t.size() == colon + 6 && t[colon + 3] != ':')
        return NotClock;
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ':') {
            ++part;
            continue;
        }
        if (c < '0' || c > '9')
            return NotClock;
        parts[part] = parts[part] * 10 + (c - '0');
    }
    // A clock form with an impossible value is -1 rather than NotClock, so ReadTimeOfDay stops
    // there and tries no other reader.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

bool ReadDateTime(const QVariant& value, QDate& day, int& secs)
{
    if (value.isNull())
        return false;
    // The database's own text form skips the general conversion; a string of another form still
    // goes through it.
    if (value.typeId() == QMetaType::QString && SplitDbDate(value.toString().toUtf8(), day, secs))
        return true;
    const QDateTime dt = zx::DbValue::ToDateTime(value);
    if (!dt.isValid())
        return false;
    day = dt.date();
    // Fractions of a second are dropped.
    secs = dt.time().msecsSinceStartOfDay() / 1000;
    return true;
}

QDate ReadDay(const QVariant& value)
{
    // Gives an invalid QDate for null or for a value that is no date; the secs are needed only for
    // the call.
    QDate day;
    int secs = 0;
    return ReadDateTime(value, day, secs) ? day : QDate();
}

qint64 Whole(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Column positions looked up once per recordset.
struct Columns {
    // Holds a reference, so the recordset must outlive this object.
    explicit Columns(const zx::Recordset& rs) : rs(rs) {}
    int operator()(const char* name) const { return rs.fieldIndex(QLatin1String(name)); }
    const zx::Recordset& rs;
};

QVariant At(const zx::Recordset& rs, qint64 row, int col)
{
    // A negative position stands for a column that was not found and reads as null instead of
    // reaching valueAt.
    return col < 0 ? QVariant() : rs.valueAt(row, col);
}

bool ReadDateTime(const cmnDbExecute::RowView& row, int col, QDate& day, int& secs)
{
    // The text is tried before anything else, so a value in the database form is read without
    // making a QVariant.
    if (SplitDbDate(row.utf8(col), day, secs))
        return true;
    if (row.isNull(col))
        return false;
    return ReadDateTime(row.value(col), day, secs);
}

QDate ReadDay(const cmnDbExecute::RowView& row, int col)
{
    QDate day;
    int secs = 0;
    return ReadDateTime(row, col, day, secs) ? day : QDate();
}

// A time kept as a date on the day times are counted from ("1899-12-30
// HH:MM:SS"), the form nearly every time has: seconds of the day, read without
// making a date. -1 for any other text.
int TimeOnBaseDay(QByteArrayView t)
{
    static constexpr char Base[] = "1899-12-30 ";
    // The array counts its closing zero, so n is 11: hours start at 11, minutes at 14 and seconds
    // at 17, which is n + 3 * k.
    constexpr qsizetype n = sizeof Base - 1;
    if (t.size() != 19 || std::memcmp(t.data(), Base, size_t(n)) != 0 || t[13] != ':' || t[16] != ':')
        return -1;
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        const char hi = t[n + 3 * k], lo = t[n + 3 * k + 1];
        if (hi < '0' || hi > '9' || lo < '0' || lo > '9')
            return -1;
        parts[k] = (hi - '0') * 10 + (lo - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return -1;
    // "1899-12-30 01:30:00" gives 1 * 3600 + 30 * 60 = 5400.
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Tries the forms from the cheapest to the most general and returns at the first that fits; -1
// stands for null or a time that does not exist.
int ReadTimeOfDay(const cmnDbExecute::RowView& row, int col)
{
    QDate day;
    int secs = 0;
    const QByteArrayView text = row.utf8(col);
    if (const int onBase = TimeOnBaseDay(text); onBase >= 0)
        return onBase;
    // A time stored with some other date counts by its clock part alone: "2024-05-06 09:15:00"
    // gives 33300.
    if (SplitDbDate(text, day, secs))
        return secs;
    // A time kept as "hh:nn" text is read in place: it is no date, and the
    // general date reader would go through the local time zone first.
    if (const int clock = SplitClockTime(text); clock != NotClock)
        return clock;
    if (ReadDateTime(row, col, day, secs))
        return secs;
    return row.isNull(col) ? -1 : ReadCalendarTime(row.toString(col));
}

// Unlike a time of day, a duration may pass 24 hours, so the date part counts here, and null or
// unreadable text is 0 instead of -1.
qint64 ReadDuration(const cmnDbExecute::RowView& row, int col)
{
    QDate day;
    int secs = 0;
    if (const int onBase = TimeOnBaseDay(row.utf8(col)); onBase >= 0)
        return onBase;
    if (ReadDateTime(row, col, day, secs))
        return std::max<qint64>(0, zx::DbValue::TimeBaseDate().daysTo(day) * 24 * 3600 + secs);
    const int t = row.isNull(col) ? -1 : ReadCalendarTime(row.toString(col));
    return t < 0 ? 0 : t;
}

bool ReadBool(const cmnDbExecute::RowView& row, int col)
{
    if (row.isNull(col))
        return false;
    // Integers are tested directly, which saves making a QVariant for each row.
    if (row.isInteger(col))
        return row.toLongLong(col) != 0;
    return zx::DbValue::ToBool(row.value(col));
}

// Texts that repeat from row to row (groomers, cities), converted once each: a
// small table by hash, where a later text takes the place of an earlier one of
// the same slot.
class RepeatedTexts {
public:
    QString operator()(const cmnDbExecute::RowView& row, int col)
    {
        // Values that are not text go past the table, since their bytes are not what is compared
        // here.
        if (!row.isText(col))
            return row.toString(col);
        const QByteArrayView utf8 = row.utf8(col);
        const size_t hash = qHash(utf8);
        // The remainder picks one of 256 slots. Two texts that share a slot push each other out,
        // which costs a new conversion but gives no wrong text.
        Seen& seen = m_seen[hash % m_seen.size()];
        // The hash is a quick first test and the full comparison decides, so texts with equal
        // hashes are not mixed up. The null test keeps an unused slot, whose hash is 0, from
        // matching. A hit returns a QString that shares its data with the stored one.
        if (seen.hash == hash && !seen.text.isNull() && QAnyStringView::equal(QUtf8StringView(utf8), seen.text))
            return seen.text;
        seen.hash = hash;
        seen.text = QString::fromUtf8(utf8);
        return seen.text;
    }

private:
    struct Seen {
        size_t hash = 0;
        QString text;  // null: none yet
    };
    std::array<Seen, 256> m_seen;
};

// Column positions, looked up on a command's first row.
class ApptReader {
public:
    // Called once for each row. Positions found on the first row serve all later ones, so a reader
    // belongs to a single command; ReadRows makes a new one each time.
    void operator()(const cmnDbExecute::RowView& r)
    {
        // aptId doubles as the mark that the positions have not been looked up yet.
        if (aptId < 0) {
            aptId = r.columnIndex(QStringLiteral("aptId"));
            aptDate = r.columnIndex(QStringLiteral("aptDate"));
            cstId = r.columnIndex(QStringLiteral("cstId"));
            petId = r.columnIndex(QStringLiteral("petId"));
            groomer = r.columnIndex(QStringLiteral("aptGroomerId"));
            empName = r.columnIndex(QStringLiteral("empName"));
            custName = r.columnIndex(QStringLiteral("CustName"));
            petName = r.columnIndex(QStringLiteral("petName"));
            petType = r.columnIndex(QStringLiteral("petTypeLid"));
            aptTime = r.columnIndex(QStringLiteral("aptTime"));
            duration = r.columnIndex(QStringLiteral("aptEstDuration"));
            status = r.columnIndex(QStringLiteral("aptStatusSid"));
            style = r.columnIndex(QStringLiteral("aptGroomStyleId"));
            mapRef = r.columnIndex(QStringLiteral("cstMapRef"));
            city = r.columnIndex(QStringLiteral("CityName"));
            alert = r.columnIndex(QStringLiteral("petGroomAlert"));
        }
        // The reference holds only until the next row is added, as the vector may then move its
        // elements.
        CalendarApptRow& a = rows.emplace_back();
        a.aptId = r.toLongLong(aptId);
        a.aptDate = day(r, aptDate);
        a.cstId = r.toLongLong(cstId);
        a.petId = r.toLongLong(petId);
        a.aptGroomerId = r.toLongLong(groomer);
        // Groomer and city names share one table; customer and pet names are converted afresh on
        // each row.
        a.empName = repeated(r, empName);
        a.CustName = r.toString(custName);
        a.petName = r.toString(petName);
        a.petTypeLid = r.toLongLong(petType);
        // An unreadable start stays in the list as -1, while an unreadable duration becomes 0.
        a.startSecs = ReadTimeOfDay(r, aptTime);
        a.durationSecs = ReadDuration(r, duration);
        a.aptStatusSid = int(r.toLongLong(status));
        a.aptGroomStyleId = r.toLongLong(style);
        a.cstMapRef = r.toString(mapRef);
        a.CityName = repeated(r, city);
        a.petGroomAlert = ReadBool(r, alert);
    }

    std::vector<CalendarApptRow> rows;

private:
    // The rows come by date: a date that repeats the previous row's is read once.
    QDate day(const cmnDbExecute::RowView& r, int col)
    {
        if (r.isText(col)) {
            const QByteArrayView text = r.utf8(col);
            if (text.size() == qsizetype(sizeof m_lastDay) && std::memcmp(text.data(), m_lastDay, sizeof m_lastDay) == 0)
                return m_lastDate;
            m_lastDate = ReadDay(r, col);
            if (text.size() == qsizetype(sizeof m_lastDay))
                std::memcpy(m_lastDay, text.data(), sizeof m_lastDay);
            return m_lastDate;
        }
        return ReadDay(r, col);
    }

    RepeatedTexts repeated;
    char m_lastDay[19] = {};  // "YYYY-MM-DD HH:MM:SS"
    QDate m_lastDate;
    int aptId = -1, aptDate = -1, cstId = -1, petId = -1, groomer = -1, empName = -1, custName = -1, petName = -1,
        petType = -1, aptTime = -1, duration = -1, status = -1, style = -1, mapRef = -1, city = -1, alert = -1;
};

class UnavailReader {
public:
    void operator()(const cmnDbExecute::RowView& r)
    {
        // Works as in ApptReader, with id as the mark; both the week and the day command for
        // unavailable times are read with this class.
        if (id < 0) {
            id = r.columnIndex(QStringLiteral("eutId"));
            date = r.columnIndex(QStringLiteral("eutDate"));
            emp = r.columnIndex(QStringLiteral("eutEmployeeId"));
            name = r.columnIndex(QStringLiteral("empName"));
            start = r.columnIndex(QStringLiteral("eutStartTime"));
            end = r.columnIndex(QStringLiteral("eutEndTime"));
            notes = r.columnIndex(QStringLiteral("eutNotes"));
        }
        CalendarUnavailRow& u = rows.emplace_back();
        u.eutId = r.toLongLong(id);
        u.eutDate = ReadDay(r, date);
        u.eutEmployeeId = r.toLongLong(emp);
        u.empName = r.toString(name);
        u.startSecs = ReadTimeOfDay(r, start);
        u.endSecs = ReadTimeOfDay(r, end);
        u.eutNotes = r.toString(notes);
    }

    std::vector<CalendarUnavailRow> rows;

private:
    int id = -1, date = -1, emp = -1, name = -1, start = -1, end = -1, notes = -1;
};

class DayReader {
public:
    void operator()(const cmnDbExecute::RowView& r)
    {
        if (date < 0) {
            date = r.columnIndex(QStringLiteral("dayDate"));
            holiday = r.columnIndex(QStringLiteral("dayIsHoliday"));
            notes = r.columnIndex(QStringLiteral("dayNotes"));
        }
        // The order of the values must follow the members of CalendarDayRow, which DayRows fills
        // the same way.
        rows.push_back({ReadDay(r, date), ReadBool(r, holiday), r.toString(notes)});
    }

    std::vector<CalendarDayRow> rows;

private:
    int date = -1, holiday = -1, notes = -1;
};

// The rows of a command into a list, whose room is reused.
template <class Reader, class Row>
void ReadRows(AppDbSql& db, const QString& command, const QVariantList& params, size_t expected,
              std::vector<Row>& into)
{
    // The list is lent to the reader and handed back at the end. An error raised by the select
    // skips the return, so the caller must not count on the contents of into afterwards.
    Reader reader;
    reader.rows = std::move(into);
    reader.rows.clear();
    // A lower bound for the room, not a limit: more rows than expected make the vector grow as
    // usual.
    reader.rows.reserve(expected);
    db.SelectEachRow(command, params, [&](const cmnDbExecute::RowView& r) { reader(r); });
    into = std::move(reader.rows);
}

// Empties the lists and keeps their room.
void LetGo(CalendarGrid& grid)
{
    // Only the lists are emptied; View, which Draw compares on the shown grid, is not reset.
    grid.Cells.clear();
    grid.GridCells.clear();
    grid.ApptEntries.clear();
    grid.DayEntries.clear();
    grid.OutsideHoursCells.clear();
    grid.OutsideHoursLines.clear();
    grid.GroomerIds.clear();
}

void LetGo(CalendarData& rows)
{
    rows.Days.clear();
    rows.Appts.clear();
    rows.Unavail.clear();
    rows.Groomers.clear();
}

}  // namespace

// Takes the recordset by value and closes it when the rows are copied out. A missing dayDate
// column gives rows with an invalid date, a missing dayNotes column empty notes.
std::vector<CalendarDayRow> DayRows(zx::Recordset rs)
{
    const Columns c(rs);
    const int date = c("dayDate"), holiday = c("dayIsHoliday"), notes = c("dayNotes");
    std::vector<CalendarDayRow> rows;
    const qint64 n = rs.recordCount();
    rows.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        rows.push_back({ReadDay(At(rs, i, date)), zx::DbValue::ToBool(At(rs, i, holiday)), Text(At(rs, i, notes))});
    rs.close();
    return rows;
}

std::vector<CalendarGroomer> ReadGroomers(AppDbSql& db)
{
    std::vector<CalendarGroomer> groomers;
    int id = -1, name = -1;
    db.SelectEachRow(QStringLiteral("ListGroomers"), {}, [&](const cmnDbExecute::RowView& r) {
        // The list is empty on the first row only, because each row adds an entry; that makes it
        // the moment to look up the positions.
        if (groomers.empty()) {
            id = r.columnIndex(QStringLiteral("empId"));
            name = r.columnIndex(QStringLiteral("empName"));
        }
        groomers.push_back({Whole(r.value(id)), r.toString(name)});
    });
    return groomers;
}

CalendarData ReadCalendarData(AppDbSql& db, int view, const QDate& date, const CalendarSettings& settings)
{
    CalendarData data;
    ReadCalendarData(db, view, date, settings, data);
    return data;
}

void ReadCalendarData(AppDbSql& db, int view, const QDate& date, const CalendarSettings& settings,
                      CalendarData& data)
{
    // Emptied before the view is known, so lists that a view does not read hold nothing from the
    // drawing before: a month after a day has no groomers.
    data.Days.clear();
    data.Appts.clear();
    data.Unavail.clear();
    data.Groomers.clear();
    const CalendarPeriod period = PeriodOf(view, date);
    switch (view) {
    case ViewMonth:
        // The number passed to ReadRows is the room reserved, not a limit on the rows.
        ReadRows<DayReader>(db, QStringLiteral("SelectCalendarDays"), {period.First, period.Last}, 42, data.Days);
        ReadRows<ApptReader>(db, QStringLiteral("SelectWeeksAppts"), {period.First, period.Last}, 8192, data.Appts);
        break;
    case ViewWeek:
    case ViewWorkWeek: {
        ReadRows<DayReader>(db, QStringLiteral("SelectCalendarDays"), {period.First, period.Last}, 7, data.Days);
        // Unavailable times up to the last shown day; none when no day is shown.
        QDate last;
        // The last match wins: with only WorkDays 0 and 3 set, last is First plus 3 days, and the
        // unavailable times of the days between are read as well.
        for (int i = 0; i < 7; ++i)
            if (view == ViewWeek || settings.WorkDays[size_t(i)])
                last = period.First.addDays(i);
        if (last.isValid())
            ReadRows<UnavailReader>(db, QStringLiteral("SelectWeeksUnavailTimes"), {period.First, last}, 64,
                                    data.Unavail);
        ReadRows<ApptReader>(db, QStringLiteral("SelectWeeksAppts"), {period.First, period.Last}, 2048, data.Appts);
        break;
    }
    case ViewDay: {
        data.Groomers = ReadGroomers(db);
        // The day's row read as the other rows are (GetCalendarDay's command).
        CalendarDayRow day{date, false, QString()};
        bool found = false;
        db.SelectEachRow(QStringLiteral("GetCalendarDay"), {date}, [&](const cmnDbExecute::RowView& r) {
            // Later rows are passed over, so the first one decides.
            if (found)
                return;
            found = true;
            day.IsHoliday = ReadBool(r, r.columnIndex(QStringLiteral("dayIsHoliday")));
            day.Notes = r.toString(r.columnIndex(QStringLiteral("dayNotes")));
        });
        // Added whether or not a row was found, so a day view has exactly one entry; without a row
        // it is no holiday and has no notes.
        data.Days.push_back(day);
        ReadRows<UnavailReader>(db, QStringLiteral("SelectDaysUnavailTimes"), {date}, 16, data.Unavail);
        ReadRows<ApptReader>(db, QStringLiteral("SelectDaysAppts"), {date}, 256, data.Appts);
        break;
    }
    default:
        break;
    }
}

CalendarDrawing::Outcome CalendarDrawing::Draw(AppDbSql& db, const QDate& selected, const CalendarSettings& settings,
                                               bool displayChosen, const QDate& today, int currentRow,
                                               int currentCol)
{
    if (!RefreshPending)
        return Outcome::NotPending;
    // Cleared before the work, so an error raised further down leaves no refresh pending until the
    // flag is set again.
    RefreshPending = false;
    // Without a choice by the user, each pending refresh goes back to the display in the settings.
    if (!displayChosen)
        CurrentDisplay = settings.DefaultDisplay;

    const CalendarPeriod period = PeriodOf(CurrentView, selected);
    // The day view is not among these, so each of its pending refreshes reads and builds anew.
    const bool keepsPeriod = CurrentView == ViewMonth || CurrentView == ViewWeek || CurrentView == ViewWorkWeek;
    // Going from one day to another in the shown week only moves the selection and reads nothing.
    // Rows changed in the database therefore show up here only when RebuildPending is set.
    if (keepsPeriod && m_grid.View == CurrentView && period.Start == ShownPeriodStart && !RebuildPending) {
        SelectDateCell(m_grid, selected, currentRow);
        return Outcome::SelectionMoved;
    }

    CalendarRequest request;
    request.View = CurrentView;
    request.Date = selected;
    request.Display = CurrentDisplay;
    request.Today = today;
    request.CurrentRow = currentRow;
    request.CurrentCol = currentCol;
    // Read first: a failed read changes nothing that was drawn.
    ReadCalendarData(db, CurrentView, selected, settings, m_rows);
    // Built beside the shown grid, into the one shown before it, and then shown.
    // What the one before and the rows held is let go of and their room kept, so
    // that a drawing does not allocate its large arrays again.
    BuildCalendarGrid(request, settings, m_rows, m_spare);
    // On this path the shown grid changes only at this swap, so an error raised by the build
    // leaves it as it was.
    std::swap(m_grid, m_spare);
    // After the swap m_spare is the grid shown before; emptied any earlier, it would lose what was
    // just built.
    LetGo(m_spare);
    LetGo(m_rows);
    // Set only after a finished drawing, so a failed one keeps RebuildPending and the next refresh
    // builds again. A day drawing leaves both alone, as the test above does not consult them for a
    // day.
    if (keepsPeriod) {
        ShownPeriodStart = period.Start;
        RebuildPending = false;
    }
    return Outcome::Drawn;
}

}  // namespace calendar
