#pragma once
#include "core/base/Types.h"

struct SndEvent;
struct SndResource;

constexpr INT SND_BANK_NAME_SIZE = 55;

// One bank of the project (the bank manager owns it): what the bank loader
// fills and the unloader releases. The memory-block table holds {sub-block
// id, size} pairs as the file gives them; the loader replaces each size by
// the block's 32-bit engine address.
struct SndBankRecord
{
	// Non-zero: the bank needs no loading (the unloader clears it).
	INT NoLoad;
	char Name[SND_BANK_NAME_SIZE + 1];
	// The 28-byte header as read (the counts below come from it).
	DWORD* Header;
	// Entry count words of 128 bytes: the bank's events; the bank manager
	// frees the table.
	SndEvent* Entries;
	SndResource* Resources;
	BYTE* Shared;
	DWORD* Blocks;
	INT KeepCopies;
	SndEvent* EntriesCopy;
	BYTE* DescriptionsCopy;
	DWORD* BlocksCopy;
	BYTE* SharedCopy;

	// The bank layer's part (SndBankLayer.h): 1 from a successful load
	// until its unload ends; the bank sets' pending +1 / -1 requests and
	// the number of loaded sets holding the bank; the state (1 load queued
	// .. 8 unloaded); the request's option word; the next record of the
	// bank list.
	INT Loaded;
	INT PendingDelta;
	INT RefCount;
	INT State;
	DWORD Option;
	SndBankRecord* Next;
};

// The header's counts (0 without a header).
DWORD SndBankEntryCount(const SndBankRecord* Bank);
DWORD SndBankDescriptionCount(const SndBankRecord* Bank);
DWORD SndBankBlockCount(const SndBankRecord* Bank);
DWORD SndBankSharedSize(const SndBankRecord* Bank);
