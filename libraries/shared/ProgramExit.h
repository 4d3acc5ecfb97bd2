#pragma once
// Ending the program (a fatal error, a refused start) goes through here, so that
// tests can see that the program would end, and with which code, without ending.
#include <functional>
#include <stdexcept>

namespace zx {

// Thrown by the test handler in place of ending the process.
struct ProgramExited : std::runtime_error {
    explicit ProgramExited(int c) : std::runtime_error("program ended"), code(c) {}
    int code;
};

// Ends the program with code. Never returns.
[[noreturn]] void EndProgram(int code = 0);

// Replaces what EndProgram does; an empty handler restores the default (leave the
// process). A handler that returns is treated as the default.
void SetEndProgramHandler(std::function<void(int)> handler);

// Installs a handler that throws ProgramExited.
void ThrowOnEndProgram();

}  // namespace zx
