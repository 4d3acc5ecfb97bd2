// The single-record dialog on a groomer's unavailable time (form 14), over a
// real database: presets, the time checks before a save, viewing by key, the
// three ways out.
#include "OneRecordFormRules.h"
#include "DialogTestSupport.h"
#include "frmOneRecord.h"
#include "frmSelectList.h"
#include "QuorvelStrings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace dialogtest {
namespace {

// Each test opens its own dialog on form 14 and drives it through its controls or its click
// handlers. The dialog deletes itself when it closes, so dlg turning null is how a test knows that
// it ended.
class OneRecordDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The presets name these groomers by key: ~30~7 is Gina and ~30~8 is Sam.
        ASSERT_TRUE(Exec("INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);"
                         "INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (8, 'Sam Shears', -1);"));
    }
    void TearDown() override
    {
        // A test may end with the dialog still open. It has to go before the base takes down what
        // the dialog works on; if it has already deleted itself, dlg is null and the delete does
        // nothing.
        delete dlg.data();
        DialogTest::TearDown();
    }

    // A dialog loaded on form 14 as the calendar sets it up.
    bool OpenNew(const QString& presets)
    {
        // The form id, the presets and the mode have to be set before Load, which builds the
        // dialog from them. Assigning dlg does not delete an earlier dialog, so a test that opens
        // several must close or delete each one first.
        dlg = new frmOneRecord;
        dlg->setPFormId(14);
        dlg->setPDefaultValues(presets);
        dlg->setPEditMode(EditNew);
        return dlg->Load();
    }
    // Opens a stored record by its key, which the dialog takes as text.
    bool OpenView(qint64 key)
    {
        dlg = new frmOneRecord;
        dlg->setPFormId(14);
        dlg->setPKeyId(QString::number(key));
        dlg->setPEditMode(EditView);
        return dlg->Load();
    }
    // Controls are kept by position in the form, while the tests name fields by id; this turns one
    // into the other.
    int Index(int fieldId) { return basFormActions::LocateByFieldId(*dlg, fieldId); }
    // Null if the field is not a combo box.
    QComboBox* Combo(int fieldId) { return dlg->cboData.value(Index(fieldId)); }
    // With text set it gives what the user reads, such as "Gina Groomer" for the groomer field.
    QString Value(int fieldId, bool text = false) { return basFormActions::GetFieldValue(*dlg, Index(fieldId), text); }
    void Choose(int fieldId, const QString& text)
    {
        QComboBox* c = Combo(fieldId);
        const int k = c->findText(text);
        // findText gives -1 for a text that is not in the list; stopping here keeps the combo from
        // being emptied by that index.
        ASSERT_GE(k, 0) << text.toStdString();
        c->setCurrentIndex(k);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand for the dialog to notice the change.
        emit c->activated(k);
    }
    // Closed by the dialog itself: gone once the posted deletes ran.
    bool Closed()
    {
        // A dialog that closed still exists until its posted delete is run; without this step it
        // would look open.
        ProcessDeletes();
        return dlg.isNull();
    }

    // Pairs of field id and value, each part after a tilde: field 30 gets groomer 7, field 20 the
    // date, fields 40 and 50 the start and end times.
    const QString presets = QStringLiteral("~30~7~20~2026-03-02~40~09:00~50~10:00");
    // A QPointer becomes null by itself when the dialog is deleted, which Closed relies on.
    QPointer<frmOneRecord> dlg;
};

