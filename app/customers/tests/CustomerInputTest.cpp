// The customers screen driven by its user's keys and mouse on a seeded copy of
// the real database: the field buttons, the status bar, keys in SEARCH, Enter
// and Ctrl+Enter, pastes, the product entry's order, empty grids, the combo a
// new-value screen waits on, Undo of a record another desk deleted, criteria
// typed and dropped, and changes declined at the inactive and deceased questions.
#include "Clock.h"
#include "CustomerFormRules.h"
#include "DateClicks.h"
#include "Internet.h"
#include "KeysInMainWindow.h"
#include "LoadingControls.h"
#include "Prompter.h"
#include "MasterChildrenTestSupport.h"
#include "QuorvelStrings.h"
#include "ShellServices.h"
#include "basCombo.h"
#include "NullableDateTimeEdit.h"
#include "cmnDbExecute.h"
#include "frmMasterChildren.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>

using namespace recordstest;

namespace {

// Smith (1) with Rex and an unprinted invoice, Jones (2) and Smyth (3) with
// nothing; a city, a rabbit's breed and two products.
const char* Seed = R"(
INSERT INTO Customer (cstId, cstFName, cstLName, cstEmail, cstIsInactive) VALUES
  (1, 'Anna', 'Smith', 'anna@example.com', 0), (2, 'Bob', 'Jones', NULL, 0), (3, 'Carl', 'Smyth', NULL, 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (10, 1, 'Rex', 0);
INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstSubsetOf) VALUES
  (801, 17, 'Springfield', NULL), (701, 2, 'Rabbit', NULL), (711, 9, 'Lionhead', 701);
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invTotal, invHasPrinted) VALUES
  (900, 1001, 1, '2026-02-02 00:00:00', 0, 0);
INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, prdUseTax2,
                     prdObsolete) VALUES
  (1, 'Shampoo', 'SH-1', 20, 10, 0, 0, 0, 0), (3, 'Bow', 'BW-3', 1, 0, 0, 0, 0, 0);
)";

class CustomerInput : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }

    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        formengine::services().SetStatusBarText = [this](int panel, const QString& text) { status[panel] = text; };
    }
    void TearDown() override
    {
        Internet::SetUrlOpener(nullptr);
        Internet::SetBrowserCheck(nullptr);
        shell::ResetServices();
        MasterChildrenScreen::TearDown();
    }

    // The screen in VIEW, with the main window's actions as it runs them.
    void OpenScreen()
    {
        Open();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        formengine::services().DoFormAction = [this](const QString& action, const QString&) {
            actions << action;
            if (action == QLatin1String("Save") && form->Save()) {
                form->setPEditMode(EditView);
                form->setPDataEntered(false);
            }
        };
    }
    QString Db(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }
    QLineEdit* Text(int fieldId) { return form->txtData.value(Index(fieldId)); }
    QComboBox* Combo(int fieldId) { return form->cboData.value(Index(fieldId)); }
    QPlainTextEdit* Memo(int fieldId) { return form->memData.value(Index(fieldId)); }
    void Show(const char* customer) { ChooseRow(0, RowOf(0, 2, QString::fromLatin1(customer))); }
    // The queued work of a key (the main window's actions) done.
    void Settle() { QCoreApplication::processEvents(); }
    void TypeInCombo(int fieldId, const QString& text)
    {
        QComboBox* c = Combo(fieldId);
        c->setFocus();
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(c->lineEdit(), text);
    }
    void PressEnter(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Return);
        Settle();
    }
    // In the main window, whose actions the screen runs: Ctrl+F starts a
    // search and the pet tab is shown. Its Born box; none when no search began.
    NullableDateTimeEdit* SearchOnThePetTab(keystest::InMainWindow& shell)
    {
        formengine::services().DoFormAction = [&shell](const QString& action, const QString& params) {
            shell.main.DoFormAction(action, params);
        };
        keystest::Press(Qt::Key_F, Qt::ControlModifier);
        if (form->pEditMode() != EditSearch)
            return nullptr;
        ClickTab(2);
        return form->dteData.value(Index(custfld::PetBorn));
    }

    QMap<int, QString> status;
    QStringList actions;
};

TEST_F(CustomerInput, FieldButtonsRunTheirCodeOnTheirField)
{
    QList<QStringList> loads;
    shell::services().LoadForm = [&](int formId, int mode, const QString& listType, const QString& initial) {
        loads << QStringList{QString::number(formId), QString::number(mode), listType, initial};
        return true;
    };
    QList<QUrl> opened;
    Internet::SetBrowserCheck([] { return true; });
    Internet::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    OpenScreen();
    Show("Smith");
    // The city's new-value button opens the data lists screen on the city list.
    QPushButton* cityButton = form->btnData.value(Index(custfld::City));
    ASSERT_NE(cityButton, nullptr);
    ASSERT_TRUE(cityButton->isVisible());
    QTest::mouseClick(cityButton, Qt::LeftButton);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0], (QStringList{"2", "2", "17", ""}));
    EXPECT_TRUE(form->Fields[Index(custfld::City)].ComboReloadDue);
    // The e-mail button starts a message to the address beside it.
    QPushButton* mailButton = form->btnData.value(Index(custfld::Email));
    ASSERT_NE(mailButton, nullptr);
    QTest::mouseClick(mailButton, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("mailto:anna@example.com"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(CustomerInput, ThePointerOffTheToolbarPutsReadyBack)
{
    OpenScreen();
    const QString ready = formengine::Session().sReadyText;
    ASSERT_FALSE(ready.isEmpty());
    QAction* save = nullptr;
    for (QAction* a : form->tbToolBar->actions())
        if (a->data().toString() == QLatin1String("Delete"))
            save = a;
    ASSERT_NE(save, nullptr);
    save->setEnabled(true);
    save->setToolTip(QStringLiteral("Delete Customer"));
    emit save->hovered();
    ASSERT_EQ(status[1], QStringLiteral("Delete Customer"));
    // Onto the screen itself, where no control lies.
    QPoint spot(-1, -1);
    for (int y = form->tbToolBar->geometry().bottom() + 2; y < form->height() && spot.x() < 0; y += 3)
        for (int x = 1; x < form->width(); x += 3)
            if (!form->childAt(x, y)) {
                spot = QPoint(x, y);
                break;
            }
    ASSERT_GE(spot.x(), 0);
    QTest::mouseMove(form, spot);
    Settle();
    EXPECT_EQ(status[1], ready);
    // Leaving the toolbar for a control puts it back too.
    emit save->hovered();
    ASSERT_EQ(status[1], QStringLiteral("Delete Customer"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->tbToolBar, &leave);
    EXPECT_EQ(status[1], ready);
}

TEST_F(CustomerInput, AKeyTypedIntoACriterionIsUnsavedInputInEveryMode)
{
    OpenScreen();
    ASSERT_TRUE(form->PrepareForSearch());
    form->setPDataEntered(false);
    QLineEdit* last = Text(40);
    last->setFocus();
    QTest::keyClicks(last, QStringLiteral("Smi"));
    EXPECT_EQ(form->pEditMode(), EditSearch);
    EXPECT_TRUE(form->pDataEntered());
    // Enter in SEARCH applies the filter and never reaches the box.
    PressEnter(last);
    EXPECT_EQ(actions, QStringList{"ApplyFilter"});
    EXPECT_EQ(last->text(), QStringLiteral("Smi"));

    // In VIEW a key into a read-only field marks input too, though nothing changes.
    form->setPEditMode(EditView);
    ASSERT_TRUE(form->Search(false));
    form->setPDataEntered(false);
    QLineEdit* key = Text(1);
    ASSERT_TRUE(key->isReadOnly());
    QTest::keyClicks(key, QStringLiteral("9"));
    EXPECT_TRUE(form->pDataEntered());
    EXPECT_EQ(form->pEditMode(), EditView);
}

TEST_F(CustomerInput, CtrlEnterBreaksAMemosLineAndEnterSaves)
{
    OpenScreen();
    Show("Jones");
    QPlainTextEdit* notes = Memo(180);
    ASSERT_NE(notes, nullptr);
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("line1"));
    QTest::keyClick(notes, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral("line2"));
    Settle();
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("line1\nline2"));
    EXPECT_TRUE(actions.isEmpty());
    PressEnter(notes);
    EXPECT_EQ(actions, QStringList{"Save"});
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("line1\nline2"));
    EXPECT_EQ(Db("SELECT cstNotes FROM Customer WHERE cstId = 2"), QStringLiteral("line1\nline2"));
    EXPECT_EQ(form->pEditMode(), EditView);
}

