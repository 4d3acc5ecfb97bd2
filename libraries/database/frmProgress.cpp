/*
 * Builds a small fixed-size window that shows how far a long job has got and, at the end, holds
 * the job until the user presses OK. The owner drives it: ShowProgress, then SetStep as work
 * advances, then WaitForOK and Unload. Two flags carry the state: one remembers the OK click, the
 * other opens the close and reject handlers, which otherwise swallow every attempt.
 */
#include "frmProgress.h"

#include "ZXDatabaseHooks.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "cmnResource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmProgress::frmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    zx::Guard(QStringLiteral("ZXDatabase - Form Load"), [&] {
        setObjectName(QStringLiteral("frmProgress"));
        setProperty(cmnResource::TagProperty, 1);
        lblMsg = new QLabel(this);
        lblMsg->setObjectName(QStringLiteral("lblMsg"));
        lblMsg->setProperty(cmnResource::TagProperty, 2);
        lblMsg->setWordWrap(true);
        pbrProgress = new QProgressBar(this);
        pbrProgress->setObjectName(QStringLiteral("pbrProgress"));
        // QProgressBar ignores a value outside this range, so SetStep must be given 0 to 4.
        pbrProgress->setRange(0, 4);
        pbrProgress->setValue(0);
        pbrProgress->setTextVisible(false);
        cmdOK = new QPushButton(this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setProperty(cmnResource::TagProperty, 4);
        // Nothing in this class enables the button again; the owner has to do it before WaitForOK.
        cmdOK->setEnabled(false);
        cmdOK->setAutoDefault(false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lblMsg);
        layout->addWidget(pbrProgress);
        layout->addWidget(cmdOK, 0, Qt::AlignRight);
        setFixedSize(380, 140);
        connect(cmdOK, &QPushButton::clicked, this, [this] { m_okPushed = true; });
        // Runs after the tags are set, since the texts are looked up for the tagged widgets.
        zxdatabase::LoadLocalizedResources(this);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    });
}

void frmProgress::SetStep(int value)
{
    pbrProgress->setValue(value);
    // The owner's work blocks the event loop, so pending paints are handled here.
    QApplication::processEvents();
    zxdatabase::ReportWindow(this, QStringLiteral("Progress"));
}

void frmProgress::ShowProgress()
{
    show();
    QApplication::processEvents();
    zxdatabase::ReportWindow(this, QStringLiteral("Shown"));
}

void frmProgress::WaitForOK()
{
    zxdatabase::ReportWindow(this, QStringLiteral("WaitOK"));
    // A click that came before the wait counts; a loop started after it would miss its quit
    // signal.
    if (m_okPushed)
        return;
    QEventLoop loop;
    connect(cmdOK, &QPushButton::clicked, &loop, &QEventLoop::quit);
    if (!m_okPushed)
        loop.exec();
}

void frmProgress::Unload()
{
    // Must be set before close(), or closeEvent would refuse the request.
    m_unloading = true;
    close();
}

void frmProgress::closeEvent(QCloseEvent* event)
{
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}

// Escape reaches a QDialog here without a close event, so it needs its own block.
void frmProgress::reject()
{
    if (m_unloading)
        QDialog::reject();
}
