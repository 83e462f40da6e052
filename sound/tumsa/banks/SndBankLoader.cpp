/*
 * Loads one sound bank at a time into its record through a state machine driven by ticks.
 * SND_fn_vStartBankLoad readies the loader, SND_fn_vTickBankLoad runs the numbered steps, and
 * SND_fn_eGetBankLoadStatus hands out the result once and makes the loader idle. The steps follow
 * the file's order: header, entries, descriptions, shared data, block table, block contents; then
 * the resources are prepared and the events linked. A failure or an abort only moves Step to the
 * clean-up, which later ticks run a stage at a time. Counts come from the header, and each size in
 * the record's block table gives way to an address once its block is allocated.
 */
#include "sound/tumsa/banks/SndBankLoader.h"

#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/banks/SndBankResources.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndTransfer.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <cstring>

namespace
{
	// The most steps one tick runs when each finds its data there.
	constexpr INT STEPS_PER_TICK = 16;

	// What a step tells the tick's loop. A step that has just failed may return either value,
	// since the loop also ends once Step reaches the clean-up.
	enum class ENext
	{
		Wait,     // the tick ends here
		Continue, // the next step runs in this tick
	};

	// Nothing is released here, so buffers stay valid until a later tick. The code after a call
	// must leave without setting Step again, or the clean-up would be skipped and the failure
	// lost.
	void Fail(SndBankLoader* L, INT Code, const char* Text)
	{
		SndReportError(Code, Text, SND_SEVERITY_ERROR);
		L->Step = SND_BANK_STEP_CLEANUP;
		L->CleanupStep = 1;
	}

	// Format must hold exactly one %s, for the bank's name; a text longer than 159 characters is
	// cut.
	void FailNamed(SndBankLoader* L, INT Code, const char* Format)
	{
		char Text[160];
		snprintf(Text, sizeof(Text), Format, L->Bank ? L->Bank->Name : "");
		Fail(L, Code, Text);
	}

	void FailDamaged(SndBankLoader* L)
	{
		FailNamed(L, SND_ERR_FILE_READ, "The bank file %s is damaged.");
	}

	// Only sets the counters; SndStrmFile_Start must have opened a range on the stream before.
	// Successive reads take consecutive parts of that range, so their order must match the file's.
	// A read of 0 bytes is complete at once.
	void StartRead(SndBankLoader* L, void* Destination, DWORD Bytes)
	{
		L->ReadStart = L->ReadDestination = (BYTE*)Destination;
		L->ReadWanted = Bytes;
		L->ReadReceived = 0;
		L->ReadComplete = Bytes == 0 ? 1 : 0;
	}

	// One poll of the read in progress; true once it is complete.
	bool PollRead(SndBankLoader* L)
	{
		if (L->ReadComplete)
			return true;
		DWORD Got = 0;
		const ESndStreamStatus Status =
			SND_fn_eSynchStreamAsyncSnd(L->Stream, L->ReadWanted - L->ReadReceived, L->ReadDestination, &Got);
		switch (Status)
		{
		case SND_STREAM_NOT_READY:
			return false;
		case SND_STREAM_DELIVERED:
		case SND_STREAM_RING_TOO_SMALL:
		case SND_STREAM_LAST:
			// Capped so that ReadReceived can reach ReadWanted but not pass it; the equality test
			// below and FileOffset depend on that.
			if (Got > L->ReadWanted - L->ReadReceived)
				Got = L->ReadWanted - L->ReadReceived;
			L->ReadReceived += Got;
			L->FileOffset += Got;
			L->ReadDestination += Got;
			// A cut file also counts as complete, so true does not mean that the data is there:
			// the caller must compare Step with its own number before using the buffer.
			if (L->ReadReceived == L->ReadWanted || Status == SND_STREAM_LAST)
			{
				L->ReadComplete = 1;
				// The range ended before the read did: the file is cut.
				if (L->ReadReceived != L->ReadWanted)
					FailDamaged(L);
			}
			return L->ReadComplete != 0;
		default:
		{
			char Text[96];
			snprintf(Text, sizeof(Text), "Unexpected return value %d of SND_fn_eSynchStreamAsyncSnd.", (INT)Status);
			Fail(L, SND_ERR_FILE_READ, Text);
			L->ReadComplete = 1;
			return true;
		}
		}
	}