TEST_F(OneRecordDialogTest, NewWithPresetsShowsThemAndOkInsertsTheRecord)
{
    ASSERT_TRUE(OpenNew(presets));
    EXPECT_EQ(dlg->Caption(), "Groomer Unavailable [NEW]");
    EXPECT_EQ(dlg->pObjectName(), "Groomer Unavailable");
    EXPECT_EQ(Value(30, true), "Gina Groomer");
    EXPECT_EQ(Value(20), "2026-03-02");
    EXPECT_EQ(Combo(40)->currentText(), "09:00");
    EXPECT_EQ(Combo(50)->currentText(), "10:00");
    // Presets count as entered.
    EXPECT_TRUE(dlg->Fields[Index(30)].DataChanged);

    dlg->txtData[Index(60)]->setText("Vet visit");
    // setText does not send textEdited, so the signal is sent by hand to make the text count as
    // typed by the user.
    emit dlg->txtData[Index(60)]->textEdited("Vet visit");
    EXPECT_TRUE(dlg->pDataEntered());
    dlg->cmdOK_Click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Closed());
    // The date is stored with a midnight time, although the field shows only 2026-03-02. The times
    // are stored as plain hours and minutes.
    EXPECT_EQ(One("SELECT eutEmployeeId || '|' || eutDate || '|' || eutStartTime || '|' || eutEndTime || '|' || "
                  "eutNotes FROM EmployeeUnavailTimes"),
              "7|2026-03-02 00:00:00|09:00|10:00|Vet visit");
}

TEST_F(OneRecordDialogTest, RefusedSavesLeaveTheDialogOpenAndStoreNothing)
{
    // The answers are for the questions a case brings up; a plain refusal leaves the list empty.
    struct Case {
        const char* name;
        QString presets;
        QList<int> answers;
        QString message;
    };
    // Both rows are on 3 March, so just the overlap case meets them. The appointment starts at
    // 08:30 and lasts 45 minutes, which ends it at 09:15. A new entry from 09:00 to 10:00 cuts
    // into it and into the unavailable time from 09:30.
    ASSERT_TRUE(Exec("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, eutEndTime) "
                     "VALUES (7, '2026-03-03 00:00:00', '09:30', '11:00');"
                     "INSERT INTO Appointment (aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid) "
                     "VALUES ('2026-03-03 00:00:00', '1899-12-30 08:30:00', '1899-12-30 00:45:00', 7, 1);"));
    const QList<Case> cases = {
        {"end equal to start", "~30~7~20~2026-03-02~40~09:00~50~09:00", {}, "End Time must be greater than Start Time."},
        {"end before start", "~30~7~20~2026-03-02~40~10:00~50~09:00", {}, "End Time must be greater than Start Time."},
        {"overlap declined", "~30~7~20~2026-03-03~40~09:00~50~10:00", {zx::mb::No},
         "The times you entered would overlap with the following schedule for this groomer:\n\n"
         "Appointment from 08:30 to 09:15.\nGroomer unavailable from 09:30 to 11:00.\n\n"
         "Are you sure this is OK (choose 'No' to make changes to the current appointment)?"},
        {"outside hours declined", "~30~7~20~2026-03-02~40~07:00~50~08:00", {zx::mb::No},
         "The appointment time you have entered is outside your normal working hours, are you sure this correct?"},
        {"no groomer", "~20~2026-03-02~40~09:00~50~10:00", {}, "'Groomer' is a required field."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->asked.clear();
        prompter->answers = c.answers;
        ASSERT_TRUE(OpenNew(c.presets));
        dlg->cmdOK_Click();
        // Exactly one message: the save stops at the first check that fails and does not go on to
        // the next.
        ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        // Order of the clash lines is the query's; compare them as a set.
        QStringList got = Messages().first().split('\n');
        QStringList want = c.message.split('\n');
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(prompter->asked.first().title, "Quorvel");
        EXPECT_FALSE(Closed());
        // The dialog stays in new, so the user can mend the entry and try again.
        EXPECT_EQ(dlg->pEditMode(), EditNew);
        // The one row is the one seeded above.
        EXPECT_EQ(Count("EmployeeUnavailTimes"), 1);
        // The refused dialog is still open and the next OpenNew would only overwrite the pointer,
        // so it is deleted here.
        delete dlg.data();
    }
}

TEST_F(OneRecordDialogTest, AcceptedQuestionsAndEdgesLetTheSaveThrough)
{
    // Overlaps the first entry below, 09:00 to 10:00, by half an hour.
    ASSERT_TRUE(Exec("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, eutEndTime) "
                     "VALUES (7, '2026-03-02 00:00:00', '09:30', '11:00');"));
    // Yes to the clash; a neighbour that only touches the range (11:00) and the
    // other groomer's day are no clash; starts on the working-hour bounds ask nothing.
    prompter->answers = {zx::mb::Yes};
    ASSERT_TRUE(OpenNew("~30~7~20~2026-03-02~40~09:00~50~10:00"));
    dlg->cmdOK_Click();
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Closed());
    // In turn: a start at 11:00, exactly when the seeded time ends; Sam at an hour when only Gina
    // is taken; and starts at 08:00 and 17:00. The last entry runs on to 18:00 and still brings no
    // question.
    for (const QString& p : {QStringLiteral("~30~7~20~2026-03-02~40~11:00~50~12:00"),
                             QStringLiteral("~30~8~20~2026-03-02~40~09:30~50~10:00"),
                             QStringLiteral("~30~8~20~2026-03-04~40~08:00~50~09:00"),
                             QStringLiteral("~30~8~20~2026-03-05~40~17:00~50~18:00")}) {
        prompter->asked.clear();
        ASSERT_TRUE(OpenNew(p));
        dlg->cmdOK_Click();
        EXPECT_TRUE(Messages().isEmpty()) << p.toStdString() << Messages().join("|").toStdString();
        EXPECT_TRUE(Closed());
    }
    // One seeded row, one saved after the question and four from the loop.
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 6);
}