TEST_F(CustomerInput, TheProductEntryTabsFromSerialToProductToQuantityToRetail)
{
    OpenScreen();
    Show("Smith");
    form->tabData->setCurrentIndex(4);
    ChooseRow(4, 1);
    ASSERT_EQ(Value(2000), QStringLiteral("900"));
    // It reads as it tabs: the serial number first.
    EXPECT_LT(form->txtProduct[2]->mapTo(form, QPoint()).x(), form->cboProduct->mapTo(form, QPoint()).x());
    form->txtProduct[2]->setFocus();
    Settle();
    // An empty serial number is passed over; the product is chosen by name.
    QTest::keyClick(form->txtProduct[2], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->cboProduct->lineEdit() ? static_cast<QWidget*>(form->cboProduct)
                                                                        : form->cboProduct);
    QTest::keyClicks(form->cboProduct->lineEdit(), QStringLiteral("Bow"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->txtProduct[0]);
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Bow"));
    QTest::keyClicks(form->txtProduct[0], QStringLiteral("2"));
    QTest::keyClick(form->txtProduct[0], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->txtProduct[1]);
    // The natural path kept what was entered.
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Bow"));
    EXPECT_TRUE(form->txtProduct[0]->text().endsWith(QLatin1Char('2')));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();

    // A serial number scanned first chooses its product on leaving.
    form->txtProduct[2]->setFocus();
    QTest::keyClicks(form->txtProduct[2], QStringLiteral("SH-1"));
    QTest::keyClick(form->txtProduct[2], Qt::Key_Tab);
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Shampoo"));
    EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("1"));
}

TEST_F(CustomerInput, APasteThatDoesNotFitOrCannotBeStoredIsRefusedWithTheMessageOfTyping)
{
    OpenScreen();
    Show("Jones");
    QLineEdit* initials = Text(25);  // ten characters at most
    const QString unstorable = cmnDbExecute::UnstorableTextMessage();
    struct Case {
        const char* name;
        QString clip;
        QString before;
        QString after;
        QString message;
    };
    const Case cases[] = {
        {"too long", QStringLiteral("ABCDEFGHIJK"), QString(), QString(),
         QStringLiteral("Maximum characters reached; you can't enter more than 10 characters in this field.")},
        {"too long with what is there", QStringLiteral("ABCDEFGH"), QStringLiteral("XYZ"), QStringLiteral("XYZ"),
         QStringLiteral("Maximum characters reached; you can't enter more than 10 characters in this field.")},
        {"a NUL", QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), QString(), QString(), unstorable},
        {"half a pair", QStringLiteral("ab") + QChar(0xD83D), QString(), QString(), unstorable},
        {"fits exactly", QStringLiteral("ABCDEFG"), QStringLiteral("XYZ"), QStringLiteral("XYZABCDEFG"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            basFormSetup::LoadingControlsGuard filling;
            initials->setText(c.before);
        }
        initials->setFocus();
        initials->setCursorPosition(initials->text().size());
        QApplication::clipboard()->setText(c.clip);
        prompter->asked.clear();
        QTest::keyClick(initials, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(initials->text(), c.after);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    EXPECT_EQ(form->pEditMode(), EditEdit);

    // A memo takes the same check.
    QPlainTextEdit* notes = Memo(180);
    notes->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
    prompter->asked.clear();
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(notes->toPlainText().isEmpty());
    EXPECT_EQ(Messages(), QStringList{unstorable});
    QApplication::clipboard()->setText(QStringLiteral("calm dog"));
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("calm dog"));
}

TEST_F(CustomerInput, ANulReachingAMemoOnSaveIsNamedPlainlyAndNothingIsWritten)
{
    int reported = 0;
    shell::services().ReportError = [&](qint32, const QString&, const QString&, const QString&, const QString&, int) {
        ++reported;
    };
    OpenScreen();
    Show("Jones");
    QPlainTextEdit* notes = Memo(180);
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("ok"));
    {
        basFormSetup::LoadingControlsGuard filling;
        notes->setPlainText(QStringLiteral("bad") + QChar(0) + QStringLiteral("text"));
    }
    prompter->asked.clear();
    EXPECT_FALSE(form->Save());
    EXPECT_EQ(Messages(), QStringList{cmnDbExecute::UnstorableTextMessage()});
    ASSERT_FALSE(prompter->asked.isEmpty());
    EXPECT_EQ(prompter->asked[0].style & 0xF0, zx::mb::Information);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(Db("SELECT COUNT(*) FROM ErrorLog"), QStringLiteral("0"));
    EXPECT_EQ(Db("SELECT ifnull(cstNotes, '-') FROM Customer WHERE cstId = 2"), QStringLiteral("-"));
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_TRUE(notes->hasFocus());
}

TEST_F(CustomerInput, AnEmptyChildGridShowsItsBlankRowUnselected)
{
    OpenScreen();
    Show("Smyth");
    Settle();
    for (int k : {1, 2, 3, 4}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(form->grdData[k]->TextMatrix(1, 0).isEmpty());
        EXPECT_FALSE(form->grdData[k]->selectionModel()->hasSelection());
    }
    // A grid with records shows its current one chosen.
    EXPECT_TRUE(form->grdData[0]->selectionModel()->hasSelection());
    Show("Smith");
    Settle();
    EXPECT_TRUE(form->grdData[1]->selectionModel()->hasSelection());
    EXPECT_TRUE(form->grdData[4]->selectionModel()->hasSelection());
    EXPECT_FALSE(form->grdData[2]->selectionModel()->hasSelection());
}

TEST_F(CustomerInput, TheComboANewValueScreenTookIsReloadedAndFocusedOnReturn)
{
    OpenScreen();
    Show("Jones");
    const int city = Index(custfld::City);
    QComboBox* combo = Combo(custfld::City);
    TypeInCombo(custfld::City, QStringLiteral("Shelbyville"));
    // As the prompt leaves it when another screen takes the new value.
    static_cast<DefinitionScreen&>(*form).PendingComboRow = city;
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue) "
                                               "VALUES (802, 17, 'Shelbyville')")));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    basFormSetup::CurrentForm = nullptr;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(static_cast<DefinitionScreen&>(*form).PendingComboRow, -1);
    ASSERT_GE(combo->currentIndex(), 0);
    EXPECT_EQ(basCombo::ItemId(combo, combo->currentIndex()), 802);
    EXPECT_TRUE(combo->hasFocus());
}

TEST_F(CustomerInput, EnterRunsTheLeavingChecksOfTheFocusedComboBeforeItSaves)
{
    OpenScreen();
    // A breed that is in no list: Tab's refusal, and nothing saved.
    Show("Smith");
    form->tabData->setCurrentIndex(1);
    ChooseRow(1, 1);
    ASSERT_EQ(Value(520), QStringLiteral("Rex"));
    TypeInCombo(custfld::Breed, QStringLiteral("Holland Lop"));
    ASSERT_EQ(form->pEditMode(), EditEdit);
    prompter->asked.clear();
    PressEnter(Combo(custfld::Breed)->lineEdit());
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5018, QStringLiteral("Breed"))});
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_EQ(Combo(custfld::Breed)->currentText(), QStringLiteral("Holland Lop"));
    EXPECT_EQ(Db("SELECT ifnull(petBreedLid, '-') FROM Pet WHERE petId = 10"), QStringLiteral("-"));
    form->Undo();
    form->setPDataEntered(false);

    // A new city: Yes adds it and the customer is saved with it; No saves nothing.
    form->tabData->setCurrentIndex(0);
    Show("Jones");
    for (int answer : {zx::mb::No, zx::mb::Yes}) {
        SCOPED_TRACE(answer);
        TypeInCombo(custfld::City, QStringLiteral("Shelbyville"));
        prompter->asked.clear();
        prompter->answers = {answer};
        actions.clear();
        PressEnter(Combo(custfld::City)->lineEdit());
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].contains(QStringLiteral("do you wish to add it?")));
        const QString stored = Db("SELECT ifnull(cstCityLid, '-') FROM Customer WHERE cstId = 2");
        if (answer == zx::mb::No) {
            EXPECT_TRUE(actions.isEmpty());
            EXPECT_EQ(stored, QStringLiteral("-"));
            EXPECT_EQ(form->pEditMode(), EditEdit);
            EXPECT_EQ(Combo(custfld::City)->currentText(), QStringLiteral("Shelbyville"));
        } else {
            EXPECT_EQ(actions, QStringList{"Save"});
            EXPECT_EQ(stored, Db("SELECT lstId FROM ListValues WHERE lstValue = 'Shelbyville'"));
            EXPECT_EQ(form->pEditMode(), EditView);
            EXPECT_EQ(Value(custfld::City), stored);
            EXPECT_EQ(Combo(custfld::City)->currentText(), QStringLiteral("Shelbyville"));
        }
    }
}

