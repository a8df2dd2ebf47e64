#include "views/chart_rules.h"

int windowLength(int offset, int gain, int loggedLength) {
  return offset + gain <= loggedLength ? gain : loggedLength - offset;
}

XLabelPositions xLabelPositions(int offset, int gain, int loggedLength) {
  XLabelPositions p{};
  const int first = offset + 1;
  int last = offset + gain;
  if (last > loggedLength) last = loggedLength;
  p.step = (last - offset) / 10;
  for (int k = 0; k < 10; ++k) p.records[k] = first + k * p.step;
  p.records[10] = last;
  return p;
}

int cursorRecord(double x, int offset) { return static_cast<int>(x + 0.001) + offset; }
