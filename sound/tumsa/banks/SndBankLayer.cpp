/*
 * Loads and unloads sound banks one job at a time and finds events and resources in them. A
 * request changes the bank's state and usually queues a job; SND_fn_vServiceBankRequests, called
 * again and again, moves the front job forward through the reader or the unloader. The blocking
 * calls make a request and then poll that service until the state settles. All of it shares
 * GBanks, whose list owns the bank records, and SND_fn_bInitBankMode has to succeed before a
 * record can be created.
 */
#include "sound/tumsa/banks/SndBankLayer.h"

#include "sound/tumsa/banks/SndBankLoader.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/banks/SndBankSets.h"
#include "sound/tumsa/banks/SndBankUnloader.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/data/SndText.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/voices/SndResource.h"

#include <deque>

namespace
{
	enum EJob : INT
	{
		JOB_LOAD = 0,
		JOB_UNLOAD = 1,
	};

	// The bank pointer is borrowed from the record list, so the queue has to be emptied before
	// records are freed.
	struct FJob
	{
		EJob Kind;
		SndBankRecord* Bank;
	};

	struct FBankLayer
	{
		bool Initialised;
		// Records are linked in order of creation. They stay in the list after an unload, so a
		// record pointer remains valid until FreeRecords.
		SndBankRecord* Head;
		SndBankRecord* Tail;
		INT Count;
		std::deque<FJob> Queue;
		SndBankLoader* Reader;
		SndBankUnloader* Unloader;
	};
	FBankLayer GBanks;

	// Polls of a blocking operation before it gives up: far more than any
	// bank takes, so only a reader that never ends reaches it.
	constexpr INT BLOCKING_POLLS = 1 << 22;

	struct FLock
	{
		FLock() { g_hMutexSnd.Acquire(__FILE__); }
		~FLock() { g_hMutexSnd.Release(); }
	};

	void RemoveJobs(SndBankRecord* Bank, EJob Kind)
	{
		// In this state the bank may have two load jobs: the aborted one that is still finishing
		// and the new one behind it. Removing only the first leaves a job to see the aborted read
		// to its end. If the bank is really being unloaded, its single load job is the one
		// removed.
		const bool FirstOnly = Kind == JOB_LOAD && Bank->State == SND_BANK_UNLOADING_LOAD_QUEUED;
		for (auto It = GBanks.Queue.begin(); It != GBanks.Queue.end();)
			if (It->Bank == Bank && It->Kind == Kind)
			{
				It = GBanks.Queue.erase(It);
				if (FirstOnly)
					return;
			}
			else
				++It;
	}

	// What the layer frees of a bank the loader gave back or the
	// unloader released: the entry table and its copy.
	void FreeEntryTable(SndBankRecord* Bank)
	{
		// Both pointers are cleared afterwards because FreeRecords comes through here again for
		// banks that were already unloaded.
		SndFree(Bank->Entries);
		SndFree(Bank->EntriesCopy);
		Bank->Entries = Bank->EntriesCopy = nullptr;
	}

	bool ReaderHoldsBank()
	{
		// True only during a read; the index lookups and the abort of a load depend on it.
		return GBanks.Reader && !GBanks.Reader->Idle && GBanks.Reader->Bank;
	}

	// One step of a load job: true once the job is finished.
	bool LoadStep(SndBankRecord* Bank)
	{
		// This overload asks the reader, not the bank record, and its values differ from the
		// numbers returned for a record.
		switch (SND_fn_eGetBankLoadStatus(GBanks.Reader))
		{
		case SND_BANK_STATUS_IDLE:
			SND_fn_vStartBankLoad(GBanks.Reader, Bank);
			Bank->State = SND_BANK_LOADING;
			SND_fn_vTickBankLoad(GBanks.Reader);
			return false;
		case SND_BANK_STATUS_WORKING:
			SND_fn_vTickBankLoad(GBanks.Reader);
			return false;
		case SND_BANK_STATUS_FAILED:
			// A read also ends here after an abort, so the state tells the cases apart: still
			// LOADING is a real failure, UNLOADING means an unload was requested meanwhile, and
			// UNLOADING_LOAD_QUEUED means a load was asked for again after that, whose own job
			// still waits in the queue.
			if (Bank->State == SND_BANK_LOADING)
				Bank->State = SND_BANK_LOAD_FAILED;
			else if (Bank->State == SND_BANK_UNLOADING)
				Bank->State = SND_BANK_UNLOADED;
			else if (Bank->State == SND_BANK_UNLOADING_LOAD_QUEUED)
				Bank->State = SND_BANK_LOAD_QUEUED;
			FreeEntryTable(Bank);
			return true;
		default:
			Bank->State = SND_BANK_LOADED;
			Bank->Loaded = 1;
			// Resource references are resolved anew whenever the set of loaded banks changes;
			// UnloadStep does the same.
			SND_fn_vResolveResourceReferences();
			return true;
		}
	}

