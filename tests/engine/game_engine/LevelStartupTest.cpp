// Level start-up, the second half of a map load: the start events in their
// fixed order (recorded by script classes over Actor and GameInfo), bases
// by attach tag, the actor order, a joined client's copy, and the player's
// options saved into the user ini.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/level/Level.h"
#include "tests/engine/game_engine/GameEngineFixture.h"

#include <string>
#include <vector>

namespace
{
	// RecordStartEvent(name Event): appends "Self Event;".
	constexpr INT NATIVE_RecordStartEvent = 3980;
	std::string StartEventLog;

	DWORD execRecordStartEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		StartEventLog += std::string(Self->GetName()) + " " + Event.ToText() + ";";
		return NR_NoValue;
	}

	// A handler of Event that records it; Parms adds string parameters.
	void AddStartRecorder(UClass* Class, const TCHAR* Event, std::initializer_list<const TCHAR*> Parms = {})
	{
		UFunction* F = MakeFunction(Class, Event);
		for (const TCHAR* Parm : Parms)
			AddParm<UStrProperty>(F, Parm);
		FScriptAssembler Code;
		Code.Native(NATIVE_RecordStartEvent).NameConst(Event).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		LinkFunction(F);
		Code.InstallInto(F);
	}

	class LevelStartupTest : public GameEngineFixture
	{
	protected:
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UClass* Recorder = nullptr;
		UClass* GameRecorder = nullptr;

		// An in-memory level with its info and brush, made the engine's
		// current level as map loading leaves it.
		void SetUp() override
		{
			ASSERT_NO_FATAL_FAILURE(StartGameEngine());
			RegisterNative(NATIVE_RecordStartEvent, &execRecordStartEvent);
			StartEventLog.clear();
			Map = UObject::CreatePackage(nullptr, "StartMap");
			Recorder = MakeScriptClass(Map, "StartRecorder", AActor::GetClassObject());
			for (const TCHAR* Event : {"PreBeginPlay", "BeginPlay", "PostBeginPlay", "PostNetBeginPlay", "SetInitialState"})
				AddStartRecorder(Recorder, Event);
			FinishScriptClass(Recorder);
			GameRecorder = MakeScriptClass(Map, "StartGame", AGameInfo::GetClassObject());
			AddStartRecorder(GameRecorder, "InitGame", {"Options", "Error"});
			FinishScriptClass(GameRecorder);

			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
			Info = (ALevelInfo*)Add(ALevelInfo::GetClassObject(), "LevelInfo0");
			Add(AActor::GetClassObject(), "Brush0");
			Level->Engine = Engine;
			Level->SwitchActorCollision(1, 0);
			Engine->CurrentLevel = Level;
		}
		AActor* Add(UClass* Class, const TCHAR* Name)
		{
			AActor* A = (AActor*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
			A->Level = Info ? Info : (ALevelInfo*)A;
			A->OwningLevel = Level;
			Level->Actors.AddItem(A);
			return A;
		}
		ULevel* Start(std::initializer_list<const TCHAR*> Options = {})
		{
			FString GameError;
			return Engine->StartLoadedLevel(MapURL("StartMap.jexmap", Options), "?Name=Ann", GameError);
		}
		// The names of the listed actors in list order, ignoring others.
		std::string OrderOf(std::initializer_list<AActor*> Actors)
		{
			std::string Out;
			for (AActor* A : Level->Actors)
				for (AActor* Listed : Actors)
					if (A == Listed)
						Out += std::string(A->GetName()) + " ";
			return Out;
		}
	};
}

