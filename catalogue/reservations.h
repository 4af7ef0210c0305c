#pragma once
// The jobs that the main menu queues for a member's next session: fetching the
// MyForum list, fetching the clipping-service status and uploading the
// profile; and the files that the profile and signature commands edit.
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// The block and its index title; user is the member's name, memberId the ID
// that LookupUser gives for it.
struct ReservationJob {
  std::string title;
  std::vector<std::string> lines;
};
ReservationJob MyForumJob(const std::string& user, const std::string& memberId);
// No user (nullopt) makes the job for whichever member's session comes first.
ReservationJob ClipStatusJob(const std::optional<std::string>& user);
ReservationJob ProfileUploadJob(const std::string& user, const std::string& memberId);

// UploadFileFolder + member ID + ext (".PRF" to edit, ".prf" to upload; file
// names ignore case). Raises platform::Error for a member ID that is no plain name.
std::string ProfileFile(const std::string& memberId, const std::string& ext);
// UploadFileFolder + "SIGN<n>.TXT", n 1 to 3.
std::string SignatureFile(int n);

enum class ProfileCheck { Ok, Missing, LineTooLong, TooManyLines };
// A profile may have at most 100 lines of at most 80 bytes; the first failing
// line decides (a long line before a count past 100 on the same line).
ProfileCheck CheckProfileFile(const std::string& path);
// The warning for a failed check.
std::string ProfileCheckMessage(ProfileCheck result);

// Queue the jobs (raising platform::WriteError when the queue cannot be written).
void QueueJob(const ReservationJob& job);

}  // namespace catalogue
