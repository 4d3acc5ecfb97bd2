// The calendar's actions on the seeded database: what they preset in the
// dialogs they open, the pick list among a cell's appointments, the status
// changes and deletion, unavailable times, holidays and day notes, the bold
// days, and the reports and the window print rendered to PDF.
#include "CalendarScreenTestSupport.h"

#include "QuorvelStrings.h"
#include "ReportsTestSupport.h"
#include "ShellServices.h"
#include "Twips.h"
#include "SharedRules.h"
#include "basFunctions.h"
#include "basListPrompt.h"
#include "basFormActions.h"
#include "basApptService.h"
#include "frmAppt.h"
#include "frmOneRecord.h"
#include "frmReportPreview.h"
#include "frmSelectList.h"
#include "DateClicks.h"
#include "KeysInMainWindow.h"
#include "FlexGrid.h"
#include "NullableDateTimeEdit.h"

#include <QDir>
#include <QFocusEvent>
#include <QFileInfo>
#include <QFrame>
#include <QPrinter>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlDatabase>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolBar>

using namespace caltest;

namespace {

// A screen with the customer screen's ways in, recording the calls.
class CustomersStandIn : public DefinitionScreen, public CustomerRecordActions {
public:
    CustomersStandIn()
    {
        tabs = new QTabBar(this);
        for (int i = 0; i < 5; ++i)
            tabs->addTab(QString::number(i));
        SetTabStrip(tabs);
    }
    bool ApptIdSearch(qint64 lPetId, qint64 lApptId) override
    {
        calls << QStringLiteral("ApptIdSearch %1 %2").arg(lPetId).arg(lApptId);
        return found;
    }
    bool PetIdSearch(qint64 lPetId) override
    {
        calls << QStringLiteral("PetIdSearch %1").arg(lPetId);
        return found;
    }
    bool BuildScreen() override { return true; }
    QTabBar* tabs;
    QStringList calls;
    bool found = true;
};

class CalendarActionsTest : public CalendarScreenTest<frmCalendar> {
protected:
    void SetUp() override
    {
        CalendarScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        basFunctions::SetAppSpecificDefaultValueHook(&basMain::SetAppSpecificDefaultValue);
        basMain::SessionState& s = basMain::Session();
        s.sopDefaultEmpUnavailable = QStringLiteral("01:00");
        s.sopDefaultApptDuration = QStringLiteral("0:30");
        s.sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        s.sDatabaseFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        pdf = testsupport::NewTempDir() + QStringLiteral("/printed.pdf");
        printer = std::make_unique<reportstest::PdfDefaultPrinter>(pdf);
        style = exec(QStringLiteral("INSERT INTO PetGroom (pgrPetId, pgrName) VALUES (?, 'Lion cut')"), {pet});
        exec(QStringLiteral("UPDATE Appointment SET aptGroomStyleId = ? WHERE aptId = ?"), {style, booked});
    }

    void TearDown() override
    {
        delete reports::frmReportPreview::Instance();
        printer.reset();
        basFunctions::SetAppSpecificDefaultValueHook(nullptr);
        shell::ResetServices();
        CalendarScreenTest::TearDown();
    }

    // Another desk's write, on a connection of its own.
    void otherDesk(const QString& sql)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otherDesk"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otherDesk"));
    }

    // The day as stored: its holiday mark and notes, or "none".
    QString stored(const QDate& d)
    {
        zx::Recordset rs = rows(QStringLiteral("SELECT dayIsHoliday, dayNotes FROM CalendarDay WHERE dayDate = ?"),
                                {zx::DbValue::FromDate(d)});
        return rs.eof() ? QStringLiteral("none")
                        : QStringLiteral("%1 %2").arg(rs.value(0).toInt()).arg(rs.value(1).toString());
    }

    // The field values of the dialog that opens next (read, then cancelled).
    void readDialog(const QList<int>& fieldIds)
    {
        dialog.clear();
        testsupport::WhenShown<frmOneRecord>([this, fieldIds](frmOneRecord* d) {
            dialog << QString::number(d->pEditMode());
            for (int id : fieldIds) {
                const int i = basFormActions::LocateByFieldId(*d, id);
                dialog << (i < 0 ? QStringLiteral("-") : basFormActions::GetFieldValue(*d, i));
            }
            d->cmdCancel_Click();
        });
    }

    // The pick list that opens next: its caption and lines, then act.
    void pick(std::function<void(frmSelectList*)> act)
    {
        picked.clear();
        testsupport::WhenShown<frmSelectList>([this, act](frmSelectList* p) {
            picked << p->Caption() << p->lblInstructions->text();
            for (int i = 0; i < p->lstSelect->count(); ++i)
                picked << p->lstSelect->item(i)->text();
            asksBeforeList = int(prompter->asked.size());
            act(p);
        });
    }
    static void choose(frmSelectList* p, const QString& start)
    {
        for (int i = 0; i < p->lstSelect->count(); ++i)
            if (p->lstSelect->item(i)->text().contains(start)) {
                p->lstSelect->setCurrentRow(i);
                p->cmdOK_Click();
                return;
            }
        ADD_FAILURE() << "no line with " << start.toStdString();
        p->cmdCancel_Click();
    }

    int status(qint64 id) { return scalar(QStringLiteral("SELECT aptStatusSid FROM Appointment WHERE aptId = ?"), {id}).toInt(); }
    qint64 count(const QString& table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }

    // The report chosen in the screen's list.
    void report(qint64 id)
    {
        const int k = screen->cboReports->findData(QVariant(qlonglong(id)));
        ASSERT_GE(k, 0) << id;
        screen->cboReports->setCurrentIndex(k);
    }
    QString printedText()
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString parameters(qint64 id)
    {
        for (const ReportDef& r : screen->Reports)
            if (r.ReportId == id)
                return r.Parameters;
        return QStringLiteral("(none)");
    }

    std::unique_ptr<reportstest::PdfDefaultPrinter> printer;
    QString pdf;
    qint64 style = 0;
    QStringList dialog, picked;
    int asksBeforeList = -1;
};

