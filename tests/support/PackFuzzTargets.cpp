/*
 * Feeds arbitrary bytes to the pack file reader and to the linear load replay, and aborts when a
 * rule is broken. One target treats the input as a pack and compares what its readers deliver with
 * the input itself; the other treats it as a recorded stream and runs a fixed series of operations
 * on it. Both work on a memory disc and put the global file state back through FSavedGlobals.
 */
#include "tests/fuzz/FuzzTargets.h"
#include "core/files/LinearLoad.h"
#include "core/serialize/MemoryArchive.h"
#include "core/files/PackFile.h"
#include "core/files/SystemPath.h"
#include "tests/support/EngineFixture.h"
#include "devkit/files/MemoryFileManager.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
	void EnsureEngine()
	{
		if (GlobalAllocator != &EngineHeap)
			StartEngineMemory();
	}

	// Aborts in every build, whereas an assert can be compiled out. The fuzzer sees the abort as a
	// crash and keeps the input.
	void Check(bool Condition)
	{
		if (!Condition)
			abort();
	}

	// Keeps the globals the targets change and puts them back.
	struct FSavedGlobals
	{
		FFileManager* Global = GlobalFileManager;
		FFileManager* Wrapped = LinearLoadWrappedManager;
		UBOOL Replay = LinearLoadReplay, Record = LinearLoadRecord;
		UBOOL ReplayGiven = LinearLoadReplayGiven, RecordGiven = LinearLoadRecordGiven;
		UBOOL Suspended = LinearLoadSuspended;
		FArchive* Replaying = ReplayStream;
		FArchive* Recording = RecordStream;
		// The member initialisers have already taken the old values when this body runs, so the
		// target starts without streams and the old ones are not lost.
		FSavedGlobals() { ReplayStream = RecordStream = nullptr; }
		~FSavedGlobals()
		{
			// Closes the streams the target opened. It has to come before the old pointers return,
			// or it would close the caller's streams instead.
			CloseLinearLoadStreams();
			GlobalFileManager = Global;
			LinearLoadWrappedManager = Wrapped;
			LinearLoadReplay = Replay;
			LinearLoadRecord = Record;
			LinearLoadReplayGiven = ReplayGiven;
			LinearLoadRecordGiven = RecordGiven;
			LinearLoadSuspended = Suspended;
			ReplayStream = Replaying;
			RecordStream = Recording;
		}
	};

	// Reads an entry in uneven chunks and checks the bytes against the pack.
	void ReadEntry(FArchive& Reader, const FPackEntry& Entry, const uint8_t* Pack, size_t PackSize)
	{
		Check(Reader.TotalSize() == (INT)Entry.Size);
		// The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would
		// wrap to 0x10 and pass.
		Check((QWORD)Entry.Offset + Entry.Size <= PackSize);
		BYTE Chunk[97];
		DWORD Done = 0;
		// The steps run 1, 3, 7, 15, 31, 63, 30 and so on. The remainder plus one stays within 1
		// to 97, so a step never exceeds Chunk.
		for (INT Step = 1; Done < Entry.Size; Step = Step * 2 % 97 + 1)
		{
			DWORD Count = Entry.Size - Done < (DWORD)Step ? Entry.Size - Done : (DWORD)Step;
			Reader.Serialize(Chunk, (INT)Count);
			Check(!Reader.IsError && memcmp(Chunk, Pack + Entry.Offset + Done, Count) == 0);
			Done += Count;
		}
		Check(Reader.Tell() == (INT)Entry.Size);
		// Filled with a value other than zero, so the zero checked below must have been written by
		// the failed read.
		memset(Chunk, 0x55, sizeof(Chunk));
		Reader.Serialize(Chunk, 1);
		Check(Reader.IsError && Chunk[0] == 0);
	}
}

