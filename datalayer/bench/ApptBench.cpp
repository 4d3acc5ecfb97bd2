// Timings of the data layer on a large database, each beside its bare
// reference: the appointment book beside the same SQL run through the sqlite3
// C API on the same connection, the accounting export beside the same data read
// by plain SQL of its own and its file written by plain code, a year of a
// weekly series beside its statements run bare, the compaction beside a plain
// VACUUM. Only the ratios are judged. The timings of the whole program (its
// start, its screens, the automatic backup) are ProgramBench's, in
// app/shell/bench.
//
//   ApptBench [--db FILE] [--reps N] [--heavy-reps N] [--only TEXT]
//
// --only runs the timings whose names hold TEXT ("overlap", "export", ...); a
// TEXT that no timing's name holds is refused.
//
// A database of 50,000 customers, 80,000 pets and 500,000 appointments (with
// their service lines, 5,000 series, unavailable times and 20,000 invoices) is generated from
// blank.db in a temporary folder, or at FILE when --db names one that does not
// exist yet: every other benchmark runs on the database ApptBench makes. An
// existing FILE is used as it is (the timings that write, write into a copy).
#include "AppDbSql.h"
#include "BareCommands.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "DataEnv.h"
#include "Database.h"
#include "ZXDatabaseHooks.h"
#include "JetSqlFunctions.h"
#include "ZXError.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::Today;
using bench::execSql;
using bench::dayText;
using bench::timeText;
using bench::Insert;
using bench::Row;
using bench::Alternate;
using bench::CopyFile;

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
const QDate FirstDay = Today.addYears(-10);
const QDate LastDay = Today.addDays(28);

double round2(double v)
{
    return std::nearbyint(v * 100.0) / 100.0;
}

// Customers' names as a shop's files hold them: about 16,000 distinct last
// names among 50,000 customers and a thousand first names, a few common and
// most rare, from several languages (accents, "O'", "Mc", "van", "de la"),
// some typed in another case, a few customers without a first name (empty or
// missing), and pairs of customers of the same name. A stream of its own,
// seeded.
class ShopNames {
public:
    struct Name {
        std::string first, last;
        bool hasFirst = true;
    };

