#pragma once
// The main menu's settings command, its reservations and its small commands.
#include <functional>

class QDialog;

namespace catalogue {

// Connects the commands to their menu entries and buttons and sets the first
// start's MyForum reservation.
void InstallMainMenuCommands();

// Asks for a member and queues the fetch of their MyForum list.
void ReserveMyForum();

// Shows a dialog of these commands modally; tests replace it.
extern std::function<void(QDialog&)> ExecDialog;

}  // namespace catalogue
