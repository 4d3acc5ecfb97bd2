// Field buttons, default values, record lists, list prompts and preset strings.
#include "EngineTestSupport.h"

#include "Clock.h"
#include "DbValue.h"
#include "Regional.h"
#include "Internet.h"
#include "LoadingControls.h"
#include "Recordset.h"
#include "ShellServices.h"
#include "basCombo.h"
#include "basFunctions.h"
#include "basListPrompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace enginetest;
using namespace basFormActions;

namespace {

// Fixture for the field-level engine functions. The helpers take field ids and turn them into
// array positions through screen->Index, so a test can name field 22 without knowing where it sits
// in Fields. They dereference screen, so build() has to run before them.
class FunctionsTest : public EngineTest {
protected:
    // The clock, the hook, the letter field id, the shell services and the Internet callbacks
    // outlive a test. Some tests install lambdas that capture their own locals by reference, so
    // these must be dropped here or a later test could call into a stack frame that is gone.
    void TearDown() override
    {
        zx::Clock::Release();
        basFunctions::SetAppSpecificDefaultValueHook(nullptr);
        basFunctions::iLastLetterFieldId = 0;
        shell::ResetServices();
        Internet::SetUrlOpener(nullptr);
        Internet::SetBrowserCheck(nullptr);
        EngineTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal asserts need a function returning void,
    // and this one returns the screen.
    FixtureScreen& build()
    {
        BuildFixture();
        EXPECT_TRUE(built);
        return *screen;
    }

    // Writes the default into the loaded field definition, not into the control; nothing shows
    // until SetDefaultValues runs.
    void setDefault(int fieldId, const QString& value) { screen->Fields[screen->Index(fieldId)].DefaultValue = value; }
    QString value(int fieldId) { return GetFieldValue(*screen, screen->Index(fieldId)); }
    bool changed(int fieldId) { return screen->Fields[screen->Index(fieldId)].DataChanged; }
    void clearChanged() { ResetDataChangedFlags(*screen); }

    // Names of the message boxes' texts, for short asserts.
    QString lastMessage() const { return prompter->asked.isEmpty() ? QString() : prompter->asked.last().text; }
};

}  // namespace

// Runs SetDefaultValues for the start of a record and for its save, told apart by the last
// argument. Fields 22 and 24 are checked after the call with 1 as second argument, the other
// fields after calls with 0.
TEST_F(FunctionsTest, DefaultCodesApplyWhenTheirConditionHolds)
{
    session.sopTimeFormatSid = 1;
    // With 15-minute slots the fixed time 10:07:30 falls between 10:00 and 10:15, and the combo is
    // expected to take the later one.
    session.sopApptTimeSlots = 15;
    session.sopUseTax1 = false;
    session.sopUseTax2 = true;
    session.sopDefaultChargeTypeSid = 4;
    session.iUserId = 77;
    FixtureScreen& s = build();
    // Every date and time below derives from this instant, so the expected texts do not depend on
    // the day the test runs.
    zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 7, 30)));

    setDefault(2, "Rex");                  // a literal
    setDefault(4, "~TaxDefault1");         // tax 1 is off
    setDefault(5, "~TaxDefault2");
    setDefault(8, "~CurrentTime");         // a 15-minute time combo
    setDefault(12, "~ChargeTypeDefault");  // shown as "Fixed"
    setDefault(11, "~AddDate");
    setDefault(10, "~UpdateUser");
    // The part after the second tilde is a number of days to add: 14 March with -1 gives 13 March.
    setDefault(22, "~CurrentDate~-1");
    setDefault(24, "~CurrentMonthStart");

    // A new record starts: no save-time code is written.
    ASSERT_TRUE(basFunctions::SetDefaultValues(s, 0, EditNew, false));
    EXPECT_EQ(value(2), "Rex");
    EXPECT_FALSE(changed(2));  // literals are not marked changed
    // The tax that is off still yields a readable False but leaves the change flag down, while the
    // True of field 5 counts as a change.
    EXPECT_EQ(value(4), "False");
    EXPECT_FALSE(changed(4));
    EXPECT_EQ(value(5), "True");
    EXPECT_TRUE(changed(5));
    EXPECT_EQ(s.cboData[s.Index(8)]->currentText(), "10:15 AM");
    EXPECT_TRUE(changed(8));
    // The session holds a plain 4; the field's format adds the two decimals when the value is read
    // back.
    EXPECT_EQ(value(12), "4.00");
    EXPECT_EQ(value(11), "");
    EXPECT_EQ(value(10), "");

    ASSERT_TRUE(basFunctions::SetDefaultValues(s, 1, EditNew, false));
    EXPECT_EQ(value(22), "2026-03-13");
    // The first of the month from the date itself: a month-first reading of
    // "1/3/2026" would give the third of January.
    EXPECT_EQ(zx::DbValue::ReadUserDate(value(24), zxcommon::regional::UserLocale()).date(), QDate(2026, 3, 1));

    // The save of a NEW record writes AddDate, not UpdateUser; of an EDITed one
    // the other way round.
    clearChanged();
    s.Fields[s.Index(2)].DefaultValue = "Other";  // literals are not written on save
    ASSERT_TRUE(basFunctions::SetDefaultValues(s, 0, EditNew, true));
    EXPECT_EQ(value(2), "Rex");
    // The date is parsed back with the user's locale instead of being compared as text, since its
    // written form depends on that locale. The seconds must survive the round trip too.
    EXPECT_EQ(zx::DbValue::ReadUserDate(value(11), zxcommon::regional::UserLocale()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 7, 30)));
    EXPECT_TRUE(changed(11));
    EXPECT_EQ(value(10), "");
    // The first call had raised this flag, so it says something about the save only because the
    // flags were cleared just before it.
    EXPECT_FALSE(changed(5));  // start-only codes are not written again

    // The NEW save left a date in field 11. Emptying it first lets the check below tell an EDIT
    // save that skips AddDate from one that writes the same date again.
    basFormActions::SetFieldValue(s, s.Index(11), "");
    ASSERT_TRUE(basFunctions::SetDefaultValues(s, 0, EditEdit, true));
    EXPECT_EQ(value(11), "");
    EXPECT_EQ(value(10), "77");

    // Late in the evening, past the last slot: the time itself.
    zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 14), QTime(23, 50)));
    ASSERT_TRUE(basFunctions::SetDefaultValues(s, 0, EditNew, false));
    EXPECT_EQ(s.cboData[s.Index(8)]->currentText(), "11:50 PM");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

