// The customers screen's record actions on a seeded copy of the real database:
// the save rules, new records and their keys, the delete refusals, undo, the
// appointment checks and recurring series, the calendar's ways in, the field
// events and the city rules of two editions.
#include "ApptRecurrenceRules.h"
#include "Clock.h"
#include "CustomerFormRules.h"
#include "LoadingControls.h"
#include "MasterChildrenTestSupport.h"
#include "NullableDateTimeEdit.h"
#include "PetVaccinations.h"
#include "QuorvelStrings.h"
#include "DataEnv.h"
#include "ReportsTestSupport.h"
#include "basApptService.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basListPrompt.h"
#include "frmMasterChildren.h"
#include "FlexGrid.h"
#include "KeysInMainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <functional>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace recordstest;

namespace {

// Smith (1, reminders on) with Rex (10: a booked, a completed and an invoiced
// appointment) and Bella (11: one booked appointment), two printed invoices;
// Jones (2) with Max (20: three completed appointments) and an unprinted
// invoice that paid one of them; Keyes (40000) with Big (40001) and its booked
// appointment 40002, all keys above 32,767.
const char* Seed = R"(
INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);
INSERT INTO Customer (cstId, cstFName, cstLName, cstReminders, cstIsInactive) VALUES
  (1, 'Anna', 'Smith', -1, 0), (2, 'Bob', 'Jones', 0, 0), (40000, 'Kim', 'Keyes', 0, 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES
  (10, 1, 'Rex', 0), (11, 1, 'Bella', 0), (20, 2, 'Max', 0), (40001, 40000, 'Big', 0);
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invTotal, invHasPrinted) VALUES
  (900, 1001, 1, '2026-02-02 00:00:00', 45, -1), (901, 1002, 1, '2026-02-03 00:00:00', 10, -1),
  (902, 1003, 2, '2026-02-04 00:00:00', 30, 0);
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid,
                         aptTotalCost, aptInvoiceId) VALUES
  (500, 10, '2026-03-10 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1, 45, NULL),
  (501, 10, '2026-02-10 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 2, 45, NULL),
  (502, 10, '2026-02-11 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 2, 45, 900),
  (510, 11, '2026-03-03 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 1, 20, NULL),
  (520, 20, '2026-01-05 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 2, 30, 902),
  (521, 20, '2026-01-06 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 2, 30, NULL),
  (522, 20, '2026-01-07 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 2, 30, NULL),
  (40002, 40001, '2026-03-20 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 1, 30, NULL);
INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2, lstText3) VALUES
  (801, 17, 'Springfield', '811', '62701'), (802, 17, 'Nowhere', NULL, NULL),
  (811, 19, 'Illinois', 'IL', NULL), (812, 19, 'Ohio', 'OH', NULL);
UPDATE SystemOptions SET sopNextInvoiceNbr = 1004;
)";

// The database's folder takes no new file while this lives, as a shared
// folder made read-only for a moment: no journal can be made, so every write
// fails (SQLite's 1544). Modes do not bind the superuser: it touches files as
// nobody meanwhile.
class ReadOnlyFolder {
public:
    // The order of the steps matters. The three modes are read before anything is changed, so that
    // Release can put back what was there. All the chmod calls come before the change of user,
    // because user 65534 does not own these paths and could not change their modes.
    explicit ReadOnlyFolder(const QString& dbFile)
        : m_file(dbFile), m_folder(QFileInfo(dbFile).absolutePath()), m_parent(QFileInfo(m_folder).absolutePath())
    {
        m_fileMode = Mode(m_file);
        m_folderMode = Mode(m_folder);
        m_parentMode = Mode(m_parent);
        // Adds search permission for group and others on the parent, so that user 65534 can still
        // pass through it to the database's folder: 0700 becomes 0711, while 0755 stays as it is.
        SetMode(m_parent, m_parentMode | 0011);
        // The file itself stays readable and writable for everybody. The failure must come from
        // the folder, where no journal can be created, and not from opening the database.
        SetMode(m_file, 0666);
        // Read and search without write: existing entries can still be listed and opened, but none
        // can be added or removed.
        SetMode(m_folder, 0555);
        // setfsuid changes the identity used for file access alone and leaves the effective user
        // id at 0. That is why Release can make the same geteuid test later and still recognise
        // that it has to switch back. For an ordinary user the modes are enough and the call is
        // skipped.
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~ReadOnlyFolder() { Release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Puts everything back and may be called more than once: a test can end the read-only time
    // early, and the destructor's later call then returns at the flag. Without the flag a second
    // call would set the saved modes again over whatever the test had done in between.
    void Release()
    {
        if (m_released)
            return;
        m_released = true;
        // The superuser's file access comes back first, since the chmod calls below would be
        // refused to user 65534.
        if (::geteuid() == 0)
            ::setfsuid(0);
        SetMode(m_folder, m_folderMode);
        SetMode(m_file, m_fileMode);
        SetMode(m_parent, m_parentMode);
    }

private:
    static void SetMode(const QString& p, mode_t m) { ::chmod(QFile::encodeName(p).constData(), m); }
    // Returns the permission bits of a path. The mask 07777 drops the file type that stat also
    // puts into st_mode: a folder's 040755 gives 0755. If stat fails the answer is 0700, so that a
    // later restore leaves the owner with access.
    static mode_t Mode(const QString& p)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0700;
    }

    // The order of declaration is also the order of initialisation: m_parent is worked out from
    // m_folder and m_folder from the file's path, so m_folder has to stand before m_parent.
    QString m_file, m_folder, m_parent;
    mode_t m_fileMode = 0, m_folderMode = 0, m_parentMode = 0;
    bool m_released = false;
};

// The fixture shared by the tests below. It seeds the database, holds the working day at 2 March
// 2026 and gives the tests two ways to fill a field: Put writes as the program does, while Choose
// and Type act as the user does. The ids passed to the helpers are field ids, which Index turns
// into the position used by form->Fields and by the collections of controls alike.
class CustomerActions : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }

    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        // The tests' dates are chosen around this day: 1 March counts as past, the booking of 10
        // March lies ahead, and the length of a recurring series depends on it too. Moving the day
        // changes the expected messages and counts.
        HoldWorkingDay(QDate(2026, 3, 2), true);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the working day is let go before the base class takes
        // down the screen.
        ReleaseWorkingDay();
        MasterChildrenScreen::TearDown();
    }

    // Runs a query on the database file and returns its value as text. It reads the file by its
    // path and not through the form, so it shows what was really stored. Despite its name it
    // serves for any single value, such as a key or several columns joined into one string.
    QString Count(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }
    QLineEdit* Text(int fieldId) { return form->txtData.value(Index(fieldId)); }
    QComboBox* Combo(int fieldId) { return form->cboData.value(Index(fieldId)); }
    QCheckBox* Check(int fieldId) { return form->chkData.value(Index(fieldId)); }
    // The program writes a field (database form) and marks it changed.
    void Put(int fieldId, const QString& value)
    {
        const int i = Index(fieldId);
        {
            // The write happens while the form counts as loading, so the controls' change events
            // are not taken for the user's typing. The guard ends with this block, before the
            // field is marked.
            basFormSetup::LoadingControlsGuard filling;
            ASSERT_TRUE(basFormActions::SetFieldValue(*form, i, value)) << fieldId;
        }
        // Marked by hand, since the guarded write above does not count as an entry. Put leaves the
        // edit mode alone, so a test that needs EDIT sets it itself or uses Type or Choose.
        form->Fields[i].DataChanged = true;
    }
    // The user picks the entry of a combo whose id is id.
    void Choose(int fieldId, qint64 id)
    {
        // Looks for the entry by its stored id and not by its text or position. In Qt
        // setCurrentIndex does not emit activated, which stands for a choice by the user, so the
        // signal is sent by hand. If no entry has the id the test is marked as failed, but FAIL
        // leaves this helper alone and the caller goes on.
        QComboBox* c = Combo(fieldId);
        for (int k = 0; k < c->count(); ++k)
            if (basCombo::ItemId(c, k) == id) {
                c->setCurrentIndex(k);
                emit c->activated(k);
                return;
            }
        FAIL() << "no entry " << id << " in " << fieldId;
    }
    // Replaces the box's text by real key events, so the form's key and change handlers run as
    // they do for a user: the record goes into EDIT and refused keys are really refused. Use Put
    // where those reactions are not wanted.
    void Type(int fieldId, const QString& text)
    {
        QLineEdit* box = Text(fieldId);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Shows a customer, then one of its pets on the pet tab.
    void ShowPet(const char* customer, const char* pet)
    {
        // Rows are found by the text in column 2 of a grid; column 0 holds the key. ClickTab
        // counts tabs from 1 while the grids count from 0, so tab 2 belongs to grid 1, tab 4 to
        // grid 3 and tab 5 to grid 4.
        ChooseRow(0, RowOf(0, 2, QString::fromLatin1(customer)));
        ClickTab(2);
        ChooseRow(1, RowOf(1, 2, QString::fromLatin1(pet)));
    }
    // A new booked appointment of Rex at the time, for an hour.
    void NewRexAppt(const QString& date, const QString& time, const QString& duration = QStringLiteral("1:00"))
    {
        // Leaves the form in NEW with the appointment filled in but not saved, so that a test can
        // still change a field before it calls Save or ValidateAppointment. The pet must be shown
        // first, since the new appointment belongs to the pet that is current.
        ShowPet("Smith", "Rex");
        ClickTab(4);
        form->setPEditMode(EditNew);
        ASSERT_EQ(form->pEditMode(), EditNew);
        Put(custfld::ApptGroomer, QStringLiteral("7"));
        Put(custfld::ApptDate, date + QStringLiteral(" 00:00:00"));
        // A time of day is stored as a moment on the day 1899-12-30: "10:00" becomes "1899-12-30
        // 10:00:00". The date field is the counterpart, with its time at midnight.
        Put(custfld::ApptStart, QStringLiteral("1899-12-30 ") + time + QStringLiteral(":00"));
        Put(custfld::ApptStatus, QStringLiteral("1"));
        {
            // The duration goes into its box as the user would read it, "1:00", and not in the
            // database's form, so it does not pass through Put. The guard and the mark that
            // follows do the same work as there.
            basFormSetup::LoadingControlsGuard filling;
            Text(custfld::ApptDuration)->setText(duration);
        }
        form->Fields[Index(custfld::ApptDuration)].DataChanged = true;
    }
};

// The reminder method decides whether the e-mail address is required. Method 1 without an address
// is refused, method 2 passes without one, and method 1 passes once the address is typed.
TEST_F(CustomerActions, RemindersByEmailNeedTheAddressBeforeTheCustomerIsSaved)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    Choose(custfld::ReminderMethod, 1);
    // Choosing an entry is enough to leave VIEW; without that Save would have no change to check.
    ASSERT_EQ(form->pEditMode(), EditEdit);
    prompter->asked.clear();
    EXPECT_FALSE(form->Save());
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5073)});
    // The refusal also takes the user to the box that has to be filled.
    EXPECT_EQ(form->focusWidget(), Text(custfld::Email));
    // The column may be NULL, and ifnull turns that into 0, so the comparison holds whether the
    // method was never set or was set to 0.
    EXPECT_EQ(Count("SELECT ifnull(cstRemindTypeSid, 0) FROM Customer WHERE cstId = 1"), QStringLiteral("0"));
    // By phone the address may stay empty; by e-mail with one it saves.
    Choose(custfld::ReminderMethod, 2);
    EXPECT_TRUE(form->Save()) << Messages().join("|").toStdString();
    form->setPEditMode(EditView);
    Choose(custfld::ReminderMethod, 1);
    Type(custfld::Email, QStringLiteral("anna@example.com"));
    EXPECT_TRUE(form->Save());
    EXPECT_EQ(Count("SELECT cstRemindTypeSid || cstEmail FROM Customer WHERE cstId = 1"),
              QStringLiteral("1anna@example.com"));
}

// Goes through the refusals of Delete by customer, pet and invoice and checks the exact message
// together with the number put into it. The 3 of the second and third case matches Max's
// appointments 520 to 522. Invoice 1003 is unprinted but pays appointment 520, and 1001 is
// printed, so the two are refused with different messages.
TEST_F(CustomerActions, DeleteRefusalsNameTheDependentRecordsAndDeleteNothing)
{
    const struct {
        const char* customer;
        int tab;
        const char* row;  // the row's column-2 text, nullptr: the first row
        qint32 message;
        const char* count;  // replaces ~1
    } cases[] = {
        {"Smith", 1, nullptr, 1205, "2"}, {"Jones", 1, nullptr, 1206, "3"}, {"Jones", 2, "Max", 1215, "3"},
        {"Jones", 5, "1003", 1275, nullptr}, {"Smith", 5, "1001", 1271, nullptr},
    };
    Open();
    // The four row counts are joined into one string, so a single comparison at the end shows that
    // no table lost or gained a row over all the refusals.
    const QString before = Count("SELECT (SELECT count(*) FROM Customer) || (SELECT count(*) FROM Pet) || "
                                 "(SELECT count(*) FROM Invoice) || (SELECT count(*) FROM Appointment)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each round starts from VIEW on the customer tab, because the choice of a customer
        // decides which pets, appointments and invoices the other tabs list.
        form->setPEditMode(EditView);
        ClickTab(1);
        ChooseRow(0, RowOf(0, 2, QString::fromLatin1(c.customer)));
        ClickTab(c.tab);
        // The kind shown on the tab just clicked is also the number of its grid. Where a case
        // names no row, the record already current is the one to delete: for tab 1 that is the
        // customer chosen above.
        const int k = form->CurrentKind();
        if (c.row)
            ChooseRow(k, RowOf(k, 2, QString::fromLatin1(c.row)));
        prompter->asked.clear();
        EXPECT_FALSE(form->Delete());
        QString text = quorvel::GetResourceString(c.message);
        if (c.count)
            text.replace(QStringLiteral("~1"), QString::fromLatin1(c.count));
        EXPECT_EQ(Messages(), QStringList{text});
    }
    // A completed appointment: only booked ones may go.
    ClickTab(1);
    ShowPet("Smith", "Rex");
    ClickTab(4);
    // Appointments are picked by their key in column 0, since one pet has several of them. 501 is
    // completed and on no invoice, so its status alone is what refuses the delete.
    ChooseRow(3, RowOf(3, 0, "501"));
    prompter->asked.clear();
    EXPECT_FALSE(form->Delete());
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(1225)});
    EXPECT_EQ(Count("SELECT (SELECT count(*) FROM Customer) || (SELECT count(*) FROM Pet) || "
                    "(SELECT count(*) FROM Invoice) || (SELECT count(*) FROM Appointment)"),
              before);
}

