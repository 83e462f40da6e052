// The order icons' draws and updates on the sample mission with the
// player's view: drawn for their owner alone, frozen while disappearing,
// the ring's distance scale, the spin on a target, the ride on a parent
// and the ground marker's pulse.
#include "engine/actor/InfoActors.h"
#include "game/icons/OrderIcons.h"
#include "tests/game/icons/IconFixture.h"

#include <cmath>

namespace
{
	struct OrderIconDrawsTest : public FIconTest
	{
		AInWorldOrderIcon* Order = nullptr;
		AInWorldIcon* Ring = nullptr;
		AInWorldIcon* Glow = nullptr;
		AInWorldIcon* HalfGlow = nullptr;

		void SetUp() override
		{
			FIconTest::SetUp();
			Order = Icon<AInWorldOrderIcon>(FVector(450.f, 300.f, 60.f));
			Order->OwnerController = Player;
			Order->IconFlags |= AInWorldIcon::bVisible | AInWorldIcon::bIgnoreOcclusion;
			Ring = Icon(FVector(450.f, 300.f, 0.f));
			Glow = Icon(FVector(450.f, 300.f, 0.f));
			HalfGlow = Icon(FVector(450.f, 300.f, 0.f));
			Order->RingActor = Ring;
			Order->GlowActor = Glow;
			Order->HalfGlowActor = HalfGlow;
			Order->RingBaseScale = 0.5f;
			Order->RingTweenScale = 1.5f;
			Order->Alpha = 201;
			for (INT i = 0; i < 5; i++)
				Order->OrderSprites[i].PivotX = (FLOAT)i;
		}
		void Draw() { Order->DrawJEXHud(Canvas, HUD, 0, 0); }
	};
} // namespace

TEST_F(OrderIconDrawsTest, OnlyTheOwnersCanvasDrawsOrMovesTheIcon)
{
	AjexPawn* Other = Pawn("OrderDrawsOther", 1);
	AjexPlayerController* OtherPlayer = Control<AjexPlayerController>(Other);
	AInWorldIcon* Parent = Icon(FVector(800.f, 400.f, 60.f));
	Order->TargetParent = Parent;
	Order->OwnerController = OtherPlayer;
	Order->Overlay.PivotX = -7.f;
	const FVector Before = Order->Location;
	Draw();
	EXPECT_EQ(Order->Location, Before);
	EXPECT_EQ(Order->Overlay.PivotX, -7.f) << "the look stays";
	EXPECT_EQ(Glow->AmbientGlow, Icon(FVector())->AmbientGlow) << "the companions untouched";
	EXPECT_TRUE(Drawn().empty());
	// The owner's canvas: the overlay of state 0, the companions at the
	// icon's alpha and half of it, the icon on its parent.
	Order->OwnerController = Player;
	Draw();
	EXPECT_EQ(Order->Overlay.PivotX, 0.f);
	EXPECT_EQ(Glow->AmbientGlow, 201);
	EXPECT_EQ(HalfGlow->AmbientGlow, 100);
	EXPECT_EQ(Order->Location, Parent->Location);
	// A skipped draw does nothing.
	Order->TargetParent = nullptr;
	Order->Overlay.PivotX = -7.f;
	Order->DrawJEXHud(Canvas, HUD, 0, 1);
	EXPECT_EQ(Order->Overlay.PivotX, -7.f);
}

TEST_F(OrderIconDrawsTest, TheRingScalesWithDistanceOnlyWhileTweening)
{
	// IconScaleX as the draw leaves it (1 at most), between the tween
	// scales 0.5 and 1.5: halfway.
	Order->TweenStartScale = 0.5f;
	Order->TweenEndScale = 1.5f;
	const struct
	{
		bool bTween;
		FLOAT Start, End;
		FLOAT Expected;
	} Cases[] = {
		{false, 0.5f, 1.5f, 0.5f}, // not tweening: the base scale
		{true, 0.5f, 1.5f, 1.0f},  // halfway: the mean of 0.5 and 1.5
		{true, 0.8f, 0.8f, 0.5f},  // an empty span: the base scale, no NaN
		{true, 1.0f, 2.0f, 0.5f},  // at the start
	};
	for (const auto& Case : Cases)
	{
		Order->IconFlags = Case.bTween ? (Order->IconFlags | AInWorldIcon::bTween) : (Order->IconFlags & ~AInWorldIcon::bTween);
		Order->IconFlags |= AInWorldIcon::bVisible;
		Order->TweenStartScale = Case.Start;
		Order->TweenEndScale = Case.End;
		Order->IconScaleX = Order->IconScaleY = 1.f;
		Draw();
		EXPECT_FLOAT_EQ(Ring->DrawScale3D.X, Case.Expected) << Case.bTween << " " << Case.Start << " " << Case.End;
		EXPECT_FLOAT_EQ(Ring->DrawScale3D.Y, Case.Expected);
		EXPECT_FLOAT_EQ(Ring->DrawScale3D.Z, 0.5f) << "the base scale up";
	}
}

