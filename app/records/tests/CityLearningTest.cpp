// City, state and postcode learning on the employees' address fields (70, 72,
// 74), through the screen-rule hooks, in both address layouts.
#include "RecordsTestSupport.h"

#include "BasicFormRules.h"
#include "CityLearning.h"
#include "basCombo.h"
#include "LoadingControls.h"
#include "basListPrompt.h"

#include <QComboBox>
#include <QLineEdit>

using namespace recordstest;
using namespace basMain;

namespace {

// Drives the rule hooks of form 3 by hand: each helper changes a control as the user would, then
// calls the hook for that event. addCity answers the prompt and leaves the combo, after which
// glNewCityId holds the id of the city that learns. Later picks and keystrokes in fields 72 and 74
// are checked against that city's ListValues row, and choosing the city again must copy the row
// back. Call Open first in a test, since the other helpers work on the screen it builds.
class CityLearning : public RecordsTest {
protected:
    // City 5001 has neither state nor postcode, for the cases where nothing may be filled in; 5002
    // has both, with the region in lstText2 and the postcode in lstText3.
    void PrepareDatabase() override
    {
        ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2, lstText3) VALUES "
                                    "(5001, 17, 'Capital City', NULL, NULL), "
                                    "(5002, 17, 'Ogdenville', 'Ogden Region', '9001')"));
    }

    void SetUp() override
    {
        RecordsTest::SetUp();
        // The id is global state that outlives a test, so a city added by an earlier test would
        // otherwise go on learning here.
        glNewCityId() = 0;
    }

    // The edition must be set before the screen is built, because it decides whether 72 is a state
    // combo with the zip in 74, or a postcode box with the region in 74.
    void Open(const QString& edition)
    {
        OpenSession(edition, false);
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        Build(3);
        ASSERT_TRUE(built) << Messages().join("\n").toStdString();
        screen->setPEditMode(EditNew);
        screen->show();
    }

    QComboBox* city() { return screen->cboData.value(screen->Index(70)); }
    int index(int fieldId) { return screen->Index(fieldId); }
    QLineEdit* text(int fieldId) { return screen->txtData.value(index(fieldId)); }

    // The user picks the entry with that id (the combo's click, then the hook).
    void pick(int fieldId, qint64 id)
    {
        QComboBox* c = screen->cboData.value(index(fieldId));
        ASSERT_TRUE(c);
        const int row = c->findData(id);
        ASSERT_GE(row, 0) << id;
        c->setCurrentIndex(row);
        ASSERT_TRUE(BasicForm_cboDataClick(*screen, 3, index(fieldId)));
    }
    // The user types the text one key at a time; every change reaches the hook.
    void type(int fieldId, const QString& s)
    {
        text(fieldId)->clear();
        for (const QChar ch : s) {
            text(fieldId)->setText(text(fieldId)->text() + ch);
            ASSERT_TRUE(BasicForm_txtDataChange(*screen, 3, index(fieldId)));
        }
    }
    // The user types a city that is not in the list and leaves the combo; the
    // question to add it is answered Yes.
    void addCity(const QString& name)
    {
        city()->setCurrentIndex(-1);
        city()->setEditText(name);
        // The answer has to be queued before PromptAddDataList asks its question.
        prompter->answers.append(zx::mb::Yes);
        int pending = -1;
        const bool added = basFormActions::PromptAddDataList(*screen, index(70), pending);
        ASSERT_TRUE(added);
        ASSERT_TRUE(BasicForm_cboDataLostFocus(*screen, 3, index(70), added));
    }
    void leaveCity() { ASSERT_TRUE(BasicForm_cboDataLostFocus(*screen, 3, index(70), false)); }

    // Gives lstText2 then lstText3, with NULL read as an empty string; an empty list means that no
    // such city exists.
    QStringList cityRow(const QString& name)
    {
        const auto rows = Rows(dbPath, QStringLiteral("SELECT lstText2, lstText3 FROM ListValues WHERE lstTypeId = 17 "
                                                      "AND lstValue = '%1'").arg(name));
        return rows.isEmpty() ? QStringList() : rows.first();
    }
    // A state that is not found gives 0, as value(0) falls back to an empty row and then to an
    // empty string.
    qint64 stateId(const QString& name)
    {
        return Rows(dbPath, QStringLiteral("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = '%1'")
                                .arg(name))
            .value(0)
            .value(0)
            .toLongLong();
    }
};

