#pragma once
// "Now" and "today" of the whole process. Tests fix the time; the program runs
// on the system's local time.
#include <QDate>
#include <QDateTime>

namespace zx::Clock {

QDateTime Now();
QDate Today();
// Fixes the clock at a time; it stays there until moved or released.
void SetFixed(const QDateTime& at);
// Moves a fixed clock on (for timers in tests).
void Advance(qint64 seconds);
void Release();
bool IsFixed();

}  // namespace zx::Clock
