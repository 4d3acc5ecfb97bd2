#include "StoredRules.h"

#include "DataEnv.h"
#include "DbValue.h"
#include "Recordset.h"

#include <QRegularExpression>

#include <optional>
#include "ZXError.h"

namespace quorveldbsql::storedrules {

namespace {

thread_local UserChange* current = nullptr;

zx::Recordset Read(const QString& sql, const QVariantList& values)
{
    return DataEnv::instance().commands().ExecuteSqlRecordset(sql, values);
}

bool Is(const QString& name, const char* wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

bool Empty(const QVariant& value)
{
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}

// The value of a column in a list of columns, found whatever its case.
std::optional<QVariant> In(const QVariantHash& columns, const char* column)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (Is(it.key(), column))
            return it.value();
    return std::nullopt;
}

// The value written to a column.
std::optional<QVariant> Written(const Write& w, const char* column)
{
    return In(w.values, column);
}

// True when the update leaves the column as its row stores it (a value
// stored and written alike), so a rule about putting that value there passes.
bool KeepsStored(const Write& w, const QString& table, const char* column, const QVariant& value)
{
    if (w.kind == WriteKind::Insert)
        return false;
    const zx::Recordset kept =
        Read(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(QLatin1String(column), table), {w.rowId});
    return kept.recordCount() > 0 && !kept.valueAt(0, 0).isNull() && kept.valueAt(0, 0).toLongLong() == value.toLongLong();
}

// ---------------------------------------------------------------------------
// Links to a customer or a pet. The schema keeps no foreign keys (a stored
// database cannot be given them), so they are named here.

struct ParentColumn {
    const char* table;
    const char* column;
    bool pet;  // else the customer
};

constexpr ParentColumn ParentColumns[] = {
    {"Pet", "petCustId", false},          {"Invoice", "invCustId", false},
    {"Appointment", "aptPetId", true},    {"PetGroom", "pgrPetId", true},
    {"PetVaccinations", "pvcPetId", true}, {"PetPhotos", "pphPetId", true},
};

bool PetStored(const QVariant& pet)
{
    return Read(QStringLiteral("SELECT 1 FROM Pet WHERE petId = ?"), {pet}).recordCount() > 0;
}

void RaiseIfCustomerInactive(const QVariant& customer, const QString& source)
{
    const zx::Recordset rs = Read(QStringLiteral("SELECT cstIsInactive FROM Customer WHERE cstId = ?"), {customer});
    if (rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0)))
        RaiseString(CustomerInactiveError, {}, source);
}

// A pet, booking or invoice put on a customer or pet (a new row, or a row moved
// there): the customer must be active and, for a booking, the pet alive.
void RaiseIfOwnerRefuses(const QString& table, const QVariant& owner, const QString& source)
{
    if (!Is(table, "Appointment")) {
        RaiseIfCustomerInactive(owner, source);
        return;
    }
    const zx::Recordset rs = Read(QStringLiteral("SELECT petCustId, petDeceased FROM Pet WHERE petId = ?"), {owner});
    if (rs.recordCount() == 0)
        return;  // the pet's own rule says it is gone
    RaiseIfCustomerInactive(rs.valueAt(0, 0), source);
    if (zx::DbValue::ToBool(rs.valueAt(0, 1)))
        RaiseString(PetDeceasedError, {}, source);
}

// Whether the invoice is stored as printed (a missing invoice is not).
bool StoredPrinted(qint64 invoice)
{
    const zx::Recordset rs = Read(QStringLiteral("SELECT invHasPrinted FROM Invoice WHERE invId = ?"), {invoice});
    return rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0));
}

// ---------------------------------------------------------------------------
// The rules. Each reads the rows as stored and raises, or returns.

// A customer's or pet's record is written only while that customer or pet is
// stored: another desk may have deleted it (and so its pets and bookings)
// since the screen read it, and a row left pointing at nothing no screen
// shows or deletes. 11011 a customer, 11012 a pet.
void ParentsStored(const Write& w, const QString& source)
{
    for (const ParentColumn& p : ParentColumns) {
        if (!Is(w.table, p.table))
            continue;
        const std::optional<QVariant> value = Written(w, p.column);
        if (!value || Empty(*value))
            continue;
        const bool stored = p.pet ? PetStored(*value)
                                  : Read(QStringLiteral("SELECT 1 FROM Customer WHERE cstId = ?"), {*value})
                                            .recordCount()
                                        > 0;
        if (!stored)
            RaiseString(p.pet ? 11012 : 11011, {}, source);
    }
}

// A line of a pet (a vaccination, a photo) goes on only while the pet is stored.
void PetOfLineStored(const Write& w, const QString& source)
{
    if (w.kind == WriteKind::LineAdd && !PetStored(w.rowId))
        RaiseString(11012, {}, source);
}

// A pet or invoice put on a customer stored as inactive (11041), a booking
// put on a pet stored as deceased (11040; the customer asked first): a new
// row, or a stored one whose customer or pet the write changes (the booking
// dialog lets the user choose another customer and pet).
void PutOnStoredOwner(const Write& w, const QString& source)
{
    const char* column = Is(w.table, "Pet") ? "petCustId" : Is(w.table, "Invoice") ? "invCustId" : "aptPetId";
    const std::optional<QVariant> owner = Written(w, column);
    if (!owner || Empty(*owner))
        return;
    if (KeepsStored(w, w.table, column, *owner))
        return;  // left where it is
    RaiseIfOwnerRefuses(w.table, *owner, source);
}

