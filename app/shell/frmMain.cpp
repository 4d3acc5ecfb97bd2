#include "frmMain.h"

#include "ScreenForm.h"
#include "ZXError.h"
#include "cmnResource.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>

namespace {
QPointer<frmMain> g_main;
const char* ScreenProperty = "quorvelScreen";
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    g_main = this;
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    setWindowTitle(cmnResource::GetResourceString(QStringLiteral("Quorvel"), 1));
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        if (i == 0)
            statusBar()->addWidget(panel, 1);
        else
            statusBar()->addPermanentWidget(panel);
        m_panels.append(panel);
    }
    m_panels[0]->setText(cmnResource::GetResourceString(QStringLiteral("Quorvel"), 8000));
    resize(1024, 720);
}

frmMain::~frmMain()
{
    if (g_main == this)
        g_main = nullptr;
}

frmMain* frmMain::instance()
{
    return g_main.data();
}

void frmMain::SetPanelText(int iPanel, const QString& sText)
{
    if (iPanel < 1 || iPanel > m_panels.size())
        zx::Raise(35600, QStringLiteral("Index out of bounds"), QStringLiteral("frmMain - SetPanelText"));
    m_panels[iPanel - 1]->setText(sText);
}

QString frmMain::PanelText(int iPanel) const
{
    if (iPanel < 1 || iPanel > m_panels.size())
        zx::Raise(35600, QStringLiteral("Index out of bounds"), QStringLiteral("frmMain - PanelText"));
    return m_panels[iPanel - 1]->text();
}

void frmMain::IncrementFormCount()
{
    ++m_formCount;
}

void frmMain::DecrementFormCount()
{
    if (m_formCount > 0)
        --m_formCount;
}

QMdiSubWindow* frmMain::AddScreen(ScreenForm* screen)
{
    QMdiSubWindow* sub = m_mdi->addSubWindow(screen->Widget());
    sub->setProperty(ScreenProperty, QVariant::fromValue(static_cast<void*>(screen)));
    sub->show();
    return sub;
}

ScreenForm* frmMain::ActiveScreen() const
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    return sub ? static_cast<ScreenForm*>(sub->property(ScreenProperty).value<void*>()) : nullptr;
}

QList<ScreenForm*> frmMain::Screens() const
{
    QList<ScreenForm*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* s = static_cast<ScreenForm*>(sub->property(ScreenProperty).value<void*>()))
            out.append(s);
    return out;
}
