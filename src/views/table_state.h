#pragma once
// State of the data table window that start-up initialises.

inline char flagOfDataTableOn = 0;  // 1 while the table window is open
inline double tabHi = 0.0;          // high limit of the processing box
inline double tabLo = 0.0;          // low limit of the processing box
inline int tabColor = 0x990000;     // text colour of matching cells
inline int tabChannel = 0;          // 0 temperature 1, 1 temperature 2, 2 humidity
inline int tabCondition = 0;        // 0 every checked limit, 1 any checked limit
inline int tabHiEnable = 1;
inline int tabLowEnable = 1;
inline int tabErrEnable = 1;

// Data table window controls set at start-up.
namespace tablectl {
constexpr int kTable = 2;
constexpr int kChannel = 5;
constexpr int kColor = 6;
constexpr int kCondition = 7;
constexpr int kHigh = 8;
constexpr int kLow = 9;
constexpr int kErrCheck = 10;
constexpr int kUsage = 12;
constexpr int kCounter = 13;
constexpr int kLowCheck = 16;
constexpr int kHighCheck = 17;
}  // namespace tablectl
