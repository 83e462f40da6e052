// What the wargame HUD asks of the player's controller, as the base
// package's registration answers it: the game's player controller (and no
// other) is one of the game's, leads a sub-unit when its pawn's first
// sub-unit's first member carries the lead mark, and has its tactical
// camera; no controller is a wargame one yet. Then the frame itself: with
// the controller's tactical view up the weapon's panel is not drawn.
#include "engine/actor/ReplicationInfos.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/Texture.h"
#include "game/hud/HudQueries.h"
#include "game/hud/WargameHUD.h"
#include "game/pawns/InfantrySides.h"
#include "game/props/OracleCamera.h"
#include "game/rules/JexPlayerController.h"
#include "game/squads/Unit.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/hud/HudFixture.h"

namespace
{
	struct HudPlayerQueriesTest : public FHudTest
	{
		// One counter serves every prefix and lasts as long as the process, so no name comes twice
		// even when several tests ask for the same prefix. If the first call makes
		// "HudQueryBody0", the next makes "HudQueryEngineBody1".
		FString Named(const char* What)
		{
			static INT Count = 0;
			return FString::Printf("%s%d", What, Count++);
		}
		// A failed spawn comes back as null and is kept out of Made, so the caller has to assert
		// the result before using it.
		template<class T> T* Spawned(const FVector& At)
		{
			T* Actor = (T*)World.Level->SpawnActor(T::GetClassObject(), FName(), At, FRotator());
			if (Actor)
				Made.push_back(Actor);
			return Actor;
		}
		UOracleCamera* Camera(UObject* Outer)
		{
			return (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), Outer, FName(*Named("HudOracle"), FNAME_Add), 0);
		}
	};
} // namespace

TEST_F(HudPlayerQueriesTest, TheGamesPlayerControllerAnswersTheHUD)
{
	// Both bodies are made alike, so the answers below can differ only by the controller's class
	// and what is set on it.
	AjexPawn* Body = Pawn(*Named("HudQueryBody"), 1);
	AjexPawn* EngineBody = Pawn(*Named("HudQueryEngineBody"), 1);
	ASSERT_TRUE(Body && EngineBody);
	auto* Player = Control<AjexPlayerController>(Body);
	auto* EnginePlayer = Control<APlayerController>(EngineBody);
	ASSERT_TRUE(Player && EnginePlayer);
	Player->JexPawn = Body;

	EXPECT_TRUE(HudPlayerQueries->IsGamePlayerController(Player));
	EXPECT_FALSE(HudPlayerQueries->IsGamePlayerController(EnginePlayer));
	EXPECT_FALSE(HudPlayerQueries->IsGamePlayerController(nullptr));
	EXPECT_FALSE(HudPlayerQueries->IsWargamePlayerController(Player)) << "no wargame player controller yet";

	UOracleCamera* Oracle = Camera(Player);
	Player->OracleCamera = Oracle;
	EXPECT_EQ(HudPlayerQueries->GetOracleCamera(Player), Oracle);
	EXPECT_EQ(HudPlayerQueries->GetOracleCamera(EnginePlayer), nullptr);
	EXPECT_EQ(HudPlayerQueries->GetOracleCamera(nullptr), nullptr);
	Player->OracleCamera = nullptr;

	// The lead mark on the first member of the pawn's first sub-unit.
	AUnit* Unit = Spawned<AUnit>(Body->Location);
	AUnit* Sub = Spawned<AUnit>(Body->Location);
	AjexPawn* Lead = Pawn(*Named("HudQueryLead"), 1);
	ASSERT_TRUE(Unit && Sub && Lead);
	// The chain from pawn to lead is built a link at a time, so each false answer has one cause:
	// first no unit, then a full chain without the mark, and last a sub-unit count of 0.
	EXPECT_FALSE(HudPlayerQueries->IsLeadSubUnitFlagged(Player)) << "no unit";
	Body->Unit = Unit;
	Unit->SubUnitCount = 1;
	Unit->SubUnits[0] = Sub;
	Sub->MemberCount = 1;
	Sub->Members[0] = Lead;
	EXPECT_FALSE(HudPlayerQueries->IsLeadSubUnitFlagged(Player)) << "no mark";
	// The mark is bit 20. It is set and later cleared by itself, leaving the pawn's other flags as
	// they were.
	Lead->ActorFlags1 |= 1u << 20;
	EXPECT_TRUE(HudPlayerQueries->IsLeadSubUnitFlagged(Player));
	EXPECT_FALSE(HudPlayerQueries->IsLeadSubUnitFlagged(EnginePlayer));
	// Slot 0 still points at the marked sub-unit here, so the answer has to come from the count
	// and not from the slot being filled.
	Unit->SubUnitCount = 0;
	EXPECT_FALSE(HudPlayerQueries->IsLeadSubUnitFlagged(Player)) << "no sub-unit";
	Lead->ActorFlags1 &= ~(1u << 20);
	Sub->Members[0] = nullptr;
	Unit->SubUnits[0] = nullptr;
	Body->Unit = nullptr;
}

