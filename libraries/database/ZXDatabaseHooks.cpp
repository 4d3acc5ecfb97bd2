/*
 * Keeps three process-wide hooks behind one mutex and calls them when windows, pauses or steps are
 * reported. A setter exchanges the stored hook under the lock. The reporting functions copy it
 * under the lock and call the copy afterwards, so a hook may itself set or report without a
 * deadlock.
 */
#include "ZXDatabaseHooks.h"

#include "Common.h"

#include <QDialog>
#include <QMutex>
#include <QWidget>

namespace zxdatabase {
namespace {

QMutex g_mutex;
WindowHook g_window;
PauseHook g_pause;
StepHook g_step;

template <class H>
H swap(H& slot, H hook)
{
    QMutexLocker lock(&g_mutex);
    H old = std::move(slot);
    slot = std::move(hook);
    return old;
}

template <class H>
H current(const H& slot)
{
    QMutexLocker lock(&g_mutex);
    return slot;
}

}  // namespace

WindowHook SetWindowHook(WindowHook hook)
{
    return swap(g_window, std::move(hook));
}

void ReportWindow(QWidget* window, const QString& event)
{
    if (const WindowHook h = current(g_window))
        h(window, event);
}

void ShowModal(QWidget* dialog)
{
    if (const WindowHook h = current(g_window)) {
        // Modality has to be set before show() to take effect.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        h(dialog, QStringLiteral("Modal"));
        // A hook that closed the dialog has answered it; exec() would open it a second time.
        if (!dialog->isVisible())
            return;
    }
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->exec();
}

PauseHook SetPauseHook(PauseHook hook)
{
    return swap(g_pause, std::move(hook));
}

void Pause(qint32 seconds)
{
    if (const PauseHook h = current(g_pause)) {
        h(seconds);
        return;
    }
    Common().Pause(seconds);
}

StepHook SetStepHook(StepHook hook)
{
    return swap(g_step, std::move(hook));
}

void ReportStep(const QString& step)
{
    if (const StepHook h = current(g_step))
        h(step);
}

}  // namespace zxdatabase
