/*
 * Keeps a city's stored state and zip in step with the address fields of a screen. Choosing a city
 * fills the other two fields from its row. In the other direction, CityCombo_LostFocus remembers
 * the id of a city just added, and while that city stays selected, what is chosen or typed as
 * state and zip is written to its row. The filling guard separates the two directions: a field
 * filled by the program must not be written back. Which field holds which value depends on the
 * edition.
 */
#include "CityLearning.h"

#include "StoredRefusal.h"

#include "AppDbSql.h"
#include "Common.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "LoadingControls.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QLineEdit>

namespace basMain {

namespace {

const QString Module = QStringLiteral("basMain");

// Which of the three fields the control index is: 'A', 'B', 'C' or 0.
char whichField(const DefinitionScreen& screen, int iIndex, const AddressFields& f)
{
    if (iIndex < 0 || iIndex >= screen.Fields.size())
        return 0;
    const int id = screen.Fields[iIndex].FieldId;
    return id == f.iCityFieldId ? 'A' : id == f.iStateFieldId ? 'B' : id == f.iZipFieldId ? 'C' : 0;
}

QComboBox* cityCombo(DefinitionScreen& screen, const AddressFields& f)
{
    return screen.cboData.value(basFormActions::LocateByFieldId(screen, f.iCityFieldId));
}

// The id of the city combo's selected entry; 0 when none is selected.
qint64 selectedCity(DefinitionScreen& screen, const AddressFields& f)
{
    QComboBox* a = cityCombo(screen, f);
    if (!a || a->currentIndex() < 0)
        return 0;
    return basCombo::ItemId(a, a->currentIndex());
}

// A screen may supply its own variable for the new city; without one, the shared glNewCityId() is
// used. It returns a reference because CityCombo_LostFocus assigns through it.
qint64& newCityId(const AddressFields& f)
{
    return f.pNewCityId ? *f.pNewCityId : glNewCityId();
}

// True when the chosen city is the one just added (an id of 0 or -1 never is).
bool newCitySelected(DefinitionScreen& screen, const AddressFields& f)
{
    const qint64 id = selectedCity(screen, f);
    // The test for a positive id matters: nothing selected gives 0, which would otherwise equal
    // the starting value of glNewCityId().
    return id > 0 && id == newCityId(f);
}

// Writes a text box that the city fills; the field counts as changed so that it
// is saved with the record, as if typed.
void fillText(DefinitionScreen& screen, int fieldId, const QString& text)
{
    const int i = basFormActions::LocateByFieldId(screen, fieldId);
    QLineEdit* box = screen.txtData.value(i);
    if (!box)
        return;
    {
        // setText sends its change signal at once; under the guard CityText_Change returns early,
        // so the value just read from the city is not written back to it.
        basFormSetup::LoadingControlsGuard filling;
        box->setText(text);
    }
    screen.SetDataChangedFlag(i, true);
}

}  // namespace

qint64& glNewCityId()
{
    static qint64 id = 0;
    return id;
}

bool UsesStateCombo(const QString& sEdition)
{
    return sEdition == QLatin1String("AUS") || sEdition == QLatin1String("USA") || sEdition == QLatin1String("CAN");
}

bool CityCombo_Click(DefinitionScreen& screen, int iIndex, const AddressFields& fields, const QString& sProcedure)
{
    return basFormSetup::Trap(Module, sProcedure, 1, [&] {
        if (basFormSetup::bLoadingControls())
            return;
        const char which = whichField(screen, iIndex, fields);
        const bool stateCombo = UsesStateCombo(formengine::Session().sEdition);
        if (which == 'A') {
            QComboBox* a = screen.cboData.value(iIndex);
            if (!a || a->currentIndex() < 0)
                return;
            QString state, zip;
            // An empty state or zip leaves its field as it is, so choosing a city with nothing
            // stored does not wipe what the user entered.
            formengine::AppDb().GetCityStateZip(basCombo::ItemId(a, a->currentIndex()), state, zip);
            if (stateCombo) {
                if (!state.isEmpty()) {
                    const int b = basFormActions::LocateByFieldId(screen, fields.iStateFieldId);
                    if (QComboBox* cbo = screen.cboData.value(b)) {
                        bool found = false;
                        {
                            basFormSetup::LoadingControlsGuard filling;
                            // With a state combo the city's state is stored as the id of a list
                            // entry. It counts as changed only when that entry was found, since
                            // otherwise nothing was selected.
                            found = Common().FindListItemFromId(cbo, state, false);
                        }
                        if (found)
                            screen.SetDataChangedFlag(b, true);
                    }
                }
                if (!zip.isEmpty())
                    fillText(screen, fields.iZipFieldId, zip);
            } else {
                // Without a state combo the two values cross over: the stored state goes into the
                // zip field and the stored zip into the state field. CityText_Change crosses them
                // the same way when saving, so both must be changed together.
                if (!state.isEmpty())
                    fillText(screen, fields.iZipFieldId, state);
                if (!zip.isEmpty())
                    fillText(screen, fields.iStateFieldId, zip);
            }
        } else if (which == 'B' && stateCombo) {
            QComboBox* b = screen.cboData.value(iIndex);
            // Only a city just added learns from the choice; for an existing city the state
            // belongs to this address alone.
            if (!b || b->currentIndex() < 0 || !newCitySelected(screen, fields))
                return;
            try {
                formengine::AppDb().SetCityState(newCityId(fields),
                                                 QString::number(basCombo::ItemId(b, b->currentIndex())));
            } catch (const std::exception& e) {
                // A state another desk deleted since the list was read: the
                // city keeps the state it stores; the customer's save says it too.
                if (!formengine::ShowStoredRefusal(e))
                    throw;
            }
        }
    });
}

bool CityText_Change(DefinitionScreen& screen, int iIndex, const AddressFields& fields, const QString& sProcedure)
{
    return basFormSetup::Trap(Module, sProcedure, 1, [&] {
        if (basFormSetup::bLoadingControls())
            return;
        const char which = whichField(screen, iIndex, fields);
        if (which != 'B' && which != 'C')
            return;
        QLineEdit* box = screen.txtData.value(iIndex);
        // While the new city is selected, each change of the text is stored, so the row ends with
        // the last text typed, and clearing the box stores an empty one.
        if (!box || !newCitySelected(screen, fields))
            return;
        const bool stateCombo = UsesStateCombo(formengine::Session().sEdition);
        if (which == 'B') {
            // With a state combo the state is stored by CityCombo_Click, so a text change in that
            // field writes nothing.
            if (!stateCombo)
                formengine::AppDb().SetCityZip(newCityId(fields), box->text());
        } else if (stateCombo) {
            formengine::AppDb().SetCityZip(newCityId(fields), box->text());
        } else {
            formengine::AppDb().SetCityState(newCityId(fields), box->text());
        }
    });
}

bool CityCombo_LostFocus(DefinitionScreen& screen, int iIndex, bool bAdded, const AddressFields& fields,
                         const QString& sProcedure)
{
    return basFormSetup::Trap(Module, sProcedure, 1, [&] {
        if (whichField(screen, iIndex, fields) != 'A')
            return;
        QComboBox* a = screen.cboData.value(iIndex);
        if (!a)
            return;
        const qint64 selected = a->currentIndex() < 0 ? 0 : basCombo::ItemId(a, a->currentIndex());
        if (bAdded) {
            // The new-value screen may have taken the text instead of the list
            // itself; then nothing is selected and there is nothing to learn.
            newCityId(fields) = selected > 0 ? selected : -1;
            if (a->isEnabled() && !a->property("Locked").toBool())
                basFormSetup::ControlEnableColours(a, CtlType::Combo, true);
        } else if (a->currentIndex() < 0 || selected != newCityId(fields)) {
            newCityId(fields) = -1;
        }
    });
}

}  // namespace basMain
