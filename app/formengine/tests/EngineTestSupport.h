#pragma once
// What the engine's tests share: a copy of Defs.db holding the test form 900,
// a copy of blank.db, the engine wired to them, scripted message boxes, and the
// test screen built on form 900.
#include "AppDbSql.h"
#include "DefinitionScreen.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "RecordList.h"
#include "TestSupport.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QPushButton>
#include <algorithm>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QCheckBox>
#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QMap>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QHash>
#include <optional>
#include <tuple>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QAction>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace enginetest {

inline constexpr int FixtureFormId = 900;

// Runs a file of statements (or a text of them) on a database file.
// The first column of the first row as text; "<none>" without a row, "<null>"
// for a null.
inline QString QueryOne(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    QString out = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_type(st, 0) == SQLITE_NULL
                  ? QStringLiteral("<null>")
                  : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The decimal key as desks type it: the keypad's, which gives "." or "," by the
// keyboard layout, and "." on the main keys where it is no mark of the locale.
struct DecimalKeyCase {
    const char* locale;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
inline const QList<DecimalKeyCase>& DecimalKeyCases()
{
    static const QList<DecimalKeyCase> cases{
        {"es_ES", Qt::Key_Period, Qt::KeypadModifier}, {"nl_NL", Qt::Key_Period, Qt::KeypadModifier},
        {"de_DE", Qt::Key_Comma, Qt::KeypadModifier},  {"en_US", Qt::Key_Comma, Qt::KeypadModifier},
        {"sv_SE", Qt::Key_Period, Qt::NoModifier},     {"fr_FR", Qt::Key_Period, Qt::NoModifier},
        {"pl_PL", Qt::Key_Period, Qt::NoModifier},
    };
    return cases;
}

// The ids a list offers, in order.
inline QList<qint64> SortedItemIds(const QComboBox* cbo)
{
    QList<qint64> ids;
    for (int r = 0; r < cbo->count(); ++r)
        ids << cbo->itemData(r).toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

inline bool ExecSql(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(dbPath.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) {
        ADD_FAILURE() << err;
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Shows a tab's fields and extra controls in place of those of the tab shown,
// as a screen's tab strip does.
inline void SwitchTab(DefinitionScreen& screen, int& shownTab, int tab)
{
    const QList<TabDef>& tabs = screen.Tabs;
    if (tab == shownTab || tab < 1 || tab > tabs.size())
        return;
    if (shownTab >= 1) {
        basFormSetup::HideShowFieldsByTab(screen, tabs[shownTab - 1].FirstControl, tabs[shownTab - 1].LastControl,
                                          false);
        basFormSetup::HideShowMiscControls(screen, false, shownTab);
    }
    shownTab = tab;
    basFormSetup::HideShowFieldsByTab(screen, tabs[tab - 1].FirstControl, tabs[tab - 1].LastControl, true);
    basFormSetup::HideShowMiscControls(screen, true, tab);
}

inline QString FixtureSql()
{
    QFile f(testsupport::SourceDir() + QStringLiteral("/app/formengine/tests/fixture-form.sql"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Form 900 in a screen: a tab strip over the fields, a grid and a list on the
// right; changing tab shows that tab's fields.
class FixtureScreen : public DefinitionScreen {
public:
    explicit FixtureScreen(QWidget* parent = nullptr) : DefinitionScreen(parent)
    {
        setObjectName(QStringLiteral("frmFixture"));
        setPFormId(FixtureFormId);
        tabs = new QTabBar(this);
        tabs->setGeometry(4, 4, 400, 28);
        SetTabStrip(tabs);
        grid = new FlexGrid(this);
        grid->setObjectName(QStringLiteral("grdData"));
        grid->setGeometry(420, 40, 400, 180);
        timeGrid = new FlexGrid(this);
        timeGrid->setObjectName(QStringLiteral("grdTimes"));
        timeGrid->setGeometry(420, 230, 400, 100);
        list = new RecordList(this);
        list->setObjectName(QStringLiteral("lstData"));
        list->setGeometry(420, 340, 400, 120);
        auto* title = new QLabel(this);
        AddExtraFamily(QStringLiteral("lblGridTitle"), title, [](QWidget* p) { return new QLabel(p); });
        auto* note = new QLabel(this);
        AddExtraControl(QStringLiteral("lblNote"), note);
        QObject::connect(tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index + 1); });
    }

    bool BuildScreen() override
    {
        GridMap.Dimension(2, 0);
        RecordScreenPlan plan;
        plan.miscControls = true;
        plan.tabs = true;
        plan.fields = RecordScreenPlan::Fields::EveryObject;
        plan.grids = {{grid, 0, 0}, {timeGrid, 1, 1}};
        plan.laterObjectsControlsLater = laterControls;
        if (!BuildRecordScreen(plan))
            return false;
        shownTab = 1;
        return basFormSetup::SetupFormList(*this, Name(), pFormId(), list, listClause, 1, ListDescrFieldId);
    }

    void showTab(int tab) { SwitchTab(*this, shownTab, tab); }

    int Index(int fieldId) const { return basFormActions::LocateByFieldId(*this, fieldId); }
    // What the window's activation runs.
    void Activate() { Activated(); }

    QTabBar* tabs;
    FlexGrid* grid;
    FlexGrid* timeGrid;
    RecordList* list;
    QString listClause;
    int shownTab = 0;
    bool laterControls = false;  // object 1's controls made when asked for
};

// A control as a failure names it: its object name and the text it shows.
inline QString Describe(const QWidget* w)
{
    return w->objectName() + QStringLiteral(" \"")
           + (qobject_cast<const QLabel*>(w)            ? qobject_cast<const QLabel*>(w)->text()
              : qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                                                        : QString())
           + QStringLiteral("\"");
}

// The text a control shows and the width it has for it; -1 when it shows none.
inline int TextRoom(const QWidget* w, QString& text)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        text = l->text();
        return l->contentsRect().width() - 2 * l->margin() - l->indent();
    }
    if (auto* c = qobject_cast<const QCheckBox*>(w)) {
        text = c->text();
        // The box and its gap come before the text.
        return c->width() - 22;
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        text = b->text();
        return b->width() - 4;
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        text = g->title();
        return g->width() - 16;
    }
    if (auto* d = qobject_cast<const NullableDateTimeEdit*>(w)) {
        // The widest date or time of the year the box may show, the year whole.
        const DateTextEdit* edit = d->editor();
        const QFontMetrics metrics(edit->font());
        text.clear();
        for (int month = 1; month <= 12; ++month) {
            for (const QTime time : {QTime(0, 0), QTime(12, 58), QTime(23, 58)}) {
                const QString shown =
                    edit->locale().toString(QDateTime(QDate(2028, month, 28), time), edit->displayFormat());
                if (metrics.horizontalAdvance(shown) > metrics.horizontalAdvance(text))
                    text = shown;
            }
        }
        // The text box less its margins, two pixels each side.
        return edit->width() - edit->textMargins().left() - edit->textMargins().right() - 4;
    }
    return -1;
}

// Service rates as typed, from a cent to the largest that fifteen characters
// hold, and the totals they give: the rate rounded to cents as the box shows it.
struct TypedAmount {
    const char* typed;
    const char* total;
};
inline constexpr TypedAmount TypedAmounts[] = {{"0.01", "0.01"},
                                               {"12.345", "12.34"},
                                               {"1234.56", "1234.56"},
                                               {"1234567.89", "1234567.89"},
                                               {"1234567890.12", "1234567890.12"},
                                               {"99999999999.99", "99999999999.99"},
                                               {"-1234567.89", "-1234567.89"},
                                               {"-99999999999.99", "-99999999999.99"}};

// The fonts desks show the screens in: the machine's default and Lato. While
// it lives, UsingFont makes one of them the application's font at the usual
// size; it takes the font back after.
inline const char* const DeskFonts[] = {"DejaVu Sans", "Lato"};
// Those and the font of Japanese desks, whose Latin letters are all of one
// width and whose marks above capitals reach furthest: for what a text shows
// of its glyphs' height.
inline const char* const GlyphFonts[] = {"DejaVu Sans", "Lato", "IPAGothic"};
class UsingFont {
public:
    explicit UsingFont(const char* family) : m_usual(QApplication::font())
    {
        QFont font(QString::fromLatin1(family));
        font.setPointSizeF(m_usual.pointSizeF());
        QApplication::setFont(font);
        installed = QFontInfo(font).family() == QString::fromLatin1(family);
    }
    ~UsingFont() { QApplication::setFont(m_usual); }
    UsingFont(const UsingFont&) = delete;
    UsingFont& operator=(const UsingFont&) = delete;
    bool installed = false;

private:
    const QFont m_usual;
};

// The pixel lines (their y) of `image` within `rows` that hold ink: pixels
// well apart from the background colour, taken at the rows' right end.
inline QList<int> InkRows(const QImage& image, const QRect& rows)
{
    QList<int> lines;
    for (int y = std::max(0, rows.top()); y <= std::min(image.height() - 1, rows.bottom()); ++y) {
        const QColor back = image.pixelColor(std::min(image.width() - 1, rows.right()) - 1, y);
        bool ink = false;
        for (int x = std::max(0, rows.left()); x < std::min(image.width(), rows.right() - 2) && !ink; ++x) {
            const QColor c = image.pixelColor(x, y);
            ink = std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) + std::abs(c.blue() - back.blue()) > 90;
        }
        if (ink)
            lines << y;
    }
    return lines;
}

// How many pixel lines of `image` within `rows` hold ink.
inline int InkLines(const QImage& image, const QRect& rows)
{
    return int(InkRows(image, rows).size());
}

// The pixel lines a text of one line holds ink on, drawn with room all round
// in the font.
inline int FreeInkLines(const QString& text, const QFont& font, qreal devicePixelRatio = 1)
{
    const QFontMetrics fm(font);
    QImage free(fm.horizontalAdvance(text) + 20, 3 * fm.height(), QImage::Format_RGB32);
    free.setDevicePixelRatio(devicePixelRatio);
    free.fill(Qt::white);
    {
        QPainter p(&free);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(10, fm.height() + fm.ascent(), text);
    }
    return InkLines(free, free.rect());
}

// The rows of a shown list whose text shows on fewer pixel lines than the same
// text drawn freely in the list's font (the marks above capitals or the
// letters below the line cut off), as "text: shown of free lines". No row is
// current or selected afterwards, so only the texts' ink is looked at.
inline QStringList RowsCuttingGlyphs(QAbstractItemView* list, int column = 0)
{
    list->selectionModel()->clear();
    list->setCurrentIndex(QModelIndex());
    QApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    QStringList cut;
    const QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, column);
        const QRect row = list->visualRect(index);
        const QString text = index.data().toString();
        if (text.isEmpty() || !row.intersects(list->viewport()->rect()))
            continue;
        const int shown = InkLines(shot, row), free = FreeInkLines(text, list->font(), shot.devicePixelRatio());
        if (shown != free)
            cut << QStringLiteral("%1: %2 of %3 lines in a row of %4 px").arg(text).arg(shown).arg(free).arg(row.height());
    }
    return cut;
}

// The current row of a shown list that has the focus, its text in `column`:
// "text: ..." when that text shows within the frame that shows the focus (a
// grid's on its current row or cell, another list's round its edge; the
// frame's own pixels left out) on other pixel lines than with the focus
// elsewhere in the window, or on fewer than the text drawn freely; empty
// when it shows whole. The list has the focus again afterwards.
inline QString CurrentRowCut(QAbstractItemView* list, int column = 0)
{
    const QModelIndex index = list->model()->index(list->currentIndex().row(), column);
    const QString text = index.data().toString();
    if (!list->hasFocus() || !index.isValid())
        return QStringLiteral("%1: no current row with the focus").arg(text);
    list->scrollTo(index);
    // Selected, the text shows black on white, as the text drawn freely.
    const QPalette own = list->palette();
    QPalette plain = own;
    plain.setColor(QPalette::Highlight, own.color(QPalette::Base));
    plain.setColor(QPalette::HighlightedText, own.color(QPalette::Text));
    list->setPalette(plain);
    QApplication::processEvents();
    const QImage framed = list->grab().toImage();
    const QPoint origin = list->viewport()->mapTo(list, QPoint(0, 0));
    const QRect cell = list->visualRect(index).translated(origin);
    const auto* grid = qobject_cast<FlexGrid*>(list);
    const QRect frame = grid ? grid->FocusFrameRect().translated(origin) : list->rect();
    const int w = FlexGrid::FocusFrameWidth;
    const QList<int> shown = InkRows(framed, cell & frame.adjusted(w, w, -w, -w));
    QList<int> unfocused;
    {
        // The focus on a speck of the same window.
        QWidget elsewhere(list->window());
        elsewhere.setFocusPolicy(Qt::StrongFocus);
        elsewhere.setGeometry(0, 0, 1, 1);
        elsewhere.show();
        elsewhere.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        unfocused = InkRows(list->grab().toImage(), cell);
    }
    list->setPalette(own);
    list->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const int free = FreeInkLines(text, list->font(), framed.devicePixelRatio());
    if (shown == unfocused && shown.size() == free)
        return {};
    const auto lines = [](const QList<int>& ys) {
        return ys.isEmpty() ? QStringLiteral("none")
                            : QStringLiteral("%1 (%2-%3)").arg(ys.size()).arg(ys.first()).arg(ys.last());
    };
    return QStringLiteral("%1: framed %2, unfocused %3, free %4 lines; cell %5-%6, frame %7-%8")
        .arg(text, lines(shown), lines(unfocused))
        .arg(free)
        .arg(cell.top())
        .arg(cell.bottom())
        .arg(frame.top())
        .arg(frame.bottom());
}

// What a cell of `shot` (its rectangle `cell`) shows of `text` written in
// `font`, read from its pixels: the lines found whole from the top down, each
// the longest run of the text's next words (lines break at "\n", and may
// break after a blank or a hyphen) whose ink
// shows whole there, or else a beginning of that line ended by "…" (a line cut
// at its right, or the last line shown of more); and how many of the cell's
// ink pixels no line found accounts for, nor stands beside (a line cut at the
// bottom, a line that is not the text's). Drawn as a line of the cell is, in the cell's colours,
// a line's ink must all show at one place, starting at the cell's left edge
// give or take its margin, below the line before.
struct ShownLines {
    QStringList lines;
    int strayInk = 0;
};
inline ShownLines LinesShownInCell(const QImage& shot, const QRect& cell, const QString& text, const QFont& font)
{
    const QImage image = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = cell & image.rect();
    // The cell's colour is the one most of its pixels have; its text's the
    // one furthest from it.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb back = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!counts.contains(back) || it.value() > counts.value(back))
            back = it.key();
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    QRgb fore = back;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (distance(it.key(), back) > distance(fore, back))
            fore = it.key();
    const auto ink = [&](const QImage& im, int x, int y) { return distance(im.pixel(x, y), back) > 90; };
    QVector<bool> covered(area.width() * area.height(), false);

    // A line's ink as its points from the top left of the ink, drawn as a
    // line of the cell is.
    const auto inkOf = [&](const QString& line) {
        const QFontMetrics fm(font);
        QImage drawn(fm.horizontalAdvance(line) + 16, 3 * fm.height(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(back);
        {
            QPainter p(&drawn);
            p.setFont(font);
            p.setPen(QColor::fromRgb(fore));
            QTextLayout layout(line, font);
            layout.beginLayout();
            QTextLine l = layout.createLine();
            l.setPosition(QPointF(0, 0));
            layout.endLayout();
            layout.draw(&p, QPointF(8, fm.height()));
        }
        QList<QPoint> points;
        QRect box;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (ink(drawn, x, y)) {
                    points << QPoint(x, y);
                    box |= QRect(x, y, 1, 1);
                }
        for (QPoint& pt : points)
            pt -= box.topLeft();
        // Its ink's size, and where its letters without marks stand below
        // the top of its ink.
        const QRect letters(box.width(), fm.height() + fm.ascent() - fm.xHeight() - box.top(), 0, fm.xHeight());
        return std::tuple(points, box.topLeft().x() - 8, letters);
    };
    // Where a line's ink shows whole, its top at `from` or below, with no
    // letter after it on its line: the top left of its ink, or none.
    const int space = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    const auto find = [&](const QList<QPoint>& points, int lead, const QRect& letters, int from) -> std::optional<QPoint> {
        if (points.isEmpty())
            return std::nullopt;
        for (int y = from; y <= area.bottom(); ++y)
            for (int x = area.left() + lead; x <= area.left() + lead + 8; ++x) {
                const bool whole = std::all_of(points.cbegin(), points.cend(), [&](const QPoint& pt) {
                    const QPoint at(x + pt.x(), y + pt.y());
                    return area.contains(at) && ink(image, at.x(), at.y());
                });
                if (!whole)
                    continue;
                bool after = false;
                for (int ly = y + letters.top(); ly <= y + letters.bottom() && !after; ++ly)
                    for (int lx = x + letters.left() + 1; lx <= x + letters.left() + 3 * space && !after; ++lx)
                        after = area.contains(lx, ly) && ink(image, lx, ly);
                if (!after)
                    return QPoint(x, y);
            }
        return std::nullopt;
    };

    ShownLines shown;
    int from = area.top();
    QString lines = text;
    lines.replace(QChar::LineSeparator, QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QStringList paragraphs = lines.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // A line may break after a blank or a hyphen: its words each with
        // what follows them.
        QStringList words;
        for (const QString& blankSeparated : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = blankSeparated.split(QLatin1Char('-'));
            for (qsizetype i = 0; i < parts.size(); ++i)
                if (i + 1 < parts.size())
                    words << parts[i] + QLatin1Char('-');
                else if (!parts[i].isEmpty())
                    words << parts[i] + QLatin1Char(' ');
        }
        const auto joined = [](const QStringList& some) { return some.join(QString()).trimmed(); };
        bool stop = false;
        while (!words.isEmpty() && !stop) {
            std::optional<QPoint> at;
            QString line;
            QList<QPoint> points;
            for (qsizetype n = words.size(); n > 0 && !at; --n) {
                line = joined(words.mid(0, n));
                const auto [p, lead, letters] = inkOf(line);
                points = p;
                if ((at = find(points, lead, letters, from)))
                    words = words.mid(n);
            }
            if (!at) {
                const QString rest = joined(words);
                for (qsizetype k = rest.size() - 1; k >= 0 && !at; --k) {
                    line = rest.left(k) + QChar(0x2026);
                    const auto [p, lead, letters] = inkOf(line);
                    points = p;
                    at = find(points, lead, letters, from);
                }
                // What follows a line cut with "…" is the next line's.
                words.clear();
                if (!at)
                    stop = true;
            }
            if (!at)
                break;
            shown.lines << line;
            for (const QPoint& pt : points)
                covered[(at->y() + pt.y() - area.top()) * area.width() + at->x() + pt.x() - area.left()] = true;
            from = at->y() + 1;
        }
        if (stop)
            break;
    }
    // Where the ink of two lines meets (a mark over the letter below the line
    // above), a pixel blends the two: one beside a line's ink is that line's.
    const auto near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (area.contains(x + dx, y + dy) && covered[(y + dy - area.top()) * area.width() + x + dx - area.left()])
                    return true;
        return false;
    };
    // The cell's edges, where the grid lines of the rows a cell spans meet
    // it, hold no text.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left() + 1; x < area.right(); ++x)
            if (ink(image, x, y) && !near(x, y))
                ++shown.strayInk;
    return shown;
}

// Each row of a shown list (in the active window) made current in turn with
// the focus on the list: the rows CurrentRowCut finds cut.
inline QStringList RowsCuttingGlyphsWhenCurrent(QAbstractItemView* list, int column = 0)
{
    QStringList cut;
    list->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex index = list->model()->index(i, column);
        if (index.data().toString().isEmpty())
            continue;
        list->setCurrentIndex(index);
        if (const QString fault = CurrentRowCut(list, column); !fault.isEmpty())
            cut << fault;
    }
    return cut;
}

// A grid's shown columns as "heading: width", for a failure's message.
inline QString ColumnWidths(const FlexGrid* g)
{
    QStringList out;
    for (int c = 0; c < g->Cols(); ++c)
        if (g->columnWidth(c) > 0 && !g->isColumnHidden(c))
            out << QStringLiteral("%1 %2: %3").arg(c).arg(g->TextMatrix(0, c)).arg(g->columnWidth(c));
    return out.join(QStringLiteral(", "));
}

// What a shown grid cuts: a column past its viewport or a sideways scroll, an
// amount wider than its column (every shown column but giveWayCol, whose text
// may end in an ellipsis), a heading that breaks inside one of its words.
inline QStringList GridCuts(FlexGrid* g, int giveWayCol)
{
    QStringList cuts;
    const QHeaderView* header = g->horizontalHeader();
    if (header->length() > g->viewport()->width() || g->horizontalScrollBar()->maximum() > 0)
        cuts << QStringLiteral("columns of %1 px in %2 px").arg(header->length()).arg(g->viewport()->width());
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int headingMargin = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const QFontMetrics heading(header->font());
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->columnWidth(c) <= 0 || g->isColumnHidden(c))
            continue;
        const QString text = g->TextMatrix(0, c);
        for (const QString& word : text.split(QLatin1Char(' ')))
            if (word.contains(QChar(0x200B)) || heading.horizontalAdvance(word) + headingMargin > g->columnWidth(c))
                cuts << QStringLiteral("heading %1 breaks in \"%2\"").arg(c).arg(QString(word).remove(QChar(0x200B)));
        for (int r = 1; r < g->Rows() && c != giveWayCol; ++r)
            if (g->fontMetrics().horizontalAdvance(g->TextMatrix(r, c)) + margin > g->columnWidth(c))
                cuts << QStringLiteral("cell (%1, %2) \"%3\"").arg(r).arg(c).arg(g->TextMatrix(r, c));
    }
    if (!cuts.isEmpty())
        cuts << ColumnWidths(g);
    return cuts;
}

