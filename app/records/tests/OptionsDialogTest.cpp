// The options dialog on the shipped definitions of forms 11 and 12 and a new
// database made from blank.db.
#include "DbValue.h"
#include "EngineTestSupport.h"
#include "OptionsFormRules.h"
#include "QuorvelStrings.h"
#include "Screens.h"
#include "basMain.h"
#include "SecretStore.h"
#include "Session.h"
#include "frmOptions.h"
#include "WidgetFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

// Fixture that gives each test its own copy of the databases and drives a real frmOptions on it.
// SetUp prepares the engine, the scripted message boxes and the session; a test calls Open() with
// a form id, reaches the controls by field id through Row() and its companions, and compares what
// the dialog shows with what Value() reads from the database. Messages to the user end up in
// prompter->asked, so a test can check them without a person answering.
class OptionsTest : public enginetest::ScreenTest {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(CopyDatabases(QStringLiteral("opt")));
        Exec(QStringLiteral("UPDATE SystemOptions SET sopEdition = 'USA'"));
        UseEngineDatabases();
        ScriptMessageBoxes();

        session.sopTimeFormatSid = 1;
        formengine::Services& s = formengine::services();
        // There is no main window in these tests, so the status bar text goes nowhere and the list
        // of open screens is empty.
        s.SetStatusBarText = [](int, const QString&) {};
        s.OpenScreens = [] { return QList<ScreenForm*>(); };

        // User 1 is the one whose row the tests update and query in UserOptions and whose id is
        // part of the key in the secret store. The tests depend on this value.
        basMain::Session().iUserId = 1;
        basMain::Session().bMultiUser = false;
        basMain::Session().iSecurityLevel = 0;
        basMain::Session().optCurrentColour = 12648447;
    }

    void TearDown() override
    {
        // The dialog goes before the engine and the databases it was built on. When a test has
        // already closed it, the QPointer is null and delete does nothing.
        delete dialog;
        ResetEngine();
        // The session outlives the fixture, so the user and the security settings a test changed
        // are put back for whichever test runs next.
        basMain::Session().iUserId = 0;
        basMain::Session().bMultiUser = false;
        basMain::Session().iSecurityLevel = 0;
        CloseEngineDatabases();
    }

    // A statement that fails is reported with its SQL as a non-fatal failure, so the test goes on
    // after it.
    void Exec(const QString& sql) { EXPECT_TRUE(enginetest::ExecSql(dbPath, sql)) << sql.toStdString(); }

    // The first column of the first row of a query of the database, "<null>" for null.
    QString Value(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }

    // Replaces any dialog still open with a new one. The form id has to be set before Load(),
    // which builds the tabs and fields from it. The result is kept in loaded, because the dialog
    // itself is returned, so callers assert loaded before touching a control. The dialog is not
    // shown: a test that needs focus or a layout shows it itself.
    frmOptions* Open(int formId)
    {
        delete dialog;
        dialog = new frmOptions;
        dialog->setPFormId(formId);
        loaded = dialog->Load();
        return dialog;
    }

    // Turns a field id into its position in dialog->Fields. It is negative when the form has no
    // such field, which EveryEditionGetsItsAddressFields uses to tell fields 50 and 55 apart.
    int Row(int fieldId) const { return basFormActions::LocateByFieldId(*dialog, fieldId); }
    // value() yields null where the row has no entry, so asking for a field of another control
    // kind gives a null pointer and not a wrong control. The three helpers below work the same
    // way.
    QLineEdit* Text(int fieldId) const { return dialog->txtData.value(Row(fieldId)); }
    QComboBox* Combo(int fieldId) const { return dialog->cboData.value(Row(fieldId)); }
    QCheckBox* Check(int fieldId) const { return dialog->chkData.value(Row(fieldId)); }
    QLabel* Label(int fieldId) const { return dialog->lblData.value(Row(fieldId)); }
    // Indexes Fields directly, unlike the helpers above, so the field must exist on the open form.
    bool Required(int fieldId) const { return dialog->Fields[Row(fieldId)].IsRequired; }

    // Sets the value through the engine's own setter and not by keys. The ASSERT inside leaves
    // just this helper: a calling test carries on with its next line even when the value was not
    // taken.
    void SetCombo(int fieldId, const QString& value)
    {
        const FieldDef& f = dialog->Fields[Row(fieldId)];
        ASSERT_TRUE(basFormActions::SetControlValue(*dialog, f.ControlType, f.DataType, Row(fieldId), value, QString()))
            << fieldId << " " << value.toStdString();
    }

    // Types into a text box as the user does.
    void Type(int fieldId, const QString& text)
    {
        QLineEdit* box = Text(fieldId);
        box->selectAll();
        // keyClicks with an empty text would send no key at all and leave the old text standing,
        // so emptying a box needs a Delete over the selection. Otherwise the first key typed
        // replaces the selected text.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }

    // Narrows the record to entries of the kind "message". The list grows until prompter->asked is
    // cleared, so tests that loop over cases clear it between them.
    QStringList Messages() const { return ScreenTest::Messages(QStringLiteral("message")); }

    static QString Res(int id) { return quorvel::GetResourceString(id); }

    // Becomes null by itself when the dialog is destroyed. Tests rely on this: a non-null pointer
    // after OK means that the dialog stayed open, and a null one that it closed.
    QPointer<frmOptions> dialog;
    bool loaded = false;
};

