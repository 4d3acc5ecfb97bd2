// The alert check and the alerts and letters members on a real database, with
// today fixed.
#include "BlankDbCopy.h"

#include "DbValue.h"

#include <QLocale>
#include <QSet>
#include <functional>
#include <tuple>

using testsupport::Raised;

namespace {

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The text in which the tests expect the database to return a date without a time of day; 10 March
// 2024 becomes "2024-03-10 00:00:00". The zeros are no format letters, so Qt copies them as they
// stand.
QString DbDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// One row of the Alert table as alerts() reads it. The three dates stay text, so that a test can
// tell a stored time of day from a bare date.
struct AlertRow {
    qint64 id = 0;
    int type = 0, method = 0, status = 0;
    qint64 items = 0;
    QString raised, start, end;
};

// Gives each test its database, a clock that stands still, and helpers that write rows directly by
// SQL. The tests use what the inserting helpers return as the id of the new row. Flags are written
// as -1 for true and 0 for false.
class Alerts : public testsupport::BlankDbCopy {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the queries below already read from the database.
        BlankDbCopy::SetUp();
        rabies = scalar(QStringLiteral("SELECT lstId FROM ListValues WHERE lstTypeId = 16 AND lstValue = 'Rabies'"))
                     .toLongLong();
        // A vaccine whose lstText4 is 'False'; the window test uses it as the one that must not
        // lead to a reminder.
        flea = scalar(QStringLiteral("SELECT lstId FROM ListValues WHERE lstTypeId = 16 AND lstText4 = 'False'"))
                   .toLongLong();
        setToday(D(2024, 3, 10));
    }

    // Half past nine rather than midnight, so that a column stamped with the full time differs
    // from one stamped with the date alone.
    void setToday(const QDate& d) { zx::Clock::SetFixed(QDateTime(d, QTime(9, 30))); }

    // Only the alert types activated afterwards are checked.
    void deactivateAllTypes() { exec(QStringLiteral("UPDATE AlertTypes SET attActive = 0")); }
    // Switches on one pair of type and method and sets its window. The periods are 1 for days, 2
    // for weeks and 3 for months. The interval gives the end, counted from today, and the cutoff
    // moves the start ahead: an interval of 2 days with a cutoff of 1 day gives 11 to 12 March
    // when today is 10 March. For the backup type the interval is the age a backup may reach.
    void activate(int type, int method, int intervalNbr, int intervalPeriod, int cutoffNbr = 0, int cutoffPeriod = 1)
    {
        exec(QStringLiteral("UPDATE AlertTypes SET attActive = -1, attIntervalNbr = ?, attIntervalPeriod = ?, "
                            "attCutoffNbr = ?, attCutoffPeriod = ? WHERE attId = ? AND attMethodId = ?"),
             {intervalNbr, intervalPeriod, cutoffNbr, cutoffPeriod, type, method});
    }
    // Forgets every alert and every earlier check.
    void startOver()
    {
        exec(QStringLiteral("DELETE FROM Alert"));
        // An old date and not NULL: a type whose date is NULL is not taken up by the check, while
        // one from 2000 is due at once.
        exec(QStringLiteral("UPDATE AlertTypes SET attDateChecked = '2000-01-01 00:00:00'"));
    }

    // The method is the way in which the customer is reminded: 1 by e-mail, 2 by phone, 3 by post.
    // An alert of one method counts only customers with that method.
    qint64 customer(const QString& lname, int method = 1, const QVariant& fname = QStringLiteral("Ann"),
                    int reminders = -1, int inactive = 0)
    {
        return exec(QStringLiteral("INSERT INTO Customer (cstLName, cstFName, cstRemindTypeSid, cstReminders, "
                                   "cstIsInactive) VALUES (?, ?, ?, ?, ?)"),
                    {lname, fname, method, reminders, inactive});
    }
    // Without a dob the pet has no known birth date. The approximate flag stands before the
    // deceased flag, so a call that marks a pet as deceased must pass both values before it as
    // well.
    qint64 pet(qint64 owner, const QString& name, const QVariant& dob = QVariant(), int approx = 0, int deceased = 0)
    {
        return exec(QStringLiteral("INSERT INTO Pet (petCustId, petName, petDOB, petDOBApprox, petDeceased) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {owner, name, dob, approx, deceased});
    }
    qint64 vaccination(qint64 pet, const QDate& expires, qint64 vaccine)
    {
        // The values follow the column list, vaccine before expiry date, which is not the order of
        // the parameters.
        return exec(QStringLiteral("INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateExpires) VALUES (?, ?, ?)"),
                    {pet, vaccine, expires});
    }
    // The time is fixed at 14:30 on 30 December 1899, day zero of OLE dates, which makes it a time
    // without a date. The tests expect it back as "02:30 PM" or "14:30".
    qint64 appointment(qint64 pet, const QDate& date, int status = 1, int reminder = -1)
    {
        return exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptStatusSid, aptReminder) "
                                   "VALUES (?, ?, '1899-12-30 14:30:00', ?, ?)"),
                    {pet, date, status, reminder});
    }
    // Puts an alert in place without running the check, so that a test can begin with one that is
    // awaiting action (1), completed (2) or cancelled (3). The default time raised is earlier than
    // the fixed clock, which shows later whether the check has touched the row.
    qint64 alert(int type, int method, int status, const QDate& start, const QDate& end, qint64 items = 1,
                 const QString& raised = QStringLiteral("2024-03-01 08:00:00"))
    {
        return exec(QStringLiteral("INSERT INTO Alert (altTypeSid, altMethodSid, altDateRaised, altNbrItems, "
                                   "altStartDate, altEndDate, altStatusSid) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {type, method, raised, items, start, end, status});
    }

    // The condition is pasted into the statement as SQL text. The order by id gives the rows a
    // fixed sequence, on which the comparison of snapshots and the access by index rely.
    QList<AlertRow> alerts(const QString& where = QStringLiteral("1 = 1"))
    {
        QList<AlertRow> out;
        zx::Recordset rs = rows(QStringLiteral("SELECT * FROM Alert WHERE %1 ORDER BY altId").arg(where));
        for (; !rs.eof(); rs.moveNext())
            out.append({rs[QStringLiteral("altId")].toLongLong(), rs[QStringLiteral("altTypeSid")].toInt(),
                        rs[QStringLiteral("altMethodSid")].toInt(), rs[QStringLiteral("altStatusSid")].toInt(),
                        rs[QStringLiteral("altNbrItems")].toLongLong(), rs[QStringLiteral("altDateRaised")].toString(),
                        rs[QStringLiteral("altStartDate")].toString(), rs[QStringLiteral("altEndDate")].toString()});
        return out;
    }
    QList<AlertRow> alertsOf(int type, int method)
    {
        return alerts(QStringLiteral("altTypeSid = %1 AND altMethodSid = %2").arg(type).arg(method));
    }
    // The column is set into the statement as text because a column name cannot be bound as a
    // parameter; type and method are bound.
    QString checked(int type, int method, const char* column = "attDateChecked")
    {
        return scalar(QStringLiteral("SELECT %1 FROM AlertTypes WHERE attId = ? AND attMethodId = ?")
                          .arg(QLatin1String(column)),
                      {type, method})
            .toString();
    }

    // The values of one column over the rows of a recordset.
    static QSet<qint64> ids(zx::Recordset rs, const QString& column)
    {
        // A set, so that comparisons do not depend on the order in which the rows come.
        QSet<qint64> out;
        for (; !rs.eof(); rs.moveNext())
            out.insert(rs.value(column).toLongLong());
        return out;
    }
    static QStringList texts(zx::Recordset rs, const QString& column)
    {
        // Keeps order and duplicates, unlike ids(). Tests of a sort order compare the list
        // directly; the others sort it first.
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(column).toString();
        return out;
    }
    static QStringList columns(const zx::Recordset& rs)
    {
        // The names come in the recordset's order, so comparing them fixes the sequence of the
        // columns too.
        QStringList out;
        for (int i = 0; i < rs.fieldCount(); ++i)
            out << rs.fieldName(i);
        return out;
    }

    qint64 rabies = 0, flea = 0;
};

}  // namespace

