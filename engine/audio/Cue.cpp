/*
 * Picks one of a cue's sounds and works out a pitch and volume for it. PickState holds played bits
 * in mode 0 but the last index in the sequence modes. The pitch and volume methods never touch
 * this picking state.
 */
#include "engine/audio/Cue.h"
#include "core/base/Random.h"
#include "engine/audio/Sound.h"

#include <cmath>

IMPLEMENT_CLASS(UCue, "Engine", "Cue", 0)

#define NATIVE_MEMBER_CLASS UCue
#define NATIVE_MEMBER_NAME "Cue"
#define NATIVE_MEMBER_FILE "engine/audio/CueMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr FLOAT MinPitch = 0.5f;
	constexpr FLOAT MaxPitch = 2.f;
	constexpr FLOAT MinDecibels = -64.f;
	constexpr INT BitsPerWord = 32;

	FLOAT Clamp(FLOAT Value, FLOAT Low, FLOAT High) { return Value < Low ? Low : (Value > High ? High : Value); }
}

UCue::UCue() : Mode(0),
			   bRandomPitch(0),
			   bRandomVolume(0),
			   PickState(0),
			   PlayedCount(0),
			   Pitch(0.f),
			   PitchLow(0.f),
			   PitchHigh(0.f),
			   Volume(0.f),
			   VolumeLowDb(0.f),
			   VolumeHighDb(0.f)
{
}

void UCue::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	for (INT i = 0; i < Sounds.Num; i++)
	{
		FCueEntry& Entry = Sounds[i];
		Ar.SerializeObjectRef(*(UObject**)&Entry.Sound);
		// A reference that is not a sound (a damaged package) plays nothing.
		if (Ar.IsLoading && Entry.Sound && !((UObject*)Entry.Sound)->IsA(USound::GetClassObject()))
			Entry.Sound = nullptr;
		Ar << Entry.EntryValue;
	}
	Ar << Mode << bRandomPitch << bRandomVolume << Pitch << PitchLow << PitchHigh << Volume << VolumeLowDb << VolumeHighDb;
}

bool UCue::IsPlayed(INT Entry) const
{
	if (Entry < BitsPerWord)
		return ((DWORD)PickState >> Entry) & 1u;
	// Word 0 of ExtraPlayed starts at entry 32, so entry 70 is word 1, bit 6. A word not added yet
	// means unplayed.
	const INT Word = Entry / BitsPerWord - 1;
	return Word < ExtraPlayed.Num && ((ExtraPlayed[Word] >> (Entry % BitsPerWord)) & 1u);
}

void UCue::MarkPlayed(INT Entry)
{
	if (Entry < BitsPerWord)
	{
		PickState = (INT)((DWORD)PickState | 1u << Entry);
		return;
	}
	const INT Word = Entry / BitsPerWord - 1;
	if (Word >= ExtraPlayed.Num)
		ExtraPlayed.AddZeroed(Word + 1 - ExtraPlayed.Num);
	ExtraPlayed[Word] |= 1u << (Entry % BitsPerWord);
}

void UCue::ClearPlayed()
{
	PickState = 0;
	PlayedCount = 0;
	ExtraPlayed.Empty();
}

USound* UCue::PickSound()
{
	const INT Count = Sounds.Num;
	if (Count == 0)
		return nullptr;
	if (Count == 1)
		return Sounds[0].Sound;
	if (Mode == MODE_RandomNoRepeat)
	{
		// A finished round, or a list that has shrunk, starts over; this also keeps the divisor
		// below at least 1.
		if (PlayedCount >= Count || PlayedCount < 0)
			ClearPlayed();
		// Left counts the unplayed entries to pass over: with entry 1 of 4 played, Left 1 passes
		// entry 0 and takes entry 2.
		INT Left = RandomInt() % (Count - PlayedCount);
		for (INT i = 0; i < Count; i++)
		{
			if (IsPlayed(i))
				continue;
			if (Left > 0)
			{
				Left--;
				continue;
			}
			MarkPlayed(i);
			PlayedCount++;
			return Sounds[i].Sound;
		}
		return nullptr;
	}
	if (Mode == MODE_Random)
		return Sounds[RandomInt() % Count].Sound;
	// Three entries give 1, 2, 0 and so on; an index out of range also returns to 0.
	PickState = PickState >= 0 && PickState < Count - 1 ? PickState + 1 : 0;
	return Sounds[PickState].Sound;
}

FLOAT UCue::GetRandomizedPitch(FLOAT InPitch)
{
	(void)InPitch;
	if (!bRandomPitch)
		return Pitch;
	// Only the distance between the limits matters: Pitch 1 with limits 0.9 and 1.1 gives 0.8 to
	// 1.2.
	const FLOAT Spread = (PitchHigh - PitchLow) * RandomFloat();
	const FLOAT Varied = RandomFloat() <= 0.5f ? Pitch - Spread : Pitch + Spread;
	return Clamp(Varied, MinPitch, MaxPitch);
}

FLOAT UCue::GetRandomizedVolume(FLOAT InVolume)
{
	(void)InVolume;
	if (!bRandomVolume)
		return Volume;
	// Volume counts as decibels here: a total of -6 gives a factor of about 0.5, and the cap at 0
	// is full level.
	const FLOAT Decibels = Clamp(RandomFloat() * (VolumeHighDb - VolumeLowDb) + VolumeLowDb + Volume, MinDecibels, 0.f);
	return Clamp(powf(10.f, Decibels / 20.f), 0.f, 1.f);
}
