#include "devkit/script/ReplicationScript.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"

namespace
{
	struct FReplicatedMembers
	{
		const TCHAR* Class;
		const TCHAR* const* Names;
	};

	const TCHAR* const ActorLiteNames[] = {"Location", "Rotation", "Base", "Physics", "CollisionRadius", "CollisionHeight", nullptr};
	const TCHAR* const ActorNames[] = {"bOnlyDrawIfAttached", "RelativeLocation", "RelativeRotation", "AttachmentBone", "bFixedRotationDir",
		"bRotateToDesired", "RotationRate", "DesiredRotation", "Velocity", "AmbientSound", "SoundRadius", "SoundVolume", "SoundPitch",
		"DrawScale", "DrawType", "bCollideActors", "bCollideWorld", "bOnlyOwnerSee", "Texture", "RepSkin", "Style", "PrePivot",
		"bProjTarget", "bBlockActors", "bBlockPlayers", "Owner", "Inventory", "Instigator", "AmbientGlow", "bUnlit", "Mesh", "SimAnim",
		"StaticMesh", "LightType", "LightEffect", "LightBrightness", "LightHue", "LightSaturation", "LightRadius", "LightPeriod",
		"LightPhase", "bSpecialLit", "bHidden", "Role", "RemoteRole", "bNetOwner", "bTearOff", "bHardAttach", nullptr};

	const TCHAR* const PawnNames[] = {"PlayerReplicationInfo", "Health", "m_flEncumberance", "PawnTeam", "Controller", "SelectedItem",
		"GroundSpeed", "WaterSpeed", "AirSpeed", "AccelRate", "JumpZ", "MinJumpZ", "bSteadyFiring", "eWeaponAimedState", "HitDamageType",
		"TakeHitLocation", "AnimAction", "bSimulateGravity", "bIsCrouched", "bIsWalking", "bIsTyping", "HeadScale", "bWantsToCrouch",
		"bInitializeAnimation", "TearOffMomentum", "bGotoDeadState", "PawnPosition", nullptr};
	const TCHAR* const MoverNames[] = {"SimOldPos", "SimOldRotPitch", "SimOldRotYaw", "SimOldRotRoll", "SimInterpolate", "RealPosition",
		"RealRotation", nullptr};

	const TCHAR* const ControllerNames[] = {"PlayerReplicationInfo", "Pawn", "PawnClass", nullptr};
	const TCHAR* const PlayerControllerNames[] = {"GameReplicationInfo", "NetSplitID", "TargetViewRotation", "TargetEyeHeight",
		"TargetWeaponViewOffset", nullptr};

	const TCHAR* const LevelInfoNames[] = {"Pauser", "OraclePauser", "TimeDilation", "DefaultGravity", "AuthMode", "bSoundBeginPlay",
		"bAnyoneSpeaking", "nSpeakingIndex", "DifficultyLevel", "KarmaTimeScale", "RagdollTimeScale", "KarmaGravScale", nullptr};

	const TCHAR* const PlayerReplicationInfoNames[] = {"Ping", "PlayerName", "Team", nullptr};
	const TCHAR* const GameReplicationInfoNames[] = {"MOTDLine1", "MOTDLine2", "MOTDLine3", "MOTDLine4", nullptr};

	const TCHAR* const TeamInfoNames[] = {"TeamIndex", nullptr};
	const TCHAR* const WeaponNames[] = {"Ammo", "FireRateAtten", "ClientState", "ClipAmt", "m_bIsReloading", nullptr};
	const TCHAR* const WeaponAttachmentNames[] = {"mHitLocation", "SpawnHitCount", "FlashCount", "FiringMode", "bAutoFire", nullptr};
	const TCHAR* const StationaryWeaponsNames[] = {"bActive", "TeamIndex", nullptr};
	const TCHAR* const VehicleNames[] = {"bDriving", "bTeamLocked", "Driver", "Team", "bVehicleDestroyed", "WheelsScale", "bHUDTrackVehicle",
		nullptr};

	const FReplicatedMembers Table[] = {
		{"ActorLite", ActorLiteNames},
		{"Actor", ActorNames},
		{"Pawn", PawnNames},
		{"Mover", MoverNames},
		{"Controller", ControllerNames},
		{"LevelInfo", LevelInfoNames},
		{"PlayerReplicationInfo", PlayerReplicationInfoNames},
		{"PlayerController", PlayerControllerNames},
		{"GameReplicationInfo", GameReplicationInfoNames},
		{"Weapon", WeaponNames},
		{"WeaponAttachment", WeaponAttachmentNames},
		{"StationaryWeapons", StationaryWeaponsNames},
		{"Vehicle", VehicleNames},
		{"TeamInfo", TeamInfoNames},
	};
}

void MarkReplicatedMembers(UClass* Class)
{
	if (!Class)
		return;
	for (const FReplicatedMembers& Entry : Table)
	{
		if (StrCompareNoCase(Class->GetName(), Entry.Class) != 0)
			continue;
		for (const TCHAR* const* Name = Entry.Names; *Name; Name++)
			for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
				if ((F->Class->ClassFlags & CF_IsProperty) && StrCompareNoCase(F->GetName(), *Name) == 0)
					((UProperty*)F)->PropFlags |= PF_Net;
	}
}
