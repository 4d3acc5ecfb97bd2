// The accounting export against a real database built from the schema: the
// interchange file byte for byte, its shape read back, the stamps and the log.
#include "AppDbSql.h"
#include "Clock.h"
#include "Currency.h"
#include "DataEnv.h"
#include "StoredRules.h"
#include "IifWriter.h"
#include "LineTax.h"
#include "Prompter.h"
#include "TestSupport.h"
#include "ZXError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>

#include <tuple>

using quorveldbsql::DataEnv;
using zx::Currency;

namespace {

Currency M(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text), QLocale::c());
}

QVariant V(Currency c)
{
    return c.toVariant();
}

// ---------------------------------------------------------------------------
// Reading a written file back.

struct Record {
    QByteArray name;
    QList<QByteArray> fields;   // without the record name
    QList<QByteArray> columns;  // of the header it stands under
    QByteArray get(const char* column) const
    {
        const qsizetype i = columns.indexOf(QByteArray(column));
        return i < 0 || i >= fields.size() ? QByteArray("<no column>") : fields[i];
    }
};

struct Iif {
    QList<Record> records;
    // Records of one name whose column has the value.
    QList<Record> find(const char* name, const char* column, const QByteArray& value) const
    {
        QList<Record> out;
        for (const Record& r : records)
            if (r.name == name && r.get(column) == value)
                out << r;
        return out;
    }
    // The lines of the transaction block with that document number.
    QList<Record> block(const QByteArray& docnum) const
    {
        QList<Record> out;
        bool in = false;
        for (const Record& r : records) {
            if (r.name == "TRNS")
                in = r.get("DOCNUM") == docnum;
            if (in)
                out << r;
        }
        return out;
    }
    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> out;
        for (const Record& r : records)
            if (r.name.startsWith('!'))
                out << r.name;
        return out;
    }
};

// An amount as written, in the regional forms of the export.
Currency Amount(const QByteArray& text)
{
    const auto c = Currency::parse(QString::fromLatin1(text), QLocale());
    EXPECT_TRUE(c.has_value()) << "not an amount: " << text.toStdString();
    return c.value_or(Currency());
}

// Splits the file into its lines and columns and checks what the accounting
// package relies on: CR LF after every line and nowhere else, each record line
// under a header of its name with that header's number of columns, and every
// transaction block summing to nothing (the TRNS amount against its split lines,
// their tax amounts and the tax lines).
Iif ReadBack(const QByteArray& bytes)
{
    Iif iif;
    if (bytes.isEmpty())
        return iif;
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    QHash<QByteArray, QList<QByteArray>> headers;
    Currency balance;
    bool inBlock = false;
    for (const QByteArray& raw : lines) {
        EXPECT_TRUE(raw.endsWith('\r')) << "line without CR LF: " << raw.toStdString();
        const QByteArray line = raw.chopped(1);
        EXPECT_FALSE(line.contains('\r'));
        QList<QByteArray> fields = line.split('\t');
        Record r;
        r.name = fields.takeFirst();
        r.fields = fields;
        if (r.name.startsWith('!')) {
            headers[r.name.mid(1)] = fields;
            r.columns = fields;
        } else {
            EXPECT_TRUE(headers.contains(r.name)) << "no header for " << r.name.toStdString();
            r.columns = headers.value(r.name);
            EXPECT_EQ(fields.size(), r.columns.size()) << "columns of " << line.toStdString();
        }
        if (r.name == "TRNS" || r.name == "SPL") {
            // The accounting program keeps cents: every amount of a block is in them.
            for (const char* column : {"AMOUNT", "PRICE", "TAXAMOUNT"}) {
                const QByteArray v = r.get(column);
                if (!v.isEmpty() && !v.endsWith('%') && v != "<no column>") {
                    EXPECT_EQ(Amount(v).raw() % 100, 0) << column << " not in cents: " << line.toStdString();
                }
            }
        }
        if (r.name == "TRNS") {
            EXPECT_FALSE(inBlock);
            inBlock = true;
            balance = Amount(r.get("AMOUNT"));
        } else if (r.name == "SPL") {
            EXPECT_TRUE(inBlock);
            balance += Amount(r.get("AMOUNT"));
            if (!r.get("TAXAMOUNT").isEmpty())
                balance += Amount(r.get("TAXAMOUNT"));
        } else if (r.name == "ENDTRNS") {
            EXPECT_TRUE(inBlock);
            EXPECT_EQ(balance, Currency()) << "block out of balance by " << balance.toString().toStdString();
            inBlock = false;
        }
        iif.records << r;
    }
    EXPECT_FALSE(inBlock);
    return iif;
}

// ---------------------------------------------------------------------------
// The database.

struct Edition {
    const char* name;
    int country;
    const char* tax1Name;
    Currency rate1;
    const char* tax2Name;
    Currency rate2;
};

const Edition kUSA{"usa", 210, "Sales Tax", M("8.25"), nullptr, Currency()};
const Edition kCAN{"can", 36, "GST", M("5"), "PST", M("7")};
const Edition kAUS{"aus", 9, "GST", M("10"), nullptr, Currency()};

// The taxes of a line as invoicing stores them (the second tax not compound).
quorveldbsql::LineTax LineTax(Currency base, int rule, Currency r1, Currency r2)
{
    return quorveldbsql::ComputeLineTax(base, rule, r1, r2, false);
}

struct ServiceLine {
    qint64 service;
    Currency base;
    bool taxed = true;
};

