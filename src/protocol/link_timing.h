// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's counts, in timer ticks of the monitor's clock: one home for each.

// A command's reply window: an unanswered command is given up after this many ticks.
constexpr int kReplyWindowTicks = 5;
// A download ends after this many ticks without a record once the records were asked for.
constexpr int kRecordSilenceTicks = 15;
// After a stop ("Q"), records still arriving are read and dropped for this many ticks.
constexpr int kStopPhaseTicks = 20;
// A download's handshake ("I", "M", "t") may take up to three reply windows per command, also
// from a slow logger whose lines arrive in parts; a logger that answers but never completes it
// ends the download after this many ticks.
constexpr int kHandshakeTicks = 45;
// The reminders on the status line ("no logger", "records not saved") come every this many ticks.
constexpr int kReminderTicks = 16;
// A reply line holds at most this many bytes; a longer run is a line of its own.
constexpr int kMaxReplyLineBytes = 1024;
