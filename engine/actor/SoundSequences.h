#pragma once
#include "core/base/Types.h"

// The sequence numbers of the actor's play natives, one counter each:
// every successful play takes its counter's value and moves it on. The
// plain and cue plays count 1 to 32767, the owned ones 32768 to 65535;
// each wraps to its first value. They live for the whole run (not reset
// between maps) and, as engine data, are kept in a memory image: a
// restored image goes on from the numbers it was saved with.
struct FSoundSequences
{
	_WORD PlaySound = 1;
	_WORD PlaySoundCue = 1;
	_WORD PlayOwnedSound = 0x8000;
	_WORD PlayOwnedSoundCue = 0x8000;

	// Answers Counter's value and moves it on within its range.
	static INT Take(_WORD& Counter, bool bOwned)
	{
		const INT Used = Counter;
		if (bOwned)
			Counter = Counter == 0xFFFF ? 0x8000 : (_WORD)(Counter + 1);
		else
			Counter = Counter >= 0x7FFF ? 1 : (_WORD)(Counter + 1);
		return Used;
	}
};

extern FSoundSequences GSoundSequences;
