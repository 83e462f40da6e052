#pragma once
#include "core/object/CoreClasses.h"

// The script packages the engine boots with, "Core" and "Engine", written
// from the classes' member lists and the bytecode assembler. The engine
// classes must be registered.

// Every engine class's script part (devkit/script/ScriptPartWriter.h), the
// actor's natives "LoadSound" (string SoundName) returning Cue and
// "AnimBlendParams" (int Stage, optional float BlendAlpha, InTime and
// OutTime, optional name BoneName, optional bool bGlobalPose),
// "GetBoneCoords" (name BoneName) and "GetTagCoords" (name Tag), each
// returning the frame (the struct Coords: Origin, XAxis, YAxis, ZAxis) of
// that bone or tag of the actor's skeletal mesh in the world, the
// particle emitter's natives "Trigger", "SuspendSpawning" and
// "UnSuspendSpawning", the player controller's native event "ClientTravel"
// (string URL, byte TravelType, bool bItems), the player's moves and input (devkit/script/PlayerMoveScript.h,
// devkit/script/PlayerInputScript.h) and the classes' default values
// (devkit/script/EngineScriptDefaults.h), in the package of the engine
// classes. False when a class refuses its part.
bool AddEngineScriptParts();

// The script of the base object class the engine's script calls: the
// native function "DynamicLoadObject" (string ObjectName, class
// ObjectClass, optional bool MayFail) returning the object, bound by name.
// It can be imported by other packages.
bool AddCoreScript();

// The script functions and events the boot calls by name:
// - InteractionMaster: "AddInteraction" (string ClassName, optional Object
//   Player) returning Interaction. It loads the class the name gives
//   ("ini:" names come from the system ini), makes an interaction of it,
//   makes the master its owner, lists it in the player's own interactions
//   when a player is given (as the viewport's interactions when the
//   engine's "Viewport" class declares "ViewportInteractions"; the player
//   becomes its owning viewport) or else in the shared ones, sends it
//   "Initialized" and answers it; None when the name gives no interaction
//   class.
// - GameInfo: "InitGame" (string Options, out string Error), "Login"
//   (string Portal, string Options, out string Error) returning a new
//   PlayerController, and "PostLogin" (PlayerController NewPlayer): a pawn
//   of the engine's pawn class at the level's first player start, which
//   the new player possesses (no pawn in a level without a player start);
// - PlayerController: the start of its input and of its pawn
//   (devkit/script/PlayerInputScript.h, AddPlayerStartScript).
// - SceneManager: a scene that starts at begin play with the level's local
//   player controller as its viewer (devkit/script/SceneManagerScript.h);
// - the saved games: the class "ProfileBase", the level info's saved-game
//   natives and the player controller's commands over them
//   (devkit/script/SaveGameScript.h).
// AddCoreScript must have run. False when a class lacks a member the
// script needs.
bool AddBootScript();

// "PostLogin" (PlayerController NewPlayer) of Game: a pawn of PawnClass at
// the level's first player start, on the American side (team 1), which the
// new player possesses. AddBootScript gives the engine's game info the one
// of the engine's pawn class; a game's rules give theirs their own pawn.
// AfterPossess, when given, is then called with the new pawn (a function
// of Game taking one pawn). Rules that declare "GivePlayerHUD"
// (PlayerController) have it called with the new player last.
bool AddPlayerPawnLogin(UClass* Game, UClass* PawnClass, UFunction* AfterPossess = nullptr);
// The game's "Login" event on Game: a new player controller of class
// Controller at the level's first player start (at the origin without
// one). False when an engine member is missing.
bool AddControllerLogin(UClass* Game, UClass* Controller);

// All of the above, then the two packages saved through the global file
// manager as CoreFile and EngineFile. False when something failed.
bool WriteEngineScriptPackages(const TCHAR* CoreFile, const TCHAR* EngineFile);
