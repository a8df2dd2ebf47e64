// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/link_timing.h"

// The build fails unless the counts keep this order, now 5 < 15 < 20.
static_assert(kReplyWindowTicks < kRecordSilenceTicks, "a record's silence outlasts a reply window");
static_assert(kRecordSilenceTicks < kStopPhaseTicks, "the stop phase outlasts the silence of a download");
