#pragma once
// The records as comma-separated values, for spreadsheets: one header row, then one row per
// record with its number, its ISO 8601 date and time, one column per channel of the model and
// the error codes of the record. Numbers use ".", error cells stay empty; UTF-8, CR LF.
//
//   Record,Date Time,Temperature 1 (°C),Humidity (%RH),Error
//   1,2024-01-31T12:00:00,23.5,55.0,
//   2,2024-01-31T12:01:00,,55.1,E03

#include <string>

// Renders the record store (loggedData) of the current model.
std::string recordsAsCsv();
