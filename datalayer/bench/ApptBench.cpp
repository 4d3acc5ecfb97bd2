// Timings on a large database, each beside its bare reference: the appointment
// book beside the same SQL run through the sqlite3 C API on the same
// connection, the accounting export beside its rows read so and its file
// written by plain code, the start-up beside the statements one start runs on
// its database run bare (each text prepared once, the pets' birthdays worked
// out in C++) and a plain main window, both until painted, the Services and
// Products lists beside their rows read bare and sorted in C++ by keys made
// once without case (as the program sorts them, in C++), the alerts screen
// (opening, and reloading after a change of filter) beside its list's rows read
// bare with the dates as stored and formatted by a plain C++ loop (never the
// program's own command or format()), the customers screen opened from the
// main window's menu beside its search SQL (in the desk's order) read bare,
// the automatic backup beside the sqlite3
// tool's .backup and zip -6, the compaction beside a plain VACUUM. Only the
// ratios are judged.
//
//   ApptBench [--db FILE] [--reps N] [--heavy-reps N] [--only TEXT]
//
// --only runs the timings whose names hold TEXT ("overlap", "opening", ...); a
// TEXT that no timing's name holds is refused.
//
// A database of 50,000 customers, 80,000 pets and 500,000 appointments (with
// their service lines, 5,000 series, unavailable times and 20,000 invoices) is generated from
// blank.db in a temporary folder, or at FILE when --db names one that does not
// exist yet. An existing FILE is used as it is (and grows by the series the
// timing creates).
#include "AppDbSql.h"
#include "BareCommands.h"
#include "Painted.h"
#include "AutoBackup.h"
#include "DataEnv.h"
#include "DbSnapshot.h"
#include "cmnDbExecute.h"
#include "Database.h"
#include "ZXDatabaseHooks.h"
#include "JetSqlFunctions.h"
#include "TextOrder.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RecordList.h"
#include "RegistrySettings.h"
#include "ShellServices.h"
#include "Screens.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "ZXError.h"
#include "basMain.h"
#include "FlexGrid.h"
#include "frmAlerts.h"
#include "frmMasterChildren.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QProcess>
#include <QRegularExpression>
#include <QLocale>
#include <QSqlDatabase>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Customers = 50'000;
constexpr int Pets = 80'000;
constexpr int Appointments = 500'000;
constexpr int Groomers = 12;
constexpr int ServicesCount = 20;
constexpr int SeriesCount = 5'000;
constexpr int UnavailTimes = 20'000;
constexpr int Invoices = 20'000;
constexpr int ProductsCount = 50;
constexpr int Vaccinations = 20'000;
constexpr int Contacts = 1'000;
// As in a busy shop: ten years of history up to today, and the next four weeks
// booked. Today is the real date, so that the program opens the database as it
// would on the day.
const QDate Today = QDate::currentDate();
const QDate FirstDay = Today.addYears(-10);
const QDate LastDay = Today.addDays(28);

void execSql(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(std::string(sql) + ": " + msg);
    }
}

std::string dayText(const QDate& d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", d.year(), d.month(), d.day());
    return buf;
}

std::string timeText(int minutes)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "1899-12-30 %02d:%02d:00", minutes / 60, minutes % 60);
    return buf;
}

