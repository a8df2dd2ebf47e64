// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user guide in a window of the program: reading it needs no web browser.

#include <string>

// Shows the HTML document `path` in the help window titled `title`. There is one help window:
// showing it again brings it to the front, where the reader left it. Links within the
// document move within it; web and mail links go to the desktop. Escape or the close box
// closes it. UIE_FILE when the document is not there.
int ShowHelpWindow(const std::string& path, const std::string& title);
// Whether the help window is on the screen, and what it shows: its title and its text as
// plain text (what a screen reader reads).
bool HelpWindowVisible();
std::string HelpWindowTitle();
std::string HelpWindowText();
// Ends the help window (the program's end).
void DiscardHelpWindow();
