// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/data_table.h"

#include <algorithm>

#include "core/datetime.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/device_table.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "trip/excursions.h"
#include "views/channels.h"
#include "views/cursors.h"
#include "views/table_rules.h"
#include "views/table_state.h"

namespace {

// Size of one cell text including its ending zero, so 11 characters fit.
constexpr int kCellBytes = 12;

// One page of texts; the pointers hand them to the table, a null date or time is an empty cell.
int tabIdx[kTablePageRows];
char tabDate[kTablePageRows][kCellBytes];
char tabTime[kTablePageRows][kCellBytes];
char tabTemp[kTablePageRows][kCellBytes];
char tabTemp2[kTablePageRows][kCellBytes];
char tabRh[kTablePageRows][kCellBytes];
// These point into the static arrays above, so they stay valid after updateTable returns; the next
// refresh overwrites the texts they show.
const char* pDate[kTablePageRows];
const char* pTime[kTablePageRows];
const char* pTemp[kTablePageRows];
const char* pTemp2[kTablePageRows];
const char* pRh[kTablePageRows];

bool fahrenheit() { return replyFields.eUnit == 'F' || replyFields.eUnit == 'f'; }

// Writes the text into the cell's own buffer and points the slot at it. A value above
// kAbsentChannel is an error record, shown as E and at least two digits.
void BuildTabValStr(char* cell, double value, const char** slot) {
  const std::string text =
      value > kAbsentChannel ? format("E%02d", errorCodeOf(value)) : format("%.1f", value);
  copyTextCut(cell, kCellBytes, text);
  *slot = cell;
}

// Columns 1 to 3 hold number, date and time. Humidity moves to column 6 when temperature 2 takes
// column 5 (type 3); a type 1 set shows it in column 5. This has to agree with the columns
// updateTable fills.
int channelColumn(int channel, int type) {
  if (channel == 0) return 4;
  if (channel == 1) return 5;
  return type == 3 ? 6 : 5;
}

// Gathers the stored settings into one rule, used for both the colouring and the counting so that
// the two agree on what matches.
MatchRule currentRule() {
  MatchRule r;
  r.condition = tabCondition;
  r.high = tabHi;
  r.low = tabLo;
  r.highEnabled = tabHiEnable != 0;
  r.lowEnabled = tabLowEnable != 0;
  r.errorEnabled = tabErrEnable != 0;
  return r;
}

// A channel chosen in the ring that the record set lacks matches nothing.
bool channelPresent(int channel) {
  const int type = loggerType(currDeviceId);
  if (channel == 0) return true;
  // Types 2 and 3 have temperature 2, types 1 and 3 humidity; updateTable and updatePanelTable
  // split the columns the same way.
  if (channel == 1) return type == 2 || type == 3;
  if (channel == 2) return type == 1 || type == 3;
  return false;
}

void counterUsage() { ChannelUsage(tabChannel); }

}  // namespace

void updateTable() {
  // While the window is closed, cursor moves cost nothing here; opening it sets the flag and
  // refreshes the page.
  if (!flagOfDataTableOn) return;
  const LoggedData& d = loggedData;
  const int start = tablePageStart(cursor1X);
  // The smaller of the two, so that no row reads past the arrays even if the logged length exceeds
  // the capacity.
  const int held = std::min<int>(d.loggedLength, d.capacity);
  const int type = loggerType(currDeviceId);
  const RecordsView shown = storedRecords();
  for (int i = 0; i < kTablePageRows; ++i) {
    const int record = start + i;
    tabIdx[i] = record + 1;
    // The value cells are emptied before the early exits below; otherwise such a row would keep
    // the readings of the page shown before.
    tabTemp[i][0] = tabTemp2[i][0] = tabRh[i][0] = '\0';
    pTemp[i] = tabTemp[i];
    pTemp2[i] = tabTemp2[i];
    pRh[i] = tabRh[i];
    // A page can run past the last record: with start 20 and 23 records held, the rows from the
    // fourth on keep their number but have no date, time or values.
    if (record >= held) {
      pDate[i] = pTime[i] = nullptr;
      continue;
    }
    if (noRecordAt(shown, record)) {
      // A record number the file skipped: no reading, and no date of its own.
      copyTextCut(tabDate[i], sizeof tabDate[i], moreText("TableNoRecord", "no record"));
      pDate[i] = tabDate[i];
      pTime[i] = nullptr;
      continue;
    }
    cRtc2Rtc(d.rtcPtr[record], tabDate[i], tabTime[i]);
    pDate[i] = tabDate[i];
    pTime[i] = tabTime[i];
    if (d.vTemPtr) BuildTabValStr(tabTemp[i], d.vTemPtr[record], &pTemp[i]);
    // Both the layout and the array are checked: the layout decides whether a column exists, the
    // array whether it can be read.
    if ((type == 2 || type == 3) && d.vTem2Ptr) BuildTabValStr(tabTemp2[i], d.vTem2Ptr[record], &pTemp2[i]);
    if ((type == 1 || type == 3) && d.vRhPtr) BuildTabValStr(tabRh[i], d.vRhPtr[record], &pRh[i]);
  }
  const int t = idTable, c = tablectl::kTable;
  SetTableCellRangeVals(t, c, 1, 1, kTablePageRows, tabIdx);
  SetTableCellRangeVals(t, c, 2, 1, kTablePageRows, pDate);
  SetTableCellRangeVals(t, c, 3, 1, kTablePageRows, pTime);
  SetTableCellRangeVals(t, c, 4, 1, kTablePageRows, pTemp);
  // Column 5 is shared: humidity for type 1, temperature 2 for types 2 and 3.
  if (type == 1) SetTableCellRangeVals(t, c, 5, 1, kTablePageRows, pRh);
  if (type == 2 || type == 3) SetTableCellRangeVals(t, c, 5, 1, kTablePageRows, pTemp2);
  if (type == 3) SetTableCellRangeVals(t, c, 6, 1, kTablePageRows, pRh);
  // The record under cursor 1 is the selected row, in view.
  const int row = cursor1X - start + 1;
  // With start 20 and cursor1X 23 the row is 4. A cursor outside the page leaves the selection as
  // it was.
  if (row >= 1 && row <= kTablePageRows) SelectTableCell(t, c, 1, row);
}

