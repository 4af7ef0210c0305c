#include "engine/window_bounds.h"

namespace engine {

WindowBounds ReadWindowBounds(const platform::ProfileFile& ini, const std::string& section,
                              const WindowBounds& defaults) {
  auto read = [&](const char* key, int def) { return static_cast<int>(ini.ReadInteger(section, key, def)); };
  return WindowBounds{read("Top", defaults.top), read("Left", defaults.left), read("Height", defaults.height),
                      read("Width", defaults.width)};
}

void WriteWindowBounds(platform::ProfileFile& ini, const std::string& section, const WindowBounds& b) {
  platform::ProfileFile::Update update(ini);
  ini.WriteInteger(section, "Top", b.top);
  ini.WriteInteger(section, "Left", b.left);
  ini.WriteInteger(section, "Height", b.height);
  ini.WriteInteger(section, "Width", b.width);
  update.Commit();
}

}  // namespace engine
