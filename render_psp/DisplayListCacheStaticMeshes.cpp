// Static meshes recorded into the display-list cache: each mesh's vertices
// converted once into fixed-point vertices (graphics memory first) with
// one list per section, each lit instance's coloured copy with its own
// section lists, and each static-mesh actor's list that sets every
// section's material and calls the section's list. The load stream keeps
// the records' words for boots that replay the cache.
#include "core/serialize/Archive.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/Material.h"
#include "engine/render/StaticMeshDraw.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "engine/render/Texture.h"
#include "platform/graphics/GfxMatrices.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPRenderState.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr INT TrianglesPrimitive = 3;
	constexpr INT StripPrimitive = 4;
	// Both vertex forms reserve this much per vertex. The normal form is written at its own
	// 14-byte stride, so 100 such vertices reserve 1600 bytes and fill 1400.
	constexpr DWORD RecordedVertexBytes = 16;

	// Pad keeps X at byte 8, where the colour form has it too. RecordStaticMeshInstance copies
	// positions by that offset.
	struct FNormalFormVertex
	{
		_WORD U, V;
		SBYTE NX, NY, NZ, Pad;
		SWORD X, Y, Z;
	};
	static_assert(sizeof(FNormalFormVertex) == 14, "the normal form is 14 bytes");
	// Texture coordinates at byte 0 and positions at byte 8 match the normal form, so either form
	// can be the source of an instance's copy. W fills the vertex up to 16 bytes.
	struct FColourFormVertex
	{
		_WORD U, V;
		BYTE R, G, B, A;
		SWORD X, Y, Z, W;
	};
	static_assert(sizeof(FColourFormVertex) == 16, "the colour form is 16 bytes");

	// Alpha alone is reason enough for the colour form, since the normal form has no place for it.
	bool UsesColourForm(const UStaticMesh* Mesh) { return (Mesh->UseVertexColorWord & UStaticMesh::UseVertexColor) || (Mesh->UseVertexAlphaOnlyWord & UStaticMesh::UseVertexAlphaOnly); }

	SWORD PackPosition(FLOAT P, FLOAT Scale)
	{
		// Positions past the scaled range (a mesh far from its origin)
		// stay at its edge.
		const FLOAT V = P * Scale;
		// The test is negated so that a NaN, which fails each comparison, lands here too and
		// becomes 0. The range checks come before the cast because a value outside SWORD could not
		// be converted reliably.
		if (!(V > -32768.f))
			return V != V ? 0 : -32768;
		return V >= 32767.f ? 32767 : (SWORD)FloatToIntTruncate(V);
	}

	SBYTE PackNormal(FLOAT N)
	{
		// A component of 1 gives 127 and -1 gives -127; 0.5 gives 63.5 and is cut to 63. NaN
		// becomes 0, as in PackPosition.
		const FLOAT V = N * 127.f;
		if (!(V > -128.f))
			return V != V ? 0 : -128;
		return V >= 127.f ? 127 : (SBYTE)FloatToIntTruncate(V);
	}

	DWORD SectionPrimitive(const FMeshSection& S) { return S.IsStrip ? StripPrimitive : TrianglesPrimitive; }

	void AlphaBlending()
	{
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
		PlatformGfxEnable(GFX_BLEND);
	}

	// The bitmap a section's material draws with (the one whose texture
	// block the actor's list holds), or null.
	UBitmapMaterial* SectionBitmap(UMaterial* Material)
	{
		// The state is scratch for the search through the material and is thrown away afterwards.
		FPSPRenderState State;
		State.Reset();
		return (UBitmapMaterial*)FindMaterialOfKind(Material, State, MKF_Bitmap, 0.f);
	}

	// Words of a record as the load stream holds them.
	void Word(FArchive& Ar, DWORD& V) { Ar << V; }
	void Word(FArchive& Ar, INT& V) { Ar << V; }
}

// RecordStaticMesh adds the reserved 16 bytes per vertex here, not the bytes filled. The
// instances' copies are not added.
ENGINE_IMAGE_DATA DWORD GRecordedStaticMeshVertexBytes = 0;

UBOOL IsStoredListOffset(DWORD Offset)
{
	// Lists consist of 32-bit words, so an offset such as 4098 fails on its low bits. Readers that
	// accept 0 as "no list" test for it themselves before or beside this call.
	return Offset >= DLC_LEAD_BYTES && Offset < DLC_LIST_BYTES && (Offset & 3) == 0;
}