TEST_F(LevelStartupTest, StartEventsRunInTheirFixedOrder)
{
	AActor* A = Add(Recorder, "A");
	AActor* Skipped = Add(Recorder, "Skipped");
	AActor* B = Add(Recorder, "B");
	Skipped->ActorFlags3 |= 0x10000;
	Info->Game = (AActor*)UObject::ConstructObject(GameRecorder, Map, FName("Game"), 0);
	Info->Game->Level = Info;
	Info->Game->OwningLevel = Level;
	Level->TimeSeconds = Info->TimeSeconds = 9.f;
	Level->bPrecacheDone = 1;

	EXPECT_EQ(Start(), Level);
	EXPECT_EQ(StartEventLog, "Game InitGame;"
							 "A PreBeginPlay;B PreBeginPlay;"
							 "A BeginPlay;B BeginPlay;"
							 "A PostBeginPlay;B PostBeginPlay;"
							 "A PostNetBeginPlay;B PostNetBeginPlay;"
							 "A SetInitialState;B SetInitialState;");
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bBegunPlay);
	EXPECT_FALSE(Info->LevelFlags & ALevelInfo::bStartingPlay);
	EXPECT_EQ(Level->TimeSeconds, 0.f);
	EXPECT_EQ(Info->TimeSeconds, 0.f);
	EXPECT_EQ(Level->bPrecacheDone, 0);
	APhysicsVolume* Default = Info->GetDefaultPhysicsVolume();
	ASSERT_NE(Default, nullptr);
	EXPECT_TRUE(Default->ActorFlags2 & AActor::bNoDestroy);
	EXPECT_EQ(A->PhysicsVolume, Default);
	EXPECT_STREQ(*Engine->LastTravelURL.Map, "StartMap.jexmap");
	(void)B;

	// A level whose play has begun (a saved one) only takes its clock.
	StartEventLog.clear();
	Info->TimeSeconds = 12.f;
	Start();
	EXPECT_EQ(StartEventLog, "");
	EXPECT_EQ(Level->TimeSeconds, 12.f);
}

// An attach tag names the first other actor with that tag or object name;
// a tag that matches nothing leaves the actor without a base.
TEST_F(LevelStartupTest, AttachTagsGiveBasesInListOrder)
{
	AActor* Rider = Add(AActor::GetClassObject(), "Rider");
	AActor* Crate1 = Add(AActor::GetClassObject(), "Crate1");
	AActor* Crate2 = Add(AActor::GetClassObject(), "Crate2");
	AActor* ByName = Add(AActor::GetClassObject(), "ByName");
	AActor* Lost = Add(AActor::GetClassObject(), "Lost");
	Crate1->Tag = Crate2->Tag = FName("Crate", FNAME_Add);
	Rider->AttachTag = FName("Crate", FNAME_Add);
	ByName->AttachTag = FName("Crate2", FNAME_Add);
	Lost->AttachTag = FName("Nowhere", FNAME_Add);
	for (AActor* A : {Rider, Crate1, Crate2, ByName, Lost})
		A->ActorFlags3 |= AActor::bMovable;

	Start();
	EXPECT_EQ(Rider->Base, Crate1);
	EXPECT_EQ(ByName->Base, Crate2);
	EXPECT_EQ(Lost->Base, nullptr);
	EXPECT_EQ(Crate1->Base, nullptr);
}

