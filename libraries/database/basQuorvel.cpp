/*
 * Converts the data of an older database to the current layout, taking standard rows and
 * definitions from a template database. DoCustomUpdates lets a Run go through the version blocks
 * in ascending order, each chosen by the old version number. The chosen contact method and
 * country, the early dialog answer and the queue of pauses and messages are file-wide state, so
 * one conversion can run at a time. The queue is worked off by RunAfterCommit or emptied by
 * DiscardAfterCommit. RemoveConvertedObjects must come after the blocks, since they still read
 * what it drops.
 */
#include "basQuorvel.h"

#include "Common.h"
#include "SchemaTools.h"
#include "ZXDatabaseHooks.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "Prompter.h"
#include "zxdatabase/basMain.h"
#include "frmUpgradeContactMeth.h"

#include <QApplication>
#include <QComboBox>
#include <functional>
#include <utility>

namespace basQuorvel {

using namespace zxschema;

namespace {

qint32 g_contactMethod = 0;
// Steps 14 and 15 of the 2.00 block read it, and the 2.50 block overwrites it with the stored
// country. The starting 0 would select the INT edition.
qint32 g_countryId = 0;
// The dialog was answered for the coming 2.00 conversion (before its transaction).
bool g_answered = false;
// What waits for the commit of the conversions: their pauses and messages, so
// that no other workstation waits on the write lock meanwhile.
QList<std::function<void()>> g_afterCommit;

const QString kEditionSource = QStringLiteral("ZXDatabase - UpdateEditionQueries");
const QString kUpdatesSource = QStringLiteral("ZXDatabase - DoCustomUpdates");

QString fill(const QString& text, const QString& a = QString())
{
    return Common().ParseMessageParameters(text, a);
}

// The tables and columns that only older versions had. The conversions read
// them; afterwards they carry nothing the program uses.
struct OldColumn {
    const char* table;
    const char* column;
};
// A column may be listed here once no block after the conversion needs it, because its data goes
// with it. RemoveConvertedObjects checks that each one exists, so entries already gone, such as a
// memo column renamed by notesToMemos, are passed over.
const OldColumn kOldColumns[] = {
    {"Appointment", "aptRateTypeSid"},   {"Appointment", "aptRate"},
    {"Appointment", "aptTimeTaken"},     {"Appointment", "aptPickupDeliveryCost"},
    {"Appointment", "aptSedationCost"},  {"Appointment", "aptRefund"},
    {"Appointment", "aptTaxRate"},       {"Appointment", "aptMemo"},
    {"Customer", "cstSuburbLid"},        {"Customer", "cstCity"},
    {"Customer", "cstZip"},              {"Customer", "cstMemo"},
    {"Contact", "cntSuburbLid"},         {"Contact", "cntCity"},
    {"Contact", "cntZip"},               {"Contact", "cntMemo"},
    {"Pet", "petMemo"},                  {"PetGroom", "pgrMemo"},
    {"Product", "prdTaxRate"},           {"SystemOptions", "sopTaxRate"},
};
// Holiday is the source of the 2.60 block, so it has to outlive that block.
const char* const kOldTables[] = {"Holiday", "TempUpgradeServiceSum", "TempUpgradeInvSum", "TempUpgradeInvSum2"};

// The one stored country; an empty value cannot be converted.
qint32 storedCountry(QSqlDatabase& db)
{
    const auto rows = Rows(db, QStringLiteral("SELECT sopCountrySid FROM SystemOptions"));
    // A missing row is treated like a NULL. Without this test toInt() would give 0, and the
    // database would silently be taken for the INT edition.
    if (rows.isEmpty() || rows.first().first().isNull())
        zx::Raise(94, QStringLiteral("Invalid use of Null"), kUpdatesSource);
    return rows.first().first().toInt();
}

void copyTable(QSqlDatabase& tpl, QSqlDatabase& db, const QString& table, const QString& filter = QString())
{
    zxdatabase::basMain::CopyDataBetweenTables(table, tpl, db, filter);
}

// A list entry's text as a whole number or an amount of money; NULL when the
// text is no number, as a failed conversion of a column value leaves it.
QString wholeOf(const QString& col)
{
    // GLOB finds any character other than digits and signs, and a CASE without ELSE gives NULL. '
    // 12 ' becomes 12, while '12.5', 'abc' and an empty text become NULL. The argument is spliced
    // in as SQL and must be a column name.
    return QStringLiteral("CASE WHEN trim(%1) <> '' AND trim(%1) NOT GLOB '*[^0-9+-]*' THEN CAST(trim(%1) AS INTEGER) END")
        .arg(col);
}
QString moneyOf(const QString& col)
{
    // Allows a decimal point as well: '12.34567' becomes 12.3457, but '1,50' becomes NULL because
    // of the comma.
    return QStringLiteral(
               "CASE WHEN trim(%1) <> '' AND trim(%1) NOT GLOB '*[^0-9.+-]*' THEN round_even(CAST(trim(%1) AS REAL), 4) END")
        .arg(col);
}

// ---- the 2.00 block ----

struct Service {
    // The label names the step, the name is looked up among the list values of type 15, and the
    // SQL takes the id found there as its single bound value.
    const char* label;
    const char* name;
    const char* sql;
};

// Appointment lines from the old appointment charges. The subtotal and tax
// are worked out in inner selects, since a select list cannot use its own
// aliases here.
const Service kServices[] = {
    {"3a", "Pet Grooming",
     "INSERT OR IGNORE INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, "
     "apsSubTotal, apsTaxRate, apsTax, apsTotal) "
     "SELECT aptId, ?, aptRateTypeSid, aptRate, aptTimeTaken, SubTotal, aptTaxRate, Tax, round_even(SubTotal + Tax, 4) "
     "FROM (SELECT aptId, aptRateTypeSid, aptRate, aptTimeTaken, aptTaxRate, SubTotal, "
     "round_even(aptTaxRate * SubTotal / 100.0, 2) AS Tax "
     "FROM (SELECT aptId, aptRateTypeSid, aptRate, aptTimeTaken, aptTaxRate, "
     "round_even(round_even(aptSubTotal / ((100 - aptDiscount) / 100.0), 2) - (aptPickupDeliveryCost + aptSedationCost), 4) "
     "AS SubTotal FROM Appointment WHERE aptSubTotal <> 0 OR aptTotalCost <> 0)) ORDER BY aptId"},
    {"3b", "Pickup and Delivery",
     "INSERT OR IGNORE INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, "
     "apsTaxRate, apsTax, apsTotal) "
     "SELECT aptId, ?, 1, aptPickupDeliveryCost, aptPickupDeliveryCost, aptTaxRate, Tax, "
     "round_even(aptPickupDeliveryCost + Tax, 4) "
     "FROM (SELECT aptId, aptPickupDeliveryCost, aptTaxRate, "
     "round_even(aptPickupDeliveryCost * (aptTaxRate / 100.0), 2) AS Tax "
     "FROM Appointment WHERE aptPickupDeliveryCost <> 0) ORDER BY aptId"},
    {"3c", "Sedation",
     "INSERT OR IGNORE INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, "
     "apsTaxRate, apsTax, apsTotal) "
     "SELECT aptId, ?, 1, aptSedationCost, aptSedationCost, aptTaxRate, Tax, round_even(aptSedationCost + Tax, 4) "
     "FROM (SELECT aptId, aptSedationCost, aptTaxRate, round_even(aptSedationCost * (aptTaxRate / 100.0), 2) AS Tax "
     "FROM Appointment WHERE aptSedationCost <> 0) ORDER BY aptId"},
    {"3d", "Refund",
     "INSERT OR IGNORE INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, "
     "apsTaxRate, apsTax, apsTotal) "
     "SELECT aptId, ?, 1, SubTotal, SubTotal, aptTaxRate, Tax, round_even(SubTotal + Tax, 4) "
     "FROM (SELECT aptId, aptRefund * -1 AS SubTotal, aptTaxRate, "
     "round_even(aptRefund * (aptTaxRate / 100.0), 2) * -1 AS Tax "
     "FROM Appointment WHERE aptRefund <> 0) ORDER BY aptId"},
};

// The memo column is a stopover: notesToMemos fills it from the notes column, drops that one and
// gives the memo column its name.
struct NotesColumn {
    const char* table;
    const char* notes;
    const char* memo;
};
const NotesColumn kNotes[] = {
    {"Appointment", "aptNotes", "aptMemo"}, {"Contact", "cntNotes", "cntMemo"}, {"Customer", "cstNotes", "cstMemo"},
    {"Pet", "petNotes", "petMemo"},         {"PetGroom", "pgrNotes", "pgrMemo"},
};

// The countries as the 2.00 conversion leaves them: its copy of the system
// values keeps the database's own rows only when it has as many as the template.
QList<QVariantList> countries(QSqlDatabase& tpl, QSqlDatabase& db)
{
    const QString count = QStringLiteral("SELECT count(*) FROM SystemValues");
    const bool own = HasTable(db, QStringLiteral("SystemValues"))
                     && Scalar(db, count).toLongLong() == Scalar(tpl, count).toLongLong();
    QSqlDatabase& source = own ? db : tpl;
    // The order matters because the dialog's starting choice is picked by position, not by id.
    return Rows(source, QStringLiteral("SELECT svlId, svlValue FROM SystemValues WHERE svlTypeId = 19 ORDER BY svlId"));
}

// The contact method and country dialog; true when it was answered with OK.
bool askContactMethodAndCountry(QSqlDatabase& tpl, QSqlDatabase& db)
{
    const auto rows = countries(tpl, db);
    frmUpgradeContactMeth frm;
    for (const QVariantList& r : rows)
        frm.cboCountry->addItem(r[1].toString(), r[0].toInt());
    // Positions count from 0, so selecting 209 needs at least 210 entries. A shorter list points
    // to damaged or incomplete system values and stops here.
    if (frm.cboCountry->count() <= 209)
        zx::Raise(380, QStringLiteral("Invalid property value"), kUpdatesSource);
    frm.cboCountry->setCurrentIndex(209);
    zxdatabase::ShowModal(&frm);
    // Only the outcome is returned. The choices themselves are read later from g_contactMethod and
    // g_countryId.
    return frm.result() == QDialog::Accepted;
}

// One pass over the conversions for one database. It holds references, so both connections must
// outlive it, and it remembers the label of the step last begun so that an error can name it.
class Run {
public:
    Run(QSqlDatabase& tpl, QSqlDatabase& db, QString oldVersion) : m_tpl(tpl), m_db(db), m_old(std::move(oldVersion)) {}