// The tab shows Rex's booked appointment 500; another desk then completes it
// and bills it on Jones's open invoice 1003, or bills it on Smith's printed
// invoice 1001. Delete asks what is stored: 1225 for the completed one (the
// tab then shows it completed), 11024 for the printed invoice; the
// appointment, its line and the invoice stay as the other desk left them.
TEST_F(CustomerActions, DeleteOnTheAppointmentTabAsksTheStoredStatusAndInvoice)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES "
                                "(60, 'Bath', 1, 45); INSERT INTO AppointmentServices (apsApptId, apsServiceLid, "
                                "apsRate, apsSubTotal, apsTotal) VALUES (500, 60, 45, 45, 45);"));
    // Joins the three things the delete could disturb: the appointment's status and invoice, the
    // number of its service lines and the totals of the invoices. The ifnull is needed because
    // joining with NULL gives NULL in SQL, which would blank out the appointment's part while it
    // has no invoice.
    const QString state = QStringLiteral(
        "SELECT (SELECT group_concat(aptId || ':' || aptStatusSid || ':' || ifnull(aptInvoiceId, ''), ' ') FROM "
        "Appointment WHERE aptId = 500) || '/' || (SELECT count(*) FROM AppointmentServices WHERE apsApptId = 500) "
        "|| '/' || (SELECT group_concat(invId || ':' || invTotal, ' ') FROM Invoice)");
    const struct {
        const char* name;
        const char* otherDesk;
        QString said;
        const char* statusShown;
    } cases[] = {
        {"completed and billed", "UPDATE Appointment SET aptStatusSid = 2, aptInvoiceId = 902 WHERE aptId = 500; "
                                 "UPDATE Invoice SET invTotal = 75 WHERE invId = 902;",
         quorvel::GetResourceString(1225), "2"},
        {"billed on a printed invoice", "UPDATE Appointment SET aptInvoiceId = 900 WHERE aptId = 500; "
                                        "UPDATE Invoice SET invTotal = 90 WHERE invId = 900;",
         quorveldbsql::Message(11024, {QStringLiteral("1")}), "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back what the previous case's other desk wrote, so both cases start from a booked,
        // unbilled appointment and the seeded totals of 45 and 30.
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Appointment SET aptStatusSid = 1, aptInvoiceId = NULL WHERE aptId = 500; "
                                    "UPDATE Invoice SET invTotal = 45 WHERE invId = 900; "
                                    "UPDATE Invoice SET invTotal = 30 WHERE invId = 902;"));
        Open();
        ShowPet("Smith", "Rex");
        ClickTab(4);
        ChooseRow(3, RowOf(3, 0, "500"));
        // Makes sure the screen has read the old status before the other desk writes. From here on
        // the screen and the file differ, and that difference is what the test is about.
        ASSERT_EQ(Value(custfld::ApptStatus), QStringLiteral("1"));
        ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(c.otherDesk)));
        // Taken after the other desk's write, so the later comparison protects that desk's values
        // and not the seeded ones.
        const QString before = Count(state);
        prompter->asked.clear();
        // Any question is answered Yes, so the refusal cannot come from an answer that stopped the
        // delete. The default goes back to OK straight afterwards.
        prompter->defaultAnswer = zx::mb::Yes;
        EXPECT_FALSE(form->Delete());
        prompter->defaultAnswer = zx::mb::OK;
        // The last message is compared and not the whole list, because a question may come before
        // the refusal. value() gives an empty text instead of stopping the program if there was no
        // message.
        EXPECT_EQ(Messages().value(Messages().size() - 1), c.said) << Messages().join("|").toStdString();
        EXPECT_EQ(Count(state), before);
        EXPECT_EQ(Value(custfld::ApptStatus), QString::fromLatin1(c.statusShown));
    }
    // A refusal is an ordinary answer to the user and must not leave a row in the error log.
    EXPECT_EQ(Count("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// An unprinted invoice holding product lines only is refused and keeps its
// lines, totals and stock; an empty one still goes.
TEST_F(CustomerActions, AnInvoiceWithProductLinesIsRefusedAndAnEmptyOneDeletes)
{
    // Invoice 903 has two lines of the same product, 2 x 20 = 40 and 1 x 20 = 20, which make its
    // total of 60. Invoice 904 has no lines and a total of 0. Neither is printed and neither has
    // an appointment, so the product lines are the one difference that matters.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdRetail, prdOnHand, prdNbrSold, prdUseInventory) VALUES "
        "  (1, 'Shampoo', 20, 7, 3, -1);"
        "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted) VALUES "
        "  (903, 1010, 2, '2026-02-05 00:00:00', 60, 60, 0), (904, 1011, 2, '2026-02-06 00:00:00', 0, 0, 0);"
        "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES "
        "  (903, 1, 2, 20, 40), (903, 1, 1, 20, 20);")));
    const QString state = QStringLiteral(
        "SELECT (SELECT count(*) FROM InvoiceProducts WHERE ipdInvId = 903) || '/' || "
        "(SELECT invSubTotal || ':' || invTotal FROM Invoice WHERE invId = 903) || '/' || "
        "(SELECT prdOnHand || ':' || prdNbrSold FROM Product WHERE prdId = 1)");
    const QString before = Count(state);
    // Fixes the starting point before the delete is tried: two lines, both totals 60, 7 on hand
    // and 3 sold. If the seeding went wrong the comparisons below would mean nothing.
    ASSERT_EQ(before, QStringLiteral("2/60.0:60.0/7:3"));
    Open();
    ChooseRow(0, RowOf(0, 2, "Jones"));
    ClickTab(5);
    ChooseRow(4, RowOf(4, 2, "1010"));
    prompter->asked.clear();
    EXPECT_FALSE(form->Delete());
    QString text = quorvel::GetResourceString(1273);
    // Without the placeholder the replacement below would do nothing and the number in the message
    // would go unchecked.
    ASSERT_TRUE(text.contains(QLatin1String("~1")));
    // The number is that of the lines, 2, and not of the pieces on them, which would be 3.
    EXPECT_EQ(Messages(), QStringList{text.replace(QStringLiteral("~1"), QStringLiteral("2"))});
    EXPECT_EQ(Count(state), before);

    ChooseRow(4, RowOf(4, 2, "1011"));
    prompter->asked.clear();
    EXPECT_TRUE(form->Delete()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Invoice WHERE invId = 904"), QStringLiteral("0"));
    // Deleting the empty invoice has to leave the other invoice of the same customer, and the
    // product's stock, as they were.
    EXPECT_EQ(Count(state), before);
}

