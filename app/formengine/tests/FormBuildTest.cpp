// Building a screen from its form row, objects, reports, grids, list and combo
// lists; captions from the string table; the window size per form id.
#include "EngineTestSupport.h"

#include "RegistrySettings.h"
#include "DbValue.h"
#include "DefinitionRow.h"
#include "ZXError.h"
#include "Twips.h"
#include "Common.h"
#include "basCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <limits>

using namespace enginetest;

// Walks one fully built screen from its form row down to its reports. Every expected value comes
// from the fixture's definition rows, so a changed row there needs the matching change here.
TEST_F(EngineTest, FixtureScreenBuildsItsTablesGridsAndList)
{
    BuildFixture();
    // Stops the test when the build failed, because the lines below dereference the screen and
    // index into its objects. The joined messages then show why the build failed.
    ASSERT_TRUE(built) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(basFormSetup::CurrentForm, screen.data());

    // Form row: size in twips, actions, default field.
    EXPECT_EQ(screen->width(), 12600 / 15);
    // Definition sizes are in twips, 15 to a pixel, so a width of 12600 gives 840 pixels and a
    // height of 7200 gives 480.
    EXPECT_EQ(screen->height(), 7200 / 15);
    EXPECT_EQ(screen->pAllowedActions(), "NSD");
    EXPECT_EQ(screen->DefaultFieldId, 2);
    EXPECT_EQ(screen->pObjectName(), "Employee");

    // Objects.
    ASSERT_EQ(screen->Objects.size(), 2);
    const ObjectDef& employee = screen->Objects[0];
    EXPECT_EQ(employee.ViewTable, "Employee");
    EXPECT_EQ(employee.MasterTable, "Employee");  // a table without a master is its own
    EXPECT_EQ(employee.ParentObject, -1);         // fobChildOf null
    EXPECT_EQ(employee.DefaultTab, -1);
    EXPECT_EQ(employee.CaptionText, "~2~");
    const ObjectDef& timeOff = screen->Objects[1];
    // Index 0 is a real parent here, the Employee entry, which is why having no parent has to be
    // -1 and not 0.
    EXPECT_EQ(timeOff.ParentObject, 0);
    EXPECT_EQ(timeOff.JoiningField, "eutEmployeeId");
    EXPECT_EQ(timeOff.DefaultTab, 3);
    EXPECT_EQ(timeOff.ResourceOffset, 130);
    EXPECT_EQ(timeOff.DeleteCheckCommand, "CountNothing");

    // Grid 0: three columns, the middle one without a field.
    EXPECT_EQ(employee.SelectClause, "empName, empIsUser");
    EXPECT_EQ(employee.OrderClause, "empIsUser DESC, empName COLLATE DESK ASC");  // sort order, not column order
    ASSERT_EQ(screen->grid->Cols(), 3);
    // The map is addressed by grid and then by column, and holds the field id shown there. A
    // column without a field holds 0. It still takes a grid column but adds nothing to the select
    // clause, so three columns stand over two selected names.
    EXPECT_EQ(screen->GridMap.At(0, 0), 2);
    EXPECT_EQ(screen->GridMap.At(0, 1), 0);
    EXPECT_EQ(screen->GridMap.At(0, 2), 4);
    EXPECT_EQ(screen->grid->TextMatrix(0, 1), "Run Notes");  // caption placeholders filled
    EXPECT_EQ(screen->grid->ColWidth(0), 2400);
    // Alignment codes: 0 -> left centre; 3 keeps the previous column's; 2 -> centre.
    EXPECT_EQ(screen->grid->ColAlignment(0), 1);
    EXPECT_EQ(screen->grid->ColAlignment(1), 1);
    EXPECT_EQ(screen->grid->ColAlignment(2), 4);
    // Grid 1 on object 1: 1 -> right centre, 5 keeps it; a null sort type is ascending.
    EXPECT_EQ(timeOff.SelectClause, "eutDate, eutStartTime");
    EXPECT_EQ(timeOff.OrderClause, "eutDate DESC");
    // Definition codes are not the numbers the grid stores: code 0 becomes 1, code 2 becomes 4 and
    // code 1 becomes 7. A code that keeps the previous alignment depends on the columns being set
    // up from left to right.
    EXPECT_EQ(screen->timeGrid->ColAlignment(0), 7);
    EXPECT_EQ(screen->timeGrid->ColAlignment(1), 7);

    // List and reports.
    EXPECT_EQ(screen->listClause, "empId, empName");
    EXPECT_EQ(screen->ListDescrFieldId, 2);
    EXPECT_TRUE(screen->HasReports);
    ASSERT_EQ(screen->Reports.size(), 1);
    EXPECT_EQ(screen->Reports[0].ReportName, "Employee List");
    EXPECT_EQ(screen->Reports[0].InternalName, "");
    EXPECT_TRUE(screen->Reports[0].DisplayInToolbar);
    EXPECT_TRUE(screen->Reports[0].BuildCriteria);
}

