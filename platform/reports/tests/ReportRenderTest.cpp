// Both shipped reports rendered to PDF on A4 and Letter and read back as text.
#include "ReportsTestSupport.h"

#include "Regional.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace reports;
using namespace reportstest;

namespace {

class Render : public SeededDb {};

SelectionFormula OneAppointment(qint64 aptId)
{
    SelectionFormula f;
    f.appendText(QStringLiteral("{qGroomersWorksheet.aptId} = "));
    f.appendValue(FormulaValue{QString::number(aptId), false});
    return f;
}

// The application's font set to family at the usual size; false, with a
// failure noted, when the family is not installed.
bool UseFamily(const QString& family, const QFont& usual)
{
    if (!QFontDatabase::hasFamily(family)) {
        ADD_FAILURE() << family.toStdString() << " is not installed";
        return false;
    }
    QFont font(family);
    font.setPointSizeF(usual.pointSizeF());
    QApplication::setFont(font);
    return true;
}

}  // namespace

TEST_F(Render, ProductListOnBothPapers)
{
    const ReportDocument doc(Shipped(QStringLiteral("ProductList")),
                             FetchReportData(Shipped(QStringLiteral("ProductList")), dbPath, SelectionFormula()));
    for (const auto& [code, paper] : {std::pair{9, QStringLiteral("A4")}, std::pair{1, QStringLiteral("letter")}}) {
        const QString pdf = RenderPdf(doc, code, QStringLiteral("products-%1.pdf").arg(code));
        EXPECT_EQ(lastPages, 1);
        EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("(") + paper + QStringLiteral(")"))) << PdfInfo(pdf).toStdString();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Product List"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Flea Shampoo +FS-100 +Pet Supplies Ltd +\\$12\\.50 +\\$6\\.25 +14"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Dog Brush +\\$8\\.95"))));
        EXPECT_FALSE(text.contains(QStringLiteral("Old Collar")));  // obsolete: left out by the saved selection
        // Markup in a value prints as the characters typed.
        EXPECT_TRUE(text.contains(QStringLiteral("<b>Bow</b> & \"Co\""))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Products: 3")));
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    }
}

TEST_F(Render, LongListsBreakIntoNumberedPages)
{
    Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                        "INSERT INTO Product (prdDescr, prdRetail) SELECT 'Item ' || printf('%03d', i) "
                        "|| ' ' || substr(replace(hex(zeroblob(150)), '0', 'x'), 1, 300 * (i = 77)), i FROM n"));
    const ReportDefinition def = Shipped(QStringLiteral("ProductList"));
    const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
    const QString text = PdfText(RenderPdf(doc, 9, QStringLiteral("long.pdf")));
    ASSERT_GE(lastPages, 3);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(lastPages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(lastPages)));
    // The column headings repeat on every page; every row is there.
    EXPECT_EQ(text.count(QStringLiteral("Retail")), lastPages);
    QSet<QString> items;
    for (auto it = QRegularExpression(QStringLiteral("Item \\d\\d\\d")).globalMatch(text); it.hasNext();)
        items.insert(it.next().captured());
    EXPECT_EQ(items.size(), 150);
}

// E-mail addresses and phone numbers stay whole on their line: a value that fits
// its column prints as typed, a longer one is cut with an ellipsis, never split
// over two lines.
TEST_F(Render, AddressesAndPhonesAreCutNotSplit)
{
    const QString longMail = QStringLiteral("bartholomew.fitzgerald-montgomery.the.third@longdomain-example.test");
    Exec(QStringLiteral("UPDATE Customer SET cstEmail = 'alice@example.test', cstHphone = '(555) 010-2030' WHERE cstId = 1"));
    Exec(QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstHphone, cstEmail) "
                        "VALUES (2, 'Bart', 'Zed', '(555) 010-9999 ext. 12345678', ?)"),
         {longMail});
    const ReportDefinition def = Shipped(QStringLiteral("CustomerList"));
    const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
    for (int code : {9, 1}) {
        const QString text = PdfText(RenderPdf(doc, code, QStringLiteral("mail-%1.pdf").arg(code)));
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto lineWith = [&](const QString& s) {
            for (const QString& l : lines)
                if (l.contains(s))
                    return l;
            return QString();
        };
        // Whole, and on the customer's line.
        EXPECT_TRUE(lineWith(QStringLiteral("alice@example.test")).contains(QStringLiteral("(555) 010-2030"))) << text.toStdString();
        EXPECT_TRUE(lineWith(QStringLiteral("alice@example.test")).contains(QStringLiteral("Archer, Alice")))
            << text.toStdString();
        // Cut at the column's edge: its start and an ellipsis on the customer's
        // line, its end nowhere.
        const QString bart = lineWith(QStringLiteral("Zed, Bart"));
        EXPECT_TRUE(bart.contains(QStringLiteral("bartholomew."))) << text.toStdString();
        EXPECT_TRUE(bart.contains(QChar(0x2026))) << bart.toStdString();
        EXPECT_TRUE(bart.contains(QStringLiteral("(555) 010-99"))) << bart.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("longdomain-example.test"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("12345678"))) << text.toStdString();
    }
}

