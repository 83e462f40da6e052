/*
 * Turns requests on named bank sets into loads and unloads of single banks. A request waits in a
 * queue until processing moves its set to a new state and adds +1 or -1 to the pending delta of
 * its banks; the summed deltas then decide which banks are requested from the bank layer. Each
 * processed set becomes a job, which servicing polls through the handles in the set's entries
 * until the load or unload is over. Queue, job list and set table live in one global guarded by
 * the engine mutex, and the blocking calls run the same path in a loop.
 */
#include "sound/tumsa/banks/SndBankSets.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/data/SndText.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
	// Kind matters only until the request is accepted; after that the direction is carried by the
	// banks' pending deltas and the set's state.
	struct FSetRequest
	{
		INT Kind; // 0 load, 1 unload
		SndBankSet* Set;
	};

	// Block owns the single allocation that holds the sets followed by their entries; Sets points
	// at its start, and Requests and Jobs point into it. The members without initialisers start at
	// zero because the only instance has static storage.
	struct FSets
	{
		BYTE* Block;
		SndBankSet* Sets;
		INT Count;
		INT Mode = 1;
		std::deque<FSetRequest> Requests;
		std::vector<SndBankSet*> Jobs;
	};
	FSets GSets;

	// Upper bound of 4,194,304 rounds for the waiting loops, so a bank that stays busy cannot hold
	// the caller forever.
	constexpr INT BLOCKING_POLLS = 1 << 22;

	// Scoped hold of the engine mutex, released on every return path. Holds nest: a request in
	// mode 0 enters the processing, which takes the mutex again, so the mutex has to accept a
	// second acquire by its owner.
	struct FLock
	{
		FLock() { g_hMutexSnd.Acquire(__FILE__); }
		~FLock() { g_hMutexSnd.Release(); }
	};

	// Reads a little-endian word byte by byte, so P needs no alignment.
	DWORD Word(const BYTE* P)
	{
		return (DWORD)P[0] | (DWORD)P[1] << 8 | (DWORD)P[2] << 16 | (DWORD)P[3] << 24;
	}

	// A set keeps its entry list as a 32-bit platform address, which is what fits its 64-byte
	// record. Null stands for a set without banks, whose BankCount of 0 keeps the loops from using
	// it.
	SndBankSetEntry* Entries(SndBankSet* Set)
	{
		return Set->Banks ? (SndBankSetEntry*)PlatformPtr(Set->Banks) : nullptr;
	}

	SndBankRecord* Handle(DWORD Address)
	{
		return Address ? (SndBankRecord*)PlatformPtr(Address) : nullptr;
	}

	// The comparison ignores case and the first match wins. A null name skips the search and is
	// reported like an unknown one.
	SndBankSet* FindSet(const char* Name)
	{
		for (INT i = 0; Name && i < GSets.Count; i++)
			if (!SND_fn_lCompareNoCase(GSets.Sets[i].Name, Name))
				return &GSets.Sets[i];
		SndReportError(SND_ERR_FAILED, "BankSet not found.", SND_SEVERITY_ERROR);
		return nullptr;
	}

	SndBankSet* Request(const char* Name, INT Mode, INT Kind)
	{
		FLock Lock;
		if (Mode != 0 && Mode != 1)
			return nullptr;
		// A project in map mode has no bank layer: its sets' banks would be
		// made as records nothing ever loads or frees.
		if (!SND_fn_bIsBankModeInitialised())
		{
			SND_fn_vDebugTrace("Cannot load Bank until InitDataLoad succeded.");
			return nullptr;
		}
		SndBankSet* Set = FindSet(Name);
		if (!Set)
			return nullptr;
		// The set is returned even if processing later drops the request, for example a load of a
		// set already loaded, so a caller learns the outcome from the status functions. Mode 0
		// processes the whole queue, including requests deferred earlier.
		GSets.Requests.push_back({Kind, Set});
		if (Mode == 0)
			SND_fn_vProcessBankSetRequests();
		return Set;
	}

	// Whether anything will still move the set: a queued request or a job.
	bool Pending(const SndBankSet* Set)
	{
		for (const FSetRequest& R : GSets.Requests)
			if (R.Set == Set)
				return true;
		for (const SndBankSet* S : GSets.Jobs)
			if (S == Set)
				return true;
		return false;
	}

	// Keeps a set at most once in the list. A load and an unload of one set in the same batch are
	// both applied, yet leave a single job that follows the final state.
	void AddJob(SndBankSet* Set)
	{
		for (SndBankSet* S : GSets.Jobs)
			if (S == Set)
				return;
		GSets.Jobs.push_back(Set);
	}

	// Step 1 of processing: whether the request is taken, with the pending
	// deltas of its banks added; false also stops the processing (Stop).
	bool Accept(const FSetRequest& R, bool& Stop)
	{
		SndBankSet* Set = R.Set;
		if (R.Kind == 0)
		{
			if (Set->State == SND_BANK_SET_LOADING || Set->State == SND_BANK_SET_LOADED)
			{
				SND_fn_vDebugTrace("Warning: BankSet already loaded or is being loaded.");
				return false;
			}
			// A load is also taken from UNLOADING: a set on its way out can be turned round, and a
			// set left in that state by a failed load can be tried again.
			if (Set->State < SND_BANK_SET_FAILED || Set->State > SND_BANK_SET_UNLOADED)
				return false;
			Set->State = SND_BANK_SET_LOADING;
		}
		else
		{
			if (Set->State == SND_BANK_SET_UNLOADING || Set->State == SND_BANK_SET_UNLOADED)
			{
				SND_fn_vDebugTrace("BankSet not loaded.");
				return false;
			}
			// Unloading is open to sets that are loading, loaded or failed.
			if (Set->State < SND_BANK_SET_LOADING || Set->State > SND_BANK_SET_FAILED)
				return false;
			Set->State = SND_BANK_SET_UNLOADING;
		}
		SndBankSetEntry* E = Entries(Set);
		for (INT b = 0; b < Set->BankCount; b++)
		{
			SndBankRecord* Bank = SND_fn_pFindOrCreateBank(E[b].BankName);
			if (!Bank)
			{
				SND_fn_vDebugTrace("Error while loading a bank of a BankSet.");
				Stop = true;
				return true;
			}
			// Only the sum is recorded here. If one set drops a bank and another takes it in the
			// same batch, the delta is 0 and the bank is left alone instead of being unloaded and
			// loaded again.
			Bank->PendingDelta += R.Kind == 0 ? 1 : -1;
		}
		return true;
	}

	// Settles the banks of one set and makes the set a job. The first set to reach a bank settles
	// its whole delta and clears it: with two queued loads sharing an unused bank, the first finds
	// delta 2, requests the load and sets the count to 2, and the second skips the bank.
	void Apply(SndBankSet* Set)
	{
		SndBankSetEntry* E = Entries(Set);
		for (INT b = 0; b < Set->BankCount; b++)
		{
			SndBankRecord* Bank = SND_fn_pFindBank(E[b].BankName);
			if (!Bank || !Bank->PendingDelta)
				continue;
			INT D = Bank->PendingDelta;
			const INT C = Bank->RefCount;
			// Keeps the count from going below zero: with count 1 and delta -3, D becomes -1 and
			// the new count is 0.
			if (D < 0 && C < -D)
				D = -C;
			// Count 0 with delta 1 requests the load; count 1 with delta 1 only raises the count
			// to 2, as the bank is already held. Count 1 with delta -1 reaches 0 and requests the
			// unload.
			if (C < D)
			{
				SndBankRecord* H = SND_fn_pRequestBankLoad(Bank->Name, 0);
				if (!H)
					SND_fn_vDebugTrace("Error while loading a bank of a BankSet.");
				E[b].LoadHandle = PlatformAddr32(H);
				E[b].UnloadHandle = 0;
			}
			else if (C + D == 0)
			{
				SndBankRecord* H = SND_fn_pRequestBankUnload(Bank->Name);
				if (!H)
					SND_fn_vDebugTrace("Error while unloading a bank of a BankSet.");
				E[b].UnloadHandle = PlatformAddr32(H);
				E[b].LoadHandle = 0;
			}
			Bank->RefCount = C + D;
			Bank->PendingDelta = 0;
		}
		AddJob(Set);
	}

	// True when the set's check is finished.
	bool LoadCheck(SndBankSet* Set)
	{
		SndBankSetEntry* E = Entries(Set);
		bool Error = false, InProgress = false;
		// Stops at the first bank that is busy or failed, so a failure further down the list shows
		// on a later call. Entries without a load handle have nothing to wait for.
		for (INT b = 0; b < Set->BankCount && !Error && !InProgress; b++)
		{
			if (!E[b].LoadHandle)
				continue;
			switch (SND_fn_eGetBankLoadStatus(Handle(E[b].LoadHandle)))
			{
			case 3:
				E[b].LoadHandle = 0;
				break;
			case 2:
				InProgress = true;
				break;
			default:
				Error = true;
				break;
			}
		}
		if (Error)
		{
			// One failed bank gives up the whole set: each of its banks still counted loses one
			// count, and those at 1 are asked to unload. Returning true ends the job, so the set
			// rests in UNLOADING until a new load request takes it.
			Set->State = SND_BANK_SET_UNLOADING;
			for (INT b = 0; b < Set->BankCount; b++)
			{
				SndBankRecord* Bank = SND_fn_pFindBank(E[b].BankName);
				if (!Bank || !Bank->RefCount)
					continue;
				if (Bank->RefCount == 1)
				{
					SndBankRecord* H = SND_fn_pRequestBankUnload(Bank->Name);
					if (!H)
						SND_fn_vDebugTrace("Error while unloading a bank of a BankSet.");
					E[b].UnloadHandle = PlatformAddr32(H);
				}
				Bank->RefCount--;
			}
			return true;
		}
		if (!InProgress)
			Set->State = SND_BANK_SET_LOADED;
		return !InProgress;
	}

	bool UnloadCheck(SndBankSet* Set)
	{
		SndBankSetEntry* E = Entries(Set);
		for (INT b = 0; b < Set->BankCount; b++)
		{
			if (!E[b].UnloadHandle)
				continue;
			// Only status 1 holds the set back; finished banks drop their handle, so a later call
			// does not ask about them again.
			const INT Status = SND_fn_eGetBankUnloadStatus(Handle(E[b].UnloadHandle));
			if (Status == 1)
				return false;
			if (Status == 2)
				E[b].UnloadHandle = 0;
		}
		Set->State = SND_BANK_SET_UNLOADED;
		return true;
	}
}

