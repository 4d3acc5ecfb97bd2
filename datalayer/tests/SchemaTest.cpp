// The application database as blank.db builds it, and the command catalogue run
// against it through the plain sqlite3 API on the program's own connection.
#include "TestSupport.h"
#include "Clock.h"
#include "JetSqlFunctions.h"
#include "ReportFile.h"
#include "ReportRenderer.h"
#include "ReportSelection.h"
#include "basQuorvel.h"
#include "cmnDbExecute.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QList<cmnDbExecute::CommandDef>& catalogue()
{
    static const QList<cmnDbExecute::CommandDef> commands = [] {
        QFile f(QStringLiteral(":/commands/QuorvelDbSql.sql"));
        if (!f.open(QIODevice::ReadOnly))
            return QList<cmnDbExecute::CommandDef>();
        return cmnDbExecute::ParseCommandCatalogue(QString::fromUtf8(f.readAll()), QStringLiteral("QuorvelDbSql"));
    }();
    return commands;
}

const cmnDbExecute::CommandDef& command(const QString& name)
{
    for (const auto& c : catalogue())
        if (c.name == name)
            return c;
    throw std::runtime_error("no command " + name.toStdString());
}

using Row = QVariantList;

class Schema : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
        ASSERT_FALSE(path_.isEmpty());
        // The program's own connection settings and SQL functions, on a fixed clock.
        zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        qdb_ = cmnDbExecute::OpenDatabase(QStringLiteral("schema-test"), path_);
        db_ = zx::SqliteHandle(qdb_);
        ASSERT_NE(db_, nullptr);
        ASSERT_EQ(catalogue().size(), 199);
    }

    void TearDown() override
    {
        qdb_.close();
        qdb_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("schema-test"));
        zx::Clock::Release();
    }

    // Runs SQL text with values bound by position; rows of QVariants.
    QList<Row> query(const QString& sql, const QVariantList& values = {}, int* rc = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        int r = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr);
        QList<Row> rows;
        if (r == SQLITE_OK) {
            for (int i = 0; i < values.size(); ++i) {
                const QVariant& v = values[i];
                if (v.isNull())
                    sqlite3_bind_null(st, i + 1);
                else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                else
                    sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            while ((r = sqlite3_step(st)) == SQLITE_ROW) {
                Row row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL: row << QVariant(); break;
                    case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, c))); break;
                    case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, c)); break;
                    default:
                        row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                    }
                }
                rows << row;
            }
        }
        sqlite3_finalize(st);
        if (rc)
            *rc = r;
        else
            EXPECT_EQ(r, SQLITE_DONE) << sqlite3_errmsg(db_) << "\n" << sql.toStdString();
        return rows;
    }

    QList<Row> run(const QString& name, const QVariantList& values = {})
    {
        return query(command(name).sql, values);
    }

    int runAction(const QString& name, const QVariantList& values = {})
    {
        query(command(name).sql, values);
        return sqlite3_changes(db_);
    }

    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        const auto rows = query(sql, values);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    qint64 insert(const QString& sql, const QVariantList& values = {})
    {
        query(sql, values);
        return sqlite3_last_insert_rowid(db_);
    }

    QString path_;
    QSqlDatabase qdb_;
    sqlite3* db_ = nullptr;
};

TEST_F(Schema, EveryCommandPreparesWithItsDeclaredParameters)
{
    for (const auto& c : catalogue()) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = c.sql.toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr), SQLITE_OK)
            << c.name.toStdString() << ": " << sqlite3_errmsg(db_);
        // Values bind by position: only "?" and "?N" markers, as many as declared.
        EXPECT_EQ(sqlite3_bind_parameter_count(st), c.params.size()) << c.name.toStdString();
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const char* marker = sqlite3_bind_parameter_name(st, i);
            EXPECT_TRUE(marker == nullptr || marker[0] == '?') << c.name.toStdString() << " " << marker;
        }
        sqlite3_finalize(st);
    }
    // The recurring-series save appends the key to this text less its last character.
    EXPECT_TRUE(command(QStringLiteral("GetRecurringAppt")).sql.endsWith(QLatin1Char('?')));
}