struct ProductLine {
    qint64 product;
    qint64 quantity;
    Currency retail;
    bool taxed = true;
};

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        prompts = std::make_shared<zx::ScriptedPrompter>();
        previousPrompter = zx::SetPrompter(prompts);
        folder = testsupport::NewTempDir();
        dbPath = QDir(folder).filePath(QStringLiteral("Quorvel.db"));
        ASSERT_FALSE(testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"), QStringLiteral("Quorvel.db"), folder).isEmpty());
        app.DSNName(dbPath);
        filePath = QDir(folder).filePath(QStringLiteral("QuickBooks 20-Mar-2024.iif"));
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompts->asked.isEmpty()) << "the export showed a message";
        zx::SetPrompter(previousPrompter);
        zx::Clock::Release();
        QLocale::setDefault(QLocale::c());
    }

    qint64 exec(const QString& sql, const QVariantList& values = {})
    {
        {
            const quorveldbsql::storedrules::FixtureWrites fixture;
            DataEnv::instance().commands().ExecuteSqlAction(sql, values);
        }
        return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        const zx::Recordset rs = DataEnv::instance().commands().ExecuteSqlRecordset(sql, values);
        return rs.eof() ? QVariant() : rs.value(0);
    }

    void setEdition(const Edition& e, int rule)
    {
        edition = e;
        taxRule = rule;
        exec(QStringLiteral("UPDATE SystemOptions SET sopCountrySid = ?, sopTaxRuleTypeSid = ?, sopTax1Name = ?, "
                            "sopTax1ServicesRate = ?, sopTax1ProductsRate = ?, sopUseTax2 = ?, sopTax2Name = ?, "
                            "sopTax2ServicesRate = ?, sopTax2ProductsRate = ?"),
             {e.country, rule, QString::fromLatin1(e.tax1Name), V(e.rate1), V(e.rate1), e.tax2Name ? -1 : 0,
              e.tax2Name ? QVariant(QString::fromLatin1(e.tax2Name)) : QVariant(), V(e.rate2), V(e.rate2)});
    }

    qint64 listValue(int type, const QString& value)
    {
        const QVariant id =
            scalar(QStringLiteral("SELECT lstId FROM ListValues WHERE lstTypeId = ? AND lstValue = ?"), {type, value});
        if (id.isValid() && !id.isNull())
            return id.toLongLong();
        return exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (?, ?)"), {type, value});
    }

    // An invoice of the customer with one appointment holding the service lines
    // (when there are any) and the product lines, its taxes worked out under the
    // current edition and rule, and its totals as invoicing keeps them. A discount
    // comes off the appointment's totals, as the appointment screens take it.
    qint64 addInvoice(qint64 customer, const QDate& date, const QList<ServiceLine>& services,
                      const QList<ProductLine>& products, Currency discount = Currency())
    {
        const qint64 inv = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invDate) VALUES (?, ?)"),
                                {customer, QDateTime(date, QTime(0, 0))});
        Currency total, sub, tax1, tax2;
        if (!services.isEmpty()) {
            const qint64 apt = exec(
                QStringLiteral("INSERT INTO Appointment (aptDate, aptStatusSid, aptInvoiceId, aptDiscount) VALUES (?, 2, ?, ?)"),
                {QDateTime(date, QTime(0, 0)), inv, V(discount)});
            Currency lines, t1s, t2s;
            for (const ServiceLine& s : services) {
                const Currency r1 = s.taxed ? edition.rate1 : Currency();
                const Currency r2 = s.taxed ? edition.rate2 : Currency();
                const quorveldbsql::LineTax t = LineTax(s.base, taxRule, r1, r2);
                exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, "
                                    "apsSubTotal, apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsTotal) "
                                    "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                     {apt, s.service, V(s.base), V(s.base), V(r1), V(t.tax1), V(r2), V(t.tax2), V(t.total)});
                lines += t.total;
                t1s += t.tax1;
                t2s += t.tax2;
            }
            Currency base = taxRule == 1 ? lines - t1s - t2s : lines;
            if (discount > Currency()) {
                const auto off = [&](Currency c) { return c - (c * discount).dividedBy(100); };
                base = off(base);
                t1s = off(t1s);
                t2s = off(t2s);
            }
            const Currency aptTotal = taxRule == 1 ? base + t1s + t2s : base;
            exec(QStringLiteral("UPDATE Appointment SET aptSubTotal = ?, aptTax = ?, aptTax2 = ?, aptTotalCost = ? "
                                "WHERE aptId = ?"),
                 {V(base), V(t1s), V(t2s), V(aptTotal), apt});
            total += aptTotal;
            sub += base;
            tax1 += t1s;
            tax2 += t2s;
        }
        for (const ProductLine& p : products) {
            const Currency r1 = p.taxed ? edition.rate1 : Currency();
            const Currency r2 = p.taxed ? edition.rate2 : Currency();
            const Currency base = p.retail * p.quantity;
            const quorveldbsql::LineTax t = LineTax(base, taxRule, r1, r2);
            exec(QStringLiteral("INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal, "
                                "ipdTaxRate, ipdTax, ipdTaxRate2, ipdTax2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {inv, p.product, p.quantity, V(p.retail), V(t.total), V(r1), V(t.tax1), V(r2), V(t.tax2)});
            total += t.total;
            sub += base;
            tax1 += t.tax1;
            tax2 += t.tax2;
        }
        exec(QStringLiteral("UPDATE Invoice SET invTotal = ?, invSubTotal = ?, invTax = ?, invTax2 = ? WHERE invId = ?"),
             {V(total), V(sub), V(tax1), V(tax2), inv});
        return inv;
    }

    // The small business of the golden files: customers with the awkward values
    // (notes on two lines, a tab in a value, text outside the code page), vendors
    // with and without names, products with and without prices, and three
    // invoices, one of them of no amount.
    void seedFixture(const Edition& e, int rule)
    {
        setEdition(e, rule);
        const qint64 city = listValue(17, QStringLiteral("Springfield"));
        const qint64 state = listValue(19, QStringLiteral("Illinois"));
        custJohn = exec(
            QStringLiteral("INSERT INTO Customer (cstTitleLid, cstFName, cstLName, cstInitials, cstAddress1, cstAddress2, "
                           "cstCityLid, cstStateLid, cstPostcode, cstHphone, cstWphone, cstAphone, cstAltPerson, "
                           "cstEmail, cstNotes) VALUES (1, 'John', 'Smith', 'J', '12 Elm Street', 'Unit 4', ?, ?, "
                           "'62701', '555-0101', '555-0199', '555-0150', 'Mary Smith', 'john@example.com', ?)"),
            {city, state, QStringLiteral("Nervous with clippers\r\nLikes treats")});
        custZoe = exec(QStringLiteral("INSERT INTO Customer (cstFName, cstLName, cstAddress1, cstEmail, cstNotes) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {QStringLiteral("Zo\u00eb"), QStringLiteral("\u00d6lund"), QStringLiteral("Rue\tde la Paix"),
                        QStringLiteral("zoe\t@example.com"), QStringLiteral("Pays in \u20ac \u2713")});
        const qint64 supplies = exec(
            QStringLiteral("INSERT INTO Contact (cntTypeSid, cntCompany, cntTitleLid, cntFName, cntLName, cntAddress1, "
                           "cntCityLid, cntStateLid, cntPostcode, cntPhone, cntMphone, cntFax, cntEmail) VALUES "
                           "(1, 'Pet Supplies Co', 2, 'Ann', 'Lee', '1 Market St', ?, ?, '62702', '555-0200', "
                           "'555-0201', '555-0202', 'orders@petsupplies.example')"),
            {city, state});
        const qint64 gear = exec(QStringLiteral(
            "INSERT INTO Contact (cntTypeSid, cntCompany, cntLName, cntPhone) VALUES (1, 'Groom Gear', 'Brown', '555-0300')"));
        exec(QStringLiteral("INSERT INTO Contact (cntTypeSid, cntCompany, cntPhone) VALUES (1, 'Nameless Ltd', '555-0400')"));
        exec(QStringLiteral("INSERT INTO Contact (cntTypeSid, cntCompany, cntFName) VALUES (1, 'Solo Trader', 'Bob')"));
        exec(QStringLiteral("INSERT INTO Contact (cntTypeSid, cntCompany, cntLName) VALUES (2, 'City Vets', 'Hart')"));
        prdShampoo = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdCost, prdOnHand, prdUseTax1, "
                                         "prdVendorCid) VALUES ('Dog Shampoo', 12.5, 6.25, 12, -1, ?)"),
                          {supplies});
        prdCollar = exec(QStringLiteral(
            "INSERT INTO Product (prdDescr, prdRetail, prdCost, prdOnHand, prdUseTax1) VALUES ('Flea Collar', NULL, NULL, NULL, 0)"));
        prdBrush = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdCost, prdOnHand, prdUseTax1, "
                                       "prdVendorCid) VALUES ('Brush', 9.99, 4, 3, -1, ?)"),
                        {gear});
        srvGroom = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Full Groom', 40, -1)"));
        srvNails = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Nail Trim', 12.5, -1)"));
        srvBath = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Bath', NULL, 0)"));
        invJohn = addInvoice(custJohn, QDate(2024, 3, 14), {{srvGroom, M("40")}, {srvNails, M("12.5")}},
                             {{prdShampoo, 3, M("12.5")}, {prdBrush, 1, M("9.99")}});
        invZoe = addInvoice(custZoe, QDate(2024, 3, 15), {{srvBath, M("20"), false}},
                            {{prdCollar, 2, M("7"), false}});
        invEmpty = addInvoice(custJohn, QDate(2024, 3, 16), {}, {});
    }

    bool runExport(int customers, int products, int services, int vendors, int invoices, const QString& type = "Q")
    {
        const bool result = app.DataExport(1, type, filePath, customers, products, services, vendors, invoices,
                                           taxRule, edition.country);
        written = fileBytes();
        iif = ReadBack(written);
        return result;
    }

    QByteArray fileBytes() const
    {
        QFile f(filePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    void writeOldFile()
    {
        QFile f(filePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export\r\n");
    }

    qint64 count(const QString& sql) { return scalar(sql).toLongLong(); }
    QStringList logLines()
    {
        QStringList out;
        zx::Recordset rs = DataEnv::instance().commands().ExecuteSqlRecordset(
            QStringLiteral("SELECT logDate || ' ' || logEmpId || ' ' || logTypeId || ' ' || logMessage FROM SystemLog ORDER BY logId"));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }


    AppDbSql app;
    std::shared_ptr<zx::ScriptedPrompter> prompts;
    std::shared_ptr<zx::Prompter> previousPrompter;
    QString folder, dbPath, filePath;
    Edition edition = kUSA;
    int taxRule = 1;
    QByteArray written;
    Iif iif;
    qint64 custJohn = 0, custZoe = 0, prdShampoo = 0, prdCollar = 0, prdBrush = 0, srvGroom = 0, srvNails = 0,
           srvBath = 0, invJohn = 0, invZoe = 0, invEmpty = 0;
};

QByteArray Bytes(qint64 n)
{
    return QByteArray::number(n);
}

// ---------------------------------------------------------------------------
// The file byte for byte, per edition and tax rule.

struct GoldenCase {
    const Edition* edition;
    int rule;
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.edition->name << " rule " << c.rule;
}

class Golden : public Export, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, FileMatchesTheCheckedInCopy)
{
    const GoldenCase c = GetParam();
    seedFixture(*c.edition, c.rule);
    ASSERT_TRUE(runExport(2, 2, 2, 2, 2));
    const QString name = QStringLiteral("%1-rule%2.iif").arg(QLatin1String(c.edition->name)).arg(c.rule);
    QFile golden(QDir(testsupport::SourceDir()).filePath(QStringLiteral("datalayer/tests/golden/") + name));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    const QByteArray expected = golden.readAll();
    if (written != expected) {
        // Left beside the build for a look (and, once checked by eye, to take its place).
        const QString actual = QDir(testsupport::BinDir()).filePath(QStringLiteral("../golden-actual/") + name);
        QDir().mkpath(QFileInfo(actual).path());
        QFile out(actual);
        if (out.open(QIODevice::WriteOnly))
            out.write(written);
        ADD_FAILURE() << "differs from " << golden.fileName().toStdString() << "; written to " << actual.toStdString();
    }
    // Sections in order, the two item headers, and the zero invoice left out.
    EXPECT_EQ(iif.headerNames(), QList<QByteArray>({"!CUST", "!INVITEM", "!INVITEM", "!VEND", "!TRNS", "!SPL", "!ENDTRNS"}));
    EXPECT_TRUE(iif.block(Bytes(invEmpty)).isEmpty());
    EXPECT_EQ(iif.find("TRNS", "TRNSTYPE", "INVOICE").size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Editions, Golden,
                         ::testing::Values(GoldenCase{&kUSA, 1}, GoldenCase{&kUSA, 2}, GoldenCase{&kCAN, 1},
                                           GoldenCase{&kCAN, 2}, GoldenCase{&kAUS, 1}, GoldenCase{&kAUS, 2}),
                         [](const auto& info) {
                             return std::string(info.param.edition->name) + "Rule" + std::to_string(info.param.rule);
                         });

// ---------------------------------------------------------------------------
// The columns of the awkward rows.

TEST_F(Export, ColumnsOfTheAwkwardRows)
{
    seedFixture(kUSA, 1);
    ASSERT_TRUE(runExport(2, 2, 2, 2, 2));
    const auto cust = [&](qint64 id) { return iif.find("CUST", "REFNUM", Bytes(id)).value(0); };
    const auto vend = [&](const char* company) { return iif.find("VEND", "NAME", company).value(0); };
    const auto item = [&](const char* name) { return iif.find("INVITEM", "NAME", name).value(0); };
    struct Case {
        const char* what;
        Record record;
        const char* column;
        QByteArray expected;
    };
    const Case cases[] = {
        {"address of two lines and a city line", cust(custJohn), "BADDR3", "Springfield, IL  62701"},
        {"the same five lines again", cust(custJohn), "SADDR2", "Unit 4"},
        {"empty fourth line", cust(custJohn), "BADDR4", ""},
        {"notes of two lines join with one blank", cust(custJohn), "NOTEPAD", "Nervous with clippers Likes treats"},
        {"title from the list", cust(custJohn), "SALUTATION", "Mr"},
        {"work phone", cust(custJohn), "PHONE2", "555-0199"},
        {"fax always empty", cust(custJohn), "FAXNUM", ""},
        {"a tab in a value is a blank", cust(custZoe), "EMAIL", "zoe @example.com"},
        {"a tab in an address is a blank", cust(custZoe), "BADDR1", "Rue de la Paix"},
        {"Western characters in one byte", cust(custZoe), "FIRSTNAME", "Zo\xeb"},
        {"last name first", cust(custZoe), "NAME", "\xd6lund, Zo\xeb"},
        {"euro sign in the code page, a check mark outside it", cust(custZoe), "NOTEPAD", "Pays in \x80 ?"},
        {"no title", cust(custZoe), "SALUTATION", ""},
        {"vendor contact", vend("Pet Supplies Co"), "CONT1", "Ann Lee"},
        {"vendor phone", vend("Pet Supplies Co"), "PHONE1", "555-0200"},
        {"vendor address", vend("Pet Supplies Co"), "ADDR2", "Springfield, IL  62702"},
        {"vendor title", vend("Pet Supplies Co"), "SALUTATION", "Mrs"},
        {"no first name: no leading blank", vend("Groom Gear"), "CONT1", "Brown"},
        {"no names: contact empty", vend("Nameless Ltd"), "CONT1", ""},
        {"no names: phone still there", vend("Nameless Ltd"), "PHONE1", "555-0400"},
        {"no last name: the blank stays", vend("Solo Trader"), "CONT1", "Bob "},
        {"no phone", vend("Solo Trader"), "PHONE1", ""},
        {"print-as name", vend("Solo Trader"), "PRINTAS", "Solo Trader"},
        {"stock count", item("Dog Shampoo"), "QNTY", "12"},
        {"price in the general form", item("Dog Shampoo"), "PRICE", "12.5"},
        {"cost", item("Dog Shampoo"), "COST", "6.25"},
        {"preferred vendor", item("Dog Shampoo"), "PREFVEND", "Pet Supplies Co"},
        {"no stock count: 0", item("Flea Collar"), "QNTY", "0"},
        {"no cost: 0", item("Flea Collar"), "COST", "0"},
        {"no price: empty", item("Flea Collar"), "PRICE", ""},
        {"not taxable", item("Flea Collar"), "TAXABLE", "N"},
        {"no vendor", item("Flea Collar"), "VENDOR", ""},
        {"service rate", item("Full Groom"), "PRICE", "40"},
        {"service account", item("Full Groom"), "ACCNT", "Sales Income"},
        {"service without rate: 0", item("Bath"), "PRICE", "0"},
        {"service quantity", item("Bath"), "QNTY", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.get(c.column), c.expected) << c.what;
    EXPECT_TRUE(iif.find("VEND", "NAME", "City Vets").isEmpty()) << "only vendors";

    const QList<Record> block = iif.block(Bytes(invJohn));
    ASSERT_EQ(block.size(), 7);  // TRNS, two services, two products, the tax line, ENDTRNS
    EXPECT_EQ(block[0].get("DATE"), "03/14/2024");
    EXPECT_EQ(block[0].get("INVTITLE"), "INVTITLE");
    EXPECT_EQ(block[0].get("ADDR1"), "12 Elm Street");
    EXPECT_EQ(block[0].get("NAME"), "Smith, John");
    EXPECT_EQ(block[1].get("MEMO"), "Full Groom");
    EXPECT_EQ(block[1].get("QNTY"), "-1");
    EXPECT_EQ(block[1].get("PRICE"), "40");
    EXPECT_EQ(block[1].get("AMOUNT"), "-40");
    EXPECT_EQ(block[3].get("INVITEM"), "Brush");  // products by description
    EXPECT_EQ(block[4].get("INVITEM"), "Dog Shampoo");
    EXPECT_EQ(block[4].get("QNTY"), "-3");
    EXPECT_EQ(block[4].get("AMOUNT"), "-37.5");
    EXPECT_EQ(block[4].get("PRICE"), "12.5");
    EXPECT_EQ(block[5].get("ACCNT"), "Sales Tax Payable");
    EXPECT_EQ(block[5].get("PRICE"), "8.25%");
    EXPECT_EQ(block[5].get("EXTRA"), "AUTOSTAX");
    EXPECT_EQ(block[6].name, "ENDTRNS");
    EXPECT_TRUE(block[6].fields.isEmpty());
}

TEST_F(Export, CanadianInvoicesEndInGstAndPstLinesEvenAtZero)
{
    seedFixture(kCAN, 1);
    ASSERT_TRUE(runExport(0, 0, 0, 0, 2));
    const QList<Record> block = iif.block(Bytes(invZoe));  // nothing taxed
    ASSERT_EQ(block.size(), 6);
    EXPECT_EQ(block[3].get("ACCNT"), "GST Payable");
    EXPECT_EQ(block[3].get("AMOUNT"), "0");
    EXPECT_EQ(block[3].get("MEMO"), "Total GST");
    EXPECT_EQ(block[3].get("EXTRA"), "GST");
    EXPECT_EQ(block[4].get("ACCNT"), "PST Payable");
    EXPECT_EQ(block[4].get("QNTY"), "-1");
    EXPECT_EQ(block[4].get("EXTRA"), "PST");
}

// Where prices include tax, each line's amount leaves out the tax that the block
// carries elsewhere; the Australian case is the one the accounting package's GST
// form is built on.
TEST_F(Export, PricesIncludingTaxLeaveTheTaxOutOfTheLine)
{
    struct Case {
        const Edition* edition;
        QList<QByteArray> service;  // AMOUNT, PRICE, TAXCODE, TAXRATE, TAXAMOUNT
        int blockLines;
    };
    const Case cases[] = {
        {&kAUS, {"-100", "100", "GST", "10%", "-10"}, 3},
        {&kUSA, {"-101.62", "101.62", "", "", ""}, 4},  // 110 holds 8.38 of tax at 8.25 %
        {&kCAN, {"-98.22", "98.22", "", "", ""}, 5},    // 110 holds 4.91 and 6.87 at 5 % and 7 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition->name);
        setEdition(*c.edition, 2);
        const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Gray')"));
        const qint64 srv = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Groom', 110, -1)"));
        const qint64 inv = addInvoice(cust, QDate(2024, 3, 1), {{srv, M("110")}}, {});
        ASSERT_TRUE(runExport(0, 0, 0, 0, 1));
        const QList<Record> block = iif.block(Bytes(inv));
        ASSERT_EQ(block.size(), c.blockLines);
        EXPECT_EQ(block[0].get("AMOUNT"), "110");
        const QList<QByteArray> got{block[1].get("AMOUNT"), block[1].get("PRICE"), block[1].get("TAXCODE"),
                                    block[1].get("TAXRATE"), block[1].get("TAXAMOUNT")};
        EXPECT_EQ(got, c.service);
    }
}

TEST_F(Export, ProductLinesUnderPricesIncludingTax)
{
    setEdition(kAUS, 2);
    const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Gray')"));
    const qint64 prd = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Comb', 10, -1)"));
    const qint64 none = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Toy', 5, -1)"));
    const qint64 inv = addInvoice(cust, QDate(2024, 3, 1), {}, {{prd, 3, M("10")}, {none, 0, M("5")}});
    ASSERT_TRUE(runExport(0, 0, 0, 0, 1));
    const QList<Record> block = iif.block(Bytes(inv));
    ASSERT_EQ(block.size(), 4);
    // 30 holds 2.73 of GST: the line is 27.27 and the unit price 10 - 0.91.
    EXPECT_EQ(block[1].get("QNTY"), "-3");
    EXPECT_EQ(block[1].get("AMOUNT"), "-27.27");
    EXPECT_EQ(block[1].get("PRICE"), "9.09");
    EXPECT_EQ(block[1].get("TAXAMOUNT"), "-2.73");
    // A line of no items is written with a unit price of 0.
    EXPECT_EQ(block[2].get("QNTY"), "0");
    EXPECT_EQ(block[2].get("AMOUNT"), "0");
    EXPECT_EQ(block[2].get("PRICE"), "0");
}

// An invoice exports as it was made, whatever the tax rule is now: one made
// while prices excluded tax and one made while they included it write the same
// blocks under either rule, each its lines as first exported (the service at
// 65 before tax, or at 65 less the tax it holds). So do half cents an earlier
// build stored (compared as stored) and lines of both rules (each line's income
// before tax, the service at 65).
TEST_F(Export, AnInvoiceExportsAsItWasMadeWhateverTheRuleNow)
{
    for (const Edition* e : {&kCAN, &kUSA, &kAUS}) {
        SCOPED_TRACE(e->name);
        for (const char* table : {"InvoiceProducts", "AppointmentServices", "Appointment", "Invoice"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Roy')"));
        const qint64 bath =
            exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Bain complet', 65, -1)"));
        const qint64 clip =
            exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Clip', 5.75, -1)"));
        const qint64 pin =
            exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Pin', 0.335, -1)"));
        setEdition(*e, 1);
        const qint64 exclusive = addInvoice(cust, QDate(2024, 3, 1), {{bath, M("65")}}, {{clip, 2, M("5.75")}});
        const qint64 halfCents = addInvoice(cust, QDate(2024, 3, 2), {{bath, M("65")}}, {{pin, 3, M("0.335")}});
        const qint64 mixed = addInvoice(cust, QDate(2024, 3, 3), {{bath, M("65")}}, {});
        Currency sub, t1, t2;
        app.AddProductToInvoice(mixed, clip, 2, M("5.75"), 2, sub, e->rate1, e->rate2, false, t1, t2);
        setEdition(*e, 2);
        const qint64 inclusive = addInvoice(cust, QDate(2024, 3, 4), {{bath, M("65")}}, {{clip, 2, M("5.75")}});
        ASSERT_NE(scalar(QStringLiteral("SELECT invSubTotal * 1000 % 10 FROM Invoice WHERE invId = ?"), {halfCents})
                      .toInt(),
                  0);

        QHash<qint64, QList<QByteArray>> blocks[2];
        for (const int rule : {1, 2}) {
            taxRule = rule;
            ASSERT_TRUE(runExport(0, 0, 0, 0, 2));
            for (const qint64 inv : {exclusive, inclusive, halfCents, mixed})
                for (const Record& r : iif.block(Bytes(inv)))
                    blocks[rule - 1][inv] << r.name + '\t' + r.fields.join('\t');
        }
        for (const qint64 inv : {exclusive, inclusive, halfCents, mixed})
            ASSERT_FALSE(blocks[0][inv].isEmpty()) << inv;
        EXPECT_EQ(blocks[1][exclusive], blocks[0][exclusive]);
        EXPECT_EQ(blocks[0][inclusive], blocks[1][inclusive]);
        EXPECT_TRUE(blocks[0][exclusive][1].contains("\t-65\t")) << blocks[0][exclusive][1].toStdString();
        EXPECT_FALSE(blocks[1][inclusive][1].contains("\t-65\t")) << blocks[1][inclusive][1].toStdString();
        EXPECT_EQ(blocks[0][halfCents], blocks[1][halfCents]);
        EXPECT_EQ(blocks[0][mixed], blocks[1][mixed]);
        EXPECT_TRUE(blocks[1][mixed][1].contains("\t-65\t")) << blocks[1][mixed][1].toStdString();
    }
}

// Blocks balance also where the stored totals go beyond the lines: a discount on
// the appointment and a second tax outside the Canadian edition.
TEST_F(Export, BlocksBalanceWithDiscountsAndASecondTax)
{
    setEdition(kUSA, 1);
    const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Gray')"));
    const qint64 groom = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Groom', 40, -1)"));
    const qint64 nails = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Nails', 10, -1)"));
    const qint64 discounted = addInvoice(cust, QDate(2024, 3, 1), {{groom, M("40")}, {nails, M("10")}}, {}, M("10"));
    edition.rate2 = M("1.5");  // a county tax on top of the state's
    exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax2 = -1, sopTax2Name = 'County Tax', "
                        "sopTax2ServicesRate = 1.5, sopTax2ProductsRate = 1.5"));
    const qint64 twoTaxes = addInvoice(cust, QDate(2024, 3, 2), {{groom, M("40")}}, {});
    ASSERT_TRUE(runExport(0, 0, 0, 0, 1));  // ReadBack checks the balance of both

    // 10 % off: 45 of income and 3.708 of tax (4.12 less its tenth), in cents.
    const QList<Record> d = iif.block(Bytes(discounted));
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0].get("AMOUNT"), "48.71");
    EXPECT_EQ(d[1].get("AMOUNT"), "-36");
    EXPECT_EQ(d[1].get("PRICE"), "36");
    EXPECT_EQ(d[2].get("AMOUNT"), "-9");
    EXPECT_EQ(d[3].get("AMOUNT"), "-3.71");

    // 3.30 and 0.60 of tax go out on a line each, under their own names.
    const QList<Record> t = iif.block(Bytes(twoTaxes));
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[1].get("AMOUNT"), "-40");
    EXPECT_EQ(t[2].get("AMOUNT"), "-3.3");
    EXPECT_EQ(t[2].get("MEMO"), "Sales Tax");
    EXPECT_EQ(t[3].get("AMOUNT"), "-0.6");
    EXPECT_EQ(t[3].get("MEMO"), "County Tax");

    // With the tax on the lines, the discount comes off the line's tax too.
    setEdition(kAUS, 1);
    const qint64 gst = addInvoice(cust, QDate(2024, 3, 3), {{groom, M("40")}}, {}, M("10"));
    ASSERT_TRUE(runExport(0, 0, 0, 0, 1));
    const QList<Record> g = iif.block(Bytes(gst));
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0].get("AMOUNT"), "39.6");
    EXPECT_EQ(g[1].get("AMOUNT"), "-36");
    EXPECT_EQ(g[1].get("TAXAMOUNT"), "-3.6");
}

