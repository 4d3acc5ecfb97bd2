#include "basMain.h"

#include "AppDbSql.h"
#include "AppsCommon.h"
#include "Clock.h"
#include "Common.h"
#include "Database.h"
#include "DbValue.h"
#include "DefsSql.h"
#include "File.h"
#include "GenericDbSql.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ScreenForm.h"
#include "ShellIcons.h"
#include "Startup.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "frmMain.h"

#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace basMain {

bool bMultiUser = false;
qint64 iUserId = 0;
QString sLoginName;
int iSecurityLevel = 0;
QString sSecurityName;
QString sEdition;
QString sDefsVersion;
QString sVersion;
QString sProgramFolder;
QString sDatabaseFolder;
QString sHelpFile;
QString sReadyText;
QString sEditModeNames[5];
qint64 iFormInstanceCount = 0;
bool bNewConfigOptions = false;

std::unique_ptr<Common> objCommon;
std::unique_ptr<File> objFile;
std::unique_ptr<AppsCommon> objAppsCommon;
std::unique_ptr<Database> objDatabase;
std::unique_ptr<DefsSql> objDefsSql;
std::unique_ptr<GenericDbSql> objGenericDbSql;
std::unique_ptr<AppDbSql> objAppDbSql;

qint32 lErrNumber = 0;
QString sErrDescription;
QString sErrSource;

int sopDefaultChargeTypeSid = 0;
QString sopWorkStartTime;
QString sopWorkEndTime;
bool sopWorkDays[7] = {};
QString sopDefaultApptDuration;
QString sopDefaultEmpUnavailable;
QString sopCompanyName;
int sopApptTimeSlots = 0;
int sopDefaultContactMethodSid = 0;
bool sopUseAlerts = false;
bool sopSetPastApptsNoShows = false;
int sopRecurringFutureNbr = 0;
int sopRecurringFuturePeriod = 0;
int sopCountrySid = 0;
int sopPaperSize = 0;
int sopTimeFormatSid = 0;
bool sopUseAutoBackup = false;
QDateTime sopLastAutoBackup;
int sopAutoBackupNbr = 0;
int sopAutoBackupPeriod = 0;
int sopAutoBackupKeepNbr = 0;
int sopAutoBackupKeepPeriod = 0;
QDateTime dteNextAutoBackup;
QDateTime dteKeepBackupsFrom;
int sopTaxRuleTypeSid = 0;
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

