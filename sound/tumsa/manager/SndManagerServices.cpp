/*
 * Answers questions about resources by switching on their type, fills and clears loaded records,
 * and passes device work to g_pSndRenderer. Stored records are read as 32-bit words at fixed byte
 * offsets, and their sizes are checked before the first read. The renderer pointer may be null, so
 * the forwarding calls test it and fall back to a failure value or do nothing; several also
 * require Initialised. Some methods call others while holding the tool lock, so the lock must let
 * its holder enter again. Track volumes live in two places, the channel's table and the running
 * voices, and only SetTrackVolume writes both.
 */
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/manager/SndToolLock.h"
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/tools/SndRenderer.h"
#include "sound/tumsa/tools/SndVoice.h"
#include "sound/tumsa/voices/SndResource.h"

#include <algorithm>
#include <cstring>

// The manager's services beside playing: questions about resources, the
// set-up and release of loaded records, sample transfers, the forwarding
// to the renderer and the MultiTrack channels' track tables.

namespace
{
	// The most entries a channel's track table grows to.
	constexpr INT MaxTrackEntries = 1024;

	// The stored sizes are lower limits that cover each offset read below: the silence's last word
	// starts at 24 and ends at 28, and the MultiTrack's name ends at 48 + 53 = 101, within 120.
	constexpr DWORD StoredMultiTrackSize = 120;
	constexpr DWORD StoredSilenceSize = 28;

	// Copies the bytes instead of casting the pointer, so At need not be aligned. The caller must
	// have checked that At + 4 bytes are there.
	DWORD Word(const BYTE* P, DWORD At)
	{
		DWORD V;
		memcpy(&V, P + At, 4);
		return V;
	}

	const SndResource* Part(const SndResource* Theme, INT i)
	{
		return SndThemePartResource(Theme, i);
	}
}

// A MultiTrack answers with its widest track: tracks of 2, 6 and 1 channels give 6. The track
// count is clamped first, so a bad count can't lead the loop outside Tracks. Themes and silences
// give 0.
INT CSndManager::GetChannelCount(const SndResource* Resource)
{
	FSndToolLock Lock;
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return Resource->Sample.Channels;
	case SND_RESOURCE_MULTITRACK:
	{
		INT Most = 0;
		const INT Count = std::clamp(Resource->MultiTrack.TrackCount, 0, SND_MULTITRACK_MAX_TRACKS);
		for (INT i = 0; i < Count; i++)
			Most = std::max(Most, Resource->MultiTrack.Tracks[i].Channels);
		return Most;
	}
	case SND_RESOURCE_FORMAT_BLOCK:
		return Resource->FormatBlock.Channels;
	default:
		return 0;
	}
}

INT CSndManager::GetVoicesNeeded(const SndResource* Resource)
{
	FSndToolLock Lock;
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
	case SND_RESOURCE_MULTITRACK:
	case SND_RESOURCE_FORMAT_BLOCK:
		return SND_fn_lGetVoicesPerSample(GetChannelCount(Resource));
	case SND_RESOURCE_THEME:
	{
		// A theme needs as many voices as its most demanding part, not the sum of its parts: parts
		// needing 1, 2 and 1 give 2. Parts that are themes themselves are skipped, which keeps the
		// recursion one level deep.
		INT Most = 0;
		for (INT i = 0; i < SndThemePartCount(Resource); i++)
			if (const SndResource* P = Part(Resource, i); P && P->Type != SND_RESOURCE_THEME)
				Most = std::max(Most, GetVoicesNeeded(P));
		return Most;
	}
	default:
		return 0;
	}
}

SndFixed CSndManager::GetSampleDuration(const SndResource* Resource)
{
	FSndToolLock Lock;
	if (!Resource || Resource->Type != SND_RESOURCE_SAMPLE)
		return SND_NO_TIME;
	return SND_fn_lGetSampleDuration(Resource);
}

INT CSndManager::IsSampleStreamed(const SndSampleRecord* Record)
{
	FSndToolLock Lock;
	return SND_fn_bIsRecordStreamed(Record);
}

INT CSndManager::IsMultiTrackStreamed(const BYTE* Stored, DWORD Size)
{
	FSndToolLock Lock;
	// The word at 44 is the one SetupMultiTrack stores as Streamed. It ends at byte 48, hence the
	// size test; a shorter or null record counts as not streamed.
	return Stored && Size >= 48 && Word(Stored, 44) ? 1 : 0;
}

// Only samples have a choice here, made by SoftwareMixing; the other four known types always
// belong to the tools. The method takes no lock and reads nothing but the record it is given.
INT CSndManager::IsToolManaged(const SndResource* Resource)
{
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return Resource->Sample.SoftwareMixing ? 1 : 0;
	case SND_RESOURCE_THEME:
	case SND_RESOURCE_MULTITRACK:
	case SND_RESOURCE_SILENCE:
	case SND_RESOURCE_FORMAT_BLOCK:
		return 1;
	default:
		return 0;
	}
}

