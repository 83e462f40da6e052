#pragma once
#include "core/object/CoreClasses.h"

// The client's half of the server's position corrections, added to the
// player controller's script part: "ClientAdjustPosition",
// "ShortClientAdjustPosition" and "LongClientAdjustPosition", replicated
// from the authority to its client. A correction older than the newest one
// taken is dropped; otherwise the moves the server has answered (those
// stamped at or before the correction) go back to the spare moves, the
// pawn (the controller itself without one) takes the server's place (on a
// mover base, relative to it), velocity, base and physics, the controller
// the server's state, and the moves not yet answered, then the held one,
// are played again from there. The newest correction's time stamp is the
// controller's script-only CurrentTimeStamp.
// False when a class lacks a member the script needs.
bool AddClientAdjustScript(UClass* PlayerController, UClass* SavedMove, UObject* StructOuter);
