// The customers screen's pet age, vaccinations panel, report list and data
// lists on a seeded copy of the real database, with the clock fixed: the age
// and interval arithmetic, proposed dates, the add refusals, replacing and
// removing, deceased pets, new pets, the report list per record kind and the
// reload of the panels' lists.
#include "Clock.h"
#include "FlexGrid.h"
#include "DateClicks.h"
#include "NullableDateTimeEdit.h"
#include "PetVaccinations.h"
#include "QuorvelStrings.h"
#include "MasterChildrenTestSupport.h"
#include "basCombo.h"
#include "basGrid.h"
#include "LoadingControls.h"
#include "basListPrompt.h"
#include "EngineServices.h"
#include "cmnResource.h"
#include "frmMain.h"
#include "frmMasterChildren.h"
#include "KeysInMainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

using namespace recordstest;
namespace pv = petvaccinations;

namespace {

// Smith (1): Rex (10, born 15 March 2023, Rabies and Worming), Bella (11, no
// birth date, nothing), Old (12, deceased, Worming); an invoice. Two extra
// vaccinations: Flea Bath every 2 weeks, Flea Dip every month.
const char* Seed = R"(
INSERT INTO Customer (cstId, cstFName, cstLName, cstHphone, cstIsInactive) VALUES (1, 'Anna', 'Smith', '555-1', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased, petDOB) VALUES
  (10, 1, 'Rex', 0, '2023-03-15 00:00:00'), (11, 1, 'Bella', 0, NULL), (12, 1, 'Old', -1, NULL);
INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2, lstText3) VALUES
  (901, 16, 'Flea Bath', '2', '2'), (902, 16, 'Flea Dip', '1', '3');
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires)
  SELECT 10, lstId, '2026-01-10 00:00:00', '2027-01-10 00:00:00' FROM ListValues WHERE lstTypeId = 16 AND lstValue = 'Rabies';
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires)
  SELECT p, lstId, '2026-11-01 00:00:00', '2027-02-01 00:00:00' FROM ListValues, (SELECT 10 AS p UNION SELECT 12)
   WHERE lstTypeId = 16 AND lstValue = 'Worming';
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invTotal) VALUES (900, 1001, 1, '2027-01-02 00:00:00', 45);
INSERT INTO Product (prdId, prdDescr, prdRetail) VALUES (71, 'Brush', 9.5), (72, 'Shampoo', 12);
)";

// Fixture for the screen tests. Each TEST_F opens the screen itself, through Open() or
// ShowRexInMainWindow(), so that it can change the seeded database first, and then goes to a pet
// with ShowPet(). What the panel shows is read from the widgets (Shown, GridRows), what was saved
// from the database (Stored, RexBornStored); comparing both shows whether screen and table agree.
class PetVaccinations : public MasterChildrenScreen {
protected:
    // Two databases are prepared: the customer data goes into dbPath, the report definition into
    // defsPath. TheReportListOffersTheToolbarReportsOfTheKindShown relies on the second one.
    void PrepareDatabase() override
    {
        ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed)));
        // A second invoice report, not offered in the toolbar.
        ASSERT_TRUE(ExecSql(defsPath, QStringLiteral("INSERT INTO ScreenReports (srpFormId, srpReportId, srpObjectId, "
                                                     "srpParameters, srpDisplayInToolbar) VALUES (1, 422, 4, '', 0)")));
    }

    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        // 31 January is the last day of a long month, so an interval of one month has to clamp:
        // Flea Dip given today is due on 28 February. The dates and ages expected in the tests
        // below are worked out from this day.
        zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
        // The main window's Save: VIEW after a save that worked.
        formengine::services().DoFormAction = [this](const QString& option, const QString&) {
            // The lambda captures this and not the form pointer, so it still acts on the current
            // screen after a test has deleted one and opened another. A save that fails leaves the
            // edit mode alone, and options other than Save are ignored.
            if (option == QLatin1String("Save") && form->Save())
                form->setPEditMode(EditView);
        };
    }

    void TearDown() override
    {
        // Undoes SetFixed, so that the fixed day does not outlive the test that asked for it.
        zx::Clock::Release();
        MasterChildrenScreen::TearDown();
    }

    // The pet tab on a pet of Smith's.
    void ShowPet(const QString& name)
    {
        // The tab is shown before a row is chosen, as a user would do it, so the fields below the
        // grid are those of the pet tab.
        form->tabData->setCurrentIndex(1);
        FlexGrid* g = form->grdData[frmMasterChildren::KindPet];
        // Grid rows count from 1 because row 0 is the heading, while the model's rows count from
        // 0, hence r - 1: the pet in grid row 1 is model row 0. Column 2 holds the pet's name.
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 2) == name)
                g->selectionModel()->setCurrentIndex(g->model()->index(r - 1, 1), QItemSelectionModel::ClearAndSelect);
        // A name that is not in the grid selects nothing and is caught here, as is a selection
        // that did not reach the name field (520). A failed ASSERT leaves only this helper, so a
        // caller that must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Value(520), name);
    }
    // Looks the box up by its field id at each call and yields nullptr when the screen has none.
    // The pointer belongs to the current form, so it has to be fetched again once the screen is
    // reopened.
    NullableDateTimeEdit* Born() const
    {
        return form->dteData.value(basFormActions::LocateByFieldId(*form, pv::PetBornFieldId));
    }
    // Rex, born as given ("" for none), on the pet tab of the screen opened
    // inside the main window.
    void ShowRexInMainWindow(std::optional<keystest::InMainWindow>& shell, const char* born)
    {
        // The date is written before Open(), so the screen loads it as the stored value and not as
        // a change made by the user. An empty string for born stores NULL.
        ASSERT_TRUE(ExecSql(dbPath, *born ? QStringLiteral("UPDATE Pet SET petDOB = '%1 00:00:00' WHERE petId = 10")
                                                .arg(QString::fromLatin1(born))
                                          : QStringLiteral("UPDATE Pet SET petDOB = NULL WHERE petId = 10")));
        Open();
        // The caller owns the shell. The tests that loop declare it inside the loop, so it ends
        // with each turn, before the next Open().
        shell.emplace(form);
        ShowPet(QStringLiteral("Rex"));
        // Callers use Born() without checking it again, so a missing box has to stop them here.
        ASSERT_NE(Born(), nullptr);
    }
    // Rex's birth date as stored ("2019-05-03"), "" for none.
    QString RexBornStored() const
    {
        // The first ten characters drop the time, and NULL becomes "", so the result can be
        // compared directly with the stored column of the case tables.
        return enginetest::QueryOne(dbPath,
                                    QStringLiteral("SELECT ifnull(substr(petDOB, 1, 10), '') FROM Pet WHERE petId = 10"));
    }
    void Choose(const QString& vaccination)
    {
        // findText matches the whole text and its case by default and gives -1 for none. Without
        // the check below, setCurrentIndex(-1) would quietly clear the choice and the test would
        // go on with no vaccination.
        const int i = form->cboVacc->findText(vaccination);
        ASSERT_GE(i, 0) << vaccination.toStdString();
        form->cboVacc->setCurrentIndex(i);
    }
    // Box 0 is the date given, box 1 the date it is due again. A null box gives an invalid QDate,
    // which equals no real date, so an unexpectedly empty box fails a comparison.
    QDate Shown(int k) { return form->dteVacc[k]->isNull() ? QDate() : form->dteVacc[k]->value().date(); }
    // Sets either box, in spite of the name: k = 0 is the date given, k = 1 the due date.
    void SetGiven(int k, const QDate& d)
    {
        form->dteVacc[k]->setDateTime(QDateTime(d, QTime(0, 0)));
        // The screen's handler is called directly, so that a date set in code counts as one the
        // user gave. For k = 0 it moves the due date as well.
        pv::dteVacc_Change(*form, k);
    }
    // "name given expires" per grid row.
    QStringList GridRows()
    {
        QStringList out;
        FlexGrid* g = form->grdItems[pv::VaccGrid];
        // An empty grid still has one blank row under the heading (Rows() is 2). Its column 0 is
        // empty, so it is skipped here and an empty grid gives an empty list.
        for (int r = 1; r < g->Rows(); ++r)
            if (!g->TextMatrix(r, 0).isEmpty())
                out << g->TextMatrix(r, 2) + QLatin1Char(' ') + g->TextMatrix(r, 3) + QLatin1Char(' ') + g->TextMatrix(r, 4);
        return out;
    }
    // Reads the table and not the grid, so a record that is shown but was never stored is noticed.
    // Sorting by name makes the result independent of the order of insertion.
    QStringList Stored(int pet)
    {
        QStringList out;
        for (const QStringList& r : Rows(dbPath, QStringLiteral("SELECT lstValue, substr(pvcDateVaccinated, 1, 10), "
                                                                "substr(pvcDateExpires, 1, 10) FROM PetVaccinations "
                                                                "JOIN ListValues ON lstId = pvcVaccLid WHERE pvcPetId = %1 "
                                                                "ORDER BY lstValue")
                                                 .arg(pet)))
            out << r.join(QLatin1Char(' '));
        return out;
    }
    // Builds the expected text with the program's own formatter, so the tests do not depend on how
    // a short date looks on the machine they run on.
    static QString ShortDate(int y, int m, int d)
    {
        // Month and day are padded to two digits, as the database stores them: 2026, 1, 10 becomes
        // "2026-01-10 00:00:00".
        return basGrid::FormatDisplayValue(QStringLiteral("%1-%2-%3 00:00:00")
                                               .arg(y)
                                               .arg(m, 2, 10, QLatin1Char('0'))
                                               .arg(d, 2, 10, QLatin1Char('0')),
                                           QStringLiteral("Short Date"));
    }
};

