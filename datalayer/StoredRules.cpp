#include "StoredRules.h"

#include "DataEnv.h"
#include "DbValue.h"
#include "Recordset.h"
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

// The value written to a column, found whatever its case.
std::optional<QVariant> Written(const Write& w, const char* column)
{
    for (auto it = w.values.cbegin(); it != w.values.cend(); ++it)
        if (Is(it.key(), column))
            return it.value();
    return std::nullopt;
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

// A new pet or invoice of a customer stored as inactive (11041), a new
// booking of a pet stored as deceased (11040; the customer asked first).
void NewOfStoredOwner(const Write& w, const QString& source)
{
    if (w.kind != WriteKind::Insert)
        return;
    const char* column = Is(w.table, "Pet") ? "petCustId" : Is(w.table, "Invoice") ? "invCustId" : "aptPetId";
    const std::optional<QVariant> owner = Written(w, column);
    if (owner && !Empty(*owner))
        RaiseIfOwnerRefuses(w.table, *owner, source);
}

// A booking given a groomer no longer stored (11042); an update that leaves
// the groomer it stores (an ex-groomer's booking) passes.
void GroomerStored(const Write& w, const QString& source)
{
    const std::optional<QVariant> groomer = Written(w, "aptGroomerId");
    if (!groomer || Empty(*groomer) || groomer->toLongLong() == 0)
        return;  // none written, or none chosen
    if (w.kind != WriteKind::Insert) {
        const zx::Recordset kept =
            Read(QStringLiteral("SELECT aptGroomerId FROM Appointment WHERE rowid = ?"), {w.rowId});
        if (kept.recordCount() > 0 && !kept.valueAt(0, 0).isNull()
            && kept.valueAt(0, 0).toLongLong() == groomer->toLongLong())
            return;
    }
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
    const zx::Recordset rs = Read(QStringLiteral("SELECT invHasPrinted FROM Invoice WHERE invId = ?"), {w.rowId});
    if (rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0)))
        RaiseString(PrintedNotConfirmedError, {}, source);
}

// ---------------------------------------------------------------------------
// Invoices, their product lines and the lists a record names.

// A printed invoice is never deleted: the tab's Printed box was read before
// another desk may have printed it.
void InvoiceNotPrinted(const Write& w, const QString& source)
{
    const zx::Recordset rs = Read(QStringLiteral("SELECT invHasPrinted FROM Invoice WHERE invId = ?"), {w.rowId});
    if (rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0)))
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

// A product line is taken off only while it is stored on this invoice: another
// desk may have removed it since the tab listed it.
void ProductLineStored(const Write& w, const QString& source)
{
    if (!Is(w.lineTable, "InvoiceProducts"))
        return;
    const std::optional<QVariant> line = Written(w, "ipdId");
    if (!line)
        return;
    if (Read(QStringLiteral("SELECT 1 FROM InvoiceProducts WHERE ipdId = ? AND ipdInvId = ?"), {*line, w.rowId})
            .recordCount()
        == 0)
        RaiseString(InvoiceLineGoneError, {}, source);
}

// The columns that name a value of a list: the data lists' values by list type
// (ListValues), or a pet's groom style (PetGroom). The schema keeps no foreign
// keys, so they are named here; kind is the string that names the value.
struct ListColumn {
    const char* table;
    const char* column;
    const char* listTable;  // ListValues or PetGroom
    const char* listKey;
    qint32 kind;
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
    {"Appointment", "aptGroomStyleId", "PetGroom", "pgrId", 11080},
};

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
        if (w.kind == WriteKind::Update) {
            const zx::Recordset kept = Read(
                QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(QLatin1String(l.column), table), {w.rowId});
            if (kept.recordCount() > 0 && !kept.valueAt(0, 0).isNull()
                && kept.valueAt(0, 0).toLongLong() == value->toLongLong())
                continue;
        }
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

const TableRule Rules[] = {
    {nullptr, InsertOrUpdate, ParentsStored},
    {"Pet", InsertOrUpdate, NewOfStoredOwner},
    {"Pet", Lines, PetOfLineStored},
    {"Invoice", InsertOrUpdate, NewOfStoredOwner},
    {"Invoice", Lines, PrintedInvoiceConfirmed},
    {"Appointment", InsertOrUpdate, NewOfStoredOwner},
    {"Appointment", InsertOrUpdate, GroomerStored},
    {"Invoice", Bit(WriteKind::Delete), InvoiceNotPrinted},
    {"Invoice", Bit(WriteKind::LineAdd), ProductSellable},
    {"Invoice", Bit(WriteKind::LineRemove), ProductLineStored},
    {nullptr, InsertOrUpdate | Bit(WriteKind::LineAdd), ListValuesStored},
};

}  // namespace

void CheckStoredRules(const Write& write, const QString& source)
{
    const Write* w = &write;
    Write merged;
    if (current) {
        merged = write;
        merged.byUser = merged.byUser || current->AsksBeforeChange();
        merged.confirmed.unite(current->Confirmed());
        w = &merged;
    }
    for (const TableRule& r : Rules)
        if ((r.kinds & Bit(w->kind)) && (!r.table || Is(w->table, r.table)))
            r.rule(*w, source);
}

void CheckStoredRules(const QString& table, WriteKind kind, qint64 rowId, const QString& source,
                      const QString& lineTable, const QSet<qint32>& confirmed)
{
    Write w;
    w.table = table;
    w.kind = kind;
    w.rowId = rowId;
    w.lineTable = lineTable;
    w.confirmed = confirmed;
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

UserChange::UserChange(QSet<qint32> confirmed, bool asksBeforeChange)
    : m_confirmed(std::move(confirmed)), m_outer(current), m_asksBeforeChange(asksBeforeChange)
{
    current = this;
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
