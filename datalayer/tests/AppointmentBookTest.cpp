// The appointment book on a real database: overlaps, the day, week and month
// reads, deleting and no-shows, calendar days, service lines with the
// appointment's stored totals, and recurring series.
#include "BlankDbCopy.h"

#include "Clock.h"
#include "DbValue.h"
#include "Prompter.h"
#include "StoredRules.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <optional>
#include <utility>

using testsupport::Raised;
using zx::Currency;
namespace storedrules = quorveldbsql::storedrules;

namespace {

Currency M(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text), QLocale::c());
}

QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A customer with a pet, two groomers and a prompter that answers from a script.
class ApptBook : public testsupport::BlankDbCopy {
protected:
    void SetUp() override
    {
        BlankDbCopy::SetUp();
        customer = exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Ann', 'Hart')"));
        pet = exec(QStringLiteral("INSERT INTO Pet (petCustId, petName) VALUES (?, 'Rex')"), {customer});
        ann = exec(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer) VALUES ('Ann', -1)"));
        bob = exec(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer) VALUES ('Bob', -1)"));
        script = std::make_shared<zx::ScriptedPrompter>();
        previous = zx::SetPrompter(script);
    }

    void TearDown() override
    {
        zx::SetPrompter(previous);
        BlankDbCopy::TearDown();
    }

    // An appointment on a day from start for minutes.
    qint64 appt(const QDate& day, const QTime& start, int minutes, qint64 groomer, int status = 1,
                const QVariant& series = QVariant(), const QString& notes = QString())
    {
        return exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                                   "aptStatusSid, aptRecurringAppt, aptNotes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {pet, zx::DbValue::FromDate(day), zx::DbValue::FromTime(start),
                     zx::DbValue::FromTime(QTime(0, 0).addSecs(minutes * 60)), groomer, status, series, notes});
    }

    QString ids(zx::Recordset rs, const QString& idColumn, const QString& typeColumn = QString())
    {
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << (typeColumn.isEmpty() ? QString() : rs.value(typeColumn).toString()) + rs.value(idColumn).toString();
        return out.join(QLatin1Char(' '));
    }

    void setWorkDays(const char* mondayFirst)
    {
        static const char* const columns[] = {"sopWorkMonday", "sopWorkTuesday", "sopWorkWednesday", "sopWorkThursday",
                                              "sopWorkFriday", "sopWorkSaturday", "sopWorkSunday"};
        for (int i = 0; i < 7; ++i)
            exec(QStringLiteral("UPDATE SystemOptions SET %1 = ?").arg(QLatin1String(columns[i])),
                 {mondayFirst[i] == '1' ? -1 : 0});
    }

    qint64 customer = 0, pet = 0, ann = 0, bob = 0;
    std::shared_ptr<zx::ScriptedPrompter> script;
    std::shared_ptr<zx::Prompter> previous;
};

const QDate Day(2024, 3, 15);

// Another desk on the same database file: a connection of its own.
class OtherDesk {
public:
    explicit OtherDesk(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    ~OtherDesk()
    {
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(Name));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }

private:
    static inline const QString Name = QStringLiteral("otherDesk");
};

// Runs a step (another desk's write) at the first question whose text starts
// so, then answers from the script.
class ActAtQuestion : public zx::ScriptedPrompter {
public:
    ActAtQuestion(zx::ScriptedPrompter& inner, QString question, std::function<void()> act)
        : m_inner(inner), m_question(std::move(question)), m_act(std::move(act))
    {
    }
    int Message(const QString& text, int style, const QString& title) override
    {
        if (m_act && text == m_question)
            std::exchange(m_act, nullptr)();
        return m_inner.Message(text, style, title);
    }

private:
    zx::ScriptedPrompter& m_inner;
    QString m_question;
    std::function<void()> m_act;
};

}  // namespace

TEST_F(ApptBook, OverlapCheck)
{
    const qint64 booked = appt(Day, QTime(10, 0), 60, ann);
    appt(Day, QTime(10, 0), 60, bob);                  // another groomer
    appt(Day, QTime(12, 0), 60, ann, 3);               // cancelled: its time is free
    appt(Day.addDays(1), QTime(10, 0), 60, ann);       // another day
    const qint64 away = exec(QStringLiteral("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, "
                                            "eutEndTime) VALUES (?, ?, '14:00', '15:00')"),
                             {ann, zx::DbValue::FromDate(Day)});
    const QString a = QStringLiteral("A%1").arg(booked);
    const QString u = QStringLiteral("U%1").arg(away);

    struct Case {
        const char* name;
        const char* start;
        const char* end;
        QString exclude;
        QString found;
    };
    const Case cases[] = {
        {"touching before", "09:00", "10:00", "A", ""},
        {"touching after", "11:00", "12:00", "A", ""},
        {"start inside", "10:30", "11:30", "A", a},
        {"end inside", "09:00", "10:30", "A", a},
        {"inside", "10:15", "10:45", "A", a},
        {"the same range", "10:00", "11:00", "A", a},
        {"around", "09:00", "11:30", "A", a},
        {"itself left out", "10:00", "11:00", a, ""},
        {"cancelled one is free", "12:15", "12:45", "A", ""},
        {"unavailable time", "14:30", "15:30", "A", u},
        {"unavailable time left out", "14:30", "15:30", u, ""},
        {"around both", "9:30 AM", "2:30 PM", "A", a + " " + u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(app.CheckTimeNotOverlapping(Day, ann, QLatin1String(c.start), QLatin1String(c.end), c.exclude),
                      QStringLiteral("aptId"), QStringLiteral("aptType")),
                  c.found);
    }
    // Bob's day holds only his own appointment.
    EXPECT_EQ(app.CheckTimeNotOverlapping(Day, bob, "10:00", "11:00", "A").recordCount(), 1);
}

// Unavailable times kept in another form than "hh:mm" compare by the time they
// hold; the order of the clashes stays by kind, day and start.
TEST_F(ApptBook, OverlapTimesInOtherForms)
{
    const auto away = [&](const QDate& day, const char* start, const char* end) {
        return QStringLiteral("U%1").arg(exec(QStringLiteral("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, "
                                                             "eutStartTime, eutEndTime) VALUES (?, ?, ?, ?)"),
                                              {ann, zx::DbValue::FromDate(day), start, end}));
    };
    const QString afternoon = away(Day, "2:00 PM", "3:00 PM");
    const QString morning = away(Day, "9:00", "9:30:00");
    const QString night = away(Day.addDays(-1), "11:00 PM", "1:00 AM");  // into the day asked
    const QString first = QStringLiteral("A%1").arg(appt(Day, QTime(8, 0), 30, ann));
    EXPECT_EQ(ids(app.CheckTimeNotOverlapping(Day, ann, "14:30", "15:30", "A"), "aptId", "aptType"), afternoon);
    EXPECT_EQ(ids(app.CheckTimeNotOverlapping(Day, ann, "09:30", "10:00", "A"), "aptId", "aptType"), "");
    EXPECT_EQ(ids(app.CheckTimeNotOverlapping(Day, ann, "00:00", "23:59", "A"), "aptId", "aptType"),
              QStringList({first, night, morning, afternoon}).join(QLatin1Char(' ')));
}

// Bookings that run past midnight: the times compare as full date-times, so a
// late booking's end does not wrap round to the small hours of its own day.
TEST_F(ApptBook, OverlapPastMidnight)
{
    const qint64 late = appt(Day, QTime(23, 0), 120, ann);  // ends 01:00 the next day
    const QString a = QStringLiteral("A%1").arg(late);
    EXPECT_EQ(scalar("SELECT aptEndTime FROM vwApptTimes WHERE aptId = ?", {late}).toString(), "01:00");
    struct Case {
        QDate day;
        const char* start;
        const char* end;
        QString found;
    };
    const Case cases[] = {
        {Day, "23:30", "23:45", a},     // inside the late booking
        {Day, "00:30", "00:45", ""},    // the early hours of the same day are free
        {Day, "22:00", "23:00", ""},    // touching before
        {Day, "22:30", "00:30", a},     // a new one that runs past midnight too
        {Day.addDays(1), "00:30", "00:45", a},  // the next day's first hour is taken
        {Day.addDays(1), "01:00", "02:00", ""}, // touching after, on the next day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(c.day.toString(Qt::ISODate), c.start, c.end).toStdString());
        EXPECT_EQ(ids(app.CheckTimeNotOverlapping(c.day, ann, QLatin1String(c.start), QLatin1String(c.end), "A"),
                      QStringLiteral("aptId"), QStringLiteral("aptType")),
                  c.found);
    }
}

