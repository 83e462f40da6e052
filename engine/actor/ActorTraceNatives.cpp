// The script natives of the actor's traces, relative placement and drawn
// bounds, and the volume's containment test.
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

// Goes after the last parameter read and before the native's work, so the script stack is already
// past the call when that work runs.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// World geometry alone, and the first hit is enough, because the fast trace answers just yes
	// or no.
	constexpr DWORD FastTraceFlags = TRACE_World | TRACE_StopAtFirstHit;
}

// Each read takes the next parameter from the script stack, so the reads must keep this order even
// where a value is used much later. The out variables may be null when the script passed none.
DWORD AActor::execTrace(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	BYTE* HitLocationOut = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	BYTE* HitNormalOut = ReadOutVariable(Stack, (INT)sizeof(FScriptVector));
	const FVector TraceEnd = ReadVectorParm(Stack);
	// A script that leaves out the start traces from the actor's own location.
	const FVector TraceStart = ReadVectorParmOr(Stack, Self->Location);
	// When left out, an actor that collides with actors traces them and another traces the world
	// alone.
	const UBOOL bTraceActors = Stack.ReadBoolParm((Self->ActorFlags4 & bCollideActors) != 0);
	const FVector Extent = ReadVectorParm(Stack);
	BYTE* HitMaterialOut = ReadOutVariable(Stack, (INT)sizeof(UMaterial*));
	const UBOOL bTraceOption1 = Stack.ReadBoolParm();
	const UBOOL bTraceOption2 = Stack.ReadBoolParm();
	BYTE* HitInfoOut = ReadOutVariable(Stack, (INT)sizeof(INT));
	AActor* SourceActor = Cast<AActor>(Stack.ReadObjectParm());
	// The default 3 is Trace's plain mode, so an omitted mode adds neither the movement nor the
	// sight flag.
	const BYTE TraceMode = Stack.ReadByteParm(3);
	const UBOOL bTracePawns = Stack.ReadBoolParm(1);
	P_FINISH;

	FVector HitLocation, HitNormal;
	// The material is always asked for; a local stands in for a caller
	// that passed no variable.
	UMaterial* HitMaterial = nullptr;
	INT HitInfo = 0;
	AActor* Hit = Self->Trace(&HitLocation, &HitNormal, TraceEnd, TraceStart, bTraceActors, Extent, &HitMaterial, bTraceOption1,
		bTraceOption2, &HitInfo, SourceActor, TraceMode, bTracePawns);
	// Results go back once the trace is done, each one just where the script gave a variable.
	if (HitLocationOut)
		WriteVector(HitLocationOut, HitLocation);
	if (HitNormalOut)
		WriteVector(HitNormalOut, HitNormal);
	if (HitMaterialOut)
		memcpy(HitMaterialOut, &HitMaterial, sizeof(HitMaterial));
	if (HitInfoOut)
		memcpy(HitInfoOut, &HitInfo, sizeof(HitInfo));
	return PutObject(Result, Hit);
}

DWORD AActor::execFastTrace(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	const FVector TraceEnd = ReadVectorParm(Stack);
	const FVector TraceStart = ReadVectorParmOr(Stack, Self->Location);
	P_FINISH;
	FCheckResult Hit(1.f);
	// A nonzero answer from the check means nothing was hit. An actor without a level has nothing
	// in the way and also counts as clear. The zero extent makes this a thin line.
	const bool bClear =
		!Self->OwningLevel || Self->OwningLevel->LineCheckFirstHit(Hit, Self, TraceEnd, TraceStart, FastTraceFlags, FVector(0.f, 0.f, 0.f));
	return PutBool(Result, bClear);
}

DWORD AActor::execSetRelativeLocation(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector NewLocation = ReadVectorParm(Stack);
	P_FINISH;
	return PutBool(Result, ((AActor*)Context)->SetRelativeLocation(NewLocation));
}

DWORD AActor::execSetRelativeRotation(UObject* Context, FFrame& Stack, void* Result)
{
	const FRotator NewRotation = ReadRotatorParm(Stack);
	P_FINISH;
	return PutBool(Result, ((AActor*)Context)->SetRelativeRotation(NewRotation));
}

DWORD AActor::execGetRenderBoundingSphere(UObject* Context, FFrame& Stack, void* Result)
{
	// There are no parameters to read, but the stack must still be moved past the end of the list.
	P_FINISH;
	const FSphere Sphere = ((AActor*)Context)->GetRenderBoundingSphere();
	// The sphere goes back as four floats, centre first and W last, so Result needs room for 16
	// bytes. No Put helper is used, hence the explicit NR_Written.
	const FLOAT Plane[4] = {Sphere.X, Sphere.Y, Sphere.Z, Sphere.W};
	memcpy(Result, Plane, sizeof(Plane));
	return NR_Written;
}

DWORD AVolume::execEncompasses(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Other = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	// No actor is inside anything.
	return PutBool(Result, Other && ((AVolume*)Context)->Encompasses(Other->Location));
}

namespace
{
	// The lookup is by name, so each string must match the registered form exactly. The null row
	// ends the table and must stay last.
	FNativeRow ActorTraceNatives[] = {
		{"intAActorexecTrace", &AActor::execTrace, nullptr},
		{"intAActorexecFastTrace", &AActor::execFastTrace, nullptr},
		{"intAActorexecSetRelativeLocation", &AActor::execSetRelativeLocation, nullptr},
		{"intAActorexecSetRelativeRotation", &AActor::execSetRelativeRotation, nullptr},
		{"intAActorexecGetRenderBoundingSphere", &AActor::execGetRenderBoundingSphere, nullptr},
		{"intAVolumeexecEncompasses", &AVolume::execEncompasses, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorTraceNative(const TCHAR* Name)
{
	return FindNativeRow(ActorTraceNatives, Name);
}
