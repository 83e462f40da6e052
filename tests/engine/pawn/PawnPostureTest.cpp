// Posture: the crouch and prone cylinders, where the feet stay, the mesh
// offset, the flags and the script events; and what a test-mode change
// may touch.
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Primitive.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <string>
#include <vector>

// A pawn whose collision primitive the test gives, recording the posture
// events with their height change.
class APostureTestPawn : public APawn
{
	DECLARE_CLASS(APostureTestPawn, APawn, UObject)
public:
	UPrimitive* Shape = nullptr;
	// The events heard, by every test pawn (objects are released without
	// their C++ destructors, so the list lives outside them).
	static std::vector<std::pair<std::string, FLOAT>> Heard;
	APostureTestPawn() {}
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return Shape;
	}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		Heard.push_back({Function->GetName(), *(FLOAT*)Parms});
		APawn::CallEvent(Function, Parms);
	}
};
IMPLEMENT_CLASS(APostureTestPawn, "EngineTest", "PostureTestPawn", 0)
std::vector<std::pair<std::string, FLOAT>> APostureTestPawn::Heard;

namespace
{
	constexpr FLOAT StandRadius = 20.f, StandHeight = 44.f;
	constexpr FLOAT CrouchR = 20.f, CrouchH = 30.f;
	constexpr FLOAT ProneR = 30.f, ProneH = 12.f;
	constexpr FLOAT Floor = 0.f;
	constexpr INT NATIVE_TestForceUnCrouch = 3161;

	// A controller that asks for the slow eye smoothing.
	class ASlowEyeController : public AAIController
	{
		DECLARE_CLASS(ASlowEyeController, AAIController, UObject)
	public:
		ASlowEyeController() {}
		bool WantsSlowEyeSmoothing() override { return true; }
	};
}
IMPLEMENT_CLASS(ASlowEyeController, "EngineTest", "SlowEyeController", 0)

struct PawnRoom : public PhysicsRoom
{
	UClass* PawnClass = nullptr;

