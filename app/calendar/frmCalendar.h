#pragma once
// The calendar screen (form 7): a month view to pick the date, the grid of the
// day, week, working-day week or month, the day's notes, the outside-hours list
// and the buttons that hand over to the calendar actions. The content of the
// grid comes from the calendar's drawing (CalendarDrawing); this screen only
// paints it and answers the user's pointer and keys on it.
#include "CalendarDrawing.h"
#include "DefinitionScreen.h"
#include "ScreenRoles.h"

#include <QDate>
#include <QList>
#include <QPoint>

class FlexGrid;
class QCalendarWidget;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QAction;

class frmCalendar : public DefinitionScreen, public CalendarActions {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);
    ~frmCalendar() override;

    // --- Calendar actions ---------------------------------------------------------
    // Each answers whether it ran to the end (the menu ignores the answer).
    bool NewAppointment() override;
    bool EditAppointment(bool bViewEdit) override;
    bool DeleteAppointment() override;
    bool CompleteAppointment() override;
    bool CancelAppointment() override;
    bool DidntShowAppointment() override;
    bool ViewPetDetails() override;
    bool SetTimeUnavailable(bool bUnavailable) override;
    bool MarkDayAsHoliday() override;
    bool EditTimeUnavailable();
    // The index into ApptEntries of the appointment picked among those of the
    // selected cell (of the given statuses; empty: of any); -1 when the user
    // cancelled or nothing matched.
    int ChooseApptFromList(const QString& sCaption, const QList<int>& statuses = {});
    // Stores the notes on the day the box shows.
    void txtDayNotes_LostFocus();
    // Report ids 31 to 34 and 36 are built from the selection; any other runs as
    // defined. True when the report runner reported success.
    bool PrintReport(int iPrintType, bool bShowPrintDialog = false) override;

    // --- The screen's own members ------------------------------------------------
    // The drawing entry (the month view's selection change): draws only while
    // RefreshPending is set.
    void mthAppt_SelChange(const QDate& startDate);
    // The index into DayEntries of the grid's current cell; -1 where it holds
    // no day (the label column of the month and week views).
    int CalendarDaysIndex(int iGrid) const;
    // Marks bold the days of the year and month that have booked or completed
    // appointments, after clearing the bold marks of every shown day.
    void SetBoldApptDays(const QDate& date);
    // The slot rows of the day and week grids, from the working hours and the
    // user's slot length.
    void SetupTimeSlots();

    // The selection rules: the grid's current cell and the outside-hours line.
    void grdAppt_RowColChange();
    void lstOutsideHours_Click();
    void grdAppt_DblClick();
    void grdAppt_KeyDown(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A right click at a point of the grid's viewport.
    void grdAppt_MouseUp(Qt::MouseButton button, const QPoint& pos);
    void lstOutsideHours_DblClick();
    void lstOutsideHours_MouseUp(Qt::MouseButton button);

    // The view, display and slot-length switches and the refresh button.
    void cboView_Click();
    void cboDisplay_Click();
    void cboTimeslots_Click();
    void cmdRefresh_Click();

    // The drawing's state: CurrentView, CurrentDisplay, RefreshPending,
    // RebuildPending, ShownPeriodStart and the drawn records.
    calendar::CalendarDrawing Drawing;
    const calendar::CalendarGrid& Content() const { return Drawing.Grid(); }
    bool IsLoading = false;
    qint64 DesignWidth = 0;   // twips
    qint64 DesignHeight = 0;

    // What may be done with the selected cell or line: the visibility of the
    // main window's calendar pop-up items, mirrored onto them when it has them.
    struct PopupItems {
        bool New = false, Edit = false, Delete = false, Bar1 = false;
        bool Complete = false, Cancelled = false, DidntShow = false, Bar2 = false;
        bool ViewPet = false, ViewCP = false, Bar3 = false;
        bool Unavailable = false, Available = false, Holiday = false, WorkingDay = false, Bar4 = false;
    };
    PopupItems Items;

    // Layout rules of the grid, in twips: the width of every column from 1 and
    // the height of every row from 1 (halves to even; the smallest height 780 in
    // the month view or with no view chosen, else 240).
    static qint64 ColumnWidthFor(qint64 gridWidth, qint64 col0Width, int cols, bool month);
    static qint64 RowHeightFor(qint64 gridHeight, qint64 row0Height, int rows, bool month);
    // A colour number of the drawing as the grid paints it: the two system
    // colours as the grid's own (an invalid colour).
    static QColor PaintedColour(quint32 colourNumber);

    // --- Controls ---------------------------------------------------------------
    QCalendarWidget* mthAppt = nullptr;
    FlexGrid* grdAppt = nullptr;
    QComboBox* cboView = nullptr;
    QComboBox* cboDisplay = nullptr;
    QComboBox* cboTimeslots = nullptr;
    QComboBox* cboReports = nullptr;
    QLabel* lblTimeslots = nullptr;
    QPlainTextEdit* txtDayNotes = nullptr;
    QToolBar* tbAppt = nullptr;  // "New", "View", "Delete"
    QToolBar* tbReports = nullptr;
    QPushButton* cmdComplete = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDidntShow = nullptr;
    QPushButton* cmdViewPet = nullptr;
    QPushButton* cmdViewCP = nullptr;
    QPushButton* cmdUnavailable = nullptr;
    QPushButton* cmdHoliday = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblOutsideHours = nullptr;
    QListWidget* lstOutsideHours = nullptr;
    QAction* ToolbarButton(const QString& key) const;

protected:
    bool BuildScreen() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Activated() override;

private:
    // What the grid's current cell stands for, asked by the selection rule and
    // by every action: its day (none in the label column of the month and week
    // views; in the day view every cell, a time label too, is the day shown),
    // its drawn record (none outside the data cells) and whether that holds an
    // appointment.
    struct CurrentCell {
        int Row = 0, Col = 0;
        int DayIndex = -1;  // into DayEntries; -1: no day
        calendar::CalendarDayEntry Day;
        bool HasRecord = false;
        calendar::CalendarCell Record;
        bool HasAppt = false;
    };
    CurrentCell currentCell() const;
    // The day the notes box shows, and whose notes it stores; no day: the box
    // is empty and takes no typing.
    void showDayNotes(const calendar::CalendarDayEntry& day, const QString& notes);
    // Stores what the box holds on the day it shows.
    void storeDayNotes();
    calendar::CalendarDayEntry m_notesDay;

    // The appointment an action works on (the outside-hours line, else the
    // grid cell, else one picked from the cell's several).
    struct ChosenAppt {
        qint64 Id = 0;
        qint64 CustId = 0;
        qint64 PetId = 0;
        int Status = 0;
        qint64 GroomStyleId = 0;
        bool Picked = false;  // picked from the list of the cell's appointments
    };
    // False when the pick list was cancelled, nothing matched or the current
    // cell holds no appointment.
    bool selectedAppt(const QString& sTitle, ChosenAppt& chosen, const QList<int>& statuses = {});
    // The status actions: the selected appointment to iStatus.
    bool changeApptStatus(const QString& sProcedure, const QString& sTitle, int iStatus);
    // The selected line of the outside-hours list; -1 when none is.
    int selectedLine() const;
    void becomeCurrentAgain();
    // The day of the selected cell: in the day view the drawn day; invalid
    // where the cell holds no day.
    QDate selectedDay() const;
    // The time written in column 0 of the selected row, as seconds of the day.
    int selectedRowSecs() const;
    // Reads the period again and draws it for the month view's date.
    void redraw();
    // Prints the calendar window itself, landscape.
    void printWindow();
    void layoutForPrint(bool bPrint);
    // The calendar's own text for the caption of a button, without its "&".
    static QString Stripped(const QString& caption);

    void buildControls();
    void loadTexts();
    bool displayCheck();
    void paintGrid();
    void applyItems();
    void applyHoliday(const calendar::HolidayControls& h);
    void setDisplay(int code);
    void drawForMonthViewDate();
    void Form_Resize();
    void arrangeButtons(int width);
    void fitLegend(int width);
    QSize monthCalendarSize() const;
    void fitHeadings();
    int chosenView() const;

    QWidget* picTop = nullptr;
    QFrame* fraBtns = nullptr;
    // The toolbar and the buttons of fraBtns, and the cell each stands in.
    QList<QWidget*> m_buttons;
    QList<QPoint> m_buttonCells;
    QWidget* Picture1 = nullptr;
    QString m_lastMessage;  // the no-slots message, shown once per shape
    QStringList m_listed;   // the outside-hours lines shown
    // The shape the grid's sizes were last fitted to.
    int m_sizedView = -1, m_sizedRows = -1, m_sizedCols = -1;
    // A view or slot length just drawn anew opens at its first row.
    bool m_scrollHome = false;
    bool m_drawing = false;
    bool m_resizing = false;
    bool m_printLayout = false;  // the grid at the top, the panels hidden
    QList<bool> m_shownBeforePrint;
};
