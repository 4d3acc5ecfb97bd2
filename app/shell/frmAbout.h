#pragma once
// The about window: version, edition, where the database is, the maker's and the
// product's web sites, and the desktop's system information program.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the window modally over owner.
    static void ShowAbout(QWidget* owner);
    // The desktop's system information program found on the PATH, or "".
    static QString SystemInfoProgram();

    // Opens the address of link iIndex (0 the maker's, 1 the product's).
    void lblWebLink_Click(int iIndex);
    // Starts the system information program.
    void StartSysInfo();

    QLabel* lblVersion = nullptr;
    QLabel* lblEdition = nullptr;
    QLabel* lblDbLocationCaption = nullptr;
    QLabel* lblDbLocation = nullptr;
    QLabel* lblWebLink[2] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

private:
    bool Form_Load();
    void DisplayProductDetails();

    QString m_webAddress[2];
    bool m_loaded = false;
};