TEST_F(OneRecordDialogTest, TheTwelveHourClockShowsInTheCombosAndTheClashList)
{
    // Set before the dialog is opened, so its time combos are filled in this format.
    session.sopTimeFormatSid = 1;
    ASSERT_TRUE(Exec("INSERT INTO EmployeeUnavailTimes (eutEmployeeId, eutDate, eutStartTime, eutEndTime) "
                     "VALUES (7, '2026-03-02 00:00:00', '13:30', '14:00');"));
    prompter->answers = {zx::mb::No};
    // Presets stay in the 24-hour form whatever the user's clock is: 13:00 goes in and 01:00 PM is
    // shown.
    ASSERT_TRUE(OpenNew("~30~7~20~2026-03-02~40~13:00~50~14:00"));
    EXPECT_EQ(Combo(40)->currentText(), "01:00 PM");
    EXPECT_EQ(Combo(50)->currentText(), "02:00 PM");
    dlg->cmdOK_Click();
    ASSERT_EQ(Messages().size(), 1);
    // The stored 13:30 has to be turned into the user's format in the message too, not only in the
    // combos.
    EXPECT_TRUE(Messages().first().contains("\nGroomer unavailable from 01:30 PM to 02:00 PM.\n"))
        << Messages().first().toStdString();
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 1);
}

TEST_F(OneRecordDialogTest, ViewByKeyShowsTheRecordAndSavesItWithoutClashingWithItself)
{
    // A key beyond the signed 16-bit range, so this also shows that large keys get through the
    // dialog whole.
    ASSERT_TRUE(Exec("INSERT INTO EmployeeUnavailTimes (eutId, eutEmployeeId, eutDate, eutStartTime, eutEndTime, "
                     "eutNotes) VALUES (40000, 8, '2026-03-02 00:00:00', '13:00', '14:30', 'Lunch');"));
    ASSERT_TRUE(OpenView(40000));
    EXPECT_EQ(dlg->Caption(), "Groomer Unavailable");
    // The key was written as typed: the record is in EDIT before it is shown.
    EXPECT_EQ(dlg->pEditMode(), EditEdit);
    EXPECT_EQ(Value(10), "40000");
    EXPECT_EQ(Value(30, true), "Sam Shears");
    EXPECT_EQ(Combo(40)->currentText(), "13:00");
    EXPECT_EQ(Combo(50)->currentText(), "14:30");
    EXPECT_EQ(Value(60), "Lunch");

    // The new range, 13:00 to 15:00, covers the row already stored for this record. No question
    // may come up, so the clash check has to leave the record's own row out.
    Choose(50, "15:00");
    dlg->cmdOK_Click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Closed());
    // Joining the two columns checks in one go that the end time changed and that the notes were
    // kept.
    EXPECT_EQ(One("SELECT eutEndTime || eutNotes FROM EmployeeUnavailTimes WHERE eutId = 40000"), "15:00Lunch");
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 1);
}

