/*
 * Turns a selection formula, text with values set between its pieces, into a SQL condition and the
 * list of values bound to its question marks. The formula is first laid out as one row of
 * characters and value slots, so a value's content is never read as syntax. A lexer reads that row
 * one token ahead of a recursive descent parser, which writes the SQL as it goes. Each literal
 * compared with a column is converted to that column's type and bound in the order its question
 * mark appears. Malformed input raises an error through Fail.
 */
#include "ReportSelection.h"

#include "DbValue.h"
#include "ReportsText.h"
#include "ZXError.h"

#include <QDate>
#include <QLocale>
#include <optional>
#include <vector>

namespace reports {

using detail::Fail;

namespace {

enum : qint32 {
    IdNear = 13220,
    IdNotNumber = 13221,
    IdNotDate = 13222,
    IdNotTime = 13223,
};

// One element of the formula: a character of the template's text, or a value.
struct Elem {
    // Left null in a value slot, so a character has to be tested with atChar() before it is
    // compared.
    QChar c;
    int value = -1;  // index into the formula's values, or -1 for a character
};

// A literal: text pieces and values, as they stood inside quotes, between # #,
// or alone.
struct Literal {
    // Bare is a value standing outside quotes.
    enum Kind { Text, Date, Number, Bool, Bare } kind = Text;
    // In order of appearance: a quoted A, value 0, B gives (A, -1), (empty, 0), (B, -1). An empty
    // pair of quotes leaves the list empty.
    QList<std::pair<QString, int>> pieces;  // text, or value index (text empty)
    // Stays invalid for a literal between # signs, whose content is in pieces; content() tells the
    // two apart by this.
    QDate date;                             // Date(y, m, d)
};

struct Token {
    enum Kind { End, Column, Lit, Op, LParen, RParen, Comma, And, Or, Not, DateFn } kind = End;
    // A column's name is the report's own spelling, not the formula's.
    QString text;  // column name or operator
    Literal lit;
    // Index into the row of elements, where a whole value counts as one.
    int pos = 0;
};

// Good for one run() only, since position and bindings are not reset. It keeps references to the
// formula and the report, so both must outlive it.
class Translator {
public:
    Translator(const SelectionFormula& f, const ReportDefinition& r) : m_formula(f), m_report(r)
    {
        // Texts and values alternate, starting with a text. The text "{A} = " followed by one
        // value gives six characters and then a slot at index 6.
        const QStringList& texts = f.texts();
        for (int i = 0; i < texts.size(); ++i) {
            for (QChar c : texts[i])
                m_elems.push_back({c, -1});
            if (i < f.values().size())
                m_elems.push_back({QChar(), int(i)});
        }
    }

    TranslatedSelection run()
    {
        // The parser expects the current token to be loaded already; it starts as End, which
        // operand() would refuse.
        next();
        QString sql = orExpr();
        // A complete condition followed by anything else, as in {A} = 1 2, is an error rather than
        // silently cut short.
        if (m_tok.kind != Token::End)
            near();
        return {sql, m_bindings};
    }

private:
    // --- Lexer ---------------------------------------------------------------
    bool atChar(int i) const { return i < int(m_elems.size()) && m_elems[i].value < 0; }

    // Raises the syntax error with up to 20 elements from the given position, or from the current
    // token by default. Values show as ~, so their content stays out of the message.
    [[noreturn]] void near(int at = -1) const
    {
        int p = at >= 0 ? at : m_tok.pos;
        QString around;
        for (int i = p; i < int(m_elems.size()) && around.size() < 20; ++i)
            around += m_elems[i].value >= 0 ? QStringLiteral("~") : QString(m_elems[i].c);
        Fail(IdNear, {around.isEmpty() ? QStringLiteral("(end)") : around});
    }

