#pragma once
#include "core/containers/Map.h"
#include "core/containers/Name.h"
#include "engine/framework/Input.h"

class FURL;
class FOutputDevice;
class UObject;
class UEngine;
class ULevel;
class ULevelBase;
class AActor;
class ALevelInfo;
class UAudioSubsystem;
struct FGuid;

// Small routines the game engine's init, tick, travel, map loading and
// saved games share.

// Fills URL from the command line: the first token (the one after
// "SERVER" when that comes first; the default local map when there is none
// or it is a switch) parsed against the "DefaultPlayer" options of the
// user ini, as a partial URL. The start token is kept in Token (TokenSize
// characters with its end, START_TOKEN_SIZE in the init).
void BuildStartURL(FURL& URL, TCHAR* Token, INT TokenSize);
constexpr INT START_TOKEN_SIZE = 4096;
// Opens the menu a URL asks for ("MENU=", with "MENUARG1=" and
// "MENUARG2="): the controller's script event "OpenMenu". Controller null
// takes the first viewport's GUI controller. Nothing without a client, a
// viewport, a controller or a menu name; nothing in the offline build.
void OpenURLMenu(UEngine* Engine, const FURL& URL, UObject* Controller);
// A play actor for each of the client's viewports in Level; errors are
// dropped.
void SpawnViewportPlayers(ULevel* Level, const FURL& URL);
// Writes the actor's travel text: its class and name, then each element of
// its travel properties that differs from the class defaults. Nothing for
// an actor without the travel flag.
void ExportTravelActor(FOutputDevice& Ar, AActor* Actor);
// The actor flag (in ActorFlags3) of actors that travel with the player.
constexpr DWORD ActorTravelFlag = 0x40000;
// The GUID's four words as 32 upper-case hexadecimal digits, in the next
// scratch text.
const TCHAR* GuidToText(const FGuid& Guid);
// Garbage collection before a saved game loads: keeps the objects with the
// keep flag and those of the field, sound, scene manager and texture
// classes.
void CollectGarbageKeepingAssets();
// The keep flag of objects that survive map changes.
constexpr DWORD OBJECT_KeepFlag = 0x04000000;

// The level info of a full level (entry 0 of its actors), or null for none
// or a pending level.
ALevelInfo* InfoOf(ULevelBase* Level);
// The server connection of a level's network driver (a client's), or null.
UObject* ServerConnectionOf(ULevelBase* Level);
// Closes the control channel of a level's server connection and sends
// what is queued, when there is one.
void CloseServerChannel(ULevelBase* Level);
// Calls the script event "CloseAll" with Value on a GUI controller (none:
// nothing).
void CloseAllMenus(UObject* Controller, UBOOL Value);
// Pumps the sound engine Steps times so that a fade is heard before a long
// operation stops the frames: the fades advanced by StepSeconds (for the
// level info), one update without a listener, then a sleep of SleepTime
// (none while the game's frames pace the sound, which mixes nothing
// between frames).
void PumpAudioFades(UAudioSubsystem* Audio, ALevelInfo* LevelInfo, INT Steps, FLOAT StepSeconds, FLOAT SleepTime);

// What a saved game remembers of the level's static mesh actors, by object
// name: hidden (map 0), and collide-actors, block-actors and block-players
// cleared (maps 1 to 3). Also the held-key state of the first viewport's
// input object at the last save. Both are process memory, not part of the
// saved file, and belong to the last save made, whatever save is loaded.
struct FSavedGameStore
{
	static constexpr INT MAP_COUNT = 4;
	static constexpr INT MAP_BUCKETS = 8;
	enum
	{
		MAP_Hidden = 0,
		MAP_NoCollideActors = 1,
		MAP_NoBlockActors = 2,
		MAP_NoBlockPlayers = 3,
	};
	TMap<FName, INT> Maps[MAP_COUNT];
	FInputStash KeyState;
	FSavedGameStore();
};
// Made by the game engine's init, freed by its destroy.
extern FSavedGameStore* SavedGameStore;
