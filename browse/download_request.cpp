#include "browse/download_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "browse/pad_writers.h"
#include "engine/pad_file.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace browse {

namespace {

bool IsBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Creating the file and deleting it again proves the name; an existing entry
// of that name (a folder, say) is never touched.
bool CanCreate(const std::string& path) {
  const int fd = ::open(platform::SysPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(platform::SysPath(path).c_str());
  return true;
}

std::string Format(const std::string& pattern, const std::string& value) {
  std::string out = pattern;
  const std::size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

std::string ProposedDownName(const std::string& description) {
  std::string name;
  for (char c : platform::SafeCut(description, 12))
    if (c != ' ') name += c;
  // Only the last part of a path: the name must stay in the download folder.
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return name;
}

DownNameCheck CheckDownFileName(std::string& name, const AskDownName& ask, bool& replace) {
  replace = false;
  const std::string folder = platform::OpenSettings().ReadString(platform::kMarvoliSection, "DownloadFileFolder", "");
  const std::string f = folder + name;
  if (IsBareFileName(name) && platform::FileExists(f)) {
    switch (platform::MessageBox(platform::MsgKind::Warning, platform::MsgButtons::YesNoCancel,
                                 Format("%s が存在します。削除しますか？"_sj, name))) {
      case platform::MsgAnswer::Yes:
        replace = true;
        return kGoOn;
      case platform::MsgAnswer::No:
        if (auto typed = ask("ダウンロードファイル名"_sj, "")) {
          name = *typed;
          return kAskAgain;
        }
        return kCancel;
      default:
        return kCancel;
    }
  }
  if (IsBareFileName(name) && CanCreate(f)) return kGoOn;
  if (auto typed = ask("ファイル名が無効です"_sj, name)) {
    name = *typed;
    return kAskAgain;
  }
  return kCancel;
}

DownResult MakeDownPad(const DownRequest& request, const AskDownName& ask) {
  if (RefusedDuringSession()) return DownResult::Refused;
  // A row without an entry number (a heading kept from a capture) names nothing to fetch.
  if (!platform::DecimalNumber(request.entry)) {
    platform::Warn("番号のない行はダウンロードできません"_sj);
    return DownResult::Refused;
  }
  std::string name = ProposedDownName(request.description);
  bool replace = false;
  DownNameCheck r;
  while ((r = CheckDownFileName(name, ask, replace)) == kAskAgain) {
  }
  if (r == kCancel) return DownResult::Cancelled;

  const std::string id = platform::OpenSettings().ReadString(request.service, "Id", "");
  const std::string tooLong = LineTooLong("", name, "ファイル名"_sj);
  const PadBlock block = tooLong.empty() ? CheckedPadBlock({"*GO " + id, "*" + request.library, "*DOWN PROT:BPL",
                                                            request.entry, name, ""})
                                         : PadBlock{{}, tooLong};
  if (block.Refused()) {
    platform::Warn(block.refusal);
    return DownResult::Refused;
  }
  if (engine::AppendPadBlock(block.lines) == engine::PadAppend::CannotOpen) {
    platform::ErrorBox("PADファイルが作成できません"_sj);
    return DownResult::CannotOpen;
  }
  // Only now that the request is written may the old file go.
  if (replace) {
    const std::string f = platform::OpenSettings().ReadString(platform::kMarvoliSection, "DownloadFileFolder", "") + name;
    if (!platform::DeleteFile(f)) platform::Warn(Format("%s を削除できません"_sj, name));
  }
  platform::Inform("PADファイルを作成しました"_sj);
  return DownResult::Written;
}

}  // namespace browse
