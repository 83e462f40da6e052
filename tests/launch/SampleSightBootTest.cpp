// The sample mission's sight cache as qoroff boots and plays it with the
// stored input: the story rules' InitGame makes the level's cache, held by
// the game info and set to its tuning values; the Germans' game AI
// controllers ask it about the player, each German under a cache index of
// its own, and German0 (room A's sentry) turns its look, on each beat of
// its look timer, to the answer: the player from its first beat (Rifleman0,
// who stood between them, walks off at the mission's start) until the
// answer of the doorway's wall replaces the one kept for him, nothing
// after. The Germans' minds queue the player, and every mind's look for
// enemies asks the cache about the other side's soldiers and queues those
// it sees.
#include "tests/launch/SampleRunFixture.h"
#include "tests/launch/SampleMissionScriptChecks.h"
#include "devkit/game/MindScript.h"
#include "devkit/game/SightLookScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "core/object/Property.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/JexAIController.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
	// German0 after a frame: whether it sees the player (asked anew, past
	// the cache), the answer its controller's cache holds, and its look.
	struct FSentryLook
	{
		FLOAT Time = 0.f;
		bool bSeesNow = false;
		bool bHasRecord = false;
		bool bRecordSees = false;
		bool bRecordSuppresses = false;
		FVector RecordSuppressPoint = FVector(0.f, 0.f, 0.f);
		bool bLooksAtPlayer = false;
		bool bLooksAtTarget = false;
		FVector HeadLookPoint = FVector(0.f, 0.f, 0.f);
		// Its look timer fired in this frame (its mind's counter fell).
		bool bBeat = false;
	};
	std::vector<FSentryLook> SentryLooks;
	FLOAT SentryTimerCounter = 0.f;

	// Each German's mind after a frame: its queue, the player's record and
	// its enemy.
	struct FMindLook
	{
		FLOAT Time = 0.f;
		INT Queued[3] = {};
		INT PlayerAt[3] = {-1, -1, -1};
		INT Uncontacted[3] = {};
		FLOAT FirstContact[3] = {};
		FLOAT Priority[3] = {};
		bool bEnemyIsPlayer[3] = {};
		INT Current[3] = {};
		// The members the German unit's controller was told surprised
		// (its script's count), and the targets the Germans contacted so
		// far (a target killed leaves the queues, not this count).
		INT Surprised = -1;
		INT Contacted = 0;
		bool bHasEnemy[3] = {};
		// The last enemy each German held is dead (he drops him at once and
		// takes the next at his next prioritisation).
		bool bLastEnemyFell[3] = {};
		// How far each German's yaw is from the direction to the player
		// (rotation units, the short way), and the minds whose timers
		// fired in this frame's level tick (their counters fell).
		INT YawOff[3] = {};
		bool bFacesLastKnown[3] = {};
		INT TimersFired = 0;
	};
	std::vector<FLOAT> MindTimerCounters;
	std::vector<FMindLook> MindLooks;
	std::set<std::pair<INT, APawn*>> ContactedTargets;
	APawn* LastEnemies[3] = {};

	class FSampleSightBootTest : public FSampleRunTest
	{
	protected:
		// German0's look after each frame of the level.
		static void KeepSentryLook();
	};
}

