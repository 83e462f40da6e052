// The game HUD base on the sample mission, as the disc's script and the
// engine's frame run it: the message slots' expiry and compaction through
// the script's timer, the path warning's schedule, the info panel's modes
// and the canvas handed to a turret weapon.
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/Material.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/pawn/NavigationPoints.h"
#include "net/service/JexBaseNames.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/hud/HudFixture.h"

namespace
{
	// The helpers work on whatever the fixture's HUD pointer names at the time, so a test that
	// swaps another HUD in redirects them all.
	struct JexHUD : public FHudTest
	{
		// The script's timer, as the HUD's own timer runs it.
		void Timer()
		{
			// The event takes no parameters; None just gives the call an address to pass.
			INT None = 0;
			EXPECT_TRUE(CallEventWith(HUD, FName("Timer", FNAME_Find), &None, 0));
		}
		// Writes the slot's fields directly. Key 0 marks an empty slot, EndTime is a point in
		// level time and not a length, and a Duration of -1 makes the message endless.
		void Message(INT Slot, DWORD Key, FLOAT EndTime, FLOAT Duration, DWORD Flags = 0)
		{
			FHUDMessageSlot& S = HUD->MessageSlots[Slot];
			S.Key = Key;
			S.EndTime = EndTime;
			S.Duration = Duration;
			S.SlotFlags = Flags;
			S.Text = FString::Printf("message %u", Key);
		}
		std::vector<DWORD> Keys()
		{
			std::vector<DWORD> K;
			// The first four slots are enough to watch a gap close; slot 9 is checked by itself.
			for (INT i = 0; i < 4; i++)
				K.push_back(HUD->MessageSlots[i].Key);
			return K;
		}
		// Glyphs drawn in the path warning's column this frame.
		size_t WarningGlyphs()
		{
			HUD->DrawHUD(Canvas);
			size_t Count = 0;
			const std::vector<FRecordedDraw> Draws = Drawn();
			// Vertices are read in pairs of opposite corners. A pair counts when its first corner
			// is at or beyond (20, 220) and its second at or before (140, 244). Testing v + 1 in
			// the loop's condition keeps an empty or odd list from being read past its end.
			for (const FRecordedDraw& D : Draws)
				for (size_t v = 0; v + 1 < D.Vertices.size(); v += 2)
					if (D.PrimitiveType == 5 && D.Vertices[v].X >= 20 && D.Vertices[v + 1].X <= 140 && D.Vertices[v].Y >= 220 &&
						D.Vertices[v + 1].Y <= 244)
						Count++;
			return Count;
		}
	};
} // namespace

TEST_F(JexHUD, MessageSlotsExpireUnlessEndlessAndCloseOneGapACall)
{
	At(50.f);
	// Its end time of 10 is long past at 50, so the duration of -1 alone keeps it.
	Message(0, 1, 10.f, -1.f);
	Message(3, 4, 100.f, 5.f, FHUDMessageSlot::bTravelling | 0x6);
	Message(9, 9, 50.f, 5.f);
	// The empty slot above message 4 gets a bit of its own. The move must leave 0x10 there, add
	// bTravelling from the source and drop the source's 0x6.
	HUD->MessageSlots[2].SlotFlags = 0x10;
	Timer();
	EXPECT_EQ(Keys(), (std::vector<DWORD>{1, 0, 4, 0})) << "an endless message stays, whatever its end time";
	EXPECT_EQ(HUD->MessageSlots[2].SlotFlags, 0x10u | FHUDMessageSlot::bTravelling) << "only bit 0 travels with the message";
	EXPECT_STREQ(*HUD->MessageSlots[2].Text, "message 4");
	EXPECT_EQ(HUD->MessageSlots[3].Text.Len(), 0);
	EXPECT_EQ(HUD->MessageSlots[9].Key, 0u) << "due at its end time";
	EXPECT_EQ(HUD->MessageSlots[9].TextColor, FColor(255, 255, 255, 255)) << "a cleared slot holds opaque white";
	// A message climbs one slot a call: 4 went from slot 3 to 2 in the first call and reaches slot
	// 1 in this one.
	Timer();
	EXPECT_EQ(Keys(), (std::vector<DWORD>{1, 4, 0, 0}));
	At(100.f);
	Timer();
	EXPECT_EQ(Keys(), (std::vector<DWORD>{1, 0, 0, 0})) << "a timed message goes at its end time";
	EXPECT_EQ(HUD->MessageSlots[1].Text.Len(), 0);
}

