// Result grids: the two fills, rows after a save or a delete, reset, selection,
// the calendar's clearing and colouring, and display formats.
#include "EngineTestSupport.h"

#include "DataEnv.h"
#include "Currency.h"
#include "DbValue.h"
#include "NumberText.h"
#include "Regional.h"
#include "Recordset.h"
#include "basGrid.h"
#include "cmnDbExecute.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>
#include <iterator>

using namespace enginetest;

namespace {

zx::Recordset records(const QStringList& columns, const QList<QVariantList>& rows)
{
    return zx::Recordset(columns, rows);
}

// A grid of `cols` columns with headings.
void shape(FlexGrid& grid, int cols)
{
    grid.SetCols(cols);
    for (int c = 0; c < cols; ++c)
        grid.SetTextMatrix(0, c, QStringLiteral("H%1").arg(c));
    grid.SetRows(2);
}

QStringList rowTexts(const FlexGrid& grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid.Cols(); ++c)
        out << grid.TextMatrix(row, c);
    return out;
}

class GridTest : public EngineTest {
protected:
    // Grid 0 of the fixture is name, (0), user: the map ends at column 1. This map
    // shows name, the user tick and the hourly rate under its "Fixed" format.
    GridColumnMap fullMap() { return mapOf({2, 4, 12}); }
    // Grid 0's columns shown by these fields, in order.
    static GridColumnMap mapOf(std::initializer_list<int> fieldIds)
    {
        GridColumnMap map;
        map.Dimension(1, int(fieldIds.size()));
        int column = 0;
        for (const int id : fieldIds)
            map.Set(0, column++, id);
        return map;
    }
};

}  // namespace

TEST_F(GridTest, DefinitionFillShowsRecordsTicksAndFormats)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FlexGrid grid;
    shape(grid, 3);
    grid.setEnabled(false);
    zx::Recordset rs = records({"empName", "empIsUser", "rate"},
                               {{"Ann", -1, "12.5"}, {"Bob", 0, QVariant()}, {"Cy", "True", "7"}});
    EXPECT_EQ(basGrid::FillGridFromRecordset(&grid, rs, fullMap(), *screen), 3);
    EXPECT_FALSE(rs.isOpen());  // taken over and closed
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(0, 1), "H1");  // heading untouched
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"Ann", "", "12.50"}));
    EXPECT_EQ(rowTexts(grid, 2), QStringList({"Bob", "", ""}));
    EXPECT_EQ(rowTexts(grid, 3), QStringList({"Cy", "", "7.00"}));
    EXPECT_TRUE(grid.gridModel()->picture(1, 1));
    EXPECT_FALSE(grid.gridModel()->picture(2, 1));
    EXPECT_TRUE(grid.gridModel()->picture(3, 1));
    EXPECT_EQ(grid.CellPictureAlignment(), 4);
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);

    // A false value removes the tick an earlier fill left in that cell.
    zx::Recordset again = records({"empName", "empIsUser", "rate"}, {{"Ann", 0, "1"}});
    EXPECT_EQ(basGrid::FillGridFromRecordset(&grid, again, fullMap(), *screen), 1);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_FALSE(grid.gridModel()->picture(1, 1));

    // An empty result: one blank row, and no tick left behind.
    grid.gridModel()->setPicture(1, 1, true);
    zx::Recordset none = records({"empName", "empIsUser", "rate"}, {});
    EXPECT_EQ(basGrid::FillGridFromRecordset(&grid, none, fullMap(), *screen), 0);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"", "", ""}));
    EXPECT_FALSE(grid.gridModel()->picture(1, 1));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(GridTest, DefinitionFillStopsAtTheMapsFirstZeroAndReportsBadCells)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FlexGrid& grid = *screen->grid;  // grid 0: name, (no field), user
    ASSERT_EQ(grid.Index(), 0);
    grid.SetRows(2);
    grid.SetTextMatrix(1, 2, "kept");
    zx::Recordset rs = records({"a", "b", "c"}, {{"Ann", "x", "True"}});
    EXPECT_EQ(basGrid::FillGridFromRecordset(&grid, rs, screen->GridMap, *screen), 1);
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"Ann", "", "kept"}));
    EXPECT_FALSE(grid.gridModel()->picture(1, 2));

    // A yes/no value that is no yes/no is reported for its cell; the fill goes on.
    GridColumnMap map = fullMap();
    FlexGrid other;
    shape(other, 3);
    zx::Recordset bad = records({"a", "b", "c"}, {{"Ann", "", "1"}, {"Bob", -1, "2"}});
    EXPECT_EQ(basGrid::FillGridFromRecordset(&other, bad, map, *screen), 2);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("SetCellTextOrPicture"));
    EXPECT_TRUE(other.gridModel()->picture(2, 1));
    EXPECT_EQ(other.TextMatrix(2, 2), "2.00");

    // A column whose field the screen lacks: reported, nothing written, -1.
    map.Set(0, 1, 4711);
    zx::Recordset rs2 = records({"a", "b", "c"}, {{"Zed", 0, "1"}});
    EXPECT_EQ(basGrid::FillGridFromRecordset(&other, rs2, map, *screen), -1);
    EXPECT_FALSE(rs2.isOpen());
    EXPECT_EQ(other.Rows(), 3);
    EXPECT_EQ(other.TextMatrix(1, 0), "Ann");
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_TRUE(Messages()[1].contains("FillGridFromRecordset"));
}

TEST_F(GridTest, GenericFillTicksOnlyExactTrueAndFailsWhole)
{
    FlexGrid grid;
    shape(grid, 3);
    zx::Recordset rs = records({"a", "b", "c"}, {{"one", "True", "true"}, {"two", "False", QVariant()}});
    EXPECT_EQ(basGrid::FillGenericGridFromRecordset(&grid, rs), 2);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(grid.gridModel()->picture(1, 1));
    EXPECT_EQ(grid.TextMatrix(1, 1), "");
    EXPECT_EQ(grid.TextMatrix(1, 2), "true");  // lower case stays text
    EXPECT_FALSE(grid.gridModel()->picture(1, 2));
    EXPECT_FALSE(grid.gridModel()->picture(2, 1));
    EXPECT_EQ(grid.TextMatrix(2, 2), "");

    // More fields than columns: reported, and the grid is as it was.
    zx::Recordset wide = records({"a", "b", "c", "d"}, {{"x", "y", "z", "w"}});
    EXPECT_EQ(basGrid::FillGenericGridFromRecordset(&grid, wide), -1);
    EXPECT_FALSE(wide.isOpen());
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 0), "one");
    EXPECT_TRUE(grid.gridModel()->picture(1, 1));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("FillGenericGridFromRecordset"));

    // Empty: one blank row, pictures gone.
    zx::Recordset none = records({"a"}, {});
    EXPECT_EQ(basGrid::FillGenericGridFromRecordset(&grid, none), 0);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_FALSE(grid.gridModel()->picture(1, 1));
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"", "", ""}));

    // Hostile text stays text: a quote, a NUL, 300 characters.
    const QString odd = QStringLiteral("O'Brien \"x\" ") + QChar(0) + QString(300, QLatin1Char('w'));
    zx::Recordset rs3 = records({"a"}, {{odd}});
    EXPECT_EQ(basGrid::FillGenericGridFromRecordset(&grid, rs3), 1);
    EXPECT_EQ(grid.TextMatrix(1, 0), odd);
}

