#pragma once
#include "core/base/Types.h"

#include <string>
#include <vector>

// Writes package files from hand-made tables, for tests of damaged and
// unusual files (tests, fuzz seeds). Name, class and object references are
// plain numbers.
struct FPackageBuilder
{
	struct FNameRow
	{
		std::string Text;
		DWORD Flags = 0x00070010;
		// When not empty, the text's bytes as they stand in the file (count
		// and characters), written in place of Text.
		std::string Raw;
	};
	struct FImportRow
	{
		INT ClassPackage = 0, ClassName = 0, PackageIndex = 0, ObjectName = 0;
	};
	struct FExportRow
	{
		INT ClassIndex = 0, SuperIndex = 0, PackageIndex = 0, ObjectName = 0;
		DWORD Flags = 0x00070004;
		std::string Data;
		INT ForceSize = -1, ForceOffset = -1; // replace the written values
	};
	// Name 0 is "None", which ends a list of property values.
	FPackageBuilder() { Names.push_back({"None", 0x00070010, {}}); }

	INT Tag = (INT)0x9E2A83C1u;
	INT FileVersion = 138 | (24 << 16);
	// The summary's package flags and GUID (its four words in order).
	DWORD PackageFlags = 0;
	DWORD Guid[4] = {};
	std::vector<FNameRow> Names;
	std::vector<FImportRow> Imports;
	std::vector<FExportRow> Exports;
	// Replace the written summary values when not -1.
	INT ForceNameCount = -1, ForceImportCount = -1, ForceExportCount = -1;

	INT AddName(const std::string& Text, DWORD Flags = 0x00070010);
	// A name whose text is written as the given bytes (count and
	// characters), for wide, unterminated or odd texts.
	INT AddRawName(const std::string& Bytes, DWORD Flags = 0x00070010);
	INT AddImport(INT ClassPackage, INT ClassName, INT PackageIndex, INT ObjectName);
	INT AddExport(INT ClassIndex, INT PackageIndex, INT ObjectName, const std::string& Data = std::string(1, '\0'));
	std::string Build() const;
};

// Compact index bytes of a value, for hand-made object data.
std::string CompactBytes(INT Value);
