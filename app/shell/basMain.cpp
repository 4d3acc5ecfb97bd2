/*
 * Fills the shared Session() state from the database and opens, refuses and closes the program's
 * screens. GetSystemConfig and GetUserOptions each read one row through strict column readers that
 * raise on a null, inside basFormSetup::Trap, so a bad row is reported and comes back as false.
 * CreateRecurringAppointments then relies on values that GetSystemConfig stored. Screens are made
 * by factories registered per form id; LoadForm checks rights, looks for an open form, calls the
 * factory, sets the new screen up and hands it to the main window. Screens, the options dialog and
 * the export screen must be registered before use; otherwise the user is told they are not
 * available.
 */
#include "basMain.h"

#include "ApptTimeRules.h"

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

namespace {

const QString Module = QStringLiteral("basMain");

// The factories by form id. A static inside a function is created on first use, so a screen may
// register itself before main begins, whatever the order in which the files are initialised.
// ResetSession leaves these registrations in place.
QHash<int, ScreenFactory>& screens()
{
    static QHash<int, ScreenFactory> factories;
    return factories;
}

// Holds an empty opener until RegisterOptionsDialog is called; ShowOptions tests for that.
OptionsDialogOpener& optionsDialog()
{
    static OptionsDialogOpener opener;
    return opener;
}

ExportScreenOpener& exportScreen()
{
    static ExportScreenOpener opener;
    return opener;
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

// Reads a number as a double first and rounds it, so a column holding 2.6 gives 3. Text that is
// not a number raises a type mismatch instead of passing as 0.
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

// Only a null raises here; an empty text passes as it is. Columns that may be null go through
// optionalText.
QString needText(const zx::Recordset& rs, const QString& column)
{
    return needValue(rs, column).toString();
}

zx::Currency needMoney(const zx::Recordset& rs, const QString& column)
{
    return zx::Currency::fromVariant(needValue(rs, column));
}

// Fails in two ways: a null raises 94 in needValue, and a value that gives no valid date raises a
// type mismatch.
QDateTime needDate(const zx::Recordset& rs, const QString& column)
{
    const QDateTime dt = zx::DbValue::ToDateTime(needValue(rs, column));
    if (!dt.isValid())
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return dt;
}

// For columns that may be null: ConvertNull is given an empty text as the replacement. It needs
// Session().objCommon, so the shared objects must exist before any options are read.
QString optionalText(const zx::Recordset& rs, const QString& column)
{
    return Session().objCommon->ConvertNull(rs.value(column), QString()).toString();
}

// A moment moved by a number of backup period units: 1 hours, 2 days, 3 weeks.
QDateTime addBackupUnits(const QDateTime& from, qint64 number, int period)
{
    switch (period) {
    // Hours are added as elapsed seconds, while days and weeks keep the clock time. A negative
    // number moves back: -2 with period 3 is 14 days earlier.
    case 1: return from.addSecs(number * 3600);
    case 2: return from.addDays(number);
    case 3: return from.addDays(number * 7);
    // A period outside 1 to 3 raises, which makes the whole load in GetSystemConfig fail and
    // return false.
    default:
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"),
                  quorvel::ProductName);
    }
}

// The form ids LoadForm opens; the others are opened by their own callers.
// A menu caption as a name in a sentence: no "&" and no "...".
QString captionText(qint32 id)
{
    // A caption such as "&Export..." becomes "Export": the ampersand goes, the dots are chopped
    // one by one, and spaces left at the ends are trimmed.
    QString t = quorvel::ResourceStringOrEmpty(id);
    t.remove(QLatin1Char('&'));
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.trimmed();
}

// The name a user knows a screen by: its View menu caption.
QString screenName(int iFormId)
{
    static const QHash<int, qint32> captions{{1, 1125}, {2, 1126}, {3, 1127},  {4, 1128},  {5, 1129},  {6, 1130},
                                             {7, 1131}, {8, 1132}, {9, 1133},  {10, 1134}, {11, 1093}, {12, 1023},
                                             {16, 1112}};
    // An id without a caption is shown as its number, so form 15 is named "15".
    const auto it = captions.constFind(iFormId);
    return it == captions.constEnd() ? QString::number(iFormId) : captionText(it.value());
}

bool isLoadFormId(int iFormId)
{
    // Ids 11 and 12 have captions in screenName but are turned down here, so LoadForm raises 2102
    // for them even if a factory is registered.
    return (iFormId >= 1 && iFormId <= 10) || iFormId == 16;
}

// Only the employees screen is kept from restricted users (the system
// configuration is not opened through here).
bool rightsRefuse(int iFormId)
{
    return iFormId == 3 && IsRestrictedUser();
}


}  // namespace

