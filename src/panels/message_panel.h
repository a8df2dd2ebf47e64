// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message window: one text.

namespace msgctl {
constexpr int kMessage = 2;
}  // namespace msgctl
