// The order icons on the sample mission: the slot stowing and giving back
// over a parent's slots, a slot beyond the parent's list, withdrawing an
// order with and without its shown bit, the refusals, and the rings.
#include "game/icons/OrderIcons.h"
#include "game/props/OracleCamera.h"
#include "tests/game/icons/IconFixture.h"

namespace
{
	// Moves one order icon in and out of a parent's slots through Update and checks both ends of
	// each link: the parent's list and the icon's own record of what it displaced. SetUp makes a
	// fresh pair for each test, and Show is the short way to an Update that shows the order. The
	// slot steps build on each other, so their order matters. The last test leaves slots aside and
	// covers ShowRing against the player's tactical view.
	struct OrderIconsTest : public FIconTest
	{
		AInWorldOrderIcon* Order = nullptr;
		AInWorldIcon* Parent = nullptr;

		void SetUp() override
		{
			FIconTest::SetUp();
			Parent = Icon(FVector(450.f, 300.f, 60.f));
			Order = Icon<AInWorldOrderIcon>(FVector(450.f, 300.f, 60.f));
			// Update attaches nothing without an owner, so the slot tests depend on this line.
			Order->OwnerController = Player;
			Order->IconFlags |= AInWorldIcon::bShouldShow;
		}
		// A null To falls back on Parent, so Show cannot pass a null parent; that case calls
		// Update directly.
		void Show(INT Slot, AInWorldIcon* To = nullptr)
		{
			Order->Update(Slot, 1, true, FVector(500.f, 300.f, 0.f), To ? To : Parent, nullptr);
		}
	};
} // namespace

TEST_F(OrderIconsTest, StowsTheSlotsIconAndGivesItBack)
{
	AInWorldIcon* First = Icon(FVector(450.f, 300.f, 60.f));
	AInWorldIcon* Second = Icon(FVector(450.f, 300.f, 60.f));
	Parent->AttachIcon(First, 1, true);
	Parent->AttachIcon(Second, 2, true);

	Show(1);
	EXPECT_TRUE(Order->OrderFlags & AInWorldOrderIconBase::bOrderShown);
	EXPECT_EQ(Order->TargetParent, Parent);
	EXPECT_EQ(Order->TargetSlot, 1);
	EXPECT_EQ(Order->OrderSpriteIndex, 1);
	EXPECT_EQ(Order->StowedIcon, First) << "the slot's icon is remembered";
	EXPECT_EQ(Parent->AttachedIcons[1], Order);
	EXPECT_EQ(Order->ParentIcon, Parent);
	// While stowed, First has no parent, and the order icon's StowedIcon is what still leads back
	// to it.
	EXPECT_EQ(First->ParentIcon, nullptr);
	EXPECT_FALSE(First->IsPendingDelete()) << "kept, not destroyed";

	// Into slot 2: slot 1 goes back to the stowed icon first.
	Show(2);
	// StowedIcon holds one icon, so First has to return before Second takes its place there, or it
	// would be lost.
	EXPECT_EQ(Parent->AttachedIcons[1], First);
	EXPECT_EQ(First->ParentIcon, Parent);
	EXPECT_EQ(Parent->AttachedIcons[2], Order);
	EXPECT_EQ(Order->StowedIcon, Second);

	// Already there: nothing moves.
	Show(2);
	// Stowing again here would store the order icon itself and forget Second.
	EXPECT_EQ(Order->StowedIcon, Second);

	// A slot beyond the list stows nothing and grows it; the old slot is
	// given back.
	Show(5);
	// Slot 5 needs indices 0 to 5, hence 6 entries.
	EXPECT_EQ(Parent->AttachedIcons.Num, 6);
	EXPECT_EQ(Parent->AttachedIcons[2], Second);
	EXPECT_EQ(Parent->AttachedIcons[5], Order);
	EXPECT_EQ(Order->StowedIcon, nullptr);

	// No parent: the icon leaves its slot and stays free.
	Order->Update(0, 0, true, FVector(0.f, 0.f, 0.f), nullptr, nullptr);
	// Nothing was stowed from slot 5, so it empties instead of getting an icon back.
	EXPECT_EQ(Parent->AttachedIcons[5], nullptr);
	EXPECT_EQ(Order->ParentIcon, nullptr);
}

