#pragma once
// What the shell tests share: a session they set field by field, the calls the
// main window makes to the rest of the program written down, a screen that
// records what is done to it, and scripted message boxes.
#include "Prompter.h"
#include "ScreenForm.h"
#include "ScreenRoles.h"
#include "ShellServices.h"
#include "TestSession.h"

#include <QStringList>
#include <QWidget>
#include "QtPrinters.h"

#include <memory>

namespace shelltest {

// One ReportError call as the service received it. The fields stand in the order of the callback's
// arguments, because the Harness fills them by position.
struct Reported {
    qint32 number = 0;
    QString description;
    QString source;
    QString module;
    QString procedure;
    // Kept as the full int that was passed, so a test sees the caller's value before any
    // narrowing.
    int byContinue = 1;
};

// Installs the services and the prompter for one test and puts the defaults back after.
class Harness {
public:
    // The members are initialised before this body runs, so the session is already fresh when the
    // services are reset. The reset comes before the assignments below, which it would otherwise
    // wipe out. A service not assigned here keeps its default.
    Harness()
    {
        shell::ResetServices();
        prompter = std::make_shared<zx::ScriptedPrompter>();
        previous = zx::SetPrompter(prompter);
        auto& s = shell::services();
        s.LoadForm = [this](int formId, int mode, const QString& listType, const QString& initial) {
            // Only the form and the mode are written down: form 3 in mode 1 gives "LoadForm 3 1".
            // The list type and initial value are dropped.
            calls << QStringLiteral("LoadForm %1 %2").arg(formId).arg(mode);
            Q_UNUSED(listType);
            Q_UNUSED(initial);
            return true;
        };
        s.ReportError = [this](qint32 n, const QString& d, const QString& src, const QString& m, const QString& p,
                               int c) { reports.append({n, d, src, m, p, c}); };
        s.GetSystemConfig = [this] {
            calls << QStringLiteral("GetSystemConfig");
            return true;
        };
        s.GetUserOptions = [this] {
            calls << QStringLiteral("GetUserOptions");
            return true;
        };
        s.ShowOptions = [this](int formId, QWidget*) { calls << QStringLiteral("ShowOptions %1").arg(formId); };
        // A null screen is written as 0, so "SetCurrentForm 0" means that no screen is current.
        s.SetCurrentForm = [this](ScreenForm* f) { calls << QStringLiteral("SetCurrentForm %1").arg(f ? f->pFormId() : 0); };
        // Read at the time of the call, so a test can change the answer after the Harness is
        // built. The call itself leaves no entry in calls.
        s.CheckSystemOptions = [this] { return systemOptionsShown; };
        s.CommitTransOnRequest = [this] { calls << QStringLiteral("CommitTransOnRequest"); };
        s.OpenDocument = [this](const QString& path) {
            calls << QStringLiteral("Open ") + path;
            return true;
        };
    }
    // Runs while calls and reports still exist, so the callbacks pointing at them are dropped
    // before the lists are destroyed.
    ~Harness()
    {
        zx::SetPrompter(previous);
        shell::ResetServices();
        basMain::ResetSession();
    }

    // The program's one session, fresh for each test.
    basMain::SessionState& session = FreshSession();
    bool systemOptionsShown = true;
    QStringList calls;
    QList<Reported> reports;
    // Shared with the program: a test sets the answers here and reads back what was asked.
    std::shared_ptr<zx::ScriptedPrompter> prompter;

private:
    std::shared_ptr<zx::Prompter> previous;
};

// A screen that writes down every member called on it.
class RecordingScreen : public QWidget, public ScreenForm {
    Q_OBJECT
public:
    explicit RecordingScreen(int formId = 1) : m_formId(formId) {}

    // Hands out the widget side of the same object, so holders of a ScreenForm need no cast.
    QWidget* Widget() override { return this; }
    int pFormId() const override { return m_formId; }
    void setPFormId(int formId) override { m_formId = formId; }
    int pEditMode() const override { return mode; }
    void setPEditMode(int m) override
    {
        // Logged even when the value stays the same. A test that sets mode or dataEntered directly
        // prepares a state without adding to the log.
        log << QStringLiteral("pEditMode=%1").arg(m);
        mode = m;
    }
    bool pDataEntered() const override { return dataEntered; }
    void setPDataEntered(bool b) override
    {
        log << QStringLiteral("pDataEntered=%1").arg(b ? 1 : 0);
        dataEntered = b;
    }
    bool Search(bool children) override { return record(QStringLiteral("Search(%1)").arg(children ? 1 : 0)); }
    bool PrepareForSearch() override { return record(QStringLiteral("PrepareForSearch")); }
    bool Save() override { return record(QStringLiteral("Save")); }
    bool Undo() override { return record(QStringLiteral("Undo")); }
    bool Delete() override { return record(QStringLiteral("Delete")); }
    bool PrintReport(int type, bool dialog) override
    {
        return record(QStringLiteral("PrintReport(%1,%2)").arg(type).arg(dialog ? 1 : 0));
    }
    void RefreshDataLists() override { log << QStringLiteral("RefreshDataLists"); }
    void SystemConfigChanged() override { log << QStringLiteral("SystemConfigChanged"); }

    int mode = EditNone;
    bool dataEntered = false;
    // With false the call is still logged, so a test can tell a refused action from one that was
    // never tried.
    bool result = true;  // what the record actions answer
    QStringList log;

private:
    // Backs the actions that return a bool; the arguments are already part of the text, as in
    // "PrintReport(2,1)" for type 2 with the dialog.
    bool record(const QString& call)
    {
        log << call;
        return result;
    }
    int m_formId;
};

// A screen with the calendar's actions, as the calendar screen has them.
class RecordingCalendar : public RecordingScreen, public CalendarActions {
    Q_OBJECT
public:
    RecordingCalendar() : RecordingScreen(7) {}
    // The calendar's own actions answer true whatever result holds; result governs only the
    // actions inherited from RecordingScreen.
    bool NewAppointment() override { log << QStringLiteral("NewAppointment"); return true; }
    bool EditAppointment(bool b) override { log << QStringLiteral("EditAppointment(%1)").arg(b ? 1 : 0); return true; }
    bool DeleteAppointment() override { log << QStringLiteral("DeleteAppointment"); return true; }
    bool CompleteAppointment() override { log << QStringLiteral("CompleteAppointment"); return true; }
    bool CancelAppointment() override { log << QStringLiteral("CancelAppointment"); return true; }
    bool DidntShowAppointment() override { log << QStringLiteral("DidntShowAppointment"); return true; }
    bool ViewPetDetails() override { log << QStringLiteral("ViewPetDetails"); return true; }
    bool SetTimeUnavailable(bool b) override { log << QStringLiteral("SetTimeUnavailable(%1)").arg(b ? 1 : 0); return true; }
    bool MarkDayAsHoliday() override { log << QStringLiteral("MarkDayAsHoliday"); return true; }
};

// A screen with the alerts screen's actions.
class RecordingAlerts : public RecordingScreen, public AlertActions {
    Q_OBJECT
public:
    RecordingAlerts() : RecordingScreen(8) {}
    void DoAction() override { log << QStringLiteral("DoAction"); }
    void CancelAlert() override { log << QStringLiteral("CancelAlert"); }
    void CompleteAlert() override { log << QStringLiteral("CompleteAlert"); }
    void AwaitingActionAlert() override { log << QStringLiteral("AwaitingActionAlert"); }
};

}  // namespace shelltest
