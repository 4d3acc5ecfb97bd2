// The alerts screen on a seeded database and the real definitions: the view
// filters, status colours and contact pictures, the row change (details, the
// stored item count, the empty alert offered for cancelling), the actions
// (letters, labels and lists printed to PDF, e-mail handed to the bulk sender,
// the backup hand-off) and the status changes.
#include "PrintedLetters.h"
#include "RecordsTestSupport.h"
#include "ReportsTestSupport.h"

#include "Clock.h"
#include "ShellIcons.h"
#include "SmtpTestServer.h"
#include "basCombo.h"
#include "basGrid.h"
#include "FlexGrid.h"
#include "basReportRunner.h"
#include "frmAlerts.h"
#include "frmReportPreview.h"
#include "KeysInMainWindow.h"
#include "QuorvelStrings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

using namespace recordstest;

namespace {

class AlertsScreen : public RecordsTest {
protected:
    void PrepareDatabase() override
    {
        // Today is 2026-03-10. Customer 40000 is reminded by post, 7 by e-mail.
        ASSERT_TRUE(ExecSql(dbPath, R"sql(
            INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText4) VALUES
              (901, 5, 'Rabies', 'True'), (902, 5, 'Kennel Cough', 'True'), (903, 1, 'Mrs', NULL);
            INSERT INTO Customer (cstId, cstTitleLid, cstFName, cstLName, cstAddress1, cstEmail, cstHphone,
                                  cstReminders, cstRemindTypeSid) VALUES
              (40000, 903, 'Ann', 'Lee', '1 High Street', 'ann@example.com', '555-0101', -1, 3),
              (7, NULL, 'Bo', 'Day', '2 Low Road', 'bo@example.com', '555-0102', -1, 1);
            INSERT INTO Pet (petId, petCustId, petName) VALUES (70000, 40000, 'Rex'), (2, 40000, 'Tia'), (3, 7, 'Max');
            INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateExpires) VALUES
              (70000, 901, '2026-03-20 00:00:00'), (2, 902, '2026-04-01 00:00:00'), (2, 901, '2026-06-01 00:00:00');
            INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptStatusSid, aptReminder) VALUES
              (3, '2026-03-11 00:00:00', '1899-12-30 10:30:00', 1, -1);
            INSERT INTO Alert (altId, altTypeSid, altMethodSid, altDateRaised, altNbrItems, altStartDate, altEndDate,
                               altStatusSid) VALUES
              (1, 1, 3, '2026-03-10 00:00:00', 5, '2026-03-10 00:00:00', '2026-04-10 00:00:00', 1),
              (2, 3, 1, '2026-03-10 00:00:00', 1, '2026-03-10 00:00:00', '2026-03-12 00:00:00', 1),
              (3, 4, 0, '2026-03-10 00:00:00', 1, '2026-03-10 00:00:00', '2026-03-10 00:00:00', 1),
              (4, 2, 2, '2026-03-10 00:00:00', 1, '2026-03-10 00:00:00', '2026-03-17 00:00:00', 1),
              (5, 1, 1, '2026-03-01 00:00:00', 2, '2026-03-01 00:00:00', '2026-04-10 00:00:00', 2),
              (6, 1, 2, '2025-12-01 00:00:00', 2, '2025-12-01 00:00:00', '2026-01-01 00:00:00', 3);
        )sql"));
    }

    void SetUp() override
    {
        zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        RecordsTest::SetUp();
        basMain::SessionState& s = basMain::Session();
        s.sopCompanyName = QStringLiteral("Happy Paws");
        s.sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        s.sDatabaseFolder = folder + QLatin1Char('/');
        s.sopPaperSize = 1;
        for (const char* n : {"mnuAlertRightDoAction", "mnuAlertRightBar1", "mnuAlertRightCancel",
                              "mnuAlertRightComplete", "mnuAlertRightAwaiting", "mnuAlertRightBar2", "mnuFileBackup"})
            menu.insert(QLatin1String(n), new QAction(&templ));
        formengine::Services& fs = formengine::services();
        fs.MenuItem = [this](const QString& name) { return menu.value(name); };
        fs.ToolbarIcon = [](const QString& key) { return shellicons::ToolbarIcon(key); };
        fs.ShowPopupMenu = [this](const QString& name, const QPoint&) { popups << name; };
        pdf = QDir(folder).filePath(QStringLiteral("printed.pdf"));
        printer = std::make_unique<reportstest::PdfDefaultPrinter>(pdf);
    }

    void TearDown() override
    {
        delete alerts;
        delete reports::frmReportPreview::Instance();
        printer.reset();
        zx::Clock::Release();
        QLocale::setDefault(QLocale::c());
        RecordsTest::TearDown();
    }

    // Opens the screen as LoadForm does.
    void Open()
    {
        alerts = new frmAlerts;
        alerts->setPInstance(1);
        alerts->resize(1000, 700);
        ASSERT_TRUE(alerts->Load()) << Messages().join('|').toStdString();
    }

    QStringList Column(int col) const
    {
        QStringList out;
        for (int r = 1; r < alerts->grdAlert->Rows(); ++r)
            out << alerts->grdAlert->TextMatrix(r, col);
        return out;
    }
    // Makes the row of an alert current, as a click on it does.
    // The current row's alert and status, as the list shows them.
    QStringList CurrentRow()
    {
        const int row = alerts->grdAlert->Row();
        return {alerts->grdAlert->TextMatrix(row, frmAlerts::ColId),
                alerts->grdAlert->TextMatrix(row, frmAlerts::ColStatus)};
    }
    void Select(qint64 alertId)
    {
        const int row = Column(frmAlerts::ColId).indexOf(QString::number(alertId)) + 1;
        ASSERT_GE(row, 1) << alertId;
        // A new current row runs the row change; a click on the current one runs it again.
        if (alerts->grdAlert->Row() == row)
            alerts->RowChange();
        else
            alerts->grdAlert->SetRow(row);
    }
    void Choose(QComboBox* c, qint64 id)
    {
        for (int i = 0; i < c->count(); ++i)
            if (basCombo::ItemId(c, i) == id) {
                c->setCurrentIndex(i);
                emit c->activated(i);
                return;
            }
        ADD_FAILURE() << "no entry " << id;
    }
    void ChooseAction(int code)
    {
        Choose(alerts->cboAction, code);
    }
    QString Status(qint64 alertId)
    {
        return Rows(dbPath, QStringLiteral("SELECT altStatusSid FROM Alert WHERE altId = %1").arg(alertId))[0][0];
    }
    QList<QStringList> Printed()
    {
        return Rows(dbPath, "SELECT lprCustId, lprPetId, lprText FROM LetterPrint WHERE lprUserId = 1 ORDER BY lprId");
    }
    bool Visible(const char* item) { return menu.value(QLatin1String(item))->isVisible(); }

    QPointer<frmAlerts> alerts;
    QMap<QString, QAction*> menu;
    QStringList popups;
    QString pdf;
    std::unique_ptr<reportstest::PdfDefaultPrinter> printer;
};

