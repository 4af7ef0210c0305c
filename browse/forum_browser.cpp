#include "browse/forum_browser.h"

#include "engine/captured_log_readers.h"
#include <cstdio>
#include "engine/captured_logs.h"
#include "engine/reservation_queue.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace browse {

const char* const kBrowseForum = "Forum";
const char* const kBrowsePatio = "Patio";

namespace {

constexpr int kMaxRooms = 20;

std::string Key(const char* prefix, int n, const char* what) { return prefix + platform::IntToStr(n) + what; }

BrowserRow Placeholder(int k) { return BrowserRow{engine::RoomPlaceholder(k), RowMark::Blank, false}; }

// Pads a CP932 text with blanks to `width` bytes on the left or right.
std::string Pad(const std::string& s, std::size_t width, bool left) {
  if (s.size() >= width) return s;
  std::string blanks(width - s.size(), ' ');
  return left ? s + blanks : blanks + s;
}

}  // namespace

RowMark MarkOf(const platform::ProfileFile& ini, const std::string& service, bool library, int n) {
  const char* prefix = library ? "LIB" : "MES";
  if (ini.ReadString(service, Key(prefix, n, "Access"), "").empty()) return RowMark::Blank;
  return ini.ReadString(service, Key(prefix, n, "AlreadyRead"), "yes") == "yes" ? RowMark::Read : RowMark::Unread;
}

std::vector<BrowserRow> RoomRows(const std::vector<std::string>& menu, const platform::ProfileFile& ini,
                                 const std::string& service) {
  std::vector<BrowserRow> rows;
  std::size_t cursor = 0;
  for (int k = 1; k <= kMaxRooms; ++k) {
    if (cursor >= menu.size()) break;
    const std::optional<long long> v = engine::RoomMenuNumber(menu[cursor]);
    if (!v) break;
    if (*v == k) {
      rows.push_back(BrowserRow{menu[cursor], MarkOf(ini, service, false, k), false});
      ++cursor;
    } else {
      rows.push_back(Placeholder(k));
    }
  }
  return rows;
}

std::vector<BrowserRow> LibraryRows(const std::vector<std::string>& menu, const platform::ProfileFile& ini,
                                    const std::string& service) {
  std::vector<BrowserRow> rows;
  std::size_t cursor = 0;
  for (int k = 1; k <= kMaxRooms; ++k) {
    long long v = 0;
    while (cursor < menu.size()) {
      try {
        v = engine::LibMenuNumber(menu[cursor]);
        break;
      } catch (const platform::ConvertError&) {
        ++cursor;  // a heading or a stray line: not a library line
      }
    }
    if (cursor < menu.size() && v == k) {
      rows.push_back(BrowserRow{engine::LibMenuRow(menu[cursor]), MarkOf(ini, service, true, k), false});
      ++cursor;
    } else {
      rows.push_back(Placeholder(k));
    }
  }
  return rows;
}

std::vector<BrowserRow> MissingMenuRows(bool library) {
  const std::string& hint = library ? "ライブラリの一覧がありません。一度巡回すると取得できます"_sj
                                    : "会議室の一覧がありません。一度巡回すると取得できます"_sj;
  return {BrowserRow{"", RowMark::None, true}, BrowserRow{"", RowMark::None, true},
          BrowserRow{hint, RowMark::None, true}};
}

std::string BrowserLogBase(const platform::ProfileFile& ini, const std::string& service, const std::string& kind) {
  return kind == kBrowsePatio ? engine::ForumLogBase(ini, service) : engine::ForumFormLogBase(ini, service);
}

std::optional<BrowserContent> ReadBrowserContent(const platform::ProfileFile& ini, const std::string& service,
                                                 const std::string& kind) {
  BrowserContent c;
  const std::string b = BrowserLogBase(ini, service, kind);
  const std::string top = engine::TopNewsFile(b);
  if (platform::FileExists(platform::ResolvePath(top))) {
    auto lines = engine::ReadCapturedLines(top);
    if (!lines) throw platform::Error("ファイル "_sj + top + " を開けません"_sj);
    c.topNews = std::move(*lines);
  }
  const std::string mes = engine::MesMenuFile(b);
  if (!platform::FileExists(platform::ResolvePath(mes))) {
    c.rooms = MissingMenuRows(false);
  } else {
    auto lines = engine::ReadCapturedLines(mes);
    if (!lines) return std::nullopt;
    c.rooms = RoomRows(*lines, ini, service);
  }
  if (kind == kBrowsePatio) return c;
  const std::string lib = engine::LibMenuFile(b);
  if (!platform::FileExists(platform::ResolvePath(lib))) {
    c.libraries = MissingMenuRows(true);
  } else {
    auto lines = engine::ReadCapturedLines(lib);
    if (!lines) return std::nullopt;
    c.libraries = LibraryRows(*lines, ini, service);
  }
  return c;
}

