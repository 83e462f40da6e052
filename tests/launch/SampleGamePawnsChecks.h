#pragma once
// The game's soldiers of the sample mission as a run of the executables
// leaves them, after 60 frames of the stored replay (the player stands at
// its start) or 360 (the walk has ended in the second room, behind the
// wall beside the doorway): the game's packages, the AI package among
// them, load with every native function of their classes bound, the
// level's pawn list lists the five soldiers by side, German0 holds its
// guard's aim pose from the spine up (its script set it), Rifleman0 looks
// at the player's pawn while it is in view and no longer once the walk has
// taken the player into the second room, the second room's corner points
// answer the cover question from the path nodes as their measured bytes
// and the rule of the octant behind them say, the wounded rifleman heals
// on its way back to full, and the two squads stand on their soldiers'
// centroids (tests/launch/SampleSquadsChecks.h) and the soldiers hold their
// weapons (tests/launch/SampleSoldierWeaponsChecks.h). Checked by the soldiers'
// boot test and at frames of the mission-play suite's stored walk.
#include "devkit/game/SampleCornerPoints.h"
#include "devkit/game/SampleGameActors.h"
#include "devkit/level/MissionMap.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/ReachEdges.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/AIPackage.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/glue/GamePackages.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"
#include "launch/ModuleEntry.h"
#include "tests/launch/SampleSoldierWeaponsChecks.h"
#include "tests/launch/SampleSquadsChecks.h"

#include <gtest/gtest.h>

#include <cmath>

// The soldiers and the pawn list as the map places them.
inline void SampleGamePawnsListedBySide(ULevel* Level, AActor* (*Find)(ULevel*, const char*))
{
	auto* List = Cast<AjexPawnList>(Find(Level, "PawnList0"));
	ASSERT_NE(List, nullptr);
	EXPECT_EQ(Level->GetLevelInfo()->PawnList, List);
	// The eight soldiers (the mortar's crew of three among them) and the
	// player's own.
	EXPECT_EQ(List->AllPawns.Num, 9);
	const struct
	{
		const char* Name;
		UClass* Class;
		TArray<APawn*>* Side;
	} Soldiers[] = {{"German0", AInfantryGermany::GetClassObject(), &List->GermanPawns},
		{"German1", AInfantryGermany::GetClassObject(), &List->GermanPawns},
		{"German2", AInfantryGermany::GetClassObject(), &List->GermanPawns},
		{"Rifleman0", AInfantryUSA::GetClassObject(), &List->AmericanPawns},
		{"Rifleman1", AInfantryUSA::GetClassObject(), &List->AmericanPawns}};
	for (const auto& S : Soldiers)
	{
		SCOPED_TRACE(S.Name);
		auto* Soldier = Cast<APawn>(Find(Level, S.Name));
		ASSERT_NE(Soldier, nullptr);
		EXPECT_EQ(Soldier->GetClass(), S.Class);
		EXPECT_TRUE(S.Side->ContainsItem(Soldier));
		ASSERT_NE(Soldier->Controller, nullptr);
		EXPECT_TRUE(Soldier->Controller->IsA(AAIController::GetClassObject()));
	}
}

// The native functions Class itself declares, each bound.
inline INT SampleGamePawnsBoundNatives(UClass* Class)
{
	INT Natives = 0;
	for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
		if (UFunction* Function = Cast<UFunction>(F); Function && (Function->FunctionFlags & FF_Native))
		{
			EXPECT_NE(Function->NativeEntry, nullptr) << Class->GetName() << "." << Function->GetName();
			Natives++;
		}
	return Natives;
}

// The yaw octant of the direction from A to B: octant k is centred on
// yaw k x 8192 (65536 to the turn).
inline INT SampleGamePawnsOctantOf(const FVector& A, const FVector& B)
{
	const double Turn = atan2((double)(B.Y - A.Y), (double)(B.X - A.X)) / (2.0 * 3.14159265358979) * 65536.0;
	return (((INT)std::lround(Turn) + 4096) & 0xffff) / 8192;
}

