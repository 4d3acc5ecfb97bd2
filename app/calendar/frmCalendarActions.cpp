// The calendar's actions on what the user selected: booking and opening
// appointments, their status changes and deletion, groomers' unavailable
// times, holidays and day notes, and the calendar's reports. Each finds its
// appointment or day in the records of the last drawing and, when it changed
// data, draws the period again from the database.
#include "frmCalendar.h"

#include "AppDbSql.h"
#include "Common.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ReportPrinting.h"
#include "ScreenRoles.h"
#include "Session.h"
#include "ShellServices.h"
#include "StoredRefusal.h"
#include "Twips.h"
#include "UserDates.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormSetup.h"
#include "basListPrompt.h"
#include "basReportRunner.h"
#include "frmAppt.h"
#include "frmOneRecord.h"
#include "frmSelectList.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>

using namespace calendar;

namespace {

constexpr int ApptFormId = 13;
constexpr int UnavailableFormId = 14;
constexpr int CustomersFormId = 1;
constexpr int AppointmentTab = 3;  // the customer screen's fourth tab

constexpr qint64 WorksheetReport = 31;
constexpr qint64 DayWorksheetsReport = 32;
constexpr qint64 ApptListReport = 33;
constexpr qint64 WindowPrintReport = 34;
constexpr qint64 ApptListReport2 = 36;

QString Res(qint32 id)
{
    return CalendarText(id);
}

[[noreturn]] void RaiseSubscript()
{
    zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
}

template <class T>
const T& At(const std::vector<T>& v, qint64 i)
{
    if (i < 0 || size_t(i) >= v.size())
        RaiseSubscript();
    return v[size_t(i)];
}

// Preset texts the dialogs read back in every locale: the date as
// yyyy-mm-dd, a time as hh:mm; a time past midnight keeps its day after
// 30 December 1899, as a sum of times does.
QString PresetDate(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

QString PresetTime(qint64 secs)
{
    // Counted without a zone: the book keeps wall times.
    const QDateTime t = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addSecs(secs);
    return secs >= 24 * 3600 ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : t.toString(QStringLiteral("HH:mm"));
}

void Inform(qint32 id)
{
    zx::MsgBox(quorvel::Message(id), zx::mb::Information, quorvel::ProductName);
}

}  // namespace

QString frmCalendar::Stripped(const QString& caption)
{
    return Common().StripChar(caption, QStringLiteral("&"));
}

// --- What the actions work on --------------------------------------------------------

QDate frmCalendar::selectedDay() const
{
    // The day view acts on the day it shows: a date moved by the keyboard
    // draws nothing, so the month view's date may name another day.
    return currentCell().Day.DayDate;
}

int frmCalendar::selectedRowSecs() const
{
    const int secs = ReadCalendarTime(grdAppt->TextMatrix(grdAppt->Row(), 0));
    if (secs < 0)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return secs;
}

int frmCalendar::selectedLine() const
{
    const int line = lstOutsideHours->currentRow();
    return line >= 0 && lstOutsideHours->item(line)->isSelected() ? line : -1;
}

void frmCalendar::becomeCurrentAgain()
{
    // The dialog made itself the current form while it was open.
    basFormSetup::SetCurrentForm(nullptr);
    basFormSetup::SetCurrentForm(this);
}

void frmCalendar::redraw()
{
    Drawing.RebuildPending = true;
    drawForMonthViewDate();
}

bool frmCalendar::selectedAppt(const QString& sTitle, ChosenAppt& chosen, const QList<int>& statuses)
{
    const CalendarGrid& g = Content();
    const int line = selectedLine();
    CalendarCell cell;
    if (line >= 0) {
        cell = At(g.OutsideHoursCells, line);
    } else {
        // A cell that holds no appointment (the label column among them) has
        // nothing to act on.
        const CurrentCell current = currentCell();
        if (!current.HasAppt)
            return false;
        cell = current.Record;
        if (cell.HasSeveral) {
            const int i = ChooseApptFromList(sTitle, statuses);
            if (i < 0)
                return false;
            const CalendarApptEntry& e = At(Content().ApptEntries, i);
            chosen = {e.ApptId, e.CustomerId, e.PetId, e.Status, e.GroomStyleId, true};
            return true;
        }
    }
    chosen = {cell.ItemId, cell.CustomerId, cell.PetId, cell.Status, cell.GroomStyleId, false};
    return true;
}

int frmCalendar::ChooseApptFromList(const QString& sCaption, const QList<int>& statuses)
{
    int result = -1;
    basFormSetup::Trap(pObjectName(), QStringLiteral("ChooseApptFromList"), 1, [&] {
        const CalendarGrid& g = Content();
        const CurrentCell current = currentCell();
        if (!current.HasRecord)
            return;
        const int row = current.Row, col = current.Col;
        const int view = Drawing.CurrentView;
        const int timeFormat = basMain::Session().sopTimeFormatSid;
        const QDate day = current.Day.DayDate;
        QString groomer;
        if (view == ViewDay && col > 1)
            groomer = grdAppt->TextMatrix(0, col);

        QList<frmSelectList::Line> lines;
        for (const CalendarApptEntry& e : g.ApptEntries) {
            bool match = false;
            if (view == ViewMonth)
                match = e.ApptDate == day;
            else if (view == ViewWeek || view == ViewWorkWeek)
                match = e.ApptDate == day && e.GridPosition == row;
            else
                match = e.GridPosition == row && e.GroomerName == groomer;
            if (!match || e.ApptId == 0 || (!statuses.isEmpty() && !statuses.contains(e.Status)))
                continue;
            QString text = FormatCalendarTime(e.StartTime.msecsSinceStartOfDay() / 1000, timeFormat)
                           + QStringLiteral(" - ") + FormatCalendarTime(e.EndTime.msecsSinceStartOfDay() / 1000, timeFormat)
                           + QLatin1Char(' ') + e.CustomerName + QStringLiteral(", ") + e.PetName + QStringLiteral(" (");
            if (view != ViewDay && !e.GroomerName.isEmpty())
                text += e.GroomerName + QStringLiteral(" - ");
            text += StatusWord(e.Status) + QLatin1Char(')');
            lines.append({text, e.ApptId});
        }
        // Nothing of the cell matched: nothing to choose from.
        if (lines.isEmpty())
            return;
        const qint64 id = frmSelectList::Choose(sCaption, Res(1323), lines, this);
        becomeCurrentAgain();
        if (id < 1)
            return;
        const std::vector<CalendarApptEntry>& entries = Content().ApptEntries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].ApptId == id) {
                result = int(i);
                return;
            }
    });
    return result;
}

