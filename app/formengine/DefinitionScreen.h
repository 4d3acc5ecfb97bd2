#pragma once
// The base of every screen built from the definitions. One object per open
// screen: it owns the screen's definition tables and its field-control families,
// indexed by control index, which the widget factory creates. A new screen
// derives from it, sets its form id and calls the builders from BuildScreen (or
// lets BuildRecordScreen run the usual order):
//
//     class frmProducts : public DefinitionScreen {
//         bool BuildScreen() override { return BuildRecordScreen({.grids = {{grid, 0, 0}}}); }
//     };
#include "FormDefs.h"
#include "ScreenForm.h"

#include <QMap>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <functional>

class FlexGrid;
class NullableDateTimeEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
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

// The control of a family at control index i; raises 340 when there is none.
template <class W>
W* ControlAt(const QMap<int, W*>& family, int i)
{
    W* w = family.value(i);
    if (!w)
        RaiseNoControl(i);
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
    int pEditMode() const override { return m_editMode; }
    // Stores the mode; once the screen has its toolbar, its caption, buttons
    // and the shared menus follow the mode.
    void setPEditMode(int mode) override;
    void SetDataChangedFlag(int iControlIndex, bool bUpdateMode) override;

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
        // A list screen's list (list id 1 on object 0's select clause), or grids.
        QListWidget* list = nullptr;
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
    QMap<int, QLineEdit*> txtData;
    QMap<int, QComboBox*> cboData;
    QMap<int, QCheckBox*> chkData;
    QMap<int, NullableDateTimeEdit*> dteData;
    QMap<int, QPlainTextEdit*> memData;
    QMap<int, QGroupBox*> ogpData;
    QMap<int, QButtonGroup*> ogpButtons;  // the option buttons of ogpData i, by obtIndex
    QMap<int, QRadioButton*> optData;     // by i * 10 + obtIndex
    QMap<int, QLabel*> lblData;
    QMap<int, QPushButton*> btnData;

    // The field control of control index i, whatever its family; nullptr when none.
    QWidget* FieldControl(int i) const;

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

signals:
    // The user changed field i (not the program).
    void FieldEdited(int controlIndex);

protected:
    // The screen's own build steps after its captions; false stops the load.
    virtual bool BuildScreen() { return true; }
    // Whether the screen remembers its size per form id.
    virtual bool RememberWindowSize() const { return true; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    // A child window at the end of its load: the size it has now is the smallest
    // it takes; each screen open before it puts it 150 twips lower and further
    // right; its saved size comes back when it remembers one; the main window
    // counts it. Returns the smallest size.
    QSize PlaceChildWindow();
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

private:
    void placeToolbar();

    struct ExtraFamily {
        QMap<int, QPointer<QWidget>> elements;
        std::function<QWidget*(QWidget*)> maker;
    };

    int m_formId = 0;
    int m_editMode = EditNone;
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
