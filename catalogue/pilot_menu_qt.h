#pragma once
// The main window's auto-pilot menu as other windows reach it.

namespace catalogue {

// Rebuilds the main window's auto-pilot menu and buttons from the settings
// file; nothing while there is no main window.
void RebuildMainPilotMenu();

}  // namespace catalogue
