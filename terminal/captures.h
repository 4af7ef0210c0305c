#pragma once
// Lines of the captures the terminal writes, in the layouts the program reads.
#include <string>
#include <vector>

#include "terminal/sim_service.h"

namespace terminal {

// "_1".."_9", "_A", "~1".."~9", "~A" and "#1".., "#A", "$1".., "$A"; "" outside 1..20.
std::string MesLogSuffix(int n);
std::string LibLogSuffix(int n);

// Room menu: number in columns 1-2, last message number in 3-10, 18 columns of
// counts, the name from column 29.
std::string RoomMenuLine(int room, int lastNo, int count, const std::string& name);
// Library menu: columns 3-4 the number, 5-6 blank, the title from column 29.
std::string LibMenuLine(int lib, int entries, const std::string& title);
// Library listing row: number ID date size refs format description.
std::string LibListRow(const LibEntry& entry, long long size);
// A message as the room or HP log shows it.
std::vector<std::string> MessageLines(const Message& m, int last);
// The clipping-folder listing ("CLIP.LOG").
std::vector<std::string> ClipListing(const std::vector<ClipFolder>& folders);
// The name of news source 1..7 (20 bytes), "" for others.
std::string ClipSourceName(int source);

// Pads with blanks (or cuts, never inside a character) to exactly n bytes.
std::string PadRight(const std::string& s, std::size_t n);

}  // namespace terminal