// Whether a box's text is wider than the room it shows it in: the box less its
// frame and its own margin of two pixels each side.
inline bool TextCut(const QLineEdit* box)
{
    const int room = box->width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) - 4;
    return box->fontMetrics().horizontalAdvance(box->text()) > room;
}

// The entries of a combo box that its text field, at its present width, cannot
// show whole.
inline QStringList ClippedComboItems(const QComboBox* c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    const int room =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    QStringList out;
    for (int i = 0; i < c->count(); ++i) {
        const int need = c->fontMetrics().horizontalAdvance(c->itemText(i)) + 4;
        if (need > room)
            out << QStringLiteral("%1 \"%2\": %3 px in %4").arg(c->objectName(), c->itemText(i)).arg(need).arg(room);
    }
    return out;
}

// The texts shown under root that do not fit their room: each visible label,
// button, check box and frame caption line by line, and each visible grid
// column's heading with the cell's margins. One line per clipped text.
inline QStringList ClippedTexts(const QWidget* root)
{
    QStringList out;
    QList<const QWidget*> all{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        all << w;
    for (const QWidget* w : all) {
        if (!w->isVisible())
            continue;
        QString text;
        const int room = TextRoom(w, text);
        if (auto* l = qobject_cast<const QLabel*>(w); l && l->wordWrap()) {
            // A wrapped label: its lines within its width, all of them within its height.
            const QRect inside = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const QRect need = QFontMetrics(l->font()).boundingRect(QRect(0, 0, inside.width(), 1 << 20),
                                                                    Qt::TextWordWrap, text);
            if (need.width() > inside.width() || need.height() > inside.height())
                out << QStringLiteral("%1: %2x%3 px in %4x%5")
                           .arg(Describe(w))
                           .arg(need.width())
                           .arg(need.height())
                           .arg(inside.width())
                           .arg(inside.height());
            continue;
        }
        if (room >= 0) {
            const QFontMetrics fm(w->font());
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))) > room)
                    out << QStringLiteral("%1: %2 px in %3").arg(Describe(w)).arg(fm.horizontalAdvance(line)).arg(room);
        }
        if (auto* g = qobject_cast<const FlexGrid*>(w)) {
            const QFontMetrics fm(g->font());
            const int headingHeight = g->horizontalHeader()->height();
            for (int c = 0; c < g->Cols(); ++c) {
                const int width = g->columnWidth(c);
                const QString heading = g->TextMatrix(0, c);
                // The cell keeps a few pixels each side of its text; a heading
                // wraps, and its lines must fit the heading row's height too.
                const QRect need =
                    fm.boundingRect(QRect(0, 0, qMax(1, width - 8), 1 << 20), Qt::TextWordWrap, heading);
                if (width > 0 && !g->isColumnHidden(c) && (need.width() + 8 > width || need.height() + 4 > headingHeight))
                    out << QStringLiteral("%1 column %2 \"%3\": %4x%5 px in %6x%7")
                               .arg(g->objectName())
                               .arg(c)
                               .arg(heading)
                               .arg(need.width() + 8)
                               .arg(need.height() + 4)
                               .arg(width)
                               .arg(headingHeight);
            }
        }
    }
    return out;
}