// The pet and customer a stored record belongs to, as stored (0 when none).
struct Owner {
    qint64 pet = 0;
    qint64 customer = 0;
};

Owner OwnerOf(const Write& w)
{
    const auto one = [](const QString& sql, qint64 key) -> qint64 {
        const zx::Recordset rs = Read(sql, {key});
        return rs.recordCount() > 0 ? rs.valueAt(0, 0).toLongLong() : 0;
    };
    Owner o;
    if (Is(w.table, "Customer")) {
        o.customer = w.rowId;
        return o;
    }
    if (Is(w.table, "Invoice")) {
        o.customer = one(QStringLiteral("SELECT invCustId FROM Invoice WHERE rowid = ?"), w.rowId);
        return o;
    }
    if (Is(w.table, "Pet"))
        o.pet = w.rowId;
    else if (Is(w.table, "Appointment"))
        o.pet = one(QStringLiteral("SELECT aptPetId FROM Appointment WHERE rowid = ?"), w.rowId);
    else if (Is(w.table, "PetGroom"))
        o.pet = one(QStringLiteral("SELECT pgrPetId FROM PetGroom WHERE rowid = ?"), w.rowId);
    if (o.pet)
        o.customer = one(QStringLiteral("SELECT petCustId FROM Pet WHERE petId = ?"), o.pet);
    return o;
}

// Whether the user answered Yes to the question about the record's customer
// (or pet) owner. A screen that tells what it read with the record (seen: the
// owner's key and flag) asked about that owner only: a Yes counts when it read
// this owner's flag as set; read clear, the flag was stored after the read.
// A screen that tells no read counts its Yes alone.
bool AskedAbout(const Write& w, qint32 question, const char* keyColumn, const char* flagColumn, qint64 owner)
{
    if (!w.confirmed.contains(question))
        return false;
    const std::optional<QVariant> key = In(w.seen, keyColumn);
    if (!key)
        return true;
    const std::optional<QVariant> flag = In(w.seen, flagColumn);
    return key->toLongLong() == owner && flag && zx::DbValue::ToBool(*flag);
}

// The questions the screens ask before a user changes a record of a customer
// marked inactive (5031) or of a pet marked deceased (5029), decided from the
// rows as stored: a screen that read an earlier state did not ask, and the
// write is refused until it has (11044, 11043). A write that changes the flag
// itself asks nothing (the user sees the box being changed). The program's
// own writes ask nothing.
void AskedBeforeChange(const Write& w, const QString& source, bool customerAsks, bool petAsks)
{
    if (!w.byUser && w.kind != WriteKind::SeriesStart)
        return;
    const Owner o = OwnerOf(w);
    if (customerAsks && o.customer && !AskedAbout(w, AskCustomerInactive, "cstId", "cstIsInactive", o.customer)
        && !(Is(w.table, "Customer") && Written(w, "cstIsInactive"))) {
        const zx::Recordset rs =
            Read(QStringLiteral("SELECT cstIsInactive FROM Customer WHERE cstId = ?"), {o.customer});
        if (rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0)))
            RaiseString(CustomerInactiveNotConfirmedError, {}, source);
    }
    if (petAsks && o.pet && !AskedAbout(w, AskPetDeceased, "petId", "petDeceased", o.pet)
        && !(Is(w.table, "Pet") && Written(w, "petDeceased"))) {
        const zx::Recordset rs = Read(QStringLiteral("SELECT petDeceased FROM Pet WHERE petId = ?"), {o.pet});
        if (rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0)))
            RaiseString(PetDeceasedNotConfirmedError, {}, source);
    }
}

// A change of the customer, a pet, a groom style or an invoice: 5031; of a
// pet or a booking (its record, its service lines, a series started on it)
// 5031 and 5029; a pet's vaccinations 5029 alone.
void AsksCustomer(const Write& w, const QString& source)
{
    AskedBeforeChange(w, source, true, false);
}

void AsksCustomerAndPet(const Write& w, const QString& source)
{
    if (w.kind == WriteKind::LineAdd || w.kind == WriteKind::LineRemove) {
        if (Is(w.lineTable, "PetVaccinations"))
            AskedBeforeChange(w, source, false, true);
        else if (Is(w.lineTable, "AppointmentServices"))
            AskedBeforeChange(w, source, true, true);
        return;
    }
    AskedBeforeChange(w, source, true, true);
}

// A booking given a groomer no longer stored (11042); an update that leaves
// the groomer it stores (an ex-groomer's booking) passes.
void GroomerStored(const Write& w, const QString& source)
{
    const std::optional<QVariant> groomer = Written(w, "aptGroomerId");
    if (!groomer || Empty(*groomer) || groomer->toLongLong() == 0)
        return;  // none written, or none chosen
    if (KeepsStored(w, QStringLiteral("Appointment"), "aptGroomerId", *groomer))
        return;
    if (Read(QStringLiteral("SELECT 1 FROM Employee WHERE empId = ?"), {*groomer}).recordCount() == 0)
        RaiseString(GroomerGoneError, {}, source);
}

// A line of an invoice printed as stored changes only when the user confirmed
// the change of a printed invoice (5022). A missing invoice passes (its
// totals' update finds it gone).
void PrintedInvoiceConfirmed(const Write& w, const QString& source)
{
    if (w.confirmed.contains(AskPrintedInvoice))
        return;
    // A booking put on the invoice it is stored on already changes nothing of it.
    if (w.kind == WriteKind::LineAdd && Is(w.lineTable, "Appointment")) {
        const std::optional<QVariant> appt = Written(w, "aptId");
        if (appt
            && Read(QStringLiteral("SELECT 1 FROM Appointment WHERE aptId = ? AND aptInvoiceId = ?"), {*appt, w.rowId})
                       .recordCount()
                   > 0)
            return;
    }
    if (StoredPrinted(w.rowId))
        RaiseString(PrintedNotConfirmedError, {}, source);
}

