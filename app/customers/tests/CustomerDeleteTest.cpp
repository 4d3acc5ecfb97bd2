// Deleting a customer or a pet on the customers screen takes what belongs to
// it in the same step, after the screen's refusals; and the calendar's ways in
// find a record by its key whatever the Inactive and Deceased boxes say.
#include "AppDbSql.h"
#include "Clock.h"
#include "CustomerFormRules.h"
#include "EngineServices.h"
#include "MasterChildrenTestSupport.h"
#include "QuorvelStrings.h"
#include "Recordset.h"

#include "Common.h"
#include "FlexGrid.h"
#include "basApptService.h"
#include "basGrid.h"
#include "frmMasterChildren.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace recordstest;

namespace {

// Orphan (3) with Fido (30): a booked appointment 600 at 10:00 with a service
// line and an active series, a cancelled 601, a no-show 602, a groom style, a
// vaccination and a photo row, and an unprinted invoice 910 with three of the
// stock-kept Shampoo and Spot's appointment 650 (another customer's pet) on it.
// Keeper (4) with Spot (40, appointment 650) and Ghost (41, deceased, booked
// 660 at 14:00), Keeper itself inactive. Groomer 7 on 2026-03-10.
const char* Seed = R"(
INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES
  (3, 'Olga', 'Orphan', 0), (4, 'Kai', 'Keeper', -1);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES
  (30, 3, 'Fido', 0), (40, 4, 'Spot', 0), (41, 4, 'Ghost', -1);
INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod) VALUES (77, -1, 1, 2);
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid,
                         aptTotalCost, aptRecurringAppt, aptInvoiceId) VALUES
  (600, 30, '2026-03-10 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 45, 77, NULL),
  (601, 30, '2026-03-11 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 3, 45, NULL, NULL),
  (602, 30, '2026-03-12 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 4, 45, NULL, NULL),
  (650, 40, '2026-02-01 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 2, 30, NULL, 910),
  (660, 41, '2026-03-10 00:00:00', '1899-12-30 14:00:00', '1899-12-30 01:00:00', 7, 1, 30, NULL, NULL);
INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRate, apsTotal) VALUES (600, 1, 45, 45), (660, 1, 30, 30);
INSERT INTO PetGroom (pgrPetId, pgrName) VALUES (30, 'Teddy'), (41, 'Lion');
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid) VALUES (30, 1), (41, 1);
INSERT INTO PetPhotos (pphPetId, pphFilename) VALUES (30, 'fido.png'), (41, 'ghost.png');
INSERT INTO Product (prdId, prdDescr, prdRetail, prdOnHand, prdNbrSold, prdUseInventory) VALUES
  (1, 'Shampoo', 20, 7, 3, -1);
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted) VALUES
  (910, 1010, 3, '2026-02-02 00:00:00', 90, 90, 0);
INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES (910, 1, 3, 20, 60);
)";

// Runs the real screen on a database filled from Seed. Results are read back with SQL through
// Count, past the screen, so a check sees what was stored and not what a grid still shows.
class CustomerDelete : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }
    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        // Today is 2 March 2026, eight days before the bookings 600 and 660, so both lie in the
        // future whatever the date of the test run.
        zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    }
    void TearDown() override
    {
        // The fixed time is global to the process and must be released, or later tests would run
        // on it too.
        zx::Clock::Release();
        MasterChildrenScreen::TearDown();
    }
    // Gives the first result as text, which is why numbers are compared with strings such as "0".
    QString Count(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }

    // What the book shows and what the overlap check counts for groomer 7 on
    // 2026-03-10 from 08:00 to 18:00.
    QStringList DayShown()
    {
        QStringList ids;
        // Asks by date alone, with no groomer, while the overlap check below is limited to groomer
        // 7 and a span of hours.
        zx::Recordset rs = formengine::AppDb().SelectDaysAppts(QDate(2026, 3, 10));
        for (; !rs.eof(); rs.moveNext())
            ids << rs.value(QStringLiteral("aptId")).toString();
        return ids;
    }
    // The overlap check's view of the same day. Comparing it with DayShown finds a booking that
    // blocks a time but cannot be seen in the book.
    QStringList DayCounted()
    {
        QStringList ids;
        zx::Recordset rs = formengine::AppDb().CheckTimeNotOverlapping(QDate(2026, 3, 10), 7, QStringLiteral("08:00"),
                                                                       QStringLiteral("18:00"), QStringLiteral("A0"));
        for (; !rs.eof(); rs.moveNext())
            ids << rs.value(QStringLiteral("aptId")).toString();
        return ids;
    }
    // The Inactive box ticked so that the customer list holds Keeper.
    void ShowInactive()
    {
        // setChecked does not emit clicked(), so the handler is called by hand to reload the list.
        form->chkGridFilter[0]->setChecked(true);
        form->chkGridFilter_Click(0);
    }
    // Keeper's deceased Ghost on the pet tab, the list showing deceased pets.
    void ShowGhost()
    {
        // Needs ShowInactive first: Keeper is inactive and would not be in the customer list
        // otherwise.
        ChooseRow(0, RowOf(0, 2, "Keeper"));
        ClickTab(2);
        form->chkGridFilter[1]->setChecked(true);
        form->chkGridFilter_Click(1);
        ChooseRow(1, RowOf(1, 2, "Ghost"));
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on. The check
        // names the wrong pet early, before a delete is blamed for it.
        ASSERT_EQ(Value(520), QStringLiteral("Ghost"));
    }
};

