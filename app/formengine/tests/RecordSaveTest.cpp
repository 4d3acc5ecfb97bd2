// DoSave and DoView on the fixture screen over a real database.
#include "EditModes.h"
#include "EngineTestSupport.h"
#include "basFunctions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace enginetest {
namespace {

QString QueryOne(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    QString out = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = sqlite3_column_type(st, 0) == SQLITE_NULL
                  ? QStringLiteral("<null>")
                  : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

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
    // An update of a record that is gone is refused by the data layer.
    screen->txtData[screen->Index(1)]->setText("999999");
    Type(2, "Smith");
    const QString before = QueryOne(dbPath, "SELECT COUNT(*) FROM Employee");
    int autoField = 0;
    qint64 key = 0;
    EXPECT_FALSE(Save(EditModeEdit, autoField, key));
    EXPECT_TRUE(Changed(2));
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Employee"), before);
    EXPECT_FALSE(Messages().isEmpty());
    EXPECT_EQ(status.value(1), "Ready.");
}

}  // namespace
}  // namespace enginetest
