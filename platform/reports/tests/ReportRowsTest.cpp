// Table rows of list reports laid out page by page: a row taller than a page,
// and the markup a cell may hold, printed as one QTextDocument prints them.
#include "ReportsTestSupport.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

using namespace reports;
using namespace reportstest;

namespace {

class Rows : public SeededDb {
protected:
    // An invoice with a product line, so the invoice reports have a row.
    void SeedInvoice()
    {
        Exec(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal) "
                            "VALUES (1, 1001, 1, '2026-03-05 00:00:00', 25, 25)"));
        Exec(QStringLiteral("INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) "
                            "VALUES (1, 1, 2, 12.5, 25)"));
    }
};

// The text with no white space at all: how a line wraps, or how pdftotext
// cuts words, does not matter; a word left out, cut off or printed twice does.
QString Letters(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]")));
    return text;
}

}  // namespace

// Notes far longer than a page, in the notes column of the groomer's list: every
// line prints once, each page's part under the repeated column headings and
// above the page's footer.
TEST_F(Rows, ARowTallerThanAPageGoesOnOverPagesWithinTheBody)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Note line N%1").arg(i, 3, 10, QLatin1Char('0'));
    QStringList words;
    for (int i = 1; i <= 200; ++i)
        words << QStringLiteral("care%1").arg(i, 3, 10, QLatin1Char('0'));
    struct Case {
        const char* name;
        QString notes;
        int tokens;
        bool styled;  // the notes in a styled span: a cell laid out by a document
    };
    const QList<Case> cases = {
        {"lines", lines.join(QLatin1Char('\n')), 120, false},
        {"words", words.join(QLatin1Char(' ')), 200, false},
        {"styled", lines.join(QLatin1Char('\n')), 120, true},
    };
    static const QRegularExpression token(QStringLiteral("^(N|care)\\d\\d\\d$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("UPDATE Appointment SET aptNotes = ? WHERE aptId = 1"), {c.notes});
        ReportDefinition def = Shipped(QStringLiteral("ApptListByGroomer"));
        if (c.styled)
            def.bands.detail.replace(QStringLiteral("{{aptNotes|multiline}}"),
                                     QStringLiteral("<span style=\"color: #202060\">{{aptNotes|multiline}}</span>"));
        const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
        const QList<PdfWord> all = PdfWords(RenderPdf(doc, 9, QStringLiteral("tall-%1.pdf").arg(QLatin1String(c.name))));
        EXPECT_GE(lastPages, 2);

        QMap<QString, int> seen;
        QMap<int, QList<PdfWord>> tokensOnPage;
        for (const PdfWord& w : all)
            if (token.match(w.text).hasMatch()) {
                ++seen[w.text];
                tokensOnPage[w.page] << w;
            }
        EXPECT_EQ(seen.size(), c.tokens);
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString();

        for (auto it = tokensOnPage.cbegin(); it != tokensOnPage.cend(); ++it) {
            double heading = -1, footer = -1;
            for (const PdfWord& w : all)
                if (w.page == it.key()) {
                    if (w.text == QLatin1String("Customer"))
                        heading = w.box.bottom();
                    if (w.text == QLatin1String("Page"))
                        footer = w.box.top();
                }
            ASSERT_GE(heading, 0) << "no headings on page " << it.key() + 1;
            ASSERT_GE(footer, 0) << "no footer on page " << it.key() + 1;
            for (const PdfWord& w : it.value()) {
                EXPECT_GT(w.box.top(), heading) << w.text.toStdString() << " on page " << it.key() + 1;
                EXPECT_LT(w.box.bottom(), footer) << w.text.toStdString() << " on page " << it.key() + 1;
            }
        }
    }
}

