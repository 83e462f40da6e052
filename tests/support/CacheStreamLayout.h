#pragma once
// Where the fields of a display-list cache stream lie, found by walking a
// stream the cache wrote, and the ".DSX" form of a stream: for tests that
// damage one field at a time, and for the fuzz target's seeds.
#include "core/serialize/Archive.h"
#include "core/serialize/MemoryArchive.h"
#include "render_psp/CompressedFile.h"
#include "render_psp/DisplayListCache.h"

#include <cstring>
#include <string>

struct FCacheStreamLayout
{
	bool Valid = false;
	size_t VertexSize = 0, TextureSize = 0; // offsets of the size words
	size_t Fixups[4] = {};                  // first entry of the texture, CLUT, geometry and inline tables (0: empty)
	size_t EdramSize = 0, ListSize = 0, MainSize = 0;
	size_t Calls = 0; // first call fixup (0: none)
};

inline DWORD StreamWord(const std::string& S, size_t At)
{
	DWORD V = 0;
	if (At + 4 <= S.size())
		memcpy(&V, S.data() + At, 4);
	return V;
}

inline void PutStreamWord(std::string& S, size_t At, DWORD V)
{
	if (At + 4 <= S.size())
		memcpy(S.data() + At, &V, 4);
}

inline FCacheStreamLayout WalkCacheStream(const std::string& S)
{
	FCacheStreamLayout L;
	size_t At = 4;
	auto Skip = [&](size_t& Field) {
		Field = At;
		At += 4 + StreamWord(S, At);
	};
	Skip(L.VertexSize);
	Skip(L.TextureSize);
	const size_t EntryBytes[4] = {sizeof(FTextureFixup), sizeof(FClutFixup), sizeof(FGeometryFixup), sizeof(FInlineFixup)};
	for (int i = 0; i < 4; i++)
	{
		INT Count = 0;
		const INT Used = DecodeCompactIndex((const BYTE*)S.data() + At, (INT)(S.size() - At), Count);
		if (!Used)
			return L;
		At += Used;
		L.Fixups[i] = Count ? At : 0;
		At += (size_t)Count * EntryBytes[i];
	}
	Skip(L.EdramSize);
	Skip(L.ListSize);
	Skip(L.MainSize);
	INT Count = 0;
	const INT Used = DecodeCompactIndex((const BYTE*)S.data() + At, (INT)(S.size() - At), Count);
	if (!Used)
		return L;
	L.Calls = Count ? At + Used : 0;
	L.Valid = At + Used + (size_t)Count * sizeof(FCallFixup) == S.size();
	return L;
}

// The stream as ".DSX" chunks.
inline std::string CompressCacheStream(const std::string& Stream)
{
	TArray<BYTE> Bytes;
	FCompressedFileWriter Writer(new FBufferWriter(Bytes));
	Writer.Serialize((void*)Stream.data(), (INT)Stream.size());
	Writer.Close();
	return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
}

// The stream held in ".DSX" chunks (what could be read of it).
inline std::string InflateCacheStream(const std::string& Chunks, size_t Size, bool* Error = nullptr)
{
	FBufferReader* Inner = new FBufferReader(Chunks.data(), (INT)Chunks.size());
	FCompressedFileReader Reader(Inner);
	std::string Out(Size, '\0');
	Reader.Serialize(Out.data(), (INT)Size);
	if (Error)
		*Error = Reader.IsError;
	Reader.Close();
	return Out;
}
