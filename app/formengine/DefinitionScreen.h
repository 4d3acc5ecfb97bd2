#pragma once
// The base of every screen built from the definitions. One object per open
// screen: it owns the screen's definition tables and its field-control families,
// indexed by control index, which the widget factory creates. A new screen
// derives from it, sets its form id and calls the builders from BuildScreen (or
// lets BuildRecordScreen run the usual order):
//
//     class frmProducts : public DefinitionScreen {
//         bool BuildScreen() override
//         {
//             if (!BuildRecordScreen({.grids = {{grid, 0, 0}}}))
//                 return false;
//             WireFieldEvents();  // key filters, 5081, focus colours, lost focus
//             return true;
//         }
//         // The screen's own rules at the fixed points of the field events:
//         bool CboLostFocusRule(int i, bool bAdded) override;
//     };
#include "FormDefs.h"
#include "ScreenForm.h"
#include "StoredRefusal.h"

#include <QClipboard>
#include <QMap>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <functional>

class FlexGrid;
class NullableDateTimeEdit;
class QButtonGroup;
class QKeyEvent;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolBar;

// The highest control index a field can have: the definitions' templates held
// index 999, so a screen holds at most 999 fields.
inline constexpr int MaxControlIndex = 998;

// Raises the runtime's error 340 for a control index that has no control.
[[noreturn]] void RaiseNoControl(int i);
// The same, or an error the reporter passes over in silence when the control
// is one the screen could not make yet and has said why.
[[noreturn]] void RaiseMissingControl(bool bStillToMake, int i);

class DefinitionScreen;

// A family of field controls by control index. A screen may make some of its
// field controls later than the rest: looking one up makes those first, so no
// code reaches a control that is still to be made.
template <class W>
class FieldFamily : public QMap<int, W*> {
public:
    explicit FieldFamily(DefinitionScreen* owner) : m_owner(owner) {}
    W* value(int i) const;
    W* value(int i, W* fallback) const;
    W* operator[](int i) const { return value(i); }
    W*& operator[](int i);
    // The control when it has been made; never makes it.
    W* made(int i) const { return QMap<int, W*>::value(i); }
    // The lookup failed: 340, or nothing more to say when the control is one
    // that could not be made yet (the screen has said why).
    [[noreturn]] void RaiseMissing(int i) const;

private:
    DefinitionScreen* m_owner;
};

// The control of a family at control index i; raises 340 when there is none.
template <class W>
W* ControlAt(const QMap<int, W*>& family, int i)
{
    W* w = family.value(i);
    if (!w)
        RaiseNoControl(i);
    return w;
}
template <class W>
W* ControlAt(const FieldFamily<W>& family, int i)
{
    W* w = family.value(i);
    if (!w)
        family.RaiseMissing(i);
    return w;
}

class DefinitionScreen : public QWidget, public ScreenForm {
    Q_OBJECT
public:
    explicit DefinitionScreen(QWidget* parent = nullptr);
    ~DefinitionScreen() override;

    // --- ScreenForm ----------------------------------------------------------
    QWidget* Widget() override { return this; }
    int pFormId() const override { return m_formId; }
    void setPFormId(int formId) override { m_formId = formId; }
    QString pObjectName() const override { return m_objectName; }
    void setPObjectName(const QString& name) override;
    QString pAllowedActions() const override { return m_allowedActions; }
    void setPAllowedActions(const QString& actions) { m_allowedActions = actions; }
    // The questions a stored-state refusal of this screen's writes armed for
    // its next try (formengine::ShowStoredRefusal).
    formengine::StoredQuestions& StoredAsked() { return m_storedAsked; }
    int pEditMode() const override { return m_editMode; }
    // Stores the mode; once the screen has its toolbar, its caption, buttons
    // and the shared menus follow the mode.
    void setPEditMode(int mode) override;
    void SetDataChangedFlag(int iControlIndex, bool bUpdateMode) override;
    // The captions holding the tax and run names show the names saved now.
    void SystemConfigChanged() override;

