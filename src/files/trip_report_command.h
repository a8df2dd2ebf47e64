// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Report command of the main window and the limits window: the trip report of the records
// shown, to a PDF file or a printer.

#include <string>

#include "report/trip_report.h"

// The trip report's facts of the records shown (logger `id`): the model and firmware the
// logger reported, the data's name, how the download ended.
TripReportInput reportOfShownRecords(const std::string& id);

int cReportCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void registerTripReportCallbacks();