void FSampleSightBootTest::KeepSentryLook()
{
	ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
	UClient* Client = GameEngineObject ? GameEngineObject->Client : nullptr;
	if (!Level || !Client || Client->Viewports.Num == 0 || !Client->Viewports[0]->Actor)
		return;
	auto* Own = Cast<AjexPawn>(Client->Viewports[0]->Actor->Pawn);
	auto* Sentry = Cast<AjexPawn>(FindActor(Level, "German0"));
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(Level);
	if (!Own || !Sentry || !Cache)
		return;
	FSentryLook& Look = SentryLooks.emplace_back();
	Look.Time = Level->GetLevelInfo()->TimeSeconds;
	FSeeOrSuppressAnswer Now;
	Cache->SeeOrSuppressFromPoint(Sentry->Location, Sentry, Own, Now, AjexPawn::POSTURE_Standing);
	Look.bSeesNow = Now.bCanSee != 0;
	FSeeAndSuppressRecord Record;
	UBOOL bFound = 0;
	Cache->FindRecord(Sentry, Own, AjexPawn::POSTURE_Standing, Record, bFound);
	Look.bHasRecord = bFound != 0;
	Look.bRecordSees = (Record.RecordFlags & FSeeAndSuppressRecord::bCanSee) != 0;
	Look.bRecordSuppresses = (Record.RecordFlags & FSeeAndSuppressRecord::bCanSuppress) != 0;
	Look.RecordSuppressPoint = Record.SuppressPoint;
	Look.bLooksAtPlayer = Sentry->LookTarget == Own;
	Look.bLooksAtTarget = (Sentry->AnimFlags & AAnimPawn::bLookAtTarget) != 0;
	Look.HeadLookPoint = Sentry->HeadLookPoint;
	if (Sentry->Controller)
	{
		Look.bBeat = Sentry->Controller->TimerCounter < SentryTimerCounter;
		SentryTimerCounter = Sentry->Controller->TimerCounter;
	}
	FMindLook& Minds = MindLooks.emplace_back();
	Minds.Time = Look.Time;
	INT MindAt = 0;
	for (AController* C = Level->GetLevelInfo()->FirstController; C; C = C->NextControllerLink)
		if (AMind* Mind = Cast<AMind>(C))
		{
			if (MindAt >= (INT)MindTimerCounters.size())
				MindTimerCounters.push_back(Mind->TimerCounter);
			Minds.TimersFired += Mind->TimerCounter < MindTimerCounters[MindAt];
			MindTimerCounters[MindAt++] = Mind->TimerCounter;
		}
	const char* const Germans[3] = {"German0", "German1", "German2"};
	for (INT i = 0; i < 3; i++)
	{
		auto* German = Cast<AjexPawn>(FindActor(Level, Germans[i]));
		AMind* Mind = German ? Cast<AMind>(German->Controller) : nullptr;
		if (!Mind)
			continue;
		Minds.Queued[i] = Mind->TargetQueue.Num;
		Minds.PlayerAt[i] = Mind->FindTargetInQueue(Own);
		Minds.Current[i] = Mind->CurrentTargetIndex;
		Minds.bEnemyIsPlayer[i] = Mind->Enemy == Own;
		Minds.bHasEnemy[i] = Mind->Enemy != nullptr;
		if (Mind->Enemy)
			LastEnemies[i] = Mind->Enemy;
		Minds.bLastEnemyFell[i] = !Mind->Enemy && LastEnemies[i] && LastEnemies[i]->Health <= 0;
		for (const FTargetInfo& Record : Mind->TargetQueue)
			if (Record.bUncontacted == 0)
				ContactedTargets.insert({i, Record.Target});
		const INT ToPlayer = (Own->Location - German->Location).ToRotator().Yaw;
		Minds.YawOff[i] = abs((INT)(SWORD)(_WORD)(ToPlayer - German->Rotation.Yaw));
		if (Minds.PlayerAt[i] >= 0)
		{
			const FTargetInfo& Record = Mind->TargetQueue[Minds.PlayerAt[i]];
			Minds.Uncontacted[i] = Record.bUncontacted;
			Minds.FirstContact[i] = Record.FirstContactTime;
			Minds.Priority[i] = Record.Priority;
			Minds.bFacesLastKnown[i] = !Mind->Focus && Mind->FocalPoint == Record.LastKnownLocation;
		}
		UProperty* Count = FindScriptMember(AUnitController::GetClassObject(), UnitSurprisedMembersName);
		if (Count && German->Unit && German->Unit->UnitController)
			Minds.Surprised = *(const INT*)((const BYTE*)German->Unit->UnitController + Count->Offset);
	}
	Minds.Contacted = (INT)ContactedTargets.size();
}

