// The list-and-detail screen on a real database, offscreen: listing, viewing,
// typing, saving, new records, undo, delete and its refusal, 64-bit keys, the
// save prompt on close and the key filters.
#include "RecordsTestSupport.h"
#include "LoadingControls.h"
#include "Regional.h"
#include "frmBasic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace enginetest;
namespace regional = zxcommon::regional;

// Open falls back on this id when a test passes none, which is how the tests below call it.
constexpr int FormId = 910;

// Two databases are in play: the form definitions at defsPath and the records at dbPath. A test
// seeds its rows first and then opens the screen, which fills its list from them. Results are read
// back from dbPath with SQL, so a check does not rest on what the screen shows.
class FrmBasicTest : public recordstest::BasicScreenTest<EngineTest> {
protected:
    // Runs the fixture script against the definitions database, not against the one that holds the
    // records. A failed ASSERT returns from this method only.
    void PrepareDefinitions() override
    {
        // The path starts at the source tree, so the test does not depend on the directory it is
        // run from.
        QFile f(testsupport::SourceDir() + QStringLiteral("/app/records/tests/basic-fixture.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(ExecSql(defsPath, QString::fromUtf8(f.readAll())));
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        // Set after the base SetUp, so this recorder is the one in force when the test body
        // starts. It only notes the name of the action and performs nothing: a "Save" recorded
        // here has stored nothing. It captures this, so it must not be called once the fixture is
        // gone.
        formengine::services().DoFormAction = [this](const QString& option, const QString&) { actions << option; };
    }

    // Takes complete SQL tuples, so "(1, 'Bath'), (2, 'Clip')" becomes one INSERT of two rows. The
    // text goes into the statement as it is: a quote inside a description has to be doubled. Keys
    // are given by hand so that tests can look a row up by srvId.
    void Seed(const QString& values)
    {
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Service (srvId, srvDescr) VALUES %1;").arg(values)));
    }

    void Open(int formId = FormId) { BasicScreenTest::Open(formId); }
    // The user selects a field's text and types over it.
    void Retype(int fieldId, const QString& text)
    {
        // With the text selected the first key replaces it. Real key events are sent instead of
        // calling setText, so the input passes the same key handling as a user's.
        Box(fieldId)->selectAll();
        QTest::keyClicks(Box(fieldId), text);
    }
    // The row is the zero-based place in the sorted list, not the key: with Wash 1, Clip 2 and
    // Bath 3 seeded, Pick(2) shows Wash, whose key is 1.
    void Pick(int row) { basic->lstData->setCurrentRow(row); }
    // Gives the count as text, so callers compare it with "4" and not with 4.
    QString Count(const QString& table) { return QueryOne(dbPath, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }

    // Names of the requested form actions in the order they came; they pile up over the whole
    // test.
    QStringList actions;
};

TEST_F(FrmBasicTest, OpensInViewListingEveryRecordAndViewingTheFirst)
{
    // The keys run against the alphabet, so a list in key order would start with Wash and fail the
    // check on Lines.
    Seed("(1, 'Wash'), (2, 'Clip'), (3, 'Bath')");
    Open();
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_EQ(basic->ListTitle(), " Services - 3");
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clip", "Wash"}));
    EXPECT_EQ(basic->lstData->currentRow(), 0);
    EXPECT_EQ(Value(1), "3");
    EXPECT_EQ(Value(2), "Bath");
    EXPECT_EQ(basic->Caption(), "Service: Bath [VIEW]");
    EXPECT_TRUE(basFormSetup::ToolbarButton(*basic, "Delete")->isEnabled());
    // Filling the boxes with a record must not count as input.
    EXPECT_FALSE(basic->pDataEntered());

    Pick(2);
    EXPECT_EQ(Value(2), "Wash");
    // The engine's own note of the selected row has to follow the list, counted from zero as well.
    EXPECT_EQ(basic->Objects[0].SelectedRow, 2);
}

// The list is by text as the desk's language sorts it (accented letters among
// their plain ones, case only between texts otherwise equal), letters beyond
// ASCII included; typing a first letter finds its line.
TEST_F(FrmBasicTest, ListIsByTextWithoutRegardToCase)
{
    // U+10428 is the small form of U+10400: letters beyond 16 bits fold too.
    Seed("(1, 'bath'), (2, 'zoo'), (3, 'Bath'), (4, 'apple'), (5, '\u00e9clair'), (6, 'Clip'), (7, '\u00c9clair'), "
         "(8, '\U00010400x'), (9, '\U00010428a')");
    Open();
    // By code point U+10400 comes before U+10428. With case set aside the two are equal, so the
    // letters after them decide: a before x puts record 9 ahead of record 8.
    EXPECT_EQ(Lines(), (QStringList{"apple", "bath", "Bath", "Clip", QString::fromUtf8("\u00e9clair"),
                                    QString::fromUtf8("\u00c9clair"), "zoo", QString::fromUtf8("\U00010428a"),
                                    QString::fromUtf8("\U00010400x")}));
    EXPECT_EQ(basic->ListTitle(), " Services - 9");
    EXPECT_EQ(Value(2), "apple");
    basic->lstData->setFocus();
    // A small c has to find "Clip", on row 3 after apple, bath and Bath. Moving the current row
    // also loads the record, which the check on Value shows.
    basic->lstData->keyboardSearch("c");
    EXPECT_EQ(basic->lstData->currentRow(), 3);
    EXPECT_EQ(Value(2), "Clip");
}

TEST_F(FrmBasicTest, EmptyTableOpensInViewWithNothingToDelete)
{
    // Nothing is seeded, so there is no first record to view. The form still opens in view and not
    // in new, with its description box and the Delete button disabled.
    Open();
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_EQ(basic->ListTitle(), " Services - 0");
    EXPECT_FALSE(Box(2)->isEnabled());
    EXPECT_FALSE(basFormSetup::ToolbarButton(*basic, "Delete")->isEnabled());
}

TEST_F(FrmBasicTest, TypingSwitchesToEditAndSaveUpdatesTheLineInPlace)
{
    Seed("(1, 'Bath'), (2, 'Clip'), (3, 'Wash')");
    Open();
    Pick(1);
    // The key is added at the end of the text, so Clip becomes Clipz, and this first key takes the
    // form out of view.
    TypeInto(2, "z");
    EXPECT_EQ(basic->pEditMode(), EditEdit);
    EXPECT_TRUE(basic->pDataEntered());
    // The list is locked while an edit is open, so another record cannot be picked over unsaved
    // input.
    EXPECT_FALSE(basic->lstData->isEnabled());
    // The caption keeps the stored description, Clip, while the box already holds Clipz.
    EXPECT_EQ(basic->Caption(), "Service: Clip [EDIT]");

    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 2"), "Clipz");
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clipz", "Wash"}));
    EXPECT_EQ(basic->lstData->currentRow(), 1);
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_TRUE(basic->lstData->isEnabled());

    // Renamed past its neighbour, the line still keeps its place.
    Retype(2, "Zap");
    // Sorted afresh, the list would read Bath, Wash, Zap. A save replaces the text of the line and
    // leaves the order alone.
    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Zap", "Wash"}));
}

TEST_F(FrmBasicTest, ReadOnlyFieldTakesNoEditButMarksInput)
{
    Seed("(1, 'Bath')");
    Open();
    QTest::keyClick(Box(1), Qt::Key_5);
    EXPECT_EQ(basic->pEditMode(), EditView);
    // The flag records that a key was pressed, not that a value changed: the field still holds 1
    // and the form is still in view.
    EXPECT_TRUE(basic->pDataEntered());
    EXPECT_EQ(Value(1), "1");
}

TEST_F(FrmBasicTest, NewThenSaveInsertsAtTheSortedPlace)
{
    Seed("(1, 'Bath'), (2, 'Clip'), (3, 'Wash')");
    Open();
    basic->setPEditMode(EditNew);
    EXPECT_EQ(Value(2), "");
    EXPECT_FALSE(basic->lstData->isEnabled());
    EXPECT_EQ(basic->Caption(), "Service [NEW]");
    TypeInto(2, "dip");
    // Typing in a new record must not switch to edit, as it does in view. The save has to insert a
    // row, and the count going from 3 to 4 confirms it.
    EXPECT_EQ(basic->pEditMode(), EditNew);
    ASSERT_TRUE(SaveAsDispatcher());

    // By character code the small d of "dip" would sort after Wash. Without regard to case it
    // belongs between Clip and Wash, on row 2, which also becomes the current one.
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clip", "dip", "Wash"}));
    EXPECT_EQ(basic->lstData->currentRow(), 2);
    // The test gave no key, so it reads the one the screen shows after the save and checks that
    // the database row and the list line carry the same.
    const QString key = Value(1);
    EXPECT_EQ(QueryOne(dbPath, QStringLiteral("SELECT srvDescr FROM Service WHERE srvId = %1").arg(key)), "dip");
    EXPECT_EQ(basic->lstData->key(2).toString(), key);
    EXPECT_EQ(Count("Service"), "4");
    EXPECT_EQ(basic->Caption(), "Service: dip [VIEW]");
}

TEST_F(FrmBasicTest, InitialValueFillsTheFirstNewRecordOnly)
{
    Open();
    // Has to be set before the switch to new, which is when the value goes into the field.
    basic->setPInitialValue("Nails");
    basic->setPEditMode(EditNew);
    EXPECT_EQ(Value(2), "Nails");
    // The preset text is marked as changed, so the record can be saved without a key being typed.
    EXPECT_TRUE(basic->Fields[Index(2)].DataChanged);
    ASSERT_TRUE(SaveAsDispatcher());
    // The first new record used the value up; the second starts empty.
    basic->setPEditMode(EditNew);
    EXPECT_EQ(Value(2), "");
}

TEST_F(FrmBasicTest, UndoShowsTheLastViewedRecordElseSearches)
{
    Seed("(1, 'Bath'), (2, 'Clip'), (3, 'Wash')");
    Open();
    Pick(2);
    TypeInto(2, "ed");
    ASSERT_EQ(basic->pEditMode(), EditEdit);
    // The box held "Washed", which was not saved, so undo brings back the stored text and unlocks
    // the list.
    ASSERT_TRUE(basic->Undo());
    EXPECT_EQ(Value(2), "Wash");
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_TRUE(basic->lstData->isEnabled());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 3"), "Wash");

    ASSERT_TRUE(basic->PrepareForSearch());
    EXPECT_EQ(basic->pEditMode(), EditSearch);
    EXPECT_EQ(basic->lstData->count(), 0);
    TypeInto(2, "x");
    // After PrepareForSearch there is no viewed record to return to, although Wash was shown
    // before it. Undo just empties the field and stays in search.
    ASSERT_TRUE(basic->Undo());
    EXPECT_EQ(basic->pEditMode(), EditSearch);
    EXPECT_EQ(Value(2), "");
}

// Another desk deleted the record being edited: the save says so (11003), and
// Undo, with nothing to go back to, readies a search as when no record was viewed.
TEST_F(FrmBasicTest, UndoAfterTheRecordWasDeletedElsewhereGoesToSearch)
{
    Seed("(1, 'Bath'), (2, 'Clip')");
    Open();
    Pick(1);
    TypeInto(2, "s");
    ASSERT_EQ(basic->pEditMode(), EditEdit);
    // The row goes behind the screen's back, while the form still holds key 2 and unsaved text.
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM Service WHERE srvId = 2"));
    prompter->asked.clear();
    EXPECT_FALSE(basic->Save());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("does not appear to exist anymore")) << Messages()[0].toStdString();
    // The first undo starts from the failed edit, the second from the search that the first one
    // left. Both must end in the same state and without a message.
    for (int undo = 0; undo < 2; ++undo) {
        SCOPED_TRACE(undo);
        prompter->asked.clear();
        EXPECT_TRUE(basic->Undo());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        EXPECT_EQ(basic->pEditMode(), EditSearch);
        EXPECT_EQ(Value(2), "");
        EXPECT_EQ(basic->lstData->count(), 0);
        // The form has to be usable after this: the description box accepts a search text.
        EXPECT_FALSE(Box(2)->isReadOnly());
    }
    EXPECT_EQ(Count("Service"), "1");
}

TEST_F(FrmBasicTest, SearchListsWhatMatchesAndFailsWhenTheListCannotBeFilled)
{
    Seed("(1, 'Bath'), (2, 'Clip'), (3, 'Clean')");
    Open();
    ASSERT_TRUE(basic->PrepareForSearch());
    // While a search is being prepared the title is in the singular and has no count; the count
    // comes back with the results.
    EXPECT_EQ(basic->ListTitle(), " Service");
    TypeInto(2, "Cl");
    // In search, typed text is a condition and not an edit, so the mode must not change.
    EXPECT_EQ(basic->pEditMode(), EditSearch);
    ASSERT_TRUE(basic->Search(false));
    EXPECT_EQ(basic->ListTitle(), " Services - 2");
    // "Cl" matches the start of Clip and Clean and leaves Bath out. The matches are sorted like
    // the full list, and the first one is shown.
    EXPECT_EQ(Lines(), (QStringList{"Clean", "Clip"}));
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_EQ(Value(2), "Clean");

    // A record without a description cannot be listed: the search failed.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Service (srvId, srvDescr) VALUES (4, NULL)"));
    prompter->asked.clear();
    ASSERT_TRUE(basic->PrepareForSearch());
    EXPECT_FALSE(basic->Search(false));
    EXPECT_FALSE(Messages().isEmpty());
    // The title must not keep the 2 of the earlier search after a failed one.
    EXPECT_EQ(basic->ListTitle(), " Services - 0");
}

TEST_F(FrmBasicTest, DeleteIsRefusedWhileAppointmentsUseTheService)
{
    Seed("(1, 'Bath'), (2, 'Clip')");
    // Two bookings use service 1 and none uses service 2, so the same screen can show both the
    // refusal and a delete that works.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO AppointmentServices (apsApptId, apsServiceLid) VALUES (7, 1), (8, 1)"));
    Open();
    ASSERT_EQ(Value(2), "Bath");
    EXPECT_FALSE(basic->Delete());
    // One message is shown, although two bookings stand in the way.
    EXPECT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(Count("Service"), "2");
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clip"}));

    // A service nobody booked goes, and the first line is shown.
    Pick(1);
    ASSERT_TRUE(basic->Delete());
    EXPECT_EQ(Count("Service"), "1");
    EXPECT_EQ(Lines(), (QStringList{"Bath"}));
    EXPECT_EQ(Value(2), "Bath");

    // The last one leaves the screen searching.
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM AppointmentServices"));
    ASSERT_TRUE(basic->Delete());
    EXPECT_EQ(Count("Service"), "0");
    EXPECT_EQ(basic->pEditMode(), EditSearch);
    EXPECT_EQ(basic->lstData->count(), 0);
}

TEST_F(FrmBasicTest, KeysAbove32767ListSaveAndDelete)
{
    // 40000 is too large for a signed 16-bit integer and 5000000000 for a 32-bit one, so a key
    // narrowed anywhere on its way through list, field or SQL would show up here.
    Seed("(40000, 'Bath'), (5000000000, 'Clip')");
    Open();
    EXPECT_EQ(basic->lstData->key(1).toLongLong(), 5000000000LL);
    Pick(1);
    EXPECT_EQ(Value(1), "5000000000");
    TypeInto(2, "per");
    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 5000000000"), "Clipper");
    ASSERT_TRUE(basic->Delete());
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Service WHERE srvId = 5000000000"), "0");
    EXPECT_EQ(Value(1), "40000");
    // A new record after them takes the next key and lists with it.
    basic->setPEditMode(EditNew);
    TypeInto(2, "Dip");
    ASSERT_TRUE(SaveAsDispatcher());
    // The row with key 5000000000 was deleted above and 40000 is the largest key left. The check
    // therefore holds only if the keys of deleted records are not handed out again.
    EXPECT_GT(Value(1).toLongLong(), 5000000000LL);
    EXPECT_EQ(basic->lstData->key(basic->lstData->currentRow()).toLongLong(), Value(1).toLongLong());
}

TEST_F(FrmBasicTest, ClosingWithUnsavedInputAsksAndKeepsTheWindowUnlessSaved)
{
    Seed("(1, 'Bath')");
    // The trigger refuses just the text that typing x produces. The later save of "Bath2" in the
    // same window passes, so one test covers a failed and a working save.
    ASSERT_TRUE(ExecSql(dbPath, "CREATE TRIGGER refuse BEFORE UPDATE ON Service WHEN NEW.srvDescr = 'Bathx' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Open();
    basic->show();
    TypeInto(2, "x");

    // Cancel keeps the window and the input.
    prompter->answers = {zx::mb::Cancel};
    EXPECT_FALSE(basic->close());
    EXPECT_TRUE(basic->isVisible());
    EXPECT_EQ(Value(2), "Bathx");

    // Yes with a save that fails keeps it too.
    prompter->asked.clear();
    // Yes answers the save question, OK the message about the failed save.
    prompter->answers = {zx::mb::Yes, zx::mb::OK};
    EXPECT_FALSE(basic->close());
    // ASSERT and not EXPECT, because the next lines use the window and must not run if it was
    // deleted.
    ASSERT_FALSE(basic.isNull());
    EXPECT_TRUE(basic->isVisible());
    EXPECT_EQ(Value(2), "Bathx");
    ASSERT_GE(prompter->asked.size(), 2);
    EXPECT_EQ(prompter->asked[0].text, "Do you want to save the changes to this Service?");

    // Yes with a save that works closes, the change stored.
    Retype(2, "Bath2");
    prompter->answers = {zx::mb::Yes};
    EXPECT_TRUE(basic->close());
    // The closed window is deleted through a posted event. No event loop is running here to
    // deliver it, so it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(basic.isNull());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 1"), "Bath2");
}

TEST_F(FrmBasicTest, ClosingWithoutInputOrAnsweringNoAsksNothingFurther)
{
    Seed("(1, 'Bath')");
    Open();
    basic->show();
    TypeInto(2, "x");
    prompter->answers = {zx::mb::No};
    EXPECT_TRUE(basic->close());
    // No is a full answer: one box is shown, the window closes, and the stored description stays
    // Bath.
    EXPECT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 1"), "Bath");
}

TEST_F(FrmBasicTest, KeyFiltersByDataTypeAndTheLengthLimit)
{
    Seed("(1, 'Bath')");
    Open();
    // What is typed into a field, what must be left in it, and how many times the length message
    // must appear.
    struct Case {
        int fieldId;
        const char* typed;
        const char* kept;
        int lengthMessages;
    };
    const Case cases[] = {
        {4, "12a3", "123", 0},         // N: a letter is refused
        {3, "-1.5", "1.5", 0},         // C: no minus sign
        {6, "9:30x", "9:30", 0},       // T
        {7, "1/2/2026", "1/2/2026", 0},  // D takes digits and separators
        {7, "q", "", 0},
        {8, "abcdefg", "abcde", 2},    // 5081 for each key past the limit
    };
    // In the user's own separators.
    const QLocale locale = regional::UserLocale();
    // The cases are written with a point and a slash and are translated both when typed and when
    // compared. Where the decimal sign is a comma, "-1.5" is typed as "-1,5" and "1,5" must
    // remain.
    const auto local = [&](const char* text) {
        return QString::fromLatin1(text)
            .replace(QLatin1Char('.'), regional::DecimalSeparator(locale))
            .replace(QLatin1Char('/'), regional::DateSeparator(locale));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            // The box is emptied under the guard, as when the program fills controls and not the
            // user. The block ends before TypeInto, so the keys that follow count as input.
            basFormSetup::LoadingControlsGuard filling;
            Box(c.fieldId)->clear();
        }
        prompter->asked.clear();
        TypeInto(c.fieldId, local(c.typed));
        EXPECT_EQ(Box(c.fieldId)->text(), local(c.kept));
        int messages = 0;
        for (const auto& a : prompter->asked)
            if (a.text == "Maximum characters reached; you can't enter more than 5 characters in this field.")
                ++messages;
        EXPECT_EQ(messages, c.lengthMessages);
    }
    // Backspace passes at the limit.
    QTest::keyClick(Box(8), Qt::Key_Backspace);
    EXPECT_EQ(Box(8)->text(), "abcd");
}

// Letters beyond ASCII are typed whole, an emoji (one key, two UTF-16 units)
// included, and saved as typed.
TEST_F(FrmBasicTest, TypedLettersBeyondAsciiAreKeptWhole)
{
    Seed("(1, 'Bath')");
    Open();
    Box(2)->selectAll();
    // One key press per character, as a keyboard sends them (the test keyboard
    // knows ASCII only).
    for (const uint c : QString::fromUtf8("M\u00fcller \u00df\u00e9 \U0001F436").toUcs4()) {
        // toUcs4 splits the text by character and not by UTF-16 unit: the string has 12 units but
        // gives 11 key presses, the emoji being one of them.
        const char32_t code = c;
        // Key_unknown leaves the event's text as the only clue to what was typed.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&code, 1));
        QApplication::sendEvent(Box(2), &key);
    }
    EXPECT_EQ(Box(2)->text(), QString::fromUtf8("M\u00fcller \u00df\u00e9 \U0001F436"));
    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 1"),
              QString::fromUtf8("M\u00fcller \u00df\u00e9 \U0001F436"));
}

TEST_F(FrmBasicTest, EnterSavesInEditAppliesInSearchAndIsIgnoredInView)
{
    Seed("(1, 'Bath')");
    Open();
    QTest::keyClick(Box(2), Qt::Key_Return);
    // Pending events are run before the check, so an action that was posted and not called
    // directly would be seen as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(actions.isEmpty());
    TypeInto(2, "s");
    QTest::keyClick(Box(2), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(actions, QStringList{"Save"});
    ASSERT_TRUE(basic->PrepareForSearch());
    // Key_Enter is the key on the number pad and Key_Return the one on the main keyboard; both
    // have to work. The recorded list still holds the earlier "Save".
    QTest::keyClick(Box(2), Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(actions, (QStringList{"Save", "ApplyFilter"}));
}

TEST_F(FrmBasicTest, RightButtonOnTheListOrFrameShowsTheRecordMenu)
{
    int shown = 0;
    // Replaces the menu with a counter. It refers to a local variable, so it is good only while
    // this test runs.
    formengine::services().ShowRightMenu = [&](const QPoint&) { ++shown; };
    Seed("(1, 'Bath')");
    Open();
    // Mouse events of a list go to its viewport, so the click is sent there. The left click
    // further down must not add to the count.
    QTest::mouseClick(basic->lstData->viewport(), Qt::RightButton);
    QTest::mouseClick(basic->fraData, Qt::RightButton);
    QTest::mouseClick(basic->lstData->viewport(), Qt::LeftButton);
    EXPECT_EQ(shown, 2);
}

TEST_F(FrmBasicTest, MemoBreaksLinesOnlyWithCtrlEnter)
{
    Seed("(1, 'Bath')");
    Open();
    QPlainTextEdit* memo = basic->memData.value(Index(9));
    // value() gives a null pointer if field 9 has no memo box, and the test has to stop before
    // using it.
    ASSERT_TRUE(memo);
    QTest::keyClicks(memo, "one");
    EXPECT_EQ(basic->pEditMode(), EditEdit);
    EXPECT_TRUE(basic->Fields[Index(9)].DataChanged);
    // Plain Return must leave no trace: one line break remains, the one made with Ctrl.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, "two");
    EXPECT_EQ(memo->toPlainText(), "one\ntwo");
}

TEST_F(FrmBasicTest, FocusedFieldTakesTheCurrentColour)
{
    Seed("(1, 'Bath')");
    Open();
    basic->show();
    basic->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the colour checks below would
    // mean nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(basic));
    Box(2)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Box(2)->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    Box(3)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Box(2)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    // The read-only key keeps the colour the engine gave it.
    const QColor locked = Box(1)->palette().color(QPalette::Base);
    Box(1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Box(1)->palette().color(QPalette::Base), locked);
}

}  // namespace

namespace {

TEST_F(FrmBasicTest, WindowSizeIsRememberedAndNeverBelowTheDefinitions)
{
    Open();
    basic->show();
    // With no size remembered yet, the window opens at the size from the definitions, which is
    // also its minimum.
    const QSize designed = basic->size();
    EXPECT_EQ(basic->minimumSize(), designed);
    basic->resize(designed + QSize(120, 80));
    EXPECT_TRUE(basic->close());
    // Delivers the posted delete, so the first window is gone before a second one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Open();
    EXPECT_EQ(basic->size(), designed + QSize(120, 80));
}

}  // namespace

namespace {

TEST_F(FrmBasicTest, ReportsListOffersToolbarReportsInViewAndSearchOnly)
{
    Seed("(1, 'Bath')");
    Open();
    ASSERT_EQ(basic->cboReports->count(), 1);
    EXPECT_EQ(basic->cboReports->currentText(), "Service Price List");
    // The entry shows the report's name and carries its id as item data.
    EXPECT_EQ(basic->cboReports->currentData().toLongLong(), 910);
    EXPECT_EQ(basic->lblReports->text(), "Reports:");
    EXPECT_TRUE(basic->cboReports->isEnabled());
    EXPECT_TRUE(basFormSetup::ToolbarButton(*basic, "Preview")->isEnabled());

    // One typed key puts the form in edit, which has to switch off the list, the button and the
    // menu entry together.
    TypeInto(2, "s");
    EXPECT_FALSE(basic->cboReports->isEnabled());
    EXPECT_FALSE(basFormSetup::ToolbarButton(*basic, "Print")->isEnabled());
    EXPECT_FALSE(menus["mnuFilePrint"]->isVisible());
    ASSERT_TRUE(basic->PrepareForSearch());
    EXPECT_TRUE(basic->cboReports->isEnabled());
    EXPECT_TRUE(menus["mnuFilePrintPreview"]->isVisible());
}

}  // namespace