TEST_F(AlertsScreen, FiltersColoursAndPictures)
{
    Open();
    // Awaiting first, then by description; every alert with all three on "(All)".
    EXPECT_EQ(Column(frmAlerts::ColId), (QStringList{"2", "3", "4", "1", "6", "5"}));
    EXPECT_EQ(alerts->cboViewType->currentText(), "(All)");
    EXPECT_EQ(basCombo::ItemId(alerts->cboViewType, 0), 0);

    const struct {
        QComboBox* frmAlerts::*view;
        qint64 value;
        QStringList ids;
    } filters[] = {
        {&frmAlerts::cboViewStatus, 2, {"5"}},
        {&frmAlerts::cboViewStatus, 3, {"6"}},
        {&frmAlerts::cboViewType, 1, {"1", "6", "5"}},
        {&frmAlerts::cboViewMethod, 2, {"4", "6"}},
        {&frmAlerts::cboViewMethod, 0, {"2", "3", "4", "1", "6", "5"}},
    };
    for (const auto& f : filters) {
        for (QComboBox* c : {alerts->cboViewType, alerts->cboViewStatus, alerts->cboViewMethod})
            c->setCurrentIndex(0);
        Choose(alerts->*f.view, f.value);
        EXPECT_EQ(Column(frmAlerts::ColId), f.ids) << f.value;
    }

    // Read from the grid's cells without moving the current row.
    const FlexGrid* g = alerts->grdAlert;
    const FlexGridModel* cells = g->gridModel();
    for (int r = 1; r < g->Rows(); ++r) {
        const int status = g->TextMatrix(r, frmAlerts::ColStatus).toInt();
        EXPECT_EQ(cells->backColour(r, frmAlerts::ColStatusName), frmAlerts::StatusColour(status)) << r;
        EXPECT_EQ(cells->foreColour(r, frmAlerts::ColStatusName), QColor(Qt::white)) << r;
        const bool hasMethod = g->TextMatrix(r, frmAlerts::ColMethod).toInt() > 0;
        EXPECT_EQ(!cells->cellPixmap(r, frmAlerts::ColContactPic).isNull(), status == 1 && hasMethod) << r;
    }
    EXPECT_EQ(frmAlerts::StatusColour(1), QColor(0, 192, 0));
    EXPECT_EQ(frmAlerts::StatusColour(2), QColor(255, 0, 0));
    EXPECT_EQ(frmAlerts::StatusColour(3), QColor(128, 128, 128));
    EXPECT_EQ((QStringList{frmAlerts::ContactPictureKey(1), frmAlerts::ContactPictureKey(2),
                           frmAlerts::ContactPictureKey(3), frmAlerts::ContactPictureKey(4)}),
              (QStringList{"Email", "Phone", "Post", "Backup"}));
    for (const char* key : {"Email", "Phone", "Post", "Backup"})
        EXPECT_FALSE(shellicons::ToolbarIcon(QLatin1String(key)).isNull()) << key;

    // Nothing matches: one empty row, every action and status button off, the pop-up bare.
    Choose(alerts->cboViewStatus, 2);
    Choose(alerts->cboViewType, 3);
    EXPECT_EQ(Column(frmAlerts::ColId), QStringList{""});
    for (QWidget* w : std::initializer_list<QWidget*>{alerts->cboAction, alerts->cmdDoAction, alerts->cboLetter,
                                                     alerts->chkPreview, alerts->cboAddress, alerts->cmdCancel,
                                                     alerts->cmdComplete, alerts->cmdAwaiting})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (const char* item : {"mnuAlertRightDoAction", "mnuAlertRightBar1", "mnuAlertRightCancel",
                             "mnuAlertRightComplete", "mnuAlertRightAwaiting", "mnuAlertRightBar2"})
        EXPECT_FALSE(Visible(item)) << item;
    // Only the phone filter's first row, the empty birthdays alert, asked to be cancelled.
    EXPECT_EQ(Messages(), QStringList{"This alert has nothing to do; do you wish to cancel it?"});
    EXPECT_EQ(Status(4), "1");
}

