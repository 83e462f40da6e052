// A sound an actor plays, handed to every controller that hears it.
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/Player.h"
#include "platform/ImageSection.h"

// Sends one sound record to the controllers that may hear it and returns the record's sequence
// number. On a client the receivers are the controllers of local players in the same level;
// otherwise the level's controller chain is walked for those that count as players. The counter is
// shared by all actors and advances on each call with a sound, even when no controller receives
// it.
ENGINE_IMAGE_DATA _WORD AActor::SoundSequence = 0x8000;

namespace
{
	constexpr FLOAT DefaultHearingRadius = 80.f;
	constexpr INT MaxControllers = 1 << 16;

	bool SoundsPlayedByOwner(AActor* A)
	{
		return A && A->IsPawn() && (((APawn*)A)->PawnFlags3 & APawn::bSoundsPlayedByOwner);
	}
}

INT AActor::BroadcastSound(USound* Sound, BYTE Slot, DWORD IdOffset, DWORD ValueA, DWORD ValueB, FLOAT Volume, FLOAT Radius, FLOAT Pitch)
{
	if (!Sound)
		return 0;
	const FVector Record(Volume, Radius, Pitch);
	// With Index 5, Slot 3 and IdOffset 1 the id is 80 + 6 + 1 = 87. Heard points at the local
	// Record, which ends with this call.
	FSoundBroadcast Heard{this, Slot, (INT)((DWORD)Index * 16u + (DWORD)Slot * 2u + IdOffset), Sound, &Record, ValueA, ValueB,
		Radius == 0.f ? DefaultHearingRadius : Radius, SoundSequence};

	const BYTE NetMode = Level ? Level->NetMode : ALevelInfo::NM_Standalone;
	if (NetMode == ALevelInfo::NM_Client)
	{
		// The local players' controllers in this level.
		for (TObjectIterator<UPlayer> It; It; ++It)
		{
			UPlayer* Player = *It;
			if (NetDriverLink->IsNetConnection(Player) || !Player->Actor)
				continue;
			AActor* Controller = (AActor*)Player->Actor;
			if (Controller->OwningLevel == OwningLevel && !Controller->IsPendingDelete())
				PawnLink->HearSound(Controller, Heard);
		}
	}
	else if (Level)
	{
		// A pawn whose owner plays its sounds is left out, unless it is
		// controlled here.
		APawn* Excluded = nullptr;
		if (NetMode != ALevelInfo::NM_Standalone)
		{
			AActor* Candidate = SoundsPlayedByOwner(this) ? this : SoundsPlayedByOwner(Owner) ? Owner
																							  : nullptr;
			if (Candidate && !((APawn*)Candidate)->IsLocallyControlled())
				Excluded = (APawn*)Candidate;
		}
		INT Walked = 0;
		// The count stops the walk after 65536 controllers if the chain loops.
		for (AController* C = Level->FirstController; C && Walked++ < MaxControllers; C = C->NextControllerLink)
			if ((C->ControllerFlags & AController::bCountsAsPlayer) && C->Pawn != Excluded)
				PawnLink->HearSound(C, Heard);
	}

	const INT Used = SoundSequence;
	SoundSequence = (_WORD)(SoundSequence + 1);
	// After 0xFFFF the step wraps to 0 and restarts at 0x8000, keeping 0 for a null sound.
	if (SoundSequence == 0)
		SoundSequence = 0x8000;
	return Used;
}
