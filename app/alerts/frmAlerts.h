#pragma once
// The alerts screen (form 8): the alerts the data layer raises, narrowed by
// type, status and contact method, each status coloured and each awaiting
// alert's contact method shown as a picture; the items behind the selected
// alert; and what can be done with it: e-mail or print a letter to every
// recipient, print a list of them, hand a backup reminder to the backup
// program, or set its status. The main window's alerts pop-up menu acts on it
// through AlertActions.
#include "DefinitionScreen.h"
#include "ScreenRoles.h"

#include <QDateTime>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class frmAlerts : public DefinitionScreen, public AlertActions {
    Q_OBJECT
public:
    static constexpr int FormId = 8;

    // Alert codes: statuses, contact methods, and the alert type of the backup reminder.
    enum Status { AwaitingAction = 1, Completed = 2, Cancelled = 3 };
    enum Method { Email = 1, Phone = 2, Post = 3, Backup = 4 };
    static constexpr int BackupAlert = 4;
    // The list's columns, as SelectAlerts returns them.
    enum Column {
        ColId = 0, ColDateRaised, ColType, ColMethod, ColDescr, ColContactPic, ColNbrItems, ColStartDate, ColEndDate,
        ColDateRange, ColStatus, ColStatusName, ColDefaultAction
    };

    explicit frmAlerts(QWidget* parent = nullptr);
    ~frmAlerts() override;

    // Reloads the list with the three view filters, colours it and selects row
    // 1; false after a reported error (the list keeps what it had).
    bool GetAlerts();
    // Stores a new status for the alert of the current row and reloads the list.
    bool UpdateAlertStatus(int iNewStatus);

    // --- AlertActions ----------------------------------------------------------
    void DoAction() override;
    void CancelAlert() override;
    void CompleteAlert() override;
    void AwaitingActionAlert() override;

    // The colour of a status's cell (invalid for an unknown status).
    static QColor StatusColour(int status);
    // The key of a contact method's picture ("" for an unknown method).
    static QString ContactPictureKey(int method);

    // The selected alert, as the row change took it from the list.
    int mAlertType = 0;
    int mAlertMethod = 0;
    QDateTime mAlertStartDate;
    QDateTime mAlertEndDate;
    int mStartDateIndex = -1;
    int mEndDateIndex = -1;

    QComboBox* cboViewType = nullptr;
    QComboBox* cboViewStatus = nullptr;
    QComboBox* cboViewMethod = nullptr;
    QWidget* picActions = nullptr;
    QComboBox* cboAction = nullptr;
    QPushButton* cmdDoAction = nullptr;
    QComboBox* cboLetter = nullptr;
    QPushButton* cmdEditLetter = nullptr;
    QCheckBox* chkPreview = nullptr;
    QComboBox* cboAddress = nullptr;
    QPushButton* cmdCustomAction = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdComplete = nullptr;
    QPushButton* cmdAwaiting = nullptr;
    FlexGrid* grdAlert = nullptr;
    QLabel* lblAlertDetails = nullptr;
    FlexGrid* grdDetails = nullptr;
    QWidget* picButtons = nullptr;
    QPushButton* cmdConfigure = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;

    // The row change of the list (a click, a key, a new current cell).
    void RowChange();
    // The action choice: which action controls the chosen action needs.
    void ActionChoice();
    // Re-evaluates the alert types and reloads the list when any awaits action.
    void Refresh();
    // The backup reminder's button: the main window's backup hand-off.
    void CustomAction();
    // Opens the letters screen on the chosen letter.
    void EditLetter();
    // Makes the list row under a point of the grid current and shows the pop-up there.
    void ShowPopupAt(const QPoint& gridPos);

protected:
    bool BuildScreen() override;
    void Activated() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutGrids();
    // The enabled state and colours of the action controls.
    void EnableActionControls(bool bAction, bool bLetter, bool bPreview, bool bAddress);
    void SyncPopupMenu();
    int CurrentStatus() const;
    void ShowAlertAsStored(qint64 alertId);
    static void ShowDatesAsDates(FlexGrid* grid);

    QList<QLabel*> headings;
    QList<QWidget*> rules;
    bool m_loading = false;
    bool m_inRowChange = false;
    bool m_rowChangedSincePress = false;
    int m_minWidth = 0;
    int m_minHeight = 0;
};
