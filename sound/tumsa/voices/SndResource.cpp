/*
 * Reads the channel count from a loaded resource and gives bounds-checked access to a theme's
 * parts, turning 32-bit addresses into pointers only after testing that they lie in engine memory.
 */
#include "platform/MemoryMap.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/voices/SndResource.h"

INT SND_fn_lGetResourceChannelCount(const SndResource* Resource)
{
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return Resource->Sample.Channels;
	case SND_RESOURCE_MULTITRACK:
		return Resource->MultiTrack.Channels;
	case SND_RESOURCE_FORMAT_BLOCK:
		return Resource->FormatBlock.Channels;
	default:
		return 0;
	}
}

INT SndThemePartCount(const SndResource* Theme)
{
	if (!Theme || Theme->Type != SND_RESOURCE_THEME || Theme->Theme.PartCount <= 0)
		return 0;
	// A PartCount of 3000 is cut to 1024, so the memory test covers 1024 * 20 = 20480 bytes and
	// SndThemePartResource refuses index 1024.
	const INT Count = Theme->Theme.PartCount > SND_THEME_MAX_PARTS ? SND_THEME_MAX_PARTS : Theme->Theme.PartCount;
	return SndIsEngineMemory(Theme->Theme.Parts, (DWORD)Count * sizeof(SndThemePart)) ? Count : 0;
}

SndResource* SndThemePartResource(const SndResource* Theme, INT Index)
{
	if (Index < 0 || Index >= SndThemePartCount(Theme))
		return nullptr;
	const SndThemePart* Parts = (const SndThemePart*)PlatformPtr(Theme->Theme.Parts);
	const DWORD Part = Parts[Index].Resource;
	return SndIsEngineMemory(Part, sizeof(SndResource)) ? (SndResource*)PlatformPtr(Part) : nullptr;
}
