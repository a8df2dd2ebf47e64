// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's state between two events has one owner and one reset: the language's texts and
// settings, the four records, the monitor's link, the model index, the data file name and the
// chart window, and the part each layer above keeps (cursors and table processing, the settings
// window's channel, the file group, the download's progress). A layer adds its part once, from
// the header that declares it; resetProgramState() returns everything to its start-up values.
// The record store's block stays where it is; the record pointers are cleared.

using StateReset = void (*)();

// Adds a layer's part to the reset; a part added twice is reset once. Always true, so that a
// header can add its part as it declares it.
bool ownState(StateReset reset);

// Every part to its start-up values: the model's own first, then the parts added, in the order
// they were added.
void resetProgramState();
