#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "platform/ImageSection.h"

namespace
{
	// The periods that get phases: 2 to 15 (a nibble).
	constexpr INT FIRST_INTERLACE_PERIOD = 2;
	constexpr INT INTERLACE_PERIODS = 14;

	// How many actors of each tick period have been dealt a phase (entry
	// N - 2 for period N); emptied when the level deals the phases anew.
	ENGINE_IMAGE_DATA INT InterlacePhaseCounters[INTERLACE_PERIODS];
}

void AActor::ResetInterlacePhaseCounters()
{
	for (INT& Count : InterlacePhaseCounters)
		Count = 0;
}

UBOOL AActor::Tick(INT TickType, FLOAT DeltaSeconds)
{
	// The actor's frame (animation, script, state code, timer, physics)
	// comes with the level's tick.
	(void)TickType;
	(void)DeltaSeconds;
	return 1;
}

void AActor::ConfigureInterlacedTick()
{
	const INT Period = InterlacedTick & 0x0f;
	if (Period < FIRST_INTERLACE_PERIOD)
		return;
	INT& Count = InterlacePhaseCounters[Period - FIRST_INTERLACE_PERIOD];
	InterlacedTick = (BYTE)(Period | ((Count % Period) << 4));
	if (!(InterlacedTickFlags & bInterlacedPhaseSet))
		Count++;
	InterlacedTickFlags |= bInterlacedPhaseSet;
}

UBOOL AActor::IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	const INT Period = InterlacedTick & 0x0f;
	if (Period < FIRST_INTERLACE_PERIOD)
		return 1;
	// Online, a network game ticks everything every frame.
	if (!IsOfflineBuild() && Level && Level->NetMode != ALevelInfo::NM_Standalone)
		return 1;
	// The frame counter is taken as unsigned, so that its wrap keeps the
	// phases in turn.
	return (DWORD)Frame % (DWORD)Period == (DWORD)(InterlacedTick >> 4);
}