// ReleaseSharedObjects runs first, while Session() still holds the old state; only then is that
// state replaced by a fresh one. CurrentForm is merely cleared, and the screen it pointed to is
// not deleted here.
void ResetSession()
{
    ReleaseSharedObjects();
    Session() = SessionState{};
    basFormSetup::ComboLists.clear();
    basFormSetup::CurrentForm = nullptr;
}

// Reads the configuration row into Session() and works out the backup dates from it. It can run
// again after the start-up, which is why it compares the old tax rule and country with the new
// ones. Errors are reported with byContinue 1, so the program goes on and the caller must look at
// the result.
bool GetSystemConfig()
{
    bool editionRefused = false;
    const bool loaded = basFormSetup::Trap(Module, QStringLiteral("GetSystemConfig"), 1, [&] {
        ProbeStartupStep(StartupStep::SystemConfig);
        // Both old values must be taken before the columns below overwrite them, or no change
        // could be noticed.
        const int previousTaxRule = Session().sopTaxRuleTypeSid;
        const int previousCountry = Session().sopCountrySid;

        zx::Recordset rs = Session().objGenericDbSql->GetSystemConfig();
        if (rs.eof())
            RaiseOwn(2103);

        Session().sopDefaultChargeTypeSid = int(needWhole(rs, QStringLiteral("sopDefaultChargeTypeSid")));
        Session().sopWorkStartTime = needText(rs, QStringLiteral("sopWorkStartTime"));
        Session().sopWorkEndTime = needText(rs, QStringLiteral("sopWorkEndTime"));
        // The order fixes the meaning of the index in sopWorkDays: 0 is Monday and 6 is Sunday.
        const char* days[7] = {"sopWorkMonday", "sopWorkTuesday", "sopWorkWednesday", "sopWorkThursday",
                               "sopWorkFriday", "sopWorkSaturday", "sopWorkSunday"};
        for (int i = 0; i < 7; ++i)
            Session().sopWorkDays[i] = needBool(rs, QString::fromLatin1(days[i]));
        Session().sopDefaultApptDuration = needText(rs, QStringLiteral("sopDefaultApptDuration"));
        Session().sopDefaultEmpUnavailable = needText(rs, QStringLiteral("sopDefaultEmpUnavailable"));
        // Read without needText, so a missing company name gives an empty text and does not stop
        // the load.
        Session().sopCompanyName = rs.value(QStringLiteral("sopCompanyName")).toString();
        Session().sopApptTimeSlots = int(needWhole(rs, QStringLiteral("sopApptTimeSlots")));
        Session().sopDefaultContactMethodSid = int(needWhole(rs, QStringLiteral("sopDefaultContactMethodSid")));
        Session().sopUseAlerts = needBool(rs, QStringLiteral("sopUseAlerts"));
        Session().sopSetPastApptsNoShows = needBool(rs, QStringLiteral("sopSetPastApptsNoShows"));
        Session().sopRecurringFutureNbr = int(needWhole(rs, QStringLiteral("sopRecurringFutureNbr")));
        Session().sopRecurringFuturePeriod = int(needWhole(rs, QStringLiteral("sopRecurringFuturePeriod")));
        Session().sopCountrySid = int(needWhole(rs, QStringLiteral("sopCountrySid")));
        Session().sopPaperSize = int(needWhole(rs, QStringLiteral("sopPaperSize")));
        Session().sopTimeFormatSid = int(needWhole(rs, QStringLiteral("sopTimeFormatSid")));
        Session().sopUseAutoBackup = needBool(rs, QStringLiteral("sopUseAutoBackup"));
        Session().sopLastAutoBackup = needDate(rs, QStringLiteral("sopLastAutoBackup"));
        Session().sopAutoBackupNbr = int(needWhole(rs, QStringLiteral("sopAutoBackupNbr")));
        Session().sopAutoBackupPeriod = int(needWhole(rs, QStringLiteral("sopAutoBackupPeriod")));
        Session().sopAutoBackupKeepNbr = int(needWhole(rs, QStringLiteral("sopAutoBackupKeepNbr")));
        Session().sopAutoBackupKeepPeriod = int(needWhole(rs, QStringLiteral("sopAutoBackupKeepPeriod")));

        // With a last backup on 1 March at 10:00, number 2 and period 3, the next one is due 14
        // days later, on 15 March at 10:00.
        Session().dteNextAutoBackup = addBackupUnits(Session().sopLastAutoBackup, Session().sopAutoBackupNbr, Session().sopAutoBackupPeriod);
        // The number is negated to count back from now: keeping 4 with period 3 gives the moment
        // 28 days ago.
        Session().dteKeepBackupsFrom = addBackupUnits(zx::Clock::Now(), -qint64(Session().sopAutoBackupKeepNbr), Session().sopAutoBackupKeepPeriod);

        Session().sopTaxRuleTypeSid = int(needWhole(rs, QStringLiteral("sopTaxRuleTypeSid")));
        Session().sopUseTax1 = needBool(rs, QStringLiteral("sopUseTax1"));
        Session().sopUseTax2 = needBool(rs, QStringLiteral("sopUseTax2"));
        // Each tax's name also while it is switched off: a record that carries
        // an amount of it shows it under its name.
        Session().sopTax1Name = optionalText(rs, QStringLiteral("sopTax1Name"));
        // The rates are read only while the tax is on, so they may be null in the database while
        // it is off. The else branch resets them, so that rates from an earlier load do not stay
        // in use.
        if (Session().sopUseTax1) {
            Session().sopTax1ServicesRate = needMoney(rs, QStringLiteral("sopTax1ServicesRate"));
            Session().sopTax1ProductsRate = needMoney(rs, QStringLiteral("sopTax1ProductsRate"));
        } else {
            Session().sopTax1ServicesRate = {};
            Session().sopTax1ProductsRate = {};
        }
        Session().sopTax2Name = optionalText(rs, QStringLiteral("sopTax2Name"));
        if (Session().sopUseTax2) {
            Session().sopTax2ServicesRate = needMoney(rs, QStringLiteral("sopTax2ServicesRate"));
            Session().sopTax2ProductsRate = needMoney(rs, QStringLiteral("sopTax2ProductsRate"));
            Session().sopTax2Compound = needBool(rs, QStringLiteral("sopTax2Compound"));
        } else {
            Session().sopTax2ServicesRate = {};
            Session().sopTax2ProductsRate = {};
        }

        Session().sRunName = QStringLiteral("Run");
        Session().sRunsName = QStringLiteral("Runs");
        // Closed before the messages, so the recordset is not held open while a box waits for the
        // user or while the edition of the database is changed.
        rs.close();

        // What the user changed in the configuration screen. At start-up nothing
        // was loaded before, so neither message shows.
        if (previousTaxRule != 0 && previousTaxRule != Session().sopTaxRuleTypeSid)
            zx::MsgBox(quorvel::GetResourceString(Session().sopTaxRuleTypeSid == 1 ? 5090 : 5089), zx::mb::Information,
                       quorvel::ProductName);
        // The same test as for the tax rule: an old value of 0 means that nothing was loaded
        // before. A real change also has to be carried into the database itself.
        if (previousCountry != 0 && previousCountry != Session().sopCountrySid) {
            zx::MsgBox(quorvel::GetResourceString(5092), zx::mb::Information, quorvel::ProductName);
            // The running program keeps its edition until the next start.
            if (Session().objDatabase->ChangeDatabaseEdition(DatabasePath(), DatabasePassword, Session().sopCountrySid).isEmpty()) {
                // An empty result means the edition was not changed. Leaving the lambda by return
                // counts as success for Trap, so this flag is what turns the result into false.
                editionRefused = true;
                return;
            }
            Session().objDefsSql->pEdition(Session().sEdition);
        }
    });
    return loaded && !editionRefused;
}

