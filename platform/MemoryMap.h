#pragma once
#include <cstddef>
#include <cstdint>

// The console's memory regions, mapped once at their own addresses so that
// every address the engine stores in a 32-bit slot is a real host address.
constexpr uint32_t SCRATCHPAD_BASE = 0x00010000u;
constexpr uint32_t SCRATCHPAD_SIZE = 16u * 1024u;
constexpr uint32_t EDRAM_BASE = 0x04000000u;
constexpr uint32_t EDRAM_SIZE = 2u * 1024u * 1024u;
constexpr uint32_t UNCACHED_ALIAS_BIT = 0x40000000u;
constexpr uint32_t VOLATILE_BASE = 0x08400000u;
constexpr uint32_t VOLATILE_SIZE = 4u * 1024u * 1024u;
constexpr uint32_t USER_MEMORY_BASE = 0x08800000u;
constexpr uint32_t USER_MEMORY_DEFAULT = 24u * 1024u * 1024u;
// The user partition may grow up to the executable's text segment.
constexpr uint32_t USER_MEMORY_LIMIT = 0x10000000u - USER_MEMORY_BASE;

// Where the display-list cache points every texture while the volatile
// block is lent to the system: a fixed main-memory address, inside user
// memory of the default size and above. With a smaller user partition
// the range from its end (or from this base) up to the default's end is
// mapped on its own, read-only and zero, so that the graphics engine can
// always read it.
constexpr uint32_t PLACEHOLDER_TEXTURE_BASE = 0x09EB8100u;
constexpr uint32_t PLACEHOLDER_REGION_END = USER_MEMORY_BASE + USER_MEMORY_DEFAULT;
// The separately mapped part (Size 0 when user memory covers it).
void PlatformPlaceholderRegion(uint32_t* Base, uint32_t* Size);

// Maps every region (idempotent; later calls return at once). Reads the
// setting QOR_USER_MEMORY_MB for the size of the user partition. A region
// that cannot be mapped ends the process with EXIT_CODE_MEMORY_MAP after a
// clear message.
void PlatformMapMemory();

bool PlatformMemoryMapped();
uint32_t PlatformUserMemorySize();

// File descriptor of the graphics memory's backing file. It is inherited
// across exec so that a module switch keeps the options record.
int PlatformEdramFd();
// Whether Fd is graphics memory as a module hands it over in QOR_EDRAM_FD:
// a memory file (memfd) made under the module's own name, of the size of
// graphics memory. PlatformMapMemory takes over nothing else.
bool PlatformIsGraphicsMemoryFile(int Fd);

// Clears Size bytes at Address in private memory (the user partition,
// the volatile block, static data). Pages the process has written are
// cleared in place; every other whole page (never touched, or still
// mapped from a file) is given back and reads as zero again. So a clear
// costs what the memory had in use, not its size.
void PlatformZeroMemory(void* Address, size_t Size);
// Gives the whole pages between Address and Address + Size back: they
// read as zero again and cost nothing until touched.
void PlatformGiveBackMemory(void* Address, size_t Size);
// For each of Pages whole pages from Address (aligned to
// PLATFORM_PAGE_SIZE), whether it is private memory the process has
// written: such a page is written again at no more than the copy's cost,
// where any other page would fault first. All false when the host cannot
// tell.
constexpr size_t PLATFORM_PAGE_SIZE = 4096;
void PlatformWrittenPages(const void* Address, size_t Pages, bool* Out);
// Host memory for a short-lived buffer of Size bytes that is filled at
// once (reads of a file in large pieces): its pages are made present in
// one step, where a fresh buffer would fault them in one at a time; its
// bytes are not cleared. Null when none can be had.
// PlatformFreeWorkBuffer gives it back (null is ignored). The last few
// buffers given back are kept for the next requests of their sizes, so
// that giving back does not unmap pages (which stops every processor
// running one of the process's threads for a moment) while a boot is
// timed, and a boot repeated in one process finds its buffers ready.
void* PlatformAllocateWorkBuffer(size_t Size);
void PlatformFreeWorkBuffer(void* Buffer, size_t Size);
// Clears Size bytes of graphics memory from Offset (both views), giving
// its whole pages back.
void PlatformZeroGraphicsMemory(uint32_t Offset, uint32_t Size);

// 32-bit address of a host pointer; the pointer must lie below 4 GiB.
inline uint32_t PlatformAddr32(const void* P)
{
	return (uint32_t)(uintptr_t)P;
}
inline void* PlatformPtr(uint32_t Addr)
{
	return (void*)(uintptr_t)Addr;
}
// The cached graphics-memory address of an address in the uncached alias;
// any other address as it stands.
inline uint32_t PlatformCachedAddr(uint32_t Addr)
{
	uint32_t Alias = EDRAM_BASE | UNCACHED_ALIAS_BIT;
	return (Addr >= Alias && Addr - Alias < EDRAM_SIZE) ? Addr & ~UNCACHED_ALIAS_BIT : Addr;
}
inline bool PlatformInRegion(const void* P, size_t Size, uint32_t Base, uint32_t RegionSize)
{
	uintptr_t A = (uintptr_t)P;
	return A >= Base && Size <= RegionSize && A - Base <= RegionSize - Size;
}
