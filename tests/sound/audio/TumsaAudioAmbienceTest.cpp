// The audio subsystem's ambience and heard sounds through a viewport and
// its player controller, as the engine hands them over: the level's
// ambient actors from SetLevel, the zone sounds on the first update with a
// scene node, lip sync of a speaking pawn, the sound properties' roll-off
// and the listener at the camera.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/object/CoreStartup.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Mover.h"
#include "engine/actor/SoundVolume.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/AnimPawn.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/SceneNode.h"
#include "sound/audio/TumsaAudioSources.h"
#include "sound/tumsa/events/SndEventState.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "tests/sound/audio/TumsaAudioFixture.h"

#include <cmath>
#include <optional>
#include <cstring>

class UAmbienceTestClient : public UClient
{
	DECLARE_CLASS(UAmbienceTestClient, UClient, UObject)
public:
	UAmbienceTestClient() {}
};
IMPLEMENT_CLASS(UAmbienceTestClient, "SoundTest", "AmbienceTestClient", 0)

class UAmbienceTestViewport : public UViewport
{
	DECLARE_CLASS(UAmbienceTestViewport, UViewport, UAmbienceTestClient)
public:
	UAmbienceTestViewport() {}
};
IMPLEMENT_CLASS(UAmbienceTestViewport, "SoundTest", "AmbienceTestViewport", 0)

namespace
{
	// The frame draw's node: Update only asks whether there is one.
	struct FDrawnNode : public FSceneNode
	{
		FDrawnNode() : FSceneNode(nullptr, nullptr) {}
		void Render(FRenderInterface*) override {}
	};

	// A level with its level info, a viewport whose player controller
	// looks through a view target at the origin, in the level info's zone;
	// the subsystem started over a bank whose event 0x10001 plays a second
	// of silence, with the viewport as its first.
	class FTumsaAudioAmbienceTest : public FTumsaAudioTest
	{
	protected:
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UViewport* Viewport = nullptr;
		APlayerController* Controller = nullptr;
		AActor* Target = nullptr;
		FDrawnNode Node;
		// A viewport makes its canvas and input from the ini's classes.
		// Made once the engine heap it lives in has started.
		std::optional<FConfigCacheIni> Config;
		FConfigCache* SavedConfig = nullptr;
		UBOOL SavedStarted = 0;
		std::string SavedIni;

		void SetUp() override
		{
			FTumsaAudioTest::SetUp();
			Config.emplace();
			Config->Init("game.ini", "user.ini", 0);
			Config->Detach("game.ini");
			SavedConfig = GlobalConfigCache;
			GlobalConfigCache = &*Config;
			SavedStarted = CoreStarted;
			SavedIni = CoreStartupState.SystemIniName;
			CoreStarted = 1;
			StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "game.ini");
			Config->SetString("Engine.Engine", "Canvas", "Engine.Canvas", "game.ini");
			Config->SetString("Engine.Engine", "Input", "Engine.Input", "game.ini");
			TumsaResetZoneTracking();
			WriteProject({"MENU_NL"});
			Make();
			ASSERT_EQ(Audio->Init(), 1);
			Map = UObject::CreatePackage(nullptr, "AmbienceMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Info = (ALevelInfo*)Construct(ALevelInfo::GetClassObject(), "LevelInfo0", FVector(0.f, 0.f, 0.f));
			UClient* Client = (UClient*)UObject::ConstructObject(UAmbienceTestClient::GetClassObject(), Map, FName("Client"), 0);
			Viewport = (UViewport*)UObject::ConstructObject(UAmbienceTestViewport::GetClassObject(), Client, FName("Viewport0"), 0);
			Controller = (APlayerController*)Construct(APlayerController::GetClassObject(), "Player", FVector(0.f, 0.f, 0.f));
			Target = Construct(AActor::GetClassObject(), "Target", FVector(0.f, 0.f, 0.f));
			Controller->ViewTarget = Target;
			Controller->Region.Zone = Info;
			Controller->Player = Viewport;
			Viewport->Actor = Controller;
			ASSERT_EQ(Audio->SetViewport(Viewport), 1);
		}
		void TearDown() override
		{
			TumsaResetZoneTracking();
			CoreStarted = SavedStarted;
			StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedIni.c_str());
			GlobalConfigCache = SavedConfig;
			Config.reset();
			FTumsaAudioTest::TearDown();
		}