// Keys above 32,767 do not fit a signed 16-bit integer, so a key passed through such a type on its
// way to the delete would miss the row or overflow. The records go from the bottom up,
// appointment, pet, customer, since a customer or pet with dependent records may be refused.
TEST_F(CustomerActions, KeysAbove32767AreDeletedAndTheCascadeFollows)
{
    Open();
    ShowPet("Keyes", "Big");
    ClickTab(4);
    ASSERT_EQ(Column(3, 0), QStringList{"40002"});
    EXPECT_TRUE(form->Delete()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Appointment WHERE aptId = 40002"), QStringLiteral("0"));
    // The joined text is empty both for a grid without rows and for one with a blank row, so the
    // check does not depend on how an empty list is drawn.
    EXPECT_TRUE(Column(3, 0).join(QString()).isEmpty());
    ClickTab(2);
    EXPECT_TRUE(form->Delete()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Pet WHERE petId = 40001"), QStringLiteral("0"));
    // The only pet gone: its fields are emptied.
    EXPECT_TRUE(Column(1, 0).join(QString()).isEmpty());
    EXPECT_TRUE(Value(520).isEmpty());
    ClickTab(1);
    EXPECT_TRUE(form->Delete()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Customer WHERE cstId = 40000"), QStringLiteral("0"));
    // The customers' list has dropped the row as well, without being opened again.
    EXPECT_FALSE(Column(0, 2).contains(QStringLiteral("Keyes")));
}

// Follows a new pet from NEW to the stored row and back to VIEW. The key is the database's, so the
// test looks it up by the pet's name and then expects the same key in the key field 500 and in
// column 0 of the current row.
TEST_F(CustomerActions, ANewPetIsSavedWithItsKeyShownAndItsRowCurrent)
{
    Open();
    ShowPet("Smith", "Rex");
    form->setPEditMode(EditNew);
    ASSERT_EQ(form->pEditMode(), EditNew);
    // The parent's key is preset; the other kinds' grids stay.
    EXPECT_EQ(Value(510), QStringLiteral("1"));
    // Typed and not Put, so the form itself has to notice that data was entered.
    Type(520, QStringLiteral("Zed"));
    ASSERT_TRUE(form->Save()) << Messages().join("|").toStdString();
    const QString id = Count("SELECT petId FROM Pet WHERE petName = 'Zed'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Value(500), id);
    FlexGrid* pets = form->grdData[1];
    // Rows counts the heading as row 0, so the last record stands at Rows() - 1. The new pet is
    // expected there, at the end of the list.
    EXPECT_EQ(pets->Row(), pets->Rows() - 1);
    EXPECT_EQ(pets->TextMatrix(pets->Row(), 0), id);
    EXPECT_EQ(Value(520), QStringLiteral("Zed"));
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_FALSE(form->pDataEntered());
    // The tab's heading counts the new pet at once: Rex, Bella and Zed make 3.
    EXPECT_EQ(Title(1), QStringLiteral(" Pets - 3"));
}

// A new invoice is given its number as soon as NEW begins, from the counter seeded with 1004. Undo
// brings back the earlier record but does not turn the counter back, so the second try gets 1005.
// The other half of the test undoes a new record where there is no earlier one to return to.
TEST_F(CustomerActions, ANewInvoiceTakesTheNextNumberAndUndoGoesBackOrToSearch)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Jones"));
    ClickTab(5);
    const QString shown = Value(2010);
    form->setPEditMode(EditNew);
    EXPECT_EQ(Value(2010), QStringLiteral("1004"));
    // Undo: the invoice shown before comes back; its number stays taken.
    EXPECT_TRUE(form->Undo());
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Value(2010), shown);
    form->setPEditMode(EditNew);
    EXPECT_EQ(Value(2010), QStringLiteral("1005"));
    ASSERT_TRUE(form->Save()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Invoice WHERE invNbr = 1005 AND invCustId = 2"), QStringLiteral("1"));

    // Undo of a new pet of a customer without pets: SEARCH.
    form->setPEditMode(EditView);
    ClickTab(1);
    ChooseRow(0, RowOf(0, 2, "Keyes"));
    // Removes the customer's one pet behind the form's back. The appointment goes first because it
    // refers to the pet.
    ExecSql(dbPath, QStringLiteral("DELETE FROM Appointment WHERE aptId = 40002; DELETE FROM Pet WHERE petId = 40001"));
    // The customer's row stays the same, so the remembered row is reset to -1 and the row change
    // is called by hand. That makes the form treat the row as newly chosen and read its pets
    // again, now none.
    form->Objects[0].SelectedRow = -1;
    form->grdData_RowColChange(0);
    ClickTab(2);
    form->setPEditMode(EditNew);
    ASSERT_EQ(form->pEditMode(), EditNew);
    // A name and a birth date first: the age they show goes with them.
    Type(520, QStringLiteral("Zed"));
    NullableDateTimeEdit* born = form->dteData.value(Index(custfld::PetBorn));
    ASSERT_NE(born, nullptr);
    born->setDateTime(QDateTime(QDate(2020, 1, 1), QTime()));
    // Setting the date by program does not stand for an entry by the user, so the signal is sent
    // by hand; the age label follows it.
    emit born->valueTaken();
    // The label must show an age at this point, or finding it empty after Undo would prove
    // nothing.
    ASSERT_FALSE(form->lblPetAge->text().isEmpty());
    EXPECT_TRUE(form->Undo());
    EXPECT_EQ(form->pEditMode(), EditSearch);
    EXPECT_TRUE(Value(520).isEmpty());
    EXPECT_TRUE(form->lblPetAge->text().isEmpty()) << form->lblPetAge->text().toStdString();
    EXPECT_EQ(form->lblPhotoTotal->text(), QStringLiteral("0"));
}

// New on the Invoice tab while the shared folder is read-only: the number
// cannot be taken and the screen stays in NEW with its box empty. A Save
// while the folder is still read-only reports the error and stores nothing;
// once it is back, Save takes the next number and stores the invoice with it.
TEST_F(CustomerActions, ANewInvoiceWhoseNumberCouldNotBeTakenTakesItAtTheSaveOrIsNotStored)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Jones"));
    ClickTab(5);
    // Counted while the folder is still writable, as the base for both later comparisons: the same
    // count after the refused save and one more after the good one.
    const QString invoices = Count("SELECT count(*) FROM Invoice");
    {
        // Made after the screen has opened and read its records, so that only the writes below
        // meet the read-only folder. The closing brace of this block makes it writable again.
        ReadOnlyFolder readOnly(dbPath);
        prompter->asked.clear();
        form->setPEditMode(EditNew);
        EXPECT_EQ(form->pEditMode(), EditNew);
        EXPECT_TRUE(Value(2010).isEmpty()) << Value(2010).toStdString();
        EXPECT_TRUE(Messages().join("|").contains(QLatin1String("#1544"))) << Messages().join("|").toStdString();

        prompter->asked.clear();
        EXPECT_FALSE(form->Save());
        EXPECT_TRUE(Messages().join("|").contains(QLatin1String("#1544"))) << Messages().join("|").toStdString();
        // The refused save keeps the record in NEW. The last part of the test relies on this, as
        // it saves the same record without pressing New again.
        EXPECT_EQ(form->pEditMode(), EditNew);
        EXPECT_TRUE(Value(2010).isEmpty()) << Value(2010).toStdString();
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Invoice"), invoices);
    // The counter has not moved: a number that could not be taken was not used up either.
    EXPECT_EQ(Count("SELECT sopNextInvoiceNbr FROM SystemOptions"), QStringLiteral("1004"));

    prompter->asked.clear();
    // The record still has no number, so Save first takes one, 1004, and the counter then stands
    // at 1005. Had the number been left out, the count of invoices without a number below would
    // not be 0.
    ASSERT_TRUE(form->Save()) << Messages().join("|").toStdString();
    EXPECT_EQ(Value(2010), QStringLiteral("1004"));
    EXPECT_EQ(Count("SELECT count(*) FROM Invoice WHERE invNbr IS NULL"), QStringLiteral("0"));
    EXPECT_EQ(Count("SELECT count(*) FROM Invoice WHERE invNbr = 1004 AND invCustId = 2"), QStringLiteral("1"));
    EXPECT_EQ(Count("SELECT sopNextInvoiceNbr FROM SystemOptions"), QStringLiteral("1005"));
    EXPECT_EQ(Count("SELECT count(*) FROM Invoice"), QString::number(invoices.toInt() + 1));
}

// Calls ValidateAppointment directly, so the questions and their order are seen without storing
// anything. The table relies on the working day of 2 March and on Rex's booking 500, 10 March from
// 10:00 to 11:00. 23:30 plus 1:00 ends at 00:30 the next day; 07:30 plus 3:00 ends at 10:30, which
// is both early and in the booking's way; 10:30 to 11:30 clashes alone.
TEST_F(CustomerActions, AppointmentChecksBeforeTheSave)
{
    Open();
    const struct {
        const char* what;
        bool isNew;
        const char* date;
        const char* time;
        const char* duration;
        int status;
        bool recurring;
        // The answers given to the questions in turn. A case that expects a plain refusal has
        // none.
        std::vector<int> answers;
        std::vector<qint32> asked;  // messages, in order (5042 and 5047 by their start)
        bool goesOn;
    } cases[] = {
        {"past date, new", true, "2026-03-01", "10:00", "1:00", 1, false, {}, {5039}, false},
        {"no duration", true, "2026-03-05", "10:00", "0:00", 1, false, {}, {5051}, false},
        {"past midnight", true, "2026-03-05", "23:30", "1:00", 1, false, {zx::mb::Yes}, {5047}, true},
        {"early, No", true, "2026-03-05", "06:00", "1:00", 1, false, {zx::mb::No}, {5047}, false},
        {"early, Yes, then the clash", true, "2026-03-10", "07:30", "3:00", 1, false, {zx::mb::Yes, zx::mb::No},
         {5047, 5042}, false},
        {"clash, No", true, "2026-03-10", "10:30", "1:00", 1, false, {zx::mb::No}, {5042}, false},
        {"recurring: no clash check", true, "2026-03-10", "10:30", "1:00", 1, true, {}, {5055}, false},
        {"completed: none of the four", true, "2026-03-01", "06:00", "0:00", 2, false, {}, {}, true},
        {"cancelled, recurring without a period", true, "2026-03-01", "06:00", "0:00", 3, true, {}, {5055}, false},
        {"no show", true, "2026-03-10", "10:30", "1:00", 4, false, {}, {}, true},
    };
    // The statuses show which checks belong to a booking: completed (2) and no show (4) pass with
    // dates, hours or durations that stop a booked one (1). The missing period of a recurring
    // appointment is still refused for status 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->setPEditMode(EditView);
        ClickTab(1);
        NewRexAppt(QString::fromLatin1(c.date), QString::fromLatin1(c.time), QString::fromLatin1(c.duration));
        // Replaces the booked status that NewRexAppt has just set.
        Put(custfld::ApptStatus, QString::number(c.status));
        // setCheckState ticks the box without the clicked signal, so the tick arrives without the
        // user's click. The interval is left empty on purpose, which is what 5055 is about.
        if (c.recurring)
            Check(custfld::ApptRecurring)->setCheckState(Qt::Checked);
        prompter->asked.clear();
        prompter->answers = QList<int>(c.answers.begin(), c.answers.end());
        EXPECT_EQ(form->ValidateAppointment(), c.goesOn);
        const QStringList asked = Messages();
        // An assertion, because the loop below uses the expected number of messages to index the
        // list that was really shown.
        ASSERT_EQ(asked.size(), qsizetype(c.asked.size())) << asked.join("|").toStdString();
        // The first 30 characters are compared, since some of the texts are completed with values
        // of the appointment further on.
        for (size_t n = 0; n < c.asked.size(); ++n)
            EXPECT_TRUE(asked[qsizetype(n)].startsWith(quorvel::GetResourceString(c.asked[n]).left(30)))
                << asked[qsizetype(n)].toStdString();
        // Drops the unsaved record, so the next case starts without its changes.
        form->Undo();
    }

    // Editing: a past booked appointment and one outside the hours ask nothing;
    // one on an invoice is refused whatever changed.
    form->setPEditMode(EditView);
    ClickTab(1);
    ShowPet("Smith", "Rex");
    ClickTab(4);
    ChooseRow(3, RowOf(3, 0, "500"));
    // Moves the booked appointment to a past day and an early hour, which would bring 5039 and
    // 5047 for a new one. Put does not change the mode, so EDIT is set by hand afterwards.
    Put(custfld::ApptDate, QStringLiteral("2026-03-01 00:00:00"));
    Put(custfld::ApptStart, QStringLiteral("1899-12-30 06:00:00"));
    form->setPEditMode(EditEdit);
    prompter->asked.clear();
    EXPECT_TRUE(form->ValidateAppointment()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().isEmpty());
    form->Undo();
    // Appointment 502 is on invoice 900. A change of the discount alone is enough to be refused.
    ChooseRow(3, RowOf(3, 0, "502"));
    Type(custfld::ApptDiscount, QStringLiteral("5"));
    prompter->asked.clear();
    EXPECT_FALSE(form->Save());
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5050)});
}

