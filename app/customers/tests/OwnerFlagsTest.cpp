// One desk, nobody else writing: the customers screen asks 5031 and 5029, and
// refuses 5032 and 5030, from the flags of the customer and pet of the record
// it shows, as read with that record, whatever tab shows or was shown and
// whatever the tabs' boxes show. By clicks and keys in the main window.
#include "AppDbSql.h"
#include "Clock.h"
#include "CustomerFormRules.h"
#include "DateClicks.h"
#include "KeysInMainWindow.h"
#include "LoadingControls.h"
#include "MasterChildrenTestSupport.h"
#include "QuorvelStrings.h"
#include "basApptService.h"
#include "basCombo.h"
#include "frmMasterChildren.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace recordstest;

namespace {

// Brown (1) with Alfie (10), Clarke (2) with Bonnie (20) and her booking 600,
// all alive and active; Hughes (3) with Gus (30), stored as deceased, and his
// booking 700; Irwin (4), stored as inactive, with Pip (40) and his booking
// 800. The bookings 700 and 800 each have a Bath line.
const char* Seed = R"(
INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES
  (1, 'Olivia', 'Brown', 0), (2, 'Noah', 'Clarke', 0), (3, 'Hal', 'Hughes', 0), (4, 'Ivy', 'Irwin', -1);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES
  (10, 1, 'Alfie', 0), (20, 2, 'Bonnie', 0), (30, 3, 'Gus', -1), (40, 4, 'Pip', 0);
INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES (51, 'Wash', 1, 12.5), (60, 'Bath', 1, 45);
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid, aptNotes,
                         aptTotalCost) VALUES
  (600, 20, '2026-03-10 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 'n', 0),
  (700, 30, '2026-03-11 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 'n', 45),
  (800, 40, '2026-03-12 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 'n', 45);
INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRate, apsSubTotal, apsTotal) VALUES
  (700, 60, 45, 45, 45), (800, 60, 45, 45, 45);
)";

class OwnerFlags : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }
    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        HoldWorkingDay(QDate(2026, 3, 2), true);
    }
    void TearDown() override
    {
        shell.reset();
        ReleaseWorkingDay();
        MasterChildrenScreen::TearDown();
    }

    // The screen as the main window shows it, its actions done by it.
    void OpenInMain()
    {
        shell.reset();
        Open();
        shell = std::make_unique<keystest::InMainWindow>(form);
        shell->TakeFormActions();
    }
    QString Db(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }
    std::string Said() { return Messages().join(QStringLiteral(" | ")).toStdString(); }
    QWidget* Field(int fieldId) { return form->MadeFieldControl(Index(fieldId)); }
    void Click(QWidget* w, QPoint at = QPoint())
    {
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
        QApplication::processEvents();
    }
    // The user clicks a row of a list, and a tab.
    void ClickRow(int k, int row)
    {
        ASSERT_GE(row, 1);
        FlexGrid* g = form->grdData[k];
        int col = 0;
        while (col + 1 < g->model()->columnCount() && g->columnWidth(col) <= 0)
            ++col;
        const QModelIndex at = g->model()->index(row - 1, col);
        g->scrollTo(at);
        Click(g->viewport(), g->visualRect(at).center());
        ASSERT_EQ(g->Row(), row);
    }
    void ClickTabAt(int tab) { Click(form->tabData, form->tabData->tabRect(tab - 1).center()); }
    void ClickBox(int fieldId)
    {
        QWidget* box = Field(fieldId);
        Click(box, QPoint(std::min(8, box->width() / 2), box->height() / 2));
    }
    void CtrlS()
    {
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // Typed at the end of a memo field, or over the whole of a text field.
    void TypeInto(int fieldId, const QString& text)
    {
        QWidget* w = Field(fieldId);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            Click(memo->viewport());
            keystest::Press(Qt::Key_End, Qt::ControlModifier);
        } else {
            Click(w);
            keystest::Press(Qt::Key_End);
            keystest::Press(Qt::Key_Home, Qt::ShiftModifier);
        }
        enginetest::TypeOnFocus(text);
    }
    // The program writes a field and marks it changed, as the booking's
    // default values are written.
    void Put(int fieldId, const QString& value)
    {
        const int i = Index(fieldId);
        {
            basFormSetup::LoadingControlsGuard filling;
            ASSERT_TRUE(basFormActions::SetFieldValue(*form, i, value)) << fieldId;
        }
        form->Fields[i].DataChanged = true;
    }

    std::unique_ptr<keystest::InMainWindow> shell;
};

}  // namespace