// Calls the two date functions directly with dates passed in, so it needs neither the screen, the
// database nor the fixed clock.
TEST(PetVaccinationDates, AgeAndIntervalsCountCalendarMonthsAndClampToTheMonthsEnd)
{
    // The day of the month plays no part in the age. 15 March 2025 to 14 March 2027 is a full 2
    // years although a day is missing, and 31 December to 1 January is already 1 month. A birth
    // date in the future counts down, with both parts negative: April 2029 seen from January 2027
    // is -27 months, shown as -2 years and -3 months.
    const struct {
        QDate born, today;
        const char* age;
    } ages[] = {
        {{2025, 3, 15}, {2027, 3, 14}, "2 year(s),\n 0 month(s)"},
        {{2026, 12, 31}, {2027, 1, 1}, "0 year(s),\n 1 month(s)"},
        {{2027, 2, 1}, {2027, 1, 31}, "0 year(s),\n -1 month(s)"},
        {{2020, 1, 31}, {2027, 1, 31}, "7 year(s),\n 0 month(s)"},
        {{2029, 4, 1}, {2027, 1, 31}, "-2 year(s),\n -3 month(s)"},
    };
    for (const auto& a : ages)
        EXPECT_EQ(pv::PetAgeText(a.born, a.today), QString::fromUtf8(a.age)) << a.born.toString().toStdString();

    // Months and years keep the day where the target month has it and otherwise stop at its last
    // day: 31 January plus one month is 28 February, or 29 in 2028, and 29 February 2028 plus one
    // year is 28 February 2029. An empty {} is an invalid QDate: the units "q" and "" give no
    // date, not the start date unchanged.
    const struct {
        QDate from;
        int n;
        const char* unit;
        QDate to;
    } adds[] = {
        {{2027, 1, 31}, 1, "m", {2027, 2, 28}},     {{2028, 1, 31}, 1, "m", {2028, 2, 29}},
        {{2027, 1, 31}, 2, "ww", {2027, 2, 14}},    {{2027, 1, 31}, 10, "d", {2027, 2, 10}},
        {{2028, 2, 29}, 1, "yyyy", {2029, 2, 28}},  {{2027, 3, 31}, 6, "m", {2027, 9, 30}},
        {{2027, 1, 31}, 1, "q", {}},                {{2027, 1, 31}, 1, "", {}},
    };
    for (const auto& a : adds)
        EXPECT_EQ(pv::AddInterval(a.from, a.n, QString::fromLatin1(a.unit)), a.to) << a.unit << " " << a.n;
}

