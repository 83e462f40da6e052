// The pawn's small operations: teams, reach capabilities, speeds, the
// walking bob, turning toward a focus and taking the view's facing, which
// checks consider a pawn; and the link through which the level reaches
// pawns and controllers.
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/Model.h"
#include "engine/level/CheckResult.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	// A controller with bits 8, 9 and 3 of its flag word set.
	class AFlaggedController : public AAIController
	{
		DECLARE_CLASS(AFlaggedController, AAIController, UObject)
	public:
		// Null until the turning test points it at its target, which makes that target the
		// controller's move goal as well as the focus.
		AActor* Goal = nullptr;
		AActor* SideStepFocus = nullptr;
		AFlaggedController() {}
		// The answer is a constant and ignores ControllerFlags, so setting that field on this
		// controller does not change what callers of this method see.
		DWORD GetControllerFlags() override { return 0x308; }
		AActor* GetMoveGoal() override { return Goal; }
		AActor* GetSideStepFocus() override { return SideStepFocus; }
	};
}
IMPLEMENT_CLASS(AFlaggedController, "EngineTest", "FlaggedController", 0)

struct PawnOps : public testing::Test
{
	// Outer of the objects that Make constructs; created anew for each test.
	UPackage* Map = nullptr;
	void SetUp() override
	{
		// The package system has to run before classes are registered or packages created.
		// RegisterEngineClasses also installs the engine's pawn link, but only when no other link
		// is already in place.
		StartPackageSystem();
		RegisterEngineClasses();
		Map = UObject::CreatePackage(nullptr, "PawnMap");
	}
	void TearDown() override
	{
		// A link still set here would survive into the next test, because RegisterEngineClasses
		// keeps one it finds. The link test installs one that lives on its own stack, so the
		// pointer must not outlast that test.
		SetPawnLink(nullptr);
		StopPackageSystem();
	}
	// Constructs an object without spawning it into a level, so tests set up by hand whatever
	// possession or spawning would have done. The cast is unchecked; T's own class is what makes
	// it valid.
	template<class T> T* Make(const TCHAR* Name) { return (T*)UObject::ConstructObject(T::GetClassObject(), Map, FName(Name), 0); }
};

TEST_F(PawnOps, RegistersAsEnginePawnOverActor)
{
	UClass* Class = APawn::GetClassObject();
	EXPECT_STREQ(Class->GetName(), "Pawn");
	EXPECT_EQ(Class->GetSuperClass(), AActor::GetClassObject());
	EXPECT_TRUE(Class->ClassFlags & CF_NativeReplication);
	EXPECT_TRUE(Class->ClassFlags & CF_Config);
	APawn* P = Make<APawn>("P");
	EXPECT_TRUE(P->IsPawn());
	EXPECT_EQ(P->GetPawn(), P);
	EXPECT_EQ(P->GetWeaponBoneName(), FName("righthand"));
}

