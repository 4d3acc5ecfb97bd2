#pragma once
// The database's own text forms of dates and booleans. Dates are kept as
// "YYYY-MM-DD HH:MM:SS" so that text order is time order; a date alone sits at
// midnight, a time alone on 1899-12-30. Booleans are -1 and 0.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>

namespace zx::DbValue {

inline constexpr const char* DateTimeFormat = "yyyy-MM-dd HH:mm:ss";
// The day a time without a date belongs to.
QDate TimeBaseDate();

QString FromDate(const QDate& date);            // "2024-02-29 00:00:00"
QString FromDateTime(const QDateTime& dt);      // "2024-02-29 13:05:00"
QString FromTime(const QTime& time);            // "1899-12-30 13:05:00"
// A date and time of day as a wall time, valid on every day: where the local
// clock skips it (a midnight that a change of clock leaves out) it is held
// without a zone, so its date, time and text stay what was given.
QDateTime WallTime(const QDate& date, const QTime& time = QTime(0, 0));

// A QDate, QDateTime or QTime as its database text; null and invalid give a null.
QVariant DateToDb(const QVariant& value);
// Database text (or a date value) as a QDateTime; null and unreadable give an invalid one.
QDateTime ToDateTime(const QVariant& value);
QDate ToDate(const QVariant& value);
QTime ToTime(const QVariant& value);
// Whether a text is a date text that ToDateTime reads.
bool IsDateText(const QString& text);
// The stored form "yyyy-MM-dd hh:mm:ss" (surrounding blanks allowed) read
// without a time zone: false when text is not of that form or names no date.
bool ReadStoredForm(QStringView text, QDate& date, QTime& time);
// A date typed by a user: the database text and ISO forms, or what
// UserDates::ReadDateTime reads in the locale (day, month and year in the order
// of its short date, the bare C locale month first; an optional time). Invalid
// when the text is none of these or names no real day.
QDateTime ReadUserDate(const QString& text, const QLocale& locale = QLocale());
// A time of day as typed or kept as text: "13:05", "13:05:07", "9:05 PM", "9 pm".
// Invalid when it is none of these.
QTime ReadUserTime(const QString& text);

int FromBool(bool value);                  // -1 or 0
QVariant BoolToDb(const QVariant& value);  // null stays null
// -1, 1, any non-zero number, "True", "-1" are true; null, 0, "False", "" are false.
bool ToBool(const QVariant& value);

}  // namespace zx::DbValue