// The list shows the alerts' rows cell for cell as their recordset gives them,
// in its order: empty values, a blank description, texts beyond ASCII and the
// date window with a time.
TEST_F(AlertsScreen, ListShowsEveryCellOfTheAlertsRead)
{
    ASSERT_TRUE(ExecSql(dbPath, R"sql(
        INSERT INTO AlertTypes (attId, attMethodId, attDescr, attDefaultAction) VALUES
          (9, 1, 'Grooming ' || char(8211) || ' ' || char(201) || 't' || char(233), NULL), (9, 2, '   ', 1);
        INSERT INTO Alert (altId, altTypeSid, altMethodSid, altDateRaised, altNbrItems, altStartDate, altEndDate,
                           altStatusSid) VALUES
          (7, 9, 1, '2026-03-09 00:00:00', NULL, '2026-03-09 14:30:00', NULL, 1),
          (8, 9, 2, NULL, 3, NULL, '2026-03-20 00:00:00', 2);
    )sql"));
    Open();
    FlexGrid read;
    read.SetCols(alerts->grdAlert->Cols());
    read.SetRows(2);
    zx::Recordset rs = basMain::Session().objAppDbSql->SelectAlerts(0, 0, 0);
    ASSERT_EQ(basGrid::FillGenericGridFromRecordset(&read, rs), 8);
    ASSERT_EQ(alerts->grdAlert->Rows(), read.Rows());
    for (int r = 1; r < read.Rows(); ++r)
        for (int c = 0; c < read.Cols(); ++c)
            EXPECT_EQ(alerts->grdAlert->TextMatrix(r, c), read.TextMatrix(r, c)) << r << ", " << c;
    EXPECT_EQ(Column(frmAlerts::ColId), (QStringList{"2", "3", "7", "4", "1", "6", "8", "5"}));
    const int row = Column(frmAlerts::ColId).indexOf("7") + 1;
    EXPECT_EQ(alerts->grdAlert->TextMatrix(row, 4), QStringLiteral("Grooming \u2013 \u00c9t\u00e9"));
    EXPECT_EQ(alerts->grdAlert->TextMatrix(row, frmAlerts::ColNbrItems), "");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// A read that fails is reported once, as the list's own failure, and the rows
// shown before stay.
TEST_F(AlertsScreen, AFailedReadIsReportedOnceAndLeavesTheList)
{
    Open();
    const QStringList before = Column(frmAlerts::ColId);
    ASSERT_TRUE(ExecSql(dbPath, "ALTER TABLE Alert RENAME TO AlertGone"));
    EXPECT_FALSE(alerts->GetAlerts());
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages()[0].contains("GetAlerts")) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains("no such table")) << Messages()[0].toStdString();
    EXPECT_EQ(Column(frmAlerts::ColId), before);
}