// ---- The alert check ----

TEST_F(Alerts, VaccinationWindowCountsWhatExpiresInsideIt)
{
    // With only the two vaccination pairs switched on below, no other type can add an alert or
    // change the result of the check.
    deactivateAllTypes();
    activate(1, 1, 1, 3);  // one month ahead from today
    activate(1, 3, 1, 3);

    // The counted flag speaks of the e-mail alert only. The row of the customer by post is not
    // counted there, yet it must turn up in the alert of method 3.
    struct Case {
        const char* what;
        QDate expires;
        int method = 1;
        int reminders = -1;
        int inactive = 0;
        int deceased = 0;
        bool reminderVaccine = true;
        bool counted;
    };
    // The window runs from 10 March to 10 April with both ends included, which the first four rows
    // probe from either side. Each later row expires on 20 March, well inside, and breaks just one
    // condition, so a wrong count points to that condition.
    const Case cases[] = {
        {"the day before the window", D(2024, 3, 9), 1, -1, 0, 0, true, false},
        {"the first day", D(2024, 3, 10), 1, -1, 0, 0, true, true},
        {"the last day", D(2024, 4, 10), 1, -1, 0, 0, true, true},
        {"the day after", D(2024, 4, 11), 1, -1, 0, 0, true, false},
        {"a deceased pet", D(2024, 3, 20), 1, -1, 0, -1, true, false},
        {"an inactive customer", D(2024, 3, 20), 1, -1, -1, 0, true, false},
        {"a customer without reminders", D(2024, 3, 20), 1, 0, 0, 0, true, false},
        {"a vaccine without reminders", D(2024, 3, 20), 1, -1, 0, 0, false, false},
        {"a customer by post", D(2024, 3, 20), 3, -1, 0, 0, true, false},
    };
    QSet<qint64> expected;
    qint64 byPost = 0;
    for (const Case& c : cases) {
        const qint64 owner = customer(QLatin1String(c.what), c.method, QStringLiteral("Ann"), c.reminders, c.inactive);
        // The case's flags are spread over three tables: reminders and inactive lie with the
        // customer, deceased with the pet, and the reminder setting with the vaccine.
        const qint64 id = vaccination(pet(owner, QStringLiteral("Rex"), QVariant(), 0, c.deceased), c.expires,
                                      c.reminderVaccine ? rabies : flea);
        if (c.counted)
            expected.insert(id);
        if (c.method == 3)
            byPost = id;
    }

    // True checks only the active types that were not yet checked today, false checks all active
    // ones. The result tells whether an alert awaits action afterwards, not whether this call
    // raised one.
    EXPECT_TRUE(app.CheckForNewAlerts(true));

    const auto email = alertsOf(1, 1);
    ASSERT_EQ(email.size(), 1);
    // Two of the nine vaccinations count, those that expire on 10 March and on 10 April.
    EXPECT_EQ(email[0].items, expected.size());
    EXPECT_EQ(email[0].status, 1);
    EXPECT_EQ(email[0].start, DbDate(D(2024, 3, 10)));
    EXPECT_EQ(email[0].end, DbDate(D(2024, 4, 10)));
    // A newly raised alert carries the clock's full time, whereas a refreshed one gets the date
    // alone.
    EXPECT_EQ(email[0].raised, QStringLiteral("2024-03-10 09:30:00"));
    // The type itself is stamped too: attDateChecked with the day of the check, attDateCheckedTo
    // with the end of the window. The first of these keeps the type from being checked again on
    // the same day.
    EXPECT_EQ(checked(1, 1), DbDate(D(2024, 3, 10)));
    EXPECT_EQ(checked(1, 1, "attDateCheckedTo"), DbDate(D(2024, 4, 10)));

    // The detail list holds exactly what the alert counted, case by case.
    const QSet<qint64> listed = ids(app.GetAlertDetails(1, 1, QDateTime(D(2024, 3, 10), QTime(0, 0)),
                                                        QDateTime(D(2024, 4, 10), QTime(0, 0)), 0),
                                    QStringLiteral("pvcId"));
    EXPECT_EQ(listed, expected);

    // The same type by post is an alert of its own, counting only its customers.
    const auto post = alertsOf(1, 3);
    ASSERT_EQ(post.size(), 1);
    EXPECT_EQ(post[0].items, 1);
    EXPECT_EQ(ids(app.GetAlertDetails(1, 3, QDateTime(D(2024, 3, 10), QTime(0, 0)), QDateTime(D(2024, 4, 10), QTime(0, 0)), 0),
                  QStringLiteral("pvcId")),
              QSet<qint64>({byPost}));
}