// A prepared insert run row after row.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : m_db(db) { bench::Check(db, sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), sql); }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert& text(int i, const std::string& v)
    {
        sqlite3_bind_text(m_stmt, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& whole(int i, sqlite3_int64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Insert& real(int i, double v)
    {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    Insert& null(int i)
    {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    sqlite3_int64 run()
    {
        bench::Check(m_db, sqlite3_step(m_stmt), "insert");
        sqlite3_reset(m_stmt);
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

double round2(double v)
{
    return std::nearbyint(v * 100.0) / 100.0;
}

// Fills a copy of blank.db. Appointments run day by day (Sundays off) from ten
// years back to four weeks ahead, about 160 a day over 12 groomers, with one or
// two service lines; past ones are mostly completed, some cancelled or no-shows.
void Generate(const QString& path)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open(path.toUtf8().constData(), &db), "open");
    execSql(db, "PRAGMA journal_mode = OFF");
    execSql(db, "PRAGMA synchronous = OFF");
    execSql(db, "BEGIN");
    std::mt19937_64 rng(20240315);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };

    static const char* const first[] = {"Ann", "Bob", "Cara", "Dan", "Eve", "Finn", "Gail", "Hugo", "Ida", "Jack",
                                        "Kim", "Liam", "Mia", "Ned", "Olga", "Pat", "Quinn", "Rosa", "Sam", "Tia"};
    static const char* const last[] = {"Hart", "Ng", "Smith", "Brown", "Lee", "Garcia", "Khan", "Moore", "Young",
                                       "Ortiz", "Price", "Reid", "Shaw", "Tran", "Walsh", "Zhou"};
    static const char* const petNames[] = {"Rex", "Bella", "Max", "Luna", "Milo", "Coco", "Rocky", "Daisy", "Toby",
                                           "Nala", "Bear", "Rosie"};

    Insert city(db, "INSERT INTO ListValues (lstTypeId, lstValue) VALUES (17, ?)");
    std::vector<sqlite3_int64> cities;
    for (int i = 0; i < 200; ++i)
        cities.push_back(city.text(1, "City " + std::to_string(i)).run());

    Insert employee(db, "INSERT INTO Employee (empName, empIsGroomer) VALUES (?, -1)");
    std::vector<sqlite3_int64> groomers;
    for (int i = 0; i < Groomers; ++i)
        groomers.push_back(employee.text(1, std::string("Groomer ") + char('A' + i)).run());

    Insert service(db, "INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2) "
                       "VALUES (?, 1, ?, -1, ?)");
    for (int i = 0; i < ServicesCount; ++i)
        service.text(1, "Service " + std::to_string(i)).real(2, 10 + 5 * i).whole(3, i % 2 ? -1 : 0).run();

    Insert customer(db, "INSERT INTO Customer (cstFName, cstLName, cstCityLid, cstMapRef) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < Customers; ++i)
        customer.text(1, first[pick(20)]).text(2, last[pick(16)]).whole(3, cities[pick(200)])
            .text(4, "M" + std::to_string(pick(999))).run();

    Insert pet(db, "INSERT INTO Pet (petCustId, petName, petTypeLid, petGroomAlert) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < Pets; ++i)
        pet.whole(1, i < Customers ? i + 1 : 1 + pick(Customers)).text(2, petNames[pick(12)]).whole(3, 8 + pick(2))
            .whole(4, pick(20) == 0 ? -1 : 0).run();

    Insert series(db, "INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, rapIntervalPeriod, rapNextDue) "
                      "VALUES (?, ?, 2, '2099-01-01 00:00:00')");
    for (int i = 0; i < SeriesCount; ++i)
        series.whole(1, i % 2 ? -1 : 0).whole(2, 1 + pick(4)).run();

    Insert appt(db, "INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid, "
                    "aptRecurringAppt, aptServiceTotal, aptServiceTax, aptServiceTax2, aptDiscount, aptSubTotal, aptTax, "
                    "aptTax2, aptTotalCost, aptDateAdded, aptUserAdded) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 1)");
    Insert line(db, "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, "
                    "apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsCompoundTax2, apsTotal) "
                    "VALUES (?, ?, 1, ?, ?, 10, ?, ?, ?, 0, ?)");
    int workingDays = 0;
    for (QDate d = FirstDay; d <= LastDay; d = d.addDays(1))
        workingDays += d.dayOfWeek() != 7;
    int made = 0;
    int dayIndex = 0;
    for (QDate d = FirstDay; d <= LastDay; d = d.addDays(1)) {
        if (d.dayOfWeek() == 7)
            continue;
        ++dayIndex;
        const int target = int(qint64(Appointments) * dayIndex / workingDays);
        const std::string date = dayText(d);
        for (; made < target; ++made) {
            int status = 1;
            if (d < Today) {
                const int r = pick(100);
                status = r < 88 ? 2 : r < 95 ? 3 : 4;
                // A few of the last two weeks were never closed: start-up offers them as no-shows.
                if (d >= Today.addDays(-14) && r % 25 == 0)
                    status = 1;
            }
            const int lines = 1 + (pick(10) < 3);
            struct Line {
                int service;
                double sub, t1, t2, total;
            } ls[2];
            double total = 0, t1 = 0, t2 = 0, sub = 0;
            for (int l = 0; l < lines; ++l) {
                const int s = pick(ServicesCount);
                const double amount = 10 + 5 * s;
                const double tax1 = round2(amount * 0.10);
                const double tax2 = s % 2 ? round2(amount * 0.08) : 0.0;
                ls[l] = {s + 1, amount, tax1, tax2, amount + tax1 + tax2};
                total += ls[l].total;
                t1 += tax1;
                t2 += tax2;
                sub += amount;
            }
            appt.whole(1, 1 + pick(Pets)).text(2, date).text(3, timeText(8 * 60 + 30 * pick(19)))
                .text(4, timeText(30 * (1 + pick(4))));
            if (pick(100) == 0)
                appt.null(5);
            else
                appt.whole(5, groomers[pick(Groomers)]);
            appt.whole(6, status);
            if (made % 20 == 0)
                appt.whole(7, 1 + (made / 20) % SeriesCount);
            else
                appt.null(7);
            appt.real(8, total).real(9, t1).real(10, t2).real(11, sub).real(12, t1).real(13, t2).real(14, total)
                .text(15, dayText(d.addDays(-14)));
            const sqlite3_int64 id = appt.run();
            for (int l = 0; l < lines; ++l)
                line.whole(1, id).whole(2, ls[l].service).real(3, ls[l].sub).real(4, ls[l].sub).real(5, ls[l].t1)
                    .real(6, ls[l].t2 > 0 ? 8 : 0).real(7, ls[l].t2).real(8, ls[l].total).run();
        }
    }

    Insert away(db, "INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, eutEndTime, eutNotes) "
                    "VALUES (?, ?, ?, ?, 'Away')");
    const int span = int(FirstDay.daysTo(LastDay));
    for (int i = 0; i < UnavailTimes; ++i) {
        const int start = 8 + pick(8);
        char s[8], e[8];
        std::snprintf(s, sizeof s, "%02d:00", start);
        std::snprintf(e, sizeof e, "%02d:00", start + 1 + pick(2));
        away.whole(1, groomers[pick(Groomers)]).text(2, dayText(FirstDay.addDays(pick(span)))).text(3, s).text(4, e).run();
    }

    Insert holiday(db, "INSERT OR IGNORE INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES (?, -1, 'Holiday')");
    for (int y = FirstDay.year(); y <= LastDay.year() + 1; ++y)
        for (const auto& [m, dd] : {std::pair{1, 1}, {5, 27}, {7, 4}, {9, 2}, {11, 28}, {12, 25}, {12, 26}})
            holiday.text(1, dayText(QDate(y, m, dd))).run();

    // Invoices of the last completed appointments, one or two each, with a product
    // line on every third; totals as invoicing keeps them.
    Insert product(db, "INSERT INTO Product (prdDescr, prdRetail, prdCost, prdOnHand, prdUseTax1) VALUES (?, ?, ?, 10, -1)");
    for (int i = 0; i < ProductsCount; ++i)
        product.text(1, "Product " + std::to_string(i)).real(2, 5 + i).real(3, 2 + i / 2.0).run();
    {
        std::vector<std::pair<sqlite3_int64, sqlite3_int64>> done;  // appointment, customer
        sqlite3_stmt* q = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT aptId, petCustId FROM Appointment JOIN Pet ON petId = aptPetId "
                                         "WHERE aptStatusSid = 2 ORDER BY aptId DESC LIMIT 30000", -1, &q, nullptr),
              "select");
        while (sqlite3_step(q) == SQLITE_ROW)
            done.emplace_back(sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1));
        sqlite3_finalize(q);
        Insert invoice(db, "INSERT INTO Invoice (invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) "
                           "SELECT ?, ?, sum(aptSubTotal), sum(aptTax), sum(aptTax2), sum(aptTotalCost) FROM Appointment "
                           "WHERE aptId IN (?, ?)");
        Insert bill(db, "UPDATE Appointment SET aptInvoiceId = ? WHERE aptId IN (?, ?)");
        Insert item(db, "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal, ipdTaxRate, "
                        "ipdTax, ipdTaxRate2, ipdTax2) VALUES (?, ?, ?, ?, ?, 10, ?, 0, 0)");
        Insert add(db, "UPDATE Invoice SET invSubTotal = invSubTotal + ?, invTax = invTax + ?, invTotal = invTotal + ? "
                       "WHERE invId = ?");
        std::size_t next = 0;
        for (int i = 0; i < Invoices && next < done.size(); ++i) {
            const sqlite3_int64 first = done[next++].first;
            const sqlite3_int64 customer = done[next - 1].second;
            const sqlite3_int64 second = pick(4) == 0 && next < done.size() ? done[next++].first : first;
            const sqlite3_int64 inv =
                invoice.whole(1, customer).text(2, dayText(Today.addDays(-pick(365)))).whole(3, first).whole(4, second).run();
            bill.whole(1, inv).whole(2, first).whole(3, second).run();
            if (i % 3 == 0) {
                const int p = pick(ProductsCount);
                const int qty = 1 + pick(3);
                const double sub = (5.0 + p) * qty;
                const double tax = round2(sub * 0.10);
                item.whole(1, inv).whole(2, p + 1).whole(3, qty).real(4, 5.0 + p).real(5, sub + tax).real(6, tax).run();
                add.real(1, sub).real(2, tax).real(3, sub + tax).whole(4, inv).run();
            }
        }
    }
    // Vaccinations of a quarter of the pets, some expired, most due within
    // three years, and the business's contacts: vendors, vets and others.
    // A stream of their own leaves everything above as it was.
    {
        std::mt19937_64 more(20261215);
        auto draw = [&](int n) { return int(more() % unsigned(n)); };
        std::vector<sqlite3_int64> kinds;
        sqlite3_stmt* q = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT lstId FROM ListValues WHERE lstTypeId = 16", -1, &q, nullptr),
                     "vaccines");
        while (sqlite3_step(q) == SQLITE_ROW)
            kinds.push_back(sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
        if (kinds.empty())
            throw std::runtime_error("the blank database lists no vaccines");
        Insert vacc(db, "INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires) "
                        "VALUES (?, ?, ?, ?)");
        for (int i = 0; i < Vaccinations; ++i) {
            const QDate given = Today.addDays(-draw(3 * 365));
            vacc.whole(1, 1 + draw(Pets)).whole(2, kinds[size_t(draw(int(kinds.size())))]).text(3, dayText(given))
                .text(4, dayText(given.addYears(1 + draw(3)))).run();
        }
        static const char* const companies[] = {"Pet Supplies", "Animal Clinic", "Grooming Wholesale", "Vet Care",
                                                "Shampoo Co", "Clippers Direct"};
        Insert contact(db, "INSERT INTO Contact (cntTypeSid, cntCompany, cntFName, cntLName, cntCityLid, cntPhone, "
                           "cntEmail) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < Contacts; ++i)
            contact.whole(1, 1 + draw(3)).text(2, std::string(companies[draw(6)]) + " " + std::to_string(i))
                .text(3, first[draw(20)]).text(4, last[draw(16)]).whole(5, cities[size_t(draw(200))])
                .text(6, "(555) " + std::to_string(100 + draw(900)) + "-" + std::to_string(1000 + draw(9000)))
                .text(7, "contact" + std::to_string(i) + "@example.test").run();
    }
    execSql(db, "UPDATE SystemOptions SET sopEdition = 'USA', sopCountrySid = 210, sopHasDisplayed = -1, "
                "sopSetPastApptsNoShows = -1");
    // The active series booked in the coming weeks fall due at their next
    // interval, so start-up creates their next appointments.
    execSql(db, ("UPDATE RecurringAppointment SET rapNextDue = (SELECT date(max(aptDate), '+' || (7 * rapIntervalNbr) "
                 "|| ' days') || ' 00:00:00' FROM Appointment WHERE aptRecurringAppt = rapId) "
                 "WHERE rapActive = -1 AND rapId IN (SELECT aptRecurringAppt FROM Appointment WHERE aptDate >= '"
                 + dayText(Today) + "')").c_str());

    execSql(db, "COMMIT");
    sqlite3_close(db);
}

using Bare = bench::BareCommands;
using bench::Median;
using bench::TimeMs;

std::string ToText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The creation run of CalculateNextRecurringDate and CreateRecurringAppts,
// statement for statement, bare.
void BareCreateRecurring(Bare& bare, sqlite3* db, const QDateTime& horizon)
{
    execSql(db, "BEGIN IMMEDIATE");
    struct Due {
        sqlite3_int64 apt, groomer, rap;
        QDateTime date;
        int nbr, period;
    };
    std::vector<Due> due;
    sqlite3_stmt* s = bare.bind(QStringLiteral("SelectDueRecurringAppts"), {ToText(horizon)});
    while (sqlite3_step(s) == SQLITE_ROW)
        due.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4),
                       QDateTime::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       sqlite3_column_int(s, 5), sqlite3_column_int(s, 6)});
    sqlite3_reset(s);
    bool work[7] = {};
    s = bare.get(QStringLiteral("SelectWorkDayStatus"));
    if (sqlite3_step(s) == SQLITE_ROW)
        for (int i = 0; i < 7; ++i)
            work[i] = sqlite3_column_int(s, i) != 0;
    sqlite3_reset(s);
    auto next = [&](const Due& d, const QDateTime& from) {
        QDateTime date = d.period == 1 ? from.addDays(d.nbr)
                         : d.period == 2 ? from.addDays(7 * d.nbr)
                         : d.period == 3 ? from.addMonths(d.nbr)
                                         : from.addYears(d.nbr);
        for (;;) {
            if (work[date.date().dayOfWeek() - 1]) {
                sqlite3_stmt* day = bare.bind(QStringLiteral("GetCalendarDay"), {ToText(date)});
                const bool holiday = sqlite3_step(day) == SQLITE_ROW && sqlite3_column_int(day, 0) != 0;
                sqlite3_reset(day);
                if (!holiday)
                    return date;
            }
            date = date.addDays(1);
        }
    };
    for (const Due& d : due) {
        QDateTime date = next(d, d.date);
        while (date <= horizon) {
            const std::string text = ToText(date);
            if (bare.run(bare.bind(QStringLiteral("CreateApptFromRecurring"), {text, d.groomer, d.apt})) != 1)
                throw std::runtime_error("copy failed");
            sqlite3_stmt* idq = bare.bind(QStringLiteral("GetNewRecurApptId"), {text, d.rap});
            sqlite3_step(idq);
            const sqlite3_int64 id = sqlite3_column_int64(idq, 0);
            sqlite3_reset(idq);
            bare.run(bare.bind(QStringLiteral("CreateApptServicesFromRecurring"), {id, d.apt}));
            date = next(d, date);
        }
        bare.run(bare.bind(QStringLiteral("SetRecurringApptNextDue"), {ToText(date), d.rap}));
    }
    execSql(db, "COMMIT");
}