// One signed word names three places: a negative value is a negated graphics-memory address, a
// value with the second-arena bit is an offset into the vertex arena, and any other is an offset
// into the main arena.
UBOOL IsStoredGeometryReference(INT Reference)
{
	// Graphics memory's window, the vertex arena or the main arena.
	if (Reference < 0)
	{
		// Negating in unsigned arithmetic keeps the lowest INT from overflowing. A reference of
		// -4096 gives address 4096, which is then held against the window.
		const DWORD Address = (DWORD)0 - (DWORD)Reference;
		return Address >= EDRAM_BASE + DLC_EDRAM_WINDOW_START && Address < EDRAM_BASE + DLC_EDRAM_WINDOW_END;
	}
	// The marker bit is removed before the comparison, so the remaining offset is measured from
	// the arena's start.
	if ((DWORD)Reference & DLC_SECOND_ARENA_BIT)
		return ((DWORD)Reference & ~DLC_SECOND_ARENA_BIT) < DLC_VERTEX_ARENA_BYTES;
	return (DWORD)Reference < DLC_MAIN_ARENA_BYTES;
}

FLOAT StaticMeshHalfDiagonal(const UStaticMesh* Mesh)
{
	// A box from (-3, -4, -12) to (3, 4, 12) has half extents 3, 4 and 12, and so a half diagonal
	// of 13.
	const FVector H = (Mesh->BoundingBox.Max - Mesh->BoundingBox.Min) * 0.5f;
	return std::sqrt(H.X * H.X + H.Y * H.Y + H.Z * H.Z);
}