std::string RoomProgram(const platform::ProfileFile& ini, bool editCommand) {
  const std::string browser = ini.ReadString(platform::kMarvoliSection, "Browser", "");
  if (browser.empty() || editCommand) return ini.ReadString(platform::kMarvoliSection, "Editor", "");
  return browser;
}

void MarkRoomRead(platform::ProfileFile& ini, const std::string& service, int n) {
  platform::ProfileFile::Update update(ini);
  ini.WriteString(service, Key("MES", n, "AlreadyRead"), "yes");
  bool allRead = true;
  for (int k = 1; k <= kMaxRooms && allRead; ++k)
    allRead = ini.ReadString(service, Key("MES", k, "AlreadyRead"), "yes") != "no";
  ini.WriteString(service, "AlreadyRead", allRead ? "yes" : "no");
  update.Commit();
}

void MarkLibraryRead(platform::ProfileFile& ini, const std::string& service, int n) {
  ini.WriteString(service, Key("LIB", n, "AlreadyRead"), "yes");
}

LibraryOpener LibraryOpenerOf(const platform::ProfileFile& ini) {
  if (ini.ReadBool(platform::kMarvoliSection, "InportLibViewer", true)) return LibraryOpener::Viewer;
  if (ini.ReadBool(platform::kMarvoliSection, "LIBEXPL", false)) return LibraryOpener::Explorer;
  if (ini.ReadBool(platform::kMarvoliSection, "ExportLibViewer", false)) return LibraryOpener::OutsideViewer;
  return LibraryOpener::None;
}

std::string LibExplorerOptFile(const platform::ProfileFile& ini) {
  const std::string viewer = ini.ReadString(platform::kMarvoliSection, "LIBViewer", "");
  return viewer.empty() ? std::string() : platform::ChangeFileExt(viewer, ".OPT");
}

std::vector<std::string> LibExplorerOptLines(const std::string& listing, const std::string& forumId,
                                             const std::string& row) {
  const std::string number = platform::Trim(engine::ByteColumns(row, 1, 4));
  return {listing, forumId, "LIB " + Pad(number, 2, false) + " " + engine::ByteColumns(row, 27)};
}

bool IsNamedRoom(const BrowserRow& row) { return !row.hint && row.text.size() > 2; }

std::optional<long long> RoomLastNumber(const std::string& row) { return engine::RoomLastMessage(row); }

std::vector<std::string> UnreadPointerBlock(const std::string& kind, const std::string& id, int k, long long n,
                                            UnreadMode mode) {
  const std::string k_ = platform::IntToStr(k), n_ = platform::IntToStr(n);
  std::vector<std::string> lines;
  lines.push_back((kind == kBrowsePatio ? "*PATIO " : "*GO ") + id);
  if (mode == UnreadMode::ReadUpTo)
    lines.push_back("  *TITLE_[ "_sj + k_ + "番会議室の既読を"_sj + n_ + "番にする]"_sj);
  else
    lines.push_back("  *TITLE_[ "_sj + k_ + "番会議室の未読を"_sj + n_ + "個にする]"_sj);
  lines.push_back("  *MES " + k_);
  lines.push_back((mode == UnreadMode::ReadUpTo ? "  #RC " : "  \\RC ") + n_);
  lines.push_back("");
  return lines;
}

std::string UnreadPointerTitle(const std::string& kind, const std::string& id, int k, long long n, UnreadMode mode) {
  std::string t = "[" + kind + "]" + Pad(id, 10, true) + "："_sj + "MES " + Pad(platform::IntToStr(k), 2, false) +
                  "："_sj;
  if (mode == UnreadMode::ReadUpTo) return t + platform::IntToStr(n) + "番の発言までを読んだことにする"_sj;
  return t + "未読を"_sj + platform::IntToStr(n) + "個にする"_sj;
}

bool QueueUnreadPointer(const platform::ProfileFile& ini, const std::string& service, const std::string& kind,
                        const std::string& row, int k, long long n, UnreadMode mode) {
  const std::string id = ini.ReadString(service, "Id", "");
  if (mode == UnreadMode::ReadUpTo) {
    const std::optional<long long> last = RoomLastNumber(row);
    if (!last || n > *last || n < 0) return false;
  }
  engine::AppendReservationBlock(UnreadPointerTitle(kind, id, k, n, mode), UnreadPointerBlock(kind, id, k, n, mode));
  return true;
}

std::optional<long long> UnreadCountOfCaption(const std::string& caption) {
  return platform::DecimalNumber(caption.size() >= 7 ? caption.substr(6, 5) : std::string());
}

}  // namespace browse
