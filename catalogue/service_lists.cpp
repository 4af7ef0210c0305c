#include "catalogue/service_lists.h"

#include <string_view>

#include "engine/catalog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

int PageOfKind(const std::string& kind) {
  static const std::string_view kinds[kPageCount] = {engine::kKindGeneral, engine::kKindForum, engine::kKindHP,
                                                     engine::kKindPatio};
  for (int i = 0; i < kPageCount; ++i)
    if (kind == kinds[i]) return i;
  return -1;
}

ServiceLists ReadServiceLists(const platform::ProfileFile& ini) {
  ServiceLists lists;
  // One look at the file for the names, one for their kinds and marks.
  std::vector<std::string> names = engine::AllServices(ini);
  const auto facts = engine::ReadServiceFacts(ini, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto* f = facts.data() + i * engine::kFactCount;
    const auto& kind = f[engine::kFactKind];
    int page = kind ? PageOfKind(*kind) : -1;
    if (page < 0) continue;
    const auto& read = f[engine::kFactAlreadyRead];
    lists[page].push_back(ServiceRow{std::move(names[i]), !read || *read == "yes"});
  }
  return lists;
}

const ServiceLists& ServiceListsReader::Read(const platform::ProfileFile& ini) {
  using platform::ProfileFile;
  // Taken before reading, so a change made while reading shows next time.
  const ProfileFile::Revision now = ini.CurrentRevision();
  auto writes = at_ ? ini.WritesSince(*at_) : std::nullopt;
  at_ = now;
  // The lists hold [NIFObject] and each listed service's Kind and AlreadyRead.
  std::vector<std::string> marked;
  bool whole = !writes;
  for (std::size_t i = 0; !whole && i < writes->size(); ++i) {
    const auto& [section, key] = (*writes)[i];
    whole = ProfileFile::SameName(section, "NIFObject") || ProfileFile::SameName(key, "Kind");
    if (ProfileFile::SameName(key, "AlreadyRead")) marked.push_back(section);
  }
  if (whole) {
    lists_ = ReadServiceLists(ini);
    return lists_;
  }
  for (const std::string& section : marked)
    for (std::vector<ServiceRow>& rows : lists_)
      for (ServiceRow& row : rows)
        if (ProfileFile::SameName(row.name, section)) row.read = ini.ReadString(row.name, "AlreadyRead", "yes") == "yes";
  return lists_;
}

std::array<int, kPageCount>& SavedListIndexes() {
  static std::array<int, kPageCount> indexes{0, 0, 0, 0};
  return indexes;
}

long long ReadStrictInteger(const platform::ProfileFile& ini, const std::string& section, const std::string& key,
                            const std::string& def) {
  return platform::StrToInt(ini.ReadString(section, key, def));
}

const std::string& NoEditorWarning() { return "エディタが設定されていません"_sj; }

OpenLogPlan PlanGeneralLog(const platform::ProfileFile& ini, const std::string& name, int senderTag) {
  OpenLogPlan plan;
  if (ini.ReadString(name, "Service", "") == "その他のサービス"_sj)
    plan.log = ini.ReadString(name, "LogFile", "");
  else
    plan.log = ini.ReadString(platform::kMarvoliSection, "LogFileFolder", "") + ini.ReadString(name, "LogFile", "");
  std::string browser = ini.ReadString(platform::kMarvoliSection, "Browser", "");
  if (!browser.empty() && senderTag == 0) {
    plan.program = browser;
  } else {
    plan.program = ini.ReadString(platform::kMarvoliSection, "Editor", "");
    if (plan.program.empty()) {
      plan.action = OpenLogPlan::WarnNoEditor;
      return plan;
    }
  }
  plan.action = platform::FileExists(plan.log) ? OpenLogPlan::Run : OpenLogPlan::Nothing;
  return plan;
}

OpenLogPlan PlanHPLog(const platform::ProfileFile& ini, const std::string& name, int senderTag) {
  OpenLogPlan plan;
  std::string browser = ini.ReadString(platform::kMarvoliSection, "Browser", "");
  plan.program = !browser.empty() && senderTag == 0 ? browser : ini.ReadString(platform::kMarvoliSection, "Editor", "");
  plan.log = ini.ReadString(name, "FolderName", "") + ini.ReadString(name, "LogFileName", "");
  plan.action = OpenLogPlan::Run;
  return plan;
}

void MarkServiceRead(platform::ProfileFile& ini, const std::string& name) { ini.WriteString(name, "AlreadyRead", "yes"); }

}  // namespace catalogue
