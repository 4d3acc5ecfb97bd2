#include "Common.h"
#include "CommonTestSupport.h"

#include <gtest/gtest.h>

TEST(ParseMessageParameters, FillsPlaceholdersInOrder)
{
    struct Case { QString text, a1, a2, a3, expected; };
    const Case cases[] = {
        {"Customer ~1 has ~2 pets", "Smith", "3", "", "Customer Smith has 3 pets"},
        {"Customer ~1 has ~2 pets", "Smith", "", "", "Customer Smith has  pets"},
        {"~1 and ~1", "x", "", "", "x and x"},
        {"~1", "x~1y", "", "", "x~1y"},          // an argument is not searched again
        {"~1", "a~2b", "Z", "", "aZb"},          // but a later pass fills what it brought
        {"~1", "~3", "", "C", "C"},
        {"~2", "", "~1", "", "~1"},              // an earlier pass is over
        {"~12", "x", "", "", "x2"},              // "~1" followed by "2"
        {"~3~2~1", "a", "b", "c", "cba"},
        {"~~1", "1", "", "", "~1"},
        {"~4 stays", "a", "b", "c", "~4 stays"},
        {"no placeholders", "a", "b", "c", "no placeholders"},
        {"", "a", "b", "c", ""},
        {"~1~1~1", "", "", "", ""},
    };
    Common c;
    for (const auto& t : cases)
        EXPECT_EQ(c.ParseMessageParameters(t.text, t.a1, t.a2, t.a3), t.expected) << t.text.toStdString();
    EXPECT_EQ(c.ParseMessageParameters("Hello ~1", "World"), "Hello World");
}

TEST(ParseMessageParameters, LongTextsHaveNoLimit)
{
    Common c;
    const QString filler(40000, QLatin1Char('.'));
    EXPECT_EQ(c.ParseMessageParameters(filler + "~1" + filler + "~2", "A", "B"), filler + "A" + filler + "B");
}

TEST(InsertMessageParameter, ReplacesEveryOccurrenceOfItsNumber)
{
    Common c;
    QString s = "~0 ~1 ~0";
    c.InsertMessageParameter(s, "zero", 0);
    EXPECT_EQ(s, "zero ~1 zero");
    // The argument and the text behind it never form a new placeholder.
    s = "~55";
    c.InsertMessageParameter(s, "~", 5);
    EXPECT_EQ(s, "~5");
}
