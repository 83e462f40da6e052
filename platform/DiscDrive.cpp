// The disc drive's state over the "disc0:" folder, the disc's block
// layout, block names and the file walk for disc tables.
#include "platform/FileServicePrivate.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
	// Deepest folder nesting a walk follows.
	constexpr int WALK_DEPTH_LIMIT = 64;

	bool DiscFolderExists(FFileService& S)
	{
		struct stat St;
		return stat(DeviceFolderLocked(S, FILE_DEVICE_DISC0).c_str(), &St) == 0 && S_ISDIR(St.st_mode);
	}

	// More than a query: it looks at the host folder on each call, and the first call that finds
	// the disc gone drops the activation and the layout. The state, readiness and activation
	// functions all go through it.
	bool PresentLocked(FFileService& S)
	{
		bool Present = !S.DiscRemoved && DiscFolderExists(S);
		if (!Present && (S.DiscActive || S.Layout.Built))
		{
			// The disc left the drive: whatever comes back must be activated
			// and laid out again.
			S.DiscActive = false;
			S.Layout = FDiscLayout();
		}
		return Present;
	}

	bool ParseHex(const std::string& Text, size_t& I, size_t MaxDigits, uint64_t& Out)
	{
		size_t Start = I;
		Out = 0;
		while (I < Text.size() && isxdigit((unsigned char)Text[I]))
		{
			if (I - Start == MaxDigits)
				return false;
			char C = Text[I++];
			uint64_t Digit = (C >= '0' && C <= '9') ? (uint64_t)(C - '0') : (uint64_t)((C | 0x20) - 'a' + 10);
			Out = (Out << 4) | Digit;
		}
		return I > Start;
	}

	bool MatchNoCase(const std::string& Text, size_t& I, const char* Word)
	{
		size_t N = strlen(Word);
		if (Text.size() - I < N || strncasecmp(Text.c_str() + I, Word, N) != 0)
			return false;
		I += N;
		return true;
	}

	// Numbers the files below HostDir, NextBlock running on through the recursion. A folder that
	// cannot be listed or lies too deep adds nothing, and its siblings are still laid out.
	void LayOut(FFileService& S, FDiscLayout& L, const std::string& HostDir, const std::string& Prefix, int Depth,
		uint64_t& NextBlock)
	{
		std::vector<FListedEntry> Entries;
		if (Depth > WALK_DEPTH_LIMIT || ListDirectoryLocked(S, HostDir, L.RootReal, true, Entries) != FILE_OK)
			return;
		for (const FListedEntry& E : Entries)
		{
			std::string Path = Prefix + E.Upper;
			if (S_ISDIR(E.St.st_mode))
			{
				LayOut(S, L, E.Host, Path + "/", Depth + 1, NextBlock);
				continue;
			}
			uint64_t Size = (uint64_t)E.St.st_size;
			// Rounds up: one byte more than a sector takes two. An empty file still takes one, or
			// the next file would get the same block and replace its ByBlock entry.
			uint64_t Sectors = Size ? (Size + DISC_SECTOR_SIZE - 1) / DISC_SECTOR_SIZE : 1;
			if (NextBlock > 0xFFFFFFFFu)
				return; // past what a block number holds: such files open by name only
			// Both maps hold the index the record is about to get, so they are filled before the
			// push_back.
			L.ByBlock[(uint32_t)NextBlock] = L.Files.size();
			L.ByPath[Path] = L.Files.size();
			L.Files.push_back(FDiscFileRecord{Path, (uint32_t)NextBlock, Size});
			NextBlock += Sectors;
		}
	}

	struct FWalk
	{
		FFileService& S;
		const std::string& RootReal;
		bool Disc;
		bool Recursive;
		FPlatformDiscFile* Out;
		int MaxFiles;
		int Count;
	};

	// Carries two prefixes: Text builds the path handed out, LayoutPrefix the upper-cased path
	// from the disc's root that ByPath is keyed by. Unlike in LayOut, a folder that fails to list
	// ends the whole walk with its error.
	int Walk(FWalk& W, const std::string& HostDir, const std::string& Text, const std::string& LayoutPrefix, int Depth)
	{
		std::vector<FListedEntry> Entries;
		int Err = ListDirectoryLocked(W.S, HostDir, W.RootReal, W.Disc, Entries);
		if (Err != FILE_OK)
			return Err;
		for (const FListedEntry& E : Entries)
		{
			const std::string& Name = W.Disc ? E.Upper : E.Name;
			if (S_ISDIR(E.St.st_mode))
			{
				if (W.Recursive && Depth < WALK_DEPTH_LIMIT)
				{
					Err = Walk(W, E.Host, Text + Name + "/", LayoutPrefix + E.Upper + "/", Depth + 1);
					if (Err != FILE_OK)
						return Err;
				}
				continue;
			}
			std::string Path = Text + Name;
			// A path as long as the array is left out too, since the terminator needs a byte.
			if (Path.size() >= sizeof(FPlatformDiscFile::Path))
				continue;
			if (W.Out && W.Count < W.MaxFiles)
			{
				FPlatformDiscFile& F = W.Out[W.Count];
				memset(&F, 0, sizeof(F));
				memcpy(F.Path, Path.c_str(), Path.size() + 1);
				F.Size = (uint32_t)E.St.st_size;
				if (W.Disc)
				{
					// The first file recorded may build the layout here; later ones reuse it. A
					// file the layout lacks keeps the FirstBlock of 0 from the memset.
					const FDiscLayout& L = DiscLayoutLocked(W.S, W.RootReal);
					auto It = L.ByPath.find(LayoutPrefix + E.Upper);
					if (It != L.ByPath.end())
						F.FirstBlock = L.Files[It->second].FirstBlock;
				}
			}
			// Counts past MaxFiles as well, so the caller learns how large a table it needs.
			++W.Count;
		}
		return FILE_OK;
	}

	// Holds the service's lock for the whole walk. A null Out with MaxFiles 0 only counts.
	int WalkFiles(const char* Directory, bool Recursive, FPlatformDiscFile* Out, int MaxFiles)
	{
		if (!Directory || MaxFiles < 0 || (MaxFiles > 0 && !Out))
			return FILE_ERROR_INVALID_ARGUMENT;
		FFileService& S = FileService();
		std::lock_guard<std::mutex> Guard(S.Lock);
		FResolvedPath R;
		int Err = ResolveLocked(S, Directory, strlen(Directory), false, false, R);
		if (Err != FILE_OK)
			return Err;
		if (!S_ISDIR(R.St.st_mode))
			return FILE_ERROR_NOT_DIRECTORY;
		bool Disc = R.Device == FILE_DEVICE_DISC0;
		std::string LayoutPrefix;
		for (const std::string& C : R.Components)
			LayoutPrefix += UpperAscii(C) + "/";
		FWalk W{S, R.RootReal, Disc, Recursive, Out, MaxFiles, 0};
		Err = Walk(W, R.Host, Directory, LayoutPrefix, 0);
		return Err != FILE_OK ? Err : W.Count;
	}
}