// Saves a recurring appointment and checks that the series was made along with it. From 4 March,
// every two weeks, the dates are 18 March, 1 April, 15 April and 29 April, so five appointments
// lie before the limit of two months after the working day; the test asks for at least four.
TEST_F(CustomerActions, ANewAppointmentIsSavedAndItsRowCurrentAndARecurringOneCreatesItsSeries)
{
    Open();
    NewRexAppt(QStringLiteral("2026-03-04"), QStringLiteral("11:00"));
    // The customer's reminders tick the appointment's.
    EXPECT_EQ(Check(custfld::ApptReminder)->checkState(), Qt::Checked);
    // click() and not setCheckState: the handler of the click is what opens the interval's boxes.
    Check(custfld::ApptRecurring)->click();
    EXPECT_TRUE(Text(custfld::ApptIntervalNbr)->isEnabled());
    Type(custfld::ApptIntervalNbr, QStringLiteral("2"));
    Choose(custfld::ApptIntervalUnit, 2);
    prompter->asked.clear();
    ASSERT_TRUE(form->Save()) << Messages().join("|").toStdString();
    const QString id = Value(custfld::ApptId);
    ASSERT_FALSE(id.isEmpty());
    // The series' key is read from the appointment just stored and then used to count all of its
    // members.
    const QString series = Count(QStringLiteral("SELECT aptRecurringAppt FROM Appointment WHERE aptId = %1").arg(id));
    ASSERT_FALSE(series.isEmpty());
    // Every two weeks up to two months ahead, all listed at once.
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM Appointment WHERE aptRecurringAppt = %1").arg(series)).toInt(),
              4);
    FlexGrid* appts = form->grdData[3];
    // After the series has been added to the list, the current row must still be the appointment
    // the user saved and not one of its copies.
    EXPECT_EQ(appts->TextMatrix(appts->Row(), 0), id);
    EXPECT_GE(appts->Rows() - 1, 5);
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Check(custfld::ApptRecurring)->checkState(), Qt::Checked);
    EXPECT_EQ(Value(custfld::ApptIntervalNbr), QStringLiteral("2"));
}

// Another desk deletes Keyes (and so Big and its booking) after this screen
// read them: a new pet, invoice or appointment for them is refused, the
// message saying the customer or pet no longer exists, and nothing is stored.
TEST_F(CustomerActions, ANewRecordForACustomerAnotherDeskDeletedIsRefusedAndNothingIsStored)
{
    // Puts the deleted customer, pet and booking back between the cases, with the same keys as in
    // the seed.
    const QString keyes = QStringLiteral(
        "INSERT INTO Customer (cstId, cstFName, cstLName, cstReminders, cstIsInactive) VALUES (40000, 'Kim', 'Keyes', 0, 0);"
        "INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (40001, 40000, 'Big', 0);"
        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid, "
        "  aptTotalCost) VALUES (40002, 40001, '2026-03-20 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7, 1, 30);");
    // What the other desk's delete of the customer removes.
    const QString deleteKeyes = QStringLiteral(
        "DELETE FROM AppointmentServices WHERE apsApptId IN (SELECT aptId FROM Appointment WHERE aptPetId = 40001);"
        "DELETE FROM Appointment WHERE aptPetId = 40001; DELETE FROM Pet WHERE petCustId = 40000;"
        "DELETE FROM Customer WHERE cstId = 40000;");
    const QString customerGone = QStringLiteral("Save failed; The customer of this record does not appear to exist anymore.");
    const QString petGone = QStringLiteral("Save failed; The pet of this record does not appear to exist anymore.");
    // A case is the steps that lead to a filled record in NEW and the text expected from the save.
    // For the appointment the pet is named as gone, although the customer was deleted too, since
    // an appointment belongs to the pet.
    struct Case {
        const char* name;
        std::function<void()> start;
        QString told;
    };
    const Case cases[] = {
        {"a new pet",
         [&] {
             ChooseRow(0, RowOf(0, 2, "Keyes"));
             ClickTab(2);
             form->setPEditMode(EditNew);
             Type(520, QStringLiteral("Zed"));
         },
         customerGone},
        {"a new invoice",
         [&] {
             ChooseRow(0, RowOf(0, 2, "Keyes"));
             ClickTab(5);
             form->setPEditMode(EditNew);
         },
         customerGone},
        {"a new appointment",
         [&] {
             ShowPet("Keyes", "Big");
             ClickTab(4);
             form->setPEditMode(EditNew);
             Put(custfld::ApptGroomer, QStringLiteral("7"));
             Put(custfld::ApptDate, QStringLiteral("2026-03-04 00:00:00"));
             Put(custfld::ApptStart, QStringLiteral("1899-12-30 11:00:00"));
             Put(custfld::ApptStatus, QStringLiteral("1"));
             Type(custfld::ApptDuration, QStringLiteral("1:00"));
         },
         petGone},
    };
    const char* stored = "SELECT (SELECT count(*) FROM Customer) || '/' || (SELECT count(*) FROM Pet) || '/' || "
                         "(SELECT count(*) FROM Invoice) || '/' || (SELECT count(*) FROM Appointment) || '/' || "
                         "(SELECT count(*) FROM RecurringAppointment)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first round the seeded rows are still there, and inserting them a second time
        // would repeat their keys. The rows are put back once the previous round has deleted them.
        if (Count("SELECT count(*) FROM Customer WHERE cstId = 40000") == QStringLiteral("0"))
            ASSERT_TRUE(ExecSql(dbPath, keyes));
        Open();
        c.start();
        ASSERT_EQ(form->pEditMode(), EditNew);
        // The delete comes after NEW has begun, so the form still holds the key of a customer or
        // pet that is no longer stored.
        ASSERT_TRUE(ExecSql(dbPath, deleteKeyes));
        // Taken after the other desk's delete, so a difference could come only from the refused
        // save.
        const QString before = Count(stored);
        prompter->asked.clear();
        EXPECT_FALSE(form->Save());
        ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        EXPECT_TRUE(Messages().first().contains(c.told)) << Messages().first().toStdString();
        EXPECT_EQ(Count(stored), before);
        // The record stays in NEW, and what was typed is not thrown away.
        EXPECT_EQ(form->pEditMode(), EditNew);
    }
}