// What a new appointment presets from the view and cell: the drawn day in the
// day view even after the keyboard moved the month view's date.
TEST_F(CalendarActionsTest, NewAppointmentPresetsTheSlotsDateTimeAndGroomer)
{
    struct Case {
        const char* name;
        int view, row, col;
        QStringList expected;  // edit mode, then fields 30, 40, 20
    };
    const Case cases[] = {
        // The month view presets the date only: the time is the dialog's own default (now).
        {"month view: the date only", ViewMonth, 3, 3, {"2", "2024-03-13", "09:30", ""}},
        {"week view: date and time", ViewWeek, 2, 4, {"2", "2024-03-14", "09:30", ""}},
        {"day view, unassigned column", ViewDay, 3, 1, {"2", "2024-03-15", "10:00", ""}},
        {"day view, Bea's column", ViewDay, 2, 3, {"2", "2024-03-15", "09:30", "%1"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view(c.view);
        click(QDate(2024, 3, 15));
        if (c.view == ViewDay)
            screen->mthAppt->setSelectedDate(QDate(2024, 3, 22));  // the keyboard: nothing drawn
        select(c.row, c.col);
        readDialog({30, 40, 20});
        const qint64 before = count(QStringLiteral("Appointment"));
        EXPECT_TRUE(screen->NewAppointment());
        QStringList expected = c.expected;
        if (!expected[3].isEmpty())
            expected[3] = expected[3].arg(bea);
        EXPECT_EQ(dialog, expected);
        EXPECT_EQ(count(QStringLiteral("Appointment")), before);
        EXPECT_EQ(basFormSetup::CurrentForm, screen.data());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// The quick view opens the appointment with its customer preset and redraws
// after it closes, saved or not; the customer screen is asked by its role.
TEST_F(CalendarActionsTest, OpeningAnAppointmentInTheDialogOrTheCustomerScreen)
{
    open();
    select(1, 3);
    readDialog({50, 10});
    exec(QStringLiteral("UPDATE Customer SET cstFName = 'Anna' WHERE cstId = ?"), {customer});
    EXPECT_TRUE(screen->EditAppointment(true));
    EXPECT_EQ(dialog, QStringList({"1", QString::number(customer), QString::number(booked)}));
    EXPECT_TRUE(screen->Content().gridCell(1, 3).Text.contains(QStringLiteral("Anna"))) << "redrawn";

    // Gone meanwhile: the dialog says so as it opens; nothing is redrawn.
    exec(QStringLiteral("UPDATE Customer SET cstFName = 'Annie' WHERE cstId = ?"), {customer});
    exec(QStringLiteral("DELETE FROM Appointment WHERE aptId = ?"), {booked});
    select(1, 3);
    prompter->asked.clear();
    EXPECT_FALSE(screen->EditAppointment(true));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(screen->Content().gridCell(1, 3).Text.contains(QStringLiteral("Anna"))) << "not redrawn";
    exec(QStringLiteral("INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                        "aptStatusSid) VALUES (?, ?, '2024-03-15 00:00:00', '1899-12-30 09:00:00', "
                        "'1899-12-30 01:00:00', ?, 1)"),
         {booked, pet, bea});

    CustomersStandIn customers;
    int loads = 0;
    ScreenForm* opened = &customers;
    shell::services().LoadForm = [&](int formId, int mode, const QString&, const QString&) {
        ++loads;
        EXPECT_EQ(formId, 1);
        EXPECT_EQ(mode, EditSearch);
        basFormSetup::SetCurrentForm(opened);
        return true;
    };
    select(1, 3);
    EXPECT_TRUE(screen->EditAppointment(false));
    EXPECT_EQ(customers.tabs->currentIndex(), 3);
    customers.tabs->setCurrentIndex(0);
    customers.found = false;  // the appointment is gone
    select(1, 3);
    EXPECT_FALSE(screen->EditAppointment(false));
    EXPECT_EQ(customers.tabs->currentIndex(), 0);
    customers.found = true;
    select(1, 3);
    EXPECT_TRUE(screen->ViewPetDetails());
    EXPECT_EQ(customers.calls, QStringList({QStringLiteral("ApptIdSearch %1 %2").arg(pet).arg(booked),
                                            QStringLiteral("ApptIdSearch %1 %2").arg(pet).arg(booked),
                                            QStringLiteral("PetIdSearch %1").arg(pet)}));
    // A screen without the role is told apart: nothing is called.
    frmCalendar other;
    opened = &other;
    select(1, 3);
    EXPECT_FALSE(screen->ViewPetDetails());
    EXPECT_EQ(loads, 4);
    EXPECT_EQ(customers.calls.size(), 3);
}

// Several appointments in one cell: the confirmation comes first, then the pick
// list of the cell's appointments; a picked completed or no-show one is refused
// for deletion, and a status change lists only the appointments it may change.
TEST_F(CalendarActionsTest, ThePickListAndTheStatusFamily)
{
    const qint64 done = appt(QDate(2024, 3, 15), QTime(9, 0), 30, bea, StatusCompleted);
    const qint64 missed = appt(QDate(2024, 3, 15), QTime(9, 30), 30, bea, StatusNoShow);
    open();
    select(2, 3);  // 9:30 in Bea's column: the booked one and the no-show
    ASSERT_TRUE(screen->Content().gridCell(2, 3).HasSeveral);

    // Off: no question; the list names what it is for.
    pick([](frmSelectList* p) { choose(p, QStringLiteral("Customer No Show")); });
    EXPECT_FALSE(screen->DeleteAppointment());
    EXPECT_EQ(picked.mid(0, 2), QStringList({"Delete Appointment", quorvel::GetResourceString(1323)}));
    EXPECT_EQ(picked.mid(2), QStringList({"09:00 - 10:00 Ann O'Hart, Rex (Future Appt)",
                                          "09:30 - 10:00 Ann O'Hart, Rex (Customer No Show)"}));
    EXPECT_EQ(asksBeforeList, 0);
    EXPECT_EQ(messages(), QStringList(quorvel::GetResourceString(1225)));
    EXPECT_EQ(status(missed), StatusNoShow);

    // A status change lists only what it may change: the completed one is
    // not offered for cancelling and stays as it is.
    select(1, 3);  // 9:00: the booked one and the completed one
    ASSERT_TRUE(screen->Content().gridCell(1, 3).HasSeveral);
    pick([](frmSelectList* p) { p->cmdCancel_Click(); });
    EXPECT_FALSE(screen->CancelAppointment());
    EXPECT_EQ(picked.first(), QStringLiteral("Cancel"));
    EXPECT_EQ(picked.mid(2), QStringList({"09:00 - 10:00 Ann O'Hart, Rex (Future Appt)"}));
    EXPECT_EQ(status(done), StatusCompleted);
    EXPECT_EQ(status(booked), StatusBooked);

    select(2, 3);
    // On: asked before the list; No ends it, Yes and a cancelled list delete nothing.
    basMain::Session().optConfirmDeletes = true;
    prompter->asked.clear();
    prompter->answers = {zx::mb::No};
    picked.clear();
    EXPECT_FALSE(screen->DeleteAppointment());
    EXPECT_EQ(messages(), QStringList(quorvel::Message(5008, QStringLiteral("Appointment"))));
    QApplication::processEvents();
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes};
    pick([](frmSelectList* p) { p->cmdCancel_Click(); });
    EXPECT_FALSE(screen->DeleteAppointment());
    EXPECT_EQ(asksBeforeList, 1);
    prompter->answers = {zx::mb::Yes};
    pick([](frmSelectList* p) { choose(p, QStringLiteral("Future Appt")); });
    EXPECT_TRUE(screen->DeleteAppointment());
    EXPECT_EQ(count(QStringLiteral("Appointment WHERE aptId = ") + QString::number(booked)), 0);
    EXPECT_FALSE(screen->Content().gridCell(2, 3).HasSeveral) << "redrawn";

    // An outside-hours line wins over the cell.
    view(ViewWeek);
    click(QDate(2024, 3, 18));
    ASSERT_EQ(screen->lstOutsideHours->count(), 1);
    screen->lstOutsideHours->setCurrentRow(0);
    EXPECT_TRUE(screen->CompleteAppointment());
    EXPECT_EQ(status(earlyNoShow), StatusCompleted);
    EXPECT_EQ(status(missed), StatusNoShow);

    // Gone meanwhile: said as such, and the calendar shows what is stored.
    select(3, 1);
    exec(QStringLiteral("DELETE FROM Appointment WHERE aptId = ?"), {noShow});
    prompter->asked.clear();
    EXPECT_FALSE(screen->DidntShowAppointment());
    EXPECT_EQ(messages(), QStringList(quorvel::GetResourceString(5294)));
    EXPECT_NE(screen->Content().gridCell(3, 1).ItemId, noShow);
}

// Another desk completes the booked appointment after the calendar was drawn:
// Cancel, No Show and Delete ask the status stored at the write, so the
// appointment stays completed and is not deleted; Complete still goes.
TEST_F(CalendarActionsTest, AStatusChangedAtAnotherDeskSinceTheDrawingDecides)
{
    open();
    select(1, 3);  // 9:00 in Bea's column: the booked one alone
    ASSERT_EQ(screen->Content().gridCell(1, 3).ItemId, booked);
    ASSERT_FALSE(screen->Content().gridCell(1, 3).HasSeveral);
    exec(QStringLiteral("UPDATE Appointment SET aptStatusSid = ? WHERE aptId = ?"), {StatusCompleted, booked});

    prompter->asked.clear();
    EXPECT_FALSE(screen->CancelAppointment());
    // Said as the program's own message, and the calendar drawn as stored.
    EXPECT_EQ(screen->Content().gridCell(1, 3).Status, StatusCompleted);
    select(1, 3);
    EXPECT_FALSE(screen->DidntShowAppointment());
    EXPECT_EQ(messages(), QStringList({quorvel::GetResourceString(5293), quorvel::GetResourceString(5293)}));
    for (const auto& a : prompter->asked)
        EXPECT_EQ(a.title, quorvel::ProductName);
    EXPECT_EQ(status(booked), StatusCompleted);
    EXPECT_EQ(count(QStringLiteral("ErrorLog")), 0);

    select(1, 3);
    prompter->asked.clear();
    EXPECT_FALSE(screen->DeleteAppointment());
    EXPECT_EQ(messages(), QStringList(quorvel::GetResourceString(1225)));
    EXPECT_EQ(count(QStringLiteral("Appointment WHERE aptId = ") + QString::number(booked)), 1);
    EXPECT_EQ(count(QStringLiteral("ErrorLog")), 0);

    // Booked again at the other desk: the change goes as before.
    exec(QStringLiteral("UPDATE Appointment SET aptStatusSid = ? WHERE aptId = ?"), {StatusBooked, booked});
    select(1, 3);
    EXPECT_TRUE(screen->CompleteAppointment());
    EXPECT_EQ(status(booked), StatusCompleted);
}

// A slot with a booked appointment and a completed one on an invoice, by real
// clicks in the main window in the day, week and month views: Complete, Cancel
// and No Show list the booked one only, so the completed one and its invoice
// stay as they are; the booked one picked becomes a no-show.
TEST_F(CalendarActionsTest, AStatusChangeFromThePickListListsOnlyWhatItMayChange)
{
    const qint64 invoice = exec(QStringLiteral("INSERT INTO Invoice (invNbr, invCustId, invDate, invSubTotal, invTotal, "
                                               "invHasPrinted) VALUES (1, ?, '2024-03-15 00:00:00', 50, 50, -1)"),
                                {customer});
    const qint64 done = appt(QDate(2024, 3, 15), QTime(9, 0), 30, bea, StatusCompleted);
    exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = ? WHERE aptId = ?"), {invoice, done});
    const auto row = [&](qint64 id) {
        return scalar(QStringLiteral("SELECT aptStatusSid || '/' || ifnull(aptInvoiceId, '') FROM Appointment "
                                     "WHERE aptId = ?"),
                      {id})
            .toString();
    };
    const QString invoiced = QStringLiteral("2/%1").arg(invoice);
    open();
    keystest::InMainWindow shell(screen);
    FlexGrid* grid = screen->grdAppt;
    const auto clickCell = [&](int r, int c) {
        const QModelIndex index = grid->model()->index(r - 1, c);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(grid->Row(), r);
        ASSERT_EQ(grid->Col(), c);
    };
    const QString bookedLine = QStringLiteral("09:00 - 10:00 Ann O'Hart, Rex");
    const struct {
        const char* name;
        int view, row, col;
    } views[] = {{"day", ViewDay, 1, 3}, {"week", ViewWeek, 1, 5}, {"month", ViewMonth, 3, 5}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        view(v.view);
        click(QDate(2024, 3, 15));
        clickCell(v.row, v.col);
        ASSERT_TRUE(screen->Content().gridCell(v.row, v.col).HasSeveral);
        for (QPushButton* button : {screen->cmdComplete, screen->cmdCancel, screen->cmdDidntShow}) {
            SCOPED_TRACE(button->objectName().toStdString());
            ASSERT_TRUE(button->isEnabled());
            pick([](frmSelectList* p) { p->cmdCancel_Click(); });
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(picked.size(), 3) << picked.join('\n').toStdString();
            EXPECT_TRUE(picked[2].startsWith(bookedLine)) << picked[2].toStdString();
            EXPECT_TRUE(picked[2].contains(QStringLiteral("Future Appt"))) << picked[2].toStdString();
            EXPECT_EQ(row(done), invoiced);
            EXPECT_EQ(row(booked), QStringLiteral("1/"));
        }
    }

    // Picked, the booked one becomes a no-show; the completed one stays.
    pick([](frmSelectList* p) { choose(p, QStringLiteral("Future Appt")); });
    QTest::mouseClick(screen->cmdDidntShow, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(row(booked), QStringLiteral("4/"));
    EXPECT_EQ(row(done), invoiced);
    EXPECT_EQ(scalar(QStringLiteral("SELECT invTotal || '/' || invHasPrinted FROM Invoice WHERE invId = ?"), {invoice})
                  .toString(),
              QStringLiteral("50.0/-1"));
    EXPECT_EQ(count(QStringLiteral("ErrorLog")), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// The label column holds no day in the month and week views: made current by
// a click, Home, Ctrl+Home or a right click it offers nothing, the notes box
// shows no day and takes no typing, and no action, key or click acts on a day
// or ends in an error. A note typed before is stored on the day the box showed,
// the box left by a click or by Tab. In the day view a time label stands for
// the day shown at its time: Enter and Time Unavailable propose them. Every
// day's notes and holiday, the bookings and the unavailable times read back.
TEST_F(CalendarActionsTest, TheLabelColumnActsOnNoDayAndTheNotesBoxOnTheDayItShows)
{
    calendarDay(QDate(2024, 3, 10), false, QStringLiteral("Sonntag 10"));
    calendarDay(QDate(2024, 3, 14), false, QStringLiteral("Donnerstag 14"));
    calendarDay(QDate(2024, 3, 17), true, QStringLiteral("Ruhetag"));
    calendarDay(QDate(2024, 3, 1), false, QStringLiteral("Freitag 1"));
    const auto rows = [&](const char* sql) {
        return scalar(QStringLiteral("SELECT group_concat(r, ';') FROM (%1)").arg(QLatin1String(sql))).toString();
    };
    const auto days = [&] {
        return rows("SELECT dayDate || '|' || dayIsHoliday || '|' || ifnull(dayNotes, '') AS r FROM CalendarDay "
                    "ORDER BY dayDate");
    };
    const auto book = [&] {
        return rows("SELECT aptId || '|' || aptDate || '|' || aptTime || '|' || aptStatusSid || '|' || "
                    "ifnull(aptGroomerId, '') AS r FROM Appointment ORDER BY aptId")
               + QLatin1Char('/')
               + rows("SELECT eutId || '|' || eutDate || '|' || eutStartTime || '|' || eutEndTime AS r "
                      "FROM EmployeeUnavailTimes ORDER BY eutId");
    };
    const auto notesOf = [&](const QDate& d) {
        return scalar(QStringLiteral("SELECT dayNotes FROM CalendarDay WHERE dayDate = ?"), {zx::DbValue::FromDate(d)})
            .toString();
    };
    const QString bookings = book();

    open();
    keystest::InMainWindow shell(screen);
    FlexGrid* grid = screen->grdAppt;
    QPlainTextEdit* box = screen->txtDayNotes;
    const auto clickCell = [&](int r, int c, Qt::MouseButton button = Qt::LeftButton) {
        const QModelIndex index = grid->model()->index(r - 1, c);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(index).center());
        QApplication::processEvents();
    };
    // A dialog closed leaves the main window inactive offscreen: it comes back
    // to the front as it would for the user.
    const auto front = [&] {
        if (QApplication::activeWindow() != &shell.main) {
            shell.main.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&shell.main));
        }
    };
    const auto typeInBox = [&](const QString& text) {
        front();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        keystest::Press(Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        front();
        grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        keystest::Press(k, m);
        QApplication::processEvents();
    };
    const auto offered = [&] {
        const frmCalendar::PopupItems& i = screen->Items;
        QStringList on;
        const std::pair<const char*, bool> items[] = {
            {"New", i.New},           {"Edit", i.Edit},        {"Delete", i.Delete},           {"Complete", i.Complete},
            {"Cancel", i.Cancelled},  {"NoShow", i.DidntShow}, {"ViewPet", i.ViewPet},         {"ViewCP", i.ViewCP},
            {"Unavailable", i.Unavailable}, {"Available", i.Available}, {"Holiday", i.Holiday}, {"WorkingDay", i.WorkingDay}};
        for (const auto& [name, shown] : items)
            if (shown)
                on << QLatin1String(name);
        for (QWidget* w : std::initializer_list<QWidget*>{screen->cmdComplete, screen->cmdCancel, screen->cmdDidntShow,
                                                          screen->cmdViewPet, screen->cmdViewCP})
            if (w->isEnabled())
                on << w->objectName();
        if (screen->Drawing.CurrentView != ViewDay && screen->cmdHoliday->isEnabled())
            on << QStringLiteral("cmdHoliday");
        return on;
    };
    // Any window an action opens is recorded and cancelled.
    QStringList opened;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        opened << QString::fromLatin1(w->metaObject()->className());
        if (auto* d = qobject_cast<frmOneRecord*>(w))
            d->cmdCancel_Click();
        else if (auto* p = qobject_cast<frmSelectList*>(w))
            p->cmdCancel_Click();
        else
            w->close();
    });
    // From a cell holding no day, each key, click and action does nothing.
    const auto nothingActs = [&](int r) {
        EXPECT_EQ(grid->Col(), 0);
        EXPECT_EQ(offered(), QStringList());
        EXPECT_TRUE(box->toPlainText().isEmpty());
        EXPECT_TRUE(box->isReadOnly());
        const QString before = days();
        watch.start();
        key(Qt::Key_Return);
        key(Qt::Key_Delete);
        clickCell(r, 0);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(r - 1, 0)).center());
        QApplication::processEvents();
        popups.clear();
        clickCell(r, 0, Qt::RightButton);
        EXPECT_EQ(popups, QStringList{"mnuCalRight"});
        EXPECT_EQ(grid->Col(), 0);
        EXPECT_EQ(offered(), QStringList());
        EXPECT_FALSE(screen->NewAppointment());
        EXPECT_FALSE(screen->EditAppointment(true));
        EXPECT_FALSE(screen->EditAppointment(false));
        EXPECT_FALSE(screen->DeleteAppointment());
        EXPECT_FALSE(screen->CompleteAppointment());
        EXPECT_FALSE(screen->CancelAppointment());
        EXPECT_FALSE(screen->DidntShowAppointment());
        EXPECT_FALSE(screen->ViewPetDetails());
        EXPECT_FALSE(screen->SetTimeUnavailable(true));
        EXPECT_FALSE(screen->SetTimeUnavailable(false));
        EXPECT_FALSE(screen->EditTimeUnavailable());
        EXPECT_FALSE(screen->MarkDayAsHoliday());
        // Typing into the box, left by a click and by Tab: nothing taken.
        typeInBox(QStringLiteral(" geaendert"));
        clickCell(r, 0);
        typeInBox(QStringLiteral(" geaendert"));
        keystest::Press(Qt::Key_Tab);
        EXPECT_TRUE(box->toPlainText().isEmpty());
        watch.stop();
        EXPECT_EQ(opened, QStringList());
        opened.clear();
        EXPECT_EQ(days(), before);
        EXPECT_EQ(book(), bookings);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
        prompter->asked.clear();
        EXPECT_EQ(count(QStringLiteral("ErrorLog")), 0);
    };

    {
        SCOPED_TRACE("month, a middle row");
        view(ViewMonth);
        click(QDate(2024, 3, 15));
        clickCell(3, 4);  // Thursday 14
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Donnerstag 14"));
        // Typed, then the left column clicked: stored on the 14th.
        typeInBox(QStringLiteral(" X"));
        clickCell(3, 0);
        EXPECT_EQ(notesOf(QDate(2024, 3, 14)), QStringLiteral("Donnerstag 14 X"));
        nothingActs(3);
        // Home from the day with a booking.
        clickCell(3, 5);
        ASSERT_TRUE(screen->Items.Edit);
        key(Qt::Key_Home);
        nothingActs(3);
        // Typed, then Tab: stored on its day.
        clickCell(3, 4);
        typeInBox(QStringLiteral(" T"));
        keystest::Press(Qt::Key_Tab);
        EXPECT_EQ(notesOf(QDate(2024, 3, 14)), QStringLiteral("Donnerstag 14 X T"));
        // Below a holiday Sunday with notes.
        clickCell(4, 4);
        ASSERT_TRUE(screen->Items.Holiday);
        clickCell(4, 0);
        nothingActs(4);
        EXPECT_EQ(notesOf(QDate(2024, 3, 10)), QStringLiteral("Sonntag 10"));
        EXPECT_EQ(notesOf(QDate(2024, 3, 17)), QStringLiteral("Ruhetag"));
    }
    {
        SCOPED_TRACE("month, the first row");
        clickCell(1, 5);  // Friday 1 March
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Freitag 1"));
        typeInBox(QStringLiteral(" Z"));
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(grid->Row(), 1);
        EXPECT_EQ(notesOf(QDate(2024, 3, 1)), QStringLiteral("Freitag 1 Z"));
        nothingActs(1);
    }
    QString thursday = QStringLiteral("Donnerstag 14 X T");
    for (int v : {ViewWeek, ViewWorkWeek}) {
        SCOPED_TRACE(v == ViewWeek ? "week" : "working-day week");
        view(v);
        click(QDate(2024, 3, 15));
        clickCell(1, 5);  // Bea's booking, Friday 9:00
        ASSERT_TRUE(screen->Items.Edit);
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(grid->Row(), 1);
        nothingActs(1);
        clickCell(3, 5);  // Friday 10:00, empty
        ASSERT_TRUE(screen->Items.Unavailable);
        clickCell(3, 0);
        nothingActs(3);
        clickCell(2, 4);  // Thursday 14
        EXPECT_EQ(box->toPlainText(), thursday);
        typeInBox(QStringLiteral(" W"));
        thursday += QStringLiteral(" W");
        clickCell(2, 0);
        EXPECT_EQ(notesOf(QDate(2024, 3, 14)), thursday);
        key(Qt::Key_Home);
        nothingActs(2);
    }
    {
        SCOPED_TRACE("day");
        view(ViewDay);
        click(QDate(2024, 3, 15));
        clickCell(1, 3);  // Bea's booking
        ASSERT_TRUE(screen->Items.Edit);
        key(Qt::Key_Home);
        EXPECT_EQ(grid->Col(), 0);
        EXPECT_EQ(offered(), QStringList({"New", "Unavailable", "Holiday"}));
        EXPECT_FALSE(box->isReadOnly());
        // Enter and Time Unavailable: the day shown, the label's time, no groomer.
        readDialog({30, 40, 20});
        key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(dialog, QStringList({"2", "2024-03-15", "09:00", ""}));
        readDialog({20, 30, 40, 50});
        QTest::mouseClick(screen->cmdUnavailable, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(dialog, QStringList({"2", "2024-03-15", "", "09:00", "10:00"}));
        watch.start();
        key(Qt::Key_Delete);
        EXPECT_FALSE(screen->EditAppointment(true));
        EXPECT_FALSE(screen->DeleteAppointment());
        EXPECT_FALSE(screen->CompleteAppointment());
        EXPECT_FALSE(screen->CancelAppointment());
        EXPECT_FALSE(screen->DidntShowAppointment());
        EXPECT_FALSE(screen->ViewPetDetails());
        // After Al's lunch: Time Available offers nothing on the label.
        clickCell(9, 2);
        ASSERT_TRUE(screen->Items.Available);
        clickCell(9, 0);
        EXPECT_FALSE(screen->Items.Available);
        EXPECT_FALSE(screen->SetTimeUnavailable(false));
        EXPECT_FALSE(screen->EditTimeUnavailable());
        watch.stop();
        EXPECT_EQ(opened, QStringList());
        // The box is the day's: a note typed is stored on it, left by a click.
        typeInBox(QStringLiteral("Tagesnotiz"));
        clickCell(2, 0);
        EXPECT_EQ(notesOf(QDate(2024, 3, 15)), QStringLiteral("Tagesnotiz"));
    }
    EXPECT_EQ(book(), bookings);
    EXPECT_EQ(days(), QStringLiteral("2024-03-01 00:00:00|0|Freitag 1 Z;2024-03-10 00:00:00|0|Sonntag 10;"
                                     "2024-03-14 00:00:00|0|Donnerstag 14 X T W W;2024-03-15 00:00:00|0|Tagesnotiz;"
                                     "2024-03-17 00:00:00|-1|Ruhetag;2024-03-20 00:00:00|-1|Closed"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("ErrorLog")), 0);
}

// A completed booking on a printed and exported invoice, opened from the
// calendar: its service lines and its record stay as the invoice shows them.
// Add/Update, Remove and OK each say 5050 and write nothing; the dialog stays
// open until Cancel.
TEST_F(CalendarActionsTest, TheDialogChangesNothingOfAnAppointmentOnAnInvoice)
{
    basMain::SessionState& s = basMain::Session();
    s.sopTaxRuleTypeSid = 1;
    s.sopUseTax1 = s.sopUseTax2 = true;
    s.sopTax1ServicesRate = zx::Currency::fromUnits(5);
    s.sopTax2ServicesRate = *zx::Currency::parse(QStringLiteral("9.975"), QLocale::c());
    const qint64 cut = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, "
                                           "srvUseTax2) VALUES ('Coupe', 1, 65, -1, -1)"));
    const qint64 claws = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, "
                                             "srvUseTax2) VALUES ('Coupe des griffes', 1, 14.99, -1, -1)"));
    exec(QStringLiteral("INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2) "
                        "VALUES ('Bain', 1, 20, -1, -1)"));
    const QString line = QStringLiteral(
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (?, ?, 1, ?, ?, 5, ?, 9.975, ?, ?)");
    exec(line, {completed, cut, 65, 65, 3.25, 6.48, 74.73});
    exec(line, {completed, claws, 14.99, 14.99, 0.75, 1.50, 17.24});
    const qint64 invoice = exec(
        QStringLiteral("INSERT INTO Invoice (invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal, "
                       "invHasPrinted, invFinExported) VALUES (1005, ?, '2024-03-14 00:00:00', 79.99, 4.00, 7.98, "
                       "91.97, -1, '2024-03-14 18:00:00')"),
        {customer});
    exec(QStringLiteral("UPDATE Appointment SET aptServiceTotal = 79.99, aptServiceTax = 4.00, aptServiceTax2 = 7.98, "
                        "aptSubTotal = 79.99, aptTax = 4.00, aptTax2 = 7.98, aptTotalCost = 91.97, aptInvoiceId = ? "
                        "WHERE aptId = ?"),
         {invoice, completed});
    // Every column of the rows the dialog could write.
    const auto snapshot = [this](const QString& sql) {
        QStringList out;
        for (zx::Recordset rs = rows(sql); !rs.eof(); rs.moveNext())
            for (int i = 0; i < rs.fieldCount(); ++i)
                out << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
        return out;
    };
    const QString apptSql = QStringLiteral("SELECT * FROM Appointment WHERE aptId = %1").arg(completed);
    const QString linesSql = QStringLiteral("SELECT * FROM AppointmentServices WHERE apsApptId = %1 ORDER BY apsId")
                                 .arg(completed);
    const QString invoiceSql = QStringLiteral("SELECT * FROM Invoice WHERE invId = %1").arg(invoice);
    const QStringList apptBefore = snapshot(apptSql), linesBefore = snapshot(linesSql),
                      invoiceBefore = snapshot(invoiceSql);

    // The calendar on Thursday 14 March, the booking double-clicked.
    open();
    click(QDate(2024, 3, 14));
    const CalendarGrid& g = screen->Content();
    int row = -1, col = -1;
    for (int r = 1; r < g.Rows && row < 0; ++r)
        for (int c = 1; c < g.Cols; ++c)
            if (g.gridCell(r, c).ItemId == completed) {
                row = r;
                col = c;
                break;
            }
    ASSERT_GE(row, 0) << "the booking is drawn";
    select(row, col);

    const QString refused = quorvel::GetResourceString(5050);
    QStringList steps;
    bool shownToTheEnd = false;
    testsupport::WhenShown<frmAppt>([&](frmAppt* shown) {
        // A dialog that saved and closed is gone: the steps after it say so.
        const QPointer<frmAppt> d(shown);
        const auto said = [&](const char* step, const std::function<void()>& act) {
            if (!d || !d->isVisible()) {
                steps << QString::fromLatin1(step) + QStringLiteral(": closed");
                return;
            }
            const qsizetype before = prompter->asked.size();
            act();
            QApplication::processEvents();
            QStringList texts;
            for (qsizetype i = before; i < prompter->asked.size(); ++i)
                texts << prompter->asked[i].text;
            steps << QString::fromLatin1(step) + QStringLiteral(": ") + texts.join(QLatin1Char('|'));
        };
        QPushButton* add = basApptService::cmdAddService(*d);
        QComboBox* services = basApptService::cboService(*d);
        QLineEdit* rate = basApptService::txtService(*d, 0);
        // A question would be answered Yes: only the refusal may stop a change.
        prompter->defaultAnswer = zx::mb::Yes;

        // The lines go by name: the second, Coupe des griffes, into the panel
        // and its rate typed anew.
        d->grdItems0->SetRow(2);
        d->grdItems_RowColChange(0);
        said("rate changed, Add/Update", [&] {
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, QStringLiteral("19.99"));
            QTest::mouseClick(add, Qt::LeftButton);
        });
        said("service added", [&] {
            const int k = services->findText(QStringLiteral("Bain"));
            services->setCurrentIndex(k);
            emit services->activated(k);
            QTest::mouseClick(add, Qt::LeftButton);
        });
        said("line removed", [&] {
            d->grdItems0->SetRow(1);
            d->grdItems_RowColChange(0);
            QTest::mouseClick(d->cmdDeleteService, Qt::LeftButton);
        });
        said("notes typed, OK", [&] {
            QWidget* notes = d->FieldControl(basFormActions::LocateByFieldId(*d, 200));
            notes->setFocus();
            QTest::keyClicks(notes, QStringLiteral("Nail trim redone"));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        });
        shownToTheEnd = d && d->isVisible();
        if (shownToTheEnd)
            QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    prompter->asked.clear();
    screen->grdAppt_DblClick();
    prompter->defaultAnswer = zx::mb::OK;

    EXPECT_EQ(steps, (QStringList{QStringLiteral("rate changed, Add/Update: ") + refused,
                                  QStringLiteral("service added: ") + refused,
                                  QStringLiteral("line removed: ") + refused,
                                  QStringLiteral("notes typed, OK: ") + refused}));
    EXPECT_TRUE(shownToTheEnd) << "the dialog stays open after the refused OK";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmAppt*>(w) && w->isVisible()) << "Cancel closed it";
    EXPECT_EQ(snapshot(apptSql), apptBefore);
    EXPECT_EQ(snapshot(linesSql), linesBefore);
    EXPECT_EQ(snapshot(invoiceSql), invoiceBefore);
    EXPECT_EQ(snapshot(QStringLiteral("SELECT invTotal, invFinExported FROM Invoice WHERE invId = %1").arg(invoice)),
              (QStringList{QStringLiteral("91.97"), QStringLiteral("2024-03-14 18:00:00")}));
}