	// Null for a size of 0 and when memory runs out. The callers store the result unchecked, so a
	// missing copy does not fail the load.
	void* Copy(const void* From, size_t Size)
	{
		if (!Size)
			return nullptr;
		void* To = SndMalloc(Size);
		if (To)
			memcpy(To, From, Size);
		return To;
	}

	DWORD EntryCount(const SndBankLoader* L)
	{
		return L->Header ? L->Header[SND_BANK_HEADER_ENTRIES] : 0;
	}
	DWORD DescriptionCount(const SndBankLoader* L)
	{
		return L->Header ? L->Header[SND_BANK_HEADER_DESCRIPTIONS] : 0;
	}
	DWORD BlockCount(const SndBankLoader* L)
	{
		return L->Header ? L->Header[SND_BANK_HEADER_BLOCKS] : 0;
	}
	DWORD SharedSize(const SndBankLoader* L)
	{
		return L->Header ? L->Header[SND_BANK_HEADER_SHARED] : 0;
	}

	// The first block of each sub-block id, and the shared data.
	SndBankBlocks BlocksOf(const SndBankLoader* L)
	{
		SndBankBlocks B = {};
		for (DWORD i = 0; i < BlockCount(L); i++)
		{
			const DWORD Sub = L->Bank->Blocks[2 * i];
			if (Sub < 4 && !B.Has[Sub])
			{
				B.Has[Sub] = true;
				// The table's second word is a size until step 13 allocates the block and an
				// address afterwards; the index against BlocksAllocated tells which. In step 12
				// nothing is allocated yet, so the block pointers are null while the sizes are
				// already right.
				B.Block[Sub] = L->Bank->Blocks[2 * i + 1] && i < L->BlocksAllocated ? (BYTE*)PlatformPtr(L->Bank->Blocks[2 * i + 1]) : nullptr;
				B.BlockSize[Sub] = L->BlockSizes[i];
			}
		}
		B.Shared = L->Bank->Shared;
		B.SharedSize = SharedSize(L);
		return B;
	}

	// What one load needed; the staging buffers stay with the loader for
	// its next load and go when it is destroyed.
	void FreeTemporaries(SndBankLoader* L)
	{
		SndFree(L->Descriptions);
		L->Descriptions = nullptr;
		SndFree(L->BlockSizes);
		L->BlockSizes = nullptr;
		if (L->Stream)
		{
			// After a failure the clean-up's first stage has already closed the stream, so this
			// part acts only at the end of a successful load.
			if (!L->ReadComplete)
				SndStrmFile_Stop(L->Stream);
			SndStrmFile_Close(L->Stream);
			L->Stream = nullptr;
		}
	}

