#include "platform/MemoryMap.h"
#include "platform/ExitCodes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
	std::once_flag MapOnce;
	bool Mapped = false;
	uint32_t UserSize = USER_MEMORY_DEFAULT;
	uint32_t PlaceholderBase = 0, PlaceholderSize = 0;
	int EdramFd = -1;
	// The name the memory file of graphics memory is made with.
	const char EdramFileName[] = "qor-edram";

	[[noreturn]] void MapFailure(const char* What, uint32_t Addr, uint32_t Size, int Err)
	{
		fprintf(stderr, "Cannot map the console's %s at 0x%08x (%u bytes): %s\n", What, Addr, Size, strerror(Err));
		fflush(stderr);
		_exit(EXIT_CODE_MEMORY_MAP);
	}

	void MapAnonymous(const char* What, uint32_t Addr, uint32_t Size, int Protection = PROT_READ | PROT_WRITE)
	{
		void* P = mmap((void*)(uintptr_t)Addr, Size, Protection,
			MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
		if (P == MAP_FAILED || P != (void*)(uintptr_t)Addr)
			MapFailure(What, Addr, Size, P == MAP_FAILED ? errno : EEXIST);
	}

	void MapShared(const char* What, uint32_t Addr, uint32_t Size, int Fd)
	{
		void* P = mmap((void*)(uintptr_t)Addr, Size, PROT_READ | PROT_WRITE,
			MAP_SHARED | MAP_FIXED_NOREPLACE, Fd, 0);
		if (P == MAP_FAILED || P != (void*)(uintptr_t)Addr)
			MapFailure(What, Addr, Size, P == MAP_FAILED ? errno : EEXIST);
	}

	// The graphics memory file: inherited from the process that exec'd us
	// when it left its descriptor in QOR_EDRAM_FD, else a new one. Only the
	// memory file a module made for itself is taken over; anything else in
	// the setting (a plain file, a pipe, another program's memory file) is
	// refused with a warning and the module starts on fresh graphics
	// memory, as a module started without a predecessor does: the options
	// record it would have carried is the only thing lost.
	int OpenEdramFile()
	{
		if (const char* Env = getenv("QOR_EDRAM_FD"))
		{
			char* End = nullptr;
			long Fd = strtol(Env, &End, 10);
			if (End != Env && End && *End == 0 && Fd >= 0 && Fd < 65536 && PlatformIsGraphicsMemoryFile((int)Fd))
				return (int)Fd;
			fprintf(stderr,
				"QOR_EDRAM_FD=%.32s is not the graphics memory a module hands over; starting on fresh graphics memory\n",
				Env);
			fflush(stderr);
		}
		int Fd = memfd_create(EdramFileName, 0);
		if (Fd < 0 || ftruncate(Fd, EDRAM_SIZE) != 0)
			MapFailure("graphics memory file", EDRAM_BASE, EDRAM_SIZE, errno);
		char Buf[16];
		snprintf(Buf, sizeof(Buf), "%d", Fd);
		setenv("QOR_EDRAM_FD", Buf, 1);
		return Fd;
	}

	uint32_t ReadUserSize()
	{
		const char* Env = getenv("QOR_USER_MEMORY_MB");
		if (!Env || !*Env)
			return USER_MEMORY_DEFAULT;
		char* End = nullptr;
		long Mb = strtol(Env, &End, 10);
		if (!End || *End || Mb < 4 || (uint64_t)Mb * 1024 * 1024 > USER_MEMORY_LIMIT)
		{
			fprintf(stderr, "QOR_USER_MEMORY_MB=%s is out of range (4 to %u); using %u\n", Env,
				USER_MEMORY_LIMIT >> 20, USER_MEMORY_DEFAULT >> 20);
			return USER_MEMORY_DEFAULT;
		}
		return (uint32_t)Mb * 1024u * 1024u;
	}

	void MapAll()
	{
		UserSize = ReadUserSize();
		MapAnonymous("scratchpad", SCRATCHPAD_BASE, SCRATCHPAD_SIZE);
		EdramFd = OpenEdramFile();
		MapShared("graphics memory", EDRAM_BASE, EDRAM_SIZE, EdramFd);
		MapShared("graphics memory (uncached)", EDRAM_BASE | UNCACHED_ALIAS_BIT, EDRAM_SIZE, EdramFd);
		// Inaccessible until the game takes it (platform/VolatileMemory.h).
		MapAnonymous("volatile block", VOLATILE_BASE, VOLATILE_SIZE, PROT_NONE);
		MapAnonymous("user memory", USER_MEMORY_BASE, UserSize);
		const uint32_t UserEnd = USER_MEMORY_BASE + UserSize;
		if (UserEnd < PLACEHOLDER_REGION_END)
		{
			const uint32_t PageBase = PLACEHOLDER_TEXTURE_BASE & ~(uint32_t)(PLATFORM_PAGE_SIZE - 1);
			PlaceholderBase = UserEnd > PageBase ? UserEnd : PageBase;
			PlaceholderSize = PLACEHOLDER_REGION_END - PlaceholderBase;
			MapAnonymous("placeholder texture", PlaceholderBase, PlaceholderSize, PROT_READ);
		}
		Mapped = true;
	}
}

