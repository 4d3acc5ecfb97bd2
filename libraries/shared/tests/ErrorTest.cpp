/*
 * Checks how errors, program end and message boxes behave when a test stands in for the user or
 * the process. The handler and the prompter are set through free functions and outlast a call, so
 * each test using one resets it at its end.
 */
#include "ProgramExit.h"
#include "Prompter.h"
#include "ZXError.h"

#include <gtest/gtest.h>

TEST(ZXError, RelabelKeepsNumberAndDescription)
{
    try {
        zx::Guard(QStringLiteral("ZXCommon - Outer"), [] {
            zx::Guard(QStringLiteral("ZXCommon - Inner"), []() -> int {
                zx::Raise(10200, QStringLiteral("bad"), QStringLiteral("x"));
            });
        });
        FAIL();
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), 10200);
        EXPECT_EQ(e.description(), "bad");
        // The error passes the inner guard first, so the outer label is the one that remains.
        EXPECT_EQ(e.source(), "ZXCommon - Outer");
    }
    try {
        // A standard exception also leaves the guard as a ZXError, bad_alloc with number 7.
        zx::Guard(QStringLiteral("Lib - Proc"), []() -> int { throw std::bad_alloc(); });
        FAIL();
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), 7);
    }
}

TEST(ProgramExit, TestsInterceptTheEnd)
{
    zx::ThrowOnEndProgram();
    try {
        zx::EndProgram(3);
        FAIL();
    } catch (const zx::ProgramExited& e) {
        EXPECT_EQ(e.code, 3);
    }
    zx::SetEndProgramHandler({});
}

TEST(Prompter, ScriptedAnswersAndRecords)
{
    auto scripted = std::make_shared<zx::ScriptedPrompter>();
    scripted->answers = {zx::mb::No};
    auto previous = zx::SetPrompter(scripted);
    EXPECT_EQ(zx::MsgBox(QStringLiteral("Save?"), zx::mb::YesNo | zx::mb::Question, QStringLiteral("Quorvel")), zx::mb::No);
    // The one scripted answer is spent on the first box; this one still yields OK.
    EXPECT_EQ(zx::MsgBox(QStringLiteral("Done"), zx::mb::OKOnly, QStringLiteral("Quorvel")), zx::mb::OK);
    ASSERT_EQ(scripted->asked.size(), 2);
    EXPECT_EQ(scripted->asked[0].text, "Save?");
    EXPECT_EQ(scripted->asked[0].style, zx::mb::YesNo | zx::mb::Question);
    zx::SetPrompter(previous);
}
