#pragma once
// The time rules of the appointment book that run before a booking or an
// unavailable time is saved: the groomer's clashing bookings on the day, listed
// for the user to accept or refuse, and the working-hours test. No widget is
// touched; questions go through the shared prompter.
#include <QDate>
#include <QString>

class AppDbSql;

namespace basMain {

// Lists the groomer's bookings on the date that overlap start..end ("hh:nn")
// and asks whether to go on (5042). True when there is none, or the user says
// Yes. sExcludeId ("A" or "U" and the key, or the letter alone for a new
// record) leaves out the record being saved. Times in the list follow
// iTimeFormatSid (1: 12-hour clock). Errors of the data layer are raised.
bool CheckTimeNotOverlapping(AppDbSql& db, const QDate& dteTheDate, qint64 lGroomerId, const QString& sStartTime,
                             const QString& sEndTime, const QString& sExcludeId, int iTimeFormatSid);

// Whether the start lies strictly before the working day's start or strictly
// after its end. A working time that cannot be read bounds nothing.
bool StartsOutsideWorkingHours(const QString& sStartTime, const QString& sWorkStartTime,
                               const QString& sWorkEndTime);

}  // namespace basMain