// Calls the grid and list setup directly, with clauses and a map that already hold something, to
// tell what is appended from what is replaced.
TEST_F(EngineTest, GridClausesAppendAndTheMapOnlyWidens)
{
    BuildFixture();
    ASSERT_TRUE(built);
    GridColumnMap map;
    map.Dimension(2, 1);
    // Marks an entry in the row of the second grid, so that the widening done for the first grid
    // can be seen to carry existing entries over.
    map.Set(1, 0, 77);
    QString select = QStringLiteral("x");
    QString order;
    FlexGrid grid;
    // Grid 0 has three columns and the map only one, so this call has to widen the map from 1 to 3
    // while it leaves the number of grids at 2.
    ASSERT_TRUE(basFormSetup::SetupFormGrid(*screen, screen->Name(), FixtureFormId, &grid, select, order, map, 0));
    EXPECT_EQ(map.ColumnCount(), 3);
    EXPECT_EQ(map.GridCount(), 2);
    EXPECT_EQ(map.At(1, 0), 77);  // kept
    EXPECT_EQ(select, "x, empName, empIsUser");
    // Sets up the two-column grid 1 on the same control. The control itself drops to two columns,
    // but the map is shared by all grids of a screen and must stay as wide as the widest one.
    ASSERT_TRUE(basFormSetup::SetupFormGrid(*screen, screen->Name(), FixtureFormId, &grid, select, order, map, 1));
    EXPECT_EQ(map.ColumnCount(), 3);  // a narrower grid never narrows it
    EXPECT_EQ(grid.Cols(), 2);

    // A list replaces its clause whatever it held.
    QString listClause = QStringLiteral("anything");
    int descr = -1;
    ASSERT_TRUE(basFormSetup::SetupFormList(*screen, screen->Name(), FixtureFormId, screen->list, listClause, 1, descr));
    EXPECT_EQ(listClause, "empId, empName");
}

// Grid 7, list 9 and form 899 have no definition rows. Each setup call has to return false and add
// exactly one message, in the order of the calls.
TEST_F(EngineTest, MissingDefinitionsAreReportedWithTheirNumbers)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FlexGrid grid;
    // The message names the grid by its object name, so the control needs one before the call.
    grid.setObjectName(QStringLiteral("grdMissing"));
    QString select, order;
    // The form name passed in differs from the screen's own, which shows that the message uses the
    // argument.
    EXPECT_FALSE(basFormSetup::SetupFormGrid(*screen, QStringLiteral("frmX"), FixtureFormId, &grid, select, order,
                                             screen->GridMap, 7));
    QString clause;
    int descr = 0;
    EXPECT_FALSE(basFormSetup::SetupFormList(*screen, QStringLiteral("frmX"), FixtureFormId, screen->list, clause, 9,
                                             descr));
    EXPECT_FALSE(basFormSetup::SetupFormObjects(*screen, QStringLiteral("frmX"), 899));
    ASSERT_EQ(Messages().size(), 3);
    EXPECT_TRUE(Messages()[0].contains("No grid definitions exist for Form 'frmX', Grid 'grdMissing'."));
    EXPECT_TRUE(Messages()[1].contains("No list definitions exist for Form 'frmX', List 'lstData'."));
    EXPECT_TRUE(Messages()[2].contains("No object definitions exist for Form 'frmX'."));
    EXPECT_TRUE(Messages()[2].contains("basFormSetup"));

    // A form without a row keeps its size and actions and is no error.
    const QSize before = screen->size();
    // An arbitrary start value that shows the output argument is left alone when the form has no
    // row.
    int field = 55;
    EXPECT_TRUE(basFormSetup::SetupForm(*screen, 899, field));
    EXPECT_EQ(field, 55);
    EXPECT_EQ(screen->size(), before);
    // These are still the actions that the fixture's own form row set during the build.
    EXPECT_EQ(screen->pAllowedActions(), "NSD");
}