void PlatformMapMemory()
{
	std::call_once(MapOnce, MapAll);
}

bool PlatformMemoryMapped()
{
	return Mapped;
}

uint32_t PlatformUserMemorySize()
{
	return UserSize;
}

void PlatformPlaceholderRegion(uint32_t* Base, uint32_t* Size)
{
	if (Base)
		*Base = PlaceholderBase;
	if (Size)
		*Size = PlaceholderSize;
}

bool PlatformIsGraphicsMemoryFile(int Fd)
{
	struct stat St;
	if (Fd < 0 || fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_size != (off_t)EDRAM_SIZE)
		return false;
	// Seals can be asked of memory files only.
	if (fcntl(Fd, F_GET_SEALS) < 0)
		return false;
	// A memory file's link reads "/memfd:NAME (deleted)"; a file of a
	// memory-backed folder would pass the seal test but not this one.
	char Proc[64], Link[256];
	snprintf(Proc, sizeof(Proc), "/proc/self/fd/%d", Fd);
	ssize_t N = readlink(Proc, Link, sizeof(Link) - 1);
	if (N <= 0)
		return false;
	Link[N] = 0;
	char Expected[64];
	snprintf(Expected, sizeof(Expected), "/memfd:%s", EdramFileName);
	size_t E = strlen(Expected);
	return strncmp(Link, Expected, E) == 0 && (Link[E] == 0 || strcmp(Link + E, " (deleted)") == 0);
}

int PlatformEdramFd()
{
	return EdramFd;
}

namespace
{
	constexpr uintptr_t ZeroPage = PLATFORM_PAGE_SIZE;

	// The process's page table as the host reports it.
	int PageMapFd()
	{
		static int Fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
		return Fd;
	}

