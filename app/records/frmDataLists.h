#pragma once
// The typed-list screen: the list-and-detail screen for a table whose records
// fall into types, one type shown at a time. Serves the data lists (2) and the
// business contacts (6). The list-type combo (field 20) above the fields picks
// the type; picking one lists its records at once. Everything not said here
// works as on frmBasic; the rules of the two form ids are in DataListsFormRules.h.
#include "frmBasic.h"

#include <QCheckBox>
#include <QPointer>

class frmDataLists : public frmBasic {
    Q_OBJECT
public:
    explicit frmDataLists(QWidget* parent = nullptr);

    // The type to show when the screen opens (0: the screen rule chooses).
    int pListType() const { return m_listType; }
    void setPListType(int listType) override;

    void setPEditMode(int mode) override;
    bool Search(bool bViewChildRecordsOnly) override;
    bool PrepareForSearch() override;
    bool NewRecord() override;

    // The control index of the list-type combo; -1 when the form has none.
    int ListTypeIndex() const;

protected:
    bool RememberWindowSize() const override { return false; }
    bool FinishLoad() override;
    bool ViewRule(const QString& sKeyValue) override;
    bool DeleteRule(const QString& sKeyValue) override;
    bool ListEmptiedByDelete() override;
    bool ChkClickRule(int) override { return true; }
    void TxtChangeRule(int i) override;
    bool TxtKeyPressRule(int, int&, bool&) override { return true; }
    void GotFocusRule(int) override {}
    bool CboLostFocusRule(int i, bool bAdded) override;
    void cboDataClick(int i) override;
    void cboDataLostFocus(int i) override;
    // The title: the chosen type's name and the number of lines, " Cities - 12".
    void showListCount() override;

private:
    // Nothing found, or the last line deleted: only the type stays to choose.
    void showNoRecords();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A check box has no read-only state of its own: a locked one ignores the user.
    void lockSystemFlag(bool locked);
    void chooseStartingType();

    int m_listType = 0;
    // True while the user's (or the load's) choice of a type is handled.
    bool m_typeChosen = false;
    QPointer<QCheckBox> m_systemFlag;
    bool m_systemFlagLocked = false;
};
