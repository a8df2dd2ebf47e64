// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/panel_catalog.h"

#include "panels/archive_panel.h"
#include "panels/calibration_panels.h"
#include "panels/group_panel.h"
#include "panels/limits_panel.h"
#include "panels/logger_settings_panel.h"
#include "panels/message_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/port_settings_panel.h"
#include "panels/scale_menu.h"
#include "panels/statistics_panel.h"
#include "panels/table_panel.h"

namespace {

namespace m = mainctl;
// Builds a constant table that puts each panel's resource id beside the control ids and callback
// names belonging to it. The arrays below are typed out by hand from the panel headers, each row
// of kCatalog views one of them through a span, and panelCatalog hands out a view of the rows.
// Nothing is loaded or copied on the way, so the data can be read before a window exists. A
// control added to a header stays unknown to the catalog until its id is added to the matching
// array here, and a new panel needs both an array and a row.
constexpr int kMonitor[] = {m::kRetrieveFile,   m::kSaveFile,
                            m::kDataTable,      m::kSetLogger,
                            m::kStatistics,     m::kPortSetting,
                            m::kPrintGraph,     m::kGroup,
                            m::kExit,           m::kIdCaption,
                            m::kPcDate,         m::kPcTime,
                            m::kChartTitle,     m::kChart,
                            m::kCursorSection,  m::kDownloadSection,
                            m::kDisplaySection, m::kXAxisSwitch,
                            m::kCursor1Caption, m::kCursor2Caption,
                            m::kStart,          m::kEnd,
                            m::kChartOffset,    m::kChartGain,
                            m::kIdText,         m::kCursor1Readout,
                            m::kWindowFirst,    m::kCursor2Readout,
                            m::kStatusLine,     m::kWindowLast,
                            m::kMemoryStatus,   m::kLogo,
                            m::kHelp,           m::kProgress,
                            m::kTimer,          m::kLimits,
                            m::kReport,         m::kArchive};

namespace s = settingctl;
// Ids are unique only within one panel: 2 is kCommSection here, kTable in the data table and
// kChannel in the statistics. That is why each panel has its own array and an id means nothing
// without its row.
constexpr int kSetting[] = {s::kCommSection, s::kPortNo,     s::kBaudRate, s::kDataBits,
                            s::kParity,      s::kStopBits,   s::kAuto,     s::kOk,
                            s::kCancel,      s::kDevicePath, s::kDevices,  s::kUseDevice};

namespace t = tablectl;
// The ids have a gap: they run from 2 to 13 and then from 16 to 19, which makes 16 entries with 19
// as the highest. Walk the list instead of counting from the first id to the last.
constexpr int kTable[] = {t::kTable,    t::kProcessingSection, t::kGo,    t::kChannel,
                          t::kColor,    t::kCondition,         t::kHigh,  t::kLow,
                          t::kErrCheck, t::kCounterSection,    t::kUsage, t::kCounter,
                          t::kLowCheck, t::kHighCheck,         t::kPrint, t::kClose};

namespace st = statctl;
// Thirteen results appear twice, once as Whole and once as Cursor, which gives 26 ids; kChannel,
// kPrint, kClose and kVerdict bring the list to 30. A new result normally needs both of its ids
// here.
constexpr int kStatistic[] = {
    st::kChannel,         st::kMaxWhole,        st::kMinWhole,       st::kMeanWhole,      st::kStdDevWhole,
    st::kNumWhole,        st::kMaxCursor,       st::kMinCursor,      st::kMeanCursor,     st::kStdDevCursor,
    st::kNumCursor,       st::kRangeWhole,      st::kIntervalsWhole, st::kRangeCursor,    st::kPrint,
    st::kIntervalsCursor, st::kPositionWhole,   st::kRecordsWhole,   st::kHistogramWhole, st::kPositionCursor,
    st::kRecordsCursor,   st::kHistogramCursor, st::kClose,          st::kMktWhole,       st::kAboveWhole,
    st::kBelowWhole,      st::kMktCursor,       st::kAboveCursor,    st::kBelowCursor,    st::kVerdict};

namespace sl = setloggerctl;
// The section ids are entries as well, next to the fields. The logging, clock and identifier
// groups each have their own OK and Cancel ids, so none of these can stand in for another.
constexpr int kSetLogger[] = {sl::kLoggingSection, sl::kPoints,       sl::kHours,        sl::kMinutes,
                              sl::kSeconds,        sl::kStartMode,    sl::kStartDate,    sl::kStartTime,
                              sl::kUnit,           sl::kAlarmSection, sl::kAlarmChannel, sl::kHighAlarm,
                              sl::kLowAlarm,       sl::kLogOk,        sl::kLogCancel,    sl::kClockSection,
                              sl::kLoggerDate,     sl::kLoggerTime,   sl::kClockOk,      sl::kClockCancel,
                              sl::kSleepSection,   sl::kSleep,        sl::kSleepOk,      sl::kIdSection,
                              sl::kIdentifier,     sl::kIdOk,         sl::kIdCancel,     sl::kCaliSection,
                              sl::kCaliCaption,    sl::kCaliStart,    sl::kClose};

namespace tc = tempcalictl;
constexpr int kTempCali[] = {tc::kD3,    tc::kD2,    tc::kD1,      tc::kSet,  tc::kRecall, tc::kStep1,
                             tc::kStep2, tc::kStep3, tc::kSection, tc::kNote, tc::kClose};

namespace rc = rhcalictl;
// kSet, kRecall, kSection and kClose exist in the temperature namespace too. Only the rc or tc
// prefix picks the panel, and a wrong one would still compile.
constexpr int kRhCali[] = {rc::kSet, rc::kRecall, rc::kZero, rc::kSpan, rc::kSection, rc::kClose};

namespace g = groupctl;
// The indexed ids come from functions evaluated at compile time, since the array is constexpr.
// Indexes 0 to 7 for colour, file and cursor give 24 ids, and six single controls make 30.
constexpr int kGroup[] = {g::colorOf(0),  g::colorOf(1),      g::colorOf(2),  g::colorOf(3),  g::colorOf(4),
                          g::colorOf(5),  g::colorOf(6),      g::colorOf(7),  g::fileOf(0),   g::fileOf(1),
                          g::fileOf(2),   g::fileOf(3),       g::fileOf(4),   g::fileOf(5),   g::fileOf(6),
                          g::fileOf(7),   g::kChart,          g::cursorOf(0), g::cursorOf(1), g::cursorOf(2),
                          g::cursorOf(3), g::cursorOf(4),     g::cursorOf(5), g::cursorOf(6), g::cursorOf(7),
                          g::kStatusLine, g::kDisplaySection, g::kOffset,     g::kRange,      g::kUserName};

namespace l = limitsctl;
// Five families with indexes 0 to 2 give 15 ids, and 13 single controls make 28. A further channel
// would need one more entry in each family.
constexpr int kLimits[] = {l::channelCaptionOf(0),
                           l::channelCaptionOf(1),
                           l::channelCaptionOf(2),
                           l::highOf(0),
                           l::highOf(1),
                           l::highOf(2),
                           l::lowOf(0),
                           l::lowOf(1),
                           l::lowOf(2),
                           l::delayOf(0),
                           l::delayOf(1),
                           l::delayOf(2),
                           l::allowanceOf(0),
                           l::allowanceOf(1),
                           l::allowanceOf(2),
                           l::kHighCaption,
                           l::kLowCaption,
                           l::kDelayCaption,
                           l::kAllowanceCaption,
                           l::kVerdict,
                           l::kExcursions,
                           l::kApply,
                           l::kReport,
                           l::kClose,
                           l::kShowExcursion,
                           l::kProfileNote,
                           l::kExcursionsCaption,
                           l::kChannelCaption};

namespace a = archivectl;
constexpr int kArchive[] = {a::kFilter,    a::kSince,   a::kList,       a::kMessage,   a::kLoggers,
                            a::kDownloads, a::kOpen,    a::kExportData, a::kExportCsv, a::kExportReport,
                            a::kSignKind,  a::kComment, a::kSignOff,    a::kClose};

// An array even for a single id, so that it converts to a span like the others.
constexpr int kMessage[] = {msgctl::kMessage};
// The menu items; the menu itself (scalemenu::kMenu) is what the chart pops up.
constexpr int kScaleMenu[] = {scalemenu::kTemp, scalemenu::kTemp2, scalemenu::kAll};

// Resource ids of panels and menu bars are counted separately: the main window and the scale menu
// are both 1, and only the menuBar flag tells them apart. The port settings row belongs here
// although loadProgramPanels leaves that window out. The message row has an empty callback span
// because an array cannot have zero elements. Pairing one panel's controls with another's
// callbacks would compile, so check both columns when adding a row.
const PanelCatalogEntry kCatalog[] = {
    {"main window", kResMonitor, false, kMonitor, mainctl::kCallbacks},
    {"port settings", kResSetting, false, kSetting, settingctl::kCallbacks},
    {"data table", kResTable, false, kTable, tablectl::kCallbacks},
    {"statistics", kResStatistic, false, kStatistic, statctl::kCallbacks},
    {"logger settings", kResSetLogger, false, kSetLogger, setloggerctl::kCallbacks},
    {"temperature calibration", kResTempCali, false, kTempCali, tempcalictl::kCallbacks},
    {"humidity calibration", kResRhCali, false, kRhCali, rhcalictl::kCallbacks},
    {"file group", kResMonitors, false, kGroup, groupctl::kCallbacks},
    {"limits", kResLimits, false, kLimits, limitsctl::kCallbacks},
    {"archive", kResArchive, false, kArchive, archivectl::kCallbacks},
    {"message", kResMsg, false, kMessage, {}},
    {"scale menu", kResScaleMenuBar, true, kScaleMenu, scalemenu::kCallbacks},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. It views static
// storage, which callers neither own nor free.
std::span<const PanelCatalogEntry> panelCatalog() { return kCatalog; }