// The accounting export's reference: every invoice of the USA edition (taxes
// added to prices) read bare through the same SQL, its lines summed in whole
// ten-thousandths and rounded to cents, and the interchange file written by
// plain code: tab-separated fields, CR LF, code page 1252. The rows and the
// stamps go in one transaction, as the program's do.
namespace bareexport {

using Money = long long;  // ten-thousandths

Money MoneyOf(sqlite3_stmt* s, int column)
{
    return sqlite3_column_type(s, column) == SQLITE_NULL ? 0 : std::llround(sqlite3_column_double(s, column) * 10000.0);
}

// Half to even, to the cent.
Money Cents(Money m)
{
    const Money q = m / 100, r = m % 100;
    Money out = q;
    if (r > 50 || (r == 50 && (q % 2 != 0)))
        ++out;
    else if (r < -50 || (r == -50 && (q % 2 != 0)))
        --out;
    return out * 100;
}

void PutMoney(std::string& out, Money m)
{
    if (m < 0) {
        out += '-';
        m = -m;
    }
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%lld", m / 10000);
    out.append(buf, size_t(n));
    if (Money f = m % 10000) {
        n = std::snprintf(buf, sizeof buf, ".%04lld", f);
        while (buf[n - 1] == '0')
            --n;
        out.append(buf, size_t(n));
    }
}

// A text field: tabs and line breaks become blanks; UTF-8 to code page 1252
// for the Latin-1 range, "?" beyond it.
void PutText(std::string& out, const unsigned char* t, int bytes)
{
    for (int i = 0; t && i < bytes; ++i) {
        const unsigned char c = t[i];
        if (c < 0x80) {
            out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : char(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < bytes) {
            const unsigned cp = ((c & 0x1Fu) << 6) | (t[i + 1] & 0x3Fu);
            out += cp >= 0xA0 ? char(cp) : '?';
            ++i;
        } else {
            out += '?';
            while (i + 1 < bytes && (t[i + 1] & 0xC0) == 0x80)
                ++i;
        }
    }
}

struct Line {
    bool service;
    std::string descr;
    long long quantity;
    Money amount, unitPrice;
};

// Writes every invoice to path; the invoices written.
long Export(sqlite3* db, bench::BareCommands& bare, const std::string& path)
{
    execSql(db, "BEGIN IMMEDIATE");
    const std::string partial = path + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + partial);
    std::string out;
    bool headers = false;
    long written = 0;
    std::vector<Line> lines;
    sqlite3_stmt* all = bare.get(QStringLiteral("ExportInvoicesAll"));
    sqlite3_stmt* services = bare.get(QStringLiteral("SelectInvoicesApptServices"));
    sqlite3_stmt* products = bare.get(QStringLiteral("ExportInvoiceProducts"));
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(all, 6);
        Money total = MoneyOf(all, 2), tax1 = MoneyOf(all, 3), tax2 = MoneyOf(all, 4);
        lines.clear();
        sqlite3_bind_int64(services, 1, id);
        while (sqlite3_step(services) == SQLITE_ROW)
            lines.push_back({true, reinterpret_cast<const char*>(sqlite3_column_text(services, 2)), 1,
                             MoneyOf(services, 1), 0});
        sqlite3_reset(services);
        sqlite3_bind_int64(products, 1, id);
        while (sqlite3_step(products) == SQLITE_ROW) {
            const Money retail = MoneyOf(products, 2);
            const long long qty = sqlite3_column_int64(products, 1);
            lines.push_back({false, reinterpret_cast<const char*>(sqlite3_column_text(products, 0)), qty, retail * qty,
                             retail});
        }
        sqlite3_reset(products);
        // What the lines miss of the total goes to the service lines (the
        // products' when there are none) by their amounts, the last taking the rest.
        Money carried = tax1 + tax2;
        const auto sum = [&] {
            Money s = carried;
            for (const Line& l : lines)
                s += l.amount;
            return s;
        };
        if (Money missing = total - sum()) {
            std::vector<Line*> takers;
            for (const bool svc : {true, false}) {
                for (Line& l : lines)
                    if (l.service == svc)
                        takers.push_back(&l);
                if (!takers.empty())
                    break;
            }
            Money weight = 0, given = 0;
            for (const Line* l : takers)
                weight += std::llabs(l->amount);
            for (size_t i = 0; i + 1 < takers.size(); ++i) {
                const Money share = weight ? Money(std::nearbyint(double(missing) * double(std::llabs(takers[i]->amount))
                                                                  / double(weight)))
                                           : 0;
                takers[i]->amount += share;
                given += share;
            }
            if (!takers.empty())
                takers.back()->amount += missing - given;
        }
        if (sum() != total)
            continue;
        total = Cents(total);
        tax1 = Cents(tax1);
        tax2 = Cents(tax2);
        carried = tax1 + tax2;
        Line* largest = nullptr;
        for (Line& l : lines) {
            l.amount = Cents(l.amount);
            l.unitPrice = Cents(l.unitPrice);
            if (!largest || std::llabs(l.amount) > std::llabs(largest->amount))
                largest = &l;
        }
        if (const Money diff = total - sum()) {
            if (!largest)
                continue;
            largest->amount += diff;
        }
        if (!headers) {
            out += "!TRNS\tTRNSTYPE\tNAME\tDATE\tACCNT\tAMOUNT\tMEMO\tCLEAR\tTOPRINT\tNAMEISTAXABLE\tADDR1\tADDR2\tADDR3\t"
                   "ADDR4\tADDR5\tINVTITLE\tDOCNUM\r\n"
                   "!SPL\tTRNSTYPE\tDATE\tACCNT\tAMOUNT\tMEMO\tCLEAR\tQNTY\tPRICE\tINVITEM\tPAYMETH\tTAXABLE\tEXTRA\t"
                   "TAXCODE\tTAXRATE\tTAXAMOUNT\r\n!ENDTRNS\r\n";
            headers = true;
        }
        const char* d = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        char date[16] = "";
        if (d && std::strlen(d) >= 10)
            std::snprintf(date, sizeof date, "%.2s/%.2s/%.4s", d + 5, d + 8, d);
        out += "TRNS\tINVOICE\t";
        PutText(out, sqlite3_column_text(all, 0), sqlite3_column_bytes(all, 0));
        out += '\t';
        out += date;
        out += "\tAccounts Receivable\t";
        PutMoney(out, total);
        out += "\t\tN\tY\tY";
        // The address's lines, five fields, split at CR LF.
        const unsigned char* a = sqlite3_column_text(all, 5);
        const int an = sqlite3_column_bytes(all, 5);
        int fields = 1, from = 0;
        out += '\t';
        for (int i = 0; a && i < an; ++i)
            if (a[i] == '\r') {
                PutText(out, a + from, i - from);
                out += '\t';
                ++fields;
                from = i + 2;
                ++i;
            }
        if (a && from < an)
            PutText(out, a + from, an - from);
        for (; fields < 5; ++fields)
            out += '\t';
        out += "\tINVTITLE\t" + std::to_string(id) + "\r\n";
        for (const Line& l : lines) {
            out += "SPL\tINVOICE\t";
            out += date;
            out += "\tSales Income\t";
            PutMoney(out, -l.amount);
            out += '\t';
            PutText(out, reinterpret_cast<const unsigned char*>(l.descr.data()), int(l.descr.size()));
            out += l.service ? "\tN\t-1\t" : "\tN\t" + std::to_string(-l.quantity) + '\t';
            PutMoney(out, l.service ? l.amount : l.unitPrice);
            out += '\t';
            PutText(out, reinterpret_cast<const unsigned char*>(l.descr.data()), int(l.descr.size()));
            out += "\tY\tY\t\t\t\t\r\n";
        }
        // A line for each tax: the first always, the second when there is one;
        // each with its own name and rate (columns 7 and 8, 9 and 10).
        const auto taxLine = [&](Money tax, int nameColumn, const char* extra) {
            out += "SPL\tINVOICE\t";
            out += date;
            out += "\tSales Tax Payable\t";
            PutMoney(out, -tax);
            out += '\t';
            PutText(out, sqlite3_column_text(all, nameColumn), sqlite3_column_bytes(all, nameColumn));
            out += "\tN\t\t";
            PutMoney(out, MoneyOf(all, nameColumn + 1));
            out += "%\t";
            PutText(out, sqlite3_column_text(all, nameColumn), sqlite3_column_bytes(all, nameColumn));
            out += "\t\tN\t";
            out += extra;
            out += "\t\t\t\r\n";
        };
        taxLine(tax1, 7, "AUTOSTAX");
        if (tax2 != 0)
            taxLine(tax2, 9, "");
        out += "ENDTRNS\r\n";
        ++written;
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    sqlite3_reset(all);
    bench::Check(db, rc, "ExportInvoicesAll");
    std::fwrite(out.data(), 1, out.size(), f);
    if (std::fclose(f) != 0 || std::rename(partial.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
    bare.run(bare.get(QStringLiteral("UpdateInvoicesExportedAll")));
    execSql(db, "COMMIT");
    return written;
}

}  // namespace bareexport

struct Row {
    const char* name;
    double app;
    double bare;
    long rows;     // rows read, or appointments made, by one run
    double limit;  // the most our side may take, as a multiple of the bare side
};

// Runs both sides reps times in turns, the order changing every turn, so that
// neither always finds the caches as the other left them; the medians. An
// untimed step after ours (closing what it opened) runs before the other side.
void Alternate(int reps, const std::function<void()>& ours, const std::function<void()>& bare, std::vector<double>& a,
               std::vector<double>& b, const std::function<void()>& afterOurs = {})
{
    for (int i = 0; i < reps; ++i) {
        if (i % 2) {
            a.push_back(TimeMs(ours));
            if (afterOurs)
                afterOurs();
            b.push_back(TimeMs(bare));
        } else {
            b.push_back(TimeMs(bare));
            a.push_back(TimeMs(ours));
            if (afterOurs)
                afterOurs();
        }
    }
}

void CopyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

void RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + p.readAllStandardError().toStdString());
}

// A database folder as the program finds it at start: the database, a
// compaction copy of today (so that no compaction runs; a whole database, as a
// part-written one is removed at start), the folder recorded as the machine's
// database location.
QString StartupFolder(const QString& root, const QString& name, const QString& database, const QString& blank)
{
    const QString folder = QDir(root).filePath(name);
    QDir().mkpath(folder);
    CopyFile(database, QDir(folder).filePath(QStringLiteral("Quorvel.db")));
    CopyFile(blank, QDir(folder).filePath(basMain::CompactCopyName(QDateTime::currentDateTime())));
    const QString located = folder + QLatin1Char('/');
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
    reg.SetValue(QStringLiteral("Database Location"), located, RegistrySettings::TextValue);
    return located;
}

// The program's end after a start: the main window and everything shown go.
void EndProgram(frmMain* main)
{
    delete main;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible())
            w->close();
    shell::ResetServices();
    basMain::ResetSession();
    ReleaseSingleInstance(basMain::InstanceName);
    // The process's end closes the data layer's connection and frees its page
    // cache: done here, untimed, so that the next start opens its database as a
    // new process does, with no earlier start's connection to close first.
    quorveldbsql::DataEnv::instance().database().close();
}

// The program started on the database its folder records, every question
// answered No (nothing cancelled or completed by one), the screens it opened
// closed: the main window, for timing a screen opened in it.
frmMain* StartForScreens()
{
    auto prompter = std::make_shared<zx::ScriptedPrompter>();
    prompter->defaultAnswer = zx::mb::No;
    zx::SetPrompter(prompter);
    basMain::ResetSession();
    frmMain* main = nullptr;
    try {
        main = basMain::Main({QCoreApplication::applicationDirPath()});
    } catch (const zx::ProgramExited&) {
        throw std::runtime_error("the program ended at its start");
    }
    basMain::CloseAllScreens();
    QApplication::processEvents();
    return main;
}

// Where one database's starts run: each start in a folder of its own.
struct StartSite {
    QString root, name, database, blank;
    int runs = 0;
    QString folder;  // the last start's, ending in '/'
    QString file() const { return folder + QStringLiteral("Quorvel.db"); }
};