int FuzzPackDirectory(const uint8_t* Data, size_t Size)
{
	EnsureEngine();
	if (Size > (1u << 24))
		return 0;
	{
		FBufferReader Reader(Data, (INT)Size);
		TArray<FPackEntry> Directory;
		SerializePackDirectory(Reader, Directory);
		// A directory that fails to read must be left empty, without the entries read before the
		// error.
		Check(!Reader.IsError || Directory.Num == 0);
	}

	FSavedGlobals Saved;
	FMemoryFileManager Disc;
	Disc.Files[FMemoryFileManager::Key("Fuzz.umd")] = std::vector<BYTE>(Data, Data + Size);
	GlobalFileManager = &Disc;
	LinearLoadReplay = 0;
	LinearLoadRecord = 0;
	{
		FPackFileManager Pack(&Disc, "Fuzz.umd");
		Pack.Init(1);
		if (!Pack.PackArchive)
		{
			Check(Pack.Directory.Num == 0 && Pack.FindFiles("*", 1, 1).Num == 0);
			return 0;
		}
		TArray<FString> All = Pack.FindFiles("../*", 1, 1);
		Check(All.Num <= Pack.Directory.Num);

		LinearLoadReplay = 1;
		// At most 64 entries are read, which bounds the time an input with a huge directory can
		// take.
		INT Limit = Pack.Directory.Num < 64 ? Pack.Directory.Num : 64;
		for (INT i = 0; i < Limit; i++)
		{
			const FPackEntry& Entry = Pack.Directory[i];
			FPackEntryReader Direct(&Pack, Entry.Offset, Entry.Size);
			ReadEntry(Direct, Entry, Data, Size);

			// The same entry through its name, interleaved with the first
			// entry's reader.
			FString Name;
			SystemRelativeName(Name, *Entry.Name);
			// Names can repeat in a directory, so this may be another entry than the one at i. The
			// checks below use Found's own size and offset for that reason.
			FPackEntry* Found = Pack.FindEntry(*Name);
			if (Found)
			{
				Check(Pack.FileSize(*Name) == (INT)Found->Size);
				FArchive* Reader = Pack.CreateFileReader(*Name);
				FPackEntryReader Other(&Pack, Pack.Directory[0].Offset, Pack.Directory[0].Size);
				if (Reader)
				{
					// Starts in the middle: an entry of 5 bytes is read at 2 and one of 1 byte at
					// 0. An empty entry reads nothing, which the counts and checks below allow
					// for.
					Reader->Seek((INT)(Found->Size / 2));
					BYTE A = 0, B = 0;
					Other.Serialize(&B, Pack.Directory[0].Size ? 1 : 0);
					Reader->Serialize(&A, Found->Size / 2 < Found->Size ? 1 : 0);
					Check(Found->Size == 0 || A == Data[Found->Offset + Found->Size / 2]);
					Check(Pack.Directory[0].Size == 0 || B == Data[Pack.Directory[0].Offset]);
					Reader->Seek((INT)Found->Size + 1);
					Check(Reader->IsError);
					delete Reader;
				}
			}
		}
	}
	return 0;
}

int FuzzLinearLoad(const uint8_t* Data, size_t Size)
{
	EnsureEngine();
	if (Size > (1u << 24))
		return 0;
	FSavedGlobals Saved;
	FMemoryFileManager Disc;
	std::string Core(1000, 0);
	// A known pattern, so the suspended reads below can tell a right place from a wrong one.
	for (size_t i = 0; i < Core.size(); i++)
		Core[i] = (char)(i * 7);
	Disc.SetFile("Core.u", Core);
	Disc.SetFile("System.ini", "[Core.System]\r\n");
	Disc.Files[FMemoryFileManager::Key("Fuzz.LIN")] = std::vector<BYTE>(Data, Data + Size);

	LinearLoadReplay = LinearLoadReplayGiven = 1;
	LinearLoadFileManager M(&Disc, "Fuzz");
	M.SetStreamName("Fuzz.LIN");
	Check(M.OpenStreams(&Disc) && ReplayStream);
	Check(M.CreateFileReader("Fuzz.LIN") == nullptr);

	// While replaying, a name the disc does not hold gets a reader as well.
	FArchive* Readers[2] = {M.CreateFileReader("Core.u"), M.CreateFileReader("Missing.u")};
	Check(Readers[0] && Readers[1]);
	BYTE Buffer[300];
	TCHAR Path[256];
	for (INT Op = 0; Op < 256 && !ReplayStream->IsError; Op++)
	{
		// The reader alternates with period 2 and the operation with period 7, so within 14 steps
		// each operation has met both readers.
		FArchive& R = *Readers[Op & 1];
		INT Count = (Op * 37) % 300;
		switch (Op % 7)
		{
		case 0:
			M.FileSize("Core.u");
			break;
		case 1:
		case 2:
		{
			INT Before = R.Tell();
			R.Serialize(Buffer, Count);
			// The place moves by the full count even when the stream ends within the read.
			Check(R.Tell() == Before + Count);
			break;
		}
		case 3:
		{
			// Step 3 gives a room of 8 and step 10 one of 256. The buffer is filled with 'x'
			// first, so a missing terminator shows.
			INT Room = Op % 2 ? 8 : 256;
			memset(Path, 'x', sizeof(Path));
			UBOOL Found = ReplayPackageFileAnswer(Path, Room);
			Check(strnlen(Path, (size_t)Room) < (size_t)Room);
			Check(Found || Path[0] == 0);
			break;
		}
		case 4:
			R.Seek(Count * 3);
			break;
		case 5:
		{
			// A suspended read takes the real file at the reader's place.
			LinearLoadSuspended = 1;
			INT Pos = R.Tell();
			R.Serialize(Buffer, 16);
			// Only Core.u has known bytes, and only reads that lie fully inside its 1000 bytes are
			// compared, so from place 984 at the latest.
			if (&R == Readers[0] && !R.IsError && Pos >= 0 && Pos + 16 <= (INT)Core.size())
				Check(memcmp(Buffer, Core.data() + Pos, 16) == 0);
			LinearLoadSuspended = 0;
			break;
		}
		default:
			ReadReplayStream(Buffer, Count);
			break;
		}
	}
	// A stream that has ended delivers zeros with the error.
	if (ReplayStream->IsError)
	{
		memset(Buffer, 0x55, 4);
		Readers[0]->Serialize(Buffer, 4);
		Check(Readers[0]->IsError && Buffer[0] == 0 && Buffer[3] == 0);
		// After the stream's end a size question is answered with -1, even for a file the disc
		// holds.
		Check(M.FileSize("Core.u") == -1);
	}
	delete Readers[0];
	delete Readers[1];
	return 0;
}
