#include "platform/MemoryMap.h"
#include "platform/ExitCodes.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
	std::once_flag MapOnce;
	bool Mapped = false;
	uint32_t UserSize = USER_MEMORY_DEFAULT;
	int EdramFd = -1;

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
	// when it left its descriptor in QOR_EDRAM_FD, else a new one.
	int OpenEdramFile()
	{
		if (const char* Env = getenv("QOR_EDRAM_FD"))
		{
			char* End = nullptr;
			long Fd = strtol(Env, &End, 10);
			struct stat St;
			if (End && *End == 0 && Fd >= 0 && Fd < 65536 && fstat((int)Fd, &St) == 0 &&
				S_ISREG(St.st_mode) && St.st_size == (off_t)EDRAM_SIZE)
				return (int)Fd;
		}
		int Fd = memfd_create("qor-edram", 0);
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

int PlatformEdramFd()
{
	return EdramFd;
}