// Covers the argument of ~CurrentDate, then what happens to codes the engine has no answer for,
// with and without a hook.
TEST_F(FunctionsTest, CurrentDateArgumentsAndUnknownCodes)
{
    FixtureScreen& s = build();
    zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    // An empty argument, no argument and a zero all mean today.
    for (const char* text : {"~CurrentDate~", "~CurrentDate", "~CurrentDate~0"}) {
        // Puts an old date back on each round; otherwise the result of the round before would
        // satisfy the check even if nothing was written.
        basFormActions::SetFieldValue(s, s.Index(22), "2000-01-01");
        setDefault(22, QString::fromUtf8(text));
        ASSERT_TRUE(basFunctions::SetDefaultValues(s, 1, EditNew, false)) << text;
        EXPECT_EQ(value(22), "2026-03-14") << text;
    }
    setDefault(22, "~CurrentDate~7");
    ASSERT_TRUE(basFunctions::SetDefaultValues(s, 1, EditNew, false));
    EXPECT_EQ(value(22), "2026-03-21");

    // An argument that is not a number makes the call fail with one message, instead of being
    // taken as zero.
    setDefault(22, "~CurrentDate~soon");
    EXPECT_FALSE(basFunctions::SetDefaultValues(s, 1, EditNew, false));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("SetDefaultValues"));

    // Codes the engine does not know go to the screens' hook, in field order;
    // a false answer stops the rest.
    setDefault(22, QString());
    // Three fields in order: the hook accepts the first code, refuses the second, and the literal
    // of field 10 shows whether the loop went on after the refusal.
    setDefault(2, "~ApptDuration");
    setDefault(6, "~Bogus~3");
    setDefault(10, "Literal after");
    QStringList calls;
    basFunctions::SetAppSpecificDefaultValueHook(
        [&](const QString& code, DefinitionScreen& on, int index, int mode, bool onSave) {
            // Records what the hook is given. The code arrives without its tilde and without its
            // argument, so ~Bogus~3 is logged as Bogus; the 2 in the expected text is EditNew and
            // the 0 is onSave being false.
            calls << QStringLiteral("%1 %2 %3 %4").arg(code).arg(index).arg(mode).arg(onSave);
            EXPECT_EQ(&on, &s);
            return code == QLatin1String("ApptDuration");
        });
    EXPECT_FALSE(basFunctions::SetDefaultValues(s, 0, EditNew, false));
    EXPECT_EQ(calls, QStringList({QStringLiteral("ApptDuration %1 2 0").arg(s.Index(2)),
                                  QStringLiteral("Bogus %1 2 0").arg(s.Index(6))}));
    EXPECT_EQ(value(10), "");  // never reached

    // Without a hook the code is reported as unknown, with its argument.
    basFunctions::SetAppSpecificDefaultValueHook(nullptr);
    // Field 2 also holds a code that needs the hook. It is emptied so that the code of field 6 is
    // the one reported.
    setDefault(2, QString());
    EXPECT_FALSE(basFunctions::SetDefaultValues(s, 0, EditNew, false));
    EXPECT_TRUE(lastMessage().contains("An unknown default value function code 'Bogus~3' was passed from Form "
                                       "'frmFixture'."))
        << lastMessage().toStdString();
}