TEST_F(GridTest, RowsFollowSavesAndDeletes)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    FlexGrid grid;
    shape(grid, 3);
    const GridColumnMap map = fullMap();
    basFormActions::SetFieldValue(s, s.Index(2), "Ann");
    basFormActions::SetFieldValue(s, s.Index(4), "True");
    basFormActions::SetFieldValue(s, s.Index(12), "3");

    // The blank row of an empty grid takes the first record.
    ASSERT_TRUE(basGrid::AddCurrentRecordToGrid(&grid, map, s, true));
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"Ann", "", "3.00"}));
    EXPECT_TRUE(grid.gridModel()->picture(1, 1));

    // A filled first row gets a second one after it.
    basFormActions::SetFieldValue(s, s.Index(2), "Bob");
    basFormActions::SetFieldValue(s, s.Index(4), "False");
    ASSERT_TRUE(basGrid::AddCurrentRecordToGrid(&grid, map, s, true));
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.TextMatrix(2, 0), "Bob");
    EXPECT_FALSE(grid.gridModel()->picture(2, 1));

    // Without the flag the current row is written again.
    basFormActions::SetFieldValue(s, s.Index(2), "Bobby");
    ASSERT_TRUE(basGrid::AddCurrentRecordToGrid(&grid, map, s, false));
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 0), "Bobby");

    // Deleting with several rows removes the current one...
    grid.SetRow(1);
    ASSERT_TRUE(basGrid::DeleteGridRow(&grid));
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "Bobby");
    // ...the only row is blanked, texts and ticks.
    grid.gridModel()->setPicture(1, 1, true);
    ASSERT_TRUE(basGrid::DeleteGridRow(&grid));
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"", "", ""}));
    EXPECT_FALSE(grid.gridModel()->picture(1, 1));

    // A real first row whose first cell is empty is never written over.
    grid.SetTextMatrix(1, 2, "9.00");
    basFormActions::SetFieldValue(s, s.Index(2), "Cy");
    ASSERT_TRUE(basGrid::AddCurrentRecordToGrid(&grid, map, s, true));
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 2), "9.00");
    EXPECT_EQ(grid.TextMatrix(2, 0), "Cy");

    // A combo field shows its visible text, not its id.
    QComboBox* level = s.cboData[s.Index(3)];
    ASSERT_GT(level->count(), 0);
    level->setCurrentIndex(0);
    GridColumnMap comboMap;
    comboMap.Dimension(1, 1);
    comboMap.Set(0, 0, 3);
    ASSERT_TRUE(basGrid::AddCurrentRecordToGrid(&grid, comboMap, s, false));
    EXPECT_EQ(grid.TextMatrix(2, 0), level->itemText(0));

    basGrid::ResetGrid(&grid);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"", "", ""}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(GridTest, SelectionNarrowsToTheCurrentRow)
{
    FlexGrid grid;
    shape(grid, 2);
    grid.SetRows(7);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The user drags over rows 2 to 5 with row 2 current.
    QItemSelectionModel* sel = grid.selectionModel();
    sel->setCurrentIndex(grid.gridModel()->index(1, 0), QItemSelectionModel::NoUpdate);
    sel->select(QItemSelection(grid.gridModel()->index(1, 0), grid.gridModel()->index(4, 1)),
                QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 5);
    basGrid::ReduceGridSelection(&grid);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(sel->selectedRows().size(), 1);

    // One data row: nothing to narrow.
    FlexGrid one;
    shape(one, 1);
    basGrid::ReduceGridSelection(&one);
    EXPECT_EQ(one.Rows(), 2);
}

TEST_F(GridTest, RowSetAgainShowsAfterTheViewMoved)
{
    // Setting the row the grid shows already does nothing; once the user, a
    // refill or a removed row has moved the view, setting it again shows it.
    FlexGrid grid;
    shape(grid, 2);
    grid.SetRows(6);
    QItemSelectionModel* sel = grid.selectionModel();
    const auto shownRow = [&] { return sel->currentIndex().row() + 1; };
    grid.SetRow(3);
    grid.SetRow(3);
    EXPECT_EQ(shownRow(), 3);
    EXPECT_EQ(sel->selectedRows().size(), 1);

    sel->setCurrentIndex(grid.gridModel()->index(0, 0), QItemSelectionModel::ClearAndSelect);  // a click on row 1
    EXPECT_EQ(grid.Row(), 1);
    grid.SetRow(3);
    EXPECT_EQ(shownRow(), 3);
    EXPECT_TRUE(sel->isRowSelected(2));
    EXPECT_FALSE(sel->isRowSelected(0));

    grid.SetRows(2);  // rows gone under the selection
    grid.SetRows(6);
    grid.SetRow(1);
    grid.SetRow(1);
    EXPECT_EQ(shownRow(), 1);
    EXPECT_TRUE(sel->isRowSelected(0));

    {
        // Moves made in a batch reach the view once, when it ends.
        const FlexGrid::ViewSyncBatch once(&grid);
        grid.SetRow(4);
        grid.SetCol(1);
        EXPECT_EQ(grid.Row(), 4);
        EXPECT_EQ(shownRow(), 1);
    }
    EXPECT_EQ(shownRow(), 4);
    EXPECT_EQ(sel->currentIndex().column(), 1);
    EXPECT_TRUE(sel->isRowSelected(3));
    EXPECT_FALSE(sel->isRowSelected(0));
}