TEST_F(JexHUD, PathWarningShowsFifteenSecondsAfterTheFirstFrameForThreeAndEverySixtyThree)
{
	// The warning comes after the engine HUD's messages, in their font.
	HUD->MessageFont = HUD->HUDFont;
	EXPECT_EQ(WarningGlyphs(), 0u);
	EXPECT_TRUE(HUD->JexHUDFlags & AjexHUD::bHasNavigationPoints) << "the mission has path nodes";
	EXPECT_FALSE(HUD->JexHUDFlags & AjexHUD::bPathsNeedRebuild) << "the sample mission's paths are built";

	ANavigationPoint* Point = nullptr;
	// Cast answers null for an entry of another class, so the walk goes on to the first
	// ANavigationPoint.
	for (UActorLite* P = World.Info->NavigationPointList; P && !Point; P = P->NextNavPoint)
		Point = Cast<ANavigationPoint>(P);
	ASSERT_NE(Point, nullptr);
	Point->NavFlags |= ANavigationPoint::bPathsChanged;
	// A new HUD is needed because the schedule counts from a HUD's first frame, and the first HUD
	// has already had its own with the paths built.
	AjexHUD* Fresh = NewHUD();
	std::swap(HUD, Fresh);
	HUD->MessageFont = HUD->HUDFont;
	// The first frame at 10 puts the warning at 25, so 24.9 is dark and 25.5 shows. The later
	// frames fit a showing counted from 25.5: it ends at 28.5, returns 63 seconds after its start
	// at 88.5 and ends again at 91.5.
	const struct
	{
		FLOAT Time;
		bool Shown;
	} Frames[] = {{10.f, false}, {24.9f, false}, {25.5f, true}, {27.9f, true}, {28.5f, false}, {88.f, false}, {89.f, true}, {91.4f, true},
		{92.f, false}};
	for (const auto& F : Frames)
	{
		At(F.Time);
		EXPECT_EQ(WarningGlyphs() > 0, F.Shown) << "at " << F.Time;
	}
	// Puts the fixture's own HUD back. The mark on the point is taken off as well, since the point
	// belongs to the mission and not to this test.
	std::swap(HUD, Fresh);
	Point->NavFlags &= ~ANavigationPoint::bPathsChanged;
}

TEST_F(JexHUD, InfoPanelModesAnswerTheirLineCounts)
{
	auto* Player = Make<APlayerController>("InfoPlayer");
	auto* Game = Make<AGameReplicationInfo>("InfoGame");
	auto* Own = Make<APlayerReplicationInfo>("InfoOwn");
	Player->GameReplicationInfo = Game;
	Player->PlayerReplicationInfo = Own;
	HUD->PlayerOwner = Player;
	Game->GameName = "Sample Game";
	// Modes 3 and 2 draw no box. Mode 0 answers 3 lines when bare and 5 with both a goal score and
	// a pawn class; mode 1 answers 4 with a goal score alone and 6 in net mode 2 without one.
	const struct
	{
		BYTE Mode;
		BYTE NetPlayMode;
		INT GoalScore;
		bool PawnClass;
		INT Answer;
		size_t Boxes;
	} Cases[] = {
		{3, 0, 0, false, 1, 0},
		{2, 0, 0, false, 0, 0},
		{1, 2, 0, false, 6, 1},
		{0, 0, 0, false, 3, 1},
		{0, 0, 3, true, 5, 1},
		{1, 0, 3, false, 4, 1},
	};
	HUD->InfoPanelTexture = FindObject<UMaterial>(ANY_PACKAGE, "HUDFont_PageA");
	// A null texture would make the count below match draws that have no inner texture or
	// material.
	ASSERT_NE(HUD->InfoPanelTexture, nullptr);
	for (const auto& C : Cases)
	{
		HUD->InfoPanelMode = C.Mode;
		World.Info->NetPlayMode = C.NetPlayMode;
		Game->GoalScore = C.GoalScore;
		Player->PawnClass = C.PawnClass ? AjexPawn::GetClassObject() : nullptr;
		EXPECT_EQ(HUD->DrawInfoPanel(Canvas), C.Answer) << "mode " << (INT)C.Mode << " net " << (INT)C.NetPlayMode;
		size_t Boxes = 0;
		// A draw adds one box whether the texture is its inner texture, its material or both.
		for (const FRecordedDraw& D : Drawn())
			Boxes += D.Inner == HUD->InfoPanelTexture || D.Material == HUD->InfoPanelTexture;
		EXPECT_EQ(Boxes, C.Boxes) << "mode " << (INT)C.Mode;
	}
	HUD->PlayerOwner = nullptr;
}

