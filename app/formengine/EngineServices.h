#pragma once
// What the form engine reads of the running session and reaches in the main
// window. The session values and the shared objects come from the session
// object (basMain::Session()) unless a test sets its own; the main window's
// parts are filled in by the shell (ShellWiring), which the engine never includes.
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

class AppDbSql;
class DefsSql;
class GenericDbSql;
class QAction;
class QToolBar;
class ScreenForm;

namespace formengine {

// The session values the engine uses, read in one place.
struct SessionValues {
    // Identity and versions, for the error log.
    qint64 iUserId = 0;
    QString sVersion;
    QString sEdition;
    bool bMultiUser = false;

    // Fixed texts.
    QString sReadyText = QStringLiteral("Ready.");
    QString sEditModeNames[5] = {QString(), QStringLiteral("VIEW"), QStringLiteral("NEW"), QStringLiteral("EDIT"),
                                 QStringLiteral("SEARCH")};

    // System configuration.
    int sopTimeFormatSid = 2;   // 1: 12-hour clock
    int sopApptTimeSlots = 15;  // minutes
    QString sopTax1Name;
    QString sopTax2Name;
    QString sRunName = QStringLiteral("Run");
    QString sRunsName = QStringLiteral("Runs");
    bool sopUseTax1 = false;
    bool sopUseTax2 = false;
    int sopDefaultChargeTypeSid = 0;

    // Personal options.
    qint32 optReadOnlyColour = 14737632;  // a light grey, as a colour number (0x00BBGGRR)
    qint32 optCurrentColour = 12648447;   // the field that has the focus: a light yellow
};

struct Services {
    std::function<SessionValues()> Session;

    // The shared library objects; nullptr when not there.
    std::function<DefsSql*()> Defs;
    std::function<GenericDbSql*()> GenericDb;
    std::function<AppDbSql*()> AppDb;

    // Panel iPanel (1-based) of the main window's status bar. Raises when there
    // is no such panel or no main window.
    std::function<void(int iPanel, const QString& sText)> SetStatusBarText;

    // The open screens in the order they were opened, and bringing one to the front.
    std::function<QList<ScreenForm*>()> OpenScreens;
    std::function<void(ScreenForm*)> BringToFront;
    // Shows a screen the caller made as one more child window of the main
    // window (not set: the screen shows as a window of its own).
    std::function<void(ScreenForm*)> ShowScreen;

    // A screen became the current form by being activated (the shell updates its
    // record-kind name and its menus).
    std::function<void(ScreenForm*)> ScreenActivated;

    // The main window's template toolbar (nullptr when none) and its shared
    // menu items by name ("mnuFileNew"; nullptr when none).
    std::function<QToolBar*()> TemplateToolBar;
    std::function<QAction*(const QString& name)> MenuItem;

    // The main window's action dispatcher (a screen's toolbar and Enter key),
    // its right-click record menu shown at a point of the screen, its count of
    // open screens, and the record-kind name of the screen the user works in.
    std::function<void(const QString& sOption, const QString& sParams)> DoFormAction;
    std::function<void(const QPoint& globalPos)> ShowRightMenu;
    // One of the main window's other pop-up menus ("mnuCalRight",
    // "mnuAlertRight") shown at a point of the screen; its items are reached
    // through MenuItem.
    std::function<void(const QString& menuName, const QPoint& globalPos)> ShowPopupMenu;
    std::function<void()> IncrementFormCount;
    std::function<void()> DecrementFormCount;
    std::function<void(const QString& sObjectName)> SetCurrentObjectName;

    // The toolbar pictures by key (field buttons).
    std::function<QIcon(const QString& key)> ToolbarIcon;

    // Called inside SetupComboLists before it reads (the start-up's test probe).
    std::function<void()> BeforeSetupComboLists;
};

// The services in use; the defaults read the session object and run without a
// main window (no status bar, no open screens).
Services& services();
void ResetServices();

// Shortcuts.
SessionValues Session();
DefsSql& Defs();          // raises 91 when missing
GenericDbSql& GenericDb();
AppDbSql& AppDb();

}  // namespace formengine
