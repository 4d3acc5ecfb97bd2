#include "basGrid.h"

#include "Common.h"
#include "Currency.h"
#include "NumberText.h"
#include "DbValue.h"
#include "DefinitionScreen.h"
#include "FlexGrid.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "Regional.h"
#include "Twips.h"
#include "ZXError.h"
#include "cmnDbExecute.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <limits>
#include <optional>
#include <cmath>

namespace basGrid {

namespace {

const QString Module = QStringLiteral("basGrid");

[[noreturn]] void typeMismatch()
{
    zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
}

void requireGrid(const FlexGrid* grid)
{
    if (!grid)
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
}

// A recordset value as a cell takes it: null and blank give "".
QString cellValue(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return zx::NumberText(v.toDouble());
    QString s = v.toString();
    for (QChar c : s)
        if (!c.isSpace())
            return s;
    return QString();
}

// A yes/no value: "True" and "False" in any letter case, or a number (0 false).
bool toBoolean(const QString& value)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(v, &ok);
    if (!ok)
        typeMismatch();
    return d != 0;
}

QColor colourFromNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        typeMismatch();
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// --- Display formats ---------------------------------------------------------

// A date and time picture of the definitions in Qt's pattern language.
QString qtDatePattern(const QString& code)
{
    QString out;
    bool afterHour = false;
    const bool twelveHour = code.contains(QLatin1String("AMPM"), Qt::CaseInsensitive)
                            || code.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
                            || code.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    for (int i = 0; i < code.size();) {
        auto run = [&](QChar c) {
            int n = 0;
            while (i + n < code.size() && code[i + n].toLower() == c)
                ++n;
            return n;
        };
        const QChar c = code[i].toLower();
        if (code.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AP");
            i += 4;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += code[i].isUpper() ? QLatin1String("AP") : QLatin1String("ap");
            i += 5;
        } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out += code[i].isUpper() ? QLatin1String("AP") : QLatin1String("ap");
            i += 3;
        } else if (c == QLatin1Char('y')) {
            const int n = run(c);
            out += n >= 3 ? QLatin1String("yyyy") : QLatin1String("yy");
            i += n;
        } else if (c == QLatin1Char('d')) {
            const int n = qMin(run(c), 4);
            out += QString(n, QLatin1Char('d'));
            i += run(c);
        } else if (c == QLatin1Char('h')) {
            const int n = qMin(run(c), 2);
            out += QString(n, twelveHour ? QLatin1Char('h') : QLatin1Char('H'));
            i += run(c);
            afterHour = true;
            continue;
        } else if (c == QLatin1Char('n')) {
            out += QString(qMin(run(c), 2), QLatin1Char('m'));
            i += run(c);
        } else if (c == QLatin1Char('m')) {
            const int n = run(c);
            // "mm" right after an hour is minutes.
            if (afterHour && n <= 2)
                out += QString(n, QLatin1Char('m'));
            else
                out += QString(qMin(n, 4), QLatin1Char('M'));
            i += n;
        } else if (c == QLatin1Char('s')) {
            out += QString(qMin(run(c), 2), QLatin1Char('s'));
            i += run(c);
        } else if (code[i] == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            const QString lit = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += QLatin1Char('\'') + QString(lit).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
            i = end < 0 ? int(code.size()) : end + 1;
        } else if (code[i].isLetter()) {
            out += QLatin1Char('\'') + code[i] + QLatin1Char('\'');
            ++i;
        } else {
            if (code[i] == QLatin1Char('\''))
                out += QLatin1String("''");
            else
                out += code[i];
            ++i;
        }
        if (c != QLatin1Char(':') && !code[qMax(0, i - 1)].isSpace())
            afterHour = afterHour && c == QLatin1Char(':');
    }
    return out;
}

bool isDatePicture(const QString& code)
{
    for (QChar c : code) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h')
            || l == QLatin1Char('n') || l == QLatin1Char('s'))
            return true;
    }
    return false;
}