TEST_F(EngineTest, ScreenWithoutObjectsUnloads)
{
    // Passes no tables to the record screen build, and the form id set below has no object rows
    // either, so the build fails at the objects.
    class NoObjects : public DefinitionScreen {
        bool BuildScreen() override { return BuildRecordScreen({}); }
    };
    // The screen goes away by itself after a failed build. QPointer turns null when its object is
    // destroyed, where a plain pointer would be left dangling.
    QPointer<NoObjects> s = new NoObjects;
    s->setPFormId(899);
    // Has to come before the screen is shown, because the build runs inside show and its message
    // takes the form name from here.
    s->setObjectName(QStringLiteral("frmEmpty"));
    s->show();
    EXPECT_FALSE(s->IsLoaded());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("No object definitions exist for Form 'frmEmpty'."));
    // The screen still exists after show returns and is destroyed only while events are handled.
    // The second pass picks up what the first one may have posted.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(s.isNull());  // closed and gone
}

TEST_F(EngineTest, ComboListsLoadInIdOrderAndNoneIsAnError)
{
    ASSERT_TRUE(basFormSetup::SetupComboLists());
    ASSERT_FALSE(basFormSetup::ComboLists.isEmpty());
    // The comparison is strict, so a duplicate id fails as well as a wrong order. Starting at 1
    // keeps the index of the previous entry valid.
    for (int i = 1; i < basFormSetup::ComboLists.size(); ++i)
        EXPECT_LT(basFormSetup::ComboLists[i - 1].ComboListId, basFormSetup::ComboLists[i].ComboListId);
    // Returns a position in ComboLists, not an id, and -1 for an unknown id. The check below must
    // therefore stop the test before the result is used as an index.
    const int row = basFormActions::LocateByComboId(8);
    ASSERT_GE(row, 0);
    EXPECT_EQ(basFormSetup::ComboLists[row].CommandName, "g_SelectSystemValues");
    EXPECT_EQ(basFormSetup::ComboLists[row].Parameter, "2");
    EXPECT_TRUE(basFormSetup::ComboLists[row].IsGeneric);
    EXPECT_EQ(basFormActions::LocateByComboId(123456), -1);

    ASSERT_TRUE(ExecSql(defsPath, QStringLiteral("DELETE FROM ComboList;")));
    defs->DSNName(defsPath);
    // No combo list rows at all counts as an error, unlike a single combo whose command returns no
    // values.
    EXPECT_FALSE(basFormSetup::SetupComboLists());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("No combo list definitions exist."));
}