void SND_fn_vLoadBankSets(const SndBankSetTable& Table)
{
	FLock Lock;
	// Comes first because queued requests and jobs point into the old block. If the new table is
	// empty or cannot be allocated, the project is left with no sets and mode 1.
	SND_fn_vFreeBankSets();
	if (!Table.Records || !Table.Count)
		return;
	uint64_t Entries = 0;
	for (DWORD s = 0; s < Table.Count; s++)
		Entries += (DWORD)(INT)Word(Table.Records + (size_t)s * 64 + 60);
	// The sum is made in 64 bits so that large counts cannot wrap before the limit check. Two sets
	// with 3 and 1 banks need 2 * 64 + 4 * 60 = 368 bytes, the entries starting at byte 128.
	const uint64_t Size = (uint64_t)Table.Count * sizeof(SndBankSet) + Entries * sizeof(SndBankSetEntry);
	auto* Block = Size <= 0x7FFFFFFF ? (BYTE*)SndMalloc((size_t)Size) : nullptr;
	if (!Block)
		return;
	auto* Sets = (SndBankSet*)Block;
	// Next runs on across the sets, so each list directly follows the one before it.
	auto* Next = (SndBankSetEntry*)(Block + (size_t)Table.Count * sizeof(SndBankSet));
	for (DWORD s = 0; s < Table.Count; s++)
	{
		const BYTE* R = Table.Records + (size_t)s * 64;
		SndBankSet& Set = Sets[s];
		memcpy(Set.Name, R, sizeof(Set.Name));
		// The terminator is forced, since a stored name may fill its whole field.
		Set.Name[sizeof(Set.Name) - 1] = 0;
		Set.State = SND_BANK_SET_UNLOADED;
		Set.BankCount = (INT)Word(R + 60);
		const DWORD From = Word(R + 56);
		Set.Banks = Set.BankCount ? PlatformAddr32(Next) : 0;
		const BYTE* Source = From ? (const BYTE*)PlatformPtr(From) : nullptr;
		for (INT b = 0; b < Set.BankCount; b++, Next++)
		{
			memcpy(Next->BankName, Source + (size_t)b * 60, sizeof(Next->BankName));
			Next->BankName[sizeof(Next->BankName) - 1] = 0;
			Next->LoadHandle = Next->UnloadHandle = 0;
		}
	}
	GSets.Block = Block;
	GSets.Sets = Sets;
	GSets.Count = (INT)Table.Count;
	GSets.Mode = 2;
}