// The prompter answers from a queue. With no colour queued the dialog counts as cancelled, so the
// first press needs no set-up.
TEST_F(FunctionsTest, ColourButtonAndItsCancel)
{
    FixtureScreen& s = build();
    const int colour = s.Index(7);
    ASSERT_EQ(s.btnData[colour]->property("Tag").toString(), "C");
    basFormActions::SetFieldValue(s, colour, QString::number(0x00FFFFFF));

    // Cancelled: nothing changes and nothing is said.
    EXPECT_FALSE(basFunctions::DoButtonFunction(s, "C", colour, QString()));
    EXPECT_EQ(value(7), QString::number(0x00FFFFFF));
    EXPECT_FALSE(changed(7));
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].kind, "colour");
    EXPECT_EQ(prompter->asked[0].text, "#ffffff");  // the dialog starts from the field's colour

    // Three different bytes are used because white reads the same in either byte order.
    prompter->colours << QColor(0x10, 0x20, 0x30);
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "C", colour, QString()));
    // Red sits in the lowest byte: 0x10 + 0x20 * 256 + 0x30 * 65536 is 0x302010, the reverse of
    // the usual RRGGBB order.
    EXPECT_EQ(value(7), QString::number(0x302010));
    EXPECT_TRUE(changed(7));

    // An unknown code is reported.
    EXPECT_FALSE(basFunctions::DoButtonFunction(s, "Z", colour, QString()));
    EXPECT_TRUE(lastMessage().contains("An unknown button function code 'Z' was passed from Form 'frmFixture'."));
}

// One text field serves all three presses; the button code alone, E or W, decides how its text is
// treated.
TEST_F(FunctionsTest, MailAndWebButtonsOpenOnlyWhatTheInternetObjectAllows)
{
    FixtureScreen& s = build();
    QList<QUrl> opened;
    Internet::SetBrowserCheck([] { return true; });
    // Collects the addresses instead of starting a mail program or browser, and answers true as if
    // the opening had worked.
    Internet::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const int mail = s.Index(10);
    basFormActions::SetFieldValue(s, mail, "ann@example.com?bcc=all@example.com");
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "E", mail, QString()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_FALSE(opened[0].hasQuery());  // the address cannot add a header

    basFormActions::SetFieldValue(s, mail, "www.example.com");
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "W", mail, QString()));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].toString(), "http://www.example.com");

    basFormActions::SetFieldValue(s, mail, "file:///etc/passwd");
    // True here does not mean that something was opened: the press returns true while the count of
    // opened addresses stays at 2.
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "W", mail, QString()));
    EXPECT_EQ(opened.size(), 2);  // refused with a message
    // The count of one also shows that the two accepted presses asked and said nothing.
    EXPECT_EQ(prompter->asked.size(), 1);
}