TEST_F(EngineTest, ComboValuesKeepSixtyFourBitIdsOnlyWhenTheFirstIsNumeric)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES "
                                               "(5000000001, 4243, 'Dr'), (5000000002, 4243, 'Ms');")));
    QComboBox cbo;
    // A leftover entry that must disappear: loading replaces the contents, so the count below is 2
    // and not 3.
    cbo.addItem(QStringLiteral("old"));
    ASSERT_TRUE(basCombo::LoadComboValues(&cbo, QStringLiteral("g_SelectListValues"), true, 4243));
    ASSERT_EQ(cbo.count(), 2);
    EXPECT_EQ(cbo.itemText(0), "Dr");
    // 5000000001 does not fit in 32 bits, so an id narrowed to an int on the way would come back
    // changed.
    EXPECT_EQ(basCombo::ItemId(&cbo, 0), 5000000001LL);
    EXPECT_EQ(basCombo::ItemId(&cbo, 1), 5000000002LL);

    // Ids past 2^53 stay exact, read and found again by id.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES "
                                               "(9007199254740993, 4244, 'Odd'), (9007199254740992, 4244, 'Even');")));
    // 2^53 is 9007199254740992, and a double cannot hold the number after it. If ids passed
    // through a double, both entries would end up with the same id.
    ASSERT_TRUE(basCombo::LoadComboValues(&cbo, QStringLiteral("g_SelectListValues"), true, 4244));
    ASSERT_EQ(cbo.count(), 2);
    // Looks the row up by its text, so the test does not depend on the order of the two entries.
    // With two rows, 1 - odd is the other one.
    const int odd = cbo.findText(QStringLiteral("Odd"));
    EXPECT_EQ(basCombo::ItemId(&cbo, odd), 9007199254740993LL);
    EXPECT_EQ(basCombo::ItemId(&cbo, 1 - odd), 9007199254740992LL);
    Common common;
    // Clears the selection, so the index checked below can only come from the search by id.
    cbo.setCurrentIndex(-1);
    ASSERT_TRUE(common.FindListItemFromId(&cbo, QStringLiteral("9007199254740993"), false));
    EXPECT_EQ(cbo.currentIndex(), odd);

    // A first id that is not a number: no entry keeps an id, a numeric one after it neither.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES "
                                               "(4245, 'X1', 'Alpha'), (4245, 7, 'Beta');")));
    ASSERT_TRUE(basCombo::LoadComboValues(&cbo, QStringLiteral("g_SelectSystemValues"), true, 4245));
    ASSERT_EQ(cbo.count(), 2);
    EXPECT_EQ(cbo.itemText(0), "Alpha");
    EXPECT_EQ(cbo.itemText(1), "Beta");
    for (int i = 0; i < cbo.count(); ++i) {
        // ItemId gives 0 for an entry without data, which alone would look the same as a stored 0.
        // The data itself is therefore checked too.
        EXPECT_FALSE(cbo.itemData(i).isValid()) << i;
        EXPECT_EQ(basCombo::ItemId(&cbo, i), 0) << i;
    }

    // The "(All)" entry, and an empty result.
    ASSERT_TRUE(basCombo::LoadComboValues(&cbo, QStringLiteral("g_SelectListValues"), true, 4242, std::nullopt, true));
    // The type has no values, so the added entry is the only one. An empty result is still a
    // success.
    ASSERT_EQ(cbo.count(), 1);
    EXPECT_EQ(cbo.itemText(0), "(All)");

    // A failing command leaves the combo empty and is reported.
    cbo.addItem(QStringLiteral("x"));
    // The combo holds \"(All)\" and \"x\" at this point, so a count of 0 shows that a failed load
    // clears it too.
    EXPECT_FALSE(basCombo::LoadComboValues(&cbo, QStringLiteral("NoSuchCommand"), false, 1));
    EXPECT_EQ(cbo.count(), 0);
    // One message for the whole test: none of the successful loads before, the empty one included,
    // reported anything.
    EXPECT_EQ(Messages().size(), 1);
}

TEST_F(EngineTest, TimeSlotsFollowTheStepAndTheClock)
{
    // Steps are in minutes; format 1 gives the 12-hour clock and format 2 the 24-hour clock. Slots
    // run on from midnight without restarting at each hour. With a step of 25 the last one within
    // the day is 57 * 25 = 1425 minutes, 11:45 PM, which with midnight makes 58 entries.
    struct Case {
        int step;
        int format;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {15, 1, 96, "12:00 AM", "11:45 PM"},
        {25, 1, 58, "12:00 AM", "11:45 PM"},
        {30, 1, 48, "12:00 AM", "11:30 PM"},
        {15, 2, 96, "00:00", "23:45"},
    };
    for (const Case& c : cases) {
        session.sopApptTimeSlots = c.step;
        session.sopTimeFormatSid = c.format;
        QComboBox cbo;
        ASSERT_TRUE(basCombo::LoadComboTimeIntervals(&cbo));
        ASSERT_EQ(cbo.count(), c.count) << c.step;
        EXPECT_EQ(cbo.itemText(0), c.first);
        EXPECT_EQ(cbo.itemText(c.count - 1), c.last);
    }
    // Twice lists every time twice; a step of 0 is reported and adds nothing.
    session.sopApptTimeSlots = 30;
    QComboBox cbo;
    // Unlike LoadComboValues, this load does not clear the combo first, so two loads of 48 slots
    // give 96. A caller that reloads has to clear it.
    basCombo::LoadComboTimeIntervals(&cbo);
    basCombo::LoadComboTimeIntervals(&cbo);
    EXPECT_EQ(cbo.count(), 96);
    session.sopApptTimeSlots = 0;
    QComboBox none;
    // A step of 0 would never move past midnight, so it has to be refused before any slot is
    // added.
    EXPECT_FALSE(basCombo::LoadComboTimeIntervals(&none));
    EXPECT_EQ(none.count(), 0);
}

