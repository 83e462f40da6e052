#pragma once
#include "core/base/Types.h"

class OrvelSymbol;

// Time modes, by the documents' names.
enum EOrvelTimeModeKind
{
	ORVEL_TIME_NO_CHANGE = 0,    // "No time change"
	ORVEL_TIME_INDEPENDENT = 1,  // "Independent time"
	ORVEL_TIME_SYNCHRONIZED = 2, // "Synchronized with page"
	ORVEL_TIME_MODES = 3
};

// How a placed symbol's clock follows the timeline of the instance that
// places it. An area hands its playing changes, time sets and steps to its
// holder's mode; an autonomous area, which keeps the shared symbol's clock
// for itself, hands its steps to AdvanceOwn with that clock.
//
//   mode  PlayingChanged    TimeSet         Advance         AdvanceOwn                         PlayFlag
//   0     -                 -               -               -                                  0
//   1     -                 -               Update(step)    the own clock runs on the symbol   1
//   2     SetPlaying        SetTime(t, 1)   SetTime(t, 1)   SetPlaying(own), SetTime(t, 1),    0
//                                                           own time := t
//
// In mode 1 AdvanceOwn sets the symbol's playing flag and time to the own
// ones (time with fire flag 0), updates the symbol by the step and takes
// its time and playing flag back. The three modes are shared by every
// holder: constant objects, handed out by OrvelTimeModes.
class OrvelTimeMode
{
public:
	constexpr OrvelTimeMode() = default;
	virtual void PlayingChanged(OrvelSymbol* Symbol, bool Playing) const = 0;
	virtual void TimeSet(OrvelSymbol* Symbol, DWORD Time) const = 0;
	virtual void Advance(OrvelSymbol* Symbol, DWORD Time, DWORD Step) const = 0;
	virtual void AdvanceOwn(DWORD& OwnTime, BYTE& OwnPlaying, OrvelSymbol* Symbol, DWORD Time, DWORD Step) const = 0;
	// What buttons and lists pass as the play flag of GotoState.
	virtual bool PlayFlag() const = 0;
	virtual INT GetKind() const = 0;

protected:
	// The three modes are constants of the program: nothing destroys one.
	~OrvelTimeMode() = default;
};

class OrvelTimeModes
{
public:
	// Mode 0, 1 or 2; null for any other value.
	static const OrvelTimeMode* Get(INT Mode);
};
