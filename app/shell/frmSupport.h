#pragma once
// How to ask for technical support: the error log is written to a file and a
// support e-mail is prepared in the user's mail program.
#include <QDialog>

class QLabel;
class QPushButton;

class frmSupport : public QDialog {
    Q_OBJECT
public:
    explicit frmSupport(QWidget* parent = nullptr);

    static void ShowSupport(QWidget* owner);
    // The user's data folder that the error log is written to, and the file.
    static QString ErrorLogFolder();
    static QString ErrorLogPath();

    void cmdCreateRequest_Click();

    QLabel* lblSupportBlurb = nullptr;
    QPushButton* cmdCreateRequest = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    bool Form_Load();
    bool m_loaded = false;
};