    const QString& label() const { return m_label; }

    bool all()
    {
        // Versions are compared as text, which sorts rightly as long as they have one digit before
        // the point and two after it.
        const QString& v = m_old;
        bool ran210 = false;
        // This is the one block that can stop the run. The steps before the stop have already been
        // executed, so after a false the caller has to roll back.
        if (v < QLatin1String("2.00") && !block("2.00", [&] { return block200(); }))
            return false;
        if (v < QLatin1String("2.10")) {
            ran210 = true;
            block("2.10", [&] { return block210(); });
        }
        // This block just brings SystemValues, which block210 has copied already. A database at
        // 2.15 or 2.20 comes through here; one at 1.90 runs 2.00 and 2.10 and goes on with 2.30.
        if (!ran210 && v >= QLatin1String("2.10") && v <= QLatin1String("2.20"))
            block("2.20", [&] {
                copyTable(m_tpl, m_db, QStringLiteral("SystemValues"));
                return true;
            });
        if (v < QLatin1String("2.30"))
            block("2.30", [&] { return block230(); });
        if (v < QLatin1String("2.40"))
            block("2.40", [&] {
                // Each pet with a photo file gets one photo row with an empty caption. For a NULL
                // file name length() is NULL, so the row is left out.
                Exec(m_db, QStringLiteral("INSERT OR IGNORE INTO PetPhotos (pphPetId, pphFilename, pphCaption) "
                                          "SELECT petId, petPhotoFilename, '' FROM Pet "
                                          "WHERE length(trim(petPhotoFilename)) > 0 ORDER BY petId"));
                return true;
            });
        if (v < QLatin1String("2.50"))
            block("2.50", [&] { return block250(); });
        if (v < QLatin1String("2.51"))
            block("2.51", [&] {
                // Fills in the service's own charge type where a line has type 0. It needs the
                // Service table that the 2.50 block fills, so it cannot run earlier.
                Exec(m_db, QStringLiteral("UPDATE OR IGNORE AppointmentServices SET apsRateTypeSid = Service.srvChargeTypeSid "
                                          "FROM Service WHERE AppointmentServices.apsServiceLid = Service.srvId "
                                          "AND AppointmentServices.apsRateTypeSid = 0"));
                return true;
            });
        if (v < QLatin1String("2.60"))
            block("2.60", [&] {
                // A day that CalendarDay already holds under a unique key stays as it is.
                Exec(m_db, QStringLiteral("INSERT OR IGNORE INTO CalendarDay (dayDate, dayIsHoliday) "
                                          "SELECT holDate, -1 FROM Holiday ORDER BY holDate"));
                return true;
            });
        if (v < QLatin1String("2.71"))
            block("2.71", [&] {
                // Queued, not waited for here, because the write lock is still held.
                g_afterCommit.append([] { zxdatabase::Pause(4); });
                copyTable(m_tpl, m_db, QStringLiteral("SystemValues"));
                return true;
            });
        return true;
    }

private:
    template <class F>
    bool block(const char* version, F&& f)
    {
        // Reported before the block starts, so a hook that raises stops it with none of its
        // changes made.
        zxdatabase::ReportStep(QStringLiteral("Block ") + QLatin1String(version));
        return f();
    }