void SND_fn_vFreeBankSets()
{
	FLock Lock;
	SndFree(GSets.Block);
	GSets.Block = nullptr;
	GSets.Sets = nullptr;
	GSets.Count = 0;
	GSets.Mode = 1;
	GSets.Requests.clear();
	GSets.Jobs.clear();
}

INT SND_fn_lGetBankSetMode()
{
	return GSets.Mode;
}

INT SND_fn_lGetBankSetCount()
{
	return GSets.Count;
}

SndBankSet* SND_fn_pGetBankSet(INT Index)
{
	return Index >= 0 && Index < GSets.Count ? &GSets.Sets[Index] : nullptr;
}

SndBankSetEntry* SND_fn_pGetBankSetEntry(SndBankSet* Set, INT Index)
{
	return Set && Index >= 0 && Index < Set->BankCount ? &Entries(Set)[Index] : nullptr;
}

SndBankSet* SND_fn_pRequestBankSetLoad(const char* Name, INT Mode)
{
	return Request(Name, Mode, 0);
}

SndBankSet* SND_fn_pRequestBankSetUnload(const char* Name, INT Mode)
{
	return Request(Name, Mode, 1);
}

void SND_fn_vProcessBankSetRequests()
{
	FLock Lock;
	if (GSets.Mode != 2 || GSets.Requests.empty())
		return;
	bool Stop = false;
	// All requests are accepted before any is applied, so that a bank's delta is complete when it
	// is acted on.
	for (auto It = GSets.Requests.begin(); It != GSets.Requests.end() && !Stop;)
		if (Accept(*It, Stop))
			++It;
		else
			It = GSets.Requests.erase(It);
	while (!GSets.Requests.empty())
	{
		SndBankSet* Set = GSets.Requests.front().Set;
		GSets.Requests.pop_front();
		Apply(Set);
	}
}