TEST_F(AlertsScreen, RowChangeShowsDetailsAndKeepsTheCountInStep)
{
    Open();
    // Row 1, the appointment reminder: its one appointment, the default e-mail action.
    EXPECT_EQ(alerts->mAlertType, 3);
    EXPECT_EQ(alerts->grdDetails->TextMatrix(1, 3), "Max");
    EXPECT_EQ(basCombo::ItemId(alerts->cboAction, alerts->cboAction->currentIndex()), 1);
    EXPECT_TRUE(alerts->cmdCancel->isEnabled() && alerts->cmdComplete->isEnabled());
    EXPECT_FALSE(alerts->cmdAwaiting->isEnabled());
    EXPECT_TRUE(Visible("mnuAlertRightDoAction") && Visible("mnuAlertRightCancel") && Visible("mnuAlertRightBar2"));
    EXPECT_FALSE(Visible("mnuAlertRightAwaiting"));

    // The vaccination alert stored 5 items; its details show 2: stored and shown.
    Select(1);
    EXPECT_EQ(alerts->grdDetails->Rows() - 1, 2);
    EXPECT_EQ(alerts->grdAlert->TextMatrix(alerts->grdAlert->Row(), frmAlerts::ColNbrItems), "2");
    EXPECT_EQ(Rows(dbPath, "SELECT altNbrItems FROM Alert WHERE altId = 1")[0][0], "2");
    EXPECT_EQ(alerts->mAlertStartDate.date(), QDate(2026, 3, 10));
    EXPECT_EQ(alerts->mAlertEndDate.date(), QDate(2026, 4, 10));

    // Completed with a future end: awaiting again allowed; cancelled and past: not,
    // and its action controls are off.
    Select(5);
    EXPECT_FALSE(alerts->cmdCancel->isEnabled());
    EXPECT_TRUE(alerts->cmdAwaiting->isEnabled());
    EXPECT_TRUE(alerts->cboAction->isEnabled());
    EXPECT_EQ(alerts->grdDetails->TextMatrix(1, 0), "");
    Select(6);
    EXPECT_FALSE(alerts->cmdAwaiting->isEnabled() || alerts->cmdCancel->isEnabled() || alerts->cmdComplete->isEnabled());
    EXPECT_FALSE(alerts->cboAction->isEnabled() || alerts->cmdDoAction->isEnabled() || alerts->cboLetter->isEnabled());

    // A backup alert: the action panel gives way to "&Do Backup!", which runs the
    // main window's backup command.
    Select(3);
    EXPECT_FALSE(alerts->picActions->isVisibleTo(alerts));
    EXPECT_TRUE(alerts->cmdCustomAction->isVisibleTo(alerts));
    EXPECT_EQ(alerts->cmdCustomAction->text(), "&Do Backup!");
    EXPECT_FALSE(Visible("mnuAlertRightDoAction"));
    int backups = 0;
    QObject::connect(menu.value("mnuFileBackup"), &QAction::triggered, [&] { ++backups; });
    alerts->cmdCustomAction->click();
    EXPECT_EQ(backups, 1);
    Select(2);
    EXPECT_TRUE(alerts->picActions->isVisibleTo(alerts));
    EXPECT_FALSE(alerts->cmdCustomAction->isVisibleTo(alerts));

    // The right button makes the row under the pointer current and shows the pop-up.
    const QRect cell = alerts->grdAlert->visualRect(alerts->grdAlert->model()->index(3, 1));
    alerts->ShowPopupAt(cell.center());
    EXPECT_EQ(alerts->grdAlert->Row(), 4);
    EXPECT_EQ(popups, QStringList{"mnuAlertRight"});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(AlertsScreen, AnAlertWithNothingToDoIsOfferedForCancelling)
{
    Open();
    prompter->answers = {zx::mb::No};
    // A click on the birthdays alert (no pet has a birthday) asks once.
    const int row = Column(frmAlerts::ColId).indexOf("4") + 1;
    QTest::mouseClick(alerts->grdAlert->viewport(), Qt::LeftButton, {},
                      alerts->grdAlert->visualRect(alerts->grdAlert->model()->index(row - 1, 1)).center());
    EXPECT_EQ(alerts->grdAlert->Row(), row);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], "This alert has nothing to do; do you wish to cancel it?");
    EXPECT_EQ(Status(4), "1");
    // A click on the current row asks again.
    const QRect cell = alerts->grdAlert->visualRect(alerts->grdAlert->model()->index(alerts->grdAlert->Row() - 1, 1));
    QTest::mouseClick(alerts->grdAlert->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Messages().size(), 2);

    prompter->answers = {zx::mb::Yes};
    Select(4);
    EXPECT_EQ(Status(4), "3");
    EXPECT_EQ(Rows(dbPath, "SELECT altStatusUser FROM Alert WHERE altId = 4")[0][0], "1");
    // Reloaded with row 1 current.
    EXPECT_EQ(alerts->grdAlert->Row(), 1);
    EXPECT_EQ(Column(frmAlerts::ColId), (QStringList{"2", "3", "1", "4", "6", "5"}));
    EXPECT_EQ(Messages().size(), 3);
}

