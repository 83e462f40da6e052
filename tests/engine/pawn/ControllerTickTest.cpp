// The controller's tick (the sight work the level scheduled, turning the
// pawn toward the focus, watching a monitored pawn), the view restore of a
// pawn nobody watches, and teams.
#include "engine/actor/GameInfos.h"
#include "engine/actor/ReplicationInfos.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// A controller that counts the sight work asked of it.
	class ASightCountingController : public AAIController
	{
		DECLARE_CLASS(ASightCountingController, AAIController, UObject)
	public:
		INT EnemyChecks = 0;
		INT Reveals = 0;
		ASightCountingController() {}
		// Neither override calls its base, so no real sight work runs and the counters show just
		// what the tick asked for.
		void CheckEnemyVisible() override { EnemyChecks++; }
		void RevealToControllers() override { Reveals++; }
	};
}
IMPLEMENT_CLASS(ASightCountingController, "EngineTest", "SightCountingController", 0)

TEST_F(ControllerWorld, AMonitoredPawnAlarmsWhenItLeavesTheRangeOrRunsOffAwayFromTheOrigin)
{
	AAIController* Mind = SpawnRecording("Mind");
	APawn* Own = Spawn<APawn>("Own");
	APawn* Watched = Spawn<APawn>("Watched");
	AController* Other = Spawn<AAIController>("Other");
	Mind->Possess(Own);
	// Watched needs a controller for the table below: without one the tick would alarm in every
	// row, as the UnPossess step further down shows.
	Other->Possess(Watched);
	Watched->GroundSpeed = 100.f;
	Mind->MonitoredPawn = Watched;
	// 100 units (the range is a squared distance); the inner half 50.
	Mind->MonitorRange = 10000.f;
	Mind->MonitorOrigin = FVector(20.f, 0.f, 0.f);

	// Own stands at zero and MonitorOrigin at x 20. The third row is about 45 from Own, inside the
	// inner half, but about 63 from MonitorOrigin, and alarms standing still. The rows at x 60 lie
	// beyond the inner half, so there the velocity decides: 100 is the full GroundSpeed, 7 a small
	// part of it. At x 45 even full speed stays quiet.
	const struct
	{
		const char* Case;
		FVector At;
		FVector Velocity;
		bool Alert;
	} Cases[] = {
		{"standing close", FVector(40.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), false},
		{"out of range", FVector(0.f, 110.f, 0.f), FVector(0.f, 0.f, 0.f), true},
		{"far from the origin", FVector(-40.f, 20.f, 0.f), FVector(0.f, 0.f, 0.f), true},
		{"running on the origin's side, beyond half the range", FVector(60.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), true},
		{"running the other way", FVector(60.f, 0.f, 0.f), FVector(-100.f, 0.f, 0.f), false},
		{"walking slowly", FVector(60.f, 0.f, 0.f), FVector(7.f, 0.f, 0.f), false},
		{"running, within half the range", FVector(45.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), false},
	};
	for (const auto& Case : Cases)
	{
		// Heard is shared by all recording controllers and keeps growing, so it is emptied to
		// judge this row's tick alone.
		Heard.clear();
		Watched->Location = Case.At;
		Watched->Velocity = Case.Velocity;
		Mind->Tick(2, 0.1f);
		EXPECT_EQ(!Heard.empty(), Case.Alert) << Case.Case;
	}

	// A watched pawn without a controller, or gone, alarms; so does
	// watching without a pawn of one's own.
	Watched->Location = FVector(40.f, 0.f, 0.f);
	// Place and velocity go back to the quiet first row, which leaves the lost controller as the
	// one cause of an alarm.
	Watched->Velocity = FVector(0.f, 0.f, 0.f);
	Other->UnPossess();
	Heard.clear();
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Mind MonitoredPawnAlert"}));
	// Giving Watched its controller back removes the previous cause, so the next alarm comes from
	// Mind having no pawn.
	Other->Possess(Watched);
	Mind->UnPossess();
	Heard.clear();
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Heard.size(), 1u);

	// A tick of the viewports only passes the controller over.
	Heard.clear();
	// Mind still watches without a pawn, which alarmed in the full tick just before. The silence
	// therefore comes from the kind of tick, 1 instead of 2.
	Mind->Tick(1, 0.1f);
	EXPECT_TRUE(Heard.empty());
	Mind->MonitoredPawn = nullptr;
	Mind->Tick(2, 0.1f);
	EXPECT_TRUE(Heard.empty());
}

