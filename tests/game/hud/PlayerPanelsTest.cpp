// The wargame HUD's player-status layers on the sample mission, drawn
// through the recording render interface: the grenade panel's colours by
// count, a soldier manning a turret (no grenade panel, no pass-0
// ammunition panel) through the frame, the message list's split and
// expiry, and the pickup offer's text from the sample's item names.
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "game/pawns/InfantrySides.h"
#include "game/weapons/JexWeapon.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/hud/ButtonTextFixture.h"

#include <set>
#include <string>
#include <vector>

namespace
{
	struct PlayerPanels : public FButtonTextTest
	{
		AInfantry* Own = nullptr;
		AjexWeapon* Rifle = nullptr;
		AjexWeapon* Grenade = nullptr;
		APawn* PawnBefore = nullptr;

		AjexWeapon* Gun()
		{
			auto* W = (AjexWeapon*)World.Level->SpawnActor(AjexWeapon::GetClassObject(), FName(), Own->Location, FRotator());
			EXPECT_NE(W, nullptr);
			Made.push_back(W);
			return W;
		}
		void SetUp() override
		{
			FButtonTextTest::SetUp();
			static INT Run = 0;
			Own = Soldier<AInfantryUSA>(*FString::Printf("PanelsRifleman%d", ++Run), 1);
			ASSERT_NE(Own, nullptr);
			auto* Info = Make<APlayerReplicationInfo>(*FString::Printf("PanelsOwnInfo%d", Run));
			PawnBefore = Player->Pawn;
			Player->PlayerReplicationInfo = Info;
			Own->PlayerReplicationInfo = Info;
			Own->Controller = Player;
			Player->Pawn = Own;
			Player->ViewTarget = Own;
			Rifle = Gun();
			Grenade = Gun();
			ASSERT_TRUE(Rifle && Grenade);
			Rifle->ClipAmt = 8;
			Own->Weapon = Rifle;
			Grenade->IconU = 40;
			Grenade->IconV = 60;
			Grenade->IconUL = 20;
			Grenade->IconVL = 24;
			Grenade->JexWeaponFlags |= AjexWeapon::bIsGrenade;
			Own->GrenadeWeapon = Grenade;
			Wargame->PawnOwner = Own;
		}
		void TearDown() override
		{
			if (Own)
			{
				Own->Weapon = nullptr;
				Own->GrenadeWeapon = nullptr;
				Own->Turret = nullptr;
				Own->Controller = nullptr;
				Own->PlayerReplicationInfo = nullptr;
			}
			if (Player)
			{
				Player->Pawn = PawnBefore;
				Player->ViewTarget = PawnBefore;
			}
			for (FHUDMessageSlot& Slot : Wargame->MessageSlots)
				Slot.Clear(), Slot.Text = FString();
			FButtonTextTest::TearDown();
		}
		// Tiles of a colour (red, green, blue, alpha).
		static size_t Coloured(const std::vector<FButtonTile>& Tiles, BYTE R, BYTE G, BYTE B, BYTE A)
		{
			size_t N = 0;
			for (const FButtonTile& T : Tiles)
				N += T.Colour[0] == R && T.Colour[1] == G && T.Colour[2] == B && T.Colour[3] == A;
			return N;
		}
		void Slot(INT i, const char* Text, FLOAT Duration = -1.f, FLOAT EndTime = 0.f)
		{
			FHUDMessageSlot& S = Wargame->MessageSlots[i];
			S.Clear();
			S.Key = 1 + i;
			S.Text = Text;
			S.Duration = Duration;
			S.EndTime = EndTime;
		}
		std::vector<std::string> Texts()
		{
			std::vector<std::string> Out;
			for (const FHUDMessageSlot& S : Wargame->MessageSlots)
				Out.push_back(*S.Text);
			return Out;
		}
		// The rows of characters the list's pass 1 drew.
		size_t DrawnRows()
		{
			Wargame->DrawMessageList(Canvas, 1);
			std::set<INT> Rows;
			for (const FButtonTile& T : TilesOf(Drawn()))
				Rows.insert(T.Y2);
			return Rows.size();
		}
	};
} // namespace

