/*
 * Builds and saves the game's script packages from one table, in three separate steps.
 * RegisterGameScriptClasses makes the classes exist and their natives findable, AddGameScriptParts
 * then gives the classes their members, structs and functions, and SaveGameScriptPackages writes
 * the results out. The steps pass nothing to each other directly: they meet in the native registry
 * and in the packages in memory, reached by name. Building and saving both walk the table from top
 * to bottom, so the order of its rows is the build order.
 */
#include "devkit/game/GameScriptPackages.h"
#include "core/object/CoreClasses.h"
#include "core/script/Script.h"
#include "devkit/game/JexAIScript.h"
#include "devkit/game/JexBaseScript.h"
#include "devkit/game/GameplayScript.h"
#include "devkit/game/JexCharactersScript.h"
#include "devkit/game/JexEffectsScript.h"
#include "devkit/game/JexInventoryScript.h"
#include "devkit/game/JexVehicleScript.h"
#include "devkit/game/MissionScript.h"
#include "devkit/game/WargameHUDScript.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/Actor.h"
#include "game/glue/GamePackages.h"

#include <cstring>

const TCHAR JexBaseScriptFile[] = "jexBase.u";
const TCHAR JexCharactersScriptFile[] = "jexCharacters.u";
const TCHAR JexAIScriptFile[] = "jexAI.u";
const TCHAR JexEffectsScriptFile[] = "jexEffects.u";
const TCHAR JexInventoryScriptFile[] = "jexInventory.u";
const TCHAR JexGameplayScriptFile[] = "jexGameplay.u";
const TCHAR JexVehiclesScriptFile[] = "jexVehicles.u";
const TCHAR JexHUDScriptFile[] = "jexHUD.u";
const TCHAR JexScriptedScriptFile[] = "jexScripted.u";

// A package's classes derive from those of the packages above it.
const FGameScriptPackage GameScriptPackages[GameScriptPackageCount] = {
	{"jexBase", JexBaseScriptFile, &AddJexBaseScript},
	{"jexCharacters", JexCharactersScriptFile, &AddJexCharactersScript},
	{"jexAI", JexAIScriptFile, &AddJexAIScript},
	{"jexScripted", JexScriptedScriptFile, &AddJexScriptedScript},
	{"jexEffects", JexEffectsScriptFile, &AddJexEffectsScript},
	{"jexInventory", JexInventoryScriptFile, &AddJexInventoryScript},
	{"jexHUD", JexHUDScriptFile, &AddWargameHUDScript},
	{"jexGameplay", JexGameplayScriptFile, &AddJexGameplayScript},
	{"jexVehicles", JexVehiclesScriptFile, &AddJexVehiclesScript},
};

namespace
{
	// Compares the function pointers over the whole slot table, so that registering again takes no
	// second slot for the same lookup.
	bool InRegistry(FNativeLookup Lookup)
	{
		FNativeLookup* Slots = NativeRegistry();
		for (INT i = 0; i < NATIVE_REGISTRY_SLOTS; i++)
			if (Slots[i] == Lookup)
				return true;
		return false;
	}

	// A game package's classes that have a member list get their script
	// parts from it; the structs their members use are the engine
	// package's.
	bool AddListedScriptParts(const FNativePackage& Package, UObject* ScriptPackage)
	{
		UObject* Structs = AActor::GetClassObject()->GetOuter();
		bool Ok = true;
		for (INT i = 0; i < Package.ClassCount; i++)
		{
			UClass* Class = Package.Classes[i]();
			// The same lists are walked once for the engine's package and once per table row, ten
			// times in all; the outer test lets a class through only in its own package's pass.
			// AddScriptPart stands before "&& Ok" so that one refusal doesn't skip the classes
			// after it.
			if (Class && Class->NativeMembers && Class->GetOuter() == ScriptPackage)
				Ok = AddScriptPart(Class, Structs) && Ok;
		}
		return Ok;
	}
}

void RegisterGameScriptClasses()
{
	for (const FNativePackage* Package : GamePackages)
	{
		for (INT i = 0; i < Package->ClassCount; i++)
			Package->Classes[i]();
		for (INT i = 0; i < Package->FinderCount; i++)
			if (!InRegistry(Package->Finders[i]))
				AddNativeLookup(Package->Finders[i]);
	}
}

namespace
{
	// The structs a game package declares itself: its classes' members
	// take them from there, not from the engine's package.
	const struct
	{
		// "HUDIcon" is listed for both jexBase and jexHUD: each of the two packages gets a struct
		// of its own under that name.
		const TCHAR* Package;
		const TCHAR* Struct;
	} GameStructs[] = {
		{"jexBase", "HUDIcon"}, {"jexBase", "SpeechSoundInfo"}, {"jexBase", "EnemyUnitSeen"}, {"jexBase", "FormationNavPoint"},
		{"jexBase", "SeeAndSuppressRecord"}, {"jexBase", "HUDSplat"}, {"jexBase", "HUDMessageSlot"},
		{"jexHUD", "HUDIcon"}, {"jexHUD", "HUDGlyph"}, {"jexHUD", "GlyphWord"}, {"jexVehicles", "TankWheel"},
		{"jexAI", "TimedFlag"}, {"jexAI", "TargetInfo"}, {"jexAI", "CoverCandidate"}, {"jexAI", "VantageCandidate"}, {"jexAI", "GrenadeCandidate"}, {"jexAI", "TankTarget"}, {"jexScripted", "ActorCacheEntry"}, {"jexScripted", "ScriptedMove"}};
}

bool AddGameScriptParts()
{
	bool Ok = true;
	UObject* Engine = AActor::GetClassObject()->GetOuter();
	for (const FNativePackage* Native : GamePackages)
		Ok = AddListedScriptParts(*Native, Engine) && Ok;
	for (const FGameScriptPackage& Script : GameScriptPackages)
	{
		UObject* Package = UObject::CreatePackage(nullptr, Script.Name);
		// The package's own structs go in before the member lists are read, since members may be
		// of these types.
		for (const auto& Own : GameStructs)
			if (strcmp(Own.Package, Script.Name) == 0)
				AddScriptPartStruct(Package, Own.Struct);
		for (const FNativePackage* Native : GamePackages)
			Ok = AddListedScriptParts(*Native, Package) && Ok;
		// Here Ok comes first: after any failure the remaining builders are not run, while member
		// lists are still processed.
		Ok = Ok && Script.Build(Package);
		// Follows the builder, so that the events it added are there to be marked.
		MarkProbeEvents(Package);
	}
	return Ok;
}

bool SaveGameScriptPackages()
{
	bool Ok = true;
	// Each package is tried even when an earlier one could not be saved.
	for (const FGameScriptPackage& Script : GameScriptPackages)
		Ok = SaveScriptPackage(UObject::CreatePackage(nullptr, Script.Name), Script.File) && Ok;
	return Ok;
}
