#pragma once
// Every subsystem's screens, registered by name for the menu and the openers.

// Registers every screen of the program (once).
void registerAllScreens();