    ShopNames() : m_rng(20261216)
    {
        static const char* const roots[] = {
            "Abb", "Ahl", "Alm", "And", "Arn", "Asp", "Bach", "Bart", "Beck", "Berg", "Bj\u00f6rk", "Blom", "Brand",
            "Braun", "Brook", "Burk", "Carl", "Cast", "Ced", "Chris", "Clar", "Cors", "Dahl", "Dal", "Dav", "Dorn",
            "Eck", "Ed", "Ek", "Eng", "Erik", "Fal", "Fisch", "Fors", "Fried", "Gall", "Gar", "Gold", "Gr\u00f6n",
            "Gust", "Haas", "Hag", "Hall", "Hans", "Hart", "Hed", "Hell", "Herm", "Hof", "Holm", "Hub", "Isak",
            "Jak", "Jans", "Johan", "Jung", "Kall", "Karl", "Kell", "Klein", "Koch", "Krug", "Lagr", "Lang",
            "Lars", "Lind", "Ljung", "Lund", "Maj", "Malm", "Mart", "Mayr", "Mell", "Moll", "M\u00fcll", "Nils",
            "Nord", "Norr", "Ols", "Ort", "Palm", "Pers", "Peter", "Quist", "Rask", "Reh", "Richt", "Ros",
            "Rud", "Sand", "Sch\u00e4f", "Schm", "Schr\u00f6d", "Sj\u00f6", "Sk\u00f6ld", "Stal", "Stein", "Str\u00f6m",
            "Sund", "Sv\u00e4rd", "Thor", "Tr\u00e4", "Ulf", "Vall", "Vog", "Wag", "Wall", "Web", "Wern", "Wik",
            "Wolf", "Young", "Zell", "\u00c5berg", "\u00c5k", "\u00c4ng", "\u00d6hl", "\u00d6st", "Garc", "Mart\u00ed",
            "Rodr\u00edg", "Fern\u00e1nd", "L\u00f3p", "G\u00f3m", "P\u00e9r", "S\u00e1nch", "Ram\u00edr", "Cruz",
            "Nov\u00e1k", "Dvo\u0159\u00e1k", "Kov\u00e1\u010d", "\u0106os", "Nowak", "Wi\u015bniew", "Kowal",
            "Brien", "Neil", "Connor", "Donnell", "Kay", "Gregor", "Ng", "Tran", "Nguy", "Kh", "Zh", "Lee"};
        static const char* const endings[] = {
            "", "er", "son", "sson", "sen", "berg", "str\u00f6m", "gren", "qvist", "lund", "mann", "ner",
            "stedt", "hoff", "ez", "es", "ski", "ska", "i\u0107", "ov\u00e1", "ek", "ley", "ton", "well",
            "ard", "ing", "heim", "b\u00e4ck", "dahl", "fors", "man", "ius", "ien", "a", "o", "e"};
        static const char* const before[] = {"O'", "Mc", "Mac", "van ", "van der ", "de ", "de la ", "von ",
                                             "Di ", "Le "};
        while (m_last.size() < 20'000) {
            std::string name = pickOf(roots) + pickOf(endings);
            if (draw(12) == 0)
                name = pickOf(before) + name;
            if (draw(25) == 0)
                name += "-" + pickOf(roots) + pickOf(endings);
            if (name.size() > 50 || !m_seen.insert(name).second)
                continue;
            m_last.push_back(name);
            // The same name typed in another case, as happens in a shop's file.
            if (draw(40) == 0) {
                std::string other = name;
                if (draw(2))
                    for (char& c : other)
                        c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
                else if (other[0] >= 'A' && other[0] <= 'Z')
                    other[0] = char(other[0] + 32);
                if (m_seen.insert(other).second)
                    m_last.push_back(other);
            }
        }
        static const char* const given[] = {
            "Ann", "Anna", "Anders", "Agneta", "Alice", "Bo", "Birgit", "Britt", "Carl", "Cecilia", "Claes",
            "Dan", "Daniel", "Elin", "Emil", "Emma", "Erik", "Eva", "Felix", "Frida", "Gunnar", "Hanna",
            "Hans", "Helena", "Ida", "Ingrid", "Isak", "Jan", "Johan", "Jonas", "Josefin", "Karin", "Karl",
            "Kerstin", "Lars", "Lena", "Linn\u00e9a", "Magnus", "Maria", "Martin", "Mats", "Nils", "Olof",
            "Oskar", "Per", "Petra", "Rolf", "Sara", "Sofia", "Stefan", "Tove", "Ulla", "Viktor", "\u00c5sa",
            "\u00d6rjan", "Bj\u00f6rn", "G\u00f6ran", "J\u00fcrgen", "J\u00f6rg", "Ren\u00e9", "Ren\u00e9e",
            "Zo\u00eb", "Chlo\u00e9", "No\u00e9mie", "Jos\u00e9", "Mar\u00eda", "Luc\u00eda", "\u00c1lvaro",
            "In\u00e9s", "Andr\u00e9s", "Ram\u00f3n", "Se\u00e1n", "Siobh\u00e1n", "A\u00eddan", "Mary",
            "John", "James", "Robert", "Michael", "William", "David", "Richard", "Joseph", "Thomas", "Linda",
            "Susan", "Karen", "Lisa", "Nancy", "Betty", "Sandra", "Ashley", "Kim", "Lee", "Pat", "Sam",
            "Chris", "Alex", "Jo", "Mia", "Noah", "Liam", "Olivia", "Ava", "Ella", "Leo", "Lucas", "Hugo",
            "Ludwig", "Greta", "Hedwig", "Ute", "Uwe", "Dieter", "Heike", "Klaus", "Monika", "Sabine",
            "Wolfgang", "Zbigniew", "Ma\u0142gorzata", "\u0141ukasz", "Ji\u0159\u00ed", "Du\u0161an",
            "Nguyen", "Minh", "Wei", "Mei", "Yuki", "Hiro", "Aisha", "Omar", "Fatima", "Ali"};
        static const char* const endingsFirst[] = {"", "a", "e", "ie", "y", "o", "ina", "ette", "el", "us"};
        for (const char* g : given)
            addFirst(g);
        while (m_first.size() < 1'000) {
            const std::string base = pickOf(given);
            std::string name = draw(3) == 0 ? base + "-" + pickOf(given) : base + pickOf(endingsFirst);
            if (draw(30) == 0)
                for (char& c : name)
                    c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            addFirst(name);
        }
    }

