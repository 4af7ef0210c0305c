#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "catalogue/login_property_set_form.h"
#include "catalogue/round_list_form.h"
#include "catalogue/round_lists.h"
#include "platform/cp932_items_qt.h"
#include "platform/profile.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"
#include "tests/support/text_lines.h"

using namespace Qt::StringLiterals;

namespace {

using Names = std::vector<std::string>;

using testing_support::Crlf;

// The clipping service is stored as Clip1 but appears in the editor's pool and in saved lists
// under its service name, so the expectations use that name. The catalogue order is F1, Clip1,
// Mail, P1, while the pool shows clipping, Mail, F1, P1.
const std::string kCatalogue =
    "[NIFObject]\nCount=4\n0=F1\n1=Clip1\n2=Mail\n3=P1\n\n[F1]\nKind=Forum\n\n"
    "[Clip1]\nKind=General\nService="_sj + "クリッピングサービス"_sj + "\n\n[Mail]\nKind=General\n\n[P1]\nKind=Patio\n\n";

class RoundListForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    // Daily holds F1 and Mail, Weekly holds P1, and the auto-pilot refers to Daily; the rename and
    // delete tests rely on that reference.
    Given(kCatalogue +
          "[AccessPatern]\nCount=2\n0=Daily\n1=Weekly\n\n[AccessPatern_Daily]\nCount=2\n0=F1\n1=Mail\n\n"
          "[AccessPatern_Weekly]\nCount=1\n0=P1\n\n[AutoPilotList]\nCount=1\n0=Pilot\n\n"
          "[AutoPilot_Pilot]\nRoundList=Daily\nHost=h\n");
  }
  void Given(const std::string& text) { ASSERT_TRUE(platform::WriteFileAtomic(env_.Root() + "/Marvoli.INI", Crlf(text))); }
  std::string File() { return platform::ReadFileBytes(env_.Root() + "/Marvoli.INI").value_or(""); }

  // A window as the round-list command opens it, whose editor runs `edit`.
  void Open(TRoundListForm& w, std::function<void(TLoginPropertySet&)> edit) {
    w.LoadRoundListNames();
    w.RunEditor = [edit, this](TLoginPropertySet& e) {
      lastCaption_ = e.windowTitle();
      edit(e);
      return e.result() == QDialog::Accepted;
    };
  }
  static void Pick(QListWidget* list, const std::string& text) {
    for (int i = 0; i < list->count(); ++i)
      if (platform::Cp932Of(list->item(i)) == text) return platform::SelectRowOf(list, i);
    FAIL() << "no row " << text;
  }
  static void Type(TLoginPropertySet& e, const std::string& name) {
    e.AccessPaternNameEdit->setText(platform::ToQString(name));
  }

  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  QString lastCaption_;
  platform::ScopedMessageRecorder messages_;
};

