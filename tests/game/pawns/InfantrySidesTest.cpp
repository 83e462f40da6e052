// The American and German infantry on soldiers spawned into the loaded
// mission: the American soldier's regeneration on the local player's side
// (whole points, never above its class's health, by the level's difficulty,
// never on a network client or while suspended) and what each shows when a
// player's weapon aims at it, by the level's network play.
#include "game/pawns/InfantrySides.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	// Ticks an American soldier through a table of healing conditions, then has pawns of both
	// teams aim at an American and a German and reads the return value and the recorded times. The
	// level info carries the shared inputs: the local player, the difficulty and the network
	// modes. SetUp gives the local player a pawn of team 1, the side that healing is measured
	// against. The soldiers are reused from row to row, so each row writes the inputs it varies
	// before it acts.
	struct InfantrySides : public FGamePawnTest
	{
		APlayerController* Local = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			// The local player plays an American soldier of team 1 (each
			// test its own: a destroyed actor keeps its name a while).
			static INT Tests = 0;
			Local = Control<APlayerController>(Pawn(*FString::Printf("LocalsPawn%d", Tests++), 1));
			World.Info->LocalPlayerController = Local;
		}
		void TearDown() override
		{
			// The local player, difficulty and net mode all decide who heals, so they go back to
			// neutral values before the base fixture tears down.
			World.Info->LocalPlayerController = nullptr;
			World.Info->DifficultyLevel = 0;
			World.Info->NetMode = ALevelInfo::NM_Standalone;
			FGamePawnTest::TearDown();
		}
	};
}

