#include "ReportFlow.h"

#include "Regional.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace reports::detail {

namespace {

constexpr double BaseFontPt = 10.0;
// Device pixels within which two positions count as one.
constexpr double Epsilon = 0.5;

// --- The style sheet's rules for table cells -------------------------------

struct CellStyle {
    bool bold = false;
    bool italic = false;
    bool nowrap = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool middle = false;  // vertical-align: middle
    QColor background;
    double fontPt = BaseFontPt;
};

using Declarations = QList<QPair<QString, QString>>;

Declarations parseDeclarations(const QString& text)
{
    Declarations out;
    for (const QString& d : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = d.indexOf(QLatin1Char(':'));
        if (colon > 0)
            out.append({d.left(colon).trimmed().toLower(), d.mid(colon + 1).trimmed()});
    }
    return out;
}

double pointSize(const QString& v, double inherited)
{
    QString s = v.trimmed().toLower();
    if (s.endsWith(QLatin1String("pt")))
        return s.chopped(2).toDouble();
    if (s.endsWith(QLatin1String("px")))
        return s.chopped(2).toDouble() * 0.75;
    if (s == QLatin1String("small") || s == QLatin1String("smaller"))
        return inherited / 1.2;
    if (s == QLatin1String("large") || s == QLatin1String("larger"))
        return inherited * 1.2;
    return inherited;
}

void applyDecls(CellStyle& st, const Declarations& decls)
{
    for (const auto& [name, value] : decls) {
        const QString v = value.toLower();
        if (name == QLatin1String("font-weight"))
            st.bold = v == QLatin1String("bold") || v.toInt() >= 600;
        else if (name == QLatin1String("font-style"))
            st.italic = v == QLatin1String("italic");
        else if (name == QLatin1String("white-space"))
            st.nowrap = v == QLatin1String("nowrap") || v == QLatin1String("pre");
        else if (name == QLatin1String("text-align"))
            st.align = v == QLatin1String("right") ? Qt::AlignRight : v == QLatin1String("center") ? Qt::AlignHCenter : Qt::AlignLeft;
        else if (name == QLatin1String("vertical-align"))
            st.middle = v == QLatin1String("middle");
        else if (name == QLatin1String("background-color") || name == QLatin1String("background"))
            st.background = QColor(value);
        else if (name == QLatin1String("font-size"))
            st.fontPt = pointSize(v, st.fontPt);
    }
}

struct StyleSheet {
    struct Rule {
        QString tag;  // empty: any
        QString cls;  // empty: none
        Declarations decls;
    };
    QList<Rule> rules;

    explicit StyleSheet(const QString& css)
    {
        static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                                QRegularExpression::DotMatchesEverythingOption);
        QString text = css;
        text.remove(comment);
        for (const QString& block : text.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
            const qsizetype open = block.indexOf(QLatin1Char('{'));
            if (open < 0)
                continue;
            const Declarations decls = parseDeclarations(block.mid(open + 1));
            for (QString sel : block.left(open).split(QLatin1Char(','))) {
                sel = sel.trimmed().toLower();
                if (sel.isEmpty() || sel.contains(QLatin1Char(' ')) || sel.contains(QLatin1Char('>')))
                    continue;  // only plain tag and tag.class selectors reach a cell
                const qsizetype dot = sel.indexOf(QLatin1Char('.'));
                rules.append({dot < 0 ? sel : sel.left(dot), dot < 0 ? QString() : sel.mid(dot + 1), decls});
            }
        }
    }

    // The style of a cell: the tag's rules, then its class's (the more
    // particular wins, as in CSS), in the sheet's order within each.
    CellStyle cell(const QString& tag, const QString& cls) const
    {
        CellStyle st;
        if (tag == QLatin1String("th")) {
            st.bold = true;
            st.align = Qt::AlignHCenter;
        }
        for (const Rule& r : rules)
            if (r.cls.isEmpty() && (r.tag == tag || r.tag == QLatin1String("body") || r.tag == QLatin1String("table")))
                applyDecls(st, r.decls);
        const QStringList classes = cls.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const Rule& r : rules)
            if (!r.cls.isEmpty() && (r.tag.isEmpty() || r.tag == tag) && classes.contains(r.cls))
                applyDecls(st, r.decls);
        return st;
    }
};

// --- Markup --------------------------------------------------------------

QHash<QString, QString> attributes(QStringView tag)
{
    static const QRegularExpression re(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
    QHash<QString, QString> out;
    for (auto it = re.globalMatch(tag); it.hasNext();) {
        const auto m = it.next();
        QString v = m.captured(2);
        if (!m.hasCaptured(2))
            v = m.hasCaptured(3) ? m.captured(3) : m.captured(4);
        out.insert(m.captured(1).toLower(), v);
    }
    return out;
}

// The name of the tag starting at text[at] ('<'), lower case, with a leading
// '/' for a closing tag; empty when it is no tag.
QString tagName(const QString& text, qsizetype at)
{
    qsizetype i = at + 1;
    QString name;
    if (i < text.size() && text[i] == QLatin1Char('/')) {
        name += QLatin1Char('/');
        ++i;
    }
    while (i < text.size() && (text[i].isLetterOrNumber()))
        name += text[i++].toLower();
    return name.size() > (name.startsWith(QLatin1Char('/')) ? 1 : 0) ? name : QString();
}

// Whether tagName(text, at) is name (lower case), or "/name" with closing:
// read in place, as every tag of every row is looked at.
bool tagIs(const QString& text, qsizetype at, QLatin1String name, bool closing)
{
    qsizetype i = at + 1;
    const bool slash = i < text.size() && text[i] == QLatin1Char('/');
    if (slash != closing)
        return false;
    if (slash)
        ++i;
    qsizetype k = 0;
    for (; i < text.size() && text[i].isLetterOrNumber(); ++i, ++k)
        if (k >= name.size() || text[i].toLower() != QChar(name[k]))
            return false;
    return k > 0 && k == name.size();
}

// Where the element opened by the tag ending before from ends: the start of
// its closing tag </name>, counting nested elements of the same name; -1 when
// the text does not hold it yet.
qsizetype closingTag(const QString& text, qsizetype from, QLatin1String name, qsizetype* after)
{
    int depth = 0;
    qsizetype i = from;
    while ((i = text.indexOf(QLatin1Char('<'), i)) >= 0) {
        const qsizetype end = text.indexOf(QLatin1Char('>'), i);
        if (end < 0)
            return -1;
        if (tagIs(text, i, name, false) && text[end - 1] != QLatin1Char('/')) {
            ++depth;
        } else if (tagIs(text, i, name, true)) {
            if (depth == 0) {
                *after = end + 1;
                return i;
            }
            --depth;
        }
        i = end + 1;
    }
    return -1;
}

QString decodeEntities(const QString& s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out += s[i];
            continue;
        }
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        if (semi < 0 || semi - i > 10) {
            out += s[i];
            continue;
        }
        const QString name = s.mid(i + 1, semi - i - 1);
        char32_t c = 0;
        if (name == QLatin1String("amp")) c = '&';
        else if (name == QLatin1String("lt")) c = '<';
        else if (name == QLatin1String("gt")) c = '>';
        else if (name == QLatin1String("quot")) c = '"';
        else if (name == QLatin1String("apos")) c = '\'';
        else if (name == QLatin1String("nbsp")) c = 0xA0;
        else if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X"))) c = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(QLatin1Char('#'))) c = name.mid(1).toUInt();
        if (c == 0) {
            out += s[i];
            continue;
        }
        out += QString::fromUcs4(&c, 1);
        i = semi;
    }
    return out;
}

