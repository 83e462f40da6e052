#pragma once
#include "core/object/CoreClasses.h"

// The script side of the player's moves, added to the engine's script
// parts (after AddScriptPart has given the classes their members):
// - SavedMove: "SetMoveFor" (gathers the move's time, stamps it with the
//   level time, takes the acceleration, tap move and the controller's move
//   inputs as flags), "Clear" and "PostUpdate";
// - PlayerController: "GetFreeMove" (a spare move, or a new one),
//   "ProcessMove" (nothing outside a moving state), the server calls
//   "ServerMove", "ShortServerMove" and "RocketServerMove" (each hands the
//   move to NativeServerMove; replicated from a client to the authority),
//   the client calls "ClientAdjustPosition", "ShortClientAdjustPosition"
//   and "LongClientAdjustPosition" (devkit/script/PlayerAdjustScript.h), the
//   natives of the moves, the command "Jump" (the next move jumps), the
//   state "PlayerWalking" whose "PlayerMove" and "ProcessMove" run the
//   walking natives (a move that jumps makes the pawn jump), and
//   "PostNetBeginPlay", with which a client's own controller, made by the
//   server's replication, starts walking;
// - Pawn: "DoJump" (a walking pawn leaves the floor at JumpZ and falls) and
//   "ShouldCrouch" (the pawn wants to crouch or to stand).
// False when a class lacks a member the script needs.
bool AddPlayerMoveScript(UClass* PlayerController, UClass* SavedMove, UObject* StructOuter);
