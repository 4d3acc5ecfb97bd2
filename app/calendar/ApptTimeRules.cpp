#include "ApptTimeRules.h"

#include "AppDbSql.h"
#include "CalendarModel.h"
#include "Prompter.h"
#include "Recordset.h"

namespace basMain {

namespace {

const QString Title = QStringLiteral("Quorvel");

QString fill(QString text, const QString& s1, const QString& s2 = QString())
{
    // "~1" and "~2" once each; a time text never holds "~".
    text.replace(QLatin1String("~1"), s1);
    text.replace(QLatin1String("~2"), s2);
    return text;
}

QString shownTime(const QVariant& v, int iTimeFormatSid)
{
    const int secs = calendar::ReadCalendarTime(v.toString());
    return secs < 0 ? v.toString() : calendar::FormatCalendarTime(secs, iTimeFormatSid);
}

}  // namespace

bool CheckTimeNotOverlapping(AppDbSql& db, const QDate& dteTheDate, qint64 lGroomerId, const QString& sStartTime,
                             const QString& sEndTime, const QString& sExcludeId, int iTimeFormatSid)
{
    zx::Recordset rs = db.CheckTimeNotOverlapping(dteTheDate, lGroomerId, sStartTime, sEndTime, sExcludeId);
    if (rs.eof()) {
        rs.close();
        return true;
    }
    QString lines;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const bool appointment = rs.value(QStringLiteral("aptType")).toString() == QLatin1String("A");
        lines += fill(calendar::CalendarText(appointment ? 5043 : 5044),
                      shownTime(rs.value(QStringLiteral("aptStartTime")), iTimeFormatSid),
                      shownTime(rs.value(QStringLiteral("aptEndTime")), iTimeFormatSid))
                 + QLatin1Char('\n');
    }
    rs.close();
    const int answer = zx::prompter().Message(fill(calendar::CalendarText(5042), lines),
                                              zx::mb::YesNo | zx::mb::Question, Title);
    return answer == zx::mb::Yes;
}

bool StartsOutsideWorkingHours(const QString& sStartTime, const QString& sWorkStartTime,
                               const QString& sWorkEndTime)
{
    const int start = calendar::ReadCalendarTime(sStartTime);
    if (start < 0)
        return false;
    const int workStart = calendar::ReadCalendarTime(sWorkStartTime);
    const int workEnd = calendar::ReadCalendarTime(sWorkEndTime);
    return (workStart >= 0 && start < workStart) || (workEnd >= 0 && start > workEnd);
}

}  // namespace basMain