// Every list report of the program, and cells with markup of their own (a cell
// spanning columns, a styled span), print through the pages the text one
// QTextDocument of the same body prints.
TEST_F(Rows, RowsPrintTheTextOfOneDocument)
{
    SeedInvoice();
    QList<ReportDefinition> defs;
    for (const QString& file : QDir(ReportsFolder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const ReportDefinition def = Shipped(QFileInfo(file).completeBaseName());
        if (def.mode == ReportMode::List)
            defs << def;
    }
    ReportDefinition marked = Shipped(QStringLiteral("ProductList"));
    marked.stem += QStringLiteral("-marked");
    marked.bands.detail.replace(QStringLiteral("<td>{{prdDescr}}</td>"),
                                QStringLiteral("<td><span style=\"font-size: 14pt\">{{prdDescr}}</span></td>"));
    marked.bands.reportFooter = QStringLiteral(
        "<tr><td colspan=\"6\" style=\"white-space: nowrap\">Every product above is listed with its vendor and "
        "its prices</td><td class=\"n\">end</td></tr></table><p><b>Products: {{@count}}</b></p>");
    defs << marked;
    // Tags in any letter case, a name that only begins like a cell's, and a cell
    // holding a table of its own.
    ReportDefinition cased = Shipped(QStringLiteral("ContactList"));
    cased.stem += QStringLiteral("-cased");
    cased.bands.detail = QStringLiteral(
        "<TR><Td>{{cntCompany}}</Td><TD>{{ContactName}} <tdx>kept</tdx></TD>"
        "<td><TABLE><Tr><TD>{{KindName}}</TD><td>inner</td></Tr></TABLE></td>"
        "<td>{{cntAddressMultiLine|multiline}}</td><TD class=\"c\">{{cntPhone}}</TD><td class=\"c\">{{cntEmail}}</td></TR>");
    defs << cased;

    for (ReportDefinition def : defs) {
        SCOPED_TRACE(def.stem.toStdString());
        // Only the body: no page bands around it.
        def.bands.pageHeader.clear();
        def.bands.pageFooter = QStringLiteral("<p>&#8203;</p>");
        const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
        // In the order drawn, not as pdftotext would lay the words out.
        const QString printed = reportstest::Run(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-raw"), RenderPdf(doc, 9, def.stem + QStringLiteral(".pdf")),
                                     QStringLiteral("-")});
        QTextDocument one;
        one.setHtml(doc.bodyHtml());
        EXPECT_EQ(Letters(printed).remove(QChar(0x200B)).toStdString(),
                  Letters(one.toPlainText()).remove(QChar(0x200B)).toStdString());
    }

    // The styled span keeps its size: the product's name prints larger than
    // its serial number beside it.
    QRectF name, serial;
    for (const PdfWord& w : PdfWords(QDir(dir).filePath(QStringLiteral("ProductList-marked.pdf")))) {
        if (w.text == QLatin1String("Shampoo"))
            name = w.box;
        if (w.text == QLatin1String("FS-100"))
            serial = w.box;
    }
    ASSERT_FALSE(name.isEmpty());
    ASSERT_FALSE(serial.isEmpty());
    EXPECT_GT(name.height(), serial.height() * 1.2);
}

