// SPDX-License-Identifier: GPL-3.0-or-later
// velmo: the monitor of the loggers, in its window.

#include "app/startup.h"

int main(int argc, char** argv) { return velmoMain(argc, argv); }