void SND_fn_vServiceBankSetJobs()
{
	FLock Lock;
	// The bank layer gets its turn before the checks, which then read the statuses it has reached
	// in this call.
	SND_fn_vServiceBankRequests();
	for (size_t i = 0; i < GSets.Jobs.size();)
	{
		SndBankSet* Set = GSets.Jobs[i];
		bool Finished = false;
		if (Set->State == SND_BANK_SET_LOADING)
			Finished = LoadCheck(Set);
		else if (Set->State == SND_BANK_SET_UNLOADING)
			Finished = UnloadCheck(Set);
		// Erasing moves the next job to index i, so i advances only when the job stays.
		if (Finished)
			GSets.Jobs.erase(GSets.Jobs.begin() + (std::ptrdiff_t)i);
		else
			i++;
	}
}

// The codes returned differ from the state numbers: LOADING (1) gives 2, LOADED (2) gives 3 and
// FAILED (3) gives 1. A set that is unloading or unloaded gives 0 and a trace, which is also how a
// failed load appears.
INT SND_fn_eGetBankSetLoadStatus(SndBankSet* Set)
{
	FLock Lock;
	if (!Set)
	{
		SND_fn_vDebugTrace("Invalid sound bank handle.");
		return 0;
	}
	switch (Set->State)
	{
	case SND_BANK_SET_LOADING:
		return 2;
	case SND_BANK_SET_LOADED:
		return 3;
	case SND_BANK_SET_FAILED:
		return 1;
	default:
	{
		char Text[SND_BANK_SET_NAME_SIZE + 48];
		snprintf(Text, sizeof(Text), "Invalid load status for BankSet %s.", Set->Name);
		SND_fn_vDebugTrace(Text);
		return 0;
	}
	}
}

