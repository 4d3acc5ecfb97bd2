// DoSave and DoView on the fixture screen over a real database.
#include "EditModes.h"
#include "EngineTestSupport.h"
#include "LoadingControls.h"
#include "QuorvelStrings.h"
#include "basFunctions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace enginetest {
namespace {

class RecordSaveTest : public EngineTest {
protected:
    // What the user typed: the value and the changed flag.
    void Type(int fieldId, const QString& value)
    {
        const int i = screen->Index(fieldId);
        ASSERT_TRUE(basFormActions::SetFieldValue(*screen, i, value));
        screen->SetDataChangedFlag(i, true);
    }
    bool Changed(int fieldId) { return screen->Fields[screen->Index(fieldId)].DataChanged; }
    QString Value(int fieldId) { return basFormActions::GetFieldValue(*screen, screen->Index(fieldId)); }

    bool Save(int mode, int& autoField, qint64& key)
    {
        return basFormActions::DoSave(*screen, "Employee", 0, mode, false, autoField, key);
    }
    QString Column(const QString& column, qint64 key)
    {
        return QueryOne(dbPath, QStringLiteral("SELECT %1 FROM Employee WHERE empId = %2").arg(column).arg(key));
    }
};

TEST_F(RecordSaveTest, NewRecordIsInsertedAndViewedBack)
{
    BuildFixture();
    ASSERT_TRUE(built);
    Type(2, "Smith");
    Type(5, "True");
    Type(6, "Line one\nLine two");
    int autoField = 0;
    qint64 key = 0;
    ASSERT_TRUE(Save(EditModeNew, autoField, key));
    EXPECT_EQ(autoField, 1);
    ASSERT_GT(key, 0);
    EXPECT_EQ(Column("empName", key), "Smith");
    EXPECT_EQ(Column("empIsGroomer", key), "-1");
    EXPECT_EQ(Column("empNotes", key), "Line one\nLine two");
    // Empty optional columns were left out.
    EXPECT_EQ(Column("empPhone", key), "<null>");
    EXPECT_FALSE(Changed(2));
    EXPECT_EQ(status.value(1), "Ready.");

    // The screen shows the key, then its caption the mode.
    screen->txtData[screen->Index(1)]->setText(QString::number(key));
    basFormSetup::SetFormEditMode(*screen, EditModeView, "Employee", "NSD", std::nullopt, std::nullopt, "~2~");
    EXPECT_TRUE(screen->Caption().endsWith("[VIEW]")) << screen->Caption().toStdString();

    // Everything the save wrote comes back through the view.
    basFormActions::ClearFields(*screen, "Employee");
    ASSERT_TRUE(basFormActions::DoView(*screen, "Employee", 0, screen->Objects[0].FieldList, QString::number(key)));
    EXPECT_EQ(Value(1), QString::number(key));
    EXPECT_EQ(Value(2), "Smith");
    EXPECT_EQ(Value(4), "False");
    EXPECT_EQ(Value(5), "True");
    EXPECT_EQ(Value(6), "Line one\nLine two");
    EXPECT_EQ(Value(11), "");
}

TEST_F(RecordSaveTest, EditSendsKeysAndChangedFieldsOnly)
{
    BuildFixture();
    ASSERT_TRUE(built);
    Type(2, "Smith");
    Type(11, "555 0100");
    int autoField = 0;
    qint64 key = 0;
    ASSERT_TRUE(Save(EditModeNew, autoField, key));
    screen->txtData[screen->Index(1)]->setText(QString::number(key));

    // Someone else changes the phone; this screen only changes the name and empties nothing else.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Employee SET empPhone = '555 0199' WHERE empId = %1").arg(key)));
    Type(2, "Jones");
    ASSERT_TRUE(Save(EditModeEdit, autoField, key));
    EXPECT_EQ(Column("empName", key), "Jones");
    EXPECT_EQ(Column("empPhone", key), "555 0199");

    // An emptied field is sent and becomes null.
    Type(11, "");
    ASSERT_TRUE(Save(EditModeEdit, autoField, key));
    EXPECT_EQ(Column("empPhone", key), "<null>");
}

TEST_F(RecordSaveTest, SavingOneObjectKeepsTheOtherObjectsEdits)
{
    BuildFixture();
    ASSERT_TRUE(built);
    Type(2, "Smith");
    Type(24, "Holiday");
    int autoField = 0;
    qint64 key = 0;
    ASSERT_TRUE(Save(EditModeNew, autoField, key));
    EXPECT_FALSE(Changed(2));
    EXPECT_TRUE(Changed(24));
    EXPECT_EQ(Value(24), "Holiday");
}

TEST_F(RecordSaveTest, ChildRecordWithDateAndTimeRoundTrips)
{
    BuildFixture();
    ASSERT_TRUE(built);
    Type(2, "Smith");
    int autoField = 0;
    qint64 employee = 0;
    ASSERT_TRUE(Save(EditModeNew, autoField, employee));
    Type(21, QString::number(employee));
    Type(22, "2026-03-14");
    Type(23, "09:30");
    Type(24, "Holiday");
    const QString table = screen->Objects[1].ViewTable;
    qint64 key = 0;
    ASSERT_TRUE(basFormActions::DoSave(*screen, table, 1, EditModeNew, false, autoField, key));
    EXPECT_EQ(autoField, 20);
    ASSERT_GT(key, 0);

    basFormActions::ClearFields(*screen, table);
    ASSERT_TRUE(basFormActions::DoView(*screen, table, 1, screen->Objects[1].FieldList, QString::number(key)));
    EXPECT_EQ(Value(21), QString::number(employee));
    EXPECT_EQ(Value(22).left(10), "2026-03-14");
    EXPECT_EQ(Value(23), "09:30");
    EXPECT_EQ(Value(24), "Holiday");
    EXPECT_EQ(Value(2), "Smith");  // the other object's controls keep their values
}

TEST_F(RecordSaveTest, FailedSaveKeepsTheChangedFlags)
{
    BuildFixture();
    ASSERT_TRUE(built);
    // An update of a record that another desk deleted meanwhile is refused by
    // the data layer.
    Type(2, "Smith");
    int autoField = 0;
    qint64 key = 0;
    ASSERT_TRUE(Save(EditModeNew, autoField, key));
    screen->txtData[screen->Index(1)]->setText(QString::number(key));
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Employee WHERE empId = %1").arg(key)));
    Type(2, "Jones");
    const QString before = QueryOne(dbPath, "SELECT COUNT(*) FROM Employee");
    prompter->asked.clear();
    EXPECT_FALSE(Save(EditModeEdit, autoField, key));
    EXPECT_TRUE(Changed(2));
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Employee"), before);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains(QStringLiteral("#11003"))) << Messages().first().toStdString();
    EXPECT_EQ(status.value(1), "Ready.");
}

// An update goes only to the record the screen read whole (or stored): with
// an empty key or the key of a record it did not read, nothing is written and
// the user's changes stay to be saved.
TEST_F(RecordSaveTest, AnUpdateGoesOnlyToTheRecordShown)
{
    BuildFixture();
    ASSERT_TRUE(built);
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Employee (empId, empName) VALUES (70, 'Other')"));
    const QString count = QueryOne(dbPath, "SELECT COUNT(*) FROM Employee");
    const QString refused = quorvel::GetResourceString(8074);
    struct Case {
        const char* what;
        QString key;
    };
    const Case cases[] = {{"no record read", QString()}, {"a record not read", QStringLiteral("70")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            basFormSetup::LoadingControlsGuard filling;
            screen->txtData[screen->Index(1)]->setText(c.key);
        }
        Type(2, "Smith");
        const QString rows = QueryOne(dbPath, "SELECT group_concat(empId || ':' || empName) FROM Employee");
        prompter->asked.clear();
        int autoField = 0;
        qint64 key = 0;
        EXPECT_FALSE(Save(EditModeEdit, autoField, key));
        EXPECT_EQ(Messages(), QStringList{refused});
        EXPECT_TRUE(Changed(2));
        EXPECT_EQ(QueryOne(dbPath, "SELECT group_concat(empId || ':' || empName) FROM Employee"), rows);
    }
    // Once read, it is saved to.
    ASSERT_TRUE(basFormActions::DoView(*screen, "Employee", 0, screen->Objects[0].FieldList, "70"));
    Type(2, "Renamed");
    int autoField = 0;
    qint64 key = 0;
    prompter->asked.clear();
    EXPECT_TRUE(Save(EditModeEdit, autoField, key)) << Messages().join("|").toStdString();
    EXPECT_EQ(Column("empName", 70), "Renamed");
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Employee"), count);
}


// A customer with its pet, as one view saves it: the customer's auto-number
// key first, then the pet row that takes it ("U"). A title combo and an option
// group beside them; a second object keeps a colour.
class ChainSaveTest : public RecordSaveTest {
protected:
    static constexpr int FormId = 901;