	bool UnloadStep(SndBankRecord* Bank)
	{
		switch (SND_fn_eGetBankUnloadStatus(GBanks.Unloader))
		{
		case SND_BANK_UNLOAD_IDLE:
			SND_fn_vStartBankUnload(GBanks.Unloader, Bank);
			Bank->State = SND_BANK_UNLOADING;
			SND_fn_vTickBankUnload(GBanks.Unloader);
			return false;
		case SND_BANK_UNLOAD_WORKING:
			SND_fn_vTickBankUnload(GBanks.Unloader);
			return false;
		default:
			// If a load was requested during the unload, the bank goes back to LOAD_QUEUED instead
			// of UNLOADED, and the load job already in the queue picks it up.
			if (Bank->State == SND_BANK_UNLOADING)
				Bank->State = SND_BANK_UNLOADED;
			else if (Bank->State == SND_BANK_UNLOADING_LOAD_QUEUED)
				Bank->State = SND_BANK_LOAD_QUEUED;
			Bank->Loaded = 0;
			FreeEntryTable(Bank);
			SND_fn_vResolveResourceReferences();
			return true;
		}
	}

	bool NeedsUnload(const SndBankRecord* B)
	{
		// A bank whose load failed or is still queued counts too: its unload request only has to
		// settle the state. Loaded is tested as well, since it stays set until UnloadStep
		// finishes.
		return B->Loaded ||
			(B->State != SND_BANK_UNLOAD_QUEUED && B->State != SND_BANK_UNLOADING && B->State != SND_BANK_UNLOADED);
	}

	void PumpQueue()
	{
		// The poll limit of 4,194,304 rounds ends the loop even if a job never finishes.
		for (INT Poll = 0; !GBanks.Queue.empty() && Poll < BLOCKING_POLLS; Poll++)
		{
			SND_fn_vServiceBankRequests();
			SndFilePollAsync();
		}
	}

	void FreeRecords()
	{
		for (SndBankRecord *B = GBanks.Head, *Next; B; B = Next)
		{
			// Next is read before the record is freed.
			Next = B->Next;
			FreeEntryTable(B);
			SndFree(B);
		}
		GBanks.Head = GBanks.Tail = nullptr;
		GBanks.Count = 0;
	}

	// Every bank unloaded and its record freed, the reader and the
	// unloader destroyed: 1 when every unload ended cleanly.
	INT ReleaseBanks()
	{
		INT Clean = 1;
		// The unload stands before Clean in the condition, so one failure does not make the
		// short-circuit skip the remaining banks.
		for (SndBankRecord* B = GBanks.Head; B; B = B->Next)
			if (NeedsUnload(B))
				Clean = SND_fn_bUnloadBankBlocking(B->Name) && Clean;
		// Unloads already on their way end before their records go.
		PumpQueue();
		// Jobs left over after the poll limit point at records that are about to be freed.
		GBanks.Queue.clear();
		FreeRecords();
		SND_fn_vClearBankSetJobs();
		SND_fn_vDestroyBankLoader(GBanks.Reader, 1);
		SND_fn_vDestroyBankUnloader(GBanks.Unloader, 1);
		GBanks.Reader = nullptr;
		GBanks.Unloader = nullptr;
		GBanks.Initialised = false;
		return Clean;
	}

	const SndEvent* BankEvents(const SndBankRecord* Bank, DWORD& Count)
	{
		// A bank without an entry table reports zero events, whatever its header says.
		Count = Bank->Entries ? SndBankEntryCount(Bank) : 0;
		return Bank->Entries;
	}
}

SndBankRecord* SND_fn_pFindBank(const char* Name)
{
	// Names match without regard to case. Neither this function nor SND_fn_pFindOrCreateBank takes
	// the lock; the two request functions hold it around their calls.
	for (SndBankRecord* B = GBanks.Head; B; B = B->Next)
		if (!SND_fn_lCompareNoCase(B->Name, Name))
			return B;
	return nullptr;
}