// A number picture such as "0", "0.00", "#,##0.00", "$#,##0.00".
QString formatNumberPicture(zx::Currency value, const QString& code, const QLocale& locale)
{
    const int first = int(code.indexOf(QRegularExpression(QStringLiteral("[0#]"))));
    int last = -1;
    for (int i = int(code.size()) - 1; i >= 0; --i)
        if (code[i] == QLatin1Char('0') || code[i] == QLatin1Char('#')) {
            last = i;
            break;
        }
    const QString prefix = code.left(first);
    const QString suffix = code.mid(last + 1);
    const QString digits = code.mid(first, last - first + 1);
    const int point = int(digits.indexOf(QLatin1Char('.')));
    const int decimals = point < 0 ? 0 : int(digits.size()) - point - 1;
    const zx::Currency shown = value.roundEven(qMin(decimals, 4));
    QString text = (shown < zx::Currency() ? -shown : shown).format(locale, decimals);
    if (!digits.contains(QLatin1Char(',')))
        text.remove(locale.groupSeparator());
    return (shown < zx::Currency() ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

// A date pattern of day, month and year numbers only ("dd/MM/yyyy", "M/d/yy"),
// read once, so a column of dates is written without parsing the pattern again
// for each cell. Any other pattern is left to QLocale.
class NumericDatePattern {
public:
    NumericDatePattern() = default;
    NumericDatePattern(const QString& pattern, const QLocale& locale)
    {
        if (pattern.isEmpty() || locale.zeroDigit() != QLatin1String("0"))
            return;
        for (qsizetype i = 0; i < pattern.size();) {
            const QChar c = pattern[i];
            qsizetype n = 1;
            while (i + n < pattern.size() && pattern[i + n] == c)
                ++n;
            Part part;
            if (c == QLatin1Char('d') && n <= 2)
                part = {Day, int(n), {}};
            else if (c == QLatin1Char('M') && n <= 2)
                part = {Month, int(n), {}};
            else if (c == QLatin1Char('y') && (n == 2 || n == 4))
                part = {Year, int(n), {}};
            else if (c.isLetter() || c == QLatin1Char('\'') || c.isDigit())
                return;  // names, quoted text, anything else: QLocale writes it
            else
                part = {Literal, 0, pattern.mid(i, n)};
            m_parts.append(part);
            m_length += part.kind == Literal ? int(n) : 4;
            i += n;
        }
        m_ok = true;
    }
    bool usable(QDate date) const { return m_ok && date.isValid() && date.year() >= 1000 && date.year() <= 9999; }
    QString format(QDate date) const
    {
        int year = 0, month = 0, day = 0;
        date.getDate(&year, &month, &day);
        QString out(m_length, Qt::Uninitialized);
        char16_t* at = reinterpret_cast<char16_t*>(out.data());
        const auto digits = [&at](int value, int width) {  // value below 10000
            char16_t d[4];
            int n = 0;
            do {
                d[n++] = char16_t(u'0' + value % 10);
                value /= 10;
            } while (value > 0);
            while (n < width)
                d[n++] = u'0';
            while (n > 0)
                *at++ = d[--n];
        };
        for (const Part& p : m_parts) {
            switch (p.kind) {
            case Day: digits(day, p.width); break;
            case Month: digits(month, p.width); break;
            case Year: digits(p.width == 2 ? year % 100 : year, p.width); break;
            case Literal:
                std::copy(p.text.utf16(), p.text.utf16() + p.text.size(), at);
                at += p.text.size();
                break;
            }
        }
        out.truncate(at - reinterpret_cast<char16_t*>(out.data()));
        return out;
    }

private:
    enum Kind { Day, Month, Year, Literal };
    struct Part {
        Kind kind;
        int width;
        QString text;
    };
    QList<Part> m_parts;
    int m_length = 0;  // room for the longest text
    bool m_ok = false;
};

// The locale's currency form split around its number, read once from the
// locale's own output: an amount below a thousand (no group separators) is then
// written from its digits alone, as the locale would write it.
class CurrencyForm {
public:
    CurrencyForm() = default;
    explicit CurrencyForm(const QLocale& locale)
    {
        if (locale.zeroDigit() != QLatin1String("0"))
            return;
        m_point = locale.decimalPoint();
        const QString one = locale.toString(1.0, 'f', 2);
        if (one != QLatin1Char('1') + m_point + QLatin1String("00"))
            return;
        m_ok = split(locale.toCurrencyString(1.0, QString(), 2), one, m_positive)
               && split(locale.toCurrencyString(-1.0, QString(), 2), one, m_negative);
    }
    // The amount as zx::Currency::toCurrencyText writes it, when it can be
    // written here (below a thousand, so with no group separator); nothing
    // otherwise.
    std::optional<QString> format(zx::Currency amount) const
    {
        const qint64 cents = amount.toCents().raw() / 100;
        if (!m_ok || cents >= 100000 || cents <= -100000)
            return std::nullopt;
        const bool negative = cents < 0;
        const qint64 a = negative ? -cents : cents;
        const QString digits = QString::number(a / 100) + m_point + QLatin1Char(char('0' + a % 100 / 10))
                               + QLatin1Char(char('0' + a % 10));
        const Parts& parts = negative ? m_negative : m_positive;
        return parts.prefix + digits + parts.suffix;
    }

private:
    struct Parts {
        QString prefix, suffix;
    };
    static bool split(const QString& written, const QString& number, Parts& parts)
    {
        const qsizetype at = written.indexOf(number);
        if (at < 0 || written.lastIndexOf(number) != at)
            return false;
        parts.prefix = written.left(at);
        parts.suffix = written.mid(at + number.size());
        return true;
    }
    QString m_point;
    Parts m_positive, m_negative;
    bool m_ok = false;
};

// A display format read once for all the cells of a column.
struct DisplayFormat {
    explicit DisplayFormat(const QString& sFormat)
        : empty(sFormat.isEmpty())
    {
        if (empty)
            return;
        code = Common().FormatCodeForFormatFunction(sFormat).trimmed();
        locale = zxcommon::regional::UserLocale();
        named = code.toLower();
        if (named == QLatin1String("short date")) {
            shortDate = zxcommon::regional::DateFormat(locale);
            shortDateNumbers = NumericDatePattern(shortDate, locale);
        } else if (named == QLatin1String("currency")) {
            currency = CurrencyForm(locale);
        }
    }
    // The format read for the user's locale as it is now: each fill of a grid
    // reads the same few formats again.
    static DisplayFormat of(const QString& sFormat)
    {
        if (sFormat.isEmpty())
            return DisplayFormat(sFormat);
        static QHash<QString, DisplayFormat> known;
        const auto it = known.constFind(sFormat);
        if (it != known.constEnd() && it->locale == zxcommon::regional::UserLocale())
            return *it;
        if (known.size() >= 64)
            known.clear();
        return *known.insert(sFormat, DisplayFormat(sFormat));
    }
    // The short date of a day as the locale writes it.
    QString shortDateText(QDate date) const
    {
        return shortDateNumbers.usable(date) ? shortDateNumbers.format(date) : locale.toString(date, shortDate);
    }
    bool empty;
    QString code;
    QLocale locale;
    QString named;
    QString shortDate;  // the locale's short date pattern, for "short date"
    NumericDatePattern shortDateNumbers;
    CurrencyForm currency;  // for "currency"
};

QString formatDisplayValue(const QString& sValue, const DisplayFormat& format);

}  // namespace

QString FormatDisplayValue(const QString& sValue, const QString& sFormat)
{
    if (sFormat.isEmpty() || sValue.trimmed().isEmpty())
        return sValue;
    return formatDisplayValue(sValue, DisplayFormat::of(sFormat));
}

namespace {

QString formatDisplayValue(const QString& sValue, const DisplayFormat& format)
{
    if (format.empty || sValue.trimmed().isEmpty())
        return sValue;
    const QString& code = format.code;
    const QLocale& locale = format.locale;
    const QString& named = format.named;

    // A stored date shown as a date alone: no time zone to consult (grids show
    // thousands of these).
    QDate storedDate;
    QTime storedTime;
    const bool stored = zx::DbValue::ReadStoredForm(sValue, storedDate, storedTime);
    if (stored && named == QLatin1String("short date"))
        return format.shortDateText(storedDate);
    if (stored && named == QLatin1String("long date"))
        return locale.toString(storedDate, QLocale::LongFormat);
    if (stored && named == QLatin1String("medium date"))
        return locale.toString(storedDate, QStringLiteral("dd-MMM-yy"));

    // Numbers and money: the database's form as it stands (a cell's value),
    // anything else as typed in the user's locale. A date text is no amount.
    const bool dateText = stored || zx::DbValue::IsDateText(sValue);
    std::optional<zx::Currency> amount;
    if (!dateText) {
        amount = zx::Currency::parseDbText(sValue);
        if (!amount)
            amount = zx::Currency::parseTyped(sValue);
    }
    if (amount) {
        // Money is shown as the figures round it (zx::Currency), never through a double.
        const double v = amount->toDouble();
        if (named == QLatin1String("currency")) {
            if (const std::optional<QString> fast = format.currency.format(*amount))
                return *fast;
            return amount->toCurrencyText(locale);
        }
        if (named == QLatin1String("standard"))
            return amount->format(locale, 2);
        if (named == QLatin1String("fixed"))
            return amount->format(locale, 2).remove(locale.groupSeparator());
        if (named == QLatin1String("general number"))
            return locale.toString(v, 'g', 15).remove(locale.groupSeparator());
        if (named == QLatin1String("percent"))
            return locale.toString(v * 100, 'f', 2) + QLatin1Char('%');
        if (!code.isEmpty() && code.contains(QRegularExpression(QStringLiteral("^[^0#]*[0#][0#,.]*[^0#]*$"))))
            return formatNumberPicture(*amount, code, locale);
    }

    // Dates and times: the database's text, a time "hh:nn", or a date as typed.
    QDateTime when;
    if (dateText) {
        when = zx::DbValue::ToDateTime(sValue);
    } else {
        const QTime t = zx::DbValue::ReadUserTime(sValue);
        if (t.isValid())
            when = QDateTime(zx::DbValue::TimeBaseDate(), t);
        else
            when = zx::DbValue::ReadUserDate(sValue, locale);
    }
    if (!when.isValid())
        return sValue;
    if (named == QLatin1String("short time"))
        return when.time().toString(QStringLiteral("HH:mm"));
    if (named == QLatin1String("medium time"))
        return when.time().toString(QStringLiteral("hh:mm AP"));
    if (named == QLatin1String("long time"))
        return locale.toString(when.time(), QLocale::LongFormat);
    if (named == QLatin1String("short date"))
        return format.shortDateText(when.date());
    if (named == QLatin1String("long date"))
        return locale.toString(when.date(), QLocale::LongFormat);
    if (named == QLatin1String("medium date"))
        return locale.toString(when.date(), QStringLiteral("dd-MMM-yy"));
    if (named == QLatin1String("general date"))
        return zxcommon::regional::GeneralText(when, locale);
    if (!isDatePicture(code))
        return sValue;
    return locale.toString(when, qtDatePattern(code));
}

}  // namespace

void SetCellTextOrPicture(FlexGrid* grid, int iCol, CtlType type, const QString& sValue,
                          const QString& sDisplayFormat)
{
    basFormSetup::Trap(Module, QStringLiteral("SetCellTextOrPicture"), 1, [&] {
        requireGrid(grid);
        if (type != CtlType::Check) {
            grid->SetTextMatrix(grid->Row(), iCol,
                                sDisplayFormat.isEmpty() ? sValue : FormatDisplayValue(sValue, sDisplayFormat));
            return;
        }
        const bool on = toBoolean(sValue);
        grid->SetCol(iCol);
        if (on)
            grid->SetCellPictureAlignment(4);
        grid->SetCellPicture(on);
    });
}

void SetGenericCellTextOrPicture(FlexGrid* grid, int iCol, const QString& sValue)
{
    basFormSetup::Trap(Module, QStringLiteral("SetGenericCellTextOrPicture"), 1, [&] {
        requireGrid(grid);
        if (sValue == QLatin1String("True") || sValue == QLatin1String("False")) {
            grid->SetCol(iCol);
            if (sValue == QLatin1String("True"))
                grid->SetCellPictureAlignment(4);
            grid->SetCellPicture(sValue == QLatin1String("True"));
            return;
        }
        grid->SetTextMatrix(grid->Row(), iCol, sValue);
    });
}

namespace {

void blankFirstRow(FlexGrid* grid)
{
    // An empty result: one blank row, its texts and ticks gone.
    grid->SetRows(2);
    grid->SetRow(1);
    FlexGridModel::RowBuffer blank;
    grid->gridModel()->storeRow(1, blank);
    grid->gridModel()->endFill();
}

void finishFill(FlexGrid* grid)
{
    grid->setEnabled(true);
    const FlexGrid::ViewSyncBatch once(grid);
    grid->SetRow(1);
    grid->SetCol(0);
}

// A value's text as a cell takes it, in UTF-8: blank gives nothing.
inline QByteArrayView blankAsEmpty(QByteArrayView t)
{
    // Nearly every text begins with a printable ASCII character.
    if (!t.isEmpty() && uchar(t.front()) > ' ' && uchar(t.front()) < 0x80)
        return t;
    for (qsizetype i = 0; i < t.size();) {
        const uchar u = uchar(t[i]);
        if (u >= 0x80) {
            // Beyond ASCII: Unicode decides what is a space. One character is
            // read; a sequence that is not UTF-8 reads as the replacement
            // character, which is no space.
            const qsizetype length = u >= 0xF8 ? 1 : u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC2 ? 2 : 1;
            if (length == 1 || i + length > t.size())
                return t;
            char32_t point = u & (0x7F >> length);
            for (qsizetype k = 1; k < length; ++k) {
                const uchar next = uchar(t[i + k]);
                if ((next & 0xC0) != 0x80)
                    return t;
                point = (point << 6) | (next & 0x3F);
            }
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) || !QChar::isSpace(point))
                return t;
            i += length;
            continue;
        }
        if (u != ' ' && (u < 0x09 || u > 0x0D))
            return t;
        ++i;
    }
    return {};
}

