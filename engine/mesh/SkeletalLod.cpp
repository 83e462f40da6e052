/*
 * Reads, writes and checks the levels of detail of a skeletal mesh. SerializeLodArray builds the
 * LODs in place and hands them to the LOD operator, which follows the current layout or, for a
 * load below licensee version 16, calls SerializeLegacy to rebuild vertices from points, wedges
 * and influences. Both routes end in one check of face indices and triangle totals; a failure sets
 * the archive's error and clears the LOD. LinearLoadReplay decides which parts are read at all,
 * and LinearLoadRecordSuppressed which reads stay out of a recording. The order of the archive
 * statements is the file format, so none of them can be moved.
 */
#include "engine/mesh/SkeletalLod.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/level/StoredArray.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
	// Reads Bytes bytes and drops them; a length past the end sets the
	// error first.
	void SkipBytes(FArchive& Ar, SQWORD Bytes)
	{
		// The range tests come before the cast to INT, so RejectCount is not handed a truncated
		// length.
		if (Ar.IsError || Bytes < 0 || Bytes > INT_MAX || Ar.RejectCount((INT)Bytes, 1))
		{
			Ar.IsError = 1;
			return;
		}
		BYTE Scratch[256];
		while (Bytes > 0 && !Ar.IsError)
		{
			// A skip of 600 bytes runs in steps of 256, 256 and 88.
			const INT Step = Bytes < (SQWORD)sizeof(Scratch) ? (INT)Bytes : (INT)sizeof(Scratch);
			Ar.Serialize(Scratch, Step);
			Bytes -= Step;
		}
	}
	// An array of Bytes-byte records, read and dropped.
	void SkipArray(FArchive& Ar, INT Bytes)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		// The product is formed in 64 bits: 100,000,000 records of 40 bytes would not fit an INT,
		// and SkipBytes refuses such a length.
		if (Count < 0)
			Ar.IsError = 1;
		else
			SkipBytes(Ar, (SQWORD)Count * Bytes);
	}
	// A deferred array of Bytes-byte records, read and dropped: its end
	// position, the array, then the reader stands at that position.
	void SkipDeferredArray(FArchive& Ar, INT Bytes)
	{
		INT End = 0;
		Ar << End;
		SkipArray(Ar, Bytes);
		// The stored end position must be where the reader now stands; an archive that reports
		// INDEX_NONE as its position is exempt.
		if (!Ar.IsError && End != Ar.Tell() && Ar.Tell() != INDEX_NONE)
			Ar.IsError = 1;
	}
	// Reads the values of a LOD that a replay skips, outside the recording.
	struct FUnrecorded
	{
		// Filled before the constructor body sets the flag, so nested scopes each put back the
		// value they found.
		UBOOL Was = LinearLoadRecordSuppressed;
		FUnrecorded() { LinearLoadRecordSuppressed = 1; }
		~FUnrecorded() { LinearLoadRecordSuppressed = Was; }
	};

	void SerializeBatchList(FArchive& Ar, TArray<FSkinBatch>& List)
	{
		// The minimum of 17 bytes is four 4-byte words plus one byte for the count of an empty
		// block.
		if (Ar.IsLoading)
			SerializeStoredArray(Ar, List, TStoredElementBytes<FSkinBatch>::Value);
		else
			Ar << List;
	}

	// The legacy stream forms: a vertex array then, below licensee version
	// 9, a pad word. The file's bytes are kept, under the packed layout
	// declared for them.
	void SerializeLegacyStream(FArchive& Ar, FMeshVertexData* Keep, bool Extended)
	{
		const INT Record = Extended ? 26 : 40;
		INT Count = 0;
		Ar << AR_INDEX(Count);
		// Has to precede the uses of Count * Record as a size below.
		if (Ar.IsError || Ar.RejectCount(Count, Record))
			return;
		if (!Keep)
			SkipBytes(Ar, (SQWORD)Count * Record);
		else
		{
			Keep->Reset();
			Keep->Data.Add(Count * Record);
			Ar.Serialize(Keep->Data.GetData(), Count * Record);
			Keep->NumVertices = Count;
			Keep->Stride = Record;
			// The offsets describe the raw bytes just read and must agree with Record: the UV pair
			// starts at 32 in the 40-byte form and at 22 in the 26-byte form.
			Keep->PositionOffset = 0;
			Keep->NormalOffset = 12;
			Keep->WeightOffset = Extended ? 16 : 24;
			Keep->BoneOffset = Extended ? 19 : 28;
			Keep->UVOffsets[0] = Extended ? 22 : 32;
			// Touches the last three bytes of each extended record, and of those just the ones
			// equal to 52. In record 2 they are bytes 75 to 77 of the data.
			if (Extended && Ar.LicenseeVer < 8)
				for (INT i = 0; i < Count; i++)
					for (INT b = Record - 3; b < Record; b++)
						if (Keep->Data[i * Record + b] == 52)
							Keep->Data[i * Record + b] = 19;
		}
		// Consumed whether or not the stream is kept, or the next stream would be read four bytes
		// early.
		if (Ar.LicenseeVer < 9)
		{
			INT Pad = 0;
			Ar << Pad;
		}
	}

	struct FLegacyPoint
	{
		FVector Position;
		DWORD PackedNormal = 0;
		friend FArchive& operator<<(FArchive& Ar, FLegacyPoint& P) { return Ar << P.Position << P.PackedNormal; }
	};
	struct FLegacyInfluence
	{
		FLOAT Weight = 0.f;
		_WORD Point = 0, Bone = 0;
		friend FArchive& operator<<(FArchive& Ar, FLegacyInfluence& I) { return Ar << I.Weight << I.Point << I.Bone; }
	};
	struct FLegacyWedge
	{
		_WORD Point = 0;
		FLOAT U = 0.f, V = 0.f;
		friend FArchive& operator<<(FArchive& Ar, FLegacyWedge& W) { return Ar << W.Point << W.U << W.V; }
	};

	// Takes X, Y and Z from three 10-bit fields, lowest bits first, and ignores the top two bits.
	// A field of 511 gives 0 and 1023 gives 1, so fields 1023, 511, 511 give (1, 0, 0). The result
	// is scaled to unit length; a vector of almost no length is returned unscaled, which avoids a
	// division by zero.
	FVector UnpackNormal(DWORD Word)
	{
		FVector N(((FLOAT)(INT)(Word & 0x3FF) - 511.f) / 512.f, ((FLOAT)(INT)((Word >> 10) & 0x3FF) - 511.f) / 512.f,
			((FLOAT)(INT)((Word >> 20) & 0x3FF) - 511.f) / 512.f);
		const FLOAT Squared = N.X * N.X + N.Y * N.Y + N.Z * N.Z;
		if (Squared >= 1e-7f)
		{
			const FLOAT Scale = 1.f / std::sqrt(Squared);
			N = FVector(N.X * Scale, N.Y * Scale, N.Z * Scale);
		}
		return N;
	}
}
template<> struct TStoredElementBytes<FLegacyPoint>
{
	static constexpr INT Value = 16;
};
template<> struct TStoredElementBytes<FLegacyInfluence>
{
	static constexpr INT Value = 8;
};
// The stored size, 2 + 4 + 4 bytes. Alignment makes the struct larger in memory, so sizeof would
// not do here.
template<> struct TStoredElementBytes<FLegacyWedge>
{
	static constexpr INT Value = 10;
};

