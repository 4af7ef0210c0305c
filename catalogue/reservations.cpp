#include "catalogue/reservations.h"

#include "engine/captured_logs.h"
#include "engine/reservation_queue.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace catalogue {

namespace {

constexpr std::size_t kProfileLineBytes = 80;
constexpr std::size_t kProfileLines = 100;

std::string UploadFolder() { return platform::OpenSettings().ReadString(platform::kMarvoliSection, "UploadFileFolder", ""); }

}  // namespace

ReservationJob MyForumJob(const std::string& user, const std::string& memberId) {
  const std::string f = engine::MyForumFile(platform::OpenSettings(), memberId);
  return {memberId + " の My Forum取得"_sj,
          {"$USER " + user, "  *TITLE_[My Forum取得]"_sj, "  #SET PAGE OFF", "  *DEL " + f, "  *LOG " + f,
           "  #MYFORUM", "  *LOG", ""}};
}

ReservationJob ClipStatusJob(const std::optional<std::string>& user) {
  ReservationJob job{"ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得"_sj, {}};
  if (!user) {
    job.lines = {"*TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得]"_sj, "  \\GetClipSet", ""};
  } else {
    job.lines = {"$USER " + *user, "  *TITLE_[ｸﾘｯﾋﾟﾝｸﾞｻｰﾋﾞｽ設定状況取得]"_sj, "  \\GetClipSet", ""};
  }
  return job;
}

ReservationJob ProfileUploadJob(const std::string& user, const std::string& memberId) {
  return {memberId + " のﾌﾟﾛﾌｨｰﾙｱｯﾌﾟﾛｰﾄﾞ予約"_sj,
          {"$USER " + user, "  *TITLE_[プロフィールアップロード]"_sj, "  #SET PAGE OFF", "  #GO PROFILE", "  #2",
           "  UPLOAD:" + ProfileFile(memberId, ".prf"), "  #2", "  #1", ""}};
}

std::string ProfileFile(const std::string& memberId, const std::string& ext) {
  // The parts are joined without a separator, so the folder setting has to end in its own.
  return UploadFolder() + engine::CheckedNamePart(memberId) + ext;
}

std::string SignatureFile(int n) { return UploadFolder() + "SIGN" + platform::IntToStr(n) + ".TXT"; }

ProfileCheck CheckProfileFile(const std::string& path) {
  if (!platform::FileExists(path)) return ProfileCheck::Missing;
  const auto lines = platform::ReadLines(path);
  // A file that exists but cannot be read is reported as Missing too.
  if (!lines) return ProfileCheck::Missing;
  std::size_t count = 0;
  for (const std::string& line : *lines) {
    ++count;
    if (line.size() > kProfileLineBytes) return ProfileCheck::LineTooLong;
    if (count > kProfileLines) return ProfileCheck::TooManyLines;
  }
  return ProfileCheck::Ok;
}

std::string ProfileCheckMessage(ProfileCheck result) {
  switch (result) {
    case ProfileCheck::Missing: return "プロフィールファイルが存在しません"_sj;
    case ProfileCheck::LineTooLong: return "プロフィールファイルの内容は80文字以下で改行を入れてください"_sj;
    case ProfileCheck::TooManyLines: return "プロフィールファイルは100行以内でなければなりません"_sj;
    case ProfileCheck::Ok: break;
  }
  return "";
}

void QueueJob(const ReservationJob& job) { engine::AppendReservationBlock(job.title, job.lines); }

}  // namespace catalogue