// Covers three lookups that depend on little but the pawn's own fields and its controller: team
// comparison, reach flags and the speed for a physics mode.
TEST_F(PawnOps, TeamsReachFlagsAndSpeeds)
{
	APawn* A = Make<APawn>("A");
	APawn* B = Make<APawn>("B");
	// A null pawn counts as the same team, so callers need no check of their own before asking.
	EXPECT_TRUE(A->IsSameTeam(nullptr));
	A->PawnTeam = 1;
	B->PawnTeam = 2;
	EXPECT_FALSE(A->IsSameTeam(B));
	B->PawnTeam = 0;
	EXPECT_TRUE(A->IsSameTeam(B)) << "team 0 is everyone's";
	// Only the argument's team 0 is a wildcard. Here B is 0 and A is 1, so B asking about A
	// compares 0 with 1 and gets no.
	EXPECT_FALSE(B->IsSameTeam(A)) << "while it judges others by their team";

	A->PawnFlags1 = APawn::bCanWalk;
	A->Controller = Make<AAIController>("Brain");
	// bCanWalk gives the 1; the 0xd00 part appears with each of the three controllers tried here.
	// A player controller adds 0x200 on top.
	EXPECT_EQ(A->GetReachFlags(), 0xd01);
	A->Controller = Make<APlayerController>("Player");
	EXPECT_EQ(A->GetReachFlags(), 0xd01 | 0x200);
	EXPECT_TRUE(A->IsHumanControlled());
	// Being human controlled depends on the kind of controller, while GetPlayerPawn also needs the
	// controller's Player to be set, which Make does not do.
	EXPECT_EQ(A->GetPlayerPawn(), nullptr) << "no player drives it";
	// Assigned rather than or-ed in, so bCanWalk is gone and the 1 must vanish from the expected
	// flags.
	A->PawnFlags1 = APawn::bCanFly | APawn::bCanSwim | APawn::bCanJump | APawn::bCanUseReachFlag64;
	A->Controller = Make<AFlaggedController>("Flagged");
	EXPECT_EQ(A->GetReachFlags(), 0xd00 | 2 | 4 | 8 | 16 | 32 | 64);
	EXPECT_FALSE(A->IsHumanControlled());

	A->GroundSpeed = 300.f;
	A->WaterSpeed = 150.f;
	A->AirSpeed = 600.f;
	// Swimming and flying have speeds of their own; falling and no physics at all fall back to
	// GroundSpeed.
	const struct
	{
		BYTE Mode;
		FLOAT Speed;
	} Speeds[] = {{PM_Walking, 300.f}, {PM_Swimming, 150.f}, {PM_Flying, 600.f}, {PM_Falling, 300.f}, {PM_None, 300.f}};
	for (const auto& S : Speeds)
	{
		A->Physics = S.Mode;
		EXPECT_EQ(A->GetMaxSpeed(), S.Speed) << (INT)S.Mode;
	}
}