TEST_F(ApptBook, DayWeekAndMonthReads)
{
    const qint64 late = appt(Day, QTime(15, 0), 30, ann);
    const qint64 early = appt(Day, QTime(9, 0), 30, ann, 2);
    const qint64 noShow = appt(Day, QTime(11, 0), 30, bob, 4);
    appt(Day, QTime(12, 0), 30, ann, 3);
    const qint64 nextWeek = appt(Day.addDays(7), QTime(9, 0), 30, ann);
    const qint64 unassigned = appt(Day.addDays(6), QTime(9, 0), 30, 0);
    exec(QStringLiteral("UPDATE Appointment SET aptGroomerId = NULL WHERE aptId = ?"), {unassigned});

    // Cancelled ones are left out; by groomer name then time.
    EXPECT_EQ(ids(app.SelectDaysAppts(Day), "aptId"),
              QStringLiteral("%1 %2 %3").arg(early).arg(late).arg(noShow));
    EXPECT_EQ(app.SelectDaysAppts(Day).value("CustName").toString(), "Ann Hart");
    // Both ends of the range count.
    EXPECT_EQ(ids(app.SelectWeeksAppts(Day, Day.addDays(7)), "aptId"),
              QStringLiteral("%1 %2 %3 %4 %5").arg(early).arg(noShow).arg(late).arg(unassigned).arg(nextWeek));
    EXPECT_EQ(app.CountGroomersApptsForDay(ann, Day), 2);
    EXPECT_EQ(app.CountGroomersApptsForDay(bob, Day), 0);
    // Booked and completed days of the month.
    EXPECT_EQ(ids(app.SelectMonthsApptDays(2024, 3), "aptDate"),
              "2024-03-15 00:00:00 2024-03-21 00:00:00 2024-03-22 00:00:00");
}

TEST_F(ApptBook, DeleteApptAndItsSeries)
{
    const qint64 series = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                              "rapIntervalPeriod) VALUES (-1, 1, 2)"));
    const qint64 past = appt(QDate(2024, 3, 1), QTime(9, 0), 30, ann, 2, series);
    const qint64 mid = appt(QDate(2024, 3, 8), QTime(9, 0), 30, ann, 1, series);
    const qint64 done = appt(QDate(2024, 3, 15), QTime(9, 0), 30, ann, 2, series);
    const qint64 later = appt(QDate(2024, 3, 22), QTime(9, 0), 30, ann, 1, series);
    for (qint64 id : {past, mid, done, later})
        exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid) VALUES (?, 1)"), {id});
    auto remaining = [&] {
        return ids(rows(QStringLiteral("SELECT aptId FROM Appointment ORDER BY aptId")), "aptId");
    };

    // No: only this one goes, with its lines; the series stays active.
    script->answers = {zx::mb::No};
    EXPECT_TRUE(app.DeleteAppt(later));
    EXPECT_EQ(script->asked.value(0).text, quorveldbsql::Message(5000));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId = ?", {later}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT rapActive FROM RecurringAppointment").toInt(), -1);

    // Yes: the booked ones from this date on go, history stays, the series stops.
    const qint64 again = appt(QDate(2024, 3, 29), QTime(9, 0), 30, ann, 1, series);
    script->answers = {zx::mb::Yes};
    EXPECT_TRUE(app.DeleteAppt(mid));
    EXPECT_EQ(remaining(), QStringLiteral("%1 %2").arg(past).arg(done));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId IN (?, ?)", {mid, again}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT rapActive FROM RecurringAppointment").toInt(), 0);

    // An inactive series asks nothing; a missing appointment warns and changes nothing.
    script->asked.clear();
    EXPECT_TRUE(app.DeleteAppt(done));
    EXPECT_FALSE(app.DeleteAppt(done));
    ASSERT_EQ(script->asked.size(), 1);
    EXPECT_EQ(script->asked[0].text, "Delete failed; This record does not appear to exist anymore.");
    EXPECT_EQ(script->asked[0].title, "QuorvelDbSql");
    EXPECT_EQ(remaining(), QString::number(past));
}

TEST_F(ApptBook, DeletingAnInvoicedApptKeepsTheInvoiceTotalsRight)
{
    const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId) VALUES (?)"), {customer});
    const qint64 a = appt(QDate(2024, 3, 1), QTime(9, 0), 30, ann);
    const qint64 b = appt(QDate(2024, 3, 1), QTime(10, 0), 30, ann);
    exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 55, aptSubTotal = 50, aptTax = 5, aptTax2 = 0 WHERE aptId = ?"),
         {a});
    exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 22, aptSubTotal = 20, aptTax = 2, aptTax2 = 0 WHERE aptId = ?"),
         {b});
    app.AddApptToInvoice(invoice, a);
    app.AddApptToInvoice(invoice, b);
    EXPECT_DOUBLE_EQ(scalar("SELECT invTotal FROM Invoice WHERE invId = ?", {invoice}).toDouble(), 77.0);

    EXPECT_TRUE(app.DeleteAppt(a));
    EXPECT_DOUBLE_EQ(scalar("SELECT invTotal FROM Invoice WHERE invId = ?", {invoice}).toDouble(), 22.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT invTax FROM Invoice WHERE invId = ?", {invoice}).toDouble(), 2.0);
}

// Yes to the whole series on an appointment that is on an invoice: the series'
// future goes, and so does the appointment asked for, with the invoice's totals
// stored again.
TEST_F(ApptBook, DeletingAnInvoicedSeriesApptDeletesIt)
{
    const qint64 series = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                              "rapIntervalPeriod) VALUES (-1, 1, 2)"));
    const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId) VALUES (?)"), {customer});
    const qint64 billed = appt(QDate(2024, 3, 8), QTime(9, 0), 30, ann, 1, series);
    const qint64 later = appt(QDate(2024, 3, 15), QTime(9, 0), 30, ann, 1, series);
    const qint64 other = appt(QDate(2024, 3, 8), QTime(11, 0), 30, ann);
    exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 30, aptSubTotal = 30, aptTax = 0, aptTax2 = 0"));
    exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid) VALUES (?, 1)"), {billed});
    app.AddApptToInvoice(invoice, billed);
    app.AddApptToInvoice(invoice, other);
    EXPECT_DOUBLE_EQ(scalar("SELECT invTotal FROM Invoice WHERE invId = ?", {invoice}).toDouble(), 60.0);

    script->answers = {zx::mb::Yes};
    EXPECT_TRUE(app.DeleteAppt(billed));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptId IN (?, ?)", {billed, later}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId = ?", {billed}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT rapActive FROM RecurringAppointment").toInt(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT invTotal FROM Invoice WHERE invId = ?", {invoice}).toDouble(), 30.0);
}

// Another desk puts the appointment on an open invoice while "delete the whole
// series?" waits: the invoice it is on when it is deleted is the one stored
// again, whichever the answer, and the appointment goes.
TEST_F(ApptBook, TheInvoiceReTotalledAfterADeleteIsTheOneItIsOnWhenDeleted)
{
    OtherDesk desk(path);
    for (const int answer : {zx::mb::No, zx::mb::Yes}) {
        SCOPED_TRACE(answer == zx::mb::No ? "No" : "Yes");
        exec(QStringLiteral("DELETE FROM Appointment"));
        exec(QStringLiteral("DELETE FROM Invoice"));
        const qint64 series = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                                  "rapIntervalPeriod) VALUES (-1, 1, 2)"));
        const qint64 a = appt(QDate(2024, 3, 22), QTime(9, 0), 30, ann, 1, series);
        const qint64 b = appt(QDate(2024, 3, 1), QTime(10, 0), 30, ann, 2);
        exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 55, aptSubTotal = 50, aptTax = 5, aptTax2 = 0 "
                            "WHERE aptId = ?"),
             {a});
        exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 22, aptSubTotal = 20, aptTax = 2, aptTax2 = 0 "
                            "WHERE aptId = ?"),
             {b});
        const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId) VALUES (?)"), {customer});
        app.AddApptToInvoice(invoice, b);
        ASSERT_DOUBLE_EQ(scalar("SELECT invTotal FROM Invoice WHERE invId = ?", {invoice}).toDouble(), 22.0);
        // Desk B bills the appointment on that invoice, 77.00 in all.
        const auto hook = std::make_shared<ActAtQuestion>(*script, quorveldbsql::Message(5000), [&] {
            desk.exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = %1 WHERE aptId = %2").arg(invoice).arg(a));
            desk.exec(QStringLiteral("UPDATE Invoice SET invTotal = 77, invSubTotal = 70, invTax = 7, invTax2 = 0 "
                                     "WHERE invId = %1")
                          .arg(invoice));
        });
        zx::SetPrompter(hook);
        script->asked.clear();
        script->answers = {answer};
        EXPECT_TRUE(app.DeleteAppt(a));
        zx::SetPrompter(script);
        ASSERT_EQ(script->asked.size(), 1);
        EXPECT_EQ(script->asked[0].text, quorveldbsql::Message(5000));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptId = ?", {a}).toInt(), 0);
        EXPECT_EQ(scalar("SELECT printf('%.2f/%.2f/%.2f', invTotal, invSubTotal, invTax) FROM Invoice WHERE invId = ?",
                         {invoice})
                      .toString(),
                  "22.00/20.00/2.00");
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
    }
}

