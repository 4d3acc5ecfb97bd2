// The typed-list screen on the program's own definitions and a real database,
// offscreen: the data lists (2) by list type, the system values that are never
// deleted, values in use, a new value asked for by another screen, and the
// business contacts (6) learning a city's state and zip.
#include "RecordsTestSupport.h"

#include "CityLearning.h"
#include "QuorvelStrings.h"
#include "ShellServices.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFunctions.h"
#include "basListPrompt.h"
#include "frmBasic.h"
#include "frmDataLists.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace recordstest;

namespace {

constexpr int DataLists = 2;
constexpr int Contacts = 6;
constexpr int Employees = 3;

class DataListsScreen : public BasicScreenTest<RecordsTest> {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        // What LoadForm does for the typed-list screen, without the main window.
        shell::services().LoadForm = [this](int formId, int mode, const QString& listType, const QString& initial) {
            opened << QStringLiteral("%1|%2|%3|%4").arg(formId).arg(mode).arg(listType, initial);
            Open(formId, listType.toInt(), initial, mode);
            return bool(lists);
        };
    }

    void TearDown() override
    {
        delete lists;
        delete other;
        shell::ResetServices();
        BasicScreenTest::TearDown();
    }

    void Open(int formId, int listType = 0, const QString& initial = QString(), int mode = EditView)
    {
        delete lists;
        lists = new frmDataLists;
        lists->setPFormId(formId);
        lists->setPInstance(1);
        if (listType != 0)
            lists->setPListType(listType);
        if (!initial.isEmpty())
            lists->setPInitialValue(initial);
        if (!lists->Load()) {
            delete lists;
            return;
        }
        lists->setPEditMode(mode);
    }

