#pragma once
#include "core/base/Types.h"

class UObject;

// The game's script packages as the sample disc holds them: the one writer
// of them. Each package's classes get their script parts from their member
// lists (devkit/script/ScriptPartWriter.h), then what the package's own
// builder adds (functions, events, states, defaults). A later package, or a
// class of a package, joins by a row here and a builder of its own.

// One package: its name, the file the disc holds it as (beside ENGINE.U, in
// upper case there) and its builder, which adds to the script parts of the
// package's classes. The game's classes are registered.
struct FGameScriptPackage
{
	const TCHAR* Name;
	const TCHAR* File;
	bool (*Build)(UObject* Package);
};
constexpr INT GameScriptPackageCount = 9;
extern const FGameScriptPackage GameScriptPackages[GameScriptPackageCount];

// "jexBase" as "jexBase.u", "jexCharacters" (the soldiers) as
// "jexCharacters.u", "jexAI" (which builds on "jexBase") as "jexAI.u",
// "jexScripted" (the triggered scripts, on "jexAI") as "jexScripted.u",
// "jexEffects" (the muzzle flashes and impacts) as "jexEffects.u",
// "jexInventory" (the weapons' fire modes) as "jexInventory.u",
// "jexHUD" (the wargame HUD, on the game HUD base) as "jexHUD.u",
// "jexGameplay" (the rules, on the soldiers and the HUD) as "jexGameplay.u",
// "jexVehicles" (the offline build's tanks) as "jexVehicles.u".
extern const TCHAR JexBaseScriptFile[];
extern const TCHAR JexCharactersScriptFile[];
extern const TCHAR JexAIScriptFile[];
extern const TCHAR JexEffectsScriptFile[];
extern const TCHAR JexInventoryScriptFile[];
extern const TCHAR JexGameplayScriptFile[];
extern const TCHAR JexVehiclesScriptFile[];
extern const TCHAR JexHUDScriptFile[];
extern const TCHAR JexScriptedScriptFile[];

// Registers the game packages' classes (game/glue/GamePackages.h) and puts
// their native lookups into the native-name registry where they are not
// yet, so that the script parts' native functions bind. Run after the
// engine classes are registered and before their script parts are added,
// so that the engine's defaults reach the game's classes too.
void RegisterGameScriptClasses();

// Adds every game package's script parts, and those of the game's classes
// of the engine's package (the mission manager) to that package. The engine's script package
// (devkit/script/EngineScriptPackage.h) and the sample's pawn dress
// (devkit/level/SampleSoldier.h) come first. False when a class refuses its
// part or a builder fails.
bool AddGameScriptParts();

// Saves each game package to its file through the global file manager.
bool SaveGameScriptPackages();