TEST_F(RoundListForm, NewListIsSavedAndAppended) {
  TRoundListForm w;
  EXPECT_EQ(w.windowTitle(), u"巡回一覧"_s);
  EXPECT_TRUE(w.PropertyButton->isDefault());
  Open(w, [&](TLoginPropertySet& e) {
    EXPECT_EQ(e.Pool(), (Names{"クリッピングサービス"_sj, "Mail", "F1", "P1"}));
    Pick(e.ServiceList, "P1");
    e.CommandAddButtonClick();
    Pick(e.ServiceList, "クリッピングサービス"_sj);
    e.CommandAddButtonClick();
    EXPECT_EQ(e.Pool(), (Names{"Mail", "F1"}));
    e.CommandAddButtonClick();  // nothing selected in the pool: nothing happens
    // Button2Click appends a copy of the selected member, so a list may hold duplicates: P1 and
    // the clipping service become P1, clipping, P1, P1, saved as Count=4.
    Pick(e.CommandList, "P1");
    e.Button2Click();
    e.Button2Click();
    Type(e, "Night");
    e.OKButtonClick();
  });
  w.SelectRow(1);
  w.AddButtonClick();
  EXPECT_EQ(lastCaption_, u"巡回リストのプロパティ"_s);
  EXPECT_EQ(w.Names(), (Names{"Daily", "Weekly", "Night"}));
  EXPECT_EQ(w.SelectedRow(), -1);
  // Both lists are rewritten whole, so they now stand at the end of the file.
  EXPECT_EQ(File(), Crlf(kCatalogue +
                         "[AccessPatern_Daily]\nCount=2\n0=F1\n"
                         "1=Mail\n\n[AccessPatern_Weekly]\nCount=1\n0=P1\n\n[AutoPilotList]\nCount=1\n0=Pilot\n\n"
                         "[AutoPilot_Pilot]\nRoundList=Daily\nHost=h\n\n[AccessPatern_Night]\nCount=4\n0=P1\n1="_sj +
                         "クリッピングサービス"_sj + "\n2=P1\n3=P1\n\n[AccessPatern]\nCount=3\n0=Daily\n1=Weekly\n2=Night\n"));
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(RoundListForm, RefusedNamesKeepTheEditorOpenAndCancelWritesNothing) {
  const std::string before = File();
  TRoundListForm w;
  Open(w, [&](TLoginPropertySet& e) {
    e.OKButtonClick();
    Type(e, "Weekly");
    e.OKButtonClick();
    Type(e, "weekly");
    e.OKButtonClick();
    Type(e, "IDList");
    e.OKButtonClick();
    e.AccessPaternNameEdit->setText(u"Café"_s);
    platform::Guarded([&] { e.OKButtonClick(); });
    // Five refusals leave the editor unaccepted, so RunEditor returns false and the window treats
    // the visit as a cancel.
    EXPECT_NE(e.result(), QDialog::Accepted);
  });
  w.AddButtonClick();
  ASSERT_EQ(messages_.calls.size(), 5u);
  EXPECT_EQ(messages_.calls[4].kind, platform::MsgKind::Warning);
  EXPECT_EQ(messages_.calls[4].text, "\"Caf?\" は名前に使えません。他の名前を指定してください"_sj);
  EXPECT_EQ(messages_.calls[0].kind, platform::MsgKind::Error);
  EXPECT_EQ(messages_.calls[0].text, "巡回パターンに名前をつけてください"_sj);
  EXPECT_EQ(messages_.calls[1].kind, platform::MsgKind::Warning);
  EXPECT_EQ(messages_.calls[1].text, "同名の巡回リスト名があります。他の名前を指定してください"_sj);
  EXPECT_EQ(messages_.calls[2].text, messages_.calls[1].text);
  EXPECT_EQ(messages_.calls[3].kind, platform::MsgKind::Warning);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(w.Names(), (Names{"Daily", "Weekly"}));
}

TEST_F(RoundListForm, PropertyRenamesTheListAndItsAutoPilots) {
  TRoundListForm w;
  Open(w, [&](TLoginPropertySet& e) {
    EXPECT_TRUE(e.EditingList);
    EXPECT_EQ(e.ListName(), "Daily");
    EXPECT_EQ(e.Members(), (Names{"F1", "Mail"}));
    EXPECT_EQ(e.Pool(), (Names{"クリッピングサービス"_sj, "P1"}));  // pruned
    Pick(e.CommandList, "F1");
    e.CommandUpButtonClick();  // first row: nothing
    e.CommandDownButtonClick();
    EXPECT_EQ(e.Members(), (Names{"Mail", "F1"}));
    EXPECT_EQ(platform::SelectedRowOf(e.CommandList), 1);
    e.CommandDownButtonClick();  // last row: nothing
    Pick(e.CommandList, "Mail");
    e.CommandDelButtonClick();
    EXPECT_EQ(e.Pool(), (Names{"クリッピングサービス"_sj, "Mail", "P1"}));  // rebuilt, in display order
    Type(e, "Weekly");
    e.OKButtonClick();  // another list's name
    Type(e, "Morning");
    e.OKButtonClick();
  });
  w.SelectRow(0);
  w.PropertyButtonClick();
  EXPECT_EQ(lastCaption_, u"巡回リスト [ Daily ] のプロパティ"_s);
  EXPECT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(w.Names(), (Names{"Morning", "Weekly"}));
  EXPECT_EQ(w.SelectedRow(), 0);
  EXPECT_EQ(File(), Crlf(kCatalogue +
                         "[AccessPatern_Weekly]\nCount=1\n0=P1\n\n[AutoPilotList]\nCount=1\n0=Pilot\n\n"
                         "[AutoPilot_Pilot]\nRoundList=Morning\nHost=h\n\n[AccessPatern_Morning]\nCount=1\n0=F1\n\n"
                         "[AccessPatern]\nCount=2\n0=Morning\n1=Weekly\n"));
}

TEST_F(RoundListForm, PropertyKeepingTheNameOrChangingItsCase) {
  TRoundListForm w;
  Open(w, [&](TLoginPropertySet& e) { e.OKButtonClick(); });
  w.SelectRow(1);
  w.PropertyButtonClick();
  EXPECT_TRUE(messages_.calls.empty());
  EXPECT_EQ(catalogue::LoadRoundList("Weekly"), Names{"P1"});
  Open(w, [&](TLoginPropertySet& e) {
    // To the settings file DAILY and Daily are one section. Erasing the old name after writing the
    // new one would therefore lose the members, which the LoadRoundList check below would show.
    Type(e, "DAILY");
    e.OKButtonClick();
  });
  w.SelectRow(0);
  w.PropertyButtonClick();
  EXPECT_TRUE(messages_.calls.empty());
  EXPECT_EQ(w.Names(), (Names{"DAILY", "Weekly"}));
  EXPECT_EQ(catalogue::LoadRoundList("DAILY"), (Names{"F1", "Mail"}));
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("AutoPilot_Pilot", "RoundList", ""), "DAILY");
  // Nothing selected: nothing happens.
  const std::string before = File();
  Open(w, [&](TLoginPropertySet&) { ADD_FAILURE() << "editor opened"; });
  w.SelectRow(-1);
  w.PropertyButtonClick();
  w.CopyButtonClick();
  w.DelButtonClick();
  w.UpButtonClick();
  w.DownButtonClick();
  EXPECT_EQ(File(), before);
}

