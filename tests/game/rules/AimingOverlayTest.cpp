// The wargame player's aiming overlay on the loaded mission, as the canvas
// batcher hands it to the recording render interface: the grenade icon and
// its count, the grenade and mortar markers asked to hide, and the mortar's
// target placed on the first room's floor with its arc.
#include "devkit/script/ClassBuilder.h"
#include "engine/level/Level.h"
#include "engine/actor/ReplicationInfos.h"
#include "game/hud/JexHUD.h"
#include "game/hud/WargameHUD.h"
#include "game/icons/InWorldIcon.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/WargamePlayerController.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/hud/HudFixture.h"

namespace
{
	struct AimingOverlayTest : public FHudTest
	{
		// Stands in as the client link: it names the recorder, the viewport and the player, so
		// that canvas work done for this viewer ends up in the recorder.
		FHudViewerClient Overlay;
		AjexPawn* Body = nullptr;
		AWargamePlayerController* PC = nullptr;
		FRenderInterface* InterfaceBefore = nullptr;

		void SetUp() override
		{
			FHudTest::SetUp();
			// Within SetUp this counter hides the fixture's Made list. It is static, so a pawn of
			// a later test gets a new name.
			static INT Made = 0;
			Body = Pawn(*FString::Printf("OverlayPlayer%d", Made++), FVector(380.f, 60.f, 46.f), 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AWargamePlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			PC->JexPawn = Body;
			Canvas->CurrentFont = HUD->HUDFont;
			Overlay.Interface = &Recorder;
			Overlay.View = Viewport;
			Overlay.Viewer = PC;
			SetClientLink(&Overlay);
			InterfaceBefore = Viewport->RenderInterface;
			// From here on the viewport draws into the recorder. Its own interface is kept in
			// InterfaceBefore, because TearDown has to hand it back.
			Viewport->RenderInterface = &Recorder;
			// The result is dropped on purpose: the call takes away whatever the setup recorded.
			// The tests count by frame, one icon in a first case and again one in the second,
			// which works only because a call to Drawn() empties the record.
			Drawn();
		}
		void TearDown() override
		{
			// Put back before the base tears down, so that the base finds the viewport as it was
			// before SetUp swapped the interface.
			Viewport->RenderInterface = InterfaceBefore;
			FHudTest::TearDown();
		}
		// Runs the two steps of a HUD frame in their order, the preparation and then the overlay.
		// Results are read afterwards, from the recorder or from the controller's own fields.
		void Frame()
		{
			PC->PreDrawHUD();
			PC->DrawAimingOverlay(Canvas, HUD);
		}
		// An in-world icon of the disc's script (or of Class) that wants to
		// be shown.
		AInWorldIcon* ShownIcon(UClass* Class = nullptr)
		{
			static INT Icons = 0;
			// The cast is unchecked, so a Class passed in has to derive from AInWorldIcon.
			auto* Icon = (AInWorldIcon*)World.Level->SpawnActor(Class ? Class : AInWorldIcon::GetClassObject(),
				FName(*FString::Printf("OverlayIcon%d", Icons++), FNAME_Add), FVector(300.f, 300.f, 46.f), FRotator());
			EXPECT_NE(Icon, nullptr);
			if (Icon)
			{
				Made.push_back(Icon);
				Icon->IconFlags |= AInWorldIcon::bShouldShow;
			}
			return Icon;
		}
	};
}

TEST_F(AimingOverlayTest, TheIconIsWhiteWithoutACountOrRedWithAGreenCountAndNothingAtZero)
{
	ASSERT_NE(PC->GrenadeIconTexture, nullptr) << "the sample's icon sheet";
	struct FCase
	{
		// The first two fields switch the icon and the count on; the last three say what the frame
		// must then draw.
		bool bIcon, bCount;
		INT Count;
		INT Icons;
		BYTE Green;
		bool bText;
	} Cases[] = {
		{true, true, 5, 1, 255, false},
		{false, true, 5, 1, 0, true},
		{false, true, 0, 0, 0, false},
		{false, false, 5, 0, 0, false},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.bIcon << C.bCount << " " << C.Count);
		const DWORD Bits = APlayerController::bShowAimingIcon | APlayerController::bShowAimingCount;
		// Both bits are cleared before the case's own are set, so no case inherits them from the
		// one before, while the other bits of PlayerFlags3 stay as they are.
		PC->PlayerFlags3 = (PC->PlayerFlags3 & ~Bits) | (C.bIcon ? APlayerController::bShowAimingIcon : 0) |
			(C.bCount ? APlayerController::bShowAimingCount : 0);
		PC->AimingCount = C.Count;
		Frame();
		INT Icons = 0, Others = 0;
		for (const FRecordedDraw& D : Drawn())
		{
			// The sheet may be recorded as the draw's material itself or as the one inside a
			// wrapping material; either counts as the icon.
			const bool bSheet = D.Material == PC->GrenadeIconTexture || D.Inner == PC->GrenadeIconTexture;
			// Vertices come in pairs, the two opposite corners of a rectangle. The bound i + 1 <
			// size keeps B inside the array even if the number is odd.
			for (size_t i = 0; i + 1 < D.Vertices.size(); i += 2)
			{
				const FCanvasVertex &A = D.Vertices[i], &B = D.Vertices[i + 1];
				if (!bSheet)
				{
					// Whatever is not from the sheet is taken for the count's digits. With a count
					// of 5 and only the count switched on, the case wants one icon and at least
					// one such rectangle.
					Others++;
					EXPECT_EQ(A.Colour[1], 255) << "the count is green";
					continue;
				}
				Icons++;
				// A square of 36 by 36 pixels, from (100, 60) to (136, 96), filled from a part of
				// the sheet 18 wide and 21 high.
				EXPECT_EQ(A.X, 100);
				EXPECT_EQ(A.Y, 60);
				EXPECT_EQ(B.X, 136);
				EXPECT_EQ(B.Y, 96);
				EXPECT_EQ(A.U, 43);
				EXPECT_EQ(A.V, 105);
				EXPECT_EQ(B.U, 61);
				EXPECT_EQ(B.V, 126);
				EXPECT_EQ(A.Colour[0], 255);
				// Red is 255 in both looks, so green tells them apart: 255 for the white icon, 0
				// for the red one.
				EXPECT_EQ(A.Colour[1], C.Green);
			}
		}
		EXPECT_EQ(Icons, C.Icons);
		EXPECT_EQ(Others > 0, C.bText);
	}
}

