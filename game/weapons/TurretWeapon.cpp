// The turret weapon's class, its refill of unlimited clips and its cone
// natives; the turret target point.
#include "game/weapons/TurretWeapon.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/game_engine/EngineNames.h"
#include "game/glue/JexBaseNatives.h"
#include "game/props/SmallActors.h"
#include "net/service/JexBaseNames.h"

// Joins the turret weapon to script in both directions. The natives read their operands off the
// script stack and pass them to the gun's virtual methods, so each mounted class gives its own
// answer. The free helpers go the other way: they raise a script function with a parameter block
// and read the reply out of it. A start request passes through here before the game weapon's, so
// an empty clip can be filled first.
IMPLEMENT_CLASS_ADDING(ATurretWeapon, "jexBase", "TurretWeapon", CF_Config)
IMPLEMENT_CLASS(ATurretTargetPoint, "jexBase", "TurretTargetPoint", 0)

#define NATIVE_MEMBER_CLASS ATurretWeapon
#define NATIVE_MEMBER_NAME "TurretWeapon"
#define NATIVE_MEMBER_FILE "game/weapons/TurretWeaponMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(ATurretTargetPoint, "TurretTargetPoint")

bool ATurretWeapon::TryStartFire()
{
	// Only the game's ammunition says it has unlimited clips.
	auto* Rounds = Cast<AjexAmmo>(Ammo[0]);
	if (ClipAmt <= 0 && Rounds && (Rounds->JexAmmoFlags & AjexAmmo::bUnlimitedClips))
	{
		// Nothing is taken from Ammo[0] for this. A clip with even one round left is not topped
		// up.
		ClipAmt = ClipSize;
		SetNetDirty();
	}
	return AjexWeapon::TryStartFire();
}

bool GetMuzzleLocationWorld(AActor* Gun, FVector& Out)
{
	struct
	{
		FVector ReturnValue;
	} Parms = {FVector(0.f, 0.f, 0.f)};
	UFunction* Function = Gun ? Gun->FindScriptFunction(ENGINE_GetMuzzleLocationWorld) : nullptr;
	// The block has room for the return value alone. A script function with a larger parameter
	// frame would write past it, so such a function is refused before the call.
	if (!Function || Function->ParamsSize > (INT)sizeof(Parms) || Function->ReturnValueOffset != 0)
		return false;
	Gun->CallEvent(Function, &Parms);
	Out = Parms.ReturnValue;
	return true;
}

FRotator GetTurretFireRotation(AActor* Gun)
{
	struct
	{
		FRotator FireRotation;
	} Parms = {FRotator(0, 0, 0)};
	AWeaponFire::SendFireEvent(Gun, "GetFireRotation", &Parms, sizeof(Parms));
	return Parms.FireRotation;
}

void ResetTurretAskingReload(ATurretWeapon* Gun)
{
	// The qualified name bypasses virtual dispatch, so a gun's own ResetFireState can call this
	// helper without recursing into itself.
	Gun->AjexWeapon::ResetFireState();
	if (Gun->NeedsToReload())
		AWeaponFire::SendFireEvent(Gun, "ReloadTurret", nullptr, 0);
}

DWORD ATurretWeapon::execPointIsInMyConeOfFire(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	const FVector Point = ReadVectorParm(Stack);
	const UBOOL bStrict = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((ATurretWeapon*)Context)->IsInConeOfFire(Point, bStrict != 0));
}

DWORD ATurretWeapon::execTargetIsInMyConeOfFire(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// Both operands are read before the target is tested, which keeps the stack in step. A null
	// target, or an object that is no actor, answers false.
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bStrict = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, Target && ((ATurretWeapon*)Context)->IsInConeOfFire(Target->Location, bStrict != 0));
}

DWORD ATurretWeapon::execFinishReload(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((ATurretWeapon*)Context)->FinishReload();
	return NR_NoValue;
}

namespace
{
	// The all-null row closes the table, so a new native's row goes above it.
	FNativeRow TurretWeaponNatives[] = {
		{"intATurretWeaponexecPointIsInMyConeOfFire", &ATurretWeapon::execPointIsInMyConeOfFire, nullptr},
		{"intATurretWeaponexecTargetIsInMyConeOfFire", &ATurretWeapon::execTargetIsInMyConeOfFire, nullptr},
		{"intATurretWeaponexecFinishReload", &ATurretWeapon::execFinishReload, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForATurretWeapon(const TCHAR* Key)
{
	return FindNativeRow(TurretWeaponNatives, Key);
}