    void PrepareDefinitions() override
    {
        ASSERT_TRUE(ExecSql(defsPath, QStringLiteral(R"(
INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobUpdateTableId, fobResourceOffset) VALUES
  (901, 0, 1, 1, 0), (901, 1, 1, 2, 0), (901, 2, 28, 28, 0);
INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlKeyField,
    ctlDataType, ctlType, ctlLabel, ctlLabelLeft, ctlLabelTop, ctlFieldLeft, ctlFieldTop, ctlFieldWidth,
    ctlFieldHeight, ctlMaxChars, ctlReadOnly, ctlRequired, ctlVisible, ctlComboLookupId) VALUES
  (901, 0, 1, 1, 1, -1, 'A', 'T', 'Id', 120, 300, 1800, 270, 1200, NULL, 10, -1, 0, -1, NULL),
  (901, 0, 2, 1, 4, 0, 'S', 'T', 'Last Name', 120, 660, 1800, 630, 3000, NULL, 50, 0, 0, -1, NULL),
  (901, 0, 3, 1, 2, 0, 'N', 'C', 'Title', 120, 1020, 1800, 990, 2000, NULL, NULL, 0, 0, -1, 1),
  (901, 0, 4, 1, 10, 0, 'N', 'O', 'State', NULL, NULL, 1800, 1350, 3000, 600, NULL, 0, 0, -1, NULL),
  (901, 1, 5, 2, 2, 0, 'U', 'T', NULL, NULL, NULL, 5400, 270, 600, NULL, 10, 0, 0, 0, NULL),
  (901, 1, 6, 2, 3, 0, 'S', 'T', 'Pet', 120, 2100, 1800, 2070, 3000, NULL, 50, 0, 0, -1, NULL),
  (901, 2, 10, 28, 1, -1, 'K', 'T', 'User', 120, 2460, 1800, 2430, 1200, NULL, 10, 0, 0, -1, NULL),
  (901, 2, 11, 28, 6, 0, 'L', 'T', 'Colour', 120, 2820, 1800, 2790, 1200, NULL, 10, 0, 0, -1, NULL);
INSERT INTO ScreenOptionButtons (obtFormId, obtFieldId, obtIndex, obtCaption, obtLeft, obtTop, obtWidth) VALUES
  (901, 4, 0, 'North', 120, 240, 1200), (901, 4, 1, 'South', 1500, 240, 1200);
)")));
    }