// A booking goes on an invoice only while it is on no other (11013, naming
// it and the invoice it is on), and comes off one only while it is stored on
// it (11036): another desk may have billed it elsewhere, or taken it off,
// since the list was read. A missing booking passes (its write finds it gone).
void BookingOnInvoiceAsStored(const Write& w, const QString& source)
{
    if (!Is(w.lineTable, "Appointment"))
        return;
    const std::optional<QVariant> appt = Written(w, "aptId");
    if (!appt)
        return;
    const zx::Recordset rs = Read(
        QStringLiteral("SELECT a.aptInvoiceId, ifnull(i.invNbr, a.aptInvoiceId), p.petName, "
                       "format(a.aptDate, 'Short Date') FROM Appointment a "
                       "LEFT JOIN Invoice i ON i.invId = a.aptInvoiceId LEFT JOIN Pet p ON p.petId = a.aptPetId "
                       "WHERE a.aptId = ?"),
        {*appt});
    if (rs.recordCount() == 0)
        return;
    const QVariant onInvoice = rs.valueAt(0, 0);
    const bool onThis = !onInvoice.isNull() && onInvoice.toLongLong() == w.rowId;
    if (w.kind == WriteKind::LineAdd && !onInvoice.isNull() && !onThis)
        RaiseString(ApptOnOtherInvoiceError,
                    {rs.valueAt(0, 2).toString(), rs.valueAt(0, 3).toString(), rs.valueAt(0, 1).toString()}, source);
    if (w.kind == WriteKind::LineRemove && !onThis)
        RaiseString(ApptOffInvoiceError, {}, source);
}

// A booking stored on an invoice keeps what the invoice shows: neither its
// own fields nor its service lines change (11032); a service line taken off
// one whose invoice is printed or exported says so (11024). The invoice's own
// writes (the booking put on or taken off it, its totals) are writes of the
// invoice; the booking's deletion and the series' upkeep decide for
// themselves (the one keeps printed invoices, the other leaves billed
// bookings alone). A missing booking passes.
void BookingNotInvoiced(const Write& w, const QString& source)
{
    const zx::Recordset rs =
        Read(QStringLiteral("SELECT aptInvoiceId FROM Appointment WHERE rowid = ?"), {w.rowId});
    if (rs.recordCount() == 0 || rs.valueAt(0, 0).isNull())
        return;
    if (w.kind == WriteKind::LineRemove) {
        const qint64 fixed = DataEnv::instance()
                                 .commands()
                                 .ExecuteScalar(QStringLiteral("CountApptsPrintedOrExportedInvoices"), {w.rowId})
                                 .toLongLong();
        if (fixed > 0)
            RaiseString(PrintedInvoiceChangeError, {QString::number(fixed)}, source);
    }
    RaiseString(ApptInvoicedError, {}, source);
}

// A service goes on a booking only while it is stored (11038): another desk
// may have deleted it since the list was read.
void ServiceStored(const Write& w, const QString& source)
{
    if (!Is(w.lineTable, "AppointmentServices"))
        return;
    const std::optional<QVariant> service = Written(w, "apsServiceLid");
    if (service && Read(QStringLiteral("SELECT 1 FROM Service WHERE srvId = ?"), {*service}).recordCount() == 0)
        RaiseString(ServiceGoneError, {}, source);
}

// A booking's status moves on only from a status the user was offered the
// change for (seen: the statuses, any of them): another desk may have
// completed, cancelled or missed it since the calendar was drawn (11034).
// The program's own changes (no status seen) take it as it is stored.
void BookingStatusAsSeen(const Write& w, const QString& source)
{
    const std::optional<QVariant> seen = In(w.seen, "aptStatusSid");
    if (!seen)
        return;
    const zx::Recordset rs = Read(QStringLiteral("SELECT aptStatusSid FROM Appointment WHERE aptId = ?"), {w.rowId});
    if (rs.recordCount() == 0)
        return;  // its write finds it gone
    const int stored = rs.valueAt(0, 0).toInt();
    for (const QVariant& s : seen->toList())
        if (s.toInt() == stored)
            return;
    RaiseString(ApptStatusChangedError, {}, source);
}

// A booking the user deletes as a booked one (seen: its status) goes only
// while it is stored as booked: another desk may have completed, cancelled or
// missed it since it was shown (11033). A missing booking passes (its delete
// finds it gone).
void BookingStillBooked(const Write& w, const QString& source)
{
    const std::optional<QVariant> seen = In(w.seen, "aptStatusSid");
    if (!seen)
        return;
    const zx::Recordset rs = Read(QStringLiteral("SELECT aptStatusSid FROM Appointment WHERE aptId = ?"), {w.rowId});
    if (rs.recordCount() > 0 && rs.valueAt(0, 0).toInt() != seen->toInt())
        RaiseString(ApptNotBookedError, {}, source);
}

// An invoice is deleted only while nothing is stored on it: another desk may
// have put a booking (1275) or a product line (1273, with their count) on it
// since the tab read it empty.
void InvoiceEmpty(const Write& w, const QString& source)
{
    const auto count = [&](const char* command) {
        return DataEnv::instance().commands().ExecuteScalar(QLatin1String(command), {w.rowId}).toLongLong();
    };
    if (count("CountInvoicesAppts") > 0)
        RaiseString(InvoiceHoldsApptsError, {}, source);
    if (const qint64 lines = count("CountInvoicesProducts"); lines > 0)
        RaiseString(InvoiceHoldsProductsError, {QString::number(lines)}, source);
}

