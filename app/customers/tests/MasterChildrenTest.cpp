// The customers screen on a seeded copy of the real database: opening, the
// cascade of kinds, search and filter boxes, quick find, the edit-mode rules,
// the tab switch, the tax layout, the window's keys, size and closing.
#include "CustomerFormRules.h"
#include "DefinitionRow.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "MasterChildrenTestSupport.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "basCombo.h"
#include "basGrid.h"
#include "frmMasterChildren.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <utility>

using namespace recordstest;

namespace {

// Customers: Jones (2) with the living Max and the deceased Old, and an
// invoice; Smith (1) with Rex (two groom styles, one appointment) and Bella,
// and two invoices; Smyth (3) with nothing; Brown (4) inactive.
const char* Seed = R"(
INSERT INTO Customer (cstId, cstFName, cstLName, cstHphone, cstIsInactive) VALUES
  (1, 'Anna', 'Smith', '555-1', 0), (2, 'Bob', 'Jones', '555-2', 0),
  (3, 'Carl', 'Smyth', '555-3', 0), (4, 'Dora', 'Brown', '555-4', -1);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES
  (10, 1, 'Rex', 0), (11, 1, 'Bella', 0), (20, 2, 'Max', 0), (21, 2, 'Old', -1), (40, 4, 'Tiny', 0);
INSERT INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES (100, 10, 'Lion cut'), (101, 10, 'Puppy cut'), (102, 20, 'Short');
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptStatusSid, aptTotalCost) VALUES
  (500, 10, '2024-05-01 00:00:00', 1, 45), (501, 20, '2024-06-01 00:00:00', 2, 30);
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invTotal) VALUES
  (900, 1001, 1, '2024-05-02 00:00:00', 45), (901, 1002, 1, '2024-05-03 00:00:00', 10),
  (902, 1003, 2, '2024-06-02 00:00:00', 30);
)";

class MasterChildren : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }
};

TEST_F(MasterChildren, OpensInViewWithActiveCustomersAndTheFirstOnesChildren)
{
    Open();
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Title(0), QStringLiteral(" Customers - 3"));
    EXPECT_EQ(Column(0, 2), (QStringList{"Jones", "Smith", "Smyth"}));
    // Jones is shown; his living pet and his invoice are listed, Max's groom style
    // and appointment below it.
    EXPECT_EQ(Value(40), QStringLiteral("Jones"));
    EXPECT_EQ(Title(1), QStringLiteral(" Pets - 1"));
    EXPECT_EQ(Column(1, 2), QStringList{"Max"});
    EXPECT_EQ(Title(2), QStringLiteral(" Groom Styles - 1"));
    EXPECT_EQ(Title(3), QStringLiteral(" Appointments - 1"));
    EXPECT_EQ(Title(4), QStringLiteral(" Invoices - 1"));
    EXPECT_EQ(form->CurrentKind(), 0);
    EXPECT_TRUE(form->Caption().contains(QStringLiteral("Bob Jones")));
    EXPECT_EQ(form->txtGridSearch[0]->toolTip(), QStringLiteral("Quick Search - type customer's last name"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

// Opening makes the field controls of the customer tab only; whatever may reach
// another tab's fields makes theirs first: a tab shown, a search, a pet
// sought, a key or a click on the screen. Made, they work as the
// others do: a key typed into the pet's name edits the pet.
TEST_F(MasterChildren, OtherTabsFieldsAreMadeBeforeAnythingReachesThem)
{
    const int petName = 520;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"tab", [&] { ClickTab(3); }},
        {"search", [&] { form->PrepareForSearch(); }},
        {"pet", [&] { form->PetIdSearch(form->grdData[1]->TextMatrix(1, 0).toLongLong()); }},
        {"key", [&] { QTest::keyClick(form->FieldControl(Index(custfld::Email)), Qt::Key_Shift); }},
        {"click", [&] { QTest::mouseClick(form->grdData[3]->viewport(), Qt::LeftButton); }},
    };
    for (const auto& [way, go] : ways) {
        SCOPED_TRACE(way);
        Open();
        EXPECT_TRUE(form->FieldControl(Index(custfld::Email)));
        // Asked without a lookup, which would make them.
        EXPECT_FALSE(form->txtData.made(Index(petName)));
        go();
        EXPECT_TRUE(form->txtData.made(Index(petName)));
        EXPECT_TRUE(form->cboData.made(Index(custfld::PetType)));
        EXPECT_TRUE(form->chkData.made(Index(custfld::PetDeceased)));
        delete form;
    }

    Open();
    ClickTab(2);
    EXPECT_EQ(Value(petName), QStringLiteral("Max"));
    QLineEdit* name = form->txtData.value(Index(petName));
    ASSERT_TRUE(name && name->isVisible());
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("i"));
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_TRUE(form->Fields[Index(petName)].DataChanged);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(MasterChildren, ACustomerRowRefillsItsKindsWithoutSwitchingTabsOrShowingThem)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    EXPECT_EQ(form->CurrentKind(), 0);
    EXPECT_EQ(Value(40), QStringLiteral("Smith"));
    EXPECT_EQ(Column(1, 2), (QStringList{"Bella", "Rex"}));
    EXPECT_EQ(Title(1), QStringLiteral(" Pets - 2"));
    EXPECT_EQ(Column(4, 2), (QStringList{"1002", "1001"}));
    // Bella, the first pet, has no groom styles or appointments.
    EXPECT_EQ(Title(2), QStringLiteral(" Groom Styles - 0"));
    EXPECT_EQ(Title(3), QStringLiteral(" Appointments - 0"));
    // The refilled kinds were not shown: their fields still wait.
    EXPECT_TRUE(Value(520).isEmpty());
    EXPECT_TRUE(form->Objects[1].RefreshPending);
    // Arriving on the pet tab shows the pet grid's row.
    ClickTab(2);
    EXPECT_EQ(form->CurrentKind(), 1);
    EXPECT_EQ(Value(520), QStringLiteral("Bella"));
    EXPECT_FALSE(form->Objects[1].RefreshPending);
}

