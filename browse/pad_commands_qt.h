#pragma once
// The main window's PAD commands: the PAD maker, PAD edit, PAD analysis and
// the Help menu's two request blocks.
class TDravel;

namespace browse {

// Connects the commands' entries and buttons of the main window made from now on.
void InstallPadCommands();

void PADMakeClick(TDravel& main);
void PADSpeedButtonClick(TDravel& main);
void PADAnalClick(TDravel& main);
void MakeMailMenuItemClick(TDravel& main);
void MakeFWM10MenuItemClick(TDravel& main);

}  // namespace browse