// Goes from a pet with a birth date and vaccinations to one with neither, so what Rex left in the
// label, the grid and the buttons has to be cleared for Bella.
TEST_F(PetVaccinations, ThePetTabShowsTheAgeAndTheVaccinationsOfThePetShown)
{
    Open();
    ShowPet(QStringLiteral("Rex"));
    // March 2023 to January 2027 is 4 * 12 - 2 = 46 months, so 3 years and 10 months.
    EXPECT_EQ(form->lblPetAge->text(), QStringLiteral("3 year(s),\n 10 month(s)"));
    EXPECT_EQ(GridRows(), (QStringList{"Rabies " + ShortDate(2026, 1, 10) + " " + ShortDate(2027, 1, 10),
                                       "Worming " + ShortDate(2026, 11, 1) + " " + ShortDate(2027, 2, 1)}));
    // The first row is chosen: its vaccination in the panel with today's dates,
    // not the row's.
    EXPECT_EQ(form->cboVacc->currentText(), QStringLiteral("Rabies"));
    EXPECT_EQ(Shown(0), QDate(2027, 1, 31));
    // Rabies has an interval of one year in the list, so today's 31 January 2027 gives 31 January
    // 2028, while the row itself shows 10 January 2027.
    EXPECT_EQ(Shown(1), QDate(2028, 1, 31));
    EXPECT_TRUE(form->cmdAddVacc->isEnabled());
    EXPECT_TRUE(form->cmdDeleteVacc->isEnabled());
    EXPECT_TRUE(form->cboVacc->isEnabled());

    // No birth date: no age. A pet without vaccinations: Add only.
    ShowPet(QStringLiteral("Bella"));
    EXPECT_TRUE(form->lblPetAge->text().isEmpty());
    EXPECT_TRUE(GridRows().isEmpty());
    // The heading and one blank row: the grid does not shrink to its heading when there is nothing
    // to list.
    EXPECT_EQ(form->grdItems[pv::VaccGrid]->Rows(), 2);
    EXPECT_TRUE(form->cmdAddVacc->isEnabled());
    EXPECT_FALSE(form->cmdDeleteVacc->isEnabled());

    // The user gives a birth date next month.
    NullableDateTimeEdit* born = Born();
    // An invalid QTime next to a valid date means midnight to QDateTime. A date set in code is not
    // one taken from the user, so valueTaken is emitted by hand on the next line.
    born->setDateTime(QDateTime(QDate(2027, 2, 3), QTime()));
    emit born->valueTaken();
    EXPECT_EQ(form->lblPetAge->text(), QStringLiteral("0 year(s),\n -1 month(s)"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(PetVaccinations, ABirthDateTypedAfterAClickIsTheDateStored)
{
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back at the end.
    const QLocale previous;
    for (const char* locale : {"C", "de_DE", "en_GB"}) {
        SCOPED_TRACE(locale);
        // Set before Open(), so that the screen and its date boxes are built under this locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // Deletes the earlier screen with all its widgets before Open() makes a new one, which is
        // why Born() is asked again in each turn.
        delete form;
        Open();
        form->activateWindow();
        // Clicks and typed keys depend on the keyboard focus, which a widget gets only in an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ShowPet(QStringLiteral("Rex"));
        NullableDateTimeEdit* born = Born();
        const QString age = form->lblPetAge->text();
        enginetest::ClickDateText(born, 1);
        // The text is made from the box's own display format, so the order of day and month and
        // the separators fit each locale.
        const QString typed = QDate(2019, 5, 3).toString(born->editor()->displayFormat());
        QTest::keyClicks(born->editor(), typed);
        // The age follows the date once it is taken, not while it is typed.
        EXPECT_EQ(form->lblPetAge->text(), age);
        // The box already reads the typed text as a date at this point although the age has not
        // moved yet: value() follows the keys, the label waits until the date is taken.
        EXPECT_EQ(born->value().date(), QDate(2019, 5, 3)) << typed.toStdString();
        ASSERT_TRUE(form->Save()) << Messages().join("\n").toStdString();
        // The save takes the date as well. May 2019 to January 2027 is 8 * 12 - 4 = 92 months, so
        // 7 years and 8 months.
        EXPECT_EQ(form->lblPetAge->text(), QStringLiteral("7 year(s),\n 8 month(s)"));
        EXPECT_EQ(enginetest::QueryOne(dbPath, QStringLiteral("SELECT petDOB FROM Pet WHERE petId = 10")),
                  QStringLiteral("2019-05-03 00:00:00"));
    }
    QLocale::setDefault(previous);
}

// Bella has no birth date: Tab from the field before passes the tick box,
// and the date typed there ticks it and is stored; a space alone leaves the
// box empty.
TEST_F(PetVaccinations, ABirthDateTypedIntoTheEmptyBoxIsTheDateStored)
{
    const QLocale previous;
    // A locale that puts the day first, so 03/05/19 is 3 May 2019 and not 5 March.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The space comes first because the turn with a date stores one for Bella, and each turn needs
    // to start from an empty box.
    for (const bool date : {false, true}) {
        SCOPED_TRACE(date ? "a date" : "a space");
        delete form;
        Open();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ShowPet(QStringLiteral("Bella"));
        NullableDateTimeEdit* born = Born();
        ASSERT_TRUE(born->isNull());
        QWidget* before = born->checkBox()->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        // One Tab lands on the tick box and a further one on the text. The limit of three keeps
        // the loop from running for ever if the focus never arrives, and the ASSERT after it then
        // reports that.
        for (int n = 0; n < 3 && QApplication::focusWidget() != born->editor(); ++n)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), born->editor());
        if (date)
            QTest::keyClicks(born->editor(), QStringLiteral("03/05/19"));
        else
            QTest::keyClick(born->editor(), Qt::Key_Space);
        // Typing a date ticks the box by itself; Space in the empty text does not.
        EXPECT_EQ(born->checkBox()->isChecked(), date);
        EXPECT_EQ(form->lblPetAge->text(), QString());
        if (date)
            ASSERT_TRUE(form->Save()) << Messages().join("\n").toStdString();
        // The age follows the date once it is taken.
        EXPECT_EQ(form->lblPetAge->text(), date ? QStringLiteral("7 year(s),\n 8 month(s)") : QString());
        // NULL is turned into the word NULL, so a pet without a birth date can be told from one
        // with an empty text stored.
        EXPECT_EQ(enginetest::QueryOne(dbPath,
                                       QStringLiteral("SELECT ifnull(petDOB, 'NULL') FROM Pet WHERE petId = 11")),
                  date ? QStringLiteral("2019-05-03 00:00:00") : QStringLiteral("NULL"));
    }
    QLocale::setDefault(previous);
}

namespace {

using keystest::InMainWindow;

// How the focus comes into a date box and how its value is taken.
enum class Entry { FirstPart, MiddlePart, LastPart, Tab, ShiftTab };
// With CtrlS and ToolbarSave the date is still being typed when the save begins, so the save has
// to take it. TabAway and ClickElsewhere leave the box first; ABirthDateTypedIsStoredAsTyped then
// saves with Ctrl+S as a separate step.
enum class Taken { TabAway, ClickElsewhere, CtrlS, ToolbarSave };

// A key pressed as the user presses it: on the widget that has the focus.
void PressOnFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up anew for each key, because the key before may have moved it or opened
    // a drop-down.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    // Lets events queued by the key run, so that the caller sees the state the user would see.
    QApplication::processEvents();
}

// The next widget after w in the focus chain that takes the focus by Tab.
QWidget* NextTabStop(QWidget* w, bool forward)
{
    // Steps at least once, so w itself is not the answer while another tab stop exists. The focus
    // chain is a ring: when nothing else takes the focus, the loop comes back to w and returns it.
    QWidget* next = w;
    do
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    while (next != w && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)));
    return next;
}

// Brings the focus into a date box as the user does.
void EnterDateBox(NullableDateTimeEdit* box, Entry entry)
{
    // The clicks put the cursor into one part of the date; Tab and Shift+Tab arrive from the
    // neighbouring tab stop by real key presses.
    switch (entry) {
    case Entry::FirstPart: return enginetest::ClickDatePart(box, 0);
    case Entry::MiddlePart: return enginetest::ClickDatePart(box, 1);
    case Entry::LastPart: return enginetest::ClickDatePart(box, 2);
    case Entry::Tab:
    case Entry::ShiftTab: {
        // Going forward, the start is the stop before the tick box, so the focus crosses the tick
        // box on its way to the text. Going back, it is the stop after the whole box.
        const bool forward = entry == Entry::Tab;
        // From the tab stop beside the box, over its tick box going forward.
        (forward ? NextTabStop(box->checkBox(), false) : enginetest::TabStopAfter(box))
            ->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Stops as soon as the text has the focus and after three keys at the latest. It reports
        // no failure itself, so the tests that depend on it check FocusInDate afterwards.
        for (int n = 0; n < 3 && !enginetest::FocusInDate(box); ++n) {
            if (forward)
                PressOnFocus(Qt::Key_Tab);
            else
                enginetest::ShiftTabOnFocus();
        }
        return;
    }
    }
}

}  // namespace

