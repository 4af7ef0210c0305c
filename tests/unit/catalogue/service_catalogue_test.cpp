// The catalogue's cascades without a window: a rename, a deletion, and the
// pool words of the round lists that are no service's.
#include "catalogue/service_catalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/settings_lists.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "temp_settings.h"

namespace {

using Strings = std::vector<std::string>;

class ServiceCatalogue : public TempSettings {
 protected:
  void SetUp() override {
    auto ini = Ini();
    engine::RewriteList(ini, "NIFObject", {"F1", "bill"});
    ini.WriteString("F1", "Kind", "Forum");
    ini.WriteString("F1", "MES3AlreadyRead", "no");
    // A billing service named as the round lists' pool word, from before such names were refused.
    ini.WriteString("bill", "Kind", "General");
    engine::RewriteList(ini, "AccessPatern", {"R"});
    engine::RewriteList(ini, "AccessPatern_R", {"F1", "課金情報"_sj, "クリッピングサービス"_sj});
    engine::RewriteList(ini, "AutoPilotList", {"P"});
    ini.WriteString("AutoPilot_P", "RoundList", "R");
  }
  std::string File() { return platform::ReadFileBytes(Ini().Path()).value_or(""); }
  platform::ScopedMessageRecorder rec_;
};

TEST_F(ServiceCatalogue, ARenameMovesTheKeysAndTheRoundListEntriesInOneReplace) {
  // A failure on the way leaves the file as it was.
  const std::string before = File();
  EXPECT_THROW(catalogue::StoreEditedService("F1", "F2", true,
                                             [](platform::ProfileFile& ini, const std::string& s) {
                                               ini.WriteString(s, "Id", "NEW");
                                               throw std::runtime_error("disk full");
                                             }),
               std::runtime_error);
  EXPECT_EQ(File(), before);

  const catalogue::EditedService r = catalogue::StoreEditedService(
      "F1", "F2", true, [](platform::ProfileFile& ini, const std::string& s) { ini.WriteString(s, "Id", "NEW"); });
  EXPECT_TRUE(r.stored && r.renamed && !r.overwrote);
  auto ini = Ini();
  EXPECT_EQ(engine::ReadList(ini, "NIFObject"), (Strings{"bill", "F2"}));
  EXPECT_FALSE(ini.SectionExists("F1"));
  EXPECT_EQ(ini.ReadString("F2", "MES3AlreadyRead", ""), "no");
  EXPECT_EQ(ini.ReadString("F2", "Id", ""), "NEW");
  EXPECT_EQ(engine::ReadList(ini, "AccessPatern_R"), (Strings{"F2", "課金情報"_sj, "クリッピングサービス"_sj}));
  EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(ServiceCatalogue, PoolWordsAreNoServiceNamesAndTheCascadesLeaveThem) {
  for (const std::string& word : {"課金情報"_sj, "クリッピングサービス"_sj}) {
    EXPECT_FALSE(catalogue::IsUsableServiceName(word));
    EXPECT_TRUE(catalogue::IsUsableServiceName(word + "2"));
  }
  auto ini = Ini();
  engine::AppendListItem(ini, "NIFObject", "課金情報"_sj);
  ini.WriteString("課金情報"_sj, "Kind", "General");
  // Renaming and deleting the service of that name touch no round list.
  const catalogue::EditedService r = catalogue::StoreEditedService(
      "課金情報"_sj, "Billing", false, [](platform::ProfileFile& f, const std::string& s) { f.WriteString(s, "Kind", "General"); });
  EXPECT_TRUE(r.renamed);
  EXPECT_EQ(engine::ReadList(Ini(), "AccessPatern_R"), (Strings{"F1", "課金情報"_sj, "クリッピングサービス"_sj}));
  engine::AppendListItem(ini, "NIFObject", "クリッピングサービス"_sj);
  catalogue::DeleteServiceEntries("クリッピングサービス"_sj);
  EXPECT_EQ(engine::ReadList(Ini(), "AccessPatern_R"), (Strings{"F1", "課金情報"_sj, "クリッピングサービス"_sj}));
  EXPECT_EQ(engine::ReadList(Ini(), "AutoPilotList"), (Strings{"P"}));
  EXPECT_EQ(engine::ReadList(Ini(), "NIFObject"), (Strings{"F1", "bill", "Billing"}));
}

}  // namespace
