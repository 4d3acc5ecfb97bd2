#include "RecordParents.h"

#include "DataEnv.h"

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

}  // namespace quorveldbsql