TEST_F(HudPlayerQueriesTest, TheControllersTacticalViewTakesTheFrameFromTheWeaponPanel)
{
	AInfantry* Soldier = this->Soldier<AInfantryUSA>(*Named("HudQuerySoldier"), 1);
	ASSERT_NE(Soldier, nullptr);
	auto* Player = Control<AjexPlayerController>(Soldier);
	ASSERT_NE(Player, nullptr);
	Player->JexPawn = Soldier;
	Player->ViewTarget = Soldier;
	auto* Info = Spawned<APlayerReplicationInfo>(Soldier->Location);
	ASSERT_NE(Info, nullptr);
	Player->PlayerReplicationInfo = Info;
	Soldier->PlayerReplicationInfo = Info;
	auto* Gun = Spawned<AjexWeapon>(Soldier->Location);
	ASSERT_NE(Gun, nullptr);
	Soldier->Weapon = Gun;
	auto* Wargame = Spawned<AWargameHUD>(Soldier->Location);
	ASSERT_NE(Wargame, nullptr);
	Wargame->PlayerOwner = Player;
	At(20.f);

	// Draws one frame and looks for the panel's backdrop by a single vertex at (380, 234) drawn
	// from the HUD's atlas. Both must match, so another texture's corner at that point does not
	// count. If the panel is laid out elsewhere, this point has to move with it.
	auto PanelDrawn = [&] {
		Wargame->DrawHUD(Canvas);
		bool Backdrop = false;
		for (const FRecordedDraw& Draw : Drawn())
			for (const FCanvasVertex& V : Draw.Vertices)
				Backdrop |= Draw.Inner == Wargame->HUDAtlas && V.X == 380 && V.Y == 234;
		return Backdrop;
	};
	// A null atlas would match draws that have no inner texture, so it is ruled out before the
	// first frame. That frame must then find the panel, or the later false would prove nothing.
	ASSERT_NE(Wargame->HUDAtlas, nullptr);
	EXPECT_TRUE(PanelDrawn());
	UOracleCamera* Oracle = Camera(Player);
	// Bit 4 is the only flag set on this camera, so it alone stands for the tactical view being
	// up.
	Oracle->CameraFlags = 1 << 4;
	Player->OracleCamera = Oracle;
	EXPECT_FALSE(PanelDrawn()) << "the tactical view draws its own frame";
	// With the camera gone the panel has to return in the next frame, which shows that the choice
	// is made anew for each frame and not remembered by the HUD.
	Player->OracleCamera = nullptr;
	EXPECT_TRUE(PanelDrawn());
	Wargame->PlayerOwner = nullptr;
	Soldier->Weapon = nullptr;
	Soldier->PlayerReplicationInfo = nullptr;
}
