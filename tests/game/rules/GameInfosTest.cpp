// The game infos' spectating rules on controllers, replication infos and
// teams spawned into the loaded mission: the multiplayer base's (anyone),
// the story rules' (players who take part; other actors by a spectator or
// in a game without network), the multiplayer game's (a spectating viewer
// watches any living controlled pawn, a playing one only living soldiers of
// a multiplayer unit of its own team that are not a player's own) and the
// team game's (by team, or anything for a spectator).
#include "game/rules/GameInfos.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/ReplicationInfos.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/PawnQueries.h"
#include "game/rules/PlayerPawn.h"
#include "tests/game/GamePawnFixture.h"

#include <map>

namespace
{
	// Multiplayer units as the squads would answer: the stand-in's team.
	struct FSpectateUnits : public FPawnQueries
	{
		// A unit is only a key here: its address is looked up and nothing is read from it, which
		// lets the tests use other actors in a unit's place.
		std::map<AUnit*, INT> Teams;
		INT GetMultiplayerUnitTeam(AUnit* Unit) override
		{
			// Looked up with find, because the map's index operator would insert an unknown unit
			// with team 0 and so make it a member of the first team. An unknown unit answers -1.
			auto It = Teams.find(Unit);
			return It == Teams.end() ? -1 : It->second;
		}
	};

	struct GameInfoSpectating : public FGamePawnTest
	{
		FSpectateUnits Units;
		ATeamInfo* Teams[2] = {};
		INT Names = 0;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			// The queries now point at a member of this fixture, so TearDown must take them out
			// before the fixture is gone.
			SetPawnQueries(&Units);
			for (INT t = 0; t < 2; t++)
			{
				Teams[t] = Make<ATeamInfo>(*Name("Team"));
				Teams[t]->TeamIndex = t;
			}
		}
		void TearDown() override
		{
			SetPawnQueries(nullptr);
			FGamePawnTest::TearDown();
		}
		// Each test's actors named apart (a destroyed actor keeps its name
		// a while).
		FString Name(const char* What)
		{
			static INT Made = 0;
			return FString::Printf("%s%d", What, Made++);
		}
		APlayerReplicationInfo* Info(ATeamInfo* Team, bool bOnlySpectator = false)
		{
			auto* I = Make<APlayerReplicationInfo>(*Name("Info"));
			I->Team = Team;
			if (bOnlySpectator)
				I->PlayerReplicationFlags |= APlayerReplicationInfo::bOnlySpectator;
			return I;
		}
		// A controller of Class for a new soldier of SoldierClass (none:
		// no pawn), with the replication info given.
		template<class TController> TController* Controlled(UClass* SoldierClass, APlayerReplicationInfo* With)
		{
			// With may be null, for a controller without replication info. A null SoldierClass
			// gives a controller without a pawn, so callers that use Pawn must pass a class.
			TController* C;
			if (SoldierClass)
				C = Control<TController>(Pawn(*Name("Soldier"), NextSpot(), 1, SoldierClass));
			else
				C = Make<TController>(*Name("Controller"));
			C->PlayerReplicationInfo = With;
			// The pawn shares the controller's info, so a rule that is handed the pawn finds the
			// same team as one that is handed its controller.
			if (C->Pawn)
				C->Pawn->PlayerReplicationInfo = With;
			return C;
		}
		// The game info is made only to be asked directly.
		template<class T> T* Game() { return Make<T>(*Name("Game")); }
	};
}