    frmBasic* Target() const override { return lists; }
    QComboBox* Combo(int fieldId) { return lists->cboData.value(Index(fieldId)); }
    QComboBox* Types() { return Combo(20); }
    bool Shown(int fieldId) { return !lists->FieldControl(Index(fieldId))->isHidden(); }
    // The user chooses an entry of a combo by its id.
    void Choose(QComboBox* cbo, qint64 id)
    {
        const int row = cbo->findData(QVariant(qlonglong(id)));
        ASSERT_GE(row, 0) << id;
        cbo->setCurrentIndex(row);
        emit cbo->activated(row);
    }
    void Pick(const QString& line)
    {
        QAbstractItemModel* model = lists->lstData->model();
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, line, -1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        lists->lstData->setCurrentRow(found.first().row());
    }
    QString One(const QString& sql)
    {
        const QList<QStringList> rows = Rows(dbPath, sql);
        return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("<none>") : rows.first().first();
    }
    // Every field shown lies whole inside the window, which the user cannot resize.
    void ExpectFieldsInside()
    {
        EXPECT_EQ(lists->minimumSize(), lists->maximumSize());
        for (int i = 0; i < lists->Fields.size(); ++i) {
            QWidget* w = lists->FieldControl(i);
            if (!w || !w->isVisibleTo(lists))
                continue;
            const QRect r(w->mapTo(lists, QPoint(0, 0)), w->size());
            EXPECT_TRUE(lists->rect().contains(r)) << lists->Fields[i].FieldId;
        }
    }
    void ShowActive(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    QPointer<frmDataLists> lists;
    QPointer<frmBasic> other;
    QStringList opened;
};

TEST_F(DataListsScreen, OpensOnTheCitiesAndClosesWithoutAskingWhenNothingChanged)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstTypeId, lstValue, lstText3) VALUES (17, 'Aardvark Falls', '12345');"));
    const QString cities = One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 17");
    Open(DataLists);
    ASSERT_TRUE(lists);
    EXPECT_EQ(Types()->currentText(), "Cities");
    EXPECT_EQ(lists->ListTitle(), " Cities - " + cities);
    EXPECT_EQ(QString::number(Lines().size()), cities);
    // The first value is viewed, with the fields of a city only.
    EXPECT_EQ(lists->pEditMode(), EditView);
    EXPECT_EQ(Value(30), "Aardvark Falls");
    EXPECT_EQ(Value(140), "12345");
    for (int id : {130, 140})
        EXPECT_TRUE(Shown(id)) << id;
    for (int id : {40, 50, 80, 90, 95})
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_TRUE(Types()->isEnabled());
    EXPECT_TRUE(basFormSetup::ToolbarButton(*lists, "Delete")->isEnabled());
    ExpectFieldsInside();

    // The type chosen at load is no input: closing asks nothing.
    EXPECT_FALSE(lists->pDataEntered());
    EXPECT_TRUE(lists->close());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    // Nor on the business contacts, which open on their first kind.
    Open(Contacts);
    ASSERT_TRUE(lists);
    EXPECT_EQ(Types()->currentIndex(), 0);
    EXPECT_EQ(lists->ListTitle(), " " + Types()->currentText() + " - 0");
    EXPECT_FALSE(basFormSetup::ToolbarButton(*lists, "Delete")->isEnabled());
    ExpectFieldsInside();
    EXPECT_TRUE(lists->close());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DataListsScreen, ChoosingATypeListsItsValuesAndShowsItsFields)
{
    Open(DataLists);
    ASSERT_TRUE(lists);
    Choose(Types(), 16);
    EXPECT_EQ(lists->ListTitle(),
              " Vaccinations and Treatments - " + One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 16"));
    EXPECT_EQ(Value(30), "Bordetella (Kennel Cough)");
    for (int id : {80, 90, 95})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_TRUE(lists->lblData.value(Index(80))->isVisibleTo(lists));
    for (int id : {130, 140, 40, 50})
        EXPECT_FALSE(Shown(id)) << id;
    // The choice is no criterion of the next action, and nothing to save.
    EXPECT_FALSE(lists->Fields[Index(20)].DataChanged);
    EXPECT_FALSE(lists->pDataEntered());

    // The keyboard chooses as well: the type above is listed.
    ShowActive(lists);
    Types()->setFocus();
    QTest::keyClick(Types(), Qt::Key_Up);
    EXPECT_EQ(Types()->currentText(), "Titles");
    EXPECT_EQ(lists->ListTitle(), " Titles - " + One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 1"));
    // So does typing the first letters of a type over the one shown.
    Types()->lineEdit()->selectAll();
    QTest::keyClicks(Types(), "Bre");
    EXPECT_EQ(Types()->currentText(), "Breeds");
    EXPECT_EQ(lists->ListTitle(), " Breeds - " + One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 9"));
    EXPECT_TRUE(Shown(40));

    // A type without values: only the type stays to choose, the mode stays.
    Choose(Types(), 1);
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM ListValues WHERE lstTypeId = 1;"));
    Choose(Types(), 1);
    EXPECT_EQ(lists->ListTitle(), " Titles - 0");
    EXPECT_EQ(lists->pEditMode(), EditView);
    EXPECT_TRUE(Types()->isEnabled());
    EXPECT_FALSE(Box(30)->isEnabled());
    EXPECT_TRUE(Box(30)->text().isEmpty());
    EXPECT_FALSE(basFormSetup::ToolbarButton(*lists, "Delete")->isEnabled());

    // Leaving the type empty is refused with the field's own name.
    Types()->setCurrentIndex(-1);
    prompter->asked.clear();
    ShowActive(lists);
    Types()->setFocus();
    Box(30)->setEnabled(true);
    Box(30)->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(), "Please select a List Type.");
}

TEST_F(DataListsScreen, ASearchKeepsTheTypeOnScreenButLooksInEveryTypeUntilOneIsChosen)
{
    Open(DataLists, 16);
    ASSERT_TRUE(lists);
    ASSERT_TRUE(lists->PrepareForSearch());
    EXPECT_EQ(lists->pEditMode(), EditSearch);
    EXPECT_EQ(Types()->currentText(), "Vaccinations and Treatments");
    EXPECT_TRUE(Box(30)->text().isEmpty());
    EXPECT_EQ(Lines().size(), 0);
    QTest::keyClicks(Box(30), "Dog");
    ASSERT_TRUE(lists->Search(false));
    EXPECT_EQ(Lines(), QStringList{"Dog"});
    EXPECT_EQ(Value(30), "Dog");
    EXPECT_EQ(Types()->currentText(), "Pet Types");

    // Chosen again, the type is a criterion with the text.
    ASSERT_TRUE(lists->PrepareForSearch());
    QTest::keyClicks(Box(30), "Dog");
    Choose(Types(), 9);
    EXPECT_EQ(lists->ListTitle(), " Breeds - 0");
}

TEST_F(DataListsScreen, ANewValueKeepsTheTypeAndSavesNoFieldOfAnotherType)
{
    struct Case {
        qint64 type;
        QString value;
        QString validFor;  // typed into 80 when the type shows it
        QString text2, text3, text4;  // what the row holds afterwards
    };
    // A city and a state keep nothing of the vaccination fields (80, 90, 95:
    // lstText2 to lstText4), whose defaults (1, Years, ticked) are on screen all
    // the same; a vaccination keeps them, or what the user made of them.
    const QList<Case> cases = {
        {17, "Ogdenville", "", "", "", ""},
        {19, "Wessex", "", "", "", ""},
        {16, "Giardia", "", "1", "4", "True"},
        {16, "Lyme Disease", "2", "2", "3", "True"},
    };
    Open(DataLists);
    ASSERT_TRUE(lists);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Choose(Types(), c.type);
        const int before = Lines().size();
        lists->setPEditMode(EditNew);
        EXPECT_EQ(basCombo::ItemId(Types(), Types()->currentIndex()), c.type);
        EXPECT_FALSE(Types()->isEnabled());
        EXPECT_EQ(Box(80)->text(), "1");
        QTest::keyClicks(Box(30), c.value);
        if (!c.validFor.isEmpty()) {
            Box(80)->selectAll();
            QTest::keyClicks(Box(80), c.validFor);
            Combo(90)->setCurrentIndex(Combo(90)->findData(QVariant(qlonglong(3))));
        }
        ASSERT_TRUE(SaveAsDispatcher()) << Messages().join('\n').toStdString();
        const QList<QStringList> row = Rows(dbPath, QStringLiteral("SELECT lstTypeId, ifnull(lstText2, ''), "
                                                                   "ifnull(lstText3, ''), ifnull(lstText4, '') "
                                                                   "FROM ListValues WHERE lstValue = '%1'")
                                                        .arg(c.value));
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row.first(), (QStringList{QString::number(c.type), c.text2, c.text3, c.text4}));
        EXPECT_EQ(Lines().size(), before + 1);
        EXPECT_EQ(lists->ListTitle(), QStringLiteral(" %1 - %2").arg(Types()->currentText()).arg(before + 1));
        EXPECT_EQ(lists->lstData->text(lists->lstData->currentRow()), c.value);
        EXPECT_TRUE(Types()->isEnabled());
    }
}