// One start-up of the program, from Main to the main window shown and painted,
// and its end.
// Every start has a new folder with a fresh copy of the database (untimed), so
// that it finds the past bookings and the due series the first one found and
// opens its database anew, as a new process does: the data layer keeps its
// connection to a path for the life of the process, so a copy put in under the
// last start's path would be read and written through the connection to the
// file it replaced.
double TimeStartup(StartSite& site, const std::function<void(basMain::StartupStep)>& watch = {})
{
    if (!site.folder.isEmpty())
        QDir(site.folder).removeRecursively();
    site.folder = StartupFolder(site.root, site.name + QString::number(++site.runs), site.database, site.blank);
    const QString& folder = site.folder;
    basMain::ResetSession();
    frmMain* main = nullptr;
    if (watch)
        basMain::SetStartupProbe(watch);
    static const bool steps = qEnvironmentVariableIsSet("APPTBENCH_STEPS");
    auto last = Clock::now();
    int lastStep = -1;
    if (steps)
        basMain::SetStartupProbe([&](basMain::StartupStep step) {
            if (watch)
                watch(step);
            const auto now = Clock::now();
            std::fprintf(stderr, "  step %d: %.2f ms\n", lastStep, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            lastStep = int(step);
        });
    // Until the main window is painted, as the user sees the start end.
    bench::PaintCounter painter;
    const double ms = TimeMs([&] {
        main = basMain::Main({QCoreApplication::applicationDirPath()});
        if (main)
            painter.painted(main);
    });
    if (steps) {
        std::fprintf(stderr, "  step %d: %.2f ms (%s)\n", lastStep,
                     std::chrono::duration<double, std::milli>(Clock::now() - last).count(), qPrintable(folder));
    }
    if (watch || steps)
        basMain::SetStartupProbe({});
    if (watch)
        watch(basMain::StartupStep(-1));  // the start is over
    EndProgram(main);
    return ms;
}

// One statement a start ran: its text as prepared (with its "?" or ":name"
// marks) and the values it ran with, read back from its text with the values
// written in; when they cannot be read back, that whole text with no values.
struct StartStatement {
    std::string sql;
    struct Value {
        std::string mark;  // ":name"; empty for "?"
        int type = SQLITE_NULL;
        sqlite3_int64 whole = 0;
        double real = 0;
        std::string bytes;
    };
    std::vector<Value> values;
};

// The values of sql's marks ("?" or ":name"), read from expanded (sql with
// each mark replaced by its value as SQLite writes it: NULL, a number, a quoted
// text or a blob x'..'); false when expanded does not follow sql so.
bool ValuesOfExpanded(const std::string& sql, const std::string& expanded, std::vector<StartStatement::Value>& values)
{
    size_t i = 0, j = 0;
    const auto quoted = [](const std::string& t, size_t at, size_t& end) {  // at a quote: end after its close
        const char q = t[at];
        for (size_t k = at + 1; k < t.size(); ++k)
            if (t[k] == q) {
                if (k + 1 < t.size() && t[k + 1] == q) {
                    ++k;
                    continue;
                }
                end = k + 1;
                return true;
            }
        return false;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            size_t end = 0;
            if (!quoted(sql, i, end) || expanded.compare(j, end - i, sql, i, end - i) != 0)
                return false;
            j += end - i;
            i = end;
        } else if (c == '?' || (c == ':' && i + 1 < sql.size()
                                && (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_'))) {
            StartStatement::Value v;
            ++i;
            if (c == '?' && i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i])))
                return false;  // numbered marks are not read back
            if (c == ':') {
                const size_t from = i - 1;
                while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
                    ++i;
                v.mark = sql.substr(from, i - from);
            }
            if (expanded.compare(j, 4, "NULL") == 0) {
                j += 4;
            } else if (j < expanded.size() && expanded[j] == '\'') {
                size_t end = 0;
                if (!quoted(expanded, j, end))
                    return false;
                v.type = SQLITE_TEXT;
                for (size_t k = j + 1; k + 1 < end; ++k) {
                    v.bytes += expanded[k];
                    if (expanded[k] == '\'')
                        ++k;
                }
                j = end;
            } else if (expanded.compare(j, 2, "x'") == 0) {
                return false;  // a blob: none at the start
            } else {
                size_t end = j;
                bool real = false;
                while (end < expanded.size()
                       && (std::isdigit(static_cast<unsigned char>(expanded[end])) || std::strchr("+-.eE", expanded[end]))) {
                    real = real || std::strchr(".eE", expanded[end]);
                    ++end;
                }
                if (end == j)
                    return false;
                const std::string number = expanded.substr(j, end - j);
                if (real) {
                    v.type = SQLITE_FLOAT;
                    v.real = std::strtod(number.c_str(), nullptr);
                } else {
                    v.type = SQLITE_INTEGER;
                    v.whole = std::strtoll(number.c_str(), nullptr, 10);
                }
                j = end;
            }
            values.push_back(std::move(v));
        } else {
            if (j >= expanded.size() || expanded[j] != c)
                return false;
            ++i;
            ++j;
        }
    }
    return j == expanded.size();
}

// The statements one start runs on its database, with their values, in order,
// from the database opened to the main window painted: one start's, untimed,
// for the reference to run bare.
std::vector<StartStatement> StatementsOfStart(StartSite& site)
{
    struct Capture {
        std::vector<StartStatement> sql;
        sqlite3* db = nullptr;
    } capture;
    const auto trace = [](unsigned, void* ctx, void* p, void*) -> int {
        auto* c = static_cast<Capture*>(ctx);
        auto* st = static_cast<sqlite3_stmt*>(p);
        char* sql = sqlite3_expanded_sql(st);
        if (sql && std::strncmp(sql, "--", 2) != 0) {  // not a trigger's own statement
            StartStatement one;
            one.sql = sqlite3_sql(st);
            bool read = ValuesOfExpanded(one.sql, sql, one.values);
            int unnamed = 0;
            for (const StartStatement::Value& v : one.values)
                if (v.mark.empty())
                    ++unnamed;
                else
                    read = read && sqlite3_bind_parameter_index(st, v.mark.c_str()) > 0;
            if (!read || (unnamed > 0 && unnamed != int(one.values.size()))
                || (unnamed > 0 && unnamed != sqlite3_bind_parameter_count(st))) {
                one.sql = sql;
                one.values.clear();
            }
            c->sql.push_back(std::move(one));
        }
        sqlite3_free(sql);
        return 0;
    };
    TimeStartup(site, [&](basMain::StartupStep step) {
        if (step == basMain::StartupStep::OpenDefinitions && !capture.db) {
            capture.db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
            sqlite3_trace_v2(capture.db, SQLITE_TRACE_STMT, trace, &capture);
        } else if (int(step) == -1 && capture.db) {
            sqlite3_trace_v2(capture.db, 0, nullptr, nullptr);
            capture.db = nullptr;
        }
    });
    if (capture.sql.empty())
        throw std::runtime_error("the start ran nothing on its database");
    return capture.sql;
}

// The pets' birthdays of this year and the next, worked out in C++ from the
// pets read bare, and written into PetBDaysTemp: the start's birthday table
// without the program's SQL functions.
void BarePetBirthdays(sqlite3* db, const QDate& today)
{
    sqlite3_stmt* pets = nullptr;
    sqlite3_stmt* put = nullptr;
    bench::Check(db, sqlite3_prepare_v2(db, "SELECT petId, petCustId, petName, petDOB FROM Pet WHERE petDOB IS NOT NULL "
                                            "AND petDOBApprox = 0 AND petDeceased = 0", -1, &pets, nullptr), "pets");
    bench::Check(db, sqlite3_prepare_v2(db, "INSERT INTO PetBDaysTemp (petId, petCustId, petName, petDOB, BDay, BMonth, "
                                            "BMonthLong, BYear, PetAgeAtBD, BDThisYear, BDNextYear) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &put, nullptr), "birthdays");
    const QLocale locale;
    const auto inYear = [](const QDate& born, int year) {
        return QDate(year, born.month(), std::min(born.day(), QDate(year, born.month(), 1).daysInMonth()));
    };
    while (sqlite3_step(pets) == SQLITE_ROW) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(pets, 3));
        if (!t || std::strlen(t) < 10)
            continue;
        const QDate born(std::atoi(t), std::atoi(t + 5), std::atoi(t + 8));
        if (!born.isValid())
            continue;
        const int months = (today.year() - born.year()) * 12 + today.month() - born.month();
        const double age = std::nearbyint(months / 12.0);  // half to even, as the default rounding mode does
        for (int c = 1; c <= 4; ++c)
            sqlite3_bind_value(put, c, sqlite3_column_value(pets, c - 1));
        sqlite3_bind_int(put, 5, born.day());
        const std::string shortName = locale.monthName(born.month(), QLocale::ShortFormat).toStdString();
        const std::string longName = locale.monthName(born.month(), QLocale::LongFormat).toStdString();
        sqlite3_bind_text(put, 6, shortName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 7, longName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(put, 8, born.year());
        sqlite3_bind_int(put, 9, int(age));
        sqlite3_bind_text(put, 10, dayText(inYear(born, today.year())).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 11, dayText(inYear(born, today.year() + 1)).c_str(), -1, SQLITE_TRANSIENT);
        bench::Check(db, sqlite3_step(put), "birthday");
        sqlite3_reset(put);
    }
    sqlite3_finalize(pets);
    sqlite3_finalize(put);
}

// A plain main window as the program's looks: a menu bar of its menus, a tool
// bar, a document area and a status bar, shown and painted.
class PlainMainWindow : public QMainWindow {
public:
    PlainMainWindow()
    {
        const char* const menus[] = {"File", "Edit", "View", "Tools", "Window", "Help"};
        for (const char* m : menus) {
            QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m));
            for (int i = 0; i < 12; ++i)
                menu->addAction(QStringLiteral("%1 %2").arg(QLatin1String(m)).arg(i + 1));
        }
        QToolBar* tools = addToolBar(QStringLiteral("Tools"));
        for (int i = 0; i < 16; ++i)
            tools->addAction(style()->standardIcon(QStyle::StandardPixmap(QStyle::SP_FileIcon + i % 20)),
                             QStringLiteral("Tool %1").arg(i + 1));
        setCentralWidget(new QMdiArea);
        statusBar()->showMessage(QStringLiteral("Ready"));
        resize(1024, 768);
    }
};

