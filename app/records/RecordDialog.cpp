/*
 * Runs a definition screen as a modal dialog through a local event loop. Exec publishes its loop
 * in m_loop and waits; hiding the dialog or destroying it quits that loop and lets Exec return.
 * Escape reaches the subclass's cancel through a shortcut or the key handler.
 */
#include "RecordDialog.h"

#include "EngineServices.h"
#include "basFormSetup.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

RecordDialog::RecordDialog(QWidget* owner) : DefinitionScreen(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMouseTracking(true);
    // Cancel is the window's cancel button.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { cmdCancel_Click(); });
}

// The loop lives on Exec's stack and is still running here, so it must be told to end.
RecordDialog::~RecordDialog()
{
    if (m_loop)
        m_loop->quit();
}

void RecordDialog::Exec()
{
    setWindowModality(Qt::ApplicationModal);
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->window()->frameGeometry();
        move(o.center() - rect().center());
    }
    show();
    QEventLoop loop;
    m_loop = &loop;
    // The dialog may be deleted while the loop runs; the guarded pointer is then null and the
    // member must not be written.
    QPointer<RecordDialog> self(this);
    loop.exec();
    if (self)
        m_loop = nullptr;
}

void RecordDialog::hideEvent(QHideEvent* event)
{
    DefinitionScreen::hideEvent(event);
    if (m_loop)
        m_loop->quit();
}

void RecordDialog::ShowReady()
{
    try {
        basFormSetup::SetStatusBarText(1, formengine::Session().sReadyText);
    } catch (...) {
        // No main window: nothing to tell.
    }
}

void RecordDialog::mouseMoveEvent(QMouseEvent* event)
{
    DefinitionScreen::mouseMoveEvent(event);
    ShowReady();
}

void RecordDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc that no control took, when the window's shortcut did not see it.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    DefinitionScreen::keyPressEvent(event);
}