FArchive& operator<<(FArchive& Ar, FSkinBatch& B)
{
	for (DWORD& W : B.Words)
		Ar << W;
	return Ar << B.Block;
}

FArchive& operator<<(FArchive& Ar, FSkeletalLODChunk& C)
{
	Ar << C.BatchKey << C.FirstIndex;
	// The loop serves both directions: a save under an older version writes six zeros in the same
	// place.
	if (Ar.LicenseeVer < 16)
		for (INT i = 0; i < 6; i++)
		{
			_WORD Dropped = 0;
			Ar << Dropped;
		}
	Ar << C.TriangleCount;
	for (TArray<FSkinBatch>& List : C.BatchLists)
		SerializeBatchList(Ar, List);
	// A block of 60 bytes loses its last 8; one of 52 or fewer stays as it is.
	if (Ar.IsLoading && Ar.LicenseeVer < 8)
		for (INT i = 0; i < C.BatchLists[3].Num; i++)
		{
			TArray<BYTE>& Block = C.BatchLists[3][i].Block;
			if (Block.Num > 52)
				Block.Remove(52, Block.Num - 52);
		}
	if (!Ar.IsPersistent)
		Ar << C.TransientBlock;
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FSkinnedVertex& V)
{
	Ar << V.Position << V.Normal;
	for (FLOAT& W : V.Weights)
		Ar << W;
	for (INT& B : V.Bones)
		Ar << B;
	Ar << V.VertexTag;
	for (auto& UV : V.UV)
		Ar << UV[0] << UV[1];
	// A save below version 22 takes neither branch and writes no colour.
	if (Ar.LicenseeVer >= 22)
		Ar.Serialize(V.Color, 4);
	else if (Ar.IsLoading)
		std::memset(V.Color, 255, 4);
	return Ar;
}

