/*
 * Holds the program's translatable texts in fixed global arrays and describes each array by one
 * row of kStore: its name, the section and key in the language file, the buffer and its capacity.
 * Other code reads the arrays directly by name, while localStringTable hands out the rows so that
 * the texts can be handled in a loop. The arrays have static storage, so they start as empty
 * strings and their addresses can stand in a constexpr table. Resetting runs over the same rows,
 * so an array without a row would keep its old text.
 */
#include "i18n/local_strings.h"

#include <cstring>

// Messages, found under "Message" by the keys MSG1 to MSG16. A further message needs its array
// here and a row in kStore; with the array alone it would compile and stay empty. The group window
// shows msg4 in its status line after a complete load.
char msg1[kMessageCapacity], msg2[kMessageCapacity], msg3[kMessageCapacity], msg4[kMessageCapacity], msg5[kMessageCapacity], msg6[kMessageCapacity], msg7[kMessageCapacity], msg8[kMessageCapacity], msg9[kMessageCapacity], msg10[kMessageCapacity], msg11[kMessageCapacity], msg12[kMessageCapacity], msg13[kMessageCapacity], msg14[kMessageCapacity], msg15[kMessageCapacity], msg16[kMessageCapacity];
// Warnings share the section "Message" with the messages and differ by the key prefix WARN. The
// numbering jumps from 23 to 28, so code must use the names and cannot count through them. The
// group window uses warn15 as the title of its load failures and adds warn23 to the path when the
// model is unknown.
char warn1[kMessageCapacity], warn2[kMessageCapacity], warn3[kMessageCapacity], warn4[kMessageCapacity], warn5[kMessageCapacity], warn6[kMessageCapacity], warn7[kMessageCapacity], warn8[kMessageCapacity], warn9[kMessageCapacity], warn10[kMessageCapacity], warn11[kMessageCapacity], warn12[kMessageCapacity], warn13[kMessageCapacity], warn14[kMessageCapacity], warn15[kMessageCapacity], warn16[kMessageCapacity], warn17[kMessageCapacity], warn18[kMessageCapacity], warn19[kMessageCapacity], warn20[kMessageCapacity], warn21[kMessageCapacity], warn22[kMessageCapacity], warn23[kMessageCapacity], warn28[kMessageCapacity], warn29[kMessageCapacity], warn30[kMessageCapacity], warn31[kMessageCapacity];
// Captions have a capacity constant of their own. A row has to repeat the constant its array was
// defined with: the table holds a bare pointer, so nothing else tells how far the buffer reaches.
char cmdExit[kCommandCapacity], cmdOk[kCommandCapacity], cmdCancel[kCommandCapacity], cmdGo[kCommandCapacity], cmdSet[kCommandCapacity], cmdRecall[kCommandCapacity];
// The keys cannot be derived from these names: wTemperature2 is read from "TXTOnGraph4" and
// wHumidity from "TXTOnGraph2". Similar names may also come from different sections, as wUnit does
// from "Others" and wUnit1 to wUnit4 from "LoggerSetWindow". The _53270 texts are a second set
// beside the plain ones; the group chart picks its temperature words from them when the model
// facts set probeWords.
char wRetrieveFile[kWordCapacity], wSaveFile[kWordCapacity], wDate[kWordCapacity], wTime[kWordCapacity], wTemperature[kWordCapacity], wTemperature2[kWordCapacity], wTemp1C[kWordCapacity], wTemp1F[kWordCapacity], wTemp2C[kWordCapacity], wTemp2F[kWordCapacity], wTemperature_53270[kWordCapacity], wTemperature2_53270[kWordCapacity], wTemp1C_53270[kWordCapacity], wTemp1F_53270[kWordCapacity], wTemp2C_53270[kWordCapacity], wTemp2F_53270[kWordCapacity], wHumidity[kWordCapacity], wTempC[kWordCapacity], wTempF[kWordCapacity], wRh[kWordCapacity], wCursor1[kWordCapacity], wCursor2[kWordCapacity], wFile[kWordCapacity], wNotes[kWordCapacity], wRecords[kWordCapacity], wPoints[kWordCapacity], wIndex[kWordCapacity], wVersion[kWordCapacity], wRhUnit[kWordCapacity], wStatistic[kWordCapacity], wUnit[kWordCapacity], wRate[kWordCapacity], wStartMode0[kWordCapacity], wStartMode1[kWordCapacity], wStartMode2[kWordCapacity], wStartMode3[kWordCapacity], wStartMode4[kWordCapacity], wStartMode20[kWordCapacity], wUnit4[kWordCapacity], wUnit3[kWordCapacity], wUnit2[kWordCapacity], wUnit1[kWordCapacity], wHistogramT[kWordCapacity], wHistogramT2[kWordCapacity], wHistogramR[kWordCapacity];
// Index 0 is Celsius and index 1 Fahrenheit, the order slotReadout counts on. Each half has its
// own row in kStore with the capacity of one half, so the two texts are filled and cleared
// separately.
char wDegree[2][kWordCapacity];