TEST_F(MasterChildren, ACustomerWithoutPetsEmptiesTheKindsBelow)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smyth"));
    for (int k : {1, 2, 3}) {
        EXPECT_EQ(form->grdData[k]->Rows(), 2) << k;
        EXPECT_TRUE(form->grdData[k]->TextMatrix(1, 0).isEmpty()) << k;
        EXPECT_TRUE(Title(k).endsWith(QStringLiteral("s - 0"))) << Title(k).toStdString();
    }
    EXPECT_EQ(Title(4), QStringLiteral(" Invoices - 0"));
    ClickTab(2);
    EXPECT_TRUE(Value(520).isEmpty());
    EXPECT_FALSE(form->txtData.value(Index(520))->isEnabled() && !form->txtData.value(Index(520))->isReadOnly());
}

TEST_F(MasterChildren, AKindEmptiedWhileItsTabIsHiddenShowsNoOldRecordOnArrival)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    ClickTab(2);
    ASSERT_EQ(Value(520), QStringLiteral("Bella"));
    QLineEdit* petName = form->txtData.value(Index(520));
    ASSERT_TRUE(petName->isEnabled() && !petName->isReadOnly());
    // Back on the customer tab, a customer without pets: the pet tab shows
    // neither Bella nor fields open for typing when it is shown again.
    ClickTab(1);
    ChooseRow(0, RowOf(0, 2, "Smyth"));
    EXPECT_EQ(Value(40), QStringLiteral("Smyth"));
    EXPECT_TRUE(form->Objects[1].RefreshPending);
    ClickTab(2);
    EXPECT_TRUE(Value(520).isEmpty());
    EXPECT_FALSE(petName->isEnabled() && !petName->isReadOnly());
    EXPECT_FALSE(form->Objects[1].RefreshPending);
    // And a customer with pets again shows the first pet on arrival.
    ClickTab(1);
    ChooseRow(0, RowOf(0, 2, "Smith"));
    ClickTab(2);
    EXPECT_EQ(Value(520), QStringLiteral("Bella"));
    EXPECT_TRUE(petName->isEnabled() && !petName->isReadOnly());
}

TEST_F(MasterChildren, APetRowChosenOnTheCustomerTabSwitchesToThePetTab)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    ChooseRow(1, RowOf(1, 2, "Rex"));
    EXPECT_EQ(form->CurrentKind(), 1);
    EXPECT_EQ(form->pObjectName(), QStringLiteral("Pet"));
    EXPECT_EQ(Value(520), QStringLiteral("Rex"));
    EXPECT_EQ(Column(2, 2), (QStringList{"Lion cut", "Puppy cut"}));
    EXPECT_EQ(Title(3), QStringLiteral(" Appointments - 1"));
}

TEST_F(MasterChildren, ARightClickMovesToTheRowUnderThePointerOnlyOnARowAndPopsUpTheMenu)
{
    int menus = 0;
    formengine::services().ShowRightMenu = [&](const QPoint&) { ++menus; };
    Open();
    FlexGrid* g = form->grdData[0];
    const int smith = RowOf(0, 2, "Smith");
    form->grdData_RightClick(0, g->rowViewportPosition(smith - 1) + 2, QPoint());
    EXPECT_EQ(Value(40), QStringLiteral("Smith"));
    // The heading row and the space below the last row keep the row.
    form->grdData_RightClick(0, -1, QPoint());
    EXPECT_EQ(g->Row(), smith);
    form->grdData_RightClick(0, g->viewport()->height() - 1, QPoint());
    EXPECT_EQ(g->Row(), smith);
    EXPECT_EQ(Value(40), QStringLiteral("Smith"));
    EXPECT_EQ(menus, 3);
}