SndBankRecord* SND_fn_pFindOrCreateBank(const char* Name)
{
	if (!Name)
		return nullptr;
	if (SndBankRecord* B = SND_fn_pFindBank(Name))
		return B;
	// Without the bank layer (a map-mode project, or none) a record would
	// be one that nothing loads or frees.
	if (!GBanks.Initialised)
		return nullptr;
	auto* B = (SndBankRecord*)SndMalloc(sizeof(SndBankRecord));
	if (!B)
	{
		SndReportError(SND_ERR_MEMORY, "Problem while Allocating memory.", SND_SEVERITY_ERROR);
		return nullptr;
	}
	*B = {};
	// The copy is bounded, so a longer name is cut to SND_PROJECT_NAME_LENGTH characters.
	SND_fn_vCopyString(B->Name, Name, SND_PROJECT_NAME_LENGTH + 1);
	B->State = SND_BANK_UNLOADED;
	if (GBanks.Tail)
		GBanks.Tail->Next = B;
	else
		GBanks.Head = B;
	GBanks.Tail = B;
	GBanks.Count++;
	return B;
}

SndBankRecord* SND_fn_pRequestBankLoad(const char* Name, DWORD Option)
{
	FLock Lock;
	SndBankRecord* B = SND_fn_pFindOrCreateBank(Name);
	if (!B)
	{
		SndReportError(SND_ERR_FAILED, "Bank not found.", SND_SEVERITY_ERROR);
		return nullptr;
	}
	// The option is stored before the state is looked at, so it changes even when the request is
	// then refused.
	B->Option = Option;
	switch (B->State)
	{
	case SND_BANK_LOAD_FAILED:
	case SND_BANK_UNLOADED:
		GBanks.Queue.push_back({JOB_LOAD, B});
		B->State = SND_BANK_LOAD_QUEUED;
		return B;
	case SND_BANK_UNLOAD_QUEUED:
		// The bank is still fully in memory, so dropping the unload job is enough and nothing is
		// read again.
		RemoveJobs(B, JOB_UNLOAD);
		B->State = SND_BANK_LOADED;
		return B;
	case SND_BANK_UNLOADING:
		// The load waits behind the running unload; UnloadStep then turns the state into
		// LOAD_QUEUED.
		GBanks.Queue.push_back({JOB_LOAD, B});
		B->State = SND_BANK_UNLOADING_LOAD_QUEUED;
		return B;
	case SND_BANK_LOAD_QUEUED:
	case SND_BANK_LOADING:
	case SND_BANK_LOADED:
	case SND_BANK_UNLOADING_LOAD_QUEUED:
		// Null here means that no new load was started, so SND_fn_bLoadBankBlocking returns 0 for
		// a bank that is already loaded.
		SND_fn_vDebugTrace("Warning: Bank is already loaded or is being loaded.");
		return nullptr;
	default:
		return nullptr;
	}
}

SndBankRecord* SND_fn_pRequestBankUnload(const char* Name)
{
	FLock Lock;
	SndBankRecord* B = Name ? SND_fn_pFindBank(Name) : nullptr;
	if (!B)
	{
		SndReportError(SND_ERR_FAILED, "Invalid bank", SND_SEVERITY_ERROR);
		return nullptr;
	}
	switch (B->State)
	{
	case SND_BANK_LOAD_QUEUED:
		RemoveJobs(B, JOB_LOAD);
		B->State = SND_BANK_UNLOADED;
		return B;
	case SND_BANK_LOAD_FAILED:
		B->State = SND_BANK_UNLOADED;
		return B;
	case SND_BANK_LOADING:
		if (ReaderHoldsBank())
		{
			// The load job stays in the queue. LoadStep later sees the reader's failed status and,
			// from UNLOADING, moves the bank to UNLOADED.
			SND_fn_vAbortBankLoad(GBanks.Reader);
			B->State = SND_BANK_UNLOADING;
		}
		else
		{
			// The reader no longer holds a bank, yet the job has not been closed. This step
			// collects the reader's result before the load job is dropped and an unload takes its
			// place.
			LoadStep(B);
			RemoveJobs(B, JOB_LOAD);
			GBanks.Queue.push_back({JOB_UNLOAD, B});
			B->State = SND_BANK_UNLOAD_QUEUED;
		}
		return B;
	case SND_BANK_LOADED:
		GBanks.Queue.push_back({JOB_UNLOAD, B});
		B->State = SND_BANK_UNLOAD_QUEUED;
		return B;
	case SND_BANK_UNLOADING_LOAD_QUEUED:
		RemoveJobs(B, JOB_LOAD);
		B->State = SND_BANK_UNLOADING;
		return B;
	default:
		SND_fn_vDebugTrace("Warning: Bank is already unloaded or is being unloaded.");
		return nullptr;
	}
}