TEST_F(OptionsTest, PersonalOptionsOpenOnTheirFirstTabWithTheUsersRecordAndApplyOffered)
{
    // Written before Open(), since Load() reads the record. Ticked boxes are stored as -1 and
    // unticked ones as 0.
    Exec(QStringLiteral("UPDATE UserOptions SET optConfirmDeletes = 0, optProductFormStartMode = 4, "
                        "optConnectInternet = -1, optInternetDSN = 'Office' WHERE optUserId = 1"));
    Open(12);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Personal Options"));
    // SelectedTab() counts from 1 while tabOptions counts from 0, so tab 1 here is index 0 there.
    // Mixing the two shifts a check by one tab.
    EXPECT_EQ(dialog->SelectedTab(), 1);
    EXPECT_EQ(dialog->tabOptions->count(), 3);
    EXPECT_TRUE(dialog->cmdApply->isEnabled());
    EXPECT_EQ(dialog->pEditMode(), EditNone);
    EXPECT_EQ(Check(10)->checkState(), Qt::Checked);
    EXPECT_EQ(Check(30)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Combo(310)->currentText(), Res(1158));
    EXPECT_EQ(Combo(300)->currentText(), Res(1156));
    // A stored ticked dial-up box leaves its dependants on.
    EXPECT_EQ(Text(210)->text(), QStringLiteral("Office"));
    EXPECT_TRUE(Text(210)->isEnabled());
    EXPECT_TRUE(Required(210));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(OptionsTest, TabsBuildTheirFieldsOnceAndCtrlTabCyclesBothWays)
{
    Open(11);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(dialog->tabOptions->count(), 5);
    // Taken after Load(), when the fields of all tabs exist already. The same count after
    // switching tabs shows that a tab is not built a second time, which would add rows and lose
    // typed text.
    const qsizetype built = dialog->Fields.size();
    EXPECT_GT(built, 0);
    for (const TabDef& t : dialog->Tabs)
        EXPECT_TRUE(t.FieldsBuilt);
    // The dialog is not shown in this test, so isVisible() would be false for all its controls.
    // isHidden() tells whether the control itself was hidden, which is what a tab switch changes.
    EXPECT_FALSE(Text(10)->isHidden());
    EXPECT_TRUE(Check(800)->isHidden());

    // Typed text stays while the user looks at another tab.
    Type(10, QStringLiteral("Pampered Paws"));
    dialog->tabOptions->setCurrentIndex(2);
    EXPECT_TRUE(Text(10)->isHidden());
    EXPECT_FALSE(Check(800)->isHidden());
    dialog->tabOptions->setCurrentIndex(0);
    EXPECT_EQ(dialog->Fields.size(), built);
    EXPECT_EQ(Text(10)->text(), QStringLiteral("Pampered Paws"));
    EXPECT_FALSE(Text(10)->isHidden());

    // From a field, as the user presses the keys.
    struct Step {
        // The steps are not independent: each starts on the tab where the one before ended. From
        // tab 1 the selection runs 2, 1, 5, 1, 2 and stays at 2. A step added in the middle
        // changes what the later ones must expect.
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expected;
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 5},  // wraps to the last
        {Qt::Key_Tab, Qt::ControlModifier, 1},                          // wraps to the first
        {Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, 2},        // Alt does not matter
        {Qt::Key_Backtab, Qt::ShiftModifier, 2},                        // Shift+Tab alone moves no tab
    };
    for (const Step& s : steps) {
        // The key goes to the last control of the current tab, where a plain Tab would leave the
        // page, so the dialog has to catch the combination before the field uses it. Without such
        // a control the dialog itself gets the key.
        QWidget* focus = dialog->FieldControl(dialog->Tabs[dialog->SelectedTab() - 1].LastControl);
        QTest::keyClick(focus ? focus : dialog.data(), s.key, s.mods);
        EXPECT_EQ(dialog->SelectedTab(), s.expected);
    }
}

