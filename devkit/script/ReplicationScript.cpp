/*
 * Turns a table of class names, condition terms and member names into replication conditions in a
 * class's script. The terms of a condition are assembled as one bool expression, which is then
 * looked for in the class's script and appended if it is not there; the result is its byte offset.
 * WriteReplicatedMembers stores that offset in the properties of a group, while
 * AddReplicationCondition returns it for callers to store themselves. Since offsets point into the
 * script, existing code keeps its place and new code goes at the end.
 */
#include "devkit/script/ReplicationScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/containers/CString.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"

#include <cstring>
#include <vector>

namespace
{
	// The size of a group's term array and the limit for callers of AddReplicationCondition.
	constexpr INT MaxTerms = 4;

	// Members of a class under one condition, as its script's replication
	// block declares them.
	struct FReplicatedGroup
	{
		// Matched without regard to case against the class's own name, so a group for Controller
		// does not reach PlayerController.
		const TCHAR* Class;
		// Entries left out are null, which ends the list; a group that fills the array has no
		// null, so readers must also stop at MaxTerms.
		const TCHAR* Terms[MaxTerms];
		std::vector<const TCHAR*> Names;
	};

	// The lists of the native replication code, each member under the
	// condition its class's list sends it by.
	const std::vector<FReplicatedGroup>& Groups()
	{
		// Built on the first call and kept. A class may have several groups, one for each
		// condition; a name listed in two of them would end up with the later one's.
		static const std::vector<FReplicatedGroup> Table = {
			// Lite actors: each value under its own switch.
			{"ActorLite", {"bRepLocation"}, {"Location"}},
			{"ActorLite", {"bRepRotation"}, {"Rotation"}},
			{"ActorLite", {"bRepBase"}, {"Base"}},
			{"ActorLite", {"bRepPhysics"}, {"Physics"}},
			{"ActorLite", {"bRepCollisionSize"}, {"CollisionRadius", "CollisionHeight"}},
			// The base actor's list runs on the authority only.
			{"Actor", {"Authority"},
				{"bOnlyDrawIfAttached", "RelativeLocation", "RelativeRotation", "AttachmentBone", "bFixedRotationDir", "bRotateToDesired",
					"RotationRate", "DesiredRotation", "Velocity", "AmbientSound", "SoundRadius", "SoundVolume", "SoundPitch", "bHidden", "Role",
					"RemoteRole", "bNetOwner", "bTearOff", "bHardAttach"}},
			{"Actor", {"Authority", "bNetDirty"},
				{"DrawScale", "DrawType", "bCollideActors", "bCollideWorld", "bOnlyOwnerSee", "Texture", "RepSkin", "Style", "PrePivot",
					"bProjTarget", "bBlockActors", "bBlockPlayers", "Owner", "Inventory", "Instigator", "AmbientGlow", "bUnlit", "Mesh", "SimAnim",
					"StaticMesh", "LightType", "LightEffect", "LightBrightness", "LightHue", "LightSaturation", "LightRadius", "LightPeriod",
					"LightPhase", "bSpecialLit"}},
			{"PhysicsVolume", {"Authority", "bNetDirty"}, {"Gravity"}},
			{"Pawn", {"!bNetOwner"}, {"PawnPosition"}},
			{"Pawn", {"Authority", "bNetDirty"},
				{"PlayerReplicationInfo", "Health", "m_flEncumberance", "PawnTeam", "Controller", "eWeaponAimedState", "HitDamageType",
					"TakeHitLocation", "AnimAction", "bSimulateGravity", "bIsCrouched", "bIsWalking", "bIsTyping", "HeadScale", "bWantsToCrouch",
					"bInitializeAnimation", "TearOffMomentum", "bGotoDeadState"}},
			{"Pawn", {"Authority", "bNetDirty", "bNetOwner"}, {"SelectedItem", "GroundSpeed", "WaterSpeed", "AirSpeed", "AccelRate", "JumpZ", "MinJumpZ"}},
			{"Pawn", {"Authority", "bNetDirty", "!bNetOwner"}, {"bSteadyFiring"}},
			{"Mover", {"Authority"}, {"SimOldPos", "SimOldRotPitch", "SimOldRotYaw", "SimOldRotRoll", "SimInterpolate", "RealPosition", "RealRotation"}},
			{"Controller", {"Authority", "bNetDirty"}, {"PlayerReplicationInfo", "Pawn"}},
			{"Controller", {"Authority", "bNetDirty", "bNetOwner"}, {"PawnClass"}},
			{"PlayerController", {"Authority", "bNetOwner", "bNetDirty"}, {"GameReplicationInfo"}},
			{"PlayerController", {"Authority", "bNetOwner", "bNetInitial"}, {"NetSplitID"}},
			{"PlayerController", {"Authority", "bNetOwner"}, {"TargetViewRotation", "TargetEyeHeight", "TargetWeaponViewOffset"}},
			{"LevelInfo", {"Authority", "bNetDirty"},
				{"Pauser", "OraclePauser", "TimeDilation", "DefaultGravity", "AuthMode", "bSoundBeginPlay", "bAnyoneSpeaking", "nSpeakingIndex",
					"DifficultyLevel"}},
			{"LevelInfo", {"Authority", "bNetInitial"}, {"KarmaTimeScale", "RagdollTimeScale", "KarmaGravScale"}},
			{"PlayerReplicationInfo", {"Authority", "bNetDirty"}, {"Ping", "PlayerName", "Team"}},
			{"GameReplicationInfo", {"Authority", "bNetDirty", "bNetInitial"}, {"MOTDLine1", "MOTDLine2", "MOTDLine3", "MOTDLine4"}},
			{"GameReplicationInfo", {"Authority", "bNetDirty"}, {"SharedCmdForServer", "SharedCmdForClient"}},
			{"TeamInfo", {"Authority", "bNetInitial"}, {"TeamIndex"}},
			{"Weapon", {"Authority", "bNetOwner", "bNetDirty"}, {"Ammo", "FireRateAtten", "ClientState", "ClipAmt", "m_bIsReloading"}},
			{"WeaponAttachment", {"Authority", "bNetDirty"}, {"mHitLocation", "SpawnHitCount", "FlashCount", "FiringMode", "bAutoFire"}},
			{"StationaryWeapons", {"Authority", "bNetDirty"}, {"bActive", "TeamIndex"}},
			{"Vehicle", {"Authority", "bNetDirty"}, {"bDriving", "bTeamLocked", "Driver", "Team", "bVehicleDestroyed", "WheelsScale"}},
			{"Vehicle", {"Authority", "bNetInitial"}, {"bHUDTrackVehicle"}},
		};
		return Table;
	}