		// An actor of the level (in its actor list), at Location.
		AActor* Construct(UClass* Class, const TCHAR* Name, const FVector& Location)
		{
			AActor* Actor = (AActor*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
			Actor->OwningLevel = Level;
			Actor->Level = Info ? Info : (ALevelInfo*)Actor;
			Actor->Location = Location;
			Level->Actors.AddItem(Actor);
			return Actor;
		}

		USound* Sound(const TCHAR* Name, INT EventId = 0x10001)
		{
			USound* S = (USound*)UObject::ConstructObject(USound::GetClassObject(), Map, FName(Name, FNAME_Add), 0);
			S->SetFileType(USound::EventType());
			S->EventId = EventId;
			return S;
		}

		std::vector<FPlayingSound> Records() const
		{
			std::vector<FPlayingSound> Out;
			for (INT i = 0; i < Audio->PlayingSounds.Num; i++)
				Out.push_back(*Audio->PlayingSounds[i]);
			return Out;
		}

		INT RecordsOf(AActor* Actor) const
		{
			INT N = 0;
			for (const FPlayingSound& R : Records())
				N += R.Actor == Actor;
			return N;
		}
	};
}

// An actor that goes while its music plays: the music plays on without
// the actor, in the subsystem's records and in the sound engine, which no
// longer asks the actor for its place; its other sounds stop.
TEST_F(FTumsaAudioAmbienceTest, MusicOfAnActorThatGoesPlaysOnWithoutIt)
{
	AActor* Player = Construct(AActor::GetClassObject(), "Player", FVector(0.f, 0.f, 0.f));
	USound* Music = Sound("Music");
	USound* Step = Sound("Step");
	ASSERT_EQ(Audio->PlayHeardSound(Player, Music, 13, 0, 0, 0), 1);
	ASSERT_EQ(Audio->PlayHeardSound(Player, Step, 11, 0, 0, 0), 1);
	const INT MusicId = Audio->PlayingSounds[0]->PlayingId, StepId = Audio->PlayingSounds[1]->PlayingId;
	auto ObjectOf = [](INT PlayingId) {
		for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
			if (R->PlayingId == PlayingId)
				return R->Object;
		return 0;
	};
	EXPECT_EQ(ObjectOf(MusicId), TumsaSoundObject(Player));

	Audio->StopActorSounds(Player, 0);
	ASSERT_EQ(Audio->PlayingSounds.Num, 1);
	EXPECT_EQ(Audio->PlayingSounds[0]->Actor, nullptr);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(MusicId), 1);
	EXPECT_EQ(ObjectOf(MusicId), -1) << "nothing asks the actor any more";
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(StepId), 0);
	Audio->Update(nullptr);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(MusicId), 1);
}

// SetLevel takes the actors with an ambient sound and the movers with a
// mover sound, none being deleted; each plays while a view target is in
// its reach (its sound properties' inaudible distance, else 2900 units),
// once, and stops when it leaves.
TEST_F(FTumsaAudioAmbienceTest, AmbientActorsPlayWithinTheirReach)
{
	USound* Hum = Sound("Hum");
	AActor* Plain = Construct(AActor::GetClassObject(), "Plain", FVector(0.f, 0.f, 0.f));
	Plain->AmbientSound = Hum;
	AActor* Near = Construct(AActor::GetClassObject(), "Near", FVector(0.f, 0.f, 0.f));
	Near->AmbientSound = Hum;
	Near->SoundProps = (USoundProps*)UObject::ConstructObject(USoundProps::GetClassObject(), Map, FName("NearProps"), 0);
	Near->SoundProps->InaudibleDistance = 400.f;
	AMover* Door = (AMover*)Construct(AMover::GetClassObject(), "Door", FVector(0.f, 0.f, 0.f));
	Door->MoverSound = Hum;
	AActor* Gone = Construct(AActor::GetClassObject(), "Gone", FVector(0.f, 0.f, 0.f));
	Gone->AmbientSound = Hum;
	Gone->ActorFlags2 |= AActor::bDeleted;
	Construct(AActor::GetClassObject(), "Silent", FVector(0.f, 0.f, 0.f));

	Audio->SetLevel(Level);
	ASSERT_EQ(Audio->AmbientActors.Num, 3);
	EXPECT_EQ(Audio->AmbientActors[0], Plain);
	EXPECT_EQ(Audio->AmbientActors[1], Near);
	EXPECT_EQ(Audio->AmbientActors[2], Door);

	const struct
	{
		FLOAT Distance;
		INT Plain, Near;
	} Steps[] = {
		{399.f, 1, 1},
		{399.f, 1, 1},
		{401.f, 1, 0},
		{2899.f, 1, 0},
		{2901.f, 0, 0},
		{100.f, 1, 1},
	};
	for (const auto& S : Steps)
	{
		Target->Location = FVector(0.f, S.Distance, 0.f);
		Audio->Update(&Node);
		EXPECT_EQ(RecordsOf(Plain), S.Plain) << S.Distance;
		EXPECT_EQ(RecordsOf(Near), S.Near) << S.Distance;
		EXPECT_EQ(RecordsOf(Door), 0) << "a mover plays its ambient sound, which it lacks";
	}
	for (const FPlayingSound& R : Records())
		EXPECT_EQ(R.Category, 4);

	// A destroyed actor leaves the list, and its ambient sound stops (it
	// would loop on at freed memory); the others play on.
	Audio->NoteActorDestroyed(Plain);
	EXPECT_EQ(Audio->AmbientActors.Num, 2);
	EXPECT_EQ(RecordsOf(Plain), 0);
	EXPECT_EQ(RecordsOf(Near), 1);
	Audio->NoteActorDestroyed(Gone);
	EXPECT_EQ(Audio->AmbientActors.Num, 2);
	Audio->SetLevel(nullptr);
	EXPECT_EQ(Audio->AmbientActors.Num, 0);
}