// A reload colours and pictures every row in the grid without making each row
// current in turn, under the busy pointer; a status change leaves each row with
// the colour and picture of the alert it now holds.
TEST_F(AlertsScreen, ReloadColoursEveryRowWithoutMovingTheCurrentCell)
{
    Open();
    FlexGrid* g = alerts->grdAlert;
    int moves = 0;
    QList<int> pointers;  // the override pointer while the list was refilled
    QObject::connect(g, &FlexGrid::RowColChange, alerts.data(), [&] { ++moves; });
    const auto notePointer = [&] {
        const QCursor* c = QGuiApplication::overrideCursor();
        pointers << (c ? int(c->shape()) : -1);
    };
    QObject::connect(g->gridModel(), &QAbstractItemModel::modelReset, alerts.data(), notePointer);
    QObject::connect(g->gridModel(), &QAbstractItemModel::rowsInserted, alerts.data(), notePointer);
    QObject::connect(g->gridModel(), &QAbstractItemModel::dataChanged, alerts.data(), notePointer);

    const auto checkRows = [&](const char* when) {
        SCOPED_TRACE(when);
        const FlexGridModel* cells = g->gridModel();
        for (int r = 1; r < g->Rows(); ++r) {
            const int status = g->TextMatrix(r, frmAlerts::ColStatus).toInt();
            EXPECT_EQ(cells->backColour(r, frmAlerts::ColStatusName), frmAlerts::StatusColour(status)) << r;
            EXPECT_EQ(cells->foreColour(r, frmAlerts::ColStatusName), QColor(Qt::white)) << r;
            const bool hasMethod = g->TextMatrix(r, frmAlerts::ColMethod).toInt() > 0;
            EXPECT_EQ(!cells->cellPixmap(r, frmAlerts::ColContactPic).isNull(), status == 1 && hasMethod) << r;
        }
        EXPECT_EQ(g->Row(), 1);
    };
    checkRows("opened");

    // The whole list again, from the type filter: one move at most, to row 1.
    Choose(alerts->cboViewType, 1);
    moves = 0;
    pointers.clear();
    Choose(alerts->cboViewType, 0);
    EXPECT_EQ(Column(frmAlerts::ColId), (QStringList{"2", "3", "4", "1", "6", "5"}));
    EXPECT_LE(moves, 1);
    ASSERT_FALSE(pointers.isEmpty());
    for (int shape : pointers)
        EXPECT_EQ(shape, int(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    checkRows("reloaded");

    // Alert 2 (awaiting, e-mail, green, pictured) completed: it moves down to row 5,
    // the rows that take its place keep their own colours and pictures.
    Select(2);
    moves = 0;
    pointers.clear();
    alerts->CompleteAlert();
    EXPECT_EQ(Column(frmAlerts::ColId), (QStringList{"3", "4", "1", "6", "2", "5"}));
    EXPECT_LE(moves, 2);  // to row 1 before the reload, and nowhere else
    ASSERT_FALSE(pointers.isEmpty());
    for (int shape : pointers)
        EXPECT_EQ(shape, int(Qt::WaitCursor));
    checkRows("after a status change");
    EXPECT_EQ(g->gridModel()->backColour(5, frmAlerts::ColStatusName), QColor(255, 0, 0));
    EXPECT_TRUE(g->gridModel()->cellPixmap(5, frmAlerts::ColContactPic).isNull());
    EXPECT_EQ(g->gridModel()->backColour(4, frmAlerts::ColStatusName), QColor(128, 128, 128));
    EXPECT_TRUE(g->gridModel()->cellPixmap(4, frmAlerts::ColContactPic).isNull());
    EXPECT_FALSE(g->gridModel()->cellPixmap(3, frmAlerts::ColContactPic).isNull());
}

TEST_F(AlertsScreen, StatusButtonsStoreAndReload)
{
    Open();
    Select(1);
    alerts->CompleteAlert();
    EXPECT_EQ(Status(1), "2");
    EXPECT_EQ(alerts->grdAlert->Row(), 1);
    Select(1);
    alerts->AwaitingActionAlert();
    EXPECT_EQ(Status(1), "1");
    Select(1);
    alerts->cmdCancel->click();
    EXPECT_EQ(Status(1), "3");
    // An alert removed meanwhile: said as such, and the list shows what is stored.
    Select(2);
    const int rows = alerts->grdAlert->Rows();
    ExecSql(dbPath, "DELETE FROM Alert WHERE altId = 2");
    EXPECT_FALSE(alerts->UpdateAlertStatus(2));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], quorvel::GetResourceString(5297));
    EXPECT_EQ(alerts->grdAlert->Rows(), rows - 1);
}