// A birth date typed with real keys into the pet's Born box inside the main
// window is stored as typed: the whole text is one date, however the focus
// came in, whatever the box showed before, however the value is taken.
TEST_F(PetVaccinations, ABirthDateTypedIsStoredAsTyped)
{
    // The column before is what the database holds when the screen opens, and stored is what it
    // has to hold after the save, both in ISO form whatever the locale.
    struct Case {
        const char* locale;
        const char* before;  // the date stored before, "" for none
        Entry entry;
        const char* typed;
        Taken taken;
        const char* stored;
    };
    // The same text means different dates by locale: 3/5/2019 is 5 March in en_US and 3 May in
    // en_AU. Two-digit years fall in either century: 45 gives 2045, 99 gives 1999. The number of
    // digits decides how much is replaced: "18" clicked into the Swedish year changes 2017-05-03
    // to 2018-05-03, while "310527" clicked into the German month is too long for that part and is
    // read as 31 May 2027.
    const Case cases[] = {
        {"de_DE", "2021-02-10", Entry::FirstPart, "31.12.2019", Taken::CtrlS, "2019-12-31"},
        {"de_DE", "2020-11-15", Entry::MiddlePart, "31.12.1999", Taken::ToolbarSave, "1999-12-31"},
        {"en_US", "2026-06-10", Entry::LastPart, "2/29/2024", Taken::TabAway, "2024-02-29"},
        {"en_US", "2026-06-10", Entry::ShiftTab, "3/5/2019", Taken::CtrlS, "2019-03-05"},
        {"en_AU", "2026-06-10", Entry::ShiftTab, "3/5/2019", Taken::ToolbarSave, "2019-05-03"},
        {"de_DE", "2026-06-10", Entry::ShiftTab, "3.5.2019", Taken::ClickElsewhere, "2019-05-03"},
        {"de_DE", "2020-11-15", Entry::Tab, "01.01.00", Taken::CtrlS, "2000-01-01"},
        {"de_DE", "2020-11-15", Entry::FirstPart, "01.01.05", Taken::TabAway, "2005-01-01"},
        {"en_US", "2023-02-10", Entry::Tab, "1/1/05", Taken::CtrlS, "2005-01-01"},
        {"en_AU", "1946-01-01", Entry::MiddlePart, "29/2/00", Taken::ToolbarSave, "2000-02-29"},
        {"en_AU", "2023-02-10", Entry::Tab, "1/2/45", Taken::ClickElsewhere, "2045-02-01"},
        {"sv_SE", "", Entry::Tab, "12-05-03", Taken::CtrlS, "2012-05-03"},
        {"sv_SE", "2017-05-03", Entry::FirstPart, "18", Taken::CtrlS, "2018-05-03"},
        {"ja_JP", "2024-02-10", Entry::ShiftTab, "16/01/31", Taken::ClickElsewhere, "2016-01-31"},
        {"ja_JP", "", Entry::Tab, "99/12/24", Taken::TabAway, "1999-12-24"},
        {"en_GB", "2024-02-29", Entry::Tab, "31122019", Taken::TabAway, "2019-12-31"},
        {"en_GB", "2026-06-10", Entry::MiddlePart, "3/5/19", Taken::CtrlS, "2019-05-03"},
        // More digits than the part clicked holds: a whole date.
        {"de_DE", "2019-05-03", Entry::FirstPart, "31052027", Taken::CtrlS, "2027-05-31"},
        {"de_DE", "2019-05-03", Entry::MiddlePart, "310527", Taken::TabAway, "2027-05-31"},
        {"de_DE", "2019-05-03", Entry::LastPart, "31052027", Taken::ToolbarSave, "2027-05-31"},
        {"de_DE", "2019-05-03", Entry::LastPart, "310527", Taken::CtrlS, "2027-05-31"},
        {"en_AU", "2019-05-03", Entry::FirstPart, "31052027", Taken::ClickElsewhere, "2027-05-31"},
        {"en_US", "2019-05-03", Entry::MiddlePart, "05312027", Taken::CtrlS, "2027-05-31"},
        // As many as it holds: that part.
        {"en_US", "2019-05-03", Entry::FirstPart, "12", Taken::CtrlS, "2019-12-03"},
        {"de_DE", "2019-05-03", Entry::LastPart, "2028", Taken::CtrlS, "2028-05-03"},
        {"en_AU", "2019-05-03", Entry::LastPart, "2028", Taken::TabAway, "2028-05-03"},
        {"sv_SE", "2017-05-03", Entry::FirstPart, "18", Taken::TabAway, "2018-05-03"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " over '" + c.before + "' typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // The prompter collects questions over the whole test, so the list is emptied to let
        // Messages() speak for this turn alone.
        prompter->asked.clear();
        std::optional<InMainWindow> shell;
        // An ASSERT that fails inside the helper returns only from the helper; this wrapper ends
        // the test as well, before a missing box is used.
        ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, c.before));
        NullableDateTimeEdit* born = Born();
        EnterDateBox(born, c.entry);
        ASSERT_TRUE(enginetest::FocusInDate(born));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // Only the ways of leaving the box are played here. The save follows further down for all
        // four, so the two save cases fall to the default and do nothing yet.
        switch (c.taken) {
        case Taken::TabAway:
            PressOnFocus(Qt::Key_Tab);
            EXPECT_FALSE(enginetest::FocusInDate(born));
            break;
        case Taken::ClickElsewhere: {
            QWidget* name = form->txtData.value(Index(520));
            ASSERT_NE(name, nullptr);
            // A click near the left edge at half height lands inside the name field whatever its
            // width.
            QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
            QApplication::processEvents();
            break;
        }
        default:
            break;
        }
        // The toolbar is clicked with the mouse while the date is still being typed; the other
        // three ways end with Ctrl+S on whatever has the focus by then.
        if (c.taken == Taken::ToolbarSave) {
            QWidget* save = form->tbToolBar->widgetForAction(basFormSetup::ToolbarButton(*form, QStringLiteral("Save")));
            ASSERT_NE(save, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            PressOnFocus(Qt::Key_S, Qt::ControlModifier);
        }
        QApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(enginetest::QueryOne(dbPath, QStringLiteral("SELECT ifnull(petDOB, 'NULL') FROM Pet WHERE petId = 10"))
                      .toStdString(),
                  std::string(c.stored) + " 00:00:00")
            << enginetest::DateShown(born).toStdString();
        // The box is expected to rewrite the text in its own format: 31122019 typed in en_GB has
        // to read as 31 December 2019 with separators, not as the bare digits.
        const QDate stored = QDate::fromString(QString::fromLatin1(c.stored), Qt::ISODate);
        EXPECT_EQ(enginetest::DateShown(born).toStdString(),
                  QLocale().toString(stored, born->editor()->displayFormat()).toStdString());
    }
    QLocale::setDefault(previous);
}

namespace {

// The part (0 the first) of the box's text that the cursor is in or just
// after; -1 for none.
int CursorPart(const QLineEdit* text)
{
    const QString shown = text->text();
    const int at = text->cursorPosition();
    // A part is a run of letters or digits, and what lies between runs is a separator. In
    // "21.05.2019" the cursor at 2 is just behind the day and gives 0, at 3 it is before the month
    // and gives 1.
    for (int i = 0, part = 0; i < shown.size(); ++part) {
        while (i < shown.size() && !shown.at(i).isLetterOrNumber())
            ++i;
        int end = i;
        while (end < shown.size() && shown.at(end).isLetterOrNumber())
            ++end;
        // The end counts as inside, because after typing the cursor stands just behind the last
        // digit of the part.
        if (at >= i && at <= end)
            return part;
        i = end;
    }
    // Reached for an empty text, or when the cursor stands between two separators, as at position
    // 3 of "12..2027".
    return -1;
}

}  // namespace

// What is typed into Born and then dropped (Esc, the tick box clicked off or
// unticked by Space) is never stored: the box is as it was before the first
// key, tick included, or empty once unticked, showing greyed the date it
// showed before; the age shows what it showed before.
TEST_F(PetVaccinations, ABirthDateTypedAndDroppedIsNeverStored)
{
    // Esc goes back to the state before the first key. Unticking, by mouse or by keyboard, leaves
    // the pet without a birth date even if it had one.
    enum class Drop { Esc, UntickByClick, UntickBySpace };
    struct Case {
        const char* locale;
        const char* before;  // stored before, "" for none
        bool tickFirst;      // the user ticks the empty box before typing
        Entry entry;
        const char* typed;
        Drop drop;
        const char* stored;  // "" for none; "offered" for the date the empty box offered
    };
    // Some of the texts are unfinished or no date at all: 15.0, 13/13/2010, and 31.04.2027, as
    // April has 30 days. Dropping them must not bring up the message that refuses such a date,
    // since nothing is left to read.
    const Case cases[] = {
        {"de_DE", "", false, Entry::Tab, "15.0", Drop::Esc, ""},
        {"de_DE", "", false, Entry::MiddlePart, "15.04.2020", Drop::Esc, ""},
        {"de_DE", "2023-03-15", false, Entry::Tab, "15.04.2020", Drop::Esc, "2023-03-15"},
        {"en_AU", "2023-03-15", false, Entry::FirstPart, "1/6/2019", Drop::Esc, "2023-03-15"},
        {"de_DE", "", true, Entry::Tab, "15.0", Drop::Esc, "offered"},
        {"en_US", "2028-02-29", false, Entry::Tab, "1/1/2010", Drop::UntickByClick, ""},
        {"en_US", "2028-02-29", false, Entry::Tab, "13/13/2010", Drop::UntickByClick, ""},
        {"en_US", "2028-02-29", false, Entry::Tab, "1/1/2010", Drop::UntickBySpace, ""},
        {"de_DE", "", false, Entry::Tab, "31.04.2027", Drop::UntickBySpace, ""},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " over '" + c.before + "' typed " + c.typed + " drop "
                     + std::to_string(int(c.drop)) + (c.tickFirst ? " ticked first" : ""));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        std::optional<InMainWindow> shell;
        ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, c.before));
        NullableDateTimeEdit* born = Born();
        // Taken even when no date is stored: an empty box still shows one, greyed, and that text
        // has to come back after the drop.
        const QString shownBefore = enginetest::DateShown(born);
        if (c.tickFirst) {
            QTest::mouseClick(born->checkBox(), Qt::LeftButton);
            ASSERT_FALSE(born->isNull());
        }
        const QString age = form->lblPetAge->text();
        // Read after the optional tick and before the first key, since this is the state Esc has
        // to restore.
        const bool ticked = !born->isNull();
        EnterDateBox(born, c.entry);
        ASSERT_TRUE(enginetest::FocusInDate(born));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // The first key ticks an empty box, even while the text is not yet a date.
        EXPECT_FALSE(born->isNull());
        EXPECT_EQ(form->lblPetAge->text(), age);
        switch (c.drop) {
        case Drop::Esc: PressOnFocus(Qt::Key_Escape); break;
        case Drop::UntickByClick: QTest::mouseClick(born->checkBox(), Qt::LeftButton); break;
        case Drop::UntickBySpace:
            // The tick box is the tab stop before the text, so Shift+Tab reaches it and Space then
            // unticks it as a user would from the keyboard.
            enginetest::ShiftTabOnFocus();
            ASSERT_EQ(QApplication::focusWidget(), born->checkBox());
            PressOnFocus(Qt::Key_Space);
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(enginetest::DateShown(born), shownBefore);
        // Selected whole, so that a date typed next replaces it.
        EXPECT_TRUE(enginetest::WholeDateSelected(born));
        // Empty after either way of unticking; after Esc only if the box was empty before the
        // typing. In the case ticked first, Esc therefore leaves the tick in place.
        EXPECT_EQ(born->isNull(), c.drop != Drop::Esc || !ticked);
        EXPECT_EQ(form->lblPetAge->text(), c.drop == Drop::Esc ? age : QString());
        // Saved after the drop, so that a text still kept somewhere in the box would show up in
        // the table.
        PressOnFocus(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        QString stored = QString::fromLatin1(c.stored);
        // The user ticked the box and dropped only the typing, so the date it offered is what gets
        // saved. That date is read back from the text shown before, with the box's own format.
        if (stored == QLatin1String("offered"))
            stored = QLocale().toDate(shownBefore, born->editor()->displayFormat()).toString(Qt::ISODate);
        EXPECT_EQ(RexBornStored(), stored);
        prompter->asked.clear();
    }
    QLocale::setDefault(previous);
}

