// The HP block: one sub-command after "*HP " + host ID, a write or a raw line.
#include "engine/pad_parser.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

int PadParser::ParseHPWrite(int& cursor) {
  ++cursor;
  if (Past(cursor)) {
    Error("ERROR(%d):コマンドがありません"_sj, cursor);
    return -1;
  }
  switch (Classify(cursor)) {
    case PadLineKind::Write:
      EmitPADLine("  *WRITE", 0);
      if (!NextLineExists(cursor)) {
        Error("ERROR(%d):題名がありません"_sj, cursor);
        return -1;
      }
      if (!Line(cursor).empty() && platform::FileExists(Line(cursor))) {
        EmitPADLine("  UPLOAD:" + Line(cursor), 0);
        return 1;
      }
      EmitPADLine("  題名:"_sj + Line(cursor), 0);
      return ParseBody(cursor);
    case PadLineKind::Raw:
      EmitPADLine("  " + Line(cursor), 0);
      return 1;
    default:
      Error("ERROR(%d):コマンドがありません"_sj, cursor);
      return 0;
  }
}

}  // namespace engine
