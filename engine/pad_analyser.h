#pragma once
// The PAD analyser: turns the member's PAD file into the pilot lines of the
// session's command list and the lines of the analysis window's display list.
// Errors are list lines beginning "ERROR" with the PAD line number; the
// session refuses to start while the command list holds one.
#include <string>
#include <vector>

namespace engine {

struct PadAnalysis {
  std::vector<std::string> commandLines;  // the command list, ending with the closing empty line
  std::vector<std::string> displayLines;  // the display list, error lines "ERROR…" with line numbers
};

// settingsBase: "Marvoli" (opens settingsBase + ".INI", program settings in section [settingsBase]).
PadAnalysis AnalyzePADFile(const std::string& settingsBase, const std::string& padPath);

// The same analysis over lines already read (the PAD text; command lines have
// their trailing blanks removed in it as the analysis goes).
PadAnalysis AnalyzePADLines(const std::string& settingsBase, std::vector<std::string>& padText);

enum class PadLineKind {
  Forum, Patio, Mes, Say, Re, Com, Lib, Upload, Down, Expl, Mail, BMail, HP, Write, Log, Prof, Raw,
  Unsupported, Invalid, End
};

// Moves cursor to the next command line ("*" or "#" first) at or after it,
// removes that line's trailing blanks in text and classifies it; End (cursor
// equal to the line count) when there is none.
PadLineKind ClassifyPADLine(std::vector<std::string>& text, int& cursor);

// What a line is inside a message body: text, a line that ends the body
// ("/POST" or "/E" in any case, "//", "/."), one over 80 bytes, or a command
// line that breaks it off.
enum class BodyLine { Text, End, TooLong, Command };
BodyLine ClassifyBodyLine(const std::string& line);

// Three capitals then five digits; bytes after the eighth are not looked at.
bool IsMemberId(const std::string& text);

// Removes trailing ASCII blanks.
void TrimTrailingBlanks(std::string& text);

}  // namespace engine