int DiscDriveStateLocked(FFileService& S)
{
	if (!PresentLocked(S))
		return DISC_STATE_NOT_PRESENT;
	return S.DiscActive ? (DISC_STATE_PRESENT | DISC_STATE_INITED | DISC_STATE_READY) : DISC_STATE_PRESENT;
}

int DiscReadyLocked(FFileService& S)
{
	if (!PresentLocked(S))
		return FILE_ERROR_NO_MEDIA;
	return S.DiscActive ? FILE_OK : FILE_ERROR_NOT_READY;
}

// Call with the lock held, and use the reference only while holding it: a removal, a reset or
// another RootReal replaces the layout in place.
const FDiscLayout& DiscLayoutLocked(FFileService& S, const std::string& RootReal)
{
	FDiscLayout& L = S.Layout;
	if (L.Built && L.RootReal == RootReal)
		return L;
	L = FDiscLayout();
	L.Built = true;
	L.RootReal = RootReal;
	uint64_t NextBlock = DISC_FIRST_FILE_BLOCK;
	LayOut(S, L, RootReal, "", 0, NextBlock);
	return L;
}

void ResetDiscLocked(FFileService& S)
{
	// The disc the program started from is mounted already.
	S.DiscRemoved = false;
	S.DiscActive = true;
	S.Layout = FDiscLayout();
}

