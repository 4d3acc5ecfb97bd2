// The rules of the employee, product, letter, service and alert-type screens,
// on screens built from their real definitions over a real database.
#include "RecordsTestSupport.h"

#include "BasicFormRules.h"
#include "basFunctions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "basCombo.h"

using namespace recordstest;
using namespace basMain;

namespace {

// The helpers go from a field id through screen->Index to the control in the list of its type, so
// the tests can name fields by their definition ids.
class BasicFormRules : public RecordsTest {
protected:
    // Asks isHidden and not isVisible: a control counts as shown unless it was hidden itself, even
    // while the screen holding it is not on display. A null control counts as not shown.
    bool shown(QWidget* w) { return w && !w->isHidden(); }
    QCheckBox* check(int fieldId) { return screen->chkData.value(screen->Index(fieldId)); }
    QLineEdit* text(int fieldId) { return screen->txtData.value(screen->Index(fieldId)); }
    QComboBox* combo(int fieldId) { return screen->cboData.value(screen->Index(fieldId)); }
    QLabel* label(int fieldId) { return screen->lblData.value(screen->Index(fieldId)); }
    // A user's click on a check box, then the hook.
    bool click(int formId, int fieldId, bool tick)
    {
        // setChecked does not emit clicked, so the hook is called by hand afterwards, when the box
        // already has its new state. The result is the hook's answer, false when it refuses the
        // click.
        check(fieldId)->setChecked(tick);
        return BasicForm_chkDataClick(*screen, formId, screen->Index(fieldId));
    }
};

// Each tax box and its label follow their own session switch, while the heading and its line stay
// as long as at least one tax is in use. With tax 1 on and tax 2 off, the second box goes and the
// heading remains.
TEST_F(BasicFormRules, TaxBoxesAndTheirHeadingShowOnlyForTaxesInUse)
{
    struct Case {
        int form, tax1Field, tax2Field, heading;
        bool useTax1, useTax2;
    };
    // The heading column is the index among the extra elements: 0 on form 10, but 1 on form 5,
    // where index 0 is the stock heading.
    const Case cases[] = {
        {10, 55, 60, 0, true, true},  {10, 55, 60, 0, true, false}, {10, 55, 60, 0, false, true},
        {10, 55, 60, 0, false, false}, {5, 77, 78, 1, true, true},   {5, 77, 78, 1, false, true},
        {5, 77, 78, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << " taxes " << c.useTax1 << c.useTax2);
        // The switches are set before the screen is built and loaded, so that both steps work with
        // the values of this case.
        basMain::Session().sopUseTax1 = c.useTax1;
        basMain::Session().sopUseTax2 = c.useTax2;
        Build(c.form);
        ASSERT_TRUE(built);
        EXPECT_TRUE(BasicForm_FormLoad(*screen, c.form));
        EXPECT_EQ(shown(check(c.tax1Field)), c.useTax1);
        EXPECT_EQ(shown(label(c.tax1Field)), c.useTax1);
        EXPECT_EQ(shown(check(c.tax2Field)), c.useTax2);
        EXPECT_EQ(shown(label(c.tax2Field)), c.useTax2);
        const bool heading = c.useTax1 || c.useTax2;
        EXPECT_EQ(shown(screen->ExtraElement("lblHeading", c.heading)), heading);
        EXPECT_EQ(shown(screen->ExtraElement("linData", c.heading)), heading);
        if (c.form == 5) {  // the stock heading stays
            EXPECT_TRUE(shown(screen->ExtraElement("lblHeading", 0)));
        }
    }
}

// On both forms the master box enables its dependants and their labels. On form 5 it also makes
// them required, whereas form 16 must leave the required flags as the definitions set them.
TEST_F(BasicFormRules, MasterCheckBoxesMakeTheirDependantsAvailableAndRequired)
{
    struct Case {
        int form, master;
        QList<int> dependants;
        bool setsRequired;
    };
    const Case cases[] = {
        {5, 80, {90, 100, 110}, true},
        {16, 30, {60, 70, 80, 90, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form);
        Build(c.form);
        ASSERT_TRUE(built);
        // Remembered before the first click, as form 16 is compared with these values after each
        // one.
        QMap<int, bool> requiredBefore;
        for (int id : c.dependants)
            requiredBefore[id] = screen->Fields[screen->Index(id)].IsRequired;
        // Going on, off and on again tests the change in both directions and ends with the
        // dependants enabled, which the check after the loop relies on.
        for (bool tick : {true, false, true}) {
            ASSERT_TRUE(click(c.form, c.master, tick));
            for (int id : c.dependants) {
                const int i = screen->Index(id);
                EXPECT_EQ(screen->FieldControl(i)->isEnabled(), tick) << id;
                // A dependant may have no label of its own.
                if (label(id)) {
                    EXPECT_EQ(label(id)->isEnabled(), tick) << id;
                }
                EXPECT_EQ(screen->Fields[i].IsRequired, c.setsRequired ? tick : requiredBefore[id]) << id;
            }
            if (c.form == 5) {
                EXPECT_EQ(screen->ExtraElement("lblHeading", 0)->isEnabled(), tick);
            }
        }
        // A click on any other check box changes nothing.
        const int other = c.form == 5 ? 75 : -1;
        // Form 16 has no other box to try here, marked by -1. On form 5, field 90 must still be
        // enabled from the last tick of the master.
        if (other > 0) {
            ASSERT_TRUE(click(c.form, other, true));
            EXPECT_TRUE(screen->FieldControl(screen->Index(90))->isEnabled());
        }
    }
}

// The filter is sent as a criterion even when it is off, with the value False, so the search gets
// one entry either way. The service screen adds none.
TEST_F(BasicFormRules, ProductSearchAlwaysCarriesTheListFilter)
{
    Build(5);
    ASSERT_TRUE(built);
    for (bool filter : {true, false}) {
        DbFields search;
        ASSERT_TRUE(BasicForm_PreSearch(*screen, 5, "Product", search, filter));
        ASSERT_EQ(search.size(), 1);
        EXPECT_EQ(search[0].TableName, "Product");
        EXPECT_EQ(search[0].FieldName, "prdObsolete");
        EXPECT_EQ(search[0].DataType, "B");
        EXPECT_EQ(search[0].FieldValue, filter ? "True" : "False");
    }
    Build(10);
    DbFields search;
    ASSERT_TRUE(BasicForm_PreSearch(*screen, 10, "Service", search, true));
    EXPECT_TRUE(search.isEmpty());
}

// A numeric key passes without a message; an empty one is refused with one message that names the
// hook.
TEST_F(BasicFormRules, DeleteWantsANumericKeyOnEveryScreen)
{
    Build(10);
    EXPECT_TRUE(BasicForm_Delete(*screen, 10, "1"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(BasicForm_Delete(*screen, 10, ""));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("BasicForm_Delete")) << Messages()[0].toStdString();
}

TEST_F(BasicFormRules, EmployeeLoginFieldsFollowTheUserBoxAndThePasswordIsMasked)
{
    OpenSession("USA", false);
    Build(3);
    ASSERT_TRUE(built);
    EXPECT_TRUE(BasicForm_FormLoad(*screen, 3));
    EXPECT_FALSE(shown(screen->ExtraElement("linData", 0)));
    // A negative index means that the built screen has no such field.
    EXPECT_LT(screen->Index(150), 0);  // no logins for a single user

    OpenSession("USA", true);
    // The screen has to be built again after the new session opens, because the session decides
    // whether the login fields exist at all.
    Build(3);
    ASSERT_TRUE(built);
    EXPECT_TRUE(BasicForm_FormLoad(*screen, 3));
    EXPECT_TRUE(shown(screen->ExtraElement("linData", 0)));
    EXPECT_EQ(text(150)->echoMode(), QLineEdit::Password);
    // Ticking comes first, so the second pass shows that clearing the box takes back both the
    // availability and the required flag.
    for (bool tick : {true, false}) {
        ASSERT_TRUE(click(3, 130, tick));
        for (int id : {140, 150, 160}) {
            EXPECT_EQ(screen->FieldControl(screen->Index(id))->isEnabled(), tick) << id;
            EXPECT_EQ(screen->Fields[screen->Index(id)].IsRequired, tick) << id;
        }
    }
}

// Plays one story over changing data: two administrators at first, then 40000 as the last one,
// then two again. The rules look at the current Employee rows, so each UPDATE changes the answers
// of the hooks that follow.
TEST_F(BasicFormRules, TheAdministratorIsProtected)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Employee (empId, empName, empSecuritySid, empIsUser) VALUES "
                                "(40000, 'Second Admin', 1, -1), (40001, 'Groomer', 2, -1)"));
    OpenSession("USA", true);
    Build(3);
    ASSERT_TRUE(built);
    // Puts the key into the first text box before calling the hook, so the screen and the argument
    // name the same record.
    auto view = [&](const QString& key) {
        screen->txtData.value(0)->setText(key);
        return BasicForm_View(*screen, 3, key, "Employee");
    };
    // Viewing the administrator locks the level; another employee opens it again.
    ASSERT_TRUE(view("1"));
    EXPECT_FALSE(combo(160)->isEnabled());
    // Shows that the lock belongs to the record viewed and does not stick to the screen.
    ASSERT_TRUE(view("40001"));
    EXPECT_TRUE(combo(160)->isEnabled());
    EXPECT_FALSE(view(""));  // not a number: reported, the view stops