// A business contact's kind, phone and e-mail address of everyday length print
// whole on the contact's line.
TEST_F(Render, ContactsPrintTheirKindPhoneAndMailWhole)
{
    Exec(QStringLiteral("INSERT INTO Contact (cntTypeSid, cntCompany, cntFName, cntLName, cntPhone, cntEmail) "
                        "VALUES (2, 'Animal Clinic 121', 'Cara', 'Lee', '(555) 905-9514', 'contact121@example.test')"));
    const ReportDefinition def = Shipped(QStringLiteral("ContactList"));
    const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
    const QString text = PdfText(RenderPdf(doc, 1, QStringLiteral("contacts.pdf")));
    QString line;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("Cara Lee")))
            line = l;
    EXPECT_TRUE(line.contains(QStringLiteral("Veterinarian"))) << text.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("(555) 905-9514"))) << text.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("contact121@example.test"))) << text.toStdString();
}

TEST_F(Render, WorksheetOfOneAppointment)
{
    const ReportDefinition def = Shipped(QStringLiteral("GroomersWorksheet"));
    const ReportData data = FetchReportData(def, dbPath, OneAppointment(1));
    ASSERT_EQ(data.records.size(), 1);
    ASSERT_EQ(def.details.value(0).name, QStringLiteral("services"));
    ASSERT_EQ(data.records[0].lines.value(0).size(), 2);
    const ReportDocument doc(def, data);
    for (int code : {9, 1}) {
        const QString text = PdfText(RenderPdf(doc, code, QStringLiteral("sheet-%1.pdf").arg(code)));
        EXPECT_EQ(lastPages, 1);
        for (const char* expected : {"Biscuit", "Teddy Bear Cut", "Short legs", "Dog / Poodle", "Grace Groomer",
                                     "Alice Archer", "1 High Street", "555-0101", "Bring own towel", "Nervous of dryers"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Bath and Dry +01:00"))));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Nail Clip +00:15"))));
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    }
}

// A pet's type and breed print joined by " / " only where both are known; the
// appointment lists put the type in brackets only where there is one.
TEST_F(Render, EmptyValuesLeaveOutTheirSeparators)
{
    struct Case {
        const char* typeLid;
        const char* breedLid;
        const char* typeBreed;  // on the worksheet's line, after its label
        const char* pet;        // in the appointment lists
    };
    for (const Case& c : {Case{"9001", "9002", "Dog / Poodle", "Biscuit (Dog)"}, Case{"9001", "NULL", "Dog", "Biscuit (Dog)"},
                          Case{"NULL", "9002", "Poodle", "Biscuit"}, Case{"NULL", "NULL", "", "Biscuit"}}) {
        SCOPED_TRACE(std::string(c.typeLid) + " " + c.breedLid);
        Exec(QStringLiteral("UPDATE Pet SET petTypeLid = %1, petBreedLid = %2 WHERE petId = 1")
                 .arg(QLatin1String(c.typeLid), QLatin1String(c.breedLid)));
        const ReportDefinition sheet = Shipped(QStringLiteral("GroomersWorksheet"));
        const QString text = PdfText(RenderPdf(ReportDocument(sheet, FetchReportData(sheet, dbPath, OneAppointment(1))), 9,
                                               QStringLiteral("sheet.pdf")));
        QString line;
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("Type / Breed")))
                line = l;
        EXPECT_EQ(line.section(QStringLiteral("Type / Breed"), 1).trimmed(), QString::fromUtf8(c.typeBreed))
            << text.toStdString();
        for (const char* stem : {"ApptList", "ApptListByGroomer"}) {
            const ReportDefinition list = Shipped(QString::fromLatin1(stem));
            const QString listed = PdfText(RenderPdf(ReportDocument(list, FetchReportData(list, dbPath, SelectionFormula())),
                                                     9, QStringLiteral("list.pdf")));
            EXPECT_TRUE(listed.contains(QRegularExpression(QStringLiteral("Biscuit\\S*")))) << stem;
            for (auto it = QRegularExpression(QStringLiteral("Biscuit( \\(\\S*\\))?")).globalMatch(listed); it.hasNext();)
                EXPECT_EQ(it.next().captured(), QString::fromUtf8(c.pet)) << stem << "\n" << listed.toStdString();
        }
    }
}