// Unavailable times: the presets of a new one, one slot of a longer one deletes
// it whole, one deleted meanwhile reports 11002 and leaves the grid.
TEST_F(CalendarActionsTest, UnavailableTimes)
{
    open();
    select(2, 3);  // Bea, 09:30
    readDialog({20, 30, 40, 50});
    EXPECT_TRUE(screen->SetTimeUnavailable(true));
    EXPECT_EQ(dialog, QStringList({"2", "2024-03-15", QString::number(bea), "09:30", "10:30"}));
    select(2, 1);  // unassigned column
    readDialog({30});
    EXPECT_TRUE(screen->SetTimeUnavailable(true));
    EXPECT_EQ(dialog, QStringList({"2", ""}));
    view(ViewWeek);
    select(4, 4);  // Thursday 14 March, 10:30
    readDialog({20, 30, 40});
    EXPECT_TRUE(screen->SetTimeUnavailable(true));
    EXPECT_EQ(dialog, QStringList({"2", "2024-03-14", "", "10:30"}));
    EXPECT_EQ(count(QStringLiteral("EmployeeUnavailTimes")), 1);

    // The lunch covers rows 9 and 10 of Al's column; a three-slot one rows 3 to 5.
    view(ViewDay);
    const qint64 three = away(QDate(2024, 3, 15), QStringLiteral("10:00"), QStringLiteral("11:30"), bea, QString());
    screen->cmdRefresh_Click();
    select(4, 3);
    ASSERT_EQ(screen->Content().gridCell(4, 3).ItemId, three);
    readDialog({20, 40, 50});
    EXPECT_TRUE(screen->EditTimeUnavailable());
    EXPECT_EQ(dialog.mid(1), QStringList({"2024-03-15", "10:00", "11:30"}));
    EXPECT_TRUE(screen->SetTimeUnavailable(false));
    EXPECT_EQ(count(QStringLiteral("EmployeeUnavailTimes WHERE eutId = ") + QString::number(three)), 0);
    EXPECT_EQ(screen->Content().gridCell(3, 3).Kind, QString());
    // An appointment's cell is no unavailable time: nothing is deleted.
    select(1, 3);
    EXPECT_FALSE(screen->SetTimeUnavailable(false));
    EXPECT_EQ(count(QStringLiteral("EmployeeUnavailTimes")), 1);

    select(9, 2);
    exec(QStringLiteral("DELETE FROM EmployeeUnavailTimes WHERE eutId = ?"), {lunch});
    prompter->asked.clear();
    EXPECT_FALSE(screen->SetTimeUnavailable(false));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("Delete failed; This record does not appear to exist anymore.")));
    EXPECT_EQ(screen->Content().gridCell(9, 2).ItemId, lunch) << "not redrawn";
}

