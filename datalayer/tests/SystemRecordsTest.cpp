// The tidy-up, a city's state and zip, the system log, the backup stamps and the
// emptying of the main tables on a real database.
#include "BlankDbCopy.h"

using testsupport::Raised;

namespace {

// Runs the maintenance calls of app on a real database and checks the tables afterwards with plain
// SQL. Each test inserts the rows it needs, calls app, then reads back what was kept, changed or
// removed. The fixture's helpers insert customers and pets and count or look up rows. Expected
// times rest on a fixed clock that stands at 2024-03-15 09:30 when a test starts and is moved by
// SetFixed where a later time is needed. Failures are caught with Raised and compared by number,
// and in places by source and text.
class SystemRecords : public testsupport::BlankDbCopy {
protected:
    // The surname is a QVariant so that a test can pass NULL as well as text. The first name is
    // filled in each time, so a customer counts as blank here by its last name alone.
    qint64 customer(const QVariant& surname)
    {
        return exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('x', ?)"), {surname});
    }
    // The owner must be inserted first, as its key goes into petCustId. A null QVariant gives a
    // pet with a NULL name.
    qint64 pet(qint64 owner, const QVariant& name)
    {
        return exec(QStringLiteral("INSERT INTO Pet (petCustId, petName) VALUES (?, ?)"), {owner, name});
    }
    // Reads the first value of the result as a number, so it also serves to read a single status
    // column and not only COUNT(*).
    qint64 count(const QString& sql, const QVariantList& values = {}) { return scalar(sql, values).toLongLong(); }
    bool exists(const QString& table, const QString& key, qint64 id)
    {
        // Table and column names cannot be bound as values, so they are put into the text; the key
        // is bound. True means exactly one row has that key.
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, key), {id}) == 1;
    }
};

}  // namespace

TEST_F(SystemRecords, TidyUpRemovesBlankRecordsButLeavesNothingOrphaned)
{
    // Blank comes in two forms, spaces only and NULL, and both have to go.
    const qint64 blankList = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (9, '  ')"));
    const qint64 nullList = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId) VALUES (9)"));
    const qint64 kept = customer(QStringLiteral("Hart"));
    const qint64 spaces = customer(QStringLiteral("   "));
    const qint64 noName = customer(QVariant());
    // This customer and the next two have blank names too, but something still hangs on each: a
    // named pet, an invoice, or a pet that is blank itself. Removing them at once would leave
    // those rows without an owner.
    const qint64 withPet = customer(QString());
    const qint64 withInvoice = customer(QStringLiteral(" "));
    const qint64 withBlankPet = customer(QStringLiteral(" "));
    const qint64 rex = pet(kept, QStringLiteral("Rex"));
    // Unnamed and without an appointment, so it goes although its owner stays.
    const qint64 unnamed = pet(kept, QVariant());
    const qint64 fido = pet(withPet, QStringLiteral("Fido"));
    exec(QStringLiteral("INSERT INTO Appointment (aptPetId) VALUES (?)"), {fido});
    exec(QStringLiteral("INSERT INTO Invoice (invCustId) VALUES (?)"), {withInvoice});
    pet(withBlankPet, QStringLiteral("  "));
    // Just as blank as the unnamed pet above, but booked. The appointment alone makes the
    // difference.
    const qint64 blankBooked = pet(kept, QStringLiteral(" "));
    exec(QStringLiteral("INSERT INTO Appointment (aptPetId) VALUES (?)"), {blankBooked});
    const qint64 blankEmployee = exec(QStringLiteral("INSERT INTO Employee (empName) VALUES ('')"));

    EXPECT_TRUE(app.SystemTidyUp());

    EXPECT_FALSE(exists(QStringLiteral("ListValues"), QStringLiteral("lstId"), blankList));
    EXPECT_FALSE(exists(QStringLiteral("ListValues"), QStringLiteral("lstId"), nullList));
    EXPECT_FALSE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), spaces));
    EXPECT_FALSE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), noName));
    EXPECT_TRUE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), kept));
    EXPECT_TRUE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), withPet));
    EXPECT_TRUE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), withInvoice));
    EXPECT_TRUE(exists(QStringLiteral("Pet"), QStringLiteral("petId"), rex));
    EXPECT_TRUE(exists(QStringLiteral("Pet"), QStringLiteral("petId"), fido));
    EXPECT_FALSE(exists(QStringLiteral("Pet"), QStringLiteral("petId"), unnamed));
    EXPECT_TRUE(exists(QStringLiteral("Pet"), QStringLiteral("petId"), blankBooked));  // keeps its appointment
    EXPECT_FALSE(exists(QStringLiteral("Employee"), QStringLiteral("empId"), blankEmployee));
    EXPECT_TRUE(exists(QStringLiteral("Employee"), QStringLiteral("empId"), 1));

    // The customer kept only for its blank pet goes at the next start-up, once
    // the pet has gone.
    EXPECT_TRUE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), withBlankPet));
    // In the first run the blank pet still counted as a reason to keep its owner. This second run
    // no longer finds it, so two runs are needed to clear such a pair.
    app.SystemTidyUp();
    EXPECT_FALSE(exists(QStringLiteral("Customer"), QStringLiteral("cstId"), withBlankPet));

    // Whatever was removed in the two runs, no pet, invoice or appointment may name an owner or
    // pet that is gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Pet WHERE petCustId NOT IN (SELECT cstId FROM Customer)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE invCustId NOT IN (SELECT cstId FROM Customer)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Appointment WHERE aptPetId NOT IN (SELECT petId FROM Pet)")), 0);
}