TEST_F(FunctionsTest, InsertButtonPutsTheParameterAtTheCaret)
{
    FixtureScreen& s = build();
    // The fixture's name box and notes memo stand in for the letter's fields 40 and 50.
    s.Fields[s.Index(2)].FieldId = 40;
    // Only the ids change. Positions and widgets stay as they were, so Index(40) and Index(50) now
    // lead to the same line edit and memo.
    s.Fields[s.Index(6)].FieldId = 50;
    QComboBox* parameters = s.cboData[s.Index(3)];
    ASSERT_GT(parameters->count(), 0);
    QLineEdit* box = s.txtData[s.Index(40)];
    box->setText("Dear ,");
    box->setCursorPosition(0);

    parameters->setCurrentIndex(-1);
    // Tells the button which letter field receives the text. It holds a field id, not a position:
    // 40 leads to the line edit and 50 to the memo.
    basFunctions::iLastLetterFieldId = 40;
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "I", s.Index(3), QString()));
    EXPECT_EQ(box->text(), "Dear ,");  // nothing chosen

    parameters->setCurrentIndex(0);
    const QString p = "<<" + parameters->itemText(0) + ">>";
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "I", s.Index(3), QString()));
    EXPECT_EQ(box->text(), p + "Dear ,");

    QPlainTextEdit* memo = s.memData[s.Index(50)];
    memo->setPlainText("Hello there");
    QTextCursor c = memo->textCursor();
    // Position 5 lies between "Hello" and the space, so the parameter lands there and the space
    // stays behind it. textCursor() hands out a copy, so the moved cursor must be set back on the
    // memo.
    c.setPosition(5);
    memo->setTextCursor(c);
    basFunctions::iLastLetterFieldId = 50;
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "I", s.Index(3), QString()));
    EXPECT_EQ(memo->toPlainText(), "Hello" + p + " there");

    basFunctions::iLastLetterFieldId = 7;  // not a letter field: nothing happens
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "I", s.Index(3), QString()));
    EXPECT_EQ(memo->toPlainText(), "Hello" + p + " there");
}

// Pressing the button loads the form named by the combo's list entry and marks for reload the
// fields that share that list.
TEST_F(FunctionsTest, NewValueButtonOpensTheListsScreenAndMarksEveryComboOfTheList)
{
    FixtureScreen& s = build();
    const int level = s.Index(3), slot = s.Index(8);
    s.Fields[slot].ComboId = s.Fields[level].ComboId;  // two combos on one list
    // The entry's 7 and 3 come back in the LoadForm call: form 3 is opened for list type 7.
    basFormSetup::ComboLists = {{s.Fields[level].ComboId, "g_SelectSystemValues", "7", true, 3, false}};
    QStringList loads;
    bool answer = true;
    // Captures answer by reference, so the test can switch from a screen that fails to open to one
    // that does without installing the stub again.
    shell::services().LoadForm = [&](int formId, int mode, const QString& listType, const QString& initial) {
        loads << QStringLiteral("%1 %2 %3 %4").arg(formId).arg(mode).arg(listType, initial);
        return answer;
    };

    answer = false;  // the screen could not open: no flag set
    EXPECT_FALSE(basFunctions::DoButtonFunction(s, "N", level, "Boss"));
    EXPECT_FALSE(s.Fields[level].ComboReloadDue);
    EXPECT_FALSE(s.Fields[slot].ComboReloadDue);

    answer = true;
    EXPECT_TRUE(basFunctions::DoButtonFunction(s, "N", level, "Boss"));
    // Both presses reach LoadForm with form 3, mode 2, type 7 and the typed text. The refused one
    // differs only in leaving the reload flags down.
    EXPECT_EQ(loads, QStringList({"3 2 7 Boss", "3 2 7 Boss"}));
    EXPECT_TRUE(s.Fields[level].ComboReloadDue);
    EXPECT_TRUE(s.Fields[slot].ComboReloadDue);
    EXPECT_FALSE(s.Fields[s.Index(2)].ComboReloadDue);
    EXPECT_TRUE(Messages().isEmpty());
}