// The cells of one record of a recordset.
class RecordsetCells {
public:
    RecordsetCells(const zx::Recordset& rs, qint64 row, QVector<QByteArray>& scratch)
        : m_rs(rs), m_row(row), m_scratch(scratch)
    {
    }
    int fields() const { return m_rs.fieldCount(); }
    qint64 rowsInAll() const { return m_rs.recordCount(); }
    quint64 keptSerial() const { return 0; }
    QString text(int j) const { return cellValue(m_rs.valueAt(m_row, j)); }
    QByteArrayView utf8(int j) const
    {
        m_scratch[j] = text(j).toUtf8();
        return m_scratch[j];
    }

private:
    const zx::Recordset& m_rs;
    qint64 m_row;
    QVector<QByteArray>& m_scratch;
};

// The cells of a row being read from the database. The statement's column
// count and the scratch texts are taken once per read, not once per row.
class RowViewCells {
public:
    // The scratch of a read: one text per column of its statement.
    class Scratch {
    public:
        int columns(const cmnDbExecute::RowView& row)
        {
            if (m_columns < 0) {
                m_columns = row.columnCount();
                m_texts.resize(m_columns);
            }
            return m_columns;
        }
        QByteArray* texts() { return m_texts.data(); }

    private:
        int m_columns = -1;
        QVector<QByteArray> m_texts;
    };

