// What the engine asks of its audio subsystem: one table of the callers (a
// frame draw, a tick, a map load, travel, a saved-game load, actors going
// away) over a game engine whose audio subsystem comes from the ini as the
// executables make it, a recording one. With -nosound there is none, and
// every caller runs without it.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/NullRenderDevice.h"
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "tests/support/RecordingAudio.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A client and its viewport; the client draws only when asked.
class UAudioCallersClient : public UClient
{
	DECLARE_CLASS(UAudioCallersClient, UClient, UObject)
public:
	UAudioCallersClient() {}
};
IMPLEMENT_CLASS(UAudioCallersClient, "EngineTest", "AudioCallersClient", 0)

class UAudioCallersViewport : public UViewport
{
	DECLARE_CLASS(UAudioCallersViewport, UViewport, UAudioCallersClient)
public:
	UAudioCallersViewport() {}
};
IMPLEMENT_CLASS(UAudioCallersViewport, "EngineTest", "AudioCallersViewport", 0)

namespace
{
	// The launcher of a console whose frames may be drawn.
	struct FAudioCallersHost : public FGameEngineHostLink
	{
		UBOOL HasDisplayListCache() override { return 1; }
	};

	typedef std::vector<std::string> FCalls;

	// The calls a saved-game load makes while the sound fades out before
	// the level is read again.
	FCalls SavedGameLoadCalls()
	{
		FCalls Calls = {"StopNonMusicSounds", "ClearMusicCategory"};
		for (INT Step = 0; Step < 50; Step++)
		{
			Calls.push_back("UpdateFades LevelInfo0 0.007");
			Calls.push_back("Update None");
		}
		return Calls;
	}

	class AudioCallersTest : public GameEngineFixture
	{
	protected:
		FAudioCallersHost Host;
		UViewport* Viewport = nullptr;
		std::optional<std::string> SavedCommandLine;
		UBOOL SavedClient = EngineIsClient;

		// The engine playing "Beach.jexmap" ("Harbour.jexmap" beside it)
		// with its audio subsystem made as start-up makes it, under
		// CommandLine; a client with one viewport drawn by the null device,
		// and game 0 saved.
		void StartWith(const char* CommandLine)
		{
			ASSERT_NO_FATAL_FAILURE(StartGameEngine({{"Beach.jexmap", WriteGameEngineMap("Beach.jexmap")}, {"Harbour.jexmap", WriteGameEngineMap("Harbour.jexmap")}}));
			UseViewportClassesFromIni();
			Config->SetString("Engine.Engine", "AudioDevice", "Engine.RecordingAudio", "game.ini");
			URecordingAudio::GetClassObject();
			SavedCommandLine = GetCommandLineText();
			SetCommandLineText(CommandLine);
			EngineIsClient = 1;
			Engine->EngineFlags |= UEngine::SoundAllowed;
			Engine->CreateAudioSubsystem();
			FURL::Defaults.MapExt = "jexmap";
			SetGameEngineHostLink(&Host);
			EngineRunning = 1;

			UClient* Client = AttachClient(UAudioCallersClient::GetClassObject(), "AudioClient");
			Viewport = (UViewport*)UObject::ConstructObject(UAudioCallersViewport::GetClassObject(), Client, FName("AudioViewport"), 0);
			URenderDevice* Device = (URenderDevice*)UObject::ConstructObject(UNullRenderDevice::GetClassObject(), Viewport, FName(), 0);
			ASSERT_TRUE(Device->Init());
			Viewport->RenderDevice = Device;
			FString Error;
			ASSERT_NE(Engine->LoadMap(MapURL("Beach.jexmap"), nullptr, nullptr, Error), nullptr) << *Error;
			ASSERT_TRUE(Engine->SaveGame(0));
			URecordingAudio::Calls.clear();
		}
		void TearDown() override
		{
			SetGameEngineHostLink(nullptr);
			SetClientLink(nullptr);
			EngineRunning = 0;
			EngineIsClient = SavedClient;
			if (SavedCommandLine)
				SetCommandLineText(SavedCommandLine->c_str());
			GameEngineFixture::TearDown();
		}

