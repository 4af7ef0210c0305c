#pragma once
// The list conventions of the settings file: a Count key and keys "0" to
// Count-1 (or a prefix and the index). Readers stop at Count; a shrinking list
// leaves its old last key behind, which nothing reads. Each change below
// reaches the file in one replace.
#include <string>
#include <vector>

#include "platform/profile.h"

namespace engine {

// Elements "0" .. Count-1 (or prefix + i), default "" for a missing one.
std::vector<std::string> ReadList(const platform::ProfileFile& ini, const std::string& section,
                                  const std::string& prefix = "");
// Writes key Count := value, then Count := Count + 1.
void AppendListItem(platform::ProfileFile& ini, const std::string& section, const std::string& value);
// Moves each later key down by one and writes Count - 1.
void RemoveListItem(platform::ProfileFile& ini, const std::string& section, int index);
// Exchanges the values of keys a and b; Count unchanged.
void SwapListItems(platform::ProfileFile& ini, const std::string& section, int a, int b);
// Erases the section, then writes Count and every key.
void RewriteList(platform::ProfileFile& ini, const std::string& section, const std::vector<std::string>& items);
// Copies every key of the old section into the new one, then erases the old one.
void RenameSection(platform::ProfileFile& ini, const std::string& from, const std::string& to);

}  // namespace engine