// --- Booking and opening appointments ---------------------------------------------

bool frmCalendar::NewAppointment()
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("NewAppointment"), 1, [&] {
        const CalendarGrid& g = Content();
        const int col = grdAppt->Col();
        const int view = Drawing.CurrentView;
        // A cell that holds no day books nothing; a time label of the day
        // view books the day shown at its time.
        const QDate day = selectedDay();
        if (!day.isValid())
            return;
        QString presets;
        if (view == ViewMonth) {
            basFormActions::AddToParseString(presets, QStringLiteral("30"), PresetDate(day));
        } else {
            basFormActions::AddToParseString(presets, QStringLiteral("30"), PresetDate(day));
            basFormActions::AddToParseString(presets, QStringLiteral("40"), PresetTime(selectedRowSecs()));
            if (view == ViewDay && col > 1)
                basFormActions::AddToParseString(presets, QStringLiteral("20"),
                                                 QString::number(At(g.GroomerIds, col - 2)));
        }
        const bool shown = frmAppt::Open(presets, 0, EditNew, this);
        becomeCurrentAgain();
        if (!shown)
            return;  // the dialog closed itself while it opened and said why
        redraw();
        result = true;
    });
    return result;
}

bool frmCalendar::EditAppointment(bool bViewEdit)
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("EditAppointment"), 1, [&] {
        ChosenAppt a;
        if (!selectedAppt(ToolbarButton(QStringLiteral("View"))->toolTip(), a))
            return;
        if (bViewEdit) {
            QString presets;
            basFormActions::AddToParseString(presets, QStringLiteral("50"), QString::number(a.CustId));
            const bool shown = frmAppt::Open(presets, a.Id, EditView, this);
            becomeCurrentAgain();
            if (!shown)
                return;
            redraw();
            result = true;
            return;
        }
        if (!shell::services().LoadForm(CustomersFormId, EditSearch, QString(), QString()))
            return;
        // A screen without the customer screen's ways in is left alone.
        ScreenForm* current = basFormSetup::CurrentForm;
        auto* customers = dynamic_cast<CustomerRecordActions*>(current);
        if (!customers || !customers->ApptIdSearch(a.PetId, a.Id))
            return;
        if (auto* screen = dynamic_cast<DefinitionScreen*>(current); screen && screen->TabStrip())
            screen->TabStrip()->setCurrentIndex(AppointmentTab);
        result = true;
    });
    return result;
}