TEST_F(ControllerWorld, TheTickTurnsThePawnTowardTheFocusAndTakesItsRotation)
{
	AController* Mind = Spawn<AAIController>("Mind");
	APawn* Body = Spawn<APawn>("Body");
	AActor* Target = Spawn<AActor>("Target");
	Mind->Possess(Body);
	Body->Physics = PM_Walking;
	// Set after Possess, so the equal rotations checked below must come from the tick and not from
	// taking over the pawn.
	Body->Rotation = FRotator(0, 1234, 0);
	Target->Location = FVector(0.f, 100.f, 0.f);
	Mind->Focus = Target;

	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Body->DesiredRotation.Yaw, 0) << "without bRotateToDesired the pawn is not turned";
	EXPECT_EQ(Mind->Rotation, Body->Rotation);

	Body->ActorFlags4 |= AActor::bRotateToDesired;
	Mind->Tick(2, 0.1f);
	// A full turn is 65536 units, so a target straight along +Y is a quarter turn, 16384. The
	// margin of 2 allows for rounding.
	EXPECT_NEAR(Body->DesiredRotation.Yaw, 16384, 2);
	Mind->Focus = nullptr;
	// With no Focus actor the tick turns to FocalPoint instead. Straight along -X is half a turn,
	// 32768.
	Mind->FocalPoint = FVector(-100.f, 0.f, 0.f);
	Mind->Tick(2, 0.1f);
	EXPECT_NEAR(Body->DesiredRotation.Yaw, 32768, 2);

	// Flagged to skip unseen ticks, the controller is passed over.
	Mind->ActorFlags2 |= AActor::bSkipTickWhenUnseen;
	// The focus returns to +Y, which would give 16384 again if the controller ticked; the yaw
	// staying at 32768 shows that it did not.
	Mind->Focus = Target;
	Mind->Tick(2, 0.1f);
	EXPECT_NEAR(Body->DesiredRotation.Yaw, 32768, 2);
}

TEST_F(ControllerWorld, TheScheduledSightCheckRunsOnlyWhenDueAndListenedTo)
{
	auto* Mind = (ASightCountingController*)SpawnOf(ASightCountingController::GetClassObject(), "Mind");
	APawn* Body = Spawn<APawn>("Body");
	Mind->Possess(Body);

	// No check is scheduled yet, but the reveal does not depend on the schedule and already runs.
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Mind->EnemyChecks, 0);
	EXPECT_EQ(Mind->Reveals, 1);

	// Set once for the rest of the test: the tick does not clear the flag, which is why a later
	// tick can count a second check without setting it again.
	Mind->ControllerFlags |= AController::bSightCheckThisTick;
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Mind->EnemyChecks, 1);
	// A state that ignores "EnemyNotVisible" is not asked.
	Mind->CreateStateFrame();
	// Each probe event has one bit, at its name's index less 300. The 1 is widened to QWORD first
	// because the shift may go past 31.
	Mind->StateFrame->ProbeMask &= ~((QWORD)1 << (NAME_EnemyNotVisible - 300));
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Mind->EnemyChecks, 1);

	// Only the authority in a full tick does sight work; a hidden pawn is
	// not revealed.
	Body->ActorFlags2 |= AActor::bHidden;
	// All events are listened to again and the check is still scheduled, so the count must rise
	// even though the pawn is hidden.
	Mind->StateFrame->ProbeMask = ~(QWORD)0;
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Mind->EnemyChecks, 2);
	// The three ticks before the pawn was hidden made one reveal each, the one with the masked
	// event included; the hidden tick adds none.
	EXPECT_EQ(Mind->Reveals, 3);
	// This replaces the authority role given by SpawnOf. Flag and mask still ask for the check, so
	// the role alone holds it back.
	Mind->Role = 2;
	Mind->Tick(2, 0.1f);
	EXPECT_EQ(Mind->EnemyChecks, 2);
}