    // The screen's name, as messages name it (its object name, else its class).
    QString Name() const;
    // The window that holds the screen: its document-area frame when it has one.
    QWidget* ScreenWindow();
    // Caption of the window.
    void SetCaption(const QString& caption);
    QString Caption();

    // --- Building --------------------------------------------------------------
    // Makes the screen current, loads its captions, then runs BuildScreen. On a
    // failure (already reported) the screen closes. Runs once; a later call
    // answers as the first did.
    bool Load();
    bool IsLoaded() const { return m_loaded; }

    // The usual load order of a record screen after the captions. Steps the
    // screen does not have are left out with their flags.
    struct GridPlan {
        FlexGrid* grid = nullptr;
        int gridId = 0;
        int objectIndex = 0;  // whose select and order clauses the grid extends
    };
    struct RecordScreenPlan {
        bool reports = true;
        // The toolbar copied from the main window's template, across the top.
        bool toolbar = true;
        bool objects = true;
        bool formRow = true;
        bool miscControls = false;
        bool tabs = false;
        // Fields: none, object 0 only, or every object in turn.
        enum class Fields { None, FirstObject, EveryObject } fields = Fields::FirstObject;
        // With every object: the field table of them all, the controls of
        // object 0 only; the others' when one of them is first looked up.
        bool laterObjectsControlsLater = false;
        // A list screen's list (list id 1 on object 0's select clause), or grids.
        QWidget* list = nullptr;
        QList<GridPlan> grids;
    };
    bool BuildRecordScreen(const RecordScreenPlan& plan);

    // --- Tables ----------------------------------------------------------------
    FormDef Form;
    QList<ObjectDef> Objects;
    QList<FieldDef> Fields;
    QList<TabDef> Tabs;
    QList<MiscControlDef> MiscControls;
    bool MiscControlsBuilt = false;
    // The screen's toolbar, copied from the main window's template on load.
    QToolBar* tbToolBar = nullptr;
    QList<ReportDef> Reports;
    bool HasReports = false;
    GridColumnMap GridMap;
    int NextControlIndex = 0;
    int DefaultFieldId = -1;
    int ListDescrFieldId = -1;

    // --- Field-control families, by control index --------------------------------
    FieldFamily<QLineEdit> txtData{this};
    FieldFamily<QComboBox> cboData{this};
    FieldFamily<QCheckBox> chkData{this};
    FieldFamily<NullableDateTimeEdit> dteData{this};
    FieldFamily<QPlainTextEdit> memData{this};
    FieldFamily<QGroupBox> ogpData{this};
    QMap<int, QButtonGroup*> ogpButtons;  // the option buttons of ogpData i, by obtIndex
    QMap<int, QRadioButton*> optData;     // by i * 10 + obtIndex
    FieldFamily<QLabel> lblData{this};
    FieldFamily<QPushButton> btnData{this};

    // The field control of control index i, whatever its family; nullptr when none.
    QWidget* FieldControl(int i) const;
    // The same when it has been made, never making it (for what looks only at
    // the controls there are).
    QWidget* MadeFieldControl(int i) const;

    // Where field controls go (the screen itself unless the screen says otherwise).
    QWidget* FieldContainer() const { return m_fieldContainer ? m_fieldContainer.data() : const_cast<DefinitionScreen*>(this); }
    void SetFieldContainer(QWidget* container) { m_fieldContainer = container; }

    // The tab strip of a tabbed screen (nullptr on the others).
    QTabBar* TabStrip() const { return m_tabStrip; }
    void SetTabStrip(QTabBar* strip) { m_tabStrip = strip; }

