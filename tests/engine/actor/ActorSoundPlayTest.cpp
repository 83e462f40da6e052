// The actor's play natives run from assembled script on a populated level:
// sequence numbers, the Id, volume and pitch as the hearers get them, who
// is offered a play (the level's players, the local viewports' on a
// client, the owner's controller left out of an owned play), the
// demo-recording event and the playback of a recorded play.
#include "engine/actor/SoundSequences.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/NetDriverLink.h"
#include "tests/engine/actor/SoundHearingWorld.h"

namespace
{
	struct ActorSoundPlay : SoundHearingWorld
	{
	};

	// A demo-recording level.
	struct FRecordingDemo : FNetDriverLink
	{
		bool IsRecordingDemo(const ULevel* Level) const override
		{
			(void)Level;
			return true;
		}
	};
}

TEST_F(ActorSoundPlay, EachPlayAnswersItsCountersNumberAndMovesItOnWithinItsRange)
{
	APlayerController* Player = Listener("Player", FVector(0.f, 0.f, 0.f));
	(void)Player;
	AActor* Noisy = Spawn<AActor>("Noisy");
	UCue* Cue = MakeCue("Cue", Sound);
	UCue* Empty = MakeCue("EmptyCue", Sound);
	Empty->Sounds.Empty();
	const struct
	{
		const char* Name;
		INT Native;
		UObject* Played;
		_WORD FSoundSequences::*Counter;
		_WORD Start;
		INT Answer;
		_WORD Next;
	} Cases[] = {
		{"PlaySound", NATIVE_PlaySound, Sound, &FSoundSequences::PlaySound, 41, 41, 42},
		{"PlaySound at the top", NATIVE_PlaySound, Sound, &FSoundSequences::PlaySound, 32767, 32767, 1},
		{"PlaySound of None", NATIVE_PlaySound, nullptr, &FSoundSequences::PlaySound, 9, -1, 9},
		{"PlaySound of a cue", NATIVE_PlaySound, Cue, &FSoundSequences::PlaySound, 9, -1, 9},
		{"PlaySoundCue at the top", NATIVE_PlaySoundCue, Cue, &FSoundSequences::PlaySoundCue, 32767, 32767, 1},
		{"PlaySoundCue of a sound", NATIVE_PlaySoundCue, Sound, &FSoundSequences::PlaySoundCue, 5, -1, 5},
		{"PlaySoundCue of a cue without sounds", NATIVE_PlaySoundCue, Empty, &FSoundSequences::PlaySoundCue, 5, -1, 5},
		{"PlayOwnedSound", NATIVE_PlayOwnedSound, Sound, &FSoundSequences::PlayOwnedSound, 32768, 32768, 32769},
		{"PlayOwnedSound at the top", NATIVE_PlayOwnedSound, Sound, &FSoundSequences::PlayOwnedSound, 65535, 65535, 32768},
		{"PlayOwnedSoundCue at the top", NATIVE_PlayOwnedSoundCue, Cue, &FSoundSequences::PlayOwnedSoundCue, 65535, 65535, 32768},
		{"PlayOwnedSoundCue of None", NATIVE_PlayOwnedSoundCue, nullptr, &FSoundSequences::PlayOwnedSoundCue, 40000, -1, 40000},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		const FSoundSequences Before = GSoundSequences;
		GSoundSequences.*C.Counter = C.Start;
		FScriptAssembler Code;
		Code.Native(C.Native).ObjectConst(C.Played).EndParms();
		EXPECT_EQ(RunForInt(Noisy, Code), C.Answer);
		EXPECT_EQ(GSoundSequences.*C.Counter, C.Next);
		// The other counters stay.
		FSoundSequences Others = GSoundSequences;
		Others.*C.Counter = Before.*C.Counter;
		EXPECT_EQ(memcmp(&Others, &Before, sizeof(Others)), 0);
		GSoundSequences = Before;
	}

	// An actor outside a running level (the class's default object) plays
	// nothing, owned or not.
	AActor* Defaults = (AActor*)AActor::GetClassObject()->GetDefaultObject();
	for (INT Native : {NATIVE_PlaySound, NATIVE_PlayOwnedSound})
	{
		const FSoundSequences Before = GSoundSequences;
		FScriptAssembler Code;
		Code.Native(Native).ObjectConst(Sound).EndParms();
		EXPECT_EQ(RunForInt(Defaults, Code), -1) << Native;
		EXPECT_EQ(memcmp(&Before, &GSoundSequences, sizeof(Before)), 0);
	}

	// Two plays in a row.
	FScriptAssembler Code;
	Code.Native(NATIVE_PlaySound).ObjectConst(Sound).EndParms();
	const INT First = RunForInt(Noisy, Code);
	FScriptAssembler Again;
	Again.Native(NATIVE_PlaySound).ObjectConst(Sound).EndParms();
	EXPECT_EQ(RunForInt(Noisy, Again), First + 1);
}

