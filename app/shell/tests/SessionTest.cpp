/*
 * Checks that the session state loads from the database and that LoadForm opens, reuses and
 * refuses screens. SetUp makes a new database folder and opens a session on it without running the
 * start-up; the tests then change rows with Exec, call the loader again and read
 * basMain::Session() or the recorded message boxes. The LoadForm tests register TestScreen
 * factories first and need a frmMain alive before they call LoadForm. Each screen a factory builds
 * is appended to made, so its position there is its order of creation.
 */
#include "ShellTestSupport.h"

#include "Clock.h"
#include "ScreenForm.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>

#include <functional>

using namespace shelltest;

namespace {

// A screen as LoadForm sees one.
class TestScreen : public QWidget, public ScreenForm {
public:
    QWidget* Widget() override { return this; }
    int pFormId() const override { return formId; }
    void setPFormId(int id) override { formId = id; }
    int pEditMode() const override { return editMode; }
    // The hook runs after the mode is stored and inside LoadForm's own call, so an exception
    // thrown by it passes through LoadForm as a failed opening would.
    void setPEditMode(int mode) override
    {
        editMode = mode;
        if (onOpening)
            onOpening(*this);
    }
    void setPListType(int type) override { listType = type; }
    void setPInitialValue(const QString& value) override { initialValue = value; }

    int formId = 0;
    int editMode = 0;
    // Starts at -1 so that a list type that was never set differs from one set to 0.
    int listType = -1;
    QString initialValue;
    int paints = 0;
    // What the next screens do when their mode is set (a screen's opening fill).
    static inline std::function<void(TestScreen&)> onOpening;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Holds plain pointers and does not own the screens. Entries stay when a screen goes away, so the
// size counts screens built, including those whose opening failed.
QList<TestScreen*> made;

void registerTestScreens()
{
    // TearDown unregisters the same ids, so the two lists must change together. Ids 5 and 11 are
    // left out because LoadFormRefusals relies on them having no screen.
    for (int id : {1, 2, 3, 7, 16})
        basMain::RegisterScreen(id, [] {
            auto* s = new TestScreen;
            s->setMinimumSize(200, 100);
            made << s;
            return s;
        });
}

class SessionTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base runs first: it removes the machine settings file, and NewDatabaseFolder then
        // writes the database location into a new one. The other way round the location would be
        // lost.
        ShellTest::SetUp();
        folder = NewDatabaseFolder();
        path = folder + QStringLiteral("/Quorvel.db");
        OpenSession(folder);
    }
    void TearDown() override
    {
        for (int id : {1, 2, 3, 7, 16})
            basMain::UnregisterScreen(id);
        // The list and the hook are static, so without this they would carry over into the next
        // test; a hook left behind could also refer to locals that no longer exist.
        made.clear();
        TestScreen::onOpening = nullptr;
        ShellTest::TearDown();
    }
    QString folder;
    QString path;
};

}  // namespace

TEST_F(SessionTest, SystemConfigurationValues)
{
    // The backup cut-off is counted back from the current time, so the clock is held at noon on 10
    // March while the configuration loads.
    zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopCompanyName = NULL, sopLastAutoBackup = '2026-03-09 08:00:00', "
                               "sopAutoBackupNbr = 6, sopAutoBackupPeriod = 1, sopAutoBackupKeepNbr = 2, "
                               "sopAutoBackupKeepPeriod = 3, sopUseTax1 = -1, sopTax1Name = 'GST', "
                               "sopTax1ServicesRate = 0.125, sopTax1ProductsRate = 0.1, sopUseTax2 = 0, "
                               "sopTax2Name = 'PST', sopTax2ServicesRate = 0.07, sopTax2ProductsRate = 0.05, "
                               "sopWorkSunday = -1, sopWorkMonday = 0")});
    ASSERT_TRUE(basMain::GetSystemConfig());
    zx::Clock::Release();
    EXPECT_EQ(basMain::Session().sopCompanyName, "");
    // The last backup at 08:00 plus 6 units of period 1 gives 14:00 on the same day, so period 1
    // counts hours.
    EXPECT_EQ(basMain::Session().dteNextAutoBackup, QDateTime(QDate(2026, 3, 9), QTime(14, 0)));
    // Two units of period 3 back from 10 March 12:00 is 24 February 12:00, fourteen days, so
    // period 3 counts weeks.
    EXPECT_EQ(basMain::Session().dteKeepBackupsFrom, QDateTime(QDate(2026, 2, 24), QTime(12, 0)));
    EXPECT_EQ(basMain::Session().sopTax1Name, "GST");
    // Currency keeps four decimal places in a whole number: 0.125 is 1250 raw.
    EXPECT_EQ(basMain::Session().sopTax1ServicesRate, zx::Currency::fromRaw(1250));
    // The second tax is off: its rates read 0 whatever the columns hold.
    EXPECT_EQ(basMain::Session().sopTax2ServicesRate, zx::Currency());
    EXPECT_EQ(basMain::Session().sopTax2ProductsRate, zx::Currency());
    // The array starts on Monday: index 0 is sopWorkMonday, set to 0 above, and index 6 is
    // sopWorkSunday, set to -1 for true.
    EXPECT_FALSE(basMain::Session().sopWorkDays[0]);
    EXPECT_TRUE(basMain::Session().sopWorkDays[6]);
    EXPECT_EQ(basMain::Session().sRunName, "Run");
    EXPECT_EQ(basMain::Session().sRunsName, "Runs");
    EXPECT_TRUE(Messages().isEmpty());
}

