#pragma once
// The window shown while the program starts: the product, its edition and version.
#include <QDialog>

class QLabel;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblEdition = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblNotice[2] = {};
    // What the start is waiting for, when it waits before the splash's usual time.
    QLabel* lblStatus = nullptr;

    void ShowStatus(const QString& text);

private:
    void Form_Load();
};
