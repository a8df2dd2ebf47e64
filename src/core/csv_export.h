// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records as a CSV file for spreadsheets: UTF-8 with a byte order mark (so that Excel and
// LibreOffice Calc read it as UTF-8), lines ending in CR LF, one title row, then one row per
// record. Only the data file can be loaded back into the monitor.
//
//   Logger,No.,Date and time,UTC offset,Temperature 1 (°C),Temperature 2 (°C),Humidity (%RH),Error codes
//   ROOM1,1,2024-01-31 12:00:00,UTC+01:00,23.5,21.0,45.0,
//   ROOM1,2,2024-01-31 12:01:00,UTC+01:00,,-5.2,46.0,E05
//
// Every row begins with the logger's identifier, so that the rows of several loggers can be put
// together in one sheet. Date and time are the logger's clock (local time) as a spreadsheet
// takes a date and time ("YYYY-MM-DD hh:mm:ss"), the PC's UTC offset at that time stands in a
// column of its own; values have one decimal with "."; a channel of the model that holds an error
// code has an empty cell, and the codes of the record's error cells stand in the last column, in
// channel order, separated by blanks. A text cell that a spreadsheet would take for a formula
// (an identifier "=1+2") is written with a leading apostrophe.

#include <string>

#include "core/records_view.h"

// The records in the channel layout of their model.
std::string recordsAsCsv(const RecordsView& records);

// One CSV field: quoted (with doubled quotes) when it holds a comma, a quote or a line end; a
// text beginning with "=", "+", "-" or "@" that is not a number gets a leading apostrophe, so
// that no spreadsheet evaluates it.
std::string csvField(const std::string& text);
