#pragma once
// The member's PAD file: request blocks are only ever appended to its end.
#include <string>
#include <vector>

#include "platform/profile.h"

namespace engine {

// [Marvoli] UploadFileFolder + [Marvoli] PADFile, read afresh.
std::string PadFilePath();
std::string PadFilePath(const platform::ProfileFile& ini);

enum class PadAppend { Written, CannotOpen };

// Appends one block to the PAD file, each line followed by CR LF, creating the
// file when it is missing; what the file holds is never rewritten. When the
// file does not end with a line break one is written first, so the block
// starts on a line of its own; an end-of-file mark (Ctrl+Z) at the very end is
// replaced by the block, as a text-mode append does. CannotOpen when the file
// can be neither opened nor created (the caller shows "PADファイルが作成できま
// せん"); a write that fails halfway is taken back, leaving the file as it
// was, and raises platform::WriteError.
PadAppend AppendPadBlock(const std::vector<std::string>& lines);

// The same, to a given path.
PadAppend AppendPadBlockTo(const std::string& path, const std::vector<std::string>& lines);

// [Marvoli] Editor on the PAD file (which need not exist); nothing is reported.
void OpenPadFileInEditor();

}  // namespace engine
