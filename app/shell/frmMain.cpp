/*
 * Builds and runs the program's main window: an area holding the open screens, a launcher list
 * beside it, the menus, a status bar and the timer for automatic backups. The constructor makes
 * the parts, FormLoad then fills in texts, placement and the user's rights, and ShowPlaced puts
 * the window on the screen. Menu actions are registered by name in m_items, and the launcher and
 * the start-up options run their commands by triggering these actions. The placement is handled as
 * outer edges, frame included, and is corrected once the window manager has framed the window.
 * Closing the window closes the screens first, and a screen that stays open stops it.
 */
#include "frmMain.h"

#include "AutoBackup.h"
#include "Clock.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RegistrySettings.h"
#include "QuorvelStrings.h"
#include "ScreenForm.h"
#include "Session.h"
#include "ShellIcons.h"
#include "ShellServices.h"
#include "ZXError.h"
#include "cmnResource.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <xcb/xcb.h>
#include <pwd.h>
#include <unistd.h>

namespace {

QPointer<frmMain> g_main;
// Name of the property in which AddScreen leaves the ScreenForm pointer on a sub-window;
// ActiveScreen and Screens read it back under the same name.
const char* ScreenProperty = "quorvelScreen";
const QString Module = QStringLiteral("frmMain");
const QString Table = QStringLiteral("Quorvel");

QString Res(qint32 id)
{
    return cmnResource::GetResourceString(Table, id);
}

// Pixels and the twips the placement is kept in.
double TwipsPerPixel(const QWidget* w)
{
    // An inch has 1440 twips, so a pixel is 15 twips at 96 dpi and 10 at 144. No widget, or a dpi
    // of zero, counts as 96.
    const int dpi = w ? w->logicalDpiX() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

// The launcher's entries: the picture above its text, the text wrapped to the
// width the list gives it (less while its scroll bar shows) and the entry as
// tall as the style lays that text out, so that no font or size cuts it off.
class LauncherDelegate : public QStyledItemDelegate {
public:
    explicit LauncherDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view), m_viewport(view->viewport())
    {
        // The delegate is a child of the view and filters the viewport's events to learn of width
        // changes, which change how the texts wrap.
        m_viewport->installEventFilter(this);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // The spacing is taken off on both sides, so a viewport of 92 pixels with a spacing of 2
        // gives entries 88 wide. The lower bound of 1 covers a viewport that has no width yet.
        const int width = std::max(1, m_view->viewport()->width() - 2 * m_view->spacing());
        // The style wraps the text to the width of a valid rectangle; a height of 1 is just enough
        // to make it valid.
        opt.rect = QRect(0, 0, width, 1);
        return QSize(width, QStyledItemDelegate::sizeHint(opt, index).height() + 6);
    }

protected:
    // The list lays its entries out again by itself only when its height
    // changes; its width changes as its scroll bar comes and goes. (The view
    // is not asked for its viewport here: the viewport's last events come
    // while the view is being destroyed.)
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_viewport)
            return QStyledItemDelegate::eventFilter(watched, event);
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // Queued, so that the list is not laid out again in the middle of its own resize. A
            // new layout can show or hide the scroll bar and so bring one more width change, which
            // is handled the same way.
            if (resize->size().width() != resize->oldSize().width())
                QMetaObject::invokeMethod(m_view, &QListView::doItemsLayout, Qt::QueuedConnection);
        }
        // The viewport still has to handle the resize itself.
        return false;
    }

private:
    QListView* m_view;
    QWidget* m_viewport;
};

// Launcher: the form ids in load order, with their texts.
struct LauncherEntry {
    int formId;
    qint32 textId;
    const char* command;
};
// Entries are looked up by form id, and their place in the launcher comes from the order of the
// addLauncherItem calls. A command has to be a name registered in buildMenus, or a double-click on
// the entry does nothing.
const LauncherEntry kLauncher[] = {
    {1, 1100, "mnuViewCustomers"}, {7, 1106, "mnuViewCalendar"},  {10, 1109, "mnuViewServices"},
    {5, 1104, "mnuViewProducts"},  {6, 1105, "mnuViewContacts"},  {4, 1103, "mnuViewReports"},
    {2, 1101, "mnuViewDataLists"}, {3, 1102, "mnuViewEmployees"}, {8, 1107, "mnuViewAlerts"},
    {9, 1108, "mnuViewLetters"},
};

const LauncherEntry* launcherEntry(int formId)
{
    for (const LauncherEntry& e : kLauncher)
        if (e.formId == formId)
            return &e;
    return nullptr;
}

// Ctrl+Z undoes the screen's record, as the File menu says, from whatever
// control has the focus: a text box or memo would take the key for its own
// undo first. While the menu item is hidden or off the box keeps the key.
class RecordUndoKey : public QObject {
public:
    RecordUndoKey(QMainWindow* main, QAction* undo) : QObject(main), m_main(main), m_undo(undo)
    {
        // Set on the application, so the filter sees a key before whichever control has the focus.
        // Being a child of the main window, the object goes with it, and its filter too.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride to ask whether the control wants the key before any shortcut
        // is tried. The widget check also makes the cast further down valid, since windows that
        // are not widgets receive events here as well.
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out and the rest must be Ctrl alone, so Ctrl+Shift+Z is left
        // to the control.
        if (key->key() != Qt::Key_Z || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
            return false;
        // A text box in a dialog of its own belongs to another window and keeps its own undo.
        if (static_cast<QWidget*>(watched)->window() != m_main || !m_undo->isVisible() || !m_undo->isEnabled())
            return false;
        // Not taken by the control: the menu item's shortcut runs.
        event->ignore();
        // Keeps the event from the control, which would otherwise accept it and use the key
        // itself.
        return true;
    }

private:
    QMainWindow* m_main;
    QAction* m_undo;
};

}  // namespace

