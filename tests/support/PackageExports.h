#pragma once
// Test support: the export table of a package file as bytes, to point
// exports at other data the way a damaged file does. Only the form this
// engine's saver writes is read (compact indices, the export table last).
#include "core/base/Types.h"

#include <string>
#include <vector>

struct FExportBytes
{
	size_t EntryAt = 0; // where the entry starts in the file
	size_t OuterAt = 0; // where its 4-byte outer reference starts
	INT NameIndex = 0;
	size_t FlagsAt = 0; // where its 4-byte object flags start
	size_t SizeAt = 0;  // where its data size starts
	size_t EntryEnd = 0;
	INT Size = 0, Offset = 0;
};

// The export entries of the file, in table order (empty when the summary
// or the table does not read).
std::vector<FExportBytes> ReadExportBytes(const std::string& File);

// The texts of the name table, in order (empty when it does not read).
std::vector<std::string> ReadNameTexts(const std::string& File);

// The index of the first export named Name, or -1.
INT FindExportNamed(const std::string& File, const char* Name);

// The file with export Index's data size and offset rewritten (the entry
// is encoded anew, so the table may change length).
std::string WithExportData(const std::string& File, size_t Index, INT Size, INT Offset);
