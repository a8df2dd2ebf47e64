// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limit profile of the records shown, their verdict and excursions: the limits window, the
// verdict line of the statistics window and the limit lines of the main chart.

#include <functional>
#include <string>

#include "trip/excursions.h"
#include "views/views_state.h"  // the views' part of the program's state

// The records shown came from logger `id` ("" when they name none), from the data file `file`
// ("" for a download); `endedEarly` when their download did not bring every record announced.
// Takes the logger's saved profile (else the default one) and refreshes the windows that show
// the verdict.
void setShownRecordsLogger(const std::string& id, bool endedEarly, const std::string& file = {});
// The logger of the records shown, the file they came from and whether their download ended
// early.
const std::string& shownRecordsLogger();
const std::string& shownRecordsFile();
bool shownRecordsEndedEarly();
// Each new set of records shown (each call of setShownRecordsLogger) has a new number: what
// arrives later for older records is dropped.
unsigned long shownRecordsGeneration();
// Why the records shown are not verified (their file differs from the archived download), ""
// when nothing says so; the verdict lines and the trip report say it.
void setShownRecordsNotVerified(const std::string& why);
const std::string& shownRecordsNotVerified();

// The profile in force for the records shown.
const LimitProfile& activeLimitProfile();
// Replaces it (and saves it for the logger of the records shown when they name one). False
// when it could not be saved; it is in force anyway.
bool setActiveLimitProfile(const LimitProfile& profile);

// Told of each profile the limits window's Apply saved for a logger, with the profile before
// and after, when they differ (the monitor notes it in the archive).
using LimitsAppliedObserver =
    std::function<void(const std::string& loggerId, const LimitProfile& before, const LimitProfile& after)>;
void setLimitsAppliedObserver(LimitsAppliedObserver observer);

// The records shown against the profile in force, in the records' unit.
TripEvaluation evaluateShownRecords();

// The verdict in words: the overall verdict (with a note when the download ended early),
// then one line per channel of the model with its reasons.
std::string verdictLines(const TripEvaluation& evaluation);

// The name of a channel as the windows show it.
const char* limitChannelName(LimitChannel channel);

// Redraws what shows the verdict (limits window, statistics verdict) when it is shown.
void refreshLimits();
// Fills the statistics window's verdict line.
void showStatisticsVerdict();

// Puts cursor 1 on record `first` and cursor 2 on record `last`, moving the chart window (and
// widening it when needed) so that both are shown.
void showRecordsOnChart(int first, int last);

int cLimitsCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void registerLimitsCallbacks();
