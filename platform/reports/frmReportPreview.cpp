#include "frmReportPreview.h"

#include "ReportPrinting.h"
#include "ReportRenderer.h"
#include "ReportsText.h"
#include "ZXError.h"
#include "Prompter.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

namespace {

frmReportPreview* g_open = nullptr;

}  // namespace

frmReportPreview::frmReportPreview(std::shared_ptr<const ReportDocument> document, int paperSizeCode)
    : QWidget(nullptr), m_document(std::move(document)), m_paperSizeCode(paperSizeCode),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_open = this;

    SetupPrinter(*m_printer, m_document->report(), m_paperSizeCode);
    m_viewer = new QPrintPreviewWidget(m_printer.get(), this);
    m_viewer->setObjectName(QStringLiteral("CRViewer"));
    connect(m_viewer, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_document->print(printer); });
    connect(m_viewer, &QPrintPreviewWidget::previewChanged, this, &frmReportPreview::updatePageText);

    auto* bar = new QToolBar(this);
    // Each button has the keys Qt's own preview dialogs give it, so the window
    // is used by keys alone; the keys work wherever the focus is in it.
    auto add = [&](const char* icon, qint32 textId, const QList<QKeySequence>& keys, auto slot) {
        QAction* a = bar->addAction(QIcon::fromTheme(QLatin1String(icon)), detail::Text(textId));
        a->setToolTip(detail::Text(textId));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("document-print", 13260, {QKeySequence::Print}, [this] { printWithDialog(); });
    bar->addSeparator();
    add("go-first", 13265, {Qt::Key_Home, Qt::CTRL | Qt::Key_Home}, [this] { m_viewer->setCurrentPage(1); updatePageText(); });
    add("go-previous", 13266, {Qt::Key_PageUp}, [this] { m_viewer->setCurrentPage(m_viewer->currentPage() - 1); updatePageText(); });
    add("go-next", 13267, {Qt::Key_PageDown}, [this] { m_viewer->setCurrentPage(m_viewer->currentPage() + 1); updatePageText(); });
    add("go-last", 13268, {Qt::Key_End, Qt::CTRL | Qt::Key_End}, [this] { m_viewer->setCurrentPage(m_viewer->pageCount()); updatePageText(); });
    m_pageText = new QLabel(bar);
    m_pageText->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageText);
    bar->addSeparator();
    add("zoom-in", 13261, {QKeySequence::ZoomIn, Qt::CTRL | Qt::Key_Equal}, [this] { m_viewer->zoomIn(); });
    add("zoom-out", 13262, {QKeySequence::ZoomOut}, [this] { m_viewer->zoomOut(); });
    add("zoom-fit-width", 13263, {}, [this] { m_viewer->fitToWidth(); });
    add("zoom-fit-best", 13264, {}, [this] { m_viewer->fitInView(); });
    // Esc closes the window, as it closes a dialog; so does the usual close key.
    auto* close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)});
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The viewer always fills the window below its toolbar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_viewer, 1);
    resize(739, 527);  // the design size, until it is maximised
}

frmReportPreview::~frmReportPreview()
{
    if (g_open == this)
        g_open = nullptr;
}

void frmReportPreview::Show()
{
    // The viewer renders the report when it is first shown: asking again would
    // render the whole report a second time.
    showMaximized();
    m_viewer->fitToWidth();
    updatePageText();
}

int frmReportPreview::pageCount() const
{
    return m_viewer->pageCount();
}

bool frmReportPreview::IsOpen()
{
    return g_open != nullptr;
}

frmReportPreview* frmReportPreview::Instance()
{
    return g_open;
}

void frmReportPreview::printWithDialog()
{
    try {
        PrintWithDialog(*m_document, m_paperSizeCode, this);
    } catch (const zx::ZXError& e) {
        zx::MsgBox(e.description(), zx::mb::OKOnly | zx::mb::Exclamation, windowTitle());
    }
}

void frmReportPreview::updatePageText()
{
    m_pageText->setText(detail::Text(13269, {QString::number(m_viewer->currentPage()),
                                             QString::number(m_viewer->pageCount())}));
}

}  // namespace reports