TEST_F(GridTest, AnEmptiedGridKeepsItsBlankRowCurrentButNeverShowsItSelected)
{
    const auto fill = [](FlexGrid& g, int rows) {
        QList<QVariantList> data;
        for (int r = 1; r <= rows; ++r)
            data << QVariantList{QStringLiteral("r%1").arg(r), QStringLiteral("x")};
        zx::Recordset rs = records({"a", "b"}, data);
        return basGrid::FillGenericGridFromRecordset(&g, rs);
    };
    struct Case {
        const char* way;
        std::function<void(FlexGrid&)> empty;
    };
    const Case cases[] = {
        {"reset", [](FlexGrid& g) { basGrid::ResetGrid(&g); }},
        {"fill of no records", [&](FlexGrid& g) { fill(g, 0); }},
        {"last row deleted", [&](FlexGrid& g) {
             fill(g, 1);
             basGrid::DeleteGridRow(&g);
         }},
        {"texts cleared", [](FlexGrid& g) {
             g.SetRows(2);
             g.SetRow(1);
             g.SetTextMatrix(1, 0, QString());
             g.SetTextMatrix(1, 1, QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        FlexGrid grid;
        shape(grid, 2);
        grid.resize(300, 200);
        grid.show();
        grid.setFocus();
        QItemSelectionModel* sel = grid.selectionModel();
        const QModelIndex first = grid.gridModel()->index(0, 0);
        // What the blank row shows: the grid's own background, not the highlight.
        const auto drawnBack = [&] {
            const QImage shot = grid.viewport()->grab().toImage();
            return QColor(shot.pixel(grid.visualRect(first).center() + QPoint(grid.columnWidth(0) / 2 - 2, 0)));
        };
        ASSERT_EQ(fill(grid, 3), 3);
        grid.SetRow(2);
        ASSERT_TRUE(sel->isRowSelected(1));

        c.empty(grid);
        EXPECT_EQ(grid.Rows(), 2);
        EXPECT_TRUE(grid.IsEmpty());
        EXPECT_EQ(grid.Row(), 1);
        EXPECT_EQ(sel->currentIndex().row(), 0);
        EXPECT_FALSE(sel->hasSelection());
        EXPECT_EQ(drawnBack(), grid.palette().color(QPalette::Base));

        // A click on the blank row moves to it but does not choose it.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(first).center());
        EXPECT_EQ(grid.Row(), 1);
        EXPECT_FALSE(sel->hasSelection());
        EXPECT_EQ(drawnBack(), grid.palette().color(QPalette::Base));

        // Rows again: the current one shows chosen.
        ASSERT_EQ(fill(grid, 1), 1);
        EXPECT_FALSE(grid.IsEmpty());
        EXPECT_TRUE(sel->isRowSelected(0));
        EXPECT_NE(drawnBack(), grid.palette().color(QPalette::Base));
    }
}

TEST_F(GridTest, CalendarGridsClearAndColourBelowTheirFixedColumn)
{
    FlexGrid grid;
    shape(grid, 3);
    grid.SetFixedCols(1);
    grid.SetRows(4);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    basGrid::ClearGridCells(&grid, QString::number(0xFF0000));  // blue as a colour number
    EXPECT_EQ(rowTexts(grid, 2), QStringList({"2.0", "", ""}));
    EXPECT_EQ(grid.gridModel()->backColour(3, 2), QColor(0, 0, 255));
    EXPECT_FALSE(grid.gridModel()->backColour(3, 0).isValid());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(grid.updatesEnabled());

    basGrid::SetColumnColour(&grid, 2, QString::number(0x0000FF));
    EXPECT_EQ(grid.gridModel()->backColour(1, 2), QColor(255, 0, 0));
    EXPECT_EQ(grid.gridModel()->backColour(1, 1), QColor(0, 0, 255));
    // A colour that is no number is reported.
    basGrid::SetColumnColour(&grid, 1, QStringLiteral("red"));
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(grid.updatesEnabled());
}

// Text colour, bold and a picture of the screen's own reach the view per cell,
// follow a removed row and leave the other cells plain.
TEST_F(GridTest, CellStylesFollowTheirCells)
{
    FlexGrid grid;
    shape(grid, 3);
    grid.SetRows(4);
    QPixmap mail(8, 8);
    mail.fill(Qt::red);
    grid.SetRow(2);
    grid.SetCol(0);
    grid.SetColSel(1);
    grid.SetCellForeColor(QColor(Qt::white));
    grid.SetCellFontBold(true);
    grid.SetRow(3);
    grid.SetCol(2);
    grid.SetCellPicture(mail);
    grid.SetCellBackColor(QColor(Qt::blue));

    const FlexGridModel* m = grid.gridModel();
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(m->data(m->index(1, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->data(m->index(1, 2), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::FontRole).isValid());
    EXPECT_EQ(m->cellPixmap(3, 2).toImage(), mail.toImage());
    EXPECT_FALSE(m->picture(3, 2));  // not the tick

    // Removing row 2 moves row 3's style up; clearing the picture keeps its colour.
    grid.RemoveItem(2);
    EXPECT_FALSE(m->foreColour(2, 1).isValid());
    EXPECT_EQ(m->cellPixmap(2, 2).toImage(), mail.toImage());
    grid.SetRow(2);
    grid.SetCol(2);
    grid.SetCellPicture(QPixmap());
    EXPECT_TRUE(grid.CellPictureImage().isNull());
    EXPECT_EQ(grid.CellBackColor(), QColor(Qt::blue));
    grid.SetCellFontBold(false);
    EXPECT_FALSE(grid.CellFontBold());

    // The grid paints with them in place.
    grid.resize(300, 120);
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(GridTest, DisplayFormats)
{
    struct Case {
        const char* value;
        const char* format;
        const char* shown;
    } cases[] = {
        {"13:05", "hh:mm tt", "01:05 PM"},
        {"1899-12-30 09:30:00", "hh:nn AMPM", "09:30 AM"},
        {"13:05", "hh:nn", "13:05"},
        {"13:05", "Short Time", "13:05"},
        {"00:00", "Medium Time", "12:00 AM"},
        {"2024-02-29 00:00:00", "dd/mm/yyyy", "29/02/2024"},
        {"2024-02-29 00:00:00", "mm/dd/yy", "02/29/24"},
        {"12.5", "Fixed", "12.50"},
        {"1234.5", "#,##0.00", "1,234.50"},
        {"7", "0", "7"},
        {"153.39999999999998", "Currency", "$153.40"},
        {"-0.30000000000000004", "Fixed", "-0.30"},
        {"", "Fixed", ""},
        {"not a date", "dd/mm/yyyy", "not a date"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(basGrid::FormatDisplayValue(QString::fromUtf8(c.value), QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.shown))
            << c.value << " " << c.format;
}

TEST_F(GridTest, ShortDatesAsTheLocaleWritesThem)
{
    // Numeric patterns are written without QLocale; the result must not differ.
    const QLocale previous;
    const char* locales[] = {"en_US", "de_DE", "en_GB", "fr_FR", "ja_JP", "hu_HU", "ar_EG", "fa_IR", "C"};
    const char* values[] = {"2024-02-29 00:00:00", "2005-01-05 13:45:00", "1999-12-31", "0999-03-04 00:00:00",
                            "2024-11-07 08:00:00"};
    for (const char* name : locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QLocale user = zxcommon::regional::UserLocale();
        for (const char* value : values) {
            const QDate day = zx::DbValue::ToDateTime(QString::fromLatin1(value)).date();
            EXPECT_EQ(basGrid::FormatDisplayValue(QString::fromLatin1(value), QStringLiteral("Short Date")),
                      user.toString(day, zxcommon::regional::DateFormat(user)))
                << name << " " << value;
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(GridTest, AmountsAsTheLocaleWritesThem)
{
    // Small amounts are written from their digits; the result must not differ
    // from the locale's own currency form of the amount in whole cents, rounded
    // by the figures' rule (half to the even cent, 12.345 to 12.34).
    const QLocale previous;
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "en_GB", "ja_JP", "pt_BR", "nl_NL", "de_CH", "hi_IN",
                             "ar_EG", "fa_IR", "es_ES", "sv_SE", "C"};
    const char* values[] = {"0", "0.005", "-0.005", "12.345", "-12.345", "153.4", "999.99", "999.995",
                            "-999.995", "1234.5", "-0.3", "0.125", "2.675", "-7"};
    for (const char* name : locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QLocale user = zxcommon::regional::UserLocale();
        for (const char* value : values) {
            const double amount = zx::Currency::parseDbText(QString::fromLatin1(value))->toCents().toDouble();
            EXPECT_EQ(basGrid::FormatDisplayValue(QString::fromLatin1(value), QStringLiteral("Currency")),
                      user.toCurrencyString(amount, QString(), 2))
                << name << " " << value;
        }
    }
    QLocale::setDefault(previous);
}

namespace {

// A query of the test database read row by row, as a fill takes it.
basGrid::RowSource rowsOf(const QString& sql)
{
    return [sql](const std::function<void(const cmnDbExecute::RowView&)>& onRow) {
        quorveldbsql::DataEnv::instance().commands().ExecuteSqlEach(sql, {}, onRow);
    };
}

zx::Recordset recordsOf(const QString& sql)
{
    return quorveldbsql::DataEnv::instance().commands().ExecuteSqlRecordset(sql);
}

// Every cell's text and tick.
QStringList cells(const FlexGrid& grid)
{
    QStringList out;
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            out << grid.TextMatrix(r, c) + (grid.gridModel()->picture(r, c) ? QStringLiteral("[tick]") : QString());
    return out;
}

// Four old rows with texts and ticks, so that what a fill keeps shows.
void oldRows(FlexGrid& grid, int cols)
{
    shape(grid, cols);
    grid.SetRows(5);
    for (int r = 1; r < 5; ++r)
        for (int c = 0; c < cols; ++c) {
            grid.SetTextMatrix(r, c, QStringLiteral("old%1.%2").arg(r).arg(c));
            grid.gridModel()->setPicture(r, c, (r + c) % 2 == 0);
        }
}

const QString OddRows = QStringLiteral(
    "SELECT 5000000001 AS id, 'Ann' AS name, 'True' AS yes, 12.5 AS amount, NULL AS note "
    "UNION ALL SELECT 2, '   ', 'False', 3.0, 'true' "
    "UNION ALL SELECT 3, 'M' || char(252) || 'ller', 'x', 1e20, char(160) "
    "UNION ALL SELECT -4, 'O''Brien', NULL, -0.25, char(9, 10)");

}  // namespace

// A fill from rows read one at a time shows what the recordset's fill shows:
// 64-bit ids, numbers as the recordset gives them, blank texts as empty cells,
// ticks only for exactly "True", and the cells and ticks of old rows it keeps.
TEST_F(GridTest, FillsFromRowsShowWhatRecordsetFillsShow)
{
    FlexGrid byRecords, byRows;
    oldRows(byRecords, 6);
    oldRows(byRows, 6);
    zx::Recordset rs = recordsOf(OddRows);
    EXPECT_EQ(basGrid::FillGenericGridFromRecordset(&byRecords, rs), 4);
    EXPECT_EQ(basGrid::FillGenericGridFromRows(&byRows, rowsOf(OddRows)), 4);
    EXPECT_EQ(cells(byRows), cells(byRecords));
    EXPECT_EQ(byRows.Rows(), 5);
    // A kept row's text stays under a tick, as every fill leaves it.
    EXPECT_EQ(rowTexts(byRows, 1).mid(0, 4), QStringList({"5000000001", "Ann", "old1.2", "12.5"}));
    EXPECT_EQ(rowTexts(byRows, 2).mid(0, 4), QStringList({"2", "", "old2.2", "3"}));
    EXPECT_EQ(byRows.TextMatrix(3, 1), QStringLiteral("M\u00fcller"));
    EXPECT_EQ(byRows.TextMatrix(3, 4), "");  // a no-break space alone is blank
    EXPECT_EQ(byRows.TextMatrix(1, 5), "old1.5");  // a column no field reaches stays
    EXPECT_TRUE(byRows.gridModel()->picture(1, 2));
    EXPECT_FALSE(byRows.gridModel()->picture(2, 2));
    EXPECT_EQ(byRows.TextMatrix(2, 4), "true");
    EXPECT_EQ(byRows.Row(), 1);
    EXPECT_EQ(byRows.Col(), 0);

    // The same through the column map.
    BuildFixture();
    ASSERT_TRUE(built);
    const QString mapped = QStringLiteral("SELECT name, yes, amount FROM (") + OddRows + QStringLiteral(") WHERE yes IS NOT 'x'");
    FlexGrid mapRecords, mapRows;
    oldRows(mapRecords, 4);
    oldRows(mapRows, 4);
    zx::Recordset rs2 = recordsOf(mapped);
    EXPECT_EQ(basGrid::FillGridFromRecordset(&mapRecords, rs2, fullMap(), *screen), 3);
    EXPECT_EQ(basGrid::FillGridFromRows(&mapRows, rowsOf(mapped), fullMap(), *screen), 3);
    EXPECT_EQ(cells(mapRows), cells(mapRecords));
    EXPECT_EQ(Messages().size(), 2);  // the empty yes/no value of the last row, once each way

    // An empty result: one blank row, the old ticks gone.
    const QString none = QStringLiteral("SELECT 1, 2 WHERE 0");
    zx::Recordset empty = recordsOf(none);
    EXPECT_EQ(basGrid::FillGenericGridFromRecordset(&byRecords, empty), 0);
    EXPECT_EQ(basGrid::FillGenericGridFromRows(&byRows, rowsOf(none)), 0);
    EXPECT_EQ(cells(byRows), cells(byRecords));
    EXPECT_EQ(byRows.Rows(), 2);
    for (int c = 0; c < byRows.Cols(); ++c)
        EXPECT_FALSE(byRows.gridModel()->picture(1, c)) << c;
}

// A fill whose columns are all texts writes over the rows the grid had: their
// texts go, a tick an old row held stays (as every fill leaves ticks of the
// columns it writes text into), and rows beyond the fill go.
TEST_F(GridTest, AFillOfTextColumnsOverOldRowsKeepsOnlyTheirTicks)
{
    BuildFixture();
    ASSERT_TRUE(built);
    const GridColumnMap map = mapOf({2, 12});
    const QString sql = QStringLiteral("SELECT 'Ann' AS n, 1.5 AS r UNION ALL SELECT 'Bob', NULL");
    for (const bool tick : {false, true}) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(tick ? "a tick" : "no tick") + (kept ? ", rows from a read" : ", a recordset"));
            FlexGrid grid;
            shape(grid, 2);
            grid.SetRows(4);
            for (int r = 1; r < 4; ++r)
                for (int c = 0; c < 2; ++c)
                    grid.SetTextMatrix(r, c, QStringLiteral("old%1.%2").arg(r).arg(c));
            if (tick)
                grid.gridModel()->setPicture(2, 1, true);
            zx::Recordset rs = recordsOf(sql);
            EXPECT_EQ(kept ? basGrid::FillGridFromRows(&grid, rowsOf(sql), map, *screen)
                           : basGrid::FillGridFromRecordset(&grid, rs, map, *screen),
                      2);
            EXPECT_EQ(grid.Rows(), 3);
            EXPECT_EQ(rowTexts(grid, 1), QStringList({"Ann", "1.50"}));
            EXPECT_EQ(rowTexts(grid, 2), QStringList({"Bob", ""}));
            EXPECT_FALSE(grid.gridModel()->picture(1, 1));
            EXPECT_EQ(grid.gridModel()->picture(2, 1), tick);
        }
    }
}

// A grid filled again from the same kept rows, the same way, is left as it
// is (its first row made current, as after any fill); a cell or row changed
// since, rows read again after a change, or columns shown through a format
// are written again.
TEST_F(GridTest, AFillFromTheKeptRowsTheGridShowsWritesNothingUnlessSomethingChanged)
{
    BuildFixture();
    ASSERT_TRUE(built);
    const GridColumnMap names = mapOf({2});
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) SELECT 'Name ' || i FROM n");
    const basGrid::RowSource kept = [sql](const std::function<void(const cmnDbExecute::RowView&)>& onRow) {
        quorveldbsql::DataEnv::instance().commands().ExecuteSqlEachKept(sql, {}, onRow);
    };
    FlexGrid grid;
    shape(grid, 1);
    ASSERT_EQ(basGrid::FillGridFromRows(&grid, kept, names, *screen), 1500);
    EXPECT_EQ(grid.TextMatrix(1500, 0), "Name 1500");
    QSignalSpy written(grid.gridModel(), &QAbstractItemModel::dataChanged);
    const auto fillAgain = [&] {
        written.clear();
        grid.SetRow(700);
        EXPECT_EQ(basGrid::FillGridFromRows(&grid, kept, names, *screen), 1500);
        EXPECT_EQ(grid.Rows(), 1501);
        EXPECT_EQ(grid.Row(), 1);
        EXPECT_EQ(grid.TextMatrix(3, 0), "Name 3");
        return !written.isEmpty();
    };
    EXPECT_FALSE(fillAgain());
    grid.SetTextMatrix(3, 0, "changed");
    EXPECT_TRUE(fillAgain());
    EXPECT_FALSE(fillAgain());
    grid.gridModel()->removeDataRow(1);
    EXPECT_TRUE(fillAgain());
    grid.SetRows(1700);
    EXPECT_TRUE(fillAgain());
    // A change to the database: the rows are read again.
    quorveldbsql::DataEnv::instance().commands().ExecuteSqlAction(QStringLiteral("CREATE TEMP TABLE t (a)"));
    quorveldbsql::DataEnv::instance().commands().ExecuteSqlAction(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(fillAgain());
    EXPECT_FALSE(fillAgain());
    // Shown through a format, a column follows the settings of the moment.
    const GridColumnMap rates = mapOf({12});
    for (int i = 0; i < 2; ++i) {
        written.clear();
        EXPECT_EQ(basGrid::FillGridFromRows(&grid, kept, rates, *screen), 1500);
        EXPECT_FALSE(written.isEmpty()) << i;
    }
}

// Texts of spaces beyond ASCII are blank in a fill from rows as in a fill
// from a recordset, and a text that holds anything else (a zero-width space,
// bytes that are no UTF-8) is shown.
TEST_F(GridTest, SpacesBeyondAsciiAreBlankInEveryFill)
{
    const char* texts[] = {"char(160)", "char(160, 12288, 9)", "char(133)", "char(12288) || 'a'", "char(8203)",
                           "CAST(x'e2' AS TEXT) || ' '", "CAST(x'c3' AS TEXT)", "' ' || CAST(x'c2a0' AS TEXT)",
                           "char(246, 32)", "char(8232, 8233, 8239)"};
    QStringList selects;
    for (const char* t : texts)
        selects << QStringLiteral("SELECT %1 AS t").arg(QLatin1String(t));
    const QString sql = selects.join(QStringLiteral(" UNION ALL "));
    FlexGrid byRecords, byRows;
    shape(byRecords, 1);
    shape(byRows, 1);
    zx::Recordset rs = recordsOf(sql);
    ASSERT_EQ(basGrid::FillGenericGridFromRecordset(&byRecords, rs), qint64(std::size(texts)));
    ASSERT_EQ(basGrid::FillGenericGridFromRows(&byRows, rowsOf(sql)), qint64(std::size(texts)));
    EXPECT_EQ(cells(byRows), cells(byRecords));
    const QStringList blank{"", "", "", "x", "x", "x", "x", "", "x", ""};
    for (int k = 0; k < int(std::size(texts)); ++k)
        EXPECT_EQ(byRows.TextMatrix(k + 1, 0).isEmpty(), blank[k].isEmpty()) << texts[k];
}

// Round and tiny amounts reach every fill as plain digits, never in exponent
// form ("1e+05"), so a display format reads them: the two generic fills and the
// two fills through a column map (its amount column under "Fixed"), C and German.
TEST_F(GridTest, RoundAndTinyAmountsReachEveryFillAsDigits)
{
    const char* amounts[] = {"100000", "300000", "2000000", "80000000000", "0.0001",
                             "-100000", "-2000000", "-80000000000", "-0.0001"};
    QStringList selects;
    for (const char* a : amounts)
        selects << QStringLiteral("SELECT 'n' AS name, 'True' AS yes, CAST('%1' AS REAL) AS amount").arg(QLatin1String(a));
    const QString sql = selects.join(QStringLiteral(" UNION ALL "));
    BuildFixture();
    ASSERT_TRUE(built);
    const QLocale previous;
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QLocale user = zxcommon::regional::UserLocale();
        FlexGrid byRecords, byRows, mapRecords, mapRows;
        shape(byRecords, 3);
        shape(byRows, 3);
        shape(mapRecords, 3);
        shape(mapRows, 3);
        zx::Recordset rs = recordsOf(sql);
        ASSERT_EQ(basGrid::FillGenericGridFromRecordset(&byRecords, rs), qint64(std::size(amounts)));
        ASSERT_EQ(basGrid::FillGenericGridFromRows(&byRows, rowsOf(sql)), qint64(std::size(amounts)));
        zx::Recordset rs2 = recordsOf(sql);
        ASSERT_EQ(basGrid::FillGridFromRecordset(&mapRecords, rs2, fullMap(), *screen), qint64(std::size(amounts)));
        ASSERT_EQ(basGrid::FillGridFromRows(&mapRows, rowsOf(sql), fullMap(), *screen), qint64(std::size(amounts)));
        for (int k = 0; k < int(std::size(amounts)); ++k) {
            const QString digits = QString::fromLatin1(amounts[k]);
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromLatin1(locale), digits).toStdString());
            EXPECT_EQ(byRecords.TextMatrix(k + 1, 2), digits);
            EXPECT_EQ(byRows.TextMatrix(k + 1, 2), digits);
            // Shown in whole cents by the figures' rule: -0.0001 is 0.00, with no sign.
            const QString fixed = user.toString(zx::Currency::parseDbText(digits)->toCents().toDouble(), 'f', 2)
                                      .remove(user.groupSeparator());
            EXPECT_EQ(mapRecords.TextMatrix(k + 1, 2), fixed);
            EXPECT_EQ(mapRows.TextMatrix(k + 1, 2), fixed);
            const double amount = zx::Currency::parseDbText(digits)->toCents().toDouble();
            EXPECT_EQ(basGrid::FormatDisplayValue(byRows.TextMatrix(k + 1, 2), QStringLiteral("Currency")),
                      user.toCurrencyString(amount, QString(), 2));
        }
    }
    QLocale::setDefault(previous);
    EXPECT_EQ(zx::NumberText(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(zx::NumberText(-0.25), QStringLiteral("-0.25"));
}

// Fills larger than a block of staged rows, one after another on one grid (a
// search again after a reset, and again without one), then cells changed and
// rows removed: every text is the one written last.
TEST_F(GridTest, RepeatedLargeFillsShowTheirOwnRows)
{
    const auto rowsSql = [](int count, const char* tag) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "SELECT i, '%2' || i || printf('%.*c', i % 700, 'x'), CASE WHEN i % 3 THEN 'True' "
                              "ELSE 'False' END FROM n")
            .arg(count)
            .arg(QLatin1String(tag));
    };
    const auto expected = [](int i, const char* tag) {
        return QLatin1String(tag) + QString::number(i) + QString(i % 700, QLatin1Char('x'));
    };
    FlexGrid grid;
    shape(grid, 3);
    ASSERT_EQ(basGrid::FillGenericGridFromRows(&grid, rowsOf(rowsSql(6000, "a"))), 6000);
    basGrid::ResetGrid(&grid);
    ASSERT_EQ(basGrid::FillGenericGridFromRows(&grid, rowsOf(rowsSql(4000, "b"))), 4000);
    ASSERT_EQ(grid.Rows(), 4001);
    for (int i = 1; i <= 4000; i += 7) {
        ASSERT_EQ(grid.TextMatrix(i, 0), QString::number(i));
        ASSERT_EQ(grid.TextMatrix(i, 1), expected(i, "b")) << i;
        ASSERT_EQ(grid.gridModel()->picture(i, 2), i % 3 != 0) << i;
    }
    // Again without a reset, on fewer rows.
    ASSERT_EQ(basGrid::FillGenericGridFromRows(&grid, rowsOf(rowsSql(2500, "c"))), 2500);
    ASSERT_EQ(grid.Rows(), 2501);
    grid.SetTextMatrix(10, 1, QStringLiteral("changed"));
    for (int k = 0; k < 2000; ++k)
        grid.RemoveItem(grid.Rows() - 1);
    basGrid::ResetGrid(&grid);
    ASSERT_EQ(basGrid::FillGenericGridFromRows(&grid, rowsOf(rowsSql(3000, "d"))), 3000);
    for (int i = 1; i <= 3000; i += 5)
        ASSERT_EQ(grid.TextMatrix(i, 1), expected(i, "d")) << i;
    EXPECT_EQ(grid.TextMatrix(3000, 1), expected(3000, "d"));
    EXPECT_TRUE(Messages().isEmpty());
}

// A read that fails part-way, or rows wider than the grid: reported, and the
// grid keeps every row it had.
TEST_F(GridTest, FailedFillFromRowsWritesNothing)
{
    FlexGrid grid;
    oldRows(grid, 3);
    const QStringList before = cells(grid);
    // The third row overflows a whole number, after two rows were read.
    const QString failing = QStringLiteral(
        "SELECT CASE WHEN x < 3 THEN x ELSE abs(-9223372036854775807 - 1) END, 'True', '1' "
        "FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5)");
    EXPECT_EQ(basGrid::FillGenericGridFromRows(&grid, rowsOf(failing)), -1);
    EXPECT_EQ(cells(grid), before);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("FillGenericGridFromRows")) << Messages()[0].toStdString();

    BuildFixture();
    ASSERT_TRUE(built);
    EXPECT_EQ(basGrid::FillGridFromRows(&grid, rowsOf(failing), fullMap(), *screen), -1);
    EXPECT_EQ(cells(grid), before);

    EXPECT_EQ(basGrid::FillGenericGridFromRows(&grid, rowsOf(QStringLiteral("SELECT 1, 2, 3, 4"))), -1);
    EXPECT_EQ(cells(grid), before);
    EXPECT_EQ(Messages().size(), 3);
}

namespace {

// Row heights in twips, back to the default; merged cells only where both the
// column and the rows are merge ones, only for equal non-empty text, and
// following the texts when painting resumes; a free selection of one cell; the
// current-cell change raised once per move, by the program and by the user.
TEST_F(GridTest, RowHeightsMergedCellsAndCellSelection)
{
    FlexGrid grid;
    shape(grid, 3);
    grid.SetRows(6);
    const qint64 standard = grid.RowHeight(2);
    grid.SetRowHeight(2, 780);
    EXPECT_NEAR(double(grid.RowHeight(2)), 780.0, 15.0);
    EXPECT_EQ(grid.RowHeight(3), standard);
    grid.SetRowHeight(-1, -1);
    EXPECT_EQ(grid.RowHeight(2), standard);

    const char* texts[] = {"A", "A", "A", "", ""};
    for (int r = 1; r < 6; ++r) {
        grid.SetTextMatrix(r, 1, QString::fromLatin1(texts[r - 1]));
        grid.SetTextMatrix(r, 2, QStringLiteral("B"));
    }
    grid.SetMergeCol(1, true);
    for (int r = 1; r <= 5; ++r)
        grid.SetMergeRow(r, r != 3);
    using M = FlexGrid::MergedCell;
    // Row 3 is no merge row: rows 1-2 join, row 3 stands alone; empty rows never join;
    // column 2 is no merge column.
    EXPECT_EQ(grid.MergedCells(), std::vector<M>({{1, 1, 2}}));
    grid.SetMergeRow(3, true);
    grid.SetRedraw(false);
    grid.SetTextMatrix(4, 1, QStringLiteral("A"));
    grid.SetRedraw(true);
    EXPECT_EQ(grid.MergedCells(), std::vector<M>({{1, 1, 4}}));
    EXPECT_EQ(grid.rowSpan(0, 1), 4);
    EXPECT_EQ(grid.rowSpan(0, 2), 1);

    int moves = 0;
    QObject::connect(&grid, &FlexGrid::RowColChange, [&] { ++moves; });
    grid.SetSelectionMode(FlexGrid::SelectionFree);
    grid.SetRow(5);
    grid.SetCol(2);
    grid.SetCol(2);
    EXPECT_EQ(moves, 2);
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], grid.gridModel()->index(4, 2));
    grid.selectionModel()->setCurrentIndex(grid.gridModel()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 0);
}

}  // namespace

TEST_F(GridTest, PrefixSearchFollowsStartsWithInAnyCase)
{
    FlexGrid grid;
    shape(grid, 3);
    // Blank rows, short and non-ASCII cells, a sign that folds to an ASCII
    // letter, and a character beyond the BMP.
    const QStringList texts = {QString(),
                               QStringLiteral("Smith"),
                               QStringLiteral("\u00c9mile"),
                               QStringLiteral("\u212aelvin"),
                               QStringLiteral("kl"),
                               QStringLiteral("\u00e9t\u00e9"),
                               QStringLiteral("S"),
                               QString::fromUcs4(U"\U0001D400bc"),
                               QStringLiteral("stra\u00dfe"),
                               QStringLiteral("\u03a3\u03bf\u03c6"),
                               QStringLiteral("smyth")};
    grid.SetRows(int(texts.size()) + 1);
    for (int r = 0; r < texts.size(); ++r)
        grid.SetTextMatrix(r + 1, 2, texts[r]);
    const QStringList prefixes = {QString(),
                                  QStringLiteral("sm"),
                                  QStringLiteral("SMY"),
                                  QStringLiteral("\u00e9"),
                                  QStringLiteral("\u00c9T"),
                                  QStringLiteral("k"),
                                  QStringLiteral("\u212a"),
                                  QStringLiteral("KL"),
                                  QString::fromUcs4(U"\U0001D400"),
                                  QString::fromUcs4(U"\U0001D400B"),
                                  QStringLiteral("STRA\u00df"),
                                  QStringLiteral("\u03c3"),
                                  QStringLiteral("s"),
                                  QStringLiteral("sm") + QChar(0),
                                  QString(300, QLatin1Char('s')),
                                  QStringLiteral("qz")};
    const FlexGridModel* model = grid.gridModel();
    for (const QString& p : prefixes) {
        for (int from : {1, 3, 8}) {
            int expected = 0;
            for (int r = from; r <= texts.size() && expected == 0; ++r)
                if (texts[r - 1].startsWith(p, Qt::CaseInsensitive))
                    expected = r;
            EXPECT_EQ(model->findPrefix(2, p, from), expected) << p.toStdString() << " from " << from;
        }
    }
    EXPECT_EQ(model->findPrefix(3, QStringLiteral("s")), 0);
    EXPECT_EQ(model->findPrefix(-1, QString()), 0);
}

// A find remembers where each first letter starts; every change of the rows
// between two finds must be seen by the next.
TEST_F(GridTest, PrefixSearchSeesTheRowsChangedSinceTheLastFind)
{
    FlexGrid grid;
    shape(grid, 3);
    const FlexGridModel* model = grid.gridModel();
    const auto expectFinds = [&](const char* step) {
        for (const QString& p : {QStringLiteral("z"), QStringLiteral("ZE"), QStringLiteral("a"),
                                 QStringLiteral("\u212a"), QStringLiteral("k")}) {
            int expected = 0;
            for (int r = 1; r < grid.Rows() && expected == 0; ++r)
                if (grid.TextMatrix(r, 2).startsWith(p, Qt::CaseInsensitive))
                    expected = r;
            EXPECT_EQ(model->findPrefix(2, p), expected) << step << ": " << p.toStdString();
        }
    };
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"filled", [&] {
             grid.SetRows(5);
             for (int r = 1; r < 5; ++r)
                 grid.SetTextMatrix(r, 2, QStringList{"adam", "bert", "zed", "cora"}[r - 1]);
         }},
        {"a text changed", [&] { grid.SetTextMatrix(2, 2, QStringLiteral("Zeta")); }},
        {"a text changed to a sign that folds", [&] { grid.SetTextMatrix(1, 2, QStringLiteral("Kai")); }},
        {"a row removed", [&] { grid.RemoveItem(1); }},
        {"a text emptied", [&] { grid.SetTextMatrix(1, 2, QString()); }},
        {"rows added", [&] {
             grid.SetRows(7);
             grid.SetTextMatrix(6, 2, QStringLiteral("kim"));
             grid.SetTextMatrix(5, 2, QStringLiteral("zora"));
         }},
        {"rows cut", [&] { grid.SetRows(3); }},
        {"columns reset", [&] {
             grid.SetCols(3);
             grid.SetTextMatrix(2, 2, QStringLiteral("ann"));
         }},
    };
    for (const auto& s : steps) {
        s.change();
        expectFinds(s.step);
    }
}

