#include "engine/settings_lists.h"

#include "platform/text.h"

namespace engine {

using platform::IntToStr;

namespace {

// The key names of a list of count elements: the long lists (the catalogue,
// the round lists) are read again at every request, with the same names.
const std::vector<std::string>& ListKeys(const std::string& prefix, long long count) {
  struct Keys {
    std::string prefix;
    std::vector<std::string> names;
  };
  constexpr std::size_t kKept = 4;
  thread_local std::vector<Keys> kept;
  for (Keys& k : kept)
    if (k.prefix == prefix && static_cast<long long>(k.names.size()) == count) return k.names;
  if (kept.size() >= kKept) kept.erase(kept.begin());
  Keys& k = kept.emplace_back();
  k.prefix = prefix;
  k.names.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (long long i = 0; i < count; ++i) k.names.push_back(prefix + IntToStr(i));
  return k.names;
}

}  // namespace

std::vector<std::string> ReadList(const platform::ProfileFile& ini, const std::string& section,
                                  const std::string& prefix) {
  long long count = ini.ReadInteger(section, "Count", 0);
  if (count <= 0) return {};
  std::vector<std::optional<std::string>> values = ini.ReadKeys({section}, ListKeys(prefix, count));
  std::vector<std::string> items(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i]) items[i] = std::move(*values[i]);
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
  std::vector<std::pair<std::string, std::string>> keys;
  keys.reserve(items.size() + 1);
  keys.emplace_back("Count", IntToStr(static_cast<long long>(items.size())));
  const std::vector<std::string>& names = ListKeys("", static_cast<long long>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(names[i], items[i]);
  ini.WriteSection(section, keys);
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