    void setLabel(const QString& label)
    {
        // Stored before the report, so an error raised by the step hook already carries the new
        // label.
        m_label = label;
        zxdatabase::ReportStep(QStringLiteral("Step ") + label);
    }

    void exec(const QString& sql, const QVariantList& values = {}) { Exec(m_db, sql, values); }

    // The steps build on each other: service lines need the copied list values, service totals
    // need the lines, invoice sums need the taxes of appointments and products, and the last step
    // checks the totals against the old charges. Keep the order when adding one.
    bool block200()
    {
        setLabel(QStringLiteral("1"));
        copyTable(m_tpl, m_db, QStringLiteral("SystemValues"));
        setLabel(QStringLiteral("2"));
        // Type 15 holds the services that the next steps look up by name, so it has to be filled
        // first.
        copyTable(m_tpl, m_db, QStringLiteral("ListValues"), QStringLiteral("lstTypeId >= 15"));

        for (const Service& s : kServices) {
            setLabel(QLatin1String(s.label));
            const QString name = QLatin1String(s.name);
            const QVariant id = Scalar(m_db, QStringLiteral("SELECT lstId FROM ListValues WHERE lstValue = ? AND lstTypeId = 15"),
                                       {name});
            // Without the list entry the lines would have no service to refer to, so the
            // conversion stops and names the missing one.
            if (id.isNull())
                zx::Raise(10202, fill(zxdatabase::GetResourceString(10202), name), kUpdatesSource);
            exec(QLatin1String(s.sql), {id.toLongLong()});
        }

        setLabel(QStringLiteral("4"));
        // The example above adds up to a service total of 110 with 10 tax. Appointments without
        // service lines are not in the inner select and keep their values.
        exec(QStringLiteral(
            "UPDATE OR IGNORE Appointment SET aptServiceTotal = s.TotalSum, aptServiceTax = s.TotalTax "
            "FROM (SELECT apsApptId, round_even(sum(apsTotal), 4) AS TotalSum, round_even(sum(apsTax), 4) AS TotalTax "
            "FROM AppointmentServices GROUP BY apsApptId) AS s WHERE Appointment.aptId = s.apsApptId"));

        setLabel(QStringLiteral("6"));
        // Takes out the tax contained in a total: 99 at a rate of 10 gives 99 * 10 / 110 = 9. The
        // 100.0 keeps the division from being done in whole numbers.
        exec(QStringLiteral(
            "UPDATE OR IGNORE Appointment SET aptTax = round_even(aptTotalCost * (aptTaxRate / (100.0 + aptTaxRate)), 2)"));
        setLabel(QStringLiteral("7"));
        // Rounded before steps 10 and 11, which calculate with these totals.
        exec(QStringLiteral("UPDATE OR IGNORE InvoiceProducts SET ipdTotal = round_even(ipdTotal, 2)"));
        setLabel(QStringLiteral("8"));
        exec(QStringLiteral("UPDATE OR IGNORE Invoice SET invTotal = round_even(invTotal, 2)"));
        setLabel(QStringLiteral("9"));
        // Each line gets its own copy of the rate, because the product's column is among those
        // removed after the conversion.
        exec(QStringLiteral("UPDATE OR IGNORE InvoiceProducts SET ipdTaxRate = Product.prdTaxRate FROM Product "
                            "WHERE InvoiceProducts.ipdProductId = Product.prdId"));
        setLabel(QStringLiteral("10"));
        // The tax is what the total has beyond quantity times price: 22 for 2 pieces at 10 leaves
        // 2.
        exec(QStringLiteral("UPDATE OR IGNORE InvoiceProducts SET ipdTax = round_even(ipdTotal - (ipdQuantity * ipdRetail), 4)"));

        // Invoice sums over the invoice's appointments (their total less the tax
        // they contain) and product lines.
        setLabel(QStringLiteral("11"));
        // An appointment of 99 with 9 tax and a product line of 22 with 2 tax give the invoice 110
        // and 11. In a UNION the first select names the columns, so aptInvoiceId also stands for
        // the product lines' ipdInvId.
        exec(QStringLiteral(
            "UPDATE OR IGNORE Invoice SET invSubTotal = s.SumSubTotal, invTax = s.SumTax "
            "FROM (SELECT aptInvoiceId, round_even(sum(SubTotal), 4) AS SumSubTotal, round_even(sum(Tax), 4) AS SumTax "
            "FROM (SELECT aptInvoiceId, aptTotalCost - aptTax AS SubTotal, aptTax AS Tax FROM Appointment "
            "WHERE aptInvoiceId IS NOT NULL "
            "UNION ALL SELECT ipdInvId, ipdTotal - ipdTax, ipdTax FROM InvoiceProducts WHERE ipdInvId IS NOT NULL) "
            "GROUP BY aptInvoiceId) AS s WHERE Invoice.invId = s.aptInvoiceId"));

        setLabel(QStringLiteral("12"));
        petGroomIndexes();

        setLabel(QStringLiteral("13"));
        // The country must be known from here on: it selects the address views in step 14 and the
        // way cities are converted in step 15.
        if (!contactMethodAndCountry())
            return false;

        setLabel(QStringLiteral("14"));
        if (UpdateEditionQueries(m_db, g_countryId).isEmpty())
            return false;
        // Lets waiting window events through, since the steps keep this thread busy.
        QApplication::processEvents();
        g_afterCommit.append([] { zxdatabase::Pause(3); });

        setLabel(QStringLiteral("15"));
        cities(g_countryId);

        setLabel(QStringLiteral("16"));
        notesToMemos();

        setLabel(QStringLiteral("17"));
        // Applies the discount to the new service total and compares it with the old charge: 110 *
        // 0.9 = 99 against 99 passes. A difference of 0.01 is accepted as rounding, 0.02 is not.
        // The outer rounding to 4 places removes floating-point noise before the comparison.
        const qint64 wrong = Scalar(m_db, QStringLiteral(
                                              "SELECT count(*) FROM Appointment WHERE abs(round_even(round_even("
                                              "aptServiceTotal * ((100 - aptDiscount) / 100.0), 2) - aptTotalCost, 4)) > 0.01"))
                                 .toLongLong();
        if (wrong > 0)
            zx::Raise(10203, zxdatabase::GetResourceString(10203), kUpdatesSource);
        return true;
    }

