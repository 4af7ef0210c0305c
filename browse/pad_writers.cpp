#include "browse/pad_writers.h"

#include <cstdio>
#include <initializer_list>
#include <limits>
#include <utility>

#include "catalogue/service_lists.h"
#include "engine/captured_log_readers.h"
#include "engine/captured_logs.h"
#include "engine/catalog.h"
#include "engine/pad_analyser.h"
#include "engine/pad_file.h"
#include "engine/pilot_session.h"
#include "engine/session_lock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/text.h"

#ifndef MARVOLI_AUTHOR_MEMBER_ID
#error "MARVOLI_AUTHOR_MEMBER_ID is set by browse/CMakeLists.txt"
#endif

namespace browse {

const char* const AuthorMemberID = MARVOLI_AUTHOR_MEMBER_ID;

// These texts stand where the member has to type something once the editor has opened the file.
const std::string& BodyPlaceholder() { return "［本文：１行半角80文字以下で改行を入れてください］"_sj; }
const std::string& SubjectPlaceholder() { return "[題名を入れてください]"_sj; }
const std::string& FixedSubjectLine() { return "SUB:[題名を入力してください]"_sj; }
const std::string& HPTitlePlaceholder() { return "［この行にハンドルと題名を入れてください］"_sj; }

namespace {

PadBlock Refused(std::string message) { return PadBlock{{}, std::move(message)}; }

// The first signature line that cannot stand in a body, as a refusal; "".
std::string SignatureProblem(const std::vector<std::string>& signature) {
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const engine::BodyLine kind = engine::ClassifyBodyLine(signature[i]);
    const std::string at = "署名の"_sj + platform::IntToStr(static_cast<long long>(i) + 1) + "行目"_sj;
    if (kind == engine::BodyLine::TooLong) return at + "は半角80文字以下にしてください"_sj;
    // A line that ends the body or starts a command would post the rest as commands.
    if (kind != engine::BodyLine::Text) return at + "は本文に書けません"_sj;
  }
  return "";
}

// "", the body placeholder, "", the signature, "/POST": the end of every block with a body.
void AddBody(std::vector<std::string>& lines, const std::vector<std::string>& signature) {
  lines.push_back("");
  lines.push_back(BodyPlaceholder());
  lines.push_back("");
  lines.insert(lines.end(), signature.begin(), signature.end());
  lines.push_back("/POST");
}

// The first refusal of a list of checks (each "" when it passed).
std::string FirstOf(std::initializer_list<std::string> checks) {
  for (const std::string& c : checks)
    if (!c.empty()) return c;
  return "";
}

// The binary mail's recipients: member IDs joined by ",".
bool AreMemberIds(const std::string& to) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = to.find(',', from);
    const std::string id = to.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (id.size() != 8 || !engine::IsMemberId(id)) return false;
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

}  // namespace

PadBlock CheckedPadBlock(std::vector<std::string> lines) {
  std::vector<std::string> text = lines;
  const engine::PadAnalysis a = engine::AnalyzePADLines(platform::kMarvoliSection, text);
  for (std::size_t i = 0; i < a.displayLines.size(); ++i) {
    const std::string& l = a.displayLines[i];
    if (l.rfind("ERROR", 0) != 0) continue;
    const std::size_t colon = l.find("):");
    std::string message = colon == std::string::npos ? "" : l.substr(colon + 2);
    // Two texts carry an opening quote only.
    if (!message.empty() && message[0] == '"' && message.find('"', 1) == std::string::npos) message.erase(0, 1);
    // A file's error names the file and has its text on the next line.
    if (message.empty() && i + 1 < a.displayLines.size()) message = engine::SkipLeadingBlanks(a.displayLines[i + 1]);
    if (!message.empty() && message[0] == ':') message.erase(0, 1);
    return Refused(message.empty() ? l : message);
  }
  return PadBlock{std::move(lines), ""};
}

