#pragma once
#include "core/object/CoreClasses.h"

// The script side of the player's input, added to the engine's script parts
// (after AddPlayerMoveScript):
// - PlayerController: its input properties (the raw stick axes the
//   bindings write, the processed move, turn, strafe and look inputs the
//   end of each frame clears, and the crouch input a button holds), the
//   function "PlayerMove" (nothing outside a moving state) and the event
//   "PlayerTick": the input object processes the frame's input, then the
//   player moves;
// - PlayerInput: its native "PlayerInput" (PlayerController PC, float
//   DeltaTime).
// False when a class lacks a member the script needs.
bool AddPlayerInputScript(UClass* PlayerController, UClass* PlayerInput);

// The script of the player's start, added with the boot's script (the base
// object's "DynamicLoadObject" must exist):
// - PlayerController: the configured text "InputClass" (the class of its
//   input object, "Engine.PlayerInput" unless the system ini's
//   [Engine.PlayerController] names another), the event "InitInputSystem"
//   that makes the input object of that class (of the engine's input class
//   when the text names none), "Possess" (Pawn NewPawn): the controller
//   takes the pawn, which falls until it stands, and walks; and
//   "PreBeginPlay", which puts the controller in the level's controller
//   chain, as a player's (bCountsAsPlayer by default), so that the
//   sounds actors play reach it.
// False when a class lacks a member the script needs.
bool AddPlayerStartScript(UClass* PlayerController, UClass* PlayerInput, UFunction* DynamicLoad);
