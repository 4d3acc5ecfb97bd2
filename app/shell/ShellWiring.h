#pragma once
// Connects the main window's services to the screen opener, the loaders, the
// dialogs and the central error reporter of the program.
namespace basMain {

void ConnectShellServices();
// Connects the form engine to the session, the shared objects and the main window.
void ConnectEngineServices();

}  // namespace basMain