	void SetUp() override
	{
		PhysicsRoom::SetUp();
		APostureTestPawn::Heard.clear();
		PawnClass = MakeScriptClass(Map, "Soldier", APostureTestPawn::GetClassObject());
		for (const TCHAR* Event : {"StartCrouch", "EndCrouch", "StartProne", "EndProne"})
		{
			UFunction* F = MakeFunction(PawnClass, Event, FF_Event);
			AddParm<UFloatProperty>(F, "HeightAdjust");
			LinkFunction(F);
			FScriptAssembler Code;
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		FinishScriptClass(PawnClass);
		APawn* Defaults = (APawn*)PawnClass->GetDefaultObject();
		Defaults->CollisionRadius = StandRadius;
		Defaults->CollisionHeight = StandHeight;
	}
	void TearDown() override
	{
		APostureTestPawn::Heard = {};
		PhysicsRoom::TearDown();
	}

	APostureTestPawn* PlacePawn(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT Radius = StandRadius, FLOAT Height = StandHeight)
	{
		auto* P = (APostureTestPawn*)UObject::ConstructObject(PawnClass, Map, FName(Name), 0);
		P->Shape = Cylinder;
		P->CrouchRadius = CrouchR;
		P->CrouchHeight = CrouchH;
		P->ProneRadius = ProneR;
		P->ProneHeight = ProneH;
		Settle(P, FVector(X, Y, Floor + Height + 1.f), ProbeBlocking, Radius, Height);
		return P;
	}
	// A player controller of the level watching Pawn: the restore of an
	// AI controller of the level then leaves the pawn's smoothed eye alone.
	void WatchFromPlayer(APawn* Pawn, std::initializer_list<AController*> Controllers)
	{
		for (AController* C : Controllers)
			C->OwningLevel = Level;
		auto* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Watcher"), 0);
		Player->ActorFlags3 |= AActor::bIsPlayerController;
		Player->ViewTarget = Pawn;
		Level->Actors.AddItem(Player);
	}
};

TEST_F(PawnRoom, CrouchLowersTheCylinderKeepingTheFeetAndStandingUpRestoresIt)
{
	APostureTestPawn* P = PlacePawn("Walker", 256.f, 256.f);
	const FVector Start = P->Location;
	const FLOAT Drop = StandHeight - CrouchH;

	P->Crouch(0);
	EXPECT_EQ(P->CollisionHeight, CrouchH);
	EXPECT_EQ(P->CollisionRadius, CrouchR);
	EXPECT_NEAR(P->Location.Z, Start.Z - Drop, 0.01f);
	EXPECT_NEAR(P->Location.Z - P->CollisionHeight, Start.Z - StandHeight, 0.01f) << "the feet stay where they were";
	EXPECT_EQ(P->PrePivot.Z, Drop);
	EXPECT_TRUE(P->PawnFlags1 & APawn::bIsCrouched);
	ASSERT_EQ(P->Heard.size(), 1u);
	EXPECT_EQ(P->Heard[0].first, "StartCrouch");
	EXPECT_EQ(P->Heard[0].second, Drop);

	// Already at the crouch size: nothing happens.
	P->Crouch(0);
	EXPECT_EQ(P->Heard.size(), 1u);

	P->PawnFlags1 |= APawn::bWantsToCrouch;
	P->UnCrouch(0);
	P->PawnFlags1 &= ~APawn::bWantsToCrouch;
	EXPECT_EQ(P->CollisionHeight, StandHeight);
	EXPECT_NEAR(P->Location.Z, Start.Z, 0.01f);
	EXPECT_EQ(P->PrePivot, FVector(0.f, 0.f, 0.f));
	EXPECT_FALSE(P->PawnFlags1 & APawn::bIsCrouched);
	ASSERT_EQ(P->Heard.size(), 2u);
	EXPECT_EQ(P->Heard[1].first, "EndCrouch");
	EXPECT_EQ(P->Heard[1].second, Drop);
}

TEST_F(PawnRoom, ProneWidensTheCylinderAndIsRefusedNextToABlocker)
{
	APostureTestPawn* P = PlacePawn("Lier", 256.f, 256.f);
	const FVector Start = P->Location;
	P->GoProne(0);
	EXPECT_EQ(P->CollisionRadius, ProneR);
	EXPECT_EQ(P->CollisionHeight, ProneH);
	EXPECT_TRUE(P->PawnFlags1 & APawn::bIsProne);
	EXPECT_EQ(P->PrePivot.Z, StandHeight - ProneH);
	P->UnProne(0);
	EXPECT_FALSE(P->PawnFlags1 & APawn::bIsProne);
	EXPECT_NEAR(P->Location.Z, Start.Z, 0.01f);
	ASSERT_EQ(P->Heard.size(), 2u);
	EXPECT_EQ(P->Heard[0].first, "StartProne");
	EXPECT_EQ(P->Heard[1].first, "EndProne");

	// A crate 5 units beside the standing cylinder: the wider prone one
	// would overlap it.
	Place("Crate", FVector(256.f + StandRadius + 5.f + 20.f, 256.f, Floor + 21.f), ProbeBlocking, 20.f, 20.f);
	P->Heard.clear();
	P->GoProne(0);
	EXPECT_EQ(P->CollisionRadius, StandRadius);
	EXPECT_EQ(P->CollisionHeight, StandHeight);
	EXPECT_EQ(P->PrePivot, FVector(0.f, 0.f, 0.f));
	EXPECT_FALSE(P->PawnFlags1 & APawn::bIsProne);
	EXPECT_TRUE(P->Heard.empty());
}

TEST_F(PawnRoom, UnderALowSlabTheCrouchedPawnStaysDownAndATestStandUpOnlyTests)
{
	// Crouched on the floor with a wide slab 20 units above its head:
	// standing needs 28 more.
	APostureTestPawn* P = PlacePawn("Hider", 256.f, 256.f, CrouchR, CrouchH);
	P->PawnFlags1 |= APawn::bIsCrouched;
	P->PrePivot = FVector(0.f, 0.f, StandHeight - CrouchH);
	const FVector Crouched = P->Location;
	// Level geometry, which the free-spot search of a stand-up asks for.
	Place("Slab", FVector(256.f, 256.f, Crouched.Z + CrouchH + 20.f + 10.f), ProbeBlocking, 200.f, 10.f)->ActorFlags2 |=
		AActor::bWorldGeometry;

	// A test stand-up fails and leaves the posture alone: no event, still
	// crouched at the crouch size.
	EXPECT_EQ(P->UnCrouch(1), 0);
	EXPECT_TRUE(P->PawnFlags1 & APawn::bIsCrouched);
	EXPECT_EQ(P->CollisionHeight, CrouchH);
	EXPECT_EQ(P->CollisionRadius, CrouchR);
	EXPECT_TRUE(P->Heard.empty());

	// A real one is refused too; the script's ForceUnCrouch still drops
	// the wish to crouch.
	ASSERT_NE(FindEngineNative("intAPawnexecForceUnCrouch"), nullptr);
	RegisterNative(NATIVE_TestForceUnCrouch, &APawn::execForceUnCrouch);
	P->PawnFlags1 |= APawn::bWantsToCrouch;
	FScriptAssembler Call;
	Call.Native(NATIVE_TestForceUnCrouch).EndParms().Token(Tok::Nothing);
	UStruct* Holder = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Map, FName(), 0);
	Call.InstallInto(Holder);
	FFrame Frame(P, Holder, Holder->Script);
	alignas(16) BYTE Out[32] = {};
	Frame.Step(P, Out);
	EXPECT_FALSE(P->PawnFlags1 & APawn::bWantsToCrouch);
	EXPECT_TRUE(P->PawnFlags1 & APawn::bIsCrouched);
	EXPECT_EQ(P->CollisionHeight, CrouchH);
	EXPECT_NEAR(P->Location.Z, Crouched.Z, 0.01f);
	EXPECT_EQ(P->PrePivot.Z, StandHeight - CrouchH);
	EXPECT_TRUE(P->Heard.empty());
}