	// Runs the step that Step names and sets the next one. A step still waiting for data leaves
	// Step alone, so the next tick enters the same case again; each case must therefore bear being
	// repeated.
	ENext StepLoad(SndBankLoader* L)
	{
		SndBankRecord* B = L->Bank;
		switch (L->Step)
		{
		case 0:
			// With NoLoad set, no file is opened and the record stays as it is; the load ends as
			// loaded within the same tick.
			L->Step = B->NoLoad ? SND_BANK_STEP_LOADED : 1;
			return ENext::Continue;
		case 1:
		{
			// 63 bytes: a name of up to 55 characters, the 4 of the extension and the closing zero
			// need 60.
			char Name[SND_BANK_NAME_SIZE + 8];
			snprintf(Name, sizeof(Name), "%s.SBX", B->Name);
			SND_fn_bGetPlatformLetter(Name);
			char Path[SND_PATH_SIZE];
			SND_fn_vFindDataFile(Name, Path, sizeof(Path));
			const INT Size = SndDataFileSize(Path);
			L->Stream = Size >= 0 ? SndStrmFile_Open(Path, SND_BLOCK_SIZE_DEFAULT) : nullptr;
			if (!L->Stream)
			{
				FailNamed(L, SND_ERR_FILE_NOT_FOUND, "Problem while opening the bank file %s.");
				return ENext::Wait;
			}
			L->FileSize = (DWORD)Size;
			L->Step = 2;
			return ENext::Continue;
		}
		case 2:
			L->Header = (DWORD*)SndMalloc(SND_BANK_HEADER_SIZE);
			if (!L->Header)
			{
				Fail(L, SND_ERR_MEMORY, "Problem while Allocating memory.");
				return ENext::Wait;
			}
			memset(L->Header, 0, SND_BANK_HEADER_SIZE);
			// This range covers the header alone, because the length of the remaining sections is
			// known only from its counts.
			SndStrmFile_Start(L->Stream, 0, SND_BANK_HEADER_SIZE);
			L->FileOffset = 0;
			StartRead(L, L->Header, SND_BANK_HEADER_SIZE);
			L->Step = 3;
			return ENext::Continue;
		case 3:
			if (!PollRead(L))
				return ENext::Wait;
			// A failed read has moved Step to the clean-up; writing 4 regardless would carry on
			// with a half-filled header.
			if (L->Step == 3)
				L->Step = 4;
			return ENext::Continue;
		case 4:
		{
			if (L->Header[SND_BANK_HEADER_VERSION] != SND_BANK_VERSION)
			{
				// Not the bank's header: the clean-up frees it as the
				// loader's.
				FailNamed(L, SND_ERR_BANK_VERSION, "The version of the bank %s is incorrect.");
				return ENext::Wait;
			}
			// From here the loader and the bank point to the same header. The clean-up frees it
			// through the loader and clears both pointers; a successful load drops the loader's.
			B->Header = L->Header;
			const uint64_t E = EntryCount(L), R = DescriptionCount(L), M = BlockCount(L), D = SharedSize(L);
			// Summed in 64 bits, since 32-bit products of damaged counts could wrap round to a
			// small number and pass the comparison with the file's size.
			const uint64_t Sections = E * SND_BANK_ENTRY_SIZE + R * SND_BANK_DESCRIPTION_SIZE + D + M * SND_BANK_BLOCK_RECORD_SIZE;
			if (E > SND_BANK_MAX_ENTRIES || R > SND_BANK_MAX_DESCRIPTIONS || M > SND_BANK_MAX_BLOCKS ||
				SND_BANK_HEADER_SIZE + Sections > L->FileSize)
			{
				FailDamaged(L);
				return ENext::Wait;
			}
			L->Step = 5;
			return ENext::Continue;
		}
		case 5:
		{
			const DWORD Bytes = EntryCount(L) * SND_BANK_ENTRY_SIZE;
			B->Entries = Bytes ? (SndEvent*)SndMalloc(Bytes) : nullptr;
			if (Bytes && !B->Entries)
			{
				Fail(L, SND_ERR_MEMORY, "Problem while Allocating memory.");
				return ENext::Wait;
			}
			// One range spans all four sections, so steps 5, 7, 9 and 11 only start reads and
			// never reposition the stream. A section with a count of 0 takes no bytes from it.
			const DWORD Sections = Bytes + DescriptionCount(L) * SND_BANK_DESCRIPTION_SIZE + SharedSize(L) +
				BlockCount(L) * SND_BANK_BLOCK_RECORD_SIZE;
			SndStrmFile_Start(L->Stream, SND_BANK_HEADER_SIZE, Sections);
			StartRead(L, B->Entries, Bytes);
			L->Step = 6;
			return ENext::Continue;
		}
		case 6:
			if (!PollRead(L))
				return ENext::Wait;
			if (L->Step != 6)
				return ENext::Wait;
			// Copied before step 17 writes the linked words, so the copy holds the entries as the
			// file has them.
			if (B->KeepCopies)
				B->EntriesCopy = (SndEvent*)Copy(B->Entries, EntryCount(L) * SND_BANK_ENTRY_SIZE);
			L->Step = 7;
			return ENext::Continue;
		case 7:
		{
			const DWORD R = DescriptionCount(L);
			if (R == 0)
			{
				L->Step = 9;
				return ENext::Continue;
			}
			B->Resources = (SndResource*)SndMalloc(R * sizeof(SndResource));
			L->Descriptions = (BYTE*)SndMalloc(R * SND_BANK_DESCRIPTION_SIZE);
			if (!B->Resources || !L->Descriptions)
			{
				Fail(L, SND_ERR_MEMORY, "Problem while Allocating memory.");
				return ENext::Wait;
			}
			memset((void*)B->Resources, 0, R * sizeof(SndResource));
			StartRead(L, L->Descriptions, R * SND_BANK_DESCRIPTION_SIZE);
			L->Step = 8;
			return ENext::Continue;
		}
		case 8:
			if (!PollRead(L))
				return ENext::Wait;
			if (L->Step != 8)
				return ENext::Wait;
			if (B->KeepCopies)
				B->DescriptionsCopy = (BYTE*)Copy(L->Descriptions, DescriptionCount(L) * SND_BANK_DESCRIPTION_SIZE);
			L->Step = 9;
			return ENext::Continue;
		case 9:
			if (SharedSize(L) == 0)
			{
				L->Step = 11;
				return ENext::Continue;
			}
			B->Shared = (BYTE*)SndMalloc(SharedSize(L));
			if (!B->Shared)
			{
				Fail(L, SND_ERR_MEMORY, "Problem while Allocating memory.");
				return ENext::Wait;
			}
			StartRead(L, B->Shared, SharedSize(L));
			L->Step = 10;
			return ENext::Continue;
		case 10:
			if (!PollRead(L))
				return ENext::Wait;
			if (L->Step != 10)
				return ENext::Wait;
			if (B->KeepCopies)
				B->SharedCopy = (BYTE*)Copy(B->Shared, SharedSize(L));
			L->Step = 11;
			return ENext::Continue;
		case 11:
		{
			const DWORD M = BlockCount(L);
			if (M == 0)
			{
				L->Step = 13;
				return ENext::Continue;
			}
			B->Blocks = (DWORD*)SndMalloc(M * SND_BANK_BLOCK_RECORD_SIZE);
			L->BlockSizes = (DWORD*)SndMalloc(M * sizeof(DWORD));
			if (!B->Blocks || !L->BlockSizes)
			{
				Fail(L, SND_ERR_MEMORY, "Problem while Allocating memory.");
				return ENext::Wait;
			}
			memset(B->Blocks, 0, M * SND_BANK_BLOCK_RECORD_SIZE);
			StartRead(L, B->Blocks, M * SND_BANK_BLOCK_RECORD_SIZE);
			L->Step = 12;
			return ENext::Continue;
		}
		case 12:
		{
			if (!PollRead(L))
				return ENext::Wait;
			if (L->Step != 12)
				return ENext::Wait;
			// The blocks must lie in the file, and every description where
			// it says, before a block is allocated.
			uint64_t Sum = 0;
			for (DWORD i = 0; i < BlockCount(L); i++)
			{
				// The sizes are saved here because step 13 overwrites them in the table with
				// addresses.
				L->BlockSizes[i] = B->Blocks[2 * i + 1];
				Sum += L->BlockSizes[i];
			}
			const SndBankBlocks Blocks = BlocksOf(L);
			// FileOffset now stands just behind the block table, which step 4 found to lie within
			// the file, so the subtraction cannot go below zero.
			bool Fits = Sum <= (uint64_t)L->FileSize - L->FileOffset;
			for (DWORD r = 0; r < DescriptionCount(L) && Fits; r++)
				Fits = SndCheckBankDescription(L->Descriptions + r * SND_BANK_DESCRIPTION_SIZE, Blocks);
			if (!Fits)
			{
				FailDamaged(L);
				return ENext::Wait;
			}
			// Taken while the pairs still hold sizes; after step 13 the copy would hold addresses.
			if (B->KeepCopies)
				B->BlocksCopy = (DWORD*)Copy(B->Blocks, BlockCount(L) * SND_BANK_BLOCK_RECORD_SIZE);
			L->Step = 13;
			return ENext::Continue;
		}
		case 13:
		{
			const DWORD M = BlockCount(L);
			// The contents of all blocks form one range, opened before the first block is
			// allocated. An empty first block still raises BlocksAllocated, so the range is not
			// opened a second time.
			if (L->BlocksAllocated == 0 && M > 0)
			{
				uint64_t Sum = 0;
				for (DWORD i = 0; i < M; i++)
					Sum += L->BlockSizes[i];
				SndStrmFile_Start(L->Stream, L->FileOffset, (DWORD)Sum);
			}
			L->StagingFill[0] = L->StagingFill[1] = 0;
			L->BlockRead = L->BlockWritten = 0;
			L->Filling = 0;
			L->Copying = -2;
			if (L->BlocksAllocated >= M)
			{
				L->Step = 16;
				return ENext::Continue;
			}
			const DWORD i = L->BlocksAllocated;
			const INT Sub = (INT)B->Blocks[2 * i];
			L->BlockSize = L->BlockSizes[i];
			void* Block = L->BlockSize ? SND_fn_pAllocKind(L->BlockSize, nullptr, Sub) : nullptr;
			// On failure BlocksAllocated is not raised, so the clean-up stops before this pair,
			// whose second word is still a size and must not be freed as an address.
			if (L->BlockSize && !Block)
			{
				FailNamed(L, SND_ERR_MEMORY, "Problem while Allocating memory for Bank %s.");
				return ENext::Wait;
			}
			B->Blocks[2 * i + 1] = PlatformAddr32(Block);
			L->BlocksAllocated++;
			// An empty block keeps a null address, has nothing to read and leads straight to the
			// next block.
			L->Step = L->BlockSize ? 14 : 13;
			return ENext::Continue;
		}
		case 14:
		{
			const DWORD i = L->BlocksAllocated - 1;
			// Reads into one staging buffer while the other is copied. For a block of 0x14000
			// bytes, buffer 0 takes the first 0x8000; buffer 1 then takes the next 0x8000 while
			// buffer 0 is copied; buffer 0, free again, takes the last 0x4000 while buffer 1 is
			// copied, and one final copy ends the block.
			if (L->Filling != -2 && L->ReadComplete)
			{
				if (!L->Staging[L->Filling])
				{
					Fail(L, SND_ERR_MEMORY, "Problem while Allocating memory.");
					return ENext::Wait;
				}
				const DWORD Left = L->BlockSize - L->BlockRead;
				StartRead(L, L->Staging[L->Filling], Left < SND_BANK_STAGING_SIZE ? Left : SND_BANK_STAGING_SIZE);
			}
			if (L->Copying != -2 && !L->Transfer)
			{
				BYTE* Block = (BYTE*)PlatformPtr(B->Blocks[2 * i + 1]);
				L->Transfer = SND_fn_pNewTransfer(L->StagingFill[L->Copying], Block + L->BlockWritten, L->Staging[L->Copying],
					(INT)B->Blocks[2 * i]);
				if (!L->Transfer)
				{
					Fail(L, SND_ERR_FAILED, "Problem while transfering data to memory.");
					return ENext::Wait;
				}
				L->TransferIdle = 0;
			}
			L->Step = 15;
			return ENext::Wait;
		}
		case 15:
		{
			// The read is polled before the copy, and either may finish first. Both this step and
			// step 14 end the tick, which bounds the work done per tick.
			if (!L->ReadComplete && L->Filling != -2)
			{
				if (PollRead(L) && L->Step == 15)
				{
					const INT Filled = L->Filling;
					L->BlockRead += L->ReadWanted;
					L->StagingFill[Filled] = L->ReadWanted;
					if (L->PiecesRead < 8)
						L->PieceBuffers[L->PiecesRead] = Filled;
					L->PiecesRead++;
					if (L->Copying == -2)
						L->Copying = Filled;
					const INT Other = 1 - Filled;
					// A fill of 0 marks a free buffer. If the other one still holds data waiting
					// for its copy, filling pauses at -2 until that copy ends.
					L->Filling = L->BlockRead < L->BlockSize && L->StagingFill[Other] == 0 ? Other : -2;
				}
				if (L->Step != 15)
					return ENext::Wait;
			}
			if (L->Transfer)
			{
				const INT State = SND_fn_ePollTransfer(L->Transfer);
				if (State == SND_TRANSFER_BUSY)
					return ENext::Wait;
				L->Transfer = nullptr;
				L->TransferIdle = 1;
				if (State != SND_TRANSFER_DONE_STATE)
				{
					Fail(L, SND_ERR_FAILED, "Problem while transfering data to memory.");
					return ENext::Wait;
				}
				const INT Copied = L->Copying;
				L->BlockWritten += L->StagingFill[Copied];
				L->StagingFill[Copied] = 0;
				const INT Other = 1 - Copied;
				L->Copying = L->StagingFill[Other] ? Other : -2;
				// Resumes a paused fill with the buffer just emptied. While a read is under way
				// Filling is not -2, so its buffer is left alone.
				if (L->Filling == -2 && L->BlockRead < L->BlockSize)
					L->Filling = Copied;
			}
			if (!L->ReadComplete)
				return ENext::Wait;
			// BlockWritten decides, not BlockRead: the last piece may have been read while its
			// copy has yet to start.
			L->Step = L->BlockWritten >= L->BlockSize ? 13 : 14;
			return ENext::Wait;
		}
		case 16:
		{
			const DWORD R = DescriptionCount(L);
			if (!(L->Registered & 1))
			{
				// Every record has its id before any is prepared, so that a
				// record may refer to one that follows it.
				for (DWORD r = 0; r < R; r++)
					B->Resources[r].Id = *(const DWORD*)(L->Descriptions + r * SND_BANK_DESCRIPTION_SIZE);
				L->Registered |= 1;
			}
			// One preparation runs at a time. Its outcome is not examined here beyond busy or not;
			// for a transferred sample the poll notes it in the record's Loaded field.
			if (L->Preparation != -1)
			{
				if (SND_fn_ePollResourceLoad(L->Preparation) == SND_TRANSFER_BUSY)
					return ENext::Wait;
				L->Preparation = -1;
			}
			if (L->Prepared < R)
			{
				const BYTE* D = L->Descriptions + L->Prepared * SND_BANK_DESCRIPTION_SIZE;
				const INT Handle = SND_fn_pStartResourceLoad(D, &B->Resources[L->Prepared], BlocksOf(L), {B->Resources, R});
				// Counted even when the start was refused with -1, so the clean-up passes this
				// record to the unload too. A refusal does not end the load.
				L->Prepared++;
				if (Handle != -1 && SND_fn_ePollResourceLoad(Handle) == SND_TRANSFER_BUSY)
					L->Preparation = Handle;
				return ENext::Wait;
			}
			L->Step = 17;
			return ENext::Continue;
		}
		case 17:
		{
			const DWORD E = EntryCount(L);
			// All entries are checked before the first one is linked, so linking meets no entry
			// that failed its check. It comes after step 16, when the resources have been
			// prepared.
			for (DWORD e = 0; e < E; e++)
				if (!SndCheckBankEntry(&B->Entries[e], SharedSize(L)))
				{
					FailDamaged(L);
					return ENext::Wait;
				}
			// The references are indexes into this bank's tables, which the
			// project's lookups find through the bank layer's reader.
			for (DWORD e = 0; e < E; e++)
				B->Entries[e].Words[SND_BANK_ENTRY_LINKED_WORD] =
					SND_fn_bInitBinaryEvent(&B->Entries[e], B->Shared, SharedSize(L)) ? 1 : 0;
			L->Step = 18;
			return ENext::Continue;
		}
		case 18:
			// Transfer sub-blocks were needed only until the resources were prepared. Zeroing the
			// address keeps a later pass over the table from freeing the block twice.
			for (DWORD i = 0; i < BlockCount(L); i++)
				if (IsTransferSubBlock((INT)B->Blocks[2 * i]) && B->Blocks[2 * i + 1])
				{
					SND_fn_vFreeKind(PlatformPtr(B->Blocks[2 * i + 1]), (INT)B->Blocks[2 * i]);
					B->Blocks[2 * i + 1] = 0;
				}
			L->Step = SND_BANK_STEP_LOADED;
			return ENext::Continue;
		default:
			return ENext::Wait;
		}
	}