TEST_F(CityLearning, ANewCityLearnsItsStateAndZipAndGivesThemToTheNextAddress)
{
    Open("USA");
    addCity("Springfield");
    const qint64 springfield = glNewCityId();
    ASSERT_GT(springfield, 0);
    EXPECT_EQ(basCombo::ItemId(city(), city()->currentIndex()), springfield);

    const qint64 illinois = stateId("Illinois");
    pick(72, illinois);
    // The state is stored as its id in text form, not by name; the zip is still empty.
    EXPECT_EQ(cityRow("Springfield"), QStringList({QString::number(illinois), ""}));

    // Every change stores the whole text.
    text(74)->clear();
    for (const char* zip : {"6", "62", "627", "6270", "62701"}) {
        text(74)->setText(zip);
        ASSERT_TRUE(BasicForm_txtDataChange(*screen, 3, index(74)));
        EXPECT_EQ(cityRow("Springfield").value(1), zip);
    }

    // Leaving the combo with the new city still chosen keeps learning.
    leaveCity();
    EXPECT_EQ(glNewCityId(), springfield);

    // The next employee: choosing the city fills state and zip, marked changed.
    basFormActions::ClearFields(*screen, "Employee");
    // With the flags reset here, the two DataChanged checks below can only be met by the pick.
    basFormActions::ResetDataChangedFlags(*screen);
    pick(70, springfield);
    EXPECT_EQ(basFormActions::GetFieldValue(*screen, index(72)), QString::number(illinois));
    EXPECT_EQ(text(74)->text(), "62701");
    EXPECT_TRUE(screen->Fields[index(72)].DataChanged);
    EXPECT_TRUE(screen->Fields[index(74)].DataChanged);
}

TEST_F(CityLearning, OnlyTheNewCityLearnsAndItIsForgottenWhenAnotherIsLeftChosen)
{
    Open("USA");
    // An existing city chosen: typing stores nothing.
    pick(70, 5001);
    leaveCity();
    type(74, "11111");
    EXPECT_EQ(cityRow("Capital City"), QStringList({"", ""}));

    addCity("Shelbyville");
    pick(70, 5001);
    leaveCity();
    // Leaving with another city chosen sets -1, whereas SetUp starts from 0; with either value
    // typing stores nothing.
    EXPECT_EQ(glNewCityId(), -1);
    pick(70, basCombo::ItemId(city(), city()->findText("Shelbyville")));
    type(74, "22222");
    EXPECT_EQ(cityRow("Shelbyville"), QStringList({"", ""}));
}

TEST_F(CityLearning, AnEmptyStateOrZipLeavesTheFieldsAsTheyWere)
{
    Open("USA");
    text(74)->setText("90210");
    pick(70, 5001);
    EXPECT_EQ(text(74)->text(), "90210");
    // City 5001 has no zip, so the pick must neither blank the 90210 nor mark the field as
    // changed.
    EXPECT_FALSE(screen->Fields[index(74)].DataChanged);
}

TEST_F(CityLearning, RegionLayoutKeepsThePostcodeInBAndTheRegionInC)
{
    Open("UKG");
    ASSERT_TRUE(text(72));  // postcode
    ASSERT_TRUE(text(74));  // region
    pick(70, 5002);
    EXPECT_EQ(text(72)->text(), "9001");
    EXPECT_EQ(text(74)->text(), "Ogden Region");

    addCity("Little Whinging");
    type(72, "SU1");
    // Apostrophe, quotes, semicolon and dashes all have a meaning in SQL, and typing key by key
    // also stores the text while its quotes are still unpaired.
    type(74, "Surrey's \"Downs\"; --");
    EXPECT_EQ(cityRow("Little Whinging"), QStringList({"Surrey's \"Downs\"; --", "SU1"}));
}

TEST_F(CityLearning, EditionsAreComparedExactly)
{
    EXPECT_TRUE(UsesStateCombo("USA"));
    EXPECT_TRUE(UsesStateCombo("AUS"));
    EXPECT_TRUE(UsesStateCombo("CAN"));
    EXPECT_FALSE(UsesStateCombo("usa"));
    EXPECT_FALSE(UsesStateCombo("NZL"));
    EXPECT_FALSE(UsesStateCombo(""));
}

TEST_F(CityLearning, NothingIsLookedUpWhileTheProgramFillsTheAddress)
{
    Open("USA");
    // The guard lasts until the end of the test, so it covers the pick; without it 5002 would put
    // its 9001 into field 74.
    basFormSetup::LoadingControlsGuard filling;
    pick(70, 5002);
    EXPECT_EQ(text(74)->text(), "");
}

}  // namespace
