#pragma once
// The main window: a multiple-document frame that the screens open in.
#include <QMainWindow>

class QMdiArea;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return m_mdi; }

private:
    QMdiArea* m_mdi = nullptr;
};
