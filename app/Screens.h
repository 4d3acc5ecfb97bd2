#pragma once
// Every screen of the program, registered by form id with the shell's opener.

// Called once at start, before the main window loads.
void RegisterScreens();