// The screen read Smith active, Rex alive and Gina employed; another desk then
// makes Smith inactive, marks Rex deceased or deletes Gina. Ctrl+S in the main
// window (or Add/Update, which saves a new appointment first) refuses the new
// record as the tab refuses it, 5032 or 5030, or says the groomer is gone;
// nothing is stored, no error box, and the record waits in NEW.
TEST_F(CustomerActions, ANewRecordIsRefusedAsAnotherDeskStoredItsCustomerPetOrGroomer)
{
    const QString groomerGone = QStringLiteral(
        "Save failed; The groomer of this appointment does not appear to exist anymore. Please choose another groomer.");
    const QString inactive = QStringLiteral("UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 1");
    const QString deceased = QStringLiteral("UPDATE Pet SET petDeceased = -1 WHERE petId = 10");
    const QString noGina = QStringLiteral("DELETE FROM Employee WHERE empId = 7");
    // The two ways the user can cause the save: the shortcut in the main window, or adding a
    // service line to an appointment that is not stored yet.
    enum Save { CtrlS, AddService };
    struct Case {
        const char* name;
        int tab;
        QString otherDesk;
        Save save;
        QString told;
    };
    const Case cases[] = {
        {"a new appointment, the pet marked deceased", 4, deceased, CtrlS, quorvel::GetResourceString(5030)},
        {"a new appointment by Add/Update, the pet marked deceased", 4, deceased, AddService,
         quorvel::GetResourceString(5030)},
        {"a new appointment, the customer made inactive", 4, inactive, CtrlS, quorvel::GetResourceString(5032)},
        {"a new pet, the customer made inactive", 2, inactive, CtrlS, quorvel::GetResourceString(5032)},
        {"a new invoice, the customer made inactive", 5, inactive, CtrlS, quorvel::GetResourceString(5032)},
        {"a new appointment, the groomer deleted", 4, noGina, CtrlS, groomerGone},
    };
    // The error log is counted along with the records, so a refusal that was handled as an error
    // would show up here as well.
    const char* stored = "SELECT (SELECT count(*) FROM Pet) || '/' || (SELECT count(*) FROM Invoice) || '/' || "
                         "(SELECT count(*) FROM Appointment) || '/' || (SELECT count(*) FROM AppointmentServices) "
                         "|| '/' || (SELECT count(*) FROM RecurringAppointment) || '/' || "
                         "(SELECT count(*) FROM ErrorLog)";
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES "
                                "(51, 'Wash', 1, 12.5)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings customer, pet and groomer back to what the screen is meant to read. INSERT OR
        // IGNORE adds the groomer after the case that deleted the row and does nothing while it
        // exists.
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Customer SET cstIsInactive = 0; UPDATE Pet SET petDeceased = 0; "
                                    "INSERT OR IGNORE INTO Employee (empId, empName, empIsGroomer) "
                                    "VALUES (7, 'Gina Groomer', -1);"));
        Open();
        // Puts the form into a main window, so Ctrl+S takes the way it takes in the program and
        // not a direct call of Save. The window is made anew for each case and goes away at the
        // end of the round.
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        ShowPet("Smith", "Rex");
        ClickTab(c.tab);
        QTest::mouseClick(form->tbToolBar->widgetForAction(basFormSetup::ToolbarButton(*form, QStringLiteral("New"))),
                          Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(form->pEditMode(), EditNew);
        // Remembers the box last typed in, so that the focus is in the record when Ctrl+S is
        // pressed. A new invoice needs no typing here, and then the customers' grid takes the
        // focus.
        QWidget* typed = nullptr;
        if (c.tab == 4) {
            Choose(custfld::ApptGroomer, 7);
            Put(custfld::ApptDate, QStringLiteral("2026-03-04 00:00:00"));
            Put(custfld::ApptStart, QStringLiteral("1899-12-30 11:00:00"));
            Choose(custfld::ApptStatus, 1);
            Type(custfld::ApptDuration, QStringLiteral("1:00"));
            typed = Text(custfld::ApptDuration);
        } else if (c.tab == 2) {
            Type(520, QStringLiteral("Zed"));
            typed = Text(520);
        }
        // The screen has read everything it shows by now, so the refusal can come only from asking
        // the database again at the save.
        ASSERT_TRUE(ExecSql(dbPath, c.otherDesk));
        const QString before = Count(QString::fromLatin1(stored));
        prompter->asked.clear();
        if (c.save == AddService) {
            form->cboService->setCurrentIndex(form->cboService->findText(QStringLiteral("Wash")));
            // Setting the index by program is not a click, so the handler is called directly to
            // fill the panel from the chosen service before the button is pressed.
            basApptService::cboService_Click(*form, 0);
            QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
        } else {
            if (typed)
                typed->setFocus();
            else
                form->grdData[0]->setFocus();
            keystest::Press(Qt::Key_S, Qt::ControlModifier);
        }
        EXPECT_EQ(Messages(), QStringList{c.told});
        EXPECT_EQ(Count(QString::fromLatin1(stored)), before);
        EXPECT_EQ(form->pEditMode(), EditNew);
    }
}

// A save can fail after its record is already stored. The trigger refuses any delete of an
// appointment, so storing the new member of the series works and removing the later member 600
// does not. The form must then know that its record exists: a second Save has to update that row
// and not insert another.
TEST_F(CustomerActions, ASaveAfterAFailedStepAfterTheInsertStoresOneRow)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, rapNextDue) "
        "VALUES (5, -1, 2, 2, '2026-04-13 00:00:00');"
        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid, "
        "  aptRecurringAppt) VALUES (600, 10, '2026-03-16 00:00:00', '1899-12-30 15:00:00', '1899-12-30 01:00:00', 7, 1, 5);"
        "CREATE TRIGGER keep BEFORE DELETE ON Appointment BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
    Open();
    // A new member of series 5 with its box clear: the later one is offered for
    // deletion (Yes), which fails after the appointment was stored.
    NewRexAppt(QStringLiteral("2026-03-02"), QStringLiteral("10:00"));
    Put(custfld::ApptSeriesId, QStringLiteral("5"));
    Put(custfld::ApptIntervalNbr, QStringLiteral("2"));
    Put(custfld::ApptIntervalUnit, QStringLiteral("2"));
    const QString before = Count("SELECT count(*) FROM Appointment");
    // Both questions of this save are answered Yes, so it reaches the delete that the trigger
    // refuses.
    prompter->answers = {zx::mb::Yes, zx::mb::Yes};
    EXPECT_FALSE(form->Save());
    // Save reported a failure, yet there is one row more: the insert is kept and not rolled back
    // with the failed step.
    EXPECT_EQ(Count("SELECT count(*) FROM Appointment").toInt(), before.toInt() + 1);
    const QString id = Value(custfld::ApptId);
    ASSERT_FALSE(id.isEmpty());
    // Leaving NEW is what stops the second save from inserting the appointment again.
    EXPECT_NE(form->pEditMode(), EditNew);
    prompter->answers.clear();
    EXPECT_TRUE(form->Save()) << Messages().join("|").toStdString();
    // Still one more than at the start, under the same key.
    EXPECT_EQ(Count("SELECT count(*) FROM Appointment").toInt(), before.toInt() + 1);
    EXPECT_EQ(Value(custfld::ApptId), id);
}

// A write the database refuses (a trigger's refusal, 1811) is rolled back
// before its error box shows, so another desk writes meanwhile, and the box's
// log row is kept.
TEST_F(CustomerActions, AnErrorOfTheAppointmentsWriteShowsAndIsLoggedOnceTheLockIsLetGo)
{
    // The log is emptied first so that the one code found at the end can come only from this save.
    // The trigger refuses inserts into Appointment alone, so the log itself can still be written.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM ErrorLog; CREATE TRIGGER refuse BEFORE INSERT ON "
                                               "Appointment BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    Open();
    NewRexAppt(QStringLiteral("2026-03-04"), QStringLiteral("11:00"));
    const QString before = Count("SELECT count(*) FROM Appointment");
    // Collects, for each message box, whether another connection could write while it was open. A
    // single true therefore says two things: there was one box, and the lock was already gone when
    // it showed.
    const auto writes = OtherDeskWritesAtEachBox();
    prompter->asked.clear();
    EXPECT_FALSE(form->Save());
    ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().first().contains(QStringLiteral(" #1811: "))) << Messages().first().toStdString();
    EXPECT_EQ(*writes, QList<bool>{true});
    // group_concat joins all codes in the log, so a second row would give a longer text and fail
    // the comparison.
    EXPECT_EQ(Count("SELECT group_concat(errCode) FROM ErrorLog"), "1811");
    EXPECT_EQ(Count("SELECT count(*) FROM Appointment"), before);
}

// Another program holds the database as the Pets tab is first shown: its
// controls cannot be made (their lists cannot be read). The screen says once
// that the database is busy and reaches none of them; once the lock is gone
// the tab comes up whole and every pet shows.
TEST_F(CustomerActions, ControlsNotMadeWhileTheDatabaseIsBusyAreMadeOnceItIsFree)
{
    Open();
    // The pet tab's controls are not made when the form opens but when they are needed, and this
    // test depends on that: the lock must be there before they are first asked for.
    ASSERT_TRUE(form->FieldControlsPending());
    ChooseRow(0, RowOf(0, 2, "Smith"));
    const QString busy = quorvel::Message(8073);
    {
        // The lock lasts until the end of this block, and held() confirms that it was obtained.
        // Without it the tab would simply come up and the test would show nothing.
        testsupport::WriteLockHolder holder(dbPath);
        ASSERT_TRUE(holder.held());
        prompter->asked.clear();
        ClickTab(2);
        ChooseRow(1, RowOf(1, 2, "Bella"));
        // Two actions, the click on the tab and the choice of a row, both meet the busy database,
        // but the user is told once.
        EXPECT_EQ(Messages().count(busy), 1) << Messages().join("|").toStdString();
        for (const QString& m : Messages())
            EXPECT_FALSE(m.contains(QLatin1String("#340"))) << m.toStdString();
        EXPECT_TRUE(form->FieldControlsPending());
    }
    QCoreApplication::processEvents();
    prompter->asked.clear();
    // Leaving the tab and coming back is what makes the form try again to make the controls.
    ClickTab(1);
    ClickTab(2);
    EXPECT_FALSE(form->FieldControlsPending());
    for (const char* pet : {"Rex", "Bella"}) {
        ChooseRow(1, RowOf(1, 2, QString::fromLatin1(pet)));
        EXPECT_EQ(Value(520), QString::fromLatin1(pet));
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    // Looks at the pet kind's fields that have a control. isVisible is true only while the parents
    // are visible too, so the loop also depends on the pet tab being the one in front.
    for (int i = 0; i < form->Fields.size(); ++i) {
        const FieldDef& f = form->Fields[i];
        if (f.ObjectIndex != 1 || f.ControlType == CtlType::None)
            continue;
        QWidget* w = form->FieldControl(i);
        ASSERT_NE(w, nullptr) << f.FieldId;
        EXPECT_EQ(w->isVisible(), f.IsVisible) << f.FieldId;
    }
}

// The same busy moment, but the row chosen in the list is not picked again:
// once the lock is gone, going to another tab and back shows that row's record
// on its tab, and an edit is saved to it.
TEST_F(CustomerActions, TheRecordChosenWhileTheDatabaseWasBusyShowsOnItsTabOnceItIsFree)
{
    struct Case {
        int tab;
        int kind;
        int keyField;
        int nameField;
        const char* table;
        const char* keyColumn;
        const char* nameColumn;
    };
    const Case cases[] = {
        {2, frmMasterChildren::KindPet, 500, 520, "Pet", "petId", "petName"},
        {3, frmMasterChildren::KindGroomStyle, 700, 720, "PetGroom", "pgrId", "pgrName"},
    };
    // Both of the customer's pets get a groom style, so the list has a row whichever pet is
    // current after the customer is chosen.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES "
                                               "(300, 10, 'Lion cut'), (301, 11, 'Teddy cut')")));
    const QString busy = quorvel::Message(8073);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The second case needs controls that were never made, so it starts with a new form.
        delete form;
        Open();
        ChooseRow(0, RowOf(0, 2, "Smith"));
        FlexGrid* list = form->grdData[c.kind];
        // The key of the row that is current without any choice by the test; the tab must come
        // back to just this record.
        const QString key = list->TextMatrix(list->Row(), 0);
        ASSERT_FALSE(key.isEmpty());
        const QString rows = Count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.table)));
        {
            testsupport::WriteLockHolder holder(dbPath);
            ASSERT_TRUE(holder.held());
            prompter->asked.clear();
            ClickTab(c.tab);
            EXPECT_EQ(Messages().count(busy), 1) << Messages().join("|").toStdString();
        }
        QCoreApplication::processEvents();
        prompter->asked.clear();
        ClickTab(1);
        // No row is chosen here. The form has to fill the tab from the row that was already
        // current when the lock was met.
        ClickTab(c.tab);
        EXPECT_FALSE(form->FieldControlsPending());
        EXPECT_EQ(Value(c.keyField), key);
        EXPECT_EQ(Value(c.nameField),
                  Count(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(QLatin1String(c.nameColumn), QLatin1String(c.table), QLatin1String(c.keyColumn), key)));
        EXPECT_EQ(form->pEditMode(), EditView);
        // A name typed into a tab that was filled late must lead to EDIT and be saved to the right
        // key. The row count at the end shows that the save changed the record and did not add
        // one.
        Type(c.nameField, QStringLiteral("Renamed"));
        EXPECT_EQ(form->pEditMode(), EditEdit);
        EXPECT_TRUE(form->Save()) << Messages().join("|").toStdString();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Count(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(QLatin1String(c.nameColumn), QLatin1String(c.table), QLatin1String(c.keyColumn), key)),
                  QStringLiteral("Renamed"));
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.table))), rows);
    }
}