// Blank employees and list values that records still name stay, and so does
// the administrator, blank or not; the unused blank ones go.
TEST_F(SystemRecords, TidyUpKeepsBlankEmployeesAndListValuesInUse)
{
    // Blanks the administrator's own name, so that only the key 1 can be what keeps the row.
    exec(QStringLiteral("UPDATE Employee SET empName = '  ' WHERE empId = 1"));
    // Each blank row from here on is kept by a different column: groomer by aptGroomerId, away by
    // eutEmployeeId, breed by petBreedLid and city by cstCityLid. A new column that refers to
    // employees or list values needs the same protection in the tidy-up.
    const qint64 groomer = exec(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer) VALUES (' ', -1)"));
    const qint64 away = exec(QStringLiteral("INSERT INTO Employee (empName) VALUES (NULL)"));
    const qint64 unused = exec(QStringLiteral("INSERT INTO Employee (empName) VALUES ('')"));
    const qint64 breed = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (2, ' ')"));
    const qint64 city = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (17, '')"));
    // Kept by another list value: the Springfield row below holds this key in lstText2 as text.
    // With key 500, the reference is '500' and not the number, so the tidy-up has to match across
    // the two types.
    const qint64 state = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (19, NULL)"));
    // Same list type as breed but named by no record, so its removal shows that use decides and
    // not the type.
    const qint64 unusedValue = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (2, '')"));
    exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue, lstText2) VALUES (17, 'Springfield', ?)"),
         {QString::number(state)});
    const qint64 owner = customer(QStringLiteral("Hart"));
    exec(QStringLiteral("UPDATE Customer SET cstCityLid = ? WHERE cstId = ?"), {city, owner});
    const qint64 rex = exec(QStringLiteral("INSERT INTO Pet (petCustId, petName, petBreedLid) VALUES (?, 'Rex', ?)"),
                            {owner, breed});
    exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptGroomerId) VALUES (?, ?)"), {rex, groomer});
    exec(QStringLiteral("INSERT INTO EmployeeUnavailTimes (eutEmployeeId) VALUES (?)"), {away});

    EXPECT_TRUE(app.SystemTidyUp());

    // The 1 is cast because all elements of the braced list must have one type for the loop to
    // compile.
    for (const qint64 id : {qint64(1), groomer, away})
        EXPECT_TRUE(exists(QStringLiteral("Employee"), QStringLiteral("empId"), id)) << id;
    EXPECT_FALSE(exists(QStringLiteral("Employee"), QStringLiteral("empId"), unused));
    for (const qint64 id : {breed, city, state})
        EXPECT_TRUE(exists(QStringLiteral("ListValues"), QStringLiteral("lstId"), id)) << id;
    EXPECT_FALSE(exists(QStringLiteral("ListValues"), QStringLiteral("lstId"), unusedValue));
}

