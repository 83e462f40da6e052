#pragma once
#include "core/Types.h"

// The start-up's reading of the command line, and the poll that keeps the
// console's system services answered during long operations.

// Reads GetCommandLineText():
// - "-ll" sets LinearLoadReplay, "-sle" sets LinearLoadRecord (a switch is
//   a word after "-" or "/");
// - the data root: the first of the texts "-HOST" (host), "-MSHOST" and
//   "-MSUMD" (memory stick, which then becomes the current directory)
//   found anywhere in the line, in that order; the disc otherwise;
// - StartMapName: the map the line begins with (up to the first blank or
//   "?"; none when the line begins with a switch), without its extension;
//   MenuMapMode when that name contains "menumap" (without regard to case).
void SetupFlagsFromCommandLine();