TEST_F(Schema, BlankDatabaseIsSoundAndSeeded)
{
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")).toInt(), 31);

    // One configuration row of the current version; the country is asked at first start.
    const auto options = query(QStringLiteral("SELECT sopId, sopDbVersion, sopEdition, sopCountrySid FROM SystemOptions"));
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options[0], (Row{1, "2.71", "", 210}));

    // Countries keep the codes the editions hang on, in name order, with the
    // United States at position 209 of the list sorted by name.
    const QList<QPair<int, QString>> fixed = {{9, "Australia"}, {36, "Canada"}, {95, "Ireland"},
                                              {141, "New Zealand"}, {209, "United Kingdom"}, {210, "United States"}};
    for (const auto& [id, name] : fixed)
        EXPECT_EQ(scalar(QStringLiteral("SELECT svlValue FROM SystemValues WHERE svlTypeId = 19 AND svlId = ?"), {id}).toString(), name);
    const auto countries = run(QStringLiteral("g_SelectSystemValues"), {19});
    ASSERT_GT(countries.size(), 209);
    EXPECT_EQ(countries[209].value(0).toInt(), 210);
    for (int i = 0; i < countries.size(); ++i)
        ASSERT_EQ(countries[i].value(0).toInt(), i + 1) << "country codes follow the name order";

    for (int type : {2, 4, 8, 9, 10, 11, 12, 13, 14, 15, 17, 22})
        EXPECT_GT(run(QStringLiteral("g_SelectSystemValues"), {type}).size(), 0) << "code list " << type;

    // The administrator logs in by any case of "admin", with no password stored yet.
    const auto admin = run(QStringLiteral("g_GetLoginPassword"), {"ADMIN"});
    ASSERT_EQ(admin.size(), 1);
    EXPECT_EQ(admin[0], (Row{1, "Administrator", QVariant(), 1, -1, "Administrator", 0}));
    EXPECT_EQ(run(QStringLiteral("g_CheckUserOptionExists"), {1}).size(), 1);

    // A user options row made from the key alone holds every option.
    EXPECT_EQ(runAction(QStringLiteral("g_CreateDefaultUserOptions"), {2}), 1);
    const auto opts = query(QStringLiteral("SELECT optEmailName, optCalendarView, optCalendarTimeSlotMins, optConfirmDeletes "
                                           "FROM UserOptions WHERE optUserId = 2"));
    EXPECT_EQ(opts.value(0), (Row{"YOUR NAME", 1, 15, -1}));

    EXPECT_EQ(query(QStringLiteral("SELECT attId, attMethodId, attDescr, attActive, attIntervalNbr, attIntervalPeriod, "
                                   "attCutoffNbr, attDefaultAction FROM AlertTypes WHERE attKey = 10")).value(0),
              (Row{4, 0, "Full Backup Reminder", -1, 7, 1, 0, 0}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AlertTypes WHERE attId BETWEEN 1 AND 3")).toInt(), 9);
    EXPECT_EQ(query(QStringLiteral("SELECT lstId, lstValue FROM ListValues WHERE lstId IN (8, 9) ORDER BY lstId")),
              (QList<Row>{{8, "Dog"}, {9, "Cat"}}));

    // The four live address views carry the USA templates; every edition has its four.
    const QString viewSql = QStringLiteral("SELECT substr(sql, instr(sql, 'SELECT')) FROM sqlite_master WHERE type = 'view' AND name = ?");
    for (const QString base : {"BusinessAddress", "ContactAddress", "CustAddress", "EmployeeAddress"}) {
        EXPECT_EQ(scalar(viewSql, {"vw" + base}), scalar(viewSql, {"vwUSA" + base})) << base.toStdString();
        for (const QString edition : {"AUS", "CAN", "INT", "UKG", "USA"})
            EXPECT_FALSE(scalar(viewSql, {"vw" + edition + base}).isNull()) << (edition + base).toStdString();
    }
}

TEST_F(Schema, CommandsUseIndexes)
{
    const QList<QPair<QString, QString>> cases = {
        {"SelectDaysAppts", "ixAppointmentDate"},       {"SelectMonthsApptDays", "ixAppointmentDate"},
        {"CountPetsCompletedAppts", "ixAppointmentPet"}, {"CountFutureRecurringAppts", "ixAppointmentSeries"},
        {"CountPetsPrintedOrExportedInvoices", "ixAppointmentPet"},
        {"DeleteApptAllServices", "ixAppointmentServicesAppt"}, {"ListCustomersCurrentPets", "ixPetCustomer"},
        {"CountCustomersPrintedInvoices", "ixInvoiceCustomer"}, {"g_SelectListValues", "ixListValuesType"},
        {"CheckExistingAlert", "ixAlertTypeMethod"},    {"CountPastFutureAppts", "ixAppointmentBooked"},
        {"SelectCalendarDays", "sqlite_autoindex_CalendarDay_1"},
        {"DeleteBlankCustomers", "ixCustomerBlankName"}, {"DeleteBlankPets", "ixPetBlankName"},
        {"SelectApptRemindDetails", "ixAppointmentBooked"},
    };
    for (const auto& [name, index] : cases) {
        QString plan;
        for (const auto& row : query("EXPLAIN QUERY PLAN " + command(name).sql))
            plan += row.value(3).toString() + "\n";
        EXPECT_TRUE(plan.contains(index)) << name.toStdString() << ":\n" << plan.toStdString();
    }
}

// A read of one record or one day reads that record or day only, in every
// edition's address layout: it builds no view whole (materialised, or run as a
// co-routine) and reads none of Customer, Pet, Appointment and Invoice whole,
// so it takes as long with 50,000 customers as with 50. The reports as the
// screens run them for one invoice, one appointment or one day, each with its
// detail lines, and every command that takes the key of a customer, pet,
// appointment or invoice; values bound as the program binds them.
TEST_F(Schema, ReadsOfOneRecordReadOnlyThatRecord)
{
    QStringList views;
    for (const auto& row : query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")))
        views << row.value(0).toString();
    const QRegularExpression whole(
        QStringLiteral("^(?:(?:MATERIALIZE|CO-ROUTINE) (\\w+)|SCAN (?:Customer|Pet|Appointment|Invoice)\\b)"));
    const auto wholeReads = [&](const QString& sql, const QVariantList& values) {
        QString plan;
        bool wholeRead = false;
        for (const auto& row : query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values)) {
            const QString step = row.value(3).toString();
            const auto m = whole.match(step);
            wholeRead = wholeRead || (m.hasMatch() && (m.captured(1).isEmpty() || views.contains(m.captured(1), Qt::CaseInsensitive)));
            plan += step + QLatin1Char('\n');
        }
        return wholeRead ? plan : QString();
    };

    struct Report {
        const char* stem;
        const char* selection;
    };
    const Report reports[] = {
        {"Invoice", "{invId} = 1001"},
        {"GroomersWorksheet", "{qGroomersWorksheet.aptId} = 5"},
        {"GroomersWorksheet", "( {qGroomersWorksheet.aptId} = 5 OR {qGroomersWorksheet.aptId} = 9)"},
        {"ApptList", "{qApptList.aptDate} = Date(2024, 3, 15) AND {qApptList.aptStatusSid} <> 3"},
        {"ApptListByGroomer", "{qApptList.aptDate} = Date(2024, 3, 15) AND {qApptList.aptStatusSid} <> 3"},
    };
    const QRegularExpression recordKey(
        QStringLiteral("\\b(?:\\w*(?:CustId|PetId|ApptId|InvId|InvoiceId)|cstId|petId|aptId|invId)\\s*=\\s*\\?"));
    const QString folder = QDir(testsupport::BinDir()).filePath(QStringLiteral("Reports"));
    // The editions' templates: USA, AUS, CAN, INT (Ireland) and UKG.
    for (const int country : {210, 9, 36, 95, 209}) {
        const QString edition = basQuorvel::UpdateEditionQueries(qdb_, country);
        for (const Report& r : reports) {
            const reports::ReportDefinition report =
                reports::LoadReportFile(reports::ReportFilePath(folder, QString::fromLatin1(r.stem)));
            const reports::RecordsStatement records =
                reports::ReportRecordsStatement(report, reports::FormulaFromText(QString::fromLatin1(r.selection)));
            EXPECT_EQ(wholeReads(records.sql, records.bindings), QString())
                << edition.toStdString() << " " << r.stem << " " << r.selection;
            for (const reports::DetailQuery& d : report.details)
                EXPECT_EQ(wholeReads(d.sql, QVariantList(d.parameters.size(), 1001)), QString())
                    << edition.toStdString() << " " << r.stem << " " << d.name.toStdString();
        }
        int keyed = 0;
        for (const auto& c : catalogue()) {
            if (!recordKey.match(c.sql).hasMatch())
                continue;
            ++keyed;
            QVariantList values;
            for (const auto& p : c.params)
                values << (p.type == QLatin1String("int") || p.type == QLatin1String("bool") ? QVariant(7)
                           : p.type == QLatin1String("money")                                 ? QVariant(QStringLiteral("12.5"))
                           : p.type == QLatin1String("timestamp") ? QVariant(QStringLiteral("2024-03-15 00:00:00"))
                                                                  : QVariant(QStringLiteral("x")));
            EXPECT_EQ(wholeReads(c.sql, values), QString()) << edition.toStdString() << " " << c.name.toStdString();
        }
        EXPECT_GT(keyed, 0);
    }
}

// Yes/no values are -1 and 0, and only those; dates only in the database form.
TEST_F(Schema, YesNoAndDateColumnsKeepTheirForm)
{
    insert(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer) VALUES ('Bea', -1), ('Cy', 0)"));
    EXPECT_EQ(run(QStringLiteral("ListGroomers")), (QList<Row>{{2, "Bea"}}));
    EXPECT_EQ(run(QStringLiteral("g_SelectSystemUsers")), (QList<Row>{{1, "Administrator"}}));

    int rc = 0;
    query(QStringLiteral("INSERT INTO Employee (empName, empIsGroomer) VALUES ('Di', 1)"), {}, &rc);
    EXPECT_EQ(rc & 0xff, SQLITE_CONSTRAINT);
    for (const QString bad : {"2024-03-15", "2024-03-15T09:30:00.000", "15/03/2024"}) {
        query(QStringLiteral("INSERT INTO CalendarDay (dayDate) VALUES (?)"), {bad}, &rc);
        EXPECT_EQ(rc & 0xff, SQLITE_CONSTRAINT) << bad.toStdString();
    }
    EXPECT_EQ(runAction(QStringLiteral("AddCalendarDay"), {"2024-03-15 00:00:00", -1, "Closed"}), 1);
    EXPECT_EQ(run(QStringLiteral("GetCalendarDay"), {"2024-03-15 00:00:00"}), (QList<Row>{{-1, "Closed"}}));
}

// Joined texts: a NULL part empties the whole text, except in the commands that
// count a NULL part as empty text.
TEST_F(Schema, TextsJoinWithTheirNullRules)
{
    const qint64 city = insert(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue, lstText2, lstText3) VALUES (17, 'Springfield', 'IL', '62701')"));
    insert(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue, lstText3) VALUES (17, 'Shelbyville', '62565')"));
    EXPECT_EQ(run(QStringLiteral("ListSuburbs"), {17}),
              (QList<Row>{{city + 1, QVariant()}, {city, "Springfield - IL (62701)"}}));

    insert(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES ('Anna', 'Smith'), (NULL, 'Tate')"));
    EXPECT_EQ(run(QStringLiteral("ListCustomers")),
              (QList<Row>{{1, "Smith, Anna", "Smith", "Anna"}, {2, "Tate", "Tate", QVariant()}}));

    insert(QStringLiteral("INSERT INTO Contact (cntTypeSid, cntCompany, cntPhone) VALUES (1, 'Acme', '555 1234'), (1, 'Bark', ''), (1, NULL, '1')"));
    EXPECT_EQ(run(QStringLiteral("ListContactsWithPhone"), {1}),
              (QList<Row>{{3, QVariant()}, {1, "Acme   (Ph. 555 1234)"}, {2, "Bark"}}));

    EXPECT_EQ(runAction(QStringLiteral("g_InsertErrorLog"), {"1", "2.71-USA-S", "5", "d", "s", "m", "f"}), 1);
    EXPECT_EQ(runAction(QStringLiteral("g_InsertErrorLog"), {"99", "2.71-USA-S", "5", "d", "s", "m", "f"}), 1);
    const auto log = run(QStringLiteral("g_SelectErrorLog"));
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].mid(1, 3), (Row{"2024-03-15 09:30:00", "1 - admin", "2.71-USA-S"}));
    EXPECT_EQ(log[1].value(2), "99 - ");

    // Names by last name, then first, in the desk's order: the range from last
    // name S to last name T (no first names) holds smith but not T, Al.
    insert(QStringLiteral("INSERT INTO Customer (cstFName, cstLName, cstRemindTypeSid) VALUES ('Bo', 'smith', 1), ('Al', 'T', 1)"));
    query(QStringLiteral("UPDATE Customer SET cstRemindTypeSid = 2"));
    QStringList names;
    for (const auto& row : run(QStringLiteral("SelectCustLetterParams"), {"S", "", "T", "", 0, 99}))
        names << row.value(3).toString() + "/" + row.value(4).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Smith/Anna", "smith/Bo"}));
}

