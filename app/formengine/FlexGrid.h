#pragma once
// The result grid of the screens. It keeps the addressing of a flex grid: row 0
// is the heading, data rows count from 1, columns from 0; widths are twips and
// column alignments are flex codes (0 left top, 1 left centre, 4 centre, 7 right
// centre, 9 general). It has a current cell (Row, Col), a selection that runs
// from it to (RowSel, ColSel), a picture per cell (the tick, or a picture of the
// screen's own) and a background colour, text colour and bold flag per cell.
// Rows have heights (twips); consecutive cells of equal text in a merge column
// show as one cell across merge rows.
//
// The data rows sit packed in one byte arena (UTF-8 text, a small index per
// row), so a grid of a whole database's search result fills quickly and holds
// little more than its text.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QVector>

#include <array>
#include <vector>

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setCols(int n);
    int cols() const { return int(m_heading.size()); }
    void setDataRows(int n);
    int dataRows() const { return int(m_rows.size()); }
    QString text(int row, int col) const;  // row 0 = heading
    void setText(int row, int col, const QString& text);
    bool picture(int row, int col) const;
    void setPicture(int row, int col, bool on);
    QColor backColour(int row, int col) const;  // invalid when none was set
    void setBackColour(int row, int col, const QColor& colour);
    QColor foreColour(int row, int col) const;  // invalid when none was set
    void setForeColour(int row, int col, const QColor& colour);
    bool bold(int row, int col) const;
    void setBold(int row, int col, bool on);
    // A picture of the screen's own in place of the tick; a null one removes it.
    QPixmap cellPixmap(int row, int col) const;
    void setCellPixmap(int row, int col, const QPixmap& picture);
    // Many cells' styles at once (a grid painted whole): clearStyles,
    // setCellStyle and setCellPicture tell the views nothing; endFill or
    // stylesChanged does, once.
    void clearStyles() { m_style.clear(); }
    void setCellStyle(int row, int col, const QColor& back, const QColor& fore, bool bold);
    void setCellPicture(int row, int col, const QPixmap& picture);
    void stylesChanged();
    void setAlignment(int col, int code);
    int alignment(int col) const;
    void removeDataRow(int row);  // row counts from 1
    // Whether data row `row` (from 1) holds no text and no picture.
    bool isBlankRow(int row) const;

    // One data row being filled: its cells' UTF-8 text and picture flags.
    struct RowBuffer {
        QVector<QByteArray> text;
        QVector<bool> picture;
    };
    // Reads data row `row` (from 1) into buf, sized to the columns.
    void readRow(int row, RowBuffer& buf) const;
    // Stores buf as data row `row` without telling the views; the filler calls
    // endFill once the rows are written.
    void storeRow(int row, const RowBuffer& buf);
    void endFill();

    // A fill built beside the rows shown: takeFill shows it in place of every
    // data row at once, so a fill that fails part-way leaves the grid as it was.
    class Staged {
    public:
        explicit Staged(int cols) : m_cols(cols) {}
        // A copy would write into the block the original is writing: m_block
        // points into m_blocks. A move keeps the blocks where they are.
        Staged(const Staged&) = delete;
        Staged& operator=(const Staged&) = delete;
        Staged(Staged&&) = default;
        Staged& operator=(Staged&&) = default;
        int cols() const { return m_cols; }
        qint64 rows() const { return m_rows.size(); }
        // Room for this many rows in all.
        void reserve(qint64 rows) { m_rows.reserve(rows); }
        // Appends a data row from its cells' UTF-8 text and picture flags (cols()
        // of each). A row without text and pictures is a blank row.
        void append(const QByteArrayView* text, const bool* picture);

    private:
        friend class FlexGridModel;
        int m_cols;
        QVector<qint64> m_rows;
        // Rows go into blocks that are never grown, so no row is copied while
        // the rows are read, nor when they are shown: the model keeps the
        // blocks. A row's offset holds its block's number in the high half.
        std::vector<QByteArray> m_blocks;
        // Blocks of rows the grid no longer shows, written over before new
        // memory is taken: fresh memory costs a page fault per page.
        std::vector<QByteArray> m_spare;
        // The block being written, its bytes and how many of them are used;
        // its size is set by seal().
        QByteArray* m_block = nullptr;
        char* m_base = nullptr;
        qint64 m_used = 0;
        bool m_pictures = false;  // whether any row has a picture
        void newBlock(qint64 rowBytes);
        void seal();
    };
    // Hands the staging the blocks of rows no longer shown.
    void lendSpare(Staged& staged);
    // The UTF-8 text and picture of a cell of data row `row` (from 1); the text
    // stays valid until the rows change.
    QByteArrayView cellText(int row, int col) const;
    // Every cell of data row `row` (from 1) at once: texts as cellText gives
    // them and pictures, cols() of each.
    void rowCells(int row, QByteArrayView* text, bool* picture) const;
    // The first data row, from `fromRow` on, whose text in `col` begins with
    // `prefix`, letters compared in any case as QString::startsWith does; 0
    // when none does. Reads the texts where they are stored.
    int findPrefix(int col, QStringView prefix, int fromRow = 1) const;
    // Shows the staged rows in place of the data rows; colours of rows that
    // remain stay. The columns must be the grid's.
    void takeFill(Staged&& staged);
    // False while no data row can hold a picture flag: a fill that writes
    // every column then has nothing of the old rows to keep.
    bool mayHavePictures() const { return m_mayHavePictures; }
    // The kept read (its serial) and the way of filling (`how`) the data rows
    // were filled from, as long as nothing has changed them since: the same
    // rows filled the same way again would change nothing.
    void setFilledFrom(quint64 serial, const QByteArray& how)
    {
        m_filledFrom = serial;
        m_filledHow = how;
    }
    bool filledFrom(quint64 serial, const QByteArray& how) const
    {
        return serial != 0 && m_filledFrom == serial && m_filledHow == how;
    }

    // Bytes the data rows hold (arena and row index).
    qint64 memoryUsed() const;