// The Time Unavailable dialog gives its date box the focus as it opens, with
// the whole text selected: a whole date typed replaces it and is stored.
TEST_F(CalendarActionsTest, TheUnavailableTimeDialogOpensWithItsDateSelectedWhole)
{
    const QLocale previous;
    for (const char* locale : {"de_DE", "en_US", "en_AU"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        exec(QStringLiteral("DELETE FROM EmployeeUnavailTimes WHERE eutId <> ?"), {lunch});
        prompter->asked.clear();
        open();
        select(2, 3);  // Bea, 09:30 today
        bool selected = false;
        testsupport::WhenShown<frmOneRecord>([&](frmOneRecord* d) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            QApplication::processEvents();
            NullableDateTimeEdit* date = d->dteData.value(basFormActions::LocateByFieldId(*d, 20));
            EXPECT_TRUE(date && enginetest::FocusInDate(date));
            selected = date && enginetest::WholeDateSelected(date);
            if (date && enginetest::FocusInDate(date))
                enginetest::TypeOnFocus(QDate(2024, 3, 16).toString(date->editor()->displayFormat()));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
            // Refused: the dialog is still open.
            QPointer<frmOneRecord> open(d);
            QApplication::processEvents();
            if (open && open->isVisible())
                open->cmdCancel_Click();
        });
        screen->SetTimeUnavailable(true);
        EXPECT_TRUE(selected);
        EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(substr(eutDate, 1, 10)) FROM EmployeeUnavailTimes "
                                        "WHERE eutId <> ?"),
                         {lunch})
                      .toString(),
                  QStringLiteral("2024-03-16"));
    }
    QLocale::setDefault(previous);
}