TEST_F(OptionsTest, SaveChecksOfTheConfiguration)
{
    // One dialog serves all the cases, so each case sets all seven controls again and nothing
    // carries over from the one before.
    Open(11);
    ASSERT_TRUE(loaded);
    struct Case {
        const char* name;
        QString start, end, period;
        bool tax1, tax2;
        QString name1, name2;
        int message;  // 0: passes
    };
    const QString gst = QStringLiteral("GST");
    // The cases sit on both sides of each limit. An end equal to the start is refused and one half
    // an hour later passes; a period of 0 or 0.5 is refused, while 1 and a blank one pass. Tax
    // names are compared with regard to case, so "GST" and "gst" may stand together, and equal
    // names are no objection while tax 2 is off.
    const Case cases[] = {
        {"same start and end", QStringLiteral("09:00"), QStringLiteral("09:00"), QString(), true, false, gst, QString(), 5045},
        {"end before start", QStringLiteral("10:00"), QStringLiteral("09:30"), QString(), true, false, gst, QString(), 5045},
        {"half an hour", QStringLiteral("09:00"), QStringLiteral("09:30"), QString(), true, false, gst, QString(), 0},
        {"period 0", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("0"), true, false, gst, QString(), 5097},
        {"period 0.5", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("0.5"), true, false, gst, QString(), 5097},
        {"period 1", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("1"), true, false, gst, QString(), 0},
        {"tax 2 alone", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("3"), false, true, gst, QStringLiteral("PST"), 5112},
        {"same names", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("3"), true, true, gst, gst, 5113},
        {"names differ in case", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("3"), true, true, gst, QStringLiteral("gst"), 0},
        {"same names, tax 2 off", QStringLiteral("09:00"), QStringLiteral("17:00"), QStringLiteral("3"), true, false, gst, gst, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->asked.clear();
        SetCombo(400, c.start);
        SetCombo(410, c.end);
        // setText and setCheckState put the values in without keys or clicks, so this test is
        // about the checks alone and the key filters have no part in it.
        Text(280)->setText(c.period);
        Check(800)->setCheckState(c.tax1 ? Qt::Checked : Qt::Unchecked);
        Check(840)->setCheckState(c.tax2 ? Qt::Checked : Qt::Unchecked);
        Text(810)->setText(c.name1);
        Text(850)->setText(c.name2);
        // Called directly, without the dialog's Save(), so that the answer comes from these checks
        // and not from the required fields. It returns true when the configuration may be saved.
        const bool passed = basMain::OptionsForm_Save(*dialog, 11);
        EXPECT_EQ(passed, c.message == 0);
        if (c.message == 0) {
            EXPECT_TRUE(Messages().isEmpty());
        } else {
            ASSERT_EQ(Messages().size(), 1);
            EXPECT_EQ(Messages().first(), Res(c.message));
            EXPECT_EQ(prompter->asked.first().title, QStringLiteral("Quorvel"));
        }
    }
    // The personal options pass whatever they hold.
    EXPECT_TRUE(basMain::OptionsForm_Save(*dialog, 12));

    // A refused save writes nothing; box 100 stays ticked.
    SetCombo(400, QStringLiteral("09:00"));
    SetCombo(410, QStringLiteral("09:00"));
    Type(10, QStringLiteral("Refused Ltd"));
    // Here the same refusal is met through the whole save. The company name stays null and
    // sopHasDisplayed stays 0; a save that goes through sets the latter to -1, as
    // ApplyThenCancelKeepsWhatWasApplied shows.
    EXPECT_FALSE(dialog->Save());
    EXPECT_EQ(Check(100)->checkState(), Qt::Checked);
    EXPECT_EQ(Value(QStringLiteral("SELECT sopCompanyName FROM SystemOptions")), QStringLiteral("<null>"));
    EXPECT_EQ(Value(QStringLiteral("SELECT sopHasDisplayed FROM SystemOptions")), QStringLiteral("0"));
}

TEST_F(OptionsTest, SwitchBoxesToggleTheirDependantsAndTheirRequiredFlags)
{
    Open(11);
    ASSERT_TRUE(loaded);
    dialog->tabOptions->setCurrentIndex(4);
    // A new database backs up automatically: 620 ticked, its dependants on.
    ASSERT_EQ(Check(620)->checkState(), Qt::Checked);
    // Remembered while the box is enabled, to be compared after it is switched off: box 630 keeps
    // its background when it is disabled.
    const QColor lastBackupColour = Text(630)->palette().color(QPalette::Base);
    // FieldControl() gives the control of a row whatever its kind, so one loop covers all the
    // dependants. Enabled state and required flag must change together: a field that was disabled
    // yet still required could stop a save with no way for the user to fill it.
    for (int id : {630, 640, 650, 660, 670}) {
        EXPECT_TRUE(dialog->FieldControl(Row(id))->isEnabled()) << id;
        EXPECT_TRUE(Required(id)) << id;
    }
    Check(620)->click();
    for (int id : {630, 640, 650, 660, 670}) {
        EXPECT_FALSE(dialog->FieldControl(Row(id))->isEnabled()) << id;
        EXPECT_FALSE(Required(id)) << id;
    }
    EXPECT_FALSE(Label(630)->isEnabled());
    EXPECT_FALSE(Label(640)->isEnabled());
    EXPECT_EQ(Text(630)->palette().color(QPalette::Base), lastBackupColour);
    Check(620)->click();
    for (int id : {630, 640, 650, 660, 670}) {
        EXPECT_TRUE(dialog->FieldControl(Row(id))->isEnabled()) << id;
        EXPECT_TRUE(Required(id)) << id;
    }

    // Tax 2 is off in a new database; its box switches 850 to 880.
    dialog->tabOptions->setCurrentIndex(2);
    // The loops below depend on this starting state, because click() toggles: the first click
    // switches tax 2 on and the second switches it off again.
    ASSERT_EQ(Check(840)->checkState(), Qt::Unchecked);
    for (int id : {850, 860, 870, 880})
        EXPECT_FALSE(dialog->FieldControl(Row(id))->isEnabled()) << id;
    Check(840)->click();
    for (int id : {850, 860, 870})
        EXPECT_TRUE(Required(id)) << id;
    EXPECT_TRUE(Check(880)->isEnabled());
    // Box 880 is enabled along with the others but does not become required, so it stands outside
    // the loop above.
    EXPECT_FALSE(Required(880));
    Check(840)->click();
    EXPECT_FALSE(Check(880)->isEnabled());
    EXPECT_TRUE(Label(880)->isEnabled());  // the compound box's label stays as it is
    EXPECT_FALSE(Label(850)->isEnabled());

    // Tax 1 is on in a new database, so here the first click switches off and the second switches
    // on, the reverse of tax 2.
    Check(800)->click();
    for (int id : {810, 820, 830}) {
        EXPECT_FALSE(Text(id)->isEnabled()) << id;
        EXPECT_FALSE(Required(id)) << id;
    }
    Check(800)->click();
    for (int id : {810, 820, 830}) {
        EXPECT_TRUE(Text(id)->isEnabled()) << id;
        EXPECT_TRUE(Required(id)) << id;
    }
    EXPECT_TRUE(dialog->cmdApply->isEnabled());

    // The personal options' dial-up box.
    Open(12);
    ASSERT_TRUE(loaded);
    // In a new database the dial-up box 200 is unticked, so its dependants start disabled.
    // PersonalOptionsOpenOnTheirFirstTabWithTheUsersRecordAndApplyOffered covers the stored ticked
    // state.
    EXPECT_FALSE(Text(210)->isEnabled());
    EXPECT_FALSE(Check(220)->isEnabled());
    EXPECT_FALSE(Required(210));
    Check(200)->click();
    EXPECT_TRUE(Text(210)->isEnabled());
    EXPECT_TRUE(Label(220)->isEnabled());
    EXPECT_TRUE(Required(210));
}

TEST_F(OptionsTest, SystemConfigurationOpensReadyToTypeTheBusinessName)
{
    // The dialog as the main window opens it: modal, until Cancel closes it.
    RegisterScreens();
    QString focused, typed, businessName;
    // ShowOptions() does not return while the modal dialog is open. The zero timer is set
    // beforehand and fires inside the dialog's own event loop, where the lambda can look at the
    // dialog and close it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<frmOptions*>(w);
            if (!shown || !shown->isVisible())
                continue;
            // The fixture's pointer is set to the dialog that ShowOptions() made, so that Text()
            // and the other helpers work on it.
            dialog = shown;
            businessName = Text(10)->objectName();
            shown->activateWindow();
            // A widget has the focus just while its window is active. If the window does not
            // become active, focused and typed stay empty and the checks after ShowOptions() fail.
            if (QTest::qWaitForWindowActive(shown) && QApplication::focusWidget()) {
                focused = QApplication::focusWidget()->objectName();
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Paws"));
                typed = Text(10)->text();
            }
            // Outside the condition on purpose: without this click the modal loop would go on and
            // the test would hang instead of failing.
            shown->cmdCancel->click();
        }
    });
    basMain::ShowOptions(11, nullptr);
    // Guards the comparison after it. If the lambda had found no dialog, focused and businessName
    // would both be empty and would count as equal.
    EXPECT_FALSE(businessName.isEmpty());
    EXPECT_EQ(focused, businessName);
    EXPECT_EQ(typed, QStringLiteral("Paws"));
    // A dialog that was closed is destroyed by a deferred delete, which waits for an event loop.
    // The test body runs none, so the deletion is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Takes away the opener again, so that what RegisterScreens() set up does not last beyond this
    // test.
    basMain::RegisterOptionsDialog(nullptr);
}

TEST_F(OptionsTest, RequiredFieldOnAnotherTabShowsThatTabAndNothingIsSaved)
{
    Open(11);
    ASSERT_TRUE(loaded);
    // The test ends by asking which widget has the focus, and that needs a window that is shown
    // and active.
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    Type(10, QString());
    dialog->tabOptions->setCurrentIndex(2);
    ASSERT_TRUE(Text(10)->isHidden());
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    // OK normally closes the dialog. It must survive the refusal, and the checks that follow use
    // it.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5007, QStringLiteral("Business Name"))});
    // OK was pressed on tab 3, yet the dialog goes back to tab 1, shows the empty field and puts
    // the focus in it. Field 800 of tab 3 is hidden again.
    EXPECT_EQ(dialog->SelectedTab(), 1);
    EXPECT_FALSE(Text(10)->isHidden());
    EXPECT_TRUE(Check(800)->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), Text(10));
    EXPECT_EQ(Value(QStringLiteral("SELECT sopHasDisplayed FROM SystemOptions")), QStringLiteral("0"));
}