TEST_F(MasterChildren, FilterBoxesLimitCustomersAndPets)
{
    Open();
    // Box 1: Jones's deceased pets only.
    form->chkGridFilter[1]->click();
    EXPECT_EQ(Column(1, 2), QStringList{"Old"});
    form->chkGridFilter[1]->click();
    EXPECT_EQ(Column(1, 2), QStringList{"Max"});
    // Box 0: a search with no criteria lists the inactive customers, from any tab.
    ClickTab(5);
    form->chkGridFilter[0]->click();
    EXPECT_EQ(form->CurrentKind(), 0);
    EXPECT_EQ(Column(0, 2), QStringList{"Brown"});
    EXPECT_EQ(Title(0), QStringLiteral(" Customers - 1"));
}

TEST_F(MasterChildren, ACriterionOfAnyKindListsCustomers)
{
    Open();
    ClickTab(2);
    ASSERT_TRUE(form->PrepareForSearch());
    EXPECT_EQ(form->pEditMode(), EditSearch);
    EXPECT_EQ(Title(0), QStringLiteral(" Customers - 0"));
    QLineEdit* name = form->txtData.value(Index(520));
    QTest::keyClicks(name, QStringLiteral("re"));
    ASSERT_TRUE(form->Search(false));
    EXPECT_EQ(form->CurrentKind(), 0);
    EXPECT_EQ(Column(0, 2), QStringList{"Smith"});
    EXPECT_EQ(form->pEditMode(), EditView);

    // A quote finds nothing and breaks nothing; the customer fields lock.
    ASSERT_TRUE(form->PrepareForSearch());
    QTest::keyClicks(form->txtData.value(Index(40)), QStringLiteral("O'Neil"));
    ASSERT_TRUE(form->Search(false));
    EXPECT_EQ(Title(0), QStringLiteral(" Customers - 0"));
    EXPECT_FALSE(basFormSetup::ToolbarButton(*form, QStringLiteral("Delete"))->isEnabled());
    EXPECT_EQ(form->pEditMode(), EditView);
}

TEST_F(MasterChildren, QuickFindTakesTheFirstRowBeginningWithTheTextInAnyCase)
{
    Open();
    QLineEdit* box = form->txtGridSearch[0];
    // What the user makes of the box's text: typed over the whole, or the box
    // emptied, which finds the first row.
    const auto retype = [box](const QString& text) {
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    };
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"sm", "Smith"}, {"SMY", "Smyth"}, {"Sm", "Smith"}, {"smithers", "Smith"}, {"", "Jones"}};
    for (const auto& c : cases) {
        retype(QString::fromLatin1(c.typed));
        EXPECT_EQ(Value(40), QString::fromLatin1(c.shown)) << c.typed;
    }
    // A text longer than every cell, or holding a NUL, pasted, finds nothing and leaves the row.
    retype(QStringLiteral("sm"));
    for (const QString& odd : {QString(300, QLatin1Char('s')), QStringLiteral("Sm") + QChar(0)}) {
        QGuiApplication::clipboard()->setText(odd);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), odd);
        EXPECT_EQ(Value(40), QStringLiteral("Smith"));
    }
}

// The find follows the box's text: a letter composed with a dead key reaches
// the box as a commit with no key pressed and finds; a key that changes no
// text (an arrow, End, Shift) finds nothing, so a customer chosen in the list
// since stays shown.
TEST_F(MasterChildren, QuickFindFollowsComposedLettersAndNoKeyThatLeavesTheTextAsItIs)
{
    ASSERT_TRUE(ExecSql(dbPath, QString::fromUtf8(
        "INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES "
        "(5, 'Eva', 'Jönsson', 0), (6, 'Ana', 'Álvarez', 0), (7, 'Zoe', 'Zamora', 0), (8, 'Al', 'Abbott', 0)")));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
    Open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QLineEdit* box = form->txtGridSearch[0];
    // A dead key and then the letter, as the compose input context hands them
    // over: the accent waiting as preedit text, then the letter committed.
    const auto compose = [box](const QString& accent, const QString& letter) {
        QInputMethodEvent waiting(accent, {});
        QApplication::sendEvent(box, &waiting);
        QInputMethodEvent committed;
        committed.setCommitString(letter);
        QApplication::sendEvent(box, &committed);
    };
    const struct {
        const char* shownFirst;  // the customer chosen in the list beforehand
        const char* typed;       // keys typed into the emptied box first
        const char* accent;
        const char* letter;
        const char* found;
    } cases[] = {
        {"Smith", "J", "¨", "ö", "Jönsson"},
        {"Zamora", "", "´", "á", "Álvarez"},
        {"Zamora", "", "´", "Á", "Álvarez"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        box->clear();
        ChooseRow(0, RowOf(0, 2, QString::fromUtf8(c.shownFirst)));
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        compose(QString::fromUtf8(c.accent), QString::fromUtf8(c.letter));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed) + QString::fromUtf8(c.letter));
        EXPECT_EQ(Value(40), QString::fromUtf8(c.found));
    }
    // Keys that change no text, after another customer was chosen in the list.
    ChooseRow(0, RowOf(0, 2, "Smyth"));
    box->setFocus();
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Shift, Qt::Key_Control}) {
        QTest::keyClick(box, key);
        EXPECT_EQ(Value(40), QStringLiteral("Smyth")) << key;
    }
    // Deleting is a change: the box emptied finds the first row.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(Value(40), QStringLiteral("Abbott"));
    QLocale::setDefault(previous);
}