// Records hold their values in the declared columns' order and are looked up
// by a column's exact name; a report without detail queries holds no lines.
TEST_F(Render, RecordsFindTheirValuesByColumnName)
{
    const ReportDefinition def = Shipped(QStringLiteral("ProductList"));
    const ReportData data = FetchReportData(def, dbPath, SelectionFormula());
    ASSERT_EQ(data.records.size(), 3);
    ASSERT_EQ(data.columns.size(), def.columns.size());
    for (const ReportRecord& r : data.records) {
        ASSERT_EQ(r.values.size(), def.columns.size());
        EXPECT_EQ(r.lines.capacity(), 0);
        for (qsizetype k = 0; k < def.columns.size(); ++k) {
            EXPECT_EQ(data.columns[k], def.columns[k].name);
            EXPECT_EQ(data.value(r, def.columns[k].name), r.values[k]) << def.columns[k].name.toStdString();
        }
        EXPECT_FALSE(data.value(r, QStringLiteral("prdNoSuchColumn")).isValid());
        EXPECT_FALSE(data.value(r, QStringLiteral("PRDDESCR")).isValid());
    }
    const auto flea = std::find_if(data.records.cbegin(), data.records.cend(), [&](const ReportRecord& r) {
        return data.value(r, QStringLiteral("prdId")).toLongLong() == 1;
    });
    ASSERT_NE(flea, data.records.cend());
    EXPECT_EQ(data.value(*flea, QStringLiteral("prdDescr")).toString(), QStringLiteral("Flea Shampoo"));
    EXPECT_EQ(data.value(*flea, QStringLiteral("VendorName")).toString(), QStringLiteral("Pet Supplies Ltd"));
    EXPECT_TRUE(data.value(*flea, QStringLiteral("prdReorderLevel")).isNull());

    // Two columns of one name: the later one's value, as a lookup by name always gave.
    ReportData twice{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}, {ReportRecord{{1, 2, 3}, {}}}};
    EXPECT_EQ(twice.value(twice.records[0], QStringLiteral("a")), QVariant(3));
    EXPECT_EQ(twice.value(twice.records[0], QStringLiteral("b")), QVariant(2));
}

// A group's header and footer go round the records of one value; an outer
// group's change starts the inner group afresh, even on the same inner value.
TEST_F(Render, GroupsBreakWhereTheirValuesChange)
{
    Exec(QStringLiteral("INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdOnHand) VALUES "
                        "(100, 'p100', 'A', 1), (101, 'p101', 'A', 1), (102, 'p102', 'A', 2), "
                        "(103, 'p103', 'B', 2), (104, 'p104', 'B', 2), (105, 'p105', NULL, 2)"));
    ReportDefinition def = Shipped(QStringLiteral("ProductList"));
    def.bands.reportHeader.clear();
    def.bands.reportFooter.clear();
    def.bands.detail = QStringLiteral("<p>{{prdDescr}}</p>");
    def.groups = {{QStringLiteral("prdSerialNbr"), QStringLiteral("<h1>{{prdSerialNbr}}:{{@count}}</h1>"),
                   QStringLiteral("<h4>/{{prdSerialNbr}}:{{@count}}</h4>")},
                  {QStringLiteral("prdOnHand"), QStringLiteral("<h2>{{prdOnHand}}:{{@count}}</h2>"),
                   QStringLiteral("<h3>/{{prdOnHand}}:{{@count}}</h3>")}};
    const ReportDocument doc(def, FetchReportData(def, dbPath, FormulaFromText(QStringLiteral("{prdId} >= 100"))));
    QStringList bands;
    static const QRegularExpression band(QStringLiteral("<(h\\d|p)>([^<]*)</"));
    for (auto it = band.globalMatch(doc.bodyHtml()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bands << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    EXPECT_EQ(bands.join(QLatin1Char(',')),
              QStringLiteral("h1 :1,h2 2:1,p p105,h3 /2:1,h4 /:1,"
                             "h1 A:3,h2 1:2,p p100,p p101,h3 /1:2,h2 2:1,p p102,h3 /2:1,h4 /A:3,"
                             "h1 B:2,h2 2:2,p p103,p p104,h3 /2:2,h4 /B:2"))
        << doc.bodyHtml().toStdString();
}

TEST_F(Render, WorksheetsPrintOneAppointmentPerPage)
{
    const ReportDefinition def = Shipped(QStringLiteral("GroomersWorksheet"));
    const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
    ASSERT_EQ(doc.data().records.size(), 2);
    const QString text = PdfText(RenderPdf(doc, 9, QStringLiteral("sheets.pdf")));
    EXPECT_EQ(lastPages, 2);
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Bath and Dry")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("No services are booked")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 2 of 2")));
}

TEST_F(Render, LabelsFillTheSheetInRowsAndColumns)
{
    ReportDefinition def = Shipped(QStringLiteral("ProductList"));
    def.mode = ReportMode::Labels;
    def.labels = LabelSheet{2, 1, 2.0};
    def.bands.reportHeader.clear();
    def.bands.reportFooter.clear();
    def.bands.detail = QStringLiteral("<p>{{prdDescr}}<br/>{{prdRetail}}</p>");
    const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
    const QString text = PdfText(RenderPdf(doc, 1, QStringLiteral("labels.pdf")));
    EXPECT_EQ(lastPages, 2);  // three labels, two to a sheet
    EXPECT_TRUE(text.contains(QStringLiteral("Flea Shampoo")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of 2")));
}

TEST_F(Render, ADatabaseThatIsMissingIsNamed)
{
    const ReportDefinition def = Shipped(QStringLiteral("ProductList"));
    const zx::ZXError e = testsupport::Raised(
        [&] { FetchReportData(def, QDir(dir).filePath(QStringLiteral("none.db")), SelectionFormula()); });
    EXPECT_EQ(e.number(), 13241);
    EXPECT_TRUE(e.description().contains(QStringLiteral("none.db")));
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("none.db"))));  // not created by the attempt
}