private:
    struct Cell {
        const char* text = nullptr;
        int size = 0;
        bool picture = false;
    };
    Cell cell(int dataRow, int col) const;
    // Where a find of a text beginning with an ASCII letter may start: per
    // folded first byte, the first data row (from 0) whose text in the column
    // begins with it, and the first that begins beyond ASCII (which may fold
    // to anything); -1 for none. Built by a find, forgotten when texts change,
    // so each key of a quick find skips the rows no other letter can match.
    struct FirstRows {
        int col = -1;
        std::array<int, 128> ascii;
        int beyond = -1;
    };
    const FirstRows& firstRows(int col) const;
    void textsChanged()
    {
        m_firstRows.col = -1;
        m_filledFrom = 0;
    }
    mutable FirstRows m_firstRows;
    void compactIfWasteful();
    qint64 storedSize(qint64 at) const;
    // What a cell carries beside its text; only cells given one are kept.
    struct CellStyle {
        QColor back;
        QColor fore;
        bool bold = false;
        QPixmap picture;
        bool isPlain() const { return !back.isValid() && !fore.isValid() && !bold && picture.isNull(); }
    };
    template <typename Change>
    void changeStyle(int row, int col, Change change);

    QStringList m_heading;
    QVector<int> m_align;
    // Each data row: its offset in the arena, or -1 for a blank row. A stored row
    // is: per column a quint32 end offset of its text, per column one flag byte,
    // then the texts one after the other. An offset's high half numbers the
    // block: 0 is the arena, n is m_blocks[n - 1] (a fill's rows).
    QVector<qint64> m_rows;
    QByteArray m_arena;
    std::vector<QByteArray> m_blocks;
    const char* rowBase(qint64 at) const
    {
        const qint64 block = at >> 32;
        return (block == 0 ? m_arena.constData() : m_blocks[size_t(block - 1)].constData()) + (at & 0xFFFFFFFF);
    }
    qint64 storedBytes() const;
    // Drops the blocks; no row may point into them any more.
    void dropBlocks();
    std::vector<QByteArray> m_spare;  // dropped blocks, until the next fill
    qint64 m_waste = 0;
    QHash<quint64, CellStyle> m_style;  // (data row << 32 | column) -> style
    bool m_mayHavePictures = false;
    quint64 m_filledFrom = 0;
    QByteArray m_filledHow;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel* gridModel() const { return m_model; }

    // The first lines of a cell's text that a cell `height` pixels high can show
    // of text laid out from its top (lines end at "\n" or a line separator), one
    // more that may show in part, and none after; the text as it is when it has
    // no more lines. `lineHeight` is the height of one laid-out line: the font's
    // ascent plus descent, without its leading.
    static QString LinesThatShow(const QString& text, int height, qreal lineHeight);
    // Of a text laid out from the top in `font`, `width` pixels wide (wrapped
    // at words when `wrap`), the lines whose whole height fits in `height`
    // pixels (the first at least), the last of them ending with "…" when more
    // lines follow; the text as it is when every line fits.
    static QString WholeLinesThatFit(const QString& text, const QFont& font, int width, int height, bool wrap);

    // Cells laid out from the top show whole lines only, the last of them
    // ending with "…" when the cell holds more.
    bool WholeLines() const { return m_wholeLines; }
    void SetWholeLines(bool on);
    // The text a cell shows as it is drawn now, its lines ending at line
    // separators: cut to what its height shows.
    QString ShownText(int row, int col) const;

    // The grid's index in its screen's grids (the grid id of its definitions).
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }

    int Cols() const { return m_model->cols(); }
    void SetCols(int n);
    // Heading plus data rows.
    int Rows() const { return m_model->dataRows() + 1; }
    // No record shown: the one data row is blank. That row stays current but is
    // never shown selected, however the grid came to be emptied.
    bool IsEmpty() const { return m_model->dataRows() == 1 && m_model->isBlankRow(1); }
    void SetRows(int n);
    int FixedRows() const { return 1; }
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int n) { m_fixedCols = qMax(0, n); }
    QString TextMatrix(int row, int col) const { return m_model->text(row, col); }
    void SetTextMatrix(int row, int col, const QString& text) { m_model->setText(row, col, text); }
    qint64 ColWidth(int col) const;
    void SetColWidth(int col, qint64 twips);
    int ColAlignment(int col) const { return m_model->alignment(col); }
    void SetColAlignment(int col, int code) { m_model->setAlignment(col, code); }
    // A row's height in twips (row 0 the heading). SetRowHeight with -1 twips
    // gives the row the grid's default height back; row -1 means every row.
    qint64 RowHeight(int row) const;
    void SetRowHeight(int row, qint64 twips);
    // The first data row scrolled into view.
    int TopRow() const;

    // Merging: cells of consecutive rows in a merge column that hold the same
    // non-empty text show as one cell, as far as each of those rows is a merge
    // row. The merged cells follow the texts when painting resumes (SetRedraw)
    // and after any change once control returns to the event loop.
    bool MergeCol(int col) const { return m_mergeCols.contains(col); }
    void SetMergeCol(int col, bool on);
    bool MergeRow(int row) const { return m_mergeRows.contains(row); }
    void SetMergeRow(int row, bool on);
    struct MergedCell {
        int Col = 0;
        int FirstRow = 0;
        int LastRow = 0;
        bool operator==(const MergedCell&) const = default;
    };
    // The merged cells as the texts and flags give them now, by column and row.
    std::vector<MergedCell> MergedCells() const;

    // How the selection runs: 1 whole rows (the result grids), 0 free, the
    // cells from the current one to (RowSel, ColSel).
    enum SelectionModes { SelectionFree = 0, SelectionByRow = 1 };
    int SelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int mode);

    // The current cell and the far corner of the selection.
    int Row() const { return m_row; }
    void SetRow(int row);
    // While one lives, moves of the current cell are shown in the view once,
    // when the last one ends (a fill that sets row and column in turn).
    class ViewSyncBatch {
    public:
        explicit ViewSyncBatch(FlexGrid* grid) : m_grid(grid) { ++m_grid->m_syncDeferred; }
        ~ViewSyncBatch()
        {
            if (--m_grid->m_syncDeferred == 0)
                m_grid->syncToView();
        }
        ViewSyncBatch(const ViewSyncBatch&) = delete;
        ViewSyncBatch& operator=(const ViewSyncBatch&) = delete;

    private:
        FlexGrid* m_grid;
    };
    int Col() const { return m_col; }
    void SetCol(int col);
    int RowSel() const { return m_rowSel; }
    void SetRowSel(int row);
    int ColSel() const { return m_colSel; }
    void SetColSel(int col);
    // Text of the current cell; setting it writes every cell of the selection.
    QString Text() const { return m_model->text(m_row, m_col); }
    void SetText(const QString& text);
    // Whether the current cell holds a picture; setting places or removes it.
    bool CellPicture() const { return m_model->picture(m_row, m_col); }
    void SetCellPicture(bool on) { m_model->setPicture(m_row, m_col, on); }
    // Only centred pictures (4) are drawn; the value is kept for callers.
    int CellPictureAlignment() const { return m_pictureAlignment; }
    void SetCellPictureAlignment(int code) { m_pictureAlignment = code; }
    // Background colour of every cell of the selection.
    void SetCellBackColor(const QColor& colour);
    QColor CellBackColor() const { return m_model->backColour(m_row, m_col); }
    // Text colour of every cell of the selection (an invalid colour: the default).
    void SetCellForeColor(const QColor& colour);
    QColor CellForeColor() const { return m_model->foreColour(m_row, m_col); }
    // Bold text in every cell of the selection.
    void SetCellFontBold(bool on);
    bool CellFontBold() const { return m_model->bold(m_row, m_col); }
    // Places a picture of the screen's own (a contact method, say) in every cell
    // of the selection, drawn centred like the tick; a null picture removes it.
    void SetCellPicture(const QPixmap& picture);
    QPixmap CellPictureImage() const { return m_model->cellPixmap(m_row, m_col); }
    // Deletes one data row.
    void RemoveItem(int row);
    // Suspends and resumes painting; resuming brings the merged cells up to date.
    void SetRedraw(bool on);

    // The tick every grid shows for a true yes/no value (the main window sets the
    // program's own; a drawn tick until then).
    static QPixmap TickPicture();
    static void SetTickPicture(const QPixmap& picture);

    // Where the grid shows that it has the focus, in the viewport's
    // coordinates: its current row (its current cell when cells are chosen
    // one by one) with its grid lines, or the whole viewport while it has no
    // current cell. A frame FocusFrameWidth wide runs inside its edge.
    QRect FocusFrameRect() const;
    static constexpr int FocusFrameWidth = 2;
    // Where a cell's text stands from top to bottom, for a cell at `cell`
    // (viewport coordinates) written in `font`: clear of the focus frame's
    // place, which any row may take, with room for the ink of the marks above
    // capitals and of the letters below the line. Every cell's text is laid
    // out in it, the current cell's too, but for the lines of a text laid out
    // from the top (LinesArea).
    QRect TextArea(const QRect& cell, const QFont& font) const;
    // The height the whole lines of a text laid out from the top of `cell`
    // fit in: the cell less the room for the marks above capitals, so that it
    // holds as many lines as it did before the focus frame took its band.
    int LinesRoom(const QRect& cell, const QFont& font) const;
    // Where lines `used` pixels high, laid out from the top of `cell`, stand:
    // as TextArea has them, clear of the focus frame's band, where the room
    // they leave in the cell allows it. In a cell that cannot hold both its
    // lines and the band, the lines win: the band is given up at the bottom
    // first, then at the top. From the lines' top to the cell's bottom.
    QRect LinesArea(const QRect& cell, const QFont& font, qreal used) const;
    // The same for `text` as a cell of this grid lays it out (wrapped at words
    // when `wrap`), the whole lines that fit its room.
    QRect LinesArea(const QRect& cell, const QFont& font, const QString& text, bool wrap) const;