// The age follows Born, and Re-apply On follows Vaccinated On, once the date
// typed is taken (the box left, Enter, Add, a save), never at each key: while
// a text is typed, and after Esc drops it, both show what they showed before.
TEST_F(PetVaccinations, TheAgeAndReapplyOnFollowADateOnceItIsTaken)
{
    enum class Then { Esc, Tab, Enter, Add, CtrlS };
    struct Case {
        const char* locale;
        // Chooses the pair under test: Vaccinated On with Re-apply On, or Born with the age.
        bool vaccination;  // Vaccinated On (Rabies, one year), else Born
        const char* typed;
        Then then;
        const char* follows;  // the age or Re-apply On after
        const char* stored;
    };
    // Rabies is due after one year: 1 June 2027 moves Re-apply On to 1 June 2028, while Esc leaves
    // 31 January 2028, one year from today. For Born, March 2020 to January 2027 is 82 months, so
    // 6 years and 10 months, against 3 years and 10 months for the stored 2023-03-15.
    const Case cases[] = {
        {"en_AU", true, "1/6/2027", Then::Esc, "31/1/2028", "Rabies 2027-01-31 2028-01-31"},
        {"en_AU", true, "1/6/2027", Then::Tab, "1/6/2028", "Rabies 2027-06-01 2028-06-01"},
        {"en_AU", true, "1/6/2027", Then::Add, "1/6/2028", "Rabies 2027-06-01 2028-06-01"},
        {"de_DE", true, "01.06.2027", Then::Enter, "01.06.2028", "Rabies 2027-06-01 2028-06-01"},
        {"de_DE", false, "15.03.2020", Then::Esc, "3 year(s),\n 10 month(s)", "2023-03-15"},
        {"de_DE", false, "15.03.2020", Then::Tab, "6 year(s),\n 10 month(s)", "2020-03-15"},
        {"en_US", false, "3/15/2020", Then::CtrlS, "6 year(s),\n 10 month(s)", "2020-03-15"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.vaccination ? " vaccinated " : " born ") + c.typed + " then "
                     + std::to_string(int(c.then)));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Clears the seeded records and the one added by the turn before, so that Stored(10) holds
        // just what this turn adds.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM PetVaccinations WHERE pvcPetId = 10")));
        std::optional<InMainWindow> shell;
        ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, "2023-03-15"));
        NullableDateTimeEdit* box = c.vaccination ? form->dteVacc[0] : Born();
        if (c.vaccination)
            Choose(QStringLiteral("Rabies"));
        // Reads the widget at each call, so one expression serves for the state before, while
        // typing and after.
        const auto follower = [&] {
            return c.vaccination ? enginetest::DateShown(form->dteVacc[1]) : form->lblPetAge->text();
        };
        const QString before = follower();
        EnterDateBox(box, Entry::FirstPart);
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        EXPECT_EQ(follower(), before);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        switch (c.then) {
        case Then::Esc: PressOnFocus(Qt::Key_Escape); break;
        case Then::Tab: PressOnFocus(Qt::Key_Tab); break;
        case Then::Enter: PressOnFocus(Qt::Key_Return); break;
        // Add is clicked while the typed date has not been taken yet, so the click has to take it
        // before the record is written.
        case Then::Add: QTest::mouseClick(form->cmdAddVacc, Qt::LeftButton); break;
        case Then::CtrlS: PressOnFocus(Qt::Key_S, Qt::ControlModifier); break;
        }
        QApplication::processEvents();
        // Add stores the record in the same step, so for it the outcome is checked in the table
        // below and not in the panel.
        if (c.then != Then::Add)
            EXPECT_EQ(follower().toStdString(), c.follows) << enginetest::DateShown(box).toStdString();
        // Completes the turns that have not saved yet: a vaccination is written by Add, a birth
        // date by Ctrl+S. After Esc this stores the old date, which shows that the dropped text is
        // gone.
        if (c.vaccination && c.then != Then::Add)
            QTest::mouseClick(form->cmdAddVacc, Qt::LeftButton);
        else if (!c.vaccination && c.then != Then::CtrlS)
            PressOnFocus(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        if (c.vaccination)
            EXPECT_EQ(Stored(10).join(QLatin1Char('|')), QString::fromLatin1(c.stored));
        else
            EXPECT_EQ(RexBornStored(), QString::fromLatin1(c.stored));
        prompter->asked.clear();
    }
    QLocale::setDefault(previous);
}

// Up and Down after typing step the part the cursor is in, from the date the
// text reads as, and the cursor stays in that part.
TEST_F(PetVaccinations, UpAndDownAfterTypingStepThePartTheCursorIsIn)
{
    struct Case {
        const char* locale;
        Entry entry;
        const char* typed;
        int key;
        int presses;
        int part;  // the part the cursor stays in
        const char* stored;
    };
    // Each case starts from 2019-05-03. The typed part is read first and then stepped: 20 in the
    // day and one Up gives the 21st, two give the 22nd. After the whole date 1.2.2020 the cursor
    // stands behind the year, so Up makes it 2021.
    const Case cases[] = {
        {"de_DE", Entry::FirstPart, "20", Qt::Key_Up, 1, 0, "2019-05-21"},
        {"de_DE", Entry::FirstPart, "20", Qt::Key_Up, 2, 0, "2019-05-22"},
        {"de_DE", Entry::MiddlePart, "7", Qt::Key_Down, 1, 1, "2019-06-03"},
        {"en_US", Entry::FirstPart, "7", Qt::Key_Down, 1, 0, "2019-06-03"},
        {"en_AU", Entry::LastPart, "2021", Qt::Key_Up, 1, 2, "2022-05-03"},
        {"de_DE", Entry::Tab, "1.2.2020", Qt::Key_Up, 1, 2, "2021-02-01"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed + " presses " + std::to_string(c.presses));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        std::optional<InMainWindow> shell;
        ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, "2019-05-03"));
        NullableDateTimeEdit* born = Born();
        EnterDateBox(born, c.entry);
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // The cursor is checked after each press, because a second Up steps the same part only if
        // the first left the cursor there.
        for (int n = 0; n < c.presses; ++n) {
            PressOnFocus(c.key);
            EXPECT_EQ(CursorPart(born->editor()), c.part) << enginetest::DateShown(born).toStdString();
        }
        const QDate stored = QDate::fromString(QString::fromLatin1(c.stored), Qt::ISODate);
        EXPECT_EQ(enginetest::DateShown(born), QLocale().toString(stored, born->editor()->displayFormat()));
        PressOnFocus(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(RexBornStored(), QString::fromLatin1(c.stored));
    }
    QLocale::setDefault(previous);
}