TEST_F(RoundListForm, CopyStartsFromTheSourceButNeedsANewName) {
  TRoundListForm w;
  Open(w, [&](TLoginPropertySet& e) {
    // With no list being edited, the source counts like any other existing list, so its own name
    // is refused here although the property command accepts it.
    EXPECT_FALSE(e.EditingList);
    EXPECT_EQ(e.ListName(), "");
    EXPECT_EQ(e.Members(), (Names{"F1", "Mail"}));
    EXPECT_EQ(e.Pool(), (Names{"クリッピングサービス"_sj, "Mail", "F1", "P1"}));  // not pruned
    Type(e, "Daily");
    e.OKButtonClick();  // its source's own name
    Type(e, "Daily2");
    e.OKButtonClick();
  });
  w.SelectRow(0);
  w.CopyButtonClick();
  EXPECT_EQ(lastCaption_, u"巡回リスト [ Daily ] のプロパティ"_s);
  ASSERT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(messages_.calls[0].text, "同名の巡回リスト名があります。他の名前を指定してください"_sj);
  EXPECT_EQ(w.Names(), (Names{"Daily", "Weekly", "Daily2"}));
  EXPECT_EQ(File(), Crlf(kCatalogue +
                         "[AccessPatern_Daily]\nCount=2\n0=F1\n1=Mail\n\n[AccessPatern_Weekly]\nCount=1\n0=P1\n\n"
                         "[AutoPilotList]\nCount=1\n0=Pilot\n\n[AutoPilot_Pilot]\nRoundList=Daily\nHost=h\n\n"
                         "[AccessPatern_Daily2]\nCount=2\n0=F1\n1=Mail\n\n"
                         "[AccessPatern]\nCount=3\n0=Daily\n1=Weekly\n2=Daily2\n"));
}

TEST_F(RoundListForm, DeleteAsksFirst) {
  TRoundListForm w;
  Open(w, [](TLoginPropertySet&) {});
  const std::string before = File();
  messages_.answers = {platform::MsgAnswer::Cancel};
  w.SelectRow(0);
  w.DelButtonClick();
  EXPECT_EQ(File(), before);
  ASSERT_EQ(messages_.calls.size(), 1u);
  EXPECT_EQ(messages_.calls[0].text, "巡回リスト [Daily] を削除します。よろしいですか"_sj);
  EXPECT_EQ(messages_.calls[0].buttons, platform::MsgButtons::OkCancel);
  // The one queued answer was used up by the first click, so the recorder's default applies.
  w.DelButtonClick();  // OK
  // Weekly moves from key 1 to key 0 and Count drops to 1, which leaves the old key 1 behind,
  // outside the count. The list of auto-pilots disappears with its single entry, which ran Daily,
  // while that pilot's own section stays.
  EXPECT_EQ(w.Names(), Names{"Weekly"});
  EXPECT_EQ(File(), Crlf(kCatalogue +
                         "[AccessPatern]\nCount=1\n0=Weekly\n1=Weekly\n\n"
                         "[AccessPatern_Weekly]\nCount=1\n0=P1\n\n[AutoPilot_Pilot]\nRoundList=Daily\nHost=h\n"));
}

TEST_F(RoundListForm, UpAndDownSwapTheNamesInTheFile) {
  TRoundListForm w;
  Open(w, [](TLoginPropertySet&) {});
  const std::string before = File();
  w.SelectRow(0);
  w.UpButtonClick();
  w.SelectRow(1);
  w.DownButtonClick();
  EXPECT_EQ(File(), before);
  // Row 1 is still selected after the Down click that did nothing. The swap exchanges the values
  // of keys 0 and 1 in place, so undoing it restores the file byte for byte.
  w.UpButtonClick();
  EXPECT_EQ(w.Names(), (Names{"Weekly", "Daily"}));
  EXPECT_EQ(w.SelectedRow(), 0);
  platform::ProfileFile ini = platform::OpenSettings();
  EXPECT_EQ(ini.ReadString("AccessPatern", "0", ""), "Weekly");
  EXPECT_EQ(ini.ReadString("AccessPatern", "1", ""), "Daily");
  w.DownButtonClick();
  EXPECT_EQ(w.Names(), (Names{"Daily", "Weekly"}));
  EXPECT_EQ(w.SelectedRow(), 1);
  EXPECT_EQ(File(), before);
}

TEST_F(RoundListForm, HelpTopics) {
  TRoundListForm w;
  w.Button1Click();
  TLoginPropertySet e(&w);
  e.Button1Click();
  EXPECT_EQ(messages_.Texts("help"), (Names{"SetRoundListForm", "SetRountListProperty"}));
}

}  // namespace