TEST_F(DataListsScreen, ASystemValueIsNeverDeleted_OnTheScreenOrInTheDataLayer)
{
    Open(DataLists, 2);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->ListTitle(), " Pet Types - 7");
    Pick("Dog");
    QCheckBox* system = lists->chkData.value(Index(70));
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->isChecked());
    EXPECT_TRUE(lists->Fields[Index(70)].IsReadOnly);
    // Read-only: shown greyed, and the user cannot untick it.
    EXPECT_FALSE(system->isEnabled());
    QTest::mouseClick(system, Qt::LeftButton);
    EXPECT_TRUE(system->isChecked());
    EXPECT_EQ(lists->pEditMode(), EditView);
    EXPECT_FALSE(lists->Delete());
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5041)});
    EXPECT_EQ(One("SELECT lstValue FROM ListValues WHERE lstId = 8"), "Dog");

    // The data layer refuses it as well, whichever caller asks.
    DbField key;
    key.TableName = "ListValues";
    key.FieldName = "lstId";
    key.DataType = "A";
    for (const char* id : {"8", "9"}) {
        key.FieldValue = id;
        try {
            basMain::Session().objGenericDbSql->GenericDelete(key);
            ADD_FAILURE() << "deleted " << id;
        } catch (const zx::ZXError& e) {
            EXPECT_EQ(e.number(), 11023);
        }
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM ListValues WHERE lstId IN (8, 9)"), "2");
    // A database that gains the flag gets it on the same values.
    ASSERT_TRUE(ExecSql(dbPath, "UPDATE ListValues SET lstIsSystem = 0;"));
    basMain::Session().objGenericDbSql->SetSystemListValues();
    EXPECT_EQ(One("SELECT group_concat(lstId) FROM ListValues WHERE lstIsSystem = -1"), "8,9");

    // Any other value goes, and the list moves on to the next line.
    prompter->asked.clear();
    Pick("Ferret");
    EXPECT_FALSE(system->isChecked());
    ASSERT_TRUE(lists->Delete()) << Messages().join('\n').toStdString();
    EXPECT_EQ(One("SELECT COUNT(*) FROM ListValues WHERE lstId = 12"), "0");
    EXPECT_EQ(lists->ListTitle(), " Pet Types - 6");
    EXPECT_EQ(Lines().size(), 6);
}

