// Sight and suppression: the game AI controller's questions and the level
// cache behind them, in the sample mission's second room with soldiers the
// tests place (a third soldier between two is the obstacle), a corner
// point as cover, and the cache put on the running game info as its
// script would.
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/GameInfos.h"
#include "engine/level/CheckResult.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/JexAIController.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "tests/game/ai/sight/SightCacheFixture.h"

#include <cmath>

namespace
{
	struct SightQueries : public FSightCacheTest
	{
		// A soldier at X along the room's row Y = 250, facing +X.
		AjexPawn* At(const TCHAR* Name, FLOAT X, FLOAT Y = 250.f) { return Pawn(Name, FVector(X, Y, 46.f)); }
		AjexAIController* Mind(AjexPawn* P) { return Control<AjexAIController>(P); }

		ACornerPoint* Corner(FVector Location, INT Yaw, bool bLeanRight, BYTE Crouched, BYTE Standing)
		{
			auto* P = (ACornerPoint*)UObject::ConstructObject(ACornerPoint::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			P->Location = Location;
			P->Rotation = FRotator(0, Yaw, 0);
			P->CoverBits[0] = 0;
			P->CoverBits[1] = Crouched;
			P->CoverBits[2] = Standing;
			P->CornerPointFlags = bLeanRight ? ACornerPoint::bLeanRight : 0;
			return P;
		}

		// Where the see-or-suppress line from V's aiming eye to T's eyes
		// first meets something (the test's own check of the level).
		FCheckResult LineHit(AjexPawn* V, AjexPawn* T)
		{
			FCheckResult Hit;
			World.Level->LineCheckFirstHit(Hit, V, T->Location + FVector(0.f, 0.f, T->BaseEyeHeight),
				V->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, V->Location, 1), 0x1000FF, FVector(0.f, 0.f, 0.f));
			return Hit;
		}
	};

	const FVector Marker(7.f, 8.f, 9.f);

	FSeeOrSuppressAnswer Marked()
	{
		FSeeOrSuppressAnswer A;
		A.SeePoint = A.SuppressPoint = A.BlockedPoint = Marker;
		A.bCanSee = 1;
		return A;
	}
}

TEST_F(SightQueries, SeeingSuppressingOrBlockedByTheObstacleOnTheLine)
{
	AjexPawn* Viewer = At("SightViewer", 700.f);
	AjexPawn* Target = At("SightTarget", 1100.f);
	AjexAIController* C = Mind(Viewer);
	EXPECT_TRUE(C->ActorFlags1 & AActor::bIsAIController);
	EXPECT_FALSE(C->IsManeuvering());

	// A clear line ends on the target: seen, aimed 30 below its eyes.
	FSeeOrSuppressAnswer Out = Marked();
	EXPECT_TRUE(C->CanSeeOrSuppressFromPoint(Target, Viewer->Location, Out, AjexPawn::POSTURE_Standing));
	EXPECT_TRUE(Out.bCanSee);
	EXPECT_EQ(Out.SeePoint, Target->Location + FVector(0.f, 0.f, Target->BaseEyeHeight - 30.f));
	EXPECT_EQ(Out.SuppressPoint, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Out.BlockedPoint, FVector(0.f, 0.f, 0.f));

	// A soldier between them is the obstacle.
	AjexPawn* Between = At("SightBetween", 900.f);
	const FCheckResult Hit = LineHit(Viewer, Target);
	ASSERT_EQ(Hit.Actor, Between);
	const FLOAT ToTarget = (Hit.Location - Target->Location).Size();
	const FLOAT ToViewer = (Hit.Location - Viewer->Location).Size();
	ACornerPoint* CoversStanding = Corner(Target->Location + FVector(20.f, 0.f, 0.f), 0, true, 0xFF, 0xFF);
	ACornerPoint* CoversCrouched = Corner(Target->Location + FVector(20.f, 0.f, 0.f), 0, false, 0xFF, 0);
	const FVector Beside = CoversStanding->Location + FVector(0.f, 150.f, 0.f);
	const FVector OverEyes = Target->Location + FVector(0.f, 0.f, Target->BaseEyeHeight + 25.f);
	const struct
	{
		const char* What;
		FLOAT SuppressRange;
		FLOAT MinObstacleDistance;
		ACornerPoint* Cover;
		UBOOL Answer;
		FVector SuppressPoint;
		FVector BlockedPoint;
	} Cases[] = {
		{"the obstacle just beyond the range in front of the target", ToTarget - 0.5f, 0.f, nullptr, 0, FVector(0.f, 0.f, 0.f), Hit.Location},
		{"the obstacle at the range, no cover: fire at it", ToTarget, 0.f, nullptr, 1, Hit.Location, FVector(0.f, 0.f, 0.f)},
		{"the obstacle exactly the shortest distance from the viewer", 1000.f, ToViewer, nullptr, 0, FVector(0.f, 0.f, 0.f), Hit.Location},
		{"the obstacle just beyond it", 1000.f, ToViewer - 0.5f, nullptr, 1, Hit.Location, FVector(0.f, 0.f, 0.f)},
		{"a corner covering a standing soldier: beside it on its lean side", 1000.f, 0.f, CoversStanding, 1, Beside, FVector(0.f, 0.f, 0.f)},
		{"other cover: over the eyes", 1000.f, 0.f, CoversCrouched, 1, OverEyes, FVector(0.f, 0.f, 0.f)},
	};
	for (const auto& K : Cases)
	{
		SCOPED_TRACE(K.What);
		Cache->SuppressRange = K.SuppressRange;
		Cache->MinObstacleDistance = K.MinObstacleDistance;
		Target->CoverPoint = K.Cover;
		Out = Marked();
		EXPECT_EQ(C->CanSeeOrSuppressFromPoint(Target, Viewer->Location, Out, AjexPawn::POSTURE_Standing), K.Answer);
		EXPECT_FALSE(Out.bCanSee);
		EXPECT_EQ(Out.SeePoint, FVector(0.f, 0.f, 0.f));
		EXPECT_NEAR((Out.SuppressPoint - K.SuppressPoint).Size(), 0.f, 0.01f);
		EXPECT_EQ(Out.BlockedPoint, K.BlockedPoint);
	}
	Target->CoverPoint = nullptr;
	// The same corner leaning left: the other side.
	CoversStanding->CornerPointFlags = 0;
	Target->CoverPoint = CoversStanding;
	Cache->MinObstacleDistance = 0.f;
	EXPECT_TRUE(C->CanSeeOrSuppressFromPoint(Target, Viewer->Location, Out, AjexPawn::POSTURE_Standing));
	EXPECT_NEAR((Out.SuppressPoint - (CoversStanding->Location - FVector(0.f, 150.f, 0.f))).Size(), 0.f, 0.01f);
	Target->CoverPoint = nullptr;
}