TEST_F(AimingOverlayTest, TheMarkersAreAskedToHideOnceUnlessKeptFollowingOrManual)
{
	struct FCase
	{
		DWORD IconFlags, PlayerFlags3;
		bool bHides;
	} Cases[] = {
		{0, 0, true},
		{0, APlayerController::bKeepGrenadeTarget, false},
		{AInWorldIcon::bFollowParent, 0, false},
		{AInWorldIcon::bManualVisibility, 0, false},
	};
	for (const FCase& C : Cases)
	{
		// New icons for each case, since a hidden one has lost bShouldShow and changed its state.
		AInWorldIcon* Grenade = ShownIcon();
		AInWorldIcon* Mortar = ShownIcon();
		ASSERT_TRUE(Grenade && Mortar);
		// Only the grenade marker gets the case's flags. The mortar marker stays plain and so must
		// hide in every case, even where bKeepGrenadeTarget holds the other one.
		Grenade->IconFlags |= C.IconFlags;
		PC->GrenadeTargetIcon = Grenade;
		PC->MortarTargetIcon = Mortar;
		PC->PlayerFlags3 = C.PlayerFlags3;
		PC->JexFlags &= ~AjexPlayerController::bMortarAiming;
		Frame();
		EXPECT_EQ(!(Grenade->IconFlags & AInWorldIcon::bShouldShow), C.bHides) << C.IconFlags << " " << C.PlayerFlags3;
		EXPECT_EQ(Grenade->IsInState(FName(NAME_Disappearing)), C.bHides);
		// Not aiming the mortar: its marker hides the same way.
		EXPECT_FALSE(Mortar->IconFlags & AInWorldIcon::bShouldShow);
		EXPECT_TRUE(Mortar->IsInState(FName(NAME_Disappearing)));
		// Once hidden it is not asked again.
		if (C.bHides)
		{
			// Leaves the state but not the cleared bShouldShow. A frame that asked again would
			// bring the marker back into Disappearing, and the check below would see it.
			Grenade->GotoState(FName());
			Frame();
			EXPECT_FALSE(Grenade->IsInState(FName(NAME_Disappearing)));
		}
	}
	PC->GrenadeTargetIcon = PC->MortarTargetIcon = nullptr;
}

