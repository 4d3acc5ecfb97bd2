// The customers screen acts on the record its tab shows: after a save that
// refills a list (a new series adds bookings above the one saved), Delete, the
// lines panels, the notes and the printouts act on the booking shown, and the
// list's current row is its row; leaving the search mode by Undo shows every
// panel of the records shown as stored. By clicks and keys in the main window.
#include "ApptRecurrenceRules.h"
#include "Clock.h"
#include "CustomerFormRules.h"
#include "DateClicks.h"
#include "KeysInMainWindow.h"
#include "LoadingControls.h"
#include "MasterChildrenTestSupport.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ReportsTestSupport.h"
#include "Session.h"
#include "basCombo.h"
#include "ReportPrinting.h"
#include "frmMasterChildren.h"
#include "frmReportPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <functional>

using namespace recordstest;

namespace {

// Smith (1) with Rex (10: a Rabies vaccination, a groom style, a photo, a
// booking with a service line, a completed appointment on invoice 900 with a
// product line) and Bella (11: nothing); Baker (3) with Buddy (30: a booking of
// 1/15/2027 in no series, an older completed one and a groom style), and an
// invoice 910 of his beside a newer one, 911; Cole (4) with Coco (40: a
// vaccination, two photos, a birth date, no groom style, no booking) and no
// invoice; Dahl (5) with no pet.
const char* Seed = R"(
INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES
  (1, 'Anna', 'Smith', 0), (3, 'Bob', 'Baker', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (10, 1, 'Rex', 0), (11, 1, 'Bella', 0),
  (30, 3, 'Buddy', 0);
INSERT INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES (60, 10, 'Teddy cut'), (61, 30, 'Lion cut');
INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) VALUES
  (1, 'Full Groom', 1, 45, 0, 0, 0), (2, 'Nail Trim', 1, 10, 0, 0, 0);
INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, prdUseTax2,
                     prdObsolete) VALUES (1, 'Shampoo', 'SH-1', 20, 10, 0, 0, 0, 0);
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted) VALUES
  (900, 1001, 1, '2026-02-02 00:00:00', 65, 65, 0), (910, 1010, 3, '2026-02-03 00:00:00', 0, 0, 0),
  (911, 1011, 3, '2026-02-04 00:00:00', 0, 0, 0);
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid,
                         aptServiceTotal, aptTotalCost, aptInvoiceId, aptNotes) VALUES
  (500, 10, '2027-04-21 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 45, 45, NULL, 'r'),
  (501, 10, '2026-01-21 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 2, 45, 45, 900, 'c'),
  (700, 30, '2027-01-15 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 0, 0, NULL, 'b'),
  (701, 30, '2026-01-02 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 2, 0, 0, NULL, 'o');
INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTotal)
  VALUES (500, 1, 1, 45, 45, 45), (501, 1, 1, 45, 45, 45);
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires)
  SELECT 10, lstId, '2026-01-10 00:00:00', '2027-01-10 00:00:00' FROM ListValues
  WHERE lstTypeId = 16 AND lstValue = 'Rabies';
INSERT INTO PetPhotos (pphPetId, pphFilename) VALUES (10, 'rex.png');
INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES (900, 1, 1, 20, 20);
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES (4, 'Cora', 'Cole', 0), (5, 'Dan', 'Dahl', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased, petDOB) VALUES (40, 4, 'Coco', 0, '2020-05-01 00:00:00');
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires)
  SELECT 40, lstId, '2026-06-10 00:00:00', '2027-06-10 00:00:00' FROM ListValues
  WHERE lstTypeId = 16 AND lstValue = 'Rabies';
INSERT INTO PetPhotos (pphPetId, pphFilename) VALUES (40, 'coco.png'), (40, 'coco2.png');
)";

