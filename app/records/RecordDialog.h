#pragma once
// What the record screens' small modal dialogs share: shown modally over their
// owner until hidden, Esc runs their Cancel, and a mouse move over them puts
// "Ready." back in the status bar.
#include "DefinitionScreen.h"

class QEventLoop;

class RecordDialog : public DefinitionScreen {
    Q_OBJECT
public:
    explicit RecordDialog(QWidget* owner = nullptr);
    ~RecordDialog() override;

    // Shows the loaded dialog modally, centred on its owner; returns when it is
    // hidden or closed.
    void Exec();

    // Cancel, as its button runs it.
    virtual void cmdCancel_Click() = 0;

protected:
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Panel 1 of the status bar back to "Ready.".
    void ShowReady();

private:
    QEventLoop* m_loop = nullptr;
};
