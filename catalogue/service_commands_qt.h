#pragma once
// The main window's service commands: add, property, delete, one up and one
// down, each on the kind of the page shown, with the cascades that keep the
// round lists and auto-pilots consistent.
#include <string>

class QObject;
class TDravel;

namespace catalogue {

// Connects the menu entries, pop-up entries and tool buttons of these commands
// (and the Delete key, through the main window's delete hook).
void InstallServiceCommands();

void AddButtonClick(TDravel& main, QObject* sender);
void PropertyEditButtonClick(TDravel& main, QObject* sender);
void DeleteButtonClick(TDravel& main, QObject* sender);
void NIFObjectUpButtonClick(TDravel& main, QObject* sender);
void NIFObjectDownButtonClick(TDravel& main, QObject* sender);

void AddForumService(TDravel& main);
void AddPatioService(TDravel& main);
void AddHPService(TDravel& main);
void AddGeneralService(TDravel& main);
void EditForumService(TDravel& main);
void EditPatioService(TDravel& main);
void EditHPService(TDravel& main);
void EditGeneralService(TDravel& main);

// Removes a service with everything that names it, then reloads the main
// lists and the auto-pilot list, menu and buttons.
void DeleteService(const std::string& name);

}  // namespace catalogue