// Walks through the outcomes for a typed text that is not in the list: refused outright, asked and
// declined, added at once, or handed to another screen.
TEST_F(FunctionsTest, PromptAddDataListBranches)
{
    FixtureScreen& s = build();
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstTypeId, lstValue) VALUES (9999, 'Mr'), (9999, 'Mrs');"));
    const int level = s.Index(3), slot = s.Index(8);
    constexpr qint64 Titles = 501;
    // All three entries read list type 9999 and differ in the fifth value: 2 lets the text be
    // added at once, 3 opens form 3 for it, and -1 offers no way to add.
    basFormSetup::ComboLists = {{Titles, "g_SelectListValues", "9999", true, 2, false},
                                {502, "g_SelectListValues", "9999", true, 3, false},
                                {503, "g_SelectListValues", "9999", true, -1, false}};
    QComboBox* cbo = s.cboData[level];
    // Receives the position of the field whose new value is being entered on another screen. It
    // keeps -1 when the value is added on the spot.
    int pending = -1;

    // Fixed items: 5071, named by the label.
    s.Fields[level].ComboId = -1;
    EXPECT_FALSE(PromptAddDataList(s, level, pending));
    EXPECT_EQ(lastMessage(), "The Security Level you entered is not valid, please choose one from the list.");

    // A list without a way to add from here: 5018.
    s.Fields[level].ComboId = 503;
    // The button is present here, so the refusal comes from the list entry. The next case turns
    // this round: a list that can be extended, but no button.
    s.Fields[level].HasNewButton = true;
    EXPECT_FALSE(PromptAddDataList(s, level, pending));
    EXPECT_EQ(lastMessage(),
              "The Security Level you entered does not exist in the database, please choose one from the list.");
    s.Fields[level].ComboId = Titles;
    s.Fields[level].HasNewButton = false;
    EXPECT_FALSE(PromptAddDataList(s, level, pending));
    EXPECT_TRUE(lastMessage().contains("please choose one from the list"));

    // Asked, and No: the typed text stays.
    s.Fields[level].HasNewButton = true;
    // A second field on the same list, there to show that adding through one combo marks the other
    // for reload.
    s.Fields[slot].ComboId = Titles;
    // Fills the combo with Mr and Mrs, so that "Dr" is a text without an item and the count of 3
    // below means exactly one was added.
    RefreshCombo(cbo, Titles, true);
    cbo->setCurrentIndex(-1);
    cbo->setEditText("Dr");
    prompter->answers << zx::mb::No;
    EXPECT_FALSE(PromptAddDataList(s, level, pending));
    EXPECT_EQ(lastMessage(), "The Security Level you entered does not exist in the database, do you wish to add it?");
    EXPECT_EQ(prompter->asked.last().style, zx::mb::Question | zx::mb::YesNo);
    EXPECT_EQ(cbo->currentText(), "Dr");

    // Yes on a plain data list: added at once, selected, the other combo marked.
    prompter->answers << zx::mb::Yes;
    EXPECT_TRUE(PromptAddDataList(s, level, pending));
    EXPECT_EQ(cbo->count(), 3);
    EXPECT_EQ(cbo->currentText(), "Dr");
    // The new item must carry the id of a stored row; a text put into the combo alone would have
    // none.
    EXPECT_GT(basCombo::ItemId(cbo, cbo->currentIndex()), 0);
    EXPECT_TRUE(s.Fields[slot].ComboReloadDue);
    EXPECT_EQ(pending, -1);
    EXPECT_EQ(status.value(1), "Ready.");

    // Yes on a list kept by another screen: handed over with the text.
    QStringList loads;
    shell::services().LoadForm = [&](int formId, int mode, const QString& listType, const QString& initial) {
        loads << QStringLiteral("%1 %2 %3 %4").arg(formId).arg(mode).arg(listType, initial);
        return true;
    };
    s.Fields[level].ComboId = 502;
    cbo->setCurrentIndex(-1);
    cbo->setEditText("Prof");
    prompter->answers << zx::mb::Yes;
    EXPECT_TRUE(PromptAddDataList(s, level, pending));
    // The position is kept this time, because the value does not exist until the other screen has
    // saved it.
    EXPECT_EQ(pending, level);
    EXPECT_EQ(loads, QStringList({"3 2 9999 Prof"}));
}