bool frmCalendar::ViewPetDetails()
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("ViewPetDetails"), 1, [&] {
        ChosenAppt a;
        if (!selectedAppt(Stripped(cmdViewPet->text()), a))
            return;
        if (!shell::services().LoadForm(CustomersFormId, EditSearch, QString(), QString()))
            return;
        if (auto* customers = dynamic_cast<CustomerRecordActions*>(basFormSetup::CurrentForm))
            result = customers->PetIdSearch(a.PetId);
    });
    return result;
}

// --- Status changes and deletion -----------------------------------------------------

bool frmCalendar::DeleteAppointment()
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("DeleteAppointment"), 1, [&] {
        if (selectedLine() < 0 && !currentCell().HasAppt)
            return;  // nothing to delete: nothing asked
        if (basMain::Session().optConfirmDeletes
            && zx::MsgBox(quorvel::Message(5008, Res(1320)), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
                   != zx::mb::Yes)
            return;
        ChosenAppt a;
        if (!selectedAppt(ToolbarButton(QStringLiteral("Delete"))->toolTip(), a))
            return;
        if (a.Picked && a.Status != StatusBooked) {
            zx::MsgBox(Res(1225), zx::mb::Exclamation, quorvel::ProductName);
            return;
        }
        // Only a booked appointment goes, as stored now: another desk may have
        // completed, cancelled or billed it since the calendar was drawn.
        try {
            if (!formengine::AppDb().DeleteAppt(a.Id, true))
                return;
        } catch (const std::exception& e) {
            if (!formengine::ShowStoredRefusal(e, [this] { redraw(); }))
                throw;
            return;
        }
        redraw();
        result = true;
    });
    return result;
}

bool frmCalendar::changeApptStatus(const QString& sProcedure, const QString& sTitle, int iStatus)
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), sProcedure, 1, [&] {
        // The pick list offers only the appointments the change is offered
        // for: a completed one (perhaps billed) never becomes cancelled.
        const QList<int> from = iStatus == StatusNoShow ? QList<int>{StatusBooked}
                                                        : QList<int>{StatusBooked, StatusNoShow};
        ChosenAppt a;
        if (!selectedAppt(sTitle, a, from))
            return;
        // The stored status decides too: another desk may have changed it
        // since the calendar was drawn.
        try {
            if (!formengine::AppDb().UpdateApptStatus(a.Id, iStatus, from))
                return;
        } catch (const std::exception& e) {
            if (!formengine::ShowStoredRefusal(e, [this] { redraw(); }))
                throw;
            return;
        }
        redraw();
        result = true;
    });
    return result;
}

bool frmCalendar::CompleteAppointment()
{
    return changeApptStatus(QStringLiteral("CompleteAppointment"), Stripped(cmdComplete->text()), StatusCompleted);
}

bool frmCalendar::CancelAppointment()
{
    return changeApptStatus(QStringLiteral("CancelAppointment"), Stripped(cmdCancel->text()), StatusCancelled);
}

bool frmCalendar::DidntShowAppointment()
{
    return changeApptStatus(QStringLiteral("DidntShowAppointment"), Stripped(cmdDidntShow->text()), StatusNoShow);
}

// --- Unavailable times, holidays and day notes ------------------------------------