TEST_F(PlayerPanels, TheGrenadePanelTurnsRedBelowTwoGrenades)
{
	const struct
	{
		INT Count;
		bool Red;
	} Cases[] = {{1, true}, {2, false}, {0, true}};
	for (const auto& C : Cases)
	{
		Grenade->AmmoCount = C.Count;
		Wargame->DrawGrenadePanel(Canvas, 0);
		const auto Box = TilesOf(Drawn(), Wargame->HUDAtlas);
		ASSERT_EQ(Box.size(), 2u) << "the box and the icon, count " << C.Count;
		EXPECT_EQ(Coloured(Box, 26, 20, 14, 175), 1u);
		EXPECT_EQ(Box[0].X1, 414) << "553 on the layout";
		EXPECT_EQ(Box[0].X2 - Box[0].X1, 27) << "48 by the sprite scale";
		EXPECT_EQ(Coloured(Box, 228, 48, 38, 255), C.Red ? 1u : 0u) << C.Count;
		EXPECT_EQ(Coloured(Box, 228, 220, 197, 175), C.Red ? 0u : 1u) << C.Count;
		EXPECT_EQ(Box[1].X1, (INT)(567.f * 0.75f - 5.f)) << "the icon centred in the box";
		EXPECT_EQ(Box[1].X2 - Box[1].X1, (INT)(20.f * AWargameHUD::LayoutScaleY * 1.6f + 0.5f));
		Wargame->DrawGrenadePanel(Canvas, 1);
		const auto Count = TilesOf(Drawn());
		ASSERT_EQ(Count.size(), 1u) << "one digit";
		EXPECT_NEAR(Count[0].X1, 434, 1) << "553 on the layout and 34 by the sprite scale";
		EXPECT_EQ(Coloured(Count, 185, 48, 38, 255), C.Red ? 1u : 0u) << C.Count;
	}
	// Nothing in the grenade slot, a game weapon there that is no grenade,
	// or a soldier manning a turret: no panel.
	Own->GrenadeWeapon = nullptr;
	Wargame->DrawGrenadePanel(Canvas, 0);
	EXPECT_TRUE(Drawn().empty());
	Own->GrenadeWeapon = Rifle;
	Wargame->DrawGrenadePanel(Canvas, 0);
	EXPECT_TRUE(Drawn().empty()) << "not a grenade";
	Own->GrenadeWeapon = Grenade;
	Own->PawnFlags |= AjexPawn::bManningTurret;
	Wargame->DrawGrenadePanel(Canvas, 0);
	EXPECT_TRUE(Drawn().empty());
	Own->PawnFlags &= ~AjexPawn::bManningTurret;
}

TEST_F(PlayerPanels, ASoldierMannedOnATurretShowsNeitherTheGrenadePanelNorTheAmmunitionBox)
{
	Grenade->AmmoCount = 3;
	auto Frame = [&] {
		Wargame->DrawHUD(Canvas);
		bool AmmoBox = false;
		size_t GrenadeBoxes = 0;
		for (const FRecordedDraw& Draw : Drawn())
			for (size_t v = 0; v + 1 < Draw.Vertices.size(); v += 2)
			{
				const FCanvasVertex& V = Draw.Vertices[v];
				AmmoBox |= Draw.Inner == Wargame->HUDAtlas && V.X == 380 && V.Y == 234;
				GrenadeBoxes += Draw.Inner == Wargame->HUDAtlas && V.X == 414 && V.Colour[3] == 175 && V.Colour[0] == 26;
			}
		return std::make_pair(AmmoBox, GrenadeBoxes);
	};
	const auto Plain = Frame();
	EXPECT_TRUE(Plain.first) << "the rifle's panel";
	EXPECT_EQ(Plain.second, 2u) << "the grenade's box, in both passes of the loop";
	// A grenade in the slot draws no ammunition panel of its own over the
	// held weapon's (its box would be the plain sheet's at the same place);
	// a game weapon there that is no grenade does.
	auto SlotPanels = [&] {
		Wargame->DrawHUD(Canvas);
		size_t N = 0;
		for (const FRecordedDraw& Draw : Drawn())
			N += !Draw.Vertices.empty() && Draw.Inner == Wargame->PlainTexture && Draw.Vertices[0].X == 380 && Draw.Vertices[0].Y == 234;
		return N;
	};
	EXPECT_EQ(SlotPanels(), 0u) << "a grenade";
	Grenade->JexWeaponFlags &= ~AjexWeapon::bIsGrenade;
	EXPECT_EQ(SlotPanels(), 1u) << "a game weapon in the grenade slot";
	Grenade->JexWeaponFlags |= AjexWeapon::bIsGrenade;
	auto* Turret = (ATurretWeapon*)World.Level->SpawnActor(ATurretWeapon::GetClassObject(), FName(), Own->Location, FRotator());
	ASSERT_NE(Turret, nullptr);
	Made.push_back(Turret);
	Own->Turret = Turret;
	Own->PawnFlags |= AjexPawn::bManningTurret;
	const auto Manning = Frame();
	Own->PawnFlags &= ~AjexPawn::bManningTurret;
	Own->Turret = nullptr;
	EXPECT_FALSE(Manning.first);
	EXPECT_EQ(Manning.second, 0u);
}