// ---------------------------------------------------------------------------
// The alert, configuration and employee tables.

bool WritesAny(const Write& w, std::initializer_list<const char*> columns)
{
    for (const char* c : columns)
        if (Written(w, c))
            return true;
    return false;
}

// The stored row of an update with the values written over it, by column.
// A new row starts from nothing stored.
QVariantHash Merged(const Write& w, const QString& selectFromTable, const QStringList& columns)
{
    QVariantHash row;
    if (w.kind != WriteKind::Insert) {
        const zx::Recordset rs = Read(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                          .arg(columns.join(QStringLiteral(", ")), selectFromTable),
                                      {w.rowId});
        if (rs.recordCount() > 0)
            for (int c = 0; c < columns.size(); ++c)
                row.insert(columns[c], rs.valueAt(0, c));
    }
    for (const QString& c : columns)
        if (const std::optional<QVariant> v = Written(w, c.toLatin1().constData()))
            row.insert(c, *v);
    return row;
}

// ---------------------------------------------------------------------------
// The rules. Each reads the rows as stored and raises, or returns.

enum AlertStatus { AwaitingAction = 1, Completed = 2, Cancelled = 3 };

// An alert's status changes only from the status the user saw; its action is
// done only on the alert as the user saw it, or, once completed, after the
// user said Yes to 5079. The program's own changes (no status seen) take the
// alert as it is stored. 11007 when the alert is gone.
void AlertAsSeen(const Write& w, const QString& source)
{
    if (w.kind != WriteKind::StatusChange && w.kind != WriteKind::Action)
        return;
    const std::optional<QVariant> seen = In(w.seen, "altStatusSid");
    if (!seen)
        return;
    const zx::Recordset rs = Read(QStringLiteral("SELECT altStatusSid FROM Alert WHERE altId = ?"), {w.rowId});
    if (rs.recordCount() == 0)
        return;  // RecordStored says it is gone
    const int stored = rs.valueAt(0, 0).toInt();
    if (stored == seen->toInt())
        return;
    if (w.kind == WriteKind::Action) {
        if (stored == AwaitingAction)
            return;  // an alert that awaits its action asks nothing first
        if (stored == Completed) {
            if (w.confirmed.contains(AskCompletedAlert))
                return;
            RaiseString(AlertCompletedNotConfirmedError, {}, source);
        }
    }
    RaiseString(AlertStatusChangedError, {}, source);
}

// The configuration's checks, made on the stored row with the values written
// over it, for a write of any setting they compare: work start before work
// end (11072), tax 2 only with tax 1 (11073), the two taxes in use under two
// names (11074, compared exactly). Times that cannot be read are not compared.
void ConfigurationConsistent(const Write& w, const QString& source)
{
    if (w.kind != WriteKind::Insert && w.kind != WriteKind::Update)
        return;
    const bool hours = WritesAny(w, {"sopWorkStartTime", "sopWorkEndTime"});
    const bool taxes = WritesAny(w, {"sopUseTax1", "sopUseTax2", "sopTax1Name", "sopTax2Name"});
    if (!hours && !taxes)
        return;
    const QVariantHash row = Merged(w, QStringLiteral("SystemOptions"),
                                    {QStringLiteral("sopWorkStartTime"), QStringLiteral("sopWorkEndTime"),
                                     QStringLiteral("sopUseTax1"), QStringLiteral("sopUseTax2"),
                                     QStringLiteral("sopTax1Name"), QStringLiteral("sopTax2Name")});
    if (hours) {
        const QTime start = zx::DbValue::ReadUserTime(row.value(QStringLiteral("sopWorkStartTime")).toString().trimmed());
        const QTime end = zx::DbValue::ReadUserTime(row.value(QStringLiteral("sopWorkEndTime")).toString().trimmed());
        if (start.isValid() && end.isValid() && start >= end)
            RaiseString(WorkHoursError, {}, source);
    }
    if (taxes) {
        const bool use1 = zx::DbValue::ToBool(row.value(QStringLiteral("sopUseTax1")));
        const bool use2 = zx::DbValue::ToBool(row.value(QStringLiteral("sopUseTax2")));
        if (!use1 && use2)
            RaiseString(Tax2WithoutTax1Error, {}, source);
        if (use1 && use2
            && row.value(QStringLiteral("sopTax1Name")).toString() == row.value(QStringLiteral("sopTax2Name")).toString())
            RaiseString(SameTaxNamesError, {}, source);
    }
}

bool ActiveAdministrator(const QVariant& level, const QVariant& isUser, const QVariant& isExEmployee)
{
    return !level.isNull() && level.toLongLong() == 1 && zx::DbValue::ToBool(isUser) && !zx::DbValue::ToBool(isExEmployee);
}