bool frmCalendar::SetTimeUnavailable(bool bUnavailable)
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("SetTimeUnavailable"), 1, [&] {
        const CalendarGrid& g = Content();
        const int col = grdAppt->Col();
        if (!bUnavailable) {
            const CalendarCell cell = currentCell().Record;
            // Only an unavailable time's key is one of EmployeeUnavailTimes.
            if (cell.Kind != QLatin1String("U") || cell.ItemId <= 0)
                return;
            if (!formengine::AppDb().DeleteEmployeeUnavailTime(cell.ItemId))
                return;
            redraw();
            result = true;
            return;
        }
        // A slot of a day: none in the month view or a week's time labels.
        const QDate day = selectedDay();
        if (Drawing.CurrentView == ViewMonth || !day.isValid())
            return;
        QString presets;
        if (Drawing.CurrentView == ViewDay && col >= 2)
            basFormActions::AddToParseString(presets, QStringLiteral("30"), QString::number(At(g.GroomerIds, col - 2)));
        basFormActions::AddToParseString(presets, QStringLiteral("20"), PresetDate(day));
        const int start = selectedRowSecs();
        // A length as the configuration's time box stores it.
        const std::optional<QTime> unavailable = zx::UserDates::ReadDuration(basMain::Session().sopDefaultEmpUnavailable);
        if (!unavailable)
            zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
        const int length = unavailable->msecsSinceStartOfDay() / 1000;
        basFormActions::AddToParseString(presets, QStringLiteral("40"), PresetTime(start));
        basFormActions::AddToParseString(presets, QStringLiteral("50"), PresetTime(qint64(start) + length));
        frmOneRecord::Open(UnavailableFormId, EditNew, QString(), presets, this);
        becomeCurrentAgain();
        redraw();
        result = true;
    });
    return result;
}

bool frmCalendar::EditTimeUnavailable()
{
    zx::BusyPointer busy;
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("EditTimeUnavailable"), 1, [&] {
        const CalendarCell cell = currentCell().Record;
        if (cell.Kind != QLatin1String("U") || cell.ItemId <= 0)
            return;
        frmOneRecord::Open(UnavailableFormId, EditView, QString::number(cell.ItemId), QString(), this);
        becomeCurrentAgain();
        redraw();
        result = true;
    });
    return result;
}

bool frmCalendar::MarkDayAsHoliday()
{
    zx::BusyPointer busy;
    bool result = false;
    // The screen shows the grooming tab only, so the day is always the grooming grid's.
    basFormSetup::Trap(pObjectName(), QStringLiteral("MarkDayAsHoliday"), 1, [&] {
        // Only the day the current cell stands for: none in the label column.
        const CalendarDayEntry day = currentCell().Day;
        if (!day.DayDate.isValid())
            return;
        // Notes typed for this day and not yet stored go first, as leaving the
        // box stores them; the mark is then set alone, so notes another desk
        // stored since the day was drawn stay.
        if (m_notesDay.DayDate == day.DayDate && txtDayNotes->document()->isModified())
            storeDayNotes();
        if (!formengine::AppDb().SetCalendarDayHoliday(day.DayDate, !day.IsHoliday))
            return;
        redraw();
        result = true;
    });
    return result;
}

void frmCalendar::txtDayNotes_LostFocus()
{
    // Untouched, the box's text may be older than another desk's notes stored
    // since: only what was typed here is stored.
    if (!IsLoaded() || m_drawing || !txtDayNotes->document()->isModified())
        return;
    storeDayNotes();
}

void frmCalendar::storeDayNotes()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("txtDayNotes_LostFocus"), 1, [&] {
        // The box belongs to the day it shows, whatever cell is current now;
        // no day (an unused column of the working-day week, a label column):
        // the box took no typing.
        const CalendarDayEntry day = m_notesDay;
        if (!day.DayDate.isValid())
            return;
        const std::vector<CalendarDayEntry>& drawn = Content().DayEntries;
        int i = -1;
        for (size_t k = 0; k < drawn.size(); ++k)
            if (drawn[k].DayDate == day.DayDate)
                i = int(k);
        // The notes alone: the holiday mark as drawn may be another desk's no longer.
        const QString notes = txtDayNotes->toPlainText();
        if (formengine::AppDb().AddCalendarDayNotes(day.DayDate, notes)) {
            Drawing.SetDayNotes(i, notes);
            m_notesDay.Notes = notes;
            txtDayNotes->document()->setModified(false);
        }
    });
}

// --- Reports ---------------------------------------------------------------------------

