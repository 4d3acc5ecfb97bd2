/*
 * One replaceable handler, kept for the whole process, runs before the default exit; a handler
 * that throws or never returns keeps that exit from happening.
 */
#include "ProgramExit.h"

#include <QCoreApplication>
#include <cstdlib>

namespace zx {
namespace {
std::function<void(int)>& handler()
{
    static std::function<void(int)> h;
    return h;
}
}  // namespace

void EndProgram(int code)
{
    if (handler())
        handler()(code);
    std::exit(code);
}

void SetEndProgramHandler(std::function<void(int)> h)
{
    handler() = std::move(h);
}

void ThrowOnEndProgram()
{
    handler() = [](int code) { throw ProgramExited(code); };
}

}  // namespace zx
