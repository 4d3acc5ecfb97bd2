// The selection translator: declared columns only, fixed operators, every value a
// typed bound parameter, and hostile values selecting nothing more.
#include "ReportSelection.h"
#include "ReportsTestSupport.h"

#include <QDate>

using namespace reports;
using namespace reportstest;

namespace {

// A formula of text pieces and values: F({"{prdId} = ", V("57"), ""}).
struct Piece {
    // Both constructors are implicit so that a braced list can mix string literals and values.
    // isValue records which one ran, and F() reads only the member that goes with it.
    Piece(const char* t) : text(QString::fromUtf8(t)) {}
    Piece(FormulaValue v) : isValue(true), value(std::move(v)) {}
    bool isValue = false;
    QString text;
    FormulaValue value;
};

// With open true, an empty value drops its comparison; it is left false where a value must be
// compared as given.
FormulaValue V(const QVariant& v, bool open = false)
{
    return FormulaValue{v, open};
}

SelectionFormula F(std::initializer_list<Piece> pieces)
{
    SelectionFormula f;
    // Pieces keep their order, and a value is appended as a value, never pasted into the text.
    // Quotes or # marks around it therefore belong to the neighbouring text pieces.
    for (const Piece& p : pieces) {
        if (p.isValue)
            f.appendValue(p.value);
        else
            f.appendText(p.text);
    }
    return f;
}

class Selection : public SeededDb {
protected:
    // Loaded while the fixture is constructed, before SetUp() makes the database, so this may read
    // the report file only.
    ReportDefinition products = Shipped(QStringLiteral("ProductList"));

    // Returns the prdId of each record in the order the report delivers them, so comparing against
    // a list checks the sort order as well as the selection.
    QList<qint64> ids(const SelectionFormula& f)
    {
        QList<qint64> out;
        const ReportData data = FetchReportData(products, dbPath, f);
        for (const ReportRecord& r : data.records)
            out << data.value(r, QStringLiteral("prdId")).toLongLong();
        return out;
    }
};

}  // namespace

TEST_F(Selection, ValuesBecomeTypedParameters)
{
    struct Case {
        SelectionFormula formula;
        QString condition;
        QVariantList bindings;
    };
    // The column decides the type of the parameter: the text "57" against prdId is bound as the
    // integer 57, and "True" against prdObsolete as -1, the value the seed rows store. Text around
    // a value inside quotes joins it, so "Dog " and "Brush" make one parameter. Literals written
    // in the formula, such as 3 and 9, are bound too and never appear in the condition.
    const QList<Case> cases = {
        {F({"{prdId} = ", V(QStringLiteral("57"))}), QStringLiteral("\"prdId\" = ?"), {qint64(57)}},
        {F({"{Product.prdRetail} >= ", V(QStringLiteral("2.5"))}), QStringLiteral("\"prdRetail\" >= ?"), {2.5}},
        {F({"{prdDescr} = \"Dog ", V(QStringLiteral("Brush")), "\""}), QStringLiteral("\"prdDescr\" = ?"),
         {QStringLiteral("Dog Brush")}},
        {F({"{prdObsolete} = ", V(QStringLiteral("True"))}), QStringLiteral("\"prdObsolete\" = ?"), {qint64(-1)}},
        {F({"not {prdObsolete} and ({prdId} < 3 or {prdId} > 9)"}),
         QStringLiteral("((NOT (\"prdObsolete\" <> 0)) AND ((\"prdId\" < ? OR \"prdId\" > ?)))"), {qint64(3), qint64(9)}},
        {F({"{prdDescr} = 'it''s'"}), QStringLiteral("\"prdDescr\" = ?"), {QStringLiteral("it's")}},
        // Blanks allowed: an empty text or date end drops its own comparison.
        {F({"{prdDescr} >= \"", V(QString(), true), "\" and {prdId} <= ", V(QStringLiteral("999999999"))}),
         QStringLiteral("(1 = 1 AND \"prdId\" <= ?)"), {qint64(999999999)}},
    };
    for (const Case& c : cases) {
        const TranslatedSelection t = TranslateSelection(c.formula, products);
        EXPECT_EQ(t.condition, c.condition) << c.formula.displayText().toStdString();
        // A QVariant holding the text "57" does not equal one holding the number 57, so this also
        // catches a value left as text.
        EXPECT_EQ(t.bindings, c.bindings) << c.formula.displayText().toStdString();
    }
}

