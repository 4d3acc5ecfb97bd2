#pragma once
// The result grids of the screens: search results and child records, one record
// a row, one field a column; a yes/no column shows the tick instead of text.
// Every grid keeps one heading row and never fewer than one data row (an empty
// grid has one blank row). The column count, headings, widths and alignments
// are set before any fill; nothing here changes them.
//
// Each operation reports its own errors (module "basGrid", may continue).
// Both fills take the recordset over and close it.
#include "FormDefs.h"

#include <QString>
#include <functional>

class DefinitionScreen;
class FlexGrid;

namespace zx {
class Recordset;
}
namespace cmnDbExecute {
class RowView;
}

namespace basGrid {

// Fills the grid through the column map of grid grid->Index(): field n of every
// record goes to column n, shown by the field's control type and display format;
// the columns from the map's first 0 on are left alone. The number of records
// shown; -1 after a reported error, with nothing written.
qint64 FillGridFromRecordset(FlexGrid* grid, zx::Recordset& rs, const GridColumnMap& map,
                             DefinitionScreen& screen);
// Every field of every record in column order; exactly "True" and "False" are
// shown as the tick and its absence, anything else as text. The grid must have
// the columns. The number of records; -1 after a reported error, nothing written.
qint64 FillGenericGridFromRecordset(FlexGrid* grid, zx::Recordset& rs);

// The same fills from rows read one at a time from the database (a search of
// the whole database fills without a recordset in between): rows(onRow) runs the
// read (one statement, so every row has the same columns), handing each row to
// onRow. A read that fails part-way is reported as
// the recordset's would be, and nothing is written.
using RowSource = std::function<void(const std::function<void(const cmnDbExecute::RowView&)>&)>;
qint64 FillGridFromRows(FlexGrid* grid, const RowSource& rows, const GridColumnMap& map, DefinitionScreen& screen);
qint64 FillGenericGridFromRows(FlexGrid* grid, const RowSource& rows);

// Shows the screen's current field values in a row after a save: a new row with
// bAddRow (the blank row of an empty grid is used), else the current row again.
bool AddCurrentRecordToGrid(FlexGrid* grid, const GridColumnMap& map, DefinitionScreen& screen, bool bAddRow);
// Deletes the current row; the only data row is blanked instead.
bool DeleteGridRow(FlexGrid* grid);
// One blank data row.
void ResetGrid(FlexGrid* grid);
// Narrows a selection of several rows to the current row.
void ReduceGridSelection(FlexGrid* grid);

// One cell of the current row: a check box ("X") value as the tick or no tick
// (its text is left alone), anything else as text under the display format.
void SetCellTextOrPicture(FlexGrid* grid, int iCol, CtlType type, const QString& sValue,
                          const QString& sDisplayFormat);
void SetGenericCellTextOrPicture(FlexGrid* grid, int iCol, const QString& sValue);

// The appointment calendar's grids: blanks the whole data area (and colours it
// when sBackColour holds a colour number), or colours one column.
void ClearGridCells(FlexGrid* grid, const QString& sBackColour);
void SetColumnColour(FlexGrid* grid, int iCol, const QString& sColour);

// A value under a display format of the definitions ("Currency", "Short Time",
// "hh:nn AMPM", "dd/mm/yyyy", "#,##0.00", ...; a trailing "tt" reads as "AMPM").
// A number in the database's form ("7.25") is read as it stands, any other as
// typed in the user's locale. A value the format does not apply to is returned
// as it is.
QString FormatDisplayValue(const QString& sValue, const QString& sFormat);
// Shows every data row's text of column col in the display format (the
// generic fillers show a recordset's values as they come: dates as the
// database's text).
void FormatGridColumn(FlexGrid* grid, int col, const QString& sFormat);
// Columns whose every text shows whole (amounts, quantities): each of them is
// widened at once, and again whenever the grid's texts change, to its widest
// text; never narrowed, and a hidden column (width 0) stays hidden. A column
// that gives way (a description) then narrows, down to its heading's and its
// widest text's width, so the columns fit in what the grid shows and the last
// one is seen whole.
void FitColumnsToText(FlexGrid* grid, const QList<int>& cols, int giveWayCol = -1);
// Columns whose heading comes from the configuration (a tax name): a heading
// wider than its column widens the column to take it on at most two lines (no
// wider than the grid shows), broken between words (a single word takes the
// room it needs, and only one wider than the grid shows breaks inside); the heading row and the
// grid grow by what the lines and a sideways scroll bar now take. Headings that
// fit leave the grid as it is. Returns the pixels the grid grew by.
int FitHeadingsToText(FlexGrid* grid, const QList<int>& cols);
// The headings of those columns of `grid`, then the labels of tab iTab of the
// screen (0: its whole field container), fitted to their texts; what stands below
// the grid moves down by as much as the grid grew. Returns the pixels the tab grew by.
int FitHeadingsAndLabelsToText(DefinitionScreen& screen, int iTab, FlexGrid* grid, const QList<int>& cols);
// The width the grid needs to show every column whole without a sideways
// scroll: each of cols as wide as the widest of texts and its heading's words
// ask (a word no wider than the grid shows now; never narrower than it is),
// giveWayCol down to its heading, the others
// as they are, beside a vertical scroll bar.
int WidthToShowWhole(const FlexGrid* grid, const QList<int>& cols, int giveWayCol, const QStringList& texts);

}  // namespace basGrid