// Each corner point of the second room as the map placed and measured
// it, and its cover against each path node for posture 1.
inline void SampleGamePawnsCornerPointsCover(ULevel* Level, AActor* (*Find)(ULevel*, const char*))
{
	const char* Threats[] = {"PathNodeDoor", "PathNodeA1", "PathNodeA2", "PathNodeB1", "PathNodeB2", "PathNodeB3", "PlayerStart0"};
	for (const FSampleCornerPoint& Placed : SampleCornerPoints)
	{
		SCOPED_TRACE(Placed.Name);
		auto* Corner = Cast<ACornerPoint>(Find(Level, Placed.Name));
		ASSERT_NE(Corner, nullptr);
		EXPECT_EQ(Corner->Location, Placed.Location);
		EXPECT_EQ(Corner->Rotation.Yaw, Placed.Yaw);
		EXPECT_EQ((Corner->CornerPointFlags & ACornerPoint::bLeanRight) != 0, Placed.bLeanRight);
		// Looking out 40 units to the open side, a quarter turn from the
		// facing (+Y for a corner facing +X that leans right).
		EXPECT_NEAR(Corner->PeekLocation.X, Placed.Location.X, 0.01f);
		EXPECT_NEAR(Corner->PeekLocation.Y, Placed.Location.Y + (Placed.bLeanRight ? 40.f : -40.f), 0.01f);
		// Linked to the room's path nodes, and by edges a soldier fits both
		// ways: one standing on the corner clears its cover.
		bool Linked = false;
		bool SoldierOut = false;
		for (INT i = 0; i < Corner->Paths.Num; i++)
		{
			const UReachSpec* Edge = Corner->Paths[i];
			Linked = Linked || (Edge->End && Edge->End->IsA(APathNode::GetClassObject()));
			SoldierOut = SoldierOut || Edge->CollisionRadius >= 34;
		}
		EXPECT_TRUE(Linked);
		EXPECT_TRUE(SoldierOut) << "a soldier-sized edge leaves it";
		bool SoldierIn = false;
		for (FNavigationListWalk It(Level->GetLevelInfo()); It; ++It)
			if (auto* Other = Cast<ANavigationPoint>(*It))
				for (INT i = 0; i < Other->Paths.Num; i++)
					SoldierIn = SoldierIn || (Other->Paths[i]->End == Corner && Other->Paths[i]->CollisionRadius >= 34);
		EXPECT_TRUE(SoldierIn) << "a soldier-sized edge reaches it";
		// The cover at its back crouched, and none there at a standing
		// height (the cover is lower; the room's walls, static meshes, may
		// cover a standing soldier from their side).
		const INT Back = 4;
		EXPECT_EQ(Corner->BackOctant(), Back);
		EXPECT_TRUE(Corner->CoverBits[1] & (1 << Back)) << (INT)Corner->CoverBits[1];
		EXPECT_FALSE(Corner->CoverBits[2] & (1 << Back)) << (INT)Corner->CoverBits[2];
		const BYTE Crouched = Corner->CoverBits[1];
		for (const char* Name : Threats)
		{
			AActor* Threat = Find(Level, Name);
			ASSERT_NE(Threat, nullptr) << Name;
			const INT Octant = SampleGamePawnsOctantOf(Corner->Location, Threat->Location);
			const bool Marked = (Crouched >> Octant) & 1;
			const bool Flank = ((Crouched >> Back) & 1) && (Octant == ((Back + 1) & 7) || Octant == ((Back + 7) & 7));
			EXPECT_EQ(Corner->ProvidesCoverFrom(Threat->Location, 1) != 0, Marked || Flank) << Name << " in octant " << Octant;
		}
		EXPECT_TRUE(Corner->ProvidesCoverFrom(Find(Level, "PathNodeDoor")->Location, 1)) << "covered from the doorway";
	}
}