// A quick find shows the customer it finds with that customer's kinds, and
// repaints only what changed: the focus stays in the box (the list never takes
// it), the list's heading and a check box showing the same state again are
// not repainted.
TEST_F(MasterChildren, QuickFindShowsTheFoundCustomersKindsAndRepaintsOnlyWhatChanged)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) "
                                               "VALUES (5, 'Eve', 'Smythe', 0);"
                                               "UPDATE Customer SET cstReminders = CASE cstId WHEN 3 THEN -1 ELSE 0 END")));
    Open();
    form->activateWindow();
    QLineEdit* box = form->txtGridSearch[0];
    FlexGrid* list = form->grdData[0];
    QCheckBox* reminders = nullptr;
    for (int i = 0; i < form->Fields.size(); ++i)
        if (form->Fields.at(i).FieldName == QLatin1String("cstReminders"))
            reminders = form->chkData.value(i);
    ASSERT_TRUE(reminders);
    struct Counter : QObject {
        QHash<QObject*, int> paints, focus;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints[o];
            else if (e->type() == QEvent::FocusIn)
                ++focus[o];
            return false;
        }
    } counter;
    for (QObject* o : {static_cast<QObject*>(list), static_cast<QObject*>(list->horizontalHeader()->viewport()),
                       static_cast<QObject*>(reminders)})
        o->installEventFilter(&counter);
    box->setFocus();
    QApplication::processEvents();
    const struct {
        const char* typed;
        const char* lastName;
        QStringList pets, grooms, invoices;
        bool reminders;
    } cases[] = {
        {"sm", "Smith", {"Bella", "Rex"}, {}, {"1002", "1001"}, false},
        {"smy", "Smyth", {}, {}, {}, true},
        {"smythe", "Smythe", {}, {}, {}, false},
        {"j", "Jones", {"Max"}, {"Short"}, {"1003"}, false},
        {"S", "Smith", {"Bella", "Rex"}, {}, {"1002", "1001"}, false},
    };
    const auto listed = [&](int k) {
        QStringList out = Column(k, 2);
        out.removeAll(QString());
        return out;
    };
    for (const auto& c : cases) {
        const bool before = reminders->isChecked();
        counter.paints.clear();
        counter.focus.clear();
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QApplication::processEvents();
        // A repaint now paints every part of the window waiting for one.
        form->tabData->repaint();
        EXPECT_EQ(Value(40), QString::fromLatin1(c.lastName)) << c.typed;
        EXPECT_EQ(list->TextMatrix(list->Row(), 2), QString::fromLatin1(c.lastName)) << c.typed;
        EXPECT_EQ(listed(1), c.pets) << c.typed;
        EXPECT_EQ(listed(2), c.grooms) << c.typed;
        EXPECT_EQ(listed(4), c.invoices) << c.typed;
        EXPECT_EQ(Title(1), QStringLiteral(" Pets - %1").arg(c.pets.size())) << c.typed;
        EXPECT_EQ(reminders->isChecked(), c.reminders) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), box) << c.typed;
        EXPECT_EQ(counter.focus.value(list), 0) << c.typed;
        EXPECT_EQ(counter.paints.value(list->horizontalHeader()->viewport()), 0) << c.typed;
        if (reminders->isChecked() == before)
            EXPECT_EQ(counter.paints.value(reminders), 0) << c.typed;
        else
            EXPECT_GT(counter.paints.value(reminders), 0) << c.typed;
    }
}

