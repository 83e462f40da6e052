/*
 * Finds event ids by name through a tree keyed by the names' checksums. Loading a map reads its
 * list of id and checksum pairs from an event table file and inserts them; a lookup computes the
 * checksum of the given name and searches the tree. Unloading reads the list from the file again
 * to know which checksums to remove, so the file must still be there with the same content.
 */
#include "sound/tumsa/banks/SndEventNameConverter.h"

#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/data/SndFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
	// Built on the first lookup and shared by all converters.
	const CEventNameChecksum& NameChecksum()
	{
		static const CEventNameChecksum Checksum;
		return Checksum;
	}

	DWORD ReadWord(const BYTE* P)
	{
		return (DWORD)P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24);
	}

	// Folds only the letters a to z; other bytes must match exactly.
	bool SameMapName(const char* A, const char* B)
	{
		for (;; A++, B++)
		{
			char X = *A, Y = *B;
			if (X >= 'a' && X <= 'z')
				X = (char)(X - 'a' + 'A');
			if (Y >= 'a' && Y <= 'z')
				Y = (char)(Y - 'a' + 'A');
			if (X != Y)
				return false;
			if (!X)
				return true;
		}
	}

	void ReportMapNotFound(const char* MapName)
	{
		char Text[CEventNameConverter::MAP_NAME_BUFFER + 96];
		snprintf(Text, sizeof(Text), "CEventNameConverter::bGetEventListOffsetAndNbOfEvent> Map %s not found.",
			MapName ? MapName : "");
		SndReportError(SND_ERR_FAILED, Text, SND_SEVERITY_ERROR);
	}
}

// The outcome is kept because a constructor cannot return it; the other methods leave the tree
// alone while TreeReady is false.
CEventNameConverter::CEventNameConverter()
{
	TreeReady = Tree.Create();
}

CEventNameConverter::~CEventNameConverter()
{
	Clear();
	Tree.Destroy();
}

CEventNameConverter* CEventNameConverter::Create()
{
	void* Memory = SndMalloc(sizeof(CEventNameConverter));
	if (!Memory)
		return nullptr;
	// Built in place in memory from SndMalloc, so it must end through Destroy, which runs the
	// destructor and then SndFree; a plain delete would not match.
	CEventNameConverter* Converter = new (Memory) CEventNameConverter();
	if (!Converter->TreeReady)
	{
		Destroy(Converter);
		return nullptr;
	}
	return Converter;
}

void CEventNameConverter::Destroy(CEventNameConverter* Converter)
{
	if (!Converter)
		return;
	Converter->~CEventNameConverter();
	SndFree(Converter);
}

void CEventNameConverter::Clear()
{
	if (!TreeReady)
		return;
	Tree.FreeNodes(Tree.Root);
	// Bottom is the tree's end marker, so a root equal to it makes the tree empty and ready for
	// new inserts.
	Tree.Root = Tree.Bottom;
}

bool CEventNameConverter::IsEmpty() const
{
	return !TreeReady || Tree.IsEmpty();
}

// On success the caller owns the handle and has to close it.
INT CEventNameConverter::bOpenFile(const char* Path, INT* OutHandle)
{
	const INT Handle = SndFileOpen(Path);
	if (Handle == -1)
	{
		char Text[SND_PATH_SIZE + 96];
		snprintf(Text, sizeof(Text), "Event table file name is invalid ! Cannot find the following file : %s",
			Path ? Path : "");
		SndReportError(SND_ERR_FILE_NOT_FOUND, Text, SND_SEVERITY_ERROR);
		return 0;
	}
	if (OutHandle)
		*OutHandle = Handle;
	return 1;
}

