#pragma once
#include "core/base/Types.h"

#include <atomic>

class FPlatformEventFlag;

// A re-entrant lock of the sound engine over a kernel event flag (bit 0
// set: free). The thread that holds it takes it again at once and the lock
// is free after as many releases as takes; a release by a thread that does
// not hold it is ignored. Using it before it was ever created reports code
// 4; after it was deleted, code 31 ("<name> is NULL; ..."); either way the
// caller goes on without the lock.
class CSndLock
{
public:
	// KeepsOwner: the taker's source-file name is kept (at most 128
	// characters), for diagnosis.
	CSndLock(const char* Name, bool KeepsOwner);
	~CSndLock();
	CSndLock(const CSndLock&) = delete;
	CSndLock& operator=(const CSndLock&) = delete;

	// A new flag, free; a lock that exists is deleted first.
	void Create();
	// Deletes the flag, held or not.
	void Delete();
	void Acquire(const char* File = nullptr);
	void Release();

	const char* Name() const { return LockName; }
	bool Exists() const { return State == EState::Live; }
	bool HeldByCaller() const;
	INT HoldCount() const { return Holds.load(); }
	// The file name the last taker gave ("" when none or not kept).
	const char* OwnerFile() const { return OwnerFileName; }

private:
	enum class EState
	{
		NeverCreated,
		Live,
		Deleted
	};

	const char* LockName;
	bool KeepsOwner;
	EState State = EState::NeverCreated;
	FPlatformEventFlag* Flag = nullptr;
	std::atomic<uint32_t> Owner{0};
	std::atomic<INT> Holds{0};
	char OwnerFileName[129] = {};
};

// The main lock, held by every public operation of the sound engine, and
// the tool manager's lock; main first, then tool.
extern CSndLock g_hMutexSnd;
extern CSndLock g_hMutexTool;
