// What an appointment's own write asks of the database at the moment it
// writes: a screen may have read the appointment before another desk put it
// on an invoice.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "Recordset.h"
#include "ZXError.h"

using namespace quorveldbsql;

void AppDbSql::CheckApptNotOnInvoice(qint64 lApptId)
{
    zx::Guard(Source("CheckApptNotOnInvoice"), [&] {
        zx::Recordset rs = Commands().ExecuteSqlRecordset(
            QStringLiteral("SELECT aptInvoiceId FROM Appointment WHERE aptId = ?"), {lApptId});
        const bool onInvoice = !rs.eof() && !rs.value(QStringLiteral("aptInvoiceId")).isNull();
        rs.close();
        if (onInvoice)
            RaiseString(ApptOnInvoiceError, {}, QString());
    });
}
