// The display-list cache's stream and its two files: ".DSL" holds the
// stream plain, ".DSX" the same stream in compressed chunks. The stream:
//   u32 volatile flag; u32 A, A bytes of the vertex arena; u32 B, B bytes
//   of the texture arena; the texture, CLUT, geometry and inline fixups
//   (arrays: compact count, then the entries); u32 E, E bytes of the
//   graphics-memory window; u32 L, L bytes of the list buffer; u32 M, M
//   bytes of the main arena; the call fixups.
// The arenas come first so that a resume can read them back alone.
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "render_psp/CompressedFile.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "core/files/FileManager.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/VectorUnit.h"
#include "platform/VolatileMemory.h"

#include <cstring>

namespace
{
	// Bytes the volatile block must keep free beside the two arenas for
	// them to be placed there when loading.
	constexpr DWORD VOLATILE_HEADROOM = 512000;
	constexpr INT NAME_BYTES = 256;
	// No fixup table can hold more entries than the list buffer has slots.
	constexpr INT MAX_FIXUPS = (INT)(DLC_LIST_BYTES / 8);

	struct FCacheFileSetting
	{
		FFileManager* FileManager;
		TCHAR DslName[NAME_BYTES];
	};
	ENGINE_IMAGE_DATA constinit FCacheFileSetting CacheFiles = {};

	void WriteWord(FArchive& Ar, DWORD V)
	{
		Ar << V;
	}

	DWORD ReadWord(FArchive& Ar)
	{
		DWORD V = 0;
		Ar << V;
		return Ar.IsError ? 0 : V;
	}

	// Bytes of a compact index holding Value (for stream offsets).
	DWORD CompactBytes(INT Value)
	{
		DWORD V = Value < 0 ? 0u - (DWORD)Value : (DWORD)Value;
		if (V < 0x40)
			return 1;
		if (V < 0x2000)
			return 2;
		if (V < 0x100000)
			return 3;
		if (V < 0x8000000)
			return 4;
		return 5;
	}

	template<class T> void WriteFixups(FArchive& Ar, TArray<T>& Fixups)
	{
		INT Count = Fixups.Num;
		Ar << AR_INDEX(Count);
		if (Count)
			Ar.Serialize(Fixups.GetData(), Count * (INT)sizeof(T));
	}

	// Reads a fixup array; its count is bounded by what the list buffer can
	// hold, never by what the archive claims.
	template<class T> UBOOL ReadFixups(FArchive& Ar, TArray<T>& Fixups, DWORD& StreamBytes)
	{
		static_assert(sizeof(T) % 4 == 0, "fixups are whole 32-bit words");
		INT Count = 0;
		Ar << AR_INDEX(Count);
		if (Ar.IsError || Count < 0 || Count > MAX_FIXUPS)
			return 0;
		Fixups.Empty(Count);
		Fixups.Add(Count);
		if (Count)
			Ar.Serialize(Fixups.GetData(), Count * (INT)sizeof(T));
		StreamBytes += CompactBytes(Count) + (DWORD)Count * sizeof(T);
		return !Ar.IsError;
	}

	BYTE* AllocArena(UBOOL Volatile, DWORD Size)
	{
		DWORD Bytes = Size < 64 ? 64 : Size;
		if (Volatile)
			return (BYTE*)AllocVolatileMemory(Bytes, 64, false);
		return (BYTE*)AllocAligned(64, Bytes);
	}

	void WriteWholeNote(const TCHAR* Name, UBOOL Ok)
	{
		if (!Ok)
			GlobalLog->Logf("Display-list cache file %s not written", Name);
	}
}

void SetDisplayListCacheFileManager(FFileManager* FileManager)
{
	CacheFiles.FileManager = FileManager;
}

void SetDisplayListCacheFileName(const TCHAR* Name)
{
	CacheFiles.DslName[0] = 0;
	StrCatBounded(CacheFiles.DslName, Name ? Name : "", NAME_BYTES);
}

void MakeCompressedCacheName(const TCHAR* DslName, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	Out[0] = 0;
	StrCatBounded(Out, DslName ? DslName : "", OutSize);
	if (TCHAR* Dot = strstr(Out, ".DSL"))
		*Dot = 0;
	StrCatBounded(Out, ".DSX", OutSize);
}

// ---------------------------------------------------------------------------
// Writing.