// Keeps a running triangle total: counts of 10, 4 and 7 give first indices 0, 30 and 42. The
// 16-bit field holds the exact value for up to 21845 preceding triangles.
void FSkeletalMeshLOD::ComputeFirstIndices()
{
	INT Triangles = 0;
	for (INT i = 0; i < Chunks.Num; i++)
	{
		Chunks[i].FirstIndex = (_WORD)(3 * Triangles);
		Triangles += Chunks[i].TriangleCount;
	}
}

// Drops the contents but leaves the cache ids and revisions of the streams and index buffers
// alone.
void FSkeletalMeshLOD::Clear()
{
	Chunks.Empty();
	for (FSkinVertexStream& S : Streams)
		S.Data.Reset();
	ExtraStream.Data.Reset();
	for (FRawIndexBuffer& B : IndexBuffers)
		B.Indices.Empty();
	Vertices.Empty();
	Faces.Empty();
}

namespace
{
	// Exchanges the three header fields without touching elements. FArray does not know its
	// element type, so both arrays must hold the same one.
	void SwapArrays(FArray& A, FArray& B)
	{
		std::swap(A.Data, B.Data);
		std::swap(A.Num, B.Num);
		std::swap(A.Max, B.Max);
	}
	// The stride and offsets describe the bytes, so they have to travel with them.
	void SwapData(FMeshVertexData& A, FMeshVertexData& B)
	{
		std::swap(A.NumVertices, B.NumVertices);
		std::swap(A.Stride, B.Stride);
		std::swap(A.PositionOffset, B.PositionOffset);
		std::swap(A.NormalOffset, B.NormalOffset);
		std::swap(A.ColorOffset, B.ColorOffset);
		std::swap(A.WeightOffset, B.WeightOffset);
		std::swap(A.BoneOffset, B.BoneOffset);
		std::swap(A.UVOffsets, B.UVOffsets);
		SwapArrays(A.Data, B.Data);
	}
	// Covers the shared base part; the caller swaps the vertex data separately.
	void SwapStreams(FSkinVertexStreamBase& A, FSkinVertexStreamBase& B)
	{
		std::swap(A.CacheId, B.CacheId);
		std::swap(A.Revision, B.Revision);
		std::swap(A.RawData, B.RawData);
	}
	// An archive position belongs to the contents it describes. Both arrays are therefore
	// suspended, their contents exchanged, and each resumes with the other's archive and position.
	template<class T> void SwapDeferred(TDeferredArray<T>& A, TDeferredArray<T>& B)
	{
		FArchive *ArA = nullptr, *ArB = nullptr;
		INT PosA = 0, PosB = 0;
		A.SuspendAttachment(ArA, PosA);
		B.SuspendAttachment(ArB, PosB);
		SwapArrays(A, B);
		A.ResumeAttachment(ArB, PosB);
		B.ResumeAttachment(ArA, PosA);
	}
}

// A full exchange, so nothing is copied or freed here: what this LOD held lives on in Other until
// Other is destroyed or refilled. A field added to the LOD or its streams must be swapped here
// too, or it stays behind when ThinLods moves levels.
void FSkeletalMeshLOD::TakeFrom(FSkeletalMeshLOD& Other)
{
	SwapArrays(Chunks, Other.Chunks);
	for (INT i = 0; i < 3; i++)
	{
		SwapStreams(Streams[i], Other.Streams[i]);
		SwapData(Streams[i].Data, Other.Streams[i].Data);
	}
	SwapStreams(ExtraStream, Other.ExtraStream);
	std::swap(ExtraStream.ScaleWords, Other.ExtraStream.ScaleWords);
	SwapData(ExtraStream.Data, Other.ExtraStream.Data);
	for (INT i = 0; i < 4; i++)
	{
		SwapArrays(IndexBuffers[i].Indices, Other.IndexBuffers[i].Indices);
		std::swap(IndexBuffers[i].CacheId, Other.IndexBuffers[i].CacheId);
		std::swap(IndexBuffers[i].Revision, Other.IndexBuffers[i].Revision);
		std::swap(IndexBuffers[i].RawData, Other.IndexBuffers[i].RawData);
	}
	SwapDeferred(Vertices, Other.Vertices);
	SwapDeferred(Faces, Other.Faces);
}