// A delete that is for booked appointments only asks the status stored at the
// delete: one completed by another desk, before the delete or while "delete
// the whole series?" waits, is refused (ApptNotBookedError) with nothing deleted.
TEST_F(ApptBook, ADeleteOfABookedApptOnlyAsksTheStoredStatus)
{
    OtherDesk desk(path);
    const qint64 series = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                              "rapIntervalPeriod) VALUES (-1, 1, 2)"));
    const qint64 single = appt(Day, QTime(9, 0), 30, ann);
    const qint64 inSeries = appt(Day, QTime(11, 0), 30, ann, 1, series);
    const qint64 later = appt(Day.addDays(7), QTime(11, 0), 30, ann, 1, series);
    for (qint64 id : {single, inSeries})
        exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid) VALUES (?, 1)"), {id});
    const QString everything = QStringLiteral(
        "SELECT (SELECT group_concat(aptId || ':' || aptStatusSid, ' ') FROM Appointment) || '/' || "
        "(SELECT count(*) FROM AppointmentServices) || '/' || (SELECT rapActive FROM RecurringAppointment)");

    desk.exec(QStringLiteral("UPDATE Appointment SET aptStatusSid = 2 WHERE aptId = %1").arg(single));
    const QString before = scalar(everything).toString();
    zx::ZXError e = Raised([&] { app.DeleteAppt(single, true); });
    EXPECT_EQ(e.number(), quorveldbsql::ApptNotBookedError);
    EXPECT_EQ(e.description(), quorveldbsql::Message(quorveldbsql::ApptNotBookedError));
    EXPECT_EQ(scalar(everything).toString(), before);

    for (const int answer : {zx::mb::No, zx::mb::Yes}) {
        SCOPED_TRACE(answer == zx::mb::No ? "No" : "Yes");
        exec(QStringLiteral("UPDATE Appointment SET aptStatusSid = 1 WHERE aptId = ?"), {inSeries});
        const QString booked = scalar(everything).toString();
        const auto hook = std::make_shared<ActAtQuestion>(*script, quorveldbsql::Message(5000), [&] {
            desk.exec(QStringLiteral("UPDATE Appointment SET aptStatusSid = 2 WHERE aptId = %1").arg(inSeries));
        });
        zx::SetPrompter(hook);
        script->answers = {answer};
        e = Raised([&] { app.DeleteAppt(inSeries, true); });
        zx::SetPrompter(script);
        EXPECT_EQ(e.number(), quorveldbsql::ApptNotBookedError);
        EXPECT_EQ(scalar(everything).toString(), QString(booked).replace(QStringLiteral("%1:1").arg(inSeries),
                                                                         QStringLiteral("%1:2").arg(inSeries)));
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
    }

    // Still booked: it goes, as without the condition.
    script->answers = {zx::mb::No};
    EXPECT_TRUE(app.DeleteAppt(later, true));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptId = ?", {later}).toInt(), 0);
}

// An appointment another desk put on its invoice, printed and exported there,
// after this desk listed it as unpaid: adding it to this desk's invoice is
// refused (11013, naming it and the invoice it is on) and neither invoice nor
// the appointment changes. Added again to the invoice it is on, it stays.
TEST_F(ApptBook, AnApptOnAnotherInvoiceIsNotMovedToThisOne)
{
    const qint64 first = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 1002)"), {customer});
    const qint64 second = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 1003)"), {customer});
    const qint64 a = appt(QDate(2024, 3, 1), QTime(9, 0), 30, ann);
    const qint64 b = appt(QDate(2024, 3, 1), QTime(10, 0), 30, ann);
    exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 55, aptSubTotal = 50, aptTax = 5, aptTax2 = 0 WHERE aptId = ?"),
         {a});
    exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 22, aptSubTotal = 20, aptTax = 2, aptTax2 = 0 WHERE aptId = ?"),
         {b});
    app.AddApptToInvoice(first, a);
    app.AddApptToInvoice(first, b);
    exec(QStringLiteral("UPDATE Invoice SET invHasPrinted = -1, invFinExported = '2024-03-02 10:00:00' WHERE invId = ?"),
         {first});
    const auto row = [&](const char* sql, qint64 key) {
        zx::Recordset rs = rows(QLatin1String(sql), {key});
        QStringList out;
        for (int i = 0; i < rs.fieldCount(); ++i)
            out << rs.value(i).toString();
        return out.join(QLatin1Char('|'));
    };
    const char* invoiceRow = "SELECT * FROM Invoice WHERE invId = ?";
    const char* apptRow = "SELECT * FROM Appointment WHERE aptId = ?";
    const QString firstBefore = row(invoiceRow, first), secondBefore = row(invoiceRow, second),
                  apptBefore = row(apptRow, a);
    const zx::ZXError e = Raised([&] { app.AddApptToInvoice(second, a); });
    EXPECT_EQ(e.number(), 11013);
    // The date as the desk's short date shows it.
    const QString day = scalar(QStringLiteral("SELECT format('2024-03-01 00:00:00', 'Short Date')")).toString();
    EXPECT_EQ(e.description(), QStringLiteral("The appointment of Rex on %1 is already on invoice 1002; it was not "
                                              "added to this invoice.")
                                   .arg(day));
    EXPECT_EQ(e.source(), "QuorvelDbSql - AddApptToInvoice");
    EXPECT_EQ(row(invoiceRow, first), firstBefore);
    EXPECT_EQ(row(invoiceRow, second), secondBefore);
    EXPECT_EQ(row(apptRow, a), apptBefore);
    EXPECT_NE(firstBefore.indexOf(QLatin1String("77")), -1) << firstBefore.toStdString();
    // Added again to the invoice it is on: nothing changes.
    EXPECT_EQ(app.AddApptToInvoice(first, a), M("77"));
    EXPECT_EQ(row(invoiceRow, first), firstBefore);
}

TEST_F(ApptBook, StatusesAndNoShows)
{
    const qint64 yesterday = appt(Day.addDays(-1), QTime(9, 0), 30, ann);
    const qint64 older = appt(Day.addDays(-9), QTime(9, 0), 30, ann);
    appt(Day.addDays(-2), QTime(9, 0), 30, ann, 2);
    const qint64 today = appt(Day, QTime(8, 0), 30, ann);

    EXPECT_TRUE(app.UpdateApptStatus(older, 3));
    EXPECT_FALSE(app.UpdateApptStatus(999, 2));
    ASSERT_EQ(script->asked.size(), 1);
    EXPECT_EQ(script->asked[0].text, "Update failed; This record does not appear to exist anymore.");

    script->answers = {zx::mb::No, zx::mb::Yes};
    EXPECT_EQ(app.SetPastFutureApptsNoShows(), -1);
    EXPECT_EQ(app.SetPastFutureApptsNoShows(), 1);
    EXPECT_EQ(script->asked[1].text,
              "There are 1 uncompleted appointments dated in the past; do you wish these to be set to \"No Show\"?");
    EXPECT_EQ(scalar("SELECT aptStatusSid FROM Appointment WHERE aptId = ?", {yesterday}).toInt(), 4);
    EXPECT_EQ(scalar("SELECT aptStatusSid FROM Appointment WHERE aptId = ?", {today}).toInt(), 1);
    // Nothing left to mark: nothing asked.
    EXPECT_EQ(app.SetPastFutureApptsNoShows(), -1);
    EXPECT_EQ(script->asked.size(), 3);
}