// Each row gives the trace flags, how the pawn is drawn and whether the check should consider it.
// The last two static mesh rows differ only in the 0x2000 bit, which is what lets a static mesh
// pawn be hit without asking for pawns.
TEST_F(PawnOps, OnlyChecksAskingForPawnsConsiderOne)
{
	APawn* P = Make<APawn>("P");
	APawn* Other = Make<APawn>("Other");
	const struct
	{
		const char* What;
		DWORD Flags;
		bool StaticMeshDrawn;
		bool Accepted;
	} Cases[] = {
		{"world geometry", TRACE_World, false, false},
		{"world geometry for a moving pawn", TRACE_World | TRACE_SourcePawn, false, false},
		{"a move among pawns", TRACE_AllColliding | TRACE_SourcePawn, false, true},
		{"pawns alone", TRACE_Pawns, false, true},
		// The pawn's filter has no world-only refusal of its own.
		{"world-only probe asking for pawns", TRACE_Pawns | TRACE_SkipModel, false, true},
		{"visible geometry, drawn as a mesh", 0x2000 | TRACE_World, false, false},
		{"visible geometry, drawn as a static mesh", 0x2000 | TRACE_World, true, true},
		{"a static mesh is no pawn to other checks", TRACE_World, true, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		P->DrawType = Case.StaticMeshDrawn ? 8 : 2;
		// Only whether the pawn has a static mesh matters here.
		P->StaticMesh = Case.StaticMeshDrawn ? reinterpret_cast<UStaticMesh*>(Other) : nullptr;
		// Asked once without a source and once with another pawn as source; the answer must depend
		// on the flags and the drawing alone.
		EXPECT_EQ(P->AcceptsTraceFrom(nullptr, Case.Flags) != 0, Case.Accepted);
		EXPECT_EQ(P->AcceptsTraceFrom(Other, Case.Flags) != 0, Case.Accepted);
	}
	// The pointer really refers to a pawn, so it is cleared before teardown can meet it as a mesh.
	P->StaticMesh = nullptr;
}

TEST_F(PawnOps, WalkingBobAdvancesByTheSpeedAndSurvivesAZeroGroundSpeed)
{
	APawn* P = Make<APawn>("Bobber");
	P->PawnFlags3 = APawn::bViewBobEnabled;
	P->Physics = PM_Walking;
	P->BobAmplitude = 2.f;
	P->GroundSpeed = 350.f;
	// The sideways axis handed to CheckBob; with it along Y, the sideways bob shows up in
	// ViewBobOffset.Y and the vertical one in Z.
	const FVector Y(0.f, 1.f, 0.f);

	// Slow: 0.2 x dt and no vertical bob term.
	P->Velocity = FVector(5.f, 0.f, 0.f);
	// The amplitude of 2 is cut to 0.5 and written back to the pawn, so the later steps work with
	// 0.5. The phase moves by 0.2 x 0.1 = 0.02.
	P->CheckBob(0.1f, Y);
	EXPECT_EQ(P->BobAmplitude, 0.5f) << "clamped";
	EXPECT_NEAR(P->BobPhase, 0.02f, 1e-6f);
	EXPECT_EQ(P->ViewBobOffset.Z, 0.f);

	// Running: dt x (0.7 x s / GroundSpeed + 0.3).
	P->BobPhase = 0.f;
	P->Velocity = FVector(350.f, 0.f, 0.f);
	// At full ground speed the rate is 0.7 + 0.3 = 1, so 0.1 s moves the phase by 0.1. The
	// sideways term uses the sine of 8 x phase = 0.8, the vertical one of 16 x phase = 1.6, so the
	// view goes up and down twice for each sway.
	P->CheckBob(0.1f, Y);
	EXPECT_NEAR(P->BobPhase, 0.1f, 1e-6f);
	EXPECT_NEAR(P->ViewBobOffset.Y, 0.5f * 350.f * std::sin(0.8f), 1e-3f);
	EXPECT_NEAR(P->ViewBobOffset.Z, 0.5f * 0.75f * 350.f * std::sin(1.6f), 1e-3f);

	// No ground speed: the neutral rate, never a NaN.
	P->BobPhase = 0.f;
	P->GroundSpeed = 0.f;
	// The speed is still 350, but the part divided by GroundSpeed is left out, leaving 0.3 x 0.1 =
	// 0.03.
	P->CheckBob(0.1f, Y);
	EXPECT_NEAR(P->BobPhase, 0.03f, 1e-6f);
	EXPECT_FALSE(std::isnan(P->ViewBobOffset.Y) || std::isnan(P->ViewBobOffset.Z));

	// A landing dip sinks in over the following steps.
	P->LandingDip = 10.f;
	P->AppliedBobHeight = 0.f;
	// In a step of 0.05 s the applied height takes 0.8 of the dip, 8 of 10, while the dip itself
	// shrinks to 6 for the next step.
	P->CheckBob(0.05f, Y);
	EXPECT_NEAR(P->AppliedBobHeight, 0.8f * 10.f, 1e-4f);
	EXPECT_NEAR(P->LandingDip, 10.f * 0.6f, 1e-4f);

	// Off the ground the bob fades; disabled it is gone.
	P->Physics = PM_Falling;
	P->ViewBobOffset = FVector(0.f, 4.f, 2.f);
	// Leaving the ground resets the phase at once but lets the offset decay: 4 becomes 2.4 in 0.05
	// s. Clearing the flag below drops the offset to zero in one step instead.
	P->CheckBob(0.05f, Y);
	EXPECT_EQ(P->BobPhase, 0.f);
	EXPECT_NEAR(P->ViewBobOffset.Y, 4.f * 0.6f, 1e-5f);
	P->PawnFlags3 = 0;
	P->CheckBob(0.05f, Y);
	EXPECT_EQ(P->ViewBobOffset, FVector(0.f, 0.f, 0.f));
}

TEST_F(PawnOps, TurnsTowardItsFocusLevelWhileWalkingAndTakesTheViewsFacing)
{
	APawn* P = Make<APawn>("Turner");
	auto* Brain = Make<AFlaggedController>("Brain");
	P->Controller = Brain;
	// Both directions of the link are set by hand, since nothing possesses the pawn here.
	Brain->Pawn = P;
	P->Location = FVector(0.f, 0.f, 0.f);
	// As far up as across, so the full pitch toward it is 45 degrees, or 8192 where 65536 is a
	// whole turn.
	const FVector Above(100.f, 0.f, 100.f);

	P->Physics = PM_Walking;
	P->RotateTowardFocus(nullptr, Above);
	EXPECT_EQ(P->DesiredRotation.Pitch, 0);
	EXPECT_EQ(P->DesiredRotation.Yaw, 0);
	P->Physics = PM_Flying;
	P->AccelRate = 500.f;
	// Only DesiredRotation turns toward the point. The pawn's Rotation is still level, so the
	// whole 500 goes along X; along the desired pitch it would be about 354.
	P->RotateTowardFocus(nullptr, Above);
	EXPECT_NEAR(P->DesiredRotation.Pitch, 8192, 2);
	EXPECT_NEAR(P->Acceleration.X, 500.f, 1e-3f) << "a flier accelerates along its facing";

	// Behind it (yaw reduced to 0..65535), and toward a focus actor.
	P->Physics = PM_Walking;
	// The direction is a quarter turn to the negative side, -16384, which wraps to 65536 - 16384 =
	// 49152.
	P->RotateTowardFocus(nullptr, FVector(0.f, -100.f, 0.f));
	EXPECT_NEAR(P->DesiredRotation.Yaw, 49152, 2);
	APawn* Target = Make<APawn>("Target");
	Target->Location = FVector(0.f, 100.f, 50.f);
	// A focus actor takes precedence over the point, which here is the pawn's own location and
	// would give no direction.
	P->RotateTowardFocus(Target, FVector(0.f, 0.f, 0.f));
	EXPECT_NEAR(P->DesiredRotation.Yaw, 16384, 2);
	EXPECT_EQ(P->DesiredRotation.Pitch, 0);
	Brain->Goal = Target;
	P->RotateTowardFocus(Target, FVector(0.f, 0.f, 0.f));
	EXPECT_GT(P->DesiredRotation.Pitch, 0) << "a pawn goal keeps its pitch";

	P->PawnFlags2 |= APawn::bNoFocusRotation;
	// Zeroed first, so that any write by the call below would show.
	P->DesiredRotation = FRotator();
	P->RotateTowardFocus(Target, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(P->DesiredRotation, FRotator());

	// Facing: no pitch on the ground or falling.
	P->Physics = PM_Falling;
	// Unlike RotateTowardFocus, this sets Rotation itself, and the new yaw is reached in a single
	// call.
	P->FaceRotation(FRotator(1000, 2000, 0), 0.1f);
	EXPECT_EQ(P->Rotation, FRotator(0, 2000, 0));
	P->Physics = PM_Flying;
	P->FaceRotation(FRotator(1000, 2000, 0), 0.1f);
	EXPECT_EQ(P->Rotation, FRotator(1000, 2000, 0));
}

TEST_F(PawnOps, TheEngineLinkAnswersFromThePawnsAndControllers)
{
	// SetUp's RegisterEngineClasses must already have replaced the default link, or the calls
	// below would test the wrong one.
	ASSERT_FALSE(HasDefaultPawnLink());
	APawn* P = Make<APawn>("Body");
	auto* Player = Make<APlayerController>("Player");
	auto* Cam = Make<ACamera>("Cam");
	UObject* Viewport = UObject::CreatePackage(Map, "Viewport0");
	P->Controller = Player;
	EXPECT_EQ(PawnLink->GetController(P), Player);
	// A player controller is no pawn, so asking for its controller gives null.
	EXPECT_EQ(PawnLink->GetController(Player), nullptr);
	PawnLink->SetPlayer(Player, Viewport);
	EXPECT_EQ(Player->Player, Viewport);
	EXPECT_EQ(PawnLink->GetPlayer(Player), Viewport);
	// The pawn answers as a player's now that its controller has a Player, set through the link
	// just above.
	EXPECT_EQ(P->GetPlayerPawn(), P);
	Player->ShowFlags = 0x42;
	EXPECT_EQ(PawnLink->GetShowFlags(Player), 0x42u);
	PawnLink->SetPendingDestroy(Player);
	EXPECT_TRUE(Player->PlayerControllerFlags & APlayerController::bPendingDestroy);
	EXPECT_TRUE(PawnLink->IsCamera(Cam));
	EXPECT_FALSE(PawnLink->IsCamera(Player));

	// A link installed first stays in place.
	FPawnLink Own;
	SetPawnLink(&Own);
	RegisterEngineClasses();
	EXPECT_EQ(PawnLink, &Own);
}

TEST_F(PawnOps, ObjectiveBlockersBlockAPlayerCarryingTheObjective)
{
	// A gate that blocks team two's players and whoever carries the
	// mission objective; the player is on team one.
	auto* Gate = Make<ABrush>("Gate");
	Gate->Brush = Make<UModel>("GateModel");
	Gate->ActorFlags4 |= AActor::bBlockTeamTwo | AActor::bBlockObjectiveCarriers;
	APawn* P = Make<APawn>("Runner");
	auto* Player = Make<APlayerController>("Player");
	// Set by hand, because the object is only constructed here.
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	P->Controller = Player;
	P->PawnTeam = 1;
	EXPECT_FALSE(P->IsBlockedBy(Gate)) << "no objective class anywhere";

	UPackage* Game = UObject::CreatePackage(nullptr, "jexMP");
	// The objective class comes into being only after the first IsBlockedBy, so the later hits
	// also show that an earlier failed lookup does not stick.
	UClass* Objective = MakeScriptClass(Game, "jexMcGuffin", AInventory::GetClassObject());
	FinishScriptClass(Objective);
	// The carried item is of a derived class, so a comparison for the exact class would miss it.
	UClass* Flag = MakeScriptClass(Map, "SquadFlag", Objective);
	FinishScriptClass(Flag);
	UClass* Other = MakeScriptClass(Map, "Canteen", AInventory::GetClassObject());
	FinishScriptClass(Other);
	auto Item = [&](UClass* Class, const TCHAR* Name) { return (AInventory*)UObject::ConstructObject(Class, Map, FName(Name), 0); };

	// The chain is walked to its end, and once round a chain that comes
	// back on itself.
	AInventory* Canteen = Item(Other, "Canteen0");
	AInventory* Carried = Item(Flag, "Flag0");
	P->Inventory = Canteen;
	EXPECT_FALSE(P->IsBlockedBy(Gate)) << "a canteen only";
	// An item that links to itself; the walk has to end here and still report nothing found.
	Canteen->Inventory = Canteen;
	EXPECT_FALSE(P->IsBlockedBy(Gate)) << "a looped chain without the objective";
	Canteen->Inventory = Carried;
	EXPECT_TRUE(P->IsBlockedBy(Gate)) << "an item of a class under the objective's";
	// Now Canteen leads to Flag and Flag back to Canteen, so the objective sits inside the loop
	// and must be found before the walk gives up.
	Carried->Inventory = Canteen;
	EXPECT_TRUE(P->IsBlockedBy(Gate)) << "found on a looped chain";
	EXPECT_FALSE(P->LacksObjectiveItem());

	// Without the objective flag the gate goes by team alone.
	Gate->ActorFlags4 &= ~AActor::bBlockObjectiveCarriers;
	// The gate still blocks team two, but the runner has PawnTeam 1 and passes although it carries
	// the objective.
	EXPECT_FALSE(P->IsBlockedBy(Gate));
}
