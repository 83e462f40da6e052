// The engine weapon in first person: its place in front of the holder's
// eye (pulled back, with bob and shake), its turn with the view and the
// hand, and its draw over the scene with the depth cleared.
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/framework/CanvasLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <string>
#include <vector>

namespace
{
	struct FWeaponViewDraw
	{
		AActor* Actor;
		UBOOL bClearZ;
		FLOAT FOV;
		bool bFirstPersonWhileDrawn;
	};
	struct FWeaponViewCanvas : FCanvasLink
	{
		std::vector<FWeaponViewDraw> Drawn;
		void DrawActor(UObject*, AActor* Actor, UBOOL, UBOOL bClearZ, FLOAT FOV) override
		{
			const AInventory* Item = Cast<AInventory>(Actor);
			Drawn.push_back({Actor, bClearZ, FOV, Item && (Item->InventoryFlags & AInventory::bDrawingFirstPerson)});
		}
	};

	struct WeaponView : ControllerWorld
	{
		FWeaponViewCanvas Canvas;
		UObject* CanvasObject = nullptr;
		APawn* Holder = nullptr;
		APlayerController* Player = nullptr;
		INT Made = 0;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			SetCanvasLink(&Canvas);
			CanvasObject = UObject::CreatePackage(nullptr, "WeaponViewCanvas");
			Holder = Spawn<APawn>("Holder");
			Player = Spawn<APlayerController>("HolderPlayer");
			Holder->Controller = Player;
			Holder->Location = FVector(100.f, 50.f, 20.f);
			Holder->EyeHeight = 30.f;
			Holder->BaseEyeHeight = 20.f;
			Holder->PawnFlags3 &= ~APawn::bWeaponBob;
			Holder->LightingColor = FColor(1, 2, 3, 4);
			Player->Rotation = FRotator(0, 16384, 0);
		}
		void TearDown() override
		{
			SetCanvasLink(nullptr);
			ControllerWorld::TearDown();
		}
		AWeapon* HeldWeapon()
		{
			AWeapon* W = Spawn<AWeapon>(("ViewGun" + std::to_string(Made++)).c_str());
			W->ActorFlags3 |= AActor::bMovable;
			W->Instigator = Holder;
			W->PlayerViewOffset = FVector(10.f, 0.f, -5.f);
			W->DisplayFOV = 90.f;
			W->Rotation = FRotator(0, 0, 100);
			Holder->Weapon = W;
			return W;
		}
	};

	void ExpectNearVector(const FVector& Got, const FVector& Want)
	{
		EXPECT_NEAR(Got.X, Want.X, 1e-3f);
		EXPECT_NEAR(Got.Y, Want.Y, 1e-3f);
		EXPECT_NEAR(Got.Z, Want.Z, 1e-3f);
	}
}