// No write leaves the shop without an administrator of level 1 who may log
// in: an active administrator is lowered, loses the login, becomes an
// ex-employee or is deleted only while another one is stored (11075). A
// write that leaves them as they were passes, whatever else is stored.
void AdministratorLeft(const Write& w, const QString& source)
{
    if (w.kind == WriteKind::Insert)
        return;
    if (w.kind != WriteKind::Delete && !WritesAny(w, {"empSecuritySid", "empIsUser", "empIsExEmployee"}))
        return;
    const QStringList columns{QStringLiteral("empSecuritySid"), QStringLiteral("empIsUser"),
                              QStringLiteral("empIsExEmployee")};
    const zx::Recordset rs =
        Read(QStringLiteral("SELECT empSecuritySid, empIsUser, empIsExEmployee FROM Employee WHERE rowid = ?"), {w.rowId});
    if (rs.recordCount() == 0 || !ActiveAdministrator(rs.valueAt(0, 0), rs.valueAt(0, 1), rs.valueAt(0, 2)))
        return;
    if (w.kind != WriteKind::Delete) {
        const QVariantHash row = Merged(w, QStringLiteral("Employee"), columns);
        if (ActiveAdministrator(row.value(columns[0]), row.value(columns[1]), row.value(columns[2])))
            return;
    }
    const qint64 others = Read(QStringLiteral("SELECT count(*) FROM Employee WHERE rowid <> ? AND empSecuritySid = 1 "
                                              "AND ifnull(empIsUser, 0) <> 0 AND ifnull(empIsExEmployee, 0) = 0"),
                               {w.rowId})
                              .valueAt(0, 0)
                              .toLongLong();
    if (others == 0)
        RaiseString(LastAdministratorError, {}, source);
}

// Invoices, their product lines and the lists a record names.

// A printed invoice is never deleted: the tab's Printed box was read before
// another desk may have printed it.
void InvoiceNotPrinted(const Write& w, const QString& source)
{
    if (StoredPrinted(w.rowId))
        RaiseString(InvoicePrintedNoDeleteError, {}, source);
}

// A product goes on an invoice only while it is stored (11037) and not
// marked obsolete (11061): another desk may have changed it since it was
// chosen.
void ProductSellable(const Write& w, const QString& source)
{
    if (!Is(w.lineTable, "InvoiceProducts"))
        return;
    const std::optional<QVariant> product = Written(w, "ipdProductId");
    if (!product || Empty(*product))
        return;
    const zx::Recordset rs = Read(QStringLiteral("SELECT prdObsolete FROM Product WHERE prdId = ?"), {*product});
    if (rs.recordCount() == 0)
        RaiseString(11037, {}, source);  // AppDbSql::ProductDeletedError
    if (zx::DbValue::ToBool(rs.valueAt(0, 0)))
        RaiseString(ProductObsoleteError, {}, source);
}

// A line is taken off only while it is stored on its record: another desk
// may have removed it since the screen listed it. A line whose record the
// write could not name (rowId 0: it was found by the line alone) is looked
// for anywhere.
struct LineOf {
    const char* table;
    const char* lineTable;
    const char* lineKey;
    const char* recordColumn;
    qint32 error;
};

constexpr LineOf Lines_[] = {
    {"Invoice", "InvoiceProducts", "ipdId", "ipdInvId", InvoiceLineGoneError},
    {"Pet", "PetVaccinations", "pvcId", "pvcPetId", VaccLineGoneError},
    {"Appointment", "AppointmentServices", "apsId", "apsApptId", ServiceLineGoneError},
};

void LineStored(const Write& w, const QString& source)
{
    for (const LineOf& l : Lines_) {
        if (!Is(w.table, l.table) || !Is(w.lineTable, l.lineTable))
            continue;
        const std::optional<QVariant> line = Written(w, l.lineKey);
        if (!line)
            return;
        if (Read(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND (? = 0 OR %3 = ?)")
                     .arg(QLatin1String(l.lineTable), QLatin1String(l.lineKey), QLatin1String(l.recordColumn)),
                 {*line, w.rowId, w.rowId})
                .recordCount()
            == 0)
            RaiseString(l.error, {}, source);
    }
}

// A record's fields, status, action or lines change only while it is stored:
// another desk (or the start-up's purge of old cancelled alerts) may have
// deleted it since the screen showed it. A write that names no record (0) is
// the program's own and passes.
void RecordStored(const Write& w, const QString& source)
{
    struct Record {
        const char* table;
        const char* key;
        qint32 error;
        bool fieldsOnly;  // its lines say their own numbers (a pet's: 11012)
    };
    static constexpr Record Records[] = {
        {"Alert", "altId", AlertGoneError, false},
        {"Invoice", "invId", InvoiceGoneError, false},
        {"Appointment", "aptId", ApptGoneError, false},
        {"Customer", "cstId", CustomerGoneError, true},
        {"Pet", "petId", PetGoneError, true},
    };
    if (w.rowId <= 0)
        return;
    // A status the program moves on itself (none seen) fails as its update does.
    if ((w.kind == WriteKind::StatusChange || w.kind == WriteKind::Action) && w.seen.isEmpty())
        return;
    for (const Record& r : Records)
        if (Is(w.table, r.table) && (!r.fieldsOnly || w.kind == WriteKind::Update)
            && Read(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(r.table), QLatin1String(r.key)),
                    {w.rowId})
                       .recordCount()
                   == 0)
            RaiseString(r.error, {}, source);
}

constexpr int CityListType = 17;

// The columns that name a value of a list: the data lists' values by list type
// (ListValues), or a pet's groom style (PetGroom). The schema keeps no foreign
// keys, so they are named here; kind is the string that names the value.
struct ListColumn {
    const char* table;
    const char* column;
    const char* listTable;  // ListValues or PetGroom
    const char* listKey;
    qint32 kind;
    int ofListType = 0;     // a column of list values of this type alone (a city's state), 0 every row
};

