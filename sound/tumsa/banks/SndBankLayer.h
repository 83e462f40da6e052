#pragma once
#include "core/base/Types.h"

// The bank layer of bank mode: one record per bank name ever asked for,
// load and unload requests run through one queue and a small state machine
// per bank, the bank loader and unloader driven one step a service call,
// and the event and resource lookups of bank mode. Requests, statuses and
// services take the engine's main lock; the blocking forms call them
// repeatedly, so the lock is free between two steps.

struct SndBankRecord;
struct SndBankLoader;
struct SndBankUnloader;
struct SndEvent;
struct SndResource;

enum : INT
{
	SND_BANK_LOAD_QUEUED = 1,
	SND_BANK_LOADING = 2,
	SND_BANK_LOADED = 3,
	SND_BANK_LOAD_FAILED = 4,
	SND_BANK_UNLOAD_QUEUED = 5,
	SND_BANK_UNLOADING = 6,
	SND_BANK_UNLOADING_LOAD_QUEUED = 7,
	SND_BANK_UNLOADED = 8,
};

// Blocking, by name (the audio subsystem's): the load needs the layer
// ("Cannot load Bank until InitDataLoad succeded.").
INT SND_fn_bLoadBank(const char* Name);
INT SND_fn_bUnloadBank(const char* Name);
// The record, or null when refused.
SndBankRecord* SND_fn_pRequestBankLoad(const char* Name, DWORD Option);
SndBankRecord* SND_fn_pRequestBankUnload(const char* Name);
// 0 invalid, 1 failed, 2 in progress, 3 loaded.
INT SND_fn_eGetBankLoadStatus(SndBankRecord* Bank);
// 0 invalid, 1 in progress, 2 unloaded.
INT SND_fn_eGetBankUnloadStatus(SndBankRecord* Bank);
// One step for the job at the queue's head, and for the next as soon as
// one finishes.
void SND_fn_vServiceBankRequests();
INT SND_fn_bLoadBankBlocking(const char* Name, DWORD Option);
INT SND_fn_bUnloadBankBlocking(const char* Name);

INT SND_fn_bInitBankMode();
INT SND_fn_bShutdownBankMode();
bool SND_fn_bIsBankModeInitialised();
// The banks unloaded and the layer ended, keeping the bank sets (a project
// load that failed after starting bank mode).
void SND_fn_vReleaseBankMode();
// After a language change: every loaded bank (set mode 1) or loaded set
// (set mode 2) unloaded and loaded again.
void SND_fn_vReloadBanks();

// The record of a name (case-blind), or null.
SndBankRecord* SND_fn_pFindBank(const char* Name);
// Found, or created in state 8 (null when it cannot be allocated).
SndBankRecord* SND_fn_pFindOrCreateBank(const char* Name);
INT SND_fn_lGetBankCount();
INT SND_fn_lGetBankQueueLength();
SndBankLoader* SND_fn_pGetBankReader();

// Bank mode's lookups: an index into the tables of the bank the reader
// loads (null past them), and the loaded banks searched in list order.
SndResource* SND_fn_pGetBankBinaryResource(DWORD Index);
SndEvent* SND_fn_pGetBankBinaryEvent(DWORD Index);
SndEvent* SND_fn_pGetBankEventById(DWORD Id);
SndResource* SND_fn_pGetBankResourceById(DWORD Id);