TEST_F(ApptBook, CalendarDaysAndDefaults)
{
    QString notes = QStringLiteral("as passed");
    EXPECT_FALSE(app.GetCalendarDay(Day, notes));
    EXPECT_EQ(notes, "as passed");

    EXPECT_TRUE(app.AddCalendarDay(Day, true, "Closed"));
    EXPECT_TRUE(app.AddCalendarDay(Day, true, "Closed all day"));  // replaced, not doubled
    EXPECT_TRUE(app.GetCalendarDay(Day, notes));
    EXPECT_EQ(notes, "Closed all day");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CalendarDay").toInt(), 1);

    // The holiday mark goes, the notes stay; without notes the row goes.
    EXPECT_TRUE(app.DeleteCalendarDay(Day, "Closed all day"));
    EXPECT_FALSE(app.GetCalendarDay(Day, notes));
    EXPECT_EQ(notes, "Closed all day");
    EXPECT_TRUE(app.DeleteCalendarDay(Day, QString()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CalendarDay").toInt(), 0);
    const zx::ZXError e = Raised([&] { app.DeleteCalendarDay(Day, QString()); });
    EXPECT_EQ(e.number(), 11002);
    EXPECT_EQ(e.source(), "QuorvelDbSql - DeleteCalendarDay");

    EXPECT_TRUE(app.UpdateCalendarDefaults(2, 3, 30, 1));
    EXPECT_EQ(rows("SELECT optCalendarView || '/' || optCalendarDisplay || '/' || optCalendarTimeSlotMins "
                   "FROM UserOptions WHERE optUserId = 1").value(0).toString(), "2/3/30");
    EXPECT_EQ(Raised([&] { app.UpdateCalendarDefaults(2, 3, 30, 77); }).number(), 11007);
}

// The notes box writes the notes alone: another desk's holiday mark, put on
// or taken off since the calendar was drawn, stays as stored.
TEST_F(ApptBook, DayNotesKeepTheHolidayMarkAsStored)
{
    OtherDesk desk(path);
    struct Case {
        const char* name;
        const char* stored;  // the other desk's row, or none
        bool holiday;
    };
    const Case cases[] = {
        {"marked a holiday meanwhile", "INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES "
                                       "('2024-03-15 00:00:00', -1, '')",
         true},
        {"holiday taken off meanwhile, notes kept", "INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES "
                                                     "('2024-03-15 00:00:00', 0, 'old')",
         false},
        {"no row", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk.exec(QStringLiteral("DELETE FROM CalendarDay"));
        if (c.stored)
            desk.exec(QString::fromLatin1(c.stored));
        EXPECT_TRUE(app.AddCalendarDayNotes(Day, QStringLiteral("Vet visit 3pm")));
        QString notes;
        EXPECT_EQ(app.GetCalendarDay(Day, notes), c.holiday);
        EXPECT_EQ(notes, "Vet visit 3pm");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CalendarDay").toInt(), 1);
    }
}

namespace {

struct Totals {
    QString services, tax1, tax2, subTotal, aptTax, aptTax2, total;
    bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Totals& t)
{
    return os << qPrintable(QStringList({t.services, t.tax1, t.tax2, t.subTotal, t.aptTax, t.aptTax2, t.total})
                                .join(QLatin1Char('/')));
}

QString C(const QVariant& v)
{
    return Currency::fromVariant(v).format(QLocale::c(), 2);
}

// Two services: grooming uses both taxes, nails only the first.
class ApptServices : public ApptBook {
protected:
    void SetUp() override
    {
        ApptBook::SetUp();
        apt = appt(Day, QTime(10, 0), 60, ann);
        exec(QStringLiteral("UPDATE Appointment SET aptDiscount = 10 WHERE aptId = ?"), {apt});
        groom = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2) "
                                    "VALUES ('Groom', 1, 40, -1, -1)"));
        nails = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) "
                                    "VALUES ('Nails', NULL, NULL, -1)"));
    }

    Totals stored()
    {
        zx::Recordset rs = rows(QStringLiteral("SELECT aptServiceTotal, aptServiceTax, aptServiceTax2, aptSubTotal, "
                                               "aptTax, aptTax2, aptTotalCost FROM Appointment WHERE aptId = ?"),
                                {apt});
        return {C(rs.value(0)), C(rs.value(1)), C(rs.value(2)), C(rs.value(3)), C(rs.value(4)), C(rs.value(5)),
                C(rs.value(6))};
    }

    // The stored service totals are the sums of the lines, always.
    void expectSumsOfLines()
    {
        zx::Recordset rs = rows(QStringLiteral(
            "SELECT ifnull(SUM(apsTotal), 0), ifnull(SUM(apsTax), 0), ifnull(SUM(apsTax2), 0) FROM AppointmentServices "
            "WHERE apsApptId = ?"), {apt});
        const Totals t = stored();
        EXPECT_EQ(t.services, C(rs.value(0)));
        EXPECT_EQ(t.tax1, C(rs.value(1)));
        EXPECT_EQ(t.tax2, C(rs.value(2)));
    }

    qint64 line(qint64 service)
    {
        return scalar("SELECT apsId FROM AppointmentServices WHERE apsApptId = ? AND apsServiceLid = ?", {apt, service})
            .toLongLong();
    }

    qint64 apt = 0, groom = 0, nails = 0;
};

}  // namespace

// Lines added, replaced and removed: the appointment's stored totals follow its
// lines at every step, under either tax rule, with its 10 % discount.
TEST_F(ApptServices, TotalsFollowTheLinesUnderBothTaxRules)
{
    struct Step {
        const char* what;
        Totals expected;  // service sums, then the appointment's subtotal, taxes and total
    };
    struct Rule {
        int rule;
        const char* rate1;
        const char* rate2;
        const char* groom1;
        const char* nails;
        const char* groom2;
        Step steps[4];
    };
    const Rule rules[] = {
        {1, "10", "8", "40", "25.50", "50",
         {{"add groom", {"47.20", "4.00", "3.20", "36.00", "3.60", "2.88", "42.48"}},
          {"add nails", {"75.25", "6.55", "3.20", "58.95", "5.90", "2.88", "67.73"}},
          {"replace groom", {"87.05", "7.55", "4.00", "67.95", "6.80", "3.60", "78.35"}},
          {"remove nails", {"59.00", "5.00", "4.00", "45.00", "4.50", "3.60", "53.10"}}}},
        {2, "5", "7", "100", "110", "107",
         {{"add groom", {"100.00", "4.46", "6.25", "90.00", "4.01", "5.62", "90.00"}},
          {"add nails", {"210.00", "9.70", "6.25", "189.00", "8.73", "5.62", "189.00"}},
          {"replace groom", {"217.00", "10.02", "6.69", "195.30", "9.02", "6.02", "195.30"}},
          {"remove nails", {"107.00", "4.78", "6.69", "96.30", "4.30", "6.02", "96.30"}}}},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.rule);
        exec(QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = ?"), {r.rule});
        Currency t1, t2;
        auto add = [&](qint64 service, const char* amount) {
            return app.AddServiceToAppt(apt, service, 1, M(amount), QString(), M(amount), r.rule, M(r.rate1),
                                        M(r.rate2), false, t1, t2);
        };
        auto check = [&](const Step& step, Currency returned) {
            SCOPED_TRACE(step.what);
            EXPECT_EQ(stored(), step.expected);
            EXPECT_EQ(returned.format(QLocale::c(), 2), step.expected.services);
            EXPECT_EQ(t1.format(QLocale::c(), 2), step.expected.tax1);
            EXPECT_EQ(t2.format(QLocale::c(), 2), step.expected.tax2);
            expectSumsOfLines();
        };
        check(r.steps[0], add(groom, r.groom1));
        check(r.steps[1], add(nails, r.nails));
        check(r.steps[2], add(groom, r.groom2));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId = ?", {apt}).toInt(), 2);
        check(r.steps[3], app.RemoveServiceFromAppt(line(nails), nails, apt, t1, t2));
        // The last line gone: every total is 0.
        check({"remove groom", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
              app.RemoveServiceFromAppt(line(groom), groom, apt, t1, t2));
    }
}

TEST_F(ApptServices, FailuresLeaveLinesAndTotalsTogether)
{
    Currency t1, t2;
    app.AddServiceToAppt(apt, groom, 1, M("40"), "", M("40"), 1, M("10"), M("8"), false, t1, t2);
    const Totals before = stored();
    const qint64 groomLine = line(groom);

    // A line that is gone already.
    zx::ZXError e = Raised([&] { app.RemoveServiceFromAppt(groomLine + 1, groom, apt, t1, t2); });
    EXPECT_EQ(e.number(), 11084);
    EXPECT_EQ(e.source(), "QuorvelDbSql - RemoveServiceFromAppt");

    // An appointment that is gone: no line is left without it.
    e = Raised([&] { app.AddServiceToAppt(apt + 100, groom, 1, M("40"), "", M("40"), 1, M("10"), M("8"), false, t1, t2); });
    EXPECT_EQ(e.number(), 11087);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId = ?", {apt + 100}).toInt(), 0);

    // A discount above 100 is refused; the old line is back in place.
    exec(QStringLiteral("UPDATE Appointment SET aptDiscount = 150 WHERE aptId = ?"), {apt});
    e = Raised([&] { app.AddServiceToAppt(apt, groom, 1, M("60"), "", M("60"), 1, M("10"), M("8"), false, t1, t2); });
    EXPECT_EQ(e.number(), 5034);
    EXPECT_EQ(e.description(), "The Discount percentage cannot be greater than 100.");
    EXPECT_EQ(line(groom), groomLine);
    EXPECT_EQ(stored(), before);

    int chargeType = 0;
    EXPECT_EQ(app.GetServiceRate(groom, chargeType), M("40"));
    EXPECT_EQ(chargeType, 1);
    chargeType = 0;
    EXPECT_EQ(app.GetServiceRate(nails, chargeType), Currency());
    EXPECT_EQ(chargeType, 1);
    EXPECT_EQ(ids(app.SelectApptsServices(apt), "srvDescr"), "Groom");
}

// Sums of lines past the money range are refused as an invoice's are: error 6
// naming the column, and nothing of the change stored; at the range's last cent
// they are stored as summed. A sum in the range's last cent but past it rounds
// to an appointment total in cents past the range: refused the same way.
TEST_F(ApptServices, SumsPastTheMoneyRangeAreRefusedWithNothingStored)
{
    Currency t1, t2;
    const auto add = [&](qint64 service, Currency amount) {
        return app.AddServiceToAppt(apt, service, 1, amount, QString(), amount, 2, M("0"), M("0"), false, t1, t2);
    };
    const auto amountOf = [&](qint64 lineId) {
        return Currency::fromVariant(scalar("SELECT apsTotal FROM AppointmentServices WHERE apsId = ?", {lineId}));
    };
    exec(QStringLiteral("UPDATE Appointment SET aptDiscount = 0 WHERE aptId = ?"), {apt});
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        exec(QStringLiteral("DELETE FROM AppointmentServices"));
        add(groom, M("50000000000") * sign);
        const Currency lastCent = M("99999999999.99");
        EXPECT_EQ(add(nails, M("49999999999.99") * sign), lastCent * sign);
        EXPECT_EQ(Currency::fromVariant(scalar("SELECT aptTotalCost FROM Appointment WHERE aptId = ?", {apt})),
                  lastCent * sign);
        expectSumsOfLines();
        const Totals before = stored();
        const qint64 nailsLine = line(nails);

        const zx::ZXError past = Raised([&] { add(nails, M("49999999999.9999") * sign); });
        EXPECT_EQ(past.number(), 6);
        EXPECT_EQ(past.description(), "aptSubTotal");
        EXPECT_EQ(stored(), before);

        // The nails line replaced by one that takes the sums a cent past the end.
        const zx::ZXError e = Raised([&] { add(nails, M("50000000000.01") * sign); });
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), "aptServiceTotal");
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(line(nails), nailsLine);
        EXPECT_EQ(amountOf(nailsLine), M("49999999999.99") * sign);
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
    }
}

