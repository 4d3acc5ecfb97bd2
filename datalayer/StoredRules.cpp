#include "StoredRules.h"

#include "DataEnv.h"
#include "DbValue.h"
#include "Recordset.h"

#include <optional>

namespace quorveldbsql::storedrules {

namespace {

zx::Recordset Read(const QString& sql, const QVariantList& values)
{
    return DataEnv::instance().commands().ExecuteSqlRecordset(sql, values);
}

bool Is(const QString& name, const char* wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// The value of a column in a list of columns, found whatever its case.
std::optional<QVariant> In(const QVariantHash& columns, const char* column)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (Is(it.key(), column))
            return it.value();
    return std::nullopt;
}

std::optional<QVariant> Written(const Write& w, const char* column)
{
    return In(w.values, column);
}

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
        RaiseString(11007, {}, source);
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

struct Rule {
    const char* table;
    void (*check)(const Write&, const QString&);
};

// Every table's rules, in the order they are asked.
constexpr Rule Rules[] = {
    {"Alert", AlertAsSeen},
    {"SystemOptions", ConfigurationConsistent},
    {"Employee", AdministratorLeft},
};

}  // namespace

void CheckStoredRules(const Write& write, const QString& source)
{
    for (const Rule& r : Rules)
        if (Is(write.table, r.table))
            r.check(write, source);
}

}  // namespace quorveldbsql::storedrules
