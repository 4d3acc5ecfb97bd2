#pragma once
// The main window: a multiple-document frame that the screens open in, with the
// menus, the launcher bar, the status bar whose panels the whole program writes
// (1 status and progress, 2 login name, 3 security level, 4 date, 5 time), and the
// controls the screens borrow: the template toolbar, the pictures, the pop-up
// menus. DoFormAction drives the active screen with an action key.
//
// Menu items are QActions named as the items ("mnuFileNew"); the screens switch
// them through MenuItem(). The session, the screen opener, the dialogs and the
// data layer are reached through shell::services().
//
// The calendar's and the alerts screen's pop-up items call members of the active
// screen by name (NewAppointment, EditAppointment(bool), DoAction, ...): those
// screens declare them Q_INVOKABLE. A screen without the member gets error 438.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class AutoBackup;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class ScreenForm;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window of the program, or nullptr before it exists.
    static frmMain* instance();

    QMdiArea* mdiArea() const { return m_mdi; }

    // The window's load: captions, pictures, placement, launcher, rights, the
    // first-run configuration, the backup timer and the start-up screens. Ends the
    // program when the placement key cannot be used or the rights cannot be set.
    void FormLoad();
    // Shows the window in the state its placement left it (maximised or normal).
    void ShowPlaced();

    // Status bar panels, 1-based; a panel that does not exist raises an error.
    static constexpr int PanelCount = 5;
    void SetPanelText(int iPanel, const QString& sText);
    QString PanelText(int iPanel) const;

    // Screens count themselves in when they load and out when they unload.
    void IncrementFormCount();
    void DecrementFormCount();
    int FormCount() const { return m_formCount; }
    // Hides the record-action items of the File menu.
    void DisableActionMenus();

    // The record-kind name of the active screen.
    QString pCurrentObjectName() const { return m_currentObjectName; }
    void setPCurrentObjectName(const QString& name) { m_currentObjectName = name; }

    // Shows or hides what is reserved to security level 1, and puts the user on
    // the status bar. True when done.
    bool SetSecurityDisplayOptions();

    // Drives the active screen with an action key: "New", "Delete", "DefineFilter",
    // "ApplyFilter", "Save", "Undo", "Preview", "Print" (sParams: show the print
    // dialog, as a Boolean text), "Cut", "Copy", "Paste"; any other key does nothing.
    void DoFormAction(const QString& sOption, const QString& sParams = QString());

    // Shows a screen as a child window of the document area, which from then on
    // owns the screen's window (screens are their own window).
    QMdiSubWindow* AddScreen(ScreenForm* screen);
    // The screen of the active child window, or nullptr.
    ScreenForm* ActiveScreen() const;
    // Every open screen, in the order they were opened.
    QList<ScreenForm*> Screens() const;

    // Controls the screens borrow.
    QAction* MenuItem(const QString& name) const;      // nullptr for an unknown name
    QMenu* PopupMenu(const QString& name) const;       // "mnuRight", "mnuCalRight", "mnuAlertRight"
    QToolBar* TemplateToolBar() const { return m_templateToolBar; }
    QIcon ToolbarIcon(const QString& key) const;       // imlToolbarIcons
    QIcon FormIcon(int index) const;                   // imlFormIcons, entry 1 to 11
    QPixmap TickPicture() const;                       // picTick
    QListWidget* Launcher() const { return m_launcher; }
    QWidget* LauncherPanel() const { return m_launcherPanel; }
    QTimer* AutoBackupTimer() const { return m_autoBackupTimer; }
    AutoBackup& autoBackup() const { return *m_autoBackup; }

    // Runs a menu item's command, as choosing it does (also while it is hidden).
    void RunMenuCommand(const QString& name);

    // The placement key of the window.
    static QString PlacementKey();
    // The name of the account the program runs as.
    static QString AccountName();
    // The folder an account that cannot write settingsFile must own: its folder,
    // or the nearest one above it that is there.
    static QString SettingsFolderToOwn(const QString& settingsFile);
    // Brings the whole window, frame and title bar included, onto the screen it
    // is on (no larger than that screen's free area). Runs after the window shows
    // (once the window manager has framed it) and when a screen changes size.
    void KeepOnScreen();
    // The window's outer edges, frame and title bar included (the inside alone
    // until the window manager has framed it).
    QRect OuterEdges() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window make-up.
    void buildMenus();
    void buildLauncher();
    void buildTemplateToolBar();
    QAction* addItem(QMenu* menu, const QString& name, qint32 captionId, const QKeySequence& shortcut = {},
                     bool visible = true);
    QAction* addSeparator(QMenu* menu, const QString& name, bool visible = true);
    QMenu* addPopup(const QString& name, const QString& title);
    void connectCommands();
    void onCommand(const QString& name, const std::function<void()>& command);
    void setItemPictures();
    void addLauncherItem(int formId);
    void updateClockPanels();

    // Placement.
    void restorePlacement();
    void settlePlacement();
    void savePlacement();
    void watchScreens();

    // Unload steps.
    bool unloadScreens();

    // Commands.
    void viewScreen(int formId, int editMode);
    void showOptions(int formId);
    void refreshDataLists();
    void logOff();
    void backupAndRestore();
    void printCurrentForm();
    void openHelp();
    void openTutorial();
    void openWebSite(bool maker);
    void launcherOpen(QListWidgetItem* item);
    void arrangeIcons();
    void fillWindowMenu();

    // Edit menu on the active control.
    void editCopy();
    void editCut();
    void editPaste();
    QWidget* activeControl() const;

    QMdiArea* m_mdi = nullptr;
    QWidget* m_launcherPanel = nullptr;
    QListWidget* m_launcher = nullptr;
    QLabel* m_tick = nullptr;
    QToolBar* m_templateToolBar = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_popups;
    QMenu* m_windowMenu = nullptr;
    QTimer* m_autoBackupTimer = nullptr;
    QTimer* m_clockTimer = nullptr;
    std::unique_ptr<AutoBackup> m_autoBackup;
    bool m_startMaximised = false;
    // The outer edges the kept placement asked for while the window manager's
    // frame was not known yet (null once settled).
    QRect m_placedOuter;
    bool m_unloading = false;
    int m_formCount = 0;
    QString m_currentObjectName;
};