// A city added on another screen after this one loaded its list: typed here in
// any case, it is that entry, with its state and zip, and never a second row.
TEST_F(CustomerInput, AValueAddedMeanwhileIsTakenNotAddedAgain)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue) "
                                               "VALUES (901, 19, 'Saskatchewan')")));
    OpenScreen();
    Show("Jones");
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2, lstText3) "
                                               "VALUES (802, 17, 'Saskatoon', '901', 'S7K 1J5')")));
    prompter->asked.clear();
    prompter->defaultAnswer = zx::mb::Yes;
    TypeInCombo(custfld::City, QStringLiteral("saskatoon"));
    PressEnter(Combo(custfld::City)->lineEdit());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(Db("SELECT count(*) FROM ListValues WHERE lstTypeId = 17 AND lstValue = 'Saskatoon' COLLATE NOCASE"),
              QStringLiteral("1"));
    EXPECT_EQ(actions, QStringList{"Save"});
    EXPECT_EQ(Db("SELECT cstCityLid || '|' || ifnull(cstStateLid, '-') || '|' || ifnull(cstPostcode, '-') "
                 "FROM Customer WHERE cstId = 2"),
              QStringLiteral("802|901|S7K 1J5"));
    EXPECT_EQ(Combo(custfld::City)->currentText(), QStringLiteral("Saskatoon"));
    EXPECT_EQ(Combo(custfld::State)->currentText(), QStringLiteral("Saskatchewan"));
    EXPECT_EQ(Text(custfld::ZipOrRegion)->text(), QStringLiteral("S7K 1J5"));
    // The state learned for a new city never lands on the one taken.
    EXPECT_EQ(Db("SELECT lstText2 FROM ListValues WHERE lstId = 802"), QStringLiteral("901"));
}

TEST_F(CustomerInput, AListTextThatNamesNoEntryIsNeverSavedByAnyWayOfSaving)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petTypeLid = 701, petBreedLid = 711 WHERE petId = 10; "
                                               "UPDATE Customer SET cstCityLid = 801 WHERE cstId = 2")));
    OpenScreen();
    prompter->defaultAnswer = zx::mb::No;
    QAction* saveAction = nullptr;
    for (QAction* a : form->tbToolBar->actions())
        if (a->data().toString() == QLatin1String("Save"))
            saveAction = a;
    ASSERT_NE(saveAction, nullptr);
    struct Field {
        const char* name;
        int fieldId;
        const char* customer;
        int tab;  // 0 customer, 1 pet
        QString typed;
        QString refusal;
        QString stored;
    };
    const Field fields[] = {
        {"breed, not in its list", custfld::Breed, "Smith", 1, QStringLiteral("Holland Lop"),
         quorvel::Message(5018, QStringLiteral("Breed")), "SELECT ifnull(petBreedLid, '-') FROM Pet WHERE petId = 10"},
        {"city, not added", custfld::City, "Jones", 0, QStringLiteral("Shelbyville"),
         quorvel::Message(5016, QStringLiteral("City")), "SELECT ifnull(cstCityLid, '-') FROM Customer WHERE cstId = 2"},
    };
    struct Path {
        const char* name;
        std::function<void()> save;
    };
    const Path paths[] = {
        {"Enter", [&] { PressEnter(QApplication::focusWidget()); }},
        {"Enter, the message box a real one",
         [&] {
             // The box takes the window's activation and gives it back, as for the user.
             const std::shared_ptr<zx::Prompter> scripted = zx::SetPrompter(std::make_shared<zx::QtPrompter>());
             QTimer answer;
             answer.setInterval(5);
             QObject::connect(&answer, &QTimer::timeout, [&] {
                 if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                     prompter->asked.append({QStringLiteral("message"), box->text()});
                     QAbstractButton* no = box->button(QMessageBox::No);
                     (no ? no : box->button(QMessageBox::Ok))->click();
                 }
             });
             answer.start();
             PressEnter(QApplication::focusWidget());
             answer.stop();
             zx::SetPrompter(scripted);
             form->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(form));
             Settle();
         }},
        {"the toolbar's Save",
         [&] {
             QWidget* button = form->tbToolBar->widgetForAction(saveAction);
             ASSERT_TRUE(button && button->isEnabled());
             QTest::mouseClick(button, Qt::LeftButton);
             Settle();
         }},
        {"the main window's Save", [&] { EXPECT_FALSE(form->Save()); }},
        {"closing, answered Yes", [&] {
             prompter->answers = {zx::mb::Yes};
             EXPECT_FALSE(form->close());
         }},
    };
    for (const Field& f : fields) {
        const QString before = Db(f.stored);
        ASSERT_NE(before, QStringLiteral("-"));
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(f.name) + ", " + p.name);
            form->tabData->setCurrentIndex(0);
            Show(f.customer);
            if (f.tab == 1) {
                form->tabData->setCurrentIndex(1);
                ChooseRow(1, 1);
            }
            QComboBox* combo = Combo(f.fieldId);
            TypeInCombo(f.fieldId, f.typed);
            ASSERT_EQ(form->pEditMode(), EditEdit);
            // The second try is refused as the first.
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(attempt);
                prompter->asked.clear();
                p.save();
                EXPECT_TRUE(Messages().contains(f.refusal)) << Messages().join("\n").toStdString();
                EXPECT_EQ(Db(f.stored), before);
                EXPECT_EQ(form->pEditMode(), EditEdit);
                EXPECT_EQ(combo->currentText(), f.typed);
                EXPECT_TRUE(combo->hasFocus());
            }
            form->Undo();
            form->setPDataEntered(false);
            EXPECT_EQ(Value(f.fieldId), before);
        }
    }

    // A list box emptied on purpose saves empty, and shows what is stored.
    form->tabData->setCurrentIndex(0);
    Show("Smith");
    form->tabData->setCurrentIndex(1);
    ChooseRow(1, 1);
    TypeInCombo(custfld::Breed, QString());
    prompter->asked.clear();
    PressEnter(Combo(custfld::Breed)->lineEdit());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(Db("SELECT ifnull(petBreedLid, '-') FROM Pet WHERE petId = 10"), QStringLiteral("-"));
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_TRUE(Combo(custfld::Breed)->currentText().isEmpty());
}

// The customer shown is deleted at another desk while a change is typed: the
// save says so by its one message (5299) and the list shows what is stored,
// the customer's row gone and the screen out of edit on the next row; Undo
// then has nothing to undo, and Undo of a change of a customer still stored
// shows it again.
TEST_F(CustomerInput, UndoAfterASaveOfARecordAnotherDeskDeletedFindsTheListAsStored)
{
    OpenScreen();
    Show("Smyth");
    QLineEdit* first = Text(20);
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("x"));
    ASSERT_EQ(form->pEditMode(), EditEdit);
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Customer WHERE cstId = 3")));
    prompter->asked.clear();
    EXPECT_FALSE(form->Save());
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5299)});
    EXPECT_FALSE(Column(0, 2).contains(QStringLiteral("Smyth")));
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_FALSE(form->pDataEntered());
    const QString shown = Value(20);
    EXPECT_FALSE(shown.endsWith(QLatin1Char('x')));
    for (int undo = 0; undo < 2; ++undo) {
        SCOPED_TRACE(undo);
        prompter->asked.clear();
        form->Undo();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(Value(20), shown);
    }
    // Undo of a record that is still there shows it again.
    Show("Smith");
    QTest::keyClicks(Text(20), QStringLiteral("y"));
    ASSERT_EQ(form->pEditMode(), EditEdit);
    EXPECT_TRUE(form->Undo());
    EXPECT_EQ(Value(20), QStringLiteral("Anna"));
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

