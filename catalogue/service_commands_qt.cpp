#include "catalogue/service_commands_qt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <functional>

#include "catalogue/main_window_form.h"
#include "catalogue/round_lists.h"
#include "catalogue/service_catalogue.h"
#include "catalogue/service_dialogs_form.h"
#include "catalogue/service_lists.h"
#include "engine/catalog.h"
#include "engine/session_lock.h"
#include "engine/settings_lists.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"

namespace catalogue {

namespace {

// A page outside the first three cases counts as PATIO, so a new page needs its own case here, or
// Move would hand MoveService the wrong kind.
const char* KindOfPage(int page) {
  switch (page) {
    case kGeneralPage: return engine::kKindGeneral;
    case kForumPage: return engine::kKindForum;
    case kHPPage: return engine::kKindHP;
    default: return engine::kKindPatio;
  }
}

// nullopt means that no row is selected; the callers return at once on it, so their commands do
// nothing on an empty list.
std::optional<std::string> SelectedName(TDravel& main, int page) {
  ServiceListBox* list = main.List(page);
  const int k = list->ItemIndex();
  if (k < 0) return std::nullopt;
  return list->RowName(k);
}

// registered is the result of RegisterServiceName. At 0 the name was not taken, and at -1 it
// replaced an existing service, so neither adds a row.
void AddRowWhenNew(TDravel& main, int page, int registered, const std::string& name) {
  if (registered == 1) main.List(page)->AddRow(name, resources::StateMarks::Read);
}

void CloseBrowserOn(const std::string& name) {
  if (Extensions().closeBrowserOn) Extensions().closeBrowserOn(name);
}

// Once the keys of a service that overwrote another are written: a browser
// showing the overwritten one would write its room flags into them.
void CloseBrowserOnOverwritten(int registered, const std::string& name) {
  if (registered == -1) CloseBrowserOn(name);
}

// After OK on an edited service; see StoreEditedService.
void StoreEdited(const std::string& old, const std::string& now, bool copyKeys, const ServiceKeyWriter& write) {
  const EditedService r = StoreEditedService(old, now, copyKeys, write);
  if (!r.renamed) return;
  CloseBrowserOn(old);
  if (r.overwrote) CloseBrowserOn(now);
  if (TDravel* main = MainWindow()) main->ReloadServiceLists();
  RefreshPilotList();
}

bool Locked() { return engine::SessionActive(); }

}  // namespace

// ---------------------------------------------------------------- commands

void AddButtonClick(TDravel& main, QObject*) {
  // There is no default case, so a page outside these four leaves the click without effect.
  switch (main.PageShown()) {
    case kGeneralPage: return AddGeneralService(main);
    case kForumPage: return AddForumService(main);
    case kHPPage: return AddHPService(main);
    case kPatioPage: return AddPatioService(main);
  }
}

void PropertyEditButtonClick(TDravel& main, QObject*) {
  switch (main.PageShown()) {
    case kGeneralPage: return EditGeneralService(main);
    case kForumPage: return EditForumService(main);
    case kHPPage: return EditHPService(main);
    case kPatioPage: return EditPatioService(main);
  }
}

void DeleteButtonClick(TDravel& main, QObject*) {
  // The Delete key obeys the lock of the command it stands for.
  if (Locked()) return;
  const std::optional<std::string> name = SelectedName(main, main.PageShown());
  if (!name) return;
  if (platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::OkCancel,
                           "\""_sj + *name + "\"を削除します。よろしいですか？"_sj) != platform::MsgAnswer::Ok)
    return;
  DeleteService(*name);
}

void DeleteService(const std::string& name) {
  DeleteServiceEntries(name);
  CloseBrowserOn(name);
  if (TDravel* main = MainWindow()) main->ReloadServiceLists();
  RefreshPilotList();
}

namespace {

// direction is -1 for up and +1 for down. With three rows, up is possible from k = 1 and 2, down
// from k = 0 and 1. Going down needs the explicit test for -1, since no selection would otherwise
// pass as -1 < 2; going up, k > 0 already rules it out.
void Move(TDravel& main, int direction) {
  const int page = main.PageShown();
  ServiceListBox* list = main.List(page);
  const int k = list->ItemIndex();
  const bool movable = direction < 0 ? k > 0 : k != -1 && k < list->count() - 1;
  if (movable && MoveService(list->RowName(k), KindOfPage(page), direction)) main.ReloadServiceLists();
  list->SetItemIndex(k + direction);
}

}  // namespace

void NIFObjectUpButtonClick(TDravel& main, QObject*) { Move(main, -1); }
void NIFObjectDownButtonClick(TDravel& main, QObject*) { Move(main, +1); }

// ---------------------------------------------------------------- adding