TEST_F(MasterChildren, EditModeRulesAndTheTabRefusal)
{
    Open();
    struct Case {
        const char* customer;
        const char* pet;  // nullptr: the customer's first pet
        int tab;
        int mode;
        int answer;
        qint32 message;  // 0: none asked
        int modeAfter;
    };
    const Case cases[] = {
        {"Jones", nullptr, 1, EditEdit, zx::mb::Yes, 0, EditEdit},
        {"Jones", "Old", 2, EditEdit, zx::mb::No, 5029, EditView},
        {"Jones", "Old", 2, EditEdit, zx::mb::Yes, 5029, EditEdit},
        {"Jones", "Old", 3, EditEdit, zx::mb::Yes, 0, EditEdit},
        {"Jones", "Old", 4, EditNew, zx::mb::Yes, 5030, EditView},
        {"Jones", "Old", 3, EditNew, zx::mb::Yes, 0, EditNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 tab %2 mode %3").arg(c.customer).arg(c.tab).arg(c.mode).toStdString());
        Open();
        if (QString::fromLatin1(c.pet) == QLatin1String("Old"))
            form->chkGridFilter[1]->click();
        ChooseRow(0, RowOf(0, 2, QString::fromLatin1(c.customer)));
        ClickTab(c.tab);
        prompter->asked.clear();
        prompter->answers = {c.answer};
        form->setPEditMode(c.mode);
        EXPECT_EQ(form->pEditMode(), c.modeAfter);
        if (c.message)
            EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.message)});
        else
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    }

    // An inactive customer: 5031 before an edit of any kind, 5032 for a new
    // pet, appointment or invoice, nothing for a new groom style; ticking the
    // box itself asks nothing.
    Open();
    form->chkGridFilter[0]->click();
    ASSERT_EQ(Value(40), QStringLiteral("Brown"));
    const struct {
        int tab, mode, answer;
        qint32 message;
        int modeAfter;
    } inactive[] = {{1, EditEdit, zx::mb::No, 5031, EditView}, {2, EditEdit, zx::mb::No, 5031, EditView},
                    {2, EditNew, zx::mb::Yes, 5032, EditView}, {5, EditNew, zx::mb::Yes, 5032, EditView},
                    {4, EditNew, zx::mb::Yes, 5032, EditView}, {3, EditNew, zx::mb::Yes, 0, EditNew}};
    for (const auto& c : inactive) {
        SCOPED_TRACE(c.tab);
        form->setPEditMode(EditView);
        ClickTab(c.tab);
        prompter->asked.clear();
        prompter->answers = {c.answer};
        form->setPEditMode(c.mode);
        EXPECT_EQ(form->pEditMode(), c.modeAfter);
        if (c.message)
            EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.message)});
        else
            EXPECT_TRUE(Messages().isEmpty());
    }
    form->setPEditMode(EditView);
    ClickTab(1);
    prompter->asked.clear();
    form->chkData.value(Index(custfld::CustomerInactive))->click();
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_TRUE(Messages().isEmpty());

    // Editing the pet, the appointment tab is refused naming the pet; the pet
    // tab stays with its fields.
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    ChooseRow(1, RowOf(1, 2, "Rex"));
    QTest::keyClicks(form->txtData.value(Index(520)), QStringLiteral("y"));
    ASSERT_EQ(form->pEditMode(), EditEdit);
    prompter->asked.clear();
    ClickTab(4);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("You must save or undo the changes to the Pet record before "
                                                     "you can move to this tab.")});
    EXPECT_EQ(form->CurrentKind(), 1);
    EXPECT_TRUE(form->txtData.value(Index(520))->isVisible());
    EXPECT_FALSE(form->grdData[0]->isEnabled());
}

TEST_F(MasterChildren, NewAndDeleteFollowTheFirstRowsOfTheKindAndItsParent)
{
    Open();
    ChooseRow(0, RowOf(0, 2, "Smyth"));
    ClickTab(2);  // no pets: a new one, nothing to delete
    EXPECT_TRUE(ToolbarEnabled("New"));
    EXPECT_FALSE(ToolbarEnabled("Delete"));
    ClickTab(3);  // no pet above: no new groom style
    EXPECT_FALSE(ToolbarEnabled("New"));
    ClickTab(5);
    EXPECT_TRUE(ToolbarEnabled("New"));
    EXPECT_FALSE(ToolbarEnabled("Delete"));
    ClickTab(1);
    ChooseRow(0, RowOf(0, 2, "Smith"));
    ClickTab(5);
    EXPECT_TRUE(ToolbarEnabled("Delete"));
}

TEST_F(MasterChildren, TaxColumnsAndFieldsFollowTheTaxesInUse)
{
    const struct {
        bool tax1, tax2;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // Where the definitions place the appointment's tax boxes: nothing moves
    // with both taxes in use. The boxes are made when their tab is first shown.
    const auto definedLeft = [&](int fieldId) {
        zx::Recordset rs = formengine::Defs().SelectFormFields(1, qint16(frmMasterChildren::KindAppt));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const defread::Row row(rs);
            if (row.id("ctlFieldId") == fieldId)
                return twips::ToPixels(row.id("ctlFieldLeft"), form);
        }
        ADD_FAILURE() << "no field " << fieldId;
        return -1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.tax1).arg(c.tax2).toStdString());
        Open(c.tax1, c.tax2);
        const int tax2Left = definedLeft(custfld::ApptTax2);
        const int tax1Left = definedLeft(custfld::ApptTax1);
        ClickTab(4);
        QWidget* tax1 = form->txtData.value(Index(custfld::ApptTax1));
        QWidget* tax2 = form->txtData.value(Index(custfld::ApptTax2));
        ASSERT_TRUE(tax1 && tax2);
        EXPECT_EQ(form->grdItems[3]->ColWidth(5) > 0, c.tax1);
        EXPECT_EQ(form->grdItems[3]->ColWidth(8) > 0, c.tax2);
        EXPECT_EQ(tax1->isVisible(), c.tax1);
        EXPECT_EQ(tax2->isVisible(), c.tax2);
        EXPECT_EQ(tax1->x(), c.tax1 && !c.tax2 ? tax2Left : tax1Left);
        EXPECT_EQ(tax2->x(), tax2Left);
        ClickTab(5);
        QWidget* inv1 = form->txtData.value(Index(custfld::InvoiceTax1));
        QWidget* inv2 = form->txtData.value(Index(custfld::InvoiceTax2));
        ASSERT_TRUE(inv1 && inv2);
        EXPECT_EQ(inv1->isVisible(), c.tax1);
        EXPECT_EQ(inv2->isVisible(), c.tax2);
        if (c.tax1 && !c.tax2)
            EXPECT_EQ(inv1->y(), inv2->y());
    }
}

