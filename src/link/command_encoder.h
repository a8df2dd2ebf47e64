#pragma once
// Command lines to the logger: one letter, space-separated arguments, one CR.

// Formats the command `code` from the shared records into txBuf and writes it to the
// port. Returns what txCommand returns; a command the model has no form for sends nothing
// and returns 0.
int sendCommand(char code);
// Writes the bytes of `text` up to its terminating zero, without the zero.
int txCommand(const char* text);