INT SND_fn_eGetBankLoadStatus(SndBankRecord* Bank)
{
	FLock Lock;
	if (!Bank)
	{
		SND_fn_vDebugTrace("Invalid sound bank handle.");
		return 0;
	}
	// The results are 1 failed, 2 still under way, 3 loaded and 0 for states that are no load
	// state. A load waiting behind an unload counts as under way, so the blocking load keeps
	// polling.
	switch (Bank->State)
	{
	case SND_BANK_LOAD_QUEUED:
	case SND_BANK_LOADING:
	case SND_BANK_UNLOADING_LOAD_QUEUED:
		return 2;
	case SND_BANK_LOADED:
		return 3;
	case SND_BANK_LOAD_FAILED:
		return 1;
	default:
		SND_fn_vDebugTrace("Invalid load status.");
		return 0;
	}
}

INT SND_fn_eGetBankUnloadStatus(SndBankRecord* Bank)
{
	FLock Lock;
	if (!Bank)
	{
		SND_fn_vDebugTrace("Invalid sound bank handle.");
		return 0;
	}
	// Here 1 is under way, 2 is unloaded and 0 is any other state, including an unload with a new
	// load queued behind it.
	switch (Bank->State)
	{
	case SND_BANK_UNLOAD_QUEUED:
	case SND_BANK_UNLOADING:
		return 1;
	case SND_BANK_UNLOADED:
		return 2;
	default:
		SND_fn_vDebugTrace("Invalid load status.");
		return 0;
	}
}

void SND_fn_vServiceBankRequests()
{
	FLock Lock;
	if (!GBanks.Reader || !GBanks.Unloader)
		return;
	// Finished jobs are removed and the next one starts within the same call; the first unfinished
	// job ends it. Only the front job is ever advanced, so requests are served in order.
	while (!GBanks.Queue.empty())
	{
		const FJob Job = GBanks.Queue.front();
		const bool Finished = Job.Kind == JOB_LOAD ? LoadStep(Job.Bank) : UnloadStep(Job.Bank);
		if (!Finished)
			return;
		GBanks.Queue.pop_front();
	}
}

INT SND_fn_bLoadBankBlocking(const char* Name, DWORD Option)
{
	SndBankRecord* B = SND_fn_pRequestBankLoad(Name, Option);
	if (!B)
		return 0;
	INT Status = 2;
	// Jobs queued earlier are served first, so this may also wait for other banks. The file poll
	// lets asynchronous reads progress. At the limit the function returns 0 and the job stays
	// queued.
	for (INT Poll = 0; Status == 2 && Poll < BLOCKING_POLLS; Poll++)
	{
		SND_fn_vServiceBankRequests();
		Status = SND_fn_eGetBankLoadStatus(B);
		SndFilePollAsync();
	}
	return Status == 3 ? 1 : 0;
}

INT SND_fn_bUnloadBankBlocking(const char* Name)
{
	SndBankRecord* B = SND_fn_pRequestBankUnload(Name);
	if (!B)
		return 0;
	INT Status = 1;
	for (INT Poll = 0; Status == 1 && Poll < BLOCKING_POLLS; Poll++)
	{
		SND_fn_vServiceBankRequests();
		Status = SND_fn_eGetBankUnloadStatus(B);
	}
	return Status == 2 ? 1 : 0;
}

INT SND_fn_bLoadBank(const char* Name)
{
	if (!GBanks.Initialised)
	{
		SND_fn_vDebugTrace("Cannot load Bank until InitDataLoad succeded.");
		return 0;
	}
	return SND_fn_bLoadBankBlocking(Name, 0);
}

INT SND_fn_bUnloadBank(const char* Name)
{
	return SND_fn_bUnloadBankBlocking(Name);
}

INT SND_fn_bInitBankMode()
{
	// A project loaded over another: the earlier banks go first.
	if (GBanks.Initialised)
		ReleaseBanks();
	GBanks.Queue.clear();
	GBanks.Initialised = true;
	GBanks.Reader = SND_fn_pCreateBankLoader();
	GBanks.Unloader = SND_fn_pCreateBankUnloader();
	if (!GBanks.Reader || !GBanks.Unloader)
	{
		// One of the two may have been created, so both are handed back and the layer returns to
		// its uninitialised state.
		SND_fn_vDestroyBankLoader(GBanks.Reader, 1);
		SND_fn_vDestroyBankUnloader(GBanks.Unloader, 1);
		GBanks.Reader = nullptr;
		GBanks.Unloader = nullptr;
		GBanks.Initialised = false;
		SndReportError(SND_ERR_MEMORY, "Problem while Allocating memory.", SND_SEVERITY_ERROR);
		return 0;
	}
	return 1;
}