// Works in a fixed order: vertices, then per section an index copy and a list over both, and last
// the release of the source arrays. A mesh that already has a record is left alone, so repeated
// calls are harmless.
void FPSPDisplayListCache::RecordStaticMesh(UStaticMesh* Mesh)
{
	if (!Mesh || Mesh->CacheRecord || Mesh->IsOnlyForCollision() || !AcceptsRecording())
		return;
	const INT Count = Mesh->PositionStream.Elements.Num;
	auto* Record = new (EC_EngineNew) FStaticMeshCacheRecord();
	// The record is attached before anything can fail. A mesh whose allocation fails therefore
	// keeps a record with Valid at 0 and is not tried again by the test above.
	Mesh->CacheRecord = Record;
	Record->VertexCount = (DWORD)Count;
	const FLOAT R = StaticMeshHalfDiagonal(Mesh);
	// The 16-bit range covers five half diagonals: with R at 100 the scale is 65.534, so 100
	// becomes 6553 and 500 reaches 32767. A mesh without extent gets scale 0, which avoids the
	// division and packs its positions to 0. Whoever draws the lists must undo this scale in the
	// model matrix, as RecordGroupMember does with StaticMeshPositionScale.
	const FLOAT Scale = R > 0.f ? 32767.f / (5.f * R) : 0.f;
	// This decides the index size for the whole mesh. RecordStaticMeshInstance repeats the same
	// test on the stored count, and the two must agree because instance lists reuse these index
	// copies.
	const bool Wide = Count > SM_MAX_BYTE_INDEXED_VERTICES;
	const bool Colour = UsesColourForm(Mesh);
	const DWORD VertexType = Colour ? (Wide ? SMVT_Colour16 : SMVT_Colour8) : (Wide ? SMVT_Normal16 : SMVT_Normal8);

	// An empty mesh takes the same way out as a failed allocation: no vertices, an invalid record
	// and no section lists.
	BYTE* Vertices = Count ? AllocGeometryInEdram((DWORD)Count * RecordedVertexBytes) : nullptr;
	if (!Vertices || !EncodeReference(PlatformAddr32(Vertices), DLCREF_Geometry, Record->VertexReference))
	{
		// Nothing to draw from: the mesh keeps its source data.
		Record->Valid = 0;
		return;
	}
	Record->VertexAddress = PlatformAddr32(Vertices);
	GRecordedStaticMeshVertexBytes += (DWORD)Count * RecordedVertexBytes;

	const TArray<FVector>& P = Mesh->PositionStream.Elements;
	const TArray<FVector>& N = Mesh->NormalStream.Elements;
	const TArray<FColor>& C = Mesh->ColorStream.Elements;
	const TArray<FMeshUV>* UV = Mesh->UVStreams.Num ? &Mesh->UVStreams[0].Elements : nullptr;
	// True when vertex colours are not in use. A colour-form vertex then carries 127 in red, green
	// and blue, and only its alpha comes from the stream.
	const bool ColourOnly = !(Mesh->UseVertexColorWord & UStaticMesh::UseVertexColor);
	for (INT i = 0; i < Count; i++)
	{
		// Only the first texture coordinate stream is recorded. The streams may be shorter than
		// the positions, so each is checked by index and a missing entry gets a default: here a
		// default FMeshUV, below opaque white or a zero normal.
		const FMeshUV T = UV && i < UV->Num ? (*UV)[i] : FMeshUV();
		if (Colour)
		{
			FColourFormVertex& V = ((FColourFormVertex*)Vertices)[i];
			const FColor Stored = i < C.Num ? C[i] : FColor(255, 255, 255, 255);
			V.U = PackTexCoord16(T.U);
			V.V = PackTexCoord16(T.V);
			V.R = ColourOnly ? 127 : Stored.R;
			V.G = ColourOnly ? 127 : Stored.G;
			V.B = ColourOnly ? 127 : Stored.B;
			V.A = Stored.A;
			V.X = PackPosition(P[i].X, Scale);
			V.Y = PackPosition(P[i].Y, Scale);
			V.Z = PackPosition(P[i].Z, Scale);
			V.W = 0;
		}
		else
		{
			// Steps by 14 bytes, not by the 16 reserved. The stride must match what the vertex
			// type tells the hardware and what RecordStaticMeshInstance reads back.
			FNormalFormVertex& V = *(FNormalFormVertex*)(Vertices + (size_t)i * sizeof(FNormalFormVertex));
			const FVector Normal = i < N.Num ? N[i] : FVector(0.f, 0.f, 0.f);
			V.U = PackTexCoord16(T.U);
			V.V = PackTexCoord16(T.V);
			V.NX = PackNormal(Normal.X);
			V.NY = PackNormal(Normal.Y);
			V.NZ = PackNormal(Normal.Z);
			V.Pad = 0;
			V.X = PackPosition(P[i].X, Scale);
			V.Y = PackPosition(P[i].Y, Scale);
			V.Z = PackPosition(P[i].Z, Scale);
		}
	}

	const TArray<_WORD>& Indices = Mesh->IndexBuffer.Indices;
	for (FMeshSection& S : Mesh->Sections)
	{
		const INT IndexCount = S.IndexCount();
		// A section without indices, or one reaching past the index array, keeps no record. With
		// 100 indices, a section starting at 90 with 12 would end at 102 and is skipped. Later
		// loops treat the missing record as nothing to draw.
		if (!IndexCount || S.FirstIndex + IndexCount > Indices.Num)
			continue;
		const DWORD IndexBytes = (DWORD)IndexCount * (Wide ? 2 : 1);
		BYTE* Copy = AllocGeometry(IndexBytes);
		if (!Copy)
			continue;
		// Narrowing to bytes loses nothing because a mesh that is not Wide has few enough vertices
		// for its indices to fit.
		if (Wide)
			memcpy(Copy, &Indices[S.FirstIndex], IndexBytes);
		else
			for (INT k = 0; k < IndexCount; k++)
				Copy[k] = (BYTE)Indices[S.FirstIndex + k];
		auto* Section = new (EC_EngineNew) FStaticMeshSectionCacheRecord();
		S.CacheRecord = Section;
		Section->IndexAddress = PlatformAddr32(Copy);
		EncodeReference(Section->IndexAddress, DLCREF_Geometry, Section->IndexReference);
		Section->ListOffset = BeginList();
		// The mesh record has a single primitive field, so it ends up with that of the last
		// section recorded. Each list gets its own through RecordDraw.
		Record->Primitive = SectionPrimitive(S);
		Record->VertexType = VertexType;
		RecordDraw((INT)Record->Primitive, VertexType, IndexCount, Section->IndexAddress, Record->VertexAddress);
		// Offset 0 marks a section without a usable list, and the actor lists skip it.
		if (!EndList())
			Section->ListOffset = 0;
	}
	// This must come last, since the loops above still read positions and indices from these
	// arrays. From here on the recorded copies are the source, also for instances recorded later.
	Mesh->ReleaseSourceArrays();
}

