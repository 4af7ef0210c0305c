#include "catalogue/myforum_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "engine/codecs.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

using namespace Qt::StringLiterals;

namespace {

class MyForumForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "LogFileFolder", env_.Root() + "/");
    AddUser(ini, 0, "太郎"_sj, "AAA01111");
    AddUser(ini, 1, "Hanako", "BBB02222");
    ini.WriteInteger("IDList", "Count", 2);
    // Zebra stands before Alpha so that a load which forgot to sort would show. The expected rows
    // also lose the leading number, the heading and the closing line. The second member's file has
    // neither heading nor closing line and must still give its one row.
    platform::WriteLines(env_.Root() + "/AAA01111.mfm", {"MyForum", "1 Zebra ZEB", "2 Alpha ALP", "表示終了"_sj});
    platform::WriteLines(env_.Root() + "/BBB02222.mfm", {"1 Only ONE"});
  }
  // Leaves Count alone, so a caller that adds a member has to raise it as well.
  static void AddUser(platform::ProfileFile& ini, int i, const std::string& name, const std::string& id) {
    ini.WriteString("IDList", "Name" + platform::IntToStr(i), name);
    ini.WriteString("IDList", "ID" + platform::IntToStr(i), id);
  }
  static QStringList Rows(const TMyForumForm& f) {
    QStringList rows;
    for (int i = 0; i < f.MyForumList->count(); ++i) rows << f.MyForumList->item(i)->text();
    return rows;
  }
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
  platform::ScopedMessageRecorder messages_;
};

TEST_F(MyForumForm, CreationListsTheMembersAndPicksNone) {
  TMyForumForm f;
  EXPECT_EQ(f.windowTitle(), u"入会フォーラム一覧"_s);
  ASSERT_EQ(f.UserNameCombo->count(), 2);
  EXPECT_EQ(f.UserNameCombo->itemText(0), u"太郎"_s);
  EXPECT_EQ(f.UserNameCombo->itemText(1), u"Hanako"_s);
  EXPECT_EQ(f.UserNameCombo->currentText(), QString());
  EXPECT_EQ(f.MyForumList->count(), 0);
  EXPECT_EQ(f.LastUserName, "");
  EXPECT_TRUE(f.Button1->isDefault());
  EXPECT_EQ(f.Button1->text(), u"OK(&O)"_s);
  EXPECT_EQ(f.Button2->text(), u"Cancel(&C)"_s);
  EXPECT_EQ(f.minimumSize(), f.maximumSize());  // fixed size
}

TEST_F(MyForumForm, PickingAMemberLoadsTheirSortedList) {
  TMyForumForm f;
  f.UserNameCombo->setCurrentIndex(0);
  EXPECT_EQ(Rows(f), (QStringList{u"Alpha ALP"_s, u"Zebra ZEB"_s}));
  EXPECT_EQ(f.LastUserName, "太郎"_sj);
  // A second member replaces the list.
  f.UserNameCombo->setCurrentIndex(1);
  EXPECT_EQ(Rows(f), QStringList{u"Only ONE"_s});
  EXPECT_EQ(f.LastUserName, "Hanako");
  // Replacing the list leaves no row chosen, so there is no entry until a row is made current.
  EXPECT_FALSE(f.SelectedEntry());
  f.MyForumList->setCurrentRow(0);
  EXPECT_EQ(f.SelectedEntry(), std::optional<std::string>("Only ONE"));
  EXPECT_TRUE(messages_.calls.empty());
}

TEST_F(MyForumForm, TheListIsInTheByteOrderOfItsNames) {
  // Full-width "Ａ" is 0x8260 in CP932 and "あ" 0x82A0; in Unicode "あ" comes first.
  platform::WriteLines(env_.Root() + "/BBB02222.mfm", {"1 あいう AIU"_sj, "2 Ａ社 ASH"_sj, "3 Beta BET"});
  TMyForumForm f;
  f.UserNameCombo->setCurrentIndex(1);
  // The first bytes decide: 0x42 for "B", then 0x82 0x60, then 0x82 0xA0. Unicode order would put
  // "あいう" (U+3042) ahead of "Ａ社" (U+FF21).
  EXPECT_EQ(Rows(f), (QStringList{u"Beta BET"_s, u"Ａ社 ASH"_s, u"あいう AIU"_s}));
}

TEST_F(MyForumForm, TypedTextIsUndone) {
  TMyForumForm f;
  f.UserNameCombo->lineEdit()->insert(u"H"_s);  // not a whole name, nothing picked yet
  EXPECT_EQ(f.UserNameCombo->currentText(), QString());
  f.UserNameCombo->setCurrentIndex(1);
  // The result is no member's name, so the text goes back to the last pick and the loaded rows
  // stay.
  f.UserNameCombo->lineEdit()->insert(u"x"_s);
  EXPECT_EQ(f.UserNameCombo->currentText(), u"Hanako"_s);
  EXPECT_EQ(Rows(f), QStringList{u"Only ONE"_s});
  // Letter case matters.
  f.UserNameCombo->lineEdit()->setText(u"hanako"_s);
  EXPECT_EQ(f.UserNameCombo->currentText(), u"Hanako"_s);
  // Typing a whole name exactly is a pick.
  f.UserNameCombo->lineEdit()->setText(u"太郎"_s);
  EXPECT_EQ(f.LastUserName, "太郎"_sj);
  EXPECT_EQ(f.MyForumList->count(), 2);
}

TEST_F(MyForumForm, MemberWithoutAListGetsTheHint) {
  platform::DeleteFile(env_.Root() + "/BBB02222.mfm");
  TMyForumForm f;
  f.UserNameCombo->setCurrentIndex(1);
  // The hint is made of ordinary rows, a blank one first, so the count is 2 although no forum was
  // read.
  EXPECT_EQ(Rows(f), (QStringList{QString(), u"MyForum取得予約をしてから巡回してください"_s}));
  EXPECT_TRUE(messages_.calls.empty());  // no message box
}

TEST_F(MyForumForm, NamesAreShownAsStored) {
  // [IDList] names are plain: a backslash is not an escape here.
  platform::ProfileFile ini = platform::OpenSettings();
  // The literal is four characters: a, backslash, quote, b.
  AddUser(ini, 2, "a\\\"b", "CCC03333");
  ini.WriteInteger("IDList", "Count", 3);
  TMyForumForm f;
  ASSERT_EQ(f.UserNameCombo->count(), 3);
  EXPECT_EQ(f.UserNameCombo->itemText(2), u"a\\\"b"_s);
  f.UserNameCombo->setCurrentIndex(2);
  EXPECT_EQ(f.LastUserName, "a\\\"b");
  EXPECT_EQ(Rows(f).size(), 2);  // looked up as CCC03333: no file, the hint rows
}

}  // namespace