	// Undoes a load, one stage or one item per call. The order matters: reads and copies end
	// first, then the events are unlinked, the records unloaded, and last the blocks and the
	// header go.
	void StepCleanup(SndBankLoader* L)
	{
		SndBankRecord* B = L->Bank;
		switch (L->CleanupStep)
		{
		case 1:
			if (L->Stream)
			{
				if (!L->ReadComplete)
					SndStrmFile_Stop(L->Stream);
				SndStrmFile_Close(L->Stream);
				L->Stream = nullptr;
			}
			L->CleanupStep = 2;
			break;
		case 2:
			if (L->Transfer)
			{
				// The copy still writes into its block: it ends first.
				if (SND_fn_ePollTransfer(L->Transfer) == SND_TRANSFER_BUSY)
					break;
				L->Transfer = nullptr;
				L->TransferIdle = 1;
			}
			// A pending preparation still writes to its record, so the table of records must not
			// be freed before it ends.
			if (L->Preparation != -1)
			{
				if (SND_fn_ePollResourceLoad(L->Preparation) == SND_TRANSFER_BUSY)
					break;
				L->Preparation = -1;
			}
			L->CleanupStep = B ? 3 : 6;
			break;
		case 3:
			// Needs the header for the count, which is why the header is freed in the last stage.
			if (B->Entries && L->Header)
				for (DWORD e = 0; e < EntryCount(L); e++)
					B->Entries[e].Words[SND_BANK_ENTRY_LINKED_WORD] = 0;
			if (L->Registered)
				SndForgetBank(B);
			L->Registered = 0;
			L->CleanupStep = 4;
			break;
		case 4:
			// Records are unloaded before the blocks are freed, because they were set up on
			// addresses inside those blocks.
			if (L->RecordsReleased < L->Prepared)
			{
				SND_fn_vUnloadResource(&B->Resources[L->RecordsReleased++]);
				break;
			}
			SndFree(B->Resources);
			B->Resources = nullptr;
			L->CleanupStep = 5;
			break;
		case 5:
			if (L->BlocksReleased < L->BlocksAllocated)
			{
				const DWORD i = L->BlocksReleased++;
				if (B->Blocks[2 * i + 1])
					SND_fn_vFreeKind(PlatformPtr(B->Blocks[2 * i + 1]), (INT)B->Blocks[2 * i]);
				B->Blocks[2 * i + 1] = 0;
				break;
			}
			SndFree(B->Blocks);
			B->Blocks = nullptr;
			L->CleanupStep = 6;
			break;
		default:
			FreeTemporaries(L);
			SndFree(L->Header);
			L->Header = nullptr;
			if (B)
			{
				B->Header = nullptr;
				SndFree(B->Shared);
				B->Shared = nullptr;
			}
			L->Bank = nullptr;
			L->Step = SND_BANK_STEP_FAILED;
			break;
		}
	}
}

