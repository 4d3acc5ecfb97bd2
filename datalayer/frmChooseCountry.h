#pragma once
// The dialog through which a database without a country gets one: a list of
// the countries and OK. It has no close box and no other way out, so a country
// is always chosen; OK stores the chosen entry's id as the library's chosen
// country (see GenericDbSql::GetDatabaseVersion).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmChooseCountry : public QDialog {
    Q_OBJECT
public:
    explicit frmChooseCountry(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;        // heading
    QLabel* Label1 = nullptr;        // what the choice decides
    QComboBox* cboCountry = nullptr; // text: the country's name; data: its id
    QPushButton* cmdOK = nullptr;

public slots:
    // Escape (and any other close request) does not leave without a choice.
    void reject() override;

private slots:
    void cmdOK_Click();
};