    RowViewCells(const cmnDbExecute::RowView& row, Scratch& scratch)
        : m_row(row), m_fields(scratch.columns(row)), m_scratch(scratch.texts())
    {
    }
    int fields() const { return m_fields; }
    // 0 when the read does not know.
    qint64 rowsInAll() const { return m_row.keptRows(); }
    quint64 keptSerial() const { return m_row.keptSerial(); }
    QString text(int j) const { return QString::fromUtf8(utf8(j)); }
    QByteArrayView utf8(int j) const { return blankAsEmpty(m_row.text(j, m_scratch[j])); }

private:
    const cmnDbExecute::RowView& m_row;
    int m_fields;
    QByteArray* m_scratch;
};

// Records to rows: each is handed to onRow as cells.
template <class OnRow>
void eachRecord(zx::Recordset& rs, OnRow&& onRow)
{
    if (!rs.isOpen())
        return;
    QVector<QByteArray> scratch(rs.fieldCount());
    const qint64 count = rs.recordCount();
    for (qint64 r = 0; r < count; ++r)
        onRow(RecordsetCells(rs, r, scratch));
}

// A fill staged beside the rows shown: a row that was there before keeps what
// the fill does not write (its other columns and ticks), a new row starts blank.
// The grid shows the new rows only once every record has been read.
class Staging {
public:
    explicit Staging(FlexGrid* grid)
        : m_model(grid->gridModel()), m_staged(grid->Cols()), m_oldRows(m_model->dataRows()),
          m_cols(grid->Cols()), m_textCells(m_cols), m_pictureCells(m_cols), m_text(m_textCells.data()),
          m_picture(m_pictureCells.data())
    {
        m_model->lendSpare(m_staged);
    }
    qint64 rows() const { return m_staged.rows(); }
    void reserve(qint64 rows) { m_staged.reserve(rows); }
    // A fill that writes every column's text, over rows without pictures,
    // keeps nothing of them: they need not be read.
    void writesEveryCell()
    {
        if (!m_model->mayHavePictures())
            m_oldRows = 0;
    }
    void beginRow()
    {
        const qint64 row = m_staged.rows() + 1;
        if (row >= qint64(std::numeric_limits<int>::max()))
            zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
        if (row > m_oldRows) {
            std::fill_n(m_text, m_cols, QByteArrayView());
            std::fill_n(m_picture, m_cols, false);
            return;
        }
        m_model->rowCells(int(row), m_text, m_picture);
    }
    void setText(int col, QByteArrayView text) { m_text[col] = text; }
    bool& picture(int col) { return m_picture[col]; }
    void endRow() { m_staged.append(m_text, m_picture); }
    // Shows the staged rows; none gives the one blank row.
    void finish(FlexGrid* grid)
    {
        if (m_staged.rows() == 0)
            blankFirstRow(grid);
        else
            m_model->takeFill(std::move(m_staged));
    }

private:
    FlexGridModel* m_model;
    FlexGridModel::Staged m_staged;
    int m_oldRows;
    int m_cols;
    // The row being staged, written through plain pointers: a row is a handful
    // of cells and there are rows by the ten thousand.
    QVector<QByteArrayView> m_textCells;
    QVector<bool> m_pictureCells;
    QByteArrayView* m_text;
    bool* m_picture;
};

// The field-table row of column n of the grid's map; -1 where the map ends (a
// field id 0). A field id the screen lacks raises 9.
int mappedFieldRow(DefinitionScreen& screen, const GridColumnMap& map, int gridId, int n)
{
    const int fieldId = gridId < map.GridCount() ? map.At(gridId, n) : 0;
    if (fieldId == 0)
        return -1;
    const int row = basFormActions::LocateByFieldId(screen, fieldId);
    if (row < 0 || row >= screen.Fields.size())
        zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
    return row;
}

