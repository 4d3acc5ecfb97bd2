#pragma once
// Connects the main window's services to the session, the screen opener, the
// dialogs and the central error reporter of the program.
namespace basMain {

void ConnectShellServices();

}  // namespace basMain