// Deletes Orphan and checks each table that held something of the customer or of Fido. For the
// recurring series the check is only that no row is still active; the row itself may stay.
TEST_F(CustomerDelete, ACustomerGoesWithEverythingOfItsAndTheBookAndTheOverlapCheckAgree)
{
    Open();
    // The starting point: both bookings count, Ghost's too although the pet is deceased. Without
    // it, an overlap check that returned nothing would pass the comparison below.
    ASSERT_EQ(DayCounted(), (QStringList{"600", "660"}));
    ChooseRow(0, RowOf(0, 2, "Orphan"));
    ClickTab(1);
    // Drops what was asked while opening and choosing, so Messages() holds only what the delete
    // brings up.
    prompter->asked.clear();
    ASSERT_TRUE(form->Delete()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

    // No booking is left that the book cannot show but the overlap check counts.
    const QStringList shown = DayShown();
    // Checked one way only: what is counted must be shown, while the book may show more. Ghost's
    // 660 is still counted here, so the loop has a booking to compare.
    for (const QString& id : DayCounted())
        EXPECT_TRUE(shown.contains(id)) << id.toStdString();
    EXPECT_FALSE(DayCounted().contains(QStringLiteral("600")));
    // Nothing of Orphan's is left.
    for (const char* sql : {"SELECT count(*) FROM Customer WHERE cstId = 3", "SELECT count(*) FROM Pet WHERE petId = 30",
                            "SELECT count(*) FROM Appointment WHERE aptPetId = 30",
                            "SELECT count(*) FROM AppointmentServices WHERE apsApptId = 600",
                            "SELECT count(*) FROM PetGroom WHERE pgrPetId = 30",
                            "SELECT count(*) FROM PetVaccinations WHERE pvcPetId = 30",
                            "SELECT count(*) FROM PetPhotos WHERE pphPetId = 30",
                            "SELECT count(*) FROM Invoice WHERE invId = 910",
                            "SELECT count(*) FROM InvoiceProducts WHERE ipdInvId = 910",
                            "SELECT count(*) FROM RecurringAppointment WHERE rapActive = -1"})
        EXPECT_EQ(Count(QString::fromLatin1(sql)), QStringLiteral("0")) << sql;
    // The stock sold on the unprinted invoice came back; Spot's appointment stays, unpaid.
    EXPECT_EQ(Count("SELECT prdOnHand || '/' || prdNbrSold FROM Product WHERE prdId = 1"), QStringLiteral("10/0"));
    // The 10/0 above is the seed's stock put back: 7 + 3 on hand and 3 - 3 sold. Here ifnull turns
    // a cleared invoice link into a word, so that it can be compared as text.
    EXPECT_EQ(Count("SELECT ifnull(aptInvoiceId, 'none') FROM Appointment WHERE aptId = 650"), QStringLiteral("none"));
    // Keeper's two pets are untouched, although Spot's appointment was on the deleted invoice.
    EXPECT_EQ(Count("SELECT count(*) FROM Pet WHERE petCustId = 4"), QStringLiteral("2"));
}

// The narrower delete: with a pet chosen on the pet tab, Delete takes the pet and its rows and
// leaves the customer and the other pet.
TEST_F(CustomerDelete, APetGoesWithItsOwnRowsAndItsCustomerStays)
{
    Open();
    // The order counts: the inactive customer must be listed before ShowGhost can choose it.
    ShowInactive();
    ShowGhost();
    prompter->asked.clear();
    ASSERT_TRUE(form->Delete()) << Messages().join("|").toStdString();
    // Of the day's two bookings only Fido's 600 is left; 660 went with Ghost.
    EXPECT_EQ(DayCounted(), QStringList{"600"});
    for (const char* sql : {"SELECT count(*) FROM Pet WHERE petId = 41", "SELECT count(*) FROM Appointment WHERE aptPetId = 41",
                            "SELECT count(*) FROM AppointmentServices WHERE apsApptId = 660",
                            "SELECT count(*) FROM PetGroom WHERE pgrPetId = 41",
                            "SELECT count(*) FROM PetVaccinations WHERE pvcPetId = 41",
                            "SELECT count(*) FROM PetPhotos WHERE pphPetId = 41"})
        EXPECT_EQ(Count(QString::fromLatin1(sql)), QStringLiteral("0")) << sql;
    // Both counts guard against a delete that reaches too far, to the owner or to Spot.
    EXPECT_EQ(Count("SELECT count(*) FROM Customer WHERE cstId = 4"), QStringLiteral("1"));
    EXPECT_EQ(Count("SELECT count(*) FROM Pet WHERE petId = 40"), QStringLiteral("1"));
}

TEST_F(CustomerDelete, ARefusalStillComesFirstAndDeletesNothing)
{
    Open();
    // Gives 601 the status that 650 already has. It is now the only one of Orphan's three
    // appointments with status 2, which fits the 1 put into the expected message.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Appointment SET aptStatusSid = 2 WHERE aptId = 601")));
    ChooseRow(0, RowOf(0, 2, "Orphan"));
    ClickTab(1);
    prompter->asked.clear();
    EXPECT_FALSE(form->Delete());
    // The whole list is compared, so a second message or a question before the refusal would fail
    // too.
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(1206).replace(QStringLiteral("~1"), QStringLiteral("1"))});
    // Three counts joined as text: 1 pet, 3 appointments and 1 invoice line read "131". One
    // comparison shows that nothing was deleted in part.
    EXPECT_EQ(Count("SELECT (SELECT count(*) FROM Pet WHERE petId = 30) || (SELECT count(*) FROM Appointment "
                    "WHERE aptPetId = 30) || (SELECT count(*) FROM InvoiceProducts)"),
              QStringLiteral("131"));
}

