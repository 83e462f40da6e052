/*
 * Checks a bank's descriptions and event entries against the sizes of the data they refer to, and
 * turns each description into a runtime resource record. SND_fn_pStartResourceLoad returns a
 * handle, which SND_fn_ePollResourceLoad must be given until it is no longer busy; that last poll
 * frees the handle. Only samples held in memory take time, for their transfer; the other kinds are
 * ready when the start returns. Composite kinds find the resources they use by id, in the loaded
 * project or in the bank being loaded.
 */
#include "sound/tumsa/banks/SndBankResources.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndMultiLayer.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/events/SndRandomResource.h"
#include "sound/tumsa/events/SndSequenceResource.h"
#include "sound/tumsa/events/SndSwitchResource.h"
#include "sound/tumsa/events/SndThemeResource.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/tools/SndRenderer.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <cstring>

namespace
{
	constexpr DWORD PREPARATION_TAG = 0x50524550u;

	// What a handle stands for: the handle is this block's 32-bit address. Runtime must stay
	// allocated until the final poll, which may still write to it.
	struct SndPreparation
	{
		DWORD Tag;
		// -1: prepared at once.
		INT Transfer;
		SndResource* Runtime;
	};

	// Index counts words of 4 bytes, so index 11 reads bytes 44 to 47. The copy makes it work at
	// any alignment.
	DWORD Word(const BYTE* P, INT Index)
	{
		DWORD V;
		memcpy(&V, P + 4 * Index, 4);
		return V;
	}

	// Testing Offset first keeps the subtraction from wrapping. With a Size of 100, Offset 96 and
	// Length 8 are refused, since only 4 bytes are left; Offset 100 passes only with Length 0.
	bool InBlock(DWORD Offset, uint64_t Length, DWORD Size, DWORD Alignment = 1)
	{
		return Offset <= Size && Length <= Size - Offset && Offset % Alignment == 0;
	}

	// The stored record's size for the kinds whose record lies in the
	// shared data.
	DWORD StoredRecordSize(INT Kind)
	{
		switch (Kind)
		{
		case SND_RESOURCE_SWITCH:
			return SND_SWITCH_STORED_SIZE;
		case SND_RESOURCE_THEME:
			return SND_THEME_STORED_SIZE;
		case SND_RESOURCE_MULTILAYER:
			return SND_ML_STORED_SIZE;
		case SND_RESOURCE_SEQUENCE:
			return SND_SEQUENCE_STORED_SIZE;
		case SND_RESOURCE_RANDOM:
			return SND_RANDOM_STORED_SIZE;
		default:
			return 0;
		}
	}

	// A resource by id: in the loaded banks (the project's lookup), else
	// among the resources of the bank being loaded.
	SndResource* ResourceOf(DWORD Id, const SndLoadingBank& Bank)
	{
		// An id present in both places resolves to the loaded project's record. The second search
		// may return a record that has its id but is not prepared yet.
		if (SND_fn_bIsProjectLoaded())
			if (SndResource* R = SND_fn_pGetResourceById(Id))
				return R;
		for (DWORD r = 0; Bank.Resources && r < Bank.ResourceCount; r++)
			if (Bank.Resources[r].Id == Id)
				return &Bank.Resources[r];
		return nullptr;
	}

	// Holds a reference to the loading bank, so it must not outlive the call that created it.
	class FBankResourceLookup : public SndResourceLookup
	{
	public:
		explicit FBankResourceLookup(const SndLoadingBank& InBank) : Bank(InBank) {}
		SndResource* ById(DWORD Id) const override { return ResourceOf(Id, Bank); }

	private:
		const SndLoadingBank& Bank;
	};


	// Word 11 chooses the block that holds the sample's data. The check and the load both ask
	// here, so they cannot disagree.
	INT SampleSubBlock(const BYTE* Description)
	{
		return Word(Description, 11) != 0 ? SND_MEMORY_KIND_SOUND : SND_MEMORY_KIND_TRANSFER;
	}

	INT NewPreparation(INT Transfer, SndResource* Runtime)
	{
		SndPreparation* P = (SndPreparation*)SndMalloc(sizeof(SndPreparation));
		if (!P)
			return -1;
		*P = {PREPARATION_TAG, Transfer, Runtime};
		return (INT)PlatformAddr32(P);
	}
}