// --- Cells ---------------------------------------------------------------

struct Run {
    QString text;
    int format = 0;  // bit 0 bold, bit 1 italic, bit 2 underline; bits 8.. size steps + 16
};

int formatKey(bool bold, bool italic, bool underline, int sizeStep)
{
    return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | ((sizeStep + 16) << 8);
}

using Line = QList<Run>;

// Whether a cell needs a QTextDocument of its own: anything but text and the
// bare inline tags laid out here (b, strong, i, em, u, small, big, span, br).
// A tag with attributes (a styled span, a classed b) or any other tag would
// otherwise lose what it says.
bool needsDocument(const QString& html)
{
    static const QStringList inlineTags = {QStringLiteral("b"),     QStringLiteral("strong"), QStringLiteral("i"),
                                           QStringLiteral("em"),    QStringLiteral("u"),      QStringLiteral("small"),
                                           QStringLiteral("big"),   QStringLiteral("span"),   QStringLiteral("br")};
    qsizetype i = 0;
    while ((i = html.indexOf(QLatin1Char('<'), i)) >= 0) {
        const qsizetype gt = html.indexOf(QLatin1Char('>'), i);
        if (gt < 0)
            return true;
        const QString name = tagName(html, i);
        const bool closing = name.startsWith(QLatin1Char('/'));
        if (!inlineTags.contains(closing ? name.mid(1) : name))
            return true;
        const qsizetype rest = i + 1 + name.size();
        QStringView attrs = QStringView(html).mid(rest, gt - rest).trimmed();
        if (attrs.endsWith(QLatin1Char('/')))
            attrs.chop(1);
        if (!attrs.trimmed().isEmpty())
            return true;
        i = gt + 1;
    }
    return false;
}

// A cell's inline markup as lines of formatted runs, white space folded as
// HTML folds it.
QList<Line> inlineLines(const QString& html, bool boldCell, bool italicCell)
{
    QList<Line> lines(1);
    int bold = boldCell ? 1 : 0, italic = italicCell ? 1 : 0, underline = 0, sizeStep = 0;
    QList<int> sizeStack;
    bool space = false;  // a folded space is pending
    auto addText = [&](const QString& raw) {
        QString text;
        text.reserve(raw.size());
        for (const QChar c : raw) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                space = true;
                continue;
            }
            if (space && !(lines.last().isEmpty() && text.isEmpty()))
                text += QLatin1Char(' ');
            space = false;
            text += c;
        }
        if (text.isEmpty())
            return;
        text = decodeEntities(text);
        text.replace(QChar(0xA0), QLatin1Char(' '));
        const int key = formatKey(bold > 0, italic > 0, underline > 0, sizeStep);
        if (!lines.last().isEmpty() && lines.last().last().format == key)
            lines.last().last().text += text;
        else
            lines.last().append({text, key});
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            addText(html.mid(i));
            break;
        }
        // A space before a tag still separates the words on either side of it.
        addText(html.mid(i, lt - i));
        const qsizetype gt = html.indexOf(QLatin1Char('>'), lt);
        if (gt < 0)
            break;
        const QString name = tagName(html, lt);
        if (name == QLatin1String("br")) {
            lines.append(Line());
            space = false;
        } else if (name == QLatin1String("b") || name == QLatin1String("strong")) {
            ++bold;
        } else if (name == QLatin1String("/b") || name == QLatin1String("/strong")) {
            bold = qMax(0, bold - 1);
        } else if (name == QLatin1String("i") || name == QLatin1String("em")) {
            ++italic;
        } else if (name == QLatin1String("/i") || name == QLatin1String("/em")) {
            italic = qMax(0, italic - 1);
        } else if (name == QLatin1String("u")) {
            ++underline;
        } else if (name == QLatin1String("/u")) {
            underline = qMax(0, underline - 1);
        } else if (name == QLatin1String("small") || name == QLatin1String("big")) {
            sizeStack.append(sizeStep);
            sizeStep += name == QLatin1String("small") ? -1 : 1;
        } else if (name == QLatin1String("/small") || name == QLatin1String("/big")) {
            if (!sizeStack.isEmpty())
                sizeStep = sizeStack.takeLast();
        }
        i = gt + 1;
    }
    // An empty line (an empty cell, or nothing after a <br/>) still takes a
    // line's height, as QTextDocument gives it.
    return lines;
}

struct Cell {
    CellStyle style;
    double x = 0;
    double width = 0;
    // Inline content: one entry per visual line group.
    struct Piece {
        Line runs;                            // drawn on one line when layout is null
        std::shared_ptr<QTextLayout> layout;  // a line that wraps
        double height = 0;
        double ascent = 0;
        double width = 0;
    };
    std::vector<Piece> pieces;
    std::unique_ptr<QTextDocument> document;  // block content
    double height = 0;                        // content height
};

