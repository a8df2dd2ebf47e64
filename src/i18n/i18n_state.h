// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up values of the regional settings and of the string store.

void resetI18nState();