TEST_F(SightQueries, WithoutACacheAPawnOrAGamePawnTheQuestionsAnswerFalse)
{
	AjexPawn* Viewer = At("LoneViewer", 700.f);
	AjexPawn* Target = At("LoneTarget", 1000.f);
	AjexAIController* C = Mind(Viewer);
	AActor* Plain = Make<AActor>("LonePlainActor");
	FSeeOrSuppressAnswer Out = Marked();
	// No target: untouched.
	EXPECT_FALSE(C->CanSeeOrSuppress(nullptr, Out));
	EXPECT_EQ(Out.BlockedPoint, Marker);
	// A target that is no game pawn: untouched through the cache, zeroed
	// from a point.
	EXPECT_FALSE(C->CanSeeOrSuppress(Plain, Out));
	EXPECT_EQ(Out.SeePoint, Marker);
	EXPECT_FALSE(C->CanSeeOrSuppressFromPoint(Plain, Viewer->Location, Out));
	EXPECT_EQ(Out.SeePoint, FVector(0.f, 0.f, 0.f));
	EXPECT_FALSE(Out.bCanSee);
	// No cache: zeroed, and no node sight.
	Game->SeeAndSuppressCache = nullptr;
	Out = Marked();
	EXPECT_FALSE(C->CanSeeOrSuppress(Target, Out));
	EXPECT_EQ(Out.SuppressPoint, FVector(0.f, 0.f, 0.f));
	EXPECT_FALSE(Out.bCanSee);
	EXPECT_FALSE(C->HasLineOfSightToNode(World.Point("CornerB0"), World.Point("CornerB1")));
	// An object of another class is no cache either.
	Game->SeeAndSuppressCache = (UISeeAndSuppressCache*)UObject::ConstructObject(UISeeAndSuppressCache::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	EXPECT_EQ(USeeAndSuppressCache::Find(World.Level), nullptr);
	Game->SeeAndSuppressCache = Cache;
	EXPECT_EQ(USeeAndSuppressCache::Find(World.Level), Cache);
	// No pawn: untouched.
	C->Pawn = nullptr;
	Out = Marked();
	EXPECT_FALSE(C->CanSeeOrSuppress(Target, Out));
	EXPECT_EQ(Out.SeePoint, Marker);
	EXPECT_FALSE(C->HasLineOfSightToNode(World.Point("CornerB0"), World.Point("CornerB1")));
	C->Pawn = Viewer;
	EXPECT_EQ(C->GetTargetVisibility(Plain, Target), 0.f);
}

TEST_F(SightQueries, RecordsLiveTheirLifetimeAndEachQuestionHasItsOwn)
{
	AjexPawn* Viewer = At("CacheViewer", 700.f);
	AjexPawn* Target = At("CacheTarget", 1000.f);
	// The script numbers the pawns for the cache.
	Viewer->CacheIndex = 1;
	Target->CacheIndex = 2;
	AjexAIController* C = Mind(Viewer);
	World.Info->TimeSeconds = 50.f;
	FSeeOrSuppressAnswer Out = Marked();
	ASSERT_TRUE(C->CanSeeOrSuppress(Target, Out));
	ASSERT_TRUE(Out.bCanSee);
	EXPECT_EQ(Cache->RecordMap->Num(), 1);
	// Posture -1 of a standing viewer is stored under 2.
	FSeeAndSuppressRecord Record;
	UBOOL bFound = 0;
	EXPECT_FALSE(Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Record, bFound));
	EXPECT_TRUE(bFound);
	EXPECT_TRUE(Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Crouched, Record, bFound));
	EXPECT_FALSE(bFound);

	// Exactly RecordLifetime old: reused. The target moved: the see point
	// follows it; BlockedPoint stays as passed.
	World.Info->TimeSeconds = 53.f;
	Target->Location.Y += 40.f;
	Out = Marked();
	EXPECT_TRUE(C->CanSeeOrSuppress(Target, Out));
	EXPECT_EQ(Out.SeePoint, Target->Location + FVector(0.f, 0.f, Target->EyeHeight - 30.f));
	EXPECT_EQ(Out.BlockedPoint, Marker);
	// A moment older: computed anew in place.
	World.Info->TimeSeconds = 53.01f;
	Out = Marked();
	EXPECT_TRUE(C->CanSeeOrSuppress(Target, Out));
	EXPECT_EQ(Out.BlockedPoint, FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(Cache->RecordMap->Num(), 1);
	EXPECT_FALSE(Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Record, bFound));
	EXPECT_FLOAT_EQ(Record.TimeStamp, 53.01f);

	// A crouching viewer's -1 is posture 1; (T, V) is its own question.
	Viewer->PawnFlags1 |= APawn::bIsCrouched;
	C->CanSeeOrSuppress(Target, Out);
	Viewer->PawnFlags1 &= ~APawn::bIsCrouched;
	EXPECT_FALSE(Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Crouched, Record, bFound));
	EXPECT_EQ(Cache->RecordMap->Num(), 2);
	AjexAIController* Back = Mind(Target);
	Back->CanSeeOrSuppress(Viewer, Out);
	EXPECT_EQ(Cache->RecordMap->Num(), 3);

	// Storing: without replace a held key keeps its record; with replace
	// a key without one stores nothing.
	FSeeAndSuppressRecord Other;
	Other.TimeStamp = 1.f;
	Cache->StoreRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Other, 0);
	Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Record, bFound);
	EXPECT_FLOAT_EQ(Record.TimeStamp, 53.01f);
	Cache->StoreRecord(Viewer, Target, 0, Other, 1);
	EXPECT_EQ(Cache->RecordMap->Num(), 3);
	Cache->StoreRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Other, 1);
	Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Record, bFound);
	EXPECT_FLOAT_EQ(Record.TimeStamp, 1.f);
	// No key without two game pawns: nothing stored, "need new" not found.
	Cache->StoreRecord(nullptr, Target, 0, Other, 0);
	Cache->StoreRecord(Viewer, Make<AActor>("CachePlainActor"), 0, Other, 0);
	EXPECT_EQ(Cache->RecordMap->Num(), 3);
	bFound = 1;
	EXPECT_TRUE(Cache->FindRecord(nullptr, Target, 0, Record, bFound));
	EXPECT_FALSE(bFound);
}

