// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress bar of a download: records received of those the logger announced, and the
// time the rest takes at the port's baud rate.

// A download begins: no bar until the records are asked for.
void downloadProgressStart();
// The records were asked for: the bar appears at 0.
void downloadProgressAsked();
// A record line of `lineBytes` bytes (its CR included) arrived and was stored.
void downloadProgressRecord(int lineBytes);
// The download is over, complete or not: the bar goes.
void downloadProgressEnd();

// The records a download should bring: the logger's value count divided by the values of one
// record, at most what the store holds.
int expectedRecords();
// Seconds that `records` more record lines of `lineBytes` bytes each take at `baudRate` (ten
// bits a byte: start, eight data bits, stop), rounded up.
long long secondsLeft(int records, double lineBytes, int baudRate);