// The last argument of RefreshCombo picks how the choice is found again after refilling: true goes
// by item id, false by the text.
TEST_F(FunctionsTest, RefreshComboKeepsTheChoice)
{
    FixtureScreen& s = build();
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES "
                                "(70001, 9999, 'Mr'), (70002, 9999, 'Mrs'), (70003, 9999, 'Ms');"));
    basFormSetup::ComboLists = {{501, "g_SelectListValues", "9999", true, 2, false}};
    QComboBox* cbo = s.cboData[s.Index(3)];
    RefreshCombo(cbo, 501, true);
    ASSERT_EQ(cbo->count(), 3);
    cbo->setCurrentIndex(1);
    ASSERT_EQ(basCombo::ItemId(cbo, 1), 70002);  // ids past 16 bits are kept whole

    // Dr comes ahead of the others by id as well as by text, so Mrs moves from row 1 to row 2.
    // Keeping the row number would wrongly select Mr.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (70000, 9999, 'Dr');"));
    RefreshCombo(cbo, 501, true);
    EXPECT_EQ(cbo->count(), 4);
    EXPECT_EQ(cbo->currentText(), "Mrs");

    // The chosen item was deleted: no choice afterwards.
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM ListValues WHERE lstId = 70002;"));
    RefreshCombo(cbo, 501, true);
    EXPECT_EQ(cbo->currentIndex(), -1);

    // By text; and an empty text selects nothing.
    cbo->setCurrentIndex(2);
    // After the deletion the rows are Dr, Mr, Ms, so row 2 is Ms and must be found again by its
    // text.
    RefreshCombo(cbo, 501, false);
    EXPECT_EQ(cbo->currentText(), "Ms");
    cbo->setCurrentIndex(-1);
    cbo->setEditText(QString());
    RefreshCombo(cbo, 501, false);
    EXPECT_EQ(cbo->currentIndex(), -1);

    // A field without a combo list keeps its items.
    QComboBox* times = s.cboData[s.Index(8)];
    const int timeSlots = times->count();
    RefreshFormCombos(s);
    EXPECT_EQ(times->count(), timeSlots);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