TEST_F(MasterChildren, TaxNamesShowWholeOnTheCostTabsAtTheUsualSize)
{
    enginetest::ForEachTaxNameCase([&](const enginetest::TaxNameCase& c) {
        Open(c.use1, c.use2, c.tax1, c.tax2);
        // The window as the program opens it.
        form->resize(twips::ToPixels(11400, form) - 10, twips::ToPixels(9000, form) - 30);
        ChooseRow(0, RowOf(0, 2, "Smith"));
        for (const int tab : {4, 5}) {
            ClickTab(tab);
            const QStringList faults =
                enginetest::LayoutFaults(form->FieldContainer()) + enginetest::ClippedTexts(form->grdItems[3]);
            EXPECT_TRUE(faults.isEmpty()) << "tab " << tab << ":\n" << faults.join("\n").toStdString();
            // A services list wider than its box opens at its start, the service's name in view.
            if (tab == 4)
                EXPECT_EQ(form->grdItems[3]->columnViewportPosition(2), 0);
            EXPECT_TRUE(form->rect().contains(form->FieldContainer()->geometry()))
                << "tab " << tab << ": the page ends at " << form->FieldContainer()->geometry().bottom() << " in "
                << form->height();
        }
        for (const int id : {custfld::ApptTax1, custfld::ApptTax2, custfld::InvoiceTax1, custfld::InvoiceTax2}) {
            const QLabel* label = form->lblData.value(Index(id));
            const bool first = id == custfld::ApptTax1 || id == custfld::InvoiceTax1;
            EXPECT_EQ(label->text().remove(QChar(0x200B)), first ? c.tax1 : c.tax2) << id;
            // Short names stay where the definitions put them, on one line.
            if (c.tax1.size() <= 3 && c.tax2.size() <= 3 && c.use1 && c.use2) {
                const int top = id == custfld::ApptTax1      ? 4205
                                : id == custfld::ApptTax2    ? 4565
                                : id == custfld::InvoiceTax1 ? 4475
                                                             : 4805;
                EXPECT_FALSE(label->wordWrap()) << id;
                EXPECT_EQ(label->y(), twips::ToPixels(top, label)) << id;
                EXPECT_EQ(label->y() - form->FieldControl(Index(id))->y(), twips::ToPixels(45, label)) << id;
            }
        }
    });
}

TEST_F(MasterChildren, CtrlTabWrapsAroundTheTabsAndTheWindowKeepsItsSize)
{
    Open();
    QWidget* target = form->grdData[0];
    ClickTab(5);
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->tabData->currentIndex(), 0);
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->tabData->currentIndex(), 4);

    const QSize size = form->size();
    form->resize(300, 200);
    EXPECT_GE(form->width(), form->MinFormWidth);
    EXPECT_GE(form->height(), form->MinFormHeight);
    EXPECT_GE(form->width(), size.width() - 1);
    // The groom-style grid keeps its fixed height, the invoices end above the bottom.
    EXPECT_EQ(form->grdData[2]->height(), twips::ToPixels(850, form));
}

TEST_F(MasterChildren, AnErrorInsideTheCascadeLeavesTheFieldsTakingTyping)
{
    Open();
    // The pets' view is gone: refilling the pets fails inside the cascade.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DROP VIEW vwCustPet")));
    prompter->asked.clear();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    EXPECT_FALSE(Messages().isEmpty());
    EXPECT_FALSE(basFormSetup::bLoadingControls());
    QTest::keyClicks(form->txtData.value(Index(20)), QStringLiteral("x"));
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_TRUE(form->pDataEntered());
}