TEST_F(SightQueries, KeysOfDifferentQuestionsNeverMeet)
{
	AjexPawn* Viewer = At("KeyViewer", 700.f);
	AjexPawn* Target = At("KeyTarget", 1000.f);
	FSeeAndSuppressRecord Record;
	UBOOL bFound = 0;
	// Questions the packed key of old mixed up: a target index of 128
	// beside the next viewer's, and a posture past 3 beside the next
	// target's.
	const struct
	{
		INT ViewerIndex, TargetIndex, Posture;
		INT OtherViewer, OtherTarget, OtherPosture;
	} Pairs[] = {{0, 128, 1, 1, 0, 1}, {3, 4, 4, 3, 5, 0}, {2, 200, 2, 2, 72, 2}};
	for (const auto& P : Pairs)
	{
		Cache->RecordMap->Empty();
		Viewer->CacheIndex = P.ViewerIndex;
		Target->CacheIndex = P.TargetIndex;
		Cache->StoreRecord(Viewer, Target, P.Posture, Record, 0);
		Viewer->CacheIndex = P.OtherViewer;
		Target->CacheIndex = P.OtherTarget;
		EXPECT_TRUE(Cache->FindRecord(Viewer, Target, P.OtherPosture, Record, bFound));
		EXPECT_FALSE(bFound) << P.ViewerIndex << " " << P.TargetIndex << " " << P.Posture;
	}
}

