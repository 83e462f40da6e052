// The animated pawn's class, its member list and natives, and the empty
// class that goes with queued pawn animations.
#include "engine/pawn/AnimPawn.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"

IMPLEMENT_CLASS(AAnimPawn, "Engine", "AnimPawn", CF_Config)
IMPLEMENT_CLASS(UPawnAnimExtra, "Engine", "PawnAnimExtra", 0)

#define NATIVE_MEMBER_CLASS AAnimPawn
#define NATIVE_MEMBER_NAME "AnimPawn"
#define NATIVE_MEMBER_FILE "engine/pawn/AnimPawnMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UPawnAnimExtra, "PawnAnimExtra")

#define P_FINISH Stack.SkipEndOfParms()

DWORD AAnimPawn::execDrawSelfForJEXHudC(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UObject* Canvas = Stack.ReadObjectParm();
	UObject* HUD = Stack.ReadObjectParm();
	UObject* Unused = Stack.ReadObjectParm();
	UObject* Selector = Stack.ReadObjectParm();
	P_FINISH;
	((AAnimPawn*)Context)->DrawSelfForHUD(Cast<UCanvas>(Canvas), Cast<AHUD>(HUD), Unused, Selector);
	return NR_NoValue;
}

DWORD AAnimPawn::execSetCharacterRank(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	const FLOAT Rank = Stack.ReadFloatParm();
	P_FINISH;
	const FLOAT Value = Rank / 255.f;
	GCharacterRank = FPlane(Value, Value, Value, Value);
	return NR_NoValue;
}

namespace
{
	FNativeRow AnimPawnNatives[] = {
		{"intAAnimPawnexecDrawSelfForJEXHudC", &AAnimPawn::execDrawSelfForJEXHudC, nullptr},
		{"intAAnimPawnexecSetCharacterRank", &AAnimPawn::execSetCharacterRank, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindAnimPawnNative(const TCHAR* Name)
{
	return FindNativeRow(AnimPawnNatives, Name);
}