// Entries 0 and 1 stay; the static actors, the late ones last, then the
// dynamic ones that draw nothing, then those that draw; empty entries go.
TEST_F(LevelStartupTest, ActorsAreOrderedForTheTick)
{
	auto Make = [this](const TCHAR* Name, bool Static, bool Late, BYTE DrawType) {
		AActor* A = Add(AActor::GetClassObject(), Name);
		A->ActorFlags2 &= ~(AActor::bStatic | AActor::bScaleNetPriority);
		if (Static)
			A->ActorFlags2 |= AActor::bStatic;
		if (Late)
			A->ActorFlags2 |= AActor::bScaleNetPriority;
		A->DrawType = DrawType;
		return A;
	};
	AActor* Drawn1 = Make("Drawn1", false, false, 1);
	AActor* Late1 = Make("Late1", true, true, 1);
	Level->Actors.AddItem(nullptr);
	AActor* Static1 = Make("Static1", true, false, 1);
	AActor* Hidden1 = Make("Hidden1", false, false, 0);
	AActor* Static2 = Make("Static2", true, false, 0);
	AActor* Drawn2 = Make("Drawn2", false, false, 2);

	Start();
	EXPECT_STREQ(Level->Actors[0]->GetName(), "LevelInfo0");
	EXPECT_STREQ(Level->Actors[1]->GetName(), "Brush0");
	EXPECT_EQ(OrderOf({Drawn1, Late1, Static1, Hidden1, Static2, Drawn2}), "Static1 Static2 Late1 Hidden1 Drawn1 Drawn2 ");
	EXPECT_LE(Level->FirstNetActor, Level->FirstDynamicActor);
	EXPECT_LE(Level->FirstDynamicActor, Level->FirstDrawnActor);
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* A = Level->Actors[i];
		ASSERT_NE(A, nullptr) << i;
		if (i < 2)
			continue;
		const bool Static = (A->ActorFlags2 & AActor::bStatic) != 0;
		EXPECT_EQ(Static, i < Level->FirstDynamicActor) << A->GetName();
		if (Static)
			EXPECT_EQ((A->ActorFlags2 & AActor::bScaleNetPriority) != 0, i >= Level->FirstNetActor) << A->GetName();
		else
			EXPECT_EQ(A->DrawType != 0, i >= Level->FirstDrawnActor) << A->GetName();
	}
}

// A joined client's copy: what the map places for good keeps it with the
// roles turned round, every other actor goes, and no start event runs.
TEST_F(LevelStartupTest, AJoinedClientsCopyRunsNoStartEvents)
{
	AActor* Fixed = Add(Recorder, "Fixed");
	AActor* Kept = Add(Recorder, "Kept");
	AActor* Gone = Add(Recorder, "Gone");
	Fixed->ActorFlags2 |= AActor::bStatic;
	Kept->ActorFlags2 |= AActor::bNoDestroy;
	Gone->ActorFlags2 &= ~(AActor::bStatic | AActor::bNoDestroy);
	for (AActor* A : {Fixed, Kept, Gone})
	{
		A->Role = 4;
		A->RemoteRole = 1;
	}
	MapLoadPhase = MAPLOAD_JoinedClient;

	Start();
	EXPECT_EQ(StartEventLog, "");
	EXPECT_FALSE(Info->LevelFlags & ALevelInfo::bBegunPlay);
	EXPECT_EQ(Fixed->Role, 1);
	EXPECT_EQ(Fixed->RemoteRole, 4);
	EXPECT_EQ(Kept->Role, 1);
	EXPECT_TRUE(Gone->IsPendingDelete());
	EXPECT_EQ(Level->Actors.FindItem(Gone), INDEX_NONE);
}

// The player's options go to "DefaultPlayer" of the user ini, and only
// those; a value cannot break out of its line into another section.
TEST_F(LevelStartupTest, PlayerOptionsAreSavedCleanIntoTheUserIni)
{
	Start({"Name=Ann\r\n[Engine.Engine]\r\nGameEngine=Evil", "Team=2", "Menu=Main", "Listen", "class=Engine.Pawn", "Voice"});
	auto Read = [this](const TCHAR* Section, const TCHAR* Key) {
		FString Value;
		return Config->GetStringValue(Section, Key, Value, "User") ? std::string(*Value) : std::string("<none>");
	};
	const std::string Name = Read("DefaultPlayer", "Name");
	EXPECT_EQ(Name.find_first_of("\r\n[]"), std::string::npos) << Name;
	EXPECT_EQ(Name.rfind("Ann", 0), 0u) << Name;
	EXPECT_EQ(Read("DefaultPlayer", "Team"), "2");
	EXPECT_EQ(Read("DefaultPlayer", "Class"), "Engine.Pawn");
	EXPECT_EQ(Read("DefaultPlayer", "Menu"), "<none>");
	EXPECT_EQ(Read("DefaultPlayer", "Listen"), "<none>");
	EXPECT_EQ(Read("DefaultPlayer", "Voice"), "<none>");
	EXPECT_EQ(Read("Engine.Engine", "GameEngine"), "<none>");
}