INT CSndManager::IsLooping(const SndResource* Resource)
{
	FSndToolLock Lock;
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return Resource->Sample.Loop ? 1 : 0;
	case SND_RESOURCE_THEME:
		return Resource->Theme.PassCount == 0 ? 1 : 0;
	case SND_RESOURCE_MULTITRACK:
		return Resource->MultiTrack.Loop ? 1 : 0;
	default:
		return 0;
	}
}

INT CSndManager::CanPlayOnHardware(const SndResource* Resource, const Snd3DParams*)
{
	// This renderer never plays a software voice on a voice of its own, so
	// no resource qualifies (2D sounds never would).
	(void)Resource;
	return 0;
}

// Out must have room for three values: bits, channels and rate, in that order. They stay 0 for
// null and for types without a format.
void CSndManager::GetRequirements(const SndResource* Resource, INT* Out)
{
	Out[0] = Out[1] = Out[2] = 0;
	if (!Resource)
		return;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		Out[0] = Resource->Sample.Bits;
		Out[1] = Resource->Sample.Channels;
		Out[2] = Resource->Sample.Rate;
		break;
	case SND_RESOURCE_THEME:
		for (INT i = 0; i < SndThemePartCount(Resource); i++)
		{
			const SndResource* P = Part(Resource, i);
			if (!P || P->Type == SND_RESOURCE_THEME)
				continue;
			INT Needs[3];
			GetRequirements(P, Needs);
			// Each value is maximised by itself, so the result may match no single part: 16 bits,
			// 1 channel, 44100 Hz and 8 bits, 2 channels, 22050 Hz give 16, 2, 44100.
			for (INT k = 0; k < 3; k++)
				Out[k] = std::max(Out[k], Needs[k]);
		}
		break;
	case SND_RESOURCE_MULTITRACK:
	{
		const INT Count = std::clamp(Resource->MultiTrack.TrackCount, 0, SND_MULTITRACK_MAX_TRACKS);
		for (INT i = 0; i < Count; i++)
		{
			const SndTrackRecord& T = Resource->MultiTrack.Tracks[i];
			Out[0] = std::max(Out[0], T.Bits);
			Out[1] = std::max(Out[1], T.Channels);
			Out[2] = std::max(Out[2], T.Rate);
		}
		break;
	}
	case SND_RESOURCE_FORMAT_BLOCK:
		Out[0] = Resource->FormatBlock.Bits;
		Out[1] = Resource->FormatBlock.Channels;
		Out[2] = Resource->FormatBlock.Rate;
		break;
	default:
		break;
	}
}

// The pointer leads into the resource itself, so it is valid only as long as the resource is. Null
// means the type has no location.
const SndDataLocation* CSndManager::GetDataLocation(const SndResource* Resource)
{
	if (Resource && Resource->Type == SND_RESOURCE_SAMPLE)
		return &Resource->Sample.Location;
	if (Resource && Resource->Type == SND_RESOURCE_MULTITRACK)
		return &Resource->MultiTrack.Location;
	return nullptr;
}