INT SND_fn_bShutdownBankMode()
{
	if (!GBanks.Initialised)
	{
		SND_fn_vDebugTrace("ERROR: Cannot unload project, project has not been initialized yet.");
		return 0;
	}
	const INT Clean = ReleaseBanks();
	SND_fn_vFreeBankSets();
	return Clean;
}

void SND_fn_vReleaseBankMode()
{
	// Unlike SND_fn_bShutdownBankMode, this stays silent when bank mode is off and does not free
	// the bank sets.
	if (GBanks.Initialised)
		ReleaseBanks();
}

bool SND_fn_bIsBankModeInitialised()
{
	return GBanks.Initialised;
}

void SND_fn_vReloadBanks()
{
	if (!GBanks.Initialised)
		return;
	if (SND_fn_lGetBankSetMode() == 2)
	{
		SND_fn_vReloadBankSets();
		return;
	}
	// Pending jobs finish first, so the loop meets banks in settled states. Each one is unloaded
	// before its load because a load request for a loaded bank is refused. Banks that failed
	// earlier get another try.
	PumpQueue();
	for (SndBankRecord* B = GBanks.Head; B; B = B->Next)
		if (NeedsUnload(B))
		{
			SND_fn_bUnloadBankBlocking(B->Name);
			SND_fn_bLoadBankBlocking(B->Name, 0);
		}
}

INT SND_fn_lGetBankCount()
{
	return GBanks.Count;
}

INT SND_fn_lGetBankQueueLength()
{
	return (INT)GBanks.Queue.size();
}

SndBankLoader* SND_fn_pGetBankReader()
{
	return GBanks.Reader;
}

SndResource* SND_fn_pGetBankBinaryResource(DWORD Index)
{
	if (!ReaderHoldsBank())
		return nullptr;
	SndBankRecord* B = GBanks.Reader->Bank;
	// Index comes from a reference stored in the bank being read. The range check also turns
	// SND_BANK_NONE into null.
	if (!B->Resources || Index >= SndBankDescriptionCount(B))
		return nullptr;
	return &B->Resources[Index];
}

SndEvent* SND_fn_pGetBankBinaryEvent(DWORD Index)
{
	if (!ReaderHoldsBank())
		return nullptr;
	SndBankRecord* B = GBanks.Reader->Bank;
	if (!B->Entries || Index >= SndBankEntryCount(B))
		return nullptr;
	return &B->Entries[Index];
}

SndEvent* SND_fn_pGetBankEventById(DWORD Id)
{
	for (SndBankRecord* B = GBanks.Head; B; B = B->Next)
	{
		if (!B->Loaded)
			continue;
		DWORD Count = 0;
		const SndEvent* E = BankEvents(B, Count);
		// The search relies on entries sorted by rising id. The empty test comes first because
		// E[0] and E[Count - 1] need at least one entry.
		if (!Count || Id < E[0].Id() || Id > E[Count - 1].Id())
			continue;
		DWORD Low = 0, High = Count - 1;
		// With ids 10, 20, 30, 40 and a search for 25, Mid is 1 and Low becomes 2; then Mid is 2
		// and High becomes 2. The loop ends on 30, so the comparison after it is needed, and the
		// search moves on to the next bank.
		while (Low < High)
		{
			const DWORD Mid = (Low + High) / 2;
			if (E[Mid].Id() == Id)
				return &B->Entries[Mid];
			if (E[Mid].Id() < Id)
				Low = Mid + 1;
			else
				High = Mid;
		}
		if (E[Low].Id() == Id)
			return &B->Entries[Low];
	}
	return nullptr;
}

SndResource* SND_fn_pGetBankResourceById(DWORD Id)
{
	for (SndBankRecord* B = GBanks.Head; B; B = B->Next)
	{
		if (!B->Loaded || !B->Resources)
			continue;
		const DWORD Count = SndBankDescriptionCount(B);
		// Descriptions are scanned one by one, with no order assumed. If two loaded banks hold the
		// same id, the one created first wins.
		for (DWORD r = 0; r < Count; r++)
			if (B->Resources[r].Id == Id)
				return &B->Resources[r];
	}
	return nullptr;
}