// What the visible controls directly in `container` get wrong: a text that does
// not fit its room (as ClippedTexts; a grid's headings are left to the grid's
// own check), two controls that overlap, a control that reaches out of the
// container. One line per fault.
inline QStringList LayoutFaults(const QWidget* container)
{
    QList<const QWidget*> shown;
    for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown << w;
    QStringList out;
    for (int a = 0; a < shown.size(); ++a) {
        if (!qobject_cast<const FlexGrid*>(shown[a]))
            out += ClippedTexts(shown[a]);
        if (!container->rect().contains(shown[a]->geometry()))
            out << QStringLiteral("%1 reaches out of %2").arg(Describe(shown[a]), container->objectName());
        for (int b = a + 1; b < shown.size(); ++b)
            if (shown[a]->geometry().intersects(shown[b]->geometry()))
                out << QStringLiteral("%1 overlaps %2").arg(Describe(shown[a]), Describe(shown[b]));
    }
    return out;
}

// Tax names as long as the configuration holds them (50 characters, with spaces
// and without) beside short ones, with the taxes in use.
struct TaxNameCase {
    QString tax1, tax2;
    bool use1, use2;
};
inline const QString LongTaxName = QStringLiteral("Harmonized Provincial Sales Tax of Newfoundland Mw");
inline const QString SolidTaxName = QString(50, QLatin1Char('W'));

