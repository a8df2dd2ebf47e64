// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program a test starts with an environment of its own still gets the sanitizer options of
// a sanitizer build (the known leaks of the system's libraries among them), and the test's
// clock: the faked time the suite may run at, and the time zone.

#include <cstdlib>
#include <string>
#include <vector>

inline void addSanitizerOptions(std::vector<std::string>& environment) {
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LD_PRELOAD", "FAKETIME",
                           "FAKETIME_DONT_FAKE_MONOTONIC", "FAKETIME_NO_CACHE", "TZ"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
}

// What a shell command is started with to run at the system's own time, without the suite's
// faked clock: a program of another account (the faked clock's shared state is this one's), or
// one that does not run under it.
inline constexpr const char* kWithoutFakedClock = "env -u LD_PRELOAD -u FAKETIME -u FAKETIME_SHARED ";