// This and the next three read the bank's own header, so they give 0 during a load until step 4
// has attached it.
DWORD SndBankEntryCount(const SndBankRecord* Bank)
{
	return Bank && Bank->Header ? Bank->Header[SND_BANK_HEADER_ENTRIES] : 0;
}

DWORD SndBankDescriptionCount(const SndBankRecord* Bank)
{
	return Bank && Bank->Header ? Bank->Header[SND_BANK_HEADER_DESCRIPTIONS] : 0;
}

DWORD SndBankBlockCount(const SndBankRecord* Bank)
{
	return Bank && Bank->Header ? Bank->Header[SND_BANK_HEADER_BLOCKS] : 0;
}

DWORD SndBankSharedSize(const SndBankRecord* Bank)
{
	return Bank && Bank->Header ? Bank->Header[SND_BANK_HEADER_SHARED] : 0;
}

// The count comes from the bank's header, so this must run before that header is released; without
// one it changes nothing.
void SndForgetBank(SndBankRecord* Bank)
{
	if (!Bank)
		return;
	for (DWORD e = 0; Bank->Entries && e < SndBankEntryCount(Bank); e++)
		Bank->Entries[e].Words[SND_BANK_ENTRY_LINKED_WORD] = 0;
}

// Keeps only the two staging pointers, so the memory must already be zeroed or hold a loader set
// up earlier. Any other pointer is dropped without being freed, so no load may be in progress.
void SND_fn_vInitBankLoader(SndBankLoader* Loader)
{
	if (!Loader)
		return;
	BYTE* Staging[2] = {Loader->Staging[0], Loader->Staging[1]};
	memset(Loader, 0, sizeof(*Loader));
	Loader->Staging[0] = Staging[0];
	Loader->Staging[1] = Staging[1];
	Loader->Idle = 1;
	Loader->Filling = Loader->Copying = -2;
	Loader->ReadComplete = 1;
	Loader->TransferIdle = 1;
	Loader->Preparation = -1;
}