namespace {

// The style's drawing, every text standing where the grid's cells keep it:
// clear of the focus frame's place, as low as the marks above capitals need
// (a text from the top as far as its lines leave room for it). The style cuts
// those marks and the letters below the line where the grid keeps them whole.
class StyleWithWholeMarks : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!opt.text.isEmpty()) {
            // The cell's background as it stands, then its text in its place.
            QStyleOptionViewItem back = opt;
            back.text.clear();
            opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &back, painter, opt.widget);
            const auto* grid = static_cast<const FlexGrid*>(opt.widget);
            opt.rect = (opt.displayAlignment & Qt::AlignTop)
                           ? grid->LinesArea(opt.rect, opt.font, opt.text, opt.features & QStyleOptionViewItem::WrapText)
                           : grid->TextArea(opt.rect, opt.font);
            painter->save();
            painter->setClipRect(option.rect);
            opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            painter->restore();
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The grid draws most cells itself: every kind of cell it draws must come out
// as the style draws it, pixel for pixel, in the grid's own font or `font`.
void expectCellsDrawnAsTheStyleDrawsThem(const QFont* font)
{
    QStringList manyLines;
    for (int i = 1; i <= 30; ++i)
        manyLines << QStringLiteral("Line %1").arg(i);
    const QString texts[] = {
        QString(),
        QStringLiteral("08:00 AM"),
        QStringLiteral("Short"),
        QStringLiteral("Words that wrap over several lines of a narrow cell"),
        QStringLiteral("Averyveryverylongwordthatcannotwrapatall"),
        QStringLiteral("First line\r\nSecond line\r\nThird\r\nFourth\r\nFifth\r\nSixth\r\nSeventh"),
        QStringLiteral("O'Brien \"Rex\" Ålund, Özdemir"),
        QStringLiteral("Ends with a break\n"),
        QStringLiteral("Fido's \"long\" notes ").repeated(15),  // 300 characters
        manyLines.join(QStringLiteral("\r\n")),
    };
    const int alignments[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int nTexts = int(std::size(texts));
    const int nAligns = int(std::size(alignments));
    // Short rows, rows of a few lines, and rows as tall as a busy day's cell.
    const auto rowHeight = [](int r) { return r % 3 == 0 ? 20 : r % 3 == 1 ? 44 : 260; };
    int height = 0;
    for (int r = 1; r <= nTexts * 2; ++r)
        height += rowHeight(r);
    for (const bool wrap : {true, false})
        for (const Qt::TextElideMode elide : {Qt::ElideRight, Qt::ElideNone}) {
            FlexGrid own, styled;
            for (FlexGrid* g : {&own, &styled}) {
                if (font)
                    g->setFont(*font);
                g->SetCols(nAligns);
                g->SetRows(nTexts * 2 + 1);
                for (int c = 0; c < nAligns; ++c) {
                    g->SetColAlignment(c, alignments[c]);
                    g->setColumnWidth(c, c % 2 ? 60 : 110);
                }
                for (int t = 0; t < nTexts; ++t)
                    for (int c = 0; c < nAligns; ++c) {
                        g->SetTextMatrix(1 + t, c, texts[t]);
                        g->SetTextMatrix(1 + nTexts + t, c, texts[t]);
                    }
                for (int r = 1; r < g->Rows(); ++r)
                    g->setRowHeight(r - 1, rowHeight(r));
                // Colours and bold on the second half's cells.
                for (int t = 0; t < nTexts; ++t)
                    for (int c = 0; c < nAligns; ++c)
                        g->gridModel()->setCellStyle(1 + nTexts + t, c, c % 3 ? QColor(255, 255, 192) : QColor(),
                                                     c % 2 ? QColor(Qt::darkRed) : QColor(), t % 2 == 0);
                g->gridModel()->stylesChanged();
                g->setWordWrap(wrap);
                g->setTextElideMode(elide);
                g->SetRow(3);  // a selected row
                g->resize(nAligns * 110, height + 60);
            }
            styled.setItemDelegate(new StyleWithWholeMarks(&styled));
            const QImage a = own.viewport()->grab().toImage(), b = styled.viewport()->grab().toImage();
            ASSERT_EQ(a.size(), b.size());
            for (int r = 0; r < own.gridModel()->rowCount(); ++r)
                for (int c = 0; c < nAligns; ++c) {
                    QRect cell = own.visualRect(own.gridModel()->index(r, c)) & a.rect();
                    // Above and below the place of a text, the rows hold the
                    // ink the style cuts off there.
                    if (!own.gridModel()->text(r + 1, c).isEmpty())
                        cell = own.TextArea(cell, own.font());
                    bool same = true;
                    for (int y = cell.top(); same && y <= cell.bottom(); ++y)
                        for (int x = cell.left(); same && x <= cell.right(); ++x)
                            same = a.pixel(x, y) == b.pixel(x, y);
                    EXPECT_TRUE(same) << "wrap " << wrap << ", elide " << int(elide) << ", row " << r << ", alignment "
                                      << alignments[c] << ": " << qPrintable(own.gridModel()->text(r + 1, c));
                }
        }
}

}  // namespace

