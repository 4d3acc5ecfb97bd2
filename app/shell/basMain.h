#pragma once
// The state of the running program: who is logged in and with which rights, the
// edition and versions, the folders, the shared library objects, the system
// configuration and the user's personal options. Each value is written only by
// the code that owns it (start-up, the login, the two loaders below) and read by
// the rest of the program.
//
// Also the two loaders of that state and LoadForm, through which every screen of
// the program is opened by its form id.
#include "Currency.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class AppDbSql;
class AppsCommon;
class Common;
class Database;
class DefsSql;
class File;
class GenericDbSql;
class ScreenForm;

namespace basMain {

// --- Identity, versions, folders and fixed texts ----------------------------
extern bool bMultiUser;           // "Multi User" setting is "M"
extern qint64 iUserId;            // the logged-in employee; 1 in single-user mode
extern QString sLoginName;        // as typed at the login
extern int iSecurityLevel;        // 0 in single-user mode
extern QString sSecurityName;
extern QString sEdition;          // AUS, CAN, NZL, UKG, USA or INT
extern QString sDefsVersion;
extern QString sVersion;          // "2.71"
extern QString sProgramFolder;    // where the program, Defs.db and blank.db are; ends in "/"
extern QString sDatabaseFolder;   // ends in "/"
extern QString sHelpFile;
extern QString sReadyText;        // "Ready."
extern QString sEditModeNames[5]; // "", "VIEW", "NEW", "EDIT", "SEARCH"
extern qint64 iFormInstanceCount; // grows by one for every screen LoadForm creates
extern bool bNewConfigOptions;    // the database was just upgraded to 2.00

// --- Shared library objects, from start-up until the main window unloads ----
extern std::unique_ptr<Common> objCommon;
extern std::unique_ptr<File> objFile;
extern std::unique_ptr<AppsCommon> objAppsCommon;
extern std::unique_ptr<Database> objDatabase;
extern std::unique_ptr<DefsSql> objDefsSql;
extern std::unique_ptr<GenericDbSql> objGenericDbSql;
extern std::unique_ptr<AppDbSql> objAppDbSql;
// Releases them in the order the main window's unload does.
void ReleaseSharedObjects();

// --- Error capture, filled by an error handler just before it reports --------
extern qint32 lErrNumber;
extern QString sErrDescription;
extern QString sErrSource;

// --- System configuration (GetSystemConfig) ----------------------------------
extern int sopDefaultChargeTypeSid;
extern QString sopWorkStartTime;
extern QString sopWorkEndTime;
extern bool sopWorkDays[7];       // 0 Monday .. 6 Sunday
extern QString sopDefaultApptDuration;
extern QString sopDefaultEmpUnavailable;
extern QString sopCompanyName;
extern int sopApptTimeSlots;
extern int sopDefaultContactMethodSid;
extern bool sopUseAlerts;
extern bool sopSetPastApptsNoShows;
extern int sopRecurringFutureNbr;
extern int sopRecurringFuturePeriod;  // 1 days, 2 weeks, 3 months, 4 years
extern int sopCountrySid;
extern int sopPaperSize;
extern int sopTimeFormatSid;
extern bool sopUseAutoBackup;
extern QDateTime sopLastAutoBackup;
extern int sopAutoBackupNbr;
extern int sopAutoBackupPeriod;       // 1 hours, 2 days, 3 weeks
extern int sopAutoBackupKeepNbr;
extern int sopAutoBackupKeepPeriod;
extern QDateTime dteNextAutoBackup;
extern QDateTime dteKeepBackupsFrom;
extern int sopTaxRuleTypeSid;         // 1 exclusive of tax, 2 inclusive
extern bool sopUseTax1;
extern bool sopUseTax2;
extern QString sopTax1Name;
extern QString sopTax2Name;
extern zx::Currency sopTax1ServicesRate;
extern zx::Currency sopTax2ServicesRate;
extern zx::Currency sopTax1ProductsRate;
extern zx::Currency sopTax2ProductsRate;
extern bool sopTax2Compound;
extern QString sRunName;
extern QString sRunsName;

// --- Personal options of the logged-in user (GetUserOptions) -----------------
extern bool optConfirmNewToSearch;
extern bool optConfirmSearchToNew;
extern bool optConfirmDeletes;
extern qint32 optReadOnlyColour;
extern qint32 optCurrentColour;
extern bool optStartupLoadCustomer;
extern bool optStartupLoadCalendar;
extern bool optStartupBulkEntry;
extern int optCalendarTimeSlotMins;
extern int optCalendarView;
extern int optCalendarDisplay;
extern int optCustomerFormStartMode;
extern int optProductFormStartMode;
extern int optContactFormStartMode;
extern int optEmployeeFormStartMode;
extern bool optConnectInternet;
extern QString optInternetDSN;
extern bool optDisconnectInternet;
extern QString optEmailName;
extern QString optEmailAddress;
extern QString optEmailSMTP;
extern QString optEmailUserName;
extern QString optEmailPassword;
extern QString optEmailSMTPPort;

// --- Fixed names --------------------------------------------------------------
inline const QString DatabaseFileName = QStringLiteral("Quorvel.db");
inline const QString DefsFileName = QStringLiteral("Defs.db");
inline const QString TemplateFileName = QStringLiteral("blank.db");
inline const QString HelpFileName = QStringLiteral("Quorvel.chm");
// SQLite files carry no password: every library operation that takes the
// database password is given the empty one.
inline const QString DatabasePassword;
// The machine-wide settings key.
inline const QString SettingsKey = QStringLiteral("Software\\Zentorix\\Quorvel");
// The maker's and the product's web addresses, and where support requests go.
inline const QString MakerWebAddress = QStringLiteral("https://www.zentorix.example/");
inline const QString ProductWebAddress = QStringLiteral("https://www.zentorix.example/quorvel/");
inline const QString SupportEmailAddress = QStringLiteral("support@zentorix.example");

// The path of the application database.
QString DatabasePath();
// "M" or "S".
QString MultiUserType();
// Whether the logged-in user is kept from the screens reserved to security level 1
// (the employees and the system configuration): a multi-user session below level 1.
bool IsRestrictedUser();

// Puts every value above back to its start (the objects released); for tests and
// a fresh start-up in one process.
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

// Opens the screen of iFormId in iEditMode (0 to 4), or brings an open one to the
// front: any open screen of the form id when iEditMode is 0, else one already in
// that mode. sListType is a list type number as text or ""; sInitialValue a value
// for the first field of a new record or "". True when the screen is open and in
// front afterwards. A screen the user's rights do not reach is refused with a
// message.
bool LoadForm(int iFormId, int iEditMode, const QString& sListType = QString(),
              const QString& sInitialValue = QString());

// Closes every open screen, the last opened first, each with its own closing
// rules (the question whether to save). False when one of them stays open.
bool CloseAllScreens();

}  // namespace basMain
