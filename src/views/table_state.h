#pragma once
// State of the data table window that start-up initialises.

inline char flagOfDataTableOn = 0;  // 1 while the table window is open
inline double tabHi = 0.0;          // high limit of the processing box
inline double tabLo = 0.0;          // low limit of the processing box
inline int tabColor = 0x990000;     // text colour of matching cells

// Data table window controls set at start-up.
namespace tablectl {
constexpr int kTable = 2;
constexpr int kColor = 6;
constexpr int kHigh = 8;
constexpr int kLow = 9;
}  // namespace tablectl