TEST_F(OptionsTest, ApplyThenCancelKeepsWhatWasApplied)
{
    Open(11);
    ASSERT_TRUE(loaded);
    // The apostrophes would end a quoted SQL text early, so the name comes back whole only if the
    // save handles them.
    Type(10, QStringLiteral("O'Brien's Grooming"));
    QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    // With everything stored there is nothing left to apply. The typing further down turns the
    // button on again.
    EXPECT_FALSE(dialog->cmdApply->isEnabled());
    EXPECT_EQ(Value(QStringLiteral("SELECT sopCompanyName FROM SystemOptions WHERE sopId = 1")),
              QStringLiteral("O'Brien's Grooming"));
    EXPECT_EQ(Value(QStringLiteral("SELECT sopHasDisplayed FROM SystemOptions")), QStringLiteral("-1"));
    // The configuration is a single row: applying it updates that row and must not add a second.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SystemOptions")), QStringLiteral("1"));

    Type(10, QStringLiteral("Never Saved"));
    EXPECT_TRUE(dialog->cmdApply->isEnabled());
    QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(Value(QStringLiteral("SELECT sopCompanyName FROM SystemOptions")), QStringLiteral("O'Brien's Grooming"));

    // Reopened, the dialog shows what was applied.
    Open(11);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Text(10)->text(), QStringLiteral("O'Brien's Grooming"));
}

// The default lengths typed by keys in the desk's own form of time ("1 h 30"
// and "0h45" in Québec French, "1.30" in Finnish) or with ":" are taken and
// stored as hours:minutes, which desks of every locale read.
TEST_F(OptionsTest, DefaultLengthsTypedInTheDesksOwnFormAreStoredAsHoursAndMinutes)
{
    struct Case { const char *locale, *appt, *unavailable; };
    // A default-constructed QLocale is a copy of the current default, so this holds the locale to
    // be put back at the end.
    const QLocale previous;
    for (const Case& c : {Case{"fr_CA", "1 h 30", "0h45"}, Case{"fi_FI", "1.30", "0:45"}, Case{"de_DE", "1:30", "0:45"}}) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // The business name is required, so a value is stored to let Apply through. Both lengths
        // go back to 01:00, so each locale has to store its own result and cannot pass on the one
        // left by the locale before.
        Exec(QStringLiteral("UPDATE SystemOptions SET sopCompanyName = 'Toilettage Noisette', "
                            "sopDefaultApptDuration = '01:00', sopDefaultEmpUnavailable = '01:00'"));
        Open(11);
        ASSERT_TRUE(loaded);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Fields[].Tab counts from 1 and the tab bar from 0, hence the subtraction.
        dialog->tabOptions->setCurrentIndex(dialog->Fields[Row(510)].Tab - 1);
        for (const auto& [field, keys] : {std::pair{510, c.appt}, std::pair{520, c.unavailable}}) {
            QTest::mouseClick(Text(field), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), Text(field));
            // Selects the stored 01:00 so that the first key replaces it. The keys are sent to
            // whatever has the focus, so a field that lost the focus while the user types would be
            // noticed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            for (const char* k = keys; *k; ++k)
                QTest::keyClick(QApplication::focusWidget(), *k);
            // While the field is being edited the text stays as typed. "1 h 30" is still "1 h 30"
            // here, and the database holds 1:30 after Apply.
            EXPECT_EQ(Text(field)->text(), QString::fromLatin1(keys));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Value(QStringLiteral("SELECT sopDefaultApptDuration || '|' || sopDefaultEmpUnavailable FROM SystemOptions")),
                  QStringLiteral("1:30|0:45"));
        delete dialog;
    }
    QLocale::setDefault(previous);
}

TEST_F(OptionsTest, MailPasswordLivesInTheSecretStoreAndIsNeverShownAgain)
{
    const QString secretKey = QStringLiteral("UserOptions/1/optEmailPassword");
    // The secret store is not part of the copied databases, so an entry left by an earlier run
    // would still be there. It is removed before the test and again at its end.
    secrets::Remove(secretKey);
    Open(12);
    ASSERT_TRUE(loaded);
    dialog->tabOptions->setCurrentIndex(2);
    EXPECT_EQ(Text(450)->echoMode(), QLineEdit::Password);
    Type(420, QStringLiteral("smtp.example.com"));
    // Holds both kinds of quotation mark, to show that the password comes back from the store
    // unchanged.
    Type(450, QStringLiteral("s3cr\"et'pw"));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(secrets::Read(secretKey), QStringLiteral("s3cr\"et'pw"));
    // The column for the password exists but stays null; the mail server typed on the same tab
    // does go into the database. The count below also makes sure that the password did not land in
    // the column beside it.
    EXPECT_EQ(Value(QStringLiteral("SELECT optEmailPassword FROM UserOptions WHERE optUserId = 1")), QStringLiteral("<null>"));
    EXPECT_EQ(Value(QStringLiteral("SELECT optEmailSMTP FROM UserOptions WHERE optUserId = 1")),
              QStringLiteral("smtp.example.com"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM UserOptions WHERE optEmailPassword IS NOT NULL "
                                   "OR optEmailSMTP LIKE '%s3cr%'")),
              QStringLiteral("0"));

    // Opened again, the box is empty; a save that leaves it alone keeps the password.
    Open(12);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Text(450)->text().isEmpty());
    Type(440, QStringLiteral("groomer"));
    // The box opens empty although a password is stored, so an empty box that was not touched has
    // to mean "unchanged". If it were saved as it stands, changing another mail setting would wipe
    // the password.
    ASSERT_TRUE(dialog->Save());
    EXPECT_EQ(secrets::Read(secretKey), QStringLiteral("s3cr\"et'pw"));
    secrets::Remove(secretKey);
}