// Changes made in the configuration screen are told once, at the reload.
TEST_F(SessionTest, TaxRuleChangeIsToldOnce)
{
    // The first load gives the later ones a rule to compare with and says nothing itself.
    ASSERT_TRUE(basMain::GetSystemConfig());
    ASSERT_EQ(basMain::Session().sopTaxRuleTypeSid, 1);
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = 2")});
    ASSERT_TRUE(basMain::GetSystemConfig());
    ASSERT_TRUE(basMain::GetSystemConfig());
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = 1")});
    ASSERT_TRUE(basMain::GetSystemConfig());
    // Four loads give two messages: the change from 1 to 2 and the change back. The repeated load
    // with rule 2 adds none.
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_TRUE(Messages()[0].contains("Inclusive of Tax - please note"));
    EXPECT_TRUE(Messages()[1].contains("Exclusive of Tax - please note"));
    EXPECT_EQ(prompter->asked[0].style, zx::mb::Information);
}

TEST_F(SessionTest, ConfigurationErrorsAreReported)
{
    // Unlike the company name, which reads as empty text when NULL, a NULL here makes the whole
    // load fail.
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopApptTimeSlots = NULL")});
    EXPECT_FALSE(basMain::GetSystemConfig());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Error #94: Invalid use of Null"));
    EXPECT_TRUE(Messages()[0].contains("Function:  GetSystemConfig"));

    Exec(path, {QStringLiteral("DELETE FROM SystemOptions")});
    EXPECT_FALSE(basMain::GetSystemConfig());
    EXPECT_TRUE(Messages().last().startsWith("Error #2103: Unable to get system configuration options."));
}

TEST_F(SessionTest, UserOptions)
{
    Exec(path, {QStringLiteral("UPDATE UserOptions SET optEmailName = NULL, optEmailSMTP = NULL, "
                               "optCustomerFormStartMode = 4 WHERE optUserId = 1")});
    // The session's user id selects the options row, so it must be set before the call.
    basMain::Session().iUserId = 1;
    ASSERT_TRUE(basMain::GetUserOptions());
    EXPECT_EQ(basMain::Session().optEmailName, "");
    EXPECT_EQ(basMain::Session().optEmailSMTP, "");
    EXPECT_EQ(basMain::Session().optEmailSMTPPort, "25");
    EXPECT_EQ(basMain::Session().optCustomerFormStartMode, 4);
    EXPECT_TRUE(basMain::Session().optConfirmDeletes);

    basMain::Session().iUserId = 42;
    EXPECT_FALSE(basMain::GetUserOptions());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Error #2100: Unable to get user options for User Id '42'."));
}

