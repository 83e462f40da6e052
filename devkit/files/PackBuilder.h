#pragma once
#include "core/files/PackFile.h"

#include <string>
#include <vector>

// Writes pack files for tests: the entries' bytes in order, the directory,
// then the trailer (tag, directory offset, three zero words).
struct FPackSource
{
	std::string Name;
	std::string Bytes;
};
std::string BuildPackFile(const std::vector<FPackSource>& Files, DWORD Tag = 0x4B434150);
// The directory alone, as SerializePackDirectory writes it.
std::string WritePackDirectory(TArray<FPackEntry>& Directory);
// Appends the 20-byte trailer that points at DirectoryOffset.
void AppendPackTrailer(std::string& Pack, DWORD DirectoryOffset, DWORD Tag = 0x4B434150);
