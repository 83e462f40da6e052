// The script natives of actor physics.
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"

DWORD AActor::execSetPhysics(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const BYTE NewPhysics = Stack.ReadByteParm();
	Stack.SkipEndOfParms();
	((AActor*)Context)->SetPhysics(NewPhysics, nullptr, FVector(0.f, 0.f, 1.f));
	return NR_NoValue;
}

DWORD AActor::execAutonomousPhysics(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaSeconds = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AActor*)Context)->AutonomousPhysics(DeltaSeconds);
	return NR_NoValue;
}

DWORD AActor::execMoveSmooth(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Delta = ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	AActor* Self = (AActor*)Context;
	// MoveSmooth's own body does not clear this flag, so a mark left by an earlier teleport is
	// dropped before the move.
	Self->ActorFlags4 &= ~bJustTeleported;
	// The answer is that of the first move alone: sliding or stepping up after a hit does not
	// change it.
	return PutBool(Result, Self->MoveSmooth(Delta) != 0);
}