TEST_F(AlertsScreen, EachActionSetsItsControls)
{
    Open();
    Select(1);
    const struct {
        int action;
        bool letter, preview, address;
    } table[] = {
        {1, true, false, false}, {15, true, true, true}, {16, true, true, true},
        {17, false, true, true}, {18, false, true, false},
    };
    for (const auto& t : table) {
        ChooseAction(t.action);
        EXPECT_TRUE(alerts->cmdDoAction->isEnabled()) << t.action;
        EXPECT_EQ(alerts->cboLetter->isEnabled(), t.letter) << t.action;
        EXPECT_EQ(alerts->chkPreview->isEnabled(), t.preview) << t.action;
        EXPECT_EQ(alerts->cboAddress->isEnabled(), t.address) << t.action;
    }
    // The letters of the alert's type, the first chosen.
    ChooseAction(15);
    ASSERT_EQ(alerts->cboLetter->count(), 1);
    EXPECT_EQ(alerts->cboLetter->currentText(), "Vaccination Reminder");
    alerts->cboAction->setCurrentIndex(-1);
    alerts->ActionChoice();
    EXPECT_FALSE(alerts->cmdDoAction->isEnabled() || alerts->cboLetter->isEnabled() || alerts->chkPreview->isEnabled());
}

TEST_F(AlertsScreen, PrintedLettersLabelsAndLists)
{
    Open();
    Select(1);
    alerts->chkPreview->setChecked(false);

    // Letters addressed to the pet, printed: one row per recipient, then 5077.
    ChooseAction(15);
    Choose(alerts->cboAddress, 2);
    prompter->answers = {zx::mb::No};
    alerts->DoAction();
    const QList<QStringList> printed = Printed();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0][0], "40000");
    EXPECT_TRUE(printed[0][2].contains("Dear Mrs Lee,"));
    EXPECT_TRUE(printed[0][2].contains("Rex's Rabies is due to expire on 3/20/2026"));
    EXPECT_TRUE(printed[1][2].contains("Tia's Kennel Cough"));
    const QString letters = reportstest::PdfText(pdf);
    EXPECT_TRUE(letters.contains("Rex Lee"));
    EXPECT_TRUE(letters.contains("1 High Street"));
    EXPECT_TRUE(letters.contains("Happy Paws"));
    EXPECT_TRUE(letters.contains("Tia's Kennel Cough"));
    ASSERT_EQ(Messages(), QStringList{"Action completed; do you wish to update this alert to \"Completed\"?"});
    EXPECT_EQ(Status(1), "1");
    EXPECT_TRUE(basMain::Session().gActionCompleted);

    // Labels: empty texts, addressed to the customer.
    Select(1);
    ChooseAction(17);
    Choose(alerts->cboAddress, 1);
    prompter->answers = {zx::mb::No};
    QFile::remove(pdf);
    alerts->DoAction();
    EXPECT_EQ(Printed(), (QList<QStringList>{{"40000", "0", ""}, {"40000", "0", ""}}));
    EXPECT_TRUE(reportstest::PdfText(pdf).contains("Mrs Ann Lee"));

    // The list of the alert's dates: June's vaccination is outside them. Yes completes.
    Select(1);
    ChooseAction(18);
    prompter->answers = {zx::mb::Yes};
    QFile::remove(pdf);
    alerts->DoAction();
    const QString list = reportstest::PdfText(pdf);
    EXPECT_TRUE(list.contains("Vaccinations Expiring"));
    EXPECT_TRUE(list.contains("Rabies"));
    EXPECT_TRUE(list.contains("Tia")) << list.toStdString();
    EXPECT_TRUE(list.contains("Items: 2")) << list.toStdString();
    EXPECT_EQ(basFormActions::GetFieldValue(*alerts, alerts->mStartDateIndex).left(10), "2026-03-10");
    EXPECT_EQ(Status(1), "2");
    EXPECT_EQ(printer->uses, 3);

    // A completed alert asks first; No does nothing.
    Select(1);
    ASSERT_EQ(alerts->grdAlert->TextMatrix(alerts->grdAlert->Row(), frmAlerts::ColStatus), "2");
    const int asked = Messages().size();
    prompter->answers = {zx::mb::No};
    alerts->DoAction();
    EXPECT_EQ(Messages().size(), asked + 1);
    EXPECT_EQ(Messages().last(), "This alert has been set to 'Completed'; are you sure you wish to do this action?");
    EXPECT_EQ(printer->uses, 3);
}