TEST_F(SystemRecords, CityStateAndZip)
{
    const qint64 city = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (17, 'Springfield')"));
    // Filled beforehand to show that the call overwrites both texts even when the city has neither
    // a state nor a zip. Otherwise a caller would go on showing the values of the city read
    // before.
    QString state = QStringLiteral("old"), zip = QStringLiteral("old");
    EXPECT_TRUE(app.GetCityStateZip(city, state, zip));
    EXPECT_EQ(state, QString());
    EXPECT_EQ(zip, QString());

    // State and zip are set by separate calls, and the state read back below is still 12 after the
    // zip was written, so neither call clears the other's column.
    EXPECT_TRUE(app.SetCityState(city, QStringLiteral("12")));
    EXPECT_TRUE(app.SetCityZip(city, QStringLiteral("O'Fallon 62269")));  // any text, kept as typed
    EXPECT_TRUE(app.GetCityStateZip(city, state, zip));
    EXPECT_EQ(state, QStringLiteral("12"));
    EXPECT_EQ(zip, QStringLiteral("O'Fallon 62269"));

    // Far above the key just handed out, so no list value has it. Reading it raises 11008, while
    // the two updates raise 11007.
    const qint64 missing = city + 1000;
    auto e = Raised([&] { app.GetCityStateZip(missing, state, zip); });
    EXPECT_EQ(e.number(), 11008);
    EXPECT_EQ(e.description(), QStringLiteral("Select returned no records for id '%1'.").arg(missing));
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - GetCityStateZip"));
    e = Raised([&] { app.SetCityState(missing, QStringLiteral("1")); });
    EXPECT_EQ(e.number(), 11007);
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - SetCityState"));
    EXPECT_EQ(Raised([&] { app.SetCityZip(missing, QStringLiteral("1")); }).number(), 11007);
}

TEST_F(SystemRecords, SystemLog)
{
    // Longer than the log keeps: of the 150 characters only the first 100 are stored, and the call
    // still succeeds.
    const QString longMessage = QStringLiteral("m").repeated(150);
    EXPECT_TRUE(app.AddSystemLog(1, 2, longMessage));
    // Moves the clock from 09:30 to 14:05, so the next lines are later than the first one and the
    // order of the list can be told.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    EXPECT_TRUE(app.AddSystemLog(1, 2, QStringLiteral("Exported 3 invoices")));
    // A different log type, so the list for type 2 read below holds two lines and not three.
    EXPECT_TRUE(app.AddSystemLog(1, 1, QStringLiteral("Sent 4 e-mails")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT logMessage FROM SystemLog WHERE logId = 1")).toString(),
              longMessage.left(100));

    zx::Recordset log = app.SelectUsersLog(1, 2);
    ASSERT_EQ(log.recordCount(), 2);
    const QString newest = log.value(0).toString();
    // Each line is one text of date, time and message. Only the end is compared, which leaves the
    // form of the date open.
    EXPECT_TRUE(newest.endsWith(QStringLiteral(" 14:05 - Exported 3 invoices"))) << newest.toStdString();
    log.moveNext();
    EXPECT_TRUE(log.value(0).toString().endsWith(QStringLiteral(" 09:30 - ") + longMessage.left(100)));
    EXPECT_EQ(app.SelectUsersLog(2, 2).recordCount(), 0);

    // Lines of one second: the one written last stands at the top.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(14, 6, 30)));
    for (const char* line : {"Warning: invoice 12 left out", "Warning: invoice 15 left out", "Exported 5 customers"})
        EXPECT_TRUE(app.AddSystemLog(1, 2, QString::fromLatin1(line)));
    log = app.SelectUsersLog(1, 2);
    QStringList order;
    // Drops everything before the first separator: a line ending in "14:06 - Exported 5 customers"
    // becomes "Exported 5 customers". Later separators inside a message would be kept.
    for (; !log.eof(); log.moveNext())
        order << log.value(0).toString().section(QStringLiteral(" - "), 1);
    // The fifth line, the long one from 09:30, is left out of the comparison.
    EXPECT_EQ(order.mid(0, 4), (QStringList{"Exported 5 customers", "Warning: invoice 15 left out",
                                            "Warning: invoice 12 left out", "Exported 3 invoices"}));

    // Sets the five lines of type 2, one long, one export and three of the same second, back to
    // January. The type 1 line stays in March, so a limit of 15 February removes five and leaves
    // one.
    exec(QStringLiteral("UPDATE SystemLog SET logDate = '2024-01-10 08:00:00' WHERE logTypeId = 2"));
    EXPECT_EQ(app.DeleteOldSystemLogs(QDateTime(QDate(2024, 2, 15), QTime(0, 0))), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog")), 1);
}

TEST_F(SystemRecords, BackupStamps)
{
    const QString alert = QStringLiteral("INSERT INTO Alert (altTypeSid, altMethodSid, altStatusSid) VALUES (?, ?, ?)");
    const qint64 awaiting = exec(alert, {4, 4, 1});
    // Status 3 is completed by the backup as well, not just the waiting reminder with status 1.
    const qint64 cancelled = exec(alert, {4, 4, 3});
    // An alert of another type and method, which a backup must not touch.
    const qint64 vaccination = exec(alert, {1, 1, 1});

    EXPECT_TRUE(app.SetBackupCompleted(QStringLiteral("/media/usb")));
    zx::Recordset opts = rows(QStringLiteral("SELECT sopLastBackup, sopBackupPath FROM SystemOptions"));
    EXPECT_EQ(opts.value(0).toString(), QStringLiteral("2024-03-15 09:30:00"));
    EXPECT_EQ(opts.value(1).toString(), QStringLiteral("/media/usb"));
    for (qint64 id : {awaiting, cancelled}) {
        zx::Recordset a = rows(QStringLiteral("SELECT altStatusSid, altStatusDate, altStatusUser FROM Alert WHERE altId = ?"),
                               {id});
        EXPECT_EQ(a.value(0).toInt(), 2);
        EXPECT_EQ(a.value(1).toString(), QStringLiteral("2024-03-15 09:30:00"));
        EXPECT_EQ(a.value(2).toInt(), 1);
    }
    // Here count reads the status itself: 1 means unchanged, not one row found.
    EXPECT_EQ(count(QStringLiteral("SELECT altStatusSid FROM Alert WHERE altId = ?"), {vaccination}), 1);

    // A day later, so that the automatic backup's stamp cannot be mistaken for the one set above.
    // It has a column of its own.
    zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 16), QTime(10, 0)));
    EXPECT_TRUE(app.SetAutoBackupCompleted());
    EXPECT_EQ(scalar(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions")).toString(),
              QStringLiteral("2024-03-16 10:00:00"));
}

