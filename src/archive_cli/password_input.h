// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A password from a terminal without echo, or from a descriptor a script gives.

#include <optional>
#include <string>

// The first line read from `fd` (without its line end); nothing when nothing could be read.
std::optional<std::string> readPasswordLine(int fd);
// Shows `prompt` on the controlling terminal and reads a line there with echo off; nothing
// without a terminal.
std::optional<std::string> askPasswordOnTerminal(const std::string& prompt);
