// Hearing a played sound: the hearing test (a weapon sounds at its
// instigator), a computer's controller hearing only within it, a player
// hearing an unattenuated sound past it, and the player controller's
// native "ClientHearSound" playing through the audio subsystem for a local
// player only.
#include "engine/actor/InventoryActors.h"
#include "engine/audio/Sound.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/actor/SoundHearingWorld.h"

namespace
{
	struct ControllerSoundHearing : SoundHearingWorld
	{
		// PlaySound(Sound, , , , Radius, , bAttenuate) on Maker.
		INT Play(AActor* Maker, FLOAT Radius, bool bAttenuate)
		{
			FScriptAssembler Code;
			Code.Native(NATIVE_PlaySound).ObjectConst(Sound).Token(Tok::Nothing).Token(Tok::Nothing).Token(Tok::Nothing).FloatConst(Radius);
			Code.Token(Tok::Nothing).Token(bAttenuate ? Tok::True : Tok::False).EndParms();
			return RunForInt(Maker, Code);
		}
	};
}

// A hearer 5 units from a weapon's instigator and 50 from the weapon hears
// its sound of radius 0.06 (a reach of 6); without an instigator the
// weapon's own place counts.
TEST_F(ControllerSoundHearing, AWeaponSoundsAtItsInstigator)
{
	APawn* Shooter = Spawn<APawn>("Shooter");
	Shooter->Location = FVector(0.f, 0.f, 0.f);
	AWeapon* Gun = Spawn<AWeapon>("Gun");
	Gun->Location = FVector(45.f, 0.f, 0.f);
	Gun->Instigator = Shooter;
	APlayerController* Player = Listener("Player", FVector(-5.f, 0.f, 0.f));

	EXPECT_TRUE(Player->CanHearSound(Player->Location, Gun, 0.06f));
	EXPECT_FALSE(Player->CanHearSound(Player->Location, Gun, 0.04f)) << "4 is short of 5";
	EXPECT_GT(Play(Gun, 0.06f, true), 0);
	ASSERT_EQ(ClientHeard.size(), 1u);
	EXPECT_EQ(ClientHeard[0].SoundLocation, Shooter->Location);

	Gun->Instigator = nullptr;
	EXPECT_FALSE(Player->CanHearSound(Player->Location, Gun, 0.06f));
	EXPECT_TRUE(Player->CanHearSound(Player->Location, Gun, 0.51f));
	EXPECT_FALSE(Player->CanHearSound(Player->Location, Gun, 0.5f)) << "the distance must be below the reach";
}

// A player hears from its view target: an attenuated sound beyond the
// reach is dropped, an unattenuated one always reaches "ClientHearSound".
TEST_F(ControllerSoundHearing, APlayerHearsAnUnattenuatedSoundFromAnyDistance)
{
	APlayerController* Player = Listener("Player", FVector(0.f, 0.f, 0.f));
	APawn* Eyes = Spawn<APawn>("Eyes");
	Eyes->Location = FVector(0.f, 0.f, 5000.f);
	Player->ViewTarget = Eyes;
	AActor* Noisy = Spawn<AActor>("Noisy");
	Noisy->Location = FVector(0.f, 0.f, 0.f);

	// Radius 40: a reach of 4000, short of the view target.
	Play(Noisy, 40.f, true);
	EXPECT_TRUE(ClientHeard.empty()) << "the view target's place counts, not the controller's";
	Play(Noisy, 40.f, false);
	ASSERT_EQ(ClientHeard.size(), 1u);
	EXPECT_FALSE(ClientHeard[0].bAttenuate);
	Play(Noisy, 51.f, true);
	EXPECT_EQ(ClientHeard.size(), 2u);
}