namespace {

// Sections and keys as the language file spells them.
constexpr StoreString kStore[] = {
    {"msg1", "Message", "MSG1", msg1, kMessageCapacity},
    {"msg2", "Message", "MSG2", msg2, kMessageCapacity},
    {"msg3", "Message", "MSG3", msg3, kMessageCapacity},
    {"msg4", "Message", "MSG4", msg4, kMessageCapacity},
    {"msg5", "Message", "MSG5", msg5, kMessageCapacity},
    {"msg6", "Message", "MSG6", msg6, kMessageCapacity},
    {"msg7", "Message", "MSG7", msg7, kMessageCapacity},
    {"msg8", "Message", "MSG8", msg8, kMessageCapacity},
    {"msg9", "Message", "MSG9", msg9, kMessageCapacity},
    {"msg10", "Message", "MSG10", msg10, kMessageCapacity},
    {"msg11", "Message", "MSG11", msg11, kMessageCapacity},
    {"msg12", "Message", "MSG12", msg12, kMessageCapacity},
    {"msg13", "Message", "MSG13", msg13, kMessageCapacity},
    {"msg14", "Message", "MSG14", msg14, kMessageCapacity},
    {"msg15", "Message", "MSG15", msg15, kMessageCapacity},
    {"msg16", "Message", "MSG16", msg16, kMessageCapacity},
    {"warn1", "Message", "WARN1", warn1, kMessageCapacity},
    {"warn2", "Message", "WARN2", warn2, kMessageCapacity},
    {"warn3", "Message", "WARN3", warn3, kMessageCapacity},
    {"warn4", "Message", "WARN4", warn4, kMessageCapacity},
    {"warn5", "Message", "WARN5", warn5, kMessageCapacity},
    {"warn6", "Message", "WARN6", warn6, kMessageCapacity},
    {"warn7", "Message", "WARN7", warn7, kMessageCapacity},
    {"warn8", "Message", "WARN8", warn8, kMessageCapacity},
    {"warn9", "Message", "WARN9", warn9, kMessageCapacity},
    {"warn10", "Message", "WARN10", warn10, kMessageCapacity},
    {"warn11", "Message", "WARN11", warn11, kMessageCapacity},
    {"warn12", "Message", "WARN12", warn12, kMessageCapacity},
    {"warn13", "Message", "WARN13", warn13, kMessageCapacity},
    {"warn14", "Message", "WARN14", warn14, kMessageCapacity},
    {"warn15", "Message", "WARN15", warn15, kMessageCapacity},
    {"warn16", "Message", "WARN16", warn16, kMessageCapacity},
    {"warn17", "Message", "WARN17", warn17, kMessageCapacity},
    {"warn18", "Message", "WARN18", warn18, kMessageCapacity},
    {"warn19", "Message", "WARN19", warn19, kMessageCapacity},
    {"warn20", "Message", "WARN20", warn20, kMessageCapacity},
    {"warn21", "Message", "WARN21", warn21, kMessageCapacity},
    {"warn22", "Message", "WARN22", warn22, kMessageCapacity},
    {"warn23", "Message", "WARN23", warn23, kMessageCapacity},
    {"warn28", "Message", "WARN28", warn28, kMessageCapacity},
    {"warn29", "Message", "WARN29", warn29, kMessageCapacity},
    {"warn30", "Message", "WARN30", warn30, kMessageCapacity},
    {"warn31", "Message", "WARN31", warn31, kMessageCapacity},
    {"cmdExit", "Commands", "CMDExit", cmdExit, kCommandCapacity},
    {"cmdOk", "Commands", "CMDOk", cmdOk, kCommandCapacity},
    {"cmdCancel", "Commands", "CMDCancel", cmdCancel, kCommandCapacity},
    {"cmdGo", "Commands", "CMDGo", cmdGo, kCommandCapacity},
    {"cmdSet", "Commands", "CMDSet", cmdSet, kCommandCapacity},
    {"cmdRecall", "Commands", "CMDRecall", cmdRecall, kCommandCapacity},
    {"wRetrieveFile", "MainWindow", "Menu1", wRetrieveFile, kWordCapacity},
    {"wSaveFile", "MainWindow", "Menu2", wSaveFile, kWordCapacity},
    {"wDate", "MainWindow", "TXTDate", wDate, kWordCapacity},
    {"wTime", "MainWindow", "TXTTime", wTime, kWordCapacity},
    {"wTemperature", "MainWindow", "TXTOnGraph1", wTemperature, kWordCapacity},
    {"wTemperature2", "MainWindow", "TXTOnGraph4", wTemperature2, kWordCapacity},
    {"wTemp1C", "MainWindow", "TXTYAxisL11", wTemp1C, kWordCapacity},
    {"wTemp1F", "MainWindow", "TXTYAxisL12", wTemp1F, kWordCapacity},
    {"wTemp2C", "MainWindow", "TXTYAxisL21", wTemp2C, kWordCapacity},
    {"wTemp2F", "MainWindow", "TXTYAxisL22", wTemp2F, kWordCapacity},
    {"wTemperature_53270", "MainWindow", "TXTOnGraph1_53270", wTemperature_53270, kWordCapacity},
    {"wTemperature2_53270", "MainWindow", "TXTOnGraph4_53270", wTemperature2_53270, kWordCapacity},
    {"wTemp1C_53270", "MainWindow", "TXTYAxisL11_53270", wTemp1C_53270, kWordCapacity},
    {"wTemp1F_53270", "MainWindow", "TXTYAxisL12_53270", wTemp1F_53270, kWordCapacity},
    {"wTemp2C_53270", "MainWindow", "TXTYAxisL21_53270", wTemp2C_53270, kWordCapacity},
    {"wTemp2F_53270", "MainWindow", "TXTYAxisL22_53270", wTemp2F_53270, kWordCapacity},
    {"wHumidity", "MainWindow", "TXTOnGraph2", wHumidity, kWordCapacity},
    {"wTempC", "MainWindow", "TXTYAxisL1", wTempC, kWordCapacity},
    {"wTempF", "MainWindow", "TXTYAxisL2", wTempF, kWordCapacity},
    {"wRh", "MainWindow", "TXTYAxisR", wRh, kWordCapacity},
    {"wCursor1", "MainWindow", "Cursor1", wCursor1, kWordCapacity},
    {"wCursor2", "MainWindow", "Cursor2", wCursor2, kWordCapacity},
    {"wFile", "Others", "File", wFile, kWordCapacity},
    {"wNotes", "Others", "Notes", wNotes, kWordCapacity},
    {"wRecords", "Others", "Records", wRecords, kWordCapacity},
    {"wPoints", "Others", "Points", wPoints, kWordCapacity},
    {"wIndex", "Others", "Index", wIndex, kWordCapacity},
    {"wVersion", "Others", "Version", wVersion, kWordCapacity},
    {"wDegree[0]", "Others", "DegreeC", wDegree[0], kWordCapacity},
    {"wDegree[1]", "Others", "DegreeF", wDegree[1], kWordCapacity},
    {"wRhUnit", "Others", "RHUnit", wRhUnit, kWordCapacity},
    {"wStatistic", "Others", "Statistic", wStatistic, kWordCapacity},
    {"wUnit", "Others", "Unit", wUnit, kWordCapacity},
    {"wRate", "Others", "Rate", wRate, kWordCapacity},
    {"wStartMode0", "LoggerSetWindow", "StartMode0", wStartMode0, kWordCapacity},
    {"wStartMode1", "LoggerSetWindow", "StartMode1", wStartMode1, kWordCapacity},
    {"wStartMode2", "LoggerSetWindow", "StartMode2", wStartMode2, kWordCapacity},
    {"wStartMode3", "LoggerSetWindow", "StartMode3", wStartMode3, kWordCapacity},
    {"wStartMode4", "LoggerSetWindow", "StartMode4", wStartMode4, kWordCapacity},
    {"wStartMode20", "LoggerSetWindow", "StartMode20", wStartMode20, kWordCapacity},
    {"wUnit4", "LoggerSetWindow", "Unit4", wUnit4, kWordCapacity},
    {"wUnit3", "LoggerSetWindow", "Unit3", wUnit3, kWordCapacity},
    {"wUnit2", "LoggerSetWindow", "Unit2", wUnit2, kWordCapacity},
    {"wUnit1", "LoggerSetWindow", "Unit1", wUnit1, kWordCapacity},
    {"wHistogramT", "StatisticWindow", "THistogramName", wHistogramT, kWordCapacity},
    {"wHistogramT2", "StatisticWindow", "T2HistogramName", wHistogramT2, kWordCapacity},
    {"wHistogramR", "StatisticWindow", "RHistogramName", wHistogramR, kWordCapacity},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run and its
// size follows the rows. The rows are constant, but their text pointers lead to writable arrays: a
// write through them changes the globals at once.
std::span<const StoreString> localStringTable() { return kStore; }

// Leaves every text empty rather than restoring some default wording, so the language file's
// strings have to be stored again before they can be displayed. The arrays stay where they are,
// and pointers to them remain valid.
void resetLocalStrings() {
  // The full capacity is cleared, so nothing of a longer old text remains behind a shorter new
  // one. Because s.text is a pointer, sizeof would give the pointer's size; the row's capacity is
  // the only bound, and one larger than the array would wipe whatever lies next to it.
  for (const StoreString& s : kStore) std::memset(s.text, 0, s.capacity);
}