// Every service line goes out with its own amount, tax and sign, built as the
// screens build them (the appointment's figures stored by the data layer): a
// refund stays a refund, lines that cancel out stay whole, a discount takes its
// percent off each line's own amount and tax, and each cent rounding leaves goes
// to the line it leaves nearest its part (one of its sign on a tie, none turned
// past zero) so the lines add up to the appointment's figures.
TEST_F(Export, EachServiceLineKeepsItsOwnAmountTaxAndSign)
{
    struct Line {
        const char* service;
        const char* price;  // the line's amount as priced (an hourly rate for its time)
        bool taxed;
        const char* amount;  // as written: minus the line's
        const char* taxAmount;
    };
    struct Case {
        const char* what;
        const Edition* edition;
        int rule;
        const char* discount;
        QList<Line> lines;
        bool shampoo = false;  // a product of 12.50 beside the booking
        const char* outOfStep = "0";  // added to the booking's and the invoice's stored totals
        struct Item {
            const char* product;  // untaxed
            int quantity;
            const char* price;
            const char* amount;  // as written
        };
        QList<Item> products = {};  // beside the booking
    };
    const Case cases[] = {
        {"a refund, usa, taxes on top", &kUSA, 1, "0", {{"Groom", "80", true, "-80", ""}, {"Refund", "-10", true, "10", ""}}},
        {"a refund, aus, taxes on top", &kAUS, 1, "0",
         {{"Groom", "80", true, "-80", "-8"}, {"Refund", "-10", true, "10", "1"}}},
        {"a refund, aus, prices with tax", &kAUS, 2, "0",
         {{"Groom", "88", true, "-80", "-8"}, {"Refund", "-11", true, "10", "1"}}},
        // 80 holds 6.10 of tax at 8.25 %, -10 holds -0.76: 73.90 and -9.24, less 10 %.
        {"a refund less 10 %, usa, prices with tax", &kUSA, 2, "10",
         {{"Groom", "80", true, "-66.51", ""}, {"Refund", "-10", true, "8.32", ""}}},
        {"a refund less 10 %, aus, taxes on top", &kAUS, 1, "10",
         {{"Groom", "80", true, "-72", "-7.2"}, {"Nails", "15", true, "-13.5", "-1.35"},
          {"Refund", "-10", true, "9", "0.9"}}},
        // 15 % off 0.50 and -0.30 of GST: 0.425 and -0.255, 1.01 in cents against
        // the booking's 1.02 (1.20 less 15 %): the cent goes to the positive line
        // it is nearest.
        {"a refund less 15 %, aus, prices with tax", &kAUS, 2, "15",
         {{"Groom", "11", true, "-8.5", "-0.85"}, {"Nails", "5.5", true, "-4.25", "-0.43"},
          {"Refund", "-3.3", true, "2.55", "0.26"}}},
        {"lines that cancel out, aus, taxes on top", &kAUS, 1, "0",
         {{"Groom", "25", true, "-25", "-2.5"}, {"Refund", "-25", true, "25", "2.5"}}, true},
        {"lines that cancel out, usa, prices with tax", &kUSA, 2, "0",
         {{"Groom", "25", true, "-23.1", ""}, {"Refund", "-25", true, "23.1", ""}}, true},
        // 5.135 and -2.005 are 5.14 and -2.00 in cents, 3.14 against 3.13: the
        // cent comes off the refund.
        {"a cent down, usa, taxes on top", &kUSA, 1, "0",
         {{"Trim", "5.135", false, "-5.14", ""}, {"Refund", "-2.005", false, "2.01", ""}}},
        // 3.3333 + 5.125 - 3 is 5.46 in cents, the lines 5.45: the cent goes to
        // the positive line that lost most to rounding.
        {"a cent up, aus, taxes on top", &kAUS, 1, "0",
         {{"Trim", "3.3333", false, "-3.33", "0"}, {"Wash", "5.125", false, "-5.13", "0"},
          {"Refund", "-3", false, "3", "0"}}},
        // 7.5 % off 1,122.33, -0.01 and 0.06: 1,038.15525, -0.00925 and 0.0555,
        // 1,038.21 in cents against the booking's 1,038.20. A cent off the refund
        // would leave it 0.01075 from its part; off the groom, 0.00475.
        {"a cent off the line it strays least from, aus, prices with tax", &kAUS, 2, "7.5",
         {{"Groom", "1234.56", true, "-1038.15", "-103.81"}, {"Refund", "-0.01", true, "0.01", "0"},
          {"Nails", "0.07", true, "-0.06", "-0.01"}}},
        // Figures two cents above their lines (10.001): both cents go to the
        // groom, though the second would leave the refund nearer its part of
        // -0.004, as it would turn the refund into a charge.
        {"no line turned past zero, aus, taxes on top", &kAUS, 1, "0",
         {{"Groom", "10.005", false, "-10.02", "0"}, {"Refund", "-0.004", false, "0", "0"}}, false, "0.02"},
        // Products priced to a fraction of a cent: 1.005 and 0.625 are 1.00 and
        // 0.62 in cents, a cent short of the invoice's 11.63; the cent stays on
        // the product line it leaves nearest its part (the larger on a tie), not
        // on the largest line, a service whose part is whole.
        {"products priced to a fraction of a cent, usa, taxes on top", &kUSA, 1, "0",
         {{"Groom", "10", false, "-10", ""}}, false, "0",
         {{"Pin", 3, "0.335", "-1.01"}, {"Clip", 5, "0.125", "-0.62"}}},
        {"products priced to a fraction of a cent, usa, prices with tax", &kUSA, 2, "0",
         {{"Groom", "10", false, "-10", ""}}, false, "0",
         {{"Pin", 3, "0.335", "-1.01"}, {"Clip", 5, "0.125", "-0.62"}}},
        {"products priced to a fraction of a cent beside a larger one, aus, taxes on top", &kAUS, 1, "0",
         {{"Groom", "10", false, "-10", "0"}}, false, "0",
         {{"Shampoo", 2, "12.95", "-25.9"}, {"Pin", 3, "0.335", "-1.01"}, {"Clip", 5, "0.125", "-0.62"}}},
        // The same products returned: -1.005 and -0.625 are -1.00 and -0.62 in
        // cents, a cent above the invoice's 8.37; the cent comes off a returned
        // line (the larger on a tie), which stays a return, not off the groom.
        {"products returned priced to a fraction of a cent, usa, taxes on top", &kUSA, 1, "0",
         {{"Groom", "10", false, "-10", ""}}, false, "0",
         {{"Pin", -3, "0.335", "1.01"}, {"Clip", -5, "0.125", "0.62"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEdition(*c.edition, c.rule);
        const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Gray')"));
        const qint64 inv = exec(QStringLiteral("INSERT INTO Invoice (invNbr, invCustId, invDate) VALUES (77, ?, ?)"),
                                {cust, QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
        const qint64 apt =
            exec(QStringLiteral("INSERT INTO Appointment (aptDate, aptStatusSid, aptDiscount) VALUES (?, 2, ?)"),
                 {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), V(M(c.discount))});
        for (const Line& l : c.lines) {
            const qint64 srv = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES (?, ?, ?)"),
                                    {QString::fromLatin1(l.service), V(M(l.price)), l.taxed ? -1 : 0});
            Currency t1, t2;
            app.AddServiceToAppt(apt, srv, 1, M(l.price), QString(), M(l.price), c.rule, c.edition->rate1, Currency(),
                                 false, t1, t2);
        }
        app.AddApptToInvoice(inv, apt);
        const QVariant step = V(M(c.outOfStep));
        exec(QStringLiteral("UPDATE Appointment SET aptSubTotal = aptSubTotal + ?, aptTotalCost = aptTotalCost + ? "
                            "WHERE aptId = ?"),
             {step, step, apt});
        exec(QStringLiteral("UPDATE Invoice SET invSubTotal = invSubTotal + ?, invTotal = invTotal + ? WHERE invId = ?"),
             {step, step, inv});
        if (c.shampoo) {
            const qint64 prd =
                exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Shampoo', 12.5, -1)"));
            Currency sub, t1, t2;
            app.AddProductToInvoice(inv, prd, 1, M("12.5"), c.rule, sub, c.edition->rate1, Currency(), false, t1, t2);
        }
        for (const Case::Item& item : c.products) {
            const qint64 prd = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES (?, ?, 0)"),
                                    {QString::fromLatin1(item.product), V(M(item.price))});
            Currency sub, t1, t2;
            app.AddProductToInvoice(inv, prd, item.quantity, M(item.price), c.rule, sub, c.edition->rate1, Currency(),
                                    false, t1, t2);
        }
        ASSERT_TRUE(runExport(0, 0, 0, 0, 1));  // ReadBack checks cents and every block's balance
        const QList<Record> block = iif.block(Bytes(inv));
        ASSERT_EQ(block.size(), 1 + c.lines.size() + (c.shampoo ? 1 : 0) + c.products.size()
                                    + (c.edition == &kAUS ? 0 : 1) + 1);
        const bool gst = c.edition == &kAUS;
        Currency income, tax;
        for (const Line& l : c.lines) {
            SCOPED_TRACE(l.service);
            const QList<Record> found = iif.find("SPL", "MEMO", QByteArray(l.service));
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found[0].get("AMOUNT").toStdString(), l.amount);
            EXPECT_EQ(found[0].get("TAXAMOUNT").toStdString(), l.taxAmount);
            income -= Amount(l.amount);
            if (gst)
                tax -= Amount(l.taxAmount);
        }
        // The lines make the booking's own figures.
        const auto stored = [&](const char* column) {
            return Currency::fromVariant(
                scalar(QStringLiteral("SELECT %1 FROM Appointment WHERE aptId = ?").arg(QLatin1String(column)), {apt}));
        };
        EXPECT_EQ(income, stored("aptTotalCost") - stored("aptTax"));
        if (gst) {
            EXPECT_EQ(tax, stored("aptTax"));
        }
        if (c.shampoo) {
            const QList<Record> found = iif.find("SPL", "MEMO", "Shampoo");
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found[0].get("AMOUNT").toStdString(), c.rule == 1 ? "-12.5" : gst ? "-11.36" : "-11.55");
        }
        for (const Case::Item& item : c.products) {
            SCOPED_TRACE(item.product);
            const QList<Record> found = iif.find("SPL", "MEMO", QByteArray(item.product));
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found[0].get("AMOUNT").toStdString(), item.amount);
        }
    }
}