TEST_F(EngineTest, CaptionsComeFromTheStringTable)
{
    QWidget w;
    // The Tag property carries the number of the caption in the string table. It must be set
    // before the strings are loaded.
    w.setProperty("Tag", QStringLiteral("1240"));
    auto* button = new QPushButton(QStringLiteral("design"), &w);
    // The button and the label get the same tag on purpose: the button uses the leading 1200,
    // while the label rejects the whole text and keeps its design caption.
    button->setProperty("Tag", QStringLiteral("1200abc"));
    auto* label = new QLabel(QStringLiteral("design"), &w);
    label->setProperty("Tag", QStringLiteral("1200abc"));
    auto* zero = new QPushButton(QStringLiteral("kept"), &w);
    // A tag of 0 stands for no caption, so the text already there stays.
    zero->setProperty("Tag", QStringLiteral("0"));
    basFormSetup::LoadFormResourceStrings(w);
    EXPECT_EQ(w.windowTitle(), "Employee");
    EXPECT_EQ(button->text(), "Customer");  // leading number
    EXPECT_EQ(label->text(), "design");     // a label's tag must be a whole number
    EXPECT_EQ(zero->text(), "kept");

    session.sopTax1Name = QStringLiteral("GST");
    // One placeholder is filled from the session and the other from the name for runs, while the
    // text between them is kept as it is.
    EXPECT_EQ(basMain::ReplaceCaptionPlaceholders(QStringLiteral("~TaxName1~ on ~RunsName~")), "GST on Runs");
}

TEST_F(EngineTest, WindowSizesRoundTripPerFormId)
{
    // Two screens of different form ids closing together each keep their own size.
    FixtureScreen a;
    a.setPFormId(900);
    a.resize(600, 300);
    FixtureScreen b;
    b.setPFormId(901);
    b.resize(450, 210);
    // Makes b current while a is saved first. The size must be stored under the form id of the
    // screen passed in, or a's size would land under 901.
    basFormSetup::SetCurrentForm(&b);  // whichever is current does not matter
    basFormSetup::SetFormRegistrySettings(a);
    basFormSetup::SetFormRegistrySettings(b);

    FixtureScreen c;
    c.setPFormId(900);
    // The defaults passed here differ from the stored size, so a match shows that the stored
    // values were used.
    basFormSetup::GetFormRegistrySettings(c, 100, 100);
    EXPECT_EQ(c.size(), QSize(600, 300));
    FixtureScreen d;
    d.setPFormId(901);
    basFormSetup::GetFormRegistrySettings(d, 100, 100);
    EXPECT_EQ(d.size(), QSize(450, 210));

    // A first opening keeps the defaults.
    FixtureScreen e;
    e.setPFormId(902);
    // Nothing was stored for 902. The defaults are in twips, so 1500 by 3000 becomes 100 by 200
    // pixels.
    basFormSetup::GetFormRegistrySettings(e, 1500, 3000);
    EXPECT_EQ(e.size(), QSize(100, 200));
    EXPECT_FALSE(e.windowState() & Qt::WindowMaximized);

    // Maximised stores only that; the last normal size stays.
    a.setWindowState(Qt::WindowMaximized);
    basFormSetup::SetFormRegistrySettings(a);
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::UserRoot, basFormSetup::FormRegistryKey(900));
    // The registry keeps twips as well: the normal width of 600 pixels is stored as 600 * 15 =
    // 9000, and saving the maximised window has not overwritten it.
    EXPECT_EQ(reg.GetValue(QStringLiteral("Width")).toLongLong(), 9000);
    EXPECT_TRUE(zx::DbValue::ToBool(reg.GetValue(QStringLiteral("Maximised"))));
    FixtureScreen f;
    f.setPFormId(900);
    basFormSetup::GetFormRegistrySettings(f, 100, 100);
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);

    // A stored width that is no number is reported, and nothing is applied.
    reg.SetValue(QStringLiteral("Width"), QStringLiteral("wide"));
    FixtureScreen g;
    g.setPFormId(900);
    // This size matches neither the stored one nor the defaults, so finding it unchanged shows
    // that neither was applied.
    g.resize(10, 10);
    basFormSetup::GetFormRegistrySettings(g, 100, 100);
    EXPECT_EQ(g.size(), QSize(10, 10));
    EXPECT_EQ(Messages().size(), 1);
}