constexpr ListColumn ListColumns[] = {
    {"Customer", "cstTitleLid", "ListValues", "lstId", 11064},
    {"Customer", "cstCityLid", "ListValues", "lstId", 11065},
    {"Customer", "cstStateLid", "ListValues", "lstId", 11066},
    {"Contact", "cntTitleLid", "ListValues", "lstId", 11064},
    {"Contact", "cntCityLid", "ListValues", "lstId", 11065},
    {"Contact", "cntStateLid", "ListValues", "lstId", 11066},
    {"Employee", "empCityLid", "ListValues", "lstId", 11065},
    {"Employee", "empStateLid", "ListValues", "lstId", 11066},
    {"SystemOptions", "sopCityLid", "ListValues", "lstId", 11065},
    {"SystemOptions", "sopStateLid", "ListValues", "lstId", 11066},
    {"Pet", "petTypeLid", "ListValues", "lstId", 11067},
    {"Pet", "petBreedLid", "ListValues", "lstId", 11068},
    {"PetVaccinations", "pvcVaccLid", "ListValues", "lstId", 11069},
    {"ListValues", "lstSubsetOf", "ListValues", "lstId", 11067},  // a breed's pet type
    // A city's state, kept as the state's key in its text where the edition
    // chooses states from a list (as the data lists' delete counts it).
    {"ListValues", "lstText2", "ListValues", "lstId", 11066, CityListType},
    {"Appointment", "aptGroomStyleId", "PetGroom", "pgrId", 11080},
};

// Whether a list value's column names a value of another list: only in the
// rows of its list type, and for a city's state only in the editions whose
// cities keep the state's key (elsewhere the region is typed text).
bool NamesListValue(const Write& w, const QString& table, const ListColumn& l, const QVariant& value)
{
    if (!l.ofListType)
        return true;
    bool whole = false;
    value.toString().trimmed().toLongLong(&whole);
    if (!whole)
        return false;
    std::optional<QVariant> type = Written(w, "lstTypeId");
    if (!type && w.kind != WriteKind::Insert) {
        const zx::Recordset rs =
            Read(QStringLiteral("SELECT lstTypeId FROM %1 WHERE rowid = ?").arg(table), {w.rowId});
        if (rs.recordCount() > 0)
            type = rs.valueAt(0, 0);
    }
    if (!type || type->toLongLong() != l.ofListType)
        return false;
    const QString edition =
        Read(QStringLiteral("SELECT sopEdition FROM SystemOptions ORDER BY rowid LIMIT 1"), {}).valueAt(0, 0).toString().trimmed();
    return edition == QLatin1String("USA") || edition == QLatin1String("AUS") || edition == QLatin1String("CAN");
}

// A record names a list value only while it is stored (11062, naming the
// kind of value): another desk may have deleted it from the data lists (or
// the pet's groom style) since the screen listed it. An update that leaves the
// value its row stores passes; so does no value (0 is none, as a combo with
// no choice gives it).
void ListValuesStored(const Write& w, const QString& source)
{
    const QString& table = w.kind == WriteKind::LineAdd ? w.lineTable : w.table;
    for (const ListColumn& l : ListColumns) {
        if (!Is(table, l.table))
            continue;
        const std::optional<QVariant> value = Written(w, l.column);
        if (!value || Empty(*value) || value->toLongLong() == 0)
            continue;
        if (!NamesListValue(w, table, l, *value))
            continue;
        if (w.kind == WriteKind::Update && KeepsStored(w, table, l.column, *value))
            continue;
        if (Read(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(l.listTable), QLatin1String(l.listKey)),
                 {*value})
                .recordCount()
            == 0)
            RaiseString(ListValueGoneError, {Message(l.kind)}, source);
    }
}

// ---------------------------------------------------------------------------
// Which rules each table's writes ask: one line a rule.

using Rule = void (*)(const Write&, const QString&);

constexpr unsigned Bit(WriteKind k)
{
    return 1u << unsigned(k);
}
constexpr unsigned InsertOrUpdate = Bit(WriteKind::Insert) | Bit(WriteKind::Update);
constexpr unsigned Lines = Bit(WriteKind::LineAdd) | Bit(WriteKind::LineRemove);

struct TableRule {
    const char* table;  // nullptr: every table
    unsigned kinds;
    Rule rule;
};

constexpr unsigned Changed = Bit(WriteKind::Update);
constexpr unsigned SeriesOrChanged = Changed | Bit(WriteKind::SeriesStart);

constexpr unsigned OfRecord = Lines | Bit(WriteKind::StatusChange) | Bit(WriteKind::Action);

const TableRule Rules[] = {
    // First: the other rules read the record.
    {nullptr, OfRecord | Changed, RecordStored},
    {nullptr, InsertOrUpdate, ParentsStored},
    {nullptr, Bit(WriteKind::LineRemove), LineStored},
    {"Customer", Changed, AsksCustomer},
    {"Pet", InsertOrUpdate, PutOnStoredOwner},
    {"Pet", Lines, PetOfLineStored},
    {"Pet", Changed | Lines, AsksCustomerAndPet},
    {"PetGroom", Changed, AsksCustomer},
    {"Invoice", InsertOrUpdate, PutOnStoredOwner},
    {"Invoice", Lines, BookingOnInvoiceAsStored},
    {"Invoice", Lines, PrintedInvoiceConfirmed},
    {"Invoice", Changed, AsksCustomer},
    {"Appointment", InsertOrUpdate, PutOnStoredOwner},
    {"Appointment", InsertOrUpdate, GroomerStored},
    {"Appointment", SeriesOrChanged | Lines, AsksCustomerAndPet},
    {"Appointment", Changed | Lines, BookingNotInvoiced},
    {"Appointment", Bit(WriteKind::LineAdd), ServiceStored},
    {"Appointment", Bit(WriteKind::StatusChange), BookingStatusAsSeen},
    {"Appointment", Bit(WriteKind::Delete), BookingStillBooked},
    {"Alert", Bit(WriteKind::StatusChange) | Bit(WriteKind::Action), AlertAsSeen},
    {"SystemOptions", InsertOrUpdate, ConfigurationConsistent},
    {"Employee", Bit(WriteKind::Update) | Bit(WriteKind::Delete), AdministratorLeft},
    {"Invoice", Bit(WriteKind::Delete), InvoiceNotPrinted},
    {"Invoice", Bit(WriteKind::Delete), InvoiceEmpty},
    {"Invoice", Bit(WriteKind::LineAdd), ProductSellable},
    {nullptr, InsertOrUpdate | Bit(WriteKind::LineAdd), ListValuesStored},
};