TEST_F(MasterChildren, ClosingWithUnsavedInputClosesOnlyAfterNoOrASaveThatWorked)
{
    Open();
    QLineEdit* last = form->txtData.value(Index(40));
    last->selectAll();
    QTest::keyClick(last, Qt::Key_Delete);
    QTest::keyClicks(form->txtData.value(Index(20)), QStringLiteral("x"));
    ASSERT_TRUE(form->pDataEntered());
    // Yes, and the save fails (the last name is required): the window stays.
    prompter->answers = {zx::mb::Yes};
    EXPECT_FALSE(form->close());
    EXPECT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    // Cancel keeps it too; Yes with the name back saves and closes.
    prompter->answers = {zx::mb::Cancel};
    EXPECT_FALSE(form->close());
    QTest::keyClicks(last, QStringLiteral("Jonas"));
    prompter->answers = {zx::mb::Yes};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(enginetest::QueryOne(dbPath, QStringLiteral("SELECT cstFName || cstLName FROM Customer WHERE cstId = 2")),
              QStringLiteral("xBobJonas"));
}

}  // namespace

TEST_F(MasterChildren, EveryTitleShowsItsWholeCountBesideItsBoxesAtAnySize)
{
    // Rex with thirteen appointments, as a shop's regular has.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
        "INSERT INTO Appointment (aptPetId, aptDate, aptStatusSid) "
        "SELECT 10, printf('2024-07-%02d 00:00:00', i), 2 FROM n")));
    Open();
    ChooseRow(0, RowOf(0, 2, "Smith"));
    ChooseRow(1, RowOf(1, 2, "Rex"));
    ASSERT_EQ(Title(3), QStringLiteral(" Appointments - 13"));
    // Where a title's text ends, as the label lays it out.
    const auto textEnd = [](QLabel* t) {
        const QFontMetrics fm = t->fontMetrics();
        const int indent = t->indent() >= 0 ? t->indent() : (t->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        return t->x() + t->contentsRect().left() + indent + fm.horizontalAdvance(t->text());
    };
    for (const QSize size : {QSize(300, 200), QSize(1000, 700), QSize(1600, 1000)}) {
        form->resize(size);
        for (int k = 0; k < frmMasterChildren::ListGridCount; ++k) {
            QLabel* t = form->lblGridTitle[k];
            const QString shown = Title(k);
            for (const QString& count : {shown.mid(shown.lastIndexOf(QLatin1Char(' ')) + 1), QStringLiteral("99999")}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 kind %3 count %4").arg(size.width()).arg(size.height()).arg(k).arg(count).toStdString());
                t->setText(shown.left(shown.lastIndexOf(QLatin1Char(' ')) + 1) + count);
                EXPECT_LE(textEnd(t), t->geometry().right());
                for (QWidget* box : {static_cast<QWidget*>(form->txtGridSearch[k]), static_cast<QWidget*>(form->chkGridFilter[k])})
                    if (box && box->isVisible() && box->width() > 0) {
                        EXPECT_LE(textEnd(t), box->x());
                    }
            }
            t->setText(shown);
        }
    }
}

namespace {

// Last names with accents, apostrophes, spaces and case, all first named Kim;
// abbot has a pet named Éclair beside Rex and Max.
const char* NamesSeed = R"(
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES
  (1, 'Kim', 'Zed', 0), (2, 'Kim', 'Wiśniewska', 0), (3, 'Kim', 'Ó Briain', 0), (4, 'Kim', 'Ćosić', 0),
  (5, 'Kim', 'O''Neil', 0), (6, 'Kim', 'Ågren', 0), (7, 'Kim', 'abbot', 0), (8, 'Kim', 'Dubois', 0),
  (9, 'Kim', 'Oakes', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (70, 7, 'Rex', 0), (71, 7, 'Éclair', 0), (72, 7, 'Max', 0);
)";

class SortedNames : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromUtf8(NamesSeed))); }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        MasterChildrenScreen::TearDown();
    }
};

}  // namespace

// Names sort as the desk's language sorts them in the customers list (opened
// and searched), the pets list and a drop-down of customers: Ågren among the A
// names, not after Wiśniewska.
TEST_F(SortedNames, ListsAndDropDownsSortAsTheDesksLanguage)
{
    const QStringList lastNames{"abbot", "Ågren", "Ćosić", "Dubois", "Ó Briain", "O'Neil", "Oakes", "Wiśniewska", "Zed"};
    for (const char* locale : {"en_GB", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        delete form;
        Open();
        EXPECT_EQ(Column(0, 2), lastNames);
        EXPECT_EQ(Column(1, 2), (QStringList{"Éclair", "Max", "Rex"}));

        ASSERT_TRUE(form->PrepareForSearch());
        QTest::keyClicks(form->txtData.value(Index(20)), QStringLiteral("Kim"));
        ASSERT_TRUE(form->Search(false));
        EXPECT_EQ(Column(0, 2), lastNames);

        QComboBox customers;
        ASSERT_TRUE(basCombo::LoadComboValues(&customers, QStringLiteral("ListCustomersActive"), false, QVariant()));
        QStringList listed;
        for (int i = 0; i < customers.count(); ++i)
            listed << customers.itemText(i).section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(listed, lastNames);
    }
}

namespace {

// A long shipped breed, a long last name, a vaccination given and due.
const char* LongTextsSeed = R"(
INSERT INTO Customer (cstId, cstFName, cstLName, cstHphone, cstIsInactive) VALUES
  (1, 'Jean-Baptiste', 'Dubois-Fairweather', '020 7946 0004', 0), (2, 'Anna', 'Adams', '020 7946 0006', 0);
INSERT INTO Pet (petId, petCustId, petName, petTypeLid, petBreedLid, petDeceased)
  SELECT 10, 1, 'Rex', 8, lstId, 0 FROM ListValues WHERE lstValue = 'Cavalier King Charles Spaniel';
)";

class LongTexts : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromUtf8(LongTextsSeed))); }
};

