/*
 * Serves script calls in one pattern: a native reads its operands from the frame in their declared
 * order, steps over the end of the list, and only then acts and gives its result. That order must
 * be kept, since each read continues where the last one stopped. Moving, spawning and destroying
 * go through the actor's OwningLevel, and without one nothing happens and the answer is false or
 * null. Collision and drawing changes are handed to the actor's own setters. The table at the end
 * ties the script names to the functions for FindActorPlacementNative.
 */
#include "core/base/OutputDevice.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"

// The actor's natives that place and move it, change its collision and
// drawing, spawn and destroy actors, run its timer and console commands,
// with the two actor operations behind them.

#define P_FINISH Stack.SkipEndOfParms()

// Turns the actor as a move over no distance, so the level handles the turn like any other move
// and its answer becomes the result.
UBOOL AActor::SetRotation(const FRotator& NewRotation)
{
	if (!OwningLevel)
		return 0;
	FCheckResult Hit(1.f);
	return OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
}

// Answers null without a class or a level, and also when the level spawns nothing. The new actor
// is given this actor's Instigator.
AActor* AActor::Spawn(UClass* SpawnClass, AActor* SpawnOwner, FName SpawnTag, const FVector& SpawnLocation, const FRotator& SpawnRotation,
	UBOOL bNoCollisionFail)
{
	if (!SpawnClass || !OwningLevel)
		return nullptr;
	// The class's default object decides whether the actor is temporary, as that must be known
	// before it exists: the flag chooses the name passed to SpawnActor.
	const AActor* Default = Cast<AActor>(SpawnClass->GetDefaultObject());
	const bool Temporary = Default && (Default->ActorFlags5 & bTempInGameObj);
	AActor* Spawned = OwningLevel->SpawnActor(SpawnClass, Temporary ? FName(NAME_TempInGameObj) : FName(), SpawnLocation, SpawnRotation,
		nullptr, bNoCollisionFail, 0, SpawnOwner, Instigator);
	// A temporary actor keeps the tag it was spawned with, even if the caller gave one; so does
	// any actor when SpawnTag is None.
	if (Spawned && !SpawnTag.IsNone() && !Temporary)
		Spawned->Tag = SpawnTag;
	return Spawned;
}

DWORD AActor::execSetLocation(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	const FVector NewLocation = ReadVectorParm(Stack);
	const UBOOL bNoCheck = Stack.ReadBoolParm();
	P_FINISH;
	// The level is tested first, so an actor outside any level answers false and stays where it
	// is.
	return PutBool(Result, Self->OwningLevel && Self->OwningLevel->TeleportActor(Self, NewLocation, false, bNoCheck != 0, false));
}

DWORD AActor::execSetRotation(UObject* Context, FFrame& Stack, void* Result)
{
	const FRotator NewRotation = ReadRotatorParm(Stack);
	P_FINISH;
	return PutBool(Result, ((AActor*)Context)->SetRotation(NewRotation) != 0);
}

DWORD AActor::execMove(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	const FVector Delta = ReadVectorParm(Stack);
	P_FINISH;
	if (!Self->OwningLevel)
		return PutBool(Result, false);
	FCheckResult Hit(1.f);
	// Passing the present rotation makes this a pure shift; execSetRotation is the counterpart
	// that only turns.
	return PutBool(Result, Self->OwningLevel->MoveActor(Self, Delta, Self->Rotation, Hit));
}

DWORD AActor::execSetBase(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// None, or an object that is not an actor, becomes a null base and is still passed on to
	// SetBase.
	AActor* NewBase = Cast<AActor>(Stack.ReadObjectParm());
	const FVector NewFloor = ReadVectorParmOr(Stack, FVector(0.f, 0.f, 1.f));
	P_FINISH;
	((AActor*)Context)->SetBase(NewBase, NewFloor, 1);
	return NR_NoValue;
}

DWORD AActor::execSetOwner(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* NewOwner = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	((AActor*)Context)->SetOwner(NewOwner);
	return NR_NoValue;
}

