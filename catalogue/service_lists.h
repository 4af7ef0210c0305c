#pragma once
// The four service lists of the main window as the catalogue gives them, and
// the decisions of the read command, without any window.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace catalogue {

// Notebook pages, in ServiceKind order.
enum Page { kGeneralPage = 0, kForumPage = 1, kHPPage = 2, kPatioPage = 3 };
constexpr int kPageCount = 4;

// The page of a Kind value compared exactly ("patio" is no kind); -1 for none.
int PageOfKind(const std::string& kind);

struct ServiceRow {
  std::string name;
  bool read = true;  // AlreadyRead exactly "yes" (the default)
};
using ServiceLists = std::array<std::vector<ServiceRow>, kPageCount>;

// [NIFObject] in display order, split by kind; services of another kind are left out.
ServiceLists ReadServiceLists(const platform::ProfileFile& ini);

// The lists as ReadServiceLists gives them, read again only as far as the
// writes since the last read require: after a read notice, which changes
// marks, only the marked services are looked up; anything else that touches
// the catalogue, a change from outside among them, reads it whole.
class ServiceListsReader {
 public:
  const ServiceLists& Read(const platform::ProfileFile& ini);

 private:
  std::optional<platform::ProfileFile::Revision> at_;
  ServiceLists lists_;
};

// The selected row of each list (General, Forum, HP, PATIO), kept across reloads.
std::array<int, kPageCount>& SavedListIndexes();

// A key read as integer text, strictly: a value that is not a number raises
// platform::ConvertError. def is the text used for a missing key.
long long ReadStrictInteger(const platform::ProfileFile& ini, const std::string& section, const std::string& key,
                            const std::string& def);

// What opening a General or HP service's log does.
struct OpenLogPlan {
  enum Action { Nothing, Run, WarnNoEditor } action = Nothing;
  std::string program;
  std::string log;
};
// senderTag 0 asks for the browser (when one is set); any other tag for the editor.
OpenLogPlan PlanGeneralLog(const platform::ProfileFile& ini, const std::string& name, int senderTag);
OpenLogPlan PlanHPLog(const platform::ProfileFile& ini, const std::string& name, int senderTag);

// The warning shown when the editor is needed but none is set.
const std::string& NoEditorWarning();

// [name]AlreadyRead := "yes".
void MarkServiceRead(platform::ProfileFile& ini, const std::string& name);

}  // namespace catalogue
