/*
 * Keeps an on/off flag that remembers when it last changed and marks each change once, until a
 * consume call reads and clears the mark.
 */
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"

namespace
{
	FLOAT NowOf(AMind* Mind)
	{
		return Mind && Mind->Level ? Mind->Level->TimeSeconds : 0.f;
	}
}

void FTimedFlag::Set(AMind* Mind, UBOOL bNewOn)
{
	const BYTE New = bNewOn ? 1 : 0;
	// Setting the value it already has changes neither times nor marks, so repeated calls keep the
	// first time.
	if (New && !bOn)
	{
		bJustSet = 1;
		bJustCleared = 0;
		SetTime = NowOf(Mind);
		ClearTime = 0.f;
	}
	else if (!New && bOn)
	{
		bJustSet = 0;
		bJustCleared = 1;
		SetTime = 0.f;
		ClearTime = NowOf(Mind);
	}
	bOn = New;
}

void FTimedFlag::Reset(UBOOL bNewOn)
{
	bOn = bNewOn ? 1 : 0;
	bJustSet = bJustCleared = 0;
	SetTime = ClearTime = 0.f;
}

FLOAT FTimedFlag::Elapsed(AMind* Mind) const
{
	const FLOAT Now = NowOf(Mind);
	return bOn && Now > SetTime ? Now - SetTime : 0.f;
}

bool FTimedFlag::ConsumeJustSet()
{
	const bool bWas = bJustSet != 0;
	bJustSet = 0;
	return bWas;
}

bool FTimedFlag::ConsumeJustCleared()
{
	const bool bWas = bJustCleared != 0;
	bJustCleared = 0;
	return bWas;
}