TEST_F(InfantrySides, AmericansOfTheLocalPlayersSideHealInWholePoints)
{
	const struct
	{
		const char* What;
		INT Health;
		// Counts seconds, not health points. At 2 points a second a point costs 0.5 s, so one
		// frame of 0.25 s leaves 0.25 and the second frame pays for the point. In the last row 0.4
		// + 0.25 = 0.65 buys one point and leaves 0.15.
		FLOAT Accumulator;
		BYTE Team, Difficulty, NetMode;
		bool bSuspended, bFlagged, bDynamicLight;
		INT Frames;
		INT HealthAfter;
		// The refused rows expect 0 even after eight frames: time does not build up while healing
		// is barred, so no burst of points follows once it is allowed again.
		FLOAT AccumulatorAfter;
	} Cases[] = {
		// Rate 2 a second on difficulty 0, frames of 0.25 s: a point every
		// second frame, the accumulator back at 0.
		{"1 every second frame", 50, 0.f, 1, 0, 0, false, false, false, 1, 50, 0.25f},
		{"... two frames", 50, 0.f, 1, 0, 0, false, false, false, 2, 51, 0.f},
		{"... eight frames", 50, 0.f, 1, 0, 0, false, false, false, 8, 54, 0.f},
		{"difficulty 1 heals 1 a second", 50, 0.f, 1, 1, 0, false, false, false, 4, 51, 0.f},
		{"difficulty 2 heals 1 in two seconds", 50, 0.f, 1, 2, 0, false, false, false, 8, 51, 0.f},
		{"never above the class's health", 99, 0.f, 1, 0, 0, false, false, false, 8, 100, 0.f},
		{"at full health the accumulator still falls", 100, 0.f, 1, 0, 0, false, false, false, 2, 100, 0.f},
		{"difficulty 3 heals nobody", 50, 0.f, 1, 3, 0, false, false, false, 8, 50, 0.f},
		{"difficulty 7 neither", 50, 0.f, 1, 7, 0, false, false, false, 8, 50, 0.f},
		{"suspended", 50, 0.f, 1, 0, 0, true, false, false, 8, 50, 0.f},
		{"a dynamic light is not suspended", 50, 0.f, 1, 0, 0, false, false, true, 2, 51, 0.f},
		{"the other side's", 50, 0.f, 2, 0, 0, false, false, false, 8, 50, 0.f},
		{"no side (team 0) is not the player's", 50, 0.f, 0, 0, 0, false, false, false, 8, 50, 0.f},
		{"a network client", 50, 0.f, 1, 0, ALevelInfo::NM_Client, false, false, false, 8, 50, 0.f},
		{"a flagged player", 50, 0.f, 1, 0, 0, false, true, false, 8, 50, 0.f},
		{"the dead", 0, 0.f, 1, 0, 0, false, false, false, 8, 0, 0.f},
		{"the remainder is kept", 50, 0.4f, 1, 0, 0, false, false, false, 1, 51, 0.15f},
	};
	// One soldier serves all rows, so a new input to healing needs its own column or a reset
	// inside the loop.
	AInfantryUSA* P = Soldier<AInfantryUSA>("Healing");
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		P->Health = C.Health;
		P->HealAccumulator = C.Accumulator;
		P->PawnTeam = C.Team;
		World.Info->DifficultyLevel = C.Difficulty;
		World.Info->NetMode = C.NetMode;
		// Each flag is set or cleared by its own mask, which keeps the other bits of the word and
		// removes what the previous row left.
		P->ActorFlags1 = C.bSuspended ? (P->ActorFlags1 | AActor::bRegenerationSuspended) : (P->ActorFlags1 & ~AActor::bRegenerationSuspended);
		P->ActorFlags1 = C.bDynamicLight ? (P->ActorFlags1 | AActor::bDynamicLight) : (P->ActorFlags1 & ~AActor::bDynamicLight);
		Local->PlayerFlags1 = C.bFlagged ? (Local->PlayerFlags1 | APlayerController::bNetClientFlagged) : (Local->PlayerFlags1 & ~APlayerController::bNetClientFlagged);
		for (INT Frame = 0; Frame < C.Frames; Frame++)
			P->Tick(0, 0.25f);
		EXPECT_EQ(P->Health, C.HealthAfter);
		// Sums such as 0.4 + 0.25 - 0.5 are not exact in floating point, hence the tolerance.
		EXPECT_NEAR(P->HealAccumulator, C.AccumulatorAfter, 1e-5f);
		EXPECT_EQ((P->ActorFlags1 & AActor::bDynamicLight) != 0, C.bDynamicLight) << "the light's flag is its own";
	}
	// The checks below expect no healing for reasons of their own, so every other bar is lifted
	// first, whatever the last row set.
	P->ActorFlags1 &= ~(AActor::bRegenerationSuspended | AActor::bDynamicLight);
	Local->PlayerFlags1 &= ~APlayerController::bNetClientFlagged;
	World.Info->NetMode = ALevelInfo::NM_Standalone;

	// Without a local player, or one without a pawn, nobody heals.
	P->PawnTeam = 1;
	// With team 1 and difficulty 0, eight frames would heal 50 to 54, so an unchanged 50 shows
	// that the missing player or pawn is what stops it.
	World.Info->DifficultyLevel = 0;
	APawn* LocalsPawn = Local->Pawn;
	for (INT Way = 0; Way < 2; Way++)
	{
		SCOPED_TRACE(Way);
		// Way 0 removes the controller and leaves its pawn; way 1 keeps the controller and removes
		// the pawn. Each null is thus tried by itself.
		World.Info->LocalPlayerController = Way == 0 ? nullptr : Local;
		Local->Pawn = Way == 0 ? LocalsPawn : nullptr;
		P->Health = 50;
		P->HealAccumulator = 0.f;
		for (INT Frame = 0; Frame < 8; Frame++)
			P->Tick(0, 0.25f);
		EXPECT_EQ(P->Health, 50);
		EXPECT_EQ(P->HealAccumulator, 0.f);
	}
	// The rate check needs the player and pawn back, or it would pass merely because nobody heals
	// without them.
	Local->Pawn = LocalsPawn;
	World.Info->LocalPlayerController = Local;

	// Rates of 0, or below, heal nothing.
	for (FLOAT Rate : {0.f, -2.f})
	{
		SCOPED_TRACE(Rate);
		// A rate of 0 gives no finite time per point and a negative rate a negative one, so both
		// have to count as no healing.
		P->HealRate[0] = Rate;
		P->Health = 50;
		P->HealAccumulator = 0.f;
		for (INT Frame = 0; Frame < 8; Frame++)
			P->Tick(0, 0.25f);
		EXPECT_EQ(P->Health, 50);
	}
	P->HealRate[0] = 2.f;
}