// While a date box has the focus, F4 and Alt+Down open its calendar, before
// the main menu's F4 (View > Services) sees the key; elsewhere F4 is still
// the menu's.
TEST_F(PetVaccinations, F4OpensTheCalendarOfTheDateBoxThatHasTheFocus)
{
    std::optional<InMainWindow> shell;
    ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, "2023-03-15"));
    // Looked up in the real main menu, so the test covers the actual competition for F4 between
    // the menu and the date box.
    QAction* services = shell->main.MenuItem(QStringLiteral("mnuViewServices"));
    ASSERT_NE(services, nullptr);
    int servicesAsked = 0;
    // The menu item is only counted: what it opens is not this test's.
    services->disconnect();
    QObject::connect(services, &QAction::triggered, [&servicesAsked] { ++servicesAsked; });
    NullableDateTimeEdit* born = Born();
    for (const bool alt : {false, true}) {
        const Qt::KeyboardModifiers mods = alt ? Qt::AltModifier : Qt::NoModifier;
        const int key = alt ? Qt::Key_Down : Qt::Key_F4;
        SCOPED_TRACE(alt ? "Alt+Down" : "F4");
        EnterDateBox(born, Entry::Tab);
        PressOnFocus(key, mods);
        const QWidget* popup = QApplication::activePopupWidget();
        // The calendar has to belong to this date box; another popup being open would not do.
        EXPECT_TRUE(popup && popup->parentWidget() == born);
        EXPECT_EQ(servicesAsked, 0);
        // Closes the calendar before the next turn. The check keeps Esc from going to the date box
        // itself when no calendar opened.
        if (QApplication::activePopupWidget())
            PressOnFocus(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // In the pet's name: the menu's.
    QWidget* name = form->txtData.value(Index(520));
    ASSERT_NE(name, nullptr);
    name->setFocus(Qt::TabFocusReason);
    PressOnFocus(Qt::Key_F4);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // One call in all: the two turns in the date box added none, and this F4 in the name field
    // reached the menu.
    EXPECT_EQ(servicesAsked, 1);
}

// A drop-down or another window that gives the focus back to Born while the
// user types there leaves the text, the cursor and the part clicked as they
// were: the typing goes on.
TEST_F(PetVaccinations, TheTypingGoesOnAfterADropDownOrAnotherWindow)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::optional<InMainWindow> shell;
    ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, "2023-03-15"));
    NullableDateTimeEdit* born = Born();
    // Has no parent, so it is a window of its own and takes the activation away from the main
    // window.
    QWidget other;
    other.resize(200, 100);
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "another window" : "the calendar");
        // The first turn ends with 2027-05-31 stored. The row is set back behind the screen's
        // back, and Undo then makes the screen show 2023-03-15 again.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Pet SET petDOB = '2023-03-15 00:00:00' WHERE petId = 10")));
        ASSERT_TRUE(form->Undo());
        enginetest::ClickDatePart(born, 0);
        enginetest::TypeOnFocus(QStringLiteral("3"));
        if (window) {
            other.show();
            other.activateWindow();
            // Waits until the other window is really active; otherwise Born might never have lost
            // the focus and the turn would show nothing.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            other.hide();
            shell->main.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&shell->main));
        } else {
            PressOnFocus(Qt::Key_F4);
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            PressOnFocus(Qt::Key_Escape);
        }
        QApplication::processEvents();
        ASSERT_TRUE(enginetest::FocusInDate(born));
        // The 3 has replaced the clicked day 15 and the rest is untouched. The text is not tidied
        // to 03 either, which would mean that the typing had been ended.
        EXPECT_EQ(enginetest::DateShown(born), QStringLiteral("3.03.2023"));
        // A selection here would make the next digit replace text that is already typed.
        EXPECT_FALSE(born->editor()->hasSelectedText());
        // The digits since the click go on: eight of them are a whole date.
        enginetest::TypeOnFocus(QStringLiteral("1052027"));
        PressOnFocus(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        // 3 before the interruption and 1052027 after it make 31052027. Had the count of digits
        // started again, the result would be another date.
        EXPECT_EQ(RexBornStored(), QStringLiteral("2027-05-31"));
    }
    QLocale::setDefault(QLocale::c());
}

// Texts that are no date are said to be none (5710) with the focus back in
// the box and the text kept, and nothing is stored; Undo drops them unread.
TEST_F(PetVaccinations, ABirthDateThatIsNoDateIsRefusedAndNothingStored)
{
    struct Case {
        const char* locale;
        const char* typed;
        Taken taken;
        const char* pattern;  // as the message shows it
    };
    // Each text fails for its own reason: April has 30 days, 2027 is no leap year, there is no
    // month 13, the month is missing, a lone 3 is not a whole date, and letters are none at all.
    const Case cases[] = {
        {"de_DE", "31.04.2027", Taken::CtrlS, "DD.MM.YYYY"},
        {"de_DE", "29.02.2027", Taken::ToolbarSave, "DD.MM.YYYY"},
        {"en_US", "2/29/2027", Taken::CtrlS, "M/D/YYYY"},
        {"en_US", "13/13/2027", Taken::TabAway, "M/D/YYYY"},
        {"en_GB", "12..2027", Taken::ClickElsewhere, "DD/MM/YYYY"},
        {"en_AU", "3", Taken::TabAway, "D/M/YYYY"},
        {"sv_SE", "abc", Taken::CtrlS, "YYYY-MM-DD"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        std::optional<InMainWindow> shell;
        ASSERT_NO_FATAL_FAILURE(ShowRexInMainWindow(shell, "2023-03-15"));
        NullableDateTimeEdit* born = Born();
        // Entering by Tab selects the whole date, so the typed text replaces all of it. A single 3
        // is then the full content of the box and not just a new day.
        EnterDateBox(born, Entry::Tab);
        ASSERT_TRUE(enginetest::FocusInDate(born));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // Emptied just before the box is left, so the messages compared below come from this step
        // alone.
        prompter->asked.clear();
        switch (c.taken) {
        case Taken::TabAway: PressOnFocus(Qt::Key_Tab); break;
        case Taken::ClickElsewhere: {
            QWidget* name = form->txtData.value(Index(520));
            QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
            break;
        }
        case Taken::CtrlS: PressOnFocus(Qt::Key_S, Qt::ControlModifier); break;
        case Taken::ToolbarSave:
            QTest::mouseClick(form->tbToolBar->widgetForAction(basFormSetup::ToolbarButton(*form, QStringLiteral("Save"))),
                              Qt::LeftButton);
            break;
        }
        // A box left is told of once the pointer or key has done its work.
        QTest::qWait(100);
        // The message also shows a sample date in the box's format, and that sample is the fixed
        // today.
        const QString example = QLocale().toString(QDate(2027, 1, 31), born->editor()->displayFormat());
        // Comparing the whole list also checks that the user is told once, not once for leaving
        // the box and again for the save.
        EXPECT_EQ(Messages(), QStringList{quorvel::Message(5710, QString::fromLatin1(c.typed),
                                                           QString::fromLatin1(c.pattern), example)})
            << Messages().join("|").toStdString();
        EXPECT_TRUE(enginetest::FocusInDate(born));
        EXPECT_EQ(enginetest::DateShown(born), QString::fromLatin1(c.typed));
        EXPECT_TRUE(enginetest::WholeDateSelected(born)) << enginetest::DateText(born)->selectedText().toStdString();
        // A save now is refused too, with nothing stored.
        prompter->asked.clear();
        // The text is still in the box, so a second save has to meet the same refusal and may not
        // store the old or a partial date.
        PressOnFocus(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Messages().size(), 1);
        EXPECT_EQ(enginetest::QueryOne(dbPath, QStringLiteral("SELECT petDOB FROM Pet WHERE petId = 10")),
                  QStringLiteral("2023-03-15 00:00:00"));
        // Undo drops the text unread.
        prompter->asked.clear();
        // Undo must succeed while the box holds a text that cannot be read, and it puts the stored
        // date back without a message.
        ASSERT_TRUE(form->Undo());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(born->value().date(), QDate(2023, 3, 15));
    }
    QLocale::setDefault(previous);
}

// The dates depend on each other in one direction: choosing a vaccination sets both, a new date
// given moves the due date, and a new due date leaves the date given alone.
TEST_F(PetVaccinations, ChoosingAVaccinationProposesTodayAndItsIntervalAndTheDateGivenMovesTheOther)
{
    Open();
    ShowPet(QStringLiteral("Bella"));
    Choose(QStringLiteral("Flea Dip"));  // 1 month, on 31 January
    EXPECT_EQ(Shown(0), QDate(2027, 1, 31));
    EXPECT_EQ(Shown(1), QDate(2027, 2, 28));
    Choose(QStringLiteral("Flea Bath"));  // 2 weeks
    // 31 January plus 14 days. Weeks are added as days, so nothing is clamped as it is for the
    // month above.
    EXPECT_EQ(Shown(1), QDate(2027, 2, 14));
    SetGiven(0, QDate(2027, 3, 1));
    EXPECT_EQ(Shown(1), QDate(2027, 3, 15));
    SetGiven(1, QDate(2027, 5, 5));
    EXPECT_EQ(Shown(0), QDate(2027, 3, 1));
    EXPECT_EQ(Shown(1), QDate(2027, 5, 5));

    // A vaccination added to the list after the screen opened gets its own
    // interval, never another's.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2, lstText3) "
                                               "VALUES (903, 16, 'Ear Drops', '3', '1')")));
    // The combo box was filled when the screen opened, so the new entry can be chosen only after a
    // reload, which has to bring its interval along.
    form->RefreshDataLists();
    Choose(QStringLiteral("Ear Drops"));
    // The seed gives the count in lstText2 and the unit in lstText3, where 1 is days, 2 weeks and
    // 3 months: '3' and '1' make three days from 31 January.
    EXPECT_EQ(Shown(1), QDate(2027, 2, 3));
}