// Needs RecordStaticMesh to have run on the mesh first: texture coordinates and positions are read
// back from its recorded vertices, as its source arrays are already released. Only the colours
// come from the instance. On a failed allocation the instance stays without a record and keeps its
// colours.
void FPSPDisplayListCache::RecordStaticMeshInstance(UStaticMesh* Mesh, UStaticMeshInstance* Instance, const BYTE Ambient[4])
{
	const FStaticMeshCacheRecord* MeshRecord = Mesh ? (const FStaticMeshCacheRecord*)Mesh->CacheRecord : nullptr;
	if (!Instance || Instance->CacheRecord || !MeshRecord || !MeshRecord->Valid || !MeshRecord->VertexAddress || !AcceptsRecording())
		return;
	const INT Count = (INT)MeshRecord->VertexCount;
	const bool MeshColour = MeshRecord->VertexType == SMVT_Colour8 || MeshRecord->VertexType == SMVT_Colour16;
	// The recorded form sets the step through the source, 16 bytes with colours and 14 with
	// normals. The copy being written is in the colour form either way.
	const DWORD MeshStride = MeshColour ? sizeof(FColourFormVertex) : sizeof(FNormalFormVertex);
	const BYTE* Source = (const BYTE*)PlatformPtr(MeshRecord->VertexAddress);
	BYTE* Vertices = Count ? AllocGeometryInEdram((DWORD)Count * RecordedVertexBytes) : nullptr;
	if (!Vertices)
		return;
	auto* Record = new (EC_EngineNew) FStaticMeshInstanceCacheRecord();
	Instance->CacheRecord = Record;
	const TArray<FColor>& Colours = Instance->ColorStream.Elements;
	for (INT i = 0; i < Count; i++)
	{
		const BYTE* From = Source + (size_t)i * MeshStride;
		FColourFormVertex& V = ((FColourFormVertex*)Vertices)[i];
		// The first four bytes are U and V in both forms.
		memcpy(&V.U, From, 4);
		// A vertex the instance has no colour for is opaque black, so it shows just the ambient
		// share added below.
		const FColor Own = i < Colours.Num ? Colours[i] : FColor(0, 0, 0, 255);
		// Adds half of the ambient value and stops at 255. With an ambient of 120, a colour of 100
		// becomes 160, while 200 would reach 260 and is held at 255.
		const auto Add = [](BYTE A, BYTE B) { return (BYTE)(A + (B >> 1) > 255 ? 255 : A + (B >> 1)); };
		V.R = Add(Own.R, Ambient[0]);
		V.G = Add(Own.G, Ambient[1]);
		V.B = Add(Own.B, Ambient[2]);
		V.A = Add(Own.A, Ambient[3]);
		memcpy(&V.X, From + 8, 6);
		// Only the colour form has bytes 14 and 15. In the normal form they already belong to the
		// next vertex, or lie past the last one's data.
		if (MeshColour)
			memcpy(&V.W, From + 14, 2);
		else
			V.W = 0;
	}
	// One entry per mesh section, including those skipped below, so that an entry's index is the
	// section's index. Entries left at 0 mean no list.
	Record->SectionLists.AddZeroed(Mesh->Sections.Num);
	Record->VertexAddress = PlatformAddr32(Vertices);
	EncodeReference(Record->VertexAddress, DLCREF_Geometry, Record->VertexReference);
	const DWORD VertexType = Count > SM_MAX_BYTE_INDEXED_VERTICES ? SMVT_Colour16 : SMVT_Colour8;
	for (INT s = 0; s < Mesh->Sections.Num; s++)
	{
		const FMeshSection& S = Mesh->Sections[s];
		const auto* Section = (const FStaticMeshSectionCacheRecord*)S.CacheRecord;
		if (!S.PrimitiveCount || !Section)
			continue;
		const DWORD Offset = BeginList();
		Record->Primitive = SectionPrimitive(S);
		Record->VertexType = VertexType;
		// Pairs the index copy made for the mesh with this instance's vertices, so an instance
		// costs vertices and lists but no further indices.
		RecordDraw((INT)Record->Primitive, VertexType, S.IndexCount(), Section->IndexAddress, Record->VertexAddress);
		Record->SectionLists[s] = EndList() ? Offset : 0;
	}
	Instance->ColorStream.Elements.Empty();
}