// Looks at offsets and sizes, not at the contents of the blocks, so the loader can run it before
// any block is allocated.
bool SndCheckBankDescription(const BYTE* Description, const SndBankBlocks& Blocks)
{
	if (!Description)
		return false;
	const INT Kind = (INT)Word(Description, SND_BANK_DESCRIPTION_KIND);
	switch (Kind)
	{
	case SND_RESOURCE_SAMPLE:
	{
		SndSampleRecord Record;
		memcpy(&Record, Description, sizeof(Record));
		// A streamed sample needs no block, but its record must have a name.
		if (Record.Streamed)
			return Record.HasName != 0;
		const INT Sub = SampleSubBlock(Description);
		return Blocks.Has[Sub] && SndSampleRecordFits(Record, Blocks.BlockSize[Sub]);
	}
	case SND_RESOURCE_MULTITRACK:
	{
		const DWORD Count = Word(Description, 7);
		if (Count < 1 || Count > (DWORD)SND_MULTITRACK_MAX_TRACKS)
			return false;
		const DWORD Tracks = Word(Description, SND_BANK_MULTITRACK_TRACKS);
		// A streamed one keeps its tracks in the shared data (a map block's
		// data area), one in memory beside its stream in sub-block 1.
		if (Word(Description, SND_BANK_MULTITRACK_STREAMED))
			return Blocks.Shared && InBlock(Tracks, (uint64_t)Count * sizeof(SndTrackRecord), Blocks.SharedSize, 4);
		const DWORD Size = Blocks.BlockSize[SND_MEMORY_KIND_SOUND];
		// The data offset is tested with a length of 1, so one equal to the block's size is
		// refused: at least one byte must follow it.
		return Blocks.Has[SND_MEMORY_KIND_SOUND] && InBlock(Tracks, (uint64_t)Count * sizeof(SndTrackRecord), Size, 4) &&
			InBlock(Word(Description, SND_BANK_MULTITRACK_DATA), 1, Size);
	}
	case SND_RESOURCE_SILENCE:
		return true;
	case SND_RESOURCE_SWITCH:
	case SND_RESOURCE_THEME:
	case SND_RESOURCE_MULTILAYER:
	case SND_RESOURCE_SEQUENCE:
	case SND_RESOURCE_RANDOM:
		return InBlock(Word(Description, SND_BANK_DESCRIPTION_RECORD), StoredRecordSize(Kind), Blocks.SharedSize, 4);
	default:
		return false;
	}
}

// Types not listed are refused, which fails the whole bank in the loader. A switch with a count of
// 0 passes whatever its table offset is, as it has no table to read.
bool SndCheckBankEntry(const SndEvent* Entry, DWORD SharedSize)
{
	if (!Entry)
		return false;
	const DWORD* W = Entry->Words;
	switch (Entry->Type())
	{
	case EVT_NONE:
	case EVT_PLAY:
	case EVT_STOP:
	case EVT_STOP_OBJECT:
	case EVT_STOPNGO:
	case EVT_EXTRA_PITCH:
	case EVT_EXTRA_VOLUME:
	case EVT_EXTRA_PAN:
	case EVT_EFFECT:
	case EVT_EXTRA_ALL:
	case EVT_VOLUME:
		return true;
	case EVT_SWITCH:
	{
		const DWORD Count = W[SND_BANK_ENTRY_SWITCH_COUNT];
		return Count <= (DWORD)SND_SWITCH_MAX_ENTRIES &&
			(!Count || InBlock(W[SND_BANK_ENTRY_SWITCH_TABLE], (uint64_t)Count * sizeof(SndSwitchEntry), SharedSize, 4));
	}
	default:
		return false;
	}
}

// Gives -1 when the description is refused or the setup fails, otherwise a handle to poll. The
// description is checked again here, because SND_fn_bLoadResource calls this without a check of
// its own.
INT SND_fn_pStartResourceLoad(const BYTE* Description, SndResource* Runtime, const SndBankBlocks& Blocks, const SndLoadingBank& Bank)
{
	const FBankResourceLookup Resources(Bank);
	if (!Description || !Runtime || !SndCheckBankDescription(Description, Blocks))
		return -1;
	const INT Kind = (INT)Word(Description, SND_BANK_DESCRIPTION_KIND);
	Runtime->Id = Word(Description, SND_BANK_DESCRIPTION_ID);
	INT Loaded = 0;
	switch (Kind)
	{
	case SND_RESOURCE_SAMPLE:
	{
		const SndSampleRecord* Record = (const SndSampleRecord*)Description;
		if (Record->Streamed)
		{
			// Without a renderer a streamed sample cannot be loaded, and the start ends in -1.
			Loaded = g_pSndRenderer && g_pSndRenderer->LoadSample(Record, Runtime);
			break;
		}
		const INT Sub = SampleSubBlock(Description);
		const INT Transfer = SND_fn_lToolsStartSampleTransfer(Record, Runtime, Blocks.Block[Sub], Blocks.BlockSize[Sub]);
		if (Transfer == -1)
			return -1;
		// The type is set while the transfer is still running; Loaded follows with the final poll.
		Runtime->Type = SND_RESOURCE_SAMPLE;
		return NewPreparation(Transfer, Runtime);
	}
	case SND_RESOURCE_MULTITRACK:
	{
		if (Word(Description, SND_BANK_MULTITRACK_STREAMED))
		{
			Loaded = SND_fn_bToolsSetupMultiTrack(Description, SND_BANK_DESCRIPTION_SIZE, Runtime, 0, Blocks.Shared, Blocks.SharedSize);
			break;
		}
		BYTE* Block = Blocks.Block[SND_MEMORY_KIND_SOUND];
		const DWORD Data = Block ? PlatformAddr32(Block + Word(Description, SND_BANK_MULTITRACK_DATA)) : 0;
		Loaded = SND_fn_bToolsSetupMultiTrack(Description, SND_BANK_DESCRIPTION_SIZE, Runtime, Data, Block,
			Blocks.BlockSize[SND_MEMORY_KIND_SOUND]);
		break;
	}
	case SND_RESOURCE_SILENCE:
		Loaded = SND_fn_bToolsSetupSilence(Description, SND_BANK_DESCRIPTION_SIZE, Runtime);
		break;
	case SND_RESOURCE_SWITCH:
		Loaded = SndLoadSwitchResource(Blocks.Shared, Blocks.SharedSize, Word(Description, SND_BANK_DESCRIPTION_RECORD), Runtime, Resources);
		break;
	case SND_RESOURCE_THEME:
		Loaded = SndLoadThemeResource(Blocks.Shared, Blocks.SharedSize, Word(Description, SND_BANK_DESCRIPTION_RECORD), Runtime, Resources);
		break;
	case SND_RESOURCE_MULTILAYER:
		Loaded = SndLoadMultiLayer(Blocks.Shared, Blocks.SharedSize, Word(Description, SND_BANK_DESCRIPTION_RECORD), Runtime, Resources);
		break;
	case SND_RESOURCE_SEQUENCE:
		Loaded = SND_fn_lCopySequence(Blocks.Shared, Blocks.SharedSize, Word(Description, SND_BANK_DESCRIPTION_RECORD), Runtime, Resources);
		break;
	case SND_RESOURCE_RANDOM:
		Loaded = SND_fn_lCopyRandom(Blocks.Shared, Blocks.SharedSize, Word(Description, SND_BANK_DESCRIPTION_RECORD), Runtime, Resources);
		break;
	default:
		return -1;
	}
	if (!Loaded)
		return -1;
	Runtime->Type = Kind;
	Runtime->Loaded = 1;
	// No transfer to wait for, yet a handle is returned all the same, so callers poll every kind
	// alike.
	return NewPreparation(-1, Runtime);
}

