#pragma once
// The rules that depend on what another desk may have stored since a screen
// read it (a pet marked deceased, a customer made inactive, an invoice printed,
// a customer, pet or groomer deleted ...), stated once per table. Every write
// that reaches one of these tables asks CheckStoredRules inside its own
// transaction, before it writes anything: the transaction holds the write
// lock, so what the rules read is what the write changes. A screen may still
// grey a button from what it read; it never decides the write.
//
// Adding a table's rule: write a function `void rule(const Write&, const
// QString& source)` in StoredRules.cpp that reads what it needs of the stored
// rows and raises, and add one line for it to the Rules table there. Adding a
// write path: describe it as a Write and call CheckStoredRules first thing
// inside its transaction.
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace quorveldbsql {

// Refusals: the write is not allowed as the rows are stored, whatever the user says.
constexpr qint32 PetDeceasedError = 11040;       // a booking put on a pet stored as deceased
constexpr qint32 CustomerInactiveError = 11041;  // a pet, booking or invoice put on an inactive customer
constexpr qint32 GroomerGoneError = 11042;       // a booking given a groomer no longer stored
constexpr qint32 InvoicePrintedNoDeleteError = 11060;  // an invoice stored as printed deleted (1271)
constexpr qint32 ProductObsoleteError = 11061;         // a product stored as obsolete put on an invoice (5091)
constexpr qint32 ListValueGoneError = 11062;           // a list value (or groom style) no longer stored named
constexpr qint32 InvoiceLineGoneError = 11063;         // a product line no longer stored on its invoice taken off
constexpr qint32 InvoiceHoldsApptsError = 11081;       // an invoice deleted while bookings are stored on it (1275)
constexpr qint32 InvoiceHoldsProductsError = 11082;    // an invoice deleted while product lines are stored on it (1273)
constexpr qint32 VaccLineGoneError = 11083;            // a pet's vaccination no longer stored taken off
constexpr qint32 ServiceLineGoneError = 11084;         // a booking's service line no longer stored taken off
constexpr qint32 AlertGoneError = 11085;               // an alert no longer stored changed
constexpr qint32 InvoiceGoneError = 11086;             // an invoice no longer stored given a line
constexpr qint32 ApptGoneError = 11087;                // a booking no longer stored changed
constexpr qint32 WriteNotAskedError = 11088;           // a write of a table with rules whose unit of work did not ask them
constexpr qint32 CustomerGoneError = 11089;            // a customer no longer stored changed
constexpr qint32 PetGoneError = 11090;                 // a pet no longer stored changed
// Refusals of a booking and its invoice (their numbers as the data layer has long raised them).
constexpr qint32 ApptOnOtherInvoiceError = 11013;   // a booking put on an invoice while stored on another
constexpr qint32 PrintedInvoiceChangeError = 11024; // a service line of a booking on a printed or exported invoice taken off
constexpr qint32 ApptInvoicedError = 11032;         // a booking on an invoice, or its services, changed
constexpr qint32 ApptNotBookedError = 11033;        // a booking deleted as booked while stored otherwise
constexpr qint32 ApptStatusChangedError = 11034;    // a booking's status moved on since the user saw it
constexpr qint32 ApptOffInvoiceError = 11036;       // a booking taken off an invoice it is no longer stored on
constexpr qint32 ServiceGoneError = 11038;          // a service no longer stored put on a booking
// Questions not asked: the user would have been asked first had the screen
// read the rows as stored now. Nothing is written; the next try asks.
constexpr qint32 PrintedNotConfirmedError = 11035;        // 5022
constexpr qint32 PetDeceasedNotConfirmedError = 11043;    // 5029
constexpr qint32 CustomerInactiveNotConfirmedError = 11044;  // 5031
constexpr qint32 AlertCompletedNotConfirmedError = 11071;    // 5079
// Refusals of the alert, configuration and employee tables.
constexpr qint32 AlertStatusChangedError = 11070;  // an alert's status moved on since the user saw it
constexpr qint32 WorkHoursError = 11072;           // work start not before work end (5045)
constexpr qint32 Tax2WithoutTax1Error = 11073;     // tax 2 in use without tax 1 (5112)
constexpr qint32 SameTaxNamesError = 11074;        // both taxes in use under one name (5113)
constexpr qint32 LastAdministratorError = 11075;   // no administrator of level 1 would be left (5171)

namespace storedrules {

enum class WriteKind {
    Insert,        // a new row of the table (rowId 0)
    Update,        // a change of the stored row rowId
    Delete,        // the stored row rowId goes
    LineAdd,       // a line added to the record rowId (a vaccination of a pet, a service of a booking, a product or booking of an invoice)
    LineRemove,    // a line of the record rowId taken off
    StatusChange,  // the record's status moves on (values: the new status; seen: the status the user saw)
    SeriesStart,   // a booking rowId made the first of a series, or a series' later bookings made from it
    Action,        // the record's action is done (an alert's letters printed or e-mailed); nothing of it is written
};

// The question ids a user can confirm, as the screens ask them.
constexpr qint32 AskPrintedInvoice = 5022;
constexpr qint32 AskPetDeceased = 5029;
constexpr qint32 AskCustomerInactive = 5031;
constexpr qint32 AskCompletedAlert = 5079;

struct Write {
    QString table;            // the table of the record written (for a line: its record's table)
    WriteKind kind = WriteKind::Update;
    qint64 rowId = 0;         // the record's rowid (its key for every table keyed by an auto-number)
    QString lineTable;        // LineAdd, LineRemove: the lines' table (PetVaccinations, PetPhotos,
                              // AppointmentServices, InvoiceProducts; Appointment for a booking on an invoice)
    QVariantHash values;      // column -> value written
    QVariantHash seen;        // column -> value as the screen read it, for a rule that depends on it
                              // (a list of values: any of them as the screen offered the change)
    QSet<qint32> confirmed;   // questions the user answered Yes (5022, 5029, 5031, 5079 ...)
    // A change a user asked for through a screen that asks its questions
    // before a change (5029, 5031 on the customer screen): they are rules of
    // it. The program's own writes (the start-up's upkeep of a series, a
    // status the calendar moves on) and screens that ask none are not.
    bool byUser = false;
};

// Raises the first refusal or question not asked that the table's rules find
// for this write, as the rows are stored now; returns when the write may go
// on. The confirmed questions of a UserChange alive on this thread are added
// to the write's own, and its AsksBeforeChange makes the write byUser. Call
// inside the write's transaction.
void CheckStoredRules(const Write& write, const QString& source);

// Every write of a table with rules asks them: the catalogue's executor hands
// each action here before it runs. A write of such a table (or of a line of
// one) is let through when its unit of work asked the rules of that table, or
// when it is one of the program's own writes that the rules name as theirs
// (OwnWrites in StoredRules.cpp, each with why no rule concerns it). Where
// writes are checked (the tests set QUORVEL_WRITES_ASK_RULES), any other
// write is refused (11088), so that a new path cannot miss the rules.
void CheckWriteAsked(const QString& command, const QString& sql);
// A test's own writes of its fixture (the rows it starts from, another desk's
// change made on this connection) while it lives: not the program's.
class FixtureWrites {
public:
    FixtureWrites();
    ~FixtureWrites();
    FixtureWrites(const FixtureWrites&) = delete;
    FixtureWrites& operator=(const FixtureWrites&) = delete;
};
// The program's own writes built at run time that no rule concerns, while it
// lives (why: said where it is used, e.g. a booking's totals computed again
// from its stored lines, the emptying of the main tables).
class ProgramsOwnWrite {
public:
    explicit ProgramsOwnWrite(const char* why);
    ~ProgramsOwnWrite();
    ProgramsOwnWrite(const ProgramsOwnWrite&) = delete;
    ProgramsOwnWrite& operator=(const ProgramsOwnWrite&) = delete;
};
// The table a statement writes (INSERT, UPDATE, DELETE or REPLACE), or none.
QString WrittenTable(const QString& sql);
// The table whose rules a write of this table asks (a line's record's table),
// or none when no rule concerns it.
QString RuledAs(const QString& table);
// The program's own writes of tables with rules, by command name.
QStringList OwnWrites();
// Whether writes are checked in this process.
bool WritesChecked();

// A write of a row with the values written, as the data layer's own statements make it.
inline Write WriteOf(const QString& table, WriteKind kind, qint64 rowId, const QVariantHash& values)
{
    Write w;
    w.table = table;
    w.kind = kind;
    w.rowId = rowId;
    w.values = values;
    return w;
}
// The rules of a write a screen is about to offer, as the rows are stored now,
// without writing (a booking on an invoice is not opened for a change): the
// write itself asks them again. Questions are not asked here.
void CheckStoredRulesBefore(const Write& write, const QString& source);

// The same for a write described by its parts: a record's lines (the line's
// columns the rules read in values), its status, its deletion.
void CheckStoredRules(const QString& table, WriteKind kind, qint64 rowId, const QString& source,
                      const QString& lineTable = QString(), const QSet<qint32>& confirmed = {},
                      const QVariantHash& values = {}, const QVariantHash& seen = {});

// The customer's inactive flag and the pet's deceased flag as stored now, for
// a screen that shows them again after a refusal (none: no such row, or 0 given).
struct OwnerFlags {
    std::optional<bool> customerInactive;
    std::optional<bool> petDeceased;
    qint64 customerId = 0;  // StoredOwnerFlagsOf: the record's customer and pet (0: none)
    qint64 petId = 0;
};
OwnerFlags StoredOwnerFlags(qint64 customerId, qint64 petId);
// The same for the customer and pet a stored record belongs to (a customer, a
// pet, a groom style, a booking, an invoice), read in one go with the record.
OwnerFlags StoredOwnerFlagsOf(const QString& table, qint64 rowId);

// What a screen that asks before a change read with the record it shows, and
// what it asked: the keys and flags of the record's customer and pet as read
// (cstId, cstIsInactive, petId, petDeceased), and the questions the user
// answered Yes about them. The rules then tell a flag stored before the
// screen read it (asked, or refused as not asked) from one stored after.
struct AskedOfShown {
    QSet<qint32> confirmed;
    QVariantHash seen;
};

// Whether the record of a table with rules is stored now (for a screen that
// shows what is stored after a refusal of a record deleted elsewhere).
bool StillStored(const QString& table, qint64 rowId);

// A change a user makes through a screen, with the questions the user answered
// Yes (or that the screen asked from the flags it shows): every write made
// while it lives carries them, and is byUser when the screen asks its
// questions before a change (asksBeforeChange). A series such a write starts
// is remembered, so the series routine run in it asks the rules for that series.
class UserChange {
public:
    explicit UserChange(QSet<qint32> confirmed = {}, bool asksBeforeChange = true);
    // A change through a screen that asks before a change: a Yes counts for
    // the customer and pet it read, not for another record's.
    explicit UserChange(const AskedOfShown& asked);
    ~UserChange();
    UserChange(const UserChange&) = delete;
    UserChange& operator=(const UserChange&) = delete;

    // The innermost change alive on this thread, or none.
    static UserChange* Current();
    const QSet<qint32>& Confirmed() const { return m_confirmed; }
    const QVariantHash& Seen() const { return m_seen; }
    bool AsksBeforeChange() const { return m_asksBeforeChange; }
    void Confirm(qint32 question) { m_confirmed.insert(question); }
    // Series started by a write of this change (their RecurringAppointment keys).
    void NoteSeriesStarted(qint64 seriesId) { m_seriesStarted.insert(seriesId); }
    bool StartedSeries(qint64 seriesId) const { return m_seriesStarted.contains(seriesId); }

private:
    QSet<qint32> m_confirmed;
    QVariantHash m_seen;
    QSet<qint64> m_seriesStarted;
    bool m_asksBeforeChange = true;
    UserChange* m_outer = nullptr;
};

}  // namespace storedrules

}  // namespace quorveldbsql