// Records state, material and call per section into one list. With Lit the calls go to the
// instance's section lists, otherwise to the mesh's own. A mesh whose vertices could not be
// recorded has no section lists, and its actor's list then holds the state changes alone.
void FPSPDisplayListCache::RecordStaticMeshActorList(AActor* Actor, UStaticMesh* Mesh, const FStaticMeshInstanceCacheRecord* Lit)
{
	FActorRenderInfo* Info = GetCurrentRenderInfo(Actor);
	if (!Info)
		return;
	const DWORD Offset = BeginList();
	if (!Offset)
		return;
	PlatformGfxDisable(GFX_LIGHTING);
	PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
	const bool VertexAlpha = (Mesh->UseVertexAlphaOnlyWord & UStaticMesh::UseVertexAlphaOnly) != 0;
	// The first pass takes sections that need no sorting, including those without a material, and
	// the second takes the rest. Blended sections so come after the opaque ones, and no section is
	// drawn twice.
	for (INT Pass = 0; Pass < 2; Pass++)
		for (INT i = 0; i < Mesh->Sections.Num; i++)
		{
			const FMeshSection& S = Mesh->Sections[i];
			const auto* Section = (const FStaticMeshSectionCacheRecord*)S.CacheRecord;
			// The entry count of a lit record may come from a load stream, so it is checked
			// against the index. A missing entry means the section is skipped; there is no
			// fallback to the mesh's list.
			const DWORD List = Lit ? (i < Lit->SectionLists.Num ? Lit->SectionLists[i] : 0) : Section ? Section->ListOffset
																									  : 0;
			if (!S.PrimitiveCount || !List)
				continue;
			UMaterial* Material = StaticMeshSectionMaterial(Actor, Mesh, i);
			if ((Material && Material->RequiresSorting()) != (Pass == 1))
				continue;
			// Stays 0 when the material writes no texture block, and the bitmap is then left
			// untouched.
			DWORD Block = 0;
			RecordMaterial(Material, 0.f, 0.f, &Block);
			// The block's position is stored relative to the start of this list: a block at 4160
			// in a list beginning at 4096 gives 64. WriteStaticMeshActorTextureBlocks saves this
			// value.
			if (UBitmapMaterial* Bitmap = Block ? SectionBitmap(Material) : nullptr)
				Bitmap->CachedTextureBlock = Block - Offset;
			// Has to follow RecordMaterial, or the material's own blend state could replace it.
			if (VertexAlpha)
				AlphaBlending();
			RecordCall(List);
		}
	// Turns blending off again, so that it does not carry over into what is drawn after this list.
	PlatformGfxDisable(GFX_BLEND);
	// The offset is published only after the list has closed successfully, so a failed recording
	// leaves the render info as it was.
	if (EndList())
		Info->CachedListOffset = Offset;
}

void FPSPDisplayListCache::RecordStaticMeshActor(AActor* Actor, UStaticMesh* Mesh)
{
	if (Actor && Mesh && Mesh->CacheRecord && AcceptsRecording())
		RecordStaticMeshActorList(Actor, Mesh, nullptr);
}

void FPSPDisplayListCache::RecordLitStaticMeshActor(AActor* Actor, UStaticMesh* Mesh, UStaticMeshInstance* Instance)
{
	if (Actor && Mesh && Mesh->CacheRecord && Instance && Instance->CacheRecord && AcceptsRecording())
		RecordStaticMeshActorList(Actor, Mesh, (const FStaticMeshInstanceCacheRecord*)Instance->CacheRecord);
}

// Writes five words for the mesh, then two for each section with primitives. No section count is
// written: the reader works it out from the mesh, so order and skipping rule must stay the same in
// ReadStaticMeshCacheRefs. A missing record is written as one with Valid at 0.
void WriteStaticMeshCacheRefs(FArchive& Writer, UStaticMesh* Mesh)
{
	auto* Record = Mesh ? (FStaticMeshCacheRecord*)Mesh->CacheRecord : nullptr;
	FStaticMeshCacheRecord None;
	None.Valid = 0;
	FStaticMeshCacheRecord& R = Record ? *Record : None;
	Word(Writer, R.Valid);
	Word(Writer, R.VertexType);
	Word(Writer, R.Primitive);
	Word(Writer, R.VertexAddress);
	Word(Writer, R.VertexReference);
	if (!Mesh)
		return;
	for (FMeshSection& S : Mesh->Sections)
		if (S.PrimitiveCount)
		{
			// A section whose recording failed writes an empty list.
			FStaticMeshSectionCacheRecord Empty;
			FStaticMeshSectionCacheRecord& Section = S.CacheRecord ? *(FStaticMeshSectionCacheRecord*)S.CacheRecord : Empty;
			Word(Writer, Section.ListOffset);
			Word(Writer, Section.IndexReference);
		}
}

