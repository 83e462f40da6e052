// The level dressing and small actors in the running sample mission: the
// hide controller drives its target's hidden flag at its own tick (and
// without a target ticks as a plain actor), the usable item's use
// animation is none, the speech manager's script hears "PlaySpeech" and a
// destroyed one frees its three record lists with the level's purge.
#include "engine/game_engine/GameEngineShared.h"
#include "game/props/LevelDressing.h"
#include "game/props/SmallActors.h"
#include "net/service/JexBaseNames.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/support/FreeRecorder.h"

#include <set>

namespace
{
	struct SmallActors : public FGamePawnTest
	{};

	bool Hidden(const AActor* A) { return (A->ActorFlags2 & AActor::bHidden) != 0; }
}

TEST_F(SmallActors, TheHideControllerAppliesItsSettingAtItsOwnTick)
{
	auto* Controller = Make<AStaticMeshHideController>("HideTest");
	auto* Plain = Make<AjexDummyGrenade>("HidePlain");
	auto* Target = Make<AjexDummyGrenade>("HideTarget");
	Target->ActorFlags2 &= ~AActor::bHidden;

	// Without a target it ticks as a plain actor.
	Controller->HideTarget = nullptr;
	Controller->HideControllerFlags |= AStaticMeshHideController::bHideTarget;
	EXPECT_EQ(Controller->Tick(0, 0.1f), Plain->Tick(0, 0.1f));
	EXPECT_FALSE(Hidden(Target));

	Controller->HideTarget = Target;
	EXPECT_FALSE(Hidden(Target)) << "not at once";
	EXPECT_NE(Controller->Tick(0, 0.1f), 0);
	EXPECT_TRUE(Hidden(Target));
	Controller->HideControllerFlags &= ~AStaticMeshHideController::bHideTarget;
	EXPECT_TRUE(Hidden(Target)) << "not at once";
	Controller->Tick(0, 0.1f);
	EXPECT_FALSE(Hidden(Target));
	// A target hidden by other means shows again at the next tick.
	Target->ActorFlags2 |= AActor::bHidden;
	Controller->Tick(0, 0.1f);
	EXPECT_FALSE(Hidden(Target));
}

TEST_F(SmallActors, TheUsableItemsUseAnimationIsNone)
{
	auto* Item = Make<AjexUsableItem>("UsableTest");
	EXPECT_EQ(Item->GetUseAnim(0), FName());
	EXPECT_EQ(Item->GetUseAnim(1), FName());
	EXPECT_NE(FindObject<UFunction>(AjexUsableItem::GetClassObject(), "Prepare"), nullptr);
}

TEST_F(SmallActors, TheSpeechManagerHearsItsLinesAndFreesItsListsWhenPurged)
{
	auto* Manager = (AAISpeechManager*)World.Level->SpawnActor(AAISpeechManager::GetClassObject(), FName("SpeechTest", FNAME_Add),
		FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Manager, nullptr);
	struct
	{
		APawn* Speaker;
		FName Speech;
		UObject* Third;
		FLOAT A;
		AActor* Unit;
		FLOAT B, C;
	} Parms = {nullptr, FName("LosingAllies", FNAME_Add), nullptr, 3.f, nullptr, 5.f, 6.f};
	EXPECT_TRUE(CallEventWith(Manager, FName("PlaySpeech", FNAME_Add), &Parms, sizeof(Parms)));
	EXPECT_EQ(Manager->SpokenSpeech.Num, 1) << "its script recorded the line";

	for (INT i = 0; i < 3; i++)
	{
		Manager->PendingSpeech.AddItem(i);
		Manager->SpeakerPauses.AddItem(i);
	}
	const std::set<void*> Lists = {Manager->PendingSpeech.Data, Manager->SpokenSpeech.Data, Manager->SpeakerPauses.Data};
	ASSERT_EQ(Lists.size(), 3u);
	FFreeRecorder Recorder;
	Recorder.Inner = GlobalAllocator;
	GlobalAllocator = &Recorder;
	World.Destroy(Manager);
	// The engine's purge after a batch of destroyed actors: the level's
	// destroyed actors freed, then the garbage, keeping assets.
	World.Level->CleanupDestroyed(1);
	CollectGarbageKeepingAssets();
	GlobalAllocator = Recorder.Inner;
	for (void* List : Lists)
		EXPECT_EQ(Recorder.Freed.count(List), 1u);
}