TEST_F(CustomerInput, TheCityGivesItsFocusColourBackOnLeaving)
{
    OpenScreen();
    Show("Jones");
    QComboBox* city = Combo(custfld::City);
    const QColor plain = city->palette().color(QPalette::Base);
    const QColor focused = basFormSetup::OptionColour(formengine::Session().optCurrentColour);
    ASSERT_NE(plain, focused);
    for (const char* how : {"empty", "chosen"}) {
        SCOPED_TRACE(how);
        city->setFocus();
        Settle();
        EXPECT_EQ(city->palette().color(QPalette::Base), focused);
        if (QLatin1String(how) == QLatin1String("chosen"))
            QTest::keyClicks(city->lineEdit(), QStringLiteral("Spring"));
        QTest::keyClick(city->lineEdit(), Qt::Key_Tab);
        Settle();
        EXPECT_FALSE(city->hasFocus());
        EXPECT_EQ(city->palette().color(QPalette::Base), plain);
        EXPECT_EQ(city->lineEdit()->palette().color(QPalette::Base), plain);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(CustomerInput, OnlyTheFieldWithTheFocusKeepsTheFocusColourAfterTheCitysQuestion)
{
    OpenScreen();
    Show("Jones");
    QComboBox* city = Combo(custfld::City);
    QLineEdit* first = Text(20);
    const QColor plain = first->palette().color(QPalette::Base);
    const QColor focused = basFormSetup::OptionColour(formengine::Session().optCurrentColour);
    // A real question, which takes the window's activation as it does for the
    // user; it is answered No as soon as it shows.
    zx::SetPrompter(std::make_shared<zx::QtPrompter>());
    int asked = 0;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++asked;
            box->button(QMessageBox::No)->click();
        }
    });
    answer.start();
    TypeInCombo(custfld::City, QStringLiteral("Shelbyville"));
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // The window active again, with the focus where the click put it, as the
    // window system gives it back.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    first->setFocus(Qt::ActiveWindowFocusReason);
    Settle();
    answer.stop();
    QWidget* now = QApplication::focusWidget();
    const bool inCity = now == city || now == city->lineEdit();
    // Only the field that has the focus shows the colour.
    EXPECT_EQ(city->palette().color(QPalette::Base), inCity ? focused : plain);
    EXPECT_EQ(first->palette().color(QPalette::Base), now == first ? focused : plain);
}

}  // namespace

// Born typed as a criterion in SEARCH, inside the main window, the value
// taken without leaving the box: by Apply Filter (Ctrl+F, the toolbar's
// button) or by Enter. A date is searched as typed. A text that is no date is
// refused (5710) with the focus back in the box and its text selected, and
// nothing is searched: a date typed next replaces it. Emptied, the box is no
// criterion. The box shows today (31 January 2027) greyed as the search
// starts; Jones's Kit was born that day, Smith's Rex on 15 March 2023.
TEST_F(CustomerInput, ABirthDateTypedInSearchIsSearchedAsTypedOrRefused)
{
    enum class Apply { CtrlF, Toolbar, Enter };
    struct Case {
        const char* locale;
        const char* typed;
        Apply apply;
        QStringList listed;  // empty for a text that is no date
    };
    const Case cases[] = {
        {"de_DE", "15.03.2023", Apply::CtrlF, {"Smith"}},
        {"de_DE", "15.3.23", Apply::Enter, {"Smith"}},
        {"en_US", "3/15/2023", Apply::Toolbar, {"Smith"}},
        {"de_DE", "31.04.2027", Apply::Enter, {}},
        {"de_DE", "31.04.2027", Apply::CtrlF, {}},
        {"en_US", "2/30/2027", Apply::Toolbar, {}},
        {"en_US", "1/31", Apply::Enter, {}},
    };
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petDOB = '2023-03-15 00:00:00' WHERE petId = 10;\n"
                                               "INSERT INTO Pet (petId, petCustId, petName, petDeceased, petDOB) "
                                               "VALUES (20, 2, 'Kit', 0, '2027-01-31 00:00:00')")));
    zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Reopen();
        keystest::InMainWindow shell(form);
        NullableDateTimeEdit* born = SearchOnThePetTab(shell);
        ASSERT_NE(born, nullptr);
        enginetest::ClickDatePart(born, 0);
        ASSERT_TRUE(enginetest::FocusInDate(born));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        const QString title = Title(0);
        prompter->asked.clear();
        const auto apply = [&] {
            switch (c.apply) {
            case Apply::CtrlF: keystest::Press(Qt::Key_F, Qt::ControlModifier); break;
            case Apply::Enter: keystest::Press(Qt::Key_Return); break;
            case Apply::Toolbar:
                QTest::mouseClick(form->tbToolBar->widgetForAction(basFormSetup::ToolbarButton(*form, QStringLiteral("ApplyFilter"))),
                                  Qt::LeftButton);
                QApplication::processEvents();
                break;
            }
        };
        apply();
        if (!c.listed.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            EXPECT_EQ(Column(0, 2), c.listed);
            continue;
        }
        enginetest::ExpectRefusedDate(Messages(), born, QString::fromLatin1(c.typed));
        EXPECT_EQ(born->editor()->selectedText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(form->pEditMode(), EditSearch);
        EXPECT_EQ(Title(0), title);
        EXPECT_EQ(Column(0, 2).join(QString()), QString());
        // The date typed next replaces the text refused, and is searched.
        prompter->asked.clear();
        enginetest::TypeOnFocus(QLocale().toString(QDate(2023, 3, 15), born->editor()->displayFormat()));
        apply();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Column(0, 2), QStringList{"Smith"});
    }
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// A date typed into Born in SEARCH and then deleted key by key counts as no
// criterion, whether the box was empty or ticked by the user first: the
// search lists every customer, Smyth who has no pet too.
TEST_F(CustomerInput, ABirthDateEmptiedInSearchIsNoCriterion)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Pet (petId, petCustId, petName, petDeceased, petDOB) "
                                               "VALUES (20, 2, 'Kit', 0, '2027-01-31 00:00:00')")));
    zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    for (const bool tickedFirst : {false, true}) {
        SCOPED_TRACE(tickedFirst ? "ticked first" : "empty");
        Reopen();
        keystest::InMainWindow shell(form);
        NullableDateTimeEdit* born = SearchOnThePetTab(shell);
        ASSERT_NE(born, nullptr);
        if (tickedFirst) {
            QTest::mouseClick(born->checkBox(), Qt::LeftButton);
            ASSERT_FALSE(born->isNull());
        }
        enginetest::ClickDatePart(born, 0);
        ASSERT_TRUE(enginetest::FocusInDate(born));
        enginetest::TypeOnFocus(QStringLiteral("15.03.2023"));
        while (!born->editor()->text().isEmpty())
            keystest::Press(Qt::Key_Backspace);
        prompter->asked.clear();
        keystest::Press(Qt::Key_Return);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Column(0, 2), (QStringList{"Jones", "Smith", "Smyth"}));
        EXPECT_TRUE(born->isNull());
    }
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// A criterion typed and then dropped (Esc, Ctrl+Z) or emptied (Ctrl+A and
// Backspace, or key by key) is no criterion: it neither filters nor chooses
// the table the customers are read from, in date boxes and text boxes alike.
// de_DE; Smith has Rex, Jones, Smyth and Dietz have no pet: nothing typed
// lists all four, and Last Name "Dietz" beside the dropped field lists Dietz.
TEST_F(CustomerInput, ACriterionTypedAndDroppedNeitherFiltersNorChoosesTheTableRead)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) "
                                               "VALUES (4, 'Dora', 'Dietz', 0)")));
    struct Case {
        const char* name;
        int tab;
        int field;
        const char* typed;
        QList<std::pair<int, Qt::KeyboardModifiers>> dropped;
    };
    const Case cases[] = {
        {"Born, Esc", 2, custfld::PetBorn, "15.0", {{Qt::Key_Escape, {}}}},
        {"Born, Ctrl+Z", 2, custfld::PetBorn, "15.0", {{Qt::Key_Z, Qt::ControlModifier}}},
        {"Born, Ctrl+A and Backspace", 2, custfld::PetBorn, "15.0",
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Backspace, {}}}},
        {"Born, key by key", 2, custfld::PetBorn, "15.0",
         {{Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}}},
        {"appointment Date, Esc", 4, custfld::ApptDate, "15.0", {{Qt::Key_Escape, {}}}},
        {"appointment Date, Ctrl+Z", 4, custfld::ApptDate, "15.0", {{Qt::Key_Z, Qt::ControlModifier}}},
        {"appointment Date, key by key", 4, custfld::ApptDate, "15.0",
         {{Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}}},
        {"pet Name, key by key", 2, 520, "Rex", {{Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}}},
        {"pet Name, Ctrl+A and Backspace", 2, 520, "Rex", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Backspace, {}}}},
    };
    zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    for (const Case& c : cases)
        for (const bool withName : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withName ? ", Last Name Dietz" : ""));
            Reopen();
            keystest::InMainWindow shell(form);
            formengine::services().DoFormAction = [&shell](const QString& action, const QString& params) {
                shell.main.DoFormAction(action, params);
            };
            keystest::Press(Qt::Key_F, Qt::ControlModifier);
            ASSERT_EQ(form->pEditMode(), EditSearch);
            if (withName) {
                QTest::mouseClick(Text(40), Qt::LeftButton);
                enginetest::TypeOnFocus(QStringLiteral("Dietz"));
            }
            ClickTab(c.tab);
            QWidget* field = form->MadeFieldControl(Index(c.field));
            ASSERT_NE(field, nullptr);
            if (auto* date = qobject_cast<NullableDateTimeEdit*>(field))
                enginetest::ClickDatePart(date, 0);
            else
                QTest::mouseClick(field, Qt::LeftButton);
            enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
            for (const auto& [key, modifiers] : c.dropped)
                keystest::Press(key, modifiers);
            prompter->asked.clear();
            keystest::Press(Qt::Key_F, Qt::ControlModifier);
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            const QStringList listed = withName ? QStringList{"Dietz"} : QStringList{"Dietz", "Jones", "Smith", "Smyth"};
            EXPECT_EQ(Column(0, 2), listed);
        }
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// A text that is no date, left in Born on the Pet tab, is refused (5710) when
// the filter is applied from the Customer tab: the Pet tab comes forward with
// the focus in Born, its whole text selected, and nothing is searched.
TEST_F(CustomerInput, ADateRefusedOnATabNotShownBringsItsTabForward)
{
    zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Reopen();
    keystest::InMainWindow shell(form);
    NullableDateTimeEdit* born = SearchOnThePetTab(shell);
    ASSERT_NE(born, nullptr);
    enginetest::ClickDatePart(born, 0);
    enginetest::TypeOnFocus(QStringLiteral("15.0"));
    // The Customer tab clicked.
    QTest::mouseClick(form->tabData, Qt::LeftButton, Qt::NoModifier, form->tabData->tabRect(0).center());
    QApplication::processEvents();
    ASSERT_EQ(form->tabData->currentIndex(), 0);
    ASSERT_FALSE(born->isVisible());
    prompter->asked.clear();
    keystest::Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(form->tabData->currentIndex(), 1);
    enginetest::ExpectRefusedDate(Messages(), born, QStringLiteral("15.0"));
    EXPECT_EQ(form->pEditMode(), EditSearch);
    EXPECT_EQ(Column(0, 2).join(QString()), QString());
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// The screen's caption names the appointment shown by its date. While a date is
// typed into the appointment's Date box it keeps the date the box held: it
// shows, it does not read the text, and nothing is said.
TEST_F(CustomerInput, TheCaptionKeepsTheAppointmentsDateWhileADateIsTyped)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, "
                                               "aptEstDuration, aptGroomerId, aptStatusSid) VALUES (500, 10, "
                                               "'2027-04-21 00:00:00', '1899-12-30 10:00:00', "
                                               "'1899-12-30 01:00:00', NULL, 1)")));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Reopen();
    keystest::InMainWindow shell(form);
    Show("Smith");
    ClickTab(2);
    ChooseRow(1, RowOf(1, 2, QStringLiteral("Rex")));
    ClickTab(4);
    ChooseRow(3, 1);
    ASSERT_EQ(Value(custfld::ApptDate), QStringLiteral("2027-04-21"));
    const QString viewed = form->Caption();
    ASSERT_TRUE(viewed.contains(QStringLiteral("2027-04-21"))) << viewed.toStdString();
    NullableDateTimeEdit* date = form->dteData.value(Index(custfld::ApptDate));
    enginetest::ClickDatePart(date, 0);
    ASSERT_TRUE(enginetest::FocusInDate(date));
    prompter->asked.clear();
    enginetest::TypeOnFocus(QStringLiteral("3"));
    ASSERT_EQ(form->pEditMode(), EditEdit);
    // The text reads as 3 April now; the caption still names 21 April.
    ASSERT_EQ(NullableDateTimeEdit::ReadDate(enginetest::DateShown(date), date->editor()->displayFormat(),
                                             QDate(2027, 1, 31)),
              QDate(2027, 4, 3));
    EXPECT_TRUE(form->Caption().contains(QStringLiteral("2027-04-21"))) << form->Caption().toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    QLocale::setDefault(previous);
}