INT CSndManager::SetupMultiTrack(const BYTE* Stored, DWORD Size, SndResource* Loaded, DWORD DataReference, const BYTE* BlockBase,
	DWORD BlockSize)
{
	FSndToolLock Lock;
	if (!Stored || Size < StoredMultiTrackSize || !Loaded)
		return 0;
	// Count and Offset come from the stored data and are checked before anything is written, so a
	// refused record leaves Loaded as it was. Offset is tested before the subtraction, which would
	// otherwise wrap, and the remaining space is divided by the track size, so no product can
	// overflow. With 100 bytes left and a 40-byte track, 100 / 40 = 2 tracks fit and a Count of 3
	// is refused.
	const DWORD Count = Word(Stored, 28);
	const DWORD Offset = Word(Stored, 12);
	// The tracks lie in the loaded block: all of them, or none is taken.
	if (Count > (DWORD)SND_MULTITRACK_MAX_TRACKS || !BlockBase || Offset > BlockSize ||
		(BlockSize - Offset) / sizeof(SndTrackRecord) < Count)
		return 0;
	SndMultiTrackResource& M = Loaded->MultiTrack;
	// Clearing comes first because later steps rely on it: the channel maximum starts from 0, and
	// location words that are not set stay 0.
	memset(&M, 0, sizeof(M));
	memcpy(M.Tracks, BlockBase + Offset, Count * sizeof(SndTrackRecord));
	M.TrackCount = (INT)Count;
	Loaded->Id = Word(Stored, 0);
	Loaded->Type = (INT)Word(Stored, 4);
	Loaded->VolumeOffset = (SndFixed)Word(Stored, 20);
	M.Channel = (INT)Word(Stored, 24);
	Loaded->Length = M.Channel;
	M.Loop = (INT)Word(Stored, 36);
	M.Hardware = (INT)Word(Stored, 40);
	M.Streamed = (INT)Word(Stored, 44);
	// Channels becomes the largest channel count among the tracks, and stays 0 when there are
	// none.
	for (DWORD i = 0; i < Count; i++)
		M.Channels = std::max(M.Channels, M.Tracks[i].Channels);
	if (M.Streamed)
	{
		M.HasName = 1;
		// The stored name may fill all 53 bytes with no terminator, so a 54th byte is added before
		// strlen runs. The name is then copied twice, to the record and into the location from
		// word 1 on.
		char Name[54];
		memcpy(Name, Stored + 48, 53);
		Name[53] = 0;
		memcpy(M.Name, Name, strlen(Name) + 1);
		M.Location.Words[0] = 1;
		memcpy(&M.Location.Words[1], Name, strlen(Name) + 1);
		M.Location.Words[16] = (DWORD)SND_BLOCK_SIZE_DEFAULT;
	}
	else
	{
		M.DataReference = DataReference;
		// The data run to the end of the loaded block.
		const DWORD Base = PlatformAddr32(BlockBase);
		M.Location.Words[1] = DataReference;
		M.Location.Words[16] = 4096;
		// The size is set only when the reference lies inside the block. With a base of 1000, a
		// block of 500 bytes and a reference of 1200, it is 500 - 200 = 300. A reference outside
		// leaves the size word 0.
		if (DataReference >= Base && DataReference - Base < BlockSize)
			M.Location.Words[17] = BlockSize - (DataReference - Base);
	}
	return 1;
}

INT CSndManager::SetupSilence(const BYTE* Stored, DWORD Size, SndResource* Loaded)
{
	FSndToolLock Lock;
	if (!Stored || Size < StoredSilenceSize || !Loaded)
		return 0;
	Loaded->Id = Word(Stored, 0);
	Loaded->Type = (INT)Word(Stored, 4);
	Loaded->VolumeOffset = (SndFixed)Word(Stored, 20);
	Loaded->Length = (SndFixed)Word(Stored, 24);
	return 1;
}

void CSndManager::UnloadResource(SndResource* Loaded)
{
	FSndToolLock Lock;
	if (!Loaded)
		return;
	switch (Loaded->Type)
	{
	case SND_RESOURCE_SAMPLE:
		// Passing 0 for FreeData means the sample's memory is not freed here; only the references
		// to it are dropped.
		ReleaseSample(Loaded, 0);
		break;
	case SND_RESOURCE_MULTITRACK:
		Loaded->MultiTrack.DataReference = 0;
		// Clearing the type makes the record unknown to the type switches in this class, which
		// then give their default answers.
		Loaded->Type = 0;
		break;
	case SND_RESOURCE_SILENCE:
		Loaded->Type = 0;
		break;
	default:
		break;
	}
}

void CSndManager::ReleaseSample(SndResource* Sample, INT FreeData)
{
	FSndToolLock Lock;
	if (!Sample || Sample->Type != SND_RESOURCE_SAMPLE)
		return;
	// The renderer goes first, while the sample still holds its data address; the free and the
	// clearing below would take that away.
	if (g_pSndRenderer)
		g_pSndRenderer->ReleaseSample(Sample, FreeData);
	// Memory is freed only on request, and only for a software-mixed sample that is not streamed
	// and has data. Data is a 32-bit address, so it is turned back into a pointer first. Clearing
	// it afterwards keeps a second call from freeing the block twice.
	if (FreeData && Sample->Sample.SoftwareMixing && !Sample->Sample.Streamed && Sample->Sample.Data)
		SndFree(PlatformPtr(Sample->Sample.Data));
	Sample->Sample.Data = 0;
	Sample->Sample.Location.Words[1] = 0;
}

INT CSndManager::StartSampleTransfer(const SndSampleRecord* Record, SndResource* Loaded, void* BankBlock, DWORD BankSize)
{
	FSndToolLock Lock;
	return g_pSndRenderer ? g_pSndRenderer->PrepareHardwareSample(Record, Loaded, BankBlock, BankSize) : -1;
}

INT CSndManager::GetSampleTransferState(INT TransferId)
{
	FSndToolLock Lock;
	return g_pSndRenderer ? g_pSndRenderer->GetTransferState(TransferId) : 0;
}