TEST_F(SessionTest, LoadFormOpensAndReusesScreens)
{
    registerTestScreens();
    frmMain main;
    main.show();

    ASSERT_TRUE(basMain::LoadForm(1, 1));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->formId, 1);
    EXPECT_EQ(made[0]->editMode, 1);
    // Instance numbers run across all form ids in order of opening: the second screen of form 1 is
    // the third opened and gets 3.
    EXPECT_EQ(made[0]->pInstance(), 1);

    // The same mode brings it to the front; another mode opens a second one.
    ASSERT_TRUE(basMain::LoadForm(7, 0));
    ASSERT_TRUE(basMain::LoadForm(1, 1));
    EXPECT_EQ(made.size(), 2);
    EXPECT_EQ(main.ActiveScreen(), made[0]);
    EXPECT_EQ(basFormSetup::CurrentForm, made[0]);
    ASSERT_TRUE(basMain::LoadForm(1, 4));
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[2]->pInstance(), 3);
    // Mode 0 takes any open screen of the id.
    ASSERT_TRUE(basMain::LoadForm(1, 0));
    EXPECT_EQ(made.size(), 3);
    EXPECT_EQ(main.ActiveScreen(), made[0]);

    // Presets; configuring alert types is a screen of its own.
    ASSERT_TRUE(basMain::LoadForm(2, 2, QStringLiteral("9"), QStringLiteral("Poodle")));
    EXPECT_EQ(made.last()->listType, 9);
    EXPECT_EQ(made.last()->initialValue, "Poodle");
    ASSERT_TRUE(basMain::LoadForm(16, 1));
    EXPECT_EQ(made.last()->formId, 16);
    EXPECT_EQ(made.last()->pInstance(), 5);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(main.Screens().size(), 5);
}

// A screen is painted once it is built and filled: a status text set on the
// way is painted at once, and paints the status bar alone. However the
// opening ends, the document area paints again afterwards.
TEST_F(SessionTest, AScreenIsPaintedOnceItIsOpened)
{
    registerTestScreens();
    frmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Starts at -1, so the 0 expected below also proves that the hook ran.
    int paintsWhileOpening = -1;
    TestScreen::onOpening = [&](TestScreen& s) {
        // update() only queues a paint. The count would rise here only if setting the status text
        // made the waiting paints of the document area happen as well.
        s.update();  // filled
        main.SetPanelText(1, QStringLiteral("Searching for matching records..."));
        paintsWhileOpening = s.paints;
    };
    ASSERT_TRUE(basMain::LoadForm(1, 1));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(paintsWhileOpening, 0);
    EXPECT_EQ(main.PanelText(1), "Searching for matching records...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return made[0]->paints > 0; }));

    // An opening that fails part-way.
    TestScreen::onOpening = [](TestScreen&) { zx::Raise(5, QStringLiteral("Invalid procedure call"), "test"); };
    EXPECT_FALSE(basMain::LoadForm(2, 1));
    TestScreen::onOpening = nullptr;
    ASSERT_TRUE(basMain::LoadForm(3, 1));
    // The screen whose opening failed was built too and sits at index 1, so the one opened after
    // it is at index 2.
    ASSERT_EQ(made.size(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return made[2]->paints > 0; }));
    EXPECT_TRUE(main.mdiArea()->viewport()->updatesEnabled());
}

TEST_F(SessionTest, LoadFormRefusals)
{
    registerTestScreens();
    frmMain main;
    main.show();

    // A form id LoadForm does not open.
    EXPECT_FALSE(basMain::LoadForm(11, 0));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Error #2102: An unknown Form Id '11' was passed to this function."));
    EXPECT_TRUE(Messages()[0].contains("Function:  LoadForm"));

    // A screen that is not there yet says so.
    EXPECT_FALSE(basMain::LoadForm(5, 1));
    EXPECT_EQ(Messages().last(), "The screen 'Products' is not part of this version of Quorvel.");

    // A list type that is not a number.
    EXPECT_FALSE(basMain::LoadForm(2, 2, QStringLiteral("x")));
    EXPECT_TRUE(Messages().last().startsWith("Error #13: Type mismatch"));
    // The screen was built before the list type was converted, so the count is 1, but the main
    // window does not keep it.
    EXPECT_EQ(made.size(), 1);
    EXPECT_TRUE(main.Screens().isEmpty());

    // Rights: the employees screen is for security level 1 in multi-user mode.
    basMain::Session().bMultiUser = true;
    basMain::Session().iSecurityLevel = 2;
    // Drops the earlier messages so that the whole list can be compared below.
    prompter->asked.clear();
    EXPECT_FALSE(basMain::LoadForm(3, 1));
    EXPECT_EQ(Messages(), QStringList{"You do not have the rights to open this screen; please contact your system administrator."});
    basMain::Session().iSecurityLevel = 1;
    EXPECT_TRUE(basMain::LoadForm(3, 1));
    basMain::Session().bMultiUser = false;
    basMain::Session().iSecurityLevel = 0;
    EXPECT_TRUE(basMain::LoadForm(3, 1));
}
