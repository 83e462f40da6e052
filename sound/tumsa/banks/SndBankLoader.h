#pragma once
#include "core/base/Types.h"

struct SndBankRecord;
struct SndStrmFile;
struct SndTransferHandle;

// The bank loader: reads a bank file ("<name>.SB4" in the data
// directories) through a streaming file without blocking, one bounded
// piece of work per tick, and fills the bank record: header, entries
// (linked into the project as its events), resource records prepared from
// the descriptions, shared data, memory blocks (read through two staging
// buffers of 0x8000 bytes that alternate with the copies into the blocks).
// The file is checked before anything is sized from it: the counts and
// sizes against the file's length, every description against its block,
// every entry's references; a bank that fails any check reports error 13
// and ends failed. Every failure runs the clean-up, which gives back all
// that the load allocated but the entry table (the bank manager's). Under
// the engine's main lock.

constexpr DWORD SND_BANK_STAGING_SIZE = 0x8000;

enum : INT
{
	SND_BANK_STEP_CLEANUP = 19,
	SND_BANK_STEP_FAILED = 20,
	SND_BANK_STEP_LOADED = 21,
};

enum : INT
{
	SND_BANK_STATUS_IDLE = 0,
	SND_BANK_STATUS_WORKING = 1,
	SND_BANK_STATUS_FAILED = 2,
	SND_BANK_STATUS_LOADED = 3,
};

struct SndBankLoader
{
	INT Idle;
	INT Step;
	INT CleanupStep;
	SndBankRecord* Bank;
	BYTE* Descriptions;
	DWORD* Header;
	SndStrmFile* Stream;
	INT ReadComplete;
	DWORD FileOffset;
	DWORD FileSize;
	DWORD ReadWanted;
	DWORD ReadReceived;
	BYTE* ReadDestination;
	BYTE* ReadStart;
	INT TransferIdle;
	// The staging buffer being filled and the one being copied (0, 1, or
	// -2 for none).
	INT Filling;
	INT Copying;
	DWORD BlockSize;
	BYTE* Staging[2];
	DWORD StagingFill[2];
	DWORD BlockRead;
	DWORD BlockWritten;
	SndTransferHandle* Transfer;
	// Blocks allocated, descriptions prepared, records and blocks released
	// in the clean-up.
	DWORD BlocksAllocated;
	DWORD Prepared;
	DWORD RecordsReleased;
	DWORD BlocksReleased;
	INT Preparation;
	// Each block's size (the table holds its address once allocated).
	DWORD* BlockSizes;
	// The bank's resources have their ids (bit 0).
	INT Registered;
	// Staging pieces read, and the buffer of each of the first ones (for
	// inspection).
	DWORD PiecesRead;
	INT PieceBuffers[8];
};

void SND_fn_vInitBankLoader(SndBankLoader* Loader);
void SND_fn_vStartBankLoad(SndBankLoader* Loader, SndBankRecord* Bank);
void SND_fn_vTickBankLoad(SndBankLoader* Loader);
// 0 idle, 1 working, 2 failed, 3 loaded; 2 and 3 make the loader idle.
INT SND_fn_eGetBankLoadStatus(SndBankLoader* Loader);
void SND_fn_vAbortBankLoad(SndBankLoader* Loader);
// Aborts and runs the clean-up to its end, frees the staging buffers, and
// the loader itself when bit 0 of Flags is set (it then came from
// SND_fn_pCreateBankLoader).
void SND_fn_vDestroyBankLoader(SndBankLoader* Loader, INT Flags);
SndBankLoader* SND_fn_pCreateBankLoader();

// The bank's events' loaded words cleared (the loader's clean-up and the
// unloader). Its events and resources are found only while the bank layer
// marks the bank loaded.
void SndForgetBank(SndBankRecord* Bank);
