// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/status_line.h"

#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"

namespace {
// Writes messages to the main window's status line, with one helper setting the colour and then
// the text; colours are 0xRRGGBB, so the low byte is blue.
void show(const std::string& text, int color) {
  SetCtrlAttribute(idMonitor, mainctl::kStatusLine, ATTR_TEXT_COLOR, color);
  SetCtrlVal(idMonitor, mainctl::kStatusLine, text);
}
}  // namespace

void sendUserMessage(const std::string& text) { show(text, 0x0000FF); }
void sendWarnMessage(const std::string& text) { show(text, 0xFF0000); }