// Ghost's booked appointment 660 on invoice 910 (total 120), printed or exported:
// the pet's delete is refused by name and the invoice keeps its figures and its mark.
TEST_F(CustomerDelete, APetOnAPrintedOrExportedInvoiceIsRefusedAndTheInvoiceStandsAsItWas)
{
    // The invoice held 3 x 20 = 60 for Shampoo and 30 for Spot's appointment; Ghost's 30 brings it
    // to 120.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Appointment SET aptInvoiceId = 910 WHERE aptId = 660;"
                                               "UPDATE Invoice SET invSubTotal = 120, invTotal = 120 WHERE invId = 910")));
    // Joins the figures and both marks into one text: "1/-1/" for the printed invoice and
    // "1/0/2026-02-03 10:00:00" for the exported one. The leading 1 says that both totals are 120.
    const QString invoice = QStringLiteral("SELECT (invTotal = 120 AND invSubTotal = 120) || '/' || invHasPrinted || "
                                           "'/' || ifnull(invFinExported, '') FROM Invoice WHERE invId = 910");
    const QString pet = QStringLiteral("SELECT (SELECT count(*) FROM Pet WHERE petId = 41) || "
                                       "(SELECT count(*) FROM Appointment WHERE aptPetId = 41)");
    // Each mark is tried alone, so a refusal that looks at only one of them fails in the other
    // turn.
    const char* marks[] = {"invHasPrinted = -1", "invFinExported = '2026-02-03 10:00:00'"};
    Open();
    ShowInactive();
    for (const char* mark : marks) {
        SCOPED_TRACE(mark);
        // Both marks are reset before one is set, or the second turn would still carry the first
        // turn's mark. The statements have no WHERE because the seed holds a single invoice.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Invoice SET invHasPrinted = 0, invFinExported = NULL; "
                                                   "UPDATE Invoice SET %1").arg(QLatin1String(mark))));
        const QString before = Count(invoice);
        // The second turn starts where the first did, in view mode on tab 1, since ShowGhost
        // chooses from the customer list again.
        form->setPEditMode(EditView);
        ClickTab(1);
        ShowGhost();
        prompter->asked.clear();
        EXPECT_FALSE(form->Delete());
        const QString text = quorvel::GetResourceString(1213);
        // Without the placeholder the replace below would do nothing, and the test would no longer
        // show that the message carries a number.
        ASSERT_TRUE(text.contains(QLatin1String("~1")));
        // replace() changes the string in place, hence the copy of text.
        EXPECT_EQ(Messages(), QStringList{QString(text).replace(QStringLiteral("~1"), QStringLiteral("1"))});
        EXPECT_EQ(Count(invoice), before);
        // Comparing before with after would also pass on wrong totals that stayed wrong; this ties
        // the figures to 120.
        EXPECT_TRUE(before.startsWith(QLatin1String("1/"))) << before.toStdString();
        // One pet and one appointment, joined as text.
        EXPECT_EQ(Count(pet), QStringLiteral("11"));
    }
}

