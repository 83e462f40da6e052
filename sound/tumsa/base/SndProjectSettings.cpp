/*
 * Keeps one store of project settings that the loader fills and the rest of the engine reads
 * through getters. The channel list and the presets are copied into sound memory, so SndMemInit
 * has to come before they are set, and each new table replaces the old one entirely. Initialising
 * opens the store to the guarded setters and freeing closes it.
 */
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"

#include <cstring>

namespace
{
	struct FSndSettings
	{
		bool Initialised;
		bool MaxStreamsGiven;
		DWORD MaxStreams;
		SndFixed PrefetchLength;
		bool EventNames;
		SndFixed FadeDuration[SND_FADE_KIND_COUNT];
		INT FadeCurve[SND_FADE_KIND_COUNT];
		SndMultiTrackChannel* Channels;
		INT ChannelCount;
		SndReverbPreset* Presets;
		INT PresetCount;
	};
	FSndSettings Settings;

	// A count of records whose copy would not fit the engine's sizes.
	constexpr DWORD MaxRecords = 0x7FFFFFFFu / sizeof(SndMultiTrackChannel);

	void FreeChannels()
	{
		// The track tables go first: their entries are separate blocks, reachable only through the
		// list freed below.
		for (INT i = 0; Settings.Channels && i < Settings.ChannelCount; i++)
			SND_fn_vToolsFreeTrackTable(&Settings.Channels[i].Tracks);
		SndFree(Settings.Channels);
		Settings.Channels = nullptr;
		Settings.ChannelCount = 0;
	}

	void FreePresets()
	{
		SndFree(Settings.Presets);
		Settings.Presets = nullptr;
		Settings.PresetCount = 0;
	}

	bool ValidKind(INT Kind)
	{
		return Kind >= 0 && Kind < SND_FADE_KIND_COUNT;
	}
}

void SND_fn_vToolsInitTrackTable(SndTrackTable* Table)
{
	if (!Table)
		return;
	// Whatever the table pointed to is dropped without being freed, so this is for new tables; one
	// in use goes through SND_fn_vToolsFreeTrackTable.
	Table->Entries = nullptr;
	Table->Count = 0;
}

void SND_fn_vToolsFreeTrackTable(SndTrackTable* Table)
{
	if (!Table)
		return;
	SndFree(Table->Entries);
	Table->Entries = nullptr;
	Table->Count = 0;
}

void SND_fn_vInitProjectSettings()
{
	if (Settings.Initialised)
		return;
	// Overwriting the list pointers loses no memory: the store is uninitialised only at program
	// start or after SND_fn_vFreeProjectSettings, and both leave them null.
	Settings = FSndSettings{};
	Settings.Initialised = true;
}

void SND_fn_vFreeProjectSettings()
{
	FreeChannels();
	FreePresets();
	// Stream limits, fades and the event-name switch keep their values, and their getters go on
	// answering them, until the next initialisation clears them.
	Settings.Initialised = false;
}

bool SND_fn_bProjectSettingsInitialised()
{
	return Settings.Initialised;
}

void SND_fn_vSetMultiTrackChannels(const SndTableRef& Channels)
{
	if (!Settings.Initialised)
		return;
	// Pointers handed out earlier by SND_fn_pGetMultiTrackChannel or FindMultiTrackChannel end
	// here, even when the new table is empty.
	FreeChannels();
	const DWORD Count = Channels.Records ? Channels.Count : 0;
	if (Count == 0)
		return;
	SndMultiTrackChannel* List = Count <= MaxRecords ? (SndMultiTrackChannel*)SndMalloc(Count * sizeof(SndMultiTrackChannel)) : nullptr;
	if (!List)
	{
		// No list means no channels: lookups answer null, and nothing is
		// freed later through a list that does not exist.
		SndBreak(SND_ERR_MEMORY, "Cannot allocate memory for MTT Channel ID List.");
		return;
	}
	const BYTE* Record = (const BYTE*)Channels.Records;
	for (DWORD i = 0; i < Count; i++, Record += SND_CHANNEL_RECORD_SIZE)
	{
		SndMultiTrackChannel& Channel = List[i];
		// The identifier follows the name in a record: record 2 starts at byte 520 and its
		// identifier is at 776. The list is raw memory, so every field has to be filled in this
		// loop.
		memcpy(&Channel.Id, Record + SND_CHANNEL_NAME_SIZE, 4);
		memcpy(Channel.Name, Record, SND_CHANNEL_NAME_SIZE);
		// The extra byte ends a name that fills all 256 bytes.
		Channel.Name[SND_CHANNEL_NAME_SIZE] = 0;
		SND_fn_vToolsInitTrackTable(&Channel.Tracks);
	}
	Settings.Channels = List;
	Settings.ChannelCount = (INT)Count;
}

