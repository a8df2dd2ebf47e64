/*
 * Runs the whole session through velmoMain; a failed start-up gives a non-zero exit status.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return velmoMain(argc, argv); }