	void GiveBack(uintptr_t Start, uintptr_t End)
	{
		if (Start >= End)
			return;
		// Fresh pages in place of the old ones, whatever they were mapped from.
		void* P = mmap((void*)Start, End - Start, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
		if (P == MAP_FAILED)
			MapFailure("cleared memory", (uint32_t)Start, (uint32_t)(End - Start), errno);
	}
}

void PlatformGiveBackMemory(void* Address, size_t Size)
{
	const uintptr_t Start = (uintptr_t)Address, End = Start + Size;
	GiveBack((Start + ZeroPage - 1) & ~(ZeroPage - 1), End & ~(ZeroPage - 1));
}

void PlatformWrittenPages(const void* Address, size_t Pages, bool* Out)
{
	memset(Out, 0, Pages);
	int Fd = PageMapFd();
	if (Fd < 0 || (uint64_t)sysconf(_SC_PAGESIZE) != ZeroPage)
		return;
	const uint64_t PresentBit = 1ull << 63, FileOrSharedBit = 1ull << 61;
	// Read in large pieces: each read is a call into the host.
	constexpr size_t Piece = 4096;
	std::unique_ptr<uint64_t[]> Entries(new uint64_t[Pages < Piece ? Pages : Piece]);
	for (size_t Done = 0; Done < Pages;)
	{
		size_t Count = Pages - Done < Piece ? Pages - Done : Piece;
		off_t At = (off_t)(((uintptr_t)Address / ZeroPage + Done) * sizeof(uint64_t));
		ssize_t Got = pread(Fd, Entries.get(), Count * sizeof(uint64_t), At);
		if (Got <= 0)
			return;
		Count = (size_t)Got / sizeof(uint64_t);
		for (size_t i = 0; i < Count; i++)
			Out[Done + i] = (Entries[i] & PresentBit) && !(Entries[i] & FileOrSharedBit);
		Done += Count;
	}
}

void PlatformZeroMemory(void* Address, size_t Size)
{
	const uintptr_t Start = (uintptr_t)Address, End = Start + Size;
	uintptr_t First = (Start + ZeroPage - 1) & ~(ZeroPage - 1);
	uintptr_t Last = End & ~(ZeroPage - 1);
	if ((uint64_t)sysconf(_SC_PAGESIZE) != ZeroPage || First >= Last)
	{
		memset(Address, 0, Size);
		return;
	}
	memset(Address, 0, First - Start);
	memset((void*)Last, 0, End - Last);
	// Written pages are cleared where they are; runs of other pages are
	// given back at once.
	const size_t Pages = (Last - First) / ZeroPage;
	std::unique_ptr<bool[]> Written(new bool[Pages]);
	PlatformWrittenPages((void*)First, Pages, Written.get());
	size_t Run = 0;
	for (size_t i = 0; i <= Pages; i++)
	{
		if (i < Pages && !Written[i])
			continue;
		GiveBack(First + Run * ZeroPage, First + i * ZeroPage);
		if (i < Pages)
			memset((void*)(First + i * ZeroPage), 0, ZeroPage);
		Run = i + 1;
	}
}
namespace
{
	// Buffers given back, kept for the next request of their size; the
	// oldest goes when a new one finds no room.
	constexpr int SpareSlots = 4;
	struct FSpareBuffer
	{
		void* Buffer = nullptr;
		size_t Size = 0;
	};
	std::mutex SpareLock;
	FSpareBuffer Spares[SpareSlots];
}

void* PlatformAllocateWorkBuffer(size_t Size)
{
	if (Size == 0)
		return nullptr;
	{
		std::lock_guard<std::mutex> Guard(SpareLock);
		for (FSpareBuffer& Spare : Spares)
			if (Spare.Buffer && Spare.Size == Size)
			{
				void* P = Spare.Buffer;
				Spare = FSpareBuffer();
				return P;
			}
	}
	void* P = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
	return P == MAP_FAILED ? nullptr : P;
}

void PlatformFreeWorkBuffer(void* Buffer, size_t Size)
{
	if (!Buffer || !Size)
		return;
	FSpareBuffer Oldest;
	{
		std::lock_guard<std::mutex> Guard(SpareLock);
		// The slots are kept newest first.
		Oldest = Spares[SpareSlots - 1];
		for (int i = SpareSlots - 1; i > 0; i--)
			Spares[i] = Spares[i - 1];
		Spares[0] = {Buffer, Size};
	}
	if (Oldest.Buffer)
		munmap(Oldest.Buffer, Oldest.Size);
}

void PlatformZeroGraphicsMemory(uint32_t Offset, uint32_t Size)
{
	if (Offset > EDRAM_SIZE || Size > EDRAM_SIZE - Offset)
		return;
	uint8_t* Base = (uint8_t*)PlatformPtr(EDRAM_BASE);
	const off_t End = (off_t)Offset + Size;
	if (EdramFd < 0)
	{
		memset(Base + Offset, 0, Size);
		return;
	}
	// Only the stretches that hold pages are cleared: the holes of the
	// memory file read as zero already.
	for (off_t At = Offset; At < End;)
	{
		off_t Data = lseek(EdramFd, At, SEEK_DATA);
		if (Data < 0 || Data >= End)
			return;
		off_t Hole = lseek(EdramFd, Data, SEEK_HOLE);
		if (Hole < 0 || Hole > End)
			Hole = End;
		const off_t First = (Data + (off_t)ZeroPage - 1) & ~(off_t)(ZeroPage - 1);
		const off_t Last = Hole & ~(off_t)(ZeroPage - 1);
		if (First < Last && fallocate(EdramFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, First, Last - First) == 0)
		{
			memset(Base + Data, 0, (size_t)(First - Data));
			memset(Base + Last, 0, (size_t)(Hole - Last));
		}
		else
		{
			memset(Base + Data, 0, (size_t)(Hole - Data));
		}
		At = Hole;
	}
}