// The window as the program opens it at 1280 by 800 and at 1024 by 768 (a
// larger font scales the definitions' places with it): the vaccinations'
// headings, the Remove button beside the photo, the frame's title with both
// dates ticked, the breed in its box and in its drop-down list, and the
// customers' names in their grid show whole.
TEST_F(LongTexts, ThePetTabAndTheCustomersGridShowTheirTextsWhole)
{
    for (const QSize size : {QSize(1160, 720), QSize(905, 690)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        Open();
        form->resize(size);
        ChooseRow(0, RowOf(0, 2, "Dubois-Fairweather"));

        // The grid's room goes to its columns: the name shows whole, and no
        // column reaches past the grid.
        FlexGrid* customers = form->grdData[0];
        EXPECT_GE(customers->columnWidth(2),
                  customers->fontMetrics().horizontalAdvance(QStringLiteral("Dubois-Fairweather")) + 8);
        EXPECT_LE(customers->horizontalHeader()->length(), customers->viewport()->width());

        ClickTab(2);
        QApplication::processEvents();
        QComboBox* breed = form->cboData.value(Index(custfld::Breed));
        ASSERT_TRUE(breed && breed->lineEdit());
        ASSERT_EQ(breed->currentText(), QStringLiteral("Cavalier King Charles Spaniel"));
        // The box shows the breed from its start; its list shows every breed whole.
        EXPECT_EQ(breed->lineEdit()->cursorPosition(), 0);
        breed->showPopup();
        QApplication::processEvents();
        int widest = 0;
        for (int i = 0; i < breed->count(); ++i)
            widest = std::max(widest, breed->view()->fontMetrics().horizontalAdvance(breed->itemText(i)));
        EXPECT_GE(breed->view()->viewport()->width(), widest + 8);
        breed->hidePopup();

        FlexGrid* vaccinations = form->grdItems[2];
        EXPECT_EQ(enginetest::ClippedTexts(vaccinations).join("\n").toStdString(), "");
        EXPECT_LE(vaccinations->horizontalHeader()->length(), vaccinations->viewport()->width());
        for (QPushButton* b : {form->cmdAddVacc, form->cmdDeleteVacc})
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        const QList<QWidget*> panel{vaccinations, form->cmdAddVacc, form->cmdDeleteVacc, form->fraAddVaccination,
                                    form->imgPhoto};
        for (int a = 0; a < panel.size(); ++a)
            for (int b = a + 1; b < panel.size(); ++b)
                EXPECT_FALSE(panel[a]->geometry().intersects(panel[b]->geometry()))
                    << enginetest::Describe(panel[a]).toStdString() << " overlaps "
                    << enginetest::Describe(panel[b]).toStdString();
        // Both dates ticked: the frame's caption keeps its lines.
        for (int i = 0; i < 2; ++i)
            form->dteVacc[i]->setNull(false);
        QApplication::processEvents();
        EXPECT_EQ(enginetest::ClippedTexts(form->fraAddVaccination).join("\n").toStdString(), "");
        delete form;
    }
}

}  // namespace

namespace {

// More customers than the grid shows.
class ManyCustomers : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override
    {
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO Customer (cstId, cstFName, cstLName, cstHphone, cstIsInactive) "
            "SELECT i, 'Anna', printf('Customer %02d', i), '020 7946 0000', 0 FROM n")));
    }
};

}  // namespace

// Opened with rows to scroll, at the window's set-up size and maximised on
// desks of 1024x768 and 1280x800: the customers' columns fit beside the
// vertical scroll bar, so the grid never slides sideways.
TEST_F(ManyCustomers, TheCustomersColumnsFitBesideTheScrollBarWithNoSidewaysScrolling)
{
    for (const bool maximised : {false, true})
        for (const QSize desk : {QSize(1024, 768), QSize(1280, 800)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 maximised %3").arg(desk.width()).arg(desk.height()).arg(maximised).toStdString());
            Open();
            form->resize(maximised ? desk - QSize(10, 60)
                                   : QSize(twips::ToPixels(11400, form) - 10, twips::ToPixels(9000, form) - 30));
            QApplication::processEvents();
            FlexGrid* g = form->grdData[0];
            ASSERT_EQ(g->Rows(), 41);
            EXPECT_TRUE(g->verticalScrollBar()->isVisible());
            EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
            EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
            delete form;
            if (!maximised)
                break;
        }
}
