#include "catalogue/myforum_list.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_env.h"

namespace {

class MyForumList : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ProfileFile ini = platform::OpenSettings();
    ini.WriteString("Marvoli", "LogFileFolder", env_.Root() + "/");
  }
  void Write(const std::string& id, const std::vector<std::string>& lines) {
    ASSERT_TRUE(platform::WriteLines(env_.Root() + "/" + id + ".mfm", lines));
  }
  testing_support::TempEnv env_{nullptr, testing_support::kOneFolder};
};

TEST_F(MyForumList, MissingFileGivesTheHint) {
  const std::vector<std::string> expected = {"", "MyForum取得予約をしてから巡回してください"_sj};
  EXPECT_EQ(catalogue::LoadMyForumList("ABC01234"), expected);
}

TEST_F(MyForumList, ListBetweenTheFirstNumberedLineAndTheEndLine) {
  Write("ABC01234", {"MYFORUM"_sj, "  番号 フォーラム名"_sj, "1 パソコン FPC"_sj, "12 XYZ", "3 NOBLANK",
                     "3NOBLANK", "表示終了  (ENTER)"_sj, "4 after"});
  const std::vector<std::string> expected = {"パソコン FPC"_sj, "XYZ", "NOBLANK", "3NOBLANK"};
  EXPECT_EQ(catalogue::LoadMyForumList("ABC01234"), expected);
}

TEST_F(MyForumList, LastLineOfTheFileIsKept) {
  // Without its end line the list ends with the file's last line, which is an entry too.
  Write("ABC01234", {"x", "1 FIRST", "2 LAST"});
  const std::vector<std::string> expected = {"FIRST", "LAST"};
  EXPECT_EQ(catalogue::LoadMyForumList("ABC01234"), expected);
  Write("ABC01234", {"1 ONLY"});
  EXPECT_EQ(catalogue::LoadMyForumList("ABC01234"), std::vector<std::string>{"ONLY"});
}

TEST_F(MyForumList, NoNumberedLineGivesAnEmptyList) {
  Write("ABC01234", {"header", " 1 indented", "表示終了"_sj});
  EXPECT_TRUE(catalogue::LoadMyForumList("ABC01234").empty());
  Write("EMPTY", {});
  EXPECT_TRUE(catalogue::LoadMyForumList("EMPTY").empty());
}

TEST_F(MyForumList, EndLineNeedsItsEightBytesAtTheStart) {
  EXPECT_EQ(catalogue::MyForumEntries({"1 A", " 表示終了"_sj, "表示終"_sj, "2 B"}),
            (std::vector<std::string>{"A", "表示終了"_sj, "表示終"_sj, "B"}));
}

TEST_F(MyForumList, MemberIdThatIsNoFileNameIsRefused) {
  EXPECT_THROW(catalogue::LoadMyForumList("../x"), platform::Error);
}

}  // namespace