TEST_F(ControllerWorld, APawnNoPlayerViewsGetsItsEyeBack)
{
	AController* Mind = Spawn<AController>("Mind");
	APlayerController* Player = Spawn<APlayerController>("Player");
	APawn* Body = Spawn<APawn>("Body");
	Mind->Possess(Body);
	const struct
	{
		const char* Case;
		AActor* Viewed;
		bool Restored;
	} Cases[] = {{"viewed by a player", Body, false}, {"viewed by nobody", nullptr, true}};
	for (const auto& Case : Cases)
	{
		Player->ViewTarget = Case.Viewed;
		Body->BaseEyeHeight = 40.f;
		Body->EyeHeight = 12.f;
		// Set anew for each row, since a restore clears the flag and raises EyeHeight from 12 to
		// the base 40.
		Body->PawnFlags1 = APawn::bEyeHeightUpdates;
		// The player is not passed in; the call has to find out by itself whether someone views
		// the pawn.
		Mind->RestorePawnView(0.1f);
		EXPECT_EQ(Body->EyeHeight, Case.Restored ? 40.f : 12.f) << Case.Case;
		EXPECT_EQ((Body->PawnFlags1 & APawn::bEyeHeightUpdates) == 0, Case.Restored) << Case.Case;
	}
}

TEST_F(ControllerWorld, PlayersAreOnTheSameTeamOnlyInATeamGameUnderOneTeamIndex)
{
	AGameInfo* Game = Spawn<AGameInfo>("Game");
	Info->Game = Game;
	ATeamInfo* Red = Spawn<ATeamInfo>("Red");
	ATeamInfo* AlsoRed = Spawn<ATeamInfo>("AlsoRed");
	ATeamInfo* Blue = Spawn<ATeamInfo>("Blue");
	// Two team objects share index 0, so a comparison of team pointers instead of indices would
	// fail the first row.
	Red->TeamIndex = AlsoRed->TeamIndex = 0;
	Blue->TeamIndex = 1;
	APlayerController* Me = Spawn<APlayerController>("Me");
	APlayerController* You = Spawn<APlayerController>("You");
	AController* Bot = Spawn<AAIController>("Bot");
	auto* MyRecord = Spawn<APlayerReplicationInfo>("MyRecord");
	auto* YourRecord = Spawn<APlayerReplicationInfo>("YourRecord");
	auto* BotRecord = Spawn<APlayerReplicationInfo>("BotRecord");
	Me->PlayerReplicationInfo = MyRecord;
	You->PlayerReplicationInfo = YourRecord;
	Bot->PlayerReplicationInfo = BotRecord;
	MyRecord->Team = Red;
	// Bot has a record and the same team as Me, so its row can fail only because it is not a
	// player.
	BotRecord->Team = Red;

	const struct
	{
		const char* Case;
		bool TeamGame;
		ATeamInfo* YourTeam;
		AController* Other;
		bool Same;
	} Cases[] = {
		{"same index, other team object", true, AlsoRed, You, true},
		{"another index", true, Blue, You, false},
		{"no team game", false, AlsoRed, You, false},
		{"no team", true, nullptr, You, false},
		{"no other", true, AlsoRed, nullptr, false},
		{"not a player", true, AlsoRed, Bot, false},
	};
	for (const auto& Case : Cases)
	{
		Game->GameInfoFlags = Case.TeamGame ? AGameInfo::bTeamGame : 0;
		YourRecord->Team = Case.YourTeam;
		FScriptAssembler Code;
		Code.Native(NATIVE_SameTeamAs).ObjectConst(Case.Other).EndParms();
		// Starts at -1 so that a native which writes no result reads as true and fails the rows
		// that expect false.
		INT Result = -1;
		RunScriptStatements(Me, Map, Code, 1, &Result, sizeof(Result));
		EXPECT_EQ(Result != 0, Case.Same) << Case.Case;
	}
	Me->PlayerReplicationInfo = nullptr;
	// The last row left a team game with You on index 0, which is a match in the first row; only
	// the missing record makes this false.
	EXPECT_FALSE(Me->IsSameTeam(You)) << "without a record of its own";
}