TEST_F(InfantrySides, AnAmericanShowsItsStatusToATeammateInNetworkPlayAGermanOnlyStandalone)
{
	// The American and Mate share team 1, the German and Foe team 2, so each shooter is a teammate
	// of one target and an opponent of the other.
	AInfantryUSA* American = Soldier<AInfantryUSA>("AimedAmerican", 1);
	AInfantryGermany* German = Soldier<AInfantryGermany>("AimedGerman", 2);
	AjexPawn* Mate = Pawn("AimingMate", 1);
	AjexPawn* Foe = Pawn("AimingFoe", 2);
	const struct
	{
		BYTE PlayMode;
		AjexPawn* Shooter;
		bool bAmerican;
		// True in all rows but one, so that in modes 1 to 4 the German's refusal comes from the
		// mode and not from a missing permission.
		bool bGermanAllowed;
		// In modes 2 and 3 the German stays silent even towards Foe, its own teammate; the
		// American's team rule does not apply to it.
		bool bGerman;
	} Cases[] = {
		{0, Mate, true, true, true},
		{0, Foe, true, false, false},
		{1, Mate, false, true, false},
		{2, Mate, true, true, false},
		{2, Foe, false, true, false},
		{3, Mate, true, true, false},
		{3, Foe, false, true, false},
		{4, Mate, false, true, false},
	};
	World.Info->TimeSeconds = 30.f;
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (INT)C.PlayMode << " " << C.Shooter->GetName());
		World.Info->NetPlayMode = C.PlayMode;
		// -1 marks a time that was not written; reset in each row, it shows whether this call
		// stamped the 30 seconds set above.
		American->CaptionTime = American->MarkerTime = -1.f;
		// The last argument asks for the hit marker. The American is called with 1 and stamps both
		// times, the German with 0 and stamps the caption at most.
		EXPECT_EQ(American->NotifyAimedAt(American->Location, C.Shooter, 1) != 0, C.bAmerican);
		EXPECT_EQ(American->CaptionTime, C.bAmerican ? 30.f : -1.f) << "the status's time";
		EXPECT_EQ(American->MarkerTime, C.bAmerican ? 30.f : -1.f) << "the hit marker's time";
		German->CaptionTime = German->MarkerTime = -1.f;
		German->AnimFlags = C.bGermanAllowed ? (German->AnimFlags | AAnimPawn::bRankCaptionAllowed) : (German->AnimFlags & ~AAnimPawn::bRankCaptionAllowed);
		EXPECT_EQ(German->NotifyAimedAt(German->Location, C.Shooter, 0) != 0, C.bGerman);
		EXPECT_EQ(German->CaptionTime, C.bGerman ? 30.f : -1.f);
		EXPECT_EQ(German->MarkerTime, -1.f) << "the marker only when asked";
	}
	// A teammate by team 0, and no shooter at all.
	World.Info->NetPlayMode = 2;
	// Foe was refused in mode 2 in the table; with the American on team 0 the same shooter is
	// accepted.
	American->PawnTeam = 0;
	EXPECT_TRUE(American->NotifyAimedAt(American->Location, Foe, 0));
	// Team 0 still applies here, so the refusal is due to the null shooter alone, which must be
	// caught before its team is read.
	EXPECT_FALSE(American->NotifyAimedAt(American->Location, nullptr, 0));
}
