#pragma once
// The start-up values of the views' shared state (cursors, table processing), with the
// model's below them.

void resetViewsState();

// The table processing's start-up limits (from the regional settings) and colour, shown in
// the table window.
void setTableDefaults();