    // Only a level-1 user may change a level.
    basMain::Session().iSecurityLevel = 2;
    ASSERT_TRUE(view("40001"));
    EXPECT_FALSE(combo(160)->isEnabled());
    // Back to level 1, so that the later refusals come from the administrator rules and not from
    // the user's own level.
    basMain::Session().iSecurityLevel = 1;

    // Drops the message from the empty key above, so that the counts below start at zero.
    prompter->asked.clear();
    EXPECT_FALSE(BasicForm_Delete(*screen, 3, "1"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], "You cannot delete the Administrator record.");
    EXPECT_TRUE(BasicForm_Delete(*screen, 3, "40000"));  // employee 1 stays an administrator
    // The same key on form 16 passes, so the protection depends on the form as well as the key.
    EXPECT_TRUE(BasicForm_Delete(*screen, 16, "1"));      // key 1 elsewhere is a record like any

    // The last administrator keeps the level and the record.
    ASSERT_TRUE(ExecSql(dbPath, "UPDATE Employee SET empSecuritySid = 2 WHERE empId = 1"));
    prompter->asked.clear();
    EXPECT_FALSE(BasicForm_Delete(*screen, 3, "40000"));
    ASSERT_TRUE(view("40000"));
    combo(160)->setCurrentIndex(combo(160)->findData(2));
    // The hook answers true although it rejects the choice; the rejection shows in the combo,
    // which is back at level 1, and in the second message.
    EXPECT_TRUE(BasicForm_cboDataClick(*screen, 3, screen->Index(160)));
    EXPECT_EQ(basCombo::ItemId(combo(160), combo(160)->currentIndex()), 1);
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_TRUE(Messages()[1].contains("only administrator"));
    // Nor may the last administrator lose the login or become an ex-employee.
    check(130)->setChecked(true);
    EXPECT_FALSE(click(3, 130, false));
    EXPECT_TRUE(check(130)->isChecked());
    EXPECT_FALSE(click(3, 40, true));
    EXPECT_FALSE(check(40)->isChecked());
    // One message each for the delete, the level, the login and the ex-employee box; the allowed
    // actions below must leave the count at four.
    EXPECT_EQ(Messages().size(), 4);
    // With a second administrator all of it is allowed.
    ASSERT_TRUE(ExecSql(dbPath, "UPDATE Employee SET empSecuritySid = 1 WHERE empId = 1"));
    EXPECT_TRUE(click(3, 40, true));
    EXPECT_TRUE(check(40)->isChecked());
    EXPECT_TRUE(BasicForm_Delete(*screen, 3, "40000"));
    EXPECT_EQ(Messages().size(), 4);
}

