#pragma once
#include "core/containers/Array.h"
#include "core/containers/Name.h"

class UObject;
class UAnimNotify;

// One notify of a sequence: at Time (a position 0..1) either a notify
// object or, in the older form, the name of a script function.
struct FAnimNotifyEntry
{
	FLOAT Time = 0.f;
	FName Function;
	UAnimNotify* Notify = nullptr;
	// Time, the function name, the notify object (anything else loads as
	// none).
	friend FArchive& operator<<(FArchive& Ar, FAnimNotifyEntry& E);
};
template<> struct TStoredElementBytes<FAnimNotifyEntry>
{
	static constexpr INT Value = 6;
};

// A sequence of an animation: its name, groups, timing and notifies.
//
// Stored form, in an order of its own: SeqValueB, SeqByte, SeqValueA, the
// name, the group names (count, names), SeqStart, NumFrames, the notifies
// (count, entries), Rate. Loading empties each array and reallocates it to
// the stored count, checked against what remains, before any element is
// read; each new notify entry starts zeroed.
struct FAnimSequenceRecord
{
	FName Name;
	TArray<FName> Groups;
	INT SeqStart = 0;
	INT NumFrames = 0;
	// Frames per second.
	FLOAT Rate = 0.f;
	TArray<FAnimNotifyEntry> Notifys;
	INT SeqValueA = 0;
	FLOAT SeqValueB = 0.f;
	BYTE SeqByte = 0;
	friend FArchive& operator<<(FArchive& Ar, FAnimSequenceRecord& S);
};
template<> struct TStoredElementBytes<FAnimSequenceRecord>
{
	static constexpr INT Value = 24;
};

// A named record of an animation: the name, then six 32-bit values.
struct FAnimNamedRecord
{
	FName Name;
	DWORD Values[6] = {};
	friend FArchive& operator<<(FArchive& Ar, FAnimNamedRecord& R);
};
template<> struct TStoredElementBytes<FAnimNamedRecord>
{
	static constexpr INT Value = 25;
};

// Turns every notify entry of Sequence that still names a function into a
// UAnimNotify_Script object made in Outer (object flags 4) that names it;
// the entry keeps its time and gives up the name. Run after an animation
// loads; a second run finds nothing to convert.
void ConvertSequenceNotifies(FAnimSequenceRecord& Sequence, UObject* Outer);
