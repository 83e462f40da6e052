#pragma once
#include "core/object/NativeMembers.h"
#include "core/object/Object.h"

class USound;

// One sound of a cue, with a value stored beside it that the choice does
// not use.
struct FCueEntry
{
	USound* Sound = nullptr;
	INT EntryValue = 0;
};

// A sound cue: several sounds that stand for one game noise, how one of
// them is chosen each time the noise is made, and how its pitch and volume
// vary. The actor natives that play a cue ask it, in this order, for a
// sound (PickSound), a pitch and a volume.
class UCue : public UObject
{
	DECLARE_CLASS(UCue, UObject, UObject)
public:
	// How the sound is chosen (Mode).
	enum
	{
		MODE_RandomNoRepeat = 0,
		MODE_Random = 4,
		// Any other value plays the entries in sequence.
	};

#define NATIVE_MEMBER_FILE "engine/audio/CueMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCue();

	// Stored form: the object part (which holds the Sounds list); for each
	// entry its sound and EntryValue; Mode, bRandomPitch, bRandomVolume and
	// the six floats. PickState and PlayedCount are not stored.
	void Serialize(FArchive& Ar) override;

	// The sound to play, or none (a cue without entries). Mode 0 plays every
	// entry once in a random order before any repeats; mode 4 picks at
	// random; any other mode plays the entries in turn, starting with the
	// second.
	USound* PickSound();
	// Pitch, spread at random between PitchLow and PitchHigh to either side
	// when bRandomPitch is set, within 0.5 to 2.0. The argument is not used.
	FLOAT GetRandomizedPitch(FLOAT InPitch);
	// Volume as stored, or, when bRandomVolume is set, a linear factor 0 to
	// 1 from Volume in decibels plus a random value between VolumeLowDb and
	// VolumeHighDb. The argument is not used.
	FLOAT GetRandomizedVolume(FLOAT InVolume);

private:
	// Mode 0's played marks: entries below 32 in PickState's bits, the
	// others in ExtraPlayed, so that every entry has its own.
	bool IsPlayed(INT Entry) const;
	void MarkPlayed(INT Entry);
	void ClearPlayed();
};