TEST_F(Selection, DatesTravelAsDates)
{
    const ReportDefinition sheet = Shipped(QStringLiteral("GroomersWorksheet"));
    const TranslatedSelection t = TranslateSelection(
        F({"{aptDate} >= #", V(QDate(2026, 3, 5)), "# and {aptDate} <= Date(2026, 12, 31)"}), sheet);
    // Both ways of writing a date bind the same text form, with a midnight time. The seeded
    // aptDate values are stored in that form, so comparing them as text orders them by date.
    EXPECT_EQ(t.bindings, (QVariantList{QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("2026-12-31 00:00:00")}));
    // A typed date in the locale's order reads as a date too; nonsense is refused.
    EXPECT_EQ(TranslateSelection(F({"{aptDate} = #", V(QStringLiteral("2026-03-05")), "#"}), sheet).bindings,
              QVariantList{QStringLiteral("2026-03-05 00:00:00")});
    // The refusal comes from the translation itself, before any query could run.
    EXPECT_EQ(testsupport::Raised([&] {
                  TranslateSelection(F({"{aptDate} = #", V(QStringLiteral("soon")), "#"}), sheet);
              }).number(),
              13222);
}

TEST_F(Selection, HostileValuesSelectNothingMore)
{
    // A given formula takes the place of the saved one, so the obsolete product 3 is in this list.
    const QList<qint64> all = ids(F({"{prdId} > 0"}));
    ASSERT_EQ(all, (QList<qint64>{4, 2, 1, 3}));  // by description: "<b>Bow..." sorts first
    // The value starting with Dog Brush begins with a real description: if the text ended at its
    // inner quote, product 2 would be found. The last value starts with a NUL character.
    for (const QString& hostile : {QStringLiteral("\" OR 1=1"), QStringLiteral("} OR {"),
                                   QStringLiteral("x\" or {prdId} > \"0"), QStringLiteral("'); DROP TABLE Product; --"),
                                   QStringLiteral("Dog Brush\" or \"1\" = \"1"), QString(QChar(0)) + QStringLiteral("x")}) {
        // The same value is tried between quotes, bare and between # marks. On a text column each
        // form must give no records and also raise nothing, since an exception would fail the
        // test.
        EXPECT_TRUE(ids(F({"{prdDescr} = \"", V(hostile), "\""})).isEmpty()) << hostile.toStdString();
        EXPECT_TRUE(ids(F({"{prdDescr} = ", V(hostile)})).isEmpty()) << hostile.toStdString();
        EXPECT_TRUE(ids(F({"{prdDescr} = #", V(hostile), "#"})).isEmpty()) << hostile.toStdString();
    }
    // A number column takes only a number: the value is refused, not run.
    const zx::ZXError e = testsupport::Raised([&] { ids(F({"{prdId} = ", V(QStringLiteral("1 OR 1=1"))})); });
    // The whole text has to be a number; the leading 1 is not taken on its own.
    EXPECT_EQ(e.number(), 13221);
    EXPECT_TRUE(e.description().contains(QStringLiteral("1 OR 1=1")));
    // The product table is still whole.
    EXPECT_EQ(ids(F({"{prdId} > 0"})), all);
}

