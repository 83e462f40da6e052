// The wargame player controller's class tick rates on the loaded mission,
// asked through its script native as the sample's script asks it.
#include "game/rules/WargamePlayerController.h"
#include "core/script/Script.h"
#include "engine/level/Level.h"
#include "game/pawns/JexPawn.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

namespace
{
	struct WargameTickRateTest : public FGamePawnTest
	{
		AWargamePlayerController* PC = nullptr;
		UFunction* Native = nullptr;
		std::vector<std::pair<AActor*, BYTE>> Before;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			AjexPawn* Body = Pawn("TickRatePlayer", 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AWargamePlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			Native = FindObject<UFunction>(AWargamePlayerController::GetClassObject(), "AssignTickRate");
			ASSERT_NE(Native, nullptr);
			for (AActor* A : World.Level->Actors)
				if (A)
					Before.push_back({A, A->InterlacedTick});
		}
		void TearDown() override
		{
			for (const auto& [A, Tick] : Before)
				A->InterlacedTick = Tick;
			World.Level->ReconfigureInterlacedTicks();
			FGamePawnTest::TearDown();
		}
		// AssignTickRate(ClassName, Rate[, Tag]) as script calls it.
		void Assign(const TCHAR* ClassName, BYTE Rate, const TCHAR* Tag = nullptr)
		{
			FScriptAssembler Code;
			Code.FinalCall(Native).NameConst(ClassName).ByteConst(Rate);
			if (Tag)
				Code.NameConst(Tag);
			else
				Code.Token(Tok::Nothing);
			Code.EndParms();
			RunScriptCall<INT>(PC, Code);
		}
		static BYTE Divider(AActor* A) { return (BYTE)(A->InterlacedTick & 0x0f); }
	};
}

TEST_F(WargameTickRateTest, ARateGoesToEveryDynamicActorOfTheClassOrDerivedFromItByTagOrAll)
{
	AActor* German0 = World.Find("German0");
	AActor* German1 = World.Find("German1");
	AActor* Rifleman0 = World.Find("Rifleman0");
	ASSERT_TRUE(German0 && German1 && Rifleman0);
	ASSERT_NE(German0->Tag, German1->Tag);
	// None: every soldier of the game pawn's class and those derived from
	// it; nothing else.
	Assign("jexPawn", 4);
	for (AActor* A : {German0, German1, Rifleman0})
		EXPECT_EQ(Divider(A), 4) << A->GetName();
	EXPECT_NE(Divider(PC), 4);
	// Tick phases dealt out again at once.
	EXPECT_TRUE(German0->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
	// A class lower down, and a tag: only those.
	Assign("InfantryGermany", 3, German0->Tag.GetText());
	EXPECT_EQ(Divider(German0), 3);
	EXPECT_EQ(Divider(German1), 4);
	EXPECT_EQ(Divider(Rifleman0), 4);
	// A rate above 15 keeps its low four bits: 17 is every frame.
	Assign("jexPawn", 17);
	for (AActor* A : {German0, German1, Rifleman0})
		EXPECT_EQ(Divider(A), 1) << A->GetName();
}