std::string LineTooLong(const std::string& prefix, const std::string& text, const std::string& field) {
  constexpr std::size_t kMax = 80;
  if (prefix.size() + text.size() <= kMax) return "";
  return "「"_sj + field + "」は半角"_sj + platform::IntToStr(static_cast<long long>(kMax - prefix.size())) +
         "文字以下にしてください"_sj;
}

PadBlock MailBlock(const std::string& toLine, const std::string& subjectLine, const std::vector<std::string>& signature) {
  if (const std::string why = SignatureProblem(signature); !why.empty()) return Refused(why);
  std::vector<std::string> lines{"*Mail", toLine, subjectLine};
  AddBody(lines, signature);
  return CheckedPadBlock(std::move(lines));
}

PadBlock MakeMailPad(const MailRequest& r, const std::vector<std::string>& signature) {
  const std::string subject = r.subject.empty() ? SubjectPlaceholder() : r.subject;
  if (r.binary) {
    const bool uploadThere = !r.uploadFile.empty() && platform::FileExists(r.uploadFile);
    if (const std::string why = FirstOf({uploadThere ? "" : "アップロードファイルがありません"_sj,
                                         LineTooLong("", r.uploadFile, "アップロードファイル"_sj),
                                         LineTooLong("", subject, "題名"_sj),
                                         AreMemberIds(r.to) ? "" : "送り先IDが不適切です"_sj,
                                         LineTooLong("", r.to, "宛先"_sj)});
        !why.empty())
      return Refused(why);
    return CheckedPadBlock({"*BMail", "*UPLOAD TYPE:BIN PROT:BPL", r.uploadFile, subject, r.to, ""});
  }
  const std::string to = r.email ? "TO:INET:" : "TO:";
  if (const std::string why = FirstOf({LineTooLong(to, r.to, "宛先"_sj), LineTooLong("SUB:", subject, "題名"_sj)});
      !why.empty())
    return Refused(why);
  return MailBlock(to + r.to, "SUB:" + subject, signature);
}

PadBlock MakeWritePad(const platform::ProfileFile& ini, const WriteRequest& r,
                      const std::vector<std::string>& signature) {
  const std::string kind = ini.ReadString(r.service, "Kind", "");
  // Without its first line the block would be passed over without a word.
  if (kind != engine::kKindForum && kind != engine::kKindPatio) return Refused("このフォーラムは登録されていません"_sj);
  if (const std::string why = FirstOf({LineTooLong("SUB:", r.subject, "題名"_sj), SignatureProblem(signature)});
      !why.empty())
    return Refused(why);
  std::vector<std::string> lines;
  lines.push_back((kind == engine::kKindForum ? "*GO " : "*PATIO ") + ini.ReadString(r.service, "Id", ""));
  lines.push_back("*MES " + r.room.substr(0, 2));
  lines.push_back(r.comment.empty() ? std::string("*SAY") : "*RE " + r.comment);
  lines.push_back("SUB:" + r.subject);
  AddBody(lines, signature);
  return CheckedPadBlock(std::move(lines));
}

PadBlock MakeHPPad(const platform::ProfileFile& ini, const HPRequest& r, const std::vector<std::string>& signature) {
  const std::string title = r.title.empty() ? HPTitlePlaceholder() : r.title;
  if (const std::string why = FirstOf({LineTooLong("", title, "題名"_sj), SignatureProblem(signature)}); !why.empty())
    return Refused(why);
  std::vector<std::string> lines{"*HP " + ini.ReadString(r.service, "Id", ""), "*WRITE", title};
  AddBody(lines, signature);
  return CheckedPadBlock(std::move(lines));
}

PadBlock FeedbackMailPad() { return MailBlock(std::string("TO:") + AuthorMemberID, FixedSubjectLine(), {}); }

PadBlock FwincomWritePad() {
  std::vector<std::string> lines{"*GO FWINCOM", "*MES 10", "*SAY", FixedSubjectLine()};
  AddBody(lines, {});
  return CheckedPadBlock(std::move(lines));
}