namespace {

// What every field control of one record kind shows: texts, ticks, choices,
// and a date box's text with its tick.
QStringList FieldsShown(frmMasterChildren& form, int kind)
{
    QStringList out;
    for (int i = 0; i < form.Fields.size(); ++i) {
        if (form.Fields.at(i).ObjectIndex != kind)
            continue;
        QWidget* w = form.MadeFieldControl(i);
        QString shown;
        if (auto* d = qobject_cast<NullableDateTimeEdit*>(w))
            shown = enginetest::DateShown(d) + (d->isNull() ? QStringLiteral(" unticked") : QStringLiteral(" ticked"));
        else if (auto* c = qobject_cast<QComboBox*>(w))
            shown = c->currentText() + QLatin1Char('#') + QString::number(c->currentIndex() < 0 ? -1 : basCombo::ItemId(c, c->currentIndex()));
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            shown = QString::number(int(b->checkState()));
        else if (auto* t = qobject_cast<QLineEdit*>(w))
            shown = t->text();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            shown = m->toPlainText();
        out << QStringLiteral("%1=%2").arg(form.Fields.at(i).FieldId).arg(shown);
    }
    return out;
}

}  // namespace

// A change of a deceased pet (5029) or of an inactive customer's records
// (5031) in VIEW that the user declines is dropped whole, whatever kind of
// field it reached and however: every field is as before the key, click,
// paste or choice, nothing is marked changed, and the save that follows Yes
// to another field stores none of it. en_AU, 10 February 2027: Jones's
// deceased Luna, and the inactive Smyth's invoice 1002 of 15 March 2027.
TEST_F(CustomerInput, AChangeDeclinedAtTheQuestionIsDroppedWholeAndNeverStored)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstSubsetOf) VALUES (702, 2, 'Cat', NULL), "
        "  (703, 2, 'Zebra', NULL), (811, 19, 'Illinois', NULL);"
        "UPDATE ListValues SET lstText2 = '811', lstText3 = '62701' WHERE lstId = 801;"
        "INSERT INTO Pet (petId, petCustId, petName, petTypeLid, petBreedLid, petDeceased, petNotes) "
        "  VALUES (30, 2, 'Luna', 701, 711, -1, 'Quiet');"
        "UPDATE Customer SET cstIsInactive = -1, cstNotes = 'Moved' WHERE cstId = 3;"
        "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invTotal, invHasPrinted) VALUES "
        "  (901, 1002, 3, '2027-03-15 00:00:00', 0, 0);")));
    enum Who { Luna, SmythsCustomer, SmythsInvoice };
    struct Case {
        const char* name;
        Who who;
        const char* born;  // Luna's Born before (nullptr: empty)
        int field;
        std::function<void(QWidget*)> act;  // on the field's control
    };
    // A click into a box, on a tick box's mark; a list gets the focus as
    // by Tab (a click would drop its list down).
    const auto clickIn = [](QWidget* w) {
        if (qobject_cast<QComboBox*>(w)) {
            w->setFocus(Qt::TabFocusReason);
        } else if (qobject_cast<QCheckBox*>(w)) {
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, w->width() / 2), w->height() / 2));
        } else {
            if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                w = m->viewport();
            QTest::mouseClick(w, Qt::LeftButton);
        }
        QApplication::processEvents();
    };
    // Each step keeps its keys in a list of its own: an initializer list's
    // array ends with the expression that made it.
    const auto keys = [clickIn](std::initializer_list<int> typed) {
        return [clickIn, pressed = QList<int>(typed)](QWidget* w) {
            clickIn(w);
            for (int key : pressed)
                keystest::Press(key);
        };
    };
    const auto paste = [clickIn](const char* text) {
        return [clickIn, text](QWidget* w) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            clickIn(w);
            keystest::Press(Qt::Key_End);
            keystest::Press(Qt::Key_V, Qt::ControlModifier);
        };
    };
    const auto inDay = [](std::initializer_list<int> keys) {
        return [pressed = QList<int>(keys)](QWidget* w) {
            enginetest::ClickDatePart(static_cast<NullableDateTimeEdit*>(w), 0);
            for (int key : pressed)
                keystest::Press(key);
        };
    };
    const auto dayPicked = [](QWidget* w) {
        auto* date = static_cast<NullableDateTimeEdit*>(w);
        QTest::mouseClick(static_cast<QWidget*>(date->dropDownButton()), Qt::LeftButton);
        QCalendarWidget* calendar = date->findChild<QCalendarWidget*>();
        ASSERT_TRUE(calendar && calendar->isVisible());
        QWidget* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        // The offscreen platform gives the window its activation back only
        // when asked, as a window system does once the calendar closes.
        date->window()->activateWindow();
        QApplication::processEvents();
    };
    const auto tickBox = [](QWidget* w) {
        QTest::mouseClick(static_cast<NullableDateTimeEdit*>(w)->checkBox(), Qt::LeftButton);
        QApplication::processEvents();
    };
    const auto datePaste = [](const char* text) {
        return [text](QWidget* w) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            enginetest::ClickDatePart(static_cast<NullableDateTimeEdit*>(w), 0);
            keystest::Press(Qt::Key_V, Qt::ControlModifier);
        };
    };
    const Case cases[] = {
        {"Born empty, a day typed", Luna, nullptr, custfld::PetBorn, inDay({Qt::Key_5})},
        {"Born, its tick box", Luna, "2027-02-05", custfld::PetBorn, tickBox},
        {"Born empty, its tick box", Luna, nullptr, custfld::PetBorn, tickBox},
        {"Born, a day typed", Luna, "2027-02-05", custfld::PetBorn, inDay({Qt::Key_1})},
        {"Born, its arrow", Luna, "2027-02-05", custfld::PetBorn, inDay({Qt::Key_Up})},
        {"Born, a day picked in its calendar", Luna, "2027-02-05", custfld::PetBorn, dayPicked},
        {"Born empty, a day picked in its calendar", Luna, nullptr, custfld::PetBorn, dayPicked},
        {"Born, a paste", Luna, "2027-02-05", custfld::PetBorn, datePaste("01/01/2020")},
        {"Name, a key", Luna, nullptr, 520, keys({Qt::Key_End, Qt::Key_Z})},
        {"Name, Backspace", Luna, nullptr, 520, keys({Qt::Key_End, Qt::Key_Backspace})},
        {"Name, Delete", Luna, nullptr, 520, keys({Qt::Key_Home, Qt::Key_Delete})},
        {"Name, a paste", Luna, nullptr, 520, paste("Lu")},
        {"Type, a letter typed", Luna, nullptr, custfld::PetType, keys({Qt::Key_C})},
        {"Type, Down", Luna, nullptr, custfld::PetType, keys({Qt::Key_Down})},
        {"Groom alert, a click", Luna, nullptr, custfld::GroomAlert, clickIn},
        {"Approx., Space", Luna, nullptr, 545, [](QWidget* w) {
             w->setFocus(Qt::TabFocusReason);
             keystest::Press(Qt::Key_Space);
         }},
        {"Notes, Backspace", Luna, nullptr, 560, keys({Qt::Key_End, Qt::Key_Backspace})},
        {"Notes, a paste", Luna, nullptr, 560, paste(" and calm")},
        {"City, a choice that fills the state and zip", SmythsCustomer, nullptr, custfld::City, keys({Qt::Key_S})},
        {"Remind By, Down", SmythsCustomer, nullptr, custfld::ReminderMethod, keys({Qt::Key_Down})},
        {"Send reminders, a click", SmythsCustomer, nullptr, custfld::Reminders, clickIn},
        {"invoice Date, a day typed", SmythsInvoice, nullptr, 2030, inDay({Qt::Key_1})},
        {"invoice Date, its tick box", SmythsInvoice, nullptr, 2030, tickBox},
    };
    zx::Clock::SetFixed(QDateTime(QDate(2027, 2, 10), QTime(9, 0)));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_AU")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petDOB = %1 WHERE petId = 30")
                                        .arg(c.born ? QStringLiteral("'%1 00:00:00'").arg(QString::fromLatin1(c.born))
                                                    : QStringLiteral("NULL"))));
        // The record as stored, but for the field Yes goes to.
        const QString row = c.who == Luna ? QStringLiteral(
                                "SELECT quote(petName)||quote(petTypeLid)||quote(petBreedLid)||quote(petDOB)||"
                                "quote(petDOBApprox)||quote(petGroomAlert)||quote(petDeceased) FROM Pet WHERE petId = 30")
                            : c.who == SmythsCustomer
                                ? QStringLiteral("SELECT quote(cstCityLid)||quote(cstStateLid)||quote(cstPostcode)||"
                                                 "quote(cstReminders)||quote(cstRemindTypeSid)||quote(cstIsInactive) "
                                                 "FROM Customer WHERE cstId = 3")
                                : QStringLiteral("SELECT quote(invDate)||quote(invTotal) FROM Invoice WHERE invId = 901");
        const QString stored = Db(row);
        Reopen();
        if (c.who == Luna) {
            form->chkGridFilter[1]->click();
            Show("Jones");
            ClickTab(2);
            ChooseRow(1, RowOf(1, 2, "Luna"));
        } else {
            form->chkGridFilter[0]->click();
            Show("Smyth");
            ClickTab(c.who == SmythsCustomer ? 1 : 5);
        }
        const int kind = c.who == Luna ? frmMasterChildren::KindPet
                         : c.who == SmythsCustomer ? frmMasterChildren::KindCustomer
                                                   : frmMasterChildren::KindInvoice;
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        ASSERT_EQ(form->pEditMode(), EditView);
        const QStringList before = FieldsShown(*form, kind);
        const qint32 question = c.who == Luna ? 5029 : 5031;
        prompter->asked.clear();
        prompter->answers = {zx::mb::No};
        QWidget* field = form->MadeFieldControl(Index(c.field));
        ASSERT_NE(field, nullptr);
        c.act(field);
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(question)});
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(FieldsShown(*form, kind), before);
        for (const FieldDef& f : form->Fields)
            EXPECT_FALSE(f.DataChanged) << f.FieldId;
        EXPECT_FALSE(form->pDataEntered());
        // Yes to another field's change, then Ctrl+S: only that is stored.
        prompter->asked.clear();
        prompter->answers = {zx::mb::Yes};
        if (c.who == SmythsInvoice) {
            clickIn(form->MadeFieldControl(Index(custfld::InvoicePrinted)));
        } else {
            clickIn(form->MadeFieldControl(Index(c.who == Luna ? 560 : 180)));
            keystest::Press(Qt::Key_End);
            enginetest::TypeOnFocus(QStringLiteral("x"));
        }
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(question)});
        ASSERT_EQ(form->pEditMode(), EditEdit);
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        EXPECT_EQ(Db(c.who == Luna             ? QStringLiteral("SELECT petNotes FROM Pet WHERE petId = 30")
                     : c.who == SmythsCustomer ? QStringLiteral("SELECT cstNotes FROM Customer WHERE cstId = 3")
                                               : QStringLiteral("SELECT invHasPrinted FROM Invoice WHERE invId = 901")),
                  c.who == Luna ? QStringLiteral("Quietx") : c.who == SmythsCustomer ? QStringLiteral("Movedx")
                                                                                      : QStringLiteral("-1"));
        EXPECT_EQ(Db(row), stored);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petNotes = 'Quiet' WHERE petId = 30;"
                                                   "UPDATE Customer SET cstNotes = 'Moved' WHERE cstId = 3;"
                                                   "UPDATE Invoice SET invHasPrinted = 0 WHERE invId = 901;")));
    }
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// After No the screen holds no unsaved input: closing it asks nothing.
TEST_F(CustomerInput, AfterAChangeDeclinedClosingAsksNothing)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Pet (petId, petCustId, petName, petDeceased) "
                                               "VALUES (30, 2, 'Luna', -1)")));
    zx::Clock::SetFixed(QDateTime(QDate(2027, 2, 10), QTime(9, 0)));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_AU")));
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a day typed" : "a key in Name");
        Reopen();
        form->chkGridFilter[1]->click();
        Show("Jones");
        ClickTab(2);
        ChooseRow(1, RowOf(1, 2, "Luna"));
        keystest::InMainWindow shell(form);
        prompter->asked.clear();
        prompter->answers = {zx::mb::No};
        if (typed) {
            enginetest::ClickDatePart(form->dteData.value(Index(custfld::PetBorn)), 0);
            keystest::Press(Qt::Key_5);
        } else {
            QTest::mouseClick(Text(520), Qt::LeftButton);
            keystest::Press(Qt::Key_Z);
        }
        ASSERT_EQ(Messages(), QStringList{quorvel::GetResourceString(5029)});
        prompter->asked.clear();
        QMdiSubWindow* window = shell.main.mdiArea()->subWindowList().last();
        window->close();
        QApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_TRUE(form.isNull() || !form->isVisible());
    }
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

