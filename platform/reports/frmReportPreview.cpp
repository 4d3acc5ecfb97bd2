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

#include <algorithm>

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
    // Each shows a page from its top; Page Up on the first page shows its top.
    add("go-first", 13265, {Qt::Key_Home, Qt::CTRL | Qt::Key_Home}, [this] { showPageTop(1); });
    add("go-previous", 13266, {Qt::Key_PageUp}, [this] { showPageTop(m_viewer->currentPage() - 1); });
    add("go-next", 13267, {Qt::Key_PageDown}, [this] {
        if (m_viewer->currentPage() < m_viewer->pageCount())
            showPageTop(m_viewer->currentPage() + 1);
    });
    add("go-last", 13268, {Qt::Key_End, Qt::CTRL | Qt::Key_End}, [this] { showPageTop(m_viewer->pageCount()); });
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
    // Fitted anew to a new width, the viewer keeps its middle where it was:
    // the page's top is put back in view once it has been fitted.
    m_viewer->installEventFilter(this);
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
    showPageTop(1);
}

void frmReportPreview::showPageTop(int page)
{
    const int count = m_viewer->pageCount();
    if (count < 1)
        return;
    page = std::clamp(page, 1, count);
    if (page != m_viewer->currentPage()) {
        m_viewer->setCurrentPage(page);
    } else if (count > 1) {
        // The viewer goes to a page's top only when the page changes: the
        // page it shows is reached by way of its neighbour.
        m_viewer->setCurrentPage(page == 1 ? 2 : page - 1);
        m_viewer->setCurrentPage(page);
    } else if (m_viewer->zoomMode() == QPrintPreviewWidget::FitToWidth) {
        // A page of its own is fitted to the width again from its top.
        m_viewer->fitToWidth();
    }
    updatePageText();
}

bool frmReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewer && event->type() == QEvent::Resize
        && m_viewer->zoomMode() == QPrintPreviewWidget::FitToWidth)
        QMetaObject::invokeMethod(this, [this] { showPageTop(m_viewer->currentPage()); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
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