DWORD FPSPDisplayListCache::WriteStream(FArchive& Ar, UBOOL VolatileFlag)
{
	const DWORD A = VertexCursor - VertexStart, B = TextureCursor - TextureStart;
	const DWORD L = ListCursor - ListStart, M = MainCursor - MainStart;
	const DWORD E = EdramCursor - (EDRAM_BASE + DLC_EDRAM_WINDOW_START);
	WriteWord(Ar, VolatileFlag ? 1 : 0);
	WriteWord(Ar, A);
	Ar.Serialize(PlatformPtr(VertexStart), (INT)A);
	WriteWord(Ar, B);
	Ar.Serialize(PlatformPtr(TextureStart), (INT)B);
	WriteFixups(Ar, TextureFixups);
	WriteFixups(Ar, ClutFixups);
	WriteFixups(Ar, GeometryFixups);
	WriteFixups(Ar, InlineFixups);
	WriteWord(Ar, E);
	DWORD EdramOffset = 12 + A + B;
	EdramOffset += CompactBytes(TextureFixups.Num) + TextureFixups.Num * sizeof(FTextureFixup);
	EdramOffset += CompactBytes(ClutFixups.Num) + ClutFixups.Num * sizeof(FClutFixup);
	EdramOffset += CompactBytes(GeometryFixups.Num) + GeometryFixups.Num * sizeof(FGeometryFixup);
	EdramOffset += CompactBytes(InlineFixups.Num) + InlineFixups.Num * sizeof(FInlineFixup);
	EdramOffset += 4;
	Ar.Serialize(PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START), (INT)E);
	WriteWord(Ar, L);
	// The words that relocation fills are written as zeros: a loader
	// relocates every one of them, and the file then does not depend on
	// where this boot's buffers lay.
	BYTE* List = (BYTE*)GlobalAllocator->Malloc(L ? L : 4, "DisplayListCacheSave");
	if (List)
	{
		memcpy(List, PlatformPtr(ListStart), L);
		auto Clear = [List, L](DWORD Offset, DWORD Words) {
			if (Offset <= L && Words * 4 <= L - Offset)
				memset(List + Offset, 0, Words * 4);
		};
		for (const FCallFixup& F : CallFixups)
			Clear(F.ListOffset, 2);
		for (const FGeometryFixup& F : GeometryFixups)
			Clear(F.ListOffset, 4);
		for (const FInlineFixup& F : InlineFixups)
		{
			Clear(F.JumpOffset, 2);
			Clear(F.VaddrOffset, 2);
		}
		for (const FTextureFixup& F : TextureFixups)
			Clear(F.ListOffset, 2);
		for (const FClutFixup& F : ClutFixups)
			Clear(F.ListOffset, 2);
		Ar.Serialize(List, (INT)L);
		GlobalAllocator->Free(List);
	}
	else
	{
		Ar.IsError = 1;
	}
	WriteWord(Ar, M);
	Ar.Serialize(PlatformPtr(MainStart), (INT)M);
	WriteFixups(Ar, CallFixups);
	return EdramOffset;
}

UBOOL FPSPDisplayListCache::Save(DWORD VolatileBlockSize)
{
	// Only a recording cache has cursors to save.
	if (!ListStart || !ListCursor || !CacheFiles.FileManager || !CacheFiles.DslName[0])
		return 0;
	TCHAR DsxName[NAME_BYTES];
	MakeCompressedCacheName(CacheFiles.DslName, DsxName, NAME_BYTES);
	FArchive* DsxInner = CacheFiles.FileManager->CreateFileWriter(DsxName, 0, GlobalWarn);
	FArchive* Dsl = CacheFiles.FileManager->CreateFileWriter(CacheFiles.DslName, 0, GlobalWarn);
	FCompressedFileWriter* Dsx = DsxInner ? new FCompressedFileWriter(DsxInner) : nullptr;
	if (!Dsx && DsxInner)
		delete DsxInner;
	if (!Dsx || !Dsl)
	{
		GlobalLog->Logf("Display-list cache files %s and %s cannot be opened for writing", CacheFiles.DslName, DsxName);
		if (Dsx)
			delete Dsx;
		if (Dsl)
		{
			Dsl->Close();
			delete Dsl;
		}
		return 0;
	}
	PlatformDcacheWritebackAll();
	const QWORD Arenas = (QWORD)(VertexCursor - VertexStart) + (TextureCursor - TextureStart);
	const UBOOL VolatileFlag = (QWORD)VolatileBlockSize >= Arenas + VOLATILE_HEADROOM;
	const DWORD EdramOffset = WriteStream(*Dsl, VolatileFlag);
	WriteStream(*Dsx, VolatileFlag);
	PlatformDcacheWritebackAll();
	const UBOOL DslOk = Dsl->Close() && !Dsl->IsError;
	delete Dsl;
	const UBOOL DsxOk = Dsx->Close();
	delete Dsx;
	WriteWholeNote(CacheFiles.DslName, DslOk);
	WriteWholeNote(DsxName, DsxOk);
	EdramStreamOffset = EdramOffset;
	EdramWindowBytes = EdramCursor - (EDRAM_BASE + DLC_EDRAM_WINDOW_START);
	return DslOk && DsxOk;
}

