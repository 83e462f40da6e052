// The actor's play natives (kept with the controllers, which they reach):
// a sound (or a cue's pick) is offered to the
// listening controllers of the level, each deciding whether it hears it,
// and the play answers its sequence number.
#include "core/object/ObjectFlags.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/SoundSequences.h"
#include "engine/audio/Cue.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/ActorSoundPlay.h"
#include "engine/pawn/Pawn.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FSoundSequences GSoundSequences;

namespace
{
	constexpr FLOAT DefaultHearRadius = 80.f;
	constexpr FLOAT WideSoundRadius = 600.f;
	constexpr FLOAT SoundRadius = 300.f;
	// A damaged chain that comes back on itself ends here.
	constexpr INT MaxChainLinks = 1 << 16;

	FLOAT HearRadius(FLOAT Radius) { return Radius == 0.f ? DefaultHearRadius : Radius; }

	// The parameters of a play, in the order script gives them.
	struct FPlayParms
	{
		UObject* Sound = nullptr;
		BYTE Slot = 1;
		FLOAT Volume = 0.f;
		UBOOL bNoOverride = 0;
		FLOAT Radius = 0.f;
		FLOAT Pitch = 1.f;
		UBOOL bAttenuate = 0;
		UBOOL bLipSync = 0;
		INT Sequence = 0;
	};

	void ReadPlayParms(AActor* Self, FFrame& Stack, FPlayParms& P, UBOOL bAttenuateDefault, bool bWithSequence)
	{
		P.Sound = Stack.ReadObjectParm();
		P.Slot = Stack.ReadByteParm(1);
		P.Volume = Stack.ReadFloatParm(Self->DefaultPlayVolume);
		P.bNoOverride = Stack.ReadBoolParm(0);
		P.Radius = Stack.ReadFloatParm((Self->ActorFlags1 & AActor::bWideSound) ? WideSoundRadius : SoundRadius);
		P.Pitch = Stack.ReadFloatParm(1.f);
		P.bAttenuate = Stack.ReadBoolParm(bAttenuateDefault);
		P.bLipSync = Stack.ReadBoolParm(0);
		if (bWithSequence)
			P.Sequence = Stack.ReadIntParm(0);
		Stack.SkipEndOfParms();
	}

	// The volume a play sends: scaled by the instigator's dampening when
	// the instigator is the actor or its owner.
	FLOAT DampenedVolume(AActor* Self, FLOAT Volume)
	{
		APawn* Instigator = Self->Instigator;
		if (Instigator && ((AActor*)Instigator == Self || (AActor*)Instigator == Self->Owner))
			return Volume * Instigator->SoundDampening;
		return Volume;
	}

	struct FDemoPlaySoundParms
	{
		USound* Sound;
		BYTE Slot;
		FLOAT Volume;
		UBOOL bNoOverride;
		FLOAT Radius;
		FLOAT Pitch;
		UBOOL bAttenuate;
		UBOOL bLipSync;
		INT Sequence;
	};

	bool LevelRecordsDemo(AActor* Self) { return !IsOfflineBuild() && NetDriverLink->IsRecordingDemo(Self->OwningLevel); }

	// The player controller of every viewport whose player is in this
	// actor's level.
	void OfferToViewports(AActor* Self, const FSoundBroadcast& Heard)
	{
		const INT Count = ClientLink->GetViewportCount();
		for (INT i = 0; i < Count; i++)
		{
			APlayerController* Player = Cast<APlayerController>(ClientLink->GetViewportActor(ClientLink->GetViewport(i)));
			if (Player && Player->OwningLevel == Self->OwningLevel && !Player->IsPendingDelete())
				Player->HearSound(Heard);
		}
	}

	// Every player controller of the level's chain but the one driving
	// Skipped.
	void OfferToPlayers(AActor* Self, const FSoundBroadcast& Heard, APawn* Skipped)
	{
		INT Steps = 0;
		for (AController* C = Self->Level->FirstController; C && Steps < MaxChainLinks; C = C->NextControllerLink, Steps++)
		{
			if (!(C->ControllerFlags & AController::bCountsAsPlayer) || (Skipped && C->Pawn == Skipped))
				continue;
			C->HearSound(Heard);
			// A hearer's script may have ended the level's play.
			if (!Self->Level)
				return;
		}
	}

	// The pawn whose controller an owned play leaves out: none in a
	// standalone game, else the actor or its owner when it is a pawn that
	// is not controlled here.
	APawn* OwningPawn(AActor* Self)
	{
		if (Self->Level->NetMode == ALevelInfo::NM_Standalone)
			return nullptr;
		AActor* Candidate = Self->IsPawn() ? Self : (Self->Owner && Self->Owner->IsPawn()) ? Self->Owner
																						   : nullptr;
		if (!Candidate || ((APawn*)Candidate)->IsLocallyControlled())
			return nullptr;
		return (APawn*)Candidate;
	}

