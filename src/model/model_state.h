// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up values of everything the model layer shares: the four records, the model
// index, the data file name, the chart window and the axis scaling. The record store's block
// stays where it is; the record pointers are cleared.

// The model's own part of the program's state (model/program_state.h resets it with the rest).
void resetModelState();

// The start-up values of the logger parameters (unit and alarm limits from the regional
// settings), the model index and the link's requests.
void setStartUpValues();

// Obtains the record store and lays it out, cleared, for the current model.
void startRecordStore();
