#pragma once
// The result grid of the screens. It keeps the addressing of a flex grid: row 0
// is the heading, data rows count from 1, columns from 0; widths are twips and
// column alignments are flex codes (0 left top, 1 left centre, 4 centre, 7 right
// centre, 9 general). The data sits in a table model of texts, so a grid of a
// whole database's search result fills quickly and stays small.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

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
    void setAlignment(int col, int code);
    int alignment(int col) const;
    // Replaces every data row at once.
    void setRows(QVector<QStringList> rows);

private:
    QStringList m_heading;
    QVector<int> m_align;
    QVector<QStringList> m_rows;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel* gridModel() const { return m_model; }

    int Cols() const { return m_model->cols(); }
    void SetCols(int n);
    // Heading plus data rows.
    int Rows() const { return m_model->dataRows() + 1; }
    void SetRows(int n);
    QString TextMatrix(int row, int col) const { return m_model->text(row, col); }
    void SetTextMatrix(int row, int col, const QString& text) { m_model->setText(row, col, text); }
    qint64 ColWidth(int col) const;
    void SetColWidth(int col, qint64 twips);
    int ColAlignment(int col) const { return m_model->alignment(col); }
    void SetColAlignment(int col, int code) { m_model->setAlignment(col, code); }

private:
    FlexGridModel* m_model;
};