// Australia, prices including GST: a booking of three services (one of them an
// hourly 10.25 for 0:30) with a 10 % discount and a product on one invoice,
// built as the screens build it. The product's line keeps its own GST; the
// booking's lines carry the booking's GST after its discount, each within a
// cent of its own share; and the GST of the lines is the invoice's to the cent.
TEST_F(Export, GstLinesAddUpToTheInvoicesTaxWithADiscountedBookingAndAProduct)
{
    setEdition(kAUS, 2);
    const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Gray')"));
    const qint64 groom = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Groom', 1100, -1)"));
    const qint64 strip = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Strip', 199.5, -1)"));
    const qint64 brush = exec(QStringLiteral(
        "INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) VALUES ('Brush Out', 2, 10.25, -1)"));
    const qint64 shampoo = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Shampoo', 90, -1)"));
    const qint64 inv = exec(QStringLiteral("INSERT INTO Invoice (invNbr, invCustId, invDate) VALUES (77, ?, ?)"),
                            {cust, QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
    const qint64 apt = exec(QStringLiteral("INSERT INTO Appointment (aptDate, aptStatusSid, aptDiscount) VALUES (?, 2, 10)"),
                            {QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
    Currency t1, t2, sub;
    for (const auto& [service, type, rate, time, price] :
         {std::tuple{groom, 1, M("1100"), "", M("1100")}, std::tuple{strip, 1, M("199.5"), "", M("199.5")},
          std::tuple{brush, 2, M("10.25"), "0:30", M("5.125")}})
        app.AddServiceToAppt(apt, service, type, rate, QString::fromLatin1(time), price, 2, M("10"), Currency(), false,
                             t1, t2);
    app.AddApptToInvoice(inv, apt);
    app.AddProductToInvoice(inv, shampoo, 1, M("90"), 2, sub, M("10"), Currency(), false, t1, t2);
    const auto stored = [&](const char* sql) { return Currency::fromVariant(scalar(QString::fromLatin1(sql))); };
    // 100 + 18.14 + 0.47 of GST less its tenth, and the product's 8.18.
    const Currency invTax = stored("SELECT invTax FROM Invoice");
    ASSERT_EQ(stored("SELECT aptTax FROM Appointment"), M("106.75"));
    ASSERT_EQ(stored("SELECT ipdTax FROM InvoiceProducts"), M("8.18"));
    ASSERT_EQ(invTax, M("114.93"));

    ASSERT_TRUE(runExport(0, 0, 0, 0, 1));  // ReadBack checks cents and balance
    const QList<Record> block = iif.block(Bytes(inv));
    ASSERT_EQ(block.size(), 6);
    EXPECT_EQ(Amount(block[0].get("AMOUNT")), stored("SELECT invTotal FROM Invoice"));
    Currency gst, bookingGst;
    for (const Record& line : block.mid(1, 4)) {
        SCOPED_TRACE(line.get("MEMO").toStdString());
        const Currency tax = -Amount(line.get("TAXAMOUNT"));
        gst += tax;
        if (line.get("MEMO") == "Shampoo") {
            EXPECT_EQ(tax, M("8.18"));
            EXPECT_EQ(line.get("AMOUNT"), "-81.82");
            continue;
        }
        bookingGst += tax;
        const Currency own = Currency::fromVariant(scalar(
            QStringLiteral("SELECT apsTax FROM AppointmentServices JOIN Service ON srvId = apsServiceLid WHERE srvDescr = ?"),
            {QString::fromLatin1(line.get("MEMO"))}));
        const Currency share = own - own.dividedBy(10);
        EXPECT_LE(tax - share, Currency::fromRaw(100));
        EXPECT_LE(share - tax, Currency::fromRaw(100));
    }
    EXPECT_EQ(bookingGst, M("106.75"));
    EXPECT_EQ(gst, invTax);
}

// A shop with two taxes outside the GST and Canadian editions: each tax goes out
// on its own "Sales Tax Payable" line holding the invoice's stored tax, under the
// pricing rules of both kinds; an invoice without the second tax has one tax line.
TEST_F(Export, EachTaxOnItsOwnLineInTheUkEdition)
{
    const Edition kUKG{"ukg", 209, "VAT", M("20"), "Pet Welfare Levy", M("2.5")};
    for (const int rule : {1, 2}) {
        SCOPED_TRACE(rule);
        setEdition(kUKG, rule);
        const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Dubois-Fairweather')"));
        const qint64 groom = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Groom', 56.63, -1)"));
        const qint64 nails = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Nails', 7.99, -1)"));
        const qint64 comb = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Comb', 3.49, -1)"));
        const qint64 treat = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Treat', 1.25, 0)"));
        const QList<qint64> taxed{
            addInvoice(cust, QDate(2024, 3, 1), {{groom, M("56.63")}}, {}),
            addInvoice(cust, QDate(2024, 3, 2), {{groom, M("56.63")}, {nails, M("7.99")}},
                       {{comb, 3, M("3.49")}, {treat, 2, M("1.25"), false}}, M("10")),
            addInvoice(cust, QDate(2024, 3, 3), {}, {{comb, 7, M("3.49")}}),
        };
        const qint64 untaxed = addInvoice(cust, QDate(2024, 3, 4), {}, {{treat, 1, M("1.25"), false}});
        ASSERT_TRUE(runExport(0, 0, 0, 0, 2));  // ReadBack checks every block's balance

        const auto taxLines = [&](qint64 inv) {
            QList<Record> out;
            for (const Record& r : iif.block(Bytes(inv)))
                if (r.name == "SPL" && r.get("ACCNT") == "Sales Tax Payable")
                    out << r;
            return out;
        };
        for (const qint64 inv : taxed) {
            SCOPED_TRACE(inv);
            const QList<Record> lines = taxLines(inv);
            ASSERT_EQ(lines.size(), 2);
            const Currency stored1 = Currency::fromVariant(scalar(QStringLiteral("SELECT invTax FROM Invoice WHERE invId = ?"), {inv}));
            const Currency stored2 = Currency::fromVariant(scalar(QStringLiteral("SELECT invTax2 FROM Invoice WHERE invId = ?"), {inv}));
            ASSERT_NE(stored2, Currency());
            EXPECT_EQ(Amount(lines[0].get("AMOUNT")), -stored1.roundEven(2));
            EXPECT_EQ(Amount(lines[1].get("AMOUNT")), -stored2.roundEven(2));
            const QList<QByteArray> first{lines[0].get("MEMO"), lines[0].get("INVITEM"), lines[0].get("PRICE"),
                                          lines[0].get("EXTRA")};
            const QList<QByteArray> second{lines[1].get("MEMO"), lines[1].get("INVITEM"), lines[1].get("PRICE"),
                                           lines[1].get("EXTRA"), lines[1].get("QNTY"), lines[1].get("TAXABLE")};
            EXPECT_EQ(first, QList<QByteArray>({"VAT", "VAT", "20%", "AUTOSTAX"}));
            EXPECT_EQ(second, QList<QByteArray>({"Pet Welfare Levy", "Pet Welfare Levy", "2.5%", "", "", "N"}));
        }
        // 56.63 with VAT 20 % and the levy 2.5 % on top, or within it.
        const QList<Record> one = taxLines(taxed[0]);
        EXPECT_EQ(one.value(0).get("AMOUNT"), rule == 1 ? "-11.33" : "-9.25");
        EXPECT_EQ(one.value(1).get("AMOUNT"), rule == 1 ? "-1.42" : "-1.16");
        const QList<Record> none = taxLines(untaxed);
        ASSERT_EQ(none.size(), 1);
        EXPECT_EQ(none[0].get("AMOUNT"), "0");
        EXPECT_EQ(none[0].get("MEMO"), "VAT");
    }
}

// Amounts of four decimals go out in cents; the cent that rounding the lines
// one by one leaves over goes on the line of the largest amount.
TEST_F(Export, AmountsGoOutInCentsAndBlocksBalanceToTheCent)
{
    setEdition(kUSA, 1);
    const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Gray')"));
    const qint64 groom = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Groom', 10, -1)"));
    const qint64 wash = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvRate, srvUseTax1) VALUES ('Wash', 10, -1)"));
    const qint64 brush = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdUseTax1) VALUES ('Brush', 9.995, 0)"));
    // 3 x 10.3333 of income and 3 x 0.85 of tax: 33.5499 in all.
    const qint64 thirds = addInvoice(
        cust, QDate(2024, 3, 1), {{groom, M("10.3333")}, {wash, M("10.3333")}, {groom, M("10.3333")}}, {});
    const qint64 product = addInvoice(cust, QDate(2024, 3, 2), {}, {{brush, 2, M("9.995"), false}});
    ASSERT_TRUE(runExport(0, 0, 0, 0, 1));  // ReadBack checks cents and balance

    const QList<Record> t = iif.block(Bytes(thirds));
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[0].get("AMOUNT"), "33.55");
    EXPECT_EQ(t[1].get("AMOUNT"), "-10.34");
    EXPECT_EQ(t[1].get("PRICE"), "10.34");
    EXPECT_EQ(t[2].get("AMOUNT"), "-10.33");
    EXPECT_EQ(t[3].get("AMOUNT"), "-10.33");
    EXPECT_EQ(t[4].get("AMOUNT"), "-2.55");

    // 19.99 for two at 9.995: the unit price in cents beside it.
    const QList<Record> p = iif.block(Bytes(product));
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].get("AMOUNT"), "19.99");
    EXPECT_EQ(p[1].get("AMOUNT"), "-19.99");
    EXPECT_EQ(p[1].get("QNTY"), "-2");
    EXPECT_EQ(p[1].get("PRICE"), "10");
    EXPECT_EQ(p[2].get("AMOUNT"), "0");
}