// The hook edits the caller's list in place: the password criterion is taken out, the name stays,
// and the list filter is added at the end. Two entries go in and two come out, but not the same
// two.
TEST_F(BasicFormRules, EmployeeSearchCarriesTheListFilterButNeverAPassword)
{
    OpenSession("USA", true);
    Build(3);
    ASSERT_TRUE(built);
    DbFields search{{-1, "Employee", "empPassword", "S", "secret"}, {-1, "Employee", "empName", "S", "Ann"}};
    ASSERT_TRUE(BasicForm_PreSearch(*screen, 3, "Employee", search, true));
    ASSERT_EQ(search.size(), 2);
    EXPECT_EQ(search[0].FieldName, "empName");
    EXPECT_EQ(search[1].FieldName, "empIsExEmployee");
    EXPECT_EQ(search[1].FieldValue, "True");
}

// The hooks remember the last text or memo field that had the focus, and the insert button writes
// there. Moving to a combo keeps that target, since the user has to leave the text to pick a
// parameter.
TEST_F(BasicFormRules, LetterParametersFollowTheTypeAndGoWhereTheFocusWasLast)
{
    Build(9);
    ASSERT_TRUE(built);
    combo(30)->setCurrentIndex(combo(30)->findData(2));  // pet birthdays
    ASSERT_TRUE(BasicForm_cboDataClick(*screen, 9, screen->Index(30)));
    QStringList params;
    for (int i = 0; i < combo(35)->count(); ++i)
        params << combo(35)->itemText(i);
    EXPECT_EQ(params, QStringList({"Age", "Birthday", "Business Name", "First Name", "Last Name", "Pet Name", "Title"}));
    combo(35)->setCurrentIndex(combo(35)->findText("Pet Name"));
    // False tells the caller that picking a parameter does not count as an edit, unlike the choice
    // of the letter type above.
    EXPECT_FALSE(BasicForm_cboDataClick(*screen, 9, screen->Index(35)));  // not a change of the letter

    QPushButton* insert = screen->btnData.value(screen->Index(35));
    ASSERT_TRUE(insert);
    struct Step {
        CtlType type;
        int field;
        bool enabled;
        int focusId;
    };
    // The steps build on each other. Field 10 takes the focus id but turns the button off; field
    // 50 turns it on again; combo 35 keeps both the button and the 50; combo 30 turns the button
    // off, yet the id stays 50. The insertion below therefore lands in the body.
    const Step steps[] = {{CtlType::Text, 40, true, 40},  {CtlType::Text, 10, false, 10},
                          {CtlType::Memo, 50, true, 50},  {CtlType::Combo, 35, true, 50},
                          {CtlType::Combo, 30, false, 50}};
    for (const Step& st : steps) {
        const int i = screen->Index(st.field);
        const bool ok = st.type == CtlType::Text   ? BasicForm_txtDataGotFocus(*screen, 9, i)
                        : st.type == CtlType::Memo ? BasicForm_memDataGotFocus(*screen, 9, i)
                                                   : BasicForm_cboDataGotFocus(*screen, 9, i);
        ASSERT_TRUE(ok);
        EXPECT_EQ(insert->isEnabled(), st.enabled) << st.field;
        EXPECT_EQ(giFocusFieldId(), st.focusId) << st.field;
    }
    auto* body = screen->memData.value(screen->Index(50));
    body->setPlainText("Dear , hello");
    QTextCursor caret = body->textCursor();
    // Position 5 lies just behind "Dear " and before the comma, so the parameter has to appear
    // between them.
    caret.setPosition(5);
    body->setTextCursor(caret);
    ASSERT_TRUE(basFunctions::DoButtonFunction(*screen, "I", screen->Index(35), QString()));
    EXPECT_EQ(body->toPlainText(), "Dear <<Pet Name>>, hello");

    // After another text box had the focus the button inserts nothing.
    ASSERT_TRUE(BasicForm_txtDataGotFocus(*screen, 9, screen->Index(10)));
    ASSERT_TRUE(basFunctions::DoButtonFunction(*screen, "I", screen->Index(35), QString()));
    EXPECT_EQ(body->toPlainText(), "Dear <<Pet Name>>, hello");
    EXPECT_EQ(text(10)->text(), "");
    // Sets the target back to 50, so that the last check can tell that form 10 left it alone;
    // otherwise it would already be 10.
    ASSERT_TRUE(BasicForm_memDataGotFocus(*screen, 9, screen->Index(50)));

    // Other screens: nothing.
    EXPECT_TRUE(BasicForm_txtDataGotFocus(*screen, 10, screen->Index(10)));
    EXPECT_EQ(giFocusFieldId(), 50);
}

