#pragma once
// The city, state and postcode of an address whose city is picked from the
// user's city list. Choosing a city fills the state and postcode from what the
// city remembers; when the user has just added a city through the city combo,
// the state and postcode typed next are stored on that new city, so the next
// address with it gets them filled in.
//
// Two layouts, by the database edition (compared exactly):
//   AUS, USA, CAN   B is a combo of the states (the city keeps the state's id),
//                   C a text box: the zip
//   any other       B a text box: the postcode, C a text box: the region
//
// A screen names its three fields by field id and calls these from its field
// events; each answers true, or false after it reported an error (module
// "basMain", sProcedure as the label, may continue).
#include <QString>

class DefinitionScreen;

namespace basMain {

struct AddressFields {
    int iCityFieldId;   // A: the city combo
    int iStateFieldId;  // B
    int iZipFieldId;    // C
    // The screen's own new city, when it keeps one; else glNewCityId().
    qint64* pNewCityId = nullptr;
};

// The employees' and the business contacts' address fields.
inline constexpr AddressFields EmployeeAddress{70, 72, 74};
inline constexpr AddressFields ContactAddress{60, 62, 64};

// The id of the city just added through a city combo whose state and postcode
// are still to be learned: 0 at start, -1 once forgotten. One for all screens.
qint64& glNewCityId();

// Whether the edition keeps the state as a list value (combo B).
bool UsesStateCombo(const QString& sEdition);

// A combo of screen was clicked by the user (field A: fill B and C from the
// city; field B: store the state on the new city). Other fields: nothing.
// Nothing either while the program itself fills the controls.
bool CityCombo_Click(DefinitionScreen& screen, int iIndex, const AddressFields& fields, const QString& sProcedure);
// The text of a text box changed by the user (B or C): stored on the new city
// while it is the one chosen.
bool CityText_Change(DefinitionScreen& screen, int iIndex, const AddressFields& fields, const QString& sProcedure);
// A combo lost the focus; for the city combo, bAdded says that its typed text
// was just added to the list and selected.
bool CityCombo_LostFocus(DefinitionScreen& screen, int iIndex, bool bAdded, const AddressFields& fields,
                         const QString& sProcedure);

}  // namespace basMain