DWORD AActor::execSetCollision(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	// An operand left out defaults to the actor's present bit. For an actor that collides and
	// blocks both kinds, a call giving only false for the second operand ends as true, false,
	// true.
	const UBOOL NewCollideActors = Stack.ReadBoolParm(HasBits(Self->ActorFlags4, bCollideActors));
	const UBOOL NewBlockActors = Stack.ReadBoolParm(HasBits(Self->ActorFlags4, bBlockActors));
	const UBOOL NewBlockPlayers = Stack.ReadBoolParm(HasBits(Self->ActorFlags4, bBlockPlayers));
	P_FINISH;
	Self->SetCollision(NewCollideActors != 0, NewBlockActors != 0, NewBlockPlayers != 0);
	return NR_NoValue;
}

DWORD AActor::execSetCollisionSize(UObject* Context, FFrame& Stack, void* Result)
{
	const FLOAT NewRadius = Stack.ReadFloatParm();
	const FLOAT NewHeight = Stack.ReadFloatParm();
	P_FINISH;
	((AActor*)Context)->SetCollisionSize(NewRadius, NewHeight);
	// The result is true whatever sizes were given; it does not tell whether the size changed.
	return PutBool(Result, true);
}

DWORD AActor::execOnlyAffectPawns(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	const bool B = Stack.ReadBoolParm() != 0;
	P_FINISH;
	// Nothing is done when the flag already has the wanted value, which spares the actor leaving
	// and entering collision. An actor that does not collide is left alone too, its flag included.
	if (!HasBits(Self->ActorFlags4, bCollideActors) || B == HasBits(Self->ActorFlags2, bOnlyPawnsOverlap))
		return NR_NoValue;
	// The pawns-only flag is the one the overlap and trace tests read.
	// Leaving and entering collision again files the actor and its touches
	// under the new setting.
	const bool BlockActors = HasBits(Self->ActorFlags4, bBlockActors);
	// Both blocking bits are read before collision is switched off and passed to both calls, so
	// only the pawns-only flag differs afterwards.
	const bool BlockPlayers = HasBits(Self->ActorFlags4, bBlockPlayers);
	Self->SetCollision(false, BlockActors, BlockPlayers);
	// The flag may change only between the two SetCollision calls, while the actor is out of
	// collision; otherwise it would leave under another setting than it entered with.
	if (B)
		Self->ActorFlags2 |= bOnlyPawnsOverlap;
	else
		Self->ActorFlags2 &= ~bOnlyPawnsOverlap;
	Self->SetCollision(true, BlockActors, BlockPlayers);
	return NR_NoValue;
}

DWORD AActor::execSetDrawType(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const BYTE NewDrawType = Stack.ReadByteParm();
	P_FINISH;
	((AActor*)Context)->SetDrawType(NewDrawType);
	return NR_NoValue;
}

DWORD AActor::execSetDrawScale(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT NewScale = Stack.ReadFloatParm();
	P_FINISH;
	((AActor*)Context)->SetDrawScale(NewScale);
	return NR_NoValue;
}

DWORD AActor::execSetDrawScale3D(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FVector NewScale3D = ReadVectorParm(Stack);
	P_FINISH;
	((AActor*)Context)->SetDrawScale3D(NewScale3D);
	return NR_NoValue;
}

DWORD AActor::execSetStaticMesh(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UStaticMesh* NewStaticMesh = (UStaticMesh*)Stack.ReadObjectParm();
	P_FINISH;
	((AActor*)Context)->SetStaticMesh(NewStaticMesh);
	return NR_NoValue;
}

DWORD AActor::execGetMeshName(UObject* Context, FFrame& Stack, void* Result)
{
	// There are no operands, but the end of the list must still be stepped over before the script
	// can go on.
	P_FINISH;
	const UObject* Mesh = ((AActor*)Context)->GetMeshObject();
	// An actor without a mesh object answers the empty text.
	SetStringResult(Result, Mesh ? Mesh->GetName() : FString::EmptyText);
	return NR_Written;
}