TEST_F(PawnRoom, ATestCrouchChangesNoFlagAndFiresNoEvent)
{
	APostureTestPawn* P = PlacePawn("Tester", 256.f, 256.f);
	EXPECT_NE(P->Crouch(1), 0);
	EXPECT_EQ(P->CollisionHeight, CrouchH);
	EXPECT_FALSE(P->PawnFlags1 & APawn::bIsCrouched);
	EXPECT_EQ(P->PrePivot, FVector(0.f, 0.f, 0.f));
	EXPECT_TRUE(P->Heard.empty());
}

// The eye: smoothing weights, ceilings and posture.
TEST_F(PawnRoom, EyeHeightSmoothsTowardTheBaseAndStaysUnderACeiling)
{
	APostureTestPawn* P = PlacePawn("Eye", 256.f, 256.f);
	auto* C = (AAIController*)UObject::ConstructObject(AAIController::GetClassObject(), Map, FName("Brain"), 0);
	auto* Slow = (AAIController*)UObject::ConstructObject(ASlowEyeController::GetClassObject(), Map, FName("SlowBrain"), 0);
	WatchFromPlayer(P, {C, Slow});
	P->BaseEyeHeight = 40.f;

	P->UpdateEyeHeight(0.05f);
	EXPECT_EQ(P->EyeHeight, 0.f) << "no controller, no eye";

	struct FCase
	{
		AController* Controller;
		FLOAT Dilation;
		FLOAT Expected;
	} Cases[] = {{C, 1.f, 20.f}, {Slow, 1.f, 10.f}, {C, 0.f, 40.f}, {C, 2.f, 10.f}};
	for (const FCase& Case : Cases)
	{
		P->Controller = Case.Controller;
		Case.Controller->Pawn = P;
		Info->TimeDilation = Case.Dilation;
		P->EyeHeight = 0.f;
		P->UpdateEyeHeight(0.05f);
		EXPECT_NEAR(P->EyeHeight, Case.Expected, 0.001f) << "dilation " << Case.Dilation;
	}
	Info->TimeDilation = 1.f;
	P->Controller = C;
	C->Pawn = P;

	// A slab 20 units above the collision top caps the eye at H + 6.
	Place("Ceiling", FVector(256.f, 256.f, P->Location.Z + StandHeight + 20.f + 10.f), ProbeBlocking, 200.f, 10.f);
	P->EyeHeight = 200.f;
	P->BaseEyeHeight = 200.f;
	P->UpdateEyeHeight(0.05f);
	EXPECT_LE(P->EyeHeight, StandHeight + 6.f);
	EXPECT_GT(P->EyeHeight, StandHeight + 5.f);
}

TEST_F(PawnRoom, CrouchingLowersTheEyeWithTheBodyWhileTheEyeLocationIgnoresIt)
{
	APostureTestPawn* P = PlacePawn("Croucher", 256.f, 256.f);
	auto* C = (AAIController*)UObject::ConstructObject(AAIController::GetClassObject(), Map, FName("Brain"), 0);
	P->Controller = C;
	C->Pawn = P;
	WatchFromPlayer(P, {C});
	P->Physics = PM_Walking;
	Info->TimeDilation = 1.f;
	P->BaseEyeHeight = 38.f;
	P->EyeHeight = 38.f;
	P->OldEyeBaseZ = P->Location.Z;
	const FLOAT EyeZ = P->Location.Z + P->EyeHeight;

	P->Crouch(0);
	// Right after the crouch the smoothed eye first keeps its world
	// height, then settles toward the base eye height above the lowered
	// body.
	P->UpdateEyeHeight(0.f);
	EXPECT_NEAR(P->Location.Z + P->EyeHeight, EyeZ, 0.01f);
	for (INT i = 0; i < 40; i++)
	{
		P->OldEyeBaseZ = P->Location.Z;
		P->UpdateEyeHeight(0.05f);
	}
	EXPECT_NEAR(P->EyeHeight, 38.f, 0.01f);
	EXPECT_NEAR(P->GetEyeLocation().Z, P->Location.Z + 38.f, 0.01f);
	EXPECT_NEAR(P->GetEyeOffset().Z, P->EyeHeight, 0.01f);
}

TEST_F(PawnRoom, ACrouchTheLevelCannotPlaceIsRefused)
{
	// The level will not move this pawn: it may not shrink with its feet
	// in the air, so it keeps standing, untold.
	APostureTestPawn* P = PlacePawn("Statue", 256.f, 256.f);
	P->ActorFlags3 &= ~AActor::bMovable;
	const FVector Start = P->Location;
	EXPECT_EQ(P->Crouch(0), 0);
	EXPECT_EQ(P->CollisionHeight, StandHeight);
	EXPECT_EQ(P->CollisionRadius, StandRadius);
	EXPECT_EQ(P->Location, Start);
	EXPECT_EQ(P->PrePivot, FVector(0.f, 0.f, 0.f));
	EXPECT_FALSE(P->PawnFlags1 & APawn::bIsCrouched);
	EXPECT_TRUE(P->Heard.empty());
}
