#pragma once
// The grammar of the PAD language, shared by the analyser's source files.
// Every block routine gets the cursor on its command line, leaves it on the
// last line it read and returns 1 (complete), 0 (error reported) or -1 (the
// text ran out).
#include <string>
#include <vector>

#include "engine/pad_analyser.h"
#include "platform/profile.h"

namespace engine {

class PadParser {
 public:
  PadParser(const std::string& settingsBase, std::vector<std::string>& text);

  void ParsePAD();
  PadAnalysis& Result() { return out_; }

 private:
  // Lists and errors.
  void EmitPADLine(const std::string& text, int mode);  // 0 both, >0 command only, <0 display only
  void Error(const std::string& format, int cursor);    // "%d" := cursor + 1, into both lists
  void ErrorWithWord(const std::string& format, int cursor, const std::string& word);

  // Text access.
  int Count() const { return static_cast<int>(text_.size()); }
  bool Past(int cursor) const { return cursor >= Count(); }
  const std::string& Line(int cursor) const;
  PadLineKind Classify(int& cursor) { return ClassifyPADLine(text_, cursor); }
  bool NextLineExists(int& cursor);

  // Catalogue checks.
  bool FindForumById(int cursor);
  bool FindPatioById(int cursor);
  bool FindHPById(const std::string& hostId);
  // The first service of the kind, in display order, whose Id matches; "" for none.
  std::string FindById(const std::string& kind, const std::string& id, bool ignoreCase);

  // Forum, PATIO, rooms, titles and bodies.
  void ParseContext(int& cursor, bool forum);
  int ParseMesCommand(int& cursor);
  int ParseTitleLine(int& cursor);
  int ParseBody(int& cursor);

  // Library, mail, binary mail, HP.
  int ParseLibCommand(int& cursor);
  int ParseLibUpload(int& cursor);
  int ParseLibDown(int& cursor, int library);
  int ParseLibExpl(int& cursor, int library);
  std::string LibDescFile(int library) const;
  int ParseMailBlock(int& cursor);
  int ParseMailHeader(int& cursor, const std::vector<std::string>& lines, bool report);
  int ParseBinaryMailBlock(int& cursor);
  int ParseHPWrite(int& cursor);

  std::string settingsBase_;
  platform::ProfileFile ini_;
  std::vector<std::string>& text_;  // the PAD text
  std::vector<std::string> memo2_;  // a mail file being checked
  std::string currentForum_;
  // The catalogue's (Kind, name, Id) in display order, read once: the
  // settings file does not change while one analysis runs, and a large PAD
  // file makes thousands of lookups.
  struct Service {
    std::string kind, name, id;
  };
  std::vector<Service> catalogue_;
  bool catalogueRead_ = false;
  PadAnalysis out_;
};

// Small text helpers of the analyser.
namespace pad {
// The text from the n-th byte on (1-based); empty when the text is shorter.
std::string From(const std::string& s, std::size_t n);
bool StartsWithIgnoreCase(const std::string& s, const char* prefix);
std::string TrimLeadingBlanks(const std::string& s);
}  // namespace pad

}  // namespace engine