signals:
    // The current cell changed, by the user or by the program.
    void RowColChange();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    template <typename Set>
    void forEachSelectedCell(Set set);
    void applyMerges();
    void scheduleMerges();
    void currentMoved(int oldRow, int oldCol);
    void syncToView();
    void syncFromView();
    // The rows' content changed: an emptied grid drops its selection, a grid
    // filled again shows its current row selected.
    void contentChanged();

    FlexGridModel* m_model;
    int m_index = 0;
    int m_fixedCols = 0;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    int m_pictureAlignment = 4;
    bool m_wholeLines = false;
    int m_selectionMode = SelectionByRow;
    bool m_syncing = false;
    int m_syncDeferred = 0;  // ViewSyncBatch guards open
    // What syncToView last gave the view, while nothing else has moved the
    // view's current cell or selection, nor changed the rows or columns.
    struct Shown {
        int row, col, rowSel, colSel, mode;
        bool operator==(const Shown&) const = default;
    };
    Shown m_shown{};
    bool m_shownValid = false;
    bool m_selectionHeld = false;  // the view's selection left off while the grid is empty
    QSet<int> m_mergeCols;
    QSet<int> m_mergeRows;
    std::vector<MergedCell> m_applied;  // the spans the view shows
    bool m_mergesPending = false;
};
