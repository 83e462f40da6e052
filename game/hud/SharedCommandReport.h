#pragma once
#include "core/base/Types.h"

class APlayerController;

// The shared commands' part of the state line (QOR_STATE_REPORT), appended
// to Out (OutSize characters with the terminator) while either record of
// Player's game state holds a command:
//   "; shared in 1/1 at (x, y, z) beacon shown, out 0/0 sent no"
// the received record (kind/state and its place) as this console's HUD
// reads it (the host's record on a host, the client's on a client),
// whether the HUD's beacon shows it, then the sent record and whether the
// HUD holds it as sent. Nothing without a game state or while both
// records are empty.
void DescribeSharedCommands(APlayerController* Player, TCHAR* Out, INT OutSize);