// An invoice's number prints as the invoice itself prints it, without the
// grouping of an amount, in every report and locale; an invoice without a
// number of its own goes by its id.
TEST_F(Render, InvoiceNumbersPrintAsTheInvoicePrintsThem)
{
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal) "
                        "VALUES (1, 1001, 1, '2026-03-05 00:00:00', 25, 25)"));
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal) "
                        "VALUES (23456, NULL, 1, '2026-03-06 00:00:00', 8.95, 8.95)"));
    Exec(QStringLiteral("INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) "
                        "VALUES (1, 1, 2, 12.5, 25), (23456, 2, 1, 8.95, 8.95)"));
    const QLocale previous;
    for (const char* locale : {"de_DE", "en_US", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const char* stem : {"Invoice", "InvoiceList", "ProductSales"}) {
            SCOPED_TRACE(std::string(locale) + " " + stem);
            const ReportDefinition def = Shipped(QString::fromLatin1(stem));
            const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
            const QString text = PdfText(RenderPdf(doc, 9, QStringLiteral("%1-%2.pdf").arg(stem, locale)));
            for (const char* number : {"1001", "23456"})
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(number))))
                    << number << "\n" << text.toStdString();
            for (const char* grouped : {"1.001", "1,001", "23.456", "23,456"})
                EXPECT_FALSE(text.contains(QString::fromLatin1(grouped))) << grouped << "\n" << text.toStdString();
        }
    }
    QLocale::setDefault(previous);
}

// Amounts up to 9,999,999.99 with their currency sign (either sign), dates in
// the locale's short form, counts and 13-digit codes print whole, each on one
// line, in every shipped report that holds them, in each locale and on both
// papers; a larger amount goes on over lines between its digit groups, never
// cut short.
TEST_F(Render, FiguresDatesAndCodesPrintWholeOnOneLine)
{
    Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = -1, sopUseTax2 = -1, sopTax2Name = 'Levy'"));
    Exec(QStringLiteral("UPDATE Product SET prdSerialNbr = '4006381333931', prdRetail = 9999999.99, prdCost = -9999999.99, "
                        "prdOnHand = 999999, prdReorderLevel = 999999, prdUseInventory = -1 WHERE prdId = 1"));
    Exec(QStringLiteral("UPDATE Service SET srvRate = -9999999.99 WHERE srvId = 1"));
    Exec(QStringLiteral("UPDATE Pet SET petDOB = '2019-12-28 00:00:00' WHERE petId = 1"));
    Exec(QStringLiteral("UPDATE Appointment SET aptDate = '2026-12-28 00:00:00', aptTotalCost = -9999999.99, aptInvoiceId = 1, "
                        "aptStatusSid = 1, aptReminder = -1 WHERE aptId = 1"));
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) VALUES "
                        "(1, 1001, 1, '2026-12-28 00:00:00', 9999999.99, -9999999.99, 9999999.99, -9999999.99), "
                        "(2, 1002, 1, '2026-12-29 00:00:00', 1, 0, 0, 12345678901.23)"));
    Exec(QStringLiteral("INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) "
                        "VALUES (1, 1, 999999, 9999999.99, -9999999.99)"));
    Exec(QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText4) VALUES (9003, 16, 'Rabies', 'True')"));
    Exec(QStringLiteral("INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateExpires) VALUES (1, 9003, '2026-12-28 00:00:00')"));
    Exec(QStringLiteral("INSERT INTO LetterPrint (lprUserId, lprCustId, lprPetId, lprText) VALUES (1, 1, 1, '')"));

    const auto letters = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]"))); };
    const QLocale previous;
    for (const char* locale : {"C", "de_DE", "en_GB", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QLocale loc = zxcommon::regional::UserLocale();
        const auto money = [&](double v) { return loc.toCurrencyString(v, loc.currencySymbol(), 2); };
        const QString up = money(9999999.99), down = money(-9999999.99);
        const QString count = loc.toString(999999.0, 'f', 0), code = QStringLiteral("4006381333931");
        const QString date = loc.toString(QDate(2026, 12, 28), QLocale::ShortFormat);
        const QString born = loc.toString(QDate(2019, 12, 28), QLocale::ShortFormat);
        const QList<std::pair<const char*, QStringList>> cases = {
            {"InvoiceList", {date, up, down}},
            {"ProductSales", {date, count, up, down}},
            {"ProductList", {code, up, down, count}},
            {"ProductReorder", {code, count}},
            {"ServiceList", {down}},
            {"ApptHistory", {date, down}},
            {"PetList", {born}},
            {"VaccinationsDue", {date}},
            {"AlertAppointmentList", {date}},
            {"AlertVaccinationList", {date}},
            {"Invoice", {date, up, down, count}},
            {"GroomersWorksheet", {born}},
        };
        for (const auto& [stem, values] : cases) {
            const ReportDefinition def = Shipped(QString::fromLatin1(stem));
            const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
            for (int paper : {9, 1}) {
                SCOPED_TRACE(std::string(locale) + " " + stem + " paper " + std::to_string(paper));
                const QString text = PdfText(RenderPdf(doc, paper, QStringLiteral("%1-%2-%3.pdf").arg(stem, locale).arg(paper)));
                QStringList lines = text.split(QLatin1Char('\n'));
                for (QString& line : lines)
                    line = letters(line);
                for (const QString& value : values)
                    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(letters(value)); }))
                        << value.toStdString() << "\n" << text.toStdString();
                EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
                if (QLatin1String(stem) == QLatin1String("InvoiceList")) {
                    EXPECT_TRUE(lines.join(QString()).contains(letters(money(12345678901.23)))) << text.toStdString();
                    // Broken between groups: its decimals stay with the last.
                    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) {
                        return l.contains(letters(loc.toString(901.23, 'f', 2)));
                    })) << text.toStdString();
                }
            }
        }
    }
    QLocale::setDefault(previous);
}