TEST_F(CustomerDelete, TheCalendarFindsAnInactiveCustomersDeceasedPetByKeyAndTicksTheBoxes)
{
    Open();
    // Both boxes must start unticked, or the checks after the search would not prove that the
    // search ticked them.
    ASSERT_FALSE(form->chkGridFilter[0]->isChecked());
    ASSERT_FALSE(form->chkGridFilter[1]->isChecked());
    // Each search by key is preceded by PrepareForSearch, which has to succeed first.
    ASSERT_TRUE(form->PrepareForSearch());
    prompter->asked.clear();
    EXPECT_TRUE(form->ApptIdSearch(41, 660)) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(Value(custfld::ApptId), QStringLiteral("660"));
    // Column 0 of the pet grid holds the key, so this shows that the chosen row is Ghost's and not
    // just that the fields are.
    EXPECT_EQ(form->grdData[1]->TextMatrix(form->grdData[1]->Row(), 0), QStringLiteral("41"));
    EXPECT_TRUE(form->chkGridFilter[0]->isChecked());
    EXPECT_TRUE(form->chkGridFilter[1]->isChecked());

    // The pet's way in, and an active customer's pet puts the boxes back.
    form->setPEditMode(EditView);
    // The boxes are still ticked here from the appointment search; the untick check comes after
    // the search for Fido.
    ASSERT_TRUE(form->PrepareForSearch());
    EXPECT_TRUE(form->PetIdSearch(41));
    EXPECT_EQ(Value(520), QStringLiteral("Ghost"));
    form->setPEditMode(EditView);
    ASSERT_TRUE(form->PrepareForSearch());
    // Fido is alive and Orphan is active, so neither box is needed any more and both must be off
    // again.
    EXPECT_TRUE(form->PetIdSearch(30));
    EXPECT_EQ(Value(520), QStringLiteral("Fido"));
    EXPECT_FALSE(form->chkGridFilter[0]->isChecked());
    EXPECT_FALSE(form->chkGridFilter[1]->isChecked());
    // The messages were last cleared before the first search, so this covers all three searches.
    EXPECT_FALSE(Messages().contains(quorvel::GetResourceString(5095))) << Messages().join("|").toStdString();
}

TEST_F(CustomerDelete, TheCalendarsWaysInFindTheirRecordByTheKeyAloneWhateverWasTyped)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM PetPhotos")));
    Open();
    struct Typed {
        const char* name;
        int tab;
        int fieldId;
        const char* text;
    };
    // Both texts would spoil the search if they joined the key: no customer in the seed is called
    // Zed, and Spot belongs to Keeper, not to Orphan.
    const Typed typed[] = {{"a last name", 1, 40, "Zed"}, {"a pet's name", 2, 520, "Spot"}};
    struct WayIn {
        const char* name;
        std::function<bool()> run;
        int shownFieldId;  // the record it shows, by one of its fields
        const char* shown;
    };
    // Both ways lead to Fido, pet 30; they differ in the field that proves it, the appointment
    // number or the pet's name.
    const WayIn ways[] = {{"View in C and P", [&] { return form->ApptIdSearch(30, 600); }, custfld::ApptId, "600"},
                          {"View Pet", [&] { return form->PetIdSearch(30); }, 520, "Fido"}};
    // Two typed texts by two ways in make four cases, and the trace names the pair that failed.
    for (const Typed& t : typed) {
        for (const WayIn& w : ways) {
            SCOPED_TRACE(std::string(t.name) + ", " + w.name);
            // Puts the screen back to viewing, as the turn before may have left it elsewhere.
            form->setPEditMode(EditView);
            ASSERT_TRUE(form->PrepareForSearch());
            ClickTab(t.tab);
            QLineEdit* box = form->txtData.value(Index(t.fieldId));
            ASSERT_NE(box, nullptr);
            box->setFocus();
            // Real key strokes and not setText, which does not emit textEdited() and could pass by
            // the screen's handling of typed input.
            QTest::keyClicks(box, QString::fromLatin1(t.text));
            // Typing must leave the screen in search mode; otherwise the text would not be a
            // search entry and the case would test nothing.
            ASSERT_EQ(form->pEditMode(), EditSearch);
            prompter->asked.clear();
            EXPECT_TRUE(w.run());
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            EXPECT_EQ(form->pEditMode(), EditView);
            // The customer list holds Orphan alone, so the typed text neither emptied nor widened
            // the result.
            EXPECT_EQ(Column(0, 2), QStringList{"Orphan"});
            EXPECT_EQ(form->grdData[1]->TextMatrix(form->grdData[1]->Row(), 2), QStringLiteral("Fido"));
            EXPECT_EQ(Value(w.shownFieldId), QString::fromLatin1(w.shown));
            // Nothing typed is left to save: closing asks nothing.
            EXPECT_FALSE(form->pDataEntered());
        }
    }
}

}  // namespace

