// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key presses delivered to a control as the keyboard delivers them, so that tests of the
// layers above press keys the way a user does.

#include <string>

// Presses and releases the keys of `keys`, a key sequence as menus write it ("Ctrl+C"), on
// the control. UIE_BAD_VALUE when `keys` names no key.
int PressCtrlKeys(int panel, int control, const std::string& keys);