void AddForumService(TDravel& main) {
  TForumParamSetForm d(&main);
  for (QLineEdit* e : {d.ForumNameEdit, d.GoCommandEdit, d.LogBaseNameEdit, d.HandleEdit}) SetFieldText(e, "");
  d.ForumFolderCheck->setChecked(true);
  d.Schedule = "A";
  ShowScheduleText(d.Schedule, d);
  if (!d.ShowModal()) return;
  const ForumEntry e = d.Result;
  const int r = AddService(
      e.name, [&](platform::ProfileFile& ini, const std::string& section) { WriteForumKeys(ini, section, e, true); });
  if (r == 0) return;
  AddRowWhenNew(main, kForumPage, r, e.name);
  if (e.ownFolder) MakeForumFolder(platform::OpenSettings(), e.logBase);
  CloseBrowserOnOverwritten(r, e.name);
}

void AddPatioService(TDravel& main) {
  TPATIOSetForm d(&main);
  d.Schedule = "A";
  ShowScheduleText(d.Schedule, d);
  if (!d.ShowModal()) return;
  const PatioEntry e = d.Result;
  const int r = AddService(
      e.name, [&](platform::ProfileFile& ini, const std::string& section) { WritePatioKeys(ini, section, e, true); });
  AddRowWhenNew(main, kPatioPage, r, e.name);
  MakePatioFolder(platform::OpenSettings());
  CloseBrowserOnOverwritten(r, e.name);
}

void AddHPService(TDravel& main) {
  THPSetForm d(&main);
  for (QLineEdit* f : {d.HPNameEdit, d.HPIdEdit, d.HPPasswordEdit, d.HPLogFileNameEdit}) SetFieldText(f, "");
  SetFieldText(d.HPFolderNameEdit, HPFolder(platform::OpenSettings()));
  if (!d.ShowModal()) return;
  const HPEntry e = d.Result;
  const int r =
      AddService(e.name, [&](platform::ProfileFile& ini, const std::string& section) { WriteHPKeys(ini, section, e); });
  AddRowWhenNew(main, kHPPage, r, e.name);
  MakeHPFolder(platform::OpenSettings());
  CloseBrowserOnOverwritten(r, e.name);
}

void AddGeneralService(TDravel& main) {
  TGeneralSetForm d(&main);
  InitGeneralDialog(d);
  if (!d.ShowModal()) return;
  const GeneralEntry e = d.Result;
  if (e.page == kClipPage) {
    // The clipping dialog registers and stores the service itself.
    if (Extensions().addClipService) Extensions().addClipService(main, e.name);
    return;
  }
  const int r = AddService(
      e.name, [&](platform::ProfileFile& ini, const std::string& section) { WriteGeneralKeys(ini, section, e); });
  if (r == 0) return;
  AddRowWhenNew(main, kGeneralPage, r, e.name);
  CloseBrowserOnOverwritten(r, e.name);
}

// ---------------------------------------------------------------- editing

void EditForumService(TDravel& main) {
  const std::optional<std::string> old = SelectedName(main, kForumPage);
  if (!old) return;
  const ForumEntry was = ReadForumEntry(platform::OpenSettings(), *old);
  TForumParamSetForm d(&main);
  // A name here marks the dialog as an edit and switches off its search for another forum on the
  // log base.
  d.EditedName = *old;
  SetFieldText(d.ForumNameEdit, *old);
  SetFieldText(d.GoCommandEdit, was.goWord);
  SetFieldText(d.LogBaseNameEdit, was.logBase);
  SetFieldText(d.HandleEdit, was.handle);
  d.ForumFolderCheck->setChecked(was.ownFolder);
  d.Schedule = was.schedule;
  ShowScheduleText(d.Schedule, d);
  // The button goes because a pick would overwrite the log base, which is fixed on an edit. The
  // disabled fields still hold their text, so OK reads the stored log base and handle back
  // unchanged.
  d.MyForumButton->hide();
  d.LogBaseNameEdit->setEnabled(false);
  d.HandleEdit->setEnabled(false);
  if (!d.ShowModal()) return;
  const ForumEntry e = d.Result;
  // copyKeys is true, so a rename takes along the keys that the dialog does not edit. The lambda
  // may hold e by reference because StoreEdited calls it before returning.
  StoreEdited(*old, e.name, true, [&](platform::ProfileFile& ini, const std::string& section) {
    WriteForumKeys(ini, section, e, false);
    if (e.ownFolder) MakeForumFolder(ini, e.logBase);
  });
}

void EditPatioService(TDravel& main) {
  const std::optional<std::string> old = SelectedName(main, kPatioPage);
  if (!old) return;
  const PatioEntry was = ReadPatioEntry(platform::OpenSettings(), *old);
  TPATIOSetForm d(&main);
  SetFieldText(d.ServiceNameEdit, *old);
  SetFieldText(d.IDEdit, was.ownerId);
  SetFieldText(d.HandleEdit, was.handle);
  SetFieldText(d.PasswordEdit, was.password);
  SetFieldText(d.LogFileEdit, was.logFile);
  d.Schedule = was.schedule;
  ShowScheduleText(d.Schedule, d);
  d.HandleEdit->setEnabled(false);
  if (!d.ShowModal()) return;
  const PatioEntry e = d.Result;
  StoreEdited(*old, e.name, true,
              [&](platform::ProfileFile& ini, const std::string& section) { WritePatioKeys(ini, section, e, false); });
}

