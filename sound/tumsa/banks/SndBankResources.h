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
// The resources of the bank being loaded, where its stored records'
// resource ids find the bank's own (it is not among the loaded banks yet).
struct SndLoadingBank
{
	SndResource* Resources;
	DWORD ResourceCount;
};

// Whether an entry is of a known event type and a switch's table of its
// entry count lies inside the shared data (the loader refuses the bank
// otherwise). Its references are resolved afterwards by the project's
// event initialisation (SND_fn_bInitBinaryEvent).
bool SndCheckBankEntry(const SndEvent* Entry, DWORD SharedSize);

// Prepares the description into its runtime record: a handle to poll, or
// -1 when it cannot be prepared. Samples go through the tool manager's
// transfer; the other kinds are prepared at once, their stored records'
// resource ids found as the bank's entries find theirs.
INT SND_fn_pStartResourceLoad(const BYTE* Description, SndResource* Runtime, const SndBankBlocks& Blocks, const SndLoadingBank& Bank);
// Starts the load and polls it to its end: 1 when the resource is loaded.
INT SND_fn_bLoadResource(const BYTE* Description, SndResource* Runtime, const SndBankBlocks& Blocks, const SndLoadingBank& Bank);
// The resource's loaded word (0 for null); whether a type is one of the
// nine resource types.
INT SND_fn_bIsResourceLoaded(const SndResource* Runtime);
INT SND_fn_bIsValidResourceType(INT Type);
// 0 for no handle; 2 while busy; else the preparation is over (3 when the
// resource was prepared: its loaded word becomes 1, else 0) and the handle
// is freed.
INT SND_fn_ePollResourceLoad(INT Handle);
// Releases a prepared resource in the tool manager (samples and
// MultiTracks) and clears its kind and loaded word.
void SND_fn_vUnloadResource(SndResource* Runtime);

// Stops what still plays the resource, with the warning when it had to.
void SND_fn_vStopResourceHandles(SndResource* Runtime);