// The hand turns the roll (twice it with no hand, hidden at 2); the pull-back
// is the smaller of its limit and the collision's, and drops the weapon by
// half of it (at most 30).
TEST_F(WeaponView, TheWeaponStandsAtTheEyePulledBackAndRolledByTheHand)
{
	const struct
	{
		const char* What;
		FLOAT Hand, MaxPullBack, CollisionPullBack, PullBackScale;
		bool bDrawn;
		INT Roll;
		FVector Back;
	} Cases[] = {
		{"the right hand keeps the roll", 1.f, 0.f, 0.f, 1.f, true, 100, FVector(0.f, 0.f, 0.f)},
		{"the left hand turns it over", -1.f, 0.f, 0.f, 1.f, true, -100, FVector(0.f, 0.f, 0.f)},
		{"no hand doubles it", 0.f, 0.f, 0.f, 1.f, true, 200, FVector(0.f, 0.f, 0.f)},
		{"a hidden weapon is not drawn", 2.f, 0.f, 0.f, 1.f, false, 100, FVector(0.f, 0.f, 0.f)},
		{"the pull-back's limit of 40", 1.f, 40.f, 50.f, 1.f, true, 100, FVector(0.f, -40.f, -20.f)},
		{"the collision's pull-back of 25", 1.f, 40.f, 50.f, 0.5f, true, 100, FVector(0.f, -25.f, -12.5f)},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		AWeapon* W = HeldWeapon();
		const FVector Before = W->Location;
		Player->WeaponHand = Case.Hand;
		W->MaxPullBack = Case.MaxPullBack;
		W->CollisionPullBack = Case.CollisionPullBack;
		W->PullBackScale = Case.PullBackScale;
		Canvas.Drawn.clear();
		W->DrawOverlay(CanvasObject);
		if (!Case.bDrawn)
		{
			EXPECT_TRUE(Canvas.Drawn.empty());
			EXPECT_EQ(W->Location, Before);
			continue;
		}
		// The view looks along +Y: the offset's 10 forward is +Y, at the eye.
		ExpectNearVector(W->Location, FVector(100.f, 60.f, 45.f) + Case.Back);
		EXPECT_EQ(W->Rotation, FRotator(0, 16384, Case.Roll));
		ASSERT_EQ(Canvas.Drawn.size(), 1u);
		EXPECT_EQ(Canvas.Drawn[0].Actor, W);
		EXPECT_EQ(Canvas.Drawn[0].bClearZ, 1);
		EXPECT_EQ(Canvas.Drawn[0].FOV, 90.f);
		EXPECT_TRUE(Canvas.Drawn[0].bFirstPersonWhileDrawn);
		EXPECT_FALSE(W->InventoryFlags & AInventory::bDrawingFirstPerson);
		EXPECT_EQ(W->LightingColor, Holder->LightingColor);
	}
}

// While the level shows progress, or without a holder, nothing is drawn.
TEST_F(WeaponView, NothingIsDrawnWhileTheLevelShowsProgressOrWithoutAHolder)
{
	AWeapon* W = HeldWeapon();
	Info->ProgressState = 1;
	W->DrawOverlay(CanvasObject);
	Info->ProgressState = 0;
	W->Instigator = nullptr;
	W->DrawOverlay(CanvasObject);
	EXPECT_TRUE(Canvas.Drawn.empty());
}

// The offset: scaled for the holder's weapon's field of view, with the
// damped bob and the shake turned to the player's view; a holder without a
// controller uses its own turn and base eye height.
TEST_F(WeaponView, TheOffsetTakesTheFieldOfViewBobAndShake)
{
	AWeapon* W = HeldWeapon();
	W->DisplayFOV = 45.f;
	W->BobDamping = 0.5f;
	Holder->PawnFlags3 |= APawn::bWeaponBob;
	Holder->ViewBobOffset = FVector(2.f, 4.f, 10.f);
	Player->ViewShakeOffset = FVector(1.f, 0.f, 0.f);
	// Twice the offset forward (+Y), the eye, half the bob (its height
	// damped to 0.725), and the shake forward.
	ExpectNearVector(AWeapon::CalcDrawOffset(Holder, W), FVector(1.f, 20.f + 2.f + 1.f, -10.f + 30.f + 7.25f));
	EXPECT_EQ(AWeapon::GetShakeOffset(Spawn<APawn>("NoPlayer")), FVector(0.f, 0.f, 0.f));

	Holder->Controller = nullptr;
	Holder->Rotation = FRotator(0, 0, 0);
	ExpectNearVector(AWeapon::CalcDrawOffset(Holder, W), FVector(10.f, 0.f, 15.f));
	// No field of view to lay it out for: the offset as it is.
	Holder->Controller = Player;
	Holder->PawnFlags3 &= ~APawn::bWeaponBob;
	Player->ViewShakeOffset = FVector(0.f, 0.f, 0.f);
	W->DisplayFOV = 0.f;
	ExpectNearVector(AWeapon::CalcDrawOffset(Holder, W), FVector(0.f, 10.f, 25.f));
}