    void next()
    {
        while (atChar(m_pos) && m_elems[m_pos].c.isSpace())
            ++m_pos;
        // A fresh token keeps the pieces of the previous literal from running into this one.
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= int(m_elems.size()))
            return;
        const Elem e = m_elems[m_pos];
        if (e.value >= 0) {
            m_tok.kind = Token::Lit;
            m_tok.lit.kind = Literal::Bare;
            m_tok.lit.pieces << std::make_pair(QString(), e.value);
            ++m_pos;
            return;
        }
        const QChar c = e.c;
        if (c == QLatin1Char('{')) {
            QString name;
            ++m_pos;
            while (atChar(m_pos) && m_elems[m_pos].c != QLatin1Char('}'))
                name += m_elems[m_pos++].c;
            if (!atChar(m_pos))
                near(m_tok.pos);  // a value inside braces, or no closing brace
            ++m_pos;
            name = name.trimmed();
            // Only the part after the last dot counts: {Orders.Total} looks up Total.
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                name = name.mid(dot + 1);
            const ReportColumn* col = m_report.column(name);
            if (!col)
                Fail(13206, {name});
            m_tok.kind = Token::Column;
            // SQL is built from the declared name, so text typed between the braces does not reach
            // the statement.
            m_tok.text = col->name;
            return;
        }
        // The literal ends at the same sign that opened it, so an apostrophe inside double quotes
        // is ordinary text.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            m_tok.kind = Token::Lit;
            m_tok.lit.kind = c == QLatin1Char('#') ? Literal::Date : Literal::Text;
            ++m_pos;
            QString run;
            for (;;) {
                if (m_pos >= int(m_elems.size()))
                    near(m_tok.pos);
                const Elem x = m_elems[m_pos++];
                if (x.value >= 0) {
                    // The text gathered so far goes in before the value, or the pieces would lose
                    // their order.
                    if (!run.isEmpty())
                        m_tok.lit.pieces << std::make_pair(run, -1);
                    run.clear();
                    m_tok.lit.pieces << std::make_pair(QString(), x.value);
                    continue;
                }
                if (x.c == c) {
                    // A doubled quote stands for one: 'it''s' reads as it's. The # sign has no
                    // such rule, so ## is an empty literal.
                    if (c != QLatin1Char('#') && atChar(m_pos) && m_elems[m_pos].c == c) {
                        run += c;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                run += x.c;
            }
            if (!run.isEmpty())
                m_tok.lit.pieces << std::make_pair(run, -1);
            return;
        }
        // The grammar has no subtraction, so a minus before a digit or dot can only be a sign. The
        // run accepts several dots; whether it forms a number is settled when it is converted.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && atChar(m_pos + 1)
                            && (m_elems[m_pos + 1].c.isDigit() || m_elems[m_pos + 1].c == QLatin1Char('.')))) {
            QString num(c);
            ++m_pos;
            while (atChar(m_pos) && (m_elems[m_pos].c.isDigit() || m_elems[m_pos].c == QLatin1Char('.')))
                num += m_elems[m_pos++].c;
            m_tok.kind = Token::Lit;
            m_tok.lit.kind = Literal::Number;
            m_tok.lit.pieces << std::make_pair(num, -1);
            return;
        }
        if (c.isLetter()) {
            QString word;
            while (atChar(m_pos) && (m_elems[m_pos].c.isLetterOrNumber() || m_elems[m_pos].c == QLatin1Char('_')))
                word += m_elems[m_pos++].c;
            // Keywords match in any case. The lower-case form is also what gets stored for true
            // and false, and later comparisons rely on that.
            const QString w = word.toLower();
            if (w == QLatin1String("and"))
                m_tok.kind = Token::And;
            else if (w == QLatin1String("or"))
                m_tok.kind = Token::Or;
            else if (w == QLatin1String("not"))
                m_tok.kind = Token::Not;
            else if (w == QLatin1String("true") || w == QLatin1String("false")) {
                m_tok.kind = Token::Lit;
                m_tok.lit.kind = Literal::Bool;
                m_tok.lit.pieces << std::make_pair(w, -1);
            } else if (w == QLatin1String("date"))
                m_tok.kind = Token::DateFn;
            else
                near(m_tok.pos);
            return;
        }
        // Two-character operators come first; otherwise <= would be taken as < and leave a stray =
        // behind.
        static const QStringList ops = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                        QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">")};
        for (const QString& op : ops) {
            bool match = true;
            for (int k = 0; k < op.size(); ++k)
                if (!atChar(m_pos + k) || m_elems[m_pos + k].c != op[k])
                    match = false;
            if (match) {
                m_tok.kind = Token::Op;
                m_tok.text = op;
                m_pos += int(op.size());
                return;
            }
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            m_tok.kind = c == QLatin1Char('(') ? Token::LParen : c == QLatin1Char(')') ? Token::RParen : Token::Comma;
            ++m_pos;
            return;
        }
        near(m_tok.pos);
    }

    // --- Parser --------------------------------------------------------------
    QString orExpr()
    {
        // OR binds loosest, then AND, then NOT: {A} = 1 or {B} = 2 and {C} = 3 becomes ("A" = ? OR
        // ("B" = ? AND "C" = ?)).
        QString s = andExpr();
        while (m_tok.kind == Token::Or) {
            next();
            s = QStringLiteral("(%1 OR %2)").arg(s, andExpr());
        }
        return s;
    }

    QString andExpr()
    {
        QString s = notExpr();
        while (m_tok.kind == Token::And) {
            next();
            // Both sides go into a single arg call, which fills the markers in one pass, so a
            // percent sequence inside a column name is left alone.
            s = QStringLiteral("(%1 AND %2)").arg(s, notExpr());
        }
        return s;
    }

    // Calls itself, so a repeated not nests. It covers one comparison or parenthesis: not {A} = 1
    // and {B} = 2 negates only the first.
    QString notExpr()
    {
        if (m_tok.kind == Token::Not) {
            next();
            return QStringLiteral("(NOT %1)").arg(notExpr());
        }
        return primary();
    }

    // One side of a comparison: column is set when isColumn is true, otherwise lit.
    struct Operand {
        bool isColumn = false;
        QString column;
        Literal lit;
    };

    // Consumes its tokens, leaving the one after the operand current. Whatever cannot start an
    // operand raises.
    Operand operand()
    {
        Operand o;
        if (m_tok.kind == Token::Column) {
            o.isColumn = true;
            o.column = m_tok.text;
            next();
            return o;
        }
        if (m_tok.kind == Token::Lit) {
            o.lit = m_tok.lit;
            next();
            return o;
        }
        if (m_tok.kind == Token::DateFn) {
            next();
            expect(Token::LParen);
            int ymd[3];
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    expect(Token::Comma);
                if (m_tok.kind != Token::Lit || m_tok.lit.kind != Literal::Number)
                    near();
                // toInt gives 0 for a part such as 2.5, and no valid date has a zero part, so the
                // check below refuses it, as it does Date(2024, 2, 30).
                ymd[i] = m_tok.lit.pieces.first().first.toInt();
                next();
            }
            expect(Token::RParen);
            o.lit.kind = Literal::Date;
            o.lit.date = QDate(ymd[0], ymd[1], ymd[2]);
            if (!o.lit.date.isValid())
                near();
            return o;
        }
        near();
    }

    void expect(Token::Kind kind)
    {
        if (m_tok.kind != kind)
            near();
        next();
    }

    QString primary()
    {
        if (m_tok.kind == Token::LParen) {
            next();
            QString s = orExpr();
            expect(Token::RParen);
            return QStringLiteral("(%1)").arg(s);
        }
        // Kept because the token moves on while operands are read; errors about the whole
        // comparison then quote it from its beginning.
        const int start = m_tok.pos;
        Operand left = operand();
        if (m_tok.kind != Token::Op) {
            // A yes/no column or literal standing alone.
            if (left.isColumn)
                return QStringLiteral("(%1 <> 0)").arg(quoted(left.column));
            // Written as a comparison so that it can stand wherever a condition can, under NOT or
            // AND too, without a binding.
            if (left.lit.kind == Literal::Bool)
                return left.lit.pieces.first().first == QLatin1String("true") ? QStringLiteral("1 = 1")
                                                                               : QStringLiteral("1 = 0");
            near(start);
        }
        const QString op = m_tok.text;
        next();
        Operand right = operand();
        if (!left.isColumn && !right.isColumn)
            near(start);  // a comparison names at least one column
        // Two columns are compared as stored, with no conversion to a common type.
        if (left.isColumn && right.isColumn)
            return QStringLiteral("%1 %2 %3").arg(quoted(left.column), op, quoted(right.column));
        const Operand& col = left.isColumn ? left : right;
        const Literal& lit = left.isColumn ? right.lit : left.lit;
        // Tested before conversion, because an open value need not be readable as the column's
        // type, and nothing may be bound without a question mark.
        if (isOpen(lit))
            return QStringLiteral("1 = 1");  // an empty end of a range: no bound on this side
        // The name came from a declared column in next(), so the lookup is dereferenced without a
        // null check.
        m_bindings << typed(lit, *m_report.column(col.column));
        // The sides keep their order, so the operator needs no mirroring: 5 < {Qty} becomes ? <
        // "Qty".
        return left.isColumn ? QStringLiteral("%1 %2 ?").arg(quoted(col.column), op)
                             : QStringLiteral("? %1 %2").arg(op, quoted(col.column));
    }

    // The quotes let a name with spaces, or one that is an SQL keyword, stand as an identifier.
    static QString quoted(const QString& column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

    // One open value among the pieces opens the whole literal, whatever text surrounds it.
    bool isOpen(const Literal& lit) const
    {
        for (const auto& [text, index] : lit.pieces)
            if (index >= 0 && m_formula.values()[index].open)
                return true;
        return false;
    }

    // The literal's content as one text; a lone date value keeps its date.
    QVariant content(const Literal& lit) const
    {
        if (lit.kind == Literal::Date && lit.date.isValid())
            return lit.date;
        // A lone value keeps its own type even inside quotes or # signs, so typed() can still
        // recognise a date.
        if (lit.pieces.size() == 1 && lit.pieces.first().second >= 0)
            return m_formula.values()[lit.pieces.first().second].value;
        QString s;
        for (const auto& [text, index] : lit.pieces) {
            if (index < 0) {
                s += text;
                continue;
            }
            const QVariant v = m_formula.values()[index].value;
            // Amid other text a date is written in ISO form, such as 2024-03-05, independent of
            // locale.
            s += v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        }
        return s;
    }

    // Converts a literal to the form bound for the column's type; what cannot be read as a number,
    // date or time raises with the text and the column in braces.
    QVariant typed(const Literal& lit, const ReportColumn& col) const
    {
        const QVariant v = content(lit);
        const QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        const QString what = QLatin1Char('{') + col.name + QLatin1Char('}');
        switch (col.type) {
        case ColumnType::Text:
            // Only a literal written as a date takes the stored date form here; a date value
            // standing bare or in quotes is bound as ISO text.
            if (lit.kind == Literal::Date && v.typeId() == QMetaType::QDate)
                return zx::DbValue::FromDate(v.toDate());
            return text;
        case ColumnType::Number:
        case ColumnType::Money: {
            if (lit.kind == Literal::Date || v.typeId() == QMetaType::QDate)
                Fail(IdNotNumber, {text, what});
            // Yes is bound as -1 and no as 0, here and for yes/no columns.
            if (lit.kind == Literal::Bool)
                return qint64(text == QLatin1String("true") ? -1 : 0);
            const QString t = text.trimmed();
            bool ok = false;
            // Whole numbers stay 64-bit integers; as a double, 9007199254740993 would lose its
            // last digit.
            const qint64 whole = t.toLongLong(&ok);
            if (ok)
                return whole;
            // The C locale goes first, so 2.5 means the same for every user. The default locale
            // then tries what was refused, such as 2,5 where the comma is the decimal sign.
            double d = QLocale::c().toDouble(t, &ok);
            if (!ok)
                d = QLocale().toDouble(t, &ok);
            if (!ok)
                Fail(IdNotNumber, {text, what});
            return d;
        }
        case ColumnType::YesNo:
            if (lit.kind == Literal::Bool)
                return qint64(text == QLatin1String("true") ? -1 : 0);
            return qint64(zx::DbValue::ToBool(text.trimmed()) ? -1 : 0);
        case ColumnType::Date:
        case ColumnType::DateTime: {
            // Starts invalid and stays so for number and true/false literals, which therefore end
            // in the error below.
            QDateTime dt;
            if (v.typeId() == QMetaType::QDate)
                dt = zx::DbValue::WallTime(v.toDate());
            else if (lit.kind != Literal::Number && lit.kind != Literal::Bool)
                dt = zx::DbValue::ReadUserDate(text.trimmed());
            if (!dt.isValid())
                Fail(IdNotDate, {text, what});
            return zx::DbValue::FromDateTime(dt);
        }
        case ColumnType::Time: {
            const QTime t = zx::DbValue::ReadUserTime(text.trimmed());
            if (!t.isValid())
                Fail(IdNotTime, {text, what});
            return zx::DbValue::FromTime(t);
        }
        }
        return text;
    }

    const SelectionFormula& m_formula;
    const ReportDefinition& m_report;
    std::vector<Elem> m_elems;
    // The first element not yet read into a token.
    int m_pos = 0;
    Token m_tok;
    // In the order of the question marks in the SQL, which holds because primary() binds as it
    // writes, left to right.
    QVariantList m_bindings;
};

}  // namespace