namespace {

const QString Module = QStringLiteral("basMain");

QHash<int, ScreenFactory>& screens()
{
    static QHash<int, ScreenFactory> factories;
    return factories;
}

// The program's own errors carry the string id as their number.
[[noreturn]] void RaiseOwn(qint32 id, const QString& s1 = QString())
{
    zx::Raise(id, quorvel::Message(id, s1), quorvel::ProductName);
}

// A column read without a null default: a null is an error, as is a value that
// is not of the column's kind.
QVariant needValue(const zx::Recordset& rs, const QString& column)
{
    const QVariant v = rs.value(column);
    if (v.isNull())
        zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
    return v;
}

qint64 needWhole(const zx::Recordset& rs, const QString& column)
{
    const QVariant v = needValue(rs, column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return qRound64(d);
}

bool needBool(const zx::Recordset& rs, const QString& column)
{
    return zx::DbValue::ToBool(needValue(rs, column));
}

QString needText(const zx::Recordset& rs, const QString& column)
{
    return needValue(rs, column).toString();
}

zx::Currency needMoney(const zx::Recordset& rs, const QString& column)
{
    return zx::Currency::fromVariant(needValue(rs, column));
}

QDateTime needDate(const zx::Recordset& rs, const QString& column)
{
    const QDateTime dt = zx::DbValue::ToDateTime(needValue(rs, column));
    if (!dt.isValid())
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return dt;
}

QString optionalText(const zx::Recordset& rs, const QString& column)
{
    return objCommon->ConvertNull(rs.value(column), QString()).toString();
}

// A moment moved by a number of backup period units: 1 hours, 2 days, 3 weeks.
QDateTime addBackupUnits(const QDateTime& from, qint64 number, int period)
{
    switch (period) {
    case 1: return from.addSecs(number * 3600);
    case 2: return from.addDays(number);
    case 3: return from.addDays(number * 7);
    default:
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                  quorvel::ProductName);
    }
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The form ids LoadForm opens; the others are opened by their own callers.
bool isLoadFormId(int iFormId)
{
    return (iFormId >= 1 && iFormId <= 10) || iFormId == 16;
}

// Only the employees screen is kept from restricted users (the system
// configuration is not opened through here).
bool rightsRefuse(int iFormId)
{
    return iFormId == 3 && IsRestrictedUser();
}


}  // namespace

QString DatabasePath()
{
    return sDatabaseFolder + DatabaseFileName;
}

QString MultiUserType()
{
    return bMultiUser ? QStringLiteral("M") : QStringLiteral("S");
}

bool IsRestrictedUser()
{
    return bMultiUser && iSecurityLevel != 1;
}

void ReleaseSharedObjects()
{
    objGenericDbSql.reset();
    objAppDbSql.reset();
    objDefsSql.reset();
    objCommon.reset();
    objFile.reset();
    objAppsCommon.reset();
    objDatabase.reset();
}

void ResetSession()
{
    ReleaseSharedObjects();
    bMultiUser = false;
    iUserId = 0;
    sLoginName.clear();
    iSecurityLevel = 0;
    sSecurityName.clear();
    sEdition.clear();
    sDefsVersion.clear();
    sVersion.clear();
    sProgramFolder.clear();
    sDatabaseFolder.clear();
    sHelpFile.clear();
    sReadyText.clear();
    for (QString& s : sEditModeNames)
        s.clear();
    iFormInstanceCount = 0;
    bNewConfigOptions = false;
    lErrNumber = 0;
    sErrDescription.clear();
    sErrSource.clear();

    sopDefaultChargeTypeSid = 0;
    sopWorkStartTime.clear();
    sopWorkEndTime.clear();
    for (bool& b : sopWorkDays)
        b = false;
    sopDefaultApptDuration.clear();
    sopDefaultEmpUnavailable.clear();
    sopCompanyName.clear();
    sopApptTimeSlots = 0;
    sopDefaultContactMethodSid = 0;
    sopUseAlerts = false;
    sopSetPastApptsNoShows = false;
    sopRecurringFutureNbr = 0;
    sopRecurringFuturePeriod = 0;
    sopCountrySid = 0;
    sopPaperSize = 0;
    sopTimeFormatSid = 0;
    sopUseAutoBackup = false;
    sopLastAutoBackup = QDateTime();
    sopAutoBackupNbr = 0;
    sopAutoBackupPeriod = 0;
    sopAutoBackupKeepNbr = 0;
    sopAutoBackupKeepPeriod = 0;
    dteNextAutoBackup = QDateTime();
    dteKeepBackupsFrom = QDateTime();
    sopTaxRuleTypeSid = 0;
    sopUseTax1 = false;
    sopUseTax2 = false;
    sopTax1Name.clear();
    sopTax2Name.clear();
    sopTax1ServicesRate = {};
    sopTax2ServicesRate = {};
    sopTax1ProductsRate = {};
    sopTax2ProductsRate = {};
    sopTax2Compound = false;
    sRunName.clear();
    sRunsName.clear();

    optConfirmNewToSearch = false;
    optConfirmSearchToNew = false;
    optConfirmDeletes = false;
    optReadOnlyColour = 0;
    optCurrentColour = 0;
    optStartupLoadCustomer = false;
    optStartupLoadCalendar = false;
    optStartupBulkEntry = false;
    optCalendarTimeSlotMins = 0;
    optCalendarView = 0;
    optCalendarDisplay = 0;
    optCustomerFormStartMode = 0;
    optProductFormStartMode = 0;
    optContactFormStartMode = 0;
    optEmployeeFormStartMode = 0;
    optConnectInternet = false;
    optInternetDSN.clear();
    optDisconnectInternet = false;
    optEmailName.clear();
    optEmailAddress.clear();
    optEmailSMTP.clear();
    optEmailUserName.clear();
    optEmailPassword.clear();
    optEmailSMTPPort.clear();

    basFormSetup::ComboLists.clear();
    basFormSetup::CurrentForm = nullptr;
}

bool GetSystemConfig()
{
    bool editionRefused = false;
    const bool loaded = basFormSetup::Trap(Module, QStringLiteral("GetSystemConfig"), 1, [&] {
        ProbeStartupStep(StartupStep::SystemConfig);
        const int previousTaxRule = sopTaxRuleTypeSid;
        const int previousCountry = sopCountrySid;

        zx::Recordset rs = objGenericDbSql->GetSystemConfig();
        if (rs.eof())
            RaiseOwn(2103);

        sopDefaultChargeTypeSid = int(needWhole(rs, QStringLiteral("sopDefaultChargeTypeSid")));
        sopWorkStartTime = needText(rs, QStringLiteral("sopWorkStartTime"));
        sopWorkEndTime = needText(rs, QStringLiteral("sopWorkEndTime"));
        const char* days[7] = {"sopWorkMonday", "sopWorkTuesday", "sopWorkWednesday", "sopWorkThursday",
                               "sopWorkFriday", "sopWorkSaturday", "sopWorkSunday"};
        for (int i = 0; i < 7; ++i)
            sopWorkDays[i] = needBool(rs, QString::fromLatin1(days[i]));
        sopDefaultApptDuration = needText(rs, QStringLiteral("sopDefaultApptDuration"));
        sopDefaultEmpUnavailable = needText(rs, QStringLiteral("sopDefaultEmpUnavailable"));
        sopCompanyName = rs.value(QStringLiteral("sopCompanyName")).toString();
        sopApptTimeSlots = int(needWhole(rs, QStringLiteral("sopApptTimeSlots")));
        sopDefaultContactMethodSid = int(needWhole(rs, QStringLiteral("sopDefaultContactMethodSid")));
        sopUseAlerts = needBool(rs, QStringLiteral("sopUseAlerts"));
        sopSetPastApptsNoShows = needBool(rs, QStringLiteral("sopSetPastApptsNoShows"));
        sopRecurringFutureNbr = int(needWhole(rs, QStringLiteral("sopRecurringFutureNbr")));
        sopRecurringFuturePeriod = int(needWhole(rs, QStringLiteral("sopRecurringFuturePeriod")));
        sopCountrySid = int(needWhole(rs, QStringLiteral("sopCountrySid")));
        sopPaperSize = int(needWhole(rs, QStringLiteral("sopPaperSize")));
        sopTimeFormatSid = int(needWhole(rs, QStringLiteral("sopTimeFormatSid")));
        sopUseAutoBackup = needBool(rs, QStringLiteral("sopUseAutoBackup"));
        sopLastAutoBackup = needDate(rs, QStringLiteral("sopLastAutoBackup"));
        sopAutoBackupNbr = int(needWhole(rs, QStringLiteral("sopAutoBackupNbr")));
        sopAutoBackupPeriod = int(needWhole(rs, QStringLiteral("sopAutoBackupPeriod")));
        sopAutoBackupKeepNbr = int(needWhole(rs, QStringLiteral("sopAutoBackupKeepNbr")));
        sopAutoBackupKeepPeriod = int(needWhole(rs, QStringLiteral("sopAutoBackupKeepPeriod")));

        dteNextAutoBackup = addBackupUnits(sopLastAutoBackup, sopAutoBackupNbr, sopAutoBackupPeriod);
        dteKeepBackupsFrom = addBackupUnits(zx::Clock::Now(), -qint64(sopAutoBackupKeepNbr), sopAutoBackupKeepPeriod);

        sopTaxRuleTypeSid = int(needWhole(rs, QStringLiteral("sopTaxRuleTypeSid")));
        sopUseTax1 = needBool(rs, QStringLiteral("sopUseTax1"));
        sopUseTax2 = needBool(rs, QStringLiteral("sopUseTax2"));
        if (sopUseTax1) {
            sopTax1Name = optionalText(rs, QStringLiteral("sopTax1Name"));
            sopTax1ServicesRate = needMoney(rs, QStringLiteral("sopTax1ServicesRate"));
            sopTax1ProductsRate = needMoney(rs, QStringLiteral("sopTax1ProductsRate"));
        } else {
            sopTax1ServicesRate = {};
            sopTax1ProductsRate = {};
        }
        if (sopUseTax2) {
            sopTax2Name = optionalText(rs, QStringLiteral("sopTax2Name"));
            sopTax2ServicesRate = needMoney(rs, QStringLiteral("sopTax2ServicesRate"));
            sopTax2ProductsRate = needMoney(rs, QStringLiteral("sopTax2ProductsRate"));
            sopTax2Compound = needBool(rs, QStringLiteral("sopTax2Compound"));
        } else {
            sopTax2ServicesRate = {};
            sopTax2ProductsRate = {};
        }

        sRunName = QStringLiteral("Run");
        sRunsName = QStringLiteral("Runs");
        rs.close();

        // What the user changed in the configuration screen. At start-up nothing
        // was loaded before, so neither message shows.
        if (previousTaxRule != 0 && previousTaxRule != sopTaxRuleTypeSid)
            zx::MsgBox(quorvel::GetResourceString(sopTaxRuleTypeSid == 1 ? 5090 : 5089), zx::mb::Information,
                       quorvel::ProductName);
        if (previousCountry != 0 && previousCountry != sopCountrySid) {
            zx::MsgBox(quorvel::GetResourceString(5092), zx::mb::Information, quorvel::ProductName);
            // The running program keeps its edition until the next start.
            if (objDatabase->ChangeDatabaseEdition(DatabasePath(), DatabasePassword, sopCountrySid).isEmpty()) {
                editionRefused = true;
                return;
            }
            objDefsSql->pEdition(sEdition);
        }
    });
    return loaded && !editionRefused;
}

bool GetUserOptions()
{
    return basFormSetup::Trap(Module, QStringLiteral("GetUserOptions"), 1, [] {
        ProbeStartupStep(StartupStep::UserOptions);
        zx::Recordset rs = objGenericDbSql->GetUserOptions(iUserId);
        if (rs.eof())
            RaiseOwn(2100, QString::number(iUserId));
        optConfirmNewToSearch = needBool(rs, QStringLiteral("optConfirmNewToSearch"));
        optConfirmSearchToNew = needBool(rs, QStringLiteral("optConfirmSearchToNew"));
        optConfirmDeletes = needBool(rs, QStringLiteral("optConfirmDeletes"));
        optReadOnlyColour = qint32(needWhole(rs, QStringLiteral("optReadOnlyColour")));
        optCurrentColour = qint32(needWhole(rs, QStringLiteral("optCurrentColour")));
        optStartupLoadCustomer = needBool(rs, QStringLiteral("optStartupLoadCustomer"));
        optStartupLoadCalendar = needBool(rs, QStringLiteral("optStartupLoadCalendar"));
        optStartupBulkEntry = needBool(rs, QStringLiteral("optStartupBulkEntry"));
        optCalendarTimeSlotMins = int(needWhole(rs, QStringLiteral("optCalendarTimeSlotMins")));
        optCalendarView = int(needWhole(rs, QStringLiteral("optCalendarView")));
        optCalendarDisplay = int(needWhole(rs, QStringLiteral("optCalendarDisplay")));
        optCustomerFormStartMode = int(needWhole(rs, QStringLiteral("optCustomerFormStartMode")));
        optProductFormStartMode = int(needWhole(rs, QStringLiteral("optProductFormStartMode")));
        optContactFormStartMode = int(needWhole(rs, QStringLiteral("optContactFormStartMode")));
        optEmployeeFormStartMode = int(needWhole(rs, QStringLiteral("optEmployeeFormStartMode")));
        optConnectInternet = needBool(rs, QStringLiteral("optConnectInternet"));
        optInternetDSN = optionalText(rs, QStringLiteral("optInternetDSN"));
        optDisconnectInternet = needBool(rs, QStringLiteral("optDisconnectInternet"));
        optEmailName = optionalText(rs, QStringLiteral("optEmailName"));
        optEmailAddress = optionalText(rs, QStringLiteral("optEmailAddress"));
        optEmailSMTP = optionalText(rs, QStringLiteral("optEmailSMTP"));
        optEmailUserName = optionalText(rs, QStringLiteral("optEmailUserName"));
        optEmailPassword = optionalText(rs, QStringLiteral("optEmailPassword"));
        optEmailSMTPPort = optionalText(rs, QStringLiteral("optEmailSMTPPort"));
        rs.close();
    });
}

bool CreateRecurringAppointments()
{
    bool created = false;
    basFormSetup::Trap(Module, QStringLiteral("CreateRecurringAppointments"), 1, [&] {
        ProbeStartupStep(StartupStep::RecurringAppointments);
        const QDate today = zx::Clock::Today();
        QDate horizon;
        switch (sopRecurringFuturePeriod) {
        case 1: horizon = today.addDays(sopRecurringFutureNbr); break;
        case 2: horizon = today.addDays(qint64(sopRecurringFutureNbr) * 7); break;
        case 3: horizon = today.addMonths(sopRecurringFutureNbr); break;
        case 4: horizon = today.addYears(sopRecurringFutureNbr); break;
        default:
            zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                      quorvel::ProductName);
        }
        created = objAppDbSql->CreateRecurringAppts(horizon.startOfDay());
    });
    return created;
}

