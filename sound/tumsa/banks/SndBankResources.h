#pragma once
#include "core/base/Types.h"

// The project's services to the bank loader and unloader: the checks of a
// bank's descriptions and entries, the preparation and release of a
// bank's resources, the linking of its entries (its events) and the stops
// an unload needs. Under the engine's main lock.

struct SndResource;
struct SndEvent;

// Where a description finds its data: the first memory block of each
// sub-block id (null when the bank has none) and the shared data.
struct SndBankBlocks
{
	bool Has[4];
	BYTE* Block[4];
	DWORD BlockSize[4];
	BYTE* Shared;
	DWORD SharedSize;
};

// Whether a description (148 bytes) is of a kind the project knows and its
// data lies where it says: a sample's or MultiTrack's range inside its
// block, a stored record inside the shared data.
bool SndCheckBankDescription(const BYTE* Description, const SndBankBlocks& Blocks);
// The entries and resources of the bank being loaded, where its
// references find the bank's own events and resources (it is not among
// the loaded banks yet).
struct SndBankEvents
{
	SndEvent* Entries;
	DWORD Count;
	SndResource* Resources = nullptr;
	DWORD ResourceCount = 0;
};

// Whether an entry is of a known event type whose references resolve: ids
// to events and resources of the loaded banks (the project's lookups) or of
// the bank itself (SND_BANK_NONE where a reference may be
// none), offsets inside the shared data.
bool SndCheckBankEntry(const SndEvent* Entry, DWORD SharedSize, const SndBankEvents& Bank);

// Prepares the description into its runtime record: a handle to poll, or
// -1 when it cannot be prepared. Samples go through the tool manager's
// transfer; the other kinds are prepared at once, their stored records'
// resource ids found as the bank's entries find theirs.
INT SndPrepareResource(const BYTE* Description, SndResource* Runtime, const SndBankBlocks& Blocks, const SndBankEvents& Bank);
// 0 for no handle; 2 while busy; else the preparation is over (3 when the
// resource was prepared: its loaded word becomes 1, else 0) and the handle
// is freed.
INT SndPollPreparation(INT Handle);
// Releases a prepared resource in the tool manager (samples and
// MultiTracks) and clears its kind and loaded word.
void SndReleaseResource(SndResource* Runtime);

// Resolves the entry's references in place (checked first with
// SndCheckBankEntry): non-zero when every one was resolved.
INT SndLinkBankEntry(SndEvent* Entry, BYTE* Shared, DWORD SharedSize, const SndBankEvents& Bank);
// Stops what still plays the resource, with the warning when it had to.
void SndStopResourceForUnload(SndResource* Runtime);
