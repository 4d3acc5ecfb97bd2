#pragma once
// How a screen says that the data layer's stored-state rules refused a write
// (StoredRules.h): another desk changed the rows since the screen read them.
#include <QSet>

#include <exception>
#include <functional>

namespace formengine {

// The questions a refusal armed on one screen, and whether a refusal was said
// since the screen last looked (the screen then shows the record as stored
// once its write has ended).
class StoredQuestions {
public:
    void Arm(qint32 question) { m_armed.insert(question); }
    bool IsArmed(qint32 question) const { return m_armed.contains(question); }
    void Clear() { m_armed.clear(); }
    bool TakeRefused()
    {
        const bool refused = m_refused;
        m_refused = false;
        return refused;
    }
    void NoteRefused() { m_refused = true; }

private:
    QSet<qint32> m_armed;
    bool m_refused = false;
};

// The one routine of the screens for a write the stored rules refused, or
// whose question the screen did not ask because it read an earlier state:
// shows the record as stored (showStored, when given), then says why nothing
// was written, and arms the question for the next try (questions, when
// given). True when error was such a refusal; false, with nothing done, for
// any other error (the caller raises it on).
bool ShowStoredRefusal(const std::exception& error, const std::function<void()>& showStored = {},
                       StoredQuestions* questions = nullptr);

}  // namespace formengine