// An appointment on an invoice, as stored when the line is written, keeps its
// lines: another desk put it on an open, a printed or an exported invoice after
// the screen read it. The add is refused with a message of its own, the
// removal too (a printed or exported invoice's refusal of a deletion, 11024,
// stays); the appointment, its lines and the invoice stay as they were. Off
// the invoice again, the lines change as before; putting it on and taking it
// off and its status are no changes of its own, and go through.
TEST_F(ApptServices, TheLinesOfAnApptOnAnInvoiceAsStoredAreNotChanged)
{
    Currency t1, t2;
    app.AddServiceToAppt(apt, groom, 1, M("40"), "", M("40"), 1, M("10"), M("8"), false, t1, t2);
    const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 1006)"), {customer});
    const qint64 product = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail) VALUES ('Brush', 10)"));
    exec(QStringLiteral("INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTax, ipdTax2, "
                        "ipdTotal) VALUES (?, ?, 1, 10, 0, 0, 10)"),
         {invoice, product});
    const auto snapshot = [&] {
        QStringList out;
        for (const QString& sql : {QStringLiteral("SELECT * FROM Appointment WHERE aptId = %1").arg(apt),
                                   QStringLiteral("SELECT * FROM AppointmentServices ORDER BY apsId"),
                                   QStringLiteral("SELECT * FROM Invoice")})
            for (zx::Recordset rs = rows(sql); !rs.eof(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i)
                    out << rs.value(i).toString();
        return out;
    };
    const QString onInvoice = quorveldbsql::Message(quorveldbsql::ApptInvoicedError);
    EXPECT_FALSE(onInvoice.contains(QLatin1String("delete"), Qt::CaseInsensitive)) << onInvoice.toStdString();

    OtherDesk desk(path);
    const struct {
        const char* name;
        const char* marks;
        qint32 removal;
    } cases[] = {
        {"open", "invHasPrinted = 0, invFinExported = NULL", quorveldbsql::ApptInvoicedError},
        {"printed", "invHasPrinted = -1, invFinExported = NULL", 11024},
        {"printed and exported", "invHasPrinted = -1, invFinExported = '2024-03-15 18:00:00'", 11024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Desk B bills it (as Add Appt does) and marks the invoice.
        desk.exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = %1 WHERE aptId = %2").arg(invoice).arg(apt));
        desk.exec(QStringLiteral("UPDATE Invoice SET invTotal = 52.48, invSubTotal = 46, invTax = 3.6, invTax2 = 2.88, "
                                 "%1 WHERE invId = %2")
                      .arg(QLatin1String(c.marks))
                      .arg(invoice));
        const QStringList before = snapshot();

        zx::ZXError e = Raised([&] { app.AddServiceToAppt(apt, nails, 1, M("25"), "", M("25"), 1, M("10"), M("8"),
                                                          false, t1, t2); });
        EXPECT_EQ(e.number(), quorveldbsql::ApptInvoicedError);
        EXPECT_EQ(e.description(), onInvoice);
        EXPECT_EQ(e.source(), "QuorvelDbSql - AddServiceToAppt");
        EXPECT_EQ(snapshot(), before);
        // The line of the same service replaced: refused just the same.
        e = Raised([&] { app.AddServiceToAppt(apt, groom, 1, M("60"), "", M("60"), 1, M("10"), M("8"), false, t1,
                                              t2); });
        EXPECT_EQ(e.number(), quorveldbsql::ApptInvoicedError);
        EXPECT_EQ(snapshot(), before);
        e = Raised([&] { app.RemoveServiceFromAppt(line(groom), groom, apt, t1, t2); });
        EXPECT_EQ(e.number(), c.removal);
        EXPECT_EQ(snapshot(), before);
        e = Raised([&] { storedrules::CheckStoredRulesBefore(storedrules::WriteOf(QStringLiteral("Appointment"), storedrules::WriteKind::Update, apt, {}), QString()); });
        EXPECT_EQ(e.number(), quorveldbsql::ApptInvoicedError);
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);

        // The calendar's status change still goes through.
        EXPECT_TRUE(app.UpdateApptStatus(apt, 2));
        desk.exec(QStringLiteral("UPDATE Invoice SET invHasPrinted = 0, invFinExported = NULL"));
    }
    // Taken off the invoice: lines change again, and it goes back on.
    Currency sub, tax1, tax2;
    app.RemoveApptFromInvoice(apt, invoice, sub, tax1, tax2);
    EXPECT_TRUE(scalar("SELECT aptInvoiceId FROM Appointment WHERE aptId = ?", {apt}).isNull());
    EXPECT_NO_THROW(storedrules::CheckStoredRulesBefore(storedrules::WriteOf(QStringLiteral("Appointment"), storedrules::WriteKind::Update, apt, {}), QString()));
    app.AddServiceToAppt(apt, nails, 1, M("25"), "", M("25"), 1, M("10"), M("8"), false, t1, t2);
    expectSumsOfLines();
    app.AddApptToInvoice(invoice, apt);
    EXPECT_EQ(scalar("SELECT aptInvoiceId FROM Appointment WHERE aptId = ?", {apt}).toLongLong(), invoice);
    const Totals t = stored();
    EXPECT_EQ(C(scalar("SELECT invTotal FROM Invoice WHERE invId = ?", {invoice})),
              C(Currency::parse(t.total, QLocale::c())->toDouble() + 10));
}

// The totals a save stores are worked from the stored lines and the stored
// discount, whatever the saving screen showed.
TEST_F(ApptServices, TotalsStoredForASaveFollowTheStoredLines)
{
    Currency t1, t2;
    app.AddServiceToAppt(apt, groom, 1, M("40"), "", M("40"), 1, M("10"), M("8"), false, t1, t2);
    const Totals lines = stored();
    // A save wrote figures of its own (a screen that showed no line).
    exec(QStringLiteral("UPDATE Appointment SET aptServiceTotal = 0, aptServiceTax = 0, aptServiceTax2 = 0, "
                        "aptSubTotal = 0, aptTax = 0, aptTax2 = 0, aptTotalCost = 0 WHERE aptId = ?"),
         {apt});
    const AppDbSql::ApptTotals t = app.StoreApptTotalsFromLines(apt, 1);
    EXPECT_EQ(stored(), lines);
    EXPECT_EQ(t.total.format(QLocale::c(), 2), lines.total);
    EXPECT_EQ(t.subTotal.format(QLocale::c(), 2), lines.subTotal);
    EXPECT_EQ(t.services.format(QLocale::c(), 2), lines.services);
    exec(QStringLiteral("UPDATE Appointment SET aptDiscount = 50 WHERE aptId = ?"), {apt});
    app.StoreApptTotalsFromLines(apt, 1);
    EXPECT_EQ(stored().subTotal, "20.00");
    const zx::ZXError e = Raised([&] { app.StoreApptTotalsFromLines(apt + 100, 1); });
    EXPECT_EQ(e.number(), 11007);
}

