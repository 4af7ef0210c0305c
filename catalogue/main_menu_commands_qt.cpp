#include "catalogue/main_menu_commands_qt.h"

#include <QAction>
#include <QToolButton>

#include "catalogue/about_box_form.h"
#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/env_set_form.h"
#include "catalogue/main_window_form.h"
#include "catalogue/reservations.h"
#include "catalogue/round_list_form.h"
#include "catalogue/service_lists.h"
#include "catalogue/user_select_form.h"
#include "engine/users.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

// Callers keep their dialog on the stack, so a replacement must be finished with the reference
// when it returns.
std::function<void(QDialog&)> ExecDialog = [](QDialog& d) { d.exec(); };

namespace {

std::string Setting(const char* key) { return platform::OpenSettings().ReadString(platform::kMarvoliSection, key, ""); }

// The editor set in the settings, or "" after the warning when none is.
std::string EditorOrWarn() {
  std::string editor = Setting("Editor");
  if (editor.empty()) platform::Warn(NoEditorWarning());
  return editor;
}

void Edit(const std::string& editor, const std::string& file) {
  platform::RunProgram(editor, {file}, "", platform::ShowCommand::Normal);
}

}  // namespace

void ReserveMyForum() {
  std::string user;
  if (!ChooseOneUser(user)) return;
  QueueJob(MyForumJob(user, engine::LookupUser(user).memberId));
  platform::Inform("MyForum取得を予約しました"_sj);
}

void InstallMainMenuCommands() {
  Extensions().reserveMyForum = [](TDravel&) { ReserveMyForum(); };
  // Call this once: a second entry would connect the same commands again, and one click would run
  // its handler twice. Capturing w by reference works because ConnectCommand ties the handlers to
  // the window's lifetime.
  Extensions().connectCommands.push_back([](TDravel& w) {
    w.ConnectCommand(w.KE1, [&w](QObject*) { w.KE1Click(); });
    w.ConnectCommand(w.MyForumMenuItem, [&w](QObject*) { w.MyForumMenuItemClick(); });
    w.ConnectCommand(w.GetClipSetMenuItem, [&w](QObject*) { w.GetClipSetMenuItemClick(); });
    w.ConnectCommand(w.K5, [&w](QObject*) { w.K5Click(); });
    w.ConnectCommand(w.K6, [&w](QObject*) { w.K6Click(); });
    for (QAction* a : {w.Signiture1MenuItem, w.Signiture2MenuItem, w.Signiture3MenuItem})
      w.ConnectCommand(a, [&w](QObject* s) { w.SignitureEdit(s); });
    w.ConnectCommand(w.ExplorerButton, [&w](QObject*) { w.ExplorerButtonClick(); });
    w.ConnectCommand(w.ExplorerMenu, [&w](QObject*) { w.ExplorerButtonClick(); });
    w.ConnectCommand(w.KR4, [&w](QObject*) { w.KR4Click(); });
    w.ConnectCommand(w.RoundSpeedButton, [&w](QObject*) { w.KR4Click(); });
    w.ConnectCommand(w.K2, [&w](QObject*) { w.K2Click(); });
  });
}

}  // namespace catalogue

void TDravel::KE1Click() {
  TEnvSetForm form(this);
  // A stored colour or size that is no number stops here, before anything shows.
  form.Fill(catalogue::ReadEnvSettings(platform::OpenSettings()));
  form.SelectPage(0);
  if (!catalogue::RunEnvSetForm(form)) return;
  const catalogue::EnvSettings& s = form.Accepted();
  {
    platform::ProfileFile ini = platform::OpenSettings();
    catalogue::StoreEnvSettings(ini, s, form.OldLogFolder(), catalogue::ReadServiceLists(ini));
  }
  // What the store changed shows at once.
  if (AutoPilotListForm) AutoPilotListForm->LoadPilotList();
  RebuildPilotMenu();
  ExplorerButton->setVisible(s.libExpl);
  ExplorerMenu->setVisible(s.libExpl);
  const int columns = static_cast<int>(platform::OpenSettings().ReadInteger(platform::kMarvoliSection, "MainCol", 1));
  for (int page = 0; page < catalogue::kPageCount; ++page) List(page)->SetColumns(columns);
  ToolBarPanel->setVisible(s.toolBar);
  StatusPanel->setVisible(s.statusPanel);
  ApplyMainListLook();
}

void TDravel::MyForumMenuItemClick() { catalogue::ReserveMyForum(); }

void TDravel::GetClipSetMenuItemClick() {
  std::optional<std::string> user;
  if (!catalogue::ChooseUser(true, user)) return;
  catalogue::QueueJob(catalogue::ClipStatusJob(user));
}

void TDravel::K5Click() {
  const std::string editor = catalogue::EditorOrWarn();
  if (editor.empty()) return;
  std::string user;
  if (!catalogue::ChooseOneUser(user)) return;
  catalogue::Edit(editor, catalogue::ProfileFile(engine::LookupUser(user).memberId, ".PRF"));
}

void TDravel::K6Click() {
  std::string user;
  if (!catalogue::ChooseOneUser(user)) return;
  const std::string id = engine::LookupUser(user).memberId;
  const catalogue::ProfileCheck check = catalogue::CheckProfileFile(catalogue::ProfileFile(id, ".prf"));
  if (check != catalogue::ProfileCheck::Ok) {
    platform::Beep(platform::BeepKind::Default);
    platform::Warn(catalogue::ProfileCheckMessage(check));
    return;
  }
  catalogue::QueueJob(catalogue::ProfileUploadJob(user, id));
  platform::Inform("プロフィールアップロードを予約しました"_sj);
}

void TDravel::SignitureEdit(QObject* sender) {
  int n = 0;
  if (sender == Signiture1MenuItem) n = 1;
  else if (sender == Signiture2MenuItem) n = 2;
  else if (sender == Signiture3MenuItem) n = 3;
  // A sender that is none of the three entries does nothing; Signiture2MenuItem gives 2 and so
  // opens SignatureFile(2).
  if (n == 0) return;
  const std::string editor = catalogue::EditorOrWarn();
  if (editor.empty()) return;
  catalogue::Edit(editor, catalogue::SignatureFile(n));
}

void TDravel::ExplorerButtonClick() {
  platform::RunProgram(catalogue::Setting("LIBViewer"), {}, "", platform::ShowCommand::Normal);
}

void TDravel::KR4Click() {
  TRoundListForm form(this);
  form.LoadRoundListNames();
  form.RoundList->setFocus();
  catalogue::ExecDialog(form);
}

void TDravel::K2Click() {
  TAboutBox box(this);
  catalogue::ExecDialog(box);
}