// The refusals come one at a time, each with the fault before it corrected: no vaccination, no due
// date, then a due date that is not after the date given. Only then is the record written.
TEST_F(PetVaccinations, AddRefusesWhatIsMissingOrWrongThenAddsAndReplaces)
{
    Open();
    ShowPet(QStringLiteral("Bella"));
    form->cboVacc->setCurrentIndex(-1);
    form->cmdAddVacc->click();
    // value() gives an empty string past the end of the list, so a message that never came fails
    // the comparison and does not crash the test.
    EXPECT_EQ(Messages().value(0), quorvel::Message(5062));

    Choose(QStringLiteral("Flea Dip"));
    form->dteVacc[1]->setNull(true);
    form->cmdAddVacc->click();
    EXPECT_EQ(Messages().value(1), quorvel::Message(5064));

    SetGiven(1, QDate(2027, 1, 31));  // the same day as given
    form->cmdAddVacc->click();
    EXPECT_EQ(Messages().value(2), quorvel::Message(5066));
    // Checked once after the three refusals: none of them may have written a record.
    EXPECT_TRUE(Stored(11).isEmpty());

    SetGiven(1, QDate(2027, 2, 28));
    form->cmdAddVacc->click();
    EXPECT_EQ(Stored(11), QStringList{"Flea Dip 2027-01-31 2027-02-28"});
    EXPECT_EQ(GridRows(), QStringList{"Flea Dip " + ShortDate(2027, 1, 31) + " " + ShortDate(2027, 2, 28)});
    EXPECT_TRUE(form->cmdDeleteVacc->isEnabled());

    // The same vaccination again replaces the first record.
    Choose(QStringLiteral("Flea Dip"));
    SetGiven(0, QDate(2027, 1, 20));
    form->cmdAddVacc->click();
    // Moving the date given to 20 January moved the due date to 20 February, and both dates are
    // replaced in the one record.
    EXPECT_EQ(Stored(11), QStringList{"Flea Dip 2027-01-20 2027-02-20"});
    EXPECT_EQ(GridRows().size(), 1);
    // Still the three refusals from above: replacing an existing record asks nothing.
    EXPECT_EQ(Messages().size(), 3) << Messages().join("\n").toStdString();
    EXPECT_EQ(form->pEditMode(), EditView);
}

TEST_F(PetVaccinations, RemovingTheLastLeavesAnEmptyGridAndNoRemove)
{
    Open();
    ShowPet(QStringLiteral("Rex"));
    // One answer for the first click. The two later clicks find none left and go by the prompter's
    // default, with which the removal goes ahead.
    prompter->answers = {zx::mb::No};
    form->cmdDeleteVacc->click();
    EXPECT_EQ(Stored(10).size(), 2);
    form->cmdDeleteVacc->click();  // Rabies, the first row
    EXPECT_EQ(Stored(10), QStringList{"Worming 2026-11-01 2027-02-01"});
    EXPECT_EQ(GridRows().size(), 1);
    EXPECT_TRUE(form->cmdDeleteVacc->isEnabled());
    // After a removal the next remaining row is chosen and its vaccination appears in the panel,
    // so a further click removes that one.
    EXPECT_EQ(form->cboVacc->currentText(), QStringLiteral("Worming"));
    form->cmdDeleteVacc->click();
    EXPECT_TRUE(Stored(10).isEmpty());
    EXPECT_TRUE(GridRows().isEmpty());
    EXPECT_EQ(form->grdItems[pv::VaccGrid]->Rows(), 2);
    EXPECT_FALSE(form->cmdDeleteVacc->isEnabled());
    // One question for each of the three clicks, the refused one included.
    EXPECT_EQ(Messages(), QStringList(3, quorvel::Message(5065)));
}

TEST_F(PetVaccinations, ADeceasedPetAsksFirstAndNoChangesNothing)
{
    Open();
    // Old is not in the grid until the filter for deceased pets is on, so ShowPet would not find
    // him without this.
    form->chkGridFilter[1]->click();  // the deceased pets
    ShowPet(QStringLiteral("Old"));
    // One No for Add and one for Remove.
    prompter->answers = {zx::mb::No, zx::mb::No};
    form->cmdAddVacc->click();
    form->cmdDeleteVacc->click();
    // Exactly two questions: after No neither button goes on to ask or report anything else.
    EXPECT_EQ(Messages(), QStringList(2, quorvel::Message(5029)));
    EXPECT_EQ(Stored(12), QStringList{"Worming 2026-11-01 2027-02-01"});
    // Yes goes on to the removal's own question.
    prompter->answers = {zx::mb::Yes, zx::mb::Yes};
    form->cmdDeleteVacc->click();
    // mid(2) leaves out the two questions answered with No. The order matters: the deceased pet is
    // asked about first, the removal second.
    EXPECT_EQ(Messages().mid(2), (QStringList{quorvel::Message(5029), quorvel::Message(5065)}));
    EXPECT_TRUE(Stored(12).isEmpty());
}

