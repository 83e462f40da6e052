// The sample minds' look for enemy soldiers on the loaded mission, which
// the engine's sight never shows them: Rifleman0's look queues and
// contacts the sentry German0, who stands in his view in room A, and not
// German1, behind room B's ramp; and a soldier shot at learns of the
// shooter through his pawn's "IShotAtYou".
#include "devkit/game/MindLookScript.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	using MindLook = FGamePawnTest;

	bool Contacted(AMind* Mind, APawn* Target)
	{
		const INT At = Mind->FindTargetInQueue(Target);
		return At >= 0 && Mind->TargetQueue[At].bUncontacted == 0;
	}
}

TEST_F(MindLook, ARiflemansLookQueuesTheGermanInHisViewOnly)
{
	auto* Rifleman = Cast<AjexPawn>(World.Find("Rifleman0"));
	auto* Sentry = Cast<APawn>(World.Find("German0"));
	auto* Hidden = Cast<APawn>(World.Find("German1"));
	ASSERT_TRUE(Rifleman && Sentry && Hidden);
	auto* Mind = Cast<AMind>(Rifleman->Controller);
	ASSERT_NE(Mind, nullptr);
	World.Info->TimeSeconds = 5.f;
	Mind->SendEvent(FName(SampleLookForEnemiesName, FNAME_Find), nullptr);
	EXPECT_TRUE(Contacted(Mind, Sentry)) << "German0 stands in his view";
	EXPECT_LT(Mind->FindTargetInQueue(Hidden), 0) << "German1 is behind the ramp";
	ASSERT_GE(Mind->FindTargetInQueue(Sentry), 0);
	const FTargetInfo& Record = Mind->TargetQueue[Mind->FindTargetInQueue(Sentry)];
	EXPECT_EQ(Record.LastKnownLocation, Sentry->Location);
	EXPECT_FLOAT_EQ(Record.LastContactTime, 5.f);
	// A second look contacts him again and queues nobody twice.
	const INT Queued = Mind->TargetQueue.Num;
	World.Info->TimeSeconds = 5.5f;
	Mind->SendEvent(FName(SampleLookForEnemiesName, FNAME_Find), nullptr);
	EXPECT_EQ(Mind->TargetQueue.Num, Queued);
	EXPECT_FLOAT_EQ(Mind->TargetQueue[Mind->FindTargetInQueue(Sentry)].LastContactTime, 5.5f);
	// A dead German is no longer looked for.
	const INT SentryHealth = Sentry->Health;
	Mind->TargetQueue.Empty();
	Sentry->Health = 0;
	Mind->SendEvent(FName(SampleLookForEnemiesName, FNAME_Find), nullptr);
	EXPECT_LT(Mind->FindTargetInQueue(Sentry), 0);
	Sentry->Health = SentryHealth;
}

TEST_F(MindLook, ASoldierShotAtLearnsOfTheShooter)
{
	auto* Rifleman = Cast<AjexPawn>(World.Find("Rifleman1"));
	auto* Shooter = Cast<APawn>(World.Find("German1"));
	ASSERT_TRUE(Rifleman && Shooter);
	auto* Mind = Cast<AMind>(Rifleman->Controller);
	ASSERT_NE(Mind, nullptr);
	ASSERT_LT(Mind->FindTargetInQueue(Shooter), 0) << "out of his sight";
	struct
	{
		APawn* Shooter;
		UBOOL bForcedMiss;
	} Shot = {Shooter, 1};
	Rifleman->SendEvent(FName("IShotAtYou", FNAME_Find), &Shot);
	EXPECT_TRUE(Contacted(Mind, Shooter)) << "a purposeful miss tells of him too";
	// A soldier without a mind hears the shot and nothing runs: later on
	// the level's clock, his detached mind's queue keeps its record as it
	// was (its contact time the first shot's), and nothing is queued.
	const INT At = Mind->FindTargetInQueue(Shooter);
	ASSERT_GE(At, 0);
	const INT Queued = Mind->TargetQueue.Num;
	const FLOAT Contact = Mind->TargetQueue[At].LastContactTime;
	const FLOAT TimeBefore = World.Info->TimeSeconds;
	World.Info->TimeSeconds = Contact + 2.f;
	AController* Own = Rifleman->Controller;
	Rifleman->Controller = nullptr;
	Rifleman->SendEvent(FName("IShotAtYou", FNAME_Find), &Shot);
	Rifleman->Controller = Own;
	EXPECT_EQ(Mind->TargetQueue.Num, Queued);
	EXPECT_FLOAT_EQ(Mind->TargetQueue[At].LastContactTime, Contact) << "no contact without a mind";
	// With his mind back, the same shot contacts the shooter at that time.
	Rifleman->SendEvent(FName("IShotAtYou", FNAME_Find), &Shot);
	EXPECT_FLOAT_EQ(Mind->TargetQueue[Mind->FindTargetInQueue(Shooter)].LastContactTime, Contact + 2.f);
	World.Info->TimeSeconds = TimeBefore;
}