namespace {

// The recurrence boxes of the appointment shown: the tick, the count, the unit
// and whether the count and unit take input.
QString RecurrenceShown(frmMasterChildren& form)
{
    const auto at = [&form](int fieldId) { return basFormActions::LocateByFieldId(form, fieldId); };
    QCheckBox* recurring = form.chkData.value(at(custfld::ApptRecurring));
    QLineEdit* nbr = form.txtData.value(at(custfld::ApptIntervalNbr));
    QComboBox* unit = form.cboData.value(at(custfld::ApptIntervalUnit));
    return QStringLiteral("%1|%2|%3|%4")
        .arg(recurring->checkState() == Qt::Checked ? QStringLiteral("ticked") : QStringLiteral("unticked"), nbr->text(),
             unit->currentText(), nbr->isEnabled() && unit->isEnabled() ? QStringLiteral("open") : QStringLiteral("shut"));
}

// The appointments, their series and the list values, as stored.
const char* BookAsStored =
    "SELECT group_concat(r, ' ') FROM (SELECT aptId || ':' || ifnull(aptRecurringAppt, '-') || ':' || aptDate || ':' "
    "|| ifnull(aptNotes, '') AS r FROM Appointment UNION ALL SELECT 'rap' || rapId || ':' || rapActive || ':' || "
    "ifnull(rapIntervalNbr, '-') || ':' || ifnull(rapIntervalPeriod, '-') FROM RecurringAppointment ORDER BY 1)";

}  // namespace