	// Steps 2 to 8 of a play: the result is the sequence number, or -1.
	INT Play(AActor* Self, FFrame& Stack, FPlayParms& P, bool bCue, bool bOwned)
	{
		if (!P.Sound || !Self->Level)
			return -1;
		USound* Sound = nullptr;
		if (bCue)
		{
			UCue* Cue = Cast<UCue>(P.Sound);
			Sound = Cue ? Cue->PickSound() : nullptr;
			if (!Sound)
				return -1;
			P.Pitch = Cue->GetRandomizedPitch(P.Pitch);
			P.Volume = Cue->GetRandomizedVolume(P.Volume);
		}
		else if (!(Sound = Cast<USound>(P.Sound)))
			return -1;
		P.Volume = DampenedVolume(Self, P.Volume);

		_WORD& Counter = bCue ? (bOwned ? GSoundSequences.PlayOwnedSoundCue : GSoundSequences.PlaySoundCue)
							  : (bOwned ? GSoundSequences.PlayOwnedSound : GSoundSequences.PlaySound);
		const INT Sequence = Counter;
		const BYTE NetMode = Self->Level->NetMode;
		if (LevelRecordsDemo(Self) && (bOwned || NetMode != ALevelInfo::NM_Client))
		{
			FDemoPlaySoundParms Demo = {Sound, P.Slot, P.Volume, P.bNoOverride, bOwned ? HearRadius(P.Radius) : P.Radius, P.Pitch,
				P.bAttenuate, P.bLipSync, Sequence};
			CallEventWith(Self, ENGINE_DemoPlaySound, &Demo, sizeof(Demo));
			if (!Self->Level)
				return -1;
		}

		const FVector Parameters(P.Volume, P.Radius, P.Pitch);
		const INT Id = (INT)((DWORD)Self->Index * 16u + (DWORD)P.Slot * 2u + (P.bNoOverride ? 1u : 0u));
		FSoundBroadcast Heard{Self, P.Slot, Id, Sound, &Parameters, (DWORD)(P.bAttenuate != 0), (DWORD)(P.bLipSync != 0),
			HearRadius(P.Radius), Sequence};
		const UFunction* Caller = Cast<UFunction>(Stack.Node);
		const bool bSimulatedCaller = Caller && (Caller->FunctionFlags & FF_Simulated);
		if (NetMode == ALevelInfo::NM_Client || (!bOwned && bSimulatedCaller))
		{
			if (!bOwned)
				Heard.Radius = P.Radius;
			OfferToViewports(Self, Heard);
		}
		else
			OfferToPlayers(Self, Heard, bOwned ? OwningPawn(Self) : nullptr);
		FSoundSequences::Take(Counter, bOwned);
		return Sequence;
	}

	DWORD RunPlay(UObject* Context, FFrame& Stack, void* Result, bool bCue, bool bOwned)
	{
		AActor* Self = (AActor*)Context;
		FPlayParms P;
		ReadPlayParms(Self, Stack, P, !bCue && !bOwned, false);
		return PutInt(Result, Play(Self, Stack, P, bCue, bOwned));
	}
}

DWORD execPlaySound(UObject* Context, FFrame& Stack, void* Result) { return RunPlay(Context, Stack, Result, false, false); }
DWORD execPlayOwnedSound(UObject* Context, FFrame& Stack, void* Result) { return RunPlay(Context, Stack, Result, false, true); }
DWORD execPlaySoundCue(UObject* Context, FFrame& Stack, void* Result) { return RunPlay(Context, Stack, Result, true, false); }
DWORD execPlayOwnedSoundCue(UObject* Context, FFrame& Stack, void* Result) { return RunPlay(Context, Stack, Result, true, true); }

DWORD execDemoPlaySound(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Self = (AActor*)Context;
	FPlayParms P;
	ReadPlayParms(Self, Stack, P, 1, true);
	USound* Sound = Cast<USound>(P.Sound);
	if (!Sound)
		return NR_NoValue;
	const FLOAT Volume = DampenedVolume(Self, P.Volume);
	const FVector Parameters(Volume, P.Radius, P.Pitch);
	const INT Id = (INT)((DWORD)Self->Index * 16u + (DWORD)P.Slot * 2u + (P.bNoOverride ? 1u : 0u));
	const FSoundBroadcast Heard{Self, P.Slot, Id, Sound, &Parameters, (DWORD)(P.bAttenuate != 0), (DWORD)(P.bLipSync != 0),
		HearRadius(P.Radius), P.Sequence};
	OfferToViewports(Self, Heard);
	return NR_NoValue;
}
