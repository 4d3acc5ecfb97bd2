#pragma once
// The list-and-detail screen: the records of one table found by the last search
// in a sorted list on the left, the fields of the record picked on the right,
// built from the definitions of its form id. One class for the employees (3),
// products (5), letters (9), services (10) and alert types (16); what differs
// between them lives in the definitions and in the rules of BasicFormRules.h.
#include "DbField.h"
#include "DefinitionScreen.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class RecordList;
class QWidget;

class frmBasic : public DefinitionScreen {
    Q_OBJECT
public:
    explicit frmBasic(QWidget* parent = nullptr);
    ~frmBasic() override;

    // --- ScreenForm -------------------------------------------------------------
    // Switches the screen: caption, toolbar and menus, the list's state; VIEW from
    // NONE lists every record, NEW starts a new record.
    void setPEditMode(int mode) override;
    bool pDataEntered() const override { return m_dataEntered; }
    void setPDataEntered(bool entered) override { m_dataEntered = entered; }
    void setPInitialValue(const QString& value) override { m_initialValue = value; }
    QString pInitialValue() const { return m_initialValue; }

    bool Search(bool bViewChildRecordsOnly) override;
    bool PrepareForSearch() override;
    using ScreenForm::View;
    // Shows the record of the key; the mode becomes VIEW when it could be shown.
    void View(const QString& sKeyValue);
    bool Save() override;
    bool Undo() override;
    bool Delete() override;
    bool NewRecord() override;
    bool PrintReport(int iPrintType, bool bShowPrintDialog = false) override;
    void RefreshDataLists() override;
    void SystemConfigChanged() override;
    void SetDataChangedFlag(int iIndex, bool bUpdateMode) override;

    // The rule run before one of the screen's reports is previewed or printed
    // (the sample letter prepares its text); false stops the report. Until the
    // reports set theirs, every report runs.
    using PrintReportRule = std::function<bool(DefinitionScreen& screen, qint64 iReportId)>;
    static void SetPrintReportRule(PrintReportRule rule);

    // --- The window's controls ---------------------------------------------------
    QLabel* lblGridTitle = nullptr;
    QCheckBox* chkListFilter = nullptr;
    RecordList* lstData = nullptr;
    QGroupBox* fraData = nullptr;
    QWidget* picReports = nullptr;
    QLabel* lblReports = nullptr;
    QComboBox* cboReports = nullptr;

    // The window size the definitions gave, in pixels: the smallest it may take.
    int MinFormWidth = 0;
    int MinFormHeight = 0;
    // True while Save selects the line it added (the list's click ignores it).
    bool SelectingListRow = false;

    // The form's ids and the record kind: " Services", then "s - 3" after a search.
    QString ListTitle() const;

protected:
    bool BuildScreen() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Activated() override;

    // --- Where a screen built on this one differs --------------------------------
    // The last step of the load, once the screen is built and counted: the
    // rules of the form id; false unloads the screen.
    virtual bool FinishLoad();
    // After a record was read into the fields; false keeps the mode.
    virtual bool ViewRule(const QString& sKeyValue);
    // Before a record is deleted; false keeps it.
    virtual bool DeleteRule(const QString& sKeyValue);
    // The delete took the list's last line.
    virtual bool ListEmptiedByDelete() { return PrepareForSearch(); }
    // The rules a field event runs, by control index.
    virtual bool ChkClickRule(int i);
    virtual void TxtChangeRule(int i);
    bool TxtKeyPressRule(int iFieldId, int& keyAscii, bool& handled) override;
    void GotFocusRule(int i) override;
    bool CboLostFocusRule(int i, bool bAdded) override;
    bool FieldEventsLive() const override { return m_built && !m_closing; }
    // Field events a screen built on this one replaces.
    virtual void cboDataClick(int i);
    virtual void layoutControls();
    // The title after the list gained or lost a line: the count follows it.
    virtual void showListCount();

    // True from the end of the build on: the screen's own events run.
    bool Built() const { return m_built; }
    // Panel 1 of the status bar: a resource text; a missing status bar never stops an action.
    static void showStatus(qint32 id);
    // The search's criteria: the fields changed since the search was prepared,
    // with what they hold. searchTable becomes the view table of the last one.
    DbFields searchCriteria(QString* searchTable = nullptr);
    // Clears the fields (all but keptFieldId) and empties the list for a search.
    bool prepareForSearch(const QString& keptFieldId);
    // The list's heading: the screen's name and, with withCount, the count.
    QString listTitle(qint64 count, bool withCount) const;
    void setListTitle(qint64 count, bool withCount);
    void setListTitleText(const QString& title);
    // The list's least width: its heading `title` whole beside the filter box
    // (when the screen shows one), never less than the filter box's place.
    int listWidthFor(const QString& title) const;
    void enableList(bool enable);
    void selectListRow(int row);
    // Sorts the list by its text.
    void sortList();
    // The default field of a new record gets the focus and the initial value.
    void FocusDefaultField();

private:
    void showStored();
    void wireFields();
    // Whether the record of the key is still in the database (another desk may
    // have deleted it).
    // The list's click: views the line picked.
    void lstDataClick();
    // Puts line row at its sorted place and returns it.
    int moveToSortedPlace(int row);

    // Field events, by control index.
    void txtDataChange(int i);
    void memDataChange(int i);
    void dteDataChange(int i);
    void chkDataClick(int i);
    // The screen sees every key before its control: true when the key is eaten.
    bool formKeyPress(QObject* watched, QKeyEvent* key);

    bool m_dataEntered = false;
    QString m_initialValue;
    bool m_closing = false;
    bool m_built = false;
};