// Accepts the whole name only, in either case: "sce_lbn0x1f_size0x800" gives block 31 and size
// 2048. Eight digits at most keep the block within 32 bits. Size may be changed even when the
// answer is false.
bool ParseBlockName(const std::string& Name, uint32_t& FirstBlock, uint64_t& Size)
{
	size_t I = 0;
	uint64_t Block;
	if (!MatchNoCase(Name, I, "sce_lbn0x") || !ParseHex(Name, I, 8, Block) || !MatchNoCase(Name, I, "_size0x") ||
		!ParseHex(Name, I, 16, Size) || I != Name.size())
		return false;
	FirstBlock = (uint32_t)Block;
	return true;
}

bool PlatformDiscPresent()
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return PresentLocked(S);
}

int PlatformDiscGetDriveState()
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return DiscDriveStateLocked(S);
}

int PlatformDiscActivate()
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	if (!PresentLocked(S))
		return FILE_ERROR_NO_MEDIA;
	S.DiscActive = true;
	S.Changed.notify_all();
	return FILE_OK;
}

// Succeeds without a disc too. The layout stays, as the disc has not left the drive.
int PlatformDiscDeactivate()
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	S.DiscActive = false;
	S.Changed.notify_all();
	return FILE_OK;
}

// The state is checked before the deadline, so a state already reached succeeds however short the
// timeout. The lock is released during each wait, letting other threads change the drive.
int PlatformDiscWaitDriveState(int States, uint32_t TimeoutMicros)
{
	if (States == 0)
		return FILE_ERROR_INVALID_ARGUMENT;
	using namespace std::chrono;
	const steady_clock::time_point Deadline = steady_clock::now() + microseconds(TimeoutMicros);
	FFileService& S = FileService();
	std::unique_lock<std::mutex> Guard(S.Lock);
	for (;;)
	{
		if (DiscDriveStateLocked(S) & States)
			return FILE_OK;
		// The folder may appear without telling anyone: look again now and then.
		steady_clock::duration Step = milliseconds(10);
		if (TimeoutMicros)
		{
			steady_clock::time_point Now = steady_clock::now();
			if (Now >= Deadline)
				return FILE_ERROR_TIMEOUT;
			// Shortens the last wait to the time left: 25 ms is waited as about 10, 10 and 5.
			Step = std::min(Step, Deadline - Now);
		}
		S.Changed.wait_for(Guard, Step);
	}
}

void PlatformDiscSimulateRemoval(bool Removed)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	S.DiscRemoved = Removed;
	// Called for its effect: the activation and layout go at once, even if the removal ends before
	// anyone asks for the state.
	PresentLocked(S);
	S.Changed.notify_all();
}

int PlatformDiscFormatBlockPath(uint32_t FirstBlock, uint32_t Size, char* Out, size_t OutSize)
{
	if (!Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	char Text[64];
	// At most 39 characters (16 + 8 + 7 + 8), so Text cannot cut it short. Block 31 with size 2048
	// gives 28 characters and needs an OutSize of 29.
	int N = snprintf(Text, sizeof(Text), "disc0:/sce_lbn0x%x_size0x%x", FirstBlock, Size);
	if ((size_t)N + 1 > OutSize)
		return FILE_ERROR_NAME_TOO_LONG;
	memcpy(Out, Text, (size_t)N + 1);
	return N;
}

int PlatformDiscCountFiles(const char* Directory, bool Recursive)
{
	return WalkFiles(Directory, Recursive, nullptr, 0);
}

int PlatformDiscListFiles(const char* Directory, bool Recursive, FPlatformDiscFile* Out, int MaxFiles)
{
	return WalkFiles(Directory, Recursive, Out, MaxFiles);
}