    class ChainScreen : public DefinitionScreen {
    public:
        ChainScreen() { setPFormId(FormId); }
        bool BuildScreen() override
        {
            RecordScreenPlan plan;
            plan.fields = RecordScreenPlan::Fields::EveryObject;
            return BuildRecordScreen(plan);
        }
    };

    void SetUp() override
    {
        RecordSaveTest::SetUp();
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (4100, 1, 'Mrs');"));
        chain = new ChainScreen;
        ASSERT_TRUE(chain->Load());
        screen = nullptr;
    }
    void TearDown() override
    {
        delete chain;
        RecordSaveTest::TearDown();
    }

    int Index(int fieldId) { return basFormActions::LocateByFieldId(*chain, fieldId); }
    void Set(int fieldId, const QString& value)
    {
        const int i = Index(fieldId);
        ASSERT_TRUE(basFormActions::SetFieldValue(*chain, i, value));
        chain->SetDataChangedFlag(i, true);
    }
    QString Get(int fieldId) { return basFormActions::GetFieldValue(*chain, Index(fieldId)); }
    bool SaveCustomer(int mode, qint64& key)
    {
        int autoField = 0;
        return basFormActions::DoSave(*chain, "Customer", 0, mode, false, autoField, key);
    }

    QPointer<ChainScreen> chain;
};

TEST_F(ChainSaveTest, AutoNumberRecordGoesFirstAndTheLinkedRowTakesItsKey)
{
    ASSERT_LT(Index(1), Index(5));  // the definitions order: "A" before "U"
    Set(2, "Smith");
    Set(6, "Rex");
    qint64 key = 0;
    ASSERT_TRUE(SaveCustomer(EditModeNew, key));
    ASSERT_GT(key, 0);
    EXPECT_EQ(QueryOne(dbPath, QStringLiteral("SELECT cstLName FROM Customer WHERE cstId = %1").arg(key)), "Smith");
    EXPECT_EQ(QueryOne(dbPath, QStringLiteral("SELECT petName FROM Pet WHERE petCustId = %1").arg(key)), "Rex");
}

TEST_F(ChainSaveTest, NewSaveRetriedAfterAFailureInsertsOnce)
{
    // The pet row is refused once: the customer row goes back with it.
    ASSERT_TRUE(ExecSql(dbPath, "CREATE TRIGGER refuse BEFORE INSERT ON Pet WHEN NEW.petName = 'Fail' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Set(2, "Smith");
    Set(6, "Fail");
    qint64 key = 0;
    EXPECT_FALSE(SaveCustomer(EditModeNew, key));
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Customer"), "0");
    EXPECT_TRUE(chain->Fields[Index(2)].DataChanged);
    EXPECT_EQ(Get(1), "");  // no key was shown, so the retry is still an insert

    Set(6, "Rex");
    ASSERT_TRUE(SaveCustomer(EditModeNew, key));
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Customer"), "1");
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Pet"), "1");
}

TEST_F(ChainSaveTest, ViewRoundTripsComboColourAndOptionGroup)
{
    Set(2, "Smith");
    Set(3, "4100");
    qint64 key = 0;
    ASSERT_TRUE(SaveCustomer(EditModeNew, key));
    EXPECT_EQ(QueryOne(dbPath, QStringLiteral("SELECT cstTitleLid FROM Customer WHERE cstId = %1").arg(key)), "4100");
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Customer SET cstStateLid = 7 WHERE cstId = %1").arg(key)));

    // The option group is the screen's own to read and write: the view passes it by.
    basFormActions::ClearFields(*chain, "Customer");
    ASSERT_TRUE(basFormActions::DoView(*chain, "Customer", 0, chain->Objects[0].FieldList, QString::number(key)));
    EXPECT_EQ(Get(2), "Smith");
    EXPECT_EQ(Get(3), "4100");
    EXPECT_EQ(basFormActions::GetFieldValue(*chain, Index(3), true), "Mrs");
    EXPECT_EQ(Get(4), "");

    // A colour is kept as a number and shown as the box's back colour.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT OR REPLACE INTO UserOptions (optUserId, optCurrentColour) VALUES (1, 255)"));
    ASSERT_TRUE(basFormActions::DoView(*chain, "UserOptions", 2, chain->Objects[2].FieldList, "1"));
    EXPECT_EQ(Get(11), "255");
    EXPECT_EQ(chain->txtData[Index(11)]->palette().color(QPalette::Base), QColor(255, 0, 0));
    Set(11, "65280");
    int autoField = 0;
    ASSERT_TRUE(basFormActions::DoSave(*chain, "UserOptions", 2, EditModeEdit, false, autoField, key));
    EXPECT_EQ(QueryOne(dbPath, "SELECT optCurrentColour FROM UserOptions WHERE optUserId = 1"), "65280");
}

// A record keyed by a field of its own (not an auto-number) is updated, or
// added, under the key it shows; with that key empty nothing is written (no
// row under the key -1).
TEST_F(ChainSaveTest, AnUpdateWithoutItsKeyWritesNothing)
{
    Set(10, "");
    Set(11, "255");
    const QString before = QueryOne(dbPath, "SELECT group_concat(optUserId) FROM UserOptions");
    prompter->asked.clear();
    int autoField = 0;
    qint64 key = 0;
    EXPECT_FALSE(basFormActions::DoSave(*chain, "UserOptions", 2, EditModeEdit, false, autoField, key));
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(8074)});
    EXPECT_EQ(QueryOne(dbPath, "SELECT group_concat(optUserId) FROM UserOptions"), before);
    EXPECT_TRUE(chain->Fields[Index(11)].DataChanged);
}

}  // namespace
}  // namespace enginetest