TEST_F(DataListsScreen, AValueOrContactInUseIsRefusedNamingWhatUsesIt)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (7001, 17, 'Used City');"
                                "INSERT INTO Customer (cstId, cstLName, cstCityLid) VALUES (8001, 'Lee', 7001);"
                                "INSERT INTO Contact (cntId, cntTypeSid, cntCompany) VALUES (8202, 1, 'Kibble Inc');"
                                "INSERT INTO Product (prdDescr, prdVendorCid) VALUES ('Shampoo', 8202);"));
    Open(DataLists);
    ASSERT_TRUE(lists);
    Pick("Used City");
    EXPECT_FALSE(lists->Delete());
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(1235, "1")});
    EXPECT_EQ(One("SELECT lstValue FROM ListValues WHERE lstId = 7001"), "Used City");

    prompter->asked.clear();
    Open(Contacts);
    ASSERT_TRUE(lists);
    Choose(Types(), 1);
    Pick("Kibble Inc");
    EXPECT_FALSE(lists->Delete());
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(1305, "1")});
    EXPECT_EQ(One("SELECT COUNT(*) FROM Contact WHERE cntId = 8202"), "1");
}

TEST_F(DataListsScreen, AnotherScreenAddingAValueOpensTheListInNewWithTypeAndText)
{
    other = new frmBasic;
    other->setPFormId(Employees);
    other->setPInstance(2);
    ASSERT_TRUE(other->Load());
    other->setPEditMode(EditNew);
    const int city = basFormActions::LocateByFieldId(*other, 70);
    ASSERT_GE(city, 0);

    // A value typed that needs more than its text (as a list that asks for
    // extra information passes it): the list opens in NEW with that text.
    ASSERT_TRUE(basFunctions::DoButtonFunction(*other, "N", city, "Ogdenville"));
    EXPECT_EQ(opened, QStringList{"2|2|17|Ogdenville"});
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->pEditMode(), EditNew);
    EXPECT_EQ(Types()->currentText(), "Cities");
    EXPECT_EQ(lists->ListTitle(), " Cities - " + One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 17"));
    EXPECT_EQ(Box(30)->text(), "Ogdenville");
    EXPECT_TRUE(Shown(130));
    EXPECT_FALSE(Shown(80));
    Combo(130)->setCurrentIndex(Combo(130)->findText("Ohio"));
    ASSERT_TRUE(SaveAsDispatcher()) << Messages().join('\n').toStdString();
    EXPECT_EQ(One("SELECT lstTypeId || '|' || ifnull(lstText4, '') FROM ListValues WHERE lstValue = 'Ogdenville'"), "17|");
    EXPECT_EQ(One("SELECT lstText2 FROM ListValues WHERE lstValue = 'Ogdenville'"),
              One("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = 'Ohio'"));
    EXPECT_TRUE(other->Fields[city].ComboReloadDue);
    // The initial value serves the first new record only.
    lists->setPEditMode(EditNew);
    EXPECT_TRUE(Box(30)->text().isEmpty());

    // The city's new-value button: the cities in NEW, nothing typed.
    opened.clear();
    QPushButton* button = other->btnData.value(city);
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(opened, QStringList{"2|2|17|"});
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->pEditMode(), EditNew);
    EXPECT_EQ(Types()->currentText(), "Cities");
    EXPECT_TRUE(Box(30)->text().isEmpty());
    EXPECT_TRUE(Shown(140));

    // A type no entry carries selects nothing and lists nothing.
    Open(DataLists, 999);
    ASSERT_TRUE(lists);
    EXPECT_EQ(Types()->currentIndex(), -1);
    EXPECT_EQ(Lines().size(), 0);
}