struct Row {
    std::vector<Cell> cells;
    double height = 0;
};

}  // namespace

// --- The layout ------------------------------------------------------------

struct FlowLayout::Impl {
    QString css;
    StyleSheet sheet;
    QPaintDevice* device;
    double width;
    double pageHeight;
    double scale;  // CSS pixels to device pixels, as QTextDocument scales them

    // What a cell's opening tag says; cells repeat the same few tags, each read once.
    struct CellTag {
        CellStyle style;
        int span = 1;  // the columns the cell takes
    };
    QHash<QString, CellTag> cellTags;
    QHash<int, QFont> fonts;
    QHash<int, QTextCharFormat> charFormats;  // the fonts as formats of a wrapping line's runs
    QHash<int, QFontMetricsF> metrics;
    QHash<QPair<int, QString>, double> advances;
    // The wrapping lines the counting pass laid out, by text, runs, width and
    // alignment, which the painting pass draws instead of laying them out
    // again; as many as a report's first pages hold, each let go once drawn.
    QHash<QString, std::shared_ptr<QTextLayout>> wrapped;
    static constexpr qsizetype KeptWrapped = 4096;

    // The run
    QPainter* painter = nullptr;
    std::function<bool(int)> startPage;
    bool painting = false;
    int page = -1;
    double y = 0;
    double freshY = 0;  // where the body of the page starts, under repeated headings

    // What a table's rows need of each column, measured as the pages are
    // counted: the widest text that may not wrap (an amount, a count, a date:
    // it shows whole only on one line) and the widest word of a text that
    // wraps (it breaks only between words). A table is known by its first row
    // and its width, so its columns are the same in every pass.
    struct ColumnNeeds {
        std::vector<double> given;   // the widths its first row gives
        std::vector<double> oneLine;  // of the content, without the cell's padding
        std::vector<double> word;
        double edges = 0;             // what a cell takes beside its content
        std::vector<double> fitted;  // what the pages are laid out with; empty: given
    };
    QHash<QString, ColumnNeeds> needs;

    // The table being laid out
    struct Table {
        bool open = false;
        double x = 0, width = 0, padding = 0, spacing = 0, border = 0;
        std::vector<double> columns;  // widths, fixed by the first row
        ColumnNeeds* needs = nullptr;  // this table's, while the pages are counted
        std::vector<QString> headHtml;  // its heading rows, repeated on each page
        double headHeight = 0;          // what they take of a page
        bool inHead = false;
    } table;

    // Input
    QString buf;
    qsizetype pos = 0;
    QString chunk;

    // How the user's locale writes figures, read once.
    struct Figures {
        QString groups;  // the group separator and the spaces that may stand for it
        QString decimalPoint;
        QString symbol;
    } figures;

    Impl(const QString& style, QPaintDevice* dev, double w, double h)
        : css(style), sheet(style), device(dev), width(w), pageHeight(h), scale(dev->logicalDpiY() / 96.0)
    {
        const QLocale locale = zxcommon::regional::UserLocale();
        figures = {locale.groupSeparator() + QStringLiteral(" \u00A0\u202F"), locale.decimalPoint(), locale.currencySymbol()};
    }

    const QFont& font(int key)
    {
        auto it = fonts.find(key);
        if (it != fonts.end())
            return *it;
        QFont f;
        const int step = ((key >> 8) & 0xFF) - 16;
        f.setPointSizeF(fontPtOf(key) * std::pow(1.2, step));
        f.setBold(key & 1);
        f.setItalic(key & 2);
        f.setUnderline(key & 4);
        return *fonts.insert(key, f);
    }
    const QTextCharFormat& charFormat(int key)
    {
        auto it = charFormats.find(key);
        if (it != charFormats.end())
            return *it;
        QTextCharFormat f;
        f.setFont(font(key));
        return *charFormats.insert(key, f);
    }
    // Point size travels in the key's upper bits (tenths of a point).
    static double fontPtOf(int key) { return ((unsigned(key) >> 16) & 0x3FF) / 10.0; }
    static int withPt(int key, double pt) { return (key & 0xFFFF) | (int(std::lround(pt * 10)) << 16); }

    const QFontMetricsF& fm(int key)
    {
        auto it = metrics.find(key);
        if (it != metrics.end())
            return *it;
        return *metrics.insert(key, QFontMetricsF(font(key), device));
    }

    // The width of a run: shaping is the dearest part of a row, and both passes
    // (and many rows) measure the same texts again. Kept for every text of a
    // long report (50,000 rows of five cells), so that the painting pass finds
    // what the counting pass measured; emptied only past a size no list reaches.
    double advance(int key, const QString& text)
    {
        const QPair<int, QString> k(key, text);
        auto it = advances.constFind(k);
        if (it != advances.constEnd())
            return *it;
        if (advances.size() > 1000000)
            advances.clear();
        const double w = fm(key).horizontalAdvance(text);
        advances.insert(k, w);
        return w;
    }

    // --- pages ---
    void ensurePage()
    {
        if (page < 0)
            newPage();
    }
    void newPage()
    {
        ++page;
        y = 0;
        freshY = 0;
        painting = painter && startPage(page);
    }