static void SerializeChunks(FArchive& Ar, TArray<FSkeletalLODChunk>& Chunks)
{
	// The minimum of 10 bytes is three 16-bit fields plus one count byte for each of the four
	// batch lists.
	if (Ar.IsLoading)
		SerializeStoredArray(Ar, Chunks, TStoredElementBytes<FSkeletalLODChunk>::Value);
	else
		Ar << Chunks;
}

FArchive& operator<<(FArchive& Ar, FSkeletalMeshLOD& L)
{
	// A save goes to the other branch at any version, as SerializeLegacy can only read.
	if (Ar.IsLoading && Ar.LicenseeVer < 16)
		L.SerializeLegacy(Ar);
	else
	{
		SerializeChunks(Ar, L.Chunks);
		if (!LinearLoadReplay)
		{
			FUnrecorded Skip;
			Ar << L.Vertices << L.Faces;
			// Loaded while Skip is alive, so whatever these calls read stays out of the recording
			// as well.
			L.Vertices.Load();
			L.Faces.Load();
		}
		// Needs just the chunks, which a replay reads too.
		L.ComputeFirstIndices();
		if (!LinearLoadReplay)
			for (FSkinVertexStream& S : L.Streams)
				Ar << S;
		Ar << L.ExtraStream;
		if (!LinearLoadReplay)
		{
			{
				FUnrecorded Skip;
				Ar << L.IndexBuffers[0] << L.IndexBuffers[1] << L.IndexBuffers[2];
			}
			FUnrecorded Skip;
			Ar << L.IndexBuffers[3];
		}
	}
	if (!Ar.IsLoading)
		return Ar;
	// What the draw and the pose will index.
	bool Bad = Ar.IsError != 0;
	for (INT i = 0; i < L.Faces.Num && !Bad; i++)
		for (_WORD Index : L.Faces[i].Index)
			Bad = Bad || Index >= L.Vertices.Num;
	// Summed in 64 bits. Chunks of 10 and 4 triangles need at least 14 faces; with 13 the LOD is
	// bad.
	SQWORD Triangles = 0;
	for (INT i = 0; i < L.Chunks.Num; i++)
		Triangles += L.Chunks[i].TriangleCount;
	// A replay leaves the faces in the stream: only its chunks are read.
	if (!LinearLoadReplay && Triangles > L.Faces.Num)
		Bad = true;
	if (Bad)
	{
		Ar.IsError = 1;
		L.Clear();
	}
	return Ar;
}

