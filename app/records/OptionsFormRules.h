#pragma once
// The rules of the two options screens: the system configuration (11) and the
// personal options (12). A check box switches the fields that depend on it on
// or off and makes them required or not; showing a tab applies its boxes'
// switches again; the configuration is checked before it is saved. Every hook
// returns true for the other form ids; it reports its own errors (module
// "basMain", may continue) and then returns false, which stops the action.
class DefinitionScreen;

namespace basMain {

// After check box iIndex was clicked (or set from the record).
bool OptionsForm_chkDataClick(DefinitionScreen& screen, int iFormId, int iIndex);
// After tab iTab (1-based) was shown.
bool OptionsForm_tabOptionsClick(DefinitionScreen& screen, int iFormId, int iTab);
// Before anything is saved; false after a message or an error.
bool OptionsForm_Save(DefinitionScreen& screen, int iFormId);

}  // namespace basMain
