#pragma once
// How a screen says that the data layer's stored-state rules refused a write
// (StoredRules.h): another desk changed the rows since the screen read them.
#include <QSet>

#include <exception>
#include <functional>

namespace formengine {

// The questions a refusal armed on one screen: its next try asks them before
// it writes, and the Yes answers go with that write. A screen that reads the
// flag again with the stored view (the printed box, the deceased box) asks
// itself; one that shows no such flag asks through AskArmed.
class StoredQuestions {
public:
    void Arm(qint32 question) { m_armed.insert(question); }
    bool IsArmed(qint32 question) const { return m_armed.contains(question); }
    // Asks the armed questions (5031, then 5029, then 5022); a No ends with
    // false and keeps them armed. Each Yes is kept for the next write.
    bool AskArmed();
    // The questions answered Yes through AskArmed since the last Clear.
    const QSet<qint32>& Confirmed() const { return m_confirmed; }
    // After a write that went through (or a record shown anew).
    void Clear();
    // Whether a refusal that calls for the stored view was said since the
    // last call (the screen then shows the record as stored once its write
    // has ended; a refusal of the user's entry, as a new booking of a pet
    // stored deceased, leaves the entry to mend).
    bool TakeRefused();
    void NoteRefused() { m_refused = true; }

private:
    QSet<qint32> m_armed;
    QSet<qint32> m_confirmed;
    bool m_refused = false;
};

// The one routine of the screens for a write the stored rules refused, or
// whose question the screen did not ask because it read an earlier state:
// shows the record as stored (showStored, when given; a refusal of what the
// user entered, as a booking put on a pet stored deceased or a product deleted
// meanwhile, leaves the entry to mend), then says why nothing
// was written, and arms the question for the next try (questions, when
// given). True when error was such a refusal; false, with nothing done, for
// any other error (the caller raises it on). leadIn, when given, is the
// message that says first what the refusal was of (a series' later bookings).
bool ShowStoredRefusal(const std::exception& error, const std::function<void()>& showStored = {},
                       StoredQuestions* questions = nullptr, qint32 leadIn = 0);
// Whether ShowStoredRefusal would take error (for a dialog that leaves saying
// it to its opener).
bool IsStoredRefusal(const std::exception& error);

}  // namespace formengine