// A preset string is a run of ~id~value pairs. AddToParseString builds it and
// SetFieldsToParseString splits it and fills the fields by id.
TEST_F(FunctionsTest, PresetStringsRoundTrip)
{
    QString presets;
    AddToParseString(presets, "30", "25/12/2003");
    AddToParseString(presets, "40", "9:30:00 AM");
    EXPECT_EQ(presets, "~30~25/12/2003~40~9:30:00 AM");

    FixtureScreen& s = build();
    // The view mode is set first so that the check further down can show that filling in presets
    // leaves it alone.
    s.setPEditMode(EditView);
    // An empty string is a valid set of no presets, not an error.
    EXPECT_TRUE(SetFieldsToParseString(s, QString()));
    EXPECT_FALSE(basFormSetup::bLoadingControls());

    QString mine;
    AddToParseString(mine, "2", "Rex O'Brien");
    AddToParseString(mine, "22", "2003-12-25");
    AddToParseString(mine, "13", "09:30");
    bool seenLoading = false;
    // The loading flag is up only while the presets are written, so it is sampled from inside the
    // change signal, which runs during the write. After the call it would already be down.
    QObject::connect(s.txtData[s.Index(2)], &QLineEdit::textChanged,
                     [&] { seenLoading = basFormSetup::bLoadingControls(); });
    EXPECT_TRUE(SetFieldsToParseString(s, mine));
    EXPECT_TRUE(seenLoading);
    EXPECT_FALSE(basFormSetup::bLoadingControls());
    EXPECT_EQ(value(2), "Rex O'Brien");
    EXPECT_EQ(value(22), "2003-12-25");
    EXPECT_EQ(value(13), "09:30");
    EXPECT_TRUE(changed(2));
    EXPECT_TRUE(changed(22));
    EXPECT_EQ(s.pEditMode(), EditView);  // presets do not switch to EDIT

    // A field the screen lacks stops the rest, after what went before.
    EXPECT_FALSE(SetFieldsToParseString(s, "~2~Max~999~x~24~never"));
    // The pairs are applied one by one and not undone: field 2 has its new value, 999 fails, and
    // field 24 stays empty.
    EXPECT_EQ(value(2), "Max");
    EXPECT_EQ(value(24), "");
    // The failing path must lower the flag as well, or later typing would be taken for loading.
    EXPECT_FALSE(basFormSetup::bLoadingControls());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("SetFieldsToParseString"));
    // An id that is not a number fails too.
    EXPECT_FALSE(SetFieldsToParseString(s, "~two~Max"));
}

TEST_F(FunctionsTest, RecordListsFollowSearchesAndSaves)
{
    FixtureScreen& s = build();
    RecordList* list = s.list;
    zx::Recordset rs(QStringList{"id", "name"}, QList<QVariantList>{{70000, "Ann"}, {3, "Bob"}});
    // With true, the first column becomes the row's key and the second its text; with false, the
    // first column is the text and there is no key. Either way the recordset is closed by the
    // call.
    EXPECT_EQ(basCombo::FillListFromRecordset(list, rs, true), 2);
    EXPECT_FALSE(rs.isOpen());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->text(0), "Ann");
    EXPECT_EQ(list->key(0).toLongLong(), 70000);

    zx::Recordset plain(QStringList{"name"}, QList<QVariantList>{{"one"}, {"two"}, {"three"}});
    EXPECT_EQ(basCombo::FillListFromRecordset(list, plain, false), 3);
    EXPECT_EQ(list->text(2), "three");
    EXPECT_FALSE(list->key(2).isValid());

    // The missing name in the second row breaks the fill. It returns -1 instead of a count, still
    // closes the recordset and does not get to the third row.
    zx::Recordset broken(QStringList{"id", "name"}, QList<QVariantList>{{1, "ok"}, {2, QVariant()}, {3, "never"}});
    EXPECT_EQ(basCombo::FillListFromRecordset(list, broken, true), -1);
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(list->count(), 1);  // what came before the error stays
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("FillListFromRecordset"));

    // After saves: the new record is added with its key, an edited one renamed.
    s.txtData[0]->setText("9876543210");  // past 32 bits
    basFormActions::SetFieldValue(s, s.Index(2), "Cy");
    // The key comes from the text box at position 0, and the 2 names the field that supplies the
    // text. The row goes to the end here: Cy follows ok although it would sort before it.
    ASSERT_TRUE(basCombo::AddCurrentRecordToList(list, 2, s));
    EXPECT_EQ(list->text(1), "Cy");
    EXPECT_EQ(list->key(1).toLongLong(), 9876543210LL);
    // The update goes to the selected row. The key box still holds 9876543210, yet row 0 is
    // renamed and keeps its key 1.
    list->setCurrentRow(0);
    basFormActions::SetFieldValue(s, s.Index(2), "Okay");
    ASSERT_TRUE(basCombo::UpdateListRecord(list, 2, s));
    EXPECT_EQ(list->text(0), "Okay");
    EXPECT_EQ(list->key(0).toLongLong(), 1);
}

