#pragma once
// The pick list: a small modal dialog that shows lines the caller supplies and
// hands back the number kept with the chosen one. The calendar uses it to let
// the user choose one of several appointments in one cell.
#include "RecordDialog.h"

#include <QList>
#include <QPair>

class QLabel;
class QListWidget;
class QPushButton;

class frmSelectList : public RecordDialog {
    Q_OBJECT
public:
    explicit frmSelectList(QWidget* owner = nullptr);

    // One line of the list: its text and the number it stands for.
    using Line = QPair<QString, qint64>;

    // Shows the lines under the caption and the instruction, the first one
    // selected, and waits: the number of the line chosen with OK or a double
    // click, 0 after Cancel, Esc or the close box (or when it could not open).
    static qint64 Choose(const QString& sCaption, const QString& sInstructions, const QList<Line>& lines,
                         QWidget* owner = nullptr);

    qint64 pSelectedId() const { return m_selectedId; }
    void setPSelectedId(qint64 id) { m_selectedId = id; }

    // Adds a line at the end.
    void AddLine(const QString& sText, qint64 lItemNumber);
    // Sizes the window to show the instruction and the lines it holds.
    void FitToContents();

    void cmdOK_Click();
    void cmdCancel_Click() override;

    QLabel* lblInstructions;
    QListWidget* lstSelect;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool BuildScreen() override;
    bool RememberWindowSize() const override { return false; }
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 m_selectedId = 0;
    QSize m_designSize;
};