// The file starts with the index size and the map count, 4 bytes each. Per map follow a 2-byte
// name length, the name, and the offset and count of its list of 8-byte pairs. On success the
// caller frees the list with SndFree; a map without events succeeds with count 0 and a null list.
INT CEventNameConverter::bGetEventListOffsetAndNbOfEvent(INT Handle, const char* MapName, INT* OutCount, SPair** OutList)
{
	if (!OutCount || !OutList || Handle == -1)
		return 0;
	*OutCount = 0;
	*OutList = nullptr;
	const INT FileSize = SndFileSeek(Handle, 0, 2);
	if (FileSize < 8 || SndFileSeek(Handle, 0, 0) != 0)
		return 0;
	BYTE* Index = (BYTE*)SndMalloc(8);
	if (!Index)
		return 0;
	if (SndFileRead(Handle, 8, Index) != 8)
	{
		SndFree(Index);
		return 0;
	}
	const DWORD IndexSize = ReadWord(Index);
	const DWORD MapCount = ReadWord(Index + 4);
	// The size includes the 8 header bytes; a smaller value would make the unsigned subtractions
	// of the walk wrap.
	if (IndexSize < 8 || IndexSize > (DWORD)FileSize)
	{
		SndFree(Index);
		ReportMapNotFound(MapName);
		return 0;
	}
	// Kept apart from Index so that the old block can still be freed when growing fails.
	BYTE* Grown = (BYTE*)SndRealloc(Index, IndexSize);
	if (!Grown)
	{
		SndFree(Index);
		return 0;
	}
	Index = Grown;
	// Read again from the start of the file, so that positions in the buffer equal file offsets.
	if (SndFileSeek(Handle, 0, 0) != 0 || SndFileRead(Handle, (INT)IndexSize, Index) != (INT)IndexSize)
	{
		SndFree(Index);
		return 0;
	}

	// The walk stops at the index's end and at a name too long for the
	// buffer; either ends as a map not found.
	char Name[MAP_NAME_BUFFER];
	bool Found = false;
	DWORD ListOffset = 0, ListCount = 0;
	DWORD At = 8;
	for (DWORD i = 0; i < MapCount && !Found; i++)
	{
		if (IndexSize - At < 2)
			break;
		const DWORD Length = (DWORD)Index[At] | ((DWORD)Index[At + 1] << 8);
		At += 2;
		// The 8 covers the offset and count after the name. An entry with a 5-letter name takes 2
		// + 5 + 8 = 15 bytes, so after the first one at 8 the next begins at 23.
		if (Length >= (DWORD)MAP_NAME_BUFFER || IndexSize - At < Length + 8)
			break;
		memcpy(Name, Index + At, Length);
		Name[Length] = 0;
		At += Length;
		if (SameMapName(Name, MapName ? MapName : ""))
		{
			ListOffset = ReadWord(Index + At);
			ListCount = ReadWord(Index + At + 4);
			Found = true;
		}
		At += 8;
	}
	SndFree(Index);
	if (!Found)
	{
		ReportMapNotFound(MapName);
		return 0;
	}

	// The offset is checked first so that the subtraction cannot wrap, and the product is made in
	// 64 bits. With 1000 bytes and a list at 960, 5 pairs fit in the remaining 40; 6 need 48 and
	// are refused.
	if (ListOffset > (DWORD)FileSize || (uint64_t)ListCount * sizeof(SPair) > (uint64_t)FileSize - ListOffset)
		return 0;
	if (SndFileSeek(Handle, (INT)ListOffset, 0) != (INT)ListOffset)
		return 0;
	if (ListCount == 0)
		return 1;
	const INT Bytes = (INT)(ListCount * sizeof(SPair));
	BYTE* Raw = (BYTE*)SndMalloc((size_t)Bytes);
	if (!Raw)
		return 0;
	if (SndFileRead(Handle, Bytes, Raw) != Bytes)
	{
		SndFree(Raw);
		return 0;
	}
	// Stored little-endian, as the host holds them.
	SPair* List = (SPair*)Raw;
	// Converting in place works because pair i is read from the same 8 bytes it is written to,
	// both words before the store.
	for (DWORD i = 0; i < ListCount; i++)
		List[i] = {ReadWord(Raw + i * 8), ReadWord(Raw + i * 8 + 4)};
	*OutCount = (INT)ListCount;
	*OutList = List;
	return 1;
}

INT CEventNameConverter::bLoadMapEventNames(const char* MapName, const char* Path)
{
	INT Handle = -1;
	if (!bOpenFile(Path, &Handle))
		return 0;
	INT Count = 0;
	SPair* List = nullptr;
	const INT Read = bGetEventListOffsetAndNbOfEvent(Handle, MapName, &Count, &List);
	if (Read && TreeReady)
		for (INT i = 0; i < Count; i++)
			Tree.Insert((INT)List[i].EventId, List[i].Checksum);
	SndFree(List);
	SndFileClose(Handle);
	return Read;
}

INT CEventNameConverter::bUnloadMapEventNames(const char* MapName, const char* Path)
{
	INT Handle = -1;
	if (!bOpenFile(Path, &Handle))
	{
		char Text[SND_PATH_SIZE + 64];
		snprintf(Text, sizeof(Text), "ERROR: %s is missing. We need it to work correctly", Path ? Path : "");
		SndReportError(SND_ERR_FILE_NOT_FOUND, Text, SND_SEVERITY_ERROR);
		return 0;
	}
	INT Count = 0;
	SPair* List = nullptr;
	const INT Read = bGetEventListOffsetAndNbOfEvent(Handle, MapName, &Count, &List);
	if (Read && TreeReady)
		for (INT i = 0; i < Count; i++)
			Tree.Remove(List[i].Checksum);
	SndFree(List);
	SndFileClose(Handle);
	return Read;
}

INT CEventNameConverter::lGetEventId(const char* Name)
{
	const DWORD Checksum = NameChecksum().Checksum(Name);
	SndTreeNode* Node = TreeReady ? Tree.Find(Checksum) : nullptr;
	// A missing checksum may come back as null or as the end marker, whose Value is no event id;
	// both give -1.
	if (!Node || Node == Tree.Bottom)
	{
		SndReportError(SND_ERR_FAILED, "ERROR: Cannot find the following event in the *.et? table!", SND_SEVERITY_ERROR);
		return -1;
	}
	return Node->Value;
}