// Opens the screen as the calendar does, by the keys of pet and appointment. The way has to pass
// through the customer and the right pet before it can show the appointment, and a key that no
// longer exists must leave the form ready for use.
TEST_F(CustomerActions, TheCalendarFindsAnAppointmentOfTheSecondPetOrSaysItIsGone)
{
    Open();
    ASSERT_TRUE(form->PrepareForSearch());
    // Rex is Smith's second pet (Bella comes first).
    EXPECT_TRUE(static_cast<CustomerRecordActions*>(form.data())->ApptIdSearch(10, 500))
        << Messages().join("|").toStdString();
    // The tab widget counts from 0, so 3 is the tab that ClickTab calls 4.
    EXPECT_EQ(form->tabData->currentIndex(), 3);
    EXPECT_EQ(form->grdData[1]->TextMatrix(form->grdData[1]->Row(), 0), QStringLiteral("10"));
    EXPECT_EQ(Value(custfld::ApptId), QStringLiteral("500"));
    EXPECT_EQ(form->pEditMode(), EditView);
    // The customers' list stays flagged to be read again, as this way in did not come through it.
    EXPECT_TRUE(form->Objects[0].RefreshPending);

    form->setPEditMode(EditView);
    ClickTab(1);
    ASSERT_TRUE(form->PrepareForSearch());
    prompter->asked.clear();
    EXPECT_FALSE(form->ApptIdSearch(10, 999));
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5095)});
    // The failed search must also end the loading state. If it stayed on, the keys typed next
    // would not mark the field, which the two lines below check.
    EXPECT_FALSE(basFormSetup::bLoadingControls());
    QTest::keyClicks(Text(40), QStringLiteral("Smi"));
    EXPECT_TRUE(form->Fields[Index(40)].DataChanged);

    // The pet's way in.
    form->setPEditMode(EditView);
    ASSERT_TRUE(form->PrepareForSearch());
    EXPECT_TRUE(form->PetIdSearch(10));
    EXPECT_EQ(form->CurrentKind(), 1);
    EXPECT_EQ(Value(520), QStringLiteral("Rex"));
}

TEST_F(CustomerActions, FieldEventsMarkSwitchAndFollowTheRules)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    // The initials take 10 characters: the eleventh key is refused with 5081.
    QLineEdit* first = Text(25);
    {
        // Fills the box to its limit without counting as an entry, so that the next key is the
        // first one the form reacts to.
        basFormSetup::LoadingControlsGuard filling;
        first->setText(QStringLiteral("ABCDEFGHIJ"));
    }
    first->setCursorPosition(10);
    prompter->asked.clear();
    QTest::keyClicks(first, QStringLiteral("K"));
    EXPECT_EQ(first->text(), QStringLiteral("ABCDEFGHIJ"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("10 characters")));
    // A full box must still accept keys that shorten the text. This deletion is an entry like any
    // other and brings the record into EDIT.
    QTest::keyClick(first, Qt::Key_Backspace);
    EXPECT_EQ(first->text(), QStringLiteral("ABCDEFGHI"));
    EXPECT_EQ(form->pEditMode(), EditEdit);
    form->Undo();

    // The groom alert's label is highlighted for a pet shown with it and when ticked.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petGroomAlert = -1 WHERE petId = 11")));
    ShowPet("Smith", "Bella");
    QLabel* alert = form->lblData.value(Index(custfld::GroomAlert));
    EXPECT_TRUE(alert->font().bold());
    EXPECT_EQ(form->pEditMode(), EditView);
    // Going from a pet with the alert to one without has to take the highlight off again, not just
    // put it on.
    ChooseRow(1, RowOf(1, 2, "Rex"));
    EXPECT_FALSE(alert->font().bold());
    Check(custfld::GroomAlert)->click();
    EXPECT_TRUE(alert->font().bold());
    EXPECT_EQ(alert->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(form->pEditMode(), EditEdit);
    form->Undo();

    // The pet type lists its own breeds.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstSubsetOf) VALUES (701, 2, 'Dog', NULL), (702, 2, 'Cat', NULL),"
        " (711, 9, 'Poodle', 701), (712, 9, 'Beagle', 701), (713, 9, 'Siamese', 702)")));
    // The lists were read before the types and breeds were inserted, so they have to be read
    // again. A breed belongs to a type through lstSubsetOf: 713 belongs to 702, while 711 and 712
    // belong to 701.
    form->RefreshDataLists();
    Choose(custfld::PetType, 702);
    QComboBox* breed = Combo(custfld::Breed);
    ASSERT_EQ(breed->count(), 1);
    EXPECT_EQ(breed->itemText(0), QStringLiteral("Siamese"));
    form->Undo();
    // A pet shown lists its own type's breeds with its breed chosen.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petTypeLid = 701, petBreedLid = 711 WHERE petId = 11")));
    // Showing a record fills the breeds for its type, two for type 701, and then chooses the
    // stored breed. That is the program's work and must not put the form into EDIT.
    ChooseRow(1, RowOf(1, 2, "Bella"));
    EXPECT_EQ(breed->currentText(), QStringLiteral("Poodle"));
    EXPECT_EQ(breed->count(), 2);
    EXPECT_EQ(form->pEditMode(), EditView);

    // The status opens the cancellation reason or the discount.
    ClickTab(4);
    ChooseRow(3, RowOf(3, 0, "500"));
    // Status 3 opens the reason and closes the discount, and status 1 does the reverse, so both
    // directions are gone through on the same record.
    Choose(custfld::ApptStatus, 3);
    EXPECT_TRUE(Text(custfld::ApptCancelReason)->isEnabled());
    EXPECT_FALSE(Text(custfld::ApptDiscount)->isEnabled());
    Choose(custfld::ApptStatus, 1);
    EXPECT_FALSE(Text(custfld::ApptCancelReason)->isEnabled());
    EXPECT_TRUE(Text(custfld::ApptDiscount)->isEnabled());
    form->Undo();

    // An inactive customer: No to 5031 drops the typed key and keeps VIEW.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 2")));
    form->chkGridFilter[0]->click();
    ClickTab(1);
    ChooseRow(0, RowOf(0, 2, "Jones"));
    ASSERT_EQ(Value(40), QStringLiteral("Jones"));
    prompter->asked.clear();
    // The first key typed into an inactive customer raises the question. With No the key has to be
    // taken back and the mode kept, as if nothing had been typed.
    prompter->answers = {zx::mb::No};
    QLineEdit* last = Text(40);
    last->setCursorPosition(last->text().size());
    QTest::keyClicks(last, QStringLiteral("s"));
    EXPECT_EQ(last->text(), QStringLiteral("Jones"));
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5031)});
}

// The same stored city fills different fields by edition. City 801 carries 811 and 62701. In the
// USA edition 811 is the id of a state in the list and 62701 the zip. In the UKG edition 811 goes
// as plain text into the field that is the zip elsewhere, and 62701 goes into the postcode.
TEST_F(CustomerActions, TheCityFillsTheAddressByEdition)
{
    for (const char* edition : {"USA", "UKG"}) {
        SCOPED_TRACE(edition);
        // The session with its edition must be in place before the form opens.
        OpenSession(QString::fromLatin1(edition), false);
        Open();
        ChooseRow(0, RowOf(0, 2, "Smith"));
        Choose(custfld::City, 801);
        if (QLatin1String(edition) == QLatin1String("USA")) {
            EXPECT_EQ(basCombo::ItemId(Combo(custfld::State), Combo(custfld::State)->currentIndex()), 811);
            EXPECT_EQ(Value(custfld::ZipOrRegion), QStringLiteral("62701"));
        } else {
            EXPECT_EQ(Value(custfld::ZipOrRegion), QStringLiteral("811"));
            EXPECT_EQ(Value(custfld::Postcode), QStringLiteral("62701"));
        }
        EXPECT_TRUE(form->Fields[Index(custfld::ZipOrRegion)].DataChanged);
        // A city with nothing stored leaves the fields as they are.
        Choose(custfld::City, 802);
        EXPECT_EQ(Value(custfld::ZipOrRegion), QString::fromLatin1(QLatin1String(edition) == QLatin1String("USA") ? "62701" : "811"));
        form->Undo();
        // The form goes before the next edition's session is opened.
        delete form;
    }
}