INT CSndManager::AddMicrophone(const SndMicrophone* Description, INT Microphone)
{
	FSndToolLock Lock;
	if (!Initialised)
		return -1;
	if (g_pSndRenderer)
		g_pSndRenderer->AddMicrophone(Description);
	// The handle comes back unchanged even when there is no renderer, so success here does not
	// prove that a renderer knows the microphone.
	return Microphone;
}

void CSndManager::UpdateMicrophone(INT, const SndMicrophone* Description)
{
	FSndToolLock Lock;
	if (Initialised && g_pSndRenderer)
		g_pSndRenderer->UpdateMicrophone(Description);
}

void CSndManager::RemoveMicrophone(INT)
{
	FSndToolLock Lock;
	if (Initialised && g_pSndRenderer)
		g_pSndRenderer->RemoveMicrophone();
}

void CSndManager::SetEffect(DWORD EffectKey)
{
	FSndToolLock Lock;
	// The renderer is tested before Initialised, so a missing renderer is always reported, while a
	// manager that is not initialised ignores the key silently.
	if (!g_pSndRenderer)
	{
		SndReportError(SND_ERR_FAILED, "Cannot set effect until Renderer has been initialized.", SND_SEVERITY_ERROR);
		return;
	}
	if (Initialised)
		g_pSndRenderer->SetEffect(EffectKey);
}

INT CSndManager::IsEffectSupported(DWORD EffectKey)
{
	FSndToolLock Lock;
	return Initialised && g_pSndRenderer ? g_pSndRenderer->IsEffectSupported(EffectKey) : 0;
}

void CSndManager::SetOutputParams(const SndOutputParams& Params)
{
	FSndToolLock Lock;
	if (Initialised && g_pSndRenderer)
		g_pSndRenderer->SetOutputParams(Params);
}

INT CSndManager::ReloadVoicePools()
{
	FSndToolLock Lock;
	if (!Initialised || !g_pSndRenderer)
		return 0;
	const INT* Limits = nullptr;
	INT Count = 0;
	g_pSndRenderer->GetVoicePools(&Limits, &Count);
	const INT Budget = g_pSndRenderer->GetVoiceCount();
	// A budget of 0 is reported but does not end the call: the pools are still set and streaming
	// is still started.
	if (Budget == 0)
		SndReportError(SND_ERR_FAILED, "Number of voices is set to \"0\" in your .ini file!", SND_SEVERITY_ERROR);
	SND_fn_bVoiceMgrSetPools(&VoiceManager, Budget, Limits, Count);
	if (!SSource::StartStreaming())
		return 0;
	return g_pSndRenderer->IsReady() == 1 ? 1 : 0;
}

void CSndManager::ReleaseProjectData()
{
	FSndToolLock Lock;
	if (!Initialised)
		return;
	if (g_pSndRenderer)
		g_pSndRenderer->Stop();
	SSource::StopStreaming();
}

void CSndManager::InitTrackTable(SndTrackTable* Table)
{
	SND_fn_vToolsInitTrackTable(Table);
}

void CSndManager::FreeTrackTable(SndTrackTable* Table)
{
	SND_fn_vToolsFreeTrackTable(Table);
}

void CSndManager::SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	FSndToolLock Lock;
	SndTrackTable* Table = FindMultiTrackChannel((DWORD)Channel);
	if (Table && Track >= 0 && Track < MaxTrackEntries)
	{
		// The table grows to exactly Track + 1 entries. With 2 entries and Track 5, it gets 6: the
		// first 2 are copied, 2 to 4 are 0 and 5 takes the new volume.
		if (Track >= Table->Count)
		{
			SndFixed* Grown = (SndFixed*)SndMalloc((size_t)(Track + 1) * sizeof(SndFixed));
			if (Grown)
			{
				memset(Grown, 0, (size_t)(Track + 1) * sizeof(SndFixed));
				if (Table->Entries && Table->Count > 0)
					memcpy(Grown, Table->Entries, (size_t)Table->Count * sizeof(SndFixed));
				SndFree(Table->Entries);
				Table->Entries = Grown;
				Table->Count = Track + 1;
			}
		}
		// Tested again because the allocation may have failed; the old table then stays whole and
		// the volume is not stored. The voices below are told in any case.
		if (Track < Table->Count)
			Table->Entries[Track] = TargetDb;
	}
	for (SndToolNode* N = Head; N; N = N->Next)
		if (N->ToolManaged && N->Voice)
			N->Voice->SetTrackVolume(TargetDb, Duration, Curve, Track, Channel);
}

// Reaches only voices that exist now. The channel's table is left alone, so it keeps the value
// SetTrackVolume last stored.
void CSndManager::FadeTrack(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	FSndToolLock Lock;
	for (SndToolNode* N = Head; N; N = N->Next)
		if (N->ToolManaged && N->Voice)
			N->Voice->SetTrackParam(TargetDb, Duration, Curve, Track, Channel);
}