TEST_F(Export, RegionalNumberAndDateForms)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    seedFixture(kUSA, 1);
    ASSERT_TRUE(runExport(0, 2, 0, 0, 2));
    EXPECT_EQ(iif.find("INVITEM", "NAME", "Dog Shampoo").value(0).get("PRICE"), "12,5");
    EXPECT_EQ(iif.block(Bytes(invJohn)).value(0).get("DATE"), "03.14.2024");
}

// ---------------------------------------------------------------------------
// Addresses.

TEST(ParseAddress, SplitsAtCarriageReturns)
{
    using Lines = std::array<QString, 5>;
    struct Case {
        const char* what;
        QString address;
        Lines lines;
    };
    const Case cases[] = {
        {"three lines", "1 Elm St\r\nUnit 4\r\nSpringfield", {"1 Elm St", "Unit 4", "Springfield", "", ""}},
        {"five lines and a final CR LF", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d", "e"}},
        {"LF alone stays in the line", "a\nb\nc", {"a\nb\nc", "", "", "", ""}},
        {"final CR ignored", "a\r", {"a", "", "", "", ""}},
        {"empty lines stay", "a\r\n\r\nc", {"a", "", "c", "", ""}},
        {"the character after a CR is skipped unseen", "a\rXb", {"a", "b", "", "", ""}},
        {"empty", "", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        Lines lines{"old", "old", "old", "old", "old"};
        quorveldbsql::iif::ParseAddress(c.address, lines);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    Lines lines;
    try {
        quorveldbsql::iif::ParseAddress(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf"), lines);
        ADD_FAILURE() << "a sixth line was accepted";
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), 9);
        EXPECT_EQ(e.source(), "QuorvelDbSql - ParseAddress");
    }
}

TEST(IifForms, EncodingAndNumbers)
{
    using namespace quorveldbsql::iif;
    EXPECT_EQ(EncodeWindows1252(QStringLiteral("A\u00e9\u20ac\u2019\u0178\u2713\u0081")), QByteArray("A\xe9\x80\x92\x9f??"));
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("\xf0\x9f\x90\xb6")), QByteArray("?"));  // one character, one "?"
    EXPECT_EQ(CleanValue(QStringLiteral("a\tb\rc\nd")), QStringLiteral("a b c d"));
    struct Case {
        const char* money;
        const char* text;
    };
    for (const Case& c : {Case{"12.50", "12.5"}, Case{"30.00", "30"}, Case{"-4.75", "-4.75"}, Case{"0", "0"},
                          Case{"-0.0001", "-0.0001"}, Case{"1234567.125", "1234567.125"}})
        EXPECT_EQ(MoneyText(M(c.money), QStringLiteral(".")), QString::fromLatin1(c.text)) << c.money;
    EXPECT_EQ(MoneyText(M("-12.5"), QStringLiteral(",")), QStringLiteral("-12,5"));
    // One encoder over many texts, as the export uses it: a character met
    // before gives the same bytes, and "?" again clears whole each time.
    struct Text {
        const char* utf8;
        QByteArray bytes;
        bool whole;
    };
    for (const auto& [codePage, texts] : std::initializer_list<std::pair<int, std::vector<Text>>>{
             {1252, {{"Dvo\u0159\u00e1k", "Dvo?\xe1k", false},
                     {"\u00e1\u0159", "\xe1?", false},
                     {"\u00e1\t\u20ac", "\xe1\t\x80", true},
                     {"\u0081\u00e1", "?\xe1", false}}},
             {932, {{"\u5c71 \u015b", "\x8e\x52 ?", false},
                    {"\u015b\u5c71", "?\x8e\x52", false},
                    {"\u5c71\t\u7530", "\x8e\x52\t\x93\x63", true}}}}) {
        AnsiEncoder encoder(codePage);
        for (const Text& t : texts) {
            bool whole = true;
            EXPECT_EQ(encoder.encode(QString::fromUtf8(t.utf8), whole), t.bytes) << codePage << " " << t.utf8;
            EXPECT_EQ(whole, t.whole) << codePage << " " << t.utf8;
        }
    }
    EXPECT_EQ(DateText(QDate(2024, 2, 9), QStringLiteral("/")), QStringLiteral("02/09/2024"));
    EXPECT_EQ(DateText(QDate(987, 12, 31), QStringLiteral(".")), QStringLiteral("12.31.0987"));
    EXPECT_EQ(DateText(QDate(), QStringLiteral("/")), QString());
}