// The recurrence boxes have no column. A change of them declined at 5031 (an
// inactive customer) or 5029 (a deceased pet) shows the appointment as stored
// again, and the save that follows Yes to its notes stores no series; a booking
// in no series viewed after one in a series shows them cleared, and a note saved
// there makes no series either. en_AU, by the keys and clicks of the user in the
// main window: Irwin (inactive) with Ziggy, Jones's deceased Luna, Smith's Rex
// in a series and Smyth's Bella in none.
TEST_F(CustomerInput, TheRecurrenceShownIsTheAppointmentsOwnAndADeclinedOneIsNeverStored)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES (4, 'Ian', 'Irwin', -1);"
        "INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (40, 4, 'Ziggy', 0), (30, 2, 'Luna', -1),"
        "  (12, 3, 'Bella', 0);"
        "INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod) VALUES"
        "  (5, -1, 2, 2), (6, -1, 3, 3), (7, -1, 2, 2);"
        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptStatusSid, aptRecurringAppt,"
        "  aptNotes) VALUES"
        "  (600, 40, '2027-04-10 00:00:00', '1899-12-30 14:00:00', '1899-12-30 01:00:00', 1, NULL, 'n'),"
        "  (601, 40, '2027-04-24 00:00:00', '1899-12-30 14:00:00', '1899-12-30 01:00:00', 1, 5, 'n'),"
        "  (610, 30, '2027-04-09 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 1, NULL, 'n'),"
        "  (611, 30, '2027-05-07 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 1, 6, 'n'),"
        "  (620, 10, '2027-04-12 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 1, 7, 'n'),"
        "  (630, 12, '2027-04-13 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 1, NULL, 'n');")));
    zx::Clock::SetFixed(QDateTime(QDate(2027, 2, 10), QTime(9, 0)));
    basMain::Session().sopRecurringFutureNbr = 3;
    basMain::Session().sopRecurringFuturePeriod = 3;
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_AU")));
    const auto showAppt = [this](const char* customer, const char* pet, const char* appt) {
        Show(customer);
        ClickTab(2);
        ChooseRow(1, RowOf(1, 2, QString::fromLatin1(pet)));
        ClickTab(4);
        ChooseRow(3, RowOf(3, 0, QString::fromLatin1(appt)));
        ASSERT_EQ(Value(custfld::ApptId), QString::fromLatin1(appt))
            << Column(0, 2).join(",").toStdString() << "/" << Column(1, 2).join(",").toStdString() << "/"
            << Column(3, 0).join(",").toStdString();
    };
    const auto field = [this](int fieldId) { return form->MadeFieldControl(Index(fieldId)); };
    const auto tick = [this, field] {
        QWidget* box = field(custfld::ApptRecurring);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, box->width() / 2), box->height() / 2));
        QApplication::processEvents();
    };
    const auto unitDown = [field] {
        field(custfld::ApptIntervalUnit)->setFocus(Qt::TabFocusReason);
        keystest::Press(Qt::Key_Down);
    };
    const auto pasteCount = [field] {
        QApplication::clipboard()->setText(QStringLiteral("7"));
        QTest::mouseClick(field(custfld::ApptIntervalNbr), Qt::LeftButton);
        keystest::Press(Qt::Key_End);
        keystest::Press(Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        const char* customer;
        const char* pet;
        const char* appt;
        qint32 question;
        std::function<void()> act;
        const char* shown;  // the boxes before and after No
    };
    const Case cases[] = {
        {"inactive, no series, ticked", "Irwin", "Ziggy", "600", 5031, tick, "unticked|||shut"},
        {"inactive, a series, unticked", "Irwin", "Ziggy", "601", 5031, tick, "ticked|2|Weeks|open"},
        {"inactive, a series, another unit", "Irwin", "Ziggy", "601", 5031, unitDown, "ticked|2|Weeks|open"},
        {"inactive, a series, a count pasted", "Irwin", "Ziggy", "601", 5031, pasteCount, "ticked|2|Weeks|open"},
        {"deceased, no series, ticked", "Jones", "Luna", "610", 5029, tick, "unticked|||shut"},
        {"deceased, a series, unticked", "Jones", "Luna", "611", 5029, tick, "ticked|3|Months|open"},
        {"deceased, a series, another unit", "Jones", "Luna", "611", 5029, unitDown, "ticked|3|Months|open"},
        {"deceased, a series, a count pasted", "Jones", "Luna", "611", 5029, pasteCount, "ticked|3|Months|open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = Db(QString::fromLatin1(BookAsStored));
        Reopen();
        form->chkGridFilter[c.question == 5031 ? 0 : 1]->click();
        showAppt(c.customer, c.pet, c.appt);
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        ASSERT_EQ(form->pEditMode(), EditView);
        ASSERT_EQ(RecurrenceShown(*form), QString::fromLatin1(c.shown));
        const QStringList before = FieldsShown(*form, frmMasterChildren::KindAppt);
        prompter->asked.clear();
        prompter->answers = {zx::mb::No};
        c.act();
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.question)});
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(RecurrenceShown(*form), QString::fromLatin1(c.shown));
        EXPECT_EQ(FieldsShown(*form, frmMasterChildren::KindAppt), before);
        for (const FieldDef& f : form->Fields)
            EXPECT_FALSE(f.DataChanged) << f.FieldId;
        // Yes to a key in the notes, then Ctrl+S: the note alone is stored.
        prompter->asked.clear();
        prompter->answers = {zx::mb::Yes};
        QTest::mouseClick(static_cast<QPlainTextEdit*>(field(1650))->viewport(), Qt::LeftButton);
        keystest::Press(Qt::Key_End, Qt::ControlModifier);
        enginetest::TypeOnFocus(QStringLiteral("x"));
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.question)});
        ASSERT_EQ(form->pEditMode(), EditEdit);
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(Db(QStringLiteral("SELECT aptNotes FROM Appointment WHERE aptId = %1").arg(QString::fromLatin1(c.appt))),
                  QStringLiteral("nx"));
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Appointment SET aptNotes = 'n'")));
        EXPECT_EQ(Db(QString::fromLatin1(BookAsStored)), stored);
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    }

    // Rex's booking in a series, then Smyth's Bella's in none: its boxes are
    // cleared, and a note saved there makes no series.
    SCOPED_TRACE("a booking in no series after one in a series");
    const QString stored = Db(QString::fromLatin1(BookAsStored));
    Reopen();
    showAppt("Smith", "Rex", "620");
    keystest::InMainWindow shell(form);
    shell.TakeFormActions();
    ASSERT_EQ(RecurrenceShown(*form), QStringLiteral("ticked|2|Weeks|open"));
    form->tabData->setCurrentIndex(0);
    showAppt("Smyth", "Bella", "630");
    EXPECT_EQ(RecurrenceShown(*form), QStringLiteral("unticked|||shut"));
    prompter->asked.clear();
    QTest::mouseClick(static_cast<QPlainTextEdit*>(field(1650))->viewport(), Qt::LeftButton);
    keystest::Press(Qt::Key_End, Qt::ControlModifier);
    enginetest::TypeOnFocus(QStringLiteral("x"));
    keystest::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Db("SELECT aptNotes FROM Appointment WHERE aptId = 630"), QStringLiteral("nx"));
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Appointment SET aptNotes = 'n'")));
    EXPECT_EQ(Db(QString::fromLatin1(BookAsStored)), stored);
    EXPECT_EQ(RecurrenceShown(*form), QStringLiteral("unticked|||shut"));
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// The city list learns a new city's state and zip only from a change that was
// accepted: a state picked or a zip pasted on an inactive customer in VIEW and
// declined at 5031 is written nowhere, the city list included; after Yes the
// state picked is stored with the new city as before. en_AU, AUS edition,
// Irwin (inactive, zip 3550), by keys and clicks in the main window.
TEST_F(CustomerInput, AStateOrZipDeclinedIsNeverLearnedByANewCity)
{
    OpenSession(QStringLiteral("AUS"), false);
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Customer (cstId, cstFName, cstLName, cstPostcode, cstNotes, cstIsInactive) VALUES "
        "  (4, 'Ian', 'Irwin', '3550', 'n', -1);")));
    const QString queensland = Db("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = 'Queensland'");
    ASSERT_FALSE(queensland.isEmpty());
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_AU")));
    Reopen();
    form->chkGridFilter[0]->click();
    Show("Irwin");
    keystest::InMainWindow shell(form);
    shell.TakeFormActions();
    const QString city = QStringLiteral("SELECT lstId || ':' || ifnull(lstText2, '-') || ':' || ifnull(lstText3, '-') "
                                        "FROM ListValues WHERE lstValue = 'Bendigo'");
    const QString customer = QStringLiteral("SELECT ifnull(cstCityLid, '-') || ':' || ifnull(cstStateLid, '-') || ':' "
                                            "|| ifnull(cstPostcode, '-') || ':' || cstNotes FROM Customer WHERE cstId = 4");
    // A new city typed (Yes at 5031), added to the list and saved with Enter.
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes, zx::mb::Yes};
    TypeInCombo(custfld::City, QStringLiteral("Bendigo"));
    PressEnter(Combo(custfld::City)->lineEdit());
    ASSERT_EQ(Messages().size(), 2) << Messages().join("|").toStdString();
    ASSERT_EQ(form->pEditMode(), EditView);
    const QString id = Db("SELECT lstId FROM ListValues WHERE lstValue = 'Bendigo'");
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(Db(customer), id + QStringLiteral(":-:3550:n"));

    // The state picked from its list by a click, and No.
    const auto pickState = [this](const char* state) {
        QComboBox* cbo = Combo(custfld::State);
        cbo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cbo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = cbo->view();
        ASSERT_TRUE(list->isVisible());
        const QModelIndex at = list->model()->index(cbo->findText(QString::fromLatin1(state)), cbo->modelColumn());
        ASSERT_TRUE(at.isValid());
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(at).center());
        // The offscreen platform gives the window its activation back only
        // when asked, as a window system does once the list closes.
        form->window()->activateWindow();
        QApplication::processEvents();
    };
    const QStringList shown = FieldsShown(*form, frmMasterChildren::KindCustomer);
    prompter->asked.clear();
    prompter->answers = {zx::mb::No};
    pickState("Victoria");
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5031)});
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(FieldsShown(*form, frmMasterChildren::KindCustomer), shown);
    EXPECT_EQ(Db(city), id + QStringLiteral(":-:-"));
    // A zip pasted, and No.
    prompter->asked.clear();
    prompter->answers = {zx::mb::No};
    QApplication::clipboard()->setText(QStringLiteral("3551"));
    QTest::mouseClick(form->MadeFieldControl(Index(custfld::ZipOrRegion)), Qt::LeftButton);
    keystest::Press(Qt::Key_End);
    keystest::Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5031)});
    EXPECT_EQ(FieldsShown(*form, frmMasterChildren::KindCustomer), shown);
    EXPECT_EQ(Db(city), id + QStringLiteral(":-:-"));

    // Yes to a key in the notes, then Ctrl+S: only the note is stored.
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes};
    QTest::mouseClick(form->MadeFieldControl(Index(180)), Qt::LeftButton);
    keystest::Press(Qt::Key_End);
    enginetest::TypeOnFocus(QStringLiteral("x"));
    ASSERT_EQ(form->pEditMode(), EditEdit);
    keystest::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5031)});
    EXPECT_EQ(Db(customer), id + QStringLiteral(":-:3550:nx"));
    EXPECT_EQ(Db(city), id + QStringLiteral(":-:-"));

    // After Yes the state picked is the new city's, and the customer's once saved.
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes};
    pickState("Queensland");
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5031)});
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_EQ(Db(city), QStringLiteral("%1:%2:-").arg(id, queensland));
    keystest::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Db(customer), QStringLiteral("%1:%2:3550:nx").arg(id, queensland));
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