    Name next()
    {
        Name n;
        // Common names often, most rarely, as in any town (Zipf-like).
        n.last = m_last[zipf(m_last.size())];
        const int r = draw(1000);
        if (r < 2) {
            n.hasFirst = false;
        } else if (r < 4) {
            n.first.clear();  // typed and rubbed out again
        } else {
            n.first = m_first[zipf(m_first.size())];
        }
        return n;
    }

private:
    std::mt19937_64 m_rng;
    std::vector<std::string> m_last, m_first;
    std::set<std::string> m_seen, m_seenFirst;

    int draw(int n) { return int(m_rng() % unsigned(n)); }
    template <std::size_t N>
    std::string pickOf(const char* const (&from)[N])
    {
        return from[draw(int(N))];
    }
    void addFirst(const std::string& name)
    {
        if (name.size() <= 50 && m_seenFirst.insert(name).second)
            m_first.push_back(name);
    }
    // An index in [0, n) drawn with weight 1/(i+1)^0.6: a few names many times.
    std::size_t zipf(std::size_t n)
    {
        const double u = double(m_rng() >> 11) / 9007199254740992.0;
        const double s = 0.6;
        const double top = std::pow(double(n) + 1, 1 - s) - 1;
        const auto i = std::size_t(std::pow(1 + u * top, 1 / (1 - s))) - 1;
        return std::min(i, n - 1);
    }
};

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

    // The contacts' names.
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
    ShopNames names;
    for (int i = 0; i < Customers; ++i) {
        pick(20);  // the draws of the names once made here: everything after stays as it was
        pick(16);
        const ShopNames::Name name = names.next();
        if (name.hasFirst)
            customer.text(1, name.first);
        else
            customer.null(1);
        customer.text(2, name.last).whole(3, cities[pick(200)]).text(4, "M" + std::to_string(pick(999))).run();
    }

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

// The accounting export's reference: every invoice of the USA edition read
// bare by plain SQL of its own, the invoices, their service lines and their
// product lines each in one statement ordered by invoice and stepped side by
// side; each line tells the rule it was made under (its total its amount with
// the taxes on top, or its amount itself), an invoice of lines of both rules
// shows its lines before tax, and a line holding its taxes books its amount
// less them; each service line its own amount less its appointment's discount
// in cents that add up to the appointment's income, its lines summed in whole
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