TEST_F(OptionsTest, AColourChosenWithItsButtonLeavesApplyAsItIsAndOkSavesIt)
{
    Open(12);
    ASSERT_TRUE(loaded);
    // Apply is offered when the dialog opens. Applying once disables it, so the test can see
    // whether choosing a colour enables it again.
    QTest::mouseClick(dialog->cmdApply, Qt::LeftButton);
    ASSERT_FALSE(dialog->cmdApply->isEnabled());
    // The answer for the colour picker has to be in place before the button is clicked, because
    // the click asks for it at once.
    prompter->colours = {QColor(255, 0, 0)};
    QPushButton* button = dialog->btnData.value(Row(80));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(dialog->cmdApply->isEnabled());
    EXPECT_EQ(Text(80)->palette().color(QPalette::Base), QColor(255, 0, 0));
    // The colour box keeps its colour through the focus.
    Text(80)->setFocus();
    Check(10)->setFocus();
    EXPECT_EQ(Text(80)->palette().color(QPalette::Base), QColor(255, 0, 0));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // Red is kept in the lowest byte: QColor(255, 0, 0) is stored as 255. With red in the highest
    // of the three bytes it would be 16711680.
    EXPECT_EQ(Value(QStringLiteral("SELECT optCurrentColour FROM UserOptions WHERE optUserId = 1")), QStringLiteral("255"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(OptionsTest, EveryEditionGetsItsAddressFields)
{
    struct Edition {
        const char* code;
        bool state;  // a state chosen from the list, else a free-text region
        const char* regionLabel;
        const char* postcodeLabel;
    };
    // Fields 50 and 55 exclude each other: an edition with a list of states has 50 and lacks 55,
    // the others have 55 and lack 50. The postcode label varies separately, so "State" goes with
    // "Zip Code" in one edition and with "Postcode" in another.
    const Edition editions[] = {
        {"USA", true, "State", "Zip Code"}, {"CAN", true, "Province", "Postal Code"},
        {"AUS", true, "State", "Postcode"}, {"NZL", false, "Region", "Postcode"},
        {"UKG", false, "County", "Postcode"}, {"INT", false, "Region", "Postcode"},
    };
    for (const Edition& e : editions) {
        SCOPED_TRACE(e.code);
        // The edition decides which fields the form gets, so it is changed before Open(). A dialog
        // that is already open would not show it.
        defs->pEdition(QString::fromLatin1(e.code));
        Open(11);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Row(50) >= 0, e.state);
        EXPECT_EQ(Row(55) >= 0, !e.state);
        EXPECT_EQ(Label(e.state ? 50 : 55)->text(), QString::fromLatin1(e.regionLabel));
        EXPECT_EQ(Label(60)->text(), QString::fromLatin1(e.postcodeLabel));
        EXPECT_NE(Combo(40), nullptr);
        EXPECT_NE(Combo(90), nullptr);
    }
}

TEST_F(OptionsTest, AFullTextBoxRefusesTheNextCharacterAndSaysSo)
{
    Open(11);
    ASSERT_TRUE(loaded);
    const QString full(50, QLatin1Char('x'));
    Type(10, full);
    ASSERT_EQ(Text(10)->text(), full);
    // The fiftieth character is still accepted without a word; the message belongs to the one
    // after it.
    EXPECT_TRUE(Messages().isEmpty());
    Text(10)->setSelection(0, 5);  // refused even over a selection
    QTest::keyClick(Text(10), Qt::Key_Y);
    EXPECT_EQ(Text(10)->text(), full);
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5081, QStringLiteral("50"))});
    // Backspace removes the five characters selected above, 50 - 5 = 45. This also shows that the
    // refused key left the selection as it was.
    QTest::keyClick(Text(10), Qt::Key_Backspace);
    EXPECT_EQ(Text(10)->text().size(), 45);
}

// Every text box takes only the keys of its data type, typed or pasted, so
// nothing that is no amount reaches a save.
TEST_F(OptionsTest, TextBoxesTakeTheKeysOfTheirDataType)
{
    Open(11);
    ASSERT_TRUE(loaded);
    dialog->tabOptions->setCurrentIndex(2);
    struct Case {
        int fieldId;
        const char* typed;
        const char* kept;
    };
    // Characters that do not fit are dropped one by one and typing goes on. Of "-7x.5" the minus
    // sign and the x are lost and 7.5 remains. In the whole number 12a3 the letter is lost and 123
    // remains.
    const Case cases[] = {
        {820, "abc", ""},      // money
        {820, "-7x.5", "7.5"}, // money takes no minus sign
        {710, "12a3", "123"},  // a whole number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Text(c.fieldId)->clear();
        QTest::keyClicks(Text(c.fieldId), QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(c.fieldId)->text(), QString::fromLatin1(c.kept));
    }
    // A paste that is no amount is refused whole, and said so.
    Text(820)->clear();
    Text(820)->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(Text(820), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(820)->text(), "");
    EXPECT_EQ(Messages(), QStringList{WidgetFactory::NoAmountMessage(basFormActions::FieldCaption(*dialog, Row(820)))});
    // Drops the message about the refused paste, so that the check after Save() sees just what the
    // save itself says.
    prompter->asked.clear();
    QApplication::clipboard()->setText(QStringLiteral("8.25"));
    QTest::keyClick(Text(820), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(820)->text(), "8.25");
    // A new database has no business name, and without one the save would be stopped by the
    // required field.
    Type(10, QStringLiteral("Paws"));
    ASSERT_TRUE(dialog->Save());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT sopTax1ProductsRate FROM SystemOptions")), QStringLiteral("8.25"));
    // The 123 is what the last of the cases above left in box 710. Changing the order of the
    // cases, or adding another for 710, changes this number.
    EXPECT_EQ(Value(QStringLiteral("SELECT sopNextInvoiceNbr FROM SystemOptions")), QStringLiteral("123"));
}

// A new shop types its own city into the configuration: added to the cities at
// once, chosen, and saved.
TEST_F(OptionsTest, ATypedCityIsAddedAtOnce)
{
    // Sets up the lists behind the combo boxes before the dialog is opened.
    ASSERT_TRUE(basFormSetup::SetupComboLists());
    Open(11);
    ASSERT_TRUE(loaded);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QComboBox* city = Combo(40);
    ASSERT_TRUE(city);
    EXPECT_TRUE(dialog->btnData.value(Row(40)));
    city->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(city, QStringLiteral("Shelbyville"));
    // The question comes when the focus leaves the box, so the answer has to be ready before the
    // next line moves the focus.
    prompter->answers = {zx::mb::Yes};
    Text(10)->setFocus(Qt::MouseFocusReason);
    // Lets work that the change of focus left in the event queue finish before the result is
    // checked.
    QApplication::processEvents();
    ASSERT_EQ(prompter->asked.size(), 1);
    const QString id = Value(QStringLiteral("SELECT lstId FROM ListValues WHERE lstTypeId = 17 AND lstValue = 'Shelbyville'"));
    ASSERT_NE(id, QStringLiteral("<null>"));
    EXPECT_EQ(city->currentText(), QStringLiteral("Shelbyville"));
    // The box shows the name of the city, but its value is the id of the new row in ListValues,
    // and that id is what the configuration stores in sopCityLid.
    EXPECT_EQ(basFormActions::GetFieldValue(*dialog, Row(40)), id);
    Type(10, QStringLiteral("Paws"));
    ASSERT_TRUE(dialog->Save());
    EXPECT_EQ(Value(QStringLiteral("SELECT sopCityLid FROM SystemOptions")), id);
}

