// The player controller's move natives: client and server moves, the
// walking player's move and its processing.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/pawn/Controllers.h"

// Bridges script calls to the controller's C++ move methods. Each native reads its operands in the
// order the script declares them, steps past the end of the parameters and only then calls the
// method, so the script stack is already settled if the move runs script of its own. The natives
// hold no state; they are found by registered name through the table below.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	FNativeRow PlayerMoveNatives[] = {
		{"intAPlayerControllerexecReplicateMove", &APlayerController::execReplicateMove, nullptr},
		{"intAPlayerControllerexecMoveAutonomous", &APlayerController::execMoveAutonomous, nullptr},
		{"intAPlayerControllerexecNativeServerMove", &APlayerController::execNativeServerMove, nullptr},
		{"intAPlayerControllerexecWalkingPlayerMove_PlayerController_CPP", &APlayerController::execWalkingPlayerMove_PlayerController_CPP, nullptr},
		{"intAPlayerControllerexecWalkingProcessMove_PlayerController_CPP", &APlayerController::execWalkingProcessMove_PlayerController_CPP,
			nullptr},
		{"intAPlayerControllerexecSetTickRate", &APlayerController::execSetTickRate, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindPlayerMoveNative(const TCHAR* Name)
{
	return FindNativeRow(PlayerMoveNatives, Name);
}

DWORD APlayerController::execReplicateMove(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Each operand goes into a local first because C++ leaves the evaluation order of call
	// arguments open; reading them inside the call could swap them.
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	const FVector NewAccel = ReadVectorParm(Stack);
	const BYTE TapMove = Stack.ReadByteParm();
	const FRotator DeltaRot = ReadRotatorParm(Stack);
	P_FINISH;
	((APlayerController*)Context)->ReplicateMove(DeltaTime, NewAccel, TapMove, DeltaRot);
	return NR_NoValue;
}

DWORD APlayerController::execMoveAutonomous(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Four bools follow one another, so a swapped pair would still compile; their order has to
	// match the script declaration and the ApplyMove call alike.
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	const UBOOL bRun = Stack.ReadBoolParm();
	const UBOOL bCrouch = Stack.ReadBoolParm();
	const UBOOL bPressedJump = Stack.ReadBoolParm();
	const UBOOL bSecondary = Stack.ReadBoolParm();
	const BYTE TapMove = Stack.ReadByteParm();
	const FVector Accel = ReadVectorParm(Stack);
	const FRotator DeltaRot = ReadRotatorParm(Stack);
	P_FINISH;
	((APlayerController*)Context)->ApplyMove(DeltaTime, bRun, bCrouch, bPressedJump, bSecondary, TapMove, Accel, DeltaRot);
	return NR_NoValue;
}

DWORD APlayerController::execNativeServerMove(UObject* Context, FFrame& Stack, void* Result)
{
	const FLOAT TimeStamp = Stack.ReadFloatParm();
	const FVector PackedAccel = ReadVectorParm(Stack);
	const FVector ClientLoc = ReadVectorParm(Stack);
	const UBOOL bRun = Stack.ReadBoolParm();
	const UBOOL bCrouch = Stack.ReadBoolParm();
	const UBOOL bJumpStatus = Stack.ReadBoolParm();
	const UBOOL bSecondary = Stack.ReadBoolParm();
	const BYTE TapMove = Stack.ReadByteParm();
	const BYTE ClientRoll = Stack.ReadByteParm();
	const INT View = Stack.ReadIntParm();
	const BYTE OldTimeDelta = Stack.ReadByteParm();
	const INT OldAccel = Stack.ReadIntParm();
	P_FINISH;
	((APlayerController*)Context)
		->ServerMove(TimeStamp, PackedAccel, ClientLoc, bRun, bCrouch, bJumpStatus, bSecondary, TapMove, ClientRoll, View, OldTimeDelta, OldAccel);
	// Unlike the other moves, this one hands script an integer, and it is 0 whatever ServerMove
	// did.
	return PutInt(Result, 0);
}

DWORD APlayerController::execWalkingPlayerMove_PlayerController_CPP(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	P_FINISH;
	((APlayerController*)Context)->WalkingPlayerMove(DeltaTime);
	return NR_NoValue;
}

DWORD APlayerController::execWalkingProcessMove_PlayerController_CPP(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	const FVector NewAccel = ReadVectorParm(Stack);
	// The tap move and rotation change are the move's too; walking does
	// not use them.
	(void)Stack.ReadByteParm();
	(void)ReadRotatorParm(Stack);
	// Discarded operands still have to be read, otherwise the parameter end would be looked for in
	// the middle of them.
	P_FINISH;
	((APlayerController*)Context)->WalkingProcessMove(DeltaTime, NewAccel);
	return NR_NoValue;
}

DWORD APlayerController::execSetTickRate(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	(void)Stack.ReadIntParm();
	(void)Stack.ReadByteParm();
	(void)Stack.ReadByteParm();
	(void)Stack.ReadObjectParm();
	// The request has no effect: its four operands are consumed only to bring the script stack
	// past the call.
	P_FINISH;
	return NR_NoValue;
}
