// The game pawn's script natives and their table. Each registers the game
// package's names first, reads its parameters in order and writes its
// result.
#include "game/pawns/JexPawn.h"
#include "core/script/NativeOperands.h"
#include "game/glue/JexBaseNatives.h"
#include "game/pawns/PawnSearchParms.h"
#include "net/service/JexBaseNames.h"

// Needs a local named Stack and belongs after the last parameter read: the end marker must be
// consumed before script execution goes on. The search natives below leave it out, since their out
// pawn is still to be read when they pass Stack to RunPawnSearchNative.
#define P_FINISH Stack.SkipEndOfParms()

DWORD AjexPawn::execIsNavigating(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	P_FINISH;
	return PutBool(Result, ((AjexPawn*)Context)->IsNavigating() != 0);
}

DWORD AjexPawn::execGetEyePointAtPosture(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawn*)Context;
	const INT Posture = Stack.ReadIntParm();
	// The pawn's own location is the fallback position. GetEyePointAtPosture raises or lowers the
	// eye by CrouchEyeHeightDelta only when Posture differs from the pawn's present stance.
	const FVector At = ReadVectorParmOr(Stack, Self->Location);
	const UBOOL bLowerEye = Stack.ReadBoolParm();
	P_FINISH;
	return PutVector(Result, Self->GetEyePointAtPosture(Posture, At, bLowerEye));
}

// The claim is dropped only if the point still names this pawn as its claimer; otherwise both
// sides stay as they are.
DWORD AjexPawn::execUnClaimNavPoint(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	P_FINISH;
	((AjexPawn*)Context)->UnClaimNavPoint();
	return NR_NoValue;
}

DWORD AjexPawn::execSetLookingAtTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// A null Target, also the result of a failed cast, resets the look. Without bLookAtControl the
	// call changes nothing.
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	((AjexPawn*)Context)->UpdatePointOfInterestLook(Target);
	return NR_NoValue;
}

DWORD AjexPawn::execCalculateWalkingWalkBob(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// CheckBob raises the script event of this name first and runs the native bob itself only when
	// the class lacks the event.
	RegisterJexBaseNames();
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	const FVector Axis = ReadVectorParm(Stack);
	P_FINISH;
	((AjexPawn*)Context)->CalculateWalkingWalkBob(DeltaTime, Axis);
	return NR_NoValue;
}

DWORD AjexPawn::execGetNextEnemyByTeam(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawn*)Context;
	const INT Team = Stack.ReadIntParm();
	const INT Start = Stack.ReadIntParm();
	// Team is the asker's side, not the one searched: 1 walks the German list, 2 the American.
	return RunPawnSearchNative(Stack, Result, Start, [Self, Team](INT S, APawn*& P) { return Self->GetNextEnemyByTeam(Team, S, P); });
}

DWORD AjexPawn::execGetNextEnemy(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawn*)Context;
	const INT Start = Stack.ReadIntParm();
	return RunPawnSearchNative(Stack, Result, Start, [Self](INT S, APawn*& P) { return Self->GetNextEnemy(S, P); });
}

DWORD AjexPawn::execGetNextTeammateByTeam(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawn*)Context;
	const INT Team = Stack.ReadIntParm();
	const INT Start = Stack.ReadIntParm();
	// The pawn skips itself by searching again from the returned index. If it sits at index 2, a
	// first answer of 3 becomes the Start of a second search.
	return RunPawnSearchNative(Stack, Result, Start, [Self, Team](INT S, APawn*& P) { return Self->GetNextTeammateByTeam(Team, S, P); });
}

DWORD AjexPawn::execGetNextTeammate(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawn*)Context;
	const INT Start = Stack.ReadIntParm();
	return RunPawnSearchNative(Stack, Result, Start, [Self](INT S, APawn*& P) { return Self->GetNextTeammate(S, P); });
}

DWORD AjexPawn::execCanFireWeapon(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	P_FINISH;
	return PutBool(Result, ((AjexPawn*)Context)->CanFireWeapon() != 0);
}

DWORD AjexPawn::execRestoreViews(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// DeltaTime scales the step of ViewOffset toward zero, and a player controller's rotation
	// loses the same amount. With X at 100, a rate of 50 and 0.5 seconds, X becomes 75 and Yaw
	// drops by 25.
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	P_FINISH;
	((AjexPawn*)Context)->RestoreViews(DeltaTime);
	return NR_NoValue;
}

namespace
{
	// Keys join the return type, class and function name without separators. New rows go above the
	// all-null row that closes the table.
	FNativeRow JexPawnNatives[] = {
		{"intAjexPawnexecIsNavigating", &AjexPawn::execIsNavigating, nullptr},
		{"intAjexPawnexecGetEyePointAtPosture", &AjexPawn::execGetEyePointAtPosture, nullptr},
		{"intAjexPawnexecUnClaimNavPoint", &AjexPawn::execUnClaimNavPoint, nullptr},
		{"intAjexPawnexecSetLookingAtTarget", &AjexPawn::execSetLookingAtTarget, nullptr},
		{"intAjexPawnexecCalculateWalkingWalkBob", &AjexPawn::execCalculateWalkingWalkBob, nullptr},
		{"intAjexPawnexecGetNextEnemyByTeam", &AjexPawn::execGetNextEnemyByTeam, nullptr},
		{"intAjexPawnexecGetNextEnemy", &AjexPawn::execGetNextEnemy, nullptr},
		{"intAjexPawnexecGetNextTeammateByTeam", &AjexPawn::execGetNextTeammateByTeam, nullptr},
		{"intAjexPawnexecGetNextTeammate", &AjexPawn::execGetNextTeammate, nullptr},
		{"intAjexPawnexecCanFireWeapon", &AjexPawn::execCanFireWeapon, nullptr},
		{"intAjexPawnexecRestoreViews", &AjexPawn::execRestoreViews, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexPawn(const TCHAR* Key)
{
	return FindNativeRow(JexPawnNatives, Key);
}