// With a second viewport, an ambient actor near either view target plays.
TEST_F(FTumsaAudioAmbienceTest, EitherViewTargetBringsAnAmbientActorInRange)
{
	AActor* Hummer = Construct(AActor::GetClassObject(), "Hummer", FVector(0.f, 0.f, 0.f));
	Hummer->AmbientSound = Sound("Hum");
	UViewport* Second = (UViewport*)UObject::ConstructObject(UAmbienceTestViewport::GetClassObject(), Viewport->GetOuter(), FName("Viewport1"), 0);
	APlayerController* Other = (APlayerController*)Construct(APlayerController::GetClassObject(), "Other", FVector(0.f, 0.f, 0.f));
	AActor* OtherTarget = Construct(AActor::GetClassObject(), "OtherTarget", FVector(0.f, 0.f, 0.f));
	Other->ViewTarget = OtherTarget;
	Second->Actor = Other;
	ASSERT_EQ(Audio->SetViewport(Second), 1);
	ASSERT_EQ(TumsaViewport(1), Second);
	Audio->SetLevel(Level);
	const struct
	{
		FLOAT First, Second;
		INT Playing;
	} Steps[] = {{5000.f, 100.f, 1}, {100.f, 5000.f, 1}, {5000.f, 5000.f, 0}};
	for (const auto& S : Steps)
	{
		Target->Location = FVector(S.First, 0.f, 0.f);
		OtherTarget->Location = FVector(0.f, S.Second, 0.f);
		Audio->Update(&Node);
		EXPECT_EQ(RecordsOf(Hummer), S.Playing) << S.First << " " << S.Second;
	}
}