// Key 10 is the backup reminder, which needs just the interval: its label text changes and the
// cutoff controls disappear, while combo 70 stays in both layouts.
TEST_F(BasicFormRules, AlertTypeLayoutFollowsTheBackupReminder)
{
    Build(16);
    ASSERT_TRUE(built);
    screen->show();
    // The order switches to the reminder layout and back more than once, so controls hidden for
    // key 10 must return for the next key.
    for (const char* key : {"10", "1", "10", "4"}) {
        SCOPED_TRACE(key);
        const bool backup = QString(key) == "10";
        text(10)->setText(key);
        ASSERT_TRUE(BasicForm_View(*screen, 16, key, "AlertTypes"));
        EXPECT_EQ(label(60)->text(), backup ? "Create this alert every" : "Check for new alerts up to");
        for (int id : {70, 80, 90, 100})
            EXPECT_EQ(shown(label(id)), !backup) << id;
        EXPECT_EQ(shown(text(80)), !backup);
        EXPECT_EQ(shown(combo(90)), !backup);
        EXPECT_EQ(shown(combo(100)), !backup);
        EXPECT_TRUE(shown(combo(70)));
    }
}

// Code 45 is the minus sign and 46 the full stop. The first case alone is handled; each other case
// changes the field, the key or the form, so all three must match.
TEST_F(BasicFormRules, OnlyTheAlertCutoffTakesAMinusSign)
{
    Build(16);
    struct Case {
        int form, field, key;
        bool handled;
    };
    const Case cases[] = {{16, 80, 45, true}, {16, 60, 45, false}, {16, 80, 46, false}, {5, 80, 45, false}};
    for (const Case& c : cases) {
        int key = c.key;
        bool handled = false;
        // The hook gets the field id itself here, not its index. Its result is true in every case,
        // so the answer lies in handled, and the key code must come back unchanged.
        EXPECT_TRUE(BasicForm_txtDataKeyPress(*screen, c.form, c.field, key, handled));
        EXPECT_EQ(handled, c.handled) << c.form << "/" << c.field << "/" << c.key;
        EXPECT_EQ(key, c.key);
    }
}

}  // namespace