TEST_F(OrderIconsTest, WithdrawingStopsDrawingOnlyAShownIcon)
{
	Order->IconFlags |= AInWorldIcon::bVisible | AInWorldIcon::bShown | AInWorldIcon::bTween;
	// A scale of 2, unlike BaseScale's 0.8, makes the reset visible.
	Order->IconScaleX = Order->IconScaleY = 2.f;
	Order->BaseScale = 0.8f;
	Order->Update(1, 1, false, FVector(0.f, 0.f, 0.f), Parent, nullptr);
	EXPECT_FALSE(Order->IconFlags & AInWorldIcon::bVisible) << "shown: drawn no more this frame";
	EXPECT_FLOAT_EQ(Order->IconScaleX, 0.8f);
	EXPECT_FALSE(Order->OrderFlags & AInWorldOrderIconBase::bOrderShown);

	// A second icon with bAppearing but without bShown; the same withdrawal leaves its bVisible
	// set.
	AInWorldOrderIcon* Appearing = Icon<AInWorldOrderIcon>(FVector(450.f, 300.f, 60.f));
	Appearing->OwnerController = Player;
	Appearing->IconFlags |= AInWorldIcon::bShouldShow | AInWorldIcon::bVisible | AInWorldIcon::bAppearing;
	Appearing->Update(2, 1, false, FVector(0.f, 0.f, 0.f), Parent, nullptr);
	EXPECT_TRUE(Appearing->IconFlags & AInWorldIcon::bVisible) << "not shown yet: its states clear it";
}

TEST_F(OrderIconsTest, RefusesWithoutOwnerOrWithManualVisibility)
{
	Order->OwnerController = nullptr;
	Show(1);
	// The refusal comes before the target is recorded, not just before attaching.
	EXPECT_EQ(Order->TargetParent, nullptr);
	EXPECT_EQ(Parent->AttachedIcons.Num, 0);
	Order->OwnerController = Player;
	Order->IconFlags |= AInWorldIcon::bManualVisibility;
	Show(1);
	EXPECT_EQ(Parent->AttachedIcons.Num, 0);
	Order->IconFlags &= ~AInWorldIcon::bManualVisibility;
	// The sprites run from 0 to 4, so 5 is the first index without one.
	Order->OrderSpriteIndex = 5;
	EXPECT_EQ(Order->OrderSprite(), nullptr);
	Order->OrderSpriteIndex = 4;
	EXPECT_EQ(Order->OrderSprite(), &Order->OrderSprites[4]);
}

TEST_F(OrderIconsTest, RingsHideInTheTacticalView)
{
	AActor* Ring = Make<AActor>("OrderIconRing");
	// No ring is set yet; the call has to cope with a null RingActor.
	Order->ShowRing(1);
	Order->RingActor = Ring;
	Order->Owner = Body;
	Order->ShowRing(1);
	EXPECT_FALSE(Ring->ActorFlags2 & AActor::bHidden);
	Order->ShowRing(0);
	EXPECT_TRUE(Ring->ActorFlags2 & AActor::bHidden);

	auto* Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Camera->CameraFlags |= 1 << 2;
	Player->OracleCamera = Camera;
	// Without the active view ShowRing(1) would reveal the ring, as it did above.
	ASSERT_TRUE(Player->IsOracleViewActive());
	Order->ShowRing(1);
	EXPECT_TRUE(Ring->ActorFlags2 & AActor::bHidden) << "the tactical view keeps it hidden";

	// The view is still active and the ring still hidden, so only the turret's own call can reveal
	// it.
	ATurretTargetIcon* Turret = Icon<ATurretTargetIcon>(FVector(450.f, 300.f, 60.f));
	Turret->RingActor = Ring;
	Turret->ShowRing(1);
	EXPECT_FALSE(Ring->ActorFlags2 & AActor::bHidden) << "the turret's ring follows the call only";
	Player->OracleCamera = nullptr;
}
