// The game pawn and the pawn list as the sample mission's level holds them:
// the disc's game script package links at the native offsets with every
// native function bound, the level's pawn list lists the sentry, the map's
// sentry is a game pawn an AI controller possesses, and pawns spawned into
// the running level join and leave the list through their script.
#include "core/object/ObjectLoading.h"
#include "game/glue/GamePackages.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/support/ScriptPartChecks.h"

namespace
{
	struct SampleGamePawns : public FGamePawnTest
	{};
}

TEST_F(SampleGamePawns, TheGameClassesLinkAtTheirNativeOffsetsWithTheirNativesBound)
{
	for (const FNativePackage* Package : GamePackages)
		for (INT c = 0; c < Package->ClassCount; c++)
		{
			UClass* Class = Package->Classes[c]();
			const FNativeMemberList* List = Class ? Class->NativeMembers : nullptr;
			if (!List || strcmp(Class->GetOuter()->GetName(), "jexBase") != 0)
				continue;
			SCOPED_TRACE(Class->GetName());
			ExpectLinkedAtNativeOffsets(Class);
			INT Natives = 0;
			for (UField* F = Class->FirstChild; F && F->Outer == Class; F = F->Next)
				if (UFunction* Function = Cast<UFunction>(F); Function && (Function->FunctionFlags & FF_Native))
				{
					Natives++;
					EXPECT_NE(Function->NativeEntry, nullptr) << Function->GetName();
				}
			if (Class == AjexPawn::GetClassObject())
			{
				EXPECT_EQ(Natives, 11);
			}
			if (Class == AjexPawnList::GetClassObject())
			{
				EXPECT_EQ(Natives, 4);
			}
		}
	const AjexPawn* Defaults = (const AjexPawn*)AjexPawn::GetClassObject()->GetDefaultObject();
	EXPECT_FLOAT_EQ(Defaults->CrouchEyeHeightDelta, 22.f);
	EXPECT_FLOAT_EQ(Defaults->CoverRadius, 150.f);
	EXPECT_EQ(Defaults->InterlacedTick & 0x0f, 2);
	EXPECT_TRUE(Defaults->LookFlags & AjexPawn::bLookAtControl);
}

TEST_F(SampleGamePawns, TheMapsSentryIsAGamePawnOnTheListWithAnAIController)
{
	auto* Sentry = Cast<AjexPawn>(World.Find("Sentry0"));
	ASSERT_NE(Sentry, nullptr);
	EXPECT_TRUE(Sentry->ActorFlags1 & AActor::bCustomInterlace) << "the game-pawn marker";
	EXPECT_TRUE(Sentry->IsJexPawn());
	ASSERT_NE(Sentry->Controller, nullptr);
	EXPECT_EQ(Sentry->Controller->GetClass(), AAIController::GetClassObject());
	EXPECT_EQ(Sentry->Controller->Pawn, Sentry);
	EXPECT_STREQ(World.PawnList->GetName(), "PawnList0");
	EXPECT_EQ(World.PawnList->GermanClass, nullptr);
	EXPECT_EQ(World.PawnList->AmericanClass, nullptr);
	ASSERT_EQ(World.PawnList->AllPawns.Num, 1);
	EXPECT_EQ(World.PawnList->AllPawns[0], Sentry);
	EXPECT_EQ(World.PawnList->GermanPawns.Num, 0);
	EXPECT_EQ(World.Info->NetPlayMode, 0);
}

TEST_F(SampleGamePawns, SpawnedPawnsJoinTheListsOfTheirSideAndLeaveThemWhenDestroyed)
{
	AjexPawnList* List = World.PawnList;
	const INT Before = List->AllPawns.Num;
	List->GermanClass = AjexPawn::GetClassObject();
	AjexPawn* A = World.SpawnPawn("ListedA", FVector(160.f, 300.f, 60.f));
	List->GermanClass = nullptr;
	List->AmericanClass = AjexPawn::GetClassObject();
	AjexPawn* B = World.SpawnPawn("ListedB", FVector(200.f, 300.f, 60.f));
	List->AmericanClass = nullptr;
	ASSERT_TRUE(A && B);
	EXPECT_EQ(A->Controller, nullptr) << "only the map's pawns get a controller at the start";
	ASSERT_EQ(List->AllPawns.Num, Before + 2);
	EXPECT_EQ(List->AllPawns[Before], A);
	EXPECT_EQ(List->AllPawns[Before + 1], B);
	ASSERT_EQ(List->GermanPawns.Num, 1);
	EXPECT_EQ(List->GermanPawns[0], A);
	ASSERT_EQ(List->AmericanPawns.Num, 1);
	EXPECT_EQ(List->AmericanPawns[0], B);
	World.Destroy(A);
	World.Destroy(B);
	EXPECT_EQ(List->AllPawns.Num, Before);
	EXPECT_EQ(List->GermanPawns.Num, 0);
	EXPECT_EQ(List->AmericanPawns.Num, 0);
}