TEST_F(OptionsTest, TheMainWindowsOpenerShowsTheDialogModallyUntilItCloses)
{
    RegisterScreens();
    QString caption;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<frmOptions*>(w); shown && shown->isVisible()) {
                // Caption and modality are noted while the dialog is open, since it is gone once
                // ShowOptions() returns. The Escape key then closes it, without which the call
                // would not come back.
                caption = shown->windowTitle();
                modal = shown->isModal();
                QTest::keyClick(shown, Qt::Key_Escape);
            }
        }
    });
    basMain::ShowOptions(11, nullptr);
    EXPECT_EQ(caption, QStringLiteral("System Configuration"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletion no options dialog may be left among the windows, not even a
    // hidden one.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmOptions*>(w), nullptr);
    basMain::RegisterOptionsDialog(nullptr);
}

TEST_F(OptionsTest, AFieldEmptiedAndThenSwitchedOffKeepsItsStoredValue)
{
    Open(11);
    ASSERT_TRUE(loaded);
    Type(10, QStringLiteral("Paws"));
    dialog->tabOptions->setCurrentIndex(4);
    // Emptied while it is still required, and on its own this would stop the save. Switching 620
    // off then lifts the requirement, so Save() passes, and the empty box is not written: the
    // interval keeps the 1 of a new database.
    Type(640, QString());
    Check(620)->click();
    ASSERT_TRUE(dialog->Save());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT sopUseAutoBackup FROM SystemOptions")), QStringLiteral("0"));
    // The start-up reads the interval whether automatic backups are on or not.
    EXPECT_EQ(Value(QStringLiteral("SELECT sopAutoBackupNbr FROM SystemOptions")), QStringLiteral("1"));
}

// A rate typed the user's way is stored exactly and shown again in the user's
// form; a whole number keeps its digits.
TEST_F(OptionsTest, MoneyAndNumbersAreTypedAndShownInTheUsersLocale)
{
    struct Case {
        const char* locale;
        const char* typed;  // products rate, as typed
        const char* stored;
        const char* shown;  // when the dialog opens again
    };
    // The stored form has a decimal point in every locale, while the shown form has the mark of
    // the locale: in de_DE "7,25" is stored as 7.25 and shown as "7,25". The case of 1234,5 shows
    // that no thousands separator is put in when the dialog opens again.
    const Case cases[] = {
        {"en_US", "7.25", "7.25", "7.25"},     {"de_DE", "7,25", "7.25", "7,25"},
        {"de_DE", "1234,5", "1234.5", "1234,5"}, {"C", "7.25", "7.25", "7.25"},
        {"fr_FR", "0,125", "0.125", "0,125"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Open(11);
        ASSERT_TRUE(loaded);
        Type(10, QStringLiteral("Paws"));
        dialog->tabOptions->setCurrentIndex(2);
        Type(820, QString::fromLatin1(c.typed));
        ASSERT_EQ(Text(820)->text(), QString::fromLatin1(c.typed));  // the key filter let every key through
        Type(710, QStringLiteral("12345"));
        ASSERT_TRUE(dialog->Save());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Value(QStringLiteral("SELECT sopTax1ProductsRate FROM SystemOptions")), QLatin1String(c.stored));
        // SQLite can keep text in a numeric column. The type check rules out an amount stored as
        // text, which could look right in the line above and still fail in calculations.
        EXPECT_EQ(Value(QStringLiteral("SELECT typeof(sopTax1ProductsRate) FROM SystemOptions")), QStringLiteral("real"));
        EXPECT_EQ(Value(QStringLiteral("SELECT sopNextInvoiceNbr FROM SystemOptions")), QStringLiteral("12345"));

        Open(11);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Text(820)->text(), QLatin1String(c.shown));
        EXPECT_EQ(Text(710)->text(), QStringLiteral("12345"));
        // Saved again unchanged, the shown text is read back as the same amount.
        dialog->tabOptions->setCurrentIndex(2);
        // Typing the shown text back makes the round trip complete. If "7,25" were shown in one
        // form and read in another, an unchanged rate would change with each save.
        Type(820, Text(820)->text());
        ASSERT_TRUE(dialog->Save());
        EXPECT_EQ(Value(QStringLiteral("SELECT sopTax1ProductsRate FROM SystemOptions")), QLatin1String(c.stored));
    }
    QLocale::setDefault(previous);
}

// The default contact method of new customers: e-mail, phone or post, never
// the backup reminder's own method.
TEST_F(OptionsTest, TheDefaultContactMethodOffersOnlyTheWaysACustomerIsReached)
{
    Open(11);
    ASSERT_TRUE(loaded);
    dialog->tabOptions->setCurrentIndex(3);
    QComboBox* method = Combo(910);
    ASSERT_NE(method, nullptr);
    // The ids are compared in sorted order, so the order in which the list shows its items does
    // not matter, but a missing or an additional item does.
    EXPECT_EQ(enginetest::SortedItemIds(method), (QList<qint64>{1, 2, 3}));
}

// The tax rates typed with the keypad's decimal key (a "." on Spanish and Dutch
// keyboards, a "," on German ones), or with "." on the main keys where "." is
// no mark of the locale, are stored as typed: 5.2 %, never 52 %.
TEST_F(OptionsTest, TaxRatesTypedWithTheKeypadsDecimalKeyAreStoredAsTyped)
{
    const QLocale previous;
    for (const enginetest::DecimalKeyCase& c : enginetest::DecimalKeyCases()) {
        SCOPED_TRACE(std::string(c.locale) + (c.modifiers ? " keypad" : " main keys"));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Open(11);
        ASSERT_TRUE(loaded);
        Type(10, QStringLiteral("Paws"));
        dialog->tabOptions->setCurrentIndex(2);
        // Both rates are typed as 5, the decimal key and 2. If the key were swallowed the box
        // would hold 52, and the stored rate would be ten times too high.
        for (int id : {820, 830}) {
            Type(id, QStringLiteral("5"));
            QTest::keyClick(Text(id), c.key, c.modifiers);
            QTest::keyClicks(Text(id), QStringLiteral("2"));
        }
        ASSERT_TRUE(dialog->Save());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        // SQLite writes a real number with a point when it joins it to text, so the expected
        // string is the same for all the locales.
        EXPECT_EQ(Value(QStringLiteral("SELECT sopTax1ProductsRate || '/' || sopTax1ServicesRate FROM SystemOptions")),
                  QStringLiteral("5.2/5.2"));
    }
    QLocale::setDefault(previous);
}