TEST_F(ActorSoundPlay, TheHearerGetsTheIdTheDampenedVolumeAndTheCuesPitch)
{
	Listener("Player", FVector(0.f, 0.f, 0.f));
	APawn* Pawn = Spawn<APawn>("Pawn");
	Pawn->Instigator = Pawn;
	Pawn->SoundDampening = 0.5f;
	Pawn->DefaultPlayVolume = 0.8f;
	AActor* Prop = Spawn<AActor>("Prop");
	Prop->DefaultPlayVolume = 0.8f;
	Prop->ActorFlags1 |= AActor::bWideSound;
	UCue* Cue = MakeCue("Cue", Sound);
	Cue->Pitch = 1.5f;
	Cue->Volume = 0.25f;

	// PlaySound(Sound, 3, 1.0, True, 200, 0.9): its own instigator halves
	// the volume; Id = index x 16 + slot x 2 + bNoOverride.
	FScriptAssembler Code;
	Code.Native(NATIVE_PlaySound).ObjectConst(Sound).ByteConst(3).FloatConst(1.f).Token(Tok::True).FloatConst(200.f).FloatConst(0.9f).EndParms();
	const INT Sequence = RunForInt(Pawn, Code);
	ASSERT_EQ(ClientHeard.size(), 1u);
	FClientHeard H = ClientHeard[0];
	EXPECT_EQ(H.Maker, Pawn);
	EXPECT_EQ(H.Slot, 3);
	EXPECT_EQ(H.Id, Pawn->Index * 16 + 3 * 2 + 1);
	EXPECT_EQ(H.Sound, Sound);
	EXPECT_EQ(H.Parameters, FVector(500.f, 200.f, 900.f)) << "volume and pitch in thousandths";
	EXPECT_TRUE(H.bAttenuate);
	EXPECT_FALSE(H.bLipSync);
	EXPECT_EQ(H.Sequence, Sequence);

	// Defaults: slot 1, the actor's volume, 600 for a wide sound, pitch 1.
	ClientHeard.clear();
	FScriptAssembler Plain;
	Plain.Native(NATIVE_PlaySound).ObjectConst(Sound).EndParms();
	RunForInt(Prop, Plain);
	ASSERT_EQ(ClientHeard.size(), 1u);
	EXPECT_EQ(ClientHeard[0].Id, Prop->Index * 16 + 2);
	EXPECT_EQ(ClientHeard[0].Parameters, FVector(800.f, 600.f, 1000.f));

	// A cue's own volume and pitch replace those given; an owned play does
	// not attenuate unless asked, and radius 300 is the narrow default.
	ClientHeard.clear();
	FScriptAssembler Owned;
	Owned.Native(NATIVE_PlayOwnedSoundCue).ObjectConst(Cue).ByteConst(2).FloatConst(1.f).Token(Tok::False).Token(Tok::Nothing).FloatConst(0.7f).EndParms();
	RunForInt(Pawn, Owned);
	ASSERT_EQ(ClientHeard.size(), 1u);
	EXPECT_EQ(ClientHeard[0].Sound, Sound) << "the cue's pick";
	EXPECT_EQ(ClientHeard[0].Parameters, FVector(125.f, 300.f, 1500.f)) << "the cue's volume, dampened";
	EXPECT_FALSE(ClientHeard[0].bAttenuate);
}

