// The actor's sound control natives run from assembled script: each
// reaches its audio operation with its parameters in the subsystem's
// order; without sound, and for an actor outside a running level, they
// do nothing and answer their defaults.
#include "core/base/CoreGlobals.h"
#include "engine/audio/I3DL2Listener.h"
#include "engine/audio/Sound.h"
#include "tests/engine/actor/SoundHearingWorld.h"

namespace
{
	// Fixture for both tests. It adds to SoundHearingWorld only the reset of the command line,
	// which the second test changes.
	struct ActorSoundControl : SoundHearingWorld
	{
		void TearDown() override
		{
			// Runs before the base's teardown, so a -nomusic left by a test that ended early does
			// not reach the next one.
			SetCommandLineText("");
			SoundHearingWorld::TearDown();
		}
	};

	// One native statement of a control native.
	struct FControlCase
	{
		// The text the recording subsystem is expected to log in the first pass; empty when the
		// native must log nothing even with sound.
		const char* Call;
		// Appends the statement in script order, which can differ from the logged order: FadeSound
		// is written 2, 40, 13 and logged as 40 13 2.
		std::function<void(FScriptAssembler&)> Write;
	};
}

TEST_F(ActorSoundControl, EachControlNativeReachesItsAudioOperation)
{
	AActor* Self = Spawn<AActor>("Self");
	AActor* Other = Spawn<AActor>("Other");
	const FControlCase Cases[] = {
		{"AdjustSoundPitch 1.5", [](FScriptAssembler& C) { C.Native(NATIVE_AdjustSoundPitch).FloatConst(1.5f).EndParms(); }},
		{"FadeSound 40 13 2", [](FScriptAssembler& C) { C.Native(NATIVE_FadeSound).FloatConst(2.f).IntConst(40).ByteConst(13).EndParms(); }},
		{"SaveFadeValue", [](FScriptAssembler& C) { C.Native(NATIVE_SaveCurrentFadeValue).EndParms(); }},
		{"RestoreFadeValue 0.5", [](FScriptAssembler& C) { C.Native(NATIVE_ReturnSavedFadeValue).FloatConst(0.5f).EndParms(); }},
		{"StopActorSounds Other 0", [Other](FScriptAssembler& C) { C.Native(NATIVE_StopAllSoundsActor).ObjectConst(Other).EndParms(); }},
		{"StopAllSounds 3", [](FScriptAssembler& C) { C.Native(NATIVE_StopAllSounds).FloatConst(3.f).EndParms(); }},
		{"StopSound 17 0.25", [](FScriptAssembler& C) { C.Native(NATIVE_StopSound).IntConst(17).FloatConst(0.25f).EndParms(); }},
		{"StopAllMusic 1", [](FScriptAssembler& C) { C.Native(NATIVE_StopAllMusic).FloatConst(1.f).EndParms(); }},
		{"StopMusic 4 2", [](FScriptAssembler& C) { C.Native(NATIVE_StopMusic).IntConst(4).FloatConst(2.f).EndParms(); }},
		{"PlayMusic a_b_c 1.5", [](FScriptAssembler& C) { C.Native(NATIVE_PlayMusic).StringConst("a.b.c").FloatConst(1.5f).IntConst(7).EndParms(); }},
		{"GetSoundDuration ScriptSound", [this](FScriptAssembler& C) { C.Native(NATIVE_GetSoundDuration).ObjectConst(Sound).EndParms(); }},
		// These take their parameters and touch no audio setting.
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_SetScriptedAudioEffect).StringConst("Engine.I3DL2Listener").FloatConst(1.f).EndParms(); }},
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_SetScriptedAudioEffect).StringConst("Engine.NoSuchEffect").EndParms(); }},
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_ClearScriptedAudioEffect).EndParms(); }},
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_SetSoundGainDuringCinematic).FloatConst(0.5f).EndParms(); }},
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_SetCinematicFadeOutTime).FloatConst(1.f).EndParms(); }},
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_SetCinematicFadeInTime).FloatConst(1.f).EndParms(); }},
		{"", [](FScriptAssembler& C) { C.Native(NATIVE_GetSoundDuration).ObjectConst(nullptr).EndParms(); }},
	};
	// With sound, then without (as -nosound), then on the class's default
	// object, which is in no level.
	AActor* Defaults = (AActor*)AActor::GetClassObject()->GetDefaultObject();
	// Stops here on null, since the third pass runs every case on this object.
	ASSERT_NE(Defaults, nullptr);
	// Pass 0 runs on Self with sound, pass 1 on Self with no subsystem, pass 2 on the default
	// object with the subsystem back. Silence in pass 2 is therefore due to the actor, not to
	// missing audio.
	for (INT Pass = 0; Pass < 3; Pass++)
	{
		SCOPED_TRACE(Pass);
		UAudioSubsystem* Kept = Audio.Audio;
		if (Pass == 1)
			Audio.Audio = nullptr;
		for (const FControlCase& C : Cases)
		{
			SCOPED_TRACE(C.Call);
			// The log is shared by all cases, so it must be emptied or a case would be compared
			// with its predecessors' calls too.
			URecordingAudio::Calls.clear();
			FScriptAssembler Code;
			C.Write(Code);
			// The answer is dropped; only the log is judged here.
			RunForInt(Pass == 2 ? Defaults : Self, Code);
			// The test of the first character turns an empty text into an empty list, not a list
			// holding one empty string. StopSound thus wants one entry in pass 0 and none in
			// passes 1 and 2.
			const std::vector<std::string> Want = Pass == 0 && C.Call[0] ? std::vector<std::string>{C.Call} : std::vector<std::string>{};
			EXPECT_EQ(URecordingAudio::Calls, Want);
		}
		// Undoes pass 1; in the other passes it stores the same pointer again.
		Audio.Audio = Kept;
	}
}