DWORD AActor::execSpawn(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	UClass* SpawnClass = Cast<UClass>(Stack.ReadObjectParm());
	AActor* SpawnOwner = Cast<AActor>(Stack.ReadObjectParm());
	const FName SpawnTag = Stack.ReadNameParm();
	// Left out, the place and the facing are the spawner's own.
	const FVector SpawnLocation = ReadVectorParmOr(Stack, Self->Location);
	// Location and rotation default separately: a call that gives only a place still takes the
	// spawner's facing.
	const FRotator SpawnRotation = ReadRotatorParmOr(Stack, Self->Rotation);
	const UBOOL bNoCollisionFail = Stack.ReadBoolParm();
	P_FINISH;
	// The script receives None when the spawn fails, so callers have to test the result.
	return PutObject(Result, Self->Spawn(SpawnClass, SpawnOwner, SpawnTag, SpawnLocation, SpawnRotation, bNoCollisionFail));
}

DWORD AActor::execDestroy(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	P_FINISH;
	// Self is not used again after DestroyActor; keep it that way when adding code here.
	return PutBool(Result, Self->OwningLevel && Self->OwningLevel->DestroyActor(Self, 0));
}

DWORD AActor::execError(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	FStringParm S;
	ReadStringParm(Stack, S);
	P_FINISH;
	// Logged before the actor is destroyed, and also when there is no level to destroy it in.
	Stack.Log(*S);
	if (Self->OwningLevel)
		Self->OwningLevel->DestroyActor(Self, 0);
	return NR_NoValue;
}

DWORD AActor::execSetTimer(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	const FLOAT NewTimerRate = Stack.ReadFloatParm();
	const UBOOL bLoop = Stack.ReadBoolParm();
	P_FINISH;
	Self->TimerInterval = NewTimerRate;
	// Each call starts the count over: with 1.5 seconds counted, setting a rate of 2 waits the
	// full 2 seconds again.
	Self->TimerCounter = 0.f;
	// The loop bit is written both ways, so a one-shot timer set after a looping one does not
	// inherit its repeat.
	if (bLoop)
		Self->ActorFlags2 |= bLoopTimer;
	else
		Self->ActorFlags2 &= ~bLoopTimer;
	return NR_NoValue;
}

DWORD AActor::execConsoleCommand(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Self = (AActor*)Context;
	FStringParm Command;
	ReadStringParm(Stack, Command);
	P_FINISH;
	FStringOutputDevice Output;
	// Output collects what the command prints. Without an engine the command is not run and the
	// result is the empty text.
	if (Self->HasEngine())
		GameEngineLink->Exec(*Command, Output);
	SetStringResult(Result, *Output);
	return NR_Written;
}

namespace
{
	// The row of nulls closes the table, so new natives go above it. A native without a row here
	// is not found by the function below.
	FNativeRow PlacementNatives[] = {
		{"intAActorexecSetLocation", &AActor::execSetLocation, nullptr},
		{"intAActorexecSetRotation", &AActor::execSetRotation, nullptr},
		{"intAActorexecMove", &AActor::execMove, nullptr},
		{"intAActorexecSetBase", &AActor::execSetBase, nullptr},
		{"intAActorexecSetOwner", &AActor::execSetOwner, nullptr},
		{"intAActorexecSetCollision", &AActor::execSetCollision, nullptr},
		{"intAActorexecSetCollisionSize", &AActor::execSetCollisionSize, nullptr},
		{"intAActorexecOnlyAffectPawns", &AActor::execOnlyAffectPawns, nullptr},
		{"intAActorexecSetDrawType", &AActor::execSetDrawType, nullptr},
		{"intAActorexecSetDrawScale", &AActor::execSetDrawScale, nullptr},
		{"intAActorexecSetDrawScale3D", &AActor::execSetDrawScale3D, nullptr},
		{"intAActorexecSetStaticMesh", &AActor::execSetStaticMesh, nullptr},
		{"intAActorexecGetMeshName", &AActor::execGetMeshName, nullptr},
		{"intAActorexecSpawn", &AActor::execSpawn, nullptr},
		{"intAActorexecDestroy", &AActor::execDestroy, nullptr},
		{"intAActorexecError", &AActor::execError, nullptr},
		{"intAActorexecSetTimer", &AActor::execSetTimer, nullptr},
		{"intAActorexecConsoleCommand", &AActor::execConsoleCommand, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorPlacementNative(const TCHAR* Name)
{
	return FindNativeRow(PlacementNatives, Name);
}