// ---------------------------------------------------------------------------
// Stamps, the log and failures.

TEST_F(Export, NewRowsAreStampedAndNotWrittenAgain)
{
    seedFixture(kUSA, 1);
    ASSERT_TRUE(runExport(1, 1, 1, 1, 1));
    EXPECT_EQ(iif.headerNames().size(), 7);
    const QString now = QStringLiteral("2024-03-20 10:00:00");
    EXPECT_EQ(count("SELECT count(*) FROM Customer WHERE cstFinExported = '2024-03-20 10:00:00'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Contact WHERE cntFinExported IS NULL"), 1);  // the vet
    EXPECT_EQ(count("SELECT count(*) FROM Invoice WHERE invFinExported IS NULL"), 1);  // the invoice of no amount
    EXPECT_EQ(logLines(),
              QStringList({now + QString::fromUtf8(" 1 2 customers: \u00d6lund, Zo\u00eb - not written whole in "
                                                   "code page 1252 (\"?\" written)"),
                           now + " 1 2 Exported 2 customers, 3 products, 3 services, 4 vendors, 2 invoices"}));

    zx::Clock::Advance(60);
    EXPECT_FALSE(runExport(1, 1, 1, 1, 1));
    EXPECT_TRUE(written.isEmpty()) << "no section";
    EXPECT_EQ(logLines().size(), 2);

    // A new invoice alone: the areas with nothing new stay out of the log text.
    addInvoice(custZoe, QDate(2024, 3, 19), {}, {{prdBrush, 1, M("9.99")}});
    EXPECT_TRUE(runExport(1, 1, 0, 0, 1));
    EXPECT_EQ(iif.headerNames(), QList<QByteArray>({"!TRNS", "!SPL", "!ENDTRNS"}));
    EXPECT_EQ(logLines().value(2), "2024-03-20 10:01:00 1 2 Exported 1 invoices");

    // All rows: written and stamped again with the new time; the zero invoice never.
    zx::Clock::Advance(60);
    EXPECT_TRUE(runExport(0, 0, 0, 0, 2));
    EXPECT_EQ(iif.find("TRNS", "TRNSTYPE", "INVOICE").size(), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Invoice WHERE invFinExported = '2024-03-20 10:02:00'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Invoice WHERE invFinExported IS NULL"), 1);
}

TEST_F(Export, NothingToExportGivesAnEmptyFile)
{
    seedFixture(kUSA, 1);
    struct Case {
        const char* what;
        QString type;
        int flag;
    };
    for (const Case& c : {Case{"no area chosen", "Q", 0}, Case{"another kind", "M", 2}}) {
        writeOldFile();
        EXPECT_FALSE(runExport(c.flag, c.flag, c.flag, c.flag, c.flag, c.type)) << c.what;
        EXPECT_TRUE(written.isEmpty()) << c.what;
    }
    EXPECT_EQ(count("SELECT count(*) FROM Customer WHERE cstFinExported IS NOT NULL"), 0);
    EXPECT_TRUE(logLines().isEmpty());
}

// A failed export says so, stamps and logs nothing, and leaves the earlier file.
TEST_F(Export, FailuresLeaveTheEarlierFileAndStampNothing)
{
    seedFixture(kUSA, 1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        qint32 number;
        QString description;
    };
    const Case cases[] = {
        {"a sixth address line",
         [&] {
             exec(QStringLiteral("UPDATE Customer SET cstAddress1 = ? WHERE cstId = ?"),
                  {QStringLiteral("a\r\nb\r\nc\r\nd"), custZoe});
             exec(QStringLiteral("UPDATE Customer SET cstAddress2 = 'e', cstCityLid = ? WHERE cstId = ?"),
                  {listValue(17, QStringLiteral("Springfield")), custZoe});
         },
         9, QStringLiteral("Subscript out of range")},
        {"stamps that do not match the rows written",
         [&] {
             exec(QStringLiteral("UPDATE Customer SET cstAddress1 = NULL, cstAddress2 = NULL WHERE cstId = ?"), {custZoe});
             // A second options row joins every invoice twice.
             exec(QStringLiteral("INSERT INTO SystemOptions (sopId, sopDbVersion) VALUES (2, '2.71')"));
         },
         11203,
         QStringLiteral("Updating of exported flag for invoices did not match expected count; export has been stopped.")},
    };
    for (const Case& c : cases) {
        c.arrange();
        writeOldFile();
        const zx::ZXError e = testsupport::Raised([&] { runExport(1, 1, 1, 1, 1); });
        EXPECT_EQ(e.number(), c.number) << c.what;
        EXPECT_EQ(e.description(), c.description) << c.what;
        EXPECT_EQ(e.source(), "QuorvelDbSql - DataExport") << c.what;
        EXPECT_EQ(fileBytes(), QByteArray("earlier export\r\n")) << c.what;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"QuickBooks 20-Mar-2024.iif", "Quorvel.db"}))
            << c.what << ": no file left behind";
        EXPECT_EQ(count("SELECT count(*) FROM Customer WHERE cstFinExported IS NOT NULL"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM Invoice WHERE invFinExported IS NOT NULL"), 0) << c.what;
        EXPECT_TRUE(logLines().isEmpty()) << c.what;
    }

    filePath = QDir(folder).filePath(QStringLiteral("missing/QuickBooks.iif"));
    EXPECT_EQ(testsupport::Raised([&] { runExport(1, 1, 1, 1, 1); }).number(), 75);
}