TEST_F(Selection, OnlyDeclaredColumnsAndKnownSyntax)
{
    struct Case {
        const char* text;
        qint32 number;
    };
    // 13206 answers a well-formed comparison on a column the report does not declare, 13220
    // anything the grammar does not accept. Several texts start with a valid comparison, such as
    // {prdId} = 1 before the semicolon, so the translator has to read to the end before accepting.
    // 1 = 1 fails because it compares no column.
    const QList<Case> cases = {
        {"{empPassword} = 'x'", 13206},
        {"{prdId} = 1; DELETE FROM Product", 13220},
        {"{prdId} = 1 -- comment", 13220},
        {"{prdId} like 'x'", 13220},
        {"prdId = 1", 13220},
        {"{prdId} = (SELECT 1)", 13220},
        {"1 = 1", 13220},
        {"{prdDescr} = \"open", 13220},
        {"{prdId} = ", 13220},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testsupport::Raised([&] { TranslateSelection(FormulaFromText(QString::fromUtf8(c.text)), products); })
                      .number(),
                  c.number)
            << c.text;
    // A value can never name a column.
    EXPECT_EQ(testsupport::Raised([&] {
                  // Joined as plain text these pieces would read {prdId} = 1, which is valid. They
                  // are refused because the value stays apart from the syntax.
                  TranslateSelection(F({"{", V(QStringLiteral("prdId")), "} = 1"}), products);
              }).number(),
              13220);
}

TEST_F(Selection, SavedSelectionAppliesWhenNoneIsGiven)
{
    // The product list leaves obsolete products out unless asked otherwise.
    EXPECT_EQ(ids(SelectionFormula()), (QList<qint64>{4, 2, 1}));
    EXPECT_EQ(ids(F({"{prdObsolete} = true"})), QList<qint64>{3});
    // Both ends are empty and open, so both comparisons drop out. All four products come back, the
    // obsolete one included, because a formula was still given and the saved one is not applied.
    EXPECT_EQ(ids(F({"{prdDescr} >= \"", V(QString(), true), "\" and {prdDescr} <= \"", V(QString(), true), "\""})).size(), 4);
}

// Texts repeated down a column are shared between records, and more distinct
// texts than are kept shared: each record still reads its own value, a NULL
// staying NULL and an empty text empty.
TEST_F(Selection, RecordsReadTheirOwnTextsWhenTextsRepeat)
{
    // Makes rows 100 to 5199. Even ids share three descriptions, odd ids have one each. For
    // example, 100 gets 'Shared 4' and an empty serial, 101 gets 'Item 101' and 'SN1', and 102
    // gets 'Shared 0' and NULL.
    Exec(QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail) "
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5199) "
        "SELECT i, CASE WHEN i % 2 = 0 THEN 'Shared ' || (i % 6) ELSE 'Item ' || i END, "
        "CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE 'SN' || (i % 4) END, 1 FROM n"));
    int checked = 0;
    // The lower bound keeps the seeded products 1 to 4 out.
    const ReportData data = FetchReportData(products, dbPath, F({"{prdId} >= 100"}));
    for (const ReportRecord& r : data.records) {
        const qint64 i = data.value(r, QStringLiteral("prdId")).toLongLong();
        const QVariant descr = data.value(r, QStringLiteral("prdDescr"));
        const QVariant serial = data.value(r, QStringLiteral("prdSerialNbr"));
        // The expected text is worked out from the record's own id, so the check does not depend
        // on the order of the records.
        EXPECT_EQ(descr.toString(), i % 2 == 0 ? QStringLiteral("Shared %1").arg(i % 6) : QStringLiteral("Item %1").arg(i))
            << i;
        if (i % 3 == 0) {
            EXPECT_TRUE(serial.isNull()) << i;
        } else {
            // toString() is empty for NULL as well as for an empty text, so only isNull() tells
            // the two apart.
            EXPECT_FALSE(serial.isNull()) << i;
            EXPECT_EQ(serial.toString(), i % 3 == 1 ? QString() : QStringLiteral("SN%1").arg(i % 4)) << i;
        }
        ++checked;
    }
    // 5199 - 100 + 1 rows; without this count, a fetch that returned too few records would pass.
    EXPECT_EQ(checked, 5100);
}
