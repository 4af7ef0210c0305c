#pragma once
// The glyphs of the main window's tool buttons, drawn rather than shipped.
#include <QIcon>

namespace resources {

enum class ToolGlyph { Read, Property, Add, Delete, Up, Down, RoundList, PilotList, PadMake, PadEdit, PadCheck, Explorer };

QIcon ToolIcon(ToolGlyph g);

}  // namespace resources
