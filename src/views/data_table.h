#pragma once
// The data table window: one page of 1000 records around cursor 1.

// Refreshes the page around cursor 1 while the window is open.
void updateTable();