// Who is offered a play of radius 0: a server's players with the hear
// radius 80 (a reach of 8000), a client's local viewport with the radius
// as given (a plain play) or 80 (an owned one). Players stand 7000 away.
TEST_F(ActorSoundPlay, ARadiusOfNoneReachesAsFarAsEightyExceptInAClientsPlainPlay)
{
	APlayerController* Near = Listener("Near", FVector(7000.f, 0.f, 0.f));
	APlayerController* Local = Listener("Local", FVector(0.f, 7000.f, 0.f));
	MakeLocal(Local);
	AActor* Noisy = Spawn<AActor>("Noisy");
	const struct
	{
		const char* Name;
		BYTE NetMode;
		INT Native;
		std::vector<APlayerController*> Hearers;
	} Cases[] = {
		{"a server's plain play", ALevelInfo::NM_ListenServer, NATIVE_PlaySound, {Local, Near}},
		{"a standalone owned play", ALevelInfo::NM_Standalone, NATIVE_PlayOwnedSound, {Local, Near}},
		{"a client's plain play", ALevelInfo::NM_Client, NATIVE_PlaySound, {}},
		{"a client's owned play", ALevelInfo::NM_Client, NATIVE_PlayOwnedSound, {Local}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Info->NetMode = C.NetMode;
		ClientHeard.clear();
		FScriptAssembler Code;
		// Play(Sound, , , , 0.0, , True): attenuated.
		Code.Native(C.Native).ObjectConst(Sound).Token(Tok::Nothing).Token(Tok::Nothing).Token(Tok::Nothing).FloatConst(0.f);
		Code.Token(Tok::Nothing).Token(Tok::True).EndParms();
		EXPECT_GT(RunForInt(Noisy, Code), 0);
		std::vector<APlayerController*> Heard;
		for (const FClientHeard& H : ClientHeard)
			Heard.push_back(H.Hearer);
		EXPECT_EQ(Heard, C.Hearers);
	}
}

// An owned play leaves out the controller of the pawn it belongs to (the
// actor or its owner) in a network game, unless that pawn is controlled
// here.
TEST_F(ActorSoundPlay, AnOwnedPlaySkipsTheOwnersControllerInANetworkGame)
{
	APlayerController* Owner = Listener("OwnerPlayer", FVector(0.f, 0.f, 0.f));
	APlayerController* Other = Listener("OtherPlayer", FVector(10.f, 0.f, 0.f));
	APawn* Pawn = Spawn<APawn>("OwnersPawn");
	Owner->Pawn = Pawn;
	Pawn->Controller = Owner;
	AActor* Gun = Spawn<AActor>("Gun");
	Gun->Owner = Pawn;
	const struct
	{
		const char* Name;
		BYTE NetMode;
		AActor* Player;
		INT Native;
		std::vector<APlayerController*> Hearers;
	} Cases[] = {
		{"the pawn's own play on a server", ALevelInfo::NM_ListenServer, Pawn, NATIVE_PlayOwnedSound, {Other}},
		{"its gun's play on a server", ALevelInfo::NM_DedicatedServer, Gun, NATIVE_PlayOwnedSoundCue, {Other}},
		{"its gun's plain play", ALevelInfo::NM_DedicatedServer, Gun, NATIVE_PlaySound, {Other, Owner}},
		{"standalone", ALevelInfo::NM_Standalone, Gun, NATIVE_PlayOwnedSound, {Other, Owner}},
	};
	UCue* Cue = MakeCue("Cue", Sound);
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Info->NetMode = C.NetMode;
		ClientHeard.clear();
		FScriptAssembler Code;
		Code.Native(C.Native).ObjectConst(C.Native == NATIVE_PlayOwnedSoundCue ? (UObject*)Cue : Sound).EndParms();
		EXPECT_GT(RunForInt(C.Player, Code), 0);
		std::vector<APlayerController*> Heard;
		for (const FClientHeard& H : ClientHeard)
			Heard.push_back(H.Hearer);
		EXPECT_EQ(Heard, C.Hearers);
	}
}