    // The groom-style table takes the template's key and indexes.
    void petGroomIndexes()
    {
        const QString table = QStringLiteral("PetGroom");
        // The old indexes go first, so that the template's can be created under the same names at
        // the end.
        for (const SchemaObject& ix : Indexes(m_db))
            if (ix.table.compare(table, Qt::CaseInsensitive) == 0)
                Exec(m_db, QStringLiteral("DROP INDEX %1").arg(Ident(ix.name)));
        // The table is rebuilt just when its key differs, since SQLite cannot change a primary key
        // with ALTER TABLE.
        if (PrimaryKey(m_db, table) != PrimaryKey(m_tpl, table)) {
            QStringList items = DefinitionItems(ObjectSql(m_tpl, QStringLiteral("table"), table));
            const QStringList templateColumns = Columns(m_tpl, table);
            const QString current = ObjectSql(m_db, QStringLiteral("table"), table);
            // RebuildTable copies shared columns and nothing else. Columns the template lacks are
            // therefore added to the definition, or their data would go with the old table.
            for (const QString& c : Columns(m_db, table))
                if (!templateColumns.contains(c, Qt::CaseInsensitive))
                    items << ColumnDefinition(current, c);
            WithoutViews(m_db, [&] { RebuildTable(m_db, table, CreateTableSql(table, items)); });
        }
        // Created after the rebuild, because dropping the old table takes its indexes along.
        for (const SchemaObject& ix : Indexes(m_tpl))
            if (ix.table.compare(table, Qt::CaseInsensitive) == 0)
                Exec(m_db, ix.sql);
    }