TEST_F(CustomerActions, TheChosenReportPrintsForTheRecordShown)
{
    // The pet kind's Pet List is one of the form's reports.
    basMain::Session().sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
    basMain::Session().sDatabaseFolder = QFileInfo(dbPath).absolutePath() + QLatin1Char('/');
    const QString pdf = QDir(folder).filePath(QStringLiteral("printed.pdf"));
    reportstest::PdfDefaultPrinter printer(pdf);
    Open();
    ShowPet("Smith", "Rex");
    form->cboReports->clear();
    // The combo is filled by hand with one entry whose data is the report's number, so the test
    // does not depend on the reports the form would list.
    form->cboReports->addItem(QStringLiteral("Pet List"), QVariant(qlonglong(402)));
    form->cboReports->setCurrentIndex(0);
    ASSERT_TRUE(form->PrintReport(2, false)) << Messages().join("|").toStdString();
    const QString text = reportstest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Rex"))) << text.toStdString();
    // Bella belongs to the same customer, so her absence shows that the report was limited to the
    // pet and not just to the customer.
    EXPECT_FALSE(text.contains(QStringLiteral("Bella")));
    basMain::Session().sProgramFolder.clear();
    basMain::Session().sDatabaseFolder.clear();
}

TEST_F(CustomerActions, ClosingWithAServiceOrProductControlFocusedEndsCleanly)
{
    // Each control of the services panel (appointment tab) and of the product
    // entry (invoice tab) holds the focus as the screen is deleted; under the
    // address sanitizer a read of the half-deleted screen fails here.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) "
                                               "VALUES (52, 'Clip', 2, 20)")));
    // The number stands for one control: 0 is the service combo, 1 to 3 are txtService[0] to [2],
    // 4 is the product combo and 5 to 7 are txtProduct[0] to [2]. Control 6, for example, is
    // txtProduct[1].
    for (int control = 0; control < 8; ++control) {
        SCOPED_TRACE(control);
        Open();
        form->activateWindow();
        // A widget can have the keyboard focus only in the active window, so without this wait
        // hasFocus below could be false.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QWidget* w = nullptr;
        if (control < 4) {
            ShowPet("Smith", "Rex");
            ClickTab(4);
            ChooseRow(3, RowOf(3, 0, "500"));
            // An hourly service is chosen because the boxes for the time and the total show for
            // that kind alone, and a hidden box cannot take the focus.
            form->cboService->setCurrentIndex(form->cboService->findText(QStringLiteral("Clip")));
            basApptService::cboService_Click(*form, 0);
            w = control == 0 ? static_cast<QWidget*>(form->cboService) : form->txtService[control - 1];
        } else {
            ChooseRow(0, RowOf(0, 2, "Jones"));
            ClickTab(5);
            w = control == 4 ? static_cast<QWidget*>(form->cboProduct) : form->txtProduct[control - 5];
        }
        ASSERT_TRUE(w->isVisible());
        w->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
        prompter->asked.clear();
        // Destroying the focused control makes it lose the focus while the form is being taken
        // apart. The events are processed afterwards so that anything left in the queue also runs
        // before the messages are checked.
        delete form.data();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    }
}

// Selecting a line loads it into the entry panel, and the boxes for time and total follow the kind
// of service. The line for 52 is hourly, 1:30 at 20 gives its 30; the line for 51 has a fixed rate
// and no time.
TEST_F(CustomerActions, ChoosingAServiceLineShowsItsTimeForAnHourlyServiceOnly)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES (51, 'Wash', 1, 12.5), "
        "(52, 'Clip', 2, 20);"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, "
        "apsSubTotal, apsTotal) VALUES (500, 51, 1, 12.5, NULL, 12.5, 12.5), (500, 52, 2, 20, '1:30', 30, 30)")));
    Open();
    ShowPet("Smith", "Rex");
    ClickTab(4);
    ChooseRow(3, RowOf(3, 0, "500"));
    FlexGrid* lines = form->grdItems[3];
    // The heading and two lines. The model has no heading row, so row 1 of the grid is row 0 of
    // the model, hence the minus 1 below. The steps go to and fro twice, so the boxes have to be
    // shown again after being hidden.
    ASSERT_EQ(lines->Rows(), 3);
    const struct {
        int row;
        const char* service;
        bool hourly;
    } steps[] = {{1, "Clip", true}, {2, "Wash", false}, {1, "Clip", true}, {2, "Wash", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        lines->selectionModel()->setCurrentIndex(lines->model()->index(step.row - 1, 2),
                                                 QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->cboService->currentText(), QString::fromLatin1(step.service));
        EXPECT_EQ(form->txtService[1]->isVisible(), step.hourly);
        EXPECT_EQ(form->txtService[2]->isVisible(), step.hourly);
        EXPECT_EQ(form->lblTimeTaken->isVisible(), step.hourly);
        if (step.hourly) {
            EXPECT_EQ(form->txtService[1]->text(), QStringLiteral("1:30"));
        }
    }
}

// A missing start and two texts that are no time must be caught before the write. The user gets
// one message that names the field, not a database error.
TEST_F(CustomerActions, AnAppointmentWithoutAStartTimeOrWithNoTimeIsRefusedNamingTheField)
{
    Open();
    for (const QString& start : {QString(), QStringLiteral("9.30"), QStringLiteral("abc")}) {
        SCOPED_TRACE(start.toStdString());
        form->setPEditMode(EditView);
        ClickTab(1);
        NewRexAppt(QStringLiteral("2026-03-05"), QStringLiteral("10:00"));
        QComboBox* time = Combo(custfld::ApptStart);
        // Clears the choice first and writes the text afterwards, since changing the index also
        // changes the edit text of the combo.
        time->setCurrentIndex(-1);
        time->setEditText(start);
        form->Fields[Index(custfld::ApptStart)].DataChanged = true;
        const QString before = Count("SELECT count(*) FROM Appointment");
        prompter->asked.clear();
        EXPECT_FALSE(form->Save());
        const QStringList asked = Messages();
        ASSERT_EQ(asked.size(), 1) << asked.join("|").toStdString();
        EXPECT_FALSE(asked.first().contains(QStringLiteral("Error #"))) << asked.first().toStdString();
        // The ampersand in a label marks its shortcut key and is not shown, so it is taken out
        // before the label is looked for in the message.
        const QString label = form->lblData.value(Index(custfld::ApptStart))->text().remove(QLatin1Char('&'));
        EXPECT_TRUE(asked.first().contains(label)) << label.toStdString() << ": "
            << asked.first().toStdString();
        EXPECT_EQ(Count("SELECT count(*) FROM Appointment"), before);
        form->Undo();
    }
}

