#include "StoredRefusal.h"

#include "Prompter.h"
#include "QuorvelStrings.h"
#include "StoredRules.h"
#include "ZXError.h"

namespace formengine {

namespace {

struct Said {
    qint32 error;
    qint32 message;   // 0: the error's own text
    int icon;
    qint32 question;  // armed for the next try, 0 none
    bool storedView;  // the screen shows the record as stored once its write has ended
};

// What each refusal says: the screen's own message of the same rule.
const Said Refusals[] = {
    {quorveldbsql::AlertStatusChangedError, 5291, zx::mb::Information, 0, true},
    {quorveldbsql::AlertCompletedNotConfirmedError, 5290, zx::mb::Information,
     quorveldbsql::storedrules::AskCompletedAlert, true},
    // The configuration as stored with the user's own changes over it, which
    // the message is about.
    {quorveldbsql::WorkHoursError, 5045, zx::mb::Exclamation, 0, true},
    {quorveldbsql::Tax2WithoutTax1Error, 5112, zx::mb::Exclamation, 0, true},
    {quorveldbsql::SameTaxNamesError, 5113, zx::mb::Exclamation, 0, true},
    {quorveldbsql::LastAdministratorError, 5171, zx::mb::Exclamation, 0, true},
};

}  // namespace

bool ShowStoredRefusal(const std::exception& error, const std::function<void()>& showStored,
                       StoredQuestions* questions)
{
    const auto* e = dynamic_cast<const zx::ZXError*>(&error);
    if (!e)
        return false;
    for (const Said& s : Refusals) {
        if (s.error != e->number())
            continue;
        if (showStored)
            showStored();
        if (questions) {
            if (s.storedView)
                questions->NoteRefused();
            if (s.question)
                questions->Arm(s.question);
        }
        // Inside a write it waits until the lock is let go.
        zx::MsgBox(s.message ? quorvel::GetResourceString(s.message) : e->description(), s.icon,
                   quorvel::ProductName);
        return true;
    }
    return false;
}

}  // namespace formengine
