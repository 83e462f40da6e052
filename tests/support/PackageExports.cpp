/*
 * Reads a package file's export and name tables straight from its bytes, so a test can find an
 * export and repoint its data. ReadExportBytes notes where fields lie, WithExportData cuts the
 * file at those positions, and FindExportNamed joins entries to name texts. Positions hold only
 * for the string they were read from.
 */
#include "tests/support/PackageExports.h"
#include "core/serialize/Archive.h"
#include "core/serialize/MemoryArchive.h"

#include <cstring>

std::vector<FExportBytes> ReadExportBytes(const std::string& File)
{
	std::vector<FExportBytes> Entries;
	if (File.size() < 36)
		return Entries;
	INT Count = 0, Offset = 0;
	memcpy(&Count, File.data() + 20, 4);
	memcpy(&Offset, File.data() + 24, 4);
	const BYTE* Bytes = (const BYTE*)File.data();
	const INT Size = (INT)File.size();
	INT At = Offset;
	// A failed decode parks At at Size + 1, where later decodes fail too, so one check at the
	// entry's end covers its fields.
	auto Index = [&](INT& Value) {
		const INT Used = At >= 0 && At < Size ? DecodeCompactIndex(Bytes + At, Size - At, Value) : 0;
		At = Used ? At + Used : Size + 1;
	};
	for (INT i = 0; i < Count && At >= 0 && At < Size; i++)
	{
		FExportBytes E;
		E.EntryAt = (size_t)At;
		INT Ignored = 0;
		Index(Ignored); // class
		Index(Ignored); // super
		E.OuterAt = (size_t)At;
		At += 4; // outer
		Index(E.NameIndex);
		E.FlagsAt = (size_t)At;
		At += 4; // flags
		E.SizeAt = (size_t)At;
		Index(E.Size);
		// A zero size is stored without an offset after it, and WithExportData writes the same
		// form.
		if (E.Size)
			Index(E.Offset);
		// At equal to Size is accepted, because the last entry may end exactly where the file
		// does.
		if (At > Size)
			return {};
		E.EntryEnd = (size_t)At;
		Entries.push_back(E);
	}
	return Entries;
}

std::string WithExportData(const std::string& File, size_t Index, INT Size, INT Offset)
{
	const std::vector<FExportBytes> Entries = ReadExportBytes(File);
	if (Index >= Entries.size())
		return File;
	TArray<BYTE> Encoded;
	FBufferWriter Writer(Encoded);
	Writer << AR_INDEX(Size);
	if (Size)
		Writer << AR_INDEX(Offset);
	const FExportBytes& E = Entries[Index];
	return File.substr(0, E.SizeAt) + std::string((const char*)Encoded.GetData(), (size_t)Encoded.Num) + File.substr(E.EntryEnd);
}

std::vector<std::string> ReadNameTexts(const std::string& File)
{
	std::vector<std::string> Names;
	if (File.size() < 36)
		return Names;
	INT Count = 0, At = 0;
	memcpy(&Count, File.data() + 12, 4);
	memcpy(&At, File.data() + 16, 4);
	const INT Size = (INT)File.size();
	for (INT i = 0; i < Count; i++)
	{
		INT Length = 0;
		const INT Used = At >= 0 && At < Size ? DecodeCompactIndex((const BYTE*)File.data() + At, Size - At, Length) : 0;
		if (!Used || Length < 1 || At + Used + Length + 4 > Size)
			return {};
		// Length counts a terminator: "Core" with a one-byte length of 5 gives 4 characters, then
		// At moves 1 + 5 + 4 = 10 bytes.
		Names.push_back(std::string(File.data() + At + Used, (size_t)Length - 1));
		At += Used + Length + 4;
	}
	return Names;
}

INT FindExportNamed(const std::string& File, const char* Name)
{
	const std::vector<std::string> Names = ReadNameTexts(File);
	const std::vector<FExportBytes> Exports = ReadExportBytes(File);
	// The comparison is case-sensitive, and an entry whose name index lies outside the name table
	// is passed over.
	for (size_t i = 0; i < Exports.size(); i++)
		if (Exports[i].NameIndex >= 0 && (size_t)Exports[i].NameIndex < Names.size() && Names[(size_t)Exports[i].NameIndex] == Name)
			return (INT)i;
	return -1;
}