TEST_F(JexHUD, PostRenderGoesOnlyToATurretWeaponOfAViewedPawn)
{
	RegisterJexBaseNames();
	UPackage* Package = UObject::CreatePackage(nullptr, "HudTurretTest");
	UClass* Turret = FindObject<UClass>(Package, "HudTurretProbe");
	UProperty* Seen = nullptr;
	// The package and its classes outlive the test, so a repeated run in the same process finds
	// them and must not build them twice.
	if (!Turret)
	{
		// class HudTurretProbe extends TurretWeapon; var int Seen;
		// event PostRender(Canvas C) { Seen = Seen + 1; }
		Turret = MakeScriptClass(Package, "HudTurretProbe", ATurretWeapon::GetClassObject());
		Seen = AddScriptProperty(Turret, UIntProperty::GetClassObject(), "Seen");
		UFunction* F = MakeFunction(Turret, "PostRender", FF_Event);
		AddParm<UObjectProperty>(F, "C");
		LinkFunction(F);
		FScriptAssembler Code;
		// Tokens stand in prefix order: the assignment, its target, then the native addition with
		// its two operands, closed by EndParms.
		Code.Token(Tok::Let).Instance(Seen).Native(146).Instance(Seen).Token(Tok::IntOne).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Turret);
		// Adds nothing of its own, so it can count only through the PostRender it inherits.
		UClass* Below = MakeScriptClass(Package, "HudTurretProbeBelow", Turret);
		FinishScriptClass(Below);
	}
	// Looked up again because a run that found the class ready skipped the block that sets Seen.
	Seen = FindObject<UProperty>(Turret, "Seen");
	ASSERT_NE(Seen, nullptr);
	UClass* Below = FindObject<UClass>(Package, "HudTurretProbeBelow");
	// Reads the script variable at its offset in the actor. The offset holds for the class below
	// too, as a subclass keeps its parent's layout.
	auto SeenBy = [&](AActor* Weapon) { return *(INT*)((BYTE*)Weapon + Seen->Offset); };

	AjexPawn* Viewed = Pawn("TurretViewer");
	auto* Player = Control<APlayerController>(Viewed);
	HUD->PlayerOwner = Player;
	Player->ViewTarget = Viewed;
	for (UClass* Class : {Turret, Below})
	{
		AActor* Weapon = World.Level->SpawnActor(Class, FName(), Viewed->Location, FRotator());
		ASSERT_NE(Weapon, nullptr);
		Made.push_back(Weapon);
		Viewed->Weapon = Weapon;
		HUD->DrawHUD(Canvas);
		EXPECT_EQ(SeenBy(Weapon), 1) << Class->GetName();
		// The weapon is still in the pawn's hands, but the level info is viewed, so the count must
		// stay at 1.
		Player->ViewTarget = World.Info;
		HUD->DrawHUD(Canvas);
		EXPECT_EQ(SeenBy(Weapon), 1) << "a view target that is no pawn";
		Player->ViewTarget = Viewed;
	}
	// There is nothing to count on a weapon that is no turret; the frame merely has to get through
	// with it held.
	AActor* Plain = Make<AWeapon>("PlainWeapon");
	Viewed->Weapon = Plain;
	HUD->DrawHUD(Canvas);
	Viewed->Weapon = nullptr;
	HUD->PlayerOwner = nullptr;
	Drawn();
}