// A slot whose end passes midnight: the dialog shows the end as the time
// after midnight.
TEST_F(CalendarActionsTest, AnUnavailableTimePastMidnightEndsNextDay)
{
    basMain::Session().sopWorkStartTime = QStringLiteral("22:00");
    basMain::Session().sopWorkEndTime = QStringLiteral("23:59");
    basMain::Session().sopDefaultEmpUnavailable = QStringLiteral("02:00");
    open();
    select(4, 3);  // 23:30
    QString end;
    testsupport::WhenShown<frmOneRecord>([&](frmOneRecord* d) {
        end = basFormActions::GetFieldValue(*d, basFormActions::LocateByFieldId(*d, 50), true);
        d->cmdCancel_Click();
    });
    EXPECT_TRUE(screen->SetTimeUnavailable(true));
    EXPECT_EQ(end, QStringLiteral("01:30"));
}

// The notes box writes the notes alone. A note typed on Thursday 14 while
// another desk marks the 14th "Day is Holiday", and one typed on Wednesday 20
// (drawn as a holiday) while another desk marks it a working day: leaving the
// box by a click stores each note with the holiday mark as the other desk left it.
TEST_F(CalendarActionsTest, TheNotesBoxKeepsTheHolidayMarkAnotherDeskStored)
{
    open();
    keystest::InMainWindow shell(screen);
    view(ViewMonth);
    click(QDate(2024, 3, 15));
    FlexGrid* grid = screen->grdAppt;
    const auto clickDay = [&](const QDate& d) {
        const std::vector<CalendarDayEntry>& days = screen->Content().DayEntries;
        int i = 0;
        while (i < int(days.size()) && days[size_t(i)].DayDate != d)
            ++i;
        ASSERT_LT(i, int(days.size()));
        const QModelIndex index = grid->model()->index(i / 7, i % 7 + 1);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        QDate day;
        const char* otherDesk;
        const char* after;
    };
    const Case cases[] = {
        {"marked a holiday meanwhile", QDate(2024, 3, 14),
         "INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES ('2024-03-14 00:00:00', -1, '')",
         "-1 Vet 3pm"},
        {"made a working day meanwhile", QDate(2024, 3, 20),
         "UPDATE CalendarDay SET dayIsHoliday = 0 WHERE dayDate = '2024-03-20 00:00:00'", "0 ClosedVet 3pm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickDay(c.day);
        QTest::mouseClick(screen->txtDayNotes->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        keystest::Press(Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Vet 3pm"));
        otherDesk(QString::fromLatin1(c.otherDesk));
        clickDay(QDate(2024, 3, 12));
        EXPECT_EQ(stored(c.day), QString::fromLatin1(c.after));
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM ErrorLog").toInt(), 0);
}

// The holiday button sets the mark alone. Notes another desk stored after the
// calendar was drawn stay when the day view's 14th is marked "Day is Holiday"
// and its 20th (drawn as a holiday) made a working day by real clicks, and the
// box's untouched text, clicked into and left, writes nothing over them.
TEST_F(CalendarActionsTest, TheHolidayButtonKeepsNotesAnotherDeskStored)
{
    // Days to come (past days take no mark): a Tuesday, and the Wednesday after
    // it stored as a holiday before the calendar draws it.
    QDate tuesday = QDate::currentDate().addDays(7);
    while (tuesday.dayOfWeek() != Qt::Tuesday)
        tuesday = tuesday.addDays(1);
    const QDate wednesday = tuesday.addDays(1);
    const auto day = [](const QDate& d) { return QString(zx::DbValue::FromDate(d)); };
    exec(QStringLiteral("INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES (?, -1, '')"),
         {day(wednesday)});
    open();
    keystest::InMainWindow shell(screen);
    view(ViewDay);
    struct Case {
        const char* name;
        QDate day;
        QString otherDesk;
        const char* after;
    };
    const Case cases[] = {
        {"marked a holiday", tuesday,
         QStringLiteral("INSERT INTO CalendarDay (dayDate, dayIsHoliday, dayNotes) VALUES ('%1', 0, 'Vet 3pm')")
             .arg(day(tuesday)),
         "-1 Vet 3pm"},
        {"made a working day", wednesday,
         QStringLiteral("UPDATE CalendarDay SET dayNotes = 'Closed for the vet' WHERE dayDate = '%1'")
             .arg(day(wednesday)),
         "0 Closed for the vet"},
    };
    prompter->asked.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(c.day);
        const QModelIndex slot = screen->grdAppt->model()->index(0, 1);
        QTest::mouseClick(screen->grdAppt->viewport(), Qt::LeftButton, {},
                          screen->grdAppt->visualRect(slot).center());
        QApplication::processEvents();
        // Clicked into and left untouched, while another desk stores its notes.
        QTest::mouseClick(screen->txtDayNotes->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        otherDesk(c.otherDesk);
        ASSERT_TRUE(screen->cmdHoliday->isEnabled()) << screen->cmdHoliday->isVisible();
        QTest::mouseClick(screen->cmdHoliday, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(stored(c.day), QString::fromLatin1(c.after));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM ErrorLog").toInt(), 0);
}

// Holidays keep the notes shown; the notes are stored whenever the box loses
// the focus; bold days follow a refresh.
TEST_F(CalendarActionsTest, HolidaysNotesAndBoldDays)
{
    auto day = [&](const QDate& d) {
        zx::Recordset rs = rows(QStringLiteral("SELECT dayIsHoliday, dayNotes FROM CalendarDay WHERE dayDate = ?"),
                                {zx::DbValue::FromDate(d)});
        return rs.eof() ? QStringLiteral("none")
                        : QStringLiteral("%1 %2").arg(rs.value(0).toInt()).arg(rs.value(1).toString());
    };
    open();
    view(ViewMonth);
    click(QDate(2024, 3, 21));
    select(2, 3);  // entry 9: Wednesday 6 March
    screen->txtDayNotes->setPlainText(QStringLiteral("Staff day"));
    screen->txtDayNotes->document()->setModified(true);  // as typed
    EXPECT_TRUE(screen->MarkDayAsHoliday());
    EXPECT_EQ(day(QDate(2024, 3, 6)), QStringLiteral("-1 Staff day"));
    select(2, 3);
    EXPECT_TRUE(screen->Content().DayEntries[9].IsHoliday);
    EXPECT_TRUE(screen->MarkDayAsHoliday());
    EXPECT_EQ(day(QDate(2024, 3, 6)), QStringLiteral("0 Staff day"));
    select(2, 3);
    screen->txtDayNotes->clear();
    screen->txtDayNotes->document()->setModified(true);
    EXPECT_TRUE(screen->MarkDayAsHoliday());
    select(2, 3);
    EXPECT_TRUE(screen->MarkDayAsHoliday());
    EXPECT_EQ(day(QDate(2024, 3, 6)), QStringLiteral("none"));

    // Notes: written on leaving the box once typed in; untouched, nothing.
    select(2, 4);
    screen->txtDayNotes_LostFocus();
    EXPECT_EQ(day(QDate(2024, 3, 7)), QStringLiteral("none"));
    screen->txtDayNotes->setPlainText(QStringLiteral("Van's in for service"));
    screen->txtDayNotes->document()->setModified(true);
    screen->txtDayNotes_LostFocus();
    EXPECT_EQ(day(QDate(2024, 3, 7)), QStringLiteral("0 Van's in for service"));
    EXPECT_EQ(screen->Content().DayEntries[10].Notes, QStringLiteral("Van's in for service"));
    // Leaving the box by the focus stores quotes and long texts as typed.
    const QString odd = QStringLiteral("Bob's \"big\" day; DROP TABLE CalendarDay; ") + QString(300, QLatin1Char('x'));
    screen->txtDayNotes->setPlainText(odd);
    screen->txtDayNotes->document()->setModified(true);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(screen->txtDayNotes, &out);
    EXPECT_EQ(day(QDate(2024, 3, 7)), QStringLiteral("0 ") + odd);

    // Another workstation removed the holiday row meanwhile: the day is a
    // working day as asked, with no error box.
    click(QDate(2024, 3, 20));
    exec(QStringLiteral("DELETE FROM CalendarDay"));
    prompter->asked.clear();
    EXPECT_TRUE(screen->MarkDayAsHoliday());
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(day(QDate(2024, 3, 20)), QStringLiteral("none"));

    // Day view: the drawn day, not a date the keyboard moved to.
    view(ViewDay);
    click(QDate(2024, 3, 15));
    screen->mthAppt->setSelectedDate(QDate(2024, 3, 19));
    EXPECT_TRUE(screen->MarkDayAsHoliday());
    EXPECT_EQ(day(QDate(2024, 3, 15)).left(2), QStringLiteral("-1"));
    EXPECT_EQ(day(QDate(2024, 3, 19)), QStringLiteral("none"));

    // Bold days after a refresh.
    appt(QDate(2024, 3, 27), QTime(9, 0), 30, bea, StatusBooked);
    click(QDate(2024, 3, 15));
    screen->cmdRefresh_Click();
    EXPECT_EQ(screen->mthAppt->dateTextFormat(QDate(2024, 3, 27)).fontWeight(), QFont::Bold);
    EXPECT_NE(screen->mthAppt->dateTextFormat(QDate(2024, 3, 18)).fontWeight(), QFont::Bold) << "no-shows only";
}

// The reports from the selection: their refusals, the formulas stored and the
// rows printed.
TEST_F(CalendarActionsTest, ReportsFromTheSelection)
{
    const qint64 plain = appt(QDate(2024, 3, 15), QTime(11, 0), 30, al);
    const qint64 gone = appt(QDate(2024, 3, 15), QTime(12, 0), 30, al, StatusCancelled);
    exec(QStringLiteral("UPDATE Pet SET petName = 'Rex the Brave'"));
    open();
    // Worksheet of one appointment.
    report(31);
    select(0, 0);
    EXPECT_FALSE(screen->PrintReport(2));
    select(5, 1);  // empty
    EXPECT_FALSE(screen->PrintReport(2));
    select(9, 2);  // unavailable
    EXPECT_FALSE(screen->PrintReport(2));
    select(5, 2);  // 11:00, no groom style
    EXPECT_FALSE(screen->PrintReport(1));
    EXPECT_EQ(messages(), QStringList({quorvel::Message(5099), quorvel::Message(5099), quorvel::Message(5099),
                                       quorvel::Message(5096)}));
    prompter->asked.clear();
    select(1, 3);
    EXPECT_TRUE(screen->PrintReport(2));
    EXPECT_EQ(parameters(31), QStringLiteral("{qGroomersWorksheet.aptId} = %1").arg(booked));
    const QString sheet = printedText();
    EXPECT_TRUE(sheet.contains(QStringLiteral("Lion cut"))) << sheet.toStdString();

    // Worksheets of the day: only those with a groom style.
    report(32);
    EXPECT_TRUE(screen->PrintReport(2));
    EXPECT_EQ(parameters(32), QStringLiteral("( {qGroomersWorksheet.aptId} = %1)").arg(booked));
    exec(QStringLiteral("UPDATE Appointment SET aptGroomStyleId = ? WHERE aptId = ?"), {style, plain});
    screen->cmdRefresh_Click();
    select(1, 3);
    EXPECT_TRUE(screen->PrintReport(2));
    EXPECT_EQ(parameters(32), QStringLiteral("( {qGroomersWorksheet.aptId} = %1 OR {qGroomersWorksheet.aptId} = %2)")
                                  .arg(plain)
                                  .arg(booked));
    EXPECT_EQ(printedText().count(QStringLiteral("Groomer's Worksheet: Rex the Brave")), 2);
    click(QDate(2024, 3, 18));
    select(1, 1);
    EXPECT_FALSE(screen->PrintReport(2));
    EXPECT_EQ(messages(), QStringList(quorvel::Message(5100)));
    prompter->asked.clear();

    // The lists: the drawn day without cancelled appointments, in a day-first locale too.
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    click(QDate(2024, 3, 15));
    screen->mthAppt->setSelectedDate(QDate(2024, 3, 3));  // the keyboard: nothing drawn
    select(0, 0);
    for (qint64 id : {33, 36}) {
        SCOPED_TRACE(id);
        report(id);
        EXPECT_FALSE(screen->PrintReport(2));
        EXPECT_EQ(messages(), QStringList(quorvel::Message(5101)));
        prompter->asked.clear();
        select(1, 0);  // the time column is the day in the day view
        EXPECT_TRUE(screen->PrintReport(2));
        EXPECT_EQ(parameters(id),
                  QStringLiteral("{qApptList.aptDate} = Date(2024, 3, 15) AND {qApptList.aptStatusSid} <> 3"));
        const QString list = printedText();
        EXPECT_EQ(list.count(QStringLiteral("Rex the Brave")), 2) << list.toStdString();
        EXPECT_TRUE(list.contains(QStringLiteral("Appointments: 2")));
        select(0, 0);
        (void)gone;
    }
    QLocale::setDefault(was);
    view(ViewMonth);
    select(3, 5);  // Friday 15 March
    report(33);
    EXPECT_TRUE(screen->PrintReport(2));
    EXPECT_TRUE(parameters(33).contains(QStringLiteral("Date(2024, 3, 15)")));
    select(3, 0);
    EXPECT_FALSE(screen->PrintReport(2));
    EXPECT_EQ(messages(), QStringList(quorvel::Message(5101)));
    prompter->asked.clear();

    // The worksheet: an outside-hours line wins over the current cell; a cell
    // of several asks which, titled like the Complete button.
    exec(QStringLiteral("UPDATE Appointment SET aptGroomStyleId = ? WHERE aptId = ?"), {style, earlyNoShow});
    view(ViewDay);
    click(QDate(2024, 3, 18));
    select(3, 2);
    ASSERT_EQ(screen->lstOutsideHours->count(), 1);
    screen->lstOutsideHours->setCurrentRow(0);
    report(31);
    EXPECT_TRUE(screen->PrintReport(2));
    EXPECT_EQ(parameters(31), QStringLiteral("{qGroomersWorksheet.aptId} = %1").arg(earlyNoShow));
    appt(QDate(2024, 3, 15), QTime(9, 0), 30, bea);
    click(QDate(2024, 3, 15));
    select(1, 3);
    ASSERT_TRUE(screen->Content().gridCell(1, 3).HasSeveral);
    pick([](frmSelectList* p) { p->cmdCancel_Click(); });
    EXPECT_FALSE(screen->PrintReport(2));
    EXPECT_EQ(picked.value(0), QStringLiteral("Complete"));
    EXPECT_TRUE(messages().isEmpty());
}

// The window print: refused as a preview; printed landscape in the print
// layout, and the window's layout back afterwards, also after a failure.
TEST_F(CalendarActionsTest, WindowPrintIsLandscapeAndPutsTheLayoutBack)
{
    open();
    screen->show();
    screen->resize(1000, 700);
    QApplication::processEvents();
    const QRect grid = screen->grdAppt->geometry();
    const QSize size = screen->size();
    report(34);
    EXPECT_FALSE(screen->PrintReport(1));
    EXPECT_EQ(messages(), QStringList(quorvel::Message(5104)));
    prompter->asked.clear();

    QSize printedSize;
    bool panelsHidden = false;
    int gridTop = -1;
    reports::SetDefaultPrinterSetup([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        printedSize = screen->size();
        panelsHidden = !screen->mthAppt->isVisible() && !screen->cmdRefresh->isVisible()
                       && !screen->cmdComplete->isVisible() && !screen->tbReports->isVisible();
        gridTop = screen->grdAppt->y();
        return true;
    });
    EXPECT_FALSE(screen->PrintReport(2));
    EXPECT_EQ(printedSize, QSize(twips::ToPixels(16000, screen), twips::ToPixels(11000, screen)));
    EXPECT_TRUE(panelsHidden);
    EXPECT_EQ(gridTop, twips::ToPixels(10, screen));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QString pageSize = QString::fromUtf8(info.readAllStandardOutput()).section(QStringLiteral("Page size:"), 1).section('\n', 0, 0);
    const QStringList wh = pageSize.simplified().split(' ');
    ASSERT_GE(wh.size(), 3) << pageSize.toStdString();
    EXPECT_GT(wh[0].toDouble(), wh[2].toDouble()) << "landscape: " << pageSize.toStdString();
    EXPECT_EQ(screen->size(), size);
    EXPECT_EQ(screen->grdAppt->geometry(), grid);
    EXPECT_TRUE(screen->mthAppt->isVisible());
    EXPECT_TRUE(screen->cmdComplete->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

    // No printer: said so, and the layout is back all the same.
    reports::SetDefaultPrinterSetup([](QPrinter&) { return false; });
    EXPECT_FALSE(screen->PrintReport(2));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(screen->size(), size);
    EXPECT_EQ(screen->grdAppt->geometry(), grid);
    EXPECT_TRUE(screen->findChild<QFrame*>(QStringLiteral("fraBtns_1"))->isVisible());
}

}  // namespace