void RegisterScreen(int iFormId, ScreenFactory factory)
{
    screens().insert(iFormId, std::move(factory));
}

void UnregisterScreen(int iFormId)
{
    screens().remove(iFormId);
}

bool IsScreenAvailable(int iFormId)
{
    return screens().contains(iFormId);
}

bool LoadForm(int iFormId, int iEditMode, const QString& sListType, const QString& sInitialValue)
{
    WaitCursor busy;

    // The rights are checked here and not only by hiding the menu items, since
    // screens open screens too.
    if (rightsRefuse(iFormId)) {
        zx::MsgBox(quorvel::GetResourceString(5701), zx::mb::Exclamation, quorvel::ProductName);
        return false;
    }
    if (basFormActions::CheckForOpenForm(iFormId, iEditMode))
        return true;

    ScreenForm* screen = nullptr;
    bool available = true;
    const bool made = basFormSetup::Trap(Module, QStringLiteral("LoadForm"), 1, [&] {
        if (!isLoadFormId(iFormId))
            RaiseOwn(2102, QString::number(iFormId));
        const auto it = screens().constFind(iFormId);
        if (it == screens().constEnd() || !it.value()) {
            available = false;
            return;
        }
        screen = it.value()();
        if (!screen)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        screen->setPFormId(iFormId);
        ++iFormInstanceCount;
        screen->setPInstance(int(iFormInstanceCount));
        if (!sListType.isEmpty()) {
            bool ok = false;
            const int listType = sListType.trimmed().toInt(&ok);
            if (!ok)
                zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
            screen->setPListType(listType);
        }
        if (!sInitialValue.isEmpty())
            screen->setPInitialValue(sInitialValue);
        // Configuring alert types shows the alerts picture.
        screen->Widget()->setWindowIcon(shellicons::FormIcon(iFormId == 16 ? 8 : iFormId));
    });
    if (!made || !available) {
        delete screen;
        if (!available)
            zx::MsgBox(quorvel::Message(5700, QString::number(iFormId), quorvel::ProductName), zx::mb::Information,
                       quorvel::ProductName);
        return false;
    }

    // Showing builds the screen; a screen that cannot be built or switched has
    // said so itself.
    try {
        frmMain* main = frmMain::instance();
        if (!main) {
            delete screen;
            return false;
        }
        main->AddScreen(screen);
        screen->setPEditMode(iEditMode);
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
        return false;
    }
    return true;
}

bool CloseAllScreens()
{
    frmMain* main = frmMain::instance();
    if (!main)
        return true;
    const QList<ScreenForm*> open = main->Screens();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        QWidget* w = (*it)->Widget();
        QWidget* window = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        if (!window->close())
            return false;
    }
    return true;
}

}  // namespace basMain
