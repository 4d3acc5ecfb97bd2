#pragma once
// The roles a screen can take on beside ScreenForm, for the main window's pop-up
// menus that act on the active screen. A screen implements the role it serves;
// the main window finds it with dynamic_cast on the active screen, and a screen
// without the role is told apart at compile time, never by a member name looked
// up while the program runs.

#include <QtGlobal>

// The calendar's actions (the calendar screen's pop-up menu mnuCalRight). Each
// answers whether it ran to the end; the menu ignores the answer.
class CalendarActions {
public:
    virtual ~CalendarActions() = default;
    virtual bool NewAppointment() = 0;
    // bViewEdit true: the appointment dialog; false: the customer and pet behind it.
    virtual bool EditAppointment(bool bViewEdit) = 0;
    virtual bool DeleteAppointment() = 0;
    virtual bool CompleteAppointment() = 0;
    virtual bool CancelAppointment() = 0;
    virtual bool DidntShowAppointment() = 0;
    virtual bool ViewPetDetails() = 0;
    virtual bool SetTimeUnavailable(bool bUnavailable) = 0;
    // Toggles the selected day between holiday and working day.
    virtual bool MarkDayAsHoliday() = 0;
};

// The alerts screen's actions (its pop-up menu mnuAlertRight).
class AlertActions {
public:
    virtual ~AlertActions() = default;
    virtual void DoAction() = 0;
    virtual void CancelAlert() = 0;
    virtual void CompleteAlert() = 0;
    virtual void AwaitingActionAlert() = 0;
};

// The customer screen's ways in for other screens (the calendar's edit and
// view-pet actions open form 1 and call these on it).
class CustomerRecordActions {
public:
    virtual ~CustomerRecordActions() = default;
    // True when the pet and appointment were found and shown.
    virtual bool ApptIdSearch(qint64 lPetId, qint64 lApptId) = 0;
    virtual bool PetIdSearch(qint64 lPetId) = 0;
};
