#pragma once
// The session module: the two loaders of the session state (Session.h) and
// LoadForm, through which every screen of the program is opened by its form id.
#include "Session.h"

#include <QString>
#include <QWidget>
#include <functional>

class ScreenForm;

namespace basMain {

// Puts the session back to its start (the objects released) and forgets the
// form engine's combo lists and current form; for tests and a fresh start-up in
// one process.
void ResetSession();

// --- Loaders ------------------------------------------------------------------
// (Re)loads the system configuration; true on success. Errors are reported.
bool GetSystemConfig();
// (Re)loads the personal options of iUserId; true on success. Errors are reported.
bool GetUserOptions();

// Creates the recurring appointments up to the configured horizon; true on success.
bool CreateRecurringAppointments();

// --- Screens ------------------------------------------------------------------
// Makes a new, not yet shown screen of one form id.
using ScreenFactory = std::function<ScreenForm*()>;
// Screens register themselves here by form id; LoadForm opens only the form ids
// it knows (1 to 10 and 16) and only those a screen has registered for.
void RegisterScreen(int iFormId, ScreenFactory factory);
void UnregisterScreen(int iFormId);
bool IsScreenAvailable(int iFormId);

// The options dialogs (11 configuration, 12 personal options) and the export
// screen are opened by the main window itself; until their screens register
// here, their menu items say that they are not part of this version.
using OptionsDialogOpener = std::function<void(int iFormId, QWidget* owner)>;
using ExportScreenOpener = std::function<void(const QString& sExportType)>;
void RegisterOptionsDialog(OptionsDialogOpener opener);
void RegisterExportScreen(ExportScreenOpener opener);
// Open them through what registered, else say they are not part of this version.
void ShowOptions(int iFormId, QWidget* owner);
void ShowExport(const QString& sExportType);

// Opens the screen of iFormId in iEditMode (0 to 4), or brings an open one to the
// front: any open screen of the form id when iEditMode is 0, else one already in
// that mode. sListType is a list type number as text or ""; sInitialValue a value
// for the first field of a new record or "". True when the screen is open and in
// front afterwards. A screen the user's rights do not reach is refused with a
// message.
bool LoadForm(int iFormId, int iEditMode, const QString& sListType = QString(),
              const QString& sInitialValue = QString());

// Says, in the one message for it (5700), that the screen of a form id is not
// part of this version: for the form ids LoadForm opens, the options dialogs
// (11, 12) and the export screen (sExportType "Q" or "M" with form id 0). Every
// menu item, launcher entry and start-up step whose screen is not built yet ends
// here, never in an error box.
void ScreenNotAvailable(int iFormId, const QString& sExportType = QString());

// Closes every open screen, the last opened first, each with its own closing
// rules (the question whether to save). False when one of them stays open.
bool CloseAllScreens();

}  // namespace basMain