    // --- blocks between tables ---
    void flushChunk()
    {
        const QString html = chunk;
        chunk.clear();
        if (html.trimmed().isEmpty())
            return;
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(device);
        doc.setDocumentMargin(0);
        QFont f = doc.defaultFont();
        f.setPointSizeF(BaseFontPt);
        doc.setDefaultFont(f);
        doc.setTextWidth(width);
        doc.setHtml(QStringLiteral("<html><head><style>") + css + QStringLiteral("</style></head><body>") + html
                    + QStringLiteral("</body></html>"));
        ensurePage();
        double h = doc.size().height();
        if (y > 0 && y + h > pageHeight) {
            newPage();
        }
        if (h <= pageHeight - y) {
            if (painting) {
                painter->save();
                painter->translate(0, y);
                doc.drawContents(painter);
                painter->restore();
            }
            y += h;
            return;
        }
        // Longer than a page: the document's own pages, one after another.
        doc.setPageSize(QSizeF(width, pageHeight));
        const int pages = doc.pageCount();
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                newPage();
            if (painting)
                DrawDocumentPage(doc, painter, QRectF(0, p * pageHeight, width, pageHeight));
        }
        y = pageHeight;
    }

    // --- tables ---
    void openTable(const QString& tag)
    {
        const auto a = attributes(tag);
        table = Table();
        table.open = true;
        const QString w = a.value(QStringLiteral("width"));
        table.width = width;
        if (w.endsWith(QLatin1Char('%')))
            table.width = width * qBound(0.0, w.chopped(1).toDouble(), 100.0) / 100.0;
        else if (!w.isEmpty() && w.toDouble() > 0)
            table.width = qMin(width, w.toDouble() * scale);
        const QString align = a.value(QStringLiteral("align")).toLower();
        if (align == QLatin1String("right"))
            table.x = width - table.width;
        else if (align == QLatin1String("center"))
            table.x = (width - table.width) / 2;
        // QTextDocument's defaults: spacing 2, padding 0, no border.
        table.spacing = a.value(QStringLiteral("cellspacing"), QStringLiteral("2")).toDouble() * scale;
        table.padding = a.value(QStringLiteral("cellpadding"), QStringLiteral("0")).toDouble() * scale;
        table.border = a.value(QStringLiteral("border"), QStringLiteral("0")).toDouble() * scale;
    }

    void closeTable()
    {
        if (table.open && !table.columns.empty())
            y += table.spacing + table.border;
        table = Table();
    }

    CellStyle styleOf(const QString& tag, const QString& openingTag) const
    {
        const auto a = attributes(openingTag);
        CellStyle st = sheet.cell(tag, a.value(QStringLiteral("class")).toLower());
        const QString align = a.value(QStringLiteral("align")).toLower();
        if (align == QLatin1String("right"))
            st.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            st.align = Qt::AlignHCenter;
        else if (align == QLatin1String("left"))
            st.align = Qt::AlignLeft;
        if (a.contains(QStringLiteral("bgcolor")))
            st.background = QColor(a.value(QStringLiteral("bgcolor")));
        if (a.contains(QStringLiteral("style")))
            applyDecls(st, parseDeclarations(a.value(QStringLiteral("style"))));
        if (a.contains(QStringLiteral("nowrap")) || openingTag.contains(QLatin1String(" nowrap"), Qt::CaseInsensitive))
            st.nowrap = true;
        return st;
    }

    const CellTag& cellTag(const QString& tag, const QString& openingTag)
    {
        auto it = cellTags.find(openingTag);
        if (it == cellTags.end())
            it = cellTags.insert(openingTag, {styleOf(tag, openingTag),
                                              qBound(1, attributes(openingTag).value(QStringLiteral("colspan")).toInt(), 1000)});
        return *it;
    }

    Row buildRow(const QString& html)
    {
        struct Raw {
            QString tag, attrs, content;
        };
        std::vector<Raw> raws;
        qsizetype i = 0;
        while ((i = html.indexOf(QLatin1Char('<'), i)) >= 0) {
            const qsizetype gt = html.indexOf(QLatin1Char('>'), i);
            if (gt < 0)
                break;
            const bool td = tagIs(html, i, QLatin1String("td"), false);
            if (td || tagIs(html, i, QLatin1String("th"), false)) {
                const QLatin1String name(td ? "td" : "th");
                qsizetype after = -1;
                qsizetype close = closingTag(html, gt + 1, name, &after);
                if (close < 0) {
                    close = html.size();
                    after = html.size();
                }
                raws.push_back({QString(name), html.mid(i, gt - i + 1), html.mid(gt + 1, close - gt - 1)});
                i = after;
            } else {
                i = gt + 1;
            }
        }
        // The columns each cell spans.
        std::vector<int> spans;
        int spanned = 0;
        for (const Raw& r : raws) {
            spans.push_back(cellTag(r.tag, r.attrs).span);
            spanned += spans.back();
        }
        if (table.columns.empty()) {
            // The first row fixes the columns: widths given in percent or pixels
            // (a spanning cell's shared by its columns), the rest shared alike.
            const double inner = table.width - table.spacing * (double(spanned) + 1) - 2 * table.border;
            double given = 0;
            int free = 0;
            std::vector<double> w;
            for (size_t k = 0; k < raws.size(); ++k) {
                const QString v = attributes(raws[k].attrs).value(QStringLiteral("width"));
                double cw = -1;
                if (v.endsWith(QLatin1Char('%')))
                    cw = table.width * v.chopped(1).toDouble() / 100.0;
                else if (!v.isEmpty() && v.toDouble() > 0)
                    cw = v.toDouble() * scale;
                for (int n = 0; n < spans[k]; ++n) {
                    w.push_back(cw < 0 ? cw : cw / spans[k]);
                    if (cw >= 0)
                        given += cw / spans[k];
                    else
                        ++free;
                }
            }
            const double rest = free > 0 ? qMax(0.0, inner - given) / free : 0;
            double total = 0;
            for (double& cw : w) {
                if (cw < 0)
                    cw = rest;
                total += cw;
            }
            // Widths that add up to more than the table are scaled down.
            if (total > inner && total > 0)
                for (double& cw : w)
                    cw *= inner / total;
            const QString key = QString::number(table.width, 'g', 17) + QLatin1Char(';') + html;
            ColumnNeeds& known = needs[key];
            if (known.given != w) {
                known = ColumnNeeds();
                known.given = w;
                known.oneLine.assign(w.size(), 0.0);
                known.word.assign(w.size(), 0.0);
                known.edges = 2 * table.padding + 1;
            }
            table.columns = known.fitted.size() == w.size() ? known.fitted : w;
            table.needs = painter ? nullptr : &known;
        }
        Row row;
        double x = table.x + table.border + table.spacing;
        size_t column = 0;
        for (size_t k = 0; k < raws.size(); ++k) {
            const Raw& r = raws[k];
            Cell cell;
            cell.style = cellTag(r.tag, r.attrs).style;
            cell.x = x;
            // A spanning cell takes its columns and the spacing between them.
            const size_t first = column;
            for (int n = 0; n < spans[k] && column < table.columns.size(); ++n, ++column)
                cell.width += table.columns[column] + (n > 0 ? table.spacing : 0);
            x += cell.width + table.spacing;
            // Only a cell of one column tells what that column needs.
            CellNeeds* need = nullptr;
            CellNeeds measured;
            if (table.needs && spans[k] == 1 && first < table.needs->given.size()) {
                measured.word = table.needs->word[first];
                need = &measured;
            }
            measure(cell, r.content, need);
            if (need) {
                table.needs->oneLine[first] = qMax(table.needs->oneLine[first], measured.oneLine);
                table.needs->word[first] = qMax(table.needs->word[first], measured.word);
            }
            row.height = qMax(row.height, cell.height);
            row.cells.push_back(std::move(cell));
        }
        row.height += 2 * table.padding;
        return row;
    }

    // What a cell's lines need, as measure() finds them: the widest line that
    // may not wrap, and the widest word of those that may (measured only when
    // wider than word, the widest known).
    struct CellNeeds {
        double oneLine = 0;
        double word = 0;
    };

    // The widest word of a line that wraps.
    double widestWord(const Line& line)
    {
        double widest = 0;
        for (const Run& r : line)
            for (const QStringView word : QStringView(r.text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = qMax(widest, advance(r.format, word.toString()));
        return widest;
    }

    void measure(Cell& cell, const QString& content, CellNeeds* need = nullptr)
    {
        const double avail = qMax(1.0, cell.width - 2 * table.padding);
        if (content.contains(QLatin1Char('<')) && needsDocument(content)) {
            cell.document = std::make_unique<QTextDocument>();
            QTextDocument& doc = *cell.document;
            doc.documentLayout()->setPaintDevice(device);
            doc.setDocumentMargin(0);
            QFont f = doc.defaultFont();
            f.setPointSizeF(cell.style.fontPt);
            f.setBold(cell.style.bold);
            doc.setDefaultFont(f);
            doc.setTextWidth(avail);
            const QString align = cell.style.align == Qt::AlignRight ? QStringLiteral("right")
                                : cell.style.align == Qt::AlignHCenter ? QStringLiteral("center") : QStringLiteral("left");
            doc.setHtml(QStringLiteral("<html><head><style>") + css + QStringLiteral("</style></head><body><div align=\"")
                        + align + QStringLiteral("\">") + content + QStringLiteral("</div></body></html>"));
            cell.height = doc.size().height();
            return;
        }
        const QList<Line> lines = inlineLines(content, cell.style.bold, cell.style.italic);
        const int ptKey = withPt(0, cell.style.fontPt);
        for (const Line& rawLine : lines) {
            Cell::Piece piece;
            Line line = rawLine;
            for (Run& r : line)
                r.format = (r.format & 0xFFFF) | ptKey;
            double w = 0, ascent = 0, descent = 0;
            for (const Run& r : line) {
                const QFontMetricsF& m = fm(r.format);
                w += advance(r.format, r.text);
                ascent = qMax(ascent, m.ascent());
                descent = qMax(descent, m.descent());
            }
            if (line.isEmpty()) {
                const QFontMetricsF& m = fm(withPt(formatKey(cell.style.bold, cell.style.italic, false, 0), cell.style.fontPt));
                ascent = m.ascent();
                descent = m.descent();
            }
            if (need) {
                // A figure that may not wrap needs its width; any other text
                // that may not wrap keeps what it has (it is cut, not split),
                // and a text that wraps its widest word.
                if (cell.style.nowrap && line.size() == 1 && isFigure(line.first().text))
                    need->oneLine = qMax(need->oneLine, w);
                else if (cell.style.nowrap)
                    need->word = qMax(need->word, w);
                else if (w > need->word)
                    need->word = qMax(need->word, widestWord(line));
            }
            if (w > avail && cell.style.nowrap && line.size() == 1) {
                // An amount wider than its column goes on over lines between
                // its digit groups: no figure of it is hidden.
                const QStringList parts = figureLines(line.first().format, line.first().text, avail);
                if (parts.size() > 1) {
                    for (const QString& part : parts) {
                        Cell::Piece p;
                        p.runs = {Run{part, line.first().format}};
                        p.width = advance(line.first().format, part);
                        p.ascent = ascent;
                        p.height = ascent + descent;
                        cell.height += p.height;
                        cell.pieces.push_back(std::move(p));
                    }
                    continue;
                }
            }
            if (w <= avail || cell.style.nowrap) {
                // Cut only when it is to be painted: counting pages needs the
                // height alone.
                if (w > avail && painter)
                    w = cut(line, avail);
                piece.runs = line;
                piece.width = w;
                piece.ascent = ascent;
                piece.height = ascent + descent;
            } else {
                QString text;
                QList<QTextLayout::FormatRange> formats;
                for (const Run& r : line) {
                    QTextLayout::FormatRange fr;
                    fr.start = int(text.size());
                    fr.length = int(r.text.size());
                    fr.format = charFormat(r.format);
                    formats.append(fr);
                    text += r.text;
                }
                QString key = text;
                key += QChar(0);
                for (const Run& r : line)
                    key += QString::number(r.format) + QLatin1Char(':') + QString::number(r.text.size()) + QLatin1Char(';');
                key += QString::number(avail, 'g', 17) + QLatin1Char(';') + QString::number(int(cell.style.align));
                std::shared_ptr<QTextLayout> layout = painter ? wrapped.take(key) : nullptr;
                double h = 0;
                if (layout) {
                    for (int i = 0; i < layout->lineCount(); ++i)
                        h += layout->lineAt(i).height();
                } else {
                    layout = std::make_shared<QTextLayout>(text, font(line.first().format), device);
                    QTextOption option(cell.style.align);
                    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout->setTextOption(option);
                    layout->setFormats(formats);
                    // Drawn from the glyphs shaped here, not shaped again.
                    layout->setCacheEnabled(true);
                    layout->beginLayout();
                    for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
                        l.setLineWidth(avail);
                        l.setPosition(QPointF(0, h));
                        h += l.height();
                    }
                    layout->endLayout();
                    if (!painter && wrapped.size() < KeptWrapped && !wrapped.contains(key))
                        wrapped.insert(key, layout);
                }
                piece.layout = std::move(layout);
                piece.height = h;
                piece.width = avail;
            }
            cell.height += piece.height;
            cell.pieces.push_back(std::move(piece));
        }
    }

    // Whether text is an amount or a count: digits, separators, a sign and
    // currency symbols only, in the user's locale.
    bool isFigure(const QString& text) const
    {
        QString rest = text;
        if (!figures.symbol.isEmpty())
            rest.remove(figures.symbol);
        bool digits = false;
        for (const QChar c : rest) {
            if (c.isDigit())
                digits = true;
            else if (!figures.groups.contains(c) && !figures.decimalPoint.contains(c)
                     && !QStringLiteral("-+\u2212()").contains(c) && c.category() != QChar::Symbol_Currency)
                return false;
        }
        return digits;
    }

    // The lines an amount or count too wide for avail takes, broken after
    // the group separators between its digits (its decimals stay with the
    // last group; a group wider than avail is broken between characters);
    // empty when text is not such a figure: digits, separators, a sign and
    // currency symbols only. Figures are printed in the user's locale.
    QStringList figureLines(int key, const QString& text, double avail)
    {
        if (!isFigure(text))
            return {};
        const QString& groups = figures.groups;
        // The pieces that stay together: each ends after a group separator
        // that stands between two digits.
        QStringList chunks;
        qsizetype start = 0;
        for (qsizetype i = 1; i + 1 < text.size(); ++i)
            if (groups.contains(text[i]) && text[i - 1].isDigit() && text[i + 1].isDigit()) {
                chunks << text.mid(start, i + 1 - start);
                start = i + 1;
            }
        chunks << text.mid(start);
        QStringList lines;
        QString current;
        auto fits = [&](const QString& s) { return advance(key, s.trimmed()) <= avail; };
        for (const QString& chunk : chunks) {
            if (fits(current + chunk)) {
                current += chunk;
                continue;
            }
            if (!current.isEmpty())
                lines << current.trimmed();
            current.clear();
            for (const QChar c : chunk) {
                if (!current.isEmpty() && !fits(current + c)) {
                    lines << current.trimmed();
                    current.clear();
                }
                current += c;
            }
        }
        if (!current.isEmpty())
            lines << current.trimmed();
        return lines;
    }

    // Cuts a line that may not wrap to avail, an ellipsis marking the cut;
    // returns its new width.
    double cut(Line& line, double avail)
    {
        double w = 0;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const QFontMetricsF& m = fm(line[k].format);
            const double rw = advance(line[k].format, line[k].text);
            if (w + rw > avail) {
                line[k].text = m.elidedText(line[k].text, Qt::ElideRight, qMax(0.0, avail - w));
                w += advance(line[k].format, line[k].text);
                line.resize(k + 1);
                return w;
            }
            w += rw;
        }
        return w;
    }

    // A slice of a row split over pages: each cell shows its content from
    // from[k] to to[k], line boundaries both, in a box height high.
    struct Slice {
        const std::vector<double>& from;
        const std::vector<double>& to;
        double height;
        bool forced;  // cut through a line no page can hold
    };

    void drawRow(const Row& row, const Slice* slice = nullptr)
    {
        if (!painting)
            return;
        QPainter& p = *painter;
        int current = -1;
        for (size_t k = 0; k < row.cells.size(); ++k) {
            const Cell& cell = row.cells[k];
            const QRectF box(cell.x, y, cell.width, slice ? slice->height : row.height);
            if (cell.style.background.isValid())
                p.fillRect(box, cell.style.background);
            if (table.border > 0) {
                p.save();
                QPen pen(Qt::darkGray);
                pen.setWidthF(table.border / 2);
                p.setPen(pen);
                p.drawRect(box);
                p.restore();
            }
            const double avail = cell.width - 2 * table.padding;
            double top = y + table.padding;
            if (cell.style.middle && !slice)
                top += (row.height - 2 * table.padding - cell.height) / 2;
            const double left = cell.x + table.padding;
            // What this page shows of the cell, in the cell's own offsets: a
            // line drawn is wholly inside it (partly only where a single line
            // is taller than a page, clipped).
            const double from = slice ? slice->from[k] : 0;
            const double to = slice ? slice->to[k] : cell.height;
            if (slice) {
                if (to <= from)
                    continue;
                top -= from;
                if (slice->forced) {
                    p.save();
                    p.setClipRect(box);
                }
            }
            auto shown = [&](double lineTop, double lineBottom) {
                if (!slice)
                    return true;
                if (slice->forced)
                    return lineBottom > from && lineTop < to;
                return lineTop >= from - Epsilon && lineBottom <= to + Epsilon;
            };
            if (cell.document) {
                p.save();
                p.translate(left, top);
                if (slice) {
                    // The document's layout would draw every line of a block
                    // that reaches the page, clipped but still in the output:
                    // the blocks' lines are drawn here, those of the page only.
                    p.setClipRect(QRectF(-left, from, width, to - from));
                    const QAbstractTextDocumentLayout* layout = cell.document->documentLayout();
                    for (QTextBlock b = cell.document->begin(); b.isValid(); b = b.next()) {
                        const QTextLayout* tl = b.layout();
                        const QRectF r = layout->blockBoundingRect(b);
                        if (!tl || r.bottom() < from || r.top() > to)
                            continue;
                        const QPointF origin = r.topLeft() - tl->boundingRect().topLeft();
                        for (int i = 0; i < tl->lineCount(); ++i) {
                            const QTextLine line = tl->lineAt(i);
                            if (shown(origin.y() + line.y(), origin.y() + line.y() + line.height()))
                                line.draw(&p, origin);
                        }
                    }
                } else
                    cell.document->drawContents(&p);
                p.restore();
                current = -1;
            } else {
                double at = 0;  // the piece's offset in the cell
                for (const Cell::Piece& piece : cell.pieces) {
                    if (piece.layout && slice) {
                        for (int i = 0; i < piece.layout->lineCount(); ++i) {
                            const QTextLine line = piece.layout->lineAt(i);
                            if (shown(at + line.y(), at + line.y() + line.height()))
                                line.draw(&p, QPointF(left, top + at));
                        }
                        current = -1;
                    } else if (piece.layout) {
                        piece.layout->draw(&p, QPointF(left, top + at));
                        current = -1;
                    } else if (shown(at, at + piece.height)) {
                        double x = left;
                        if (cell.style.align == Qt::AlignRight)
                            x += avail - piece.width;
                        else if (cell.style.align == Qt::AlignHCenter)
                            x += (avail - piece.width) / 2;
                        for (const Run& r : piece.runs) {
                            if (r.format != current) {
                                p.setFont(font(r.format));
                                current = r.format;
                            }
                            p.drawText(QPointF(x, top + at + piece.ascent), r.text);
                            if (&r != &piece.runs.last())
                                x += advance(r.format, r.text);
                        }
                    }
                    at += piece.height;
                }
            }
            if (slice && slice->forced) {
                p.restore();
                current = -1;
            }
        }
    }

    // Where a cell's content may be cut between pages, in increasing order:
    // the places no line straddles, the end of its content last.
    std::vector<double> cutsOf(const Cell& cell) const
    {
        std::vector<std::pair<double, double>> lines;  // top, bottom
        if (cell.document) {
            const QAbstractTextDocumentLayout* layout = cell.document->documentLayout();
            for (QTextBlock b = cell.document->begin(); b.isValid(); b = b.next()) {
                const QTextLayout* tl = b.layout();
                if (!tl)
                    continue;
                const double origin = layout->blockBoundingRect(b).top() - tl->boundingRect().top();
                for (int i = 0; i < tl->lineCount(); ++i) {
                    const QTextLine l = tl->lineAt(i);
                    lines.emplace_back(origin + l.y(), origin + l.y() + l.height());
                }
            }
            std::sort(lines.begin(), lines.end());
        } else {
            double top = 0;
            for (const Cell::Piece& piece : cell.pieces) {
                if (piece.layout)
                    for (int i = 0; i < piece.layout->lineCount(); ++i) {
                        const QTextLine l = piece.layout->lineAt(i);
                        lines.emplace_back(top + l.y(), top + l.y() + l.height());
                    }
                else
                    lines.emplace_back(top, top + piece.height);
                top += piece.height;
            }
        }
        std::vector<double> cuts;
        double bottom = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            bottom = qMax(bottom, lines[i].second);
            if (i + 1 == lines.size() || lines[i + 1].first >= bottom - Epsilon)
                cuts.push_back(bottom);
        }
        if (cuts.empty() || cuts.back() < cell.height)
            cuts.push_back(cell.height);
        return cuts;
    }

    // A new page for the table, its heading rows again at the top.
    void continueTable()
    {
        newPage();
        for (const QString& h : table.headHtml) {
            const Row head = buildRow(h);
            y += table.spacing;
            drawRow(head);
            y += head.height;
        }
        freshY = y;
    }

    // A row taller than a page: each page takes the lines of each cell that fit
    // it whole, the rest goes on under the headings of the next.
    void splitRow(const Row& row)
    {
        const size_t n = row.cells.size();
        std::vector<std::vector<double>> cuts(n);
        for (size_t k = 0; k < n; ++k)
            cuts[k] = cutsOf(row.cells[k]);
        std::vector<double> from(n, 0), to(n, 0);
        for (;;) {
            const double top = y + table.spacing + (table.border > 0 && y == 0 ? table.border : 0);
            const double room = pageHeight - top - 2 * table.padding;
            bool progress = false;
            for (size_t k = 0; k < n; ++k) {
                // The furthest cut that fits.
                const auto it = std::upper_bound(cuts[k].begin(), cuts[k].end(), from[k] + room + Epsilon);
                to[k] = it == cuts[k].begin() ? from[k] : qMax(from[k], *(it - 1));
                progress = progress || to[k] > from[k];
            }
            if (!progress && y > freshY + Epsilon) {
                // Not even one line fits under what the page holds already.
                continueTable();
                continue;
            }
            const bool forced = !progress;
            if (forced)
                // A single line taller than the page: cut where the page ends.
                for (size_t k = 0; k < n; ++k)
                    to[k] = qMin(cuts[k].back(), from[k] + qMax(room, pageHeight / 4));
            double height = 0;
            for (size_t k = 0; k < n; ++k)
                height = qMax(height, to[k] - from[k]);
            y = top;
            const Slice slice{from, to, height + 2 * table.padding, forced};
            drawRow(row, &slice);
            y += slice.height;
            bool done = true;
            for (size_t k = 0; k < n; ++k)
                done = done && to[k] >= cuts[k].back() - Epsilon;
            if (done)
                return;
            from = to;
            continueTable();
        }
    }

    void placeRow(const QString& html, bool heading)
    {
        ensurePage();
        Row row = buildRow(html);
        const double pitch = row.height + table.spacing;
        // A row that even a fresh page of the table cannot hold is split.
        const double freshTop = table.headHtml.empty() ? table.border : table.headHeight;
        if (!heading && freshTop + pitch > pageHeight) {
            splitRow(row);
            return;
        }
        if (y > 0 && y + pitch > pageHeight) {
            if (heading)
                newPage();
            else
                continueTable();
        }
        if (heading) {
            table.headHtml.push_back(html);
            table.headHeight += pitch;
        }
        y += table.spacing + (table.border > 0 && y == 0 ? table.border : 0);
        drawRow(row);
        y += row.height;
    }

    // --- input ---
    void feed(const QString& piece)
    {
        buf += piece;
        consume(false);
    }

    void consume(bool atEnd)
    {
        while (pos < buf.size()) {
            if (!table.open) {
                qsizetype at = pos;
                qsizetype found = -1;
                while ((at = buf.indexOf(QLatin1Char('<'), at)) >= 0) {
                    if (tagIs(buf, at, QLatin1String("table"), false)) {
                        found = at;
                        break;
                    }
                    ++at;
                }
                if (found < 0) {
                    chunk += QStringView(buf).mid(pos);
                    pos = buf.size();
                    break;
                }
                const qsizetype gt = buf.indexOf(QLatin1Char('>'), found);
                if (gt < 0)
                    break;
                chunk += QStringView(buf).mid(pos, found - pos);
                flushChunk();
                openTable(buf.mid(found, gt - found + 1));
                pos = gt + 1;
                continue;
            }
            while (pos < buf.size() && buf[pos].isSpace())
                ++pos;
            if (pos >= buf.size())
                break;
            if (buf[pos] != QLatin1Char('<')) {
                // Stray text in a table: QTextDocument puts it before the table.
                const qsizetype lt = buf.indexOf(QLatin1Char('<'), pos);
                pos = lt < 0 ? buf.size() : lt;
                continue;
            }
            const QString name = tagName(buf, pos);
            const qsizetype gt = buf.indexOf(QLatin1Char('>'), pos);
            if (gt < 0)
                break;
            if (name == QLatin1String("tr")) {
                qsizetype after = -1;
                const qsizetype close = closingTag(buf, gt + 1, QLatin1String("tr"), &after);
                if (close < 0) {
                    if (!atEnd)
                        break;
                    placeRow(buf.mid(gt + 1), table.inHead);
                    pos = buf.size();
                    break;
                }
                const QString rowHtml = buf.mid(gt + 1, close - gt - 1);
                placeRow(rowHtml, table.inHead);
                pos = after;
            } else if (name == QLatin1String("thead")) {
                table.inHead = true;
                pos = gt + 1;
            } else if (name == QLatin1String("/thead")) {
                table.inHead = false;
                pos = gt + 1;
            } else if (name == QLatin1String("/table")) {
                closeTable();
                pos = gt + 1;
            } else {
                pos = gt + 1;  // tbody, col, caption: nothing to lay out
            }
        }
        if (pos > 65536) {
            buf.remove(0, pos);
            pos = 0;
        }
    }

    int run(const Producer& produce, QPainter* p, const std::function<bool(int)>& start)
    {
        painter = p;
        startPage = start;
        page = -1;
        y = 0;
        table = Table();
        buf.clear();
        pos = 0;
        chunk.clear();
        if (!painter)
            wrapped.clear();
        produce([this](const QString& piece) { feed(piece); });
        consume(true);
        if (table.open)
            closeTable();
        flushChunk();
        ensurePage();
        if (painter)
            wrapped.clear();
        // Counted with a column too narrow for what may not wrap in it: the
        // pages are counted again with the columns fitted.
        if (!painter && fitColumns())
            return run(produce, p, start);
        return page + 1;
    }

    // Gives each table's columns that are too narrow for a line that may not
    // wrap the room they lack, taken from the columns that have room to spare
    // above their own needs, in proportion to it; as much as there is, when
    // there is too little. True when a table's columns changed.
    bool fitColumns()
    {
        bool changed = false;
        for (ColumnNeeds& n : needs) {
            const size_t count = n.given.size();
            std::vector<double> lack(count, 0.0), spare(count, 0.0);
            double lacking = 0, spared = 0;
            for (size_t c = 0; c < count; ++c) {
                const double oneLine = n.oneLine[c] > 0 ? n.oneLine[c] + n.edges : 0.0;
                const double word = n.word[c] > 0 ? n.word[c] + n.edges : 0.0;
                lack[c] = qMax(0.0, oneLine - n.given[c]);
                spare[c] = qMax(0.0, n.given[c] - qMax(oneLine, word));
                lacking += lack[c];
                spared += spare[c];
            }
            std::vector<double> fitted = n.given;
            const double moved = qMin(lacking, spared);
            if (moved > Epsilon)
                for (size_t c = 0; c < count; ++c)
                    fitted[c] += lack[c] * moved / lacking - spare[c] * moved / spared;
            if (fitted.size() != n.fitted.size()
                || !std::equal(fitted.begin(), fitted.end(), n.fitted.begin(),
                               [](double a, double b) { return std::abs(a - b) <= Epsilon; })) {
                changed = changed || moved > Epsilon || !n.fitted.empty();
                n.fitted = fitted;
            }
        }
        return changed;
    }
};