TEST_F(ActorSoundControl, TheAnsweringNativesAnswerTheirDefaultsWithoutSound)
{
	AActor* Self = Spawn<AActor>("Self");
	((URecordingAudio*)Audio.Audio)->SoundSeconds = 2.5f;
	// Each helper assembles its statement anew, so the same native can be run again after the
	// sound or the command line has changed.
	auto Pitch = [&] {
		FScriptAssembler Code;
		Code.Native(NATIVE_GetSoundPitch).EndParms();
		return RunForFloat(Self, Code);
	};
	auto Duration = [&](UObject* Of) {
		FScriptAssembler Code;
		Code.Native(NATIVE_GetSoundDuration).ObjectConst(Of).EndParms();
		return RunForFloat(Self, Code);
	};
	auto Music = [&] {
		FScriptAssembler Code;
		Code.Native(NATIVE_PlayMusic).StringConst("Theme.Loop").FloatConst(1.f).EndParms();
		return RunForInt(Self, Code);
	};
	EXPECT_EQ(Pitch(), 0.f) << "the subsystem's own answer";
	EXPECT_EQ(Duration(Sound), 2.5f);
	// The subsystem would answer 2.5 here, so the 0 comes from the missing sound object.
	EXPECT_EQ(Duration(nullptr), 0.f);
	EXPECT_EQ(Music(), 0);

	SetCommandLineText("M01_BEACH.jexmap -nomusic");
	// Drops the entry left by the play above, so an empty log proves that -nomusic kept this one
	// from the subsystem.
	URecordingAudio::Calls.clear();
	EXPECT_EQ(Music(), -1);
	EXPECT_TRUE(URecordingAudio::Calls.empty());
	// Without the switch, the last answer below depends on the missing subsystem alone: 0, not the
	// -1 of -nomusic.
	SetCommandLineText("");

	Audio.Audio = nullptr;
	// Differs from the 0 given with sound, so the two sources of the answer can be told apart.
	EXPECT_EQ(Pitch(), 1.f);
	EXPECT_EQ(Duration(Sound), 0.f);
	EXPECT_EQ(Music(), 0);
}
