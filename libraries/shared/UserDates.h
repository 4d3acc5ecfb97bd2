#pragma once
// Dates and times as users type them, read by one set of rules for every
// library: day, month and year in the order of the locale's short date, the
// locale's own separators and month names, and the bare C locale read as
// American English (month first), as the validators and the value formatting
// both expect.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace zx::UserDates {

// The locale dates are read in: the locale itself, or English (United States)
// for the bare C locale, which has no regional settings of its own.
QLocale ReadingLocale(const QLocale& locale = QLocale());

// A moment as a reader of that locale writes it: the long date, a blank and the
// short time form, both of the reading locale (so never a German date with an
// English "3:18 PM").
QString LongDateAndTime(const QDateTime& moment, const QLocale& locale = QLocale());

// The separator of the short date, and the one the short time form sets
// between hours and minutes, without the blanks around it ("." in Finland, "h"
// in Québec French, whose form is "HH 'h' mm").
QString DateSeparator(const QLocale& locale);
QString TimeSeparator(const QLocale& locale);

// A duration as the time boxes take it (a booking's length, a service's time
// taken): hours, a separator and minutes, up to 23:59. ":" reads in every
// locale, and so does the separator of any locale's own time form, with or
// without a blank each side ("1 h 30", "1h30", "1.30"), so that what a desk of
// another locale stored reads alike. The time boxes' check, what they store
// and the price of an hourly service all read by this; their key filter takes
// the keys of DurationKeys, all of which this reads.
std::optional<QTime> ReadDuration(const QString& text);
// A duration as it is stored, whatever the desk's locale: hours ':' minutes ("1:05").
QString DurationText(const QTime& duration);
// The characters besides the digits a time box of the locale takes: ":", the
// locale's own separator, and a blank where its time form sets blanks around it.
QString DurationKeys(const QLocale& locale);

// A typed time of day ("10:30", "10:30:15", "10:30 PM", "10 p.m.").
std::optional<QTime> ReadTime(const QString& text, const QLocale& locale = QLocale());
// A typed date in the locale's order ("3/14/2024", "14.03.24", "2024-03-14",
// "14 Mar 2024"; a day and month alone fall in the current year). Two-digit
// years fall in 1930 to 2029.
std::optional<QDate> ReadDate(const QString& text, const QLocale& locale = QLocale());
// A date, a time of day, or a date followed by a time. A time alone sits on the
// database's base day 1899-12-30, a date alone at midnight.
std::optional<QDateTime> ReadDateTime(const QString& text, const QLocale& locale = QLocale());

}  // namespace zx::UserDates
