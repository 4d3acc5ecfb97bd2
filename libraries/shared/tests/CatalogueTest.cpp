#include "ZXError.h"
#include "cmnDbExecute.h"

#include <gtest/gtest.h>

TEST(Catalogue, ParsesBlocks)
{
    const QString text = QStringLiteral(
        "-- The commands of a test.\n"
        "-- @command GetOne\n"
        "-- @param lId int\n"
        "-- @param unnamed text(15)\n"
        "SELECT a\n"
        "  FROM t WHERE id = ? AND d >= ?;\n"
        "\n"
        "-- @command ListAll\n"
        "SELECT * FROM t -- trailing comments stay\n");
    const auto cmds = cmnDbExecute::ParseCommandCatalogue(text, QStringLiteral("test"));
    ASSERT_EQ(cmds.size(), 2);
    EXPECT_EQ(cmds[0].name, "GetOne");
    EXPECT_EQ(cmds[0].sql, "SELECT a\n  FROM t WHERE id = ? AND d >= ?");
    ASSERT_EQ(cmds[0].params.size(), 2);
    EXPECT_EQ(cmds[0].params[1].type, "text");
    EXPECT_EQ(cmds[0].params[1].size, 15);
    EXPECT_EQ(cmds[1].params.size(), 0);
    EXPECT_EQ(cmds[1].line, 8);
}

TEST(Catalogue, RejectsMalformedBlocks)
{
    const char* bad[] = {
        "SELECT 1",                                              // SQL outside a command
        "-- @command A\n-- @param x float\nSELECT ?",            // unknown type
        "-- @command A\n-- @param x text\nSELECT ?",             // text without size
        "-- @command A\nSELECT 1\n-- @command A\nSELECT 2",      // defined twice
        "-- @command A\n",                                       // no SQL
        "-- @command A\nSELECT ?\n-- @param x int\n",            // parameter after the SQL
    };
    for (const char* t : bad)
        EXPECT_THROW(cmnDbExecute::ParseCommandCatalogue(QString::fromLatin1(t)), zx::ZXError) << t;
}
