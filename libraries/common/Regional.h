#pragma once
// The user's regional settings as this library reads them: the separators,
// the language id, reading typed dates and times, and the general text form of a
// value. All of it comes from QLocale.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace zxcommon::regional {

// The user's locale. The bare C locale (no regional settings at all) reads as
// American English, whose forms it copies. Dates and times are read by the one
// reader every library shares (UserDates.h).
QLocale UserLocale();

QString DateSeparator(const QLocale& locale);
QString TimeSeparator(const QLocale& locale);
QString DecimalSeparator(const QLocale& locale);

// The Windows language identifier of a locale (0x0409 for English, United States);
// 0x0400, the user-default language, for one the table does not know.
qint32 LanguageId(const QLocale& locale);

// A typed time of day ("10:30", "10:30:15", "10:30 PM", "10 PM").
std::optional<QTime> ReadTime(const QString& text, const QLocale& locale);
// A typed date in the locale's order ("3/14/2024", "14.03.24", "2024-03-14", "14 Mar 2024";
// a day and month alone fall in the current year).
std::optional<QDate> ReadDate(const QString& text, const QLocale& locale);
// A date, a time of day, or a date followed by a time. A time alone sits on the
// database's base day 1899-12-30, a date alone at midnight.
std::optional<QDateTime> ReadDateTime(const QString& text, const QLocale& locale);

// The short date form with a four-digit year, and the time form with seconds.
QString DateFormat(const QLocale& locale);
QString TimeFormat(const QLocale& locale);

// The general text form of a value: numbers and money in plain decimals with the
// locale's decimal symbol and no grouping, dates in the short form followed by the
// time when it is not midnight (a time alone shows only the time), booleans as
// True and False, text unchanged; null and empty give empty text.
QString GeneralText(const QVariant& value, const QLocale& locale);

}  // namespace zxcommon::regional