// Runs `check` for each case in the C, German, Swiss and Swedish locales (the
// last two write the widest money), traced; the default locale is taken back
// afterwards.
inline void ForEachTaxNameCase(const std::function<void(const TaxNameCase&)>& check)
{
    const QString& spaced = LongTaxName;
    const QString& solid = SolidTaxName;
    const TaxNameCase cases[] = {{"GST", "PST", true, true},   {"GST", spaced, true, true}, {spaced, spaced, true, true},
                                 {solid, solid, true, true},   {"VAT", solid, true, true},  {spaced, "", true, false},
                                 {solid, "", true, false},     {"", solid, false, true}};
    const QLocale previous;
    for (const char* locale : {"C", "de_DE", "de_CH", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const TaxNameCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2 / %3 (%4 %5)")
                             .arg(QString::fromLatin1(locale), c.tax1, c.tax2)
                             .arg(c.use1)
                             .arg(c.use2)
                             .toStdString());
            check(c);
        }
    }
    QLocale::setDefault(previous);
}

// What every screen test has: copies of the built Defs.db and blank.db,
// scripted message boxes, and the engine's state taken back afterwards.
class ScreenTest : public ::testing::Test {
protected:
    // Copies Defs.db and blank.db (as Quorvel.db) into a new folder of the test.
    bool CopyDatabases(const QString& prefix)
    {
        folder = testsupport::NewTempDir(prefix);
        defsPath = folder + QStringLiteral("/Defs.db");
        dbPath = folder + QStringLiteral("/Quorvel.db");
        return !testsupport::CopyOfBuiltFile(QStringLiteral("Defs.db"), QStringLiteral("Defs.db"), folder).isEmpty()
               && !testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"), QStringLiteral("Quorvel.db"), folder)
                       .isEmpty();
    }