TEST_F(AimingOverlayTest, TheMortarTargetLandsOnTheFloorAndItsArcNeedsAValidMarkerTwoHundredUnitsOut)
{
	auto* Gun = (ATurretWeapon*)World.Level->SpawnActor(ATurretWeapon::GetClassObject(), FName(), Body->Location, FRotator());
	ASSERT_NE(Gun, nullptr);
	Made.push_back(Gun);
	Body->Turret = Gun;
	PC->JexFlags |= AjexPlayerController::bMortarAiming;
	// The view from the player's eye down the first room, 45 degrees down.
	PC->CachedViewLocation = Body->Location + FVector(0.f, 0.f, 40.f);
	// A full turn is 65536 units, so -8192 is 45 degrees down and 16384 a quarter turn, towards
	// +Y. The target therefore keeps the player's X and gains in Y.
	PC->CachedViewRotation = FRotator(-8192, 16384, 0);

	// Without a marker: placed, but no arc.
	PC->MortarTargetIcon = nullptr;
	// Over 5000 units from any target near the player, so the far flag must be set. The missing
	// marker is then the only reason why no arc is drawn.
	PC->MortarReferencePoint = FVector(-5000.f, 0.f, 0.f);
	PC->MortarTargetLocation = FVector(0.f, 0.f, 0.f);
	Frame();
	const FVector Target = PC->MortarTargetLocation;
	EXPECT_NEAR(Target.X, Body->Location.X, 1.f);
	EXPECT_GT(Target.Y, Body->Location.Y);
	EXPECT_LT(Target.Z, Body->Location.Z) << "on the floor, raised";
	EXPECT_TRUE(PC->JexFlags & AjexPlayerController::bMortarTargetFar);
	EXPECT_TRUE(Drawn().empty());

	// A marker whose script class carries the flag: the arc is drawn while
	// the flag holds and the target lies 200 units or more out.
	UClass* MarkerClass = NewTestClass("OverlayMortarMarker", AInWorldIcon::GetClassObject());
	UBoolProperty* Valid = AddTestProperty<UBoolProperty>(MarkerClass, "bTargetValid");
	FinishTestClass(MarkerClass);
	// Built as the icon's own class (a script class's instances are).
	MarkerClass->InPlaceConstructor = AInWorldIcon::GetClassObject()->InPlaceConstructor;
	AInWorldIcon* Marker = ShownIcon(MarkerClass);
	ASSERT_NE(Marker, nullptr);
	PC->MortarTargetIcon = Marker;
	// The flag exists only as a script property, so it is reached through the property's offset
	// and bit. Being a reference, Word also shows what the frame does to the flag.
	DWORD& Word = *(DWORD*)((BYTE*)Marker + Valid->Offset);
	struct FCase
	{
		FLOAT Out;
		bool bFar, bArc;
	} Cases[] = {{199.f, false, false}, {201.f, true, true}, {1000.f, true, true}};
	for (const FCase& C : Cases)
	{
		// Set again for each case because the frame clears it when the target is too near, as at
		// 199 units.
		Word |= Valid->ValueBit;
		// The shift is along X alone, so the distance is exactly Out. The view has not moved, so
		// the frame finds the same Target again.
		PC->MortarReferencePoint = Target + FVector(C.Out, 0.f, 0.f);
		Frame();
		EXPECT_EQ((PC->JexFlags & AjexPlayerController::bMortarTargetFar) != 0, C.bFar) << C.Out;
		EXPECT_EQ((Word & Valid->ValueBit) != 0, C.bArc) << C.Out;
		bool bArc = false;
		for (const FRecordedDraw& D : Drawn())
			bArc |= D.Material == PC->TargetArcMaterial || D.Inner == PC->TargetArcMaterial;
		EXPECT_EQ(bArc, C.bArc) << C.Out;
	}
	PC->MortarTargetIcon = nullptr;
	PC->JexFlags &= ~AjexPlayerController::bMortarAiming;
	Body->Turret = nullptr;
}

TEST_F(AimingOverlayTest, TheWargameHUDsFrameDrawsTheOverlayOfItsWargamePlayer)
{
	auto* Wargame = (AWargameHUD*)World.Level->SpawnActor(AWargameHUD::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Wargame, nullptr);
	Made.push_back(Wargame);
	PC->ViewTarget = Body;
	PC->PlayerReplicationInfo = Body->PlayerReplicationInfo = Make<APlayerReplicationInfo>("OverlayOwnInfo");
	PC->GameReplicationInfo = Make<AGameReplicationInfo>("OverlayGame");
	Wargame->PlayerOwner = PC;
	PC->PlayerFlags3 |= APlayerController::bShowAimingIcon;
	// Goes through the HUD's own frame instead of Frame(), so the icon appears only if DrawHUD
	// itself calls for the overlay.
	Wargame->DrawHUD(Canvas);
	INT Icons = 0;
	for (const FRecordedDraw& D : Drawn())
		for (size_t i = 0; i + 1 < D.Vertices.size(); i += 2)
			Icons += D.Vertices[i].X == 100 && D.Vertices[i].Y == 60 && D.Vertices[i].U == 43 && D.Vertices[i].V == 105 &&
				D.Vertices[i + 1].X == 136 && D.Vertices[i + 1].Y == 96;
	EXPECT_EQ(Icons, 1);
	Wargame->PlayerOwner = nullptr;
	PC->PlayerReplicationInfo = Body->PlayerReplicationInfo = nullptr;
	PC->GameReplicationInfo = nullptr;
}