TEST_F(SightQueries, NodeSightIsOneAnswerPerPairFromTheFirstNodesPeekPoint)
{
	AjexPawn* Viewer = At("NodeViewer", 700.f);
	AjexAIController* C = Mind(Viewer);
	ANavigationPoint* A = World.Point("CornerB0");
	ANavigationPoint* B = World.Point("CornerB1");
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);
	EXPECT_FALSE(C->HasLineOfSightToNode(A, A));
	EXPECT_EQ(Cache->NodeSightCount, 0);
	// Make A's peek point see nothing (deep under the floor), and let only
	// a clear line count (a hit near B counts as seen within the suppress
	// range, which spans the room): (A, B) is false, and (B, A) answers
	// the same from the stored pair.
	Cache->SuppressRange = 1.f;
	auto* Corner = (ACornerPoint*)A;
	const FVector PeekBefore = Corner->PeekLocation;
	Corner->PeekLocation = A->Location - FVector(0.f, 0.f, 5000.f);
	EXPECT_FALSE(C->HasLineOfSightToNode(A, B));
	EXPECT_FALSE(C->HasLineOfSightToNode(B, A)) << "the stored answer of the pair";
	EXPECT_EQ(Cache->NodeSightCount, 1);
	EXPECT_EQ(Cache->NodeSightMap->Num(), 1);
	// Asked first the other way round, from B's peek point, the pair sees.
	Cache->NodeSightMap->Empty();
	EXPECT_TRUE(C->HasLineOfSightToNode(B, A));
	EXPECT_TRUE(C->HasLineOfSightToNode(A, B));
	Corner->PeekLocation = PeekBefore;
	EXPECT_EQ(Cache->NodeSightCount, 2) << "one more per insertion, never lowered";
	// A fresh pair from the real peek point counts one more.
	C->HasLineOfSightToNode(A, World.Point("CornerB2"));
	EXPECT_EQ(Cache->NodeSightCount, 3);
}

TEST_F(SightQueries, VisibilityIsAllTheHeadNearCoverOrNothing)
{
	AjexPawn* Viewer = At("SeenViewer", 700.f);
	AjexPawn* Target = At("SeenTarget", 1100.f);
	AjexAIController* C = Mind(Viewer);
	C->CoverProximity = 200.f;
	// A clear room: all of it.
	EXPECT_EQ(C->GetTargetVisibility(Viewer, Target), 1.f);
	// Deep under the floor the body is hidden, the eyes too: no near cover.
	const FVector Was = Target->Location;
	Target->Location.Z -= 5000.f;
	const FLOAT Hidden = C->GetTargetVisibility(Viewer, Target);
	Target->Location = Was;
	EXPECT_EQ(Hidden, 0.f);
	// Behind the low wall: the head over it, crouched near cover, or
	// standing low.
	AjexPawn* Low = At("SeenBehindWall", 1040.f, 470.f);
	AjexPawn* Looker = At("SeenOverWall", 700.f, 470.f);
	AjexAIController* Eyes = Mind(Looker);
	Eyes->CoverProximity = 200.f;
	SetLowWallEyes(Looker, Low);
	for (const FLowWallCase& W : LowWallCases)
	{
		SCOPED_TRACE(W.What);
		PoseBehindLowWall(Low, W);
		EXPECT_EQ(Eyes->GetTargetVisibility(Looker, Low), W.Exposure);
	}
	Low->PawnFlags1 &= ~APawn::bIsCrouched;
	// Every answer is one of the four.
	for (FLOAT Z : {-200.f, -60.f, -30.f, 0.f, 40.f})
	{
		Target->Location.Z = Was.Z + Z;
		const FLOAT V = C->GetTargetVisibility(Viewer, Target);
		EXPECT_TRUE(V == 0.f || V == 0.25f || V == 0.5f || V == 1.f) << V;
	}
	Target->Location = Was;
}