void EditHPService(TDravel& main) {
  const std::optional<std::string> old = SelectedName(main, kHPPage);
  if (!old) return;
  const HPEntry was = ReadHPEntry(platform::OpenSettings(), *old);
  THPSetForm d(&main);
  SetFieldText(d.HPNameEdit, *old);
  SetFieldText(d.HPIdEdit, was.id);
  SetFieldText(d.HPPasswordEdit, was.password);
  SetFieldText(d.HPLogFileNameEdit, was.logFileName);
  // Loaded although it is hidden, because OK takes the folder from this field and refuses an empty
  // one.
  SetFieldText(d.HPFolderNameEdit, was.folderName);
  if (!d.ShowModal()) return;
  const HPEntry e = d.Result;
  StoreEdited(*old, e.name, false,
              [&](platform::ProfileFile& ini, const std::string& section) { WriteHPKeys(ini, section, e); });
}

void EditGeneralService(TDravel& main) {
  const std::optional<std::string> old = SelectedName(main, kGeneralPage);
  if (!old) return;
  const platform::ProfileFile ini = platform::OpenSettings();
  // Clipping services have a dialog of their own, so they are sorted out before the section is
  // read as a GeneralEntry. With no editClipService set, the command does nothing.
  if (ini.ReadString(*old, "Service", "") == ClipPoolWord()) {
    if (Extensions().editClipService) Extensions().editClipService(main, *old);
    return;
  }
  const GeneralEntry was = ReadGeneralEntry(ini, *old);
  TGeneralSetForm d(&main);
  InitGeneralDialog(d);
  SetFieldText(d.GeneralNameEdit, *old);
  // Set before the kind, because setEditText can run GeneralKindComboChange, which shows this
  // schedule when it brings up the billing page.
  d.Schedule = was.schedule;
  d.GeneralKindCombo->setEditText(platform::ToQString(was.service));
  // The stored page decides, even when the stored service word matches no item and the combo's
  // slot left the page as it was.
  d.Notebook1->setCurrentIndex(was.page);
  switch (was.page) {
    case kMailPage: d.MailLogCombo->setEditText(platform::ToQString(was.mailLog)); break;
    case kBillPage: {
      // Without the blocker UserComboChange would empty the field when the stored user is not in
      // the list, and would look up a log name and ID that the next lines replace anyway.
      const QSignalBlocker block(d.UserCombo);
      d.UserCombo->setEditText(platform::ToQString(was.billUser));
      SetFieldText(d.BillIdEdit, was.billId);
      SetFieldText(d.BillLogEdit, was.billLog);
      // Setting the page index does not run GeneralKindComboChange, so the schedule text and its
      // panel are brought up here as well.
      ShowScheduleText(d.Schedule, d);
      d.AccessPanel->show();
      d.AccessButton->show();
      break;
    }
    case kOtherPage: SetFieldText(d.OtherLogEdit, was.otherLog); break;
    default: break;
  }
  d.GeneralKindCombo->setEnabled(false);
  if (!d.ShowModal()) return;
  const GeneralEntry e = d.Result;
  StoreEdited(*old, e.name, false,
              [&](platform::ProfileFile& f, const std::string& section) { WriteGeneralKeys(f, section, e); });
}

// ---------------------------------------------------------------- connecting

void InstallServiceCommands() {
  Extensions().deleteButtonClick = [](TDravel& main, QObject* sender) { DeleteButtonClick(main, sender); };
  Extensions().connectCommands.push_back([](TDravel& main) {
    // handler is captured by value because the parameter ends with the call of this lambda; main
    // is captured by reference and has to outlive the connected commands. auto* lets it take menu
    // actions and buttons alike.
    auto on = [&main](auto* command, void (*handler)(TDravel&, QObject*)) {
      main.ConnectCommand(command, [&main, handler](QObject* sender) { handler(main, sender); });
    };
    for (QAction* a : {main.KA3, main.PopupAddMenuItem}) on(a, AddButtonClick);
    on(main.AddSpeedButton, AddButtonClick);
    for (QAction* a : {main.KP3, main.KP2}) on(a, PropertyEditButtonClick);
    on(main.PropertyButton, PropertyEditButtonClick);
    // The delete commands call the window's own DeleteButtonClick instead of the function here,
    // which is set as the window's delete hook above.
    for (QAction* a : {main.KD2, main.KD4}) main.ConnectCommand(a, [&main](QObject* s) { main.DeleteButtonClick(s); });
    main.ConnectCommand(main.DelSpeedButton, [&main](QObject* s) { main.DeleteButtonClick(s); });
    on(main.UpMenuItem, NIFObjectUpButtonClick);
    on(main.UpSpeedButton, NIFObjectUpButtonClick);
    on(main.DownMenuItem, NIFObjectDownButtonClick);
    on(main.DownSpeedButton, NIFObjectDownButtonClick);
  });
}

}  // namespace catalogue