TEST_F(OrderIconDrawsTest, UpdatesSpinOnATargetRideOnAParentOrStandFreeUnlessFrozen)
{
	AInWorldIcon* Target = Icon(FVector(900.f, 300.f, 60.f));
	Order->TargetActor = Target;
	Order->OrderSpriteIndex = 1;
	Order->TargetColor = FColor(1, 2, 3, 4);
	Order->LastUpdateTime = 0.f;
	Order->OverlayRotation.Yaw = 0;
	At(10.f);
	Order->UpdateIcons(Target->Location);
	EXPECT_EQ(Order->OverlayRotation.Yaw, 0) << "the first update starts the clock";
	At(10.5f);
	Order->UpdateIcons(Target->Location);
	EXPECT_EQ(Order->OverlayRotation.Yaw, 6000);
	At(11.5f);
	Order->UpdateIcons(Target->Location);
	EXPECT_EQ(Order->OverlayRotation.Yaw, 18000) << "12000 units a second";
	EXPECT_EQ(Order->Icon.PivotX, 3.f) << "the spinning placement";
	EXPECT_EQ(Order->Overlay.PivotX, 1.f) << "the order state's look";
	EXPECT_FLOAT_EQ(Order->Overlay.PivotY, 0.5f);
	EXPECT_EQ(Order->Overlay.Color, FColor(1, 2, 3, 4));
	EXPECT_EQ(Order->Location, Target->Location);

	// Frozen while disappearing: look and place stay.
	Order->IconFlags |= AInWorldIcon::bDisappearing;
	Order->OrderSpriteIndex = 2;
	At(12.f);
	Order->UpdateIcons(FVector(100.f, 100.f, 60.f));
	EXPECT_EQ(Order->Overlay.PivotX, 1.f);
	EXPECT_EQ(Order->Location, Target->Location);
	EXPECT_EQ(Order->OverlayRotation.Yaw, 18000);
	Order->IconFlags &= ~AInWorldIcon::bDisappearing;

	// Riding on a parent: the default placement in the attached colour,
	// raised by the offset; no spin.
	AInWorldIcon* Parent = Icon(FVector(800.f, 400.f, 60.f));
	Order->TargetActor = nullptr;
	Order->TargetParent = Parent;
	Order->AttachedColor = FColor(9, 8, 7, 6);
	Order->AttachedPivotOffset = 2.f;
	const FHUDIcon& Default = ((AInWorldOrderIcon*)AInWorldOrderIcon::GetClassObject()->GetDefaultObject())->Icon;
	Order->UpdateIcons(FVector(100.f, 100.f, 60.f));
	EXPECT_EQ(Order->OverlayRotation.Yaw, 0);
	EXPECT_EQ(Order->Icon.Color, FColor(9, 8, 7, 6));
	EXPECT_FLOAT_EQ(Order->Icon.PivotY, Default.PivotY + 2.f);
	EXPECT_EQ(Order->Location, Parent->Location);
	// An order sprite index of 5 or more keeps the look.
	Order->OrderSpriteIndex = 9;
	Order->Overlay.PivotX = -1.f;
	Order->UpdateIcons(FVector(100.f, 100.f, 60.f));
	EXPECT_EQ(Order->Overlay.PivotX, -1.f);
}

TEST_F(OrderIconDrawsTest, TheSecondKindsMarkerPulsesAndAnEmptyPulseStandsAtItsEnd)
{
	AInWorldOrderIconB* OrderB = Icon<AInWorldOrderIconB>(FVector(450.f, 300.f, 60.f));
	OrderB->OwnerController = Player;
	OrderB->IconFlags |= AInWorldIcon::bVisible | AInWorldIcon::bIgnoreOcclusion;
	AInWorldIcon* Marker = Icon(FVector(450.f, 300.f, 0.f));
	OrderB->MarkerActor = Marker;
	OrderB->PulseLowScale = 1.f;
	OrderB->PulseHighScale = 3.f;
	const struct
	{
		bool bPulse;
		FLOAT Start, Duration;
		FLOAT Expected;
	} Cases[] = {
		{false, 0.f, 1.f, 3.f},                        // no pulse: the high scale
		{true, 20.f, 2.f, 1.f + std::sin(0.5f) * 2.f}, // a second into two
		{true, 0.f, 2.f, 1.f + std::sin(1.f) * 2.f},   // past the end
		{true, 20.f, 0.f, 1.f + std::sin(1.f) * 2.f},  // no length: at the end
	};
	At(21.f);
	for (const auto& Case : Cases)
	{
		OrderB->PulseFlags = Case.bPulse ? AInWorldOrderIconB::bPulse : 0;
		OrderB->PulseStartTime = Case.Start;
		OrderB->PulseDuration = Case.Duration;
		OrderB->IconFlags |= AInWorldIcon::bVisible;
		OrderB->DrawJEXHud(Canvas, HUD, 0, 0);
		EXPECT_NEAR(Marker->DrawScale, Case.Expected, 1e-5f) << Case.bPulse << " " << Case.Duration;
	}
}