// The invoice reports name the taxes as the business has named them, and an
// invoice whose prices include the taxes says so by each tax.
TEST_F(Render, InvoicesNameTheConfiguredTaxesAndSayWhenPricesIncludeThem)
{
    Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = -1, sopTax1Name = 'VAT', sopUseTax2 = -1, sopTax2Name = ?"),
         {QStringLiteral("Pet Welfare <Levy> & Co")});
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) "
                        "VALUES (1, 1001, 1, '2026-03-05 00:00:00', 56.63, 12.56, 1.33, 56.63)"));
    const auto printed = [&](const char* stem) {
        const ReportDefinition def = Shipped(QString::fromLatin1(stem));
        const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
        // In the order drawn, white space left out: a heading may take two lines.
        return reportstest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), RenderPdf(doc, 9, QString::fromLatin1(stem) + ".pdf"),
                                                 QStringLiteral("-")})
            .remove(QRegularExpression(QStringLiteral("\\s")));
    };
    // An invoice says its taxes are included as its figures were made: a total
    // that is its sub-total holds them, one with them on top does not, whatever
    // the rule now, half cents of an earlier build compared as stored; figures
    // that cannot tell (no taxes, and no line that carries one) follow the rule
    // now.
    const struct {
        int rule;
        const char* subTotal;
        const char* tax1;
        const char* tax2;
        const char* total;
        bool included;
    } cases[] = {
        {2, "56.63", "12.56", "1.33", "56.63", true},   {1, "56.63", "12.56", "1.33", "70.52", false},
        {1, "56.63", "12.56", "1.33", "56.63", true},   {2, "56.63", "12.56", "1.33", "70.52", false},
        {1, "56.635", "12.56", "1.33", "56.635", true},  {2, "56.63", "12.56", "1.335", "70.525", false},
        {1, "56.63", "0", "0", "56.63", false},          {2, "56.63", "0", "0", "56.63", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", " << c.subTotal << " " << c.tax1 << " " << c.tax2
                                        << " " << c.total);
        const bool included = c.included;
        Exec(QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = ?"), {c.rule});
        Exec(QStringLiteral("UPDATE Invoice SET invSubTotal = ?, invTax = ?, invTax2 = ?, invTotal = ?"),
             {QString::fromLatin1(c.subTotal).toDouble(), QString::fromLatin1(c.tax1).toDouble(),
              QString::fromLatin1(c.tax2).toDouble(), QString::fromLatin1(c.total).toDouble()});
        const QString tax1 = QStringLiteral("$%1").arg(QString::fromLatin1(c.tax1).toDouble(), 0, 'f', 2);
        const QString list = printed("InvoiceList");
        EXPECT_TRUE(list.contains(QStringLiteral("SubtotalVATPetWelfare<Levy>&CoTotal"))) << list.toStdString();
        EXPECT_FALSE(list.contains(QStringLiteral("Tax2"))) << list.toStdString();
        const QString invoice = printed("Invoice");
        EXPECT_EQ(invoice.contains(QStringLiteral("VATincluded") + tax1 + QStringLiteral("PetWelfare<Levy>&Coincluded")),
                  included) << invoice.toStdString();
        EXPECT_EQ(invoice.contains(QStringLiteral("VAT") + tax1 + QStringLiteral("PetWelfare<Levy>&Co$")), !included)
            << invoice.toStdString();
    }
    // Names not yet given: the headings say what they are.
    Exec(QStringLiteral("UPDATE SystemOptions SET sopTax1Name = NULL, sopTax2Name = ''"));
    EXPECT_TRUE(printed("InvoiceList").contains(QStringLiteral("SubtotalTaxTax2Total")));
}