// The next date of a series: one step on, then on to a working day that is no
// holiday; each step starts from the previous result.
TEST_F(ApptBook, NextDateOfASeries)
{
    struct Case {
        const char* name;
        const char* workDays;  // Monday first
        QList<QDate> holidays;
        int nbr, period;
        QDateTime from;
        QList<QDateTime> expected;  // chained
    };
    const QDate sunday(2024, 3, 24);
    const Case cases[] = {
        {"monthly from 31 January", "1111111", {}, 1, 3, At(2023, 1, 31),
         {At(2023, 2, 28), At(2023, 3, 28), At(2023, 4, 28)}},
        {"monthly from 31 January, leap year", "1111111", {}, 1, 3, At(2024, 1, 31), {At(2024, 2, 29)}},
        {"yearly from 29 February", "1111111", {}, 1, 4, At(2024, 2, 29), {At(2025, 2, 28)}},
        {"weekend skipped, next step from Monday", "1111100", {}, 1, 2, At(2024, 3, 9), {At(2024, 3, 18), At(2024, 3, 25)}},
        {"every 2 days, time of day kept", "1111110", {}, 2, 1, At(2024, 3, 15, 10, 30), {At(2024, 3, 18, 10, 30)}},
        {"holiday on a working day", "1111100", {QDate(2024, 3, 20)}, 1, 1, At(2024, 3, 19), {At(2024, 3, 21)}},
        {"holidays in a row", "1111100", {QDate(2024, 3, 25), QDate(2024, 3, 26)}, 1, 1, At(2024, 3, 22), {At(2024, 3, 27)}},
        {"holiday on a day off costs nothing", "1111100", {sunday}, 1, 1, At(2024, 3, 22), {At(2024, 3, 25)}},
        {"one working day a week", "0010000", {}, 1, 1, At(2024, 3, 15), {At(2024, 3, 20), At(2024, 3, 27)}},
        // No working day at all: the step stands where it falls, on a Sunday
        // and on a holiday too, and the search never runs.
        {"no working day, weekly", "0000000", {QDate(2024, 3, 22)}, 1, 2, At(2024, 3, 15, 9, 0),
         {At(2024, 3, 22, 9, 0), At(2024, 3, 29, 9, 0)}},
        {"no working day, daily over a weekend", "0000000", {}, 1, 1, At(2024, 3, 22),
         {At(2024, 3, 23), At(2024, 3, 24), At(2024, 3, 25)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setWorkDays(c.workDays);
        exec(QStringLiteral("DELETE FROM CalendarDay"));
        for (const QDate& h : c.holidays)
            app.AddCalendarDay(h, true, QString());
        QDateTime date = c.from;
        for (const QDateTime& want : c.expected) {
            date = app.CalculateNextRecurringDate(c.nbr, c.period, date);
            EXPECT_EQ(date, want);
        }
    }

    setWorkDays("1111100");
    EXPECT_EQ(Raised([&] { app.CalculateNextRecurringDate(0, 2, At(2024, 3, 15)); }).number(), 11031);
    EXPECT_EQ(Raised([&] { app.CalculateNextRecurringDate(1, 5, At(2024, 3, 15)); }).number(),
              zx::err::InvalidProcedureCall);
}

namespace {

// A weekly series whose latest appointment (Friday 15 March) carries two
// service lines with both taxes and matching totals.
class Series : public ApptBook {
protected:
    void SetUp() override
    {
        ApptBook::SetUp();
        rule = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, rapIntervalPeriod, "
                                   "rapNextDue) VALUES (-1, 1, 2, '2024-03-15 00:00:00')"));
        first = appt(Day.addDays(-7), QTime(10, 0), 60, ann, 2, rule, "first");
        latest = appt(Day, QTime(10, 0), 60, ann, 1, rule, "pattern");
        exec(QStringLiteral("UPDATE Appointment SET aptServiceTotal = 118.80, aptServiceTax = 10, aptServiceTax2 = 8.80, "
                            "aptSubTotal = 100, aptTax = 10, aptTax2 = 8.80, aptTotalCost = 118.80 WHERE aptId = ?"),
             {latest});
        exec(QStringLiteral("INSERT INTO Service (srvId, srvDescr) VALUES (1, 'Wash'), (2, 'Clip'), (9, 'Nails')"));
        const QString line = QStringLiteral(
            "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsSubTotal, apsTaxRate, apsTax, apsTaxRate2, "
            "apsTax2, apsCompoundTax2, apsTotal) VALUES (?, ?, ?, 10, ?, 8, ?, -1, ?)");
        exec(line, {latest, 1, 60, 6, 5.28, 71.28});
        exec(line, {latest, 2, 40, 4, 3.52, 47.52});
    }

    QString seriesDates()
    {
        return ids(rows(QStringLiteral("SELECT substr(aptDate, 1, 10) AS d FROM Appointment WHERE aptRecurringAppt = ? "
                                       "ORDER BY aptDate, aptId"), {rule}),
                   "d");
    }

    QString nextDue()
    {
        return scalar("SELECT rapNextDue FROM RecurringAppointment WHERE rapId = ?", {rule}).toString();
    }

    qint64 rule = 0, first = 0, latest = 0;
};

}  // namespace

TEST_F(Series, CreatesCopiesWithBothTaxesUpToTheHorizon)
{
    // The horizon itself is included; the next due is the first date past it.
    EXPECT_TRUE(app.CreateRecurringAppts(At(2024, 4, 5)));
    EXPECT_EQ(seriesDates(), "2024-03-08 2024-03-15 2024-03-22 2024-03-29 2024-04-05");
    EXPECT_EQ(nextDue(), "2024-04-12 00:00:00");

    zx::Recordset copies = rows(QStringLiteral(
        "SELECT aptId, aptStatusSid, aptNotes, aptGroomerId, aptTax, aptTax2, aptServiceTax2, aptTotalCost, aptDateAdded, "
        "(SELECT SUM(apsTotal) FROM AppointmentServices WHERE apsApptId = aptId) AS lines, "
        "(SELECT SUM(apsTax2) FROM AppointmentServices WHERE apsApptId = aptId) AS lineTax2 "
        "FROM Appointment WHERE aptRecurringAppt = ? AND aptId > ?"), {rule, latest});
    ASSERT_EQ(copies.recordCount(), 3);
    for (; !copies.eof(); copies.moveNext()) {
        EXPECT_EQ(copies.value("aptStatusSid").toInt(), 1);
        EXPECT_TRUE(copies.value("aptNotes").isNull());  // general notes are not copied
        EXPECT_EQ(copies.value("aptGroomerId").toLongLong(), ann);
        EXPECT_EQ(C(copies.value("aptTax")), "10.00");
        EXPECT_EQ(C(copies.value("aptTax2")), "8.80");
        EXPECT_EQ(C(copies.value("aptServiceTax2")), "8.80");
        EXPECT_EQ(C(copies.value("lineTax2")), "8.80");
        EXPECT_EQ(C(copies.value("lines")), C(copies.value("aptTotalCost")));
        EXPECT_EQ(copies.value("aptDateAdded").toString(), "2024-03-15 09:30:00");
    }

    // Not due again before its next due; an inactive rule creates nothing.
    EXPECT_TRUE(app.CreateRecurringAppts(At(2024, 4, 11)));
    exec(QStringLiteral("UPDATE RecurringAppointment SET rapActive = 0"));
    EXPECT_TRUE(app.CreateRecurringAppts(At(2024, 12, 31)));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptRecurringAppt = ?", {rule}).toInt(), 5);
}

TEST_F(Series, ARunThatFailsOnItsThirdCopyLeavesNone)
{
    const QString before = seriesDates();
    const int lines = scalar("SELECT COUNT(*) FROM AppointmentServices").toInt();
    // The test hook: the third copy of the run is refused, once silently (the
    // insert adds no row) and once with an error of the engine.
    struct Hook {
        const char* action;
        qint32 number;
    };
    for (const Hook& hook : {Hook{"RAISE(IGNORE)", 11005}, Hook{"RAISE(ABORT, 'third copy refused')", 19}}) {
        SCOPED_TRACE(hook.action);
        exec(QStringLiteral("CREATE TEMP TRIGGER FailThirdCopy BEFORE INSERT ON Appointment "
                            "WHEN (SELECT COUNT(*) FROM Appointment WHERE aptRecurringAppt = NEW.aptRecurringAppt) >= 4 "
                            "BEGIN SELECT %1; END").arg(QLatin1String(hook.action)));
        const zx::ZXError e = Raised([&] { app.CreateRecurringAppts(At(2024, 6, 1)); });
        // The engine's error keeps its own (extended) code.
        EXPECT_EQ(hook.number == 11005 ? e.number() : e.number() & 0xff, hook.number);
        EXPECT_EQ(e.source(), "QuorvelDbSql - CreateRecurringAppts");
        EXPECT_EQ(seriesDates(), before);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices").toInt(), lines);
        EXPECT_EQ(nextDue(), "2024-03-15 00:00:00");
        exec(QStringLiteral("DROP TRIGGER FailThirdCopy"));
    }
    // Without the hook the same run goes through.
    EXPECT_TRUE(app.CreateRecurringAppts(At(2024, 4, 5)));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptRecurringAppt = ?", {rule}).toInt(), 5);
}