SndBankLoader* SND_fn_pCreateBankLoader()
{
	SndBankLoader* Loader = (SndBankLoader*)SndMalloc(sizeof(SndBankLoader));
	if (!Loader)
		return nullptr;
	// Zeroed first, because the initialisation carries the staging pointers over and would
	// otherwise keep random ones.
	memset(Loader, 0, sizeof(*Loader));
	SND_fn_vInitBankLoader(Loader);
	return Loader;
}

// Call it on an idle loader only. A staging buffer left from an earlier load is reused and a
// missing one allocated. Should that fail, the load still counts as started and ends as failed
// through the clean-up.
void SND_fn_vStartBankLoad(SndBankLoader* Loader, SndBankRecord* Bank)
{
	if (!Loader || !Bank)
		return;
	SND_fn_vInitBankLoader(Loader);
	for (BYTE*& S : Loader->Staging)
		if (!S)
			S = (BYTE*)SndMalloc(SND_BANK_STAGING_SIZE);
	Loader->Idle = 0;
	Loader->Bank = Bank;
	Loader->Step = 0;
	if (!Loader->Staging[0] || !Loader->Staging[1])
		Fail(Loader, SND_ERR_MEMORY, "Problem while Allocating memory.");
}

// A failure inside the loop ends it, and the clean-up begins with the next tick. The final block
// runs once per load, as it clears Bank while Step stays at loaded until the status is asked.
void SND_fn_vTickBankLoad(SndBankLoader* Loader)
{
	if (!Loader || Loader->Idle)
		return;
	SndFilePollAsync();
	if (Loader->Step == SND_BANK_STEP_CLEANUP)
		StepCleanup(Loader);
	else if (Loader->Step < SND_BANK_STEP_CLEANUP)
		for (INT i = 0; i < STEPS_PER_TICK && Loader->Step < SND_BANK_STEP_CLEANUP; i++)
			if (StepLoad(Loader) == ENext::Wait)
				break;
	if (Loader->Step == SND_BANK_STEP_LOADED && Loader->Bank)
	{
		FreeTemporaries(Loader);
		// The header is the bank's now.
		Loader->Header = nullptr;
		Loader->Bank = nullptr;
	}
}

