#pragma once
// The dialog of the upgrade of a database older than 2.00: the contact method
// to give every existing customer, and the country of the business. Its OK
// button stores both in the conversion module's state and closes it; closed any
// other way (its title-bar button, Escape) it is Cancel and the upgrade stops.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmUpgradeContactMeth : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: texts from the string table, "Phone" selected.
    explicit frmUpgradeContactMeth(QWidget* parent = nullptr);

    QLabel* lblRemind = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboType = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboCountry = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    void cmdOK_Click();
};