// Takes all words off the stream before judging them. Each offset and reference is then
// range-checked, because the lists are run later without another look at these words here.
void ReadStaticMeshCacheRefs(FArchive& Reader, UStaticMesh* Mesh)
{
	if (!Mesh)
		return;
	// A mesh read twice keeps its first record; its words are still taken
	// from the stream so that what follows stays in step.
	const bool Keep = Mesh->CacheRecord != nullptr;
	FStaticMeshCacheRecord Read;
	Word(Reader, Read.Valid);
	Word(Reader, Read.VertexType);
	Word(Reader, Read.Primitive);
	Word(Reader, Read.VertexAddress);
	Word(Reader, Read.VertexReference);
	INT Sections = 0;
	for (const FMeshSection& S : Mesh->Sections)
		Sections += S.PrimitiveCount ? 1 : 0;
	// Each section has two words in the stream, hence eight bytes per section. The check comes
	// before the array is filled.
	if (Reader.IsError || Reader.RejectCount(Sections, 8))
		return;
	TArray<FStaticMeshSectionCacheRecord> Lists;
	for (INT i = 0; i < Sections; i++)
	{
		FStaticMeshSectionCacheRecord S;
		Word(Reader, S.ListOffset);
		Word(Reader, S.IndexReference);
		Lists.AddItem(S);
	}
	if (Reader.IsError || Keep)
		return;
	// Type 0 passes only for a mesh without drawable sections, where no list depends on the vertex
	// layout.
	const bool TypeKnown = Read.VertexType == SMVT_Normal8 || Read.VertexType == SMVT_Normal16 || Read.VertexType == SMVT_Colour8 ||
		Read.VertexType == SMVT_Colour16 || (Read.VertexType == 0 && Sections == 0);
	auto* Record = new (EC_EngineNew) FStaticMeshCacheRecord(Read);
	// The count is not in the stream. It has to be taken from the positions now, before the
	// release at the end empties them.
	Record->VertexCount = (DWORD)Mesh->PositionStream.Elements.Num;
	Mesh->CacheRecord = Record;
	// A record whose words could not come from a recording leaves its mesh
	// undrawn.
	Record->Valid = Read.Valid == 1 && TypeKnown && (Read.Primitive == 0 || Read.Primitive == TrianglesPrimitive || Read.Primitive == StripPrimitive) &&
		IsStoredGeometryReference(Read.VertexReference);
	INT k = 0;
	for (FMeshSection& S : Mesh->Sections)
	{
		if (!S.PrimitiveCount)
			continue;
		// The index moves on for each drawable section, even one without a list, to stay in step
		// with the order in which the words were written.
		const FStaticMeshSectionCacheRecord& L = Lists[k++];
		if (!L.ListOffset)
			continue;
		if (!IsStoredListOffset(L.ListOffset) || !IsStoredGeometryReference(L.IndexReference))
		{
			// One bad section makes the whole mesh invalid, but the loop goes on with the
			// remaining sections.
			Record->Valid = 0;
			continue;
		}
		S.CacheRecord = new (EC_EngineNew) FStaticMeshSectionCacheRecord(L);
	}
	Mesh->ReleaseSourceArrays();
}

// Writes one word per section with primitives, 0 where there is no bitmap.
// ReadStaticMeshActorTextureBlocks repeats the same walk, so the actor's mesh and its sections
// must be the same at both ends.
void WriteStaticMeshActorTextureBlocks(FArchive& Writer, AActor* Actor)
{
	UStaticMesh* Mesh = Actor ? Actor->StaticMesh : nullptr;
	if (!Mesh)
		return;
	for (INT i = 0; i < Mesh->Sections.Num; i++)
		if (Mesh->Sections[i].PrimitiveCount)
		{
			UBitmapMaterial* Bitmap = SectionBitmap(StaticMeshSectionMaterial(Actor, Mesh, i));
			DWORD Block = Bitmap ? Bitmap->CachedTextureBlock : 0;
			Word(Writer, Block);
		}
}

void ReadStaticMeshActorTextureBlocks(FArchive& Reader, AActor* Actor)
{
	UStaticMesh* Mesh = Actor ? Actor->StaticMesh : nullptr;
	if (!Mesh)
		return;
	for (INT i = 0; i < Mesh->Sections.Num && !Reader.IsError; i++)
		if (Mesh->Sections[i].PrimitiveCount)
		{
			DWORD Block = 0;
			Word(Reader, Block);
			// A block offset no list of the cache could hold is dropped
			// (the drawing then patches nothing for the bitmap).
			if (Reader.IsError || (Block & 3) || Block >= DLC_LIST_BYTES)
				Block = 0;
			// The lookup is the one used when recording, so the offset returns to the same bitmap
			// object the section draws with.
			if (UBitmapMaterial* Bitmap = SectionBitmap(StaticMeshSectionMaterial(Actor, Mesh, i)))
				Bitmap->CachedTextureBlock = Block;
		}
}

// The section count goes first because the reader has no mesh at hand to derive it from. An
// instance without a record writes a count of 0 and the default words.
void WriteStaticMeshInstanceCacheRefs(FArchive& Writer, UStaticMeshInstance* Instance)
{
	auto* Record = Instance ? (FStaticMeshInstanceCacheRecord*)Instance->CacheRecord : nullptr;
	FStaticMeshInstanceCacheRecord None;
	FStaticMeshInstanceCacheRecord& R = Record ? *Record : None;
	INT Count = R.SectionLists.Num;
	Writer << AR_INDEX(Count);
	for (DWORD& Offset : R.SectionLists)
		Word(Writer, Offset);
	Word(Writer, R.Primitive);
	Word(Writer, R.VertexType);
	Word(Writer, R.VertexAddress);
	Word(Writer, R.VertexReference);
}

