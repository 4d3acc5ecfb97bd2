#pragma once
// "Now" and "today" of the whole process. Tests fix the time; the program runs
// on the system's local time.
#include <QDate>
#include <QDateTime>

namespace zx::Clock {

QDateTime Now();
QDate Today();
// What names the time Now() gives, cheaply: the same key exactly while Now()
// gives the same time (a fixed clock until it is set, moved or released; the
// system's clock within one second), for callers that work something out of
// "now" once per second.
struct NowKey {
    quint64 setting = 0;  // changes whenever the fixed time is set, moved or released
    qint64 second = 0;    // the system's second; 0 while the clock is fixed
    bool operator==(const NowKey&) const = default;
};
NowKey KeyOfNow();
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