// The backup stamps show as the desk writes a date and time; before the first
// automatic backup (its stored default) and without a stamp, none yet. Saving
// leaves the stamps as they are stored.
TEST_F(OptionsTest, BackupStampsInTheDesksFormAndNoneBeforeTheFirst)
{
    struct Case {
        const char* locale;
        const char* lastBackup;  // stored, or null
        const char* lastAuto;
        const char* shownBackup;
        const char* shownAuto;
    };
    const Case cases[] = {
        {"en_GB", "2026-12-18 09:01:23", "2026-12-18 21:30:05", "18/12/2026 09:01:23", "18/12/2026 21:30:05"},
        {"fr_FR", "2026-12-18 09:01:23", "2026-12-18 21:30:05", "18/12/2026 09:01:23", "18/12/2026 21:30:05"},
        {"en_GB", nullptr, "2000-01-01 00:00:00", "None yet", "None yet"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.shownAuto);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // A missing stamp has to become the bare word NULL and a given one a quoted text. Quoting
        // both would store the four letters as if they were a stamp.
        const QString backup = c.lastBackup ? QStringLiteral("'%1'").arg(QLatin1String(c.lastBackup)) : "NULL";
        Exec(QStringLiteral("UPDATE SystemOptions SET sopCompanyName = 'Paws', sopLastBackup = %1, "
                            "sopLastAutoBackup = '%2'").arg(backup, QLatin1String(c.lastAuto)));
        Open(11);
        ASSERT_TRUE(loaded);
        dialog->tabOptions->setCurrentIndex(4);
        EXPECT_EQ(Text(610)->text(), QLatin1String(c.shownBackup));
        EXPECT_EQ(Text(630)->text(), QLatin1String(c.shownAuto));
        ASSERT_TRUE(dialog->Save());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        // The boxes show a text such as "18/12/2026 09:01:23" or "None yet", which is not the
        // stored form. This makes sure that saving does not write the shown text over the stamp.
        EXPECT_EQ(Value(QStringLiteral("SELECT ifnull(sopLastBackup, '-') FROM SystemOptions")),
                  c.lastBackup ? QLatin1String(c.lastBackup) : QLatin1String("-"));
        EXPECT_EQ(Value(QStringLiteral("SELECT sopLastAutoBackup FROM SystemOptions")), QLatin1String(c.lastAuto));
    }
    QLocale::setDefault(previous);
}

TEST_F(OptionsTest, OnlyAnAdministratorOpensTheConfiguration)
{
    // SetUp leaves a single user at level 0. With several users and level 2 the dialog is refused:
    // message 5701 appears and no window is made.
    basMain::Session().bMultiUser = true;
    basMain::Session().iSecurityLevel = 2;
    frmOptions::ShowOptionsDialog(11, nullptr);
    EXPECT_EQ(Messages(), QStringList{Res(5701)});
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmOptions*>(w), nullptr);
}

// A tax name as long as the configuration keeps (50 characters) shows whole in
// the boxes of the Invoices and Taxes tab, in either desk font: nothing of it
// is scrolled out of sight with the cursor at its end.
TEST_F(OptionsTest, ATaxNameOfFiftyCharactersShowsWhole)
{
    const QString& name = enginetest::LongTaxName;
    // The length is the point of the test, so a change to the shared name has to be noticed here.
    ASSERT_EQ(name.size(), 50);
    Exec(QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = -1, sopTax1Name = '%1', sopUseTax2 = -1, "
                        "sopTax2Name = '%1'").arg(name));
    for (const char* family : enginetest::DeskFonts) {
        SCOPED_TRACE(family);
        // Lives until the end of the loop body, so the dialog is opened and measured with this
        // font in use.
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        Open(11);
        ASSERT_TRUE(loaded);
        dialog->show();
        // The positions measured below come from the layout, which needs a shown window. No focus
        // is involved, so waiting for exposure is enough.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->tabOptions->setCurrentIndex(2);
        QApplication::processEvents();
        for (int id : {810, 850}) {
            QLineEdit* box = Text(id);
            ASSERT_TRUE(box && box->isVisible()) << id;
            EXPECT_EQ(box->text(), name) << id;
            EXPECT_LE(box->geometry().right(), box->parentWidget()->width()) << id;
            // Measures the distance between the cursor before the first and after the last
            // character. In a box too narrow for the name the text scrolls and the cursor stops at
            // the edge: a name 300 px wide in a box of 200 px gives less than 200, which is below
            // the width of the text. The repaint after each move brings the scroll position up to
            // date.
            box->setCursorPosition(0);
            box->repaint();
            const int start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            box->end(false);
            box->repaint();
            const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            // One pixel is allowed for rounding of the cursor positions.
            EXPECT_GE(end - start, box->fontMetrics().horizontalAdvance(name) - 1)
                << id << ": a box of " << box->width() << " px";
        }
    }
}

}  // namespace