    // Extra controls the definitions place, by name: single controls and
    // families whose element 0 the screen made; further elements are copies of
    // element 0 made by the family's maker.
    void AddExtraControl(const QString& name, QWidget* control);
    void AddExtraFamily(const QString& name, QWidget* element0, std::function<QWidget*(QWidget* parent)> maker);
    QWidget* ExtraControl(const QString& name) const;
    QWidget* ExtraElement(const QString& family, int index) const;
    bool HasExtraFamily(const QString& family) const;
    // Creates element index of the family, hidden, in element 0's container.
    // Raises when the family is unknown or the element exists.
    QWidget* CreateExtraElement(const QString& family, int index);

    // --- Field events ------------------------------------------------------------
    // One call after the screen has built its fields (and again, with the first
    // new control index, for fields built later, such as a tab's). Every field
    // control from control index `from` on gets the events all screens share:
    //   text box  the length limit (5081), then TxtKeyPressRule, then the key
    //             filter of its data type; a pasted text passes the same rule
    //             character by character; a key that gets through is KeyTyped;
    //             on entry its display format and the whole text selected; on
    //             leaving, ValidateEnteredText;
    //   memo      the length limit (5081); Ctrl+Enter breaks the line;
    //   combo     type-ahead matching (a match is a choice, as a click on it);
    //             on entry a list another screen added to is reloaded; on
    //             leaving, a text that names an entry selects it, one that names
    //             none goes to PromptAddDataList, then CboLostFocusRule;
    //   all       the focus colour (optCurrentColour) while it has the focus,
    //             except locked controls and colour fields; GotFocusRule.
    // The focus passing to a combo's own drop-down or to another window (a
    // message box) is no leaving: nothing runs then. Changes stay the screen's
    // (FieldEdited, or its own connections to the controls).
    void WireFieldEvents(int from = 0);
    // The character a key press types, as a key code: 8 Backspace, 9 Tab, 13
    // Enter (10 with Ctrl), 27 Esc, else the text's first character; 0 for
    // keys that type nothing (arrows, Ctrl shortcuts).
    static int KeyAscii(const QKeyEvent* key);
    // The text of a typed character as KeyAscii gives it.
    static QString KeyText(int keyAscii);
    // The combo to reload and focus when the screen is next activated, which
    // PromptAddDataList sets when another screen takes the new value; -1 none.
    // The one such row of every screen.
    int PendingComboRow = -1;
    // Each field button runs its code (its Tag) on its field.
    void WireFieldButtons(int from = 0);
    // The field controls a build left for later, made now in object order;
    // false when one could not be made: a busy database is said once (8073),
    // any other fault by its own report. What could not be made is dropped
    // whole and stays pending, tried again at the next need once the current
    // event is over. FieldControlsMade follows what was made, for the screen
    // to wire them as it wired the others. Every lookup of a field control
    // calls it when the control is one still to be made.
    bool MakePendingFieldControls();
    bool FieldControlsPending() const { return !m_pendingFieldControls.isEmpty(); }
    // Whether control index i is one still to be made, after trying to make it.
    bool NeedFieldControl(int i)
    {
        if (m_pendingFieldControls.isEmpty() || i < m_pendingFieldControls.first().first)
            return false;
        MakePendingFieldControls();
        return !m_pendingFieldControls.isEmpty() && i >= m_pendingFieldControls.first().first;
    }
    // The screen's look at every key before the control gets it: Enter saves in
    // NEW and EDIT, once the field that has the focus passed the checks of its
    // leaving, and applies the filter in SEARCH, and never reaches a control
    // (Ctrl+Enter is another key: a memo's line break); any other typed key
    // marks unsaved input, in every mode. True when the key was eaten.
    bool ScreenKeyPress(const QKeyEvent* key);
    // The leaving checks of the field that has the focus, run as Tab would run
    // them while the focus stays: false when it still holds what cannot be
    // stored (a refused text, a combo text that names no entry).
    bool CheckFocusedField();
    // What every save runs before it writes: the leaving checks of the list
    // fields of one view table that have the focus or were changed and do not
    // hold what they show: a text that names no entry of their list (refused,
    // asked about, added), or nothing shown over an entry still chosen (the
    // user emptied it: it holds nothing). False when one still names no entry:
    // nothing may be written, and that field has the focus.
    bool CheckListFields(const QString& sViewTable);
    // A paste into text or memo field i from the clipboard's mode: refused
    // with 5081 when the text would not fit, with the unstorable-text message
    // when it holds a character that cannot be stored, with 5273 when an
    // amount field's text is no amount; otherwise pasted. True when pasted. A
    // text box's pastes reach it through WidgetFactory::Paste.
    bool PasteIntoField(int i, QClipboard::Mode mode = QClipboard::Clipboard);

signals:
    // The user changed field i (not the program).
    void FieldEdited(int controlIndex);

protected:
    // The screen's own build steps after its captions; false stops the load.
    virtual bool BuildScreen() { return true; }
    // Whether the screen remembers its size per form id.
    virtual bool RememberWindowSize() const { return true; }
    // The field controls from control index from on were made later than the
    // rest (MakePendingFieldControls).
    virtual void FieldControlsMade(int from) { Q_UNUSED(from); }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    // A child window at the end of its load: the size it has now is the smallest
    // it takes; each screen open before it puts it 150 twips lower and further
    // right; its saved size comes back when it remembers one; the main window
    // counts it. Returns the smallest size.
    QSize PlaceChildWindow();
public:
    // The area a child window lives in: the document area's viewport, or the
    // screen's available area for a window of its own.
    QRect WorkArea();
    // Moves and, when it is larger, shrinks the window so it lies wholly inside
    // the work area; maximised (or bMaximise) it ends maximised over the whole area.
    void KeepInsideWorkArea(bool bMaximise = false);
protected:
    // The main window counts the screen out, once, when it closes.
    void ReleaseFormCount();

