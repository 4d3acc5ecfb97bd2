#pragma once
// The one session of the running program: who is logged in and with which
// rights, the folders and fixed texts, the shared library objects, the system
// configuration (sop...) and the logged-in user's personal options (opt...).
//
// There is one way to reach it, everywhere (shell, form engine, screens, tests):
//
//     basMain::Session().sopUseAlerts
//     basMain::Session().iUserId = 7;   // only the value's owner writes
//
// Each value is written only by its owner (start-up, the login, the two loaders
// GetSystemConfig and GetUserOptions, the automatic backup for
// dteNextAutoBackup, the calendar for its three calendar options, the alert
// actions and the bulk e-mail run for gActionCompleted) and read by the rest.
// Tests set it through their test support, which starts every test from a
// fresh session (basMain::ResetSession).
#include "Currency.h"

#include <QDateTime>
#include <QString>
#include <memory>

class AppDbSql;
class AppsCommon;
class Common;
class Database;
class DefsSql;
class File;
class GenericDbSql;
namespace zx {
class DbPresence;
}

namespace basMain {

// Who is logged in.
struct SessionIdentity {
    bool bMultiUser = false;      // "Multi User" setting is "M"
    qint64 iUserId = 0;           // the logged-in employee; 1 in single-user mode
    QString sLoginName;           // as typed at the login
    int iSecurityLevel = 0;       // 0 in single-user mode
    QString sSecurityName;
};

// What the program sets for itself at start-up: edition, versions, folders,
// fixed texts, the shared library objects and the last trapped error.
struct SessionProgram {
    QString sEdition;             // AUS, CAN, NZL, UKG, USA or INT
    QString sDefsVersion;
    QString sVersion;             // "2.71"
    QString sProgramFolder;       // where the program, Defs.db and blank.db are; ends in "/"
    QString sDatabaseFolder;      // ends in "/"
    QString sHelpFile;
    QString sReadyText;           // "Ready."
    QString sEditModeNames[5];    // "", "VIEW", "NEW", "EDIT", "SEARCH"
    qint64 iFormInstanceCount = 0;  // grows by one for every screen LoadForm creates
    // Whether the alert action just run was carried out: the alerts screen clears
    // it before an action and reads it after; the bulk e-mail run sets it at its
    // end (true when at least one e-mail went out).
    bool gActionCompleted = false;
    bool bNewConfigOptions = false; // the database was just upgraded to 2.00

    // From start-up until the main window unloads (ReleaseSharedObjects).
    std::unique_ptr<Common> objCommon;
    std::unique_ptr<File> objFile;
    std::unique_ptr<AppsCommon> objAppsCommon;
    std::unique_ptr<Database> objDatabase;
    std::unique_ptr<DefsSql> objDefsSql;
    std::unique_ptr<GenericDbSql> objGenericDbSql;
    std::unique_ptr<AppDbSql> objAppDbSql;
    // The program's presence on the database, held while the session lasts.
    std::shared_ptr<zx::DbPresence> objPresence;

    // Filled by an error handler just before it reports.
    qint32 lErrNumber = 0;
    QString sErrDescription;
    QString sErrSource;
};

// The system configuration (GetSystemConfig).
struct SessionConfig {
    int sopDefaultChargeTypeSid = 0;
    QString sopWorkStartTime;
    QString sopWorkEndTime;
    bool sopWorkDays[7] = {};     // 0 Monday .. 6 Sunday
    QString sopDefaultApptDuration;
    QString sopDefaultEmpUnavailable;
    QString sopCompanyName;
    int sopApptTimeSlots = 0;
    int sopDefaultContactMethodSid = 0;
    bool sopUseAlerts = false;
    bool sopSetPastApptsNoShows = false;
    int sopRecurringFutureNbr = 0;
    int sopRecurringFuturePeriod = 0;  // 1 days, 2 weeks, 3 months, 4 years
    int sopCountrySid = 0;
    int sopPaperSize = 0;
    int sopTimeFormatSid = 0;
    bool sopUseAutoBackup = false;
    QDateTime sopLastAutoBackup;
    int sopAutoBackupNbr = 0;
    int sopAutoBackupPeriod = 0;       // 1 hours, 2 days, 3 weeks
    int sopAutoBackupKeepNbr = 0;
    int sopAutoBackupKeepPeriod = 0;
    QDateTime dteNextAutoBackup;       // the automatic backup moves it on after each run
    QDateTime dteKeepBackupsFrom;
    int sopTaxRuleTypeSid = 0;         // 1 exclusive of tax, 2 inclusive
    bool sopUseTax1 = false;
    bool sopUseTax2 = false;
    QString sopTax1Name;
    QString sopTax2Name;
    zx::Currency sopTax1ServicesRate;
    zx::Currency sopTax2ServicesRate;
    zx::Currency sopTax1ProductsRate;
    zx::Currency sopTax2ProductsRate;
    bool sopTax2Compound = false;
    QString sRunName;
    QString sRunsName;
};

// The personal options of the logged-in user (GetUserOptions).
struct SessionOptions {
    bool optConfirmNewToSearch = false;
    bool optConfirmSearchToNew = false;
    bool optConfirmDeletes = false;
    qint32 optReadOnlyColour = 0;
    qint32 optCurrentColour = 0;
    bool optStartupLoadCustomer = false;
    bool optStartupLoadCalendar = false;
    bool optStartupBulkEntry = false;
    int optCalendarTimeSlotMins = 0;
    int optCalendarView = 0;
    int optCalendarDisplay = 0;
    int optCustomerFormStartMode = 0;
    int optProductFormStartMode = 0;
    int optContactFormStartMode = 0;
    int optEmployeeFormStartMode = 0;
    bool optConnectInternet = false;
    QString optInternetDSN;
    bool optDisconnectInternet = false;
    QString optEmailName;
    QString optEmailAddress;
    QString optEmailSMTP;
    QString optEmailUserName;
    QString optEmailPassword;
    QString optEmailSMTPPort;
};

// The four groups in one object; every value keeps its own name, so
// Session().sopUseAlerts and Session().optConfirmDeletes read as the names say.
struct SessionState : SessionIdentity, SessionProgram, SessionConfig, SessionOptions {};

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

// The session of this process.
SessionState& Session();

// Releases the shared library objects in the order the main window's unload does.
void ReleaseSharedObjects();

// The path of the application database.
QString DatabasePath();
// "M" or "S".
QString MultiUserType();
// Whether the logged-in user is kept from the screens reserved to security level 1
// (the employees and the system configuration): a multi-user session below level 1.
bool IsRestrictedUser();

}  // namespace basMain
