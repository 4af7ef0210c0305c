#include <gtest/gtest.h>

#include <functional>

#include "catalogue/service_lists.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "temp_settings.h"

using namespace catalogue;

class ServiceListsTest : public TempSettings {
 protected:
  // Appends at the index given by Count and then raises Count, so list order is call order. An
  // empty kind or a null read leaves that key out, which lets a test cover missing keys.
  void Add(const std::string& name, const std::string& kind, const char* read = nullptr) {
    auto ini = Ini();
    int n = static_cast<int>(ini.ReadInteger("NIFObject", "Count", 0));
    ini.WriteString("NIFObject", std::to_string(n), name);
    ini.WriteInteger("NIFObject", "Count", n + 1);
    if (!kind.empty()) ini.WriteString(name, "Kind", kind);
    if (read) ini.WriteString(name, "AlreadyRead", read);
  }
};

TEST_F(ServiceListsTest, KindsMatchExactlyAndOrderIsKept) {
  Add("m1", "General", "no");
  Add("f1", "Forum");
  Add("p-lower", "patio");
  Add("h1", "HP", "Yes");
  Add("nokind", "");
  Add("p1", "Patio", "yes");
  Add("m2", "General");
  // "patio" and the service without a Kind land on no page, since kinds must match to the letter.
  ServiceLists l = ReadServiceLists(Ini());
  auto names = [&](int page) {
    std::vector<std::string> n;
    for (auto& r : l[page]) n.push_back(r.name);
    return n;
  };
  EXPECT_EQ(names(kGeneralPage), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(names(kForumPage), (std::vector<std::string>{"f1"}));
  EXPECT_EQ(names(kHPPage), (std::vector<std::string>{"h1"}));
  EXPECT_EQ(names(kPatioPage), (std::vector<std::string>{"p1"}));
  // "yes" exactly is read; another case and "no" are unread; a missing key is read.
  EXPECT_FALSE(l[kGeneralPage][0].read);
  EXPECT_TRUE(l[kGeneralPage][1].read);
  EXPECT_FALSE(l[kHPPage][0].read);
  EXPECT_TRUE(l[kPatioPage][0].read);
  EXPECT_EQ(PageOfKind("GENERAL"), -1);
}

TEST_F(ServiceListsTest, StrictIntegersRaiseConversionErrors) {
  auto ini = Ini();
  // The default is passed as text and converted like a stored value. It serves only a missing key:
  // a bad value throws, where ReadMainBounds falls back to its default.
  EXPECT_EQ(ReadStrictInteger(ini, "Marvoli", "Color0", "-6"), -6);
  ini.WriteString("Marvoli", "Color0", "red");
  EXPECT_THROW(ReadStrictInteger(ini, "Marvoli", "Color0", "-6"), platform::ConvertError);
  ini.WriteString("Marvoli", "Color0", "");  // present but empty is no number either
  EXPECT_THROW(ReadStrictInteger(ini, "Marvoli", "Color0", "-6"), platform::ConvertError);
}

TEST_F(ServiceListsTest, GeneralLogPlans) {
  std::string logs = dir_ + "/logs/";
  platform::ForceDirectories(logs);
  platform::WriteFileAtomic(logs + "MAIL.LOG", "x");
  platform::WriteFileAtomic(dir_ + "/other.log", "x");
  auto ini = Ini();
  ini.WriteString("Marvoli", "LogFileFolder", logs);
  ini.WriteString("mail", "Service", "メール"_sj);
  ini.WriteString("mail", "LogFile", "mail.log");  // found ignoring case
  ini.WriteString("other", "Service", "その他のサービス"_sj);
  ini.WriteString("other", "LogFile", dir_ + "/other.log");  // a full path
  ini.WriteString("gone", "LogFile", "GONE.LOG");

  // No browser, no editor: the warning names the editor.
  OpenLogPlan p = PlanGeneralLog(ini, "mail", 0);
  EXPECT_EQ(p.action, OpenLogPlan::WarnNoEditor);
  EXPECT_EQ(NoEditorWarning(), "エディタが設定されていません"_sj);

  ini.WriteString("Marvoli", "Browser", "/usr/bin/browser");
  p = PlanGeneralLog(ini, "mail", 0);
  EXPECT_EQ(p.action, OpenLogPlan::Run);
  EXPECT_EQ(p.program, "/usr/bin/browser");
  // The path keeps the spelling of the setting, although the file on disk is MAIL.LOG.
  EXPECT_EQ(p.log, logs + "mail.log");
  // The editor entry (tag 1) needs the editor even with a browser set.
  EXPECT_EQ(PlanGeneralLog(ini, "mail", 1).action, OpenLogPlan::WarnNoEditor);
  ini.WriteString("Marvoli", "Editor", "/usr/bin/editor");
  p = PlanGeneralLog(ini, "other", 1);
  EXPECT_EQ(p.action, OpenLogPlan::Run);
  EXPECT_EQ(p.program, "/usr/bin/editor");
  // A full path is used as it stands, without LogFileFolder in front.
  EXPECT_EQ(p.log, dir_ + "/other.log");
  // Both programs are set by now, so it is the missing file alone that leaves nothing to do.
  EXPECT_EQ(PlanGeneralLog(ini, "gone", 0).action, OpenLogPlan::Nothing);
}

TEST_F(ServiceListsTest, HPLogPlanAndMarkRead) {
  auto ini = Ini();
  ini.WriteString("hp", "FolderName", "/logs/hp/");
  ini.WriteString("hp", "LogFileName", "yamada.log");
  OpenLogPlan p = PlanHPLog(ini, "hp", 0);
  EXPECT_EQ(p.program, "");
  // Folder and file name are simply joined, so FolderName has to bring its own closing slash.
  EXPECT_EQ(p.log, "/logs/hp/yamada.log");
  ini.WriteString("Marvoli", "Editor", "ed");
  // Tag 0 falls back to the editor while no browser is set, and prefers the browser once there is
  // one; tag 1 stays with the editor.
  EXPECT_EQ(PlanHPLog(ini, "hp", 0).program, "ed");
  ini.WriteString("Marvoli", "Browser", "br");
  EXPECT_EQ(PlanHPLog(ini, "hp", 0).program, "br");
  EXPECT_EQ(PlanHPLog(ini, "hp", 1).program, "ed");
  ini.WriteString("hp", "AlreadyRead", "no");
  MarkServiceRead(ini, "hp");
  // This is the exact spelling that ReadServiceLists counts as read.
  EXPECT_EQ(ini.ReadString("hp", "AlreadyRead", ""), "yes");
}

// The kept lists must always be what a whole read gives, whatever changed in between.
TEST_F(ServiceListsTest, KeptListsFollowEveryChangeAsAWholeReadDoes) {
  Add("f1", "Forum", "yes");
  Add("Forum2", "Forum", "yes");
  Add("m1", "General");
  Add("m1", "General");  // listed twice: both rows follow its mark
  ServiceListsReader reader;
  auto ini = Ini();
  auto rows = [](const ServiceLists& l) {
    std::string out;
    for (const auto& page : l) {
      for (const ServiceRow& r : page) out += r.name + (r.read ? "+ " : "- ");
      out += "| ";
    }
    return out;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"nothing", [] {}},
      {"a read notice", [&] {
         ini.WriteString("f1", "MES1AlreadyRead", "no");
         ini.WriteString("f1", "AlreadyRead", "no");
       }},
      {"a mark through another spelling", [&] { ini.WriteString("FORUM2", "alreadyread", "no"); }},
      {"a listed twice service's mark", [&] { ini.WriteString("m1", "AlreadyRead", "no"); }},
      {"a mark set back", [&] { ini.WriteString("f1", "AlreadyRead", "yes"); }},
      {"a kind changed", [&] { ini.WriteString("Forum2", "Kind", "Patio"); }},
      {"another program", [&] {
         std::string t = platform::ReadFileBytes(ini.Path()).value();
         t.replace(t.find("AlreadyRead=yes"), 15, "AlreadyRead=no ");
         ASSERT_TRUE(platform::WriteFileAtomic(ini.Path(), t));
       }},
      {"a service added", [&] { Add("h1", "HP", "no"); }},
      {"a section erased", [&] { ini.EraseSection("m1"); }},
      {"an Update around marks", [&] {
         platform::ProfileFile::Update u(ini);
         ini.WriteString("h1", "AlreadyRead", "yes");
         ini.WriteString("Forum2", "AlreadyRead", "yes");
         u.Commit();
       }},
  };
  for (const auto& [what, change] : steps) {
    change();
    EXPECT_EQ(rows(reader.Read(ini)), rows(ReadServiceLists(ini))) << what;
  }
}