TEST_F(SystemRecords, BackupStampIsAllOrNothing)
{
    const qint64 awaiting = exec(QStringLiteral("INSERT INTO Alert (altTypeSid, altMethodSid, altStatusSid) VALUES (4, 4, 1)"));
    // Read before the call and compared afterwards, so the test need not know what the blank
    // database holds here.
    const QVariant before = scalar(QStringLiteral("SELECT sopLastBackup FROM SystemOptions"));

    // The reminders cannot be completed: the time and folder are not stamped either.
    exec(QStringLiteral("CREATE TRIGGER NoCompletion BEFORE UPDATE ON Alert BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger stops any update of Alert. Its ABORT undoes only that one statement, so the
    // options row stays unstamped only if both updates succeed or fail together.
    Raised([&] { app.SetBackupCompleted(QStringLiteral("/media/usb")); });
    EXPECT_EQ(scalar(QStringLiteral("SELECT sopLastBackup FROM SystemOptions")), before);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT sopBackupPath FROM SystemOptions")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT altStatusSid FROM Alert WHERE altId = ?"), {awaiting}), 1);
    exec(QStringLiteral("DROP TRIGGER NoCompletion"));

    // Without a configuration row nothing is recorded, and the caller hears of it.
    exec(QStringLiteral("DELETE FROM SystemOptions"));
    // With the trigger dropped, the error now comes from the missing options row. The number is
    // the one the city updates give for a key that is not there.
    EXPECT_EQ(Raised([&] { app.SetBackupCompleted(QStringLiteral("/media/usb")); }).number(), 11007);
    EXPECT_EQ(count(QStringLiteral("SELECT altStatusSid FROM Alert WHERE altId = ?"), {awaiting}), 1);
}

TEST_F(SystemRecords, DeleteAllEmptiesTheMainTablesOnly)
{
    const qint64 owner = customer(QStringLiteral("Hart"));
    const qint64 rex = pet(owner, QStringLiteral("Rex"));
    exec(QStringLiteral("INSERT INTO PetGroom (pgrPetId, pgrName) VALUES (?, 'Teddy')"), {rex});
    exec(QStringLiteral("INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid) VALUES (?, 1)"), {rex});
    exec(QStringLiteral("INSERT INTO Appointment (aptPetId) VALUES (?)"), {rex});
    exec(QStringLiteral("INSERT INTO Invoice (invCustId) VALUES (?)"), {owner});
    exec(QStringLiteral("INSERT INTO Product (prdDescr) VALUES ('Bow')"));
    exec(QStringLiteral("INSERT INTO Contact (cntCompany) VALUES ('Supplies Inc')"));
    // Counted beforehand because the blank database already has list values; the number must be
    // the same after the call.
    const qint64 lists = count(QStringLiteral("SELECT COUNT(*) FROM ListValues"));

    EXPECT_TRUE(app.DeleteAll());
    // Employee is among the emptied tables, so the administrator's row goes too.
    for (const char* table : {"Contact", "Invoice", "Employee", "Appointment", "PetGroom", "Pet", "Product", "Customer"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    // The vaccination row outlives its pet: DeleteAll does not empty this table, and removing the
    // pet does not take the row along.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PetVaccinations")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ListValues")), lists);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemOptions")), 1);
}