// A groomer typed that is not in the list is refused when the focus leaves it,
// and again by OK and by Save then New, with or without another change, though
// the focus is no longer in it: nothing is written and the dialog stays open
// with the text to mend.
TEST_F(OneRecordDialogTest, ATypedGroomerNotInTheListStopsTheSave)
{
    ASSERT_TRUE(basFormSetup::SetupComboLists());
    ASSERT_TRUE(Exec("INSERT INTO EmployeeUnavailTimes (eutId, eutEmployeeId, eutDate, eutStartTime, eutEndTime, "
                     "eutNotes) VALUES (5, 8, '2026-03-02 00:00:00', '13:00', '14:30', 'Lunch');"));
    // Four runs: each button once with the groomer text as the only change and once with the notes
    // changed as well.
    for (const bool otherChange : {false, true})
        for (const char* button : {"cmdOK", "cmdSaveNew"}) {
            SCOPED_TRACE(QStringLiteral("%1, other change %2").arg(QLatin1String(button)).arg(otherChange).toStdString());
            ASSERT_TRUE(OpenView(5));
            dlg->show();
            dlg->activateWindow();
            // The refusal hangs on the focus leaving the combo, and focus moves only in an active
            // window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
            QComboBox* groomer = Combo(30);
            ASSERT_EQ(groomer->currentText(), "Sam Shears");
            groomer->setFocus();
            QCoreApplication::processEvents();
            groomer->lineEdit()->selectAll();
            QTest::keyClicks(groomer->lineEdit(), QStringLiteral("Nobody"));
            // Tab takes the focus out of the combo, which brings the first refusal. The text is
            // left as typed.
            QTest::keyClick(groomer->lineEdit(), Qt::Key_Tab);
            const QString refused = quorvel::Message(5018, QStringLiteral("Groomer"));
            EXPECT_EQ(Messages(), QStringList{refused});
            EXPECT_EQ(groomer->currentText(), "Nobody");
            // After Tab the notes are typed into directly, so the form holds a valid change next
            // to the bad groomer.
            if (otherChange)
                QTest::keyClicks(dlg->txtData.value(Index(60)), QStringLiteral(" break"));
            // A message box takes the focus out of the dialog's window, and the
            // click lands on the button with the list box left as it was.
            QWidget box;
            box.show();
            box.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            // Cleared so that the next check sees only what the click brings up.
            prompter->asked.clear();
            QTest::mouseClick(dlg->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            EXPECT_EQ(Messages(), QStringList{refused});
            ASSERT_FALSE(Closed());
            EXPECT_EQ(groomer->currentText(), "Nobody");
            // The notes must be unchanged even in the runs that typed " break": a refused save
            // writes no part of the record.
            EXPECT_EQ(One("SELECT eutEmployeeId || '/' || eutNotes FROM EmployeeUnavailTimes"), "8/Lunch");
            EXPECT_EQ(Count("EmployeeUnavailTimes"), 1);
            delete dlg.data();
            prompter->asked.clear();
        }
}

TEST_F(OneRecordDialogTest, SaveThenNewUpdatesThenStartsAFreshRecordThatInserts)
{
    ASSERT_TRUE(Exec("INSERT INTO EmployeeUnavailTimes (eutId, eutEmployeeId, eutDate, eutStartTime, eutEndTime, "
                     "eutNotes) VALUES (5, 8, '2026-03-02 00:00:00', '13:00', '14:30', 'Lunch');"));
    ASSERT_TRUE(OpenView(5));
    dlg->txtData[Index(60)]->setText("Long lunch");
    emit dlg->txtData[Index(60)]->textEdited("Long lunch");
    // Saves the viewed record as an update and turns the same dialog to a new one, so it must not
    // close.
    dlg->cmdSaveNew_Click();
    EXPECT_FALSE(Closed());
    EXPECT_EQ(One("SELECT eutNotes FROM EmployeeUnavailTimes WHERE eutId = 5"), "Long lunch");
    EXPECT_EQ(dlg->Caption(), "Groomer Unavailable [NEW]");
    EXPECT_EQ(dlg->pEditMode(), EditNew);
    // Nothing of the saved record is left.
    for (int id : {10, 20, 30, 60})
        EXPECT_EQ(Value(id), "") << id;
    // The time combo is checked by its shown text, apart from the fields read through Value.
    EXPECT_EQ(Combo(40)->currentText(), "");

    Choose(30, "Gina Groomer");
    // The date is set through the engine and the combos through Choose, since the form was cleared
    // and no presets fill it.
    basFormActions::SetFieldValue(*dlg, Index(20), "2026-03-09");
    Choose(40, "10:00");
    Choose(50, "10:30");
    dlg->cmdOK_Click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 2);
    // Groomer 7 and start time 10:00 joined without a separator. The count of 2 above shows that
    // this row was added and record 5 not overwritten.
    EXPECT_EQ(One("SELECT eutEmployeeId || eutStartTime FROM EmployeeUnavailTimes WHERE eutId <> 5"), "710:00");
}