TEST_F(Schema, AppointmentCommands)
{
    insert(QStringLiteral("INSERT INTO Customer (cstFName, cstLName) VALUES (NULL, 'Tate')"));
    insert(QStringLiteral("INSERT INTO Pet (petCustId, petName) VALUES (1, 'Rex')"));
    insert(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, rapIntervalPeriod) VALUES (-1, 1, 2)"));
    const QString add = QStringLiteral(
        "INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid, aptRecurringAppt, aptInvoiceId, aptNotes) "
        "VALUES (1, ?, '1899-12-30 10:00:00', '1899-12-30 01:00:00', 1, ?, 1, ?, ?)");
    const qint64 first = insert(add, {"2024-03-01 00:00:00", 2, QVariant(), "first"});
    const qint64 master = insert(add, {"2024-03-08 00:00:00", 1, 7, "master"});
    const qint64 last = insert(add, {"2024-03-15 00:00:00", 1, QVariant(), "last"});
    for (qint64 apt : {first, master, last})
        insert(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsTotal) VALUES (?, 1, 10)"), {apt});
    insert(QStringLiteral("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, eutEndTime) "
                          "VALUES (1, '2024-03-15 00:00:00', '13:00', '14:00')"));

    const auto day = run(QStringLiteral("SelectDaysAppts"), {"2024-03-15 00:00:00"});
    ASSERT_EQ(day.size(), 1);
    EXPECT_EQ(day[0].value(4), "Tate");

    // Overlaps with the 10:00 to 11:00 appointment and the 13:00 to 14:00 break
    // of groomer 1 on 15 March; ranges that only touch do not clash.
    struct Case { QString start, end, exclude; QStringList found; };
    const QString self = QStringLiteral("A%1").arg(last);
    const Case cases[] = {
        {"09:00", "10:00", "A", {}},          {"11:00", "12:00", "A", {}},
        {"09:00", "10:30", "A", {self}},      {"10:30", "11:30", "A", {self}},
        {"10:15", "10:45", "A", {self}},      {"10:00", "11:00", "A", {self}},
        {"10:00", "11:00", self, {}},         {"9:30", "13:30", "U", {self, "U1"}},
    };
    for (const auto& c : cases) {
        QStringList found;
        for (const auto& row : run(QStringLiteral("CheckTimeNotOverlapping"),
                                   {"2024-03-15 00:00:00", c.start, c.end, 1, "2024-03-15 00:00:00",
                                    "2024-03-15 00:00:00", c.exclude}))
            found << row.value(1).toString() + row.value(0).toString();
        EXPECT_EQ(found, c.found) << c.start.toStdString() << "-" << c.end.toStdString();
    }

    // The month of booked and completed appointments, as a range of dates.
    EXPECT_EQ(run(QStringLiteral("SelectMonthsApptDays"), {2024, 3}),
              (QList<Row>{{"2024-03-01 00:00:00"}, {"2024-03-08 00:00:00"}, {"2024-03-15 00:00:00"}}));
    EXPECT_TRUE(run(QStringLiteral("SelectMonthsApptDays"), {2024, 2}).isEmpty());

    // An invoice key passed as text still finds its appointments.
    EXPECT_EQ(run(QStringLiteral("SelectInvoicesAppts"), {"7"}).value(0).value(0).toLongLong(), master);

    // The master's details reach only the later appointments of its series; the
    // service lines of booked, uninvoiced appointments after 1 March go, those of
    // the completed one and of the invoiced master stay.
    EXPECT_EQ(runAction(QStringLiteral("UpdateFutureRecurringApptDetails"), {master}), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT aptNotes, aptDateEdited, aptUserEdited FROM Appointment ORDER BY aptId")),
              (QList<Row>{{"first", QVariant(), QVariant()}, {"master", QVariant(), QVariant()}, {"master", "2024-03-15 09:30:00", 1}}));
    EXPECT_EQ(runAction(QStringLiteral("DeleteFutureRecurringApptServices"), {1, "2024-03-01 00:00:00"}), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT apsApptId FROM AppointmentServices ORDER BY apsApptId")),
              (QList<Row>{{first}, {master}}));
}

}  // namespace
