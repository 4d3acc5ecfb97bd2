// The pick list: what comes back for each way the user ends it.
#include "DialogTestSupport.h"
#include "frmSelectList.h"
#include "Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace dialogtest {
namespace {

// Ends the pick list in each way a user can and compares the returned id, then checks the form on
// its own. Choose returns only after the list has ended, so ChooseWith queues a callback
// beforehand that finds the visible list, records its state in seen and plays the user's part. The
// later tests skip Choose and load the form directly, once with changed size definitions.
class SelectListTest : public DialogTest {
protected:
    // Runs Choose on three lines; act does to the shown pick list what the user does.
    qint64 ChooseWith(const std::function<void(frmSelectList&)>& act)
    {
        // Queued before Choose is called, because the list has to be driven while that call is
        // still running.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<frmSelectList*>(w); p && p->isVisible()) {
                    // Recorded before act runs, since act may close the list.
                    seen = {p->Caption(), p->lblInstructions->text(), QString::number(p->lstSelect->count()),
                            QString::number(p->lstSelect->currentRow()), p->cmdOK->isEnabled() ? "on" : "off"};
                    act(*p);
                    return;
                }
            ADD_FAILURE() << "no pick list shown";
        });
        // The ids differ from the row numbers, so returning a row would fail. 4000000000 exceeds
        // the signed 32-bit maximum of 2147483647, so a narrowed id would fail too.
        return frmSelectList::Choose("Delete Appointment", "Pick one.",
                                     {{"09:00 - 10:00 Ann Lee, Rex (Future Appt)", 31},
                                      {"09:00 - 09:30 Bo Yu, Tia (Completed Appt)", 4000000000LL},
                                      {"09:15 - 09:45 Cy Ode, Max (Customer No Show)", 33}});
    }
    QStringList seen;
};

TEST_F(SelectListTest, ReturnsTheChosenIdOrZero)
{
    struct Case {
        const char* name;
        std::function<void(frmSelectList&)> act;
        qint64 expected;
    };
    const QList<Case> cases = {
        {"OK on the first line", [](frmSelectList& p) { QTest::mouseClick(p.cmdOK, Qt::LeftButton); }, 31},
        {"OK on another line",
         [](frmSelectList& p) {
             p.lstSelect->setCurrentRow(1);
             QTest::mouseClick(p.cmdOK, Qt::LeftButton);
         },
         4000000000LL},
        {"double click",
         [](frmSelectList& p) {
             // Mouse events of an item view go to its viewport, and visualItemRect is in viewport
             // coordinates.
             QListWidgetItem* item = p.lstSelect->item(2);
             const QPoint at = p.lstSelect->visualItemRect(item).center();
             QTest::mouseClick(p.lstSelect->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(p.lstSelect->viewport(), Qt::LeftButton, {}, at);
         },
         33},
        {"Cancel", [](frmSelectList& p) { QTest::mouseClick(p.cmdCancel, Qt::LeftButton); }, 0},
        {"Esc", [](frmSelectList& p) { QTest::keyClick(p.lstSelect, Qt::Key_Escape); }, 0},
        {"close box", [](frmSelectList& p) { p.close(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a case whose list never appears can't pass on the previous case's state.
        seen.clear();
        EXPECT_EQ(ChooseWith(c.act), c.expected);
        // Row 0 is already current and OK enabled, which is why the first case clicks OK without
        // selecting and gets 31.
        EXPECT_EQ(seen, (QStringList{"Delete Appointment", "Pick one.", "3", "0", "on"}));
        // Pending deletes run first, so a list found below was really left behind.
        ProcessDeletes();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<frmSelectList*>(w), nullptr) << "left behind";
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SelectListTest, StartsWithNothingChosenAndOkOff)
{
    frmSelectList pick;
    ASSERT_TRUE(pick.Load());
    EXPECT_EQ(pick.pFormId(), 17);
    EXPECT_EQ(pick.pObjectName(), "frmSelectList");
    EXPECT_EQ(pick.pSelectedId(), 0);
    EXPECT_FALSE(pick.cmdOK->isEnabled());
    EXPECT_EQ(pick.cmdOK->text(), "&OK");
    EXPECT_EQ(pick.cmdCancel->text(), "&Cancel");
    // OK with no line chosen changes nothing.
    pick.AddLine("a", 9);
    // Called directly, because a disabled button ignores mouse clicks.
    pick.cmdOK_Click();
    EXPECT_EQ(pick.pSelectedId(), 0);
}

// Its size comes from the definitions of form 17, as every screen's does.
class SizedSelectListTest : public SelectListTest {
protected:
    void PrepareDefinitions() override
    {
        // Confirms the starting size differs from the one set below, so the size test can't pass
        // on unchanged definitions.
        ASSERT_EQ(enginetest::QueryOne(defsPath, "SELECT frmHeight || ' ' || frmWidth FROM FormMaster WHERE frmId = 17"),
                  "1980 6645");
        ASSERT_TRUE(enginetest::ExecSql(defsPath, "UPDATE FormMaster SET frmHeight = 3000, frmWidth = 9000 "
                                                  "WHERE frmId = 17;"));
    }
};

TEST_F(SizedSelectListTest, TakesItsSizeFromTheDefinitionsOfItsForm)
{
    frmSelectList pick;
    ASSERT_TRUE(pick.Load());
    // Definitions are in twips, 1440 to the inch: 9000 make 600 pixels at 96 dpi.
    EXPECT_EQ(pick.width(), twips::ToPixels(9000, &pick));
    EXPECT_EQ(pick.height(), twips::ToPixels(3000, &pick));
    EXPECT_EQ(pick.pAllowedActions(), "");
}

}  // namespace
}  // namespace dialogtest
