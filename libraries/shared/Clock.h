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
// Has the C library read the system's time zone once for the process: with no
// TZ set it reads the zone file again at every local-time conversion. Call at
// the very start of a program, before any thread is started.
void KeepLocalZone();

}  // namespace zx::Clock