// Re-dating and refreshing a series touch only its booked, uninvoiced
// appointments after the chosen date: history stays as it was.
TEST_F(Series, UpdatingTheFutureLeavesHistoryAlone)
{
    const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 1)"), {customer});
    struct Later {
        int status;
        bool invoiced;
        bool changes;
    };
    const Later kinds[] = {{1, false, true}, {2, false, false}, {3, false, false}, {4, false, false},
                           {1, true, false}, {1, false, true}};
    QList<qint64> later;
    QDate d = Day;
    for (const Later& k : kinds) {
        d = d.addDays(7);
        const qint64 id = appt(d, QTime(10, 0), 60, ann, k.status, rule, "old");
        exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsTotal) VALUES (?, 9, 1)"), {id});
        if (k.invoiced)
            exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = ? WHERE aptId = ?"), {invoice, id});
        later << id;
    }
    auto snapshot = [&](qint64 id) {
        return rows(QStringLiteral("SELECT aptDate || '|' || aptNotes || '|' || ifnull(aptTax2, '') || '|' || "
                                   "ifnull((SELECT group_concat(apsServiceLid) FROM AppointmentServices WHERE apsApptId = aptId), '') "
                                   "FROM Appointment WHERE aptId = ?"), {id}).value(0).toString();
    };
    QStringList history;
    for (qsizetype i = 0; i < later.size(); ++i)
        if (!kinds[i].changes)
            history << snapshot(later[i]);

    const QDateTime past = At(2024, 3, 15);
    EXPECT_EQ(app.CountFutureRecurringAppts(rule, past), 2);
    // Every 3 days from the master (Friday 15 March; Sundays off).
    EXPECT_TRUE(app.UpdateFutureRecurringAppts(rule, past, latest, 3, 1, true, true));

    QStringList historyAfter;
    for (qsizetype i = 0; i < later.size(); ++i)
        if (!kinds[i].changes)
            historyAfter << snapshot(later[i]);
    EXPECT_EQ(historyAfter, history);
    EXPECT_EQ(snapshot(later[0]), "2024-03-18 00:00:00|pattern|8.8|1,2");
    EXPECT_EQ(snapshot(later[5]), "2024-03-21 00:00:00|pattern|8.8|1,2");
    EXPECT_EQ(nextDue(), "2024-03-25 00:00:00");
    EXPECT_EQ(snapshot(first).section('|', 1, 1), "first");

    // Deleting the future takes the same two and nothing else.
    EXPECT_TRUE(app.DeleteFutureRecurringAppts(rule, past));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptId IN (?, ?)", {later[0], later[5]}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId IN (?, ?)", {later[0], later[5]}).toInt(), 0);
    EXPECT_EQ(app.CountFutureRecurringAppts(rule, past), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptRecurringAppt = ?", {rule}).toInt(), 6);
}

// The question about the later bookings was asked; meanwhile another desk put
// the series' only later booking on an invoice. Yes leaves that booking as it
// is and the upkeep succeeds; with a later booking still open it takes the
// master's details. The master gone is still refused.
TEST_F(Series, UpkeepThatFindsTheLaterBookingsInvoicedLeavesThem)
{
    OtherDesk desk(path);
    const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 1)"), {customer});
    const qint64 later = appt(Day.addDays(7), QTime(10, 0), 60, ann, 1, rule, "old");
    const QDateTime past = At(2024, 3, 15);
    ASSERT_EQ(app.CountFutureRecurringAppts(rule, past), 1);
    const auto stored = [&] {
        return scalar("SELECT aptDate || '|' || aptNotes || '|' || ifnull(aptInvoiceId, '') || '|' || "
                      "(SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId = aptId) FROM Appointment "
                      "WHERE aptId = ?",
                      {later})
            .toString();
    };
    desk.exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = %1 WHERE aptId = %2").arg(invoice).arg(later));
    const QString invoiced = stored();
    for (const bool recur : {false, true}) {
        SCOPED_TRACE(recur ? "re-dated too" : "details");
        EXPECT_TRUE(app.UpdateFutureRecurringAppts(rule, past, latest, 1, 2, recur, true));
        EXPECT_EQ(stored(), invoiced);
    }

    desk.exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = NULL WHERE aptId = %1").arg(later));
    EXPECT_TRUE(app.UpdateFutureRecurringAppts(rule, past, latest, 1, 2, false, true));
    EXPECT_EQ(stored(), "2024-03-22 00:00:00|pattern||2");

    desk.exec(QStringLiteral("DELETE FROM AppointmentServices WHERE apsApptId = %1").arg(latest));
    desk.exec(QStringLiteral("DELETE FROM Appointment WHERE aptId = %1").arg(latest));
    EXPECT_EQ(Raised([&] { app.UpdateFutureRecurringAppts(rule, past, latest, 1, 2, false, true); }).number(), 11002);
}

// A series' later bookings take the first booking's pet, groomer, groom style
// and service lines as a write of each booking: another desk that marked the
// pet deceased or its customer inactive, or deleted the groomer, the groom
// style or a service while the question about the later bookings was open,
// has the whole change refused as the booking itself would be, nothing of
// the series changed. From a screen that asks its questions first (the
// customer screen), a pet or customer marked meanwhile asks 5029 or 5031,
// for the re-dating too; after Yes the later bookings are written.
TEST_F(Series, LaterBookingsAreWrittenAsTheBookingItselfWouldBe)
{
    OtherDesk desk(path);
    const qint64 brown = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Brown')"));
    const qint64 fifi = exec(QStringLiteral("INSERT INTO Pet (petCustId, petName) VALUES (?, 'Fifi')"), {brown});
    const qint64 hal = exec(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer) VALUES ('Hal', -1)"));
    const qint64 lion = exec(QStringLiteral("INSERT INTO PetGroom (pgrPetId, pgrName) VALUES (?, 'Lion')"), {pet});
    QList<qint64> later;
    for (int week = 1; week <= 3; ++week)
        later << appt(Day.addDays(7 * week), QTime(10, 0), 60, ann, 1, rule, "old");
    const QDateTime past = At(2024, 3, 15);
    const auto series = [&] {
        return ids(rows(QStringLiteral("SELECT aptId || ':' || aptDate || '|' || aptPetId || '|' || aptGroomerId || '|' || "
                                       "ifnull(aptGroomStyleId, '') || '|' || aptNotes || '|' || ifnull((SELECT "
                                       "group_concat(apsServiceLid) FROM AppointmentServices WHERE apsApptId = aptId), '') "
                                       "AS r FROM Appointment WHERE aptRecurringAppt = ? AND aptId <> ? ORDER BY aptId"),
                        {rule, latest}),
                   "r");
    };
    struct Case {
        const char* name;
        QString master;  // what the first booking's save stored
        QString other;   // what the other desk stored while the question was open
        bool asks;       // the change of a screen that asks 5029/5031 first
        bool redateOnly;
        qint32 error;
    };
    const QString set = QStringLiteral("UPDATE Appointment SET %1 WHERE aptId = %2");
    const Case cases[] = {
        {"moved to a pet marked deceased", set.arg("aptPetId = %1").arg(fifi).arg(latest),
         QStringLiteral("UPDATE Pet SET petDeceased = -1 WHERE petId = %1").arg(fifi), false, false, 11040},
        {"moved to a customer made inactive", set.arg("aptPetId = %1").arg(fifi).arg(latest),
         QStringLiteral("UPDATE Customer SET cstIsInactive = -1 WHERE cstId = %1").arg(brown), false, false, 11041},
        {"given a groomer deleted", set.arg("aptGroomerId = %1").arg(hal).arg(latest),
         QStringLiteral("DELETE FROM Employee WHERE empId = %1").arg(hal), false, false, 11042},
        {"given a groom style deleted", set.arg("aptGroomStyleId = %1").arg(lion).arg(latest),
         QStringLiteral("DELETE FROM PetGroom WHERE pgrId = %1").arg(lion), false, false, 11062},
        {"given a service deleted", QStringLiteral("UPDATE AppointmentServices SET apsServiceLid = 9 WHERE apsApptId = %1 "
                                                   "AND apsServiceLid = 2").arg(latest),
         QStringLiteral("DELETE FROM Service WHERE srvId = 9"), false, false, 11038},
        {"its pet marked deceased, asked first", set.arg("aptNotes = 'pattern'").arg(latest),
         QStringLiteral("UPDATE Pet SET petDeceased = -1 WHERE petId = %1").arg(pet), true, false, 11043},
        {"its customer made inactive, asked first", set.arg("aptNotes = 'pattern'").arg(latest),
         QStringLiteral("UPDATE Customer SET cstIsInactive = -1 WHERE cstId = %1").arg(customer), true, false, 11044},
        {"re-dated, its pet marked deceased, asked first", set.arg("aptNotes = 'pattern'").arg(latest),
         QStringLiteral("UPDATE Pet SET petDeceased = -1 WHERE petId = %1").arg(pet), true, true, 11043},
    };
    const QString before = series();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.master);
        ASSERT_EQ(app.CountFutureRecurringAppts(rule, past), 3);
        desk.exec(c.other);
        {
            std::optional<storedrules::UserChange> change;
            if (c.asks)
                change.emplace();
            const zx::ZXError e = Raised([&] {
                app.UpdateFutureRecurringAppts(rule, past, latest, 3, 1, c.redateOnly, !c.redateOnly);
            });
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.source(), "QuorvelDbSql - UpdateFutureRecurringAppts");
            EXPECT_EQ(series(), before);
        }
        if (c.asks) {
            // After Yes to the question the later bookings are written.
            storedrules::UserChange change(
                {c.error == 11043 ? storedrules::AskPetDeceased : storedrules::AskCustomerInactive});
            EXPECT_TRUE(app.UpdateFutureRecurringAppts(rule, past, latest, 3, 1, c.redateOnly, !c.redateOnly));
            EXPECT_NE(series(), before);
        }
        // Back as the series was, for the next case.
        exec(QStringLiteral("UPDATE Pet SET petDeceased = 0"));
        exec(QStringLiteral("UPDATE Customer SET cstIsInactive = 0"));
        exec(QStringLiteral("UPDATE Appointment SET aptPetId = ?, aptGroomerId = ?, aptGroomStyleId = NULL, "
                            "aptNotes = 'pattern' WHERE aptId = ?"),
             {pet, ann, latest});
        exec(QStringLiteral("UPDATE AppointmentServices SET apsServiceLid = 2 WHERE apsApptId = ? AND apsServiceLid = 9"),
             {latest});
        for (int i = 0; i < later.size(); ++i) {
            exec(QStringLiteral("UPDATE Appointment SET aptDate = ?, aptPetId = ?, aptGroomerId = ?, aptGroomStyleId = "
                                "NULL, aptNotes = 'old' WHERE aptId = ?"),
                 {zx::DbValue::FromDate(Day.addDays(7 * (i + 1))), pet, ann, later[i]});
            exec(QStringLiteral("DELETE FROM AppointmentServices WHERE apsApptId = ?"), {later[i]});
        }
        ASSERT_EQ(series(), before);
    }
    // With nothing changed meanwhile, Hal and the style are copied.
    const qint64 teddy = exec(QStringLiteral("INSERT INTO PetGroom (pgrPetId, pgrName) VALUES (?, 'Teddy')"), {pet});
    exec(QStringLiteral("UPDATE Appointment SET aptGroomerId = ?, aptGroomStyleId = ? WHERE aptId = ?"), {bob, teddy, latest});
    EXPECT_TRUE(app.UpdateFutureRecurringAppts(rule, past, latest, 1, 2, false, true));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptGroomerId = ? AND aptGroomStyleId = ?", {bob, teddy}).toInt(),
              4);
}