// The characters of code page 1252 at 0x80 to 0x9F, by their byte (0 where
// the page has none).
const char32_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A text field: tabs and line breaks become blanks; UTF-8 to code page 1252,
// "?" for each character the page lacks.
void PutText(std::string& out, const unsigned char* t, int bytes)
{
    for (int i = 0; t && i < bytes; ++i) {
        const unsigned char c = t[i];
        if (c < 0x80) {
            out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : char(c);
            continue;
        }
        const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        char32_t cp = c & (0x3F >> more);
        int k = 0;
        for (; k < more && i + 1 < bytes && (t[i + 1] & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (t[++i] & 0x3Fu);
        if (more == 0 || k < more) {
            out += '?';
            continue;
        }
        char byte = 0;
        if (cp >= 0xA0 && cp <= 0xFF)
            byte = char(cp);
        for (int b = 0; !byte && b < 32; ++b)
            if (Cp1252High[b] == cp)
                byte = char(0x80 + b);
        out += byte ? byte : '?';
    }
}

// a / b to the nearest, halves to even (b > 0).
long long DivHalfEven(__int128 a, __int128 b)
{
    __int128 q = a / b, r = a % b;
    if (r < 0) {
        --q;
        r += b;
    }
    if (2 * r > b || (2 * r == b && q % 2 != 0))
        ++q;
    return (long long)q;
}

struct Line {
    bool service;
    std::string descr;
    long long quantity;
    Money amount, unitPrice;
    size_t booking;  // of a service line: its appointment's place in bookings
    Money total, sub, tax;  // as stored: what it charges, its amount as priced, its taxes
};

// The rule a line's figures tell: 1 taxes on top, 2 within, 0 none.
int RuleOf(Money total, Money sub, Money tax)
{
    if (tax == 0)
        return 0;
    return total == sub + tax ? 1 : total == sub ? 2 : 0;
}

// An appointment on the invoice: its income (its total less its taxes) and
// its discount percent.
struct Booking {
    sqlite3_int64 id;
    Money income, discount;
    Money total, sub, tax1, tax2;  // its figures
};

// The service lines of one appointment: each its own amount less the discount,
// to the cent; then the cents that leaves from the income, one at a time, to
// the line of the cent's sign (any line when none has it) whose exact amount
// lies furthest beyond its cents that way, the larger amount on a tie. A gap
// wider than a cent a line is left as it is.
void OwnParts(std::vector<Line*>& ls, const Booking& b)
{
    const __int128 unit = 1000000, centUnit = unit * 100;  // 100 % in ten-thousandths
    const Money discount = b.discount < 0 ? 0 : b.discount;
    std::vector<__int128> exact;
    long long sum = 0;
    for (Line* l : ls) {
        exact.push_back(__int128(l->amount) * (unit - discount));
        l->amount = DivHalfEven(exact.back(), centUnit);  // cents for now
        sum += l->amount;
    }
    long long left = Cents(b.income) / 100 - sum;
    if (std::llabs(left) > (long long)ls.size())
        left = 0;
    while (left != 0) {
        const int step = left > 0 ? 1 : -1;
        size_t best = 0;
        for (size_t i = 1; i < ls.size(); ++i) {
            const auto key = [&](size_t k) {
                const bool sameSign = step > 0 ? exact[k] > 0 : exact[k] < 0;
                const __int128 beyond = (exact[k] - __int128(ls[k]->amount) * centUnit) * step;
                return std::tuple(sameSign, beyond, exact[k] < 0 ? -exact[k] : exact[k]);
            };
            if (key(i) > key(best))
                best = i;
        }
        ls[best]->amount += step;
        left -= step;
    }
    for (Line* l : ls)
        l->amount *= 100;
}

// Writes every invoice to path; the invoices written.
long Export(sqlite3* db, const std::string& path)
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
    std::vector<Booking> bookings;
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        bench::Check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
        return st;
    };
    sqlite3_stmt* all = prepare(
        "SELECT c.cstLastFirstName, i.invDate, i.invTotal, i.invTax, i.invTax2, c.cstAddressMultiLine, i.invId, "
        "o.sopTax1Name, o.sopTax1ServicesRate, o.sopTax2Name, o.sopTax2ServicesRate, i.invSubTotal "
        "FROM Invoice i JOIN vwCustAddress c ON c.cstId = i.invCustId, SystemOptions o WHERE i.invTotal <> 0 "
        "ORDER BY i.invId");
    sqlite3_stmt* services = prepare(
        "SELECT a.aptInvoiceId, a.aptId, a.aptTotalCost, a.aptSubTotal, a.aptTax, a.aptTax2, a.aptDiscount, "
        "s.apsId, s.apsSubTotal, s.apsTax, s.apsTax2, s.apsTotal, v.srvDescr "
        "FROM Appointment a LEFT JOIN AppointmentServices s ON s.apsApptId = a.aptId "
        "LEFT JOIN Service v ON v.srvId = s.apsServiceLid WHERE a.aptInvoiceId IS NOT NULL "
        "ORDER BY a.aptInvoiceId, a.aptId, s.apsId");
    sqlite3_stmt* products = prepare(
        "SELECT p.ipdInvId, r.prdDescr, p.ipdQuantity, p.ipdRetail, p.ipdTax, p.ipdTax2, p.ipdTotal "
        "FROM InvoiceProducts p LEFT JOIN Product r ON r.prdId = p.ipdProductId "
        "ORDER BY p.ipdInvId, r.prdDescr, p.ipdId");
    // Each lines' statement stands on its first row not yet taken.
    int servicesRc = sqlite3_step(services), productsRc = sqlite3_step(products);
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(all, 6);
        Money total = MoneyOf(all, 2), tax1 = MoneyOf(all, 3), tax2 = MoneyOf(all, 4);
        lines.clear();
        bookings.clear();
        int rules = 0;
        Money linesTax1 = 0, linesTax2 = 0;
        for (; servicesRc == SQLITE_ROW && sqlite3_column_int64(services, 0) <= id; servicesRc = sqlite3_step(services)) {
            if (sqlite3_column_int64(services, 0) < id)
                continue;
            const sqlite3_int64 apt = sqlite3_column_int64(services, 1);
            if (bookings.empty() || bookings.back().id != apt) {
                const Money t = MoneyOf(services, 2), t1 = MoneyOf(services, 4), t2 = MoneyOf(services, 5);
                bookings.push_back({apt, t - t1 - t2, MoneyOf(services, 6), t, MoneyOf(services, 3), t1, t2});
                linesTax1 += t1;
                linesTax2 += t2;
            }
            if (sqlite3_column_type(services, 7) == SQLITE_NULL)
                continue;
            const Money sub = MoneyOf(services, 8), tax = MoneyOf(services, 9) + MoneyOf(services, 10);
            const Money lineTotal = MoneyOf(services, 11);
            rules |= RuleOf(lineTotal, sub, tax);
            if (sqlite3_column_type(services, 12) != SQLITE_NULL)
                lines.push_back({true, reinterpret_cast<const char*>(sqlite3_column_text(services, 12)), 1, sub, 0,
                                 bookings.size() - 1, lineTotal, sub, tax});
        }
        for (; productsRc == SQLITE_ROW && sqlite3_column_int64(products, 0) <= id; productsRc = sqlite3_step(products)) {
            if (sqlite3_column_int64(products, 0) < id)
                continue;
            const Money retail = MoneyOf(products, 3);
            const long long qty = sqlite3_column_int64(products, 2);
            const Money t1 = MoneyOf(products, 4), t2 = MoneyOf(products, 5), lineTotal = MoneyOf(products, 6);
            rules |= RuleOf(lineTotal, retail * qty, t1 + t2);
            linesTax1 += t1;
            linesTax2 += t2;
            if (sqlite3_column_type(products, 1) != SQLITE_NULL)
                lines.push_back({false, reinterpret_cast<const char*>(sqlite3_column_text(products, 1)), qty,
                                 retail * qty, retail, 0, lineTotal, retail * qty, t1 + t2});
        }
        // The rule the invoice shows by: its lines', the exclusive one when
        // they were made under both; else what its figures tell.
        int rule = rules == 3 ? 1 : rules;
        if (rule == 0 && tax1 + tax2 != 0)
            rule = total == MoneyOf(all, 11) + tax1 + tax2 ? 1 : total == MoneyOf(all, 11) ? 2 : 0;
        if (rule == 0)
            rule = 1;  // the rule now
        if (rules == 3) {
            // Lines of both rules: their amounts before tax summed, the taxes on top.
            Money before = 0;
            for (const Booking& b : bookings)
                before += RuleOf(b.total, b.sub, b.tax1 + b.tax2) == 2 ? b.total - b.tax1 - b.tax2 : b.sub;
            for (const Line& l : lines)
                if (!l.service)
                    before += RuleOf(l.total, l.sub, l.tax) == 2 ? l.total - l.tax : l.sub;
            tax1 = Cents(linesTax1);
            tax2 = Cents(linesTax2);
            total = Cents(before) + tax1 + tax2;
        }
        // A line holding its taxes books its amount less them.
        for (Line& l : lines)
            if (rule != 1 || RuleOf(l.total, l.sub, l.tax) == 2) {
                l.amount -= l.tax;
                if (!l.service)
                    l.unitPrice = l.quantity == 0 ? 0 : DivHalfEven(__int128(l.sub) - l.tax, __int128(l.quantity) * 100) * 100;
            }
        for (const Booking& b : bookings) {
            std::vector<Line*> own;
            for (Line& l : lines)
                if (l.service && &bookings[l.booking] == &b)
                    own.push_back(&l);
            if (!own.empty())
                OwnParts(own, b);
        }
        // What the lines miss of the total goes to the service lines (the
        // products' when there are none) by their amounts, the last taking the
        // rest; less than a cent is left to the rounding below.
        Money carried = tax1 + tax2;
        const auto sum = [&] {
            Money s = carried;
            for (const Line& l : lines)
                s += l.amount;
            return s;
        };
        if (Money missing = total - sum(); std::llabs(missing) >= 100) {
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
        if (std::llabs(total - sum()) >= 100 || (lines.empty() && total != 0))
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
    bench::Check(db, rc, "the invoices");
    for (sqlite3_stmt* st : {all, services, products})
        sqlite3_finalize(st);
    std::fwrite(out.data(), 1, out.size(), f);
    if (std::fclose(f) != 0 || std::rename(partial.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
    execSql(db, "UPDATE Invoice SET invFinExported = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') "
                "WHERE invTotal <> 0 AND invCustId IN (SELECT cstId FROM vwCustAddress)");
    execSql(db, "COMMIT");
    return written;
}

}  // namespace bareexport


// Every timing's name, as --only picks them.
const char* const Timings[] = {
    "overlap check of one appointment",
    "appointments of one day",
    "appointments of one week",
    "creating a year of a weekly series",
    "accounting export of every invoice",
    "compaction",
};

}  // namespace

int main(int argc, char** argv)
{
    zx::Clock::KeepLocalZone();  // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The compaction shows its progress as the program does.
    QApplication qapp(argc, argv);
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
        QTemporaryDir tmp;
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

        // The accounting export of every invoice against the same data read by
        // plain SQL and its file written by plain code (bareexport); the two
        // files must match.
        if (wanted("accounting export of every invoice")) {
            const QString file = QDir(tmp.path()).filePath(QStringLiteral("export.iif"));
            const std::string bareFile = QDir(tmp.path()).filePath(QStringLiteral("bare.iif")).toStdString();
            const auto ours = [&] {
                if (!app.DataExport(1, QStringLiteral("Q"), file, 0, 0, 0, 0, 2, 1, 210))
                    throw std::runtime_error("the export wrote nothing");
            };
            long bareWritten = 0;
            const auto theirs = [&] { bareWritten = bareexport::Export(db, bareFile); };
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

        const bool ok = bench::PrintRows(results);
        sqlite3_finalize(twoDays);
        std::printf("\nbare: the same SQL through the sqlite3 C API on the same connection; for the overlap check, the\n"
                    "groomer's two days read from the view by the indexes and the clashes counted; for the export,\n"
                    "the same data read by plain SQL of its own and its file written by plain code; for the\n"
                    "compaction, a plain VACUUM.\n"
                    "%d runs of each read, %d series runs, %d of each export and compaction, the two sides in turns.\n",
                    reps, seriesReps, heavyReps);
        std::printf("%s\n", ok ? "Every figure within its limit." : "Some figures are over their limit.");
        return ok ? 0 : 1;
    } catch (const zx::ZXError& e) {
        std::fprintf(stderr, "ApptBench: %d %s (%s)\n", e.number(), qPrintable(e.description()), qPrintable(e.source()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ApptBench: %s\n", e.what());
        return 1;
    }
}