void ReadStaticMeshInstanceCacheRefs(FArchive& Reader, UStaticMeshInstance* Instance)
{
	if (!Instance)
		return;
	INT Count = 0;
	Reader << AR_INDEX(Count);
	// A negative count, or one rejected at four bytes per entry, is turned away before it can size
	// the array.
	if (Reader.IsError || Count < 0 || Reader.RejectCount(Count, 4))
		return;
	auto* Record = new (EC_EngineNew) FStaticMeshInstanceCacheRecord();
	Record->SectionLists.AddZeroed(Count);
	for (DWORD& Offset : Record->SectionLists)
		Word(Reader, Offset);
	Word(Reader, Record->Primitive);
	Word(Reader, Record->VertexType);
	Word(Reader, Record->VertexAddress);
	Word(Reader, Record->VertexReference);
	// Only the colour types are accepted, since RecordStaticMeshInstance makes no others.
	bool Good = !Reader.IsError && IsStoredGeometryReference(Record->VertexReference) &&
		(Record->VertexType == SMVT_Colour8 || Record->VertexType == SMVT_Colour16);
	// Zero is a valid entry here, for a section whose list was not recorded.
	for (DWORD Offset : Record->SectionLists)
		Good = Good && (Offset == 0 || IsStoredListOffset(Offset));
	if (!Good || Instance->CacheRecord)
	{
		// An instance whose words could not come from a recording is drawn
		// from its mesh's own lists.
		EngineDelete(Record);
		return;
	}
	Instance->CacheRecord = Record;
	// The colours are dropped only once the record is taken over. On the paths that return earlier
	// the instance keeps them.
	Instance->ColorStream.Elements.Empty();
}

namespace
{
	constexpr DWORD TextureFlaggedBit = 0x4;

	// Whether section i's material binds a texture with the flag bit (a
	// section without a bitmap counts as both flagged and not).
	bool SectionFlagged(UMaterial* Material, bool& HasBitmap)
	{
		FPSPRenderState State;
		State.Reset();
		UTexture* Texture = Cast<UTexture>(FindMaterialOfKind(Material, State, MKF_Bitmap, 0.f));
		// If the search finds no texture, the material itself may still be one.
		if (!Texture)
			Texture = Cast<UTexture>(Material);
		HasBitmap = Texture != nullptr;
		return Texture && (Texture->TextureFlags & TextureFlaggedBit);
	}

	// The values index the Offsets array in RecordStaticMeshGroup, so their order must follow the
	// group's three list fields.
	enum EGroupList
	{
		GROUP_Front,
		GROUP_Mirrored,
		GROUP_Flagged,
	};

	// Whether a member's section draws in the list by its texture's flag
	// (a section without a texture draws in the member's lists).
	bool SectionInList(AActor* Member, UStaticMesh* Mesh, INT i, EGroupList List)
	{
		bool HasBitmap = false;
		const bool Flagged = SectionFlagged(StaticMeshSectionMaterial(Member, Mesh, i), HasBitmap);
		// A section with a texture belongs either to the flagged list or to the other two. One
		// without a texture passes for whichever list its member is drawn in.
		return !HasBitmap || Flagged == (List == GROUP_Flagged);
	}
}

void FPSPDisplayListCache::RecordGroupMember(AActor* Member, UStaticMesh* Mesh, const FVector& Centre, INT List)
{
	// The position scale comes first, turning the recorded 16-bit units back into mesh units
	// before the member's own transform applies.
	FMatrix Model = StaticMeshPositionScale(Mesh) * Member->GetLocalToWorldMatrix();
	// Members are placed relative to the group's centre: a member at X 1050 in a group centred at
	// 1000 is recorded at 50. Whoever calls the list must supply the centre's translation.
	Model.M[3][0] -= Centre.X;
	Model.M[3][1] -= Centre.Y;
	Model.M[3][2] -= Centre.Z;
	PlatformGfxSetMatrix(GFX_MODEL, &Model.M[0][0]);
	UStaticMeshInstance* Instance = Member->CachedDisplayList ? Cast<UStaticMeshInstance>((UObject*)Member->CachedDisplayList) : nullptr;
	// The instance's lists are used only when the actor has the caching flag and the instance has
	// a record. Otherwise the mesh's own section lists are called.
	const auto* Lit = Instance && (Member->ActorFlags3 & AActor::bCacheStaticMesh) ? (const FStaticMeshInstanceCacheRecord*)Instance->CacheRecord : nullptr;
	const bool SoftClipper = (Mesh->UseSoftClipperWord & UStaticMesh::UseSoftClipper) != 0;
	for (INT Pass = 0; Pass < 2; Pass++)
		for (INT i = 0; i < Mesh->Sections.Num; i++)
		{
			const FMeshSection& S = Mesh->Sections[i];
			const auto* Section = (const FStaticMeshSectionCacheRecord*)S.CacheRecord;
			if (!S.PrimitiveCount || !Section || !SectionInList(Member, Mesh, i, (EGroupList)List))
				continue;
			UMaterial* Material = StaticMeshSectionMaterial(Member, Mesh, i);
			const bool Sorted = Material && Material->RequiresSorting();
			// Sorted sections are left out of the group when the mesh or the section uses soft
			// clipping. Unsorted ones are recorded regardless.
			if (Sorted != (Pass == 1) || (Pass == 1 && (SoftClipper || S.SoftClip)))
				continue;
			const DWORD Call = Lit ? (i < Lit->SectionLists.Num ? Lit->SectionLists[i] : 0) : Section->ListOffset;
			if (!Call)
				continue;
			RecordMaterial(Material, 0.f, 0.f);
			RecordCall(Call);
		}
}

