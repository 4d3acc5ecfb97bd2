#pragma once
// Points where a program or a test can watch and answer what ZXDatabase does
// with windows and time. Each setter returns the hook it replaced, so a test can
// put it back. Without hooks the windows behave as windows do and pauses wait.
#include <QString>
#include <functional>

class QWidget;

namespace zxdatabase {

// The library's windows report here:
//   "Shown"    the progress window has opened (compaction or upgrade)
//   "Progress" its bar has moved
//   "WaitOK"   the upgrade waits for its OK button; a hook may press it
//   "Modal"    a dialog is about to be shown modally; a hook that closes it
//              (through its own buttons) answers it, otherwise it runs modally
using WindowHook = std::function<void(QWidget* window, const QString& event)>;
WindowHook SetWindowHook(WindowHook hook);
void ReportWindow(QWidget* window, const QString& event);

// Shows a dialog modally, through the window hook when one is set.
void ShowModal(QWidget* dialog);

// The waits of the conversions (seconds). Default: ZXCommon's Pause.
using PauseHook = std::function<void(qint32 seconds)>;
PauseHook SetPauseHook(PauseHook hook);
void Pause(qint32 seconds);

// Named steps of the compaction and the upgrade ("Upgrade:FieldsAdded",
// "Block 2.50", "Compact:Copied" ...), reported as they are reached. A hook
// that raises makes the step fail there, which is how tests break an upgrade
// or a compaction half way.
using StepHook = std::function<void(const QString& step)>;
StepHook SetStepHook(StepHook hook);
void ReportStep(const QString& step);

}  // namespace zxdatabase