namespace {

// Another desk stores a setting that the configuration's checks compare after
// this dialog read the configuration. OK stores nothing that the checks refuse
// of the configuration as stored with the user's own changes: the dialog says
// why and stays open, showing the other desk's setting beside the user's
// changes, and once the user mends them OK stores both.
TEST_F(OptionsTest, TheChecksAreMadeOnTheConfigurationAsStored)
{
    const auto tab = [this](int fieldId) {
        QTabBar* bar = dialog->tabOptions;
        const int index = dialog->Fields[Row(fieldId)].Tab - 1;
        // Clicks the middle of the tab as the user would. The ASSERTs in these lambdas leave just
        // the lambda, so the loop below wraps the calls in ASSERT_NO_FATAL_FAILURE to stop the
        // test as well.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(bar->currentIndex(), index);
    };
    // The user picks a time from a list of times with the arrow keys.
    const auto chooseTime = [this, tab](int fieldId, QTime wanted) {
        tab(fieldId);
        QComboBox* c = Combo(fieldId);
        c->setFocus(Qt::TabFocusReason);
        // The list is taken to run from early to late, so a time before the wanted one needs the
        // Down key and a later one the Up key.
        const Qt::Key key = zx::DbValue::ReadUserTime(c->currentText()) < wanted ? Qt::Key_Down : Qt::Key_Up;
        // The limit of 200 keys ends the loop when the wanted time is not in the list; the ASSERT
        // below then reports where it stopped.
        for (int i = 0; i < 200 && zx::DbValue::ReadUserTime(c->currentText()) != wanted; ++i)
            QTest::keyClick(c, key);
        ASSERT_EQ(zx::DbValue::ReadUserTime(c->currentText()), wanted) << c->currentText().toStdString();
    };
    const auto typeInto = [this](int fieldId, const QString& text) {
        QTest::mouseClick(Text(fieldId), Qt::LeftButton);
        QTest::keyClick(Text(fieldId), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Text(fieldId), text);
    };
    const auto useTax2 = [&](const QString& name) {
        tab(840);
        QTest::mouseClick(Check(840), Qt::LeftButton);
        ASSERT_EQ(Check(840)->checkState(), Qt::Checked);
        typeInto(850, name);
        // Switching tax 2 on makes its name and both rates required. Without the rates the save
        // would stop at an empty field and not reach the check that the case is about.
        typeInto(860, QStringLiteral("7"));
        typeInto(870, QStringLiteral("7"));
    };
    // Joins the settings under test into one text, so that a single comparison covers them all.
    // The names go through ifnull because one null would make the whole joined text null.
    const QString stored = QStringLiteral(
        "SELECT sopWorkStartTime || '|' || sopWorkEndTime || '|' || sopUseTax1 || '|' || ifnull(sopTax1Name, '') "
        "|| '|' || sopUseTax2 || '|' || ifnull(sopTax2Name, '') || '|' || sopHasDisplayed FROM SystemOptions");

    // Each case plays two desks: change is done in the open dialog, elsewhere is written straight
    // to the database behind it, and shown checks the dialog after the refusal. mend then corrects
    // the user's side, and storedAfterMend is the joined text of the settings once OK has gone
    // through.
    struct Case {
        const char* name;
        const char* elsewhere;                  // desk B's change
        std::function<void()> change, mend;     // desk A's change, then its mend
        int message;
        std::function<void()> shown;            // desk A's dialog after the refusal
        const char* storedAfterMend;
    };
    const Case cases[] = {
        {"the end before a start stored elsewhere", "UPDATE SystemOptions SET sopWorkStartTime = '17:30'",
         [&] { chooseTime(410, QTime(17, 0)); }, [&] { chooseTime(410, QTime(18, 30)); }, 5045,
         [&] {
             // The dialog opened with 08:00 to 18:00, and the user moved the end to 17:00, which
             // is fine against 08:00. The other desk has stored 17:30 as the start, so the pair to
             // be stored is 17:30 to 17:00 and is refused. Box 400 now shows the 17:30 and box 410
             // keeps the user's 17:00.
             EXPECT_EQ(zx::DbValue::ReadUserTime(Combo(400)->currentText()), QTime(17, 30));
             EXPECT_EQ(zx::DbValue::ReadUserTime(Combo(410)->currentText()), QTime(17, 0));
         },
         "17:30|18:30|-1|Sales Tax|0||-1"},
        {"tax 2 while tax 1 was switched off elsewhere", "UPDATE SystemOptions SET sopUseTax1 = 0",
         [&] { useTax2(QStringLiteral("PST")); },
         [&] {
             // The refusal has brought the other desk's switched-off tax 1 into the dialog, so one
             // click ticks the box again. Had the dialog kept its old state, this click would
             // switch tax 1 off.
             tab(800);
             QTest::mouseClick(Check(800), Qt::LeftButton);
         },
         5112,
         [&] {
             EXPECT_EQ(Check(800)->checkState(), Qt::Unchecked);
             EXPECT_EQ(Check(840)->checkState(), Qt::Checked);
             EXPECT_EQ(Text(850)->text(), QStringLiteral("PST"));
         },
         "08:00|18:00|-1|Sales Tax|-1|PST|-1"},
        {"tax 2 named as tax 1 was renamed elsewhere", "UPDATE SystemOptions SET sopTax1Name = 'PST'",
         [&] { useTax2(QStringLiteral("PST")); }, [&] { typeInto(850, QStringLiteral("HST")); }, 5113,
         [&] {
             // Box 810 held "Sales Tax" when the user typed "PST" into box 850, so nothing clashed
             // on the screen. After the refusal both boxes read "PST", which shows the user what
             // the message is about.
             EXPECT_EQ(Text(810)->text(), QStringLiteral("PST"));
             EXPECT_EQ(Text(850)->text(), QStringLiteral("PST"));
             EXPECT_EQ(Check(840)->checkState(), Qt::Checked);
         },
         "08:00|18:00|-1|PST|-1|HST|-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores all the settings that a case touches, as the cases share one database.
        // sopHasDisplayed goes back to 0, so the -1 at the end of the expected text proves that
        // this case was saved.
        Exec(QStringLiteral("UPDATE SystemOptions SET sopCompanyName = 'Happy Paws', sopWorkStartTime = '08:00', "
                            "sopWorkEndTime = '18:00', sopUseTax1 = -1, sopTax1Name = 'Sales Tax', "
                            "sopTax1ProductsRate = 5, sopTax1ServicesRate = 5, sopUseTax2 = 0, sopTax2Name = NULL, "
                            "sopHasDisplayed = 0"));
        Open(11);
        ASSERT_TRUE(loaded);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        ASSERT_NO_FATAL_FAILURE(c.change());
        // Comes after the dialog was loaded and changed but before OK. Run any earlier, the dialog
        // would have read the new setting itself and there would be no conflict.
        Exec(QString::fromLatin1(c.elsewhere));
        // Taken after the other desk's change, so the comparison below requires both that the
        // refused OK wrote nothing and that the other desk's setting is still there.
        const QString before = Value(stored);
        prompter->asked.clear();
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Messages(), QStringList{Res(c.message)});
        EXPECT_EQ(Value(stored).toStdString(), before.toStdString());
        c.shown();

        // The refusal's message is dropped, so that any message found after the second OK comes
        // from that save.
        prompter->asked.clear();
        ASSERT_NO_FATAL_FAILURE(c.mend());
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
        // The stored text holds both sides. In the first case that is the 17:30 of the other desk
        // beside the 18:30 the user chose last.
        EXPECT_EQ(Value(stored).toStdString(), std::string(c.storedAfterMend));
        delete dialog;
    }
}

}  // namespace