INT SND_fn_eGetBankSetUnloadStatus(SndBankSet* Set)
{
	FLock Lock;
	if (!Set)
	{
		SND_fn_vDebugTrace("Invalid sound bank handle.");
		return 0;
	}
	if (Set->State == SND_BANK_SET_UNLOADING)
		return 1;
	if (Set->State == SND_BANK_SET_UNLOADED)
		return 2;
	SND_fn_vDebugTrace("Invalid load status.");
	return 0;
}

INT SND_fn_bLoadBankSet(const char* Name)
{
	SndBankSet* Set = SND_fn_pRequestBankSetLoad(Name, 0);
	if (!Set)
		return 0;
	INT Status = SND_fn_eGetBankSetLoadStatus(Set);
	// Pending ends the wait once no request or job can change the set any more. A set already
	// loading from an earlier request is waited for through its existing job.
	for (INT Poll = 0; Status == 2 && Poll < BLOCKING_POLLS && Pending(Set); Poll++)
	{
		SND_fn_vServiceBankSetJobs();
		SndFilePollAsync();
		Status = SND_fn_eGetBankSetLoadStatus(Set);
	}
	return Status == 3 ? 1 : 0;
}

INT SND_fn_bUnloadBankSet(const char* Name)
{
	SndBankSet* Set = SND_fn_pRequestBankSetUnload(Name, 0);
	if (!Set)
		return 0;
	// A set that failed to load waits in state 4 with no job: nothing
	// would end this wait, so it ends when nothing is pending.
	INT Status = SND_fn_eGetBankSetUnloadStatus(Set);
	for (INT Poll = 0; Status == 1 && Poll < BLOCKING_POLLS && Pending(Set); Poll++)
	{
		SND_fn_vServiceBankSetJobs();
		SndFilePollAsync();
		Status = SND_fn_eGetBankSetUnloadStatus(Set);
	}
	return Status == 2 ? 1 : 0;
}

// The table, the set states and the bank counts stay as they are; only the work in progress is
// forgotten.
void SND_fn_vClearBankSetJobs()
{
	FLock Lock;
	GSets.Requests.clear();
	GSets.Jobs.clear();
}

INT SND_fn_lGetBankSetJobCount()
{
	return (INT)GSets.Jobs.size();
}

void SND_fn_vReloadBankSets()
{
	// Deferred requests and running jobs are finished first, so that the states read below are
	// settled.
	SND_fn_vProcessBankSetRequests();
	for (INT Poll = 0; SND_fn_lGetBankSetJobCount() && Poll < BLOCKING_POLLS; Poll++)
	{
		SND_fn_vServiceBankSetJobs();
		SndFilePollAsync();
	}
	std::vector<INT> Reloaded;
	for (INT i = 0; i < GSets.Count; i++)
		if (GSets.Sets[i].State == SND_BANK_SET_LOADED)
		{
			// Every loaded set is unloaded before the first is loaded again. Reloading them one by
			// one would leave a bank shared by two sets with a count of 1, and it would never
			// leave memory.
			SND_fn_bUnloadBankSet(GSets.Sets[i].Name);
			Reloaded.push_back(i);
		}
	for (INT i : Reloaded)
		SND_fn_bLoadBankSet(GSets.Sets[i].Name);
}