TEST_F(OneRecordDialogTest, AMissingRecordIsReportedOnceAndTheDialogNeverShows)
{
    // Open has to return false by itself here; if it went into its modal loop, nothing in this
    // test would end it.
    ASSERT_FALSE(frmOneRecord::Open(14, EditView, "424242", QString()));
    EXPECT_EQ(Messages(), QStringList{"View failed; This record does not appear to exist anymore."});
    // Runs the posted deletes first, or a dialog already given up could still be found among the
    // windows.
    ProcessDeletes();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmOneRecord*>(w), nullptr);
}

TEST_F(OneRecordDialogTest, CancelEscAndTheCloseBoxDiscardChangesWithoutAsking)
{
    // Way 0 is the Cancel button, 1 the Esc key and 2 the close box. Each run starts with a new
    // dialog that holds typed notes, so there is something to discard.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(OpenNew(presets));
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        dlg->txtData[Index(60)]->setText("typed");
        emit dlg->txtData[Index(60)]->textEdited("typed");
        if (way == 0)
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(dlg->txtData[Index(60)], Qt::Key_Escape);
        else
            dlg->close();
        EXPECT_TRUE(Closed());
    }
    // Checked once after the loop, since a question in any of the runs would still be in the list.
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 0);
}

TEST_F(OneRecordDialogTest, OpenRunsModallyUntilTheUserEndsIt)
{
    // Open does not return while the dialog is up, so the click is queued beforehand and runs
    // inside the dialog's own event loop. Without it the test would hang.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmOneRecord*>(w); d && d->isVisible())
                d->cmdOK_Click();
    });
    // The result is true because OK saved the record, which the count confirms.
    EXPECT_TRUE(frmOneRecord::Open(14, EditNew, QString(), presets));
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 1);
}

TEST_F(OneRecordDialogTest, AFullTextBoxRefusesTheNextKeyWithItsLimit)
{
    ASSERT_TRUE(OpenNew(presets));
    dlg->show();
    QLineEdit* notes = dlg->txtData[Index(60)];
    // Fills the box from code to its full 255 characters, so the next key is the first one too
    // many.
    notes->setText(QString(255, 'x'));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Y);
    EXPECT_EQ(notes->text(), QString(255, 'x'));
    EXPECT_EQ(Messages(),
              QStringList{"Maximum characters reached; you can't enter more than 255 characters in this field."});
    // Backspace still works.
    QTest::keyClick(notes, Qt::Key_Backspace);
    // A full box still has to let keys through that make the text shorter, and without a second
    // message.
    EXPECT_EQ(notes->text().size(), 254);
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(OneRecordDialogTest, ATimeThatIsNoTimeIsReportedAndStopsTheSave)
{
    ASSERT_TRUE(OpenNew(presets));
    // Without a selected entry the combo holds only the typed text, so no time from the list can
    // stand in for it.
    Combo(40)->setCurrentIndex(-1);
    Combo(40)->setEditText("half past");
    // Called directly and not through cmdOK_Click. The failure is reported with the name of the
    // routine, unlike the refusal by OK further down, which names the field.
    EXPECT_FALSE(basMain::OneRecordForm_PreSave(*dlg, 14));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains("OneRecordForm_PreSave")) << Messages().first().toStdString();
    EXPECT_EQ(Count("EmployeeUnavailTimes"), 0);
}