TEST_F(AlertsScreen, PreviewedOrLetterlessActionsAskNothingMore)
{
    Open();
    Select(1);
    // Previewed: no completion question.
    ChooseAction(18);
    ASSERT_TRUE(alerts->chkPreview->isChecked());
    alerts->DoAction();
    ASSERT_NE(reports::frmReportPreview::Instance(), nullptr);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_FALSE(basMain::Session().gActionCompleted);
    delete reports::frmReportPreview::Instance();

    // No letter of the type: 5110, nothing printed.
    ExecSql(dbPath, "DELETE FROM Letters WHERE letTypeId = 1");
    Select(1);
    ChooseAction(15);
    alerts->DoAction();
    EXPECT_EQ(Messages(), QStringList{"No letter has been selected; you need to first create a letter in order to send "
                                      "emails or print letters and postcards."});
    EXPECT_EQ(printer->uses, 0);
}

// Tab round the alerts screen in the main window: every stop shows the focus,
// the alerts list among them (a frame on its current row).
TEST_F(AlertsScreen, EveryTabStopShowsTheFocus)
{
    Open();
    keystest::InMainWindow shell(alerts);
    alerts->grdAlert->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QStringList unseen;
    const QList<QWidget*> passed = keystest::TabRound(60, unseen);
    EXPECT_EQ(passed.last(), alerts->grdAlert);
    EXPECT_GT(passed.size(), 3);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(QStringLiteral(", ")).toStdString();
}

TEST_F(AlertsScreen, EmailGoesThroughTheBulkSender)
{
    Open();
    Select(2);
    ChooseAction(1);
    // No sender address: 5074 and nothing more.
    alerts->DoAction();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("You have not specified an email address"));

    // With one: the bulk sender opens on the recipients; closed unsent, no question.
    basMain::Session().optEmailAddress = QStringLiteral("shop@example.com");
    QString shown;
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [&shown, poll] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmBulkEmail"))
            return;
        poll->stop();
        poll->deleteLater();
        shown = w->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
        w->close();
    });
    poll->start();
    alerts->DoAction();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(basFormSetup::CurrentForm, static_cast<ScreenForm*>(alerts.data()));

    // Sent to a real server: the completion question follows, and Yes completes.
    smtptest::Server server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    basMain::Session().optEmailSMTP = QStringLiteral("127.0.0.1");
    basMain::Session().optEmailSMTPPort = QString::number(server.Port());
    basMain::Session().optEmailName = QStringLiteral("Happy Paws");
    auto* send = new QTimer;
    send->setInterval(20);
    QObject::connect(send, &QTimer::timeout, [send] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmBulkEmail"))
            return;
        send->stop();
        send->deleteLater();
        w->findChild<QPushButton*>(QStringLiteral("cmdSendEmails"))->click();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    send->start();
    prompter->answers = {zx::mb::Yes};
    alerts->DoAction();
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(Messages().last(), "Action completed; do you wish to update this alert to \"Completed\"?");
    EXPECT_EQ(Status(2), "2");
}