// ---------------------------------------------------------------------------
// Make-up

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Set before the parts are built, so instance() already finds the window during the rest of
    // the constructor.
    g_main = this;

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildLauncher();
    row->addWidget(m_launcherPanel);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // Closing a window brings back the one that was active before it (the
    // customers screen when its photo window closes), not the next one opened.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    // Without tracking, moves are reported only while a mouse button is held, and eventFilter
    // could not bring back the ready text as the pointer passes over.
    m_mdi->viewport()->setMouseTracking(true);
    m_mdi->viewport()->installEventFilter(this);
    row->addWidget(m_mdi, 1);
    setCentralWidget(central);
    // Caption, set again at load.
    setWindowTitle(quorvel::ProductName);

    // The first panel stretches on the left and the others stand at the right. SetPanelText counts
    // them from 1, this list from 0, so the date and time in m_panels[3] and m_panels[4] are
    // panels 4 and 5.
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setContentsMargins(4, 0, 4, 0);
        // Login and level names come from the database: shown as written.
        panel->setTextFormat(Qt::PlainText);
        if (i == 0)
            statusBar()->addWidget(panel, 1);
        else
            statusBar()->addPermanentWidget(panel);
        m_panels.append(panel);
    }
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    m_panels[0]->setText(Res(8000));
    m_panels[1]->setText(QStringLiteral("User Name"));
    m_panels[2]->setText(QStringLiteral("Security Level"));
    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::updateClockPanels);
    m_clockTimer->start(1000);
    // Called once by hand so the date and time do not stay blank until the timer first fires.
    updateClockPanels();

    buildTemplateToolBar();
    buildMenus();
    connectCommands();
    // Has to come after buildMenus: the filter uses the action without a null check, and value()
    // gives null for a name not yet registered.
    new RecordUndoKey(this, m_items.value(QStringLiteral("mnuFileUndo")));

    m_autoBackupTimer = new QTimer(this);
    m_autoBackupTimer->setObjectName(QStringLiteral("timAutoBackup"));
    // Once a minute. The timer is not started here; FormLoad does so when the session's options
    // ask for automatic backups.
    m_autoBackupTimer->setInterval(60000);
    AutoBackup::Hooks hooks;
    // Reads the session at each call, so the backup gets the options and the due time as they are
    // then, not as they were when the window was made.
    hooks.settings = [] {
        const basMain::SessionState& s = basMain::Session();
        AutoBackup::Settings out;
        out.databaseFolder = s.sDatabaseFolder;
        out.backupNbr = s.sopAutoBackupNbr;
        out.backupPeriod = s.sopAutoBackupPeriod;
        out.nextDue = s.dteNextAutoBackup;
        out.keepFrom = s.dteKeepBackupsFrom;
        return out;
    };
    hooks.setNextDue = [](const QDateTime& due) { basMain::Session().dteNextAutoBackup = due; };
    hooks.commitTransOnRequest = [] { shell::services().CommitTransOnRequest(); };
    hooks.setAutoBackupCompleted = [](const QDateTime& moment) { shell::services().SetAutoBackupCompleted(moment); };
    hooks.transactionOpen = [] { return shell::services().TransactionOpen(); };
    hooks.lastBackup = [] {
        const auto& last = shell::services().LastAutoBackup;
        // The service may have no such function set; an invalid date then stands for no known
        // backup.
        return last ? last() : QDateTime();
    };
    hooks.reportError = [](const zx::ZXError& e) {
        shell::ReportError(e.number(), e.description(), e.source(), Module, QStringLiteral("timAutoBackup Timer"), 1);
    };
    m_autoBackup = std::make_unique<AutoBackup>(std::move(hooks));
    connect(m_autoBackupTimer, &QTimer::timeout, this, [this] { m_autoBackup->Tick(); });

    resize(1024, 720);
}

frmMain::~frmMain()
{
    // The QPointer would turn null by itself only later, in the base class; clearing it here keeps
    // instance() from returning a window that is half destroyed. The test spares a newer window
    // that has taken the place.
    if (g_main == this)
        g_main = nullptr;
}

frmMain* frmMain::instance()
{
    return g_main.data();
}

QString frmMain::AccountName()
{
    // The effective user is asked for because its rights decide whether files can be written. An
    // account without an entry is shown by its number.
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

QString frmMain::SettingsFolderToOwn(const QString& settingsFile)
{
    // The folder of the file, or, where that is not there, the nearest folder
    // above it that is: the one that keeps the account from making it.
    const QString own = QFileInfo(settingsFile).absolutePath();
    QFileInfo at(own);
    // Climbs one folder at a time: for /home/a/.config/x/s.ini with no folder x it starts at
    // /home/a/.config/x and stops at /home/a/.config. The root and a path that is its own parent
    // end the loop.
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    // Where the nearest thing that exists is not a folder, say a file in the way, the folder first
    // wanted is named instead.
    return QDir::toNativeSeparators(at.isDir() ? at.absoluteFilePath() : own);
}

QString frmMain::PlacementKey()
{
    return QStringLiteral("Software\\%1\\Quorvel\\Main").arg(QStringLiteral("Zentorix"));
}

void frmMain::buildLauncher()
{
    m_launcherPanel = new QWidget(this);
    m_launcherPanel->setObjectName(QStringLiteral("picFormIcons"));
    // 1380 twips are 92 pixels at 96 dpi. This is the starting width; addLauncherItem widens the
    // panel when a word needs more room.
    m_launcherPanel->setFixedWidth(int(std::lround(1380 / TwipsPerPixel(this))));
    auto* column = new QVBoxLayout(m_launcherPanel);
    column->setContentsMargins(0, 0, 0, 0);
    m_launcher = new QListWidget(m_launcherPanel);
    m_launcher->setObjectName(QStringLiteral("lvwFormIcons"));
    m_launcher->setViewMode(QListView::IconMode);
    m_launcher->setFlow(QListView::TopToBottom);
    m_launcher->setWrapping(false);
    m_launcher->setMovement(QListView::Static);
    m_launcher->setResizeMode(QListView::Adjust);
    m_launcher->setWordWrap(true);
    m_launcher->setIconSize(QSize(32, 32));
    m_launcher->setSpacing(2);
    QFont small = m_launcher->font();
    // One point smaller than the usual font but not below 7. A font sized in pixels reports a
    // point size of -1 and so ends at 7 as well.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    m_launcher->setFont(small);
    m_launcher->setTextElideMode(Qt::ElideNone);
    // setItemDelegate takes no ownership; the delegate lives as long as the list because it was
    // made as the list's child.
    m_launcher->setItemDelegate(new LauncherDelegate(m_launcher));
    m_launcher->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_launcher->installEventFilter(this);
    column->addWidget(m_launcher, 1);
    // Not shown anywhere: the label just holds the picture that TickPicture hands out.
    m_tick = new QLabel(m_launcherPanel);
    m_tick->setObjectName(QStringLiteral("picTick"));
    m_tick->setPixmap(shellicons::TickPicture());
    m_tick->hide();

    connect(m_launcher, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        try {
            SetPanelText(1, Res(8002));
        } catch (...) {
        }
    });
    connect(m_launcher, &QListWidget::itemDoubleClicked, this, &frmMain::launcherOpen);
}