// Asking consumes the result: after a good load the first call gives 3 and the next one 0, so the
// caller must act on the first answer.
INT SND_fn_eGetBankLoadStatus(SndBankLoader* Loader)
{
	if (!Loader || Loader->Idle)
		return SND_BANK_STATUS_IDLE;
	if (Loader->Step == SND_BANK_STEP_FAILED || Loader->Step == SND_BANK_STEP_LOADED)
	{
		const INT Status = Loader->Step == SND_BANK_STEP_LOADED ? SND_BANK_STATUS_LOADED : SND_BANK_STATUS_FAILED;
		Loader->Idle = 1;
		Loader->Step = 0;
		return Status;
	}
	return SND_BANK_STATUS_WORKING;
}

// Only redirects the load; ticks must follow for the clean-up to run, and the status then ends as
// failed. A load that has finished or is already cleaning up is left as it is.
void SND_fn_vAbortBankLoad(SndBankLoader* Loader)
{
	if (!Loader || Loader->Idle || Loader->Step >= SND_BANK_STEP_CLEANUP)
		return;
	Loader->Step = SND_BANK_STEP_CLEANUP;
	Loader->CleanupStep = 1;
}

void SND_fn_vDestroyBankLoader(SndBankLoader* Loader, INT Flags)
{
	if (!Loader)
		return;
	SND_fn_vAbortBankLoad(Loader);
	// Blocks until reads, copies and preparations have ended. A load that had already finished
	// leaves after one round, since asking for its status makes the loader idle.
	while (SND_fn_eGetBankLoadStatus(Loader) != SND_BANK_STATUS_IDLE)
		SND_fn_vTickBankLoad(Loader);
	for (BYTE*& S : Loader->Staging)
	{
		SndFree(S);
		S = nullptr;
	}
	if (Flags & 1)
		SndFree(Loader);
}
