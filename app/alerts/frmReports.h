#pragma once
// The reports and mail-outs screen (form 4): the user picks a category, then a
// report of it or, in the mail-out category (code 1), a mail-out kind, fills in
// the criteria it needs and runs it. Categories are system values of type 15,
// mail-out kinds those of type 14. A report's criteria are the fields of its
// report row's object; mail-out kind k uses object k + 9. An object's fields are
// built the first time it is needed and then kept, so values typed for one
// report are still there after visiting another. Nothing typed is stored.
//
// It lives with the alerts because a mail-out ends where the alerts' letters
// do: the bulk e-mail sender, or the merged letters printed by a letter report.
#include "DefinitionScreen.h"
#include "SharedRules.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zx {
class Recordset;
}

class frmReports : public DefinitionScreen {
    Q_OBJECT
public:
    static constexpr int FormId = 4;
    // The category of the mail-outs.
    static constexpr int MailoutCategory = 1;
    // The action code that sends the letter by e-mail; 17 prints address labels,
    // merged without the letter text.
    static constexpr int ActionEmail = 1;
    static constexpr int ActionLabels = 17;

    explicit frmReports(QWidget* parent = nullptr);

    // Checks the chosen entry's required criteria and runs it: 1 preview, 2 print,
    // -1 the e-mail mail-out. True when something was shown, printed or sent off.
    bool PrintReport(int iPrintType, bool bShowPrintDialog = false) override;
    // Reloads every criteria combo of every built object, keeping selections.
    void RefreshDataLists() override;

    // The field id of a mail-out kind's criterion: 100k + 1900 + offset.
    static int MailoutFieldId(int iKind, int iOffset) { return 100 * iKind + 1900 + iOffset; }

    // The object whose criteria the selected entry needs (0 when none).
    int ChosenObject() const;
    bool ObjectFieldsBuilt(int iObjectIndex) const { return m_objectFieldsBuilt.value(iObjectIndex, false); }
    int CategoryCode() const;
    int MinWidth() const { return m_minWidth; }
    int MinHeight() const { return m_minHeight; }

    QComboBox* cboType = nullptr;
    QListWidget* lstData = nullptr;
    QGroupBox* fraData = nullptr;
    QWidget* picButtons = nullptr;
    QPushButton* cmdPrint[3] = {nullptr, nullptr, nullptr};  // 1 preview, 2 print
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdClose = nullptr;

    // The handlers of the category and list choices (the user's clicks call them).
    void cboType_Click();
    void lstData_Click();

protected:
    bool BuildScreen() override;
    bool RememberWindowSize() const override { return true; }
    void Activated() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void wireFields(int iFirst);
    // The action-combo rule: the e-mail action shows Send Emails in place of
    // Preview and Print.
    void cboData_Click(int i);
    void comboLostFocus(int i);
    void focusColour(int i, bool bHasFocus);
    // The chosen entry's item data (report id or kind); 0 when none.
    qint64 ChosenEntry() const;
    bool CheckRequiredCriteria(int iObject);
    bool RunMailout(int iKind, int iPrintType);
    void ShowEmailButton(bool bEmail);
    // A mail-out offers the e-mail action and the letter reports of the screen's
    // report table; the alerts' lists print one alert's rows and are left out.
    void KeepRunnableActions();

    QLabel* lblRpt = nullptr;
    QList<basMain::ValueRow> m_mailoutKinds;
    QList<bool> m_objectFieldsBuilt;
    int m_minWidth = 0;
    int m_minHeight = 0;
};