// The sort a search's list gets agrees with ListTextBefore, by which a new
// record finds its place: texts alike in their first dozen characters, letters
// beyond 16 bits at that boundary, and case differences after it; accented
// letters among their base letters, texts differing in case side by side.
TEST(RecordListOrder, SortedFillAgreesWithListTextBefore)
{
    // The capital and small form of one letter, each stored as two UTF-16 units. After eleven a's
    // the pair fills units 12 and 13, so a cut after twelve units would split it.
    const QString deseretBig = QString::fromUtf8("\U00010400");
    const QString deseretSmall = QString::fromUtf8("\U00010428");
    const QStringList texts{
        "Shampoo and conditioner B", "shampoo and Conditioner a", "SHAMPOO AND CONDITIONER", "Shampoo",
        "aaaaaaaaaaa" + deseretBig + "x", "AAAAAAAAAAA" + deseretSmall + "a", "aaaaaaaaaaa" + deseretSmall,
        "Nail clip", "nail clip", "nail Clip", "zebra", "", "Zebra crossing", QString::fromUtf8("\u00c9clat"),
        QString::fromUtf8("\u00e9clair"), "eclair"};
    QList<QVariantList> rows;
    // Stepping by 7 through 16 texts visits each one once, as 7 and 16 share no factor: 0, 7, 14,
    // 5 and so on. A number of texts divisible by 7 would repeat rows. Each key is the text's
    // index plus one.
    for (int i = 0; i < texts.size(); ++i)
        rows.append({(i * 7) % texts.size() + 1, texts[(i * 7) % texts.size()]});  // a scrambled order
    zx::Recordset rs(QStringList{"id", "name"}, rows);
    RecordList list;
    ASSERT_EQ(basCombo::FillListFromRecordset(&list, rs, true, true), texts.size());
    // Asks that no row belongs before its predecessor, which also lets texts that compare as equal
    // stand in either order.
    for (int r = 1; r < list.count(); ++r)
        EXPECT_FALSE(basCombo::ListTextBefore(list.text(r), list.text(r - 1)))
            << list.text(r - 1).toStdString() << " | " << list.text(r).toStdString();
    // Compares exactly, case included, so that the three spellings of "nail clip" can be told
    // apart.
    const auto at = [&](const QString& t) {
        for (int r = 0; r < list.count(); ++r)
            if (list.text(r) == t)
                return r;
        return -1;
    };
    EXPECT_LT(at("SHAMPOO AND CONDITIONER"), at("shampoo and Conditioner a"));
    // The final a and B decide, because case is ignored before them. In plain code order the
    // capital S would put the B text first.
    EXPECT_LT(at("shampoo and Conditioner a"), at("Shampoo and conditioner B"));
    // The two Deseret letters must count as equal, leaving a against x to decide. Taken as
    // different letters, the capital U+10400 would come first and reverse the pair.
    EXPECT_LT(at("AAAAAAAAAAA" + deseretSmall + "a"), at("aaaaaaaaaaa" + deseretBig + "x"));
    EXPECT_LT(at(QString::fromUtf8("\u00c9clat")), at("Nail clip"));
    // The i of éclair comes before the t of Éclat; by code alone the capital É would go first.
    EXPECT_LT(at(QString::fromUtf8("\u00e9clair")), at(QString::fromUtf8("\u00c9clat")));
    // The order among the three spellings is left open. They must only be neighbours, so the last
    // row is the first plus 2.
    const int nail = qMin(at("Nail clip"), qMin(at("nail Clip"), at("nail clip")));
    EXPECT_EQ(qMax(at("Nail clip"), qMax(at("nail Clip"), at("nail clip"))), nail + 2);
    EXPECT_EQ(at(""), 0);
    // The key has to travel with its text through the sort: zebra is at index 10, so its key is
    // 11.
    EXPECT_EQ(list.key(at("zebra")).toLongLong(), texts.indexOf("zebra") + 1);
}