// A computer's controller hears with its pawn, when its state takes
// "AIHearSound" and the sound is within reach, whether or not it
// attenuates.
TEST_F(ControllerSoundHearing, AComputersControllerHearsOnlyWithinTheReach)
{
	AController* Mind = AIListener("Mind");
	APawn* Body = Spawn<APawn>("Body");
	Body->Location = FVector(100.f, 0.f, 0.f);
	AActor* Noisy = Spawn<AActor>("Noisy");
	const FVector Record(0.5f, 2.f, 1.f);
	const struct
	{
		const char* Name;
		APawn* Pawn;
		FLOAT Radius;
		DWORD bAttenuate;
		bool bHeard;
	} Cases[] = {
		{"no pawn", nullptr, 300.f, 1, false},
		{"within the reach", Body, 1.01f, 1, true},
		{"beyond it", Body, 1.f, 1, false},
		{"beyond it, unattenuated", Body, 1.f, 0, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		AIHeard.clear();
		Mind->Pawn = C.Pawn;
		Mind->HearSound(FSoundBroadcast{Noisy, 2, 77, Sound, &Record, C.bAttenuate, 0, C.Radius, 9});
		ASSERT_EQ(AIHeard.size(), C.bHeard ? 1u : 0u);
		if (C.bHeard)
		{
			EXPECT_EQ(AIHeard[0], "Noisy 77 ScriptSound (100,0,0) (0.5,2,1) 1") << "at the pawn, with the play's parameters";
		}
	}
}

// A state that does not take the probe event "AIHearSound" hears nothing.
TEST_F(ControllerSoundHearing, AStateThatIgnoresTheEventHearsNothing)
{
	AController* Mind = AIListener("Mind");
	APawn* Body = Spawn<APawn>("Body");
	Mind->Pawn = Body;
	AActor* Noisy = Spawn<AActor>("Noisy");
	const FVector Record(1.f, 300.f, 1.f);
	ASSERT_TRUE(StateListensTo(Mind, FName(NAME_AIHearSound)));
	Mind->CreateStateFrame();
	ASSERT_NE(Mind->StateFrame, nullptr);
	Mind->StateFrame->ProbeMask &= ~((QWORD)1 << (NAME_AIHearSound - 300));
	Mind->HearSound(FSoundBroadcast{Noisy, 1, 1, Sound, &Record, 1, 0, 300.f, 1});
	EXPECT_TRUE(AIHeard.empty());
}

// The native plays at the maker for a local player with sound: slot as
// the category, the sequence number as the handle, the lip-sync flag; a
// maker that is going plays as None; a player that is not local, or an
// engine without sound, plays nothing.
TEST_F(ControllerSoundHearing, ClientHearSoundPlaysForALocalPlayerOnly)
{
	auto* Local = (APlayerController*)SpawnOf(APlayerController::GetClassObject(), "Local");
	MakeLocal(Local);
	auto* Remote = (APlayerController*)SpawnOf(APlayerController::GetClassObject(), "Remote");
	AActor* Maker = Spawn<AActor>("Maker");
	auto Hear = [&](APlayerController* Player, bool bLipSync) {
		URecordingAudio::Calls.clear();
		FScriptAssembler Code;
		Code.Native(NATIVE_ClientHearSound).ObjectConst(Maker).ByteConst(5).IntConst(99).ObjectConst(Sound);
		Code.VectorConst(1.f, 2.f, 3.f).VectorConst(1000.f, 300.f, 1000.f).Token(Tok::True).Token(bLipSync ? Tok::True : Tok::False).IntConst(4321).EndParms();
		RunForInt(Player, Code);
		return URecordingAudio::Calls;
	};
	EXPECT_EQ(Hear(Local, true), std::vector<std::string>{"PlayHeardSound Maker ScriptSound 5 4321 1 0"});
	EXPECT_TRUE(Hear(Remote, false).empty());
	Maker->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(Hear(Local, false), std::vector<std::string>{"PlayHeardSound None ScriptSound 5 4321 0 0"});
	Maker->ActorFlags2 &= ~AActor::bDeleted;
	Audio.Audio = nullptr;
	EXPECT_TRUE(Hear(Local, false).empty());
}

// The engine's own player controller class, through a play: its
// "ClientHearSound" is the native, so a play reaches the audio subsystem.
TEST_F(ControllerSoundHearing, APlayReachesTheAudioSubsystemThroughTheLocalPlayer)
{
	auto* Local = (APlayerController*)SpawnOf(APlayerController::GetClassObject(), "Local");
	MakeLocal(Local);
	Local->ControllerFlags |= AController::bCountsAsPlayer;
	Local->NextControllerLink = Info->FirstController;
	Info->FirstController = Local;
	AActor* Maker = Spawn<AActor>("Maker");
	URecordingAudio::Calls.clear();
	const INT Sequence = Play(Maker, 300.f, true);
	EXPECT_EQ(URecordingAudio::Calls, std::vector<std::string>{"PlayHeardSound Maker ScriptSound 1 " + std::to_string(Sequence) + " 0 0"});
}