// Create Search ("?") shows no record: the vaccinations and services grids keep
// no lines of the pet or appointment shown before, their Remove is off and a
// click on it removes nothing; the photo strip and the invoice's lines hold
// none either. en_US, by clicks in the main window.
TEST_F(CustomerInput, InSearchNoPanelKeepsTheLinesOfTheRecordBeforeToRemove)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires)"
        "  SELECT 10, lstId, '2026-01-10 00:00:00', '2027-01-10 00:00:00' FROM ListValues"
        "  WHERE lstTypeId = 16 AND lstValue = 'Rabies';"
        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptStatusSid, aptServiceTotal,"
        "  aptTotalCost) VALUES (500, 10, '2027-04-21 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 1, 45, 45);"
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) VALUES"
        "  (1, 'Full Groom', 1, 45, 0, 0, 0);"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTotal)"
        "  VALUES (500, 1, 1, 45, 45, 45);"
        "INSERT INTO PetPhotos (pphPetId, pphFilename) VALUES (10, 'rex.png');"
        "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES (900, 1, 1, 20, 20);"
        "UPDATE Invoice SET invSubTotal = 20, invTotal = 20 WHERE invId = 900;")));
    const QString lines = QStringLiteral(
        "SELECT (SELECT group_concat(pvcId) FROM PetVaccinations) || ':' || (SELECT group_concat(apsId) FROM "
        "AppointmentServices) || ':' || (SELECT group_concat(ipdId) FROM InvoiceProducts) || ':' || (SELECT "
        "group_concat(pphId) FROM PetPhotos) || ':' || (SELECT aptServiceTotal || '/' || aptTotalCost FROM Appointment)");
    const QString stored = Db(lines);
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    struct Case {
        const char* name;
        int tab;
        int grid;
        QPushButton* frmMasterChildren::*remove;
    };
    const Case cases[] = {
        {"the pet's vaccinations", 2, 2, &frmMasterChildren::cmdDeleteVacc},
        {"the appointment's services", 4, 3, &frmMasterChildren::cmdDeleteService},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        Show("Smith");
        ClickTab(5);
        ASSERT_EQ(form->grdItems[1]->TextMatrix(1, 2).isEmpty(), false);
        ClickTab(2);
        ChooseRow(1, RowOf(1, 2, "Rex"));
        ASSERT_EQ(form->lblPhotoTotal->text(), QStringLiteral("1"));
        ClickTab(c.tab);
        if (c.tab == 4)
            ChooseRow(3, RowOf(3, 0, "500"));
        FlexGrid* grid = form->grdItems[c.grid];
        QPushButton* remove = form->*c.remove;
        ASSERT_FALSE(grid->TextMatrix(1, 0).isEmpty());
        ASSERT_TRUE(remove->isEnabled());
        // "?" on the toolbar.
        QAction* search = basFormSetup::ToolbarButton(*form, QStringLiteral("DefineFilter"));
        ASSERT_TRUE(search && search->isEnabled());
        QTest::mouseClick(form->tbToolBar->widgetForAction(search), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(form->pEditMode(), EditSearch);
        ASSERT_EQ(form->tabData->currentIndex(), c.tab - 1);
        EXPECT_TRUE(grid->TextMatrix(1, 0).isEmpty()) << grid->TextMatrix(1, 2).toStdString();
        EXPECT_FALSE(remove->isEnabled());
        // Remove clicked, Yes to whatever it asks: nothing is removed, nothing said.
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        QTest::mouseClick(remove, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Db(lines), stored);
        // Nor a photo of the pet, nor a line of the invoice.
        EXPECT_EQ(form->lblPhotoTotal->text(), QStringLiteral("0"));
        for (int k : {0, 1})
            EXPECT_TRUE(form->grdItems[k]->TextMatrix(1, 0).isEmpty()) << k;
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    }
    QLocale::setDefault(previous);
}