// An invoice whose total no line can carry is left out: not written, its stamp
// as it was, its Invoice No. (not its hidden key) in the log; the other invoices
// are written and stamped.
TEST_F(Export, AnInvoiceThatCannotBalanceIsLeftOutAndLogged)
{
    seedFixture(kUSA, 1);
    exec(QStringLiteral("UPDATE Invoice SET invTotal = 25, invNbr = 4711 WHERE invId = ?"), {invEmpty});
    const QString skippedLine =
        QStringLiteral(" 1 2 Invoice 4711 cannot be exported: its lines do not add up to its total.");
    EXPECT_TRUE(runExport(0, 0, 0, 0, 1));
    EXPECT_EQ(iif.find("TRNS", "TRNSTYPE", "INVOICE").size(), 2);
    EXPECT_TRUE(iif.block(Bytes(invEmpty)).isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM Invoice WHERE invFinExported = '2024-03-20 10:00:00'"), 2);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT invFinExported FROM Invoice WHERE invId = ?"), {invEmpty}).isNull());
    EXPECT_EQ(logLines(), QStringList({"2024-03-20 10:00:00" + skippedLine,
                                       "2024-03-20 10:00:00 1 2 Exported 2 invoices"}));

    // Offered again with the new ones, and left out again: with nothing else to
    // write the file is empty and the result false.
    zx::Clock::Advance(60);
    EXPECT_FALSE(runExport(0, 0, 0, 0, 1));
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(logLines().value(2), "2024-03-20 10:01:00" + skippedLine);
    EXPECT_EQ(logLines().size(), 3);

    // All rows: an earlier stamp of the invoice left out stays as it was.
    exec(QStringLiteral("UPDATE Invoice SET invFinExported = '2024-01-05 09:00:00' WHERE invId = ?"), {invEmpty});
    zx::Clock::Advance(60);
    EXPECT_TRUE(runExport(0, 0, 0, 0, 2));
    EXPECT_EQ(count("SELECT count(*) FROM Invoice WHERE invFinExported = '2024-03-20 10:02:00'"), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT invFinExported FROM Invoice WHERE invId = ?"), {invEmpty}).toString(),
              "2024-01-05 09:00:00");
}

