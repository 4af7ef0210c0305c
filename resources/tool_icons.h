#pragma once
// The glyphs of the main window's tool buttons, drawn rather than shipped.
#include <QIcon>

namespace resources {

// AutoPilot: the buttons that start one auto-pilot each (PilotList opens the list of them).
enum class ToolGlyph {
  Read, Property, Add, Delete, Up, Down, RoundList, PilotList, AutoPilot, PadMake, PadEdit, PadCheck, Explorer
};

QIcon ToolIcon(ToolGlyph g);

}  // namespace resources
