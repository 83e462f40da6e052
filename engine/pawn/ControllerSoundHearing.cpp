// Hearing played sounds: a computer's controller takes a sound its pawn
// is near enough to as "AIHearSound"; a player's takes it from its view
// target's place as "ClientHearSound", whose native plays it for a local
// player through the audio subsystem.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// A sound of Radius 12 reaches hearers less than 1200 units away.
	constexpr FLOAT HearingDistanceFactor = 100.f;
	// Volume and pitch reach the player's event in thousandths.
	const FVector PlayerParameterScale(1000.f, 1.f, 1000.f);

	// The struct is handed to CallEventWith as raw bytes, so the order and types of its fields
	// must stay those of the event's parameters.
	struct FAIHearSoundParms
	{
		AActor* Maker;
		INT Id;
		USound* Sound;
		FVector Location;
		FVector Parameters;
		UBOOL bAttenuate;
	};

	// execClientHearSound reads these same fields one by one in this order; a change here needs
	// the same change there.
	struct FClientHearSoundParms
	{
		AActor* Maker;
		BYTE Slot;
		INT Id;
		USound* Sound;
		FVector SoundLocation;
		FVector Parameters;
		UBOOL bAttenuate;
		UBOOL bLipSync;
		INT Sequence;
	};
}

FVector AController::SoundPosition(AActor* Maker)
{
	if (!Maker)
		return FVector(0.f, 0.f, 0.f);
	// A carried weapon sounds from where its instigator stands; one without an instigator uses its
	// own place.
	if (AWeapon* Weapon = Cast<AWeapon>(Maker))
		if (Weapon->Instigator)
			return Weapon->Instigator->Location;
	return Maker->Location;
}

UBOOL AController::CanHearSound(const FVector& Hearer, AActor* Maker, FLOAT Radius)
{
	const FLOAT Reach = HearingDistanceFactor * Radius;
	// Squares are compared to spare a root. The test is strict, so Radius 0 is heard by nobody,
	// even at the source.
	return (Hearer - SoundPosition(Maker)).SizeSquared() < Reach * Reach;
}

void AController::HearSound(const FSoundBroadcast& Sound)
{
	if (!Pawn || !StateListensTo(this, ENGINE_AIHearSound))
		return;
	// The range test holds here whatever ValueA says; a player's controller skips it for sounds
	// that are not attenuated.
	if (!CanHearSound(Pawn->Location, Sound.Actor, Sound.Radius))
		return;
	FAIHearSoundParms Parms = {Sound.Actor, Sound.Id, Sound.Sound, Pawn->Location, Sound.Record ? *Sound.Record : FVector(0.f, 0.f, 0.f),
		(UBOOL)(Sound.ValueA != 0)};
	CallEventWith(this, ENGINE_AIHearSound, &Parms, sizeof(Parms));
}

void APlayerController::HearSound(const FSoundBroadcast& Sound)
{
	const FVector Position = SoundPosition(Sound.Actor);
	AActor* Target = GetViewTarget();
	// With no view target the player hears from the controller's own place.
	const FVector Hearer = Target ? Target->Location : Location;
	const bool bAttenuate = Sound.ValueA != 0;
	if (bAttenuate && !CanHearSound(Hearer, Sound.Actor, Sound.Radius))
		return;
	const FVector Given = Sound.Record ? *Sound.Record : FVector(0.f, 0.f, 0.f);
	// Given (0.5, 800, 1) is sent as (500, 800, 1000): the middle value passes unscaled.
	FClientHearSoundParms Parms = {Sound.Actor, Sound.Slot, Sound.Id, Sound.Sound, Position,
		FVector(Given.X * PlayerParameterScale.X, Given.Y * PlayerParameterScale.Y, Given.Z * PlayerParameterScale.Z), (UBOOL)bAttenuate,
		(UBOOL)(Sound.ValueB != 0), Sound.Sequence};
	CallEventWith(this, ENGINE_ClientHearSound, &Parms, sizeof(Parms));
}

DWORD APlayerController::execClientHearSound(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Maker = Cast<AActor>(Stack.ReadObjectParm());
	const BYTE Slot = Stack.ReadByteParm();
	(void)Stack.ReadIntParm();
	USound* Sound = Cast<USound>(Stack.ReadObjectParm());
	FVector Unused;
	// Location and parameters are not used for playing, but must still be read, or the reads after
	// them would take the wrong values.
	Stack.ReadStructParm(&Unused, 3 * sizeof(FLOAT));
	Stack.ReadStructParm(&Unused, 3 * sizeof(FLOAT));
	(void)Stack.ReadBoolParm();
	const UBOOL bLipSync = Stack.ReadBoolParm();
	const INT Sequence = Stack.ReadIntParm();
	Stack.SkipEndOfParms();

	APlayerController* Self = (APlayerController*)Context;
	// Level and OwningLevel are tested before GetAudio is called.
	UAudioSubsystem* Audio = Self->Level && Self->OwningLevel ? Self->GetAudio() : nullptr;
	if (!Audio || !Self->IsLocalPlayerController())
		return NR_NoValue;
	// The sound of a maker about to be deleted still plays, but without a maker.
	if (Maker && Maker->IsPendingDelete())
		Maker = nullptr;
	Audio->PlayHeardSound(Maker, Sound, Slot, Sequence, bLipSync, 0);
	return NR_NoValue;
}