bool frmCalendar::PrintReport(int iPrintType, bool bShowPrintDialog)
{
    bool result = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PrintReport"), 1, [&] {
        if (cboReports->currentIndex() < 0)
            return;
        const qint64 reportId = basCombo::ItemId(cboReports, cboReports->currentIndex());
        const CalendarGrid& g = Content();
        const int row = grdAppt->Row(), col = grdAppt->Col();
        QString formula;

        if (reportId == WorksheetReport) {
            qint64 id = 0, groomStyle = 0;
            const int line = selectedLine();
            if (line >= 0) {
                const CalendarCell& c = At(g.OutsideHoursCells, line);
                id = c.ItemId;
                groomStyle = c.GroomStyleId;
            } else {
                if (row < 1 || col < 1 || !g.isDataCell(row, col)
                    || g.GridCells.size() != size_t(g.Rows - 1) * size_t(g.Cols - 1)) {
                    Inform(5099);
                    return;
                }
                const CalendarCell cell = g.gridCell(row, col);
                if (cell.HasSeveral) {
                    const int i = ChooseApptFromList(Stripped(cmdComplete->text()));
                    if (i < 0)
                        return;
                    const CalendarApptEntry& e = At(Content().ApptEntries, i);
                    id = e.ApptId;
                    groomStyle = e.GroomStyleId;
                } else if (cell.Kind == QLatin1String("A") && cell.ItemId != 0) {
                    id = cell.ItemId;
                    groomStyle = cell.GroomStyleId;
                } else {
                    Inform(5099);
                    return;
                }
            }
            if (groomStyle == 0) {
                Inform(5096);
                return;
            }
            formula = QStringLiteral("{qGroomersWorksheet.aptId} = ") + QString::number(id);
        } else if (reportId == DayWorksheetsReport || reportId == ApptListReport || reportId == ApptListReport2) {
            const QDate day = selectedDay();
            if (row < 1 || !day.isValid()) {
                Inform(5101);
                return;
            }
            if (reportId == DayWorksheetsReport) {
                formula = QStringLiteral("(");
                qint64 last = 0;
                for (const CalendarApptEntry& e : g.ApptEntries) {
                    if (e.ApptDate != day || e.GroomStyleId == 0 || e.ApptId == last)
                        continue;
                    if (formula.size() > 1)
                        formula += QStringLiteral(" OR");
                    formula += QStringLiteral(" {qGroomersWorksheet.aptId} = ") + QString::number(e.ApptId);
                    last = e.ApptId;
                }
                formula += QLatin1Char(')');
                if (formula.size() <= 2) {
                    Inform(5100);
                    return;
                }
            } else {
                // The day as a date of its own: a #...# text would be read in
                // the user's locale and could name another day.
                formula = QStringLiteral("{qApptList.aptDate} = Date(%1, %2, %3) AND {qApptList.aptStatusSid} <> %4")
                              .arg(day.year())
                              .arg(day.month())
                              .arg(day.day())
                              .arg(StatusCancelled);
            }
        } else if (reportId == WindowPrintReport) {
            if (iPrintType == 1) {
                Inform(5104);
                return;
            }
            printWindow();
            return;
        }

        if (!formula.isEmpty())
            for (ReportDef& r : Reports)
                if (r.ReportId == reportId) {
                    r.Parameters = formula;
                    break;
                }
        result = basFormActions::PrintFormReport(*this, reportId, iPrintType, bShowPrintDialog, true, 0);
    });
    return result;
}

void frmCalendar::layoutForPrint(bool bPrint)
{
    m_printLayout = bPrint;
    QWidget* const panels[] = {picTop, cmdRefresh, cmdClose, mthAppt, tbReports, fraBtns};
    if (bPrint) {
        m_shownBeforePrint.clear();
        for (QWidget* w : panels) {
            m_shownBeforePrint.append(!w->isHidden());
            w->hide();
        }
    } else {
        for (int i = 0; i < m_shownBeforePrint.size() && i < int(std::size(panels)); ++i)
            panels[i]->setVisible(m_shownBeforePrint[i]);
    }
    Form_Resize();
}

void frmCalendar::printWindow()
{
    zx::BusyPointer busy;
    QWidget* window = ScreenWindow();
    const QSize size = window->size();
    const Qt::WindowStates state = window->windowState();
    // The window gets its layout back whatever happens while it prints.
    struct Restore {
        frmCalendar* screen;
        QWidget* window;
        QSize size;
        Qt::WindowStates state;
        ~Restore()
        {
            screen->layoutForPrint(false);
            window->resize(size);
            window->setWindowState(state);
        }
    } restore{this, window, size, state};
    layoutForPrint(true);
    window->setWindowState(Qt::WindowNoState);
    window->resize(twips::ToPixels(16000, window), twips::ToPixels(11000, window));
    reports::PrintImage(window->grab(), QPageLayout::Landscape);
}
