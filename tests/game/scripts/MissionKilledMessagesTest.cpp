// The sample mission's "Killed" messages on the loaded mission: the story
// rules' Killed posts one for each German (addressed to "MissionScript0",
// not merged), the mission's script, a listener since it began play,
// takes them in its tick only while it answers to its own tag (during its
// event wait they stay queued, none lost), counts the German squad's, and
// at the squad's third shows the open squad objective done.
#include "core/script/Script.h"
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/game/SampleMissionStory.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/InfantrySides.h"
#include "game/rules/MissionManager.h"
#include "game/scripts/Messages.h"
#include "game/scripts/TriggeredScript.h"
#include "game/squads/Unit.h"
#include "tests/game/scripts/MissionScriptStart.h"
#include "tests/game/GamePawnFixture.h"

#include <string>

namespace
{
	class MissionKilledMessagesTest : public FGamePawnTest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		AjexMessageManager* Manager = nullptr;
		INT* GermansKilled = nullptr;
		FName TagBefore, SavedBefore;
		FString OpenBefore;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Script = Cast<ATriggeredScript>(World.Find(SampleMissionScriptTag));
			ASSERT_NE(Script, nullptr);
			for (INT i = 0; i < World.Level->Actors.Num && !Manager; i++)
				Manager = Cast<AjexMessageManager>(World.Level->Actors[i]);
			ASSERT_NE(Manager, nullptr) << "the story rules' InitGame spawns one";
			UProperty* Count = FindScriptMember(Script->GetClass(), "GermansKilled");
			ASSERT_NE(Count, nullptr);
			GermansKilled = (INT*)((BYTE*)Script + Count->Offset);
			*GermansKilled = 0;
			TagBefore = Script->Tag;
			SavedBefore = Script->SavedTag;
			OpenBefore = Script->StringSlotA;
		}
		void TearDown() override
		{
			if (Script)
			{
				Script->Tag = TagBefore;
				Script->SavedTag = SavedBefore;
				Script->StringSlotA = OpenBefore;
				*GermansKilled = 0;
			}
			if (Manager)
				Manager->PostedMessages.Empty();
			FGamePawnTest::TearDown();
		}
		// The story rules' Killed, as a pawn's death calls it.
		void Killed(APawn* P)
		{
			struct
			{
				AController* Killer;
				AController* Killed;
				APawn* KilledPawn;
			} Parms = {nullptr, P ? P->Controller : nullptr, P};
			ASSERT_TRUE(CallEventWith(World.Info->Game, FName("Killed", FNAME_Find), &Parms, (INT)sizeof(Parms)));
		}
		APawn* Member(INT i)
		{
			auto* Squad = Cast<AUnit>(World.Find("UnitGerman0"));
			return Squad && i < Squad->MemberCount ? Squad->Members[i] : nullptr;
		}
		INT SquadRecord()
		{
			for (INT i = 0; i < World.Level->Actors.Num; i++)
				if (auto* M = Cast<AjexMissionMan>(World.Level->Actors[i]))
					for (const FMissionRecord& R : M->Records)
						if (R.Name == FString(SampleSquadObjectiveName))
							return R.Value;
			return 0;
		}
	};
}

TEST_F(MissionKilledMessagesTest, EachGermanPostsOneTheScriptCountsItsSquadsOutsideItsEventWaitAndTheThirdEndsTheObjective)
{
	EXPECT_GE(Manager->FindListener(Script), 0);
	EXPECT_TRUE(Script->ActorFlags4 & AActor::bMessageListener);
	auto* Squad = Cast<AUnit>(World.Find("UnitGerman0"));
	ASSERT_NE(Squad, nullptr);
	ASSERT_EQ(Squad->StartingMemberCount, 3);
	ASSERT_TRUE(Member(0) && Member(1) && Member(2));
	// Its state code runs past the squad's walk into the bunker's event wait.
	TickMissionScriptPastTheSquadsWalk(World, Script);
	ASSERT_EQ(Script->Tag, FName("BunkerReached", FNAME_Find));
	EXPECT_EQ(Script->SavedTag, FName(SampleMissionScriptTag));

	// An American's death posts nothing; a German's one message for the
	// mission's script, with his unit, not merged.
	Killed(Pawn("KilledAmerican", 1));
	EXPECT_EQ(Manager->PostedMessages.Num, 0);
	Killed(Member(0));
	ASSERT_EQ(Manager->PostedMessages.Num, 1);
	UjexMessage* First = Manager->PostedMessages[0];
	EXPECT_STREQ(First->GetClass()->GetName(), SampleKilledMessageClassName);
	EXPECT_EQ(First->RecipientTag, FName(SampleMissionScriptTag));
	EXPECT_EQ(First->Sender, Member(0));
	EXPECT_FALSE(First->MessageFlags & UjexMessage::bMergeDupes);
	// A German of no squad is posted too.
	Killed(Soldier<AInfantryGermany>("KilledLoner", 2));
	EXPECT_EQ(Manager->PostedMessages.Num, 2);

	// In the event wait (its Tag the event's) the script leaves the queue
	// alone: handed out now, the messages would reach nobody.
	Script->Tick(0, 0.02f);
	EXPECT_EQ(Manager->PostedMessages.Num, 2);
	EXPECT_EQ(*GermansKilled, 0);
	// The bunker reached: its Tag back, the next tick hands them out; the
	// squad's German counts, the loner not.
	struct
	{
		AActor* Other;
		APawn* EventInstigator;
	} Parms = {nullptr, nullptr};
	ASSERT_TRUE(CallEventWith(Script, FName("Trigger", FNAME_Find), &Parms, (INT)sizeof(Parms)));
	EXPECT_EQ(Script->Tag, FName(SampleMissionScriptTag));
	Script->Tick(0, 0.02f);
	EXPECT_EQ(Manager->PostedMessages.Num, 0);
	EXPECT_EQ(*GermansKilled, 1);

	// With the squad's objective open, the third shows it done.
	Script->StringSlotA = SampleSquadObjectiveName;
	Killed(Member(1));
	Script->Tick(0, 0.02f);
	EXPECT_EQ(*GermansKilled, 2);
	EXPECT_NE(SquadRecord(), 2);
	Killed(Member(2));
	Script->Tick(0, 0.02f);
	EXPECT_EQ(*GermansKilled, 3);
	EXPECT_EQ(SquadRecord(), 2);
}
