// The actor's natives that answer from the actor alone: the nearest
// navigation point, the interlaced tick's set-up and sound attenuation.
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"

#define P_FINISH Stack.SkipEndOfParms()

// The operands are read one by one into locals in the order the call lays them out; read inside
// the argument list below, their order would be left to the C++ compiler.
DWORD AActor::execGetNearestNavpoint(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	const FVector From = ReadVectorParm(Stack);
	// 3000 is the distance handed to the reader as the fallback for this operand.
	const FLOAT MaxDist = Stack.ReadFloatParm(3000.f);
	const UBOOL b2D = Stack.ReadBoolParm();
	const UBOOL bCheckVisible = Stack.ReadBoolParm();
	const UBOOL bSkipReserved = Stack.ReadBoolParm();
	const UBOOL bRespectClaims = Stack.ReadBoolParm();
	// A null or non-actor operand casts to null, and the search then runs with Self as the
	// claimer.
	AActor* Claimer = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutObject(Result, Self->FindNearestNavPoint(From, b2D, bCheckVisible, bSkipReserved, bRespectClaims, Claimer ? Claimer : Self, MaxDist));
}

DWORD AActor::execConfigureInterlacedTick(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The operand list is closed even though it is empty, before the set-up runs.
	P_FINISH;
	((AActor*)Context)->ConfigureInterlacedTick();
	return NR_NoValue;
}

DWORD AActor::execComputeAttenuation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	const FLOAT Ratio = Stack.ReadFloatParm();
	const FLOAT Distance = Stack.ReadFloatParm();
	const FLOAT Radius = Stack.ReadFloatParm();
	const UBOOL bRising = Stack.ReadBoolParm();
	P_FINISH;
	return PutFloat(Result, ComputeAttenuation(Ratio, Distance, Radius, bRising != 0));
}