    // The answer was given before the transaction began; a caller that did not
    // ask is asked here. Closing the dialog stops the conversion.
    bool contactMethodAndCountry()
    {
        // The early answer counts once. Clearing it here makes a later conversion in the same
        // process ask again.
        const bool answered = std::exchange(g_answered, false);
        if (!answered && !askContactMethodAndCountry(m_tpl, m_db))
            return false;
        // Every customer gets the one chosen method, which also becomes the default for new work
        // in SystemOptions.
        exec(QStringLiteral("UPDATE OR IGNORE Customer SET cstRemindTypeSid = ?"), {g_contactMethod});
        exec(QStringLiteral("UPDATE OR IGNORE SystemOptions SET sopDefaultContactMethodSid = ?"), {g_contactMethod});
        return true;
    }

    void cities(qint32 country)
    {
        // Country 141 (NZL) already has a list of places. Changing an entry's type from 13 to 17
        // keeps its lstId, so the suburb ids can be copied as city ids without matching any text.
        if (country == 141) {
            // The suburb list becomes the city list.
            exec(QStringLiteral("UPDATE OR IGNORE ListValues SET lstTypeId = 17 WHERE lstTypeId = 13"));
            exec(QStringLiteral("UPDATE OR IGNORE Customer SET cstCityLid = cstSuburbLid"));
            exec(QStringLiteral("UPDATE OR IGNORE Contact SET cntCityLid = cntSuburbLid"));
            exec(QStringLiteral("UPDATE OR IGNORE Customer SET cstRegion = l.lstText2, cstPostcode = l.lstText3 "
                                "FROM ListValues AS l WHERE Customer.cstCityLid = l.lstId AND l.lstTypeId = 17"));
            exec(QStringLiteral("UPDATE OR IGNORE Contact SET cntRegion = l.lstText2, cntPostcode = l.lstText3 "
                                "FROM ListValues AS l WHERE Contact.cntCityLid = l.lstId AND l.lstTypeId = 17"));
            exec(QStringLiteral("DELETE FROM SystemValues WHERE svlTypeId = 4 AND svlId = 13"));
            return;
        }
        // The typed city names become the city list.
        exec(QStringLiteral("INSERT OR IGNORE INTO ListValues (lstTypeId, lstValue) "
                            "SELECT DISTINCT 17, cstCity FROM Customer WHERE cstCity IS NOT NULL"));
        // DISTINCT removes repeats within one select only, so cities already added from Customer
        // are excluded by name.
        exec(QStringLiteral("INSERT OR IGNORE INTO ListValues (lstTypeId, lstValue) "
                            "SELECT DISTINCT 17, cntCity FROM Contact WHERE cntCity IS NOT NULL "
                            "AND cntCity NOT IN (SELECT lstValue FROM ListValues WHERE lstTypeId = 17)"));
        // For 210 (USA) the list entry takes the state id and zip code; the other countries below
        // take region and postcode, and 9 (AUS) takes neither. Contact runs after Customer, so its
        // values win where both know a city. If several rows share a city, SQLite uses one of them
        // without a defined choice.
        if (country == 210) {
            exec(QStringLiteral("UPDATE OR IGNORE ListValues SET lstText2 = c.cstStateLid, lstText3 = c.cstZip "
                                "FROM Customer AS c WHERE ListValues.lstValue = c.cstCity AND ListValues.lstTypeId = 17"));
            exec(QStringLiteral("UPDATE OR IGNORE ListValues SET lstText2 = c.cntStateLid, lstText3 = c.cntZip "
                                "FROM Contact AS c WHERE ListValues.lstValue = c.cntCity AND ListValues.lstTypeId = 17"));
        } else if (country != 9) {
            exec(QStringLiteral("UPDATE OR IGNORE ListValues SET lstText2 = c.cstRegion, lstText3 = c.cstPostcode "
                                "FROM Customer AS c WHERE ListValues.lstValue = c.cstCity AND ListValues.lstTypeId = 17"));
            exec(QStringLiteral("UPDATE OR IGNORE ListValues SET lstText2 = c.cntRegion, lstText3 = c.cntPostcode "
                                "FROM Contact AS c WHERE ListValues.lstValue = c.cntCity AND ListValues.lstTypeId = 17"));
        }
        // The ids exist only now that the names are in the list, so this has to follow the
        // inserts.
        exec(QStringLiteral("UPDATE OR IGNORE Customer SET cstCityLid = l.lstId FROM ListValues AS l "
                            "WHERE Customer.cstCity = l.lstValue AND l.lstTypeId = 17"));
        exec(QStringLiteral("UPDATE OR IGNORE Contact SET cntCityLid = l.lstId FROM ListValues AS l "
                            "WHERE Contact.cntCity = l.lstValue AND l.lstTypeId = 17"));
    }