void frmMain::buildTemplateToolBar()
{
    // Copied by every record screen; only its visible buttons are copied.
    struct Button {
        const char* key;
        int style;  // 0 button, 3 separator, 4 placeholder
        qint32 tip;
        int widthTwips;
        bool visible;
    };
    const Button buttons[] = {
        {"New", 0, 1028, 0, true},          {"Delete", 0, 1082, 0, true},      {"", 3, 0, 0, true},
        {"DefineFilter", 0, 1071, 0, true}, {"ApplyFilter", 0, 1072, 0, true}, {"", 4, 0, 0, true},
        {"Save", 0, 1030, 0, true},         {"Undo", 0, 1080, 0, true},        {"", 3, 0, 0, true},
        {"ReportCombo", 4, 0, 3500, true},  {"Preview", 0, 1090, 0, true},     {"Print", 0, 1031, 0, true},
        {"ReportSeperator", 3, 0, 0, true}, {"View", 0, 0, 0, false},
    };
    m_templateToolBar = new QToolBar(this);
    m_templateToolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_templateToolBar->setVisible(false);
    // Takes the bar out of the main window's context menu, where the user could otherwise switch
    // this template on.
    m_templateToolBar->toggleViewAction()->setVisible(false);
    for (const Button& b : buttons) {
        const QString key = QLatin1String(b.key);
        auto* a = new QAction(m_templateToolBar);
        a->setObjectName(key.isEmpty() ? QString() : QStringLiteral("tb") + key);
        a->setData(key);
        // Style and width are kept as properties because a plain action has no place for them. The
        // placeholder ReportCombo carries 3500 twips, about 233 pixels at 96 dpi, and gets no
        // icon.
        a->setProperty("Style", b.style);
        a->setProperty("ButtonWidth", b.widthTwips);
        a->setSeparator(b.style == 3);
        if (b.style == 0)
            a->setIcon(shellicons::ToolbarIcon(key));
        // The tip is the resource id written as text, in the same way as the menu captions.
        if (b.tip != 0)
            a->setToolTip(QString::number(b.tip));
        a->setVisible(b.visible);
        m_templateToolBar->addAction(a);
    }
    addToolBar(Qt::TopToolBarArea, m_templateToolBar);
    m_templateToolBar->hide();
}

QAction* frmMain::addItem(QMenu* menu, const QString& name, qint32 captionId, const QKeySequence& shortcut,
                          bool visible)
{
    // The caption starts as its resource id in text form: mnuFileLogOff is made with 1011, the id
    // that SetSecurityDisplayOptions later looks up for its text.
    auto* a = new QAction(QString::number(captionId), menu);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setVisible(visible);
    menu->addAction(a);
    // The name is the key for MenuItem and RunMenuCommand; a second item of the same name would
    // replace the first in the map.
    m_items.insert(name, a);
    return a;
}

QAction* frmMain::addSeparator(QMenu* menu, const QString& name, bool visible)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    a->setVisible(visible);
    // Separators are registered as well, so that they can be shown and hidden by name together
    // with the items they divide, as IncrementFormCount does with mnuFileBar3.
    m_items.insert(name, a);
    return a;
}

