#pragma once
#include <cstddef>

// Host libraries that only one facility needs (the movie decoder, the
// window) are opened when that facility first starts, not with the
// process: a process that never plays a movie or opens a window does not
// load them and the many libraries they bring, and a machine without them
// runs without that facility.

// A function that a facility takes from its libraries: its name and where
// its address goes.
struct FHostSymbol
{
	const char* Name;
	void** Slot;
};

// Opens the libraries by their sonames (they stay loaded for the rest of
// the process) and fills every slot with its function, looked up in each
// library in turn. False, with the reason in Error, when a library cannot
// be opened (the loader's message, which names it) or a function is in none
// of them; then no slot is written.
bool PlatformOpenHostLibraries(const char* const* Sonames, int SonameCount, const FHostSymbol* Symbols, int SymbolCount,
	char* Error, size_t ErrorSize);
