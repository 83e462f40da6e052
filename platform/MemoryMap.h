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