// With the zone-sound switch on, the first update with a scene node plays
// the level's own zone sounds in the ambience category, silences it at
// once and fades it and category 11 in over three seconds; later updates
// in the same zone play nothing more until the zone sounds are refreshed.
// A pawn in a sound volume hears the volume's first list at the zone.
TEST_F(FTumsaAudioAmbienceTest, ZoneSoundsStartOnTheFirstUpdateAndFadeIn)
{
	USound* Ambience = Sound("Ambience");
	Info->LevelZoneSounds.AddItem(Ambience);
	Audio->Update(nullptr);
	Audio->Update(&Node);
	EXPECT_EQ(Audio->PlayingSounds.Num, 0) << "zone sounds are off";
	EXPECT_TRUE(TumsaFirstZoneUpdatePending());

	Info->LevelFlags |= ALevelInfo::bZoneSounds;
	Audio->Update(nullptr);
	EXPECT_EQ(Audio->PlayingSounds.Num, 0) << "no scene node";
	Audio->Update(&Node);
	ASSERT_EQ(Audio->PlayingSounds.Num, 1);
	EXPECT_EQ(Records()[0].Actor, Info);
	EXPECT_EQ(Records()[0].Sound, Ambience);
	EXPECT_EQ(Records()[0].Category, 4);
	EXPECT_FALSE(TumsaFirstZoneUpdatePending());
	EXPECT_FLOAT_EQ(Audio->FadeLevel[4], 0.f);
	EXPECT_FLOAT_EQ(Audio->FadeTarget[4], 100.f);
	EXPECT_FLOAT_EQ(Audio->FadeDuration[4], 3.f);
	EXPECT_FLOAT_EQ(Audio->FadeTarget[11], 100.f);
	EXPECT_FLOAT_EQ(Audio->FadeDuration[11], 3.f);
	EXPECT_FLOAT_EQ(SND_fn_xGetSoundObjectTypeVolume(4), -96.f);
	for (INT i = 0; i < 10; i++)
		Audio->UpdateFades(Info, 0.15f);
	EXPECT_NEAR(Audio->FadeLevel[4], 50.f, 0.01f);
	EXPECT_NEAR(SND_fn_xGetSoundObjectTypeVolume(4), 20.f * std::log10(0.5f), 0.05f);

	Info->LevelFlags |= ALevelInfo::bReleaseSoundData;
	Audio->Update(&Node);
	EXPECT_EQ(Audio->PlayingSounds.Num, 1) << "the same zone";
	EXPECT_EQ(Info->LevelFlags & ALevelInfo::bReleaseSoundData, 0u) << "the release request is taken";

	// A refresh chooses again; the pawn's sound volume stands in for the
	// zone's own list.
	APawn* Pawn = (APawn*)Construct(APawn::GetClassObject(), "Walker", FVector(0.f, 0.f, 0.f));
	ASoundVolume* Volume = (ASoundVolume*)Construct(ASoundVolume::GetClassObject(), "Cellar", FVector(0.f, 0.f, 0.f));
	USound* Drip = Sound("Drip");
	Volume->Sounds.AddItem(Drip);
	Volume->AltSounds.AddItem(Sound("Wind"));
	Info->ZoneSounds.AddItem(Sound("Zone"));
	Pawn->CurrentSoundVolume = Volume;
	Controller->Pawn = Pawn;
	Audio->RefreshZoneSounds();
	EXPECT_EQ(Audio->PlayingSounds.Num, 1) << "chosen at the next drawn frame";
	Audio->Update(&Node);
	ASSERT_EQ(Audio->PlayingSounds.Num, 3);
	EXPECT_EQ(Records()[1].Sound, Ambience);
	EXPECT_EQ(Records()[2].Sound, Drip);
	EXPECT_EQ(Records()[2].Actor, Info) << "heard at the zone";
	EXPECT_FLOAT_EQ(Audio->FadeLevel[4], 0.f) << "faded in again";
	EXPECT_EQ(Controller->Region.Zone, Info) << "the controller's zone stays a zone";
}

// A speaking animated pawn heard through the viewport: its lip sync runs
// while the sound plays and stops when the sound ends.
TEST_F(FTumsaAudioAmbienceTest, ASpeakingPawnLipSyncsWhileItsSoundPlays)
{
	AAnimPawn* Speaker = (AAnimPawn*)Construct(AAnimPawn::GetClassObject(), "Speaker", FVector(0.f, 100.f, 0.f));
	USound* Speech = Sound("Speech");
	Speech->bHasLipSync = 1;
	const FLipSyncEntry Entries[2] = {{100, 1}, {200, 2}};
	Speech->LipSyncData.Add(sizeof(Entries));
	memcpy(Speech->LipSyncData.GetData(), Entries, sizeof(Entries));

	const struct
	{
		AActor* Actor;
		UBOOL LipSync;
		INT Flags;
	} Cases[] = {
		{Speaker, 0, 0},
		{Target, 1, 0},
		{Speaker, 1, 0x100},
	};
	for (const auto& C : Cases)
	{
		ASSERT_EQ(Audio->PlayHeardSound(C.Actor, Speech, 0, 7, C.LipSync, 0), 1);
		const FPlayingSound R = Records().back();
		EXPECT_EQ(R.Category, 11) << "category 0 plays in 11";
		EXPECT_EQ(R.Flags, C.Flags);
		if (C.Flags)
			continue;
		EXPECT_EQ(Audio->StopSound(7, 0.f), 1);
	}
	ASSERT_EQ(Audio->PlayingSounds.Num, 1);
	EXPECT_NE(Speaker->AnimFlags & AAnimPawn::bFaceBlending, 0u);
	EXPECT_EQ(Speaker->LipSyncCount, 2);

	// The second of silence runs out while the output plays it.
	for (INT i = 0; i < 60 && Audio->PlayingSounds.Num; i++)
	{
		Audio->Update(nullptr);
		Pump(nullptr);
	}
	EXPECT_EQ(Audio->PlayingSounds.Num, 0);
	EXPECT_EQ(Speaker->AnimFlags & AAnimPawn::bFaceBlending, 0u);
}

