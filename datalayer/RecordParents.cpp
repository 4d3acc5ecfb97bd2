/*
 * Refuses a column write when the customer, pet or groomer it names is missing or no longer fit
 * for it, judged by queries run at the time of the call. CheckParentStored finds the column in a
 * table of links and tests that the owner exists; CheckRecordStandsAsStored picks its rule by
 * table, column and whether the row is new. Both return silently when nothing stands against the
 * value, and otherwise raise with the caller's source. The second lets a missing customer or pet
 * pass, so such a write needs both checks.
 */
#include "RecordParents.h"

#include "DataEnv.h"
#include "DbValue.h"
#include "Recordset.h"

namespace quorveldbsql {

namespace {

struct ParentColumn {
    const char* table;
    const char* column;
    bool pet;  // else the customer
};

// The schema keeps no foreign keys (a stored database cannot be given them),
// so the links to a customer or pet are named here.
constexpr ParentColumn ParentColumns[] = {
    {"Pet", "petCustId", false},          {"Invoice", "invCustId", false},
    {"Appointment", "aptPetId", true},    {"PetGroom", "pgrPetId", true},
    {"PetVaccinations", "pvcPetId", true}, {"PetPhotos", "pphPetId", true},
};

}  // namespace

void CheckParentStored(const QString& table, const QString& column, const QVariant& value, const QString& source)
{
    // A blank value names no owner and passes, but 0 is not blank: in a linked column it is looked
    // up like any other key.
    if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty())
        return;
    for (const ParentColumn& p : ParentColumns) {
        if (table.compare(QLatin1String(p.table), Qt::CaseInsensitive) != 0
            || column.compare(QLatin1String(p.column), Qt::CaseInsensitive) != 0)
            continue;
        const QString sql = p.pet ? QStringLiteral("SELECT 1 FROM Pet WHERE petId = ?")
                                  : QStringLiteral("SELECT 1 FROM Customer WHERE cstId = ?");
        if (DataEnv::instance().commands().ExecuteSqlRecordset(sql, {value}).recordCount() == 0)
            RaiseString(p.pet ? 11012 : 11011, {}, source);
        return;
    }
}

namespace {

bool Is(const QString& name, const char* wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

bool Empty(const QVariant& value)
{
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}

// A customer with no stored row passes here, since only a row that is found can carry the inactive
// flag.
void CheckCustomerActive(const QVariant& customer, const QString& source)
{
    const zx::Recordset rs = DataEnv::instance().commands().ExecuteSqlRecordset(
        QStringLiteral("SELECT cstIsInactive FROM Customer WHERE cstId = ?"), {customer});
    if (rs.recordCount() > 0 && zx::DbValue::ToBool(rs.valueAt(0, 0)))
        RaiseString(CustomerInactiveError, {}, source);
}

}  // namespace

void CheckRecordStandsAsStored(const QString& table, const QString& column, const QVariant& value, qint64 rowId,
                               const QString& source)
{
    if (Empty(value))
        return;
    auto& commands = DataEnv::instance().commands();
    const bool inserting = rowId == 0;
    if (inserting && ((Is(table, "Pet") && Is(column, "petCustId")) || (Is(table, "Invoice") && Is(column, "invCustId")))) {
        CheckCustomerActive(value, source);
    } else if (inserting && Is(table, "Appointment") && Is(column, "aptPetId")) {
        const zx::Recordset rs = commands.ExecuteSqlRecordset(
            QStringLiteral("SELECT petCustId, petDeceased FROM Pet WHERE petId = ?"), {value});
        if (rs.recordCount() == 0)
            return;  // the pet's own check says it is gone
        // This comes before the deceased test, so a deceased pet of an inactive customer raises
        // 11041, not 11040.
        CheckCustomerActive(rs.valueAt(0, 0), source);
        if (zx::DbValue::ToBool(rs.valueAt(0, 1)))
            RaiseString(PetDeceasedError, {}, source);
    } else if (Is(table, "Appointment") && Is(column, "aptGroomerId")) {
        if (value.toLongLong() == 0)
            return;  // no groomer chosen
        if (!inserting) {
            const zx::Recordset kept = commands.ExecuteSqlRecordset(
                QStringLiteral("SELECT aptGroomerId FROM Appointment WHERE rowid = ?"), {rowId});
            // A booking that stores groomer 7 and is written with 7 again passes even if employee
            // 7 is gone; written with 8, it goes on to the employee lookup. A stored null never
            // counts as kept.
            if (kept.recordCount() > 0 && !kept.valueAt(0, 0).isNull()
                && kept.valueAt(0, 0).toLongLong() == value.toLongLong())
                return;  // an ex-groomer's booking keeps its groomer
        }
        if (commands.ExecuteSqlRecordset(QStringLiteral("SELECT 1 FROM Employee WHERE empId = ?"), {value})
                .recordCount()
            == 0)
            RaiseString(GroomerGoneError, {}, source);
    }
}

}  // namespace quorveldbsql