// A completed or cancelled alert of the same type and method that ends after the window's first
// day moves the start to the day after that end, so that nobody is reminded twice of the same
// item.
TEST_F(Alerts, WindowStartIsPushedPastWhatWasDealtWith)
{
    deactivateAllTypes();
    activate(1, 1, 1, 3);
    const qint64 rex = pet(customer(QStringLiteral("Hart")), QStringLiteral("Rex"));
    for (const QDate& d : {D(2024, 3, 15), D(2024, 3, 25), D(2024, 4, 5)})
        vaccination(rex, d, rabies);

    struct Case {
        const char* what;
        int status, method;
        QDate end;
        QDate expectStart;  // invalid: no alert is raised
        qint64 expectItems;
    };
    // The vaccinations expire on 15 March, 25 March and 5 April. Dealt with up to 20 March, the
    // window becomes 21 March to 10 April and counts two. An end on 10 March, the window's own
    // first day, does not push the start, and neither does an earlier end or an alert of another
    // method.
    const Case cases[] = {
        {"nothing dealt with yet", 0, 1, QDate(), D(2024, 3, 10), 3},
        {"completed up to 20 March", 2, 1, D(2024, 3, 20), D(2024, 3, 21), 2},
        {"cancelled up to 20 March", 3, 1, D(2024, 3, 20), D(2024, 3, 21), 2},
        {"completed up to today", 2, 1, D(2024, 3, 10), D(2024, 3, 10), 3},
        {"completed before the window", 2, 1, D(2024, 3, 5), D(2024, 3, 10), 3},
        {"completed for another method", 2, 2, D(2024, 3, 20), D(2024, 3, 10), 3},
        {"completed up to the window's end", 2, 1, D(2024, 4, 10), QDate(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vaccinations stay for all cases; only the alerts and the stamp of the type are
        // reset, or the alert of one case would alter the window of the next.
        startOver();
        // Status 0 marks the case without an earlier alert.
        if (c.status != 0)
            alert(1, c.method, c.status, D(2024, 3, 1), c.end);
        app.CheckForNewAlerts(false);
        const auto awaiting = alerts(QStringLiteral("altStatusSid = 1"));
        if (!c.expectStart.isValid()) {
            // Pushed past 10 April, the window would start on 11 April, after its own end, and so
            // nothing is raised.
            EXPECT_TRUE(awaiting.isEmpty());
            continue;
        }
        ASSERT_EQ(awaiting.size(), 1);
        EXPECT_EQ(awaiting[0].start, DbDate(c.expectStart));
        EXPECT_EQ(awaiting[0].end, DbDate(D(2024, 4, 10)));
        EXPECT_EQ(awaiting[0].items, c.expectItems);
    }
}

TEST_F(Alerts, AwaitingAlertIsRefreshedWidenedAndNeverDoubled)
{
    deactivateAllTypes();
    activate(1, 1, 1, 3);
    const qint64 rex = pet(customer(QStringLiteral("Hart")), QStringLiteral("Rex"));
    vaccination(rex, D(2024, 3, 15), rabies);
    vaccination(rex, D(2024, 4, 15), rabies);  // past this window, inside the awaiting alert's
    // This alert begins before the window of 10 March to 10 April, ends after it and claims nine
    // items, so a refresh shows in its start and its count while its end must hold.
    const qint64 id = alert(1, 1, 1, D(2024, 3, 1), D(2024, 4, 20), 9);

    EXPECT_TRUE(app.CheckForNewAlerts(false));
    const auto after = alerts();
    ASSERT_EQ(after.size(), 1);
    // The same id: the check updates the awaiting row instead of adding a second one beside it.
    EXPECT_EQ(after[0].id, id);
    // The count covers the widened window of 10 March to 20 April, in which both 15 March and 15
    // April lie. The window up to 10 April would give only one.
    EXPECT_EQ(after[0].items, 2);
    EXPECT_EQ(after[0].start, DbDate(D(2024, 3, 10)));
    EXPECT_EQ(after[0].end, DbDate(D(2024, 4, 20)));     // widened, never shortened
    EXPECT_EQ(after[0].raised, DbDate(D(2024, 3, 10)));  // refreshed today, date only
    // The stamp follows the widened end as well, not the 10 April that the interval alone would
    // give.
    EXPECT_EQ(checked(1, 1, "attDateCheckedTo"), DbDate(D(2024, 4, 20)));
}

// The completed alert up to 25 April pushes the start to 26 April, beyond the awaiting alert's end
// on 20 April. With such an empty window the check passes over the type: it neither refreshes nor
// cancels the alert and sets no stamp.
TEST_F(Alerts, WindowStartingAfterItsEndLeavesTheAwaitingAlertAlone)
{
    deactivateAllTypes();
    activate(1, 1, 1, 3);
    const qint64 id = alert(1, 1, 1, D(2024, 3, 1), D(2024, 4, 20), 4);
    alert(1, 1, 2, D(2024, 3, 1), D(2024, 4, 25));  // no items left either: still not cancelled

    // True because the untouched alert still awaits action.
    EXPECT_TRUE(app.CheckForNewAlerts(false));
    const auto awaiting = alerts(QStringLiteral("altStatusSid = 1"));
    ASSERT_EQ(awaiting.size(), 1);
    EXPECT_EQ(awaiting[0].id, id);
    EXPECT_EQ(awaiting[0].items, 4);
    EXPECT_EQ(awaiting[0].start, DbDate(D(2024, 3, 1)));
    EXPECT_EQ(awaiting[0].raised, QStringLiteral("2024-03-01 08:00:00"));
    // The old date stays, so the type is still due at the next check.
    EXPECT_EQ(checked(1, 1), QStringLiteral("2000-01-01 00:00:00"));
}

// The types keep their seeded settings here. One pet supplies the cause for a vaccination, a
// birthday and an appointment alert, and an old backup the cause for the fourth.
TEST_F(Alerts, AwaitingAlertIsCancelledWhenItsCauseIsGone)
{
    const qint64 owner = customer(QStringLiteral("Hart"));
    const qint64 rex = pet(owner, QStringLiteral("Rex"), DbDate(D(2020, 3, 12)));
    const qint64 vacc = vaccination(rex, D(2024, 3, 20), rabies);
    const qint64 appt = appointment(rex, D(2024, 3, 12));
    exec(QStringLiteral("UPDATE SystemOptions SET sopLastBackup = '2024-01-01 10:00:00'"));

    struct Case {
        int type, method;
        QString removeCause;
        qint64 key;
    };
    // The loop binds one key to each statement. SystemOptions is updated without naming a row, so
    // its condition "? > 0" with the key 1 merely uses up the parameter and holds for every row.
    const Case cases[] = {
        {1, 1, QStringLiteral("DELETE FROM PetVaccinations WHERE pvcId = ?"), vacc},
        {2, 1, QStringLiteral("UPDATE Pet SET petDeceased = -1 WHERE petId = ?"), rex},
        {3, 1, QStringLiteral("UPDATE Appointment SET aptStatusSid = 3 WHERE aptId = ?"), appt},
        {4, 0, QStringLiteral("UPDATE SystemOptions SET sopLastBackup = '2024-03-11 07:00:00' WHERE ? > 0"), 1},
    };
    EXPECT_TRUE(app.CheckForNewAlerts(true));
    for (const Case& c : cases)
        ASSERT_EQ(alertsOf(c.type, c.method).size(), 1) << c.type;

    // The next morning, at another time of day, so that the moment of cancelling cannot be
    // confused with that of raising.
    zx::Clock::SetFixed(QDateTime(D(2024, 3, 11), QTime(7, 45)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Makes all types due again in each round. The round before has stamped the types whose
        // alerts lived on with 11 March, and a check with true would skip them. It also sets the
        // value that must still stand after the cancelling.
        exec(QStringLiteral("UPDATE AlertTypes SET attDateChecked = '2024-03-10 00:00:00'"));
        exec(c.removeCause, {c.key});
        // Removed causes are not restored, so the awaiting alerts dwindle from round to round. The
        // old backup keeps the result true until its own round.
        EXPECT_EQ(app.CheckForNewAlerts(true), c.type != 4);  // the backup's is the last to go
        const auto a = alertsOf(c.type, c.method);
        ASSERT_EQ(a.size(), 1);
        // Cancelling changes the status and keeps the row; the alert is not deleted.
        EXPECT_EQ(a[0].status, 3);
        zx::Recordset stamp = rows(QStringLiteral("SELECT altStatusDate, altStatusUser FROM Alert WHERE altId = ?"),
                                   {a[0].id});
        EXPECT_EQ(stamp.value(0).toString(), QStringLiteral("2024-03-11 07:45:00"));
        // A cancelling by the check itself is booked to user 1.
        EXPECT_EQ(stamp.value(1).toInt(), 1);
        // Not stamped: the next start looks at the type again.
        EXPECT_EQ(checked(c.type, c.method), DbDate(D(2024, 3, 10)));
    }
}

TEST_F(Alerts, BackupReminderByTheConfiguredPeriod)
{
    deactivateAllTypes();
    struct Case {
        int nbr, period;
        QVariant lastBackup;
        bool raised;
    };
    // A reminder is due when the last backup lies before today less the period, counted in whole
    // days. Seven days before 10 March is 3 March: a backup at 23:59 on 2 March is too old, one at
    // midnight on 3 March is not. Two weeks lead to 25 February and one month to 10 February,
    // where the time of day makes no difference.
    const Case cases[] = {
        {7, 1, QVariant(), false},  // never backed up: no reminder
        {7, 1, QStringLiteral("2024-03-02 23:59:00"), true},
        {7, 1, QStringLiteral("2024-03-03 00:00:00"), false},
        {7, 1, QStringLiteral("2024-03-09 18:00:00"), false},
        {2, 2, QStringLiteral("2024-02-24 12:00:00"), true},
        {2, 2, QStringLiteral("2024-02-25 12:00:00"), false},
        {1, 3, QStringLiteral("2024-02-09 12:00:00"), true},
        {1, 3, QStringLiteral("2024-02-10 12:00:00"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastBackup.toString().toStdString() + " period " + std::to_string(c.period));
        startOver();
        activate(4, 0, c.nbr, c.period);
        exec(QStringLiteral("UPDATE SystemOptions SET sopLastBackup = ?"), {c.lastBackup});
        // After startOver no other alert exists, so the result is true just when the reminder was
        // raised.
        EXPECT_EQ(app.CheckForNewAlerts(true), c.raised);
        const auto a = alerts();
        ASSERT_EQ(a.size(), c.raised ? 1 : 0);
        if (c.raised) {
            EXPECT_EQ(a[0].type, 4);
            EXPECT_EQ(a[0].method, 0);
            EXPECT_EQ(a[0].items, 1);
            EXPECT_EQ(a[0].start, DbDate(D(2024, 3, 10)));  // start and end are both the window start
            EXPECT_EQ(a[0].end, DbDate(D(2024, 3, 10)));
        }
    }
    // For the backup the details are a single row with a ready-made sentence instead of a list of
    // items.
    zx::Recordset text = app.GetAlertDetails(4, 2, QDateTime(), QDateTime(), 1);  // dates and method ignored
    ASSERT_EQ(text.recordCount(), 1);
    EXPECT_TRUE(text.value(QStringLiteral("BackupText")).toString().startsWith(QStringLiteral("The last backup was done at ")));
}

TEST_F(Alerts, PetBirthdayOn29FebruaryFallsOn28FebruaryInOtherYears)
{
    deactivateAllTypes();
    activate(2, 1, 1, 2);  // one week ahead
    const qint64 owner = customer(QStringLiteral("Hart"));
    const qint64 leapling = pet(owner, QStringLiteral("Leap"), DbDate(D(2020, 2, 29)));
    pet(owner, QStringLiteral("Guess"), DbDate(D(2020, 2, 29)), -1);     // approximate: no birthday
    pet(owner, QStringLiteral("Gone"), DbDate(D(2020, 2, 29)), 0, -1);   // deceased
    pet(owner, QStringLiteral("Unknown"));                                // no birth date
    // Born on 3 January, so that a window at the end of December has to look at the birthday of
    // the following year.
    const qint64 newYear = pet(owner, QStringLiteral("Jan"), DbDate(D(2019, 1, 3)));

    struct Case {
        QDate today;
        qint64 birthdayPet;  // 0: none in the window
    };
    // The window covers today and the seven days after it. In 2023 the birthday falls on 28
    // February and is first reached from 21 February. In 2024 it falls on the 29th, so 21 February
    // reaches only the 28th and finds nothing, while the 22nd finds it. From 29 December the
    // window runs to 5 January and takes in the 3rd.
    const Case cases[] = {
        {D(2023, 2, 20), 0},  {D(2023, 2, 21), leapling}, {D(2023, 2, 28), leapling}, {D(2023, 3, 1), 0},
        {D(2024, 2, 21), 0},  {D(2024, 2, 22), leapling}, {D(2024, 2, 29), leapling}, {D(2024, 3, 1), 0},
        {D(2023, 12, 29), newYear},  // next year's birthday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        setToday(c.today);
        startOver();
        EXPECT_EQ(app.CheckForNewAlerts(true), c.birthdayPet != 0);
        const auto a = alertsOf(2, 1);
        ASSERT_EQ(a.size(), c.birthdayPet ? 1 : 0);
        if (c.birthdayPet) {
            EXPECT_EQ(a[0].items, 1);
            // Method 0 asks for all methods at once; the only other pets of this owner are out of
            // the window or have no birthday to report.
            EXPECT_EQ(ids(app.GetAlertDetails(2, 0, QDateTime(c.today, QTime(0, 0)), QDateTime(c.today.addDays(7), QTime(0, 0)), 0),
                          QStringLiteral("petId")),
                      QSet<qint64>({c.birthdayPet}));
        }
    }

    // The work table as the check leaves it on 21 February 2023.
    setToday(D(2023, 2, 21));
    startOver();
    app.CheckForNewAlerts(true);
    // The table holds a row for Leap and one for Jan, although only Leap's birthday is in the
    // window. The pets with an approximate or unknown birth date and the deceased one are left
    // out.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PetBDaysTemp")).toInt(), 2);
    zx::Recordset bd = rows(QStringLiteral("SELECT * FROM PetBDaysTemp WHERE petId = ?"), {leapling});
    // The birthday is worked out for both years: 28 February in 2023 and 29 February in the leap
    // year 2024. BDay and BYear keep the real date of birth, and the age is that of this year's
    // birthday, 2023 less 2020.
    EXPECT_EQ(bd[QStringLiteral("BDThisYear")].toString(), DbDate(D(2023, 2, 28)));
    EXPECT_EQ(bd[QStringLiteral("BDNextYear")].toString(), DbDate(D(2024, 2, 29)));
    EXPECT_EQ(bd[QStringLiteral("BDay")].toInt(), 29);
    EXPECT_EQ(bd[QStringLiteral("BYear")].toInt(), 2020);
    EXPECT_EQ(bd[QStringLiteral("PetAgeAtBD")].toInt(), 3);
    // The month's name is taken from the default locale, so the expected text follows the machine
    // on which the test runs.
    EXPECT_EQ(bd[QStringLiteral("BMonth")].toString(), QLocale().monthName(2, QLocale::ShortFormat));

    zx::Recordset letter = app.GetAlertDetails(2, 1, QDateTime(D(2023, 2, 21), QTime(0, 0)),
                                               QDateTime(D(2023, 2, 28), QTime(0, 0)), 1);
    ASSERT_EQ(letter.recordCount(), 1);
    // The letter names the true day of birth, the 29th, even though the window was met through the
    // 28th.
    EXPECT_EQ(letter.value(QStringLiteral("PetBirthday")).toString(),
              QStringLiteral("29 ") + QLocale().monthName(2, QLocale::LongFormat));
    EXPECT_EQ(letter.value(QStringLiteral("PetAgeAtBD")).toInt(), 3);
}

TEST_F(Alerts, AppointmentRemindersForTheConfiguredDaysAhead)
{
    deactivateAllTypes();
    const qint64 owner = customer(QStringLiteral("Hart"));
    const qint64 rex = pet(owner, QStringLiteral("Rex"));
    const qint64 gone = pet(owner, QStringLiteral("Gone"), QVariant(), 0, -1);
    const qint64 byPhone = pet(customer(QStringLiteral("Phone"), 2), QStringLiteral("Ring"));

    struct Case {
        const char* what;
        qint64 pet;
        QDate date;
        int status, reminder;
        bool inTwoDays, inThreeDays;
    };
    // The last two columns say whether an appointment belongs in a reminder that looks two or
    // three days ahead. Today's appointment belongs in neither, because the window starts
    // tomorrow.
    const Case cases[] = {
        {"today", rex, D(2024, 3, 10), 1, -1, false, false},
        {"tomorrow", rex, D(2024, 3, 11), 1, -1, true, true},
        {"in two days", rex, D(2024, 3, 12), 1, -1, true, true},
        {"in three days", rex, D(2024, 3, 13), 1, -1, false, true},
        {"in four days", rex, D(2024, 3, 14), 1, -1, false, false},
        {"no reminder wanted", rex, D(2024, 3, 11), 1, 0, false, false},
        {"completed", rex, D(2024, 3, 11), 2, -1, false, false},
        {"cancelled", rex, D(2024, 3, 11), 3, -1, false, false},
        {"a deceased pet", gone, D(2024, 3, 11), 1, -1, false, false},
        {"a customer by phone", byPhone, D(2024, 3, 12), 1, -1, false, false},
    };
    // The sets hold days of the month. That is enough, since the appointments to be listed fall on
    // different days: 11 and 12 March, and with three days ahead 13 March as well.
    QSet<qint64> inTwo, inThree;
    for (const Case& c : cases) {
        appointment(c.pet, c.date, c.status, c.reminder);
        if (c.inTwoDays)
            inTwo.insert(c.date.day());
        if (c.inThreeDays)
            inThree.insert(c.date.day());
    }

    for (int daysAhead : {2, 3}) {
        SCOPED_TRACE(daysAhead);
        // Without this the second round would find the awaiting alert of the first and only
        // refresh it, and the type would already be stamped for today.
        startOver();
        activate(3, 1, daysAhead, 1, 1, 1);  // from tomorrow
        EXPECT_TRUE(app.CheckForNewAlerts(true));
        const auto a = alertsOf(3, 1);
        ASSERT_EQ(a.size(), 1);
        const QSet<qint64>& expected = daysAhead == 2 ? inTwo : inThree;
        // Several excluded appointments share 11 March with one that counts, so the set of days
        // could not show them; the number of items does.
        EXPECT_EQ(a[0].items, daysAhead == 2 ? 2 : 3);
        EXPECT_EQ(a[0].start, DbDate(D(2024, 3, 11)));
        EXPECT_EQ(a[0].end, DbDate(D(2024, 3, 10 + daysAhead)));
        zx::Recordset details = app.GetAlertDetails(3, 1, QDateTime(D(2024, 3, 11), QTime(0, 0)),
                                                    QDateTime(D(2024, 3, 10 + daysAhead), QTime(0, 0)), 0);
        QSet<qint64> days;
        for (; !details.eof(); details.moveNext()) {
            days.insert(zx::DbValue::ToDate(details.value(QStringLiteral("aptDate"))).day());
            EXPECT_EQ(details.value(QStringLiteral("petName")).toString(), QStringLiteral("Rex"));
            EXPECT_EQ(details.value(QStringLiteral("ApptTime")).toString(), QStringLiteral("02:30 PM"));
        }
        EXPECT_EQ(days, expected);
    }

    // Every method at once reaches the customer by phone too.
    zx::Recordset letters = app.GetAlertDetails(3, 0, QDateTime(D(2024, 3, 11), QTime(0, 0)),
                                                QDateTime(D(2024, 3, 12), QTime(0, 0)), 1);
    // Rex on 11 and 12 March, and Ring, whose owner is reminded by phone, on 12 March.
    EXPECT_EQ(letters.recordCount(), 3);
    EXPECT_EQ(columns(letters), QStringList({"cstId", "cstEmail", "cstTitle", "cstLName", "cstFName", "petId",
                                             "petName", "aptDate", "ApptTime"}));
}

// The reminder's letters and its details give the appointment's time in the
// business's time format, either clock.
TEST_F(Alerts, ReminderLettersFollowTheConfiguredTimeFormat)
{
    appointment(pet(customer(QStringLiteral("Hart")), QStringLiteral("Rex")), D(2024, 3, 11));
    for (const auto& [format, shown] : {std::pair{1, "02:30 PM"}, std::pair{2, "14:30"}}) {
        SCOPED_TRACE(format);
        // The setting changes between calls on the same app object, so the format has to be looked
        // up anew for each call. Setting 1 stands for the twelve-hour clock, 2 for the 24-hour
        // clock.
        exec(QStringLiteral("UPDATE SystemOptions SET sopTimeFormatSid = ?"), {format});
        // Action 0 gives the detail list and action 1 the data for the letters; both must show the
        // time alike.
        for (const int action : {0, 1}) {
            zx::Recordset rs = app.GetAlertDetails(3, 1, QDateTime(D(2024, 3, 11), QTime(0, 0)),
                                                   QDateTime(D(2024, 3, 11), QTime(0, 0)), action);
            // Stops the test if the row is missing, since the next line reads from it.
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_EQ(rs.value(QStringLiteral("ApptTime")).toString(), QLatin1String(shown)) << action;
        }
    }
}

TEST_F(Alerts, CheckingTwiceOnOneDayAddsNothing)
{
    // Every seeded alert type, each with something to report.
    const qint64 owner = customer(QStringLiteral("Hart"));
    // The birthdays on 12 and 14 March, the expiry dates and the appointments all lie close to the
    // fixed day, so that each pair of type and method finds an item.
    const qint64 rex = pet(owner, QStringLiteral("Rex"), DbDate(D(2019, 3, 14)));
    vaccination(rex, D(2024, 3, 30), rabies);
    appointment(rex, D(2024, 3, 11));
    const qint64 ring = pet(customer(QStringLiteral("Post"), 3), QStringLiteral("Ring"), DbDate(D(2018, 3, 12)));
    vaccination(ring, D(2024, 4, 1), rabies);
    appointment(ring, D(2024, 3, 12));
    exec(QStringLiteral("UPDATE SystemOptions SET sopLastBackup = '2024-01-01 10:00:00'"));

    // Writes all fields of an alert into one string, so that two lists are equal only if nothing
    // changed, not even the time raised.
    const auto snapshot = [&] {
        QStringList out;
        for (const AlertRow& a : alerts())
            out << QStringLiteral("%1 %2/%3 s%4 n%5 %6 %7..%8")
                       .arg(a.id).arg(a.type).arg(a.method).arg(a.status).arg(a.items).arg(a.raised, a.start, a.end);
        return out;
    };

    EXPECT_TRUE(app.CheckForNewAlerts(true));
    const QStringList first = snapshot();
    EXPECT_EQ(first.size(), 7);  // vaccinations, birthdays and appointments by e-mail and by post, backup

    // Later on the same day. A refresh would replace the 09:30 in the time raised by a bare date,
    // so an unchanged snapshot shows that no type was checked again.
    zx::Clock::SetFixed(QDateTime(D(2024, 3, 10), QTime(16, 0)));
    EXPECT_TRUE(app.CheckForNewAlerts(true));
    EXPECT_EQ(snapshot(), first);  // every type was stamped today: none checked again

    EXPECT_TRUE(app.CheckForNewAlerts(false));  // the refresh button checks them all again
    const auto refreshed = alerts();
    // As many alerts as before: the refresh updates the rows in place and adds none.
    ASSERT_EQ(refreshed.size(), first.size());
    for (const AlertRow& a : refreshed) {
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(a.raised, DbDate(D(2024, 3, 10)));
    }
}

TEST_F(Alerts, NothingToCheckStillReportsAwaitingAlerts)
{
    deactivateAllTypes();
    // A marker row in the work table. A rebuild would remove it, so its survival shows that the
    // birthdays were not worked out for nothing.
    exec(QStringLiteral("INSERT INTO PetBDaysTemp (petId, petName) VALUES (77, 'kept')"));
    EXPECT_FALSE(app.CheckForNewAlerts(false));
    alert(1, 1, 1, D(2024, 3, 1), D(2024, 4, 1));
    // The alert's type is switched off, yet the alert still counts: the result depends on the
    // status of the alerts, not on the types that were checked.
    EXPECT_TRUE(app.CheckForNewAlerts(false));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(petName) FROM PetBDaysTemp")).toString(),
              QStringLiteral("kept"));  // not rebuilt

    // A type never checked (no date) is never taken up either.
    activate(1, 1, 1, 3);
    exec(QStringLiteral("UPDATE AlertTypes SET attDateChecked = NULL"));
    vaccination(pet(customer(QStringLiteral("Hart")), QStringLiteral("Rex")), D(2024, 3, 20), rabies);
    app.CheckForNewAlerts(false);
    // Only the alert inserted by hand is there. Even a check of all types passes over one without
    // a date, although a vaccination would be due.
    EXPECT_EQ(alerts().size(), 1);
}

TEST_F(Alerts, AFailedCheckLeavesNothingBehind)
{
    vaccination(pet(customer(QStringLiteral("Hart")), QStringLiteral("Rex")), D(2024, 3, 20), rabies);
    exec(QStringLiteral("UPDATE SystemOptions SET sopLastBackup = '2024-01-01 10:00:00'"));
    exec(QStringLiteral("INSERT INTO PetBDaysTemp (petId, petName) VALUES (77, 'kept')"));
    // An alert type with an id the check does not know, active and last checked in 2000, so that
    // the check must take it up and fail. The vaccination and the old backup above give it real
    // alerts to raise besides.
    exec(QStringLiteral("INSERT INTO AlertTypes (attKey, attId, attMethodId, attDescr, attActive, attIntervalNbr, "
                        "attIntervalPeriod, attCutoffNbr, attCutoffPeriod, attDateChecked) "
                        "VALUES (99, 7, 1, 'Unknown', -1, 1, 1, 0, 1, '2000-01-01 00:00:00')"));

    const auto e = Raised([&] { app.CheckForNewAlerts(true); });
    EXPECT_EQ(e.number(), 11202);
    EXPECT_EQ(e.description(), QStringLiteral("An unknown alert type '7' was passed."));
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - CheckForNewAlerts"));
    EXPECT_TRUE(alerts().isEmpty());  // the alerts raised before the failure went with it
    // The stamp is undone together with the alerts. If it stayed, the vaccinations would pass for
    // checked although their alert is gone.
    EXPECT_EQ(checked(1, 1), QStringLiteral("2000-01-01 00:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(petName) FROM PetBDaysTemp")).toString(),
              QStringLiteral("kept"));
    // The failed check must also close its transaction, or later changes would still be part of
    // it.
    EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);

    // A period without a unit fails the same way.
    exec(QStringLiteral("DELETE FROM AlertTypes WHERE attKey = 99"));
    // Unit 9 is none of the units 1 to 3 for days, weeks and months with which the other tests
    // work.
    exec(QStringLiteral("UPDATE AlertTypes SET attIntervalPeriod = 9 WHERE attId = 3 AND attMethodId = 3"));
    const auto period = Raised([&] { app.CheckForNewAlerts(true); });
    EXPECT_EQ(period.number(), 5);
    EXPECT_EQ(period.source(), QStringLiteral("QuorvelDbSql - CheckForNewAlerts"));
    // The failure in one type takes back the alerts of the other types here too.
    EXPECT_TRUE(alerts().isEmpty());
}

// ---- Alerts and letters data ----

TEST_F(Alerts, SelectAlertsByTypeStatusAndMethod)
{
    const qint64 vaccEmail = alert(1, 1, 1, D(2024, 3, 1), D(2024, 4, 1));
    const qint64 vaccPhone = alert(1, 2, 2, D(2024, 2, 1), D(2024, 3, 1));
    const qint64 birthday = alert(2, 1, 3, D(2024, 2, 1), D(2024, 2, 8));
    const qint64 backup = alert(4, 0, 1, D(2024, 3, 10), D(2024, 3, 10));

    struct Case {
        int type, status, method;
        QList<qint64> expected;  // in the order listed
    };
    // As a filter, 0 means no restriction. This holds for the method as well, although 0 is also
    // the method stored with the backup alert: the second case finds the e-mail alert too.
    // Cancelled alerts (3) come before completed ones (2), so the order is not that of the status
    // numbers.
    const Case cases[] = {
        {0, 0, 0, {backup, vaccEmail, birthday, vaccPhone}},  // awaiting, cancelled, completed; by description
        {0, 1, 0, {backup, vaccEmail}},
        {1, 0, 0, {vaccEmail, vaccPhone}},
        {0, 0, 2, {vaccPhone}},
        {2, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.status << "/" << c.method);
        zx::Recordset rs = app.SelectAlerts(c.type, c.status, c.method);
        QList<qint64> got;
        for (; !rs.eof(); rs.moveNext())
            got << rs.value(QStringLiteral("altId")).toLongLong();
        // Compares lists and not sets, so the order of the rows is checked along with their
        // choice.
        EXPECT_EQ(got, c.expected);
    }

    zx::Recordset rs = app.SelectAlerts(0, 1, 0);
    EXPECT_EQ(columns(rs), QStringList({"altId", "DateRaised", "altTypeSid", "altMethodSid", "attDescr", "ContactPic",
                                        "altNbrItems", "altStartDate", "altEndDate", "DateRange", "altStatusSid",
                                        "StatusName", "attDefaultAction"}));
    // The database's own format function makes the expected text, so the test need not know how a
    // general date looks.
    const auto general = [&](const QDate& d) {
        return scalar(QStringLiteral("SELECT format(?, 'General Date')"), {d}).toString();
    };
    EXPECT_EQ(rs.value(QStringLiteral("DateRange")).toString(), general(D(2024, 3, 10)));  // one day: the end alone
    EXPECT_EQ(rs.value(QStringLiteral("StatusName")).toString(), QStringLiteral("Awaiting Action"));
    // On to the e-mail alert, whose start and end differ and which therefore shows both dates.
    rs.moveNext();
    EXPECT_EQ(rs.value(QStringLiteral("DateRange")).toString(),
              general(D(2024, 3, 1)) + QStringLiteral(" - ") + general(D(2024, 4, 1)));
}

TEST_F(Alerts, AlertDetailsCoverTheMethodRange)
{
    vaccination(pet(customer(QStringLiteral("Adams"), 1), QStringLiteral("Rex")), D(2024, 3, 20), rabies);
    vaccination(pet(customer(QStringLiteral("Brown"), 2), QStringLiteral("Ring")), D(2024, 3, 15), rabies);
    vaccination(pet(customer(QStringLiteral("Cole"), 3), QStringLiteral("Post")), D(2024, 3, 15), rabies);
    const QDateTime from(D(2024, 3, 10), QTime(0, 0)), to(D(2024, 4, 10), QTime(0, 0));

    zx::Recordset all = app.GetAlertDetails(1, 0, from, to, 0);
    EXPECT_EQ(columns(all), QStringList({"pvcId", "cstLName", "cstFName", "petName", "VaccName", "pvcDateExpires"}));
    // Brown and Cole expire on 15 March and are ordered by surname; Adams follows with 20 March,
    // in spite of the name.
    EXPECT_EQ(texts(all, QStringLiteral("cstLName")), QStringList({"Brown", "Cole", "Adams"}));  // by expiry, surname
    EXPECT_EQ(texts(app.GetAlertDetails(1, 2, from, to, 0), QStringLiteral("cstLName")), QStringList({"Brown"}));

    zx::Recordset letters = app.GetAlertDetails(1, 2, from, to, 1);
    EXPECT_EQ(columns(letters), QStringList({"cstId", "cstEmail", "cstTitle", "cstLName", "cstFName", "petId",
                                             "petName", "pvcVacc", "pvcDateExpires"}));
    ASSERT_EQ(letters.recordCount(), 1);
    EXPECT_EQ(letters.value(QStringLiteral("pvcVacc")).toString(), QStringLiteral("Rabies"));

    // The birthday letters rebuild the work table themselves.
    pet(customer(QStringLiteral("Dunn")), QStringLiteral("Cake"), DbDate(D(2021, 3, 12)));
    // With the work table emptied, the birthday row can only come from a rebuild within
    // GetAlertDetails.
    exec(QStringLiteral("DELETE FROM PetBDaysTemp"));
    zx::Recordset birthdays = app.GetAlertDetails(2, 0, from, to, 1);
    EXPECT_EQ(texts(birthdays, QStringLiteral("petName")), QStringList({"Cake"}));
    // This read counts on texts() having moved only its own copy of the recordset, so that
    // birthdays still stands on its first row. The pet born in 2021 turns three in 2024.
    EXPECT_EQ(birthdays.value(QStringLiteral("PetAgeAtBD")).toInt(), 3);

    const auto e = Raised([&] { app.GetAlertDetails(5, 0, from, to, 0); });
    EXPECT_EQ(e.number(), 11202);
    EXPECT_EQ(e.description(), QStringLiteral("An unknown alert type '5' was passed."));
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - GetAlertDetails"));
}

TEST_F(Alerts, LetterRecipientsByNameAndMethodRange)
{
    struct Customer {
        const char* last;
        const char* first;
        int method;
        int reminders, inactive;
    };
    // Sutton wants no reminders and is still expected below, since letters do not depend on that
    // flag. Stone is inactive and appears in no list.
    const Customer people[] = {
        {"Adams", "Ann", 1, -1, 0},     {"smith", "Jo", 1, -1, 0},    {"Sm", nullptr, 3, -1, 0},
        {"T", nullptr, 1, -1, 0},       {"Taylor", "Tom", 1, -1, 0},  {"1st Choice", nullptr, 1, -1, 0},
        {"Zulu", "Zed", 1, -1, 0},      {"Sutton", "Sue", 1, 0, 0},   {"Summers", "Sam", 2, -1, 0},
        {"Stone", "Stan", 1, -1, -1},
        // Names beginning beyond ASCII, and a lower-case z.
        {"Özdemir", "Ayşe", 1, -1, 0},  {"Åberg", "Åsa", 3, -1, 0},   {"Élan", nullptr, 1, -1, 0},
        {"zeta", nullptr, 1, -1, 0},
    };
    // The names are UTF-8 in the source and need fromUtf8 to keep their accents. A null first name
    // becomes an invalid QVariant instead of an empty text.
    for (const Customer& p : people)
        customer(QString::fromUtf8(p.last), p.method, p.first ? QVariant(QString::fromUtf8(p.first)) : QVariant(),
                 p.reminders, p.inactive);

    struct Case {
        const char* from;
        const char* to;
        int method;
        QStringList expected;
    };
    // Both ends ignore case, so "t" finds Taylor, and accents, so "Å" works as "A" and finds Sm as
    // well. An empty end leaves that side open. The method narrows the list further, with 0 for
    // all methods.
    const Case cases[] = {
        // Both ends open: every active customer, whatever the first letter.
        {"", "", 0, {"1st Choice", "Adams", "Sm", "smith", "Summers", "Sutton", "T", "Taylor", "zeta", "Zulu", "Åberg",
                     "Élan", "Özdemir"}},
        {"S", "T", 0, {"Sm", "smith", "Summers", "Sutton", "T"}},  // up to the single letter T, not Taylor
        {"S", "T", 2, {"Summers"}},
        // Names in the lists' order: Åberg among the A names, Élan among the
        // E names, Özdemir among the O names.
        {"", "B", 0, {"1st Choice", "Adams", "Åberg"}},
        {"t", "", 1, {"T", "Taylor", "zeta", "Zulu"}},
        {"M", "", 0, {"Sm", "smith", "Summers", "Sutton", "T", "Taylor", "zeta", "Zulu", "Özdemir"}},
        {"", "Zz", 3, {"Sm", "Åberg"}},
        {"Å", "", 3, {"Sm", "Åberg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " method " << c.method);
        QStringList got = texts(app.GetLetterContents(4, c.method, QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
                                QStringLiteral("cstLName"));
        // Puts the rows in the order of the expected lists, in which accented initials follow z
        // because the comparison goes by character code. The order in which the query returns them
        // is not tested here.
        got.sort(Qt::CaseInsensitive);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(columns(app.GetLetterContents(4, 0, QString(), QString())),
              QStringList({"cstId", "cstEmail", "cstTitle", "cstLName", "cstFName"}));

    // Pet letters: one row per living pet.
    const qint64 smith = scalar(QStringLiteral("SELECT cstId FROM Customer WHERE cstLName = 'smith'")).toLongLong();
    pet(smith, QStringLiteral("Rex"));
    pet(smith, QStringLiteral("Fido"));
    pet(smith, QStringLiteral("Gone"), QVariant(), 0, -1);
    zx::Recordset pets = app.GetLetterContents(5, 0, QStringLiteral("S"), QStringLiteral("T"));
    QStringList names = texts(pets, QStringLiteral("petName"));
    names.sort();
    EXPECT_EQ(names, QStringList({"Fido", "Rex"}));
    // The first five columns are skipped; the pet's columns must follow them.
    EXPECT_EQ(columns(pets).mid(5), QStringList({"petId", "petName"}));
    const qint64 ozdemir =
        scalar(QString::fromUtf8("SELECT cstId FROM Customer WHERE cstLName = 'Özdemir'")).toLongLong();
    pet(ozdemir, QStringLiteral("Minka"));
    // The owner Özdemir sorts as an O name, so Minka must be found with both ends open as well as
    // from M onwards.
    for (const char* from : {"", "M"}) {
        QStringList open = texts(app.GetLetterContents(5, 0, QString::fromLatin1(from), QString()), QStringLiteral("petName"));
        open.sort();
        EXPECT_EQ(open, QStringList({"Fido", "Minka", "Rex"})) << from;
    }

    // Types 4 and 5 are the letters to customers and for pets; 3 is refused and not treated as an
    // empty list.
    const auto e = Raised([&] { app.GetLetterContents(3, 0, QString(), QString()); });
    EXPECT_EQ(e.number(), 11201);
    EXPECT_EQ(e.description(), QStringLiteral("An unknown letter type '3' was passed."));
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - GetLetterContents"));
}

TEST_F(Alerts, LettersTheirParametersAndThePrintTable)
{
    QString name, subject;
    // The text is the return value, while name and subject are filled through the parameters.
    const QString text = app.GetLetterDetails(1, name, subject);
    EXPECT_EQ(name, QStringLiteral("Vaccination Reminder"));
    EXPECT_EQ(subject, QStringLiteral("Vaccination reminder for <<Pet Name>>"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Dear <<Title>> <<Last Name>>,")));

    const qint64 plain = exec(QStringLiteral("INSERT INTO Letters (letTypeId, letName, letText) VALUES (4, 'Plain', 'Hi')"));
    EXPECT_EQ(app.GetLetterDetails(plain, name, subject), QStringLiteral("Hi"));
    EXPECT_EQ(name, QStringLiteral("Plain"));
    // The subject left over from the previous call is overwritten, so a letter without one gives
    // an empty string.
    EXPECT_EQ(subject, QString());

    const qint64 noText = exec(QStringLiteral("INSERT INTO Letters (letTypeId, letName) VALUES (4, 'Empty')"));
    // Two ways to fail: a letter that exists but has no text, and an id that no letter has.
    for (qint64 bad : {noText, plain + 100}) {
        // Marker values show that a failed call leaves the name as the caller had set it.
        name = subject = QStringLiteral("unchanged");
        const auto e = Raised([&] { app.GetLetterDetails(bad, name, subject); });
        EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - GetLetterDetails"));
        EXPECT_EQ(name, QStringLiteral("unchanged"));
    }

    EXPECT_EQ(texts(app.SelectLetterParams(2), QStringLiteral("lprName")),
              QStringList({"Age", "Birthday", "Business Name", "First Name", "Last Name", "Pet Name", "Title"}));
    zx::Recordset sample = app.GetSampleLetter();
    EXPECT_EQ(sample.recordCount(), 11);
    EXPECT_TRUE(sample.hasField(QStringLiteral("lprSampleValue")));

    // Long enough to show whether the text would be cut on its way into the table.
    const QString longLetter = QStringLiteral("x").repeated(5000);
    EXPECT_TRUE(app.InsertLetterPrint(1, 40000, 0, longLetter));
    EXPECT_TRUE(app.InsertLetterPrint(1, 40000, 40001, QStringLiteral("about the pet")));
    EXPECT_TRUE(app.InsertLetterPrint(2, 7, 0, QStringLiteral("another user's")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT lprText FROM LetterPrint WHERE lprPetId = 0 AND lprUserId = 1")).toString(),
              longLetter);
    EXPECT_TRUE(app.ClearLetterPrint(1));
    EXPECT_TRUE(app.ClearLetterPrint(1));  // nothing left: still fine
    // Clearing is limited to the given user; the other user's letter must still be there.
    EXPECT_EQ(texts(rows(QStringLiteral("SELECT lprText FROM LetterPrint")), QStringLiteral("lprText")),
              QStringList({"another user's"}));
}

TEST_F(Alerts, AlertStatusItemsAndThePurgeOfCancelledAlerts)
{
    const qint64 id = alert(1, 1, 1, D(2024, 3, 1), D(2024, 4, 1), 3);
    EXPECT_TRUE(app.UpdateAlertStatus(id, 2, 40000));
    zx::Recordset a = rows(QStringLiteral("SELECT altStatusSid, altStatusDate, altStatusUser FROM Alert WHERE altId = ?"),
                           {id});
    EXPECT_EQ(a.value(0).toInt(), 2);
    // A change of status is stamped with the clock's full date and time.
    EXPECT_EQ(a.value(1).toString(), QStringLiteral("2024-03-10 09:30:00"));
    // A user id of 40000 exceeds 32767, the limit of a signed 16-bit number, and must come back
    // unchanged.
    EXPECT_EQ(a.value(2).toLongLong(), 40000);

    EXPECT_TRUE(app.UpdateAlertNbrItems(id, 7));
    EXPECT_EQ(alerts()[0].items, 7);

    // An alert that is gone: a status the program moves fails as its update
    // does; a count, a change of its fields, is refused by the rule book.
    for (const auto& [member, number, call] :
         std::initializer_list<std::tuple<const char*, qint32, std::function<void()>>>{
             {"UpdateAlertStatus", 11007, [&] { app.UpdateAlertStatus(id + 1, 3, 1); }},
             {"UpdateAlertNbrItems", 11085, [&] { app.UpdateAlertNbrItems(id + 1, 1); }}}) {
        const auto e = Raised(call);
        EXPECT_EQ(e.number(), number);
        // The source names the member that was called, so the two failures can be told apart even
        // without their numbers.
        EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - ") + QLatin1String(member));
    }

    alert(2, 1, 3, D(2024, 1, 1), D(2024, 1, 8), 1, QStringLiteral("2024-02-10 08:00:00"));
    // Cancelled like the one before, but raised on 5 March and so after both limits used below.
    // The completed alert that follows was raised early enough, but its status protects it.
    const qint64 recent = alert(2, 1, 3, D(2024, 3, 1), D(2024, 3, 8), 1, QStringLiteral("2024-03-05 08:00:00"));
    const qint64 completed = alert(2, 2, 2, D(2024, 1, 1), D(2024, 1, 8), 1, QStringLiteral("2024-02-10 08:00:00"));
    EXPECT_EQ(app.DeleteOldCancelledAlerts(QDateTime(D(2024, 2, 10), QTime(0, 0))), 0);  // raised on that day, after midnight
    // The date raised decides: the alert of 10 February goes, while the one of 5 March stays. The
    // result is the number of alerts deleted, so the same call finds none the second time.
    EXPECT_EQ(app.DeleteOldCancelledAlerts(QDateTime(D(2024, 3, 1), QTime(0, 0))), 1);
    EXPECT_EQ(app.DeleteOldCancelledAlerts(QDateTime(D(2024, 3, 1), QTime(0, 0))), 0);
    QSet<qint64> left;
    for (const AlertRow& r : alerts())
        left.insert(r.id);
    // The first alert was set to completed above and was raised on 1 March, so the purge leaves it
    // too.
    EXPECT_EQ(left, QSet<qint64>({id, recent, completed}));
}
