// The game engine object itself: what it answers as the launcher's and the
// level's link, what its destroy undoes, and its references in its
// serialisation.
#include "core/object/Class.h"
#include "core/base/Memory.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "tests/engine/game_engine/GameEngineFixture.h"

#include <vector>

namespace
{
	// Records the object references an object serialises.
	struct FGameEngineRefRecorder : public FArchive
	{
		// Holds the references in the order they were serialised, null ones included, so a test
		// can compare them by position.
		std::vector<UObject*> Refs;
		FArchive& SerializeObjectRef(UObject*& Object) override
		{
			// The pointer is noted but not changed, so recording leaves the object's own
			// references as they were.
			Refs.push_back(Object);
			return *this;
		}
	};

	class GameEngineObjectTest : public GameEngineFixture
	{};
}

TEST_F(GameEngineObjectTest, AnswersAsTheGameEngineLink)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine());
	UPackage* Map = UObject::CreatePackage(nullptr, "LinkMap");
	ULevel* Current = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
	ULevel* Entry = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("EntryLevel"), 0);

	EXPECT_FALSE(GameEngineLink->HasLevel());
	EXPECT_FALSE(GameEngineLink->HasPendingLevel());
	Engine->CurrentLevel = Current;
	Engine->EntryLevel = Entry;
	Engine->StartMode = FGameEngineLink::StartSkirmish;
	EXPECT_TRUE(GameEngineLink->HasLevel());
	EXPECT_EQ(GameEngineLink->GetStartMode(), FGameEngineLink::StartSkirmish);
	EXPECT_EQ(GameEngineLink->GetDefaultPrimitive(), (UPrimitive*)Engine->CylinderPrimitive);
	EXPECT_EQ(GameEngineLink->GetCurrentURL(), &Engine->LastTravelURL);
	GameEngineLink->SetMeasuredTickRate(30.f);
	// The link was given the rate, and the qualified name reads it back from the base class's
	// field, which shows where the setter stores it.
	EXPECT_EQ(Engine->UEngine::MeasuredTickRate, 30.f);

	ULevel* GotCurrent = nullptr;
	ULevel* GotEntry = nullptr;
	EXPECT_TRUE(GameEngineLink->GetGameLevels(Engine, GotCurrent, GotEntry));
	EXPECT_EQ(GotCurrent, Current);
	EXPECT_EQ(GotEntry, Entry);
	// GotCurrent still holds Current from the call above, so the null checked next shows that a
	// refused call clears its output.
	EXPECT_FALSE(GameEngineLink->GetGameLevels(Map, GotCurrent, GotEntry)) << "another object is no game engine";
	EXPECT_EQ(GotCurrent, nullptr);

	FGameEngineRefRecorder Refs;
	Engine->Serialize(Refs);
	// Stops the test when there are fewer than three references, since end() - 3 would then point
	// before the start of the vector.
	ASSERT_GE(Refs.Refs.size(), 3u);
	// References serialised earlier are ignored. The last of the three is null because this test
	// never sets PendingLevel.
	const std::vector<UObject*> Last(Refs.Refs.end() - 3, Refs.Refs.end());
	EXPECT_EQ(Last, (std::vector<UObject*>{Current, Entry, nullptr})) << "current, entry and pending level last";
}

TEST_F(GameEngineObjectTest, DestroyDropsTheLevelTheStoreAndTheLink)
{
	ASSERT_NO_FATAL_FAILURE(StartGameEngine());
	UPackage* Map = UObject::CreatePackage(nullptr, "DestroyMap");
	Engine->CurrentLevel = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
	Engine->PendingLevel = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), UObject::GetTransientPackage(), FName("Pending"), 0);
	SavedGameStore = new (EC_EngineNew) FSavedGameStore;
	// Gives the store some content, so the destroy below has to deal with a filled store and not
	// just an empty one.
	SavedGameStore->Maps[0].Add(FName("Crate0", FNAME_Add), 1);

	Engine->Destroy();
	EXPECT_EQ(Engine->CurrentLevel, nullptr);
	EXPECT_EQ(Engine->PendingLevel, nullptr);
	EXPECT_EQ(SavedGameStore, nullptr);
	// The link must stop pointing at the destroyed engine but must not become null, as the next
	// line still calls through it.
	EXPECT_NE(GameEngineLink, (FGameEngineLink*)Engine);
	EXPECT_FALSE(GameEngineLink->HasLevel());
}