TEST_F(GameInfoSpectating, TheStoryRulesWatchPlayersWhoTakePartAndOtherActorsAlone)
{
	auto* Story = Game<AWargameGameInfo>();
	auto* Viewer = Controlled<APlayerController>(nullptr, Info(Teams[0]));
	AController* Playing = Controlled<AAIController>(AInfantryUSA::GetClassObject(), Info(Teams[1]));
	AController* Watching = Controlled<AAIController>(AInfantryUSA::GetClassObject(), Info(Teams[0], true));
	AController* Without = Controlled<AAIController>(AInfantryUSA::GetClassObject(), nullptr);
	// A team info serves as an actor that is neither a controller nor a pawn.
	AActor* Thing = Teams[1];
	const struct
	{
		const char* What;
		AActor* Target;
		// In these cases 0 stands for no network and 2 for a network game.
		BYTE NetPlayMode;
		UBOOL bOnlySpectator;
		UBOOL Answer;
	} Cases[] = {
		{"nothing", nullptr, 0, 1, 0},
		{"a controller taking part", Playing, 2, 0, 1},
		{"one that only spectates", Watching, 0, 1, 0},
		{"one without replication info", Without, 0, 1, 0},
		{"an actor, no network", Thing, 0, 0, 1},
		{"an actor, no network, as a spectator", Thing, 0, 1, 1},
		{"an actor, network", Thing, 2, 0, 0},
		{"an actor, network, as a spectator", Thing, 2, 1, 1},
		{"a pawn, network", Playing->Pawn, 2, 0, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		// The rule depends on the level's play mode, so it is set before each question. The same
		// actor with the same flag 0 answers 1 in mode 0 and 0 in mode 2. A pawn counts as such an
		// actor: Playing may be watched in mode 2, its pawn may not.
		World.Info->NetPlayMode = C.NetPlayMode;
		EXPECT_EQ(Story->CanSpectate(Viewer, C.bOnlySpectator, C.Target), C.Answer);
		// The multiplayer base lets anyone watch anything.
		EXPECT_EQ(Game<AWargameMPGameInfo>()->CanSpectate(Viewer, C.bOnlySpectator, C.Target), 1);
	}
}

TEST_F(GameInfoSpectating, TheMultiplayerGameWatchesLivingSoldiersOfTheViewersTeamOrAnyoneWhenSpectating)
{
	auto* Multi = Game<AWargameMultiplayer>();
	// A viewer class with the spectating states.
	UObject* Package = UObject::CreatePackage(nullptr, "SpectateTest");
	UClass* ViewerClass = MakeScriptClass(Package, "SpectatingViewer", APlayerController::GetClassObject());
	// Spectating is built on BaseSpectating, so the cases in the sub-state pass only if the rule
	// also accepts a state through its parent.
	UState* Base = MakeState(ViewerClass, "BaseSpectating");
	MakeState(ViewerClass, "Spectating", 0, Base);
	MakeState(ViewerClass, "GameEnded");
	MakeState(ViewerClass, "Playing");
	FinishScriptClass(ViewerClass);
	auto* Viewer = (APlayerController*)World.Level->SpawnActor(ViewerClass, FName(*Name("Viewer"), FNAME_Add), FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Viewer, nullptr);
	Made.push_back(Viewer);
	Viewer->PlayerReplicationInfo = Info(Teams[0]);
	// GotoState works on the state frame, so one is made if spawning did not. The loop below
	// insists that each change of state succeeds.
	if (!Viewer->StateFrame)
		Viewer->CreateStateFrame();

	// Makes a soldier whose unit belongs to UnitTeam, with an info of the same team. A negative
	// UnitTeam means a unit that no team knows, and the info then takes the second team.
	auto Soldier = [&](UClass* Class, INT UnitTeam) {
		AController* C = Controlled<AAIController>(Class, Info(Teams[UnitTeam < 0 ? 1 : UnitTeam]));
		// Not a real unit: only its address is used, as the key in Units.Teams, so nothing may
		// read it as an AUnit.
		AActor* StandIn = Make<ATeamInfo>(*Name("Unit"));
		((AjexPawn*)C->Pawn)->Unit = (AUnit*)StandIn;
		// A unit of team -1 is left out of the map, and the lookup then gives -1 by itself.
		if (UnitTeam >= 0)
			Units.Teams[(AUnit*)StandIn] = UnitTeam;
		return C;
	};
	// Each of the others differs from this one in what should refuse it: Foe in its team, Player
	// and German in the soldier's class, Dead in its health.
	AController* Friend = Soldier(AInfantryUSA::GetClassObject(), 0);
	AController* Foe = Soldier(AInfantryUSA::GetClassObject(), 1);
	AController* NoNetworkUnit = Soldier(AInfantryUSA::GetClassObject(), -1);
	AController* Player = Soldier(AjexPlayerPawn::GetClassObject(), 0);
	AController* German = Soldier(AInfantryGermany::GetClassObject(), 0);
	AController* Dead = Soldier(AInfantryUSA::GetClassObject(), 0);
	Dead->Pawn->Health = 0;
	// Its info is of the viewer's team, so only the missing pawn can refuse it.
	AController* NoPawn = Controlled<AAIController>(nullptr, Info(Teams[0]));
	const struct
	{
		const char* What;
		const char* State;
		AActor* Target;
		UBOOL Answer;
	} Cases[] = {
		{"a friend", "Playing", Friend, 1},
		{"a foe", "Playing", Foe, 0},
		{"a soldier of no multiplayer unit", "Playing", NoNetworkUnit, 0},
		{"a player's own soldier", "Playing", Player, 0},
		{"a German soldier", "Playing", German, 0},
		{"a dead friend", "Playing", Dead, 0},
		{"a controller without pawn", "Playing", NoPawn, 0},
		{"a pawn", "Playing", Friend->Pawn, 0},
		{"nothing", "Playing", nullptr, 0},
		{"spectating: a foe", "BaseSpectating", Foe, 1},
		{"a sub-state: a player's own soldier", "Spectating", Player, 1},
		{"spectating: a German", "Spectating", German, 1},
		{"spectating: the dead", "Spectating", Dead, 0},
		{"spectating: no pawn", "Spectating", NoPawn, 0},
		{"spectating: a pawn", "Spectating", Foe->Pawn, 0},
		{"the game ended: a foe", "GameEnded", Foe, 1},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		// An assertion, because the answers mean nothing if the viewer is still in the state of
		// the case before.
		ASSERT_EQ(Viewer->GotoState(FName(C.State, FNAME_Add)), 1);
		EXPECT_EQ(Multi->CanSpectate(Viewer, 0, C.Target), C.Answer);
		EXPECT_EQ(Multi->CanSpectate(Viewer, 1, C.Target), C.Answer) << "the spectator flag is not used";
	}
	// A viewer without team watches none of its own.
	ASSERT_EQ(Viewer->GotoState(FName("Playing", FNAME_Add)), 1);
	((APlayerReplicationInfo*)Viewer->PlayerReplicationInfo)->Team = nullptr;
	// Friend was allowed in this same state above, and only the viewer's team has changed, so the
	// 0 comes from the missing team.
	EXPECT_EQ(Multi->CanSpectate(Viewer, 0, Friend), 0);
}

TEST_F(GameInfoSpectating, TheTeamGameWatchesTheViewersTeamOrAnythingForASpectator)
{
	auto* Team = Game<AWargameTeamGame>();
	auto* Viewer = Controlled<APlayerController>(nullptr, Info(Teams[0]));
	AController* Mate = Controlled<AAIController>(AInfantryUSA::GetClassObject(), Info(Teams[0]));
	AController* Other = Controlled<AAIController>(AInfantryUSA::GetClassObject(), Info(Teams[1]));
	AController* Watching = Controlled<AAIController>(AInfantryUSA::GetClassObject(), Info(Teams[0], true));
	// Human and Mate are on the same team but differ in the class of their controller. That
	// decides when the target is the pawn: Human's may be watched, Mate's may not, though Mate's
	// controller may.
	APlayerController* Human = Controlled<APlayerController>(AInfantryUSA::GetClassObject(), Info(Teams[0]));
	APlayerController* OtherHuman = Controlled<APlayerController>(AInfantryUSA::GetClassObject(), Info(Teams[1]));
	AActor* Thing = Teams[1];
	const struct
	{
		const char* What;
		AActor* Target;
		// For a spectator the team does not count, yet a target that only spectates is refused
		// with either value of this flag.
		UBOOL bOnlySpectator;
		UBOOL Answer;
	} Cases[] = {
		{"nothing", nullptr, 1, 0},
		{"spectator: an actor", Thing, 1, 1},
		{"spectator: the other team", Other, 1, 1},
		{"spectator: one who only spectates", Watching, 1, 0},
		{"a mate", Mate, 0, 1},
		{"the other team", Other, 0, 0},
		{"a mate who only spectates", Watching, 0, 0},
		{"a human mate's pawn", Human->Pawn, 0, 1},
		{"a human foe's pawn", OtherHuman->Pawn, 0, 0},
		{"a mate's pawn not played by a human", Mate->Pawn, 0, 0},
		{"an actor", Thing, 0, 0},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		EXPECT_EQ(Team->CanSpectate(Viewer, C.bOnlySpectator, C.Target), C.Answer);
	}
	// Without its replication info the viewer has no team.
	Viewer->PlayerReplicationInfo = nullptr;
	// Both targets were allowed in the table above, one as a controller and one as a pawn, so each
	// 0 here is due to the viewer's missing info. The call must also cope with that null pointer.
	EXPECT_EQ(Team->CanSpectate(Viewer, 0, Mate), 0);
	EXPECT_EQ(Team->CanSpectate(Viewer, 0, Human->Pawn), 0);
}