void FPSPDisplayListCache::RecordStaticMeshGroup(AStaticMeshGroup* Group)
{
	// A non-zero first list marks the group as recorded, so it is not recorded again.
	if (!Group || Group->GroupListA || !AcceptsRecording())
		return;
	FActorRenderInfo* Info = GetCurrentRenderInfo(Group);
	if (!Info)
		return;
	const FVector Centre = (Info->Bounds.Min + Info->Bounds.Max) * 0.5f;
	const FLOAT GroupDeterminant = Group->GetLocalToWorldMatrix().Determinant();
	INT* Offsets[3] = {&Group->GroupListA, &Group->GroupListB, &Group->GroupListTwoSided};
	for (INT List = GROUP_Front; List <= GROUP_Flagged; List++)
	{
		const DWORD Offset = BeginList();
		if (!Offset)
			return;
		// Only the first list sets these states. The other two carry no copy of them, so the order
		// in which the lists are called matters.
		if (List == GROUP_Front)
		{
			PlatformGfxDisable(GFX_LIGHTING);
			PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
		}
		for (AActor* Entry : Group->Members)
		{
			AActor* Member = Cast<AActor>((UObject*)Entry);
			UStaticMesh* Mesh = Member ? Cast<UStaticMesh>((UObject*)Member->StaticMesh) : nullptr;
			if (!Mesh || !Mesh->CacheRecord)
				continue;
			if (List != GROUP_Flagged)
			{
				// A negative product means the member is turned the opposite way to the group.
				// Determinants of -1 and 1 make it mirrored, while -1 and -1 give 1 and leave it
				// in the front list. The flagged list takes members of both kinds.
				const bool Mirrored = Member->GetLocalToWorldMatrix().Determinant() * GroupDeterminant < 0.f;
				if (Mirrored != (List == GROUP_Mirrored))
					continue;
			}
			// A member joins a list when one of its textures names it; one
			// without any texture draws with the members turned its way.
			bool Any = false, Textured = false;
			for (INT i = 0; i < Mesh->Sections.Num; i++)
			{
				if (!Mesh->Sections[i].PrimitiveCount || !Mesh->Sections[i].CacheRecord)
					continue;
				bool HasBitmap = false;
				const bool Flagged = SectionFlagged(StaticMeshSectionMaterial(Member, Mesh, i), HasBitmap);
				Textured = Textured || HasBitmap;
				// A member with both flagged and unflagged textures joins two lists. SectionInList
				// then picks its sections for each, so a textured section is drawn once.
				Any = Any || (HasBitmap && Flagged == (List == GROUP_Flagged));
			}
			if (Any || (!Textured && List != GROUP_Flagged))
				RecordGroupMember(Member, Mesh, Centre, List);
		}
		*Offsets[List] = EndList() ? (INT)Offset : 0;
	}
}

void WriteStaticMeshGroupCacheRefs(FArchive& Writer, AStaticMeshGroup* Group)
{
	Writer << Group->GroupListA << Group->GroupListB << Group->GroupListTwoSided;
}

void ReadStaticMeshGroupCacheRefs(FArchive& Reader, AStaticMeshGroup* Group)
{
	INT Lists[3] = {0, 0, 0};
	Reader << Lists[0] << Lists[1] << Lists[2];
	// Three lists a recording made, or none: a group with any other words
	// is not drawn.
	bool Good = !Reader.IsError;
	// One word that fails clears all three lists, so a group is never left with part of its set.
	for (INT L : Lists)
		Good = Good && IsStoredListOffset((DWORD)L);
	Group->GroupListA = Good ? Lists[0] : 0;
	Group->GroupListB = Good ? Lists[1] : 0;
	Group->GroupListTwoSided = Good ? Lists[2] : 0;
}