// The roll-off an object's sound properties give: their distances in the
// sound engine's units when the transition and saturation distances are
// both set, else the engine's own.
TEST_F(FTumsaAudioAmbienceTest, SoundPropertiesGiveTheRollOff)
{
	AActor* Actor = Construct(AActor::GetClassObject(), "Speaker", FVector(0.f, 0.f, 0.f));
	USoundProps* Props = (USoundProps*)UObject::ConstructObject(USoundProps::GetClassObject(), Map, FName("Props"), 0);
	const struct
	{
		bool HasProps;
		FLOAT Saturation, Transition;
		INT Answer;
	} Cases[] = {
		{false, 0.f, 0.f, 0},
		{true, 300.f, 1000.f, 1},
		{true, 0.f, 1000.f, 0},
		{true, 300.f, 0.f, 0},
	};
	for (const auto& C : Cases)
	{
		Actor->SoundProps = C.HasProps ? Props : nullptr;
		Props->SaturationDistance = C.Saturation;
		Props->TransitionDistance = C.Transition;
		Props->InaudibleDistance = 2500.f;
		SndRollOff Out = {7.f, 7.f, 7.f, 7.f};
		EXPECT_EQ(TumsaCategorySource.RollOff(TumsaSoundObject(Actor), &Out), C.Answer) << C.Saturation << " " << C.Transition;
		if (!C.Answer)
		{
			EXPECT_FLOAT_EQ(Out.DistSatur, 7.f);
			continue;
		}
		EXPECT_FLOAT_EQ(Out.DistSatur, 3.f);
		EXPECT_FLOAT_EQ(Out.BackGround, -1.f);
		EXPECT_FLOAT_EQ(Out.TransitLinear, 10.f);
		EXPECT_FLOAT_EQ(Out.DistInaudible, 25.f);
	}
	EXPECT_EQ(TumsaCategorySource.RollOff(-1, nullptr), 0);
}

// The listener stands at the controller's camera actor when the level
// asks for it or the map is a menu; else at the pawn with the view
// target's height, or at the controller without a pawn.
TEST_F(FTumsaAudioAmbienceTest, TheListenerFollowsTheCameraWhereAsked)
{
	AActor* Camera = Construct(AActor::GetClassObject(), "Camera", FVector(100.f, 200.f, 300.f));
	APawn* Pawn = (APawn*)Construct(APawn::GetClassObject(), "Walker", FVector(10.f, 20.f, 30.f));
	Target->Location = FVector(0.f, 0.f, 50.f);
	Controller->Location = FVector(-100.f, -100.f, -100.f);
	const struct
	{
		bool Flag;
		const char* MapName;
		bool HasCamera, HasPawn;
		FVector Want;
	} Cases[] = {
		{true, "M01_BEACH", true, true, FVector(1.f, -2.f, 3.f)},
		{false, "menumap0", true, true, FVector(1.f, -2.f, 3.f)},
		{false, "M01_BEACH", true, true, FVector(0.1f, -0.2f, 0.5f)},
		{true, "M01_BEACH", false, true, FVector(0.1f, -0.2f, 0.5f)},
		{false, "Mainmenu", true, false, FVector(-1.f, 1.f, -1.f)},
	};
	for (const auto& C : Cases)
	{
		Info->LevelFlags = C.Flag ? ALevelInfo::bListenAtCamera : 0;
		StrCopyBounded(SoundBankMapName, SOUND_BANK_MAP_NAME_SIZE, C.MapName);
		Controller->CameraActor = C.HasCamera ? Camera : nullptr;
		Controller->Pawn = C.HasPawn ? Pawn : nullptr;
		SndFloatVector At = {};
		Audio->Microphone1Callbacks.Position(TumsaMicrophoneHandle(0), &At);
		EXPECT_NEAR(At.x, C.Want.X, 1e-5f) << C.MapName << C.Flag << C.HasCamera;
		EXPECT_NEAR(At.y, C.Want.Y, 1e-5f) << C.MapName << C.Flag << C.HasCamera;
		EXPECT_NEAR(At.z, C.Want.Z, 1e-5f) << C.MapName << C.Flag << C.HasCamera;
	}
}