namespace {

// Texts of this screen that must show whole: the services panel's amounts and
// times, the phone column of the customer list, the services sum in money form.
TEST_F(CustomerDelete, TheServicesPanelAndThePhoneColumnShowTheirTextsWhole)
{
    // The rate of 1234 gives an amount with a thousands separator, and the phone number has its
    // full form, so the widths are tested on long texts.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Customer SET cstHphone = '(555) 555-0123' WHERE cstId = 3;"
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete)"
        " VALUES (1, 'Full Groom', 2, 1234, 0, 0, 0);")));
    Open();
    // The smallest size the form allows is the hardest case for the widths.
    form->ScreenWindow()->resize(form->MinFormWidth, form->MinFormHeight);
    form->ScreenWindow()->show();
    // Lets the pending show and resize events run, so that the widths read below are the laid-out
    // ones.
    QApplication::processEvents();
    FlexGrid* customers = form->grdData[0];
    // Compares the text's width in the widget's own font, plus room pixels for the frame, with the
    // widget's width.
    const auto fits = [](QWidget* w, const QString& text, int room) {
        return w->fontMetrics().horizontalAdvance(text) + room <= w->width();
    };
    const int phoneColumn = 3;
    EXPECT_GE(customers->columnWidth(phoneColumn),
              customers->fontMetrics().horizontalAdvance(QStringLiteral("(555) 555-0123")) + 8);
    // The appointment tab with an hourly service chosen.
    ChooseRow(0, RowOf(0, 2, "Orphan"));
    ClickTab(4);
    ChooseRow(3, RowOf(3, 0, "600"));
    // Choosing the list item in code is followed by a direct call of the click handler, which
    // fills the service boxes.
    Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
    basApptService::cboService_Click(*form, 0);
    QApplication::processEvents();
    for (QLineEdit* box : {form->txtService[0], form->txtService[1], form->txtService[2]})
        EXPECT_TRUE(fits(box, QStringLiteral("$1,234.00"), 4)) << box->width();
    // Saves a picture of the window for a person to look at, only when SHOT_DIR is set and not
    // empty; the folder's name gets no other use here.
    if (!qEnvironmentVariableIsEmpty("SHOT_DIR"))
        form->ScreenWindow()->grab().save(qEnvironmentVariable("SHOT_DIR") + QStringLiteral("/services.png"));
    // The services sum in money form, as every other amount.
    basApptService::WriteServiceSums(*form, Index(custfld::ApptServices), Index(custfld::ApptServicesTax1),
                                     Index(custfld::ApptServicesTax2), zx::Currency::fromRaw(791000),
                                     zx::Currency(), zx::Currency());
    // The raw value counts ten-thousandths: 791000 / 10000 = 79.1.
    EXPECT_EQ(form->txtData.value(Index(custfld::ApptServices))->text(),
              basGrid::FormatDisplayValue(QStringLiteral("79.1"), QStringLiteral("Currency")));
    // The literal text is checked as well, because a fault in FormatDisplayValue would change both
    // sides of the comparison above alike.
    EXPECT_EQ(form->txtData.value(Index(custfld::ApptServices))->text(), QStringLiteral("$79.10"));
}

}  // namespace