// Reads the row of Session().iUserId, which must be set before the call. Switches, numbers and
// colours must not be null; the internet and e-mail texts may be and then become empty.
bool GetUserOptions()
{
    return basFormSetup::Trap(Module, QStringLiteral("GetUserOptions"), 1, [] {
        ProbeStartupStep(StartupStep::UserOptions);
        zx::Recordset rs = Session().objGenericDbSql->GetUserOptions(Session().iUserId);
        if (rs.eof())
            RaiseOwn(2100, QString::number(Session().iUserId));
        Session().optConfirmNewToSearch = needBool(rs, QStringLiteral("optConfirmNewToSearch"));
        Session().optConfirmSearchToNew = needBool(rs, QStringLiteral("optConfirmSearchToNew"));
        Session().optConfirmDeletes = needBool(rs, QStringLiteral("optConfirmDeletes"));
        Session().optReadOnlyColour = qint32(needWhole(rs, QStringLiteral("optReadOnlyColour")));
        Session().optCurrentColour = qint32(needWhole(rs, QStringLiteral("optCurrentColour")));
        Session().optStartupLoadCustomer = needBool(rs, QStringLiteral("optStartupLoadCustomer"));
        Session().optStartupLoadCalendar = needBool(rs, QStringLiteral("optStartupLoadCalendar"));
        Session().optStartupBulkEntry = needBool(rs, QStringLiteral("optStartupBulkEntry"));
        Session().optCalendarTimeSlotMins = int(needWhole(rs, QStringLiteral("optCalendarTimeSlotMins")));
        Session().optCalendarView = int(needWhole(rs, QStringLiteral("optCalendarView")));
        Session().optCalendarDisplay = int(needWhole(rs, QStringLiteral("optCalendarDisplay")));
        Session().optCustomerFormStartMode = int(needWhole(rs, QStringLiteral("optCustomerFormStartMode")));
        Session().optProductFormStartMode = int(needWhole(rs, QStringLiteral("optProductFormStartMode")));
        Session().optContactFormStartMode = int(needWhole(rs, QStringLiteral("optContactFormStartMode")));
        Session().optEmployeeFormStartMode = int(needWhole(rs, QStringLiteral("optEmployeeFormStartMode")));
        Session().optConnectInternet = needBool(rs, QStringLiteral("optConnectInternet"));
        Session().optInternetDSN = optionalText(rs, QStringLiteral("optInternetDSN"));
        Session().optDisconnectInternet = needBool(rs, QStringLiteral("optDisconnectInternet"));
        Session().optEmailName = optionalText(rs, QStringLiteral("optEmailName"));
        Session().optEmailAddress = optionalText(rs, QStringLiteral("optEmailAddress"));
        Session().optEmailSMTP = optionalText(rs, QStringLiteral("optEmailSMTP"));
        Session().optEmailUserName = optionalText(rs, QStringLiteral("optEmailUserName"));
        Session().optEmailPassword = optionalText(rs, QStringLiteral("optEmailPassword"));
        Session().optEmailSMTPPort = optionalText(rs, QStringLiteral("optEmailSMTPPort"));
        rs.close();
    });
}