// Long tax names of one word each print whole in the Invoice List's headings,
// in DejaVu Sans and Lato, on both papers, beside the largest amounts.
TEST_F(Render, TheInvoiceListPrintsLongTaxNamesWhole)
{
    Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = -1, sopTax1Name = 'Mehrwertsteuer', sopUseTax2 = -1, "
                        "sopTax2Name = 'Tierschutzabgabe'"));
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) "
                        "VALUES (1, 1001, 1, '2026-03-05 00:00:00', 9999999.99, -9999999.99, 9999999.99, -9999999.99)"));
    const QFont usual = QApplication::font();
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Lato")}) {
        if (!UseFamily(family, usual))
            continue;
        for (int paper : {9, 1}) {
            SCOPED_TRACE(family.toStdString() + " paper " + std::to_string(paper));
            const ReportDefinition def = Shipped(QStringLiteral("InvoiceList"));
            const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
            const QString text = PdfText(RenderPdf(doc, paper, QStringLiteral("InvoiceList-%1.pdf").arg(paper)));
            for (const char* name : {"Mehrwertsteuer", "Tierschutzabgabe"})
                EXPECT_TRUE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
        }
    }
    QApplication::setFont(usual);
}

// Every amount an invoice of lines within the limit reaches (a line of
// 9,999,999.99 with both taxes: 11,019,999.99), either sign, prints whole on
// one line in the Invoice List and Appointment History, on both papers, in
// DejaVu Sans and Lato, in francs, kronor, zloty, yen and C: the amounts'
// columns take the room they need from the text columns, whose names still
// break only between words.
TEST_F(Render, TheLargestInvoiceAmountsPrintWholeBesideRoomyTextColumns)
{
    Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = -1, sopTax1Name = 'Goods and Services Tax', "
                        "sopUseTax2 = -1, sopTax2Name = 'Provincial Sales Tax'"));
    Exec(QStringLiteral("UPDATE Customer SET cstLName = 'Archer-Featherstonehaugh', cstFName = 'Alice Wilhelmina' "
                        "WHERE cstId = 1"));
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) VALUES "
                        "(1, 1001, 1, '2026-03-05 00:00:00', 9999999.99, 999999.99, 20000.01, 11019999.99), "
                        "(2, 1002, 1, '2026-03-06 00:00:00', -9999999.99, -999999.99, -20000.01, -11019999.99)"));
    Exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = 11033604.92 WHERE aptId = 1"));
    Exec(QStringLiteral("UPDATE Appointment SET aptTotalCost = -11033604.92 WHERE aptId = 2"));

    // The yen sign is read back from the page in its narrow form.
    const auto letters = [](QString s) {
        return s.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]"))).replace(QChar(0xFFE5), QChar(0xA5));
    };
    const QFont usual = QApplication::font();
    const QLocale previous;
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Lato")}) {
        if (!UseFamily(family, usual))
            continue;
        for (const char* locale : {"de_CH", "sv_SE", "pl_PL", "ja_JP", "C"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            const QLocale loc = zxcommon::regional::UserLocale();
            const auto money = [&](double v) { return loc.toCurrencyString(v, loc.currencySymbol(), 2); };
            const QList<std::pair<const char*, QList<double>>> cases = {
                {"InvoiceList", {9999999.99, -9999999.99, 999999.99, -999999.99, 20000.01, -20000.01, 11019999.99, -11019999.99}},
                {"ApptHistory", {11033604.92, -11033604.92}},
            };
            for (const auto& [stem, amounts] : cases) {
                const ReportDefinition def = Shipped(QString::fromLatin1(stem));
                const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
                for (int paper : {9, 1}) {
                    SCOPED_TRACE(family.toStdString() + " " + locale + " " + stem + " paper " + std::to_string(paper));
                    const QString text = PdfText(RenderPdf(
                        doc, paper, QStringLiteral("%1-%2-%3-%4.pdf").arg(stem, locale, family.left(4)).arg(paper)));
                    QStringList lines = text.split(QLatin1Char('\n'));
                    for (QString& line : lines)
                        line = letters(line);
                    for (double amount : amounts)
                        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                                [&](const QString& l) { return l.contains(letters(money(amount))); }))
                            << money(amount).toStdString() << "\n" << text.toStdString();
                    // The names break between words only.
                    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                    for (const char* word : {"Archer-Featherstonehaugh,", "Wilhelmina"})
                        EXPECT_TRUE(words.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
                    if (QLatin1String(stem) == QLatin1String("InvoiceList"))
                        for (const char* word : {"Goods", "Services", "Provincial", "Sales"})
                            EXPECT_TRUE(words.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
                    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
                }
            }
        }
    }
    QLocale::setDefault(previous);
    QApplication::setFont(usual);
}