// Reads the whole old layout first and builds Vertices afterwards. On an early return with the
// error set, the calling operator clears what was read so far.
void FSkeletalMeshLOD::SerializeLegacy(FArchive& Ar)
{
	const INT Ver = Ar.LicenseeVer;
	INT Word = 0;
	SkipArray(Ar, 4);
	TArray<FLegacyPoint> Points;
	SerializeStoredArray(Ar, Points, 16);
	Ar << Word;
	if (Ver < 3)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		Chunks.Empty();
		if (Ar.IsError || Ar.RejectCount(Count, 18))
			return;
		Chunks.Reserve(Count);
		for (INT i = 0; i < Count && !Ar.IsError; i++)
		{
			// Nine 16-bit words, of which three are used. W[1] counts triangles, so 5 becomes
			// index 15; ComputeFirstIndices later replaces the value in any case.
			_WORD W[9] = {};
			Ar.Serialize(W, sizeof(W));
			FSkeletalLODChunk* C = new (Chunks.AddNew()) FSkeletalLODChunk();
			C->BatchKey = W[0];
			C->FirstIndex = (_WORD)(3 * W[1]);
			C->TriangleCount = W[8];
		}
		SkipArray(Ar, 18);
	}
	else
		SerializeChunks(Ar, Chunks);
	FRawIndexBuffer Dropped;
	Ar << Dropped;
	if (Ver < 3)
	{
		Ar << Dropped;
		if (!Ar.IsPersistent)
		{
			UObject* Refs[2] = {};
			Ar.SerializeObjectRef(Refs[0]).SerializeObjectRef(Refs[1]);
		}
		if (Ver < 9)
			Ar << Word;
		Ar << Word << Word;
		SkipArray(Ar, 32);
	}
	TDeferredArray<FLegacyInfluence> Influences;
	TDeferredArray<FLegacyWedge> Wedges;
	Ar << Influences << Wedges << Faces;
	SkipDeferredArray(Ar, 12);
	// The building loops below need these contents, and the two local arrays end with this call.
	Faces.Load();
	Wedges.Load();
	Influences.Load();
	for (INT i = 0; i < 6; i++)
		Ar << Word;
	// Read just to get past it; the next three streams and the extended one are kept.
	SerializeLegacyStream(Ar, nullptr, false);
	ComputeFirstIndices();
	for (FSkinVertexStream& S : Streams)
		SerializeLegacyStream(Ar, &S.Data, false);
	SerializeLegacyStream(Ar, &ExtraStream.Data, true);
	{
		FUnrecorded Skip;
		Ar << IndexBuffers[0] << IndexBuffers[1] << IndexBuffers[2];
	}
	{
		FUnrecorded Skip;
		Ar << IndexBuffers[3];
	}
	// The loops below trust the counts and contents read above, so they must not run after an
	// error.
	if (Ar.IsError)
		return;

	// Up to four influences a point, in file order.
	struct FPointWeights
	{
		FLOAT Weights[4] = {};
		BYTE Bones[4] = {};
		INT Count = 0;
	};
	TArray<FPointWeights> Tables(Points.Num);
	for (INT i = 0; i < Influences.Num; i++)
	{
		const FLegacyInfluence& I = Influences[i];
		// Tables has one entry per point, so the index is checked before it is used. An influence
		// past the fourth of its point is ignored.
		if (I.Point >= Points.Num)
		{
			Ar.IsError = 1;
			return;
		}
		FPointWeights& T = Tables[I.Point];
		if (T.Count < 4)
		{
			T.Weights[T.Count] = I.Weight;
			T.Bones[T.Count] = (BYTE)I.Bone;
			T.Count++;
		}
	}
	Vertices.Empty();
	Vertices.Reserve(Wedges.Num);
	// Vertex i comes from wedge i, which the face indices depend on. Two wedges on one point give
	// two vertices with the same position, normal and influences but their own UV.
	for (INT i = 0; i < Wedges.Num; i++)
	{
		const FLegacyWedge& W = Wedges[i];
		if (W.Point >= Points.Num)
		{
			Ar.IsError = 1;
			return;
		}
		FSkinnedVertex* V = new (Vertices.AddNew()) FSkinnedVertex();
		// Replaces the white that the constructor sets.
		std::memset(V->Color, 0, 4);
		V->Position = Points[W.Point].Position;
		V->Normal = UnpackNormal(Points[W.Point].PackedNormal);
		for (INT k = 0; k < 4; k++)
		{
			V->Weights[k] = Tables[W.Point].Weights[k];
			V->Bones[k] = Tables[W.Point].Bones[k];
		}
		V->VertexTag = 1;
		V->UV[0][0] = W.U;
		V->UV[0][1] = W.V;
	}
}

void SerializeLodArray(FArchive& Ar, TArray<FSkeletalMeshLOD>& Lods)
{
	if (!Ar.IsLoading)
	{
		INT Count = Lods.Num;
		Ar << AR_INDEX(Count);
		for (INT i = 0; i < Lods.Num; i++)
			Ar << Lods[i];
		return;
	}
	INT Count = 0;
	Ar << AR_INDEX(Count);
	Lods.Empty();
	if (Ar.IsError || Ar.RejectCount(Count, 10))
		return;
	Lods.Reserve(Count);
	// LODs cannot be copied, so each is constructed in its slot. The first error ends the loop and
	// leaves that LOD in the list, emptied by its operator.
	for (INT i = 0; i < Count && !Ar.IsError; i++)
		Ar << *new (Lods.AddNew()) FSkeletalMeshLOD();
}