TEST(GridPaint, CellsDrawnAsTheStyleDrawsThem)
{
    expectCellsDrawnAsTheStyleDrawsThem(nullptr);
}

// A font whose lines are spaced wider than they are laid out (its leading):
// a tall cell still shows every line the style shows.
TEST(GridPaint, CellsDrawnAsTheStyleDrawsThemInAFontWithLeading)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Lato")))
        GTEST_SKIP() << "the Lato font is not installed";
    QFont font(QStringLiteral("Lato"));
    font.setPointSizeF(QApplication::font().pointSizeF());
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("Lato"));
    ASSERT_GT(QFontMetricsF(font).leading(), 0);
    expectCellsDrawnAsTheStyleDrawsThem(&font);
}

// The list's scroll bar comes out pixel for pixel as the style paints the
// whole bar at once, wherever its slider stands.
TEST(GridPaint, ScrollBarDrawnAsTheStyleDrawsIt)
{
    struct StyleView : QScrollBar {
        using QScrollBar::QScrollBar;
        using QScrollBar::initStyleOption;
    };
    FlexGrid grid;
    grid.SetCols(2);
    grid.SetRows(5001);
    for (int r = 1; r < grid.Rows(); ++r)
        grid.SetTextMatrix(r, 0, QString::number(r));
    grid.resize(240, 520);
    grid.show();
    QApplication::processEvents();
    QScrollBar* bar = grid.verticalScrollBar();
    ASSERT_GT(bar->height(), 200);
    for (const bool enabled : {true, false})
        for (const int at : {0, bar->maximum() / 3, bar->maximum()}) {
            grid.setEnabled(enabled);
            bar->setValue(at);
            // The style option the bar paints from, given by a bar of the
            // same state in the same place: the option is protected, and
            // the grid's bar is no StyleView.
            StyleView twin(bar->orientation(), bar->parentWidget());
            twin.setGeometry(bar->geometry());
            twin.setRange(bar->minimum(), bar->maximum());
            twin.setSingleStep(bar->singleStep());
            twin.setPageStep(bar->pageStep());
            twin.setInvertedAppearance(bar->invertedAppearance());
            twin.setValue(bar->value());
            QStyleOptionSlider option;
            twin.initStyleOption(&option);
            option.subControls = QStyle::SC_All;
            QPixmap whole(bar->size());
            whole.fill(Qt::transparent);
            {
                QPainter painter(&whole);
                bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
            }
            const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(shown, whole.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << "enabled " << enabled << ", value " << at;
        }
}
