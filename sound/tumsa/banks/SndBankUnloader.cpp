/*
 * Takes a bank down through a small state machine that the caller ticks. Starting it stores the
 * bank and resets the progress, each tick does the work of the current step, and the status call
 * reports the end and makes the unloader idle again. Everything that may still use the bank is
 * stopped and unlinked before any of its memory is freed.
 */
#include "sound/tumsa/banks/SndBankUnloader.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndBankLoader.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/banks/SndBankResources.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndEventState.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstring>

SndBankUnloader* SND_fn_pCreateBankUnloader()
{
	SndBankUnloader* Unloader = (SndBankUnloader*)SndMalloc(sizeof(SndBankUnloader));
	if (Unloader)
		SND_fn_vInitBankUnloader(Unloader);
	return Unloader;
}

void SND_fn_vInitBankUnloader(SndBankUnloader* Unloader)
{
	if (!Unloader)
		return;
	memset(Unloader, 0, sizeof(*Unloader));
	Unloader->Idle = 1;
}

// Drops whatever progress the unloader held, so it should be started only when idle.
void SND_fn_vStartBankUnload(SndBankUnloader* Unloader, SndBankRecord* Bank)
{
	if (!Unloader || !Bank)
		return;
	SND_fn_vInitBankUnloader(Unloader);
	Unloader->Idle = 0;
	Unloader->Bank = Bank;
}

// A bank with 3 descriptions and 2 blocks takes 10 ticks: one each for steps 0 and 1, 3 + 1 for
// the resources, 2 + 1 for the blocks and one for the header.
void SND_fn_vTickBankUnload(SndBankUnloader* Unloader)
{
	if (!Unloader || Unloader->Idle || Unloader->Done)
		return;
	SndBankRecord* B = Unloader->Bank;
	switch (Unloader->Step)
	{
	case 0:
		B->NoLoad = 0;
		Unloader->Step = 1;
		break;
	// Done in a single tick, as the frees of step 2 rely on it: the events let go of their
	// records, the resources' handles are stopped and the bank is forgotten.
	case 1:
	{
		g_hMutexSnd.Acquire(__FILE__);
		for (DWORD e = 0; B->Entries && e < SndBankEntryCount(B); e++)
		{
			SndUnloadEventRecords(&B->Entries[e]);
			B->Entries[e].Words[SND_BANK_ENTRY_LINKED_WORD] = 0;
		}
		g_hMutexSnd.Release();
		for (DWORD r = 0; B->Resources && r < SndBankDescriptionCount(B); r++)
			SND_fn_vStopResourceHandles(&B->Resources[r]);
		SND_fn_vSynchroSound();
		SndForgetBank(B);
		Unloader->Step = 2;
		break;
	}
	case 2:
		if (B->Resources && Unloader->RecordsReleased < SndBankDescriptionCount(B))
		{
			SND_fn_vUnloadResource(&B->Resources[Unloader->RecordsReleased++]);
			// Leaves the switch with Step unchanged, so the next tick comes back for the next
			// resource; the arrays go only after the last.
			break;
		}
		SndFree(B->Resources);
		B->Resources = nullptr;
		SndFree(B->Shared);
		B->Shared = nullptr;
		SndFree(B->DescriptionsCopy);
		B->DescriptionsCopy = nullptr;
		SndFree(B->SharedCopy);
		B->SharedCopy = nullptr;
		SndFree(B->BlocksCopy);
		B->BlocksCopy = nullptr;
		Unloader->Step = 3;
		break;
	case 3:
		if (B->Blocks && Unloader->BlocksReleased < SndBankBlockCount(B))
		{
			const DWORD i = Unloader->BlocksReleased++;
			// Blocks holds pairs of words, the sub-block id and then the address: block 3 uses
			// words 6 and 7.
			const INT Sub = (INT)B->Blocks[2 * i];
			if (B->Blocks[2 * i + 1] && !IsTransferSubBlock(Sub))
				SND_fn_vFreeKind(PlatformPtr(B->Blocks[2 * i + 1]), Sub);
			B->Blocks[2 * i + 1] = 0;
			break;
		}
		SndFree(B->Blocks);
		B->Blocks = nullptr;
		Unloader->Step = 4;
		break;
	default:
		SndFree(B->Header);
		B->Header = nullptr;
		Unloader->Bank = nullptr;
		Unloader->Done = 1;
		break;
	}
}

INT SND_fn_eGetBankUnloadStatus(SndBankUnloader* Unloader)
{
	if (!Unloader || Unloader->Idle)
		return SND_BANK_UNLOAD_IDLE;
	if (Unloader->Done)
	{
		// Resetting here means that DONE is seen by one call only; the next one returns IDLE.
		SND_fn_vInitBankUnloader(Unloader);
		return SND_BANK_UNLOAD_DONE;
	}
	return SND_BANK_UNLOAD_WORKING;
}

// Frees the memory only when bit 0 of Flags is set.
void SND_fn_vDestroyBankUnloader(SndBankUnloader* Unloader, INT Flags)
{
	if (Unloader && (Flags & 1))
		SndFree(Unloader);
}
