#pragma once
// The main window: a multiple-document frame that the screens open in, with the
// status bar whose panels the whole program writes (1 status and progress, 2 login
// name, 3 security level, 4 date, 5 time).
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class ScreenForm;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window of the program, or nullptr before it exists.
    static frmMain* instance();

    QMdiArea* mdiArea() const { return m_mdi; }

    // Status bar panels, 1-based; a panel that does not exist raises an error.
    static constexpr int PanelCount = 5;
    void SetPanelText(int iPanel, const QString& sText);
    QString PanelText(int iPanel) const;

    // Screens count themselves in when they load and out when they unload.
    void IncrementFormCount();
    void DecrementFormCount();
    int FormCount() const { return m_formCount; }

    // The record-kind name of the active screen.
    QString pCurrentObjectName() const { return m_currentObjectName; }
    void setPCurrentObjectName(const QString& name) { m_currentObjectName = name; }

    // Shows a screen as a child window of the document area, which from then on
    // owns the screen's window (screens are their own window).
    QMdiSubWindow* AddScreen(ScreenForm* screen);
    // The screen of the active child window, or nullptr.
    ScreenForm* ActiveScreen() const;
    // Every open screen, in the order they were opened.
    QList<ScreenForm*> Screens() const;

private:
    QMdiArea* m_mdi = nullptr;
    QList<QLabel*> m_panels;
    int m_formCount = 0;
    QString m_currentObjectName;
};