    // The window became active: the screen becomes current when it is not,
    // and the shared menus follow its toolbar.
    virtual void Activated();
    // The caption template of the screen's current object (object 0's).
    virtual QString CaptionTemplate() const;
    // Reloads the lists of the field combos (another screen changed a data
    // list) without the reload counting as the user's change.
    void RefreshFieldCombos();
    // The closing rule of every record screen: with unsaved input it asks
    // whether to save (Yes, No, Cancel) and answers whether the window may
    // close: after No, or after a save that succeeded. Cancel and a failed save
    // keep it open, so unsaved input is never lost on the way out.
    bool MayCloseWithUnsavedInput();
    // A record screen's close event under that rule: ignored while unsaved
    // input stays; otherwise closed once (closing marks it) and counted out.
    void CloseRecordScreen(QCloseEvent* event, bool built, bool& closing);

    // --- Hooks of the field events (WireFieldEvents) -------------------------------
    // A character typed or pasted into text box iFieldId's control, before the
    // data-type filter: false lets the key through unfiltered, as the hook
    // left it; handled set skips the filter; keyAscii 0 refuses the key.
    virtual bool TxtKeyPressRule(int iFieldId, int& keyAscii, bool& handled);
    // Field i got the focus (after its colour and text selection).
    virtual void GotFocusRule(int i);
    // Combo i was left: bAdded is PromptAddDataList's answer for a text that
    // named no entry (the colour then stays), else false, and true from the
    // rule gives the combo its plain colour back.
    virtual bool CboLostFocusRule(int i, bool bAdded);
    // A key got through to text or memo field i (or Delete was pressed there):
    // VIEW becomes EDIT unless the field is read-only; the field is marked
    // changed (a read-only one too). False drops the typed key (Delete too).
    virtual bool KeyTyped(int i);
    // Leaving combo i, as described at WireFieldEvents; a screen with a rule
    // of its own for one combo runs it and then this.
    virtual void cboDataLostFocus(int i);
    // Field i's focus colour on (or its plain colour back).
    void SetFocusColour(int i, bool focused);
    // Gives the focused field its focus colour again after EnableFields has
    // given every field its plain one.
    void KeepFocusColour();
    // Takes the focus colour from a field the focus has left unseen.
    void dropStaleFocusColour();
    // A box the user types into that is no field (a list's quick find, the
    // day's notes) shows the focus in the fields' colour as well.
    void paintEntryFocus(QWidget* now);
    // The toolbar's buttons run the main window's action of their key; a
    // pointer over one shows its tool tip in the status bar.
    void WireToolbar();
    // The control index of a widget that is (or sits inside) a field control; -1 none.
    int FieldIndexOf(const QObject* watched) const;
    // Runs the key rule on one character: TxtKeyPressRule, then the data-type
    // filter against the text before it. False: refused.
    bool FilterFieldKey(int i, int& keyAscii, const QString& sCurrentText);
    // False while the screen is not ready for its field events (building, closing).
    virtual bool FieldEventsLive() const { return true; }

private:
    void placeToolbar();
    void fieldGotFocus(int i, bool bReturning);
    void fieldLostFocus(int i);
    // True when the key was eaten.
    bool fieldKeyPress(int i, QKeyEvent* key);
    // The field controls' focus and key events, from their own event filter
    // (m_fieldFilter), apart from any filter a screen installs.
    bool fieldEvent(QObject* watched, QEvent* event);
    QObject* m_fieldFilter = nullptr;
    // The objects whose field controls are still to be made: object, the
    // control index of its first field, the tab the build showed.
    struct PendingFieldControls {
        int object;
        int first;
        int tab;
    };
    QList<PendingFieldControls> m_pendingFieldControls;
    // Set when making them failed, until the event that tried is over: its
    // later lookups do not wait on the lock again.
    bool m_pendingRefused = false;
    // Drops what was made of object o's controls from control index first on.
    void dropFieldControls(int o, int first);
    // The last widget in the focus order when the fields were built: what the
    // screen made after it keeps coming after the controls made later.
    QPointer<QWidget> m_focusMark;
    // The screen's last widget in the focus order that takes the focus.
    QWidget* lastInFocusOrder() const;
    // True while a typed key that the key rule passed is inserted.
    bool m_keyRuled = false;
    // The field the focus went out of without leaving it (a drop-down, a
    // message box): its return is no new entry.
    int m_focusStayedIn = -1;
    // The field that shows the focus colour; -1 none.
    int m_focusColoured = -1;
    // The box other than a field that shows it.
    QPointer<QWidget> m_focusColouredEntry;