// Brown's Alfie marked deceased on the Pet tab and saved; then Clarke, whose
// only pet Bonnie is alive, and the Appointment tab (the Pet tab's boxes still
// show Alfie). New makes a booking of Bonnie and Ctrl+S stores it; a note
// typed on her booking 600 asks nothing and is stored.
TEST_F(OwnerFlags, AnotherCustomersDeceasedPetAsksNothingOfALivePetsBookings)
{
    OpenInMain();
    ClickRow(0, RowOf(0, 2, "Brown"));
    ClickTabAt(2);
    ClickRow(1, RowOf(1, 2, "Alfie"));
    prompter->asked.clear();
    ClickBox(custfld::PetDeceased);
    ASSERT_EQ(form->pEditMode(), EditEdit);
    CtrlS();
    ASSERT_EQ(Db("SELECT petDeceased FROM Pet WHERE petId = 10"), QStringLiteral("-1"));
    ASSERT_TRUE(Messages().isEmpty()) << Said();

    ClickTabAt(1);
    ClickRow(0, RowOf(0, 2, "Clarke"));
    ClickTabAt(4);
    ASSERT_EQ(form->grdData[1]->TextMatrix(form->grdData[1]->Row(), 2), QStringLiteral("Bonnie"));
    ASSERT_EQ(Column(3, 0), QStringList{"600"});
    ClickToolbar("New");
    EXPECT_TRUE(Messages().isEmpty()) << Said();
    ASSERT_EQ(form->pEditMode(), EditNew);
    Put(custfld::ApptGroomer, QStringLiteral("7"));
    Put(custfld::ApptDate, QStringLiteral("2026-03-17 00:00:00"));
    Put(custfld::ApptStart, QStringLiteral("1899-12-30 11:00:00"));
    Put(custfld::ApptStatus, QStringLiteral("1"));
    {
        basFormSetup::LoadingControlsGuard filling;
        form->txtData.value(Index(custfld::ApptDuration))->setText(QStringLiteral("1:00"));
    }
    form->Fields[Index(custfld::ApptDuration)].DataChanged = true;
    TypeInto(1650, QStringLiteral("new"));
    CtrlS();
    EXPECT_TRUE(Messages().isEmpty()) << Said();
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Db("SELECT count(*) || ':' || group_concat(aptNotes) FROM Appointment WHERE aptPetId = 20 AND aptId <> 600"),
              QStringLiteral("1:new"));

    ClickRow(3, RowOf(3, 0, "600"));
    TypeInto(1650, QStringLiteral("x"));
    EXPECT_TRUE(Messages().isEmpty()) << Said();
    EXPECT_EQ(form->pEditMode(), EditEdit);
    CtrlS();
    EXPECT_TRUE(Messages().isEmpty()) << Said();
    EXPECT_EQ(Db("SELECT aptNotes FROM Appointment WHERE aptId = 600"), QStringLiteral("nx"));
    EXPECT_EQ(Db("SELECT petDeceased FROM Pet WHERE petId = 20"), QStringLiteral("0"));
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Gus stored as deceased (Irwin as inactive) before the screen opens, nobody
// else writing. Each way in (the calendar's View in C and P and View Pet
// Details, the customer list with deceased pets, or inactive customers,
// shown) and each change of his booking (a note, a discount, a service line
// added or removed, a series started): 5029 (5031) is asked once, never 5281
// or 5282; Yes stores the change, No stores nothing and drops what was typed.
TEST_F(OwnerFlags, AFlagStoredBeforeTheScreenOpenedIsAskedOnceAndTheChangeStored)
{
    struct Marked {
        const char* name;
        qint64 customer, pet, appt;
        const char* lastName;
        int filter;  // the list's box that shows it
        qint32 asked;
    };
    const Marked marked[] = {{"Gus deceased", 3, 30, 700, "Hughes", 1, 5029},
                             {"Irwin inactive", 4, 40, 800, "Irwin", 0, 5031}};
    struct WayIn {
        const char* name;
        std::function<void(const Marked&)> run;
    };
    const WayIn ways[] = {
        {"View in C and P",
         [&](const Marked& m) {
             ASSERT_TRUE(form->PrepareForSearch());
             ASSERT_TRUE(form->ApptIdSearch(m.pet, m.appt)) << Said();
         }},
        {"View Pet Details, then the Appointment tab",
         [&](const Marked& m) {
             ASSERT_TRUE(form->PrepareForSearch());
             ASSERT_TRUE(form->PetIdSearch(m.pet)) << Said();
             ClickTabAt(4);
         }},
        {"the customer list with the flag shown, then the Appointment tab",
         [&](const Marked& m) {
             Click(form->chkGridFilter[m.filter], QPoint(8, form->chkGridFilter[m.filter]->height() / 2));
             ClickRow(0, RowOf(0, 2, QString::fromLatin1(m.lastName)));
             ClickTabAt(4);
         }},
    };
    const QString series = QStringLiteral("SELECT count(*) FROM Appointment WHERE aptRecurringAppt IS NOT NULL");
    struct Change {
        const char* name;
        std::function<void()> act;
        std::function<QString(const Marked&)> stored;  // what the change stores
        bool confirmsRemoval;                           // 5086 follows the question
    };
    const auto line = [&](const Marked& m) {
        return Db(QStringLiteral("SELECT group_concat(apsServiceLid) || ':' || (SELECT aptTotalCost FROM Appointment "
                                 "WHERE aptId = %1) FROM AppointmentServices WHERE apsApptId = %1")
                      .arg(m.appt));
    };
    const Change changes[] = {
        {"a note typed and saved", [&] { TypeInto(1650, QStringLiteral("x")); CtrlS(); },
         [&](const Marked& m) { return Db(QStringLiteral("SELECT aptNotes FROM Appointment WHERE aptId = %1").arg(m.appt)); },
         false},
        {"a discount typed and saved", [&] { TypeInto(custfld::ApptDiscount, QStringLiteral("5")); CtrlS(); },
         [&](const Marked& m) { return Db(QStringLiteral("SELECT aptDiscount FROM Appointment WHERE aptId = %1").arg(m.appt)); },
         false},
        {"a service line added",
         [&] {
             ChooseIn(form->cboService, 51);
             basApptService::cboService_Click(*form, 0);
             Click(form->cmdAddService);
         },
         line, false},
        {"a service line removed",
         [&] {
             form->grdItems[3]->SetRow(1);
             Click(form->cmdDeleteService);
         },
         line, true},
        {"a series started",
         [&] {
             ClickBox(custfld::ApptRecurring);
             if (form->pEditMode() != EditEdit)
                 return;  // declined: nothing else to do
             TypeInto(custfld::ApptIntervalNbr, QStringLiteral("1"));
             ChooseIn(form->cboData.value(Index(custfld::ApptIntervalUnit)), 2);
             CtrlS();
         },
         [&](const Marked&) { return Db(series); }, false},
    };
    for (const Marked& m : marked) {
        for (const WayIn& way : ways) {
            for (const Change& change : changes) {
                for (const bool yes : {true, false}) {
                    SCOPED_TRACE(std::string(m.name) + ", " + way.name + ", " + change.name + (yes ? ", Yes" : ", No"));
                    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
                        "DELETE FROM Appointment WHERE aptId NOT IN (600, 700, 800); DELETE FROM RecurringAppointment;"
                        "UPDATE Appointment SET aptNotes = 'n', aptDiscount = 0, aptRecurringAppt = NULL;"
                        "DELETE FROM AppointmentServices; INSERT INTO AppointmentServices (apsApptId, apsServiceLid, "
                        "apsRate, apsSubTotal, apsTotal) VALUES (700, 60, 45, 45, 45), (800, 60, 45, 45, 45);"
                        "UPDATE Appointment SET aptTotalCost = 45 WHERE aptId IN (700, 800);")));
                    OpenInMain();
                    way.run(m);
                    ASSERT_EQ(Value(custfld::ApptId), QString::number(m.appt));
                    ASSERT_EQ(form->pEditMode(), EditView);
                    const QString before = change.stored(m);
                    prompter->asked.clear();
                    prompter->answers = {yes ? zx::mb::Yes : zx::mb::No, zx::mb::Yes};
                    change.act();
                    QApplication::processEvents();
                    prompter->answers.clear();
                    QStringList expected{quorvel::GetResourceString(m.asked)};
                    if (yes && change.confirmsRemoval)
                        expected << quorvel::GetResourceString(5086);
                    EXPECT_EQ(Messages(), expected) << Said();
                    EXPECT_EQ(form->pEditMode(), EditView);
                    if (yes) {
                        EXPECT_NE(change.stored(m), before);
                    } else {
                        EXPECT_EQ(change.stored(m), before);
                        // What was typed is gone: the booking shows as stored.
                        EXPECT_EQ(static_cast<QPlainTextEdit*>(Field(1650))->toPlainText(), QStringLiteral("n"));
                        EXPECT_EQ(Db(series), QStringLiteral("0"));
                    }
                    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
                }
            }
        }
    }
}
