// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitor's one link to its logger. The link layer binds it to the serial port and the
// windows; the other layers ask it for work (a request, Start, Stop) and read its state.

#include "protocol/logger_link.h"

inline LoggerLink monitorLink;
