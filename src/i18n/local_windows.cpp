// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/local_windows.h"

#include <cstring>
#include <string>

#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "panels/archive_panel.h"
#include "panels/calibration_panels.h"
#include "panels/group_panel.h"
#include "panels/limits_panel.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/port_settings_panel.h"
#include "panels/scale_menu.h"
#include "panels/statistics_panel.h"
#include "panels/table_panel.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

namespace {

// ---- building the tables --------------------------------------------------------------

constexpr LocalOp title(const int* panel) { return {LocalTarget::Title, panel, 0, 0}; }
// The op keeps the address of the panel handle, not the handle. The tables are compile-time
// constants while handles exist only at run time, so apply reads the handle when the text is set.
constexpr LocalOp label(const int* panel, int control) { return {LocalTarget::Label, panel, control, 0}; }
constexpr LocalOp text(const int* panel, int control) { return {LocalTarget::Text, panel, control, 0}; }
constexpr LocalOp switchOff(const int* panel, int control) {
  return {LocalTarget::SwitchOff, panel, control, 0};
}
constexpr LocalOp switchOn(const int* panel, int control) {
  return {LocalTarget::SwitchOn, panel, control, 0};
}
// The panel field carries the address of the menu bar handle here, and the control field the menu
// item.
constexpr LocalOp menuItem(const int* menuBar, int item) { return {LocalTarget::MenuItem, menuBar, item, 0}; }
// A graph has two y axes behind one name attribute, so left and right need separate targets; apply
// selects the axis before naming it.
constexpr LocalOp leftYAxis(const int* panel, int control) {
  return {LocalTarget::LeftYAxis, panel, control, 0};
}
constexpr LocalOp rightYAxis(const int* panel, int control) {
  return {LocalTarget::RightYAxis, panel, control, 0};
}
constexpr LocalOp xAxis(const int* panel, int control) { return {LocalTarget::XAxis, panel, control, 0}; }
// The extra field holds the column number. The tables in this code number columns from 1.
constexpr LocalOp column(const int* panel, int control, int col) {
  return {LocalTarget::Column, panel, control, col};
}
// The extra field holds the item's value, not its position: the parity entry with 2 relabels the
// item whose value is 2, wherever it stands in the ring.
constexpr LocalOp listLabel(const int* panel, int control, int value) {
  return {LocalTarget::ListLabel, panel, control, value};
}
constexpr LocalOp tooltip(const int* panel, int control) { return {LocalTarget::Tooltip, panel, control, 0}; }
constexpr LocalOp name(const int* panel, int control) { return {LocalTarget::Name, panel, control, 0}; }

// A key shown on up to two panel elements.
constexpr LocalEntry put(const char* key, LocalOp first, LocalOp second = {}) {
  // An omitted second op stays empty, and apply skips it, so one-element and two-element entries
  // share the same form.
  LocalEntry entry;
  entry.key = key;
  entry.ops[0] = first;
  entry.ops[1] = second;
  return entry;
}

// A key kept in the string store, and shown on a panel element when one is given.
template <std::size_t N>
constexpr LocalEntry keep(const char* key, char (&store)[N], LocalOp shown = {}) {
  // N is deduced from the array itself, so the capacity follows its declaration: wDate gives 30,
  // msg4 gives 100 and cmdOk gives 16. The parameter is a reference to an array because a plain
  // pointer would lose that size.
  LocalEntry entry;
  entry.key = key;
  entry.store = store;
  entry.capacity = N;
  entry.ops[0] = shown;
  return entry;
}

// A text of the store shown on up to two panel elements.
constexpr LocalEntry fromStore(const char* source, LocalOp shown, LocalOp second = {}) {
  // Only the pointer is recorded; the text is read when the entry runs. Whatever fills the string
  // must therefore have run before, either in an earlier pass (cmdOk comes from the main pass) or
  // higher up in the same table (wHistogramT).
  LocalEntry entry;
  entry.source = source;
  entry.ops[0] = shown;
  entry.ops[1] = second;
  return entry;
}

// A text of [MoreTexts] shown on up to two panel elements.
constexpr LocalEntry more(const char* key, const char* english, LocalOp first, LocalOp second = {}) {
  // Key and English text are both handed to moreText when the entry runs. The lookup does not go
  // through localLookUp, so such an entry can stand in the table of a different section, as
  // CloseCommand does in several windows.
  LocalEntry entry;
  entry.more = key;
  entry.english = english;
  entry.ops[0] = first;
  entry.ops[1] = second;
  return entry;
}

// A function run at its place in the table, for work a plain text assignment cannot do. Its
// position matters: it sees only what the entries above it have already stored. An entry with a
// step does nothing else.
constexpr LocalEntry step(void (*fn)(IniText)) {
  LocalEntry entry;
  entry.step = fn;
  return entry;
}

// ---- applying a text --------------------------------------------------------------------

// The item keeps its place and its value, and the ring its choice.
void relabelListItem(int panel, int control, int value, const char* text) {
  // Stays 0 if the call fails; the function then leaves without touching the list.
  int count = 0;
  if (GetNumListItems(panel, control, count) != 0) return;
  for (int index = 0; index < count; ++index) {
    int itemValue = 0;
    // Items whose value cannot be read are passed over like those with another value. If no item
    // matches, the list stays as it is, which lets a table name channels that the ring does not
    // currently hold.
    if (GetValueFromIndex(panel, control, index, itemValue) != 0 || itemValue != value) continue;
    // Read before the deletion, which can move the selection. One item is removed and one put back
    // at the same index, so the saved index still means the same item. With values 20, 0, 1 and
    // index 2 chosen, relabelling value 0 rewrites index 1 and then selects index 2 again.
    int chosen = -1;
    GetCtrlIndex(panel, control, chosen);
    DeleteListItem(panel, control, index, 1);
    InsertListItem(panel, control, index, text, value);
    if (chosen >= 0) SetCtrlIndex(panel, control, chosen);
    // Only the first item with the value is relabelled. Stopping here also keeps the loop from
    // walking on through a list it has just changed.
    return;
  }
}

// Writes one text to one element. What the control and extra fields mean depends on the target: a
// control, a menu item, a column number or an item value.
void apply(const LocalOp& op, const char* value) {
  // Unused op places of an entry end here, before the handle pointer is followed.
  if (op.target == LocalTarget::None || op.panel == nullptr) return;
  const int panel = *op.panel;
  // There is no default branch, so a target without a case of its own would silently change
  // nothing. A new target needs both a builder above and a case here.
  switch (op.target) {
    case LocalTarget::None: break;
    case LocalTarget::Title: SetPanelAttribute(panel, ATTR_TITLE, value); break;
    case LocalTarget::Label: SetCtrlAttribute(panel, op.control, ATTR_LABEL_TEXT, value); break;
    case LocalTarget::Text:
      // A frame has no value of its own: its caption is its label.
      if (SetCtrlVal(panel, op.control, value) == UIE_BAD_VALUE)
        SetCtrlAttribute(panel, op.control, ATTR_LABEL_TEXT, value);
      // Only UIE_BAD_VALUE leads to the label; other results of SetCtrlVal are ignored, so a
      // caption that cannot be set does not stop the rest of the pass.
      break;
    case LocalTarget::SwitchOff: SetCtrlAttribute(panel, op.control, ATTR_OFF_TEXT, value); break;
    case LocalTarget::SwitchOn: SetCtrlAttribute(panel, op.control, ATTR_ON_TEXT, value); break;
    case LocalTarget::MenuItem:
      SetMenuBarAttribute(panel, op.control, ATTR_ITEM_NAME, std::string(value));
      break;
    case LocalTarget::LeftYAxis:
      // The y name goes to whichever axis is active, so the left one is selected first instead of
      // trusting the state an earlier call left behind.
      SetCtrlAttribute(panel, op.control, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
      SetCtrlAttribute(panel, op.control, ATTR_YNAME, value);
      break;
    case LocalTarget::RightYAxis:
      // Later calls that name the y axis (the unit captions) expect the left one active.
      SetCtrlAttribute(panel, op.control, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
      // Has to stand between the two axis switches: before the first it would rename the left
      // axis, and after the second it would do the same.
      SetCtrlAttribute(panel, op.control, ATTR_YNAME, value);
      SetCtrlAttribute(panel, op.control, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
      break;
    case LocalTarget::XAxis: SetCtrlAttribute(panel, op.control, ATTR_XNAME, value); break;
    case LocalTarget::Column:
      SetTableColumnAttribute(panel, op.control, op.extra, ATTR_LABEL_TEXT, value);
      break;
    // Index -1 appends, so running such an op again adds another item. ListLabel replaces an
    // existing item instead and can be repeated at every opening of a window.
    case LocalTarget::ListItem: InsertListItem(panel, op.control, -1, value, op.extra); break;
    case LocalTarget::ListLabel: relabelListItem(panel, op.control, op.extra, value); break;
    case LocalTarget::Tooltip: SetCtrlAttribute(panel, op.control, ATTR_TOOLTIP_TEXT, value); break;
    case LocalTarget::Name: SetCtrlAttribute(panel, op.control, ATTR_READER_NAME, value); break;
  }
}

// Runs one table line. A step is run alone. Otherwise the text comes from the string store, from
// moreText or from the current section of the language file, and is then given to both ops.
void runEntry(IniText ini, const LocalEntry& entry) {
  if (entry.step != nullptr) {
    entry.step(ini);
    return;
  }
  // Null unless fromStore built the entry. The builders above set one source each; if an entry had
  // several, the language-file key would win, because it is looked at last.
  const char* value = entry.source;
  if (entry.more != nullptr) value = moreText(entry.more, entry.english);
  if (entry.key != nullptr) {
    value = localLookUp(ini, entry.key);
    if (value == nullptr) return;  // a missing key leaves its element as it was
    if (entry.store != nullptr) {
      // The text found belongs to the open language file, while the store must last after the file
      // is closed, so it is copied with the capacity of the target array.
      saveString(value, entry.store, entry.capacity);
      // The element is given the stored copy, so panel and store show the same text even if the
      // array could not take all of it.
      value = entry.store;
    }
  }
  // Only a null pointer counts as no text. An empty string passes, so a fromStore entry whose
  // string has not been filled would set an empty caption.
  if (value == nullptr) return;
  for (const LocalOp& op : entry.ops) apply(op, value);
}

// ---- main window --------------------------------------------------------------------------

void mainDateTimeComposites(IniText) {
  // The first and last record texts of the chart window, until the cursors rewrite them.
  SetCtrlVal(idMonitor, mainctl::kWindowFirst, format("[%s & %s", wDate, wTime));
  // The two texts read as the ends of a closed interval. With the words Date and Time they become
  // "[Date & Time" and "Date & Time]". Both words are stored by the entries just before this step
  // in the table.
  SetCtrlVal(idMonitor, mainctl::kWindowLast, format("%s & %s]", wDate, wTime));
}

// The slot letter in place of "{slot}".
std::string withSlot(std::string text, char letter) {
  // The braces are part of the mark, so the plain word "slot" in a translation is left alone:
  // "Colour of slot {slot}" with C becomes "Colour of slot C".
  const std::string mark = "{slot}";
  // The six characters of the mark shrink to one letter, and the search resumes just after that
  // letter. Repeated marks are all replaced, and a text without the mark comes back unchanged.
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
    text.replace(at, mark.size(), 1, letter);
  return text;
}

// A step is needed because the letter has to be put into each text. Two lookups serve all the
// slots: slot 0 gets A, slot 2 gets C.
void groupSlotTexts(IniText) {
  const char* hint = moreText("SlotColourHint", "Colour of slot {slot}");
  const char* button = moreText("SlotFileButton", "__{slot} File");
  for (int slot = 0; slot < groupctl::kSlots; ++slot) {
    const char letter = static_cast<char>('A' + slot);
    SetCtrlAttribute(idMonitors, groupctl::colorOf(slot), ATTR_TOOLTIP_TEXT, withSlot(hint, letter));
    // This overwrites a file name shown on the button. That fits the opening of the window, which
    // starts with plain captions; loadGroupFile writes the name afterwards.
    SetCtrlAttribute(idMonitors, groupctl::fileOf(slot), ATTR_LABEL_TEXT, withSlot(button, letter));
  }
}

// Uses wVersion, so its step stands after the Version entry in the table.
void groupVersionLine(IniText) {
  // Shown until the group window is first opened, which puts the notes word there.
  SetCtrlVal(idMonitors, groupctl::kStatusLine, format("%s 3.0", wVersion));
}

using namespace mainctl;

// Entries run from top to bottom, so the date and time step has to stay below the two words it
// joins. Many words are only stored here, without an element, for code that chooses between models
// or units later. The texts of the limits window are set in this table too, so idLimits must
// already hold that window's handle when the main pass runs.
constexpr LocalEntry kMainWindowKeys[] = {
    keep("MainTitle", wMainTitle, title(&idMonitor)),
    keep("Menu1", wRetrieveFile, label(&idMonitor, kRetrieveFile)),
    keep("Menu2", wSaveFile, label(&idMonitor, kSaveFile)),
    put("Menu3", label(&idMonitor, kDataTable)),
    put("Menu4", label(&idMonitor, kSetLogger)),
    put("Menu5", label(&idMonitor, kStatistics)),
    put("Menu6", label(&idMonitor, kPortSetting)),
    put("Menu7", label(&idMonitor, kPrintGraph)),
    put("Menu8", label(&idMonitor, kGroup)),
    put("Menu9", label(&idMonitor, kExit)),
    put("CMDGetID", text(&idMonitor, kIdCaption)),
    keep("TXTDate", wDate, label(&idMonitor, kPcDate)),
    keep("TXTTime", wTime, label(&idMonitor, kPcTime)),
    step(mainDateTimeComposites),
    // The chart's caption is a control of its own too, read by its own name.
    put("GraphSectionName", label(&idMonitor, kChart), text(&idMonitor, kChartTitle)),
    keep("TXTOnGraph1", wTemperature),
    keep("TXTOnGraph4", wTemperature2),
    keep("TXTYAxisL11", wTemp1C),
    keep("TXTYAxisL12", wTemp1F),
    keep("TXTYAxisL21", wTemp2C),
    keep("TXTYAxisL22", wTemp2F),
    keep("TXTOnGraph1_53270", wTemperature_53270),
    keep("TXTOnGraph4_53270", wTemperature2_53270),
    keep("TXTYAxisL11_53270", wTemp1C_53270),
    keep("TXTYAxisL12_53270", wTemp1F_53270),
    keep("TXTYAxisL21_53270", wTemp2C_53270),
    keep("TXTYAxisL22_53270", wTemp2F_53270),
    keep("TXTOnGraph2", wHumidity),
    keep("TXTYAxisL1", wTempC),
    keep("TXTYAxisL2", wTempF),
    keep("TXTYAxisR", wRh, rightYAxis(&idMonitor, kChart)),
    put("SWXAxisL", switchOff(&idMonitor, kXAxisSwitch)),
    put("SWXAxisR", switchOn(&idMonitor, kXAxisSwitch)),
    put("CursorSectionName", text(&idMonitor, kCursorSection)),
    keep("Cursor1", wCursor1, text(&idMonitor, kCursor1Caption)),
    keep("Cursor2", wCursor2, text(&idMonitor, kCursor2Caption)),
    put("DownloadSectionName", text(&idMonitor, kDownloadSection)),
    put("CMDStart", label(&idMonitor, kStart)),
    put("CMDEnd", label(&idMonitor, kEnd)),
    put("DisplayControlSectionName", text(&idMonitor, kDisplaySection)),
    put("SWOffset", label(&idMonitor, kChartOffset)),
    put("SWRange", label(&idMonitor, kChartGain)),
    put("ScaleMenu1", menuItem(&scalMenuHandle, scalemenu::kTemp)),
    put("ScaleMenu2", menuItem(&scalMenuHandle, scalemenu::kTemp2)),
    put("ScaleMenu3", menuItem(&scalMenuHandle, scalemenu::kAll)),
    more("LogoHint", "Right double-click shows the version", tooltip(&idMonitor, kLogo)),
    more("HelpName", "Help", name(&idMonitor, kHelp)),
    more("HelpHint", "Help (F1)", tooltip(&idMonitor, kHelp)),
    more("ChartTitleHint", "Click to clear the data", tooltip(&idMonitor, kChartTitle)),
    more("ProgressName", "Progress", label(&idMonitor, kProgress)),
    more("LimitsCommand", "Limits", label(&idMonitor, kLimits)),
    more("ReportCommand", "Report", label(&idMonitor, kReport), label(&idLimits, limitsctl::kReport)),
    more("LimitsTitle", "Limits", title(&idLimits)),
    more("LimitsChannel", "Channel", text(&idLimits, limitsctl::kChannelCaption),
         column(&idLimits, limitsctl::kExcursions, 1)),
    more("LimitsHigh", "High limit", text(&idLimits, limitsctl::kHighCaption)),
    more("LimitsLow", "Low limit", text(&idLimits, limitsctl::kLowCaption)),
    more("LimitsDelay", "Delay (min)", text(&idLimits, limitsctl::kDelayCaption)),
    more("LimitsAllowance", "Allowance (min)", text(&idLimits, limitsctl::kAllowanceCaption)),
    more("LimitsExcursions", "Excursions", text(&idLimits, limitsctl::kExcursionsCaption)),
    more("LimitsApply", "Apply", label(&idLimits, limitsctl::kApply)),
    more("LimitsShowExcursion", "Show on Chart", label(&idLimits, limitsctl::kShowExcursion)),
    more("CloseCommand", "Close", label(&idLimits, limitsctl::kClose)),
    more("ExcursionLimit", "Limit", column(&idLimits, limitsctl::kExcursions, 2)),
    more("ExcursionStart", "Start", column(&idLimits, limitsctl::kExcursions, 3)),
    more("ExcursionEnd", "End", column(&idLimits, limitsctl::kExcursions, 4)),
    more("ExcursionDuration", "Duration", column(&idLimits, limitsctl::kExcursions, 5)),
    more("ExcursionPeak", "Peak", column(&idLimits, limitsctl::kExcursions, 6)),
    more("ExcursionPeakTime", "Peak time", column(&idLimits, limitsctl::kExcursions, 7)),
    more("ArchiveCommand", "Archive", label(&idMonitor, kArchive)),
};

// Stored without being shown: the buttons of the other windows take these words through fromStore,
// which is why the main pass has to run before theirs.
constexpr LocalEntry kCommandsKeys[] = {
    keep("CMDExit", cmdExit), keep("CMDOk", cmdOk),   keep("CMDCancel", cmdCancel),
    keep("CMDGo", cmdGo),     keep("CMDSet", cmdSet), keep("CMDRecall", cmdRecall),
};

// No element shows these directly; they are kept for the code that reports a message. Each key
// must be paired with the array of the same number, since nothing checks the pairing. The keys
// jump from WARN23 to WARN28, as the arrays do.
constexpr LocalEntry kMessageKeys[] = {
    keep("MSG1", msg1),     keep("MSG2", msg2),     keep("MSG3", msg3),     keep("MSG4", msg4),
    keep("MSG5", msg5),     keep("MSG6", msg6),     keep("MSG7", msg7),     keep("MSG8", msg8),
    keep("MSG9", msg9),     keep("MSG10", msg10),   keep("MSG11", msg11),   keep("MSG12", msg12),
    keep("MSG13", msg13),   keep("MSG14", msg14),   keep("MSG15", msg15),   keep("MSG16", msg16),
    keep("WARN1", warn1),   keep("WARN2", warn2),   keep("WARN3", warn3),   keep("WARN4", warn4),
    keep("WARN5", warn5),   keep("WARN6", warn6),   keep("WARN7", warn7),   keep("WARN8", warn8),
    keep("WARN9", warn9),   keep("WARN10", warn10), keep("WARN11", warn11), keep("WARN12", warn12),
    keep("WARN13", warn13), keep("WARN14", warn14), keep("WARN15", warn15), keep("WARN16", warn16),
    keep("WARN17", warn17), keep("WARN18", warn18), keep("WARN19", warn19), keep("WARN20", warn20),
    keep("WARN21", warn21), keep("WARN22", warn22), keep("WARN23", warn23), keep("WARN28", warn28),
    keep("WARN29", warn29), keep("WARN30", warn30), keep("WARN31", warn31),
};

// The order counts only for the last line, which needs the Version word. The index of wDegree
// selects the unit: DegreeC fills 0 and DegreeF fills 1.
constexpr LocalEntry kOthersKeys[] = {
    keep("File", wFile),           keep("Notes", wNotes),       keep("Records", wRecords),
    keep("Points", wPoints),       keep("Index", wIndex),       keep("Version", wVersion),
    keep("DegreeC", wDegree[0]),   keep("DegreeF", wDegree[1]), keep("RHUnit", wRhUnit),
    keep("Statistic", wStatistic), keep("Unit", wUnit),         keep("Rate", wRate),
    step(groupVersionLine),
};

// The names are the section names searched for in the language file, so they must match it
// exactly. Each key table is looked up only in the section it is paired with.
constexpr LocalSection kMainSections[] = {
    {"MainWindow", kMainWindowKeys},
    {"Commands", kCommandsKeys},
    {"Message", kMessageKeys},
    {"Others", kOthersKeys},
};

// Error texts are fixed English, because they are needed just when the language file cannot supply
// any. The item error is shown once for each section without items: if Commands and Message are
// both empty, two pop-ups appear and the other two sections are still applied.
constexpr LocalPass kMainPass = {
    "ERROR 610: Error reading ini file !",
    "ERROR 611: Error reading [General] items !",
    "ERROR 612: Error reading ini sections !",
    kMainSections,
};

// ---- port settings window ------------------------------------------------------------------

constexpr LocalEntry kCommSetKeys[] = {
    put("CommSetTitle", title(&idSetting)),
    put("CommSectionName", text(&idSetting, settingctl::kCommSection)),
    put("PortNo", label(&idSetting, settingctl::kPortNo)),
    put("BaudRate", label(&idSetting, settingctl::kBaudRate)),
    put("DataBits", label(&idSetting, settingctl::kDataBits)),
    put("Parity", label(&idSetting, settingctl::kParity)),
    put("StopBits", label(&idSetting, settingctl::kStopBits)),
    put("CommAuto", label(&idSetting, settingctl::kAuto)),
    more("ParityNone", "None", listLabel(&idSetting, settingctl::kParity, 0)),
    more("ParityOdd", "Odd", listLabel(&idSetting, settingctl::kParity, 1)),
    more("ParityEven", "Even", listLabel(&idSetting, settingctl::kParity, 2)),
    more("ParityMark", "Mark", listLabel(&idSetting, settingctl::kParity, 3)),
    more("ParitySpace", "Space", listLabel(&idSetting, settingctl::kParity, 4)),
    more("DevicesCaption", "Devices", label(&idSetting, settingctl::kDevices)),
    more("DevicesHint", "The serial devices this computer offers", tooltip(&idSetting, settingctl::kDevices)),
    more("UseDevice", "Use for this port", label(&idSetting, settingctl::kUseDevice)),
    more("UseDeviceHint", "Map the port number to the device chosen in the list",
         tooltip(&idSetting, settingctl::kUseDevice)),
    fromStore(cmdOk, label(&idSetting, settingctl::kOk)),
    fromStore(cmdCancel, label(&idSetting, settingctl::kCancel)),
};

// The table also holds texts from the string store and from moreText. They depend on this section
// as well, since a section without items skips its whole table.
constexpr LocalSection kCommSetSections[] = {{"CommSetWindow", kCommSetKeys}};

// The main pass must have run before this one, because the OK and Cancel captions are read from
// cmdOk and cmdCancel.
constexpr LocalPass kCommSetPass = {
    "ERROR 616: Error reading ini file !",
    "ERROR 617: Error reading [General] items !",
    "ERROR 618: Error reading ini sections !",
    kCommSetSections,
};

// ---- logger settings window ----------------------------------------------------------------

// Rebuilt from scratch so that repeated openings do not pile up items; the settings command
// then fills the ring with the choices of the connected model.
void rebuildStartModeRing(IniText) {
  // Count -1 deletes from index 0 to the end. The three words inserted next are stored by entries
  // above this step in the table.
  DeleteListItem(idSetLogger, setloggerctl::kStartMode, 0, -1);
  InsertListItem(idSetLogger, setloggerctl::kStartMode, -1, wStartMode20, 20);
  InsertListItem(idSetLogger, setloggerctl::kStartMode, -1, wStartMode0, 0);
  // Position and value differ in this ring: value 20 stands at index 0, value 0 at index 1 and
  // value 1 at index 2. Code reading the ring must go by value.
  InsertListItem(idSetLogger, setloggerctl::kStartMode, -1, wStartMode1, 1);
}

// The StartMode words come before the step that puts them into the ring. The alarm channel entries
// only relabel items the ring already has, by value 0, 1 or 2, and add none. Their words, like
// cmdOk and cmdCancel, come from the main pass. Several OK and Cancel buttons share one stored
// word, so a single key captions them all.
constexpr LocalEntry kLoggerSetKeys[] = {
    put("LoggerSetTitle", title(&idSetLogger)),
    put("LoggerSetSectionName", text(&idSetLogger, setloggerctl::kLoggingSection)),
    put("SamplePoints", label(&idSetLogger, setloggerctl::kPoints)),
    put("SampleRate", label(&idSetLogger, setloggerctl::kHours)),
    more("HoursHint", "Hours", tooltip(&idSetLogger, setloggerctl::kHours)),
    more("MinutesHint", "Minutes", tooltip(&idSetLogger, setloggerctl::kMinutes)),
    more("SecondsHint", "Seconds", tooltip(&idSetLogger, setloggerctl::kSeconds)),
    put("StartMode", label(&idSetLogger, setloggerctl::kStartMode)),
    put("StartDate", label(&idSetLogger, setloggerctl::kStartDate)),
    put("StartTime", label(&idSetLogger, setloggerctl::kStartTime)),
    put("Unit", label(&idSetLogger, setloggerctl::kUnit)),
    keep("StartMode0", wStartMode0),
    keep("StartMode1", wStartMode1),
    keep("StartMode2", wStartMode2),
    keep("StartMode3", wStartMode3),
    keep("StartMode4", wStartMode4),
    keep("StartMode20", wStartMode20),
    step(rebuildStartModeRing),
    keep("Unit4", wUnit4),
    keep("Unit3", wUnit3),
    keep("Unit2", wUnit2),
    keep("Unit1", wUnit1),
    put("AlarmSetSetionName", text(&idSetLogger, setloggerctl::kAlarmSection)),
    put("AlarmChannel", label(&idSetLogger, setloggerctl::kAlarmChannel)),
    // The settings command fills the ring with the channels of the connected model.
    fromStore(wTemperature, listLabel(&idSetLogger, setloggerctl::kAlarmChannel, 0)),
    fromStore(wTemperature2, listLabel(&idSetLogger, setloggerctl::kAlarmChannel, 1)),
    fromStore(wHumidity, listLabel(&idSetLogger, setloggerctl::kAlarmChannel, 2)),
    put("HighAlarm", label(&idSetLogger, setloggerctl::kHighAlarm)),
    put("LowAlarm", label(&idSetLogger, setloggerctl::kLowAlarm)),
    fromStore(cmdOk, label(&idSetLogger, setloggerctl::kLogOk)),
    fromStore(cmdCancel, label(&idSetLogger, setloggerctl::kLogCancel)),
    put("ClockSetSectionName", text(&idSetLogger, setloggerctl::kClockSection)),
    put("LoggerDate", label(&idSetLogger, setloggerctl::kLoggerDate)),
    put("LoggerTime", label(&idSetLogger, setloggerctl::kLoggerTime)),
    fromStore(cmdOk, label(&idSetLogger, setloggerctl::kClockOk)),
    fromStore(cmdCancel, label(&idSetLogger, setloggerctl::kClockCancel)),
    put("SleepSetSectionName", text(&idSetLogger, setloggerctl::kSleepSection)),
    put("SleepMode1", switchOff(&idSetLogger, setloggerctl::kSleep)),
    put("SleepMode2", switchOn(&idSetLogger, setloggerctl::kSleep)),
    fromStore(cmdOk, label(&idSetLogger, setloggerctl::kSleepOk)),
    put("IDSetSectionName", text(&idSetLogger, setloggerctl::kIdSection)),
    put("Identifier", label(&idSetLogger, setloggerctl::kIdentifier)),
    put("CaliSetSetionName", text(&idSetLogger, setloggerctl::kCaliSection)),
    put("CaliTitle", text(&idSetLogger, setloggerctl::kCaliCaption)),
    put("SettingTitle", label(&idSetLogger, setloggerctl::kCaliStart)),
    fromStore(cmdOk, label(&idSetLogger, setloggerctl::kIdOk)),
    fromStore(cmdCancel, label(&idSetLogger, setloggerctl::kIdCancel)),
    more("CloseCommand", "Close", label(&idSetLogger, setloggerctl::kClose)),
};

// The start mode step and the stored unit words hang on this section too: without items in it, the
// ring is not rebuilt and the words keep their previous content.
constexpr LocalSection kLoggerSetSections[] = {{"LoggerSetWindow", kLoggerSetKeys}};

constexpr LocalPass kLoggerSetPass = {
    "ERROR 628: Error reading ini file !",
    "ERROR 629: Error reading [General] items !",
    "ERROR 630: Error reading ini sections !",
    kLoggerSetSections,
};

// ---- calibration windows -------------------------------------------------------------------

constexpr LocalEntry kTempCaliKeys[] = {
    put("TempCaliTitle", title(&idTempCali)),
    put("TempCaliSectionName", text(&idTempCali, tempcalictl::kSection)),
    // Each step caption is also the caption of its field, which is read by it.
    put("TempCaliStep1Lable", text(&idTempCali, tempcalictl::kStep1), label(&idTempCali, tempcalictl::kD1)),
    put("TempCaliStep2Lable", text(&idTempCali, tempcalictl::kStep2), label(&idTempCali, tempcalictl::kD2)),
    put("TempCaliStep3Lable", text(&idTempCali, tempcalictl::kStep3), label(&idTempCali, tempcalictl::kD3)),
    put("TempCaliNote", text(&idTempCali, tempcalictl::kNote)),
    fromStore(cmdSet, label(&idTempCali, tempcalictl::kSet)),
    fromStore(cmdRecall, label(&idTempCali, tempcalictl::kRecall)),
    more("CloseCommand", "Close", label(&idTempCali, tempcalictl::kClose)),
};

constexpr LocalSection kTempCaliSections[] = {{"TempCaliWindow", kTempCaliKeys}};

// The humidity calibration and table passes use the same three error numbers. Among them only the
// item error names a section, so the number alone does not tell which window failed.
constexpr LocalPass kTempCaliPass = {
    "ERROR 619: Error reading ini file !",
    "ERROR 620: Error reading [TempCaliWindow] items !",
    "ERROR 621: Error reading ini sections !",
    kTempCaliSections,
};

// Set and Recall come from the store, and Zero, Span and Close through moreText; only the title
// and the section caption are looked up in this window's own section.
constexpr LocalEntry kRhCaliKeys[] = {
    put("RhCaliTitle", title(&idRhCali)),
    put("RhCaliSectionName", text(&idRhCali, rhcalictl::kSection)),
    fromStore(cmdSet, label(&idRhCali, rhcalictl::kSet)),
    fromStore(cmdRecall, label(&idRhCali, rhcalictl::kRecall)),
    more("RhZero", "Zero", label(&idRhCali, rhcalictl::kZero)),
    more("RhSpan", "Span", label(&idRhCali, rhcalictl::kSpan)),
    more("CloseCommand", "Close", label(&idRhCali, rhcalictl::kClose)),
};

constexpr LocalSection kRhCaliSections[] = {{"RhCaliWindow", kRhCaliKeys}};

constexpr LocalPass kRhCaliPass = {
    "ERROR 619: Error reading ini file !",
    "ERROR 620: Error reading [RhCaliWindow] items !",
    "ERROR 621: Error reading ini sections !",
    kRhCaliSections,
};

// ---- table window --------------------------------------------------------------------------

// The condition ring is rebuilt only when both condition texts are there: a ring with one
// of its two choices missing would offer a condition value the processing cannot select.
void rebuildConditionRing(IniText ini) {
  // Looked up in the current section, so this works only as a step of the table for TableWindow.
  // Both pointers lead into the open language file and are used before the pass closes it.
  const char* all = localLookUp(ini, "TableCondition1");
  const char* any = localLookUp(ini, "TableCondition2");
  // Tested before anything is deleted, so a missing text leaves the ring with its old items
  // instead of empty.
  if (all == nullptr || any == nullptr) return;
  // Emptying the ring first keeps repeated openings from adding the two conditions again.
  DeleteListItem(idTable, tablectl::kCondition, 0, -1);
  InsertListItem(idTable, tablectl::kCondition, -1, all, 0);
  // Here position and value agree: the first condition is 0 and the second is 1. The processing
  // depends on these values, so a translation may change the words but not the order.
  InsertListItem(idTable, tablectl::kCondition, -1, any, 1);
}

// Column entries carry their column number, so the order of Col3, Col2 and Col1 has no effect. The
// channel entries relabel by value: when the ring holds only 0 and 2, the entry for 1 finds
// nothing and changes nothing.
constexpr LocalEntry kTableKeys[] = {
    put("TableTitle", title(&idTable)),
    put("TableSectionName", label(&idTable, tablectl::kTable)),
    put("Col3", column(&idTable, tablectl::kTable, 3)),
    put("Col2", column(&idTable, tablectl::kTable, 2)),
    put("Col1", column(&idTable, tablectl::kTable, 1)),
    put("DataManipulationName", text(&idTable, tablectl::kProcessingSection)),
    put("TableChannel", label(&idTable, tablectl::kChannel)),
    // The table fills the ring with the channels of the record set when it opens.
    fromStore(wTemperature, listLabel(&idTable, tablectl::kChannel, 0)),
    fromStore(wTemperature2, listLabel(&idTable, tablectl::kChannel, 1)),
    fromStore(wHumidity, listLabel(&idTable, tablectl::kChannel, 2)),
    put("TableConditionName", label(&idTable, tablectl::kCondition)),
    step(rebuildConditionRing),
    put("TableColor", label(&idTable, tablectl::kColor)),
    put("High", label(&idTable, tablectl::kHighCheck)),
    put("Low", label(&idTable, tablectl::kLowCheck)),
    put("Err", label(&idTable, tablectl::kErrCheck)),
    put("AlarmCounterUsageName", text(&idTable, tablectl::kCounterSection)),
    put("Counter", label(&idTable, tablectl::kCounter)),
    put("Usage", label(&idTable, tablectl::kUsage)),
    fromStore(cmdGo, label(&idTable, tablectl::kGo)),
    more("PrintCommand", "Print", label(&idTable, tablectl::kPrint)),
    more("CloseCommand", "Close", label(&idTable, tablectl::kClose)),
};

constexpr LocalSection kTableSections[] = {{"TableWindow", kTableKeys}};

// Run again at a later opening, this pass gives the same result: captions are overwritten, channel
// items are relabelled in place and the condition ring is emptied before it is refilled.
constexpr LocalPass kTablePass = {
    "ERROR 619: Error reading ini file !",
    "ERROR 620: Error reading [TableWindows] items !",
    "ERROR 621: Error reading ini sections !",
    kTableSections,
};

// ---- statistics window ---------------------------------------------------------------------

constexpr LocalEntry kStatisticKeys[] = {
    put("StatisticTitle", title(&idStatistic)),
    put("StatisticChannel", label(&idStatistic, statctl::kChannel)),
    // The window fills the ring with the channels of the record set when it opens.
    fromStore(wTemperature, listLabel(&idStatistic, statctl::kChannel, 0)),
    fromStore(wTemperature2, listLabel(&idStatistic, statctl::kChannel, 1)),
    fromStore(wHumidity, listLabel(&idStatistic, statctl::kChannel, 2)),
    more("PrintCommand", "Print", label(&idStatistic, statctl::kPrint)),
    more("CloseCommand", "Close", label(&idStatistic, statctl::kClose)),
    keep("THistogramName", wHistogramT),
    keep("T2HistogramName", wHistogramT2),
    keep("RHistogramName", wHistogramR),
    fromStore(wHistogramT, label(&idStatistic, statctl::kHistogramWhole),
              label(&idStatistic, statctl::kHistogramCursor)),
    put("Range1", text(&idStatistic, statctl::kRangeWhole)),
    put("Range2", text(&idStatistic, statctl::kRangeCursor)),
    put("Intervals", label(&idStatistic, statctl::kIntervalsWhole),
        label(&idStatistic, statctl::kIntervalsCursor)),
    put("Maximum", label(&idStatistic, statctl::kMaxWhole), label(&idStatistic, statctl::kMaxCursor)),
    put("Minimum", label(&idStatistic, statctl::kMinWhole), label(&idStatistic, statctl::kMinCursor)),
    put("Mean", label(&idStatistic, statctl::kMeanWhole), label(&idStatistic, statctl::kMeanCursor)),
    put("StdDev", label(&idStatistic, statctl::kStdDevWhole), label(&idStatistic, statctl::kStdDevCursor)),
    put("Records", label(&idStatistic, statctl::kRecordsWhole), label(&idStatistic, statctl::kRecordsCursor)),
    put("Num", label(&idStatistic, statctl::kNumWhole), label(&idStatistic, statctl::kNumCursor)),
    more("MktCaption", "MKT", label(&idStatistic, statctl::kMktWhole),
         label(&idStatistic, statctl::kMktCursor)),
    // The window adds the limits to these when it opens.
    more("TimeAbove", "Above", label(&idStatistic, statctl::kAboveWhole),
         label(&idStatistic, statctl::kAboveCursor)),
    more("TimeBelow", "Below", label(&idStatistic, statctl::kBelowWhole),
         label(&idStatistic, statctl::kBelowCursor)),
};

// The three histogram names are stored by this section, and the first is then shown on both
// histograms. That entry must stay below the one that fills wHistogramT, or it would show the text
// of the previous run.
constexpr LocalSection kStatisticSections[] = {{"StatisticWindow", kStatisticKeys}};

// Besides its own section, this pass needs the channel words wTemperature, wTemperature2 and
// wHumidity, which the main pass stores.
constexpr LocalPass kStatisticPass = {
    "ERROR 622: Error reading ini file !",
    "ERROR 623: Error reading [General] items !",
    "ERROR 624: Error reading ini sections !",
    kStatisticSections,
};

// ---- group window --------------------------------------------------------------------------

constexpr LocalEntry kGroupFilesKeys[] = {
    put("GroupFilesTitle", title(&idMonitors)),
    more("UserCaption", "User", label(&idMonitors, groupctl::kUserName)),
    step(groupSlotTexts),
};

// The group chart shares its captions with the main window.
constexpr LocalEntry kGroupMainWindowKeys[] = {
    put("GraphSectionName", label(&idMonitors, groupctl::kChart)),
    put("TXTYAxisL", leftYAxis(&idMonitors, groupctl::kChart)),
    put("TXTYAxisR", rightYAxis(&idMonitors, groupctl::kChart)),
    put("SWXAxisL", xAxis(&idMonitors, groupctl::kChart)),
    put("DisplayControlSectionName", text(&idMonitors, groupctl::kDisplaySection)),
    put("SWOffset", label(&idMonitors, groupctl::kOffset)),
    put("SWRange", label(&idMonitors, groupctl::kRange)),
    fromStore(wNotes, text(&idMonitors, groupctl::kStatusLine)),
};

// The second section reads keys of the main window again for other elements: SWXAxisL is the off
// text of a switch there and the name of the x axis here. The two are applied independently, so an
// empty GroupFilesWindow section still leaves the chart with its captions.
constexpr LocalSection kGroupFilesSections[] = {
    {"GroupFilesWindow", kGroupFilesKeys},
    {"MainWindow", kGroupMainWindowKeys},
};

// The last entry of this pass puts wNotes on the status line, in place of the version text from
// the main pass. It runs at every opening of the group window, so a status left from an earlier
// load is replaced as well.
constexpr LocalPass kGroupFilesPass = {
    "ERROR 625: Error reading ini file !",
    "ERROR 626: Error reading [General] items !",
    "ERROR 627: Error reading ini sections !",
    kGroupFilesSections,
};

// ---- archive window -------------------------------------------------------------------------

namespace a = archivectl;

// A field's caption is set through the field, which a screen reader then names by it.
constexpr LocalEntry kArchiveKeys[] = {
    more("ArchiveTitle", "Archive", title(&idArchive)),
    more("ArchiveFilterCaption", "Logger", label(&idArchive, a::kFilter)),
    more("ArchiveSinceCaption", "Since (YYYY-MM-DD)", label(&idArchive, a::kSince)),
    more("ArchiveList", "List", label(&idArchive, a::kList)),
    more("ArchiveLoggers", "Loggers", label(&idArchive, a::kLoggers)),
    more("ArchiveDownloads", "Downloads of the logger", label(&idArchive, a::kDownloads)),
    more("ArchiveColumnLogger", "Logger", column(&idArchive, a::kLoggers, 1)),
    more("ArchiveColumnModel", "Model", column(&idArchive, a::kLoggers, 2)),
    more("ArchiveColumnLocalTime", "Downloaded", column(&idArchive, a::kLoggers, 3),
         column(&idArchive, a::kDownloads, 2)),
    more("ArchiveColumnRecords", "Records", column(&idArchive, a::kLoggers, 4),
         column(&idArchive, a::kDownloads, 5)),
    more("ArchiveColumnOutcome", "Outcome", column(&idArchive, a::kLoggers, 5),
         column(&idArchive, a::kDownloads, 6)),
    more("ArchiveColumnVerdict", "Verdict", column(&idArchive, a::kLoggers, 6)),
    more("ArchiveColumnNumber", "No.", column(&idArchive, a::kDownloads, 1)),
    more("ArchiveColumnUser", "User", column(&idArchive, a::kDownloads, 3)),
    more("ArchiveColumnHost", "PC", column(&idArchive, a::kDownloads, 4)),
    more("ArchiveColumnDigest", "Digest", column(&idArchive, a::kDownloads, 7)),
    more("ArchiveColumnSignOffs", "Sign-offs", column(&idArchive, a::kDownloads, 8)),
    more("ArchiveOpen", "Open", label(&idArchive, a::kOpen)),
    more("ArchiveExportData", "Export Data File", label(&idArchive, a::kExportData)),
    more("ArchiveExportCsv", "Export CSV", label(&idArchive, a::kExportCsv)),
    more("ArchiveExportReport", "Export Trip Report", label(&idArchive, a::kExportReport)),
    more("ArchiveSignKind", "Sign as", label(&idArchive, a::kSignKind)),
    more("ArchiveSignReviewed", "reviewed", listLabel(&idArchive, a::kSignKind, a::kReviewed)),
    more("ArchiveSignApproved", "approved", listLabel(&idArchive, a::kSignKind, a::kApproved)),
    more("ArchiveComment", "Comment", label(&idArchive, a::kComment)),
    more("ArchiveSignOff", "Sign Off", label(&idArchive, a::kSignOff)),
    more("CloseCommand", "Close", label(&idArchive, a::kClose)),
};

// The entries are moreText lookups and do not use the section name themselves. Naming the section
// still matters: if the language file has no items in it, the pass shows its item error and skips
// the table, and the window keeps the captions it was built with.
constexpr LocalSection kArchiveSections[] = {
    {"MoreTexts", kArchiveKeys},
};

// This pass uses nothing from the string store, so unlike the other windows it does not depend on
// words the main pass has kept.
constexpr LocalPass kArchivePass = {
    "ERROR 640: Error reading ini file !",
    "ERROR 641: Error reading [MoreTexts] items !",
    "ERROR 642: Error reading ini sections !",
    kArchiveSections,
};

// The settings file's path serves as the pop-up title, so the user sees which file leads to the
// language file that failed.
void showLocalError(const char* message) { MessagePopup(localIniPath, message); }

}  // namespace

// The section is not a parameter: it is taken from sLocal.sectionName, which runLocalPass sets
// before it runs a table. A step may call this and gets the section it stands in. The result
// points into the loaded file text and is valid only until the pass disposes of it, so a caller
// that keeps the text must copy it.
const char* localLookUp(IniText ini, const char* key) {
  const char* value = nullptr;
  // Any result but 1 is treated as a missing key, so an error in the lookup and an absent key look
  // alike to the caller.
  if (Ini_GetPointerToRawString(ini, sLocal.sectionName, key, &value) != 1) return nullptr;
  return value;
}

// Loads the language file anew for each pass and releases it on every way out. A file that cannot
// be read or has no sections ends the pass with one pop-up, and nothing on the panels changes. A
// section without items costs only its own table.
void runLocalPass(const LocalPass& pass) {
  // No language file named, or a path that did not fit: the file cannot be read.
  IniText ini = langFilePath[0] != '\0' ? Ini_New(1) : nullptr;
  // The null test comes first, so the file is read only into an object that exists. A missing path
  // and a failed read share one error message.
  if (ini == nullptr || Ini_ReadFromFile(ini, langFilePath) != 0) {
    showLocalError(pass.fileError);
    // The object may exist although reading failed, and must then be released; it is null when no
    // path was set.
    if (ini != nullptr) Ini_Dispose(ini);
    return;
  }
  // The file was read but holds no section at all. Stopping here gives one message instead of an
  // item error for each section of the pass.
  if (Ini_NumberOfSections(ini) == 0) {
    showLocalError(pass.sectionError);
    Ini_Dispose(ini);
    return;
  }
  for (const LocalSection& section : pass.sections) {
    // Shared state that localLookUp reads, so it must be set before the first entry runs. It keeps
    // the last section's name after the pass; a lookup made elsewhere has to set its own.
    saveString(section.name, sLocal.sectionName);
    if (Ini_NumberOfItems(ini, sLocal.sectionName) == 0) {
      showLocalError(pass.itemError);
      // Goes on with the next section, because sections do not depend on the success of an earlier
      // one to be looked up.
      continue;
    }
    // Strictly in table order, since steps and fromStore entries use what earlier entries have
    // stored.
    for (const LocalEntry& entry : section.entries) runEntry(ini, entry);
  }
  // Pointers from localLookUp end here. Texts needed later are in the string store by now.
  Ini_Dispose(ini);
}

// Has to run before the other window functions: its pass stores the command words, channel names
// and notes word that most of them show.
void localMainWindow() {
  // Comes before the pass, which opens whatever langFilePath names at that moment.
  findLanguageFile();
  runLocalPass(kMainPass);
  // Qt's own buttons and dialogs in the language file's language. Without Qt's translation
  // for it (or without the key) they stay English, which the user can still read.
  SetStandardTextLanguage(moreText("QtLocale", ""));
}

// Needs OK and Cancel from the main pass. Running it again only overwrites captions and relabels
// the parity items, so repeated openings add nothing.
void localCommSetWindow() { runLocalPass(kCommSetPass); }
// Leaves the start mode ring with three general choices, so the choices for a connected model have
// to be filled in afterwards.
void localLoggerSetWindow() { runLocalPass(kLoggerSetPass); }
void localTempCaliWindow() { runLocalPass(kTempCaliPass); }
void localRhCaliWindow() { runLocalPass(kRhCaliPass); }
void localTableWindow() { runLocalPass(kTablePass); }
// Relabels only the channels that the ring holds at the time of the call; items inserted later
// bring their own text.
void localStatisticWindow() { runLocalPass(kStatisticPass); }
// Sets the slot buttons back to their plain captions, so it belongs to opening the window and not
// to a refresh after files have been loaded.
void localGroupFilesWindow() { runLocalPass(kGroupFilesPass); }
void localArchiveWindow() { runLocalPass(kArchivePass); }