TEST_F(PetVaccinations, ANewPetIsSavedBeforeItsFirstVaccinationAndWithoutANameNothingHappens)
{
    Open();
    form->tabData->setCurrentIndex(1);
    // A new pet has no stored row, and so no id that a vaccination could refer to until it is
    // saved.
    form->setPEditMode(EditNew);
    // Not saved yet: an empty grid and nothing to use.
    form->FillPetVaccGrid();
    EXPECT_TRUE(GridRows().isEmpty());
    EXPECT_FALSE(form->cboVacc->isEnabled());
    EXPECT_FALSE(form->dteVacc[0]->isEnabled());
    EXPECT_FALSE(form->cmdAddVacc->isEnabled());
    EXPECT_FALSE(form->cmdDeleteVacc->isEnabled());

    // No name: 5060 before anything else.
    pv::cmdAddVacc_Click(*form);
    // The handler is called directly because Add is disabled in this state and click() on a
    // disabled button does nothing.
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5060)});

    QLineEdit* name = form->txtData.value(basFormActions::LocateByFieldId(*form, pv::PetNameFieldId));
    name->setText(QStringLiteral("Pip"));
    // Text set in code is marked as changed by hand, so that the save counts it as the user's
    // entry.
    form->SetDataChangedFlag(basFormActions::LocateByFieldId(*form, pv::PetNameFieldId), true);
    Choose(QStringLiteral("Flea Bath"));
    pv::cmdAddVacc_Click(*form);
    // VIEW shows that the handler saved the pet by itself, through the DoFormAction set up in the
    // fixture, before it added the vaccination.
    ASSERT_EQ(form->pEditMode(), EditView) << Messages().join("\n").toStdString();
    const QList<QStringList> pip = Rows(dbPath, QStringLiteral("SELECT petId FROM Pet WHERE petName = 'Pip'"));
    ASSERT_EQ(pip.size(), 1);
    // The id is read back from the Pet table, so this also shows that the record was tied to the
    // new pet: 31 January plus two weeks is 14 February.
    EXPECT_EQ(Stored(pip[0][0].toInt()), QStringList{"Flea Bath 2027-01-31 2027-02-14"});
    EXPECT_EQ(GridRows().size(), 1);
}

TEST_F(PetVaccinations, AnotherPetStartsWithAnEmptyEntry)
{
    Open();
    struct Move {
        const char* from;
        const char* to;
        std::function<void()> go;
    };
    // The new pet comes last because it leaves the screen in EditNew, while each turn begins by
    // choosing a stored pet.
    const Move moves[] = {
        {"Rex", "another pet", [&] { ShowPet(QStringLiteral("Bella")); }},
        {"Bella", "a new pet", [&] { form->setPEditMode(EditNew); }},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.to);
        ShowPet(QString::fromLatin1(m.from));
        Choose(QStringLiteral("Flea Dip"));
        SetGiven(0, QDate(2027, 3, 1));
        // Makes sure that the entry is really filled, with 1 March plus one month, so that finding
        // it empty after the move means something.
        ASSERT_EQ(Shown(1), QDate(2027, 4, 1));
        m.go();
        EXPECT_EQ(form->cboVacc->currentIndex(), -1);
        EXPECT_TRUE(form->cboVacc->currentText().isEmpty());
        EXPECT_TRUE(form->dteVacc[0]->isNull());
        EXPECT_TRUE(form->dteVacc[1]->isNull());
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

// The handler for leaving the field is called directly, so the check of the typed name does not
// depend on the focus really moving.
TEST_F(PetVaccinations, ATypedNameThatIsNoVaccinationIsRefusedOnLeavingAndOneThatIsIsChosen)
{
    Open();
    ShowPet(QStringLiteral("Bella"));
    form->cboVacc->setCurrentIndex(-1);
    form->cboVacc->setEditText(QStringLiteral("Garlic"));
    pv::cboVacc_LostFocus(*form);
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5018, QStringLiteral("Vaccination/Treatment"))});
    EXPECT_EQ(form->cboVacc->currentIndex(), -1);
    // The refused text stays in the field, so the user can correct it.
    EXPECT_EQ(form->cboVacc->currentText(), QStringLiteral("Garlic"));

    form->cboVacc->setEditText(QStringLiteral("flea dip"));
    pv::cboVacc_LostFocus(*form);
    // The name is matched without regard to case and then shown as the list spells it. It counts
    // as chosen, so the due date is proposed as well.
    EXPECT_EQ(form->cboVacc->currentText(), QStringLiteral("Flea Dip"));
    EXPECT_EQ(Shown(1), QDate(2027, 2, 28));
    EXPECT_EQ(Messages().size(), 1);

    // Type-ahead chooses as it matches.
    form->cboVacc->setCurrentIndex(-1);
    form->cboVacc->setFocus();
    QTest::keyClicks(form->cboVacc, QStringLiteral("wor"));
    EXPECT_EQ(form->cboVacc->currentText(), QStringLiteral("Worming"));
    // Worming is due after three months, and 31 January plus three months stops at 30 April.
    EXPECT_EQ(Shown(1), QDate(2027, 4, 30));
}

TEST_F(PetVaccinations, TheReportListOffersTheToolbarReportsOfTheKindShown)
{
    Open();
    form->tabData->setCurrentIndex(4);  // the invoice: one of two reports listed
    // The second invoice report, 422 from PrepareDatabase, has srpDisplayInToolbar 0 and is left
    // out.
    ASSERT_EQ(form->cboReports->count(), 1);
    EXPECT_EQ(form->cboReports->itemText(0), QStringLiteral("Invoice List"));
    // The item's data carries the report's id, which tells reports apart independently of their
    // titles.
    EXPECT_EQ(form->cboReports->currentData().toLongLong(), 421);
    EXPECT_TRUE(form->cboReports->isEnabled());
    EXPECT_TRUE(basFormSetup::ToolbarButton(*form, QStringLiteral("Print"))->isEnabled());
    // Filled outside VIEW it stays off.
    form->setPEditMode(EditSearch);
    form->FillReportCombo();
    EXPECT_EQ(form->cboReports->count(), 1);
    // Filling the list must not switch it on by itself, even though it holds a report.
    EXPECT_FALSE(form->cboReports->isEnabled());
    form->setPEditMode(EditView);

    // The groom style has no reports.
    form->tabData->setCurrentIndex(2);
    // Moving from a kind with a report to one without has to empty the list and switch off the
    // buttons that would print from it.
    EXPECT_EQ(form->cboReports->count(), 0);
    EXPECT_FALSE(form->cboReports->isEnabled());
    EXPECT_FALSE(basFormSetup::ToolbarButton(*form, QStringLiteral("Print"))->isEnabled());
    EXPECT_FALSE(basFormSetup::ToolbarButton(*form, QStringLiteral("Preview"))->isEnabled());
}

TEST_F(PetVaccinations, RefreshingTheListsKeepsWhatIsChosenWhileStillListed)
{
    Open();
    ShowPet(QStringLiteral("Rex"));
    // The choice has to survive a reload that adds one product and renames the chosen vaccination,
    // so it cannot be kept by position or by text alone.
    form->cboProduct->setCurrentIndex(form->cboProduct->findText(QStringLiteral("Shampoo")));
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Product (prdId, prdDescr) VALUES (70, 'Apron');"
                                               "UPDATE ListValues SET lstValue = 'Rabies 3yr' WHERE lstValue = 'Rabies'")));
    form->RefreshDataLists();
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Shampoo"));
    EXPECT_GE(form->cboProduct->findText(QStringLiteral("Apron")), 0);
    // The chosen entry is still the same list record under its new name, so it stays chosen and
    // shows the new text.
    EXPECT_EQ(form->cboVacc->currentText(), QStringLiteral("Rabies 3yr"));
    // The flag that marks controls as being loaded has to be off again after the reload.
    EXPECT_FALSE(basFormSetup::bLoadingControls());
    // A product gone from the list is no longer chosen.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Product SET prdObsolete = -1 WHERE prdId = 72")));
    form->RefreshDataLists();
    // Marking the product obsolete takes it off the list. The choice is then cleared and does not
    // fall to a neighbouring product.
    EXPECT_EQ(form->cboProduct->currentIndex(), -1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

}  // namespace
