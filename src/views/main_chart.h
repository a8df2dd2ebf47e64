#pragma once
// The main chart: the record window of every channel, error records bridged and marked.

// Redraws the whole chart from the records and the chart window; ends with the cursors.
void updateTemperatureChart();
// Deletes every plot and redraws at once.
void ClearTemperatureChart();