class ShownRecord : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }

    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        HoldWorkingDay(QDate(2027, 1, 14), true);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        ReleaseWorkingDay();
        MasterChildrenScreen::TearDown();
    }

    QString Db(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }
    QWidget* Field(int fieldId) { return form->MadeFieldControl(Index(fieldId)); }
    // The user clicks a row of a list grid.
    void ClickRow(int k, int row)
    {
        FlexGrid* g = form->grdData[k];
        const QModelIndex at = g->model()->index(row - 1, 1);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(at).center());
        QApplication::processEvents();
    }
    void ClickTabOf(int tab)
    {
        QTest::mouseClick(form->tabData, Qt::LeftButton, Qt::NoModifier, form->tabData->tabRect(tab - 1).center());
        QApplication::processEvents();
    }
    void Click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The key of the record kind k's tab shows ("" for none).
    QString Shown(int k) { return basFormActions::GetFieldValue(*form, form->Objects[k].KeyControl).trimmed(); }
    QStringList Lines(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            if (!g->TextMatrix(r, 0).isEmpty())
                out << g->TextMatrix(r, col);
        return out;
    }

    QLocale m_locale;
};

}  // namespace

namespace {

// Buddy's bookings with their notes and service lines, as stored.
const char* BuddysBook =
    "SELECT group_concat(r, ' ') FROM (SELECT aptId || ':' || substr(aptDate, 1, 10) || ':' || ifnull(aptNotes, '') "
    "|| ':' || (SELECT count(*) FROM AppointmentServices WHERE apsApptId = aptId) AS r FROM Appointment "
    "WHERE aptPetId = 30 ORDER BY aptDate)";

}  // namespace