    // The engine reads the copies through objects of its own, a single-user
    // USA session of the test's session values.
    void UseEngineDatabases()
    {
        defs = std::make_unique<DefsSql>();
        defs->DSNName(defsPath);
        defs->pEdition(QStringLiteral("USA"));
        defs->pMultiUserType(QStringLiteral("S"));
        app = std::make_unique<AppDbSql>();
        app->DSNName(dbPath);
        generic = std::make_unique<GenericDbSql>();

        formengine::Services& s = formengine::services();
        s.Session = [this] { return session; };
        s.Defs = [this] { return defs.get(); };
        s.GenericDb = [this] { return generic.get(); };
        s.AppDb = [this] { return app.get(); };
    }

    void ScriptMessageBoxes()
    {
        prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);
    }

    // From now on each box, as it would show, first has another desk write to
    // the database (a connection of its own that waits for no lock); whether
    // each write went through is listed, box by box. Answers and the record of
    // what was asked stay `prompter`'s.
    std::shared_ptr<const QList<bool>> OtherDeskWritesAtEachBox()
    {
        class DeskAtBox : public zx::ScriptedPrompter {
        public:
            DeskAtBox(std::shared_ptr<zx::ScriptedPrompter> inner, QString path)
                : m_inner(std::move(inner)), m_path(std::move(path))
            {
            }
            int Message(const QString& text, int style, const QString& title) override
            {
                sqlite3* db = nullptr;
                bool written = false;
                if (sqlite3_open(m_path.toUtf8().constData(), &db) == SQLITE_OK) {
                    sqlite3_busy_timeout(db, 0);
                    written = sqlite3_exec(db, "DELETE FROM Appointment WHERE aptId = -1", nullptr, nullptr, nullptr)
                              == SQLITE_OK;
                }
                sqlite3_close(db);
                writes->append(written);
                return m_inner->Message(text, style, title);
            }
            std::shared_ptr<QList<bool>> writes = std::make_shared<QList<bool>>();

        private:
            std::shared_ptr<zx::ScriptedPrompter> m_inner;
            QString m_path;
        };
        auto desk = std::make_shared<DeskAtBox>(prompter, dbPath);
        zx::SetPrompter(desk);
        return desk->writes;
    }

    // The engine's services, current screen and combo lists, and the message
    // boxes, as they were before the test.
    void ResetEngine()
    {
        formengine::ResetServices();
        basFormSetup::CurrentForm = nullptr;
        basFormSetup::ComboLists.clear();
        zx::SetPrompter(nullptr);
    }

    void CloseEngineDatabases()
    {
        generic.reset();
        app.reset();
        defs.reset();
    }

    // A button of the main window's template toolbar: its key, its style (3 a
    // separator) and whether it shows.
    void AddTemplateButton(const char* key, int style, bool visible = true)
    {
        auto* a = new QAction(&templ);
        a->setData(QString::fromLatin1(key));
        a->setText(QString::fromLatin1(key));
        a->setProperty("Style", style);
        a->setSeparator(style == 3);
        a->setVisible(visible);
        templ.addAction(a);
    }

    // The texts of what was asked so far: everything, or what was of one kind
    // ("message" the message boxes).
    QStringList Messages(const QString& kind = QString()) const
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            if (kind.isEmpty() || a.kind == kind)
                out << a.text;
        return out;
    }

    QString folder, defsPath, dbPath;
    std::unique_ptr<DefsSql> defs;
    std::unique_ptr<AppDbSql> app;
    std::unique_ptr<GenericDbSql> generic;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    formengine::SessionValues session;
    QToolBar templ;
};

class EngineTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyDatabases(QStringLiteral("fe")));
        ASSERT_TRUE(ExecSql(defsPath, FixtureSql()));
        PrepareDefinitions();
        UseEngineDatabases();
        ScriptMessageBoxes();

        formengine::Services& s = formengine::services();
        s.SetStatusBarText = [this](int panel, const QString& text) { status[panel] = text; };
        s.OpenScreens = [this] { return openScreens; };
        s.BringToFront = [this](ScreenForm* screen) { broughtToFront = screen; };
        MakeMainWindowParts();
    }

    // The main window's template toolbar (its keys, styles and one hidden
    // button) and its shared menu items, as the screens reach them.
    void MakeMainWindowParts()
    {
        struct B {
            const char* key;
            int style;
            bool visible;
        };
        const B buttons[] = {{"New", 0, true},         {"Delete", 0, true},      {"", 3, true},
                             {"DefineFilter", 0, true}, {"ApplyFilter", 0, true}, {"", 4, true},
                             {"Save", 0, true},         {"Undo", 0, true},        {"", 3, true},
                             {"ReportCombo", 4, true},  {"Preview", 0, true},     {"Print", 0, true},
                             {"ReportSeperator", 3, true}, {"View", 0, false}};
        for (const B& b : buttons)
            AddTemplateButton(b.key, b.style, b.visible);
        for (const char* n : {"mnuFileNew", "mnuFileDelete", "mnuFileClose", "mnuFileBar0", "mnuFileFilter",
                              "mnuFileBar1", "mnuFileSave", "mnuFileUndo", "mnuFileBar2", "mnuFilePrintPreview",
                              "mnuFilePrint", "mnuRightNew", "mnuRightDelete", "mnuRightBar0", "mnuRightFilter",
                              "mnuRightBar1", "mnuRightSave", "mnuRightUndo", "mnuRightBar2"})
            menus.insert(QString::fromLatin1(n), new QAction(&templ));
        formengine::Services& s = formengine::services();
        s.TemplateToolBar = [this] { return &templ; };
        s.MenuItem = [this](const QString& name) { return menus.value(name); };
    }

    void TearDown() override
    {
        delete screen;
        ResetEngine();
        CloseEngineDatabases();
    }

    // Changes to the test's Defs.db before it opens.
    virtual void PrepareDefinitions() {}

    FixtureScreen* BuildFixture()
    {
        screen = new FixtureScreen;
        built = screen->Load();
        return screen;
    }

    // The fixture screen with its field events wired as the record screens
    // wire theirs, shown and active, for tests of the focus and the keys.
    void ShowWiredFixture()
    {
        BuildFixture();
        ASSERT_TRUE(built);
        screen->WireFieldEvents();
        screen->resize(840, 480);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.data()));
    }

    QMap<int, QString> status;
    QList<ScreenForm*> openScreens;
    ScreenForm* broughtToFront = nullptr;
    QMap<QString, QAction*> menus;
    QPointer<FixtureScreen> screen;
    bool built = false;
};

}  // namespace enginetest