// Uses the number and period that GetSystemConfig stored, so that must have run first. The result
// is the one CreateRecurringApptsToHorizon returns; when something raises, the error is reported
// and created stays false.
bool CreateRecurringAppointments()
{
    bool created = false;
    basFormSetup::Trap(Module, QStringLiteral("CreateRecurringAppointments"), 1, [&] {
        ProbeStartupStep(StartupStep::RecurringAppointments);
        created = CreateRecurringApptsToHorizon(*Session().objAppDbSql, zx::Clock::Today(),
                                                Session().sopRecurringFutureNbr, Session().sopRecurringFuturePeriod);
    });
    return created;
}

// A second registration for the same id replaces the first.
void RegisterScreen(int iFormId, ScreenFactory factory)
{
    screens().insert(iFormId, std::move(factory));
}

void UnregisterScreen(int iFormId)
{
    screens().remove(iFormId);
}

// Tells only whether the id is registered; the user's rights and the ids LoadForm accepts are not
// looked at.
bool IsScreenAvailable(int iFormId)
{
    return screens().contains(iFormId);
}


void RegisterOptionsDialog(OptionsDialogOpener opener)
{
    optionsDialog() = std::move(opener);
}

void RegisterExportScreen(ExportScreenOpener opener)
{
    exportScreen() = std::move(opener);
}

// An opener that is not set, or was set to an empty one, leads to the message that the screen is
// not available.
void ShowOptions(int iFormId, QWidget* owner)
{
    if (optionsDialog())
        optionsDialog()(iFormId, owner);
    else
        ScreenNotAvailable(iFormId);
}

// The 0 only fills the form id: ScreenNotAvailable takes the name from the export type when that
// is not empty.
void ShowExport(const QString& sExportType)
{
    if (exportScreen())
        exportScreen()(sExportType);
    else
        ScreenNotAvailable(0, sExportType);
}