// Desk B completes an alert after desk A's list read it as awaiting action.
// Desk A's Do Action (the list printed, letters printed, e-mail) does nothing:
// nothing printed or handed to the bulk sender, the user told, and the list
// shows the alert as stored with its row current. The next click asks 5079;
// Yes does the action, and no completion question follows.
TEST_F(AlertsScreen, AnActionOnAnAlertCompletedElsewhereWaitsForTheUsersYes)
{
    const struct {
        int action;
        const char* name;
    } actions[] = {{18, "list"}, {15, "letters"}, {1, "e-mail"}};
    basMain::Session().optEmailAddress = QStringLiteral("shop@example.com");
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Alert SET altStatusSid = 1, altStatusDate = NULL, altStatusUser = NULL "
                                    "WHERE altId = 1; DELETE FROM LetterPrint;"));
        Open();
        keystest::InMainWindow shell(alerts);
        Select(1);
        ChooseAction(a.action);
        alerts->chkPreview->setChecked(false);
        // Desk B does the action and completes the alert.
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Alert SET altStatusSid = 2, altStatusDate = '2026-03-10 08:55:00', "
                                    "altStatusUser = 40 WHERE altId = 1"));
        int senderShown = 0;
        QTimer closeSender;
        closeSender.setInterval(20);
        QObject::connect(&closeSender, &QTimer::timeout, [&senderShown] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("frmBulkEmail"))
                return;
            ++senderShown;
            w->close();
        });
        closeSender.start();
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        QTest::mouseClick(alerts->cmdDoAction, Qt::LeftButton);
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5290)});
        EXPECT_EQ(printer->uses, 0);
        EXPECT_EQ(senderShown, 0);
        EXPECT_TRUE(Printed().isEmpty());
        EXPECT_EQ(Rows(dbPath, "SELECT altStatusSid, altStatusUser FROM Alert WHERE altId = 1")[0],
                  (QStringList{"2", "40"}));
        // Shown as stored, its row current.
        EXPECT_EQ(CurrentRow(), (QStringList{"1", "2"}));
        EXPECT_FALSE(alerts->cmdCancel->isEnabled() || alerts->cmdComplete->isEnabled());

        // The next click asks 5079 as for any completed alert; Yes does the action.
        ChooseAction(a.action);
        alerts->chkPreview->setChecked(false);
        prompter->asked.clear();
        QTest::mouseClick(alerts->cmdDoAction, Qt::LeftButton);
        closeSender.stop();
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5079)});
        if (a.action == 1) {
            EXPECT_EQ(senderShown, 1);
        } else {
            EXPECT_EQ(printer->uses, 1);
            EXPECT_FALSE(Printed().isEmpty());
        }
        EXPECT_EQ(Rows(dbPath, "SELECT altStatusSid, altStatusUser FROM Alert WHERE altId = 1")[0],
                  (QStringList{"2", "40"}));
        prompter->defaultAnswer = zx::mb::OK;
        printer->uses = 0;
        delete alerts;
    }
}

// A status button acts only on the status the user saw: after desk B changed
// the alert's status, desk A's Cancelled, Completed or Awaiting Action stores
// nothing (the status, its date and its user stay desk B's), says so, and the
// list shows the alert as stored with its row current.
TEST_F(AlertsScreen, AStatusChangedElsewhereIsLeftAsStored)
{
    const struct {
        const char* name;
        qint64 alert;
        int elsewhere;                     // the status desk B stores
        QPushButton* frmAlerts::*button;  // desk A's click
    } cases[] = {
        {"Cancelled on an alert completed elsewhere", 2, 2, &frmAlerts::cmdCancel},
        {"Completed on an alert cancelled elsewhere", 1, 3, &frmAlerts::cmdComplete},
        {"Completed on an alert completed elsewhere", 1, 2, &frmAlerts::cmdComplete},
        {"Awaiting Action on an alert cancelled elsewhere", 5, 3, &frmAlerts::cmdAwaiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Alert SET altStatusSid = CASE altId WHEN 5 THEN 2 ELSE 1 END, "
                                    "altStatusDate = NULL, altStatusUser = NULL WHERE altId IN (1, 2, 5)"));
        Open();
        keystest::InMainWindow shell(alerts);
        Select(c.alert);
        QPushButton* button = alerts->*c.button;
        ASSERT_TRUE(button->isEnabled());
        const QString stamp = QStringLiteral("2026-03-10 08:5%1:00").arg(c.alert);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Alert SET altStatusSid = %1, altStatusDate = '%2', "
                                                   "altStatusUser = 40 WHERE altId = %3")
                                        .arg(c.elsewhere)
                                        .arg(stamp)
                                        .arg(c.alert)));
        prompter->asked.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5291)});
        EXPECT_EQ(Rows(dbPath, QStringLiteral("SELECT altStatusSid, altStatusDate, altStatusUser FROM Alert "
                                              "WHERE altId = %1").arg(c.alert))[0],
                  (QStringList{QString::number(c.elsewhere), stamp, "40"}));
        EXPECT_EQ(CurrentRow(), (QStringList{QString::number(c.alert), QString::number(c.elsewhere)}));
        delete alerts;
    }
    EXPECT_EQ(Rows(dbPath, "SELECT count(*) FROM ErrorLog")[0][0], "0");
}

class SampleLetterPrint : public BasicScreenTest<AlertsScreen> {};

TEST_F(SampleLetterPrint, TheLettersScreenPrintsTheSampleMerged)
{
    frmBasic::SetPrintReportRule(&basMain::BasicForm_PrintReport);
    Open(9);
    basic->View(QStringLiteral("1"));
    EXPECT_TRUE(basic->PrintReport(2));
    frmBasic::SetPrintReportRule({});
    const QString text = reportstest::PdfText(pdf);
    EXPECT_TRUE(text.contains("Dear Mrs Smith,")) << text.toStdString();
    EXPECT_TRUE(text.contains("Rover's Rabies is due to expire on 31 March 2025"));
    EXPECT_TRUE(text.contains("Happy Paws"));
    EXPECT_FALSE(text.contains("<<"));
}

}  // namespace