INT SND_fn_lGetMultiTrackChannelCount()
{
	return Settings.ChannelCount;
}

const SndMultiTrackChannel* SND_fn_pGetMultiTrackChannel(INT Index)
{
	return Settings.Channels && Index >= 0 && Index < Settings.ChannelCount ? &Settings.Channels[Index] : nullptr;
}

SndTrackTable* FindMultiTrackChannel(DWORD Id)
{
	for (INT i = 0; Settings.Channels && i < Settings.ChannelCount; i++)
		if (Settings.Channels[i].Id == Id)
			return &Settings.Channels[i].Tracks;
	return nullptr;
}

void SND_fn_vSetReverbPresets(const SndTableRef& Presets)
{
	if (!Settings.Initialised)
		return;
	FreePresets();
	const DWORD Count = Presets.Records ? Presets.Count : 0;
	// The limit is 76695844 records of 28 bytes, which keeps the byte size within 31 bits and lets
	// the count fit an INT.
	if (Count == 0 || Count > 0x7FFFFFFFu / sizeof(SndReverbPreset))
		return;
	SndReverbPreset* Copy = (SndReverbPreset*)SndMalloc(Count * sizeof(SndReverbPreset));
	if (!Copy)
		return;
	memcpy(Copy, Presets.Records, Count * sizeof(SndReverbPreset));
	Settings.Presets = Copy;
	Settings.PresetCount = (INT)Count;
}

INT SND_fn_lGetReverbPresetCount()
{
	return Settings.PresetCount;
}

const SndReverbPreset* FindReverbPreset(DWORD Key)
{
	for (INT i = 0; Settings.Presets && i < Settings.PresetCount; i++)
		if (Settings.Presets[i].Key == Key)
			return &Settings.Presets[i];
	return nullptr;
}

void SND_fn_vSetMaxStreams(DWORD Count)
{
	if (!Settings.Initialised)
		return;
	Settings.MaxStreams = Count;
	Settings.MaxStreamsGiven = true;
}

DWORD SND_fn_lGetMaxStreams()
{
	return Settings.MaxStreamsGiven ? Settings.MaxStreams : 0;
}

void SND_fn_vSetStreamPrefetchLength(SndFixed Seconds)
{
	if (Settings.Initialised)
		Settings.PrefetchLength = Seconds;
}

SndFixed SND_fn_xGetStreamPrefetchLength()
{
	// Depends on the stream maximum, not on a flag of its own: a prefetch length set first is
	// stored but reads 0 until SND_fn_vSetMaxStreams has run.
	return Settings.MaxStreamsGiven ? Settings.PrefetchLength : 0;
}

void SND_fn_vSetEventNamesSupported(bool Supported)
{
	Settings.EventNames = Supported;
}

bool SND_fn_bAreEventNamesSupported()
{
	return Settings.EventNames;
}

void SND_fn_vSetDefaultFade(INT Kind, SndFixed Duration, INT Curve)
{
	if (!ValidKind(Kind))
		return;
	// Stored without testing for initialisation, so a fade set before SND_fn_vInitProjectSettings
	// is cleared by it.
	Settings.FadeDuration[Kind] = Duration;
	Settings.FadeCurve[Kind] = Curve;
}

SndFixed SND_fn_xGetDefaultFadeDuration(INT Kind)
{
	return ValidKind(Kind) ? Settings.FadeDuration[Kind] : 0;
}

INT SND_fn_lGetDefaultFadeCurve(INT Kind)
{
	return ValidKind(Kind) ? Settings.FadeCurve[Kind] : 0;
}

INT SND_fn_bIsEffectSupportedByProject(DWORD Key)
{
	return SND_fn_bToolsIsEffectSupported(Key);
}