// Runs each statement to its end, reading every column of every row; each
// text prepared once and run again with its next values bound, as the
// program's named commands are.
void RunStatements(sqlite3* db, const std::vector<StartStatement>& statements)
{
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
    for (const StartStatement& one : statements) {
        const std::string& sql = one.sql;
        if (sql.rfind("INSERT INTO PetBDaysTemp", 0) == 0) {
            BarePetBirthdays(db, QDate::currentDate());
            continue;
        }
        sqlite3_stmt*& st = prepared[sql];
        if (!st)
            bench::Check(db, sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr), sql.c_str());
        for (size_t i = 0; i < one.values.size(); ++i) {
            const StartStatement::Value& v = one.values[i];
            const int at = v.mark.empty() ? int(i) + 1 : sqlite3_bind_parameter_index(st, v.mark.c_str());
            if (v.type == SQLITE_INTEGER)
                sqlite3_bind_int64(st, at, v.whole);
            else if (v.type == SQLITE_FLOAT)
                sqlite3_bind_double(st, at, v.real);
            else if (v.type == SQLITE_TEXT)
                sqlite3_bind_text(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(st, at);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    (void)sqlite3_column_text(st, c);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            for (auto& [text, statement] : prepared)
                sqlite3_finalize(statement);
            throw std::runtime_error("bare: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
        }
    }
    for (auto& [text, statement] : prepared)
        sqlite3_finalize(statement);
}

// Opening a list screen of many rows, timed from the menu's LoadForm to the
// filled list shown, beside the bare read of the same rows sorted in C++.
struct ListScreen {
    const char* name;
    int formId;
    const char* table;
    const char* read;  // its rows, unordered
};

// The list screens' reference sort, the one place it lives: each text's sort
// key made once (its case folding), then the entries ordered by key and id.
struct BareListEntry {
    QString text;
    sqlite3_int64 id;
};

// Sorted by the desk's sort keys, made once per entry, then by key.
void SortBareList(std::vector<BareListEntry>& entries)
{
    const QCollator& collator = zx::DeskCollator();
    std::vector<std::pair<QCollatorSortKey, size_t>> keyed;
    keyed.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keyed.emplace_back(collator.sortKey(entries[i].text), i);
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : entries[a.second].id < entries[b.second].id;
    });
    std::vector<BareListEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(entries[k.second]));
    entries.swap(sorted);
}

// Alerts of every type in the database's own type and method pairs, most of
// them awaiting action, the rest completed, over the last year.
void AddAlerts(const QString& database, int rows)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open(database.toUtf8().constData(), &db), "open");
    std::vector<std::pair<int, int>> kinds;
    {
        sqlite3_stmt* s = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT attId, attMethodId FROM AlertTypes", -1, &s, nullptr), "types");
        while (sqlite3_step(s) == SQLITE_ROW)
            kinds.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int(s, 1));
        sqlite3_finalize(s);
    }
    if (kinds.empty())
        throw std::runtime_error("the database has no alert types");
    execSql(db, "BEGIN");
    std::mt19937 rng(53);
    Insert alert(db, "INSERT INTO Alert (altTypeSid, altMethodSid, altDateRaised, altNbrItems, altStartDate, "
                     "altEndDate, altStatusSid) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        const auto& [type, method] = kinds[rng() % kinds.size()];
        const QDate raised = Today.addDays(-int(rng() % 365));
        // Awaiting or completed: the start-up removes old cancelled alerts.
        const int status = rng() % 10 < 6 ? 1 : 2;
        alert.whole(1, type).whole(2, method).text(3, dayText(raised)).whole(4, 1 + int(rng() % 40));
        alert.text(5, dayText(raised)).text(6, dayText(raised.addDays(int(rng() % 3) * 7))).whole(7, status).run();
    }
    execSql(db, "COMMIT");
    sqlite3_close(db);
}

// The alerts list's reference: its rows read bare, the dates as stored, then
// formatted as the list shows them (the raised date as a short date, the window
// "start - end" in general dates, the end alone when both read the same) by a
// plain loop over QLocale with the locale's patterns read once.
class BareAlerts {
public:
    explicit BareAlerts(sqlite3* db)
    {
        bench::Check(db, sqlite3_prepare_v2(db,
            "SELECT Alert.altId, altDateRaised, Alert.altTypeSid, altMethodSid, AlertTypes.attDescr, '' AS ContactPic, "
            "Alert.altNbrItems, Alert.altStartDate, Alert.altEndDate, altStatusSid, svlValue AS StatusName, "
            "attDefaultAction FROM Alert, AlertTypes, SystemValues "
            "WHERE Alert.altTypeSid = AlertTypes.attId AND altMethodSid = attMethodId AND altStatusSid = svlId "
            "AND svlTypeId = 9 AND altTypeSid BETWEEN 0 AND 99 AND altStatusSid BETWEEN 0 AND 9 "
            "AND altMethodSid BETWEEN 0 AND 9 ORDER BY svlValue COLLATE DESK, attDescr COLLATE DESK, altStartDate DESC",
            -1, &m_stmt, nullptr), "alerts");
        m_shortDate = m_locale.dateFormat(QLocale::ShortFormat);
        if (!m_shortDate.contains(QLatin1String("yyyy")))
            m_shortDate.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        m_longTime = m_locale.timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*t+"))).trimmed();
    }
    ~BareAlerts() { sqlite3_finalize(m_stmt); }

    // Every row read and its three dates formatted; the rows.
    long read()
    {
        m_rows.clear();
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            const QString start = general(m_stmt, 7), end = general(m_stmt, 8);
            m_rows.push_back({sqlite3_column_int64(m_stmt, 0), date(m_stmt, 1),
                              start != end ? start + QStringLiteral(" - ") + end : end, text(m_stmt, 4),
                              text(m_stmt, 10), {}});
            Shown& row = m_rows.back();
            for (int c : {2, 3, 6, 9, 11})
                row.numbers.push_back(sqlite3_column_int64(m_stmt, c));
        }
        sqlite3_reset(m_stmt);
        return long(m_rows.size());
    }

private:
    static QString text(sqlite3_stmt* s, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    }
    static QDateTime stored(sqlite3_stmt* s, int column)
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        if (!t || std::strlen(t) < 19)
            return QDateTime();
        return QDateTime(QDate(std::atoi(t), std::atoi(t + 5), std::atoi(t + 8)),
                         QTime(std::atoi(t + 11), std::atoi(t + 14), std::atoi(t + 17)), Qt::UTC);
    }
    QString date(sqlite3_stmt* s, int column) const
    {
        return m_locale.toString(stored(s, column).date(), m_shortDate);
    }
    QString general(sqlite3_stmt* s, int column) const
    {
        const QDateTime dt = stored(s, column);
        const QString d = m_locale.toString(dt.date(), m_shortDate);
        return dt.time() == QTime(0, 0) ? d : d + QLatin1Char(' ') + m_locale.toString(dt.time(), m_longTime);
    }

    struct Shown {
        sqlite3_int64 id;
        QString raised, range, type, status;
        std::vector<sqlite3_int64> numbers;
    };
    sqlite3_stmt* m_stmt = nullptr;
    QLocale m_locale;
    QString m_shortDate, m_longTime;
    std::vector<Shown> m_rows;
};

// Every timing's name, as --only picks them.
const char* const Timings[] = {
    "start-up to the main window",
    "opening Services (50,000 rows)",
    "opening Products (50,000 rows)",
    "opening Alerts (10,000 alerts)",
    "reloading Alerts (10,000 alerts)",
    "opening Customers from the menu",
    "overlap check of one appointment",
    "appointments of one day",
    "appointments of one week",
    "creating a year of a weekly series",
    "accounting export of every invoice",
    "automatic backup",
    "compaction",
};

// A connection as the program opens its own (Qt's SQLite driver: no mutex,
// the data layer's page cache), with the program's SQL functions registered;
// the sqlite3 handle under it.
struct ProgramModeConnection {
    QString name;
    sqlite3* handle = nullptr;
    ProgramModeConnection(const QString& connection, const QString& path, bool readOnly) : name(connection)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw std::runtime_error("cannot open " + path.toStdString());
        zx::RegisterJetFunctions(db);
        handle = zx::SqliteHandle(db);
        // The page cache and key checks the data layer gives its connection.
        execSql(handle, "PRAGMA cache_size = -65536");
        execSql(handle, "PRAGMA foreign_keys = ON");
    }
    ~ProgramModeConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