// ---------------------------------------------------------------------------
// Reading.

UBOOL FPSPDisplayListCache::CheckFixups() const
{
	// Every slot inside the list buffer, every reference inside its arena
	// or graphics memory, every list-relative target inside the buffer.
	for (const FCallFixup& F : CallFixups)
		if (!IsListOffset(F.ListOffset, 8) || !IsListOffset(F.Target))
			return 0;
	for (const FGeometryFixup& F : GeometryFixups)
		if (!IsListOffset(F.ListOffset, 16) ||
			(F.IndexReference != -1 && !DecodeReference(F.IndexReference, DLCREF_Geometry)) ||
			!DecodeReference(F.VertexReference, DLCREF_Geometry))
			return 0;
	for (const FInlineFixup& F : InlineFixups)
		if (!IsListOffset(F.JumpOffset, 8) || !IsListOffset(F.VaddrOffset, 8) || !IsListOffset(F.JumpTarget) ||
			!IsListOffset(F.VaddrTarget))
			return 0;
	for (const FTextureFixup& F : TextureFixups)
		if (!IsListOffset(F.ListOffset, 8) || !DecodeReference(F.TextureReference, DLCREF_Texture))
			return 0;
	for (const FClutFixup& F : ClutFixups)
		if (!IsListOffset(F.ListOffset, 8) || !DecodeReference(F.PaletteReference, DLCREF_Texture))
			return 0;
	return 1;
}

UBOOL FPSPDisplayListCache::Load(FArchive& Ar)
{
	FreeAll();
	Relocated = 0;
	PlatformDcacheWritebackAll();
	auto Refuse = [this](const TCHAR* Why) {
		GlobalLog->Logf("Display-list cache refused: %s", Why);
		FreeAll();
		return (UBOOL)0;
	};
	DWORD Offset = 0;

	ArenasVolatile = ReadWord(Ar) != 0;
	const DWORD A = ReadWord(Ar);
	if (Ar.IsError || A > DLC_VERTEX_ARENA_BYTES)
		return Refuse("the vertex arena's size");
	BYTE* Vertex = AllocArena(ArenasVolatile, A);
	if (!Vertex)
		return Refuse("no memory for the vertex arena");
	VertexSize = A;
	VertexStart = VertexCursor = PlatformAddr32(Vertex);
	VertexEnd = VertexStart + A;
	Ar.Serialize(Vertex, (INT)A);
	const DWORD B = ReadWord(Ar);
	if (Ar.IsError || B > DLC_TEXTURE_ARENA_BYTES)
		return Refuse("the texture arena's size");
	BYTE* Texture = AllocArena(ArenasVolatile, B);
	if (!Texture)
		return Refuse("no memory for the texture arena");
	TextureSize = B;
	TextureStart = TextureCursor = PlatformAddr32(Texture);
	TextureEnd = TextureStart + B;
	Ar.Serialize(Texture, (INT)B);
	Offset += 12 + A + B;

	DWORD FixupBytes = 0;
	if (!ReadFixups(Ar, TextureFixups, FixupBytes) || !ReadFixups(Ar, ClutFixups, FixupBytes) ||
		!ReadFixups(Ar, GeometryFixups, FixupBytes) || !ReadFixups(Ar, InlineFixups, FixupBytes))
		return Refuse("a fixup table");
	Offset += FixupBytes;

	const DWORD E = ReadWord(Ar);
	if (Ar.IsError || E > DLC_EDRAM_WINDOW_BYTES)
		return Refuse("the graphics-memory window's size");
	Offset += 4;
	EdramStreamOffset = Offset;
	EdramWindowBytes = E;
	Ar.Serialize(PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START), (INT)E);
	Offset += E;

	const DWORD L = ReadWord(Ar);
	if (Ar.IsError || L < DLC_LEAD_BYTES || L > DLC_LIST_BYTES || (L & 3))
		return Refuse("the list buffer's size");
	BYTE* List = (BYTE*)AllocAligned(64, L);
	if (!List)
		return Refuse("no memory for the list buffer");
	ListStart = PlatformAddr32(List);
	ListEnd = ListStart + L;
	Ar.Serialize(List, (INT)L);
	const DWORD M = ReadWord(Ar);
	if (Ar.IsError || M > DLC_MAIN_ARENA_BYTES)
		return Refuse("the main arena's size");
	BYTE* Main = (BYTE*)AllocAligned(64, M < 64 ? 64 : M);
	if (!Main)
		return Refuse("no memory for the main arena");
	MainStart = MainCursor = PlatformAddr32(Main);
	MainEnd = MainStart + M;
	Ar.Serialize(Main, (INT)M);
	DWORD CallBytes = 0;
	if (!ReadFixups(Ar, CallFixups, CallBytes))
		return Refuse("the call table");
	if (Ar.IsError)
		return Refuse("the file ends early");
	if (!CheckFixups())
		return Refuse("a fixup outside the list buffer or its arena");

	// The list buffer never moves again: calls are placed once.
	RelocateCalls();
	CallFixups.Empty();
	RelocateGeometry();
	RelocateTextures();
	PlatformDcacheWritebackAll();
	Relocated = 1;
	return 1;
}