    struct ExtraFamily {
        QMap<int, QPointer<QWidget>> elements;
        std::function<QWidget*(QWidget*)> maker;
    };

    int m_formId = 0;
    int m_editMode = EditNone;
    formengine::StoredQuestions m_storedAsked;
    QString m_objectName;
    QString m_allowedActions;
    bool m_loaded = false;
    bool m_loadTried = false;
    bool m_loadResult = false;
    bool m_watchingFrame = false;
    bool m_counted = false;
    QPointer<QWidget> m_fieldContainer;
    QPointer<QTabBar> m_tabStrip;
    QMap<QString, QPointer<QWidget>> m_extraControls;
    QMap<QString, ExtraFamily> m_extraFamilies;
};

template <class W>
W* FieldFamily<W>::value(int i) const
{
    if (m_owner)
        m_owner->NeedFieldControl(i);
    return QMap<int, W*>::value(i);
}

template <class W>
W* FieldFamily<W>::value(int i, W* fallback) const
{
    if (m_owner)
        m_owner->NeedFieldControl(i);
    return QMap<int, W*>::value(i, fallback);
}

template <class W>
W*& FieldFamily<W>::operator[](int i)
{
    if (m_owner)
        m_owner->NeedFieldControl(i);
    return QMap<int, W*>::operator[](i);
}

template <class W>
void FieldFamily<W>::RaiseMissing(int i) const
{
    RaiseMissingControl(m_owner && m_owner->NeedFieldControl(i), i);
}
