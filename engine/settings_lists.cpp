#include "engine/settings_lists.h"

#include "platform/text.h"

namespace engine {

using platform::IntToStr;

std::vector<std::string> ReadList(const platform::ProfileFile& ini, const std::string& section,
                                  const std::string& prefix) {
  long long count = ini.ReadInteger(section, "Count", 0);
  std::vector<std::string> keys;
  for (long long i = 0; i < count; ++i) keys.push_back(prefix + IntToStr(i));
  std::vector<std::string> items;
  items.reserve(keys.size());
  for (auto& v : ini.ReadKeys({section}, keys)) items.push_back(v ? std::move(*v) : std::string());
  return items;
}

void AppendListItem(platform::ProfileFile& ini, const std::string& section, const std::string& value) {
  platform::ProfileFile::Update update(ini);
  long long count = ini.ReadInteger(section, "Count", 0);
  if (count < 0) count = 0;
  ini.WriteString(section, IntToStr(count), value);
  ini.WriteInteger(section, "Count", count + 1);
  update.Commit();
}

void RemoveListItem(platform::ProfileFile& ini, const std::string& section, int index) {
  platform::ProfileFile::Update update(ini);
  long long count = ini.ReadInteger(section, "Count", 0);
  if (index < 0 || index >= count) return;
  for (long long i = index; i < count - 1; ++i)
    ini.WriteString(section, IntToStr(i), ini.ReadString(section, IntToStr(i + 1), ""));
  ini.WriteInteger(section, "Count", count - 1);
  update.Commit();
}

void SwapListItems(platform::ProfileFile& ini, const std::string& section, int a, int b) {
  platform::ProfileFile::Update update(ini);
  std::string va = ini.ReadString(section, IntToStr(a), "");
  std::string vb = ini.ReadString(section, IntToStr(b), "");
  ini.WriteString(section, IntToStr(a), vb);
  ini.WriteString(section, IntToStr(b), va);
  update.Commit();
}

void RewriteList(platform::ProfileFile& ini, const std::string& section, const std::vector<std::string>& items) {
  platform::ProfileFile::Update update(ini);
  ini.EraseSection(section);
  ini.WriteInteger(section, "Count", static_cast<long long>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) ini.WriteString(section, IntToStr(static_cast<long long>(i)), items[i]);
  update.Commit();
}

void RenameSection(platform::ProfileFile& ini, const std::string& from, const std::string& to) {
  platform::ProfileFile::Update update(ini);
  if (platform::EqualsIgnoreCase(from, to)) {
    // The same section by the file's rules: copying would erase it afterwards.
    if (from == to) return;
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& k : ini.ReadSection(from)) keys.emplace_back(k, ini.ReadString(from, k, ""));
    ini.EraseSection(from);
    for (auto& [k, v] : keys) ini.WriteString(to, k, v);
    update.Commit();
    return;
  }
  for (const std::string& k : ini.ReadSection(from)) ini.WriteString(to, k, ini.ReadString(from, k, ""));
  ini.EraseSection(from);
  update.Commit();
}

}  // namespace engine
