#pragma once
// The options dialog: the system configuration (form 11, the one SystemOptions
// row) or the logged-in user's personal options (form 12), on the tabs the
// definitions give. A tab's fields are built the first time it shows and then
// only hidden and shown; Ctrl+Tab and Ctrl+Shift+Tab move between the tabs.
// OK saves and closes, Apply saves and stays, Cancel (Esc, the close box)
// closes without a question; what Apply saved stays saved. The dialog stays in
// edit mode NONE for its whole life.
#include "DefinitionScreen.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTabBar;

class frmOptions : public DefinitionScreen {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* owner = nullptr);
    ~frmOptions() override;

    // The opener the main window calls for forms 11 and 12: refuses the system
    // configuration to a user without the administrator's rights, then shows
    // a new dialog modally and returns when it has closed.
    static void ShowOptionsDialog(int iFormId, QWidget* owner);

    bool pDataEntered() const override { return m_dataEntered; }
    // True also enables Apply; False leaves it as it is.
    void setPDataEntered(bool entered) override;

    // Shows the record of sKeyValue ("1", or the user's id).
    bool View(const QString& sKeyValue);
    bool View() override;
    // Checks and saves the record; false leaves the dialog as the user left it.
    bool Save() override;
    void RefreshDataLists() override;

    // Shows the loaded dialog modally; returns when it has closed.
    void Exec();

    // The 1-based index of the tab shown.
    int SelectedTab() const;

    QTabBar* tabOptions = nullptr;
    QFrame* fraOptions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

protected:
    bool BuildScreen() override;
    bool RememberWindowSize() const override { return false; }
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString key() const;
    void layOut();
    void tabChanged(int index);
    void fieldEdited(int i);
    void watchFields(int from);
    void fillStartModes();
    void applySwitches();
    void keepSwitchedOffValues();
    void viewStoredKeepingChanges();
    void okClicked();
    void applyClicked();

    bool m_dataEntered = false;
    int m_shownTab = 0;  // 1-based; 0 before the first tab shows
    QFrame* m_page = nullptr;
};