    // The short notes columns give way to long-text columns of the same name.
    void notesToMemos()
    {
        for (const NotesColumn& n : kNotes) {
            const QString table = QLatin1String(n.table), notes = QLatin1String(n.notes), memo = QLatin1String(n.memo);
            if (!HasColumn(m_db, table, memo)) {
                // The template's definition of the notes column gives the new column its type and
                // collation; a plain text type is used when the template has none.
                QString def = ColumnDefinition(ObjectSql(m_tpl, QStringLiteral("table"), table), notes);
                if (def.isEmpty())
                    def = notes + QStringLiteral(" TEXT COLLATE NOCASE");
                // Replaces just the name: for "aptNotes TEXT COLLATE NOCASE" the name ends at 8,
                // which leaves " TEXT COLLATE NOCASE" to follow aptMemo.
                def = SqlName(memo) + def.mid(ItemColumnLength(def));
                exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Ident(table), def));
            }
            // The text must be copied before the notes column is dropped below.
            exec(QStringLiteral("UPDATE OR IGNORE %1 SET %2 = %3").arg(Ident(table), Ident(memo), Ident(notes)));
        }
        WithoutViews(m_db, [&] {
            for (const NotesColumn& n : kNotes) {
                const QString table = QLatin1String(n.table);
                // Dropped before the rename, because two columns of a table cannot share a name.
                // The views are away meanwhile, since they may mention the column while it does
                // not exist.
                exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Ident(table), Ident(QLatin1String(n.notes))));
                exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                         .arg(Ident(table), Ident(QLatin1String(n.memo)), SqlName(QLatin1String(n.notes))));
            }
        });
    }

    // Where the column name of a definition item ends.
    static qsizetype ItemColumnLength(const QString& item)
    {
        // The position counts from the first character that is not a blank. That fits the caller,
        // as DefinitionItems returns trimmed text.
        const QString t = item.trimmed();
        if (t.startsWith(QLatin1Char('"'))) {
            qsizetype i = 1;
            while (i < t.size()) {
                if (t[i] == QLatin1Char('"')) {
                    // A doubled quote belongs to the name. For "a""b" followed by a type the
                    // result is 6, just past the closing quote.
                    if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                        i += 2;
                        continue;
                    }
                    return i + 1;
                }
                ++i;
            }
            return t.size();
        }
        qsizetype i = 0;
        while (i < t.size() && !t[i].isSpace() && t[i] != QLatin1Char('('))
            ++i;
        return i;
    }

    // ---- the 2.10 block ----
    bool block210()
    {
        setLabel(QStringLiteral("1"));
        copyTable(m_tpl, m_db, QStringLiteral("SystemValues"));
        setLabel(QStringLiteral("2"));
        // Type 19 holds the provinces matched below, so the list is copied before the regions are
        // looked up.
        copyTable(m_tpl, m_db, QStringLiteral("ListValues"), QStringLiteral("lstTypeId >= 19"));
        // Country 36 (CAN) is the one whose typed regions turn into list ids; its address views
        // are set up again first.
        if (storedCountry(m_db) == 36) {
            UpdateEditionQueries(m_db, 36);
            // Typed regions to provinces, by name first and then by abbreviation, so
            // an abbreviation match wins. Of equal names the last entry counts.
            struct Region {
                const char* table;
                const char* region;
                const char* state;
            };
            const Region regions[] = {{"Customer", "cstRegion", "cstStateLid"},
                                      {"Contact", "cntRegion", "cntStateLid"},
                                      {"Employee", "empRegion", "empStateLid"},
                                      {"SystemOptions", "sopRegion", "sopStateLid"}};
            // Each table gets two passes, the name in lstValue and then the abbreviation in
            // lstText2. An entry with "Ontario" and "ON" would match either spelling. A region
            // that matches neither keeps its state id.
            for (const Region& r : regions)
                for (const char* key : {"lstValue", "lstText2"})
                    exec(QStringLiteral("UPDATE OR IGNORE %1 SET %3 = l.id FROM (SELECT %4 AS k, max(lstId) AS id "
                                        "FROM ListValues WHERE lstTypeId = 19 GROUP BY %4) AS l WHERE %1.%2 = l.k")
                             .arg(QLatin1String(r.table), QLatin1String(r.region), QLatin1String(r.state),
                                  QLatin1String(key)));
        }
        return true;
    }

    // ---- the 2.30 block ----
    bool block230()
    {
        // The backup reminder; a row that cannot be added (it exists) is no error.
        exec(QStringLiteral("SAVEPOINT block230"));
        // The savepoint limits a failure to this one insert, so the conversions done before it in
        // the same transaction survive.
        try {
            // The reminder starts as checked today and checked up to yesterday, through the date
            // functions registered on the connection.
            exec(QStringLiteral(
                "INSERT OR IGNORE INTO AlertTypes (attKey, attId, attMethodId, attDescr, attDateChecked, attDateCheckedTo, "
                "attIntervalNbr, attIntervalPeriod, attCutoffNbr, attCutoffPeriod, attDefaultAction, attActive) "
                "VALUES (10, 4, 0, 'Full Backup Reminder', today(), dateadd('d', -1, today()), 7, 1, 0, 1, 0, -1)"));
        } catch (const zx::ZXError&) {
            exec(QStringLiteral("ROLLBACK TO block230"));
        }
        // Needed on both paths, because ROLLBACK TO undoes the changes but leaves the savepoint
        // itself open.
        exec(QStringLiteral("RELEASE block230"));
        return true;
    }

    // ---- the 2.50 block ----
    bool block250()
    {
        // The table is filled afresh with srvId taken from lstId. The appointment lines store that
        // same list id in apsServiceLid, so they go on pointing at the right service. New ids
        // would break them and the join of the 2.51 block.
        exec(QStringLiteral("DELETE FROM Service"));
        // The charge type and rate are kept as text in the list. '2' and '35.50' become 2 and
        // 35.5, and text that is no number becomes NULL.
        exec(QStringLiteral("INSERT OR IGNORE INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) "
                            "SELECT lstId, lstValue, %1, %2, -1 FROM ListValues WHERE lstTypeId = 15 ORDER BY lstId")
                 .arg(wholeOf(QStringLiteral("lstText2")), moneyOf(QStringLiteral("lstText3"))));
        exec(QStringLiteral("DELETE FROM SystemValues WHERE svlTypeId = 4 AND svlId = 15"));
        // Read from the database, since one already at 2.00 or later has not been through the
        // country dialog in this run.
        g_countryId = storedCountry(m_db);
        const qint32 c = g_countryId;
        const QString taxName = (c == 9 || c == 141) ? QStringLiteral("GST")
                                : (c == 95 || c == 209) ? QStringLiteral("VAT")
                                                        : QStringLiteral("Sales Tax");
        // The one old rate becomes the first tax for services and for products alike. Country 36
        // also gets a second tax, 0 on services and 8 on products, and its products are marked to
        // use it; the name worked out above is not used for it.
        if (c == 36) {
            exec(QStringLiteral("UPDATE OR IGNORE SystemOptions SET sopTax1Name = 'GST', sopTax1ServicesRate = sopTaxRate, "
                                "sopTax1ProductsRate = sopTaxRate, sopUseTax2 = -1, sopTax2Name = 'PST', "
                                "sopTax2ServicesRate = 0, sopTax2ProductsRate = 8"));
            exec(QStringLiteral("UPDATE OR IGNORE Product SET prdUseTax2 = -1"));
        } else {
            exec(QStringLiteral("UPDATE OR IGNORE SystemOptions SET sopTax1Name = ?, sopTax1ServicesRate = sopTaxRate, "
                                "sopTax1ProductsRate = sopTaxRate"),
                 {taxName});
        }
        // The text is built now and captured by value, because this Run and its m_old are gone by
        // the time the queue is worked off.
        g_afterCommit.append([text = fill(zxdatabase::GetResourceString(11), m_old)] {
            zx::MsgBox(text, zx::mb::OKOnly | zx::mb::Information, QStringLiteral("Quorvel"));
        });
        return true;
    }

    QSqlDatabase& m_tpl;
    QSqlDatabase& m_db;
    QString m_old;
    QString m_label;
};

}  // namespace

