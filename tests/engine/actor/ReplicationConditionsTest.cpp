// The replication conditions of the engine classes' script parts, as
// devkit writes them and a fresh object system loads them: each member
// of a class's replication lists is a net member, and its condition, run
// as the actor channel runs it, answers by the actor's role and flags.
#include "core/object/ObjectLoading.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

namespace
{
	constexpr BYTE ReplCondAuthority = 4, ReplCondAutonomous = 3;

	// The condition a member (property or function) of Class travels by,
	// evaluated on Object.
	DWORD ReplCondEvaluate(UObject* Object, UClass* Class, const TCHAR* Member, bool& Net)
	{
		UField* Field = FindField<UField>(Class, Member);
		EXPECT_NE(Field, nullptr) << Member;
		if (!Field)
			return 0;
		if (UFunction* F = Cast<UFunction>(Field))
		{
			Net = (F->FunctionFlags & FF_Net) != 0;
			return EvaluateScriptExpression(Object, F->GetOwnerClass(), F->ReplicationOffset);
		}
		UProperty* P = (UProperty*)Field;
		Net = (P->PropFlags & PF_Net) != 0;
		return EvaluateScriptExpression(Object, P->GetOwnerClass(), P->ReplicationOffset);
	}
}

TEST(EngineReplicationConditions, MembersTravelUnderTheirListsConditions)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UObject* Outer = UObject::GetTransientPackage();
	APawn* Pawn = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Outer, FName(), 0);
	APlayerController* PC = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Outer, FName(), 0);
	UActorLite* Lite = (UActorLite*)UObject::ConstructObject(UActorLite::GetClassObject(), Outer, FName(), 0);
	ASSERT_TRUE(Pawn && PC && Lite);

	// Role, then the actor flags set (bNetDirty, bNetOwner), then what the
	// condition answers.
	const struct
	{
		AActor* Actor;
		UClass* Class;
		const TCHAR* Member;
		BYTE Role;
		bool Dirty, Owner;
		bool Travels;
	} Cases[] = {
		// A pawn's movement goes to everyone but its owner.
		{Pawn, APawn::GetClassObject(), "PawnPosition", ReplCondAuthority, true, false, true},
		{Pawn, APawn::GetClassObject(), "PawnPosition", ReplCondAuthority, true, true, false},
		// Its state goes when it changed, from the authority only.
		{Pawn, APawn::GetClassObject(), "Health", ReplCondAuthority, true, false, true},
		{Pawn, APawn::GetClassObject(), "Health", ReplCondAuthority, false, false, false},
		{Pawn, APawn::GetClassObject(), "Health", ReplCondAutonomous, true, false, false},
		// The speeds to the owner alone.
		{Pawn, APawn::GetClassObject(), "GroundSpeed", ReplCondAuthority, true, true, true},
		{Pawn, APawn::GetClassObject(), "GroundSpeed", ReplCondAuthority, true, false, false},
		// An actor's velocity from the authority, changed or not.
		{Pawn, AActor::GetClassObject(), "Velocity", ReplCondAuthority, false, false, true},
		{Pawn, AActor::GetClassObject(), "Velocity", ReplCondAutonomous, false, false, false},
		// The controller's pawn when it changed.
		{PC, AController::GetClassObject(), "Pawn", ReplCondAuthority, true, false, true},
		{PC, AController::GetClassObject(), "Pawn", ReplCondAuthority, false, false, false},
		// Moves go from a client to the authority, corrections back.
		{PC, APlayerController::GetClassObject(), "ServerMove", ReplCondAutonomous, false, true, true},
		{PC, APlayerController::GetClassObject(), "ServerMove", ReplCondAuthority, false, true, false},
		{PC, APlayerController::GetClassObject(), "ClientAdjustPosition", ReplCondAuthority, false, true, true},
		{PC, APlayerController::GetClassObject(), "ClientAdjustPosition", ReplCondAutonomous, false, true, false},
		{PC, APlayerController::GetClassObject(), "ShortServerMove", ReplCondAutonomous, false, true, true},
		{PC, APlayerController::GetClassObject(), "LongClientAdjustPosition", ReplCondAuthority, false, true, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(std::string(C.Member) + " role " + std::to_string(C.Role) + (C.Dirty ? " dirty" : "") + (C.Owner ? " owner" : ""));
		C.Actor->Role = C.Role;
		C.Actor->ActorFlags2 = C.Dirty ? (C.Actor->ActorFlags2 | AActor::bNetDirty) : (C.Actor->ActorFlags2 & ~AActor::bNetDirty);
		C.Actor->ActorFlags4 = C.Owner ? (C.Actor->ActorFlags4 | AActor::bNetOwner) : (C.Actor->ActorFlags4 & ~AActor::bNetOwner);
		bool Net = false;
		EXPECT_EQ(ReplCondEvaluate(C.Actor, C.Class, C.Member, Net) != 0, C.Travels);
		EXPECT_TRUE(Net) << "a member of the replication lists is a net member";
	}

	// A lite actor's values each under their own switch.
	Lite->LiteFlags |= UActorLite::bRepLocation;
	Lite->LiteFlags &= ~UActorLite::bRepRotation;
	bool Net = false;
	EXPECT_NE(ReplCondEvaluate(Lite, UActorLite::GetClassObject(), "Location", Net), 0u);
	EXPECT_EQ(ReplCondEvaluate(Lite, UActorLite::GetClassObject(), "Rotation", Net), 0u);
	StopPackageSystem();
}
