#pragma once
#include "core/base/Types.h"

struct SndBankRecord;

// The bank unloader: releases what the loader set up, one bounded piece of
// work per tick: the events and resources of the bank stopped and taken
// out of the project, the runtime records released one a tick, the blocks
// freed one a tick (those of sub-block 2 went at the end of the load),
// then the header. The entry table stays (the bank manager's). Under the
// engine's main lock.

enum : INT
{
	SND_BANK_UNLOAD_IDLE = 0,
	SND_BANK_UNLOAD_WORKING = 1,
	SND_BANK_UNLOAD_DONE = 2,
};

struct SndBankUnloader
{
	INT Idle;
	INT Step;
	SndBankRecord* Bank;
	DWORD BlocksReleased;
	DWORD RecordsReleased;
	INT Done;
};

SndBankUnloader* SND_fn_pCreateBankUnloader();
void SND_fn_vInitBankUnloader(SndBankUnloader* Unloader);
void SND_fn_vStartBankUnload(SndBankUnloader* Unloader, SndBankRecord* Bank);
void SND_fn_vTickBankUnload(SndBankUnloader* Unloader);
// 0 idle, 1 working, 2 done (once; idle again).
INT SND_fn_eGetBankUnloadStatus(SndBankUnloader* Unloader);
void SND_fn_vDestroyBankUnloader(SndBankUnloader* Unloader, INT Flags);
