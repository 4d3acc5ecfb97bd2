// The program's own default-value codes, the value-array loader and the
// missing-argument marker.
#include "RecordsTestSupport.h"

#include "SharedRules.h"
#include "basFunctions.h"

#include <QLineEdit>

using namespace recordstest;
using namespace basMain;

namespace {

// Checks the program's default-value codes, the hook through which the form engine reaches them,
// and the loader of two-column value arrays. The tests of the defaults put their values into the
// session first, then build the screen and address its fields by the positions that screen->Index
// returns. Beside the return values they check Messages(), which shows whether a call reported
// anything to the user.
class SharedRules : public RecordsTest {};

TEST_F(SharedRules, ProgramDefaultsFillANewRecordButNotItsSave)
{
    basMain::Session().sopDefaultApptDuration = QStringLiteral("01:30");
    basMain::Session().sopDefaultChargeTypeSid = 2;
    basMain::Session().sopDefaultContactMethodSid = 3;
    Build(10);
    ASSERT_TRUE(built);
    const int description = screen->Index(10);
    const int chargeType = screen->Index(20);

    struct Case {
        QString code;
        int index;
        QString value;
    };
    // The duration in the form a saved booking shows it.
    const Case cases[] = {{"ApptDuration", description, "1:30"},
                          {"ApptChargeType", chargeType, "2"},
                          {"DefaultReminderType", description, "3"}};
    // Every round starts from a cleared field with its changed flag down. The call with True as
    // last argument must succeed yet leave both alone; the call with False must write the value
    // and raise the flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        basFormActions::ClearFields(*screen, "Service");
        screen->Fields[c.index].DataChanged = false;
        EXPECT_TRUE(SetAppSpecificDefaultValue(c.code, *screen, c.index, EditNew, true));
        EXPECT_EQ(basFormActions::GetFieldValue(*screen, c.index), "");
        EXPECT_FALSE(screen->Fields[c.index].DataChanged);
        EXPECT_TRUE(SetAppSpecificDefaultValue(c.code, *screen, c.index, EditNew, false));
        EXPECT_EQ(basFormActions::GetFieldValue(*screen, c.index), c.value);
        EXPECT_TRUE(screen->Fields[c.index].DataChanged);
    }
    EXPECT_TRUE(Messages().isEmpty());

    // Codes are compared with case; an unknown one is error 2029 naming the
    // whole default without its first tilde.
    screen->Fields[description].DefaultValue = QStringLiteral("~apptDuration~5");
    // The code passed here has no "~5"; the message can show it only because its text comes from
    // the field's DefaultValue.
    EXPECT_FALSE(SetAppSpecificDefaultValue("apptDuration", *screen, description, EditNew, false));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("An unknown default value function code 'apptDuration~5' was passed"))
        << Messages()[0].toStdString();
}

TEST_F(SharedRules, TheEngineTakesTheProgramDefaultsThroughItsHook)
{
    basMain::Session().sopDefaultApptDuration = QStringLiteral("00:45");
    // The hook is held outside the screen, so it is taken off again at the end, before other tests
    // run.
    basFunctions::SetAppSpecificDefaultValueHook(&SetAppSpecificDefaultValue);
    Build(10);
    ASSERT_TRUE(built);
    const int description = screen->Index(10);
    screen->Fields[description].DefaultValue = QStringLiteral("~ApptDuration~");
    EXPECT_TRUE(basFunctions::SetDefaultValues(*screen, 0, EditNew, false));
    EXPECT_EQ(screen->txtData.value(description)->text(), "0:45");
    basFunctions::SetAppSpecificDefaultValueHook(nullptr);
}

TEST_F(SharedRules, ValueArraysLoadTwoColumnsAndKeepTheirRowsOnAnEmptyResult)
{
    QList<ValueRow> values;
    ASSERT_TRUE(LoadArrayValues(values, "g_SelectSystemValues", true, 14, GetMissingArgument()));
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[0][0], "3");  // ordered by the text
    EXPECT_EQ(values[0][1], "Appointment Reminders");

    // A query without rows still answers True and leaves the five rows of the load before in
    // place, so the size does not tell a caller that nothing was found.
    ASSERT_TRUE(LoadArrayValues(values, "g_SelectSystemValues", true, 999));
    EXPECT_EQ(values.size(), 5);

    EXPECT_FALSE(LoadArrayValues(values, "NoSuchCommand", true, 1));
    // One message in all: the unknown command reported itself, and the empty result before it said
    // nothing.
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_FALSE(GetMissingArgument().has_value());
}

}  // namespace