// Extends the text after the last value, so consecutive calls join into one piece. The list of
// texts must not be empty.
void SelectionFormula::appendText(const QString& text)
{
    m_texts.last() += text;
}

// The empty text added here keeps the texts one longer than the values and gives the next
// appendText() a place after this value.
void SelectionFormula::appendValue(const FormulaValue& value)
{
    m_values << value;
    m_texts << QString();
}

// A single value makes the formula non-empty, even with blank text around it.
bool SelectionFormula::isEmpty() const
{
    return m_values.isEmpty() && m_texts.join(QString()).trimmed().isEmpty();
}

QString SelectionFormula::displayText() const
{
    QString s = m_texts.first();
    for (int i = 0; i < m_values.size(); ++i) {
        const QVariant& v = m_values[i].value;
        s += v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        // Relies on there being one more text than values.
        s += m_texts[i + 1];
    }
    return s;
}

// The result holds no values, so everything in it is read as syntax or as literals written out in
// the text.
SelectionFormula FormulaFromText(const QString& text)
{
    SelectionFormula f;
    f.appendText(text);
    return f;
}

// An empty or blank formula gives empty SQL and no bindings; the parser would raise on it, as it
// needs at least one operand.
TranslatedSelection TranslateSelection(const SelectionFormula& formula, const ReportDefinition& report)
{
    if (formula.isEmpty())
        return {};
    return Translator(formula, report).run();
}

}  // namespace reports
