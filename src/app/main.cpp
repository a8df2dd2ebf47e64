// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

// The result of velmoMain becomes the exit status, -1 for a failed start.
int main(int argc, char** argv) { return velmoMain(argc, argv); }
