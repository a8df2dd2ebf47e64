// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitor as start-up leaves it, in a program folder of its own (no serial port is
// reached, dialogs answer "no"), and record sets written straight into the record store.

#include <cmath>
#include <cstdint>
#include <string>

#include "model/records.h"

// Starts the monitor once for the whole run and ends it on destruction.
class BenchMonitor {
 public:
  BenchMonitor();
  ~BenchMonitor();
  BenchMonitor(const BenchMonitor&) = delete;
  BenchMonitor& operator=(const BenchMonitor&) = delete;

  bool started() const { return started_; }
  // A file path inside the benchmark's own folder.
  static std::string file(const std::string& name);

 private:
  bool started_ = false;
};

// `count` records of `model` one minute apart, slow waves as a room logger records them.
void fillRecords(int model, int count);

// Sets the chart window through its controls (offering the window length when the ring
// lacks it) and runs the redraw a change of the window runs.
void setChartWindow(int offset, int gain);

// Lets the queued replots and repaints run, as the event loop does after a callback.
void drainEvents();