// ---- editions ----

QString EditionOfCountry(qint32 iCountryId)
{
    // An id without a case of its own, 0 included, gives INT.
    switch (iCountryId) {
    case 9: return QStringLiteral("AUS");
    case 36: return QStringLiteral("CAN");
    case 141: return QStringLiteral("NZL");
    case 209: return QStringLiteral("UKG");
    case 210: return QStringLiteral("USA");
    default: return QStringLiteral("INT");
    }
}

QString TemplateEdition(const QString& edition)
{
    // Blanks and case do not matter: " usa " gives USA. NZL shares the template of INT, and an
    // unknown code gives an empty string for the caller to test.
    const QString e = edition.trimmed().toUpper();
    if (e == QLatin1String("NZL"))
        return QStringLiteral("INT");
    static const QStringList known = {QStringLiteral("AUS"), QStringLiteral("CAN"), QStringLiteral("INT"),
                                      QStringLiteral("UKG"), QStringLiteral("USA")};
    return known.contains(e) ? e : QString();
}

// Each base stands for a live view and one source view per edition, such as vwCustAddress and
// vwUSACustAddress.
const QStringList& AddressViewBases()
{
    static const QStringList bases = {QStringLiteral("BusinessAddress"), QStringLiteral("ContactAddress"),
                                      QStringLiteral("CustAddress"), QStringLiteral("EmployeeAddress")};
    return bases;
}