TEST_F(DataListsScreen, AContactsNewCityLearnsTheStateAndZipTypedAfterIt)
{
    OpenSession(QStringLiteral("USA"), false);
    ASSERT_TRUE(basFormSetup::SetupComboLists());
    basMain::glNewCityId() = 0;
    const qint64 ohio = One("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = 'Ohio'").toLongLong();
    // A city first in the list, with a state and zip of its own.
    const qint64 texas = One("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = 'Texas'").toLongLong();
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue, lstText2, lstText3) "
                                               "VALUES (17, 'Abilene', '%1', '79601');")
                                    .arg(texas)));
    Open(Contacts);
    ASSERT_TRUE(lists);
    ShowActive(lists);
    // A veterinarian.
    Choose(Types(), 2);
    lists->setPEditMode(EditNew);
    Box(30)->setFocus();
    QTest::keyClicks(Box(30), "Springfield Vets");
    // The user types a city the list lacks, leaves it and agrees to add it.
    Combo(60)->setFocus();
    Combo(60)->setEditText("Springfield");
    prompter->answers = {zx::mb::Yes};
    Box(50)->setFocus();
    QApplication::processEvents();
    const qint64 id = basMain::glNewCityId();
    ASSERT_GT(id, 0) << Messages().join('\n').toStdString();
    EXPECT_EQ(Combo(60)->currentText(), "Springfield");
    // The new city has no state or zip yet, nor takes another city's.
    EXPECT_EQ(Combo(62)->currentIndex(), -1);
    EXPECT_TRUE(Box(64)->text().isEmpty());
    // The state picked and the zip typed go to the new city as they come.
    Combo(62)->setCurrentIndex(Combo(62)->findData(QVariant(qlonglong(ohio))));
    EXPECT_EQ(One(QStringLiteral("SELECT lstText2 FROM ListValues WHERE lstId = %1").arg(id)), QString::number(ohio));
    Box(64)->setFocus();
    QTest::keyClicks(Box(64), "45501");
    EXPECT_EQ(One(QStringLiteral("SELECT lstText3 FROM ListValues WHERE lstId = %1").arg(id)), "45501");
    ASSERT_TRUE(SaveAsDispatcher()) << Messages().join('\n').toStdString();
    EXPECT_EQ(One("SELECT cntTypeSid || '|' || cntCityLid || '|' || cntStateLid || '|' || cntPostcode FROM Contact "
                  "WHERE cntCompany = 'Springfield Vets'"),
              QStringLiteral("2|%1|%2|45501").arg(id).arg(ohio));

    // The next contact: choosing the city fills its state and zip.
    lists->setPEditMode(EditNew);
    EXPECT_EQ(Combo(62)->currentIndex(), -1);
    Combo(60)->setCurrentIndex(Combo(60)->findData(QVariant(qlonglong(id))));
    EXPECT_EQ(basCombo::ItemId(Combo(62), Combo(62)->currentIndex()), ohio);
    EXPECT_EQ(Box(64)->text(), "45501");
}

TEST_F(DataListsScreen, ASearchWhoseListCannotBeFilledFails)
{
    Open(DataLists, 1);
    ASSERT_TRUE(lists);
    ASSERT_TRUE(lists->Search(false));
    ASSERT_GT(Lines().size(), 0);
    // A value without its text cannot be listed: the search failed, and says so.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstTypeId, lstValue) VALUES (1, NULL)"));
    prompter->asked.clear();
    EXPECT_FALSE(lists->Search(false));
    EXPECT_FALSE(Messages().isEmpty());
    EXPECT_EQ(Lines().size(), 0);
    EXPECT_TRUE(lists->ListTitle().endsWith(" - 0")) << lists->ListTitle().toStdString();
}

}  // namespace
