#include "StoredRefusal.h"

#include "AppDbSql.h"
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
    bool storedView;  // the screen shows the record as stored (else it keeps the user's entry to mend)
};

// What each refusal says. Information, as the screens' own refusals of the
// same rules; a product or service deleted meanwhile is an exclamation.
const Said Refusals[] = {
    {quorveldbsql::PrintedNotConfirmedError, 5277, zx::mb::Information, quorveldbsql::storedrules::AskPrintedInvoice,
     true},
    {quorveldbsql::ApptOffInvoiceError, 5278, zx::mb::Information, 0, true},
    {quorveldbsql::ApptInvoicedError, 5050, zx::mb::Information, 0, true},
    {quorveldbsql::PrintedInvoiceChangeError, 5050, zx::mb::Information, 0, true},
    // Its own text names the booking and the invoice it is on.
    {quorveldbsql::ApptOnOtherInvoiceError, 0, zx::mb::Exclamation, 0, true},
    // Completed, cancelled or missed at another desk before its delete.
    {quorveldbsql::ApptNotBookedError, 1225, zx::mb::Exclamation, 0, true},
    {AppDbSql::ProductDeletedError, 0, zx::mb::Exclamation, 0, false},
    {quorveldbsql::ServiceGoneError, 0, zx::mb::Exclamation, 0, false},
    {quorveldbsql::PetDeceasedError, 5030, zx::mb::Information, 0, false},
    {quorveldbsql::CustomerInactiveError, 5032, zx::mb::Information, 0, false},
    {quorveldbsql::GroomerGoneError, 0, zx::mb::Information, 0, false},
    {quorveldbsql::PetDeceasedNotConfirmedError, 5281, zx::mb::Information,
     quorveldbsql::storedrules::AskPetDeceased, true},
    {quorveldbsql::CustomerInactiveNotConfirmedError, 5282, zx::mb::Information,
     quorveldbsql::storedrules::AskCustomerInactive, true},
    {quorveldbsql::AlertStatusChangedError, 5291, zx::mb::Information, 0, true},
    {quorveldbsql::AlertCompletedNotConfirmedError, 5290, zx::mb::Information,
     quorveldbsql::storedrules::AskCompletedAlert, true},
    // The configuration as stored with the user's own changes over it, which
    // the message is about.
    {quorveldbsql::WorkHoursError, 5045, zx::mb::Exclamation, 0, true},
    {quorveldbsql::Tax2WithoutTax1Error, 5112, zx::mb::Exclamation, 0, true},
    {quorveldbsql::SameTaxNamesError, 5113, zx::mb::Exclamation, 0, true},
    {quorveldbsql::LastAdministratorError, 5171, zx::mb::Exclamation, 0, true},
    {quorveldbsql::InvoicePrintedNoDeleteError, 1271, zx::mb::Exclamation, 0, true},
    {quorveldbsql::InvoiceHoldsApptsError, 1275, zx::mb::Exclamation, 0, true},
    // Its own text carries the count of lines stored.
    {quorveldbsql::InvoiceHoldsProductsError, 0, zx::mb::Exclamation, 0, true},
    {quorveldbsql::ProductObsoleteError, 5091, zx::mb::Information, 0, true},
    {quorveldbsql::InvoiceLineGoneError, 5279, zx::mb::Information, 0, true},
    {quorveldbsql::VaccLineGoneError, 5295, zx::mb::Information, 0, true},
    {quorveldbsql::ServiceLineGoneError, 5296, zx::mb::Information, 0, true},
    {quorveldbsql::AlertGoneError, 5297, zx::mb::Information, 0, true},
    {quorveldbsql::InvoiceGoneError, 5298, zx::mb::Information, 0, true},
    {quorveldbsql::ApptGoneError, 5294, zx::mb::Information, 0, true},
    {quorveldbsql::CustomerGoneError, 5299, zx::mb::Information, 0, true},
    {quorveldbsql::PetGoneError, 5300, zx::mb::Information, 0, true},
    {quorveldbsql::ApptStatusChangedError, 5293, zx::mb::Information, 0, true},
    // Names the value's kind; the entry stays to choose another value.
    {quorveldbsql::ListValueGoneError, 0, zx::mb::Exclamation, 0, false},
};

}  // namespace

bool StoredQuestions::AskArmed()
{
    using namespace quorveldbsql::storedrules;
    for (const qint32 q : {AskCustomerInactive, AskPetDeceased, AskPrintedInvoice}) {
        if (!m_armed.contains(q) || m_confirmed.contains(q))
            continue;
        if (zx::MsgBox(quorvel::GetResourceString(q), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
            != zx::mb::Yes)
            return false;
        m_confirmed.insert(q);
    }
    return true;
}

void StoredQuestions::Clear()
{
    m_armed.clear();
    m_confirmed.clear();
}

bool StoredQuestions::TakeRefused()
{
    const bool refused = m_refused;
    m_refused = false;
    return refused;
}

bool IsStoredRefusal(const std::exception& error)
{
    const auto* e = dynamic_cast<const zx::ZXError*>(&error);
    if (!e)
        return false;
    for (const Said& s : Refusals)
        if (s.error == e->number())
            return true;
    return false;
}

bool ShowStoredRefusal(const std::exception& error, const std::function<void()>& showStored,
                       StoredQuestions* questions, qint32 leadIn)
{
    const auto* e = dynamic_cast<const zx::ZXError*>(&error);
    if (!e)
        return false;
    for (const Said& s : Refusals) {
        if (s.error != e->number())
            continue;
        if (showStored && s.storedView)
            showStored();
        if (questions) {
            if (s.storedView)
                questions->NoteRefused();
            if (s.question)
                questions->Arm(s.question);
        }
        // Inside a write it waits until the lock is let go.
        const QString said = s.message ? quorvel::GetResourceString(s.message) : e->description();
        zx::MsgBox(leadIn ? quorvel::GetResourceString(leadIn) + QStringLiteral("\n\n") + said : said, s.icon,
                   quorvel::ProductName);
        return true;
    }
    return false;
}

}  // namespace formengine
