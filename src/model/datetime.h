#pragma once
// Dates and times of the logger clock and of the PC.

// Today's date in the configured date order (month-day-year, day-month-year or
// year-month-day), hyphen-separated. The text lives until the next call.
const char* dateStr();
