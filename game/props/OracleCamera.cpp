// The tactical camera: its class, the terrain trace, the tactical view's
// switches and the footer icon's call into the script.
#include "game/props/OracleCamera.h"
#include "core/base/BuildConfig.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/render/TacticalView.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/JexBaseNames.h"

// Gives the tactical camera's script its native side: a vertical trace for the terrain at a point,
// and switches for the global desaturation flag. Each exec function reads its parameters from the
// script stack, skips the end marker and then calls the matching method. The footer icon goes the
// other way, from native code into a script event whose results are copied back.
IMPLEMENT_CLASS(UOracleCamera, "jexBase", "OracleCamera", CF_Config)

#define NATIVE_MEMBER_CLASS UOracleCamera
#define NATIVE_MEMBER_NAME "OracleCamera"
#define NATIVE_MEMBER_FILE "game/props/OracleCameraMembers.inc"
#include "core/object/NativeMemberRows.inc"

bool UOracleCamera::TraceTerrain(const FVector& Location, FVector& HitLocation) const
{
	// Cleared first, so every failing path leaves the zero vector and not a stale or unset point.
	HitLocation = FVector(0.f, 0.f, 0.f);
	if (!ViewActor || !ViewActor->OwningLevel)
		return false;
	FCheckResult Hit;
	const FVector Reach(0.f, 0.f, TraceReach);
	// The segment runs upwards, from TraceReach below the point to TraceReach above it, so ground
	// is found on either side of Location. The zero extent makes it a plain line.
	const bool Missed =
		ViewActor->OwningLevel->LineCheckFirstHit(Hit, nullptr, Location - Reach, Location + Reach, TerrainTraceFlags, FVector(0.f, 0.f, 0.f));
	// A hit counts only when its record names what was hit.
	if (Missed || !Hit.Actor)
		return false;
	HitLocation = Hit.Location;
	return true;
}

void UOracleCamera::StartDesaturate()
{
	// The gate counts only in the offline build; elsewhere the flag is set unconditionally.
	if (IsOfflineBuild() && !DesaturationGate)
		return;
	GOracleDesaturateActive = 1;
}

void UOracleCamera::SetDesaturate(FLOAT Amount)
{
	(void)Amount;
	if (IsOfflineBuild() && !DesaturationGate)
		return;
	GOracleDesaturateActive = 0;
}

void UOracleCamera::EndTacticView()
{
	// Not subject to the gate, so leaving the tactical view clears the flag in either build.
	GOracleDesaturateActive = 0;
}

void UOracleCamera::CallGetUnitFooterIconType(INT& Type, INT& Variant, UObject* Member)
{
	RegisterJexBaseNames();
	// This block is handed to the event as raw bytes, so the order and types of its fields must
	// match the script's parameters. Type and Variant go in with the caller's values, which
	// therefore survive if the event leaves them alone.
	struct
	{
		INT Type;
		INT Variant;
		UObject* Member;
	} Parms = {Type, Variant, Member};
	CallEventWith(this, JEXBASE_GetUnitFooterIconType, &Parms, sizeof(Parms));
	Type = Parms.Type;
	Variant = Parms.Variant;
}

// bool TraceTerrain (out vector HitLocation, vector Location).
DWORD UOracleCamera::execTraceTerrain(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// The out parameter comes first in the script's declaration, so it must be read before the
	// location.
	BYTE* HitOut = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	const FVector Location = ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	FVector Hit;
	const bool Found = ((UOracleCamera*)Context)->TraceTerrain(Location, Hit);
	// The caller may have given no variable. When it did, it is written on a miss too, and then
	// receives the zero vector.
	if (HitOut)
		WriteVector(HitOut, Hit);
	return PutBool(Result, Found);
}

DWORD UOracleCamera::execPS2StartDesaturate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((UOracleCamera*)Context)->StartDesaturate();
	return NR_NoValue;
}

// PS2SetDesaturate (float Amount).
DWORD UOracleCamera::execPS2SetDesaturate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Has to be read even though the method ignores it, because the end marker lies behind it on
	// the stack.
	const FLOAT Amount = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((UOracleCamera*)Context)->SetDesaturate(Amount);
	return NR_NoValue;
}

DWORD UOracleCamera::execPS2EndDesaturate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((UOracleCamera*)Context)->EndDesaturate();
	return NR_NoValue;
}

DWORD UOracleCamera::execPS2EndTacticView(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	((UOracleCamera*)Context)->EndTacticView();
	return NR_NoValue;
}

namespace
{
	// Each key pairs a script native's name with its function, and the all-null row closes the
	// table, so new rows go above it.
	FNativeRow OracleCameraNatives[] = {
		{"intUOracleCameraexecTraceTerrain", &UOracleCamera::execTraceTerrain, nullptr},
		{"intUOracleCameraexecPS2StartDesaturate", &UOracleCamera::execPS2StartDesaturate, nullptr},
		{"intUOracleCameraexecPS2SetDesaturate", &UOracleCamera::execPS2SetDesaturate, nullptr},
		{"intUOracleCameraexecPS2EndDesaturate", &UOracleCamera::execPS2EndDesaturate, nullptr},
		{"intUOracleCameraexecPS2EndTacticView", &UOracleCamera::execPS2EndTacticView, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForUOracleCamera(const TCHAR* Key)
{
	return FindNativeRow(OracleCameraNatives, Key);
}