TEST_F(PlayerPanels, BarsSplitMessagesIntoTheNextSlotsAndAnExpiredOneEndsTheWalk)
{
	// Three parts in slot 0 push the others down.
	Slot(0, "ALPHA|BRAVO|CHARLIE");
	Slot(1, "DELTA");
	Slot(2, "ECHO");
	EXPECT_EQ(DrawnRows(), 5u);
	EXPECT_EQ(Texts(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "", "", "", "", ""}));
	EXPECT_EQ(Wargame->MessageSlots[2].Key, 1u) << "a split part is a copy of its slot";

	// A full list loses its last message; a bar in the last slot keeps
	// the part before it and writes nothing past the list.
	for (INT i = 0; i < HUDMessageSlotCount; i++)
		Slot(i, *FString::Printf("L%d", i));
	Wargame->MessageSlots[0].Text = "A|B";
	Wargame->MessageSlots[9].Text = "X|Y";
	EXPECT_EQ(DrawnRows(), 10u);
	EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"}));
	Wargame->MessageSlots[9].Text = "X|Y";
	Wargame->SplitMessageLines();
	EXPECT_EQ(std::string(*Wargame->MessageSlots[9].Text), "X");

	// Duration -1 never expires; an expired slot goes, the later ones move
	// up, and only the lines before it show in that frame.
	for (FHUDMessageSlot& S : Wargame->MessageSlots)
		S.Clear(), S.Text = FString();
	Slot(0, "KEPT", -1.f, 0.f);
	Slot(1, "GONE", 2.f, 5.f);
	Slot(2, "NEXT", 2.f, 30.f);
	EXPECT_EQ(DrawnRows(), 1u);
	EXPECT_EQ(Texts(), (std::vector<std::string>{"KEPT", "NEXT", "", "", "", "", "", "", "", ""}));
	EXPECT_EQ(DrawnRows(), 2u) << "the next frame";

	// The backdrop only under the HUD's flag, in pass 0.
	Wargame->DrawMessageList(Canvas, 0);
	EXPECT_TRUE(TilesOf(Drawn(), Wargame->PlainTexture).empty());
	Wargame->JexHUDFlags |= AjexHUD::bMessageBackdrop;
	Wargame->DrawMessageList(Canvas, 0);
	const auto Backdrop = TilesOf(Drawn(), Wargame->PlainTexture);
	Wargame->JexHUDFlags &= ~AjexHUD::bMessageBackdrop;
	ASSERT_FALSE(Backdrop.empty());
	EXPECT_EQ(Backdrop[0].Colour[3], 102);
}

TEST_F(PlayerPanels, ThePickupOfferNamesTheItemOnlyWithItsFlag)
{
	SetContextText("Press %actionFire to take the");
	Own->PickupItemName = "SampleRifle";
	const struct
	{
		INT Flags;
		const char* Text;
	} Cases[] = {
		{1 << 5, "Press the R button to take the Rifle."},
		{1 << 6, "Press the R button to take the"},
	};
	for (const auto& C : Cases)
	{
		Own->PickupOfferFlags = C.Flags;
		Wargame->DrawPickupMessage(Canvas, 0);
		const auto Box = TilesOf(Drawn(), Wargame->PlainTexture);
		ASSERT_EQ(Box.size(), 1u) << C.Flags;
		EXPECT_EQ(Box[0].Colour[3], 180);
		Wargame->DrawPickupMessage(Canvas, 1);
		const auto Characters = TilesOf(Drawn());
		const size_t Letters = std::string(C.Text).size();
		EXPECT_EQ(Characters.size(), Letters) << C.Text;
		EXPECT_EQ(Coloured(Characters, 228, 220, 197, 255), Letters);
	}
	Own->PickupOfferFlags = 0;
}