TEST_F(CustomerActions, TheServicesPanelShowsItsTextsWhole)
{
    Open();
    // The tax names go into the global session and into the fixture's own copy before the form is
    // opened again, so that the panel is laid out with these long names.
    basMain::Session().sopTax1Name = basMain::Session().sopTax2Name = QStringLiteral("Sales Tax");
    session.sopTax1Name = session.sopTax2Name = QStringLiteral("Sales Tax");
    Reopen();
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) "
                                               "VALUES (52, 'Clip', 2, 20)")));
    ShowPet("Smith", "Rex");
    ClickTab(4);
    ChooseRow(3, RowOf(3, 0, "500"));
    // The service was inserted after the form had read its lists, so the combo is read again
    // before the entry is looked for.
    basFormActions::RefreshCombo(form->cboService, 29, true);
    form->cboService->setCurrentIndex(form->cboService->findText(QStringLiteral("Clip")));
    basApptService::cboService_Click(*form, 0);
    ASSERT_TRUE(form->txtService[1]->isVisible());
    const QStringList clipped =
        enginetest::ClippedTexts(form->fraAddService) + enginetest::ClippedTexts(form->grdItems[3]);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();

    // The rate of an hourly service of 9,999,999.99 of either sign, and its
    // total for an hour, show whole in the desk's own currency text, the
    // panel's controls apart and inside it.
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts)
    for (const char* locale : {"C", "de_DE", "de_CH", "sv_SE"}) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        // A new default does not reach widgets that already exist, so the form is opened again
        // after the change of locale, with the new font in place as well.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        Reopen();
        ShowPet("Smith", "Rex");
        ClickTab(4);
        ChooseRow(3, RowOf(3, 0, "500"));
        for (const char* rate : {"9999999.99", "-9999999.99"}) {
            SCOPED_TRACE(QStringLiteral("%1, %2: %3").arg(QLatin1String(family), QLatin1String(locale), QLatin1String(rate)).toStdString());
            ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Service SET srvRate = %1 WHERE srvId = 52").arg(QLatin1String(rate))));
            basFormActions::RefreshCombo(form->cboService, 29, true);
            form->cboService->setCurrentIndex(form->cboService->findText(QStringLiteral("Clip")));
            basApptService::cboService_Click(*form, 0);
            form->txtService[1]->setText(QStringLiteral("1:00"));
            // Setting the text by program does not move the focus, so the handler that works out
            // the total is called by hand.
            basApptService::txtService_LostFocus(*form, 1);
            QApplication::processEvents();
            for (int k : {0, 2}) {
                // The raw amount counts ten-thousandths: 9,999,999.99 is 99,999,999,900. For one
                // hour the total equals the rate, so box 0 and box 2 must hold the same amount,
                // and qAbs covers both signs. Reading the text back also shows that it was written
                // in the form of the locale in use.
                EXPECT_EQ(qAbs(basApptService::MoneyFromText(form->txtService[k]->text()).raw()), qint64(99'999'999'900)) << k;
                EXPECT_FALSE(enginetest::TextCut(form->txtService[k]))
                    << k << " " << form->txtService[k]->text().toStdString() << " in " << form->txtService[k]->width();
            }
            const QStringList faults = enginetest::LayoutFaults(form->fraAddService);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            QWidget* tab = form->fraAddService->parentWidget();
            // The panel's geometry is in the coordinates of its parent, so the parent's own
            // rectangle is the one to compare with.
            EXPECT_TRUE(tab->rect().contains(form->fraAddService->geometry()))
                << form->fraAddService->geometry().right() << " in " << tab->width();
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(CustomerActions, AnAppointmentWithoutAGroomerIsSaved)
{
    Open();
    NewRexAppt(QStringLiteral("2026-03-05"), QStringLiteral("13:00"));
    // Takes out the groomer that NewRexAppt has put in. Setting the index by program does not mark
    // the field, so that is done by hand.
    Combo(custfld::ApptGroomer)->setCurrentIndex(-1);
    form->Fields[Index(custfld::ApptGroomer)].DataChanged = true;
    prompter->asked.clear();
    ASSERT_TRUE(form->Save()) << Messages().join("|").toStdString();
    // The column must hold NULL and not 0 or an empty text: ifnull gives the word only for NULL.
    EXPECT_EQ(Count(QStringLiteral("SELECT ifnull(aptGroomerId, 'none') FROM Appointment WHERE aptId = %1")
                        .arg(Value(custfld::ApptId))),
              QStringLiteral("none"));
}

}  // namespace

namespace {

// Another desk marks Rex deceased, or makes Smith inactive, after the tab
// read them: the question the tab would have asked is asked of the write.
struct MarkedMeanwhile {
    const char* name;
    const char* otherDesk;
    qint32 told;   // nothing written, the record shown as stored
    qint32 asked;  // by the next try
    // The check box that must show the stored flag after the refused write.
    int flagField;
};

const MarkedMeanwhile Marked[] = {
    {"Rex marked deceased", "UPDATE Pet SET petDeceased = -1 WHERE petId = 10", 5281, 5029, custfld::PetDeceased},
    {"Smith made inactive", "UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 1", 5282, 5031,
     custfld::CustomerInactive},
};

}  // namespace

// The tab shows Rex's booking 500 (in no series); another desk then marks Rex
// deceased or makes Smith inactive. Recurring, every 1 week, Ctrl+S in the
// main window: nothing is written (no series, the booking as it was), the
// user is told, the tab shows the booking and the flag as stored. The next
// tick of Recurring asks 5029 or 5031; after Yes, Ctrl+S stores the booking
// with its series.
TEST_F(CustomerActions, ASeriesStartedAfterAnotherDeskMarkedThePetOrCustomerAsksFirst)
{
    // Bella's booking 510 is reached with the pet tab never shown: the pet's
    // box was never read, and the next try asks all the same.
    const MarkedMeanwhile bella = {"Bella marked deceased, the pet tab never shown",
                                   "UPDATE Pet SET petDeceased = -1 WHERE petId = 11", 5281, 5029, custfld::PetDeceased};
    // The third case comes last and uses the other pet's booking. In the first two the pet tab has
    // been shown, so the form has read the pet's flag; in this one it has not.
    for (const MarkedMeanwhile& c : {Marked[0], Marked[1], bella}) {
        SCOPED_TRACE(c.name);
        // Compares the addresses of the two texts and not their content. That is enough, because
        // copying a case copies the pointer.
        const bool viaPetTab = c.otherDesk != bella.otherDesk;
        const QString booking = viaPetTab ? QStringLiteral("500") : QStringLiteral("510");
        // Takes back the previous round in an order that leaves the two seeded bookings alone:
        // first the other members of the series go, then the link is cleared, then the series
        // itself is deleted.
        ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM Appointment WHERE aptRecurringAppt IS NOT NULL AND aptId NOT IN "
                                    "(500, 510); UPDATE Appointment SET aptRecurringAppt = NULL; "
                                    "DELETE FROM RecurringAppointment; UPDATE Pet SET petDeceased = 0; "
                                    "UPDATE Customer SET cstIsInactive = 0;"));
        const QString stored = QStringLiteral(
            "SELECT (SELECT count(*) FROM Appointment) || '/' || (SELECT count(*) FROM RecurringAppointment) || '/' || "
            "(SELECT ifnull(aptRecurringAppt, 'none') FROM Appointment WHERE aptId = %1)")
                                   .arg(booking);
        Open();
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        if (viaPetTab) {
            ShowPet("Smith", "Rex");
        } else {
            ChooseRow(0, RowOf(0, 2, QStringLiteral("Smith")));
            // Bella's row is current just from choosing the customer, so her appointments can be
            // reached without the pet tab.
            ASSERT_EQ(form->grdData[1]->TextMatrix(form->grdData[1]->Row(), 0), "11");
        }
        ClickTab(4);
        ChooseRow(3, RowOf(3, 0, booking));
        const QString before = Count(stored);
        // The user's three entries for a series of one week, done twice: once before the other
        // desk's write is known and once after.
        const auto startSeries = [&] {
            Check(custfld::ApptRecurring)->click();
            Type(custfld::ApptIntervalNbr, QStringLiteral("1"));
            Choose(custfld::ApptIntervalUnit, 2);
        };
        prompter->asked.clear();
        startSeries();
        // No question yet: what the form has read still says that the pet is alive and the
        // customer active.
        ASSERT_TRUE(Messages().isEmpty()) << "the tab read no flag";
        ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(c.otherDesk)));
        Text(custfld::ApptIntervalNbr)->setFocus();
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.told)});
        EXPECT_EQ(Count(stored), before);
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(Check(custfld::ApptRecurring)->checkState(), Qt::Unchecked) << "shown as stored";
        EXPECT_EQ(Check(c.flagField)->checkState(), Qt::Checked) << "the flag as stored";

        // The next try asks; Yes stores the booking and its series.
        prompter->asked.clear();
        prompter->answers = {zx::mb::Yes};
        // The refused save has refreshed the flag, so now the click on the box asks, before
        // anything is written.
        startSeries();
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.asked)});
        prompter->asked.clear();
        Text(custfld::ApptIntervalNbr)->setFocus();
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        // The series runs to two months after the working day, 2 May. Weekly from 10 March the
        // dates are 10, 17, 24, 31 March and 7, 14, 21, 28 April, which makes 8. Booking 510
        // starts on 3 March and so has one more, 9. The next date, 5 May, is past the limit.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Appointment WHERE aptRecurringAppt = "
                                       "(SELECT aptRecurringAppt FROM Appointment WHERE aptId = %1)")
                            .arg(booking))
                      .toInt(),
                  viaPetTab ? 8 : 9);
    }
}

// Other changes of a record of Rex or Smith after another desk marked them:
// a vaccination added, a service line added or removed, a discount typed and
// saved. Each writes nothing, tells the user, shows the record as stored;
// the next try asks 5029 or 5031, and No still writes nothing.
TEST_F(CustomerActions, AChangeOfARecordOfAPetOrCustomerMarkedMeanwhileAsksFirst)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES "
                                "(51, 'Wash', 1, 12.5), (60, 'Bath', 1, 45);"
                                "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (830, 16, 'Rabies');"));
    // Covers what the four changes could write: vaccinations, the service lines of appointment
    // 500, and its discount with the total cost.
    const QString stored = QStringLiteral(
        "SELECT (SELECT count(*) FROM PetVaccinations) || '/' || (SELECT group_concat(apsServiceLid) FROM "
        "AppointmentServices WHERE apsApptId = 500) || '/' || (SELECT aptDiscount || ':' || aptTotalCost FROM "
        "Appointment WHERE aptId = 500)");
    struct Change {
        const char* name;
        int tab;
        bool customerAsks;  // the customer's 5031 too (a vaccination asks only 5029)
        // Run twice for each case, first for the refusal and then for the question, so it must
        // work again from the state the refusal leaves behind.
        std::function<void()> act;
    };
    const Change changes[] = {
        {"a vaccination added", 2, false,
         [&] {
             form->cboVacc->setCurrentIndex(form->cboVacc->findText(QStringLiteral("Rabies")));
             form->dteVacc[0]->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
             // The handlers are called directly after the dates are set, so both dates count as
             // entered when the button is pressed.
             petvaccinations::dteVacc_Change(*form, 0);
             form->dteVacc[1]->setDateTime(QDateTime(QDate(2027, 3, 1), QTime(0, 0)));
             petvaccinations::dteVacc_Change(*form, 1);
             QTest::mouseClick(form->cmdAddVacc, Qt::LeftButton);
         }},
        {"a service line added", 4, true,
         [&] {
             form->cboService->setCurrentIndex(form->cboService->findText(QStringLiteral("Wash")));
             basApptService::cboService_Click(*form, 0);
             QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
         }},
        {"a service line removed", 4, true,
         [&] {
             // Row 1 is the first line under the heading, the one line the reset below has stored.
             form->grdItems[3]->SetRow(1);
             QTest::mouseClick(form->cmdDeleteService, Qt::LeftButton);
         }},
        {"a discount typed and saved", 4, true,
         [&] {
             Type(custfld::ApptDiscount, QStringLiteral("5"));
             keystest::Press(Qt::Key_S, Qt::ControlModifier);
         }},
    };
    for (const Change& change : changes) {
        for (const MarkedMeanwhile& c : Marked) {
            if (c.asked == 5031 && !change.customerAsks)
                continue;
            SCOPED_TRACE(std::string(change.name) + ", " + c.name);
            // Resets the flags and gives appointment 500 a single service line. The discount is
            // set to 0 because a NULL in it would turn the whole joined text of the state into
            // NULL, and the comparisons would then hold whatever was written.
            ASSERT_TRUE(ExecSql(dbPath, "UPDATE Pet SET petDeceased = 0; UPDATE Customer SET cstIsInactive = 0; "
                                        "DELETE FROM PetVaccinations; DELETE FROM AppointmentServices; "
                                        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRate, "
                                        "apsSubTotal, apsTotal) VALUES (500, 60, 45, 45, 45);"
                                        "UPDATE Appointment SET aptDiscount = 0 WHERE aptId = 500;"));
            Open();
            keystest::InMainWindow shell(form);
            shell.TakeFormActions();
            ShowPet("Smith", "Rex");
            if (change.tab == 4) {
                ClickTab(4);
                ChooseRow(3, RowOf(3, 0, "500"));
            }
            // The record is already on the screen, so the form's own flags still say that nothing
            // is wrong when the change is made.
            ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(c.otherDesk)));
            const QString before = Count(stored);
            prompter->asked.clear();
            prompter->defaultAnswer = zx::mb::Yes;  // 5086 before a line's removal
            change.act();
            QApplication::processEvents();
            prompter->defaultAnswer = zx::mb::OK;
            // The last message, since the removal of a line asks its own question first.
            EXPECT_EQ(Messages().value(Messages().size() - 1), quorvel::GetResourceString(c.told))
                << Messages().join("|").toStdString();
            EXPECT_EQ(Count(stored), before);
            EXPECT_EQ(Check(c.flagField)->checkState(), Qt::Checked) << "the flag as stored";
            // Back in VIEW with the stored record shown, so the second try starts afresh and not
            // from a half-made change.
            EXPECT_EQ(form->pEditMode(), EditView);

            // The next try asks first; No writes nothing.
            prompter->asked.clear();
            prompter->answers = {zx::mb::No};
            change.act();
            QApplication::processEvents();
            // Here the first message counts: the question has to come before anything else the
            // change might ask.
            EXPECT_EQ(Messages().value(0), quorvel::GetResourceString(c.asked)) << Messages().join("|").toStdString();
            EXPECT_EQ(Count(stored), before);
            // Removes an answer that was not used, so it cannot answer a question of the next
            // case.
            prompter->answers.clear();
        }
    }
}