PadMakeResult AcceptPadMake(const PadMakeInput& in, const std::vector<std::string>& signature) {
  PadMakeResult result;
  auto say = [&](platform::MsgKind kind, const std::string& text) { result.messages.push_back({kind, text}); };
  PadBlock block;
  switch (in.page) {
    case 0:
      if (in.mail.to.empty()) {
        say(platform::MsgKind::Confirmation, "宛先を入力してください"_sj);
        return result;
      }
      if (in.mail.binary && in.mail.email) {
        say(platform::MsgKind::Confirmation, "E-Mailではバイナリメールは送れません"_sj);
        return result;
      }
      block = MakeMailPad(in.mail, signature);
      break;
    case 1: {
      // All three checks run, so their messages may follow one another.
      if (!in.listed) say(platform::MsgKind::Warning, "このフォーラムは登録されていません"_sj);
      // The session accepts rooms 1 to 20 only.
      const int room = platform::DecimalNumber(in.write.room.substr(0, 2)).value_or(0);
      if (room < 1 || room > 20)
        say(platform::MsgKind::Warning, "発言先会議室番号は、1から20までの数でなければなりません"_sj);
      if (!in.write.comment.empty() && !platform::DecimalNumber(in.write.comment))
        say(platform::MsgKind::Warning, "コメント先は数字でなければなりません"_sj);
      if (!result.messages.empty()) return result;
      block = MakeWritePad(platform::OpenSettings(), in.write, signature);
      break;
    }
    default:
      if (!in.listed) {
        say(platform::MsgKind::Warning, "このHPは登録されていません"_sj);
        return result;
      }
      block = MakeHPPad(platform::OpenSettings(), in.hp, signature);
      break;
  }
  if (block.Refused()) say(platform::MsgKind::Warning, block.refusal);
  else result.lines = std::move(block.lines);
  return result;
}

std::vector<std::string> LoadSignatureLines(int page) {
  const platform::ProfileFile ini = platform::OpenSettings();
  const std::string n = ini.ReadString("PadMake", "Page" + platform::IntToStr(page) + "Sign", "0");
  const std::string name = ini.ReadString(platform::kMarvoliSection, "UploadFileFolder", "") + "Sign" + n + ".TXT";
  return platform::ReadLines(name).value_or(std::vector<std::string>{});
}

bool RefusedDuringSession() {
  if (!engine::SessionTakesPadFile()) return false;
  platform::Warn("巡回中はPADファイルに書き込めません"_sj);
  return true;
}

bool RefusedWithoutEditor() {
  if (!platform::OpenSettings().ReadString(platform::kMarvoliSection, "Editor", "").empty()) return false;
  platform::Warn(catalogue::NoEditorWarning());
  return true;
}

bool WritePadRequest(const PadBlock& block) {
  if (RefusedDuringSession() || RefusedWithoutEditor()) return false;
  if (block.Refused()) {
    platform::Warn(block.refusal);
    return false;
  }
  if (engine::AppendPadBlock(block.lines) == engine::PadAppend::CannotOpen) {
    platform::Warn("PADファイルが作成できません"_sj);
    return false;
  }
  engine::OpenPadFileInEditor();
  return true;
}

std::optional<std::vector<std::string>> RoomItemsOf(const platform::ProfileFile& ini, const std::string& service) {
  const std::string kind = ini.ReadString(service, "Kind", "");
  if (kind != "Forum" && kind != "Patio") return std::nullopt;
  const std::string menu = engine::MesMenuFile(engine::ForumLogBase(ini, service));
  if (!platform::FileExists(menu)) return std::nullopt;
  std::vector<std::string> items;
  int next = 1;
  for (const std::string& line : engine::ReadCapturedLines(menu).value_or(std::vector<std::string>{})) {
    if (line.empty() || next > 20) break;
    const std::optional<int> n = platform::DecimalNumber(line.substr(0, 2));
    if (!n) continue;
    for (int k = next; k <= 20; ++k) {
      if (*n == k) {
        items.push_back(engine::RoomPlaceholder(k) + ":" + engine::ByteColumns(line, 29));
        next = k + 1;
        break;
      }
      items.push_back(engine::RoomPlaceholder(k));
    }
  }
  return items;
}

}  // namespace browse
