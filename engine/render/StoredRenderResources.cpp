/*
 * Registers the stored render resource classes and moves their contents to and from an archive. A
 * class's Serialize runs its base's part first and then its own array, so the order of the calls
 * is the stored format. Vertex elements go value by value, because memory holds filler that the
 * archive does not; indices go as one block. Loading takes its count through LoadCount, which
 * checks it before memory is reserved.
 */
#include "engine/render/StoredRenderResources.h"
#include "core/object/Class.h"

IMPLEMENT_CLASS(URenderResource, "Engine", "RenderResource", CF_Abstract)
IMPLEMENT_CLASS(UVertexStreamBase, "Engine", "VertexStreamBase", CF_Abstract)
IMPLEMENT_CLASS(UVertexBuffer, "Engine", "VertexBuffer", 0)
IMPLEMENT_CLASS(UVertexStreamVECTOR, "Engine", "VertexStreamVECTOR", 0)
IMPLEMENT_CLASS(UVertexStreamCOLOR, "Engine", "VertexStreamCOLOR", 0)
IMPLEMENT_CLASS(UVertexStreamUV, "Engine", "VertexStreamUV", 0)
IMPLEMENT_CLASS(UVertexStreamPosNormTex, "Engine", "VertexStreamPosNormTex", 0)
IMPLEMENT_CLASS(USkinVertexBuffer, "Engine", "SkinVertexBuffer", 0)
IMPLEMENT_CLASS(UIndexBuffer, "Engine", "IndexBuffer", 0)

// Scripts see no member of these classes.
#define NO_SCRIPT_MEMBERS(TClass, TName) const FNativeMemberList TClass::MemberList = {TName, (INT)sizeof(TClass), nullptr, 0};
NO_SCRIPT_MEMBERS(URenderResource, "RenderResource")
NO_SCRIPT_MEMBERS(UVertexStreamBase, "VertexStreamBase")
NO_SCRIPT_MEMBERS(UVertexBuffer, "VertexBuffer")
NO_SCRIPT_MEMBERS(UVertexStreamVECTOR, "VertexStreamVECTOR")
NO_SCRIPT_MEMBERS(UVertexStreamCOLOR, "VertexStreamCOLOR")
NO_SCRIPT_MEMBERS(UVertexStreamUV, "VertexStreamUV")
NO_SCRIPT_MEMBERS(UVertexStreamPosNormTex, "VertexStreamPosNormTex")
NO_SCRIPT_MEMBERS(USkinVertexBuffer, "SkinVertexBuffer")
NO_SCRIPT_MEMBERS(UIndexBuffer, "IndexBuffer")
#undef NO_SCRIPT_MEMBERS

static_assert(sizeof(FStreamVector) == 16 && sizeof(FStreamUV) == 8 && sizeof(FPosNormTexVertex) == 48 && sizeof(FFullVertex) == 64 && sizeof(FSkinVertex) == 80,
	"elements keep their strides");

namespace
{
	// The stored values of each element type, in stored order.
	void SerializeFloats(FArchive& Ar, FLOAT* Values, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			Ar << Values[i];
	}
	void SerializeElement(FArchive& Ar, FStreamVector& E)
	{
		Ar << E.X << E.Y << E.Z;
	}
	void SerializeElement(FArchive& Ar, FStreamUV& E)
	{
		Ar << E.U << E.V;
	}
	void SerializeElement(FArchive& Ar, FColor& E)
	{
		Ar << E;
	}
	// The pads between the arrays are stepped over. Further must stay a true array member, as
	// sizeof gives its count: FSkinVertex moves 3 + 3 + 10 = 16 floats.
	template<class T> void SerializeVertex(FArchive& Ar, T& E)
	{
		SerializeFloats(Ar, E.Position, 3);
		SerializeFloats(Ar, E.Normal, 3);
		SerializeFloats(Ar, E.Further, (INT)(sizeof(E.Further) / sizeof(FLOAT)));
	}
	void SerializeElement(FArchive& Ar, FPosNormTexVertex& E)
	{
		SerializeVertex(Ar, E);
	}
	void SerializeElement(FArchive& Ar, FFullVertex& E)
	{
		SerializeVertex(Ar, E);
	}
	void SerializeElement(FArchive& Ar, FSkinVertex& E)
	{
		SerializeVertex(Ar, E);
	}
	// These sizes must equal what SerializeElement moves for the type, since LoadCount weighs the
	// count against them. FFullVertex moves 11 floats, so 44 bytes, though it fills 64 in memory;
	// a figure set too high would refuse good archives.
	constexpr INT StoredBytes(const FStreamVector*) { return 12; }
	constexpr INT StoredBytes(const FStreamUV*) { return 8; }
	constexpr INT StoredBytes(const FColor*) { return 4; }
	constexpr INT StoredBytes(const FPosNormTexVertex*) { return 40; }
	constexpr INT StoredBytes(const FFullVertex*) { return 44; }
	constexpr INT StoredBytes(const FSkinVertex*) { return 64; }