// While the level records a demo, a play tells the actor's
// "DemoPlaySound" first; the playback native plays a recorded play to the
// local viewports with its recorded number and leaves the counters alone.
TEST_F(ActorSoundPlay, ADemoRecordsEachPlayAndPlaysItBackWithItsNumber)
{
	APlayerController* Local = Listener("Local", FVector(0.f, 0.f, 0.f));
	MakeLocal(Local);
	APlayerController* Remote = Listener("Remote", FVector(0.f, 0.f, 0.f));
	AActor* Noisy = SpawnOf(DemoRecordingClass(), "Noisy");
	FRecordingDemo Demo;
	SetNetDriverLink(&Demo);
	Info->NetMode = ALevelInfo::NM_ListenServer;
	GSoundSequences.PlaySound = 77;
	GSoundSequences.PlayOwnedSound = 40000;

	FScriptAssembler Plain;
	Plain.Native(NATIVE_PlaySound).ObjectConst(Sound).ByteConst(4).FloatConst(0.5f).Token(Tok::False).FloatConst(0.f).EndParms();
	EXPECT_EQ(RunForInt(Noisy, Plain), 77);
	FScriptAssembler Owned;
	Owned.Native(NATIVE_PlayOwnedSound).ObjectConst(Sound).ByteConst(4).FloatConst(0.5f).Token(Tok::False).FloatConst(0.f).EndParms();
	EXPECT_EQ(RunForInt(Noisy, Owned), 40000);
	ASSERT_EQ(DemoHeard.size(), 2u);
	EXPECT_EQ(DemoHeard[0], "ScriptSound 4 0.5 0 0 1 1 0 77") << "the radius as given";
	EXPECT_EQ(DemoHeard[1], "ScriptSound 4 0.5 0 80 1 0 0 40000") << "no radius made 80";

	// A client records only its owned plays.
	Info->NetMode = ALevelInfo::NM_Client;
	DemoHeard.clear();
	FScriptAssembler OnClient;
	OnClient.Native(NATIVE_PlaySound).ObjectConst(Sound).EndParms();
	RunForInt(Noisy, OnClient);
	EXPECT_TRUE(DemoHeard.empty());
	SetNetDriverLink(nullptr);

	// DemoPlaySound(Sound, 2, 1.0, False, 0.0, 1.0, True, False, 1234).
	ClientHeard.clear();
	const FSoundSequences Before = GSoundSequences;
	FScriptAssembler Back;
	Back.Native(NATIVE_DemoPlaySound).ObjectConst(Sound).ByteConst(2).FloatConst(1.f).Token(Tok::False).FloatConst(0.f).FloatConst(1.f);
	Back.Token(Tok::True).Token(Tok::False).IntConst(1234).EndParms();
	RunForInt(Noisy, Back);
	ASSERT_EQ(ClientHeard.size(), 1u);
	EXPECT_EQ(ClientHeard[0].Hearer, Local);
	EXPECT_EQ(ClientHeard[0].Sequence, 1234);
	EXPECT_EQ(memcmp(&Before, &GSoundSequences, sizeof(Before)), 0);
	(void)Remote;
	FScriptAssembler Nothing;
	Nothing.Native(NATIVE_DemoPlaySound).ObjectConst(nullptr).EndParms();
	RunForInt(Noisy, Nothing);
	EXPECT_EQ(ClientHeard.size(), 1u) << "no sound, no play";
}

// A plain play from a simulated function is played where it runs: to the
// local viewports' players only, even on a server; an owned one still
// goes to the level's players.
TEST_F(ActorSoundPlay, APlainPlayFromASimulatedFunctionStaysLocal)
{
	APlayerController* Remote = Listener("Remote", FVector(0.f, 0.f, 0.f));
	APlayerController* Local = Listener("Local", FVector(0.f, 0.f, 0.f));
	MakeLocal(Local);
	Info->NetMode = ALevelInfo::NM_ListenServer;
	UClass* Class = MakeScriptClass(Map, "SimulatedNoisy", AActor::GetClassObject());
	for (const auto& [Name, Native] : {std::pair{"PlainChime", NATIVE_PlaySound}, std::pair{"OwnedChime", NATIVE_PlayOwnedSound}})
	{
		UFunction* F = MakeFunction(Class, Name, FF_Simulated);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(Native).ObjectConst(Sound).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}
	FinishScriptClass(Class);
	AActor* Noisy = SpawnOf(Class, "Noisy");
	const struct
	{
		const char* Function;
		std::vector<APlayerController*> Hearers;
	} Cases[] = {
		{"PlainChime", {Local}},
		{"OwnedChime", {Local, Remote}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Function);
		ClientHeard.clear();
		Noisy->CallEvent(FindObject<UFunction>(Class, C.Function), nullptr);
		std::vector<APlayerController*> Heard;
		for (const FClientHeard& H : ClientHeard)
			Heard.push_back(H.Hearer);
		EXPECT_EQ(Heard, C.Hearers);
	}
}