QMenu* frmMain::addPopup(const QString& name, const QString& title)
{
    auto* menu = new QMenu(title, this);
    menu->setObjectName(name);
    m_popups.insert(name, menu);
    // Registered twice: PopupMenu finds the menu itself and MenuItem the action that stands for
    // it.
    m_items.insert(name, menu->menuAction());
    return menu;
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto top = [&](const QString& name, qint32 id) {
        QMenu* m = bar->addMenu(QString::number(id));
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m_items.insert(name, m->menuAction());
        return m;
    };

    QMenu* file = top(QStringLiteral("mnuFile"), 1000);
    // Items that act on a screen's record start hidden, and the shortcut of a hidden action does
    // not fire: Ctrl+N does nothing until this item is shown. DisableActionMenus hides them again
    // when the last screen has gone.
    addItem(file, QStringLiteral("mnuFileNew"), 1001, QKeySequence(Qt::CTRL | Qt::Key_N), false);
    addItem(file, QStringLiteral("mnuFileBulkDataEntry"), 1091)->setCheckable(true);
    addItem(file, QStringLiteral("mnuFileDelete"), 1081, QKeySequence(Qt::CTRL | Qt::Key_D), false);
    addItem(file, QStringLiteral("mnuFileClose"), 1003, {}, false);
    addSeparator(file, QStringLiteral("mnuFileBar0"), false);
    addItem(file, QStringLiteral("mnuFileFilter"), 1002, QKeySequence(Qt::CTRL | Qt::Key_F), false);
    addSeparator(file, QStringLiteral("mnuFileBar1"), false);
    addItem(file, QStringLiteral("mnuFileSave"), 1004, QKeySequence(Qt::CTRL | Qt::Key_S), false);
    addItem(file, QStringLiteral("mnuFileUndo"), 1005, QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    addItem(file, QStringLiteral("mnuFileSaveAll"), 1006, {}, false);
    addSeparator(file, QStringLiteral("mnuFileBar2"), false);
    addItem(file, QStringLiteral("mnuFilePrintPreview"), 1009, {}, false);
    addItem(file, QStringLiteral("mnuFilePrint"), 1010, QKeySequence(Qt::CTRL | Qt::Key_P), false);
    addItem(file, QStringLiteral("mnuFilePrintScreen"), 1008, {}, false);
    addSeparator(file, QStringLiteral("mnuFileBar3"), true);
    addItem(file, QStringLiteral("mnuFileBackup"), 1026);
    QMenu* exportMenu = new QMenu(QString::number(801), file);
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("mnuExport"));
    file->addMenu(exportMenu);
    // This submenu hangs under File and is made without the helpers, so its action has to be
    // registered by hand for MenuItem to find it.
    m_items.insert(QStringLiteral("mnuExport"), exportMenu->menuAction());
    addItem(exportMenu, QStringLiteral("mnuExportQB"), 802);
    addItem(exportMenu, QStringLiteral("mnuExportMYOB"), 803, {}, false);
    addItem(file, QStringLiteral("mnuFileLogOff"), 1011);
    addSeparator(file, QStringLiteral("mnuFileBar5"));
    addItem(file, QStringLiteral("mnuFileExit"), 1012);

    QMenu* edit = top(QStringLiteral("mnuEdit"), 1013);
    addItem(edit, QStringLiteral("mnuEditCut"), 1015, QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(edit, QStringLiteral("mnuEditCopy"), 1016, QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(edit, QStringLiteral("mnuEditPaste"), 1017, QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* view = top(QStringLiteral("mnuView"), 1019);
    addItem(view, QStringLiteral("mnuViewCustomers"), 1125, QKeySequence(Qt::Key_F2));
    addItem(view, QStringLiteral("mnuViewCalendar"), 1131, QKeySequence(Qt::Key_F3));
    addItem(view, QStringLiteral("mnuViewServices"), 1134, QKeySequence(Qt::Key_F4));
    addItem(view, QStringLiteral("mnuViewProducts"), 1129, QKeySequence(Qt::Key_F5));
    addItem(view, QStringLiteral("mnuViewContacts"), 1130, QKeySequence(Qt::Key_F6));
    addItem(view, QStringLiteral("mnuViewReports"), 1128, QKeySequence(Qt::Key_F7));
    addItem(view, QStringLiteral("mnuViewDataLists"), 1126, QKeySequence(Qt::Key_F8));
    // Must start hidden: SetSecurityDisplayOptions takes a hidden item to mean that the launcher
    // has no Employees entry yet, and adds one.
    addItem(view, QStringLiteral("mnuViewEmployees"), 1127, QKeySequence(Qt::Key_F9), false);
    // Stays hidden, like the item for configuring alerts, unless FormLoad finds alerts switched on
    // in the session.
    addItem(view, QStringLiteral("mnuViewAlerts"), 1132, QKeySequence(Qt::Key_F11), false);
    addItem(view, QStringLiteral("mnuViewLetters"), 1133, QKeySequence(Qt::Key_F12));
    addItem(view, QStringLiteral("mnuViewConfigureAlerts"), 1112, {}, false);
    addSeparator(view, QStringLiteral("mnuViewBar1"));
    QAction* buttonBar = addItem(view, QStringLiteral("mnuViewButtonBar"), 1041);
    buttonBar->setCheckable(true);
    buttonBar->setChecked(true);
    QAction* statusBarItem = addItem(view, QStringLiteral("mnuViewStatusBar"), 1021);
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    addSeparator(view, QStringLiteral("mnuViewBar0"));
    addItem(view, QStringLiteral("mnuViewRefresh"), 1022);
    addSeparator(view, QStringLiteral("mnuViewBar2"));
    addItem(view, QStringLiteral("mnuViewOptions"), 1023);
    addItem(view, QStringLiteral("mnuViewSystemOptions"), 1093);

    m_windowMenu = top(QStringLiteral("mnuWindow"), 1035);
    addItem(m_windowMenu, QStringLiteral("mnuWindowCascade"), 1037);
    addItem(m_windowMenu, QStringLiteral("mnuWindowArrangeIcons"), 1040);
    // The signal comes just before the menu opens, so its list of windows can be brought up to
    // date then.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);

    QMenu* help = top(QStringLiteral("mnuHelp"), 1024);
    addItem(help, QStringLiteral("mnuHelpContents"), 1025, QKeySequence(Qt::Key_F1));
    addItem(help, QStringLiteral("mnuHelpTutorial"), 4);
    addSeparator(help, QStringLiteral("mnuHelpSep1"));
    addItem(help, QStringLiteral("mnuHelpQuorvelWeb"), 1110);
    addItem(help, QStringLiteral("mnuHelpWeb"), 1087);
    addItem(help, QStringLiteral("mnuHelpTechnical"), 1096);
    addSeparator(help, QStringLiteral("mnuHelpBar0"));
    addItem(help, QStringLiteral("mnuHelpAbout"), 1027);

    // Pop-up menus of the screens, never in the menu bar.
    QMenu* right = addPopup(QStringLiteral("mnuRight"), QStringLiteral("Right Click"));
    // These items share caption ids with the File menu but have names of their own and no
    // shortcuts; the same key on two active actions would be ambiguous and run neither.
    addItem(right, QStringLiteral("mnuRightNew"), 1001);
    addItem(right, QStringLiteral("mnuRightDelete"), 1081);
    addSeparator(right, QStringLiteral("mnuRightBar0"));
    addItem(right, QStringLiteral("mnuRightFilter"), 1002);
    addSeparator(right, QStringLiteral("mnuRightBar1"));
    addItem(right, QStringLiteral("mnuRightSave"), 1004);
    addItem(right, QStringLiteral("mnuRightUndo"), 1005);
    addSeparator(right, QStringLiteral("mnuRightBar2"));
    addItem(right, QStringLiteral("mnuRightCancel"), 1095);

    QMenu* cal = addPopup(QStringLiteral("mnuCalRight"), QStringLiteral("Calendar Right Click"));
    addItem(cal, QStringLiteral("mnuCalRightNew"), 900);
    addItem(cal, QStringLiteral("mnuCalRightEdit"), 901);
    addItem(cal, QStringLiteral("mnuCalRightDelete"), 902);
    addSeparator(cal, QStringLiteral("mnuCalRightBar1"));
    addItem(cal, QStringLiteral("mnuCalRightComplete"), 909);
    addItem(cal, QStringLiteral("mnuCalRightCancelled"), 903);
    addItem(cal, QStringLiteral("mnuCalRightDidntShow"), 904);
    addSeparator(cal, QStringLiteral("mnuCalRightBar2"));
    addItem(cal, QStringLiteral("mnuCalRightViewPet"), 924);
    addItem(cal, QStringLiteral("mnuCalRightViewCP"), 931);
    addSeparator(cal, QStringLiteral("mnuCalRightBar3"));
    addItem(cal, QStringLiteral("mnuCalRightUnavailable"), 905);
    addItem(cal, QStringLiteral("mnuCalRightAvailable"), 906);
    addItem(cal, QStringLiteral("mnuCalRightHoliday"), 907);
    addItem(cal, QStringLiteral("mnuCalRightWorkingDay"), 908);
    addSeparator(cal, QStringLiteral("mnuCalRightBar4"));
    addItem(cal, QStringLiteral("mnuCalRightCancel"), 1095);

    QMenu* alert = addPopup(QStringLiteral("mnuAlertRight"), QStringLiteral("Alert Right Click"));
    addItem(alert, QStringLiteral("mnuAlertRightDoAction"), 963);
    addSeparator(alert, QStringLiteral("mnuAlertRightBar1"));
    addItem(alert, QStringLiteral("mnuAlertRightCancel"), 964);
    addItem(alert, QStringLiteral("mnuAlertRightComplete"), 965);
    addItem(alert, QStringLiteral("mnuAlertRightAwaiting"), 966);
    addSeparator(alert, QStringLiteral("mnuAlertRightBar2"));
    addItem(alert, QStringLiteral("mnuAlertRightCancelMenu"), 1095);
}

void frmMain::setItemPictures()
{
    const std::pair<const char*, const char*> toolbarPictures[] = {
        {"mnuFileNew", "New"},          {"mnuFileDelete", "Delete"},     {"mnuFileClose", "Close"},
        {"mnuFileSave", "Save"},        {"mnuFileUndo", "Undo"},         {"mnuFilePrint", "Print"},
        {"mnuExportQB", "ExportQB"},    {"mnuEditCut", "Cut"},           {"mnuEditCopy", "Copy"},
        {"mnuEditPaste", "Paste"},      {"mnuViewRefresh", "Refresh"},   {"mnuHelpContents", "Help"},
        {"mnuHelpTutorial", "Acrobat"}, {"mnuHelpQuorvelWeb", "ViewWeb"}, {"mnuHelpWeb", "ViewWeb"},
        {"mnuRightNew", "New"},         {"mnuRightDelete", "Delete"},    {"mnuRightSave", "Save"},
        {"mnuRightUndo", "Undo"},       {"mnuCalRightNew", "New"},       {"mnuCalRightEdit", "View"},
        {"mnuCalRightDelete", "Delete"},
    };
    // The names are matched as text, and one that is not registered is passed over without a word.
    // The second table does the same with the larger family of screen icons.
    for (const auto& [item, key] : toolbarPictures)
        if (QAction* a = MenuItem(QLatin1String(item)))
            a->setIcon(shellicons::ToolbarIcon(QLatin1String(key)));
    const std::pair<const char*, const char*> screenPictures[] = {
        {"mnuFileBackup", "Backup"},       {"mnuViewCustomers", "Customer"}, {"mnuViewCalendar", "Calendar"},
        {"mnuViewServices", "Services"},   {"mnuViewProducts", "Products"},  {"mnuViewContacts", "Contacts"},
        {"mnuViewReports", "Reports"},     {"mnuViewDataLists", "DataLists"}, {"mnuViewEmployees", "Users"},
        {"mnuViewAlerts", "Alerts"},       {"mnuViewLetters", "Letters"},
    };
    for (const auto& [item, key] : screenPictures)
        if (QAction* a = MenuItem(QLatin1String(item)))
            a->setIcon(shellicons::FormIcon(QLatin1String(key)));
}

QAction* frmMain::MenuItem(const QString& name) const
{
    // Null for an unknown name. FormLoad, SetSecurityDisplayOptions and others use the result
    // unchecked, so the names they ask for must stay registered in buildMenus.
    return m_items.value(name, nullptr);
}

QMenu* frmMain::PopupMenu(const QString& name) const
{
    return m_popups.value(name, nullptr);
}

QIcon frmMain::ToolbarIcon(const QString& key) const
{
    return shellicons::ToolbarIcon(key);
}

QIcon frmMain::FormIcon(int index) const
{
    return shellicons::FormIcon(index);
}

QPixmap frmMain::TickPicture() const
{
    return m_tick->pixmap();
}

void frmMain::RunMenuCommand(const QString& name)
{
    // Goes through the action, so the launcher, the start-up options and a click in the menu lead
    // to the same handler.
    if (QAction* a = MenuItem(name))
        a->trigger();
}

void frmMain::addLauncherItem(int formId)
{
    const LauncherEntry* e = launcherEntry(formId);
    if (!e)
        return;
    auto* item = new QListWidgetItem(shellicons::FormIcon(formId), Res(e->textId));
    // The key is a tilde and the form id, "~7" for the calendar. launcherOpen takes the id from
    // it, and SetSecurityDisplayOptions looks for "~3".
    item->setData(Qt::UserRole, QStringLiteral("~%1").arg(formId));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_launcher->addItem(item);
    // The bar is wide enough for the text's longest word, its scroll bar shown:
    // a larger font widens it rather than cutting a word.
    const QStyle* style = m_launcher->style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_launcher) + 1;
    int word = 0;
    for (const QString& w : item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, m_launcher->fontMetrics().horizontalAdvance(w) + 1);
    // Word, margins, spacing, frame and scroll bar added up: a word of 70 with a margin of 3,
    // spacing 2, frame 1 and a scroll bar of 16 needs 70+6+4+2+16 = 98 pixels, more than the 92 at
    // the start.
    const int needed = word + 2 * textMargin + 2 * m_launcher->spacing() + 2 * m_launcher->frameWidth() +
                       style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_launcher);
    // A fixed width is also the minimum width, so this compares with the width last set even
    // before any layout. The panel can grow here but not shrink.
    if (needed > m_launcherPanel->minimumWidth())
        m_launcherPanel->setFixedWidth(needed);
}

void frmMain::updateClockPanels()
{
    const QDateTime now = zx::Clock::Now();
    const QLocale locale;
    m_panels[3]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_panels[4]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

// ---------------------------------------------------------------------------
// Load and unload

void frmMain::FormLoad()
{
    try {
        cmnResource::LoadLocalizedResources(this, Table);
        setItemPictures();

        {
            RegistrySettings reg;
            if (!reg.KeyExists(RegistrySettings::UserRoot, PlacementKey(), true)) {
                // Mostly a settings folder another account (root) made: say
                // whose it must be rather than end without a word.
                const QString file = RegistrySettings::FileForRoot(RegistrySettings::UserRoot);
                // The message names the settings file, the folder to put right and the account
                // that has to own it, since the program ends without its settings key.
                zx::MsgBox(quorvel::Message(5709, QDir::toNativeSeparators(file), SettingsFolderToOwn(file), AccountName()),
                           zx::mb::OKOnly | zx::mb::Critical, quorvel::ProductName);
                zx::EndProgram(1);
            }
        }
        // Also reads whether to start maximised, which ShowPlaced goes by, so FormLoad has to run
        // before it.
        restorePlacement();
        watchScreens();

        setWindowTitle(quorvel::ProductName);
        // The order here is the order on the screen. Employees (3) may follow from
        // SetSecurityDisplayOptions, then Alerts (8) if in use, and Letters (9) at the end.
        for (int id : {1, 7, 10, 5, 6, 4, 2})
            addLauncherItem(id);
        if (!SetSecurityDisplayOptions())
            zx::EndProgram(0);

        const basMain::SessionState& s = basMain::Session();
        if (s.sopUseAlerts) {
            addLauncherItem(8);
            MenuItem(QStringLiteral("mnuViewAlerts"))->setVisible(true);
            MenuItem(QStringLiteral("mnuViewConfigureAlerts"))->setVisible(true);
        }
        addLauncherItem(9);

        // The check runs first and s refers to the live session, so a flag the check may set is
        // already seen here. Either cause leads to the system options, with a message of its own.
        if (!shell::services().CheckSystemOptions() || s.bNewConfigOptions) {
            zx::MsgBox(Res(s.bNewConfigOptions ? 5093 : 5036), zx::mb::Information, quorvel::ProductName);
            RunMenuCommand(QStringLiteral("mnuViewSystemOptions"));
        }

        if (s.sopUseAutoBackup)
            m_autoBackupTimer->start();
        else
            m_autoBackupTimer->stop();
        // Sets the tick without running the item as a command, since setChecked does not emit
        // triggered. It comes before the screens below are opened, so they find it set.
        if (s.optStartupBulkEntry)
            MenuItem(QStringLiteral("mnuFileBulkDataEntry"))->setChecked(true);
        if (s.optStartupLoadCustomer)
            RunMenuCommand(QStringLiteral("mnuViewCustomers"));
        if (s.optStartupLoadCalendar)
            RunMenuCommand(QStringLiteral("mnuViewCalendar"));
    } catch (const zx::ProgramExited&) {
        // Ending the program travels as an exception and is passed on, so that the handlers below
        // do not report it as a load error.
        throw;
    } catch (const zx::ZXError& e) {
        shell::ReportError(e.number(), e.description(), e.source(), Module, QStringLiteral("Form Load"), 0);
    } catch (const std::exception& e) {
        shell::ReportError(440, QString::fromLocal8Bit(e.what()), quorvel::ProductName, Module, QStringLiteral("Form Load"), 0);
    }
}

void frmMain::ShowPlaced()
{
    if (m_startMaximised)
        showMaximized();
    else
        show();
    // The frame's size is known only once the window manager has framed the
    // window: look again then.
    for (int ms : {0, 250, 1000, 3000})
        QTimer::singleShot(ms, this, &frmMain::KeepOnScreen);
}

// The frame an X window manager has put round the window, as it states it
// (_NET_FRAME_EXTENTS: left, right, top, bottom); none before it has framed
// the window, or without a window manager.
static QMargins windowManagersFrame(xcb_connection_t* c, const QWidget* w)
{
    static const char name[] = "_NET_FRAME_EXTENTS";
    // The 1 asks for the atom only if it exists, and the length leaves out the closing zero of the
    // name. An atom that nobody has made means that no window manager states its frames.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t extents = atom ? atom->atom : xcb_atom_t(XCB_NONE);
    std::free(atom);
    if (extents == XCB_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    QMargins frame;
    // Anything but exactly four 32-bit numbers is taken as no frame. The replies were allocated by
    // xcb and are released with free(), which accepts null.
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32
        && xcb_get_property_value_length(reply) == 4 * sizeof(quint32)) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        // The property runs left, right, top, bottom, but QMargins takes left, top, right, bottom,
        // hence the changed order: 1, 1, 30, 1 becomes a left of 1, a top of 30, a right of 1 and
        // a bottom of 1.
        frame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return frame;
}

// The frame around the window's inside: none before the window is framed. On
// X the window manager's own word, since the frame the window system reports
// may stay as it was while the window was being framed (narrower than the
// inside, say).
static QMargins frameOf(const QWidget* w)
{
    // (The offscreen platform may answer as X too, without a connection.)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        return windowManagersFrame(x11->connection(), w);
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    // An outer rectangle that does not hold the inner one is out of date, and margins taken from
    // it could be negative.
    if (!outer.contains(inner))
        return {};
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QRect frmMain::OuterEdges() const
{
    // Built from the inside and frameOf rather than from frameGeometry(), which may lag behind on
    // X.
    return geometry().marginsAdded(frameOf(this));
}

// Fits an outer rectangle into a screen's free area: no larger, wholly inside.
static QRect fitInto(QRect outer, const QRect& avail, const QSize& least)
{
    // The least size is itself capped at the free area, because clamp needs its lower bound not to
    // exceed the upper one. On a small screen the window therefore goes below its minimum hint
    // rather than over the edge.
    outer.setWidth(std::clamp(outer.width(), std::min(least.width(), avail.width()), avail.width()));
    outer.setHeight(std::clamp(outer.height(), std::min(least.height(), avail.height()), avail.height()));
    // Done after the size, on which the furthest position depends: 500 wide on a free area from 0
    // to 1920, a left of 1800 becomes 1420.
    outer.moveLeft(std::clamp(outer.left(), avail.left(), avail.left() + avail.width() - outer.width()));
    outer.moveTop(std::clamp(outer.top(), avail.top(), avail.top() + avail.height() - outer.height()));
    return outer;
}

void frmMain::restorePlacement()
{
    // Left, Top, Width and Height are the window's outer edges, frame included.
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::UserRoot, PlacementKey());
    const double tpp = TwipsPerPixel(this);
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect full = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
    auto number = [&](const char* name, double def) {
        bool ok = false;
        const double v = reg.GetValue(QLatin1String(name), def).toDouble(&ok);
        // A value that is missing, is not a number or is infinite gives way to the default, so a
        // damaged setting cannot spoil the sums below.
        return ok && std::isfinite(v) ? v : def;
    };
    const double left = number("Left", 0);
    const double top = number("Top", 0);
    // With nothing stored the window asks for the whole screen, which fitInto later cuts down to
    // the free area.
    const double width = number("Width", full.width() * tpp);
    const double height = number("Height", full.height() * tpp);
    m_startMaximised = reg.GetValue(QStringLiteral("Maximised"), false).toBool();

    // Twips become pixels, 1500 being 100 at 96 dpi. The limits of a million pixels keep a wild
    // stored value from overflowing the int.
    QRect r(int(std::lround(std::clamp(left / tpp, -1e6, 1e6))), int(std::lround(std::clamp(top / tpp, -1e6, 1e6))),
            int(std::lround(std::clamp(width / tpp, 0.0, 1e6))), int(std::lround(std::clamp(height / tpp, 0.0, 1e6))));

    // A placement kept from another display must not leave the window out of
    // reach: it goes on the screen it overlaps most (else the primary one), no
    // larger than that screen's free area and wholly inside it.
    if (!windowHandle())
        create();
    QScreen* target = primary;
    qint64 best = 0;
    for (QScreen* sc : QGuiApplication::screens()) {
        const QRect common = sc->availableGeometry().intersected(r);
        const qint64 area = qint64(common.width()) * common.height();
        // No overlap gives an area of 0, which does not beat best, so the primary screen stays the
        // target. On a tie the screen found first is kept.
        if (area > best) {
            best = area;
            target = sc;
        }
    }
    const QMargins frame = frameOf(this);
    if (target)
        r = fitInto(r, target->availableGeometry(),
                    minimumSizeHint() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    // move() places the frame's corner, resize() sizes the inside.
    move(r.topLeft());
    resize(r.size().shrunkBy(frame));
    // Before the window is framed its frame counts as none: the inside would
    // take the frame's room too and the window grow by it at every start.
    m_placedOuter = frame.isNull() ? r : QRect();
}

void frmMain::settlePlacement()
{
    // While maximised, minimised or full screen the size is not the placed one, so the correction
    // waits for a later event.
    if (m_placedOuter.isNull() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    // Only while the window is as placed: a size the user or the screen gave
    // it since stands.
    const QMargins frame = frameOf(this);
    // The inside was given the whole outer size, so an equal size means that nothing has changed
    // it since.
    if (frame.isNull() || size() != m_placedOuter.size())
        return;
    // Placed by its inside: the frame's corner as the window system reports it
    // may still be where the frame was while it was being made.
    setGeometry(std::exchange(m_placedOuter, QRect()).marginsRemoved(frame));
}

void frmMain::KeepOnScreen()
{
    settlePlacement();
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    QScreen* sc = screen();
    if (!sc)
        return;
    const QRect avail = sc->availableGeometry();
    const QMargins frame = frameOf(this);
    const QRect outer = geometry().marginsAdded(frame);
    // A window that fits is left where the user put it; one even partly outside is moved, and made
    // smaller if need be.
    if (avail.contains(outer))
        return;
    const QSize framing(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The fitting is done on outer edges, while setGeometry takes the inside; so the framing is
    // added to the least size and taken off the result.
    setGeometry(fitInto(outer, avail, minimumSizeHint() + framing).marginsRemoved(frame));
}

void frmMain::watchScreens()
{
    auto watch = [this](QScreen* sc) {
        connect(sc, &QScreen::availableGeometryChanged, this, [this] { KeepOnScreen(); });
    };
    for (QScreen* sc : QGuiApplication::screens())
        watch(sc);
    connect(qApp, &QGuiApplication::screenAdded, this, watch);
    // Waits until the program is back in its event loop, when Qt has finished taking the screen
    // away and screen() no longer gives the old one.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { QTimer::singleShot(0, this, &frmMain::KeepOnScreen); });
}

void frmMain::savePlacement()
{
    RegistrySettings reg;
    if (!reg.KeyExists(RegistrySettings::UserRoot, PlacementKey(), true))
        return;
    reg.OpenKey(RegistrySettings::UserRoot, PlacementKey());
    // A minimised window has no useful edges, so what was stored before stays as it is.
    if (windowState() & Qt::WindowMinimized)
        return;
    // Only the flag is written: the edges of the maximised window would overwrite the normal ones
    // kept for a later start.
    if (windowState() & Qt::WindowMaximized) {
        reg.SetValue(QStringLiteral("Maximised"), true, RegistrySettings::NumberValue);
        return;
    }
    // The outer edges, as restorePlacement reads them.
    const double tpp = TwipsPerPixel(this);
    // The reverse of restorePlacement: a left edge at 100 pixels is stored as 1500 twips at 96 dpi
    // and comes back as 100.
    const QRect outer = OuterEdges();
    reg.SetValue(QStringLiteral("Left"), qint64(std::lround(outer.x() * tpp)), RegistrySettings::NumberValue);
    reg.SetValue(QStringLiteral("Top"), qint64(std::lround(outer.y() * tpp)), RegistrySettings::NumberValue);
    reg.SetValue(QStringLiteral("Width"), qint64(std::lround(outer.width() * tpp)), RegistrySettings::NumberValue);
    reg.SetValue(QStringLiteral("Height"), qint64(std::lround(outer.height() * tpp)), RegistrySettings::NumberValue);
    reg.SetValue(QStringLiteral("Maximised"), false, RegistrySettings::NumberValue);
}

bool frmMain::unloadScreens()
{
    // Last opened first; each screen runs its own closing (its save prompt). A
    // screen that stays open (the user chose to go back to it) stops the shut-down.
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        // Closing one screen can destroy another that is still in the list; the guarded pointer is
        // then null and is passed over.
        QPointer<QMdiSubWindow> sub = *it;
        if (sub && !sub->close())
            return false;
    }
    // Then the windows outside the screen area. Hidden ones, tool tips and pop-ups have nothing to
    // ask the user. What was closed before a refusal stays closed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || !w->isWindow() || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Popup)
            continue;
        if (!w->close())
            return false;
    }
    return true;
}

// The window manager's framing moves the window, however late it comes; a
// window that started maximised is resized and changes state (in either
// order) when first restored.
void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        settlePlacement();
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    settlePlacement();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    settlePlacement();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A further close after the work below has begun is let through, so that the work is not done
    // twice.
    if (m_unloading) {
        event->accept();
        return;
    }
    bool closed = true;
    try {
        // closed keeps its value of true if this throws, so an error in a screen's closing does
        // not make the program impossible to end.
        closed = unloadScreens();
    } catch (...) {
    }
    if (!closed) {
        // Nothing below has run yet: the backup timer still ticks and the services are still held,
        // so work goes on as before.
        event->ignore();
        return;
    }
    // From here the window does close. Each step has its own try, so a failure in one does not
    // skip the rest, and the shared objects go last because the steps before may still need them.
    m_unloading = true;
    m_autoBackupTimer->stop();
    try {
        shell::services().CommitTransOnRequest();
    } catch (...) {
    }
    // A backup written, or still being written, is recorded while the database is open.
    try {
        m_autoBackup->Finish();
    } catch (...) {
    }
    try {
        savePlacement();
    } catch (...) {
    }
    try {
        shell::services().ReleaseSharedObjects();
    } catch (...) {
    }
    event->accept();
}

// ---------------------------------------------------------------------------
// Rights, counts and panels

bool frmMain::SetSecurityDisplayOptions()
{
    try {
        const basMain::SessionState& s = basMain::Session();
        // Only a multi-user session restricts anyone, and there level 1 alone has full rights; a
        // single user has them whatever the level.
        const bool restricted = s.bMultiUser && s.iSecurityLevel != 1;
        QAction* employees = MenuItem(QStringLiteral("mnuViewEmployees"));
        QAction* config = MenuItem(QStringLiteral("mnuViewSystemOptions"));
        if (restricted) {
            // The menu item's visibility also tells whether the launcher holds the entry. Both
            // branches test it before changing it, so repeated calls, as after a log off, neither
            // add the entry twice nor search for it in vain.
            if (employees->isVisible()) {
                // Runs backwards because taking an entry out moves the later ones up. takeItem
                // hands the entry over to the caller, who has to delete it.
                for (int i = m_launcher->count() - 1; i >= 0; --i)
                    if (m_launcher->item(i)->data(Qt::UserRole).toString() == QLatin1String("~3"))
                        delete m_launcher->takeItem(i);
            }
            employees->setVisible(false);
            config->setVisible(false);
        } else {
            if (!employees->isVisible())
                addLauncherItem(3);
            employees->setVisible(true);
            config->setVisible(true);
        }
        QAction* logOff = MenuItem(QStringLiteral("mnuFileLogOff"));
        if (s.bMultiUser) {
            // An ampersand in the name is shown, not taken as the item's access key.
            logOff->setText(Res(1011) + QLatin1Char(' ') + QString(s.sLoginName).replace(QLatin1Char('&'), QStringLiteral("&&")));
            logOff->setVisible(true);
        } else {
            logOff->setVisible(false);
        }
        SetPanelText(3, s.sSecurityName);
        SetPanelText(2, s.sLoginName);
        return true;
    } catch (const zx::ZXError& e) {
        shell::ReportError(e.number(), e.description(), e.source(), Module, QStringLiteral("SetSecurityDisplayOptions"),
                           1);
        // FormLoad ends the program on this, rather than go on with rights that were not fully
        // applied.
        return false;
    }
}

void frmMain::SetPanelText(int iPanel, const QString& sText)
{
    // Panels count from 1: status text, login name, security level, date and time. A number
    // outside the range raises an error instead of being ignored.
    if (iPanel < 1 || iPanel > m_panels.size())
        zx::Raise(35600, QStringLiteral("Index out of bounds"), QStringLiteral("frmMain - SetPanelText"));
    QLabel* panel = m_panels[iPanel - 1];
    // The text shown already is not painted again: painting at once paints
    // all of the window that is due, a screen being opened included.
    if (panel->text() == sText)
        return;
    panel->setText(sText);
    // Painted at once: a status text mostly announces work that holds the
    // window up before the program is back in its event loop to paint it.
    if (panel->isVisible())
        panel->repaint();
}

QString frmMain::PanelText(int iPanel) const
{
    if (iPanel < 1 || iPanel > m_panels.size())
        zx::Raise(35600, QStringLiteral("Index out of bounds"), QStringLiteral("frmMain - PanelText"));
    return m_panels[iPanel - 1]->text();
}

// Counts the open screens together with DecrementFormCount; a call without its counterpart would
// leave the print screen item shown, or hide it too soon.
void frmMain::IncrementFormCount()
{
    ++m_formCount;
    QAction* printScreen = MenuItem(QStringLiteral("mnuFilePrintScreen"));
    if (!printScreen->isVisible()) {
        printScreen->setVisible(true);
        MenuItem(QStringLiteral("mnuFileBar3"))->setVisible(true);
    }
}

void frmMain::DecrementFormCount()
{
    // The count stops at 0, so one call too many does not spoil the next increment.
    if (m_formCount > 0)
        --m_formCount;
    if (m_formCount < 1) {
        DisableActionMenus();
        MenuItem(QStringLiteral("mnuFilePrintScreen"))->setVisible(false);
        MenuItem(QStringLiteral("mnuFileBar3"))->setVisible(false);
    }
}

void frmMain::DisableActionMenus()
{
    for (const char* name : {"mnuFileNew", "mnuFileDelete", "mnuFileClose", "mnuFileBar0", "mnuFileFilter",
                             "mnuFileBar1", "mnuFileSave", "mnuFileUndo", "mnuFileBar2", "mnuFilePrintPreview",
                             "mnuFilePrint"})
        MenuItem(QLatin1String(name))->setVisible(false);
    // Puts back the standard caption in case it was changed while a screen was open.
    MenuItem(QStringLiteral("mnuFileFilter"))->setText(Res(1002));
}

// ---------------------------------------------------------------------------
// Screens

QMdiSubWindow* frmMain::AddScreen(ScreenForm* screen)
{
    QMdiSubWindow* sub = m_mdi->addSubWindow(screen->Widget());
    // Set before show(), which may make the sub-window active, so that ActiveScreen finds the
    // screen at once. The pointer goes in as a ScreenForm* and must be read back as exactly that,
    // since void* keeps no type.
    sub->setProperty(ScreenProperty, QVariant::fromValue(static_cast<void*>(screen)));
    sub->show();
    return sub;
}

ScreenForm* frmMain::ActiveScreen() const
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    // Null when no sub-window is active, and also when the active one was not added through
    // AddScreen, as a missing property yields a null pointer.
    return sub ? static_cast<ScreenForm*>(sub->property(ScreenProperty).value<void*>()) : nullptr;
}

QList<ScreenForm*> frmMain::Screens() const
{
    QList<ScreenForm*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* s = static_cast<ScreenForm*>(sub->property(ScreenProperty).value<void*>()))
            out.append(s);
    return out;
}

// ---------------------------------------------------------------------------
// Launcher and mouse

void frmMain::launcherOpen(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString key = item->data(Qt::UserRole).toString();
    bool ok = false;
    // For "~7" this gives 7, whose table entry names mnuViewCalendar. A key without the tilde or
    // without a number opens nothing.
    const int formId = key.mid(1).toInt(&ok);
    if (!key.startsWith(QLatin1Char('~')) || !ok)
        return;
    if (const LauncherEntry* e = launcherEntry(formId))
        RunMenuCommand(QLatin1String(e->command));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::MouseMove) {
        try {
            // Moving over the empty area brings back the ready text in place of a hint such as the
            // one a click in the launcher leaves.
            SetPanelText(1, basMain::Session().sReadyText);
        } catch (...) {
        }
    } else if (watched == m_launcher && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QListWidgetItem* item = m_launcher->currentItem();
            // An entry can be current without being selected; Enter then opens nothing, since
            // launcherOpen returns on null. The key counts as used either way and does not reach
            // the list.
            launcherOpen(item && item->isSelected() ? item : nullptr);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