// Fits the table and its controls to the current logger: column count and headings, channel ring,
// limit checks and colours. It fills in no records; updateTable does that afterwards.
void updatePanelTable() {
  const int t = idTable, c = tablectl::kTable;
  const int type = loggerType(currDeviceId);
  // Indexed by logger type, so the type must lie in 0 to 3.
  const int columns[] = {4, 5, 5, 6};
  SetCtrlAttribute(t, c, ATTR_NUM_COLUMNS, columns[type]);
  const bool f = fahrenheit();
  const char* temp1 = twoProbeModel() ? (f ? wTemp1F_53270 : wTemp1C_53270) : (f ? wTemp1F : wTemp1C);
  const char* temp2 = twoProbeModel() ? (f ? wTemp2F_53270 : wTemp2C_53270) : (f ? wTemp2F : wTemp2C);
  SetTableColumnAttribute(t, c, 4, ATTR_LABEL_TEXT, temp1);
  if (type == 1) SetTableColumnAttribute(t, c, 5, ATTR_LABEL_TEXT, wRh);
  if (type == 2 || type == 3) SetTableColumnAttribute(t, c, 5, ATTR_LABEL_TEXT, temp2);
  if (type == 3) SetTableColumnAttribute(t, c, 6, ATTR_LABEL_TEXT, wRh);

  // The ring is rebuilt from empty so that channels of a previously shown logger do not stay
  // selectable.
  DeleteListItem(t, tablectl::kChannel, 0, -1);
  const char* t1Word = twoProbeModel() ? wTemperature_53270 : wTemperature;
  const char* t2Word = twoProbeModel() ? wTemperature2_53270 : wTemperature2;
  InsertListItem(t, tablectl::kChannel, -1, t1Word, 0);
  if (type == 2 || type == 3) InsertListItem(t, tablectl::kChannel, -1, t2Word, 1);
  // The item's value is the channel number, not its place in the ring: for type 1 humidity is the
  // second item but still has the value 2, as channelValues expects.
  if (type == 1 || type == 3) InsertListItem(t, tablectl::kChannel, -1, wHumidity, 2);
  SetCtrlIndex(t, tablectl::kChannel, 0);

  // All three checks go on, and the limit inputs are undimmed to match, as the enable callbacks
  // would leave them.
  for (int check : {tablectl::kHighCheck, tablectl::kLowCheck, tablectl::kErrCheck}) SetCtrlVal(t, check, 1);
  SetCtrlAttribute(t, tablectl::kHigh, ATTR_DIMMED, 0);
  SetCtrlAttribute(t, tablectl::kLow, ATTR_DIMMED, 0);
  // Colours belong to table cells rather than to records, so marks from earlier processing would
  // otherwise remain on unrelated readings.
  SetTableRangeTextColor(t, c, 4, 1, columns[type], kTablePageRows, 0x000000);
  SelectTableCell(t, c, 1, 1);
}