// An invoice whose customer is gone is neither written nor stamped, and does not
// stop the others.
TEST_F(Export, InvoiceOfAMissingCustomerIsLeftOut)
{
    seedFixture(kUSA, 1);
    exec(QStringLiteral("DELETE FROM Customer WHERE cstId = ?"), {custZoe});
    EXPECT_TRUE(runExport(0, 0, 0, 0, 1));
    EXPECT_EQ(iif.find("TRNS", "TRNSTYPE", "INVOICE").size(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT invFinExported FROM Invoice WHERE invId = ?"), {invZoe}).isNull());
}


// ---------------------------------------------------------------------------
// The desk's code page.

// The file as a reader of that code page reads it: iconv, outside the program.
QString ReadWithIconv(const QString& file, const char* codePage)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QLatin1String(codePage), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), file});
    if (!iconv.waitForFinished(30000) || iconv.exitCode() != 0) {
        ADD_FAILURE() << "iconv: " << iconv.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

// The file is in the ANSI code page of the desk's language; a name that page
// cannot hold is written with "?", never silently: logged per record and
// reported by kind and name.
TEST_F(Export, NamesInTheCodePageOfTheDesksLanguage)
{
    setEdition(kUSA, 1);
    struct Case {
        const char* locale;
        const char* name;  // UTF-8
        QByteArray bytes;  // as written
        const char* codePage;
        bool whole;
    };
    const Case cases[] = {
        {"pl_PL", "Wi\u015bniewska", "Wi\x9cniewska", "CP1250", true},
        {"pl_PL", "\u0141\u00f3d\u017a Gr\u00fcn", "\xa3\xf3\x64\x9f Gr\xfcn", "CP1250", true},
        {"pl_PL", "\u5c71\u7530 Anna", "?? Anna", "CP1250", false},
        {"ja_JP", "\u5c71\u7530\u592a\u90ce", "\x8e\x52\x93\x63\x91\xbe\x98\x59", "CP932", true},
        {"ja_JP", "\uff8a\uff9f\uff81 Pet", "\xca\xdf\xc1 Pet", "CP932", true},
        {"ja_JP", "Wi\u015bniewska", "Wi?niewska", "CP932", false},
        {"de_CH", "M\u00fcller-Gr\u00fcninger", "M\xfcller-Gr\xfcninger", "CP1252", true},
        {"de_CH", "Dvo\u0159\u00e1k", "Dvo?\xe1k", "CP1252", false},
        {"en_GB", "Caf\u00e9 \u20ac", "Caf\xe9 \x80", "CP1252", true},
        {"en_GB", "\u0141ukasz \U0001F436", "?ukasz ?", "CP1252", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(std::string(c.locale) + " " + c.name);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // The customer, a product and the tax all of that name, and an invoice of them.
        exec(QStringLiteral("UPDATE SystemOptions SET sopTax1Name = ?"), {name});
        const qint64 cust = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES (?)"), {name});
        const qint64 prd = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdRetail, prdCost, prdUseTax1) "
                                               "VALUES (?, 10, 5, -1)"),
                                {name});
        const qint64 inv = addInvoice(cust, QDate(2024, 3, 19), {}, {{prd, 1, M("10")}});
        // Named by its Invoice No., as the screens name it, never by its key.
        exec(QStringLiteral("UPDATE Invoice SET invNbr = ? WHERE invId = ?"), {inv + 3000, inv});
        const qsizetype logged = logLines().size();

        AppDbSql::ExportReport report;
        ASSERT_TRUE(app.DataExport(1, QStringLiteral("Q"), filePath, 1, 1, 0, 0, 1, taxRule, edition.country, &report));
        written = fileBytes();
        iif = ReadBack(written);

        const QList<Record> block = iif.block(Bytes(inv));
        ASSERT_EQ(block.size(), 4);  // TRNS, the product, the tax line, ENDTRNS
        EXPECT_EQ(iif.find("CUST", "REFNUM", Bytes(cust)).value(0).get("NAME"), c.bytes);
        EXPECT_EQ(iif.find("INVITEM", "REFNUM", Bytes(prd)).value(0).get("NAME"), c.bytes);
        EXPECT_EQ(block[0].get("NAME"), c.bytes);
        EXPECT_EQ(block[2].get("MEMO"), c.bytes);  // the tax's name
        EXPECT_EQ(report.codePage, QByteArray(c.codePage).mid(2).toInt());

        // Read back by a reader of that code page: the name as typed when it was
        // written whole, the same "?" when not.
        const QString read = ReadWithIconv(filePath, c.codePage);
        EXPECT_GE(written.count(c.bytes), 6);
        EXPECT_EQ(read.count(c.whole ? name : QString::fromLatin1(c.bytes)), written.count(c.bytes))
            << read.toStdString();

        using Entry = std::pair<QString, QString>;
        const QList<Entry> expected =
            c.whole ? QList<Entry>{}
                    : QList<Entry>{{"customers", name}, {"products", name}, {"invoices", QString::number(inv + 3000)}};
        EXPECT_EQ(report.notWhole, expected);
        QStringList lines = logLines().mid(logged);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.takeLast().endsWith(QStringLiteral("Exported 1 customers, 1 products, 1 invoices")));
        QStringList expectedLines;
        for (const Entry& e : expected)
            expectedLines << QStringLiteral("2024-03-20 10:00:00 1 2 %1: %2 - not written whole in code page %3 (\"?\" written)")
                                 .arg(e.first, e.second)
                                 .arg(report.codePage);
        EXPECT_EQ(lines, expectedLines);
    }
}

// The code page of each language: that of a Windows system set to it.
TEST(IifForms, AnsiCodePageOfTheLanguage)
{
    using quorveldbsql::iif::AnsiCodePage;
    const std::pair<const char*, int> cases[] = {
        {"C", 1252},     {"en_US", 1252}, {"en_GB", 1252}, {"fr_CA", 1252}, {"de_CH", 1252}, {"sv_SE", 1252},
        {"pl_PL", 1250}, {"cs_CZ", 1250}, {"hu_HU", 1250}, {"ru_RU", 1251}, {"uk_UA", 1251}, {"sr_RS", 1251},
        {"sr_Latn_RS", 1250}, {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255}, {"ar_EG", 1256},
        {"lt_LT", 1257}, {"vi_VN", 1258}, {"th_TH", 874}, {"ja_JP", 932}, {"zh_CN", 936}, {"ko_KR", 949},
        {"zh_TW", 950},  {"zh_HK", 950},
    };
    for (const auto& [locale, codePage] : cases) {
        EXPECT_EQ(AnsiCodePage(QLocale(QLatin1String(locale))), codePage) << locale;
        // and the converter knows it
        EXPECT_NO_THROW(quorveldbsql::iif::AnsiEncoder{codePage}) << locale;

        // A line of plain ASCII, breaks inside its fields, goes out as the
        // converter writes it, in each code page.
        QString printable;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            printable += QChar(c);
        const QStringList fields{printable, QStringLiteral("a\tb\r\nc"), QString(), QStringLiteral("~\\")};
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        quorveldbsql::iif::IifWriter writer(buffer, codePage);
        EXPECT_TRUE(writer.WriteLine(fields)) << locale;
        quorveldbsql::iif::AnsiEncoder encoder(codePage);
        bool whole = true;
        const QByteArray expected =
            encoder.encode(printable + QStringLiteral("\ta b  c\t\t~\\"), whole) + QByteArrayLiteral("\r\n");
        EXPECT_EQ(buffer.data(), expected) << locale;
        EXPECT_TRUE(whole) << locale;
    }
}

}  // namespace
