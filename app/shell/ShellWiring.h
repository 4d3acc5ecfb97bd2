#pragma once
// Connects the main window's services to the screen opener, the loaders, the
// dialogs and the central error reporter of the program.
namespace basMain {

void ConnectShellServices();

}  // namespace basMain