// Customer List and Pet List print names in the order the desk's language
// sorts them, the customers by last name then first name as the customers
// screen lists them: Ågren among the A names, Smith before Smith-Jones.
TEST_F(Render, NamesPrintInTheDesksLanguageOrder)
{
    const QStringList lastNames{"abbot", "Ågren", "Archer", "Ćosić", "Dubois", "Ó Briain", "O'Neil", "Oakes", "Smith",
                                "Smith-Jones", "Wiśniewska", "Zed"};
    qint64 id = 1;
    for (const QString& name : lastNames)
        if (name != QLatin1String("Archer"))
            Exec(QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName) VALUES (?, 'Kim', ?)"), {++id, name});
    Exec(QStringLiteral("INSERT INTO Pet (petId, petCustId, petName) VALUES (2, 2, 'Éclair'), (3, 2, 'Max'), (4, 3, 'Zorro')"));
    const QLocale previous;
    for (const char* locale : {"en_GB", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const auto printedOrder = [&](const char* stem, const QStringList& names, const QString& after) {
            const ReportDefinition def = Shipped(QString::fromLatin1(stem));
            const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
            const QString text = PdfText(RenderPdf(doc, 9, QStringLiteral("%1-%2.pdf").arg(stem, locale)));
            qsizetype at = -1;
            for (const QString& n : names) {
                const qsizetype next = text.indexOf(n + after);
                EXPECT_GT(next, at) << n.toStdString() << "\n" << text.toStdString();
                at = next;
            }
        };
        printedOrder("CustomerList", lastNames, QStringLiteral(", "));
        printedOrder("PetList", {"Biscuit", "Éclair", "Max", "Zorro"}, QString());
    }
    QLocale::setDefault(previous);
}

// Each billed appointment's invoice notes print with its line on the invoice,
// whole, line for line as typed, wrapped within the page, in the desk's fonts;
// an appointment without notes prints its line alone. (Words without "tt" or
// "fi": Lato joins those letters into one glyph, which reads back as nothing.)
TEST_F(Render, InvoicesPrintEachAppointmentsNotesWithItsLine)
{
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal) "
                        "VALUES (1, 1001, 1, '2026-03-12 00:00:00', 55, 55)"));
    Exec(QStringLiteral("INSERT INTO Pet (petId, petCustId, petName) VALUES (2, 1, 'Zoë'), (3, 1, 'Max')"));
    Exec(QStringLiteral("INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptGroomerId) VALUES "
                        "(3, 2, '2026-03-05 00:00:00', '1899-12-30 11:00:00', 7), "
                        "(4, 3, '2026-03-05 00:00:00', '1899-12-30 12:00:00', 7)"));
    const QString accents = QStringLiteral("10 % Nachlass für Ærø & <Señor> Ölçer");
    const QStringList lines{QStringLiteral("Erste Zeile: Krallen gekürzt"), QStringLiteral("Zweite Zeile: Ohren gereinigt"),
                            QStringLiteral("Letzte Zeile: nächster Termin in sechs Wochen")};
    // As long as the screen takes, in words the page must wrap.
    QString wrapped;
    for (int k = 1; wrapped.size() < 240; ++k)
        wrapped += QStringLiteral("Wort%1 ").arg(k);
    wrapped = wrapped.trimmed();
    Exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = 1, aptTotalCost = 20, aptNotesOnInvoice = ? WHERE aptId = 1"), {accents});
    Exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = 1, aptTotalCost = 15, aptNotesOnInvoice = ? WHERE aptId = 2"),
         {lines.join(QStringLiteral("\r\n"))});
    Exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = 1, aptTotalCost = 10, aptNotesOnInvoice = ? WHERE aptId = 3"), {wrapped});
    Exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = 1, aptTotalCost = 10, aptNotesOnInvoice = ' ' WHERE aptId = 4"));

    const auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QFont usual = QApplication::font();
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Lato")}) {
        if (!UseFamily(family, usual))
            continue;
        for (int paper : {9, 1}) {
            SCOPED_TRACE(family.toStdString() + " paper " + std::to_string(paper));
            const ReportDefinition def = Shipped(QStringLiteral("Invoice"));
            const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
            const QString pdf = RenderPdf(doc, paper, QStringLiteral("Invoice-notes-%1-%2.pdf").arg(family.left(4)).arg(paper));
            const QString text = PdfText(pdf);
            QStringList printed = text.split(QLatin1Char('\n'));
            for (QString& l : printed)
                l = l.simplified();
            const auto lineOf = [&](const QString& s, qsizetype from = 0) {
                for (qsizetype k = from; k < printed.size(); ++k)
                    if (printed[k].contains(s))
                        return k;
                return qsizetype(-1);
            };
            // By date and pet: Biscuit with the short note, Max with a blank
            // one (no line of its own), Zoë with the long one, Biscuit again with
            // the note of three lines.
            const qsizetype biscuit = lineOf(QStringLiteral("Biscuit"));
            ASSERT_GE(biscuit, 0) << text.toStdString();
            EXPECT_EQ(lineOf(accents), biscuit + 1) << text.toStdString();
            const qsizetype max = lineOf(QStringLiteral("Max"), biscuit + 1);
            EXPECT_EQ(max, biscuit + 2) << text.toStdString();
            const qsizetype zoe = lineOf(QStringLiteral("Zoë"), max + 1);
            ASSERT_EQ(zoe, max + 1) << text.toStdString();
            const qsizetype again = lineOf(QStringLiteral("Biscuit"), zoe + 1);
            ASSERT_GT(again, zoe + 2) << text.toStdString();
            // The long note goes on over lines, every word there in order.
            EXPECT_EQ(bare(printed.mid(zoe + 1, again - zoe - 1).join(QString())), bare(wrapped)) << text.toStdString();
            // Each typed line on a line of its own, in order.
            for (int k = 0; k < lines.size(); ++k)
                EXPECT_EQ(lineOf(lines[k]), again + 1 + k) << lines[k].toStdString() << "\n" << text.toStdString();
            for (const PdfWord& w : PdfWords(pdf)) {
                EXPECT_EQ(w.page, 0) << w.text.toStdString();
                EXPECT_LT(w.box.right(), paper == 9 ? 595.3 - 40 : 612 - 40) << w.text.toStdString();
            }
        }
    }
    QLocale::setDefault(previous);
    QApplication::setFont(usual);
}