TEST_F(JexHUD, TheFrameSetUpResolvesTheViewedPawnAndResetsTheCanvas)
{
	AjexPawn* Own = Pawn("SetupOwn");
	AjexPawn* Other = Pawn("SetupOther");
	auto* Player = Control<APlayerController>(Own);
	auto* OtherPlayer = Control<APlayerController>(Other);
	auto* OwnInfo = Make<APlayerReplicationInfo>("SetupOwnInfo");
	auto* OtherInfo = Make<APlayerReplicationInfo>("SetupOtherInfo");
	Player->PlayerReplicationInfo = OwnInfo;
	// The other pawn carries its own info, while the owner's is set on the controller alone, so
	// the two sources can be told apart.
	Other->PlayerReplicationInfo = OtherInfo;
	HUD->PlayerOwner = Player;
	HUD->HUDColor = FColor(1, 2, 3, 4);
	// Scales other than 1, so the 1s expected of the overlay at the end cannot simply be these
	// values.
	HUD->HUDScaleX = HUD->SpriteScaleY = 0.5f;
	// A viewed pawn is shown only while it has a controller. A viewed controller, a pawn without
	// one and an actor that is no pawn all lead back to the owner's pawn.
	const struct
	{
		AActor* ViewTarget;
		bool OtherControlled;
		APawn* Shown;
	} Cases[] = {
		{Player, true, Own},
		{Other, true, Other},
		{Other, false, Own},
		{World.Info, true, Own},
	};
	At(20.f);
	// The clock stands at 20 for the whole test: the first set-up measures 0.5 seconds and moves
	// the last frame time on, so the later ones measure 0.
	HUD->LastFrameTime = 19.5f;
	for (const auto& C : Cases)
	{
		Player->ViewTarget = C.ViewTarget;
		Other->Controller = C.OtherControlled ? OtherPlayer : nullptr;
		HUD->SetupHUDFrame(Canvas);
		EXPECT_EQ(HUD->PawnOwner, C.Shown) << C.ViewTarget->GetName() << " " << C.OtherControlled;
		if (C.Shown == Other)
		{
			EXPECT_EQ(HUD->PawnOwnerPRI, OtherInfo) << "the viewed pawn's own";
		}
	}
	// A shown pawn without a controller: the owner's.
	Own->Controller = nullptr;
	Player->ViewTarget = Player;
	HUD->SetupHUDFrame(Canvas);
	EXPECT_EQ(HUD->PawnOwnerPRI, OwnInfo);
	Own->Controller = Player;
	Other->Controller = OtherPlayer;
	EXPECT_FLOAT_EQ(HUD->FrameDeltaTime, 0.f) << "the first call took the half second";
	EXPECT_EQ(Canvas->DrawStyle, 3);
	EXPECT_EQ(Canvas->DrawColour, FColor(1, 2, 3, 4));
	EXPECT_EQ(Canvas->CurrentFont, HUD->HUDFont);
	EXPECT_TRUE(Canvas->CanvasFlags & UCanvas::bFrameOption);
	EXPECT_FLOAT_EQ(HUD->ReferenceWidth, 640.f);
	const AHUD::FInWorldOverlay Overlay = HUD->GetInWorldOverlay();
	EXPECT_TRUE(Overlay.PosScaleX == 1.f && Overlay.IconScaleY == 1.f && Overlay.IconTexture == (UMaterial*)HUD->HUDAtlas);
	HUD->PlayerOwner = nullptr;
}
