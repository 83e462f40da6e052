/*
 * Sends allocation, freeing, reading and copying down a path chosen by memory kind. Kinds 0, 2 and
 * 3 go through the platform functions at the end, which come back with kind 1, so both paths end
 * in sound memory. A transfer is a chain of records: the handle, for the platform kinds a tagged
 * record, then the copy. Making it moves no bytes; the first poll copies them all, so source and
 * destination must stay valid until then.
 */
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndFile.h"

namespace
{
	const char* const NoMemory = "Problem while Allocating memory.";
	const char* const InvalidHandle = "Invalid sound transfer handle.";

	bool IsTransferKind(INT Kind)
	{
		return Kind == SND_MEMORY_KIND_TRANSFER || Kind == SND_MEMORY_KIND_TEMPORARY || Kind == SND_MEMORY_KIND_TRANSFER2;
	}

	// A block for a handle or a copy; reported when there is none.
	void* NewRecord(size_t Size)
	{
		void* Record = SndMalloc(Size);
		if (!Record)
			SndReportError(SND_ERR_MEMORY, NoMemory, SND_SEVERITY_ERROR);
		return Record;
	}

	// Failures (0 and 1) end a transfer just as 3 does, so its record is released after an error
	// too. With 2 the record stays and the caller polls again.
	bool Finished(INT Result)
	{
		return Result == 0 || Result == 1 || Result == SND_TRANSFER_DONE_STATE;
	}
}

void* SND_fn_pAllocKind(DWORD Size, void* Unused, INT Kind)
{
	(void)Unused;
	if (Kind == SND_MEMORY_KIND_SOUND)
		return SndMalloc(Size);
	if (IsTransferKind(Kind))
		return AllocTransferMemory(Size);
	return nullptr;
}

void SND_fn_vFreeKind(void* Block, INT Kind)
{
	if (Kind == SND_MEMORY_KIND_SOUND)
		SndFree(Block);
	else if (IsTransferKind(Kind))
		FreeTransferMemory(Block);
}

INT SND_fn_lReadKind(INT File, INT Size, void* Destination, INT Kind)
{
	if (Kind == SND_MEMORY_KIND_SOUND)
		return File == -1 ? 0 : SndFileRead(File, Size, Destination);
	if (IsTransferKind(Kind))
		return ReadTransfer(File, Size, Destination);
	return 0;
}

SndTransferHandle* SND_fn_pNewTransfer(DWORD Size, void* Destination, const void* Source, INT Kind)
{
	SndTransferHandle* Handle = (SndTransferHandle*)NewRecord(sizeof(SndTransferHandle));
	if (!Handle)
		return nullptr;
	*Handle = SndTransferHandle{SND_TRANSFER_MARKER, Kind, nullptr};
	if (Kind == SND_MEMORY_KIND_SOUND)
		Handle->Inner = SND_fn_pNewCopyTransfer(Size, Destination, Source);
	else if (IsTransferKind(Kind))
		Handle->Inner = BeginTransfer(Source, Destination, Size);
	// Inner is null when an inner record could not be allocated, and also for a kind outside 0 to
	// 3, which gives null without a report.
	if (!Handle->Inner)
	{
		SndFree(Handle);
		return nullptr;
	}
	return Handle;
}

SndCopyTransfer* SND_fn_pNewCopyTransfer(DWORD Size, void* Destination, const void* Source)
{
	SndCopyTransfer* Copy = (SndCopyTransfer*)NewRecord(sizeof(SndCopyTransfer));
	if (!Copy)
		return nullptr;
	*Copy = SndCopyTransfer{Source, Destination, Size, SND_COPY_MARKER};
	return Copy;
}

INT SND_fn_eRunCopyTransfer(SndCopyTransfer* Copy)
{
	if (!Copy || Copy->Marker != SND_COPY_MARKER)
	{
		SndBreak(SND_ERR_FAILED, InvalidHandle);
		return SND_TRANSFER_FAILED;
	}
	SndMemCopy(Copy->Destination, Copy->Source, Copy->Size);
	// Changed before the free, so that the record no longer passes the marker check above.
	Copy->Marker = SND_COPY_DONE;
	SndFree(Copy);
	return SND_TRANSFER_DONE_STATE;
}

INT SND_fn_ePollTransfer(SndTransferHandle* Handle)
{
	if (!Handle || Handle->Marker != SND_TRANSFER_MARKER)
	{
		SndBreak(SND_ERR_FAILED, InvalidHandle);
		return SND_TRANSFER_FAILED;
	}
	INT Result = SND_TRANSFER_FAILED;
	if (Handle->Kind == SND_MEMORY_KIND_SOUND)
		Result = SND_fn_eRunCopyTransfer((SndCopyTransfer*)Handle->Inner);
	else if (IsTransferKind(Handle->Kind))
		Result = CompleteTransfer((SndPlatformTransfer*)Handle->Inner);
	if (Finished(Result))
	{
		Handle->Marker = SND_TRANSFER_DONE;
		SndFree(Handle);
	}
	return Result;
}

void* AllocTransferMemory(DWORD Size)
{
	// Must pass kind 1: a transfer kind would lead from SND_fn_pAllocKind straight back here
	// without end.
	return SND_fn_pAllocKind(Size, nullptr, SND_MEMORY_KIND_SOUND);
}

void FreeTransferMemory(void* Block)
{
	SND_fn_vFreeKind(Block, SND_MEMORY_KIND_SOUND);
}

SndPlatformTransfer* BeginTransfer(const void* Source, void* Destination, DWORD Size)
{
	SndPlatformTransfer* Handle = (SndPlatformTransfer*)NewRecord(sizeof(SndPlatformTransfer));
	if (!Handle)
		return nullptr;
	Handle->Tag = SND_PLATFORM_TRANSFER_TAG;
	Handle->Copy = SND_fn_pNewCopyTransfer(Size, Destination, Source);
	// The half-built record is released here, so a caller that gets null has nothing to free.
	if (!Handle->Copy)
	{
		SndFree(Handle);
		return nullptr;
	}
	return Handle;
}

INT CompleteTransfer(SndPlatformTransfer* Handle)
{
	if (!Handle || Handle->Tag != SND_PLATFORM_TRANSFER_TAG)
	{
		SndBreak(SND_ERR_FAILED, InvalidHandle);
		return SND_TRANSFER_FAILED;
	}
	// A successful run frees the copy record, so Handle->Copy must not be used after this line.
	const INT Result = SND_fn_eRunCopyTransfer(Handle->Copy);
	if (Finished(Result))
	{
		Handle->Tag = SND_PLATFORM_TRANSFER_DONE;
		SndFree(Handle);
	}
	return Result;
}

INT ReadTransfer(INT File, INT Size, void* Destination)
{
	return SND_fn_lReadKind(File, Size, Destination, SND_MEMORY_KIND_SOUND);
}