void DrawDocumentPage(const QTextDocument& doc, QPainter* painter, const QRectF& page)
{
    // The document's layout draws every line of each block that reaches its
    // clip, those beyond the clip too: a block that runs over the page's edge
    // is kept out of its clip, and the lines of it that lie on the page are
    // drawn here, with the blocks that narrowing leaves out.
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    double top = page.top(), bottom = page.bottom();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        if (r.top() < page.top() - Epsilon && r.bottom() > page.top() + Epsilon)
            top = qMax(top, r.bottom() + 1);
        if (r.top() < page.bottom() - Epsilon && r.bottom() > page.bottom() + Epsilon)
            bottom = qMin(bottom, r.top() - 1);
    }
    painter->save();
    painter->translate(0, -page.top());
    painter->setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext context;
    const bool drawn = bottom > top;
    if (drawn) {
        context.clip = QRectF(page.left(), top, page.width(), bottom - top);
        layout->draw(painter, context);
    }
    painter->setPen(context.palette.color(QPalette::Text));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        if (!tl || r.bottom() < page.top() || r.top() > page.bottom() || (drawn && r.bottom() >= top && r.top() <= bottom))
            continue;
        const QPointF origin = r.topLeft() - tl->boundingRect().topLeft();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double y = origin.y() + line.y();
            if (y >= page.top() - Epsilon && y + line.height() <= page.bottom() + Epsilon)
                line.draw(painter, origin);
        }
    }
    painter->restore();
}

FlowLayout::FlowLayout(const QString& style, QPaintDevice* device, double width, double pageHeight)
    : d(std::make_unique<Impl>(style, device, width, pageHeight))
{
}

FlowLayout::~FlowLayout() = default;

int FlowLayout::run(const Producer& produce, QPainter* painter, const std::function<bool(int page)>& startPage)
{
    return d->run(produce, painter, startPage);
}

}  // namespace reports::detail