	// Memory accounting of an element array (the header's 12 bytes added
	// for archives that neither load nor save) and its count.
	void CountArray(FArchive& Ar, const FArray& A, INT ElementSize)
	{
		const SQWORD Header = (!Ar.IsLoading && !Ar.IsSaving) ? 12 : 0;
		// Widened to 64 bits before multiplying, so that large arrays do not overflow.
		Ar.CountBytes((SQWORD)A.Num * ElementSize + Header, (SQWORD)A.Max * ElementSize + Header);
	}

	// On load: the count, refused (archive error, array empty) when the
	// rest of the archive cannot hold that many stored elements; the array
	// is emptied and sized to exactly the count. Answers the count to read,
	// 0 when refused.
	INT LoadCount(FArchive& Ar, FArray& A, INT ElementSize, INT StoredSize)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		A.Empty(ElementSize);
		if (Ar.IsError || Ar.RejectCount(Count, StoredSize))
			return 0;
		A.Reserve(Count, ElementSize);
		return Count;
	}

	template<class T> void SerializeElements(FArchive& Ar, TArray<T>& A)
	{
		CountArray(Ar, A, (INT)sizeof(T));
		if (Ar.IsLoading)
		{
			const INT Count = LoadCount(Ar, A, (INT)sizeof(T), StoredBytes((T*)nullptr));
			// T() gives the filler its zeros before the stored values arrive. An archive error
			// ends the loop early, so the array can hold fewer than Count elements.
			for (INT i = 0; i < Count && !Ar.IsError; i++)
				SerializeElement(Ar, *new (A.AddNew()) T());
			return;
		}
		INT Count = A.Num;
		Ar << AR_INDEX(Count);
		for (INT i = 0; i < A.Num; i++)
			SerializeElement(Ar, A[i]);
	}
}

void URenderResource::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (Ar.LicenseeVer < 9)
	{
		INT Dropped = 0;
		Ar << Dropped;
	}
}

void UVertexStreamBase::Serialize(FArchive& Ar)
{
	URenderResource::Serialize(Ar);
	// Loading replaces the constructor's Stride and StreamType with the stored ones; the elements
	// are still read by their C++ type, whatever those words say.
	Ar << Stride << StreamFlags << StreamType;
}

#define VERTEX_STREAM_BODY(TClass, TStride, TType) \
	TClass::TClass() \
	{ \
		Revision = 1; \
		Stride = TStride; \
		StreamType = TType; \
	} \
	void TClass::Serialize(FArchive& Ar) \
	{ \
		UVertexStreamBase::Serialize(Ar); \
		SerializeElements(Ar, Elements); \
	}
VERTEX_STREAM_BODY(UVertexBuffer, 64, ST_FullVertices)
VERTEX_STREAM_BODY(UVertexStreamVECTOR, 16, ST_Vectors)
VERTEX_STREAM_BODY(UVertexStreamCOLOR, 4, ST_Colors)
VERTEX_STREAM_BODY(UVertexStreamUV, 8, ST_TexCoords)
VERTEX_STREAM_BODY(UVertexStreamPosNormTex, 48, ST_PosNormTex)
#undef VERTEX_STREAM_BODY

USkinVertexBuffer::USkinVertexBuffer()
{
	Revision = 1;
}

void USkinVertexBuffer::Serialize(FArchive& Ar)
{
	URenderResource::Serialize(Ar);
	// No stride words precede the vertices, as this class derives from the resource root and not
	// from the stream base.
	SerializeElements(Ar, Vertices);
}

UIndexBuffer::UIndexBuffer()
{
	Revision = 1;
}

// The indices pass as one block of little-endian 16-bit values.
void UIndexBuffer::Serialize(FArchive& Ar)
{
	URenderResource::Serialize(Ar);
	CountArray(Ar, Indices, 2);
	INT Count = Indices.Num;
	if (Ar.IsLoading)
	{
		Count = LoadCount(Ar, Indices, 2, 2);
		// LoadCount only reserves room; Add makes the elements count as present so that the block
		// can be read straight into them. After a refused count this adds none and the read below
		// is skipped.
		Indices.Add(Count);
	}
	else
		Ar << AR_INDEX(Count);
	if (Count > 0)
		Ar.Serialize(Indices.GetData(), Count * 2);
}