// Baker's booking of 1/15/2027, in no series, shown on the Appointment tab;
// "Recurring, every" ticked, 4, Weeks, and saved by Ctrl+S or by a service
// line's Add (which saves too): the series' later bookings come above it in
// the list, whose current row stays the booking shown. Then Delete (Yes, and
// No to the rest of the series), a note saved, a service line added and a
// Preview each act on that booking and on no other.
TEST_F(ShownRecord, AfterASaveThatStartsASeriesEveryActionActsOnTheBookingShown)
{
    basMain::Session().optConfirmDeletes = true;
    basMain::Session().sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
    basMain::Session().sDatabaseFolder = QFileInfo(dbPath).absolutePath() + QLatin1Char('/');
    enum class Start { CtrlS, AddService };
    enum class Act { Delete, Note, AddService, Preview, Undo };
    struct Case {
        const char* name;
        Start start;
        Act act;
    };
    const Case cases[] = {
        {"Ctrl+S, Delete", Start::CtrlS, Act::Delete},
        {"Ctrl+S, a note", Start::CtrlS, Act::Note},
        {"Ctrl+S, a service line", Start::CtrlS, Act::AddService},
        {"Ctrl+S, Preview", Start::CtrlS, Act::Preview},
        {"Add, Delete", Start::AddService, Act::Delete},
        {"Add, a note", Start::AddService, Act::Note},
        {"Add, a service line", Start::AddService, Act::AddService},
        {"Add, Preview", Start::AddService, Act::Preview},
        {"Ctrl+S, a note undone", Start::CtrlS, Act::Undo},
    };
    const QString seeded = Db(QString::fromLatin1(BuddysBook));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the bookings as seeded.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "DELETE FROM AppointmentServices WHERE apsApptId IN (SELECT aptId FROM Appointment WHERE aptPetId = 30);"
            "DELETE FROM Appointment WHERE aptPetId = 30 AND aptId <> 701; DELETE FROM RecurringAppointment;"
            "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid,"
            "  aptServiceTotal, aptTotalCost, aptNotes) VALUES (700, 30, '2027-01-15 00:00:00', '1899-12-30 10:00:00',"
            "  '1899-12-30 01:00:00', 7, 1, 0, 0, 'b');")));
        ASSERT_EQ(Db(QString::fromLatin1(BuddysBook)).toStdString(), seeded.toStdString());
        Open();
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        ClickRow(0, RowOf(0, 2, "Baker"));
        ClickTabOf(2);
        ClickRow(1, RowOf(1, 2, "Buddy"));
        ClickTabOf(4);
        ClickRow(3, RowOf(3, 0, "700"));
        ASSERT_EQ(Shown(frmMasterChildren::KindAppt), QStringLiteral("700"));
        prompter->asked.clear();
        prompter->answers.clear();
        prompter->defaultAnswer = zx::mb::Yes;

        // "Recurring, every" ticked, 4 typed, Weeks chosen by its letter.
        QWidget* recurring = Field(custfld::ApptRecurring);
        QTest::mouseClick(recurring, Qt::LeftButton, Qt::NoModifier,
                          QPoint(std::min(8, recurring->width() / 2), recurring->height() / 2));
        QApplication::processEvents();
        ASSERT_EQ(form->pEditMode(), EditEdit);
        QTest::mouseClick(Field(custfld::ApptIntervalNbr), Qt::LeftButton);
        keystest::Press(Qt::Key_End);
        keystest::Press(Qt::Key_4);
        Field(custfld::ApptIntervalUnit)->setFocus(Qt::TabFocusReason);
        keystest::Press(Qt::Key_W);
        ASSERT_EQ(form->cboData.value(Index(custfld::ApptIntervalUnit))->currentText(), QStringLiteral("Weeks"));
        const auto addService = [this](const char* service) {
            QComboBox* box = form->cboService;
            const int i = box->findText(QString::fromLatin1(service));
            ASSERT_GE(i, 0) << service;
            box->setCurrentIndex(i);
            emit box->activated(i);
            Click(form->cmdAddService);
        };
        if (c.start == Start::CtrlS)
            keystest::Press(Qt::Key_S, Qt::ControlModifier);
        else
            addService("Full Groom");
        ASSERT_EQ(form->pEditMode(), EditView) << Messages().join("|").toStdString();
        // The series' bookings are listed above the one saved, which is the
        // one shown and the list's current row.
        const QString book = Db(QString::fromLatin1(BuddysBook));
        ASSERT_GE(Db("SELECT count(*) FROM Appointment WHERE aptPetId = 30").toInt(), 4) << book.toStdString();
        const QString series = Db("SELECT aptRecurringAppt FROM Appointment WHERE aptId = 700");
        ASSERT_FALSE(series.isEmpty());
        FlexGrid* appts = form->grdData[frmMasterChildren::KindAppt];
        ASSERT_GT(RowOf(3, 0, "700"), 1) << Lines(appts, 0).join(",").toStdString();
        EXPECT_EQ(Shown(frmMasterChildren::KindAppt).toStdString(), "700");
        EXPECT_EQ(appts->TextMatrix(appts->Row(), 0).toStdString(), "700");
        EXPECT_EQ(appts->RowSel(), appts->Row());
        // The list's rows show their own bookings.
        for (int r = 1; r < appts->Rows(); ++r)
            EXPECT_EQ(Db(QStringLiteral("SELECT aptId FROM Appointment WHERE aptId = %1 AND aptPetId = 30")
                             .arg(appts->TextMatrix(r, 0))),
                      appts->TextMatrix(r, 0));
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));

        // The stored book, 700's entry changed as the act says and every other
        // booking's as it was.
        const auto bookWith = [&book](const QString& entry) {
            QStringList out;
            for (const QString& e : book.split(QLatin1Char(' ')))
                if (!e.startsWith(QStringLiteral("700:")))
                    out << e;
                else if (!entry.isEmpty())
                    out << entry;
            return out.join(QLatin1Char(' '));
        };
        const QString lines700 = Db("SELECT count(*) FROM AppointmentServices WHERE apsApptId = 700");
        prompter->asked.clear();
        switch (c.act) {
        case Act::Delete:
            // Yes to the delete, No to the rest of the series.
            prompter->answers = {zx::mb::Yes, zx::mb::No};
            ClickToolbar("Delete");
            EXPECT_EQ(Messages().size(), 2) << Messages().join("|").toStdString();
            EXPECT_EQ(Db(QString::fromLatin1(BuddysBook)).toStdString(), bookWith(QString()).toStdString());
            EXPECT_EQ(Db("SELECT count(*) FROM AppointmentServices WHERE apsApptId NOT IN (SELECT aptId FROM "
                         "Appointment)"),
                      QStringLiteral("0"));
            break;
        case Act::Note: {
            prompter->answers = {zx::mb::No};
            QTest::mouseClick(static_cast<QPlainTextEdit*>(Field(1650))->viewport(), Qt::LeftButton);
            keystest::Press(Qt::Key_End, Qt::ControlModifier);
            enginetest::TypeOnFocus(QStringLiteral("x"));
            keystest::Press(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(form->pEditMode(), EditView);
            EXPECT_EQ(Db(QString::fromLatin1(BuddysBook)).toStdString(),
                      bookWith(QStringLiteral("700:2027-01-15:bx:") + lines700).toStdString());
            break;
        }
        case Act::AddService:
            prompter->answers = {zx::mb::No};
            addService("Nail Trim");
            EXPECT_EQ(form->pEditMode(), EditView);
            EXPECT_EQ(Db(QString::fromLatin1(BuddysBook)).toStdString(),
                      bookWith(QStringLiteral("700:2027-01-15:b:%1").arg(lines700.toInt() + 1)).toStdString());
            EXPECT_EQ(Db("SELECT group_concat(srvDescr) FROM AppointmentServices JOIN Service ON srvId = "
                         "apsServiceLid WHERE apsApptId = 700 AND apsServiceLid = 2"),
                      QStringLiteral("Nail Trim"));
            EXPECT_EQ(Lines(form->grdItems[3], 1).contains(QStringLiteral("2")), true);
            break;
        case Act::Undo: {
            // A note typed and undone: the booking shown again as stored.
            QTest::mouseClick(static_cast<QPlainTextEdit*>(Field(1650))->viewport(), Qt::LeftButton);
            keystest::Press(Qt::Key_End, Qt::ControlModifier);
            enginetest::TypeOnFocus(QStringLiteral("x"));
            ASSERT_EQ(form->pEditMode(), EditEdit);
            ClickToolbar("Undo");
            EXPECT_EQ(form->pEditMode(), EditView);
            EXPECT_EQ(Shown(frmMasterChildren::KindAppt).toStdString(), "700");
            EXPECT_EQ(basFormActions::GetFieldValue(*form, Index(1650)).toStdString(), "b");
            EXPECT_EQ(appts->TextMatrix(appts->Row(), 0).toStdString(), "700");
            EXPECT_EQ(Db(QString::fromLatin1(BuddysBook)).toStdString(), book.toStdString());
            break;
        }
        case Act::Preview: {
            const int report = form->cboReports->findData(QVariant(qlonglong(411)));
            ASSERT_GE(report, 0);
            form->cboReports->setCurrentIndex(report);
            const QString pdf = QDir(folder).filePath(QStringLiteral("preview.pdf"));
            QFile::remove(pdf);
            reports::SetPrintDialogRunner([&pdf](QPrinter& printer, QWidget*) {
                printer.setOutputFileName(pdf);
                return true;
            });
            ClickToolbar("Preview");
            QPointer<reports::frmReportPreview> preview = reports::frmReportPreview::Instance();
            ASSERT_NE(preview.data(), nullptr) << Messages().join("|").toStdString();
            preview->activateWindow();
            QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
            QApplication::processEvents();
            preview->close();
            QApplication::processEvents();
            reports::SetPrintDialogRunner({});
            const QString text = reportstest::PdfText(pdf);
            EXPECT_TRUE(text.contains(QStringLiteral("1/15/27"))) << text.toStdString();
            for (const QString& e : book.split(QLatin1Char(' ')))
                if (!e.startsWith(QStringLiteral("700:"))) {
                    const QDate d = QDate::fromString(e.section(QLatin1Char(':'), 1, 1), Qt::ISODate);
                    EXPECT_FALSE(text.contains(d.toString(QStringLiteral("M/d/yy")))) << e.toStdString();
                }
            EXPECT_EQ(Db(QString::fromLatin1(BuddysBook)).toStdString(), book.toStdString());
            break;
        }
        }
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    }
    basMain::Session().sProgramFolder.clear();
    basMain::Session().sDatabaseFolder.clear();
}