// Stores the country and edition and makes the live address views copies of that edition's views.
// The edition views themselves stay, so the country can be changed again later. It runs several
// statements without a transaction of its own, so a raise half way leaves live views missing
// unless the caller rolls back.
QString UpdateEditionQueries(QSqlDatabase& db, qint32 iCountryId)
{
    return zx::Guard(kEditionSource, [&] {
        QString code = EditionOfCountry(iCountryId);
        // The views for NZL are those of INT, so the lookups below use that code.
        if (code == QLatin1String("NZL"))
            code = QStringLiteral("INT");
        const QString update = QStringLiteral("UPDATE SystemOptions SET sopCountrySid = ?, sopEdition = ?");
        Exec(db, update, {iCountryId, code});

        for (const QString& base : AddressViewBases()) {
            const QString live = QStringLiteral("vw") + base;
            if (base == QLatin1String("EmployeeAddress")) {
                Exec(db, QStringLiteral("DROP VIEW IF EXISTS %1").arg(live));
                continue;  // older databases lack it
            }
            // A live view that is missing means this is not the expected schema, so nothing is
            // built on top of it.
            if (!HasView(db, live))
                zx::Raise(3265, QStringLiteral("Item not found in this collection: the view '%1'.").arg(live),
                          kEditionSource);
            Exec(db, QStringLiteral("DROP VIEW %1").arg(live));
        }
        for (const QString& base : AddressViewBases()) {
            const QString name = QStringLiteral("vw") + code + base;
            const QString body = ViewBody(ObjectSql(db, QStringLiteral("view"), name));
            // Empty when the edition view does not exist and also when ViewBody cannot read its
            // SQL.
            if (body.trimmed().isEmpty())
                zx::Raise(3265, QStringLiteral("Item not found in this collection: the view '%1'.").arg(name),
                          kEditionSource);
            // The body may contain "%1" in a LIKE pattern. Filling both markers in one arg() call
            // leaves it untouched.
            Exec(db, QStringLiteral("CREATE VIEW vw%1 AS %2").arg(base, body));
        }
        // The edition was stored as INT above and is now corrected, so for 141 the views are those
        // of INT while sopEdition and the result say NZL.
        if (iCountryId == 141) {
            code = QStringLiteral("NZL");
            Exec(db, update, {iCountryId, code});
        }
        return code;
    });
}

// Meant to be called before the conversion's transaction begins, so that no lock is held while the
// user thinks. It reports the step under the same number as the conversion. A cancelled dialog
// leaves g_answered false, and step 13 would then ask again.
bool AskContactMethodAndCountry(QSqlDatabase& templateDb, QSqlDatabase& db)
{
    zxdatabase::ReportStep(QStringLiteral("Step 13"));
    return zx::Guard(kUpdatesSource + QStringLiteral(" (13)"), [&] {
        g_answered = askContactMethodAndCountry(templateDb, db);
        return g_answered;
    });
}

void RunAfterCommit()
{
    // The queue is emptied before the first entry runs, so each entry runs once at most. If one
    // raises, those after it are dropped, and anything an entry queues waits for the next call.
    const QList<std::function<void()>> steps = std::exchange(g_afterCommit, {});
    for (const auto& step : steps)
        step();
}

// For a conversion that was rolled back: its messages would be untrue, and its dialog answer must
// not serve the next attempt. The chosen method and country keep their values.
void DiscardAfterCommit()
{
    g_afterCommit.clear();
    g_answered = false;
}

bool DoCustomUpdates(QSqlDatabase& templateDb, QSqlDatabase& db, const QString& sOldVersion)
{
    // Declared outside the try so that the handler can still read the label. An error in step 11
    // is passed on with the source "ZXDatabase - DoCustomUpdates (11)".
    Run run(templateDb, db, sOldVersion);
    try {
        return run.all();
    } catch (...) {
        zx::RaiseAgain(kUpdatesSource + QStringLiteral(" (") + run.label() + QLatin1Char(')'));
    }
}

void RemoveConvertedObjects(QSqlDatabase& db)
{
    zx::Guard(QStringLiteral("ZXDatabase - RemoveConvertedObjects"), [&] {
        // What exists is collected first. With nothing left to remove the function returns without
        // dropping and creating the views, so a repeated call changes nothing.
        QList<std::pair<QString, QString>> columns;
        for (const OldColumn& c : kOldColumns) {
            const QString table = QLatin1String(c.table), column = QLatin1String(c.column);
            if (HasTable(db, table) && HasColumn(db, table, column))
                columns.append({table, column});
        }
        QStringList tables;
        for (const char* t : kOldTables)
            if (HasTable(db, QLatin1String(t)))
                tables << QLatin1String(t);
        if (columns.isEmpty() && tables.isEmpty())
            return;
        // SQLite checks the views when a column is dropped, and one that still named it would make
        // the statement fail.
        WithoutViews(db, [&] {
            for (const auto& [table, column] : columns)
                Exec(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Ident(table), Ident(column)));
            for (const QString& t : tables)
                Exec(db, QStringLiteral("DROP TABLE %1").arg(Ident(t)));
        });
    });
}

qint32 ChosenContactMethod()
{
    return g_contactMethod;
}

// Has to be set before step 13, which writes it to all customers.
void SetChosenContactMethod(qint32 method)
{
    g_contactMethod = method;
}

// After a 2.50 conversion this is the country stored in the database, not the one set before.
qint32 ChosenCountryId()
{
    return g_countryId;
}

void SetChosenCountryId(qint32 countryId)
{
    g_countryId = countryId;
}

}  // namespace basQuorvel
