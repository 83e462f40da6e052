// The mounted guns' classes and member lists, and the MG42's mount.
#include "game/weapons/MountedGuns.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ConstructAdditions.h"
#include "game/glue/JexInventoryNatives.h"

IMPLEMENT_CLASS_ADDING(AWeapDEMG42_, "jexInventory", "WeapDEMG42_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEFlakvierling, "jexInventory", "WeapDEFlakvierling", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEMortar, "jexInventory", "WeapDEMortar", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSUsableMachineGun, "jexInventory", "WeapUSUsableMachineGun", CF_Config)
IMPLEMENT_CLASS(AMG42Factory, "jexInventory", "MG42Factory", CF_Config)

#define NATIVE_MEMBER_CLASS AWeapDEMG42_
#define NATIVE_MEMBER_NAME "WeapDEMG42_"
#define NATIVE_MEMBER_FILE "game/weapons/MountedMG42Members.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapDEFlakvierling
#define NATIVE_MEMBER_NAME "WeapDEFlakvierling"
#define NATIVE_MEMBER_FILE "game/weapons/FlakvierlingMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapDEMortar
#define NATIVE_MEMBER_NAME "WeapDEMortar"
#define NATIVE_MEMBER_FILE "game/weapons/MortarMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapUSUsableMachineGun
#define NATIVE_MEMBER_NAME "WeapUSUsableMachineGun"
#define NATIVE_MEMBER_FILE "game/weapons/UsableMachineGunMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AMG42Factory
#define NATIVE_MEMBER_NAME "MG42Factory"
#define NATIVE_MEMBER_FILE "game/weapons/MG42MountMembers.inc"
#include "core/object/NativeMemberRows.inc"

DWORD AWeapDEMG42_::execFaceRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// AimAt takes its argument by reference and writes the applied aim into it. That result ends
	// in this local copy; nothing is handed back to the script.
	FRotator Aim = ReadRotatorParm(Stack);
	// The operands are read in the order the script passes them, and the end of the list is
	// skipped before the gun is called. Left out, the calling script would go on reading in the
	// middle of this call.
	Stack.SkipEndOfParms();
	((AWeapDEMG42_*)Context)->AimAt(Aim);
	// The call yields no value, so Result is left untouched.
	return NR_NoValue;
}

DWORD AWeapDEMG42_::execSetFirstPersonZoom(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Comparing with 0 makes a plain true of whatever nonzero value the script passes.
	const bool bZoom = Stack.ReadBoolParm() != 0;
	Stack.SkipEndOfParms();
	((AWeapDEMG42_*)Context)->SetFirstPersonZoom(bZoom);
	return NR_NoValue;
}

// Uses TakeAimInput, the form that updates its argument, so the operand needs a named local here
// as well.
DWORD AWeapDEFlakvierling::execFaceRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	FRotator Aim = ReadRotatorParm(Stack);
	Stack.SkipEndOfParms();
	((AWeapDEFlakvierling*)Context)->TakeAimInput(Aim);
	return NR_NoValue;
}

// The MG42 has a native of the same name, but the two guns share only the turret base and each
// declares its own SetFirstPersonZoom. The context is cast to the exact class, so the two
// functions cannot stand in for each other.
DWORD AWeapUSUsableMachineGun::execSetFirstPersonZoom(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const bool bZoom = Stack.ReadBoolParm() != 0;
	Stack.SkipEndOfParms();
	((AWeapUSUsableMachineGun*)Context)->SetFirstPersonZoom(bZoom);
	return NR_NoValue;
}

namespace
{
	// A row's name is "int", the class name with its prefix letter, then the function name, run
	// together. The underscore before "exec" belongs to AWeapDEMG42_ itself, which is why the
	// other guns' names have none. The row of nulls closes the table, so new rows go above it.
	FNativeRow MountedMG42Natives[] = {
		{"intAWeapDEMG42_execFaceRotation", &AWeapDEMG42_::execFaceRotation, nullptr},
		{"intAWeapDEMG42_execSetFirstPersonZoom", &AWeapDEMG42_::execSetFirstPersonZoom, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow FlakvierlingNatives[] = {
		{"intAWeapDEFlakvierlingexecFaceRotation", &AWeapDEFlakvierling::execFaceRotation, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow UsableMachineGunNatives[] = {
		{"intAWeapUSUsableMachineGunexecSetFirstPersonZoom", &AWeapUSUsableMachineGun::execSetFirstPersonZoom, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

// Looks only in this class's own table, so a native registered for the turret base is not found
// through it.
FNativeRow* FindNativeForAWeapDEMG42_(const TCHAR* Key)
{
	return FindNativeRow(MountedMG42Natives, Key);
}

FNativeRow* FindNativeForAWeapDEFlakvierling(const TCHAR* Key)
{
	return FindNativeRow(FlakvierlingNatives, Key);
}

FNativeRow* FindNativeForAWeapUSUsableMachineGun(const TCHAR* Key)
{
	return FindNativeRow(UsableMachineGunNatives, Key);
}
