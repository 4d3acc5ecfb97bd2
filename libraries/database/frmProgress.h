#pragma once
// The progress window of the compaction and the upgrade: a message, a bar of
// four steps and an OK button that the upgrade waits for at its end. It has no
// close button and cannot be closed by the user; its owner closes it.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmProgress : public QDialog {
    Q_OBJECT
public:
    // Loads the window with its design-time texts (caption 1, message 2, button 4).
    explicit frmProgress(QWidget* parent = nullptr);

    // True once OK has been pressed.
    bool pOKPushed() const { return m_okPushed; }

    QLabel* lblMsg = nullptr;
    QProgressBar* pbrProgress = nullptr;
    QPushButton* cmdOK = nullptr;

    // Moves the bar and lets the window paint.
    void SetStep(int value);
    // Shows the window without making it modal and lets it paint.
    void ShowProgress();
    // Waits, letting the window system run, until OK is pressed.
    void WaitForOK();
    // Closes the window for good (the user cannot).
    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool m_okPushed = false;
    bool m_unloading = false;
};