TEST_F(FSampleSightBootTest, TheGermansLookAtThePlayerTheirCacheSaysTheySee)
{
	// The whole stored walk (10 s): through the doorway into room B at about
	// 5.1 s, and on past the lifetime of the answer kept for him then.
	constexpr INT Frames = 600;
	const std::string Stored = std::string(QOR_REPLAY_DIR) + "/M01_BEACH.input";
	// What it checks is the game's state: the frames go undrawn.
	ASSERT_NO_FATAL_FAILURE(UseSampleDiscWithoutDrawing());
	SentryLooks.clear();
	SentryTimerCounter = 0.f;
	MindLooks.clear();
	MindTimerCounters.clear();
	ContactedTargets.clear();
	for (APawn*& Enemy : LastEnemies)
		Enemy = nullptr;
	// The sentry's look every frame (the frames are not drawn, so through the
	// run's frame watch), and the mission's script on the same walk
	// (tests/launch/SampleMissionScriptChecks.h).
	struct FSightWatch : FMissionScriptWatch
	{
		void AfterFrame(INT Frame) override
		{
			KeepSentryLook();
			FMissionScriptWatch::AfterFrame(Frame);
		}
	} MissionWatch;
	SetRunFrameWatch(&MissionWatch);
	UGameEngine* Engine = Run(BUILD_Offline, "M01_BEACH.jexmap", Stored, Frames);
	SetRunFrameWatch(nullptr);
	ASSERT_NE(Engine, nullptr) << LastOutput;
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ExpectSampleMissionScriptRan(MissionWatch, Level);
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(Level);
	ASSERT_NE(Cache, nullptr) << "the game info holds a cache of the sight class";
	EXPECT_EQ(Cast<AGameInfo>(Level->GetLevelInfo()->Game)->SeeAndSuppressCache, Cache);
	EXPECT_FLOAT_EQ(Cache->RecordLifetime, 3.f);
	EXPECT_FLOAT_EQ(Cache->SuppressRange, 1000.f);
	EXPECT_FLOAT_EQ(Cache->MinObstacleDistance, 700.f);
	EXPECT_FLOAT_EQ(Cache->CornerLeanOffset, 150.f);

	// The soldiers' minds (game AI controllers) asked about the player,
	// each under a number of its own.
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);
	auto* Own = Cast<AjexPawn>(Player->Pawn);
	ASSERT_NE(Own, nullptr);
	std::set<INT> Numbers;
	for (APawn* Listed : Cast<AjexPawnList>(Level->GetLevelInfo()->PawnList)->AllPawns)
		EXPECT_TRUE(Numbers.insert(((AjexPawn*)Listed)->CacheIndex).second) << Listed->GetName();
	EXPECT_TRUE(Numbers.count(Own->CacheIndex)) << "the player's pawn is listed too";
	for (const char* Name : {"German0", "German1", "German2"})
	{
		SCOPED_TRACE(Name);
		auto* German = Cast<AjexPawn>(FindActor(Level, Name));
		ASSERT_TRUE(German && German->Controller);
		// German0, the sentry, has the static mind, German2 at the MG42 the
		// gunner's.
		const bool bSentry = strcmp(Name, "German0") == 0, bGunner = strcmp(Name, "German2") == 0;
		EXPECT_EQ(German->Controller->GetClass(),
			bSentry ? AStaticMind::GetClassObject() : bGunner ? AMindMG42Gunner::GetClassObject()
															  : AMind::GetClassObject());
		FSeeAndSuppressRecord Record;
		UBOOL bFound = 0;
		Cache->FindRecord(German, Own, AjexPawn::POSTURE_Standing, Record, bFound);
		EXPECT_TRUE(bFound);
	}
	// The Americans' minds ask nothing about their own side's player, but
	// their look for enemies asks about the Germans, as the Germans' asks
	// about the riflemen.
	auto* Rifleman = Cast<AjexPawn>(FindActor(Level, "Rifleman0"));
	ASSERT_TRUE(Rifleman && Rifleman->Controller);
	EXPECT_EQ(Rifleman->Controller->GetClass(), AMind::GetClassObject());
	for (const char* Name : {"German1", "German2"})
	{
		SCOPED_TRACE(Name);
		auto* German = Cast<AjexPawn>(FindActor(Level, Name));
		FSeeAndSuppressRecord Record;
		UBOOL bFound = 0;
		Cache->FindRecord(Rifleman, Own, AjexPawn::POSTURE_Standing, Record, bFound);
		EXPECT_FALSE(bFound) << "the player is no foe of theirs";
		Cache->FindRecord(Rifleman, German, AjexPawn::POSTURE_Standing, Record, bFound);
		EXPECT_TRUE(bFound) << "the rifleman's look asked about him";
		Cache->FindRecord(German, Rifleman, AjexPawn::POSTURE_Standing, Record, bFound);
		EXPECT_TRUE(bFound) << "his look asked about the rifleman";
	}
	AMind* RiflemansMind = (AMind*)Rifleman->Controller;
	EXPECT_LT(RiflemansMind->FindTargetInQueue(Own), 0) << "the player is no foe of theirs";
	for (const FTargetInfo& Record : RiflemansMind->TargetQueue)
		EXPECT_TRUE(Record.Target && Record.Target->IsA(AInfantryGermany::GetClassObject())) << "a German";

	// From its first beat on, German0 looks where the answer it was given
	// on its latest beat says: the player when seen, the suppress point when
	// only suppressible, nothing otherwise; its own look-around never takes
	// over. Between two beats the answer kept for it may be renewed: its
	// firing controller asks every tick once it holds the player as its
	// target, so a record is asked anew in the first frame it is past its
	// lifetime, which (a record exactly that old still being reused, and the
	// lifetime six beats) is the frame after a beat. The look then follows
	// the renewed answer on the next beat: it trails the kept answer by less
	// than a beat, never more.
	ASSERT_FALSE(SentryLooks.empty());
	const FSentryLook* Beat = nullptr;
	FLOAT Trails = -1.f;
	INT Beats = 0;
	for (const FSentryLook& L : SentryLooks)
	{
		if (L.bBeat && L.bHasRecord)
			Beat = &L, Beats++;
		if (!Beat)
			continue;
		SCOPED_TRACE(L.Time);
		EXPECT_EQ(L.bLooksAtPlayer, Beat->bRecordSees);
		if (!Beat->bRecordSees && Beat->bRecordSuppresses)
		{
			EXPECT_EQ(L.HeadLookPoint, Beat->RecordSuppressPoint);
		}
		if (!Beat->bRecordSees && !Beat->bRecordSuppresses)
		{
			EXPECT_FALSE(L.bLooksAtTarget);
		}
		if (L.bLooksAtPlayer == L.bRecordSees)
			Trails = -1.f;
		else if (Trails < 0.f)
			Trails = L.Time;
		if (Trails >= 0.f)
		{
			EXPECT_LT(L.Time - Trails, SightLookSeconds) << "the look trails the kept answer since " << Trails;
		}
	}
	EXPECT_GT(Beats, 10) << "its look timer beats through the walk";

	// The player in its view from the start (Rifleman0 gone from between
	// them), along room A's far side and on through the doorway: the
	// longest run of frames in which it sees him.
	size_t Enter = 0, Leave = 0;
	for (size_t i = 0; i < SentryLooks.size();)
	{
		size_t j = i;
		while (j < SentryLooks.size() && SentryLooks[j].bSeesNow)
			j++;
		if (j - i > Leave - Enter)
			Enter = i, Leave = j;
		i = j + 1;
	}
	ASSERT_GT(Leave, Enter) << "German0 sees the player at some time";
	const FLOAT Late = Cache->RecordLifetime + SightLookSeconds;
	ASSERT_LT(Leave, SentryLooks.size()) << "the wall stands between them at the end";
	const FLOAT Entered = SentryLooks[Enter].Time, Hidden = SentryLooks[Leave].Time;
	ASSERT_GT(SentryLooks.back().Time, Hidden + Late + 0.5f) << "the run goes on long enough past the doorway";
	// Its firing controller asks the cache every tick once it holds the
	// player as its target, so the kept answer is renewed as soon as it
	// runs out, not on a look beat: German0 looks at him within a beat of an
	// answer that saw him (none before he is in its view), and on this walk
	// the answer renewed just after he leaves it says he is unseen.
	bool bLooked = false, bAnswerSaw = false;
	for (const FSentryLook& L : SentryLooks)
	{
		if (L.Time >= SightLookSeconds && L.Time < Entered)
		{
			EXPECT_FALSE(L.bLooksAtPlayer) << "before he steps into its view, at " << L.Time;
		}
		if (L.Time >= Entered && L.Time <= Entered + Late && L.bLooksAtPlayer)
			bLooked = true;
		if (L.Time >= Entered && L.Time <= Hidden && L.bHasRecord && L.bRecordSees)
			bAnswerSaw = true;
		if (L.Time >= Hidden)
		{
			EXPECT_FALSE(L.bSeesNow) << "the wall stands between them, at " << L.Time;
		}
		if (L.Time >= Hidden + Late)
		{
			EXPECT_FALSE(L.bLooksAtPlayer || L.bLooksAtTarget) << "once the wall's answer is asked, at " << L.Time;
		}
	}
	EXPECT_EQ(bLooked, bAnswerSaw) << "it looks at him once an answer kept for it saw him";

	// Each German's mind queued the player (the engine's sight tells of
	// him within its sure-sight distance even before the cache's view
	// does), contacted him once (one "MemberSurprisedByAttacker" to the
	// unit's controller each: the first contact's time never moves) and,
	// from the first prioritisation on, holds him as its enemy with a
	// priority above 0 — German0 so whenever he is in its view.
	ASSERT_FALSE(MindLooks.empty());
	const FMindLook& Last = MindLooks.back();
	bool bHeldInView = false;
	for (INT i = 0; i < 3; i++)
	{
		SCOPED_TRACE(i);
		EXPECT_GE(Last.Queued[i], 1) << "the player, and the riflemen each sees";
		EXPECT_GE(Last.PlayerAt[i], 0);
		EXPECT_EQ(Last.Uncontacted[i], 0);
		EXPECT_GT(Last.FirstContact[i], 0.f);
		EXPECT_TRUE(Last.bHasEnemy[i] || Last.bLastEnemyFell[i]) << "the player or a rifleman, or the rifleman he killed in the last beats";
		EXPECT_GT(Last.Priority[i], 0.f);
		for (const FMindLook& M : MindLooks)
			if (M.PlayerAt[i] >= 0 && M.Uncontacted[i] == 0)
			{
				EXPECT_FLOAT_EQ(M.FirstContact[i], Last.FirstContact[i]) << "contacted once, at " << M.Time;
			}
	}
	for (const FMindLook& M : MindLooks)
		if (M.Time >= Entered && M.Time < Hidden && M.Current[0] == M.PlayerAt[0] && M.bEnemyIsPlayer[0] && M.Priority[0] > 0.f)
			bHeldInView = true;
	EXPECT_TRUE(bHeldInView) << "German0 holds the player as its enemy while it sees him";
	UFunction* Surprise = FindObject<UFunction>(AUnitController::GetClassObject(), "MemberSurprisedByAttacker");
	ASSERT_NE(Surprise, nullptr) << "the unit's controller declares the event";
	auto* German0 = Cast<AjexPawn>(FindActor(Level, "German0"));
	ASSERT_TRUE(German0->Unit && German0->Unit->UnitController) << "a unit with a controller to tell";
	// The unit's controller hears of each German once, at its first
	// contact: its count follows the contacted Germans frame by frame.
	for (const auto* Name : {"German1", "German2"})
		EXPECT_EQ(Cast<AjexPawn>(FindActor(Level, Name))->Unit, German0->Unit) << "one German unit";
	for (const FMindLook& M : MindLooks)
		if (M.Surprised >= 0)
		{
			EXPECT_EQ(M.Surprised, M.Contacted) << "at " << M.Time;
		}
	EXPECT_GE(Last.Surprised, 3) << "once per German and target";

	// The minds' timers fire one a level tick at most; each German turns to
	// face the player within a second of first holding him as its enemy
	// (the global timer's first prioritisation after the contact).
	INT Fired = 0;
	for (const FMindLook& M : MindLooks)
	{
		EXPECT_LE(M.TimersFired, 1) << "at " << M.Time;
		Fired += M.TimersFired;
	}
	EXPECT_GT(Fired, 10) << "the minds' timers ran";
	// (his enemy may be a rifleman he sees by then, whom he faces.)
	if (Last.bEnemyIsPlayer[0])
	{
		EXPECT_TRUE(Last.bFacesLastKnown[0]) << "with the wall between, German0 faces where he saw the player last";
	}
	for (INT i = 0; i < 3; i++)
	{
		SCOPED_TRACE(i);
		FLOAT Known = -1.f;
		for (const FMindLook& M : MindLooks)
			if (Known < 0.f && M.bEnemyIsPlayer[i])
				Known = M.Time;
		ASSERT_GE(Known, 0.f);
		const FMindLook* Second = nullptr;
		for (const FMindLook& M : MindLooks)
			if (!Second && M.Time >= Known + 1.f)
				Second = &M;
		ASSERT_NE(Second, nullptr);
		EXPECT_LT(Second->YawOff[i], 2000) << "a second after " << Known;
		EXPECT_FALSE(Second->bFacesLastKnown[i] && i == 0) << "German0 sees him then";
	}
}
