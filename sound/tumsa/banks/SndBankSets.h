#pragma once
#include "core/base/Types.h"

// Bank sets: named groups of banks the project declares, loaded and
// unloaded as one. Each bank counts the loaded sets that hold it; a bank is
// loaded with its first set and unloaded with its last. The project's set
// table is copied (every set unloaded, its handles cleared).

struct SndBankRecord;

constexpr INT SND_BANK_SET_NAME_SIZE = 52;

enum : INT
{
	SND_BANK_SET_LOADING = 1,
	SND_BANK_SET_LOADED = 2,
	SND_BANK_SET_FAILED = 3,
	SND_BANK_SET_UNLOADING = 4,
	SND_BANK_SET_UNLOADED = 5,
};

struct SndBankSetEntry
{
	char BankName[52];
	DWORD LoadHandle;
	DWORD UnloadHandle;
};
static_assert(sizeof(SndBankSetEntry) == 60, "an entry is stored as the project file holds it");

struct SndBankSet
{
	char Name[SND_BANK_SET_NAME_SIZE];
	INT State;
	DWORD Banks;
	INT BankCount;
};
static_assert(sizeof(SndBankSet) == 64, "a set is stored as the project file holds it");

// The project's set table: Count 64-byte records (little-endian), each
// bank list already checked inside the project's data block at BankOffset
// bytes from Data.
struct SndBankSetTable
{
	const BYTE* Data;
	DWORD Size;
	const BYTE* Records;
	DWORD Count;
};

void SND_fn_vLoadBankSets(const SndBankSetTable& Table);
void SND_fn_vFreeBankSets();
// 1 without sets, 2 with.
INT SND_fn_lGetBankSetMode();
INT SND_fn_lGetBankSetCount();
SndBankSet* SND_fn_pGetBankSet(INT Index);
SndBankSetEntry* SND_fn_pGetBankSetEntry(SndBankSet* Set, INT Index);

// Mode 0 processes the request at once, 1 defers it to the next one.
SndBankSet* SND_fn_pRequestBankSetLoad(const char* Name, INT Mode);
SndBankSet* SND_fn_pRequestBankSetUnload(const char* Name, INT Mode);
// 0 invalid, 1 failed, 2 in progress, 3 loaded.
INT SND_fn_eGetBankSetLoadStatus(SndBankSet* Set);
// 0 invalid, 1 in progress, 2 unloaded.
INT SND_fn_eGetBankSetUnloadStatus(SndBankSet* Set);
void SND_fn_vProcessBankSetRequests();
void SND_fn_vServiceBankSetJobs();
INT SND_fn_bLoadBankSet(const char* Name);
INT SND_fn_bUnloadBankSet(const char* Name);
// The set queue and job list emptied (the bank layer's shutdown).
void SND_fn_vClearBankSetJobs();
INT SND_fn_lGetBankSetJobCount();
// The loaded sets unloaded and loaded again.
void SND_fn_vReloadBankSets();