// An invoice that carries an amount of the second tax prints it, also once
// the business no longer uses that tax, so that its figures add up to its
// total; one without it prints the taxes in use only.
TEST_F(Render, AnInvoiceCarryingTheSecondTaxPrintsItWhateverTheTaxesInUse)
{
    Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = -1, sopTax1Name = 'GST', sopUseTax2 = 0, sopTax2Name = 'PST', "
                        "sopTaxRuleTypeSid = 1"));
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) VALUES "
                        "(1, 1001, 1, '2026-03-05 00:00:00', 6.71, 0.37, 0.67, 7.75), "
                        "(2, 1002, 1, '2026-03-06 00:00:00', 10, 0.5, 0, 10.5)"));
    const ReportDefinition def = Shipped(QStringLiteral("Invoice"));
    const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
    const QStringList pages = reportstest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), RenderPdf(doc, 9, QStringLiteral("Invoice-tax2.pdf")),
                                                                            QStringLiteral("-")})
                                  .remove(QRegularExpression(QStringLiteral("[ \\t]")))
                                  .split(QChar(0x0C));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("GST$0.37\nPST$0.67\nTotal$7.75"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("GST$0.50\nTotal$10.50"))) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains(QStringLiteral("PST"))) << pages[1].toStdString();
}

// Every tax an invoice carries prints, whichever taxes the business uses today
// (both switched off, or only one of them): its figures add up to its total. A
// tax the invoice does not carry prints only while it is in use.
TEST_F(Render, AnInvoicePrintsEveryTaxItCarriesWhateverTheTaxesInUse)
{
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal) VALUES "
                        "(1, 1001, 1, '2026-03-05 00:00:00', 63.93, 4.07, 0.98, 68.98), "
                        "(2, 1002, 1, '2026-03-06 00:00:00', 30, 2.66, 0, 32.66), "
                        "(3, 1003, 1, '2026-03-07 00:00:00', 10, 0, 0, 10)"));
    struct Case {
        int useTax1, useTax2;
        QStringList pages;  // what each invoice prints from its Sub-total on
    };
    const Case cases[] = {
        {0, 0, {"Sub-total$63.93\nSalesTax$4.07\nCity$0.98\nTotal$68.98", "Sub-total$30.00\nSalesTax$2.66\nTotal$32.66",
                "Sub-total$10.00\nTotal$10.00"}},
        {0, -1, {"Sub-total$63.93\nSalesTax$4.07\nCity$0.98\nTotal$68.98",
                 "Sub-total$30.00\nSalesTax$2.66\nCity$0.00\nTotal$32.66", "Sub-total$10.00\nCity$0.00\nTotal$10.00"}},
        {-1, 0, {"Sub-total$63.93\nSalesTax$4.07\nCity$0.98\nTotal$68.98", "Sub-total$30.00\nSalesTax$2.66\nTotal$32.66",
                 "Sub-total$10.00\nSalesTax$0.00\nTotal$10.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useTax1 << " " << c.useTax2);
        Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = %1, sopTax1Name = 'Sales Tax', sopUseTax2 = %2, "
                            "sopTax2Name = 'City', sopTaxRuleTypeSid = 1")
                 .arg(c.useTax1)
                 .arg(c.useTax2));
        const ReportDefinition def = Shipped(QStringLiteral("Invoice"));
        const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
        const QStringList pages =
            reportstest::Run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-raw"), RenderPdf(doc, 9, QStringLiteral("Invoice-taxes.pdf")), QStringLiteral("-")})
                .remove(QRegularExpression(QStringLiteral("[ \\t]")))
                .split(QChar(0x0C));
        ASSERT_GE(pages.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const qsizetype from = pages[k].indexOf(QStringLiteral("Sub-total"));
            ASSERT_GE(from, 0) << pages[k].toStdString();
            const QString tail = pages[k].mid(from).trimmed();
            EXPECT_TRUE(tail == c.pages[k] || tail.startsWith(c.pages[k] + QLatin1Char('\n'))) << pages[k].toStdString();
        }
    }
}