// The soldiers after Frames frames (60 or 360) of the stored replay on the
// module of Build.
inline void CheckSampleGamePawns(UGameEngine* Engine, EBuildConfig Build, INT Frames, AActor* (*Find)(ULevel*, const char*))
{
	SCOPED_TRACE(testing::Message() << (Build == BUILD_Online ? "qoron " : "qoroff ") << Frames);
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);

	UClass* PawnClass = AjexPawn::GetClassObject();
	ASSERT_NE(PawnClass->Loader, nullptr) << "loaded from the game base package";
	ASSERT_NE(AInfantryGermany::GetClassObject()->Loader, nullptr) << "loaded from the soldiers' package";
	EXPECT_EQ(SampleGamePawnsBoundNatives(PawnClass) + SampleGamePawnsBoundNatives(AjexPawnList::GetClassObject()), 15);
	EXPECT_EQ(SampleGamePawnsBoundNatives(ACornerPoint::GetClassObject()) + SampleGamePawnsBoundNatives(ATankCornerPoint::GetClassObject()), 2);
	// The AI package's classes come from JEXAI.U.
	INT AINatives = 0;
	for (INT c = 0; c < JexAIPackage.ClassCount; c++)
		if (UClass* Class = JexAIPackage.Classes[c]())
		{
			EXPECT_NE(Class->Loader, nullptr) << Class->GetName() << " loaded from the AI package";
			AINatives += SampleGamePawnsBoundNatives(Class);
		}
	EXPECT_EQ(AINatives, AIPackageNativeCount);
	SampleGamePawnsListedBySide(Level, Find);
	SampleGamePawnsCornerPointsCover(Level, Find);
	ExpectSampleSquadsOnTheirCentroids(Level, Frames, Find);
	ExpectSampleSoldiersArmed(Level, Find);

	auto* Sentry = Cast<AInfantryGermany>(Find(Level, "German0"));
	ASSERT_NE(Sentry, nullptr);
	// It stands where the map put it, facing the player start until its
	// mind holds the player as its enemy (then it turns to face him): the
	// look turns its head and eyes, not its body.
	auto* SentryMind = Cast<AMind>(Sentry->Controller);
	ASSERT_NE(SentryMind, nullptr);
	if (!SentryMind->Enemy)
		EXPECT_EQ(Sentry->Rotation.Yaw, SampleSentryYaw);
	else
		EXPECT_EQ(SentryMind->FacingPolicy, 4);
	EXPECT_FLOAT_EQ(Sentry->Location.X, SampleSentryAt.X);
	EXPECT_FLOAT_EQ(Sentry->Location.Y, SampleSentryAt.Y);
	// Its guard: the down pose on channel 17 and the down-right pose on
	// 18, both blended from the spine up.
	auto* Instance = Cast<USkeletalMeshInstance>(Sentry->GetMeshInstance());
	ASSERT_NE(Instance, nullptr);
	ASSERT_GT(Instance->Channels.Num, 18);
	const INT Spine = Instance->FindBoneIndex(FName("Bip01 Spine1"));
	EXPECT_EQ(Spine, 1);
	const struct
	{
		INT Channel;
		const char* Sequence;
		FLOAT Alpha;
	} Poses[] = {{AInfantry::EdgePoseChannel, "AimD", 0.5f}, {AInfantry::CornerPoseChannel, "AimDR", 0.25f}};
	for (const auto& Pose : Poses)
	{
		SCOPED_TRACE(Pose.Channel);
		const FAnimChannel& Channel = Instance->Channels[Pose.Channel];
		EXPECT_STREQ(Channel.Sequence.ToText(), Pose.Sequence);
		EXPECT_TRUE(Channel.bLooping);
		EXPECT_FLOAT_EQ(Channel.BlendAlpha, Pose.Alpha);
		EXPECT_EQ(Channel.StartBone, Spine);
	}
	// The wounded rifleman heals on its way back to full.
	auto* Wounded = Cast<AInfantryUSA>(Find(Level, "Rifleman1"));
	ASSERT_NE(Wounded, nullptr);
	EXPECT_GT(Wounded->Health, SampleWoundedHealth);
	EXPECT_LT(Wounded->Health, 100);
	// At frame 60 Rifleman0 walks the squad's walk at the mission's start,
	// away from the player: a soldier on his way looks at nothing around
	// him. By frame 360 he stands where he made way for the player, and his
	// mind's look has found the sentry German0 and holds him as his enemy:
	// a soldier with an enemy looks at nothing around him either (he aims
	// at his enemy), the player in room B no exception.
	auto* Beside = Cast<AInfantryUSA>(Find(Level, "Rifleman0"));
	ASSERT_NE(Beside, nullptr);
	if (Frames == 60)
	{
		EXPECT_TRUE(IsSoldierOnHisWay(Beside));
		EXPECT_EQ(Beside->PointOfInterest, nullptr);
		EXPECT_EQ(Beside->LookTarget, nullptr);
	}
	else
	{
		EXPECT_GT(Player->Pawn->Location.X, 640.f) << "in the second room";
		EXPECT_FALSE(IsSoldierOnHisWay(Beside));
		ASSERT_NE(Beside->Controller, nullptr);
		EXPECT_EQ(Beside->Controller->Enemy, Find(Level, "German0"));
		EXPECT_FALSE(Beside->MayLookAround());
		EXPECT_EQ(Beside->PointOfInterest, nullptr);
		EXPECT_NE(Beside->LookTarget, Player->Pawn);
	}
}