// Fills through a column map from the rows that forEach hands over.
template <class ForEach>
qint64 fillByMap(FlexGrid* grid, const GridColumnMap& map, DefinitionScreen& screen, ForEach&& forEach)
{
    requireGrid(grid);
    // The columns the map fills, with their fields, found on the first row.
    struct Column {
        CtlType type;
        DisplayFormat format;
    };
    QVector<Column> columns;
    bool mapped = false;
    // Which fields fill the columns, when every one shows its value as it
    // stands (no format, no tick): the same rows then always show alike.
    QByteArray how;
    const auto mapColumns = [&] {
        const int gridId = grid->Index();
        bool raw = true;
        for (int n = 0; n < map.ColumnCount() && n < grid->Cols(); ++n) {
            const int row = mappedFieldRow(screen, map, gridId, n);
            if (row < 0)
                break;
            columns.append({screen.Fields[row].ControlType, DisplayFormat::of(screen.Fields[row].DisplayFormat)});
            raw = raw && columns.back().type != CtlType::Check && columns.back().format.empty;
            how += QByteArray::number(row) + ',';
        }
        if (!raw)
            how.clear();
        mapped = true;
    };
    Staging staging(grid);
    QVector<QByteArray> texts;
    // The rows of a kept read the grid already shows, filled the same way and
    // unchanged since: nothing to fill again.
    quint64 serial = 0;
    bool shownAlready = false;
    forEach([&](const auto& cells) {
        if (shownAlready)
            return;
        if (!mapped) {
            mapColumns();
            serial = how.isEmpty() ? 0 : cells.keptSerial();
            if (grid->gridModel()->filledFrom(serial, how)) {
                shownAlready = true;
                return;
            }
            texts.resize(columns.size());
            staging.reserve(cells.rowsInAll());
            if (columns.size() == grid->Cols()
                && std::none_of(columns.cbegin(), columns.cend(), [](const Column& c) { return c.type == CtlType::Check; }))
                staging.writesEveryCell();
        }
        staging.beginRow();
        const int fields = cells.fields();
        const Column* column = std::as_const(columns).data();
        for (int n = 0; n < columns.size(); ++n) {
            if (column[n].type != CtlType::Check && column[n].format.empty) {
                // Shown as it stands: the cell takes the value's own UTF-8.
                staging.setText(n, n < fields ? cells.utf8(n) : QByteArrayView());
                continue;
            }
            const QString value = n < fields ? cells.text(n) : QString();
            if (column[n].type != CtlType::Check) {
                texts[n] = formatDisplayValue(value, column[n].format).toUtf8();
                staging.setText(n, texts[n]);
                continue;
            }
            // A value that is no yes/no is reported for its cell, which stays.
            basFormSetup::Trap(Module, QStringLiteral("SetCellTextOrPicture"), 1,
                               [&] { staging.picture(n) = toBoolean(value); });
        }
        staging.endRow();
    });
    if (shownAlready) {
        finishFill(grid);
        return grid->gridModel()->dataRows();
    }
    const qint64 shown = staging.rows();
    staging.finish(grid);
    if (shown > 0)
        grid->gridModel()->setFilledFrom(serial, how);
    finishFill(grid);
    return shown;
}

// Fills every field of the rows that forEach hands over.
template <class ForEach>
qint64 fillGeneric(FlexGrid* grid, ForEach&& forEach)
{
    requireGrid(grid);
    Staging staging(grid);
    forEach([&](const auto& cells) {
        const int fields = cells.fields();
        if (staging.rows() == 0 && fields > grid->Cols())
            zx::Raise(381, QStringLiteral("Invalid property array index"), quorvel::ProductName);
        staging.beginRow();
        for (int j = 0; j < fields; ++j) {
            const QByteArrayView value = cells.utf8(j);
            if (value == "True")
                staging.picture(j) = true;
            else if (value == "False")
                staging.picture(j) = false;
            else
                staging.setText(j, value);
        }
        staging.endRow();
    });
    const qint64 shown = staging.rows();
    staging.finish(grid);
    finishFill(grid);
    return shown;
}

}  // namespace

qint64 FillGridFromRecordset(FlexGrid* grid, zx::Recordset& rs, const GridColumnMap& map, DefinitionScreen& screen)
{
    qint64 shown = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillGridFromRecordset"), 1, [&] {
        shown = fillByMap(grid, map, screen, [&](auto&& onRow) { eachRecord(rs, onRow); });
    });
    rs.close();
    return shown;
}

qint64 FillGridFromRows(FlexGrid* grid, const RowSource& rows, const GridColumnMap& map, DefinitionScreen& screen)
{
    qint64 shown = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillGridFromRows"), 1, [&] {
        shown = fillByMap(grid, map, screen, [&](auto&& onRow) {
            RowViewCells::Scratch scratch;
            rows([&](const cmnDbExecute::RowView& row) { onRow(RowViewCells(row, scratch)); });
        });
    });
    return shown;
}

void FormatGridColumn(FlexGrid* grid, int col, const QString& sFormat)
{
    if (!grid || col < 0 || col >= grid->Cols())
        return;
    for (int r = 1; r < grid->Rows(); ++r)
        grid->SetTextMatrix(r, col, FormatDisplayValue(grid->TextMatrix(r, col), sFormat));
}

namespace {

const char* const FitColumnsProperty = "FitColumnsToText";
// Each fitted column's width before its texts first widened it.
const char* const UnwidenedProperty = "FitColumnsUnwidened";
const char* const GiveWayProperty = "FitColumnsGiveWay";
const char* const DesignedWidthsProperty = "FitColumnsDesigned";

// The room the heading painter leaves beside a text.
int headingMargin(const FlexGrid* grid)
{
    return 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader()) + 4;
}

// The width a heading wider than `width` widens its column to: two lines
// broken between words, a single word taking the room it needs; no wider
// than `shown`, where only a word wider than that breaks inside.
int headingWidth(const QFontMetrics& fm, const QString& heading, int width, int margin, int shown)
{
    const int whole = fm.horizontalAdvance(heading) + margin;
    if (width <= 0 || whole <= width)
        return width;
    int widestWord = 0;
    for (const QString& word : heading.split(QLatin1Char(' ')))
        widestWord = qMax(widestWord, fm.horizontalAdvance(word));
    return qMax(width, qMin(qMax((whole - margin + 1) / 2, widestWord) + margin, shown));
}