namespace {

// The process runs in another zone while it lives; the clock is free again after.
struct InZone : testsupport::InZone {
    using testsupport::InZone::InZone;
    ~InZone() { zx::Clock::Release(); }
};

}  // namespace

// In zones whose clock changes at midnight some days have no local midnight:
// a series across such a day keeps every copy on its own day at 00:00:00, the
// day view and the overlap check find each one, and the horizon day gets its
// copy, with the program's clock on the change day.
TEST_F(ApptBook, SeriesAcrossAClockChangeAtMidnight)
{
    struct Case {
        const char* zone;
        QDate change;  // the day the clock changes (spring forward at midnight or fall back)
    };
    const Case cases[] = {
        {"America/Santiago", QDate(2024, 9, 8)}, {"America/Santiago", QDate(2025, 9, 7)},
        {"America/Santiago", QDate(2024, 4, 7)}, {"Asia/Beirut", QDate(2024, 3, 31)},
        {"Asia/Beirut", QDate(2024, 10, 27)},    {"Africa/Cairo", QDate(2024, 4, 26)},
        {"Africa/Cairo", QDate(2025, 4, 25)},    {"America/Havana", QDate(2024, 3, 10)},
        {"America/Havana", QDate(2024, 11, 3)},  {"Atlantic/Azores", QDate(2024, 3, 31)},
        {"Atlantic/Azores", QDate(2025, 10, 26)},
    };
    setWorkDays("1111111");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.change.toString(Qt::ISODate).toStdString());
        const InZone zone(c.zone);
        zx::Clock::SetFixed(QDateTime(c.change, QTime(12, 0)));
        exec(QStringLiteral("DELETE FROM Appointment"));
        exec(QStringLiteral("DELETE FROM RecurringAppointment"));
        const QDate today = zx::Clock::Today();
        ASSERT_EQ(today, c.change);

        // A daily series whose latest appointment is two days before the change;
        // the first run makes the copies up to today + 3 days.
        const qint64 rule = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                                "rapIntervalPeriod, rapNextDue) VALUES (-1, 1, 1, ?)"),
                                 {zx::DbValue::FromDate(today.addDays(-2))});
        appt(today.addDays(-2), QTime(10, 0), 30, ann, 1, rule);
        const QDate horizon = today.addDays(3);
        EXPECT_TRUE(app.CreateRecurringAppts(horizon));

        QStringList want;
        for (QDate d = today.addDays(-2); d <= horizon; d = d.addDays(1))
            want << zx::DbValue::FromDate(d);
        EXPECT_EQ(ids(rows(QStringLiteral("SELECT aptDate FROM Appointment WHERE aptRecurringAppt = ? ORDER BY aptDate"),
                           {rule}),
                      "aptDate"),
                  want.join(QLatin1Char(' ')));
        EXPECT_EQ(scalar("SELECT rapNextDue FROM RecurringAppointment WHERE rapId = ?", {rule}).toString(),
                  zx::DbValue::FromDate(horizon.addDays(1)));

        // Every day of the run, the change day among them, shows its copy in the
        // day view and counts in the overlap check.
        for (QDate d = today.addDays(-1); d <= horizon; d = d.addDays(1)) {
            SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(app.SelectDaysAppts(d).recordCount(), 1);
            EXPECT_EQ(app.CheckTimeNotOverlapping(d, ann, "10:15", "10:45", "A").recordCount(), 1);
        }
        // A date read back from the change day keeps its day.
        EXPECT_EQ(zx::DbValue::ToDate(zx::DbValue::FromDate(today)), today);
        EXPECT_EQ(zx::DbValue::FromDateTime(zx::DbValue::ToDateTime(zx::DbValue::FromDate(today))),
                  zx::DbValue::FromDate(today));
        EXPECT_EQ(app.CalculateNextRecurringDate(1, 1, today.addDays(-1)), today);
        EXPECT_EQ(app.CalculateNextRecurringDate(1, 2, today.addDays(-7)), today);

        // The next run, a day later, adds the one new horizon day.
        zx::Clock::SetFixed(QDateTime(c.change.addDays(1), QTime(12, 0)));
        EXPECT_TRUE(app.CreateRecurringAppts(zx::Clock::Today().addDays(3)));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptRecurringAppt = ? AND aptDate = ?",
                         {rule, zx::DbValue::FromDate(horizon.addDays(1))})
                      .toInt(),
                  1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE substr(aptDate, 12) <> '00:00:00'").toInt(), 0);

        // Deleting from a copy on the change day on takes the rest of the series.
        const qint64 onChange = scalar("SELECT aptId FROM Appointment WHERE aptDate = ?", {zx::DbValue::FromDate(today)})
                                    .toLongLong();
        script->answers = {zx::mb::Yes};
        EXPECT_TRUE(app.DeleteAppt(onChange));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Appointment WHERE aptDate >= ?", {zx::DbValue::FromDate(today)}).toInt(),
                  0);
    }
}

TEST_F(Series, RulesAreReadAndSaved)
{
    bool active = false;
    int nbr = 0, period = 0;
    EXPECT_TRUE(app.GetRecurringAppt(QString::number(rule), active, nbr, period));
    EXPECT_TRUE(active);
    EXPECT_EQ(nbr, 1);
    EXPECT_EQ(period, 2);
    EXPECT_EQ(Raised([&] { app.GetRecurringAppt("999", active, nbr, period); }).description(),
              "Select returned no records for id '999'.");

    // A new rule, and an existing one rewritten; both due from today.
    const QString added = app.UpdateRecurringAppt(QString(), true, 3, 3);
    EXPECT_EQ(added, QString::number(rule + 1));
    EXPECT_EQ(app.UpdateRecurringAppt(QString::number(rule), false, 2, 1), QString::number(rule));
    EXPECT_EQ(ids(rows("SELECT rapId || ':' || rapActive || ':' || rapIntervalNbr || ':' || rapIntervalPeriod || ':' || "
                       "rapNextDue AS r FROM RecurringAppointment ORDER BY rapId"), "r"),
              QStringLiteral("%1:0:2:1:2024-03-15 00:00:00 %2:-1:3:3:2024-03-15 00:00:00").arg(rule).arg(rule + 1));
    // The id is a value: text around it changes no statement and names no rule.
    for (const QString& bad : {QStringLiteral("1 OR 1=1"), QStringLiteral("999")}) {
        EXPECT_EQ(Raised([&] { app.UpdateRecurringAppt(bad, true, 1, 1); }).number(), 11008);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RecurringAppointment WHERE rapActive = -1").toInt(), 1);
}