// Colours the matches on the page around cursor 1, then refreshes the counters, which cover the
// whole record set.
void UpdateTableProcess() {
  const int t = idTable, c = tablectl::kTable;
  const int start = tablePageStart(cursor1X);
  const int type = loggerType(currDeviceId);
  const int column = channelColumn(tabChannel, type);
  int lastColumn = 6;
  GetCtrlAttribute(t, c, ATTR_NUM_COLUMNS, lastColumn);
  // Clears earlier marks first, since the rule, the channel or the page may have changed since
  // they were set.
  SetTableRangeTextColor(t, c, 3, 1, lastColumn, kTablePageRows, 0x000000);
  // A missing channel gives null: nothing is coloured, but the counters are still updated.
  const double* values = channelPresent(tabChannel) ? channelValues(tabChannel) : nullptr;
  if (values != nullptr) {
    const MatchRule rule = currentRule();
    const int held = std::min<int>(loggedData.loggedLength, loggedData.capacity);
    for (int i = 0; i < kTablePageRows && start + i < held; ++i)
      if (valueMatches(rule, values[start + i])) SetTableCellColor(t, c, column, i + 1, tabColor);
  }
  counterUsage();
}

// Counts over all held records, not just the visible page. Without the channel, the counters show
// a freshly made Usage.
void ChannelUsage(int channel) {
  Usage u;
  const double* values = channelPresent(channel) ? channelValues(channel) : nullptr;
  if (values != nullptr)
    u = countUsage(currentRule(), values, std::min<int>(loggedData.loggedLength, loggedData.capacity));
  SetCtrlVal(idTable, tablectl::kCounter, u.runs);
  SetCtrlVal(idTable, tablectl::kUsage, u.hits);
}

int cDataTableCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Must be set before updateTable below, which returns at once while the flag is 0.
  flagOfDataTableOn = 1;
  localTableWindow();
  updatePanelTable();
  DisplayPanel(idTable);
  updateTable();
  return 0;
}

int pTableCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_CLOSE) return 0;
  // Stops updateTable from refreshing the hidden page on later cursor moves.
  flagOfDataTableOn = 0;
  HidePanel(idTable);
  return 0;
}

int cTableExitCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  flagOfDataTableOn = 0;
  HidePanel(idTable);
  return 0;
}

// Copies the controls into the stored table state and then applies it. Until this command runs,
// changes to the controls affect neither colours nor counts.
int cTableProcessCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  const int t = idTable;
  // Yields the channel number stored with the ring item, which is later used to select both values
  // and column.
  GetCtrlVal(t, tablectl::kChannel, tabChannel);
  GetCtrlVal(t, tablectl::kCondition, tabCondition);
  GetCtrlVal(t, tablectl::kHigh, tabHi);
  GetCtrlVal(t, tablectl::kLow, tabLo);
  tabHi = FloatValProcess(tabHi);
  tabLo = FloatValProcess(tabLo);
  GetCtrlVal(t, tablectl::kColor, tabColor);
  GetCtrlVal(t, tablectl::kHighCheck, tabHiEnable);
  GetCtrlVal(t, tablectl::kLowCheck, tabLowEnable);
  GetCtrlVal(t, tablectl::kErrCheck, tabErrEnable);
  // Runs last, because the rule, channel and colour are taken from the variables stored above.
  UpdateTableProcess();
  return 0;
}

int sTableHiEnableCallback(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, on);
  // Changes the look of the input alone; the limit itself is taken up by the processing command.
  SetCtrlAttribute(panel, tablectl::kHigh, ATTR_DIMMED, on ? 0 : 1);
  return 0;
}

int sTableLowEnableCallback(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, on);
  SetCtrlAttribute(panel, tablectl::kLow, ATTR_DIMMED, on ? 0 : 1);
  return 0;
}

// The error check is only read by the processing command.
int sTableErrorEnableCallback(int, int, int, void*, int, int) { return 0; }

// Each handler is registered under its function name as a string, which the compiler does not
// check against the function, so a rename has to consider both.
void registerDataTableCallbacks() {
  RegisterCallback("cDataTableCallBack", cDataTableCallBack);
  RegisterCallback("pTableCallBack", pTableCallBack);
  RegisterCallback("cTableExitCallBack", cTableExitCallBack);
  RegisterCallback("cTableProcessCallBack", cTableProcessCallBack);
  RegisterCallback("sTableHiEnableCallback", sTableHiEnableCallback);
  RegisterCallback("sTableLowEnableCallback", sTableLowEnableCallback);
  RegisterCallback("sTableErrorEnableCallback", sTableErrorEnableCallback);
}