// The least width of a column that gives way: its heading. A text cut to make
// room ends in an ellipsis and shows whole as the cell's tip. The heading's
// painted extent may pass its advance by a pixel.
int giveWayLeast(const FlexGrid* grid, int col)
{
    const QFontMetrics headerMetrics(grid->horizontalHeader()->font());
    const QString heading = grid->TextMatrix(0, col);
    return qMax(headerMetrics.horizontalAdvance(heading),
                headerMetrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, heading).width())
           + headingMargin(grid);
}

// The room the cell painter leaves beside a text.
int cellMargin(const FlexGrid* grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
}

// A grid whose rows fit its height and whose columns pass its width: the
// columns not fitted to their texts narrow from their designed widths, each
// no further than its heading and its widest text, by shares of what each has
// to spare, so no sideways scroll bar hides the rows; nothing is cut to make
// room. Where the columns fit, they keep their designed widths.
void narrowToTexts(FlexGrid* grid)
{
    const QList<int> designed = grid->property(DesignedWidthsProperty).value<QList<int>>();
    const QList<int> fitted = grid->property(FitColumnsProperty).value<QList<int>>();
    const QHeaderView* header = grid->horizontalHeader();
    const int rowsRoom = grid->height() - 2 * grid->frameWidth()
                         - (header->isHidden() ? 0 : std::max(header->height(), header->sizeHint().height()));
    if (designed.size() != grid->Cols() || grid->verticalHeader()->length() > rowsRoom)
        return;
    // The others as designed; a column hidden since stays hidden.
    QList<int> others;
    int total = 0;
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
            continue;
        if (fitted.contains(c) || designed[c] <= 0) {
            total += grid->columnWidth(c);
            continue;
        }
        others << c;
        total += designed[c];
    }
    const int excess = total - (grid->width() - 2 * grid->frameWidth());
    QList<int> spares;
    int spare = 0;
    if (excess > 0) {
        const QFontMetrics plain = grid->fontMetrics();
        QFont boldFont = grid->font();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        FlexGridModel* model = grid->gridModel();
        for (int c : std::as_const(others)) {
            int least = giveWayLeast(grid, c);
            for (int r = 1; r < grid->Rows(); ++r) {
                const QString text = model->text(r, c);
                if (!text.isEmpty())
                    least = qMax(least, (model->bold(r, c) ? bold : plain).horizontalAdvance(text) + cellMargin(grid));
            }
            spares << qMax(0, designed[c] - least);
            spare += spares.back();
        }
    }
    const int take = qMin(qMax(0, excess), spare);
    int taken = 0;
    for (qsizetype i = 0; i < others.size(); ++i) {
        const int c = others[i];
        int part = 0;
        if (take > 0)
            part = i + 1 == others.size() ? take - taken : int(qint64(take) * spares[i] / spare);
        taken += part;
        if (grid->columnWidth(c) != designed[c] - part)
            grid->setColumnWidth(c, designed[c] - part);
    }
}

// Widens the grid's fitted columns among [firstCol, lastCol] to the texts of
// data rows firstRow to lastRow.
void fitColumns(FlexGrid* grid, int firstRow, int lastRow, int firstCol, int lastCol)
{
    const QList<int> cols = grid->property(FitColumnsProperty).value<QList<int>>();
    const int margin = cellMargin(grid);
    const QFontMetrics plain = grid->fontMetrics();
    QFont boldFont = grid->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // Widths measured before: a list refilled at each row move shows mostly
    // amounts it has measured already, and shaping a text is not cheap.
    struct Measured {
        QFont font;
        int dpi = 0;
        QHash<QString, int> widths[2];
    };
    static Measured measured;
    if (measured.dpi != grid->logicalDpiY() || measured.font != grid->font()) {
        measured.font = grid->font();
        measured.dpi = grid->logicalDpiY();
        measured.widths[0].clear();
        measured.widths[1].clear();
    }
    const auto width = [&](const QString& text, bool inBold) {
        QHash<QString, int>& known = measured.widths[inBold];
        const auto it = known.constFind(text);
        if (it != known.cend())
            return *it;
        if (known.size() > 4096)
            known.clear();
        const int w = (inBold ? bold : plain).horizontalAdvance(text);
        known.insert(text, w);
        return w;
    };
    FlexGridModel* model = grid->gridModel();
    // Every row told at once (a fill, the list shown anew): the columns are
    // worked out from the width they had before any text widened them, so a
    // wide amount of the rows shown before does not stay.
    const bool whole = firstRow <= 1 && lastRow >= grid->Rows() - 1;
    QList<int> before = grid->property(UnwidenedProperty).value<QList<int>>();
    if (before.size() != grid->Cols())
        before = QList<int>(grid->Cols(), 0);
    bool unwidenedChanged = false;
    for (int col : cols) {
        if (col < firstCol || col > lastCol || col >= grid->Cols() || grid->columnWidth(col) <= 0)
            continue;
        int need = 0;
        for (int r = qMax(1, firstRow); r <= lastRow && r < grid->Rows(); ++r) {
            const QString text = model->text(r, col);
            if (!text.isEmpty())
                need = qMax(need, width(text, model->bold(r, col)) + margin);
        }
        if (whole && before[col] > 0)
            need = qMax(need, before[col]);
        if (need == grid->columnWidth(col) || (need < grid->columnWidth(col) && !(whole && before[col] > 0)))
            continue;
        if (need > grid->columnWidth(col) && before[col] <= 0) {
            before[col] = grid->columnWidth(col);
            unwidenedChanged = true;
        } else if (need == before[col]) {
            before[col] = 0;
            unwidenedChanged = true;
        }
        // A heading broken inside a word for the narrower column breaks again
        // for the wider one, so no lone letter ends up on its second line; a
        // word a little wider than the amounts widens the column a little more.
        const QString heading = grid->TextMatrix(0, col);
        if (heading.contains(QChar(0x200B))) {
            const QHeaderView* header = grid->horizontalHeader();
            const QFontMetrics headerMetrics(header->font());
            const int headingMargin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
            const QString plain = QString(heading).remove(QChar(0x200B));
            int widestWord = 0;
            for (const QString& word : plain.split(QLatin1Char(' ')))
                widestWord = qMax(widestWord, headerMetrics.horizontalAdvance(word));
            if (widestWord + headingMargin <= need + need / 4)
                need = qMax(need, widestWord + headingMargin);
            grid->setColumnWidth(col, need);
            grid->SetTextMatrix(0, col, basFormSetup::BreakableText(plain, headerMetrics, need - headingMargin));
        } else {
            grid->setColumnWidth(col, need);
        }
    }
    if (unwidenedChanged)
        grid->setProperty(UnwidenedProperty, QVariant::fromValue(before));
    bool giving = false;
    const int giveWay = grid->property(GiveWayProperty).toInt(&giving);
    if (!giving) {
        narrowToTexts(grid);
        return;
    }
    if (giveWay < 0 || giveWay >= grid->Cols() || grid->columnWidth(giveWay) <= 0)
        return;
    // What the grid shows beside a vertical scroll bar.
    const int shown = grid->width() - 2 * grid->frameWidth()
                      - grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    int total = 0;
    for (int c = 0; c < grid->Cols(); ++c)
        total += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    // Never below its heading.
    const int least = giveWayLeast(grid, giveWay);
    const int now = grid->columnWidth(giveWay);
    const int fitted = qMax(least, total > shown ? now - (total - shown) : now);
    if (fitted != now)
        grid->setColumnWidth(giveWay, fitted);
}

}  // namespace

