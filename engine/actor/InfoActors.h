#pragma once
#include "core/math/Color.h"
#include "engine/actor/Actor.h"

class AController;
class APawn;
class APlayerController;
class AIJexPawnList;
class AIAISpeechManager;
class UIImpactManager;
class UTexture;

// Actors that hold information rather than things in the world.
class AInfo : public AActor
{
	DECLARE_CLASS(AInfo, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/InfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInfo()
	{}
};

// A zone of the BSP model.
class AZoneInfo : public AInfo
{
	DECLARE_CLASS(AZoneInfo, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/ZoneInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AZoneInfo()
	{}

	DECLARE_NATIVE(execZoneActors)
};

// The zone that shows the sky.
class ASkyZoneInfo : public AZoneInfo
{
	DECLARE_CLASS(ASkyZoneInfo, AZoneInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/SkyZoneInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ASkyZoneInfo()
	{}
};

// A navigation point a triggered script blocked (script struct
// "BlockedNavPoint"): the point and a word whose bit 0 is the blocked bit.
struct FBlockedNavPoint
{
	UActorLite* Point = nullptr;
	DWORD BlockFlags = 0;
};

// The path a triggered script sends a vehicle along (offline): the
// vehicle, the index into Tags of the node it drives to, the script's own
// array of node tags (not a copy: Owner, the script, keeps it, and its
// destruction finishes the record), the node it drives to and the node of
// the last tag; bDone 1 once the path is finished or broken off.
struct FVehiclePath
{
	APawn* Vehicle = nullptr;
	INT TagIndex = 0;
	TArray<FName>* Tags = nullptr;
	UActorLite* CurrentNode = nullptr;
	UActorLite* LastNode = nullptr;
	BYTE bDone = 0;
	AActor* Owner = nullptr;
};

// An entry of the level info's weapon list.
struct FLevelWeapon
{
	FString WeaponClassName;
};

// The level info's two default threat actors.
typedef AActor* FThreatActors[2];

// The level's own info actor, always the level's first actor.
class ALevelInfo : public AZoneInfo
{
	DECLARE_CLASS(ALevelInfo, AZoneInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/LevelInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online: the pause, time and game values while changed, the physics
	// scales in the first update (those its script part declares).
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Online (InfoNetUpdates.cpp): a received DefaultGravity that changed
	// becomes the Z part of the default physics volume's gravity.
	void SaveStateBeforeNetUpdate() override;
	void ApplyNetUpdate() override;
	// NetMode values.
	static constexpr BYTE NM_Standalone = 0;
	static constexpr BYTE NM_DedicatedServer = 1;
	static constexpr BYTE NM_ListenServer = 2;
	static constexpr BYTE NM_Client = 3;
	// EngineStatus values: what the engine is busy with, which the HUD
	// shows over the view.
	static constexpr BYTE STATUS_Idle = 0;
	static constexpr BYTE STATUS_Loading = 1;
	static constexpr BYTE STATUS_Saving = 2;
	static constexpr BYTE STATUS_Connecting = 3;
	static constexpr BYTE STATUS_Precaching = 4;
	ALevelInfo()
	{}

	// Zones and volumes. The level info's zone is itself, with no events
	// and no volume.
	void SetZone(UBOOL bTest, UBOOL bForceRefresh) override;
	void CheckVolumeTouches() override {}
	void CheckPhysicsVolumes(TArray<AActor*>& Volumes) override { (void)Volumes; }
	// The physics volume of highest priority at Location (the level's
	// default one when no other holds it); with bUseTouching only the
	// volumes Actor touches are asked.
	APhysicsVolume* GetPhysicsVolume(const FVector& Location, AActor* Actor, bool bUseTouching);
	// The level's catch-all physics volume, spawned at the origin on first
	// use; null when it cannot be spawned.
	APhysicsVolume* GetDefaultPhysicsVolume();

	// The first local player's controller (a player controller whose
	// Player is a viewport), kept once found; null when there is none.
	AActor* GetLocalPlayerController();
	// The map's localised text for Key: Section "LocalizedStrings" and the
	// map's own package ("S_" and its localisation name in capitals, or
	// the override) unless given.
	FString S_Localize(const TCHAR* Key, const TCHAR* Package, const TCHAR* Section);

	DECLARE_NATIVE(execGetLocalPlayerController)
	DECLARE_NATIVE(execS_Localize)
	DECLARE_NATIVE(execIfTimeOut)
	DECLARE_NATIVE(execGetMultiplayerMode)
	DECLARE_NATIVE(execResetLevelInNative)

	// Whether the level is the game engine's entry level: its engine is a
	// game engine that has no entry level or whose current level is its
	// entry level. False without a level or engine.
	UBOOL IsEntry();
	DECLARE_NATIVE(execGetAddressURL)
	DECLARE_NATIVE(execGetLocalURL)
	DECLARE_NATIVE(execIsEntry)
	DECLARE_NATIVE(execDetailChange)

	// The profile and save-game manager: the level's engine's client's
	// (a ULoadSaveManager); null when any of them is missing. With the
	// script's saved games below, through the manager, it lives with the
	// manager in the front end (frontend/saves/SaveGameNatives.h).
	UObject* GetLoadSaveManager();
	DECLARE_NATIVE(execSaveGameIsDirty)
	DECLARE_NATIVE(execSaveGameDeletePackage)
	DECLARE_NATIVE(execSaveGameUnloadPackage)
	DECLARE_NATIVE(execSaveGameSavePackage)
	DECLARE_NATIVE(execSaveGameLoadPackage)
	DECLARE_NATIVE(execSaveGameGetManifest)
	DECLARE_NATIVE(execSaveGameCreateObject)
};

// The network connection tick sets it when a connection times out (or a
// client loses its control channel); with it a client's link to its server
// timed out (GServerConnectionLost), or a server's link to a client
// (GClientConnectionLost). Only the connection tick raises them.
extern BYTE GNetTimedOut;
extern BYTE GServerConnectionLost;
extern BYTE GClientConnectionLost;
// The multiplayer mode the level info reports; nothing sets it.
extern INT GMultiplayerMode;