		ULevel* Level() { return Engine->CurrentLevel; }
		AActor* Spawn(const TCHAR* Name)
		{
			AActor* Actor = Level()->SpawnActor(AActor::GetClassObject(), FName(Name, FNAME_Add), FVector(0.f, 0.f, 0.f), FRotator());
			EXPECT_NE(Actor, nullptr) << Name;
			if (Actor)
				Actor->Role = AActor::ROLE_Authority;
			return Actor;
		}
		// The player of the current level the viewport looks through.
		void LookThroughPlayer()
		{
			APlayerController* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Level()->GetOuter(), FName("Viewer"), 0);
			Player->OwningLevel = Level();
			Player->Level = Level()->GetLevelInfo();
			Player->CurrentFOV = 90.f;
			Player->Player = Viewport;
			Viewport->Actor = Player;
		}

		struct FCallerRow
		{
			const char* Caller;
			std::function<void()> Run;
			FCalls Want;
		};
		// Every caller, in an order the level can take one after another.
		std::vector<FCallerRow> Rows()
		{
			return {
				{"a frame draw",
					[this] {
						LookThroughPlayer();
						Engine->Draw(Viewport, 0, nullptr, nullptr);
					},
					{"Update node"}},
				{"a tick updates the fades", [this] { Engine->Tick(0.25f); }, {"UpdateFades LevelInfo0 0.25"}},
				{"a saved-game load",
					[this] { EXPECT_TRUE(Engine->LoadGame(0)); },
					SavedGameLoadCalls()},
				{"StopSoundsOfActor", [this] { Spawn("Gun")->StopSoundsOfActor(7, 0.5f); }, {"StopSound 7 0.5"}},
				{"the level destroys an actor",
					[this] { EXPECT_TRUE(Level()->DestroyActor(Spawn("Crate"), 0)); },
					{"NoteActorDestroyed Crate", "StopActorSounds Crate 0"}},
				{"an actor destroyed on its own",
					[this] {
						// An actor the level let go of, as garbage collection
						// destroys it.
						AActor* Stray = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Level()->GetOuter(), FName("Stray"), 0);
						Stray->OwningLevel = Level();
						UObject::DeleteObject(Stray);
					},
					{"StopActorSounds Stray 0"}},
				{"a map load",
					[this] {
						FString Error;
						EXPECT_NE(Engine->LoadMap(MapURL("Harbour.jexmap"), nullptr, nullptr, Error), nullptr) << *Error;
					},
					// The level destroys the viewport's player; the actors of
					// the level left behind stop their sounds as they go.
					{"Exec StopMusic", "LeaveVoiceChat", "NoteActorDestroyed Viewer", "StopActorSounds Viewer 0", "StopActorSounds Gun 0",
						"StopActorSounds LevelInfo0 0", "StopActorSounds Brush0 0", "StopActorSounds DefaultPhysicsVolume0 0",
						"StopActorSounds GameInfo0 0", "LoadMapBanks"}},
				{"travel",
					[this] {
						Viewport->PendingTravelURL = "Beach.jexmap";
						Engine->Tick(0.25f);
					},
					{"UpdateFades LevelInfo0 0.25", "Exec StopMusic", "LeaveVoiceChat", "StopActorSounds LevelInfo0 0", "StopActorSounds Brush0 0",
						"StopActorSounds DefaultPhysicsVolume0 0", "StopActorSounds GameInfo0 0", "LoadMapBanks", "ResumeSavedFades",
						"AdjustSoundPitch 1"}},
			};
		}
	};
}

// Each caller reaches the engine's audio subsystem through the operation of
// its name, with its arguments, and nothing else.
TEST_F(AudioCallersTest, EachCallerReachesTheOperationOfItsName)
{
	ASSERT_NO_FATAL_FAILURE(StartWith("Beach.jexmap"));
	ASSERT_NE(Engine->Audio, nullptr);
	for (const FCallerRow& Row : Rows())
	{
		SCOPED_TRACE(Row.Caller);
		URecordingAudio::Calls.clear();
		Row.Run();
		EXPECT_EQ(URecordingAudio::Calls, Row.Want);
	}
}

// With -nosound the engine has no audio subsystem: every caller runs and
// nothing is called.
TEST_F(AudioCallersTest, WithNoSoundEveryCallerRunsSilently)
{
	ASSERT_NO_FATAL_FAILURE(StartWith("Beach.jexmap -nosound"));
	EXPECT_EQ(Engine->Audio, nullptr);
	for (const FCallerRow& Row : Rows())
	{
		SCOPED_TRACE(Row.Caller);
		Row.Run();
		EXPECT_TRUE(URecordingAudio::Calls.empty());
	}
}