INT SND_fn_bLoadResource(const BYTE* Description, SndResource* Runtime, const SndBankBlocks& Blocks, const SndLoadingBank& Bank)
{
	const INT Request = SND_fn_pStartResourceLoad(Description, Runtime, Blocks, Bank);
	if (Request == -1)
		return 0;
	// A sample's transfer on this machine is done at its first poll; the
	// bound only keeps a renderer that never answers from holding the
	// caller for ever.
	INT State = SND_TRANSFER_BUSY;
	for (INT Polls = 0; State == SND_TRANSFER_BUSY && Polls < 100000; Polls++)
		State = SND_fn_ePollResourceLoad(Request);
	// Still busy after the last poll counts as failure. Loaded is tested as well as the state.
	return State == SND_TRANSFER_DONE_STATE && Runtime->Loaded ? 1 : 0;
}

INT SND_fn_bIsResourceLoaded(const SndResource* Runtime)
{
	return Runtime ? Runtime->Loaded : 0;
}

// A range test with both ends included, so it depends on the order of the kind values.
INT SND_fn_bIsValidResourceType(INT Type)
{
	return Type >= SND_RESOURCE_SAMPLE && Type <= SND_RESOURCE_FORMAT_BLOCK ? 1 : 0;
}

// Handles -1 and 0 give 0 and touch nothing. After any state other than busy the handle is gone
// and must not be polled again.
INT SND_fn_ePollResourceLoad(INT Handle)
{
	if (Handle == -1 || Handle == 0)
		return 0;
	SndPreparation* P = (SndPreparation*)PlatformPtr((DWORD)Handle);
	if (P->Tag != PREPARATION_TAG)
		return 0;
	INT State = SND_TRANSFER_DONE_STATE;
	if (P->Transfer != -1)
	{
		State = SND_fn_lToolsGetSampleTransferState(P->Transfer);
		if (State == SND_TRANSFER_BUSY)
			return State;
		// Written only once the transfer has ended, so Loaded does not show a sample as ready
		// while it is still being copied.
		P->Runtime->Loaded = State == SND_TRANSFER_DONE_STATE ? 1 : 0;
	}
	P->Tag = 0;
	SndFree(P);
	return State;
}

// Only samples and multitracks are passed on to the renderer's tools; for the other kinds clearing
// the two fields is enough here. A record that is still all zero may be passed, and the id is
// kept.
void SND_fn_vUnloadResource(SndResource* Runtime)
{
	if (!Runtime)
		return;
	if (Runtime->Type == SND_RESOURCE_SAMPLE || Runtime->Type == SND_RESOURCE_MULTITRACK)
		SND_fn_vToolsUnloadResource(Runtime);
	Runtime->Type = 0;
	Runtime->Loaded = 0;
}

void SND_fn_vStopResourceHandles(SndResource* Runtime)
{
	// Silent when nothing was playing; the warning appears only if a handle had to be stopped.
	if (!Runtime || !SndStopHandlesOfResource(Runtime))
		return;
	char Text[192];
	snprintf(Text, sizeof(Text),
		"WARNING: Resource 0x%x needed to be stopped because an unload needs to be done. The gamedata should be modified so "
		"that never happens again.",
		Runtime->Id);
	SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
}
