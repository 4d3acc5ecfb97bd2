#pragma once
// The backup program's window.
#include <QWidget>

class frmBackup : public QWidget {
    Q_OBJECT
public:
    explicit frmBackup(QWidget* parent = nullptr);
};