UBOOL FPSPDisplayListCache::ReloadEdramWindow()
{
	if (!CacheFiles.FileManager || !CacheFiles.DslName[0] || EdramWindowBytes > DLC_EDRAM_WINDOW_BYTES)
		return 0;
	FArchive* Reader = CacheFiles.FileManager->CreateFileReader(CacheFiles.DslName, 0, GlobalWarn);
	if (!Reader)
		return 0;
	UBOOL Ok = Reader->TotalSize() >= 0 && (QWORD)EdramStreamOffset + EdramWindowBytes <= (QWORD)Reader->TotalSize();
	if (Ok)
	{
		// Read aside first: a short file must not leave half a window.
		BYTE* Copy = (BYTE*)GlobalAllocator->Malloc(EdramWindowBytes ? EdramWindowBytes : 4, "DisplayListCacheWindow");
		Ok = Copy != nullptr;
		if (Ok)
		{
			Reader->Seek((INT)EdramStreamOffset);
			Reader->Serialize(Copy, (INT)EdramWindowBytes);
			Ok = !Reader->IsError;
			if (Ok)
				memcpy(PlatformPtr(EDRAM_BASE + DLC_EDRAM_WINDOW_START), Copy, EdramWindowBytes);
			GlobalAllocator->Free(Copy);
		}
	}
	Reader->Close();
	delete Reader;
	PlatformDcacheWritebackAll();
	return Ok;
}

FPSPDisplayListCache* LoadDisplayListCache()
{
	if (!CacheFiles.FileManager || !CacheFiles.DslName[0])
		return nullptr;
	TCHAR DsxName[NAME_BYTES];
	MakeCompressedCacheName(CacheFiles.DslName, DsxName, NAME_BYTES);
	FArchive* Inner = CacheFiles.FileManager->CreateFileReader(DsxName, 0, GlobalWarn);
	if (!Inner)
	{
		GlobalLog->Logf("Display-list cache file %s is missing", DsxName);
		return nullptr;
	}
	FCompressedFileReader* Reader = new FCompressedFileReader(Inner);
	if (!Reader)
	{
		Inner->Close();
		delete Inner;
		return nullptr;
	}
	FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(0);
	const UBOOL Loaded = Cache->Load(*Reader);
	Reader->Close();
	delete Reader;
	if (!Loaded)
	{
		GlobalLog->Logf("Display-list cache file %s refused; going on without it", DsxName);
		EngineDelete(Cache);
		return nullptr;
	}
	GPSPDisplayListCache = Cache;
	DisplayListCache = Cache;
	SyncCachedDisplayLists();
	return Cache;
}