void FitColumnsToText(FlexGrid* grid, const QList<int>& cols, int giveWayCol)
{
    if (!grid)
        return;
    const bool watched = grid->property(FitColumnsProperty).isValid();
    grid->setProperty(FitColumnsProperty, QVariant::fromValue(cols));
    QList<int> designed;
    for (int c = 0; c < grid->Cols(); ++c)
        designed << grid->columnWidth(c);
    grid->setProperty(DesignedWidthsProperty, QVariant::fromValue(designed));
    grid->setProperty(GiveWayProperty, giveWayCol >= 0 ? QVariant(giveWayCol) : QVariant());
    fitColumns(grid, 1, grid->Rows() - 1, 0, grid->Cols() - 1);
    if (watched)
        return;
    // A grid laid out anew (the window opened or resized) fits its columns
    // to what it shows again.
    class FitOnResize : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                if (auto* g = qobject_cast<FlexGrid*>(watched); g && !g->property(GiveWayProperty).isValid())
                    narrowToTexts(g);
            return false;
        }
    };
    grid->installEventFilter(new FitOnResize(grid));
    FlexGridModel* model = grid->gridModel();
    QObject::connect(model, &QAbstractItemModel::dataChanged, grid,
                     [grid](const QModelIndex& from, const QModelIndex& to) {
                         fitColumns(grid, from.row() + 1, to.row() + 1, from.column(), to.column());
                     });
    // Columns only widen: the rows there before were fitted already.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid,
                     [grid](const QModelIndex&, int first, int last) {
                         fitColumns(grid, first + 1, last + 1, 0, grid->Cols() - 1);
                     });
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid] { fitColumns(grid, 1, grid->Rows() - 1, 0, grid->Cols() - 1); });
}

int FitHeadingsToText(FlexGrid* grid, const QList<int>& cols)
{
    if (!grid)
        return 0;
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics fm(header->font());
    const int margin = headingMargin(grid);
    const int shown = grid->width() - 2 * grid->frameWidth();
    const int oneLine = header->sizeHint().height();
    const bool scrolled = header->length() > shown;
    int textHeight = fm.height();
    for (int col : cols) {
        const int width = col >= 0 && col < grid->Cols() ? grid->columnWidth(col) : 0;
        const QString heading = width > 0 ? grid->TextMatrix(0, col) : QString();
        const int whole = fm.horizontalAdvance(heading) + margin;
        if (width <= 0 || whole <= width)
            continue;
        const int wider = headingWidth(fm, heading, width, margin, shown);
        const QString text = basFormSetup::BreakableText(heading, fm, wider - margin);
        grid->setColumnWidth(col, wider);
        grid->SetTextMatrix(0, col, text);
        textHeight = qMax(textHeight,
                          fm.boundingRect(QRect(0, 0, wider - margin, 1 << 20), Qt::TextWordWrap, text).height());
    }
    int grown = 0;
    if (textHeight > fm.height()) {
        grown = textHeight - fm.height();
        grid->SetRowHeight(0, twips::FromPixels(oneLine + grown, grid));
    }
    if (!scrolled && header->length() > shown)
        grown += grid->horizontalScrollBar()->sizeHint().height();
    if (grown > 0)
        grid->resize(grid->width(), grid->height() + grown);
    return grown;
}

int FitHeadingsAndLabelsToText(DefinitionScreen& screen, int iTab, FlexGrid* grid, const QList<int>& cols)
{
    const int below = grid->y() + grid->height();
    const int taller = FitHeadingsToText(grid, cols);
    if (taller > 0)
        basFormSetup::MakeRoomBelow(screen, iTab, below, taller, grid);
    return taller + basFormSetup::FitLabelsToText(screen, iTab);
}

