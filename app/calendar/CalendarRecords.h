#pragma once
// What a drawn calendar holds, as the grid events and the calendar actions read
// it: the days shown, the content of each grid cell and of each line of the
// outside-hours list, and every appointment drawn. Also the colour numbers the
// drawing paints with and the settings and rows it is drawn from.
#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <array>
#include <vector>

class QPalette;

namespace calendar {

// View codes (CurrentView) and display codes (CurrentDisplay).
enum ViewCode : int { ViewDay = 1, ViewWeek = 2, ViewWorkWeek = 3, ViewMonth = 4 };
enum DisplayCode : int {
    DisplayCustomerCity = 1,
    DisplayCustomerPet = 2,
    DisplayDayNotes = 3,  // the month view only
    DisplayMapRefCity = 4,
    DisplayPetCustomer = 5
};

// Appointment statuses the calendar shows.
enum ApptStatus : int { StatusBooked = 1, StatusCompleted = 2, StatusCancelled = 3, StatusNoShow = 4 };

// Colours as the stored settings and the legend keep them: &H00BBGGRR, and the
// two system colours with the top bit set.
namespace colour {
inline constexpr quint32 WindowBackground = 0x80000005u;
inline constexpr quint32 ButtonText = 0x80000012u;
inline constexpr quint32 Dog = 0xC0FFC0u;          // booked, pet type 8
inline constexpr quint32 Cat = 0xFFFFC0u;          // booked, pet type 9
inline constexpr quint32 OtherPet = 0xC0FFFFu;     // booked, any other pet type
inline constexpr quint32 NoShow = 0x8080FFu;
inline constexpr quint32 Unavailable = 0x808080u;
inline constexpr quint32 HolidayGrey = 0xC0C0C0u;  // holiday or non-working day
inline constexpr quint32 GroomAlert = 0x0000FFu;   // red text, bold
}  // namespace colour

// A colour number as the colour to paint; the system colours come from the palette.
QColor ToQColor(quint32 colourNumber, const QPalette& palette);
QColor ToQColor(quint32 colourNumber);

// One day shown in the grid.
struct CalendarDayEntry {
    QDate DayDate;              // null for an unused entry of the working-day week
    bool IsNonWorking = false;  // its weekday is not a working day
    bool IsHoliday = false;     // marked as a holiday
    QString Notes;
};

// What one grid cell, or one line of the outside-hours list, holds.
struct CalendarCell {
    qint64 ItemId = 0;  // aptId for kind "A", eutId for kind "U", 0 when empty
    QString Kind;       // "A", "U" or empty
    qint64 CustomerId = 0;
    qint64 PetId = 0;
    int Status = 0;  // the status standing for the cell: a booked one wins
    qint64 GroomStyleId = 0;
    QString Text;  // full description; the tooltip of the cell
    bool HasSeveral = false;  // more than one appointment drawn into the cell
};

// One appointment drawn: per covered slot row in the day and week views, per
// appointment in the month view and in the outside-hours list.
struct CalendarApptEntry {
    qint64 ApptId = 0;
    QDate ApptDate;
    qint64 CustomerId = 0;
    QString CustomerName;
    qint64 PetId = 0;
    QString PetName;
    int Status = 0;
    QTime StartTime;
    QTime EndTime;  // time of day; wraps past midnight
    QString GroomerName;
    qint64 GroomStyleId = 0;
    // Month view: the day index 0 to 41; day and week views: the grid row, or -1
    // in the outside-hours list.
    qint64 GridPosition = 0;
};

// The system and user settings the drawing reads.
struct CalendarSettings {
    QString WorkStartTime = QStringLiteral("08:00");  // sopWorkStartTime
    QString WorkEndTime = QStringLiteral("18:00");    // sopWorkEndTime
    // sopWorkMonday to sopWorkSunday, Monday first.
    std::array<bool, 7> WorkDays{true, true, true, true, true, true, false};
    int TimeFormatSid = 1;  // 1: 12-hour clock with AM/PM, else 24-hour
    int SlotMinutes = 15;   // optCalendarTimeSlotMins
    int DefaultDisplay = 2; // optCalendarDisplay
    QLocale Locale;         // day and month names, the long date
};

// A row of CalendarDay.
struct CalendarDayRow {
    QDate Date;
    bool IsHoliday = false;
    QString Notes;
};

// A row of the appointment reads (SelectDaysAppts, SelectWeeksAppts).
struct CalendarApptRow {
    qint64 aptId = 0;
    QDate aptDate;
    qint64 cstId = 0;
    qint64 petId = 0;
    qint64 aptGroomerId = 0;  // 0: no groomer
    QString empName;
    QString CustName;
    QString petName;
    qint64 petTypeLid = 0;  // 0 when null
    int startSecs = -1;     // aptTime as seconds of the day; -1 when it cannot be read
    qint64 durationSecs = 0;  // aptEstDuration
    int aptStatusSid = 0;
    qint64 aptGroomStyleId = 0;
    QString cstMapRef;
    QString CityName;
    bool petGroomAlert = false;
};

// A row of the unavailable-time reads.
struct CalendarUnavailRow {
    qint64 eutId = 0;
    QDate eutDate;
    qint64 eutEmployeeId = 0;  // 0: no groomer
    QString empName;
    int startSecs = -1;  // -1 when it cannot be read
    int endSecs = -1;
    QString eutNotes;
};

// A groomer column of the day view.
struct CalendarGroomer {
    qint64 empId = 0;
    QString empName;
};

}  // namespace calendar