// ---------------------------------------------------------------------------
// Which writes ask the rules. A write of a table in this list asks the rules
// of the table beside it: its own, or a line's record's.

struct RuledTable {
    const char* table;
    const char* askedAs;
};

constexpr RuledTable RuledTables[] = {
    {"Customer", "Customer"},       {"Pet", "Pet"},
    {"PetGroom", "PetGroom"},       {"Invoice", "Invoice"},
    {"Appointment", "Appointment"}, {"Alert", "Alert"},
    {"SystemOptions", "SystemOptions"}, {"Employee", "Employee"},
    {"Contact", "Contact"},         {"ListValues", "ListValues"},
    {"AppointmentServices", "Appointment"}, {"InvoiceProducts", "Invoice"},
    {"PetVaccinations", "Pet"},     {"PetPhotos", "Pet"},
};

// The program's own writes of those tables, which no rule concerns: each is
// named here once, with why.
struct OwnWrite {
    const char* command;
    const char* why;
};

constexpr OwnWrite OwnWriteList[] = {
    {"g_SetSystemListValues", "the program's own list values, set at start-up"},
    {"SetTaxDefaults", "the edition's tax defaults, set when the database is made"},
    {"SetPastFutureApptsNoShows", "past bookings marked missed after the user's Yes; no rule concerns a missed booking"},
    {"CreateApptFromRecurring", "the upkeep of existing series (a series a save starts asks as SeriesStart)"},
    {"CreateApptServicesFromRecurring", "the upkeep of existing series, with their bookings"},
    {"DeleteFutureRecurringAppts", "a series' later booked, uninvoiced bookings deleted; no rule refuses their delete"},
    {"DeleteFutureRecurringApptServices", "their lines, with them"},
    {"UpdateInvoiceTotal", "an invoice's totals computed again from its lines as stored"},
    {"UpdateCustomersExportedNew", "the export's marks"},
    {"UpdateCustomersExportedAll", "the export's marks"},
    {"UpdateVendorsExportedNew", "the export's marks"},
    {"UpdateVendorsExportedAll", "the export's marks"},
    {"UpdateInvoicesExportedNew", "the export's marks"},
    {"UpdateInvoicesExportedAll", "the export's marks"},
    {"SetInvoiceExported", "the export's marks"},
    {"AddAlert", "the alerts' upkeep"},
    {"UpdateAlert", "the alerts' upkeep"},
    {"UpdateAlertNbrItems", "the alerts' upkeep (their counts)"},
    {"DeleteOldCancelledAlerts", "the alerts' upkeep (the purge)"},
    {"DeleteCustomersOpenInvoiceLines", "a customer's delete, whose own check of printed or exported invoices decides"},
    {"FreeCustomersOpenInvoiceAppts", "a customer's delete"},
    {"DeleteCustomersOpenInvoices", "a customer's delete"},
    {"DeleteCustomerRecord", "a customer's delete"},
    {"DeletePetsApptServices", "a pet's delete, whose own check of printed or exported invoices decides"},
    {"DeletePetsAppts", "a pet's delete"},
    {"DeletePetsGroomStyles", "a pet's delete"},
    {"DeletePetsVaccinations", "a pet's delete"},
    {"DeletePetsPhotos", "a pet's delete"},
    {"DeletePetRecord", "a pet's delete"},
    {"SetCityZip", "a city's zip or postcode is text"},
    {"SetBackupDatePath", "the backup's stamps"},
    {"SetBackupAlertComplete", "the backup's stamps"},
    {"SetAutoBackupDate", "the backup's stamps"},
    {"SetAutoBackupMoment", "the backup's stamps"},
    {"DeleteBlankListValues", "the tidy-up of rows left blank"},
    {"DeleteBlankCustomers", "the tidy-up of rows left blank"},
    {"DeleteBlankPets", "the tidy-up of rows left blank"},
    {"UpdatePhotoCaption", "a photo's caption is text; no rule concerns it"},
};

// The tables whose rules the open unit of work asked.
struct Asked {
    quint64 unit = 0;
    QSet<QString> tables;
};
thread_local Asked asked;
thread_local int fixtureWrites = 0;

void NoteAsked(const Write& w)
{
    const quint64 unit = DataEnv::instance().unit();
    if (unit == 0)
        return;
    if (asked.unit != unit) {
        asked.unit = unit;
        asked.tables.clear();
    }
    asked.tables.insert(w.table.toLower());
    if (!w.lineTable.isEmpty())
        asked.tables.insert(w.lineTable.toLower());
}

}  // namespace