namespace {

QString Sorted(QStringList list)
{
    list.sort();
    return list.join(QLatin1Char(','));
}

}  // namespace

// Leaving the search mode, or an Undo that ends in it, shows every panel of
// the records the tabs show as stored: "?" then New and Undo on each tab;
// New and Undo on a tab whose list is empty (Dahl's pets, Coco's groom styles
// and bookings, Cole's invoices: the Undo ends in the search mode with the
// customer and pet still shown); "?" and "?" again. Then each tab clicked in
// turn: its vaccinations, photos, pet age, groom styles, service lines and
// invoice lines are those stored for the records shown, and none where no
// record is shown. en_US, by clicks in the main window.
TEST_F(ShownRecord, UndoAndTheSearchModeLeaveEveryPanelOfTheRecordsShownAsStored)
{
    // A column's value ("" for NULL).
    const auto value = [this](const QString& sql) {
        const QString v = Db(sql);
        return v == QLatin1String("<null>") ? QString() : v;
    };
    const auto stored = [&value](const QString& sql, const QString& key) {
        return key.isEmpty() ? QString() : Sorted(value(sql.arg(key)).split(QLatin1Char(','), Qt::SkipEmptyParts));
    };
    // Every tab clicked in turn, its panels read against the database.
    const auto expectPanelsAsStored = [&](const char* when) {
        for (int tab = 1; tab <= 5; ++tab) {
            SCOPED_TRACE(QStringLiteral("%1, then tab %2").arg(QString::fromLatin1(when)).arg(tab).toStdString());
            ClickTabOf(tab);
            const QString pet = Shown(frmMasterChildren::KindPet);
            const QString appt = Shown(frmMasterChildren::KindAppt);
            const QString invoice = Shown(frmMasterChildren::KindInvoice);
            FlexGrid* pets = form->grdData[frmMasterChildren::KindPet];
            const QString listedPet = pets->Row() >= 1 ? pets->TextMatrix(pets->Row(), 0) : QString();
            EXPECT_EQ(Sorted(Lines(form->grdItems[2], 0)).toStdString(),
                      stored(QStringLiteral("SELECT group_concat(pvcId) FROM PetVaccinations WHERE pvcPetId = %1"), pet)
                          .toStdString())
                << "vaccinations of pet " << pet.toStdString();
            EXPECT_EQ(form->lblPhotoTotal->text().toStdString(),
                      pet.isEmpty() ? "0"
                                    : Db(QStringLiteral("SELECT count(*) FROM PetPhotos WHERE pphPetId = %1").arg(pet))
                                          .toStdString())
                << "photos of pet " << pet.toStdString();
            EXPECT_EQ(form->lblPetAge->text().isEmpty(),
                      pet.isEmpty() || value(QStringLiteral("SELECT petDOB FROM Pet WHERE petId = %1").arg(pet)).isEmpty())
                << "age of pet " << pet.toStdString();
            EXPECT_EQ(Sorted(Lines(form->grdData[frmMasterChildren::KindGroomStyle], 0)).toStdString(),
                      stored(QStringLiteral("SELECT group_concat(pgrId) FROM PetGroom WHERE pgrPetId = %1"), listedPet)
                          .toStdString())
                << "groom styles of pet " << listedPet.toStdString();
            EXPECT_EQ(Sorted(Lines(form->grdItems[3], 0)).toStdString(),
                      stored(QStringLiteral("SELECT group_concat(apsId) FROM AppointmentServices WHERE apsApptId = %1"),
                             appt)
                          .toStdString())
                << "service lines of booking " << appt.toStdString();
            EXPECT_EQ(Sorted(Lines(form->grdItems[0], 0)).toStdString(),
                      stored(QStringLiteral("SELECT group_concat(aptId) FROM Appointment WHERE aptInvoiceId = %1"), invoice)
                          .toStdString())
                << "appointments of invoice " << invoice.toStdString();
            EXPECT_EQ(Sorted(Lines(form->grdItems[1], 0)).toStdString(),
                      stored(QStringLiteral("SELECT group_concat(ipdId) FROM InvoiceProducts WHERE ipdInvId = %1"), invoice)
                          .toStdString())
                << "products of invoice " << invoice.toStdString();
        }
    };
    enum class Way { SearchNewUndo, NewUndoOnAnEmptyList, SearchTwice };
    struct Case {
        Way way;
        const char* customer;
        const char* pet;  // "" for none
        int tab;
    };
    std::vector<Case> cases;
    for (int tab = 1; tab <= 5; ++tab) {
        cases.push_back({Way::SearchNewUndo, "Smith", "Rex", tab});
        cases.push_back({Way::SearchTwice, "Smith", "Rex", tab});
    }
    cases.push_back({Way::NewUndoOnAnEmptyList, "Smith", "Rex", 1});
    cases.push_back({Way::NewUndoOnAnEmptyList, "Dahl", "", 2});
    cases.push_back({Way::NewUndoOnAnEmptyList, "Cole", "Coco", 3});
    cases.push_back({Way::NewUndoOnAnEmptyList, "Cole", "Coco", 4});
    cases.push_back({Way::NewUndoOnAnEmptyList, "Cole", "Coco", 5});
    const char* names[] = {"? New Undo", "New Undo on an empty list", "? ?"};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on tab %2 of %3").arg(QString::fromLatin1(names[int(c.way)])).arg(c.tab)
                         .arg(QString::fromLatin1(c.customer)).toStdString());
        Open();
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        prompter->answers.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        // Each tab visited, so that each shows its record.
        ClickRow(0, RowOf(0, 2, QString::fromLatin1(c.customer)));
        ClickTabOf(2);
        if (*c.pet)
            ClickRow(1, RowOf(1, 2, QString::fromLatin1(c.pet)));
        ClickTabOf(3);
        ClickTabOf(4);
        if (RowOf(3, 0, "500") > 0)
            ClickRow(3, RowOf(3, 0, "500"));
        ClickTabOf(5);
        if (RowOf(4, 0, "900") > 0)
            ClickRow(4, RowOf(4, 0, "900"));
        ClickTabOf(c.tab);
        switch (c.way) {
        case Way::SearchNewUndo:
            ClickToolbar("DefineFilter");
            ASSERT_EQ(form->pEditMode(), EditSearch);
            ClickToolbar("New");
            ASSERT_EQ(form->pEditMode(), EditNew);
            ClickToolbar("Undo");
            break;
        case Way::NewUndoOnAnEmptyList:
            ClickToolbar("New");
            ASSERT_EQ(form->pEditMode(), EditNew);
            ClickToolbar("Undo");
            EXPECT_EQ(form->pEditMode(), c.tab == 1 ? EditView : EditSearch);
            break;
        case Way::SearchTwice:
            ClickToolbar("DefineFilter");
            ASSERT_EQ(form->pEditMode(), EditSearch);
            ClickToolbar("ApplyFilter");
            EXPECT_EQ(form->pEditMode(), EditView);
            break;
        }
        expectPanelsAsStored(names[int(c.way)]);
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    }
}