	// Stops at the first field of another owner, so an inherited property is not found and keeps
	// the condition its own class gave it. The class flag is checked before the cast because
	// functions and other fields share the list.
	UProperty* OwnProperty(UClass* Class, const TCHAR* Name)
	{
		for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
			if ((F->Class->ClassFlags & CF_IsProperty) && StrCompareNoCase(F->GetName(), Name) == 0)
				return (UProperty*)F;
		return nullptr;
	}

	// One term's code; false when it names no member.
	bool WriteTerm(FScriptAssembler& Code, UClass* Class, const TCHAR* Term)
	{
		// The two role words are recognised before the member lookup, so a member with such a name
		// could not be used as a term.
		const bool Authority = StrCompareNoCase(Term, "Authority") == 0;
		if (Authority || StrCompareNoCase(Term, "Remote") == 0)
		{
			UProperty* Role = FindScriptMember(Class, "Role");
			if (!Role)
				return false;
			// Role is a byte and is cast for the int comparison; the two words differ in the
			// operator and share the rest.
			Code.Native(Authority ? NATIVE_EqualEqualIntInt : NATIVE_LessIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(Role);
			Code.IntConst(ROLE_Authority).EndParms();
			return true;
		}
		// For "!bNetOwner" the lookup starts one character in, at "bNetOwner", and the flag's code
		// becomes the operand of the not operator, which EndParms closes.
		const bool Negated = Term[0] == '!';
		UProperty* Flag = FindScriptMember(Class, Negated ? Term + 1 : Term);
		if (!Flag || !Flag->IsA(UBoolProperty::GetClassObject()))
			return false;
		if (Negated)
			Code.Native(NATIVE_NotBool);
		Code.BoolInstance(Flag);
		if (Negated)
			Code.EndParms();
		return true;
	}

	// Terms[First..Count) as one expression: A && (B && ...), each second
	// operand behind its length as the short-circuit operator reads it.
	bool WriteTerms(FScriptAssembler& Code, UClass* Class, const TCHAR* const* Terms, INT First, INT Count)
	{
		// The last term stands alone and ends the recursion, which relies on First being below
		// Count.
		if (First + 1 == Count)
			return WriteTerm(Code, Class, Terms[First]);
		// Three terms such as Authority, bNetDirty, bNetOwner nest to the right: Authority &&
		// (bNetDirty && bNetOwner).
		Code.Native(NATIVE_AndAndBoolBool);
		if (!WriteTerm(Code, Class, Terms[First]))
			return false;
		Code.Token(TOKEN_Skip);
		const INT Length = Code.Hole();
		if (!WriteTerms(Code, Class, Terms, First + 1, Count))
			return false;
		Code.EndParms();
		// Measured after EndParms, so a false first operand steps over the second and the closing
		// token too. The length is counted from behind its own two bytes: with the hole at 10 and
		// the end at 30 it is 30 - 12 = 18.
		Code.Patch(Length, Code.Here() - (Length + 2));
		return true;
	}

	INT AddCondition(UClass* Class, const TCHAR* const* Terms, INT Count)
	{
		FScriptAssembler Code;
		// The count is tested first because WriteTerms would not reach its end with no terms.
		if (Count < 1 || !WriteTerms(Code, Class, Terms, 0, Count))
			return INDEX_NONE;
		// An expression already in the script serves again.
		const INT Size = (INT)Code.Code.size();
		// Compares at each byte offset, so a match may lie inside a longer condition: bNetDirty
		// alone can share the tail of Authority && bNetDirty. With 40 bytes of script and 12 of
		// code, offsets 0 to 28 are tried.
		for (INT At = 0; Class->Script && At + Size <= Class->ScriptSize; At++)
			if (memcmp(Class->Script + At, Code.Code.data(), (size_t)Size) == 0)
				return At;
		FScriptAssembler Whole;
		// The old script is copied in front unchanged, which keeps the offsets already handed out
		// valid.
		Whole.Code.assign(Class->Script, Class->Script + Class->ScriptSize);
		const INT At = Whole.Here();
		// Code assembled on its own can be appended anywhere, as the lengths in it are relative.
		Whole.Code.insert(Whole.Code.end(), Code.Code.begin(), Code.Code.end());
		// Replication offsets are stored in 16 bits, so the script may not outgrow them; the class
		// is unchanged when this fails.
		if (Whole.Here() > 0xFFFF)
			return INDEX_NONE;
		Whole.InstallInto(Class);
		return At;
	}
}

INT AddReplicationCondition(UClass* Class, std::initializer_list<const TCHAR*> Terms)
{
	if (!Class || Terms.size() > (size_t)MaxTerms)
		return INDEX_NONE;
	return AddCondition(Class, Terms.begin(), (INT)Terms.size());
}

bool WriteReplicatedMembers(UClass* Class)
{
	if (!Class)
		return false;
	bool Ok = true;
	for (const FReplicatedGroup& Group : Groups())
	{
		if (StrCompareNoCase(Class->GetName(), Group.Class) != 0)
			continue;
		INT Count = 0;
		while (Count < MaxTerms && Group.Terms[Count])
			Count++;
		const INT Condition = AddCondition(Class, Group.Terms, Count);
		// A group that fails is skipped and makes the result false, but the remaining groups are
		// still written.
		if (Condition == INDEX_NONE)
		{
			Ok = false;
			continue;
		}
		for (const TCHAR* Name : Group.Names)
		{
			// A listed member the class does not have cannot replicate.
			UProperty* P = OwnProperty(Class, Name);
			if (!P)
				continue;
			P->PropFlags |= PF_Net;
			// The members of a group share one copy of the condition.
			P->ReplicationOffset = (_WORD)Condition;
		}
	}
	return Ok;
}

TArray<const TCHAR*> ReplicatedMemberNames(const TCHAR* ClassName)
{
	// Lists the table's names without checking that the class has them. The pointers are to string
	// literals and stay valid.
	TArray<const TCHAR*> Names;
	for (const FReplicatedGroup& Group : Groups())
		if (StrCompareNoCase(ClassName, Group.Class) == 0)
			for (const TCHAR* Name : Group.Names)
				Names.AddItem(Name);
	return Names;
}
