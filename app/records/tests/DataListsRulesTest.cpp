// The rules of the data lists (2) and business contacts (6) on screens built
// from their definitions over a real database: which fields a list type shows
// and saves, the starting type, the city learning on the contacts' address, and
// the checks that keep a value or contact in use from being deleted.
#include "RecordsTestSupport.h"

#include "CityLearning.h"
#include "DataListsFormRules.h"
#include "QuorvelStrings.h"
#include "basCombo.h"
#include "basListPrompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using namespace recordstest;
using namespace basMain;

namespace {

// Builds the screen of form 2 or 6 and calls the DataListsForm rules on it directly, passing the
// form id each time. Tests set a combo with Pick, call the rule for that event, then look at the
// controls, the DataChanged flags or the database. Pick only moves the combo and runs no rule
// itself, so the rule call must follow it. The delete checks use only the command text of the
// built screen and run it against prepared rows.
class DataListsRules : public RecordsTest {
protected:
    void Open(int formId, const QString& edition = QStringLiteral("USA"))
    {
        OpenSession(edition, false);
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        Build(formId);
        ASSERT_TRUE(built) << Messages().join("\n").toStdString();
    }
    int Index(int fieldId) { return screen->Index(fieldId); }
    QComboBox* Combo(int fieldId) { return screen->cboData.value(Index(fieldId)); }
    // isHidden tells whether the control itself was hidden, which holds even though Open never
    // shows the screen; isVisible would be false for every field here.
    bool Shown(int fieldId) { return !screen->FieldControl(Index(fieldId))->isHidden(); }
    bool LabelShown(int fieldId)
    {
        QLabel* l = screen->lblData.value(Index(fieldId));
        // A field without a label counts as not shown.
        return l && !l->isHidden();
    }
    // The user picks the entry with that id in the combo.
    void Pick(int fieldId, qint64 id)
    {
        QComboBox* c = Combo(fieldId);
        ASSERT_TRUE(c);
        const int row = c->findData(id);
        ASSERT_GE(row, 0) << id;
        c->setCurrentIndex(row);
    }
};

TEST_F(DataListsRules, TheListTypeShowsOnlyItsOwnFields)
{
    Open(2);
    const QList<int> typed = {40, 50, 80, 90, 95, 130, 140};
    struct Case {
        qint64 type;
        QList<int> shown;
    };
    // Types 1 and 0 show none of the typed fields, so they also prove that the fields of the type
    // before them are hidden again.
    const QList<Case> cases = {
        {17, {130, 140}}, {16, {80, 90, 95}}, {19, {50}}, {9, {40}}, {1, {}}, {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is passed as an argument; the combo itself is not moved.
        ASSERT_TRUE(DataListsForm_cboDataClick(*screen, 2, Index(20), c.type));
        for (int id : typed) {
            EXPECT_EQ(Shown(id), c.shown.contains(id)) << id;
            // Field 90 is checked by its control alone, not by a label.
            if (id != 90) {
                EXPECT_EQ(LabelShown(id), c.shown.contains(id)) << id;
            }
        }
    }
    // Another combo of the screen, or another form, changes nothing.
    ASSERT_TRUE(DataListsForm_cboDataClick(*screen, 2, Index(90), 17));
    ASSERT_TRUE(DataListsForm_cboDataClick(*screen, 5, Index(20), 17));
    // The last case, type 0, left 130 hidden; had either call above been taken for a choice of
    // type 17, it would be showing now.
    EXPECT_FALSE(Shown(130));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DataListsRules, TheStateOfACityIsACombo_OrARegionWithoutStates)
{
    Open(2, QStringLiteral("UKG"));
    ASSERT_TRUE(DataListsForm_cboDataClick(*screen, 2, Index(20), 17));
    // Having an entry in txtData means that 130 was built as a text box in this edition.
    EXPECT_TRUE(screen->txtData.value(Index(130)));
    EXPECT_TRUE(Shown(130));
    EXPECT_EQ(screen->lblData.value(Index(130))->text(), "Region");
}

TEST_F(DataListsRules, ANewValueSavesNoFieldOfAnotherType)
{
    Open(2);
    struct Case {
        qint64 type;
        QList<int> cleared;
    };
    // Only the vaccination and city fields lose their flag. Fields 40 and 50 keep it in all three
    // cases, even for type 17, which does not show them.
    const QList<Case> cases = {{17, {80, 90, 95}}, {16, {130, 140}}, {9, {130, 140, 80, 90, 95}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Pick(20, c.type);
        // Every flag is set first, so one found false afterwards was cleared by the rule.
        for (FieldDef& f : screen->Fields)
            f.DataChanged = true;
        ASSERT_TRUE(DataListsForm_NewRecord(*screen, 2));
        for (int id : {40, 50, 80, 90, 95, 130, 140})
            EXPECT_EQ(screen->Fields[Index(id)].DataChanged, !c.cleared.contains(id)) << id;
    }
    // No type chosen: reported, and the new record does not start.
    Combo(20)->setCurrentIndex(-1);
    EXPECT_FALSE(DataListsForm_NewRecord(*screen, 2));
    EXPECT_EQ(Messages().size(), 1);
    // Form 6 has no such condition: its new record starts although the combo is still empty.
    EXPECT_TRUE(DataListsForm_NewRecord(*screen, 6));
}

TEST_F(DataListsRules, TheStartingTypeIsChosenAsTheUserWouldChooseIt)
{
    Open(2);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so a count of 1 shows
    // that FormLoad raises the signal itself and whatever listens to it runs.
    QSignalSpy chosen(Combo(20), &QComboBox::activated);
    ASSERT_TRUE(DataListsForm_FormLoad(*screen, 2, Combo(20)));
    EXPECT_EQ(basCombo::ItemId(Combo(20), Combo(20)->currentIndex()), 17);
    EXPECT_EQ(Combo(20)->currentText(), "Cities");
    EXPECT_EQ(chosen.count(), 1);
    delete screen;

    Open(6);
    QSignalSpy kind(Combo(20), &QComboBox::activated);
    ASSERT_TRUE(DataListsForm_FormLoad(*screen, 6, Combo(20)));
    // Contacts start on their first entry, whatever its id, while the data lists start on type 17.
    EXPECT_EQ(Combo(20)->currentIndex(), 0);
    EXPECT_EQ(kind.count(), 1);
    EXPECT_FALSE(DataListsForm_FormLoad(*screen, 6, nullptr));
}

// Adds a second city, 6001, to switch to, and resets the global city id so that no earlier test's
// city is still learning.
class ContactCity : public DataListsRules {
protected:
    void PrepareDatabase() override
    {
        ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (6001, 17, 'Shelbyville')"));
    }
    void SetUp() override
    {
        DataListsRules::SetUp();
        glNewCityId() = 0;
    }
    QLineEdit* Text(int fieldId) { return screen->txtData.value(Index(fieldId)); }
    // Appends to what the box holds and does not clear it, so typing "45" and then "501" gives
    // "45501".
    void Type(int fieldId, const QString& s)
    {
        QLineEdit* t = Text(fieldId);
        for (const QChar c : s) {
            t->setText(t->text() + c);
            ASSERT_TRUE(DataListsForm_txtDataChange(*screen, 6, Index(fieldId)));
        }
    }
    QString City(qint64 id, const QString& column)
    {
        return QueryOne(QStringLiteral("SELECT %1 FROM ListValues WHERE lstId = %2").arg(column).arg(id));
    }
    QString QueryOne(const QString& sql)
    {
        const QList<QStringList> rows = Rows(dbPath, sql);
        return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("<none>") : rows.first().first();
    }
};

TEST_F(ContactCity, ANewCityLearnsTheStateAndZipTypedNextAndFillsThemNextTime)
{
    Open(6);
    screen->setPEditMode(EditNew);
    screen->show();
    // The user types a city that is not in the list and agrees to add it.
    QComboBox* city = Combo(60);
    city->setEditText("Springfield");
    prompter->answers = {zx::mb::Yes};
    int pending = -1;
    const bool added = basFormActions::PromptAddDataList(*screen, Index(60), pending);
    ASSERT_TRUE(added);
    ASSERT_TRUE(DataListsForm_cboDataLostFocus(*screen, 6, Index(60), added));
    const qint64 id = glNewCityId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(City(id, "lstValue"), "Springfield");

    // A state picked: stored on the new city; a zip typed: stored key by key.
    const QString ohio = QueryOne("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = 'Ohio'");
    Pick(62, ohio.toLongLong());
    // The last argument is 0 here, yet Ohio's id is stored, so the rule takes the state from the
    // combo.
    ASSERT_TRUE(DataListsForm_cboDataClick(*screen, 6, Index(62), 0));
    EXPECT_EQ(City(id, "lstText2"), ohio);
    Type(64, "45");
    EXPECT_EQ(City(id, "lstText3"), "45");
    Type(64, "501");
    EXPECT_EQ(City(id, "lstText3"), "45501");

    // The next contact: choosing the city fills the state and the zip.
    Combo(62)->setCurrentIndex(-1);
    // No hook is called for clearing the two fields, so the stored state and zip stay on the city
    // and can be filled in again below.
    Text(64)->clear();
    Pick(60, id);
    ASSERT_TRUE(DataListsForm_cboDataClick(*screen, 6, Index(60), 0));
    EXPECT_EQ(basCombo::ItemId(Combo(62), Combo(62)->currentIndex()), ohio.toLongLong());
    EXPECT_EQ(Text(64)->text(), "45501");
    // Leaving the city combo with another city chosen forgets the new one.
    Pick(60, 6001);
    ASSERT_TRUE(DataListsForm_cboDataLostFocus(*screen, 6, Index(60), false));
    EXPECT_EQ(glNewCityId(), -1);
    Type(64, "9");
    // The box has taken another character, but with the id at -1 the stored zip stays as it was.
    EXPECT_EQ(City(id, "lstText3"), "45501");
    // The data lists' own hooks leave contacts' rules alone elsewhere.
    EXPECT_TRUE(DataListsForm_txtDataChange(*screen, 2, Index(64)));
    EXPECT_TRUE(DataListsForm_cboDataLostFocus(*screen, 2, Index(60), true));
}

// Each key is given its own kind of use. 7001 is used by a customer and a contact, and 7003 by a
// pet and a breed, which shows which check answers first; 7002 and contact 8203 are used by
// nothing.
TEST_F(DataListsRules, AValueOrContactInUseIsNamedByWhatUsesIt)
{
    ASSERT_TRUE(ExecSql(dbPath,
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (7001, 17, 'Used City'), (7002, 17, 'Idle City'),"
        " (7003, 2, 'Ferret'), (7004, 19, 'Used State'), (7005, 16, 'Used Vaccine');"
        "INSERT INTO ListValues (lstTypeId, lstValue, lstSubsetOf) VALUES (9, 'Polecat', 7003);"
        "INSERT INTO ListValues (lstTypeId, lstValue, lstText2) VALUES (17, 'Stateside', '7004');"
        "INSERT INTO Customer (cstId, cstLName, cstCityLid) VALUES (8001, 'Lee', 7001);"
        "INSERT INTO Pet (petId, petCustId, petName, petTypeLid) VALUES (8101, 8001, 'Rex', 7003);"
        "INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid) VALUES (8101, 7005);"
        "INSERT INTO Contact (cntId, cntTypeSid, cntCompany, cntCityLid) VALUES (8201, 1, 'Vet Co', 7001);"
        "INSERT INTO Contact (cntId, cntTypeSid, cntCompany) VALUES (8202, 1, 'Kibble Inc');"
        "INSERT INTO Contact (cntId, cntTypeSid, cntCompany) VALUES (8203, 1, 'Idle Inc');"
        "INSERT INTO Product (prdDescr, prdVendorCid) VALUES ('Shampoo', 8202);"));
    Open(2);
    // One command text holds several checks in order; found returns the position of the one that
    // stopped the search.
    const QString checks = screen->Objects[0].DeleteCheckCommand;
    struct Case {
        qint64 key;
        qint64 count;
        int found;
    };
    // found: 0 customers, 1 pets and vaccinations, 2 addresses, 3 list values.
    for (const Case& c : QList<Case>{{7001, 1, 0}, {7003, 1, 1}, {7005, 1, 1}, {7004, 1, 3}, {7002, 0, 3}}) {
        SCOPED_TRACE(c.key);
        // -2 is no position, so a call that left found untouched would fail the comparison.
        int found = -2;
        EXPECT_EQ(Session().objGenericDbSql->CheckDeleteSubObjectCount(checks, c.key, found), c.count);
        EXPECT_EQ(found, c.found);
    }
    EXPECT_EQ(quorvel::Message(1235, "1"), "This value is used by 1 customer record(s) and cannot be deleted.");
    // A city used only by a contact's address: the addresses.
    ASSERT_TRUE(ExecSql(dbPath, "UPDATE Customer SET cstCityLid = NULL;"));
    int found = -2;
    // With the customer's city gone, the same key passes check 0 and is caught by the contact's
    // address at position 2.
    EXPECT_EQ(Session().objGenericDbSql->CheckDeleteSubObjectCount(checks, 7001, found), 1);
    EXPECT_EQ(found, 2);
    delete screen;

    Open(6);
    const QString contactChecks = screen->Objects[0].DeleteCheckCommand;
    // 8202 is the vendor of the one product, Shampoo.
    EXPECT_EQ(Session().objGenericDbSql->CheckDeleteSubObjectCount(contactChecks, 8202, found), 1);
    EXPECT_EQ(quorvel::Message(1305, "1"), "This business contact is the vendor of 1 product(s) and cannot be deleted.");
    EXPECT_EQ(Session().objGenericDbSql->CheckDeleteSubObjectCount(contactChecks, 8203, found), 0);
}

}  // namespace
