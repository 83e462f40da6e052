/*
 * Script entry points for pawn operations. Each reads its operands from the script frame in
 * parameter order, skips the end of the parameter list, and only then calls the pawn method, so
 * the frame is already past the call when that method runs. Context is cast to APawn without a
 * check.
 */
#include "core/script/NativeOperands.h"
#include "engine/pawn/Pawn.h"

#define P_FINISH Stack.SkipEndOfParms()

DWORD APawn::execSameTeamAs(UObject* Context, FFrame& Stack, void* Result)
{
	APawn* Other = Cast<APawn>(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, ((APawn*)Context)->IsSameTeam(Other) != 0);
}

DWORD APawn::execEyePosition(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutVector(Result, ((APawn*)Context)->GetEyeOffset());
}

DWORD APawn::execCheckBob_Pawn_CPP(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	const FVector Y = ReadVectorParm(Stack);
	P_FINISH;
	((APawn*)Context)->CheckBob(DeltaTime, Y);
	return NR_NoValue;
}

DWORD APawn::execFaceRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FRotator NewRotation = ReadRotatorParm(Stack);
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	P_FINISH;
	((APawn*)Context)->FaceRotation(NewRotation, DeltaTime);
	return NR_NoValue;
}

DWORD APawn::execForceCrouch(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The 0 asks for a real crouch, not a test: LieDown resizes and moves the pawn and sends
	// StartCrouch. A refusal is not reported to script.
	P_FINISH;
	((APawn*)Context)->Crouch(0);
	return NR_NoValue;
}

DWORD APawn::execForceUnCrouch(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	APawn* Self = (APawn*)Context;
	Self->UnCrouch(0);
	// Cleared whatever UnCrouch answered: a pawn with no room to stand keeps bIsCrouched but loses
	// the wish.
	Self->PawnFlags1 &= ~bWantsToCrouch;
	return NR_NoValue;
}

DWORD APawn::execForceGoProne(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((APawn*)Context)->GoProne(0);
	return NR_NoValue;
}

DWORD APawn::execrotateToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Focus = Cast<AActor>(Stack.ReadObjectParm());
	const FVector FocalPoint = ReadVectorParm(Stack);
	P_FINISH;
	((APawn*)Context)->RotateTowardFocus(Focus, FocalPoint);
	return NR_NoValue;
}
