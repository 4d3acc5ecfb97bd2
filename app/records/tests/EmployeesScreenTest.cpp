// The Employees screen (form 3) in multi-user mode inside the main window, on
// the program's own definitions and a real database: the last administrator
// as another desk leaves the stored rows.
#include "RecordsTestSupport.h"

#include "KeysInMainWindow.h"
#include "QuorvelStrings.h"
#include "basCombo.h"
#include "frmBasic.h"
#include "frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace {

using namespace recordstest;

constexpr int Employees = 3;
constexpr int ExEmployee = 40, CanLogIn = 130, SecurityLevel = 160;

class EmployeesScreen : public BasicScreenTest<RecordsTest> {
protected:
    void PrepareDatabase() override
    {
        // The built-in administrator was lowered long ago; Ann and Bob are the
        // shop's two administrators.
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Employee SET empSecuritySid = 2 WHERE empId = 1;"
                                    "INSERT INTO Employee (empId, empName, empLogin, empSecuritySid, empIsUser, "
                                    "empIsExEmployee) VALUES (40000, 'Ann Admin', 'ann', 1, -1, 0), "
                                    "(40001, 'Bob Admin', 'bob', 1, -1, 0);"));
    }

    void SetUp() override
    {
        RecordsTest::SetUp();
        OpenSession(QStringLiteral("USA"), true);
        ASSERT_TRUE(basFormSetup::SetupComboLists());
    }

    QString Db(const QString& sql) { return Rows(dbPath, sql).value(0).value(0); }
    QString Ann() { return Db("SELECT empSecuritySid || '|' || empIsUser || '|' || empIsExEmployee FROM Employee "
                              "WHERE empId = 40000"); }

    void ShowAnn()
    {
        const int line = Lines().indexOf(QStringLiteral("Ann Admin"));
        ASSERT_GE(line, 0) << Lines().join('|').toStdString();
        basic->lstData->setCurrentRow(line);
        ASSERT_EQ(Value(1), "40000");
    }
    QCheckBox* Check(int fieldId) { return basic->chkData.value(Index(fieldId)); }
    QComboBox* Combo(int fieldId) { return basic->cboData.value(Index(fieldId)); }
};

// Desk A's screen shows Ann, an administrator beside Bob. Desk A lowers Ann
// (her level, her login or as an ex-employee), which Bob still allowed; desk B
// then lowers, or deletes, Bob. Desk A's Ctrl+S stores nothing: 5171, and Ann
// shown as stored. One administrator of level 1 is always left.
TEST_F(EmployeesScreen, TwoDesksCannotEachLowerOneOfTheLastTwoAdministrators)
{
    const struct {
        const char* name;
        std::function<void()> lowerAnn;
        const char* lowerBob;
    } cases[] = {
        {"level lowered; Bob lowered",
         [this] {
             QComboBox* level = Combo(SecurityLevel);
             level->setFocus();
             QTest::keyClick(level, Qt::Key_Down);
             ASSERT_NE(basCombo::ItemId(level, level->currentIndex()), 1);
         },
         "UPDATE Employee SET empSecuritySid = 2 WHERE empId = 40001"},
        {"login taken; Bob's login taken", [this] { QTest::mouseClick(Check(CanLogIn), Qt::LeftButton); },
         "UPDATE Employee SET empIsUser = 0 WHERE empId = 40001"},
        {"made an ex-employee; Bob too",
         [this] { QTest::mouseClick(Check(ExEmployee), Qt::LeftButton); },
         "UPDATE Employee SET empIsExEmployee = -1 WHERE empId = 40001"},
        {"level lowered; Bob deleted",
         [this] {
             QComboBox* level = Combo(SecurityLevel);
             level->setFocus();
             QTest::keyClick(level, Qt::Key_Down);
         },
         "DELETE FROM Employee WHERE empId = 40001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM Employee WHERE empId IN (40000, 40001);"
                                    "INSERT INTO Employee (empId, empName, empLogin, empSecuritySid, empIsUser, "
                                    "empIsExEmployee) VALUES (40000, 'Ann Admin', 'ann', 1, -1, 0), (40001, 'Bob Admin', 'bob', 1, -1, 0);"));
        Open(Employees);
        keystest::InMainWindow shell(basic);
        ShowAnn();
        ASSERT_EQ(Ann().toStdString(), "1|-1|0");
        prompter->asked.clear();
        c.lowerAnn();
        // A user's record is saved with the password typed again.
        if (Check(CanLogIn)->isChecked()) {
            QTest::mouseClick(Box(150), Qt::LeftButton);
            QTest::keyClicks(Box(150), QStringLiteral("s3cret"));
        }
        ASSERT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        ASSERT_EQ(basic->pEditMode(), EditEdit);
        ASSERT_TRUE(ExecSql(dbPath, c.lowerBob));
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5171)});
        EXPECT_EQ(Ann().toStdString(), "1|-1|0");
        // Ann as stored, nothing left to save.
        EXPECT_EQ(Value(1), "40000");
        EXPECT_EQ(basCombo::ItemId(Combo(SecurityLevel), Combo(SecurityLevel)->currentIndex()), 1);
        EXPECT_TRUE(Check(CanLogIn)->isChecked());
        EXPECT_FALSE(Check(ExEmployee)->isChecked());
        EXPECT_EQ(basic->pEditMode(), EditView);
        EXPECT_FALSE(basic->pDataEntered());
        delete basic;
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), "0");
}

}  // namespace