// True means the screen is open, either newly made or dealt with by CheckForOpenForm. False means
// it was refused, not available or failed. An empty list type or initial value leaves that
// property of the screen unset.
bool LoadForm(int iFormId, int iEditMode, const QString& sListType, const QString& sInitialValue)
{
    zx::BusyPointer busy;

    // The rights are checked here and not only by hiding the menu items, since
    // screens open screens too.
    if (rightsRefuse(iFormId)) {
        zx::MsgBox(quorvel::GetResourceString(5701), zx::mb::Exclamation, quorvel::ProductName);
        return false;
    }
    if (basFormActions::CheckForOpenForm(iFormId, iEditMode))
        return true;

    ScreenForm* screen = nullptr;
    // Kept apart from the result of Trap because a screen without a factory is not an error: the
    // user gets the message of ScreenNotAvailable and not an error report.
    bool available = true;
    const bool made = basFormSetup::Trap(Module, QStringLiteral("LoadForm"), 1, [&] {
        if (!isLoadFormId(iFormId))
            RaiseOwn(2102, QString::number(iFormId));
        const auto it = screens().constFind(iFormId);
        // An entry holding an empty factory counts as no screen, since calling it would throw.
        if (it == screens().constEnd() || !it.value()) {
            available = false;
            return;
        }
        screen = it.value()();
        if (!screen)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        // The form id, instance, list type and initial value are set before AddScreen, because
        // showing the screen builds it.
        screen->setPFormId(iFormId);
        // Counted up before use, so each screen made here gets a number one above the last; a
        // screen that fails further down still uses up its number.
        ++Session().iFormInstanceCount;
        screen->setPInstance(int(Session().iFormInstanceCount));
        if (!sListType.isEmpty()) {
            bool ok = false;
            // Spaces around the number are allowed, so " 12 " gives 12, while "abc" raises a type
            // mismatch.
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
        // The screen has not been given to the main window yet, so it is still ours to delete. It
        // is null when no factory was found, and deleting null does nothing.
        delete screen;
        if (!available)
            ScreenNotAvailable(iFormId);
        return false;
    }

    // Showing builds the screen; a screen that cannot be built or switched has
    // said so itself.
    try {
        frmMain* main = frmMain::instance();
        // Without a main window nobody would take the screen over, so it is deleted here as well.
        if (!main) {
            delete screen;
            return false;
        }
        // The document area is painted once the screen is built and filled:
        // a status text painted at once on the way paints only itself.
        QWidget* area = main->mdiArea()->viewport();
        // Puts back the earlier update state when the block is left, also by an exception;
        // otherwise the document area would stay unpainted after a failed build.
        struct Deferred {
            QWidget* area;
            bool was;
            ~Deferred() { area->setUpdatesEnabled(was); }
        } deferred{area, area->updatesEnabled()};
        area->setUpdatesEnabled(false);
        // From here on this method no longer deletes the screen, not even when something below
        // raises.
        main->AddScreen(screen);
        // The mode is set only after AddScreen, so that it switches a screen that is already
        // built.
        screen->setPEditMode(iEditMode);
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
        return false;
    }
    return true;
}

// With an export type the name is made of caption 801 followed by 803 for "M" or 802 for any other
// type; without one it comes from the form id.
void ScreenNotAvailable(int iFormId, const QString& sExportType)
{
    const QString name = sExportType.isEmpty()
                             ? screenName(iFormId)
                             : captionText(801) + QLatin1Char(' ') + captionText(sExportType == QLatin1String("M") ? 803 : 802);
    zx::MsgBox(quorvel::Message(5700, name, quorvel::ProductName), zx::mb::Information, quorvel::ProductName);
}

// Closes the screens from the last in the list to the first and stops at the first one that
// refuses. Those closed before it stay closed, so false can mean that only some are still open.
bool CloseAllScreens()
{
    frmMain* main = frmMain::instance();
    if (!main)
        return true;
    // A list of our own, so that screens leaving the main window's list as they close do not
    // disturb the loop.
    const QList<ScreenForm*> open = main->Screens();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        QWidget* w = (*it)->Widget();
        // A screen that sits in an MDI window is closed through that window; one without is closed
        // directly.
        QWidget* window = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        // QWidget::close gives false when the window ignores the close event, which is how a
        // screen keeps itself open.
        if (!window->close())
            return false;
    }
    return true;
}

}  // namespace basMain
