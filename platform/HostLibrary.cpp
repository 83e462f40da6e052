/*
 * Loads a set of libraries and looks up all the wanted functions before handing out a single one,
 * so a caller gets either every address or none. On failure the libraries opened so far are closed
 * again.
 */
#include "platform/HostLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <vector>

bool PlatformOpenHostLibraries(const char* const* Sonames, int SonameCount, const FHostSymbol* Symbols, int SymbolCount,
	char* Error, size_t ErrorSize)
{
	std::vector<void*> Handles;
	// The reason is written first: the loader's message goes with the next
	// call into it.
	auto Fail = [&](const char* Format, const char* What) {
		if (Error && ErrorSize)
			snprintf(Error, ErrorSize, Format, What);
		for (void* Handle : Handles)
			dlclose(Handle);
		return false;
	};
	for (int i = 0; i < SonameCount; i++)
	{
		void* Handle = dlopen(Sonames[i], RTLD_NOW | RTLD_LOCAL);
		if (!Handle)
		{
			const char* Why = dlerror();
			return Fail("%s", Why ? Why : Sonames[i]);
		}
		Handles.push_back(Handle);
	}
	// Addresses are gathered here first, so a late miss leaves the caller's slots untouched.
	std::vector<void*> Found((size_t)(SymbolCount > 0 ? SymbolCount : 0), nullptr);
	for (int i = 0; i < SymbolCount; i++)
	{
		// The order of Sonames decides: the first library that has the name wins.
		for (void* Handle : Handles)
			if ((Found[(size_t)i] = dlsym(Handle, Symbols[i].Name)))
				break;
		if (!Found[(size_t)i])
			return Fail("no function %s in its libraries", Symbols[i].Name);
	}
	for (int i = 0; i < SymbolCount; i++)
		*Symbols[i].Slot = Found[(size_t)i];
	return true;
}