// A wrapping text is drawn as its own cell lays it out: one company name
// wrapping in a narrow column and in a wider one beside it prints in each
// column just as it does with the other column blank.
TEST_F(Rows, AWrappingTextPrintsAsItsOwnCellLaysItOut)
{
    static const QString company = QStringLiteral("Pet Supplies and Grooming Tools Limited");
    Exec(QStringLiteral("UPDATE Contact SET cntCompany = ? WHERE cntId = 1"), {company});
    // The words of the company name in columns A and B, in the order drawn.
    const auto columns = [&](const QString& a, const QString& b, const QString& name) {
        ReportDefinition def = Shipped(QStringLiteral("ContactList"));
        def.bands.reportHeader = QStringLiteral(
            "<table width=\"100%\" cellspacing=\"0\"><thead><tr><th width=\"10%\">A</th><th width=\"20%\">B</th>"
            "<th width=\"70%\">C</th></tr></thead>");
        def.bands.detail = QStringLiteral("<tr><td>%1</td><td>%2</td><td>-</td></tr>").arg(a, b);
        const ReportDocument doc(def, FetchReportData(def, dbPath, SelectionFormula()));
        const QList<PdfWord> all = PdfWords(RenderPdf(doc, 9, name));
        QRectF headA, headB, headC;
        for (const PdfWord& w : all) {
            if (w.page == 0 && w.text == QLatin1String("A"))
                headA = w.box;
            if (w.page == 0 && w.text == QLatin1String("B"))
                headB = w.box;
            if (w.page == 0 && w.text == QLatin1String("C"))
                headC = w.box;
        }
        EXPECT_FALSE(headA.isEmpty() || headB.isEmpty() || headC.isEmpty()) << name.toStdString();
        QList<PdfWord> inA, inB;
        for (const PdfWord& w : all)
            if (w.page == 0 && w.box.top() > headB.bottom() && company.contains(w.text)) {
                if (w.box.left() < headB.left() - 1)
                    inA << w;
                else if (w.box.left() < headC.left() - 1)
                    inB << w;
            }
        return std::make_pair(inA, inB);
    };
    const QString value = QStringLiteral("{{cntCompany}}");
    const auto [bothA, bothB] = columns(value, value, QStringLiteral("both.pdf"));
    const auto [onlyA, noB] = columns(value, QStringLiteral("-"), QStringLiteral("only-a.pdf"));
    const auto [noA, onlyB] = columns(QStringLiteral("-"), value, QStringLiteral("only-b.pdf"));
    EXPECT_TRUE(noA.isEmpty() && noB.isEmpty());
    const auto lines = [](const QList<PdfWord>& words) {
        QSet<double> tops;
        for (const PdfWord& w : words)
            tops << std::round(w.box.top());
        return tops.size();
    };
    // Both wrap, the narrow column over more lines.
    EXPECT_GE(lines(bothB), 2);
    EXPECT_GT(lines(bothA), lines(bothB));
    const auto same = [](const QList<PdfWord>& printed, const QList<PdfWord>& alone, const char* column) {
        SCOPED_TRACE(column);
        ASSERT_EQ(printed.size(), alone.size());
        for (qsizetype i = 0; i < printed.size(); ++i) {
            EXPECT_EQ(printed[i].text, alone[i].text) << i;
            EXPECT_NEAR(printed[i].box.left(), alone[i].box.left(), 0.01) << printed[i].text.toStdString();
            EXPECT_NEAR(printed[i].box.top(), alone[i].box.top(), 0.01) << printed[i].text.toStdString();
        }
    };
    same(bothA, onlyA, "A");
    same(bothB, onlyB, "B");
}

// Lines at a page break are written on their own page only: search and copy
// find each once. The worksheet's notes (a table cell and a paragraph) run
// over pages, and so do a list's split row and the text after its table.
TEST_F(Rows, EachLineIsWrittenOnceAcrossPageBreaks)
{
    const auto numbered = [](const char* prefix, int n) {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("%1 line %2%3").arg(QLatin1String(prefix), QLatin1String(prefix)).arg(i, 3, 10, QLatin1Char('0'));
        return lines.join(QLatin1Char('\n'));
    };
    Exec(QStringLiteral("UPDATE Appointment SET aptNotes = ? WHERE aptId = 1"), {numbered("N", 150)});
    Exec(QStringLiteral("UPDATE PetGroom SET pgrNotes = ? WHERE pgrId = 1"), {numbered("G", 150)});
    SelectionFormula one;
    one.appendText(QStringLiteral("{qGroomersWorksheet.aptId} = "));
    one.appendValue(FormulaValue{QStringLiteral("1"), false});

    ReportDefinition list = Shipped(QStringLiteral("ApptListByGroomer"));
    list.bands.reportFooter += QStringLiteral("<p>") + numbered("F", 150).replace(QLatin1Char('\n'), QStringLiteral("<br/>"))
                               + QStringLiteral("</p>");
    const ReportDefinition sheet = Shipped(QStringLiteral("GroomersWorksheet"));
    const QList<std::pair<ReportDefinition, SelectionFormula>> cases = {{sheet, one}, {list, SelectionFormula()}};
    static const QRegularExpression token(QStringLiteral("^[NGF]\\d\\d\\d$"));
    for (const auto& [def, selection] : cases) {
        for (int paper : {9, 1}) {
            SCOPED_TRACE(def.stem.toStdString() + " paper " + std::to_string(paper));
            const ReportDocument doc(def, FetchReportData(def, dbPath, selection));
            const QList<PdfWord> words = PdfWords(RenderPdf(doc, paper, QStringLiteral("once-%1-%2.pdf").arg(def.stem).arg(paper)));
            EXPECT_GE(lastPages, 3);
            QMap<QString, int> seen;
            for (const PdfWord& w : words)
                if (token.match(w.text).hasMatch())
                    ++seen[w.text];
            EXPECT_EQ(seen.size(), 300);
            for (auto it = seen.cbegin(); it != seen.cend(); ++it)
                EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        }
    }
}