// A plain TEST without the fixture: these calls need no database and no open dialog.
TEST(OneRecordFormRules, OtherFormsAndEveryFieldEventGoOn)
{
    EXPECT_TRUE(basMain::OneRecordForm_FieldEvent(14, 3));
    EXPECT_TRUE(basMain::OneRecordForm_FieldEvent(0, -1));
    // The screen has no form loaded. For form 12 the check has to let the save go on without
    // needing the fields it reads on form 14.
    DefinitionScreen screen;
    EXPECT_TRUE(basMain::OneRecordForm_PreSave(screen, 12));
}

TEST_F(OneRecordDialogTest, AMouseMoveOverEitherDialogPutsReadyBackInTheStatusBar)
{
    ASSERT_TRUE(OpenNew(presets));
    frmSelectList pick;
    ASSERT_TRUE(pick.Load());
    for (QWidget* dialog : {static_cast<QWidget*>(dlg.data()), static_cast<QWidget*>(&pick)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        // Puts another text in the status bar first, so "Ready." can only come from the mouse
        // move.
        status[1] = QStringLiteral("Saves the record");
        const QPoint at(5, 5);
        // A move with no button held, sent straight to the dialog and not to one of its controls.
        QMouseEvent move(QEvent::MouseMove, at, dialog->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dialog, &move);
        EXPECT_EQ(status.value(1), "Ready.");
    }
}

// A time combo whose typed text is no time is refused, naming the field and
// what it holds; nothing is saved and the dialog stays. End Time is optional
// here, so only this check stands between the text and an empty saved time.
class TypedTimeDialogTest : public OneRecordDialogTest {
protected:
    void PrepareDefinitions() override
    {
        // Changes the definitions in the database before a dialog loads them. With End Time still
        // required, an empty value could be refused for that reason and hide what is tested here.
        ASSERT_TRUE(enginetest::ExecSql(defsPath, QStringLiteral("UPDATE ScreenFieldControls SET ctlRequired = 0 "
                                                                 "WHERE ctlFormId = 14 AND ctlFieldId = 50;")));
    }
};

TEST_F(TypedTimeDialogTest, TextThatIsNoTimeIsRefusedNamingTheField)
{
    struct Case {
        int fieldId;
        const char* typed;
        const char* label;
    };
    // "9.30" has the wrong separator and "25:00" an hour that does not exist. Start Time is tried
    // too, to show that the check is not tied to one field.
    const Case cases[] = {{50, "9.30", "End Time"}, {50, "25:00", "End Time"}, {40, "25:00", "Start Time"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(OpenNew(presets));
        QComboBox* combo = Combo(c.fieldId);
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, QString::fromLatin1(c.typed));
        // Makes sure the combo did not complete or replace the typed text, or the check below
        // would be about another value.
        ASSERT_EQ(combo->currentText(), QString::fromLatin1(c.typed));
        prompter->asked.clear();
        dlg->cmdOK_Click();
        // The message carries both the label of the field and the text as typed, so the user can
        // find what to mend.
        EXPECT_EQ(Messages().join("|").toStdString(), quorvel::Message(5941, QString::fromLatin1(c.label),
                                                           QString::fromLatin1(c.typed)).toStdString());
        EXPECT_FALSE(Closed());
        EXPECT_EQ(Count("EmployeeUnavailTimes"), 0);
        delete dlg.data();
    }
    // A real time typed is saved.
    ASSERT_TRUE(OpenNew(presets));
    Combo(50)->lineEdit()->selectAll();
    // Typed by hand and not picked from the list: the check has to go by whether the text is a
    // time, not by how it got there.
    QTest::keyClicks(Combo(50), QStringLiteral("10:30"));
    prompter->asked.clear();
    dlg->cmdOK_Click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(One("SELECT eutEndTime FROM EmployeeUnavailTimes"), "10:30");
}

}  // namespace
}  // namespace dialogtest