void AddListRows(const QString& database, int rows)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open(database.toUtf8().constData(), &db), "open");
    execSql(db, "BEGIN");
    std::mt19937 rng(99);
    static const char* const words[] = {"Bath", "clip", "Nails", "ears", "Teeth", "brush", "De-shed", "flea",
                                        "Style", "trim", "Paw", "coat"};
    Insert service(db, "INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate) VALUES (?, 1, ?)");
    Insert product(db, "INSERT INTO Product (prdDescr, prdRetail, prdCost, prdOnHand) VALUES (?, ?, 1, 5)");
    for (int i = 0; i < rows; ++i) {
        const std::string text = std::string(words[rng() % 12]) + " " + words[rng() % 12] + " " + std::to_string(rng() % 100000);
        service.text(1, text).real(2, 5 + int(rng() % 90)).run();
        product.text(1, text).real(2, 2 + int(rng() % 90)).run();
    }
    execSql(db, "COMMIT");
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    // The program's settings go to a folder of the run's own.
    qputenv("QUORVEL_CONFIG_DIR", QDir(tmp.path()).filePath(QStringLiteral("config")).toUtf8());
    // And its single-instance lock: a Quorvel running on the desktop meanwhile
    // would otherwise turn every start away.
    const QString runtime = QDir(tmp.path()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QApplication qapp(argc, argv);
    RegisterScreens();
    bench::Args args;
    args.reps = 101;
    args.stepFlag = "--only";
    int heavyReps = 5;
    args.option("--heavy-reps", &heavyReps);
    if (!args.read(qapp.arguments(), "ApptBench [--db FILE] [--reps N] [--heavy-reps N] [--only TEXT]"))
        return 2;
    const int reps = args.reps;
    const QString& only = args.only;
    if (!only.isEmpty()
        && std::none_of(std::begin(Timings), std::end(Timings),
                        [&](const char* name) { return QString::fromUtf8(name).contains(only, Qt::CaseInsensitive); })) {
        std::fprintf(stderr, "ApptBench: no timing's name holds \"%s\"; the timings are:\n", qPrintable(only));
        for (const char* name : Timings)
            std::fprintf(stderr, "  %s\n", name);
        return 2;
    }

    try {
        const QString blank = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("blank.db"));
        const QString dbPath = bench::GeneratedDatabase(args.dbPath, tmp.path(), [&](const QString& path) {
            CopyFile(blank, path);
            const double ms = TimeMs([&] { Generate(path); });
            std::printf("Generated %d customers, %d pets, %d appointments with their service lines, %d invoices, "
                        "%d vaccinations and %d contacts in %.1f s\n",
                        Customers, Pets, Appointments, Invoices, Vaccinations, Contacts, ms / 1000.0);
        });
        std::vector<Row> results;
        const auto wanted = [&](const char* name) {
            return only.isEmpty() || QString::fromUtf8(name).contains(only, Qt::CaseInsensitive);
        };
        double snapshotTotal = 0, snapshotHold = 0, snapshotHoldMax = 0;
        int snapshotSteps = 0;

        // Start-up to the main window on the large database, a copy of its own in
        // a folder of its own, against its work done bare (see below).
        zx::ThrowOnEndProgram();
        if (wanted("start-up to the main window")) {
            auto prompter = std::make_shared<zx::ScriptedPrompter>();
            zx::SetPrompter(prompter);
            StartSite large{tmp.path(), QStringLiteral("large"), dbPath, blank};
            sqlite3* probe = nullptr;
            bench::Check(probe, sqlite3_open_v2(dbPath.toUtf8().constData(), &probe, SQLITE_OPEN_READONLY, nullptr), "open");
            auto countIn = [](sqlite3* d, const std::string& sql) {
                sqlite3_stmt* st = nullptr;
                bench::Check(d, sqlite3_prepare_v2(d, sql.c_str(), -1, &st, nullptr), sql.c_str());
                sqlite3_step(st);
                const long n = long(sqlite3_column_int64(st, 0));
                sqlite3_finalize(st);
                return n;
            };
            const std::string pastBooked = "SELECT count(*) FROM Appointment WHERE aptStatusSid = 1 AND aptDate < '"
                                           + dayText(Today) + "'";
            const long noShows = countIn(probe, pastBooked);
            const long before = countIn(probe, "SELECT count(*) FROM Appointment");
            sqlite3_close(probe);
            // The no-show question is answered Yes, as a shop would.
            prompter->defaultAnswer = zx::mb::Yes;
            const auto checkLargeStart = [&] {
                sqlite3* d = nullptr;
                bench::Check(d, sqlite3_open_v2(large.file().toUtf8().constData(), &d, SQLITE_OPEN_READONLY, nullptr), "open");
                const long left = countIn(d, pastBooked);
                const long made = countIn(d, "SELECT count(*) FROM Appointment") - before;
                sqlite3_close(d);
                if (noShows > 0 && left != 0) {
                    std::string asked;
                    for (const auto& a : prompter->asked)
                        asked += " [" + a.text.toStdString() + "]";
                    throw std::runtime_error("the start-up left " + std::to_string(left) + " of " + std::to_string(noShows)
                                             + " past bookings open; it asked" + asked);
                }
                return made;
            };
            // The reference does the large start's work bare, with nothing of the
            // program's start-up code: on a fresh copy of the large database
            // (copied untimed), opened by the sqlite3 C API, every statement one
            // large start runs on its database (the reads, the no-shows, the
            // due series' appointments, the alerts check) run as it ran, but
            // the pets' birthdays worked out in C++ (BarePetBirthdays) in place
            // of the program's SQL functions; then a plain main window
            // (PlainMainWindow) shown and painted.
            const std::vector<StartStatement> startSql = StatementsOfStart(large);
            const QString bareCopy = QDir(tmp.path()).filePath(QStringLiteral("bare-start.db"));
            long bareCreated = 0;
            const long bareBefore = before;
            const auto bareStart = [&] {
                CopyFile(dbPath, bareCopy);
                sqlite3* d = nullptr;
                std::unique_ptr<PlainMainWindow> window;
                const double ms = TimeMs([&] {
                    bench::Check(d, sqlite3_open_v2(bareCopy.toUtf8().constData(), &d,
                                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), "open");
                    execSql(d, "PRAGMA cache_size = -65536");
                    execSql(d, "PRAGMA foreign_keys = ON");
                    // The statements name today() and now(): plain local-time texts here.
                    const auto stamp = [](sqlite3_context* c, const QString& text) {
                        const QByteArray t = text.toUtf8();
                        sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    };
                    sqlite3_create_function(d, "today", 0, SQLITE_UTF8, (void*)+stamp,
                        [](sqlite3_context* c, int, sqlite3_value**) {
                            reinterpret_cast<void (*)(sqlite3_context*, const QString&)>(sqlite3_user_data(c))(
                                c, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
                        }, nullptr, nullptr);
                    sqlite3_create_function(d, "now", 0, SQLITE_UTF8, (void*)+stamp,
                        [](sqlite3_context* c, int, sqlite3_value**) {
                            reinterpret_cast<void (*)(sqlite3_context*, const QString&)>(sqlite3_user_data(c))(
                                c, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                        }, nullptr, nullptr);
                    RunStatements(d, startSql);
                    window = std::make_unique<PlainMainWindow>();
                    window->show();
                    bench::PaintCounter painter;
                    painter.painted(window.get());
                });
                window.reset();
                bareCreated = countIn(d, "SELECT count(*) FROM Appointment") - bareBefore;
                sqlite3_close(d);
                QFile::remove(bareCopy);
                return ms;
            };
            long created = 0;
            TimeStartup(large);  // the first start of the process loads what every start needs
            bareStart();
            std::vector<double> a, b;
            for (int i = 0; i < heavyReps; ++i) {
                if (i % 2) {
                    a.push_back(TimeStartup(large));
                    created = checkLargeStart();
                    b.push_back(bareStart());
                } else {
                    b.push_back(bareStart());
                    a.push_back(TimeStartup(large));
                    created = checkLargeStart();
                }
            }
            if (created != bareCreated)
                throw std::runtime_error("the start-up created " + std::to_string(created) + " appointments, its bare "
                                         "reference " + std::to_string(bareCreated));
            for (const auto& asked : prompter->asked)
                if (!asked.text.contains(QStringLiteral("No Show")))
                    throw std::runtime_error("the start-up asked: " + asked.text.toStdString());
            zx::SetPrompter(nullptr);
            std::printf("Each start-up on the large database set %ld past bookings as no-shows, created %ld "
                        "appointments of due series and ran %zu statements on its database.\n",
                        noShows, created, startSql.size());
            results.push_back({"start-up to the main window", Median(a), Median(b), 0, 1.3});
        }

        // The list screens with 50,000 services and 50,000 products, on a copy of
        // their own, the program started once; each opening beside the bare
        // read of the list's rows on a connection of its own, sorted in C++ by
        // their text without case as the program sorts them.
        if (wanted("opening Services") || wanted("opening Products")) {
            constexpr int ListRows = 50'000;
            const QString lists = StartupFolder(tmp.path(), QStringLiteral("lists"), dbPath, blank);
            const QString listsDb = lists + QStringLiteral("Quorvel.db");
            AddListRows(listsDb, ListRows);
            auto prompter = std::make_shared<zx::ScriptedPrompter>();
            prompter->defaultAnswer = zx::mb::Yes;
            zx::SetPrompter(prompter);
            basMain::ResetSession();
            frmMain* main = nullptr;
            try {
                main = basMain::Main({QCoreApplication::applicationDirPath()});
            } catch (const zx::ProgramExited&) {
                std::string asked;
                for (const auto& a : prompter->asked)
                    asked += " [" + a.text.toStdString() + "]";
                throw std::runtime_error("the program ended at its start; it asked" + asked);
            }
            sqlite3* listDb = nullptr;
            // The reference reads through a connection of the program's own mode (no mutex).
            bench::Check(listDb, sqlite3_open_v2(listsDb.toUtf8().constData(), &listDb,
                                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
                         "open");
            execSql(listDb, "PRAGMA cache_size = -65536");
            Bare reader(listDb);
            // The program reads these lists unordered and sorts them in C++ by
            // their text's sort key in the desk's language: so does the reference
            // (SortBareList).
            const ListScreen screens[] = {
                {"opening Services (50,000 rows)", 10, "Service", "SELECT srvId, srvDescr FROM Service"},
                {"opening Products (50,000 rows)", 5, "Product", "SELECT prdId, prdDescr FROM Product"},
            };
            for (const ListScreen& screen : screens) {
                if (!wanted(screen.name))
                    continue;
                sqlite3_stmt* ordered = nullptr;
                bench::Check(listDb, sqlite3_prepare_v2(listDb, screen.read, -1, &ordered, nullptr), screen.read);
                long shown = 0, read = 0;
                const auto ours = [&] {
                    if (!basMain::LoadForm(screen.formId, 1))  // VIEW, as the launcher opens it
                        throw std::runtime_error(std::string("cannot open ") + screen.name);
                    QApplication::processEvents();  // the list painted
                };
                const auto close = [&] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        for (RecordList* l : w->findChildren<RecordList*>(QStringLiteral("lstData")))
                            shown = std::max<long>(shown, l->count());
                    if (!basMain::CloseAllScreens())
                        throw std::runtime_error("a screen stayed open");
                    QApplication::processEvents();
                };
                std::vector<BareListEntry> entries;
                const auto theirs = [&] {
                    entries.clear();
                    read = reader.readAll(ordered, [&](sqlite3_stmt* row) {
                        entries.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                                                             sqlite3_column_bytes(row, 1)),
                                           sqlite3_column_int64(row, 0)});
                    });
                    SortBareList(entries);
                };
                ours();  // the first opening loads what every opening needs
                close();
                std::vector<double> a, b;
                Alternate(heavyReps * 2 + 1, ours, theirs, a, b, close);
                sqlite3_finalize(ordered);
                if (shown < ListRows || read < ListRows)
                    throw std::runtime_error(std::string(screen.name) + ": the list shows " + std::to_string(shown)
                                             + " of " + std::to_string(read) + " rows"
                                             + (prompter->asked.isEmpty() ? std::string()
                                                                          : "; asked: " + prompter->asked.last().text.toStdString()));
                results.push_back({screen.name, Median(a), Median(b), shown, 1.5});
            }
            sqlite3_close(listDb);
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }

        // The alerts screen with 10,000 alerts, on a copy of its own, the program
        // started once: opening it from the menu, and its reload after a change
        // of the view filter, each until painted, beside the list's rows read
        // bare (its dates as stored) on a connection of the program's mode and
        // their dates formatted by a plain C++ loop (BareAlerts).
        if (wanted("opening Alerts") || wanted("reloading Alerts")) {
            constexpr int AlertRows = 10'000;
            const QString folder = StartupFolder(tmp.path(), QStringLiteral("alerts"), dbPath, blank);
            const QString alertsDb = folder + QStringLiteral("Quorvel.db");
            AddAlerts(alertsDb, AlertRows);
            frmMain* main = StartForScreens();
            ProgramModeConnection reader(QStringLiteral("bare-alerts"), alertsDb, true);
            long read = 0, shown = 0;
            {
                BareAlerts bare(reader.handle);
                const auto theirs = [&] { read = bare.read(); };
                const auto screen = [&]() -> frmAlerts* {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* a = w->findChild<frmAlerts*>())
                            return a;
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* a = qobject_cast<frmAlerts*>(w))
                            return a;
                    return nullptr;
                };
                // Until painted: the screen's grid counts its paints.
                bench::PaintCounter counter;
                const auto painted = [&](frmAlerts* a) {
                    counter.painted(a->grdAlert);
                    shown = a->grdAlert->Rows() - 1;
                };
                const auto open = [&] {
                    if (!basMain::LoadForm(frmAlerts::FormId, 0))
                        throw std::runtime_error("cannot open the alerts screen");
                    frmAlerts* a = screen();
                    if (!a)
                        throw std::runtime_error("the alerts screen is not shown");
                    painted(a);
                };
                const auto close = [&] {
                    if (!basMain::CloseAllScreens())
                        throw std::runtime_error("a screen stayed open");
                    QApplication::processEvents();
                };
                if (wanted("opening Alerts")) {
                    open();  // the first opening loads what every opening needs
                    close();
                    theirs();
                    std::vector<double> a, b;
                    Alternate(heavyReps * 2 + 1, open, theirs, a, b, close);
                    if (shown < AlertRows || read < AlertRows)
                        throw std::runtime_error("the alerts screen shows " + std::to_string(shown) + " of "
                                                 + std::to_string(read) + " alerts");
                    results.push_back({"opening Alerts (10,000 alerts)", Median(a), Median(b), shown, 1.5});
                }
                if (wanted("reloading Alerts")) {
                    open();
                    frmAlerts* s = screen();
                    // The type filter put back to "(All)", as the user picks it.
                    const auto reload = [&] {
                        s->cboViewType->setCurrentIndex(0);
                        emit s->cboViewType->activated(0);
                        painted(s);
                    };
                    reload();
                    theirs();
                    std::vector<double> a, b;
                    Alternate(heavyReps * 2 + 1, reload, theirs, a, b);
                    if (shown < AlertRows || read < AlertRows)
                        throw std::runtime_error("the reloaded alerts screen shows " + std::to_string(shown) + " of "
                                                 + std::to_string(read) + " alerts");
                    results.push_back({"reloading Alerts (10,000 alerts)", Median(a), Median(b), shown, 2.0});
                    close();
                }
                if (counter.paints == 0)
                    throw std::runtime_error("the alerts screen's list was never painted");
            }
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }

        // The customers screen opened as a user opens it: the View menu's item
        // triggered in the started program's main window, the screen in its
        // document area, until its list is painted; beside its search SQL (every
        // active customer, in the desk's order, as the screen runs it) read bare
        // on a connection of the program's mode.
        if (wanted("opening Customers from the menu")) {
            const QString folder = StartupFolder(tmp.path(), QStringLiteral("customers"), dbPath, blank);
            frmMain* main = StartForScreens();
            QAction* item = main->findChild<QAction*>(QStringLiteral("mnuViewCustomers"));
            if (!item)
                throw std::runtime_error("the main window has no customers item");
            ProgramModeConnection reader(QStringLiteral("bare-customers"), folder + QStringLiteral("Quorvel.db"), true);
            {
                Bare bare(reader.handle);
                sqlite3_stmt* search = nullptr;
                bench::Check(reader.handle,
                             sqlite3_prepare_v2(reader.handle,
                                                "SELECT DISTINCT cstId, cstFName, cstLName, cstHphone FROM Customer "
                                                "WHERE cstIsInactive = 0 "
                                                "ORDER BY cstLName COLLATE DESK ASC, cstFName COLLATE DESK ASC",
                                                -1, &search, nullptr),
                             "customers");
                long read = 0, shown = 0;
                bench::PaintCounter counter;
                const auto open = [&] {
                    item->trigger();
                    frmMasterChildren* screen = nullptr;
                    for (frmMasterChildren* f : main->findChildren<frmMasterChildren*>())
                        if (f->isVisible())
                            screen = f;
                    if (!screen)
                        throw std::runtime_error("the customers screen is not shown in the main window");
                    counter.painted(screen->grdData[0]);
                    shown = screen->grdData[0]->Rows() - 1;
                };
                const auto close = [&] {
                    if (!basMain::CloseAllScreens())
                        throw std::runtime_error("a screen stayed open");
                    QApplication::processEvents();
                };
                const auto theirs = [&] { read = bare.readAll(search); };
                open();  // the first opening loads what every opening needs
                close();
                theirs();
                std::vector<double> a, b;
                Alternate(heavyReps * 2 + 1, open, theirs, a, b, close);
                sqlite3_finalize(search);
                if (shown != read || counter.paints == 0)
                    throw std::runtime_error("the customers screen shows " + std::to_string(shown) + " of "
                                             + std::to_string(read) + " customers");
                results.push_back({"opening Customers from the menu", Median(a), Median(b), shown, 1.5});
            }
            EndProgram(main);
            zx::SetPrompter(nullptr);
        }

        // The timings that write (the series, the export) write into a copy, so
        // that the database given keeps its due series and past bookings for
        // the next run's start-up.
        const QString workPath = QDir(tmp.path()).filePath(QStringLiteral("work.db"));
        CopyFile(dbPath, workPath);
        AppDbSql app;
        app.DSNName(workPath);
        sqlite3* db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        Bare bare(db);
        auto count = [&](const char* sql) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            sqlite3_step(s);
            const auto n = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
            return n;
        };
        std::printf("Database: %lld customers, %lld pets, %lld appointments, %lld service lines, %lld invoices\n\n",
                    (long long)count("SELECT COUNT(*) FROM Customer"), (long long)count("SELECT COUNT(*) FROM Pet"),
                    (long long)count("SELECT COUNT(*) FROM Appointment"),
                    (long long)count("SELECT COUNT(*) FROM AppointmentServices"),
                    (long long)count("SELECT COUNT(*) FROM Invoice"));

        // The same days and groomers for both sides, in the same order: groomers
        // that have bookings, on days that have some.
        std::vector<qint64> booked;
        {
            sqlite3_stmt* s = nullptr;
            bench::Check(db, sqlite3_prepare_v2(db, "SELECT DISTINCT aptGroomerId FROM Appointment WHERE aptGroomerId IS NOT NULL "
                                             "ORDER BY 1", -1, &s, nullptr), "groomers");
            while (sqlite3_step(s) == SQLITE_ROW)
                booked.push_back(sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
        }
        if (booked.empty())
            throw std::runtime_error("no groomer has bookings");
        std::mt19937 rng(7);
        std::vector<QDate> days;
        std::vector<qint64> groomers;
        for (int i = 0; i < reps; ++i) {
            QDate d = Today.addDays(-int(rng() % 700));
            if (d.dayOfWeek() == 7)
                d = d.addDays(1);
            days.push_back(d);
            groomers.push_back(booked[rng() % booked.size()]);
        }

        auto measure = [&](const char* name, const std::function<long(int)>& viaApp,
                           const std::function<long(int)>& viaBare, double limit = 2.0) {
            if (!wanted(name))
                return;
            viaApp(0);  // prepares the statements on both sides
            viaBare(0);
            std::vector<double> a, b;
            long appRows = 0, bareRows = 0;
            for (int i = 0; i < reps; ++i) {
                // Both sides read the same pages from the same warm cache, in
                // turns, so neither pays for the other's first read.
                viaBare(i);
                if (i % 2) {
                    a.push_back(TimeMs([&] { appRows += viaApp(i); }));
                    b.push_back(TimeMs([&] { bareRows += viaBare(i); }));
                } else {
                    b.push_back(TimeMs([&] { bareRows += viaBare(i); }));
                    a.push_back(TimeMs([&] { appRows += viaApp(i); }));
                }
            }
            if (appRows != bareRows)
                throw std::runtime_error(std::string(name) + ": the two sides read different rows");
            results.push_back({name, Median(a), Median(b), appRows / reps, limit});
        };

        // The overlap check's reference: the groomer's two days read bare from
        // the view (by the (date, groomer) indexes), the clashes with 10:00 to
        // 11:00 counted here, on full date-times as the check compares them.
        sqlite3_stmt* twoDays = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, "SELECT aptType, aptId, aptDate, aptStartTime, aptEndTime FROM vwApptTimes "
                                                "WHERE aptEmployeeId = ? AND aptDate IN (?, ?)", -1, &twoDays, nullptr),
                     "two days");
        auto minutesOf = [](const unsigned char* hhmm) {
            return hhmm ? (hhmm[0] - '0') * 600 + (hhmm[1] - '0') * 60 + (hhmm[3] - '0') * 10 + (hhmm[4] - '0') : 0;
        };
        auto bareClashes = [&](int i) {
            const QDate day = days[i];
            sqlite3_bind_int64(twoDays, 1, groomers[i]);
            const std::string today = dayText(day), before = dayText(day.addDays(-1));
            sqlite3_bind_text(twoDays, 2, today.c_str(), int(today.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(twoDays, 3, before.c_str(), int(before.size()), SQLITE_TRANSIENT);
            const qint64 base = day.toJulianDay() * 1440;
            const qint64 wantStart = base + 10 * 60, wantEnd = base + 11 * 60;
            long clashes = 0;
            bare.readAll(twoDays, [&](sqlite3_stmt* row) {
                const char* date = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                const qint64 jd = QDate(std::atoi(date), std::atoi(date + 5), std::atoi(date + 8)).toJulianDay();
                const int s = minutesOf(sqlite3_column_text(row, 3)), e = minutesOf(sqlite3_column_text(row, 4));
                const qint64 start = jd * 1440 + s, end = (e < s ? jd + 1 : jd) * 1440 + e;
                if ((start > wantStart && start < wantEnd) || (end > wantStart && end < wantEnd)
                    || (start <= wantStart && end >= wantEnd))
                    ++clashes;
            });
            return clashes;
        };

        measure(
            "overlap check of one appointment",
            [&](int i) {
                return long(app.CheckTimeNotOverlapping(days[i], groomers[i], QStringLiteral("10:00"),
                                                        QStringLiteral("11:00"), QStringLiteral("A"))
                                .recordCount());
            },
            bareClashes, 1.5);
        measure(
            "appointments of one day",
            [&](int i) { return long(app.SelectDaysAppts(days[i]).recordCount()); },
            [&](int i) { return bare.readAll(bare.bind(QStringLiteral("SelectDaysAppts"), {dayText(days[i])})); });
        measure(
            "appointments of one week",
            [&](int i) { return long(app.SelectWeeksAppts(days[i], days[i].addDays(6)).recordCount()); },
            [&](int i) {
                return bare.readAll(bare.bind(QStringLiteral("SelectWeeksAppts"),
                                              {dayText(days[i]), dayText(days[i].addDays(6))}));
            });

        // A year of a weekly series: a new series with its first appointment
        // (two service lines) is set up untimed before each run.
        const QDate start = Today.addDays(8 - Today.dayOfWeek());  // the coming Monday
        auto newSeries = [&] {
            execSql(db, ("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, rapIntervalPeriod, rapNextDue) "
                         "VALUES (-1, 1, 2, '" + dayText(start) + "')").c_str());
            const std::string rap = std::to_string(sqlite3_last_insert_rowid(db));
            execSql(db, ("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                         "aptStatusSid, aptRecurringAppt, aptServiceTotal, aptServiceTax, aptServiceTax2, aptSubTotal, "
                         "aptTax, aptTax2, aptTotalCost) VALUES (1, '" + dayText(start) + "', '1899-12-30 10:00:00', "
                         "'1899-12-30 01:00:00', 1, 1, " + rap + ", 118.8, 10, 8.8, 100, 10, 8.8, 118.8)").c_str());
            const std::string apt = std::to_string(sqlite3_last_insert_rowid(db));
            for (const char* l : {"1, 60, 6, 5.28, 71.28", "2, 40, 4, 3.52, 47.52"})
                execSql(db, ("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsSubTotal, apsTax, apsTax2, "
                             "apsTotal) VALUES (" + apt + ", " + l + ")").c_str());
            return rap;
        };
        const QDateTime horizon(start.addYears(1), QTime(0, 0));
        const int seriesReps = std::max(1, reps / 3);
        long copies = 0;
        if (wanted("creating a year of a weekly series")) {
            std::vector<double> a, b;
            for (int i = 0; i <= seriesReps; ++i) {
                double ta = 0, tb = 0;
                std::string rap;
                const auto ours = [&] {
                    newSeries();
                    ta = TimeMs([&] { app.CreateRecurringAppts(horizon); });
                };
                const auto theirs = [&] {
                    rap = newSeries();
                    tb = TimeMs([&] { BareCreateRecurring(bare, db, horizon); });
                    copies = count(("SELECT COUNT(*) FROM Appointment WHERE aptRecurringAppt = " + rap).c_str()) - 1;
                };
                if (i % 2) {
                    ours();
                    theirs();
                } else {
                    theirs();
                    ours();
                }
                if (i > 0) {  // the first run prepares the statements
                    a.push_back(ta);
                    b.push_back(tb);
                }
            }
            results.push_back({"creating a year of a weekly series", Median(a), Median(b), copies, 2.0});
        }

        // The accounting export of every invoice against its rows read bare and
        // its file written by plain code (bareexport); the two files must match.
        if (wanted("accounting export of every invoice")) {
            const QString file = QDir(tmp.path()).filePath(QStringLiteral("export.iif"));
            const std::string bareFile = QDir(tmp.path()).filePath(QStringLiteral("bare.iif")).toStdString();
            const auto ours = [&] {
                if (!app.DataExport(1, QStringLiteral("Q"), file, 0, 0, 0, 0, 2, 1, 210))
                    throw std::runtime_error("the export wrote nothing");
            };
            long bareWritten = 0;
            const auto theirs = [&] { bareWritten = bareexport::Export(db, bare, bareFile); };
            ours();
            theirs();
            {
                QFile a(file), b(QString::fromStdString(bareFile));
                if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
                    throw std::runtime_error("the export's file and its reference's differ");
            }
            std::vector<double> a, b;
            Alternate(heavyReps, ours, theirs, a, b);
            results.push_back({"accounting export of every invoice", Median(a), Median(b), bareWritten, 2.0});
        }

        // The automatic backup (snapshot, zip, read back) against the sqlite3
        // tool's .backup and zip -6 of the same file.
        if (wanted("automatic backup")) {
            const QString folder = QDir(tmp.path()).filePath(QStringLiteral("backup"));
            QDir().mkpath(folder);
            const QString copy = QDir(folder).filePath(QStringLiteral("bare.db"));
            const QString zip = QDir(folder).filePath(QStringLiteral("bare.zip"));
            const QDateTime moment(Today, QTime(12, 0));
            const auto ours = [&] {
                QFile::remove(AutoBackup::WriteArchive(dbPath, folder, moment));
            };
            const auto theirs = [&] {
                RunTool(QStringLiteral("sqlite3"), {dbPath, QStringLiteral(".backup '%1'").arg(copy)});
                RunTool(QStringLiteral("zip"), {QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), zip, copy});
                QFile::remove(copy);
                QFile::remove(zip);
            };
            std::vector<double> a, b;
            Alternate(heavyReps, ours, theirs, a, b);
            results.push_back({"automatic backup", Median(a), Median(b), 0, 1.3});

            // The copy in steps: the longest time it held the read lock at once,
            // which is the longest another desk's save waits for it.
            std::vector<double> total, hold;
            int steps = 0;
            for (int i = 0; i < heavyReps; ++i) {
                cmnDbExecute::SnapshotTimes t;
                cmnDbExecute::SnapshotDatabase(dbPath, copy, QStringLiteral("ApptBench"), &t);
                QFile::remove(copy);
                total.push_back(t.totalMs);
                hold.push_back(t.longestHoldMs);
                steps = t.steps;
            }
            snapshotTotal = Median(total);
            snapshotHold = Median(hold);
            snapshotHoldMax = *std::max_element(hold.begin(), hold.end());
            snapshotSteps = steps;
        }

        // Compaction against a plain VACUUM, each on a copy of its own.
        if (wanted("compaction")) {
            const QString folder = QDir(tmp.path()).filePath(QStringLiteral("compact"));
            QDir().mkpath(folder);
            const QString ourCopy = QDir(folder).filePath(QStringLiteral("Quorvel.db"));
            const QString bareCopy = QDir(folder).filePath(QStringLiteral("Vacuum.db"));
            CopyFile(dbPath, ourCopy);
            CopyFile(dbPath, bareCopy);
            const auto ours = [&] {
                Database().CompactDatabase(folder + QLatin1Char('/'), QStringLiteral("Quorvel.db"),
                                           QStringLiteral("Compact.db"), QString(), true);
            };
            const auto theirs = [&] {
                sqlite3* v = nullptr;
                bench::Check(v, sqlite3_open(bareCopy.toUtf8().constData(), &v), "open");
                execSql(v, "VACUUM");
                sqlite3_close(v);
            };
            // APPTBENCH_STEPS: the time to each step of ours, on stderr.
            auto last = Clock::now();
            zxdatabase::StepHook before;
            if (qEnvironmentVariableIsSet("APPTBENCH_STEPS"))
                before = zxdatabase::SetStepHook([&](const QString& step) {
                    if (step == QLatin1String("Compact:CopyStep"))
                        return;
                    const auto now = Clock::now();
                    std::fprintf(stderr, "  %s: %.1f ms\n", qPrintable(step),
                                 std::chrono::duration<double, std::milli>(now - last).count());
                    last = now;
                });
            const auto timedOurs = [&] {
                last = Clock::now();
                ours();
            };
            std::vector<double> a, b;
            Alternate(heavyReps, timedOurs, theirs, a, b);
            if (qEnvironmentVariableIsSet("APPTBENCH_STEPS"))
                zxdatabase::SetStepHook(before);
            results.push_back({"compaction", Median(a), Median(b), 0, 2.0});
        }

        std::printf("%-36s %7s %12s %15s %7s %7s\n", "median of each (ms)", "rows", "Quorvel", "bare", "ratio", "limit");
        bool ok = true;
        for (const Row& r : results) {
            const double ratio = r.bare > 0 ? r.app / r.bare : 0.0;
            const bool within = ratio <= r.limit;
            ok = ok && within;
            std::printf("%-36s %7ld %12.3f %15.3f %7.2f %7.1f%s\n", r.name, r.rows, r.app, r.bare, ratio, r.limit,
                        within ? "" : "  OVER");
        }
        // A save of another desk waits for the copy at most one step: a small part
        // of its busy timeout.
        const double holdLimit = cmnDbExecute::BusyTimeoutMs / 20.0;
        const bool holdWithin = snapshotHold <= holdLimit;
        ok = ok && holdWithin;
        if (snapshotSteps > 0)
            std::printf("\nbackup copy: %.1f ms in all (median), %d steps of %d pages; longest single lock hold %.2f ms "
                    "(median of the runs' longest; %.2f ms the longest of all), limit %.0f ms (1/20 of the busy "
                    "timeout)%s\n",
                    snapshotTotal, snapshotSteps, cmnDbExecute::SnapshotPagesPerStep, snapshotHold, snapshotHoldMax,
                    holdLimit, holdWithin ? "" : "  OVER");
        sqlite3_finalize(twoDays);
        std::printf("\nbare: the same SQL through the sqlite3 C API on the same connection; for the overlap check, the\n"
                    "groomer's two days read from the view by the indexes and the clashes counted; for a list screen,\n"
                    "its rows read on a connection of its own and sorted in C++ by the desk's sort keys; for the alerts screen, its rows read\n"
                    "with the dates as stored and formatted by a plain C++ loop; for the start-up, the\n"
                    "start-up, its statements run bare (the birthdays in C++) and a plain main window painted; for the export,\n"
                    "its rows read bare and its file written by plain code; for the backup, sqlite3 .backup and zip -6; for the compaction,\n"
                    "a plain VACUUM. %d runs of each read, %d series runs, %d of each start-up, export, backup and\n"
                    "compaction, the two sides in turns.\n",
                    reps, seriesReps, heavyReps);
        std::printf("%s\n", ok ? "Every figure within its limit." : "Some figures are over their limit.");
        return ok ? 0 : 1;
    } catch (const zx::ZXError& e) {
        std::fprintf(stderr, "ApptBench: %d %s (%s)\n", e.number(), qPrintable(e.description()), qPrintable(e.source()));
        return 1;
    } catch (const zx::ProgramExited& e) {
        std::fprintf(stderr, "ApptBench: the program ended (%d)\n", e.code);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ApptBench: %s\n", e.what());
        return 1;
    }
}