int WidthToShowWhole(const FlexGrid* grid, const QList<int>& cols, int giveWayCol, const QStringList& texts)
{
    if (!grid)
        return 0;
    int widest = 0;
    for (const QString& text : texts)
        widest = qMax(widest, grid->fontMetrics().horizontalAdvance(text) + cellMargin(grid));
    const QFontMetrics heading(grid->horizontalHeader()->font());
    // A word wider than the grid shows breaks inside as it is.
    const int shown = grid->width() - 2 * grid->frameWidth();
    int need = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < grid->Cols(); ++c) {
        const int width = grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        if (width <= 0)
            continue;
        if (c == giveWayCol)
            need += giveWayLeast(grid, c);
        else if (cols.contains(c))
            need += qMax(widest, headingWidth(heading, grid->TextMatrix(0, c), width, headingMargin(grid), shown));
        else
            need += width;
    }
    return need;
}

qint64 FillGenericGridFromRecordset(FlexGrid* grid, zx::Recordset& rs)
{
    qint64 shown = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillGenericGridFromRecordset"), 1, [&] {
        shown = fillGeneric(grid, [&](auto&& onRow) { eachRecord(rs, onRow); });
    });
    rs.close();
    return shown;
}

qint64 FillGenericGridFromRows(FlexGrid* grid, const RowSource& rows)
{
    qint64 shown = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillGenericGridFromRows"), 1, [&] {
        shown = fillGeneric(grid, [&](auto&& onRow) {
            RowViewCells::Scratch scratch;
            rows([&](const cmnDbExecute::RowView& row) { onRow(RowViewCells(row, scratch)); });
        });
    });
    return shown;
}

bool AddCurrentRecordToGrid(FlexGrid* grid, const GridColumnMap& map, DefinitionScreen& screen, bool bAddRow)
{
    return basFormSetup::Trap(Module, QStringLiteral("AddCurrentRecordToGrid"), 1, [&] {
        requireGrid(grid);
        if (bAddRow) {
            if (grid->Rows() > 2) {
                grid->SetRows(grid->Rows() + 1);
            } else {
                // The one data row is reused only when it is the blank row of an
                // empty grid: no text and no tick in any of its cells.
                bool blank = true;
                for (int c = 0; c < grid->Cols() && blank; ++c)
                    blank = grid->TextMatrix(1, c).isEmpty() && !grid->gridModel()->picture(1, c);
                grid->SetRow(1);
                if (!blank)
                    grid->SetRows(grid->Rows() + 1);
            }
            grid->SetRow(grid->Rows() - 1);
        }
        const int gridId = grid->Index();
        for (int n = 0; n < map.ColumnCount(); ++n) {
            const int row = mappedFieldRow(screen, map, gridId, n);
            if (row < 0)
                break;
            const FieldDef& f = screen.Fields[row];
            QString value = basFormActions::GetControlValue(screen, f.ControlType, f.DataType, row, true);
            if (f.ControlType == CtlType::Text)
                value = basFormActions::TypedTextToDb(f.DataType, value);
            SetCellTextOrPicture(grid, n, f.ControlType, value, f.DisplayFormat);
        }
    });
}

namespace {

void blankCurrentRow(FlexGrid* grid)
{
    // The current column goes back where it was: left on the last one, a list
    // wider than its box would show its end and hide its first columns.
    const int col = grid->Col();
    for (int n = 0; n < grid->Cols(); ++n) {
        grid->SetCol(n);
        if (grid->CellPicture())
            grid->SetCellPicture(false);
        else
            grid->SetTextMatrix(grid->Row(), n, QString());
    }
    grid->SetCol(col);
}

}  // namespace

bool DeleteGridRow(FlexGrid* grid)
{
    return basFormSetup::Trap(Module, QStringLiteral("DeleteGridRow"), 1, [&] {
        requireGrid(grid);
        if (grid->Rows() <= 2) {
            const int row = grid->Row();
            grid->SetRow(qMax(1, row));
            blankCurrentRow(grid);
        } else {
            const int row = grid->Row();
            if (row < 1 || row >= grid->Rows())
                zx::Raise(30015, QStringLiteral("Cannot remove the heading row"), quorvel::ProductName);
            grid->RemoveItem(row);
            grid->SetRow(qMin(row, grid->Rows() - 1));
        }
    });
}

void ResetGrid(FlexGrid* grid)
{
    basFormSetup::Trap(Module, QStringLiteral("ResetGrid"), 1, [&] {
        requireGrid(grid);
        grid->SetRows(2);
        grid->SetRow(1);
        blankCurrentRow(grid);
    });
}

void ReduceGridSelection(FlexGrid* grid)
{
    basFormSetup::Trap(Module, QStringLiteral("ReduceGridSelection"), 1, [&] {
        requireGrid(grid);
        if (grid->Rows() == grid->FixedRows() + 1)
            return;
        if (grid->RowSel() != grid->Row())
            grid->SetRowSel(grid->Row());
    });
}

void ClearGridCells(FlexGrid* grid, const QString& sBackColour)
{
    basFormSetup::Trap(Module, QStringLiteral("ClearGridCells"), 1, [&] {
        requireGrid(grid);
        grid->SetRedraw(false);
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->FixedCols());
        grid->SetRowSel(grid->Rows() - 1);
        grid->SetColSel(grid->Cols() - 1);
        grid->SetText(QString());
        if (!sBackColour.isEmpty())
            grid->SetCellBackColor(colourFromNumber(sBackColour));
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->FixedCols());
        grid->SetRedraw(true);
    });
    if (grid)
        grid->SetRedraw(true);
}

void SetColumnColour(FlexGrid* grid, int iCol, const QString& sColour)
{
    basFormSetup::Trap(Module, QStringLiteral("SetColumnColour"), 1, [&] {
        requireGrid(grid);
        grid->SetRedraw(false);
        grid->SetRow(grid->FixedRows());
        grid->SetCol(iCol);
        grid->SetRowSel(grid->Rows() - 1);
        grid->SetColSel(iCol);
        grid->SetCellBackColor(colourFromNumber(sColour));
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->FixedCols());
        grid->SetRedraw(true);
    });
    if (grid)
        grid->SetRedraw(true);
}

}  // namespace basGrid
