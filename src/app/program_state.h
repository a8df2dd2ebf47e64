#pragma once
// The start-up values of every shared record and setting of the program, layer by layer.

void resetProgramState();