bool WritesChecked()
{
    static const bool checked = qEnvironmentVariableIntValue("QUORVEL_WRITES_ASK_RULES") != 0;
    return checked;
}

QString WrittenTable(const QString& sql)
{
    static const QRegularExpression written(
        QStringLiteral("\\b(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM)\\s+\\[?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = written.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString RuledAs(const QString& table)
{
    for (const RuledTable& r : RuledTables)
        if (Is(table, r.table))
            return QLatin1String(r.askedAs);
    return {};
}

QStringList OwnWrites()
{
    QStringList names;
    for (const OwnWrite& o : OwnWriteList)
        names << QLatin1String(o.command);
    return names;
}

FixtureWrites::FixtureWrites()
{
    ++fixtureWrites;
}

FixtureWrites::~FixtureWrites()
{
    --fixtureWrites;
}

ProgramsOwnWrite::ProgramsOwnWrite(const char*)
{
    ++fixtureWrites;
}

ProgramsOwnWrite::~ProgramsOwnWrite()
{
    --fixtureWrites;
}

void CheckWriteAsked(const QString& command, const QString& sql)
{
    if (!WritesChecked() || fixtureWrites > 0)
        return;
    static QHash<QString, QString> ruledOf;  // statement -> the table whose rules it asks ("" none)
    auto it = ruledOf.constFind(sql);
    if (it == ruledOf.cend())
        it = ruledOf.insert(sql, RuledAs(WrittenTable(sql)));
    const QString& ruled = it.value();
    if (ruled.isEmpty())
        return;
    if (!command.isEmpty())
        for (const OwnWrite& o : OwnWriteList)
            if (command == QLatin1String(o.command))
                return;
    const QString written = WrittenTable(sql);
    const quint64 unit = DataEnv::instance().unit();
    if (unit != 0 && asked.unit == unit
        && (asked.tables.contains(ruled.toLower()) || asked.tables.contains(written.toLower())))
        return;
    RaiseString(WriteNotAskedError, {written, command.isEmpty() ? sql.simplified().left(80) : command},
                QStringLiteral("QuorvelDbSql - CheckWriteAsked"));
}

void CheckStoredRulesBefore(const Write& write, const QString& source)
{
    Write w = write;
    w.byUser = false;
    for (const TableRule& r : Rules)
        if ((r.kinds & Bit(w.kind)) && (!r.table || Is(w.table, r.table)))
            r.rule(w, source);
}

void CheckStoredRules(const Write& write, const QString& source)
{
    NoteAsked(write);
    const Write* w = &write;
    Write merged;
    if (current) {
        merged = write;
        merged.byUser = merged.byUser || current->AsksBeforeChange();
        merged.confirmed.unite(current->Confirmed());
        for (auto it = current->Seen().cbegin(); it != current->Seen().cend(); ++it)
            if (!In(merged.seen, it.key().toLatin1().constData()))
                merged.seen.insert(it.key(), it.value());
        w = &merged;
    }
    for (const TableRule& r : Rules)
        if ((r.kinds & Bit(w->kind)) && (!r.table || Is(w->table, r.table)))
            r.rule(*w, source);
}

void CheckStoredRules(const QString& table, WriteKind kind, qint64 rowId, const QString& source,
                      const QString& lineTable, const QSet<qint32>& confirmed, const QVariantHash& values,
                      const QVariantHash& seen)
{
    Write w = WriteOf(table, kind, rowId, values);
    w.lineTable = lineTable;
    w.confirmed = confirmed;
    w.seen = seen;
    CheckStoredRules(w, source);
}

OwnerFlags StoredOwnerFlags(qint64 customerId, qint64 petId)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - StoredOwnerFlags"), [&] {
        OwnerFlags flags;
        const auto flag = [](const QString& sql, qint64 key) -> std::optional<bool> {
            if (key <= 0)
                return std::nullopt;
            const zx::Recordset rs = Read(sql, {key});
            if (rs.recordCount() == 0)
                return std::nullopt;
            return zx::DbValue::ToBool(rs.valueAt(0, 0));
        };
        flags.customerInactive = flag(QStringLiteral("SELECT cstIsInactive FROM Customer WHERE cstId = ?"), customerId);
        flags.petDeceased = flag(QStringLiteral("SELECT petDeceased FROM Pet WHERE petId = ?"), petId);
        return flags;
    });
}

OwnerFlags StoredOwnerFlagsOf(const QString& table, qint64 rowId)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - StoredOwnerFlagsOf"), [&] {
        const Owner o = OwnerOf(WriteOf(table, WriteKind::Update, rowId, {}));
        OwnerFlags flags = StoredOwnerFlags(o.customer, o.pet);
        flags.customerId = o.customer;
        flags.petId = o.pet;
        return flags;
    });
}

bool StillStored(const QString& table, qint64 rowId)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - StillStored"), [&] {
        for (const char* t : {"Customer", "Pet", "Appointment", "Invoice", "Alert"})
            if (Is(table, t))
                return Read(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(QLatin1String(t)), {rowId})
                           .recordCount()
                       > 0;
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), QString());
    });
}

UserChange::UserChange(QSet<qint32> confirmed, bool asksBeforeChange)
    : m_confirmed(std::move(confirmed)), m_outer(current), m_asksBeforeChange(asksBeforeChange)
{
    current = this;
}

UserChange::UserChange(const AskedOfShown& asked) : UserChange(asked.confirmed, true)
{
    m_seen = asked.seen;
}

UserChange::~UserChange()
{
    current = m_outer;
}

UserChange* UserChange::Current()
{
    return current;
}

}  // namespace quorveldbsql::storedrules
