#pragma once
// The member set every screen of the program offers to the main window, LoadForm,
// the form engine and the screen rules. A screen implements what it supports; the
// defaults do nothing and answer False, so a caller that works through every
// screen (Refresh Data Lists, say) simply skips those without the member.
#include <QString>

class QWidget;

// Edit modes of a screen.
enum EditMode { EditNone = 0, EditView = 1, EditNew = 2, EditEdit = 3, EditSearch = 4 };

class ScreenForm {
public:
    virtual ~ScreenForm() = default;

    // The window of the screen (a child of the main window's document area, or a dialog).
    virtual QWidget* Widget() = 0;

    virtual int pFormId() const = 0;
    virtual void setPFormId(int formId) = 0;
    virtual int pInstance() const { return m_instance; }
    virtual void setPInstance(int instance) { m_instance = instance; }
    // The record kind's display name; setting it also tells the main window.
    virtual QString pObjectName() const { return QString(); }
    virtual void setPObjectName(const QString&) {}
    // Letters of the record actions offered: N new, S search, D delete.
    virtual QString pAllowedActions() const { return QString(); }
    // Setting the mode performs the switch (2 prepares an empty new record, 1 shows
    // the record in view mode).
    virtual int pEditMode() const { return EditNone; }
    virtual void setPEditMode(int) {}
    // Whether unsaved input is present.
    virtual bool pDataEntered() const { return false; }
    virtual void setPDataEntered(bool) {}
    // Presets given by LoadForm.
    virtual void setPListType(int) {}
    virtual void setPInitialValue(const QString&) {}

    // Record actions: True when done; a screen shows its own message when it refuses.
    virtual bool Search(bool /*bFromGrid*/) { return false; }
    virtual bool PrepareForSearch() { return false; }
    virtual bool Save() { return false; }
    virtual bool View() { return false; }
    virtual bool Undo() { return false; }
    virtual bool Delete() { return false; }
    virtual bool NewRecord() { return false; }
    // Print type 1 previews, 2 prints the report chosen in the screen's report list.
    virtual bool PrintReport(int /*iPrintType*/, bool /*bShowPrintDialog*/ = false) { return false; }
    // Reloads the screen's combo lists.
    virtual void RefreshDataLists() {}
    // The system configuration was saved and read again: what the screen shows
    // of it (the taxes in use and their names) follows.
    virtual void SystemConfigChanged() {}
    // Marks a field changed; with bUpdateMode a screen in VIEW goes to EDIT.
    virtual void SetDataChangedFlag(int /*iControlIndex*/, bool /*bUpdateMode*/) {}

private:
    int m_instance = 0;
};
