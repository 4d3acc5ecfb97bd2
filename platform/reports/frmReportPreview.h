#pragma once
// The report preview window: one top-level window (not a child of the main
// window) holding the report's pages; at most one is open at a time. Opening it
// maximises it and sets the open flag; closing it clears the flag and frees it.
#include <QWidget>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace reports {

class ReportDocument;

class frmReportPreview : public QWidget {
    Q_OBJECT
public:
    // The window of document, on paper of paperSizeCode; shown by Show().
    frmReportPreview(std::shared_ptr<const ReportDocument> document, int paperSizeCode);
    ~frmReportPreview() override;

    // Shows the window maximised, without waiting.
    void Show();

    QPrintPreviewWidget* CRViewer() const { return m_viewer; }
    int pageCount() const;

    // Whether a preview window is open, and which.
    static bool IsOpen();
    static frmReportPreview* Instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printWithDialog();
    void updatePageText();
    // Shows page `page` (within the report's pages) from its top.
    void showPageTop(int page);

    std::shared_ptr<const ReportDocument> m_document;
    int m_paperSizeCode;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_viewer = nullptr;
    QLabel* m_pageText = nullptr;
};

// True while the preview window is open.
inline bool bReportPreviewOpen()
{
    return frmReportPreview::IsOpen();
}

}  // namespace reports