// Definition numbers read the same whether the file stores them as integers,
// reals or text: reals and text round half to even, blanks take the default.
class DefinitionNumbersTest : public EngineTest {
protected:
    // Rewrites one field row with a mix of reals, padded text, blanks and a very large integer
    // before the test reads it.
    void PrepareDefinitions() override
    {
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this
        // function.
        ASSERT_TRUE(ExecSql(defsPath, QStringLiteral(
            "UPDATE ScreenFieldControls SET ctlLabelLeft = 120.5, ctlLabelTop = ' 961 ', ctlFieldLeft = 1801.5, "
            "ctlFieldWidth = '3600.5', ctlFieldHeight = '   ', ctlMaxChars = 50.0, ctlFieldTop = 9007199254740993 "
            "WHERE ctlFormId = 900 AND ctlFieldId = 2")));
    }
};

TEST_F(DefinitionNumbersTest, ReadAlikeFromIntegersRealsAndText)
{
    zx::Recordset rs = defs->SelectFormFields(FixtureFormId, 0);
    // Moves to the one row that was rewritten. The check after the loop catches the case where the
    // field is not found.
    while (!rs.eof() && rs.value(QStringLiteral("ctlFieldId")).toInt() != 2)
        rs.moveNext();
    ASSERT_FALSE(rs.eof());
    const defread::Row row(rs);
    const struct {
        const char* column;
        qint64 read;
    } cases[] = {
        {"ctlLabelLeft", 120}, {"ctlLabelTop", 961},  {"ctlFieldLeft", 1802},
        {"ctlFieldWidth", 3600}, {"ctlMaxChars", 50}, {"ctlFieldTop", 9007199254740992},
    };
    for (const auto& c : cases) {
        // Halves go to the even neighbour: 120.5 gives 120, 1801.5 gives 1802 and the text 3600.5
        // gives 3600. The large integer is read as a double, so it ends in 992 and not 993.
        EXPECT_EQ(row.id(c.column), c.read) << c.column;
        // A default must not replace a value that is present.
        EXPECT_EQ(row.id(c.column, -7), c.read) << c.column;
        EXPECT_FALSE(row.missing(c.column)) << c.column;
    }
    // Text made only of spaces counts as missing, just like a column without a value, and then the
    // caller's default is returned.
    for (const char* blank : {"ctlFieldHeight", "ctlComboLookupId"}) {
        EXPECT_TRUE(row.missing(blank)) << blank;
        EXPECT_EQ(row.id(blank, -7), -7) << blank;
        EXPECT_EQ(row.text(blank, QStringLiteral("none")), "none") << blank;
    }
    EXPECT_EQ(row.text("ctlMaxChars", QStringLiteral("none")), "50");
    // Reading as text does not round: 120.5 stays as it is, although the same column reads as 120
    // when taken as a number.
    EXPECT_EQ(row.text("ctlLabelLeft", QStringLiteral("none")), "120.5");
    EXPECT_EQ(row.text("ctlFieldId", QStringLiteral("none")), "2");
    // Without a default, a missing value throws instead of quietly becoming 0.
    EXPECT_THROW(row.id("ctlComboLookupId"), zx::ZXError);
    EXPECT_THROW(row.id("ctlLabel"), zx::ZXError);
}

TEST(DefinitionNumbers, WholeNumbersOfEveryKindOfValue)
{
    // This is 9007199254740993, the first whole number a double cannot hold. It falls back to the
    // even neighbour below, hence big - 1.
    const qint64 big = (qint64(1) << 53) + 1;
    const struct {
        QVariant value;
        qint64 whole;
    } cases[] = {
        {QVariant(7), 7},
        {QVariant(qint64(-12)), -12},
        {QVariant(big), big - 1},  // past 2^53 as a double reads it
        {QVariant(2.5), 2},
        {QVariant(3.5), 4},
        {QVariant(-2.5), -2},
        {QVariant(1e15 + 0.5), 1000000000000000},
        {QVariant(QStringLiteral(" 42 ")), 42},
        {QVariant(QStringLiteral("6.5")), 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defread::ToWhole(c.value), c.whole) << c.value.toString().toStdString();
        // As the value's text reads.
        EXPECT_EQ(defread::ToWhole(QVariant(c.value.toString())), c.whole) << c.value.toString().toStdString();
    }
    // Values without a finite number are refused, not turned into 0. A bool is refused too,
    // although QVariant itself would convert it to 1.
    for (const QVariant& bad : {QVariant(std::numeric_limits<double>::quiet_NaN()),
                                QVariant(std::numeric_limits<double>::infinity()), QVariant(QStringLiteral("x")),
                                QVariant(true), QVariant()})
        EXPECT_THROW(defread::ToWhole(bad), zx::ZXError) << bad.toString().toStdString();
}
