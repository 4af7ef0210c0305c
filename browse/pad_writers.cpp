#include "browse/pad_writers.h"

#include <limits>

#include "browse/captured_log_readers.h"
#include "browse/pad_file.h"
#include "engine/captured_logs.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/text.h"

#ifndef MARVOLI_AUTHOR_MEMBER_ID
#error "MARVOLI_AUTHOR_MEMBER_ID is set by browse/CMakeLists.txt"
#endif

namespace browse {

const char* const AuthorMemberID = MARVOLI_AUTHOR_MEMBER_ID;

const std::string& BodyPlaceholder() { return "［本文：１行半角80文字以下で改行を入れてください］"_sj; }
const std::string& SubjectPlaceholder() { return "[題名を入れてください]"_sj; }
const std::string& FixedSubjectLine() { return "SUB:[題名を入力してください]"_sj; }
const std::string& HPTitlePlaceholder() { return "［この行にハンドルと題名を入れてください］"_sj; }

namespace {

// "", the body placeholder, "", the signature, "/POST": the end of every block with a body.
void AddBody(std::vector<std::string>& lines, const std::vector<std::string>& signature) {
  lines.push_back("");
  lines.push_back(BodyPlaceholder());
  lines.push_back("");
  lines.insert(lines.end(), signature.begin(), signature.end());
  lines.push_back("/POST");
}

}  // namespace

std::vector<std::string> MakeMailPad(const MailRequest& r, const std::vector<std::string>& signature) {
  if (r.binary) {
    return {"*BMail", "*UPLOAD TYPE:BIN PROT:BPL", r.uploadFile, r.subject.empty() ? SubjectPlaceholder() : r.subject,
            r.to, ""};
  }
  std::vector<std::string> lines{"*Mail", (r.email ? "TO:INET:" : "TO:") + r.to,
                                 r.subject.empty() ? "SUB:" + SubjectPlaceholder() : "SUB:" + r.subject};
  AddBody(lines, signature);
  return lines;
}

std::vector<std::string> MakeWritePad(const platform::ProfileFile& ini, const WriteRequest& r,
                                      const std::vector<std::string>& signature) {
  std::vector<std::string> lines;
  const std::string kind = ini.ReadString(r.service, "Kind", "");
  if (kind == "Forum") lines.push_back("*GO " + ini.ReadString(r.service, "Id", ""));
  else if (kind == "Patio") lines.push_back("*PATIO " + ini.ReadString(r.service, "Id", ""));
  lines.push_back("*MES " + r.room.substr(0, 2));
  lines.push_back(r.comment.empty() ? std::string("*SAY") : "*RE " + r.comment);
  lines.push_back("SUB:" + r.subject);
  AddBody(lines, signature);
  return lines;
}

std::vector<std::string> MakeHPPad(const platform::ProfileFile& ini, const HPRequest& r,
                                   const std::vector<std::string>& signature) {
  std::vector<std::string> lines{"*HP " + ini.ReadString(r.service, "Id", ""), "*WRITE",
                                 r.title.empty() ? HPTitlePlaceholder() : r.title};
  AddBody(lines, signature);
  return lines;
}

std::vector<std::string> FeedbackMailPad() {
  std::vector<std::string> lines{"*Mail", std::string("TO:") + AuthorMemberID, FixedSubjectLine()};
  AddBody(lines, {});
  return lines;
}

std::vector<std::string> FwincomWritePad() {
  std::vector<std::string> lines{"*GO FWINCOM", "*MES 10", "*SAY", FixedSubjectLine()};
  AddBody(lines, {});
  return lines;
}

std::vector<std::string> LoadSignatureLines(int page) {
  const platform::ProfileFile ini = platform::OpenSettings();
  const std::string n = ini.ReadString("PadMake", "Page" + platform::IntToStr(page) + "Sign", "0");
  const std::string name = ini.ReadString("Marvoli", "UploadFileFolder", "") + "Sign" + n + ".TXT";
  return platform::ReadLines(name).value_or(std::vector<std::string>{});
}

bool RefusedDuringSession() {
  if (!engine::SessionActive()) return false;
  platform::Warn("巡回中はPADファイルに書き込めません"_sj);
  return true;
}

bool WritePadRequest(const std::vector<std::string>& lines) {
  if (RefusedDuringSession()) return false;
  if (AppendPadBlock(lines) == PadAppend::CannotOpen) {
    platform::Warn("PADファイルが作成できません"_sj);
    return false;
  }
  OpenPadFileInEditor();
  return true;
}

void OpenPadFileInEditor() {
  const std::string editor = platform::OpenSettings().ReadString("Marvoli", "Editor", "");
  platform::RunProgram(editor, {PadFilePath()}, "", platform::ShowCommand::Normal);
}

std::optional<int> DialogNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::vector<std::string>> RoomItemsOf(const platform::ProfileFile& ini, const std::string& service) {
  const std::string kind = ini.ReadString(service, "Kind", "");
  if (kind != "Forum" && kind != "Patio") return std::nullopt;
  const std::string menu = engine::MesMenuFile(engine::ForumLogBase(ini, service));
  if (!platform::FileExists(menu)) return std::nullopt;
  std::vector<std::string> items;
  int next = 1;
  for (const std::string& line : ReadCapturedLines(menu).value_or(std::vector<std::string>{})) {
    if (line.empty() || next > 20) break;
    const std::optional<int> n = DialogNumber(line.substr(0, 2));
    if (!n) continue;
    for (int k = next; k <= 20; ++k) {
      if (*n == k) {
        items.push_back(RoomPlaceholder(k) + ":" + ByteColumns(line, 29));
        next = k + 1;
        break;
      }
      items.push_back(RoomPlaceholder(k));
    }
  }
  return items;
}

}  // namespace browse
