#include "frmMain.h"

#include "cmnResource.h"

#include <QMdiArea>
#include <QStatusBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    setWindowTitle(cmnResource::GetResourceString(QStringLiteral("Quorvel"), 1));
    statusBar()->showMessage(cmnResource::GetResourceString(QStringLiteral("Quorvel"), 8000));
    resize(1024, 720);
}
