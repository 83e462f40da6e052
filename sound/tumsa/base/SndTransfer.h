#pragma once
#include "core/base/Types.h"

// Memory kinds and transfers of the sound data loaders. A bank names a
// memory kind for each of its blocks: kind 1 is plain sound memory; kinds
// 0, 2 (the temporary kind of sub-map buffers) and 3 would lie elsewhere
// on other machines and go through the platform's transfer, which here
// also takes sound memory and copies in main memory. Copies are handles
// that a poll completes.

enum : INT
{
	SND_MEMORY_KIND_TRANSFER = 0,
	SND_MEMORY_KIND_SOUND = 1,
	SND_MEMORY_KIND_TEMPORARY = 2,
	SND_MEMORY_KIND_TRANSFER2 = 3,
};

// A main-memory copy: made by SND_fn_pNewCopyTransfer, done and freed by
// SND_fn_eRunCopyTransfer.
struct SndCopyTransfer
{
	const void* Source;
	void* Destination;
	DWORD Size;
	DWORD Marker; // SND_COPY_MARKER while valid
};

// A transfer between memory kinds: SND_fn_pNewTransfer makes it and
// SND_fn_ePollTransfer completes and frees it.
struct SndTransferHandle
{
	DWORD Marker; // SND_TRANSFER_MARKER while valid
	INT Kind;
	void* Inner; // the copy (kind 1) or the platform's transfer
};

// The platform's transfer (kinds 0, 2 and 3) around a copy.
struct SndPlatformTransfer
{
	DWORD Tag; // SND_PLATFORM_TRANSFER_TAG while valid
	SndCopyTransfer* Copy;
};

constexpr DWORD SND_COPY_MARKER = 0x00112233u;
constexpr DWORD SND_COPY_DONE = 0x44556677u;
constexpr DWORD SND_TRANSFER_MARKER = 0x11223344u;
constexpr DWORD SND_TRANSFER_DONE = 0x55667788u;
constexpr DWORD SND_PLATFORM_TRANSFER_TAG = 0x99887766u;
constexpr DWORD SND_PLATFORM_TRANSFER_DONE = 0x55443322u;

// Answers of the polls: 0 or 1 failed, 2 busy, 3 done.
enum : INT
{
	SND_TRANSFER_FAILED = 0,
	SND_TRANSFER_BUSY = 2,
	SND_TRANSFER_DONE_STATE = 3,
};

// A block of a memory kind (0 to 3), or null for another kind. The pointer
// argument is the callers' and is not used.
void* SND_fn_pAllocKind(DWORD Size, void* Unused, INT Kind);
void SND_fn_vFreeKind(void* Block, INT Kind);
// Bytes read from a file into memory of a kind; 0 for another kind or the
// file -1.
INT SND_fn_lReadKind(INT File, INT Size, void* Destination, INT Kind);
// A transfer of Size bytes from Source to Destination, or null (reported
// when the handle cannot be allocated).
SndTransferHandle* SND_fn_pNewTransfer(DWORD Size, void* Destination, const void* Source, INT Kind);
SndCopyTransfer* SND_fn_pNewCopyTransfer(DWORD Size, void* Destination, const void* Source);
// Copies and frees a copy: 3, or 0 for a null or invalid one.
INT SND_fn_eRunCopyTransfer(SndCopyTransfer* Copy);
// Completes a transfer: 3 done, 2 busy, 0 failed; the handle is freed
// unless busy. A null or invalid handle is reported and answers 0.
INT SND_fn_ePollTransfer(SndTransferHandle* Handle);

// The platform's side of kinds 0, 2 and 3.
void* AllocTransferMemory(DWORD Size);
void FreeTransferMemory(void* Block);
SndPlatformTransfer* BeginTransfer(const void* Source, void* Destination, DWORD Size);
// The copy's answer (3, or 0); a handle whose tag is wrong is reported
// and never freed.
INT CompleteTransfer(SndPlatformTransfer* Handle);
INT ReadTransfer(INT File, INT Size, void* Destination);
