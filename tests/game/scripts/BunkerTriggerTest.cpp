// The mission map's bunker trigger and its script on the loaded mission:
// the engine trigger's "Touch" sends "Trigger" to the actors tagged with
// its Event only for a player's pawn, the mission script's "Trigger" gives
// it its Tag back (which ends its event wait), and the script's state code
// waits for "BunkerReached" from the level's start.
#include "core/object/Class.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/sight/JexAIController.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/scripts/MissionScriptStart.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	class BunkerTriggerTest : public FGamePawnTest
	{
	protected:
		ATrigger* Trigger = nullptr;
		ATriggeredScript* Script = nullptr;
		UProperty* Event = nullptr;
		FName Waiting, Saved;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Trigger = Cast<ATrigger>(World.Find("BunkerTrigger0"));
			Script = Cast<ATriggeredScript>(World.Find("MissionScript0"));
			ASSERT_TRUE(Trigger && Script);
			Event = FindScriptMember(ATrigger::GetClassObject(), "Event");
			ASSERT_NE(Event, nullptr);
			Waiting = Script->Tag;
			Saved = Script->SavedTag;
		}
		void TearDown() override
		{
			Script->Tag = Waiting;
			Script->SavedTag = Saved;
			FGamePawnTest::TearDown();
		}
		FName& TriggerEvent() { return *(FName*)((BYTE*)Trigger + Event->Offset); }
		void Touch(AActor* Other)
		{
			struct
			{
				AActor* Other;
			} Parms = {Other};
			EXPECT_TRUE(CallEventWith(Trigger, FName("Touch", FNAME_Find), &Parms, (INT)sizeof(Parms)));
		}
	};
}

TEST_F(BunkerTriggerTest, OnlyAPlayersPawnSetsOffTheEventAndTheScriptTakesItsTagBack)
{
	EXPECT_STREQ(Script->GetClass()->GetName(), "BeachMissionScript");
	EXPECT_EQ(TriggerEvent(), FName("BunkerReached", FNAME_Find));
	EXPECT_EQ(Trigger->TriggerType, ATrigger::TT_PlayerProximity);
	// The script's state code runs past the squad's walk into its wait.
	TickMissionScriptPastTheSquadsWalk(World, Script);
	EXPECT_EQ(Script->Tag, FName("BunkerReached", FNAME_Find));
	ASSERT_NE(Script->StateFrame, nullptr);
	EXPECT_EQ(Script->StateFrame->LatentAction, LATENT_ScriptWaitForEvent);

	auto* Loose = Soldier<AjexPawn>("BunkerLoose", 1);
	auto* German = Soldier<AjexPawn>("BunkerGerman", 2);
	auto* Player = Soldier<AjexPawn>("BunkerPlayer", 1);
	ASSERT_TRUE(Loose && German && Player);
	ASSERT_NE(Control<AjexAIController>(German), nullptr);
	ASSERT_NE(Control<APlayerController>(Player), nullptr);
	const FName Tagged = Script->Tag;
	Script->SavedTag = FName("MissionScript", FNAME_Add);
	struct FCase
	{
		const char* What;
		AActor* Toucher;
		bool bEvent;
		bool bTriggered;
	} const Cases[] = {
		{"a pawn of no controller", Loose, true, false},
		{"a pawn of an AI", German, true, false},
		{"an actor that is no pawn", Trigger, true, false},
		{"the player's pawn, the trigger without an Event", Player, false, false},
		{"the player's pawn", Player, true, true},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Script->Tag = Tagged;
		const FName Kept = TriggerEvent();
		if (!C.bEvent)
			TriggerEvent() = NAME_None;
		Touch(C.Toucher);
		TriggerEvent() = Kept;
		EXPECT_EQ(Script->Tag, C.bTriggered ? Script->SavedTag : Tagged);
	}
}
